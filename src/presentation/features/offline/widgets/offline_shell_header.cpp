/*
 * Draws the header's two tabs and the framed OFFLINE label, white on a see-through ground. The
 * selection lives in the QTabBar passed in, not in the buttons: a click only sets that bar's
 * index, its currentChanged signal runs sync(), and sync() tells both buttons whether they are
 * chosen. A button turns this into a font weight, a property and a fading fill value, which
 * paintEvent then reads. A change of tab made elsewhere therefore reaches the header by the same
 * path as a click.
 */
#include "presentation/features/offline/widgets/offline_shell_header.h"

#include "presentation/widgets/app_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <QVariantAnimation>

#include <algorithm>

namespace vk {

OfflineHeaderTabButton::OfflineHeaderTabButton(const QString& text, const QIcon& icon, QWidget* parent)
    : QPushButton(text, parent) {
    setIcon(icon);
    setIconSize(QSize(18, 18));
    setMinimumSize(88, 40);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(false);
    setFlat(true);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(200);
    // Each step of the fade stores the new fill and asks for a repaint; painting reads m_fill and
    // never advances it.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_fill = v.toDouble();
        update();
    });
    setSelected(false);
}

// A real change fades from the fill's present value, so a tab deselected halfway, say at 0.05,
// runs back from 0.05 without a jump. A call that changes nothing, such as the constructor's, sets
// the end value directly and starts no animation.
void OfflineHeaderTabButton::setSelected(bool selected) {
    const bool changed = selected != m_selected;
    m_selected = selected;
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
    setFont(f);
    setProperty("selected", selected);
    if (changed) {
        m_fade->stop();
        m_fade->setStartValue(m_fill);
        m_fade->setEndValue(selected ? 0.08 : 0.0);
        m_fade->start();
    } else {
        m_fill = selected ? 0.08 : 0.0;
    }
    update();
}

void OfflineHeaderTabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The focus: the edge drawn 3 wide in full white (the selected tab's is 2), and a dotted
    // line inside it.
    const bool focused = hasFocus();
    const double width = focused ? 3.0 : m_selected ? 2.0 : 1.35;
    // A pen is centred on its path, so the outline is moved inwards by half its width; otherwise
    // the outer half would fall outside the widget and be cut off. A 3 wide edge moves in by 1.5.
    const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(r, 8, 8);
    // At the full fade of 0.08 the alpha is 255 * 0.08 = 20.4, cut to 20.
    if (m_fill > 0) p.fillPath(path, QColor(255, 255, 255, static_cast<int>(255 * m_fill)));
    p.setPen(QPen(m_selected || focused ? QColor(Qt::white) : QColor(255, 255, 255, 0x8C), width));
    p.drawPath(path);
    if (focused) {
        p.setPen(QPen(QColor(255, 255, 255, 0xCC), 1, Qt::DotLine));
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
    }
    // 179 of 255 is about 0.7, the same strength the icon gets from setOpacity below, so label and
    // icon look equally dimmed.
    const QColor ink = m_selected ? QColor(Qt::white) : QColor(255, 255, 255, 179);
    const QPixmap pix = icon().pixmap(18, 18);
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    // Icon, gap and label are centred as one block. In a button 120 wide with a label of 40, total
    // is 64, x is 28 and the text starts at 28 + 24 = 52.
    const int total = 18 + 6 + textWidth;
    const int x = (rect().width() - total) / 2;
    const int y = (rect().height() - 18) / 2;
    p.setOpacity(m_selected ? 1.0 : 0.7);
    p.drawPixmap(x, y, pix);
    p.setOpacity(1.0);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRect(x + 24, 0, textWidth + 2, rect().height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

OfflineHeaderTabBar::OfflineHeaderTabBar(QTabBar* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("offlineHeaderTabBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_buttons[0] = new OfflineHeaderTabButton(QStringLiteral("Compra"),
                                              appIcon(AppIcon::shoppingCart, Qt::white, 18), this);
    m_buttons[0]->setObjectName(QStringLiteral("offlineTabCompra"));
    m_buttons[1] =
        new OfflineHeaderTabButton(QStringLiteral("Pedidos"), appIcon(AppIcon::receipt, Qt::white, 18), this);
    m_buttons[1]->setObjectName(QStringLiteral("offlineTabPedidos"));
    for (int i = 0; i < 2; ++i) {
        OfflineHeaderTabButton* b = m_buttons[i];
        const int textWidth = QFontMetrics(b->font()).horizontalAdvance(b->text());
        // 18 and 6 are the icon and gap that paintEvent draws, and 28 leaves 14 on each side. The
        // label is measured in the unselected weight, so the heavier selected one uses up some of
        // that margin. A label of 50 asks for 102; a short one keeps 88.
        b->setMinimumWidth(std::max(88, textWidth + 18 + 6 + 28));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (m_controller) m_controller->setCurrentIndex(i);
        });
    }
    if (m_controller) connect(m_controller, &QTabBar::currentChanged, this, &OfflineHeaderTabBar::sync);
    // currentChanged reports later changes only, so the tab that is already current has to be
    // taken over here.
    sync();
}

OfflineHeaderTabButton* OfflineHeaderTabBar::button(int index) const {
    return index >= 0 && index < 2 ? m_buttons[index] : nullptr;
}

void OfflineHeaderTabBar::sync() {
    // Without a controller the first tab stays chosen. An empty tab bar answers -1, which matches
    // neither button, so both are drawn unselected.
    const int current = m_controller ? m_controller->currentIndex() : 0;
    for (int i = 0; i < 2; ++i) m_buttons[i]->setSelected(i == current);
}

OfflineModeBadge::OfflineModeBadge(QWidget* parent) : QLabel(QStringLiteral("OFFLINE"), parent) {
    setObjectName(QStringLiteral("offlineModeBadge"));
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPixelSize(26);
    f.setWeight(QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    setFont(f);
    // Style sheets take whole pixels: the 2.5 outline is drawn 3 wide.
    setStyleSheet(
        QStringLiteral("QLabel#offlineModeBadge { color: white; border: 3px solid white; "
                       "border-radius: 6px; padding: 0px 12px; background: transparent; }"));
}

}  // namespace vk
