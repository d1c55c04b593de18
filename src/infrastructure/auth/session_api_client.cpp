#include "infrastructure/auth/session_api_client.h"

#include "core/http/http_client.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_data_source_core.h"
#include "utils/auth_preferences.h"
#include "utils/varkendal_http_client.h"

#include <optional>

namespace vk {

namespace {

// Before each request: the session token, the machine id and the tenant code. A failure here
// lets the request go as it is; the server then answers for itself.
class SessionHeadersStep : public http::Interceptor {
  public:
    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient&) override {
        try {
            co_await attach(options);
        } catch (...) {
        }
    }

  private:
    QCoro::Task<void> attach(http::RequestOptions& options) {
        // An unresolved id is tried again on the next request; a resolved one is never empty.
        if (!m_machineId) m_machineId = co_await SalesDataSourceCore::safeResolveMachineId();
        const std::optional<QString> token = co_await SalesDataSourceCore::loadSessionToken();
        if (token && !token->isEmpty())
            options.headers.set("Authorization", QByteArray("Bearer ") + token->toUtf8());
        if (m_machineId) options.headers.set("X-Machine-Id", m_machineId->toUtf8());
        const std::optional<QString> code = co_await AuthPreferences::getCodigoCliente();
        const QString trimmed = code.value_or(QString()).trimmed();
        if (!trimmed.isEmpty()) options.query.append({QStringLiteral("codigo_cliente"), trimmed});
    }

    std::optional<QString> m_machineId;
};

}  // namespace

std::unique_ptr<http::HttpClient> makeSessionApiClient(
    const QString& baseUrl, int connectTimeoutMs, int receiveTimeoutMs,
    std::vector<std::shared_ptr<http::Interceptor>> leading) {
    // Pinned as every client of the program's server is.
    auto client = VarkendalHttp::createPinnedClient(baseUrl, connectTimeoutMs, receiveTimeoutMs);
    WriteConfirmationGate::attachTo(*client);
    for (auto& interceptor : leading) client->addInterceptor(std::move(interceptor));
    client->addInterceptor(std::make_shared<SessionHeadersStep>());
    client->addInterceptor(VarkendalHttp::errorWordingInterceptor());
    return client;
}

http::RequestOptions sessionApiRequest(const QString& method, const QString& path, const Json* body) {
    http::RequestOptions options;
    options.method = method;
    options.path = path;
    if (body) options.body = http::Body::jsonBytes(dumpJson(*body));
    return options;
}

Json sessionApiAnswer(const QByteArray& bytes) {
    Json parsed = parseJson(bytes);
    if (parsed.is_object()) return parsed;
    return Json::object();
}

}  // namespace vk
