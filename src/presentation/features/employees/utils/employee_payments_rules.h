#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/pagamento_funcionario.h"
#include "domain/entities/previsao_pagamento.h"
#include "services/ponto/pagamento_sugestao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The rules of an employee's payments ("pagamentos") page and of the year's payment history:
// what the cards, the banner and the statement ("extrato") say, and how the payment form starts
// and reads its fields.
namespace vk::employee_payments {

// The type, else the note; "Pagamento" when empty; "Adiantamento" for an advance.
QString rotuloTipoExtrato(const PagamentoFuncionario& pagamento);
QString rotuloModoRecebDiaria(const QString& modo);

// One row of the statement.
struct ExtratoLinha {
    PagamentoFuncionario pagamento;
    QString titulo;
    QString subtitulo;  // "dd/MM/yyyy" and "Usuario: " + the user, on their own lines
    double valor = 0.0;
    bool adiantamento = false;
};

struct Extrato {
    QList<ExtratoLinha> linhas;  // newest day first, undated last
    double somaPagamentos = 0.0;
    double somaAdiantamentos = 0.0;
};
Extrato extratoFuncionario(const QList<PagamentoFuncionario>& pagamentos);

// The salary card's first line and, when a periodicity is known, its second.
struct SalarioResumo {
    QString linha;
    std::optional<QString> detalhe;
};
SalarioResumo salarioResumo(std::optional<double> salarioBase, const std::optional<QString>& periodicidade,
                            const std::optional<QString>& tipoRemuneracao,
                            const QString& modoRecebimentoDiaria, std::optional<int> diaPagamento);

// The forecast card's lines; the absent ones are not shown.
struct PrevisaoCard {
    QString titulo;
    std::optional<QString> valor;
    std::optional<QString> bruto;
    std::optional<QString> periodo;
    std::optional<QString> presenca;
};
PrevisaoCard previsaoCard(const PrevisaoPagamento& previsao);

// An open forecast ("pendente" or "atrasado") with a due day that is past or a value above 0.
bool candidatoLembrete(const PrevisaoPagamento& previsao, const QDate& hoje);
// The current forecast when it is a candidate, else the history's first candidate due by
// today, else its first candidate at all.
std::optional<PrevisaoPagamento> lembretePagamentoPendente(const std::optional<PrevisaoPagamento>& previsao,
                                                           const QList<PrevisaoPagamento>& historico,
                                                           const QDate& hoje);
// A payment that is not an advance, on its own payment day, on or after the period's first day;
// any such payment when the period has no readable first day.
bool pagamentoCobrePeriodo(const PrevisaoPagamento& previsao, const QList<PagamentoFuncionario>& pagamentos);
// The banner's text, or none when no open forecast lacks its payment.
std::optional<QString> avisoRegistrarPagamento(const std::optional<PrevisaoPagamento>& previsao,
                                               const QList<PrevisaoPagamento>& historico,
                                               const QList<PagamentoFuncionario>& pagamentos,
                                               const QDate& hoje);

// The advances paid from the first to the last day, both included.
double sumAdiantamentosNoPeriodo(const QList<PagamentoFuncionario>& pagamentos, const QDate& inicio,
                                 const QDate& fim);
// The advances among the payments, each on its day (those without a readable day are left
// out, as the sum over a period leaves them).
QList<AdiantamentoPago> adiantamentosPagos(const QList<PagamentoFuncionario>& pagamentos);
// The latest payment day among the payments (the record's own "data" does not count).
std::optional<QDate> ultimoDiaPagamento(const QList<PagamentoFuncionario>& pagamentos);

// The payment form, in its three uses.
enum class UsoFormularioPagamento { adicionar, editar, editarHistorico };

struct FormularioPagamento {
    UsoFormularioPagamento uso = UsoFormularioPagamento::adicionar;
    QString titulo;
    QString botao;
    QString valor;
    std::optional<QDateTime> data;
    std::optional<QString> tipo;  // one of tiposPagamento(), or a value of tiposLembrete()
    QString especifique;
    QString observacao;
    // A reminder's payment: an unlabelled choice of tiposLembrete() and no "Especifique".
    bool lembrete = false;

    // The date as the use shows it, "-" without one.
    QString dataTexto() const;
    // Edits pick a time after the day; an addition takes the day at midnight.
    bool escolheHora() const { return uso != UsoFormularioPagamento::adicionar; }
};

// "Salário", "Adiantamentos", "Bônus", "Outros".
const QStringList& tiposPagamento();
// A reminder's choices as label and value: "Salário" ("salario") and "Pagamento".
const QList<std::pair<QString, QString>>& tiposLembrete();
FormularioPagamento formularioAdicionar(const std::optional<QString>& nome,
                                        std::optional<double> valorPrevisto,
                                        const std::optional<QDateTime>& dataVencimento);
FormularioPagamento formularioEditar(const QString& nome, const PagamentoFuncionario& pagamento);
FormularioPagamento formularioEditarHistorico(const EmployeePaymentEntry& entrada);
// The drop-down entry and the "Especifique" text an edit starts from.
void tipoDeTexto(const QString& texto, FormularioPagamento& form);

// What the confirmed form sends; none while the value is not above 0 or no date is chosen.
struct PagamentoEnviado {
    QDateTime data;
    double valor = 0.0;
    std::optional<QString> tipo;
    std::optional<QString> observacao;
};
std::optional<PagamentoEnviado> lerFormulario(const FormularioPagamento& form);

// A history row: the title, the day line and the value.
QString tituloHistorico(const EmployeePaymentEntry& entrada);
QString subtituloHistorico(const EmployeePaymentEntry& entrada);
// The six years the history offers around the current one.
QList<int> anosHistorico(int anoAtual);
// The code of a history entry as the server is given it (0 when it is not a number).
qint64 codigoHistorico(const EmployeePaymentEntry& entrada);
// "Excluir o pagamento de R$ 150,00 de 05/03/2024?"
QString perguntaExcluir(double valor, const std::optional<QDate>& dia);

}  // namespace vk::employee_payments
