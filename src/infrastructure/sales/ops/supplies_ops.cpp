/*
 * Reads and changes supplies data (categories, items, variations, stock balances, movements and
 * expenses) over the server's JSON API. The public reads return a ReadResult, so a caller can tell
 * a failed request from an empty list; the changes reduce every outcome to a bool. Each request
 * goes through client(), and the functions in supplies_detail shape what is sent and interpret
 * what comes back. The batch balance read tries one request for the whole set and falls back to
 * one request per item. No method here keeps state between calls, so they need no particular
 * order.
 */
#include "infrastructure/sales/ops/supplies_ops.h"

#include "core/json/json_readers.h"
#include "infrastructure/sales/sales_support.h"

#include <cmath>

namespace vk {

namespace supplies_detail {

// The whole success range counts, so a 201 or a 204 without a body passes as well as a 200, while
// a 302 or 404 does not. The changes use this test; the reads insist on exactly 200 because they
// need the body.
bool is2xx(const http::HttpResponse& response) {
    return response.statusCode >= 200 && response.statusCode <= 299;
}

// The member's text form as given (untrimmed), null when missing or null.
Json textOrNull(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return json::fromQString(json::textForm(*it));
}

// The member unchanged, or fallback when missing or null.
Json valueOr(const Json& object, const char* key, Json fallback) {
    // Only a missing or null member is replaced: an explicit false for "ativo" stays false even
    // though the fallback is true.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    return *it;
}

// Balances come as numbers or as texts in the server's pt_BR or plain form ("12,5", "1.500");
// an unreadable text is a zero balance, anything else none.
std::optional<double> balanceOf(const Json& value) {
    // A text therefore always yields a number: "12,5" gives 12.5 and "abc" gives 0.0. Callers that
    // test for an empty result only meet it for values that are not texts.
    if (value.is_string()) return json::readNumber(value).value_or(0.0);
    return json::readNumber(value);
}

// The categories of an answer, or nothing when the answer holds no category list at all (a
// list, a map holding one under a known key, or a JSON text of either).
std::optional<QList<JsonObject>> categoriesFrom(const Json& payload) {
    // Stays null until a real array is found, which keeps "no list in the answer" (nothing) apart
    // from "a list without entries" (an empty QList).
    const Json* list = nullptr;
    if (payload.is_array()) {
        list = &payload;
    } else if (payload.is_object()) {
        // Only the one member that firstPresent returns is examined. If it is not an array, the
        // answer counts as having no list, even when another of these keys holds one.
        const Json* found = json::firstPresent(payload, {"categories", "categorias", "data", "items"});
        if (found && found->is_array()) list = found;
    } else if (payload.is_string()) {
        const QString text = toQString(payload.get<std::string>()).trimmed();
        if (text.isEmpty()) return std::nullopt;
        const Json decoded = parseJson(text.toUtf8());
        if (decoded.is_discarded()) return std::nullopt;
        // Decoding may give an array, an object or again a text, so the same rules are applied to
        // the result. decoded is a local that outlives the inner call, which keeps the inner list
        // pointer valid.
        return categoriesFrom(decoded);
    }
    if (!list) return std::nullopt;
    QList<JsonObject> out;
    for (const Json& element : *list) {
        if (!element.is_object()) continue;
        const auto id = element.find("id");
        // An entry without a usable id is dropped silently, so the result can be shorter than the
        // server's list.
        if (id == element.end() || json::stringValue(*id).isEmpty()) continue;
        out.append(JsonObject(element));
    }
    return out;
}

// The item ids a balance batch asks for: each positive id once, in the order given.
QList<qint64> distinctItemIds(const QList<qint64>& itemIds) {
    QList<qint64> ids;
    for (const qint64 id : itemIds) {
        // For example, 5, 0, 5, 3 becomes 5, 3. The contains check scans the list for each id, so
        // the cost grows with the square of the number of ids.
        if (id > 0 && !ids.contains(id)) ids.append(id);
    }
    return ids;
}

}  // namespace supplies_detail

// --- Categories and items ---------------------------------------------------------------------

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSuppliesOps::fetchSupplyCategoriesResult() {
    // categoriesFrom serves as the parser here, so its empty optional, not an empty list, is what
    // marks an answer without a category list.
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), QStringLiteral("/api/supplies/categories"), {}, QStringLiteral("as categorias"),
        "fetchSupplyCategoriesResult", supplies_detail::categoriesFrom);
}

QCoro::Task<bool> SalesSuppliesOps::upsertSupplyCategory(JsonObject category) {
    try {
        const Json& c = category.json();
        // The body is built afresh from these three members; anything else the caller put in
        // category is not sent.
        Json payload = Json::object();
        payload["nome"] = supplies_detail::textOrNull(c, "nome");
        payload["descricao"] = supplies_detail::textOrNull(c, "descricao");
        payload["ativo"] = supplies_detail::valueOr(c, "ativo", true);
        const http::Body body = sales::jsonBody(payload);
        const http::RequestOptions options = skipWriteConfirmOptions(true);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/supplies/categories/upsert"), body, options);
        co_return supplies_detail::is2xx(response);
    } catch (...) {
        // Any exception ends as false, the same as a refusal by status. When the answer was lost
        // on the way, false does not prove that the server left the category unchanged.
        co_return false;
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSuppliesOps::fetchSupplyItemsResult(
    std::optional<qint64> categoryId) {
    const QString what = QStringLiteral("os itens");
    QList<QPair<QString, QString>> query;
    // Without a category the parameter is left out entirely rather than sent empty.
    if (categoryId) query.append({QStringLiteral("categoria_id"), QString::number(*categoryId)});
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/supplies/items"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        if (body.is_array()) co_return sales::objectList(body);
        // A 200 whose body is not an array is a successful read with no items, not a failure.
        co_return QList<JsonObject>();
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<bool> SalesSuppliesOps::upsertSupplyItem(JsonObject item) {
    try {
        const Json& i = item.json();
        Json payload = Json::object();
        payload["nome"] = supplies_detail::textOrNull(i, "nome");
        // The id keeps the JSON type the caller gave it, unlike the members passed through
        // textOrNull, which are sent as text.
        payload["categoria_id"] = supplies_detail::valueOr(i, "categoria_id", nullptr);
        payload["unidade"] = supplies_detail::textOrNull(i, "unidade");
        payload["controla_estoque"] = supplies_detail::valueOr(i, "controla_estoque", false);
        payload["ativo"] = supplies_detail::valueOr(i, "ativo", true);
        const http::Body body = sales::jsonBody(payload);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/supplies/items/upsert"), body);
        co_return supplies_detail::is2xx(response);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSuppliesOps::fetchItemVariationsResult(qint64 itemId) {
    const QString what = QStringLiteral("as variações do item");
    try {
        const QString path = QStringLiteral("/api/supplies/items/%1/variations").arg(itemId);
        const http::HttpResponse response = co_await client().get(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        if (body.is_array()) co_return sales::objectList(body);
        co_return QList<JsonObject>();
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

// --- Balances ---------------------------------------------------------------------------------

QCoro::Task<ReadResult<double>> SalesSuppliesOps::fetchStockSaldoResult(qint64 itemId,
                                                                        std::optional<qint64> variacaoId) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("item_id"), QString::number(itemId)});
    if (variacaoId) query.append({QStringLiteral("variacao_id"), QString::number(*variacaoId)});
    const QString failed = readFailedMessage(QStringLiteral("o saldo do item"));
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/supplies/stock/saldo"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) {
            // An answer without a balance is the server saying there is none.
            const auto saldo = body.find("saldo");
            if (saldo == body.end()) co_return 0.0;
            // A null balance, or one of a type that is not readable as a number, ends as 0.0 here,
            // the same as a missing member.
            co_return supplies_detail::balanceOf(*saldo).value_or(0.0);
        }
        // Reached for any other status, and also for a 200 whose body is not an object; the
        // failure then carries that status. After an exception there is no status to report, so
        // control falls through to the last line.
        co_return ReadResult<double>::failed(failed, response.statusCode);
    } catch (...) {
    }
    co_return ReadResult<double>::failed(failed);
}

QCoro::Task<ReadResult<QMap<qint64, double>>> SalesSuppliesOps::fetchStockSaldosBatchResult(
    QList<qint64> itemIds) {
    const QList<qint64> ids = supplies_detail::distinctItemIds(itemIds);
    QMap<qint64, double> result;
    // With no positive id left, the answer is an empty map and no request is made.
    if (ids.isEmpty()) co_return result;
    if (std::optional<QMap<qint64, double>> batch = co_await fetchStockSaldosAtOnce(ids)) co_return *batch;
    // Fallback when the single request gave nothing usable: the items are asked for one after
    // another. The first failure is returned at once and the balances gathered so far are
    // discarded, so a caller never gets a partial map that looks complete.
    for (const qint64 id : ids) {
        const ReadResult<double> balance = co_await fetchStockSaldoResult(id, std::nullopt);
        if (!balance) co_return balance.failure();
        result.insert(id, *balance);
    }
    co_return result;
}

// Asks for all balances in one POST. It returns nothing for a wrong status, an unexpected shape or
// an exception, without saying which, because its caller reacts to each the same way.
QCoro::Task<std::optional<QMap<qint64, double>>> SalesSuppliesOps::fetchStockSaldosAtOnce(QList<qint64> ids) {
    try {
        Json payload = Json::object();
        payload["item_ids"] = Json::array();
        for (const qint64 id : ids) payload["item_ids"].push_back(id);
        const http::Body body = sales::jsonBody(payload);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/supplies/stock/saldos"), body);
        const Json answer = sales::bodyJson(response);
        if (response.statusCode == 200 && answer.is_object()) {
            const auto saldos = answer.find("saldos");
            if (saldos != answer.end() && saldos->is_object()) {
                QMap<qint64, double> result;
                for (auto it = saldos->begin(); it != saldos->end(); ++it) {
                    bool ok = false;
                    // JSON object keys are texts, so the item id has to be parsed back; a key that
                    // is not a whole number is skipped without spoiling the rest.
                    const qint64 id = toQString(it.key()).trimmed().toLongLong(&ok);
                    if (!ok) continue;
                    const std::optional<double> balance = supplies_detail::balanceOf(it.value());
                    if (!balance) continue;
                    result.insert(id, *balance);
                }
                // Gives every requested id an entry. With ids 7 and 9 and saldos {"7": "12,5"},
                // the result is 7 → 12.5 and 9 → 0.0. Ids the server adds unasked stay in the map
                // too.
                for (const qint64 id : ids) {
                    if (!result.contains(id)) result.insert(id, 0.0);
                }
                co_return result;
            }
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

// --- Movements --------------------------------------------------------------------------------

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSuppliesOps::fetchStockMovementsResult() {
    const QString what = QStringLiteral("as movimentações");
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/supplies/stock/movements"));
        // The status is tested before the body is parsed, so an error answer is reported by its
        // status whatever its body holds.
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        const Json body = sales::bodyJson(response);
        // An element that is not an object becomes an empty JsonObject instead of being dropped,
        // so the list keeps the length and positions of the server's array.
        QList<JsonObject> out;
        if (body.is_array())
            for (const Json& element : body)
                out.append(element.is_object() ? JsonObject(element) : JsonObject());
        co_return out;
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<bool> SalesSuppliesOps::createStockMovement(JsonObject movement) {
    try {
        // The caller's object is sent whole, with no defaults filled in, unlike the category and
        // item changes.
        const http::Body body = sales::jsonBody(movement.json());
        const http::RequestOptions options = skipWriteConfirmOptions(true);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/supplies/stock/movements"), body, options);
        co_return supplies_detail::is2xx(response);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> SalesSuppliesOps::updateStockMovement(JsonObject movement, qint64 movementId) {
    try {
        const http::Body body = sales::jsonBody(movement.json());
        // The movement to change is named by movementId in the path alone; an id inside the
        // movement object is neither compared with it nor removed.
        const QString path = QStringLiteral("/api/supplies/stock/movements/%1").arg(movementId);
        const http::HttpResponse response = co_await client().put(path, body);
        co_return supplies_detail::is2xx(response);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> SalesSuppliesOps::deleteStockMovement(qint64 movementId) {
    try {
        const QString path = QStringLiteral("/api/supplies/stock/movements/%1").arg(movementId);
        const http::HttpResponse response = co_await client().del(path);
        co_return supplies_detail::is2xx(response);
    } catch (...) {
        co_return false;
    }
}

// --- Expenses ---------------------------------------------------------------------------------

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSuppliesOps::fetchExpensesResult(QString dateFrom,
                                                                                 QString dateTo) {
    const QString what = QStringLiteral("as despesas");
    QList<QPair<QString, QString>> query;
    // Both limits are always sent, exactly as given; neither their format nor their order is
    // checked here.
    query.append({QStringLiteral("date_from"), dateFrom});
    query.append({QStringLiteral("date_to"), dateTo});
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/supplies/expenses"), query);
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        const Json body = sales::bodyJson(response);
        if (body.is_object()) {
            // The expenses arrive wrapped in an object under "items", not as a bare array. A 200
            // with any other shape, a bare array included, gives an empty list.
            const auto items = body.find("items");
            if (items != body.end() && items->is_array()) co_return sales::objectList(*items);
        }
        co_return QList<JsonObject>();
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<bool> SalesSuppliesOps::createExpense(JsonObject expense) {
    try {
        const http::Body body = sales::jsonBody(expense.json());
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/supplies/expenses/upsert"), body);
        co_return supplies_detail::is2xx(response);
    } catch (...) {
        co_return false;
    }
}

}  // namespace vk
