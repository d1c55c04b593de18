#include "infrastructure/sales/ops/cash_ops.h"

#include "domain/entities/cash_desk.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

namespace vk {

namespace cash_detail {

using json::isTrue;
using json::stringOf;

const QString kMalformedAnswer = QStringLiteral("Resposta inesperada do servidor.");

void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

QVariant valueOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? QVariant() : json::toVariant(*it);
}

double doubleAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? 0.0 : json::parseDouble(*it);
}

bool eitherTrue(const Json& object, const char* a, const char* b) {
    const auto ia = object.find(a);
    const auto ib = object.find(b);
    return (ia != object.end() && isTrue(*ia)) || (ib != object.end() && isTrue(*ib));
}

// A list member that is absent or null reads as empty; any other non-list value means the
// answer is not what this client understands.
const Json& listMember(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return empty;
    if (!it->is_array()) throw ApiError(kMalformedAnswer);
    return *it;
}

QList<JsonObject> objectsOf(const Json& list) {
    QList<JsonObject> out;
    for (const Json& element : list)
        if (element.is_object()) out.append(JsonObject(element));
    return out;
}

CashSessionStatus sessionStatusFrom(const Json& body) {
    CashSessionStatus s;
    const auto open = body.find("hasOpenSession");
    s.hasOpenSession = open != body.end() && isTrue(*open);
    s.id = valueOf(body, "id");
    s.status = stringOf(body, {"status"});
    s.operatorName = stringOf(body, {"operatorName"});
    s.openedAt = stringOf(body, {"openedAt"});
    s.initialBalance = doubleAt(body, "initialBalance");
    s.finalBalance = doubleAt(body, "finalBalance");
    return s;
}

CashSessionHistoryEntry historyEntryFrom(const Json& item) {
    CashSessionHistoryEntry e;
    e.id = valueOf(item, "id");
    e.userId = valueOf(item, "userId");
    e.initialBalance = doubleAt(item, "initialBalance");
    e.finalBalance = doubleAt(item, "finalBalance");
    e.status = stringOf(item, {"status"});
    e.openedAt = stringOf(item, {"openedAt"});
    e.closedAt = stringOf(item, {"closedAt"});
    e.operatorName = stringOf(item, {"operatorName"});
    return e;
}

CashMovement movementFrom(const Json& item) {
    CashMovement m;
    if (const Json* id = json::firstPresent(item, {"id"})) m.id = json::toVariant(*id);
    m.dateTime = stringOf(item, {"dateTime", "data_hora", "timestamp"});
    m.type = stringOf(item, {"type", "tipo_movimentacao", "movimento"});
    m.value = json::doubleOf(item, {"value", "valor"});
    m.user = stringOf(item, {"user", "usuario", "operador"});
    m.orderNumber = stringOf(item, {"orderNumber", "numero_pedido", "numeroPedido"});
    m.clientName = stringOf(item, {"clientName", "nome_cliente", "nomeCliente"});
    m.orderKind = stringOf(item, {"orderKind", "tipo_pedido", "tipoPedido"});
    const QString status = stringOf(item, {"status"});
    m.status = status.isEmpty() ? QStringLiteral("ATIVO") : status;
    const QString reason = stringOf(item, {"motivoEstorno", "motivo_estorno"});
    if (!reason.isEmpty()) m.motivoEstorno = reason;
    if (const Json* origin = json::firstPresent(item, {"idLancamentoOrigem", "id_lancamento_origem"}))
        m.idLancamentoOrigem = json::toVariant(*origin);
    m.observacao = stringOf(item, {"observacao", "observation"});
    m.podeEstornar = eitherTrue(item, "podeEstornar", "pode_estornar");
    m.podeEditarObservacao = eitherTrue(item, "podeEditarObservacao", "pode_editar_observacao");
    return m;
}

// Present (even as null) gives a value; absent gives nothing.
std::optional<double> presentDouble(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) return std::nullopt;
    return json::parseDouble(*it);
}
std::optional<QString> presentText(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) return std::nullopt;
    return json::stringValue(*it);
}

CashSummary summaryFrom(const Json& body) {
    CashSummary s;
    s.totalEntradas = doubleAt(body, "totalEntradas");
    s.totalSaidas = doubleAt(body, "totalSaidas");
    s.saldoAtual = doubleAt(body, "saldoAtual");
    s.totalEntradasDinheiro = doubleAt(body, "totalEntradasDinheiro");
    s.totalSaidasDinheiro = doubleAt(body, "totalSaidasDinheiro");
    s.totalEntradasSessao = presentDouble(body, "totalEntradasSessao");
    s.totalSaidasSessao = presentDouble(body, "totalSaidasSessao");
    s.totalSaidasNaoDinheiroSessao = presentDouble(body, "totalSaidasNaoDinheiroSessao");
    s.saldoDisponivel = presentDouble(body, "saldoDisponivel");
    s.saldoInicialSessao = presentDouble(body, "saldoInicialSessao");
    s.saldoMovimentacoesDinheiro = presentDouble(body, "saldoMovimentacoesDinheiro");
    if (const auto it = body.find("sessionIdAberta"); it != body.end())
        s.sessionIdAberta = json::toVariant(*it);
    s.sessionOpenedAt = presentText(body, "sessionOpenedAt");
    s.totalEntradasDinheiroSessao = presentDouble(body, "totalEntradasDinheiroSessao");
    s.totalSaidasDinheiroSessao = presentDouble(body, "totalSaidasDinheiroSessao");
    s.startDate = presentText(body, "startDate");
    s.endDate = presentText(body, "endDate");
    return s;
}

CashReceivable receivableFrom(const Json& item) {
    CashReceivable r;
    r.paymentId = doubleAt(item, "paymentId");
    r.saleNumber = stringOf(item, {"saleNumber"});
    r.clientName = stringOf(item, {"clientName"});
    r.saleDate = stringOf(item, {"saleDate"});
    r.dueDate = stringOf(item, {"dueDate"});
    r.valorOriginal = doubleAt(item, "valorOriginal");
    r.valorRecebido = doubleAt(item, "valorRecebido");
    r.valorPendente = doubleAt(item, "valorPendente");
    r.status = stringOf(item, {"status"});
    r.authCode = stringOf(item, {"authCode"});
    r.lastPaymentDate = stringOf(item, {"lastPaymentDate"});
    const auto canReceive = item.find("canReceive");
    r.canReceive = canReceive != item.end() && isTrue(*canReceive);
    return r;
}

CashReceivableDetails receivableDetailsFrom(const Json& body) {
    CashReceivableDetails d;
    d.paymentId = doubleAt(body, "paymentId");
    d.saleNumber = stringOf(body, {"saleNumber"});
    d.clientName = stringOf(body, {"clientName"});
    d.status = stringOf(body, {"status"});
    d.valorOriginal = doubleAt(body, "valorOriginal");
    d.valorRecebido = doubleAt(body, "valorRecebido");
    d.valorPendente = doubleAt(body, "valorPendente");
    // A part's "comprovante" object comes along inside its part.
    d.summary = cash_detail::objectsOf(listMember(body, "summary"));
    d.partes = cash_detail::objectsOf(listMember(body, "partes"));
    return d;
}

}  // namespace cash_detail

// --- Sessions ---------------------------------------------------------------------------------

QCoro::Task<ReadResult<CashSessionStatus>> SalesCashOps::fetchCashSessionStatus(
    std::optional<qint64> userId) {
    QList<QPair<QString, QString>> query;
    if (userId) query.append({QStringLiteral("usuario_id"), QString::number(*userId)});
    const QString what = QStringLiteral("o status do caixa");
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/caixa/session/status"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_object()) co_return cash_detail::sessionStatusFrom(body);
        co_return sales::readFailure(response.statusCode, what);
    } catch (const std::exception& e) {
        cash_detail::logFailure("fetchCashSessionStatus", e);
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<void> SalesCashOps::openCashSession(qint64 userId, QString userName, double initialBalance) {
    Json payload = Json::object();
    payload["usuario_id"] = userId;
    const QString name = userName.trimmed();
    if (!name.isEmpty()) payload["usuario"] = json::fromQString(name);
    payload["saldo_inicial"] = initialBalance;
    const http::Body body = sales::jsonBody(payload);
    co_await client().post(QStringLiteral("/api/caixa/session/open"), body);
}

QCoro::Task<void> SalesCashOps::closeCashSession(qint64 sessionId, double finalBalance) {
    Json payload = Json::object();
    payload["sessao_id"] = sessionId;
    payload["saldo_final"] = finalBalance;
    const http::Body body = sales::jsonBody(payload);
    co_await client().post(QStringLiteral("/api/caixa/session/close"), body);
}

QCoro::Task<ReadResult<QList<CashSessionHistoryEntry>>> SalesCashOps::fetchCashSessionHistory(
    QDateTime startDate, QDateTime endDate, int limit) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QString::number(limit)});
    query.append({QStringLiteral("start_date"), json::formatSqlDate(startDate)});
    query.append({QStringLiteral("end_date"), json::formatSqlDate(endDate)});
    co_return co_await sales::checkedGet<QList<CashSessionHistoryEntry>>(
        client(), QStringLiteral("/api/caixa/session/history"), query,
        QStringLiteral("o histórico de sessões do caixa"), "fetchCashSessionHistory",
        [](const Json& body) -> std::optional<QList<CashSessionHistoryEntry>> {
            if (!body.is_array()) return std::nullopt;
            QList<CashSessionHistoryEntry> entries;
            for (const Json& item : body)
                if (item.is_object()) entries.append(cash_detail::historyEntryFrom(item));
            return entries;
        });
}

// --- Movements --------------------------------------------------------------------------------

QCoro::Task<ReadResult<QList<CashMovement>>> SalesCashOps::fetchCashMovementsResult(QDateTime startDate,
                                                                                    QDateTime endDate) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QStringLiteral("2000")});
    query.append({QStringLiteral("start_date"), json::formatSqlDate(startDate)});
    query.append({QStringLiteral("end_date"), json::formatSqlDate(endDate)});
    co_return co_await sales::checkedGet<QList<CashMovement>>(
        client(), QStringLiteral("/api/caixa/movements"), query, QStringLiteral("as movimentações do caixa"),
        "fetchCashMovements", [](const Json& body) -> std::optional<QList<CashMovement>> {
            if (!body.is_array()) return std::nullopt;
            QList<CashMovement> movements;
            for (const Json& item : body)
                if (item.is_object()) movements.append(cash_detail::movementFrom(item));
            return movements;
        });
}

QCoro::Task<void> SalesCashOps::registerCashMovement(std::optional<QString> note, QString movementType,
                                                     QString user, double value) {
    Json payload = Json::object();
    payload["tipo_movimentacao"] = json::fromQString(movementType);
    payload["valor"] = value;
    payload["usuario"] = json::fromQString(user);
    if (note && !note->trimmed().isEmpty()) payload["observacao"] = json::fromQString(note->trimmed());
    const http::Body body = sales::jsonBody(payload);
    co_await client().post(QStringLiteral("/api/caixa/movements"), body);
}

QCoro::Task<std::optional<JsonObject>> SalesCashOps::estornarCashMovement(QString reason, qint64 movementId) {
    const QString motivo = reason.trimmed();
    if (movementId <= 0 || motivo.isEmpty()) co_return std::nullopt;
    Json payload = Json::object();
    payload["motivo"] = json::fromQString(motivo);
    const http::Body body = sales::jsonBody(payload);
    const QString path =
        QStringLiteral("/api/caixa/movements/") + QString::number(movementId) + QStringLiteral("/estornar");
    std::optional<JsonObject> result;
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        Json answer = sales::bodyJson(response);
        if (answer.is_object()) result = JsonObject(std::move(answer));
    } catch (const http::HttpError& e) {
        // A refusal is an answer: the cash desk shows the message inside it.
        Json answer = e.response() ? sales::bodyJson(*e.response()) : Json();
        if (answer.is_object())
            result = JsonObject(std::move(answer));
        else
            cash_detail::logFailure("estornarCashMovement", e);
    } catch (const std::exception& e) {
        cash_detail::logFailure("estornarCashMovement", e);
    } catch (...) {
        qDebug() << "SalesLocalDataSource: estornarCashMovement failed";
    }
    co_return result;
}

QCoro::Task<std::optional<JsonObject>> SalesCashOps::updateCashMovementObservacao(qint64 movementId,
                                                                                  QString note) {
    if (movementId < 1) co_return std::nullopt;
    Json payload = Json::object();
    payload["observacao"] = json::fromQString(note.trimmed());  // an empty note clears it
    const http::Body body = sales::jsonBody(payload);
    const QString path =
        QStringLiteral("/api/caixa/movements/") + QString::number(movementId) + QStringLiteral("/observacao");
    std::optional<QString> refusal;
    int refusalStatus = 0;
    try {
        const http::HttpResponse response = co_await client().patch(path, body);
        Json answer = sales::bodyJson(response);
        if (response.statusCode != 200 || !answer.is_object()) co_return std::nullopt;
        const auto data = answer.find("data");
        std::optional<JsonObject> changed;
        if (data != answer.end() && data->is_object())
            changed = JsonObject(std::move(*data));
        else
            changed = JsonObject(std::move(answer));
        co_return changed;
    } catch (const http::HttpError& e) {
        const Json answer = e.response() ? sales::bodyJson(*e.response()) : Json();
        if (!answer.is_object()) throw;
        QString text;
        if (const Json* message = json::firstPresent(answer, {"message", "error"}))
            text = json::textForm(*message);
        if (text.trimmed().isEmpty()) text = QStringLiteral("Erro ao atualizar observação");
        refusal = text;
        refusalStatus = e.statusCode();
    }
    throw ApiError(*refusal, refusalStatus);
}

// --- Totals -----------------------------------------------------------------------------------

QCoro::Task<ReadResult<CashSummary>> SalesCashOps::fetchCashSummaryResult(QDateTime startDate,
                                                                          QDateTime endDate) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("start_date"), json::formatSqlDate(startDate)});
    query.append({QStringLiteral("end_date"), json::formatSqlDate(endDate)});
    co_return co_await sales::checkedGet<CashSummary>(client(), QStringLiteral("/api/caixa/summary"), query,
                                                      QStringLiteral("o resumo do caixa"), "fetchCashSummary",
                                                      [](const Json& body) -> std::optional<CashSummary> {
                                                          if (!body.is_object()) return std::nullopt;
                                                          return cash_detail::summaryFrom(body);
                                                      });
}

// --- Receivables ------------------------------------------------------------------------------

QCoro::Task<QList<CashReceivable>> SalesCashOps::fetchCashReceivables(QString status, QString clientName,
                                                                      QString saleNumber,
                                                                      std::optional<QDateTime> startDate,
                                                                      std::optional<QDateTime> endDate) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("status"), status});
    query.append({QStringLiteral("limit"), QStringLiteral("500")});
    if (!clientName.trimmed().isEmpty()) query.append({QStringLiteral("cliente"), clientName.trimmed()});
    if (!saleNumber.trimmed().isEmpty()) query.append({QStringLiteral("numero_venda"), saleNumber.trimmed()});
    if (startDate) query.append({QStringLiteral("start"), json::formatSqlDate(*startDate)});
    if (endDate) query.append({QStringLiteral("end"), json::formatSqlDate(*endDate)});
    const http::HttpResponse response =
        co_await client().get(QStringLiteral("/api/caixa/recebimentos"), query);
    const Json body = sales::bodyJson(response);
    if (response.statusCode != 200 || !body.is_object())
        throw ApiError(QStringLiteral("Falha ao carregar recebimentos"), response.statusCode);
    QList<CashReceivable> out;
    for (const Json& item : cash_detail::listMember(body, "items"))
        if (item.is_object()) out.append(cash_detail::receivableFrom(item));
    co_return out;
}

QCoro::Task<CashReceivableDetails> SalesCashOps::fetchCashReceivableDetails(qint64 paymentId) {
    if (paymentId < 1) throw ApiError(QStringLiteral("Recebimento invalido"));
    const QString path =
        QStringLiteral("/api/caixa/recebimentos/") + QString::number(paymentId) + QStringLiteral("/detalhes");
    const http::HttpResponse response = co_await client().get(path);
    const Json body = sales::bodyJson(response);
    if (response.statusCode != 200 || !body.is_object())
        throw ApiError(QStringLiteral("Falha ao carregar detalhes do recebimento"), response.statusCode);
    co_return cash_detail::receivableDetailsFrom(body);
}

}  // namespace vk
