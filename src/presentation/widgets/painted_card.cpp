#include "presentation/widgets/painted_card.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace vk {

namespace painted_card_detail {

// The panel drawn once per size, colours and pixel ratio: the antialiased rings of the shadow
// cost more than the rest of a card, and the cards of a list mostly share their size.
QPixmap panelPixmap(const QSize& size, const QColor& fill, const QColor& border, bool shadow, qreal ratio) {
    const QString key = QStringLiteral("vk_painted_card_panel_%1x%2_%3_%4_%5_%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(shadow ? 1 : 0)
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    const QMargins room = kPaintedPanelShadow;
    const QSize whole = size.grownBy(room);
    pixmap = QPixmap((QSizeF(whole) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(QRect(QPoint(room.left(), room.top()), size)).adjusted(0.5, 0.5, -0.5, -0.5);
    if (shadow) {
        // Black at 4 % under the box, spread by a few fading rings.
        p.setPen(Qt::NoPen);
        for (int ring = 4; ring >= 1; --ring) {
            p.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(255 * 0.02 * (5 - ring) / 4.0))));
            p.drawRoundedRect(
                panel.translated(0, 2).adjusted(-ring / 2.0, -ring / 2.0, ring / 2.0, ring / 2.0),
                12 + ring / 2.0, 12 + ring / 2.0);
        }
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(panel, 12, 12);
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace painted_card_detail

void paintCardPanel(QPainter* p, const QRect& box, const QColor& fill, const QColor& border, bool shadow) {
    if (box.isEmpty()) return;
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(box.topLeft() - QPoint(kPaintedPanelShadow.left(), kPaintedPanelShadow.top()),
                  painted_card_detail::panelPixmap(box.size(), fill, border, shadow, ratio));
}

void paintProbeButton(QPainter* p, QPushButton* probe, const QRect& box, PaintedButtonState state) {
    probe->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(probe);
    option.rect = box;
    option.state = QStyle::State_Raised;
    if (state.enabled) option.state |= QStyle::State_Enabled;
    if (state.enabled && state.hovered) option.state |= QStyle::State_MouseOver;
    if (state.enabled && state.pressed)
        option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    if (!state.enabled) option.palette.setCurrentColorGroup(QPalette::Disabled);
    if (probe->isFlat()) option.features |= QStyleOptionButton::Flat;
    option.text = probe->text();
    option.icon = probe->icon();
    option.iconSize = probe->iconSize();
    p->save();
    probe->style()->drawControl(QStyle::CE_PushButton, &option, p, probe);
    p->restore();
}

void paintKeyboardRing(QPainter* p, const QRect& box, const QColor& color, qreal radius) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(color, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), radius, radius);
    p->restore();
}

QList<QRect> equalButtonBoxes(const QRect& row, int count, int spacing) {
    QList<QRect> boxes;
    if (count <= 0) return boxes;
    const int room = row.width() - spacing * (count - 1);
    int x = row.left();
    for (int i = 0; i < count; ++i) {
        // The pixels left over go to the first buttons, one each, as a box layout shares them.
        const int width = room / count + (i < room % count ? 1 : 0);
        boxes.append(QRect(x, row.top(), width, row.height()));
        x += width + spacing;
    }
    return boxes;
}

}  // namespace vk
