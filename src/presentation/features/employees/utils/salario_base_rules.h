#pragma once

#include "domain/entities/employee_campos.h"
#include "domain/entities/regra_pagamento.h"
#include "presentation/features/employees/state/payments_tab_state.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The pay model of one employee: how the payments page reads the server's pay rule, and how
// the base-salary dialog starts, checks its fields and builds the rule it saves.
namespace vk::salario_base {

inline const QString kClt = QStringLiteral("clt");
inline const QString kDiaria = QStringLiteral("diaria");
inline const QString kDiaSeguinte = QStringLiteral("diaria_dia_seguinte");
inline const QString kSemanal = QStringLiteral("diaria_semanal");
inline const QString kQuinzenal = QStringLiteral("diaria_quinzenal_alternada");

// The dialog's choices as label and value.
const QList<std::pair<QString, QString>>& modelos();
const QList<std::pair<QString, QString>>& quandoPaga();
const QList<std::pair<QString, int>>& diasDaSemana();

// What the dialog opens with, from the payments page.
struct Entrada {
    QString nome;
    std::optional<double> salarioAtual;
    std::optional<QString> periodicidade;
    std::optional<int> dia;
    QString modoRecebimentoDiaria = kDiaSeguinte;
    int diaSemanaPagamento = 6;
    std::optional<QString> tipoRemuneracao;
};
Entrada entradaDe(const QString& nome, const PaymentsTabState& s);

// The dialog's fields while it is open.
struct Formulario {
    QString nome;
    QString salario;
    QString dia;
    QString periodicidade;
    QString modoRecebDiaria = kDiaSeguinte;
    int diaSemPag = 6;
    QString modeloRemun = kClt;
    QString tipoRemuneracao = QStringLiteral("fixo");

    // A model chosen (blank counts as "clt") fixes the periodicity and the remuneration type.
    void escolherModelo(const QString& modelo);
    bool clt() const { return modeloRemun != kDiaria; }
    // The weekday is asked for weekly and alternate-week daily pay.
    bool pedeDiaSemana() const {
        return !clt() && (modoRecebDiaria == kSemanal || modoRecebDiaria == kQuinzenal);
    }
    QString rotuloValor() const;
};
Formulario abrir(const Entrada& entrada);

// What a valid dialog hands back to the page.
struct Resultado {
    double salario = 0.0;
    QString periodicidade;
    std::optional<int> dia;
    QString modoRecebimentoDiaria;
    int diaSemanaPagamento = 6;
    QString tipoRemuneracao;
    QString modeloRemuneracao;
    // The pay rule the dialog saves.
    RegraPagamento regra;
};
// The result, or the message that keeps the dialog open. The value is read in pt_BR
// ("1.500,00" is 1500); `hoje` anchors the alternate weeks.
struct Salvamento {
    std::optional<Resultado> resultado;
    QString erro;
};
Salvamento salvar(Formulario form, const QDate& hoje);

// The employee record's part of the rule (the name, the salary, the periodicity and the pay day
// when there is one): only those fields of the record are changed.
EmployeeCampos camposFuncionario(const Resultado& r);

// The page's pay model after reading the server's rule.
void aplicarRegra(const RegraPagamento& regra, PaymentsTabState& s);
// The page's pay model after a save.
void aplicarResultado(const Resultado& r, PaymentsTabState& s);

}  // namespace vk::salario_base
