// Saved PIX data, the payee registration policy and client PIX sessions.
#include "infrastructure/sales/ops/payees_ops.h"

#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/payees_ops_internal.h"

namespace vk {

using payees::request;

namespace {

// Creation posts to this path as it stands; querying and cancelling append the token to it as one
// segment.
const QString kSessions = QStringLiteral("/api/sessao-clientes");

// An array, a scalar or null in the body gives none, so callers get a real JSON object or nothing.
std::optional<JsonObject> objectBody(const http::HttpResponse& response) {
    const Json body = sales::bodyJson(response);
    if (!body.is_object()) return std::nullopt;
    return JsonObject(body);
}

}  // namespace

// The result has three readings: a record, a successful read without one (blank key, or a 404
// raised by the client), and a failure. Callers must keep the last two apart, since a failure says
// nothing about whether the key is saved.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesPayeesOps::lookupSavedPixByKeyResult(
    QString chave, QString tipoChave) {
    using Answer = std::optional<JsonObject>;
    const QString key = chave.trimmed();
    if (key.isEmpty()) co_return Answer();
    const QString what = QStringLiteral("os dados PIX salvos");
    try {
        http::RequestOptions options =
            request(QStringLiteral("GET"), QStringLiteral("/api/pagamentos-dados/lookup"));
        options.query.append({QStringLiteral("chave_pix"), key});
        // A blank type is left out of the query rather than sent empty.
        if (!tipoChave.trimmed().isEmpty())
            options.query.append({QStringLiteral("tipo_chave_pix"), tipoChave.trimmed()});
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        if (response.statusCode == 200) co_return payees::dataObjectOf(response);
        // Reached when the fetch returns, rather than throws, a status other than 200; even
        // another 2xx counts as a failed read here.
        co_return sales::readFailure(response.statusCode, what);
    } catch (const http::HttpError& e) {
        // A missing record is an ordinary answer, so it leaves before the log and the failure.
        // This handler has to stay ahead of the std::exception one, which would catch HttpError as
        // well.
        if (e.statusCode() == 404) co_return Answer();
        payees::logFailure("lookupSavedPixByKey", e);
        co_return sales::readFailure(std::current_exception(), what);
    } catch (const std::exception& e) {
        payees::logFailure("lookupSavedPixByKey", e);
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesPayeesOps::listSavedPixResult(int limit, QString search,
                                                                              QString paymentType) {
    const QString text = search.trimmed();
    const QString tipo = paymentType.trimmed().toLower();
    // Zero and negative limits mean 500, and anything above 1000 is cut to 1000: -1 gives 500, 200
    // stays 200, 3000 gives 1000.
    const int effectiveLimit = limit <= 0 ? 500 : (limit > 1000 ? 1000 : limit);
    const QString what = QStringLiteral("os dados PIX/conta salvos");
    try {
        http::RequestOptions options =
            request(QStringLiteral("GET"), QStringLiteral("/api/pagamentos-dados/search"));
        // The server matches the one search text against each of these.
        options.query.append({QStringLiteral("nome"), text});
        options.query.append({QStringLiteral("q"), text});
        options.query.append({QStringLiteral("chave_pix"), text});
        options.query.append({QStringLiteral("cpf_cnpj"), text});
        options.query.append({QStringLiteral("limit"), QString::number(effectiveLimit)});
        // A type other than these two, blank included, is dropped without an error and the list is
        // asked for without that filter. Trimming and lowering came first, so " PIX " still
        // filters as pix.
        if (tipo == QLatin1String("pix") || tipo == QLatin1String("banco"))
            options.query.append({QStringLiteral("tipo_pagamento"), tipo});
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) {
            const auto data = body.find("data");
            // Only an array under "data" is a list. A 200 of another shape falls through to the
            // failure below, so it cannot pass for an empty list.
            if (data != body.end() && data->is_array()) co_return sales::objectList(*data);
        }
        co_return sales::readFailure(response.statusCode, what);
    } catch (const std::exception& e) {
        payees::logFailure("listSavedPix", e);
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<ReadResult<JsonObject>> SalesPayeesOps::getPixCadastroPolicyResult() {
    const QString what = QStringLiteral("as regras de cadastro Conta/PIX");
    try {
        http::RequestOptions options =
            request(QStringLiteral("GET"), QStringLiteral("/api/pix-cadastro-policy"));
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) {
            const auto policy = body.find("policy");
            if (policy != body.end() && policy->is_object()) co_return JsonObject(*policy);
            // Without a nested "policy" object the whole body is taken as the policy, so a 200
            // with a JSON object succeeds whatever its members are.
            co_return JsonObject(body);
        }
        co_return sales::readFailure(response.statusCode, what);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("getPixCadastroPolicy: ") + payees::errorText(e);
        co_return sales::readFailure(std::current_exception(), what);
    }
}

// True means a status from 200 to 299. A refusal and a dropped connection both come back as false,
// and only a thrown error reaches the debug log.
QCoro::Task<bool> SalesPayeesOps::savePixCadastroPolicy(JsonObject policy) {
    try {
        http::RequestOptions options =
            request(QStringLiteral("PUT"), QStringLiteral("/api/pix-cadastro-policy"));
        options.body = sales::jsonBody(policy.json());
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        co_return response.statusCode >= 200 && response.statusCode <= 299;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("savePixCadastroPolicy: ") + payees::errorText(e);
    }
    co_return false;
}

// Unlike cancelarSessaoClientePix, this one throws when the request fails, so the caller needs a
// handler; none means an answer came back without a usable session.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::criarSessaoClientePix(qint64 usuarioPagamentoId) {
    Json payload = Json::object();
    // An id below 1 stands for no user: the member is left out and the body is sent as {}.
    if (usuarioPagamentoId >= 1) payload["usuario_pagamento_id"] = usuarioPagamentoId;
    http::RequestOptions options = request(QStringLiteral("POST"), kSessions);
    options.body = sales::jsonBody(payload);
    options.receiveTimeoutMs = 20000;
    // The failure is held as a value so that its body can be examined outside a handler. The two
    // references below point into outcome, which must live as long as they are used.
    const payees::FetchOutcome outcome = co_await payees::fetchKeepingFailure(&client(), std::move(options));
    const http::HttpResponse& response = outcome.response;
    const std::optional<http::HttpError>& failure = outcome.failure;
    if (failure) {
        const Json body = payees::errorBody(*failure);
        // With no JSON object in the error body there is nothing to quote, so the HttpError goes
        // on unchanged. Otherwise ApiError carries the server's "error" text, or the fixed one,
        // with the same status.
        if (!body.is_object()) throw *failure;
        throw ApiError(
            payees::messageText(body, "error").value_or(QStringLiteral("Falha ao criar sessao PIX")),
            failure->statusCode());
    }
    if (response.statusCode == 200 || response.statusCode == 201) co_return objectBody(response);
    co_return std::nullopt;
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesPayeesOps::consultarSessaoClientePix(QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) co_return std::optional<JsonObject>();
    http::RequestOptions options;
    options.receiveTimeoutMs = 15000;
    // The outer optional tells whether the body can be used; the inner one is the value handed
    // back. An array or null body is thus marked unusable, not reported as a missing session.
    const auto session = [](const Json& body) -> std::optional<std::optional<JsonObject>> {
        if (!body.is_object()) return std::nullopt;
        return std::optional<JsonObject>(JsonObject(body));
    };
    // The token is outside text: one path segment, whatever it holds.
    co_return co_await sales::checkedGet<std::optional<JsonObject>>(
        client(), kSessions + QLatin1Char('/') + json::pathSegment(trimmed), {},
        QStringLiteral("a sessão PIX"), "consultarSessaoClientePix", session, std::nullopt,
        std::move(options));
}

// None covers a blank token, a status other than 200, a body that is no object and a thrown error,
// which is logged; the caller cannot tell them apart.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::cancelarSessaoClientePix(QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    try {
        http::RequestOptions options =
            request(QStringLiteral("POST"),
                    kSessions + QLatin1Char('/') + json::pathSegment(trimmed) + QStringLiteral("/cancelar"));
        options.receiveTimeoutMs = 15000;
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        if (response.statusCode == 200) co_return objectBody(response);
    } catch (const std::exception& e) {
        payees::logFailure("cancelarSessaoClientePix", e);
    }
    co_return std::nullopt;
}

}  // namespace vk
