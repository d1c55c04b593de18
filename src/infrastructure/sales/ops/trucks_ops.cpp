/*
 * Manages the scale operator's trucks on the server and looks up vehicles by plate or through the
 * FIPE price table. Plates are reduced to one form by normalizarPlaca before they are sent,
 * searched or compared, so differences in punctuation and case do not matter. Listing and finding
 * report failures through ReadResult, while creating, updating, deleting and the vehicle queries
 * let exceptions reach the caller. The three FIPE listings differ only in their path and share
 * fetchFipeItems.
 */
#include "infrastructure/sales/ops/trucks_ops.h"

#include "core/json/json_readers.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/yard_ops_support.h"
#include "infrastructure/sales/sales_support.h"

namespace vk {

namespace {

using Query = QList<QPair<QString, QString>>;

// Absent and blank text both leave the key out, so a truck body never carries an empty string for
// these fields. On an update this means that blanking a field does not send it as empty.
void putTextIfPresent(Json& payload, const char* key, const std::optional<QString>& value) {
    if (!value) return;
    const QString text = value->trimmed();
    if (!text.isEmpty()) payload[key] = toStd(text);
}

Json truckBody(const CaminhaoDados& dados) {
    Json payload = Json::object();
    // The plate and the owner type are the two keys written unconditionally, even when their text
    // is empty. The owner type is sent in upper case, so " cliente " becomes "CLIENTE".
    payload["placa"] = toStd(SalesTrucksOps::normalizarPlaca(dados.placa));
    putTextIfPresent(payload, "descricao", dados.descricao);
    putTextIfPresent(payload, "modelo", dados.modelo);
    payload["proprietario_tipo"] = toStd(dados.proprietarioTipo.trimmed().toUpper());
    putTextIfPresent(payload, "cliente_nome", dados.clienteNome);
    putTextIfPresent(payload, "marca", dados.marca);
    if (dados.ano) payload["ano"] = *dados.ano;
    if (dados.capacidadeKg) payload["capacidade_kg"] = *dados.capacidadeKg;
    putTextIfPresent(payload, "tipo_veiculo", dados.tipoVeiculo);
    putTextIfPresent(payload, "observacoes", dados.observacoes);
    return payload;
}

// The answer's "item" when it is an object, else the whole answer.
std::optional<JsonObject> itemOrAnswer(const http::HttpResponse& response) {
    const auto answer = sales::yard::answerObject(response);
    if (!answer) return std::nullopt;
    const auto item = answer->find("item");
    // When "item" is missing or is not an object, the whole answer is taken as the truck.
    if (item != answer->end() && item->is_object()) return JsonObject(*item);
    return JsonObject(*answer);
}

const QString kCaminhoesPath = QStringLiteral("/api/balanceiro/caminhoes");

}  // namespace

// Keeps only A to Z and 0 to 9 after upper-casing, so " abc-1d23 " becomes "ABC1D23". Accented
// letters and other scripts are dropped rather than converted, and text without usable characters
// gives an empty key, which callers have to handle.
QString SalesTrucksOps::normalizarPlaca(const QString& placa) {
    const QString upper = placa.trimmed().toUpper();
    QString key;
    key.reserve(upper.size());
    for (const QChar c : upper) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) key.append(c);
    }
    return key;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesTrucksOps::listCaminhoesResult(std::optional<QString> query) {
    Query params;
    // The listing asks for active trucks on every call, which also limits what findCaminhaoByPlaca
    // can find. A blank search text is treated as no search.
    params.append({QStringLiteral("ativos"), QStringLiteral("1")});
    if (query && !query->trimmed().isEmpty()) params.append({QStringLiteral("q"), query->trimmed()});
    const http::RequestOptions defaults;
    const QString path = kCaminhoesPath;
    const QString failed = readFailedMessage(QStringLiteral("os caminhões"));
    // Both handlers store the exception here and fall through to one shared failure at the end, so
    // the two differ only in what they can log.
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await client().get(path, params, defaults);
        const auto answer = sales::yard::answerObject(response);
        if (response.statusCode != 200 || !answer)
            co_return ReadResult<QList<JsonObject>>::failed(failed, response.statusCode);
        co_return sales::yard::itemsOf(*answer);
    } catch (const std::exception& e) {
        sales::yard::logFailure("listCaminhoes", e);
        error = std::current_exception();
    } catch (...) {
        sales::yard::logFailure("listCaminhoes");
        error = std::current_exception();
    }
    // The server's status when it answered one.
    co_return ReadResult<QList<JsonObject>>::failed(failed, sales::readFailure(error, failed).statusCode);
}

QCoro::Task<ReadResult<std::optional<JsonObject>>> SalesTrucksOps::findCaminhaoByPlaca(QString placa) {
    const QString key = normalizarPlaca(placa);
    // Without this stop, an empty key would list the trucks unfiltered and match the first one
    // stored without a usable plate. It counts as not found, not as a failure.
    if (key.isEmpty()) co_return std::optional<JsonObject>();
    const std::optional<QString> query = key;
    const ReadResult<QList<JsonObject>> listed = co_await listCaminhoesResult(query);
    if (!listed) co_return listed.failure();
    for (const JsonObject& truck : listed.value()) {
        const auto stored = truck.json().find("placa");
        const QString storedText = stored == truck.json().end() ? QString() : json::textForm(*stored);
        // The server's search may return near matches, so the plate is compared again here. The
        // stored side is normalised too: "ABC-1234" matches the key "ABC1234". The first match in
        // the server's order wins.
        if (normalizarPlaca(storedText) == key) co_return std::optional<JsonObject>(truck);
    }
    co_return std::optional<JsonObject>();
}

QCoro::Task<std::optional<JsonObject>> SalesTrucksOps::createCaminhao(CaminhaoDados dados) {
    const http::Body body = sales::jsonBody(truckBody(dados));
    const http::RequestOptions defaults;
    const QString path = kCaminhoesPath;
    try {
        const http::HttpResponse response = co_await client().post(path, body, defaults);
        // No value comes back for another status that did not raise an error, and also when the
        // answer is not an object. Refusals arrive as HttpError and leave as exceptions.
        if (response.statusCode != 200 && response.statusCode != 201) co_return std::nullopt;
        co_return itemOrAnswer(response);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("createCaminhao", e);
        sales::yard::throwMessageOrError(e);
        // Rethrows the original error if throwMessageOrError returns without throwing. Exceptions
        // other than HttpError are not caught here and pass through unlogged.
        throw;
    }
}

QCoro::Task<std::optional<JsonObject>> SalesTrucksOps::updateCaminhao(qint64 caminhaoId,
                                                                      CaminhaoDados dados) {
    const http::Body body = sales::jsonBody(truckBody(dados));
    const http::RequestOptions defaults;
    const QString path = kCaminhoesPath + QLatin1Char('/') + QString::number(caminhaoId);
    try {
        const http::HttpResponse response = co_await client().patch(path, body, defaults);
        // Stricter than createCaminhao: only 200 counts, since nothing new is created. The body is
        // the same full set of fields, not just the changed ones.
        if (response.statusCode != 200) co_return std::nullopt;
        co_return itemOrAnswer(response);
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("updateCaminhao", e);
        sales::yard::throwMessageOrError(e);
        throw;
    }
}

QCoro::Task<bool> SalesTrucksOps::softDeleteCaminhao(qint64 caminhaoId) {
    const http::Body noBody;
    const http::RequestOptions defaults;
    const QString path = kCaminhoesPath + QLatin1Char('/') + QString::number(caminhaoId);
    try {
        const http::HttpResponse response = co_await client().del(path, noBody, defaults);
        // Only a 200 gives true. False covers the other statuses that came back without an
        // exception; a refusal throws, so callers need to handle both.
        co_return response.statusCode == 200;
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("softDeleteCaminhao", e);
        sales::yard::throwMessageOrError(e);
        throw;
    }
}

QCoro::Task<std::optional<JsonObject>> SalesTrucksOps::consultarVeiculoPorPlaca(QString placa) {
    const QString key = normalizarPlaca(placa);
    // The length is checked after normalising, so "AB-123" is five characters and is refused
    // before any request, while "ABC-1234" is seven and passes.
    if (key.size() < 6) throw ApiError(QStringLiteral("Informe uma placa válida."));
    const QString path = QStringLiteral("/api/balanceiro/veiculos/consulta-placa/") + json::pathSegment(key);
    const Query noQuery;
    const http::RequestOptions defaults;
    try {
        const http::HttpResponse response = co_await client().get(path, noQuery, defaults);
        // A refusal arrives as an error (below); an answer without a vehicle means none found,
        // and anything that is no answer (another 2xx, a proxy's page) is a failure.
        const auto answer = sales::yard::answerObject(response);
        if (response.statusCode != 200 || !answer)
            throw ApiError(readFailedMessage(QStringLiteral("os dados do veículo")), response.statusCode);
        const auto item = answer->find("item");
        if (item != answer->end() && item->is_object()) co_return JsonObject(*item);
        co_return std::nullopt;
    } catch (const http::HttpError& e) {
        sales::yard::logFailure("consultarVeiculoPorPlaca", e);
        const auto body = sales::yard::errorBodyObject(e);
        // Without a JSON object in the error there is no server message to show, so the original
        // HttpError goes on unchanged and no FIPE marker is added, even for a 503.
        if (!body) throw;
        const auto suggestion = body->find("fipe_sugerida");
        // Either sign is enough: the server's own flag or a status of 503. A 503 with {"error":
        // "Fora do ar"} and no readable "message" ends as "FIPE_SUGERIDA|Fora do ar".
        const bool fipe = (suggestion != body->end() && json::isTrue(*suggestion)) || e.statusCode() == 503;
        auto message = sales::yard::memberText(*body, "message");
        if (!message) message = sales::yard::memberText(*body, "error");
        const QString text = message.value_or(QStringLiteral("Consulta falhou"));
        // The screen strips the marker and offers choosing the vehicle from the price table.
        throw ApiError(fipe ? QString(QStringLiteral("FIPE_SUGERIDA|") + text) : text, e.statusCode());
    }
}

// Nothing is caught and the status is not checked here, so request errors reach the caller as they
// are instead of turning into an empty list.
QCoro::Task<QList<JsonObject>> SalesTrucksOps::fetchFipeItems(QString path, QString tipo) {
    Query query;
    query.append({QStringLiteral("tipo"), tipo});
    const http::RequestOptions defaults;
    const http::HttpResponse response = co_await client().get(path, query, defaults);
    co_return sales::yard::itemsOf(parseJson(response.body));
}

QCoro::Task<QList<JsonObject>> SalesTrucksOps::listFipeMarcas(QString tipo) {
    const QString path = QStringLiteral("/api/balanceiro/veiculos/fipe/marcas");
    co_return co_await fetchFipeItems(path, tipo);
}

QCoro::Task<QList<JsonObject>> SalesTrucksOps::listFipeModelos(QString marcaCodigo, QString tipo) {
    // The codes come from earlier answers as text and go through pathSegment, since they are
    // placed inside the path. The order of use is brand, then model, then year.
    const QString path = QStringLiteral("/api/balanceiro/veiculos/fipe/marcas/") +
                         json::pathSegment(marcaCodigo) + QStringLiteral("/modelos");
    co_return co_await fetchFipeItems(path, tipo);
}

QCoro::Task<QList<JsonObject>> SalesTrucksOps::listFipeAnos(QString marcaCodigo, QString modeloCodigo,
                                                            QString tipo) {
    const QString path = QStringLiteral("/api/balanceiro/veiculos/fipe/marcas/") +
                         json::pathSegment(marcaCodigo) + QStringLiteral("/modelos/") +
                         json::pathSegment(modeloCodigo) + QStringLiteral("/anos");
    co_return co_await fetchFipeItems(path, tipo);
}

}  // namespace vk
