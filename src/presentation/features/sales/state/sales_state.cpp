/*
 * Gives the operation flows and tabs their text names and back, and holds the logic of the desk's
 * state value: copying with changes, finding a counterparty's price table, ending an edit and
 * summing the lines. copyWith leaves its object untouched and returns a new value, while
 * clearEditingOf changes the object in place. The table lookup reads two fields together, because
 * an assignment counts only when priceTables holds the table it names. Both partner shares start
 * from partnerGrossProfit, and no total is stored.
 */
#include "presentation/features/sales/state/sales_state.h"

namespace vk {

namespace {

template <class T>
void keep(T& field, const std::optional<T>& change) {
    if (change) field = *change;
}

// The outer optional says whether the change names the field, the inner one is the new value. With
// "Ana" in the field, an absent outer value keeps "Ana", while an outer value holding none empties
// the field.
template <class T>
void clearable(std::optional<T>& field, const std::optional<std::optional<T>>& change) {
    if (change) field = *change;
}

}  // namespace

QString saleFlowTypeName(SaleFlowType flow) {
    switch (flow) {
        case SaleFlowType::purchase:
            return QStringLiteral("purchase");
        case SaleFlowType::sale:
            return QStringLiteral("sale");
        case SaleFlowType::partner:
            return QStringLiteral("partner");
    }
    return {};
}

// Compares with the output of saleFlowTypeName, so the two directions cannot drift apart. A new
// flow has to be added to this list as well as to that switch, or its name would read back as
// none.
std::optional<SaleFlowType> saleFlowTypeFromName(const QString& name) {
    for (SaleFlowType f : {SaleFlowType::purchase, SaleFlowType::sale, SaleFlowType::partner})
        if (saleFlowTypeName(f) == name) return f;
    return std::nullopt;
}

QString saleFlowTypeToString(SaleFlowType flow) {
    return QStringLiteral("SaleFlowType.") + saleFlowTypeName(flow);
}

QString salesSubmenuName(SalesSubmenu submenu) {
    switch (submenu) {
        case SalesSubmenu::purchase:
            return QStringLiteral("purchase");
        case SalesSubmenu::sale:
            return QStringLiteral("sale");
        case SalesSubmenu::partner:
            return QStringLiteral("partner");
    }
    return {};
}

std::optional<SalesSubmenu> salesSubmenuFromName(const QString& name) {
    for (SalesSubmenu s : {SalesSubmenu::purchase, SalesSubmenu::sale, SalesSubmenu::partner})
        if (salesSubmenuName(s) == name) return s;
    return std::nullopt;
}

QString salesSubmenuToString(SalesSubmenu submenu) {
    return QStringLiteral("SalesSubmenu.") + salesSubmenuName(submenu);
}

// A field added to SalesStateChanges takes effect only with its own line here. pricingReadError
// has no counterpart there, so the copy carries the current one over.
SalesState SalesState::copyWith(const SalesStateChanges& c) const {
    SalesState s = *this;
    keep(s.purchases, c.purchases);
    keep(s.sales, c.sales);
    keep(s.partnerLines, c.partnerLines);
    keep(s.partnerShare, c.partnerShare);
    clearable(s.selectedClient, c.selectedClient);
    clearable(s.selectedSupplier, c.selectedSupplier);
    clearable(s.selectedPartner, c.selectedPartner);
    clearable(s.nextOrderNumber, c.nextOrderNumber);
    keep(s.materials, c.materials);
    clearable(s.editingOrderNumber, c.editingOrderNumber);
    clearable(s.editingOriginalOrderNumber, c.editingOriginalOrderNumber);
    clearable(s.editingFlow, c.editingFlow);
    clearable(s.editingTimestamp, c.editingTimestamp);
    clearable(s.editingSessionId, c.editingSessionId);
    clearable(s.editingSnapshotHash, c.editingSnapshotHash);
    keep(s.editingIsPermuta, c.editingIsPermuta);
    keep(s.priceTables, c.priceTables);
    keep(s.clientPriceTableAssignments, c.clientPriceTableAssignments);
    keep(s.activePurchasePriceTable, c.activePurchasePriceTable);
    keep(s.restoredPurchaseDraft, c.restoredPurchaseDraft);
    keep(s.restoredSaleDraft, c.restoredSaleDraft);
    keep(s.offlineImagensTick, c.offlineImagensTick);
    keep(s.isFinalizingOperation, c.isFinalizingOperation);
    return s;
}

std::optional<QString> SalesState::assignedLoadedTable(const QString& key) const {
    if (key.isEmpty()) return std::nullopt;
    // An exact assignment that is blank or names a table not loaded does not end the search; the
    // looser pass below still runs.
    if (const QString* exact = clientPriceTableAssignments.find(key)) {
        const QString table = exact->trimmed();
        if (!table.isEmpty() && priceTables.contains(table)) return table;
    }
    // A key of digits only is a code, never matched by part of a name.
    const auto digitsOnly = [](const QString& text) {
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        return true;
    };
    // The first acceptable entry in the map's iteration order wins, not the closest one. For the
    // key "silva", an entry "silva ltda" met first is taken, since it contains the key.
    for (const auto& [rawKey, rawTable] : clientPriceTableAssignments) {
        const QString entryKey = rawKey.trimmed().toLower();
        const QString table = rawTable.trimmed();
        // The blank test is needed because every text contains the empty one, so a blank entry key
        // would match any counterparty.
        if (entryKey.isEmpty() || table.isEmpty() || !priceTables.contains(table) || digitsOnly(entryKey))
            continue;
        if (entryKey == key || key.contains(entryKey) || entryKey.contains(key)) return table;
    }
    return std::nullopt;
}

void SalesState::clearEditingOf(SaleFlowType flow) {
    // An empty editingFlow differs from every flow, so this also returns when no order is being
    // edited.
    if (editingFlow != flow) return;
    editingOrderNumber.reset();
    editingOriginalOrderNumber.reset();
    editingFlow.reset();
    editingTimestamp.reset();
    editingSessionId.reset();
    editingSnapshotHash.reset();
    editingIsPermuta = false;
}

double SalesState::purchaseTotal() const {
    double total = 0.0;
    for (const PurchaseLine& l : purchases) total += l.quantity * l.unitPrice;
    return total;
}

double SalesState::saleTotal() const {
    double total = 0.0;
    for (const SaleLine& l : sales) total += l.quantity * l.unitPrice;
    return total;
}

double SalesState::partnerGrossProfit() const {
    double total = 0.0;
    for (const PartnerLine& l : partnerLines)
        total += l.saleUnitPrice * l.quantity - l.quantity * l.purchaseUnitPrice;
    return total;
}

double SalesState::partnerPartnerShare() const {
    return partnerGrossProfit() * partnerShare;
}

// Takes the rest of the same profit: a gross of 100 with a partnerShare of 0.3 gives the partner
// 30 and the company 70. A loss is split in the same proportion.
double SalesState::partnerCompanyShare() const {
    return partnerGrossProfit() * (1 - partnerShare);
}

}  // namespace vk
