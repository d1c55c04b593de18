/*
 * Drives MaterialsController through a fake HTTP server, a sales harness and scripted dialogs,
 * then checks its state, the requests it sent and the messages it showed. Before a test, init
 * builds the harness, the routes, the orders controller and the prompts; the test then calls make,
 * which sets the permission and builds the controller on top of them. Routes can be replaced
 * before start or between two calls to change what the server answers. The assignment routes share
 * one map that plays the server's memory. The rule tests skip the server and call static functions
 * with small data rows.
 */
#include "core/auth/permission_service.h"
#include "core/theme/resolved_theme.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/price_table_color_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;

namespace materials_controller_test_detail {

// Answers the dialog as scripted and keeps every message.
class ScriptedMaterialsPrompts final : public MaterialsScreenPrompts {
  public:
    // No value means the user cancelled the dialog. That differs from an empty set, which is a
    // confirmed answer with nothing ticked.
    std::optional<QSet<QString>> answer;
    QString askedTable;
    QList<CounterpartyOption> askedOptions;
    QSet<QString> askedInitial;
    // Counts the dialog openings, so a test can prove that none opened. The asked fields above
    // hold the arguments of the latest call and stay at their defaults if there was none.
    int asked = 0;
    QStringList messages;

    // Finishes without suspending, so the caller gets the answer at once. The answer is copied out
    // and stays set for a later call.
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString tableName,
                                                              QList<CounterpartyOption> options,
                                                              QSet<QString> initial) override {
        ++asked;
        askedTable = tableName;
        askedOptions = options;
        askedInitial = initial;
        co_return answer;
    }
    void showMessage(const QString& text) override { messages.append(text); }
};

// Prices default to zero for the tests that look only at id, code or name. The average cost is not
// set here, so a test that needs one assigns it afterwards.
MaterialItem material(const QString& id, const QString& code, const QString& name, double purchase = 0,
                      double sale = 0) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    m.status = QStringLiteral("Ativo");
    m.purchasePrice = purchase;
    m.salePrice = sale;
    return m;
}

// The privilege matches the role text that make passes to PermissionService, so the current user
// and the permission state describe the same kind of account.
UserAccount clerk() {
    UserAccount user;
    user.usuarioLogin = QStringLiteral("balcao");
    user.privilegio = QStringLiteral("usuario");
    return user;
}

}  // namespace materials_controller_test_detail

class MaterialsControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    // Built on the data source inside m_sales, so it has to be released before the harness.
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<materials_controller_test_detail::ScriptedMaterialsPrompts> m_prompts;
    // Stays null until a test calls make. The tests of static rules never do, which is why idle
    // checks the pointer first.
    std::unique_ptr<MaterialsController> m_controller;
    QMap<QString, QString> m_assigned;  // counterparty id -> table, as the server keeps them
    // Ids for which the assign route answers 500. A refused id leaves m_assigned untouched, as a
    // server that rejected the change would.
    QSet<QString> m_failingIds;

    test::FakeApiServer& server() { return m_sales->fx.server; }

    // Needs init to have run, because it dereferences the harness and the prompts. Routes that
    // must differ during start have to be replaced before start is called, not before make. With
    // withRight false the login carries an empty rights list, so clientes.editar is missing.
    MaterialsController& make(bool withRight = true) {
        PermissionService::setFromLogin(
            false, withRight ? QStringList{QStringLiteral("clientes.editar")} : QStringList{}, true,
            QStringLiteral("usuario"));
        MaterialsController::Services services;
        // The user is supplied through a callback that builds a fresh account on each call, so
        // nothing here has to outlive make.
        services.currentUser = [] {
            return std::optional<UserAccount>(materials_controller_test_detail::clerk());
        };
        // Sales and orders are handed over as raw pointers and stay owned by this class. Cleanup
        // therefore destroys the controller before either of them.
        services.sales = m_sales->controller.get();
        services.orders = m_orders.get();
        m_controller = std::make_unique<MaterialsController>(*m_sales->fx.dataSource, *m_prompts, services);
        return *m_controller;
    }

    void serveAssignments() {
        server().on("GET", "/api/price-tables/assignments", [this](const test::RecordedRequest&) {
            // The list is built when the request arrives, so a read that follows a post already
            // shows the new table.
            QJsonArray list;
            for (auto it = m_assigned.cbegin(); it != m_assigned.cend(); ++it)
                list.append(QJsonObject{{"id", it.key()}, {"tabela_precos", it.value()}});
            return test::FakeResponse::json(
                200, QJsonDocument(QJsonObject{{"assignments", list}}).toJson(QJsonDocument::Compact));
        });
        server().on("POST", "/api/price-tables/assign", [this](const test::RecordedRequest& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            // Going through QVariant accepts the id as a JSON string or as a number: "7" and 7
            // both become the key "7". Calling toString on the JSON value itself would give an
            // empty text for a number.
            const QString id = body.value("counterparty_id").toVariant().toString();
            // Returns before the insert, so a later read of the assignments still shows the old
            // state for this id.
            if (m_failingIds.contains(id)) return test::FakeResponse::json(500, R"({"error":"falhou"})");
            m_assigned.insert(id, body.value("tabela_precos").toString());
            return test::FakeResponse::json(200, "{}");
        });
        // Five clients, of which four can be offered: the last has no id to assign by. Client 10
        // has no name, and 8 has no code. Clients 8 and 10 also start without an entry in
        // m_assigned.
        server().onJson("GET", "/api/clients", 200,
                        R"([{"id":"7","nome":"Ferro Velho Silva","codigo":"FVS"},)"
                        R"({"id":"8","nome":"ana recicla"},)"
                        R"({"id":"9","nome":"Bruno Sucata","codigo":"B-77"},)"
                        R"({"id":"10","codigo":"SEM-NOME"},)"
                        R"({"nome":"Sem id"}])");
    }

    int count(const QString& method, const QString& path) const { return m_sales->requests(method, path); }

    // Both controllers must be without pending tasks in the same check, since saving assignments
    // in one also reloads the desk in the other. The result is false if that does not happen in
    // time.
    bool idle() {
        return test::waitFor([this] {
            return (!m_controller || m_controller->pendingTasks() == 0) &&
                   m_sales->controller->pendingTasks() == 0;
        });
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so assignments,
    // routes and recorded requests never carry over from one row to the next.
    void init() {
        m_assigned = {{QStringLiteral("7"), QStringLiteral("Especial")},
                      {QStringLiteral("9"), QStringLiteral("Ouro")}};
        m_failingIds.clear();
        // The harness has to exist before the first call to server(), which reaches the fake
        // server through it.
        m_sales = std::make_unique<test::SalesHarness>();
        m_sales->serveDesk();
        server().onJson("GET", "/api/orders", 200, "[]");
        serveAssignments();
        m_orders = std::make_unique<OrdersController>(*m_sales->fx.dataSource);
        m_prompts = std::make_unique<materials_controller_test_detail::ScriptedMaterialsPrompts>();
    }
    // Waits first, so that running coroutines can finish while the objects they use are still
    // alive. The result is ignored, because the teardown has to go on either way.
    void cleanup() {
        (void)idle();
        // The controller goes first, as it was given the orders, the sales controller and the data
        // source. The harness, which owns the data source, goes last. The prompts survive until
        // the next init replaces them, when no controller refers to them any more.
        m_controller.reset();
        m_orders.reset();
        m_sales.reset();
        // The permission state is static and outlives the fixture, so a right granted here would
        // otherwise reach the next test class.
        PermissionService::clear();
    }

    // Start: the tables (the data source reads the catalogue for them), the assignments, then
    // the catalogue; the default table is offered first and selected, with the catalogue prices.
    void startLoadsTablesThenCatalogueThenPrices() {
        MaterialsController& c = make();
        test::await(c.start());
        QStringList order;
        for (const test::RecordedRequest& r : server().requests)
            order << r.method + QLatin1Char(' ') + r.path;
        QCOMPARE(order, (QStringList{"GET /api/price-tables", "GET /api/materials",
                                     "GET /api/price-tables/assignments", "GET /api/materials"}));
        // Two requests go to the materials path. Only the last one is the controller's own
        // catalogue load, so the limit is checked on that one.
        QCOMPARE(server().requests.last().query.queryItemValue("limit"), QStringLiteral("250"));
        const MaterialsScreenState& s = c.state();
        QCOMPARE(s.priceTableNames, (QStringList{"Padrão", "Especial", "Ouro"}));
        QCOMPARE(s.selectedPriceTable, QStringLiteral("Padrão"));
        QCOMPARE(s.priceTableIds.value("Ouro"), 3);
        QCOMPARE(s.allMaterials.size(), 3);
        QCOMPARE(s.visibleMaterials, s.allMaterials);
        // The map is keyed by material id: "10" is the copper item, with a catalogue price of 30.
        QCOMPARE(s.activePurchasePrices.value("10"), 30.0);
        QCOMPARE(s.counterpartyAssignments.value("7"), QStringLiteral("Especial"));
        QVERIFY(!s.isLoading);
        QVERIFY(s.loadedOnce);
    }

    // A named table changes the "Compra" of what it lists; the others keep the catalogue price
    // the data source completed the table with. A later table load selects "Padrão" again.
    void namedTableOverlaysItsPricesAndReloadGoesBackToDefault() {
        MaterialsController& c = make();
        test::await(c.start());
        const MaterialItem cobre = c.state().allMaterials.at(0);
        const MaterialItem aluminio = c.state().allMaterials.at(1);
        c.selectPriceTable(QStringLiteral("Especial"));
        // "Especial" lists copper at 32 instead of the catalogue's 30. Aluminium keeps its
        // catalogue price of 6.
        QCOMPARE(c.purchasePriceFor(cobre), 32.0);
        QCOMPARE(c.purchasePriceFor(aluminio), 6.0);
        QVERIFY(!c.isDefaultPriceTable());
        // The check ignores surrounding spaces, case and the accent, so " PADRAO " still means
        // "Padrão".
        QVERIFY(c.isDefaultPriceTable(QStringLiteral(" PADRAO ")));
        test::await(c.loadPriceTables());
        QCOMPARE(c.state().selectedPriceTable, QStringLiteral("Padrão"));
        // Rebuilds the active prices from the table now selected. With "Padrão" selected again,
        // copper goes from 32 back to 30.
        c.applyActivePriceMap();
        QCOMPARE(c.purchasePriceFor(cobre), 30.0);
    }

    // A table load the server could not answer replaces nothing: the tables and prices read
    // before stay.
    void anUnansweredTableLoadKeepsTheTablesShown() {
        MaterialsController& c = make();
        test::await(c.start());
        // Replaced only after start, so there are tables in the state that the failed load could
        // wrongly clear.
        server().onJson("GET", "/api/price-tables", 500, "{}");
        test::await(c.loadPriceTables());
        QCOMPARE(c.state().priceTableNames, (QStringList{"Padrão", "Especial", "Ouro"}));
        QCOMPARE(c.state().priceTableIds.value("Ouro"), 3);
        // Selecting a table afterwards shows that its items survived too, not just the names and
        // ids.
        c.selectPriceTable(QStringLiteral("Especial"));
        QCOMPARE(c.purchasePriceFor(c.state().allMaterials.at(0)), 32.0);
    }

    // The only table is the default one when the server sends no named tables.
    void withoutNamedTablesOnlyTheDefaultIsOffered() {
        server().onJson("GET", "/api/price-tables", 200, R"({"tables":[]})");
        MaterialsController& c = make();
        test::await(c.start());
        QCOMPARE(c.state().priceTableNames, QStringList{"Padrão"});
        // With no named table, the price comes straight from the catalogue, here 0.8 for the third
        // material.
        QCOMPARE(c.purchasePriceFor(c.state().allMaterials.at(2)), 0.8);
    }

    void purchasePriceRule_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("expected");
        // Zero is a valid listed price. A lookup that treated it as missing would return the
        // catalogue's 4.0 instead.
        QTest::newRow("listed at zero wins") << "10"
                                             << "COB" << 0.0;
        // An empty id cannot match, so the lookup goes on to the code and finds "LAT" at 12.5.
        QTest::newRow("code key without id") << ""
                                             << "LAT" << 12.5;
        // Neither "11" nor "ALU" is a key of the map, so the material's own purchase price of 6.0
        // is returned.
        QTest::newRow("not listed: catalogue") << "11"
                                               << "ALU" << 6.0;
        // The id is tried before the code: "10" gives 0.0 even though "LAT" would give 12.5.
        QTest::newRow("id listed, code ignored") << "10"
                                                 << "LAT" << 0.0;
    }
    void purchasePriceRule() {
        QFETCH(QString, id);
        QFETCH(QString, code);
        QFETCH(double, expected);
        // The second line has no id and is keyed by its code. The third has an empty id and no
        // code, so its key is blank and 99.0 must not show up anywhere.
        const QList<PriceTableItem> items{PriceTableItem{QStringLiteral("10"), QStringLiteral("10"), 0.0},
                                          PriceTableItem{std::nullopt, QStringLiteral("LAT"), 12.5},
                                          PriceTableItem{QString(), std::nullopt, 99.0}};
        const QHash<QString, double> prices = MaterialsController::activePriceMapFor(items);
        QCOMPARE(prices.size(), 2);  // the blank key is skipped
        // The catalogue price is 6.0 for id "11" and 4.0 for the other rows. A 4.0 in the result
        // would mean that the fallback was used where a listed price should have won.
        QCOMPARE(MaterialsController::purchasePriceIn(prices, materials_controller_test_detail::material(
                                                                  id, code, "x", id == "11" ? 6.0 : 4.0)),
                 expected);
    }

    // A later line of the same key overwrites the earlier one; keys are taken untrimmed.
    void activeMapKeepsLastOfAKey() {
        const QHash<QString, double> prices = MaterialsController::activePriceMapFor(
            {PriceTableItem{QStringLiteral("5"), {}, 1.0}, PriceTableItem{QStringLiteral("5"), {}, 2.0},
             PriceTableItem{QStringLiteral(" 5"), {}, 3.0}});
        QCOMPARE(prices.value("5"), 2.0);
        QCOMPARE(prices.value(" 5"), 3.0);
    }

    void titleRule_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::newRow("default") << "Padrão"
                                 << "Tabela de preços - março/2026";
        QTest::newRow("named, trimmed") << "  Ouro  "
                                        << "Tabela de preços Ouro - março/2026";
        // The title compares the exact spelling, unlike isDefaultPriceTable, which accepts
        // "padrao" as the default. Here the text counts as a named table and appears in the title.
        QTest::newRow("other spelling keeps its name") << "padrao"
                                                       << "Tabela de preços padrao - março/2026";
        // A name that is blank after trimming gives the same title as the default table, with no
        // double space left in it.
        QTest::newRow("blank") << "  "
                               << "Tabela de preços - março/2026";
    }
    // Only the month and the year of the date reach the title; the 15 does not appear.
    void titleRule() {
        QFETCH(QString, table);
        QFETCH(QString, title);
        QCOMPARE(MaterialsController::priceTableTitleFor(table, QDate(2026, 3, 15)), title);
    }

    void searchKeepsServerOrder() {
        const QList<MaterialItem> all{materials_controller_test_detail::material("1", "A120", "Ferro"),
                                      materials_controller_test_detail::material("2", "B", "Cobre mel"),
                                      materials_controller_test_detail::material("3", "C", "cobre misto")};
        // The search text is trimmed and case is ignored, so "  COB " finds both "Cobre mel" and
        // "cobre misto".
        QCOMPARE(MaterialsController::filterMaterials(all, "  COB ").size(), 2);
        QCOMPARE(MaterialsController::filterMaterials(all, "COB").at(0).id, QStringLiteral("2"));
        // The code is searched too, and anywhere inside it: "12" is found in the middle of "A120".
        // No id here contains "12", so the match cannot come from there.
        QCOMPARE(MaterialsController::filterMaterials(all, "12").at(0).id, QStringLiteral("1"));
        QCOMPARE(MaterialsController::filterMaterials(all, "   "), all);
    }

    // A reload shows every material even with text in the search field.
    void reloadShowsAllUntilTheSearchChanges() {
        MaterialsController& c = make();
        test::await(c.start());
        c.applyFilter(QStringLiteral("cob"));
        QCOMPARE(c.state().visibleMaterials.size(), 1);
        // The load puts all three materials back in the visible list but leaves the search text
        // alone. The text filters again only at the next applyFilter.
        test::await(c.load());
        QCOMPARE(c.state().visibleMaterials.size(), 3);
        QCOMPARE(c.state().searchText, QStringLiteral("cob"));
    }

    // After a saved price the list and the selected table show it at once; a material without id
    // is matched by its code; a table that does not list it gets a new line.
    void localPatchPutsNewPricesEverywhere() {
        MaterialsController& c = make();
        test::await(c.start());
        c.selectPriceTable(QStringLiteral("Ouro"));
        const MaterialItem cobre = c.state().allMaterials.at(0);
        // Sets the price in the selected table to 40 and the sale price to 45. The false keeps the
        // new purchase price out of the catalogue entry, which stays at 30.
        c.patchLocalMaterialPrices(cobre, 40.0, false, 45.0);
        QCOMPARE(c.purchasePriceFor(cobre), 40.0);
        const MaterialItem patched = c.resolveMaterialItem(cobre);
        QCOMPARE(patched.salePrice, 45.0);
        QCOMPARE(patched.purchasePrice, 30.0);  // the catalogue price stays: not asked to patch it
        const QList<PriceTableItem> ouro = c.state().priceTableItems.value("Ouro");
        QVERIFY(std::any_of(ouro.begin(), ouro.end(), [](const PriceTableItem& i) {
            return i.key() == QLatin1String("10") && i.purchasePrice == 40.0;
        }));

        MaterialItem byCode = cobre;
        byCode.id.clear();
        // Without the third argument the catalogue purchase price is patched as well. With the id
        // empty, the material is found by its code "COB", and the active map gets its new price
        // under that code.
        c.patchLocalMaterialPrices(byCode, 41.0);
        QCOMPARE(c.resolveMaterialItem(cobre).purchasePrice, 41.0);
        QCOMPARE(c.state().activePurchasePrices.value("COB"), 41.0);
        // The code matched the line the load keyed by id and code alike? No: by key "10"; the
        // table now also holds a line by code.
        const QList<PriceTableItem> again = c.state().priceTableItems.value("Ouro");
        QVERIFY(std::any_of(again.begin(), again.end(),
                            [](const PriceTableItem& i) { return i.key() == QLatin1String("COB"); }));
        QCOMPARE(c.state().visibleMaterials.at(0).purchasePrice, 41.0);
    }

    void materialWithPricesKeepsTheRest() {
        MaterialItem m = materials_controller_test_detail::material("1", "A", "Ferro", 2, 3);
        m.averageCost = 1.5;
        // An absent price means keep the old one, so the purchase price stays 2 while the sale
        // price goes from 3 to 9. Fields that are not prices to patch, such as the average cost,
        // are copied along.
        const MaterialItem copy = MaterialsController::materialWithPrices(m, std::nullopt, 9.0);
        QCOMPARE(copy.purchasePrice, 2.0);
        QCOMPARE(copy.salePrice, 9.0);
        QCOMPARE(copy.averageCost, 1.5);
    }

    void dotColourRepeatsEveryEight() {
        AppColorScheme scheme =
            generateColorScheme(QColor(0x2196F3), ThemeBrightness::light, SchemeVariant::tonalSpot);
        // The palette has eight entries and wraps around, so index 8 gives the same colour as
        // index 0. Any number of tables can therefore be given a dot.
        QCOMPARE(MaterialsController::colorForIndex(scheme, 8),
                 MaterialsController::colorForIndex(scheme, 0));
        QVERIFY(MaterialsController::colorForIndex(scheme, 1) !=
                MaterialsController::colorForIndex(scheme, 0));
        QCOMPARE(MaterialsController::colorForIndex(scheme, 0), blend(scheme.primary, scheme.surface, 0.12));
        // An invalid tertiary colour must not reach the blend. Index 2 then falls back to the
        // secondary colour, mixed with the surface in the same proportion.
        scheme.tertiary = QColor();
        QCOMPARE(MaterialsController::colorForIndex(scheme, 2),
                 blend(scheme.secondary, scheme.surface, 0.12));
    }

    // Only the newest catalogue load is applied, whatever order the answers come in.
    void newestCatalogueLoadWins() {
        MaterialsController& c = make();
        test::await(c.start());
        int calls = 0;
        server().on("GET", "/api/materials", [&calls](const test::RecordedRequest&) {
            ++calls;
            test::FakeResponse r =
                test::FakeResponse::json(200, calls == 1 ? R"([{"id":1,"code":"OLD","name":"Antigo"}])"
                                                         : R"([{"id":2,"code":"NEW","name":"Novo"}])");
            // Only the first answer is held back, so the second load finishes before the first and
            // the old data arrives last.
            r.held = calls == 1;
            return r;
        });
        bool firstDone = false;
        // Parameters, not captures: the coroutine outlives the lambda object.
        auto first = [](MaterialsController* controller, bool* done) -> QCoro::Task<void> {
            co_await controller->load();
            *done = true;
        }(&c, &firstDone);
        // The first request must have reached the server before the second load starts. Otherwise
        // the call counter could hand "OLD" to the newer load.
        QVERIFY(test::waitFor([&] { return server().heldCount() == 1; }));
        test::await(c.load());
        QCOMPARE(c.state().allMaterials.at(0).code, QStringLiteral("NEW"));
        // Releases the outdated answer. The first load still has to complete, which firstDone
        // shows, but the materials in the state must remain those of the second.
        server().releaseHeld(0);
        QVERIFY(test::waitFor([&] { return firstDone; }));
        QCOMPARE(c.state().allMaterials.at(0).code, QStringLiteral("NEW"));
    }

    // The reload after a price change: the catalogue, then the desk (forced), then the orders.
    void reloadAfterChangeAlsoReloadsDeskAndOrders() {
        MaterialsController& c = make();
        test::await(c.start());
        // Forgets the requests made by start, so the checks below count only those of the reload.
        server().clear();
        test::await(c.reloadMaterialsFromServer());
        QCOMPARE(server().requests.first().path, QStringLiteral("/api/materials"));
        // The next-number request marks a load of the desk. The orders count below is exact,
        // because it matches the whole path and so leaves this one out.
        QVERIFY(count("GET", "/api/orders/next-number") >= 1);
        QCOMPARE(count("GET", "/api/orders"), 1);
    }

    // --- Colours ---

    void colourRoundTrip_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("stored");
        QTest::newRow("opaque blue") << QColor::fromRgba(0xFF2196F3) << "ff2196f3";
        // The stored text is the ARGB value in hexadecimal without leading zeros, so a fully
        // transparent black is just "0" and not eight digits.
        QTest::newRow("transparent") << QColor::fromRgba(0x00000000) << "0";
        QTest::newRow("half red") << QColor::fromRgba(0x80FF0000) << "80ff0000";
    }
    void colourRoundTrip() {
        QFETCH(QColor, colour);
        QFETCH(QString, stored);
        // The table name is trimmed before it becomes part of the storage key. Saving under " Ouro
        // " and reading under "Ouro" must reach the same entry.
        test::await(PriceTableColorPreferences::setColor(QStringLiteral(" Ouro "), colour));
        QCOMPARE(m_sales->fx.storage.values.value("price_table_color_Ouro"), stored);
        const std::optional<QColor> back = test::await(PriceTableColorPreferences::getColor("Ouro"));
        QVERIFY(back);
        // Compares the packed 8-bit channels, alpha included, as that is what the stored text can
        // hold.
        QCOMPARE(back->rgba(), colour.rgba());
    }

    void unreadableColoursAreNone_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("not hexadecimal") << "azul";
        QTest::newRow("prefixed") << "0xff00ff00";
        QTest::newRow("signed") << "-1";
    }
    void unreadableColoursAreNone() {
        QFETCH(QString, stored);
        m_sales->fx.storage.values.insert("price_table_color_Ouro", stored);
        QVERIFY(!test::await(PriceTableColorPreferences::getColor("Ouro")));
        // Reading accepts upper-case digits, although saving writes lower-case ones.
        QCOMPARE(PriceTableColorPreferences::decode("FF2196F3")->rgba(), QRgb(0xFF2196F3));
    }

    // A failing store gives no colour and no error; the table load still completes.
    void storageFailuresAreQuiet() {
        m_sales->fx.storage.values.insert("price_table_color_Ouro", "ff00ff00");
        m_sales->fx.storage.failReads = true;
        m_sales->fx.storage.failWrites = true;
        QVERIFY(!test::await(PriceTableColorPreferences::getColor("Ouro")));
        // The write fails too, and the call must still return normally. Red never reaches the
        // store.
        test::await(PriceTableColorPreferences::setColor("Ouro", Qt::red));
        MaterialsController& c = make();
        test::await(c.start());
        QCOMPARE(c.state().priceTableNames.size(), 3);
        QVERIFY(!c.state().priceTableColors.value("Ouro"));
        QVERIFY(m_prompts->messages.isEmpty());
        // Only reading works again. The colour that comes back is the green stored at the top,
        // which also proves that the failed write did not replace it.
        m_sales->fx.storage.failReads = false;
        test::await(c.loadPriceTables());
        QCOMPARE(c.state().priceTableColors.value("Ouro")->rgba(), QRgb(0xFF00FF00));
    }

    // --- Assignments ---

    void optionsFromClients() {
        QList<ContactSummary> summaries;
        summaries.append(
            ContactSummary{QStringLiteral("zeca"), QStringLiteral(" AB1 "), QStringLiteral("Z1")});
        // With neither name nor code, the label is made from the id: "ID 55". The next entry has a
        // code, so "C-56" is its label.
        summaries.append(ContactSummary{QString(), QStringLiteral("55"), std::nullopt});
        summaries.append(ContactSummary{QString(), QStringLiteral("56"), QStringLiteral("C-56")});
        // Without an id there is no key to assign by, so the entry is dropped even though it has a
        // name and a code.
        summaries.append(ContactSummary{QStringLiteral("Sem id"), std::nullopt, QStringLiteral("X")});
        summaries.append(ContactSummary{QStringLiteral("Ana"), QStringLiteral("ab1"), std::nullopt});
        summaries.append(ContactSummary{QStringLiteral("Repetido"), QStringLiteral("55"), std::nullopt});
        // The result is ordered by label and not by input: Ana, C-56, ID 55. The ids are trimmed
        // on the way, so " AB1 " and "ab1" meet on the same key.
        const QList<CounterpartyOption> options = MaterialsController::optionsFromSummaries(summaries);
        QStringList labels;
        for (const CounterpartyOption& o : options) labels << o.label + QLatin1Char('=') + o.key;
        // "AB1" and "ab1" are one counterparty (the later stands); the second "55" is dropped.
        QCOMPARE(labels, (QStringList{"Ana=ab1", "C-56=56", "ID 55=55"}));
        QCOMPARE(options.at(0).kind, QStringLiteral("Cliente/Fornecedor"));
        QVERIFY(!options.at(0).code);
    }

    void filterNeverSearchesIds() {
        CounterpartyOption o;
        o.key = QStringLiteral("77");
        o.id = QStringLiteral("77");
        o.label = QStringLiteral("Bruno Sucata");
        o.code = QStringLiteral("B-9");
        // Nothing set above contains "cliente", so this match comes from the option's default
        // kind. The search text is trimmed and its case ignored.
        QVERIFY(MaterialsController::optionMatchesFilter(o, " CLIENTE "));
        QVERIFY(MaterialsController::optionMatchesFilter(o, "sucata"));
        QVERIFY(MaterialsController::optionMatchesFilter(o, "b-9"));
        // Both the key and the id are "77", yet the search must find nothing. A number typed by
        // the user is looked up in the label, code and kind only.
        QVERIFY(!MaterialsController::optionMatchesFilter(o, "77"));
        QVERIFY(MaterialsController::optionMatchesFilter(o, ""));
    }

    void assignmentRule_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("after");
        QTest::newRow("ticked moves here") << "Ouro"
                                           << "Especial" << true << "Ouro";
        // The comparison ignores case and outer spaces: "ouro " counts as "Ouro", so unticking it
        // moves the counterparty back to "Padrão".
        QTest::newRow("unticked on this table back to default") << "Ouro"
                                                                << "ouro " << false << "Padrão";
        // Unticked here only means that it is not on this table. The assignment to "Especial" must
        // survive a save made for "Ouro".
        QTest::newRow("unticked on another keeps it") << "Ouro"
                                                      << "Especial" << false << "Especial";
        QTest::newRow("never assigned stays default") << "Ouro"
                                                      << "" << false << "Padrão";
        QTest::newRow("default selected: ticked explicit") << "Padrão"
                                                           << "" << true << "Padrão";
        // Saving with the default table selected must not pull in counterparties that were left
        // unticked but belong to a named table.
        QTest::newRow("default selected: other table kept") << "Padrão"
                                                            << "Ouro" << false << "Ouro";
    }
    void assignmentRule() {
        QFETCH(QString, table);
        QFETCH(QString, current);
        QFETCH(bool, ticked);
        QFETCH(QString, after);
        CounterpartyOption o;
        o.key = QStringLiteral("7");
        o.id = QStringLiteral("7");
        o.label = QStringLiteral("Ferro Velho");
        OrderedMap<QString> assignments;
        // The current table is stored under the lower-case label instead of the key "7". The rule
        // has to find it there as well, while the result is read under the key.
        if (!current.isEmpty()) assignments.insert(QStringLiteral("ferro velho"), current);
        const QSet<QString> selection = ticked ? QSet<QString>{QStringLiteral("7")} : QSet<QString>{};
        const OrderedMap<QString> next =
            MaterialsController::assignmentsAfterSave({o}, selection, table, assignments);
        QCOMPARE(next.value("7"), after);
    }

    // With "Padrão" selected only explicit assignments to it start ticked.
    void defaultTableTicksOnlyExplicitAssignments() {
        // Client 8 now has "Padrão" written down, while client 10 has no assignment at all. Both
        // are effectively on the default table, but only 8 may start ticked.
        m_assigned.insert(QStringLiteral("8"), QStringLiteral("Padrão"));
        MaterialsController& c = make();
        test::await(c.start());
        m_prompts->answer = std::nullopt;
        test::await(c.openAssignTableDialog());
        QCOMPARE(m_prompts->askedTable, QStringLiteral("Padrão"));
        QCOMPARE(m_prompts->askedInitial, QSet<QString>{QStringLiteral("8")});
        QCOMPARE(count("POST", "/api/price-tables/assign"), 0);  // cancelled: nothing sent
    }

    // Two clients ticked on a named table: one request per listed counterparty, the sent map
    // kept, the desk reloaded with force and the message shown.
    void savingPostsEveryOptionAndReloadsTheDesk() {
        MaterialsController& c = make();
        test::await(c.start());
        c.selectPriceTable(QStringLiteral("Ouro"));
        // Waits for work left over from start, so that a late desk load is not taken for the
        // reload that the save must cause.
        QVERIFY(idle());
        const int deskLoads = count("GET", "/api/orders/next-number");
        // Client 9 starts ticked because it is on "Ouro", and this answer leaves it out. It has to
        // go back to "Padrão", while 7 and 8 move to "Ouro".
        m_prompts->answer = QSet<QString>{QStringLiteral("7"), QStringLiteral("8")};
        test::await(c.openAssignTableDialog());
        QCOMPARE(m_prompts->askedInitial, QSet<QString>{QStringLiteral("9")});
        QCOMPARE(m_prompts->askedOptions.size(), 4);
        // One request goes out for each option offered, even for client 10, whose effective table
        // does not change. It becomes an explicit "Padrão" on the server.
        QCOMPARE(count("POST", "/api/price-tables/assign"), 4);
        QCOMPARE(m_assigned.value("7"), QStringLiteral("Ouro"));
        QCOMPARE(m_assigned.value("8"), QStringLiteral("Ouro"));
        QCOMPARE(m_assigned.value("9"), QStringLiteral("Padrão"));
        QCOMPARE(m_assigned.value("10"), QStringLiteral("Padrão"));
        const QJsonObject sent =
            QJsonDocument::fromJson(server().requestsTo("POST", "/api/price-tables/assign").first().body)
                .object();
        // The request carries the numeric table id as well as the name; 3 is the id of "Ouro".
        QCOMPARE(sent.value("tableId").toInt(), 3);
        QCOMPARE(c.state().counterpartyAssignments.value("8"), QStringLiteral("Ouro"));
        QCOMPARE(m_prompts->messages.last(), QStringLiteral("Atribuições da tabela \"Ouro\" atualizadas."));
        QVERIFY(!c.state().savingAssignments);
        // The forced desk reload can still be running when the dialog call returns, so the count
        // is taken only after both controllers are idle.
        QVERIFY(idle());
        QVERIFY(count("GET", "/api/orders/next-number") > deskLoads);
    }

    // A counterparty the server refused: the message, and the server's assignments read again.
    void failedKeysAreReportedAndReadAgain() {
        m_failingIds.insert(QStringLiteral("8"));
        MaterialsController& c = make();
        test::await(c.start());
        c.selectPriceTable(QStringLiteral("Ouro"));
        const int reads = count("GET", "/api/price-tables/assignments");
        m_prompts->answer = QSet<QString>{QStringLiteral("7"), QStringLiteral("8")};
        test::await(c.openAssignTableDialog());
        QCOMPARE(m_prompts->messages.last(), QStringLiteral("Falha ao atribuir tabela."));
        // One read takes place before the dialog, to know who has which table, and one after the
        // failed save, to replace the map that was sent with what the server really holds.
        QCOMPARE(count("GET", "/api/price-tables/assignments"), reads + 2);
        // Client 8 was ticked but refused. The second read has no entry for it, so the table that
        // was meant for it must not remain in the state.
        QVERIFY(!c.state().counterpartyAssignments.contains("8"));
        QCOMPARE(c.state().counterpartyAssignments.value("7"), QStringLiteral("Ouro"));
    }

    // The right is checked before anything else: neither the dialog nor the request for the
    // clients may happen without it.
    void assigningNeedsTheClientEditRight() {
        MaterialsController& c = make(false);
        test::await(c.openAssignTableDialog());
        QCOMPARE(m_prompts->messages, QStringList{"Sem permissão para editar clientes."});
        QCOMPARE(m_prompts->asked, 0);
        QCOMPARE(count("GET", "/api/clients"), 0);
    }

    // Runs without start, so the dialog call has to read the clients itself. An empty list was
    // answered properly and gets its own message, unlike a failed read.
    void noClientsNoDialog() {
        server().onJson("GET", "/api/clients", 200, "[]");
        MaterialsController& c = make();
        test::await(c.openAssignTableDialog());
        QCOMPARE(m_prompts->messages, QStringList{"Nenhum cliente/fornecedor encontrado para atribuir."});
        QCOMPARE(m_prompts->asked, 0);
    }

    // The assignment dialog starts from who has which table and saves every option after it:
    // clients or assignments that could not be read open no dialog, send nothing and say so.
    void unreadClientsOrAssignmentsOpenNoDialog_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("clientes") << "/api/clients"
                                  << "Não foi possível consultar os clientes. Tente novamente.";
        QTest::newRow("atribuições")
            << "/api/price-tables/assignments"
            << "Não foi possível consultar as tabelas de preço dos clientes. Tente novamente.";
    }
    // The route breaks only after a good start, so the state holds assignments that a failed read
    // could wrongly clear.
    void unreadClientsOrAssignmentsOpenNoDialog() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        MaterialsController& c = make();
        test::await(c.start());
        c.selectPriceTable(QStringLiteral("Ouro"));
        QVERIFY(idle());
        const OrderedMap<QString> before = c.state().counterpartyAssignments;
        // Without this check, the comparison at the end would also pass if both maps were empty.
        QVERIFY(!before.isEmpty());
        server().onJson("GET", path, 500, R"({"message":"fora"})");
        // A ready answer makes the test strict: if the dialog did open, the save would go ahead
        // and the post count would no longer be zero.
        m_prompts->answer = QSet<QString>{QStringLiteral("7")};
        test::await(c.openAssignTableDialog());
        QCOMPARE(m_prompts->messages.last(), message);
        QCOMPARE(m_prompts->asked, 0);
        QCOMPARE(count("POST", "/api/price-tables/assign"), 0);
        QCOMPARE(c.state().counterpartyAssignments, before);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
// It brings in the meta-object code through which Qt Test finds the private slots and their data
// functions.
VK_TEST_CLASS(MaterialsControllerTest)
#include "test_materials_controller.moc"
