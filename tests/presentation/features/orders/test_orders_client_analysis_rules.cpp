/*
 * Checks the rules that turn order rows into payee groups, visible table rows and material totals.
 * The grouping and filter cases share the rows of sample(), so a change to one row moves the
 * expected counts in several tests. The material case builds its own item lines, keyed by order
 * number, and ends with the display texts for weight, money and PIX keys.
 */
#include "presentation/features/orders/utils/orders_client_analysis_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace ca = orders_client_analysis;

namespace test_orders_client_analysis_detail {

// Single quotes stand in for double quotes to keep the samples readable, so a sample value cannot
// contain an apostrophe.
JsonObject row(const char* json) {
    return JsonObject::parse(QByteArray(json).replace('\'', '"'));
}

// Field names vary on purpose, and two rows probe limits: the sixth has a blank order number, the
// last a payee id that is not a number.
QList<JsonObject> sample() {
    return {
        row("{'orderNumber':'1','clientName':'Ana','pagamentoId':7,'chave_pix':'ana@pix','usuario':'joao'}"),
        row("{'orderNumber':'2','nome_cliente':'Ana "
            "Souza','pagamento_id':'7','pix':'outra','usuario':'maria'}"),
        row("{'numero_pedido':'3','fornecedor':'Zé Sucatas','usuario':'joao'}"),
        row("{'orderNumber':'4','clientName':'null','usuario':'joao'}"),
        row("{'orderNumber':'5','clientName':'  ','supplier':'','usuario':'maria'}"),
        row("{'orderNumber':'  ','clientName':'Sem número'}"),
        row("{'orderNumber':'6','clientName':'zé sucatas','pagamentoId':'x','usuario':'joao'}")};
}

}  // namespace test_orders_client_analysis_detail

class OrdersClientAnalysisRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void unknownNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("blank") << "  " << true;
        QTest::newRow("accent") << " Não Identificado " << true;
        QTest::newRow("plain") << "nao identificado" << true;
        QTest::newRow("null") << "NULL" << true;
        QTest::newRow("name") << "Ana" << false;
    }
    void unknownNames() {
        QFETCH(QString, name);
        QFETCH(bool, unknown);
        QCOMPARE(ca::isUnknownClientName(name), unknown);
    }

    void groupsByPayee() {
        namespace t = test_orders_client_analysis_detail;
        // nullopt means no restriction by user, unlike the empty user name tried in ownOrdersOnly.
        const ca::ClientAnalysis a = ca::groupClientAnalysis(t::sample(), std::nullopt);
        // Seven rows go in, and the one with the blank order number is not counted.
        QCOMPARE(a.ordersRead, 6);
        QCOMPARE(a.entries.size(), 3);
        // Payee 7: two orders, the later name, the first PIX key.
        QCOMPARE(a.entries.at(0), (ca::ClientAnalysisEntry{"Ana Souza", 2, "pid:7", "ana@pix", "Ana"}));
        // The unknown names merge into one group; Zé's two spellings are one key.
        QCOMPARE(a.entries.at(1).groupKey, QStringLiteral("pid:unknown:não identificado"));
        // Orders 4 and 5: the text 'null' and a name of blanks both count as unknown.
        QCOMPARE(a.entries.at(1).count, 2);
        QCOMPARE(a.entries.at(2).groupKey, QStringLiteral("pid:unknown:zé sucatas"));
        QCOMPARE(a.entries.at(2).count, 2);
        QCOMPARE(a.entries.at(2).pixKey, QString());
        QCOMPARE(a.ordersByGroup.value(QStringLiteral("pid:7")), (QStringList{"1", "2"}));
        QCOMPARE(a.orderInfo.value(QStringLiteral("2")), (ca::OrderInfo{"Ana Souza", "outra", "7"}));
    }

    void ownOrdersOnly() {
        namespace t = test_orders_client_analysis_detail;
        const ca::ClientAnalysis mine = ca::groupClientAnalysis(t::sample(), QStringLiteral("JOAO"));
        QCOMPARE(mine.ordersRead, 4);
        // With maria's orders 2 and 5 left out, Zé's group is the largest and comes first.
        QCOMPARE(mine.entries.first().count, 2);  // Zé's two orders
        QCOMPARE(mine.ordersByGroup.value(QStringLiteral("pid:7")), QStringList{"1"});
        // An empty user name matches no order instead of lifting the restriction.
        QCOMPARE(ca::groupClientAnalysis(t::sample(), QString()).ordersRead, 0);
    }

    void filterRows() {
        namespace t = test_orders_client_analysis_detail;
        const auto entries = ca::groupClientAnalysis(t::sample(), std::nullopt).entries;
        QCOMPARE(ca::visibleRows(entries, QString()).size(), 3);
        // The text is trimmed, compared without regard to case and also matched against the PIX
        // key, here ana@pix.
        QCOMPARE(ca::visibleRows(entries, QStringLiteral(" ANA@")).size(), 1);
        QCOMPARE(ca::visibleRows(entries, QStringLiteral("zé")).size(), 1);
        QCOMPARE(ca::visibleRows(entries, QStringLiteral("ninguém")).size(), 0);
    }

    void materialsAndProfit() {
        namespace t = test_orders_client_analysis_detail;
        QMap<QString, QList<JsonObject>> items;
        items.insert("1",
                     {t::row("{'material':' Cobre ','quantity':'10,5','unitPrice':'30','valor_venda':35}"),
                      t::row("{'descricao':'Ferro','quantidade':100,'total':50,'preco_venda':'0,8'}"),
                      t::row("{'material':'Latão','quantity':0,'total':99}")});
        items.insert("2", {t::row("{'material':'Cobre','quantity':2,'preco':20,'total':0}"),
                           t::row("{'quantity':3,'total':9}")});
        const ca::ClientMaterials m = ca::materialRows({"1", "2", "9"}, items);
        // Latão drops out for its zero quantity and the nameless line for want of a material;
        // order 9 has no items and adds nothing.
        QCOMPARE(m.rows.size(), 2);
        QCOMPARE(m.rows.at(0).name, QStringLiteral("Cobre"));
        QCOMPARE(m.rows.at(0).quantity, 12.5);
        // The second Cobre line has a total of 0, so its value comes from 2 x 20 = 40.
        QCOMPARE(m.rows.at(0).total, 10.5 * 30 + 40);
        // The margin is 35 - 30 on 10,5 kg; order 2 gives no sale price and adds no profit.
        QCOMPARE(m.rows.at(0).profit, 5 * 10.5);
        // Ferro: no unit price, cost from the line (0,50 a kg), sold at 0,80.
        QCOMPARE(m.rows.at(1).name, QStringLiteral("Ferro"));
        // 100 x (0,80 - 0,50) = 30, with a tolerance because 0.8 has no exact binary form.
        QVERIFY(qAbs(m.rows.at(1).profit - 30.0) < 1e-9);
        QCOMPARE(m.quantity, 112.5);
        QCOMPARE(ca::quantityText(1234.5), QStringLiteral("1.234,50 kg"));
        QCOMPARE(ca::moneyText(10, true), QStringLiteral("••••••"));
        QCOMPARE(ca::moneyText(10, false), QStringLiteral("R$ 10,00"));
        QCOMPARE(ca::pixText(QStringLiteral("a@b"), true), QStringLiteral("••••••"));
        QCOMPARE(ca::pixText(QStringLiteral(" "), false), QStringLiteral("-"));
    }
};

VK_TEST_CLASS(OrdersClientAnalysisRulesTest)
#include "test_orders_client_analysis_rules.moc"
