#pragma once

#include "presentation/features/app_shell/state/app_shell_state.h"
#include "presentation/features/app_shell/state/shell_page_faces.h"
#include "presentation/routing/shell_host.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/shell_frame.h"

#include "domain/entities/lembrete_pagamento.h"
#include "domain/errors/read_result.h"
#include "offline/offline_pending_counts.h"

#include <QPointer>

#include <functional>

#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vk {

class AppDrawer;
class AppShellController;
class AuthController;
class ConnectionDegradedOverlay;
class InAppNotificationCenter;
class NotificationBell;
class NotificationBellController;
class QuickNotesOverlay;
class Router;

// The frame around every page of the shell: the app bar ("Menu", the location's title, the
// bell) outside "/sales", the module drawer, the F3 and F4 keys while it exists, and the quick
// notes and connection notice over the page.
class AppShell : public ShellHost, public DrawerHost, public ShellFrame {
    Q_OBJECT
  public:
    // What the shell reads beyond the session: the notices of this run and the employees'
    // payment reminders.
    struct Services {
        InAppNotificationCenter* notices = nullptr;
        std::function<QCoro::Task<ReadResult<LembretesPagamento>>()> fetchReminders;
        // The quick notes' "EPI" tab content; none leaves the tab with its placeholder.
        std::function<QWidget*(std::function<void()> onInteracao)> epiPanel;
        // The drawer's "Ler cupom"; none: the drawer shows no button.
        std::function<QCoro::Task<void>()> openCupomScan;
        // What the offline store still has to send, counted by the bell.
        OfflinePendingCounts pendingCounts;
    };

    AppShell(AuthController& auth, Router& router, Services services, QWidget* parent = nullptr);
    ~AppShell() override;

    void setPage(QWidget* page) override;
    QWidget* page() const override { return m_page; }

    bool hasDrawer() const override { return true; }
    bool isDrawerOpen() const override;
    void openDrawer() override;
    void closeDrawer() override;

    AppShellController& controller() const { return *m_controller; }
    AppDrawer* drawer() const { return m_drawer; }
    QFrame* appBar() const { return m_appBar; }
    QString title() const;
    NotificationBell* bell() const { return m_bell; }
    // "Sair" on the app bar (shown while a user is signed in).
    QToolButton* logoutButton() const { return m_logout; }
    // The bell's logic, for a page that draws its own top bar with a bell.
    NotificationBellController& bellController() const { return *m_bellController; }
    QWidget* makeBell(Navigator& navigator) override;
    QuickNotesOverlay* quickNotes() const { return m_quickNotes; }

    // Closes the window's open dialogs as Escape would; answers whether any was open.
    static bool closeOpenDialogs();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    void placeDrawer();

    Router& m_router;
    AppShellController* m_controller = nullptr;
    NotificationBellController* m_bellController = nullptr;
    QFrame* m_appBar = nullptr;
    QLabel* m_title = nullptr;
    NotificationBell* m_bell = nullptr;
    QToolButton* m_logout = nullptr;
    QuickNotesOverlay* m_quickNotes = nullptr;
    ConnectionDegradedOverlay* m_connection = nullptr;
    QWidget* m_pageHolder = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QPointer<QWidget> m_page;
    QWidget* m_scrim = nullptr;
    AppDrawer* m_drawer = nullptr;
    QPointer<QWidget> m_focusBeforeDrawer;
};

}  // namespace vk
