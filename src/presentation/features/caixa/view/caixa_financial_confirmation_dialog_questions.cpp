// The questions the cash desk confirmation asks: a material removed, the purchase review, the
// conference checklist and the items consult, the final payment, the receipt, the credit
// decision, the date and the time; and the confirmation started.
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog_internal.h"

#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/qr/qr_code.h"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "presentation/features/caixa/widgets/caixa_confirmation_sections.h"
#include "presentation/features/caixa/widgets/caixa_field_binding.h"
#include "presentation/features/caixa/widgets/caixa_materiais_sheet.h"
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "utils/user_facing_error.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

// Puts each question of the confirmation to the user in a dialog and gives the answer back as an
// awaited value. Most questions are a pair: a plain function returning a QCoro::Task moves its
// arguments into an OwnedTask coroutine, which builds the dialog and waits for it. Where the
// answer is a plain yes or no, a dialog closed without one counts as no; the purchase review alone
// reads that null answer as a third outcome. startConfirm and startPickDateTime work the other way
// round, starting the controller's flows from the dialog.
QCoro::Task<bool> CaixaFinancialConfirmationDialog::askRemoveMaterial(QString message) {
    return askRemoveMaterialOwned(std::move(message));
}

// Asks before a material is dropped, with critical priority. Only an explicit press on the delete
// action returns true.
OwnedTask<bool> CaixaFinancialConfirmationDialog::askRemoveMaterialOwned(QString message) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Excluir material");
    options.message = std::move(message);
    // The second value of each action is what the answer will hold: false keeps the material, true
    // removes it. The values are filled in by position, so a member added in the middle of
    // VarkenDialogAction would shift the flags here.
    options.actions = {VarkenDialogAction{QStringLiteral("Manter material"), false, false, false, true},
                       VarkenDialogAction{QStringLiteral("Excluir material"), true, true, true}};
    QWidget* over = messageAnchor();
    const QVariant answer = co_await showVarkenDialog(over, options, VarkenDialogPriority::critical);
    // A null answer means that no action was chosen, and it is taken as keeping the material.
    co_return !answer.isNull() && answer.toBool();
}

// Has three outcomes: true to save, false for the cancel button, and no value when the dialog was
// closed without either.
QCoro::Task<std::optional<bool>> CaixaFinancialConfirmationDialog::askReviewConfirmation(
    CaixaReviewSummary summary) {
    return askReviewConfirmationOwned(std::move(summary));
}

// Builds the review from top to bottom: one card for the removed materials, one per changed
// material, one for the total, and the reason as a last line. The widgets are finished before the
// only wait, so the summary is read in one go.
OwnedTask<std::optional<bool>> CaixaFinancialConfirmationDialog::askReviewConfirmationOwned(
    CaixaReviewSummary summary) {
    using caixa_financial_confirmation_dialog_detail::kBlue;
    const bool dark = isDarkPalette(palette());
    // A light red for the dark page and a deep one for the light page, so the card's colour stands
    // out on both. The grey of the reason is chosen the same way.
    const QColor errorColor = dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28);
    const QColor primary = themeOf(this).colors.primary.isValid() ? themeOf(this).colors.primary : kBlue;
    // Made without a parent, as no dialog exists yet; it is handed over through options.details
    // further down.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("caixaReviewDetails"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Stacks the lines as wrapping labels in a coloured card and adds it to the layout, so the
    // order of the calls is the order on screen. It captures the local layout pointer by reference
    // and must not be kept beyond this function.
    const auto card = [&layout](const QColor& color, const QStringList& lines, bool boldFirst) {
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (int i = 0; i < lines.size(); ++i) {
            auto* label = new QLabel(lines[i], inner);
            label->setWordWrap(true);
            if (i == 0 && boldFirst) {
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
            }
            column->addWidget(label);
        }
        layout->addWidget(new VarkenDialogDetailCard(color, inner));
    };
    // All removed materials share one card: two names give three lines, the bold heading and two
    // bullets. With none removed there is no card, so no empty heading appears.
    if (!summary.removed.isEmpty()) {
        QStringList lines{QStringLiteral("Materiais excluídos (estoque recalculado)")};
        for (const QString& name : summary.removed) lines.append(QStringLiteral("• ") + name);
        card(errorColor, lines, true);
    }
    for (const CaixaReviewChangeLine& change : summary.changes) {
        QStringList lines{change.material};
        // Only what changed gets a line. A material with a new price and the same weight shows its
        // name and the price line; with both changed it shows three lines. The unit is passed for
        // the new weight only, so it is written once per line.
        if (change.qtyChanged)
            lines.append(QStringLiteral("Peso: ") + fmt::compactNumber(change.qtyBefore) +
                         QStringLiteral(" → ") + fmt::quantity(change.qtyAfter, u"kg"));
        // The prices are held in reais and turned into CaixaAmount first, so they go through the
        // same money format as the totals below.
        if (change.priceChanged)
            lines.append(QStringLiteral("Preço: ") +
                         CaixaFinancialModel::money(CaixaAmount::fromReais(change.priceBefore)) +
                         QStringLiteral(" → ") +
                         CaixaFinancialModel::money(CaixaAmount::fromReais(change.priceAfter)));
        card(kBlue, lines, true);
    }
    // Shown only when nothing was removed and nothing changed. The total and the reason still
    // follow, so the dialog is never blank.
    if (summary.removed.isEmpty() && summary.changes.isEmpty())
        layout->addWidget(
            new QLabel(QStringLiteral("Nenhuma diferença de quantidade/preço detectada."), content));
    card(primary,
         {QStringLiteral("Total: ") + CaixaFinancialModel::money(summary.totalBefore) +
          QStringLiteral(" → ") + CaixaFinancialModel::money(summary.totalAfter)},
         true);
    auto* reason = new QLabel(QStringLiteral("Motivo: ") + summary.reason, content);
    reason->setWordWrap(true);
    reason->setStyleSheet(
        QStringLiteral("color: %1;").arg(dark ? QStringLiteral("#B0B6BE") : QStringLiteral("#5F6368")));
    layout->addWidget(reason);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Confirmar revisão");
    options.message = QStringLiteral("Confira o que muda antes de gravar no pedido.");
    options.details = content;
    // The list grows with the number of materials touched, so its height is capped.
    options.detailsMaxHeight = 320;
    options.icon = appIcon(AppIcon::editNote, kBlue, 28);
    options.accentColor = kBlue;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false},
                       VarkenDialogAction{QStringLiteral("Confirmar"), true, true}};
    QWidget* over = messageAnchor();
    // This question may be closed without choosing, which is what makes the null answer below
    // possible.
    const std::optional<bool> dismissible = true;
    const QVariant answer =
        co_await showVarkenDialog(over, options, VarkenDialogPriority::important, dismissible);
    // Tested before toBool, which would turn a null answer into false and make closing the dialog
    // look the same as pressing Cancelar.
    if (answer.isNull()) co_return std::nullopt;
    co_return answer.toBool();
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::runConferenceChecklist(QList<CaixaItemEntry> entries) {
    return runConferenceChecklistOwned(std::move(entries));
}

// Turns the items into checklist rows, keeping their order and ids, and returns the checklist
// dialog's answer unchanged.
OwnedTask<bool> CaixaFinancialConfirmationDialog::runConferenceChecklistOwned(QList<CaixaItemEntry> entries) {
    QList<FinalizeChecklistEntry> rows;
    for (const CaixaItemEntry& entry : entries)
        rows.append(FinalizeChecklistEntry{entry.title, entry.subtitle, entry.id, std::nullopt});
    QWidget* over = messageAnchor();
    // The 2 seconds are only stated in this text and no delay is passed along, so a different wait
    // in the checklist dialog needs the wording changed here too.
    co_return co_await showFinalizeChecklistDialog(
        over, QStringLiteral("Conferência concluída"),
        QStringLiteral("Conferência adicional do caixa: marque cada item antes de pagar/receber.\n"
                       "Cada item libera a marcação após 2 segundos."),
        rows, QStringLiteral("Pedido (compra)"));
}

QCoro::Task<void> CaixaFinancialConfirmationDialog::showItemsConsult(QList<CaixaItemEntry> entries,
                                                                     QString contextChip, QString totalText) {
    return showItemsConsultOwned(std::move(entries), std::move(contextChip), std::move(totalText));
}

// Lists the same kind of rows as the conference checklist but returns nothing: it is for looking,
// and no step can depend on its outcome. Awaiting it still holds the caller until the dialog is
// done.
OwnedTask<void> CaixaFinancialConfirmationDialog::showItemsConsultOwned(QList<CaixaItemEntry> entries,
                                                                        QString contextChip,
                                                                        QString totalText) {
    QList<FinalizeChecklistEntry> rows;
    for (const CaixaItemEntry& entry : entries)
        rows.append(FinalizeChecklistEntry{entry.title, entry.subtitle, entry.id, std::nullopt});
    QWidget* over = messageAnchor();
    co_await showOrderItemsConsultDialog(over, rows, std::move(contextChip), std::move(totalText));
}

// Starts the controller's confirmation with the dialog as its context and returns without waiting
// for it to end. An exception thrown on the way is shown as a snack bar, so a failed confirmation
// is not silent.
void CaixaFinancialConfirmationDialog::startConfirm() {
    spawn(this, m_controller->confirm(), {}, [this](std::exception_ptr error) {
        showSnack(userFacingError(error), SnackBar::defaultDurationMs);
    });
}

// Passes no error handler of its own, unlike startConfirm, so an exception is left to what spawn
// does by default.
void CaixaFinancialConfirmationDialog::startPickDateTime() {
    spawn(this, m_controller->pickPaymentDateTime());
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::askFinalPaymentConfirmation(QString orderNumber,
                                                                                QList<CaixaTextLine> lines) {
    return askFinalPaymentConfirmationOwned(std::move(orderNumber), std::move(lines));
}

// The last question before paying. It shows the summary lines inside a card and returns true only
// for the confirm button. It opens over the dialog itself, where the review and the checklist open
// over messageAnchor().
OwnedTask<bool> CaixaFinancialConfirmationDialog::askFinalPaymentConfirmationOwned(
    QString orderNumber, QList<CaixaTextLine> lines) {
    using caixa_financial_confirmation_dialog_detail::kBlue;
    using caixa_financial_confirmation_dialog_detail::kGreen;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("caixaFinalQuestionLines"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const CaixaTextLine& line : lines)
        layout->addWidget(caixa_financial_confirmation_dialog_detail::lineWidget(line, content));
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Confirmação de pagamento");
    options.message = QStringLiteral("O pagamento será confirmado e não poderá ser desfeito por este botão.");
    // Without an order number the chip is left out, or it would read "Pedido " with nothing after
    // it.
    if (!orderNumber.isEmpty()) options.contextChip = QStringLiteral("Pedido ") + orderNumber;
    options.details = new VarkenDialogDetailCard(kBlue, content);
    options.detailsMaxHeight = 260;
    // The dialog's type is confirm, but its icon is borrowed from the payment type and tinted with
    // the same blue as the card and the accent.
    options.icon = VarkenDialog::defaultIcon(VarkenDialogType::payment, kBlue);
    options.accentColor = kBlue;
    options.primaryActionColor = kGreen;
    options.actions = {VarkenDialogAction{QStringLiteral("Voltar"), false},
                       VarkenDialogAction{QStringLiteral("Confirmar"), true, true}};
    const VarkenDialogPriority priority = VarkenDialogPriority::critical;
    // Unlike the review, this one is opened as not dismissible, so the user has to pick Voltar or
    // Confirmar. Should a null answer come back all the same, it counts as not confirmed.
    const std::optional<bool> dismissible = false;
    const QVariant answer = co_await showVarkenDialog(this, options, priority, dismissible);
    co_return !answer.isNull() && answer.toBool();
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::askWantComprovante(QString methodLabel,
                                                                       QString amountText) {
    return askWantComprovanteOwned(std::move(methodLabel), std::move(amountText));
}

OwnedTask<bool> CaixaFinancialConfirmationDialog::askWantComprovanteOwned(QString methodLabel,
                                                                          QString amountText) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Comprovante de pagamento");
    // With the label PIX and the amount R$ 50,00 this reads "Deseja anexar comprovante para PIX
    // (R$ 50,00)?". Both texts arrive already formatted.
    options.message = QStringLiteral("Deseja anexar comprovante para ") + methodLabel + QStringLiteral(" (") +
                      amountText + QStringLiteral(")?");
    options.actions = {VarkenDialogAction{QStringLiteral("Nao"), false, false, false, true},
                       VarkenDialogAction{QStringLiteral("Sim, anexar"), true, true}};
    // Priority and dismissal are left at their defaults. Closing the dialog without an answer
    // means no receipt is attached.
    const QVariant answer = co_await showVarkenDialog(this, options);
    co_return !answer.isNull() && answer.toBool();
}

QCoro::Task<std::optional<ComprovantePickResult>> CaixaFinancialConfirmationDialog::pickComprovante() {
    return pickComprovanteOwned();
}

// Lets the user choose a receipt file, reporting a refusal in a snack bar and the reading in
// progress through m_readingProof.
OwnedTask<std::optional<ComprovantePickResult>> CaixaFinancialConfirmationDialog::pickComprovanteOwned() {
    // A picker given in the arguments wins over the shared instance, so a caller can supply its
    // own.
    FilePicker* picker = m_args.filePicker ? m_args.filePicker : FilePicker::instance();
    QObject* context = this;
    // The two callbacks may be called when the dialog is already gone. The QPointer turns null at
    // that moment and they then do nothing, where a captured this would dangle.
    const QPointer<CaixaFinancialConfirmationDialog> dialog(this);
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    std::function<void(const QString&)> refused = [dialog](const QString& why) {
        if (dialog) SnackBar::show(dialog, why);
    };
    // Called with true and false, so the indicator is both shown and hidden by this one callback.
    std::function<void(bool)> reading = [dialog](bool on) {
        if (dialog) dialog->m_readingProof->setVisible(on);
    };
    // The vk:: is required: inside the class the bare name finds the member pickComprovante, which
    // takes no arguments and hides the free function. The callbacks are moved in as they are not
    // used again here.
    co_return co_await vk::pickComprovante(context, picker, std::move(refused), std::move(reading));
}

QCoro::Task<std::optional<bool>> CaixaFinancialConfirmationDialog::askCreditDecision(
    CreditoConcessaoSimulacao simulation) {
    return askCreditDecisionOwned(std::move(simulation));
}

// Passes the decision dialog's optional through untouched, so a missing decision stays distinct
// from a refusal.
OwnedTask<std::optional<bool>> CaixaFinancialConfirmationDialog::askCreditDecisionOwned(
    CreditoConcessaoSimulacao simulation) {
    QWidget* context = this;
    co_return co_await CreditoConcessaoDecisaoDialog::show(context, std::move(simulation));
}

QCoro::Task<std::optional<QDate>> CaixaFinancialConfirmationDialog::pickDate(QDate initial, QDate first,
                                                                             QDate last) {
    return pickDateOwned(std::move(initial), std::move(first), std::move(last));
}

// The three dates go to the picker as given; nothing here checks that initial lies between first
// and last.
OwnedTask<std::optional<QDate>> CaixaFinancialConfirmationDialog::pickDateOwned(QDate initial, QDate first,
                                                                                QDate last) {
    QWidget* context = this;
    // Qualified for the same reason as vk::pickComprovante: the member of the same name would be
    // found first. An empty optional goes back to the caller unchanged.
    co_return co_await vk::pickDate(context, initial, first, last);
}

QCoro::Task<std::optional<QTime>> CaixaFinancialConfirmationDialog::pickTime(QTime initial) {
    return pickTimeOwned(std::move(initial));
}

// The counterpart of pickDateOwned for the time of day, with a starting value but no bounds.
OwnedTask<std::optional<QTime>> CaixaFinancialConfirmationDialog::pickTimeOwned(QTime initial) {
    QWidget* context = this;
    co_return co_await vk::pickTime(context, initial);
}

}  // namespace vk
