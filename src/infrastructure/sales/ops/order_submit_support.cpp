/*
 * Sends a new order to the server and ends in one of three ways: the stored order, a request that
 * the operator confirm, or the send's own error. submitOrder encodes the body once and posts it
 * under one idempotency key. After an HTTP error on a body that names its order number,
 * recoverOrder rewrites that order by PUT and, failing that, reads it by GET. When the post or the
 * PUT gives a parsed order, the payout follows in a second request whose failure is just logged,
 * because the order already stands. The confirmation tests must run before an answer is parsed,
 * since a request to confirm is a JSON object too and would pass for an order.
 */
#include "infrastructure/sales/ops/order_submit_support.h"

#include "core/http/idempotency_key.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "domain/errors/provisional_required_exception.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QStringList>

namespace vk::order_submit {

namespace {

const char* const kConfirmSnake = "requires_confirmation";
const char* const kConfirmCamel = "requiresConfirmation";

bool memberTrue(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && json::isTrue(*it);
}

// Case and outer spaces do not matter, so " Success " counts; a missing or null status does not.
bool statusIsSuccess(const Json& answer) {
    const auto it = answer.find("status");
    if (it == answer.end() || it->is_null()) return false;
    return json::textForm(*it).trimmed().toLower() == QLatin1String("success");
}

// "warnings", else "warning"; only a list counts.
const Json* warningList(const Json& answer) {
    // The first present key decides: when "warnings" holds something other than a list, a list
    // under "warning" is not tried.
    const Json* list = json::firstPresent(answer, {"warnings", "warning"});
    return list && list->is_array() ? list : nullptr;
}

// Looks for the flag on the answer itself, then on each object among its warnings; flagged decides
// how the two spellings are read. A success status settles the matter first, so {"status":
// "success", "requires_confirmation": true} does not ask.
template <typename Flag>
bool asksConfirmation(const Json& answer, Flag flagged) {
    if (!answer.is_object() || statusIsSuccess(answer)) return false;
    if (flagged(answer)) return true;
    if (const Json* warnings = warningList(answer)) {
        for (const Json& warning : *warnings)
            if (warning.is_object() && flagged(warning)) return true;
    }
    return false;
}

// Dart-like names of a decoded answer's type, for the unexpected-answer message.
QString typeNameOf(const Json& value, const QByteArray& raw) {
    // A discarded value is a body that did not parse: a blank one is named "Null", any other text
    // "String".
    if (value.is_discarded())
        return raw.trimmed().isEmpty() ? QStringLiteral("Null") : QStringLiteral("String");
    if (value.is_null()) return QStringLiteral("Null");
    if (value.is_string()) return QStringLiteral("String");
    if (value.is_array()) return QStringLiteral("List<dynamic>");
    if (value.is_boolean()) return QStringLiteral("bool");
    // Integers must be tested first, because is_number() is true for them too and 7 would be named
    // a double.
    if (value.is_number_integer()) return QStringLiteral("int");
    if (value.is_number()) return QStringLiteral("double");
    return QStringLiteral("Map<String, dynamic>");
}

std::optional<QString> trimmedCodeOf(const Json& answer, std::initializer_list<const char*> keys) {
    const QString code = json::stringOf(answer, keys);
    if (code.isEmpty()) return std::nullopt;
    return code;
}

// What a stored order read back says of it (recovery by GET).
OrderSubmissionResult resultFromStoredOrder(const Json& order) {
    OrderSubmissionResult r;
    r.orderNumber = json::parseIntText(json::stringOf(order, {"orderNumber", "numero_pedido"}));
    r.total = json::doubleOf(order, {"total"});
    const auto items = order.find("items");
    if (items != order.end() && items->is_array()) {
        // The count comes from the list itself, objects only: two item objects and a null give 2.
        for (const Json& item : *items)
            if (item.is_object()) ++r.itemCount;
    }
    const auto when = json::dateTimeOf(order, {"timestamp", "data_hora"});
    // Without a readable time the present moment stands in, so the timestamp is filled either way.
    r.timestamp = when ? *when : Clock::instance().now();
    r.type = json::stringOf(order, {"type", "tipo"});
    r.authenticationCode = trimmedCodeOf(order, {"authCode", "authenticationCode", "codigo_autenticacao"});
    return r;
}

// The key travels among the request's extra values here, while the recovery PUT and the payment
// post set the Idempotency-Key header themselves. An empty key adds nothing.
http::RequestOptions submitOptions(const QString& key) {
    http::RequestOptions options = SalesDataSourceCore::skipWriteConfirmOptions(true);
    if (!key.isEmpty()) {
        options.extra.insert(QStringLiteral("idempotencyKey"), key);
    }
    return options;
}

// The order is already stored when this runs, so an exception from the payment post must not reach
// the caller, who would take the whole submission for failed. The payout and texts are held by
// value across the await; client is a reference and must outlive it.
QCoro::Task<void> persistIgnoringFailure(http::HttpClient& client, qint64 orderNumber, Json payout,
                                         std::optional<QString> authCode, QString orderKey) {
    try {
        co_await tryPersistOrderPayment(client, orderNumber, std::move(payout), std::move(authCode),
                                        std::move(orderKey));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesLocalDataSource: _tryPersistOrderPayment failed: %1")
                                  .arg(QString::fromUtf8(e.what()));
    }
}

// Writes or reads the order the failed send referred to; none when the server does not hold it,
// the failure when it could not be read back either.
QCoro::Task<ReadResult<std::optional<OrderSubmissionResult>>> recoverOrder(http::HttpClient& client,
                                                                           QString type, QString reference,
                                                                           QByteArray encoded, QString key,
                                                                           Json payout) {
    const QString path = QStringLiteral("/api/orders/") + json::pathSegment(reference);
    bool putAnswered = false;
    http::HttpResponse putResponse;
    try {
        http::RequestOptions options = SalesDataSourceCore::skipWriteConfirmOptions(true);
        // The rewrite is one more attempt of the same submission: it carries the same key.
        if (!key.isEmpty()) options.headers.set("Idempotency-Key", key.toUtf8());
        // The same bytes as the failed post, so the rewrite cannot differ from what was first
        // sent.
        const http::Body body = http::Body::jsonBytes(encoded);
        putResponse = co_await client.put(path, body, options);
        putAnswered = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesLocalDataSource: _submitOrder recovery PUT failed: %1")
                                  .arg(QString::fromUtf8(e.what()));
    }
    if (putAnswered) {
        const Json answer = sales::bodyJson(putResponse);
        // A rewrite answered with a confirmation request, or with anything but an object, does not
        // show that the order was stored; the read below decides then.
        if (answer.is_object() && !asksConfirmationStrict(answer)) {
            OrderSubmissionResult result = parseSubmissionResponse(answer, type);
            co_await persistIgnoringFailure(client, result.orderNumber, payout, result.authenticationCode,
                                            key);
            co_return std::optional<OrderSubmissionResult>(std::move(result));
        }
    }
    // The inner optional says whether the server holds the order; the outer one belongs to the
    // callback. std::in_place builds a filled outer around an empty inner, meaning "read, and
    // there is no order", where a bare nullopt would leave the outer one empty.
    co_return co_await sales::checkedGet<std::optional<OrderSubmissionResult>>(
        client, path, {}, QStringLiteral("o pedido %1").arg(reference), "submitOrder recovery",
        [](const Json& order) -> std::optional<std::optional<OrderSubmissionResult>> {
            if (!order.is_object()) return std::optional<std::optional<OrderSubmissionResult>>(std::in_place);
            return std::optional<std::optional<OrderSubmissionResult>>(std::in_place,
                                                                       resultFromStoredOrder(order));
        },
        std::optional<std::optional<OrderSubmissionResult>>(std::in_place));
}

}  // namespace

// All three values must be present and both weights above zero, or item stays untouched. Each
// value is written under both spellings: a gross weight of 100 with a discount of 5 for tara gives
// peso_bruto and pesoBruto 100, desconto_peso and descontoPeso 5, and "TARA" under both type keys.
void appendPesoDesconto(Json& item, std::optional<double> descontoPeso, std::optional<double> pesoBruto,
                        std::optional<ItemPesoDescontoTipo> tipo) {
    if (!tipo || !descontoPeso || *descontoPeso <= 0 || !pesoBruto || *pesoBruto <= 0) return;
    const char* kind = *tipo == ItemPesoDescontoTipo::tara ? "TARA" : "IMPUREZA";
    item["peso_bruto"] = *pesoBruto;
    item["pesoBruto"] = *pesoBruto;
    item["desconto_peso"] = *descontoPeso;
    item["descontoPeso"] = *descontoPeso;
    item["tipo_desconto"] = kind;
    item["tipoDesconto"] = kind;
}

// The clock is read in milliseconds and scaled, so the number ends in 000: prefix "a" and suffix
// "b" at 1500 ms give "a1500000-b". Ids made within one millisecond differ only by prefix and
// suffix.
QString requestId(const QString& prefix, const QString& suffix) {
    const qint64 micros = Clock::instance().now().toMSecsSinceEpoch() * 1000;
    return prefix + QString::number(micros) + QLatin1Char('-') + suffix;
}

// With {"requires_confirmation": false, "requiresConfirmation": true} this test says yes and the
// strict one says no, since the strict one stops at the first spelling. An exception while looking
// counts as "does not ask".
bool asksConfirmationLenient(const Json& answer) {
    try {
        return asksConfirmation(answer, [](const Json& o) {
            return memberTrue(o, kConfirmSnake) || memberTrue(o, kConfirmCamel);
        });
    } catch (const std::exception&) {
        return false;
    }
}

bool firstConfirmationFlagTrue(const Json& object) {
    if (!object.is_object()) return false;
    const Json* flag = json::firstPresent(object, {kConfirmSnake, kConfirmCamel});
    return flag && json::isTrue(*flag);
}

bool asksConfirmationStrict(const Json& answer) {
    return asksConfirmation(answer, firstConfirmationFlagTrue);
}

QList<InsertedOrderItem> parseInsertedOrderItems(const Json& value) {
    QList<InsertedOrderItem> items;
    if (!value.is_array()) return items;
    for (const Json& element : value) {
        if (!element.is_object()) continue;
        InsertedOrderItem item;
        item.id = json::intOf(element, {"id"});
        // An item without a usable id is dropped, and it does not use up a position below.
        if (item.id < 1) continue;
        item.position = json::intOf(element, {"ordem_item", "ordemItem"});
        // A missing position becomes the place among the items kept so far: when the first entry
        // is dropped and the second has no position, the second gets 1.
        if (item.position < 1) item.position = items.size() + 1;
        const qint64 material = json::intOf(element, {"material_id", "materialId"});
        if (material >= 1) item.materialId = material;
        items.append(item);
    }
    return items;
}

// Fills gaps instead of failing: the clock stands in for a missing timestamp and the posted type
// for a missing one. Callers must first rule out a confirmation request and an answer that is no
// object.
OrderSubmissionResult parseSubmissionResponse(const Json& answer, const QString& type) {
    OrderSubmissionResult r;
    r.orderNumber = json::intOf(answer, {"orderNumber"});
    r.total = json::doubleOf(answer, {"total"});
    r.itemCount = json::intOf(answer, {"itemCount"});
    const auto when = json::dateTimeOf(answer, {"timestamp"});
    r.timestamp = when ? *when : Clock::instance().now();
    const QString answeredType = json::stringOf(answer, {"type"});
    r.type = answeredType.isEmpty() ? type : answeredType;
    r.authenticationCode = trimmedCodeOf(answer, {"authCode", "authenticationCode", "codigoAutenticacao"});
    const Json* inserted = json::firstPresent(answer, {"insertedItems", "inserted_items"});
    if (inserted) r.insertedItems = parseInsertedOrderItems(*inserted);
    return r;
}

Json buildOrderPaymentPersistPayload(const std::optional<QString>& authCode, const Json& payout) {
    Json out = Json::object();
    const QString code = authCode ? authCode->trimmed() : QString();
    if (!code.isEmpty()) out["authCode"] = json::fromQString(code);
    // A registered payee settles the payout: typed-in PIX or bank data is left out even when
    // present, and just the authentication code may go beside the id.
    const qint64 payee = json::intOf(payout, {"pagamento_id", "pagamentoId"});
    if (payee >= 1) {
        out["pagamento_id"] = payee;
        return out;
    }
    // The payout may be a whole order body, which submitOrder passes when it gets no separate
    // payout, so several spellings of a field are accepted and written under one key.
    const QPair<const char*, QString> fields[] = {
        {"nome_pix", json::stringOf(payout, {"nome_pix", "pix_nome"})},
        {"chave_pix", json::stringOf(payout, {"chave_pix", "pix"})},
        {"tipo_chave_pix", json::stringOf(payout, {"pix_key_type", "tipo_chave_pix"})},
        {"contato_pix", json::stringOf(payout, {"contato_pix", "pix_contato"})},
        {"cpf_cnpj", json::stringOf(payout, {"cpf_cnpj"})},
        {"banco_nome", json::stringOf(payout, {"banco_nome"})},
        {"banco_codigo", json::stringOf(payout, {"banco_codigo"})},
        {"agencia", json::stringOf(payout, {"agencia"})},
        {"conta", json::stringOf(payout, {"conta"})},
        {"tipo_conta", json::stringOf(payout, {"tipo_conta"})},
        {"telefone", json::stringOf(payout, {"telefone"})},
        {"nome_fornecedor", json::stringOf(payout, {"supplier", "fornecedor"})},
    };
    // Empty fields are skipped, so the object stays empty when there is nothing to store;
    // tryPersistOrderPayment takes that as the sign not to post.
    for (const auto& [key, value] : fields)
        if (!value.isEmpty()) out[key] = json::fromQString(value);
    return out;
}

QCoro::Task<void> tryPersistOrderPayment(http::HttpClient& client, qint64 orderNumber, Json payout,
                                         std::optional<QString> authCode, std::optional<QString> orderKey) {
    // The order number is part of the path, so an answer that brought none leaves nowhere to post
    // to.
    if (orderNumber < 1) co_return;
    const Json payload = buildOrderPaymentPersistPayload(authCode, payout);
    if (payload.empty()) co_return;
    const QString path =
        QStringLiteral("/api/orders/") + QString::number(orderNumber) + QStringLiteral("/payment");
    const http::Body body = sales::jsonBody(payload);
    http::RequestOptions options = SalesDataSourceCore::skipWriteConfirmOptions(true);
    // A resend of the order (a program stopped between its answer and the local "sent" mark)
    // sends its payout again: the same derived key lets the server count it once.
    const QString key = IdempotencyKey::derived(orderKey.value_or(QString()), QStringLiteral("payment"));
    if (!key.isEmpty()) options.headers.set("Idempotency-Key", key.toUtf8());
    co_await client.post(path, body, options);
}

QCoro::Task<OrderSubmissionResult> submitOrder(http::HttpClient& client, QString type, QString path,
                                               Json body, std::optional<QString> idempotencyKey,
                                               std::optional<Json> orderPaymentPayload) {
    // Without a payout of its own the order body serves as one; the payment builder picks out the
    // keys it knows.
    const Json payout = orderPaymentPayload ? *orderPaymentPayload : body;
    const QByteArray encoded = dumpJson(body);
    // One key for every attempt of this submission, the recovery rewrite included, so a retry
    // can never create a second order.
    QString key = idempotencyKey ? idempotencyKey->trimmed() : QString();
    // The caller's key wins when it is not blank. Otherwise one is made only for paths that need
    // it; for the rest the key stays empty and none is sent.
    if (key.isEmpty() && IdempotencyKey::pathNeedsIdempotency(path)) key = IdempotencyKey::create();

    http::HttpResponse response;
    // C++ does not allow co_await inside a catch block, so the handler just keeps the error and
    // its answer, and the recovery runs after it. Exceptions other than HttpError leave at once,
    // without recovery.
    std::exception_ptr failure;
    std::optional<http::HttpResponse> failedAnswer;
    try {
        const http::Body requestBody = http::Body::jsonBytes(encoded);
        const http::RequestOptions options = submitOptions(key);
        response = co_await client.post(path, requestBody, options);
    } catch (const http::HttpError& e) {
        failure = std::current_exception();
        failedAnswer = e.response();
    }

    if (!failure) {
        const Json answer = sales::bodyJson(response);
        // The server can ask for confirmation in an answer that did not fail as a request, so the
        // body is tested before it is read as an order.
        if (asksConfirmationLenient(answer)) throw provisionalFrom(answer);
        if (!answer.is_object())
            throw ApiError(QStringLiteral("Resposta inesperada do servidor (") +
                           typeNameOf(answer, response.body) + QStringLiteral(")."));
        if (asksConfirmationStrict(answer)) throw provisionalFrom(answer);
        OrderSubmissionResult result = parseSubmissionResponse(answer, type);
        // The payout can go out only now, because its path needs the order number from the answer.
        co_await persistIgnoringFailure(client, result.orderNumber, payout, result.authenticationCode, key);
        co_return result;
    }

    // A refusal can itself be the request to confirm. It must reach the operator before any
    // recovery starts, as the PUT could write the order without his consent.
    if (failedAnswer) {
        const Json answer = sales::bodyJson(*failedAnswer);
        if (asksConfirmationLenient(answer)) throw provisionalFrom(answer);
    }
    QString reference;
    // Recovery needs an order number that the body already carries; without one there is no order
    // to look up and the error goes on to the caller.
    if (const Json* ref = json::firstPresent(body, {"orderNumber", "numero_pedido", "numero"}))
        reference = json::textForm(*ref);
    if (!reference.isEmpty()) {
        // Not read back (none, or the read failed too): the send's own failure is what happened.
        const ReadResult<std::optional<OrderSubmissionResult>> recovered =
            co_await recoverOrder(client, type, reference, encoded, key, payout);
        if (recovered && recovered.value()) co_return *recovered.value();
    }
    // failure is set at this point, since the branch for an answered post either returns or
    // throws.
    std::rethrow_exception(failure);
}

namespace {

// The map rendering of a JSON value: "{key: value, ...}", "[a, b]", texts bare, null as "null",
// numbers as JSON writes them (a decimal keeps its ".0").
QString rendered(const Json& value) {
    if (value.is_object()) {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts << QString(toQString(it.key()) + QStringLiteral(": ") + rendered(it.value()));
        return QString(QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}'));
    }
    if (value.is_array()) {
        QStringList parts;
        for (const Json& element : value) parts << rendered(element);
        return QString(QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    // Texts lose their quotes at any depth: {"a": ["x", 1]} becomes {a: [x, 1]}.
    if (value.is_string()) return toQString(value.get<std::string>());
    return QString::fromUtf8(dumpJson(value));
}

}  // namespace

// The exception carries the answer twice, as a map whose members can be read and as the rendered
// text.
ProvisionalRequiredException provisionalFrom(const Json& answer) {
    return ProvisionalRequiredException(json::toVariantMap(answer), rendered(answer));
}

}  // namespace vk::order_submit
