/*
 * Supplies the sale-specific parts of the line form on top of the shared trade line controller.
 * The desk's state is reached through the injected services, and a server price goes back through
 * the base class's delivery; submitting only gathers the entered values and stores nothing.
 */
#include "presentation/features/sales/controller/sale_form_controller.h"

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QStringList>

namespace vk {

SaleFormController::SaleFormController(Services services, QObject* parent)
    : TradeLineFormController(std::move(services), parent) {}

int SaleFormController::saleLineCount() const {
    // The services may come without a state getter; the count is then 0.
    return lineServices().salesState ? static_cast<int>(lineServices().salesState().sales.size()) : 0;
}

QString SaleFormController::suggestionSubtitle(const MaterialItem& material) const {
    QStringList parts;
    if (!material.code.trimmed().isEmpty())
        parts.append(QStringLiteral("Codigo: ") + material.code.trimmed());
    if (!material.unit.trimmed().isEmpty())
        parts.append(QStringLiteral("Unidade: ") + material.unit.trimmed());
    // The price is added even when code and unit are blank. Code " 12 " with a blank unit gives
    // "Codigo: 12 • Preco: " and the money text.
    parts.append(QStringLiteral("Preco: ") + formatMoney(material.salePrice));
    return parts.join(QStringLiteral(" • "));
}

void SaleFormController::requestServerPrice(QObject* owner, const MaterialItem& material,
                                            std::function<void(QString)> onPrice) {
    const Services& services = lineServices();
    // Without either service nothing is asked and onPrice is not called.
    if (!services.materials || !services.salesState) return;
    // Resolved at the time of the request, from the desk's state at that moment.
    const QString table = SalePricing::resolveSalePriceTableFromState(services.salesState());
    deliverServerPrice(
        owner,
        SalePricing::fetchMaterialPriceFromDb(*services.materials, material, QStringLiteral("sale"), table),
        false, std::move(onPrice));
}

SaleLineSubmission SaleFormController::prepareSubmit(const QString& materialText, const QString& quantityText,
                                                     const QString& unitPriceText,
                                                     bool quantidadeManual) const {
    SaleLineSubmission line;
    line.material = materialText.trimmed();
    // Quantity and price are parsed but not checked here, so the receiver gets whatever
    // parseToDouble returns.
    line.quantity = parseToDouble(quantityText);
    line.unitPrice = parseToDouble(unitPriceText);
    line.lineId = state().editingLineId;
    line.quantidadeManualSemBalanca = quantidadeManual;
    return line;
}

}  // namespace vk
