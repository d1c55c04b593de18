#pragma once

#include "core/async/owned_task.h"
#include "presentation/features/offline/state/offline_finalize_types.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class OfflinePagamentoService;
class VarkenDialog;

// What the dialog asks of the program; tests give scripted answers.
struct OfflineFinalizeDialogHooks {
    // The coupon setting "pagamento obrigatorio"; CouponPreferences when not given.
    std::function<QCoro::Task<bool>()> requirePayee;
    std::function<QCoro::Task<std::optional<OfflinePagamentoRecord>>(QList<OfflinePagamentoRecord>)> pick;
    // The payee register page; answers the payee it returned.
    std::function<QCoro::Task<std::optional<OfflinePagamentoRecord>>(qint64 supplierId)> openCadastro;
    std::function<QCoro::Task<bool>(QString title, QString message)> confirm;
    // Called once the dialog is built (tests drive it from here).
    std::function<void(VarkenDialog*)> shown;
};

// The finalize dialog: the order, its supplier and items, the payee with "Selecionar PIX/Conta"
// and "Cadastro PIX/Conta", then "Finalizar" behind the confirmation. None when cancelled.
OwnedTask<std::optional<OfflineFinalizePurchaseDialogResult>> showOfflineFinalizePurchaseDialog(
    QWidget* context, OfflineFinalizeDialogRequest request, OfflineFinalizeDialogHooks hooks = {});

// The confirmation's text: the question, the supplier and, outside restricted mode, the total.
QString offlineFinalizeConfirmMessage(const OfflineFinalizeDialogRequest& request);

}  // namespace vk
