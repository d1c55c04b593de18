/*
 * Times how punches are tied to employees: building the selector options, picking one employee's
 * punches by key, and deriving metadata by record id. The generators spread the references over
 * three kinds, CPF, clock registration and code, and write the first two in punches with extra
 * leading zeros, so their text differs from the registered one. Data and name maps are built
 * outside the loops, which leaves the service calls as the timed work.
 */
#include "core/json/json_object.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

namespace bench_ponto_resolver_detail {

// 500 registered employees (a CPF, a clock registration or only a code) and 5,000 punches:
// most under a known spelling of a registered reference, some under codes, a few strangers.
QList<vk::Employee> funcionarios(int n) {
    QList<vk::Employee> out;
    for (int i = 0; i < n; ++i) {
        QByteArray json = "{\"codigo\":" + QByteArray::number(i + 1) + ",\"nome\":\"Colaborador " +
                          QByteArray::number(i) + "\",\"periodicidade_pagamento\":\"mensal\"";
        // The remainder by 3 decides the reference: 0 a CPF, 1 a clock registration, 2 nothing
        // beyond the code. Employee i = 4 has code 5 and registration 504. registros() repeats
        // this choice and must change with it.
        if (i % 3 == 0) json += ",\"cpf_cnpj\":\"" + QByteArray::number(10000000000LL + i * 7919LL) + "\"";
        if (i % 3 == 1) json += ",\"matricula_ponto\":\"" + QByteArray::number(500 + i) + "\"";
        out.append(vk::Employee::fromMap(vk::JsonObject::parse(json + "}")));
    }
    return out;
}

QList<vk::PontoRegistro> registros(int n, int funcionarios) {
    QList<vk::JsonObject> out;
    for (int i = 0; i < n; ++i) {
        const int f = i % funcionarios;
        // Ten punches per person spread over a week, some within seconds of the previous one.
        const int k = i / funcionarios;
        // For k = 8 this gives 15:02:13, on day 1 + 8 % 7 = 2. Adding 100 and keeping two digits
        // pads the hour, from 07 for k = 0 to 16 for k = 9.
        const QByteArray hora = QByteArray::number(100 + 7 + k).right(2) + ":0" + QByteArray::number(k % 3) +
                                ":" + QByteArray::number(10 + k % 5);
        QByteArray json = "{\"id\":" + QByteArray::number(i) + ",\"data_hora\":\"2024-03-0" +
                          QByteArray::number(1 + k % 7) + " " + hora + "\"";
        // This test comes first and overrides the employee's own reference. As 500 is a multiple
        // of 50, it hits the same ten employees (f = 0, 50, ... 450) in every round: they end up
        // without punches, and 100 punches carry 100 different unregistered numbers.
        if (i % 50 == 0)
            json += ",\"cpf_ponto\":\"" + QByteArray::number(900000 + i) +
                    "\",\"nome_funcionario\":\"Visitante\"";
        else if (f % 3 == 0)
            json += ",\"cpf_ponto\":\"0" + QByteArray::number(10000000000LL + f * 7919LL) + "\"";
        else if (f % 3 == 1)
            json += ",\"matricula_ponto\":\"00" + QByteArray::number(500 + f) + "\"";
        else
            json += ",\"codigo_funcionario\":" + QByteArray::number(f + 1);
        out.append(vk::JsonObject::parse(json + "}"));
    }
    return vk::PontoRegistro::fromJsonList(out);
}

}  // namespace bench_ponto_resolver_detail

void pontoOpcoesColaboradores500x5000(benchmark::State& state) {
    namespace d = bench_ponto_resolver_detail;
    const auto funcionarios = d::funcionarios(500);
    const auto registros = d::registros(5000, 500);
    const vk::PontoMapaNomes nomes = vk::montarMapaNomesFuncionarios(funcionarios);
    for (auto _ : state)
        benchmark::DoNotOptimize(vk::montarOpcoesColaboradores(funcionarios, nomes, registros));
}
BENCHMARK(pontoOpcoesColaboradores500x5000)->Unit(benchmark::kMillisecond);

// One employee's punches picked out of the 5,000 by selector key, as the tab filters its list.
void pontoRegistrosPorChave5000(benchmark::State& state) {
    namespace d = bench_ponto_resolver_detail;
    const auto funcionarios = d::funcionarios(500);
    const auto registros = d::registros(5000, 500);
    const auto opcoes =
        vk::montarOpcoesColaboradores(funcionarios, vk::montarMapaNomesFuncionarios(funcionarios), registros);
    // The key comes from the middle of the list, so the chosen option is neither the first nor the
    // last.
    const QString chave = opcoes.at(opcoes.size() / 2).chaveSeletor();
    for (auto _ : state) {
        int count = 0;
        // Each punch is tested on its own against the full option list, and the bool result adds 0
        // or 1 to the count.
        for (const vk::PontoRegistro& r : registros)
            count += vk::registroPertenceChaveSeletor(r, chave, opcoes);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(pontoRegistrosPorChave5000)->Unit(benchmark::kMillisecond);

void pontoMetadadosPorRegistroId5000(benchmark::State& state) {
    namespace d = bench_ponto_resolver_detail;
    const auto registros = d::registros(5000, 500);
    for (auto _ : state)
        benchmark::DoNotOptimize(vk::PontoRegistroMetadadosService::mapaPorRegistroId(registros));
}
BENCHMARK(pontoMetadadosPorRegistroId5000)->Unit(benchmark::kMillisecond);
