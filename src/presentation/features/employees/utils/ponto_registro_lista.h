#pragma once

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What one punch card of the time-control list shows: its texts, its badges in order and the
// buttons it offers. Built from the punch records of the server's listing, so a card never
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
    // Who the card belongs to, for lookups by tests and the history label. Shared and never
    // changed, so that a card kept between builds is copied without copying its punch.
    std::shared_ptr<const PontoRegistro> registro;
};

// The analysis of the active punches among `registros` (classification against the journey,
// deviations against the schedule or journey, metadata).
AnaliseRegistros analisar(const QList<PontoRegistro>& registros, const PontoJornadaConfig& jornada,
                          const std::optional<PontoEscalaConfig>& escala);

// One card per punch, in order. `gestorRh` offers "Confirmar invalidacao" on pending punches.
std::vector<LinhaRegistro> montarLinhas(const QList<PontoRegistro>& registros,
                                        const AnaliseRegistros& analise, const PontoMapaNomes& nomes,
                                        bool gestorRh);

// The cards of a list kept between builds: the analysis groups punches by employee and day, so
// after an action reloads the period only the groups whose punches changed are analysed and
// their cards built again; the others are reused. A change of journey, schedule, names or role
// builds everything again.
class LinhasIncrementais {
  public:
    // The same cards montarLinhas(registros, analisar(registros, jornada, escala), nomes, gestorRh)
    // gives.
    std::vector<LinhaRegistro> montar(const QList<PontoRegistro>& registros,
                                      const PontoJornadaConfig& jornada,
                                      const std::optional<PontoEscalaConfig>& escala,
                                      const PontoMapaNomes& nomes, bool gestorRh);
    // How many employee-days the last build analysed.
    qsizetype gruposRefeitos() const { return m_refeitos; }
    void limpar();

  private:
    struct Grupo {
        // The ids of its punches in order; a group with a punch without id is never reused.
        QList<qint64> ids;
        bool reutilizavel = false;
        std::vector<LinhaRegistro> linhas;
    };
    struct Contexto {
        PontoJornadaConfig jornada;
        std::optional<PontoEscalaConfig> escala;
        PontoMapaNomes nomes;
        bool gestorRh = false;
        bool operator==(const Contexto&) const = default;
    };
    std::optional<Contexto> m_contexto;
    QHash<QString, Grupo> m_grupos;
    // Where each punch of the last build stands by id: its group's key and its place there (the
    // card there holds the punch as it was).
    QHash<qint64, std::pair<QString, qsizetype>> m_porId;
    qsizetype m_refeitos = 0;
};

// The tooltip (the button's name) of an action; the duplicate's invalidation reads apart.
QString rotuloAcao(AcaoRegistro acao, bool duplicata);

}  // namespace vk::ponto_lista
