#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/glyph_icon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace desktop_action_buttons_row_detail {

QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// A filled button in the operation's colour with white text; the theme's own filled look
// without one.
void paintAccent(QPushButton* button, const std::optional<QColor>& accent) {
    button->setProperty("vkButton", QStringLiteral("filled"));
    if (!accent) return;
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: #FFFFFFFF; border: none; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:pressed { background-color: %3; }")
            .arg(css(*accent), css(accent->lighter(110)), css(accent->darker(110))));
}

QPushButton* makeButton(const QString& text, const QString& glyph, const QColor& iconColour, QWidget* parent,
                        const std::function<void()>& action) {
    auto* button = new QPushButton(text, parent);
    button->setIcon(glyphIcon(glyph, iconColour, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setEnabled(static_cast<bool>(action));
    if (action) QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    return button;
}

}  // namespace desktop_action_buttons_row_detail

DesktopPartnerButtonsRow::DesktopPartnerButtonsRow(const QString& counterpartyCaption,
                                                   std::function<void()> onSelectCounterparty,
                                                   std::function<void()> onClearCounterparty,
                                                   std::optional<QColor> accentColor, QWidget* parent)
    : QWidget(parent) {
    using namespace desktop_action_buttons_row_detail;
    const ResolvedTheme theme = themeOf(parent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QColor onFilled = accentColor ? QColor(Qt::white) : theme.components.filledButton.foreground;
    m_select = makeButton(counterpartyCaption, QStringLiteral("⌕"), onFilled, this, onSelectCounterparty);
    m_select->setObjectName(QStringLiteral("selectCounterpartyButton"));
    paintAccent(m_select, accentColor);
    row->addWidget(m_select);
    if (onClearCounterparty) {
        m_clear = makeButton(QStringLiteral("Limpar ") + counterpartyCaption, QStringLiteral("✕"),
                             theme.components.outlinedButton.foreground, this, onClearCounterparty);
        m_clear->setObjectName(QStringLiteral("clearCounterpartyButton"));
        m_clear->setProperty("vkButton", QStringLiteral("outlined"));
        row->addWidget(m_clear);
    }
    row->addStretch(1);
}

DesktopOperationButtonsRow::DesktopOperationButtonsRow(std::function<void()> onAdd,
                                                       std::function<void()> onBatch,
                                                       std::function<void()> onCancel,
                                                       std::function<void()> onFinalize,
                                                       const QString& finalizeLabel,
                                                       std::optional<QColor> accentColor, QWidget* parent)
    : QWidget(parent) {
    using namespace desktop_action_buttons_row_detail;
    const ResolvedTheme theme = themeOf(parent);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Never wraps: a narrow window scrolls the row sideways.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("operationButtonsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    const QColor onFilled = accentColor ? QColor(Qt::white) : theme.components.filledButton.foreground;
    m_add = makeButton(QStringLiteral("Adicionar"), QStringLiteral("✚"), onFilled, content, onAdd);
    m_add->setObjectName(QStringLiteral("addLineButton"));
    paintAccent(m_add, accentColor);
    row->addWidget(m_add);
    if (onBatch) {
        m_batch = makeButton(QStringLiteral("Lote"), QStringLiteral("☰"),
                             theme.components.tonalButton.foreground, content, onBatch);
        m_batch->setObjectName(QStringLiteral("batchButton"));
        m_batch->setProperty("vkButton", QStringLiteral("tonal"));
        row->addWidget(m_batch);
    }
    m_cancel =
        makeButton(QStringLiteral("Cancelar"), QStringLiteral("⊘"), theme.colors.error, content, onCancel);
    m_cancel->setObjectName(QStringLiteral("cancelOperationButton"));
    m_cancel->setProperty("vkButton", QStringLiteral("outlined"));
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-color: %1; }"
                       "QPushButton:disabled { color: %2; border-color: %2; }")
            .arg(css(theme.colors.error), css(withOpacity(theme.colors.onSurface, 0.38))));
    row->addWidget(m_cancel);
    m_finalize = makeButton(finalizeLabel, QStringLiteral("✔"),
                            onFinalize ? theme.components.filledButton.foreground
                                       : theme.components.filledButton.disabledForeground,
                            content, onFinalize);
    m_finalize->setObjectName(QStringLiteral("finalizeOperationButton"));
    m_finalize->setProperty("vkButton", QStringLiteral("filled"));
    row->addWidget(m_finalize);
    row->addStretch(1);

    scroll->setWidget(content);
    scroll->setFixedHeight(content->sizeHint().height() + 14);
    outer->addWidget(scroll);
}

DesktopActionButtonsRow::DesktopActionButtonsRow(Fields fields, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const bool showPartner = fields.counterpartyOnly || !fields.operationsOnly;
    const bool showOperations = !fields.counterpartyOnly;
    if (showPartner) {
        m_partner = new DesktopPartnerButtonsRow(fields.counterpartyCaption, fields.onSelectCounterparty,
                                                 fields.onClearCounterparty, fields.accentColor, this);
        column->addWidget(m_partner);
    }
    if (showOperations) {
        m_operation =
            new DesktopOperationButtonsRow(fields.onAdd, fields.onBatch, fields.onCancel, fields.onFinalize,
                                           fields.finalizeLabel, fields.accentColor, this);
        column->addWidget(m_operation);
    }
}

}  // namespace vk
