#include "presentation/features/sales/controller/purchase_form_controller.h"

#include "core/formatting/br_format.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QStringList>

namespace vk {

PurchaseFormController::PurchaseFormController(Services services, QObject* parent)
    : StateController<PurchaseFormState>(PurchaseFormState{}, parent), m_services(std::move(services)) {}

const QList<MaterialItem>& PurchaseFormController::catalogue() const {
    static const QList<MaterialItem> kNone;
    return m_services.salesState ? m_services.salesState().materials : kNone;
}

QString PurchaseFormController::activeTableName() const {
    const QString active =
        m_services.salesState ? m_services.salesState().activePurchasePriceTable.trimmed() : QString();
    return active.isEmpty() ? kDefaultPriceTableName : active;
}

double PurchaseFormController::effectivePurchasePriceForItem(const MaterialItem& material) const {
    static const SalesState kEmpty;
    const SalesState& state = m_services.salesState ? m_services.salesState() : kEmpty;
    return PurchasePricing::effectivePurchasePriceForItem(state, m_services.priceMap, material);
}

QString PurchaseFormController::suggestionSubtitle(const MaterialItem& material) const {
    QStringList parts;
    const QString code = material.code.trimmed();
    parts.append(QStringLiteral("COD: ") + (code.isEmpty() ? QStringLiteral("-") : code));
    if (!material.unit.trimmed().isEmpty()) parts.append(material.unit.trimmed());
    if (m_services.canShowSuggestionPrice) {
        const double price = effectivePurchasePriceForItem(material);
        parts.append(QStringLiteral("Preco: ") +
                     (m_services.moneyFormat ? m_services.moneyFormat(price) : fmt::money(price)));
    }
    return parts.join(QStringLiteral(" • "));
}

QCoro::Task<QList<MaterialItem>> PurchaseFormController::fetchMaterialsLive(QString query) {
    if (!m_services.materials) co_return QList<MaterialItem>();
    MaterialListQuery request;
    request.limit = kLiveSearchLimit;
    request.onlyActive = true;
    request.search = query;
    request.throwOnNetworkError = true;
    co_return co_await m_services.materials->fetchMaterials(request);
}

std::optional<QString> PurchaseFormController::selectMaterial(const MaterialItem& material) {
    m_priceTicket.invalidate();
    update([&](PurchaseFormState& s) { s.selectedMaterial = material; });
    const double price = effectivePurchasePriceForItem(material);
    if (price > 0) return formatEditableCurrencyDouble(price);
    return std::nullopt;
}

void PurchaseFormController::forgetMaterial() {
    m_priceTicket.invalidate();
    update([](PurchaseFormState& s) { s.selectedMaterial.reset(); });
}

void PurchaseFormController::setEditingLineId(std::optional<QString> id) {
    update([&](PurchaseFormState& s) { s.editingLineId = std::move(id); });
}

bool PurchaseFormController::textLeavesSelection(const QString& text) const {
    const std::optional<MaterialItem>& selected = state().selectedMaterial;
    if (!selected) return false;
    const QString typed = text.trimmed().toLower();
    return typed != selected->name.trimmed().toLower() && typed != selected->code.trimmed().toLower() &&
           typed != selected->displayLabel().trimmed().toLower();
}

void PurchaseFormController::requestServerPrice(QObject* owner, const MaterialItem& material,
                                                std::function<void(QString)> onPrice) {
    const QString table = activeTableName();
    if (isTabelaPrecoPadrao(table) && !m_services.restrictedMode) return;
    if (!m_services.materials) return;
    const RequestTicket::Number ticket = m_priceTicket.next();
    spawn(owner,
          m_services.materials->fetchMaterialPriceFromDb(material.id, QStringLiteral("purchase"), table),
          [this, ticket, onPrice = std::move(onPrice)](std::optional<double> price) {
              // Another material was chosen (or none) meanwhile: the answer is not this line's.
              if (!m_priceTicket.isLatest(ticket)) return;
              if (price && *price > 0 && onPrice) onPrice(formatEditableCurrencyDouble(*price));
          });
}

std::optional<MaterialItem> PurchaseFormController::findInCatalogue(const QString& text) const {
    return findMaterialByInput(catalogue(), text);
}

PurchaseFormController::SubmitOutcome PurchaseFormController::prepareSubmit(const QString& materialText,
                                                                            const QString& quantityText,
                                                                            const QString& unitPriceText,
                                                                            bool quantidadeManual) const {
    SubmitOutcome out;
    const std::optional<MaterialItem>& selected = state().selectedMaterial;
    const QString name =
        (selected && !selected->name.trimmed().isEmpty() ? selected->name : materialText).trimmed();
    if (name.isEmpty()) return out;
    double unitPrice = parseToDouble(unitPriceText);
    if (m_services.restrictedMode) {
        const std::optional<MaterialItem> material = selected ? selected : findInCatalogue(name);
        if (material) {
            const double price = effectivePurchasePriceForItem(*material);
            if (price > 0) {
                out.unitPriceText = formatEditableCurrencyDouble(price);
                unitPrice = price;
            }
        }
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
