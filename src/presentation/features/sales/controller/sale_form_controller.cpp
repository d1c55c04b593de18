#include "presentation/features/sales/controller/sale_form_controller.h"

#include "core/formatting/br_format.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QStringList>

namespace vk {

SaleFormController::SaleFormController(Services services, QObject* parent)
    : StateController<SaleFormState>(SaleFormState{}, parent), m_services(std::move(services)) {}

const QList<MaterialItem>& SaleFormController::catalogue() const {
    static const QList<MaterialItem> kNone;
    return m_services.salesState ? m_services.salesState().materials : kNone;
}

int SaleFormController::saleLineCount() const {
    return m_services.salesState ? static_cast<int>(m_services.salesState().sales.size()) : 0;
}

QString SaleFormController::suggestionSubtitle(const MaterialItem& material) const {
    QStringList parts;
    if (!material.code.trimmed().isEmpty())
        parts.append(QStringLiteral("Codigo: ") + material.code.trimmed());
    if (!material.unit.trimmed().isEmpty())
        parts.append(QStringLiteral("Unidade: ") + material.unit.trimmed());
    parts.append(QStringLiteral("Preco: ") + (m_services.moneyFormat
                                                  ? m_services.moneyFormat(material.salePrice)
                                                  : fmt::money(material.salePrice)));
    return parts.join(QStringLiteral(" • "));
}

QCoro::Task<QList<MaterialItem>> SaleFormController::fetchMaterialsLive(QString query) {
    if (!m_services.materials) co_return QList<MaterialItem>();
    MaterialListQuery request;
    request.limit = kLiveSearchLimit;
    request.onlyActive = true;
    request.search = query;
    request.throwOnNetworkError = true;
    co_return co_await m_services.materials->fetchMaterials(request);
}

void SaleFormController::selectMaterial(const MaterialItem& material) {
    m_priceTicket.invalidate();
    update([&](SaleFormState& s) { s.selectedMaterial = material; });
}

void SaleFormController::forgetMaterial() {
    m_priceTicket.invalidate();
    update([](SaleFormState& s) { s.selectedMaterial.reset(); });
}

void SaleFormController::setEditingLineId(std::optional<QString> id) {
    update([&](SaleFormState& s) { s.editingLineId = std::move(id); });
}

bool SaleFormController::textLeavesSelection(const QString& text) const {
    const std::optional<MaterialItem>& selected = state().selectedMaterial;
    if (!selected) return false;
    const QString typed = text.trimmed().toLower();
    return typed != selected->name.trimmed().toLower() && typed != selected->code.trimmed().toLower() &&
           typed != selected->displayLabel().trimmed().toLower();
}

std::optional<MaterialItem> SaleFormController::findInCatalogue(const QString& text) const {
    return findMaterialByInput(catalogue(), text);
}

void SaleFormController::requestServerPrice(QObject* owner, const MaterialItem& material,
                                            std::function<void(QString)> onPrice) {
    if (!m_services.materials || !m_services.salesState) return;
    const QString table = SalePricing::resolveSalePriceTableFromState(m_services.salesState());
    const RequestTicket::Number ticket = m_priceTicket.next();
    spawn(
        owner,
        SalePricing::fetchMaterialPriceFromDb(*m_services.materials, material, QStringLiteral("sale"), table),
        [this, ticket, onPrice = std::move(onPrice)](std::optional<double> price) {
            if (!m_priceTicket.isLatest(ticket)) return;
            if (price && onPrice) onPrice(formatEditableCurrencyDouble(*price));
        });
}

SaleLineSubmission SaleFormController::prepareSubmit(const QString& materialText, const QString& quantityText,
                                                     const QString& unitPriceText,
                                                     bool quantidadeManual) const {
    SaleLineSubmission line;
    line.material = materialText.trimmed();
    line.quantity = parseToDouble(quantityText);
    line.unitPrice = parseToDouble(unitPriceText);
    line.lineId = state().editingLineId;
    line.quantidadeManualSemBalanca = quantidadeManual;
    return line;
}

}  // namespace vk
