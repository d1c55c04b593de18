/*
 * Sends the weigher station's requests to the server and sorts the outcomes in three ways. Reads
 * give a ReadResult, which keeps "there is none" apart from "could not be asked". Opening, photo
 * upload and client changes log whatever the request throws and give nothing. Item writes,
 * finalising and deletion log an http::HttpError and throw: throwErrorOr turns a JSON-object body
 * into an ApiError, and when it returns instead, the original error goes on to the caller. The
 * methods store nothing in the object, so the operation code and the item id are what tie one call
 * to the next.
 */
#include "infrastructure/sales/ops/weigher_ops.h"

#include "core/json/json_readers.h"
#include "infrastructure/sales/ops/yard_ops_support.h"
#include "infrastructure/sales/sales_support.h"

#include <exception>

namespace vk {

namespace {

using Query = QList<QPair<QString, QString>>;

// Writes name the operation trimmed and upper-cased.
Json codeOnlyBody(const QString& codigo) {
    Json payload = Json::object();
    // " ab12 " goes out as "AB12". Callers add their own members to the returned object before it
    // is encoded.
    payload["codigo_operacao"] = toStd(codigo.trimmed().toUpper());
    return payload;
}

// The operation's own path; reads and the client change upper-case the code but keep its blanks.
QString operacaoPath(const QString& code) {
    return QStringLiteral("/api/balanceiro/operacao/") + json::pathSegment(code);
}

}  // namespace

// Accepts 200 as well as 201, unlike addBalanceiroItem, which takes 201 alone. The caller cannot
// tell a refusal from a time-out here: both end in the empty result, and only the log has the
// difference.
QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::openBalanceiroOperacao(qint64 responsavelUserId) {
    Json payload = Json::object();
    payload["responsavel_user_id"] = responsavelUserId;
    payload["cliente_nome"] = "";
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(20000);
    const QString path = QStringLiteral("/api/balanceiro/operacao/open");
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        co_return sales::yard::objectWhenOkOrCreated(response);
    } catch (const std::exception& e) {
        sales::yard::logFailure("openBalanceiroOperacao", e);
    } catch (...) {
        sales::yard::logFailure("openBalanceiroOperacao");
    }
    // Reached from the two handlers only, since the try block returns on every path that does not
    // throw.
    co_return std::nullopt;
}

// The two optionals have separate meanings: the inner one says whether there is an open operation,
// the outer one whether the body could be read as an answer at all.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesWeigherOps::fetchOpenBalanceiroOperacao(
    qint64 responsavelUserId) {
    Query query;
    query.append({QStringLiteral("responsavel_user_id"), QString::number(responsavelUserId)});
    using Answer = std::optional<JsonObject>;
    // A 404, or a 200 that is no object, is the server's "no open operation"; a body that is no
    // JSON at all (a proxy's page) is a failure, as any other status.
    co_return co_await sales::checkedGet<Answer>(
        client(), QStringLiteral("/api/balanceiro/operacao/open"), std::move(query),
        QStringLiteral("a operação aberta do balanceiro"), "fetchOpenBalanceiroOperacao",
        [](const Json& body) -> std::optional<Answer> {
            // Answer() is a filled outer optional around an empty inner one, so a list or a null
            // body reads as "none". Returning std::nullopt here would leave the outer one empty
            // and lose that meaning.
            if (!body.is_object()) return Answer();
            return Answer(JsonObject(body));
        },
        Answer(), sales::yard::receiveTimeout(15000));
}

// Sends the request itself instead of going through checkedGet, because an import has to let the
// server's refusal out as an exception while a plain read returns it as a value.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesWeigherOps::fetchBalanceiroOperacao(QString codigo,
                                                                                            bool forImport) {
    Query query;
    if (forImport) query.append({QStringLiteral("for_import"), QStringLiteral("1")});
    const http::RequestOptions options = sales::yard::receiveTimeout(15000);
    const QString path = operacaoPath(codigo.toUpper());
    const QString what = QStringLiteral("a operação %1 do balanceiro").arg(codigo.trimmed().toUpper());
    // Holds the exception past its handler, so that both handlers share the sorting below. It is
    // set whenever control gets there, as the try block itself always returns or throws.
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await client().get(path, query, options);
        // A status other than 200 that arrives without an exception, such as 204, is a failure and
        // not "none".
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        // The status is known to be 200 by now, so an empty result means only that the body is not
        // a JSON object, which reads as no such operation.
        co_return sales::yard::objectWhen(response, 200);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("fetchBalanceiroOperacao", e);
        // The import shows the server's own refusal ("already imported", ...).
        if (forImport) sales::yard::throwErrorOr(e, QStringLiteral("Falha ao buscar operacao balanceiro"));
        error = std::current_exception();
    } catch (...) {
        error = std::current_exception();
    }
    const ReadFailure failure = sales::readFailure(error, what);
    // A successful result holding nothing. This test comes before logReadFailure, so a missing
    // operation is not logged as a failed read.
    if (failure.statusCode == 404) co_return std::optional<JsonObject>();
    sales::logReadFailure("fetchBalanceiroOperacao", error);
    co_return failure;
}

// The finalizado flag picks both the server's filter and the wording of the failure text; limit is
// passed on unchanged.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesWeigherOps::fetchBalanceiroOperacoes(bool finalizado,
                                                                                     int limit) {
    Query query;
    query.append({QStringLiteral("limit"), QString::number(limit)});
    query.append({QStringLiteral("finalizado"), finalizado ? QStringLiteral("1") : QStringLiteral("0")});
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/balanceiro/operacoes"), query,
        finalizado ? QStringLiteral("as operações finalizadas do balanceiro")
                   : QStringLiteral("as operações recentes do balanceiro"),
        "fetchBalanceiroOperacoes",
        [](const Json& answer) -> std::optional<QList<JsonObject>> {
            if (!answer.is_object()) return std::nullopt;
            const auto it = answer.find("operacoes");
            // {} and {"operacoes": null} both read as an empty list, while {"operacoes": 5} gives
            // std::nullopt, so a malformed answer is not taken for a station without operations.
            if (it == answer.end() || it->is_null()) return QList<JsonObject>();
            if (!it->is_array()) return std::nullopt;
            return sales::objectList(*it);
        },
        std::nullopt, sales::yard::receiveTimeout(20000));
}

// Catches http::HttpError only; any other exception passes to the caller without being logged
// here.
QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::addBalanceiroItem(QString codigo, qint64 materialId,
                                                                          double pesoKg,
                                                                          std::optional<qint64> clienteId,
                                                                          QString clienteNome) {
    Json payload = codeOnlyBody(codigo);
    payload["material_id"] = materialId;
    payload["peso"] = pesoKg;
    // Without an id the member is left out altogether rather than sent as null; the name is sent
    // in either case.
    if (clienteId) payload["cliente_id"] = *clienteId;
    payload["cliente_nome"] = toStd(clienteNome);
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(20000);
    const QString path = QStringLiteral("/api/balanceiro/item");
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        // Only a created item counts; the server answers 201 for a new one.
        co_return sales::yard::objectWhen(response, 201);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("addBalanceiroItem", e);
        // Looks for "error" first and then "detail": {"detail":"x"} gives "x", and {} gives the
        // fallback text.
        sales::yard::throwErrorOr(e, QStringLiteral("Falha ao inserir item"), "detail");
        // Reached when the failure carried no JSON-object body, for example a lost connection. A
        // bare throw passes on the same exception object, with its status and response.
        throw;
    }
}

// The item is named by the path and its operation by the body. Client fields are not part of this
// request, unlike in addBalanceiroItem.
QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::updateBalanceiroItem(QString codigo, qint64 itemId,
                                                                             qint64 materialId,
                                                                             double pesoKg) {
    Json payload = codeOnlyBody(codigo);
    payload["material_id"] = materialId;
    payload["peso"] = pesoKg;
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(20000);
    const QString path = QStringLiteral("/api/balanceiro/item/") + QString::number(itemId);
    try {
        const http::HttpResponse response = co_await client().put(path, body, options);
        co_return sales::yard::objectWhen(response, 200);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("updateBalanceiroItem", e);
        sales::yard::throwErrorOr(e, QStringLiteral("Falha ao atualizar item"));
        throw;
    }
}

QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::deleteBalanceiroItem(QString codigo, qint64 itemId) {
    // This DELETE carries a body, because the path holds just the item id and the operation code
    // has to travel with it.
    const http::Body body = sales::jsonBody(codeOnlyBody(codigo));
    const http::RequestOptions options = sales::yard::receiveTimeout(20000);
    const QString path = QStringLiteral("/api/balanceiro/item/") + QString::number(itemId);
    try {
        const http::HttpResponse response = co_await client().del(path, body, options);
        co_return sales::yard::objectWhen(response, 200);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("deleteBalanceiroItem", e);
        sales::yard::throwErrorOr(e, QStringLiteral("Falha ao excluir item"));
        throw;
    }
}

// Sends one multipart form with three text fields and the file. Only a 201 holding a JSON object
// counts as stored; a 200 gives nothing, just as an exception does.
QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::uploadBalanceiroImagem(QString codigo, qint64 itemId,
                                                                               QString tipo, QByteArray bytes,
                                                                               QString fileName) {
    http::MultipartForm form;
    form.fields.append({QStringLiteral("codigo_operacao"), codigo});
    form.fields.append({QStringLiteral("balanceiro_item_id"), QString::number(itemId)});
    form.fields.append({QStringLiteral("tipo"), tipo});
    http::MultipartFile file;
    file.field = QStringLiteral("file");
    file.data = bytes;
    file.fileName = fileName;
    file.contentType = "image/jpeg";
    form.files.append(file);
    // The form is moved from here, so fields and files have to be appended before this line.
    const http::Body body = http::Body::form(std::move(form));
    const http::RequestOptions options = sales::yard::receiveTimeout(60000);
    const QString path = QStringLiteral("/api/balanceiro/imagem");
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        co_return sales::yard::objectWhen(response, 201);
    } catch (const std::exception& e) {
        sales::yard::logFailure("uploadBalanceiroImagem", e);
    } catch (...) {
        sales::yard::logFailure("uploadBalanceiroImagem");
    }
    co_return std::nullopt;
}

QCoro::Task<ReadResult<std::optional<QByteArray>>> SalesWeigherOps::fetchBalanceiroImagemBytes(
    QString referencia) {
    // "/api/x/7" is requested as it stands, while "fotos/7.jpg" becomes the remote_path value,
    // encoded by pathSegment. The prefix test is case-sensitive, and an empty reference takes the
    // second form.
    const QString path =
        referencia.startsWith(QLatin1String("/api/"))
            ? referencia
            : QStringLiteral("/api/balanceiro/imagem/content?remote_path=") + json::pathSegment(referencia);
    const QString what = QStringLiteral("a foto da pesagem");
    co_return co_await sales::checkedGetBytes(client(), path, {}, sales::yard::receiveTimeout(30000), what,
                                              "fetchBalanceiroImagemBytes");
}

QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::updateBalanceiroOperacaoCliente(
    QString codigo, bool clear, std::optional<qint64> clienteId, QString clienteNome) {
    Json payload = Json::object();
    // clear wins over the other arguments: clienteId and clienteNome are then ignored. Otherwise
    // the name is always sent and the id only when there is one.
    if (clear) {
        payload["clear_cliente"] = true;
    } else {
        if (clienteId) payload["cliente_id"] = *clienteId;
        payload["cliente_nome"] = toStd(clienteNome);
    }
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(15000);
    const QString path = operacaoPath(codigo.toUpper());
    try {
        const http::HttpResponse response = co_await client().patch(path, body, options);
        co_return sales::yard::objectWhen(response, 200);
    } catch (const std::exception& e) {
        sales::yard::logFailure("updateBalanceiroOperacaoCliente", e);
    } catch (...) {
        sales::yard::logFailure("updateBalanceiroOperacaoCliente");
    }
    co_return std::nullopt;
}

// The path is fixed, so the code in the body alone says which operation is finalised. Anything but
// a 200 with a JSON object gives nothing or throws.
QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::finalizeBalanceiroOperacao(
    QString codigo, std::optional<qint64> clienteId, QString clienteNome) {
    Json payload = codeOnlyBody(codigo);
    if (clienteId) payload["cliente_id"] = *clienteId;
    payload["cliente_nome"] = toStd(clienteNome);
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(30000);
    const QString path = QStringLiteral("/api/balanceiro/operacao/finalizar");
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        co_return sales::yard::objectWhen(response, 200);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("finalizeBalanceiroOperacao", e);
        sales::yard::throwErrorOr(e, QStringLiteral("Falha ao finalizar operacao balanceiro"));
        throw;
    }
}

// Both attempts use client(), the second after a suspension, so this object must outlive the
// returned task.
QCoro::Task<std::optional<JsonObject>> SalesWeigherOps::deleteBalanceiroOperacao(QString codigo) {
    const QString path = operacaoPath(codigo.trimmed().toUpper());
    const http::Body noBody;
    const http::RequestOptions options = sales::yard::receiveTimeout(60000);
    // The two copies serve different ends: the pointer rethrows the original exception at the end,
    // and the HttpError gives its status and body once the handler is left. The second request has
    // to wait until then, as co_await is not allowed inside a handler.
    std::exception_ptr firstFailure;
    std::optional<http::HttpError> firstError;
    try {
        const http::HttpResponse response = co_await client().del(path, noBody, options);
        co_return sales::yard::objectWhen(response, 200);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("deleteBalanceiroOperacao", e);
        firstFailure = std::current_exception();
        firstError.emplace(e);
    }
    // firstError is always set here: a DELETE that does not throw has returned, and an exception
    // of another type has left the coroutine.
    if (firstError->statusCode() == 405) {
        // Servers that refuse DELETE on this path take the deletion as a POST.
        const QString fallbackPath = path + QStringLiteral("/delete");
        try {
            const http::HttpResponse response = co_await client().post(fallbackPath, noBody, options);
            // Returns only for a 200 with a JSON object. Any other outcome of the POST falls
            // through to the report of the first refusal.
            if (auto deleted = sales::yard::objectWhen(response, 200)) co_return deleted;
        } catch (const std::exception& e) {
            sales::yard::logFailure("deleteBalanceiroOperacao", e);
        } catch (...) {
            sales::yard::logFailure("deleteBalanceiroOperacao");
        }
    }
    // Reports the DELETE's error even when the POST failed too, so after a fallback the ApiError
    // carries status 405.
    sales::yard::throwErrorOr(*firstError, QStringLiteral("Falha ao excluir operacao"));
    std::rethrow_exception(firstFailure);
}

}  // namespace vk
