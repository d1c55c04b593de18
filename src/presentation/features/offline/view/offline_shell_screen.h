#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "presentation/features/offline/view/offline_purchase_section.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class QTabBar;

namespace vk {

class OfflineDatabase;
class OfflineHeaderTabBar;
class OfflineModeBadge;
class OfflineOrdersTab;
class SalesLocalDataSource;
class TabIndexedStackBody;
class TabResetOnActivateMixin;

// The offline purchase tab: the purchase section, told when orders changed.
class OfflinePurchaseTab : public QWidget {
    Q_OBJECT
  public:
    OfflinePurchaseTab(OfflinePurchaseSection* section, QWidget* parent = nullptr);
    OfflinePurchaseSection* section() const { return m_section; }

  private:
    OfflinePurchaseSection* m_section;
};

// The whole offline mode at "/offline": the "OFFLINE" header with its Compra and Pedidos tabs,
// and "Sair" back to the login. Opened only behind the offline password.
class OfflineShellScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        OfflineDatabase* store = nullptr;
        SalesLocalDataSource* dataSource = nullptr;
        // Loads the kept permissions; the snapshot service when not given.
        std::function<QCoro::Task<void>()> applyPermissions;
        // Replaces the current location; the process-wide navigator when not given.
        std::function<void(const QString&)> navigate;
        std::function<void(OfflinePurchaseSectionController::Ui&)> adjustPurchaseUi;
        std::function<QCoro::Task<bool>(QString title, QString message, QString confirmLabel)> confirmCode;
    };

    explicit OfflineShellScreen(Services services, QWidget* parent = nullptr);
    ~OfflineShellScreen() override;

    bool isReady() const { return m_ready; }
    QTabBar* tabController() const { return m_tabs; }
    OfflineHeaderTabBar* headerTabs() const { return m_headerTabs; }
    // The tabs once built (null before they were first shown).
    OfflinePurchaseSection* purchaseSection() const;
    OfflineOrdersTab* ordersTab() const;
    int ordersReloads() const { return m_ordersReloads; }

    void refreshOrdersTab();
    void editOrder(const OfflineOrderRow& row);
    void exitOffline();

  private:
    void start();
    void buildBody();
    void onTabChanged(int index);

    Services m_services;
    QTabBar* m_tabs = nullptr;
    OfflineHeaderTabBar* m_headerTabs = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_bodyHost = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    QPointer<OfflinePurchaseSection> m_section;
    QPointer<OfflineOrdersTab> m_orders;
    bool m_ready = false;
    int m_ordersReloads = 0;
};

}  // namespace vk
