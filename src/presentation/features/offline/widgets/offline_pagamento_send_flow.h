#pragma once

#include "core/async/owned_task.h"

#include "offline/models/offline_rows.h"
#include "offline/models/offline_sync_error.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class OfflinePagamentoService;

// What one push attempt of the send flow ends with.
struct EnvioPagamentoResult {
    std::optional<qint64> serverId;
    bool reopenForm = false;

    bool operator==(const EnvioPagamentoResult&) const = default;
};

// Form, push, error dialog and the operator's choice, again until the payee is sent or linked
// (its server id) or the operator stops (nothing). Every correction is stored before the push.
// Each push and link, with the payee's bookkeeping after it, runs on the program's write
// follow-ups and keeps the service (the screen's) until it is written: the context may close
// while the server has the payee.
OwnedTask<std::optional<qint64>> revisarEEnviarPagamentoOffline(
    QWidget* context, OfflinePagamentoRecord payee, std::shared_ptr<OfflinePagamentoService> service,
    QString title);

// One push with the error dialog's way out of a failure.
OwnedTask<EnvioPagamentoResult> tentarEnviarComResolucao(QWidget* context, OfflinePagamentoRecord payee,
                                                         std::shared_ptr<OfflinePagamentoService> service);

// Links the payee to the online payee the error names, else the first similar one with an id,
// else the one the search finds; nothing (with a message) when none.
OwnedTask<std::optional<qint64>> vincularExistente(QWidget* context, OfflinePagamentoRecord payee,
                                                   std::shared_ptr<OfflinePagamentoService> service,
                                                   OfflineSyncErrorInfo info);

// "Confirmação de segurança": the code the server sent, shown for the operator to type; the
// trimmed text typed, or nothing when cancelled.
OwnedTask<std::optional<QString>> pedirCodigoDesafioCadastroSimilar(QWidget* context, QString code,
                                                                    QList<QVariantMap> similar,
                                                                    QString message);

}  // namespace vk
