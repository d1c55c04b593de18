#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

namespace vk {

// The payee picker while it is open: the payees the last search found and its counts.
struct PagamentoPickerState {
    QString query;  // as typed
    QList<JsonObject> options;
    bool loading = true;
    qint64 totalCadastros = 0;
    qint64 totalFiltrados = 0;

    bool operator==(const PagamentoPickerState&) const = default;
};

}  // namespace vk
