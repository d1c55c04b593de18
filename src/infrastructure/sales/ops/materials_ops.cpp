/*
 * Reads the material catalogue and single prices from the server, and sends it new materials,
 * edits, deletions and pictures. The two reads pass a parser to checkedGet and answer a
 * ReadResult, so a failed read stays distinct from an empty one. Each write builds a JSON or
 * multipart body, awaits client() and answers true only for a 2xx status; standard exceptions
 * become false. Catalogue records pass through helpers that accept both English and Portuguese key
 * names. No state is kept here between calls.
 */
#include "infrastructure/sales/ops/materials_ops.h"

#include "core/time/clock.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

namespace vk {

namespace materials_detail {

using json::doubleOf;
using json::stringOf;

// Takes only the operation's name and the error's text, never the request body. Both go into one
// arg call, so a "%1" that happens to stand in the error text is left alone and not replaced.
void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// Folds the server's spellings into two values. Only the three listed words, in any letter case,
// mean inactive: "INACTIVE" gives "Inativo", while a missing status or an unknown word gives
// "Ativo", so such a material stays in the catalogue as active.
QString readStatus(const Json& item) {
    const Json* v = json::firstPresent(item, {"status", "situacao"});
    const QString s = v ? json::stringValue(*v).toLower() : QStringLiteral("ativo");
    if (s == QLatin1String("inativo") || s == QLatin1String("inactive") || s == QLatin1String("desativado"))
        return QStringLiteral("Inativo");
    return QStringLiteral("Ativo");
}

std::optional<MaterialItem> materialFrom(const Json& item, const QString& baseUrl) {
    MaterialItem m;
    m.id = stringOf(item, {"materialId", "material_id", "id"});
    m.code = stringOf(item, {"code", "codigo"});
    m.name = stringOf(item, {"name", "material"});
    // A name or a code is enough to keep a record, but an id alone is not: {"code": "A1"} is kept,
    // {"id": 7, "price": 3} is dropped.
    if (m.name.isEmpty() && m.code.isEmpty()) return std::nullopt;
    m.unit = stringOf(item, {"unit", "unidade_medida"});
    m.purchasePrice = doubleOf(item, {"price", "purchasePrice", "preco"});
    m.salePrice = doubleOf(item, {"salePrice", "preco_venda"});
    m.averageCost = doubleOf(item, {"averageCost", "valor_medio", "custo_medio"});
    m.quantity = doubleOf(item, {"quantity", "quantidade"});
    m.status = readStatus(item);
    m.category = stringOf(item, {"category", "categoria"});
    const Json* image = json::firstPresent(item, {"imageUrl", "imagem_url"});
    m.imageUrl = image ? sales::normalizeApiMediaUrl(*image, baseUrl) : QString();
    // Kept without the session's access query: fetchAuthenticatedImageBytes adds it when the
    // picture is fetched, so no stored or cached record ever holds the session token.
    const Json* content = json::firstPresent(item, {"imageContentUrl", "imagem_content_url", "content_url"});
    m.imageContentUrl = content ? sales::normalizeApiMediaUrl(*content, baseUrl) : QString();
    return m;
}

// A number in the plain form the server reads in form fields: 12.0, 12.5.
QString plainNumber(double value) {
    // Going through the JSON writer gives a form field the same digits as the JSON body, with a
    // decimal point whatever the PC's regional settings are.
    return QString::fromUtf8(dumpJson(Json(value)));
}

// A multipart field holds only text, so each JSON value is flattened first. Floats go through
// plainNumber to keep their plain form; strings and other values go through textForm.
QString formText(const Json& value) {
    return value.is_number_float() ? plainNumber(value.get<double>()) : json::textForm(value);
}

// Tells failures that may pass from those that would only repeat. Timeouts, connection errors and
// 5xx answers are tried again, so 503 is; a 4xx such as 413, or any other kind of error, is final.
// The response is tested before its status is used.
bool isRetriedImageFailure(const http::HttpError& e) {
    using K = http::HttpErrorKind;
    switch (e.kind()) {
        case K::connectionTimeout:
        case K::sendTimeout:
        case K::receiveTimeout:
        case K::connectionError:
            return true;
        case K::badResponse:
            return e.response() && e.statusCode() >= 500;
        default:
            return false;
    }
}

// Only the limit is always sent. For a limit of 500, active materials only and the search " cobre
// ", the pairs are limit=500, status=ativo and search=cobre; a blank search adds no pair.
QList<QPair<QString, QString>> listParams(const MaterialListQuery& query) {
    QList<QPair<QString, QString>> params;
    params.append({QStringLiteral("limit"), QString::number(query.limit)});
    if (query.onlyActive) params.append({QStringLiteral("status"), QStringLiteral("ativo")});
    const QString search = query.search.trimmed();
    if (!search.isEmpty()) params.append({QStringLiteral("search"), search});
    return params;
}

// Entries that are not objects, or have neither name nor code, are skipped one by one and do not
// fail the whole read. The result can therefore be shorter than the server's list.
QList<MaterialItem> materialsFrom(const Json& list, const MaterialListQuery& query, const QString& base) {
    QList<MaterialItem> out;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        std::optional<MaterialItem> item = materialFrom(element, base);
        if (!item) continue;
        // The status is checked again on the parsed record, so an inactive material in the answer
        // is dropped even though the request already asked for active ones.
        if (query.onlyActive && !item->isActive()) continue;
        out.append(std::move(*item));
    }
    // The list is kept all day: grown item by item, it would keep up to as much again unused.
    out.squeeze();
    return out;
}

}  // namespace materials_detail

QCoro::Task<ReadResult<QList<MaterialItem>>> SalesMaterialsOps::fetchMaterialsResult(
    MaterialListQuery query) {
    const QList<QPair<QString, QString>> params = materials_detail::listParams(query);
    const QString base = client().options().baseUrl;
    // The parser holds query and base by reference. Both live in this coroutine's frame, which
    // lasts until the awaited read has finished; handing the task on without awaiting it here
    // would leave the references dangling.
    co_return co_await sales::checkedGet<QList<MaterialItem>>(
        client(), QStringLiteral("/api/materials"), params, QStringLiteral("os materiais"),
        "fetchMaterialsResult", [&query, &base](const Json& body) -> std::optional<QList<MaterialItem>> {
            // Anything but an array is an unreadable answer and not an empty catalogue; an empty
            // array is a valid catalogue with no materials.
            if (!body.is_array()) return std::nullopt;
            return materials_detail::materialsFrom(body, query, base);
        });
}

QCoro::Task<bool> SalesMaterialsOps::createMaterial(MaterialInput material) {
    Json payload = Json::object();
    // Each value goes out under a Portuguese and an English key, apart from "status", which is the
    // same in both. The two keys are filled from the same input member, so they cannot disagree; a
    // change to one has to be made to its twin too.
    payload["material"] = toStd(material.name);
    payload["codigo_material"] = toStd(material.code);
    payload["unidade_medida"] = toStd(material.unit);
    payload["preco"] = material.purchasePrice;
    payload["preco_venda"] = material.salePrice;
    payload["quantidade"] = material.quantity;
    payload["categoria"] = toStd(material.category);
    payload["status"] = toStd(material.status);
    payload["name"] = toStd(material.name);
    payload["code"] = toStd(material.code);
    payload["unit"] = toStd(material.unit);
    payload["price"] = material.purchasePrice;
    payload["salePrice"] = material.salePrice;
    payload["quantity"] = material.quantity;
    payload["category"] = toStd(material.category);
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource.createMaterial: payload=%1")
                              .arg(QString::fromUtf8(dumpJson(payload)));

    // With a picture the material goes as a multipart form, without one as plain JSON. The form's
    // fields are read from the finished payload, so a key added above reaches both shapes.
    http::Body body;
    if (!material.imageBytes.isEmpty()) {
        http::MultipartForm form;
        for (auto it = payload.begin(); it != payload.end(); ++it)
            form.fields.append({toQString(it.key()), materials_detail::formText(it.value())});
        http::MultipartFile file;
        file.field = QStringLiteral("file");
        file.data = material.imageBytes;
        // The file name and the content type fall back independently: a named file without a type
        // is still declared as image/jpeg, so a caller with another format has to state it.
        file.fileName =
            material.imageFileName.isEmpty() ? QStringLiteral("material.jpg") : material.imageFileName;
        file.contentType = material.imageContentType.isEmpty() ? QByteArray("image/jpeg")
                                                               : material.imageContentType.toUtf8();
        form.files.append(std::move(file));
        body = http::Body::form(std::move(form));
    } else {
        body = sales::jsonBody(payload);
    }

    const QString path = QStringLiteral("/api/materials/create");
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        qDebug().noquote() << QStringLiteral(
                                  "SalesLocalDataSource.createMaterial: response=status=%1 data=%2")
                                  .arg(response.statusCode)
                                  .arg(sales::responseText(response.body));
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const http::HttpError& e) {
        // A failure without any response, such as a timeout, is logged as status=null data=null; a
        // 422 with an empty body as status=422 data=null.
        const QString status = e.response() ? QString::number(e.statusCode()) : QStringLiteral("null");
        const QString data = e.response() && !e.response()->body.isEmpty()
                                 ? sales::responseText(e.response()->body)
                                 : QStringLiteral("null");
        qDebug().noquote() << QStringLiteral("SalesLocalDataSource: createMaterial failed: status=%1 data=%2")
                                  .arg(status, data);
    } catch (const std::exception& e) {
        materials_detail::logFailure("createMaterial", e);
    }
    co_return false;
}

QCoro::Task<bool> SalesMaterialsOps::updateMaterialPrice(QString code, QString materialId, QString name,
                                                         std::optional<double> salePrice,
                                                         std::optional<double> purchasePrice) {
    // The first identifier that is not blank after trimming becomes the path segment: code, then
    // id, then name. With code " " and id "42" the path is /api/materials/42/price. When all are
    // blank, the answer is false and no request is made.
    QString key = code.trimmed();
    if (key.isEmpty()) key = materialId.trimmed();
    if (key.isEmpty()) key = name.trimmed();
    if (key.isEmpty()) co_return false;
    // With no price given there is nothing to change, so this too answers false without a request.
    if (!salePrice && !purchasePrice) co_return false;

    Json payload = Json::object();
    // The optionals are tested for presence, not value: a price of 0 is sent, an unset one leaves
    // out both of its keys.
    if (purchasePrice) payload["purchasePrice"] = *purchasePrice;
    if (salePrice) payload["salePrice"] = *salePrice;
    if (purchasePrice) payload["preco"] = *purchasePrice;
    if (salePrice) payload["preco_venda"] = *salePrice;

    const QString path =
        QStringLiteral("/api/materials/") + json::pathSegment(key) + QStringLiteral("/price");
    const http::Body body = sales::jsonBody(payload);
    // The only write in this file that passes these options; the others use the client's defaults
    // or, for the picture, set just the timeouts.
    const http::RequestOptions options = skipWriteConfirmOptions(true);
    try {
        const http::HttpResponse response = co_await client().put(path, body, options);
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const std::exception& e) {
        materials_detail::logFailure("updateMaterialPrice", e);
    }
    co_return false;
}

QCoro::Task<bool> SalesMaterialsOps::updateMaterialStatus(QString code, QString materialId, QString name,
                                                          QString status) {
    Json payload = Json::object();
    payload["status"] = toStd(status);
    // Every identifier that is not blank goes along in the body, where the price update picks a
    // single one for its path.
    if (!code.trimmed().isEmpty()) payload["code"] = toStd(code.trimmed());
    if (!materialId.trimmed().isEmpty()) payload["material_id"] = toStd(materialId.trimmed());
    if (!name.trimmed().isEmpty()) payload["name"] = toStd(name.trimmed());

    const QString path = QStringLiteral("/api/materials/status");
    const http::Body body = sales::jsonBody(payload);
    try {
        const http::HttpResponse response = co_await client().put(path, body);
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const std::exception& e) {
        materials_detail::logFailure("updateMaterialStatus", e);
    }
    co_return false;
}

QCoro::Task<bool> SalesMaterialsOps::deleteMaterial(QString code, QString confirmation) {
    Json payload = Json::object();
    // The confirmation is only carried, not compared with the code here. A refusal by the server
    // shows as a status outside 2xx or as an exception, and both give false.
    payload["confirmation"] = toStd(confirmation);
    payload["motivo"] = "confirmado_por_codigo";

    const QString path = QStringLiteral("/api/materials/") + json::pathSegment(code);
    const http::Body body = sales::jsonBody(payload);
    try {
        const http::HttpResponse response = co_await client().del(path, body);
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const std::exception& e) {
        materials_detail::logFailure("deleteMaterial", e);
    }
    co_return false;
}

QCoro::Task<bool> SalesMaterialsOps::updateMaterialImage(QByteArray imageBytes, QString code,
                                                         QString fileName, std::optional<QString> materialId,
                                                         QString name, QString contentType) {
    const QString path = QStringLiteral("/api/materials/image");
    // At most three attempts, with a wait of 350 ms after the first and 700 ms after the second,
    // so about one second of waiting in total besides the requests themselves.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // A form is consumed by its request, so every attempt builds its own.
        http::MultipartForm form;
        if (materialId && !materialId->trimmed().isEmpty())
            form.fields.append({QStringLiteral("material_id"), *materialId});
        form.fields.append({QStringLiteral("code"), code});
        if (!name.trimmed().isEmpty()) form.fields.append({QStringLiteral("material"), name});
        http::MultipartFile file;
        file.field = QStringLiteral("file");
        // Assigned and not moved, since a later attempt needs the bytes again. QByteArray shares
        // its data, so this does not duplicate the picture.
        file.data = imageBytes;
        file.fileName = fileName;
        file.contentType = contentType.toUtf8();
        form.files.append(std::move(file));
        const http::Body body = http::Body::form(std::move(form));

        http::RequestOptions options;
        options.sendTimeoutMs = 60000;
        options.receiveTimeoutMs = 30000;
        // The handlers only record the decision, because C++ does not allow co_await inside a
        // catch block; the waiting has to happen after it.
        bool retry = false;
        try {
            const http::HttpResponse response = co_await client().post(path, body, options);
            // A response that arrives without an exception settles the matter, even with a status
            // outside 2xx; only thrown errors can lead to another attempt.
            co_return response.statusCode >= 200 && response.statusCode < 300;
        } catch (const http::HttpError& e) {
            retry = materials_detail::isRetriedImageFailure(e);
        } catch (const std::exception&) {
            retry = false;
        }
        // The third failure returns before the wait, so the caller is not held up for an attempt
        // that will not come.
        if (!retry || attempt == 3) co_return false;
        co_await Clock::instance().sleep(350 * attempt);
    }
    co_return false;
}

QCoro::Task<bool> SalesMaterialsOps::updateMaterialQuantity(QString action, QString code, QString password,
                                                            QString reason, QString user, double quantity) {
    Json payload = Json::object();
    // All six keys are always present and hold the arguments as given, blank ones included, unlike
    // the status body, which leaves blank identifiers out.
    payload["quantity"] = quantity;
    payload["quantidade"] = quantity;
    payload["usuario"] = toStd(user);
    payload["senha"] = toStd(password);
    payload["motivo"] = toStd(reason);
    payload["acao"] = toStd(action);

    const QString path =
        QStringLiteral("/api/materials/") + json::pathSegment(code) + QStringLiteral("/quantity");
    const http::Body body = sales::jsonBody(payload);
    try {
        const http::HttpResponse response = co_await client().put(path, body);
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const std::exception& e) {
        // The error's text is the user-facing sentence; the body with the password is never logged.
        materials_detail::logFailure("updateMaterialQuantity", e);
    }
    co_return false;
}

QCoro::Task<ReadResult<std::optional<double>>> SalesMaterialsOps::fetchMaterialPriceFromDb(
    QString materialId, QString priceType, QString tableName) {
    using Price = std::optional<double>;
    const QString id = materialId.trimmed();
    // A blank id gives a successful answer without a price, and the server is not asked.
    if (id.isEmpty()) co_return Price();
    QString table = tableName.trimmed();
    if (table.isEmpty()) table = QStringLiteral("Padrão");

    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("material_id"), id});
    query.append({QStringLiteral("table"), table});
    query.append({QStringLiteral("price_type"), priceType});
    http::RequestOptions options;
    options.receiveTimeoutMs = 8000;
    // Only the exact word "sale" selects the sale keys; any other priceType reads the purchase
    // ones, although the query carries the word as given.
    const bool sale = priceType == QLatin1String("sale");
    const auto readPrice = [sale](const Json& body) -> std::optional<Price> {
        // Price is itself an optional, so this is a readable answer holding no price. Returning
        // std::nullopt instead would mark the answer as unreadable.
        if (!body.is_object()) return Price();
        const double price = sale ? materials_detail::doubleOf(body, {"salePrice", "price"})
                                  : materials_detail::doubleOf(body, {"purchasePrice", "price"});
        // Only a price above 0 from the table counts; otherwise the material's base price is
        // answered. For a sale, {"salePrice": 9, "baseSalePrice": 7.5} gives 9 and {"salePrice":
        // 0, "baseSalePrice": 7.5} gives 7.5. A base price of 0 comes back as 0, not as an absent
        // price.
        if (price > 0) return Price(price);
        return Price(sale ? materials_detail::doubleOf(body, {"baseSalePrice"})
                          : materials_detail::doubleOf(body, {"basePrice"}));
    };
    co_return co_await sales::checkedGet<Price>(client(), QStringLiteral("/api/price-tables/resolve"), query,
                                                QStringLiteral("o preço do material"),
                                                "fetchMaterialPriceFromDb", readPrice, Price(), options);
}

}  // namespace vk
