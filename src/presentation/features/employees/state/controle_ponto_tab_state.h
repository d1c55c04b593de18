#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro.h"
#include "domain/entities/ponto_resumo_invalidacoes.h"
#include "presentation/state/load_state.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_periodo_resolver.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace vk {

// The "Controle de Ponto" tab: a period's punches of every employee (filtered on screen), the
// registered clocks with their last test, the employee choice and the journey in force.
struct ControlePontoTabState {
    // The first load has not finished; later loads keep the previous data on screen.
    bool carregando = true;
    bool testandoStatus = false;
    bool importando = false;
    QList<PontoDispositivoConfig> dispositivos;
    // Device local id -> last test.
    QHash<QString, PontoStatusConexao> statusPorDispositivo;
    QList<PontoRegistro> registros;
    // The server answered as many punches as were asked for: the period may hold more.
    bool registrosNoLimite = false;
    // Where the read of the period's punches stands; after a failure `registros` are the last
    // ones read (or none), kept on screen under the failure and never acted on.
    LoadState registrosCarga;
    // The last read of the punches was answered: the list is the server's, and the actions, the
    // duplicate suggestions, the summary and the report may work from it.
    bool registrosLidos = false;
    QList<Employee> funcionarios;
    // The employee register could not be read: `funcionarios` are the last ones read (or none),
    // the choices then come from them and the punches, and the tab says the register is missing
    // instead of saying there is nobody.
    std::optional<QString> funcionariosErro;
    PontoMapaNomes nomesPorRef;
    QList<PontoColaboradorOpcao> opcoesColaboradores;
    // "cod:" / "ref:" key of the chosen employee; none for everybody.
    std::optional<QString> colaboradorChave;
    PontoPeriodoPreset periodoPreset = PontoPeriodoPreset::hoje;
    std::optional<std::pair<QDate, QDate>> periodoPersonalizado;
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    // The company journey could not be read: `jornada` is the one held before (the standard week
    // at first), and no balance is worked out on it.
    std::optional<QString> jornadaErro;
    std::optional<PontoEscalaConfig> escalaColaborador;
    // The chosen employee's schedule could not be read: no balance is worked out without it.
    std::optional<QString> escalaErro;
    QSet<qint64> duplicatasIgnoradas;
    // HR's summary of the period's invalidations; none for anybody else and when it could not be
    // read (another period's is never shown).
    std::optional<PontoResumoInvalidacoes> resumoInvalidacoes;

    bool operator==(const ControlePontoTabState&) const = default;
};

}  // namespace vk
