/*
 * Reads single orders, their lines, payments and authentication codes from the sales server, and
 * the financial status and lines of several orders at once. An order number can be spelled several
 * ways, so most single-order reads walk the list from orderNumberCandidates until one spelling
 * answers. The helpers in order_read_detail turn the server's objects, whose keys vary in
 * spelling, into records with fixed keys. fetchOrder joins three reads: the order gives the
 * header, the lines' endpoint the items, and the payment is merged into the header last. Failures
 * are kept apart from "none" throughout. The two batch reads share the object's "unsupported"
 * flags, which spare later calls a request the server has already refused.
 */
#include "infrastructure/sales/ops/order_read_ops.h"

#include "infrastructure/sales/sales_support.h"

#include <functional>
#include <optional>

namespace vk {

namespace order_read_detail {

using json::firstPresent;
using json::isTrue;
using json::stringOf;
using Keys = std::initializer_list<const char*>;

// Gives a JSON string even when stringOf comes back empty, so the key it is assigned to still
// exists in the record.
Json text(const Json& o, Keys keys) {
    return toStd(stringOf(o, keys));
}

Json decimal(const Json& o, Keys keys) {
    return json::doubleOf(o, keys);
}

// Copies the value with its JSON type unchanged, so an id sent as a number stays a number and one
// sent as a string stays a string. With no value under these keys the result is JSON null.
Json value(const Json& o, Keys keys) {
    const Json* v = firstPresent(o, keys);
    return v ? *v : Json();
}

// Date-times travel inside the objects as ISO 8601 local text, which the shared readers read back.
Json dateTime(const Json& o, Keys keys) {
    const std::optional<QDateTime> dt = json::dateTimeOf(o, keys);
    // A date that is absent or cannot be read becomes null, not an empty text. A valid one moves
    // to local time and carries no offset: at UTC-3, 2024-05-01T12:00:00Z is written as
    // 2024-05-01T09:00:00.000.
    if (!dt || !dt->isValid()) return Json();
    return toStd(dt->toLocalTime().toString(Qt::ISODateWithMs));
}

// Looks past a key that is present but false: {"alreadyPaid": false, "financeiro_imutavel": true}
// counts as true when both keys are asked for.
bool anyTrue(const Json& o, Keys keys) {
    for (const char* key : keys) {
        const auto it = o.find(key);
        if (it != o.end() && isTrue(*it)) return true;
    }
    return false;
}

bool isPermuta(const Json& o) {
    if (anyTrue(o, {"is_permuta", "isPermuta"})) return true;
    // Reached when isTrue accepted neither key. The value's text is then compared without regard
    // to case, so a "TRUE" sent as text counts as well.
    const Json* v = firstPresent(o, {"is_permuta", "isPermuta"});
    return v && json::textForm(*v).toLower() == QLatin1String("true");
}

// Shared by the full and the short header, so both carry the same identifying keys. Each key is
// written even when the order has no value for it.
void putLeadingHeaderKeys(Json& h, const Json& o) {
    h["orderNumber"] = text(o, {"orderNumber", "numero_pedido"});
    h["clientName"] = text(o, {"clientName", "nome_cliente"});
    h["clienteId"] = value(o, {"clienteId", "cliente_id"});
    h["supplier"] = text(o, {"supplier", "fornecedor"});
    h["partner"] = text(o, {"partner", "socio"});
    h["total"] = decimal(o, {"total"});
    h["timestamp"] = dateTime(o, {"timestamp", "data_hora"});
    h["type"] = text(o, {"type", "tipo"});
}

// Login and name parts are kept under separate keys, and nome_completo is taken only from the
// full-name spellings: it is not put together from nome and sobrenome here.
void putUserHeaderKeys(Json& h, const Json& o) {
    h["usuario"] = text(o, {"usuario", "user", "usuario_login"});
    h["nome"] = text(o, {"nome", "name", "usuario_nome"});
    h["sobrenome"] = text(o, {"sobrenome", "last_name", "usuario_sobrenome"});
    h["nome_completo"] = text(o, {"nome_completo", "nomeCompleto", "full_name", "display_name"});
}

// Builds the header from the order object alone. mergePayment may overwrite parts of it
// afterwards, so this has to run first.
Json fullHeaderFrom(const Json& o) {
    Json h = Json::object();
    putLeadingHeaderKeys(h, o);
    // The id is written under both spellings, each looking up its own name first, so readers of
    // either one find it when the order used only the other.
    h["pagamento_id"] = value(o, {"pagamento_id", "pagamentoId"});
    h["pagamentoId"] = value(o, {"pagamentoId", "pagamento_id"});
    h["responsavel_trouxe_pagamento_id"] =
        value(o, {"responsavel_trouxe_pagamento_id", "responsavelTrouxePagamentoId"});
    h["responsavel_trouxe_nome"] = text(o, {"responsavel_trouxe_nome", "responsavelTrouxeNome"});
    h["responsavel_trouxe_cpf_cnpj"] = text(o, {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"});
    h["status"] = text(o, {"status", "status_pagamento", "paymentStatus", "payment_status"});
    // One flag under three names: a single true among them sets all three, so they cannot disagree
    // in a freshly built header.
    const bool paid = anyTrue(o, {"alreadyPaid", "financeiro_imutavel", "financeiroImutavel"});
    h["alreadyPaid"] = paid;
    h["financeiro_imutavel"] = paid;
    h["financeiroImutavel"] = paid;
    h["authenticationCode"] = text(o, {"authCode", "authenticationCode", "codigo_autenticacao", "codigo"});
    putUserHeaderKeys(h, o);
    h["nome_pix"] = text(o, {"nome_pix", "pix_nome", "pix_name", "pixBeneficiaryName"});
    h["chave_pix"] = text(o, {"chave_pix", "pix", "pixKey", "chavePix"});
    h["pixKeyType"] = text(o, {"pix_key_type", "pixKeyType", "tipo_chave_pix", "chave_pix_tipo", "pixType"});
    h["contato_pix"] = text(o, {"contato_pix", "pix_contato", "pixContact"});
    // The payout form and the payout dialogs of a purchase read these too.
    h["cpf_cnpj"] = text(o, {"cpf_cnpj", "pix_cpf_cnpj"});
    h["tipo_pagamento"] = text(o, {"tipo_pagamento", "payment_type"});
    h["banco_nome"] = text(o, {"banco_nome", "bank_name"});
    h["banco_codigo"] = text(o, {"banco_codigo", "bank_code"});
    h["agencia"] = text(o, {"agencia", "bank_agency"});
    h["conta"] = text(o, {"conta", "bank_account"});
    h["tipo_conta"] = text(o, {"tipo_conta", "bank_account_type"});
    h["is_permuta"] = isPermuta(o);
    return h;
}

// The header without status, payout and payment keys, as fetchOrderHeader returns it. Its list of
// authentication code spellings differs from the one in fullHeaderFrom.
Json shortHeaderFrom(const Json& o) {
    Json h = Json::object();
    putLeadingHeaderKeys(h, o);
    h["authenticationCode"] = text(
        o, {"authCode", "authenticationCode", "authentication_code", "auth_code", "codigo_autenticacao"});
    putUserHeaderKeys(h, o);
    h["is_permuta"] = isPermuta(o);
    return h;
}

// Writes the payment data into the header, step by step; a failure midway keeps what was written.
void mergePayment(Json& h, const Json& p) {
    // Writes one text under several spellings, so that the header's readers see the same value
    // whichever name they use.
    const auto setText = [&h](std::initializer_list<const char*> targets, const QString& t) {
        for (const char* key : targets) h[key] = toStd(t);
    };
    const auto setNumber = [&h](std::initializer_list<const char*> targets, double d) {
        for (const char* key : targets) h[key] = d;
    };

    // The pattern of the whole merge: a field the payment leaves empty is skipped, so the value
    // taken from the order survives.
    const QString code = stringOf(p, {"codigo_autenticacao", "authCode", "authenticationCode"});
    if (!code.isEmpty()) setText({"authenticationCode"}, code);

    const QString s = stringOf(p, {"status", "status_pagamento", "statusPagamento", "paymentStatus"});
    if (!s.isEmpty()) {
        setText({"paymentStatus", "status_pagamento", "statusPagamento"}, s);
        const auto current = h.find("status");
        // The header's own status wins when it has one. With "pendente" in the order and "pago" in
        // the payment, paymentStatus becomes "pago" while status stays "pendente"; a blank status
        // takes "pago".
        if (current == h.end() || json::stringValue(*current).isEmpty()) setText({"status"}, s);
    }
    if (anyTrue(p, {"alreadyPaid"})) {
        h["alreadyPaid"] = true;
        // A payment flagged as paid but without a status text is given "pago". Here "status" is
        // replaced even if the order had filled it.
        if (s.isEmpty()) setText({"paymentStatus", "status_pagamento", "status"}, QStringLiteral("pago"));
    }

    // The date stays the text the payment holds; it does not pass through dateTime and is not
    // moved to local time.
    const QString paidAt = stringOf(
        p, {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao", "data_confirmacao"});
    if (!paidAt.isEmpty()) setText({"dataPagamento", "data_pagamento", "lastPaymentDate"}, paidAt);
    const QString method = stringOf(p, {"forma_pagamento", "formaPagamento", "paymentMethod"});
    if (!method.isEmpty()) setText({"forma_pagamento", "formaPagamento"}, method);
    // The further payment methods are read and written under one spelling each, and a header key
    // appears only for those that are filled.
    for (const char* key : {"forma_pagamento_2", "forma_pagamento_3", "forma_pagamento_4"}) {
        const QString t = stringOf(p, {key});
        if (!t.isEmpty()) h[key] = toStd(t);
    }

    const double paid = json::doubleOf(p, {"valorPago", "valor_pago", "valorRecebido", "valor_recebido"});
    // The 0.009 limit separates a real amount from zero and rounding residue without an exact
    // comparison: 0.01 is written, while 0.00 or 0.004 leaves the keys out. Discount, original
    // value and offset below follow the same rule.
    if (paid > 0.009) setNumber({"valorPago", "valor_pago", "valorRecebido"}, paid);
    const double discount =
        json::doubleOf(p, {"valorDesconto", "valor_desconto", "descontoComercial", "desconto_comercial",
                           "valor_desconto_comercial", "valorDescontoComercial"});
    if (discount > 0.009) setNumber({"valorDesconto", "valor_desconto", "descontoComercial"}, discount);
    const QString reason = stringOf(p, {"motivoDesconto", "motivo_desconto", "motivoDescontoComercial"});
    if (!reason.isEmpty()) setText({"motivoDesconto", "motivo_desconto"}, reason);
    const double original = json::doubleOf(p, {"valorOriginal", "valor_original", "valorOriginalTotal"});
    if (original > 0.009) setNumber({"valorOriginal", "valor_original"}, original);
    const double offset =
        json::doubleOf(p, {"abatimentoDivida", "abatimento_total", "valor_abatimento", "valorAbatimento"});
    if (offset > 0.009) setNumber({"abatimentoDivida", "abatimento_total", "valor_abatimento"}, offset);
    const Json* offsetDetail = firstPresent(p, {"abatimentoDetalhe", "abatimento_detalhe"});
    // Only a list with entries is taken over, whole and under both spellings; an empty list or
    // another kind of value leaves the header without the detail.
    if (offsetDetail && offsetDetail->is_array() && !offsetDetail->empty()) {
        h["abatimentoDetalhe"] = *offsetDetail;
        h["abatimento_detalhe"] = *offsetDetail;
    }
    // A remaining debt a rounding step below zero is none; a clearly negative one is not shown.
    if (const Json* debt =
            firstPresent(p, {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance"})) {
        // Zero is a real answer here, so the key's presence decides and not the size of the
        // amount. For example, 12.5 is written as it is, -0.004 becomes 0.0, and -0.5 writes
        // nothing.
        const double d = json::parseDouble(*debt);
        if (d >= -0.009) setNumber({"saldoDevedorRestante", "saldo_devedor_restante"}, d <= 0 ? 0.0 : d);
    }
    const qint64 payeeId = json::intOf(p, {"pagamento_id", "pagamentoId"});
    // Only a positive id replaces the one the order gave; zero or less leaves both keys as
    // fullHeaderFrom wrote them.
    if (payeeId > 0) {
        h["pagamento_id"] = payeeId;
        h["pagamentoId"] = payeeId;
    }

    // For fields whose source and target spellings differ. As with the other texts, an empty
    // result changes nothing, and a filled one overwrites the order's value.
    const auto copyText = [&](Keys from, std::initializer_list<const char*> to) {
        const QString t = stringOf(p, from);
        if (!t.isEmpty()) setText(to, t);
    };
    // The payment's general name fields are accepted too, so a payment that names its payee only
    // under "nome" still fills nome_pix.
    copyText({"nome_pix", "nome_completo", "beneficiario", "nome"}, {"nome_pix"});
    copyText({"chave_pix", "pix", "pixKey"}, {"chave_pix"});
    // The contact is also stored as "telefone", a key fullHeaderFrom does not write.
    copyText({"contato_pix", "telefone", "pix_contato", "pixContact"}, {"contato_pix", "telefone"});
    copyText({"tipo_chave_pix", "pix_key_type", "pixKeyType", "chave_pix_tipo"},
             {"tipo_chave_pix", "pixKeyType"});
    copyText({"tipo_pagamento", "payment_type", "paymentType"}, {"tipo_pagamento"});
    copyText({"cpf_cnpj", "cpfCnpj"}, {"cpf_cnpj"});
    copyText({"banco_nome", "bankName"}, {"banco_nome"});
    copyText({"banco_codigo", "bankCode"}, {"banco_codigo"});
    copyText({"agencia", "bankAgency"}, {"agencia"});
    copyText({"conta", "bankAccount"}, {"conta"});
    copyText({"tipo_conta", "bankAccountType"}, {"tipo_conta"});
}

// Builds a flat record from one payment. Unlike mergePayment, it writes each of its keys whether
// or not the payment has a value, so a zero amount here may also mean that none was given.
Json financialStatusFrom(const Json& p) {
    Json r = Json::object();
    const QString status = stringOf(p, {"statusPagamento", "status_pagamento", "status"});
    r["statusPagamento"] = toStd(status);
    // Partly paid and cancelled count as settled along with paid, so alreadyPaid means more here
    // than paid in full. The status is trimmed and lowercased before the lookup: " Parcial "
    // matches "parcial".
    static const QStringList settled{QStringLiteral("pago"),      QStringLiteral("parcial"),
                                     QStringLiteral("paid"),      QStringLiteral("partial"),
                                     QStringLiteral("cancelado"), QStringLiteral("cancelada")};
    r["alreadyPaid"] = anyTrue(p, {"alreadyPaid", "blocked", "financeiro_imutavel"}) ||
                       settled.contains(status.trimmed().toLower());
    const Json code = text(p, {"authenticationCode", "codigo_autenticacao", "authCode"});
    r["authenticationCode"] = code;
    r["valorOriginal"] = decimal(p, {"valorOriginal"});
    r["valorRecebido"] = decimal(p, {"valorRecebido"});
    r["valorPendente"] = decimal(p, {"valorPendente"});
    // The amount received also serves as the amount paid when the payment has no valorPago of its
    // own; valorRecebido above reads only its own key.
    r["valorPago"] = decimal(p, {"valorPago", "valor_pago", "valorRecebido"});
    r["valorDesconto"] = decimal(p, {"valorDesconto", "valor_desconto", "descontoComercial"});
    r["motivoDesconto"] = text(p, {"motivoDesconto", "motivo_desconto"});
    r["abatimentoDivida"] = decimal(p, {"abatimentoDivida", "abatimento_total", "valor_abatimento"});
    // Kept as the server sent it, list or otherwise, and null when absent; mergePayment by
    // contrast takes only a list with entries.
    r["abatimentoDetalhe"] = value(p, {"abatimentoDetalhe", "abatimento_detalhe"});
    r["saldoDevedorRestante"] =
        decimal(p, {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance"});
    // This key and the next draw on the same four spellings and differ in which one they list
    // first.
    r["lastPaymentDate"] = text(p, {"lastPaymentDate", "dataPagamento", "data_pagamento", "dataConfirmacao"});
    r["dataPagamento"] = text(p, {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao"});
    r["forma_pagamento"] = text(p, {"forma_pagamento", "formaPagamento", "paymentMethod"});
    r["forma_pagamento_2"] = text(p, {"forma_pagamento_2"});
    r["forma_pagamento_3"] = text(p, {"forma_pagamento_3"});
    r["forma_pagamento_4"] = text(p, {"forma_pagamento_4"});
    r["nome_pix"] = text(p, {"nome_pix", "pix_nome", "beneficiario"});
    r["chave_pix"] = text(p, {"chave_pix", "pixKey"});
    r["cpf_cnpj"] = text(p, {"cpf_cnpj", "pixCpfCnpj"});
    r["authCode"] = code;
    return r;
}

// The number passes through json::pathSegment before it joins the path. The suffix is appended as
// given, so it has to bring its own leading slash, as "/details" does.
QString orderPath(const QString& number, const char* suffix = "") {
    return QStringLiteral("/api/orders/") + json::pathSegment(number) + QLatin1String(suffix);
}

// "There is none": a read of an optional value that the server answered without one.
std::optional<std::optional<JsonObject>> noObject() {
    // std::in_place fills the outer optional and leaves the inner one empty. Returning plain
    // std::nullopt would empty the outer one instead, which is what the parsers further down
    // return for an answer of the wrong shape.
    return std::optional<std::optional<JsonObject>>(std::in_place);
}

// An object answer as the record, any other answer as none (it is not a record).
std::optional<std::optional<JsonObject>> objectOrNone(const Json& body) {
    // Both branches fill the outer optional, which is why paymentObject may dereference the result
    // without testing it.
    if (!body.is_object()) return noObject();
    return std::optional<std::optional<JsonObject>>(std::in_place, JsonObject(body));
}

// Wording for the failure message only, hence the trimming: " 12 " reads as "o pedido 12". The
// request uses the candidate spelling, not this text.
QString orderWhat(const QString& number) {
    return QStringLiteral("o pedido %1").arg(number.trimmed());
}

QString paymentWhat(const QString& number) {
    return QStringLiteral("o pagamento do pedido %1").arg(number.trimmed());
}

// The order object under one spelling; none when the server does not know that spelling.
QCoro::Task<ReadResult<std::optional<JsonObject>>> orderObject(http::HttpClient& client, QString number,
                                                               QString what) {
    co_return co_await sales::checkedGet<std::optional<JsonObject>>(client, orderPath(number), {}, what,
                                                                    "fetchOrder", objectOrNone, noObject());
}

// The payment record under one spelling: none when the server keeps none for it (404, no
// content, or an answer that is not an object).
QCoro::Task<ReadResult<std::optional<JsonObject>>> paymentObject(http::HttpClient& client, QString number,
                                                                 QString what) {
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await client.get(orderPath(number, "/payment"));
        // The body is read inside the try, so an exception while reading it is handled like a
        // failed request. Any other status that arrives as a response is a failure at once.
        if (response.statusCode == 200 || response.statusCode == 204)
            co_return *objectOrNone(sales::bodyJson(response));
        co_return sales::readFailure(response.statusCode, what);
    } catch (...) {
        error = std::current_exception();
    }
    const ReadFailure failure = sales::readFailure(error, what);
    // A thrown 404 is the server's "no payment" and returns before the logging; other errors are
    // logged and passed on as failures.
    if (failure.statusCode == 404) co_return std::optional<JsonObject>();
    sales::logReadFailure("fetchOrderPayment", error);
    co_return failure;
}

// The first spelling of the order number whose payment answers what `pick` looks for. A
// spelling that could not be asked may be the one the server knows, so a failure there is the
// answer when no other spelling gives one, never "none".
template <typename T>
QCoro::Task<ReadResult<std::optional<T>>> firstPaymentAnswer(
    http::HttpClient& client, QStringList candidates, QString what,
    std::function<std::optional<T>(const Json&)> pick) {
    // The list, the wording and `pick` are parameters by value, so they live in the coroutine
    // across each co_await. The client is a reference and has to outlive the task.
    std::optional<ReadFailure> unasked;
    for (const QString& s : candidates) {
        const ReadResult<std::optional<JsonObject>> read = co_await paymentObject(client, s, what);
        if (!read) {
            // Only the first failure is kept. If "VK-0012" fails, "0012" has no payment and "12"
            // has one that `pick` accepts, that answer is returned; if "12" has none either, the
            // failure of "VK-0012" is.
            if (!unasked) unasked = read.failure();
            continue;
        }
        if (!read.value()) continue;
        // `pick` may turn a payment down, for instance one without a code, and the search then
        // goes on with the next spelling.
        if (std::optional<T> found = pick(read.value()->json()))
            co_return std::optional<T>(std::move(*found));
    }
    if (unasked) co_return *unasked;
    co_return std::optional<T>();
}

}  // namespace order_read_detail

// Lists the spellings to try, the trimmed input first, without empty or repeated entries.
// "VK-0012" gives "VK-0012", "0012" and "12"; a blank input gives an empty list, so the reads that
// walk it send no request and answer "none".
QStringList SalesOrderReadOps::orderNumberCandidates(const QString& orderNumber) {
    QStringList out;
    const auto add = [&out](const QString& s) {
        if (!s.isEmpty() && !out.contains(s)) out.append(s);
    };
    const QString t = orderNumber.trimmed();
    add(t);
    QString digits;
    // Takes the digits 0 to 9 from anywhere in the text, so "12-3" yields "123"; digits of other
    // scripts are left out.
    for (const QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    add(digits);
    // Adds something new only when more than digits follows the prefix: "VK-12A" adds "12A", while
    // for "VK-12" the digits are already listed. The prefix is matched in capitals only.
    if (t.startsWith(QLatin1String("VK-"))) add(t.mid(3));
    if (!digits.isEmpty()) {
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok, 10);
        // Drops leading zeros by a round trip through a number. Digits too long for 64 bits fail
        // the conversion, and that spelling is simply left out.
        if (ok) add(QString::number(n));
    }
    return out;
}

// Works in two stages. The first spelling that yields an order object gets its lines and payment
// read under that same spelling and ends the search. Only if all spellings were answered with
// "none" are the header and the lines looked for separately.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesOrderReadOps::fetchOrder(QString orderNumber) {
    const QStringList candidates = orderNumberCandidates(orderNumber);
    const QString what = order_read_detail::orderWhat(orderNumber);
    // A spelling that could not be asked may be the one the server knows: no "none" after it.
    std::optional<ReadFailure> unasked;
    for (const QString& s : candidates) {
        const ReadResult<std::optional<JsonObject>> read =
            co_await order_read_detail::orderObject(client(), s, what);
        if (!read) {
            if (!unasked) unasked = read.failure();
            continue;
        }
        if (!read.value()) continue;
        const Json& order = read.value()->json();

        Json header = order_read_detail::fullHeaderFrom(order);
        // Lines found inside the order are set aside before the lines' endpoint is asked; entries
        // that are not objects are dropped.
        Json embedded = Json::array();
        const auto items = order.find("items");
        if (items != order.end() && items->is_array())
            for (const Json& element : *items)
                if (element.is_object()) embedded.push_back(element);

        // An order whose lines could not be read is no order without lines; a server without
        // the lines' own endpoint (404) has them in the order itself.
        const ReadResult<QList<JsonObject>> details = co_await fetchOrderDetailsResult(s);
        if (!details && details.failure().statusCode != 404) co_return details.failure();
        Json lines = Json::array();
        // Lines from their own endpoint win. The embedded ones are used when that endpoint
        // answered 404 or an empty list.
        if (details && !details.value().isEmpty())
            for (const JsonObject& d : details.value()) lines.push_back(d.json());
        else
            lines = std::move(embedded);

        // Nor is an order whose payment could not be read an unpaid one.
        const ReadResult<std::optional<JsonObject>> payment = co_await order_read_detail::paymentObject(
            client(), s, order_read_detail::paymentWhat(orderNumber));
        if (!payment) co_return payment.failure();
        // Merged after the header is complete, so the payment's filled values take precedence. An
        // order without a payment record keeps its header as built.
        if (payment.value()) order_read_detail::mergePayment(header, payment.value()->json());

        Json record = Json::object();
        record["header"] = std::move(header);
        record["items"] = std::move(lines);
        co_return JsonObject(std::move(record));
    }
    // Must come before the second stage: with one spelling unasked, finding nothing below would
    // not prove that the order does not exist.
    if (unasked) co_return *unasked;

    // No spelling holds the order itself: its header or its lines may still be there.
    std::optional<JsonObject> header;
    for (const QString& s : candidates) {
        ReadResult<std::optional<JsonObject>> read = co_await fetchOrderHeader(s);
        // Unlike in the first stage, a failure ends the read at once and no further spelling is
        // tried.
        if (!read) co_return read.failure();
        header = std::move(read).value();
        if (header) break;
    }
    QList<JsonObject> items;
    for (const QString& s : candidates) {
        ReadResult<QList<JsonObject>> read = co_await fetchOrderDetailsResult(s);
        if (!read && read.failure().statusCode == 404) continue;  // not under this spelling
        if (!read) co_return read.failure();
        items = std::move(read).value();
        // An empty list does not end the search, since another spelling may still have lines.
        if (!items.isEmpty()) break;
    }
    // "None" needs both to be absent. If only one was found, the record still has both keys, with
    // an empty header object or an empty item list for the other. No payment is merged on this
    // path.
    if (!header && items.isEmpty()) co_return std::optional<JsonObject>();
    Json record = Json::object();
    record["header"] = header ? header->json() : Json::object();
    Json lines = Json::array();
    for (const JsonObject& item : items) lines.push_back(item.json());
    record["items"] = std::move(lines);
    co_return JsonObject(std::move(record));
}

// Asks for exactly the spelling given; trying the candidates is left to the caller, as fetchOrder
// does.
QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesOrderReadOps::fetchOrderHeader(QString orderNumber) {
    co_return co_await sales::checkedGet<std::optional<JsonObject>>(
        client(), order_read_detail::orderPath(orderNumber), {}, order_read_detail::orderWhat(orderNumber),
        "fetchOrderHeader",
        [](const Json& body) -> std::optional<std::optional<JsonObject>> {
            if (!body.is_object()) return order_read_detail::noObject();
            // shortHeaderFrom builds an object whatever keys the body has, so an object answer
            // gives a header here even if its fields are blank.
            return order_read_detail::objectOrNone(order_read_detail::shortHeaderFrom(body));
        },
        order_read_detail::noObject());
}

// Reads the lines under the one spelling given. A 404 reaches the callers as a failure with that
// status code, and both fetchOrder and fetchOrderItemsBatchRead test for it, so it must not be
// turned into an empty list here.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesOrderReadOps::fetchOrderDetailsResult(QString orderNumber) {
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), order_read_detail::orderPath(orderNumber, "/details"), {},
        QStringLiteral("os itens do pedido %1").arg(orderNumber), "fetchOrderDetails",
        [](const Json& body) -> std::optional<QList<JsonObject>> {
            // An answer that is not an array is kept distinct from an empty array, which is a
            // valid order without lines.
            if (!body.is_array()) return std::nullopt;
            return sales::objectList(body);
        });
}

QCoro::Task<ReadResult<std::optional<qint64>>> SalesOrderReadOps::fetchNextOrderNumber() {
    co_return co_await sales::checkedGet<std::optional<qint64>>(
        client(), QStringLiteral("/api/orders/next-number"), {}, QStringLiteral("o próximo número de pedido"),
        "fetchNextOrderNumber", [](const Json& body) -> std::optional<std::optional<qint64>> {
            if (!body.is_object()) return std::nullopt;
            const qint64 next = json::intOf(body, {"nextNumber"});
            // {"nextNumber": 57} answers 57. Zero or a negative number is a read that succeeded
            // but holds no number, while a body that is not an object is refused above.
            if (next > 0) return std::optional<std::optional<qint64>>(next);
            return std::optional<std::optional<qint64>>(std::in_place);
        });
}

// Answers the payment's authentication code, not the payment itself. A payment without a code
// counts as not found, so "none" can mean no payment or a payment with no code yet.
QCoro::Task<ReadResult<std::optional<QString>>> SalesOrderReadOps::fetchOrderPayment(QString orderNumber) {
    co_return co_await order_read_detail::firstPaymentAnswer<QString>(
        client(), orderNumberCandidates(orderNumber), order_read_detail::paymentWhat(orderNumber),
        [](const Json& payment) -> std::optional<QString> {
            const QString code =
                order_read_detail::stringOf(payment, {"codigo_autenticacao", "authCode", "auth_code",
                                                      "authenticationCode", "authentication_code", "codigo"});
            if (code.isEmpty()) return std::nullopt;
            return code;
        });
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesOrderReadOps::fetchOrderFinancialStatus(
    QString orderNumber) {
    co_return co_await order_read_detail::firstPaymentAnswer<JsonObject>(
        client(), orderNumberCandidates(orderNumber), order_read_detail::paymentWhat(orderNumber),
        [](const Json& payment) -> std::optional<JsonObject> {
            // Accepts whatever payment it is handed, so the first spelling with a payment record
            // decides, even if most of its fields are blank.
            return JsonObject(order_read_detail::financialStatusFrom(payment));
        });
}

QCoro::Task<ReadResult<QMap<QString, JsonObject>>> SalesOrderReadOps::fetchOrderFinancialStatusesBatch(
    QStringList orderNumbers) {
    QMap<QString, JsonObject> out;
    // No request goes out for an empty list or once the server has refused the endpoint. The empty
    // map then means "no batch", not that the orders have no status.
    if (orderNumbers.isEmpty() || financeBatchUnsupported) co_return out;
    Json numbers = Json::array();
    for (const QString& n : orderNumbers) numbers.push_back(toStd(n));
    Json payload = Json::object();
    payload["order_numbers"] = std::move(numbers);
    const http::Body body = sales::jsonBody(payload);
    http::RequestOptions options;
    options.receiveTimeoutMs = 12000;
    const QString path = QStringLiteral("/api/orders/finance-batch");
    const QString what = QStringLiteral("a situação financeira dos pedidos");
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        const Json answer = sales::bodyJson(response);
        if (response.statusCode != 200 || !answer.is_object())
            co_return sales::readFailure(response.statusCode, what);
        // Entries that are not objects are skipped, so the map may hold fewer orders than were
        // asked for. Its keys are the numbers as the server spelled them.
        for (auto it = answer.begin(); it != answer.end(); ++it)
            if (it.value().is_object()) out.insert(toQString(it.key()), JsonObject(it.value()));
        co_return out;
    } catch (...) {
        error = std::current_exception();
    }
    const ReadFailure failure = sales::readFailure(error, what);
    // A server without the endpoint has no batch to give: the caller reads each order instead.
    if (failure.statusCode == 404 || failure.statusCode == 405) {
        // Remembered in the object, so that while it is set the check at the top answers without
        // another request. The return comes before the logging, as this is an expected answer.
        financeBatchUnsupported = true;
        co_return out;
    }
    sales::logReadFailure("fetchOrderFinancialStatusesBatch", error);
    co_return failure;
}

// Tries the batch endpoint first, then reads one by one the orders it left open. There is no
// overall failure: orders whose lines could not be read are listed in `unread`, and the others
// have an entry in `items`, possibly empty.
QCoro::Task<SalesOrderReadOps::OrderItemsRead> SalesOrderReadOps::fetchOrderItemsBatchRead(
    QStringList orderNumbers) {
    OrderItemsRead read;
    // An alias into the result, so whatever is put into `out` is already part of `read` when it is
    // returned.
    QMap<QString, QList<JsonObject>>& out = read.items;
    if (orderNumbers.isEmpty()) co_return read;
    if (!itemsBatchUnsupported) {
        Json numbers = Json::array();
        for (const QString& n : orderNumbers) numbers.push_back(toStd(n));
        Json payload = Json::object();
        payload["order_numbers"] = std::move(numbers);
        const http::Body body = sales::jsonBody(payload);
        const QString path = QStringLiteral("/api/orders/items-batch");
        // Set from the response or from the HttpError, so a 404 or 405 is noticed whichever way it
        // arrives. It stays 0 when another error occurs before a response, and the endpoint is
        // then tried again on the next call.
        int status = 0;
        try {
            const http::HttpResponse response = co_await client().post(path, body);
            status = response.statusCode;
            const Json answer = sales::bodyJson(response);
            if (status == 200 && answer.is_object()) {
                for (auto it = answer.begin(); it != answer.end(); ++it) {
                    if (!it.value().is_array()) continue;
                    QList<JsonObject> lines;
                    for (const Json& line : it.value())
                        if (line.is_object()) lines.append(JsonObject(line));
                    out.insert(toQString(it.key()), std::move(lines));
                }
            }
        } catch (const http::HttpError& e) {
            status = e.statusCode();
        } catch (const std::exception&) {
        }
        if (status == 404 || status == 405) itemsBatchUnsupported = true;
    }
    for (const QString& number : orderNumbers) {
        const auto found = out.constFind(number);
        // An empty list from the batch is not taken as final and is read again singly. The same
        // happens when the server spelled the key differently: asked for "0012" and answered under
        // "12", the lookup misses.
        if (found != out.constEnd() && !found->isEmpty()) continue;
        ReadResult<QList<JsonObject>> lines = co_await fetchOrderDetailsResult(number);
        if (lines) {
            out.insert(number, std::move(lines).value());
        } else if (lines.failure().statusCode == 404) {
            out.insert(number, {});  // the server has no lines for it
        } else {
            // The batch may have left an empty list for this order. Removing it keeps an unread
            // order from looking like one without lines; the check below lists a number only once
            // even if it was asked for twice.
            out.remove(number);
            if (!read.unread.contains(number)) read.unread.append(number);
        }
    }
    co_return read;
}

}  // namespace vk
