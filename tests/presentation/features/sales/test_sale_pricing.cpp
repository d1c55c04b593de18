/*
 * Checks three things: which price table applies to a counterparty, what a material costs in the
 * loaded tables, and which price is read out of a server answer. The table and unit price checks
 * work on plain SalesState values built by the two helpers, so they need neither a server nor a
 * controller object. The server check goes through a data source fixture that gives a canned
 * answer, and then looks at the request that was sent. Slots ending in _data supply the rows that
 * the slot of the same name fetches by column name.
 */
#include "domain/entities/material_item.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;

namespace test_sale_pricing_detail {

// Assignments as the controller keeps them (lower-cased keys), in this order.
SalesState assignedState() {
    SalesState s;
    // The tables are empty because the name lookups need only their keys. "Fantasma", which maria
    // is assigned to below, is not among them, so one assignment names a table that is not loaded.
    s.priceTables = OrderedMap<PriceTablePrices>{
        {QStringLiteral("Especial"), {}}, {QStringLiteral("Ouro"), {}}, {kDefaultPriceTableName, {}}};
    // The order counts when a name contains several keys: "Silva do Vazio" contains both vazio and
    // silva, and vazio is met first.
    s.clientPriceTableAssignments =
        OrderedMap<QString>{{QStringLiteral("ana"), QStringLiteral("Ouro")},
                            {QStringLiteral("vazio"), QString()},
                            {QStringLiteral("silva"), QStringLiteral("Especial")},
                            {QStringLiteral("123"), QStringLiteral("Ouro")},
                            {QStringLiteral("maria"), QStringLiteral("Fantasma")}};
    s.activePurchasePriceTable = QStringLiteral("Especial");
    return s;
}

// Catalogue and tables for the unit price lookups. Prices are keyed by id, code or name, and the
// table in force is left for the caller to set.
SalesState pricedState() {
    SalesState s;
    s.materials = {
        MaterialItem{
            .id = QStringLiteral("10"), .code = QStringLiteral("COB"), .name = QStringLiteral("Cobre")},
        MaterialItem{
            .id = QStringLiteral("11"), .code = QStringLiteral("ALU"), .name = QStringLiteral("Alumínio")},
        MaterialItem{
            .id = QStringLiteral("12"), .code = QStringLiteral("FER"), .name = QStringLiteral("Ferro")}};
    // In the default table Cobre is priced under its code (99) and its id (30), with the code
    // entry first, so a lookup that took the first hit would return 99.
    s.priceTables = OrderedMap<PriceTablePrices>{
        {QStringLiteral("Especial"),
         PriceTablePrices{
             {QStringLiteral("10"), 32.0}, {QStringLiteral(" ferro "), 1.5}, {QStringLiteral("LAT"), 0.0}}},
        {kDefaultPriceTableName,
         PriceTablePrices{
             {QStringLiteral("COB"), 99.0}, {QStringLiteral("10"), 30.0}, {QStringLiteral("11"), 6.0}}}};
    return s;
}

}  // namespace test_sale_pricing_detail

class SalePricingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The desk's table in force, the entry form's table and the batch/import table, side by side
    // on the same assignments (the table in force is "Especial").
    void tableNameLookups_data() {
        QTest::addColumn<std::optional<QString>>("counterparty");
        QTest::addColumn<QString>("inForce");
        QTest::addColumn<QString>("entryForm");
        QTest::addColumn<QString>("batch");
        const QString padrao = kDefaultPriceTableName;
        // Without a counterparty the batch lookup answers with the table in force, while the other
        // two answer with the default table.
        QTest::newRow("none") << std::optional<QString>() << padrao << padrao << "Especial";
        QTest::newRow("exact") << std::optional<QString>(" Ana ") << "Ouro"
                               << "Ouro"
                               << "Ouro";
        // No key equals the whole name, so the key "silva" found inside it decides.
        QTest::newRow("part of the name") << std::optional<QString>("Ferro Velho Silva") << "Especial"
                                          << "Especial"
                                          << "Especial";
        // Only the entry form accepts a digits-only key inside a longer name. The other two pass
        // over "123" and use their own fallback: the default table for the desk, the table in
        // force for the batch.
        QTest::newRow("digits-only key inside the name")
            << std::optional<QString>("Cliente 123") << padrao << "Ouro"
            << "Especial";
        // The key matches exactly, but its table is not loaded. The entry form returns the name
        // all the same; the other two fall back.
        QTest::newRow("table not loaded") << std::optional<QString>("Maria") << padrao << "Fantasma"
                                          << "Especial";
        // The entry form stops at vazio and turns its empty name into the default table. The
        // desk's lookup goes on to silva and gets "Especial".
        QTest::newRow("an empty table name ends the entry form's walk")
            << std::optional<QString>("Silva do Vazio") << "Especial" << padrao << "Especial";
        QTest::newRow("no match") << std::optional<QString>("Zeca") << padrao << padrao << "Especial";
    }
    void tableNameLookups() {
        QFETCH(std::optional<QString>, counterparty);
        SalesState s = test_sale_pricing_detail::assignedState();
        // The entry form's lookup reads the counterparty from the state, the other two take it as
        // an argument, so both places must hold the same value.
        s.selectedClient = counterparty;
        QTEST(SalesController::resolvePriceTableFor(s, counterparty), "inForce");
        QTEST(SalePricing::resolveSalePriceTableFromState(s), "entryForm");
        QTEST(SalePricing::resolveCounterpartyPriceTableName(s, counterparty), "batch");
    }

    void batchFallsBackToDefaultWithoutATableInForce() {
        SalesState s = test_sale_pricing_detail::assignedState();
        // A name made of blanks counts as no table in force, so the last resort is the default
        // table.
        s.activePurchasePriceTable = QStringLiteral("  ");
        QCOMPARE(SalePricing::resolveCounterpartyPriceTableName(s, std::nullopt), kDefaultPriceTableName);
    }

    void unitPriceFromTheTables_data() {
        QTest::addColumn<QString>("material");
        QTest::addColumn<std::optional<qint64>>("materialId");
        QTest::addColumn<std::optional<QString>>("preferred");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<QString> especial = QStringLiteral("Especial");
        QTest::newRow("by id") << "Cobre" << std::optional<qint64>(10) << especial << std::optional(32.0);
        // "Especial" has no entry for Alumínio, so the 6.0 of the default table is used.
        QTest::newRow("default table as fallback")
            << "Alumínio" << std::optional<qint64>(11) << especial << std::optional(6.0);
        QTest::newRow("id before code")
            << "Cobre" << std::optional<qint64>(10) << std::optional<QString>(kDefaultPriceTableName)
            << std::optional(30.0);
        // No id is passed, but "cob" matches the catalogue code COB, which leads to id 10. The
        // price is then read under "10" (30.0), not under "COB" (99.0).
        QTest::newRow("catalogue id found by code")
            << "cob" << std::optional<qint64>() << std::optional<QString>(kDefaultPriceTableName)
            << std::optional(30.0);
        QTest::newRow("key with blanks and another case")
            << "FERRO" << std::optional<qint64>() << especial << std::optional(1.5);
        // The result must hold 0.0 and not be empty. LAT is not in the catalogue either, so its
        // trimmed text alone has to find the key.
        QTest::newRow("a stored 0 is a price")
            << " LAT " << std::optional<qint64>() << especial << std::optional(0.0);
        QTest::newRow("the table in force when none is preferred")
            << "Cobre" << std::optional<qint64>(10) << std::optional<QString>() << std::optional(32.0);
        // An unknown preferred table leads to the default table's 30.0, not to the 32.0 of the
        // table in force.
        QTest::newRow("unknown table: the default one")
            << "Cobre" << std::optional<qint64>(10) << std::optional<QString>("Nenhuma")
            << std::optional(30.0);
        QTest::newRow("not priced") << "Ouro velho" << std::optional<qint64>() << especial
                                    << std::optional<double>();
    }
    void unitPriceFromTheTables() {
        QFETCH(QString, material);
        QFETCH(std::optional<qint64>, materialId);
        QFETCH(std::optional<QString>, preferred);
        SalesState s = test_sale_pricing_detail::pricedState();
        s.activePurchasePriceTable = QStringLiteral("Especial");
        QTEST(SalePricing::resolveTableUnitPriceForMaterial(s, material, materialId, preferred), "expected");
    }

    void priceFromTheServer_data() {
        QTest::addColumn<QString>("materialId");
        QTest::addColumn<QString>("priceType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<double>>("expected");
        // In a server answer a sale price of 0 gives way to the base price, unlike a 0 stored in a
        // loaded table, which is kept as a price.
        QTest::newRow("sale base price when the sale price is 0")
            << "10"
            << "sale" << QByteArray(R"({"salePrice":0,"baseSalePrice":5.5})") << std::optional(5.5);
        QTest::newRow("price as pt_BR text")
            << "10"
            << "sale" << QByteArray(R"({"price":"7,25"})") << std::optional(7.25);
        QTest::newRow("purchase price")
            << "10"
            << "purchase" << QByteArray(R"({"purchasePrice":3,"salePrice":9})") << std::optional(3.0);
        // A blank id is not an error: the read succeeds and holds no price.
        QTest::newRow("no id, no request") << " "
                                           << "sale" << QByteArray("{}") << std::optional<double>();
    }
    void priceFromTheServer() {
        QFETCH(QString, materialId);
        QFETCH(QString, priceType);
        QFETCH(QByteArray, answer);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/price-tables/resolve", 200, answer);
        const MaterialItem material{.id = materialId, .name = QStringLiteral("Cobre")};
        const ReadResult<std::optional<double>> read = await(SalePricing::fetchMaterialPriceFromDb(
            *fx.dataSource, material, priceType, QStringLiteral("Ouro")));
        // QVERIFY leaves the slot on failure, so value() is reached only after a successful read.
        QVERIFY(read);
        QTEST(read.value(), "expected");
        const auto sent = fx.server.requestsTo("GET", "/api/price-tables/resolve");
        // The row with the blank id ends here, since the checks below need a first request to look
        // at.
        if (materialId.trimmed().isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.queryItemValue("material_id"), materialId);
        QCOMPARE(sent.first().query.queryItemValue("table"), QStringLiteral("Ouro"));
        QCOMPARE(sent.first().query.queryItemValue("price_type"), priceType);
    }
};

VK_TEST_CLASS(SalePricingTest)
#include "test_sale_pricing.moc"
