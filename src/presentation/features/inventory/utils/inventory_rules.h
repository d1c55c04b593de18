#pragma once

#include "domain/entities/inventory_item.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

struct AppColorScheme;

// What the stock screen shows and decides, as pure functions the views and the tests share.

// --- Totals --------------------------------------------------------------------------------------

// Whether a row's quantity is a weight in kilograms (its unit KG, or blank as most of the
// catalogue is): the quantity total is a weight, so batteries counted in "UN" stay out of it.
bool countsInWeightTotal(const InventoryItem& item);

struct InventoryTotals {
    // The quantity of every row counted in kilograms, negative stock included.
    double quantity = 0.0;
    // Quantity times average cost over the rows with stock above 0.
    double invested = 0.0;
    // Quantity times sale price over the rows with stock above 0.
    double potentialSale = 0.0;

    bool operator==(const InventoryTotals&) const = default;
};
InventoryTotals inventoryTotals(const QList<InventoryItem>& items);

// "12.50 KG": two decimals, a point, no grouping.
QString formatQuantityTotal(double total);
// "3.50 kg"; a blank unit reads "UN" ("-2.00 UN").
QString formatQuantityWithUnit(const QString& unit, double quantity);
// The list row's quantity: two decimals and the unit, "—" for a blank unit.
QString formatRowQuantity(const InventoryItem& item);
// Today's gain as a short number: a whole number without decimals, else at most two decimals
// with trailing zeros dropped (12.5, 7.1).
QString formatStockGainLabel(double gain);
// The row's gain line ("150+ KG hoje"); none when nothing came in today.
std::optional<QString> stockGainLine(const InventoryItem& item);
// The narrow layout's handle badge: "1 material", "5 materiais".
QString materialsBadgeText(int count);

// --- The list ------------------------------------------------------------------------------------

enum class InventorySortOption { nomeAz, nomeZa, quantidadeMaiorMenor, quantidadeMenorMaior };
QList<InventorySortOption> inventorySortOptions();
QString inventorySortLabel(InventorySortOption option);

// A row of the list: the item and the position that colours it (the last position of its code
// among all items, so the row matches its section of the chart).
struct InventoryListRow {
    InventoryItem item;
    int colorIndex = 0;
    bool operator==(const InventoryListRow&) const = default;
};

// The items whose code or name contains the trimmed, lower-cased query, sorted by the option
// (names compared lower-cased, code unit by code unit; quantities numerically).
QList<InventoryItem> filteredItems(const QList<InventoryItem>& items, const QString& query,
                                   InventorySortOption sort);
// The same rows with their colour positions.
QList<InventoryListRow> filteredRows(const QList<InventoryItem>& items, const QString& query,
                                     InventorySortOption sort);
// The last position of every code among the items.
QHash<QString, int> lastPositionByCode(const QList<InventoryItem>& items);

// --- The chart -----------------------------------------------------------------------------------

struct IndexedItem {
    int position = 0;
    InventoryItem item;
};

struct Slice {
    QString label;
    double value = 0.0;
    int colorIndex = 0;
    bool operator==(const Slice&) const = default;
};

// The colour index of the "Outros" section.
inline constexpr int kOutrosColorIndex = 7;
// The six largest positive quantities, and "Outros" for what the rest adds; nothing when the
// total is 1e-8 or less.
QList<Slice> buildSlices(const QList<InventoryItem>& items, double quantityTotal);
// "42.5%": the share of the total, clamped to 0..100, one decimal and a point.
QString slicePercentText(double value, double quantityTotal);
// The centre of the ring: "Estoque", "12.3 kg", "3 materiais" (or "Sem dados").
QString pieCenterValue(double quantityTotal);
QString pieCenterSubtitle(int sliceCount);

// The colour of a position: eight colours of the scheme in turn, a little lighter.
QColor colorForIndex(const AppColorScheme& scheme, int index);

// --- Adjustments ---------------------------------------------------------------------------------

enum class InventoryAction { zero, adjust, add, remove, transfer };
QList<InventoryAction> inventoryActions();
// The row menu's label ("Zerar estoque", ...).
QString inventoryActionLabel(InventoryAction action);
// The warnings' title ("Confirmar ajuste" for adjust, else the label).
QString inventoryWarningTitle(InventoryAction action);
// The reason sent as "motivo".
QString inventoryActionReason(InventoryAction action);
// "acao": "zero", "adjust", "manual_add", "manual_remove".
QString inventoryApiAction(InventoryAction action);
// "movement_type" of the movements: "entrada" or "saida" (empty for the others).
QString inventoryMovementType(InventoryAction action);
bool inventoryActionIsMovement(InventoryAction action);
bool inventoryActionIsDestructive(InventoryAction action);
QString inventorySuccessMessage(InventoryAction action, const QString& name);
QString inventoryFailureMessage(const QString& name);

// A typed quantity, read as every field reads one (num::readTyped: "1.500" is 1500, "1,5" is
// 1.5); text that reads as no number reads -1.
double parseTypedQuantity(const QString& text);

// The quantity dialog's field: its label and what it starts with.
QString targetFieldLabel(InventoryAction action);
QString targetFieldInitialText(InventoryAction action, double current);
// "Estoque atual de Cobre: 12.00 KG".
QString currentStockLine(const InventoryItem& item);

// What "Continuar" gives: the target quantity, or the error to show.
struct TargetQuantityCheck {
    std::optional<double> target;
    QString error;
    bool operator==(const TargetQuantityCheck&) const = default;
};
TargetQuantityCheck checkTargetQuantity(InventoryAction action, double current, const QString& text);

// The warnings' texts.
QString firstWarningText(const QString& name);
QString secondWarningText(double target, const QString& unit);
// The typed code matches when both, trimmed and lower-cased, are equal.
bool materialCodeMatches(const QString& typed, const QString& code);

}  // namespace vk

namespace vk {

// --- The actions bar -----------------------------------------------------------------------------

enum class InventoryBarAction {
    production,
    productionHistory,
    zeroAll,
    physicalCount,
    countHistory,
    transfer
};

struct InventoryBarActionDef {
    InventoryBarAction id = InventoryBarAction::production;
    QString label;
    bool enabled = false;
    bool operator==(const InventoryBarActionDef&) const = default;
};

// The six actions in their order. available says whether the screen can run an action at all
// (the operations other screens provide); the Part's conditions on the items come on top.
QList<InventoryBarActionDef> definicoesAcoesEstoque(int itemCount,
                                                    const std::function<bool(InventoryBarAction)>& available);

}  // namespace vk
