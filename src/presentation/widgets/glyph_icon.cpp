/*
 * Draws single-colour symbols into transparent square pixmaps, either from a font's glyph or from
 * a hand-built bell path. Sizes are in logical pixels, and the device pixel ratio only adds
 * resolution.
 */
#include "presentation/widgets/glyph_icon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace vk {

QPixmap glyphPixmap(const QString& glyph, const QColor& color, int size, qreal devicePixelRatio) {
    // For size 24 at ratio 2 this holds 48 x 48 real pixels. Setting the ratio before the painter
    // opens lets the drawing below keep to 0..24.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Whole-number division: size 24 gives a 20 px font, size 20 gives 16.
    font.setPixelSize(size * 5 / 6);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

QIcon glyphIcon(const QString& glyph, const QColor& color, int size) {
    return QIcon(glyphPixmap(glyph, color, size, 2.0));
}

QPixmap bellPixmap(const QColor& color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath bell;
    bell.moveTo(s * 0.5, s * 0.14);
    bell.cubicTo(s * 0.30, s * 0.14, s * 0.24, s * 0.32, s * 0.24, s * 0.46);
    bell.lineTo(s * 0.24, s * 0.64);
    bell.lineTo(s * 0.16, s * 0.74);
    bell.lineTo(s * 0.84, s * 0.74);
    bell.lineTo(s * 0.76, s * 0.64);
    bell.lineTo(s * 0.76, s * 0.46);
    bell.cubicTo(s * 0.76, s * 0.32, s * 0.70, s * 0.14, s * 0.5, s * 0.14);
    // The stroke is a fourteenth of the size but no thinner than 1.5: size 28 gives 2, size 14
    // stays at 1.5.
    painter.setPen(QPen(color, qMax(1.5, s / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bell);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(s * 0.5, s * 0.82), s * 0.08, s * 0.08);
    return pixmap;
}

}  // namespace vk
