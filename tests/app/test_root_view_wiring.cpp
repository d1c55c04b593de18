/*
 * Takes one context through bootstrap, login and one of two endings, checking after each stage
 * whether its import is started. The window is built on the harness's controller and on services
 * drawn from that context, so a session change on the controller can reach the import.
 */
#include "app/app_context.h"
#include "app/root_view_wiring.h"
#include "core/auth/permission_service.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/routing/route_pages.h"
#include "presentation/shell/root_view.h"
#include "services/ponto/ponto_auto_import_service.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;

// The program's time-clock import belongs to its context and follows the main window's session:
// it runs from the sign-in until the sign-out or until the window goes.
class RootViewWiringTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theContextsImportFollowsTheWindowsSession_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("sign-out") << false;
        QTest::newRow("window closed") << true;
    }
    void theContextsImportFollowsTheWindowsSession() {
        QFETCH(bool, closeWindow);
        test::FakeClock clock;
        AppContext context;
        test::AuthHarness h;
        RoutePages pages;
        // Declared last, so it is destroyed before the controller, pages and context it was built
        // from.
        auto view = std::make_unique<RootView>(*h.controller, pages, rootViewServices(context));
        test::await(h.controller->bootstrap());
        // Rules out an import already started before the login.
        QVERIFY(!context.pontoAutoImport().isStarted());
        PermissionService::setFromLogin(false, QStringList{}, false, QStringLiteral("gerente"));
        h.scripted->user.privilegio = QStringLiteral("gerente");
        test::await(h.startLogin(false));
        QVERIFY(context.pontoAutoImport().isStarted());
        // With true the view goes while the session is still signed in; with false the view
        // outlives the logout.
        if (closeWindow)
            view.reset();
        else
            test::await(h.controller->logout());
        QVERIFY(!context.pontoAutoImport().isStarted());
    }
};

VK_TEST_CLASS(RootViewWiringTest)
#include "test_root_view_wiring.moc"
