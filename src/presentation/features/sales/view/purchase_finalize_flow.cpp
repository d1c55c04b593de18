/*
 * Carries a purchase from the press of the finalize button to a stored order and its receipt, in
 * one coroutine that waits on each dialog in turn. The questions come first and any of them can
 * end the run before something is sent; then the purchase is submitted, and only after that is the
 * receipt prepared, printed or shown. Each outside step is a replaceable function in the services,
 * with empty ones filled in at the start. Sending is split into its own task because it has to
 * finish even when the tab closes, while the receipt part depends on the tab.
 */
#include "presentation/features/sales/view/purchase_finalize_flow.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/utils/purchase_receipt.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/pix_cadastro_gate.h"
#include "presentation/features/sales/widgets/purchase_price_dialogs.h"
#include "presentation/features/sales/widgets/receipt_choice_dialogs.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "services/cupom/cupom_service.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QDebug>

#include <exception>

namespace vk {

namespace purchase_finalize_flow_detail {

// Used by both the payment dialog and the Conta/PIX gate, so the two work on the same controller
// and the same register. It holds plain pointers into the tab and owns nothing, so a context must
// not be kept longer than the tab.
PurchasePaymentContext contextOf(PurchaseSection& tab) {
    PurchasePaymentContext context;
    context.screen = &tab;
    context.controller = &tab.sales();
    context.registerUi = tab.payeeRegister();
    return context;
}

// Fills only the steps the caller left empty, so a single step can be replaced while the others
// keep their real dialogs and services. The steps for submitting, for the receipt extras and for
// the current user are not filled here; finalizePurchase does that, since the first two need its
// sales controller.
void fillDefaults(PurchaseFinalizeFlowServices& s) {
    if (!s.restricted) s.restricted = [] { return AccessControl::isPurchaseRestrictedMode(); };
    if (!s.confirmMix)
        s.confirmMix = [](QWidget* context, QString message) {
            return showConfirmActionDialog(context, QStringLiteral("Cliente e fornecedor diferentes"),
                                           message, QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
        };
    // This lambda is itself a coroutine, so its parameters are taken by value and live in the
    // coroutine frame across the wait. It captures nothing: captures would stay in the function
    // object and not in the frame.
    if (!s.confirmDivergence)
        s.confirmDivergence = [](QWidget* context, SalesState snapshot) -> OwnedTask<bool> {
            QList<PurchasePriceDivergence> divergences =
                PurchasePricing::collectPurchasePriceDivergences(snapshot);
            co_return co_await PurchasePriceDialogs::confirmPurchasePriceDivergence(context, snapshot,
                                                                                    std::move(divergences));
        };
    if (!s.checklist) s.checklist = [](PurchaseSection& tab) { return tab.runPurchaseFinalizeChecklist(); };
    if (!s.dialog)
        s.dialog = [](PurchaseSection& tab, SalesState snapshot, std::optional<PixInfo> preselected) {
            return showFinalizePurchaseDialog(contextOf(tab), std::move(snapshot), std::move(preselected),
                                              [](double v) { return fmt::money(v); });
        };
    if (!s.gate)
        s.gate = [](PurchaseSection& tab, FinalizePurchaseResult r) {
            // An empty id can mean two things: no account was chosen, or the chosen account
            // carries no id. The name tells them apart only when the account has one, as it is
            // empty when nothing was chosen.
            const std::optional<qint64> payeeId = r.pixInfo ? r.pixInfo->id : std::nullopt;
            const QString payeeName = r.pixInfo ? r.pixInfo->name : QString();
            const std::optional<qint64> trouxeId = r.trouxePixInfo ? r.trouxePixInfo->id : std::nullopt;
            const QString trouxeName = r.trouxePixInfo ? r.trouxePixInfo->name : QString();
            return ensurePurchasePixCadastrosOk(contextOf(tab), payeeId, payeeName, trouxeId, trouxeName);
        };
    if (!s.print) s.print = [](CupomRequest request) { return CupomService().imprimir(std::move(request)); };
    if (!s.askPreview) s.askPreview = [](QWidget* context) { return askPreviewReceiptChoice(context); };
    if (!s.shareText)
        s.shareText = [](QWidget* context, CupomRequest request) {
            return CupomService().compartilharWhatsApp(context, std::move(request), {},
                                                       QStringLiteral("text"));
        };
    if (!s.previewA4)
        s.previewA4 = [](QWidget* context, CupomRequest request, QString title) -> OwnedTask<void> {
            // The on-screen receipt, first on 80 mm with the prepared layout (A4 is a switch away).
            request.format = CouponFormat::mm80;
            // The layout is prepared for the format set just above, so the preview must be opened
            // with that same format; change one and the other has to follow.
            CupomResolved prepared = co_await CupomService().preparar(request);
            co_await openCouponPreview(context, std::move(prepared.data), CouponFormat::mm80, title,
                                       std::move(prepared.layout));
        };
}

// Does nothing when the tab is gone or hidden. Qt reports a widget as not visible when one of its
// parents is hidden too, so a tab lying behind another page does not pull the keyboard focus to
// itself.
void focus(const QPointer<PurchaseSection>& tab) {
    if (tab && tab->isVisible()) tab->focusMaterialEntryField();
}

// A message for a closed or hidden tab is dropped, not kept for later. Use this after a wait, when
// the tab may have changed in the meantime.
void say(const QPointer<PurchaseSection>& tab, const QString& text) {
    if (tab && tab->isVisible()) tab->showMessage(text);
}

// The purchase sent and, once the server stored it, the weigher link forgotten, whether or not
// the tab is still there, so that it cannot ride on the next purchase. Owned by the write
// follow-ups: a tab closed while the purchase is out still has its link forgotten.
OwnedTask<OrderSubmissionResult> submitAndForgetWeigher(
    [[maybe_unused]] WriteFollowUps* owner, QPointer<PurchaseSection> tab,
    std::function<QCoro::Task<OrderSubmissionResult>(FinalizePurchaseInput)> submit,
    FinalizePurchaseInput input) {
    // If the submission throws, nothing below runs: the weigher link is kept, so the operator's
    // next attempt still carries it.
    const OrderSubmissionResult result = co_await submit(std::move(input));
    if (tab) {
        tab->controller().setSubmitting(false);
        tab->controller().setLinkedWeigherCode(std::nullopt);
    } else {
        // With the tab gone there is no controller left to clear, so the stored code is emptied
        // directly.
        co_await PurchaseSectionController::persistirCodigoBalanceiro(std::nullopt);
    }
    co_return result;
}

}  // namespace purchase_finalize_flow_detail

// The arguments are taken by value because the coroutine outlives the call that started it. The
// tab and the preselection are guarded pointers that turn null when their object is destroyed; a
// null preselection is accepted and simply means that no account is offered in advance.
OwnedTask<void> finalizePurchase(QPointer<PurchaseSection> tab,
                                 QPointer<PurchasePaymentPreselection> preselection,
                                 PurchaseFinalizeFlowServices services) {
    namespace d = purchase_finalize_flow_detail;
    if (!tab) co_return;
    PurchaseSectionController& tabState = tab->controller();
    if (const std::optional<QString> refusal =
            purchaseFinalizeRefusal(tabState.state(), tab->sales().state())) {
        tab->showMessage(*refusal);
        co_return;
    }
    // Taken before the first wait, so a second press in the same turn of the event loop is refused.
    PurchaseFinalizeLock lock(tabState);
    d::fillDefaults(services);
    SalesController* sales = &tab->sales();
    // The sales controller is captured as a plain pointer, and a sent purchase can run on after
    // the tab has closed, so the controller has to outlive the submission.
    if (!services.submit)
        services.submit = [sales](FinalizePurchaseInput input) {
            return sales->finalizePurchase(std::move(input));
        };
    if (!services.extras)
        services.extras = [sales](qint64 number) { return fetchCouponExtras(sales->dataSource(), number); };
    if (!services.currentUser) services.currentUser = [] { return std::optional<UserAccount>(); };

    // Set once the server has stored the purchase: from then on a failure belongs to the
    // receipt, and the purchase is still reported as registered.
    std::optional<OrderSubmissionResult> registered;
    try {
        // Read once and used for the price check, the submitted values and the receipt, so one run
        // keeps a single answer even if the mode changes while a dialog is open.
        const bool restricted = services.restricted();
        // A copy, so the dialogs and the receipt describe the same lines however long the waits
        // take. The submit step is not given this copy; it receives only the values built from the
        // dialog's choices, the weigher code and the restricted flag.
        const SalesState snapshot = sales->state();
        if (snapshot.purchases.isEmpty()) {
            d::say(tab, QStringLiteral("Nenhum item de compra cadastrado."));
            d::focus(tab);
            co_return;
        }
        // No message means the client and the supplier raise no question and the step is skipped.
        // Declining here ends the run without a notice, unlike the later cancellations.
        if (const std::optional<QString> mix =
                purchaseMixWarningMessage(snapshot.selectedClient, snapshot.selectedSupplier)) {
            const bool go = co_await services.confirmMix(tab, *mix);
            if (!go) co_return;
        }
        SalesState divergenceState = snapshot;
        // Restricted mode skips the price question altogether and goes straight to the checklist.
        if (!restricted) {
            const bool confirmed = co_await services.confirmDivergence(tab, divergenceState);
            if (!confirmed) {
                d::say(tab, QStringLiteral(
                                "Finalização cancelada. Confirme a divergência de preços para continuar."));
                d::focus(tab);
                co_return;
            }
        }
        const bool checked = co_await services.checklist(*tab);
        if (!checked) {
            d::say(tab, QStringLiteral("Finalização cancelada na etapa de conferência."));
            d::focus(tab);
            co_return;
        }
        // Read after the checklist and not at the start, so an account picked while the earlier
        // steps were open still reaches the dialog.
        const std::optional<PixInfo> preselected =
            preselection ? preselection->selected() : std::optional<PixInfo>();
        const std::optional<FinalizePurchaseResult> chosen =
            co_await services.dialog(*tab, snapshot, preselected);
        if (!chosen) {
            d::say(tab, QStringLiteral("Finalização cancelada."));
            d::focus(tab);
            co_return;
        }
        if (purchaseNeedsPixCadastroGate(*chosen)) {
            const FinalizePurchaseResult forGate = *chosen;
            const PixCadastroGateOutcome outcome = co_await services.gate(*tab, forGate);
            // Stays empty when the gate lets the purchase through; a text both stops the run and
            // tells why. An updated register stops it as well: the operator presses finalize again
            // and the new run repeats the questions from the first one.
            std::optional<QString> stop;
            if (outcome == PixCadastroGateOutcome::cancelled)
                stop = QStringLiteral("Finalização cancelada: atualize o cadastro Conta/PIX.");
            else if (outcome == PixCadastroGateOutcome::returnToFinalize)
                stop = QStringLiteral(
                    "Cadastro Conta/PIX atualizado. Toque em Finalizar compra para continuar.");
            else if (outcome == PixCadastroGateOutcome::failed)
                stop = kPixCadastroGateFailedMessage;
            if (stop) {
                d::say(tab, *stop);
                d::focus(tab);
                co_return;
            }
        }
        // Stored before the purchase is sent, so the choice is remembered even when the submission
        // then fails. The result is ignored because a preference that could not be saved is no
        // reason to stop a purchase.
        const QString receiptName = receiptPreferenceName(chosen->receiptPreference);
        (void)co_await CouponPreferences::setLastPurchaseReceiptAction(receiptName);
        // Has to be read before the submission, which clears the link once the server has stored
        // the purchase.
        const std::optional<QString> weigher = tab->controller().state().linkedWeigherCode;
        const FinalizePurchaseInput input = purchaseSubmissionValues(weigher, *chosen, restricted);
        if (tab->isVisible()) tab->controller().setSubmitting(true);

        // Once sent, the purchase and the weigher link's end run past the tab; the receipt
        // below needs the tab and ends with it.
        const OrderSubmissionResult result =
            co_await d::submitAndForgetWeigher(&WriteFollowUps::instance(), tab, services.submit, input);
        registered = result;
        if (!tab->isVisible()) co_return;

        // From here on the work concerns the receipt only. An exception in one of these waits
        // lands in the last handler with the result already set, and is reported as a receipt
        // failure, not as a failed purchase.
        PurchaseReceiptSettings settings;
        settings.printing = chosen->receiptPreference == ReceiptPreference::printReceipt;
        settings.restricted = restricted;
        settings.pixQrIncludeAmount = co_await CouponPreferences::getPixQrIncludeAmount();
        settings.pixQrIncludeOrderTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
        const CouponExtras extras = co_await services.extras(result.orderNumber);
        settings.showTaraImpureza = co_await CouponPreferences::getShowTaraImpurezaOnPurchase();
        co_await SalesMobileSpecialPreferences::ensureLoaded();
        if (restricted)
            settings.restrictedPrintEssentials = co_await CouponPreferences::getRestrictedPrintEssentials();
        settings.printAuthQrOnly = co_await CouponPreferences::getPrintAuthQrOnly();
        const std::optional<QString> operatorName = resolveCouponOperatorName(services.currentUser());
        // The code fetched with the extras wins, and the one returned by the submission is the
        // fallback. With no code in the extras and "X1" in the result, the receipt and the message
        // both use "X1".
        const std::optional<QString> code =
            extras.authenticationCode ? extras.authenticationCode : result.authenticationCode;
        CouponCompanySide company;
        company.headerLines = CompanyPreferences::buildHeaderLines();
        company.style = CompanyPreferences::cachedStyle();
        const std::function<QString(double)> money = [](double v) { return fmt::money(v); };
        CupomRequest request;
        request.orderNumber = QString::number(result.orderNumber);
        request.data =
            buildPurchaseCouponData(snapshot, result, money, code, extras.counterpartyName, operatorName,
                                    company, settings, {chosen->pixInfo, chosen->trouxePixInfo});
        request.documentType = CupomDocumentoTipo::compra;
        // The message grows in order: the success text, the server's notice if there is one, then
        // a sentence on what became of the receipt. The added sentences begin with their own
        // space.
        QString message = purchaseSuccessMessage(result.orderNumber, code);
        if (result.aviso) message += QLatin1Char(' ') + *result.aviso;
        tab->controller().setChecklistProgress({});

        switch (chosen->receiptPreference) {
            case ReceiptPreference::printReceipt: {
                // The purchase is registered whatever happens to its receipt.
                try {
                    co_await services.print(request);
                    message += QStringLiteral(" Comprovante enviado para impressão.");
                } catch (const std::exception& e) {
                    // Not thrown on, so a printer failure still reaches the common ending below,
                    // where the success message is shown and the lines are cleared.
                    qWarning().noquote() << "Purchase print error:" << e.what();
                    d::say(tab, QStringLiteral("Falha ao imprimir comprovante."));
                }
                break;
            }
            case ReceiptPreference::viewOnly: {
                if (!tab->isVisible()) co_return;
                const std::optional<PreviewReceiptChoice> answer = co_await services.askPreview(tab);
                // Closing the question without an answer is not a cancellation, as the purchase is
                // already stored. The switch is left with no sentence added and the common ending
                // still runs.
                if (!tab->isVisible() || !answer) break;
                if (*answer == PreviewReceiptChoice::whatsappText) {
                    co_await services.shareText(tab, request);
                    message += QStringLiteral(" Texto preparado para compartilhamento.");
                } else {
                    const QString title =
                        QStringLiteral("Comprovante - Pedido ") + QString::number(result.orderNumber);
                    co_await services.previewA4(tab, request, title);
                    message += QStringLiteral(" Comprovante disponível para visualização.");
                }
                break;
            }
            case ReceiptPreference::none:
                break;
        }
        if (!tab->isVisible()) co_return;
        if (preselection) preselection->applyOperatorChoice(std::nullopt);
        tab->showMessage(message);
        tab->sales().resetPurchase();
        if (tab->form()) tab->form()->clear();
    } catch (const SalesSubmissionException& e) {
        d::say(tab, e.message());
    } catch (const std::exception& e) {
        // Whether the result was set decides the ending. If the submission throws, it is empty and
        // the lines stay for a retry; if fetching the extras throws, it holds the order, so the
        // order number is reported and the lines are cleared.
        if (!registered) {
            qWarning().noquote() << "Purchase finalize error:" << e.what();
            d::say(tab, QStringLiteral("Falha ao finalizar compra."));
        } else {
            // A stored purchase with its lines left on screen would invite a second one.
            qWarning().noquote() << "Purchase receipt error:" << e.what();
            if (tab->isVisible()) {
                QString message =
                    purchaseSuccessMessage(registered->orderNumber, registered->authenticationCode) +
                    QStringLiteral(" Não foi possível preparar o comprovante.");
                if (registered->aviso) message += QLatin1Char(' ') + *registered->aviso;
                tab->showMessage(message);
                tab->sales().resetPurchase();
                if (tab->form()) tab->form()->clear();
            }
        }
    }
}

std::function<void(PurchaseSection&)> purchaseFinalizeHook(PurchaseFinalizeFlowServices services) {
    // The services are kept by value and copied into each run, so the defaults filled in for one
    // press never end up in the hook itself.
    return [services](PurchaseSection& tab) {
        // Looks through the tab's children for the preselection at each press; when there is none
        // the pointer is null and the dialog opens without a suggested account.
        QPointer<PurchasePaymentPreselection> preselection = tab.findChild<PurchasePaymentPreselection*>();
        spawn(&tab, finalizePurchase(QPointer<PurchaseSection>(&tab), preselection, services));
    };
}

}  // namespace vk
