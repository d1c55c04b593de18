#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/employees/state/payments_tab_state.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"
#include "presentation/features/employees/utils/salario_base_rules.h"
#include "services/ponto/pagamento_sugestao.h"

#include <QDate>

#include <functional>
#include <optional>

namespace vk {

class EmployeesController;
class SalesLocalDataSource;

// The logged-in user's login, none when nobody is logged in.
using UsuarioLoginFn = std::function<std::optional<QString>()>;

// The rules of one employee's payments page. Answers that arrive after the page has gone are
// dropped; overlapping loads keep only the latest answer.
class PaymentsTabController : public StateController<PaymentsTabState> {
    Q_OBJECT
  public:
    PaymentsTabController(PaymentsTabInput input, SalesLocalDataSource& dataSource,
                          EmployeesController& employees, UsuarioLoginFn usuarioLogin,
                          QObject* parent = nullptr);

    const PaymentsTabInput& input() const { return m_input; }
    bool ativo() const;
    // The login payments are written with: the user's, else "api".
    QString usuario() const;

    // The payments, the forecast with its history and the pay rule, none awaited.
    void iniciar();
    void load();
    // The forecast and its history; one that could not be read leaves previsaoErro set (the
    // forecast shown stays).
    void loadPrevisaoHistorico();
    // "Não foi possível carregar a previsão de pagamento. Tente novamente."
    static QString falhaPrevisao();
    // The server's pay rule over the record's salary and periodicity; without a rule (or a
    // code) the page keeps the record's values.
    // A rule that could not be read leaves regraErro set (the values shown stay).
    void loadRegraPagamento();
    // "Não foi possível carregar a regra de pagamento. Tente novamente."
    static QString falhaRegra();
    // The base salary form asked while the rule is unread: aviso() says so, the rule is asked
    // again, and the answer is true (refused).
    bool recusarSemRegra();

    // What the base-salary dialog opens with.
    salario_base::Entrada entradaSalarioBase() const;
    // The dialog's result: the employee's own fields first, then the pay rule, then the
    // forecast again. aviso() says how it went; a failed record save sends no rule.
    void salvarSalarioBase(const salario_base::Resultado& resultado);

    // Each reads the state and the clock's today.
    employee_payments::SalarioResumo salarioResumo() const;
    std::optional<QString> avisoRegistrarPagamento() const;
    employee_payments::Extrato extrato() const;

    // The form for a new payment; the suggestion passes its value and today.
    employee_payments::FormularioPagamento formularioAdicionar(
        std::optional<double> valorPrevisto = std::nullopt,
        std::optional<QDateTime> data = std::nullopt) const;

    // Writes a new payment: aviso() with "Pagamento registrado" (the list reloads) or the failure.
    void adicionarPagamento(const employee_payments::PagamentoEnviado& pagamento);
    // Writes an edit; done(true) after a success (the list reloads).
    void editarPagamento(const PagamentoFuncionario& pagamento,
                         const employee_payments::PagamentoEnviado& enviado, std::function<void(bool)> done);
    // Deletes a payment with an id; a failure says so in aviso().
    void excluirPagamento(const PagamentoFuncionario& pagamento);

    // Nothing without a code; the salary first; then sugestaoPronta() with the result.
    void sugerirValorPeloPonto();

  Q_SIGNALS:
    void aviso(const QString& texto);
    void sugestaoPronta(const SugestaoPonto& sugestao);

  private:
    PaymentsTabInput m_input;
    SalesLocalDataSource& m_dataSource;
    EmployeesController& m_employees;
    UsuarioLoginFn m_usuarioLogin;
    RequestTicket m_pagamentos;
    RequestTicket m_previsao;
    // A refused save and "Tentar novamente" may each ask for the rule: the latest answer holds.
    RequestTicket m_regra;
    bool m_salvandoSalario = false;
};

// The year's payments of every employee, edited and deleted one by one.
class PaymentsHistoryController : public StateController<PaymentsHistoryTabState> {
    Q_OBJECT
  public:
    PaymentsHistoryController(SalesLocalDataSource& dataSource, UsuarioLoginFn usuarioLogin,
                              QObject* parent = nullptr);

    // The year's list again (also on every selection of the tab).
    void load();
    void setAno(int ano);
    QList<int> anos() const;

    void editar(const EmployeePaymentEntry& entrada, const employee_payments::PagamentoEnviado& enviado,
                std::function<void(bool)> done);
    void excluir(const EmployeePaymentEntry& entrada);

  Q_SIGNALS:
    void aviso(const QString& texto);

  private:
    SalesLocalDataSource& m_dataSource;
    UsuarioLoginFn m_usuarioLogin;
    RequestTicket m_ticket;
};

}  // namespace vk
