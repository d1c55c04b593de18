#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/regra_pagamento.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The time-control tab's period chips.
struct PontoPeriodoPreset {
    enum Value { hoje, semana, mes, personalizado };

    constexpr PontoPeriodoPreset(Value v = hoje) : value(v) {}
    constexpr operator Value() const { return value; }
    bool operator==(const PontoPeriodoPreset& other) const { return value == other.value; }
    bool operator==(Value v) const { return value == v; }

    // "Hoje", "Semana", "Mes", "Periodo".
    QString rotulo() const;
    static const QList<PontoPeriodoPreset>& values();

    Value value;
};

// A filter period as the server is asked for it.
struct PontoPeriodoRange {
    QDateTime inicio;
    QDateTime fim;

    // "yyyy-MM-dd 00:00:00" of the start; the year padded to four digits.
    QString dataInicioApi() const;
    // "yyyy-MM-dd 23:59:59" of the end's date (its time is not used).
    QString dataFimApi() const;
    // Both dates in `formatoData`; one text when they read the same.
    QString rotuloCurto(const QString& formatoData) const;
};

// The days a payment covers, both included.
struct PagamentoPeriodoRange {
    QDate inicio;
    QDate fim;

    bool operator==(const PagamentoPeriodoRange&) const = default;
};

// A chosen range of days for the "Periodo" chip.
struct PontoDatasPersonalizadas {
    QDate inicio;
    QDate fim;
};

// The period of a chip. `agora` is the program's clock unless given.
PontoPeriodoRange resolverPeriodo(PontoPeriodoPreset preset,
                                  const std::optional<PontoDatasPersonalizadas>& personalizado = std::nullopt,
                                  const std::optional<QDateTime>& agora = std::nullopt);

// The pay period a suggested payment covers, from the employee's pay rule on the server (its
// calendar and period modes, periodicity, remuneration type, weekday, day of the month
// (else payday) and anchor; texts compared in lower case, what the rule lacks takes its
// default). Days step by calendar date. A reference instant that is not given is the
// program's clock.
class PagamentoPeriodoResolver {
  public:
    PagamentoPeriodoResolver() = delete;

    static PagamentoPeriodoRange resolverParaSugestao(const std::optional<QDateTime>& referencia,
                                                      const std::optional<RegraPagamento>& regra,
                                                      const QHash<int, bool>& trabalhaPorDia,
                                                      const std::optional<QDate>& ultimoPagamento);
    static PagamentoPeriodoRange resolver(const std::optional<QDateTime>& referencia,
                                          const std::optional<RegraPagamento>& regra,
                                          const std::optional<QDate>& ultimoPagamento);
    // The roster's n worked days ending the day before the due date (n counted in the map;
    // a weekday the map lacks is worked Monday to Friday).
    static PagamentoPeriodoRange periodoEscalaAntesVencimento(const QHash<int, bool>& trabalhaPorDia,
                                                              const QDate& vencimento);
    // Weekday -> worked, one entry per roster day (a later day of the same weekday wins).
    static QHash<int, bool> trabalhaMapFromEscala(const PontoEscalaConfig& escala);
};

}  // namespace vk
