/*
 * Times the attendance calculation at two sizes: report sections for 100 employees over March
 * 2024, and the bare computation of one employee's month. Both take their punches from one
 * generator, which writes JSON and has it parsed into records, and their working hours from one
 * set of settings. Punches and settings are ready before the timing loops start. In the report
 * benchmark each employee's schedule is built inside the loop, so it counts in the measured time.
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_relatorio_service.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QList>

namespace bench_ponto_apuracao_detail {

// One employee's 31 days of March 2024 with four punches a day, a few minutes off schedule.
QList<vk::PontoRegistro> registrosDoMes(int funcionario) {
    QList<vk::JsonObject> out;
    const QByteArray cpf = QByteArray::number(10000000000LL + funcionario * 7919LL);
    // Employees are 1000 ids apart and use 124 each (31 days of four punches), so their ids do not
    // collide.
    int id = funcionario * 1000;
    for (int dia = 1; dia <= 31; ++dia) {
        const QByteArray data = "2024-03-" + QByteArray::number(100 + dia).right(2);
        // The four punches of a day share one shift of 0 to 19 minutes: day 3 of employee 1 gives
        // (21 + 1) % 20 = 2, so 08:02, 12:02, 13:02 and 17:02. Shifts fall on both sides of the 10
        // set as tolerance in jornada().
        const int desvio = (dia * 7 + funcionario) % 20;
        for (const char* hora : {"08:", "12:", "13:", "17:"}) {
            const QByteArray minuto = QByteArray::number(100 + desvio).right(2);
            out.append(vk::JsonObject::parse("{\"id\":" + QByteArray::number(id++) + ",\"data_hora\":\"" +
                                             data + " " + hora + minuto + ":00\",\"cpf_ponto\":\"" + cpf +
                                             "\"}"));
        }
    }
    return vk::PontoRegistro::fromJsonList(out);
}

vk::PontoJornadaConfig jornada() {
    vk::PontoJornadaConfig j = vk::PontoJornadaConfig::padraoSemanal();
    j.toleranciaMinutos = 10;
    return j;
}

}  // namespace bench_ponto_apuracao_detail

// The attendance report of 100 employees over 31 days.
void pontoMontarSecao100x31(benchmark::State& state) {
    namespace d = bench_ponto_apuracao_detail;
    const vk::PontoJornadaConfig j = d::jornada();
    QList<vk::PontoColaboradorOpcao> opcoes;
    QList<QList<vk::PontoRegistro>> registros;
    for (int f = 0; f < 100; ++f) {
        // The CPF formula is that of registrosDoMes, so option f and its punches carry the same
        // number.
        opcoes.append({QString::number(10000000000LL + f * 7919LL), QStringLiteral("Colaborador %1").arg(f),
                       f + 1, QStringLiteral("mensal")});
        registros.append(d::registrosDoMes(f));
    }
    for (auto _ : state) {
        for (int f = 0; f < 100; ++f) {
            const vk::PontoEscalaConfig escala = vk::PontoEscalaConfig::padraoSemanal(f + 1, j);
            benchmark::DoNotOptimize(vk::PontoRelatorioService::montarSecao(
                opcoes.at(f), QDate(2024, 3, 1), QDate(2024, 3, 31), escala, j, registros.at(f)));
        }
    }
}
BENCHMARK(pontoMontarSecao100x31)->Unit(benchmark::kMillisecond);

// One employee's month computed, as the payment suggestion does for each employee.
void pontoApurarMes(benchmark::State& state) {
    namespace d = bench_ponto_apuracao_detail;
    const vk::PontoJornadaConfig j = d::jornada();
    const vk::PontoEscalaConfig escala = vk::PontoEscalaConfig::padraoSemanal(1, j);
    QList<QDateTime> batidas;
    // dataHora can be empty; such a record is left out instead of being dereferenced.
    for (const vk::PontoRegistro& r : d::registrosDoMes(1))
        if (r.dataHora) batidas.append(*r.dataHora);
    for (auto _ : state)
        benchmark::DoNotOptimize(vk::PontoApuracaoService::apurar(
            batidas, QDate(2024, 3, 1), QDate(2024, 3, 31), escala, j, QStringLiteral("mensal")));
}
BENCHMARK(pontoApurarMes)->Unit(benchmark::kMicrosecond);
