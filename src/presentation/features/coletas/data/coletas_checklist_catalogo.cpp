/*
 * Supplies the checklist items as two fixed lists, each built on its first call and returned by
 * reference, so callers share one instance.
 */
#include "presentation/features/coletas/data/coletas_checklist_catalogo.h"

namespace vk {

// The checklist controller requires a mark for each entry here before it sends, so adding an item
// also tightens that gate.
const QList<ChecklistItem>& itensObrigatorios() {
    static const QList<ChecklistItem> itens{
        {QStringLiteral("cnh"), QStringLiteral("CNH válida (motorista)")},
        {QStringLiteral("pneus"), QStringLiteral("Pneus / calibragem")},
        {QStringLiteral("luz_freio"), QStringLiteral("Luz de freio")},
        {QStringLiteral("luzes"), QStringLiteral("Faróis e setas")},
        {QStringLiteral("oleo"), QStringLiteral("Nível de óleo")},
        {QStringLiteral("extintor"), QStringLiteral("Extintor")},
    };
    return itens;
}

// These follow the mandatory items in the checklist state and never block sending.
const QList<ChecklistItem>& itensOpcionais() {
    static const QList<ChecklistItem> itens{
        {QStringLiteral("big_bags"), QStringLiteral("Big bags")},
        {QStringLiteral("paletes"), QStringLiteral("Paletes")},
        {QStringLiteral("cintas"), QStringLiteral("Cintas do caminhão")},
        {QStringLiteral("lona"), QStringLiteral("Lona / cobertura")},
    };
    return itens;
}

}  // namespace vk
