/*
 * Draws a rounded chip by hand and runs a callback on a left press. sizeHint() measures the label
 * in the font that paintEvent() draws with, and shownLabel() cuts the text to the width the layout
 * really gave. Entering and leaving set m_hovered and start one shared animation; its steps just
 * ask for a repaint, and paintEvent() works out the tint from the animation while it runs and from
 * the flag when it rests.
 */
#include "presentation/widgets/compact_usage_chip.h"

#include "core/ui/theme_apply.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vk {

namespace compact_usage_chip_detail {
constexpr int kIcon = 16;
constexpr int kGap = 6;
constexpr int kPadX = 10;
constexpr int kPadY = 8;
constexpr int kMaxLabelWidth = 220;

// A clock face with a turning arrow: the "used before" mark.
void drawHistoryIcon(QPainter& p, const QRectF& box, const QColor& color) {
    p.save();
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF face = box.adjusted(2, 2, -2, -2);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc starts
    // at 100 degrees, just left of twelve, and sweeps 300, leaving a gap of 60.
    p.drawArc(face, 100 * 16, 300 * 16);
    const QPointF c = face.center();
    p.drawLine(c, QPointF(c.x(), face.top() + 3.5));
    p.drawLine(c, QPointF(c.x() + 3, c.y() + 2));
    // The arrow head at the open end of the arc.
    const QPointF tip(face.left() + 1.2, face.top() + face.height() * 0.28);
    p.drawLine(tip, tip + QPointF(-0.5, -3));
    p.drawLine(tip, tip + QPointF(3, -0.5));
    p.restore();
}
}  // namespace compact_usage_chip_detail

CompactUsageChip::CompactUsageChip(QString label, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("compactUsageChip"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
    // The whole label stays readable here when the drawn one is cut.
    setToolTip(m_label);
    // Maximum lets a layout squeeze the chip below its size hint, down to minimumSizeHint(), but
    // not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_hover = new QVariantAnimation(this);
    m_hover->setDuration(200);
    connect(m_hover, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QFont CompactUsageChip::labelFont() const {
    QFont f = font();
    f.setPointSizeF(12 * 0.75);
    return f;
}

QSize CompactUsageChip::sizeHint() const {
    namespace d = compact_usage_chip_detail;
    const QFontMetrics fm(labelFont());
    // The whole-pixel advance is rounded and can fall short of the drawn text by a fraction,
    // which cut a short label with "…": the room is the fractional advance rounded up.
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(m_label)));
    const int text = std::min(d::kMaxLabelWidth, advance);
    // A label 50.3 pixels wide gets 51, so the chip is 10 + 16 + 6 + 51 + 10 = 93 wide. A very
    // long one stops at 220, a chip of 262.
    const int w = d::kPadX * 2 + d::kIcon + d::kGap + text;
    const int h = d::kPadY * 2 + std::max(d::kIcon, fm.height());
    return QSize(std::max(48, w), std::max(40, h));
}

QString CompactUsageChip::shownLabel() const {
    namespace d = compact_usage_chip_detail;
    // The inverse of the sum in sizeHint(): a chip 262 wide has 220 for text, one squeezed to 48
    // has 6.
    const int room = width() - d::kPadX - d::kIcon - d::kGap - d::kPadX;
    return QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, room);
}

QSize CompactUsageChip::minimumSizeHint() const {
    return QSize(48, 40);
}

void CompactUsageChip::paintEvent(QPaintEvent*) {
    namespace d = compact_usage_chip_detail;
    const ResolvedTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.surfaceContainerHighest);
    p.drawRoundedRect(r, 20, 20);
    // The animation's value counts just while it runs: before the first fade it holds none, so a
    // resting chip goes by the flag.
    const double hover = m_hover->state() == QAbstractAnimation::Running ? m_hover->currentValue().toDouble()
                                                                         : (m_hovered ? 1.0 : 0.0);
    if (hover > 0) {
        p.setBrush(withOpacity(theme.colors.primary, 0.12 * hover));
        p.drawRoundedRect(r, 20, 20);
    }
    const QRectF icon(d::kPadX, (height() - d::kIcon) / 2.0, d::kIcon, d::kIcon);
    d::drawHistoryIcon(p, icon, theme.colors.primary);
    p.setFont(labelFont());
    p.setPen(theme.colors.onSurface);
    // Starts at 10 + 16 + 6 = 32 and is width() - 42 wide, the same room shownLabel() cuts to;
    // change the two together.
    const QRectF textBox(icon.right() + d::kGap, 0, width() - icon.right() - d::kGap - d::kPadX, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shownLabel());
}

void CompactUsageChip::fadeHover(double target) {
    // Read before stop(), which ends the Running state. A pointer that leaves when the tint is at
    // 0.4 fades from 0.4 to 0 without a jump; from rest the fade starts at the opposite end.
    const double from =
        m_hover->state() == QAbstractAnimation::Running ? m_hover->currentValue().toDouble() : 1.0 - target;
    m_hover->stop();
    m_hover->setStartValue(from);
    m_hover->setEndValue(target);
    m_hover->start();
}

void CompactUsageChip::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class, which ignores the press and so lets the parent have it.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (m_onTap) m_onTap();
}

void CompactUsageChip::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    fadeHover(1.0);
}

void CompactUsageChip::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    fadeHover(0.0);
}

}  // namespace vk
