/*
 * Prices purchase lines against named price tables, using the materials held in SalesState. A
 * price lookup first settles on a table name, then passes that table's map and the catalogue
 * purchase price, as base, to resolvePurchasePriceVigente. The divergence check chains the steps:
 * supplier to table name, line to catalogue material, then table price against the line's unit
 * price. State is read by const reference and nothing is kept between calls.
 */
#include "presentation/features/sales/utils/purchase_pricing.h"

#include "core/formatting/br_format.h"
#include "domain/usecases/purchase_price_vigente.h"
#include "presentation/features/sales/state/sales_state.h"

#include <cmath>

namespace vk {

namespace purchase_pricing_detail {

// The pointer leads into state.materials, so it must not outlive the state or a change to that
// list. Only the stored id is trimmed here; idText must come without surrounding blanks.
const MaterialItem* findById(const SalesState& state, const QString& idText) {
    for (const MaterialItem& m : state.materials)
        if (m.id.trimmed() == idText) return &m;
    return nullptr;
}

// Trimming serves the test alone: " A1 " comes back with its blanks, and "  " becomes none.
std::optional<QString> nonBlank(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

}  // namespace purchase_pricing_detail

QString PurchasePricing::resolveCounterpartyPriceTableName(const SalesState& state,
                                                           const std::optional<QString>& counterparty) {
    // A missing counterparty becomes an empty key, and trimming and lowercasing make "  ACME " and
    // "acme" ask for the same assignment.
    const QString key = counterparty.value_or(QString()).trimmed().toLower();
    return state.assignedLoadedTable(key).value_or(kDefaultPriceTableName);
}

std::optional<double> PurchasePricing::resolveTableUnitPriceForMaterial(
    const SalesState& state, const QString& material, std::optional<qint64> materialId,
    const std::optional<QString>& preferredTableName) {
    // Each step tests the trimmed text, so a name made of blanks counts as absent and falls
    // through to the next choice.
    QString tableName = preferredTableName.value_or(QString()).trimmed();
    if (tableName.isEmpty()) tableName = state.activePurchasePriceTable.trimmed();
    if (tableName.isEmpty()) tableName = kDefaultPriceTableName;

    const QString idText = materialId ? QString::number(*materialId) : QString();
    const MaterialItem* found = nullptr;
    // A given id settles the search: when no material carries it, the name is not tried and found
    // stays null.
    if (!idText.isEmpty()) {
        found = purchase_pricing_detail::findById(state, idText);
    } else {
        const QString wanted = material.trimmed().toLower();
        for (const MaterialItem& m : state.materials)
            if (m.name.trimmed().toLower() == wanted) {
                found = &m;
                break;
            }
        // Codes are tried only after the whole list has failed by name, so a name match late in
        // the list wins over a code match near its start.
        if (!found)
            for (const MaterialItem& m : state.materials)
                if (m.code.trimmed().toLower() == wanted) {
                    found = &m;
                    break;
                }
    }

    const double base = found ? found->purchasePrice : 0.0;
    const std::optional<QString> code = found ? purchase_pricing_detail::nonBlank(found->code) : std::nullopt;
    // The caller's id is passed on even when the catalogue has no such material, so the table can
    // still be asked about it.
    const std::optional<QString> id =
        !idText.isEmpty() ? std::optional<QString>(idText)
                          : (found ? purchase_pricing_detail::nonBlank(found->id) : std::nullopt);
    const std::optional<QString> name = found && !found->name.trimmed().isEmpty()
                                            ? std::optional<QString>(found->name)
                                            : std::optional(material);
    const double price = resolvePurchasePriceVigente(
        code, id, name, priceTableMapForName(state.priceTables, tableName), tableName, base);
    // A table price above 0 is returned even without a catalogue entry. A catalogue material
    // priced 0 yields 0 rather than none, which the divergence check then compares like any other
    // reference.
    if (price > 0) return price;
    if (found) return found->purchasePrice;
    return std::nullopt;
}

std::optional<MaterialItem> PurchasePricing::resolveMaterialForPurchaseLine(const SalesState& state,
                                                                            const PurchaseLine& line) {
    // Unlike the table price lookup, an id that matches nothing falls through to the name here,
    // and codes are not searched.
    if (line.materialId) {
        if (const MaterialItem* m =
                purchase_pricing_detail::findById(state, QString::number(*line.materialId)))
            return *m;
    }
    const QString wanted = line.material.trimmed().toLower();
    for (const MaterialItem& m : state.materials)
        if (m.name.trimmed().toLower() == wanted) return m;
    return std::nullopt;
}

bool PurchasePricing::purchasePriceExceedsSale(const MaterialItem& material, double purchaseUnitPrice) {
    const double reference = resolvePurchaseSaleReference(material);
    // Written as a negated comparison so that NaN also counts as no reference. With a sale price
    // of 10.00, a purchase at 10.00005 passes and one at 10.01 is refused.
    if (!(reference > 0)) return false;
    if (!(purchaseUnitPrice > 0)) return false;
    return purchaseUnitPrice > reference + kToleranciaVenda;
}

double PurchasePricing::effectivePurchasePriceForItem(const SalesState& state,
                                                      const OrderedMap<double>& tabPrices,
                                                      const MaterialItem& material) {
    QString tableName = state.activePurchasePriceTable.trimmed();
    if (tableName.isEmpty()) tableName = kDefaultPriceTableName;
    const PriceTablePrices* map = priceTableMapForName(state.priceTables, tableName);
    // The tab's map stands in only when the state has no map under this name; an existing table is
    // used even if it lacks the material.
    if (!map) map = &tabPrices;
    return resolvePurchasePriceVigente(material.code, material.id, material.name, map, tableName,
                                       material.purchasePrice);
}

QString PurchasePricing::divergenceTableName(const SalesState& state) {
    const QString supplier = state.selectedSupplier.value_or(QString()).trimmed();
    if (supplier.isEmpty()) return kDefaultPriceTableName;
    return resolveCounterpartyPriceTableName(state, state.selectedSupplier);
}

QList<PurchasePriceDivergence> PurchasePricing::collectPurchasePriceDivergences(const SalesState& state) {
    const QString tableName = divergenceTableName(state);
    QList<PurchasePriceDivergence> out;
    for (const PurchaseLine& line : state.purchases) {
        const std::optional<MaterialItem> material = resolveMaterialForPurchaseLine(state, line);
        // The catalogue spelling is preferred for the lookup, while the reported divergence keeps
        // the line's own text.
        const QString name = material && !material->name.isEmpty() ? material->name : line.material;
        const std::optional<double> reference =
            resolveTableUnitPriceForMaterial(state, name, line.materialId, tableName);
        if (!reference) continue;
        // Against a reference of 10.00, a line at 10.005 is accepted and one at 10.01 or 9.99 is
        // reported.
        if (std::abs(line.unitPrice - *reference) > kLimiarDivergencia)
            out.append(PurchasePriceDivergence{line.material, line.unitPrice, *reference});
    }
    return out;
}

QStringList PurchasePricing::divergenceLines(const QList<PurchasePriceDivergence>& divergences,
                                             const std::function<QString(double)>& money) {
    // Calling an empty std::function throws, so the default formatter is chosen before anything is
    // formatted.
    if (money) return priceDivergenceLines(divergences, money);
    return priceDivergenceLines(divergences, [](double value) { return fmt::money(value); });
}

}  // namespace vk
