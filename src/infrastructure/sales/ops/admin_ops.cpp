#include "infrastructure/sales/ops/admin_ops.h"

#include "domain/entities/app_update_check_result.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QUrl>

namespace vk {

namespace admin_detail {

using json::isTrue;

// The update channel of this build: the platform and channel the server keeps packages for.
#ifndef VARKENDAL_UPDATE_PLATFORM
#define VARKENDAL_UPDATE_PLATFORM ""
#endif
#ifndef VARKENDAL_UPDATE_CHANNEL
#define VARKENDAL_UPDATE_CHANNEL ""
#endif

QString buildSetting(const char* value, const char* fallback) {
    const QString v = QString::fromUtf8(value).trimmed().toLower();
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

bool anyTrue(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && isTrue(*it)) return true;
    }
    return false;
}

// The text form of the first of keys that is present and not null, untrimmed; none otherwise.
std::optional<QString> optionalText(const Json& object, std::initializer_list<const char*> keys) {
    const Json* v = json::firstPresent(object, keys);
    if (!v) return std::nullopt;
    return json::textForm(*v);
}

std::optional<AppUpdateCheckResult> fromVersionAnswer(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const QString version = json::stringOf(body, {"version", "latest_version"});
    if (version.isEmpty()) return std::nullopt;
    AppUpdateCheckResult r;
    r.latestVersion = version;
    r.hasUpdate = anyTrue(body, {"has_update"});
    r.isCritical = anyTrue(body, {"critical", "mandatory", "force_update", "is_critical"});
    r.downloadUrl = optionalText(body, {"download_url"});
    r.releaseNotes = optionalText(body, {"notes", "release_notes"});
    return r;
}

std::optional<AppUpdateCheckResult> fromUpdateCheckAnswer(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const QString version = json::stringOf(body, {"latest_version"});
    if (version.isEmpty()) return std::nullopt;
    AppUpdateCheckResult r;
    r.latestVersion = version;
    r.hasUpdate = anyTrue(body, {"has_update"});
    r.isCritical = anyTrue(body, {"mandatory", "critical", "force_update", "is_critical"});
    r.downloadUrl = optionalText(body, {"download_url"});
    r.releaseNotes = optionalText(body, {"release_notes", "notes"});
    return r;
}

Json unavailableAuditLog(const QString& message) {
    Json map = Json::object();
    map["itens"] = Json::array();
    map["total"] = 0;
    map["somenteLeitura"] = true;
    map["tabelaDisponivel"] = false;
    if (!message.isEmpty()) map["mensagem"] = message.toStdString();
    return map;
}

}  // namespace admin_detail

QCoro::Task<std::optional<AppUpdateCheckResult>> SalesAdminOps::checkForAppUpdate(QString currentVersion) {
    const QString version = currentVersion.trimmed();
    if (version.isEmpty()) co_return std::nullopt;

    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("current_version"), version});
    query.append(
        {QStringLiteral("platform"), admin_detail::buildSetting(VARKENDAL_UPDATE_PLATFORM, "windows")});
    query.append({QStringLiteral("channel"), admin_detail::buildSetting(VARKENDAL_UPDATE_CHANNEL, "stable")});
    http::RequestOptions options;
    options.extra.insert(QStringLiteral("skipErrorTelemetry"), true);

    const QString versionPath = QStringLiteral("/app/version");
    try {
        const http::HttpResponse response = co_await client().get(versionPath, query, options);
        if (auto result = admin_detail::fromVersionAnswer(sales::bodyJson(response))) co_return result;
    } catch (const std::exception&) {
        // The older endpoint below still answers on servers without this one.
    }

    const QString checkPath = QStringLiteral("/api/app/update-check");
    try {
        const http::HttpResponse response = co_await client().get(checkPath, query, options);
        co_return admin_detail::fromUpdateCheckAnswer(sales::bodyJson(response));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<JsonObject> SalesAdminOps::fetchAuditLog(AuditLogFilter filter) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QStringLiteral("100")});
    query.append({QStringLiteral("offset"), QStringLiteral("0")});
    const auto addText = [&query](const char* key, const std::optional<QString>& value) {
        const QString t = value ? value->trimmed() : QString();
        if (!t.isEmpty()) query.append({QString::fromLatin1(key), t});
    };
    addText("tabela", filter.tabela);
    addText("registro_id", filter.registroId);
    addText("acao", filter.acao);
    if (filter.start) query.append({QStringLiteral("start"), json::formatSqlDateTime(*filter.start)});
    if (filter.end) query.append({QStringLiteral("end"), json::formatSqlDateTime(*filter.end)});

    const QString path = QStringLiteral("/api/audit/log");
    try {
        const http::HttpResponse response = co_await client().get(path, query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) co_return JsonObject(body);
        co_return JsonObject(admin_detail::unavailableAuditLog(sales::extrairMensagemErroApi(response.body)));
    } catch (const std::exception&) {
        co_return JsonObject(admin_detail::unavailableAuditLog(QStringLiteral(
            "Não foi possível consultar o histórico de alterações. Verifique a conexão e tente novamente.")));
    }
}

QCoro::Task<std::optional<JsonObject>> SalesAdminOps::getEmpresaLogada() {
    const QString path = QStringLiteral("/empresa/logada");
    try {
        const http::HttpResponse response = co_await client().get(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) {
            for (const char* key : {"empresa", "profile"}) {
                const auto it = body.find(key);
                if (it != body.end() && it->is_object()) co_return JsonObject(*it);
            }
            co_return JsonObject(body);
        }
        qDebug().noquote() << QStringLiteral("[EmpresaLogada] resposta inesperada status=%1 body=%2")
                                  .arg(response.statusCode)
                                  .arg(sales::responseText(response.body));
    } catch (const http::HttpError& e) {
        const QString status = e.response() ? QString::number(e.statusCode()) : QStringLiteral("null");
        const QString body = e.response() ? sales::responseText(e.response()->body) : QStringLiteral("null");
        qDebug().noquote() << QStringLiteral("[EmpresaLogada] erro_http status=%1 body=%2 mensagem=%3")
                                  .arg(status, body, e.message());
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[EmpresaLogada] erro inesperado: %1").arg(QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> SalesAdminOps::fetchAuthenticatedImageBytes(QString address) {
    QString target = address.trimmed();
    if (target.isEmpty()) co_return std::nullopt;
    try {
        co_await ensureSessionCaches();
        const QString base = client().options().baseUrl;
        const QUrl url(target, QUrl::StrictMode);
        if (url.isValid()) {
            const QString path = url.path().toLower();
            // Both helpers leave addresses of other hosts without the access query.
            if (path.startsWith(QLatin1String("/api/produtos-recuperados/imagens/content")))
                target = sales::appendAuthQueryToRecuperadoImageUrl(
                    target, cachedTenantCode(), cachedMachineId(), cachedSessionToken(), base);
            else if (path.trimmed() == QLatin1String("/api/materials/image/content"))
                target = sales::appendAuthQueryToMaterialImageUrl(
                    target, cachedTenantCode(), cachedMachineId(), cachedSessionToken(), base);
        }
        http::RequestOptions options;
        options.receiveTimeoutMs = 30000;
        const QList<QPair<QString, QString>> noQuery;
        const http::HttpResponse response = co_await client().get(target, noQuery, options);
        if (response.statusCode == 200 && !response.body.isEmpty()) co_return response.body;
    } catch (const std::exception&) {
        // Any failure means no picture; the caller shows its placeholder.
    }
    co_return std::nullopt;
}

}  // namespace vk
