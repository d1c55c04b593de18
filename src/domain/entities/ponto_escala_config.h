#pragma once

#include "domain/entities/ponto_jornada_config.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

namespace vk {

// One weekday of an employee's roster; for day-paid employees, how the day is paid.
struct PontoEscalaDiaConfig {
    int diaSemana = 1;
    bool trabalha = false;
    TimeOfDay entrada{8, 0};
    TimeOfDay saidaIntervalo{12, 0};
    TimeOfDay voltaIntervalo{13, 0};
    TimeOfDay saida{18, 0};
    bool usaIntervalo = true;
    // "herda_base" or "personalizado"; an unknown text is kept and paid as "herda_base".
    QString modoValorDiaria = QStringLiteral("herda_base");
    std::optional<double> valorDiaria;

    static PontoEscalaDiaConfig fromJson(const JsonObject& json);
    static PontoEscalaDiaConfig fromJornadaDia(const PontoJornadaDiaConfig& dia);
    JsonObject toJson() const;
    PontoJornadaConfig toJornada(int toleranciaMinutos) const;
    // The mode is always replaced; the value only when one is given.
    PontoEscalaDiaConfig copyWith(const QString& modoValorDiaria,
                                  std::optional<double> valorDiaria = std::nullopt) const;
    // Expected work time: zero on a day off; times out of order are not clamped.
    std::chrono::microseconds cargaEsperada() const;

    bool operator==(const PontoEscalaDiaConfig&) const = default;
};

// One employee's weekly roster.
struct PontoEscalaConfig {
    std::optional<qint64> id;
    std::optional<qint64> codigoFuncionario;
    std::optional<QString> nome;
    // Absent means the rules' default of 15.
    std::optional<int> toleranciaMinutos;
    QList<PontoEscalaDiaConfig> dias;

    static PontoEscalaConfig fromJson(const JsonObject& json);
    JsonObject toJson() const;
    // "Padrao seg-sex": the journey's days (or the default journey's) for that employee.
    static PontoEscalaConfig padraoSemanal(std::optional<qint64> codigoFuncionario,
                                           const PontoJornadaConfig& jornada);
    std::optional<PontoEscalaDiaConfig> dia(int diaSemana) const;

    bool operator==(const PontoEscalaConfig&) const = default;
};

}  // namespace vk
