/*
 * Wraps a line edit with a label above and a validation message below, and colours all three from
 * the theme. The invalid state lives in the field's vkInvalid property, which setValidationMessage
 * writes and applyLook reads. The look is worked out again on construction, on showing, on a
 * palette change and when validity flips, but style sheets are set only if a colour differs.
 */
#include "presentation/widgets/sales_operation_field_style.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vk {

OperationFieldDecoration::OperationFieldDecoration(QLineEdit* field, const QString& label, QWidget* parent)
    : QWidget(parent), m_field(field) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("operationFieldLabel"));
    // The buddy ties label to field, so a mnemonic in the label text moves the focus to the field.
    m_label->setBuddy(field);
    column->addWidget(m_label);
    // From here the decoration is the field's parent and deletes it with itself.
    field->setParent(this);
    field->setProperty("vkOperationField", true);
    column->addWidget(field);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("operationFieldMessage"));
    m_message->setWordWrap(true);
    m_message->hide();
    column->addWidget(m_message);
    applyLook();
}

void OperationFieldDecoration::setValidationMessage(const std::optional<QString>& message) {
    // An empty message counts as valid, the same as nullopt, so validationMessage never returns an
    // empty string.
    const bool invalid = message.has_value() && !message->isEmpty();
    m_message->setText(invalid ? *message : QString());
    m_message->setVisible(invalid);
    // A property never set reads as false, so clearing a field that was never invalid restyles
    // nothing. Going from one error text to another changes only the label.
    if (m_field->property("vkInvalid").toBool() != invalid) {
        m_field->setProperty("vkInvalid", invalid);
        applyLook();
    }
}

std::optional<QString> OperationFieldDecoration::validationMessage() const {
    if (m_message->text().isEmpty()) return std::nullopt;
    return m_message->text();
}

void OperationFieldDecoration::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void OperationFieldDecoration::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLook();
}

// Resting, the field has 3px of bottom padding and a 1px line; focused, 2px and 2px. Both add up
// to 4px, so the text does not shift as the focus comes and goes; change them together.
void OperationFieldDecoration::applyLook() {
    const ResolvedTheme theme = themeOf(this);
    const AppColorScheme& c = theme.colors;
    const auto css = [](const QColor& colour) { return colour.name(QColor::HexArgb); };
    const bool invalid = m_field->property("vkInvalid").toBool();
    // A look whose outline is its accent (the black-and-white one) draws the line at rest in its
    // dimmer outline, so the focus still changes the line's colour, not only its width.
    const QColor rest = invalid ? c.error : c.outline == c.primary ? c.outlineVariant : c.outline;
    const QColor focus = invalid ? c.error : c.primary;
    // Style sheets are costly to set again: only when the colours changed.
    const QString look =
        css(estiloTextoCampoOperacao(this)) + css(rest) + css(focus) + css(c.onSurfaceVariant) + css(c.error);
    // Validity needs no place of its own in this key, because it acts only through the rest and
    // focus colours. When invalid both are the error colour, and the focus shows by the line's
    // width alone.
    if (look == m_appliedLook) return;
    m_appliedLook = look;
    // The disabled field keeps the enabled look.
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; border: none;"
                       " border-bottom: 1px solid %2; border-top-left-radius: 4px;"
                       " border-top-right-radius: 4px; padding: 4px 2px 3px 2px; }"
                       "QLineEdit:disabled { color: %1; border-bottom: 1px solid %2; }"
                       "QLineEdit:focus { border-bottom: 2px solid %3; padding-bottom: 2px; }")
            .arg(css(estiloTextoCampoOperacao(this)), css(rest), css(focus)));
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(css(c.onSurfaceVariant)));
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(css(c.error)));
}

OperationFieldDecoration* decoracaoCampoOperacao(QLineEdit* field, const QString& label, QWidget* parent) {
    return new OperationFieldDecoration(field, label, parent);
}

QColor estiloTextoCampoOperacao(const QWidget* context) {
    return themeOf(context).colors.onSurface;
}

// Puts content inside a new named panel with the given padding. The panel becomes the content's
// parent and deletes it with itself; with a null parent the panel is the caller's to delete.
QWidget* painelCamposOperacao(QWidget* content, QMargins padding, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("operationFieldsPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding);
    content->setParent(panel);
    layout->addWidget(content);
    return panel;
}

}  // namespace vk
