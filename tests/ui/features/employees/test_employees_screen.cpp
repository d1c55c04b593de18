/*
 * Drives the employees view as the desk opens it: its factory is registered in a view table, and
 * the page is created from a route and then clicked and typed into. The data come from a fake
 * server and time from a fake clock, so the pauses before a search or a reminder are stepped to
 * the millisecond. Reminder links, the bell and navigation end in recorders that the tests read
 * back. Reads are counted from the server's request log, and a test compares that count before and
 * after an action. Setup puts two employees on the server before a page opens, and teardown lets
 * the page go before what it uses.
 */
#include "app/desk_views_wiring.h"
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/navigation/navigator.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/widgets/load_state_view.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_ponto_server.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vk;
using vk::test::FakePontoServer;

namespace employees_screen_test_detail {

// Where the screen sends the route.
struct RecordingNavigator : Navigator {
    // Holds the locations of go and push alike, in call order, so a test can compare the whole
    // list. An empty list means that the view left the route alone.
    QStringList gone;
    void go(const QString& location) override { gone << location; }
    void push(const QString& location) override { gone << location; }
    void pop() override {}
    QString currentLocation() const override { return gone.isEmpty() ? QString() : gone.last(); }
};

// One employee under the keys of the register's JSON. The status is fixed to ATIVO, so callers
// vary just the code, name, document and city.
QJsonObject funcionario(int codigo, const QString& nome, const QString& cpf, const QString& cidade) {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("cpf_cnpj"), cpf);
    o.insert(QStringLiteral("cidade"), cidade);
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// A real click in the middle of the tab, not setCurrentIndex: a tap on the tab that is already
// current changes no index, yet it has to reach the view.
void clicarAba(QTabBar* tabs, int i) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
}

}  // namespace employees_screen_test_detail

namespace est_d = employees_screen_test_detail;

class EmployeesScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePontoServer> m_ponto;
    // The clock that the tests advance by hand. It starts on 15 January 2026 at 10:00, so the
    // reminder's due date of 20 January lies ahead.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<est_d::RecordingNavigator> m_nav;
    // The desk's view table of the test, kept while its page is open.
    std::unique_ptr<SalesViewFactories> m_views;
    // Owns the open page. It is released before the view table, the navigator and the data source,
    // which the page was built from.
    std::unique_ptr<QWidget> m_page;
    QList<LembretePagamentoLink> m_lembretes;

    // Registers the view with the test's own seams, then creates it for the location, query
    // included. Gives null if the table built no EmployeesScreen, so callers check the result
    // before using it.
    EmployeesScreen* abrir(const QString& location) {
        EmployeesScreenServices seams;
        // Stands in for the payment dialog: the link is stored, and its parsed values can be
        // checked without a dialog on the screen.
        seams.openPaymentDialogFromReminder = [this](EmployeesScreen&, const LembretePagamentoLink& l) {
            m_lembretes << l;
        };
        // A plain label with a known object name takes the bell's place, so the title bar can be
        // searched for it.
        seams.makeBell = [] {
            auto* sino = new QLabel(QStringLiteral("sino"));
            sino->setObjectName(QStringLiteral("sinoDeTeste"));
            return sino;
        };
        // The registration comes before createView, which looks the employees view up in the same
        // table.
        registerEmployeesView(*m_views, *m_fx->dataSource, seams);
        SalesViewContext context;
        context.view = SalesView::employees;
        context.match.location = RouteLocation(location);
        m_page.reset(m_views->createView(context));
        auto* screen = qobject_cast<EmployeesScreen*>(m_page.get());
        if (!screen) return nullptr;
        screen->resize(1366, 768);
        screen->show();
        return screen;
    }
    bool esperar(const std::function<bool()>& cond) { return test::waitPaced(cond, *m_clock); }
    // Counts the register's reads since the fixture was made. The number only grows, so tests keep
    // an earlier value and compare against it.
    qsizetype leituras() const { return m_fx->server.requestsTo("GET", "/api/employees").size(); }

  private Q_SLOTS:
    void init() {
        m_ponto = std::make_unique<FakePontoServer>();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The ponto server puts its routes on the fixture's server, so the fixture has to exist
        // first.
        m_ponto->instalar(m_fx->server);
        // Two names without a common start: the search "Beto" must leave one row, and a read
        // without a search text two.
        m_ponto->funcionarios.append(est_d::funcionario(
            12, QStringLiteral("Ana Souza"), QStringLiteral("12345678901"), QStringLiteral("Campinas")));
        m_ponto->funcionarios.append(est_d::funcionario(
            13, QStringLiteral("Beto Lima"), QStringLiteral("98765432100"), QStringLiteral("Sumaré")));
        m_nav = std::make_unique<est_d::RecordingNavigator>();
        // The navigator is registered as a raw pointer while m_nav keeps the ownership, so
        // teardown clears the instance before it frees the object.
        Navigator::setInstance(m_nav.get());
        m_lembretes.clear();
        m_views = std::make_unique<SalesViewFactories>();
        PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
    }
    void cleanup() {
        test::closeVisibleDialogs();
        m_page.reset();
        // Objects released with deleteLater wait for an event. Sending those events here lets them
        // go while the data source and the clock still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Reads still under way have to end before the server and the data source go. The macro
        // runs the event loop while it waits, for at most 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_views.reset();
        Navigator::setInstance(nullptr);
        m_nav.reset();
        m_fx.reset();
        m_clock.reset();
        m_ponto.reset();
        PermissionService::resetForTests();
    }

    // The desk's employees view: three tabs, the first page, a search after the pause, a tab
    // tap that refreshes, and a reminder link that fires once, 120 ms after the first page.
    void theRhScreen() {
        // The link carries four values (employee 15, reminder 3, 150.5 and 20 January 2026), and
        // each is checked below in its parsed form.
        EmployeesScreen* screen =
            abrir(QStringLiteral("/sales/employees?open_payment_for=15&lembrete_id=3&valor_previsto=150.5"
                                 "&data_vencimento=2026-01-20"));
        QVERIFY(screen);
        QCOMPARE(screen->tabs()->count(), 3);
        QCOMPARE(screen->tabs()->tabText(0), QStringLiteral("Colaboradores"));
        QCOMPARE(screen->tabs()->tabText(1), QStringLiteral("Pagamentos"));
        QCOMPARE(screen->tabs()->tabText(2), QStringLiteral("Controle de Ponto"));
        // Outside the desk's frame: its own title bar, "RH" with the bell.
        QCOMPARE(test::findShownByName<QLabel>(screen, QStringLiteral("employeesTitulo"))->text(),
                 QStringLiteral("RH"));
        QVERIFY(test::findShownByName<QLabel>(screen, QStringLiteral("sinoDeTeste")));
        QVERIFY(esperar([&] { return screen->rows().rowCount() == 2; }));
        // One navigation, to the same path without its query. With the link taken out of the
        // route, the route no longer asks for the payment dialog.
        QCOMPARE(m_nav->gone, QStringList{QStringLiteral("/sales/employees")});
        QVERIFY(m_lembretes.isEmpty());
        // The first page is in and no reminder has fired; these 120 ms are what it still waits
        // for.
        m_clock->advance(120);
        QVERIFY(esperar([&] { return m_lembretes.size() == 1; }));
        QCOMPARE(m_lembretes.first().codigo, 15);
        // The comparison with a filled optional tells a value that was read from one that is
        // absent, which a plain number could not.
        QCOMPARE(m_lembretes.first().lembreteId, std::optional<qint64>(3));
        QCOMPARE(m_lembretes.first().valorPrevisto, std::optional<double>(150.5));
        QCOMPARE(m_lembretes.first().dataVencimento->date(), QDate(2026, 1, 20));
        test::grabToPng(screen, QStringLiteral("employees_screen"));

        // Five letters quickly: one load, 300 ms after the last one.
        const qsizetype antes = leituras();
        screen->searchBox()->setFocus(Qt::OtherFocusReason);
        // Five letters and a backspace make six edits that end in "Beto". One read for them shows
        // that each edit starts the pause again.
        QTest::keyClicks(screen->searchBox(), QStringLiteral("Betos"));
        QTest::keyClick(screen->searchBox(), Qt::Key_Backspace);
        m_clock->advance(299);
        // Timers that are due fire from the event loop. Without this turn the unchanged count
        // would prove nothing about the first 299 ms.
        QCoreApplication::processEvents();
        QCOMPARE(leituras(), antes);
        m_clock->advance(1);
        // The request is counted before its answer is in the list, so the wait also asks for the
        // end of loading.
        QVERIFY(esperar([&] { return leituras() == antes + 1 && !screen->controller().state().isLoading; }));
        QCOMPARE(screen->rows().rowCount(), 1);
        QCOMPARE(screen->rows().recordAt(0).nome, QStringLiteral("Beto Lima"));

        // "Colaboradores" tapped: the whole first page, the box keeps its text.
        est_d::clicarAba(screen->tabs(), 0);
        QVERIFY(esperar([&] { return screen->rows().rowCount() == 2; }));
        QCOMPARE(screen->searchBox()->text(), QStringLiteral("Beto"));

        // The time control is built on its first showing, and refreshed by later taps.
        QVERIFY(!screen->controlePontoTab());
        est_d::clicarAba(screen->tabs(), 2);
        QVERIFY(
            esperar([&] { return screen->controlePontoTab() && screen->controlePontoTab()->isVisible(); }));
        QVERIFY(esperar([&] { return !screen->controlePontoTab()->controller()->state().carregando; }));
        // The taps on the tabs and the reads after them have not fired the reminder a second time.
        QCOMPARE(m_lembretes.size(), 1);
    }

    // Hidden and shown again (another page stood over it): the register's first page again
    // without a search text, on the first tab, and nothing of a pending search runs.
    void shownAgainReadsTheFirstPage() {
        EmployeesScreen* screen = abrir(QStringLiteral("/sales/employees"));
        QVERIFY(screen);
        QVERIFY(esperar([&] { return screen->rows().rowCount() == 2; }));
        screen->searchBox()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(screen->searchBox(), QStringLiteral("Beto"));
        m_clock->advance(300);
        QVERIFY(esperar(
            [&] { return !screen->controller().state().isLoading && screen->rows().rowCount() == 1; }));
        // Another tab and an unfinished search ("Betox", its pause still running) give the next
        // showing something to undo: the tab, the text and the pending read.
        est_d::clicarAba(screen->tabs(), 1);
        QTest::keyClicks(screen->searchBox(), QStringLiteral("x"));
        // Taken before hiding, so the one read that follows can only come from hiding and showing.
        const qsizetype antes = leituras();
        screen->hide();
        screen->show();
        QVERIFY(esperar([&] { return leituras() == antes + 1 && !screen->controller().state().isLoading; }));
        QCOMPARE(screen->rows().rowCount(), 2);
        // Two rows alone would not show what was asked, so the last request itself is checked for
        // an empty search text.
        const QUrlQuery ultima = m_fx->server.requestsTo("GET", "/api/employees").last().query;
        QVERIFY(ultima.queryItemValue(QStringLiteral("q")).isEmpty());
        QVERIFY(esperar([&] { return screen->tabs()->currentIndex() == 0; }));
        QVERIFY(esperar([&] { return screen->searchBox() && screen->searchBox()->text().isEmpty(); }));
        // The search typed before hiding never runs.
        m_clock->advance(1000);
        // 1000 ms is well past the 300 ms pause, so a search left pending would have added a read
        // by now.
        QCoreApplication::processEvents();
        QCOMPARE(leituras(), antes + 1);
    }

    // A link that is not a number opens nothing and leaves the route alone.
    void aBadReminderLink_data() {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("blank") << QString();
        QTest::newRow("letters") << QStringLiteral("abc");
    }
    void aBadReminderLink() {
        QFETCH(QString, codigo);
        // The blank row yields "open_payment_for=" with nothing after it, which differs from a
        // link without the parameter.
        EmployeesScreen* screen = abrir(QStringLiteral("/sales/employees?open_payment_for=") + codigo);
        QVERIFY(screen);
        QVERIFY(esperar([&] { return screen->rows().rowCount() == 2; }));
        // More than four times the 120 ms a good link waits, so a reminder that was going to fire
        // would have done so.
        m_clock->advance(500);
        QCoreApplication::processEvents();
        QVERIFY(m_lembretes.isEmpty());
        QVERIFY(m_nav->gone.isEmpty());
    }

    void nobodyFound() {
        // Emptied before the page opens, so the very first read answers with no employees.
        m_ponto->funcionarios = QJsonArray();
        EmployeesScreen* screen = abrir(QStringLiteral("/sales/employees"));
        QVERIFY(screen);
        QVERIFY(esperar([&] { return screen->loadView()->face() == LoadStateView::Face::empty; }));
        QVERIFY(
            test::findByText<QLabel>(screen, QStringLiteral("Nenhum funcionário encontrado."))->isVisible());
    }

    // A register the server could not give is no empty one: "Falha ao carregar colaboradores"
    // with "Tentar novamente" on the shared failed face; a retry shows the employees; a failed
    // reload keeps them under the sentence.
    void aRegisterThatCouldNotBeReadIsNoEmptyOne() {
        const QString failed = QStringLiteral("Falha ao carregar colaboradores");
        // The handler reads this variable at each request, so assigning it between two steps
        // decides how the next read ends.
        int status = 503;
        // Serialised from the employees of the setup, because the handler below answers this route
        // itself.
        const QByteArray lista = QJsonDocument(m_ponto->funcionarios).toJson(QJsonDocument::Compact);
        m_fx->server.on("GET", "/api/employees", [&](const test::RecordedRequest&) {
            return test::FakeResponse::json(status, status == 200 ? lista : QByteArray("{}"));
        });
        EmployeesScreen* screen = abrir(QStringLiteral("/sales/employees"));
        QVERIFY(screen);
        LoadStateView* load = screen->loadView();
        QVERIFY(esperar([&] { return load->face() == LoadStateView::Face::failed; }));
        QCOMPARE(load->failureText(), failed);
        QVERIFY(load->retryButton()->isVisible());
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        // The sentence for an empty register begins with "Nenhum", so no visible label may begin
        // so while the read has failed. The macro prints the offending text.
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->isVisible())
                QVERIFY2(!label->text().startsWith(QStringLiteral("Nenhum")), qPrintable(label->text()));
        test::grabToPng(screen, QStringLiteral("employees_failed"));

        status = 200;
        test::click(load->retryButton());
        QVERIFY(esperar(
            [&] { return screen->rows().rowCount() == 2 && !screen->controller().state().isLoading; }));
        QCOMPARE(load->face(), LoadStateView::Face::content);
        QVERIFY(load->failureText().isEmpty());

        status = 500;
        screen->reload();
        QVERIFY(esperar([&] { return load->failureText() == failed; }));
        // The failed reload changes the sentence but not the rows: both employees from the read
        // before are still there.
        QCOMPARE(screen->rows().rowCount(), 2);
        QVERIFY(load->showsContent());
        QVERIFY(load->retryButton()->isVisible());
        test::grabToPng(screen, QStringLiteral("employees_failed_reload"));
    }
};

// The class declares Q_OBJECT inside a .cpp file, so its generated moc code is included right
// after it.
VK_TEST_CLASS(EmployeesScreenTest)
#include "test_employees_screen.moc"
