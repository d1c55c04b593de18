/*
 * Runs the administration view against a fake server held in memory, from the desk's view factory
 * down to the requests sent. The rig supplies the signed-in fixture, the current user and the
 * page, and the server struct answers from JSON arrays that its own write handlers change, so what
 * a test creates on one tab can be read back on another. Handlers must be in place before the page
 * is opened, because opening it already loads the history. Since loading is asynchronous, the
 * tests wait on the screen's state and on the number of recorded requests before they check
 * anything or go on to the next step.
 */
#include "app/desk_views_wiring.h"
#include "core/auth/permission_service.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/administracao/view/auditoria_detalhe_dialog.h"
#include "presentation/features/administracao/view/auditoria_tab.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"
#include "presentation/features/user_management/view/user_account_form_dialog.h"
#include "presentation/features/user_management/view/user_form_fields.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

// Has the id and login of the account the fake server starts with; the privilege is the part a
// test varies.
UserAccount administracaoUser(const QString& privilegio) {
    UserAccount u;
    u.id = 1;
    u.usuarioLogin = QStringLiteral("chefe");
    u.privilegio = privilegio;
    u.nomeCompleto = QStringLiteral("Carlos Chefe");
    return u;
}

// tabRect() is in the tab bar's own coordinates, which is what mouseClick() expects. The switch
// therefore takes the same path as a user's click.
void administracaoClickTab(QTabBar* tabs, int index) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// The detail is a window of its own, so it is searched among the top-level widgets and not under
// the screen. A hidden one that still awaits deletion does not count, which lets the same function
// serve to wait for opening and for closing.
AuditoriaDetalheDialog* administracaoDetail() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AuditoriaDetalheDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The company's server as far as this view reads it: the change history (filtered by period
// as the server would), the users and the permission profiles, each write leaving its entry.
struct AdministracaoServer {
    // The handlers capture this and read the arrays when a request arrives, so a write shows up in
    // the next read. The object must stay where it is while requests can still come in.
    explicit AdministracaoServer(DataSourceFixture& fx) : m_fx(fx) {
        // Dated 10 January, so a filter on 15 January drops it. It has no "titulo", unlike the
        // entry written for a new user, and its total goes from 100 to 120, which the narrow
        // window test reads back as text.
        audit.append(QJsonObject{{"acao", "UPDATE"},
                                 {"tabela", "pedidos"},
                                 {"registroId", 3200},
                                 {"dataHora", "2026-01-10T16:20:00"},
                                 {"usuarioNome", "Ana"},
                                 {"dadosAntigos", QJsonObject{{"total", 100}}},
                                 {"dadosNovos", QJsonObject{{"evento", "edicao_pedido"}, {"total", 120}}}});
        users.append(QJsonObject{{"id", 1}, {"usuario", "chefe"}, {"privilegio", "master"}});
        // Only the period is applied here. Area, kind and number are ignored, so tests of those
        // filters must look at the query that was sent and not at the rows that come back.
        fx.server.on("GET", "/api/audit/log", [this](const RecordedRequest& r) {
            // The value is decoded in full so that an escaped space or colon fits the format. A
            // missing or unreadable date gives an invalid QDateTime, which leaves that end of the
            // period open.
            const QDateTime start = QDateTime::fromString(r.query.queryItemValue("start", QUrl::FullyDecoded),
                                                          "yyyy-MM-dd HH:mm:ss");
            const QDateTime end = QDateTime::fromString(r.query.queryItemValue("end", QUrl::FullyDecoded),
                                                        "yyyy-MM-dd HH:mm:ss");
            QJsonArray itens;
            for (const QJsonValue& v : audit) {
                const QDateTime when = QDateTime::fromString(v["dataHora"].toString(), Qt::ISODate);
                // Both ends are inclusive. From 2026-01-15 00:00:00 to 23:59:59 an entry of 10:05
                // that day stays and the one of 10 January is skipped.
                if ((start.isValid() && when < start) || (end.isValid() && when > end)) continue;
                itens.append(v);
            }
            return FakeResponse::json(
                200, QJsonDocument(QJsonObject{{"itens", itens}, {"total", itens.size()}}).toJson());
        });
        fx.server.on("GET", "/perfis", [this](const RecordedRequest&) {
            return FakeResponse::json(200, QJsonDocument(QJsonObject{{"perfis", perfis}}).toJson());
        });
        fx.server.on("POST", "/perfis", [this](const RecordedRequest& r) {
            QJsonObject perfil = bodyOf(r);
            // The size is taken before the append, so the first profile gets id 20 and the next
            // one 21.
            perfil["id"] = static_cast<int>(20 + perfis.size());
            perfil["qtd_permissoes"] = static_cast<int>(perfil.value("permissoes").toArray().size());
            perfis.append(perfil);
            return FakeResponse::json(201, QJsonDocument(QJsonObject{{"id", perfil.value("id")}}).toJson());
        });
        fx.server.on("GET", "/user_management/users", [this](const RecordedRequest&) {
            return FakeResponse::json(200, QJsonDocument(QJsonObject{{"users", users}}).toJson());
        });
        fx.server.on("POST", "/user_management/users", [this](const RecordedRequest& r) {
            QJsonObject user = bodyOf(r);
            // The password is dropped before the record is stored, so the user list read later
            // does not carry it.
            user.remove("senha");
            // With the one seeded account in the array this gives 1 + 1 = 2, which does not clash
            // with its id 1.
            user["id"] = static_cast<int>(1 + users.size());
            users.append(user);
            const QJsonValue id = user.value("id");
            const QJsonValue login = user.value("usuario");
            const QJsonValue privilegio = user.value("privilegio");
            // The time is fixed and not taken from a clock, so the test can filter on 15 January
            // whatever day it runs. In "camposAlterados" the two changed fields are objects with a
            // "novo" value, while "usuario_id" is a bare number that the detail is expected to
            // leave out.
            audit.append(QJsonObject{
                {"acao", "INSERT"},
                {"tabela", "usuarios"},
                {"registroId", id},
                {"dataHora", "2026-01-15T10:05:00"},
                {"usuarioNome", "Carlos Chefe"},
                {"titulo",
                 QString(QStringLiteral("Usuário ") + login.toString() + QStringLiteral(" criado"))},
                {"camposAlterados", QJsonObject{{"usuario", QJsonObject{{"novo", login}}},
                                                {"privilegio", QJsonObject{{"novo", privilegio}}},
                                                {"usuario_id", id}}}});
            return FakeResponse::json(201, R"({"status":"ok"})");
        });
    }
    // Counts the requests recorded so far, answered with success or not. Tests use the exact
    // number to prove that one action caused one load.
    qsizetype auditLoads() const { return m_fx.server.requestsTo("GET", "/api/audit/log").size(); }
    // Needs at least one load to have been made, since last() on an empty list is not allowed.
    // Wait on auditLoads() first.
    RecordedRequest lastAudit() const { return m_fx.server.requestsTo("GET", "/api/audit/log").last(); }

    QJsonArray audit;
    QJsonArray users;
    QJsonArray perfis;

  private:
    DataSourceFixture& m_fx;
};

struct AdministracaoRig {
    AdministracaoRig() {
        fx.signIn();
        AdministracaoScreen::Services services;
        services.audit = fx.dataSource.get();
        // Reads the member at the time of the call, so a test can put another user in the rig
        // before it opens the page.
        services.currentUser = [this] { return user; };
        const QString base = fx.server.baseUrl();
        // The address is captured by value, so the factory does not depend on the constructor's
        // local.
        services.usersDataSource = [base] { return std::make_shared<UserManagementDataSource>(base); };
        services.perfisDataSource = [base] { return std::make_shared<PerfisDataSource>(base); };
        registerAdministracaoView(views, std::move(services));
    }
    // Dialogs are closed before the page that may own them, and deferred deletes run while the
    // server and data source are still alive. The picker answer and the permissions are global, so
    // leaving them set would change the tests that follow.
    ~AdministracaoRig() {
        vk::test::closeVisibleDialogs();
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setDatePickerAnswerForTests({});
        PermissionService::resetForTests();
    }
    // The desk's administration view, as the desk builds it.
    AdministracaoScreen* open(QSize size = QSize(1366, 768)) {
        SalesViewContext context;
        context.view = SalesView::administracao;
        // Goes through the registered factory and not the screen's constructor, so the desk's
        // wiring is tested as well. Opening again destroys the earlier page, and pointers to it or
        // to its tabs become stale.
        page.reset(views.createView(context));
        auto* screen = qobject_cast<AdministracaoScreen*>(page.get());
        if (!screen) return nullptr;
        screen->resize(size);
        screen->show();
        return screen;
    }
    // Null before a page is open, and also while tab 0 holds something else, such as the label
    // that refuses access. That makes it usable as a wait condition.
    AuditoriaTab* auditTab() const {
        auto* screen = qobject_cast<AdministracaoScreen*>(page.get());
        return screen ? qobject_cast<AuditoriaTab*>(screen->tab(0)) : nullptr;
    }

    // Declared first and so destroyed last: the views and the page below use its server and data
    // source.
    DataSourceFixture fx;
    std::optional<UserAccount> user = administracaoUser(QStringLiteral("master"));
    // The desk's view table of the rig, kept while its page is open.
    SalesViewFactories views;
    // Declared after the things it uses, so it would also be the first member to go if the
    // destructor did not already reset it.
    std::unique_ptr<QWidget> page;
};

}  // namespace

class AdministracaoScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A master opens the view, makes a profile that grants only the cash desk, creates a user,
    // and finds the creation in the history of that day, told in plain Portuguese.
    void aMasterCreatesAUserAndReadsItInTheHistory() {
        AdministracaoRig rig;
        AdministracaoServer server(rig.fx);
        AdministracaoScreen* screen = rig.open();
        QVERIFY(screen);
        QTabBar* tabs = screen->tabBar();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Auditoria"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Usuários"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Perfis"));
        // A row in the model is not enough: the loading flag must have dropped too, or the header
        // could still be read halfway through a load.
        QVERIFY(vk::test::waitFor([&] {
            return rig.auditTab() && rig.auditTab()->list()->model()->rowCount() == 1 &&
                   !screen->auditoria().state().carregando;
        }));
        QCOMPARE(rig.auditTab()->headerLabel()->text(), QStringLiteral("1 alteração encontrada"));

        // "Perfis": a new profile with the cash desk card ticked as a whole.
        administracaoClickTab(tabs, 2);
        auto* perfis = qobject_cast<PerfisPermissoesScreen*>(screen->tab(2));
        QVERIFY(perfis);
        // The new button is pressed only once the profiles are in and the content face is up.
        QVERIFY(
            vk::test::waitFor([&] { return perfis->pages()->face() == vk::LoadStateView::Face::content; }));
        QTest::mouseClick(perfis->newButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return perfis->editor() != nullptr; }));
        PerfilEditorForm* form = perfis->editor()->form();
        QTest::keyClicks(form->codeField(), QStringLiteral("caixa2"));
        QTest::keyClicks(form->nameField(), QStringLiteral("Somente caixa"));
        // The cash desk's menu entry, then every action of its card.
        QTest::mouseClick(form->groupHeader(QStringLiteral("caixa")), Qt::LeftButton);
        QCheckBox* menu = form->checkbox(QStringLiteral("caixa"), QStringLiteral("nav.caixa"));
        // The entry may sit on the cash desk's own card or on the menu card. If the first lookup
        // finds nothing, the menu group is opened and searched instead.
        if (!menu) {
            QTest::mouseClick(form->groupHeader(QStringLiteral("menu")), Qt::LeftButton);
            menu = form->checkbox(QStringLiteral("menu"), QStringLiteral("nav.caixa"));
        }
        QVERIFY(menu);
        // Clicked 8 pixels from the left edge, on the box itself. The middle of a checkbox
        // stretched wider than its text can fall on empty space, where a click does not toggle it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8, menu->height() / 2));
        QTest::mouseClick(form->selectAllButton(QStringLiteral("caixa")), Qt::LeftButton);
        QTest::mouseClick(perfis->editor()->saveButton(), Qt::LeftButton);
        // The editor closing is the sign that the save went through, so the server's array can be
        // read directly after it.
        QVERIFY(vk::test::waitFor([&] { return perfis->editor() == nullptr; }));
        QCOMPARE(server.perfis.size(), 1);
        const QJsonArray codes = server.perfis.first()["permissoes"].toArray();
        QVERIFY(codes.contains(QStringLiteral("nav.caixa")));
        QVERIFY(codes.contains(QStringLiteral("caixa.acessar")));
        // The two checks above prove that the wanted codes are there; this loop proves that
        // ticking one card let in no code from another.
        for (const QJsonValue& code : codes)
            QVERIFY2(code.toString() == QLatin1String("nav.caixa") || code.toString().startsWith("caixa."),
                     qPrintable(code.toString()));

        // "Usuários": the new account with its provisional password.
        administracaoClickTab(tabs, 1);
        auto* users = qobject_cast<UserManagementSettingsScreen*>(screen->tab(1));
        QVERIFY(users);
        // The single row is the seeded account, so the first read of the users has arrived.
        QVERIFY(vk::test::waitFor([&] { return users->list()->model()->rowCount() == 1; }));
        QTest::mouseClick(users->newUserButton(), Qt::LeftButton);
        UserAccountFormDialog* dialog = users->newUserDialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->usernameField(), QStringLiteral("joana"));
        QTest::keyClicks(dialog->nomeField(), QStringLiteral("Joana"));
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("caixa1"));
        QTest::keyClicks(dialog->confirmationField(), QStringLiteral("caixa1"));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return users->newUserDialog() == nullptr; }));
        // Read again by the controller after the creation and by the tab once the dialog said "ok".
        QVERIFY(vk::test::waitFor([&] {
            // Three reads are the one that first filled the tab and the two named above. Waiting
            // for all of them keeps a late reload from changing the table during the screenshots.
            return rig.fx.server.requestsTo("GET", "/user_management/users").size() == 3 &&
                   !users->controller().state().isLoading && users->list()->model()->rowCount() == 2;
        }));
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("light"));
            vk::test::grabToPng(screen, QStringLiteral("administracao_usuarios_light"));
            vk::test::applyLook(QStringLiteral("dark"));
            vk::test::grabToPng(screen, QStringLiteral("administracao_usuarios_dark"));
        }

        // Back on "Auditoria" the list is read again; the day's filter leaves the creation.
        const qsizetype before = server.auditLoads();
        administracaoClickTab(tabs, 0);
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == before + 1; }));
        // Answers each opening of the picker with the same day, whatever three dates it is handed.
        // Both buttons therefore end up on 15 January and no calendar has to be driven.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 1, 15); });
        AuditoriaTab* audit = rig.auditTab();
        QTest::mouseClick(audit->dataInicialButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] {
            // Waits for this load to end before the second date is picked, so that the next
            // increase of the counter can belong only to the end date.
            return audit->dataInicialButton()->text() == QLatin1String("15/01/2026") &&
                   server.auditLoads() == before + 2 && !screen->auditoria().state().carregando;
        }));
        QTest::mouseClick(audit->dataFinalButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] {
            return server.auditLoads() == before + 3 && !screen->auditoria().state().carregando &&
                   audit->list()->model()->rowCount() == 1;
        }));
        // The one chosen day must go out as its first and last second. Were the end sent as
        // midnight, the entry of 10:05 would fall outside the period and the list would be empty.
        QCOMPARE(server.lastAudit().query.queryItemValue("start", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 00:00:00"));
        QCOMPARE(server.lastAudit().query.queryItemValue("end", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 23:59:59"));
        QCOMPARE(audit->headerLabel()->text(), QStringLiteral("1 alteração encontrada"));
        // The row shows the "titulo" that the server wrote into the entry.
        QCOMPARE(audit->list()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Usuário joana criado"));
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("light"));
            vk::test::grabToPng(screen, QStringLiteral("administracao_auditoria_filtrada_light"));
        }

        QListView* list = audit->list();
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        AuditoriaDetalheDialog* detail = nullptr;
        // The assignment inside the condition keeps the dialog that ended the wait, so it need not
        // be searched for again.
        QVERIFY(vk::test::waitFor([&] { return (detail = administracaoDetail()) != nullptr; }));
        QCOMPARE(detail->windowTitle(), QStringLiteral("Detalhe da auditoria"));
        // At 1366 pixels wide the detail is an ordinary dialog; the narrow window test covers the
        // other form.
        QVERIFY(!detail->isPage());
        QCOMPARE(detail->titleLabel()->text(), QStringLiteral("Usuário joana criado"));
        const QList<std::pair<QString, QString>> facts = detail->factsShown();
        QCOMPARE(facts.at(0), std::make_pair(QStringLiteral("O que aconteceu"), QStringLiteral("Criado")));
        QCOMPARE(facts.at(1), std::make_pair(QStringLiteral("Quem fez"), QStringLiteral("Carlos Chefe")));
        QCOMPARE(facts.at(2),
                 std::make_pair(QStringLiteral("Quando"), QStringLiteral("15/01/2026 às 10:05")));
        QCOMPARE(facts.at(3), std::make_pair(QStringLiteral("Onde"), QStringLiteral("Registro")));
        // The form's privilege was never touched, so "Usuario" is the value it starts with. The
        // row for "privilegio" comes before "usuario", the sorted order in which QJsonObject keeps
        // its keys, and "usuario_id" gives no row.
        QCOMPARE(detail->rowsShown(), (QList<std::pair<QString, QString>>{
                                          {QStringLiteral("Privilegio"), QStringLiteral("Usuario")},
                                          {QStringLiteral("Usuário"), QStringLiteral("joana")}}));
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("light"));
            vk::test::grabToPng(detail, QStringLiteral("administracao_detalhe_light"));
            vk::test::applyLook(QStringLiteral("dark"));
            vk::test::grabToPng(detail, QStringLiteral("administracao_detalhe_dark"));
        }
        QTest::mouseClick(detail->closeButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return administracaoDetail() == nullptr; }));
    }

    // The filters through the keyboard and the mouse: each change loads once; the typed number
    // after its pause.
    void theFiltersReloadTheList() {
        // The clock is set up before the screen and outlives it, so the pause after typing runs on
        // fake time and the test decides when it ends.
        vk::test::FakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        AdministracaoRig rig;
        AdministracaoServer server(rig.fx);
        AdministracaoScreen* screen = rig.open();
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == 1 && rig.auditTab(); }));
        AuditoriaTab* audit = rig.auditTab();
        QVERIFY(vk::test::waitFor([&] { return !screen->auditoria().state().carregando; }));
        // With no filter set there is nothing to clear. The button is checked again once filters
        // are on and once they are gone.
        QVERIFY(!audit->limparFiltrosButton()->isEnabled());

        audit->areaChoice()->setFocus();
        // One step down from the first choice, "Todas", reaches the orders, which travel as the
        // table name "pedidos".
        QTest::keyClick(audit->areaChoice(), Qt::Key_Down);
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == 2; }));
        QCOMPARE(server.lastAudit().query.queryItemValue("tabela"), QStringLiteral("pedidos"));
        // Each load is allowed to finish before the next filter changes, so that every step of the
        // counter belongs to one change.
        QVERIFY(vk::test::waitFor([&] { return !screen->auditoria().state().carregando; }));
        audit->tipoChoice()->setFocus();
        // End jumps to the last choice of the list, which is sent as DELETE.
        QTest::keyClick(audit->tipoChoice(), Qt::Key_End);
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == 3; }));
        QCOMPARE(server.lastAudit().query.queryItemValue("acao"), QStringLiteral("DELETE"));
        QVERIFY(vk::test::waitFor([&] { return !screen->auditoria().state().carregando; }));

        QTest::keyClicks(audit->numeroField(), QStringLiteral("3200"));
        // The pause is 450 ms after the last key. At 449 the count must still be 3, so none of the
        // four digits loaded by itself; one more millisecond brings it to 4.
        clock.advance(449);
        // Lets a timer that fired too early deliver its load, so the unchanged count below means
        // something.
        QCoreApplication::processEvents();
        QCOMPARE(server.auditLoads(), 3);
        clock.advance(1);
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == 4; }));
        QCOMPARE(server.lastAudit().query.queryItemValue("registro_id"), QStringLiteral("3200"));
        QCOMPARE(audit->numeroEndAction()->toolTip(), QStringLiteral("Limpar número (Esc)"));
        QVERIFY(vk::test::waitFor([&] { return !screen->auditoria().state().carregando; }));
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("dark"));
            vk::test::grabToPng(screen, QStringLiteral("administracao_auditoria_filtros_dark"));
        }
        // Enter loads at once.
        QTest::keyClick(audit->numeroField(), Qt::Key_Return);
        // The number is the same as in the load before, yet Enter still asks the server again.
        QVERIFY(vk::test::waitFor(
            [&] { return server.auditLoads() == 5 && !screen->auditoria().state().carregando; }));
        // Goes well past the 450 ms pause: Enter must leave no delayed load behind that would
        // repeat the request.
        clock.advance(1000);
        QCoreApplication::processEvents();
        QCOMPARE(server.auditLoads(), 5);

        // "Limpar número": one load, and no delayed one after it.
        QToolButton* clear = nullptr;
        // QLineEdit shows an added action through an internal tool button. Matching on the default
        // action finds that button, so a real click can be sent and the action need not be
        // triggered by hand.
        for (QToolButton* b : audit->numeroField()->findChildren<QToolButton*>())
            if (b->defaultAction() == audit->numeroEndAction()) clear = b;
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == 6; }));
        QCOMPARE(audit->numeroField()->text(), QString());
        // Emptying the field is a text change as well, and could start the pause again. The count
        // staying at 6 shows that the click's own load is the only one.
        clock.advance(1000);
        QCoreApplication::processEvents();
        QCOMPARE(server.auditLoads(), 6);
        QVERIFY(!server.lastAudit().query.hasQueryItem("registro_id"));

        // "Limpar filtros" takes everything back with one load.
        QVERIFY(audit->limparFiltrosButton()->isEnabled());
        QTest::mouseClick(audit->limparFiltrosButton(), Qt::LeftButton);
        // Three filters may go back at once, yet the count rises by one, from 6 to 7.
        QVERIFY(vk::test::waitFor([&] { return server.auditLoads() == 7; }));
        clock.advance(1000);
        QCoreApplication::processEvents();
        QCOMPARE(server.auditLoads(), 7);
        // A request with no filter carries exactly two query items, so a filter key left behind
        // would raise this number.
        QCOMPARE(server.lastAudit().query.queryItems().size(), 2);
        QCOMPARE(audit->areaChoice()->currentText(), QStringLiteral("Todas"));
        QCOMPARE(audit->tipoChoice()->currentText(), QStringLiteral("Todos"));
        QVERIFY(vk::test::waitFor([&] { return !audit->limparFiltrosButton()->isEnabled(); }));
    }

    // Without the rights the tabs say so and nothing is asked of the server; once the session
    // grants them the tabs follow.
    void theTabsFollowTheRights() {
        AdministracaoRig rig;
        AdministracaoServer server(rig.fx);
        // Must come before open(), as the screen asks the rig for its user. A master would not
        // show the refusals tested here.
        rig.user = administracaoUser(QStringLiteral("gerente"));
        PermissionService::setFromLogin(false, {QStringLiteral("nav.administracao")}, true,
                                        QStringLiteral("gerente"));
        AdministracaoScreen* screen = rig.open();
        QVERIFY(vk::test::waitFor([&] { return screen->tab(0) != nullptr; }));
        // A refused tab holds a plain label in place of the real widget, so the type of the tab is
        // itself part of the check.
        auto* refusal = qobject_cast<QLabel*>(screen->tab(0));
        QVERIFY(refusal);
        QCOMPARE(refusal->text(),
                 QStringLiteral("Você não tem permissão para ver o histórico de alterações."));
        administracaoClickTab(screen->tabBar(), 2);
        QVERIFY(screen->tab(2));
        QCOMPARE(qobject_cast<QLabel*>(screen->tab(2))->text(),
                 QStringLiteral("Sem permissão para gerenciar perfis."));
        administracaoClickTab(screen->tabBar(), 1);
        // The users tab is built even with these rights, unlike the other two.
        QVERIFY(qobject_cast<UserManagementSettingsScreen*>(screen->tab(1)));
        administracaoClickTab(screen->tabBar(), 0);
        QCoreApplication::processEvents();
        // All three tabs have been visited and the first one entered twice, yet the log was not
        // requested.
        QCOMPARE(server.auditLoads(), 0);

        PermissionService::setFromLogin(
            false, {QStringLiteral("nav.administracao"), QStringLiteral("admin.auditoria")}, true,
            QStringLiteral("gerente"));
        // The screen is told of the new rights through this call. The label on tab 0 then gives
        // way to the history, which loads once without the tab being clicked.
        screen->sessionChanged();
        QVERIFY(vk::test::waitFor([&] { return rig.auditTab() != nullptr && server.auditLoads() == 1; }));
    }

    // A failed request shows the failed face in the list area, with its retry button, never a
    // text standing for the log.
    void aFailedRequestIsTold() {
        AdministracaoRig rig;
        // This test has no AdministracaoServer, so the history request gets this error and nothing
        // else answers it.
        rig.fx.server.onJson("GET", "/api/audit/log", 500, R"({"error":"boom"})");
        AdministracaoScreen* screen = rig.open(QSize(700, 760));
        QVERIFY(screen);
        // The flag also turns true when the load fails: it says that an attempt has ended, not
        // that rows arrived.
        QVERIFY(vk::test::waitFor([&] { return rig.auditTab() && screen->auditoria().state().carregou; }));
        AuditoriaTab* audit = rig.auditTab();
        QVERIFY(audit->narrowLayout());
        QVERIFY(screen->narrowLayout());
        // The list area shows one page at a time, so the error's page being current means that the
        // list is out of sight.
        QCOMPARE(audit->listArea()->currentWidget(), audit->errorText()->parentWidget());
        QCOMPARE(
            audit->errorText()->text(),
            QStringLiteral(
                "Não foi possível carregar o histórico de alterações. Verifique a conexão e tente de novo."));
        QVERIFY(audit->retryButton()->isVisible());
        vk::test::ScopedAppLook look;
        vk::test::applyLook(QStringLiteral("light"));
        vk::test::grabToPng(screen, QStringLiteral("administracao_estreita_light"));
    }

    // On a narrow window the detail is a page over the whole window.
    void theDetailIsAPageOnANarrowWindow() {
        AdministracaoRig rig;
        AdministracaoServer server(rig.fx);
        AdministracaoScreen* screen = rig.open(QSize(700, 760));
        QVERIFY(vk::test::waitFor(
            [&] { return rig.auditTab() && rig.auditTab()->list()->model()->rowCount() == 1; }));
        QListView* list = rig.auditTab()->list();
        // Opened by keyboard here, with Return on the current row; the test of the wide window
        // uses the mouse.
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        AuditoriaDetalheDialog* detail = nullptr;
        QVERIFY(vk::test::waitFor([&] { return (detail = administracaoDetail()) != nullptr; }));
        QVERIFY(detail->isPage());
        // The seeded entry brings no title, so this one is put together from its table, number and
        // action: "pedidos", 3200 and UPDATE.
        QCOMPARE(detail->titleLabel()->text(), QStringLiteral("Pedido 3200 foi alterado"));
        // The plain numbers 100 and 120 of the old and new data come out as amounts in reais under
        // a readable field name.
        QCOMPARE(detail->rowsShown().first(), std::make_pair(QStringLiteral("Valor total"),
                                                             QStringLiteral("De R$ 100,00 para R$ 120,00")));
        vk::test::ScopedAppLook look;
        vk::test::applyLook(QStringLiteral("dark"));
        vk::test::grabToPng(detail, QStringLiteral("administracao_detalhe_pagina_dark"));
        Q_UNUSED(screen);
    }

    // What the desk leaves the view on a 1366 x 768 screen at 200 %: each tab scrolls as one under
    // the tab bar, the history keeps a few lines of its list under the filters laid one under
    // the other, and every stop Tab reaches down a tab shows whole.
    void everyTabScrollsAsOneOnAShortWindow() {
        AdministracaoRig rig;
        AdministracaoServer server(rig.fx);
        // At 200 % a screen of 1366 x 768 has 683 x 384 logical pixels. The height of 312 is what
        // remains for the view after the desk takes 72.
        const QSize shown(683, 312);
        AdministracaoScreen* screen = rig.open(shown);
        QVERIFY(screen);
        // Keyboard focus and the Tab key work only in an active window; without this wait
        // focusWidget() could be null and the walk below would end at once.
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QVERIFY(vk::test::waitFor([&] { return rig.auditTab() && !screen->auditoria().state().carregando; }));
        QVERIFY(rig.auditTab()->listArea()->height() >= AuditoriaTab::kListLeastHeight);
        for (int i = 0; i < screen->tabBar()->count(); ++i) {
            administracaoClickTab(screen->tabBar(), i);
            QVERIFY(vk::test::waitFor([&] { return screen->tab(i) && screen->tab(i)->isVisible(); }));
            QCoreApplication::processEvents();
            // A larger minimum would keep the window from shrinking to the 312 pixels shown, and
            // the tab would be cut off instead of scrolling.
            QVERIFY2(screen->minimumSizeHint().height() <= shown.height(),
                     qPrintable(QString::number(screen->minimumSizeHint().height())));
            QWidget* tab = screen->tab(i);
            // A scroll area holds its widget inside a viewport, so the area itself is two parents
            // up from the tab.
            auto* scroll = qobject_cast<QScrollArea*>(tab->parentWidget()->parentWidget());
            QVERIFY(scroll && scroll->widget() == tab);
            QList<QWidget*> stops;
            QVERIFY2(vk::test::waitFor([&] {
                         // The search is repeated until the tab has controls, so the list starts
                         // empty on each try; otherwise widgets of an earlier try would be added
                         // twice or be stale.
                         stops.clear();
                         for (QWidget* w : tab->findChildren<QWidget*>())
                             if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                                 stops << w;
                         return !stops.isEmpty();
                     }),
                     qPrintable(QStringLiteral("aba %1 sem controles").arg(i)));
            stops.first()->setFocus(Qt::TabFocusReason);
            // At most one step per stop found, so a focus chain that circles inside the tab cannot
            // keep the loop running. It ends sooner when Tab leaves the tab.
            for (int step = 0; step < stops.size(); ++step) {
                QWidget* at = QApplication::focusWidget();
                if (!at || !tab->isAncestorOf(at)) break;
                // The control's rectangle is taken in viewport coordinates. It must lie wholly
                // inside, so a control that is scrolled only partly into view fails and is named
                // in the message.
                const QRect where(at->mapTo(scroll->viewport(), QPoint(0, 0)), at->size());
                QVERIFY2(scroll->viewport()->rect().contains(where),
                         qPrintable(QStringLiteral("aba %1: %2").arg(i).arg(at->objectName())));
                // The key goes to the control that has the focus now, so the order walked is the
                // real Tab order and not the order of the list above.
                QTest::keyClick(at, Qt::Key_Tab);
            }
        }
    }
};

VK_TEST_CLASS(AdministracaoScreenTest)
#include "test_administracao_screen.moc"
