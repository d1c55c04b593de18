#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_periodo_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// A punch the metadata marks as a repeat of the one before it, offered for invalidation.
struct PontoDuplicataSugestao {
    qint64 registroId = 0;
    PontoRegistro registro;
    // "HH:mm" of the punch it repeats, or "-".
    QString baseHora;

    // The punch's own time in `formatoHora`, or "-" without a readable one.
    QString rotuloHora(const QString& formatoHora) const;

    bool operator==(const PontoDuplicataSugestao&) const = default;
};

class PontoDuplicataDetector {
  public:
    PontoDuplicataDetector() = delete;

    // The active punches with a numeric id, not ignored, that the metadata marks as duplicates,
    // in the punches' order.
    static QList<PontoDuplicataSugestao> listar(const QSet<qint64>& ignorados,
                                                const QHash<qint64, PontoRegistroMetadados>& metadados,
                                                const QList<PontoRegistro>& registros);
};

// The banner's sentence: one suggestion by its time and base, several by their count.
QString textoDuplicataAlerta(const QList<PontoDuplicataSugestao>& sugestoes, const QString& formatoHora);

// What the time-control tab computes for the chosen employee on every build.
namespace ponto_resumo {

// The period computation of one employee's active punches; none without a loaded schedule.
std::optional<PontoApuracaoPeriodo> apuracaoColaborador(const QList<PontoRegistro>& registrosFiltrados,
                                                        const PontoPeriodoRange& periodo,
                                                        const std::optional<PontoEscalaConfig>& escala,
                                                        const PontoJornadaConfig& jornada,
                                                        const std::optional<QString>& periodicidade);

// Worked time, active punches (also those whose time does not parse), days with worked time
// and whether some day does not close; none without a computation.
std::optional<PontoHorasResumo> resumoHorasColaborador(const std::optional<PontoApuracaoPeriodo>& apuracao,
                                                       const QList<PontoRegistro>& registrosFiltrados);

// Green above zero, orange below, none (the default colour) at zero: days for the day-paid,
// whole minutes otherwise.
std::optional<QColor> corSaldoDiaApuracao(const PontoApuracaoPeriodo& apuracao);

// The options owning at least one active punch of the period, in the options' order.
QList<PontoColaboradorOpcao> colaboradoresComRegistrosAtivos(const QList<PontoRegistro>& registros,
                                                             const QList<PontoColaboradorOpcao>& opcoes);

}  // namespace ponto_resumo

}  // namespace vk
