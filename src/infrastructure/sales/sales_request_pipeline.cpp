#include "core/config/device_registration.h"
#include "core/crypto/crypto.h"
#include "core/http/idempotency_key.h"
#include "core/http/request_target.h"
#include "core/network/connection_health.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_data_source_core.h"
#include "services/telemetry/app_error_reporter.h"
#include "utils/auth_preferences.h"
#include "utils/user_facing_error.h"

#include <QUrl>

#include <stdexcept>

namespace vk {

namespace sales_request_pipeline_detail {

const QString kIdempotencyKey = QStringLiteral("idempotencyKey");
const QString kSkipBearer = QStringLiteral("skipAuthorizationBearer");
const QString kRetried = QStringLiteral("retriedWithoutBearer");
const QString kSkipTelemetry = QStringLiteral("skipErrorTelemetry");

// The refusal of a request under "/api/" that carries no session.
class SessionGuardError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

bool isPublicApiPath(const QString& path) {
    if (path == QLatin1String("/api/ping")) return true;
    for (const char* prefix : {"/api/app/version", "/api/app/update-check", "/api/app/update_notes",
                               "/api/app/download", "/api/app/update-download/latest"})
        if (path.startsWith(QLatin1String(prefix))) return true;
    return false;
}

// Whether the request goes to the company server itself (scheme, host and port of the base
// address). Credentials never travel anywhere else.
bool goesToApiServer(const http::RequestOptions& options) {
    return http::goesToBaseAddress(options);
}

// The path the rules look at: the given path, or an absolute address's own path.
QString requestPath(const http::RequestOptions& options) {
    if (options.path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        options.path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(options.path).path();
    return options.path;
}

QByteArray signedBytes(const http::Body& body) {
    switch (body.kind) {
        case http::Body::Kind::json:
        case http::Body::Kind::text:
        case http::Body::Kind::bytes:
            return body.data;
        case http::Body::Kind::none:
        case http::Body::Kind::multipart:
            return {};
    }
    return {};
}

}  // namespace sales_request_pipeline_detail

// The interceptor that carries the wire contract of every request to the company server.
class SalesRequestPipeline : public http::Interceptor {
  public:
    explicit SalesRequestPipeline(SalesDataSourceCore& core) : m_core(core) {}

    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient&) override {
        co_await attachAuth(options);
        const QString path = sales_request_pipeline_detail::requestPath(options);
        if (options.method.toUpper() == QLatin1String("POST") && IdempotencyKey::pathNeedsIdempotency(path)) {
            QString key = options.extra.value(sales_request_pipeline_detail::kIdempotencyKey).toString();
            if (key.isEmpty()) key = IdempotencyKey::create();
            options.extra.insert(sales_request_pipeline_detail::kIdempotencyKey, key);
            options.headers.set("Idempotency-Key", key.toUtf8());
        }
    }

    QCoro::Task<void> onResponse(http::HttpResponse&, http::HttpClient&) override {
        ConnectionHealth::resetOnSuccess(m_core.connectionEvents());
        co_return;
    }

    QCoro::Task<std::optional<http::HttpResponse>> onError(http::HttpError& error,
                                                           http::HttpClient& client) override {
        if (ConnectionHealth::isConnectionError(error))
            ConnectionHealth::registerConnectionFailure(error, m_core.connectionEvents());
        else
            ConnectionHealth::resetOnOtherError();

        const int status = error.statusCode();
        if (status == 401 || status == 403) {
            const http::RequestOptions& sent = error.request();
            if (sent.headers.contains("Authorization") && sent.headers.contains("X-API-KEY") &&
                !sent.extraFlag(sales_request_pipeline_detail::kRetried)) {
                http::RequestOptions copy = sent;
                copy.headers.remove("Authorization");
                copy.extra.insert(sales_request_pipeline_detail::kRetried, true);
                copy.extra.insert(sales_request_pipeline_detail::kSkipBearer, true);
                bool resent = false;
                http::HttpResponse answer;
                try {
                    answer = co_await client.fetch(copy);
                    resent = true;
                } catch (const http::HttpError&) {
                    // read-default: the retry's own failure went through this step as a request of
                    // its own; the first error goes on below.
                }
                if (resent) co_return answer;
            }
            if (shouldNotifyUnauthorized(error)) {
                if (ConnectionEvents* events = m_core.connectionEvents()) Q_EMIT events->sessionExpired();
            }
        }
        if (shouldReportApiError(error)) AppErrorReporter::reportApiError(error);
        error = sanitizeClientError(error);
        co_return std::nullopt;
    }

    static bool shouldNotifyUnauthorized(const http::HttpError& error) {
        const http::Headers& h = error.request().headers;
        const bool fullyCredentialed = h.contains("X-API-KEY") && h.contains("X-Sign") &&
                                       (h.contains("X-Session-Token") || h.contains("Authorization"));
        const int status = error.statusCode();
        if (status == 401) return !fullyCredentialed;
        if (status == 403) {
            const QString text = error.response() ? error.response()->text().toLower() : QString();
            for (const char* word :
                 {"unauthorized", "unauthenticated", "não autentic", "nao autentic", "sess", "session",
                  "token", "assinatura", "signature", "api_key", "api key", "x-api-key", "login"})
                if (text.contains(QString::fromUtf8(word))) return true;
        }
        return false;
    }

    static bool shouldReportApiError(const http::HttpError& error) {
        if (error.request().extraFlag(sales_request_pipeline_detail::kSkipTelemetry)) return false;
        const QString path = sales_request_pipeline_detail::requestPath(error.request());
        for (const char* part : {"/api/app/erros", "/app/version", "/api/app/update-check",
                                 "/api/app/update_notes", "/api/app/update-download"})
            if (path.contains(QLatin1String(part))) return false;
        return true;
    }

  private:
    QCoro::Task<void> attachAuth(http::RequestOptions& options) {
        if (!m_core.m_machineId) m_core.m_machineId = co_await SalesDataSourceCore::safeResolveMachineId();
        m_core.m_sessionToken = co_await SalesDataSourceCore::loadSessionToken();
        m_core.m_tenantCode = co_await SalesDataSourceCore::loadCodigoCliente();

        if (sales_request_pipeline_detail::goesToApiServer(options)) {
            const QString token = m_core.m_sessionToken.value_or(QString());
            if (!token.isEmpty()) {
                if (options.extraFlag(sales_request_pipeline_detail::kSkipBearer))
                    options.headers.remove("Authorization");
                else
                    options.headers.set("Authorization", QByteArray("Bearer ") + token.toUtf8());
                options.headers.set("X-Session-Token", token.toUtf8());
            }
            const QString machine = m_core.m_machineId.value_or(QString());
            if (!machine.isEmpty()) options.headers.set("X-Machine-Id", machine.toUtf8());

            try {
                const std::optional<QString> storedKey = co_await AuthPreferences::getApiKey();
                const QString apiKey = storedKey ? storedKey->trimmed() : QString();
                const QByteArray authorization =
                    options.headers.value("Authorization").value_or(QByteArray());
                const bool bearerUpload =
                    options.body.isMultipart() && authorization.trimmed().toLower().startsWith("bearer ");
                if (!apiKey.isEmpty() && !bearerUpload) {
                    options.headers.set("X-API-KEY", apiKey.toUtf8());
                    const QByteArray signature = crypto::hmacSha256(
                        apiKey.toUtf8(), sales_request_pipeline_detail::signedBytes(options.body));
                    options.headers.set("X-Sign", signature.toHex());
                }
            } catch (...) {
                // Without the key the request still goes; the server decides.
            }
        }

        // An absolute address naming the API server itself is guarded like a path; one pointing
        // elsewhere carries no session and is not the guard's business.
        const QString path = sales_request_pipeline_detail::requestPath(options);
        const bool absolute = path != options.path;
        if ((!absolute || sales_request_pipeline_detail::goesToApiServer(options)) &&
            path.startsWith(QLatin1String("/api/")) &&
            !sales_request_pipeline_detail::isPublicApiPath(path) &&
            !options.headers.contains("Authorization") && !options.headers.contains("X-Session-Token")) {
            if (ConnectionEvents* events = m_core.connectionEvents()) {
                try {
                    Q_EMIT events->sessionExpired();
                } catch (...) {
                }
            }
            throw sales_request_pipeline_detail::SessionGuardError(
                QString(QStringLiteral("Session token required for ") + path).toStdString());
        }
    }

    SalesDataSourceCore& m_core;
};

void SalesDataSourceCore::installPipeline() {
    m_client->addInterceptor(std::make_shared<SalesRequestPipeline>(*this));
}

QCoro::Task<std::optional<QString>> SalesDataSourceCore::loadSessionToken() {
    try {
        const std::optional<QDateTime> expiry = co_await AuthPreferences::getSessionExpiry();
        if (expiry && Clock::instance().now() > *expiry) co_return std::nullopt;
        const std::optional<QString> token = co_await AuthPreferences::getSessionToken();
        if (token && !token->trimmed().isEmpty()) co_return token->trimmed();
    } catch (...) {
    }
    try {
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        if (registration && registration->sessionToken && !registration->sessionToken->trimmed().isEmpty())
            co_return registration->sessionToken->trimmed();
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SalesDataSourceCore::loadCodigoCliente() {
    std::optional<QString> registrationCode;
    try {
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        if (registration && registration->tenantCode) registrationCode = registration->tenantCode->trimmed();
    } catch (...) {
    }
    std::optional<QString> stored;
    try {
        stored = co_await AuthPreferences::getCodigoCliente();
    } catch (...) {
    }
    const QString code = stored.value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        bool isInt = false;
        const qint64 n = code.toLongLong(&isInt);
        if (!isInt) co_return code;
        bool regIsInt = false;
        const qint64 reg = registrationCode.value_or(QString()).toLongLong(&regIsInt);
        if (n >= 1 && n <= 999 && regIsInt && reg >= 1000) co_return *registrationCode;
        co_return code;
    }
    if (registrationCode && !registrationCode->isEmpty()) co_return registrationCode;
    co_return std::nullopt;
}

}  // namespace vk
