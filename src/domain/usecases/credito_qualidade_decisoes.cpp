/*
 * Sets the credit decision recorded on each event against how the repayment went, and counts hits
 * and the two kinds of miss. resumirQualidadeDecisoes passes each event to
 * classificarQualidadeDecisao, which drops those that cannot be judged, grades the repayment, then
 * asks the two code predicates which way the decision went.
 */
#include "domain/usecases/credito_qualidade_decisoes.h"

namespace vk {

bool decisaoAprovou(const std::optional<QString>& codigo) {
    // A missing code becomes an empty string, which matches neither code.
    const QString c = codigo.value_or(QString()).trimmed().toUpper();
    return c == QLatin1String("APROVAR") || c == QLatin1String("APROVAR_CONDICIONAL");
}

bool decisaoNegouOuRevisao(const std::optional<QString>& codigo) {
    const QString c = codigo.value_or(QString()).trimmed().toUpper();
    return c == QLatin1String("NEGAR") || c == QLatin1String("REVISAO_MANUAL");
}

CreditoQualidadeTipo classificarQualidadeDecisao(const CreditoEventoCliente& evento) {
    if (!evento.temSnapshotPre) return CreditoQualidadeTipo::indefinido;
    if (evento.decisaoAlgoritmo.value_or(QString()).trimmed().isEmpty())
        return CreditoQualidadeTipo::indefinido;
    if (!evento.quitou) return CreditoQualidadeTipo::indefinido;
    // A missing delay counts as 0 days: 7 days late is still bom, 8 is ruim.
    const CreditoDesfechoCiclo desfecho =
        evento.diasAtraso.value_or(0) > 7 ? CreditoDesfechoCiclo::ruim : CreditoDesfechoCiclo::bom;
    const bool aprovou = decisaoAprovou(evento.decisaoAlgoritmo);
    const bool negou = decisaoNegouOuRevisao(evento.decisaoAlgoritmo);
    if (!aprovou && !negou) return CreditoQualidadeTipo::indefinido;
    if (desfecho == CreditoDesfechoCiclo::bom)
        return aprovou ? CreditoQualidadeTipo::acerto : CreditoQualidadeTipo::falsoNegativo;
    // Refusing or reviewing a client who then paid late is a hit.
    return aprovou ? CreditoQualidadeTipo::falsoPositivo : CreditoQualidadeTipo::acerto;
}

CreditoQualidadeResumo resumirQualidadeDecisoes(const QList<CreditoEventoCliente>& eventos) {
    CreditoQualidadeResumo r;
    for (const CreditoEventoCliente& e : eventos) {
        switch (classificarQualidadeDecisao(e)) {
            case CreditoQualidadeTipo::acerto:
                ++r.acertos;
                break;
            case CreditoQualidadeTipo::falsoPositivo:
                ++r.falsosPositivos;
                break;
            case CreditoQualidadeTipo::falsoNegativo:
                ++r.falsosNegativos;
                break;
            // continue leaves the loop pass, not just the switch, so total stays the sum of the
            // three counters.
            case CreditoQualidadeTipo::indefinido:
                continue;
        }
        ++r.total;
    }
    return r;
}

}  // namespace vk
