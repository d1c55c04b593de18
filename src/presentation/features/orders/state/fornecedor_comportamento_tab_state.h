#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The orders screen's "Comportamento" tab: every supplier's rhythm row, recomputed when read,
// the counts of its status cards, and what the status card and the search leave visible.
struct OrdersFornecedorComportamentoTabState {
    bool loading = false;
    std::optional<QString> error;
    // None ("Todos"), "normal", "atencao", "risco" or "insuficiente" (which also lists the rows
    // without any history).
    std::optional<QString> statusFilter;
    QString search;
    int normal = 0;
    int atencao = 0;
    int risco = 0;
    int semHistorico = 0;
    int total = 0;
    QList<JsonObject> all;
    QList<JsonObject> visible;
    bool operator==(const OrdersFornecedorComportamentoTabState&) const = default;
};

}  // namespace vk
