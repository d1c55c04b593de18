// The sale tab's finalization: the checks before it (client, mixed counterparties, price
// divergences, the checklist, the confirmation), the submission, the insufficient-stock choice and
// its retry, and the receipt step after a registered sale.
#include "core/async/owned_task.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/view/sale_section_internal.h"

#include "core/ui/confirm_action_dialog.h"
#include "core/ui/varken_dialog.h"
#include "domain/errors/provisional_required_exception.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/sale_finalize_rules.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/view/sale_form_mobile.h"
#include "presentation/features/sales/widgets/receipt_choice_dialogs.h"
#include "presentation/features/sales/widgets/sale_confirm_dialog.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace vk {

// An empty optional leaves its flag as it stands, so a caller can move one flag without knowing
// the other: setFlags(true, nullopt) raises only finalizeStarted, setFlags(nullopt, false) lowers
// only saleSubmitting, and setFlags(false, false) lowers both. Both changes go into a single
// update of the state.
void SaleSection::setFlags(std::optional<bool> started, std::optional<bool> submitting) {
    m_state->update([&](SaleSectionState& s) {
        if (started) s.finalizeStarted = *started;
        if (submitting) s.saleSubmitting = *submitting;
    });
}

// Settles the two things the user can put right on the spot, missing lines and a missing client,
// before finalizeSale raises any flag. Leaving early from here therefore needs no cleanup.
OwnedTask<void> SaleSection::attemptFinalizeSale() {
    if (!m_services.sales) co_return;
    if (m_services.sales->state().sales.isEmpty()) {
        showMessage(QStringLiteral("Adicione ao menos um item de venda antes de finalizar."));
        m_form->focusMaterialField();
        co_return;
    }
    // The name is trimmed, so a client made only of blanks counts as none.
    if (m_services.sales->state().selectedClient.value_or(QString()).trimmed().isEmpty()) {
        showMessage(QStringLiteral("Cliente obrigatorio. Selecione um cliente para finalizar a venda."));
        co_await selectSaleClient();
        if (!m_services.sales) co_return;
        // selectSaleClient returns no value, so its outcome has to be read back from the
        // controller. If the client is still blank the attempt ends quietly, as the user has
        // already been told why a client is needed.
        if (m_services.sales->state().selectedClient.value_or(QString()).trimmed().isEmpty()) co_return;
    }
    co_await finalizeSale();
}

// Tests and raises the flag with no co_await in between, so a second click handled by the event
// loop cannot slip in between the two. A caller that gets true must lower finalizeStarted again
// when it is done; one that gets false must leave the flags alone, as they belong to the run
// already going.
bool SaleSection::tryBeginFinalizeOperation() {
    const SaleSectionState& t = m_state->state();
    if (t.finalizeStarted) {
        showMessage(QStringLiteral("Aguarde: finalização em andamento."));
        return false;
    }
    // Reached only when no finalize flow is running here: the tab may still be submitting, or the
    // controller may report an operation of its own.
    if (t.saleSubmitting || (m_services.sales && m_services.sales->state().isFinalizingOperation)) {
        showMessage(QStringLiteral("Aguarde a operação anterior terminar."));
        return false;
    }
    // saleSubmitting stays untouched: the flow has begun, but until the dialogs are answered
    // nothing is being sent.
    setFlags(true, std::nullopt);
    return true;
}

// Owns finalizeStarted for the whole run. Both handlers swallow what they catch, so a normal end,
// an early co_return in runFinalizeBody and an exception all arrive at the final setFlags. That is
// why the early exits in the body never lower finalizeStarted themselves.
OwnedTask<void> SaleSection::finalizeSale() {
    if (!tryBeginFinalizeOperation()) co_return;
    try {
        co_await runFinalizeBody();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Sale finalize error:" << e.what();
        showMessage(QStringLiteral("Falha ao finalizar venda."));
    } catch (...) {
        // Something thrown that is not a std::exception ends up here. Without this branch it would
        // leave past the reset below, finalizeStarted would stay true, and
        // tryBeginFinalizeOperation would go on turning new attempts away.
        qDebug().noquote() << "Sale finalize error: erro desconhecido";
        showMessage(QStringLiteral("Falha ao finalizar venda."));
    }
    setFlags(false, false);
}

// Asks its questions in a fixed order: mixed counterparties, prices, checklist, confirmation. Each
// opens only after the one before was accepted, and a refusal ends the run with nothing submitted.
// The state is copied once at the start, so the dialogs and the receipt all describe the same
// lines even if the controller changes while a dialog is open.
OwnedTask<void> SaleSection::runFinalizeBody() {
    SalesController* sales = m_services.sales;
    const SalesState snapshot = sales->state();
    // Asked again although attemptFinalizeSale has checked it: this flow can also be entered
    // through finalizeSale directly, and the client selection may have run since that check.
    if (snapshot.sales.isEmpty()) {
        showMessage(QStringLiteral("Nenhum item de venda cadastrado."));
        m_form->focusMaterialField();
        co_return;
    }
    // The text doubles as the verdict: an empty optional means there is no mix to warn about, and
    // the question is skipped.
    if (const std::optional<QString> mix = SaleFinalizeRules::mixedCounterpartyMessage(snapshot)) {
        const QString message = *mix;
        const bool go = co_await confirmMixWarning(message);
        if (!go) co_return;
    }
    QList<SalePriceDivergence> divergences = SaleFinalizeRules::collectSalePriceDivergences(snapshot);
    const bool pricesOk = co_await confirmSalePriceDivergence(snapshot, std::move(divergences));
    if (!pricesOk) co_return;
    const bool checked = co_await runSaleFinalizeChecklist(snapshot);
    if (!checked) {
        showMessage(QStringLiteral("Finalização cancelada na etapa de conferência."));
        m_form->focusMaterialField();
        co_return;
    }
    // The last way out before anything is sent: an empty result means the dialog was left without
    // confirming.
    const std::optional<SaleConfirmResult> confirm = co_await showSaleConfirmDialog(snapshot);
    if (!confirm) co_return;

    // Only now does the tab count as submitting. finalizeStarted remains true beside it, as it
    // does until finalizeSale ends.
    setFlags(std::nullopt, true);
    // Read at the moment of submission rather than with the snapshot, so the code sent is the one
    // linked after all the dialogs have closed.
    const std::optional<QString> code = m_state->state().codigoBalanceiroVinculado;
    OrderSubmissionResult result;
    std::optional<QVariantMap> stockShort;
    std::optional<QString> refusal;
    // C++ does not allow co_await inside a catch block, and a stock shortage leads to another
    // dialog. The handlers therefore only store what happened, and the branches below act on it.
    // Any other exception passes through to finalizeSale, which shows the general failure message
    // and lowers both flags.
    try {
        result = co_await sales->finalizeSale(code, confirm->saleDate, confirm->dueDate, confirm->isPermuta,
                                              confirm->prazoDias);
    } catch (const ProvisionalRequiredException& e) {
        stockShort = e.answer();
    } catch (const SalesSubmissionException& e) {
        refusal = QString::fromUtf8(e.what());
    }
    // saleSubmitting drops while the user decides, and retryWithNegativeStock raises it again.
    // This branch and the refusal below both return before the linked code is cleared, so the code
    // is still there for the retry or a later attempt.
    if (stockShort) {
        setFlags(std::nullopt, false);
        co_await handleInsufficientStock(*stockShort, *confirm);
        co_return;
    }
    if (refusal) {
        setFlags(std::nullopt, false);
        showMessage(*refusal);
        co_return;
    }
    // From this line on the sale is registered. The link goes now so that the same code is not
    // sent along with the next sale.
    limparCodigoBalanceiroVinculado();
    const QString resultCode = result.authenticationCode.value_or(QString()).trimmed();
    const QString client = snapshot.selectedClient.value_or(QString()).trimmed();
    CouponExtras extras;
    // One known value is enough to skip the fetch. With code "A1" and a blank client, extras
    // carries just the code and the name stays empty; only when both are blank are they looked up
    // by order number.
    if (!resultCode.isEmpty() || !client.isEmpty()) {
        if (!resultCode.isEmpty()) extras.authenticationCode = resultCode;
        if (!client.isEmpty()) extras.counterpartyName = client;
    } else {
        extras = co_await fetchCouponExtras(sales->dataSource(), result.orderNumber);
    }
    // Matters after a fetch: if that brought no code, the one in the result is used as it came.
    const std::optional<QString> authCode =
        extras.authenticationCode ? extras.authenticationCode : result.authenticationCode;
    const std::optional<QString> counterparty =
        extras.counterpartyName ? extras.counterpartyName
                                : (client.isEmpty() ? std::nullopt : std::optional<QString>(client));
    // The submission is over, so saleSubmitting drops before the receipt step, which may keep a
    // dialog or the preview open for a while. finalizeStarted still holds off a second
    // finalization during that time.
    setFlags(std::nullopt, false);
    QString message = SaleFinalizeRules::saleSuccessMessage(result.orderNumber, confirm->isPermuta, authCode);
    std::optional<QString> receiptError;
    try {
        // The message is replaced only if the step completes. If it throws, message keeps the
        // plain success text from above, so the user sees the receipt error first and then the
        // confirmation of the sale.
        message = co_await runReceiptStep(snapshot, result, *confirm, authCode, counterparty, message, false);
    } catch (const std::exception& e) {
        receiptError = userFacingError(e);
    }
    if (receiptError) showMessage(*receiptError);
    finishRegisteredSale(message);
}

// The common end of the normal path and the negative-stock path. Until it runs, the form, the
// lines and the selected client are left in place; every exit without a registered sale skips it,
// so the user can correct something and finalize again.
void SaleSection::finishRegisteredSale(const QString& message) {
    showMessage(message);
    m_form->clear();
    if (m_services.sales) {
        m_services.sales->clearSales();
        m_services.sales->selectClient(std::nullopt);
    }
}

// Turns the refusal into a list of shortages and lets the user choose. Only
// continueWithNegativeStock submits again; the other choices leave the lines, the client and the
// linked code as they were.
OwnedTask<void> SaleSection::handleInsufficientStock(const QVariantMap& answer, SaleConfirmResult confirm) {
    QList<SaleStockShortage> shortages = SaleFinalizeRules::parseStockShortages(answer);
    const InsufficientStockAction action = co_await askInsufficientStock(std::move(shortages));
    switch (action) {
        case InsufficientStockAction::addEntryBeforeSale:
            showMessage(QStringLiteral(
                "Venda cancelada. Abra a tela de Estoque para registrar a entrada e finalize novamente."));
            m_services.navigate(QStringLiteral("/sales/inventory"));
            co_return;
        case InsufficientStockAction::continueWithNegativeStock:
            co_await retryWithNegativeStock(confirm);
            co_return;
        // Leaves the switch for the closing message below, as would a value that matches no case.
        // The other two choices return because they show messages of their own.
        case InsufficientStockAction::cancel:
            break;
    }
    showMessage(QStringLiteral("Venda cancelada. Nenhuma alteração foi realizada."));
}

// Submits again with the answers already given in the confirmation dialog, so dates, barter flag
// and receipt choice are not asked twice. It has its own handler so that a std::exception is
// reported with its text here instead of reaching the general message in finalizeSale.
OwnedTask<void> SaleSection::retryWithNegativeStock(SaleConfirmResult confirm) {
    SalesController* sales = m_services.sales;
    try {
        setFlags(std::nullopt, true);
        // Taken afresh, since the shortage question has been open since the first snapshot; the
        // receipt is built from this copy.
        const SalesState snapshot = sales->state();
        const std::optional<QString> code = m_state->state().codigoBalanceiroVinculado;
        // The barter days go along: without them a barter sale would be stored without its
        // settlement term.
        const OrderSubmissionResult result = co_await sales->finalizeSaleAllowNegative(
            code, confirm.saleDate, confirm.dueDate, confirm.isPermuta, confirm.prazoDias);
        setFlags(std::nullopt, false);
        limparCodigoBalanceiroVinculado();
        // Unlike the first path, this one fetches the extras without looking at the client or code
        // already at hand.
        const CouponExtras extras = co_await fetchCouponExtras(sales->dataSource(), result.orderNumber);
        const std::optional<QString> authCode =
            extras.authenticationCode ? extras.authenticationCode : result.authenticationCode;
        QString message = SaleFinalizeRules::saleRetrySuccessMessage(result.orderNumber, authCode);
        std::optional<QString> receiptError;
        // This inner handler keeps a receipt error away from the outer one, which would announce
        // it as a failed negative-stock sale. The last argument marks the call as a retry, which
        // changes how a print failure is reported.
        try {
            message = co_await runReceiptStep(snapshot, result, confirm, authCode, extras.counterpartyName,
                                              message, true);
        } catch (const std::exception& e) {
            receiptError = userFacingError(e);
        }
        if (receiptError) showMessage(*receiptError);
        finishRegisteredSale(message);
    } catch (const std::exception& e) {
        // Needed when the submission itself throws, as the flag is then still up; lowering it a
        // second time does no harm.
        setFlags(std::nullopt, false);
        showMessage(QStringLiteral("Erro ao finalizar venda com estoque negativo: ") +
                    QString::fromUtf8(e.what()));
    }
}

// Takes its arguments by value, so the coroutine holds its own copies across every suspension.
// Errors while printing, sharing or previewing are handled inside; those raised earlier, while the
// coupon is being put together, go to the caller, which still finishes the sale.
OwnedTask<QString> SaleSection::runReceiptStep(SalesState snapshot, OrderSubmissionResult result,
                                               SaleConfirmResult confirm,
                                               std::optional<QString> authenticationCode,
                                               std::optional<QString> counterpartyName, QString message,
                                               bool retry) {
    namespace d = sale_section_detail;
    const bool showTara = co_await CouponPreferences::getShowTaraImpurezaOnSale();
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // currentUser may be unset, and calling an empty std::function throws. Without it, the
    // operator name is resolved from an empty user.
    const std::optional<UserAccount> user =
        m_services.currentUser ? m_services.currentUser() : std::optional<UserAccount>();
    const std::optional<QString> operatorName = resolveCouponOperatorName(user);
    CouponCompanySide company;
    company.headerLines = CompanyPreferences::buildHeaderLines();
    company.style = CompanyPreferences::cachedStyle();
    const std::function<QString(double)> money = d::money;
    CupomRequest request;
    request.orderNumber = QString::number(result.orderNumber);
    request.data = buildSaleCouponData(snapshot, result, money, authenticationCode, counterpartyName,
                                       operatorName, company, showTara);
    request.documentType = CupomDocumentoTipo::venda;
    (void)co_await CouponPreferences::setLastSaleReceiptAction(couponActionName(confirm.couponAction));

    // The sale is registered whatever happens to its receipt: a receipt error is shown on its
    // own and never turns the sale into a failure.
    switch (confirm.couponAction) {
        case CouponAction::print: {
            try {
                co_await m_services.cupom.imprimir(request);
                // Appended only after the await has returned, so the message never claims a print
                // that threw.
                message += QStringLiteral(" Comprovante enviado para impressão.");
            } catch (const std::exception& e) {
                // On the first run a print failure is logged and gets its own message. On a retry
                // the only sign is that the print sentence is missing from the final message.
                if (!retry) {
                    qDebug().noquote() << "Sale print error:" << e.what();
                    showMessage(QStringLiteral("Falha ao imprimir comprovante."));
                }
            }
            break;
        }
        case CouponAction::preview: {
            // If the tab is no longer on screen, no question is opened over it, and the message
            // goes back unchanged.
            if (!isVisible()) co_return message;
            const std::optional<PreviewReceiptChoice> choice = co_await askPreviewReceiptChoice(this);
            // Closing the choice without picking is no error: the sale is reported without a
            // receipt sentence.
            if (!choice) break;
            try {
                if (*choice == PreviewReceiptChoice::whatsappText) {
                    const std::optional<QString> forced = QStringLiteral("text");
                    co_await m_services.cupom.compartilharWhatsApp(this, request, {}, forced);
                    message += QStringLiteral(" Texto preparado para compartilhamento.");
                } else {
                    // The on-screen receipt starts on 80 mm although the button names A4; the
                    // preview switches to A4 from there.
                    CupomRequest roll = request;
                    roll.format = CouponFormat::mm80;
                    const CupomResolved prepared = co_await m_services.cupom.preparar(roll);
                    const QString title =
                        QStringLiteral("Comprovante - Pedido ") + QString::number(result.orderNumber);
                    co_await m_services.previewReceipt(this, prepared, title);
                    message += QStringLiteral(" Comprovante disponível para visualização.");
                }
            } catch (const std::exception& e) {
                // Caught here so that the step still returns its message, without the sentence
                // about sharing or viewing.
                showMessage(userFacingError(e));
            }
            break;
        }
        case CouponAction::none:
            break;
    }
    co_return message;
}

OwnedTask<bool> SaleSection::confirmMixWarning(QString message) {
    const bool yes =
        co_await showConfirmActionDialog(this, QStringLiteral("Cliente e fornecedor diferentes"), message,
                                         QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
    co_return yes;
}

// Shows the differing lines in a critical dialog and returns true only for an explicit
// confirmation.
OwnedTask<bool> SaleSection::confirmSalePriceDivergence(SalesState snapshot,
                                                        QList<SalePriceDivergence> divergences) {
    namespace d = sale_section_detail;
    // Nothing differs, so there is nothing to confirm; callers can pass the list on without
    // checking it.
    if (divergences.isEmpty()) co_return true;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The count stands in the heading because the list below can be long and has a limited height;
    // two lines give "Itens divergentes (2):".
    auto* heading = new QLabel(QStringLiteral("Itens divergentes (") + QString::number(divergences.size()) +
                               QStringLiteral("):"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* list =
        new QLabel(SaleFinalizeRules::divergenceLines(divergences, d::money).join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("divergenceLines"));
    list->setWordWrap(true);
    column->addWidget(list);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::price;
    options.title = QStringLiteral("Divergência de preço na venda");
    options.message = QStringLiteral(
        "Existem itens com valor diferente do preço de venda padrão. Revise e confirme antes de continuar.");
    const QString client = snapshot.selectedClient.value_or(QString()).trimmed();
    options.contextChip =
        QStringLiteral("Cliente: ") + (client.isEmpty() ? QStringLiteral("Não selecionado") : client);
    options.details = new VarkenDialogDetailCard(VarkenDialog::errorColor(), body);
    options.detailsMaxHeight = 280;
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(false), false, false},
        VarkenDialogAction{QStringLiteral("Confirmar e continuar"), QVariant(true), true, true}};
    const QVariant answer =
        co_await showVarkenDialog(this, std::move(options), VarkenDialogPriority::critical);
    // An answer without a value converts to false, so a dialog closed without a button counts as a
    // refusal.
    co_return answer.toBool();
}

// True means the sale may go on, which includes the case where the rules or the tab's setting ask
// for no checklist.
OwnedTask<bool> SaleSection::runSaleFinalizeChecklist(SalesState snapshot) {
    namespace d = sale_section_detail;
    if (!SaleFinalizeRules::requiresSaleFinalizeChecklist(snapshot,
                                                          m_state->state().finalizeChecklistEnabled))
        co_return true;
    QList<FinalizeChecklistEntry> entries;
    for (int i = 0; i < snapshot.sales.size(); ++i) {
        const SaleLine& line = snapshot.sales[i];
        FinalizeChecklistEntry entry;
        entry.id = line.id;
        entry.fingerprint = PurchaseSectionController::finalizeChecklistFingerprint(
            line.id, line.material, line.materialId, line.quantity, line.unitPrice);
        // Numbered from 1 for the reader while the index starts at 0: the first line with material
        // "Cobre" becomes "1. Cobre".
        entry.title = QString::number(i + 1) + QStringLiteral(". ") + line.material;
        entry.subtitle = QStringLiteral("Quantidade: ") + formatDisplayQuantityDouble(line.quantity) +
                         QLatin1Char(' ') + d::unitOf(snapshot, line) +
                         QStringLiteral(" · Valor unitário: ") + d::money(line.unitPrice);
        entries.append(entry);
    }
    const bool done = co_await m_services.runChecklist(this, std::move(entries));
    co_return done;
}

OwnedTask<std::optional<SaleConfirmResult>> SaleSection::showSaleConfirmDialog(SalesState snapshot) {
    namespace d = sale_section_detail;
    // runReceiptStep stores the chosen action before carrying it out, so the choice is offered
    // again here even if that print or preview failed.
    const std::optional<QString> remembered = co_await CouponPreferences::getLastSaleReceiptAction();
    SaleConfirmDialog::Fields fields;
    // The placeholder is only for display; the snapshot keeps its empty client.
    const QString client = snapshot.selectedClient.value_or(QString()).trimmed();
    fields.clientText = client.isEmpty() ? QStringLiteral("Não identificado") : client;
    fields.lineCount = static_cast<int>(snapshot.sales.size());
    fields.totalText = d::money(snapshot.saleTotal());
    fields.editingIsPermuta = snapshot.editingIsPermuta;
    fields.remembered = couponActionFromName(remembered);
    fields.now = QDateTime::currentDateTime();
    // The vk:: is required: inside the class the plain name finds this member function, which
    // takes a SalesState, and not the free function that opens the dialog.
    const std::optional<SaleConfirmResult> result =
        co_await vk::showSaleConfirmDialog(this, std::move(fields));
    co_return result;
}

OwnedTask<InsufficientStockAction> SaleSection::askInsufficientStock(QList<SaleStockShortage> shortages) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Estoque insuficiente");
    options.message = QStringLiteral(
        "Você está vendendo mais do que possui em estoque.\nSe continuar, o estoque ficará negativo e poderá "
        "afetar relatórios.");
    const QString text = SaleFinalizeRules::stockShortageText(shortages);
    // With no shortage text the dialog opens without a details card, so the warning and its three
    // choices still appear when the refusal gave no usable lines.
    if (!text.trimmed().isEmpty()) {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("stockShortageLines"));
        label->setWordWrap(true);
        options.details = new VarkenDialogDetailCard(VarkenDialog::errorColor(), label);
        options.detailsMaxHeight = 220;
    }
    // Each button carries its action as an int inside the QVariant, and the cast at the end turns
    // it back. A new button must therefore carry a value of InsufficientStockAction.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"),
                           QVariant(static_cast<int>(InsufficientStockAction::cancel)), false, false},
        VarkenDialogAction{QStringLiteral("Adicionar entrada antes"),
                           QVariant(static_cast<int>(InsufficientStockAction::addEntryBeforeSale)), false,
                           false},
        VarkenDialogAction{QStringLiteral("Vender mesmo assim"),
                           QVariant(static_cast<int>(InsufficientStockAction::continueWithNegativeStock)),
                           true, true}};
    const QVariant answer =
        co_await showVarkenDialog(this, std::move(options), VarkenDialogPriority::critical);
    // Must come before the cast: toInt on an empty answer gives 0, which would be taken for
    // whichever action has that value. A dialog closed without a choice thus cancels the sale.
    if (!answer.isValid() || answer.isNull()) co_return InsufficientStockAction::cancel;
    co_return static_cast<InsufficientStockAction>(answer.toInt());
}
}  // namespace vk
