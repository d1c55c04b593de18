/*
 * Takes one purchase line (material, quantity, unit price) and hands it to the owner through
 * onSubmit. Choosing a material, from the typeahead or with Enter, sets m_selectedMaterial, the
 * price and the quantity label, then moves the focus on. submit() checks the texts, resolves the
 * material, reports the line with the id being edited, if any, and clears the form for the next
 * one. In restricted mode there is no price field, and m_heldUnitPrice carries the price instead.
 */
#include "presentation/features/offline/widgets/offline_purchase_form.h"

#include "core/ui/snack_bar.h"
#include "presentation/features/offline/utils/offline_material_matching.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "presentation/features/offline/widgets/offline_material_typeahead.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "utils/scanner_enter_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace offline_purchase_form_detail {

// Runs fn on a later turn of the event loop, after the current key or click has been handled, so
// that handling cannot take the focus back. Nothing runs if the owner is gone by then.
void afterFrame(QWidget* owner, std::function<void()> fn) {
    QPointer<QWidget> guard(owner);
    QTimer::singleShot(0, owner, [guard, fn = std::move(fn)] {
        if (guard) fn();
    });
}

}  // namespace offline_purchase_form_detail

OfflinePurchaseForm::OfflinePurchaseForm(Options options, QWidget* parent)
    : QWidget(parent), m_opts(std::move(options)) {
    setObjectName(QStringLiteral("offlinePurchaseForm"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    column->addLayout(row);

    auto* decimals = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);
    m_material = new QLineEdit();
    m_material->setObjectName(QStringLiteral("material"));
    m_materialBox = decoracaoCampoOperacao(m_material, QStringLiteral("Material"), content);
    m_quantity = new QLineEdit();
    m_quantity->setObjectName(QStringLiteral("quantidade"));
    m_quantity->setValidator(decimals);
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_quantityBox = decoracaoCampoOperacao(m_quantity, QStringLiteral("Quantidade"), content);
    row->addWidget(m_materialBox, 2);
    row->addWidget(m_quantityBox, 1);
    // m_unitPrice and m_priceBox stay null in restricted mode, so every use elsewhere has to check
    // them.
    if (!m_opts.restrictedMode) {
        m_unitPrice = new QLineEdit();
        m_unitPrice->setObjectName(QStringLiteral("valorUnitario"));
        m_unitPrice->setValidator(decimals);
        m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_unitPrice->setReadOnly(!m_opts.priceEditable);
        if (!m_opts.priceEditable) m_unitPrice->setToolTip(QStringLiteral("Preço da tabela do fornecedor"));
        m_priceBox = decoracaoCampoOperacao(m_unitPrice, QStringLiteral("Valor unitario"), content);
        row->addWidget(m_priceBox, 1);
    }
    m_editingNote = new QLabel(QStringLiteral("Editando item — confirme com Adicionar"), content);
    m_editingNote->setObjectName(QStringLiteral("editingNote"));
    m_editingNote->hide();
    column->addWidget(m_editingNote);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(painelCamposOperacao(content, QMargins(12, 12, 12, 8), this));

    OfflineMaterialTypeahead::Options t;
    t.materials = m_opts.materials;
    t.onSelected = [this](const OfflineMaterialRow& row) { selectMaterial(row); };
    t.onSubmitted = [this](const QString& text) { handleMaterialSubmitted(text); };
    t.subtitleBuilder = [this](const OfflineMaterialRow& row) {
        return materialOptionSubtitle(row, m_opts.resolveUnitPrice, m_opts.currencyFormat,
                                      m_opts.showSuggestedPrice);
    };
    // The list gets 35% of the window's height but at least 240: a window of 800 gives 280, while
    // one of 600 gives 210 and so 240. It is worked out on each call, so a resized window counts.
    t.maxPanelHeight = [this]() {
        const int room = window() ? window()->height() : 0;
        return std::max(240, static_cast<int>(0.35 * room));
    };
    m_typeahead = new OfflineMaterialTypeahead(m_material, std::move(t), this);

    connect(m_material, &QLineEdit::textChanged, this, &OfflinePurchaseForm::onMaterialTextChanged);
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] {
        if (m_opts.restrictedMode) {
            submit();
            return;
        }
        // The price field exists here, because restricted mode has already returned. It is reached
        // even when read-only, so that Enter there can submit.
        offline_purchase_form_detail::afterFrame(this, [this] { m_unitPrice->setFocus(); });
    });
    if (m_unitPrice) {
        // Enter here ends the line, so it passes through the scanner guard before submit() runs.
        connect(m_unitPrice, &QLineEdit::returnPressed, this,
                [this] { ScannerEnterGuard::runIfHumanEnter([this] { submit(); }); });
    }
    setTabOrder(m_material, m_quantity);
    if (m_unitPrice) setTabOrder(m_quantity, m_unitPrice);
}

OfflinePurchaseForm::~OfflinePurchaseForm() = default;

void OfflinePurchaseForm::setMaterials(QList<OfflineMaterialRow> materials) {
    // Two copies are kept: this one resolves typed text, the typeahead's feeds the list. Both must
    // change together, or Enter could pick a material the list does not show.
    m_opts.materials = materials;
    m_typeahead->setMaterials(std::move(materials));
}

QString OfflinePurchaseForm::quantityLabel() const {
    if (!m_selectedMaterial) return QStringLiteral("Quantidade");
    return QStringLiteral("Quantidade (") + m_selectedMaterial->unit + QLatin1Char(')');
}

void OfflinePurchaseForm::refreshLabels() {
    if (QLabel* label = m_quantityBox->labelView()) label->setText(quantityLabel());
    m_editingNote->setVisible(m_editingLineId.has_value());
}

QString OfflinePurchaseForm::fieldMessage(const QString& field) const {
    // Any other name means the price, whose box is null in restricted mode; the answer is then
    // empty.
    OperationFieldDecoration* box = field == QStringLiteral("material")     ? m_materialBox
                                    : field == QStringLiteral("quantidade") ? m_quantityBox
                                                                            : m_priceBox;
    return box ? box->validationMessage().value_or(QString()) : QString();
}

void OfflinePurchaseForm::showSnack(const QString& text) {
    SnackBar::show(this, text, 4000);
}

// Also ends an edit: without the reset of m_editingLineId the next new line would be submitted
// under the old line's id.
void OfflinePurchaseForm::clearForm() {
    m_material->clear();
    m_quantity->clear();
    if (m_unitPrice) m_unitPrice->clear();
    m_heldUnitPrice.clear();
    m_editingLineId.reset();
    m_selectedMaterial.reset();
    for (OperationFieldDecoration* box : {m_materialBox, m_quantityBox, m_priceBox})
        if (box) box->setValidationMessage(std::nullopt);
    refreshLabels();
    offline_purchase_form_detail::afterFrame(this, [this] { m_material->setFocus(); });
}

void OfflinePurchaseForm::focusMaterialField() {
    // A hidden form leaves the focus where it is.
    if (isVisible()) m_material->setFocus();
}

double OfflinePurchaseForm::currentUnitPriceValue() const {
    return parseOfflineDecimal(m_unitPrice ? m_unitPrice->text() : m_heldUnitPrice);
}

// An explicit choice wins over the text, which matters when the typed text alone could point to
// another material.
std::optional<OfflineMaterialRow> OfflinePurchaseForm::resolveMaterial() const {
    if (m_selectedMaterial) return m_selectedMaterial;
    return resolveOfflineMaterialText(m_opts.materials, m_material->text());
}

// Replaces whatever price is there, typed ones included, but only with a material selected and a
// price source given.
void OfflinePurchaseForm::refreshUnitPriceFromTable() {
    if (!m_selectedMaterial || !m_opts.resolveUnitPrice) return;
    const QString text = formatOfflinePrice(m_opts.resolveUnitPrice(*m_selectedMaterial));
    m_heldUnitPrice = text;
    if (m_unitPrice) m_unitPrice->setText(text);
}

// Loads an existing line with the price it was recorded with, not the table's current one.
void OfflinePurchaseForm::populateForEdit(const QString& lineId, const OfflineMaterialRow& material,
                                          double quantity, double unitPrice) {
    m_editingLineId = lineId;
    m_selectedMaterial = material;
    // The selection already carries this name when textChanged fires, so onMaterialTextChanged
    // leaves it in place.
    m_material->setText(material.name);
    m_quantity->setText(formatOfflineQuantityEditable(quantity));
    m_heldUnitPrice = formatOfflinePrice(unitPrice);
    if (m_unitPrice) m_unitPrice->setText(m_heldUnitPrice);
    refreshLabels();
}

void OfflinePurchaseForm::selectMaterial(const OfflineMaterialRow& row) {
    // Without a price source the line starts at 0. m_editingLineId is left alone, so changing the
    // material during an edit still submits under the same line.
    const double price = m_opts.resolveUnitPrice ? m_opts.resolveUnitPrice(row) : 0.0;
    m_selectedMaterial = row;
    {
        // Keeps the field's listeners from taking this text for typing.
        const QSignalBlocker block(m_material);
        m_material->setText(row.name);
    }
    m_material->setCursorPosition(row.name.size());
    m_heldUnitPrice = formatOfflinePrice(price);
    if (m_unitPrice) m_unitPrice->setText(m_heldUnitPrice);
    refreshLabels();
    offline_purchase_form_detail::afterFrame(this, [this] { m_quantity->setFocus(); });
}

// Text that no longer equals the chosen name drops the choice: with "Cobre" selected, typing
// "Cobre m" resets it and the label goes back to plain "Quantidade".
void OfflinePurchaseForm::onMaterialTextChanged(const QString& text) {
    if (m_selectedMaterial && text != m_selectedMaterial->name) {
        m_selectedMaterial.reset();
        refreshLabels();
    }
}

void OfflinePurchaseForm::handleMaterialSubmitted(const QString& text) {
    // Enter on a wholly blank form means the operator is done and finalizes. A quantity or price
    // left behind prevents that.
    const bool allBlank = m_material->text().trimmed().isEmpty() && m_quantity->text().trimmed().isEmpty() &&
                          (m_unitPrice ? m_unitPrice->text() : m_heldUnitPrice).trimmed().isEmpty();
    if (allBlank) {
        if (m_opts.onFinalize) m_opts.onFinalize();
        return;
    }
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return;
    const QList<OfflineMaterialRow> candidates = filterOfflineMaterials(m_opts.materials, typed);
    std::optional<OfflineMaterialRow> taken;
    // Enter takes the first match of the filter without asking; the text lookup is tried only when
    // the filter finds nothing.
    if (!candidates.isEmpty())
        taken = candidates.first();
    else
        taken = resolveMaterial();
    if (!taken) {
        m_material->setFocus();
        return;
    }
    selectMaterial(*taken);
}

// Each field's message is set on every try, null ones included, so corrected fields lose theirs
// and all refusals show together.
void OfflinePurchaseForm::submit() {
    const QString materialText = m_material->text();
    const QString quantityText = m_quantity->text();
    const QString priceText = m_unitPrice ? m_unitPrice->text() : m_heldUnitPrice;
    const std::optional<QString> materialMessage =
        materialText.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Informe o material"))
                                         : std::nullopt;
    const std::optional<QString> quantityMessage =
        parseOfflineDecimal(quantityText) > 0
            ? std::nullopt
            : std::optional<QString>(QStringLiteral("Informe a quantidade"));
    std::optional<QString> priceMessage;
    // A blank price is refused only where there is a field to show it; in restricted mode the held
    // text goes on to be parsed as it is.
    if (m_unitPrice && priceText.trimmed().isEmpty()) priceMessage = QStringLiteral("Informe o valor");
    m_materialBox->setValidationMessage(materialMessage);
    m_quantityBox->setValidationMessage(quantityMessage);
    if (m_priceBox) m_priceBox->setValidationMessage(priceMessage);
    if (materialMessage || quantityMessage || priceMessage) return;

    // Text that is filled in but matches no material passes the checks above and is stopped here,
    // with the form kept as typed.
    const std::optional<OfflineMaterialRow> material = resolveMaterial();
    if (!material) {
        showSnack(QStringLiteral("Selecione um material valido."));
        return;
    }
    const double quantity = parseOfflineDecimal(quantityText);
    const double unitPrice = parseOfflineDecimal(priceText);
    // A price of 0 passes; a negative one is refused.
    if (quantity <= 0 || unitPrice < 0) {
        showSnack(QStringLiteral("Quantidade ou preco invalido."));
        return;
    }
    // Called before clearForm, which resets the line id and the selection and returns the focus to
    // the material.
    if (m_opts.onSubmit) m_opts.onSubmit(*material, quantity, unitPrice, m_editingLineId);
    clearForm();
}

}  // namespace vk
