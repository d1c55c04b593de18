#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "core/json/json_object.h"

#include <chrono>
#include <optional>

namespace vk {

// A time of day as the schedules store it: hour and minute, not range-checked (27:75 stays
// 27:75), so what the server holds survives a round trip.
struct TimeOfDay {
    int hora = 0;
    int minuto = 0;

    // "HH:mm", each part padded to two digits.
    QString toString() const;
    // Minutes since midnight, for exact differences.
    std::chrono::minutes minutos() const { return std::chrono::minutes(hora * 60 + minuto); }
    bool operator==(const TimeOfDay&) const = default;
};

// One weekday (1 Monday .. 7 Sunday) of the company's journey.
struct PontoJornadaDiaConfig {
    int diaSemana = 1;
    bool trabalha = true;
    TimeOfDay entrada{8, 0};
    TimeOfDay saidaIntervalo{12, 0};
    TimeOfDay voltaIntervalo{13, 0};
    TimeOfDay saida{18, 0};
    bool usaIntervalo = true;

    static PontoJornadaDiaConfig fromJson(const JsonObject& json);
    JsonObject toJson() const;
    PontoJornadaDiaConfig copyWith(std::optional<bool> trabalha = std::nullopt,
                                   std::optional<TimeOfDay> entrada = std::nullopt,
                                   std::optional<TimeOfDay> saidaIntervalo = std::nullopt,
                                   std::optional<TimeOfDay> voltaIntervalo = std::nullopt,
                                   std::optional<TimeOfDay> saida = std::nullopt,
                                   std::optional<bool> usaIntervalo = std::nullopt) const;
    // "Folga", or the day's times.
    QString rotuloResumo() const;
    // "Segunda" .. "Domingo"; "Dia <n>" for another number.
    static QString nomeDia(int diaSemana);
    QString nomeDia() const { return nomeDia(diaSemana); }

    bool operator==(const PontoJornadaDiaConfig&) const = default;
};

// The company's working-day schedule: base times, tolerance and one entry per weekday.
struct PontoJornadaConfig {
    TimeOfDay entrada{8, 0};
    TimeOfDay saidaIntervalo{12, 0};
    TimeOfDay voltaIntervalo{13, 0};
    TimeOfDay saida{18, 0};
    int toleranciaMinutos = 15;
    bool usaIntervalo = true;
    QList<PontoJornadaDiaConfig> dias;

    // 08:00, break 12:00-13:00, 18:00, tolerance 15, Monday to Friday worked.
    static PontoJornadaConfig padraoSemanal();
    static PontoJornadaConfig fromJson(const JsonObject& json);
    JsonObject toJson() const;
    // The leading "H:mm" or "HH:mm" of the value's text; anything else gives `horaPadrao`:00.
    static TimeOfDay parseHora(const QVariant& value, int horaPadrao);

    std::optional<PontoJornadaDiaConfig> dia(int diaSemana) const;
    // The journey with that weekday's times, or the journey itself when the day is missing.
    PontoJornadaConfig jornadaParaDia(int diaSemana) const;
    PontoJornadaConfig copyWith(const QList<PontoJornadaDiaConfig>& dias) const;
    QString rotuloResumo() const;

    // Seven days built from the base times, Monday to Friday worked.
    QList<PontoJornadaDiaConfig> diasGerados() const;

    bool operator==(const PontoJornadaConfig&) const = default;
};

// Readings shared by the journey, its days and the roster days.
namespace ponto_config_leitura {
// "usa_intervalo" false, else "usaIntervalo" false, turns the break off; anything else keeps it.
bool lerUsaIntervalo(const JsonObject& json);
// "dia_semana" (or "diaSemana") as an integer, 1 when unreadable, clamped to 1..7.
int lerDiaSemana(const JsonObject& json);
// The four times with their default hours 8, 12, 13 and 18.
void lerHorarios(const JsonObject& json, TimeOfDay& entrada, TimeOfDay& saidaIntervalo,
                 TimeOfDay& voltaIntervalo, TimeOfDay& saida);
}  // namespace ponto_config_leitura

}  // namespace vk
