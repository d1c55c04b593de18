#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "support/fake_api_server.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk::test {

// The weigher station's finished operations over the fake company server (with the weigher's
// own paths, FakeBalanceiroServer): the loads it lists, a two-item exit of operation 7 found by
// its plate, a cancelled entry and another station's draft, and the station as the desk builds
// it on this computer ("pc-1") for the user 7.
struct BalanceiroOperacoesFixture {
    static inline const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");
    static inline const QByteArray kLinhas = R"({"items":[
  {"id":41,"operacao_grupo_id":"g-7","numero_operacao":7,"sentido":"SAIDA","status":"ATIVA","material_nome":"Cobre",
   "pesado":true,"peso_kg":1234.5,"embalagem_nome":"Bag","embalagem_qtd":2,"placa":"ABC1D23","motorista_nome":"Rui Lima",
   "cliente_nome":"Metais Sul","responsavel_marcacao_nome":"Joana","saida_em":"2026-03-07T10:15:00"},
  {"id":42,"operacao_grupo_id":"g-7","numero_operacao":7,"status":"ATIVA","material_nome":"Alumínio","pesado":false},
  {"id":50,"sentido":"ENTRADA","status":"CANCELADA","material_nome":"Papel","placa":"XYZ9A87",
   "saida_em":"2026-03-06T08:00:00"},
  {"id":60,"operacao_grupo_id":"g-9","numero_operacao":9,"status":"RASCUNHO","material_nome":"Latão",
   "dispositivo_id":"pc-2","dispositivo_nome":"Portaria","criado_em":"2026-03-08T07:00:00"}
]})";

    // The list of loads and an empty catalogue.
    static void serve(FakeApiServer& server) {
        server.onJson("GET", "/api/materials", 200, "[]");
        server.onJson("GET", kSaidas, 200, kLinhas);
    }

    static BalanceiroSection::Services services(SalesController& sales,
                                                std::function<std::optional<UserAccount>()> currentUser,
                                                TermoCargaSaidaLauncher termo = {}) {
        BalanceiroSection::Services s;
        s.sales = &sales;
        s.currentUserId = [] { return qint64(7); };
        s.currentUser = std::move(currentUser);
        s.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("pc-1"); };
        s.termoCargaSaida = std::move(termo);
        return s;
    }
};

}  // namespace vk::test
