/*
 * Builds the program's shared objects on first request and keeps them in members, so a later
 * request gets the same object. A getter asks other getters for what it needs: asking for the
 * session controller also builds its use case, repository and login client. The three sales data
 * sources and the fiscal client report to one ConnectionEvents, which connectDataSourceCallbacks
 * ties to the session. The getters test and fill plain members without a lock, so they belong on
 * one thread. Destruction runs against the declaration order in the header, whatever the order of
 * first use.
 */
#include "app/app_context.h"

#include "infrastructure/sales/sales_data_source_core.h"

#include "app/ponto_auto_import_wiring.h"
#include "core/async/spawn.h"
#include "core/auth/access_control.h"
#include "core/network/connection_events.h"
#include "core/time/clock.h"
#include "data/repositories/auth_repository_impl.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "domain/usecases/authenticate_user.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/native_channel.h"
#include "platform/secure_storage.h"
#include "platform/system_commands.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/pagamentos/widgets/payee_register_dialogs.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/sales/controller/dvr_sales_line_photos.h"
#include "presentation/features/sales/controller/preference_sales_draft_store.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/routing/data_source_callbacks.h"
#include "presentation/routing/route_pages.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "services/notifications/in_app_notification_center.h"

namespace vk {

namespace app_context_detail {
// Not owned. While it is null, instance() falls back on a context of its own.
AppContext* g_installed = nullptr;
}  // namespace app_context_detail

// The body runs once the members have their initial values, so inAppNotifications() can already
// build the notice centre here. The centre is declared before the follow-ups and so destroyed
// after them, which keeps the pointer handed over valid for as long as they live.
AppContext::AppContext() : m_writeFollowUps(std::make_unique<WriteFollowUps>()) {
    m_writeFollowUps->setNotices(&inAppNotifications());
    WriteFollowUps::setInstance(m_writeFollowUps.get());
}
// Clears the place only if this context holds it, so the end of one context does not remove
// another installed meanwhile. An installed context has left its place before its members are
// destroyed. The destructor is defined in this file because the header only forward-declares the
// types its unique_ptrs delete.
AppContext::~AppContext() {
    if (app_context_detail::g_installed == this) app_context_detail::g_installed = nullptr;
}

// This and the next three accessors ask for the process-wide instance on each call and keep
// nothing, so they own none of these objects and play no part in the destruction order.
Clock& AppContext::clock() const {
    return Clock::instance();
}
SecureStorage& AppContext::secureStorage() const {
    return SecureStorage::instance();
}
SystemCommands& AppContext::systemCommands() const {
    return SystemCommands::instance();
}
NativeChannel& AppContext::nativeChannel() const {
    return NativeChannel::instance();
}

std::shared_ptr<AuthRemoteDataSource> AppContext::authRemoteDataSource() {
    if (!m_authRemote) m_authRemote = std::make_shared<AuthRemoteDataSource>();
    return m_authRemote;
}

// The repository shares the login client with this context but gets a user management client of
// its own, since that factory makes a new one per call.
std::shared_ptr<AuthRepository> AppContext::authRepository() {
    if (!m_authRepository)
        m_authRepository =
            std::make_shared<AuthRepositoryImpl>(authRemoteDataSource(), createUserManagementDataSource());
    return m_authRepository;
}

std::shared_ptr<AuthenticateUser> AppContext::authenticateUser() {
    if (!m_authenticateUser) m_authenticateUser = std::make_shared<AuthenticateUser>(authRepository());
    return m_authenticateUser;
}

// C++ leaves open which argument is evaluated first. Either way both end on the same repository,
// because authRepository() keeps the first one it builds and authenticateUser() goes through it.
AuthController& AppContext::authController() {
    if (!m_authController)
        m_authController = std::make_unique<AuthController>(authenticateUser(), authRepository());
    return *m_authController;
}

std::shared_ptr<UserManagementDataSource> AppContext::createUserManagementDataSource() const {
    return std::make_shared<UserManagementDataSource>();
}

// Asking for the events builds them first if need be. They are declared ahead of the data sources,
// so the pointer passed here stays valid until this source is gone.
SalesLocalDataSource& AppContext::salesLocalDataSource() {
    // Its events are connected once, by connectDataSourceCallbacks at start-up.
    if (!m_salesDataSource) m_salesDataSource = std::make_unique<SalesLocalDataSource>(&connectionEvents());
    return *m_salesDataSource;
}

// The reference holds only until setFiscalNfeDataSource puts another client in place, so callers
// ask again when they need it instead of keeping it.
FiscalNfeDataSource& AppContext::fiscalNfeDataSource() {
    if (!m_fiscalNfeDataSource)
        m_fiscalNfeDataSource = std::make_unique<FiscalNfeDataSource>(&connectionEvents());
    return *m_fiscalNfeDataSource;
}

// Takes ownership and destroys the former client at once. With a null source the next
// fiscalNfeDataSource() call builds the usual client again.
void AppContext::setFiscalNfeDataSource(std::unique_ptr<FiscalNfeDataSource> source) {
    m_fiscalNfeDataSource = std::move(source);
}

OrdersController& AppContext::ordersController() {
    if (!m_ordersController) m_ordersController = std::make_unique<OrdersController>(salesLocalDataSource());
    return *m_ordersController;
}

EmployeesController& AppContext::employeesController() {
    if (!m_employeesController)
        m_employeesController = std::make_unique<EmployeesController>(salesLocalDataSource());
    return *m_employeesController;
}

SalesController& AppContext::salesController() {
    // The purchase and the sale being entered are kept as drafts in the preference store.
    if (!m_salesController)
        m_salesController =
            std::make_unique<SalesController>(salesLocalDataSource(), std::make_shared<DvrSalesLinePhotos>(),
                                              std::make_shared<PreferenceSalesDraftStore>());
    return *m_salesController;
}

// Apart from the main data source, yet on the same ConnectionEvents, so what it tells about the
// session or the connection reaches the same handlers.
SalesLocalDataSource& AppContext::suppliesDataSource() {
    if (!m_suppliesDataSource)
        m_suppliesDataSource = std::make_unique<SalesLocalDataSource>(&connectionEvents());
    return *m_suppliesDataSource;
}

SuppliesController& AppContext::suppliesController() {
    if (!m_suppliesController)
        m_suppliesController = std::make_unique<SuppliesController>(suppliesDataSource());
    return *m_suppliesController;
}

SalesLocalDataSource& AppContext::produtosRecuperadosDataSource() {
    if (!m_produtosRecuperadosDataSource)
        m_produtosRecuperadosDataSource = std::make_unique<SalesLocalDataSource>(&connectionEvents());
    return *m_produtosRecuperadosDataSource;
}

ProdutosRecuperadosController& AppContext::produtosRecuperadosController() {
    if (!m_produtosRecuperadosController)
        m_produtosRecuperadosController =
            std::make_unique<ProdutosRecuperadosController>(produtosRecuperadosDataSource());
    return *m_produtosRecuperadosController;
}

PontoDispositivoService& AppContext::pontoDispositivoService() {
    if (!m_pontoDispositivoService)
        m_pontoDispositivoService = std::make_unique<PontoDispositivoService>(salesLocalDataSource());
    return *m_pontoDispositivoService;
}

PontoAutoImportService& AppContext::pontoAutoImport() {
    if (!m_pontoAutoImport)
        m_pontoAutoImport = std::make_unique<PontoAutoImportService>(pontoAutoImportColaboradores(*this));
    return *m_pontoAutoImport;
}

InAppNotificationCenter& AppContext::inAppNotifications() {
    if (!m_inAppNotifications) m_inAppNotifications = std::make_unique<InAppNotificationCenter>();
    return *m_inAppNotifications;
}

RoutePages& AppContext::routePages() {
    if (!m_routePages) m_routePages = std::make_unique<RoutePages>();
    return *m_routePages;
}

SalesViewFactories& AppContext::salesViews() {
    if (!m_salesViews) m_salesViews = std::make_unique<SalesViewFactories>();
    return *m_salesViews;
}

SettingsPages& AppContext::settingsPages() {
    if (!m_settingsPages) m_settingsPages = std::make_unique<SettingsPages>();
    return *m_settingsPages;
}

PayeeRegisterUi& AppContext::payeeRegister() {
    if (!m_payeeRegister) {
        // The right is looked up when the register asks, not when it is built, so it follows
        // whoever is signed in at that moment. The raw pointer holds because the register is
        // declared after the session controller and destroyed before it.
        AuthController* auth = &authController();
        m_payeeRegister = std::make_unique<PayeeRegisterDialogs>(salesLocalDataSource(), [auth] {
            return AccessControl::canViewPagamentoDocumentos(auth->state().user);
        });
    }
    return *m_payeeRegister;
}

// The fetch is given the data source's address; the loader is declared later in the header and
// therefore goes first.
NetworkImageLoader& AppContext::imageLoader() {
    if (!m_imageLoader)
        m_imageLoader = std::make_unique<NetworkImageLoader>(
            NetworkImageLoader::authenticatedFetch(&salesLocalDataSource()));
    return *m_imageLoader;
}

ConnectionEvents& AppContext::connectionEvents() {
    if (!m_connectionEvents) m_connectionEvents = std::make_unique<ConnectionEvents>();
    return *m_connectionEvents;
}

void AppContext::connectDataSourceCallbacks() {
    // A second round would connect the recovery handler twice, and each recovery would then start
    // the sending twice.
    if (m_connectionEventsConnected) return;
    m_connectionEventsConnected = true;
    ConnectionEvents& events = connectionEvents();
    // Builds the session controller if nothing has asked for it yet. Qt runs a signal's slots in
    // the order they were connected, so this call has to stay ahead of the connection below.
    installDataSourceCallbacks(events, authController());
    // The connection is back: the line photos that could not be sent go on their own (after
    // the session heard of it, connected just above).
    QObject::connect(&events, &ConnectionEvents::recovered, &events, [this] {
        // Tests the member instead of calling salesController(), so a recovery does not build a
        // trading controller merely to find that it has nothing to send.
        if (m_salesController) m_salesController->startTentarEnviarFotosDeNovo();
    });
}

// The fallback is built by the first call that finds no installed context and then lives until the
// process ends. A context installed later takes precedence over it without destroying it.
AppContext& AppContext::instance() {
    if (app_context_detail::g_installed) return *app_context_detail::g_installed;
    static AppContext context;
    return context;
}

// Takes no ownership: whoever installs a context also destroys it, and its destructor empties the
// place.
void AppContext::setInstance(AppContext* context) {
    app_context_detail::g_installed = context;
}

}  // namespace vk
