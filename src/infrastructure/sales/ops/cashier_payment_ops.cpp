/*
 * Takes what a cashier typed or scanned down to a bare receipt code, asks the server for the
 * matching payment, sends corrected purchase lines for review and confirms the payment. Each
 * operation checks its arguments before the network is touched, builds the query or JSON payload,
 * awaits the client and turns the JSON answer into entities or an ApiError. Both lookups and the
 * review share one reader, paymentLookupFrom, so a payment looks the same whichever call produced
 * it. The helpers in cashier_payment_detail do the parsing and message picking without any network
 * access. No operation needs another to have run first.
 */
#include "infrastructure/sales/ops/cashier_payment_ops.h"

#include "core/network/connection_health.h"
#include "core/time/clock.h"
#include "domain/entities/cashier_payment.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QHash>
#include <QStringDecoder>
#include <QUrl>

#include <stdexcept>

namespace vk {

namespace cashier_payment_detail {

using json::isTrue;
using json::stringOf;

// Thrown by numericId and paymentPartsFrom when a field has a type that cannot be read, which
// fails the whole lookup instead of showing a half-read payment.
const QString kMalformedAnswer = QStringLiteral("Resposta inesperada do servidor.");
const QString kCodeNotFound = QStringLiteral("Código não encontrado");
// Stands in for a missing message in both ways confirmCashPayment learns of an earlier payment: a
// 409, and a successful answer with "alreadyPaid" set.
const QString kAlreadyProcessed = QStringLiteral("Esta operação já foi processada.");
const QString kMissingCodeOrPayment = QStringLiteral("Informe o código ou o recebimento");
constexpr qint64 kLookupRetryDelayMs = 450;

// --- Receipt codes ----------------------------------------------------------------------------

// Query parameters that may carry the code in a receipt link, in the order they are tried.
const char* const kCodeKeys[] = {"codigo",    "authCode",           "authenticationCode",
                                 "auth_code", "codigoAutenticacao", "codigo_autenticacao",
                                 "code"};

QString compactUpper(QString text) {
    text.remove(QLatin1Char(' '));
    return text.toUpper();
}

// Returns 0 to 15, or -1 for any other character, which decodeQueryComponent uses as its sign of a
// broken escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One query component: "+" is a blank and %XX a byte of UTF-8 text; a broken escape or broken
// UTF-8 throws.
QString decodeQueryComponent(const QString& raw) {
    // Bytes are gathered first and decoded together at the end, because one character can span
    // several escapes: "%C3%A9" gives the bytes C3 and A9, which only as a pair make "é". Text
    // that was never escaped passes through as its own UTF-8 bytes.
    const QByteArray bytes = raw.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '+') {
            out.append(' ');
        } else if (c == '%') {
            // Both digits must exist before either is read: in "%4" the index i + 2 equals the
            // size, so hi becomes -1 and the escape is refused without reading past the end.
            const int hi = i + 2 < bytes.size() ? hexDigit(bytes.at(i + 1)) : -1;
            // Skipped when hi failed, so a single test of lo covers a cut-off escape and a bad
            // digit in either place.
            const int lo = hi >= 0 ? hexDigit(bytes.at(i + 2)) : -1;
            if (lo < 0) throw std::invalid_argument("broken percent escape");
            out.append(static_cast<char>(hi * 16 + lo));
            // Steps over the two digits; the loop's own increment steps over the "%".
            i += 2;
        } else {
            out.append(c);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work on conversion to QString, so the text has to be produced before
    // hasError can say anything.
    QString text = utf8(out);
    if (utf8.hasError()) throw std::invalid_argument("not UTF-8");
    return text;
}

// name=value pairs joined by "&"; a name given more than once keeps its last value.
QHash<QString, QString> splitQuery(const QString& query) {
    // Names and values are decoded after the split, so an escaped "&" or "=" inside a value does
    // not cut it. Only the first "=" separates: "codigo=AB=1" gives the value "AB=1". A name
    // without "=" is kept with an empty value, and empty pieces such as those in "a=1&&b=2" are
    // skipped.
    QHash<QString, QString> params;
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            params.insert(decodeQueryComponent(pair), QString());
        else
            params.insert(decodeQueryComponent(pair.left(eq)), decodeQueryComponent(pair.mid(eq + 1)));
    }
    return params;
}

// The order of kCodeKeys decides, not the order in the link: "code=x&codigo=ab 12" gives "AB12". A
// broken escape in any pair throws, even in one that has nothing to do with the code, because the
// whole query is decoded first.
std::optional<QString> codeInQuery(const QString& query) {
    const QHash<QString, QString> params = splitQuery(query);
    for (const char* key : kCodeKeys) {
        // Names match exactly, case included. An absent name and a blank value both end up empty
        // here, so the search moves on to the next name.
        const QString value = params.value(QLatin1String(key)).trimmed();
        if (!value.isEmpty()) return compactUpper(value);
    }
    return std::nullopt;
}

std::optional<QString> codeInLink(const QString& text) {
    // A bare code may pass this check as a relative reference. Having neither "?" nor "#", it then
    // leaves with nothing and normalizeAuthCode falls back to the text itself.
    if (!QUrl(text, QUrl::TolerantMode).isValid()) return std::nullopt;
    // The generic split of a URI reference: the fragment after the first "#", the query
    // between the first "?" before it and the fragment, both still percent-encoded.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    // The fragment is cut off first so that a "?" inside it is not mistaken for the start of the
    // main query: in "x#/caixa?codigo=ab1" the part before "#" has no query, and the code is found
    // further down.
    const QString beforeFragment = hash < 0 ? text : text.left(hash);
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        // A query without a usable code does not end the search; the fragment still gets its turn.
        if (auto code = codeInQuery(beforeFragment.mid(question + 1))) return code;
    }
    if (hash < 0) return std::nullopt;
    // Links of a single-page app carry their own query inside the fragment ("#/caixa?codigo=").
    const QString fragment = text.mid(hash + 1).trimmed();
    if (!fragment.contains(QLatin1Char('?'))) return std::nullopt;
    // What follows the last "?" is read, so "/a?b?codigo=ab1" still gives "AB1".
    return codeInQuery(fragment.split(QLatin1Char('?')).last());
}

// --- Reading a lookup answer ------------------------------------------------------------------

bool eitherTrue(const Json& object, const char* a, const char* b) {
    // Used for flags the server may spell in camelCase or snake_case: one true spelling is enough,
    // even if the other is present and false.
    const auto ia = object.find(a);
    const auto ib = object.find(b);
    return (ia != object.end() && isTrue(*ia)) || (ib != object.end() && isTrue(*ib));
}

bool keyTrue(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && isTrue(*it);
}

// A JSON number truncated; nothing for absent or null; any other value is a malformed answer.
std::optional<qint64> numericId(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    // An id sent as text, such as "12", is not converted: it throws, and since purchaseItemFrom
    // calls this for each line, one such id fails the whole lookup.
    if (!it->is_number()) throw ApiError(kMalformedAnswer);
    return json::parseInt(*it);
}

// Keeps "not sent" apart from 0, so reviewItemJson can later leave the key out instead of sending
// a weight nobody entered.
std::optional<double> presentDouble(const Json& object, const char* key) {
    const Json* v = json::firstPresent(object, {key});
    if (!v) return std::nullopt;
    return json::parseDouble(*v);
}

std::optional<JsonObject> objectCopy(const Json& object, const char* key) {
    const auto it = object.find(key);
    // Any value that is not an object counts as absent; these blocks are optional, so an odd type
    // does not fail the lookup.
    if (it == object.end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}

CashPurchaseItem purchaseItemFrom(const Json& item) {
    CashPurchaseItem p;
    p.id = numericId(item, "id");
    p.materialId = numericId(item, "material_id");
    p.material = stringOf(item, {"material"});
    p.quantity = json::doubleOf(item, {"quantity"});
    p.unitPrice = json::doubleOf(item, {"unitPrice"});
    p.total = json::doubleOf(item, {"total"});
    p.saleUnitPrice = json::doubleOf(item, {"saleUnitPrice"});
    p.custoMedio = json::doubleOf(item, {"custo_medio"});
    p.pesoBruto = presentDouble(item, "pesoBruto");
    p.descontoPeso = presentDouble(item, "descontoPeso");
    const QString tipo = stringOf(item, {"tipoDesconto"});
    // Stays unset when blank, so there is no discount type to send back in a review.
    if (!tipo.isEmpty()) p.tipoDesconto = tipo;
    p.precoDiverge = eitherTrue(item, "precoDiverge", "preco_diverge");
    p.precoTabela = json::doubleOf(item, {"precoVigente", "preco_vigente", "precoTabela", "preco_tabela"});
    // unitPrice closes the list as the fallback: without a separate entered price, the line's own
    // price is taken as the one entered.
    p.precoInserido = json::doubleOf(item, {"precoInserido", "preco_inserido", "unitPrice"});
    return p;
}

QList<CashPurchaseItem> purchaseItemsFrom(const Json& value) {
    QList<CashPurchaseItem> items;
    // More lenient than paymentPartsFrom: a value that is not a list gives no lines, and elements
    // that are not objects are dropped.
    if (!value.is_array()) return items;
    for (const Json& element : value)
        if (element.is_object()) items.append(purchaseItemFrom(element));
    return items;
}

QList<CashPaymentPart> paymentPartsFrom(const Json& body) {
    QList<CashPaymentPart> parts;
    const auto it = body.find("paymentParts");
    if (it == body.end() || it->is_null()) return parts;
    // Absent or null means there is no split, but another type throws: a split that could not be
    // read must not pass for a payment without one.
    if (!it->is_array()) throw ApiError(kMalformedAnswer);
    for (const Json& element : *it) {
        if (!element.is_object()) continue;
        CashPaymentPart part;
        part.method = stringOf(element, {"method"});
        part.value = json::doubleOf(element, {"value"});
        // Keeps only parts with a method and a positive value. For example, a "dinheiro" part of
        // 50 stays, while one of 0 or one with an empty method is dropped.
        if (!part.method.isEmpty() && part.value > 0) parts.append(part);
    }
    return parts;
}

// Expects body to be an object; each caller checks that before calling. Fields with several names
// list the alternatives in order of preference. It throws ApiError for an unreadable id or payment
// split.
CashPaymentLookup paymentLookupFrom(const Json& body) {
    CashPaymentLookup r;
    r.paymentParts = paymentPartsFrom(body);
    r.clientAccount = objectCopy(body, "clientAccount");
    r.orderPaymentInfo = objectCopy(body, "orderPaymentInfo");
    if (const Json* trouxe = json::firstPresent(body, {"responsavel_trouxe_nome", "responsavelTrouxeNome"}))
        r.responsavelTrouxeNome = json::toVariant(*trouxe);
    if (const Json* payee = json::firstPresent(body, {"pagamento_id"}))
        r.pagamentoId = json::toVariant(*payee);
    r.modoRestrito = eitherTrue(body, "modoRestrito", "modo_restrito");
    const auto items = body.find("items");
    r.items = items == body.end() ? QList<CashPurchaseItem>() : purchaseItemsFrom(*items);
    r.precosDivergemTabela = eitherTrue(body, "precosDivergemTabela", "precos_divergem_tabela");
    // The server's own flag wins when true. Otherwise the purchase diverges as soon as one line
    // does: with three lines and only the second marked precoDiverge, the result is true. With no
    // lines it stays false.
    if (!r.precosDivergemTabela) {
        for (const CashPurchaseItem& item : r.items) r.precosDivergemTabela |= item.precoDiverge;
    }
    r.clienteId = json::nullableIntOf(body, {"clienteId", "cliente_id", "clientId"});

    r.kind = stringOf(body, {"kind"});
    r.tabelaPrecosNome = stringOf(body, {"tabelaPrecosNome", "tabela_precos_nome"});
    r.tabelaPrecosFonte = stringOf(body, {"tabelaPrecosFonte", "tabela_precos_fonte"});
    r.pagamentoUsaFotografia = eitherTrue(body, "pagamentoUsaFotografia", "pagamento_usa_fotografia");
    r.paymentId = json::doubleOf(body, {"paymentId"});
    r.number = stringOf(body, {"number"});
    r.name = stringOf(body, {"name"});
    // The credit grant falls back to these names to find the client: kept as sent.
    if (const Json* v = json::firstPresent(body, {"clientName"}); v && !v->is_object() && !v->is_array())
        r.clientName = json::textForm(*v);
    if (const Json* v = json::firstPresent(body, {"cliente"}); v && !v->is_object() && !v->is_array())
        r.cliente = json::textForm(*v);
    // value and valorFinal stand in for each other, so an answer carrying just one of them fills
    // both. With "value": 80 alone, value, valorOriginal and valorFinal are all 80.
    r.value = json::doubleOf(body, {"value", "valorFinal"});
    r.valorOriginal = json::doubleOf(body, {"valorOriginalTotal", "valorOriginal", "value"});
    r.valorDesconto = json::doubleOf(body, {"valorDesconto"});
    r.motivoDesconto = stringOf(body, {"motivoDesconto"});
    r.valorFinal = json::doubleOf(body, {"valorFinal", "value"});
    r.valorCreditoUtilizado = json::doubleOf(body, {"valorCreditoUtilizado"});
    r.valorRecebido = json::doubleOf(body, {"valorRecebido"});
    r.valorPendente = json::doubleOf(body, {"valorPendente"});
    r.paymentMethod = stringOf(body, {"paymentMethod"});
    r.status = stringOf(body, {"status"});
    r.dueDate = stringOf(body, {"dueDate"});
    r.lastPaymentDate = stringOf(body, {"lastPaymentDate"});
    // Has to be read before alreadyPaid, which builds on it: a blocked payment is reported as
    // already paid even when the server did not set that flag.
    r.blocked = keyTrue(body, "blocked");
    r.alreadyPaid = keyTrue(body, "alreadyPaid") || r.blocked;
    r.blockedMessage = stringOf(body, {"blockedMessage"});
    r.authCode = stringOf(body, {"authCode", "codigo"});
    r.confirmedBy = stringOf(body, {"confirmedBy", "confirmedByName", "paidBy", "paidByName",
                                    "usuario_pagamento", "usuarioPagamento"});
    r.confirmedByFirstName =
        stringOf(body, {"confirmedByFirstName", "paidByFirstName", "primeiro_nome", "primeiroNome"});
    r.confirmedByLastName =
        stringOf(body, {"confirmedByLastName", "paidByLastName", "sobrenome", "ultimo_nome", "ultimoNome"});
    return r;
}

// --- Failures ---------------------------------------------------------------------------------

Json errorBody(const http::HttpError& error) {
    // An error without a response gives a null Json. serverMessage turns that into an empty text,
    // which lets callers choose their own sentence.
    return error.response() ? sales::bodyJson(*error.response()) : Json();
}

// The server's own words: "message", or "error" when that is null; empty when blank.
QString serverMessage(const Json& body) {
    if (!body.is_object()) return {};
    return stringOf(body, {"message", "error"});
}

// "message" of a refusal; the fallback when it is missing or blank, so the cashier always
// sees (and the payment flow can recognise) a sentence.
QString messageOr(const Json& body, const QString& fallback) {
    const QString text = stringOf(body, {"message"});
    return text.isEmpty() ? fallback : text;
}

// --- Requests ---------------------------------------------------------------------------------

Json reviewItemJson(const CashPurchaseItem& item) {
    Json out = Json::object();
    // The two ids are sent as null when unknown, while the optional weights and discount type
    // below are left out altogether.
    out["id"] = item.id ? Json(*item.id) : Json();
    out["material_id"] = item.materialId ? Json(*item.materialId) : Json();
    out["quantity"] = item.quantity;
    out["unitPrice"] = item.unitPrice;
    out["total"] = item.total;
    if (item.pesoBruto) out["pesoBruto"] = *item.pesoBruto;
    if (item.descontoPeso) out["descontoPeso"] = *item.descontoPeso;
    const QString tipo = item.tipoDesconto.value_or(QString()).trimmed();
    if (!tipo.isEmpty()) out["tipoDesconto"] = json::fromQString(tipo);
    return out;
}

Json confirmationPartJson(const CashConfirmationPart& part) {
    Json out = Json::object();
    out["method"] = json::fromQString(part.method.trimmed());
    out["value"] = part.value;
    // Optional texts are trimmed and sent only when something remains, so a field holding just
    // blanks never reaches the server as an empty string.
    const QString accountName = part.accountName.trimmed();
    const QString note = part.note.trimmed();
    const QString paidAt = part.paidAt.trimmed();
    if (!accountName.isEmpty()) out["accountName"] = json::fromQString(accountName);
    if (!note.isEmpty()) out["note"] = json::fromQString(note);
    if (!paidAt.isEmpty()) out["paidAt"] = json::fromQString(paidAt);
    return out;
}

// Why a lookup by code failed, as the cashier reads it: the code is unknown (404), the
// server's own words, or that the payment could not be asked for.
ApiError lookupFailure(const http::HttpError& failure) {
    // Returns the error for the caller to throw. The technical cause goes to the log only, since
    // the returned text is meant for the cashier.
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: lookupPaymentByAuthCode failed: %1")
                              .arg(QString::fromUtf8(failure.what()));
    // Tested before the body is read, so an unknown code has the same wording whatever message
    // came with the 404.
    if (failure.statusCode() == 404) return ApiError(kCodeNotFound, 404);
    const QString message = serverMessage(errorBody(failure));
    if (!message.isEmpty()) return ApiError(message, failure.statusCode());
    return ApiError(QStringLiteral("Não foi possível consultar o pagamento. Verifique a conexão."),
                    failure.statusCode());
}

}  // namespace cashier_payment_detail

// Does not throw for an undecodable link: " ab 12 " gives "AB12", "x?codigo=ab%2012" gives "AB12",
// and "x?codigo=%ZZ" is kept whole as "X?CODIGO=%ZZ". Blank input gives an empty string, which the
// review and the confirmation treat as no code.
QString SalesCashierPaymentOps::normalizeAuthCode(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return {};
    try {
        if (auto code = cashier_payment_detail::codeInLink(text)) return *code;
    } catch (const std::exception&) {
        // A link that cannot be decoded is taken as a bare code.
    }
    return cashier_payment_detail::compactUpper(text);
}

QCoro::Task<CashPaymentLookup> SalesCashierPaymentOps::lookupPaymentByAuthCode(QString code) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("codigo"), normalizeAuthCode(code)});
    const QString path = QStringLiteral("/api/caixa/payment-by-code");

    std::optional<http::HttpResponse> response;
    // Ends as soon as a response exists. On the first attempt a connection error is swallowed and
    // leaves response empty; any other error, or any error on the second attempt, throws. So
    // response is always set after the loop.
    for (int attempt = 1; attempt <= 2 && !response; ++attempt) {
        try {
            response = co_await client().get(path, query);
        } catch (const http::HttpError& e) {
            // A scan often lands while the connection is still waking up: one more try.
            if (attempt != 1 || !ConnectionHealth::isConnectionError(e))
                throw cashier_payment_detail::lookupFailure(e);
        }
        // The wait sits outside the handler because co_await is not allowed inside a catch block.
        // It is reached with an empty response only after a first attempt that failed to connect.
        if (!response) co_await Clock::instance().sleep(cashier_payment_detail::kLookupRetryDelayMs);
    }

    const Json body = sales::bodyJson(*response);
    // Only the server's 404 says the code is unknown; another answer (a proxy's page sent with
    // 200, another 2xx) says nothing about it.
    if (response->statusCode != 200 || !body.is_object())
        throw ApiError(readFailedMessage(QStringLiteral("o pagamento")), response->statusCode);
    co_return cashier_payment_detail::paymentLookupFrom(body);
}

QCoro::Task<CashPaymentLookup> SalesCashierPaymentOps::lookupPaymentById(qint64 paymentId) {
    // Ids start at 1; zero or a negative number is refused without a request.
    if (paymentId < 1) throw ApiError(QStringLiteral("Recebimento inválido"));
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("payment_id"), QString::number(paymentId)});
    // One attempt only, and the client's HttpError goes to the caller unchanged, unlike the lookup
    // by code, which retries and rewords.
    const http::HttpResponse response =
        co_await client().get(QStringLiteral("/api/caixa/payment-by-code"), query);
    const Json body = sales::bodyJson(response);
    if (response.statusCode != 200 || !body.is_object())
        throw ApiError(QStringLiteral("Recebimento não encontrado"), response.statusCode);
    co_return cashier_payment_detail::paymentLookupFrom(body);
}

QCoro::Task<CashPurchaseReviewResult> SalesCashierPaymentOps::reviewCashPurchase(
    QString code, QList<CashPurchaseItem> items, QString reason, qint64 userId, double expectedTotal,
    std::optional<qint64> paymentId) {
    const QString cleaned = normalizeAuthCode(code);
    // An id of zero or less counts as not given, so the code is then required. When both are
    // usable, both are sent.
    const bool byPayment = paymentId && *paymentId > 0;
    if (!byPayment && cleaned.isEmpty()) throw ApiError(cashier_payment_detail::kMissingCodeOrPayment);
    const QString motivo = reason.trimmed();
    // Measured after trimming, so padding does not help: "abc  " counts as 3 and is refused.
    if (motivo.size() < 5) throw ApiError(QStringLiteral("Informe o motivo da revisão (mín. 5 caracteres)."));
    if (items.isEmpty()) throw ApiError(QStringLiteral("Informe os itens da compra."));

    Json payload = Json::object();
    if (!cleaned.isEmpty()) payload["codigo"] = json::fromQString(cleaned);
    if (byPayment) payload["payment_id"] = *paymentId;
    payload["usuario_id"] = userId;
    payload["motivo"] = json::fromQString(motivo);
    payload["expectedTotal"] = expectedTotal;
    Json lines = Json::array();
    for (const CashPurchaseItem& item : items) lines.push_back(cashier_payment_detail::reviewItemJson(item));
    payload["items"] = std::move(lines);
    const http::Body body = sales::jsonBody(payload);

    std::optional<http::HttpResponse> response;
    QString refusal;
    int refusalStatus = 0;
    try {
        response = co_await client().post(QStringLiteral("/api/caixa/review-purchase"), body);
    } catch (const http::HttpError& e) {
        const Json answer = cashier_payment_detail::errorBody(e);
        refusalStatus = e.statusCode();
        // A 409 with an object means the order changed meanwhile, and its fallback tells the
        // cashier to refresh. Every other failure uses the server's "message" or "error", else a
        // text about the connection.
        if (refusalStatus == 409 && answer.is_object()) {
            refusal = cashier_payment_detail::messageOr(
                answer, QStringLiteral("O pedido foi alterado. Atualize e tente novamente."));
        } else {
            refusal = cashier_payment_detail::serverMessage(answer);
            if (refusal.isEmpty())
                refusal = QStringLiteral(
                    "Não foi possível aplicar a revisão agora. Verifique a conexão e tente novamente.");
        }
    }
    // response is empty exactly when the handler above ran, and by then refusal holds a non-empty
    // sentence in either branch.
    if (!response) throw ApiError(refusal, refusalStatus);

    const Json answer = sales::bodyJson(*response);
    CashPurchaseReviewResult result;
    // The request went through but brought no object to read, so the status is set to "ok" while
    // order number, total and payment keep their defaults.
    if (!answer.is_object()) {
        result.status = QStringLiteral("ok");
        co_return result;
    }
    result.status = cashier_payment_detail::stringOf(answer, {"status"});
    result.orderNumber = cashier_payment_detail::stringOf(answer, {"orderNumber"});
    result.total = json::doubleOf(answer, {"total"});
    // Only an object is read; otherwise the result carries no payment from the answer, and the
    // caller has to cope with that.
    const auto payment = answer.find("payment");
    if (payment != answer.end() && payment->is_object())
        result.payment = cashier_payment_detail::paymentLookupFrom(*payment);
    co_return result;
}

QCoro::Task<JsonObject> SalesCashierPaymentOps::confirmCashPayment(
    QString code, std::optional<qint64> creditRequestId, QDateTime paymentDate,
    std::optional<QString> discountReason, QList<CashConfirmationPart> paymentParts, double debtOffset,
    double commercialDiscount, double creditUsed, qint64 userId, bool useCredit,
    std::optional<qint64> paymentId) {
    const QString cleaned = normalizeAuthCode(code);
    const bool byPayment = paymentId && *paymentId > 0;
    if (!byPayment && cleaned.isEmpty()) throw ApiError(cashier_payment_detail::kMissingCodeOrPayment);

    Json payload = Json::object();
    if (!cleaned.isEmpty()) payload["codigo"] = json::fromQString(cleaned);
    if (byPayment) payload["payment_id"] = *paymentId;
    payload["usuario_id"] = userId;
    // Without parts from the caller the key is left out entirely, which the server can tell apart
    // from the empty list.
    if (!paymentParts.isEmpty()) {
        // The key goes even when no part survives, so the server sees an explicit empty split.
        Json parts = Json::array();
        for (const CashConfirmationPart& part : paymentParts) {
            Json p = cashier_payment_detail::confirmationPartJson(part);
            // The same rule as when parts are read from the server: a method and a positive value.
            // Of two parts worth 30 and 0, just the first is sent.
            if (!part.method.trimmed().isEmpty() && part.value > 0) parts.push_back(std::move(p));
        }
        payload["paymentParts"] = std::move(parts);
    }
    payload["abatimentoDivida"] = debtOffset;
    payload["descontoComercial"] = commercialDiscount;
    // Sent as null when there is no reason, whereas creditoSolicitacaoId below is left out when it
    // is missing or not positive.
    payload["motivoDesconto"] = discountReason ? json::fromQString(*discountReason) : Json();
    payload["utilizarCredito"] = useCredit;
    payload["valorCreditoUtilizado"] = creditUsed;
    payload["dataPagamento"] = json::fromQString(json::formatSqlDateTime(paymentDate));
    if (creditRequestId && *creditRequestId > 0) payload["creditoSolicitacaoId"] = *creditRequestId;
    const http::Body body = sales::jsonBody(payload);

    std::optional<http::HttpResponse> response;
    std::optional<QString> processedBefore;
    try {
        response = co_await client().post(QStringLiteral("/api/caixa/confirm-payment"), body);
    } catch (const http::HttpError& e) {
        const Json answer = cashier_payment_detail::errorBody(e);
        // A conflict means the payment went through before (a second scan, another cashier).
        if (e.statusCode() != 409 || !answer.is_object()) throw;
        // Only "message" is looked at here, with the fixed sentence as fallback. Other failures
        // have already been rethrown as the client's HttpError.
        processedBefore =
            cashier_payment_detail::messageOr(answer, cashier_payment_detail::kAlreadyProcessed);
    }
    // Reached with a value only after a conflict, so below this line response is set and can be
    // dereferenced.
    if (processedBefore) throw ApiError(*processedBefore, 409);

    Json answer = sales::bodyJson(*response);
    // Has to come before the search for "alreadyPaid", which needs an object.
    if (!answer.is_object()) {
        Json confirmed = Json::object();
        confirmed["status"] = "confirmed";
        co_return JsonObject(std::move(confirmed));
    }
    // A successful status can still report an earlier payment. It is thrown like the 409, but with
    // the response's own status, so callers should not count on 409 alone to recognise this case.
    const auto alreadyPaid = answer.find("alreadyPaid");
    if (alreadyPaid != answer.end() && cashier_payment_detail::isTrue(*alreadyPaid))
        throw ApiError(cashier_payment_detail::messageOr(answer, cashier_payment_detail::kAlreadyProcessed),
                       response->statusCode);
    co_return JsonObject(std::move(answer));
}

}  // namespace vk
