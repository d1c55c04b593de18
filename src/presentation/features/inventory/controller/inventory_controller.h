#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/inventory/state/inventory_screen_state.h"
#include "presentation/features/inventory/utils/inventory_rules.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class InventoryScreenPrompts;
class SalesLocalDataSource;

// The stock screen: loads the stock (only the newest load is applied), keeps the chart's
// highlighted material and runs the manual adjustments of one row: target quantity, two
// warnings, the typed material code, the signed-in user's credentials, the write, the reload.
class InventoryController : public StateController<InventoryScreenState> {
    Q_OBJECT
  public:
    static constexpr int kLoadLimit = 500;

    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        // The signed-in session's password, held in memory only.
        std::function<std::optional<QString>()> sessionPassword;
        // The row menu's "Transferir material"; without one the entry does nothing.
        std::function<void(InventoryItem)> transfer;
    };

    // Who writes a stock adjustment.
    struct StockCredentials {
        QString login;
        QString password;
        bool operator==(const StockCredentials&) const = default;
    };

    InventoryController(SalesLocalDataSource& dataSource, InventoryScreenPrompts& prompts, Services services,
                        QObject* parent = nullptr);

    OwnedTask<void> loadInventory();

    InventoryTotals totals() const { return inventoryTotals(state().items); }
    // Read afresh each time: the user and the permissions may change while the screen is open.
    bool canViewStockValues() const;
    void handleSectionHighlight(std::optional<int> index);
    void showInDevelopmentMessage();

    // --- Adjustments ----------------------------------------------------------------------------
    OwnedTask<void> handleInventoryAction(InventoryItem item, InventoryAction action);
    OwnedTask<std::optional<double>> resolveTargetQuantity(InventoryItem item, InventoryAction action);
    OwnedTask<bool> confirmWarnings(InventoryItem item, InventoryAction action, double target);
    OwnedTask<bool> confirmWithMaterialCode(InventoryItem item, QString label);
    // The signed-in user's login and session password; else the login remembered on this
    // machine; none with neither.
    OwnedTask<std::optional<StockCredentials>> resolveCredentials() const;

    bool hasTransfer() const { return static_cast<bool>(m_services.transfer); }

    // --- For the flows that write stock (transfers) ---------------------------------------------
    // The screen's loading flag: while on, no other transfer starts.
    void setLoading(bool on);
    // The list with the balances the server answered, shown at once (the reload follows).
    void replaceItems(QList<InventoryItem> items);

  private:
    SalesLocalDataSource& m_dataSource;
    InventoryScreenPrompts& m_prompts;
    Services m_services;
    RequestTicket m_loads;
};

}  // namespace vk
