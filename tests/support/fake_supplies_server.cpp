/*
 * Registers one handler per endpoint in the constructor, all working on the same public fields.
 * The handlers read those fields when a request arrives, so a test may change data, statuses or
 * holdWrites at any time after construction. They capture this, so the object must stay alive and
 * in place for as long as the server may still receive requests. Writes change movimentos, which
 * the movements list then returns.
 */
#include "support/fake_supplies_server.h"

#include "core/json/json_readers.h"

namespace vk::test {

namespace fake_supplies_detail {

FakeResponse jsonAnswer(int status, const Json& body) {
    return FakeResponse::json(status, QByteArray::fromStdString(body.dump()));
}

// The movement id at the end of "/api/supplies/stock/movements/<id>".
qint64 idFromPath(const QString& path) {
    // Section -1 is the last part: ".../movements/901" gives 901, and text that is not a number
    // gives 0.
    return path.section(QLatin1Char('/'), -1).toLongLong();
}

}  // namespace fake_supplies_detail

Json FakeSuppliesServer::item(qint64 id, const char* nome, qint64 categoriaId, const char* unidade,
                              bool controla) {
    Json i = Json::object();
    i["id"] = id;
    i["nome"] = nome;
    i["categoria_id"] = categoriaId;
    i["unidade"] = unidade;
    i["controla_estoque"] = controla;
    return i;
}

// itemId and quantidade are Json, not numbers, so a test can also pass null or text.
Json FakeSuppliesServer::movimento(const Json& itemId, const char* tipo, const Json& quantidade) {
    Json m = Json::object();
    m["item_id"] = itemId;
    m["tipo"] = tipo;
    m["quantidade"] = quantidade;
    return m;
}

FakeSuppliesServer::FakeSuppliesServer(FakeApiServer& s) : server(s) {
    namespace d = fake_supplies_detail;
    server.on("GET", "/api/supplies/categories",
              [this](const RecordedRequest&) { return d::jsonAnswer(200, categorias); });
    server.on("GET", "/api/supplies/items", [this](const RecordedRequest&) {
        return itensStatus == 200 ? d::jsonAnswer(200, itens) : d::jsonAnswer(itensStatus, Json::object());
    });
    server.on("GET", "/api/supplies/items/*", [this](const RecordedRequest& r) {
        // The leading slash makes section 0 empty, so in "/api/supplies/items/12/..." section 4 is
        // the id 12, whatever follows it. An item with no entry in variacoes answers an empty
        // array, not an error.
        const qint64 id = r.path.section(QLatin1Char('/'), 4, 4).toLongLong();
        if (variacoesStatus != 200) return d::jsonAnswer(variacoesStatus, Json::object());
        return d::jsonAnswer(200, variacoes.value(id, Json::array()));
    });
    server.on("GET", "/api/employees", [this](const RecordedRequest&) {
        return funcionariosStatus == 200 ? d::jsonAnswer(200, funcionarios)
                                         : d::jsonAnswer(funcionariosStatus, Json::object());
    });
    server.on("GET", "/api/supplies/stock/saldo", [this](const RecordedRequest& r) {
        // Builds the key used in saldos: item 12 alone is "12", with variation 3 it is "12/3". The
        // two are separate entries; an item's balance is not the sum of its variations.
        QString key = r.query.queryItemValue(QStringLiteral("item_id"));
        if (r.query.hasQueryItem(QStringLiteral("variacao_id")))
            key += QLatin1Char('/') + r.query.queryItemValue(QStringLiteral("variacao_id"));
        Json body = Json::object();
        body["saldo"] = saldos.value(key, 0.0);
        return d::jsonAnswer(200, body);
    });
    server.on("POST", "/api/supplies/stock/saldos", [this](const RecordedRequest& r) {
        Json answer = Json::object();
        answer["saldos"] = Json::object();
        // Looks up item balances only, never "item/variation" keys. The answer is keyed by the id
        // as text, since JSON object keys are strings; a body without item_ids gives an empty
        // saldos object.
        for (const Json& id : parseJson(r.body).value("item_ids", Json::array())) {
            const QString key = QString::number(id.get<qint64>());
            answer["saldos"][key.toStdString()] = saldos.value(key, 0.0);
        }
        return d::jsonAnswer(200, answer);
    });
    server.on("GET", "/api/supplies/stock/movements",
              [this](const RecordedRequest&) { return d::jsonAnswer(200, movimentos); });
    server.on("POST", "/api/supplies/stock/movements", [this](const RecordedRequest& r) {
        // Outside 2xx nothing is stored and no id is used up, so a test can check that a failed
        // write left the register alone.
        if (createStatus >= 200 && createStatus < 300) {
            Json stored = parseJson(r.body);
            // Set after the body is copied, so an id or data_movimentacao sent by the client is
            // replaced.
            stored["id"] = nextId++;
            stored["data_movimentacao"] = json::formatIsoDateTime(now).toStdString();
            for (const Json& i : itens)
                if (i.value("id", Json()) == stored.value("item_id", Json()))
                    stored["item_nome"] = i.value("nome", "");
            // The server joins the employee's name to a delivery, as it lists them.
            for (const Json& f : funcionarios)
                if (stored.contains("codigo_funcionario") &&
                    f.value("codigo", Json()) == stored["codigo_funcionario"])
                    stored["funcionario_nome"] = f.value("nome", "");
            movimentos.push_back(stored);
        }
        FakeResponse answer = FakeResponse::json(createStatus, "{}");
        // Holding delays only the answer: the movement is already in movimentos while the client
        // still waits. The body is a bare {}, so the new id is seen by listing the movements.
        answer.held = holdWrites;
        return answer;
    });
    server.on("PUT", "/api/supplies/stock/movements/*", [this](const RecordedRequest& r) {
        const qint64 id = d::idFromPath(r.path);
        // Merges the body key by key: sending only quantidade changes that field and keeps the
        // others, and a null is stored as null. An id not in the register changes nothing but
        // still answers updateStatus.
        if (updateStatus >= 200 && updateStatus < 300) {
            const Json body = parseJson(r.body);
            for (Json& m : movimentos)
                if (m.value("id", Json()) == Json(id))
                    for (auto it = body.begin(); it != body.end(); ++it) m[it.key()] = it.value();
        }
        FakeResponse answer = FakeResponse::json(updateStatus, "{}");
        answer.held = holdWrites;
        return answer;
    });
    server.on("DELETE", "/api/supplies/stock/movements/*", [this](const RecordedRequest& r) {
        const qint64 id = d::idFromPath(r.path);
        // Copies the movements to keep into a new array, so nothing is erased while looping.
        // Deleting an unknown id keeps them all and still answers deleteStatus.
        if (deleteStatus >= 200 && deleteStatus < 300) {
            Json kept = Json::array();
            for (const Json& m : movimentos)
                if (m.value("id", Json()) != Json(id)) kept.push_back(m);
            movimentos = kept;
        }
        FakeResponse answer = FakeResponse::json(deleteStatus, "{}");
        answer.held = holdWrites;
        return answer;
    });
}

}  // namespace vk::test
