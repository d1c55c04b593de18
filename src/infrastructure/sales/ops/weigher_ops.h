#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// Weigher station ("balanceiro") operations: a server record under an operation code that is opened for a
// responsible user, collects weighed items with photos, may carry a client and is finalised.
// Operations and items come back as the server sent them.
class SalesWeigherOps : public virtual SalesDataSourceCore {
  public:
    // The new operation; nothing on any failure.
    QCoro::Task<std::optional<JsonObject>> openBalanceiroOperacao(qint64 responsavelUserId);
    // The user's open operation; none when the server says there is none (404, or an answer that
    // is not an operation). Any other failure (a 5xx, a time-out, a lost connection) is a
    // failure, never "none": a screen that took it for none would open a second operation.
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOpenBalanceiroOperacao(qint64 responsavelUserId);
    // One operation by code (upper-cased); none when the server has no such operation (404, or
    // an answer that is not an operation), the failure when it could not be asked. With
    // forImport, a server refusal that carries a JSON body throws ApiError with its "error" text.
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchBalanceiroOperacao(QString codigo,
                                                                               bool forImport = false);
    // Finished (or still open) operations, newest first as the server sends them.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchBalanceiroOperacoes(bool finalizado, int limit);

    // Item writes: the answer object, nothing for an unexpected answer; a server refusal with a
    // JSON body throws ApiError, any other failure the http::HttpError.
    QCoro::Task<std::optional<JsonObject>> addBalanceiroItem(QString codigo, qint64 materialId, double pesoKg,
                                                             std::optional<qint64> clienteId,
                                                             QString clienteNome);
    QCoro::Task<std::optional<JsonObject>> updateBalanceiroItem(QString codigo, qint64 itemId,
                                                                qint64 materialId, double pesoKg);
    QCoro::Task<std::optional<JsonObject>> deleteBalanceiroItem(QString codigo, qint64 itemId);

    // Photo of an item ("material" or "balanca"); nothing on any failure (the caller retries).
    QCoro::Task<std::optional<JsonObject>> uploadBalanceiroImagem(QString codigo, qint64 itemId, QString tipo,
                                                                  QByteArray bytes, QString fileName);
    // A photo by its reference: an "/api/" path of this server, or a storage path the server
    // resolves. None when the server has no such photo (404).
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchBalanceiroImagemBytes(QString referencia);

    // Sets (or with clear, removes) the operation's client; nothing on any failure.
    QCoro::Task<std::optional<JsonObject>> updateBalanceiroOperacaoCliente(QString codigo, bool clear,
                                                                           std::optional<qint64> clienteId,
                                                                           QString clienteNome);
    QCoro::Task<std::optional<JsonObject>> finalizeBalanceiroOperacao(QString codigo,
                                                                      std::optional<qint64> clienteId,
                                                                      QString clienteNome);
    // DELETE, or where the server does not accept DELETE there (405), POST ".../delete".
    QCoro::Task<std::optional<JsonObject>> deleteBalanceiroOperacao(QString codigo);
};

}  // namespace vk
