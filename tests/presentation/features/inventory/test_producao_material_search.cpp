/*
 * Checks how an inventory item is turned into display text and which items a typed query suggests.
 * The items are built in memory and handed straight to the static rules, so no widget, controller
 * or server takes part. Search results are reduced to their codes, which makes the comparisons
 * cover order as well as membership.
 */
#include "presentation/features/inventory/utils/producao_material_search_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace producao_material_search_test_detail {

// Only these four fields are set; the rest keep the InventoryItem defaults, so a test relying on
// another field has to set it itself.
InventoryItem item(const QString& code, const QString& name, double quantity = 0, double averageCost = 0) {
    InventoryItem i;
    i.code = code;
    i.name = name;
    i.quantity = quantity;
    i.averageCost = averageCost;
    return i;
}

QStringList codes(const QList<InventoryItem>& items) {
    QStringList out;
    for (const InventoryItem& i : items) out << i.code;
    return out;
}

}  // namespace producao_material_search_test_detail

class ProducaoMaterialSearchTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void texts() {
        const InventoryItem cobre = producao_material_search_test_detail::item("10", "Cobre", 12.5, 3.2);
        QCOMPARE(ProducaoMaterialSearchRules::format(cobre, false), QStringLiteral("Cobre (10)"));
        QCOMPARE(ProducaoMaterialSearchRules::format(cobre, true), QStringLiteral("Cobre (10) — est: 12,50"));
        QCOMPARE(ProducaoMaterialSearchRules::suggestionDetail(cobre, false), QStringLiteral("10"));
        // With the flag on, stock and average cost follow the code, with two decimals and a comma:
        // 12.5 becomes 12,50.
        QCOMPARE(ProducaoMaterialSearchRules::suggestionDetail(cobre, true),
                 QStringLiteral("10 · est 12,50 · médio 3,20"));
    }

    void suggestions() {
        namespace d = producao_material_search_test_detail;
        // "x-al" can match "al" only through its code, as "Sucata mista" lacks it. The result
        // keeps list order, and the query is trimmed and matched without regard to case.
        const QList<InventoryItem> items{d::item("FE", "Ferro"), d::item("x-al", "Sucata mista"),
                                         d::item("ALU", "Alumínio"), d::item("CU", "Cobre")};
        QCOMPARE(d::codes(ProducaoMaterialSearchRules::filtered(items, QStringLiteral(" AL "), std::nullopt,
                                                                false)),
                 (QStringList{"x-al", "ALU"}));
        QVERIFY(ProducaoMaterialSearchRules::filtered(items, QStringLiteral("   "), std::nullopt, false)
                    .isEmpty());
        QVERIFY(ProducaoMaterialSearchRules::filtered(items, QString(), std::nullopt, false).isEmpty());
        // The field showing the chosen material suggests nothing.
        QVERIFY(ProducaoMaterialSearchRules::filtered(items, QStringLiteral("Cobre (CU) "), items[3], false)
                    .isEmpty());
        // The chosen material is not excluded from its own results: once the text differs from its
        // full label, the search runs normally.
        QCOMPARE(
            d::codes(ProducaoMaterialSearchRules::filtered(items, QStringLiteral("cobre"), items[3], false)),
            QStringList{"CU"});
    }

    void capsAtForty() {
        namespace d = producao_material_search_test_detail;
        QList<InventoryItem> items;
        // All 100 names match, so only the cap limits the result; codes 0 to 39 show that the
        // first matches are kept.
        for (int i = 0; i < 100; ++i) items << d::item(QString::number(i), QStringLiteral("Cobre %1").arg(i));
        const QList<InventoryItem> found =
            ProducaoMaterialSearchRules::filtered(items, QStringLiteral("cobre"), std::nullopt, true);
        QCOMPARE(found.size(), 40);
        QCOMPARE(found.first().code, QStringLiteral("0"));
        QCOMPARE(found.last().code, QStringLiteral("39"));
    }
};

VK_TEST_CLASS(ProducaoMaterialSearchTest)
#include "test_producao_material_search.moc"
