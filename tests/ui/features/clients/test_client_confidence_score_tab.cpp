/*
 * Drives the client confidence-score tab through real widgets against a fake HTTP server and a
 * fixed clock, then checks what the tab shows and what it asks the server for. A typical test
 * calls serve() to install canned answers, open() to build the tab over the fixture's data source,
 * and settled() to wait for loading to end before it asserts. The signed-in user lives in m_user
 * and reaches the tab through a callback, while rights live in the static PermissionService, so
 * init() and cleanup() set up and clear that state around each test.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/controller/client_confidence_score_tab_controller.h"
#include "presentation/features/clients/utils/client_score_access.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/client_credito_views.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "presentation/features/clients/widgets/score_criteria_dialog.h"
#include "presentation/widgets/load_state_view.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace client_score_tab_view_test_detail {

// init() gives this instant to FakeClock and ago() counts back from it, so the age of an order
// stays the same whatever day the suite runs.
const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// Gives 10:00 local time on the day `days` calendar days before kNow, as ISO text without a zone
// suffix. ago(40) is 2026-02-08T10:00:00: 20 days back from 20 March is 28 February, and 20 more
// is the 8th.
QString ago(int days) {
    return QDateTime(kNow.date().addDays(-days), QTime(10, 0)).toString(Qt::ISODate);
}

QByteArray compact(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// The two events differ: e1 has a snapshot, a decision and a settled outcome, while e2 has only
// id, source, type and value, so the timeline also has to cope with absent fields. The summary
// counts (2, 1, 1) agree with the events and must change with them.
QByteArray eventsJson() {
    const QJsonArray events{
        QJsonObject{{"eventoId", "e1"},
                    {"fonte", "MOTOR"},
                    {"tipoMovimento", "ADIANTAMENTO"},
                    {"valor", 300},
                    {"status", "QUITADA"},
                    {"temSnapshotPre", true},
                    {"decisaoAlgoritmo", "APROVAR"},
                    {"resultado", QJsonObject{{"quitou", true}, {"diasQuitacao", 12}, {"diasAtraso", 3}}},
                    {"dataEm", "2026-02-01T10:00:00"}},
        QJsonObject{{"eventoId", "e2"}, {"fonte", "EXTRATO"}, {"tipoMovimento", "PERMUTA"}, {"valor", 80}}};
    return QJsonDocument(
               QJsonObject{{"eventos", events},
                           {"resumo", QJsonObject{{"total", 2}, {"comSnapshot", 1}, {"quitadas", 1}}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray profileJson() {
    return QJsonDocument(
               QJsonObject{
                   {"algoritmoVersao", "v2"},
                   {"classificacaoRisco", "BAIXO"},
                   {"scores", QJsonObject{{"comercial", 640}, {"confianca", 720}, {"exposicao", 210}}},
                   {"limites", QJsonObject{{"calculadoV2", 800}}}})
        .toJson(QJsonDocument::Compact);
}

// Ana (id 7) bought three times in the last months and once long ago.
void serve(DataSourceFixture& fx, bool withProfile) {
    // One wildcard handler picks the answer by exact path, so a client path not listed here gets a
    // 404. withProfile is captured by value because the handler runs when requests arrive, after
    // serve() has returned.
    fx.server.on("GET", "/api/clients/*", [withProfile](const RecordedRequest& r) {
        if (r.path == "/api/clients/7") return FakeResponse::json(200, R"({"id":"7","nome":"Ana"})");
        if (r.path == "/api/clients/7/credito/perfil")
            return withProfile ? FakeResponse::json(200, profileJson()) : FakeResponse::json(404, "{}");
        if (r.path == "/api/clients/7/credito/eventos") return FakeResponse::json(200, eventsJson());
        if (r.path == "/api/clients/7/account-current")
            return FakeResponse::json(200, R"({"saldoContaCorrente":-50,"movimentos":[]})");
        return FakeResponse::json(404, "{}");
    });
    // Relative to kNow the orders fall on 2026-03-18, 2026-02-08, 2025-12-10 and 2024-09-26. Only
    // the first is less than 30 days old, so a chart cut to 30 days has fewer purchases to show
    // than one reaching further back.
    const QJsonArray orders{
        QJsonObject{{"orderNumber", "1"}, {"timestamp", ago(2)}, {"total", 100}, {"clienteId", "7"}},
        QJsonObject{{"orderNumber", "2"}, {"timestamp", ago(40)}, {"total", 50}, {"clienteId", "7"}},
        QJsonObject{{"orderNumber", "4"}, {"timestamp", ago(100)}, {"total", 90}, {"clienteId", "7"}},
        QJsonObject{{"orderNumber", "3"}, {"timestamp", ago(540)}, {"total", 70}, {"clienteId", "7"}}};
    // Empty but successful item answers still lead to a score. The same item routes failing lead
    // to the error face, as aScoreThatCouldNotBeWorkedOutSaysSo shows.
    fx.server.onJson("GET", "/api/orders", 200, compact(orders));
    fx.server.onJson("POST", "/api/orders/items-batch", 200, "{}");
    fx.server.onJson("GET", "/api/orders/*", 200, "[]");
    fx.server.onJson("GET", "/api/materials", 200, "[]");
}

ContactSummary ana() {
    ContactSummary c;
    c.id = QStringLiteral("7");
    c.nome = QStringLiteral("Ana");
    return c;
}

UserAccount manager() {
    UserAccount u;
    u.id = 1;
    u.usuarioLogin = QStringLiteral("gerente1");
    u.privilegio = QStringLiteral("gerente");
    return u;
}

void grant(const QStringList& rights) {
    PermissionService::setFromLogin(false, rights, true, QStringLiteral("gerente"));
}

}  // namespace client_score_tab_view_test_detail

class ClientConfidenceScoreTabTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
    // m_hadTz is needed to know whether to restore the value or unset it.
    QByteArray m_savedTz;
    std::unique_ptr<DataSourceFixture> m_fx;
    std::unique_ptr<vk::test::FakeClock> m_clock;
    // The tab reads this through a callback, so a test can change or reset it while the tab is
    // open. The tab is not notified of the change by itself.
    std::optional<UserAccount> m_user;
    std::unique_ptr<ClientConfidenceScoreTab> m_tab;

    // Shows the tab without waiting for its load, which lets a test look at the loading view
    // before it calls settled(). A second call within a test destroys the previous tab, and
    // pointers to it then dangle.
    ClientConfidenceScoreTab* open(int width = 1000, int height = 760) {
        namespace t = client_score_tab_view_test_detail;
        m_tab = std::make_unique<ClientConfidenceScoreTab>(t::ana(), *m_fx->dataSource,
                                                           [this] { return m_user; });
        m_tab->resize(width, height);
        m_tab->show();
        return m_tab.get();
    }
    // Needs both signs of rest: an idle controller and a view other than loading. The error and
    // denied views satisfy it too, so true means finished, not succeeded.
    bool settled() {
        return vk::test::waitFor([this] {
            return m_tab && !m_tab->controller().isRunning() &&
                   m_tab->view() != ClientConfidenceScoreTab::View::loading;
        });
    }
    // Counts by exact path whatever the method, so /api/clients/7/credito/perfil does not count
    // towards /api/clients/7. The reload tests compare the count before and after an action
    // instead of expecting a fixed total.
    qsizetype asked(const QString& path) const {
        qsizetype n = 0;
        for (const RecordedRequest& r : m_fx->server.requests)
            if (r.path == path) ++n;
        return n;
    }

  private Q_SLOTS:
    // The canned times carry no zone, so the zone is pinned to keep them from shifting with the
    // machine's setting. The variable belongs to the whole process, hence the saved value that
    // cleanupTestCase() puts back.
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
    }
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
    }
    void init() {
        namespace t = client_score_tab_view_test_detail;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        m_clock = std::make_unique<vk::test::FakeClock>(t::kNow);
        m_fx = std::make_unique<DataSourceFixture>();
        m_fx->signIn();
        m_user = t::manager();
        t::grant({QStringLiteral("clientes.score")});
    }
    // The tab uses the data source owned by m_fx, so it goes first. Deferred deletions are then
    // sent explicitly, because a plain processEvents() does not deliver them, and pending I/O
    // drains before the fixture is destroyed.
    void cleanup() {
        // A failed QVERIFY returns from the test slot at once and Qt Test still calls cleanup(),
        // so a load may be in flight here and is given time to end.
        if (m_tab) (void)settled();
        m_tab.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)vk::test::waitFor([] { return PendingIo::count() == 0; });
        m_fx.reset();
        m_clock.reset();
        PermissionService::clear();
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    void managerReadsTheWholeTab() {
        namespace t = client_score_tab_view_test_detail;
        t::serve(*m_fx, true);
        ClientConfidenceScoreTab* tab = open();
        // The first build is the progress view; the load starts right after it.
        QCOMPARE(tab->view(), ClientConfidenceScoreTab::View::loading);
        QVERIFY(settled());
        QCOMPARE(tab->view(), ClientConfidenceScoreTab::View::result);
        QVERIFY(tab->header()->titleLine()->text().startsWith(QStringLiteral("Nota do cliente: ")));
        QVERIFY(tab->header()->titleLine()->text().endsWith(QStringLiteral(" de 1000")));
        // The panel has one axis for each of the three scores in profileJson(). Checking the
        // pointer first matters: a failed QVERIFY returns, so the next line never dereferences
        // null.
        QVERIFY(tab->findChild<ClientCreditoEixosPanel*>());
        QCOMPARE(tab->findChild<ClientCreditoEixosPanel*>()->axes().size(), 3);
        auto* timeline = tab->findChild<ClientCreditoEventosTimeline*>();
        QVERIFY(timeline);
        QVERIFY(timeline->qualityCard());
        QCOMPARE(timeline->tiles().size(), 2);

        QStringList titles;
        // The credit timeline block is passed over, so neither its title nor its state is checked
        // here. The other titles keep the order of blocks(), which makes the comparison below
        // sensitive to order as well as wording.
        for (ClientScoreCollapsibleBlock* b : tab->blocks()) {
            if (b->title() == QStringLiteral("Linha do tempo de credito")) continue;
            titles << b->title();
            QVERIFY2(!b->isExpanded(), qPrintable(b->title()));
        }
        QCOMPARE(titles, (QStringList{"Resumo do crédito", "Como o cliente tem pago", "Quanto está em aberto",
                                      "Histórico ao longo do tempo", "Outras notas do cliente",
                                      "Sugestão para o vendedor"}));
        auto* summary = tab->block(QStringLiteral("Resumo do crédito"))->child()->findChild<QLabel*>();
        QVERIFY(summary);
        auto* grid =
            qobject_cast<ClientScoreMetricGrid*>(tab->block(QStringLiteral("Resumo do crédito"))->child());
        QVERIFY(grid);
        QCOMPARE(grid->items().first().label, QStringLiteral("Limite (modelo v2)"));

        // The period chips rebuild the chart from what was read: nothing is asked again.
        ClientScoreCollapsibleBlock* history = tab->block(QStringLiteral("Histórico ao longo do tempo"));
        // The block starts collapsed, so it is opened before a chip inside it is clicked.
        QTest::mouseClick(history->toggle(), Qt::LeftButton);
        QVERIFY(history->isExpanded());
        const qsizetype sent = m_fx->server.requests.size();
        ClientScoreEvolutionChart* chart = tab->evolutionChart();
        // A copy, so it still holds the first series after the chip has changed the chart and
        // gives the inequality below something to differ from.
        const QList<ClientEvolutionPeriod> yearSeries = chart->series();
        QTest::mouseClick(chart->chip(ClientEvolutionFilter::d30), Qt::LeftButton);
        QCOMPARE(tab->controller().state().evolutionFilter, ClientEvolutionFilter::d30);
        QCOMPARE(chart->series(), tab->controller().state().evolutionSeries);
        QVERIFY(chart->series() != yearSeries);
        QCOMPARE(tab->evolutionChart(), chart);  // the same chart, only its series changed
        QCOMPARE(m_fx->server.requests.size(), sent);

        // "Ver como a nota foi calculada" opens the criteria and "Fechar" closes them.
        QTest::mouseClick(tab->criteriaButton(), Qt::LeftButton);
        // The QPointer turns null when the dialog is destroyed, so the later wait on isNull()
        // proves that closing deletes the dialog and does not merely hide it.
        QPointer<ScoreCriteriaDialog> criteria = tab->findChild<ScoreCriteriaDialog*>();
        QVERIFY(criteria);
        QTRY_VERIFY(criteria->isVisible());
        QVERIFY(!criteria->cards().isEmpty());
        QTest::mouseClick(criteria->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(criteria.isNull());

        // F5 loads again; the period in force is kept and the blocks start collapsed.
        const qsizetype perfil = asked(QStringLiteral("/api/clients/7/credito/perfil"));
        // The closed dialog took the window system's focus with it: the tab's window asks again.
        tab->window()->activateWindow();
        QApplication::setActiveWindow(tab);
        QVERIFY(QTest::qWaitForWindowActive(tab));
        tab->refreshButton()->setFocus();
        QTest::keyClick(tab->refreshButton(), Qt::Key_F5);
        QVERIFY(settled());
        QVERIFY(asked(QStringLiteral("/api/clients/7/credito/perfil")) > perfil);
        QCOMPARE(tab->view(), ClientConfidenceScoreTab::View::result);
        // The chart and the block are fetched from the tab again instead of through `chart` and
        // `history`, so these checks hold even if the reload replaced the widgets.
        QCOMPARE(tab->evolutionChart()->filter(), ClientEvolutionFilter::d30);
        QVERIFY(tab->evolutionChart()->chip(ClientEvolutionFilter::d30)->isChecked());
        QCOMPARE(tab->evolutionChart()->series(), tab->controller().state().evolutionSeries);
        QVERIFY(!tab->block(QStringLiteral("Histórico ao longo do tempo"))->isExpanded());
    }

    // Orders whose items could not be read give no score: the failed face with the tab's own
    // sentence and "Tentar novamente"; once the server answers the retry shows the score.
    void aScoreThatCouldNotBeWorkedOutSaysSo() {
        namespace t = client_score_tab_view_test_detail;
        t::serve(*m_fx, true);
        // Registered after serve() for the same routes, so the test relies on the newer answers
        // taking effect. The order list, profile and events still succeed, which leaves the unread
        // items as the cause of the error.
        m_fx->server.onJson("POST", "/api/orders/items-batch", 500, "{}");
        m_fx->server.onJson("GET", "/api/orders/*", 500, "{}");
        ClientConfidenceScoreTab* tab = open();
        QVERIFY(settled());
        QCOMPARE(tab->view(), ClientConfidenceScoreTab::View::error);
        QCOMPARE(tab->loadView()->face(), LoadStateView::Face::failed);
        QCOMPARE(tab->loadView()->failureText(),
                 QStringLiteral("Não foi possível calcular a nota de confiança."));
        QVERIFY(!tab->loadView()->showsContent());
        vk::test::grabToPng(tab, QStringLiteral("client_score_failed_light"));
        m_fx->server.onJson("POST", "/api/orders/items-batch", 200, "{}");
        m_fx->server.onJson("GET", "/api/orders/*", 200, "[]");
        QTest::mouseClick(tab->loadView()->retryButton(), Qt::LeftButton);
        // settled() would not do here: the error view already satisfies it, so it could return
        // before the retry has begun.
        QVERIFY(vk::test::waitFor([&] { return tab->view() == ClientConfidenceScoreTab::View::result; }));
        QCOMPARE(tab->loadView()->face(), LoadStateView::Face::content);
        QVERIFY(tab->header()->titleLine()->text().startsWith(QStringLiteral("Nota do cliente: ")));
    }

    void withoutProfileTheFallbackCardReloads() {
        namespace t = client_score_tab_view_test_detail;
        t::serve(*m_fx, false);
        ClientConfidenceScoreTab* tab = open();
        QVERIFY(settled());
        QVERIFY(!tab->findChild<ClientCreditoEixosPanel*>());
        auto* reload = tab->findChild<QPushButton*>(QStringLiteral("clientCreditoEixosReload"));
        QVERIFY(reload);
        QCOMPARE(reload->text(), QStringLiteral("Recarregar"));
        // The profile route answers 404 after the click as well, so the view cannot show that
        // anything was reloaded. The growing request count does.
        const qsizetype before = asked(QStringLiteral("/api/clients/7/credito/perfil"));
        QTest::mouseClick(reload, Qt::LeftButton);
        QVERIFY(settled());
        QVERIFY(asked(QStringLiteral("/api/clients/7/credito/perfil")) > before);
    }

    // Once permissions are loaded the right decides: clientes.score admits a plain user, and a
    // manager lacking it is refused. Before that the privilege text decides, and " Administrador "
    // passes despite its spaces and capital. With nobody signed in the answer is no, even with the
    // right granted.
    void gate_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("permissionsLoaded");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("right granted") << true << true << QStringList{"clientes.score"} << "user" << true;
        QTest::newRow("manager without the right")
            << true << true << QStringList{"clientes.extrato"} << "gerente" << false;
        QTest::newRow("before permissions: manager") << true << false << QStringList{} << "gerente" << true;
        QTest::newRow("before permissions: admin")
            << true << false << QStringList{} << " Administrador " << true;
        QTest::newRow("before permissions: seller") << true << false << QStringList{} << "vendedor" << false;
        QTest::newRow("nobody signed in")
            << false << true << QStringList{"clientes.score"} << "gerente" << false;
    }
    void gate() {
        namespace t = client_score_tab_view_test_detail;
        QFETCH(bool, signedIn);
        QFETCH(bool, permissionsLoaded);
        QFETCH(QStringList, rights);
        QFETCH(QString, privilege);
        QFETCH(bool, allowed);
        // init() has already granted the right, so it is cleared first. Otherwise the rows with
        // permissionsLoaded false would run with permissions in place.
        PermissionService::clear();
        if (permissionsLoaded) t::grant(rights);
        // Set before the reset below, because writing through an empty optional is undefined
        // behaviour.
        m_user->privilegio = privilege;
        if (!signedIn) m_user.reset();
        t::serve(*m_fx, true);
        ClientConfidenceScoreTab* tab = open();
        QVERIFY(settled());
        QCOMPARE(tab->view() != ClientConfidenceScoreTab::View::accessDenied, allowed);
        // A refused user never makes the engine read anything.
        if (!allowed) QCOMPARE(asked(QStringLiteral("/api/orders")), 0);
    }

    void logoutWhileShownRestricts() {
        namespace t = client_score_tab_view_test_detail;
        t::serve(*m_fx, true);
        ClientConfidenceScoreTab* tab = open();
        QVERIFY(settled());
        QCOMPARE(tab->view(), ClientConfidenceScoreTab::View::result);
        m_user.reset();
        // Resetting m_user emits nothing, so the tab has to be told. The view is compared right
        // after this call with no wait, so the denied view must be in place when it returns.
        tab->sessionChanged();
        QCOMPARE(tab->view(), ClientConfidenceScoreTab::View::accessDenied);
        auto* denied = tab->findChild<ClientScoreAccessDenied*>();
        QVERIFY(denied->isVisible());
        QStringList texts;
        for (QLabel* l : denied->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Acesso restrito")));
        QVERIFY(texts.contains(
            QStringLiteral("Esta tela só pode ser vista por gerentes e administradores financeiros.")));
        // F5 stays inert while refused.
        QApplication::setActiveWindow(tab);
        QVERIFY(QTest::qWaitForWindowActive(tab));
        const qsizetype sent = m_fx->server.requests.size();
        QTest::keyClick(tab, Qt::Key_F5);
        QCOMPARE(m_fx->server.requests.size(), sent);
    }

    void detailScreenOffersTheTabFirst() {
        namespace t = client_score_tab_view_test_detail;
        t::serve(*m_fx, true);
        ClientDetailScreen::Extensions ext;
        ext.canViewScore = [](const std::optional<UserAccount>& user) {
            return canAccessClientConfidenceScore(
                user ? std::optional<QString>(user->privilegio) : std::nullopt, user);
        };
        // The parent passed in owns the returned tab and deletes it. The tab reaches m_fx and
        // m_user through `this`, so the screen has to be destroyed before the fixture.
        ext.scoreTab = [this](const ContactSummary& client, QWidget* parent) -> QWidget* {
            return new ClientConfidenceScoreTab(
                client, *m_fx->dataSource, [this] { return m_user; }, parent);
        };
        auto screen = std::make_unique<ClientDetailScreen>(
            t::ana(), ClientDetailMainTab::score, *m_fx->dataSource, [this] { return m_user; },
            ClientDetailScreen::Reload{}, ClientDetailScreen::EditClient{}, ext);
        QCOMPARE(screen->tabs()->tabText(0), QStringLiteral("Confiança"));
        auto* tab = qobject_cast<ClientConfidenceScoreTab*>(screen->tabs()->widget(0));
        QVERIFY(tab);
        // settled() cannot serve here, since it looks at m_tab, which stays empty while the screen
        // owns the tab.
        QVERIFY(vk::test::waitFor([tab] {
            return !tab->controller().isRunning() && tab->view() == ClientConfidenceScoreTab::View::result;
        }));
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void looksInBothThemes() {
        namespace t = client_score_tab_view_test_detail;
        t::serve(*m_fx, true);
        ClientConfidenceScoreTab* tab = open(1366, 768);
        QVERIFY(settled());
        for (ClientScoreCollapsibleBlock* b : tab->blocks()) b->setExpanded(true);
        for (ThemeBrightness look : {ThemeBrightness::light, ThemeBrightness::dark}) {
            // The same open tab is kept for both rounds, so it has to restyle itself live. Events
            // are processed before the grab to let pending style and layout work finish.
            applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look));
            QCoreApplication::processEvents();
            const QString name =
                look == ThemeBrightness::light ? QStringLiteral("light") : QStringLiteral("dark");
            vk::test::grabToPng(tab, QStringLiteral("score_tab_%1").arg(name));
            // The first image is limited to the tab's 1366 by 768; grabbing the widget inside
            // list() also captures content that is scrolled out of view.
            vk::test::grabToPng(tab->list()->widget(), QStringLiteral("score_list_%1").arg(name));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp, so its .moc has to be included here, after the class
// definition.
VK_TEST_CLASS(ClientConfidenceScoreTabTest)
#include "test_client_confidence_score_tab.moc"
