/*
 * Proposes a unit price for a chosen purchase material and turns the form's texts into a line or a
 * refusal. Selecting a material gives the local price at once, worked out from the sales state and
 * the tab's price map, and requestServerPrice may later deliver the server's price for the table
 * in force. At submit the restricted mode works out the local price again and puts it in place of
 * the typed one. The default table name stands in whenever the active one is blank.
 */
#include "presentation/features/sales/controller/purchase_form_controller.h"

#include "infrastructure/sales/ops/materials_ops.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QStringList>

namespace vk {

PurchaseFormController::PurchaseFormController(Services services, QObject* parent)
    : TradeLineFormController(services, parent), m_services(std::move(services)) {}

QString PurchaseFormController::activeTableName() const {
    const QString active =
        m_services.salesState ? m_services.salesState().activePurchasePriceTable.trimmed() : QString();
    return active.isEmpty() ? kDefaultPriceTableName : active;
}

double PurchaseFormController::effectivePurchasePriceForItem(const MaterialItem& material) const {
    // The empty state is static so that the reference below has something lasting to bind to when
    // no state provider was given. The price is then still looked up, with the price map and the
    // material.
    static const SalesState kEmpty;
    const SalesState& state = m_services.salesState ? m_services.salesState() : kEmpty;
    return PurchasePricing::effectivePurchasePriceForItem(state, m_services.priceMap, material);
}

QString PurchaseFormController::suggestionSubtitle(const MaterialItem& material) const {
    QStringList parts;
    const QString code = material.code.trimmed();
    // The code part is always present, with "-" for a blank code, unlike the unit, which is left
    // out when blank.
    parts.append(QStringLiteral("COD: ") + (code.isEmpty() ? QStringLiteral("-") : code));
    if (!material.unit.trimmed().isEmpty()) parts.append(material.unit.trimmed());
    if (m_services.canShowSuggestionPrice)
        parts.append(QStringLiteral("Preco: ") + formatMoney(effectivePurchasePriceForItem(material)));
    return parts.join(QStringLiteral(" • "));
}

std::optional<QString> PurchaseFormController::selectMaterial(const MaterialItem& material) {
    // The material is chosen even when no price is found; an empty result only means there is no
    // text to propose.
    chooseMaterial(material);
    const double price = effectivePurchasePriceForItem(material);
    if (price > 0) return formatEditableCurrencyDouble(price);
    return std::nullopt;
}

void PurchaseFormController::requestServerPrice(QObject* owner, const MaterialItem& material,
                                                std::function<void(QString)> onPrice) {
    const QString table = activeTableName();
    // For the default table the local proposal is enough, so the server is not asked unless the
    // restricted mode is on.
    if (isTabelaPrecoPadrao(table) && !m_services.restrictedMode) return;
    if (!m_services.materials) return;
    deliverServerPrice(
        owner, m_services.materials->fetchMaterialPriceFromDb(material.id, QStringLiteral("purchase"), table),
        true, std::move(onPrice));
}

PurchaseFormController::SubmitOutcome PurchaseFormController::prepareSubmit(const QString& materialText,
                                                                            const QString& quantityText,
                                                                            const QString& unitPriceText,
                                                                            bool quantidadeManual) const {
    // An outcome with neither a line nor a refusal means there was no material name, so nothing is
    // handed over and no message is shown.
    SubmitOutcome out;
    const std::optional<MaterialItem>& selected = state().selectedMaterial;
    // The chosen material's name wins over the text in the field, which counts only when nothing
    // is chosen or the chosen name is blank.
    const QString name =
        (selected && !selected->name.trimmed().isEmpty() ? selected->name : materialText).trimmed();
    if (name.isEmpty()) return out;
    double unitPrice = parseToDouble(unitPriceText);
    if (m_services.restrictedMode) {
        // A name typed without picking a suggestion is still looked up in the catalogue, so the
        // table's price applies to it as well.
        const std::optional<MaterialItem> material = selected ? selected : findInCatalogue(name);
        if (material) {
            const double price = effectivePurchasePriceForItem(*material);
            if (price > 0) {
                out.unitPriceText = formatEditableCurrencyDouble(price);
                // The table's price replaces the typed one: with 9 typed and 7.5 in the table, the
                // line gets 7.5 and the field is given the same value to show.
                unitPrice = price;
            }
        }
        // Written as a negated comparison so that zero, negative values and NaN are all refused.
        // Outside the restricted mode this check does not run.
        if (!(unitPrice > 0)) {
            out.refusal = kMsgPrecoRestrito;
            return out;
        }
    }
    PurchaseLineSubmission line;
    line.material = name;
    line.quantity = parseToDouble(quantityText);
    line.unitPrice = unitPrice;
    line.lineId = state().editingLineId;
    line.quantidadeManualSemBalanca = quantidadeManual;
    out.line = line;
    return out;
}

}  // namespace vk
