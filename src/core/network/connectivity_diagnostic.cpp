/*
 * Finds out whether the device reaches the internet and whether the company server answers, and
 * words the outcome for the user. check runs the public probes first and pings the server only
 * when they succeed, so a device without internet is reported as noInternet even if the server
 * would answer on a local network. The public probes share one client, while each ping builds its
 * own for the server in question. Failed requests become plain answers, not exceptions for the
 * caller.
 */
#include "core/network/connectivity_diagnostic.h"

#include "core/config/local_app_config_store.h"
#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/json/json_readers.h"

#include <QUrl>

namespace vk {

namespace {

QString setting(const char* key, const QString& fallback) {
    const auto v = LocalAppConfigStore::cachedString(QString::fromLatin1(key));
    // A stored value of blanks counts as not set and gives the fallback; any other value is
    // trimmed.
    return v && !v->trimmed().isEmpty() ? v->trimmed() : fallback;
}

// Statuses below 500 are answers here, not errors.
class AnswerBelow500 : public http::Interceptor {
  public:
    QCoro::Task<std::optional<http::HttpResponse>> onError(http::HttpError& error,
                                                           http::HttpClient&) override {
        // A 404 is handed back as a response and so counts as an answer. For a 503, or an error
        // without a response, nothing is handed back and the error stands.
        if (error.response() && error.response()->statusCode < 500) co_return *error.response();
        co_return std::nullopt;
    }
};

http::HttpClient& probeClient() {
    // Created at the first probe and never deleted, so it is not destroyed while the process
    // exits.
    static http::HttpClient* client = [] {
        auto* c = new http::HttpClient(http::ClientOptions{QString(), 5000, 0, 5000});
        c->addInterceptor(std::make_shared<AnswerBelow500>());
        return c;
    }();
    return *client;
}

// The texts are taken by value because the coroutine can suspend and must not depend on the
// caller's strings. None means that no usable answer came, which hasInternet tells apart from an
// answer with an unwanted status.
QCoro::Task<std::optional<int>> probeStatus(QString method, QString url) {
    try {
        http::RequestOptions options;
        options.method = method;
        options.path = url;
        const http::HttpResponse r = co_await probeClient().fetch(options);
        co_return r.statusCode;
    } catch (...) {
        co_return std::nullopt;
    }
}
}  // namespace

QString ConnectivityDiagnostic::probe204Url() {
    return setting("network_probe_204_url",
                   QStringLiteral("http://connectivitycheck.gstatic.com/generate_204"));
}

QString ConnectivityDiagnostic::probeSiteUrl() {
    return setting("network_probe_site_url", QStringLiteral("https://www.google.com/"));
}

QString ConnectivityDiagnostic::serverBaseUrl() {
    return computeApiBaseUrlFrom();
}

QString ConnectivityDiagnostic::apiHostLabel(const QString& baseUrl) {
    const QString trimmed = baseUrl.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("API");
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return trimmed;
    return url.host().trimmed();
}

ConnectivityDiagnosticResult ConnectivityDiagnostic::resultFor(ConnectivityKind kind) {
    return resultFor(kind, serverBaseUrl());
}

ConnectivityDiagnosticResult ConnectivityDiagnostic::resultFor(ConnectivityKind kind, const QString& server) {
    switch (kind) {
        case ConnectivityKind::noInternet:
            return {kind, QStringLiteral("Sem internet"),
                    QStringLiteral(
                        "Nao foi possivel acessar a internet neste dispositivo. Verifique Wi-Fi ou dados "
                        "moveis e tente novamente. No computador, se ja configurou o modo offline, use o "
                        "botao abaixo."),
                    false, false};
        case ConnectivityKind::ok:
            return {kind, QStringLiteral("Conectado"),
                    QStringLiteral("Conexao com o servidor Varkendal estabelecida."), true, true};
        case ConnectivityKind::serverUnavailable:
            return {
                kind, QStringLiteral("Servidor indisponivel"),
                QStringLiteral("Sua internet esta funcionando, mas o servidor Varkendal (") +
                    apiHostLabel(server.isEmpty() ? serverBaseUrl() : server) +
                    QStringLiteral(") nao esta respondendo. Aguarde a normalizacao ou use o modo offline."),
                true, false};
    }
    return {};
}

QCoro::Task<bool> ConnectivityDiagnostic::hasInternet() {
    QString url204 = probe204Url();
    if (!url204.endsWith(QLatin1String("/generate_204"))) {
        if (url204.endsWith(QLatin1Char('/'))) url204.chop(1);
        url204 += QStringLiteral("/generate_204");
    }
    const std::optional<int> first = co_await probeStatus(QStringLiteral("GET"), url204);
    // An answer from the first probe is final: 204 or 200 means internet, and another status, such
    // as 404, means none without trying the second probe.
    if (first) co_return *first == 204 || *first == 200;
    const std::optional<int> second = co_await probeStatus(QStringLiteral("HEAD"), probeSiteUrl());
    // Reached only when the first probe got no answer. Here the status does not matter: a 403 from
    // the site still shows that the device got out.
    co_return second.has_value();
}

QCoro::Task<bool> ConnectivityDiagnostic::isConfiguredServerReachable() {
    QString server = serverBaseUrl();
    co_return co_await isConfiguredServerReachable(std::move(server));
}

QCoro::Task<bool> ConnectivityDiagnostic::isConfiguredServerReachable(QString server) {
    if (server.isEmpty()) server = serverBaseUrl();
    try {
        const http::ClientOptions options{server, 8000, 0, 8000};
        // Lives in the coroutine's frame, so it outlasts the wait for the answer and goes away
        // when the coroutine ends.
        http::HttpClient client(options);
        const http::HttpResponse r = co_await client.get(QStringLiteral("/api/ping"));
        // read-default: any answer but the ping's own is "not reachable" as well
        if (r.statusCode != 200) co_return false;
        const Json body = parseJson(r.body);
        if (!body.is_object()) co_return false;
        const auto it = body.find("status");
        // The ping counts only with a JSON object whose "status" reads "ok" in upper or lower
        // case. A 200 with another body, such as a web page, is not the server.
        co_return it != body.end() && json::textForm(*it).toLower() == QLatin1String("ok");
    } catch (...) {
        // read-default: a probe that fails is the answer "not reachable"
        co_return false;
    }
}

QCoro::Task<ConnectivityDiagnosticResult> ConnectivityDiagnostic::check() {
    QString server = serverBaseUrl();
    co_return co_await check(std::move(server));
}

QCoro::Task<ConnectivityDiagnosticResult> ConnectivityDiagnostic::check(QString server) {
    // Settled once before the first wait, so the ping and the message speak of the same server
    // even if the configuration changes meanwhile.
    if (server.isEmpty()) server = serverBaseUrl();
    const bool internet = co_await hasInternet();
    if (!internet) co_return resultFor(ConnectivityKind::noInternet, server);
    const bool reachable = co_await isConfiguredServerReachable(server);
    if (reachable) co_return resultFor(ConnectivityKind::ok, server);
    co_return resultFor(ConnectivityKind::serverUnavailable, server);
}

}  // namespace vk
