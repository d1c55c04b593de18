/*
 * Drives the employees screen from end to end: a fake server and a signed-in manager stand behind
 * a real RootView, and the tests reach the screen by giving its location to the router. init()
 * builds the server data first, then registers the pages, then creates the view and logs in;
 * cleanup() takes this apart with the view first, because the view and the controllers use what
 * the earlier steps made. The free functions read what is on show (cards, preview, menu) and
 * return null or an empty list while it is absent, so that waits can poll them. One test walks
 * through the screen in both themes, the other follows a payment reminder link.
 */
#include "app/desk_views_wiring.h"
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/widgets/ponto_resumo_cards.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_ponto_server.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/sales_desk_pages.h"
#include "utils/quick_notes_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace vk;
using vk::test::FakePontoServer;

namespace rh_route_test_detail {

// The cpf text ties the two kinds of test data together: it goes into an employee's cpf_cnpj and
// into that person's punches. The counts per employee in the test rest on both using the same
// constant.
const QString kAna = QStringLiteral("12345678901");
const QString kBeto = QStringLiteral("98765432100");

QJsonObject funcionario(int codigo, const QString& nome, const QString& cpf, const QString& cidade) {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("cpf_cnpj"), cpf);
    o.insert(QStringLiteral("cidade"), cidade);
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// The summary cards in reading order: title and value.
QStringList cardsDe(QWidget* root) {
    // findChildren follows the object tree, not the layout, so the cards have to be sorted by
    // where they stand. Hidden cards are left out.
    QList<ResumoHorasCard*> cards;
    for (ResumoHorasCard* c : root->findChildren<ResumoHorasCard*>())
        if (c->isVisible()) cards << c;
    // Positions are mapped to root because cards may sit in different parents. The row decides
    // first, then the column: (0,0), (200,0) and (0,90) stay in that order. Two cards count as one
    // row only when their y is exactly equal.
    std::stable_sort(cards.begin(), cards.end(), [root](ResumoHorasCard* a, ResumoHorasCard* b) {
        const QPoint pa = a->mapTo(root, QPoint(0, 0));
        const QPoint pb = b->mapTo(root, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList out;
    for (ResumoHorasCard* c : cards) out << c->titulo() + QStringLiteral(": ") + c->valor();
    return out;
}

// Null while no preview is visible, so the same call serves to wait for the window to open and,
// later, for it to be gone.
PdfPreviewScreen* previewAberto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Entry i holds the text of page i + 1. The preview must have its document loaded, or the list
// comes back empty.
QStringList paginasDoPreview(PdfPreviewScreen* preview) {
    QStringList out;
    for (int i = 0; i < preview->document()->pageCount(); ++i)
        out << preview->document()->getAllText(i).text();
    return out;
}

// A popup menu is a window of its own, so it is looked for among the top-level widgets and not
// under the tab that opened it.
QMenu* menuAberto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
    return nullptr;
}

}  // namespace rh_route_test_detail

namespace rrt_d = rh_route_test_detail;

// The RH screen as the program reaches it: the router's "/sales/employees" inside the desk.
class RhRouteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the fake server and the data source. The sales controller and the registered employees
    // view take that source by reference, so cleanup() drops them or their view before this.
    std::unique_ptr<test::AuthHarness> m_auth;
    std::unique_ptr<FakePontoServer> m_ponto;
    std::unique_ptr<InAppNotificationCenter> m_notices;
    std::unique_ptr<SalesController> m_sales;
    std::unique_ptr<UpdateManager> m_updates;
    std::unique_ptr<test::DeskTables> m_tables;
    std::unique_ptr<RootView> m_view;
    // Filled by the payment seam set in init(), one entry for each firing. QtTest runs all rows on
    // the same object, so init() has to empty it.
    QList<LembretePagamentoLink> m_lembretes;

    // The router belongs to m_view, so this may be called only between init() and the reset of the
    // view in cleanup().
    Router& router() { return m_view->router(); }
    SalesShellScreen* desk() { return qobject_cast<SalesShellScreen*>(router().currentPage()); }
    // Looks the screen up afresh on each call and gives null when the desk or a visible employees
    // screen is absent. A test can therefore poll it, and can compare two results to learn whether
    // the screen was built again.
    EmployeesScreen* rh() {
        if (!desk()) return nullptr;
        for (EmployeesScreen* s : desk()->findChildren<EmployeesScreen*>())
            if (s->isVisible()) return s;
        return nullptr;
    }
    bool esperar(const std::function<bool()>& cond) { return test::waitPaced(cond, *m_clock); }
    void go(const QString& location) {
        router().go(location);
        test::settleDesk(m_clock.get());
    }
    // Clicks the middle of the tab's rectangle, as a user would, instead of setting the index. i
    // counts from 0, so 2 is "Controle de Ponto".
    void clicarAba(EmployeesScreen* screen, int i) {
        QTabBar* tabs = screen->tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
    }

  private Q_SLOTS:
    void init() {
        m_tables = std::make_unique<test::DeskTables>();
        QuickNotesPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        // The day is fixed so that the month period covers the punches of 12 and 13 January 2026
        // whenever the test runs. The clock exists before the controllers and the view are made.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(13, 0)));
        m_auth = std::make_unique<test::AuthHarness>();
        m_auth->fx.signIn();
        m_ponto = std::make_unique<FakePontoServer>();
        m_ponto->instalar(m_auth->fx.server);
        m_ponto->funcionarios.append(
            rrt_d::funcionario(12, QStringLiteral("Ana Souza"), rrt_d::kAna, QStringLiteral("Campinas")));
        m_ponto->funcionarios.append(
            rrt_d::funcionario(13, QStringLiteral("Beto Lima"), rrt_d::kBeto, QStringLiteral("Sumaré")));
        m_notices = std::make_unique<InAppNotificationCenter>();
        m_sales = std::make_unique<SalesController>(*m_auth->fx.dataSource);
        m_updates = std::make_unique<UpdateManager>();
        m_lembretes.clear();
        test::installDeskPages(*m_tables, m_auth->controller.get(), m_sales.get(), m_updates.get(),
                               m_notices.get(), nullptr);
        // Stands in for the payment dialog: the link is recorded instead of a dialog opening,
        // which lets the reminder test count firings and read the parsed values.
        EmployeesScreenServices seams;
        seams.openPaymentDialogFromReminder = [this](EmployeesScreen&, const LembretePagamentoLink& l) {
            m_lembretes << l;
        };
        registerEmployeesView(m_tables->views, *m_auth->fx.dataSource, seams);
        // Built after both registrations, since it is handed the routes that they prepare.
        m_view = std::make_unique<RootView>(*m_auth->controller, m_tables->routes);
        m_view->resize(RootView::kDesignWidth, RootView::kDesignHeight);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The scripted user is changed before the login below, so that the session starts as this
        // manager.
        m_auth->scripted->user.privilegio = QStringLiteral("gerente");
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Márcia Conceição");
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        // Set after the login so that the manager's permissions are the ones in force when a test
        // opens the route.
        PermissionService::setFromLogin(false,
                                        PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")),
                                        true, QStringLiteral("gerente"));
        test::settleDesk(m_clock.get());
    }
    void cleanup() {
        // Dialogs go first, while the view they may belong to still exists.
        test::closeVisibleDialogs();
        // ThemeController is shared by the whole process; without this the dark row would leave
        // its theme to the next test.
        test::await(ThemeController::instance().restoreDefaults());
        m_view.reset();
        test::settleDesk(m_clock.get());
        // Objects given to deleteLater() go away only when their event is delivered. Sending it
        // here destroys them while the controllers and the data source are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Waits up to 15 seconds for running input and output to end, so that no late answer
        // reaches a controller freed below.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        // The users of the data source go before m_auth, which owns it. The punch server follows,
        // as it was installed into the server inside m_auth.
        m_sales.reset();
        m_updates.reset();
        m_notices.reset();
        m_auth.reset();
        m_ponto.reset();
        m_clock.reset();
        m_tables = std::make_unique<test::DeskTables>();
        QuickNotesPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PermissionService::resetForTests();
    }

    // "/sales/employees" through the router: the three tabs, a search after the pause, one
    // employee's month in the six cards at 1366 px, the report of both employees numbered over the
    // document, and the "Acoes" menu at 800 px.
    void theRhScreenFromTheRouter_data() {
        // The whole walk runs once in each theme; the flag also picks the names of the pictures.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theRhScreenFromTheRouter() {
        QFETCH(bool, dark);
        test::await(
            ThemeController::instance().setThemeMode(dark ? AppThemeMode::dark : AppThemeMode::light));
        // Ana has four punches on the 12th (08-12 and 13-17) and two on the 13th (08-12): 6
        // punches on 2 days, the numbers her cards must show. Beto adds 2, so everybody together
        // makes 8. The ids run on from 1 to 8 across both loops.
        const QStringList horas{"2026-01-12 08:00:00", "2026-01-12 12:00:00", "2026-01-12 13:00:00",
                                "2026-01-12 17:00:00", "2026-01-13 08:00:00", "2026-01-13 12:00:00"};
        int id = 1;
        for (const QString& h : horas)
            m_ponto->registros.append(FakePontoServer::batida(id++, h, rrt_d::kAna));
        for (const char* h : {"2026-01-13 09:00:00", "2026-01-13 18:00:00"})
            m_ponto->registros.append(FakePontoServer::batida(id++, QString::fromLatin1(h), rrt_d::kBeto));

        // The punches are in place before the route is opened, so the first read of the time
        // control can already find them.
        go(QStringLiteral("/sales/employees"));
        QVERIFY(desk());
        EmployeesScreen* screen = rh();
        QVERIFY(screen);
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales/employees"));
        QCOMPARE(screen->tabs()->count(), 3);
        QCOMPARE(screen->tabs()->tabText(0), QStringLiteral("Colaboradores"));
        QCOMPARE(screen->tabs()->tabText(1), QStringLiteral("Pagamentos"));
        QCOMPARE(screen->tabs()->tabText(2), QStringLiteral("Controle de Ponto"));
        QVERIFY(esperar([&] { return screen->rows().rowCount() == 2; }));
        // Opening reads the first page once.
        test::settleDesk(m_clock.get());
        QCOMPARE(m_auth->fx.server.requestsTo("GET", "/api/employees").size(), 1);
        test::grabToPng(m_view.get(), dark ? QStringLiteral("rh_colaboradores_dark")
                                           : QStringLiteral("rh_colaboradores_light"));

        // A search, typed, finds Beto once the pause has passed.
        screen->searchBox()->setFocus(Qt::OtherFocusReason);
        // Typed letter by letter, so the search has to wait for the pause to ask for the full
        // word. The check below looks at the last request, whose q must be "Beto" and not a
        // beginning of it.
        QTest::keyClicks(screen->searchBox(), QStringLiteral("Beto"));
        QVERIFY(esperar([&] {
            return !screen->controller().state().isLoading && screen->rows().rowCount() == 1 &&
                   screen->rows().recordAt(0).nome == QLatin1String("Beto Lima");
        }));
        QCOMPARE(m_auth->fx.server.requestsTo("GET", "/api/employees")
                     .last()
                     .query.queryItemValue(QStringLiteral("q")),
                 QStringLiteral("Beto"));

        // The time control: Ana's month in the six cards.
        clicarAba(screen, 2);
        // Assigned inside the wait: the getter may give null until the tab has been built, and the
        // pointer is used only after the wait has succeeded.
        ControlePontoTab* tab = nullptr;
        QVERIFY(esperar([&] { return (tab = screen->controlePontoTab()) && tab->isVisible(); }));
        ControlePontoController* c = tab->controller();
        // Both first loads have to end before the period is changed, so that their results do not
        // mix with those of the month.
        QVERIFY(esperar([&] { return !c->state().carregando && !c->state().testandoStatus; }));
        // Makes sure that the wide layout is the one being tested; the step at 800 px covers the
        // narrow one.
        QVERIFY(tab->width() >= ControlePontoTab::kLarguraAmpla);
        // The button's object name ends in the number of the enum value, so it is built from the
        // enum and follows it if the order changes.
        test::click(test::findShownByName<QPushButton>(
            tab, QStringLiteral("pontoPeriodo_") + QString::number(int(PontoPeriodoPreset::mes))));
        QVERIFY(esperar([&] { return c->state().periodoPreset == PontoPeriodoPreset::mes; }));
        // Still everybody's punches, 6 + 2, as no employee has been chosen yet.
        QVERIFY(esperar([&] { return c->state().registros.size() == 8; }));
        test::click(test::findShownByName<QPushButton>(tab, QStringLiteral("pontoColaborador")));
        QMenu* menu = nullptr;
        QVERIFY(esperar([&] { return (menu = rrt_d::menuAberto()); }));
        QAction* ana = nullptr;
        // Matched by the beginning of the text, which leaves room for more after the name.
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLatin1String("Ana Souza"))) ana = a;
        QVERIFY(ana);
        // Clicks inside the popup instead of triggering the action, so the menu handles the choice
        // and closes as it does for a user.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(ana).center());
        // value(0) gives an empty string while there are no cards, so polling cannot run past the
        // end of the list.
        QVERIFY(esperar([&] { return rrt_d::cardsDe(tab).value(0) == QLatin1String("Batidas: 6"); }));
        const std::optional<PontoApuracaoPeriodo> a = c->apuracaoColaborador();
        QVERIFY(a);
        // The two counts are fixed texts; the four time values come from the controller's own
        // result. This checks the titles, the order and which value goes to which card, not the
        // arithmetic of the hours.
        QCOMPARE(rrt_d::cardsDe(tab),
                 (QStringList{"Batidas: 6", "Dias c/ batida: 2",
                              QStringLiteral("Horas trabalhadas: ") + a->horasTrabalhadasFmtCompacto(),
                              QStringLiteral("Horas esperadas: ") + a->horasEsperadasFmt(),
                              QStringLiteral("Saldo do dia: ") + a->saldoLiquidoFmt(),
                              QStringLiteral("Faltas/atrasos: ") + a->acimaToleranciaFmt()}));
        test::grabToPng(m_view.get(), dark ? QStringLiteral("rh_controle_ponto_dark")
                                           : QStringLiteral("rh_controle_ponto_light"));

        // Everybody again: both in the choice, both sections in one document numbered across it.
        test::await(c->selecionarColaboradorTab(std::nullopt));
        test::click(test::findShownByName<QToolButton>(tab, QStringLiteral("pontoRelatorioPdf")));
        VarkenDialog* dialog = nullptr;
        QVERIFY(esperar(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Colaboradores no relatorio"))); }));
        QCOMPARE(dialog->findChildren<QCheckBox*>(QStringLiteral("relatorioColaborador")).size(), 2);
        test::click(dialog->actionButton(QStringLiteral("Gerar PDF")));
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(esperar([&] { return (preview = rrt_d::previewAberto()); }));
        QCOMPARE(preview->title(), QStringLiteral("Relatorio de Ponto"));
        // All texts are read at once, since the total is needed to check the first page.
        const QStringList paginas = rrt_d::paginasDoPreview(preview);
        const int total = static_cast<int>(paginas.size());
        QVERIFY(total >= 2);
        int paginaBeto = -1;
        for (int i = 0; i < total; ++i) {
            // Numbering must run over the whole document. With two pages the texts are "Página 1
            // de 2" and "Página 2 de 2"; sections numbered by themselves would give "Página 1 de
            // 1" and fail.
            QVERIFY2(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total)),
                     qPrintable(QString::number(i)));
            if (paginaBeto < 0 && paginas[i].contains(QLatin1String("Beto Lima"))) paginaBeto = i;
        }
        QVERIFY(paginas.first().contains(QLatin1String("Ana Souza")));
        QVERIFY(paginas.first().contains(QLatin1String("Colaborador 1 de 2")));
        // Fails both when Beto is on no page (-1) and when he shares the first page with Ana (0):
        // his section has to start on a page after hers.
        QVERIFY(paginaBeto > 0);
        QVERIFY(paginas[paginaBeto].contains(QLatin1String("Colaborador 2 de 2")));
        preview->accept();
        QVERIFY(esperar([&] { return !rrt_d::previewAberto(); }));

        // At 800 px the floating "Acoes" menu holds the actions.
        m_view->resize(800, RootView::kDesignHeight);
        // The tab takes its new width when the layout has run, so the narrow limit is waited for
        // and not checked at once.
        QVERIFY(esperar([&] { return tab->width() < ControlePontoTab::kLarguraEstreita; }));
        MobileFanFabMenu* fab = tab->menuAcoes();
        QVERIFY(esperar([&] { return fab && fab->isVisible(); }));
        QVERIFY(!test::findShownByName<QWidget>(tab, QStringLiteral("pontoBarraBotoes")));
        QCOMPARE(fab->mainButton()->text(), QStringLiteral("Acoes"));
        test::click(fab->mainButton());
        QStringList acoes;
        // prepend turns the order round: the last of actionButtons() comes first in the expected
        // list, so "Relatorio PDF" is the last button and "Dispositivo" the first.
        for (QPushButton* b : fab->actionButtons()) acoes.prepend(b->text());
        QCOMPARE(acoes, (QStringList{"Relatorio PDF", "Ponto manual", "Colaborador", "Escala", "Empresa REP",
                                     "Horario empresa", "Dispositivo"}));
        // Polled because the buttons may still be on the move after the click. Each must end up
        // visible and wholly inside the tab, not cut at its edge.
        QVERIFY(esperar([&] {
            for (QPushButton* b : fab->actionButtons())
                if (!b->isVisible() || !tab->rect().contains(QRect(b->mapTo(tab, QPoint(0, 0)), b->size())))
                    return false;
            return true;
        }));
        test::grabToPng(m_view.get(), dark ? QStringLiteral("rh_controle_ponto_800_dark")
                                           : QStringLiteral("rh_controle_ponto_800_light"));
        // The menu stands clear of the frame's quick-notes button in the same corner.
        if (auto* notas = m_view->findChild<QuickNotesOverlay*>();
            notas && notas->notesButton()->isVisible()) {
            // The two buttons have different parents, so both rectangles are brought to the view's
            // coordinates before they are compared.
            const QRect botao(notas->notesButton()->mapTo(m_view.get(), QPoint(0, 0)),
                              notas->notesButton()->size());
            QVERIFY(!QRect(fab->mapTo(m_view.get(), QPoint(0, 0)), fab->size()).intersects(botao));
        }
    }

    // A reminder link through the router fires the payment seam once, 120 ms after the first
    // page, and leaves the route without its parameters on the same screen; a code that is not
    // a number does nothing and leaves the route as it is.
    void aReminderLinkThroughTheRouter_data() {
        QTest::addColumn<QString>("codigo");
        // An empty optional marks the rows in which the seam must not fire.
        QTest::addColumn<std::optional<qint64>>("esperado");
        QTest::newRow("15") << QStringLiteral("15") << std::optional<qint64>(15);
        // The register has no such employee; which one to pay is for the payment dialog to say.
        QTest::newRow("negative") << QStringLiteral("-4") << std::optional<qint64>(-4);
        QTest::newRow("letters") << QStringLiteral("abc") << std::optional<qint64>();
        QTest::newRow("blank") << QString() << std::optional<qint64>();
    }
    void aReminderLinkThroughTheRouter() {
        QFETCH(QString, codigo);
        QFETCH(std::optional<qint64>, esperado);
        const QString link = QStringLiteral("/sales/employees?open_payment_for=") + codigo +
                             QStringLiteral("&lembrete_id=3&valor_previsto=150.5&data_vencimento=2026-01-20");
        // Goes to the router directly, without the settling of go(), and waits for the two rows
        // first, because the payment delay counts from the first page.
        router().go(link);
        QVERIFY(esperar([&] { return rh() && rh()->rows().rowCount() == 2; }));
        EmployeesScreen* screen = rh();
        // 500 ms is well past the 120 ms delay, so in the rows without a valid code an empty list
        // means that nothing was fired, not that it is still to come.
        m_clock->advance(500);
        test::settleDesk(m_clock.get());
        if (!esperado) {
            QVERIFY(m_lembretes.isEmpty());
            QCOMPARE(router().currentLocation(), link);
            return;
        }
        QVERIFY(esperar([&] { return m_lembretes.size() == 1; }));
        // The values arrive typed: "3" as a whole number and "150.5" as 150.5, with a dot for the
        // decimals in the link.
        QCOMPARE(m_lembretes.first().codigo, *esperado);
        QCOMPARE(m_lembretes.first().lembreteId, std::optional<qint64>(3));
        QCOMPARE(m_lembretes.first().valorPrevisto, std::optional<double>(150.5));
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales/employees"));
        // Clearing the link neither builds the view again nor fires it again.
        QCOMPARE(rh(), screen);
        // A second span of the same length gives a repeated firing the time to show itself.
        m_clock->advance(500);
        test::settleDesk(m_clock.get());
        QCOMPARE(m_lembretes.size(), 1);
    }
};

// Registers the class with the test runner. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
VK_TEST_CLASS(RhRouteTest)
#include "test_rh_route.moc"
