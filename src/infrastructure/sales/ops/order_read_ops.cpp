#include "infrastructure/sales/ops/order_read_ops.h"

#include "infrastructure/sales/sales_support.h"

#include <QDebug>

namespace vk {

namespace order_read_detail {

using json::firstPresent;
using json::isTrue;
using json::stringOf;
using Keys = std::initializer_list<const char*>;

Json text(const Json& o, Keys keys) {
    return toStd(stringOf(o, keys));
}

Json decimal(const Json& o, Keys keys) {
    return json::doubleOf(o, keys);
}

Json value(const Json& o, Keys keys) {
    const Json* v = firstPresent(o, keys);
    return v ? *v : Json();
}

// Date-times travel inside the objects as ISO 8601 local text, which the shared readers read back.
Json dateTime(const Json& o, Keys keys) {
    const std::optional<QDateTime> dt = json::dateTimeOf(o, keys);
    if (!dt || !dt->isValid()) return Json();
    return toStd(dt->toLocalTime().toString(Qt::ISODateWithMs));
}

bool anyTrue(const Json& o, Keys keys) {
    for (const char* key : keys) {
        const auto it = o.find(key);
        if (it != o.end() && isTrue(*it)) return true;
    }
    return false;
}

bool isPermuta(const Json& o) {
    if (anyTrue(o, {"is_permuta", "isPermuta"})) return true;
    const Json* v = firstPresent(o, {"is_permuta", "isPermuta"});
    return v && json::textForm(*v).toLower() == QLatin1String("true");
}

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

void putUserHeaderKeys(Json& h, const Json& o) {
    h["usuario"] = text(o, {"usuario", "user", "usuario_login"});
    h["nome"] = text(o, {"nome", "name", "usuario_nome"});
    h["sobrenome"] = text(o, {"sobrenome", "last_name", "usuario_sobrenome"});
    h["nome_completo"] = text(o, {"nome_completo", "nomeCompleto", "full_name", "display_name"});
}

Json fullHeaderFrom(const Json& o) {
    Json h = Json::object();
    putLeadingHeaderKeys(h, o);
    h["pagamento_id"] = value(o, {"pagamento_id", "pagamentoId"});
    h["pagamentoId"] = value(o, {"pagamentoId", "pagamento_id"});
    h["responsavel_trouxe_pagamento_id"] =
        value(o, {"responsavel_trouxe_pagamento_id", "responsavelTrouxePagamentoId"});
    h["responsavel_trouxe_nome"] = text(o, {"responsavel_trouxe_nome", "responsavelTrouxeNome"});
    h["responsavel_trouxe_cpf_cnpj"] = text(o, {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"});
    h["status"] = text(o, {"status", "status_pagamento", "paymentStatus", "payment_status"});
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
    const auto setText = [&h](std::initializer_list<const char*> targets, const QString& t) {
        for (const char* key : targets) h[key] = toStd(t);
    };
    const auto setNumber = [&h](std::initializer_list<const char*> targets, double d) {
        for (const char* key : targets) h[key] = d;
    };

    const QString code = stringOf(p, {"codigo_autenticacao", "authCode", "authenticationCode"});
    if (!code.isEmpty()) setText({"authenticationCode"}, code);

    const QString s = stringOf(p, {"status", "status_pagamento", "statusPagamento", "paymentStatus"});
    if (!s.isEmpty()) {
        setText({"paymentStatus", "status_pagamento", "statusPagamento"}, s);
        const auto current = h.find("status");
        if (current == h.end() || json::stringValue(*current).isEmpty()) setText({"status"}, s);
    }
    if (anyTrue(p, {"alreadyPaid"})) {
        h["alreadyPaid"] = true;
        if (s.isEmpty()) setText({"paymentStatus", "status_pagamento", "status"}, QStringLiteral("pago"));
    }

    const QString paidAt = stringOf(
        p, {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao", "data_confirmacao"});
    if (!paidAt.isEmpty()) setText({"dataPagamento", "data_pagamento", "lastPaymentDate"}, paidAt);
    const QString method = stringOf(p, {"forma_pagamento", "formaPagamento", "paymentMethod"});
    if (!method.isEmpty()) setText({"forma_pagamento", "formaPagamento"}, method);
    for (const char* key : {"forma_pagamento_2", "forma_pagamento_3", "forma_pagamento_4"}) {
        const QString t = stringOf(p, {key});
        if (!t.isEmpty()) h[key] = toStd(t);
    }

    const double paid = json::doubleOf(p, {"valorPago", "valor_pago", "valorRecebido", "valor_recebido"});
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
    if (offsetDetail && offsetDetail->is_array() && !offsetDetail->empty()) {
        h["abatimentoDetalhe"] = *offsetDetail;
        h["abatimento_detalhe"] = *offsetDetail;
    }
    // A remaining debt a rounding step below zero is none; a clearly negative one is not shown.
    if (const Json* debt =
            firstPresent(p, {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance"})) {
        const double d = json::parseDouble(*debt);
        if (d >= -0.009) setNumber({"saldoDevedorRestante", "saldo_devedor_restante"}, d <= 0 ? 0.0 : d);
    }
    const qint64 payeeId = json::intOf(p, {"pagamento_id", "pagamentoId"});
    if (payeeId > 0) {
        h["pagamento_id"] = payeeId;
        h["pagamentoId"] = payeeId;
    }

    const auto copyText = [&](Keys from, std::initializer_list<const char*> to) {
        const QString t = stringOf(p, from);
        if (!t.isEmpty()) setText(to, t);
    };
    copyText({"nome_pix", "nome_completo", "beneficiario", "nome"}, {"nome_pix"});
    copyText({"chave_pix", "pix", "pixKey"}, {"chave_pix"});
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

Json financialStatusFrom(const Json& p) {
    Json r = Json::object();
    const QString status = stringOf(p, {"statusPagamento", "status_pagamento", "status"});
    r["statusPagamento"] = toStd(status);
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
    r["valorPago"] = decimal(p, {"valorPago", "valor_pago", "valorRecebido"});
    r["valorDesconto"] = decimal(p, {"valorDesconto", "valor_desconto", "descontoComercial"});
    r["motivoDesconto"] = text(p, {"motivoDesconto", "motivo_desconto"});
    r["abatimentoDivida"] = decimal(p, {"abatimentoDivida", "abatimento_total", "valor_abatimento"});
    r["abatimentoDetalhe"] = value(p, {"abatimentoDetalhe", "abatimento_detalhe"});
    r["saldoDevedorRestante"] =
        decimal(p, {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance"});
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

QString orderPath(const QString& number, const char* suffix = "") {
    return QStringLiteral("/api/orders/") + json::pathSegment(number) + QLatin1String(suffix);
}

}  // namespace order_read_detail

QStringList SalesOrderReadOps::orderNumberCandidates(const QString& orderNumber) {
    QStringList out;
    const auto add = [&out](const QString& s) {
        if (!s.isEmpty() && !out.contains(s)) out.append(s);
    };
    const QString t = orderNumber.trimmed();
    add(t);
    QString digits;
    for (const QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    add(digits);
    if (t.startsWith(QLatin1String("VK-"))) add(t.mid(3));
    if (!digits.isEmpty()) {
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok, 10);
        if (ok) add(QString::number(n));
    }
    return out;
}

QCoro::Task<std::optional<JsonObject>> SalesOrderReadOps::fetchOrder(QString orderNumber) {
    const QStringList candidates = orderNumberCandidates(orderNumber);
    for (const QString& s : candidates) {
        Json order;
        const QString path = order_read_detail::orderPath(s);
        try {
            const http::HttpResponse response = co_await client().get(path);
            if (response.statusCode != 200) continue;
            order = sales::bodyJson(response);
        } catch (const std::exception&) {
            continue;
        }
        if (!order.is_object()) continue;

        Json header = order_read_detail::fullHeaderFrom(order);
        Json embedded = Json::array();
        const auto items = order.find("items");
        if (items != order.end() && items->is_array())
            for (const Json& element : *items)
                if (element.is_object()) embedded.push_back(element);

        const QList<JsonObject> details = co_await fetchOrderDetails(s);
        Json lines = Json::array();
        if (!details.isEmpty())
            for (const JsonObject& d : details) lines.push_back(d.json());
        else
            lines = std::move(embedded);

        const QString paymentPath = order_read_detail::orderPath(s, "/payment");
        try {
            const http::HttpResponse response = co_await client().get(paymentPath);
            const Json payment = sales::bodyJson(response);
            if (response.statusCode == 200 && payment.is_object())
                order_read_detail::mergePayment(header, payment);
        } catch (const std::exception&) {
            // The order stands without its payment data.
        }

        Json record = Json::object();
        record["header"] = std::move(header);
        record["items"] = std::move(lines);
        co_return JsonObject(std::move(record));
    }

    std::optional<JsonObject> header;
    for (const QString& s : candidates) {
        header = co_await fetchOrderHeader(s);
        if (header) break;
    }
    QList<JsonObject> items;
    for (const QString& s : candidates) {
        items = co_await fetchOrderDetails(s);
        if (!items.isEmpty()) break;
    }
    if (!header && items.isEmpty()) co_return std::nullopt;
    Json record = Json::object();
    record["header"] = header ? header->json() : Json::object();
    Json lines = Json::array();
    for (const JsonObject& item : items) lines.push_back(item.json());
    record["items"] = std::move(lines);
    co_return JsonObject(std::move(record));
}

QCoro::Task<std::optional<JsonObject>> SalesOrderReadOps::fetchOrderHeader(QString orderNumber) {
    const QString path = order_read_detail::orderPath(orderNumber);
    try {
        const http::HttpResponse response = co_await client().get(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object())
            co_return JsonObject(order_read_detail::shortHeaderFrom(body));
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

QCoro::Task<QList<JsonObject>> SalesOrderReadOps::fetchOrderDetails(QString orderNumber) {
    co_return (co_await fetchOrderDetailsResult(std::move(orderNumber))).valueOr({});
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesOrderReadOps::fetchOrderDetailsResult(QString orderNumber) {
    const QString path = order_read_detail::orderPath(orderNumber, "/details");
    int status = 0;
    try {
        const http::HttpResponse response = co_await client().get(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_array()) co_return sales::objectList(body);
        status = response.statusCode;
        qDebug().noquote()
            << QStringLiteral(
                   "SalesLocalDataSource.fetchOrderDetails: non-200 or unexpected data for %1 -> "
                   "status=%2 data=%3")
                   .arg(orderNumber)
                   .arg(response.statusCode)
                   .arg(sales::responseText(response.body));
    } catch (const std::exception&) {
    }
    co_return ReadResult<QList<JsonObject>>::failed(
        readFailedMessage(QStringLiteral("os itens do pedido %1").arg(orderNumber)), status);
}

QCoro::Task<std::optional<qint64>> SalesOrderReadOps::fetchNextOrderNumber() {
    const QString path = QStringLiteral("/api/orders/next-number");
    try {
        const http::HttpResponse response = co_await client().get(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) {
            const qint64 next = json::intOf(body, {"nextNumber"});
            if (next > 0) co_return next;
        }
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SalesOrderReadOps::fetchOrderPayment(QString orderNumber) {
    const QStringList candidates = orderNumberCandidates(orderNumber);
    for (const QString& s : candidates) {
        const QString path = order_read_detail::orderPath(s, "/payment");
        try {
            const http::HttpResponse response = co_await client().get(path);
            const Json body = sales::bodyJson(response);
            if (response.statusCode != 200 || !body.is_object()) continue;
            const QString code =
                order_read_detail::stringOf(body, {"codigo_autenticacao", "authCode", "auth_code",
                                                   "authenticationCode", "authentication_code", "codigo"});
            if (!code.isEmpty()) co_return code;
        } catch (const std::exception&) {
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<JsonObject>> SalesOrderReadOps::fetchOrderFinancialStatus(QString orderNumber) {
    const QStringList candidates = orderNumberCandidates(orderNumber);
    for (const QString& s : candidates) {
        const QString path = order_read_detail::orderPath(s, "/payment");
        try {
            const http::HttpResponse response = co_await client().get(path);
            const Json body = sales::bodyJson(response);
            if (response.statusCode == 200 && body.is_object())
                co_return JsonObject(order_read_detail::financialStatusFrom(body));
        } catch (const std::exception&) {
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QMap<QString, JsonObject>> SalesOrderReadOps::fetchOrderFinancialStatusesBatch(
    QStringList orderNumbers) {
    QMap<QString, JsonObject> out;
    if (orderNumbers.isEmpty() || financeBatchUnsupported) co_return out;
    Json numbers = Json::array();
    for (const QString& n : orderNumbers) numbers.push_back(toStd(n));
    Json payload = Json::object();
    payload["order_numbers"] = std::move(numbers);
    const http::Body body = sales::jsonBody(payload);
    http::RequestOptions options;
    options.receiveTimeoutMs = 12000;
    const QString path = QStringLiteral("/api/orders/finance-batch");
    int status = 0;
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        status = response.statusCode;
        const Json answer = sales::bodyJson(response);
        if (status == 200 && answer.is_object()) {
            for (auto it = answer.begin(); it != answer.end(); ++it)
                if (it.value().is_object()) out.insert(toQString(it.key()), JsonObject(it.value()));
        }
    } catch (const http::HttpError& e) {
        status = e.statusCode();
    } catch (const std::exception&) {
    }
    if (status == 404 || status == 405) financeBatchUnsupported = true;
    co_return out;
}

QCoro::Task<QMap<QString, QList<JsonObject>>> SalesOrderReadOps::fetchOrderItemsBatch(
    QStringList orderNumbers) {
    OrderItemsRead read = co_await fetchOrderItemsBatchRead(std::move(orderNumbers));
    for (const QString& number : std::as_const(read.unread)) read.items.insert(number, {});
    co_return read.items;
}

QCoro::Task<SalesOrderReadOps::OrderItemsRead> SalesOrderReadOps::fetchOrderItemsBatchRead(
    QStringList orderNumbers) {
    OrderItemsRead read;
    QMap<QString, QList<JsonObject>>& out = read.items;
    if (orderNumbers.isEmpty()) co_return read;
    if (!itemsBatchUnsupported) {
        Json numbers = Json::array();
        for (const QString& n : orderNumbers) numbers.push_back(toStd(n));
        Json payload = Json::object();
        payload["order_numbers"] = std::move(numbers);
        const http::Body body = sales::jsonBody(payload);
        const QString path = QStringLiteral("/api/orders/items-batch");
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
        if (found != out.constEnd() && !found->isEmpty()) continue;
        ReadResult<QList<JsonObject>> lines = co_await fetchOrderDetailsResult(number);
        if (lines) {
            out.insert(number, std::move(lines).value());
        } else {
            out.remove(number);
            if (!read.unread.contains(number)) read.unread.append(number);
        }
    }
    co_return read;
}

}  // namespace vk
