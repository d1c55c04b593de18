/*
 * Talks to the portal's password endpoints through an HttpClient of its own, without the session
 * steps the profile and user clients use. The three public requests only assemble a query or a
 * JSON body; send does the rest, from the check for a blank address to reducing the answer to an
 * object. The static helpers hold no state: a caller uses them around a request, to test a
 * password beforehand, or to interpret a validation answer or a caught HttpError afterwards.
 */
#include "infrastructure/auth/portal_auth_remote_data_source.h"

#include "core/http/http_client.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "platform/build_config.h"

namespace vk {

namespace portal_auth_detail {

constexpr int kConnectTimeoutMs = 20000;
constexpr int kReceiveTimeoutMs = 30000;

// An answer that is an object is kept as it is; anything else reads as an empty object.
JsonObject portalAnswerObject(const QByteArray& body) {
    Json parsed = parseJson(body);
    if (!parsed.is_object()) return JsonObject();
    return JsonObject(std::move(parsed));
}

// Blankness is judged on the trimmed text but the original is returned: "   " gives nothing, while
// " Falha " comes back with its blanks.
std::optional<QString> portalErrorText(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    const QString text = json::textForm(*it);
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// Compares code units because QChar::isLetter would also accept letters such as é, which the
// password rule excludes.
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Limited to 0-9 for the same reason: QChar::isDigit accepts the decimal digits of other scripts
// too.
bool isDecimalDigit(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9';
}

}  // namespace portal_auth_detail

PortalAuthRemoteDataSource::PortalAuthRemoteDataSource() : PortalAuthRemoteDataSource(builtInBaseUrl()) {}

// The address is kept only in the client's options; baseUrl() and the blank check in send both
// read it back from there.
PortalAuthRemoteDataSource::PortalAuthRemoteDataSource(const QString& baseUrl) {
    http::ClientOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeoutMs = portal_auth_detail::kConnectTimeoutMs;
    options.receiveTimeoutMs = portal_auth_detail::kReceiveTimeoutMs;
    m_client = std::make_unique<http::HttpClient>(std::move(options));
}

// Needs the complete HttpClient type, which the header only forward-declares.
PortalAuthRemoteDataSource::~PortalAuthRemoteDataSource() = default;

QString PortalAuthRemoteDataSource::builtInBaseUrl() {
    return QString::fromUtf8(build::kPortalBaseUrl);
}

QString PortalAuthRemoteDataSource::baseUrl() const {
    return m_client->options().baseUrl;
}

// Parameters are taken by value so that they live in the coroutine for as long as the request
// runs. Exceptions, including the one for a blank address, surface when the returned task is
// awaited.
QCoro::Task<JsonObject> PortalAuthRemoteDataSource::send(QString method, QString path,
                                                         QList<QPair<QString, QString>> query,
                                                         QByteArray jsonBody) {
    http::RequestOptions options;
    options.method = method;
    options.path = path;
    options.query = std::move(query);
    // Tests for null, not for empty: a default QByteArray() means no body, as the GET call passes,
    // whereas an empty but non-null array would still be attached as JSON.
    if (!jsonBody.isNull()) options.body = http::Body::jsonBytes(std::move(jsonBody));
    // Without a portal address there is no host to ask: fail before anything leaves.
    if (m_client->options().baseUrl.trimmed().isEmpty()) {
        // The request never reaches the client on this path, so the address is copied into the
        // options that the error carries.
        options.baseUrl = m_client->options().baseUrl;
        throw http::HttpError(http::HttpErrorKind::connectionError, options,
                              QStringLiteral("Endereço do portal não configurado."));
    }
    const http::HttpResponse response = co_await m_client->fetch(std::move(options));
    co_return portal_auth_detail::portalAnswerObject(response.body);
}

QCoro::Task<JsonObject> PortalAuthRemoteDataSource::requestPasswordReset(QString email) {
    Json body = Json::object();
    body["email"] = toStd(email.trimmed());
    co_return co_await send(QStringLiteral("POST"), QStringLiteral("/api/portal/password/forgot"), {},
                            dumpJson(body));
}

QCoro::Task<JsonObject> PortalAuthRemoteDataSource::validatePasswordResetToken(QString token) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("token"), token.trimmed()});
    co_return co_await send(QStringLiteral("GET"), QStringLiteral("/api/portal/password/reset/validate"),
                            std::move(query), QByteArray());
}

// Only the token is trimmed. The password rule and the comparison of the two entries are not
// applied here; passwordMeetsPolicy is a separate call.
QCoro::Task<JsonObject> PortalAuthRemoteDataSource::resetPassword(QString token, QString password,
                                                                  QString confirmation) {
    Json body = Json::object();
    body["token"] = toStd(token.trimmed());
    body["password"] = toStd(password);
    body["confirm_password"] = toStd(confirmation);
    co_return co_await send(QStringLiteral("POST"), QStringLiteral("/api/portal/password/reset"), {},
                            dumpJson(body));
}

// A blank "error" does not hide a useful "message": {"error": " ", "message": "Token expirado"}
// gives "Token expirado". Without a response, as when the address is blank, there is nothing to
// read and the result is empty.
std::optional<QString> PortalAuthRemoteDataSource::apiErrorFromResponse(const http::HttpError& error) {
    if (!error.response()) return std::nullopt;
    const Json body = parseJson(error.response()->body);
    if (!body.is_object()) return std::nullopt;
    if (auto text = portal_auth_detail::portalErrorText(body, "error")) return text;
    return portal_auth_detail::portalErrorText(body, "message");
}

bool PortalAuthRemoteDataSource::passwordMeetsPolicy(const QString& password) {
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (password.size() < 8) return false;
    bool letter = false;
    bool digit = false;
    // Each flag stays set once found, so order does not matter: "senha123" passes with 8 units, a
    // letter and a digit, while "12345678" ends with letter still false.
    for (const QChar c : password) {
        letter = letter || portal_auth_detail::isAsciiLetter(c);
        digit = digit || portal_auth_detail::isDecimalDigit(c);
    }
    return letter && digit;
}

// An answer that was not an object arrives here as an empty one, lacks the key and therefore
// counts as not valid.
bool PortalAuthRemoteDataSource::isValidTokenAnswer(const JsonObject& answer) {
    const Json& body = answer.json();
    if (!body.is_object()) return false;
    const auto it = body.find("valid");
    return it != body.end() && json::isTrue(*it);
}

}  // namespace vk
