#pragma once

#include "core/json/json_object.h"
#include "core/network/company_api_options.h"

#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace vk {

namespace http {
class HttpClient;
struct RequestOptions;
}  // namespace http

// A reply of the collections API without what the call reads; its message is the lower-case
// failure code ("falha_item", "coleta_nao_encontrada", ...).
class ColetasFalha : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The collections mode's own client of the company server's "/api/coletas/..." endpoints. Each
// screen builds its own; instances share nothing but the stored session values they read.
//
// Requests to the client's own base address carry the session as "Authorization: Bearer",
// the workstation as "X-Machine-Id" and, on GET and DELETE, the tenant code in the query; writes
// carry the tenant code and the machine id at the end of their bodies. No API key or signature
// of the main client is sent, and nothing goes to any other address.
//
// Request failures reach the caller as http::HttpError with the operator's wording; a reply
// without the expected object as ColetasFalha. userMessageFromError turns either into text.
class ColetasRemoteDataSource {
  public:
    struct NovaOperacao {
        std::optional<qint64> caminhaoId;
        QString clienteNome;
        std::optional<double> latitude;
        std::optional<double> longitude;
        std::optional<QString> motoristaNome;
        std::optional<QString> placa;
    };

    struct Item {
        std::optional<QString> descricao;
        std::optional<qint64> materialId;
        QString materialNome;
        QString modo;  // "CATALOGO" or "LOTE_MISTO"
        std::optional<double> pesoEstimadoKg;
    };

    struct Abastecimento {
        std::optional<double> litros;
        std::optional<double> valor;
        std::optional<double> valorLitro;
        std::optional<QString> observacoes;
        std::optional<QString> posto;
        std::optional<qint64> veiculoId;
        std::optional<QString> placa;
    };

    // The company server's API address and this workstation's machine id unless `api` names
    // others.
    explicit ColetasRemoteDataSource(CompanyApiOptions api = {});
    ~ColetasRemoteDataSource();
    ColetasRemoteDataSource(const ColetasRemoteDataSource&) = delete;
    ColetasRemoteDataSource& operator=(const ColetasRemoteDataSource&) = delete;

    // The map entries under "items", else under "operacoes" when "items" is absent.
    QCoro::Task<QList<JsonObject>> listOperacoes(int limit, std::optional<QString> status = std::nullopt);
    QCoro::Task<JsonObject> criarOperacao(NovaOperacao operacao);
    QCoro::Task<JsonObject> getOperacao(qint64 id);
    QCoro::Task<JsonObject> patchOperacao(qint64 id, std::optional<QString> clienteNome = std::nullopt,
                                          std::optional<QString> status = std::nullopt);
    QCoro::Task<JsonObject> cancelar(qint64 id, QString motivo);
    QCoro::Task<JsonObject> addItem(qint64 id, Item item);
    QCoro::Task<JsonObject> patchItem(qint64 id, qint64 itemId, Item item);
    QCoro::Task<void> deleteItem(qint64 id, qint64 itemId);
    // Registers the photo by its file path only; no file content is sent.
    QCoro::Task<JsonObject> addImagem(qint64 id, QString caminhoArquivo);
    // A reply that is no map reads as {"status": "ok"}.
    QCoro::Task<JsonObject> postGpsBatch(std::optional<qint64> operacaoId, QList<JsonObject> pontos);
    QCoro::Task<JsonObject> salvarChecklist(QList<QPair<QString, bool>> itens,
                                            std::optional<QString> observacoes = std::nullopt);
    // The same with a free-form map under "itens" (the wizard adds the truck to the marks).
    QCoro::Task<JsonObject> salvarChecklist(JsonObject itens,
                                            std::optional<QString> observacoes = std::nullopt);
    QCoro::Task<JsonObject> registrarAbastecimento(Abastecimento abastecimento);
    QCoro::Task<QList<JsonObject>> listMateriaisCatalogo();
    QCoro::Task<QList<JsonObject>> listVeiculosEmpresa();

    // The one source of user text for a failed collections call.
    static QString userMessageFromError(std::exception_ptr error);

    // The note a fuel entry carries: "valor_litro=…; veiculo_id=…; placa=…", then " | " and the
    // trimmed observations.
    static QString notaAbastecimento(const Abastecimento& abastecimento);

    // The decoration of the request step, for tests and for requests built elsewhere.
    QCoro::Task<void> attachAuthHeaders(http::RequestOptions& options);

    struct Sessao;

  private:
    std::unique_ptr<http::HttpClient> m_client;
    std::shared_ptr<Sessao> m_sessao;
};

}  // namespace vk
