#pragma once

// The server of a yard in full work, as the desk benchmarks meet it: the login, the ping and the
// connection probes answer, and the lists the desk reads come in the server's own shapes, filled
// as a working yard's are (507 materials, 303 clients, 2,000 orders, paged as the server pages
// them). Any other list is empty. Used by the desk's memory and walk benchmarks and by
// scripts/startup-order (through varkendal_yard_server), so that what they measure and what the
// start-up order is recorded against are the same yard.
#include "bench_http_server.h"

#include <QByteArray>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace vk::bench {

class FilledYard {
  public:
    static constexpr int kMaterials = 507;
    static constexpr int kClients = 303;
    static constexpr int kOrders = 2000;

    FilledYard() : m_materials(materials()), m_clients(clients()) {}

    // status, content type, body of the answer to a request for path (with its query).
    struct Answer {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
    };
    Answer answer(const QByteArray& pathWithQuery) const {
        const qsizetype mark = pathWithQuery.indexOf('?');
        const QByteArray path = mark < 0 ? pathWithQuery : pathWithQuery.left(mark);
        const QUrlQuery query(mark < 0 ? QString() : QString::fromUtf8(pathWithQuery.mid(mark + 1)));
        if (path.startsWith("/acesso_remoto_login"))
            return {200, "application/json",
                    R"({"status":"ok","id":21,"usuario":"joao","nome":"João","sobrenome":"Souza",)"
                    R"("privilegio":"gerente","token":"tok-bench","api_key":"key-bench"})"};
        if (path.startsWith("/api/ping")) return {200, "application/json", R"({"status":"ok"})"};
        if (path.startsWith("/generate_204")) return {204, "text/plain", {}};
        if (path.startsWith("/site")) return {200, "text/html", {}};
        if (path == "/api/materials") return {200, "application/json", m_materials};
        if (path == "/api/clients") return {200, "application/json", m_clients};
        if (path == "/api/orders") return {200, "application/json", ordersPage(query)};
        return {200, "application/json", "[]"};
    }

  private:
    static QByteArray materials() {
        static const char* const families[] = {"Cobre", "Alumínio", "Latão",  "Ferro",
                                               "Inox",  "Papelão",  "Bateria"};
        QByteArray out = "[";
        for (int i = 0; i < kMaterials; ++i) {
            if (i) out += ',';
            out += R"({"id":)" + QByteArray::number(i + 1) + R"(,"codigo":"M)" +
                   QByteArray::number(1000 + i) + R"(","material":")" + families[i % 7] + " tipo " +
                   QByteArray::number(i) + R"(","unidade_medida":"kg","preco":)" +
                   QByteArray::number(0.5 + i % 90 * 0.37, 'f', 2) + R"(,"preco_venda":)" +
                   QByteArray::number(0.8 + i % 90 * 0.41, 'f', 2) + R"(,"quantidade":)" +
                   QByteArray::number(i * 13 % 4000) + R"(,"categoria":")" + families[i % 7] +
                   R"(","status":"ativo"})";
        }
        return out + "]";
    }

    static QByteArray clients() {
        QByteArray out = "[";
        for (int i = 0; i < kClients; ++i) {
            if (i) out += ',';
            out += R"({"id":)" + QByteArray::number(i + 1) + R"(,"nome":"Sucataria São João )" +
                   QByteArray::number(i) + R"(","cpf_cnpj":")" +
                   QByteArray::number(10000000000LL + i * 7919LL) + R"("})";
        }
        return out + "]";
    }

    // The page the query asks for, newest first: "limit" rows from "offset" (or after "last_id").
    static QByteArray ordersPage(const QUrlQuery& query) {
        const int limit = std::clamp(query.queryItemValue(QStringLiteral("limit")).toInt(), 1, kOrders);
        int first = query.queryItemValue(QStringLiteral("offset")).toInt();
        const QString lastId = query.queryItemValue(QStringLiteral("last_id"));
        if (!lastId.isEmpty()) first = 900000 - lastId.toInt() + 1;
        first = std::clamp(first, 0, kOrders);
        const int end = std::min(kOrders, first + limit);
        QByteArray out = R"({"data": [)";
        for (int i = first; i < end; ++i) {
            const int n = 900000 - i;
            if (i > first) out += ',';
            const int minutesAgo = i * 7;
            const int day = 28 - std::min(27, minutesAgo / (60 * 10));
            out += R"({"id":)" + QByteArray::number(n) + R"(,"numero_pedido":")" + QByteArray::number(n) +
                   R"(","nome_cliente":"Sucataria São João )" + QByteArray::number(i % kClients) +
                   R"(","cliente_id":)" + QByteArray::number(1 + i % kClients) + R"(,"tipo":")" +
                   (i % 3 ? "compra" : "venda") + R"(","usuario":"joao","total":")" +
                   QByteArray::number(80.5 + i % 1000 * 3.25, 'f', 2) + R"(","timestamp":"2026-12-)" +
                   QByteArray::number(day).rightJustified(2, '0') + "T" +
                   QByteArray::number(17 - minutesAgo / 60 % 10).rightJustified(2, '0') + ":" +
                   QByteArray::number(59 - minutesAgo % 60).rightJustified(2, '0') +
                   R"(:00","alreadyPaid":)" + (i % 2 ? "true" : "false") + R"(,"items":[{"id":)" +
                   QByteArray::number(i * 10) +
                   R"(,"material":"Cobre tipo 1","quantity":12.5,"unitPrice":30.25,"material_id":2}]})";
        }
        out += R"(], "page": 1, "pageSize": )" + QByteArray::number(limit) + R"(, "total": )" +
               QByteArray::number(kOrders) + R"(, "meta": {"has_more": )" +
               (end < kOrders ? "true" : "false") + "}}";
        return out;
    }

    QByteArray m_materials;
    QByteArray m_clients;
};

// The filled yard served over TLS on a loopback port: the server the desk benchmarks and
// varkendal_yard_server start.
class FilledYardServer : public LoopbackHttpsServer {
  public:
    FilledYardServer()
        : LoopbackHttpsServer([yard = std::make_shared<const FilledYard>()](const HttpRequest& request) {
              const FilledYard::Answer a = yard->answer(request.path);
              return HttpReply{a.status, a.contentType, a.body};
          }) {}
};

}  // namespace vk::bench
