#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/pagamento_funcionario.h"
#include "domain/entities/previsao_pagamento.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// Who the payments page is about; fixed for the page's life.
struct PaymentsTabInput {
    qint64 codigo = 0;
    QString nome;
    QString status = QStringLiteral("ATIVO");
    std::optional<double> salarioBase;
    std::optional<QString> periodicidade;
};

// One employee's payments page: the payments, the pay model and the server's forecasts.
struct PaymentsTabState {
    QList<PagamentoFuncionario> pagamentos;
    bool loading = false;
    // Why the last load could not read the payments; empty when it could. The payments shown
    // stay those of the last answer.
    QString erro;
    // The payments were read at least once: a later failure is told above the page shown.
    bool lido = false;
    std::optional<double> salarioBase;
    std::optional<QString> periodicidade;
    std::optional<QString> tipoRemuneracao;
    std::optional<int> diaPagamento;
    QString modoRecebimentoDiaria = QStringLiteral("diaria_dia_seguinte");
    int diaSemanaPagamento = 6;
    // The pay rule could not be read: the salary shown is the record's (or the last rule read),
    // and the base salary form does not open over it, so defaults never replace a rule unread.
    std::optional<QString> regraErro;
    std::optional<PrevisaoPagamento> previsao;
    QList<PrevisaoPagamento> historicoPrevisao;
    bool loadingPrevisao = false;
    // The forecast or its history could not be read: the forecast shown (if any) is the last one
    // read, never "cadastre salario" or "nothing to pay" for a forecast unread.
    std::optional<QString> previsaoErro;
    // A suggestion from the time clock is being computed.
    bool sugerindo = false;

    bool operator==(const PaymentsTabState&) const = default;
};

// The "Pagamentos" tab of the RH screen: every employee's payments of one year.
struct PaymentsHistoryTabState {
    int ano = 0;
    bool loading = false;
    QList<EmployeePaymentEntry> pagamentos;
    // Why the last load could not read the year's payments; empty when it could. The payments
    // shown stay those of the last answer for the year.
    QString erro;

    bool operator==(const PaymentsHistoryTabState&) const = default;
};

}  // namespace vk
