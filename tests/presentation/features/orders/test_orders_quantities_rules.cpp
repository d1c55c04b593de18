#include "presentation/features/orders/utils/orders_quantities_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace oq = orders_quantities;

namespace test_orders_quantities_detail {

JsonObject obj(const char* json) {
    return JsonObject::parse(QByteArray(json).replace('\'', '"'));
}

}  // namespace test_orders_quantities_detail

class OrdersQuantitiesRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rowsAndWeight() {
        namespace t = test_orders_quantities_detail;
        const oq::QuantitiesSummary s = oq::parseQuantities(
            t::obj("{'data':[{'material':' Cobre ','quantity':4.5},{'name':'Ferro','quantidade':'12,5'},"
                   "{'material':'Latão','quantity':'1.234,5'},{'material':'  ','quantity':3},"
                   "{'material':'Inox','quantity':10.5},7],'totalWeight':0,'matchedOrders':'3'}"),
            t::obj("{'order_count':5.9,'total_compras':'100,5','total_vendas':20,'lucro_aproximado':'x'}"),
            oq::FilteredQuantityMode::purchase);
        QCOMPARE(s.rows, (QList<oq::MaterialQuantityRow>{{"Ferro", 12.5}, {"Inox", 10.5}, {"Cobre", 4.5}}));
        QCOMPARE(s.totalWeight, 27.5);
        QCOMPARE(s.totalValue, 100.5);
        // A profit written as text falls back to sales minus purchases.
        QCOMPARE(s.profit, 20 - 100.5);
        QCOMPARE(s.orderCount, qint64(5));
        QCOMPARE(s.matchedOrders, qint64(3));
    }

    void summaryFallbacks() {
        namespace t = test_orders_quantities_detail;
        const oq::QuantitiesSummary sale = oq::parseQuantities(
            t::obj("{'data':[],'totalWeight':'15,25'}"),
            t::obj("{'orderCount':'4','total_geral':80,'total_compras':10,'lucro_aproximado':12.5}"),
            oq::FilteredQuantityMode::sale);
        QCOMPARE(sale.totalWeight, 15.25);
        QCOMPARE(sale.totalValue, 80.0);
        QCOMPARE(sale.profit, 12.5);
        QCOMPARE(sale.orderCount, qint64(4));
        QCOMPARE(oq::statusMode(oq::FilteredQuantityMode::sale), QStringLiteral("sale"));
        QCOMPARE(oq::statusMode(oq::FilteredQuantityMode::purchase), QStringLiteral("purchase"));
    }

    void malformedDataGivesZeros() {
        namespace t = test_orders_quantities_detail;
        const oq::QuantitiesSummary s = oq::parseQuantities(t::obj("{'data':{'x':1},'totalWeight':9}"),
                                                            t::obj("{'order_count':3,'total_compras':10}"),
                                                            oq::FilteredQuantityMode::purchase);
        QCOMPARE(s, oq::QuantitiesSummary{});
        // A missing "data" is an empty list.
        QCOMPARE(
            oq::parseQuantities(t::obj("{}"), t::obj("{}"), oq::FilteredQuantityMode::purchase).rows.size(),
            0);
    }

    void rangeAndUser() {
        const QDateTime a(QDate(2026, 1, 10), QTime(0, 0));
        const QDateTime b(QDate(2026, 1, 1), QTime(0, 0));
        QCOMPARE(oq::orderedRange(a, b), std::make_pair(b, a));
        QCOMPARE(oq::orderedRange(b, a), std::make_pair(b, a));
        QCOMPARE(oq::userFilter(true, QStringLiteral("joao")),
                 std::optional<QString>(QStringLiteral("joao")));
        QCOMPARE(oq::userFilter(false, QStringLiteral("joao")), std::optional<QString>());
    }
};

VK_TEST_CLASS(OrdersQuantitiesRulesTest)
#include "test_orders_quantities_rules.moc"
