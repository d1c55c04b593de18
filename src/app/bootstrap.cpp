#include "app/bootstrap.h"

#include "app/app_pages.h"

#include "app/app_context.h"
#include "app/root_view_wiring.h"
#include "app/update_wiring.h"
#include "core/app_mode.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/logging/logging.h"
#include "core/routing/pending_order_route_store.h"
#include "core/startup/qt_translations.h"
#include "core/startup/single_instance_guard.h"
#include "core/startup/window_front.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/offline_pending_counts.h"
#include "offline/storage/offline_database.h"
#include "platform/heap_release.h"
#include "platform/native_channel.h"
#include "platform/qt_widgets/qt_window_control.h"
#include "presentation/features/orders/utils/order_attachment_copies.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/wheel_focus_guard.h"
#include "services/telemetry/app_error_reporter.h"
#include "services/telemetry/zone_error_handler.h"
#include "utils/company_server_source.h"
#include "utils/order_deep_link.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QUrl>

namespace vk {

namespace {
void zoneHandler(std::exception_ptr error) {
    handleZoneError(error);
}

QCoro::Task<StartedApp> startupBody(quint16 instancePort) {
    StartedApp app;
    configureLogging();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own texts (standard buttons, context menus) in Portuguese as well.
    if (auto* app = QCoreApplication::instance()) installQtTranslations(*app);
    co_await LocalAppConfigStore::ensureLoaded();
    // The home-screen choice lies in the secrets' store, whose first read asks the keychain
    // service over the session bus (up to its time limit on a slow bus). Nothing before the
    // sign-in needs it: it is read once the first window is painted (and waited for where a
    // route is chosen from it).

    SingleInstanceGuard& guard = SingleInstanceGuard::processGuard(instancePort);
    AppContext& context = AppContext::instance();
    guard.setFocusHandler([&context]() -> QCoro::Task<void> {
        co_await bringVarkendalWindowToFront(context.nativeChannel(), context.windowControl());
    });
    // The desktop starts the program with the link that was clicked; a running instance gets
    // it over the single-instance channel instead.
    const QString startLink =
        orderLinkArgument(QCoreApplication::arguments(), &OrderDeepLink::isOrderLinkText);
    const bool runs = co_await guard.ensureSingleInstanceOrExit(startLink);
    if (!runs) co_return app;
    // Opened once the session is known, as the redirect rules keep any link until then.
    if (const std::optional<QString> route = OrderDeepLink::resolveDeepLinkRoute(QUrl(startLink)))
        PendingOrderRouteStore::set(*route);

    setCurrentAppMode(AppMode::point);
    // Attachment copies a closed or crashed run left for the system's viewer.
    order_attachments::removeAllCopies();
    // "Sistema" takes the desktop's light or dark preference as the portal gave it last time; the
    // portal itself is asked once the first window is painted (connecting to the session bus is
    // a round trip the first window need not wait for).
    SystemColorScheme::instance().useRemembered();
    // The root view: the router's frame, the theme, the window-close guard.
    ThemeController::instance();
    // Scrolling a form never turns the combo or spin box that passes under the pointer.
    WheelFocusGuard::installOnApplication();
    registerAppPages(context);
    // The bell counts what the offline store still has to send; a yard that never worked
    // offline has no store, and SQLite is not started at each sign-in to count nothing in it.
    OfflinePendingCounts pending;
    pending.orders = [] { return OfflineDatabase::instance().countPendingSyncIfStored(); };
    pending.payees = [] { return OfflineDatabase::instance().countPendingPagamentoSyncIfStored(); };
    pending.sender = &context.salesLocalDataSource();
    context.offlinePendingCounts() = std::move(pending);
    // The one place that connects the data source's callbacks (expired session, connection
    // alerts) to the session controller.
    context.connectDataSourceCallbacks();
    // The self-updater's check, question and exit step.
    UpdateSteps updateSteps = registerUpdater(context);
    // Pictures from the server come through the data source, which adds the session only for
    // the server's own address.
    NetworkImageLoader::setInstance(&context.imageLoader());
    // The company profile, logo and receipt footer are asked of the company server through the
    // data source too.
    CompanyServerSource::setInstance(&context.salesLocalDataSource());
    // The root view's session listener starts and stops the background punch import.
    auto root = std::make_unique<RootView>(context.authController(), context.routePages(),
                                           rootViewServices(context, std::move(updateSteps)));
    // A link forwarded by a later instance goes through the router's redirect rules.
    guard.setLinkHandler(&OrderDeepLink::isOrderLinkText,
                         [router = QPointer<Router>(&root->router())](const QString& link) {
                             if (router) router->go(link);
                         });
    // Each new page frees what the previous one held: handed back once the pages settle.
    auto* heapRelease = new HeapRelease(2000, &releaseFreedHeapMemory, root.get());
    QObject::connect(&root->router(), &Router::locationChanged, heapRelease, &HeapRelease::settle);
    app.window = std::move(root);
    app.windowControl = std::make_unique<QtWindowControl>(app.window.get());
    context.setWindowControl(app.windowControl.get());
    co_await configureDesktopWindow(*app.windowControl);
    co_return app;
}
}  // namespace

QCoro::Task<StartedApp> bootstrapPoint(quint16 instancePort) {
    AppErrorReporter::install();
    setUnhandledErrorHandler(&zoneHandler);
    try {
        co_return co_await startupBody(instancePort);
    } catch (...) {
        zoneHandler(std::current_exception());
    }
    co_return StartedApp{};
}

}  // namespace vk
