#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/models/record_list_model.h"
#include "core/time/clock.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/controller/clients_screen_prompts.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/client_row.h"
#include "utils/ordered_map.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
#include <QMenu>
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class QGridLayout;

namespace vk {

class LoadStateView;
class PaymentUserManagementScreen;
class ClientsScreenController;
class ClientsDesk;
class SalesLocalDataSource;

// The client register ("Clientes" and "Conta e PIX" tabs): search, "Mais selecionados", the
// total receivable, the list with debtors first and each row's menu. Below 720 px of window
// width the rows and the header take their compact shape.
class ClientsScreen : public QWidget, public ClientsScreenPrompts {
    Q_OBJECT
  public:
    static constexpr int kCompactWidth = 720;
    static constexpr int kSearchDebounceMs = 300;
    static constexpr int kFocusLossDelayMs = 180;
    static constexpr int kLoadMoreMarginPx = 240;

    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        ClientsDesk* sales = nullptr;
        // The host's close action; with one, the screen has no title bar of its own only when
        // `embedded` is set.
        std::function<void()> close;
        bool embedded = true;
        // The score and history parts of the client detail a row opens.
        ClientDetailScreen::Extensions detail;
    };

    ClientsScreen(SalesLocalDataSource& dataSource, Services services, QWidget* parent = nullptr);
    ~ClientsScreen() override;

    ClientsScreenController& controller() const { return *m_controller; }
    bool isCompact() const;

    QTabWidget* tabs() const { return m_tabs; }
    // The "Conta e PIX" tab: the payee register.
    PaymentUserManagementScreen* payeesTab() const { return m_payees; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* refreshButton() const { return m_refresh; }
    QPushButton* createButton() const { return m_create; }
    QFrame* totalCard() const { return m_totalCard; }
    QLabel* totalValue() const { return m_totalValue; }
    QWidget* topClientsBlock() const { return m_topBlock; }
    QList<QWidget*> topClientChips() const;
    LoadStateView* body() const { return m_body; }
    QLabel* footerLabel() const { return m_footer; }
    // The list of clients: a view over the register's model, each row painted by its delegate.
    QListView* listArea() const { return m_list; }
    // One row as it stands: its client, what it shows, and its place and menu button's in the
    // list's viewport.
    struct ShownRow {
        ContactSummary client;
        ClientRowFace face;
        QRect rect;
        QRect menuButton;
    };
    QList<ShownRow> rows() const;
    // The menu opened last from a row, while it is open.
    QMenu* openMenu() const { return m_openMenu; }
    QToolButton* closeButton() const { return m_closeButton; }
    QTimer& searchDebounce() { return m_debounce; }
    // The client form opens over this widget's window while set (an edit from the detail dialog).
    void setFormHost(QWidget* host) { m_formHost = host; }

    // --- ClientsScreenPrompts -------------------------------------------------------------------
    QCoro::Task<bool> confirmDeletion(QString name) override;
    OwnedTask<bool> confirmDeletionOwned(QString name);
    QCoro::Task<std::optional<QString>> askDeletionCode(QString expectedCode) override;
    OwnedTask<std::optional<QString>> askDeletionCodeOwned(QString expectedCode);
    QCoro::Task<std::optional<QString>> pickTable(QString clientName, QStringList tableNames,
                                                  QString current) override;
    OwnedTask<std::optional<QString>> pickTableOwned(QString clientName, QStringList tableNames,
                                                     QString current);
    QCoro::Task<std::optional<qint64>> pickPagamento(std::optional<qint64> currentId, QString title) override;
    OwnedTask<std::optional<qint64>> pickPagamentoOwned(std::optional<qint64> currentId, QString title);
    QCoro::Task<bool> showClientForm(ClientFormController* form) override;
    OwnedTask<bool> showClientFormOwned(ClientFormController* form);
    QCoro::Task<std::optional<double>> showAccountEntry(ContactSummary client) override;
    OwnedTask<std::optional<double>> showAccountEntryOwned(ContactSummary client);
    QCoro::Task<void> showClientDetail(ContactSummary client, ClientDetailMainTab tab) override;
    OwnedTask<void> showClientDetailOwned(ContactSummary client, ClientDetailMainTab tab);
    void showMessage(const QString& text) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildClientsTab();
    void render();
    void renderRows();
    void renderHeader();
    ClientRowLook rowLook(const ContactSummary& client) const;
    void openRowMenu(int row, QPoint globalPos);
    bool listViewportEvent(QEvent* event);
    void onSearchChanged(const QString& text);
    void onSearchFocusChanged(bool focused);
    void onClientsScroll();
    void filterClientsByName(const QString& name);
    void reload();

    SalesLocalDataSource& m_dataSource;
    Services m_services;
    ClientsScreenController* m_controller = nullptr;
    QTimer m_debounce;
    bool m_suppressSearchChange = false;
    bool m_lastCompact = false;
    struct RenderedRows {
        QList<ContactSummary> clients;
        OrderedMap<QString> assignments;
        bool compact = false;
        bool showAccounts = false;
        bool dark = false;
        bool valid = false;
    } m_rendered;

    QToolButton* m_closeButton = nullptr;
    QTabWidget* m_tabs = nullptr;
    PaymentUserManagementScreen* m_payees = nullptr;
    QGridLayout* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_create = nullptr;
    QFrame* m_totalCard = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_totalValue = nullptr;
    QWidget* m_topBlock = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QStringList m_shownChips;
    LoadStateView* m_body = nullptr;
    QListView* m_list = nullptr;
    RecordListModel<ContactSummary>* m_model = nullptr;
    // A press on a row: held past the platform's interval it opens the history, not the profile.
    QTimer m_hold;
    int m_pressedRow = -1;
    bool m_held = false;
    // Ticks while a compact row's long name slides.
    ClockTicker m_slide;
    bool m_slideFrameWanted = false;
    QLabel* m_footer = nullptr;
    QProgressBar* m_footerSpinner = nullptr;
    QPointer<QMenu> m_openMenu;
    // Where the client form opens while an edit runs from the detail dialog.
    QPointer<QWidget> m_formHost;
};

}  // namespace vk
