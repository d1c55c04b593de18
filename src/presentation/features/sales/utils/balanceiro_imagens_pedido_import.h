#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// A weighing photo's bytes, up to four attempts 0.5 s, 1 s and 1.5 s apart: the bytes, none when
// the last attempt found none, or the last attempt's failure.
QCoro::Task<ReadResult<std::optional<QByteArray>>> baixarImagemBalanceiroComRetentativas(
    SalesLocalDataSource& dataSource, QString endereco);

struct BalanceiroFotosDaLinha {
    // At least one photo was put in the line's queue.
    bool armazenada = false;
    // Panel or platform photos whose fetch still failed after the last attempt: the import says
    // so, never leaves them out in silence.
    int naoLidas = 0;
};

// The weighing's panel ("material") and platform ("balanca") photos put in the new line's
// pending-photo queue, from where they go up with the order's items. A photo the scale does not
// have is left out; one that could not be fetched is left out and counted.
QCoro::Task<BalanceiroFotosDaLinha> importarImagensBalanceiroParaLinhaPedido(
    std::optional<qint64> itemId, SalesLocalDataSource& dataSource, QList<JsonObject> imagensItem,
    QList<JsonObject> imagensOperacao, QString lineId);

// The import's sentence for the items whose weighing photos could not be attached (past five
// materials, their count and the first five).
QString mensagemFotosBalanceiroNaoAnexadas(const QStringList& materiais);

}  // namespace vk
