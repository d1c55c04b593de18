/*
 * Checks how a purchase line gets its reference price and when the price typed in counts as
 * different from it. The cases build on each other: first recognising a default table name, then
 * finding a table by name, then picking a price inside it, then choosing the table from the
 * supplier, and last comparing purchase lines with the result. Most state-based tests start from a
 * fresh copy of one small catalogue whose tables give different prices for the same material, so
 * the number returned shows which source was used. No test leaves state for another, so they can
 * run in any order.
 */
#include "domain/entities/material_item.h"
#include "domain/usecases/purchase_price_vigente.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_purchase_pricing_detail {

// A sale price left at 0 means there is none, which the sale limit check treats as no limit.
// Fields not set here keep the defaults of MaterialItem.
MaterialItem material(const QString& id, const QString& code, const QString& name, double purchase,
                      double sale = 0.0) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    m.purchasePrice = purchase;
    m.salePrice = sale;
    return m;
}

// Every source has its own price for copper: base 30, Ouro 32, Prata 31 and the default table 99.
// Keep these values distinct when editing, or a test could pass with the price taken from the
// wrong place.
SalesState supplierState() {
    SalesState s;
    // Ferro has a base price of 0, which the tests use to tell a known price of zero from a
    // material that is not found.
    s.materials = {
        material(QStringLiteral("10"), QStringLiteral("COB"), QStringLiteral("Cobre"), 30.0, 40.0),
        material(QStringLiteral("11"), QStringLiteral("ALU"), QStringLiteral("Alumínio"), 6.0, 8.0),
        material(QStringLiteral("12"), QStringLiteral("FER"), QStringLiteral("Ferro"), 0.0, 1.0)};
    // Keys mix ids and codes on purpose, and " alu " has spaces and lower case so that it can
    // match only through the loose comparison. The 99.0 in the default table must never come out,
    // because that table yields the base price.
    s.priceTables = OrderedMap<PriceTablePrices>{
        {QStringLiteral("Ouro"),
         PriceTablePrices{{QStringLiteral("10"), 32.0}, {QStringLiteral(" alu "), 6.5}}},
        {QStringLiteral("Prata"), PriceTablePrices{{QStringLiteral("COB"), 31.0}}},
        {kDefaultPriceTableName, PriceTablePrices{{QStringLiteral("10"), 99.0}}}};
    // The keys are supplier names in lower case or a bare number. One points to a table that does
    // not exist and another has spaces around the table name, to cover both the fallback and the
    // trimming.
    s.clientPriceTableAssignments =
        OrderedMap<QString>{{QStringLiteral("123"), QStringLiteral("Prata")},
                            {QStringLiteral("ferro velho central ltda"), QStringLiteral("Ouro")},
                            {QStringLiteral("joão"), QStringLiteral("Fantasma")},
                            {QStringLiteral("maria"), QStringLiteral(" Prata ")}};
    return s;
}

// The quantity is fixed at 1 because these tests compare unit prices, not line totals.
PurchaseLine line(const QString& materialName, std::optional<qint64> id, double unitPrice) {
    PurchaseLine l;
    l.material = materialName;
    l.materialId = id;
    l.quantity = 1;
    l.unitPrice = unitPrice;
    return l;
}

}  // namespace test_purchase_pricing_detail

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row.
// QFETCH needs the column name and the exact type given to addColumn, so change both together.
class PurchasePricingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void defaultNames_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("none") << std::optional<QString>() << true;
        // A missing or blank name counts as the default table, and so does the accented or
        // unaccented word in any case. The whole name has to match, so "Padrão 2" is an ordinary
        // table.
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  ")) << true;
        QTest::newRow("accented") << std::optional<QString>(QStringLiteral(" PADRÃO ")) << true;
        QTest::newRow("plain") << std::optional<QString>(QStringLiteral("padrao")) << true;
        QTest::newRow("named") << std::optional<QString>(QStringLiteral("Padrão 2")) << false;
    }
    void defaultNames() {
        QFETCH(std::optional<QString>, name);
        QFETCH(bool, isDefault);
        QCOMPARE(isTabelaPrecoPadrao(name), isDefault);
    }

    void tableMapByName_data() {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<int>("expected");  // index of the table, -1 for none
        // Two keys here read as the default name. The loosely spelled one comes first, so a search
        // that took the first loose match would return 1 instead of the expected 2.
        const QStringList named{QStringLiteral("Ouro"), QStringLiteral(" padrao "), QStringLiteral("Padrão")};
        QTest::newRow("exact") << named << std::optional<QString>(QStringLiteral(" Ouro ")) << 0;
        QTest::newRow("default key wins") << named << std::optional<QString>() << 2;
        // Without the exact default key, a key that differs in accent, case and spaces is
        // accepted, giving index 1.
        QTest::newRow("default spelling") << QStringList{QStringLiteral("Ouro"), QStringLiteral(" PADRAO ")}
                                          << std::optional<QString>() << 1;
        // A default name does not fall back to some other table when no default exists; the result
        // is null.
        QTest::newRow("no default") << QStringList{QStringLiteral("Ouro")}
                                    << std::optional<QString>(QStringLiteral("padrão")) << -1;
        QTest::newRow("case") << named << std::optional<QString>(QStringLiteral("OURO")) << 0;
        QTest::newRow("unknown") << named << std::optional<QString>(QStringLiteral("Bronze")) << -1;
    }
    // Each table stores its own position under "k", so the value read through the returned pointer
    // tells which table was found. Index 2, for example, gives 2.0.
    void tableMapByName() {
        QFETCH(QStringList, tables);
        QFETCH(std::optional<QString>, name);
        QFETCH(int, expected);
        OrderedMap<PriceTablePrices> map;
        for (int i = 0; i < tables.size(); ++i)
            map.insert(tables[i], PriceTablePrices{{QStringLiteral("k"), double(i)}});
        const PriceTablePrices* found = priceTableMapForName(map, name);
        if (expected < 0) {
            QVERIFY(!found);
        } else {
            QVERIFY(found);
            QCOMPARE(found->value(QStringLiteral("k")), double(expected));
        }
    }

    // The default table always gives the base price; an exact key wins even at 0, which then
    // falls back to the base price; keys match trimmed and without regard to case.
    void priceInForce_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expected");
        // The table holds 50 for this id, yet the base price of 7 is expected.
        QTest::newRow("default ignores its map") << QStringLiteral("Padrão") << 7.0 << 7.0;
        // The table has 5.0 under the code and 0.0 under the id. The id entry is chosen, and since
        // 0 is not a usable price the base of 7 is returned; going on to the code would have given
        // 5.
        QTest::newRow("exact id at zero wins over the code") << QStringLiteral("Zero") << 7.0 << 7.0;
        QTest::newRow("exact id at zero, no base") << QStringLiteral("Zero") << 0.0 << 0.0;
        // The only key is " COBRE ", which matches neither id nor code, so 4.25 can come only from
        // the trimmed, case-blind match on the name.
        QTest::newRow("loose name key") << QStringLiteral("Solta") << 7.0 << 4.25;
        QTest::newRow("no match") << QStringLiteral("Vazia") << 7.0 << 7.0;
    }
    void priceInForce() {
        QFETCH(QString, table);
        QFETCH(double, base);
        QFETCH(double, expected);
        const OrderedMap<PriceTablePrices> tables{
            {QStringLiteral("Padrão"), PriceTablePrices{{QStringLiteral("10"), 50.0}}},
            {QStringLiteral("Zero"),
             PriceTablePrices{{QStringLiteral("COB"), 5.0}, {QStringLiteral("10"), 0.0}}},
            {QStringLiteral("Solta"), PriceTablePrices{{QStringLiteral(" COBRE "), 4.25}}},
            {QStringLiteral("Vazia"), PriceTablePrices{}}};
        const PriceTablePrices* map = priceTableMapForName(tables, table);
        QVERIFY(map);
        QCOMPARE(resolvePurchasePriceVigente(QStringLiteral("COB"), QStringLiteral("10"),
                                             QStringLiteral("Cobre"), map, table, base),
                 expected);
        // The resolved price of 7 would look the same if nothing had matched. The raw lookup
        // returning 0.0 rather than an empty optional proves that the id entry was found.
        if (table == QLatin1String("Zero"))
            QCOMPARE(lookupPriceInTable(*map, QStringLiteral("COB"), QStringLiteral("10"),
                                        QStringLiteral("Cobre")),
                     std::optional(0.0));
    }

    // Containment works both ways; digit-only keys and unknown tables are skipped.
    void supplierTable_data() {
        QTest::addColumn<std::optional<QString>>("supplier");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral(" ")) << QStringLiteral("Padrão");
        // The supplier typed is shorter than the stored key, which ends in "ltda", so here the key
        // contains the name.
        QTest::newRow("contained") << std::optional<QString>(QStringLiteral("Ferro Velho Central"))
                                   << QStringLiteral("Ouro");
        // "Loja 123" contains the key "123", but a number inside a name must not select a table.
        // The next row shows that the same key still works when it equals the whole supplier text.
        QTest::newRow("digits never by name")
            << std::optional<QString>(QStringLiteral("Loja 123")) << QStringLiteral("Padrão");
        QTest::newRow("digits exact")
            << std::optional<QString>(QStringLiteral("123")) << QStringLiteral("Prata");
        // The assignment is found, but its table is not among the price tables, so the default
        // name is returned instead of a name nothing could resolve.
        QTest::newRow("unknown table")
            << std::optional<QString>(QStringLiteral("João")) << QStringLiteral("Padrão");
        QTest::newRow("trimmed table")
            << std::optional<QString>(QStringLiteral("MARIA")) << QStringLiteral("Prata");
    }
    void supplierTable() {
        QFETCH(std::optional<QString>, supplier);
        QFETCH(QString, expected);
        QCOMPARE(PurchasePricing::resolveCounterpartyPriceTableName(
                     test_purchase_pricing_detail::supplierState(), supplier),
                 expected);
    }

    void tableUnitPrice() {
        SalesState s = test_purchase_pricing_detail::supplierState();
        // The id alone is enough: with an empty name, id 10 finds copper and the Ouro entry under
        // "10".
        QCOMPARE(PurchasePricing::resolveTableUnitPriceForMaterial(s, QString(), 10, QStringLiteral("Ouro")),
                 std::optional(32.0));
        // Two steps are loose here: the name finds the material in spite of its case, then its
        // code ALU matches the table key " alu ".
        QCOMPARE(PurchasePricing::resolveTableUnitPriceForMaterial(s, QStringLiteral("alumínio"),
                                                                   std::nullopt, QStringLiteral("Ouro")),
                 std::optional(6.5));
        // By code when no name matches; the table in force when none is preferred.
        s.activePurchasePriceTable = QStringLiteral("Prata");
        QCOMPARE(PurchasePricing::resolveTableUnitPriceForMaterial(s, QStringLiteral(" cob "), std::nullopt),
                 std::optional(31.0));
        // Not in the table: the base price, even 0; not in the catalogue: none.
        QCOMPARE(PurchasePricing::resolveTableUnitPriceForMaterial(s, QStringLiteral("Ferro"), std::nullopt),
                 std::optional(0.0));
        QCOMPARE(PurchasePricing::resolveTableUnitPriceForMaterial(s, QStringLiteral("Latão"), std::nullopt),
                 std::optional<double>());
        // A known id beats the name on the line: id 11 gives Alumínio although the line says
        // "Outro".
        QCOMPARE(PurchasePricing::resolveMaterialForPurchaseLine(
                     s, test_purchase_pricing_detail::line(QStringLiteral("Outro"), 11, 1.0))
                     ->name,
                 QStringLiteral("Alumínio"));
        // Id 99 is not in the catalogue, so the trimmed name decides.
        QCOMPARE(PurchasePricing::resolveMaterialForPurchaseLine(
                     s, test_purchase_pricing_detail::line(QStringLiteral(" cobre "), 99, 1.0))
                     ->id,
                 QStringLiteral("10"));
    }

    // A purchase price is refused when it is above the sale price by more than a small tolerance,
    // so 10.00009 against 10 passes and 10.01 does not. A zero on either side switches the check
    // off.
    void saleReference_data() {
        QTest::addColumn<double>("sale");
        QTest::addColumn<double>("purchase");
        QTest::addColumn<bool>("refused");
        QTest::newRow("equal") << 10.0 << 10.0 << false;
        QTest::newRow("one cent more") << 10.0 << 10.01 << true;
        QTest::newRow("within tolerance") << 10.0 << 10.00009 << false;
        QTest::newRow("no sale price") << 0.0 << 99.0 << false;
        QTest::newRow("no purchase price") << 10.0 << 0.0 << false;
    }
    void saleReference() {
        QFETCH(double, sale);
        QFETCH(double, purchase);
        QFETCH(bool, refused);
        // The material's own purchase price is 1.0, far below the sale price, so a refusal must
        // come from the price passed as argument.
        MaterialItem m = test_purchase_pricing_detail::material(QStringLiteral("1"), QString(),
                                                                QStringLiteral("Cobre"), 1.0, sale);
        QCOMPARE(PurchasePricing::purchasePriceExceedsSale(m, purchase), refused);
    }

    // The reference is 32.0 from Ouro. A gap of half a cent is accepted as rounding, while a full
    // cent is reported in either direction.
    void divergences_data() {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<bool>("diverges");
        QTest::newRow("half a cent") << 32.005 << false;
        QTest::newRow("one cent") << 32.01 << true;
        QTest::newRow("below") << 31.99 << true;
    }
    void divergences() {
        QFETCH(double, unitPrice);
        QFETCH(bool, diverges);
        SalesState s = test_purchase_pricing_detail::supplierState();
        s.selectedSupplier = QStringLiteral(" Ferro Velho Central ");
        // The table in force is not what the check compares with.
        s.activePurchasePriceTable = QStringLiteral("Prata");
        // Latão is not in the catalogue and so has no reference price; it must stay out of the
        // list in every row.
        s.purchases = {test_purchase_pricing_detail::line(QStringLiteral("Cobre"), 10, unitPrice),
                       test_purchase_pricing_detail::line(QStringLiteral("Latão"), std::nullopt, 3.0)};
        QCOMPARE(PurchasePricing::divergenceTableName(s), QStringLiteral("Ouro"));
        const QList<PurchasePriceDivergence> found = PurchasePricing::collectPurchasePriceDivergences(s);
        if (diverges)
            QCOMPARE(found, (QList<PurchasePriceDivergence>{{QStringLiteral("Cobre"), unitPrice, 32.0}}));
        else
            QVERIFY(found.isEmpty());
    }

    // With no supplier the default table applies and Ferro has a base price of 0. That still
    // counts as a reference, so 0.5 is reported against 0.0 instead of being skipped.
    void divergenceWithoutPricesComparesWithZero() {
        SalesState s = test_purchase_pricing_detail::supplierState();
        s.purchases = {test_purchase_pricing_detail::line(QStringLiteral("Ferro"), 12, 0.5)};
        QCOMPARE(PurchasePricing::divergenceTableName(s), QStringLiteral("Padrão"));
        QCOMPARE(PurchasePricing::collectPurchasePriceDivergences(s),
                 (QList<PurchasePriceDivergence>{{QStringLiteral("Ferro"), 0.5, 0.0}}));
    }

    // At most ten divergences are written out, followed by one line counting the rest: 15 entries
    // give 10 + 1 = 11 lines, and the last one says 5.
    void fifteenDivergencesListTenAndACount() {
        QList<PurchasePriceDivergence> list;
        for (int i = 1; i <= 15; ++i) list.append({QStringLiteral("Item %1").arg(i), 2.0, 1.5});
        const QStringList lines = PurchasePricing::divergenceLines(list);
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QStringLiteral("- Item 1: informado R$ 2,00 | tabela R$ 1,50"));
        QCOMPARE(lines.at(9), QStringLiteral("- Item 10: informado R$ 2,00 | tabela R$ 1,50"));
        QCOMPARE(lines.last(), QStringLiteral("- ... e mais 5 item(ns)"));
        // Exactly ten entries fit, so no count line is added.
        QCOMPARE(PurchasePricing::divergenceLines(list.mid(0, 10)).size(), 10);
    }

    // Shows the order of sources for the proposed price: the active table held by the state, then
    // the map passed in, then the base price when no table is active. The three steps expect 32,
    // 33 and 30.
    void formProposal() {
        SalesState s = test_purchase_pricing_detail::supplierState();
        const MaterialItem cobre = s.materials.at(0);
        const OrderedMap<double> tabPrices{{QStringLiteral("COB"), 33.0}};
        s.activePurchasePriceTable = QStringLiteral(" Ouro ");
        QCOMPARE(PurchasePricing::effectivePurchasePriceForItem(s, tabPrices, cobre), 32.0);
        // A table the state does not hold: the tab's map.
        s.activePurchasePriceTable = QStringLiteral("Bronze");
        QCOMPARE(PurchasePricing::effectivePurchasePriceForItem(s, tabPrices, cobre), 33.0);
        s.activePurchasePriceTable = QString();
        QCOMPARE(PurchasePricing::effectivePurchasePriceForItem(s, tabPrices, cobre), 30.0);
    }
};

VK_TEST_CLASS(PurchasePricingTest)
#include "test_purchase_pricing.moc"
