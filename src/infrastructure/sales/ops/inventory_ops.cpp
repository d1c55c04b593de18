/*
 * Reads and changes the server's stock over HTTP: the item list, manual movements, transfers,
 * counting sessions and production orders. The reads hand sales::checkedGet a parser that returns
 * nullopt for a body of the wrong shape, so a useless answer stays apart from an empty one. The
 * writes build a JSON body, send it inside a try block and turn exceptions into a logged line plus
 * false, an empty optional or, for production, an object with an error. A count starts with
 * startInventoryAudit, whose id the item, apply and close calls put in their paths. No function
 * here keeps stock data between calls.
 */
#include "infrastructure/sales/ops/inventory_ops.h"

#include "domain/entities/inventory_item.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

#include <algorithm>

namespace vk {

namespace inventory_detail {

using json::stringOf;

// The label and the error text are joined with nothing between them, so the label must bring its
// own closing colon and space, as failedLine does.
void logFailure(const QString& line, const std::exception& error) {
    qDebug().noquote() << line + QString::fromUtf8(error.what());
}

// For "transferMaterial" this gives "SalesLocalDataSource: transferMaterial failed: ". The name is
// read as Latin-1, so pass plain ASCII.
QString failedLine(const char* operation) {
    return QStringLiteral("SalesLocalDataSource: %1 failed: ").arg(QLatin1String(operation));
}

// Each field has a list of accepted key spellings, English and Portuguese. To support another
// spelling, extend the list here; fetchInventoryItemsResult sees only the finished item.
InventoryItem inventoryItemFrom(const Json& row) {
    InventoryItem item;
    item.code = stringOf(row, {"code", "codigo"});
    item.name = stringOf(row, {"name", "material"});
    item.unit = stringOf(row, {"unit", "unidade", "unidade_medida"});
    // Only an exact 0 leads to the second lookup: quantity 0 with quantidade 12 gives 12, while
    // quantity -3 stays -3.
    item.quantity = json::doubleOf(row, {"quantity"});
    // Some servers keep "quantity" at 0 and carry the stock in "quantidade".
    if (item.quantity == 0.0) item.quantity = json::doubleOf(row, {"quantidade"});
    item.purchasePrice = json::doubleOf(row, {"price", "purchasePrice", "preco"});
    item.averageCost = json::doubleOf(row, {"averageCost", "valor_medio", "custo_medio"});
    item.salePrice = json::doubleOf(row, {"salePrice", "preco_venda", "valor_venda", "precoVenda"});
    item.stockGainToday = json::doubleOf(row, {"stock_gain_today", "stockGainToday", "gain_today",
                                               "ganho_estoque_hoje", "entrada_hoje", "entradaHoje"});
    item.materialId = json::nullableIntOf(row, {"materialId", "material_id", "id"});
    // An id of 0 or below names no material on the server.
    if (item.materialId && *item.materialId < 1) item.materialId.reset();
    return item;
}

// Session 15 with "/item" gives "/api/inventory/15/item"; without a tail it is the address of the
// session itself. The tail goes in unescaped, so it should be a fixed literal.
QString sessionPath(qint64 sessionId, const char* tail = "") {
    return QStringLiteral("/api/inventory/") + QString::number(sessionId) + QLatin1String(tail);
}

// An answer that is an object, as it came; none for anything else.
std::optional<JsonObject> objectBody(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    return JsonObject(body);
}

// Starting from an explicit array makes an empty list go out as [] and not as null, which a
// default Json would be.
Json jsonList(const QList<JsonObject>& objects) {
    Json out = Json::array();
    for (const JsonObject& o : objects) out.push_back(o.json());
    return out;
}

// The history list of a production answer: the first of its keys that is not null. An answer
// that names none of them, or whose first one is no list, says nothing about the history.
std::optional<QList<JsonObject>> productionHistoryList(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    for (const char* key : {"history", "ordens", "items"}) {
        const auto it = body.find(key);
        // A null counts as a missing key: {"history": null, "ordens": []} goes on to "ordens" and
        // gives an empty history, a valid answer.
        if (it == body.end() || it->is_null()) continue;
        // The search stops at the first key with a value, even a useless one: {"history": 5,
        // "ordens": []} gives nullopt and "ordens" is not tried.
        if (!it->is_array()) return std::nullopt;
        return sales::objectList(*it);
    }
    return std::nullopt;
}

}  // namespace inventory_detail

// An empty array is a successful read with no items; only a body that is no array is refused. Rows
// that can't be used are skipped one by one, so a single bad row doesn't cost the whole list.
// Items of the same name keep the order in which the server sent them.
QCoro::Task<ReadResult<QList<InventoryItem>>> SalesInventoryOps::fetchInventoryItemsResult(int limit) {
    const QList<QPair<QString, QString>> query{{QStringLiteral("limit"), QString::number(limit)}};
    co_return co_await sales::checkedGet<QList<InventoryItem>>(
        client(), QStringLiteral("/api/materials"), query, QStringLiteral("o estoque"), "fetchInventoryItems",
        [](const Json& body) -> std::optional<QList<InventoryItem>> {
            if (!body.is_array()) return std::nullopt;
            QList<InventoryItem> items;
            for (const Json& row : body) {
                if (!row.is_object()) continue;
                InventoryItem item = inventory_detail::inventoryItemFrom(row);
                // One of the two is enough to keep a row; without both, the item could not be told
                // from others on screen or in a request.
                if (item.code.isEmpty() && item.name.isEmpty()) continue;
                items.append(std::move(item));
            }
            // Plain code-unit order, as the server's own lists sort (upper case before lower case).
            std::stable_sort(items.begin(), items.end(),
                             [](const InventoryItem& a, const InventoryItem& b) { return a.name < b.name; });
            return items;
        });
}

// Values the stock at sale price. The sum covers just the rows the server returns for this limit,
// so a small limit can give a smaller total.
QCoro::Task<ReadResult<double>> SalesInventoryOps::calculateInventoryPotentialRevenue(int limit) {
    const ReadResult<QList<InventoryItem>> items = co_await fetchInventoryItemsResult(limit);
    // The failure is passed on unchanged, so the caller can tell an unread stock from one worth 0.
    if (!items) co_return items.failure();
    double total = 0.0;
    for (const InventoryItem& item : items.value())
        if (item.quantity > 0) total += item.quantity * item.salePrice;
    co_return total;
}

// True means that the request finished without an exception; the answer's content is not looked
// at. False does not prove that the stock is unchanged, since an answer can get lost after the
// server has acted. The strings come by value because the coroutine may still need them after the
// caller's own variables are gone.
QCoro::Task<bool> SalesInventoryOps::updateMaterialStockMovement(QString action, QString materialCode,
                                                                 QString movementType, QString password,
                                                                 QString reason, double quantityChange,
                                                                 QString user) {
    try {
        Json body = Json::object();
        // This is a change, not a new stock level: -2 asks for two units less.
        body["delta_quantity"] = quantityChange;
        body["movement_type"] = toStd(movementType);
        body["usuario"] = toStd(user);
        body["senha"] = toStd(password);
        body["motivo"] = toStd(reason);
        body["acao"] = toStd(action);
        // The material code becomes one segment of the path, so it passes through pathSegment
        // instead of being joined as it is.
        const QString path =
            QStringLiteral("/api/materials/") + json::pathSegment(materialCode) + QStringLiteral("/quantity");
        const http::Body payload = sales::jsonBody(body);
        co_await client().put(path, payload);
        co_return true;
    } catch (const std::exception& e) {
        inventory_detail::logFailure(
            QStringLiteral("SalesLocalDataSource: falha ao registrar movimento manual de estoque: "), e);
    }
    co_return false;
}

// An empty result has two causes: an exception, which is logged, or an answer that is no JSON
// object, which is not. In the second case the server may well have made the transfer, so an empty
// result alone is no reason to send it again.
QCoro::Task<std::optional<JsonObject>> SalesInventoryOps::transferMaterial(QString password,
                                                                           QString sourceCode,
                                                                           QString targetCode, QString user,
                                                                           double quantity) {
    std::optional<JsonObject> result;
    try {
        Json body = Json::object();
        body["source_code"] = toStd(sourceCode);
        body["target_code"] = toStd(targetCode);
        body["quantity"] = quantity;
        body["usuario"] = toStd(user);
        body["senha"] = toStd(password);
        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/materials/transfer"), payload);
        const Json answer = sales::bodyJson(response);
        if (answer.is_object()) result = JsonObject(answer);
    } catch (const std::exception& e) {
        inventory_detail::logFailure(inventory_detail::failedLine("transferMaterial"), e);
    }
    co_return result;
}

QCoro::Task<ReadResult<JsonObject>> SalesInventoryOps::fetchInventoryTraceOrigin(
    QString materialCode, std::optional<qint64> materialId) {
    QList<QPair<QString, QString>> query;
    // Id and code are independent filters, and either is left out when it holds nothing useful: id
    // 0 with code " A1 " sends only code=A1. With neither, the request goes out without a query.
    if (materialId && *materialId > 0)
        query.append({QStringLiteral("material_id"), QString::number(*materialId)});
    const QString code = materialCode.trimmed();
    if (!code.isEmpty()) query.append({QStringLiteral("code"), code});
    co_return co_await sales::checkedGet<JsonObject>(
        client(), QStringLiteral("/api/inventory/trace-origin"), query, QStringLiteral("a origem do estoque"),
        "fetchInventoryTraceOrigin", &inventory_detail::objectBody);
}

// The id returned here is what addInventoryAuditItem, applyInventoryAuditAdjustments and
// closeInventoryAudit need as sessionId. An empty result means that no usable id came back.
QCoro::Task<std::optional<qint64>> SalesInventoryOps::startInventoryAudit(QStringList materialCodes,
                                                                          QString observation, QString user) {
    std::optional<qint64> sessionId;
    try {
        Json body = Json::object();
        body["usuario"] = toStd(user);
        const QString note = observation.trimmed();
        if (!note.isEmpty()) body["observacao"] = toStd(note);
        // Without codes the key is left out altogether, which is a different request from one with
        // an empty list.
        if (!materialCodes.isEmpty()) {
            Json codes = Json::array();
            for (const QString& code : materialCodes) codes.push_back(toStd(code));
            body["material_codes"] = std::move(codes);
        }
        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/inventory/create"), payload);
        const Json answer = sales::bodyJson(response);
        if (answer.is_object()) {
            const auto id = answer.find("id");
            if (id != answer.end() && id->is_number_integer()) {
                sessionId = id->get<qint64>();
            } else {
                // A text id ("15"); anything that does not read as an integer names no session.
                const QString text = id == answer.end() ? QString() : json::textForm(*id);
                // Here 0 stands for text that is no number: "15" gives session 15, while a missing
                // id or "abc" leaves the result empty.
                const qint64 parsed = json::parseIntText(text);
                if (parsed != 0) sessionId = parsed;
            }
        }
    } catch (const std::exception& e) {
        inventory_detail::logFailure(inventory_detail::failedLine("startInventoryAudit"), e);
    }
    co_return sessionId;
}

QCoro::Task<bool> SalesInventoryOps::addInventoryAuditItem(qint64 sessionId, QString materialCode,
                                                           double countedQuantity) {
    try {
        Json body = Json::object();
        body["material_code"] = toStd(materialCode);
        // The counted amount itself goes out, not its difference from the recorded stock, unlike
        // delta_quantity in updateMaterialStockMovement.
        body["estoque_real"] = countedQuantity;
        const QString path = inventory_detail::sessionPath(sessionId, "/item");
        const http::Body payload = sales::jsonBody(body);
        // Each counted line is part of a count the operator already started; no code per line.
        const http::RequestOptions options = skipWriteConfirmOptions(true);
        co_await client().put(path, payload, options);
        co_return true;
    } catch (const std::exception& e) {
        inventory_detail::logFailure(inventory_detail::failedLine("addInventoryAuditItem"), e);
    }
    co_return false;
}

QCoro::Task<std::optional<JsonObject>> SalesInventoryOps::applyInventoryAuditAdjustments(qint64 sessionId,
                                                                                         QString user) {
    std::optional<JsonObject> result;
    try {
        Json body = Json::object();
        body["usuario"] = toStd(user);
        const QString path = inventory_detail::sessionPath(sessionId, "/apply");
        const http::Body payload = sales::jsonBody(body);
        // Applying and closing use the same options as the counted lines, so the whole count runs
        // under one rule for write confirmation.
        const http::RequestOptions options = skipWriteConfirmOptions(true);
        const http::HttpResponse response = co_await client().post(path, payload, options);
        const Json answer = sales::bodyJson(response);
        // Even an empty object counts as an answer; the result stays empty only after an exception
        // or for a body of another kind.
        if (answer.is_object()) result = JsonObject(answer);
    } catch (const std::exception& e) {
        inventory_detail::logFailure(inventory_detail::failedLine("applyInventoryAuditAdjustments"), e);
    }
    co_return result;
}

QCoro::Task<bool> SalesInventoryOps::closeInventoryAudit(qint64 sessionId) {
    try {
        const QString path = inventory_detail::sessionPath(sessionId, "/close");
        // The path alone names the session, so the body is an empty object.
        const http::Body payload = sales::jsonBody(Json::object());
        const http::RequestOptions options = skipWriteConfirmOptions(true);
        co_await client().post(path, payload, options);
        co_return true;
    } catch (const std::exception& e) {
        inventory_detail::logFailure(inventory_detail::failedLine("closeInventoryAudit"), e);
    }
    co_return false;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesInventoryOps::fetchInventorySessionsResult() {
    // The limit is fixed here, so callers cannot ask for a longer history without a change to this
    // line.
    const QList<QPair<QString, QString>> query{{QStringLiteral("limit"), QStringLiteral("200")}};
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/inventory/sessions"), query, QStringLiteral("os inventários"),
        "fetchInventorySessions", [](const Json& body) -> std::optional<QList<JsonObject>> {
            // An answer without the list says nothing about the sessions: no empty history.
            if (!body.is_object()) return std::nullopt;
            const auto list = body.find("sessions");
            if (list == body.end() || !list->is_array()) return std::nullopt;
            return sales::objectList(*list);
        });
}

// There are three outcomes: a failure, a success without a session and a success with one. Callers
// must therefore check both the ReadResult and the optional inside it.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesInventoryOps::fetchInventorySessionDetail(
    qint64 sessionId) {
    co_return co_await sales::checkedGet<std::optional<JsonObject>>(
        client(), inventory_detail::sessionPath(sessionId), {}, QStringLiteral("o inventário"),
        "fetchInventorySessionDetail",
        [](const Json& body) -> std::optional<std::optional<JsonObject>> {
            if (!body.is_object()) return std::nullopt;
            // The outer optional says that the body could be read, the inner one holds the
            // session. This parser never gives a filled outer with an empty inner; that value is
            // handed to checkedGet separately, as the last argument.
            return std::optional<std::optional<JsonObject>>(std::in_place, JsonObject(body));
        },
        std::optional<std::optional<JsonObject>>(std::in_place));
}

QCoro::Task<ReadResult<JsonObject>> SalesInventoryOps::fetchInventoryAudit(InventoryAuditQuery request) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QString::number(request.limit)});
    if (request.start) query.append({QStringLiteral("start"), json::formatSqlDateTime(*request.start)});
    if (request.end) query.append({QStringLiteral("end"), json::formatSqlDateTime(*request.end)});
    if (request.materialId)
        query.append({QStringLiteral("material_id"), QString::number(*request.materialId)});
    // The movements limit counts only along with the movements: includeMovements false with
    // movementsLimit 50 sends neither key. A limit of 0 or below is left out, so the server is
    // asked for movements without a number.
    if (request.includeMovements) {
        query.append({QStringLiteral("include_movements"), QStringLiteral("true")});
        if (request.movementsLimit > 0)
            query.append({QStringLiteral("movements_limit"), QString::number(request.movementsLimit)});
    }
    co_return co_await sales::checkedGet<JsonObject>(client(), QStringLiteral("/api/inventory/audit"), query,
                                                     QStringLiteral("a auditoria do estoque"),
                                                     "fetchInventoryAudit", &inventory_detail::objectBody);
}

// Unlike transferMaterial, a failure comes back as a filled object, so having a result does not
// mean that the production was recorded; callers must look at its content. The result is empty
// only when the request went through but the answer was no object.
QCoro::Task<std::optional<JsonObject>> SalesInventoryOps::createProduction(
    QList<JsonObject> additionalCosts, QString description, JsonObject loss, JsonObject source,
    QList<JsonObject> targets, QString productionType, QString user) {
    std::optional<JsonObject> result;
    try {
        Json body = Json::object();
        body["tipo_producao"] = toStd(productionType);
        body["source"] = source.json();
        body["targets"] = inventory_detail::jsonList(targets);
        body["usuario"] = toStd(user);
        // Production needs no password of its own; the server expects the key.
        body["senha"] = "";
        body["descricao"] = toStd(description);
        body["custos_adicionais"] = inventory_detail::jsonList(additionalCosts);
        body["perda"] = loss.json();
        // The body is moved in and replaced by the one handed back, so this must come before
        // jsonBody builds the payload; otherwise the changes would not be sent.
        body = co_await sales::aplicarAuditoriaUsuario(std::move(body));
        const QString givenUser = user.trimmed();
        const auto stamped = body.find("usuario");
        const QString stampedUser = stamped == body.end() ? QString() : json::stringValue(*stamped);
        // The caller's user only fills a gap: if "usuario" comes back missing or empty, " op1 " is
        // sent as "op1", but a name already there stays.
        if (stampedUser.isEmpty() && !givenUser.isEmpty()) body["usuario"] = toStd(givenUser);

        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/materials/production"), payload);
        const Json answer = sales::bodyJson(response);
        if (answer.is_object()) result = JsonObject(answer);
    } catch (const http::HttpError& e) {
        // This handler must stay ahead of the std::exception one, which would also catch an
        // HttpError and lose the server's own answer.
        inventory_detail::logFailure(inventory_detail::failedLine("createProduction"), e);
        // An error without a response gives a null Json, which is no object and so leads to the
        // message built below.
        const Json answer = e.response() ? sales::bodyJson(*e.response()) : Json();
        if (answer.is_object()) {
            result = JsonObject(answer);
        } else {
            Json out = Json::object();
            const QString message = e.message();
            // The fixed word makes sure that "error" is never an empty text, which a caller could
            // take for no error.
            out["error"] = toStd(message.isEmpty() ? QStringLiteral("falha_producao") : message);
            result = JsonObject(out);
        }
    } catch (const std::exception& e) {
        inventory_detail::logFailure(inventory_detail::failedLine("createProduction"), e);
        // Failures other than HTTP ones get the same "error" key, so callers need just one check.
        Json out = Json::object();
        out["error"] = e.what();
        result = JsonObject(out);
    }
    co_return result;
}

// Takes no limit and sends no query. An empty list is a valid history, while an answer without a
// usable list is refused by productionHistoryList.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesInventoryOps::fetchProductionHistoryResult() {
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/materials/production/history"), {},
        QStringLiteral("o histórico de produção"), "fetchProductionHistory",
        &inventory_detail::productionHistoryList);
}

}  // namespace vk
