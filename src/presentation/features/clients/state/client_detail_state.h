#pragma once

#include "core/json/json_object.h"
#include "utils/ordered_map.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The tabs of the client detail dialog, in the order they are offered.
enum class ClientDetailMainTab { score, statement, profile, history };

// The "Cadastro" tab of the client detail dialog.
struct ClientProfileTabState {
    bool loading = true;
    std::optional<QString> loadError;
    // The client's register as the server stored it.
    OrderedMap<QString> detail;
    // An absolute path of an image file on this machine; nothing when there is no usable photo.
    std::optional<QString> photoPath;
    // The client's (or its linked payee's) trading behaviour, refreshed for today.
    std::optional<JsonObject> behaviour;
    QList<JsonObject> behaviourSeries;
    bool reducingTrend = false;
    std::optional<QString> behaviourError;
    bool behaviourLoading = false;
    bool mayEdit = false;
    bool editing = false;

    bool operator==(const ClientProfileTabState&) const = default;
};

}  // namespace vk
