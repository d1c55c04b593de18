#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// Load dispatch ("saída/entrada de carga", drafts "rascunhos"): a load leaving ("SAIDA") or arriving
// ("ENTRADA") is assembled as a draft (header, material lines with packaging, photos, the driver's signed
// term) and finalised; each line is a load-exit record that can be listed and cancelled. Objects built by the
// load tab are sent as given; answers come back as the server sent them. The reads answer the failure
// ("Não foi possível consultar … Tente novamente.") when the server could not give them, never an empty
// list or "none" in its place.
class SalesDispatchOps : public virtual SalesDataSourceCore {
  public:
    // Drafts still open on this computer.
    QCoro::Task<ReadResult<QList<JsonObject>>> listSaidasCargaRascunhos(QString dispositivoId);
    // Draft and line writes: the answer, nothing for an unexpected answer. A server refusal
    // with a JSON body throws ApiError with its "message" (else "error"); other failures the
    // http::HttpError.
    QCoro::Task<std::optional<JsonObject>> createSaidaCargaRascunho(JsonObject cabecalho);
    QCoro::Task<std::optional<JsonObject>> updateSaidaCargaRascunho(QString rascunhoId, JsonObject cabecalho);
    QCoro::Task<std::optional<JsonObject>> addSaidaCargaRascunhoItem(QString rascunhoId, JsonObject linha);
    QCoro::Task<std::optional<JsonObject>> updateSaidaCargaItem(qint64 saidaId, JsonObject alteracao);
    QCoro::Task<std::optional<JsonObject>> finalizarSaidaCargaRascunho(QString rascunhoId,
                                                                       JsonObject dadosFinais);
    // Deletions: true when removed; a server "message" throws ApiError, anything else is false.
    QCoro::Task<bool> descartarSaidaCargaRascunho(QString rascunhoId, std::optional<QString> dispositivoId);
    QCoro::Task<bool> deleteSaidaCargaItem(qint64 saidaId, std::optional<QString> dispositivoId);

    // Photos of the whole load; a draft the server keeps no photos for (404) has none.
    QCoro::Task<ReadResult<QList<JsonObject>>> listSaidaCargaImagensOperacao(QString rascunhoId);
    // A server refusal with a JSON "message" throws ApiError; other failures the http::HttpError.
    QCoro::Task<std::optional<JsonObject>> uploadSaidaCargaImagemOperacao(QString rascunhoId,
                                                                          QByteArray bytes, QString fileName);
    QCoro::Task<bool> deleteSaidaCargaImagemOperacao(QString rascunhoId, qint64 imagemId);

    // Photos of one line taken on a phone through an upload session (its "token" and "url").
    // A server "message" (else "error") throws ApiError; any other failure gives nothing.
    QCoro::Task<std::optional<JsonObject>> createSaidaCargaUploadSessao(QList<JsonObject> materiais,
                                                                        std::optional<qint64> saidaId);
    // The session's state; none once the server no longer knows it (404).
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchSaidaCargaUploadSessao(QString token);
    QCoro::Task<bool> cancelarSaidaCargaUploadSessao(QString token);
    // A line's photos; a line the server keeps no photos for (404) has none.
    QCoro::Task<ReadResult<QList<JsonObject>>> listSaidaCargaImagens(qint64 saidaId);
    QCoro::Task<bool> deleteSaidaCargaImagem(qint64 saidaId, qint64 imagemId);

    // Load exits (at most 200); with includeRascunho, lines of open drafts too.
    QCoro::Task<ReadResult<QList<JsonObject>>> listSaidasCarga(
        bool includeRascunho = false, std::optional<QString> operacaoGrupoId = std::nullopt);
    // Cancels one line; false on any failure.
    QCoro::Task<bool> cancelarSaidaCarga(qint64 saidaId, QString usuarioLogin);

    // The driver's term of a draft: its record and the signed PDF (none when the server keeps no
    // term for the draft: 404), and storing the signed PDF (a server "message" throws ApiError;
    // other failures the http::HttpError).
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchSaidaCargaTermo(QString rascunhoId);
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchSaidaCargaTermoPdf(QString rascunhoId);
    QCoro::Task<std::optional<JsonObject>> uploadSaidaCargaTermo(QString rascunhoId, QByteArray pdf,
                                                                 QString fileName, QString codigoOperacao,
                                                                 QString hashSha256Pdf,
                                                                 QString hashEvidencia);

  private:
    // The answer's "items"; a 404 (a server without loads, or none for the draft or line) gives
    // an empty list.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchItems(QString path, QList<QPair<QString, QString>> query,
                                                          QString what, const char* operation);
    QCoro::Task<bool> deleteWithDevice(QString path, std::optional<QString> dispositivoId,
                                       const char* operation);
    QCoro::Task<bool> deleteQuietly(QString path, const char* operation);
};

}  // namespace vk
