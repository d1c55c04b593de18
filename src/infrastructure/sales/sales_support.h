#pragma once

// Helpers shared by the operation families; include from .cpp files only (uses the JSON library).
#include "core/http/http_client.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/errors/read_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk::sales {

// A JSON body encoded once: the bytes sent are the bytes signed.
inline http::Body jsonBody(const Json& payload) {
    return http::Body::jsonBytes(dumpJson(payload));
}

// The answer body as JSON (a discarded value when it is not JSON).
inline Json bodyJson(const http::HttpResponse& response) {
    return parseJson(response.body);
}

// The elements of a list that are objects, each copied, in order; anything else gives none.
QList<JsonObject> objectList(const Json& list);

// Text of an answer body: null or nothing gives the empty text, a JSON text its value, any other
// JSON value its compact encoding; bytes that are not JSON are taken as UTF-8 text.
QString responseText(const Json& body);
QString responseText(const QByteArray& body);

// Turns the database's transaction-aborted wording into a sentence for the user; any other
// text comes back unchanged.
QString humanizarMensagemErroApi(const QString& text);

// The error text of an answer body: for an object the first of "mensagem", "message", "error",
// "detalhe" that is not blank; otherwise the body's text, trimmed and cut to 240 characters.
// Humanised either way; the empty text when there is none.
QString extrairMensagemErroApi(const Json& body);
QString extrairMensagemErroApi(const QByteArray& body);

// A media address from the server made usable: blank gives the empty text, an address with a
// scheme or a text not starting with "/" stays as it is, a server path gets apiBaseUrl (trimmed,
// one trailing "/" dropped) in front. Pass the client's base address
// (client().options().baseUrl).
QString normalizeApiMediaUrl(const Json& value, const QString& apiBaseUrl);
QString normalizeApiMediaUrl(const QString& value, const QString& apiBaseUrl);

// A share link of the public cloud drive becomes its direct-download link
// ("https://drive.google.com/uc?export=download&id=<id>"); any other text comes back trimmed.
QString normalizePublicAttachmentUrl(const QString& address);

// True when a request to address would go to the API server itself: a relative address, or an
// absolute one with the same scheme, host and port as apiBaseUrl. Credentials go only there.
bool isApiOrigin(const QString& address, const QString& apiBaseUrl);

// The access values of the server's image-content endpoints, put into the address's query:
// "token" (session token), "machine_id" and "codigo" (tenant code), each only when not blank and
// not present yet ("codigo" also not beside "codigo_cliente" or "code"). Only for addresses on
// the API origin (see isApiOrigin) whose path is the endpoint's; any other address comes back
// trimmed. The result carries the session token: build it right before fetching, never log or
// keep it.
//   Recovered products: path starting with "/api/produtos-recuperados/imagens/content"; the
//   query keeps every parameter it had, in order.
QString appendAuthQueryToRecuperadoImageUrl(const QString& address, const std::optional<QString>& tenantCode,
                                            const std::optional<QString>& machineId,
                                            const std::optional<QString>& sessionToken,
                                            const QString& apiBaseUrl);
//   Materials: path exactly "/api/materials/image/content"; the query keeps one value per name.
QString appendAuthQueryToMaterialImageUrl(const QString& address, const std::optional<QString>& tenantCode,
                                          const std::optional<QString>& machineId,
                                          const std::optional<QString>& sessionToken,
                                          const QString& apiBaseUrl);

// Who is acting, as the session store holds it.
struct AuditUser {
    std::optional<qint64> userId;
    std::optional<QString> login;  // the remembered login name
};
using AuditUserSource = std::function<QCoro::Task<AuditUser>()>;

// Stamps the acting user into a write payload, from the session store: "usuario_id" when the
// stored user id is above 0, "usuario" (trimmed) when the remembered login is not blank. Never fails: on any
// failure the payload comes back as far as it was filled. Usage: payload = co_await
// sales::aplicarAuditoriaUsuario(std::move(payload));
QCoro::Task<Json> aplicarAuditoriaUsuario(Json payload);
// The same with the acting user read from `source` instead of the session store.
QCoro::Task<Json> aplicarAuditoriaUsuario(Json payload, AuditUserSource source);

// A read that could not be made, as its caller shows it: "Não foi possível consultar <what>.
// Tente novamente." and the server's status when it answered (0 for a time-out or a lost
// connection). The server's own wording is left to the log: the operator is told that the
// answer is missing, not why a proxy refused it.
ReadFailure readFailure(std::exception_ptr error, const QString& what);
ReadFailure readFailure(int statusCode, const QString& what);

// Notes a read that could not be made in the log, without the server's words (they may carry
// what the operator typed).
void logReadFailure(const char* read, std::exception_ptr error);

// The checked read every server read shares: GET `path`; a 200 whose body `read` turns into a
// value (`std::optional<T>(const Json&)`, none when the body is not what was asked) answers that
// value; a 404 answers `notFound` when the read has one ("the server says there is none"); any
// other status, a body that does not read (a proxy's markup page sent with 200 among them: it
// never reaches `read`), a time-out or a lost connection answer the failure
// "Não foi possível consultar <what>. Tente novamente." with the status.
//
//   co_return co_await sales::checkedGet<QList<JsonObject>>(
//       client(), path, {}, QStringLiteral("as caçambas"), "listCacambas",
//       [](const Json& body) -> std::optional<QList<JsonObject>> {
//           if (!body.is_array()) return std::nullopt;
//           return objectList(body);
//       });
template <class T, class Read>
QCoro::Task<ReadResult<T>> checkedGet(http::HttpClient& client, QString path,
                                      QList<QPair<QString, QString>> query, QString what, const char* name,
                                      Read read, std::optional<T> notFound = std::nullopt,
                                      http::RequestOptions options = {}) {
    std::exception_ptr error;
    try {
        const http::HttpResponse response =
            co_await client.get(std::move(path), std::move(query), std::move(options));
        if (response.statusCode == 404 && notFound) co_return std::move(*notFound);
        // A 200 whose body is no JSON at all is a proxy's page, not the server's answer.
        const Json body = bodyJson(response);
        if (response.statusCode == 200 && (!body.is_discarded() || response.body.trimmed().isEmpty())) {
            std::optional<T> value = read(body);
            if (value) co_return std::move(*value);
        }
        co_return readFailure(response.statusCode, what);
    } catch (...) {
        error = std::current_exception();
    }
    const ReadFailure failure = readFailure(error, what);
    if (failure.statusCode == 404 && notFound) co_return std::move(*notFound);
    logReadFailure(name, error);
    co_return failure;
}

// The same for a file's bytes (a photo, a PDF): a 200's body, none for a 404, else the failure.
QCoro::Task<ReadResult<std::optional<QByteArray>>> checkedGetBytes(http::HttpClient& client, QString path,
                                                                   QList<QPair<QString, QString>> query,
                                                                   http::RequestOptions options, QString what,
                                                                   const char* name);

// Whether a failure is a connection failure rather than an answer of the server (the pipeline's
// own test, ConnectionHealth::isConnectionError).
bool isConnectionError(const http::HttpError& error);

// A content type read as a media type: "type/subtype" with optional "; name=value" parameters
// (values may be quoted), in its normal form (type, subtype and parameter names in lower case,
// "; " between parts); nothing when it is not one.
std::optional<QString> parseMediaType(const QString& text);

}  // namespace vk::sales
