/*
 * Takes one purchase line at a time: a material, a quantity and a unit price, checked and handed
 * to the owner through onSaveLine. The fields and the scale helper come from the base form, wired
 * by buildEntry, while the controller proposes prices and decides whether a submission becomes a
 * line. A chosen material goes through applyMaterial, which fills in the price and starts the
 * quantity. Enter then leads to submit, which validates, prepares, saves and empties the entry.
 */
#include "presentation/features/sales/view/purchase_form_mobile.h"

#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/widgets/sales_operation_field_style.h"

#include <QDebug>
#include <QLineEdit>

namespace vk {

PurchaseFormMobile::PurchaseFormMobile(Options options, QWidget* parent)
    : TradeLineFormMobile(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("purchaseFormMobile"));

    PurchaseFormController::Services services;
    SalesController* sales = m_options.sales;
    if (sales) {
        // Returned by reference through a function, so each read sees the current trading state
        // and not a copy from construction.
        services.salesState = [sales]() -> const SalesState& { return sales->state(); };
        services.materials = &sales->dataSource();
    }
    services.priceMap = m_options.priceMap;
    services.canEditPrice = m_options.canEditPrice;
    services.restrictedMode = m_options.restrictedMode;
    services.canShowSuggestionPrice = m_options.canShowSuggestionPrice;
    services.moneyFormat = m_options.moneyFormat;
    // Built before the entry, whose setup takes this pointer; as a child of the form it is deleted
    // with it.
    m_controller = new PurchaseFormController(std::move(services), this);

    EntrySetup entry;
    entry.controller = m_controller;
    entry.sales = sales;
    entry.hooks = m_options.hooks;
    entry.hub = m_options.hub;
    entry.resolveBalanca = m_options.resolveBalanca;
    entry.quantityValidator = [](const QString& text) { return positiveDoubleValidator(text); };
    entry.quantityInputAction = m_options.canEditPrice ? TextInputAction::next : TextInputAction::done;
    // Enter on the quantity moves to the price, or saves where the price is not typed.
    entry.onQuantitySubmitted = [this] {
        if (m_options.canEditPrice && !m_options.restrictedMode) {
            m_priceEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
        submit();
    };
    entry.priceEditable = m_options.canEditPrice;
    // Kept for its text in the restricted mode, never shown there.
    entry.priceShown = !m_options.restrictedMode;
    buildEntry(std::move(entry));
}

void PurchaseFormMobile::logMaterialSetterCall(const MaterialItem& material) const {
    if (isShown()) qInfo().noquote() << "[PurchaseFormMobile] material recebido do atalho:" << material.name;
}

// --- The tab's calls ----------------------------------------------------------------------------

void PurchaseFormMobile::clear() {
    resetEntry();
    focusMaterialField();
}

void PurchaseFormMobile::populate(const PurchaseLine& line) {
    // The id goes along with the values because the tab tells an edit from a new line by the id in
    // the submission.
    loadLine(line.id, line.material, line.quantity, line.unitPrice);
}

// --- Entry ---------------------------------------------------------------------------------------

bool PurchaseFormMobile::validateFields() {
    // Does not stop at the first bad field: the price is checked as well, so the messages appear
    // together. The restricted mode skips the price, which is not shown there.
    bool valid = validateMaterialAndQuantity();
    if (!m_options.restrictedMode) {
        const std::optional<QString> price = positiveDoubleValidator(m_priceEdit->text());
        // Set on success too, when there is no message, so an earlier complaint disappears.
        m_priceDecoration->setValidationMessage(price);
        if (price) valid = false;
    }
    return valid;
}

void PurchaseFormMobile::submit() {
    qInfo().noquote() << "[PurchaseFormMobile] submit material=" << m_materialEdit->text()
                      << "quantidade=" << m_quantityEdit->text() << "valor=" << m_priceEdit->text()
                      << "linha=" << m_controller->state().editingLineId.value_or(QStringLiteral("-"));
    if (!validateFields()) return;
    const bool manual = m_helper && m_helper->deveTarjaQuantidadeManualNaCaptura();
    const PurchaseFormController::SubmitOutcome outcome = m_controller->prepareSubmit(
        m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(), manual);
    // Written before the refusal check, so a price text from the controller reaches the field even
    // when the line is refused.
    if (outcome.unitPriceText) m_priceEdit->setText(*outcome.unitPriceText);
    if (outcome.refusal) {
        SnackBar::show(this, *outcome.refusal, PurchaseFormController::kMsgPrecoRestritoMs);
        return;
    }
    if (!outcome.line) return;
    if (m_options.onSaveLine) m_options.onSaveLine(*outcome.line);

    // The entry is emptied once the line has been handed over, whatever the owner made of it.
    resetEntry();
    if (m_hooks) m_hooks->handleMaterialInput(QString());
    focusMaterialField();
}

void PurchaseFormMobile::applyMaterial(const MaterialItem& material) {
    m_materialEdit->setText(material.name);
    m_materialEdit->setCursorPosition(static_cast<int>(material.name.size()));
    // With no proposal the price field keeps its text.
    if (const std::optional<QString> price = m_controller->selectMaterial(material))
        m_priceEdit->setText(*price);
    redraw();
    startQuantityForMaterial();
    // The local proposal is already in the field; a price from the server comes in through the
    // sink.
    m_controller->requestServerPrice(this, material, serverPriceSink());
}

void PurchaseFormMobile::handleMaterialFieldSubmitted(const QString& text) {
    const QString typed = text.trimmed();
    // All three fields must be blank to finalize. With quantity "12" and no material, Enter goes
    // on to resolveAndApply instead.
    if (typed.isEmpty() && m_quantityEdit->text().trimmed().isEmpty() &&
        m_priceEdit->text().trimmed().isEmpty()) {
        if (m_options.onFinalize) m_options.onFinalize();
        focusMaterialField();
        return;
    }
    resolveAndApply(typed);
}

double PurchaseFormMobile::effectivePurchasePriceForItem(const MaterialItem& material) const {
    return m_controller->effectivePurchasePriceForItem(material);
}

}  // namespace vk
