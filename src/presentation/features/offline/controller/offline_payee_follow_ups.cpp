/*
 * Runs a payee's push or link through its service and turns either ending, a server id or an
 * exception, into one outcome value. Before that value goes back to the caller, the asking screen
 * is checked, and if it is gone the result is put into words and told through the owner. Push and
 * link differ only in the service call and the wording.
 */
#include "presentation/features/offline/controller/offline_payee_follow_ups.h"

#include "offline/models/offline_sync_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/state/write_follow_ups.h"
#include "utils/user_facing_error.h"

namespace vk {

namespace offline_payee_follow_ups_detail {

const QString& noticeTitle() {
    static const QString title = QStringLiteral("Envio de cadastros PIX/conta");
    return title;
}

// The asker is tested first: a QPointer turns null once its object is destroyed, so stillShown is
// not called after that. A missing stillShown counts as shown.
bool seen(const OfflinePayeeSend& send) {
    return send.asker && (!send.stillShown || send.stillShown());
}

// The sync error's own message wins; when it is blank after trimming, the general user-facing text
// is used instead.
QString reasonOf(const std::exception_ptr& failure) {
    const QString message = OfflineSyncErrorInfo::fromException(failure).message.trimmed();
    return message.isEmpty() ? userFacingError(failure) : message;
}

// What the bell says of a push or link whose screen went meanwhile.
QString toldWithoutTheScreen(const OfflinePayeeSend& send, const OfflinePayeeSendOutcome& outcome,
                             bool link) {
    const QString payee = QStringLiteral("Cadastro PIX/conta de ") + send.payee.nomeCompleto;
    // Success needs both no failure and an id above zero: a link with id 42 reads "vinculado ao
    // cadastro online #42.", while an id of 0 falls through to the still-waiting texts.
    if (!outcome.failure && outcome.serverId && *outcome.serverId > 0) {
        const QString id = QString::number(*outcome.serverId);
        if (link) return payee + QStringLiteral(" vinculado ao cadastro online #") + id + QLatin1Char('.');
        return payee + QStringLiteral(" enviado como cadastro online #") + id + QLatin1Char('.');
    }
    const QString left = payee + (link ? QStringLiteral(" não foi vinculado e continua aguardando envio")
                                       : QStringLiteral(" não foi enviado e continua aguardando envio"));
    if (outcome.failure) return left + QStringLiteral(": ") + reasonOf(outcome.failure);
    if (link) return left + QStringLiteral(": nenhum cadastro equivalente no sistema online.");
    return left + QLatin1Char('.');
}

void tellIfUnseen(WriteFollowUps* owner, const OfflinePayeeSend& send, const OfflinePayeeSendOutcome& outcome,
                  bool link) {
    if (seen(send)) return;
    owner->tell(QPointer<QObject>(), {}, noticeTitle(), toldWithoutTheScreen(send, outcome, link));
}

}  // namespace offline_payee_follow_ups_detail

OwnedTask<OfflinePayeeSendOutcome> pushPayeeAndFollowUp(WriteFollowUps* owner, OfflinePayeeSend send) {
    namespace d = offline_payee_follow_ups_detail;
    OfflinePayeeSendOutcome outcome;
    try {
        // owner is used again after this wait, so it must outlive the send.
        outcome.serverId =
            co_await send.service->pushPendingToServer(send.payee, send.challengeId, send.codigoDesafio);
    } catch (...) {
        // Kept instead of rethrown so that the notice below still runs; callers must look at
        // failure, as no exception from the service call reaches them.
        outcome.failure = std::current_exception();
    }
    d::tellIfUnseen(owner, send, outcome, false);
    co_return outcome;
}

OwnedTask<OfflinePayeeSendOutcome> linkPayeeAndFollowUp(WriteFollowUps* owner, OfflinePayeeSend send) {
    namespace d = offline_payee_follow_ups_detail;
    OfflinePayeeSendOutcome outcome;
    try {
        outcome.serverId = co_await send.service->linkToExistingOnline(send.payee, send.linkTo);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    d::tellIfUnseen(owner, send, outcome, true);
    co_return outcome;
}

}  // namespace vk
