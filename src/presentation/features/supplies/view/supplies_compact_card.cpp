/*
 * Draws one list row and keeps it fitted to its width and to the current theme. The constructor
 * builds the widgets and calls restyle once; later palette or style changes call restyle again
 * through changeEvent. Each resize shortens title and subtitle anew from their full texts, held in
 * m_fullTitle and in the subtitle's tooltip, so a card that grows gets its words back.
 */
#include "presentation/features/supplies/view/supplies_compact_card.h"

#include "core/theme/css_color.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace supplies_card_detail {

// Paints the icon once at construction with the colors given, so it does not follow a later theme
// change by itself.
class Avatar : public QLabel {
  public:
    Avatar(const QString& icon, const QColor& color, const QColor& background) {
        // A side of 36 with a corner radius of 18 makes the background a full circle.
        setFixedSize(36, 36);
        setAlignment(Qt::AlignCenter);
        setPixmap(appIconPixmapNamed(icon, color, 18, devicePixelRatioF()));
        setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(cssRgba(background)));
        // Keeps the icon's name readable on the widget, since the pixmap no longer tells which
        // icon it shows.
        setProperty("vkIconName", icon);
    }
};

}  // namespace supplies_card_detail

// The card takes over leading, which may be null, through its layout. An empty onDetails is
// allowed and leaves the button without effect.
SuppliesCompactCard::SuppliesCompactCard(const QString& title, const QString& value,
                                         std::function<void()> onDetails,
                                         const std::optional<QString>& subtitle, QWidget* leading,
                                         QWidget* parent)
    : QFrame(parent), m_fullTitle(title), m_onDetails(std::move(onDetails)) {
    setObjectName(QStringLiteral("suppliesCompactCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    if (leading) {
        row->addWidget(leading, 0, Qt::AlignVCenter);
        row->addSpacing(10);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("suppliesCardTitle"));
    m_title->setWordWrap(true);
    m_title->setMinimumWidth(40);
    // Ignored drops the text's own width from the layout, so a long title cannot push the value
    // and the button out of the card. The label takes the width left over and elideTitle fits the
    // text to it.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_title);
    // An empty subtitle counts as none: no label is made and m_subtitle stays null.
    if (subtitle && !subtitle->isEmpty()) {
        m_subtitle = new QLabel(*subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("suppliesCardSubtitle"));
        m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The tooltip is also the stored full text that resizeEvent shortens from, so the two must
        // stay the same.
        m_subtitle->setToolTip(*subtitle);
        column->addWidget(m_subtitle);
    }
    row->addLayout(column, 1);
    row->addSpacing(8);
    m_value = new QLabel(value, this);
    m_value->setObjectName(QStringLiteral("suppliesCardValue"));
    row->addWidget(m_value, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    m_details = new QToolButton(this);
    m_details->setObjectName(QStringLiteral("suppliesCardDetails"));
    m_details->setToolTip(QStringLiteral("Ver detalhes"));
    m_details->setAccessibleName(QStringLiteral("Ver detalhes"));
    m_details->setAutoRaise(true);
    m_details->setIconSize(QSize(20, 20));
    m_details->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_details, 0, Qt::AlignVCenter);
    connect(m_details, &QToolButton::clicked, this, [this] {
        if (m_onDetails) m_onDetails();
    });
    // Comes last because restyle uses the title, value and button without testing them for null.
    restyle();
}

QWidget* SuppliesCompactCard::avatar(const QString& iconName, const QColor& iconColor,
                                     const QColor& background) {
    return new supplies_card_detail::Avatar(iconName, iconColor, background);
}

// The base class handles the event first; then the colors, which are fixed inside style sheet
// strings, are written again for the new theme.
void SuppliesCompactCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

void SuppliesCompactCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    elideTitle();
    if (m_subtitle) {
        // Starting from the full text rather than the label's current one keeps repeated resizes
        // from cutting an already shortened text.
        const QString full = m_subtitle->toolTip();
        m_subtitle->setText(
            QFontMetrics(m_subtitle->font()).elidedText(full, Qt::ElideRight, qMax(20, m_subtitle->width())));
    }
}

// Two lines at most: a longer title ends in an ellipsis and shows whole in its tooltip.
void SuppliesCompactCard::elideTitle() {
    // Measures with the label's own font and width. The height of 10000 only gives the wrapped
    // text room to report how many lines it needs.
    const QFontMetrics metrics(m_title->font());
    const int width = qMax(20, m_title->width());
    const QRect all = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, m_fullTitle);
    // The extra pixel is tolerance for rounding. With a line spacing of 17 the limit is 35, so two
    // lines of 34 pass and three of 51 do not.
    if (all.height() <= metrics.lineSpacing() * 2 + 1) {
        m_title->setText(m_fullTitle);
        m_title->setToolTip(QString());
        return;
    }
    QString cut = m_fullTitle;
    // Drops one character at a time from the end and measures again, so the first candidate that
    // fits is the longest one. Trimming avoids a space before the ellipsis.
    while (cut.size() > 1) {
        cut.chop(1);
        const QString candidate = cut.trimmed() + QStringLiteral("…");
        if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, candidate).height() <=
            metrics.lineSpacing() * 2 + 1) {
            m_title->setText(candidate);
            break;
        }
    }
    m_title->setToolTip(m_fullTitle);
}

void SuppliesCompactCard::restyle() {
    // Setting the style sheets below raises style and palette changes of their own.
    if (m_restyling) return;
    // Puts the flag back on leaving the method by any path; if it stayed true, no later theme
    // change would be drawn.
    const QScopedValueRollback<bool> busy(m_restyling, true);
    namespace d = supplies_card_detail;
    const ResolvedTheme theme = themeOf(this);
    QColor border = theme.colors.outlineVariant;
    border.setAlphaF(0.8);
    // The id selector limits background and border to the card itself. A bare rule would cascade
    // to the labels inside and frame each of them.
    setStyleSheet(
        QStringLiteral("#suppliesCompactCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(cssRgba(theme.components.card), cssRgba(border)));
    m_title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: 700; background: transparent;")
            .arg(cssRgba(theme.colors.onSurface)));
    if (m_subtitle)
        m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;")
                                      .arg(cssRgba(theme.colors.onSurfaceVariant)));
    m_value->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: 800; background: transparent;")
            .arg(cssRgba(theme.colors.primary)));
    // The icon is drawn in a fixed color, so it is made again here instead of being recolored by a
    // style sheet.
    m_details->setIcon(appIconNamed(QStringLiteral("info_outline"), theme.colors.onSurfaceVariant, 20));
}

}  // namespace vk
