/*
 * Builds RootView windows on a scripted login and checks what the window itself is responsible
 * for: its size, font scale, theme colours, the question before closing and the work tied to a
 * session. Tests that depend on time create a FakeClock before the harness and the window, so it
 * outlives both, and move it by hand instead of waiting. The navigator, the scanner guard, the
 * theme controller and the pending order route are process-wide, so a test can see what an earlier
 * one left; init, resetForTests and restoreDefaults put such state back.
 */
#include "core/navigation/navigator.h"
#include "core/routing/pending_order_route_store.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/varken_dialog.h"
#include "core/window/app_exit_guard.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/placeholder_page.h"
#include "services/ponto/ponto_auto_import_service.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace vk;
using vk::test::AuthHarness;
using vk::test::FakeClock;

namespace {

// Matches by message text, since the window may hold other dialogs, and skips hidden ones, because
// a dismissed dialog can stay a child until it is deleted. Returns null when no question is open,
// which doubleCloseDismissesTheQuestion relies on.
VarkenDialog* exitQuestion(QWidget* window) {
    for (VarkenDialog* dialog : window->findChildren<VarkenDialog*>())
        if (dialog->isVisible() &&
            dialog->options().message == QStringLiteral("Deseja realmente fechar o aplicativo?"))
            return dialog;
    return nullptr;
}

}  // namespace

class RootViewTest : public QObject {
    Q_OBJECT
    // The page table of the test; each test builds its own.
    std::unique_ptr<RoutePages> m_pages;

  private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Replacing the page table
    // destroys the previous one; the windows built on it were locals of the earlier test and are
    // gone by then.
    void init() {
        PendingOrderRouteStore::clear();
        m_pages = std::make_unique<RoutePages>();
    }

    void framesTheRouterAndScalesFontsByWidth() {
        AuthHarness h;
        RootView view(*h.controller, *m_pages);
        QCOMPARE(view.centralWidget(), view.router().host());
        // QCOMPARE needs the same type on both sides, hence the cast to the base class.
        QCOMPARE(Navigator::instance(), static_cast<Navigator*>(&view.router()));
        // No bootstrap has run yet, so the router is still on its start page.
        auto* page = qobject_cast<PlaceholderPage*>(view.router().currentPage());
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Iniciando"));

        // The scale is the width over the 1366 design width, to two decimals: 683 / 1366 = 0.5,
        // and 1920 / 1366 = 1.4056 gives 1.41.
        QCOMPARE(RootView::fontScaleForWidth(1366), 1.0);
        QCOMPARE(RootView::fontScaleForWidth(683), 0.5);
        QCOMPARE(RootView::fontScaleForWidth(1920), 1.41);
        // 683 × 400 is above the 640 × 360 minimum, so the window really takes this width and the
        // scale follows from it.
        view.resize(683, 400);
        view.show();
        QCOMPARE(view.fontScale(), 0.5);
    }

    // The design size is logical: a 1366 × 768 screen at 150 % or 200 % has less room, and the
    // window asks no more than the screen's area, its minimum within it too.
    void theWindowFitsTheScreensArea_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("start");
        QTest::addColumn<QSize>("minimum");
        // The start size is the smaller of the design size and the available area, side by side.
        // The scaled rows divide 1366 × 736 by the factor: at 150 % that is 910.67 × 490.67,
        // rounded to 911 × 491.
        QTest::newRow("100 %") << QSize(1366, 736) << QSize(1366, 736) << QSize(640, 360);
        QTest::newRow("150 %") << QSize(911, 491) << QSize(911, 491) << QSize(640, 360);
        QTest::newRow("200 %") << QSize(683, 368) << QSize(683, 368) << QSize(640, 360);
        QTest::newRow("a large screen") << QSize(1920, 1050) << QSize(1366, 768) << QSize(640, 360);
        // The only row below 640 × 360: the minimum shrinks to the area as well, otherwise the
        // window could not fit.
        QTest::newRow("a small screen") << QSize(600, 320) << QSize(600, 320) << QSize(600, 320);
    }
    void theWindowFitsTheScreensArea() {
        QFETCH(QSize, available);
        QFETCH(QSize, start);
        QFETCH(QSize, minimum);
        QCOMPARE(RootView::startSizeWithin(available), start);
        QCOMPARE(RootView::minimumSizeWithin(available), minimum);
    }
    void theWindowStartsWithinItsScreen() {
        AuthHarness h;
        RootView view(*h.controller, *m_pages);
        const QSize area = view.screen()->availableGeometry().size();
        // boundedTo takes the smaller width and the smaller height, so getting the window's size
        // back means that it fits in both directions.
        QVERIFY2(area.boundedTo(view.size()) == view.size(), "the window is larger than its screen");
        QVERIFY(area.boundedTo(view.minimumSize()) == view.minimumSize());
        QCOMPARE(view.size(), RootView::startSizeWithin(area));
    }

    void scannerEnterGuardLivesWithTheWindow() {
        ScannerEnterGuard::instance().resetForTests();
        AuthHarness h;
        {
            // The inner block destroys the window while the harness still lives, so the check
            // after it sees the effect of the window's end alone.
            RootView view(*h.controller, *m_pages);
            QVERIFY(ScannerEnterGuard::instance().isAttached());
        }
        QVERIFY(!ScannerEnterGuard::instance().isAttached());
    }

    void closeAsksAndSimEnds() {
        FakeClock clock;
        AuthHarness h;
        RootView view(*h.controller, *m_pages);
        int ended = 0;
        // Replaces the real end of the process with a counter, so the test survives the exit and
        // can tell one end from two.
        view.setEndProcess([&ended] { ++ended; });
        view.show();

        QVERIFY(!view.close());  // held back while asking
        VarkenDialog* question = exitQuestion(&view);
        QVERIFY(question);
        QCOMPARE(question->options().title, QStringLiteral("Fechar aplicativo"));
        QVERIFY(question->actionButton(QStringLiteral("Não")));
        question->actionButton(QStringLiteral("Não"))->click();
        clock.advance(10);
        QCOMPARE(ended, 0);
        QVERIFY(!view.exitGuard().closingInProgress());

        // Moves well past the double-close time: the second close comes 2010 ms after the first
        // and asks again, whereas 500 ms in doubleCloseDismissesTheQuestion ends the application.
        clock.advance(2000);
        QVERIFY(!view.close());
        question = exitQuestion(&view);
        QVERIFY(question);
        question->actionButton(QStringLiteral("Sim"))->click();
        clock.advance(10);
        QCOMPARE(ended, 1);
        QVERIFY(view.close());  // the exit is decided: the window may close now
    }

    void doubleCloseDismissesTheQuestion() {
        FakeClock clock;
        AuthHarness h;
        RootView view(*h.controller, *m_pages);
        int ended = 0;
        view.setEndProcess([&ended] { ++ended; });
        view.show();
        view.close();
        QVERIFY(exitQuestion(&view));
        // The second close comes while the question is still open and soon after the first, so it
        // counts as the answer.
        clock.advance(500);
        view.close();
        clock.advance(10);
        QCOMPARE(ended, 1);
        QVERIFY(!exitQuestion(&view));
    }

    void platformQuitAsksFirst() {
        FakeClock clock;
        AuthHarness h;
        RootView view(*h.controller, *m_pages);
        int ended = 0;
        view.setEndProcess([&ended] { ++ended; });
        view.show();
        // The quit goes to the application object, not to the window. A QEvent starts out
        // accepted, so a cleared flag shows that the quit was refused while the question is open.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(!quit.isAccepted());
        VarkenDialog* question = exitQuestion(&view);
        QVERIFY(question);
        question->actionButton(QStringLiteral("Sim"))->click();
        clock.advance(10);
        QCOMPARE(ended, 1);
    }

    // The frame draws in the look the theme settings resolve to, and follows a change at once.
    void frameFollowsTheTheme_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("monochrome");
        QTest::newRow("light") << int(AppThemeMode::light) << false;
        QTest::newRow("dark") << int(AppThemeMode::dark) << false;
        QTest::newRow("black and white") << int(AppThemeMode::light) << true;
        QTest::newRow("black and white, dark") << int(AppThemeMode::dark) << true;
    }
    void frameFollowsTheTheme() {
        QFETCH(int, mode);
        QFETCH(bool, monochrome);
        AuthHarness h;
        ThemeController& themes = ThemeController::instance();
        vk::test::await(themes.initialize());
        RootView view(*h.controller, *m_pages);
        view.resize(800, 450);
        view.show();
        // The theme changes after the window is shown, so the pixels below prove a live update and
        // not just the look at construction.
        vk::test::await(themes.setThemeMode(static_cast<AppThemeMode>(mode)));
        vk::test::await(themes.setMonochromeVisual(monochrome));

        const ThemeSettings settings = themes.state();
        const ResolvedTheme expected =
            AppTheme::resolve(settings, AppTheme::brightnessFor(settings.themeMode, ThemeBrightness::light));
        // Makes sure the row's setting reached the resolved theme; otherwise the colours could
        // agree for the wrong look.
        QCOMPARE(expected.monochromeVisual, monochrome);
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        // Samples two opposite corners, four pixels in from the edges, where the scaffold
        // background is expected to show.
        QCOMPARE(QColor(image.pixel(4, 4)).name(), expected.components.scaffoldBackground.name());
        QCOMPARE(QColor(image.pixel(image.width() - 5, image.height() - 5)).name(),
                 expected.components.scaffoldBackground.name());

        // The controller is a singleton, so the row's mode would otherwise carry over to later
        // tests.
        vk::test::await(themes.restoreDefaults());
    }

    void timeClockImportFollowsTheSession() {
        FakeClock clock;
        AuthHarness h;
        // Declared before the window because the session callbacks hold a reference to it.
        PontoAutoImportService imports({});
        RootView::Services services;
        services.startSessionWork = [&imports] { imports.start(); };
        services.stopSessionWork = [&imports] { imports.stop(); };
        RootView view(*h.controller, *m_pages, std::move(services));
        vk::test::await(h.controller->bootstrap());
        // Starting up without a login must not start the import; only the login below does.
        QVERIFY(!imports.isStarted());
        PermissionService::setFromLogin(false, QStringList{}, false, QStringLiteral("gerente"));
        h.scripted->user.privilegio = QStringLiteral("gerente");
        vk::test::await(h.startLogin(false));
        QVERIFY(imports.isStarted());
        QCOMPARE(view.router().currentLocation(), QStringLiteral("/sales"));
        vk::test::await(h.controller->logout());
        QVERIFY(!imports.isStarted());
    }
};

VK_TEST_CLASS(RootViewTest)
#include "test_root_view.moc"
