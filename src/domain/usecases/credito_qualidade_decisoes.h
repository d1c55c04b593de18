#pragma once

#include "domain/entities/credit_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// How a repaid grant ended: up to 7 days late still counts as repaid well.
enum class CreditoDesfechoCiclo { bom, ruim };

// One evaluated grant: the model was right, approved a late payer, or refused (or sent to
// review) a good one; a decision code the model does not use is not counted.
enum class CreditoQualidadeTipo { acerto, falsoPositivo, falsoNegativo, indefinido };

// The model's decisions before each repaid grant set against how it was repaid.
struct CreditoQualidadeResumo {
    int total = 0;  // acertos + falsosPositivos + falsosNegativos
    int acertos = 0;
    int falsosPositivos = 0;
    int falsosNegativos = 0;

    // acertos x 100 / total; 0 without an evaluated grant.
    double hitRatePercent() const { return total > 0 ? acertos * 100.0 / total : 0.0; }
    bool operator==(const CreditoQualidadeResumo&) const = default;
};

// Only the grants with the model's snapshot from before them, a decision and a repayment count.
CreditoQualidadeResumo resumirQualidadeDecisoes(const QList<CreditoEventoCliente>& eventos);
// "APROVAR" or "APROVAR_CONDICIONAL", in any case and with blanks around.
bool decisaoAprovou(const std::optional<QString>& codigo);
// "NEGAR" or "REVISAO_MANUAL", in any case and with blanks around.
bool decisaoNegouOuRevisao(const std::optional<QString>& codigo);
// The class of one event, indefinido when it is not evaluated at all.
CreditoQualidadeTipo classificarQualidadeDecisao(const CreditoEventoCliente& evento);

}  // namespace vk
