/*
 * Supplies the common look and the form parts of the portal pages: a dark green card centred on
 * the page, and functions that add fields, messages and buttons to it. A page first calls
 * buildPortalPageFrame, then passes the returned body layout to the add functions, which stack
 * their widgets in call order and return them for the page to connect. The parts are tied to the
 * style sheet by name only: the card's object name and the vkButton property select the rules.
 * Later changes to a message go through setPortalMessage.
 */
#include "presentation/features/auth/view/portal_page_frame.h"

#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/theme_apply.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace portal_page_frame_detail {
const QColor kAccentGreen(0x4C, 0xD9, 0x64);
const QColor kLightRed(0xFF, 0x8A, 0x80);
const QColor kSuccessGreen(0x69, 0xF0, 0xAE);
}  // namespace portal_page_frame_detail

// Writes the rules for filled buttons on a dark card. Normal, hover and pressed colours come from
// the light look whichever look is active; the scope goes in front of the selector, so
// "#loginCard" gives #loginCard QPushButton[vkButton="filled"] and buttons outside the card are
// untouched.
QString portalCardFilledButtons(const QString& scope, const QColor& card, const QWidget* context) {
    const ButtonColors lit = AppTheme::resolve(ThemeController::instance().state(), ThemeBrightness::light)
                                 .components.filledButton;
    // Disabled, the look's own colours: the light look's greys vanish on the dark card.
    const ButtonColors own = themeOf(context).components.filledButton;
    // The form with alpha, which Qt style sheets read as #AARRGGBB; the default name() would drop
    // a colour's transparency.
    const auto css = [](const QColor& colour) { return colour.name(QColor::HexArgb); };
    // %1 is the full selector, repeated for each button state. Rules of equal weight are settled
    // by order, so disabled stands after hover and pressed and wins over them.
    return QStringLiteral(
               "%1 { background-color: %2; color: %3; }"
               "%1:hover { background-color: %4; }"
               "%1:pressed { background-color: %5; }"
               "%1:disabled { background-color: %6; color: %7; }"
               "%1:focus { border: 2px solid %8; }")
        .arg(scope + QStringLiteral(" QPushButton[vkButton=\"filled\"]"), css(lit.background),
             css(lit.foreground), css(lit.background.lighter(104)), css(lit.background.darker(108)),
             css(own.disabledBackground), css(own.disabledForeground),
             css(focusRingColor(card, lit.background)));
}

// Expects a page that already has its object name and has no layout yet, since a widget holds only
// one. The page owns everything created here.
PortalPageFrame buildPortalPageFrame(QWidget* page, const QString& title, const QString& line) {
    namespace d = portal_page_frame_detail;
    // A QWidget subclass does not paint a style sheet background by itself; this attribute turns
    // that on, here and for the card below.
    page->setAttribute(Qt::WA_StyledBackground);
    const QString id = page->objectName();
    // The card is dark in every look: its texts are light whatever the palette says.
    page->setStyleSheet(
        QStringLiteral(
            "#%1 { background-color: #0B2E1C; }"
            "#portalCard { background-color: #123D27; border: 2px solid #2E7D4F; border-radius: 16px; }"
            "#portalCard QLabel { color: #E8F5E9; }"
            "#portalCard QLineEdit { border: 1px solid #2E7D4F; border-radius: 8px; padding: 8px;"
            " background-color: #FFFFFF; color: #102A1C; selection-background-color: #2E7D4F;"
            " selection-color: #FFFFFF; }"
            "#portalCard QLineEdit:focus { border: 2px solid #69F0AE; }"
            "#portalCard QPushButton[vkButton=\"text\"] { color: #69F0AE; background: transparent;"
            " border: none; }"
            "#portalCard QPushButton[vkButton=\"text\"]:disabled { color: #6F8F7B; }")
            .arg(id) +
        // The rings read against the page's and the card's greens (the card's come last: they
        // win inside it), as on the sign-in page.
        themeOf(page).focusRingSheet(QStringLiteral("#") + id, QColor(0x0B, 0x2E, 0x1C)) +
        themeOf(page).focusRingSheet(QStringLiteral("#portalCard"), QColor(0x12, 0x3D, 0x27)) +
        portalCardFilledButtons(QStringLiteral("#portalCard"), QColor(0x12, 0x3D, 0x27), page));

    auto* outer = new QVBoxLayout(page);
    outer->addStretch();
    auto* card = new QWidget(page);
    card->setObjectName(QStringLiteral("portalCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setMaximumWidth(440);
    auto* centred = new QHBoxLayout;
    // The stretches share the row 1:10:1, so a row of 480 gives the card about 400. From about 528
    // its share would pass the 440 maximum, and the rest goes to the sides.
    centred->addStretch(1);
    // The card keeps the height of its contents, centred by the stretches above and below. Left
    // free, it would take a share of the page's height: a stacked part inside it reports that it
    // can grow, the card's column hands that part the share, and the part's message stands in a
    // band of empty room.
    centred->addWidget(card, 10, Qt::AlignVCenter);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch();

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    auto* mark = new QLabel(card);
    mark->setObjectName(QStringLiteral("portalWordMark"));
    mark->setTextFormat(Qt::RichText);
    mark->setText(
        QStringLiteral("<span style=\"color:%1\">Varken</span><span style=\"color:#FFFFFF\">dal_</span>")
            .arg(d::kAccentGreen.name()));
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 700;"));
    layout->addWidget(mark);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("portalTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    layout->addWidget(heading);
    auto* sub = new QLabel(line, card);
    sub->setObjectName(QStringLiteral("portalLine"));
    sub->setAlignment(Qt::AlignCenter);
    sub->setWordWrap(true);
    layout->addWidget(sub);
    // The caller's part of the card: a separate layout, so its closer spacing of 8 does not affect
    // the heading above.
    auto* body = new QVBoxLayout;
    body->setSpacing(8);
    layout->addLayout(body);
    return PortalPageFrame{card, body};
}

// Adds a caption, the field and a hidden error label below it. The label's name comes from the
// field's, so "forgotEmail" gives "forgotEmailError". The label is handed back through error,
// which must not be null. The widgets are made without a parent; adding them to a layout already
// set on the card makes the card their owner.
QLineEdit* addPortalField(QVBoxLayout* layout, const QString& label, const char* objectName, QLabel** error) {
    auto* caption = new QLabel(label);
    layout->addWidget(caption);
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAccessibleName(label);
    caption->setBuddy(edit);
    layout->addWidget(edit);
    *error = addPortalMessage(layout, QByteArray(QByteArray(objectName) + "Error").constData(), false);
    return edit;
}

QLabel* addPortalMessage(QVBoxLayout* layout, const char* objectName, bool success) {
    namespace d = portal_page_frame_detail;
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg((success ? d::kSuccessGreen : d::kLightRed).name()));
    // An explicit hide also holds when the card is shown later; without it the empty label would
    // appear with its parent and take up room.
    label->hide();
    layout->addWidget(label);
    return label;
}

// Returns the button and hands its busy bar back through busy, which must not be null. The bar
// starts hidden; the page shows it and empties the caption itself while a request runs.
QPushButton* addPortalSubmit(QVBoxLayout* layout, const QString& text, const char* objectName,
                             QProgressBar** busy) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("vkButton", QStringLiteral("filled"));
    button->setMinimumHeight(40);
    auto* inner = new QHBoxLayout(button);
    auto* indicator = new QProgressBar(button);
    // A range of 0 to 0 shows endless movement, as the progress of a request is not known.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedSize(20, 20);
    indicator->hide();
    inner->addWidget(indicator, 0, Qt::AlignCenter);
    *busy = indicator;
    layout->addWidget(button);
    return button;
}

QPushButton* addPortalTextButton(QVBoxLayout* layout, const QString& text, const char* objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("vkButton", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    // The alignment keeps the button at its preferred width; without it the column would stretch
    // it across the card.
    layout->addWidget(button, 0, Qt::AlignCenter);
    return button;
}

// An empty text hides the label, so its room in the column is given back. Callers can therefore
// pass an absent message as an empty string and need no separate call to hide it.
void setPortalMessage(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace vk
