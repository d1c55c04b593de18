/*
 * Turns calls about fiscal records, documents and certificates into HTTP requests and reduces the
 * answers to objects, lists or bytes. A method builds its options with request(), and run() sends
 * them and converts a thrown error into an Outcome; a shape test then decides what the caller
 * gets. The plain reads give the same empty value for a failure and for an answer of the wrong
 * shape, while the checked reads keep a failure apart from an empty result. No state is kept here
 * between calls, so methods need no particular order.
 */
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include "core/json/json.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QUrl>

namespace vk {

namespace fiscal_nfe_detail {

// One request's outcome: the answer, or the failure with its text (and the answer a refusal
// carried, when there was one).
struct Outcome {
    // Set only when the fetch returned. The helpers take its absence as the sign of failure, so
    // the other fields matter only then.
    std::optional<http::HttpResponse> response;
    // Filled from an HttpError only; other exceptions leave it empty.
    std::optional<http::HttpResponse> refusal;
    QString failure;
    bool declined = false;
};

// The body is set only when one is given, so the GET requests built here carry none.
http::RequestOptions request(const char* method, QString path, std::optional<Json> body = std::nullopt) {
    http::RequestOptions options;
    options.method = QString::fromLatin1(method);
    options.path = std::move(path);
    if (body) options.body = sales::jsonBody(*body);
    return options;
}

// The options are taken by value so that they live in the coroutine's frame while it is suspended.
// The client is a plain pointer and must outlive the await. Exceptions from the fetch end here,
// which is why the callers test response instead of catching.
QCoro::Task<Outcome> run(http::HttpClient* client, http::RequestOptions options) {
    Outcome out;
    try {
        out.response = co_await client->fetch(std::move(options));
    } catch (const http::HttpError& e) {
        out.refusal = e.response();
        out.failure = e.message();
        // The cancel kind alone is not taken as the user's refusal: the message must also equal
        // the text shared with the write confirmation. If the two texts ever differ, a declined
        // write is reported as an ordinary failure.
        out.declined =
            e.kind() == http::HttpErrorKind::cancel && e.message() == writeCancelledByUserMessage();
    } catch (const std::exception& e) {
        out.failure = QString::fromUtf8(e.what());
    } catch (...) {
        out.failure = QStringLiteral("erro desconhecido");
    }
    co_return out;
}

void logFailure(const char* method, const Outcome& out) {
    qDebug().noquote() << QString(QStringLiteral("FiscalNfeDataSource.") + QLatin1String(method) +
                                  QStringLiteral(": ") + out.failure);
}

// items test: exactly 200, an object whose "items" is a list.
QList<JsonObject> itemsOf(const http::HttpResponse& response) {
    // Stricter than the member test: a 201 or 204 gives an empty list just as a 500 does, and the
    // body is then not parsed at all.
    if (response.statusCode != 200) return {};
    const Json body = sales::bodyJson(response);
    if (!body.is_object()) return {};
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array()) return {};
    return sales::objectList(*items);
}

// member test: a 2xx object whose member is an object.
std::optional<JsonObject> memberOf(const http::HttpResponse& response, const char* key) {
    // The whole 2xx range passes, so a 201 from a creating POST counts as much as a 200 from a
    // PUT.
    if (response.statusCode < 200 || response.statusCode > 299) return std::nullopt;
    const Json body = sales::bodyJson(response);
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}

// object test: an object body.
std::optional<JsonObject> objectOf(const http::HttpResponse& response) {
    // The status is not looked at, which lets the same test read a success and the body of a
    // refusal. A caller that cares about the status, as getStatus does, has to test it itself.
    const Json body = sales::bodyJson(response);
    if (!body.is_object()) return std::nullopt;
    return JsonObject(body);
}

// Here and in the helpers below, method is the name written in the debug line, not the HTTP verb.
// It is a plain pointer used after the await, so it must stay valid until then; the string
// literals passed here do.
QCoro::Task<QList<JsonObject>> list(http::HttpClient* client, const char* method, QString path) {
    const Outcome out = co_await run(client, request("GET", std::move(path)));
    if (!out.response) {
        logFailure(method, out);
        co_return {};
    }
    co_return itemsOf(*out.response);
}

// The items test as a checked read: no answer, a status other than 200 or no "items" list is a
// failure told with `what` ("os perfis fiscais"), never an empty list.
QCoro::Task<ReadResult<QList<JsonObject>>> listResult(http::HttpClient* client, const char* method,
                                                      QString path, QString what) {
    const Outcome out = co_await run(client, request("GET", std::move(path)));
    if (!out.response) {
        logFailure(method, out);
        co_return ReadResult<QList<JsonObject>>::failed(readFailedMessage(what));
    }
    const Json body = sales::bodyJson(*out.response);
    const auto items = body.is_object() ? body.find("items") : body.end();
    // The order of these tests matters: items is compared with end() before it is dereferenced,
    // and for a body that is not an object it was set to end() above. A 200 with {"items": []}
    // passes and gives a true empty list, while a 200 with {} is a failure.
    if (out.response->statusCode != 200 || !body.is_object() || items == body.end() || !items->is_array())
        co_return ReadResult<QList<JsonObject>>::failed(readFailedMessage(what), out.response->statusCode);
    co_return sales::objectList(*items);
}

QCoro::Task<std::optional<JsonObject>> object(http::HttpClient* client, const char* method,
                                              http::RequestOptions options) {
    const Outcome out = co_await run(client, std::move(options));
    if (!out.response) {
        logFailure(method, out);
        co_return std::nullopt;
    }
    // An object body is handed back whatever its status, so a caller that needs to know what the
    // server decided must read the contents.
    co_return objectOf(*out.response);
}

QCoro::Task<std::optional<JsonObject>> member(http::HttpClient* client, const char* method,
                                              http::RequestOptions options, const char* key, bool* declined) {
    const Outcome out = co_await run(client, std::move(options));
    // Written before the early return, so the caller learns of a declined write even though the
    // result is empty; any other outcome resets the flag to false. The write happens after the
    // await, so the caller's bool must live until the task finishes.
    if (declined) *declined = out.declined;
    if (!out.response) {
        logFailure(method, out);
        co_return std::nullopt;
    }
    co_return memberOf(*out.response, key);
}

// The object test, with a refusal's object body answered as a result.
QCoro::Task<std::optional<JsonObject>> objectOrRefusal(http::HttpClient* client, const char* method,
                                                       http::RequestOptions options) {
    const Outcome out = co_await run(client, std::move(options));
    if (out.response) co_return objectOf(*out.response);
    // A refusal with an object body is returned without a debug line, since the caller can show
    // its reason. The result alone does not tell success from refusal: the caller has to look at
    // the keys. A refusal with no usable body falls through to the log and gives nothing.
    if (out.refusal) {
        if (std::optional<JsonObject> body = objectOf(*out.refusal)) co_return body;
    }
    logFailure(method, out);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> bytes(http::HttpClient* client, const char* method, QString path) {
    const Outcome out = co_await run(client, request("GET", std::move(path)));
    if (!out.response) {
        logFailure(method, out);
        co_return std::nullopt;
    }
    // Neither status nor content is tested. An empty body is still a value here, distinct from the
    // nothing that marks a failure.
    co_return out.response->body;
}

// The body of a write that sends one text: the order number, the correction, the justification.
Json textBody(const char* key, const QString& value) {
    // The value is sent as a JSON string, so an order number such as "00123" keeps its leading
    // zeros.
    Json body = Json::object();
    body[key] = toStd(value);
    return body;
}

// A wrapped value that is not an object is sent as {}, so these requests always carry a JSON
// object.
Json bodyOf(const JsonObject& value) {
    return value.json().is_object() ? value.json() : Json::object();
}

// documento(42, "/cce") gives "/api/fiscal/ms/documentos/42/cce"; without the second argument the
// path names the document itself.
QString documento(qint64 id, const char* rest = "") {
    return QStringLiteral("/api/fiscal/ms/documentos/") + QString::number(id) + QLatin1String(rest);
}

// Every character but letters, digits and - _ . ! ~ * ' ( ) percent-escaped in UTF-8, so the
// order number stays one path segment whatever it holds.
QString uriComponent(const QString& text) {
    // Qt already leaves letters, digits and - . _ ~ alone, and the second argument adds the other
    // five characters. A slash is in neither set: "12/A" becomes "12%2FA" and cannot split the
    // path. The result is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

}  // namespace fiscal_nfe_detail

namespace fnd = fiscal_nfe_detail;

bool FiscalNfeDataSource::isSchemaPendente(const std::optional<JsonObject>& answer) {
    if (!answer) return false;
    const Json& body = answer->json();
    if (!body.is_object()) return false;
    const auto it = body.find("_error");
    // The string test comes before the conversion, so an "_error" holding a number or null answers
    // false instead of being converted.
    return it != body.end() && it->is_string() && it->get<std::string>() == "schema_pendente";
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::getStatus() {
    const fnd::Outcome out =
        co_await fnd::run(&client(), fnd::request("GET", QStringLiteral("/api/fiscal/status")));
    if (!out.response) {
        fnd::logFailure("getStatus", out);
        co_return std::nullopt;
    }
    // objectOf ignores the status, so the rule of exactly 200 is applied here. This exit writes no
    // debug line, because the server did answer.
    if (out.response->statusCode != 200) co_return std::nullopt;
    co_return fnd::objectOf(*out.response);
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> FiscalNfeDataSource::getEmitente() {
    using Emitente = std::optional<JsonObject>;
    const fnd::Outcome out =
        co_await fnd::run(&client(), fnd::request("GET", QStringLiteral("/api/fiscal/emitente")));
    // run() puts a returned answer in response and the answer of a thrown error in refusal.
    // Looking at both means a 503 is recognised whichever way the client delivers it. The pointer
    // refers into out, which stays alive to the end of the method.
    const http::HttpResponse* answered =
        out.response ? &*out.response : (out.refusal ? &*out.refusal : nullptr);
    // This has to come before the failure test: a 503 that arrived as a refusal has no response
    // and would otherwise be logged and reported as a failed read.
    if (answered && answered->statusCode == 503) {
        Json pending = Json::object();
        pending["_error"] = "schema_pendente";
        // The marker travels as a successful read, so a caller must ask isSchemaPendente before it
        // treats the object as an issuer.
        co_return Emitente(JsonObject(std::move(pending)));
    }
    const QString what = QStringLiteral("o emitente fiscal");
    if (!out.response) {
        fnd::logFailure("getEmitente", out);
        // Zero stands for no HTTP status at all, as when the request ended without any answer.
        co_return sales::readFailure(answered ? answered->statusCode : 0, what);
    }
    if (out.response->statusCode != 200) co_return sales::readFailure(out.response->statusCode, what);
    const Json body = sales::bodyJson(*out.response);
    if (!body.is_object()) co_return Emitente();
    const auto it = body.find("emitente");
    if (it == body.end() || !it->is_object()) co_return Emitente();
    co_return Emitente(JsonObject(*it));
}

// An empty result with declined false does not prove that nothing was stored: a lost answer, or a
// 2xx without an "emitente" object, looks the same. Only declined set to true tells that the user
// stopped the write.
QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::saveEmitente(JsonObject emitente,
                                                                         bool* declined) {
    co_return co_await fnd::member(
        &client(), "saveEmitente",
        fnd::request("PUT", QStringLiteral("/api/fiscal/emitente"), fnd::bodyOf(emitente)), "emitente",
        declined);
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listNaturezas() {
    co_return co_await fnd::list(&client(), "listNaturezas", QStringLiteral("/api/fiscal/naturezas"));
}

QCoro::Task<ReadResult<QList<JsonObject>>> FiscalNfeDataSource::listNaturezasResult() {
    co_return co_await fnd::listResult(&client(), "listNaturezas", QStringLiteral("/api/fiscal/naturezas"),
                                       QStringLiteral("os perfis fiscais"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::saveNatureza(JsonObject natureza,
                                                                         std::optional<qint64> id,
                                                                         bool* declined) {
    // The choice rests on whether an id is present, not on its value: an id of 0 still goes out as
    // a PUT to ".../naturezas/0".
    http::RequestOptions options =
        id ? fnd::request("PUT", QStringLiteral("/api/fiscal/naturezas/") + QString::number(*id),
                          fnd::bodyOf(natureza))
           : fnd::request("POST", QStringLiteral("/api/fiscal/naturezas"), fnd::bodyOf(natureza));
    co_return co_await fnd::member(&client(), "saveNatureza", std::move(options), "item", declined);
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listMateriaisFiscais() {
    co_return co_await fnd::list(&client(), "listMateriaisFiscais", QStringLiteral("/api/fiscal/materiais"));
}

QCoro::Task<ReadResult<QList<JsonObject>>> FiscalNfeDataSource::listMateriaisFiscaisResult() {
    co_return co_await fnd::listResult(&client(), "listMateriaisFiscais",
                                       QStringLiteral("/api/fiscal/materiais"),
                                       QStringLiteral("os materiais fiscais"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::saveMaterialConfig(qint64 materialId,
                                                                               JsonObject config,
                                                                               bool* declined) {
    co_return co_await fnd::member(&client(), "saveMaterialConfig",
                                   fnd::request("PUT",
                                                QStringLiteral("/api/fiscal/materiais/") +
                                                    QString::number(materialId) + QStringLiteral("/config"),
                                                fnd::bodyOf(config)),
                                   "config", declined);
}

// The order number travels in the path here and needs escaping; emitirPedido sends it in the body,
// where JSON does the quoting.
QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::prontidaoPedido(QString numeroPedido) {
    co_return co_await fnd::objectOrRefusal(
        &client(), "prontidaoPedido",
        fnd::request("GET", QStringLiteral("/api/fiscal/nfe/prontidao/") + fnd::uriComponent(numeroPedido)));
}

// Nothing returned means the outcome is unknown, not that nothing was issued: the connection can
// fail after the server has acted on the POST.
QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::emitirPedido(QString numeroPedido) {
    co_return co_await fnd::objectOrRefusal(&client(), "emitirPedido",
                                            fnd::request("POST", QStringLiteral("/api/fiscal/nfe/emitir"),
                                                         fnd::textBody("numero_pedido", numeroPedido)));
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listMockDocs() {
    co_return co_await fnd::list(&client(), "listMockDocs", QStringLiteral("/api/fiscal/nfe/mock"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::mockEmitir(std::optional<qint64> numeroPedido,
                                                                       bool simularRejeicao) {
    Json body = Json::object();
    // Sent as a JSON number, whereas emitirPedido sends text. With no number the key is left out
    // rather than sent as null.
    if (numeroPedido) body["numero_pedido"] = *numeroPedido;
    body["simular_rejeicao"] = simularRejeicao;
    co_return co_await fnd::object(&client(), "mockEmitir",
                                   fnd::request("POST", QStringLiteral("/api/fiscal/nfe/mock/emitir"), body));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::getMsHealth() {
    co_return co_await fnd::object(&client(), "getMsHealth",
                                   fnd::request("GET", QStringLiteral("/api/fiscal/ms/health")));
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listDocumentos() {
    co_return co_await fnd::list(&client(), "listDocumentos", QStringLiteral("/api/fiscal/ms/documentos"));
}

QCoro::Task<ReadResult<QList<JsonObject>>> FiscalNfeDataSource::listDocumentosResult() {
    co_return co_await fnd::listResult(&client(), "listDocumentos",
                                       QStringLiteral("/api/fiscal/ms/documentos"),
                                       QStringLiteral("os documentos fiscais"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::getDocumento(qint64 id) {
    co_return co_await fnd::object(&client(), "getDocumento", fnd::request("GET", fnd::documento(id)));
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> FiscalNfeDataSource::getDocumentoResult(qint64 id) {
    using Result = ReadResult<std::optional<JsonObject>>;
    // Prepared once because both failure exits below use the same sentence.
    const QString failed = readFailedMessage(QStringLiteral("o documento"));
    const fnd::Outcome out = co_await fnd::run(&client(), fnd::request("GET", fnd::documento(id)));
    if (!out.response) {
        // The server says there is no such document: an answer, not a failure.
        if (out.refusal && out.refusal->statusCode == 404) co_return std::optional<JsonObject>();
        fnd::logFailure("getDocumentoResult", out);
        co_return Result::failed(failed, out.refusal ? out.refusal->statusCode : 0);
    }
    // The same 404, for the case where the client returns the answer instead of throwing it.
    if (out.response->statusCode == 404) co_return std::optional<JsonObject>();
    std::optional<JsonObject> body = fnd::objectOf(*out.response);
    // Unlike getDocumento, both status and shape must hold: a 500 with an object body fails, and
    // so does a 200 whose body is a list. Either way the failure carries the status that was
    // received.
    if (out.response->statusCode < 200 || out.response->statusCode > 299 || !body)
        co_return Result::failed(failed, out.response->statusCode);
    co_return body;
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::registrarCce(qint64 id, QString correcao) {
    co_return co_await fnd::object(
        &client(), "registrarCce",
        fnd::request("POST", fnd::documento(id, "/cce"), fnd::textBody("correcao", correcao)));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::cancelarDocumento(qint64 id,
                                                                              QString justificativa) {
    co_return co_await fnd::object(
        &client(), "cancelarDocumento",
        fnd::request("POST", fnd::documento(id, "/cancelar"), fnd::textBody("justificativa", justificativa)));
}

QCoro::Task<std::optional<QByteArray>> FiscalNfeDataSource::downloadXmlBytes(qint64 id) {
    co_return co_await fnd::bytes(&client(), "downloadXmlBytes", fnd::documento(id, "/xml"));
}

QCoro::Task<std::optional<QByteArray>> FiscalNfeDataSource::downloadDanfeBytes(qint64 id) {
    co_return co_await fnd::bytes(&client(), "downloadDanfeBytes", fnd::documento(id, "/danfe"));
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listRequisicoes() {
    co_return co_await fnd::list(&client(), "listRequisicoes", QStringLiteral("/api/fiscal/ms/requisicoes"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::getRequisicao(qint64 id) {
    co_return co_await fnd::object(
        &client(), "getRequisicao",
        fnd::request("GET", QStringLiteral("/api/fiscal/ms/requisicoes/") + QString::number(id)));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::enqueueRequisicao(JsonObject payload) {
    Json body = Json::object();
    body["tipo_operacao"] = "emitir_nfe";
    body["origem_sistema"] = "varkendal_erp";
    // The payload is nested under its own key, so its keys cannot replace the two fixed ones
    // above.
    body["payload"] = fnd::bodyOf(payload);
    co_return co_await fnd::object(&client(), "enqueueRequisicao",
                                   fnd::request("POST", QStringLiteral("/api/fiscal/ms/requisicoes"), body));
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listCertificados() {
    co_return co_await fnd::list(&client(), "listCertificados",
                                 QStringLiteral("/api/fiscal/ms/certificados"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::uploadCertificado(QString pfxBase64,
                                                                              QString senha) {
    Json body = Json::object();
    // The text is passed on as given: the caller must have encoded the certificate file in base64
    // already.
    body["pfx_base64"] = toStd(pfxBase64);
    body["senha"] = toStd(senha);
    // The failure line carries the error's text only, never the body.
    co_return co_await fnd::object(&client(), "uploadCertificado",
                                   fnd::request("POST", QStringLiteral("/api/fiscal/ms/certificados"), body));
}

QCoro::Task<QList<JsonObject>> FiscalNfeDataSource::listNumeracao() {
    co_return co_await fnd::list(&client(), "listNumeracao", QStringLiteral("/api/fiscal/ms/numeracao"));
}

QCoro::Task<std::optional<JsonObject>> FiscalNfeDataSource::saveNumeracao(qint64 serie, qint64 ultimoNumero) {
    // Both numbers go out unchanged, so keeping them in range is up to the caller. The environment
    // is fixed below rather than taken as a parameter, so callers cannot choose another one.
    Json body = Json::object();
    body["serie"] = serie;
    body["ultimo_numero"] = ultimoNumero;
    body["ambiente"] = 2;
    co_return co_await fnd::object(&client(), "saveNumeracao",
                                   fnd::request("POST", QStringLiteral("/api/fiscal/ms/numeracao"), body));
}

}  // namespace vk
