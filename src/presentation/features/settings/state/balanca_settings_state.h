#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the scale settings screen shows: the saved scales in their stored order and the default
// shown (the stored active id, else the first scale; only shown, never stored by itself).
struct BalancaSettingsState {
    bool loading = true;
    QList<BalancaConfig> balancas;
    std::optional<QString> padraoId;

    bool operator==(const BalancaSettingsState&) const = default;
};

}  // namespace vk
