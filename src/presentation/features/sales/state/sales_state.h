#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/price_tables.h"
#include "domain/entities/trade_lines.h"
#include "utils/ordered_map.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// Flow of an order being edited; stored in drafts by its value name.
enum class SaleFlowType { purchase, sale, partner };
// The three operation tabs of the trading desk.
enum class SalesSubmenu { purchase, sale, partner };

// "purchase", "sale", "partner".
QString saleFlowTypeName(SaleFlowType flow);
// Reads a value name ("purchase", "sale", "partner", exact); none for anything else.
std::optional<SaleFlowType> saleFlowTypeFromName(const QString& name);
// "SaleFlowType.purchase": for diagnostics only.
QString saleFlowTypeToString(SaleFlowType flow);
QString salesSubmenuName(SalesSubmenu submenu);
std::optional<SalesSubmenu> salesSubmenuFromName(const QString& name);
QString salesSubmenuToString(SalesSubmenu submenu);

struct SalesStateChanges;

// Everything the trading desk's tabs are entering, in one value: the lines of the three
// operations, their counterparties, the catalogue and price tables, and the order being
// edited. The controller replaces it whole on every change.
struct SalesState {
    QList<PurchaseLine> purchases;
    QList<SaleLine> sales;
    QList<PartnerLine> partnerLines;
    double partnerShare = 0.5;  // partner's fraction of the partner operation's gross profit, 0..1
    std::optional<QString> selectedClient;
    std::optional<QString> selectedSupplier;
    std::optional<QString> selectedPartner;
    std::optional<qint64> nextOrderNumber;
    QList<MaterialItem> materials;  // the active catalogue as last loaded
    std::optional<QString> editingOrderNumber;
    std::optional<QString> editingOriginalOrderNumber;
    std::optional<SaleFlowType> editingFlow;
    std::optional<QDateTime> editingTimestamp;
    std::optional<QString> editingSessionId;
    std::optional<QString> editingSnapshotHash;
    bool editingIsPermuta = false;
    // Table name -> (material key -> purchase unit price); the default table is always there.
    OrderedMap<PriceTablePrices> priceTables{{kDefaultPriceTableName, PriceTablePrices()}};
    // Counterparty key (trimmed, lower-cased name, code or id) -> table name.
    OrderedMap<QString> clientPriceTableAssignments;
    QString activePurchasePriceTable = kDefaultPriceTableName;
    // Set when the last pricing refresh could not read the tables or their assignments (the
    // ones above were kept); cleared by the next refresh that reads both.
    std::optional<QString> pricingReadError;
    bool restoredPurchaseDraft = false;
    bool restoredSaleDraft = false;
    int offlineImagensTick = 0;  // raised whenever lines' pending photos change
    bool isFinalizingOperation = false;

    // A copy with the given fields replaced. For the keep-fields an absent value keeps the
    // current one; for the clearable ones (the optional fields) an absent value keeps and an
    // explicit none (`.selectedClient = std::optional<QString>()`) clears.
    SalesState copyWith(const SalesStateChanges& changes) const;

    // The loaded table assigned to a counterparty's key (trimmed, lower-cased): its exact
    // assignment, else the first assignment whose key (not digits only) equals, is contained in or
    // contains it; none for a blank key or no such table.
    std::optional<QString> assignedLoadedTable(const QString& key) const;

    // Ends the editing of an order of `flow` (nothing when another flow's order is being edited).
    void clearEditingOf(SaleFlowType flow);

    // Unrounded sums, computed on every call.
    double purchaseTotal() const;
    double saleTotal() const;
    double partnerGrossProfit() const;  // may be negative
    double partnerPartnerShare() const;
    double partnerCompanyShare() const;

    bool operator==(const SalesState&) const = default;
};

// The arguments of SalesState::copyWith, in field order (designated initializers).
struct SalesStateChanges {
    template <class T>
    using Keep = std::optional<T>;
    template <class T>
    using Clearable = std::optional<std::optional<T>>;

    Keep<QList<PurchaseLine>> purchases;
    Keep<QList<SaleLine>> sales;
    Keep<QList<PartnerLine>> partnerLines;
    Keep<double> partnerShare;
    Clearable<QString> selectedClient;
    Clearable<QString> selectedSupplier;
    Clearable<QString> selectedPartner;
    Clearable<qint64> nextOrderNumber;
    Keep<QList<MaterialItem>> materials;
    Clearable<QString> editingOrderNumber;
    Clearable<QString> editingOriginalOrderNumber;
    Clearable<SaleFlowType> editingFlow;
    Clearable<QDateTime> editingTimestamp;
    Clearable<QString> editingSessionId;
    Clearable<QString> editingSnapshotHash;
    Keep<bool> editingIsPermuta;
    Keep<OrderedMap<PriceTablePrices>> priceTables;
    Keep<OrderedMap<QString>> clientPriceTableAssignments;
    Keep<QString> activePurchasePriceTable;
    Keep<bool> restoredPurchaseDraft;
    Keep<bool> restoredSaleDraft;
    Keep<int> offlineImagensTick;
    Keep<bool> isFinalizingOperation;
};

}  // namespace vk
