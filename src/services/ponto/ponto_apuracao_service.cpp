#include "services/ponto/ponto_apuracao_service.h"

#include "services/ponto/ponto_pagamento_motor.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vk {

namespace ponto_apuracao_service_detail {

PontoDuracao minutos(qint64 n) {
    return std::chrono::duration_cast<PontoDuracao>(std::chrono::minutes(n));
}

// Whole minutes of `a` beyond whole minutes of `b`, never negative.
PontoDuracao diferencaPositiva(PontoDuracao a, PontoDuracao b) {
    const qint64 d = pontoMinutosInteiros(a) - pontoMinutosInteiros(b);
    return minutos(d > 0 ? d : 0);
}

PontoApuracaoDia apurarDia(const QList<QDateTime>& batidas, const PontoEscalaDiaConfig& diaEscala,
                           const QDate& data, bool pagamentoDiaria, int tolerancia) {
    PontoApuracaoDia dia;
    dia.data = data;
    dia.trabalha = diaEscala.trabalha;
    dia.esperado = diaEscala.cargaEsperada();
    dia.pagamentoDiaria = pagamentoDiaria;
    if (diaEscala.trabalha && batidas.isEmpty()) {
        dia.falta = true;
        return dia;
    }
    if (diaEscala.trabalha) {
        const PontoDiaResumo resumo =
            PontoBatidaClassifier::resumoDia(batidas, diaEscala.toJornada(tolerancia));
        dia.trabalhado = resumo.duracao;
        dia.incompleto = resumo.incompleto;
        const int entrada = diaEscala.entrada.hora * 60 + diaEscala.entrada.minuto;
        const int saida = diaEscala.saida.hora * 60 + diaEscala.saida.minuto;
        for (const BatidaClassificada& b : resumo.batidas) {
            const int m = pontoMinutoDoDia(b.horario);
            if (b.tipo == TipoBatidaPonto::entrada) {
                const int atraso = std::max(0, m - entrada);
                const int acima = std::max(0, m - (entrada + tolerancia));
                if (acima > 0) dia.violacoes.append({b.tipo, b.horario, atraso, acima, tolerancia});
                dia.atrasoAcimaTolerancia = acima;
            } else if (b.tipo == TipoBatidaPonto::saida) {
                const int cedo = std::max(0, saida - m);
                const int acima = std::max(0, (saida - tolerancia) - m);
                if (acima > 0) dia.violacoes.append({b.tipo, b.horario, cedo, acima, tolerancia});
                dia.saidaAntecipadaAcimaTolerancia = acima;
            }
        }
        dia.temRegistro = true;
        return dia;
    }
    dia.trabalhado = PontoHorasCalculator::calcular(batidas).total;
    dia.esperado = PontoDuracao::zero();
    dia.folgaComRegistro = !batidas.isEmpty();
    dia.temRegistro = !batidas.isEmpty();
    return dia;
}

}  // namespace ponto_apuracao_service_detail

namespace pas_d = ponto_apuracao_service_detail;

QString PontoViolacaoTolerancia::linhaResumo() const {
    const QString t = horario.time().toString(QStringLiteral("HH:mm"));
    const QString a = PontoHorasResumo::formatarMinutos(minutos);
    const QString b = PontoHorasResumo::formatarMinutos(minutosAcima);
    const QString fim = QStringLiteral(" acima da tolerancia (") + QString::number(toleranciaMinutos) +
                        QStringLiteral("min)");
    if (tipo == TipoBatidaPonto::entrada)
        return QStringLiteral("entrada ") + t + QStringLiteral(": ") + a + QStringLiteral(" de atraso, ") +
               b + fim;
    if (tipo == TipoBatidaPonto::saida)
        return QStringLiteral("saida ") + t + QStringLiteral(": ") + a + QStringLiteral(" antecipada, ") + b +
               fim;
    return QStringLiteral("batida ") + t + QStringLiteral(": ") + a + QStringLiteral(" fora do horario, ") +
           b + fim;
}

PontoDuracao PontoApuracaoDia::minutosFalta() const {
    if (!trabalha) return PontoDuracao::zero();
    if (falta) return pagamentoDiaria ? PontoDuracao::zero() : esperado;
    if (!temRegistro) return PontoDuracao::zero();
    return pas_d::diferencaPositiva(esperado, trabalhado);
}

PontoDuracao PontoApuracaoDia::minutosExtra() const {
    if (!trabalha) return pagamentoDiaria && !temRegistro ? PontoDuracao::zero() : trabalhado;
    if (pagamentoDiaria && !temRegistro) return PontoDuracao::zero();
    return pas_d::diferencaPositiva(trabalhado, esperado);
}

bool PontoApuracaoPeriodo::usaPagamentoDiaria() const {
    return PontoPagamentoMotor::isRemuneracaoDiaria(tipoRemuneracao, periodicidade);
}

QString PontoApuracaoPeriodo::horasTrabalhadasFmt() const {
    return PontoHorasResumo::formatarDuracao(totalTrabalhado);
}

QString PontoApuracaoPeriodo::horasEsperadasFmt() const {
    if (usaPagamentoDiaria()) return QString::number(diasUteis) + QStringLiteral(" dia(s)");
    return PontoHorasResumo::formatarDuracao(totalEsperado);
}

QString PontoApuracaoPeriodo::minutosFaltaFmt() const {
    if (usaPagamentoDiaria() && pontoMinutosInteiros(totalFalta) < 1) {
        if (diasSemRegistro == 0) return QStringLiteral("Nenhum");
        return QString::number(diasSemRegistro) + QStringLiteral(" dia(s) sem registro (nao desconta)");
    }
    return PontoHorasResumo::formatarDuracao(totalFalta);
}

QString PontoApuracaoPeriodo::minutosExtraFmt() const {
    if (!usaPagamentoDiaria()) return PontoHorasResumo::formatarDuracao(totalExtra);
    if (pontoMinutosInteiros(totalExtra) >= 1)
        return PontoHorasResumo::formatarDuracao(totalExtra) + QStringLiteral(" (+50%)");
    if (diasFolgaComRegistro == 0) return QStringLiteral("0");
    return QString::number(diasFolgaComRegistro) + QStringLiteral(" dia(s) em folga");
}

QString PontoApuracaoPeriodo::acimaToleranciaFmt() const {
    const qint64 soma = qint64(totalAtrasoAcimaTolerancia) + totalSaidaAntecipadaAcimaTolerancia;
    if (soma == 0) return QStringLiteral("Nenhum");
    return PontoHorasResumo::formatarMinutos(soma);
}

QString PontoApuracaoPeriodo::saldoLiquidoFmt() const {
    if (usaPagamentoDiaria()) {
        const int d = diasComRegistro - diasUteis;
        if (d == 0) return QStringLiteral("0");
        return QString::number(d) + QStringLiteral(" dia(s)");
    }
    const qint64 m = pontoMinutosInteiros(saldoLiquido());
    if (m == 0) return QStringLiteral("0");
    return (m > 0 ? QStringLiteral("+") : QStringLiteral("-")) + fmtCompactoMinutos(m > 0 ? m : -m);
}

std::optional<int> PontoApuracaoPeriodo::percentualJornadaConcluida() const {
    const qint64 esperadoMin = pontoMinutosInteiros(totalEsperado);
    if (usaPagamentoDiaria() || esperadoMin < 1) return std::nullopt;
    const double p = std::round(double(pontoMinutosInteiros(totalTrabalhado)) * 100.0 / double(esperadoMin));
    return int(std::clamp(p, 0.0, 999.0));
}

QStringList PontoApuracaoPeriodo::linhasAcimaToleranciaDetalhe(const QString& formatoData) const {
    QStringList linhas{QStringLiteral("Nao altera descontos nem horas extras.")};
    for (const PontoApuracaoDia& dia : dias)
        for (const PontoViolacaoTolerancia& v : dia.violacoes)
            linhas.append(dia.data.toString(formatoData) + QStringLiteral(" \u2014 ") + v.linhaResumo());
    return linhas;
}

QString PontoApuracaoPeriodo::textoAcimaToleranciaDetalhe(const QString& formatoData) const {
    return linhasAcimaToleranciaDetalhe(formatoData).join(QLatin1Char('\n'));
}

QString PontoApuracaoPeriodo::fmtCompacto(PontoDuracao d) {
    const qint64 h = std::chrono::duration_cast<std::chrono::hours>(d).count();
    const qint64 m = pontoMinutosInteiros(d) - 60 * h;
    if (h < 1) return QStringLiteral("%1min").arg(m);
    if (m == 0) return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h%2min").arg(h).arg(m);
}

QString PontoApuracaoPeriodo::fmtCompactoMinutos(qint64 n) {
    if (n < 60) return QStringLiteral("%1min").arg(n);
    const qint64 h = n / 60;
    const qint64 r = n % 60;
    if (r == 0) return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h%2min").arg(h).arg(r);
}

QString PontoApuracaoService::normalizarPeriodicidade(const std::optional<QString>& periodicidade) {
    const QString p = periodicidade.value_or(QStringLiteral("mensal")).toLower().trimmed();
    if (p == QLatin1String("diaria") || p == QLatin1String("semanal") || p == QLatin1String("quinzenal") ||
        p == QLatin1String("mensal"))
        return p;
    return QStringLiteral("mensal");
}

PontoEscalaDiaConfig PontoApuracaoService::diaBaseJornada(int diaSemana, const PontoJornadaConfig& jornada) {
    PontoEscalaDiaConfig d;
    d.diaSemana = diaSemana;
    d.trabalha = diaSemana >= 1 && diaSemana <= 5;
    d.entrada = jornada.entrada;
    d.saidaIntervalo = jornada.saidaIntervalo;
    d.voltaIntervalo = jornada.voltaIntervalo;
    d.saida = jornada.saida;
    d.usaIntervalo = jornada.usaIntervalo;
    d.modoValorDiaria = QStringLiteral("herda_base");
    return d;
}

PontoEscalaDiaConfig PontoApuracaoService::diaEscalaPara(int diaSemana, const PontoEscalaConfig& escala,
                                                         const PontoJornadaConfig& jornada) {
    if (const std::optional<PontoEscalaDiaConfig> d = escala.dia(diaSemana)) return *d;
    if (const std::optional<PontoJornadaDiaConfig> d = jornada.dia(diaSemana))
        return PontoEscalaDiaConfig::fromJornadaDia(*d);
    return diaBaseJornada(diaSemana, jornada);
}

PontoApuracaoPeriodo PontoApuracaoService::apurar(const QList<QDateTime>& batidas, const QDate& inicio,
                                                  const QDate& fim, const PontoEscalaConfig& escala,
                                                  const PontoJornadaConfig& jornada,
                                                  const std::optional<QString>& periodicidade,
                                                  const std::optional<QString>& tipoRemuneracao) {
    PontoApuracaoPeriodo p;
    p.periodicidade = normalizarPeriodicidade(periodicidade);
    p.tipoRemuneracao = tipoRemuneracao;
    if (!inicio.isValid() || !fim.isValid() || inicio > fim) return p;
    const bool diaria = PontoPagamentoMotor::isRemuneracaoDiaria(tipoRemuneracao, p.periodicidade);
    QHash<QDate, QList<QDateTime>> porDia;
    for (const QDateTime& b : batidas)
        if (b.isValid()) porDia[b.date()].append(b);
    // A negative tolerance would turn punches on the minute into violations: it counts as 0.
    const int tolerancia = std::max(0, escala.toleranciaMinutos.value_or(15));
    // The seven weekdays' roster days, looked up once for the whole walk.
    PontoEscalaDiaConfig semana[7];
    for (int d = 1; d <= 7; ++d) semana[d - 1] = diaEscalaPara(d, escala, jornada);
    p.dias.reserve(inicio.daysTo(fim) + 1);
    // Calendar days, not 24-hour steps: a daylight-saving change neither skips nor repeats a day.
    for (QDate data = inicio; data <= fim; data = data.addDays(1)) {
        const auto it = porDia.constFind(data);
        const QList<QDateTime> doDia = it == porDia.constEnd() ? QList<QDateTime>() : *it;
        const PontoApuracaoDia dia =
            pas_d::apurarDia(doDia, semana[data.dayOfWeek() - 1], data, diaria, tolerancia);
        p.totalTrabalhado += dia.trabalhado;
        if (dia.trabalha) {
            p.totalEsperado += dia.esperado;
            ++p.diasUteis;
            if (dia.temRegistro)
                ++p.diasComRegistro;
            else
                ++p.diasSemRegistro;
        } else if (dia.temRegistro) {
            ++p.diasFolgaComRegistro;
        }
        p.totalAtrasoAcimaTolerancia += dia.atrasoAcimaTolerancia;
        p.totalSaidaAntecipadaAcimaTolerancia += dia.saidaAntecipadaAcimaTolerancia;
        p.totalExtra += dia.minutosExtra();
        p.totalFalta += dia.minutosFalta();
        if (dia.falta) ++p.quantidadeFaltas;
        p.dias.append(dia);
    }
    return p;
}

}  // namespace vk
