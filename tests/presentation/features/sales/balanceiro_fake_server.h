/*
 * Answers the weigher requests of a test from operations held in memory. A handler takes a code or
 * item id from the path or the JSON body, looks the operation up in ops, changes it where asked
 * and answers with JSON built from the result. The switches are read when a request arrives, so a
 * test can flip them between requests. The handlers capture this, so the object must stay at its
 * address for as long as the server can call them.
 */
#pragma once

#include "support/fake_api_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::test {

// The company server's weigher paths over a FakeApiServer, with the operations kept in memory as
// the real server keeps them: one open operation per weigher, items added, corrected and
// deleted, the client set or cleared, finalized, deleted. Its switches reproduce the odd answers
// the station must survive.
struct FakeBalanceiroServer {
    struct Item {
        qint64 id = 0;
        qint64 materialId = 0;
        QString materialNome;
        double peso = 0;
    };
    struct Op {
        QString codigo;
        QList<Item> itens;
        QString cliente;
        std::optional<qint64> clienteId;
        bool finalizado = false;
    };

    FakeApiServer& server;
    // Keyed by the code as it was generated, the same string as Op::codigo. QMap sorts by key, so
    // lists go out in code order.
    QMap<QString, Op> ops;
    // Not cleared when the operation is finalized or deleted; GET operacao/open checks for both
    // cases instead.
    QString openCode;  // the weigher's open operation
    int nextCode = 1;
    // One counter for all operations, so an item id is never used twice.
    qint64 nextItem = 100;
    // Switches.
    bool addAnswersOperacao = true;       // else the station must fetch the operation again
    bool addAnswersItemId = true;         // else an item without id
    int addStatus = 201;                  // 200: a success the station does not take
    // Sent as it stands, before the operation is looked up, so a refused add stores nothing.
    std::optional<QByteArray> refuseAdd;  // a JSON refusal body (400)
    bool holdAdd = false;
    bool failOpen = false;
    bool dropFinalize = false;
    QString codePrefix = QStringLiteral("bal");  // the server's spelling; the station upper-cases

    explicit FakeBalanceiroServer(FakeApiServer& s) : server(s) { install(); }

    // Cuts by length without comparing the prefix, so pass the one the route matched:
    // "/api/balanceiro/operacao/BAL001" gives "BAL001".
    static QString tail(const RecordedRequest& r, const QString& prefix) { return r.path.mid(prefix.size()); }
    // A body that is not a JSON object becomes an empty one; its operation code then reads as
    // empty and the lookup ends in a 404.
    static QJsonObject body(const RecordedRequest& r) { return QJsonDocument::fromJson(r.body).object(); }
    static FakeResponse json(int status, const QJsonObject& o) {
        return FakeResponse::json(status, QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    static FakeResponse error(int status, const QString& message) {
        return json(status, QJsonObject{{QStringLiteral("error"), message}});
    }

    QJsonObject itemJson(const Item& i) const {
        return QJsonObject{
            {"id", i.id},     {"material_id", i.materialId},         {"material_nome", i.materialNome},
            {"peso", i.peso}, {"created_at", "2026-03-07T08:15:00"}, {"imagens", QJsonArray{}}};
    }
    // cliente_id and finalizado_em are left out when they do not apply, not sent as null. The
    // times are fixed, so answers do not depend on the day of the run.
    QJsonObject opJson(const Op& op) const {
        QJsonArray itens;
        for (const Item& i : op.itens) itens.append(itemJson(i));
        QJsonObject o{{"codigo_operacao", op.codigo},
                      {"itens", itens},
                      {"cliente_nome", op.cliente},
                      {"finalizado", op.finalizado},
                      {"created_at", "2026-03-07T08:00:00"}};
        if (op.clienteId) o.insert(QStringLiteral("cliente_id"), *op.clienteId);
        if (op.finalizado) o.insert(QStringLiteral("finalizado_em"), QStringLiteral("2026-03-07T09:30:00"));
        return o;
    }
    // Scans the keys because a QMap lookup is case-sensitive: " BAL001 " must find "bal001". The
    // pointer leads into ops, so do not use it after that entry is removed.
    Op* find(const QString& code) {
        for (auto it = ops.begin(); it != ops.end(); ++it)
            if (it.key().compare(code.trimmed(), Qt::CaseInsensitive) == 0) return &it.value();
        return nullptr;
    }
    // Ids 10 to 12 carry the same names as the materials that serveDesk serves; another id such as
    // 99 gives "Material 99".
    static QString materialName(qint64 id) {
        switch (id) {
            case 10:
                return QStringLiteral("Cobre");
            case 11:
                return QStringLiteral("Alumínio");
            case 12:
                return QStringLiteral("Ferro");
            default:
                return QStringLiteral("Material ") + QString::number(id);
        }
    }
    // Matches by prefix, so a path ending in "item" also counts "item/101". Pass the longer path
    // to count less.
    int count(const QString& method, const QString& pathPrefix) const {
        int n = 0;
        for (const RecordedRequest& r : server.requests)
            if (r.method == method && r.path.startsWith(pathPrefix)) ++n;
        return n;
    }
    QList<RecordedRequest> to(const QString& method, const QString& pathPrefix) const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests)
            if (r.method == method && r.path.startsWith(pathPrefix)) out.append(r);
        return out;
    }

    void install() {
        const QString base = QStringLiteral("/api/balanceiro/");
        // Prefix routes first: later registrations win, so the exact paths below come before them.
        server.on("GET", base + "operacao/*", [this, base](const RecordedRequest& r) {
            Op* op = find(tail(r, base + "operacao/"));
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            return json(200, opJson(*op));
        });
        server.on("PATCH", base + "operacao/*", [this, base](const RecordedRequest& r) {
            Op* op = find(tail(r, base + "operacao/"));
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            const QJsonObject b = body(r);
            // The clear flag wins over any client fields in the same body.
            if (b.value("clear_cliente").toBool()) {
                op->cliente.clear();
                op->clienteId.reset();
            } else {
                op->cliente = b.value("cliente_nome").toString();
                // A body without cliente_id keeps the id set before, while the name is replaced in
                // any case.
                if (b.contains("cliente_id")) op->clienteId = b.value("cliente_id").toInteger();
            }
            return json(200, opJson(*op));
        });
        server.on("DELETE", base + "operacao/*", [this, base](const RecordedRequest& r) {
            const QString code = tail(r, base + "operacao/");
            Op* op = find(code);
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            // Counted before the removal, which leaves op dangling.
            const int n = static_cast<int>(op->itens.size());
            // Removes by the stored code, since the request may spell it in another case and
            // remove needs the exact key.
            ops.remove(op->codigo);
            return json(
                200, QJsonObject{
                         {"itens_excluidos", n}, {"imagens_excluidas", 2 * n}, {"arquivos_drive_falha", 0}});
        });
        server.on("GET", base + "operacao/open", [this](const RecordedRequest&) {
            Op* op = find(openCode);
            if (!op || op->finalizado) return error(404, QStringLiteral("Nenhuma operacao aberta"));
            return json(200, opJson(*op));
        });
        server.on("POST", base + "operacao/open", [this](const RecordedRequest&) {
            if (failOpen) return error(500, QStringLiteral("falha"));
            Op op;
            // Pads to three digits: 1 gives "bal001", and 1000 stays whole as "bal1000".
            op.codigo = codePrefix + QString::number(nextCode++).rightJustified(3, QLatin1Char('0'));
            ops.insert(op.codigo, op);
            openCode = op.codigo;
            return json(201, opJson(op));
        });
        server.on("POST", base + "operacao/finalizar", [this](const RecordedRequest& r) {
            // Returns before the lookup, so the operation stays open in memory and a later request
            // still sees it unfinalized.
            if (dropFinalize) return FakeResponse{200, {}, "application/json", {}, false, true};
            const QJsonObject b = body(r);
            Op* op = find(b.value("codigo_operacao").toString());
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            op->finalizado = true;
            op->cliente = b.value("cliente_nome").toString();
            // Unlike PATCH, a missing cliente_id here removes an id set earlier.
            op->clienteId = b.contains("cliente_id")
                                ? std::optional<qint64>(b.value("cliente_id").toInteger())
                                : std::nullopt;
            return json(200, opJson(*op));
        });
        server.on("GET", base + "operacoes", [this](const RecordedRequest& r) {
            // Only "1" asks for finalized operations; a missing or different value lists the open
            // ones.
            const bool fin = r.query.queryItemValue(QStringLiteral("finalizado")) == QLatin1String("1");
            QJsonArray list;
            for (const Op& op : ops)
                if (op.finalizado == fin) list.append(opJson(op));
            return json(200, QJsonObject{{"operacoes", list}});
        });
        server.on("POST", base + "item", [this](const RecordedRequest& r) {
            if (refuseAdd) return FakeResponse::json(400, *refuseAdd);
            const QJsonObject b = body(r);
            Op* op = find(b.value("codigo_operacao").toString());
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            if (op->finalizado) return error(409, QStringLiteral("Operacao ja finalizada"));
            // The values follow the field order of Item; the name is filled in afterwards from the
            // material id.
            Item item{nextItem++, b.value("material_id").toInteger(), QString(), b.value("peso").toDouble()};
            item.materialNome = materialName(item.materialId);
            op->itens.append(item);
            QJsonObject answer;
            QJsonObject itemOut = itemJson(item);
            // Only this copy loses the id. The stored item keeps it, so fetching the operation
            // again shows it.
            if (!addAnswersItemId) itemOut.remove(QStringLiteral("id"));
            answer.insert(QStringLiteral("item"), itemOut);
            if (addAnswersOperacao) answer.insert(QStringLiteral("operacao"), opJson(*op));
            FakeResponse out = json(addStatus, answer);
            // The item is already stored at this point: while the answer is held, a GET of the
            // operation includes it.
            out.held = holdAdd;
            return out;
        });
        server.on("PUT", base + "item/*", [this, base](const RecordedRequest& r) {
            const qint64 id = tail(r, base + "item/").toLongLong();
            const QJsonObject b = body(r);
            Op* op = find(b.value("codigo_operacao").toString());
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            for (Item& i : op->itens)
                if (i.id == id) {
                    i.materialId = b.value("material_id").toInteger();
                    // The name is derived again from the new material id, so the two cannot drift
                    // apart. The item keeps its id and its place in the list.
                    i.materialNome = materialName(i.materialId);
                    i.peso = b.value("peso").toDouble();
                    return json(200, QJsonObject{{"operacao", opJson(*op)}});
                }
            return error(404, QStringLiteral("Item nao encontrado"));
        });
        server.on("DELETE", base + "item/*", [this, base](const RecordedRequest& r) {
            // Text that is not a number becomes 0, which matches no item since ids start at 100,
            // and so ends in a 404.
            const qint64 id = tail(r, base + "item/").toLongLong();
            Op* op = find(body(r).value("codigo_operacao").toString());
            if (!op) return error(404, QStringLiteral("Operacao nao encontrada"));
            for (int k = 0; k < op->itens.size(); ++k)
                if (op->itens[k].id == id) {
                    // Removing inside the loop is fine because the handler returns at once and k
                    // is not used again.
                    op->itens.removeAt(k);
                    return json(200, QJsonObject{{"operacao", opJson(*op)}});
                }
            return error(404, QStringLiteral("Item nao encontrado"));
        });
    }
};

}  // namespace vk::test
