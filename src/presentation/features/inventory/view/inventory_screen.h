#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/inventory/controller/inventory_screen_prompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTabBar;
class QToolButton;

namespace vk {

class DefaultTabIndexedStackWithReset;
class InventoryController;
class InventoryStockTab;
class SalesLocalDataSource;

class InventoryScreen;

// The stock operations other screens provide. Each one given enables its control; the ones
// missing leave their controls disabled.
struct InventoryScreenHooks {
    // "Produção (desmanche)", with the screen's items (the reload goes through the screen).
    std::function<void(InventoryScreen&)> openProduction;
    std::function<void(InventoryScreen&)> openProductionHistory;
    std::function<void(InventoryScreen&)> runPhysicalCount;
    std::function<void(InventoryScreen&)> openCountHistory;
    // "Transferir material" of the actions bar (choosing source and target) and of a row.
    std::function<void(InventoryScreen&)> transferBySelection;
    std::function<void(InventoryScreen&, InventoryItem)> transfer;
    // A row's trace button.
    std::function<void(InventoryScreen&, InventoryItem)> traceOrigin;
    // The body of the "Auditoria" tab.
    std::function<QWidget*(InventoryScreen&)> auditTab;
};

// The stock view of the trading desk ("/sales/inventory"): the tabs "Estoque" and "Auditoria";
// the stock tab shows the actions bar, the totals and the list (in a bottom sheet below 720
// px), and runs the manual adjustments of a row.
class InventoryScreen : public QWidget, public InventoryScreenPrompts {
    Q_OBJECT
  public:
    static constexpr int kNarrowWidth = 720;

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        std::function<std::optional<QString>()> sessionPassword;
        // Emits stateChanged() when the user or the permissions change (the session controller).
        StateControllerBase* sessionNotifier = nullptr;
        // The close button of the screen's own top bar.
        std::function<void()> close;
        // Inside the desk the desk's bar carries the title: no top bar of our own.
        bool embedded = true;
        std::function<QWidget*()> makeBell;
        InventoryScreenHooks hooks;
    };

    explicit InventoryScreen(Services services, QWidget* parent = nullptr);
    ~InventoryScreen() override;

    InventoryController& controller() const { return *m_controller; }
    const Services& services() const { return m_services; }
    SalesLocalDataSource* dataSource() const { return m_services.dataSource; }
    QTabBar* tabBar() const { return m_tabBar; }
    DefaultTabIndexedStackWithReset* tabBody() const { return m_tabBody; }
    // The stock tab while it is built.
    InventoryStockTab* stockTab() const;
    QToolButton* closeButton() const { return m_closeButton; }
    QToolButton* refreshButton() const { return m_refreshButton; }
    // Reloads the stock (the "Atualizar" button and the reload after a write).
    void reload();

    // --- InventoryScreenPrompts -----------------------------------------------------------------
    QCoro::Task<std::optional<double>> askTargetQuantity(InventoryItem item, InventoryAction action) override;
    OwnedTask<std::optional<double>> askTargetQuantityOwned(InventoryItem item, InventoryAction action);
    QCoro::Task<bool> confirmWarning(QString title, QString message, bool destructive) override;
    OwnedTask<bool> confirmWarningOwned(QString title, QString message, bool destructive);
    QCoro::Task<bool> confirmMaterialCode(InventoryItem item, QString title) override;
    OwnedTask<bool> confirmMaterialCodeOwned(InventoryItem item, QString title);
    void showMessage(const QString& text) override;

  private:
    QWidget* buildAuditTab();

    Services m_services;
    InventoryController* m_controller = nullptr;
    QTabBar* m_tabBar = nullptr;
    DefaultTabIndexedStackWithReset* m_tabBody = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_refreshButton = nullptr;
};

}  // namespace vk
