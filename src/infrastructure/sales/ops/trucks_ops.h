#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// A truck as registered: texts left blank are left out of what is sent.
struct CaminhaoDados {
    QString placa;
    QString proprietarioTipo;  // "EMPRESA" or "CLIENTE"
    std::optional<QString> clienteNome;
    std::optional<QString> descricao;
    std::optional<QString> modelo;
    std::optional<QString> marca;
    std::optional<int> ano;
    std::optional<double> capacidadeKg;
    std::optional<QString> tipoVeiculo;
    std::optional<QString> observacoes;
};

// Trucks ("caminhões") that bring or take loads, kept under their plate key; the server's lookup of vehicle
// data by plate; and the public vehicle price table (brands, models, model years).
class SalesTrucksOps : public virtual SalesDataSourceCore {
  public:
    // The plate key trucks are stored and compared under: upper-case A-Z and digits only.
    static QString normalizarPlaca(const QString& placa);

    // Active trucks, optionally matching a search text, telling a failed read (no answer,
    // another status, an answer that is not an object) from no trucks.
    QCoro::Task<ReadResult<QList<JsonObject>>> listCaminhoesResult(
        std::optional<QString> query = std::nullopt);
    // The active truck whose plate key equals that of placa; none when there is none, a failure
    // when the register could not be read (so no second truck is made for the plate).
    QCoro::Task<ReadResult<std::optional<JsonObject>>> findCaminhaoByPlaca(QString placa);
    // Writes: the truck, nothing for an unexpected answer. A server refusal with a JSON body
    // throws ApiError with its "message" (else "error"); other failures the http::HttpError.
    QCoro::Task<std::optional<JsonObject>> createCaminhao(CaminhaoDados dados);
    QCoro::Task<std::optional<JsonObject>> updateCaminhao(qint64 caminhaoId, CaminhaoDados dados);
    QCoro::Task<bool> softDeleteCaminhao(qint64 caminhaoId);

    // Vehicle data the server finds for a plate; nothing when it has none. Throws ApiError
    // "Informe uma placa válida." for a plate key under 6 characters (nothing is sent), and
    // the server's text for a refusal with a JSON body, prefixed "FIPE_SUGERIDA|" when the
    // server suggests choosing from the price table instead; an answer that is no JSON object
    // throws ApiError "Não foi possível consultar os dados do veículo. Tente novamente.".
    QCoro::Task<std::optional<JsonObject>> consultarVeiculoPorPlaca(QString placa);

    // Price-table lists for a vehicle type ("caminhoes", "carros"); a failed request throws
    // the http::HttpError, an unexpected answer gives an empty list.
    QCoro::Task<QList<JsonObject>> listFipeMarcas(QString tipo);
    QCoro::Task<QList<JsonObject>> listFipeModelos(QString marcaCodigo, QString tipo);
    QCoro::Task<QList<JsonObject>> listFipeAnos(QString marcaCodigo, QString modeloCodigo, QString tipo);

  private:
    QCoro::Task<QList<JsonObject>> fetchFipeItems(QString path, QString tipo);
};

}  // namespace vk
