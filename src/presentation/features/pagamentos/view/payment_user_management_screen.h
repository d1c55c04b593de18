#pragma once

#include "core/async/owned_task.h"

// "Usuários de Pagamento": the register of the people and companies the yard pays by PIX or
// bank transfer. A full page with its own app bar, or embedded as the clients screen's
// "Conta e PIX" tab.
#include "presentation/features/pagamentos/controller/payment_user_management_controller.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QGridLayout;

namespace vk {

class LoadStateView;
class UserDetailSheet;

class PaymentUserManagementScreen : public QWidget, public PaymentUserManagementController::Prompts {
    Q_OBJECT
  public:
    static constexpr int kCompactWidth = 768;
    static constexpr int kRowBatch = 40;
    static constexpr int kLoadMoreMarginPx = 240;

    struct Options {
        PaymentUserManagementController::Options controller;
        bool embedded = false;
        QString title = QStringLiteral("Usuários de Pagamento");
        // The host's close, handed the record when the screen closes by itself; the app bar's
        // back arrow calls it with nothing.
        std::function<void(std::optional<JsonObject>)> close;
        // Whether the signed-in user may view payee documents.
        std::function<bool()> canViewDocuments;
    };

    PaymentUserManagementScreen(SalesLocalDataSource& dataSource, Options options, QWidget* parent = nullptr);
    ~PaymentUserManagementScreen() override;

    PaymentUserManagementController& controller() const { return *m_controller; }
    const Options& options() const { return m_options; }

    QLineEdit* searchField() const { return m_search; }
    QPushButton* newButton() const { return m_new; }
    QLabel* countersLabel() const { return m_counters; }
    QProgressBar* busyBar() const { return m_busy; }
    // The list's loading, empty and failed faces.
    LoadStateView* loadView() const { return m_body; }
    // The rows made so far of the last answer, in order (more are made as the list scrolls).
    QList<QWidget*> rows() const;
    // The sheet open now, if any.
    UserDetailSheet* openSheet() const;
    std::optional<JsonObject> result() const { return m_result; }
    bool closed() const { return m_closed; }

    // Prompts
    QCoro::Task<std::optional<JsonObject>> showUserForm() override;
    OwnedTask<std::optional<JsonObject>> showUserFormOwned();
    QCoro::Task<bool> confirmHolderName(QString displayName) override;
    OwnedTask<bool> confirmHolderNameOwned(QString displayName);
    QCoro::Task<std::optional<JsonObject>> saveNewPayee(std::optional<QString> cpfCnpj, QString nome,
                                                        std::optional<QString> telefone,
                                                        NewPayeeFollowUp then) override;
    OwnedTask<std::optional<JsonObject>> saveNewPayeeOwned(std::optional<QString> cpfCnpj, QString nome,
                                                           std::optional<QString> telefone,
                                                           NewPayeeFollowUp then);
    QCoro::Task<void> showDetailSheet(JsonObject user, bool editMode, bool closeAfterAddressSave,
                                      std::function<void()> onChanged) override;
    OwnedTask<void> showDetailSheetOwned(JsonObject user, bool editMode, bool closeAfterAddressSave,
                                         std::function<void()> onChanged);
    QCoro::Task<bool> confirmDeleteWithCode(QString displayName, QString code) override;
    OwnedTask<bool> confirmDeleteWithCodeOwned(QString displayName, QString code);
    void showMessage(const QString& text, bool isError) override;
    void closeWith(std::optional<JsonObject> result) override;
    bool isShown() const override;

  Q_SIGNALS:
    void closedWith();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    void renderRows();
    void appendRows();
    void maybeAppendRows();
    void layoutHeader();
    QWidget* buildRow(const JsonObject& row, int index);

    SalesLocalDataSource& m_dataSource;
    Options m_options;
    PaymentUserManagementController* m_controller = nullptr;
    bool m_started = false;
    bool m_closed = false;
    bool m_compact = false;
    std::optional<JsonObject> m_result;
    QList<JsonObject> m_shownRows;
    QList<QPointer<QWidget>> m_rowWidgets;
    QPixmap m_warnPixmap;
    QIcon m_deleteIcon;
    QPixmap m_chevronPixmap;
    QStackedWidget* m_pages = nullptr;
    QGridLayout* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_new = nullptr;
    QLabel* m_counters = nullptr;
    QProgressBar* m_busy = nullptr;
    LoadStateView* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
};

// The register as a page over the whole window of `from` (its own app bar), deleted when it
// closes; the record it handed back, or nothing.
OwnedTask<std::optional<JsonObject>> openPaymentUserManagementPage(
    QWidget* from, SalesLocalDataSource& dataSource, PaymentUserManagementScreen::Options options);

// "Excluir cadastro": the code shown, typed back; true only when typed right and confirmed.
OwnedTask<bool> confirmDeleteWithRandomCode(QWidget* context, QString displayName, QString code);

}  // namespace vk
