#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "domain/entities/ponto_registro.h"
#include "presentation/features/employees/state/controle_ponto_tab_state.h"
#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"
#include "presentation/features/employees/utils/ponto_resumo_periodo.h"
#include "services/ponto/ponto_relatorio_service.h"
#include "utils/company_preferences.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// What the tab asks the user; the view answers with its dialogs, tests with their own answers.
// A hook left empty answers "cancelled".
struct ControlePontoPerguntas {
    // The first day a clock's punches enter the system, asked before its first manual import.
    std::function<QCoro::Task<std::optional<QDateTime>>(QDateTime inicial, QString nomeDispositivo)>
        importarDesde;
    // A range of days (initial range, first and last allowed day).
    std::function<QCoro::Task<std::optional<std::pair<QDate, QDate>>>(QDate inicio, QDate fim, QDate primeiro,
                                                                      QDate ultimo)>
        periodo;
    std::function<QCoro::Task<std::optional<ponto_acoes::PontoInvalidarResultado>>(
        bool reativar, std::optional<QString> aviso, PontoCategoriaInvalidacao categoria)>
        invalidar;
    // HR's observation (may be empty); none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>()> confirmarRh;
    // "Invalidar duplicata?" with its text; true only for "Invalidar".
    std::function<QCoro::Task<bool>(QString texto)> confirmarDuplicata;
    // The employees to print among the candidates; none when cancelled.
    std::function<QCoro::Task<std::optional<QList<PontoColaboradorOpcao>>>(QList<PontoColaboradorOpcao>)>
        colaboradoresRelatorio;
    // A progress the user cannot dismiss, shown (true) and closed (false) around the report's reads.
    std::function<void(bool)> progresso;
};

// What the attendance report prints: one section per chosen employee.
struct PontoRelatorioPedido {
    QList<PontoRelatorioColaboradorSecao> secoes;
    CompanyProfile empresa;
    QString periodoRotulo;
};

// The rules of the time-control tab: the period's punches, the clocks' import and status, the
// employee choice and the actions on one punch. Every flow checks after each wait that the
// controller still exists; feedback goes out through aviso().
class ControlePontoController : public StateController<ControlePontoTabState> {
    Q_OBJECT
  public:
    static constexpr qint64 kIntervaloStatusMs = 30'000;
    static constexpr int kDuracaoAvisoMs = 4000;

    ControlePontoController(SalesLocalDataSource& dataSource, ControlePontoPerguntas perguntas,
                            QObject* parent = nullptr);

    // The first load, scheduled to run once the constructor has returned, and the 30-second
    // silent clock test. Call once.
    void iniciar();

    // Entering the tab again: a full load, then the silent import from the default clock.
    OwnedTask<void> atualizarAoEntrar();
    OwnedTask<void> carregar();
    // The period's punches of everybody, limited to 200 for today and 500 otherwise; none when a
    // later request started meanwhile (its answer wins) or when the read failed (the failure is
    // then in registrosCarga and the punches shown before stay).
    OwnedTask<std::optional<QList<PontoRegistro>>> buscarRegistros();
    OwnedTask<void> recarregarRegistros();
    // The active employees again, the choices rebuilt from them and the punches shown; after a
    // failure the register shown before stays and funcionariosErro says so.
    OwnedTask<void> recarregarColaboradores();
    OwnedTask<void> importarRegistros(PontoDispositivoConfig dispositivo, bool silencioso = false);
    OwnedTask<void> atualizarStatus(bool silencioso = false);
    OwnedTask<void> carregarResumoInvalidacoes();
    OwnedTask<void> selecionarColaboradorTab(std::optional<QString> chave);
    OwnedTask<void> carregarEscalaColaborador(std::optional<qint64> codigo);
    OwnedTask<void> aplicarPeriodo(PontoPeriodoPreset preset);
    OwnedTask<void> escolherPeriodoPersonalizado();
    // After the manual punch dialog saved: the punches again, then its confirmation.
    OwnedTask<void> aposPontoManual();
    // After the employer or employee dialogs saved something.
    OwnedTask<void> aposCadastroColaborador();
    OwnedTask<void> aposJornadaSalva();
    // The company journey as the server holds it now, for a dialog that saves it or a schedule
    // built on it (the standard week when the server has none). None, with the reason shown,
    // when it could not be read: defaults must never be saved over the real journey.
    OwnedTask<std::optional<PontoJornadaConfig>> jornadaParaEditar();

    OwnedTask<void> invalidarPontoRegistro(qint64 registroId, PontoCategoriaInvalidacao categoriaInicial);
    OwnedTask<void> reativarPontoRegistro(qint64 registroId);
    OwnedTask<void> confirmarInvalidacaoRh(qint64 registroId);

    // The chosen employee's duplicate suggestions (none for everybody); the ignored ones stay
    // hidden until the period or the employee changes.
    QList<PontoDuplicataSugestao> sugestoesDuplicata() const;
    void ignorarDuplicatasSugeridas(const QList<PontoDuplicataSugestao>& sugestoes);
    // One step: a yes/no question, then the automatic invalidation; otherwise the ordinary
    // invalidation dialog on the duplicate category.
    OwnedTask<void> invalidarDuplicataSugerida(PontoDuplicataSugestao sugestao, bool umPasso);
    // The chosen employee's period and its summary; none for everybody or without a schedule.
    std::optional<PontoApuracaoPeriodo> apuracaoColaborador() const;
    std::optional<PontoHorasResumo> resumoHorasColaborador() const;
    QList<PontoColaboradorOpcao> colaboradoresComRegistrosAtivos() const;
    // The report's sections: the chosen employee alone, else those picked among the candidates;
    // none (with its message when there is nobody to print) when there is nothing to print.
    OwnedTask<std::optional<PontoRelatorioPedido>> prepararRelatorioPonto();

    // Derived values.
    std::optional<PontoColaboradorOpcao> colaboradorSelecionado() const;
    static bool gestorRhPonto();
    std::optional<PontoDispositivoConfig> dispositivoPadrao() const;
    PontoPeriodoRange periodo() const;
    int limiteRegistros() const;
    // The chosen employee's punches (every punch with nobody chosen), read from the period's
    // index by employee: the index is built once for each list of punches and of employees.
    QList<PontoRegistro> registrosFiltrados() const;
    // The line under a list the server cut at its limit; empty otherwise.
    QString avisoLimite() const;
    // The failed face of the punches: "Não foi possível carregar os registros de ponto. Tente
    // novamente."
    static QString falhaRegistros();
    // The failed face of the employee register: "Não foi possível carregar os colaboradores.
    // Tente novamente."
    static QString falhaColaboradores();

    SalesLocalDataSource& dataSource() const { return m_dataSource; }

    // The options rebuilt from the employees, names and punches; a choice that vanished falls
    // back to everybody.
    static void atualizarOpcoesColaboradores(ControlePontoTabState& s, const QList<PontoRegistro>& registros);
    // The punches kept by an import from `desde` on (unreadable times kept) and the count dropped.
    static std::pair<QList<PontoRegistro>, int> filtrarDesde(const QList<PontoRegistro>& registros,
                                                             const QDate& desde);

  Q_SIGNALS:
    void aviso(const QString& texto, int duracaoMs);

  private:
    void avisar(const QString& texto) { Q_EMIT aviso(texto, kDuracaoAvisoMs); }
    // A punch action or the report asked while the punches on screen are not the server's last
    // answer: it says so and answers true (refused).
    bool recusarSemRegistros();
    // The punches answered by the server, in the state being updated (options apart).
    // The active employees; none when the read failed.
    OwnedTask<std::optional<QList<Employee>>> buscarFuncionarios();
    static void guardarRegistros(ControlePontoTabState& s, const QList<PontoRegistro>& registros, int limite);
    void substituirDispositivo(const PontoDispositivoConfig& salvo);

    SalesLocalDataSource& m_dataSource;
    PontoDispositivoService m_dispositivoService;
    ControlePontoPerguntas m_perguntas;
    ClockTicker m_statusTimer;
    RequestTicket m_registrosTicket;
    bool m_testeSilenciosoRodando = false;
    // The punches of each employee option, for the punches and options it was built from.
    struct IndicePorColaborador {
        QList<PontoRegistro> registros;
        QList<PontoColaboradorOpcao> opcoes;
        QList<QList<PontoRegistro>> porOpcao;
    };
    mutable std::optional<IndicePorColaborador> m_indice;
};

}  // namespace vk
