#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/refresh/app_data_refresh.h"
#include "core/state/state_controller.h"
#include "presentation/features/caixa/controller/caixa_screen_prompts.h"
#include "presentation/features/caixa/state/caixa_screen_state.h"
#include "presentation/features/caixa/utils/caixa_payment_code.h"
#include "presentation/features/caixa/utils/caixa_route_params.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCashOps;
struct CaixaPaymentByCodeContainer;

// The cash desk: loads the session, totals, settings, movements and past sessions of the
// period, and runs the operator's actions (opening and closing the session, manual movements,
// the period filter). Every write ends with a full reload; only the newest reload is applied.
class CaixaScreenController : public StateController<CaixaScreenState> {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        // CouponPreferences::getCashLocalConfig unless given.
        std::function<QCoro::Task<CashLocalConfig>()> loadCashConfig;
        // PixTxidCache::ensureLoaded unless given.
        std::function<QCoro::Task<void>()> ensureTenantLoaded;
        // Hands a receipt code to the payment confirmation by code. None: codes are not
        // handled here.
        std::function<QCoro::Task<CaixaPaymentByCodeResult>(QString code,
                                                            std::optional<int> expectedPixTenant)>
            confirmPaymentByCode;
        // Reads a code with the camera reader; none when nothing was read.
        std::function<QCoro::Task<std::optional<QString>>()> scanCode;
        // The payment road's services, for the screen's own confirmation by code (unless one
        // is given above) and the receivables tab.
        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode;
    };

    static constexpr int kSessionHistoryLimit = 200;

    CaixaScreenController(SalesCashOps& dataSource, CaixaScreenPrompts& prompts, CaixaRouteParams params,
                          Services services, QObject* parent = nullptr);

    const CaixaRouteParams& params() const { return m_params; }

    // The bootstrap, once the page is shown: the tenant cache, the first reload, then the
    // route's code (unless the receivables tab takes it).
    void start();
    OwnedTask<void> bootstrap();

    // Reloads everything; never fails to its caller. The receivables tab is asked for its list
    // too unless it has just read it itself (its creation, its own payment).
    OwnedTask<void> reloadAll(bool withReceivables = true);
    OwnedTask<void> applyQuickDateFilter(int days);
    OwnedTask<void> pickFilterDate(bool isStart);
    OwnedTask<void> openCashSession();
    OwnedTask<void> closeCashSession();
    OwnedTask<void> registerManualMovement(bool isEntry);
    OwnedTask<void> confirmPaymentByAuthCode(QString code, std::optional<int> expectedPixTenant);
    OwnedTask<void> scanAndConfirmPayment();
    // Reverses a movement of the open session with the reason the operator gives.
    OwnedTask<void> estornarCashMovement(CashMovement row);
    // Adds, changes or clears the note of a manual movement.
    OwnedTask<void> editMovementObservacao(CashMovement row);

    void setTabIndex(int index);
    void toggleMobileActions();
    // The history dialog of the current period.
    void openSessionHistory();

    // The methods a manual movement may use now, Dinheiro first when offered.
    QList<ManualMovementMethod> manualMovementMethods() const;

    // What the receivables tab receives while the route's values wait to be taken.
    struct RouteHandOver {
        std::optional<int> initialPaymentId;
        std::optional<QString> initialAuthCode;
        std::optional<int> pixTenant;
    };
    RouteHandOver routeHandOver() const;
    // The receivables tab took the route's values (no rebuild).
    void onInitialOpenHandled() { m_routeCodeConsumed = true; }
    bool routeCodeConsumed() const { return m_routeCodeConsumed; }
    // The codes this screen saw settled or already paid, and who confirmed them.
    const QSet<QString>& confirmedCodes() const { return m_confirmedCodes; }
    const QHash<QString, QString>& confirmedByCode() const { return m_confirmedByCode; }

    std::optional<UserAccount> currentUser() const;

    static int initialTabIndex(const std::optional<QString>& tab);
    static bool isWithinCurrentPeriodLocal(const std::optional<QDateTime>& at, const QDate& start,
                                           const QDate& end);
    static QDate firstSelectableDay() { return QDate(2020, 1, 1); }

  Q_SIGNALS:
    // The receivables tab should reload its own list.
    void receivablesReloadRequested();
    void sessionHistoryRequested(QDate start, QDate end);

  private:
    // The period's figures could not be read: those shown stay only when they are of the same
    // period.
    static void failFigures(CaixaScreenState& s, const QDate& start, const QDate& end);
    void beginBusy();
    void endBusy();
    // One reload for a raise of the app's refresh counter, unless one already followed it.
    void refreshAfterBooking();
    // Whether the counter moved since `before`: the payment was booked and told the app.
    static bool bookedHere(int before) { return AppDataRefreshController::instance().state() != before; }

    SalesCashOps& m_dataSource;
    CaixaScreenPrompts& m_prompts;
    CaixaRouteParams m_params;
    Services m_services;
    RequestTicket m_reloadTicket;
    int m_busy = 0;
    bool m_routeCodeConsumed = false;
    QSet<QString> m_confirmedCodes;
    QHash<QString, QString> m_confirmedByCode;
    bool m_started = false;
    bool m_refreshQueued = false;
    int m_reloadedAtRefresh = -1;  // the refresh counter when the last reload started
};

}  // namespace vk
