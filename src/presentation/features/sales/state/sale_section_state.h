#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// What the sale tab holds besides the trading state: the weigher link, money visibility, the
// line being edited, the edited lines whose photos are kept, the finalize-checklist switch
// and the finalize flow's two flags.
struct SaleSectionState {
    std::optional<QString> codigoBalanceiroVinculado;
    bool valoresMonetariosVisiveis = true;
    std::optional<QString> editingLineId;
    QSet<QString> linhasManterImagens;
    bool finalizeChecklistEnabled = false;
    bool finalizeStarted = false;
    bool saleSubmitting = false;
    bool operator==(const SaleSectionState&) const = default;
};

}  // namespace vk
