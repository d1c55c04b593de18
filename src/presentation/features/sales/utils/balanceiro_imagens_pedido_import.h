#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The photo records of one weighed item: its own `imagens` when it has any; else, for a known
// item id, the operation's records whose `balanceiro_item_id` is that id; else none.
QList<JsonObject> resolverImagensBalanceiroItem(std::optional<qint64> itemId,
                                                const QList<JsonObject>& imagensItem,
                                                const QList<JsonObject>& imagensOperacao);

// Where a photo record's bytes are: `content_url`, else `gdrive_file_id`, trimmed.
QString enderecoImagemBalanceiro(const JsonObject& registro);

// A weighing photo's bytes, up to four attempts 0.5 s, 1 s and 1.5 s apart; none after the last.
QCoro::Task<std::optional<QByteArray>> baixarImagemBalanceiroComRetentativas(SalesLocalDataSource& dataSource,
                                                                             QString endereco);

// The weighing's panel ("material") and platform ("balanca") photos put in the new line's
// pending-photo queue, from where they go up with the order's items; true when at least one was
// stored. A photo that cannot be fetched is left out.
QCoro::Task<bool> importarImagensBalanceiroParaLinhaPedido(std::optional<qint64> itemId,
                                                           SalesLocalDataSource& dataSource,
                                                           QList<JsonObject> imagensItem,
                                                           QList<JsonObject> imagensOperacao, QString lineId);

}  // namespace vk
