#pragma once

#include "domain/entities/ponto_jornada_config.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>

namespace vk {

struct PontoRegistro;

// Worked and expected times are exact; rules that speak of minutes truncate toward zero.
using PontoDuracao = std::chrono::microseconds;

// What a punch was, by its place in the day's expected sequence.
struct TipoBatidaPonto {
    // In this order wherever kinds are compared or listed.
    enum Value { entrada, saidaIntervalo, voltaIntervalo, saida, extra };

    constexpr TipoBatidaPonto(Value v = entrada) : value(v) {}
    constexpr operator Value() const { return value; }
    bool operator==(const TipoBatidaPonto& other) const { return value == other.value; }
    bool operator==(Value v) const { return value == v; }

    // "Entrada", "Saida p/ intervalo", "Volta intervalo", "Saida", "Batida extra".
    QString rotulo() const;
    static const QList<TipoBatidaPonto>& values();

    Value value;
};

struct BatidaClassificada {
    QDateTime horario;
    TipoBatidaPonto tipo;

    bool operator==(const BatidaClassificada&) const = default;
};

struct PontoDiaResumo {
    QList<BatidaClassificada> batidas;  // ascending by time
    PontoDuracao duracao{0};            // never negative
    bool incompleto = false;
};

struct PontoHorasResumo {
    PontoDuracao total{0};
    int quantidadeBatidas = 0;
    int quantidadeDias = 0;
    bool incompleto = false;  // some day has an odd number of punches

    // "45min", "2h", "2h 15min".
    static QString formatarDuracao(PontoDuracao d);
    // "0 min" below one minute, else formatarDuracao of that many minutes.
    static QString formatarMinutos(qint64 minutos);
    QString totalFormatado() const { return formatarDuracao(total); }
};

// Whole minutes of a duration, truncated toward zero.
qint64 pontoMinutosInteiros(PontoDuracao d);
// The exact time between two instants.
PontoDuracao pontoDuracaoEntre(const QDateTime& de, const QDateTime& ate);
// Hour x 60 + minute of the punch's local time; seconds ignored.
int pontoMinutoDoDia(const QDateTime& horario);

class PontoBatidaClassifier {
  public:
    PontoBatidaClassifier() = delete;

    // The kinds by position only (entry, break out, break in, exit; or entry, exit without a
    // break), sorted ascending; punches past the sequence are extra.
    static QList<BatidaClassificada> classificarBatidas(const QList<QDateTime>& batidas,
                                                        const PontoJornadaConfig& jornada);
    static PontoDiaResumo resumoDia(const QList<QDateTime>& batidas, const PontoJornadaConfig& jornada);
    // Punches classified per employee and day against the company journey, keyed
    // by record id. Records without a readable time are skipped; those without an id still take
    // their place in the day's sequence.
    static QHash<qint64, BatidaClassificada> mapaPorRegistroId(const QList<PontoRegistro>& registros,
                                                               const PontoJornadaConfig& jornada);
};

class PontoHorasCalculator {
  public:
    PontoHorasCalculator() = delete;

    // Pairs the punches of each calendar day in order (1st with 2nd, 3rd with 4th ...).
    static PontoHorasResumo calcular(const QList<QDateTime>& batidas);
};

}  // namespace vk
