/*
 * Times what is derived from a period of punches for one chosen employee, and separately the index
 * that splits the period by employee. Generated punches and employees share a CPF formula, which
 * ties them together. From these come the name map, then the selector options, then the index,
 * whose lists stand in the order of the options. The rebuild loop starts from the finished index,
 * so its cost follows the chosen employee's punches, while the index benchmark measures the pass
 * over the whole period.
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"
#include "presentation/features/employees/utils/ponto_resumo_periodo.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_periodo_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"

#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace bench_ponto_rebuild_detail {

// Punches of `pessoas` employees, four a day over `dias` working days, some repeated a minute
// later, some invalidated.
QList<vk::PontoRegistro> periodo(int pessoas, int dias) {
    QList<vk::JsonObject> out;
    const QTime horas[4] = {QTime(7, 58), QTime(12, 1), QTime(13, 2), QTime(17, 4)};
    // The running number i is split into person, punch of the day and day, so one round of
    // everybody's first punch comes before the second. With 100 people, i = 12399 is person 99,
    // round 123, hence the fourth time (123 % 4 = 3) on day 1 + 12399 / 400 = 31.
    const int total = pessoas * dias * 4;
    for (int i = 0; i < total; ++i) {
        const int pessoa = i % pessoas;
        const int dia = 1 + (i / (pessoas * 4)) % 31;
        QTime hora = horas[(i / pessoas) % 4];
        // Every 41st punch is moved a minute later; none is added, so the total stays pessoas *
        // dias * 4.
        if (i % 41 == 0) hora = hora.addSecs(60);
        out.append(vk::JsonObject::fromVariantMap(
            {{"id", 2000 + i},
             {"cpf_ponto", QStringLiteral("%1").arg(10000000000LL + pessoa * 7919LL)},
             {"data_hora",
              QDateTime(QDate(2026, 1, dia), hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {"status", i % 37 == 0 ? "INVALIDADO" : "ATIVO"}}));
    }
    return vk::PontoRegistro::fromJsonList(out);
}

// 500 punches of 50 employees over ten working days (from the 5th).
QList<vk::PontoRegistro> periodoDe50() {
    QList<vk::JsonObject> out;
    const QTime horas[4] = {QTime(7, 58), QTime(12, 1), QTime(13, 2), QTime(17, 4)};
    // Here each round of 50 advances both the day and the time, so an employee has ten punches,
    // one a day from the 5th to the 14th. For i = 123: person 23, round 2, so day 7 at 13:02,
    // moved to 13:03 because 123 is a multiple of 41.
    for (int i = 0; i < 500; ++i) {
        const int pessoa = i % 50;
        const int dia = 5 + (i / 50) % 10;
        QTime hora = horas[(i / 50) % 4];
        if (i % 41 == 0) hora = hora.addSecs(60);
        out.append(vk::JsonObject::fromVariantMap(
            {{"id", 2000 + i},
             {"cpf_ponto", QStringLiteral("%1").arg(10000000000LL + pessoa * 7919LL)},
             {"data_hora",
              QDateTime(QDate(2026, 1, dia), hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {"status", i % 37 == 0 ? "INVALIDADO" : "ATIVO"}}));
    }
    return vk::PontoRegistro::fromJsonList(out);
}

// The CPF must stay the same formula as in the two punch generators, and `quantos` should cover
// their number of people; otherwise punches would have no registered employee behind them.
QList<vk::Employee> funcionarios(int quantos = 50) {
    QList<vk::Employee> out;
    for (int pessoa = 0; pessoa < quantos; ++pessoa)
        out.append(vk::Employee::fromMap(vk::JsonObject::fromVariantMap(
            {{"codigo", 100 + pessoa},
             {"nome", QStringLiteral("Colaborador %1").arg(pessoa)},
             {"cpf_cnpj", QStringLiteral("%1").arg(10000000000LL + pessoa * 7919LL)},
             {"status", "ATIVO"}})));
    return out;
}

// What the time-control tab derives at every build with one employee chosen: the employee's
// punches read from the period's index, their analysis (kinds, metadata, deviations), the period computation,
// the summary and the duplicate suggestions.
void rebuild(benchmark::State& state, const QList<vk::PontoRegistro>& registros,
             const QList<vk::Employee>& pessoas) {
    const vk::PontoMapaNomes nomes = vk::montarMapaNomesFuncionarios(pessoas);
    const QList<vk::PontoColaboradorOpcao> opcoes = vk::montarOpcoesColaboradores(pessoas, nomes, registros);
    // The option at position 7 stands for the employee chosen in the tab, so the lists passed in
    // must yield at least eight options.
    const QString chave = opcoes.at(7).chaveSeletor();
    const vk::PontoJornadaConfig jornada = vk::PontoJornadaConfig::padraoSemanal();
    const vk::PontoEscalaConfig escala =
        vk::PontoEscalaConfig::padraoSemanal(opcoes.at(7).codigoFuncionario, jornada);
    // A fixed reference moment in January 2026, the month of the generated punches, keeps the
    // period the same on whatever day the benchmark runs.
    const vk::PontoPeriodoRange periodo = vk::resolverPeriodo(vk::PontoPeriodoPreset::mes, std::nullopt,
                                                              QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    // The tab's controller indexes the period by employee once for each load.
    const QList<QList<vk::PontoRegistro>> indice = vk::registrosPorOpcao(registros, opcoes);
    for (auto _ : state) {
        // The position found among the options is used directly in the index, so both must come
        // from the same `opcoes`. The key was taken from that list too, which is why the result is
        // dereferenced without a check.
        const QList<vk::PontoRegistro> filtrados = indice.at(*vk::posicaoOpcaoPorChave(opcoes, chave));
        const vk::ponto_lista::AnaliseRegistros analise =
            vk::ponto_lista::analisar(filtrados, jornada, escala);
        const std::optional<vk::PontoApuracaoPeriodo> apuracao =
            vk::ponto_resumo::apuracaoColaborador(filtrados, periodo, escala, jornada, std::nullopt);
        const std::optional<vk::PontoHorasResumo> resumo =
            vk::ponto_resumo::resumoHorasColaborador(apuracao, filtrados);
        // Invalidated punches are dropped before looking for duplicates, and the metadata map is
        // built from the same reduced list that the detector receives.
        QList<vk::PontoRegistro> ativos;
        for (const vk::PontoRegistro& r : filtrados)
            if (r.ativo) ativos.append(r);
        const QList<vk::PontoDuplicataSugestao> sugestoes = vk::PontoDuplicataDetector::listar(
            {}, vk::PontoRegistroMetadadosService::mapaPorRegistroId(ativos), ativos);
        // Handing the results to DoNotOptimize keeps the compiler from dropping work whose outcome
        // nobody reads.
        benchmark::DoNotOptimize(analise.classificacao.size());
        benchmark::DoNotOptimize(resumo);
        benchmark::DoNotOptimize(sugestoes.size());
    }
}
void pontoRebuild(benchmark::State& state) {
    rebuild(state, periodoDe50(), funcionarios());
}
BENCHMARK(pontoRebuild)->Unit(benchmark::kMillisecond);

// The same build over a month of 100 employees (12,400 punches). Goal: under 5 ms.
void pontoRebuildHundred(benchmark::State& state) {
    // Each of the 100 employees has 124 of the 12,400 punches. Both arguments are built before
    // rebuild() is entered, so generating them is not timed.
    rebuild(state, periodo(100, 31), funcionarios(100));
}
BENCHMARK(pontoRebuildHundred)->Unit(benchmark::kMillisecond);

// The index by employee of that month, built once for each load of the period.
void pontoIndexMonthOfHundred(benchmark::State& state) {
    const QList<vk::PontoRegistro> registros = periodo(100, 31);
    const QList<vk::Employee> pessoas = funcionarios(100);
    const vk::PontoMapaNomes nomes = vk::montarMapaNomesFuncionarios(pessoas);
    const QList<vk::PontoColaboradorOpcao> opcoes = vk::montarOpcoesColaboradores(pessoas, nomes, registros);
    for (auto _ : state) benchmark::DoNotOptimize(vk::registrosPorOpcao(registros, opcoes).size());
    state.counters["punches"] = static_cast<double>(registros.size());
}
BENCHMARK(pontoIndexMonthOfHundred)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_rebuild_detail
