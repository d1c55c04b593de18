/*
 * Strokes one of three fixed symbols in a single colour, with no image files. Every coordinate is
 * a fraction of the widget's width, so the drawing follows the square size fixed at construction.
 * setSymbol() only stores the new choice and asks for a repaint; paintEvent() reads it when Qt
 * delivers that.
 */
#include "presentation/widgets/connectivity_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace vk {

ConnectivityIcon::ConnectivityIcon(Symbol symbol, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor ConnectivityIcon::warningOrange() {
    return QColor(0xFF, 0x98, 0x00);
}

void ConnectivityIcon::setSymbol(Symbol symbol, const QColor& color) {
    m_symbol = symbol;
    m_color = color;
    update();
}

void ConnectivityIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = width();
    // A twelfth of the width, but never under 1.5: a size of 24 gives 2, a size of 12 gives 1.5
    // and not 1.
    QPen pen(m_color, qMax<qreal>(1.5, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (m_symbol) {
        case Symbol::wifiOff: {
            const QPointF centre(s / 2, s * 0.82);
            for (int i = 1; i <= 3; ++i) {
                const qreal r = s * 0.22 * i;
                // Angles are in sixteenths of a degree, so each arc runs from 45 to 135 degrees,
                // the quarter that faces up.
                p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
            }
            p.drawLine(QPointF(s * 0.15, s * 0.15), QPointF(s * 0.85, s * 0.85));
            break;
        }
        case Symbol::cloudOff: {
            QPainterPath cloud;
            cloud.moveTo(s * 0.25, s * 0.72);
            // Negative sweeps run clockwise; this one goes from the bottom over the left side to
            // the top.
            cloud.arcTo(QRectF(s * 0.08, s * 0.42, s * 0.32, s * 0.30), 270, -180);
            cloud.arcTo(QRectF(s * 0.25, s * 0.22, s * 0.42, s * 0.42), 160, -150);
            cloud.arcTo(QRectF(s * 0.58, s * 0.40, s * 0.32, s * 0.32), 90, -180);
            cloud.closeSubpath();
            p.drawPath(cloud);
            p.drawLine(QPointF(s * 0.15, s * 0.15), QPointF(s * 0.85, s * 0.85));
            break;
        }
        case Symbol::signalBroken: {
            for (int i = 0; i < 4; ++i) {
                const qreal x = s * (0.2 + 0.2 * i);
                // Bar tops rise from 0.75 to 0.30 of the size over a common foot at 0.85.
                const qreal top = s * (0.75 - 0.15 * i);
                p.drawLine(QPointF(x, s * 0.85), QPointF(x, top));
            }
            p.drawLine(QPointF(s * 0.15, s * 0.2), QPointF(s * 0.85, s * 0.8));
            break;
        }
    }
}

}  // namespace vk
