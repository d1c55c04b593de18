#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The one client of the server's fiscal endpoints: the tenant's fiscal API under
// "/api/fiscal/" and the fiscal microservice the server fronts under "/api/fiscal/ms/". A family
// of the server data source: its client carries the same base address, time-outs and pipeline
// (session headers, signature, typed-code confirmation of the PUTs, connection health), and the
// class keeps no state of its own.
//
// Nothing here throws. A failure gives an empty list or nothing and writes one debug line
// "FiscalNfeDataSource.<method>: <error>"; a 2xx answer of the wrong shape gives the same
// without a line. The "…Result" reads, for the screens that show a list, answer a failure as
// such instead, so a register that could not be read never shows as an empty one. Success tests:
//   items  — status exactly 200, an object whose "items" is a list: its objects, copied;
//   member — a 2xx object whose named member is an object: that member;
//   object — an object body: the whole body.
// Bodies are sent with their keys in the order given.
class FiscalNfeDataSource : public virtual SalesDataSourceCore {
  public:
    // On the API base address.
    FiscalNfeDataSource() : SalesDataSourceCore() {}
    // `events` hears the expired session and the connection's alerts.
    explicit FiscalNfeDataSource(ConnectionEvents* events) : SalesDataSourceCore(events) {}
    // On another base address (tests).
    explicit FiscalNfeDataSource(const QString& baseUrl, ConnectionEvents* events = nullptr)
        : SalesDataSourceCore(baseUrl, events) {}

    // The value getEmitente answers for a 503 (the tenant's fiscal tables are not migrated).
    static bool isSchemaPendente(const std::optional<JsonObject>& answer);

    // --- The tenant's fiscal API -----------------------------------------------------------
    // Exactly 200 and an object: the whole body.
    QCoro::Task<std::optional<JsonObject>> getStatus();
    // Exactly 200 and an object: its "emitente" when that is an object, none when it is not
    // (null: none stored yet; a body that is not an object reads the same); a 503, with or
    // without a body: {"_error": "schema_pendente"}. Anything else is a failure ("o emitente
    // fiscal"): an issuer that was not read is never a blank one.
    QCoro::Task<ReadResult<std::optional<JsonObject>>> getEmitente();
    // PUT (typed-code confirmation); member "emitente". declined, when given, is set when the
    // user declined the typed code (nothing was sent).
    QCoro::Task<std::optional<JsonObject>> saveEmitente(JsonObject emitente, bool* declined = nullptr);
    QCoro::Task<QList<JsonObject>> listNaturezas();
    // The same, or why it could not be read (as listMateriaisFiscaisResult).
    QCoro::Task<ReadResult<QList<JsonObject>>> listNaturezasResult();
    // No id: POST "/api/fiscal/naturezas"; an id: PUT ".../naturezas/<id>" (typed code).
    // Member "item".
    QCoro::Task<std::optional<JsonObject>> saveNatureza(JsonObject natureza, std::optional<qint64> id,
                                                        bool* declined = nullptr);
    QCoro::Task<QList<JsonObject>> listMateriaisFiscais();
    // The same, or why it could not be read (no answer, a status other than 200, no "items"
    // list): never an empty register then.
    QCoro::Task<ReadResult<QList<JsonObject>>> listMateriaisFiscaisResult();
    // PUT ".../materiais/<id>/config" (typed code); member "config".
    QCoro::Task<std::optional<JsonObject>> saveMaterialConfig(qint64 materialId, JsonObject config,
                                                              bool* declined = nullptr);
    // The order number is one percent-encoded path segment. A refusal whose body is an object
    // answers that body, so "error", "message" and "pendentes" can be read from it.
    QCoro::Task<std::optional<JsonObject>> prontidaoPedido(QString numeroPedido);
    // POST {"numero_pedido": number as given}; a refusal's object body is answered as above.
    QCoro::Task<std::optional<JsonObject>> emitirPedido(QString numeroPedido);
    QCoro::Task<QList<JsonObject>> listMockDocs();
    // POST {"numero_pedido" (only when given), "simular_rejeicao"}.
    QCoro::Task<std::optional<JsonObject>> mockEmitir(std::optional<qint64> numeroPedido,
                                                      bool simularRejeicao);

    // --- The fiscal microservice ------------------------------------------------------------
    QCoro::Task<std::optional<JsonObject>> getMsHealth();
    QCoro::Task<QList<JsonObject>> listDocumentos();
    // The same, or why it could not be read (as listMateriaisFiscaisResult).
    QCoro::Task<ReadResult<QList<JsonObject>>> listDocumentosResult();
    QCoro::Task<std::optional<JsonObject>> getDocumento(qint64 id);
    // The same as a checked read: the object body, nothing when the server says there is no
    // such document (404), or why it could not be read ("o documento").
    QCoro::Task<ReadResult<std::optional<JsonObject>>> getDocumentoResult(qint64 id);
    QCoro::Task<std::optional<JsonObject>> registrarCce(qint64 id, QString correcao);
    QCoro::Task<std::optional<JsonObject>> cancelarDocumento(qint64 id, QString justificativa);
    // The answer's bytes as received (possibly empty), or nothing on a failure.
    QCoro::Task<std::optional<QByteArray>> downloadXmlBytes(qint64 id);
    QCoro::Task<std::optional<QByteArray>> downloadDanfeBytes(qint64 id);
    QCoro::Task<QList<JsonObject>> listRequisicoes();
    QCoro::Task<std::optional<JsonObject>> getRequisicao(qint64 id);
    // POST {"tipo_operacao": "emitir_nfe", "origem_sistema": "varkendal_erp", "payload": payload}.
    QCoro::Task<std::optional<JsonObject>> enqueueRequisicao(JsonObject payload);
    QCoro::Task<QList<JsonObject>> listCertificados();
    // POST {"pfx_base64", "senha"}. Neither the password nor the body is ever logged.
    QCoro::Task<std::optional<JsonObject>> uploadCertificado(QString pfxBase64, QString senha);
    QCoro::Task<QList<JsonObject>> listNumeracao();
    // POST {"serie", "ultimo_numero", "ambiente": 2} (always homologation).
    QCoro::Task<std::optional<JsonObject>> saveNumeracao(qint64 serie, qint64 ultimoNumero);
};

}  // namespace vk
