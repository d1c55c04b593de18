#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"
#include "presentation/features/caixa/controller/caixa_financial_confirmation_prompts.h"
#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/utils/caixa_account_parties.h"
#include "presentation/features/caixa/utils/caixa_order_payment_section.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QBoxLayout;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace vk {

class CaixaAccountSectionWidget;
class FilePicker;

// What the caller hands to the financial confirmation dialog besides the payment.
struct CaixaFinancialDialogArgs {
    bool caixaAberto = true;
    bool canReviewRestrictedPurchase = false;
    // Sends a purchase review (items, reason, total before it) and gives the server's answer.
    std::function<QCoro::Task<CashPurchaseReviewResult>(QList<CashPurchaseItem>, QString, double)>
        onReviewPurchase;
    // Shows the photos of the order's items; only given when the order number is known.
    std::function<QCoro::Task<void>()> onShowOrderImages;
    // Starts the purchase's digital term over the given window; only given for a purchase whose
    // order number is known.
    std::function<QCoro::Task<void>(QWidget*)> onTermoDigital;
    // Called once with the dialog before it is shown, so a newer scan can close it.
    std::function<void(QDialog*)> onDialogNavigator;
    CaixaFinancialLookupExtras extras;
    // The credit-grant check of a barter or advance; none skips it.
    SalesCurrentAccountOps* creditOps = nullptr;
    // The payee register and the order's payment data, for a purchase's change of payee.
    SalesPayeesOps* payeeOps = nullptr;
    SalesOrderSubmitOps* orderOps = nullptr;
    // The register whose PIX key form the change of payee opens; none opens no form.
    PayeeRegisterUi* payees = nullptr;
    // FilePicker::instance() unless given.
    FilePicker* filePicker = nullptr;
};

// The cashier settles one order here: a purchase, paid to the supplier, or a sale, received
// from the client at once or in several receipts. Closes with the payload on "Confirmar",
// without one on "Cancelar" or the close button.
class CaixaFinancialConfirmationDialog : public QDialog, public CaixaFinancialConfirmationPrompts {
    Q_OBJECT
  public:
    CaixaFinancialConfirmationDialog(CashPaymentLookup payment, CaixaFinancialDialogArgs args,
                                     QWidget* parent = nullptr);
    ~CaixaFinancialConfirmationDialog() override;

    CaixaFinancialConfirmationController& controller() { return *m_controller; }
    const std::optional<CaixaFinancialConfirmPayload>& payload() const { return m_payload; }

    // Narrower than this the two columns are laid one under the other.
    static constexpr int kStackedBelowWidth = 760;

    // The frame: at most 980 wide and the window's height less 48 tall (never below 420), and
    // never taller than the screen's available area when it is given.
    static QSize dialogSize(const QSize& window, const QSize& screen = QSize());

    QCoro::Task<bool> askFinalPaymentConfirmation(QString orderNumber, QList<CaixaTextLine> lines) override;
    OwnedTask<bool> askFinalPaymentConfirmationOwned(QString orderNumber, QList<CaixaTextLine> lines);
    QCoro::Task<bool> askWantComprovante(QString methodLabel, QString amountText) override;
    OwnedTask<bool> askWantComprovanteOwned(QString methodLabel, QString amountText);
    QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante() override;
    OwnedTask<std::optional<ComprovantePickResult>> pickComprovanteOwned();
    QCoro::Task<std::optional<bool>> askCreditDecision(CreditoConcessaoSimulacao simulation) override;
    OwnedTask<std::optional<bool>> askCreditDecisionOwned(CreditoConcessaoSimulacao simulation);
    QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) override;
    OwnedTask<std::optional<QDate>> pickDateOwned(QDate initial, QDate first, QDate last);
    QCoro::Task<std::optional<QTime>> pickTime(QTime initial) override;
    OwnedTask<std::optional<QTime>> pickTimeOwned(QTime initial);
    void showSnack(const QString& message, int durationMs) override;
    QCoro::Task<std::optional<QVariantMap>> pickPayee(bool optionMode, QString title) override;
    OwnedTask<std::optional<QVariantMap>> pickPayeeOwned(bool optionMode, QString title);
    QCoro::Task<PayeeOptionAnswer> askPaymentOption(QString title, QList<QVariantMap> options,
                                                    bool canAdd) override;
    OwnedTask<PayeeOptionAnswer> askPaymentOptionOwned(QString title, QList<QVariantMap> options,
                                                       bool canAdd);
    QCoro::Task<std::optional<QVariantMap>> showPixForm(PayeeRegisterUi::PixFormRequest request) override;
    OwnedTask<std::optional<QVariantMap>> showPixFormOwned(PayeeRegisterUi::PixFormRequest request);
    QCoro::Task<bool> askRemoveMaterial(QString message) override;
    OwnedTask<bool> askRemoveMaterialOwned(QString message);
    QCoro::Task<std::optional<bool>> askReviewConfirmation(CaixaReviewSummary summary) override;
    OwnedTask<std::optional<bool>> askReviewConfirmationOwned(CaixaReviewSummary summary);
    QCoro::Task<bool> runConferenceChecklist(QList<CaixaItemEntry> entries) override;
    OwnedTask<bool> runConferenceChecklistOwned(QList<CaixaItemEntry> entries);
    QCoro::Task<void> showItemsConsult(QList<CaixaItemEntry> entries, QString contextChip,
                                       QString totalText) override;
    OwnedTask<void> showItemsConsultOwned(QList<CaixaItemEntry> entries, QString contextChip,
                                          QString totalText);

    // "Ver materiais": the purchase's materials sheet over the dialog (one at a time).
    void openMateriaisSheet();
    QDialog* materiaisSheet() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

  private:
    struct PartRow {
        QWidget* box = nullptr;
        QComboBox* method = nullptr;
        QLabel* methodCaption = nullptr;
        QLineEdit* value = nullptr;
        QLabel* valueCaption = nullptr;
        QLabel* help = nullptr;
        QLineEdit* sender = nullptr;
        QLineEdit* note = nullptr;
    };

    void build();
    void placeColumns();
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    QWidget* buildFooter();
    QLineEdit* moneyField(const QString& label, const QString& objectName, QVBoxLayout* into);
    void addPartRow();
    void render();
    void renderSummary(QVBoxLayout* box, const QList<CaixaTextLine>& lines);
    void renderEvents();
    void renderPaymentSection();
    QWidget* buildPaymentPanel(const CaixaOrderPaymentSection& section);
    void startPayeeChange(bool keyOrAccount);
    void renderOrderInfo();
    void renderParties();
    // Where a message shows: the sheet while it is open, else the dialog.
    QWidget* messageAnchor();
    void applyStyle();
    void startConfirm();
    void startPickDateTime();

    CaixaFinancialDialogArgs m_args;
    std::unique_ptr<CaixaFinancialConfirmationController> m_controller;
    std::optional<CaixaFinancialConfirmPayload> m_payload;
    bool m_closing = false;

    QScrollArea* m_body = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_leftColumn = nullptr;
    QWidget* m_rightColumn = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    QPushButton* m_dateButton = nullptr;
    QLineEdit* m_desconto = nullptr;
    QLineEdit* m_motivo = nullptr;
    QFrame* m_summary = nullptr;
    QVBoxLayout* m_summaryLayout = nullptr;
    QList<CaixaTextLine> m_shownSummary;
    QWidget* m_events = nullptr;
    QVBoxLayout* m_eventsLayout = nullptr;
    QLabel* m_partsTitle = nullptr;
    QLabel* m_closedWarning = nullptr;
    QVBoxLayout* m_partsLayout = nullptr;
    QList<PartRow> m_rows;
    QPushButton* m_addPart = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_termo = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QProgressBar* m_confirmRing = nullptr;
    // "Lendo o arquivo...": a proof of payment on a share can take its time to arrive.
    QLabel* m_readingProof = nullptr;
    QLabel* m_pendingEventsLabel = nullptr;
    QLabel* m_valorOriginal = nullptr;
    QWidget* m_materiaisRow = nullptr;
    QPushButton* m_verMateriais = nullptr;
    QLabel* m_divergem = nullptr;
    QPushButton* m_conferir = nullptr;
    QPushButton* m_consultar = nullptr;
    CaixaAccountSectionWidget* m_account = nullptr;
    QWidget* m_partiesHolder = nullptr;
    QVBoxLayout* m_partiesLayout = nullptr;
    QWidget* m_partiesCard = nullptr;
    std::optional<CaixaPartiesSection> m_shownParties;
    QPointer<QDialog> m_sheet;
    QWidget* m_paymentSection = nullptr;
    QVBoxLayout* m_paymentSectionLayout = nullptr;
    QWidget* m_paymentBody = nullptr;
    std::optional<CaixaOrderPaymentSection> m_shownPaymentSection;
};

// Shows the dialog over the context's window and completes with the payload, or nothing when
// it was closed without confirming.
OwnedTask<std::optional<CaixaFinancialConfirmPayload>> showCaixaFinancialConfirmationDialog(
    QWidget* context, CashPaymentLookup payment, CaixaFinancialDialogArgs args);

}  // namespace vk
