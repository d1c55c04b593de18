/*
 * Keeps the state of one employee's payments tab and of the yearly payments history. Each load
 * raises a ticket and spawns a read, and its callback ignores any answer that is no longer the
 * latest before it touches the state. A failed read sets an error text and leaves the values
 * already shown. Writes reload the list after a success and otherwise report through aviso() or
 * the caller's done callback. A salary save also depends on the pay rule: it is refused while the
 * last rule read stands as failed.
 */
#include "presentation/features/employees/controller/payments_tab_controller.h"

#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/state/load_state.h"
#include "utils/user_facing_error.h"

#include <utility>

namespace vk {

namespace payments_tab_controller_detail {

// Both reads in one answer. When falhou is true the other two fields hold their defaults, even if
// one of the reads succeeded, so test falhou before using them.
struct PrevisaoLida {
    std::optional<PrevisaoPagamento> previsao;
    QList<PrevisaoPagamento> historico;
    // Either could not be read: neither stands for "no forecast" then.
    bool falhou = false;
};

// The forecast first (the server recomputes it), then its history.
QCoro::Task<PrevisaoLida> lerPrevisao(SalesLocalDataSource& dataSource, qint64 codigo) {
    PrevisaoLida lida;
    ReadResult<std::optional<PrevisaoPagamento>> previsao =
        co_await dataSource.fetchPrevisaoPagamento(codigo);
    ReadResult<QList<PrevisaoPagamento>> historico =
        co_await dataSource.fetchHistoricoPrevisaoPagamento(codigo);
    // One failed read discards both, so the page never pairs a new forecast with an older history.
    if (!previsao || !historico) {
        lida.falhou = true;
        co_return lida;
    }
    lida.previsao = std::move(previsao).value();
    lida.historico = std::move(historico).value();
    co_return lida;
}

// How far a save got: regra is never true without funcionario, and a false regra covers both a
// rule that failed and one that was not sent.
struct SalarioGravado {
    bool funcionario = false;
    bool regra = false;
};

// The record's own fields first; the rule only after they were taken.
QCoro::Task<SalarioGravado> gravarSalario(SalesLocalDataSource& dataSource, qint64 codigo,
                                          salario_base::Resultado resultado) {
    // codigo and resultado are taken by value, so the coroutine keeps its own copies across both
    // awaits. dataSource is a reference and must outlive the save.
    SalarioGravado g;
    g.funcionario =
        co_await dataSource.updateEmployeeFields(codigo, salario_base::camposFuncionario(resultado));
    if (!g.funcionario) co_return g;
    // Nothing is rolled back if this write fails: the employee's fields stay stored, and the
    // caller tells that case apart by funcionario true with regra false.
    g.regra = co_await dataSource.saveRegraPagamento(codigo, resultado.regra);
    co_return g;
}

QDate hoje() {
    return Clock::instance().now().date();
}

QString loginOuApi(const UsuarioLoginFn& fn) {
    // The function is tested first because calling an empty std::function throws. No function, no
    // login and a blank login all end as "api"; any other login is returned untrimmed, so " ana "
    // keeps its spaces.
    const std::optional<QString> login = fn ? fn() : std::nullopt;
    return login && !login->trimmed().isEmpty() ? *login : QStringLiteral("api");
}

}  // namespace payments_tab_controller_detail

namespace ptc_d = payments_tab_controller_detail;
namespace ep = employee_payments;

PaymentsTabController::PaymentsTabController(PaymentsTabInput input, SalesLocalDataSource& dataSource,
                                             EmployeesController& employees, UsuarioLoginFn usuarioLogin,
                                             QObject* parent)
    : StateController<PaymentsTabState>(PaymentsTabState{}, parent),
      m_input(std::move(input)),
      m_dataSource(dataSource),
      m_employees(employees),
      m_usuarioLogin(std::move(usuarioLogin)) {
    // A blank status counts as active. It is replaced in m_input, so input() and ativo() give the
    // same answer.
    if (m_input.status.trimmed().isEmpty()) m_input.status = QStringLiteral("ATIVO");
    // Seeds the page with the record's own salary and periodicity, which stand until a pay rule is
    // applied over them. It reads m_input because input has already been moved from.
    update([this](PaymentsTabState& s) {
        s.salarioBase = m_input.salarioBase;
        s.periodicidade = m_input.periodicidade;
    });
}

// Case and outer spaces do not matter: " ativo " is active, "INATIVO" is not.
bool PaymentsTabController::ativo() const {
    return m_input.status.trimmed().toUpper() == QLatin1String("ATIVO");
}

QString PaymentsTabController::usuario() const {
    return ptc_d::loginOuApi(m_usuarioLogin);
}

// The three loads have separate tickets, so repeating or failing one does not discard the answers
// of the others.
void PaymentsTabController::iniciar() {
    load();
    loadPrevisaoHistorico();
    loadRegraPagamento();
}

void PaymentsTabController::load() {
    update([](PaymentsTabState& s) { s.loading = true; });
    const RequestTicket::Number t = m_pagamentos.next();
    spawn(this, m_employees.fetchPaymentsForResult(m_input.codigo),
          [this, t](ReadResult<QList<PagamentoFuncionario>> pagamentos) {
              // A stale answer must leave before loading is cleared. If a second load starts while
              // the first is pending, the first answer changes nothing and the indicator stays on
              // until the second arrives.
              if (!m_pagamentos.isLatest(t)) return;
              update([&](PaymentsTabState& s) {
                  s.loading = false;
                  if (!pagamentos) {
                      // Payments that could not be read are no employee without payments: those
                      // shown stay.
                      s.erro = loadFailedMessage(QStringLiteral("os pagamentos"));
                      return;
                  }
                  s.erro.clear();
                  // Tells an employee with no payments from a list that was not read yet. A later
                  // failure does not reset it, since the older list is still shown.
                  s.lido = true;
                  s.pagamentos = std::move(pagamentos).value();
              });
          });
}

void PaymentsTabController::loadPrevisaoHistorico() {
    // Leaves before loadingPrevisao is switched on: without a request there would be no callback
    // to switch it off.
    if (m_input.codigo <= 0) return;
    update([](PaymentsTabState& s) { s.loadingPrevisao = true; });
    const RequestTicket::Number t = m_previsao.next();
    spawn(this, ptc_d::lerPrevisao(m_dataSource, m_input.codigo), [this, t](ptc_d::PrevisaoLida lida) {
        if (!m_previsao.isLatest(t)) return;
        // Flag, error, forecast and history change in one update, so observers do not see a new
        // forecast beside the old history.
        update([&](PaymentsTabState& s) {
            s.loadingPrevisao = false;
            if (lida.falhou) {
                s.previsaoErro = falhaPrevisao();
                return;
            }
            s.previsaoErro.reset();
            s.previsao = std::move(lida.previsao);
            s.historicoPrevisao = std::move(lida.historico);
        });
    });
}

QString PaymentsTabController::falhaPrevisao() {
    return loadFailedMessage(QStringLiteral("a previsão de pagamento"));
}

void PaymentsTabController::loadRegraPagamento() {
    if (m_input.codigo <= 0) return;
    const RequestTicket::Number ticket = m_regra.next();
    spawn(this, m_dataSource.fetchRegraPagamentoResult(m_input.codigo),
          [this, ticket](ReadResult<std::optional<RegraPagamento>> regra) {
              if (!m_regra.isLatest(ticket)) return;
              // Works on a copy because aplicarRegra changes the state as a whole; the rule's
              // values and the cleared error are then published by a single setState.
              PaymentsTabState s = state();
              if (!regra) {
                  s.regraErro = falhaRegra();
              } else {
                  // A successful read that finds no rule is not an error. It still clears
                  // regraErro, which lets salary saves through again.
                  s.regraErro.reset();
                  if (regra.value()) salario_base::aplicarRegra(*regra.value(), s);
              }
              setState(std::move(s));
          });
}

QString PaymentsTabController::falhaRegra() {
    return loadFailedMessage(QStringLiteral("a regra de pagamento"));
}

// Saving a salary also writes a pay rule, so it is held back while the stored rule could not be
// read. regraErro stays set until the new read succeeds, and until then each further attempt is
// refused and asks again.
bool PaymentsTabController::recusarSemRegra() {
    if (!state().regraErro) return false;
    Q_EMIT aviso(*state().regraErro);
    loadRegraPagamento();
    return true;
}

salario_base::Entrada PaymentsTabController::entradaSalarioBase() const {
    return salario_base::entradaDe(m_input.nome, state());
}

void PaymentsTabController::salvarSalarioBase(const salario_base::Resultado& resultado) {
    // recusarSemRegra() has to come last: it emits a message and starts a read, which must not
    // happen without a code or while a save is already running.
    if (m_input.codigo <= 0 || m_salvandoSalario || recusarSemRegra()) return;
    m_salvandoSalario = true;
    // The callback copies resultado because the caller's reference may be gone by the time the
    // save answers.
    spawn(this, ptc_d::gravarSalario(m_dataSource, m_input.codigo, resultado),
          [this, resultado](ptc_d::SalarioGravado gravado) {
              m_salvandoSalario = false;
              if (!gravado.funcionario) {
                  Q_EMIT aviso(QStringLiteral("Falha ao salvar salario base."));
                  return;
              }
              // The page takes the new values as soon as the employee record is stored, even if
              // the rule was not; the message below then asks for another try. The forecast is
              // read again because the old one was worked out before this change.
              update([&](PaymentsTabState& s) { salario_base::aplicarResultado(resultado, s); });
              loadPrevisaoHistorico();
              Q_EMIT aviso(gravado.regra
                               ? QStringLiteral("Salario base e previsao atualizados.")
                               : QStringLiteral("Salario base salvo, mas a regra de pagamento nao foi "
                                                "gravada. Tente de novo."));
          });
}

ep::SalarioResumo PaymentsTabController::salarioResumo() const {
    const PaymentsTabState& s = state();
    return ep::salarioResumo(s.salarioBase, s.periodicidade, s.tipoRemuneracao, s.modoRecebimentoDiaria,
                             s.diaPagamento);
}

// Unlike salarioResumo() and extrato(), this one passes the current day, read on each call, so its
// answer can change overnight with the state untouched.
std::optional<QString> PaymentsTabController::avisoRegistrarPagamento() const {
    const PaymentsTabState& s = state();
    return ep::avisoRegistrarPagamento(s.previsao, s.historicoPrevisao, s.pagamentos, ptc_d::hoje());
}

ep::Extrato PaymentsTabController::extrato() const {
    return ep::extratoFuncionario(state().pagamentos);
}

ep::FormularioPagamento PaymentsTabController::formularioAdicionar(std::optional<double> valorPrevisto,
                                                                   std::optional<QDateTime> data) const {
    return ep::formularioAdicionar(m_input.nome, valorPrevisto, data);
}

// Goes through the employees controller, while edits and deletions call the data source directly.
// After a failure the list is not read again.
void PaymentsTabController::adicionarPagamento(const ep::PagamentoEnviado& p) {
    spawn(this, m_employees.addPayment(m_input.codigo, p.data, p.observacao, p.tipo, usuario(), p.valor),
          [this](bool ok) {
              Q_EMIT aviso(ok ? QStringLiteral("Pagamento registrado")
                              : QStringLiteral("Falha ao registrar pagamento"));
              if (ok) load();
          });
}

void PaymentsTabController::editarPagamento(const PagamentoFuncionario& pagamento,
                                            const ep::PagamentoEnviado& e, std::function<void(bool)> done) {
    spawn(this,
          m_dataSource.editEmployeePayment(m_input.codigo, e.data, pagamento.id, e.observacao, e.tipo,
                                           e.valor, usuario()),
          [this, done = std::move(done)](bool ok) {
              // The reload is started but not awaited, so done(true) means the edit was stored,
              // not that the list is already fresh. A failure emits no aviso() here; done(false)
              // is the only report, and an empty done is allowed.
              if (ok) load();
              if (done) done(ok);
          });
}

void PaymentsTabController::excluirPagamento(const PagamentoFuncionario& pagamento) {
    const QString& id = pagamento.id;
    // A payment without an id is ignored silently: no request and no message.
    if (id.isEmpty()) return;
    spawn(this, m_dataSource.deleteEmployeePayment(m_input.codigo, id), [this](bool ok) {
        if (ok)
            load();
        else
            Q_EMIT aviso(QStringLiteral("Falha ao excluir pagamento."));
    });
}

void PaymentsTabController::sugerirValorPeloPonto() {
    if (m_input.codigo <= 0 || state().sugerindo) return;
    const double salario = state().salarioBase.value_or(0.0);
    // A missing salary became 0.0 above, so missing, zero and negative values all stop here.
    // Written as a negation, the test also stops NaN, which salario <= 0 would let through.
    if (!(salario > 0)) {
        Q_EMIT aviso(QStringLiteral("Cadastre o salario base do colaborador antes de sugerir."));
        return;
    }
    // The inputs are gathered before the calculation starts, so a load that finishes meanwhile
    // cannot mix newer payments with an older salary.
    SugestaoEntrada entrada;
    entrada.codigo = m_input.codigo;
    entrada.ultimoPagamento = employee_payments::ultimoDiaPagamento(state().pagamentos);
    entrada.adiantamentos = employee_payments::adiantamentosPagos(state().pagamentos);
    entrada.salario = salario;
    entrada.periodicidade = state().periodicidade;
    entrada.tipoRemuneracao = state().tipoRemuneracao;
    entrada.agora = Clock::instance().now();
    // Blocks a second request while this one runs. Both callbacks below have to clear it, or the
    // check at the top would refuse every later suggestion.
    update([](PaymentsTabState& s) { s.sugerindo = true; });
    spawn(
        this, calcularSugestaoPeloPonto(m_dataSource, std::move(entrada)),
        [this](SugestaoPonto sugestao) {
            // Cleared before the signal, so a slot that asks for another suggestion is not turned
            // away.
            update([](PaymentsTabState& s) { s.sugerindo = false; });
            Q_EMIT sugestaoPronta(sugestao);
        },
        [this](std::exception_ptr falha) {
            update([](PaymentsTabState& s) { s.sugerindo = false; });
            Q_EMIT aviso(userFacingError(falha, readFailedMessage(QStringLiteral("os registros de ponto"))));
        });
}

PaymentsHistoryController::PaymentsHistoryController(SalesLocalDataSource& dataSource,
                                                     UsuarioLoginFn usuarioLogin, QObject* parent)
    : StateController<PaymentsHistoryTabState>(PaymentsHistoryTabState{}, parent),
      m_dataSource(dataSource),
      m_usuarioLogin(std::move(usuarioLogin)) {
    // Starts on the current year but reads nothing; the list stays empty until load() or setAno()
    // is called.
    update([](PaymentsHistoryTabState& s) { s.ano = ptc_d::hoje().year(); });
}

void PaymentsHistoryController::load() {
    update([](PaymentsHistoryTabState& s) { s.loading = true; });
    const RequestTicket::Number t = m_ticket.next();
    // The year is taken from the state at the call. After setAno(2023) and then setAno(2024), a
    // late answer for 2023 fails the ticket check and cannot fill the 2024 list.
    spawn(this, m_dataSource.fetchEmployeePaymentsResult(state().ano),
          [this, t](ReadResult<QList<EmployeePaymentEntry>> lista) {
              if (!m_ticket.isLatest(t)) return;
              update([&](PaymentsHistoryTabState& s) {
                  s.loading = false;
                  if (!lista) {
                      // Payments that could not be read are no empty year: those shown stay.
                      s.erro = loadFailedMessage(QStringLiteral("os pagamentos"));
                      return;
                  }
                  s.erro.clear();
                  s.pagamentos = std::move(lista).value();
              });
          });
}

// Choosing the same year again keeps its list on screen during the reload, while another year
// empties it at once. The year must be stored before load(), which reads it from the state.
void PaymentsHistoryController::setAno(int ano) {
    update([ano](PaymentsHistoryTabState& s) {
        // Another year's payments never stand for this one's, not even under a failure.
        if (s.ano != ano) s.pagamentos.clear();
        s.ano = ano;
    });
    load();
}

QList<int> PaymentsHistoryController::anos() const {
    return ep::anosHistorico(ptc_d::hoje().year());
}

void PaymentsHistoryController::editar(const EmployeePaymentEntry& entrada, const ep::PagamentoEnviado& e,
                                       std::function<void(bool)> done) {
    // The list mixes employees, so the code comes from the entry itself and not from a member. As
    // in the payments tab, done(true) may run before the reloaded list arrives.
    spawn(this,
          m_dataSource.editEmployeePayment(ep::codigoHistorico(entrada), e.data, entrada.paymentId,
                                           e.observacao, e.tipo, e.valor, ptc_d::loginOuApi(m_usuarioLogin)),
          [this, done = std::move(done)](bool ok) {
              if (ok) load();
              if (done) done(ok);
          });
}

void PaymentsHistoryController::excluir(const EmployeePaymentEntry& entrada) {
    // A success has no message of its own; the reloaded list shows it.
    spawn(this, m_dataSource.deleteEmployeePayment(ep::codigoHistorico(entrada), entrada.paymentId),
          [this](bool ok) {
              if (ok)
                  load();
              else
                  Q_EMIT aviso(QStringLiteral("Falha ao excluir pagamento."));
          });
}

}  // namespace vk
