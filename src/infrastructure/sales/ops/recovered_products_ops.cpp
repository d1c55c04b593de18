/*
 * Talks to the server about recovered products: it lists the catalogue, saves products, images and
 * stock entries, records and cancels sales, and runs two image searches. Calls follow one path:
 * build a query or body, send it through client(), parse the answer with sales::bodyJson or a
 * reader passed to sales::checkedGet, then turn it into plain results. Helpers in
 * recovered_products_detail do the reading and the rewriting of image addresses. Sales differ from
 * the other writes: both public ways to sell end in sendRecoveredSale, which throws the server's
 * refusal instead of answering nothing. The session caches must be filled before catalogue rows
 * are enriched, since those rows take the cached tenant and machine.
 */
#include "infrastructure/sales/ops/recovered_products_ops.h"
#include "infrastructure/sales/ops/recovered_products_sale.h"

#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_support.h"
#include "utils/auth_preferences.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

namespace vk {

namespace recovered_products_detail {

// Accepts 200 to 299, both ends included, so a 201 for a created record counts as success like a
// plain 200.
bool is2xx(const http::HttpResponse& response) {
    return response.statusCode >= 200 && response.statusCode <= 299;
}

// The member's text form (untrimmed) when present and not null, else the empty text.
QString textAt(const Json& object, const char* key) {
    // An absent key and an explicit null give the same empty text, so callers cannot tell them
    // apart and need no null check of their own.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return json::textForm(*it);
}

// The address with "thumb" = "1" set in place, or added at the end.
QString withThumb(const QUrl& url) {
    // The query is rebuilt item by item in encoded form, so an encoded "&" inside a value stays
    // encoded and cannot split the item when the parts are joined again. For example
    // "w=5&thumb=0&thumb=2" becomes "w=5&thumb=1": the first "thumb" is replaced where it stands,
    // later ones are dropped. With "w=5" alone, "&thumb=1" is added at the end. An item without a
    // value, such as "flag", comes out as "flag=".
    QStringList parts;
    bool set = false;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        if (key == QLatin1String("thumb")) {
            if (!set) parts.append(QStringLiteral("thumb=1"));
            set = true;
            continue;
        }
        parts.append(key + QLatin1Char('=') + value);
    }
    if (!set) parts.append(QStringLiteral("thumb=1"));
    QUrl out(url);
    // The parts are already percent-encoded, so strict parsing takes them as they are rather than
    // trying to repair them.
    out.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return out.toString(QUrl::FullyEncoded);
}

// Ready-to-load image addresses on a product row. The session token is left out on purpose: a
// row is kept by the screens, and the token is put into the address only when the image is
// fetched.
Json enrichRow(Json row, const QString& apiBaseUrl, const std::optional<QString>& tenantCode,
               const std::optional<QString>& machineId) {
    // The full image is looked up before anything is written, because "imagem_url" is one of its
    // sources and is overwritten at the end. Both addresses are also turned into texts of their
    // own before the row changes, so no pointer from firstPresent is used after a write.
    const Json* full =
        json::firstPresent(row, {"imagem_content_url", "imagemContentUrl", "imagem_url", "imagemUrl"});
    const QString fullUrl = full ? sales::normalizeApiMediaUrl(*full, apiBaseUrl) : QString();
    const Json* thumb = json::firstPresent(row, {"imagem_thumb_url", "imagemThumbUrl"});
    const QString thumbUrl = thumb ? sales::normalizeApiMediaUrl(*thumb, apiBaseUrl) : QString();

    if (!fullUrl.isEmpty()) {
        row["imagem_content_url"] = json::fromQString(sales::appendAuthQueryToRecuperadoImageUrl(
            fullUrl, tenantCode, machineId, std::nullopt, apiBaseUrl));
    }
    if (!thumbUrl.isEmpty()) {
        row["imagem_thumb_url"] = json::fromQString(sales::appendAuthQueryToRecuperadoImageUrl(
            thumbUrl, tenantCode, machineId, std::nullopt, apiBaseUrl));
    } else {
        // Without a usable thumbnail of its own, the row gets one derived from the full image's
        // address by asking for "thumb=1". The content address is read back from the row, so it
        // already carries the parameters added above. A blank or invalid address leaves the
        // thumbnail unset.
        const QString content = textAt(row, "imagem_content_url");
        const QUrl url(content, QUrl::StrictMode);
        if (!content.isEmpty() && url.isValid()) row["imagem_thumb_url"] = json::fromQString(withThumb(url));
    }
    // The smallest picture wins: thumbnail, then full image, then whatever "imagem_url" already
    // held. The key is written on every row, as an empty text when there is no picture, so a
    // reader finds it without checking.
    const Json* shown = json::firstPresent(row, {"imagem_thumb_url", "imagem_content_url", "imagem_url"});
    row["imagem_url"] = json::fromQString(shown ? json::textForm(*shown) : QString());
    return row;
}

// The first of keys whose text form is not blank.
QString firstText(const Json& object, std::initializer_list<const char*> keys) {
    // Blank texts are passed over, not just absent ones: with keys "error" and "message",
    // {"error": "  ", "message": "Sem estoque"} gives "Sem estoque". The result is trimmed, and
    // empty only when no key has text.
    for (const char* key : keys) {
        const QString text = textAt(object, key).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// A search answer's "results": an object without them found nothing; any other answer does not
// read.
std::optional<QList<JsonObject>> searchResults(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    // No "results" or a null one is an empty find, while "results" of another type, such as a
    // text, is an unreadable answer. Keeping the two apart lets the screen tell "nothing found"
    // from a failed search.
    const auto results = body.find("results");
    if (results == body.end() || results->is_null()) return QList<JsonObject>();
    if (!results->is_array()) return std::nullopt;
    return sales::objectList(*results);
}

// Two levels of optional: the outer one tells whether the body could be read, the inner one
// whether there is a sale. std::in_place fills the outer level explicitly, so the object lands in
// the inner one.
std::optional<std::optional<JsonObject>> saleDetail(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    return std::optional<std::optional<JsonObject>>(std::in_place, JsonObject(body));
}

}  // namespace recovered_products_detail

// --- Catalogue --------------------------------------------------------------------------------

QCoro::Task<ReadResult<QList<JsonObject>>> SalesRecoveredProductsOps::fetchProdutosRecuperadosResult(
    bool activeOnly, QString query) {
    // The status code goes into the failure when the server answered with something other than a
    // 200 and an array. An exception ends in the last line instead, with the same message and no
    // status.
    const QString failed = readFailedMessage(QStringLiteral("os produtos"));
    try {
        // Must come before the reads of cachedTenantCode and cachedMachineId below, whose values
        // go into every image address of the answer.
        co_await ensureSessionCaches();
        QList<QPair<QString, QString>> params;
        const QString q = query.trimmed();
        if (!q.isEmpty()) params.append({QStringLiteral("q"), q});
        // The filter is sent only to ask for inactive products too; with activeOnly the parameter
        // is left out and the server's own default decides.
        if (!activeOnly) params.append({QStringLiteral("ativo"), QStringLiteral("0")});
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/produtos-recuperados"), params);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_array()) {
            const QString base = client().options().baseUrl;
            const std::optional<QString> tenant = cachedTenantCode();
            const std::optional<QString> machine = cachedMachineId();
            QList<JsonObject> out;
            for (const Json& element : body) {
                // Elements that are not objects are skipped, so one bad row does not cost the rest
                // of the catalogue.
                if (element.is_object())
                    out.append(
                        JsonObject(recovered_products_detail::enrichRow(element, base, tenant, machine)));
            }
            co_return out;
        }
        co_return ReadResult<QList<JsonObject>>::failed(failed, response.statusCode);
    } catch (...) {
    }
    co_return ReadResult<QList<JsonObject>>::failed(failed);
}

// The id is read through its text form, so 12 and "12" both give 12, while a missing id or "abc"
// gives nothing. Nothing is also the answer when the reply got lost, so it does not prove that the
// product was not stored.
QCoro::Task<std::optional<qint64>> SalesRecoveredProductsOps::upsertProdutoRecuperado(JsonObject product) {
    try {
        const http::Body body = sales::jsonBody(product.json());
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/produtos-recuperados/upsert"), body);
        const Json answer = sales::bodyJson(response);
        if (recovered_products_detail::is2xx(response) && answer.is_object()) {
            bool ok = false;
            const qint64 id = recovered_products_detail::textAt(answer, "id").trimmed().toLongLong(&ok);
            if (ok) co_return id;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

// Builds one multipart form for both kinds of image: a local file travels as the "file" part, a
// picked picture as its id and address in plain fields. The server's object is answered on
// success, and nothing on any refusal or exception.
QCoro::Task<std::optional<JsonObject>> SalesRecoveredProductsOps::uploadProdutoRecuperadoImagem(
    RecoveredProductImageUpload upload) {
    try {
        http::MultipartForm form;
        form.fields.append({QStringLiteral("produto_id"), QString::number(upload.productId)});
        const QString category = upload.category.trimmed();
        form.fields.append(
            {QStringLiteral("categoria"), category.isEmpty() ? QStringLiteral("geral") : category});
        form.fields.append({QStringLiteral("source"), upload.source});
        // Optional fields are left out when blank, yet sent untrimmed when they hold text. The
        // title is a plain QString that becomes an optional for the call.
        const auto addWhenGiven = [&form](const char* name, const std::optional<QString>& value) {
            if (value && !value->trimmed().isEmpty()) form.fields.append({QString::fromLatin1(name), *value});
        };
        addWhenGiven("openverse_id", upload.pickedImageId);
        addWhenGiven("openverse_url", upload.pickedImageUrl);
        addWhenGiven("titulo", upload.title);
        addWhenGiven("licenca", upload.licence);
        // The tenant code comes from the stored preferences here, not from the session caches, and
        // is sent under both names the form uses.
        const std::optional<QString> stored = co_await AuthPreferences::getCodigoCliente();
        const QString tenant = stored.value_or(QString()).trimmed();
        if (!tenant.isEmpty()) {
            form.fields.append({QStringLiteral("codigo"), tenant});
            form.fields.append({QStringLiteral("codigo_cliente"), tenant});
        }
        // The file must be attached before the form is moved into the body below; a form changed
        // after that would not reach the request.
        if (upload.bytes && !upload.bytes->isEmpty()) {
            http::MultipartFile file;
            file.field = QStringLiteral("file");
            file.data = *upload.bytes;
            file.fileName = upload.fileName.value_or(QStringLiteral("img.jpg"));
            file.contentType = upload.contentType.value_or(QStringLiteral("image/jpeg")).toUtf8();
            form.files.append(file);
        }
        // Limits for this request alone: up to 60 seconds to send the image and 45 seconds to wait
        // for data.
        http::RequestOptions options;
        options.sendTimeoutMs = 60000;
        options.receiveTimeoutMs = 45000;
        const http::Body body = http::Body::form(std::move(form));
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/produtos-recuperados/imagem"), body, options);
        const Json answer = sales::bodyJson(response);
        if (recovered_products_detail::is2xx(response) && answer.is_object()) co_return JsonObject(answer);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<JsonObject>> SalesRecoveredProductsOps::registrarEntradaEstoqueRevendaRecuperado(
    qint64 productId, double purchasePrice, double quantity) {
    try {
        Json payload = Json::object();
        payload["produto_recuperado_id"] = productId;
        payload["quantidade"] = quantity;
        payload["preco_compra"] = purchasePrice;
        // The audit step takes the payload over and gives it back, so the body has to be built
        // from the returned value and after this line.
        payload = co_await sales::aplicarAuditoriaUsuario(std::move(payload));
        const http::Body body = sales::jsonBody(payload);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/produtos-recuperados/estoque/entrada"), body);
        const Json answer = sales::bodyJson(response);
        if (recovered_products_detail::is2xx(response) && answer.is_object()) co_return JsonObject(answer);
    } catch (...) {
    }
    co_return std::nullopt;
}

// --- Sales ------------------------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesRecoveredProductsOps::venderProdutoRecuperado(JsonObject sale) {
    // An empty key means that two calls with the same sale are two separate attempts to the
    // server.
    co_return co_await sendRecoveredSale(std::move(sale), QString());
}

// Checks run in an order that matters. An object with a sale number is a sale, whatever else it
// says; next an "error" text is a refusal, even with status 200; then a bare 200 is passed on;
// anything left throws. So 201 with {"vendaId": 15} is answered, 200 with {"error": "Sem estoque"}
// throws that text, and 201 with {"message": "x"} throws "x".
QCoro::Task<std::optional<JsonObject>> SalesRecoveredProductsOps::sendRecoveredSale(JsonObject sale,
                                                                                    QString attemptKey) {
    const QString key = attemptKey.trimmed();
    Json payload = sale.json();
    payload = co_await sales::aplicarAuditoriaUsuario(std::move(payload));
    const http::Body body = sales::jsonBody(payload);
    http::RequestOptions options;
    // The key goes in the request's extra values, not in the sale's JSON, so the body stays the
    // same for every attempt.
    if (!key.isEmpty()) options.extra.insert(QStringLiteral("idempotencyKey"), key);

    std::optional<http::HttpResponse> response;
    try {
        response = co_await client().post(QStringLiteral("/api/produtos-recuperados/venda"), body, options);
    } catch (const http::HttpError& e) {
        const Json answer = e.response() ? sales::bodyJson(*e.response()) : Json();
        // Without an object to quote, the original exception goes on unchanged, so the caller
        // still sees it as a transport failure and not as a refusal.
        if (!answer.is_object()) throw;
        const QString text = recovered_products_detail::firstText(answer, {"error", "message"});
        // The server's own words replace the client's message when there are any, and the status
        // is kept either way.
        throw ApiError(text.isEmpty() ? e.message() : text, e.statusCode());
    }

    const Json answer = sales::bodyJson(*response);
    if (!answer.is_object()) co_return std::nullopt;
    // A sale the server recorded is never reported as failed, whatever the status (201 too):
    // the operator would sell again and the stock would be taken twice.
    const bool carriesSale =
        !recovered_products_detail::firstText(answer, {"vendaId", "orderNumber"}).isEmpty();
    if (carriesSale) co_return JsonObject(answer);
    const QString error = recovered_products_detail::firstText(answer, {"error"});
    if (!error.isEmpty()) throw ApiError(error, response->statusCode);
    if (response->statusCode == 200) co_return JsonObject(answer);
    const QString message = recovered_products_detail::firstText(answer, {"message"});
    throw ApiError(message.isEmpty() ? QStringLiteral("Falha na venda") : message, response->statusCode);
}

// ops is held by reference across the wait, so it must outlive the returned task. The sale and the
// key are taken by value and moved on.
QCoro::Task<std::optional<JsonObject>> venderProdutoRecuperadoComChave(SalesRecoveredProductsOps& ops,
                                                                       JsonObject sale, QString attemptKey) {
    co_return co_await ops.sendRecoveredSale(std::move(sale), std::move(attemptKey));
}

// Asks for one page, the first 100 sales from offset 0; there is no loop to fetch further ones. A
// status other than 200, or a body that is not an object, is a failure that carries the status.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesRecoveredProductsOps::fetchRecuperadosVendasResult() {
    using Result = ReadResult<QList<JsonObject>>;
    const QString failed = readFailedMessage(QStringLiteral("as vendas"));
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QStringLiteral("100")});
    query.append({QStringLiteral("offset"), QStringLiteral("0")});
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/produtos-recuperados/vendas"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode != 200 || !body.is_object())
            co_return Result::failed(failed, response.statusCode);
        const auto vendas = body.find("vendas");
        if (vendas == body.end() || vendas->is_null()) co_return QList<JsonObject>();
        // One element that is not a sale makes the whole answer unreadable.
        if (!vendas->is_array()) co_return QList<JsonObject>();
        QList<JsonObject> out;
        for (const Json& element : *vendas) {
            if (!element.is_object()) co_return QList<JsonObject>();
            out.append(JsonObject(element));
        }
        co_return out;
    } catch (...) {
    }
    co_return Result::failed(failed);
}

// The last argument is a filled outer optional around an empty inner one: the "no such sale"
// value, distinct from an unreadable answer.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesRecoveredProductsOps::fetchRecuperadosVendaDetalhe(
    qint64 saleId) {
    co_return co_await sales::checkedGet<std::optional<JsonObject>>(
        client(), QStringLiteral("/api/produtos-recuperados/vendas/%1").arg(saleId), {},
        QStringLiteral("a venda"), "fetchRecuperadosVendaDetalhe", &recovered_products_detail::saleDetail,
        std::optional<std::optional<JsonObject>>(std::in_place));
}

// The sale is named in the path, and the body holds just what the audit step adds to an empty
// object. False covers a refusal and a lost connection alike, so after false the sale may still
// have been cancelled.
QCoro::Task<bool> SalesRecoveredProductsOps::cancelarVendaProdutoRecuperado(qint64 saleId) {
    try {
        Json payload = Json::object();
        payload = co_await sales::aplicarAuditoriaUsuario(std::move(payload));
        const http::Body body = sales::jsonBody(payload);
        const QString path = QStringLiteral("/api/produtos-recuperados/cancelar/%1").arg(saleId);
        const http::HttpResponse response = co_await client().post(path, body);
        co_return recovered_products_detail::is2xx(response);
    } catch (...) {
        co_return false;
    }
}

// --- Image searches ---------------------------------------------------------------------------

QCoro::Task<ReadResult<QList<JsonObject>>> SalesRecoveredProductsOps::searchOpenverseRecuperado(
    QString text) {
    // Only the first page of results is requested. Unlike the catalogue's filter, "q" is sent even
    // when the text is blank.
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("q"), text.trimmed()});
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/produtos-recuperados/imagens/openverse/search"), query,
        QStringLiteral("as imagens"), "searchOpenverseRecuperado", &recovered_products_detail::searchResults);
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesRecoveredProductsOps::searchWikimediaRecuperado(
    QString text) {
    // Same request shape and same reader as the other image search; only the address and the name
    // given to checkedGet differ, so a change to one usually belongs in both.
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("q"), text.trimmed()});
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/produtos-recuperados/imagens/wikimedia/search"), query,
        QStringLiteral("as imagens"), "searchWikimediaRecuperado", &recovered_products_detail::searchResults);
}

}  // namespace vk
