/*
 * Turns each dispatch operation into one HTTP request under a common base path and maps the answer
 * to an object, a list, bytes or a yes/no. Reads go through checkedGet or checkedGetBytes and
 * carry their failure inside ReadResult. Writes that return an object can throw, so the screen
 * gets the server's own refusal; some deletes and cancellations reduce every failure to false
 * instead. Drafts are addressed by a text id, saved lines by a number, upload sessions by a token.
 * No state is kept between calls: the caller passes the id or token from an earlier answer to the
 * next call.
 */
#include "infrastructure/sales/ops/dispatch_ops.h"

#include "core/json/json_readers.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/yard_ops_support.h"
#include "infrastructure/sales/sales_support.h"

namespace vk {

namespace {

using Query = QList<QPair<QString, QString>>;

const QString kSaidasPath = QStringLiteral("/api/balanceiro/saidas-carga");

// Draft ids and session tokens come from earlier answers; each stays one path segment.
QString rascunhoPath(const QString& rascunhoId) {
    // Callers append suffixes such as "/itens" to this result. The id is encoded first, so the
    // slashes of the suffix stay real separators.
    return kSaidasPath + QStringLiteral("/rascunho/") + json::pathSegment(rascunhoId);
}

QString saidaPath(qint64 saidaId) {
    // The numeric id needs no encoding: 42 gives "/api/balanceiro/saidas-carga/42".
    return kSaidasPath + QLatin1Char('/') + QString::number(saidaId);
}

QString sessaoPath(const QString& token) {
    return kSaidasPath + QStringLiteral("/upload-sessao/") + json::pathSegment(token);
}

// Carries the verb inside the options, so that POST and PATCH writes can share fetch() and the
// single error policy of sendWrite.
http::RequestOptions jsonRequest(const char* method, QString path, const JsonObject& object) {
    http::RequestOptions options;
    options.method = QLatin1String(method);
    options.path = std::move(path);
    options.body = sales::jsonBody(object.json());
    return options;
}

// Judges one draft or line write: the answer object for an accepted status; a server refusal
// with "message" or "error" becomes ApiError, any other failure reaches the caller.
QCoro::Task<std::optional<JsonObject>> sendWrite(http::HttpClient* client, http::RequestOptions options,
                                                 bool acceptCreated, const char* operation) {
    // Only HttpError is handled here; any other exception passes to the caller without being
    // logged. The client is held by pointer across the await and must outlive it.
    try {
        const http::HttpResponse response = co_await client->fetch(std::move(options));
        // Calls that create a draft or a line pass true, so 200 and 201 both count. Changes and
        // the finalizing call pass false and accept 200 only.
        if (acceptCreated) co_return sales::yard::objectWhenOkOrCreated(response);
        co_return sales::yard::objectWhen(response, 200);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure(operation, e);
        // Throws when the server sent words for the user. The bare rethrow below is reached only
        // when it found none, and it keeps the original HttpError with its type intact.
        sales::yard::throwMessageOrError(e);
        throw;
    }
}

// The uploads: as above with "message" only.
QCoro::Task<std::optional<JsonObject>> sendUpload(http::HttpClient* client, QString path, http::Body body,
                                                  const char* operation) {
    const http::RequestOptions defaults;
    try {
        // path and body are parameters taken by value, so they live in the coroutine frame for as
        // long as the post is suspended.
        const http::HttpResponse response = co_await client->post(path, body, defaults);
        co_return sales::yard::objectWhenOkOrCreated(response);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure(operation, e);
        sales::yard::throwMessage(e);
        throw;
    }
}

}  // namespace

// Shared by the list reads. The strings are taken by value and moved on, while operation is a bare
// pointer that must stay valid until the task ends; the callers pass string literals.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesDispatchOps::fetchItems(QString path,
                                                                        QList<QPair<QString, QString>> query,
                                                                        QString what, const char* operation) {
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), std::move(path), std::move(query), std::move(what), operation,
        [](const Json& answer) -> std::optional<QList<JsonObject>> {
            // An answer that is not an object gives nullopt, which marks the read as failed, so a
            // malformed answer is not shown as an empty list. The empty list passed last is the
            // value for a 404.
            if (!answer.is_object()) return std::nullopt;
            return sales::yard::itemsOf(answer);
        },
        QList<JsonObject>());
}

namespace {

// The object a read answered with 200; none for a 404 or a 200 that is not an object (the
// server keeps none); the failure otherwise.
QCoro::Task<ReadResult<std::optional<JsonObject>>> objectRead(http::HttpClient& client, QString path,
                                                              QString what, const char* operation) {
    co_return co_await sales::checkedGet<std::optional<JsonObject>>(
        client, std::move(path), {}, std::move(what), operation,
        [](const Json& answer) -> std::optional<std::optional<JsonObject>> {
            // The outer optional says whether the answer is acceptable, the inner one whether
            // there is an object. in_place builds a filled outer with an empty inner, meaning
            // "read fine, nothing there"; a plain nullopt would leave the outer empty and turn
            // this into a failure.
            if (!answer.is_object()) return std::optional<std::optional<JsonObject>>(std::in_place);
            return std::optional<std::optional<JsonObject>>(std::in_place, JsonObject(answer));
        },
        std::optional<std::optional<JsonObject>>(std::in_place));
}

}  // namespace

// Unlike deleteQuietly, this can throw: a refusal with a "message" reaches the caller as an
// exception, and any other failure becomes false.
QCoro::Task<bool> SalesDispatchOps::deleteWithDevice(QString path, std::optional<QString> dispositivoId,
                                                     const char* operation) {
    // The device that holds the draft goes both in the query and in the body.
    Query query;
    http::Body body;
    const QString device = dispositivoId.value_or(QString()).trimmed();
    // A device of " tab-7 " is sent as "tab-7" in both places. An absent or blank one adds no
    // query entry and leaves the body as default-constructed.
    if (!device.isEmpty()) {
        query.append({QStringLiteral("dispositivo_id"), device});
        Json payload = Json::object();
        payload["dispositivo_id"] = toStd(device);
        body = sales::jsonBody(payload);
    }
    http::RequestOptions options;
    options.method = QStringLiteral("DELETE");
    options.path = path;
    options.query = query;
    options.body = body;
    try {
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        co_return response.statusCode == 200;
    } catch (const http::HttpError& e) {
        sales::yard::logFailure(operation, e);
        // An exception thrown from this handler is not caught by the handlers that follow, since
        // they guard only the try block. Without a message the call returns and control falls
        // through to the final false.
        sales::yard::throwMessage(e);
    } catch (const std::exception& e) {
        sales::yard::logFailure(operation, e);
    } catch (...) {
        sales::yard::logFailure(operation);
    }
    co_return false;
}

// For deletions where the caller needs only a yes or no. Just a 200 counts as done, so a 204 gives
// false too, and the server's reason goes no further than the log.
QCoro::Task<bool> SalesDispatchOps::deleteQuietly(QString path, const char* operation) {
    const http::Body noBody;
    const http::RequestOptions defaults;
    try {
        const http::HttpResponse response = co_await client().del(path, noBody, defaults);
        co_return response.statusCode == 200;
    } catch (const std::exception& e) {
        sales::yard::logFailure(operation, e);
    } catch (...) {
        sales::yard::logFailure(operation);
    }
    co_return false;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesDispatchOps::listSaidasCargaRascunhos(QString dispositivoId) {
    Query query;
    const QString device = dispositivoId.trimmed();
    // Without a device the filter is left out altogether rather than sent empty.
    if (!device.isEmpty()) query.append({QStringLiteral("dispositivo_id"), device});
    const QString path = kSaidasPath + QStringLiteral("/rascunhos");
    co_return co_await fetchItems(path, query, QStringLiteral("as operações de carga em andamento"),
                                  "listSaidasCargaRascunhos");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::createSaidaCargaRascunho(JsonObject cabecalho) {
    http::RequestOptions options = jsonRequest("POST", kSaidasPath + QStringLiteral("/rascunho"), cabecalho);
    co_return co_await sendWrite(&client(), std::move(options), true, "createSaidaCargaRascunho");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::updateSaidaCargaRascunho(QString rascunhoId,
                                                                                  JsonObject cabecalho) {
    // The draft id is used as given here and in the other draft and line writes; the photo and
    // termo calls trim it and stop on a blank one.
    http::RequestOptions options = jsonRequest("PATCH", rascunhoPath(rascunhoId), cabecalho);
    co_return co_await sendWrite(&client(), std::move(options), false, "updateSaidaCargaRascunho");
}

QCoro::Task<bool> SalesDispatchOps::descartarSaidaCargaRascunho(QString rascunhoId,
                                                                std::optional<QString> dispositivoId) {
    co_return co_await deleteWithDevice(rascunhoPath(rascunhoId), dispositivoId,
                                        "descartarSaidaCargaRascunho");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::addSaidaCargaRascunhoItem(QString rascunhoId,
                                                                                   JsonObject linha) {
    http::RequestOptions options =
        jsonRequest("POST", rascunhoPath(rascunhoId) + QStringLiteral("/itens"), linha);
    co_return co_await sendWrite(&client(), std::move(options), true, "addSaidaCargaRascunhoItem");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::updateSaidaCargaItem(qint64 saidaId,
                                                                              JsonObject alteracao) {
    http::RequestOptions options = jsonRequest("PATCH", saidaPath(saidaId), alteracao);
    co_return co_await sendWrite(&client(), std::move(options), false, "updateSaidaCargaItem");
}

QCoro::Task<bool> SalesDispatchOps::deleteSaidaCargaItem(qint64 saidaId,
                                                         std::optional<QString> dispositivoId) {
    co_return co_await deleteWithDevice(saidaPath(saidaId), dispositivoId, "deleteSaidaCargaItem");
}

// Closes the draft with the final data. It follows the policy of sendWrite, so a refusal arrives
// as an exception and not as an empty result.
QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::finalizarSaidaCargaRascunho(QString rascunhoId,
                                                                                     JsonObject dadosFinais) {
    http::RequestOptions options =
        jsonRequest("POST", rascunhoPath(rascunhoId) + QStringLiteral("/finalizar"), dadosFinais);
    co_return co_await sendWrite(&client(), std::move(options), false, "finalizarSaidaCargaRascunho");
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesDispatchOps::listSaidaCargaImagensOperacao(
    QString rascunhoId) {
    const QString id = rascunhoId.trimmed();
    // A blank id is a successful read of no photos, and no request is sent.
    if (id.isEmpty()) co_return QList<JsonObject>{};
    const QString path = rascunhoPath(id) + QStringLiteral("/imagens-operacao");
    const Query noQuery;
    co_return co_await fetchItems(path, noQuery, QStringLiteral("as fotos da carga"),
                                  "listSaidaCargaImagensOperacao");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::uploadSaidaCargaImagemOperacao(QString rascunhoId,
                                                                                        QByteArray bytes,
                                                                                        QString fileName) {
    const QString id = rascunhoId.trimmed();
    // None here means that nothing was sent; a refusal by the server is thrown by sendUpload.
    if (id.isEmpty()) co_return std::nullopt;
    http::MultipartForm form;
    http::MultipartFile file;
    file.field = QStringLiteral("file");
    file.data = bytes;
    file.fileName = fileName;
    // The file has to be in the form before the form is moved into the body below.
    form.files.append(file);
    const http::Body body = http::Body::form(std::move(form));
    const QString path = rascunhoPath(id) + QStringLiteral("/imagens-operacao");
    co_return co_await sendUpload(&client(), path, body, "uploadSaidaCargaImagemOperacao");
}

QCoro::Task<bool> SalesDispatchOps::deleteSaidaCargaImagemOperacao(QString rascunhoId, qint64 imagemId) {
    const QString id = rascunhoId.trimmed();
    // Image ids start at 1, so 0 or a negative number is answered with false without a request.
    // deleteSaidaCargaImagem makes no such check and sends the ids it gets.
    if (id.isEmpty() || imagemId < 1) co_return false;
    const QString path = rascunhoPath(id) + QStringLiteral("/imagens-operacao/") + QString::number(imagemId);
    co_return co_await deleteQuietly(path, "deleteSaidaCargaImagemOperacao");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::createSaidaCargaUploadSessao(
    QList<JsonObject> materiais, std::optional<qint64> saidaId) {
    Json payload = Json::object();
    // Starting from an explicit array means that an empty list of materials still goes out as an
    // array.
    Json list = Json::array();
    for (const JsonObject& material : materiais) list.push_back(material.json());
    payload["materiais"] = std::move(list);
    // The key is present only when the session belongs to an existing line.
    if (saidaId) payload["saida_carga_id"] = *saidaId;
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions defaults;
    const QString path = kSaidasPath + QStringLiteral("/upload-sessao");
    try {
        const http::HttpResponse response = co_await client().post(path, body, defaults);
        co_return sales::yard::objectWhenOkOrCreated(response);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("createSaidaCargaUploadSessao", e);
        // Differs from sendWrite in what happens without server words: there the HttpError is
        // rethrown, here the result is none. The caller therefore sees either an exception with a
        // text or an empty optional.
        sales::yard::throwMessageOrError(e);
    } catch (const std::exception& e) {
        sales::yard::logFailure("createSaidaCargaUploadSessao", e);
    } catch (...) {
        sales::yard::logFailure("createSaidaCargaUploadSessao");
    }
    co_return std::nullopt;
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesDispatchOps::fetchSaidaCargaUploadSessao(
    QString token) {
    // An unknown session (a 404) comes back as a successful read holding none, so callers can tell
    // it from a failed connection.
    co_return co_await objectRead(client(), sessaoPath(token), QStringLiteral("a sessão de envio de fotos"),
                                  "fetchSaidaCargaUploadSessao");
}

QCoro::Task<bool> SalesDispatchOps::cancelarSaidaCargaUploadSessao(QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) co_return false;
    const QString path = sessaoPath(trimmed) + QStringLiteral("/cancelar");
    const http::Body noBody;
    // The one request here with its own receive timeout; the others use default options.
    const http::RequestOptions options = sales::yard::receiveTimeout(15000);
    try {
        const http::HttpResponse response = co_await client().post(path, noBody, options);
        // The result is false for a blank token, a refusal and a network error alike, so it does
        // not prove that the session is still open.
        co_return response.statusCode == 200;
    } catch (const std::exception& e) {
        sales::yard::logFailure("cancelarSaidaCargaUploadSessao", e);
    } catch (...) {
        sales::yard::logFailure("cancelarSaidaCargaUploadSessao");
    }
    co_return false;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesDispatchOps::listSaidaCargaImagens(qint64 saidaId) {
    const QString path = saidaPath(saidaId) + QStringLiteral("/imagens");
    const Query noQuery;
    co_return co_await fetchItems(path, noQuery, QStringLiteral("as fotos da linha %1").arg(saidaId),
                                  "listSaidaCargaImagens");
}

QCoro::Task<bool> SalesDispatchOps::deleteSaidaCargaImagem(qint64 saidaId, qint64 imagemId) {
    const QString path = saidaPath(saidaId) + QStringLiteral("/imagens/") + QString::number(imagemId);
    co_return co_await deleteQuietly(path, "deleteSaidaCargaImagem");
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesDispatchOps::listSaidasCarga(
    bool includeRascunho, std::optional<QString> operacaoGrupoId) {
    Query query;
    // The request asks for at most 200 entries and has no paging, so a caller cannot reach further
    // entries through this method. With includeRascunho true and a group of " G7 ", the query is
    // limit=200, include_rascunho=1, operacao_grupo_id=G7.
    query.append({QStringLiteral("limit"), QStringLiteral("200")});
    // When false, the parameter is omitted, not sent as 0, which leaves the choice to the server's
    // default.
    if (includeRascunho) query.append({QStringLiteral("include_rascunho"), QStringLiteral("1")});
    const QString grupo = operacaoGrupoId.value_or(QString()).trimmed();
    if (!grupo.isEmpty()) query.append({QStringLiteral("operacao_grupo_id"), grupo});
    const QString path = kSaidasPath;
    co_return co_await fetchItems(path, query, QStringLiteral("as operações de carga"), "listSaidasCarga");
}

// Cancels through a POST with a set reason, whereas deleteSaidaCargaItem sends a DELETE to the
// line itself. A refusal gives false and its text is not passed on.
QCoro::Task<bool> SalesDispatchOps::cancelarSaidaCarga(qint64 saidaId, QString usuarioLogin) {
    Json payload = Json::object();
    payload["usuario_login"] = toStd(usuarioLogin);
    payload["motivo"] = "Cancelado pelo usuario";
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions defaults;
    const QString path = saidaPath(saidaId) + QStringLiteral("/cancelar");
    try {
        const http::HttpResponse response = co_await client().post(path, body, defaults);
        co_return response.statusCode == 200;
    } catch (const std::exception& e) {
        sales::yard::logFailure("cancelarSaidaCarga", e);
    } catch (...) {
        sales::yard::logFailure("cancelarSaidaCarga");
    }
    co_return false;
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesDispatchOps::fetchSaidaCargaTermo(
    QString rascunhoId) {
    const QString id = rascunhoId.trimmed();
    // The empty optional is a successful read without a termo, the same result as a 404.
    if (id.isEmpty()) co_return std::optional<JsonObject>();
    co_return co_await objectRead(client(), rascunhoPath(id) + QStringLiteral("/termo"),
                                  QStringLiteral("o termo da carga"), "fetchSaidaCargaTermo");
}

QCoro::Task<ReadResult<std::optional<QByteArray>>> SalesDispatchOps::fetchSaidaCargaTermoPdf(
    QString rascunhoId) {
    const QString id = rascunhoId.trimmed();
    if (id.isEmpty()) co_return std::optional<QByteArray>();
    const QString path = rascunhoPath(id) + QStringLiteral("/termo/content");
    // The same wording as in fetchSaidaCargaTermo, so both reads name the document alike when they
    // fail.
    const QString what = QStringLiteral("o termo da carga");
    co_return co_await sales::checkedGetBytes(client(), path, {}, http::RequestOptions(), what,
                                              "fetchSaidaCargaTermoPdf");
}

QCoro::Task<std::optional<JsonObject>> SalesDispatchOps::uploadSaidaCargaTermo(
    QString rascunhoId, QByteArray pdf, QString fileName, QString codigoOperacao, QString hashSha256Pdf,
    QString hashEvidencia) {
    const QString id = rascunhoId.trimmed();
    // An empty PDF is stopped here along with a blank id, so none can mean that no request was
    // made.
    if (id.isEmpty() || pdf.isEmpty()) co_return std::nullopt;
    http::MultipartForm form;
    http::MultipartFile file;
    file.field = QStringLiteral("file");
    file.data = pdf;
    file.fileName = fileName;
    form.files.append(file);
    // Each text field is sent trimmed, and only when something is left after trimming. The hashes
    // are the caller's values; nothing here computes them from pdf, so they must belong to the
    // very bytes passed in.
    if (!hashSha256Pdf.trimmed().isEmpty())
        form.fields.append({QStringLiteral("hash_sha256_pdf"), hashSha256Pdf.trimmed()});
    if (!hashEvidencia.trimmed().isEmpty())
        form.fields.append({QStringLiteral("hash_evidencia"), hashEvidencia.trimmed()});
    if (!codigoOperacao.trimmed().isEmpty())
        form.fields.append({QStringLiteral("codigo_operacao"), codigoOperacao.trimmed()});
    const http::Body body = http::Body::form(std::move(form));
    const QString path = rascunhoPath(id) + QStringLiteral("/termo");
    co_return co_await sendUpload(&client(), path, body, "uploadSaidaCargaTermo");
}

}  // namespace vk
