/*
 * Drives the time-clock tab: it loads devices, employees, punches and the company journey from the
 * data source, keeps them in one observable state, and derives filters, balances and reports from
 * that state. Work runs as coroutines that read first and then publish through update(), so state
 * may change across each co_await. Punch reads go through buscarRegistros, where a ticket drops
 * answers that a newer request has overtaken; guardarRegistros then stores the accepted list.
 * Questions to the user are optional callbacks in m_perguntas, and an action whose callback is
 * absent ends without doing anything. Changes to a punch are sent to the server first and shown by
 * rereading the list, not by editing it locally.
 */
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/permission_service.h"
#include "domain/entities/ponto_registro_status.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_sync_service.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QPointer>

namespace vk {

namespace controle_ponto_controller_detail {

// The leading space matters: this text is appended straight after the import's own message.
const QString kFalhaUpload =
    QStringLiteral(" Falha ao enviar as batidas ao servidor; nada foi gravado. Tente de novo.");

// The register's names, then the names the punches carry for references the register lacks.
PontoMapaNomes nomesPorRef(const QList<Employee>& funcionarios, const QList<PontoRegistro>& registros) {
    PontoMapaNomes nomes = montarMapaNomesFuncionarios(funcionarios);
    for (const PontoRegistro& r : registros) {
        const QString nome = r.nomeFuncionario.value_or(QString());
        const QString ref = refRegistro(r);
        // A punch lacking either the name or the reference adds nothing, so this loop never puts a
        // blank name in the map.
        if (nome.isEmpty() || ref.isEmpty()) continue;
        for (const QString& v : variantesRefPonto(ref)) nomes.insert(v, nome);
    }
    return nomes;
}

// The one filter buscarFuncionarios reads with, so the employee list held in state comes from a
// query for status "ativo".
EmployeeListFilter ativos() {
    EmployeeListFilter f;
    f.status = QStringLiteral("ativo");
    return f;
}

}  // namespace controle_ponto_controller_detail

namespace cpc_d = controle_ponto_controller_detail;

// Construction reads nothing; the tab holds a default state until iniciar or atualizarAoEntrar
// runs. The device service is built on the same data source as the controller.
ControlePontoController::ControlePontoController(SalesLocalDataSource& dataSource,
                                                 ControlePontoPerguntas perguntas, QObject* parent)
    : StateController(ControlePontoTabState{}, parent),
      m_dataSource(dataSource),
      m_dispositivoService(dataSource),
      m_perguntas(std::move(perguntas)) {}

// The first load is queued on the clock instead of started inside the caller, and the status timer
// is armed at once without waiting for it. Both callbacks hold a QPointer, which turns null when
// the controller is destroyed, so a late callback does nothing.
void ControlePontoController::iniciar() {
    const QPointer<ControlePontoController> self(this);
    Clock::instance().schedule(0, this, [self] {
        if (self) vk::spawn(self->carregar());
    });
    m_statusTimer.start(Clock::instance(), kIntervaloStatusMs, [self] {
        // A tick that finds the previous test still going lets it finish: the clocks are tested
        // one after the other, never twice at once.
        if (self && !self->m_testeSilenciosoRodando) vk::spawn(self->atualizarStatus(true));
    });
}

// ---- derived values ----

std::optional<PontoColaboradorOpcao> ControlePontoController::colaboradorSelecionado() const {
    // Resolved from the key on each call, not stored, so it follows the current option list. It is
    // empty when no key is chosen or the key is no longer listed.
    return opcaoColaboradorPorChave(state().opcoesColaboradores, state().colaboradorChave);
}

bool ControlePontoController::gestorRhPonto() {
    return PermissionService::isMaster() || PermissionService::has(QStringLiteral("funcionarios.gerenciar"));
}

// The first device flagged as default wins; with no flag the first in the list serves. Given A and
// B with only B flagged the result is B, with neither flagged it is A, and an empty list gives
// nullopt.
std::optional<PontoDispositivoConfig> ControlePontoController::dispositivoPadrao() const {
    const auto& lista = state().dispositivos;
    for (const PontoDispositivoConfig& d : lista)
        if (d.padrao) return d;
    if (lista.isEmpty()) return std::nullopt;
    return lista.first();
}

// Worked out from the clock on each call, so a range needed across a co_await should be taken once
// and kept. The custom dates are passed along whenever they exist, even if another preset is
// active.
PontoPeriodoRange ControlePontoController::periodo() const {
    std::optional<PontoDatasPersonalizadas> personalizado;
    if (state().periodoPersonalizado)
        personalizado = PontoDatasPersonalizadas{state().periodoPersonalizado->first,
                                                 state().periodoPersonalizado->second};
    return resolverPeriodo(state().periodoPreset, personalizado, Clock::instance().now());
}

// The row cap sent with a punch read and later compared with the number of rows returned. It
// depends on the current preset, so the two uses must see the same value: a list of 200 is full
// for today but not for a longer period.
int ControlePontoController::limiteRegistros() const {
    return state().periodoPreset == PontoPeriodoPreset::hoje ? 200 : 500;
}

// Without a chosen employee the whole list is returned. For a listed one the punches are grouped
// for all options at once and cached, so switching between employees costs only a lookup while the
// data stays the same.
QList<PontoRegistro> ControlePontoController::registrosFiltrados() const {
    const ControlePontoTabState& s = state();
    if (!s.colaboradorChave) return s.registros;
    if (const std::optional<qsizetype> posicao =
            posicaoOpcaoPorChave(s.opcoesColaboradores, s.colaboradorChave)) {
        // The cache keeps the very lists it was built from and is rebuilt when either differs.
        // QList shares its data implicitly, so comparing with an unchanged copy is cheap.
        if (!m_indice || m_indice->registros != s.registros || m_indice->opcoes != s.opcoesColaboradores)
            m_indice = IndicePorColaborador{s.registros, s.opcoesColaboradores,
                                            registrosPorOpcao(s.registros, s.opcoesColaboradores)};
        // The position found in the option list is used directly as the index here, so
        // registrosPorOpcao has to keep one entry per option, in the same order.
        return m_indice->porOpcao.at(*posicao);
    }
    // A key of nobody listed: read as the key says.
    QList<PontoRegistro> out;
    for (const PontoRegistro& r : state().registros)
        if (registroPertenceChaveSeletor(r, *state().colaboradorChave, state().opcoesColaboradores))
            out.append(r);
    return out;
}

QString ControlePontoController::falhaRegistros() {
    return loadFailedMessage(QStringLiteral("os registros de ponto"));
}

QString ControlePontoController::falhaColaboradores() {
    return loadFailedMessage(QStringLiteral("os colaboradores"));
}

// Returns true when the caller must stop, having already told the user why. Callers test their
// question callback before this one, so an absent callback ends the action with no message.
bool ControlePontoController::recusarSemRegistros() {
    if (state().registrosLidos) return false;
    avisar(falhaRegistros());
    return true;
}

// Works on the state handed over by update(), so call it inside one. The limit must be the one the
// read was made with: with a limit of 200, 199 rows count as complete while 200 raise
// registrosNoLimite, even if the period holds exactly 200. Setting registrosLidos here is what
// lets actions and balances run again after a failed read.
void ControlePontoController::guardarRegistros(ControlePontoTabState& s,
                                               const QList<PontoRegistro>& registros, int limite) {
    s.registros = registros;
    s.registrosNoLimite = registros.size() >= limite;
    s.registrosCarga.succeed(registros.isEmpty());
    s.registrosLidos = true;
}

QString ControlePontoController::avisoLimite() const {
    if (!state().registrosNoLimite) return {};
    return QStringLiteral("Mostrando as primeiras ") + QString::number(state().registros.size()) +
           QStringLiteral(" batidas do periodo. Escolha um periodo menor ou um colaborador.");
}

// Reads s.funcionarios and s.nomesPorRef, so both must be up to date in s before the call. A
// chosen key that the new list lacks is dropped, which brings the tab back to showing everyone.
void ControlePontoController::atualizarOpcoesColaboradores(ControlePontoTabState& s,
                                                           const QList<PontoRegistro>& registros) {
    s.opcoesColaboradores = montarOpcoesColaboradores(s.funcionarios, s.nomesPorRef, registros);
    if (s.colaboradorChave && !opcaoColaboradorPorChave(s.opcoesColaboradores, s.colaboradorChave))
        s.colaboradorChave.reset();
}

// Splits the punches at local midnight of the given day and returns the kept ones with the count
// of the rest. For 10 March, a punch at 23:59 on the 9th is counted and one at 00:00 on the 10th
// is kept. A punch without a time cannot be compared and is kept.
std::pair<QList<PontoRegistro>, int> ControlePontoController::filtrarDesde(
    const QList<PontoRegistro>& registros, const QDate& desde) {
    const QDateTime corte(desde, QTime(0, 0));
    QList<PontoRegistro> mantidos;
    int ignorados = 0;
    for (const PontoRegistro& r : registros) {
        if (r.dataHora && *r.dataHora < corte) {
            ++ignorados;
            continue;
        }
        mantidos.append(r);
    }
    return {mantidos, ignorados};
}

// Matches by id and never appends, so a device the state does not list leaves it unchanged.
void ControlePontoController::substituirDispositivo(const PontoDispositivoConfig& salvo) {
    update([&](ControlePontoTabState& s) {
        for (PontoDispositivoConfig& d : s.dispositivos)
            if (d.id == salvo.id) d = salvo;
    });
}

// ---- loading ----

OwnedTask<void> ControlePontoController::atualizarAoEntrar() {
    // The load has to finish first, because the default device is taken from the list it
    // publishes. With no devices there is nothing to import from.
    co_await carregar();
    const std::optional<PontoDispositivoConfig> padrao = dispositivoPadrao();
    if (!padrao) co_return;
    co_await importarRegistros(*padrao, true);
}

// The reads run one after another and their results are published in a single update, so options,
// names and punches change together. Each part fails on its own: employees, punches or journey
// that could not be read keep their previous value.
OwnedTask<void> ControlePontoController::carregar() {
    const QList<PontoDispositivoConfig> dispositivos = co_await m_dispositivoService.carregarLista();
    const std::optional<QList<Employee>> lidos = co_await buscarFuncionarios();
    const QList<Employee> funcionarios = lidos.value_or(state().funcionarios);
    const std::optional<QList<PontoRegistro>> registros = co_await buscarRegistros();
    const ReadResult<std::optional<PontoJornadaConfig>> jornada =
        co_await m_dataSource.fetchPontoJornadaResult();
    // When the punch read fails or is overtaken, names and options are still built from the
    // punches on screen, so those rows do not lose their employee.
    const QList<PontoRegistro> punches = registros.value_or(state().registros);
    const PontoMapaNomes nomes = cpc_d::nomesPorRef(funcionarios, punches);
    const int limite = limiteRegistros();
    update([&](ControlePontoTabState& s) {
        s.dispositivos = dispositivos;
        s.funcionarios = funcionarios;
        s.funcionariosErro = lidos ? std::nullopt : std::optional<QString>(falhaColaboradores());
        s.nomesPorRef = nomes;
        if (registros) guardarRegistros(s, *registros, limite);
        // An answer with no journey stored means the standard week applies. A failed read instead
        // keeps the old journey and sets jornadaErro, which blocks balances and reports until a
        // later read succeeds.
        if (jornada) {
            s.jornada = jornada.value().value_or(PontoJornadaConfig::padraoSemanal());
            s.jornadaErro.reset();
        } else {
            s.jornadaErro = jornada.error();
        }
        atualizarOpcoesColaboradores(s, punches);
        s.carregando = false;
    });
    // Comes after the update that clears carregando, so a clock that is slow to answer does not
    // hold the tab in its loading state.
    co_await atualizarStatus(false);
    co_await carregarResumoInvalidacoes();
}

// Nullopt means the read failed, while an empty list is a valid answer. Callers rely on the
// difference to keep the previous employees on failure.
OwnedTask<std::optional<QList<Employee>>> ControlePontoController::buscarFuncionarios() {
    const EmployeeListFilter filtro = cpc_d::ativos();
    ReadResult<QList<Employee>> lida = co_await m_dataSource.fetchEmployeeRecordsResult(500, filtro);
    if (!lida) co_return std::nullopt;
    co_return std::optional<QList<Employee>>(std::move(lida).value());
}

OwnedTask<void> ControlePontoController::recarregarColaboradores() {
    const std::optional<QList<Employee>> lidos = co_await buscarFuncionarios();
    update([&](ControlePontoTabState& s) {
        if (!lidos) {
            // The register shown before stays; only the failure is told.
            s.funcionariosErro = falhaColaboradores();
            return;
        }
        s.funcionarios = *lidos;
        s.funcionariosErro.reset();
        // The new employees must already be in s, since the names are built from them, and the
        // options on the next line use both.
        s.nomesPorRef = cpc_d::nomesPorRef(s.funcionarios, s.registros);
        atualizarOpcoesColaboradores(s, s.registros);
    });
}

OwnedTask<std::optional<QList<PontoRegistro>>> ControlePontoController::buscarRegistros() {
    // Two reads can overlap, for instance when the period is changed twice quickly. If the first
    // takes ticket 1 and the second ticket 2, an answer to 1 is dropped even when it arrives last,
    // so the list never shows a period that was left behind.
    const RequestTicket::Number ticket = m_registrosTicket.next();
    const PontoPeriodoRange range = periodo();
    const QString inicio = range.dataInicioApi();
    const QString fim = range.dataFimApi();
    const int limite = limiteRegistros();
    update([](ControlePontoTabState& s) { s.registrosCarga.begin(); });
    ReadResult<QList<PontoRegistro>> lida = co_await m_dataSource.fetchPontoRegistros(inicio, fim, limite);
    // An overtaken read leaves the state alone, because the newer one now owns the loading flag.
    // Callers get the same nullopt as for a failure and in both cases store nothing.
    if (!m_registrosTicket.isLatest(ticket)) co_return std::nullopt;
    if (!lida) {
        // A list that could not be read is not a period without punches: the ones shown stay,
        // under the failure, and nothing acts on them until a read succeeds.
        update([](ControlePontoTabState& s) {
            s.registrosCarga.fail(falhaRegistros());
            s.registrosLidos = false;
        });
        co_return std::nullopt;
    }
    // On success the list is only handed back: registrosCarga was put in progress above and stays
    // so until the caller passes the list to guardarRegistros.
    co_return std::optional<QList<PontoRegistro>>(std::move(lida).value());
}

OwnedTask<void> ControlePontoController::recarregarRegistros() {
    // Taken before the wait, so it matches the limit used by the request even if the user switches
    // preset meanwhile.
    const int limite = limiteRegistros();
    const std::optional<QList<PontoRegistro>> registros = co_await buscarRegistros();
    if (registros) {
        update([&](ControlePontoTabState& s) {
            guardarRegistros(s, *registros, limite);
            atualizarOpcoesColaboradores(s, *registros);
        });
    }
    co_await carregarResumoInvalidacoes();
}

OwnedTask<void> ControlePontoController::carregarResumoInvalidacoes() {
    // A user without the permission gets no summary, and one left from before is removed. The
    // check on the state avoids an update that would change nothing.
    if (!gestorRhPonto()) {
        if (state().resumoInvalidacoes)
            update([](ControlePontoTabState& s) { s.resumoInvalidacoes.reset(); });
        co_return;
    }
    const std::optional<PontoColaboradorOpcao> opcao = colaboradorSelecionado();
    // No selection and a selected employee without a code both give nullopt, so the query is then
    // made without an employee code.
    const std::optional<qint64> codigo = opcao ? opcao->codigoFuncionario : std::nullopt;
    const PontoPeriodoRange range = periodo();
    const QDateTime inicio = range.inicio;
    const QDateTime fim = range.fim;
    // A summary only: one that could not be read is not shown (never another period's).
    const ReadResult<PontoResumoInvalidacoes> resumo =
        co_await m_dataSource.fetchResumoInvalidacoesPonto(codigo, inicio, fim);
    update([&](ControlePontoTabState& s) {
        s.resumoInvalidacoes = resumo ? std::optional<PontoResumoInvalidacoes>(resumo.value()) : std::nullopt;
    });
}

// ---- import ----

OwnedTask<void> ControlePontoController::importarRegistros(PontoDispositivoConfig dispositivo,
                                                           bool silencioso) {
    // A second manual import while one runs does nothing; the silent one on entering the tab
    // does not look.
    if (!silencioso && state().importando) co_return;
    // From here each way out has to lower the flag again, since a manual import refuses to start
    // while it is up. Early exits call parar; the normal path clears it in the update after the
    // punches are reread.
    update([](ControlePontoTabState& s) { s.importando = true; });
    const auto parar = [this] { update([](ControlePontoTabState& s) { s.importando = false; }); };

    // The server must know the clock before its punches can name it.
    PontoDispositivoConfig device = dispositivo;
    // A device without a server id is first looked for in a freshly loaded list by host and port,
    // as there is no id to match on. If it is not there, or the match has no id either, it is
    // saved.
    if (!device.dispositivoApiId()) {
        const QList<PontoDispositivoConfig> lista = co_await m_dispositivoService.carregarLista();
        for (const PontoDispositivoConfig& d : lista)
            if (d.host == device.host && d.porta == device.porta) {
                device = d;
                break;
            }
        if (!device.dispositivoApiId()) {
            device = co_await m_dispositivoService.salvar(device, false);
        }
    }

    std::optional<QDate> desde = device.importarRegistrosDesde;
    if (!desde) {
        // The silent import never opens a question: without a stored start day it ends quietly and
        // leaves the choice to a manual import.
        if (silencioso || !m_perguntas.importarDesde) {
            parar();
            co_return;
        }
        const QDateTime agora = Clock::instance().now();
        auto pergunta = m_perguntas.importarDesde(agora, device.nome);
        const std::optional<QDateTime> escolhido = co_await std::move(pergunta);
        if (!escolhido) {
            parar();
            co_return;
        }
        PontoDispositivoConfig::Changes mudancas;
        // The chosen day is saved on the device, so that later imports can start from it without
        // asking. Should the saved record come back without the day, the one just chosen is still
        // used for this run.
        mudancas.importarRegistrosDesde = escolhido->date();
        const PontoDispositivoConfig comData = device.copyWith(mudancas);
        device = co_await m_dispositivoService.salvar(comData, false);
        substituirDispositivo(device);
        desde = device.importarRegistrosDesde.value_or(escolhido->date());
    }

    // The punches before the day are only counted as the file is read.
    const PontoImportResultado lido = co_await PontoSyncService::importarRegistros(device, *desde);
    std::pair<QList<PontoRegistro>, int> filtrado = filtrarDesde(lido.registros, *desde);
    QList<PontoRegistro> mantidos = std::move(filtrado.first);
    // Two counts add up: punches already left out while reading the clock and those removed by
    // filtrarDesde. With 40 of the first and 2 of the second, the message reports 42.
    const qsizetype ignorados = filtrado.second + lido.anteriores;
    // Starts at zero, not empty, so that having nothing to send differs from a failed upload,
    // which gives nullopt.
    std::optional<qint64> inseridos = 0;
    if (!mantidos.isEmpty()) {
        // The label goes on before the upload because the rows sent carry the device id
        // themselves. Without an id the punches go as they were read.
        if (const std::optional<qint64> apiId = device.dispositivoApiId())
            for (PontoRegistro& r : mantidos) r.dispositivoId = *apiId;
        inseridos = co_await m_dataSource.importPontoRegistros(mantidos);
    }
    const int limite = limiteRegistros();
    // Reread whatever the upload gave, so the list shows what the server holds. The flag is
    // cleared even when this read fails or is overtaken.
    const std::optional<QList<PontoRegistro>> registros = co_await buscarRegistros();
    update([&](ControlePontoTabState& s) {
        s.importando = false;
        if (registros) {
            guardarRegistros(s, *registros, limite);
            atualizarOpcoesColaboradores(s, *registros);
        }
    });

    const qint64 n = inseridos.value_or(0);
    const QString salvos = QStringLiteral(" Salvos no servidor: ") + QString::number(n) + QLatin1Char('.');
    // A silent run speaks only if at least one punch was saved; its failures are not announced.
    if (silencioso) {
        if (n >= 1) avisar(lido.mensagem + salvos);
        co_return;
    }
    if (!lido.ok) {
        avisar(lido.mensagem);
        co_return;
    }
    // Must be tested before the zero case: a failed upload also leaves n at 0 and would otherwise
    // be reported as nothing new.
    if (!inseridos) {
        avisar(lido.mensagem + cpc_d::kFalhaUpload);
        co_return;
    }
    if (n == 0) {
        avisar(QStringLiteral("Sincronizacao concluida. Nenhum registro novo no equipamento."));
        co_return;
    }
    QString texto = lido.mensagem + salvos;
    if (ignorados > 0)
        texto += QStringLiteral(" Ignorados antes de ") + desde->toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral(": ") + QString::number(ignorados) + QLatin1Char('.');
    avisar(texto);
}

// ---- device status ----

OwnedTask<void> ControlePontoController::atualizarStatus(bool silencioso) {
    if (state().dispositivos.isEmpty()) co_return;
    // The silent round raises only this private flag, which the timer in iniciar checks before
    // starting another. A round asked for openly uses testandoStatus in the state instead, so the
    // tab can show it.
    if (silencioso) m_testeSilenciosoRodando = true;
    if (!silencioso) update([](ControlePontoTabState& s) { s.testandoStatus = true; });
    // The loop waits on each device, and the list in state can be replaced meanwhile, so it walks
    // a copy of its own.
    const QList<PontoDispositivoConfig> copia = state().dispositivos;
    for (const PontoDispositivoConfig& original : copia) {
        const PontoStatusConexao status = co_await PontoTcpService::testarConexao(original);
        update([&](ControlePontoTabState& s) { s.statusPorDispositivo.insert(original.id, status); });
        // Compare with the record as it now stands, so a serial stored once is not saved again.
        PontoDispositivoConfig atual = original;
        for (const PontoDispositivoConfig& d : state().dispositivos)
            if (d.id == original.id) atual = d;
        // The serial is stored only when the device answered with one that differs from the
        // record. If "A1" is on file, an answer of "A1" or an empty one saves nothing, while "B2"
        // is saved and put into the state.
        if (status.online && !status.info.isEmpty() && status.info != atual.numeroSerie) {
            PontoDispositivoConfig::Changes mudancas;
            mudancas.numeroSerie = status.info;
            const PontoDispositivoConfig comSerie = atual.copyWith(mudancas);
            const PontoDispositivoConfig salvo = co_await m_dispositivoService.salvar(comSerie, false);
            substituirDispositivo(salvo);
        }
    }
    if (silencioso)
        m_testeSilenciosoRodando = false;
    else
        update([](ControlePontoTabState& s) { s.testandoStatus = false; });
}

// ---- period and employee ----

OwnedTask<void> ControlePontoController::selecionarColaboradorTab(std::optional<QString> chave) {
    // Duplicates the user chose to ignore belong to the view being left, so they are forgotten on
    // a change of employee, as on a change of period.
    update([&](ControlePontoTabState& s) {
        s.colaboradorChave = chave;
        s.duplicatasIgnoradas.clear();
    });
    const std::optional<PontoColaboradorOpcao> opcao = colaboradorSelecionado();
    const std::optional<qint64> codigo = opcao ? opcao->codigoFuncionario : std::nullopt;
    co_await carregarEscalaColaborador(codigo);
}

OwnedTask<void> ControlePontoController::carregarEscalaColaborador(std::optional<qint64> codigo) {
    // No employee, or one without a code, is not an error: the schedule and its failure are both
    // cleared.
    if (!codigo) {
        update([](ControlePontoTabState& s) {
            s.escalaColaborador.reset();
            s.escalaErro.reset();
        });
        co_return;
    }
    const qint64 c = *codigo;
    const ReadResult<std::optional<PontoEscalaConfig>> escala =
        co_await m_dataSource.fetchPontoEscalaResult(c);
    if (!escala) {
        // A schedule that could not be read is not the standard week: no hours owed or extra are
        // worked out from it, and the tab says so.
        const QString erro = escala.error();
        update([&](ControlePontoTabState& s) {
            s.escalaColaborador.reset();
            s.escalaErro = erro;
        });
        avisar(erro);
        co_return;
    }
    // A successful read without a schedule means the employee follows the standard week, built on
    // the company journey now in state.
    const PontoEscalaConfig config =
        escala.value() ? *escala.value() : PontoEscalaConfig::padraoSemanal(c, state().jornada);
    update([&](ControlePontoTabState& s) {
        s.escalaColaborador = config;
        s.escalaErro.reset();
    });
}

OwnedTask<void> ControlePontoController::aplicarPeriodo(PontoPeriodoPreset preset) {
    // Choosing the custom preset changes nothing by itself. The question comes first, so
    // cancelling it leaves the previous period in force.
    if (preset == PontoPeriodoPreset::personalizado) {
        co_await escolherPeriodoPersonalizado();
        co_return;
    }
    update([&](ControlePontoTabState& s) {
        s.periodoPreset = preset;
        s.duplicatasIgnoradas.clear();
    });
    co_await recarregarRegistros();
}

OwnedTask<void> ControlePontoController::escolherPeriodoPersonalizado() {
    if (!m_perguntas.periodo) co_return;
    const QDateTime agora = Clock::instance().now();
    const QDate hoje = agora.date();
    const QDate inicio = state().periodoPersonalizado ? state().periodoPersonalizado->first : hoje;
    const QDate fim = state().periodoPersonalizado ? state().periodoPersonalizado->second : hoje;
    const QDate primeiro(2020, 1, 1);
    // The last selectable day is 24 hours from now: at 14:00 on 10 March it is 11 March.
    const QDate ultimo = agora.addSecs(86400).date();
    auto pergunta = m_perguntas.periodo(inicio, fim, primeiro, ultimo);
    const std::optional<std::pair<QDate, QDate>> escolhido = co_await std::move(pergunta);
    if (!escolhido) co_return;
    // Preset and dates are set in one update, so periodo() never sees the custom preset without
    // its dates. The reload comes after, since buscarRegistros takes the range from the state.
    update([&](ControlePontoTabState& s) {
        s.periodoPreset = PontoPeriodoPreset::personalizado;
        s.periodoPersonalizado = escolhido;
        s.duplicatasIgnoradas.clear();
    });
    co_await recarregarRegistros();
}

// ---- after the dialogs ----

OwnedTask<void> ControlePontoController::aposPontoManual() {
    const int limite = limiteRegistros();
    const std::optional<QList<PontoRegistro>> registros = co_await buscarRegistros();
    if (registros)
        update([&](ControlePontoTabState& s) {
            guardarRegistros(s, *registros, limite);
            atualizarOpcoesColaboradores(s, *registros);
        });
    avisar(QStringLiteral("Ponto manual registrado com sucesso."));
}

OwnedTask<void> ControlePontoController::aposCadastroColaborador() {
    // Employees come first, because reloading the punches rebuilds the options from the employees
    // then in state.
    co_await recarregarColaboradores();
    co_await recarregarRegistros();
}

OwnedTask<void> ControlePontoController::aposJornadaSalva() {
    const ReadResult<std::optional<PontoJornadaConfig>> lida =
        co_await m_dataSource.fetchPontoJornadaResult();
    if (!lida) {
        update([&](ControlePontoTabState& s) { s.jornadaErro = lida.error(); });
        co_return;
    }
    // An empty answer leaves the journey in state untouched, unlike carregar and
    // jornadaParaEditar, which put the standard week in its place.
    if (!lida.value()) co_return;
    const PontoJornadaConfig config = *lida.value();
    update([&](ControlePontoTabState& s) {
        s.jornada = config;
        s.jornadaErro.reset();
    });
}

OwnedTask<std::optional<PontoJornadaConfig>> ControlePontoController::jornadaParaEditar() {
    const ReadResult<std::optional<PontoJornadaConfig>> lida =
        co_await m_dataSource.fetchPontoJornadaResult();
    // On a failed read the user is told and nullopt is returned, so the standard week is never
    // offered for editing in place of a journey that may exist.
    if (!lida) {
        avisar(lida.error());
        co_return std::nullopt;
    }
    const PontoJornadaConfig config = lida.value().value_or(PontoJornadaConfig::padraoSemanal());
    update([&](ControlePontoTabState& s) {
        s.jornada = config;
        s.jornadaErro.reset();
    });
    co_return config;
}

// ---- actions on one punch ----

OwnedTask<void> ControlePontoController::invalidarPontoRegistro(qint64 registroId,
                                                                PontoCategoriaInvalidacao categoriaInicial) {
    if (!m_perguntas.invalidar || recusarSemRegistros()) co_return;
    // The day is checked first against the punches already loaded, narrowed to the chosen
    // employee. The server is consulted only if that gives no warning.
    std::optional<QString> aviso = PontoRegistroStatusHelper::avisoConsistenciaDia(
        registroId, registrosFiltrados(), mesmoColaboradorRegistros);
    if (!aviso) {
        // Without the server's word on the day, the question would go without its warning.
        const ReadResult<std::optional<QString>> consulta =
            co_await m_dataSource.consultarConsistenciaInvalidacao(registroId);
        if (!consulta) {
            avisar(consulta.error());
            co_return;
        }
        aviso = consulta.value();
    }
    auto pergunta = m_perguntas.invalidar(false, aviso, categoriaInicial);
    const std::optional<ponto_acoes::PontoInvalidarResultado> r = co_await std::move(pergunta);
    // Closing the question without an answer changes nothing. Past this point an empty reason is
    // sent as absent, and the user's acknowledgement of the inconsistency goes along with the
    // request.
    if (!r) co_return;
    const QString status = PontoRegistroStatus(PontoRegistroStatus::invalidado).id();
    const std::optional<QString> motivo =
        r->motivo.isEmpty() ? std::nullopt : std::optional<QString>(r->motivo);
    const std::optional<QString> categoria = r->categoria.id();
    const bool ciente = r->confirmarInconsistencia;
    const std::optional<PontoRegistro> resposta =
        co_await m_dataSource.alterarStatusPontoRegistro(registroId, status, motivo, ciente, categoria);
    if (!resposta) {
        avisar(QStringLiteral("Falha ao invalidar batida."));
        co_return;
    }
    co_await recarregarRegistros();
    avisar(QStringLiteral("Batida invalidada."));
}

OwnedTask<void> ControlePontoController::reativarPontoRegistro(qint64 registroId) {
    if (!m_perguntas.invalidar || recusarSemRegistros()) co_return;
    // The same callback as for invalidating, with true selecting reactivation; no warning is
    // passed. The request below sends the acknowledgement as true without asking and gives no
    // category.
    auto pergunta = m_perguntas.invalidar(true, std::nullopt, PontoCategoriaInvalidacao::duplicata);
    const std::optional<ponto_acoes::PontoInvalidarResultado> r = co_await std::move(pergunta);
    if (!r) co_return;
    const QString status = PontoRegistroStatus(PontoRegistroStatus::ativo).id();
    const std::optional<QString> motivo =
        r->motivo.isEmpty() ? std::nullopt : std::optional<QString>(r->motivo);
    const std::optional<PontoRegistro> resposta =
        co_await m_dataSource.alterarStatusPontoRegistro(registroId, status, motivo, true);
    if (!resposta) {
        avisar(QStringLiteral("Falha ao reativar batida."));
        co_return;
    }
    co_await recarregarRegistros();
    avisar(QStringLiteral("Batida reativada."));
}

OwnedTask<void> ControlePontoController::confirmarInvalidacaoRh(qint64 registroId) {
    if (!m_perguntas.confirmarRh || recusarSemRegistros()) co_return;
    auto pergunta = m_perguntas.confirmarRh();
    const std::optional<QString> observacao = co_await std::move(pergunta);
    // Nullopt means the user cancelled, while an empty text confirms without a note and is sent as
    // absent.
    if (!observacao) co_return;
    const std::optional<QString> nota =
        observacao->isEmpty() ? std::nullopt : std::optional<QString>(*observacao);
    const std::optional<PontoRegistro> resposta =
        co_await m_dataSource.confirmarInvalidacaoPontoRegistro(registroId, nota);
    if (!resposta) {
        avisar(QStringLiteral("Falha ao confirmar invalidacao."));
        co_return;
    }
    co_await recarregarRegistros();
    avisar(QStringLiteral("Invalidacao confirmada pelo RH."));
}

// ---- duplicate suggestions and the chosen employee's period ----

QList<PontoDuplicataSugestao> ControlePontoController::sugestoesDuplicata() const {
    // Duplicates are only looked for in punches the server has just answered.
    if (!state().colaboradorChave || !state().registrosLidos) return {};
    // Only active punches are compared, so one already invalidated is not suggested again. The
    // ignored ids go to the detector along with them.
    QList<PontoRegistro> ativos;
    for (const PontoRegistro& r : registrosFiltrados())
        if (r.ativo) ativos.append(r);
    return PontoDuplicataDetector::listar(state().duplicatasIgnoradas,
                                          PontoRegistroMetadadosService::mapaPorRegistroId(ativos), ativos);
}

void ControlePontoController::ignorarDuplicatasSugeridas(const QList<PontoDuplicataSugestao>& sugestoes) {
    // Ignoring is kept in the state alone and nothing is sent to the server.
    update([&](ControlePontoTabState& s) {
        for (const PontoDuplicataSugestao& d : sugestoes) s.duplicatasIgnoradas.insert(d.registroId);
    });
}

OwnedTask<void> ControlePontoController::invalidarDuplicataSugerida(PontoDuplicataSugestao sugestao,
                                                                    bool umPasso) {
    // Without the one-step option the punch goes through the full question, with the duplicate
    // category preselected. In one step a yes or no is enough, and reason, category and the
    // "AUTOMATICA" mark are filled in here.
    if (!umPasso) {
        co_await invalidarPontoRegistro(sugestao.registroId, PontoCategoriaInvalidacao::duplicata);
        co_return;
    }
    if (!m_perguntas.confirmarDuplicata || recusarSemRegistros()) co_return;
    const QString texto =
        QStringLiteral("A batida ") + sugestao.rotuloHora(QStringLiteral("HH:mm")) +
        QStringLiteral(" sera marcada como invalida (categoria Duplicata).\n\nBase proxima: ") +
        sugestao.baseHora;
    auto pergunta = m_perguntas.confirmarDuplicata(texto);
    const bool sim = co_await std::move(pergunta);
    if (!sim) co_return;
    // The warning is not shown here: it only says whether the odd day is acknowledged.
    const bool ciente = PontoRegistroStatusHelper::avisoConsistenciaDia(
                            sugestao.registroId, registrosFiltrados(), mesmoColaboradorRegistros)
                            .has_value();
    const std::optional<PontoRegistro> resposta = co_await m_dataSource.alterarStatusPontoRegistro(
        sugestao.registroId, PontoRegistroStatus(PontoRegistroStatus::invalidado).id(),
        QStringLiteral("Duplicata detectada automaticamente"), ciente,
        PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::duplicata).id(), QStringLiteral("AUTOMATICA"));
    if (!resposta) {
        avisar(QStringLiteral("Falha ao invalidar duplicata."));
        co_return;
    }
    // The list is reread before the message, so by the time the user is told, a successful read
    // already shows the new status.
    co_await recarregarRegistros();
    avisar(QStringLiteral("Duplicata invalidada."));
}

std::optional<PontoApuracaoPeriodo> ControlePontoController::apuracaoColaborador() const {
    if (!state().colaboradorChave) return std::nullopt;
    // Without the employee's schedule, the company journey or the period's punches, the balance
    // is not known.
    if (state().escalaErro || state().jornadaErro || !state().registrosLidos) return std::nullopt;
    const std::optional<PontoColaboradorOpcao> opcao = colaboradorSelecionado();
    // Recomputed on each call from the filtered punches and current period. No schedule error does
    // not mean a schedule is present: an employee without a code has none, and the empty value is
    // passed on.
    return ponto_resumo::apuracaoColaborador(registrosFiltrados(), periodo(), state().escalaColaborador,
                                             state().jornada,
                                             opcao ? opcao->periodicidadePagamento : std::nullopt);
}

std::optional<PontoHorasResumo> ControlePontoController::resumoHorasColaborador() const {
    // Rests on apuracaoColaborador, so while the balance is unknown it receives nullopt in its
    // place.
    return ponto_resumo::resumoHorasColaborador(apuracaoColaborador(), registrosFiltrados());
}

QList<PontoColaboradorOpcao> ControlePontoController::colaboradoresComRegistrosAtivos() const {
    // Uses the full list, not the filtered one, so the result does not depend on which employee is
    // chosen.
    return ponto_resumo::colaboradoresComRegistrosAtivos(state().registros, state().opcoesColaboradores);
}

OwnedTask<std::optional<PontoRelatorioPedido>> ControlePontoController::prepararRelatorioPonto() {
    // A report never prints hours from punches that could not be read.
    if (recusarSemRegistros()) co_return std::nullopt;
    // Nor against the standard week standing in for a company journey it could not read.
    if (const std::optional<QString> erro = state().jornadaErro) {
        avisar(*erro);
        co_return std::nullopt;
    }
    // Taken once, so the label and the dates of each section agree even if midnight passes while
    // the user is choosing.
    const PontoPeriodoRange range = periodo();
    const QString rotulo = range.rotuloCurto(QStringLiteral("dd/MM/yyyy"));
    const QList<PontoColaboradorOpcao> candidatos = colaboradoresComRegistrosAtivos();
    if (candidatos.isEmpty()) {
        avisar(QStringLiteral("Nenhuma batida ativa no periodo para gerar relatorio."));
        co_return std::nullopt;
    }
    QList<PontoColaboradorOpcao> escolhidos;
    // An employee already selected in the tab skips the question. Otherwise the candidates are
    // offered, and both cancelling and an empty choice end without a report.
    if (const std::optional<PontoColaboradorOpcao> selecionado = colaboradorSelecionado()) {
        escolhidos = {*selecionado};
    } else {
        if (!m_perguntas.colaboradoresRelatorio) co_return std::nullopt;
        auto pergunta = m_perguntas.colaboradoresRelatorio(candidatos);
        const std::optional<QList<PontoColaboradorOpcao>> r = co_await std::move(pergunta);
        if (!r || r->isEmpty()) co_return std::nullopt;
        escolhidos = *r;
    }
    if (m_perguntas.progresso) m_perguntas.progresso(true);
    // Progress is now on display, so both remaining exits, the unreadable schedule and the
    // finished report, must call this.
    const auto fechar = [this] {
        if (m_perguntas.progresso) m_perguntas.progresso(false);
    };
    PontoRelatorioPedido pedido;
    pedido.periodoRotulo = rotulo;
    pedido.empresa = co_await CompanyPreferences::getProfile();
    // Read once: the choice may take a while and the list may be reloaded meanwhile.
    const QList<PontoRegistro> registros = state().registros;
    const QList<PontoColaboradorOpcao> opcoes = state().opcoesColaboradores;
    const PontoJornadaConfig jornada = state().jornada;
    for (const PontoColaboradorOpcao& o : escolhidos) {
        std::optional<PontoEscalaConfig> escala;
        if (o.codigoFuncionario) {
            const ReadResult<std::optional<PontoEscalaConfig>> lida =
                co_await m_dataSource.fetchPontoEscalaResult(*o.codigoFuncionario);
            if (!lida) {
                // A report never prints an employee's hours against a schedule it could not read.
                fechar();
                avisar(lida.error());
                co_return std::nullopt;
            }
            escala = lida.value();
        }
        // Without a stored schedule the section uses the standard week based on the journey copied
        // above. An employee without a code is not looked up at all and gets that week with code
        // 0.
        const PontoEscalaConfig config =
            escala ? *escala : PontoEscalaConfig::padraoSemanal(o.codigoFuncionario.value_or(0), jornada);
        // Punches are matched to the employee with the option list copied together with them, so a
        // reload during the loop cannot mix two lists in one report.
        pedido.secoes.append(PontoRelatorioService::montarSecao(
            o, range.inicio.date(), range.fim.date(), config, jornada,
            PontoRelatorioService::filtrarRegistrosAtivosColaborador(registros, o, opcoes)));
    }
    fechar();
    co_return pedido;
}

}  // namespace vk
