#pragma once

#include "core/json/json_object.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// What one punch card of the time-control list shows: its texts, its badges in order and the
// buttons it offers. Built from the punch records as the server sent them, so a card never
// reads the records again while it is painted.
namespace vk::ponto_lista {

// The badge colours: fixed palette shades, or a role of the look in force.
enum class CorBadge {
    verde,
    laranja,
    azul,
    vermelho,
    cinza300,
    cinza200,
    ambar,
    secundario,
    terciario,
    superficie,
};

struct Badge {
    QString texto;
    CorBadge cor = CorBadge::cinza200;
    QString tooltip;
    bool operator==(const Badge&) const = default;
};

// The buttons of a card, in the order they stand.
enum class AcaoRegistro { historico, confirmarRh, reativar, invalidar };

// The maps computed over the active punches of the list, keyed by punch id.
struct AnaliseRegistros {
    QHash<qint64, BatidaClassificada> classificacao;
    QHash<qint64, DesvioBatida> desvios;
    QHash<qint64, PontoRegistroMetadados> metadados;
};

struct LinhaRegistro {
    std::optional<qint64> id;
    QString nomeExibicao;
    // The formatted reference, or "-" without one; shown under the name only with a resolved name.
    QString documento;
    bool temNomeResolvido = false;
    QString dataHoraTexto;
    // The label of the history sheet: the time text, else "#" + id.
    QString rotuloHistorico;
    bool invalidado = false;
    bool manual = false;
    bool duplicata = false;
    // "Invalidado por ..." and "Incluido por ..." lines, empty when they have nothing to say.
    QString linhaInvalidacao;
    QString linhaManual;
    // The badges in the column forms' order.
    QList<Badge> badges;
    // How many leading badges stand before the buttons in the one-line row (the invalidation's,
    // or "Manual" of an active punch); an invalidated manual punch's "Manual" follows them there
    // and the row leaves it out.
    int badgesAntesDosBotoes = 0;
    bool omitirManualNaLinha = false;
    QList<AcaoRegistro> acoes;
    // Who the card belongs to, for lookups by tests and the history label.
    JsonObject registro;
};

// The analysis of the active punches among `registros` (classification against the journey,
// deviations against the schedule or journey, metadata).
AnaliseRegistros analisar(const QList<JsonObject>& registros, const PontoJornadaConfig& jornada,
                          const std::optional<PontoEscalaConfig>& escala);

// One card per punch, in order. `gestorRh` offers "Confirmar invalidacao" on pending punches.
std::vector<LinhaRegistro> montarLinhas(const QList<JsonObject>& registros, const AnaliseRegistros& analise,
                                        const PontoMapaNomes& nomes, bool gestorRh);

// The tooltip (the button's name) of an action; the duplicate's invalidation reads apart.
QString rotuloAcao(AcaoRegistro acao, bool duplicata);

}  // namespace vk::ponto_lista
