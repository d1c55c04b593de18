/*
 * Shows one settings shortcut as a clickable card with an icon badge, a title, a subtitle and an
 * "Abrir" button. A left click on the card, Enter or Space while it has the focus, and the button
 * all lead to activate, which runs the action given at construction. Colours come from the current
 * theme through applyLook, which runs once at the end of construction and again when the palette
 * or style changes.
 */
#include "presentation/features/settings/widgets/settings_shortcut_card.h"

#include "core/theme/contrast.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace vk {

namespace settings_shortcut_card_detail {

// Side of the badge in pixels; applyLook uses half of it, 20, as the corner radius, which turns
// the square into a circle.
constexpr int kBadge = 40;

}  // namespace settings_shortcut_card_detail

SettingsShortcutCard::SettingsShortcutCard(const SettingsShortcut& shortcut, std::function<void()> action,
                                           QWidget* parent)
    : QFrame(parent), m_shortcut(shortcut), m_action(std::move(action)) {
    namespace d = settings_shortcut_card_detail;
    // The page name is part of the object name, so each page's card can be found on its own.
    setObjectName(QStringLiteral("settingsCard:") + settingsPageName(shortcut.page));
    setProperty("vkRole", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(shortcut.title);
    setAccessibleDescription(shortcut.subtitle);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    m_badge = new QLabel;
    m_badge->setObjectName(QStringLiteral("settingsCardBadge"));
    m_badge->setFixedSize(d::kBadge, d::kBadge);
    m_badge->setAlignment(Qt::AlignCenter);
    column->addWidget(m_badge, 0, Qt::AlignLeft);
    column->addSpacing(12);
    m_title = new QLabel(shortcut.title);
    m_title->setObjectName(QStringLiteral("settingsCardTitle"));
    m_title->setProperty("vkText", QStringLiteral("titleMedium"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(6);
    auto* subtitle = new QLabel(shortcut.subtitle);
    subtitle->setObjectName(QStringLiteral("settingsCardSubtitle"));
    subtitle->setProperty("vkText", QStringLiteral("bodyMedium"));
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(12);
    // Takes up spare height, so in a card taller than its text the button stays at the bottom
    // edge.
    column->addStretch(1);
    m_open = new QPushButton(QStringLiteral("Abrir"));
    m_open->setObjectName(QStringLiteral("settingsCardOpen"));
    m_open->setProperty("vkButton", QStringLiteral("text"));
    // Read aloud, a bare "Abrir" would sound the same on every card, so the title is added.
    m_open->setAccessibleName(QStringLiteral("Abrir ") + shortcut.title);
    column->addWidget(m_open, 0, Qt::AlignRight);
    // The button consumes its own mouse events, so a click on it does not also reach the card's
    // handlers and the action runs once.
    connect(m_open, &QPushButton::clicked, this, &SettingsShortcutCard::activate);
    // Has to come after m_badge is created, since it styles that label and sets its pixmap.
    applyLook();
}

// Calling an empty std::function throws, so a card without an action simply does nothing.
void SettingsShortcutCard::activate() {
    if (m_action) m_action();
}

// The switch has no default, which lets the compiler warn when a new enumerator is left out; the
// return after it covers a value outside the enumeration.
AppIcon SettingsShortcutCard::iconFor(SettingsCardIcon icon) {
    switch (icon) {
        case SettingsCardIcon::companyBuilding:
            return AppIcon::warehouse;
        case SettingsCardIcon::printer:
            return AppIcon::notes;
        case SettingsCardIcon::tuningSliders:
            return AppIcon::settings;
        case SettingsCardIcon::scale:
            return AppIcon::scale;
        case SettingsCardIcon::tablet:
            return AppIcon::editNote;
        case SettingsCardIcon::pen:
            return AppIcon::edit;
        case SettingsCardIcon::pointOfSale:
            return AppIcon::pointOfSale;
        case SettingsCardIcon::fingerprint:
            return AppIcon::badge;
        case SettingsCardIcon::wallet:
            return AppIcon::wallet;
        case SettingsCardIcon::checklist:
            return AppIcon::checkCircle;
        case SettingsCardIcon::longReceipt:
            return AppIcon::list;
        case SettingsCardIcon::cloudOff:
            return AppIcon::cloudOff;
        case SettingsCardIcon::palette:
            return AppIcon::dashboard;
    }
    return AppIcon::settings;
}

void SettingsShortcutCard::applyLook() {
    namespace d = settings_shortcut_card_detail;
    const ResolvedTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    QColor tint = primary;
    // The badge is the primary colour at about 12 percent opacity under an icon in full primary:
    // #1976D2 gives rgba(25, 118, 210, about 0.12).
    tint.setAlphaF(0.12);
    m_badge->setStyleSheet(
        QStringLiteral("QLabel#settingsCardBadge { background-color: rgba(%1, %2, %3, %4); "
                       "border-radius: %5px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alphaF())
            .arg(d::kBadge / 2));
    // The screen's pixel ratio is passed along so that the icon can be drawn sharply on
    // high-density displays.
    m_badge->setPixmap(appIconPixmap(iconFor(m_shortcut.icon), primary, 22, devicePixelRatioF()));
    // The card is the Tab stop: its edge carries the keyboard's ring, against the page around it
    // and the card's fill (the transparent border at rest keeps the contents where they are).
    const QString sheet =
        QStringLiteral(
            "[vkRole=\"card\"] { border: 2px solid transparent; }"
            "[vkRole=\"card\"]:focus { border-color: %1; }")
            .arg(focusRingColor(theme.components.scaffoldBackground, theme.components.card).name());
    // setStyleSheet itself causes a StyleChange event, which brings changeEvent back here. The
    // second pass builds the same text and stops at this comparison; without it the calls would
    // repeat endlessly.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

// Accepting the left press makes this card receive the matching release; the action waits for that
// release.
void SettingsShortcutCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void SettingsShortcutCard::mouseReleaseEvent(QMouseEvent* event) {
    // Reads and clears the flag in one step, whatever button was released, so an old press cannot
    // pair with a later release. Letting go outside the card's rectangle cancels the click.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint())) {
        event->accept();
        activate();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Gives the focused card the keys of a button; other keys go on to QFrame.
void SettingsShortcutCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            activate();
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

// The base class handles the event first, then the badge and the focus ring are rebuilt from the
// theme now in force.
void SettingsShortcutCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyLook();
}

}  // namespace vk
