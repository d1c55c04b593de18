/*
 * Draws a live weight indicator from the state published by a hub: a status mark and a framed box
 * with the weight in kg. Each publication runs aoPublicar, which copies the state, starts or stops
 * the spinner and asks for a new layout and repaint. Colour, mark and text are derived from that
 * copy when needed, so painting never asks the hub. sizeHint and paintEvent share the same
 * measures and must be changed together.
 */
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"

#include "core/formatting/br_format.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vk {

namespace balanca_peso_barra_titulo_detail {

constexpr qreal kGap = 6;
constexpr qreal kBoxPadding = 10;
constexpr qreal kUnitGap = 4;
constexpr qreal kFrame = 1.5;
constexpr qreal kRadius = 6;
const QString kUnidade = QStringLiteral("kg");

}  // namespace balanca_peso_barra_titulo_detail

// The drawing is in logical units while the pixmap holds device pixels: size 18 at ratio 2 gives
// 36 by 36 pixels, still painted as 18 by 18. The proportions are fractions of the size, so the
// symbol scales as a whole.
QPixmap balancaPixmap(const QColor& color, int size, bool filled, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(s * 0.10, s * 0.20, s * 0.80, s * 0.12), s * 0.04, s * 0.04);
    shape.addRect(QRectF(s * 0.44, s * 0.32, s * 0.12, s * 0.18));
    QPainterPath body;
    body.addRoundedRect(QRectF(s * 0.18, s * 0.50, s * 0.64, s * 0.32), s * 0.07, s * 0.07);
    const QRectF display(s * 0.32, s * 0.59, s * 0.36, s * 0.11);
    if (filled) {
        // Uniting the parts lets them be painted as one shape, without inner edges where the post
        // meets the base.
        painter.fillPath(shape.united(body), color);
        // Clear mode erases the display area down to transparency, so the background shows
        // through. Painting a transparent colour in the normal mode would change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(display, Qt::transparent);
    } else {
        // The line keeps a minimum width on small symbols: size 16 would give 1.12 and uses 1.2,
        // while size 20 gives 1.4.
        QPen pen(color, std::max(1.2, s * 0.07));
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.united(body));
        painter.drawRect(display);
    }
    return pixmap;
}

BalancaPesoBarraTitulo::BalancaPesoBarraTitulo(qreal altura, BalancaPesoAoVivoHub* hub, QWidget* parent)
    : QWidget(parent), m_altura(altura), m_hub(hub ? hub : &BalancaPesoAoVivoHub::instancia()) {
    setObjectName(QStringLiteral("balancaPesoBarraTitulo"));
    // Decided once: a mode changed later shows after the indicator is made again.
    m_visivel = SalesMobileSpecialPreferences::quantityInputMode() != SalesQuantityInputMode::manual;
    setVisible(m_visivel);
    // When hidden, the widget takes no room and never connects to the hub, so no publication
    // reaches it.
    if (!m_visivel) {
        setFixedSize(0, 0);
        return;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_estado = m_hub->estado();
    connect(m_hub, &BalancaPesoAoVivoHub::estadoPublicado, this, &BalancaPesoBarraTitulo::aoPublicar);
    // Called by hand so that the current state, including a spinner already due, shows without
    // waiting for the next publication.
    aoPublicar();
}

BalancaPesoBarraTitulo::~BalancaPesoBarraTitulo() {
    // The tick callback captures this widget, so it is stopped before the members go.
    m_spinner.stop();
}

// The order of the tests decides the colour. The weight is judged before stability, so a stable
// zero is contornoVariante, not verde. Writing the test as !(pesoKg > 0) also catches negative and
// NaN weights. A connected 12.5 kg that is not stable is vermelho with instavelRecente set and
// laranja without it.
BalancaStatusVisual BalancaPesoBarraTitulo::statusVisual(const BalancaPesoAoVivoEstado& estado) {
    BalancaStatusVisual v;
    if (!estado.conectada)
        v.cor = BalancaStatusCor::contorno;
    else if (!(estado.pesoKg > 0))
        v.cor = BalancaStatusCor::contornoVariante;
    else if (estado.estavel)
        v.cor = BalancaStatusCor::verde;
    else if (estado.instavelRecente)
        v.cor = BalancaStatusCor::vermelho;
    else
        v.cor = BalancaStatusCor::laranja;
    // The message matters only while disconnected: without one the mark remains the scale, even
    // though there is no connection.
    v.marca = !estado.conectada && estado.mensagem.has_value() ? BalancaStatusMarca::progresso
                                                               : BalancaStatusMarca::balanca;
    return v;
}

QColor BalancaPesoBarraTitulo::statusColor(BalancaStatusCor cor) const {
    const AppColorScheme colors = themeOf(this).colors;
    switch (cor) {
        case BalancaStatusCor::contorno:
            return colors.outline;
        case BalancaStatusCor::contornoVariante:
            return colors.outlineVariant;
        case BalancaStatusCor::verde:
            return QColor(0x4C, 0xAF, 0x50);
        case BalancaStatusCor::vermelho:
            return QColor(0xEF, 0x53, 0x50);
        case BalancaStatusCor::laranja:
            return QColor(0xFF, 0x98, 0x00);
    }
    return colors.outline;
}

QString BalancaPesoBarraTitulo::formatPeso(double pesoKg) {
    // NaN and infinity are shown as zero, "0,00"; negative weights pass through unchanged.
    if (!std::isfinite(pesoKg)) pesoKg = 0.0;
    return fmt::number(pesoKg, 2);
}

void BalancaPesoBarraTitulo::aoPublicar() {
    m_estado = m_hub->estado();
    const bool spinning = statusVisual(m_estado).marca == BalancaStatusMarca::progresso;
    // Started only when idle, so repeated publications during a reconnection do not restart the
    // ticker.
    if (spinning && !m_spinner.isActive()) {
        m_spinner.start(Clock::instance(), kSpinnerTickMs, [this] {
            // The angle comes from the clock, not from counting ticks, so a late tick does not
            // slow the turn. At 2250 ms the remainder is 250, and 250 * 360 / 1000 gives 90
            // degrees. Multiplying first matters, as 250 / 1000 in integers would be 0.
            m_angle =
                static_cast<int>((Clock::instance().monotonicMs() % kSpinnerTurnMs) * 360 / kSpinnerTurnMs);
            update();
        });
    } else if (!spinning && m_spinner.isActive()) {
        m_spinner.stop();
        m_angle = 0;
    }
    // The size hint depends on the weight's text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QFont BalancaPesoBarraTitulo::pesoFont() const {
    QFont f = font();
    // The default height of 40 gives 20.8, rounded to 21 pixels; very low bars stop at 8.
    f.setPixelSize(std::max(8, static_cast<int>(std::lround(m_altura * 0.52))));
    f.setWeight(QFont::ExtraBold);
    // The desk's fonts draw digits of one width by default, which keeps the box still while the
    // weight changes.
    return f;
}

QFont BalancaPesoBarraTitulo::unidadeFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    return f;
}

QSize BalancaPesoBarraTitulo::sizeHint() const {
    using namespace balanca_peso_barra_titulo_detail;
    if (!m_visivel) return QSize(0, 0);
    const qreal mark = m_altura * 0.45;
    // Room for a five-digit weight, so the box does not jump as the weight grows.
    const qreal peso = std::max(QFontMetricsF(pesoFont()).horizontalAdvance(QStringLiteral("00000,00")),
                                QFontMetricsF(pesoFont()).horizontalAdvance(pesoTexto()));
    const qreal unidade = QFontMetricsF(unidadeFont()).horizontalAdvance(kUnidade);
    // Adds up the same pieces that paintEvent lays out. At height 40 the mark is 18, and with the
    // gap 6, padding 20, unit gap 4 and frame 3 that makes 51 plus the two text widths. Rounding
    // up keeps a fraction from being cut off.
    const qreal width = mark + kGap + kBoxPadding * 2 + peso + kUnitGap + unidade + kFrame * 2;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(m_altura)));
}

void BalancaPesoBarraTitulo::paintEvent(QPaintEvent*) {
    using namespace balanca_peso_barra_titulo_detail;
    if (!m_visivel) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ResolvedTheme theme = themeOf(this);
    const BalancaStatusVisual v = visual();
    const QColor cor = statusColor(v.cor);
    const qreal h = m_altura;
    // Centres the drawing when the widget is taller than the height it was made for.
    const qreal top = (height() - h) / 2.0;
    const qreal mark = h * 0.45;
    const QRectF markRect(0, top + (h - mark) / 2.0, mark, mark);
    if (v.marca == BalancaStatusMarca::progresso) {
        // Qt takes arc angles in sixteenths of a degree, counted counterclockwise, so the negated
        // angle turns the arc clockwise. The rectangle is pulled in by 1 to keep the 2 pixel line
        // inside the mark.
        QPen pen(cor, 2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A three-quarter arc turning once a second.
        p.drawArc(markRect.adjusted(1, 1, -1, -1), -m_angle * 16, 270 * 16);
    } else {
        p.drawPixmap(markRect.toRect(),
                     balancaPixmap(cor, static_cast<int>(mark), true, devicePixelRatioF()));
    }

    // A pen is centred on its path, so the box is inset by half the frame's width; otherwise the
    // outer half of the border would be clipped at the widget's edge.
    const QRectF box(mark + kGap + kFrame / 2.0, top + kFrame / 2.0, width() - mark - kGap - kFrame,
                     h - kFrame);
    p.setPen(QPen(cor, kFrame));
    p.setBrush(withOpacity(theme.colors.surfaceContainerHighest, 0.35));
    p.drawRoundedRect(box, kRadius, kRadius);

    const QFont pf = pesoFont();
    const QFont uf = unidadeFont();
    const QFontMetricsF pm(pf);
    const QFontMetricsF um(uf);
    const QString texto = pesoTexto();
    const qreal pesoWidth = pm.horizontalAdvance(texto);
    const qreal unidadeWidth = um.horizontalAdvance(kUnidade);
    // The texts are placed from the right edge inwards: the unit first, then the weight before it.
    // The decimals and "kg" thus stay in place while the weight gains digits on the left.
    const qreal right = box.right() - kBoxPadding;
    // Centres the weight's font vertically: with ascent 20 and descent 6 the baseline lies 7 below
    // the middle. The smaller unit uses the same baseline, so both stand on one line.
    const qreal baseline = top + h / 2.0 + (pm.ascent() - pm.descent()) / 2.0;
    p.setFont(pf);
    p.setPen(theme.colors.onSurface);
    p.drawText(QPointF(right - unidadeWidth - kUnitGap - pesoWidth, baseline), texto);
    p.setFont(uf);
    p.setPen(theme.colors.onSurfaceVariant);
    p.drawText(QPointF(right - unidadeWidth, baseline), kUnidade);
}

}  // namespace vk
