#pragma once

#include <QString>

namespace vk {

// The cash desk settings page: the five values as shown (the defaults until the load ends),
// and whether it loads or saves. Changes stay on the page until they are saved.
struct CaixaSettingsState {
    bool loading = true;
    bool saving = false;
    bool active = true;
    QString mode = QStringLiteral("hibrido");
    QString operationMode = QStringLiteral("transferencia_e_dinheiro");
    bool requirePixOnPurchaseFinalize = false;
    bool backgroundScanner = false;

    bool operator==(const CaixaSettingsState&) const = default;
};

}  // namespace vk
