#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;
struct SkipChangeResult;
struct AddressSaveResult;
struct SkipChanges;
struct AddressFields;

// Skips ("caçambas"), their allocations to customers' sites, and the site addresses
// (records in domain/entities/skips.h; skips, addresses and allocations are the server's JSON
// objects). Nothing here throws: reads give an empty list or nothing, changes give a record
// with the Portuguese message to show.
class SalesSkipsOps : public virtual SalesDataSourceCore {
  public:
    QCoro::Task<ReadResult<QList<JsonObject>>> listCacambas(QString search = {}, int limit = 600);
    QCoro::Task<ReadResult<QList<JsonObject>>> listEnderecos(QString search = {}, int limit = 600);
    QCoro::Task<ReadResult<QList<JsonObject>>> listCacambasMapa();
    // The finished allocations.
    QCoro::Task<ReadResult<QList<JsonObject>>> listCacambasHistorico(QString search = {}, int limit = 600);

    // Nothing without a code (trimmed, upper-cased) and on any failure.
    QCoro::Task<std::optional<JsonObject>> createCacamba(QString codigo, QString corMarcador, QString medidas,
                                                         QString modelo, QString status,
                                                         std::optional<double> tara);
    // status alone changes a skip's status; the edit dialog passes every field.
    QCoro::Task<SkipChangeResult> updateCacamba(qint64 cacambaId, std::optional<QString> status,
                                                SkipChanges changes);
    QCoro::Task<std::optional<JsonObject>> updateCacambaCorMarcador(qint64 cacambaId, QString corMarcador);
    QCoro::Task<SkipChangeResult> deleteCacamba(qint64 cacambaId);

    // Places a skip at an address; the allocation, or nothing.
    QCoro::Task<std::optional<JsonObject>> alocarCacamba(qint64 cacambaId, std::optional<qint64> clienteId,
                                                         QDateTime dataEntrega, qint64 enderecoId,
                                                         QString observacao,
                                                         std::optional<QDateTime> previsaoColeta);
    // Ends an allocation (either id suffices); the finished allocation, or nothing.
    QCoro::Task<std::optional<JsonObject>> finalizarCacamba(std::optional<qint64> alocacaoId,
                                                            std::optional<qint64> cacambaId,
                                                            QDateTime dataRetirada, QString observacao);
    // Removes a finished allocation from the history.
    QCoro::Task<SkipChangeResult> deleteCacambaAlocacao(qint64 alocacaoId);

    QCoro::Task<AddressSaveResult> createEndereco(AddressFields address);
    QCoro::Task<std::optional<JsonObject>> updateEndereco(qint64 enderecoId, AddressFields address);
    QCoro::Task<SkipChangeResult> deleteEndereco(qint64 enderecoId);

    // The message for a refused address registration, read from the error's answer body when
    // it has one, else from resposta (an answer body as received); nothing for other refusals.
    static std::optional<QString> mensagemErroCadastroEndereco(
        const http::HttpError* error, std::optional<QByteArray> resposta = std::nullopt);
};

}  // namespace vk
