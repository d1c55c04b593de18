/*
 * Covers the expenses tab of the supplies area against a fake server and a fixed clock: the period
 * filter, the seeding of the predefined categories, the new expense flow and the rights that guard
 * it. A harness signs in, grants the managing right and sets the common answers; a test then adds
 * the answers or dialogs it needs before it builds the controller. Much is proved by counting the
 * requests the server recorded, above all where nothing may be read or sent. The last table leaves
 * the harness out and compares the access rules with the routes and with both shells' menus.
 */
#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/routing/route_table.h"
#include "presentation/features/app_shell/controller/app_shell_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/supplies/controller/despesas_tab_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace despesas_controller_test_detail {

// Ids run from 1 in the order of the names, and each category is active. toStdString gives UTF-8,
// so accented names reach the JSON intact.
QByteArray categoriesList(const QStringList& names) {
    Json list = Json::array();
    int id = 1;
    for (const QString& name : names) {
        Json c = Json::object();
        c["id"] = id++;
        c["nome"] = name.toStdString();
        c["ativo"] = 1;
        list.push_back(c);
    }
    return QByteArray::fromStdString(list.dump());
}

// Keeps the order of the controller's own table, which is also the order in which the seeding must
// send them.
QStringList allPredefined() {
    QStringList names;
    for (const auto& c : DespesasTabController::categoriasPredefinidas()) names << QString::fromUtf8(c.nome);
    return names;
}

// Everything a controller needs for one test. Its Services are left open to change, so a test sets
// pickDate or openWizard before passing them on.
struct Harness {
    // The middle of a month makes the three presets start on different days: the 15th for today,
    // the 9th for the week and the 1st for the month.
    explicit Harness(QDateTime now = QDateTime(QDate(2025, 3, 15), QTime(14, 30))) : clock(now) {
        fx.signIn();
        // The rights are held by PermissionService and not by this object. A test that wants
        // others must set them after building the harness, or this call replaces them.
        PermissionService::setFromLogin(false, {QStringLiteral("suprimentos.gerenciar")}, true,
                                        QStringLiteral("operador"));
        services.supplies = &supplies;
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("ana");
            user.privilegio = QStringLiteral("operador");
            return std::optional<UserAccount>(user);
        };
        // The second total is text on purpose: the sum must be 10.5 + 4 = 14.5, without the 3.
        fx.server.onJson(
            "GET", "/api/supplies/expenses", 200,
            R"({"items":[{"id":1,"valor_total":10.5},{"id":2,"valor_total":"3"},{"id":3,"valor_total":4}]})");
        fx.server.onJson("GET", "/api/supplies/items", 200, R"([{"id":5,"nome":"Luva"}])");
        // Saving a category is answered here, but reading the list is not; a test that depends on
        // the categories sets that answer itself.
        fx.server.onJson("POST", "/api/supplies/categories/upsert", 200, "{}");
    }
    // The rights are shared by the whole process and would otherwise still hold in the next test.
    ~Harness() { PermissionService::clear(); }
    // Members are built in this order, and it matters: supplies takes its data source from fx, and
    // services points to supplies. They go away in reverse, so neither is left without what it
    // refers to.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    SuppliesController supplies{*fx.dataSource};
    DespesasTabController::Services services;
    // In the order they were sent, which the seeding test compares name by name.
    QList<RecordedRequest> upserts() const {
        return fx.server.requestsTo("POST", "/api/supplies/categories/upsert");
    }
    int categoryReads() const { return int(fx.server.requestsTo("GET", "/api/supplies/categories").size()); }
};

}  // namespace despesas_controller_test_detail

class DespesasTabControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void opensOnThisMonth() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        h.fx.server.onJson("GET", "/api/supplies/categories", 200, "[]");
        DespesasTabController c(h.services);
        // The tab counts as loading from the moment it is built, which also keeps the date picker
        // closed until the first load ends.
        QVERIFY(c.state().loading);
        test::await(c.load());
        const QList<RecordedRequest> asked = h.fx.server.requestsTo("GET", "/api/supplies/expenses");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].query.queryItemValue("date_from"), QStringLiteral("2025-03-01"));
        QCOMPARE(asked[0].query.queryItemValue("date_to"), QStringLiteral("2025-03-15"));
        QCOMPARE(c.periodoLabel(), QStringLiteral("01/03/2025 até 15/03/2025"));
        QCOMPARE(c.state().despesas.size(), 3);
        // A text total counts nothing.
        QCOMPARE(c.totalDespesasPeriodo(), 14.5);
        QVERIFY(!c.state().loading);
    }

    // Both ends are included, so a week of seven days starts six days back: 15 - 6 = 9. The month
    // runs up to today, not to its last day.
    void presets_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("hoje") << "hoje"
                              << "2025-03-15"
                              << "2025-03-15";
        QTest::newRow("semana: seven days, today included") << "semana"
                                                            << "2025-03-09"
                                                            << "2025-03-15";
        QTest::newRow("mes") << "mes"
                             << "2025-03-01"
                             << "2025-03-15";
    }
    void presets() {
        namespace d = despesas_controller_test_detail;
        QFETCH(QString, preset);
        QFETCH(QString, from);
        QFETCH(QString, to);
        d::Harness h;
        DespesasTabController c(h.services);
        // No load is made first, so the request looked at below can only come from the preset
        // itself.
        if (preset == QLatin1String("hoje")) test::await(c.hoje());
        if (preset == QLatin1String("semana")) test::await(c.semana());
        if (preset == QLatin1String("mes")) test::await(c.mes());
        const RecordedRequest last = h.fx.server.requestsTo("GET", "/api/supplies/expenses").last();
        QCOMPARE(last.query.queryItemValue("date_from"), from);
        QCOMPARE(last.query.queryItemValue("date_to"), to);
    }

    // The period may not run backwards: an end picked beyond the other one drags it along.
    // Starting from 01/03 to 15/03, a first day of 02/04 gives 02/04 to 02/04, while 10/02 leaves
    // the last day alone.
    void pickerMovesTheOtherEnd_data() {
        QTest::addColumn<bool>("inicio");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QString>("label");
        QTest::newRow("first day after the last moves the last")
            << true << QDate(2025, 4, 2) << "02/04/2025 até 02/04/2025";
        QTest::newRow("first day before") << true << QDate(2025, 2, 10) << "10/02/2025 até 15/03/2025";
        QTest::newRow("last day before the first moves the first")
            << false << QDate(2025, 2, 20) << "20/02/2025 até 20/02/2025";
        QTest::newRow("last day later") << false << QDate(2025, 3, 30) << "01/03/2025 até 30/03/2025";
    }
    void pickerMovesTheOtherEnd() {
        namespace d = despesas_controller_test_detail;
        QFETCH(bool, inicio);
        QFETCH(QDate, picked);
        QFETCH(QString, label);
        d::Harness h;
        QDate initial, first, last;
        // Notes the day and the limits the controller offers, then answers at once with the day of
        // the row.
        h.services.pickDate = [&](QDate i, QDate f, QDate l) -> QCoro::Task<std::optional<QDate>> {
            initial = i;
            first = f;
            last = l;
            co_return picked;
        };
        DespesasTabController c(h.services);
        // Needed before the picker is used, because it does not open while the tab is loading.
        test::await(c.load());
        test::await(c.pickFilterDate(inicio));
        // The picker starts on the end being changed: the 1st for the first day, today for the
        // last one.
        QCOMPARE(initial, inicio ? QDate(2025, 3, 1) : QDate(2025, 3, 15));
        QCOMPARE(first, QDate(2016, 1, 1));
        QCOMPARE(last, QDate(2026, 3, 16));  // 366 days after now
        QCOMPARE(c.periodoLabel(), label);
        // The latest request must carry the dates now in the state, which shows that picking a day
        // reads the expenses again for the new period.
        const RecordedRequest asked = h.fx.server.requestsTo("GET", "/api/supplies/expenses").last();
        QCOMPARE(asked.query.queryItemValue("date_from"), c.state().dataInicio.toString(Qt::ISODate));
        QCOMPARE(asked.query.queryItemValue("date_to"), c.state().dataFim.toString(Qt::ISODate));
    }

    void cancelledOrBusyPickerChangesNothing() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        int opened = 0;
        // Counts how often it is opened; nullopt is the operator's cancel.
        h.services.pickDate = [&](QDate, QDate, QDate) -> QCoro::Task<std::optional<QDate>> {
            ++opened;
            co_return std::nullopt;
        };
        DespesasTabController c(h.services);
        // Still loading: the picker does not open.
        test::await(c.pickFilterDate(true));
        QCOMPARE(opened, 0);
        test::await(c.load());
        // Taken after the load, so an equal count at the end means that the cancelled picker asked
        // the server for nothing.
        const int reads = int(h.fx.server.requestsTo("GET", "/api/supplies/expenses").size());
        test::await(c.pickFilterDate(true));
        QCOMPARE(opened, 1);
        QCOMPARE(c.periodoLabel(), QStringLiteral("01/03/2025 até 15/03/2025"));
        QCOMPARE(int(h.fx.server.requestsTo("GET", "/api/supplies/expenses").size()), reads);
    }

    // A server that could not be asked gives no empty period: the expenses read before stay,
    // and the state says they could not be read.
    void serverDownKeepsTheExpensesAndSaysSo() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        h.fx.server.onJson("GET", "/api/supplies/categories", 200, "[]");
        DespesasTabController c(h.services);
        test::await(c.load());
        QCOMPARE(c.state().despesas.size(), 3);
        QVERIFY(c.state().erro.isEmpty());
        // Remembered from the good load, to show below that the old rows still add up to the same
        // sum.
        const double total = c.totalDespesasPeriodo();
        // Setting an answer again for the same method and path replaces the earlier one from here
        // on. Expenses and categories both fail now, each with its own status.
        h.fx.server.onJson("GET", "/api/supplies/expenses", 500, "{}");
        h.fx.server.onJson("GET", "/api/supplies/categories", 503, "{}");
        test::await(c.load());
        QCOMPARE(c.state().despesas.size(), 3);
        QCOMPARE(c.totalDespesasPeriodo(), total);
        QCOMPARE(c.state().erro, QStringLiteral("Não foi possível carregar as despesas. Tente novamente."));
        // A failed load must end the loading mark too, or the tab would go on waiting.
        QVERIFY(!c.state().loading);
    }

    void seedsOnlyTheMissingNamesInOrder() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        // Present: one in another letter case (still missing), one exact, one with blanks around.
        int reads = 0;
        // The first read finds a partly filled list and later ones the complete list, as if the
        // server had taken in what was sent in between.
        h.fx.server.on("GET", "/api/supplies/categories", [&](const RecordedRequest&) {
            ++reads;
            // Names are compared after trimming but with their letter case. "Tecnologia" and the
            // one with blanks around therefore count as present, while "despesas operacionais"
            // does not and its category is sent.
            if (reads == 1)
                return FakeResponse::json(200, d::categoriesList({"despesas operacionais", "Tecnologia",
                                                                  "  Impostos e Taxas  ", ""}));
            QStringList all = d::allPredefined();
            return FakeResponse::json(200, d::categoriesList(all));
        });
        DespesasTabController c(h.services);
        const QList<JsonObject> ativas = test::await(c.ensurePredefinedCategoriesInDatabase());
        const QList<RecordedRequest> sent = h.upserts();
        // The full table less the two names found, which leaves 11 of the 13 with their order
        // unchanged.
        QStringList expected = d::allPredefined();
        expected.removeAll(QStringLiteral("Tecnologia"));
        expected.removeAll(QStringLiteral("Impostos e Taxas"));
        QCOMPARE(sent.size(), expected.size());
        for (int i = 0; i < sent.size(); ++i) {
            const Json body = parseJson(sent[i].body);
            QCOMPARE(QString::fromStdString(body["nome"].get<std::string>()), expected[i]);
            // The type matters as well as the value: a JSON true would not pass as an integer.
            QVERIFY(body["ativo"].is_number_integer());
            QCOMPARE(body["ativo"].get<int>(), 1);
        }
        // The last category sent has accents and a slash in its description, which shows that this
        // text travels whole beside the name.
        const Json last = parseJson(sent.last().body);
        QCOMPARE(QString::fromStdString(last["descricao"].get<std::string>()),
                 QStringLiteral("Paletes, big bags, stretch e materiais de acondicionamento/logística"));
        // One read to find what is missing and one after the writes; the 13 categories returned
        // come from the second.
        QCOMPARE(reads, 2);
        QCOMPARE(ativas.size(), 13);
    }

    // With nothing missing there is nothing to write, and the second read is left out as well.
    void allPresentReadsOnceAndWritesNothing() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        h.fx.server.onJson("GET", "/api/supplies/categories", 200, d::categoriesList(d::allPredefined()));
        DespesasTabController c(h.services);
        QCOMPARE(test::await(c.ensurePredefinedCategoriesInDatabase()).size(), 13);
        QCOMPARE(h.categoryReads(), 1);
        QVERIFY(h.upserts().isEmpty());
    }

    // Neither answer may be taken for an empty category list. If it were, all 13 names would be
    // sent although they might already be on the server.
    void failedReadSendsNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("[]");
        QTest::newRow("answer without a category list") << 200 << QByteArray(R"({"erro":"x"})");
    }
    void failedReadSendsNothing() {
        namespace d = despesas_controller_test_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        d::Harness h;
        h.fx.server.onJson("GET", "/api/supplies/categories", status, body);
        DespesasTabController c(h.services);
        const QList<JsonObject> ativas = test::await(c.ensurePredefinedCategoriesInDatabase());
        QVERIFY(h.upserts().isEmpty());
        // The caller gets an empty list, not the names of the predefined table.
        QVERIFY(ativas.isEmpty());
    }

    // A, B and C are inactive, written as text in capitals, as 0 and as false. D, E and F fail on
    // the id: zero, not a number, and 3.9, which is not cut to 3. G has no "ativo" and counts as
    // active; H says so in text. Only G and H are left, in their old order.
    void activeCategoriesForTheWizard() {
        const QList<JsonObject> in = {
            JsonObject(parseJson(R"({"id":1,"nome":"A","ativo":"FALSE"})")),
            JsonObject(parseJson(R"({"id":2,"nome":"B","ativo":0})")),
            JsonObject(parseJson(R"({"id":3,"nome":"C","ativo":false})")),
            JsonObject(parseJson(R"({"id":0,"nome":"D"})")),
            JsonObject(parseJson(R"({"id":"abc","nome":"E"})")),
            JsonObject(parseJson(R"({"id":3.9,"nome":"F"})")),
            JsonObject(parseJson(R"({"id":"7","nome":"G"})")),
            JsonObject(parseJson(R"({"id":8,"nome":"H","ativo":"true"})")),
        };
        const QList<JsonObject> out = DespesasTabController::categoriasAtivas(in);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].text("nome"), QStringLiteral("G"));
        // The id came as the text "7" and must leave as a number in the JSON itself, not only when
        // read through integer().
        QVERIFY(out[0].json()["id"].is_number_integer());
        QCOMPARE(out[0].integer("id"), 7);
        QCOMPARE(out[1].text("nome"), QStringLiteral("H"));
    }

    void novaDespesaOpensTheWizardWithActiveCategoriesAndItems() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        // All predefined names are present, so the seeding sends nothing here and the test is
        // about the wizard alone.
        h.fx.server.onJson("GET", "/api/supplies/categories", 200, d::categoriesList(d::allPredefined()));
        QList<JsonObject> gotCategories, gotItems;
        int opened = 0;
        // Keeps the lists handed over and answers true, which tells the controller that an expense
        // was created.
        h.services.openWizard = [&](QList<JsonObject> c,
                                    QList<JsonObject> i) -> QCoro::Task<std::optional<bool>> {
            ++opened;
            gotCategories = c;
            gotItems = i;
            co_return true;
        };
        DespesasTabController c(h.services);
        QStringList messages;
        connect(&c, &DespesasTabController::mensagem, this, [&](const QString& m) { messages << m; });
        test::await(c.load());
        // Counted after the first load, so the one extra request expected below is the reading
        // that follows the creation.
        const int loads = int(h.fx.server.requestsTo("GET", "/api/supplies/expenses").size());
        QCOMPARE(test::await(c.openCreateExpense()), DespesasTabController::NovaDespesaResultado::criada);
        QCOMPARE(opened, 1);
        // All 13 categories pass the filter for active ones, and the single item is the one the
        // harness answers with.
        QCOMPARE(gotCategories.size(), 13);
        QCOMPARE(gotItems.size(), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Despesa criada")});
        QCOMPARE(int(h.fx.server.requestsTo("GET", "/api/supplies/expenses").size()), loads + 1);
        // The mark set while the flow is open must be lowered at its end, even after success.
        QVERIFY(!c.state().abrindoNovaDespesa);
    }

    // openWizard is left unset. The categories are still put in place first, but the result is
    // naoCriada and the expenses are not read again.
    void withoutTheWizardOnlyTheSeedingRuns() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        h.fx.server.onJson("GET", "/api/supplies/categories", 200, "[]");
        DespesasTabController c(h.services);
        test::await(c.load());
        const int loads = int(h.fx.server.requestsTo("GET", "/api/supplies/expenses").size());
        QCOMPARE(test::await(c.openCreateExpense()), DespesasTabController::NovaDespesaResultado::naoCriada);
        // The server answers with an empty list each time, so every predefined category is missing
        // and is sent once.
        QCOMPARE(h.upserts().size(), 13);
        QCOMPARE(int(h.fx.server.requestsTo("GET", "/api/supplies/expenses").size()), loads);
    }

    void novaDespesaNeedsTheRight() {
        namespace d = despesas_controller_test_detail;
        d::Harness h;
        // Replaces the managing right given by the harness with one that only lets the user see
        // the area, so it has to come after the harness is built.
        PermissionService::setFromLogin(false, {QStringLiteral("nav.suprimentos")}, true,
                                        QStringLiteral("operador"));
        h.fx.server.onJson("GET", "/api/supplies/categories", 200, "[]");
        DespesasTabController c(h.services);
        QStringList messages;
        connect(&c, &DespesasTabController::mensagem, this, [&](const QString& m) { messages << m; });
        // The right is checked before anything else happens: the operator gets the message, and no
        // category is read or written.
        QCOMPARE(test::await(c.openCreateExpense()),
                 DespesasTabController::NovaDespesaResultado::semPermissao);
        QCOMPARE(messages, QStringList{QStringLiteral("Sem permissão para gerenciar suprimentos.")});
        QVERIFY(h.upserts().isEmpty());
        QCOMPARE(h.categoryReads(), 0);
    }

    // The permissions column holds "master", "off" for rights not loaded yet, or a list separated
    // by blanks. The role decides only while the rights are not loaded: a gerente may then manage,
    // but loses both access and managing once the loaded rights name neither. Without a user
    // nothing is allowed, not even with the master mark.
    void rights_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("access");
        QTest::addColumn<bool>("manage");
        QTest::newRow("master mark") << "operador"
                                     << "master" << true << true;
        QTest::newRow("gerente before the rights load") << "gerente"
                                                        << "off" << true << true;
        QTest::newRow("operador before the rights load") << "operador"
                                                         << "off" << true << false;
        QTest::newRow("only nav.suprimentos") << "operador"
                                              << "nav.suprimentos" << true << false;
        QTest::newRow("suprimentos.gerenciar") << "operador"
                                               << "suprimentos.gerenciar" << true << true;
        QTest::newRow("gerente without the rights once loaded") << "gerente"
                                                                << "nav.pedidos" << false << false;
        QTest::newRow("none") << "operador"
                              << "nav.pedidos" << false << false;
        QTest::newRow("nobody") << "<none>"
                                << "master" << false << false;
    }
    void rights() {
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(bool, access);
        QFETCH(bool, manage);
        // This test has no harness to clear the rights. It starts from none, also because a failed
        // QCOMPARE returns early and skips the clearing at the end; for "off" this cleared state
        // is the case under test.
        PermissionService::clear();
        if (permissions == QLatin1String("master"))
            PermissionService::setFromLogin(true, {}, true, role);
        else if (permissions != QLatin1String("off"))
            PermissionService::setFromLogin(false, permissions.split(QLatin1Char(' ')), true, role);
        std::optional<UserAccount> user;
        if (role != QLatin1String("<none>")) {
            UserAccount u;
            u.usuarioLogin = QStringLiteral("op");
            u.privilegio = role;
            user = u;
        }
        QCOMPARE(AccessControl::canAccessSupplies(user), access);
        QCOMPARE(AccessControl::canManageSupplies(user), manage);
        // The route follows access and not the managing right: with nav.suprimentos alone the page
        // opens, though the user may not manage.
        QCOMPARE(AccessControl::isRouteAllowed(QStringLiteral("/supplies"), user), access);
        // The same search serves both shells, so neither menu can show an entry that the route
        // would refuse, or hide one that it allows.
        const auto listsSupplies = [](const QList<DrawerEntry>& entries) {
            for (const DrawerEntry& e : entries)
                if (e.path == QLatin1String("/supplies")) return true;
            return false;
        };
        QCOMPARE(listsSupplies(AppShellController::drawerEntriesFor(user)), access);
        QCOMPARE(listsSupplies(SalesShellController::drawerEntriesFor(user)), access);
        // "Nova Despesa" is offered only with the right to manage.
        PermissionService::clear();
    }
};

VK_TEST_CLASS(DespesasTabControllerTest)
#include "test_despesas_tab_controller.moc"
