#pragma once

#include "core/async/owned_task.h"

#include "platform/stream_player.h"
#include "presentation/features/app_shell/state/shell_page_faces.h"
#include "presentation/features/sales/controller/sales_shell_lifecycle.h"
#include "presentation/features/sales/state/sales_shell_state.h"
#include "presentation/features/sales/widgets/sales_top_bar_cluster.h"

#include "core/time/clock.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <QDialog>
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTabBar;

namespace vk {

class BalancaDvrLivePreview;
class AuthController;
class InAppNotificationCenter;
class PayeeRegisterUi;
class Navigator;
class SalesShellMaterialHooks;
class SalesController;
class SalesShellController;
class SalesViewFactories;
class UpdateManager;

// The trading desk: the yard's main work screen, one page for "/sales" and every view path
// under it. It follows the router's location (the router keeps it mounted across its paths):
// the top bar with "Menu", the view's title, the live-weight slot and the right-hand cluster;
// the operation tabs "Compra" and "Venda"; the content of the view, cross-fading for 240 ms
// when the view changes or is entered again. Its drawer entries go into the app shell's
// drawer. What each view and operation tab shows comes from the SalesViewFactories it is given.
class SalesShellScreen : public QWidget, public DrawerContentProvider, public ShellKeyFollower {
    Q_OBJECT
  public:
    static constexpr qint64 kCrossFadeMs = 240;
    static constexpr qint64 kFadeTickMs = 16;

    struct Services {
        SalesController* sales = nullptr;  // no reloads and no reopen without one
        UpdateManager* updates = nullptr;  // the process-wide one when null
        SalesTopBarCluster::Services cluster;
        // Where the restored-draft notice goes; none shows none (the flags wait).
        InAppNotificationCenter* notices = nullptr;
        // The hold on the live weight; the process-wide hub when not given.
        LiveWeightHolds holds;
        // The payee register the sale tab's PIX button opens; none says the station has none.
        PayeeRegisterUi* payees = nullptr;
        // The players of the scale's live camera preview; none: it says it cannot play.
        StreamPlayerFactory players;
    };
    static constexpr qint64 kScrollMs = 140;

    // views: the content of each view and operation tab, kept by the caller for the desk's
    // lifetime.
    SalesShellScreen(SalesView initialView, AuthController& auth, Navigator& navigator,
                     const SalesViewFactories& views, Services services, QWidget* parent = nullptr);
    ~SalesShellScreen() override;

    SalesShellController& controller() const { return *m_controller; }
    SalesController* sales() const { return m_services.sales; }
    AuthController& auth() const { return m_auth; }

    // --- Places other parts of the desk plug into -------------------------------------------
    // The operation tabs (index 0 "Compra", 1 "Venda"; 2 "Sócio" only when partners are on).
    QTabBar* tabBar() const { return m_tabBar; }
    // The top bar's slot after the title in the operations view (the live-weight indicator,
    // 40 high). Empty until something is put in its layout.
    QWidget* liveWeightSlot() const { return m_liveWeightSlot; }
    // Behind the content in the weigher view and the operations (the DVR live preview).
    QWidget* dvrPreviewSlot() const { return m_dvrSlot; }
    // The scale cameras' stream keeper; null while the desk does not work with the scale.
    BalancaDvrLivePreview* dvrLivePreview() const { return m_dvrPreview; }
    // The desk's key handler: installed as an application event filter for the desk's
    // lifetime; the desk takes it over. A second call replaces the first.
    void installKeyHandler(QObject* handler);
    QObject* keyHandler() const { return m_keyHandler; }
    // The shortcuts, start-up, live-weight hold and resume of the desk.
    SalesShellLifecycle& lifecycle() const { return *m_lifecycle; }
    // The material hooks the operation tabs and their forms call.
    SalesShellMaterialHooks& materialHooks() const { return *m_materialHooks; }
    void shellKeyHandled(int key) override;
    // What an operation tab registers on every build: its counterparty picker (F1) and the
    // camera-profile action (F2, normally handleSelectDvrPerfilShortcut below).
    void registerOperationShortcuts(std::function<void()> selectCounterparty,
                                    std::function<void()> selectDvrPerfil);
    void handleSelectDvrPerfilShortcut();
    // Scrolls the view's one page scroller by delta (positive downwards) over 140 ms, clamped to
    // its ends; nothing without exactly one.
    void scrollCurrentView(int delta);
    // The scroller the arrows move: the content's scroll area marked "primaryScroll", else its
    // only outermost visible one.
    QScrollArea* primaryScrollArea() const;

    // --- What is shown ------------------------------------------------------------------------
    QString title() const { return m_fullTitle; }
    QFrame* topBar() const { return m_topBar; }
    SalesTopBarCluster* topBarCluster() const { return m_cluster; }
    // The content built for the current view (inside its page-storage wrapper).
    QWidget* currentContent() const { return m_content; }
    QString currentContentKey() const { return m_contentKey; }
    QString currentStorageKey() const { return m_storageKey; }
    bool isCrossFading() const { return m_fading; }

    // A snack bar over the desk while it is on screen.
    void showMessage(const QString& text);
    // The payee register as a full page ("Usuários de Pagamento"); completes when it closes.
    OwnedTask<void> showPixManagementDialog();
    // The notice shown when the partner tab is asked for while partners are in development.
    QDialog* partnerNotice() const { return m_partnerNotice; }

    // --- The drawer ---------------------------------------------------------------------------
    QList<DrawerEntry> drawerEntries() const override;
    QString drawerHighlightedPath() const override;
    bool activateDrawerEntry(const DrawerEntry& entry) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createLifecycle();
    void startLifecycle();
    void render();
    void applyLook();
    void updateTitleText();
    void buildContent();
    QWidget* buildContentFor(const SalesShellContent& content);
    QWidget* buildOperationsContent(SalesSubmenu submenu);
    QWidget* buildBalanceiroContent();
    QWidget* buildViewContent(SalesView view);
    static QWidget* withPageStorageKey(QWidget* content, const QString& key);
    void crossFade(QWidget* previous, QWidget* next);
    void finishFade();
    void syncDesktopTabWithSubmenu(int index);
    void showPartnerNotice();
    void attachBell();

    AuthController& m_auth;
    const SalesViewFactories& m_views;
    Navigator& m_navigator;
    Services m_services;
    SalesShellController* m_controller = nullptr;

    QFrame* m_topBar = nullptr;
    QLabel* m_title = nullptr;
    QString m_fullTitle;
    QWidget* m_liveWeightSlot = nullptr;
    QHBoxLayout* m_firstRow = nullptr;
    SalesTopBarCluster* m_cluster = nullptr;
    QWidget* m_tabRow = nullptr;
    QTabBar* m_tabBar = nullptr;
    bool m_settingTab = false;
    QWidget* m_dvrSlot = nullptr;
    BalancaDvrLivePreview* m_dvrPreview = nullptr;
    QWidget* m_contentHost = nullptr;
    QGridLayout* m_contentLayout = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_fadingOut;
    QPointer<QWidget> m_fadeSnapshot;  // the picture of m_fadingOut fading over the new page
    QString m_contentKey;
    QString m_storageKey;
    bool m_fading = false;
    qint64 m_fadeStartMs = 0;
    ClockTicker m_fadeTicker;
    QPointer<QObject> m_keyHandler;
    SalesShellLifecycle* m_lifecycle = nullptr;
    SalesShellMaterialHooks* m_materialHooks = nullptr;
    ClockTicker m_scrollTicker;
    QPointer<QDialog> m_partnerNotice;
};

}  // namespace vk
