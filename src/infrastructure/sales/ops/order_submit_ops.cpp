/*
 * Sends purchases, sales and partner deals to the server as JSON, rewrites stored orders and posts
 * payment data for an order. Purchases and sales are checked before anything is written: a bad
 * party id, or a line without a material, with no quantity or with a negative price, throws
 * ApiError. New orders then pass through sales::aplicarAuditoriaUsuario to submitOrder, while
 * edits go to the local updateOrder, which turns the server's answer into saved, refused or an
 * exception. Purchase lines must have their material ids resolved before the check, which refuses
 * a line without one. Catalogue and order reads are borrowed from sibling classes reached through
 * the shared SalesDataSourceCore base.
 */
#include "infrastructure/sales/ops/order_submit_ops.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/material_item.h"
#include "domain/entities/order_submission.h"
#include "domain/entities/trade_lines.h"
#include "domain/errors/api_error.h"
#include "domain/errors/provisional_required_exception.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "infrastructure/sales/ops/order_read_ops.h"
#include "infrastructure/sales/ops/order_submit_support.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace vk {

using namespace order_submit;

namespace order_submit_detail {

// Gives the trimmed text, or nothing when it is absent, empty or only spaces, so callers can leave
// the key out of the body instead of sending a blank.
std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Both values go in through a single arg call, so a "%1" or "%2" inside the error text is printed
// as it stands and not filled in.
void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// Which payee a purchase (or purchase edit) names, and its payout map.
struct PurchasePayout {
    // True when the purchase names a registered payee by an id of 1 or more; the body may
    // dereference pagamentoId only under this flag.
    bool hasPayee = false;
    // True when the person who brought the goods has to be sent as a separate id; it also guards
    // the dereference of that id.
    bool sendBroughtBy = false;
    // Handed to submitOrder or updateOrder beside the order body, not inside it. Typed PIX and
    // bank details travel only here.
    Json map = Json::object();
};

// Settles the payee once for new purchases and for edits, so both send the same keys. A registered
// payee wins over typed details: with an id present, the PIX and bank fields are ignored.
PurchasePayout purchasePayout(const PurchasePayeeData& payee, const QString& supplierName) {
    PurchasePayout p;
    p.hasPayee = payee.pagamentoId && *payee.pagamentoId >= 1;
    // Whoever brought the goods is left out when it is the payee itself. With payee 7, a value of
    // 7 is not sent and 9 is; with no payee, 9 is sent as well.
    p.sendBroughtBy = payee.responsavelTrouxePagamentoId && *payee.responsavelTrouxePagamentoId >= 1 &&
                      !(p.hasPayee && *payee.responsavelTrouxePagamentoId == *payee.pagamentoId);
    if (p.hasPayee) {
        p.map["pagamento_id"] = *payee.pagamentoId;
    } else {
        // Pointers to the caller's optionals, so nothing is copied; payee must outlive the loop
        // below, which it does as a reference parameter.
        const QPair<const char*, const std::optional<QString>*> fields[] = {
            {"nome_pix", &payee.pixName},        {"chave_pix", &payee.pixKey},
            {"pix_key_type", &payee.pixKeyType}, {"contato_pix", &payee.pixContact},
            {"cpf_cnpj", &payee.cpfCnpj},        {"banco_nome", &payee.bankName},
            {"banco_codigo", &payee.bankCode},   {"agencia", &payee.agency},
            {"conta", &payee.account},           {"tipo_conta", &payee.accountType},
            {"telefone", &payee.bankContact},
        };
        // A blank field adds no key at all, so the map holds only what was really filled in.
        for (const auto& [key, value] : fields)
            if (const auto text = nonBlank(*value)) p.map[key] = json::fromQString(*text);
    }
    // The supplier name goes in whichever way the payee was given, so the map is never empty.
    p.map["supplier"] = json::fromQString(supplierName);
    return p;
}

// An order item of a purchase or a sale: the common fields in the server's order, with the
// line's own prices (`own`) after its unit price.
Json pricedItem(const PricedTradeLine& line, bool withServerId, const Json& own) {
    // The order of the assignments is the order of the fields, with `own` slotted in between the
    // unit price and the total. Add a field that belongs to one kind of order through `own`, not
    // here, or the other kind will send it too.
    Json item = Json::object();
    item["material"] = json::fromQString(line.material);
    item["quantity"] = line.quantity;
    item["unitPrice"] = line.unitPrice;
    for (auto it = own.begin(); it != own.end(); ++it) item[it.key()] = it.value();
    item["total"] = line.total();
    // A missing id is written as an explicit null, so the key is present on every line. Lines that
    // passed the checks in this file have an id of 1 or more here.
    item["material_id"] = line.materialId ? Json(*line.materialId) : Json();
    // The id of the stored line goes out under both spellings, and only for edits. A line added
    // during an edit has no such id and goes without the keys.
    if (withServerId && line.serverItemId) {
        item["id"] = *line.serverItemId;
        item["item_id"] = *line.serverItemId;
    }
    appendPesoDesconto(item, line.descontoPeso, line.pesoBruto, line.tipoDesconto);
    return item;
}

// A purchase line also carries the price it is meant to be sold at, the same value under two keys.
Json purchaseItem(const PurchaseLine& line, bool withServerId) {
    Json own = Json::object();
    own["saleUnitPrice"] = line.saleUnitPrice;
    own["valor_venda"] = line.saleUnitPrice;
    return pricedItem(line, withServerId, own);
}

// A sale has no prices beyond its unit price, so `own` is empty and the common fields stand alone.
Json saleItem(const SaleLine& line, bool withServerId) {
    return pricedItem(line, withServerId, Json::object());
}

// Zero and negative ids count as missing, just like an absent one. The look-up and the line checks
// share this test, so a line the look-up skips is one the checks accept.
bool lacksMaterial(const std::optional<qint64>& id) {
    return !id || *id < 1;
}

// Stops at the first bad line and names its material in the message. A quantity of zero is
// refused, but a unit price of zero passes. Must run on resolved lines, since it treats a missing
// material id as an error.
void checkPurchaseLines(const QList<PurchaseLine>& lines) {
    for (const PurchaseLine& line : lines) {
        if (lacksMaterial(line.materialId))
            throw ApiError(QStringLiteral("Item de compra invalido: material_id ausente para ") +
                           line.material + QStringLiteral("."));
        if (line.quantity <= 0)
            throw ApiError(QStringLiteral("Quantidade invalida na compra para ") + line.material +
                           QStringLiteral("."));
        if (line.unitPrice < 0)
            throw ApiError(QStringLiteral("Valor unitario invalido na compra para ") + line.material +
                           QStringLiteral("."));
    }
}

// The same limits as for purchases, with the sale's wording. No catalogue look-up comes before it,
// so the caller of submitSale has to supply the material ids.
void checkSaleLines(const QList<SaleLine>& lines) {
    for (const SaleLine& line : lines) {
        if (lacksMaterial(line.materialId))
            throw ApiError(QStringLiteral("Item de venda invalido: material_id ausente para ") +
                           line.material + QStringLiteral("."));
        if (line.quantity <= 0)
            throw ApiError(QStringLiteral("Quantidade invalida na venda para ") + line.material +
                           QStringLiteral("."));
        if (line.unitPrice < 0)
            throw ApiError(QStringLiteral("Valor unitario invalido na venda para ") + line.material +
                           QStringLiteral("."));
    }
}

// The edit version of the checks, for both line types; `kind` ("compra" or "venda") only fills in
// the message. Quantity and price share one message here, whereas new orders word them apart.
template <typename Line>
void checkEditLines(const QList<Line>& lines, const QString& kind) {
    for (const Line& line : lines) {
        if (lacksMaterial(line.materialId))
            throw ApiError(QStringLiteral("Item de ") + kind +
                           QStringLiteral(" invalido para atualizacao: material_id ausente para ") +
                           line.material + QStringLiteral("."));
        if (line.quantity <= 0 || line.unitPrice < 0)
            throw ApiError(QStringLiteral("Item de ") + kind +
                           QStringLiteral(" invalido para atualizacao: ") + line.material +
                           QStringLiteral("."));
    }
}

// Sums quantity times unit price without rounding: 3 × 2.50 and 2 × 1.25 give 10.0. An empty list
// gives 0.
template <typename Line>
double linesTotal(const QList<Line>& lines) {
    double total = 0.0;
    for (const Line& line : lines) total += line.quantity * line.unitPrice;
    return total;
}

}  // namespace order_submit_detail

// --- New orders -------------------------------------------------------------------------------

QCoro::Task<OrderSubmissionResult> SalesOrderSubmitOps::submitPurchase(
    QString supplierName, qint64 supplierId, QList<PurchaseLine> lines, QDateTime timestamp,
    std::optional<QString> idempotencyKey, bool restrictedMode, PurchasePayeeData payee,
    PurchaseSubmitExtras extras) {
    // Tested first, so that an order without a supplier costs no catalogue request.
    if (supplierId < 1) throw ApiError(QStringLiteral("Fornecedor invalido: client_id ausente."));
    const QList<PurchaseLine> resolved = co_await resolvePurchaseMaterialIds(lines);
    // The check looks at `resolved`, not at `lines`: a line that came without an id is acceptable
    // once the catalogue has supplied one.
    order_submit_detail::checkPurchaseLines(resolved);

    const order_submit_detail::PurchasePayout payout =
        order_submit_detail::purchasePayout(payee, supplierName);
    Json body = Json::object();
    body["type"] = "purchase";
    body["supplier"] = json::fromQString(supplierName);
    body["client_id"] = supplierId;
    body["total"] = order_submit_detail::linesTotal(resolved);
    Json items = Json::array();
    // The lines of a new order are not stored yet, so no server item ids are sent.
    for (const PurchaseLine& line : resolved) items.push_back(order_submit_detail::purchaseItem(line, false));
    body["items"] = std::move(items);
    body["timestamp"] = json::fromQString(json::formatIsoDateTime(timestamp));
    if (extras.authCode && !extras.authCode->isEmpty())
        body["authCode"] = json::fromQString(*extras.authCode);
    // The body names the payee by id only. Without a registered payee it says nothing about
    // payment, and the typed details reach submitOrder through the payout map alone.
    if (payout.hasPayee) body["pagamento_id"] = *payee.pagamentoId;
    if (payout.sendBroughtBy) body["responsavel_trouxe_pagamento_id"] = *payee.responsavelTrouxePagamentoId;
    if (const auto code = order_submit_detail::nonBlank(extras.balanceiroCodigo))
        body["balanceiro_codigo"] = json::fromQString(code->toUpper());
    if (restrictedMode) body["modo_restrito"] = true;
    // An order recorded offline takes its request id from its own uuid, so sending it again
    // repeats the same id: uuid "ab1" always gives "offline-ab1". Other orders get one from
    // requestId() on each call.
    const auto offline = order_submit_detail::nonBlank(extras.offlineUuid);
    if (offline) {
        body["offline_origin"] = true;
        body["offline_uuid"] = json::fromQString(*offline);
        body["requestId"] = json::fromQString(QStringLiteral("offline-") + *offline);
    } else {
        body["requestId"] = json::fromQString(requestId(QStringLiteral("purchase-"), QStringLiteral("0")));
    }
    // Comes after the last field is set, so the audit step receives the complete body. New fields
    // belong above this line.
    body = co_await sales::aplicarAuditoriaUsuario(std::move(body));

    const QString path = QStringLiteral("/api/orders");
    const QString type = QStringLiteral("purchase");
    std::optional<Json> paymentMap = payout.map;
    OrderSubmissionResult result =
        co_await submitOrder(client(), type, path, std::move(body), idempotencyKey, std::move(paymentMap));
    co_return result;
}

// Posts a sale to /api/sales. Unlike a purchase it has no payout map, and its lines must already
// carry their material ids, as nothing is looked up here.
QCoro::Task<OrderSubmissionResult> SalesOrderSubmitOps::submitSale(
    QString clientName, qint64 clientId, QList<SaleLine> lines, QDateTime timestamp,
    std::optional<QString> idempotencyKey, bool allowNegativeStock, std::optional<QString> balanceiroCodigo,
    std::optional<QDateTime> dueDate, std::optional<int> prazoDias, bool isPermuta) {
    if (clientId < 1) throw ApiError(QStringLiteral("Cliente invalido: client_id ausente."));
    order_submit_detail::checkSaleLines(lines);

    Json body = Json::object();
    body["type"] = "sale";
    body["client"] = json::fromQString(clientName);
    body["client_id"] = clientId;
    body["total"] = order_submit_detail::linesTotal(lines);
    Json items = Json::array();
    for (const SaleLine& line : lines) items.push_back(order_submit_detail::saleItem(line, false));
    body["items"] = std::move(items);
    body["timestamp"] = json::fromQString(json::formatIsoDateTime(timestamp));
    // Sent only when true, whereas the barter flag further down is sent either way.
    if (allowNegativeStock) body["allow_negative_stock"] = true;
    if (const auto code = order_submit_detail::nonBlank(balanceiroCodigo))
        body["balanceiro_codigo"] = json::fromQString(code->toUpper());
    // One due date in two forms: a SQL date under one key and an ISO date-time under the other.
    // Change both together.
    if (dueDate) {
        body["data_vencimento"] = json::fromQString(json::formatSqlDate(*dueDate));
        body["due_date"] = json::fromQString(json::formatIsoDateTime(*dueDate));
    }
    // A term of zero or fewer days is left out, as if none had been given.
    if (prazoDias && *prazoDias > 0) body["prazo_dias"] = *prazoDias;
    body["requestId"] = json::fromQString(requestId(QStringLiteral("sale-"), QStringLiteral("0")));
    // The barter flag goes under both spellings, and a plain sale states false explicitly. The
    // edit in updateSaleOrder does the same.
    body["is_permuta"] = isPermuta;
    body["isPermuta"] = isPermuta;
    body = co_await sales::aplicarAuditoriaUsuario(std::move(body));

    const QString path = QStringLiteral("/api/sales");
    const QString type = QStringLiteral("sale");
    // Left empty on purpose of the call: submitOrder is told there is no payment map for a sale.
    std::optional<Json> paymentMap;
    OrderSubmissionResult result =
        co_await submitOrder(client(), type, path, std::move(body), idempotencyKey, std::move(paymentMap));
    co_return result;
}

// Posts a deal with a partner, holding both the buying and the selling side. Nothing is checked
// here: lines, share and names go out as given, so the caller must validate them. No idempotency
// key is passed on; the request id is the only mark of the submission.
QCoro::Task<OrderSubmissionResult> SalesOrderSubmitOps::submitPartnerTransaction(
    QString partnerName, double share, QList<PartnerLine> lines, QList<JsonObject> expenses,
    JsonObject simulation, std::optional<qint64> orderNumber, std::optional<QDateTime> timestamp) {
    Json body = Json::object();
    body["type"] = "partner";
    body["partner"] = json::fromQString(partnerName);
    body["share"] = share;
    // Two running totals, one for each side of the deal. A line of 10 at 2.00 bought and 3.00 sold
    // adds 20 to the purchase total and 30 to the sale total, and repeats both figures on its item
    // below.
    double purchaseTotal = 0.0;
    double saleTotal = 0.0;
    for (const PartnerLine& line : lines) {
        purchaseTotal += line.quantity * line.purchaseUnitPrice;
        saleTotal += line.quantity * line.saleUnitPrice;
    }
    body["purchaseTotal"] = purchaseTotal;
    body["saleTotal"] = saleTotal;
    // As the caller gave them: keys in their order, decimals keep their form.
    Json expenseList = Json::array();
    for (const JsonObject& expense : expenses) expenseList.push_back(expense.json());
    body["expenses"] = std::move(expenseList);
    body["simulation"] = simulation.json();
    Json items = Json::array();
    for (const PartnerLine& line : lines) {
        Json item = Json::object();
        item["material"] = json::fromQString(line.material);
        item["quantity"] = line.quantity;
        item["purchaseUnitPrice"] = line.purchaseUnitPrice;
        item["saleUnitPrice"] = line.saleUnitPrice;
        item["purchaseTotal"] = line.quantity * line.purchaseUnitPrice;
        item["saleTotal"] = line.quantity * line.saleUnitPrice;
        // Here a missing material id drops the key, whereas purchase and sale items write a null.
        if (line.materialId) item["material_id"] = *line.materialId;
        items.push_back(std::move(item));
    }
    body["items"] = std::move(items);
    if (orderNumber) body["orderNumber"] = *orderNumber;
    if (timestamp) body["timestamp"] = json::fromQString(json::formatIsoDateTime(*timestamp));
    // An absent order number counts as 0 when the request id is built, although the body then has
    // no orderNumber key.
    body["requestId"] =
        json::fromQString(requestId(QStringLiteral("partner-"), QString::number(orderNumber.value_or(0))));
    body = co_await sales::aplicarAuditoriaUsuario(std::move(body));

    const QString path = QStringLiteral("/api/partner-transactions");
    const QString type = QStringLiteral("partner");
    std::optional<QString> noKey;
    std::optional<Json> paymentMap;
    OrderSubmissionResult result =
        co_await submitOrder(client(), type, path, std::move(body), noKey, std::move(paymentMap));
    co_return result;
}

// --- Partner register -------------------------------------------------------------------------

QCoro::Task<ReadResult<QStringList>> SalesOrderSubmitOps::fetchPartners() {
    co_return co_await sales::checkedGet<QStringList>(
        client(), QStringLiteral("/api/partners"), {}, QStringLiteral("os sócios"), "fetchPartners",
        [](const Json& body) -> std::optional<QStringList> {
            // A body that is not an array is reported as unreadable by returning nothing; an empty
            // array is a valid answer and gives an empty list.
            if (!body.is_array()) return std::nullopt;
            QStringList names;
            for (const Json& element : body) {
                QString name;
                if (element.is_object())
                    name = json::stringOf(element, {"name", "nome"});
                else if (element.is_string())
                    name = json::stringValue(element);
                // Entries may be objects or plain strings. An entry of another type, or one
                // without a name, leaves `name` empty and is skipped without failing the whole
                // read. Repeated names are kept.
                if (!name.isEmpty()) names.append(name);
            }
            return names;
        });
}

// Answers false for a blank name without asking the server, and false after logging when the
// request throws. True means only that the post came back without an exception; the answer's
// content is not read.
QCoro::Task<bool> SalesOrderSubmitOps::upsertPartner(QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return false;
    Json payload = Json::object();
    payload["nome"] = json::fromQString(trimmed);
    try {
        const http::Body body = sales::jsonBody(payload);
        co_await client().post(QStringLiteral("/api/partners"), body);
        co_return true;
    } catch (const std::exception& e) {
        order_submit_detail::logFailure("upsertPartner", e);
    }
    co_return false;
}

// --- Edits ------------------------------------------------------------------------------------

namespace order_submit_detail {

// Rewrites a stored order. True when saved; false when refused for a reason the caller words
// itself; throws to ask for confirmation or for a barter already deducted.
QCoro::Task<bool> updateOrder(http::HttpClient& client, QString orderNumber, Json body,
                              bool allowNegativeStock, std::optional<Json> orderPaymentPayload) {
    // The flag is set on a copy because `body` may be used again below as the payment payload,
    // which must not carry it.
    Json copy = body;
    if (allowNegativeStock) copy["allow_negative_stock"] = true;
    const QString path = QStringLiteral("/api/orders/") + json::pathSegment(orderNumber);
    http::HttpResponse response;
    bool sent = false;
    std::optional<http::HttpResponse> refusal;
    try {
        const http::Body requestBody = sales::jsonBody(copy);
        response = co_await client.put(path, requestBody);
        sent = true;
    } catch (const http::HttpError& e) {
        // The refusal is kept beyond the handler, since the exception object ends with it and the
        // answer is examined further down. Exceptions other than HttpError are not caught and
        // reach the caller.
        refusal = e.response();
        logFailure("_updateOrder", e);
    }
    if (sent) {
        const Json answer = sales::bodyJson(response);
        // Even an accepted request can answer that it wants confirmation. This must come before
        // the payment step, so no payment is stored for an edit still waiting on the user.
        if (firstConfirmationFlagTrue(answer)) throw provisionalFrom(answer);
        const qint64 number = json::parseIntText(orderNumber.trimmed());
        // Payment data is stored only under a number above zero; for any other order number the
        // step is skipped and the edit still counts as saved.
        if (number > 0) {
            // Purchases bring their own payout map; sales bring none, so the order body itself is
            // offered instead.
            const Json payout = orderPaymentPayload ? *orderPaymentPayload : body;
            try {
                co_await tryPersistOrderPayment(client, number, payout, std::nullopt);
            } catch (const std::exception& e) {
                // The order is already rewritten by now, so a payment failure is logged and the
                // result stays true.
                logFailure("_tryPersistOrderPayment", e);
            }
        }
        co_return true;
    }
    // No answer came with the error, so there is no reason to read from it and the edit simply
    // counts as refused.
    if (!refusal) co_return false;
    const Json answer = sales::bodyJson(*refusal);
    if (!answer.is_object()) co_return false;
    if (firstConfirmationFlagTrue(answer)) throw provisionalFrom(answer);
    QString error;
    // Lower-cased before the comparisons below, so the server's capitals do not matter; the search
    // texts must therefore stay in lower case.
    if (const auto it = answer.find("error"); it != answer.end() && !it->is_null())
        error = json::textForm(*it).trimmed().toLower();
    // A stock shortage is recognised by its text even without a confirmation flag, and leads to
    // the same request for confirmation.
    if (error.contains(QLatin1String("estoque insuficiente")) ||
        error.contains(QLatin1String("insufficient_stock")))
        throw provisionalFrom(answer);
    if (error.contains(QLatin1String("permuta_ja_abatida"))) {
        QString message;
        if (const auto it = answer.find("message"); it != answer.end() && !it->is_null())
            message = json::textForm(*it).trimmed();
        // The server's own message is preferred; this wording is used when it is absent, null or
        // blank. The status code goes along in the exception.
        if (message.isEmpty())
            message = QStringLiteral(
                "Esta permuta ja tem abatimento no extrato. Estorne o abatimento antes de alterar a venda.");
        throw ApiError(message, refusal->statusCode);
    }
    co_return false;
}

}  // namespace order_submit_detail

// Rewrites a purchase in the same steps as submitPurchase: supplier check, id look-up, line check,
// payout, body. Stored lines keep their server ids. A false result is a refusal or an HTTP error,
// while bad input and requests for confirmation are thrown.
QCoro::Task<bool> SalesOrderSubmitOps::updatePurchaseOrder(QString orderNumber, QString supplierName,
                                                           qint64 supplierId, QList<PurchaseLine> lines,
                                                           PurchasePayeeData payee) {
    if (supplierId < 1) throw ApiError(QStringLiteral("Fornecedor invalido: client_id ausente."));
    const QList<PurchaseLine> resolved = co_await resolvePurchaseMaterialIds(lines);
    order_submit_detail::checkEditLines(resolved, QStringLiteral("compra"));

    const order_submit_detail::PurchasePayout payout =
        order_submit_detail::purchasePayout(payee, supplierName);
    Json body = Json::object();
    body["supplier"] = json::fromQString(supplierName);
    body["client_id"] = supplierId;
    body["total"] = order_submit_detail::linesTotal(resolved);
    Json items = Json::array();
    for (const PurchaseLine& line : resolved) items.push_back(order_submit_detail::purchaseItem(line, true));
    body["items"] = std::move(items);
    if (payout.hasPayee) body["pagamento_id"] = *payee.pagamentoId;
    if (payout.sendBroughtBy) body["responsavel_trouxe_pagamento_id"] = *payee.responsavelTrouxePagamentoId;
    body["requestId"] = json::fromQString(requestId(QStringLiteral("purchase-update-"), orderNumber));

    std::optional<Json> paymentMap = payout.map;
    const bool saved = co_await order_submit_detail::updateOrder(client(), orderNumber, std::move(body),
                                                                 false, std::move(paymentMap));
    co_return saved;
}

// Rewrites a sale. Material ids must already be on the lines, and allowNegativeStock is passed to
// updateOrder, which adds it to the request instead of the body built here.
QCoro::Task<bool> SalesOrderSubmitOps::updateSaleOrder(QString clientName, qint64 clientId,
                                                       QList<SaleLine> lines, QString orderNumber,
                                                       bool allowNegativeStock, bool isPermuta) {
    if (clientId < 1) throw ApiError(QStringLiteral("Cliente invalido: client_id ausente."));
    order_submit_detail::checkEditLines(lines, QStringLiteral("venda"));

    Json body = Json::object();
    body["client"] = json::fromQString(clientName);
    body["client_id"] = clientId;
    body["total"] = order_submit_detail::linesTotal(lines);
    Json items = Json::array();
    for (const SaleLine& line : lines) items.push_back(order_submit_detail::saleItem(line, true));
    body["items"] = std::move(items);
    body["requestId"] = json::fromQString(requestId(QStringLiteral("sale-update-"), orderNumber));
    body["is_permuta"] = isPermuta;
    body["isPermuta"] = isPermuta;

    std::optional<Json> paymentMap;
    const bool saved = co_await order_submit_detail::updateOrder(client(), orderNumber, std::move(body),
                                                                 allowNegativeStock, std::move(paymentMap));
    co_return saved;
}

// --- Catalogue look-ups -----------------------------------------------------------------------

QCoro::Task<QList<PurchaseLine>> SalesOrderSubmitOps::resolvePurchaseMaterialIds(QList<PurchaseLine> lines) {
    // The catalogue is fetched only when at least one line needs it, so complete purchases cost no
    // extra request.
    const bool anyMissing = std::any_of(lines.begin(), lines.end(), [](const PurchaseLine& l) {
        return order_submit_detail::lacksMaterial(l.materialId);
    });
    // A sideways cast: up to the shared virtual base, then across to the sibling class. It works
    // only when the complete object also derives from SalesMaterialsOps; otherwise it gives null
    // and the lines return unchanged.
    auto* materials = dynamic_cast<SalesMaterialsOps*>(static_cast<SalesDataSourceCore*>(this));
    if (!anyMissing || !materials) co_return lines;
    // A catalogue that could not be read resolves no id: the lines go as they are.
    QList<MaterialItem> catalogue;
    const ReadResult<QList<MaterialItem>> read = co_await materials->fetchMaterialsResult();
    if (read) catalogue = read.value();
    QHash<QString, qint64> byName;
    for (const MaterialItem& m : catalogue) {
        const qint64 id = json::parseIntText(m.id.trimmed());
        const QString key = m.name.trimmed().toLower();
        // The first material with a given name wins: with "Cobre" as 4 and " cobre " as 9, the
        // name maps to 4. Without the contains test the later insert would replace it. Entries
        // without a usable id or name are passed over.
        if (id < 1 || key.isEmpty() || byName.contains(key)) continue;
        byName.insert(key, id);
    }
    QList<PurchaseLine> out;
    for (const PurchaseLine& line : lines) {
        PurchaseLine copy = line;
        // An id already on the line is never replaced. A name the catalogue does not know leaves
        // the line without one, and the caller's line check then throws.
        if (order_submit_detail::lacksMaterial(line.materialId)) {
            const auto it = byName.constFind(line.material.trimmed().toLower());
            if (it != byName.constEnd()) copy.materialId = *it;
        }
        out.append(copy);
    }
    co_return out;
}

// Reads an order's lines back to learn the ids the server gave them, in position order. A failed
// read is passed on as a failure, while a number below 1, or an object without the read
// operations, gives an empty list.
QCoro::Task<ReadResult<QList<InsertedOrderItem>>> SalesOrderSubmitOps::resolveInsertedItemsFromOrder(
    qint64 orderNumber) {
    QList<InsertedOrderItem> items;
    auto* reader = dynamic_cast<SalesOrderReadOps*>(static_cast<SalesDataSourceCore*>(this));
    if (orderNumber < 1 || !reader) co_return items;
    const ReadResult<QList<JsonObject>> read =
        co_await reader->fetchOrderDetailsResult(QString::number(orderNumber));
    if (!read) co_return read.failure();
    const QList<JsonObject>& details = read.value();
    for (int i = 0; i < details.size(); ++i) {
        const Json& item = details[i].json();
        InsertedOrderItem inserted;
        inserted.id = json::intOf(item, {"id", "itemId", "item_id"});
        // A line without a usable id cannot be referred to later, so it is dropped; it still
        // counts towards the fallback positions of those after it.
        if (inserted.id < 1) continue;
        const Json* position = json::firstPresent(item, {"ordem_item", "ordemItem"});
        // Without a stated position, or with one below 1, the place in the answer is used, counted
        // from 1: the third row (i = 2) gets 3.
        inserted.position = position ? json::parseInt(*position) : i + 1;
        if (inserted.position < 1) inserted.position = i + 1;
        const qint64 material = json::intOf(item, {"materialId", "material_id"});
        if (material >= 1) inserted.materialId = material;
        items.append(inserted);
    }
    // The id breaks ties between equal positions, so the order does not depend on how std::sort
    // treats equal elements.
    std::sort(items.begin(), items.end(), [](const InsertedOrderItem& a, const InsertedOrderItem& b) {
        return a.position != b.position ? a.position < b.position : a.id < b.id;
    });
    co_return items;
}

// Changes only the payment fields the caller filled in; absent or blank ones are left out of the
// request. True means one spelling of the order number was answered with 200 or 201.
QCoro::Task<bool> SalesOrderSubmitOps::updateOrderPaymentData(QString orderNumber,
                                                              OrderPaymentDataChange change) {
    const QString number = orderNumber.trimmed();
    if (number.isEmpty()) co_return false;
    Json body = Json::object();
    if (change.pagamentoId && *change.pagamentoId > 0) body["pagamento_id"] = *change.pagamentoId;
    const QPair<const char*, const std::optional<QString>*> fields[] = {
        {"nome_pix", &change.pixName},           {"chave_pix", &change.pixKey},
        {"tipo_chave_pix", &change.pixKeyType},  {"contato_pix", &change.pixContact},
        {"cpf_cnpj", &change.pixCpfCnpj},        {"banco_nome", &change.bankName},
        {"banco_codigo", &change.bankCode},      {"agencia", &change.bankAgency},
        {"conta", &change.bankAccount},          {"tipo_conta", &change.bankAccountType},
        {"tipo_pagamento", &change.paymentType},
    };
    for (const auto& [key, value] : fields)
        if (const auto text = order_submit_detail::nonBlank(*value)) body[key] = json::fromQString(*text);
    // Runs after the fields are copied, so clearing wins over a value in the same change: type
    // "pix" with a bank name still sends banco_nome as "". Empty texts are written directly
    // because nonBlank would drop them. A type other than "banco" or "pix" clears nothing.
    if (change.clearOtherKind && change.paymentType) {
        const QString kind = change.paymentType->trimmed().toLower();
        static const char* const pixKeys[] = {"chave_pix", "tipo_chave_pix"};
        static const char* const bankKeys[] = {"banco_nome", "banco_codigo", "agencia", "conta",
                                               "tipo_conta"};
        if (kind == QLatin1String("banco"))
            for (const char* key : pixKeys) body[key] = "";
        else if (kind == QLatin1String("pix"))
            for (const char* key : bankKeys) body[key] = "";
    }
    // Three cases: a clear request or an id below 1 sends 0, a valid id sends itself, and an
    // absent id sends no key. The clear request wins over an id given with it.
    if (change.clearResponsavelTrouxe)
        body["responsavel_trouxe_pagamento_id"] = 0;
    else if (change.responsavelTrouxePagamentoId)
        body["responsavel_trouxe_pagamento_id"] =
            *change.responsavelTrouxePagamentoId < 1 ? 0 : *change.responsavelTrouxePagamentoId;
    // With nothing to change no request is made, and the answer is false, not true.
    if (body.empty()) co_return false;
    const QStringList spellings = SalesOrderReadOps::orderNumberCandidates(number);
    // The same body is posted under one spelling after another until one is accepted. Any
    // exception, not just an unknown order, is logged and moves on to the next spelling, so a
    // false result does not tell why it failed.
    for (const QString& spelling : spellings) {
        try {
            const QString path =
                QStringLiteral("/api/orders/") + json::pathSegment(spelling) + QStringLiteral("/payment");
            const http::Body payload = sales::jsonBody(body);
            const http::HttpResponse response = co_await client().post(path, payload);
            if (response.statusCode == 200 || response.statusCode == 201) co_return true;
        } catch (const std::exception& e) {
            order_submit_detail::logFailure("updateOrderPaymentData", e);
        }
    }
    co_return false;
}

}  // namespace vk
