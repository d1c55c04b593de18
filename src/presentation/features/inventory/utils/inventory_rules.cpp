/*
 * Turns stock items into the texts, totals, sorted rows, chart slices and adjustment targets of a
 * stock screen, keeping no state between calls. countsInWeightTotal decides which items are weight
 * for both inventoryTotals and buildSlices, so the total passed to buildSlices has to come from
 * the same items. filteredRows and buildSlices both carry positions in the full item list, which
 * lets colorForIndex give a row and its slice the same colour when codes are unique. For an
 * adjustment, checkTargetQuantity turns the typed text into a target or an error, while the small
 * mapping functions supply the action's labels, reason and request values.
 */
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"

#include "core/theme/material_scheme.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace inventory_rules_detail {

QString fixed2(double value) {
    return fmt::number(value, 2);
}

// An unset QColor is invalid, which is how a missing scheme colour is noticed. The fallback is
// returned unchecked, so longer chains nest the call.
QColor orElse(const QColor& colour, const QColor& fallback) {
    return colour.isValid() ? colour : fallback;
}

}  // namespace inventory_rules_detail

// --- Totals --------------------------------------------------------------------------------------

bool countsInWeightTotal(const InventoryItem& item) {
    // " Kg " and a blank unit both count, but grams or tonnes do not: quantities are added without
    // conversion, so another unit would mix scales in the total.
    const QString unit = item.unit.trimmed().toLower();
    return unit.isEmpty() || unit == QLatin1String("kg") || unit == QLatin1String("kgs");
}

// One pass with two independent filters: the unit decides the weight sum, positive stock decides
// the money sums. Items of 10 KG at cost 2, -3 KG at any cost and 4 UN at cost 5 give quantity 7
// and invested 20 + 20 = 40.
InventoryTotals inventoryTotals(const QList<InventoryItem>& items) {
    InventoryTotals totals;
    for (const InventoryItem& item : items) {
        if (countsInWeightTotal(item)) totals.quantity += item.quantity;
        // Negative stock lowers the weight sum above but must not subtract money here. The unit is
        // not looked at, so items counted in pieces still add their value.
        if (item.quantity > 0) {
            totals.invested += item.quantity * item.averageCost;
            totals.potentialSale += item.quantity * item.salePrice;
        }
    }
    return totals;
}

QString formatQuantityTotal(double total) {
    return inventory_rules_detail::fixed2(total) + QStringLiteral(" KG");
}

QString formatQuantityWithUnit(const QString& unit, double quantity) {
    const QString trimmed = unit.trimmed();
    return inventory_rules_detail::fixed2(quantity) + QLatin1Char(' ') +
           (trimmed.isEmpty() ? QStringLiteral("UN") : trimmed);
}

// Differs from formatQuantityWithUnit only for a blank unit: 3 reads "3.00 —" here and "3.00 UN"
// there.
QString formatRowQuantity(const InventoryItem& item) {
    const QString unit = item.unit.trimmed();
    return inventory_rules_detail::fixed2(item.quantity) + QLatin1Char(' ') +
           (unit.isEmpty() ? QStringLiteral("—") : unit);
}

QString formatStockGainLabel(double gain) {
    // A sum of doubles can land a hair off a whole number: 149.99999999 is within 1e-7 of 150 and
    // reads as "150". 12.5 rounds to 13, is 0.5 away and keeps its decimals.
    const double whole = std::round(gain);
    if (std::abs(gain - whole) < 1e-7) return fmt::number(whole, 0);
    return fmt::compactNumber(gain, 2);
}

std::optional<QString> stockGainLine(const InventoryItem& item) {
    // Written as a negated comparison so that NaN is also turned away; a test for <= 0 would let
    // it through.
    if (!(item.stockGainToday > 0)) return std::nullopt;
    const QString unit = item.unit.trimmed();
    return formatStockGainLabel(item.stockGainToday) + QStringLiteral("+ ") +
           (unit.isEmpty() ? QStringLiteral("—") : unit) + QStringLiteral(" hoje");
}

QString materialsBadgeText(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" material") : QStringLiteral(" materiais"));
}

// --- The list ------------------------------------------------------------------------------------

QList<InventorySortOption> inventorySortOptions() {
    // The list is kept by hand, so a new option has to be added here, in inventorySortLabel and in
    // the switch of filteredRows.
    return {InventorySortOption::nomeAz, InventorySortOption::nomeZa,
            InventorySortOption::quantidadeMaiorMenor, InventorySortOption::quantidadeMenorMaior};
}

QString inventorySortLabel(InventorySortOption option) {
    switch (option) {
        case InventorySortOption::nomeAz:
            return QStringLiteral("Nome (A-Z)");
        case InventorySortOption::nomeZa:
            return QStringLiteral("Nome (Z-A)");
        case InventorySortOption::quantidadeMaiorMenor:
            return QStringLiteral("Quantidade (maior → menor)");
        case InventorySortOption::quantidadeMenorMaior:
            return QStringLiteral("Quantidade (menor → maior)");
    }
    return {};
}

QHash<QString, int> lastPositionByCode(const QList<InventoryItem>& items) {
    QHash<QString, int> positions;
    positions.reserve(items.size());
    // insert replaces the value of a code already present, which is what makes the last position
    // win: codes A, B, A give A = 2 and B = 1.
    for (int i = 0; i < items.size(); ++i) positions.insert(items[i].code, i);
    return positions;
}

QList<InventoryListRow> filteredRows(const QList<InventoryItem>& items, const QString& query,
                                     InventorySortOption sort) {
    const QString q = query.trimmed().toLower();
    // Taken from the unfiltered items, so a row keeps its colour while the query or the sort order
    // changes.
    const QHash<QString, int> colours = lastPositionByCode(items);
    struct Keyed {
        InventoryListRow row;
        QString name;  // lower-cased, for the name orders
    };
    std::vector<Keyed> kept;
    kept.reserve(static_cast<std::size_t>(items.size()));
    // Names are lower-cased once per kept row instead of in every comparison. The quantity orders
    // never read the name, so it stays empty for them.
    const bool byName = sort == InventorySortOption::nomeAz || sort == InventorySortOption::nomeZa;
    for (const InventoryItem& item : items) {
        // An empty query keeps every item; otherwise a match in either the code or the name is
        // enough.
        if (!q.isEmpty() && !item.code.toLower().contains(q) && !item.name.toLower().contains(q)) continue;
        Keyed k{{item, colours.value(item.code)}, byName ? item.name.toLower() : QString()};
        kept.push_back(std::move(k));
    }
    switch (sort) {
        case InventorySortOption::nomeAz:
            // A stable sort leaves rows with equal keys in their input order, so the list does not
            // shuffle ties between calls.
            std::stable_sort(kept.begin(), kept.end(),
                             [](const Keyed& a, const Keyed& b) { return a.name < b.name; });
            break;
        case InventorySortOption::nomeZa:
            // The operands are swapped rather than the A-Z result reversed, so equal names keep
            // their input order in this direction too.
            std::stable_sort(kept.begin(), kept.end(),
                             [](const Keyed& a, const Keyed& b) { return b.name < a.name; });
            break;
        case InventorySortOption::quantidadeMaiorMenor:
            std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) {
                return a.row.item.quantity > b.row.item.quantity;
            });
            break;
        case InventorySortOption::quantidadeMenorMaior:
            std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) {
                return a.row.item.quantity < b.row.item.quantity;
            });
            break;
    }
    QList<InventoryListRow> rows;
    rows.reserve(static_cast<qsizetype>(kept.size()));
    for (Keyed& k : kept) rows.append(std::move(k.row));
    return rows;
}

// Goes through filteredRows so both functions agree on the rows and their order, then drops the
// colour positions.
QList<InventoryItem> filteredItems(const QList<InventoryItem>& items, const QString& query,
                                   InventorySortOption sort) {
    QList<InventoryItem> out;
    const QList<InventoryListRow> rows = filteredRows(items, query, sort);
    out.reserve(rows.size());
    for (const InventoryListRow& row : rows) out.append(row.item);
    return out;
}

// --- The chart -----------------------------------------------------------------------------------

QList<Slice> buildSlices(const QList<InventoryItem>& items, double quantityTotal) {
    QList<Slice> slices;
    // Covers negative totals as well: 5 KG and -8 KG add up to -3, so there is no slice even
    // though one item is positive.
    if (quantityTotal <= 1e-8) return slices;
    std::vector<IndexedItem> pairs;
    pairs.reserve(static_cast<std::size_t>(items.size()));
    // The chart shares out the weight total: rows counted in units are not part of it.
    for (int i = 0; i < items.size(); ++i)
        if (countsInWeightTotal(items[i])) pairs.push_back({i, items[i]});
    // Only the six largest matter: a partial sort keeps 10,000 rows cheap.
    const std::size_t top = std::min<std::size_t>(6, pairs.size());
    // Only the first top entries end up sorted; the order of the others is unspecified, so the
    // loop below must not read past top.
    std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(top), pairs.end(),
                      [](const IndexedItem& a, const IndexedItem& b) {
                          // partial_sort is not stable, so equal quantities are settled by
                          // position; otherwise tied items could swap places or trade the sixth
                          // slot.
                          if (a.item.quantity != b.item.quantity) return a.item.quantity > b.item.quantity;
                          return a.position < b.position;
                      });
    double sum = 0.0;
    for (std::size_t i = 0; i < top; ++i) {
        const IndexedItem& pair = pairs[i];
        // With fewer than six positive items, zero or negative ones reach the top entries and are
        // skipped here, since a slice needs a positive size.
        if (!(pair.item.quantity > 0)) continue;
        // Stores the item's index in the full list, not its rank, so its colour does not depend on
        // how large it is.
        slices.append({pair.item.name, pair.item.quantity, pair.position});
        sum += pair.item.quantity;
    }
    // Weights 10, 9, 8, 7, 6, 5 and 4 total 49; the top six make 45, leaving 4 for this slice.
    // Negative stock can pull the total down to the sum or below it, and then the slice is omitted
    // so it never gets a zero or negative value.
    if (items.size() > 6 && quantityTotal > sum)
        slices.append({QStringLiteral("Outros"), quantityTotal - sum, kOutrosColorIndex});
    return slices;
}

QString slicePercentText(double value, double quantityTotal) {
    double share = quantityTotal != 0 ? value / quantityTotal * 100.0 : 0.0;
    // Has to come before the clamp, because std::clamp passes NaN through. An infinite share also
    // becomes 0 here rather than 100.
    if (!std::isfinite(share)) share = 0.0;
    share = std::clamp(share, 0.0, 100.0);
    return fmt::percent(share, 1);
}

QString pieCenterValue(double quantityTotal) {
    return fmt::number(quantityTotal, 1) + QStringLiteral(" kg");
}

QString pieCenterSubtitle(int sliceCount) {
    return sliceCount == 0 ? QStringLiteral("Sem dados")
                           : QString::number(sliceCount) + QStringLiteral(" materiais");
}

QColor colorForIndex(const AppColorScheme& scheme, int index) {
    using inventory_rules_detail::orElse;
    // The order of the entries fixes which position gets which colour. The last one is the slot
    // kOutrosColorIndex points to, and items at positions 7, 15 and so on share it.
    const QColor colours[8] = {
        scheme.primary,
        scheme.secondary,
        orElse(scheme.tertiary, scheme.secondary),
        orElse(scheme.primaryContainer, scheme.primary),
        orElse(scheme.secondaryContainer, scheme.secondary),
        orElse(scheme.tertiaryContainer, orElse(scheme.tertiary, scheme.secondary)),
        scheme.error,
        orElse(scheme.outlineVariant, scheme.onSurface),
    };
    // In C++ the remainder keeps the sign of the dividend, so the second step brings negative
    // indexes into 0..7: -1 gives 7, and 13 gives 5.
    const int slot = ((index % 8) + 8) % 8;
    const QColor hsl = colours[slot].toHsl();
    // Lightens by 0.08 within limits, so very dark or very light scheme colours are pulled toward
    // the middle: 0.50 becomes 0.58, 0.10 becomes 0.25 and 0.78 becomes 0.80.
    const double lightness = std::clamp(hsl.lightnessF() + 0.08, 0.25, 0.8);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), static_cast<float>(lightness), hsl.alphaF());
}

// --- Adjustments ---------------------------------------------------------------------------------

QList<InventoryAction> inventoryActions() {
    return {InventoryAction::zero, InventoryAction::adjust, InventoryAction::add, InventoryAction::remove,
            InventoryAction::transfer};
}

QString inventoryActionLabel(InventoryAction action) {
    switch (action) {
        case InventoryAction::zero:
            return QStringLiteral("Zerar estoque");
        case InventoryAction::adjust:
            return QStringLiteral("Ajustar estoque");
        case InventoryAction::add:
            return QStringLiteral("Adicionar quantidade");
        case InventoryAction::remove:
            return QStringLiteral("Retirar quantidade");
        case InventoryAction::transfer:
            return QStringLiteral("Transferir material");
    }
    return {};
}

QString inventoryWarningTitle(InventoryAction action) {
    return action == InventoryAction::adjust ? QStringLiteral("Confirmar ajuste")
                                             : inventoryActionLabel(action);
}

QString inventoryActionReason(InventoryAction action) {
    switch (action) {
        case InventoryAction::zero:
            return QStringLiteral("Ajuste manual: zerar estoque");
        case InventoryAction::adjust:
            return QStringLiteral("Ajuste manual: definir estoque");
        case InventoryAction::add:
            return QStringLiteral("Ajuste manual: adicionar quantidade");
        case InventoryAction::remove:
            return QStringLiteral("Ajuste manual: retirar quantidade");
        // A transfer has no adjustment reason and yields an empty string, as it also does in
        // inventoryApiAction and inventorySuccessMessage.
        case InventoryAction::transfer:
            break;
    }
    return {};
}

// These are request values, not display text, so they must not be translated or reworded along
// with the labels.
QString inventoryApiAction(InventoryAction action) {
    switch (action) {
        case InventoryAction::zero:
            return QStringLiteral("zero");
        case InventoryAction::adjust:
            return QStringLiteral("adjust");
        case InventoryAction::add:
            return QStringLiteral("manual_add");
        case InventoryAction::remove:
            return QStringLiteral("manual_remove");
        case InventoryAction::transfer:
            break;
    }
    return {};
}

QString inventoryMovementType(InventoryAction action) {
    if (action == InventoryAction::add) return QStringLiteral("entrada");
    if (action == InventoryAction::remove) return QStringLiteral("saida");
    return {};
}

// Covers the same two actions that inventoryMovementType gives a text for; the two functions have
// to change together.
bool inventoryActionIsMovement(InventoryAction action) {
    return action == InventoryAction::add || action == InventoryAction::remove;
}

// Judges by the action alone: an adjust does not count, even when the typed stock is lower than
// the current one.
bool inventoryActionIsDestructive(InventoryAction action) {
    return action == InventoryAction::zero || action == InventoryAction::remove;
}

QString inventorySuccessMessage(InventoryAction action, const QString& name) {
    switch (action) {
        case InventoryAction::zero:
            return QStringLiteral("Material ") + name + QStringLiteral(" zerado com sucesso.");
        case InventoryAction::adjust:
            return QStringLiteral("Material ") + name + QStringLiteral(" ajustado com sucesso.");
        case InventoryAction::add:
            return QStringLiteral("Entrada manual registrada para ") + name + QLatin1Char('.');
        case InventoryAction::remove:
            return QStringLiteral("Saída manual registrada para ") + name + QLatin1Char('.');
        case InventoryAction::transfer:
            break;
    }
    return {};
}

QString inventoryFailureMessage(const QString& name) {
    return QStringLiteral("Falha ao aplicar ajuste de estoque para ") + name + QLatin1Char('.');
}

// -1 can stand for unreadable text because checkTargetQuantity rejects every value below 0 with
// one message. Infinity and NaN are mapped to it too, so later arithmetic sees finite input.
double parseTypedQuantity(const QString& text) {
    const std::optional<double> value = json::parseTypedDecimal(text);
    return value && std::isfinite(*value) ? *value : -1.0;
}

QString targetFieldLabel(InventoryAction action) {
    return action == InventoryAction::adjust ? QStringLiteral("Novo estoque (0 ou maior)")
                                             : QStringLiteral("Quantidade");
}

// Only adjust replaces the stock outright, so it starts from the current value; the other actions
// start with an empty field.
QString targetFieldInitialText(InventoryAction action, double current) {
    return action == InventoryAction::adjust ? num::editableQuantity(current, 2) : QString();
}

QString currentStockLine(const InventoryItem& item) {
    return QStringLiteral("Estoque atual de ") + item.name + QStringLiteral(": ") +
           inventory_rules_detail::fixed2(item.quantity) + QLatin1Char(' ') + item.unit;
}

// For zero, adjust, add and remove exactly one of target and error is filled. A transfer with a
// readable value fills neither, so callers cannot take an empty error to mean that a target
// exists.
TargetQuantityCheck checkTargetQuantity(InventoryAction action, double current, const QString& text) {
    const double value = parseTypedQuantity(text);
    TargetQuantityCheck check;
    // Runs before the switch and so applies to every action, including zero, whose target ignores
    // the value: its caller must still pass text that reads as a number of 0 or more.
    if (value < 0) {
        check.error = QStringLiteral("Informe um valor igual ou maior que zero.");
        return check;
    }
    const QString positive = QStringLiteral("Informe uma quantidade maior que zero.");
    switch (action) {
        case InventoryAction::zero:
            check.target = 0.0;
            break;
        case InventoryAction::add:
            // The current stock may be negative: adding 5 to -2 gives a target of 3.
            if (value > 0)
                check.target = current + value;
            else
                check.error = positive;
            break;
        case InventoryAction::adjust:
            check.target = value;
            break;
        case InventoryAction::remove:
            // Taking out the whole balance is allowed: 10 from 10 gives 0, while 10.01 is refused.
            // With stock at 0 or below, every positive quantity is refused, so a removal never
            // yields a negative target.
            if (value == 0)
                check.error = positive;
            else if (value > current)
                check.error = QStringLiteral("A quantidade retirada não pode superar o saldo atual.");
            else
                check.target = current - value;
            break;
        case InventoryAction::transfer:
            break;
    }
    return check;
}

QString firstWarningText(const QString& name) {
    return QStringLiteral("Você está prestes a alterar o estoque de ") + name + QLatin1Char('.');
}

QString secondWarningText(double target, const QString& unit) {
    return QStringLiteral("Novo saldo após a operação: ") + inventory_rules_detail::fixed2(target) +
           QLatin1Char(' ') + unit + QLatin1Char('.');
}

// Only letter case and outer spaces are forgiven; a space inside the code still counts, so "ab 1"
// does not match "AB1".
bool materialCodeMatches(const QString& typed, const QString& code) {
    return typed.trimmed().toLower() == code.trimmed().toLower();
}

}  // namespace vk

namespace vk {

QList<InventoryBarActionDef> definicoesAcoesEstoque(
    int itemCount, const std::function<bool(InventoryBarAction)>& available) {
    // An empty function means that nothing is restricted. It is tested first because calling an
    // empty std::function throws.
    const auto can = [&available](InventoryBarAction id) { return !available || available(id); };
    using A = InventoryBarAction;
    // Production and the physical count need at least one item and a transfer needs two, while the
    // histories ignore the count. The count is tested first, so available is not asked about an
    // action the list is too short for.
    return {
        {A::production, QStringLiteral("Produção (desmanche)"), itemCount > 0 && can(A::production)},
        {A::productionHistory, QStringLiteral("Histórico produção"), can(A::productionHistory)},
        {A::zeroAll, QStringLiteral("Zerar estoque geral (em desenvolvimento)"), true},
        {A::physicalCount, QStringLiteral("Inventario fisico"), itemCount > 0 && can(A::physicalCount)},
        {A::countHistory, QStringLiteral("Historico inventarios"), can(A::countHistory)},
        {A::transfer, QStringLiteral("Transferir material"), itemCount > 1 && can(A::transfer)},
    };
}

}  // namespace vk
