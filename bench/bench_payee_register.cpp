#include "bench_support.h"
#include "core/json/json.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"

#include <benchmark/benchmark.h>

namespace bench_payee_register_detail {

// One answer of the register at its limit: 1,000 payees, one in three with a photo, most with
// keys and banks, some without a document.
vk::UsuariosPagamentoListResult answer() {
    vk::UsuariosPagamentoListResult out;
    for (int i = 0; i < 1000; ++i) {
        vk::Json row = vk::Json::object();
        row["id"] = i + 1;
        row["nome_completo"] = "Fornecedor de sucata numero " + std::to_string(i);
        if (i % 9 != 0) row["cpf_cnpj"] = "123456789" + std::to_string(10 + i % 90).substr(0, 2);
        row["chaves_pix"] =
            i % 4 == 0 ? "" : "fornecedor" + std::to_string(i) + "@exemplo.com.br, (41) 99999-0000";
        row["bancos"] = i % 3 == 0 ? "" : "Banco do Brasil ag 1234 cc 98765-4";
        row["tem_foto"] = i % 3 == 0;
        out.items.append(vk::JsonObject(std::move(row)));
    }
    out.totalCadastros = 1000;
    out.totalFiltrados = 1000;
    return out;
}

}  // namespace bench_payee_register_detail

// The list filled from one answer and its first screen painted (goal: under 50 ms); photos are
// asked only for the rows painted, here against a closed port.
void payeeRegisterFill1000(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const vk::UsuariosPagamentoListResult data = bench_payee_register_detail::answer();
    vk::SalesLocalDataSource source(QStringLiteral("http://127.0.0.1:9"));
    for (auto _ : state) {
        vk::PaymentUserManagementScreen::Options options;
        options.embedded = true;
        vk::PaymentUserManagementScreen screen(source, options);
        screen.resize(1366, 768);
        screen.controller().applyList(data);
        screen.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen.grab());
    }
}
BENCHMARK(payeeRegisterFill1000)->Unit(benchmark::kMillisecond);
