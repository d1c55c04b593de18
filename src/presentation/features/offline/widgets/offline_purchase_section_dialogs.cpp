/*
 * Binds the dialogs and messages that the purchase section's controller needs to one host widget,
 * packed as a Ui of callables. Each callable holds a guarded pointer to the host, so the Ui can
 * outlive it. When the host is gone, the pickers, the confirmations and the finalize dialog answer
 * as if the user had declined, with an empty optional or false. Otherwise the callables forward to
 * the shared selection, confirmation and purchase dialogs and hand their result back as a task.
 */
#include "presentation/features/offline/widgets/offline_purchase_section_dialogs.h"
#include "core/async/owned_task.h"

#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "presentation/widgets/selection_dialog.h"

#include <QPointer>
#include <QWidget>

namespace vk {

namespace offline_section_dialogs_detail {

// The parameters are taken by value so that they live in the coroutine's frame while the dialog is
// open; references could dangle once the caller has returned.
OwnedTask<std::optional<OfflineSupplierRow>> pickSupplierIn(QPointer<QWidget> host,
                                                            QList<OfflineSupplierRow> suppliers) {
    if (!host) co_return std::nullopt;
    SelectionDialogOptions<OfflineSupplierRow> options;
    options.pageSize = 50;
    options.itemLabel = [](const OfflineSupplierRow& s) { return s.name; };
    // The dialog expects a task that yields the items, so the list already at hand is wrapped in
    // one that finishes without waiting. The list comes in as a parameter, not a capture, because
    // captures live in the lambda object, which may be gone before the coroutine ends.
    auto ready = [](QList<OfflineSupplierRow> items) -> QCoro::Task<QList<OfflineSupplierRow>> {
        co_return items;
    };
    co_return co_await showSelectionDialog<OfflineSupplierRow>(
        host, ready(std::move(suppliers)), QStringLiteral("Selecionar fornecedor"), std::move(options));
}

OwnedTask<std::optional<OfflinePagamentoRecord>> pickPaymentIn(QPointer<QWidget> host,
                                                               QList<OfflinePagamentoRecord> payees) {
    if (!host) co_return std::nullopt;
    SelectionDialogOptions<OfflinePagamentoRecord> options;
    options.pageSize = 50;
    // The explicit return type forces a real QString. Where QStringBuilder is enabled, a deduced
    // type would be an expression still referring to temporaries.
    options.itemLabel = [](const OfflinePagamentoRecord& p) -> QString {
        return p.nomeCompleto + QStringLiteral(" · ") + p.displaySubtitle();
    };
    auto ready = [](QList<OfflinePagamentoRecord> items) -> QCoro::Task<QList<OfflinePagamentoRecord>> {
        co_return items;
    };
    co_return co_await showSelectionDialog<OfflinePagamentoRecord>(
        host, ready(std::move(payees)), QStringLiteral("Selecionar pagamento"), std::move(options));
}

OwnedTask<bool> confirmCancelIn(QPointer<QWidget> host) {
    if (!host) co_return false;
    co_return co_await showConfirmActionDialog(
        host, QStringLiteral("Confirmar cancelamento"),
        QStringLiteral("Deseja cancelar a compra e limpar todos os campos?"), QStringLiteral("Sim"),
        QStringLiteral("Não"), true);
}

// Checks the host before handing on a raw pointer, which the shared confirmation does not check
// itself.
OwnedTask<bool> confirmItemIn(QPointer<QWidget> host, QString label, QString message, QString title) {
    if (!host) co_return false;
    co_return co_await confirmOfflineItemAction(host.data(), label, message, title);
}

// The finalize callable is a plain function that returns a task, so its early exit needs a
// finished task holding no result.
QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>> noFinalizeResult() {
    co_return std::nullopt;
}

}  // namespace offline_section_dialogs_detail

OwnedTask<bool> confirmOfflineItemAction(QWidget* context, QString confirmLabel, QString message,
                                         QString title) {
    // The warning style follows from the button's wording: "Excluir item" counts as destructive,
    // "Remover" does not. Rewording a label can therefore change how the dialog is presented.
    const bool destructive = confirmLabel.toLower().contains(QStringLiteral("excluir"));
    co_return co_await showConfirmActionDialog(context, title, message, confirmLabel, QStringLiteral("Não"),
                                               destructive);
}

OfflinePurchaseSectionController::Ui offlinePurchaseSectionDialogs(QWidget* host) {
    QPointer<QWidget> page(host);
    OfflinePurchaseSectionController::Ui ui;
    ui.pickSupplier = [page](QList<OfflineSupplierRow> s) {
        return offline_section_dialogs_detail::pickSupplierIn(page, std::move(s));
    };
    ui.pickPayment = [page](QList<OfflinePagamentoRecord> p) {
        return offline_section_dialogs_detail::pickPaymentIn(page, std::move(p));
    };
    ui.confirmItem = [page](QString label, QString message, QString title) {
        return offline_section_dialogs_detail::confirmItemIn(page, std::move(label), std::move(message),
                                                             std::move(title));
    };
    ui.confirmCancel = [page]() { return offline_section_dialogs_detail::confirmCancelIn(page); };
    ui.showMessage = [page](const QString& text) {
        // A message for a page that is gone or not visible is dropped, not kept for later.
        if (page && page->isVisible()) SnackBar::show(page, text);
    };
    ui.openPaymentCadastro = [page](std::optional<qint64> supplierId,
                                    std::function<void(const OfflinePagamentoRecord&)> onSelected) {
        return openOfflinePaymentCadastro(page, supplierId, std::move(onSelected));
    };
    ui.finalizeDialog = [page](OfflineFinalizeDialogRequest request)
        -> QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>> {
        // Without a page the controller gets an empty result, and the request is discarded unused.
        if (!page) return offline_section_dialogs_detail::noFinalizeResult();
        return showOfflineFinalizePurchaseDialog(page, std::move(request));
    };
    return ui;
}

}  // namespace vk
