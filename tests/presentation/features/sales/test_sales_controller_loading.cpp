/*
 * Drives a SalesController against a scripted server and checks which price table ends up in
 * force, how loads overlap, and what survives a failed read. Most tests follow one path: serveDesk
 * installs the answers, loadInitialData fills the state, a later action changes it, and the
 * published state and the server's request counts are compared. Selecting a counterparty has two
 * stages, an immediate change of state and then queued work that saves the draft and asks the
 * server, so the tests separate them with drainQueued or QTRY_COMPARE. An answer registered later
 * replaces an earlier one for the same path, which is how a test turns a good server into a
 * failing one and back.
 */
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace vk;
using vk::test::await;
using vk::test::drainQueued;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;
using vk::test::SalesHarness;

namespace test_sales_controller_loading_detail {

// Builds the state by hand, without controller or server, so the name matching can be tested
// alone. The keys are lower case and trimmed, the same form the loaded assignments have.
SalesState pricedState() {
    SalesState s;
    // "Fantasma", assigned to maria below, is left out of these tables on purpose: it makes the
    // case of an assignment whose table is not loaded.
    s.priceTables = OrderedMap<PriceTablePrices>{
        {QStringLiteral("Especial"), {}}, {QStringLiteral("Ouro"), {}}, {kDefaultPriceTableName, {}}};
    // Order matters here: silva stands before joao sucata, and a name that contains both keys must
    // take the table of the earlier one.
    s.clientPriceTableAssignments =
        OrderedMap<QString>{{QStringLiteral("ana"), QStringLiteral("Ouro")},
                            {QStringLiteral("vazio"), QString()},
                            {QStringLiteral("silva"), QStringLiteral("Especial")},
                            {QStringLiteral("joao sucata"), QStringLiteral("Ouro")},
                            {QStringLiteral("123"), QStringLiteral("Ouro")},
                            {QStringLiteral("maria"), QStringLiteral("Fantasma")}};
    return s;
}

}  // namespace test_sales_controller_loading_detail

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Except for the pure name resolution, every test builds its own SalesHarness, so no
// state or request count carries over.
class SalesControllerLoadingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The rows go from the strictest match to none: an exact key after trimming and ignoring case,
    // then containment in either direction, then the default table. An unset name and a blank one
    // both end at the default.
    void resolvesTheTableInForce_data() {
        QTest::addColumn<std::optional<QString>>("counterparty");
        QTest::addColumn<QString>("expected");
        const QString padrao = kDefaultPriceTableName;
        QTest::newRow("no counterparty") << std::optional<QString>() << padrao;
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("   ")) << padrao;
        QTest::newRow("exact, case and blanks aside")
            << std::optional<QString>(QStringLiteral(" ANA ")) << "Ouro";
        // "Ferro Velho Silva" contains the key silva, so it gets Especial. The next row goes the
        // other way: "Joao" is only part of the key joao sucata and still gets Ouro.
        QTest::newRow("contains an assigned key")
            << std::optional<QString>(QStringLiteral("Ferro Velho Silva")) << "Especial";
        QTest::newRow("contained in an assigned key")
            << std::optional<QString>(QStringLiteral("Joao")) << "Ouro";
        // A key made of digits alone is excluded from containment, otherwise "Cliente 123" would
        // pick up the Ouro of key 123. The next row shows that the bare "123" still matches.
        QTest::newRow("digits-only key only exactly")
            << std::optional<QString>(QStringLiteral("Cliente 123")) << padrao;
        QTest::newRow("digits-only key exact") << std::optional<QString>(QStringLiteral("123")) << "Ouro";
        // The key maria matches exactly, but its table Fantasma is not in priceTables, so the
        // default is used instead of a name without prices.
        QTest::newRow("table not loaded") << std::optional<QString>(QStringLiteral("Maria")) << padrao;
        // Both silva (Especial) and joao sucata (Ouro) are contained in this name; silva comes
        // first in the map and decides.
        QTest::newRow("first near match wins")
            << std::optional<QString>(QStringLiteral("Silva Joao Sucata")) << "Especial";
        QTest::newRow("nothing matches") << std::optional<QString>(QStringLiteral("Zeca")) << padrao;
    }
    void resolvesTheTableInForce() {
        QFETCH(std::optional<QString>, counterparty);
        // QTEST compares the result with the "expected" column of the current row, which is why
        // that column has no QFETCH.
        QTEST(SalesController::resolvePriceTableFor(test_sales_controller_loading_detail::pricedState(),
                                                    counterparty),
              "expected");
    }

    void firstLoadPublishesCatalogueTablesAndNumber() {
        SalesHarness h;
        h.serveDesk(42);
        QSignalSpy changed(h.controller.get(), &StateControllerBase::stateChanged);
        await(h.controller->loadInitialData());
        QVERIFY(h.controller->isLoaded());
        QVERIFY(!h.controller->isLoading());
        // Only a lower bound is checked, so the load is free to publish its state in one step or
        // in several.
        QVERIFY(changed.count() >= 1);
        const SalesState& s = h.state();
        QCOMPARE(s.nextOrderNumber, std::optional<qint64>(42));
        QCOMPARE(s.materials.size(), 3);
        // The comparison includes order: the keys must come in this sequence, not merely be
        // present.
        QCOMPARE(s.priceTables.keys(), (QStringList{"Especial", "Ouro", kDefaultPriceTableName}));
        QCOMPARE(*s.priceTables.find("Especial"), (PriceTablePrices{{"10", 32.0}, {"11", 6.0}, {"12", 0.8}}));
        // Names arrive as lower-case keys, ready for the matching that ignores case. Key 7 and
        // ferro velho silva both lead to Especial.
        QCOMPARE(
            s.clientPriceTableAssignments,
            (OrderedMap<QString>{{"7", "Especial"}, {"ferro velho silva", "Especial"}, {"ana", "Ouro"}}));
        QCOMPARE(s.activePurchasePriceTable, kDefaultPriceTableName);
        // One request with status=ativo among those sent is enough; any_of leaves room for other
        // reads of the catalogue.
        const auto materials = h.fx.server.requestsTo("GET", "/api/materials");
        QVERIFY(std::any_of(materials.begin(), materials.end(), [](const RecordedRequest& r) {
            return r.query.queryItemValue("status") == QLatin1String("ativo");
        }));
    }

    // Both loads are started before either is awaited, so the second meets a running one and must
    // join it instead of sending its own requests. A count of 1 after both have ended proves it.
    void overlappingLoadsShareOneSetOfRequests() {
        SalesHarness h;
        h.serveDesk();
        auto first = h.controller->loadInitialData();
        auto second = h.controller->loadInitialData();
        QVERIFY(h.controller->isLoading());
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(h.requests("GET", "/api/orders/next-number"), 1);
        QCOMPARE(h.requests("GET", "/api/price-tables"), 1);
        QCOMPARE(h.requests("GET", "/api/price-tables/assignments"), 1);

        await(h.controller->loadInitialData());  // loaded: nothing asked again
        QCOMPARE(h.requests("GET", "/api/orders/next-number"), 1);

        // Force is what gets past the loaded state: the counts go from 1 to 2, one full set of
        // requests more.
        await(h.controller->loadInitialData(true));
        QCOMPARE(h.requests("GET", "/api/orders/next-number"), 2);
        QCOMPARE(h.requests("GET", "/api/price-tables/assignments"), 2);
    }

    // Unlike a plain overlapping load, a forced one may not settle for the answers already under
    // way. The two requests are one from the first load and one from the forced load that follows
    // it.
    void forceDuringALoadWaitsAndLoadsAgain() {
        SalesHarness h;
        h.serveDesk();
        auto first = h.controller->loadInitialData();
        auto forced = h.controller->loadInitialData(true);
        await(std::move(first));
        await(std::move(forced));
        QCOMPARE(h.requests("GET", "/api/orders/next-number"), 2);
        QVERIFY(h.controller->isLoaded());
        QVERIFY(!h.controller->isLoading());
    }

    // The running load resumes a forced load waiting on it from the event loop, after it has
    // ended: by then the controller may be gone (its screen closed), and nothing may touch it.
    void aForcedLoadWaitingAsTheControllerGoesEndsQuietly() {
        SalesHarness h;
        h.serveDesk();
        auto first = h.controller->loadInitialData();
        auto forced = h.controller->loadInitialData(true);
        // Closed the moment the running load ends, before the queued resume of the forced one.
        auto closeAsItEnds = [](SalesHarness& harness, QCoro::Task<void> load) -> QCoro::Task<void> {
            // The harness and the task are parameters rather than captures, so the coroutine frame
            // keeps the task alive across the suspension without depending on the lambda object.
            co_await std::move(load);
            harness.controller.reset();
        };
        await(closeAsItEnds(h, std::move(first)));
        // Gives the queued resume of the forced load its turn while the controller no longer
        // exists, which is the moment under test.
        drainQueued();
        // The result is kept in a variable and checked only after makeController, because a
        // failing QVERIFY returns at once and would leave the harness without a controller.
        const bool ended = forced.isReady();
        h.makeController();
        QVERIFY(ended);
    }

    void emptyOrFailedAnswersKeepWhatWasLoaded() {
        SalesHarness h;
        h.serveDesk(42);
        await(h.controller->loadInitialData());
        // An empty list with status 200 is a successful answer, yet it must not wipe the three
        // materials already loaded. The order number covers the other case, an outright error, and
        // must stay 42.
        h.fx.server.onJson("GET", "/api/materials", 200, "[]");
        h.fx.server.onJson("GET", "/api/orders/next-number", 500, R"({"error":"x"})");
        await(h.controller->loadInitialData(true));
        QCOMPARE(h.state().materials.size(), 3);
        QCOMPARE(h.state().nextOrderNumber, std::optional<qint64>(42));

        // The refresh reads the catalogue by its own entry point, so the rule about the empty list
        // is checked there too.
        await(h.controller->refreshMaterialsAndPricing());
        QCOMPARE(h.state().materials.size(), 3);
    }

    // The catalogue proposes the lines' prices: an unread one is told, never taken for an empty
    // or a new catalogue, and the next load that reads it clears the failure.
    void anUnreadCatalogueIsToldAndKeepsWhatWasLoaded_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    // Goes through three phases with the same failure: a first load with nothing to keep, a good
    // load that clears the error, and a failing refresh that must keep the three materials while
    // reporting the error again.
    void anUnreadCatalogueIsToldAndKeepsWhatWasLoaded() {
        QFETCH(int, status);
        SalesHarness h;
        h.serveDesk(42);
        h.fx.server.on("GET", "/api/materials",
                       [status](const RecordedRequest&) { return vk::test::failingAnswer(status); });
        await(h.controller->loadInitialData());
        // With no earlier catalogue the list stays empty, so pricingReadError is what tells a
        // failed read from a catalogue without materials.
        QVERIFY(h.state().materials.isEmpty());
        QCOMPARE(h.state().pricingReadError,
                 std::optional<QString>(
                     QStringLiteral("Não foi possível carregar os materiais. Tente novamente.")));

        // Serving the desk again replaces the failing answer for the materials; without it the
        // forced load would fail like the first.
        h.serveDesk(42);
        await(h.controller->loadInitialData(true));
        QCOMPARE(h.state().materials.size(), 3);
        QVERIFY(!h.state().pricingReadError);

        h.fx.server.on("GET", "/api/materials",
                       [status](const RecordedRequest&) { return vk::test::failingAnswer(status); });
        await(h.controller->refreshMaterialsAndPricing());
        QCOMPARE(h.state().materials.size(), 3);
        QCOMPARE(h.state().pricingReadError,
                 std::optional<QString>(
                     QStringLiteral("Não foi possível carregar os materiais. Tente novamente.")));
    }

    // The supplier stays selected throughout; only the server's assignment changes. The refresh
    // must therefore work out the table in force again, not just replace the assignments map.
    void aTableAssignedOnTheServerIsInForceAfterAReload() {
        SalesHarness h;
        h.serveDesk();
        await(h.controller->loadInitialData());
        h.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));
        // Lets the work queued by the selection run against the old answers, so that the change to
        // Ouro below can be put down to the refresh.
        drainQueued();
        h.fx.server.onJson("GET", "/api/price-tables/assignments", 200,
                           R"({"assignments":[{"nome":"Ferro Velho Silva","tabela_precos":"Ouro"}]})");
        await(h.controller->refreshMaterialsAndPricing());
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Ouro"));
    }

    // A refresh that could not read the tables or their assignments is no "none": the selected
    // supplier keeps its table, the desk says so, and the next good refresh applies the server's.
    void failedPricingReadKeepsTheTableInForce_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Two paths with three kinds of failure give six rows. kTimeOut travels in the status
        // column like an HTTP status, and the helpers that receive it tell it apart.
        for (const char* path : {"/api/price-tables", "/api/price-tables/assignments"}) {
            QTest::addRow("%s 500", path) << QString::fromLatin1(path) << 500;
            QTest::addRow("%s 503", path) << QString::fromLatin1(path) << 503;
            QTest::addRow("%s time-out", path) << QString::fromLatin1(path) << test::kTimeOut;
        }
    }
    void failedPricingReadKeepsTheTableInForce() {
        QFETCH(QString, path);
        QFETCH(int, status);
        // Declared before the harness so that it is destroyed after it, and is still there while
        // the harness is taken down.
        test::FakeClock clock;
        SalesHarness h;
        h.serveDesk();
        await(h.controller->loadInitialData());
        h.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));
        drainQueued();
        // These are copies, not references into the state, since the refresh may change the state
        // they are compared with.
        const OrderedMap<PriceTablePrices> tablesBefore = h.state().priceTables;
        const OrderedMap<QString> assignmentsBefore = h.state().clientPriceTableAssignments;

        h.fx.server.on("GET", path, [status](const RecordedRequest&) { return test::failingAnswer(status); });
        // The initial load has already asked for this path, so the count so far is subtracted and
        // only requests of the refresh are counted.
        const int before = h.requests("GET", path);
        // The refresh is started without being awaited: the test has to keep control in order to
        // work the fake clock while the request is pending.
        auto refresh = test::startTask(test::finished(h.controller->refreshMaterialsAndPricing()));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return refresh->done; }, [&] { return h.requests("GET", path) - before; }, status));
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));
        QCOMPARE(h.state().priceTables, tablesBefore);
        QCOMPARE(h.state().clientPriceTableAssignments, assignmentsBefore);
        // The message names the read that failed. Only the assignments path ends in "assignments",
        // so the suffix is enough to choose between the two texts.
        QCOMPARE(
            h.state().pricingReadError,
            std::optional<QString>(
                path.endsWith(QLatin1String("assignments"))
                    ? QStringLiteral(
                          "Não foi possível consultar as tabelas de preço dos clientes. Tente novamente.")
                    : QStringLiteral("Não foi possível consultar as tabelas de preço. Tente novamente.")));

        // The good desk comes first and the changed assignment after it; in the reverse order
        // serveDesk would put its own assignments back and the table would stay Especial.
        h.serveDesk();
        h.fx.server.onJson("GET", "/api/price-tables/assignments", 200,
                           R"({"assignments":[{"nome":"Ferro Velho Silva","tabela_precos":"Ouro"}]})");
        await(h.controller->refreshMaterialsAndPricing());
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Ouro"));
        QVERIFY(!h.state().pricingReadError);
    }

    // Carla is in no loaded assignment, so the table starts at the default and can reach Ouro only
    // through the server's answer about her.
    void selectingPublishesAtOnceThenSavesAndAsksTheServer() {
        SalesHarness h;
        h.serveDesk();
        await(h.controller->loadInitialData());
        h.fx.server.onJson("GET", "/api/clients/Carla", 200,
                           R"({"id":"9","nome":"Carla","tabela_precos":"Ouro"})");

        h.controller->selectClient(QStringLiteral("Carla"));
        QCOMPARE(h.state().selectedClient, std::optional<QString>(QStringLiteral("Carla")));
        QCOMPARE(h.state().activePurchasePriceTable, kDefaultPriceTableName);
        QVERIFY(h.drafts->calls.isEmpty());  // queued after the selection
        QCOMPARE(h.requests("GET", "/api/clients/Carla"), 0);

        // Spins the event loop until the queued work has run and the answer has been applied;
        // nothing before this line lets it run.
        QTRY_COMPARE(h.state().activePurchasePriceTable, QStringLiteral("Ouro"));
        // One save of the sale, with no lines in it. Choosing a client leaves the purchase draft
        // alone.
        QCOMPARE(h.drafts->calls, QStringList{"sale:0"});
        // The answer is also remembered under the lower-case name, so that a later match by name
        // can find it.
        QCOMPARE(h.state().clientPriceTableAssignments.value("carla"), QStringLiteral("Ouro"));
    }

    // With both selected the supplier's table (Especial) wins over the client's (Ouro). The server
    // answers {} for either, so both tables come from the loaded assignments.
    void clearingTheSupplierFallsBackToTheClient() {
        SalesHarness h;
        h.serveDesk();
        await(h.controller->loadInitialData());
        h.fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        h.controller->selectClient(QStringLiteral("Ana"));
        h.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        drainQueued();
        QTRY_COMPARE(h.requests("GET", "/api/clients/Ferro Velho Silva"), 1);
        QTRY_COMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));

        h.controller->selectSupplier(std::nullopt);
        QCOMPARE(h.state().selectedSupplier, std::nullopt);
        // Right after the clearing the table is the default, not yet the client's. Ouro follows
        // only once the event loop has run, hence the plain comparison here and the waiting one
        // below.
        QCOMPARE(h.state().activePurchasePriceTable, kDefaultPriceTableName);
        QTRY_COMPARE(h.state().activePurchasePriceTable, QStringLiteral("Ouro"));
    }

    void aLateAnswerForACounterpartyNoLongerSelectedChangesNothing() {
        SalesHarness h;
        h.serveDesk();
        await(h.controller->loadInitialData());
        // The handler needs a plain pointer because it runs later, inside the server; it stays
        // valid as this test never replaces the controller.
        SalesController* controller = h.controller.get();
        // Selecting Bia from within the handler guarantees the order: Carla's answer is always
        // delivered when she is no longer the selected client.
        h.fx.server.on("GET", "/api/clients/Carla", [controller](const RecordedRequest&) {
            // The operator picks another client while the server is still answering.
            controller->selectClient(QStringLiteral("Bia"));
            return FakeResponse::json(200, R"({"id":"9","nome":"Carla","tabela_precos":"Ouro"})");
        });
        h.fx.server.onJson("GET", "/api/clients/Bia", 200, R"({"id":"3","nome":"Bia"})");
        h.controller->selectClient(QStringLiteral("Carla"));
        // A request for Bia proves that Carla's handler has run. The drain after it lets the
        // remaining queued work finish before the state is judged.
        QTRY_COMPARE(h.requests("GET", "/api/clients/Bia"), 1);
        drainQueued();
        QCOMPARE(h.state().selectedClient, std::optional<QString>(QStringLiteral("Bia")));
        QCOMPARE(h.state().activePurchasePriceTable, kDefaultPriceTableName);
        // The late answer is dropped as a whole: it neither changes the table in force nor gets
        // remembered for later.
        QVERIFY(!h.state().clientPriceTableAssignments.contains("carla"));
    }

    void inMemoryAssignment() {
        SalesHarness h;
        h.serveDesk();
        await(h.controller->loadInitialData());
        h.controller->updateInMemoryAssignment(QStringLiteral(" Zeca "), QStringLiteral("Ouro"));
        QCOMPARE(h.state().clientPriceTableAssignments.value("zeca"), QStringLiteral("Ouro"));
        QCOMPARE(h.state().activePurchasePriceTable, kDefaultPriceTableName);  // Zeca is not selected

        h.fx.server.onJson("GET", "/api/clients/*", 200, "{}");
        h.controller->selectClient(QStringLiteral("Bia"));
        // "Inexistente" is not a loaded table, so the default is stored in its place. "BIA" and
        // "bia" reach the same entry because the name is lowered first.
        h.controller->updateInMemoryAssignment(QStringLiteral("BIA"), QStringLiteral("Inexistente"));
        QCOMPARE(h.state().clientPriceTableAssignments.value("bia"), kDefaultPriceTableName);
        h.controller->updateInMemoryAssignment(QStringLiteral("bia"), QStringLiteral("Especial"));
        // The event loop has not run since Bia was selected, so this change comes from the
        // assignment itself and not from a server answer.
        QCOMPARE(h.state().activePurchasePriceTable, QStringLiteral("Especial"));

        const SalesState before = h.state();
        // A name that is blank after trimming has no key to store under; comparing the whole state
        // shows that nothing else moved either.
        h.controller->updateInMemoryAssignment(QStringLiteral("  "), QStringLiteral("Ouro"));
        QCOMPARE(h.state(), before);
        drainQueued();
    }

    // The callback gives one case per line: 32.0 replaces the price, 0.0 is refused so 0.8 stays,
    // and no value leaves 9.0 as it was.
    void recalculatesPurchasePricesAboveZeroOnly() {
        SalesHarness h;
        h.photos->capture = false;
        const QString a = h.controller->addPurchaseLine("Cobre", 10, 2.0, 30.0);
        const QString b = h.controller->addPurchaseLine("Ferro", 12, 5.0, 0.8);
        const QString c = h.controller->addPurchaseLine("Latão", std::nullopt, 1.0, 9.0);
        drainQueued();
        // Adding the lines queued saves of its own; they are run and forgotten so that only the
        // recalculation's save is counted at the end.
        h.drafts->calls.clear();
        QStringList asked;
        h.controller->recalcularPrecosCompra([&](const QString& material, std::optional<qint64> id) {
            asked.append(material + QLatin1Char('/') + (id ? QString::number(*id) : QStringLiteral("-")));
            if (material == QLatin1String("Cobre")) return std::optional<double>(32.0);
            if (material == QLatin1String("Ferro")) return std::optional<double>(0.0);
            return std::optional<double>();
        });
        // The callback is asked once per line, in line order, and gets an empty id for the line
        // that has none.
        QCOMPARE(asked, (QStringList{"Cobre/10", "Ferro/12", "Latão/-"}));
        QCOMPARE(h.state().purchases.at(0).unitPrice, 32.0);
        QCOMPARE(h.state().purchases.at(1).unitPrice, 0.8);
        QCOMPARE(h.state().purchases.at(2).unitPrice, 9.0);
        QCOMPARE(h.state().purchases.at(0).id, a);
        Q_UNUSED(b);
        Q_UNUSED(c);
        drainQueued();
        // One save for the whole pass with its three lines, not one per changed price.
        QCOMPARE(h.drafts->calls, QStringList{"purchase:3"});
    }

    void counterpartyNamesForThePickers() {
        SalesHarness h;
        h.fx.server.onJson("GET", "/api/clients", 200, R"([{"name":"Bia"},{"nome":"Ana"}])");
        h.fx.server.onJson("GET", "/api/suppliers", 200, R"([{"name":"Zeca"},"Ana"])");
        h.fx.server.onJson("GET", "/api/partners", 200, R"([{"nome":"Sócio Um"}])");
        // Clients and suppliers are merged, sorted and freed of duplicates: Bia, Ana, Zeca, Ana
        // becomes Ana, Bia, Zeca. A name may come under "name", under "nome" or as a bare string.
        QCOMPARE(await(h.controller->fetchSuppliersResult()).value(), (QStringList{"Ana", "Bia", "Zeca"}));
        QCOMPARE(await(h.controller->fetchPartners()).value(), QStringList{"Sócio Um"});

        // A failed read has to arrive as a failure with its status, so that a picker can tell it
        // from an empty list.
        h.fx.server.onJson("GET", "/api/partners", 500, "{}");
        QCOMPARE(await(h.controller->fetchPartners()).failure().statusCode, 500);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included here, after the full
// definition.
VK_TEST_CLASS(SalesControllerLoadingTest)
#include "test_sales_controller_loading.moc"
