#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_batida_classifier.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct PontoRegistro;

// The direction of a punch against its expected time.
struct DesvioTolerancia {
    enum Value { ok, cedo, tarde };

    constexpr DesvioTolerancia(Value v = ok) : value(v) {}
    constexpr operator Value() const { return value; }
    bool operator==(const DesvioTolerancia& other) const { return value == other.value; }
    bool operator==(Value v) const { return value == v; }

    Value value;
};

// One punch measured minute against minute with its expected time. Only describes the punch:
// worked time, discounts and overtime never depend on it.
struct DesvioBatida {
    DesvioTolerancia status;
    int minutosAcimaTolerancia = 0;  // >= 0
    int desvioMinutos = 0;           // punch minus expected; negative when early
    TimeOfDay previsto;
    int toleranciaMinutos = 0;  // >= 0
    TipoBatidaPonto tipo;

    // Off the expected minute but no further than the tolerance (on time is not "within").
    bool dentroTolerancia() const;
    // "no horario", or "atrasado 7min (na tolerancia)", "adiantado 25min (acima tol.)".
    QString rotuloRelatorioPdf() const;
    // "" when nothing lies beyond the tolerance, else "+15min" / "-12min".
    QString detalheCurto() const;
    // "No horario", or the kind's late / early word ("Atraso", "Saida ant." ...).
    QString rotuloCurto() const;
    // The punch list's hint; `horarioTexto` is the punch time as the list shows it.
    QString tooltip(const QString& horarioTexto) const;

    bool operator==(const DesvioBatida&) const = default;
};

class PontoToleranciaService {
  public:
    PontoToleranciaService() = delete;

    // Seconds ignored, no wrap at midnight; a negative tolerance counts as 0.
    static DesvioBatida calcular(const QDateTime& horario, const TimeOfDay& previsto, TipoBatidaPonto tipo,
                                 int toleranciaMinutos);
    // One deviation per classified record that has an expected time: the roster day's times
    // (roster tolerance, 15 when it has none) or, without a roster or that weekday, the journey's.
    static QHash<qint64, DesvioBatida> mapaPorRegistroId(
        const QHash<qint64, BatidaClassificada>& classificadas,
        const std::optional<PontoEscalaConfig>& escala, const PontoJornadaConfig& jornada,
        const QList<PontoRegistro>& registros);
    // The expected time of a kind on a day's journey: none for extra punches and for break
    // punches on a day without a break.
    static std::optional<TimeOfDay> previstoPara(TipoBatidaPonto tipo, const PontoJornadaConfig& dia);
};

}  // namespace vk
