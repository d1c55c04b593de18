#include "presentation/features/offline/offline_theme.h"

#include "core/theme/monochrome_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace vk {

QString OfflineCardDecoration::styleSheet(const QString& selector) const {
    const int width = borderWidth > 0 ? static_cast<int>(std::ceil(borderWidth)) : 0;
    return selector + QStringLiteral(" { background-color: ") + fill.name(QColor::HexArgb) +
           QStringLiteral("; border: ") + QString::number(width) + QStringLiteral("px solid ") +
           borderColor.name(QColor::HexArgb) + QStringLiteral("; border-radius: ") +
           QString::number(static_cast<int>(std::lround(radius))) + QStringLiteral("px; }");
}

void OfflineCardDecoration::paint(QPainter& painter, const QRectF& rect) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double half = borderWidth / 2.0;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(inner, std::max(0.0, radius - half), std::max(0.0, radius - half));
    painter.fillPath(path, fill);
    if (borderWidth > 0) {
        QPen pen(borderColor, borderWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

ResolvedTheme OfflineTheme::theme() {
    return MonochromeTheme::resolve(ThemeBrightness::dark, false);
}

TextStyleColors OfflineTheme::textTheme() {
    return theme().text;
}

OfflineCardDecoration OfflineTheme::cardBorder(std::optional<QColor> borderColor, double radius,
                                               double width) {
    OfflineCardDecoration d;
    d.fill = QColor(Qt::black);
    d.borderColor = borderColor ? *borderColor : QColor(255, 255, 255, 0x8C);
    d.borderWidth = width;
    d.radius = radius;
    return d;
}

}  // namespace vk
