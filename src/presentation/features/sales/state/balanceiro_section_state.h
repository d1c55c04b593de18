#pragma once

#include "core/json/json_object.h"
#include "domain/entities/balanceiro_operacao.h"
#include "domain/entities/material_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the weigher station holds: the live operation as the server last answered it, the
// client of the operation, the marking form and the operation lists. Nothing of an operation
// is kept anywhere else.
struct BalanceiroSectionState {
    // --- The live operation -------------------------------------------------------------------
    std::optional<QString> codigo;  // trimmed, upper-cased; none or empty: no operation open
    bool finalizado = false;
    QList<BalanceiroItem> itens;

    // --- Its client ---------------------------------------------------------------------------
    QString clienteNome;  // the client field as shown and sent
    bool clienteNaoIdentificado = false;
    std::optional<qint64> clienteId;

    // An item save, an item deletion, a finalization or a deletion of an operation is running.
    bool busy = false;
    // An operation is being opened or resumed.
    bool opening = false;

    // --- The marking form ---------------------------------------------------------------------
    QString materialText;
    QString quantityText;
    std::optional<MaterialItem> selectedMaterial;
    std::optional<qint64> editedItemId;  // the item under correction; none: a new item
    // Advances whenever the held operation is deleted, so work still running for it is dropped.
    int uploadGeneration = 0;

    // --- The operation lists ------------------------------------------------------------------
    QList<JsonObject> recentes;  // not finalized, at most 50
    // Finalized operations (at most 100) and the yard's loads, one entry per load, newest first.
    QList<JsonObject> finalizadas;
    bool loadingLists = false;
    // This computer's id, read again by every load of the finalized list (blank until then).
    QString machineId;

    bool hasCodigo() const { return codigo && !codigo->trimmed().isEmpty(); }
    QString codigoAtual() const { return codigo.value_or(QString()).trimmed().toUpper(); }
    bool formEnabled() const { return !finalizado && !busy; }
    bool isEditing() const { return editedItemId && *editedItemId >= 1; }
    double pesoTotalOperacao() const;
    // "Usuário não identificado", the trimmed client field, or "—".
    QString nomeClienteAtual() const;
    // "Usuário não identificado" or the trimmed client field (possibly empty).
    QString clienteNomeParaApi() const;
    bool clienteSet() const { return clienteNaoIdentificado || !clienteNome.trimmed().isEmpty(); }
    // "Balanceiro": at least one item, nothing running, not finalized.
    bool canFinalize() const { return !itens.isEmpty() && !busy && !finalizado; }
    // "Cancelar": the form enabled and an operation held.
    bool canCancel() const { return formEnabled() && hasCodigo(); }

    bool operator==(const BalanceiroSectionState&) const = default;
};

}  // namespace vk
