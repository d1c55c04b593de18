#pragma once

#include "domain/entities/pix_cadastro_policy.h"

#include <QString>

#include <optional>

namespace vk {

struct PixCadastroPolicySettingsState {
    PixCadastroPolicy policy;
    bool loading = true;
    bool saving = false;
    bool loadFailed = false;  // the policy could not be read: nothing to edit or save
    std::optional<QString> error;
    bool closed = false;  // saved: the screen closes itself

    bool operator==(const PixCadastroPolicySettingsState&) const = default;
};

}  // namespace vk
