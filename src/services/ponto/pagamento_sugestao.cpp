#include "services/ponto/pagamento_sugestao.h"

#include "core/formatting/br_format.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/regra_pagamento.h"
#include "domain/errors/api_error.h"
#include "services/ponto/ponto_pagamento_source.h"

namespace vk {

namespace pagamento_sugestao_detail {

// A read the suggestion cannot do without: a failure ends it (ApiError with the read's message)
// instead of standing in as "no punches" (R$ 0,00) or the default period and week.
template <class T>
T lidoOuFalha(ReadResult<T> lido) {
    if (!lido) throw ApiError(lido.error(), lido.failure().statusCode);
    return std::move(lido).value();
}

double adiantamentosEntre(const QList<AdiantamentoPago>& adiantamentos, const QDate& inicio,
                          const QDate& fim) {
    double soma = 0.0;
    for (const AdiantamentoPago& a : adiantamentos)
        if (a.dia.isValid() && a.dia >= inicio && a.dia <= fim) soma += a.valor;
    return soma;
}

}  // namespace pagamento_sugestao_detail

QCoro::Task<SugestaoPonto> calcularSugestaoPeloPonto(PontoPagamentoSource& source, SugestaoEntrada entrada) {
    namespace d = pagamento_sugestao_detail;
    const std::optional<RegraPagamento> regra =
        d::lidoOuFalha(co_await source.fetchRegraPagamentoResult(entrada.codigo));
    const std::optional<QDate> ultimoPagamento = entrada.ultimoPagamento;
    const PontoJornadaConfig jornada = d::lidoOuFalha(co_await source.fetchPontoJornadaResult())
                                           .value_or(PontoJornadaConfig::padraoSemanal());
    const PontoEscalaConfig escala = d::lidoOuFalha(co_await source.fetchPontoEscalaResult(entrada.codigo))
                                         .value_or(PontoEscalaConfig::padraoSemanal(entrada.codigo, jornada));
    const PagamentoPeriodoRange dias = PagamentoPeriodoResolver::resolverParaSugestao(
        entrada.agora, regra, PagamentoPeriodoResolver::trabalhaMapFromEscala(escala), ultimoPagamento);

    SugestaoPonto s;
    s.periodo =
        PontoPeriodoRange{QDateTime(dias.inicio, QTime(0, 0)), QDateTime(dias.fim, QTime(23, 59, 59))};
    const QList<PontoRegistro> registros =
        pagamento_sugestao_detail::lidoOuFalha(co_await source.fetchPontoRegistros(
            s.periodo.dataInicioApi(), s.periodo.dataFimApi(), 500, entrada.codigo));
    // Punches HR invalidated stay on the server but are paid for by nobody, as in the time-control tab.
    QList<QDateTime> batidas;
    for (const PontoRegistro& r : registros)
        if (r.ativo && r.dataHora) batidas << *r.dataHora;
    // A period still running is counted up to today: the days ahead are not absences yet.
    QDate fimApurado = dias.fim;
    const QDate hoje = entrada.agora.date();
    if (hoje.isValid() && hoje >= dias.inicio && hoje < dias.fim) {
        fimApurado = hoje;
        s.apuradoAte = hoje;
    }
    s.apuracao = PontoApuracaoService::apurar(batidas, dias.inicio, fimApurado, escala, jornada,
                                              entrada.periodicidade, entrada.tipoRemuneracao);
    // The pay engine prices an hour of a monthly salary over the whole period's expected hours;
    // the days still ahead join the count for that alone, with nothing missed or worked on them.
    PontoApuracaoPeriodo paraPagamento = s.apuracao;
    if (s.apuradoAte) {
        const PontoApuracaoPeriodo inteiro = PontoApuracaoService::apurar(
            {}, dias.inicio, dias.fim, escala, jornada, entrada.periodicidade, entrada.tipoRemuneracao);
        for (const PontoApuracaoDia& dia : inteiro.dias)
            if (dia.data > fimApurado) paraPagamento.dias.append(dia);
    }
    const double adiantamentos =
        pagamento_sugestao_detail::adiantamentosEntre(entrada.adiantamentos, dias.inicio, dias.fim);
    s.resultado = PontoPagamentoMotor::calcular(paraPagamento, escala, entrada.periodicidade,
                                                entrada.tipoRemuneracao, adiantamentos, entrada.salario);
    co_return s;
}

QList<LinhaSugestao> linhasSugestao(const SugestaoPonto& sugestao) {
    using E = LinhaSugestao::Estilo;
    const PontoApuracaoPeriodo& a = sugestao.apuracao;
    const PontoPagamentoResultado& r = sugestao.resultado;
    QList<LinhaSugestao> l;
    QString periodo =
        QStringLiteral("Periodo: ") + sugestao.periodo.rotuloCurto(QStringLiteral("dd/MM/yyyy"));
    if (sugestao.apuradoAte)
        periodo += QStringLiteral(" (até ") + sugestao.apuradoAte->toString(QStringLiteral("dd/MM")) +
                   QLatin1Char(')');
    l.append({periodo});
    if (!r.dias.isEmpty()) {
        l.append({QStringLiteral("Detalhe por dia:"), E::negrito, true});
        for (const PontoPagamentoDiaDetalhe& d : r.dias)
            l.append({fmt::ptBr().toString(d.data, QStringLiteral("ddd dd/MM")) + QStringLiteral("  ") +
                      d.horasTrabalhadasFmt() + QStringLiteral("  ") + fmt::money(d.valor) +
                      (d.valorPersonalizado ? QStringLiteral(" (personalizado)") : QString())});
        if (r.valorExtras > 0) l.append({QStringLiteral("Extras: +") + fmt::money(r.valorExtras)});
        if (r.valorDescontos > 0) l.append({QStringLiteral("Descontos: -") + fmt::money(r.valorDescontos)});
    }
    if (a.usaPagamentoDiaria()) {
        l.append({QStringLiteral("Dias com presenca: ") + QString::number(a.diasComRegistro)});
        l.append({QStringLiteral("Horas trabalhadas: ") + a.horasTrabalhadasFmt()});
        l.append({QStringLiteral("Dias extras (folga): ") + QString::number(a.diasFolgaComRegistro)});
        l.append({QStringLiteral("Horas extras: ") + a.minutosExtraFmt()});
        l.append({QStringLiteral("Dias sem registro: ") + QString::number(a.diasSemRegistro) +
                  QStringLiteral(" (nao desconta)")});
        if (a.totalFalta >= std::chrono::minutes(1))
            l.append({QStringLiteral("Desconto por horas: ") + a.minutosFaltaFmt()});
    } else {
        l.append({QStringLiteral("Horas trabalhadas: ") + a.horasTrabalhadasFmt()});
        l.append({QStringLiteral("Horas esperadas: ") + a.horasEsperadasFmt()});
        l.append({QStringLiteral("Extras: ") + a.minutosExtraFmt()});
        l.append({QStringLiteral("Faltas/atrasos: ") + a.minutosFaltaFmt()});
        l.append({QStringLiteral("Faltas integrais: ") + QString::number(a.quantidadeFaltas)});
    }
    if (a.totalAtrasoAcimaTolerancia + a.totalSaidaAntecipadaAcimaTolerancia > 0) {
        l.append({QStringLiteral("Acima da tolerancia (advertencia): ") + a.acimaToleranciaFmt(), E::negrito,
                  true});
        l.append({QStringLiteral("Nao afeta o valor sugerido."), E::pequeno});
    }
    bool espaco = true;
    if (r.adiantamentos > 0) {
        l.append({QStringLiteral("Bruto: ") + fmt::money(r.valorBruto), E::normal, true});
        l.append({QStringLiteral("Adiantamentos no periodo: -") + fmt::money(r.adiantamentos)});
        espaco = false;
    }
    l.append({QStringLiteral("Valor sugerido: ") + fmt::money(r.valorSugerido), E::negrito, espaco});
    return l;
}

}  // namespace vk
