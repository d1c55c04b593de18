/*
 * Drives the sales controller through a harness and checks what happens to purchase, sale and
 * partner lines when they are added, edited, moved, removed or reset. Besides the state, the tests
 * read what the harness recorded: draft saves and clears, photos taken and discarded, and requests
 * to the server. Draft and photo work is queued, so a test calls drainQueued before it reads those
 * records, and often empties the draft log first so that only the step under test shows up. One
 * longer test walks through both flows together with price lookups.
 */
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::drainQueued;
using vk::test::SalesHarness;

namespace {

// Reduces the lines to their material names, so that a row can state the expected order as a plain
// string list.
QStringList materialsOf(const QList<SaleLine>& lines) {
    QStringList out;
    for (const SaleLine& l : lines) out.append(l.material);
    return out;
}

}  // namespace

class SalesControllerLinesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // New lines go to the end of the list, and a line added without a sale price gets 0.0. The
    // total is 10 x 0.8 + 2.5 x 30 = 83.
    void addingAPurchaseLine() {
        SalesHarness h;
        h.controller->addPurchaseLine("Ferro", 12, 10.0, 0.8);
        const QString id = h.controller->addPurchaseLine("Cobre", 10, 2.5, 30.0, {.saleUnitPrice = 35.0});
        const PurchaseLine& line = h.state().purchases.last();
        QCOMPARE(line.id, id);
        QCOMPARE(id.size(), 36);
        QCOMPARE(line.material, QStringLiteral("Cobre"));
        QCOMPARE(line.materialId, std::optional<qint64>(10));
        QCOMPARE(line.saleUnitPrice, 35.0);
        QCOMPARE(h.state().purchases.first().saleUnitPrice, 0.0);
        QCOMPARE(h.state().purchaseTotal(), 10.0 * 0.8 + 2.5 * 30.0);
        drainQueued();
        // A save records the line count at the moment it runs. Both saves run after the second
        // add, so the log shows 2 twice and not 1 followed by 2.
        QCOMPARE(h.drafts->calls, (QStringList{"purchase:2", "purchase:2"}));
    }

    // Photos need both the setting and a caller that does not skip them; either one alone can
    // prevent them.
    void photosOfNewLines_data() {
        QTest::addColumn<bool>("settingsWantPhotos");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("expectPhotos");
        QTest::newRow("taken") << true << false << true;
        QTest::newRow("skipped by the caller") << true << true << false;
        QTest::newRow("manual quantity mode") << false << false << false;
    }
    void photosOfNewLines() {
        QFETCH(bool, settingsWantPhotos);
        QFETCH(bool, skip);
        QFETCH(bool, expectPhotos);
        SalesHarness h;
        h.photos->capture = settingsWantPhotos;
        const QString id = h.controller->addSaleLine(
            "Cobre", 10, 1.0, 35.0, {.pularCapturaDvr = skip, .quantidadeManualSemBalanca = true});
        drainQueued();
        QCOMPARE(h.photos->captured, expectPhotos ? QStringList{id} : QStringList());
        // The tick rises only when photos were taken; a line added without them leaves it at 0.
        QCOMPARE(h.state().offlineImagensTick, expectPhotos ? 1 : 0);
        if (expectPhotos) QCOMPARE(h.photos->manualFlags, QStringList{"1"});
    }

    void updatingKeepsIdentityAndDiscountUnlessCleared() {
        SalesHarness h;
        h.photos->capture = false;
        const QString id = h.controller->addPurchaseLine("Cobre", 10, 10.0, 30.0);
        // The update takes the sale price before the purchase price, while addPurchaseLine has the
        // purchase price right after the quantity. Here 35.0 is the sale price and 30.0 the
        // purchase price; swapping them would still compile.
        h.controller->updatePurchaseLine(
            id, "Cobre", std::nullopt, false, 9.5, 35.0, 30.0,
            {.pesoBruto = 10.0, .descontoPeso = 0.5, .tipoDesconto = ItemPesoDescontoTipo::tara});
        // No discount options are passed, so the stored ones stay. The quantity is taken as given:
        // it becomes 9.0 although gross weight 10.0 less discount 0.5 would be 9.5.
        h.controller->updatePurchaseLine(id, "Cobre mel", std::nullopt, false, 9.0, 36.0, 31.0);
        PurchaseLine line = h.state().purchases.first();
        QCOMPARE(line.id, id);
        QCOMPARE(line.material, QStringLiteral("Cobre mel"));
        QCOMPARE(line.materialId, std::optional<qint64>(10));  // none keeps the id
        QCOMPARE(line.quantity, 9.0);
        QCOMPARE(line.unitPrice, 31.0);
        QCOMPARE(line.saleUnitPrice, 36.0);
        QCOMPARE(line.pesoBruto, std::optional<double>(10.0));
        QCOMPARE(line.descontoPeso, std::optional<double>(0.5));
        QCOMPARE(line.tipoDesconto, std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::tara));

        // clearDiscount empties gross weight, discount and discount type together. Leaving the
        // options out would keep all three, so this flag is how an edit removes them.
        h.controller->updatePurchaseLine(id, "Cobre mel", 11, false, 12.0, 36.0, 31.0,
                                         {.clearDiscount = true});
        line = h.state().purchases.first();
        QCOMPARE(line.materialId, std::optional<qint64>(11));
        QCOMPARE(line.pesoBruto, std::nullopt);
        QCOMPARE(line.descontoPeso, std::nullopt);
        QCOMPARE(line.tipoDesconto, std::nullopt);
        QCOMPARE(line.quantity, 12.0);
    }

    void updatingASaleLineKeepsTheServerItemId() {
        SalesHarness h;
        h.photos->capture = true;
        // Photos are skipped on adding, so whatever is captured later can only come from the
        // update.
        const QString id = h.controller->addSaleLine("Ferro", 12, 100.0, 1.1, {.pularCapturaDvr = true});
        // A line of a reopened order carries the server's item id; an edit must keep it.
        SalesState reopened = h.state();
        reopened.sales[0].serverItemId = 77;
        reopened.sales[0].tipoDesconto = ItemPesoDescontoTipo::impureza;
        reopened.sales[0].descontoPeso = 3.0;
        reopened.sales[0].pesoBruto = 103.0;
        // setState is not reachable from outside the controller. The using declaration makes its
        // name public in Access, and the member pointer taken through it still belongs to the
        // class that declares setState, so it can be called on the real controller, which is not
        // an Access object.
        struct Access : SalesController {
            using SalesController::setState;
        };
        (h.controller.get()->*&Access::setState)(reopened);

        // The material id is left empty and no discount is passed, so both the server item id and
        // the discount set above must survive the new quantity and price.
        h.controller->updateSaleLine(id, "Ferro", std::nullopt, true, 90.0, 1.2,
                                     {.quantidadeManualSemBalanca = true});
        const SaleLine& line = h.state().sales.first();
        QCOMPARE(line.id, id);
        QCOMPARE(line.serverItemId, std::optional<qint64>(77));
        QCOMPARE(line.tipoDesconto, std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::impureza));
        QCOMPARE(line.quantity, 90.0);
        drainQueued();
        QCOMPARE(h.photos->captured, QStringList{id});  // the photo flag takes new photos
        QCOMPARE(h.photos->manualFlags, QStringList{"1"});
    }

    // Updates, removals and moves with an id that no line has must leave both lists equal to the
    // copy taken before.
    void anUnknownLineIdChangesNothing() {
        SalesHarness h;
        h.photos->capture = false;
        h.controller->addSaleLine("Ferro", 12, 100.0, 1.1);
        h.controller->addPartnerLine("Cobre", 10, 30.0, 2.0, 35.0);
        // The save queued by addSaleLine has to run before the log is emptied; otherwise it would
        // be counted with the calls below.
        drainQueued();
        h.drafts->calls.clear();
        const SalesState before = h.state();
        h.controller->updateSaleLine("no-such-line", "Cobre", 10, false, 1.0, 2.0);
        h.controller->updatePartnerLine("no-such-line", "Ferro", 12, 1.0, 1.0, 1.0);
        h.controller->removePartnerLine("no-such-line");
        h.controller->moveSaleLineUp("no-such-line");
        h.controller->moveSaleLineDown("no-such-line");
        QCOMPARE(h.state().sales, before.sales);
        QCOMPARE(h.state().partnerLines, before.partnerLines);
        drainQueued();
        QCOMPARE(h.drafts->calls, QStringList{"sale:1"});  // the update still saves; moves do not
    }

    // A move swaps a line with its neighbour and saves once. At either end of the list, or with an
    // unknown id, the order stays and nothing is saved. For example, B moved up in A, B, C gives
    // B, A, C.
    void movingLines_data() {
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("index");  // -1: an id no line has
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("saved");
        const QStringList start{"A", "B", "C"};
        QTest::newRow("first up") << false << 0 << start << false;
        QTest::newRow("last down") << true << 2 << start << false;
        QTest::newRow("middle up") << false << 1 << QStringList{"B", "A", "C"} << true;
        QTest::newRow("middle down") << true << 1 << QStringList{"A", "C", "B"} << true;
        QTest::newRow("first down") << true << 0 << QStringList{"B", "A", "C"} << true;
        QTest::newRow("unknown up") << false << -1 << start << false;
    }
    void movingLines() {
        QFETCH(bool, down);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QFETCH(bool, saved);
        SalesHarness h;
        h.photos->capture = false;
        QStringList ids;
        for (const char* m : {"A", "B", "C"})
            ids.append(h.controller->addSaleLine(m, std::nullopt, 1.0, 1.0));
        drainQueued();
        h.drafts->calls.clear();
        // The index is turned into an id here because ids exist only once the lines have been
        // added, after the rows were built.
        const QString id = index < 0 ? QStringLiteral("nope") : ids.at(index);
        if (down)
            h.controller->moveSaleLineDown(id);
        else
            h.controller->moveSaleLineUp(id);
        QCOMPARE(materialsOf(h.state().sales), expected);
        drainQueued();
        QCOMPARE(h.drafts->calls, saved ? QStringList{"sale:3"} : QStringList());
    }

    // A single line is first and last at once, so both directions hit an end. The whole state is
    // compared, not just the list.
    void movingTheOnlyPurchaseLineChangesNothing() {
        SalesHarness h;
        h.photos->capture = false;
        const QString id = h.controller->addPurchaseLine("Cobre", 10, 1.0, 30.0);
        drainQueued();
        h.drafts->calls.clear();
        const SalesState before = h.state();
        h.controller->movePurchaseLineUp(id);
        h.controller->movePurchaseLineDown(id);
        QCOMPARE(h.state(), before);
        drainQueued();
        QVERIFY(h.drafts->calls.isEmpty());
    }

    // Removing a line discards its photos and raises the tick. Capture is off, so both ticks
    // counted here come from discarding.
    void removingALineDiscardsItsPhotos() {
        SalesHarness h;
        h.photos->capture = false;
        const QString keep = h.controller->addPurchaseLine("Ferro", 12, 1.0, 1.0);
        const QString gone = h.controller->addPurchaseLine("Cobre", 10, 1.0, 30.0);
        h.controller->removePurchaseLine(gone);
        QCOMPARE(h.state().purchases.size(), 1);
        QCOMPARE(h.state().purchases.first().id, keep);
        drainQueued();
        QCOMPARE(h.photos->discarded, QStringList{gone});
        QCOMPARE(h.state().offlineImagensTick, 1);

        // Preparing a line for editing with new photos discards the ones it had, so keep joins the
        // discarded list and the tick goes from 1 to 2.
        await(h.controller->prepararEdicaoLinhaComImagens(keep));
        QCOMPARE(h.photos->discarded, (QStringList{gone, keep}));
        QCOMPARE(h.state().offlineImagensTick, 2);
    }

    // The share is held between 0 and 1: 1.5 becomes 1.0 and -0.2 becomes 0.0. NaN is ignored,
    // which leaves the initial 0.5.
    void partnerLinesAndShare_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("stored");
        QTest::newRow("inside") << 0.3 << 0.3;
        QTest::newRow("above one") << 1.5 << 1.0;
        QTest::newRow("below zero") << -0.2 << 0.0;
        QTest::newRow("not a number keeps") << std::nan("") << 0.5;
    }
    void partnerLinesAndShare() {
        QFETCH(double, share);
        QFETCH(double, stored);
        SalesHarness h;
        // The arguments after the id are purchase price, quantity and sale price, an order that
        // differs from the purchase and sale lines.
        const QString id = h.controller->addPartnerLine("Cobre", 10, 30.0, 2.0, 35.0);
        h.controller->addPartnerLine("Ferro", 12, 1.0, 100.0, 0.9);
        h.controller->updatePartnerLine(id, "Cobre", std::nullopt, 30.0, 4.0, 35.0);
        QCOMPARE(h.state().partnerLines.first().materialId, std::optional<qint64>(10));
        h.controller->updatePartnerShare(share);
        QCOMPARE(h.state().partnerShare, stored);
        // Cobre earns 140 - 120 = 20 and Ferro loses 100 - 90 = 10, so the gross is 10: a loss on
        // one line lowers the total. With a share of 0.3 the partner gets 3.
        const double gross = 0.0 + (35.0 * 4.0 - 4.0 * 30.0) + (0.9 * 100.0 - 100.0 * 1.0);
        QCOMPARE(h.state().partnerGrossProfit(), gross);
        QCOMPARE(h.state().partnerPartnerShare(), gross * stored);
        drainQueued();
        // Partner lines take no photos and save no drafts, neither when added or updated nor when
        // the share changes.
        QVERIFY(h.photos->captured.isEmpty());
        QVERIFY(h.drafts->calls.isEmpty());
    }

    // Emptying the sale discards the photos of both lines but, unlike removing a single line,
    // leaves the tick at 0. The draft is cleared rather than saved with no lines.
    void clearSalesKeepsTheClient() {
        SalesHarness h;
        h.photos->capture = false;
        h.fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        h.controller->selectClient(QStringLiteral("Ana"));
        const QString a = h.controller->addSaleLine("Cobre", 10, 1.0, 35.0);
        const QString b = h.controller->addSaleLine("Ferro", 12, 1.0, 1.1);
        drainQueued();
        h.drafts->calls.clear();
        h.controller->clearSales();
        QVERIFY(h.state().sales.isEmpty());
        QCOMPARE(h.state().selectedClient, std::optional<QString>(QStringLiteral("Ana")));
        drainQueued();
        QCOMPARE(h.photos->discarded, (QStringList{a, b}));
        QCOMPARE(h.state().offlineImagensTick, 0);
        QCOMPARE(h.drafts->calls, QStringList{"clear sale"});
        // The client request travels asynchronously, so the check waits for it. The count of 1
        // also shows that clearing the sale did not ask for the client again.
        QTRY_COMPARE(h.requests("GET", "/api/clients/Ana"), 1);
    }

    void resetAllKeepsCatalogueTablesAndNumber() {
        SalesHarness h;
        h.serveDesk(42);
        h.fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        await(h.controller->loadInitialData());
        h.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        h.controller->selectClient(QStringLiteral("Ana"));
        h.controller->addPurchaseLine("Cobre", 10, 1.0, 30.0);
        h.controller->addSaleLine("Cobre", 10, 1.0, 35.0);
        h.controller->updatePartnerShare(0.8);
        // Waits until the client request has reached the server, so that it is not still to be
        // sent when the state is copied and reset.
        QTRY_COMPARE(h.requests("GET", "/api/clients/Ana"), 1);
        drainQueued();
        const SalesState loaded = h.state();
        h.drafts->calls.clear();

        h.controller->resetAll();
        // Starts from a fresh state and adds only the four fields that survive. Anything else left
        // over, such as the 0.8 share or a selected counterparty, makes the comparison fail.
        SalesState expected;
        expected.nextOrderNumber = 42;
        expected.materials = loaded.materials;
        expected.priceTables = loaded.priceTables;
        expected.clientPriceTableAssignments = loaded.clientPriceTableAssignments;
        QCOMPARE(h.state(), expected);
        QCOMPARE(h.state().activePurchasePriceTable, kDefaultPriceTableName);
        QVERIFY(!h.controller->isFinalizing());
        drainQueued();
        QCOMPARE(h.drafts->calls, (QStringList{"clear purchase", "clear sale"}));
    }

    // The desk's main road: load, pick both counterparties, enter and edit lines of both flows,
    // cancel the sale, and the purchase with its supplier stays.
    void cancellingTheSaleKeepsThePurchase() {
        SalesHarness h;
        h.photos->capture = false;
        h.serveDesk(42);
        h.fx.server.onJson("GET", "/api/clients/Ferro Velho Silva", 200,
                           R"({"id":"7","nome":"Ferro Velho Silva","tabela_precos":"Especial"})");
        h.fx.server.onJson("GET", "/api/clients/Ana", 200,
                           R"({"id":"5","nome":"Ana","tabela_precos":"Ouro"})");
        await(h.controller->loadInitialData());

        h.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        h.controller->selectClient(QStringLiteral("Ana"));
        // Wait for the requests and their answers before pricing anything: the lookup for Cobre
        // below uses the table in force, which depends on them.
        QTRY_COMPARE(h.requests("GET", "/api/clients/Ana"), 1);
        drainQueued();
        // The supplier's table wins, whichever of the two answers comes back first.
        QTRY_COMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));

        const SalesState& s = h.state();
        // No table is named, so the one in force is used: "Especial", with 32.0 for Cobre.
        const std::optional<double> cobre =
            SalePricing::resolveTableUnitPriceForMaterial(s, QStringLiteral("Cobre"), 10);
        // QCOMPARE leaves the slot on a mismatch, so the dereference of cobre below is reached
        // only when it holds a price.
        QCOMPARE(cobre, std::optional<double>(32.0));
        const QString p1 = h.controller->addPurchaseLine("Cobre", 10, 2.0, *cobre, {.saleUnitPrice = 35.0});
        const QString p2 = h.controller->addPurchaseLine("Ferro", 12, 100.0, 0.8);
        h.controller->movePurchaseLineUp(p2);
        h.controller->updatePurchaseLine(p1, "Cobre", 10, false, 2.5, 35.0, 32.0);

        // The sale is priced from the client's own table, "Ouro", although the supplier's
        // "Especial" is in force. The table therefore has to be passed to the next lookup.
        const QString saleTable = SalePricing::resolveSalePriceTableFromState(h.state());
        QCOMPARE(saleTable, QStringLiteral("Ouro"));
        const std::optional<double> aluminio = SalePricing::resolveTableUnitPriceForMaterial(
            h.state(), QStringLiteral("Alumínio"), 11, saleTable);
        QCOMPARE(aluminio, std::optional<double>(7.0));
        const QString s1 = h.controller->addSaleLine("Alumínio", 11, 10.0, *aluminio);
        const QString s2 = h.controller->addSaleLine("Cobre", 10, 1.0, 35.0);
        h.controller->moveSaleLineDown(s1);
        h.controller->updateSaleLine(s1, "Alumínio", 11, false, 12.0, 7.0);
        h.controller->removeSaleLine(s2);

        // Purchases come to 80 + 80 = 160 and the sale to 84. The edit of p1 came after the move,
        // so it must find the line by id and not by its old position.
        QCOMPARE(h.state().purchaseTotal(), 100.0 * 0.8 + 2.5 * 32.0);
        QCOMPARE(h.state().saleTotal(), 12.0 * 7.0);
        QCOMPARE(h.state().purchases.first().id, p2);

        // Resetting the sale drops its lines and the client. The supplier stays selected, so
        // "Especial" stays in force.
        h.controller->resetSale();
        QVERIFY(h.state().sales.isEmpty());
        QCOMPARE(h.state().selectedClient, std::nullopt);
        QCOMPARE(h.state().purchases.size(), 2);
        QCOMPARE(h.state().selectedSupplier, std::optional<QString>(QStringLiteral("Ferro Velho Silva")));
        QCOMPARE(h.state().purchaseTotal(), 160.0);
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));

        // Only the purchase reset brings the default table back. The next order number outlives
        // both resets.
        h.controller->resetPurchase();
        QVERIFY(h.state().purchases.isEmpty());
        QCOMPARE(h.state().activePurchasePriceTable, kDefaultPriceTableName);
        QCOMPARE(h.state().nextOrderNumber, std::optional<qint64>(42));
        drainQueued();
        // The log also holds the saves of all the edits above, so only its last two entries are
        // compared.
        QCOMPARE(h.drafts->calls.mid(h.drafts->calls.size() - 2),
                 (QStringList{"clear sale", "clear purchase"}));
    }

    // Resetting the sale ends an edit only when the edited order belongs to the sale flow; a
    // purchase being edited keeps its number and its permuta flag.
    void resettingOneFlowClearsOnlyItsEdit_data() {
        QTest::addColumn<int>("flow");  // SaleFlowType of the order being edited
        QTest::addColumn<bool>("editingKept");
        QTest::newRow("sale edit cleared by the sale reset") << int(SaleFlowType::sale) << false;
        QTest::newRow("purchase edit kept by the sale reset") << int(SaleFlowType::purchase) << true;
    }
    void resettingOneFlowClearsOnlyItsEdit() {
        QFETCH(int, flow);
        QFETCH(bool, editingKept);
        SalesHarness h;
        // Puts the controller straight into editing mode, without loading an order. The flow comes
        // from the row as an int and is cast back to the enum.
        SalesState editing =
            h.state().copyWith({.editingOrderNumber = std::optional<QString>("88"),
                                .editingFlow = std::optional(static_cast<SaleFlowType>(flow)),
                                .editingIsPermuta = true});
        struct Access : SalesController {
            using SalesController::setState;
        };
        (h.controller.get()->*&Access::setState)(editing);
        h.controller->resetSale();
        // Number and permuta flag must go or stay together, so both are checked against the same
        // expected value.
        QCOMPARE(h.state().editingOrderNumber.has_value(), editingKept);
        QCOMPARE(h.state().editingIsPermuta, editingKept);
    }
};

VK_TEST_CLASS(SalesControllerLinesTest)
#include "test_sales_controller_lines.moc"
