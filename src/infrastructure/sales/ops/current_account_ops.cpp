/*
 * Works a client's current account on the sales server: the statement, its entries and their
 * reversal or abatement, and the credit simulation, request, profile and events. Each method trims
 * the key and returns without a request when nothing is left, then builds its path, query or body
 * with the helpers in current_account_detail. The reads go through sales::checkedGet and give a
 * ReadResult, which keeps "failed" apart from "nothing there". The other calls log an exception
 * and give an empty optional or false, except the reversal, which also brings back the server's
 * words of refusal.
 */
#include "infrastructure/sales/ops/current_account_ops.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/client_account.h"
#include "domain/entities/credit_records.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

namespace vk {

namespace current_account_detail {

using json::stringOf;

void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// The test for the calls that write, where a 201 or a 204 is as good as a 200. The simulation does
// not use it and insists on 200.
bool isSuccess(const http::HttpResponse& response) {
    return response.statusCode >= 200 && response.statusCode < 300;
}

// "/api/clients/<key>" + tail, the key as one encoded segment.
QString clientPath(const QString& trimmedKey, const QString& tail) {
    return QString(QStringLiteral("/api/clients/") + json::pathSegment(trimmedKey) + tail);
}

// Movement 15 of client "7" with the tail "/abate" gives
// "/api/clients/7/account-current/entries/15/abate". Without a tail the path names the entry
// itself, as the delete needs.
QString entryPath(const QString& trimmedKey, qint64 movementId, const QString& tail = {}) {
    return clientPath(trimmedKey, QString(QStringLiteral("/account-current/entries/") +
                                          QString::number(movementId) + tail));
}

// Makes an empty text an absent value, so an entry's optional texts are either unset or hold
// something.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// True when either spelling holds true (not only the first one present).
bool eitherTrue(const Json& object, const char* a, const char* b) {
    // With {"pode_estornar": false, "podeEstornar": true} the answer is true; stopping at the
    // first spelling found would give false.
    for (const char* key : {a, b}) {
        const auto it = object.find(key);
        if (it != object.end() && json::isTrue(*it)) return true;
    }
    return false;
}

// Absent or null gives nothing; any other value is read as a decimal (a blank text is 0).
std::optional<double> optionalDoubleOf(const Json& object, std::initializer_list<const char*> keys) {
    // Used where a missing amount must stay different from zero: an entry without a balance after
    // it is not an entry that left the balance at 0.
    const Json* v = json::firstPresent(object, keys);
    if (!v) return std::nullopt;
    return json::parseDouble(*v);
}

ClientAccountEntry entryFrom(const Json& item) {
    // Reads one movement, with the underscore spelling of a key tried before the camel-case one.
    // Fields the server may leave out become empty optionals.
    ClientAccountEntry e;
    e.id = json::intOf(item, {"id"});
    e.clienteId = json::intOf(item, {"cliente_id", "clienteId"});
    e.tipoMovimento = stringOf(item, {"tipo_movimento", "tipoMovimento"});
    e.valor = json::doubleOf(item, {"valor"});
    e.dataMovimento = json::dateTimeOf(item, {"data_movimento", "dataMovimento"});
    e.saldoApos = optionalDoubleOf(item, {"saldo_apos", "saldoApos"});
    e.pedidoId = json::nullableIntOf(item, {"pedido_id", "pedidoId"});
    e.tipoPedido = nonEmpty(stringOf(item, {"tipo_pedido", "tipoPedido"}));
    e.usuarioId = json::nullableIntOf(item, {"usuario_id", "usuarioId"});
    e.origem = nonEmpty(stringOf(item, {"origem"}));
    e.observacao = nonEmpty(stringOf(item, {"observacao"}));
    e.criadoEm = json::dateTimeOf(item, {"criado_em", "criadoEm"});
    e.podeMarcarPermuta = eitherTrue(item, "pode_marcar_permuta", "podeMarcarPermuta");
    // An entry without a status is taken as active, so the rest of the program does not meet an
    // empty status.
    const QString status = stringOf(item, {"status"});
    e.status = status.isEmpty() ? QStringLiteral("ATIVO") : status;
    e.idLancamentoOrigem = json::nullableIntOf(item, {"id_lancamento_origem", "idLancamentoOrigem"});
    e.motivoEstorno = nonEmpty(stringOf(item, {"motivo_estorno", "motivoEstorno"}));
    e.podeEstornar = eitherTrue(item, "pode_estornar", "podeEstornar");
    e.prazoDias = json::nullableIntOf(item, {"prazo_dias", "prazoDias"});
    e.dataLimite = json::dateTimeOf(item, {"data_limite", "dataLimite"});
    e.pedidoTotal = optionalDoubleOf(item, {"pedido_total", "pedidoTotal"});
    e.abatimentoTotalPedido = optionalDoubleOf(item, {"abatimento_total_pedido", "abatimentoTotalPedido"});
    e.percentualAbatimentoPedido =
        optionalDoubleOf(item, {"percentual_abatimento_pedido", "percentualAbatimentoPedido"});
    return e;
}

// Returns a reference, either into body or to the static empty array, so the caller can loop
// without a copy or a null check. body must outlive the use of the result. A value that is present
// but not an array counts as an empty list.
const Json& listAt(const Json& body, const char* a, const char* b) {
    static const Json empty = Json::array();
    const Json* v = json::firstPresent(body, {a, b});
    return v && v->is_array() ? *v : empty;
}

qint64 orderNumberOf(const Json& sale) {
    const Json* v = json::firstPresent(sale, {"numero_pedido", "numeroPedido"});
    // Gives 0 for a sale without a number; statementFrom drops sales numbered below 1.
    return v ? json::parseInt(*v) : 0;
}

ClientAccountStatement statementFrom(const Json& body) {
    ClientAccountStatement s;
    s.clienteId = json::intOf(body, {"cliente_id", "clienteId"});
    s.nome = stringOf(body, {"nome", "name"});
    s.saldoContaCorrente = json::doubleOf(body, {"saldo_conta_corrente", "saldoContaCorrente"});
    // The list of movements has a single spelling, unlike the two lists of sales below. A body
    // without it still gives a statement, with no movements. Elements that are not objects are
    // passed over.
    if (const auto it = body.find("movimentos"); it != body.end() && it->is_array()) {
        for (const Json& item : *it)
            if (item.is_object()) s.movimentos.append(entryFrom(item));
    }
    for (const Json& sale : listAt(body, "vendas_elegiveis_permuta", "vendasElegiveisPermuta")) {
        if (!sale.is_object()) continue;
        EligiblePermutaSale e;
        e.numeroPedido = orderNumberOf(sale);
        // A sale that cannot be identified by its order number is left out before the rest of it
        // is read. The blocked sales below follow the same rule.
        if (e.numeroPedido < 1) continue;
        e.total = json::doubleOf(sale, {"total"});
        e.dataHora = json::dateTimeOf(sale, {"data_hora", "dataHora"});
        s.vendasElegiveisPermuta.append(e);
    }
    for (const Json& sale : listAt(body, "vendas_bloqueadas_permuta", "vendasBloqueadasPermuta")) {
        if (!sale.is_object()) continue;
        BlockedPermutaSale b;
        b.numeroPedido = orderNumberOf(sale);
        if (b.numeroPedido < 1) continue;
        b.total = json::doubleOf(sale, {"total"});
        b.motivoBloqueio = stringOf(sale, {"motivo_bloqueio", "motivoBloqueio"});
        s.vendasBloqueadasPermuta.append(b);
    }
    return s;
}

QList<QPair<QString, QString>> statementQuery(const std::optional<QDateTime>& start,
                                              const std::optional<QDateTime>& end,
                                              const std::optional<QString>& tipoMovimento,
                                              const std::optional<qint64>& creditCycle, const QString& order,
                                              int limit) {
    QList<QPair<QString, QString>> query;
    // Order and limit are sent on each request and the filters only when given. With order "desc",
    // limit 50 and a type of blanks, the query holds just those two pairs.
    query.append(qMakePair(QStringLiteral("order"), order));
    query.append(qMakePair(QStringLiteral("limit"), QString::number(limit)));
    if (start) query.append(qMakePair(QStringLiteral("start"), json::formatSqlDateTime(*start)));
    if (end) query.append(qMakePair(QStringLiteral("end"), json::formatSqlDateTime(*end)));
    const QString tipo = tipoMovimento ? tipoMovimento->trimmed() : QString();
    if (!tipo.isEmpty()) query.append(qMakePair(QStringLiteral("tipo"), tipo));
    // Goes out whenever it has a value, with no check on the number, unlike the type above, which
    // is dropped when blank.
    if (creditCycle) query.append(qMakePair(QStringLiteral("credit_cycle"), QString::number(*creditCycle)));
    return query;
}

double balanceOf(const Json& body) {
    return json::doubleOf(body, {"saldo_conta_corrente", "saldoContaCorrente"});
}

ClientAccountEntryCreateResult createResultFrom(const Json& body) {
    ClientAccountEntryCreateResult r;
    // The new entry's id is looked for in three places, and the first that has the right shape
    // decides: the "movimento" object, the first of "movimento_ids", then "movimentoId".
    // {"movimento_ids": [41, 42]} gives 41. A "movimento" object without a usable id does not lead
    // on to the other two.
    qint64 id = 0;
    const auto movimento = body.find("movimento");
    const auto ids = body.find("movimento_ids");
    if (movimento != body.end() && movimento->is_object()) {
        id = json::intOf(*movimento, {"id"});
    } else if (ids != body.end() && ids->is_array() && !ids->empty()) {
        id = json::parseInt(ids->front());
    } else {
        id = json::intOf(body, {"movimentoId"});
    }
    // An id below 1 leaves the field unset while the result is still returned: the entry was
    // accepted, but its id is not known.
    if (id >= 1) r.movimentoId = id;
    r.saldoContaCorrente = balanceOf(body);
    return r;
}

Json createEntryBody(const QString& note, const std::optional<int>& termDays, const QString& movementType,
                     double amount) {
    Json body = Json::object();
    // The movement type is normalised here, so " credito " is sent as "CREDITO". The amount goes
    // as the caller gave it.
    body["tipo_movimento"] = json::fromQString(movementType.trimmed().toUpper());
    body["valor"] = amount;
    // Note and term are left out of the body rather than sent empty. A term of 0 or fewer days
    // counts as no term.
    if (!note.trimmed().isEmpty()) body["observacao"] = json::fromQString(note.trimmed());
    if (termDays && *termDays > 0) body["prazo_dias"] = *termDays;
    return body;
}

Json abateBody(const std::optional<QString>& note, const std::optional<QString>& orderNumber, double amount) {
    Json body = Json::object();
    body["valor"] = amount;
    // The order number travels as trimmed text, not as a number, and is left out when blank. The
    // order type is "compra" even when no order is named.
    const QString order = orderNumber ? orderNumber->trimmed() : QString();
    if (!order.isEmpty()) body["pedido_id"] = json::fromQString(order);
    body["tipo_pedido"] = "compra";
    const QString text = note ? note->trimmed() : QString();
    if (!text.isEmpty()) body["observacao"] = json::fromQString(text);
    return body;
}

Json creditBody(const QString& movementType, double amount, const std::optional<QString>& purpose) {
    // Shared by the simulation and the request, so both put the same type, amount and purpose
    // before the server. A change here affects both calls.
    Json body = Json::object();
    body["tipo_movimento"] = json::fromQString(movementType.trimmed().toUpper());
    body["valor_solicitado"] = amount;
    const QString finalidade = purpose ? purpose->trimmed() : QString();
    if (!finalidade.isEmpty()) body["finalidade"] = json::fromQString(finalidade);
    return body;
}

Json registerBody(const QString& decision, const std::optional<QString>& purpose,
                  const std::optional<QString>& overrideReason, const QString& movementType, double amount) {
    // Starts from the simulation's body and adds the operator's decision and the reason for an
    // override, each only when not blank. The decision is put in capitals like the movement type;
    // the reason keeps its case.
    Json body = creditBody(movementType, amount, purpose);
    const QString decisao = decision.trimmed().toUpper();
    if (!decisao.isEmpty()) body["decisao_operador"] = json::fromQString(decisao);
    const QString motivo = overrideReason ? overrideReason->trimmed() : QString();
    if (!motivo.isEmpty()) body["motivo_override"] = json::fromQString(motivo);
    return body;
}

Json linkBody(qint64 movementId) {
    Json body = Json::object();
    body["movimentoId"] = movementId;
    return body;
}

Json reasonBody(const QString& reason) {
    Json body = Json::object();
    // The caller has already trimmed the reason and refused an empty one, so it is written as it
    // comes.
    body["motivo"] = json::fromQString(reason);
    return body;
}

}  // namespace current_account_detail

QCoro::Task<ReadResult<std::optional<ClientAccountStatement>>>
SalesCurrentAccountOps::fetchClientAccountCurrent(QString key, std::optional<QDateTime> start,
                                                  std::optional<QDateTime> end,
                                                  std::optional<QString> tipoMovimento,
                                                  std::optional<qint64> creditCycleMovementId, QString order,
                                                  int limit) {
    using Statement = std::optional<ClientAccountStatement>;
    const QString k = key.trimmed();
    // A blank key reads as "no statement", which is a successful result and not a failure.
    if (k.isEmpty()) co_return Statement();
    const QList<QPair<QString, QString>> query = current_account_detail::statementQuery(
        start, end, tipoMovimento, creditCycleMovementId, order, limit);
    co_return co_await sales::checkedGet<Statement>(
        client(), current_account_detail::clientPath(k, QStringLiteral("/account-current")), query,
        QStringLiteral("o extrato do cliente"), "fetchClientAccountCurrent",
        [](const Json& body) -> std::optional<Statement> {
            // An empty return says the body could not be understood, which is not the same as
            // Statement(), the filled result that says there is no statement.
            if (!body.is_object()) return std::nullopt;
            return Statement(current_account_detail::statementFrom(body));
        },
        Statement());
}

QCoro::Task<std::optional<ClientAccountEntryCreateResult>> SalesCurrentAccountOps::createClientAccountEntry(
    QString key, QString note, std::optional<int> termDays, QString movementType, double amount) {
    const QString k = key.trimmed();
    // An empty result tells that no usable answer came, not that nothing was written: a connection
    // lost after the server stored the entry ends the same way. Repeating the call could therefore
    // add the entry twice.
    if (k.isEmpty()) co_return std::nullopt;
    const http::Body body =
        sales::jsonBody(current_account_detail::createEntryBody(note, termDays, movementType, amount));
    const QString path = current_account_detail::clientPath(k, QStringLiteral("/account-current/entries"));
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        const Json answer = sales::bodyJson(response);
        // Both tests are needed: a success status whose body is not an object carries no id or
        // balance to return.
        if (current_account_detail::isSuccess(response) && answer.is_object())
            co_return current_account_detail::createResultFrom(answer);
    } catch (const std::exception& e) {
        current_account_detail::logFailure("createClientAccountEntry", e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<double>> SalesCurrentAccountOps::deleteClientAccountEntry(QString key,
                                                                                    qint64 movementId) {
    const QString k = key.trimmed();
    if (k.isEmpty()) co_return std::nullopt;
    const QString path = current_account_detail::entryPath(k, movementId);
    try {
        const http::HttpResponse response = co_await client().del(path);
        const Json answer = sales::bodyJson(response);
        // On success the value is the balance the server reports after the deletion, so a returned
        // 0 is a balance and the empty optional is the failure.
        if (current_account_detail::isSuccess(response) && answer.is_object())
            co_return current_account_detail::balanceOf(answer);
    } catch (const std::exception& e) {
        current_account_detail::logFailure("deleteClientAccountEntry", e);
    }
    co_return std::nullopt;
}

QCoro::Task<ClientAccountReversal> SalesCurrentAccountOps::estornarClientAccountEntry(QString key,
                                                                                      qint64 movementId,
                                                                                      QString reason) {
    const QString k = key.trimmed();
    const QString motivo = reason.trimmed();
    ClientAccountReversal outcome;
    // The server is not asked without a client, a positive entry id and a reason. The outcome then
    // goes back as constructed, with no words of refusal set here.
    if (k.isEmpty() || movementId <= 0 || motivo.isEmpty()) co_return outcome;
    const http::Body body = sales::jsonBody(current_account_detail::reasonBody(motivo));
    const QString path = current_account_detail::entryPath(k, movementId, QStringLiteral("/estornar"));
    // Lives outside the try because the normal path and the refusal handler both fill it, and the
    // refusal text is taken from it after both.
    Json answer;
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        answer = sales::bodyJson(response);
        // A success answer that carries an error is a refusal too.
        const auto error = answer.is_object() ? answer.find("error") : answer.end();
        // A 200 with {"error": "Já estornado"} is not done, while one with {"error": null} is. The
        // object test comes before the comparison with end(), so the error is looked at only for
        // an object.
        outcome.done = current_account_detail::isSuccess(response) && answer.is_object() &&
                       (error == answer.end() || error->is_null());
    } catch (const http::HttpError& e) {
        // A refusal is an answer: the statement screen shows its words.
        answer = e.response() ? sales::bodyJson(*e.response()) : Json();
        // Logged only when the response has no JSON object to take words from; otherwise the text
        // goes back to the caller in the refusal.
        if (!answer.is_object()) current_account_detail::logFailure("estornarClientAccountEntry", e);
    } catch (const std::exception& e) {
        current_account_detail::logFailure("estornarClientAccountEntry", e);
    }
    // Runs for refusals that came as an exception and for those inside a success answer. An answer
    // that is not an object leaves the refusal unset.
    if (!outcome.done && answer.is_object())
        outcome.refusal = current_account_detail::stringOf(answer, {"mensagem", "message", "error"});
    co_return outcome;
}

QCoro::Task<std::optional<JsonObject>> SalesCurrentAccountOps::abateClientAccountEntry(
    QString key, qint64 movementId, std::optional<QString> note, std::optional<QString> orderNumber,
    double amount) {
    const QString k = key.trimmed();
    if (k.isEmpty()) co_return std::nullopt;
    const http::Body body = sales::jsonBody(current_account_detail::abateBody(note, orderNumber, amount));
    const QString path = current_account_detail::entryPath(k, movementId, QStringLiteral("/abate"));
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        Json answer = sales::bodyJson(response);
        if (current_account_detail::isSuccess(response) && answer.is_object()) {
            // The answer is moved, not copied, into the result, so it must not be read after this
            // line.
            std::optional<JsonObject> result = JsonObject(std::move(answer));
            co_return result;
        }
    } catch (const std::exception& e) {
        current_account_detail::logFailure("abateClientAccountEntry", e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<CreditoConcessaoSimulacao>> SalesCurrentAccountOps::simulateCreditoConcessao(
    QString key, std::optional<QString> purpose, QString movementType, double amount) {
    const QString k = key.trimmed();
    // Written as a negation so that a NaN amount is turned away along with zero and negative ones;
    // amount <= 0 would let NaN through.
    if (k.isEmpty() || !(amount > 0)) co_return std::nullopt;
    const http::Body body =
        sales::jsonBody(current_account_detail::creditBody(movementType, amount, purpose));
    const QString path = current_account_detail::clientPath(k, QStringLiteral("/credito/simular"));
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        const Json answer = sales::bodyJson(response);
        // A simulation is only an answer on 200.
        if (response.statusCode == 200 && answer.is_object())
            co_return CreditoConcessaoSimulacao::fromJson(JsonObject(answer));
    } catch (const std::exception& e) {
        current_account_detail::logFailure("simulateCreditoConcessao", e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<CreditoConcessaoSimulacao>> SalesCurrentAccountOps::registrarCreditoSolicitacao(
    QString key, QString decision, std::optional<QString> purpose, std::optional<QString> overrideReason,
    QString movementType, double amount) {
    const QString k = key.trimmed();
    if (k.isEmpty() || !(amount > 0)) co_return std::nullopt;
    // Several neighbouring parameters share a type, such as purpose and overrideReason, and
    // registerBody has its own order. Swapped arguments would still compile, so check the names
    // when changing this call.
    const http::Body body = sales::jsonBody(
        current_account_detail::registerBody(decision, purpose, overrideReason, movementType, amount));
    const QString path = current_account_detail::clientPath(k, QStringLiteral("/credito/solicitar"));
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        const Json answer = sales::bodyJson(response);
        // Accepts the whole 2xx range, as a request that creates something may answer 201. The
        // answer is read into the same type as a simulation.
        if (current_account_detail::isSuccess(response) && answer.is_object())
            co_return CreditoConcessaoSimulacao::fromJson(JsonObject(answer));
    } catch (const std::exception& e) {
        current_account_detail::logFailure("registrarCreditoSolicitacao", e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SalesCurrentAccountOps::vincularCreditoSolicitacao(QString key, qint64 movementId,
                                                                     qint64 requestId) {
    const QString k = key.trimmed();
    // Both ids must be at least 1. They travel separately: the request's id in the path, the
    // movement's in the body.
    if (k.isEmpty() || movementId < 1 || requestId < 1) co_return false;
    const http::Body body = sales::jsonBody(current_account_detail::linkBody(movementId));
    const QString path = current_account_detail::clientPath(
        k, QString(QStringLiteral("/credito/solicitacoes/") + QString::number(requestId) +
                   QStringLiteral("/vincular")));
    try {
        const http::HttpResponse response = co_await client().post(path, body);
        // The status alone decides; the body of the answer is not read.
        co_return current_account_detail::isSuccess(response);
    } catch (const std::exception& e) {
        current_account_detail::logFailure("vincularCreditoSolicitacao", e);
    }
    co_return false;
}

QCoro::Task<ReadResult<std::optional<CreditoPerfilCliente>>>
SalesCurrentAccountOps::fetchCreditoPerfilCliente(QString key) {
    using Profile = std::optional<CreditoPerfilCliente>;
    const QString k = key.trimmed();
    // A blank key gives a successful read without a profile, the same convention as the statement.
    if (k.isEmpty()) co_return Profile();
    co_return co_await sales::checkedGet<Profile>(
        client(), current_account_detail::clientPath(k, QStringLiteral("/credito/perfil")), {},
        QStringLiteral("o perfil de crédito do cliente"), "fetchCreditoPerfilCliente",
        [](const Json& body) -> std::optional<Profile> {
            // A body that is not an object is reported as unreadable, so it is not mistaken for a
            // client without a credit profile.
            if (!body.is_object()) return std::nullopt;
            return Profile(CreditoPerfilCliente::fromJson(JsonObject(body)));
        },
        Profile());
}

QCoro::Task<ReadResult<CreditoEventosTimeline>> SalesCurrentAccountOps::fetchCreditoEventosTimeline(
    QString key) {
    const QString k = key.trimmed();
    // The timeline has no optional around it, so for a blank key "nothing there" is a
    // default-constructed timeline.
    if (k.isEmpty()) co_return CreditoEventosTimeline();
    QList<QPair<QString, QString>> query;
    // The limit is fixed here because the method takes none from its caller.
    query.append(qMakePair(QStringLiteral("limit"), QStringLiteral("40")));
    co_return co_await sales::checkedGet<CreditoEventosTimeline>(
        client(), current_account_detail::clientPath(k, QStringLiteral("/credito/eventos")), query,
        QStringLiteral("os eventos de crédito do cliente"), "fetchCreditoEventosTimeline",
        [](const Json& body) -> std::optional<CreditoEventosTimeline> {
            if (!body.is_object()) return std::nullopt;
            return CreditoEventosTimeline::fromJson(JsonObject(body));
        },
        CreditoEventosTimeline());
}

}  // namespace vk
