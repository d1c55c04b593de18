/*
 * Adapts the screen to OfflinePostLoginSyncPrompt, which runs the prompt through callbacks for
 * counting, asking and opening. Each callback that needs the screen holds a guarded pointer, since
 * the screen may close between steps.
 */
#include "presentation/features/offline/widgets/offline_post_login_prompt_dialogs.h"
#include "core/async/owned_task.h"

#include "core/ui/confirm_action_dialog.h"
#include "presentation/features/offline/controller/offline_post_login_sync_prompt.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"

#include <QPointer>
#include <QWidget>

namespace vk {

OwnedTask<void> showOfflinePostLoginSyncPrompt(QWidget* context, OfflinePendingCounts counts) {
    QPointer<QWidget> host(context);
    OfflinePostLoginSyncPrompt::Ui ui;
    ui.countOrders = [counts] { return counts.countPendingSync(); };
    ui.countPayees = [counts] { return counts.countPendingPagamentoSync(); };
    ui.confirm = [host](QString title, QString message, QString confirm, QString cancel) {
        return showConfirmActionDialog(host, std::move(title), std::move(message), std::move(confirm),
                                       std::move(cancel));
    };
    // A raw pointer handed to both send screens, so its object must outlive the whole prompt.
    SalesLocalDataSource* sender = counts.sender;
    ui.openPayees = [host, sender] { return openOfflinePagamentosSync(host, sender); };
    ui.openOrders = [host, sender] { return openOfflineOrdersSync(host, sender); };
    // Answers false once the context is destroyed.
    ui.stillShown = [host] { return !host.isNull(); };
    co_await OfflinePostLoginSyncPrompt::showIfNeeded(std::move(ui));
}

}  // namespace vk
