#pragma once

#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_pagamento_motor.h"
#include "services/ponto/ponto_periodo_resolver.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class PontoPagamentoSource;

// An advance already paid to the employee, on its day.
struct AdiantamentoPago {
    QDate dia;
    double valor = 0.0;
};

// What the suggestion is computed from: the page's employee and pay model, at one moment.
struct SugestaoEntrada {
    qint64 codigo = 0;
    // The day of the latest payment made, which the pay rule's period may start from.
    std::optional<QDate> ultimoPagamento;
    // The advances paid; those within the period are subtracted.
    QList<AdiantamentoPago> adiantamentos;
    double salario = 0.0;
    std::optional<QString> periodicidade;
    std::optional<QString> tipoRemuneracao;
    QDateTime agora;
};

// The suggested payment of the employee's current pay period, with what it was made of.
struct SugestaoPonto {
    PontoPeriodoRange periodo;
    // The last day counted when the period has not ended yet (today): the days after it are not
    // worked yet, so they are neither absences nor pay.
    std::optional<QDate> apuradoAte;
    PontoApuracaoPeriodo apuracao;
    PontoPagamentoResultado resultado;
};

// One line of the "Sugestao pelo ponto" dialog.
struct LinhaSugestao {
    enum class Estilo { normal, negrito, pequeno };
    QString texto;
    Estilo estilo = Estilo::normal;
    bool espacoAntes = false;
};

// The rule, the journey, the schedule and the period's punches, read one after the other, then
// the attendance and the pay engine over the period's days up to today, over the active punches
// only (an invalidated punch is paid for by nobody); the advances already paid in the period are
// subtracted. A read that fails ends the suggestion with ApiError carrying its message: no
// suggestion is made from a missing answer.
QCoro::Task<SugestaoPonto> calcularSugestaoPeloPonto(PontoPagamentoSource& source, SugestaoEntrada entrada);

// The dialog's lines, in order.
QList<LinhaSugestao> linhasSugestao(const SugestaoPonto& sugestao);

}  // namespace vk
