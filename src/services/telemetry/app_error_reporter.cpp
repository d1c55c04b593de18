#include "services/telemetry/app_error_reporter.h"

#include "core/app_mode.h"
#include "core/async/spawn.h"
#include "core/config/device_registration.h"
#include "core/crypto/crypto.h"
#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/json/json_readers.h"
#include "core/machine_id.h"
#include "core/time/clock.h"
#include "platform/build_config.h"
#include "platform/secure_storage.h"
#include "platform/stack_trace.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

namespace vk {

namespace app_error_reporter_detail {

const QString kPendingKey = QStringLiteral("app_error_reporter_pending_v1");
constexpr int kMaxPending = 20;
constexpr qint64 kDedupeMs = 45'000;

struct State {
    bool installed = false;
    QString currentScreen;
    std::optional<QString> usuario;
    std::optional<QString> sistema;
    std::optional<QString> deviceUuid;
    bool flushInProgress = false;
    QHash<QString, QDateTime> recentHashes;
    QString baseUrl;
};

State& st() {
    static State s;
    return s;
}

QString dedupeKey(const QString& origin, const QString& funcao, const QString& error) {
    return origin + QLatin1Char('|') + funcao + QLatin1Char('|') + error;
}

void purgeOldHashes() {
    auto& hashes = st().recentHashes;
    if (hashes.size() < 80) return;
    const QDateTime now = Clock::instance().now();
    for (auto it = hashes.begin(); it != hashes.end();) {
        if (it.value().msecsTo(now) > 300'000)
            it = hashes.erase(it);
        else
            ++it;
    }
}

bool isDuplicate(const QString& key) {
    purgeOldHashes();
    const auto it = st().recentHashes.constFind(key);
    return it != st().recentHashes.constEnd() && it.value().msecsTo(Clock::instance().now()) < kDedupeMs;
}

void markSent(const QString& key) {
    st().recentHashes.insert(key, Clock::instance().now());
    purgeOldHashes();
}

QString resolveSistema() {
    if (st().sistema) return *st().sistema;
    QString text;
#ifdef Q_OS_WIN
    const QString version = QSysInfo::productVersion().trimmed();
    text = version.isEmpty() ? QStringLiteral("windows") : QStringLiteral("windows ") + version;
#else
    const QString type = QSysInfo::productType().trimmed();
    const QString version = QSysInfo::productVersion().trimmed();
    text = type.isEmpty() ? QStringLiteral("desconhecido")
                          : (version.isEmpty() ? type : type + QLatin1Char(' ') + version);
#endif
    st().sistema = text;
    return text;
}

QCoro::Task<QString> resolveDeviceUuid() {
    if (st().deviceUuid) co_return QString(*st().deviceUuid);
    try {
        const QString id = co_await resolveMachineId();
        if (!id.isEmpty() && id != QLatin1String("pending-machine-guid")) {
            st().deviceUuid = id;
            co_return id;
        }
    } catch (...) {
    }
    co_return QString();
}

// Extra members of a caller never carry credentials.
bool isSecretKey(const QString& key) {
    static const QRegularExpression secret(
        QStringLiteral("token|senha|password|passwd|secret|api[_-]?key|authorization|x-sign"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

Json variantToJson(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return v.toLongLong();
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::QVariantMap: {
            Json obj = Json::object();
            const QVariantMap map = v.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                obj[toStd(it.key())] = isSecretKey(it.key()) ? Json("***") : variantToJson(it.value());
            return obj;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            Json arr = Json::array();
            for (const QVariant& item : v.toList()) arr.push_back(variantToJson(item));
            return arr;
        }
        default:
            if (!v.isValid() || v.isNull()) return nullptr;
            return toStd(v.toString());
    }
}

Json extraToJson(const AppErrorReporter::Extra& extra) {
    Json obj = Json::object();
    for (const auto& [key, value] : extra)
        obj[toStd(key)] = isSecretKey(key) ? Json("***") : variantToJson(value);
    return obj;
}

QCoro::Task<std::vector<Json>> loadPending() {
    std::vector<Json> out;
    try {
        const std::optional<QString> raw = co_await SecureStorage::instance().read(kPendingKey);
        if (!raw || raw->trimmed().isEmpty()) co_return out;
        const Json list = parseJson(raw->toUtf8());
        if (!list.is_array()) co_return out;
        for (const Json& item : list)
            if (item.is_object()) out.push_back(item);
    } catch (...) {
    }
    co_return out;
}

QCoro::Task<void> savePending(std::vector<Json> list) {
    try {
        if (list.empty()) {
            co_await SecureStorage::instance().remove(kPendingKey);
            co_return;
        }
        Json arr = Json::array();
        for (Json& item : list) arr.push_back(std::move(item));
        co_await SecureStorage::instance().write(kPendingKey, QString::fromUtf8(dumpJson(arr)));
    } catch (...) {
    }
}

QCoro::Task<void> enqueuePending(Json body, QString key) {
    std::vector<Json> list = co_await loadPending();
    body["dedupe_key"] = toStd(key);
    std::erase_if(list, [&](const Json& e) {
        const auto it = e.find("dedupe_key");
        return it != e.end() && json::textForm(*it) == key;
    });
    list.push_back(std::move(body));
    while (list.size() > kMaxPending) list.erase(list.begin());
    co_await savePending(std::move(list));
}

QString keyFromBody(const Json& body) {
    const QString origin = json::stringOf(body, {"origem"});
    return dedupeKey(origin.isEmpty() ? QStringLiteral("app") : origin, json::stringOf(body, {"funcao"}),
                     json::textForm(body.value("erro", Json())));
}

QCoro::Task<bool> deliverPayload(Json body, QString key, std::optional<QString> apiKeyGiven,
                                 std::optional<QString> deviceIdGiven) {
    if (key.isEmpty()) key = keyFromBody(body);
    if (isDuplicate(key)) co_return true;
    try {
        const QByteArray bytes = dumpJson(body);
        http::RequestOptions options;
        options.method = QStringLiteral("POST");
        options.path = QStringLiteral("/api/app/erros");
        options.body = http::Body::jsonBytes(bytes);
        options.headers.set("Content-Type", "application/json");
        QString apiKey;
        if (apiKeyGiven) {
            apiKey = *apiKeyGiven;
        } else {
            const std::optional<QString> stored = co_await AuthPreferences::getApiKey();
            apiKey = stored.value_or(QString());
        }
        apiKey = apiKey.trimmed();
        if (!apiKey.isEmpty()) {
            options.headers.set("X-API-KEY", apiKey.toUtf8());
            options.headers.set("X-Sign", crypto::hmacSha256(apiKey.toUtf8(), bytes).toHex());
        }
        const QString deviceId =
            (deviceIdGiven ? *deviceIdGiven : json::stringOf(body, {"device_uuid"})).trimmed();
        if (!deviceId.isEmpty()) options.headers.set("X-Machine-Id", deviceId.toUtf8());
        const std::optional<QString> token = co_await AuthPreferences::getSessionToken();
        if (token && !token->trimmed().isEmpty()) {
            options.headers.set("Authorization", QByteArray("Bearer ") + token->trimmed().toUtf8());
            options.headers.set("X-Session-Token", token->trimmed().toUtf8());
        }
        const QString base = st().baseUrl.isEmpty() ? computeApiBaseUrlFrom() : st().baseUrl;
        http::HttpClient client(http::ClientOptions{base, 8000, 0, 8000});
        co_await client.fetch(options);
        markSent(key);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QString requestPathOf(const http::RequestOptions& options) {
    const QString path = options.path.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
                             ? QUrl(options.path).path()
                             : options.path;
    const int q = path.indexOf(QLatin1Char('?'));
    return q >= 0 ? path.left(q) : path;
}

}  // namespace app_error_reporter_detail

void AppErrorReporter::install(InstallOptions options) {
    if (app_error_reporter_detail::st().installed) return;
    app_error_reporter_detail::st().installed = true;
    app_error_reporter_detail::st().baseUrl = std::move(options.baseUrl);
}

bool AppErrorReporter::isInstalled() {
    return app_error_reporter_detail::st().installed;
}

QString AppErrorReporter::formatDateTime(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::number(d.year()) + QLatin1Char('-') +
           QStringLiteral("%1-%2 %3:%4:%5")
               .arg(d.month(), 2, 10, QLatin1Char('0'))
               .arg(d.day(), 2, 10, QLatin1Char('0'))
               .arg(t.hour(), 2, 10, QLatin1Char('0'))
               .arg(t.minute(), 2, 10, QLatin1Char('0'))
               .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString AppErrorReporter::errorText(const QString& raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return QStringLiteral("Erro desconhecido");
    // Addresses in error texts may carry a session token or key in their query.
    static const QRegularExpression credential(
        QStringLiteral("([?&](?:token|session_token|api_key|apikey|senha|password)=)[^&\\s\"']+"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(credential, QStringLiteral("\\1***"));
    if (text.size() > 8000) text = text.left(8000);
    return text;
}

QCoro::Task<void> AppErrorReporter::report(QString rawError, QString origin, ReportOptions options) {
    try {
        const QString error = errorText(rawError);
        const QString funcao = options.funcao.trimmed();
        const QString key = app_error_reporter_detail::dedupeKey(origin.trimmed(), funcao, error);
        if (app_error_reporter_detail::isDuplicate(key)) co_return;
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        if (!registration || !registration->hasTenant()) co_return;
        const std::optional<QString> tenantCode = co_await AuthPreferences::resolveTenantDisplayCode();
        if (!tenantCode || tenantCode->trimmed().isEmpty()) co_return;
        const AuthStoredCredentials credentials = co_await AuthPreferences::load();
        const std::optional<QString> apiKey = co_await AuthPreferences::getApiKey();

        QString deviceId = registration->deviceId.trimmed();
        if (deviceId.isEmpty()) deviceId = co_await app_error_reporter_detail::resolveDeviceUuid();

        Json body = Json::object();
        body["tenant_id"] = *registration->tenantId;
        body["codigo_cliente"] = toStd(tenantCode->trimmed());
        const QString usuario = app_error_reporter_detail::st().usuario
                                    ? *app_error_reporter_detail::st().usuario
                                    : credentials.username.value_or(QString()).trimmed();
        if (!usuario.isEmpty()) body["usuario"] = toStd(usuario);
        body["versao"] = build::kVersion;
        body["sistema"] = toStd(app_error_reporter_detail::resolveSistema());
        body["tela"] = toStd(
            (options.tela.trimmed().isEmpty() ? app_error_reporter_detail::st().currentScreen : options.tela)
                .trimmed());
        if (!funcao.isEmpty()) body["funcao"] = toStd(funcao);
        body["erro"] = toStd(error);
        if (!options.stackTrace.isEmpty()) body["traceback"] = toStd(options.stackTrace);
        body["data_hora"] = toStd(formatDateTime(Clock::instance().now()));
        body["origem"] = toStd(origin.trimmed());
        body["app_mode"] = toStd(appModeName(currentAppMode()));
        if (!deviceId.isEmpty()) body["device_uuid"] = toStd(deviceId);
        if (!options.extra.isEmpty()) body["extra"] = app_error_reporter_detail::extraToJson(options.extra);

        const bool delivered =
            co_await app_error_reporter_detail::deliverPayload(body, key, apiKey, deviceId);
        if (!delivered) co_await app_error_reporter_detail::enqueuePending(body, key);
    } catch (...) {
    }
}

void AppErrorReporter::reportZoneError(std::exception_ptr error, const QString& stackTrace) {
    spawn(report(describeError(error), QStringLiteral("zone"), ReportOptions{stackTrace, {}, {}, {}}));
}

void AppErrorReporter::reportUiError(std::exception_ptr error, const QString& context) {
    qDebug().noquote() << "Erro não tratado:" << describeError(error);
    // Called from the catch around the event handler: the stack shows where it was stopped.
    const QString stackTrace = captureStackTrace(1);
    spawn(report(describeError(error), QStringLiteral("qt"), ReportOptions{stackTrace, {}, context, {}}));
}

void AppErrorReporter::reportApiError(const http::HttpError& error) {
    const QString path = app_error_reporter_detail::requestPathOf(error.request());
    if (path.contains(QLatin1String("/api/app/erros")) ||
        error.request().extraFlag(QStringLiteral("skipErrorTelemetry")))
        return;
    for (const char* part :
         {"/app/version", "/api/app/update-check", "/api/app/update_notes", "/api/app/update-download"})
        if (path.contains(QLatin1String(part))) return;
    const int status = error.response() ? error.response()->statusCode : 0;
    QString text = error.message().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("HttpError [") + http::httpErrorKindName(error.kind()) + QStringLiteral("]: ") +
               error.causeText();
    if (status > 0) text = QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(": ") + text;
    const QString method = error.request().method.toUpper();
    Extra extra;
    if (status > 0) extra.insert(QStringLiteral("http_status"), status);
    extra.insert(QStringLiteral("path"), path);
    extra.insert(QStringLiteral("method"), method);
    ReportOptions options;
    options.funcao = QString(method + QLatin1Char(' ') + path).trimmed();
    options.extra = extra;
    spawn(report(text, QStringLiteral("api"), options));
}

QCoro::Task<void> AppErrorReporter::reportLoginConnectionFailure(QString errorTextValue, QString funcao,
                                                                 QString username, Extra extra) {
    Extra merged;
    if (!username.trimmed().isEmpty()) merged.insert(QStringLiteral("username"), username.trimmed());
    for (const auto& [key, value] : extra) merged.insert(key, value);
    ReportOptions options;
    options.tela = QStringLiteral("login");
    options.funcao = funcao;
    options.extra = merged;
    co_await report(errorTextValue, QStringLiteral("login"), options);
}

void AppErrorReporter::setUsuario(const std::optional<QString>& login) {
    const QString trimmed = login.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        app_error_reporter_detail::st().usuario.reset();
    else
        app_error_reporter_detail::st().usuario = trimmed;
}

void AppErrorReporter::setCurrentScreen(const QString& screen) {
    const QString trimmed = screen.trimmed();
    if (trimmed.isEmpty()) return;
    app_error_reporter_detail::st().currentScreen = trimmed.left(200);
}

QString AppErrorReporter::currentScreen() {
    return app_error_reporter_detail::st().currentScreen;
}

QCoro::Task<void> AppErrorReporter::flushPending() {
    if (app_error_reporter_detail::st().flushInProgress) co_return;
    app_error_reporter_detail::st().flushInProgress = true;
    try {
        std::vector<Json> list = co_await app_error_reporter_detail::loadPending();
        if (!list.empty()) {
            co_await app_error_reporter_detail::savePending({});
            for (Json& entry : list) {
                const QString key = json::textForm(entry.value("dedupe_key", Json()));
                co_await app_error_reporter_detail::deliverPayload(entry, key, std::nullopt, std::nullopt);
            }
        }
    } catch (...) {
    }
    app_error_reporter_detail::st().flushInProgress = false;
}

void AppErrorReporter::resetForTests() {
    app_error_reporter_detail::st() = app_error_reporter_detail::State{};
}

}  // namespace vk
