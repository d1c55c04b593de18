#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_detail_state.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class ClientProfileController;
class LoadStateView;
class SalesLocalDataSource;

// The client detail dialog's content: a header with the client's initials, name and code, and
// the tabs "Confiança" (when the user may see the score), "Extrato" (when the user may see the
// account), "Cadastro" and "Historico". It keeps the record it was opened with, also after an
// edit.
class ClientDetailScreen : public QWidget {
    Q_OBJECT
  public:
    using CurrentUser = std::function<std::optional<UserAccount>()>;
    using Reload = std::function<QCoro::Task<void>()>;
    // Opens the client form for the client over `context` and completes when it closes.
    using EditClient = std::function<QCoro::Task<void>(QWidget* context, ContactSummary client)>;
    using TabFactory = std::function<QWidget*(const ContactSummary& client, QWidget* parent)>;

    // The parts that the score and history screens supply, handed in by whoever builds the
    // screen. Without them the score tab is not offered and the history tab shows a notice.
    struct Extensions {
        std::function<bool(const std::optional<UserAccount>& user)> canViewScore;
        TabFactory scoreTab;
        TabFactory historyPanel;
    };
    // The status's name and colour in the health card, the server's statuses named.
    static QString statusLabel(const QString& status);
    static QColor statusColor(const QString& status);

    static constexpr int kWideWidth = 900;

    ClientDetailScreen(ContactSummary client, ClientDetailMainTab initialTab,
                       SalesLocalDataSource& dataSource, CurrentUser currentUser, Reload onClientsReload = {},
                       EditClient onEditClient = {}, Extensions extensions = {}, QWidget* parent = nullptr);

    const ContactSummary& client() const { return m_client; }
    QTabWidget* tabs() const { return m_tabs; }
    QToolButton* closeButton() const { return m_close; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* codeLabel() const { return m_code; }
    QList<ClientDetailMainTab> visibleTabs() const { return m_visible; }
    bool canViewScore() const { return m_canViewScore; }
    bool canViewAccount() const { return m_canViewAccount; }

  Q_SIGNALS:
    void closeRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The name follows its own label's width, which the layout sets after the screen resized.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applyWidth();
    void fitName();
    // The icons in the look's text colour (again after a change of look).
    void refreshIcons();

    ContactSummary m_client;
    bool m_canViewScore = false;
    bool m_canViewAccount = false;
    QList<ClientDetailMainTab> m_visible;
    QFrame* m_header = nullptr;
    QLabel* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_code = nullptr;
    QToolButton* m_close = nullptr;
    QTabWidget* m_tabs = nullptr;
};

// "Cadastro": the edit action, the photo, the client's health and the stored register.
class ClientProfileTab : public QWidget {
    Q_OBJECT
  public:
    ClientProfileTab(ContactSummary client, SalesLocalDataSource& dataSource, bool mayEdit,
                     ClientDetailScreen::Reload onClientsReload = {},
                     ClientDetailScreen::EditClient onEditClient = {}, QWidget* parent = nullptr);

    ClientProfileController& controller() const { return *m_controller; }
    QPushButton* editButton() const { return m_edit; }
    LoadStateView* body() const { return m_body; }
    QFrame* recordCard() const { return m_record; }
    QFrame* healthCard() const { return m_health; }
    QLabel* photo() const { return m_photo; }
    // The record card's rows as shown, "label: value".
    QStringList recordTexts() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void renderHealth();
    void renderRecord();

    ClientProfileController* m_controller = nullptr;
    bool m_healthExpanded = false;
    LoadStateView* m_body = nullptr;
    QWidget* m_editRow = nullptr;
    QPushButton* m_edit = nullptr;
    QLabel* m_photo = nullptr;
    QFrame* m_health = nullptr;
    QVBoxLayout* m_healthLayout = nullptr;
    QFrame* m_record = nullptr;
    QVBoxLayout* m_recordLayout = nullptr;
};

// Shows the dialog over the context's window (16 px from each side) and completes when it closes.
OwnedTask<void> openClientDetailScreen(QWidget* context, ContactSummary client,
                                       ClientDetailMainTab initialTab, SalesLocalDataSource& dataSource,
                                       ClientDetailScreen::CurrentUser currentUser,
                                       ClientDetailScreen::Reload onClientsReload = {},
                                       ClientDetailScreen::EditClient onEditClient = {},
                                       ClientDetailScreen::Extensions extensions = {});

}  // namespace vk
