/*
 * Builds the partner line entry on top of the shared trade-line form: the constructor gives the
 * base its labels, quantity rule and controller, then puts the title, buttons and totals around
 * the fields. Choosing a material records it in the controller, writes its name and asks for both
 * prices. Submitting validates, lets the controller turn the four texts into one submission and
 * hands that to the owner's callback. No list of lines is kept here, so the owner pushes the
 * totals and the finalize state in.
 */
#include "presentation/features/sales/view/partner_form_mobile.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/widgets/sales_operation_field_style.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

PartnerFormMobile::PartnerFormMobile(Options options, QWidget* parent)
    : TradeLineFormMobile(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("partnerFormMobile"));

    // The state is read through a function at each use, so the controller sees current data and
    // not a copy made here. The raw pointer is captured, so the SalesController must outlive this
    // form; without one both services stay unset.
    PartnerFormController::Services services;
    SalesController* sales = m_options.sales;
    if (sales) {
        services.salesState = [sales]() -> const SalesState& { return sales->state(); };
        services.materials = &sales->dataSource();
    }
    services.moneyFormat = m_options.moneyFormat;
    m_controller = new PartnerFormController(std::move(services), this);

    EntrySetup entry;
    entry.controller = m_controller;
    entry.sales = sales;
    entry.hooks = m_options.hooks;
    // Refuses blank text only: three spaces trim to nothing and give the message.
    entry.quantityValidator = [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return QStringLiteral("Informe a quantidade");
        return std::nullopt;
    };
    entry.quantityInputAction = TextInputAction::next;
    // m_priceEdit is read when the quantity is submitted, not now, so this can be written before
    // buildEntry runs.
    entry.onQuantitySubmitted = [this] { m_priceEdit->setFocus(Qt::OtherFocusReason); };
    entry.priceLabel = QStringLiteral("Valor compra");
    entry.secondPriceLabel = QStringLiteral("Valor venda");
    entry.useScale = false;
    entry.twoRowsBelowWidth = kTwoRowsBelowWidth;
    entry.fieldSpacing = 12;
    buildEntry(std::move(entry));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("partnerFormTitle"));
    m_title->setProperty("vkText", QStringLiteral("titleMedium"));
    DesktopActionButtonsRow::Fields fields;
    fields.counterpartyCaption = QStringLiteral("Selecionar socio");
    fields.onSelectCounterparty = [this] {
        if (m_options.onSelectPartner) m_options.onSelectPartner();
    };
    fields.onAdd = [this] { submit(); };
    fields.onCancel = [this] {
        if (m_options.onCancel) m_options.onCancel();
    };
    fields.onFinalize = [this] {
        if (m_options.onFinalize) m_options.onFinalize();
    };
    fields.finalizeLabel = QStringLiteral("Finalizar operacao");
    m_buttons = new DesktopActionButtonsRow(fields, this);
    // Inserting at 0 and then at 1 puts the title on top and the buttons under it, pushing down
    // what the column already holds.
    entryColumn()->insertWidget(0, m_title);
    entryColumn()->insertWidget(1, m_buttons);

    auto* totals = new QWidget(this);
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 4, 0, 0);
    totalsColumn->setSpacing(2);
    m_lineCount = new QLabel(totals);
    m_lineCount->setObjectName(QStringLiteral("partnerLineCount"));
    m_lineCount->setProperty("vkText", QStringLiteral("bodySmall"));
    m_quantityTotal = new QLabel(totals);
    m_quantityTotal->setObjectName(QStringLiteral("partnerQuantityTotal"));
    m_quantityTotal->setProperty("vkText", QStringLiteral("bodySmall"));
    totalsColumn->addWidget(m_lineCount);
    totalsColumn->addWidget(m_quantityTotal);
    // Under the picture, above the column's closing stretch.
    entryColumn()->insertWidget(entryColumn()->count() - 1, totals);

    connect(m_controller, &PartnerFormController::stateChanged, this, &PartnerFormMobile::refreshTitle);
    // Nobody has pushed totals yet and stateChanged has not fired, so both labels get their first
    // text by hand.
    setTotals(0, 0.0);
    refreshTitle();
}

void PartnerFormMobile::logMaterialSetterCall(const MaterialItem& material) const {
    qInfo().noquote() << "PartnerFormMobile.setter called -> \"" + material.name + "\"";
}

void PartnerFormMobile::refreshTitle() {
    m_title->setText(m_controller->state().editingLineId ? QStringLiteral("Editar item de sociedade")
                                                         : QStringLiteral("Adicionar item de sociedade"));
}

void PartnerFormMobile::setTotals(int lineCount, double quantitySum) {
    m_lineCount->setText(PartnerFormController::lineCountText(lineCount));
    m_quantityTotal->setText(PartnerFormController::quantityTotalText(quantitySum));
}

// Either the row or its finalize button may be missing; the call then does nothing.
void PartnerFormMobile::setFinalizeEnabled(bool enabled) {
    if (DesktopOperationButtonsRow* row = m_buttons->operationRow())
        if (QPushButton* finalize = row->finalizeButton()) finalize->setEnabled(enabled);
}

// Drops the messages of a failed submit along with the values, so an emptied form does not open
// with "Informe o valor de compra" under its fields.
void PartnerFormMobile::resetFields() {
    m_materialDecoration->setValidationMessage(std::nullopt);
    m_quantity->decoration()->setValidationMessage(std::nullopt);
    m_priceDecoration->setValidationMessage(std::nullopt);
    m_secondPriceDecoration->setValidationMessage(std::nullopt);
    resetEntry();
}

void PartnerFormMobile::clear() {
    resetFields();
    focusMaterialField();
}

// loadLine takes one price, the purchase one, so the sale price is written separately afterwards.
void PartnerFormMobile::populate(const PartnerLine& line) {
    loadLine(line.id, line.material, line.quantity, line.purchaseUnitPrice);
    m_secondPriceEdit->setText(formatEditableCurrencyDouble(line.saleUnitPrice));
}

// Every check runs before the result is combined, so all messages appear at once. With a purchase
// of "10,00" and a blank sale value, only the sale field gets a message and the result is false; a
// field that passes has its old message removed.
bool PartnerFormMobile::validateFields() {
    bool valid = validateMaterialAndQuantity();
    const auto required = [](const QLineEdit* field, const QString& message) -> std::optional<QString> {
        if (field->text().trimmed().isEmpty()) return message;
        return std::nullopt;
    };
    const std::optional<QString> purchase =
        required(m_priceEdit, QStringLiteral("Informe o valor de compra"));
    const std::optional<QString> sale =
        required(m_secondPriceEdit, QStringLiteral("Informe o valor de venda"));
    m_priceDecoration->setValidationMessage(purchase);
    m_secondPriceDecoration->setValidationMessage(sale);
    return valid && !purchase && !sale;
}

void PartnerFormMobile::submit() {
    qInfo().noquote()
        << QStringLiteral(
               "PartnerForm._submit called -> material=\"%1\", quantity=\"%2\", purchase=\"%3\", "
               "sale=\"%4\", editingId=\"%5\"")
               .arg(m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(),
                    m_secondPriceEdit->text(), m_controller->state().editingLineId.value_or(QString()));
    if (!validateFields()) {
        qInfo().noquote() << "PartnerForm._submit: validation failed";
        return;
    }
    // Must read the texts before resetFields empties them.
    const PartnerLineSubmission line = m_controller->prepareSubmit(
        m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(), m_secondPriceEdit->text());
    // The callback returns nothing, so the fields are emptied whatever the owner decides about the
    // line.
    if (m_options.onSubmit) m_options.onSubmit(line);
    resetFields();
    // Setting the field empty is also told to the hooks, so they do not go on with the material
    // just submitted.
    if (m_hooks) m_hooks->handleMaterialInput(QString());
    focusMaterialField();
    qInfo().noquote() << "PartnerForm._submit: cleared fields and requested focus on material";
}

void PartnerFormMobile::applyMaterial(const MaterialItem& material) {
    m_controller->chooseMaterial(material);
    // Writing the name is no typing over the chosen material.
    m_materialEdit->setText(material.name);
    m_materialEdit->setCursorPosition(static_cast<int>(material.name.size()));
    redraw();
    startQuantityForMaterial();
    // The sinks follow the controller's order, purchase first and sale second; swapping them would
    // put each price in the other's field.
    m_controller->requestServerPrices(this, material, serverPriceSink(m_priceEdit),
                                      serverPriceSink(m_secondPriceEdit));
}

void PartnerFormMobile::handleMaterialFieldSubmitted(const QString& text) {
    resolveAndApply(text.trimmed());
}

}  // namespace vk
