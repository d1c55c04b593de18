/*
 * Sends requests for the company's profile, logo and coupon footer message and hands back the
 * server's answer as status, body and failure text. The public methods pass an address, a verb and
 * a path to one shared coroutine, which gathers the tenant code and the identifying headers,
 * creates an HTTP client for that single request and folds exceptions into the answer. Bodies go
 * through unparsed in both directions, so their meaning is left to the caller.
 */
#include "infrastructure/sales/ops/company_ops.h"

#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/machine_id.h"
#include "utils/auth_preferences.h"
#include "utils/varkendal_http_client.h"

#include <exception>
#include <memory>
#include <optional>

namespace vk {

namespace company_ops_detail {

// The tenant's client code, trimmed; none when absent, blank or unreadable.
QCoro::Task<std::optional<QString>> clientCode() {
    // An unreadable code counts as no code: the request then goes out without the code header and
    // query parameters instead of failing.
    try {
        const std::optional<QString> code = co_await AuthPreferences::getCodigoCliente();
        if (code && !code->trimmed().isEmpty()) co_return code->trimmed();
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<http::Headers> companyHeaders(std::optional<QString> code) {
    // Each value is read in a try of its own, so one that cannot be read costs its own header and
    // not the others. Blank values are left out rather than sent as empty headers.
    http::Headers headers;
    try {
        const std::optional<QString> token = co_await AuthPreferences::getSessionToken();
        if (token && !token->trimmed().isEmpty())
            headers.set("Authorization", QByteArray("Bearer ") + token->trimmed().toUtf8());
    } catch (...) {
    }
    try {
        const std::optional<QString> key = co_await AuthPreferences::getApiKey();
        if (key && !key->trimmed().isEmpty()) headers.set("X-API-KEY", key->trimmed().toUtf8());
    } catch (...) {
    }
    try {
        const QString machine = (co_await resolveMachineId()).trimmed();
        if (!machine.isEmpty()) headers.set("X-Machine-Id", machine.toUtf8());
    } catch (...) {
    }
    if (code) headers.set("X-Codigo-Cliente", code->toUtf8());
    co_return headers;
}

// One call on a client of its own. Never throws: a transport failure comes back as status 0.
QCoro::Task<CompanyServerAnswer> call(QString baseUrl, QString method, QString path,
                                      std::optional<QByteArray> body = std::nullopt) {
    CompanyServerAnswer answer;
    try {
        // Read once and used for both the header and the query, so the two cannot disagree within
        // a request.
        const std::optional<QString> code = co_await clientCode();
        http::RequestOptions options;
        options.method = method;
        options.path = path;
        options.headers = co_await companyHeaders(code);
        if (code)
            options.query = {{QStringLiteral("codigo"), *code}, {QStringLiteral("codigo_cliente"), *code}};
        if (body) options.body = http::Body::jsonBytes(*body);
        std::unique_ptr<http::HttpClient> client = VarkendalHttp::createClient(baseUrl);
        const http::HttpResponse response = co_await client->fetch(options);
        answer.status = response.statusCode;
        answer.body = response.body;
    } catch (const http::HttpError& e) {
        // A refused request still has an answer, so status and body are kept next to the failure
        // text. A filled failure therefore does not mean the server was silent; the status tells
        // that.
        if (e.response()) {
            answer.status = e.response()->statusCode;
            answer.body = e.response()->body;
        }
        answer.failure = e.message();
    } catch (const std::exception& e) {
        answer.failure = QString::fromUtf8(e.what());
    } catch (...) {
        answer.failure = QStringLiteral("erro desconhecido");
    }
    co_return answer;
}

}  // namespace company_ops_detail

SalesCompanyOps::~SalesCompanyOps() {
    // Another object may have taken the place since, and clearing it unconditionally would remove
    // that one.
    if (CompanyServerSource::instance() == this) CompanyServerSource::setInstance(nullptr);
}

QCoro::Task<CompanyServerAnswer> SalesCompanyOps::fetchCompanyProfile() {
    // Hands over the task without awaiting it. The address is read during this call and copied
    // into the task, which does not refer to this object afterwards.
    return company_ops_detail::call(requestBaseUrl(), QStringLiteral("GET"),
                                    QStringLiteral("/company/profile"));
}

QCoro::Task<CompanyServerAnswer> SalesCompanyOps::putCompanyProfile(QByteArray body) {
    return company_ops_detail::call(requestBaseUrl(), QStringLiteral("PUT"),
                                    QStringLiteral("/company/profile"), std::move(body));
}

QCoro::Task<CompanyServerAnswer> SalesCompanyOps::fetchCompanyLogo() {
    return company_ops_detail::call(requestBaseUrl(), QStringLiteral("GET"), QStringLiteral("/company/logo"));
}

QCoro::Task<CompanyServerAnswer> SalesCompanyOps::putCompanyLogo(QByteArray body) {
    return company_ops_detail::call(requestBaseUrl(), QStringLiteral("PUT"), QStringLiteral("/company/logo"),
                                    std::move(body));
}

QCoro::Task<CompanyServerAnswer> SalesCompanyOps::deleteCompanyLogo() {
    return company_ops_detail::call(requestBaseUrl(), QStringLiteral("DELETE"),
                                    QStringLiteral("/company/logo"));
}

QCoro::Task<CompanyServerAnswer> SalesCompanyOps::putCouponFooterMessage(QByteArray body) {
    return company_ops_detail::call(requestBaseUrl(), QStringLiteral("PUT"),
                                    QStringLiteral("/company/coupon-footer-message"), std::move(body));
}

}  // namespace vk
