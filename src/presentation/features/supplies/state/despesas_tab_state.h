#pragma once

#include "core/json/json_object.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vk {

// The expenses tab: the period asked for and the server's answer of the last load, unchanged
// (no filter, sort or grouping of the tab's own).
struct DespesasTabState {
    bool loading = true;
    QDate dataInicio;
    QDate dataFim;
    QList<JsonObject> despesas;
    QList<JsonObject> categorias;
    // Why the last load could not read the expenses; empty when it could. The expenses shown
    // stay those of the last answer.
    QString erro;
    // "Nova Despesa" is preparing the wizard (seeding the categories, reading the items) or the
    // wizard is open: a second press waits for it.
    bool abrindoNovaDespesa = false;

    bool operator==(const DespesasTabState&) const = default;
};

}  // namespace vk
