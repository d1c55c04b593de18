/*
 * Turns the weighing-ticket and driver operations into single HTTP requests under /api/pesagem,
 * and their answers into domain values. Ticket writes that answer with a ticket build a JSON
 * payload, wrap it with request() and finish in sendTicketRequest, which logs exceptions and folds
 * refusals into an empty result. Ticket reads go through sales::checkedGet with ticketAnswer
 * instead, which keeps a failed read apart from "no ticket". Driver operations call the client
 * directly because their failure rules differ: creation swallows exceptions, while update and
 * deactivation pass HTTP errors on. The methods share only the client; the ids linking one step of
 * a ticket to the next come from the caller.
 */
#include "infrastructure/sales/ops/vehicle_tickets_ops.h"

#include "core/json/json_readers.h"
#include "domain/entities/motorista_item.h"
#include "infrastructure/sales/ops/vehicle_weighing_readers.h"
#include "infrastructure/sales/ops/yard_ops_support.h"
#include "infrastructure/sales/sales_support.h"

namespace vk {

namespace {

using Query = QList<QPair<QString, QString>>;

// The statuses that count as success for a ticket write. Opening, weighing and unloading also take
// 201; update, cancellation and finalisation take 200 alone, so a 201 there yields no ticket.
enum class Accept { okOnly, okOrCreated };

// ticketPath(42, "pesagem") gives "/api/pesagem/tickets/42/pesagem"; with a null action the path
// ends at the id. The action text is copied into the path, so it need not outlive the call.
QString ticketPath(qint64 ticketId, const char* action = nullptr) {
    QString path = QStringLiteral("/api/pesagem/tickets/") + QString::number(ticketId);
    if (action) path += QLatin1Char('/') + QLatin1String(action);
    return path;
}

// The payload is serialised here, so the pointer is not kept and the caller's Json may change or
// go afterwards. A null payload leaves the body unset.
http::RequestOptions request(const char* method, QString path, const Json* payload, int receiveTimeoutMs) {
    http::RequestOptions options = sales::yard::receiveTimeout(receiveTimeoutMs);
    options.method = QLatin1String(method);
    options.path = std::move(path);
    if (payload) options.body = sales::jsonBody(*payload);
    return options;
}

// One ticket write: the ticket read from an accepted answer, nothing for anything else.
QCoro::Task<std::optional<PesagemTicketOperacional>> sendTicketRequest(http::HttpClient* client,
                                                                       http::RequestOptions options,
                                                                       Accept accept, const char* operation) {
    // Writes only: a ticket read answers its failure (fetchPesagemTicket), never "no ticket".
    Q_ASSERT(options.method != QLatin1String("GET"));
    // The client and the operation text are held as plain pointers across the suspension, so both
    // must stay valid until the answer arrives; the callers pass literals and await to the end.
    // Parsing sits inside the try as well, because pesagemTicketFromJson throws when "ticket" is,
    // say, a number. An empty result therefore does not prove that the server left the ticket
    // unchanged: the write may have been accepted and only its answer lost or unreadable.
    try {
        const http::HttpResponse response = co_await client->fetch(std::move(options));
        const bool accepted =
            response.statusCode == 200 || (accept == Accept::okOrCreated && response.statusCode == 201);
        if (!accepted) co_return std::nullopt;
        const auto answer = sales::yard::answerObject(response);
        if (!answer) co_return std::nullopt;
        co_return sales::pesagemTicketFromJson(*answer);
    } catch (const std::exception& e) {
        // A write's own answer: refused or unanswered, no ticket came back; the screen keeps the
        // one it shows and says the write failed (its reload is a read of its own).
        sales::yard::logFailure(operation, e);
    } catch (...) {
        sales::yard::logFailure(operation);
    }
    // Reached only through a handler, since each path inside the try returns on its own.
    co_return std::nullopt;
}

// A ticket read's 200: the ticket; an object that is no ticket (or no object) is the server's odd
// answer, no ticket, as its 404. A body that is no JSON never gets here: it is a failure.
std::optional<std::optional<PesagemTicketOperacional>> ticketAnswer(const Json& body) {
    using Answer = std::optional<PesagemTicketOperacional>;
    // Answer() is an empty inner optional inside a filled outer one: the body was understood and
    // holds no ticket. Returning std::nullopt here would empty the outer optional instead, which
    // is a different result.
    if (!body.is_object()) return Answer();
    try {
        return Answer(sales::pesagemTicketFromJson(body));
    } catch (const std::exception&) {
        // A body such as {"ticket": 7} makes the reader throw and ends here as no ticket, not as a
        // failed read.
        return Answer();
    }
}

// Tests presence, not value: an id of 0 is sent, while an absent one leaves the key out altogether
// and is not sent as null.
void putIfGiven(Json& payload, const char* key, const std::optional<qint64>& value) {
    if (value) payload[key] = *value;
}

// The driver in an accepted answer: its "motorista", else the whole answer, when an object.
std::optional<MotoristaItem> motoristaIn(const http::HttpResponse& response, bool acceptCreated) {
    // createMotorista passes true for acceptCreated, updateMotorista false.
    const bool accepted = response.statusCode == 200 || (acceptCreated && response.statusCode == 201);
    if (!accepted) return std::nullopt;
    const auto answer = sales::yard::answerObject(response);
    if (!answer) return std::nullopt;
    const auto inner = answer->find("motorista");
    // With {"motorista": {"id": 5}} the inner object is read; with {"id": 5} the answer itself is.
    // A "motorista" that is a list or text does not fall back to the whole answer: the next test
    // turns it into no driver.
    const Json& driver = (inner != answer->end() && !inner->is_null()) ? *inner : *answer;
    if (!driver.is_object()) return std::nullopt;
    // Neither id nor name is tested here, unlike in fetchMotoristasResult, so an object lacking
    // them still comes back as a driver.
    return sales::motoristaItemFromJson(driver);
}

}  // namespace

// The plates and names go out even when empty, whereas the client and driver ids appear only when
// given.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesVehicleTicketsOps::createPesagemTicket(
    qint64 operadorId, PesagemTicketCabecalho cabecalho) {
    Json payload = Json::object();
    payload["operador_id"] = operadorId;
    putIfGiven(payload, "cliente_id", cabecalho.clienteId);
    putIfGiven(payload, "motorista_id", cabecalho.motoristaId);
    payload["placa_veiculo"] = toStd(cabecalho.placaVeiculo);
    payload["placa_carreta"] = toStd(cabecalho.placaCarreta);
    payload["motorista_nome"] = toStd(cabecalho.motoristaNome);
    payload["transportadora_nome"] = toStd(cabecalho.transportadoraNome);
    http::RequestOptions options = request("POST", QStringLiteral("/api/pesagem/tickets"), &payload, 20000);
    co_return co_await sendTicketRequest(&client(), std::move(options), Accept::okOrCreated,
                                         "createPesagemTicket");
}

// Three outcomes reach the caller: a ticket, no ticket, or a failed read. The failure has to be
// tested before the optional, or an unanswered request could pass for "no open ticket".
QCoro::Task<ReadResult<std::optional<PesagemTicketOperacional>>>
SalesVehicleTicketsOps::fetchOpenPesagemTicket(qint64 operadorId) {
    Query query;
    query.append({QStringLiteral("operador_id"), QString::number(operadorId)});
    co_return co_await sales::checkedGet<std::optional<PesagemTicketOperacional>>(
        client(), QStringLiteral("/api/pesagem/tickets/aberto"), std::move(query),
        QStringLiteral("o ticket aberto"), "fetchOpenPesagemTicket", ticketAnswer,
        std::optional<PesagemTicketOperacional>(), sales::yard::receiveTimeout(15000));
}

// Judges the body with the same ticketAnswer as the open-ticket read, but finds the ticket by its
// id in the path and sends no operator.
QCoro::Task<ReadResult<std::optional<PesagemTicketOperacional>>> SalesVehicleTicketsOps::fetchPesagemTicket(
    qint64 ticketId) {
    co_return co_await sales::checkedGet<std::optional<PesagemTicketOperacional>>(
        client(), ticketPath(ticketId), {}, QStringLiteral("o ticket"), "fetchPesagemTicket", ticketAnswer,
        std::optional<PesagemTicketOperacional>(), sales::yard::receiveTimeout(15000));
}

// Unlike the other ticket writes this one sends no operador_id. Texts are sent even when empty, so
// the header must carry the full plates and names, not just the changed ones.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesVehicleTicketsOps::updatePesagemTicket(
    qint64 ticketId, PesagemTicketCabecalho cabecalho) {
    Json payload = Json::object();
    payload["placa_veiculo"] = toStd(cabecalho.placaVeiculo);
    payload["placa_carreta"] = toStd(cabecalho.placaCarreta);
    payload["motorista_nome"] = toStd(cabecalho.motoristaNome);
    payload["transportadora_nome"] = toStd(cabecalho.transportadoraNome);
    putIfGiven(payload, "cliente_id", cabecalho.clienteId);
    putIfGiven(payload, "motorista_id", cabecalho.motoristaId);
    http::RequestOptions options = request("PUT", ticketPath(ticketId), &payload, 20000);
    co_return co_await sendTicketRequest(&client(), std::move(options), Accept::okOnly,
                                         "updatePesagemTicket");
}

// The weight is the caller's reading in kilograms and goes out as given, without rounding or a
// range test.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesVehicleTicketsOps::capturarPesagemTicket(
    qint64 ticketId, qint64 operadorId, QString tipoCamera, double pesoAtualKg) {
    Json payload = Json::object();
    payload["operador_id"] = operadorId;
    payload["peso_atual"] = pesoAtualKg;
    payload["tipo_camera"] = toStd(tipoCamera);
    http::RequestOptions options = request("POST", ticketPath(ticketId, "pesagem"), &payload, 20000);
    co_return co_await sendTicketRequest(&client(), std::move(options), Accept::okOrCreated,
                                         "capturarPesagemTicket");
}

// Bypasses sendTicketRequest because the caller needs only a yes or no: the status decides and the
// answer's body is not read.
QCoro::Task<bool> SalesVehicleTicketsOps::registrarMidiaPesagemTicket(qint64 ticketId, qint64 operadorId,
                                                                      QString etapaOperacao,
                                                                      std::optional<qint64> pesagemId,
                                                                      QString tipoCamera) {
    Json payload = Json::object();
    payload["operador_id"] = operadorId;
    payload["etapa_operacao"] = toStd(etapaOperacao);
    // Left out when the media belongs to no particular weighing.
    putIfGiven(payload, "pesagem_id", pesagemId);
    payload["tipo_camera"] = toStd(tipoCamera);
    http::RequestOptions options = request("POST", ticketPath(ticketId, "midia"), &payload, 15000);
    try {
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        co_return response.statusCode == 200 || response.statusCode == 201;
    } catch (const std::exception& e) {
        sales::yard::logFailure("registrarMidiaPesagemTicket", e);
    } catch (...) {
        sales::yard::logFailure("registrarMidiaPesagemTicket");
    }
    co_return false;
}

// The discount and the price per kilogram are sent even at their default of 0, while the
// material's id and description are left out when absent. A description that is given but empty is
// still sent.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesVehicleTicketsOps::confirmarDescargaPesagemTicket(
    qint64 ticketId, qint64 operadorId, PesagemDescarga descarga) {
    Json payload = Json::object();
    payload["operador_id"] = operadorId;
    putIfGiven(payload, "pesagem_id", descarga.pesagemId);
    putIfGiven(payload, "material_id", descarga.materialId);
    payload["classificacao"] = toStd(descarga.classificacao);
    if (descarga.descricaoMaterial) payload["descricao_material"] = toStd(*descarga.descricaoMaterial);
    payload["peso_desconto"] = descarga.pesoDescontoKg;
    payload["valor_kg"] = descarga.valorKg;
    payload["observacoes"] = toStd(descarga.observacoes);
    payload["tipo_camera"] = toStd(descarga.tipoCamera);
    http::RequestOptions options = request("POST", ticketPath(ticketId, "descarga"), &payload, 20000);
    co_return co_await sendTicketRequest(&client(), std::move(options), Accept::okOrCreated,
                                         "confirmarDescargaPesagemTicket");
}

// An absent reason leaves "motivo" out; an empty one is sent as an empty text.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesVehicleTicketsOps::cancelarPesagemTicket(
    qint64 ticketId, qint64 operadorId, std::optional<QString> motivo) {
    Json payload = Json::object();
    payload["operador_id"] = operadorId;
    if (motivo) payload["motivo"] = toStd(*motivo);
    http::RequestOptions options = request("POST", ticketPath(ticketId, "cancelar"), &payload, 20000);
    co_return co_await sendTicketRequest(&client(), std::move(options), Accept::okOnly,
                                         "cancelarPesagemTicket");
}

// The ticket is named by the path alone; the body carries just the operator who closes it.
QCoro::Task<std::optional<PesagemTicketOperacional>> SalesVehicleTicketsOps::finalizarPesagemTicket(
    qint64 ticketId, qint64 operadorId) {
    Json payload = Json::object();
    payload["operador_id"] = operadorId;
    http::RequestOptions options = request("POST", ticketPath(ticketId, "finalizar"), &payload, 20000);
    co_return co_await sendTicketRequest(&client(), std::move(options), Accept::okOnly,
                                         "finalizarPesagemTicket");
}

// The limit is passed to the server as given; the list is not cut again here, so its length
// depends on the answer.
QCoro::Task<ReadResult<QList<MotoristaItem>>> SalesVehicleTicketsOps::fetchMotoristasResult(int limit) {
    Query query;
    query.append({QStringLiteral("limit"), QString::number(limit)});
    const http::RequestOptions options = sales::yard::receiveTimeout(15000);
    const QString path = QStringLiteral("/api/pesagem/motoristas");
    const QString failed = readFailedMessage(QStringLiteral("os motoristas"));
    // Kept outside the try so that the single return after both handlers can ask readFailure for
    // the status.
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await client().get(path, query, options);
        const auto answer = sales::yard::answerObject(response);
        // Both conditions must hold: a 204 fails with status 204, and a 200 whose body is a list
        // fails with status 200.
        if (response.statusCode != 200 || !answer)
            co_return ReadResult<QList<MotoristaItem>>::failed(failed, response.statusCode);
        QList<MotoristaItem> out;
        const auto items = answer->find("items");
        // No list, or a null one, is no driver; anything else in its place is not an answer.
        if (items == answer->end() || items->is_null()) co_return out;
        if (!items->is_array())
            co_return ReadResult<QList<MotoristaItem>>::failed(failed, response.statusCode);
        for (const Json& element : *items) {
            // A stray element costs only itself, not the whole list.
            if (!element.is_object()) continue;
            MotoristaItem driver = sales::motoristaItemFromJson(element);
            // From [{"id": 5, "nome": "A"}, {"id": 7, "nome": ""}, 3] only the driver with id 5 is
            // kept.
            if (driver.id > 0 && !driver.nome.isEmpty()) out.append(std::move(driver));
        }
        co_return out;
    } catch (const std::exception& e) {
        sales::yard::logFailure("fetchMotoristas", e);
        error = std::current_exception();
    } catch (...) {
        sales::yard::logFailure("fetchMotoristas");
        error = std::current_exception();
    }
    // The server's status when it answered one.
    co_return ReadResult<QList<MotoristaItem>>::failed(failed, sales::readFailure(error, failed).statusCode);
}

// Blank optional fields are left out, but the name is sent even when it trims to nothing. The
// plate is only trimmed and upper-cased: " abc-1d23 " becomes "ABC-1D23", hyphen kept.
QCoro::Task<std::optional<MotoristaItem>> SalesVehicleTicketsOps::createMotorista(
    QString nome, QString cpf, QString telefone, QString placaVeiculoPadrao) {
    Json payload = Json::object();
    payload["nome"] = toStd(nome.trimmed());
    if (!cpf.trimmed().isEmpty()) payload["cpf"] = toStd(cpf.trimmed());
    if (!telefone.trimmed().isEmpty()) payload["telefone"] = toStd(telefone.trimmed());
    if (!placaVeiculoPadrao.trimmed().isEmpty())
        payload["placa_veiculo_padrao"] = toStd(placaVeiculoPadrao.trimmed().toUpper());
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(20000);
    const QString path = QStringLiteral("/api/pesagem/motoristas");
    try {
        const http::HttpResponse response = co_await client().post(path, body, options);
        co_return motoristaIn(response, true);
    } catch (const std::exception& e) {
        sales::yard::logFailure("createMotorista", e);
    } catch (...) {
        sales::yard::logFailure("createMotorista");
    }
    co_return std::nullopt;
}

// Nothing is left out here, in contrast to createMotorista: a phone made of spaces is sent as an
// empty text. Callers must therefore pass the current value of each field they mean to keep.
QCoro::Task<std::optional<MotoristaItem>> SalesVehicleTicketsOps::updateMotorista(
    qint64 motoristaId, QString nome, QString cpf, QString telefone, QString placaVeiculoPadrao) {
    Json payload = Json::object();
    payload["nome"] = toStd(nome.trimmed());
    payload["cpf"] = toStd(cpf.trimmed());
    payload["telefone"] = toStd(telefone.trimmed());
    payload["placa_veiculo_padrao"] = toStd(placaVeiculoPadrao.trimmed().toUpper());
    const http::Body body = sales::jsonBody(payload);
    const http::RequestOptions options = sales::yard::receiveTimeout(20000);
    const QString path = QStringLiteral("/api/pesagem/motoristas/") + QString::number(motoristaId);
    try {
        const http::HttpResponse response = co_await client().patch(path, body, options);
        // A success status other than 200 gives no driver and throws nothing, so an empty result
        // is possible besides the exceptions.
        co_return motoristaIn(response, false);
    } catch (const http::HttpError& e) {
        // Logging comes first because throwMessageOrError may not return: it throws when the
        // refusal carries a usable message. Otherwise the bare throw passes the original HttpError
        // on. Exceptions of other types are not caught and leave unlogged.
        sales::yard::logFailure("updateMotorista", e);
        sales::yard::throwMessageOrError(e);
        throw;
    }
}

// Sends an empty body and default options, without the explicit receive timeout the other driver
// calls set.
QCoro::Task<bool> SalesVehicleTicketsOps::softDeleteMotorista(qint64 motoristaId) {
    const QString path = QStringLiteral("/api/pesagem/motoristas/") + QString::number(motoristaId);
    const http::Body noBody;
    const http::RequestOptions defaults;
    try {
        const http::HttpResponse response = co_await client().del(path, noBody, defaults);
        // Only 200 confirms the deactivation; a 204 would give false.
        co_return response.statusCode == 200;
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("softDeleteMotorista", e);
        // Same order as in updateMotorista: the server's own text if there is one, else the
        // original error.
        sales::yard::throwMessageOrError(e);
        throw;
    }
}

}  // namespace vk
