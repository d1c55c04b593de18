/*
 * Builds the button rows of a desktop operation screen: one to select or clear the counterparty,
 * one to add, batch, cancel and finalize, and a column that stacks either or both. Behaviour
 * arrives as callbacks, and an empty one disables its button or, for clearing and batch, leaves
 * the button out. An optional accent colour repaints the select and add buttons through a style
 * sheet made here. The operation row also gets an event filter that drops the icons when the
 * buttons no longer fit on one line.
 */
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"

#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace desktop_action_buttons_row_detail {

// Writes the colour as #AARRGGBB, the order Qt style sheets read, so translucent colours such as
// the disabled ink keep their alpha: half-transparent red gives #80ff0000.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// A filled button in the operation's colour with white text; the theme's own filled look
// without one.
void paintAccent(QPushButton* button, const std::optional<QColor>& accent, const ResolvedTheme& theme) {
    // The property is set with or without an accent. The accent's sheet belongs to the button
    // itself, so its rules win over those of the application.
    button->setProperty("vkButton", QStringLiteral("filled"));
    if (accent) button->setStyleSheet(accentFilledButtonStyle(*accent, theme.components.scaffoldBackground));
}

// An empty action gives a disabled button with no connection, so callers can pass on an unset
// callback as it is. The action is copied into the connection, and auto-default is off so that
// Enter inside a dialog does not press the button by accident.
QPushButton* makeButton(const QString& text, AppIcon icon, const QColor& iconColour, QWidget* parent,
                        const std::function<void()>& action) {
    auto* button = new QPushButton(text, parent);
    button->setIcon(appIcon(icon, iconColour, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setEnabled(static_cast<bool>(action));
    if (action) QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    return button;
}

// Fits the row of operation buttons to its room. When the buttons with their icons are wider
// than the row (the purchase tab on a 1024-pixel screen, or a large text scale), they drop their
// icons; a row still too wide wraps onto a second line, so no button is ever out of sight or
// half shown, whatever the scale.
class OperationRowFit : public QObject {
  public:
    // Matches the icon size makeButton() draws at; kGap is also the spacing given to the row's
    // FlowLayout, so the measured width and the real one use the same gap.
    static constexpr int kIconSide = 16;
    static constexpr int kGap = 8;

    // Being a child of the row, the filter is destroyed with it. This first fit() works with
    // whatever width the row has before layout; later resize events correct it.
    explicit OperationRowFit(QWidget* row) : QObject(row), m_row(row) {
        row->installEventFilter(this);
        fit();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::LayoutRequest:
            case QEvent::Resize:
            case QEvent::Polish:
            case QEvent::StyleChange:
            case QEvent::FontChange:
            case QEvent::Show:
                // The flag stops fit() from re-entering through events its own changes deliver at
                // once. Events posted for later do run it again, and it settles because the
                // measured width does not depend on whether icons are showing. The event itself
                // still goes on to the row.
                if (!m_fitting) fit();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QList<QPushButton*> buttons() const {
        return m_row->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The row's width on one line with every icon shown, whichever way the buttons are drawn now.
    int widthWithIcons() const {
        // Adding back the missing icon width keeps the answer the same in both looks; otherwise a
        // compact row would seem to fit, regain its icons and overflow again. Four buttons of 120
        // with icons need 480 + 3 * 8 = 504; drawn without icons at 104 each, they get 16 back and
        // still give 504.
        int width = 0;
        int shown = 0;
        for (QPushButton* button : buttons()) {
            // isHidden() tells a button hidden on its own from one whose window is not on screen
            // yet; isVisible() would be false for both.
            if (button->isHidden()) continue;
            width += button->sizeHint().width();
            if (!button->icon().isNull() && button->iconSize().width() < kIconSide)
                width += kIconSide - button->iconSize().width();
            ++shown;
        }
        if (shown > 1) width += kGap * (shown - 1);
        return width;
    }

    // Decides between two looks: a need of 504 in a room of 460 drops the icons, while a room of
    // exactly 504 keeps them. A zero width means there is nothing to fit to yet, so the icons
    // stay. Wrapping is left to the FlowLayout.
    void fit() {
        m_fitting = true;
        const int room = m_row->width();
        const bool compact = room > 0 && widthWithIcons() > room;
        const QSize iconSize = compact ? QSize(0, 0) : QSize(kIconSide, kIconSide);
        // Hidden buttons get the size too, so they match the others if shown later.
        for (QPushButton* button : buttons())
            if (button->iconSize() != iconSize) button->setIconSize(iconSize);
        m_row->setProperty("compact", compact);
        m_fitting = false;
    }

    QWidget* m_row;
    bool m_fitting = false;
};

}  // namespace desktop_action_buttons_row_detail

// Returns the sheet for a button with white text on an accent fill. The surround is the colour
// behind the button, which the focus ring rule needs besides the fill.
QString accentFilledButtonStyle(const QColor& accent, const QColor& surround) {
    using desktop_action_buttons_row_detail::css;
    // The text stays white, so it is the accent that passes through readableOn(); the hover,
    // pressed and border colours derive from its result, not from the raw accent. darker(112) and
    // darker(125) divide the brightness by 1.12 and 1.25, so a value of 200 falls to about 178 and
    // 160.
    const QColor fill = readableOn(accent, Qt::white);
    // The 1 px edge in the fill's own colour is the width the application's buttons have, which
    // its focused padding takes back when the ring widens it.
    return QStringLiteral(
               "QPushButton { background-color: %1; color: #FFFFFFFF; border: 1px solid %1; }"
               "QPushButton:hover { background-color: %2; }"
               "QPushButton:pressed { background-color: %3; }")
               .arg(css(fill), css(fill.darker(112)), css(fill.darker(125))) +
           focusRingRule(QStringLiteral("QPushButton"), surround, fill);
}

// The select button is present even without a callback, though disabled, while the clear button
// exists only when it has one.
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
    // The icon is drawn in a colour chosen here, apart from the style sheet, so it has to follow
    // the same choice as the text: white on an accent, the theme's own foreground without one.
    const QColor onFilled = accentColor ? QColor(Qt::white) : theme.components.filledButton.foreground;
    m_select = makeButton(counterpartyCaption, AppIcon::search, onFilled, this, onSelectCounterparty);
    m_select->setObjectName(QStringLiteral("selectCounterpartyButton"));
    paintAccent(m_select, accentColor, theme);
    row->addWidget(m_select);
    if (onClearCounterparty) {
        m_clear = makeButton(QStringLiteral("Limpar ") + counterpartyCaption, AppIcon::close,
                             theme.components.outlinedButton.foreground, this, onClearCounterparty);
        m_clear->setObjectName(QStringLiteral("clearCounterpartyButton"));
        m_clear->setProperty("vkButton", QStringLiteral("outlined"));
        row->addWidget(m_clear);
    }
    // The stretch takes the spare width and keeps the buttons at their natural size on the left.
    row->addStretch(1);
}

// Add, cancel and finalize are shown even when their callbacks are empty, so their place in the
// row stays the same; batch is left out without one.
DesktopOperationButtonsRow::DesktopOperationButtonsRow(std::function<void()> onAdd,
                                                       std::function<void()> onBatch,
                                                       std::function<void()> onCancel,
                                                       std::function<void()> onFinalize,
                                                       const QString& finalizeLabel,
                                                       std::optional<QColor> accentColor, QWidget* parent)
    : QWidget(parent) {
    using namespace desktop_action_buttons_row_detail;
    const ResolvedTheme theme = themeOf(parent);
    // Never scrolls: a narrow window or a large scale first drops the icons, then wraps the row.
    auto* row = new FlowLayout(this, OperationRowFit::kGap);
    row->setContentsMargins(0, 0, 0, 0);

    const QColor onFilled = accentColor ? QColor(Qt::white) : theme.components.filledButton.foreground;
    m_add = makeButton(QStringLiteral("Adicionar"), AppIcon::add, onFilled, this, onAdd);
    m_add->setObjectName(QStringLiteral("addLineButton"));
    paintAccent(m_add, accentColor, theme);
    row->addWidget(m_add);
    if (onBatch) {
        m_batch = makeButton(QStringLiteral("Lote"), AppIcon::playlistAdd,
                             theme.components.tonalButton.foreground, this, onBatch);
        m_batch->setObjectName(QStringLiteral("batchButton"));
        m_batch->setProperty("vkButton", QStringLiteral("tonal"));
        row->addWidget(m_batch);
    }
    m_cancel = makeButton(QStringLiteral("Cancelar"), AppIcon::block, theme.colors.error, this, onCancel);
    m_cancel->setObjectName(QStringLiteral("cancelOperationButton"));
    m_cancel->setProperty("vkButton", QStringLiteral("outlined"));
    // The button's own colour would also apply while it is disabled, hence the separate :disabled
    // rule with the faded ink.
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-color: %1; }"
                       "QPushButton:disabled { color: %2; border-color: %2; }")
            .arg(css(theme.colors.error), css(withOpacity(theme.colors.onSurface, 0.38))) +
        focusRingRule(QStringLiteral("QPushButton"), theme.components.scaffoldBackground));
    row->addWidget(m_cancel);
    // The icon colour is fixed at creation, so the disabled shade is picked here from the missing
    // callback, the same condition that disables the button. This button keeps the theme's filled
    // look and ignores the accent.
    m_finalize = makeButton(finalizeLabel, AppIcon::check,
                            onFinalize ? theme.components.filledButton.foreground
                                       : theme.components.filledButton.disabledForeground,
                            this, onFinalize);
    m_finalize->setObjectName(QStringLiteral("finalizeOperationButton"));
    m_finalize->setProperty("vkButton", QStringLiteral("filled"));
    row->addWidget(m_finalize);
    // Created last because its constructor measures the buttons at once. The row owns it as a
    // child object, so no pointer is kept.
    new OperationRowFit(this);
}

DesktopActionButtonsRow::DesktopActionButtonsRow(Fields fields, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // counterpartyOnly wins over operationsOnly: with both set just the partner row appears, with
    // neither set both rows do, and with operationsOnly alone just the operation row.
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
