#include "infrastructure/sales/ops/admin_ops.h"

#include "domain/entities/app_update_check_result.h"
#include "infrastructure/sales/sales_support.h"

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

QCoro::Task<ReadResult<AppUpdateCheckResult>> SalesAdminOps::checkForAppUpdate(QString currentVersion) {
    const QString what = QStringLiteral("a versão disponível");
    const QString version = currentVersion.trimmed();
    if (version.isEmpty()) co_return sales::readFailure(0, what);

    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("current_version"), version});
    query.append(
        {QStringLiteral("platform"), admin_detail::buildSetting(VARKENDAL_UPDATE_PLATFORM, "windows")});
    query.append({QStringLiteral("channel"), admin_detail::buildSetting(VARKENDAL_UPDATE_CHANNEL, "stable")});
    http::RequestOptions options;
    options.extra.insert(QStringLiteral("skipErrorTelemetry"), true);

    // The older endpoint still answers on servers without the newer one: a failure of the
    // first is no answer yet.
    const ReadResult<AppUpdateCheckResult> first = co_await sales::checkedGet<AppUpdateCheckResult>(
        client(), QStringLiteral("/app/version"), query, what, "checkForAppUpdate",
        [](const Json& body) { return admin_detail::fromVersionAnswer(body); }, std::nullopt, options);
    if (first) co_return first;
    co_return co_await sales::checkedGet<AppUpdateCheckResult>(
        client(), QStringLiteral("/api/app/update-check"), query, what, "checkForAppUpdate",
        [](const Json& body) { return admin_detail::fromUpdateCheckAnswer(body); }, std::nullopt, options);
}

QCoro::Task<ReadResult<JsonObject>> SalesAdminOps::fetchAuditLog(AuditLogFilter filter) {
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

    const QString what = QStringLiteral("o histórico de alterações");
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/audit/log"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) co_return JsonObject(body);
        // The server answered without the log (no audit table, say): its reason is shown.
        co_return JsonObject(admin_detail::unavailableAuditLog(sales::extrairMensagemErroApi(response.body)));
    } catch (...) {
        error = std::current_exception();
    }
    sales::logReadFailure("fetchAuditLog", error);
    co_return sales::readFailure(error, what);
}

QCoro::Task<ReadResult<JsonObject>> SalesAdminOps::getEmpresaLogada() {
    co_return co_await sales::checkedGet<JsonObject>(client(), QStringLiteral("/empresa/logada"), {},
                                                     QStringLiteral("a empresa logada"), "getEmpresaLogada",
                                                     [](const Json& body) -> std::optional<JsonObject> {
                                                         if (!body.is_object()) return std::nullopt;
                                                         for (const char* key : {"empresa", "profile"}) {
                                                             const auto it = body.find(key);
                                                             if (it != body.end() && it->is_object())
                                                                 return JsonObject(*it);
                                                         }
                                                         return JsonObject(body);
                                                     });
}

QCoro::Task<ReadResult<std::optional<QByteArray>>> SalesAdminOps::fetchAuthenticatedImageBytes(
    QString address) {
    using Bytes = std::optional<QByteArray>;
    QString target = address.trimmed();
    if (target.isEmpty()) co_return Bytes();
    std::exception_ptr error;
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
        const http::HttpResponse response = co_await client().get(target, {}, options);
        if (response.statusCode == 200) co_return response.body.isEmpty() ? Bytes() : Bytes(response.body);
        co_return sales::readFailure(response.statusCode, QStringLiteral("a imagem"));
    } catch (...) {
        error = std::current_exception();
    }
    const ReadFailure failure = sales::readFailure(error, QStringLiteral("a imagem"));
    if (failure.statusCode == 404) co_return Bytes();
    co_return failure;
}

QCoro::Task<ReadResult<PontoEmpresaRep>> SalesAdminOps::fetchEmpresaRepResult() {
    const ReadResult<JsonObject> empresa = co_await getEmpresaLogada();
    if (!empresa) co_return empresa.failure();
    co_return PontoEmpresaRep::daEmpresaServidor(empresa.value());
}

}  // namespace vk
