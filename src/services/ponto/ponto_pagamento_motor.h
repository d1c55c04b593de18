#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "services/ponto/ponto_apuracao_service.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One day of a day-paid employee's suggestion.
struct PontoPagamentoDiaDetalhe {
    QDate data;
    PontoDuracao trabalhado{0};
    double valor = 0.0;
    bool valorPersonalizado = false;  // valued with the roster day's own daily value

    QString horasTrabalhadasFmt() const { return PontoHorasResumo::formatarDuracao(trabalhado); }
};

// Every amount is rounded to cents. The zero result has every amount 0 and no days.
struct PontoPagamentoResultado {
    double valorSugerido = 0.0;  // after advances
    QList<PontoPagamentoDiaDetalhe> dias;
    double valorExtras = 0.0;
    double valorDescontos = 0.0;
    double valorBruto = 0.0;  // before advances
    double adiantamentos = 0.0;
};

// The suggested pay of a computed period: the sum of the days for day-paid employees, the
// salary corrected by hourly overtime, deductions and days off worked for a monthly salary, the
// salary in proportion to the days present for a weekly or fortnightly one.
class PontoPagamentoMotor {
  public:
    PontoPagamentoMotor() = delete;

    // `salarioBase` is the daily value for a day-paid employee; one that is not above zero (or
    // not a number) gives the zero result. Advances that are not a number count as 0.
    static PontoPagamentoResultado calcular(const PontoApuracaoPeriodo& apuracao,
                                            const PontoEscalaConfig& escala,
                                            const std::optional<QString>& periodicidade,
                                            const std::optional<QString>& tipoRemuneracao,
                                            double adiantamentos, double salarioBase);
    // "diaria" when the type or the periodicity (lower-cased, trimmed) is "diaria", else "fixo".
    static QString normalizarTipoRemuneracao(const std::optional<QString>& tipoRemuneracao,
                                             const std::optional<QString>& periodicidade);
    static bool isRemuneracaoDiaria(const std::optional<QString>& tipoRemuneracao,
                                    const std::optional<QString>& periodicidade);

    // The amount written with two decimals and read back. The exact stored value is rounded, and
    // an exact half cent (1.125 is exactly that in binary) goes away from zero.
    static double arredondarDinheiro(double valor);
};

}  // namespace vk
