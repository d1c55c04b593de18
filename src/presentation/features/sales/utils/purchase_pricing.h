#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/utils/price_divergence.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vk {

struct PurchaseLine;
struct SalesState;
template <typename V>
class OrderedMap;

// A purchase line whose unit price differs from what the supplier's table gives.
using PurchasePriceDivergence = PriceDivergence;

// The purchase's own price rules over the trading state (the sale has rules of the same names
// that differ: SalePricing). Pure lookups; none of them fails: missing tables, assignments or
// catalogue entries fall back as each rule says.
class PurchasePricing {
  public:
    static constexpr double kToleranciaVenda = 0.0001;
    static constexpr double kLimiarDivergencia = 0.009;

    // The supplier's table: its exact assignment to a loaded table, else the first assignment
    // (key not digits only, loaded table) whose key equals, is contained in or contains the
    // name; else "Padrão" (also for a blank name).
    static QString resolveCounterpartyPriceTableName(const SalesState& state,
                                                     const std::optional<QString>& counterparty);
    // The material's price in the preferred table (else the one in force, else "Padrão"):
    // the table's price above 0, else the catalogue purchase price (even 0); none when the
    // material is not in the catalogue.
    static std::optional<double> resolveTableUnitPriceForMaterial(
        const SalesState& state, const QString& material, std::optional<qint64> materialId,
        const std::optional<QString>& preferredTableName = std::nullopt);
    // The line's catalogue material: by the line's material id, else by its name.
    static std::optional<MaterialItem> resolveMaterialForPurchaseLine(const SalesState& state,
                                                                      const PurchaseLine& line);
    // What a purchase may never exceed: the material's sale price.
    static double resolvePurchaseSaleReference(const MaterialItem& material) { return material.salePrice; }
    // Whether the price is refused: it exceeds a sale price above 0 by more than 0.0001.
    static bool purchasePriceExceedsSale(const MaterialItem& material, double purchaseUnitPrice);

    // The entry form's proposal: the table in force (else "Padrão"), its map among the state's
    // tables or else the map the tab hands in, resolved against the material's base price.
    static double effectivePurchasePriceForItem(const SalesState& state, const OrderedMap<double>& tabPrices,
                                                const MaterialItem& material);

    // The table the divergence check compares with: the selected supplier's, else "Padrão".
    static QString divergenceTableName(const SalesState& state);
    // Every line whose unit price is more than 0.009 away from its table price, in line order.
    static QList<PurchasePriceDivergence> collectPurchasePriceDivergences(const SalesState& state);
    // The lines the confirmation lists: at most ten, then "- ... e mais N item(ns)"; amounts in
    // the money format (fmt::money when empty).
    static QStringList divergenceLines(const QList<PurchasePriceDivergence>& divergences,
                                       const std::function<QString(double)>& money = {});
};

}  // namespace vk
