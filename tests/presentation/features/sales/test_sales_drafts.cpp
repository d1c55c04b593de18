/*
 * Checks that unfinished purchases and sales written to the preference store come back after a
 * restart, including an edit in progress and drafts that are damaged or oddly written. Each test
 * changes the controller or plants draft text in the store, then lets loadInitialData restore it
 * and compares the state. Draft writes are queued, so settle has to run before a test reads the
 * store or restarts. Restoring belongs to the first load of a controller: until then no draft is
 * written, and later loads do not restore again.
 */
#include "core/json/json_object.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::drainQueued;
using vk::test::SalesHarness;

namespace {

// An empty optional means the key holds nothing, which is how the tests recognise a deleted draft.
std::optional<QString> stored(const char* key) {
    return await(PreferenceStore::getString(QString::fromLatin1(key)));
}

// A null QByteArray leaves the key unset, while a blank text such as two spaces is written as it
// is. The rows rely on this to tell "no draft" from "unreadable draft".
void store(const char* key, const QByteArray& text) {
    if (!text.isNull()) await(PreferenceStore::setString(QString::fromLatin1(key), QString::fromUtf8(text)));
}

// Lets the queued draft writes run and reach the file.
void settle(SalesHarness& h) {
    // The order counts: the queue must run for the writes to start, then the controller's tasks
    // must end, and only then can the store be asked to finish what they handed over.
    drainQueued();
    (void)QTest::qWaitFor([&h] { return h.controller->pendingTasks() == 0; }, 10000);
    PreferenceStore::waitForPendingWrites();
}

const QByteArray kGoodPurchase =
    R"({"selectedSupplier":" Silva ","items":[{"id":"p1","material":"Cobre","material_id":10,"quantidade":2.0,"unitPrice":30.0,"saleUnitPrice":35.0}]})";
// Numbers as text in Brazilian form: "1.500" is read as 1500 and "1,10" as 1.1.
const QByteArray kGoodSale =
    R"({"selectedClient":"Bia","items":[{"id":"s1","material":"Ferro","peso":"1.500","valor_unitario":"1,10"}]})";

}  // namespace

// Every test passes true to the harness and works on the stored drafts, where the loading tests
// look at a list of recorded draft calls.
class SalesDraftsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void purchaseAndSaleSurviveARestart() {
        SalesHarness h(true);
        h.serveDesk();
        await(h.controller->loadInitialData());
        h.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        const QString a =
            h.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2.5, 30, {.saleUnitPrice = 35});
        const QString b = h.controller->addPurchaseLine(QStringLiteral("Alumínio"), std::nullopt, 12, 6);
        h.controller->updatePurchaseLine(
            b, QStringLiteral("Alumínio"), std::nullopt, false, 12, 7.5, 6,
            {.pesoBruto = 13.0, .descontoPeso = 1.0, .tipoDesconto = ItemPesoDescontoTipo::impureza});
        h.controller->addSaleLine(QStringLiteral("Ferro"), 12, 100, 1.1);
        h.controller->selectClient(QStringLiteral("Ana"));
        settle(h);
        // A copy, because the restart below replaces the controller whose state it comes from.
        const QList<PurchaseLine> purchases = h.state().purchases;

        // The purchase draft as stored: keys in order, doubles as such, the discount keys.
        const Json draft = parseJson(stored(sales_orders::kPurchaseDraftKey)->toUtf8());
        QCOMPARE(QString::fromStdString(draft.begin().key()), QStringLiteral("selectedSupplier"));
        // The whole text is compared, so key order and number format count as well. Each value is
        // written under several names, quantity as peso and quantidade for instance, and the
        // subtotal is 2.5 * 30 = 75.0.
        QCOMPARE(QString::fromUtf8(dumpJson(draft["items"][0])),
                 QStringLiteral("{\"id\":\"") + a +
                     QStringLiteral("\",\"material\":\"Cobre\",\"material_id\":10,\"peso\":2.5,"
                                    "\"quantidade\":2.5,\"unitPrice\":30.0,\"valor_unitario\":30.0,"
                                    "\"saleUnitPrice\":35.0,\"sale_unit_price\":35.0,\"valor_venda\":35.0,"
                                    "\"subtotal\":75.0}"));
        QVERIFY(draft["items"][1]["tipo_desconto"] == Json("IMPUREZA"));
        // A line without a catalogue id leaves the key out instead of writing null; the id 11 seen
        // after the restart is therefore found, not read back.
        QVERIFY(!draft["items"][1].contains("material_id"));

        h.restart();
        // The restart alone restores nothing; the lines return with the load that follows.
        QVERIFY(h.state().purchases.isEmpty());
        await(h.controller->loadInitialData());
        const SalesState& s = h.state();
        QCOMPARE(s.purchases.size(), 2);
        QCOMPARE(s.purchases[0].id, a);
        QCOMPARE(s.purchases[1].id, b);
        QCOMPARE(s.purchases[0].quantity, 2.5);
        QCOMPARE(s.purchases[0].saleUnitPrice, 35.0);
        QCOMPARE(s.purchases[1].materialId, std::optional<qint64>(11));  // found by name in the catalogue
        QCOMPARE(s.purchases[1].pesoBruto, purchases[1].pesoBruto);
        QCOMPARE(s.purchases[1].tipoDesconto, std::optional(ItemPesoDescontoTipo::impureza));
        QCOMPARE(s.selectedSupplier, std::optional<QString>(QStringLiteral("Ferro Velho Silva")));
        QCOMPARE(s.sales.size(), 1);
        QCOMPARE(s.selectedClient, std::optional<QString>(QStringLiteral("Ana")));
        QVERIFY(s.restoredPurchaseDraft);
        QVERIFY(s.restoredSaleDraft);
        QCOMPARE(h.photos->restoredFromDisk, 1);
        // The ids of all restored lines, purchases and sales together, are handed over as the
        // photos to keep. A line missing here would not be known as still in use.
        QCOMPARE(h.photos->keptAtRestore, (QStringList{a, b, s.sales[0].id}));

        // The flags stay set until they are consumed, and one call clears both.
        h.controller->consumeRestoredDraftFlags();
        QVERIFY(!h.state().restoredPurchaseDraft && !h.state().restoredSaleDraft);
        // Later loads do not restore again.
        h.controller->resetSale();
        settle(h);
        await(h.controller->loadInitialData(true));
        QVERIFY(h.state().sales.isEmpty());
        QVERIFY(!stored(sales_orders::kSaleDraftKey).has_value());
    }

    // Session id and snapshot hash must come back unchanged along with the order number, so that
    // the restored edit is the same one and not a new edit of order 321.
    void anEditGoesOnAfterARestart() {
        SalesHarness h(true);
        h.serveDesk();
        await(h.controller->loadInitialData());
        const JsonObject order(Json::parse(
            R"({"header":{"orderNumber":"321","fornecedor":"Silva","timestamp":"2024-05-01T10:00:00"},
                "items":[{"material":"Cobre","quantity":2,"unitPrice":30}]})"));
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("321"), order)));
        settle(h);
        const SalesState before = h.state();
        h.restart();
        await(h.controller->loadInitialData());
        const SalesState& s = h.state();
        QCOMPARE(s.editingOrderNumber, before.editingOrderNumber);
        QCOMPARE(s.editingOriginalOrderNumber, before.editingOriginalOrderNumber);
        QCOMPARE(s.editingFlow, std::optional(SaleFlowType::purchase));
        QCOMPARE(s.editingTimestamp, before.editingTimestamp);
        QCOMPARE(s.editingSessionId, before.editingSessionId);
        QCOMPARE(s.editingSnapshotHash, before.editingSnapshotHash);
        QCOMPARE(s.purchases[0].id, before.purchases[0].id);
        QVERIFY(h.controller->isEditingPurchase());
    }

    // Each row gives the two stored drafts and what should be left of them. firstQuantity belongs
    // to the first purchase or, without purchases, to the first sale.
    void restoreEdgeCases_data() {
        QTest::addColumn<QByteArray>("purchase");
        QTest::addColumn<QByteArray>("sale");
        QTest::addColumn<int>("purchases");
        QTest::addColumn<int>("sales");
        QTest::addColumn<bool>("purchaseFlag");
        QTest::addColumn<bool>("saleFlag");
        QTest::addColumn<QString>("editing");  // "flow:number" or empty
        QTest::addColumn<double>("firstQuantity");

        QTest::newRow("both good") << kGoodPurchase << kGoodSale << 1 << 1 << true << true << "" << 2.0;
        // One line has quantity 0 and the other a blank material, so both are dropped. With no
        // line left the edit of order 5 goes too, and no draft counts as restored.
        QTest::newRow("zero quantities drop lines and editing")
            << QByteArray(R"({"selectedSupplier":"x","editing":{"orderNumber":"5","flow":"purchase"},)"
                          R"("items":[{"material":"Cobre","quantidade":0},{"material":" ","quantidade":3}]})")
            << QByteArray() << 0 << 0 << false << false << "" << 0.0;
        // A purchase draft may only carry a purchase edit. The edit marked "sale" is ignored but
        // the line stays, its "1.500" read as 1500.
        QTest::newRow("editing of the other flow is ignored")
            << QByteArray(
                   R"({"editing":{"orderNumber":"5","flow":"sale"},"items":[{"material":"Cobre","peso":"1.500"}]})")
            << QByteArray() << 1 << 0 << true << false << "" << 1500.0;
        // Only one edit can be open, so the purchase loses its edit but keeps its line. " 9 " is
        // trimmed and "SALE" matches in any case, giving sale:9. The text "12.5" stays 12.5,
        // unlike "1.500", where three digits follow the point.
        QTest::newRow("both editing: the sale wins")
            << QByteArray(
                   R"({"editing":{"editingOrderNumber":"5","flow":"purchase"},"items":[{"material":"Cobre","quantity":"12.5"}]})")
            << QByteArray(
                   R"({"editing":{"orderNumber":" 9 ","flow":"SALE"},"items":[{"material":"Ferro","peso":1}]})")
            << 1 << 1 << true << true << "sale:9" << 12.5;
        // The drafts are read independently: one that cannot be parsed, or is not an object as in
        // the next row, must not take the other down with it.
        QTest::newRow("a sale draft that is not JSON keeps the purchase")
            << kGoodPurchase << QByteArray("{not json") << 1 << 0 << true << false << "" << 2.0;
        QTest::newRow("a purchase draft that is not an object keeps the sale")
            << QByteArray("[1,2]") << kGoodSale << 0 << 1 << false << true << "" << 1500.0;
        QTest::newRow("no items list") << QByteArray(R"({"selectedSupplier":"x"})") << QByteArray("  ") << 0
                                       << 0 << false << false << "" << 0.0;
    }
    void restoreEdgeCases() {
        QFETCH(QByteArray, purchase);
        QFETCH(QByteArray, sale);
        QFETCH(int, purchases);
        QFETCH(int, sales);
        QFETCH(bool, purchaseFlag);
        QFETCH(bool, saleFlag);
        QFETCH(QString, editing);
        QFETCH(double, firstQuantity);
        SalesHarness h(true);
        h.serveDesk();
        // Both drafts must be in the store before the load, since the first load is the one that
        // restores.
        store(sales_orders::kPurchaseDraftKey, purchase);
        store(sales_orders::kSaleDraftKey, sale);
        await(h.controller->loadInitialData());
        const SalesState& s = h.state();
        QCOMPARE(s.purchases.size(), purchases);
        QCOMPARE(s.sales.size(), sales);
        QCOMPARE(s.restoredPurchaseDraft, purchaseFlag);
        QCOMPARE(s.restoredSaleDraft, saleFlag);
        // The flow is dereferenced only when an order number is present; without one the text is
        // empty, as in the rows that expect no edit.
        const QString got =
            s.editingOrderNumber ? saleFlowTypeName(*s.editingFlow) + ":" + *s.editingOrderNumber : QString();
        QCOMPARE(got, editing);
        if (!s.purchases.isEmpty())
            QCOMPARE(s.purchases[0].quantity, firstQuantity);
        else if (!s.sales.isEmpty())
            QCOMPARE(s.sales[0].quantity, firstQuantity);
        if (sales == 1 && sale == kGoodSale) QCOMPARE(s.sales[0].unitPrice, 1.1);
        // Nothing the restore could not read was thrown away.
        if (!sale.isEmpty() && sales == 0) QCOMPARE(stored(sales_orders::kSaleDraftKey)->toUtf8(), sale);
    }

    // A client chosen while the first load still runs must not delete the draft a crash left.
    void noDraftIsWrittenBeforeTheFirstRestore() {
        SalesHarness h(true);
        h.serveDesk();
        store(sales_orders::kSaleDraftKey, kGoodSale);
        // Both calls would normally touch a draft, but no load has restored yet, so the stored
        // sale must stay byte for byte the same.
        h.controller->selectClient(QStringLiteral("Ana"));
        h.controller->resetPurchase();
        settle(h);
        QCOMPARE(stored(sales_orders::kSaleDraftKey)->toUtf8(), kGoodSale);
        h.restart();
        await(h.controller->loadInitialData());
        QCOMPARE(h.state().sales.size(), 1);
        QCOMPARE(h.state().sales[0].id, QStringLiteral("s1"));
        // From now on changes are kept.
        h.controller->removeSaleLine(QStringLiteral("s1"));
        settle(h);
        // Removing the last line deletes the key instead of storing a draft with an empty list.
        QVERIFY(!stored(sales_orders::kSaleDraftKey).has_value());
    }
};

VK_TEST_CLASS(SalesDraftsTest)
#include "test_sales_drafts.moc"
