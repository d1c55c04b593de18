/*
 * Reads and maintains payee records on the server, with their bank accounts, PIX keys, address,
 * photo and documents. A method that acts on a stored record returns empty or false for an id
 * below 1 without sending anything; the others build a request, send it through client() and
 * mostly hand back the payee found in the answer. Failures take different roads, and a caller must
 * know which one applies. Deletions of a payee, account or key and the choice of a main one log
 * the error and return empty or false. Creating, updating and adding turn a refusal into an error
 * with a message for the screen, while address, photo and document calls let the client's
 * exception through.
 */
#include "infrastructure/sales/ops/payees_ops.h"

#include "infrastructure/sales/ops/payees_ops_internal.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"

#include <QRegularExpression>

#include <stdexcept>

namespace vk {

using payees::dataObjectOf;
using payees::errorBody;
using payees::messageText;
using payees::rawText;
using payees::request;

namespace payees_detail {

const QString kBase = QStringLiteral("/api/usuarios-pagamento");

// The suffix brings its own slash: id 7 with "/pix" gives the base path followed by "/7/pix".
QString payeePath(qint64 id, const QString& suffix = {}) {
    return kBase + QLatin1Char('/') + QString::number(id) + suffix;
}

// Any 2xx counts, a 204 included. The address, photo and document writes use this test; the
// record, account and PIX calls compare with exact codes instead.
bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The similar-record challenge of a 428 answer, when the server issued one.
std::optional<UsuarioPagamentoSuspectDuplicateException> parseSuspectDuplicateResponse(const Json& body) {
    // Both parts are needed to go on: the user types the number shown, and createUsuarioPagamento
    // sends it back together with the challenge id. With either one missing there is nothing to
    // answer, and the caller falls back to its general error.
    const QString challengeId = rawText(body, "challenge_id");
    const QString challengeCode = rawText(body, "challenge_code");
    if (challengeId.isEmpty() || challengeCode.isEmpty()) return std::nullopt;
    const auto matches = body.find("matches");
    // A missing list of matches leaves the list empty but does not cancel the challenge.
    QList<JsonObject> similar = matches != body.end() ? sales::objectList(*matches) : QList<JsonObject>();
    const QString message =
        messageText(body, "message")
            .value_or(
                QStringLiteral("Identificamos dados semelhantes. Digite o número exibido para continuar."));
    return UsuarioPagamentoSuspectDuplicateException(message, challengeId, challengeCode, std::move(similar));
}

// Turns a refused create or update into the error the payee screens act on; always throws.
[[noreturn]] void throwUsuarioPagamentoSaveError(const http::HttpError& error) {
    const int status = error.statusCode();
    const Json body = errorBody(error);
    std::optional<QString> message;
    QString code;
    if (body.is_object()) {
        code = rawText(body, "error");
        if (status == 409 && code == QLatin1String("documento_duplicado"))
            throw UsuarioPagamentoDocumentoCheck::fromApiMap(body).toException();
        if (status == 400) {
            if (code == QLatin1String("cpf_invalido") || code == QLatin1String("cnpj_invalido") ||
                code == QLatin1String("cpf_cnpj_invalido"))
                throw ApiError(messageText(body, "message").value_or(QStringLiteral("Documento inválido.")),
                               status, code);
            if (code == QLatin1String("desafio_invalido"))
                throw UsuarioPagamentoDesafioInvalidoException(
                    messageText(body, "message")
                        .value_or(QStringLiteral("Desafio expirado ou inválido. Tente salvar novamente.")));
        }
        if (status == 428) {
            // A 428 without a complete challenge falls through to the general error below.
            if (auto challenge = parseSuspectDuplicateResponse(body)) throw std::move(*challenge);
        }
        message = messageText(body, "message");
        // The server's "message" is preferred to its "error" text. The client's own message is
        // used only when the body is no object; an object with neither text gives the fixed
        // sentence.
        if (!message) message = messageText(body, "error");
    } else if (!error.message().trimmed().isEmpty()) {
        message = error.message();
    }
    throw ApiError(message.value_or(QStringLiteral("Erro ao salvar cadastro de pagamento")), status, code);
}

// A refused account or PIX key write whose answer is a JSON object; always throws.
[[noreturn]] void throwAccountOrPixError(const http::HttpError& error, const Json& body,
                                         const QString& conflictMessage, const QString& generalMessage) {
    std::optional<QString> message = messageText(body, "message");
    if (!message) message = messageText(body, "error");
    const int status = error.statusCode();
    throw ApiError(message.value_or(status == 409 ? conflictMessage : generalMessage), status,
                   rawText(body, "error"));
}

// Totals of the list page: numbers truncated, numeric texts read; anything else the fallback.
qint64 totalOf(const Json& body, const char* key, qint64 fallback) {
    // A text must be a whole decimal number: "12" gives 12, while "12.5" gives the fallback.
    const Json* value = json::firstPresent(body, {key});
    if (!value) return fallback;
    if (value->is_number()) return json::parseInt(*value);
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = json::stringValue(*value).toLongLong(&ok, 10);
        if (ok) return parsed;
    }
    return fallback;
}

// "type/subtype" with optional "; name=value" parameters, as a media type parser reads it.

}  // namespace payees_detail

// --- Reading and listing ------------------------------------------------------------------

QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesPayeesOps::getUsuarioPagamentoResult(
    qint64 usuarioId) {
    using Result = ReadResult<std::optional<JsonObject>>;
    // Three outcomes are kept apart: a payee, "no such payee" (an empty optional inside a good
    // result) and a failed read. An id below 1 cannot belong to a payee, so it is answered as
    // "none" without a request.
    if (usuarioId < 1) co_return std::optional<JsonObject>();
    const QString failed = readFailedMessage(QStringLiteral("o cadastro Conta/PIX"));
    try {
        http::RequestOptions options = request(QStringLiteral("GET"), payees_detail::payeePath(usuarioId));
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        if (response.statusCode == 200) {
            const Json body = sales::bodyJson(response);
            // A 200 whose body is no JSON at all is a proxy's page, not the server's answer.
            if (body.is_discarded()) co_return Result::failed(failed, response.statusCode);
            co_return dataObjectOf(body);
        }
        // A 404 is handled here and again in the handler below, because the same answer may come
        // as a returned response or as a thrown HttpError.
        if (response.statusCode == 404) co_return std::optional<JsonObject>();
        co_return Result::failed(failed, response.statusCode);
    } catch (const http::HttpError& e) {
        payees::logFailure("getUsuarioPagamentoResult", e);
        // The server says there is no such payee: an answer, not a failure.
        if (e.statusCode() == 404) co_return std::optional<JsonObject>();
        co_return Result::failed(failed, e.statusCode());
    } catch (const std::exception& e) {
        payees::logFailure("getUsuarioPagamentoResult", e);
    }
    // Reached after an exception that is no HttpError, so there is no status to pass on.
    co_return Result::failed(failed);
}

// Throws when the page cannot be read and does not return an empty list in its place, which would
// look like "no payees". listUsuariosPagamentoResult relies on that throw to report a failure.
QCoro::Task<UsuariosPagamentoListResult> SalesPayeesOps::listUsuariosPagamentoComTotais(
    QString query, int limit, bool includeAllPayments) {
    http::RequestOptions options = request(QStringLiteral("GET"), payees_detail::kBase);
    options.query.append({QStringLiteral("q"), query.trimmed()});
    options.query.append({QStringLiteral("limit"), QString::number(limit)});
    if (includeAllPayments)
        options.query.append({QStringLiteral("include_all_payments"), QStringLiteral("true")});
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    const Json body = sales::bodyJson(response);
    if (response.statusCode != 200 || !body.is_object()) {
        // A status of 0 or less is no HTTP status, so the message says "desconhecido" instead of a
        // number.
        const QString status =
            response.statusCode > 0 ? QString::number(response.statusCode) : QStringLiteral("desconhecido");
        throw ApiError(QStringLiteral("Nao foi possivel carregar cadastros Conta/PIX (status ") + status +
                           QStringLiteral(")."),
                       response.statusCode);
    }
    UsuariosPagamentoListResult result;
    const auto data = body.find("data");
    if (data != body.end() && data->is_array()) {
        result.items = sales::objectList(*data);
        // A missing or unreadable total falls back to the number of rows kept from this page: 3
        // rows without total_cadastros give a total of 3.
        result.totalCadastros = payees_detail::totalOf(body, "total_cadastros", result.items.size());
        result.totalFiltrados = payees_detail::totalOf(body, "total_filtrados", result.items.size());
    } else {
        // An object without a list under "data" is still accepted: it has no items, and its totals
        // are read with 0 as the fallback.
        result.totalCadastros = payees_detail::totalOf(body, "total_cadastros", 0);
        result.totalFiltrados = payees_detail::totalOf(body, "total_filtrados", 0);
    }
    co_return result;
}

// Keeps the rows and drops the totals; errors pass through. The limit and the query change places
// between this method and the one it calls.
QCoro::Task<QList<JsonObject>> SalesPayeesOps::listUsuariosPagamento(int limit, QString query,
                                                                     bool includeAllPayments) {
    const UsuariosPagamentoListResult result =
        co_await listUsuariosPagamentoComTotais(std::move(query), limit, includeAllPayments);
    co_return result.items;
}

// The variant for callers that want a failure as a value: whatever the listing throws becomes a
// failed result.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesPayeesOps::listUsuariosPagamentoResult(
    int limit, QString query, bool includeAllPayments) {
    // The exception is kept and dealt with after the handler, where it is logged and then turned
    // into the result.
    std::exception_ptr error;
    try {
        co_return co_await listUsuariosPagamento(limit, std::move(query), includeAllPayments);
    } catch (...) {
        error = std::current_exception();
    }
    sales::logReadFailure("listUsuariosPagamentoResult", error);
    co_return sales::readFailure(error, QStringLiteral("os cadastros Conta/PIX"));
}

// Asks whether a document is already registered. One that is empty after normalising gives a
// default check without a request, as there is nothing to compare.
QCoro::Task<UsuarioPagamentoDocumentoCheck> SalesPayeesOps::verificarDocumentoUsuarioPagamento(
    QString cpfCnpj, qint64 ignorarId) {
    const QString documento = normalizeCpfOrCnpj(cpfCnpj);
    if (documento.isEmpty()) co_return UsuarioPagamentoDocumentoCheck{};
    http::RequestOptions options =
        request(QStringLiteral("GET"), payees_detail::kBase + QStringLiteral("/verificar-documento"));
    options.query.append({QStringLiteral("cpf_cnpj"), documento});
    // Names a payee to leave out of the comparison, so that a record being edited need not clash
    // with itself. An id below 1 means that nobody is left out.
    if (ignorarId >= 1) options.query.append({QStringLiteral("ignorar_id"), QString::number(ignorarId)});

    // Exactly one half of the outcome matters: when failure is set, the response must not be read.
    // The other writes that use fetchKeepingFailure follow the same order.
    const payees::FetchOutcome outcome = co_await payees::fetchKeepingFailure(&client(), std::move(options));
    const http::HttpResponse& response = outcome.response;
    const std::optional<http::HttpError>& failure = outcome.failure;
    if (failure) {
        // The server may refuse the check itself (a 409) to say the document is taken.
        const Json body = errorBody(*failure);
        // Either sign is enough, a true "duplicado" or the code documento_duplicado. The refusal
        // then becomes a normal check result, so the caller finds a taken document in the return
        // value and not in an exception.
        if (body.is_object() && (json::isTrue(body.value("duplicado", Json())) ||
                                 rawText(body, "error") == QLatin1String("documento_duplicado")))
            co_return UsuarioPagamentoDocumentoCheck::fromApiMap(body);
        // Other refusals say nothing about the document and leave as the client's own error.
        throw *failure;
    }
    const Json body = sales::bodyJson(response);
    if (response.statusCode == 200 && body.is_object())
        co_return UsuarioPagamentoDocumentoCheck::fromApiMap(body);
    // Any other answer (another 2xx, a proxy's page) says nothing about the document: taking it
    // for "free" would let the payee be registered twice.
    throw ApiError(readFailedMessage(QStringLiteral("o documento no cadastro Conta/PIX")),
                   response.statusCode);
}

// --- Creating, updating, deleting ----------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::createUsuarioPagamento(
    QString nomeCompleto, QString cpfCnpj, QString telefone, QString challengeId, QString codigoDesafio) {
    Json payload = Json::object();
    payload["nome_completo"] = toStd(PaymentBeneficiaryRules::normalizeNameForSave(nomeCompleto));
    const QString documento = normalizeCpfOrCnpj(cpfCnpj);
    // Empty optional fields are left out of a new record, whereas updateUsuarioPagamento sends
    // them as null.
    if (!documento.isEmpty()) payload["cpf_cnpj"] = toStd(documento);
    // The phone goes through the same normaliser as the document.
    const QString fone = normalizeCpfOrCnpj(telefone);
    if (!fone.isEmpty()) payload["telefone"] = toStd(fone);
    // Each challenge field is sent when it is not blank, so a first attempt carries neither.
    if (!challengeId.trimmed().isEmpty()) payload["challenge_id"] = toStd(challengeId.trimmed());
    if (!codigoDesafio.trimmed().isEmpty()) payload["codigo_desafio"] = toStd(codigoDesafio.trimmed());

    http::RequestOptions options = request(QStringLiteral("POST"), payees_detail::kBase);
    options.body = sales::jsonBody(payload);
    // The two handlers separate a refusal from the rest: an HttpError is kept and becomes a typed
    // error below, while any other exception is logged and ends as an empty result.
    std::optional<http::HttpError> failure;
    http::HttpResponse response;
    try {
        response = co_await client().fetch(std::move(options));
    } catch (const http::HttpError& e) {
        failure = e;
    } catch (const std::exception& e) {
        payees::logFailure("createUsuarioPagamento", e);
        co_return std::nullopt;
    }
    // This call does not return, so past it the response is a real answer.
    if (failure) payees_detail::throwUsuarioPagamentoSaveError(*failure);
    if (response.statusCode == 200 || response.statusCode == 201) co_return dataObjectOf(response);
    co_return std::nullopt;
}

// Changes name, document and phone together. A blank name is left out of the request, but a blank
// document or phone is sent as null, so a caller must pass on the values it means to keep. With
// all three blank the payload is {"cpf_cnpj": null, "telefone": null}.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::updateUsuarioPagamento(qint64 usuarioId,
                                                                              QString nomeCompleto,
                                                                              QString cpfCnpj,
                                                                              QString telefone) {
    if (usuarioId < 1) co_return std::nullopt;
    Json payload = Json::object();
    if (!nomeCompleto.trimmed().isEmpty())
        payload["nome_completo"] = toStd(PaymentBeneficiaryRules::normalizeNameForSave(nomeCompleto));
    const QString documento = normalizeCpfOrCnpj(cpfCnpj);
    payload["cpf_cnpj"] = documento.isEmpty() ? Json(nullptr) : Json(toStd(documento));
    const QString fone = normalizeCpfOrCnpj(telefone);
    payload["telefone"] = fone.isEmpty() ? Json(nullptr) : Json(toStd(fone));

    http::RequestOptions options = request(QStringLiteral("PUT"), payees_detail::payeePath(usuarioId));
    options.body = sales::jsonBody(payload);
    std::optional<http::HttpError> failure;
    http::HttpResponse response;
    try {
        response = co_await client().fetch(std::move(options));
    } catch (const http::HttpError& e) {
        failure = e;
    } catch (const std::exception& e) {
        payees::logFailure("updateUsuarioPagamento", e);
        co_return std::nullopt;
    }
    // Throws the same typed errors as a creation does, so a screen can treat both alike.
    if (failure) payees_detail::throwUsuarioPagamentoSaveError(*failure);
    // Just a 200 is read here, while a creation accepts a 201 as well.
    if (response.statusCode == 200) co_return dataObjectOf(response);
    co_return std::nullopt;
}

// True means that the server answered exactly 200. Another status or an exception gives false, and
// the exception is logged, so false alone does not tell the two apart.
QCoro::Task<bool> SalesPayeesOps::deleteUsuarioPagamento(qint64 usuarioId) {
    if (usuarioId < 1) co_return false;
    try {
        http::RequestOptions options = request(QStringLiteral("DELETE"), payees_detail::payeePath(usuarioId));
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        co_return response.statusCode == 200;
    } catch (const std::exception& e) {
        payees::logFailure("deleteUsuarioPagamento", e);
    }
    co_return false;
}

// --- Bank accounts -------------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::addContaToUsuario(qint64 usuarioId, QString agencia,
                                                                         QString conta, QString bancoCodigo,
                                                                         QString bancoNome,
                                                                         QString tipoConta) {
    if (usuarioId < 1 || agencia.trimmed().isEmpty() || conta.trimmed().isEmpty()) co_return std::nullopt;
    Json payload = Json::object();
    if (!bancoNome.trimmed().isEmpty()) payload["banco_nome"] = toStd(bancoNome.trimmed());
    if (!bancoCodigo.trimmed().isEmpty()) payload["banco_codigo"] = toStd(bancoCodigo.trimmed());
    payload["agencia"] = toStd(agencia.trimmed());
    payload["conta"] = toStd(conta.trimmed());
    if (!tipoConta.trimmed().isEmpty()) payload["tipo_conta"] = toStd(tipoConta.trimmed());

    http::RequestOptions options =
        request(QStringLiteral("POST"), payees_detail::payeePath(usuarioId, QStringLiteral("/contas")));
    options.body = sales::jsonBody(payload);
    const payees::FetchOutcome outcome = co_await payees::fetchKeepingFailure(&client(), std::move(options));
    const http::HttpResponse& response = outcome.response;
    const std::optional<http::HttpError>& failure = outcome.failure;
    if (failure) {
        const Json body = errorBody(*failure);
        // A refusal whose body is no object has no text of the server's to show, so it ends as an
        // empty result. With an object the next call throws and does not return.
        if (!body.is_object()) co_return std::nullopt;
        payees_detail::throwAccountOrPixError(*failure, body, QStringLiteral("Conta bancária duplicada"),
                                              QStringLiteral("Erro ao adicionar conta"));
    }
    if (response.statusCode == 200 || response.statusCode == 201) co_return dataObjectOf(response);
    co_return std::nullopt;
}

namespace payees_detail {
// DELETE or PATCH of one account or key that answers the updated payee; never fails.
QCoro::Task<std::optional<JsonObject>> payeeFromSimpleWrite(http::HttpClient* client, QString method,
                                                            QString path, const char* operation) {
    try {
        http::RequestOptions options = request(method, path);
        const http::HttpResponse response = co_await client->fetch(std::move(options));
        // Another status falls through to the empty result without a log entry; the log records
        // exceptions only.
        if (response.statusCode == 200) co_return dataObjectOf(response);
    } catch (const std::exception& e) {
        payees::logFailure(operation, e);
    }
    co_return std::nullopt;
}
}  // namespace payees_detail

// The account id alone addresses the record, so the payee's id is not needed.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::deleteContaFromUsuario(qint64 contaId) {
    if (contaId < 1) co_return std::nullopt;
    const QString path = payees_detail::kBase + QStringLiteral("/contas/") + QString::number(contaId);
    co_return co_await payees_detail::payeeFromSimpleWrite(&client(), QStringLiteral("DELETE"), path,
                                                           "deleteContaFromUsuario");
}

// The request has no body: the account id and the last part of the path say all there is to say.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::setContaPrincipal(qint64 contaId) {
    if (contaId < 1) co_return std::nullopt;
    const QString path = payees_detail::kBase + QStringLiteral("/contas/") + QString::number(contaId) +
                         QStringLiteral("/principal");
    co_return co_await payees_detail::payeeFromSimpleWrite(&client(), QStringLiteral("PATCH"), path,
                                                           "setContaPrincipal");
}

// --- PIX keys ------------------------------------------------------------------------------

QCoro::Task<std::optional<UsuarioPagamentoPixResult>> SalesPayeesOps::addPixToUsuario(qint64 usuarioId,
                                                                                      QString chave,
                                                                                      QString tipoChave) {
    if (usuarioId < 1 || chave.trimmed().isEmpty()) co_return std::nullopt;
    Json payload = Json::object();
    payload["chave_pix"] = toStd(chave.trimmed());
    // The key type is sent even when blank, unlike the account type in addContaToUsuario, which is
    // then left out.
    payload["tipo_chave_pix"] = toStd(tipoChave.trimmed());

    http::RequestOptions options =
        request(QStringLiteral("POST"), payees_detail::payeePath(usuarioId, QStringLiteral("/pix")));
    options.body = sales::jsonBody(payload);
    const payees::FetchOutcome outcome = co_await payees::fetchKeepingFailure(&client(), std::move(options));
    const http::HttpResponse& response = outcome.response;
    const std::optional<http::HttpError>& failure = outcome.failure;
    if (failure) {
        const Json body = errorBody(*failure);
        if (!body.is_object()) co_return std::nullopt;
        payees_detail::throwAccountOrPixError(*failure, body, QStringLiteral("Chave PIX duplicada"),
                                              QStringLiteral("Erro ao adicionar PIX"));
    }
    if (response.statusCode != 200 && response.statusCode != 201) co_return std::nullopt;
    // The body is parsed once, because two things are taken from it: the payee and, beside it, the
    // id of the key.
    const Json body = sales::bodyJson(response);
    std::optional<JsonObject> usuario = dataObjectOf(body);
    // A success without a readable payee counts as no result, so a returned result has its payee
    // filled in. The key id may still be missing from it.
    if (!usuario) co_return std::nullopt;
    UsuarioPagamentoPixResult result;
    // Only a JSON number is an id here; a text is not read.
    const auto pixId = body.find("pix_id");
    if (pixId != body.end() && pixId->is_number()) result.pixId = json::parseInt(*pixId);
    result.usuario = std::move(usuario);
    co_return result;
}

// Replaces the text and type of a stored key, addressed by the key's own id. Both are sent on
// every call, so the type must be passed again even when just the key changes.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::updatePixOnUsuario(qint64 pixId, QString chave,
                                                                          QString tipoChave) {
    if (pixId < 1 || chave.trimmed().isEmpty()) co_return std::nullopt;
    Json payload = Json::object();
    payload["chave_pix"] = toStd(chave.trimmed());
    payload["tipo_chave_pix"] = toStd(tipoChave.trimmed());

    http::RequestOptions options = request(
        QStringLiteral("PATCH"), payees_detail::kBase + QStringLiteral("/pix/") + QString::number(pixId));
    options.body = sales::jsonBody(payload);
    const payees::FetchOutcome outcome = co_await payees::fetchKeepingFailure(&client(), std::move(options));
    const http::HttpResponse& response = outcome.response;
    const std::optional<http::HttpError>& failure = outcome.failure;
    if (failure) {
        const Json body = errorBody(*failure);
        // A refusal without a JSON object is thrown on as it came. addPixToUsuario returns an
        // empty result in the same case, so callers of this method must be ready for the client's
        // HttpError as well as for ApiError.
        if (!body.is_object()) throw *failure;
        payees_detail::throwAccountOrPixError(*failure, body, QStringLiteral("Chave PIX duplicada"),
                                              QStringLiteral("Erro ao atualizar PIX"));
    }
    if (response.statusCode == 200) co_return dataObjectOf(response);
    co_return std::nullopt;
}

// Like the account deletion, this reports trouble through an empty result and the log, not through
// an exception.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::deletePixFromUsuario(qint64 pixId) {
    if (pixId < 1) co_return std::nullopt;
    const QString path = payees_detail::kBase + QStringLiteral("/pix/") + QString::number(pixId);
    co_return co_await payees_detail::payeeFromSimpleWrite(&client(), QStringLiteral("DELETE"), path,
                                                           "deletePixFromUsuario");
}

// Same pattern as setContaPrincipal, for a key: a PATCH without a body whose answer is read as the
// payee.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::setPixPrincipal(qint64 pixId) {
    if (pixId < 1) co_return std::nullopt;
    const QString path = payees_detail::kBase + QStringLiteral("/pix/") + QString::number(pixId) +
                         QStringLiteral("/principal");
    co_return co_await payees_detail::payeeFromSimpleWrite(&client(), QStringLiteral("PATCH"), path,
                                                           "setPixPrincipal");
}

// --- Address, photo and documents ----------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::saveUsuarioPagamentoEndereco(qint64 usuarioId,
                                                                                    JsonObject endereco) {
    if (usuarioId < 1) co_return std::nullopt;
    http::RequestOptions options =
        request(QStringLiteral("PUT"), payees_detail::payeePath(usuarioId, QStringLiteral("/endereco")));
    options.body = sales::jsonBody(endereco.json());
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    if (payees_detail::isSuccess(response.statusCode)) co_return dataObjectOf(response);
    co_return std::nullopt;
}

QCoro::Task<bool> SalesPayeesOps::uploadUsuarioPagamentoFoto(qint64 usuarioId, QByteArray bytes,
                                                             QString fileName) {
    // An empty picture is refused before any request, like an invalid id.
    if (usuarioId < 1 || bytes.isEmpty()) co_return false;
    http::MultipartForm form;
    http::MultipartFile file;
    file.field = QStringLiteral("file");
    file.data = bytes;
    file.fileName = fileName;
    // The server stores every payee photo as JPEG, whatever the picked file was.
    file.contentType = "image/jpeg";
    form.files.append(file);
    http::RequestOptions options =
        request(QStringLiteral("POST"), payees_detail::payeePath(usuarioId, QStringLiteral("/foto")));
    options.body = http::Body::form(std::move(form));
    // Both limits are in milliseconds: 60 seconds to send the picture and 30 to receive the
    // answer.
    options.sendTimeoutMs = 60000;
    options.receiveTimeoutMs = 30000;
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    co_return payees_detail::isSuccess(response.statusCode);
}

// Any 2xx counts as deleted, and the client's exceptions reach the caller, unlike
// deleteUsuarioPagamento, which logs them and returns false.
QCoro::Task<bool> SalesPayeesOps::deleteUsuarioPagamentoFoto(qint64 usuarioId) {
    if (usuarioId < 1) co_return false;
    http::RequestOptions options =
        request(QStringLiteral("DELETE"), payees_detail::payeePath(usuarioId, QStringLiteral("/foto")));
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    co_return payees_detail::isSuccess(response.statusCode);
}

// Uploads one document file as a multipart form and returns the payee data from the answer. Unlike
// the photo, the file keeps a content type given by the caller, which must parse as a media type.
QCoro::Task<std::optional<JsonObject>> SalesPayeesOps::uploadUsuarioPagamentoDocumento(qint64 usuarioId,
                                                                                       QByteArray bytes,
                                                                                       QString fileName,
                                                                                       QString contentType) {
    if (usuarioId < 1 || bytes.isEmpty()) co_return std::nullopt;
    const std::optional<QString> mediaType = sales::parseMediaType(contentType);
    // A bad content type throws before anything is sent, while a bad id or an empty file just
    // gives an empty result. Callers therefore have to expect std::invalid_argument besides the
    // client's errors.
    if (!mediaType) throw std::invalid_argument("Tipo de conteúdo inválido: " + contentType.toStdString());
    http::MultipartForm form;
    // Each upload from here is sent with the kind "identidade"; the caller has no say in it.
    form.fields.append({QStringLiteral("tipo"), QStringLiteral("identidade")});
    http::MultipartFile file;
    file.field = QStringLiteral("file");
    file.data = bytes;
    file.fileName = fileName;
    // The parsed form of the type is sent, not the text the caller passed in.
    file.contentType = mediaType->toUtf8();
    form.files.append(file);
    http::RequestOptions options =
        request(QStringLiteral("POST"), payees_detail::payeePath(usuarioId, QStringLiteral("/documentos")));
    options.body = http::Body::form(std::move(form));
    // 90 seconds to send and 60 to receive, more than the photo gets in both directions.
    options.sendTimeoutMs = 90000;
    options.receiveTimeoutMs = 60000;
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    if (payees_detail::isSuccess(response.statusCode)) co_return dataObjectOf(response);
    co_return std::nullopt;
}

// Fetches the raw content of one document, addressed by the document's id without the payee's.
QCoro::Task<std::optional<QByteArray>> SalesPayeesOps::fetchUsuarioPagamentoDocumentoBytes(
    qint64 documentoId) {
    if (documentoId < 1) co_return std::nullopt;
    http::RequestOptions options =
        request(QStringLiteral("GET"), payees_detail::kBase + QStringLiteral("/documentos/") +
                                           QString::number(documentoId) + QStringLiteral("/conteudo"));
    // The content comes back in the answer, so it is the receiving limit that is set here, to 60
    // seconds.
    options.receiveTimeoutMs = 60000;
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    // A 200 with an empty body counts as no document, so a returned array holds at least one byte.
    if (response.statusCode == 200 && !response.body.isEmpty()) co_return response.body;
    co_return std::nullopt;
}

// False covers an id below 1 and a returned status outside 2xx; a request that throws does not end
// as false but reaches the caller.
QCoro::Task<bool> SalesPayeesOps::deleteUsuarioPagamentoDocumento(qint64 documentoId) {
    if (documentoId < 1) co_return false;
    http::RequestOptions options =
        request(QStringLiteral("DELETE"),
                payees_detail::kBase + QStringLiteral("/documentos/") + QString::number(documentoId));
    const http::HttpResponse response = co_await client().fetch(std::move(options));
    co_return payees_detail::isSuccess(response.statusCode);
}

}  // namespace vk
