/*
 * Drives the dashboard screen against a fake API server, with the clock set to 2026-03-15 09:41,
 * and checks what stands on screen through object names and visible texts. Each case starts from
 * Harness, which signs in and seeds the server; three take their screen from it, and the two
 * failure cases build their own with reads that can throw. Loading is asynchronous, so a case
 * shows the screen and waits on the controller's state before it looks at widgets. Between cases,
 * cleanup waits until pending I/O is over and resets the shared permissions.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "domain/errors/api_error.h"
#include "presentation/features/dashboard/dashboard_test_server.h"
#include "presentation/features/dashboard/view/dashboard_screen.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace vk;

namespace dashboard_screen_test_detail {

using test::DashboardTestServer;

// Accounts differ between cases only in privilegio; the id and the login stay the same, so a
// change in what the screen shows comes from the privilege or from there being no account at all.
UserAccount account(const QString& privilegio) {
    UserAccount user;
    user.id = 3;
    user.usuarioLogin = QStringLiteral("gil");
    user.privilegio = privilegio;
    return user;
}

// The visible texts of the labels of that name inside root, in order.
QStringList texts(QWidget* root, const char* name) {
    QStringList out;
    // findChildren goes down the whole tree in child order, which is what lets the cases compare
    // whole lists. isVisibleTo(root) leaves out labels hidden somewhere below root, and it works
    // on a single card as root just as on the screen.
    for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(name)))
        if (label->isVisibleTo(root)) out << label->text();
    return out;
}

// Matches a label's whole text, not a part of it: looking for "Dashboard" is not satisfied by a
// longer sentence that contains the word.
bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text() == text) return true;
    return false;
}

// Answers every held request as it arrives until the condition holds (the client keeps only a
// few connections per host, so not every request is held at once).
bool releaseUntil(test::FakeApiServer& server, const std::function<bool()>& done) {
    // heldCount is read again on each turn and on each poll, so requests that could only be sent
    // after earlier ones were answered are released too. The condition is asked after the
    // releases, once per poll.
    return test::waitFor([&] {
        for (int i = 0; i < server.heldCount(); ++i) server.releaseHeld(i);
        return done();
    });
}

// The order is child order, and the cases index into it: for both card types 0 and 1 belong to
// today's section, 2 and 3 to the month's. Card has to be a Q_OBJECT class, since findChildren
// tells the types apart by their meta-object.
template <class Card>
QList<Card*> cards(QWidget* root) {
    QList<Card*> out;
    for (Card* card : root->findChildren<Card*>())
        if (card->isVisibleTo(root)) out << card;
    return out;
}

// Null when no such button can be seen, so the cases use it both to press the button and to assert
// that none is offered.
QPushButton* retryButton(QWidget* root) {
    for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("dashboardTentarDeNovo")))
        if (b->isVisibleTo(root)) return b;
    return nullptr;
}

// Holds what a screen needs and must outlive it: the screen keeps a raw pointer to the data source
// and a callback that captures this Harness. The cases therefore declare the harness before the
// screen, so the screen is destroyed first.
struct Harness {
    explicit Harness(std::optional<UserAccount> who = account(QStringLiteral("gerente")))
        : user(std::move(who)) {
        fx.signIn();
        // Only the day 2026-03-15 is seeded. The month's reads find no entry of their own, which
        // is how the cases get a section with "R$ 0,00", "0 pedidos" and no purchases.
        server.summaries.insert(DashboardTestServer::key("2026-03-15", "purchase"),
                                "{\"order_count\": 1234, \"total_compras\": 12345.6}");
        // The sale's figures come as strings, one with a decimal comma, while the purchase's are
        // JSON numbers. Both forms must be read: "980,4" has to end up as "R$ 980,40" and "3" as
        // "3 pedidos".
        server.summaries.insert(DashboardTestServer::key("2026-03-15", "sale"),
                                "{\"order_count\": \"3\", \"total_vendas\": \"980,4\"}");
        // The materials are chosen so that the two highlights differ: Cobre mel wins by weight
        // (80.256 against 20) and Alumínio latinha by money (4000 against 3200). totalWeight is
        // not their sum (100.256), so the card's 1.234,5 kg can only come from totalWeight itself.
        server.quantities.insert(
            DashboardTestServer::key("2026-03-15", "purchase"),
            "{\"totalWeight\": 1234.5, \"data\": [{\"material\": \"Cobre mel\", "
            "\"quantity\": 80.256, \"valor\": 3200}, {\"material\": \"Alumínio latinha\", "
            "\"quantity\": 20, \"valor\": 4000}]}");
        server.quantities.insert(DashboardTestServer::key("2026-03-15", "sale"), "{\"totalWeight\": 500}");
        server.install(fx.server);
    }
    // The screen comes back sized but not shown, so a case can still set server.hold before show()
    // and catch the first load half way.
    std::unique_ptr<DashboardScreen> screen() {
        DashboardController::Services services;
        services.dataSource = fx.dataSource.get();
        // The account is read from the harness on each call instead of being copied, so a case can
        // sign the user out or change the account under a living screen by assigning h.user.
        services.currentUser = [this] { return user; };
        auto s = std::make_unique<DashboardScreen>(std::move(services));
        s->resize(1366, 768);
        return s;
    }
    // Counts the reads of both endpoints together. One full load is 2 periods x 2 sides x 2
    // endpoints = 8 requests, so a reload brings the total to 16 and a refused load leaves it at
    // 0.
    int requests() const {
        return int(fx.server.requestsTo("GET", "/api/orders/applied-summary").size() +
                   fx.server.requestsTo("GET", "/api/orders/material-quantities").size());
    }

    // Declared first, so it is built before the fixture, the server and any screen, and is
    // destroyed after them.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(9, 41))};
    test::DataSourceFixture fx;
    DashboardTestServer server;
    // Empty means that nobody is signed in.
    std::optional<UserAccount> user;
};

}  // namespace dashboard_screen_test_detail

// Qt Test runs each private slot as a case, once per row where a matching _data slot exists, and
// calls cleanup after each run.
class DashboardScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // By now the case's locals, screen and harness included, are gone. The wait lets tasks that
    // were still under way finish, so that none of them runs on into the next case under
    // permissions that have been reset.
    void cleanup() {
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        PermissionService::resetForTests();
    }

    void aGerenteReadsTodayAndTheMonth() {
        namespace d = dashboard_screen_test_detail;
        d::Harness h;
        auto screen = h.screen();
        screen->show();
        // The bundle is set when the load as a whole has succeeded, so once this wait is over all
        // the figures below can be read without further waiting.
        QVERIFY(test::waitFor([&] { return screen->controller().state().bundle.has_value(); }));
        QCOMPARE(h.requests(), 8);
        QWidget* w = screen.get();
        QVERIFY(!screen->recusado());
        QVERIFY(d::showsText(w, QStringLiteral("Dashboard")));
        QVERIFY(d::showsText(w, QStringLiteral("Resumo de compras e vendas — somente visualização")));
        // Today stands before the month, and the card lists below follow the same order.
        QCOMPARE(d::texts(w, "dashboardSecaoTitulo"), (QStringList{"Hoje", "Mês atual"}));
        QCOMPARE(d::texts(w, "dashboardSecaoSubtitulo"),
                 (QStringList{QStringLiteral("15/03/2026"), QStringLiteral("março 2026")}));
        QCOMPARE(d::texts(w, "dashboardAtualizadoEm"), QStringList{QStringLiteral("Atualizado às 09:41")});
        const QList<DashboardOpCard*> sides = d::cards<DashboardOpCard>(w);
        QCOMPARE(sides.size(), 4);
        // Today: money, weights with at most two decimals, counts with a thousands dot.
        QCOMPARE(sides[0]->fields().titulo, QStringLiteral("Compras"));
        QCOMPARE(d::texts(sides[0], "dashboardCardValor"), QStringList{QStringLiteral("R$ 12.345,60")});
        QCOMPARE(d::texts(sides[0], "dashboardCardPeso"), QStringList{QStringLiteral("1.234,5 kg")});
        QCOMPARE(d::texts(sides[0], "dashboardCardPedidos"), QStringList{QStringLiteral("1.234 pedidos")});
        QCOMPARE(sides[1]->fields().titulo, QStringLiteral("Vendas"));
        QCOMPARE(d::texts(sides[1], "dashboardCardValor"), QStringList{QStringLiteral("R$ 980,40")});
        QCOMPARE(d::texts(sides[1], "dashboardCardPeso"), QStringList{QStringLiteral("500 kg")});
        QCOMPARE(d::texts(sides[1], "dashboardCardPedidos"), QStringList{QStringLiteral("3 pedidos")});
        const QList<DashboardMaterialCard*> highlights = d::cards<DashboardMaterialCard>(w);
        QCOMPARE(highlights.size(), 4);
        QCOMPARE(highlights[0]->fields().titulo, QStringLiteral("Mais comprado"));
        QCOMPARE(d::texts(highlights[0], "dashboardCardMaterial"), QStringList{QStringLiteral("Cobre mel")});
        // The weight is rounded to two decimals, 80.256 to 80,26. In this card the weight is the
        // main figure and the money the third line; "Maior gasto" below has them the other way
        // round.
        QCOMPARE(d::texts(highlights[0], "dashboardCardValor"), QStringList{QStringLiteral("80,26 kg")});
        QCOMPARE(d::texts(highlights[0], "dashboardCardTerceira"),
                 QStringList{QStringLiteral("R$ 3.200,00")});
        QCOMPARE(highlights[1]->fields().titulo, QStringLiteral("Maior gasto"));
        QCOMPARE(d::texts(highlights[1], "dashboardCardMaterial"),
                 QStringList{QStringLiteral("Alumínio latinha")});
        QCOMPARE(d::texts(highlights[1], "dashboardCardValor"), QStringList{QStringLiteral("R$ 4.000,00")});
        QCOMPARE(d::texts(highlights[1], "dashboardCardTerceira"), QStringList{QStringLiteral("20 kg")});
        // The month had no purchases: both highlights say so, with no third line.
        for (int i : {2, 3}) {
            QCOMPARE(d::texts(highlights[i], "dashboardCardMaterial"),
                     QStringList{QStringLiteral("Sem compras no período")});
            QCOMPARE(d::texts(highlights[i], "dashboardCardValor"), QStringList{QStringLiteral("—")});
            QVERIFY(d::texts(highlights[i], "dashboardCardTerceira").isEmpty());
        }
        // The month's cards still show zeros for the figures, whereas its highlights use a dash,
        // because a highlight without a purchase has no material to name.
        QCOMPARE(sides[2]->fields().valor, QStringLiteral("R$ 0,00"));
        QCOMPARE(sides[2]->fields().pedidos, QStringLiteral("0 pedidos"));
        // The two cards of a row share the width.
        QCOMPARE(sides[0]->width(), sides[1]->width());
        QCOMPARE(highlights[0]->width(), highlights[1]->width());
        QVERIFY(test::cutLabels(w, QStringLiteral("Resumo")).isEmpty());
        QVERIFY(test::unreachableButtons(w).isEmpty());
        QVERIFY(test::emptyIcons(w).isEmpty());
    }

    // The scenario is a plain name that screenStates branches on. A row whose name matches no
    // branch ends in QFAIL, so a new row without its branch cannot pass unnoticed.
    void screenStates_data() {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("nobody signed in") << QStringLiteral("nobody");
        QTest::newRow("loading") << QStringLiteral("loading");
        QTest::newRow("reloading with figures") << QStringLiteral("reloading");
        QTest::newRow("refused by the load, then allowed") << QStringLiteral("failedEmpty");
    }
    void screenStates() {
        namespace d = dashboard_screen_test_detail;
        QFETCH(QString, scenario);
        std::optional<UserAccount> who = d::account(QStringLiteral("gerente"));
        if (scenario == QLatin1String("refused")) {
            who = d::account(QStringLiteral("usuario"));
            // This login carries one permission, for orders, and none for the dashboard.
            PermissionService::setFromLogin(false, {QStringLiteral("nav.pedidos")}, true,
                                            QStringLiteral("usuario"));
        } else if (scenario == QLatin1String("nobody")) {
            who.reset();
            // The permissions are set as for a master, so the refusal that follows can only come
            // from the missing account.
            PermissionService::setFromLogin(true, {}, true, QStringLiteral("master"));
        }
        // The permissions are set before the screen is built, because the screen decides from them
        // what it shows and whether its first load may ask the server.
        d::Harness h(who);
        auto screen = h.screen();
        QWidget* w = screen.get();
        if (scenario == QLatin1String("refused") || scenario == QLatin1String("nobody")) {
            screen->show();
            // The first load ran and stored the refusal without asking the server.
            QVERIFY(test::waitFor([&] { return !screen->controller().state().carregando; }));
            QVERIFY(screen->recusado());
            QCOMPARE(screen->controller().state().erro,
                     std::optional(DashboardController::textoSemPermissao()));
            QCOMPARE(h.requests(), 0);
            QVERIFY(d::showsText(w, DashboardScreen::textoRecusa()));
            // The refusal is one label with two lines, which is why showsText, comparing whole
            // texts, finds it in one piece.
            QCOMPARE(DashboardScreen::textoRecusa().split(QLatin1Char('\n')).size(), 2);
            QVERIFY(!d::showsText(w, QStringLiteral("Dashboard")));
            QVERIFY(!screen->refreshButton()->isVisibleTo(w));
            // F5 asks nothing either.
            QTest::keyClick(w, Qt::Key_F5);
            // Events are processed before counting, so that a request the key press might have
            // started gets its chance to reach the server and be counted.
            QCoreApplication::processEvents();
            QCOMPARE(h.requests(), 0);
            test::grabToPng(w, QStringLiteral("dashboard_refused"));
            return;
        }
        if (scenario == QLatin1String("loading")) {
            // Holding must be on before show(); otherwise the answers could arrive before the
            // loading state has been looked at.
            h.server.hold = true;
            screen->show();
            QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() >= 1; }));
            QVERIFY(w->findChild<QProgressBar*>(QStringLiteral("dashboardCarregando")));
            QVERIFY(!screen->refreshButton()->isEnabled());
            // With no earlier bundle there is nothing to show while loading, so the progress bar
            // stands alone. A reload, in the next scenario, keeps its cards instead.
            QVERIFY(d::cards<DashboardOpCard>(w).isEmpty());
            QVERIFY(d::releaseUntil(h.fx.server, [&] { return !screen->controller().state().carregando; }));
            QVERIFY(screen->refreshButton()->isEnabled());
            QCOMPARE(d::cards<DashboardOpCard>(w).size(), 4);
            return;
        }
        screen->show();
        QVERIFY(test::waitFor([&] { return screen->controller().state().bundle.has_value(); }));
        if (scenario == QLatin1String("reloading")) {
            // Only the second load is held: the first has already filled the cards, and they must
            // stay, with their old values, while the refresh button is disabled.
            h.server.hold = true;
            QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
            QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() >= 1; }));
            QVERIFY(!screen->refreshButton()->isEnabled());
            QCOMPARE(d::cards<DashboardOpCard>(w).size(), 4);
            QCOMPARE(d::cards<DashboardOpCard>(w)[0]->fields().valor, QStringLiteral("R$ 12.345,60"));
            QVERIFY(d::releaseUntil(h.fx.server, [&] { return !screen->controller().state().carregando; }));
            QCOMPARE(h.requests(), 16);
            return;
        }
        if (scenario == QLatin1String("failedEmpty")) {
            // Signed out under the screen and back in: the load's own check refused meanwhile.
            h.user.reset();
            QTest::keyClick(w, Qt::Key_F5);  // refused: nothing shown but the refusal
            // A refused load drops the figures as well, unlike a load that fails, so someone
            // without access is not left looking at them.
            QVERIFY(test::waitFor([&] { return !screen->controller().state().bundle; }));
            // The screen takes up the changed account only when it is told of the session change,
            // here first for the missing account and below for the new one.
            screen->sessionChanged();
            QVERIFY(screen->recusado());
            h.user = d::account(QStringLiteral("administrador"));
            screen->sessionChanged();
            QVERIFY(!screen->recusado());
            // Coming back does not load by itself here: the refusal stored by the earlier load is
            // still the controller's error, and with no bundle it is shown together with the retry
            // button. Pressing that button starts the load that succeeds.
            QCOMPARE(d::texts(w, "dashboardErro"), QStringList{DashboardController::textoSemPermissao()});
            QPushButton* retry = d::retryButton(w);
            QVERIFY(retry);
            QTest::mouseClick(retry, Qt::LeftButton);
            QVERIFY(test::waitFor([&] { return screen->controller().state().bundle.has_value(); }));
            QVERIFY(d::texts(w, "dashboardErro").isEmpty());
            QCOMPARE(d::cards<DashboardOpCard>(w).size(), 4);
            return;
        }
        QFAIL("unknown scenario");
    }

    void aFailureKeepsTheFiguresAboveTheError() {
        namespace d = dashboard_screen_test_detail;
        d::Harness h;
        // Shared between the case and the read below, which is copied into the services: switching
        // it here changes what the loader's own copy does from the next load on.
        auto failing = std::make_shared<bool>(false);
        SalesLocalDataSource* ds = h.fx.dataSource.get();
        DashboardController::Services services;
        services.currentUser = [] { return std::optional(d::account(QStringLiteral("gerente"))); };
        DashboardSummaryLoader::Reads reads;
        // The parameters are taken by value so that they live in the coroutine's frame across the
        // co_await. A failed read is turned into an ApiError, since the loader learns of failures
        // from exceptions.
        reads.appliedSummary = [ds, failing](QDateTime a, QDateTime b, QString s) -> QCoro::Task<JsonObject> {
            const ReadResult<JsonObject> read = co_await ds->fetchOrdersAppliedSummary(a, b, s);
            if (!read) throw ApiError(read.error());
            JsonObject answer = read.value();
            // The flag is looked at after the answer has arrived, so the failing reload still goes
            // to the server and breaks off only at the end.
            if (*failing) throw std::runtime_error("falha simulada");
            co_return answer;
        };
        // This read goes on succeeding: one failing kind of read is enough to make the whole load
        // fail.
        reads.materialQuantities = [ds](QDateTime a, QDateTime b, QString s) -> QCoro::Task<JsonObject> {
            const ReadResult<JsonObject> read = co_await ds->fetchOrderMaterialQuantities(a, b, s);
            if (!read) throw ApiError(read.error());
            co_return read.value();
        };
        // The reads take the place of the data source, so services.dataSource is not set in this
        // case.
        services.reads = reads;
        DashboardScreen screen(std::move(services));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().state().bundle.has_value(); }));
        *failing = true;
        QTest::keyClick(&screen, Qt::Key_F5);
        QVERIFY(test::waitFor([&] { return screen.controller().state().erro.has_value(); }));
        QCOMPARE(d::texts(&screen, "dashboardErro"),
                 QStringList{QStringLiteral("Não foi possível carregar o dashboard.")});
        // Retry is offered only where there are no figures. With the previous bundle still on
        // screen the refresh button does that work, and it must be enabled again after the
        // failure.
        QVERIFY(!d::retryButton(&screen));
        QCOMPARE(d::cards<DashboardOpCard>(&screen)[0]->fields().valor, QStringLiteral("R$ 12.345,60"));
        QVERIFY(screen.refreshButton()->isEnabled());
    }

    void aFailedFirstLoadOffersRetry() {
        namespace d = dashboard_screen_test_detail;
        d::Harness h;
        DashboardController::Services services;
        services.currentUser = [] { return std::optional(d::account(QStringLiteral("gerente"))); };
        DashboardSummaryLoader::Reads reads;
        reads.appliedSummary = [](QDateTime, QDateTime, QString) -> QCoro::Task<JsonObject> {
            throw std::runtime_error("falha simulada");
            // Not reached, but it makes the lambda a coroutine: the exception is then kept in the
            // task and appears where the loader awaits it, instead of flying out of the call
            // itself.
            co_return JsonObject();
        };
        reads.materialQuantities = reads.appliedSummary;
        services.reads = reads;
        DashboardScreen screen(std::move(services));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().state().erro.has_value(); }));
        QCOMPARE(d::texts(&screen, "dashboardErro"),
                 QStringList{QStringLiteral("Não foi possível carregar o dashboard.")});
        QVERIFY(d::retryButton(&screen));
        QVERIFY(d::cards<DashboardOpCard>(&screen).isEmpty());
    }

    void screenshotsInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshotsInBothLooks() {
        namespace d = dashboard_screen_test_detail;
        QFETCH(bool, dark);
        // Declared before the theme is changed and before the screen exists, so it is the last of
        // them to be destroyed, after the screen that was drawn in the changed look.
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Harness h;
        auto screen = h.screen();
        screen->show();
        QVERIFY(test::waitFor([&] { return screen->controller().state().bundle.has_value(); }));
        // The header and section texts stand on the palette's background in both looks (all of
        // the list in view for the check; the picture is taken at the design size).
        screen->resize(1366, 1100);
        QCoreApplication::processEvents();
        // The scan covers the whole screen, but only the texts standing on the background are
        // judged here, picked by parts of their names: "dashboardSecao" covers both the section
        // titles and their subtitles. The texts on the cards get their own check further down.
        const QStringList faults = test::lowContrastTexts(screen.get(), 3.0);
        QStringList onBackground;
        for (const QString& fault : faults)
            if (fault.contains(QLatin1String("dashboardTitulo")) ||
                fault.contains(QLatin1String("dashboardSecao")) ||
                fault.contains(QLatin1String("dashboardSubtitulo")) ||
                fault.contains(QLatin1String("Atualizado")))
                onBackground << fault;
        QVERIFY2(onBackground.isEmpty(), qPrintable(onBackground.join(QLatin1Char('\n'))));
        // The cards keep their hues; each one's texts take the ink that reads on both ends of
        // its gradient (at least 3:1 where no ink reaches 4.5:1 on both).
        test::grabToPng(screen.get(), dark ? QStringLiteral("dashboard_cards_dark")
                                           : QStringLiteral("dashboard_cards_light"));
        QStringList onCards;
        for (const QString& fault : test::lowContrastTexts(screen.get(), 3.0))
            if (fault.contains(QLatin1String("dashboardCard"))) onCards << fault;
        QVERIFY2(onCards.isEmpty(), qPrintable(onCards.join(QLatin1Char('\n'))));
        screen->resize(1366, 768);
        // The new size reaches the layouts through events, so they are processed before looking
        // for cut labels and taking the picture at the design size.
        QCoreApplication::processEvents();
        QVERIFY(test::cutLabels(screen.get(), QStringLiteral("Atualizado")).isEmpty());
        test::grabToPng(screen.get(),
                        dark ? QStringLiteral("dashboard_dark") : QStringLiteral("dashboard_light"));
    }
};

// The registration makes the class known to the test program. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp; without it the meta-object would be missing
// when linking.
VK_TEST_CLASS(DashboardScreenTest)
#include "test_dashboard_screen.moc"
