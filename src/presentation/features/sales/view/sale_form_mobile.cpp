/*
 * Takes the entry of one sale line from chosen material to finished submission. The constructor
 * connects the form's own controller to the trading controller's state and data source, then hands
 * the scale, the desk's hooks and the quantity rules to the base form, whose fields the methods
 * here read. applyMaterial stores the chosen material, starts its quantity and asks for a server
 * price; submit checks the fields, lets the controller build the line, passes it to onSaveLine and
 * empties the form for the next one.
 */
#include "presentation/features/sales/view/sale_form_mobile.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/widgets/sales_operation_field_style.h"

#include <QDebug>
#include <QLineEdit>

namespace vk {

SaleFormMobile::SaleFormMobile(Options options, QWidget* parent)
    : TradeLineFormMobile(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("saleFormMobile"));

    SaleFormController::Services services;
    SalesController* sales = m_options.sales;
    if (sales) {
        // Keeps the raw controller pointer and reads the state at each call, so the form sees
        // current lines and client; the trading controller has to outlive this form.
        services.salesState = [sales]() -> const SalesState& { return sales->state(); };
        services.materials = &sales->dataSource();
    }
    services.moneyFormat = m_options.moneyFormat;
    m_controller = new SaleFormController(std::move(services), this);

    EntrySetup entry;
    entry.controller = m_controller;
    entry.sales = sales;
    entry.hooks = m_options.hooks;
    entry.hub = m_options.hub;
    entry.resolveBalanca = m_options.resolveBalanca;
    // Checks presence only: the text is not parsed here.
    entry.quantityValidator = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return QStringLiteral("Informe a quantidade");
        return std::nullopt;
    };
    entry.quantityInputAction = TextInputAction::next;
    // Enter in the quantity leads on to the price and does not save the line.
    entry.onQuantitySubmitted = [this] { m_priceEdit->setFocus(Qt::OtherFocusReason); };
    buildEntry(std::move(entry));
}

void SaleFormMobile::logMaterialSetterCall(const MaterialItem& material) const {
    qInfo().noquote() << "SaleFormMobile.setter called -> \"" + material.name + "\"";
}

void SaleFormMobile::resetFields() {
    m_materialDecoration->setValidationMessage(std::nullopt);
    m_priceDecoration->setValidationMessage(std::nullopt);
    resetEntry();
}

void SaleFormMobile::clear() {
    resetFields();
    focusMaterialField();
}

void SaleFormMobile::populate(const SaleLine& line) {
    loadLine(line.id, line.material, line.quantity, line.unitPrice);
}

bool SaleFormMobile::validateFields() {
    bool valid = validateMaterialAndQuantity();
    const std::optional<QString> price = m_priceEdit->text().isEmpty()
                                             ? std::optional<QString>(QStringLiteral("Informe o valor"))
                                             : std::nullopt;
    // Set on both outcomes: a message shows the error, and none wipes the one left by an earlier
    // try. The price is checked even when material or quantity failed, so its message comes in the
    // same pass.
    m_priceDecoration->setValidationMessage(price);
    if (price) valid = false;
    return valid;
}

void SaleFormMobile::submit() {
    qInfo().noquote() << QStringLiteral(
                             "SaleForm._submit called -> material=\"%1\", quantity=\"%2\", "
                             "unitPrice=\"%3\", editingId=\"%4\"")
                             .arg(m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(),
                                  m_controller->state().editingLineId.value_or(QString()));
    if (!validateFields()) {
        qInfo().noquote() << "SaleForm._submit: validation failed";
        return;
    }
    const bool manual = m_helper && m_helper->deveTarjaQuantidadeManualNaCaptura();
    // The line is built from the field texts before resetFields() empties them; the same holds for
    // the manual flag read from the scale helper.
    const SaleLineSubmission line = m_controller->prepareSubmit(
        m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(), manual);
    if (m_options.onSaveLine) m_options.onSaveLine(line);
    resetFields();
    if (m_hooks) m_hooks->handleMaterialInput(QString());
    focusMaterialField();
    qInfo().noquote() << "SaleForm._submit: cleared fields and requested focus on material";
}

void SaleFormMobile::applyMaterial(const MaterialItem& material) {
    m_controller->chooseMaterial(material);
    redraw();
    startQuantityForMaterial();
    {
        // Writing the name is no typing over the chosen material.
        m_materialEdit->setText(material.name);
        m_materialEdit->setCursorPosition(static_cast<int>(material.name.size()));
    }
    m_controller->requestServerPrice(this, material, serverPriceSink());
}

void SaleFormMobile::handleMaterialFieldSubmitted(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        // With no lines, Enter on the empty field does nothing; with one or more it asks for the
        // finalization and takes the focus back without waiting for the outcome.
        if (m_controller->saleLineCount() <= 0) return;
        if (m_options.onFinalize) m_options.onFinalize();
        focusMaterialField();
        return;
    }
    resolveAndApply(typed);
}

}  // namespace vk
