#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class AuthController;
class Navigator;
class UpdateManager;

// The right-hand side of the trading desk's top bar: the company code chip; in the operations
// view the server status icon, the version badge and the update action (with the critical
// countdown under it); then the bell, the user and "Sair". Without a logged-in user it is
// empty. The updater's parts follow its status notifier.
class SalesTopBarCluster : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        // The tenant code to show; AuthPreferences unless a test gives its own.
        std::function<QCoro::Task<std::optional<QString>>()> resolveTenantCode;
        // The application's version text; the updater's constant unless a test gives its own.
        QString version;
    };

    SalesTopBarCluster(AuthController& auth, Navigator& navigator, UpdateManager& updates, Services services,
                       QWidget* parent = nullptr);

    // The server status, version badge and update action (the operations view only).
    void setShowsUpdateCluster(bool shows);
    // Where the bell goes (the desk puts the shell's bell there once it is inside it).
    QHBoxLayout* bellSlot() const { return m_bellSlot; }
    bool hasBell() const { return m_hasBell; }
    void setBell(QWidget* bell);

    // For tests and for the look.
    QLabel* tenantChip() const { return m_tenantChip; }
    QLabel* serverStatusIcon() const { return m_statusIcon; }
    QLabel* versionBadge() const { return m_versionBadge; }
    QPushButton* updateAction() const { return m_updateAction; }
    QLabel* countdownBox() const { return m_countdown; }
    QLabel* userBlock() const { return m_user; }
    QToolButton* logoutButton() const { return m_logout; }

    // The whole cluster's width as its hint; its least is the width without the optional
    // parts, which it puts away as the bar narrows (large scales on small screens): first the
    // company code, then the server status and the version, then the user's name. The update
    // action, the bell and "Sair" always stay.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static constexpr int kOptionalGroups = 3;
    // The width the row needs with that many optional groups put away.
    int widthFor(int dropped) const;
    // Puts away as many optional parts as the width asks, then shows what stays.
    void refit();
    void applyVisibility();
    void refreshUser();
    void refreshUpdater();
    void refreshTenant();
    void applyLook();
    void pressUpdate();
    void logout();

    AuthController& m_auth;
    Navigator& m_navigator;
    UpdateManager& m_updates;
    Services m_services;
    bool m_showsUpdateCluster = true;
    bool m_tenantShows = false;
    int m_dropped = 0;  // optional groups put away for the width
    bool m_hasBell = false;
    std::optional<QString> m_tenantCode;
    quint64 m_tenantTicket = 0;

    QWidget* m_row = nullptr;
    QLabel* m_tenantChip = nullptr;
    QWidget* m_tenantGap = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_versionBadge = nullptr;
    QWidget* m_updateColumn = nullptr;
    QPushButton* m_updateAction = nullptr;
    QLabel* m_countdown = nullptr;
    QHBoxLayout* m_bellSlot = nullptr;
    QLabel* m_personIcon = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_login = nullptr;
    QToolButton* m_logout = nullptr;
};

}  // namespace vk
