/*
 * Turns a computed attendance period and a base salary into a suggested payment. calcular settles
 * the remuneration type and the periodicity, then hands the period to one of three formulas: per
 * day, monthly or proportional. The formula returns gross, extras and deductions already rounded,
 * with the gross floored at zero, and calcular takes the advances off afterwards. No state is kept
 * between calls.
 */
#include "services/ponto/ponto_pagamento_motor.h"

#include "core/formatting/typed_number.h"

#include <cmath>
#include <cstdlib>

namespace vk {

namespace ponto_pagamento_motor_detail {

struct Formula {
    double valor = 0.0;
    double extras = 0.0;
    double descontos = 0.0;
    QList<PontoPagamentoDiaDetalhe> dias;
};

// NaN compares false and passes through unchanged, so calcular tests adiantamentos with isfinite
// before calling this.
double semNegativo(double v) {
    return v < 0.0 ? 0.0 : v;
}

// Values the days one by one. A daily value of 160 over 480 expected minutes gives 20 per hour: 30
// minutes of overtime add 1.5 * 20 * 0.5 = 15 and 15 missing minutes take off 5, so the day is
// worth 170. A working day without a punch is worth 0.
Formula diaria(const PontoApuracaoPeriodo& apuracao, const PontoEscalaConfig& escala, double base) {
    Formula f;
    double soma = 0.0;
    for (const PontoApuracaoDia& dia : apuracao.dias) {
        const std::optional<PontoEscalaDiaConfig> diaEscala = escala.dia(dia.data.dayOfWeek());
        const bool personalizado =
            diaEscala && diaEscala->modoValorDiaria == QLatin1String("personalizado") &&
            diaEscala->valorDiaria && std::isfinite(*diaEscala->valorDiaria) && *diaEscala->valorDiaria > 0.0;
        const double valorDia = personalizado ? *diaEscala->valorDiaria : base;
        // Expected minutes come from the computed day, else from the roster. With neither, taxa
        // stays 0: nothing is divided by zero and a worked day keeps its plain value.
        qint64 carga = pontoMinutosInteiros(dia.esperado);
        if (carga < 1) carga = diaEscala ? pontoMinutosInteiros(diaEscala->cargaEsperada()) : 0;
        const double taxa = carga >= 1 ? valorDia / (double(carga) / 60.0) : 0.0;
        double valor = 0.0;
        if (dia.trabalha && dia.temRegistro) {
            valor = valorDia;
            const qint64 extra = pontoMinutosInteiros(dia.minutosExtra());
            if (extra >= 1 && taxa > 0.0) {
                const double v = 1.5 * taxa * (double(extra) / 60.0);
                valor += v;
                f.extras += v;
            }
            const qint64 falta = pontoMinutosInteiros(dia.minutosFalta());
            if (falta >= 1 && taxa > 0.0) {
                const double v = taxa * (double(falta) / 60.0);
                valor -= v;
                f.descontos += v;
            }
        } else if (!dia.trabalha && dia.temRegistro) {
            const qint64 w = pontoMinutosInteiros(dia.minutosExtra());
            if (w > 0 && valorDia > 0.0) {
                // Without a load, 480 minutes serve as the divisor: a value of 160 and 120 minutes
                // worked give 160 / 8 * 1.5 * 2 = 60, all of it counted as extras.
                const double cargaFolga = carga > 0 ? double(carga) : 480.0;
                valor = valorDia / (cargaFolga / 60.0) * 1.5 * (double(w) / 60.0);
                f.extras += valor;
            }
        }
        // A worked day is listed even when deductions bring it to zero. The listed value is
        // rounded but soma adds the unrounded one, so rounding differences do not pile up in the
        // total.
        if (valor != 0.0 || (dia.trabalha && dia.temRegistro))
            f.dias.append(
                {dia.data, dia.trabalhado, PontoPagamentoMotor::arredondarDinheiro(valor), personalizado});
        soma += valor;
    }
    f.valor = PontoPagamentoMotor::arredondarDinheiro(semNegativo(soma));
    f.extras = PontoPagamentoMotor::arredondarDinheiro(f.extras);
    f.descontos = PontoPagamentoMotor::arredondarDinheiro(f.descontos);
    return f;
}

// Works from the period's totals and leaves dias empty. A base of 2200 over 13200 expected minutes
// gives 10 per hour, so 60 minutes of overtime add 15 and 60 missing minutes take off 10.
Formula mensal(const PontoApuracaoPeriodo& apuracao, double base) {
    Formula f;
    qint64 esperado = 0;
    int uteis = 0;
    int folgas = 0;
    for (const PontoApuracaoDia& dia : apuracao.dias) {
        if (dia.trabalha) {
            esperado += pontoMinutosInteiros(dia.esperado);
            ++uteis;
        } else if (dia.temRegistro) {
            ++folgas;
        }
    }
    if (esperado < 1) esperado = pontoMinutosInteiros(apuracao.totalEsperado);
    const double taxa = esperado >= 1 ? base / (double(esperado) / 60.0) : 0.0;
    const qint64 extra = pontoMinutosInteiros(apuracao.totalExtra);
    const qint64 falta = pontoMinutosInteiros(apuracao.totalFalta);
    double extras = extra > 0 && taxa > 0.0 ? 1.5 * taxa * (double(extra) / 60.0) : 0.0;
    const double descontos = falta > 0 && taxa > 0.0 ? taxa * (double(falta) / 60.0) : 0.0;
    // A day off with a punch adds one working day's share of the salary: 2200 over 22 working days
    // adds 100.
    if (uteis > 0 && folgas > 0) extras += base / double(uteis) * double(folgas);
    f.valor = PontoPagamentoMotor::arredondarDinheiro(semNegativo(base + extras - descontos));
    f.extras = PontoPagamentoMotor::arredondarDinheiro(extras);
    f.descontos = PontoPagamentoMotor::arredondarDinheiro(descontos);
    return f;
}

// With base 1000, diasUteis 5, diasComRegistro 4 and diasFolgaComRegistro 1 the result is 800 +
// 200 = 1000. Without working days the full base is paid. Extras and deductions stay 0.
Formula proporcional(const PontoApuracaoPeriodo& apuracao, double base) {
    Formula f;
    const int u = apuracao.diasUteis;
    const double v = u > 0 ? base * (double(apuracao.diasComRegistro) / double(u)) +
                                 (double(apuracao.diasFolgaComRegistro) / double(u)) * base
                           : base;
    f.valor = PontoPagamentoMotor::arredondarDinheiro(semNegativo(v));
    return f;
}

}  // namespace ponto_pagamento_motor_detail

namespace ppm_d = ponto_pagamento_motor_detail;

double PontoPagamentoMotor::arredondarDinheiro(double valor) {
    if (!std::isfinite(valor)) return valor;
    // x * 200 being exactly an odd integer means an exact half cent, which a fixed text would
    // round to even; fma tells whether the product was exact. Written with a point whatever
    // the desktop's locale, so a pt_BR session never reads "12,35" back as nothing.
    const double dobro = valor * 200.0;
    const double resto = std::fma(valor, 200.0, -dobro);
    // 1.125 * 200 is exactly 225, which becomes 226 / 2 = 113 cents; -1.125 gives -113. The 9.0e15
    // bound stays below 2^53, past which a double cannot hold an odd integer.
    if (resto == 0.0 && std::abs(dobro) < 9.0e15 && std::fmod(dobro, 2.0) != 0.0 &&
        std::trunc(dobro) == dobro) {
        const double centavos = (dobro + std::copysign(1.0, dobro)) / 2.0;
        return num::roundedAsWritten(centavos / 100.0, 2);
    }
    return num::roundedAsWritten(valor, 2);
}

QString PontoPagamentoMotor::normalizarTipoRemuneracao(const std::optional<QString>& tipoRemuneracao,
                                                       const std::optional<QString>& periodicidade) {
    const QString tipo = tipoRemuneracao.value_or(QString()).toLower().trimmed();
    const QString per = periodicidade.value_or(QString()).toLower().trimmed();
    return tipo == QLatin1String("diaria") || per == QLatin1String("diaria") ? QStringLiteral("diaria")
                                                                             : QStringLiteral("fixo");
}

bool PontoPagamentoMotor::isRemuneracaoDiaria(const std::optional<QString>& tipoRemuneracao,
                                              const std::optional<QString>& periodicidade) {
    return normalizarTipoRemuneracao(tipoRemuneracao, periodicidade) == QLatin1String("diaria");
}

PontoPagamentoResultado PontoPagamentoMotor::calcular(const PontoApuracaoPeriodo& apuracao,
                                                      const PontoEscalaConfig& escala,
                                                      const std::optional<QString>& periodicidade,
                                                      const std::optional<QString>& tipoRemuneracao,
                                                      double adiantamentos, double salarioBase) {
    PontoPagamentoResultado r;
    if (!std::isfinite(salarioBase) || !(salarioBase > 0.0)) return r;
    // The period's own periodicity steps in only when the argument is absent.
    const std::optional<QString> per =
        periodicidade ? periodicidade : std::optional<QString>(apuracao.periodicidade);
    const QString tipo = normalizarTipoRemuneracao(tipoRemuneracao, per);
    const QString normalizada = PontoApuracaoService::normalizarPeriodicidade(per);
    ppm_d::Formula f;
    if (tipo == QLatin1String("diaria"))
        f = ppm_d::diaria(apuracao, escala, salarioBase);
    else if (normalizada == QLatin1String("mensal"))
        f = ppm_d::mensal(apuracao, salarioBase);
    else
        f = ppm_d::proporcional(apuracao, salarioBase);
    const double adiant = std::isfinite(adiantamentos) ? ppm_d::semNegativo(adiantamentos) : 0.0;
    // Advances above the gross suggest 0, not a debt: gross 100 with advances 150 gives 0, while
    // valorBruto stays 100 and adiantamentos 150.
    r.valorSugerido = arredondarDinheiro(ppm_d::semNegativo(f.valor - adiant));
    r.valorBruto = arredondarDinheiro(f.valor);
    r.adiantamentos = arredondarDinheiro(adiant);
    r.dias = f.dias;
    r.valorExtras = f.extras;
    r.valorDescontos = f.descontos;
    return r;
}

}  // namespace vk
