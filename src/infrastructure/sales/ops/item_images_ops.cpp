/*
 * Sends item photos and verification terms of orders to the server over HTTP and turns its answers
 * into JSON objects, picture bytes or failures. The photo upload and the two term steps post
 * through client() and accept only an object with a fitting status, while the two photo reads go
 * through the shared checkedGet helpers, which carry the failure back in a ReadResult. The
 * reserving and the confirming step build their path and optional fields with the same helpers, so
 * both use the same key names. No state is kept here between calls.
 */
#include "infrastructure/sales/ops/item_images_ops.h"

#include "infrastructure/sales/iso_date_text.h"
#include "infrastructure/sales/sales_support.h"

#include <QUrl>
#include <QUrlQuery>

namespace vk {

namespace item_images_detail {

// Used for the photo upload only; the term steps below compare exact status codes instead.
bool is2xx(const http::HttpResponse& response) {
    return response.statusCode >= 200 && response.statusCode <= 299;
}

// Text that is blank after trimming leaves its key out of the body altogether, so the server sees
// a missing field and not an empty one: "  Ana " is sent as "Ana", "   " is not sent.
void putTrimmed(Json& body, const char* key, const QString& text) {
    const QString t = text.trimmed();
    if (!t.isEmpty()) body[key] = json::fromQString(t);
}

// Presence decides, not the value: an order total of 0.0 is still sent as "valor", while an unset
// total or date adds no key.
void putTermValues(Json& body, const std::optional<double>& orderTotal,
                   const std::optional<QDateTime>& signedAt, const std::optional<QDateTime>& acceptedAt) {
    if (orderTotal) body["valor"] = *orderTotal;
    if (signedAt) body["data_assinatura"] = json::fromQString(sales::isoDateTimeText(*signedAt));
    if (acceptedAt) body["data_aceite"] = json::fromQString(sales::isoDateTimeText(*acceptedAt));
}

// "/api/orders/<number>/termo-verificacao/<step>"; the number is one path segment whatever it
// holds.
QString termPath(const QString& orderNumber, const char* step) {
    // step is put in as it stands, without escaping, so it has to be a fixed plain word; the
    // callers pass "reservar" and "confirmar".
    return QString(QStringLiteral("/api/orders/") + json::pathSegment(orderNumber) +
                   QStringLiteral("/termo-verificacao/") + QLatin1String(step));
}

}  // namespace item_images_detail

// --- Item photos ------------------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesItemImagesOps::uploadItemPedidoImagem(QByteArray bytes,
                                                                                  QString fileName,
                                                                                  qint64 itemId,
                                                                                  QString tipo) {
    // The try block spans building the form as well as the awaited request, since an exception
    // from the request surfaces at the co_await. Whatever is thrown ends in the empty answer after
    // the block.
    try {
        http::MultipartForm form;
        form.fields.append({QStringLiteral("tipo"), tipo});
        http::MultipartFile file;
        file.field = QStringLiteral("file");
        file.data = bytes;
        file.fileName = fileName;
        // The part is declared as JPEG whatever the file name says, and the bytes are sent without
        // conversion.
        file.contentType = "image/jpeg";
        form.files.append(file);
        http::RequestOptions options = skipWriteConfirmOptions(true);
        options.receiveTimeoutMs = 60000;
        const http::Body body = http::Body::form(std::move(form));
        const QString path = QStringLiteral("/api/itens-pedido/%1/imagem").arg(itemId);
        const http::HttpResponse response = co_await client().post(path, body, options);
        const Json answer = sales::bodyJson(response);
        // Both tests are needed: a 2xx answer whose body is a list or a bare value also gives
        // nothing.
        if (item_images_detail::is2xx(response) && answer.is_object()) co_return JsonObject(answer);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesItemImagesOps::fetchItemPedidoImagens(qint64 itemId) {
    // An id of 0 or less is answered at once with a successful empty list; no request is made and
    // no failure is reported.
    if (itemId <= 0) co_return QList<JsonObject>();
    http::RequestOptions options;
    options.receiveTimeoutMs = 20000;
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/itens-pedido/%1/imagens").arg(itemId), {},
        QStringLiteral("as fotos do item %1").arg(itemId), "fetchItemPedidoImagens",
        [](const Json& body) -> std::optional<QList<JsonObject>> {
            // An empty optional marks the answer as unreadable, which differs from having no
            // photos. {} and {"imagens": null} give an empty list, while [] and {"imagens": 5} are
            // refused.
            if (!body.is_object()) return std::nullopt;
            const auto images = body.find("imagens");
            if (images == body.end() || images->is_null()) return QList<JsonObject>();
            if (!images->is_array()) return std::nullopt;
            return sales::objectList(*images);
        },
        QList<JsonObject>(), options);
}

QCoro::Task<ReadResult<std::optional<QByteArray>>> SalesItemImagesOps::fetchItemPedidoImagemBytes(
    QString reference) {
    const QString what = QStringLiteral("a foto do item");
    QString path = reference;
    QList<QPair<QString, QString>> query;
    // A full address on the company server itself is read as its own path, with the session;
    // one on any other host still goes through the server's content endpoint below, so no
    // session header ever leaves for it.
    const QUrl absolute(reference.trimmed());
    // The scheme is compared by name because a stored path can look as if it had one: QUrl reads
    // "C:/x.jpg" as scheme "c", and that must go to the content endpoint as a file path.
    const bool hasScheme = absolute.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
                           absolute.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // A full address on the server but outside "/api/" fails the last test and falls to the next
    // branch, where it is sent whole as remote_path. A reference that already starts with "/api/"
    // matches neither branch and is requested unchanged.
    if (hasScheme && !absolute.host().isEmpty() &&
        sales::isApiOrigin(reference, client().options().baseUrl) &&
        absolute.path().startsWith(QLatin1String("/api/"))) {
        // Path and query are taken apart because the request takes them separately: an address
        // ending in "/api/x?a=1" becomes the path "/api/x" and the pair a=1.
        path = absolute.path();
        for (const auto& item : QUrlQuery(absolute).queryItems(QUrl::FullyDecoded))
            query.append({item.first, item.second});
    } else if (!reference.startsWith(QLatin1String("/api/"))) {
        // A stored file path goes as one query value, encoded whole.
        path = QStringLiteral("/api/itens-pedido/imagem/content");
        query.append({QStringLiteral("remote_path"), reference});
    }
    http::RequestOptions options;
    options.receiveTimeoutMs = 30000;
    co_return co_await sales::checkedGetBytes(client(), path, query, options, what,
                                              "fetchItemPedidoImagemBytes");
}

// --- Verification terms -----------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesItemImagesOps::reservarTermoVerificacao(
    QString orderNumber, std::optional<QString> signatureSessionId, QString companyName, QString signerName,
    std::optional<double> orderTotal, std::optional<QDateTime> signedAt,
    std::optional<QDateTime> acceptedAt) {
    Json payload = Json::object();
    // An unset session id and a blank one produce the same body, without the key.
    if (signatureSessionId) item_images_detail::putTrimmed(payload, "sessao_sigvel_id", *signatureSessionId);
    item_images_detail::putTrimmed(payload, "empresa_nome", companyName);
    item_images_detail::putTrimmed(payload, "assinante_nome", signerName);
    item_images_detail::putTermValues(payload, orderTotal, signedAt, acceptedAt);
    http::RequestOptions options;
    options.receiveTimeoutMs = 30000;
    const http::Body body = sales::jsonBody(payload);
    const QString path = item_images_detail::termPath(orderNumber, "reservar");
    const http::HttpResponse response = co_await client().post(path, body, options);
    const Json answer = sales::bodyJson(response);
    // Reserving accepts 201 besides 200; any other status, such as 202 or 204, gives nothing.
    if ((response.statusCode == 200 || response.statusCode == 201) && answer.is_object())
        co_return JsonObject(answer);
    co_return std::nullopt;
}

QCoro::Task<std::optional<JsonObject>> SalesItemImagesOps::confirmarTermoVerificacao(
    QString orderNumber, QString validationCode, QString pdfDigest, QString evidenceDigest, QString fileName,
    QString companyName, QString signerName, std::optional<double> orderTotal,
    std::optional<QDateTime> signedAt, std::optional<QDateTime> acceptedAt) {
    Json payload = Json::object();
    // The code and the PDF digest are written exactly as given and their keys are always present,
    // even when empty. The fields below go through putTrimmed and vanish when blank.
    payload["codigo_validacao"] = json::fromQString(validationCode);
    payload["hash_sha256_pdf"] = json::fromQString(pdfDigest);
    item_images_detail::putTrimmed(payload, "hash_evidencia", evidenceDigest);
    item_images_detail::putTrimmed(payload, "nome_arquivo", fileName);
    item_images_detail::putTrimmed(payload, "empresa_nome", companyName);
    item_images_detail::putTrimmed(payload, "assinante_nome", signerName);
    item_images_detail::putTermValues(payload, orderTotal, signedAt, acceptedAt);
    http::RequestOptions options;
    options.receiveTimeoutMs = 30000;
    const http::Body body = sales::jsonBody(payload);
    const QString path = item_images_detail::termPath(orderNumber, "confirmar");
    const http::HttpResponse response = co_await client().post(path, body, options);
    const Json answer = sales::bodyJson(response);
    // Unlike the reservation, only 200 counts as confirmed here, and the body must still be an
    // object.
    if (response.statusCode == 200 && answer.is_object()) co_return JsonObject(answer);
    co_return std::nullopt;
}

}  // namespace vk
