#pragma once

#include "core/json/json_object.h"
#include "core/network/company_api_options.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// An answer of the signing service that is not the JSON object the call reads.
class SigvelRespostaInvalida : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The desk's client of the company server's signing API ("/api/sigvel/..."): signing sessions
// of digital terms, the tablets online and the remote documents signed by access code. Each
// screen or dialog builds its own; it holds only its HTTP client and the machine id it found.
//
// Every request to the company server is decorated with the session ("Authorization",
// "X-Session-Token"), the machine id ("X-Machine-Id") and the tenant code ("X-Codigo-Cliente",
// "codigo_cliente" in the query and in object bodies); the API key and its signature never go to
// this API. A request to any other address leaves undecorated. Failures reach the caller as
// http::HttpError with the operator's wording; answers that are not objects as
// SigvelRespostaInvalida.
class SigvelRemoteClient {
  public:
    // What a new remote document carries.
    struct NovoRemoto {
        QString titulo;
        QString texto;
        QString tipo;
        std::optional<QString> nomeEmpresa;
        int ttlMinutos = 0;
        std::optional<QString> operador;
        std::optional<qint64> usuarioId;
        std::optional<JsonObject> estrutura;
    };

    // The company server's API address and this workstation's machine id unless `api` names
    // others.
    explicit SigvelRemoteClient(CompanyApiOptions api = {});
    ~SigvelRemoteClient();
    SigvelRemoteClient(const SigvelRemoteClient&) = delete;
    SigvelRemoteClient& operator=(const SigvelRemoteClient&) = delete;

    // The whole answer. A 409 naming the blocking session ("sessao_id", else "sessaoId")
    // cancels that session and posts the same body once more.
    QCoro::Task<JsonObject> criarSessao(JsonObject body);
    // The answer's "sessao"; nothing when it holds none or the server answers 404.
    QCoro::Task<std::optional<JsonObject>> obterSessao(QString id);
    QCoro::Task<std::optional<JsonObject>> aceitar(QString id);
    QCoro::Task<void> recusarSelfie(QString id);
    QCoro::Task<void> cancelar(QString id);
    // The object entries of "dispositivos", in the order received.
    QCoro::Task<QList<JsonObject>> listarDispositivos();

    QCoro::Task<JsonObject> criarRemoto(NovoRemoto documento);
    // At most 50 documents: the object entries of "items".
    QCoro::Task<QList<JsonObject>> listarRemotos();
    // The answer's "documento" when it is an object, else the whole answer.
    QCoro::Task<JsonObject> obterRemoto(qint64 id);
    QCoro::Task<void> cancelarRemoto(qint64 id);
    // The signed PDF; an empty answer fails with "PDF indisponivel.".
    QCoro::Task<QByteArray> baixarPdfRemoto(qint64 id);

    // The bytes of a data URL (what follows "base64,", or the whole text); nothing for an empty
    // or undecodable text. Never fails.
    static std::optional<QByteArray> decodeDataUrl(const QString& text);

    // The decoration every request of this client gets (a request with no base address of its
    // own is taken as sent against this client's).
    QCoro::Task<void> attachAuth(http::RequestOptions& options);

    // The body of criarRemoto, keys in the service's order.
    static JsonObject corpoRemoto(const NovoRemoto& documento);

    // The decoration's state, shared with its request step.
    struct Decoracao;

  private:
    QCoro::Task<JsonObject> postarSessao(const QByteArray& body);

    std::shared_ptr<Decoracao> m_decoracao;
    std::unique_ptr<http::HttpClient> m_client;
};

}  // namespace vk
