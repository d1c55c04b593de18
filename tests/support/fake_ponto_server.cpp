/*
 * Answers the time-control routes from the JSON arrays of FakePontoServer, which a test fills
 * directly and the POST handlers change. instalar registers one handler per route; they read the
 * fields at request time, so data or failure flags set after it still count. They hold a pointer
 * to this object, which must therefore stay in place for as long as the server may call them. Each
 * change to a punch also adds an event to a history that the handlers share and that only the
 * historico route shows.
 */
#include "support/fake_ponto_server.h"

#include <QHash>
#include <QJsonDocument>
#include <QStringList>

#include <memory>

namespace vk::test {

namespace fake_ponto_server_detail {

FakeResponse json(int status, const QJsonObject& o) {
    return FakeResponse{status, QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

// The envelope of the device and punch lists; the employee list goes out as a bare array instead.
FakeResponse items(const QJsonArray& a) {
    QJsonObject o;
    o.insert(QStringLiteral("items"), a);
    return json(200, o);
}

}  // namespace fake_ponto_server_detail

namespace fps_d = fake_ponto_server_detail;

// Only builds the object: the caller adds it to registros. An empty name leaves the key out
// altogether.
QJsonObject FakePontoServer::batida(int id, const QString& dataHora, const QString& cpf,
                                    const QString& nome) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("data_hora"), dataHora);
    o.insert(QStringLiteral("cpf_ponto"), cpf);
    if (!nome.isEmpty()) o.insert(QStringLiteral("nome_funcionario"), nome);
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

void FakePontoServer::instalar(FakeApiServer& server) {
    // Each punch's audit trail, kept beside the records.
    auto historico = std::make_shared<QHash<int, QJsonArray>>();
    // Time and user are fixed, so a history can be compared exactly. An empty detail leaves its
    // key out. Punches a test put straight into registros have no events until a route changes
    // them.
    const auto evento = [historico](int id, const QString& codigo, const QString& detalhe) {
        QJsonObject e;
        e.insert(QStringLiteral("evento"), codigo);
        e.insert(QStringLiteral("data_hora"), QStringLiteral("2026-01-15 10:00:00"));
        e.insert(QStringLiteral("usuario_nome"), QStringLiteral("Marta RH"));
        if (!detalhe.isEmpty()) e.insert(QStringLiteral("detalhe"), detalhe);
        (*historico)[id].append(e);
    };
    const auto indice = [this](int id) {
        for (qsizetype i = 0; i < registros.size(); ++i)
            if (registros.at(i).toObject().value(QStringLiteral("id")).toInt() == id) return i;
        // The cast keeps both returns of the same type, which the lambda's deduced return type
        // requires.
        return qsizetype(-1);
    };

    server.on("GET", "/api/ponto/dispositivos",
              [this](const RecordedRequest&) { return fps_d::items(dispositivos); });
    // Registers or updates by local_id. A known device keeps its id but is otherwise replaced
    // whole, so fields absent from the new body are lost. In an empty list the first device gets
    // id 41 and the next 42; both cases answer 201.
    server.on("POST", "/api/ponto/dispositivos", [this](const RecordedRequest& r) {
        QJsonObject item = QJsonDocument::fromJson(r.body).object();
        const QString local = item.value(QStringLiteral("local_id")).toString();
        bool trocado = false;
        for (qsizetype i = 0; i < dispositivos.size(); ++i)
            if (dispositivos.at(i).toObject().value(QStringLiteral("local_id")).toString() == local) {
                item.insert(QStringLiteral("id"), dispositivos.at(i).toObject().value(QStringLiteral("id")));
                dispositivos.replace(i, item);
                trocado = true;
            }
        if (!trocado) {
            item.insert(QStringLiteral("id"), 40 + dispositivos.size() + 1);
            dispositivos.append(item);
        }
        QJsonObject answer;
        answer.insert(QStringLiteral("item"), item);
        return fps_d::json(201, answer);
    });
    server.on("GET", "/api/employees", [this](const RecordedRequest&) {
        return FakeResponse{200, QJsonDocument(funcionarios).toJson(QJsonDocument::Compact)};
    });
    // These two routes hold no data and answer 404 whatever the query.
    server.on("GET", "/api/ponto/jornada", [](const RecordedRequest&) { return FakeResponse{404, "{}"}; });
    server.on("GET", "/api/ponto/escala", [](const RecordedRequest&) { return FakeResponse{404, "{}"}; });
    server.on("GET", "/api/ponto/registros", [this](const RecordedRequest& r) {
        // A missing or unreadable limit converts to 0 and returns everything; limit=2 returns the
        // first two in stored order. Other query parameters are ignored.
        const int limite = r.query.queryItemValue(QStringLiteral("limit")).toInt();
        QJsonArray out;
        for (const QJsonValue& v : registros)
            if (limite <= 0 || out.size() < limite) out.append(v);
        return fps_d::items(out);
    });
    server.on("GET", "/api/ponto/registros/resumo-invalidacoes",
              [this](const RecordedRequest&) { return fps_d::json(200, resumo); });
    server.on("POST", "/api/ponto/registros", [this, evento](const RecordedRequest& r) {
        // Fails before anything is stored, so a retry after clearing the flag starts from
        // unchanged records and ids.
        if (falharImport) return FakeResponse{500, "{}"};
        const QJsonArray enviados =
            QJsonDocument::fromJson(r.body).object().value(QStringLiteral("registros")).toArray();
        for (const QJsonValue& v : enviados) {
            QJsonObject o = v.toObject();
            // Ids come from the counter shared with manual punches: three imports from 500 take
            // 500 to 502, and a manual punch then gets 503. Any id or status in the sent record is
            // overwritten.
            const int id = proximoId++;
            o.insert(QStringLiteral("id"), id);
            o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
            registros.append(o);
            evento(id, QStringLiteral("INSERT"), {});
        }
        QJsonObject answer;
        // Counts what was sent. Punches are not compared with those already stored, so the same
        // one sent twice takes two ids.
        answer.insert(QStringLiteral("inseridos"), enviados.size());
        return fps_d::json(200, answer);
    });
    // The request carries only the employee's code; name and CPF are copied from funcionarios. If
    // no employee has that code the punch is still stored, without those two keys.
    server.on("POST", "/api/ponto/registros/manual", [this, evento](const RecordedRequest& r) {
        const QJsonObject enviado = QJsonDocument::fromJson(r.body).object();
        const int codigo = enviado.value(QStringLiteral("codigo_funcionario")).toInt();
        QJsonObject o;
        const int id = proximoId++;
        o.insert(QStringLiteral("id"), id);
        o.insert(QStringLiteral("data_hora"), enviado.value(QStringLiteral("data_hora")));
        o.insert(QStringLiteral("codigo_funcionario"), codigo);
        for (const QJsonValue& f : funcionarios)
            if (f.toObject().value(QStringLiteral("codigo")).toInt() == codigo) {
                o.insert(QStringLiteral("nome_funcionario"), f.toObject().value(QStringLiteral("nome")));
                o.insert(QStringLiteral("cpf_ponto"), f.toObject().value(QStringLiteral("cpf_cnpj")));
            }
        o.insert(QStringLiteral("origem"), QStringLiteral("MANUAL"));
        o.insert(QStringLiteral("usuario_inclusao_login"), QStringLiteral("marta"));
        if (enviado.contains(QStringLiteral("motivo")))
            o.insert(QStringLiteral("motivo_manual"), enviado.value(QStringLiteral("motivo")));
        o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
        registros.append(o);
        evento(id, QStringLiteral("ponto_registro_manual"), {});
        QJsonObject answer;
        answer.insert(QStringLiteral("item"), o);
        return fps_d::json(201, answer);
    });
    // Serves the actions on a single punch. "/api/ponto/registros/500/status" splits into five
    // parts, with the id in part 3 and the action in part 4; a path of any other length gets 404.
    server.on("*", "/api/ponto/registros/*", [this, evento, indice, historico](const RecordedRequest& r) {
        const QStringList partes = r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (partes.size() != 5) return FakeResponse{404, "{}"};
        const int id = partes.at(3).toInt();
        const QString acao = partes.at(4);
        // Answered before the punch is looked up, so an unknown id gets 200 with an empty list.
        // Another method on this action ends in a 404.
        if (acao == QLatin1String("historico") && r.method == QLatin1String("GET")) {
            QJsonObject o;
            o.insert(QStringLiteral("itens"), historico->value(id));
            return fps_d::json(200, o);
        }
        // Also independent of the id, and of the method: the answer rests on avisoServidor alone.
        if (acao == QLatin1String("consistencia")) {
            QJsonObject o;
            o.insert(QStringLiteral("inconsistente"), !avisoServidor.isEmpty());
            if (!avisoServidor.isEmpty()) o.insert(QStringLiteral("aviso"), avisoServidor);
            return fps_d::json(200, o);
        }
        const qsizetype i = indice(id);
        if (i < 0) return FakeResponse{404, "{}"};
        // A copy, since QJsonArray hands out values. The changes below reach the store only
        // through the replace() at the end, so every early return leaves the punch as it was.
        QJsonObject registro = registros.at(i).toObject();
        const QJsonObject enviado = QJsonDocument::fromJson(r.body).object();
        if (acao == QLatin1String("status")) {
            // Checked after the lookup: an unknown id gets 404 even while this flag is set.
            if (falharStatus) return FakeResponse{500, "{}"};
            const QString status = enviado.value(QStringLiteral("status")).toString();
            registro.insert(QStringLiteral("status"), status);
            if (status == QLatin1String("INVALIDADO")) {
                registro.insert(QStringLiteral("categoria_invalidacao"),
                                enviado.value(QStringLiteral("categoria")));
                registro.insert(QStringLiteral("motivo_invalidacao"),
                                enviado.value(QStringLiteral("motivo")));
                registro.insert(QStringLiteral("usuario_invalidacao_login"), QStringLiteral("marta"));
                // A new invalidation starts unconfirmed, even if an earlier one had been
                // confirmed.
                registro.insert(QStringLiteral("justificativa_confirmada"), false);
                evento(id, QStringLiteral("ponto_registro_invalidado"),
                       enviado.value(QStringLiteral("motivo")).toString());
            } else {
                // Any status other than INVALIDADO counts as a reactivation. The invalidation and
                // confirmation keys are removed rather than blanked, so the punch lists like one
                // that was never invalidated.
                for (const char* k :
                     {"categoria_invalidacao", "motivo_invalidacao", "usuario_invalidacao_login",
                      "justificativa_confirmada", "usuario_confirmacao_login"})
                    registro.remove(QLatin1String(k));
                evento(id, QStringLiteral("ponto_registro_reativado"),
                       enviado.value(QStringLiteral("motivo")).toString());
            }
        } else if (acao == QLatin1String("confirmar")) {
            if (falharConfirmar) return FakeResponse{500, "{}"};
            // Confirming leaves the status and the invalidation reason alone. The optional
            // observacao is kept only as the detail of the history event, not in the record.
            registro.insert(QStringLiteral("justificativa_confirmada"), true);
            registro.insert(QStringLiteral("usuario_confirmacao_login"), QStringLiteral("rh.chefe"));
            evento(id, QStringLiteral("ponto_registro_confirmado"),
                   enviado.value(QStringLiteral("observacao")).toString());
        } else {
            return FakeResponse{404, "{}"};
        }
        // The index is still valid because nothing above adds or removes punches. The answer
        // carries the record as stored, so a client can update its row without listing again.
        registros.replace(i, registro);
        QJsonObject answer;
        answer.insert(QStringLiteral("item"), registro);
        return fps_d::json(200, answer);
    });
}

}  // namespace vk::test
