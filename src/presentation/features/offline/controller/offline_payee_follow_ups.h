#pragma once

// A queued payee's push to the server, or its link to an online payee, with the local
// bookkeeping after it (the payee re-keyed to the server's id, or marked sent), run on the
// program's write follow-ups: the screen that asked may close while the server has the payee.
#include "core/async/owned_task.h"

#include "offline/models/offline_rows.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vk {

class OfflinePagamentoService;
class WriteFollowUps;

// One push or link of a queued payee, and who asked for it.
struct OfflinePayeeSend {
    // Kept by the send until its bookkeeping is written: the screen that owns the service may
    // go while the server has the payee.
    std::shared_ptr<OfflinePagamentoService> service;
    OfflinePagamentoRecord payee;
    // A push confirmed against a similar payee: the server's challenge and the code typed.
    std::optional<QString> challengeId;
    std::optional<QString> codigoDesafio;
    // A link: the online payee named, or none for the one the search finds.
    std::optional<qint64> linkTo;
    // The screen (or its controller) that asked, and whether it still shows: while it does, its
    // own messages and dialogs say how the send went.
    QPointer<QObject> asker;
    std::function<bool()> stillShown;
};

// How a push or link ended: the payee's server id (none: not sent, or no equivalent online), or
// the failure it raised.
struct OfflinePayeeSendOutcome {
    std::optional<qint64> serverId;
    std::exception_ptr failure;
};

// pushPendingToServer and its bookkeeping, owned by owner: a payee the server made is re-keyed
// once even when the screen closes meanwhile, so it is never sent again; with the screen gone,
// the bell says whether it was sent.
OwnedTask<OfflinePayeeSendOutcome> pushPayeeAndFollowUp(WriteFollowUps* owner, OfflinePayeeSend send);

// linkToExistingOnline (to send.linkTo, or to the payee the search finds) and its bookkeeping,
// the same way.
OwnedTask<OfflinePayeeSendOutcome> linkPayeeAndFollowUp(WriteFollowUps* owner, OfflinePayeeSend send);

}  // namespace vk
