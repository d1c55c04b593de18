#pragma once

#include "offline/offline_pending_counts.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"

#include <memory>

namespace vk {

class Clock;
class SecureStorage;
class SystemCommands;
class NativeChannel;
class WindowControl;
class AuthController;
class AuthRemoteDataSource;
class AuthRepository;
class AuthenticateUser;
class ConnectionEvents;
class SalesLocalDataSource;
class FiscalNfeDataSource;
class SalesController;
class UserManagementDataSource;
class OrdersController;
class PayeeRegisterUi;
class NetworkImageLoader;
class EmployeesController;
class InAppNotificationCenter;
class WriteFollowUps;
class PontoDispositivoService;
class PontoAutoImportService;
class SuppliesController;
class ProdutosRecuperadosController;
class RoutePages;
class SalesViewFactories;
class SettingsPages;

// The composition root: owns or points at the shared instances the screens and services use.
// Only main and the tests wire real or fake parts into it; everything else receives what it
// needs through its constructor.
class AppContext {
  public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Clock& clock() const;
    SecureStorage& secureStorage() const;
    SystemCommands& systemCommands() const;
    NativeChannel& nativeChannel() const;
    WindowControl* windowControl() const { return m_window; }

    // The window control belongs to the UI; it is set once the main window exists.
    void setWindowControl(WindowControl* window) { m_window = window; }

    // The login exchange, its repository and use case, and the one session controller of the
    // process, created on first use.
    std::shared_ptr<AuthRemoteDataSource> authRemoteDataSource();
    std::shared_ptr<AuthRepository> authRepository();
    std::shared_ptr<AuthenticateUser> authenticateUser();
    AuthController& authController();
    // A new client of the user management API on each call.
    std::shared_ptr<UserManagementDataSource> createUserManagementDataSource() const;
    // The one server data source.
    SalesLocalDataSource& salesLocalDataSource();
    // The client of the fiscal endpoints, with the server data source's address and pipeline.
    FiscalNfeDataSource& fiscalNfeDataSource();
    // Puts another fiscal client in its place (tests: one on their fake server).
    void setFiscalNfeDataSource(std::unique_ptr<FiscalNfeDataSource> source);
    // The one order list of the run, on that data source; kept until the end, so its filters
    // and paid cache survive leaving the orders screen.
    OrdersController& ordersController();
    // The employee register of the run, on the same data source; kept until the end, so the
    // list survives leaving and re-entering the RH screen.
    EmployeesController& employeesController();
    // The one trading controller of the process, on the server data source above.
    SalesController& salesController();
    // The supplies screens' own server data source, beside the one above, and the supplies
    // controller on it.
    SalesLocalDataSource& suppliesDataSource();
    SuppliesController& suppliesController();
    // The recovered-products store's own server data source and the store's one controller on
    // it, shared by its tabs.
    SalesLocalDataSource& produtosRecuperadosDataSource();
    ProdutosRecuperadosController& produtosRecuperadosController();
    // The yard's time clocks, on the server data source above.
    PontoDispositivoService& pontoDispositivoService();
    // The background punch import from the active time clock, over that registry and the
    // server data source; the root view's session starts and stops it.
    PontoAutoImportService& pontoAutoImport();
    // The notices of this run of the program (the bell lists them).
    InAppNotificationCenter& inAppNotifications();
    // The owner of what follows a write the server already has (placed as the process's own
    // while this context lives); it tells through the bell once the screen that asked is gone.
    WriteFollowUps& writeFollowUps() { return *m_writeFollowUps; }
    // The page tables start-up fills: the router's pages by route, the trading desk's views
    // and operation tabs, the settings hub's pages.
    RoutePages& routePages();
    SalesViewFactories& salesViews();
    SettingsPages& settingsPages();
    // The payee register the purchase, the desk's PIX button and the cash desk open, on the
    // server data source; documents shown by the signed-in user's right.
    PayeeRegisterUi& payeeRegister();
    // The pictures the screens show from the server, through the server data source's
    // authenticated fetch (start-up puts it in place as the process-wide loader).
    NetworkImageLoader& imageLoader();
    // The receipt-code capture the cash desk wiring fills and the root view attaches.
    GlobalScanHooks::Hooks& scanHooks() { return m_scanHooks; }
    // What the offline store still has to send, as start-up fills it; the bell and the
    // sign-in's prompt count through it when they ask (both 0 until it is filled).
    OfflinePendingCounts& offlinePendingCounts() { return m_offlinePendingCounts; }
    // What the data sources this context builds tell about the session and the connection.
    ConnectionEvents& connectionEvents();
    // Connects those events to the session controller: an expired session logs out,
    // connection alerts show their notices, a recovery sends the line photos left waiting.
    // Start-up calls it; a second call changes nothing.
    void connectDataSourceCallbacks();

    // The program's context (put in place by the program, which destroys it before the
    // application object); without one, a context of the process (the tests' own).
    static AppContext& instance();
    // nullptr leaves the place empty again; a destroyed context leaves its place.
    static void setInstance(AppContext* context);

  private:
    WindowControl* m_window = nullptr;
    // Before the data sources: it outlives them.
    std::unique_ptr<ConnectionEvents> m_connectionEvents;
    bool m_connectionEventsConnected = false;
    std::shared_ptr<AuthRemoteDataSource> m_authRemote;
    std::shared_ptr<AuthRepository> m_authRepository;
    std::shared_ptr<AuthenticateUser> m_authenticateUser;
    std::unique_ptr<AuthController> m_authController;
    std::unique_ptr<SalesLocalDataSource> m_salesDataSource;
    std::unique_ptr<FiscalNfeDataSource> m_fiscalNfeDataSource;
    // After the data source: it goes first.
    std::unique_ptr<OrdersController> m_ordersController;
    std::unique_ptr<SalesController> m_salesController;
    std::unique_ptr<EmployeesController> m_employeesController;
    std::unique_ptr<SalesLocalDataSource> m_suppliesDataSource;
    std::unique_ptr<SuppliesController> m_suppliesController;
    std::unique_ptr<SalesLocalDataSource> m_produtosRecuperadosDataSource;
    std::unique_ptr<ProdutosRecuperadosController> m_produtosRecuperadosController;
    std::unique_ptr<InAppNotificationCenter> m_inAppNotifications;
    std::unique_ptr<WriteFollowUps> m_writeFollowUps;
    std::unique_ptr<PontoDispositivoService> m_pontoDispositivoService;
    std::unique_ptr<RoutePages> m_routePages;
    std::unique_ptr<SalesViewFactories> m_salesViews;
    std::unique_ptr<SettingsPages> m_settingsPages;
    // After the data source and the session controller: it goes first.
    std::unique_ptr<PayeeRegisterUi> m_payeeRegister;
    std::unique_ptr<NetworkImageLoader> m_imageLoader;
    GlobalScanHooks::Hooks m_scanHooks;
    OfflinePendingCounts m_offlinePendingCounts;
    // Last: it goes first, before the registry and the data source its runs call.
    std::unique_ptr<PontoAutoImportService> m_pontoAutoImport;
};

}  // namespace vk
