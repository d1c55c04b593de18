#pragma once

#include "core/async/owned_task.h"

// Choosing who a purchase pays: the payee button's selection dialog, the chooser of a payee's
// key or account (with the key edit and the definition of a missing one), the banner of the
// pre-selected payee and the tab's two payee buttons. The purchase tab owns a
// PurchasePaymentPreselection and hands these a PurchasePaymentContext.
#include "presentation/features/pagamentos/controller/payee_register_ui.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class SalesController;
class VarkenDialog;

struct PurchasePaymentContext {
    QPointer<QWidget> screen;  // the purchase tab; nothing is shown once it is gone or hidden
    SalesController* controller = nullptr;
    PayeeRegisterUi* registerUi = nullptr;

    // The owner of the helpers this is handed to: each ends where it waits once the screen is gone.
    QObject* taskOwner() const { return screen.data(); }
    // Whether the screen shows: after a wait it is there, but perhaps hidden behind another tab
    // of the desk, where no dialog or message of its own goes.
    bool onScreen() const { return screen && screen->isVisible(); }
    // The given register, else the plain register dialogs over the controller's data source;
    // the caller holds it while it waits on it.
    std::shared_ptr<PayeeRegisterUi> ui() const;
};

// The PIX symbol at the top left and a bank at the bottom right of a small square.
class PixContaComboIcon {
  public:
    // Colour: the given one, else the palette's text colour, else green.
    static QIcon icon(std::optional<QColor> color = std::nullopt, int size = 18);
};

enum class PayeeInstrumentGlyph { pix, bank, payments, wallet, personSearch };
QIcon payeeInstrumentIcon(PayeeInstrumentGlyph glyph, const QColor& color, int size = 20);
// The icon of a record: payments for both kinds, a bank for an account, PIX otherwise.
QIcon payeeRecordIcon(const PixInfo& info, const QColor& color);
// One row of a payee list: an icon, a bold line and a grey line; the whole row is the button
// (object name "payeeRow").
QPushButton* makePayeeRowButton(const QIcon& icon, const QString& title, const QString& subtitle,
                                QWidget* parent);

// --- The chooser of a payee's key or account --------------------------------------------
OwnedTask<std::optional<PixInfo>> askPaymentOptionForUser(PurchasePaymentContext context, PixInfo record,
                                                          bool promptIfMissing = true);
OwnedTask<std::optional<PixInfo>> promptDefinePaymentInstrument(PurchasePaymentContext context,
                                                                PixInfo record);
// The options of a payee record: its keys, then its accounts, each once.
QList<PixInfo> paymentOptionsOfUsuario(const JsonObject& usuario);
bool isEditablePaymentOption(const PixInfo& option);

// --- The payee register page -------------------------------------------------------------
OwnedTask<std::optional<JsonObject>> openPurchasePaymentManagementScreen(
    PurchasePaymentContext context, PayeeRegisterUi::ManagementOptions options = {});

// --- The selection dialog ----------------------------------------------------------------
class PurchasePaymentSelectionDialog : public QWidget {
    Q_OBJECT
  public:
    PurchasePaymentSelectionDialog(PurchasePaymentContext context, std::optional<PixInfo> preselected,
                                   QWidget* parent = nullptr);

    QString query() const { return m_query; }
    const QList<PixInfo>& results() const { return m_results; }
    bool searching() const { return m_searching; }
    // Why the last search could not be made (empty when it was answered).
    QString searchFailure() const { return m_failure.value_or(QString()); }
    QLineEdit* searchField() const { return m_search; }
    // The row button of a result (for the pointer and the tests).
    QWidget* rowAt(int index) const;
    // Binds to the dialog that shows this content.
    void attach(VarkenDialog* dialog);
    PurchasePaymentSelectionResult result() const { return m_result; }

    void runQuickSearch(const QString& text);
    OwnedTask<void> createPayment();

  private:
    OwnedTask<void> choose(PixInfo row);
    void redraw();
    bool dialogOpen() const;
    void closeWith(PurchasePaymentSelectionResult result);

    PurchasePaymentContext m_context;
    std::optional<PixInfo> m_preselected;
    QString m_query;
    QList<PixInfo> m_results;
    bool m_searching = false;
    bool m_searchedNonBlank = false;  // the last finished search was for a non-blank text
    // The last search went unanswered: its sentence and "Tentar novamente" stand where the rows
    // would, and "Novo" waits, so nobody is registered again for want of an answer.
    std::optional<QString> m_failure;
    quint64 m_generation = 0;
    bool m_closed = false;
    PurchasePaymentSelectionResult m_result;
    QPointer<VarkenDialog> m_dialog;

    QLineEdit* m_search = nullptr;
    QProgressBar* m_progress = nullptr;
    QStackedWidget* m_area = nullptr;
    QLabel* m_failureText = nullptr;
    QPushButton* m_novo = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

OwnedTask<PurchasePaymentSelectionResult> showPurchasePaymentSelectionDialog(
    PurchasePaymentContext context, std::optional<PixInfo> preselected);
// The payee button: opens the dialog and applies its answer with a message.
OwnedTask<void> selectPurchasePaymentBeforeFinalize(PurchasePaymentContext context,
                                                    QPointer<PurchasePaymentPreselection> preselection);

// --- The banner and the buttons of the tab -----------------------------------------------
// A round avatar: the first letter of the name ("?" for none) in the accent colour; reports
// the pointer entering and leaving.
class PayeeInitialAvatar : public QWidget {
    Q_OBJECT
  public:
    PayeeInitialAvatar(const QString& name, int radius, QWidget* parent = nullptr);
    std::function<void(bool)> onHover;
    QString letter() const { return m_letter; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QString m_letter;
    int m_radius;
};

class SelectedPurchasePaymentBanner : public QFrame {
    Q_OBJECT
  public:
    SelectedPurchasePaymentBanner(PurchasePaymentPreselection& preselection, QWidget* parent = nullptr);
    // "bank · Conta account" for an account, else "type: key".
    static QString summaryLine(const PixInfo& info);
    QToolButton* clearButton() const { return m_clear; }
    PayeeInitialAvatar* avatar() const { return m_avatar; }

  private:
    QToolButton* m_clear = nullptr;
    PayeeInitialAvatar* m_avatar = nullptr;
};

// The banner, or none when nothing is pre-selected.
QWidget* buildSelectedPurchasePaymentBanner(PurchasePaymentPreselection& preselection, QWidget* parent);

// The tab's payee button (tooltip follows the pre-selection) and "Cadastro PIX/Conta".
class PurchasePaymentButtons : public QWidget {
    Q_OBJECT
  public:
    PurchasePaymentButtons(PurchasePaymentContext context, PurchasePaymentPreselection& preselection,
                           QWidget* parent = nullptr, std::optional<QColor> iconColor = std::nullopt);
    QToolButton* selectButton() const { return m_select; }
    QWidget* registerButton() const { return m_register; }

  private:
    QToolButton* m_select = nullptr;
    QWidget* m_register = nullptr;
};

}  // namespace vk
