/*
 * Talks to the signing API by building a path, sending it through one HTTP client and unpacking
 * the JSON reply into objects or lists. A request step added in the constructor passes each
 * outgoing request to a shared decoration state, which adds the session, machine and tenant marks
 * when the request goes to the base address. The request methods therefore set no headers
 * themselves. Creating a session has its own recovery: on a conflict it cancels the session named
 * in the reply and posts again, once.
 */
#include "services/termo_digital/sigvel_remote_client.h"

#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/http/request_target.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/machine_id.h"
#include "utils/auth_preferences.h"
#include "utils/varkendal_http_client.h"

namespace vk {

namespace sigvel_remote_client_detail {

// One name for both the query entry and the body key, so the two cannot drift apart.
const QByteArray kCodigo = "codigo_cliente";

// Gate for replies that must be an object: "{}" passes, while "[]" or a bare number throws before
// a caller looks up a key.
Json objetoDaResposta(const QByteArray& body) {
    Json j = parseJson(body);
    if (!j.is_object()) throw SigvelRespostaInvalida("Resposta inesperada do servidor Sigvel.");
    return j;
}

// An absent key and a value of another type, such as "sessao": null, both give nothing, so callers
// cannot tell them apart.
std::optional<JsonObject> membroObjeto(const Json& reply, const char* key) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}

// Entries that are not objects are skipped without an error: [{"id": 1}, null, 3] gives a list of
// one. A missing key gives an empty list.
QList<JsonObject> objetosDaLista(const Json& reply, const char* key) {
    QList<JsonObject> out;
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array()) return out;
    for (const Json& entry : *it)
        if (entry.is_object()) out.append(JsonObject(entry));
    return out;
}

// Only the id goes through json::pathSegment; prefix and suffix are joined as written and must
// bring their own slashes. Id 12 with "/cancelar" gives "/api/sigvel/sessoes/12/cancelar".
QString caminho(const char* prefixo, const QString& id, const char* sufixo = "") {
    return QLatin1String(prefixo) + json::pathSegment(id) + QLatin1String(sufixo);
}

// Lets the action posts carry a JSON object even when no tenant code is known and decorarComCodigo
// does not run.
http::Body corpoVazio() {
    return http::Body::jsonBytes("{}");
}

}  // namespace sigvel_remote_client_detail

namespace srd = sigvel_remote_client_detail;

namespace sigvel_remote_client_detail {

// Writes the code in three places under different rules: header and query take this code over
// whatever was there, while a body that already names one keeps its own.
void decorarComCodigo(http::RequestOptions& options, const QString& code) {
    options.headers.set("X-Codigo-Cliente", code.toUtf8());
    // Rebuilt without earlier entries of the same name so exactly one remains:
    // "codigo_cliente=7&limit=50" with code 9 becomes "limit=50&codigo_cliente=9".
    QList<QPair<QString, QString>> query;
    for (const auto& item : options.query)
        if (item.first != QLatin1String(kCodigo)) query.append(item);
    query.append({QString::fromLatin1(kCodigo), code});
    options.query = std::move(query);

    const QString method = options.method.toUpper();
    // A JSON array or scalar cannot hold the key and is sent unchanged. The body is encoded again
    // only when the key was added.
    if (options.body.kind == http::Body::Kind::json) {
        Json body = parseJson(options.body.data);
        if (body.is_object() && !body.contains(kCodigo.constData())) {
            body[kCodigo.constData()] = toStd(code);
            options.body = http::Body::jsonBytes(dumpJson(body));
        }
    } else if (options.body.kind == http::Body::Kind::none &&
               (method == QLatin1String("POST") || method == QLatin1String("PUT"))) {
        // A POST or PUT without a body gets one holding just the code; a GET or DELETE without a
        // body stays that way.
        Json body = Json::object();
        body[kCodigo.constData()] = toStd(code);
        options.body = http::Body::jsonBytes(dumpJson(body));
    }
}

// The decoration as the request step of the client's chain.
class SigvelAuthStep : public http::Interceptor {
  public:
    explicit SigvelAuthStep(std::shared_ptr<SigvelRemoteClient::Decoracao> state)
        : m_state(std::move(state)) {}
    // Defined after Decoracao, because its body needs the complete type.
    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient&) override;

  private:
    // Shared with the client, so the machine id found during one request serves the next, whether
    // it comes through this step or through attachAuth.
    std::shared_ptr<SigvelRemoteClient::Decoracao> m_state;
};

}  // namespace sigvel_remote_client_detail

// State and logic of the decoration, kept apart from the client so that the request step can own
// it too.
struct SigvelRemoteClient::Decoracao {
    // Set only after a successful lookup. A failed one leaves it empty, and the next request tries
    // again.
    std::optional<QString> machineId;
    // When this is empty, resolveMachineId supplies the id.
    std::function<QCoro::Task<QString>()> source;

    // Turns every failure into nothing, so a workstation without an id can still send requests.
    // The text "pending-machine-guid" counts as no id and so is not kept in machineId.
    QCoro::Task<std::optional<QString>> safeMachineId() {
        try {
            QString id;
            if (source)
                id = co_await source();
            else
                id = co_await resolveMachineId();
            if (id.isEmpty() || id == QLatin1String("pending-machine-guid")) co_return std::nullopt;
            co_return id;
        } catch (...) {
            co_return std::nullopt;
        }
    }

    // Puts the session, the machine and the tenant on a request to the company server; any
    // failure here leaves the request as far as it was decorated.
    QCoro::Task<void> attach(http::RequestOptions& options) {
        // Must come before anything is added: it keeps the session token off requests to other
        // addresses.
        if (!http::goesToBaseAddress(options)) co_return;
        try {
            if (!machineId) {
                std::optional<QString> id = co_await safeMachineId();
                if (id) machineId = std::move(id);
            }
            // Token and tenant are each read in their own try block, so a failure in one still
            // lets the other marks go on the request.
            std::optional<QString> token;
            try {
                token = co_await AuthPreferences::getSessionToken();
            } catch (...) {
            }
            const QString trimmed = token.value_or(QString()).trimmed();
            if (!trimmed.isEmpty()) {
                options.headers.set("Authorization", QByteArray("Bearer ") + trimmed.toUtf8());
                options.headers.set("X-Session-Token", trimmed.toUtf8());
                options.headers.remove("X-API-KEY");
                options.headers.remove("X-Sign");
                options.headers.remove("X-SIGN");
            }
            if (machineId && !machineId->isEmpty()) options.headers.set("X-Machine-Id", machineId->toUtf8());
            std::optional<QString> tenant;
            try {
                tenant = co_await AuthPreferences::resolveTenantDisplayCode();
            } catch (...) {
            }
            const QString code = tenant.value_or(QString()).trimmed();
            if (!code.isEmpty()) sigvel_remote_client_detail::decorarComCodigo(options, code);
        } catch (...) {
        }
    }
};

QCoro::Task<void> sigvel_remote_client_detail::SigvelAuthStep::onRequest(http::RequestOptions& options,
                                                                         http::HttpClient&) {
    co_await m_state->attach(options);
}

// The base address has to be settled before the client is created with it, and the step is added
// last, once the state it shares is filled.
SigvelRemoteClient::SigvelRemoteClient(CompanyApiOptions api) : m_decoracao(std::make_shared<Decoracao>()) {
    if (api.baseUrl.isEmpty()) api.baseUrl = computeApiBaseUrlFrom();
    m_decoracao->source = std::move(api.machineId);
    m_client = VarkendalHttp::createClient(api.baseUrl);
    m_client->addInterceptor(std::make_shared<srd::SigvelAuthStep>(m_decoracao));
}

// Defined here because the header only forward-declares HttpClient, and unique_ptr needs the
// complete type to destroy it.
SigvelRemoteClient::~SigvelRemoteClient() = default;

QCoro::Task<void> SigvelRemoteClient::attachAuth(http::RequestOptions& options) {
    // The address test in attach reads the options, so an empty base is filled in first.
    if (options.baseUrl.isEmpty()) options.baseUrl = m_client->options().baseUrl;
    co_await m_decoracao->attach(options);
}

// The body is taken by reference across a suspension; criarSessao keeps the encoded bytes in its
// own frame until this finishes.
QCoro::Task<JsonObject> SigvelRemoteClient::postarSessao(const QByteArray& body) {
    const http::HttpResponse r =
        co_await m_client->post(QStringLiteral("/api/sigvel/sessoes"), http::Body::jsonBytes(body));
    co_return JsonObject(srd::objetoDaResposta(r.body));
}

QCoro::Task<JsonObject> SigvelRemoteClient::criarSessao(JsonObject body) {
    // Encoded once, so the first post and the retry start from identical bytes.
    const QByteArray encoded = dumpJson(body.json());
    // Carried out of the catch block because C++ does not allow co_await inside a handler.
    QString bloqueadora;
    try {
        co_return co_await postarSessao(encoded);
    } catch (const http::HttpError& e) {
        // Without a 409, a reply body and a session id in it there is nothing to cancel, so the
        // original error goes on to the caller.
        if (e.statusCode() != 409 || !e.response()) throw;
        const Json reply = parseJson(e.response()->body);
        if (!reply.is_object()) throw;
        bloqueadora = JsonObject(reply).text({"sessao_id", "sessaoId"});
        if (bloqueadora.isEmpty()) throw;
    }
    try {
        co_await cancelar(bloqueadora);
    } catch (...) {
        // The old session may already be gone; the new post decides.
    }
    // Outside any try block: a second conflict reaches the caller instead of starting another
    // round.
    co_return co_await postarSessao(encoded);
}

QCoro::Task<std::optional<JsonObject>> SigvelRemoteClient::obterSessao(QString id) {
    http::HttpResponse r;
    try {
        r = co_await m_client->get(srd::caminho("/api/sigvel/sessoes/", id));
    } catch (const http::HttpError& e) {
        // Only 404 means that the session does not exist; other statuses stay errors, so a server
        // fault is not taken for a missing session.
        if (e.statusCode() == 404) co_return std::nullopt;
        throw;
    }
    co_return srd::membroObjeto(srd::objetoDaResposta(r.body), "sessao");
}

QCoro::Task<std::optional<JsonObject>> SigvelRemoteClient::aceitar(QString id) {
    const http::HttpResponse r =
        co_await m_client->post(srd::caminho("/api/sigvel/sessoes/", id, "/aceitar"), srd::corpoVazio());
    co_return srd::membroObjeto(srd::objetoDaResposta(r.body), "sessao");
}

QCoro::Task<void> SigvelRemoteClient::recusarSelfie(QString id) {
    co_await m_client->post(srd::caminho("/api/sigvel/sessoes/", id, "/recusar-selfie"), srd::corpoVazio());
}

QCoro::Task<void> SigvelRemoteClient::cancelar(QString id) {
    co_await m_client->post(srd::caminho("/api/sigvel/sessoes/", id, "/cancelar"), srd::corpoVazio());
}

QCoro::Task<QList<JsonObject>> SigvelRemoteClient::listarDispositivos() {
    const http::HttpResponse r = co_await m_client->get(QStringLiteral("/api/sigvel/dispositivos"));
    co_return srd::objetosDaLista(srd::objetoDaResposta(r.body), "dispositivos");
}

// Optional keys are left out rather than sent blank. The company name is sent trimmed; the
// operator is trimmed only for the blank test and sent as given. A user id of 0 or below is
// omitted.
JsonObject SigvelRemoteClient::corpoRemoto(const NovoRemoto& documento) {
    Json j = Json::object();
    j["titulo"] = toStd(documento.titulo);
    j["texto"] = toStd(documento.texto);
    j["tipo"] = toStd(documento.tipo);
    const QString empresa = documento.nomeEmpresa.value_or(QString()).trimmed();
    if (!empresa.isEmpty()) j["nomeEmpresa"] = toStd(empresa);
    j["ttlMinutos"] = documento.ttlMinutos;
    if (documento.operador && !documento.operador->trimmed().isEmpty())
        j["operador"] = toStd(*documento.operador);
    if (documento.usuarioId && *documento.usuarioId > 0) j["usuario_id"] = *documento.usuarioId;
    if (documento.estrutura && !documento.estrutura->isEmpty()) j["estrutura"] = documento.estrutura->json();
    return JsonObject(std::move(j));
}

QCoro::Task<JsonObject> SigvelRemoteClient::criarRemoto(NovoRemoto documento) {
    const http::HttpResponse r = co_await m_client->post(
        QStringLiteral("/api/sigvel/remoto"), http::Body::jsonBytes(dumpJson(corpoRemoto(documento).json())));
    co_return JsonObject(srd::objetoDaResposta(r.body));
}

QCoro::Task<QList<JsonObject>> SigvelRemoteClient::listarRemotos() {
    QList<QPair<QString, QString>> query;
    query.append({QString::fromLatin1("limit"), QString::fromLatin1("50")});
    const http::HttpResponse r = co_await m_client->get(QString::fromLatin1("/api/sigvel/remoto"), query);
    co_return srd::objetosDaLista(srd::objetoDaResposta(r.body), "items");
}

QCoro::Task<JsonObject> SigvelRemoteClient::obterRemoto(qint64 id) {
    const http::HttpResponse r =
        co_await m_client->get(srd::caminho("/api/sigvel/remoto/", QString::number(id)));
    const Json reply = srd::objetoDaResposta(r.body);
    if (std::optional<JsonObject> documento = srd::membroObjeto(reply, "documento")) co_return *documento;
    co_return JsonObject(reply);
}

QCoro::Task<void> SigvelRemoteClient::cancelarRemoto(qint64 id) {
    co_await m_client->post(srd::caminho("/api/sigvel/remoto/", QString::number(id), "/cancelar"),
                            srd::corpoVazio());
}

QCoro::Task<QByteArray> SigvelRemoteClient::baixarPdfRemoto(qint64 id) {
    const http::HttpResponse r =
        co_await m_client->get(srd::caminho("/api/sigvel/remoto/", QString::number(id), "/pdf"));
    if (r.body.isEmpty()) throw std::runtime_error("PDF indisponivel.");
    co_return r.body;
}

// The 7 skips the length of "base64,". In "data:image/png;base64,QUJD" the marker is at 15, so
// decoding starts at 22 and "QUJD" gives the bytes "ABC". Text without the marker is decoded
// whole.
std::optional<QByteArray> SigvelRemoteClient::decodeDataUrl(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const qsizetype marker = text.indexOf(QLatin1String("base64,"));
    const QString payload = marker >= 0 ? text.mid(marker + 7) : text;
    // The abort option makes a stray character fail the decoding; the default would skip it and
    // return altered bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

}  // namespace vk
