#include "infrastructure/auth/auth_remote_data_source.h"

#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "utils/varkendal_http_client.h"

namespace vk {

namespace {

const QString kLoginPath = QStringLiteral("/acesso_remoto_login");

QString requestFailedText() {
    return QStringLiteral("Erro na requisição");
}

// The answer read once: a JSON object, or a JSON text that holds one.
std::optional<Json> decodeObject(const QByteArray& bytes) {
    Json parsed = parseJson(bytes);
    if (parsed.is_object()) return parsed;
    if (parsed.is_string()) {
        const std::string inner = parsed.get<std::string>();
        Json again = parseJson(QByteArray::fromStdString(inner));
        if (again.is_object()) return again;
    }
    return std::nullopt;
}

JsonObject statusAndText(const QString& status, const char* textKey, const QString& text) {
    Json out = Json::object();
    out["status"] = toStd(status);
    out[textKey] = toStd(text);
    return JsonObject(std::move(out));
}

QString messageOr(const http::HttpError& error) {
    const QString message = error.message();
    return message.isEmpty() ? requestFailedText() : message;
}

// Statuses after which another address may still answer.
bool triesNextAddress(const http::HttpError& error) {
    if (!error.response()) return true;
    const int status = error.statusCode();
    return status == 404 || status == 502 || status == 503 || status == 504;
}

JsonObject answerOfError(const http::HttpError& error) {
    const QString status = QString::number(error.statusCode());
    std::optional<Json> object = decodeObject(error.response()->body);
    if (!object) return statusAndText(status, "error", messageOr(error));
    if (!json::firstPresent(*object, {"status"})) (*object)["status"] = toStd(status);
    if (!json::firstPresent(*object, {"error"})) (*object)["error"] = toStd(messageOr(error));
    return JsonObject(std::move(*object));
}

}  // namespace

AuthRemoteDataSource::AuthRemoteDataSource()
    : AuthRemoteDataSource(candidateBaseUrls(computeApiBaseUrlFrom(), defaultServerUrl())) {}

AuthRemoteDataSource::AuthRemoteDataSource(QStringList baseUrls) : m_baseUrls(std::move(baseUrls)) {}

QString AuthRemoteDataSource::defaultServerUrl() {
    return computeApiBaseUrlFrom();
}

QStringList AuthRemoteDataSource::candidateBaseUrls(const QString& apiBaseUrl,
                                                    const QString& defaultServerUrl) {
    QStringList list;
    const QString first = apiBaseUrl.trimmed();
    if (!first.isEmpty()) list << first;
    if (!first.contains(QLatin1String(":5443")) && !list.contains(defaultServerUrl)) list << defaultServerUrl;
    return list;
}

QCoro::Task<JsonObject> AuthRemoteDataSource::authenticate(QString username, QString password,
                                                           QString machineId, std::optional<int> tenantId,
                                                           std::optional<QString> clientApp) {
    Json body = Json::object();
    body["usuario"] = toStd(username);
    body["senha"] = toStd(password);
    const QString app = clientApp.value_or(QString()).trimmed().toLower();
    body["client_app"] = toStd(app.isEmpty() ? QStringLiteral("erp") : app);
    if (!machineId.isEmpty()) {
        body["machine_id"] = toStd(machineId);
        body["mac"] = toStd(machineId);
    }
    if (tenantId) body["tenant_id"] = *tenantId;
    const QByteArray encoded = dumpJson(body);

    const QStringList candidates = m_baseUrls;
    std::optional<http::HttpError> last;
    for (const QString& base : candidates) {
        std::unique_ptr<http::HttpClient> client = VarkendalHttp::createClient(base);
        http::RequestOptions options;
        options.method = QStringLiteral("POST");
        options.path = kLoginPath;
        options.body = http::Body::jsonBytes(encoded);
        std::optional<http::HttpResponse> response;
        std::optional<http::HttpError> failure;
        try {
            response = co_await client->fetch(options);
        } catch (const http::HttpError& error) {
            failure = error;
        }
        if (response) {
            std::optional<Json> object = decodeObject(response->body);
            if (object) co_return JsonObject(std::move(*object));
            co_return statusAndText(QStringLiteral("error"), "message",
                                    QStringLiteral("Resposta inesperada"));
        }
        if (!triesNextAddress(*failure)) {
            JsonObject answer = answerOfError(*failure);
            co_return answer;
        }
        last = failure;
    }
    const QString status =
        last && last->response() ? QString::number(last->statusCode()) : QStringLiteral("error");
    co_return statusAndText(status, "error", last ? messageOr(*last) : requestFailedText());
}

}  // namespace vk
