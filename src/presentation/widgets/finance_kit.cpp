/*
 * Styles labels and paints the panels, cards, bars and month picker of the finance look. Colours
 * mostly start at financePaletteOf, which resolves the theme at a widget; the paint handlers of
 * the background, panel, share bar and pick area ask it anew on each paint, while label colours
 * are written once and stay until styled again. The gradient card places its own children by hand:
 * its constructor, setters and resizes all end in layoutChildren, which sizes the eliding and
 * shrinking label classes defined here. Taps and picks leave through std::function callbacks held
 * in the options. Containers take over the child they are given and delete the one it replaces.
 */
#include "presentation/widgets/finance_kit.h"
#include "core/theme/css_color.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/painted_card.h"

#include "core/theme/contrast.h"

#include "core/ui/theme_apply.h"
#include "presentation/widgets/material_icon.h"

#include <QEnterEvent>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

// Nothing is cached: each call resolves the theme again, so a caller that keeps the result keeps
// the old colours after a change of look.
FinancePalette financePaletteOf(const QWidget* widget) {
    return FinancePalette::of(themeOf(widget));
}

// The four-argument arg() fills the placeholders in one pass, and %3 stands twice: the focus rule
// sets a border on all sides, so it has to restate the accent line at the bottom. The sheet is a
// plain string with the colours written in; it must be built and set again when the palette
// changes.
QString financeTabsSheet(const FinancePalette& p, const QColor& surround) {
    return QStringLiteral(
               "QTabBar::tab { background: transparent; color: %1; padding: 12px 18px; border: none; "
               "border-bottom: 3px solid transparent; font-size: 14px; font-weight: 600; }"
               "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }"
               "QTabBar::tab:focus { border: 2px solid %4; border-bottom: 3px solid %3; border-radius: 4px; "
               "padding: 10px 16px; }")
        .arg(cssRgba(p.textSecondary), cssRgba(p.text), cssRgba(p.accent),
             focusRingColor(surround).name(QColor::HexRgb));
}

namespace finance_kit_detail {

// A label whose text is cut with an ellipsis at its last allowed line.
class ElidedLabel : public QLabel {
  public:
    ElidedLabel(int maxLines, QWidget* parent) : QLabel(parent), m_maxLines(maxLines) {}
    // The early return matters because the card's layoutChildren calls this on every pass: an
    // unchanged count asks for no new geometry and no repaint.
    void setMaxLines(int lines) {
        if (lines == m_maxLines) return;
        m_maxLines = lines;
        updateGeometry();
        update();
    }
    // The width is that of the whole text on one line, while the height counts the lines at the
    // label's present width, so the hint changes as the label is resized.
    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))),
                static_cast<int>(std::ceil(fm.lineSpacing() * linesFor(width())))};
    }
    // A zero minimum width lets a layout squeeze the label below its text; paintEvent then cuts
    // the text with an ellipsis.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    // Lines actually shown, from 1 to m_maxLines. A text that wraps to 3 lines gives 2 when
    // m_maxLines is 2. A label with no width yet counts as one line, so no layout is run at width
    // 0.
    int linesFor(int width) const {
        if (m_maxLines <= 1 || width <= 0) return 1;
        return static_cast<int>(std::min<qsizetype>(m_maxLines, layoutLines(width).size()));
    }
    // The lines the whole text takes at this width, however many it may show.
    int wholeLines(int width) const { return width <= 0 ? 1 : static_cast<int>(layoutLines(width).size()); }
    // The height of so many lines, the first as high as the font, the others a line's spacing more.
    int heightOfLines(int lines) const {
        const QFontMetricsF fm(font());
        return static_cast<int>(std::ceil(fm.height() + std::max(0, lines - 1) * fm.lineSpacing()));
    }
    // A wrapping label's text needs all its lines: it is whole only in a box that tall.
    int heightForWidth(int width) const override { return heightOfLines(wholeLines(width)); }

  protected:
    // Replaces QLabel's own painting, so the colour has to come from the palette's foreground
    // role, which styleFinanceLabel sets along with the sheet.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetricsF fm(font());
        const int w = width();
        if (m_maxLines <= 1) {
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                             fm.elidedText(text(), Qt::ElideRight, w));
            return;
        }
        const QStringList lines = layoutLines(w);
        qreal y = 0;
        for (int i = 0; i < lines.size() && i < m_maxLines; ++i) {
            QString line = lines.at(i);
            // Only the last allowed line is elided, and only if text remains after it. The slices
            // are contiguous pieces of the text, so joining them with nothing between restores the
            // remainder, which elidedText then cuts to the width.
            if (i == m_maxLines - 1 && lines.size() > m_maxLines) {
                QStringList rest = lines.mid(i);
                line = fm.elidedText(rest.join(QString()), Qt::ElideRight, w);
            }
            painter.drawText(QRectF(0, y, w, fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fm.lineSpacing();
        }
    }

  private:
    // Breaks the text as QTextLayout does for this font and width, and returns the piece of text
    // on each line. Counting and painting both go through here, so the number of lines measured is
    // the number drawn.
    QStringList layoutLines(int width) const {
        QTextLayout layout(text(), font());
        layout.beginLayout();
        QStringList lines;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set before textLength() is read: it is what decides how much text
            // the line takes.
            line.setLineWidth(width);
            lines << text().mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // The list has at least one entry even for an empty text, so the line counts built on it
        // never drop to 0.
        if (lines.isEmpty()) lines << QString();
        return lines;
    }

    int m_maxLines = 1;
};

// One line, shrunk as a whole to fit its width (never enlarged), anchored left-centre.
class FittedLabel : public QLabel {
  public:
    // Below this scale a figure no longer reads: it then asks for the width it would need.
    static constexpr double kLeastReadableScale = 0.75;

    using QLabel::QLabel;
    // Zero width lets the label be made narrower than its text; shrinking the drawing makes up for
    // it.
    QSize minimumSizeHint() const override { return {0, QLabel::sizeHint().height()}; }
    // The width the text is drawn at: whole in its box while it reads, shrunk.
    QSize sizeHint() const override {
        QSize hint = QLabel::sizeHint();
        const double advance = QFontMetricsF(font()).horizontalAdvance(text());
        // For a text 200 wide in a label 160 wide the scale is 0.8 and the hint is 160, the
        // label's own width. At 100 wide the scale would be 0.5, so the floor of 0.75 applies and
        // the hint is 150, more than the label has. The floor acts on the hint alone; paintEvent
        // draws at fitScale() however small.
        const double drawn = advance * std::max(fitScale(), kLeastReadableScale);
        hint.setWidth(static_cast<int>(std::ceil(drawn)));
        return hint;
    }
    // The scale the text is drawn at (1 when it fits).
    double fitScale() const {
        const double advance = QFontMetricsF(font()).horizontalAdvance(text());
        // The test for an empty text comes first, which also keeps the division below from a zero
        // advance.
        if (advance <= 0 || advance <= width()) return 1.0;
        return width() / advance;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(palette().color(foregroundRole()));
        const double scale = fitScale();
        // The origin goes to the left edge at mid-height before scaling, so the text shrinks
        // towards that point and stays centred vertically at any scale.
        painter.translate(0, height() / 2.0);
        painter.scale(scale, scale);
        painter.setFont(font());
        const QFontMetricsF fm(font());
        // The baseline lies half of ascent minus descent below the centre. With ascent 20 and
        // descent 6 it is at 7, so the glyph box runs from -13 to 13 around the middle.
        painter.drawText(QPointF(0, (fm.ascent() - fm.descent()) / 2.0), text());
    }
};

}  // namespace finance_kit_detail

// Sets size, weight and colour in the font, the sheet and the palette alike, because different
// readers use different ones: the card's layout reads font().pixelSize(), and the labels that
// paint themselves read the palette's foreground colour. Change one and the others must follow. A
// null label is ignored.
void styleFinanceLabel(QLabel* label, const QColor& color, int pixelSize, int weight) {
    if (!label) return;
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
            .arg(cssRgba(color))
            .arg(pixelSize)
            .arg(weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The label belongs to the parent if one is given, otherwise to the caller. Its colour is fixed
// here and needs styleFinanceLabel again after a change of look.
QLabel* financeLabel(const QString& text, const QColor& color, int pixelSize, int weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    styleFinanceLabel(label, color, pixelSize, weight);
    return label;
}

void applyFinanceTextStyle(QLabel* label, const FinanceTextStyle& style) {
    // pixelSize() is -1 for a font sized in points, and such a style falls back to 14 pixels. Only
    // size, weight and colour are carried over; the style's font family is not applied to the
    // label.
    const int size = style.font.pixelSize() > 0 ? style.font.pixelSize() : 14;
    styleFinanceLabel(label, style.color, size, style.font.weight());
}

// Family and other traits come from the context's font, or from a default QFont if there is no
// context. The returned colour is a copy, so the style has to be fetched and applied again when
// the look changes.
FinanceTextStyle FinanceDashboardTheme::tituloSecao(const QWidget* context) {
    QFont font = context ? context->font() : QFont();
    font.setPixelSize(22);
    font.setWeight(QFont::ExtraBold);
    return {font, financePaletteOf(context).text};
}

FinanceTextStyle FinanceDashboardTheme::subtituloSecao(const QWidget* context) {
    QFont font = context ? context->font() : QFont();
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return {font, financePaletteOf(context).textSecondary};
}

// ---- FinanceScreenBackground

FinanceScreenBackground::FinanceScreenBackground(QWidget* child, QWidget* parent) : QWidget(parent) {
    // The layout must be in place before setChild, which reaches it through layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);
}

// Takes ownership: adding the child to the layout makes it a child of this widget. Null just
// removes the present one. The same pointer returns early, since going on would schedule for
// deletion the very widget being set.
void FinanceScreenBackground::setChild(QWidget* child) {
    if (m_child == child) return;
    if (m_child) {
        layout()->removeWidget(m_child);
        // Deferred deletion lets a signal handler of the old child replace it, as the child
        // outlives the call and goes once control is back in the event loop.
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child) layout()->addWidget(m_child);
}

void FinanceScreenBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), financePaletteOf(this).background);
}

// ---- FinanceDarkPanel

namespace finance_kit_detail {
// Room kept around the painted box for the light look's shadow (offset (0, 2), blur 8).
constexpr int kShadowSide = 2;
// More room below than above, because the shadow is shifted downwards. The constructor's margins
// and panelRect() both use these values and must go on agreeing, or the child would no longer line
// up with the painted border.
constexpr int kShadowTop = 1;
constexpr int kShadowBottom = 4;
}  // namespace finance_kit_detail

// With insets of 4 on every side the child stands 7 from the left and right edges, 6 from the top
// and 9 from the bottom: inset, shadow room and 1 for the border. Without insets it touches the
// inside of the border.
FinanceDarkPanel::FinanceDarkPanel(QWidget* child, std::optional<QMargins> insets, QWidget* parent)
    : QWidget(parent) {
    namespace d = finance_kit_detail;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    const QMargins inner = insets.value_or(QMargins());
    // The border is 1 wide on every side, inside the painted box.
    layout->setContentsMargins(inner.left() + d::kShadowSide + 1, inner.top() + d::kShadowTop + 1,
                               inner.right() + d::kShadowSide + 1, inner.bottom() + d::kShadowBottom + 1);
    layout->setSpacing(0);
    setChild(child);
}

// Same contract as the screen background's: the new child becomes owned, the old one is deleted
// later, null empties the panel and the current child is left alone.
void FinanceDarkPanel::setChild(QWidget* child) {
    if (m_child == child) return;
    if (m_child) {
        layout()->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child) layout()->addWidget(m_child);
}

// A widget of 200 by 100 paints its box at (2, 1) with a size of 196 by 95.
QRect FinanceDarkPanel::panelRect() const {
    namespace d = finance_kit_detail;
    return rect().adjusted(d::kShadowSide, d::kShadowTop, -d::kShadowSide, -d::kShadowBottom);
}

// The last argument asks for the shadow in looks that are not dark; the box keeps the same place
// either way.
void FinanceDarkPanel::paintEvent(QPaintEvent*) {
    const ResolvedTheme theme = themeOf(this);
    const FinancePalette palette = FinancePalette::of(theme);
    QPainter painter(this);
    drawCardPanel(&painter, panelRect(), palette.panel, palette.border, !FinancePalette::isDark(theme));
}

// ---- FinanceSparkline

FinanceSparkline::FinanceSparkline(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the card underneath, so a click on the line still counts as a
    // tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card's layoutChildren repeats this 22 when it places the strip; the two have to change
    // together.
    setFixedHeight(22);
}

// The list is built once, on first use, and shared by all sparklines.
const QList<double>& FinanceSparkline::heights() {
    static const QList<double> values = {0.55, 0.62, 0.48, 0.70, 0.58, 0.75,
                                         0.65, 0.80, 0.72, 0.85, 0.78, 0.90};
    return values;
}

void FinanceSparkline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.22);
    const QList<double>& h = heights();
    QPainterPath path;
    const double w = width();
    const double strip = height();
    for (int i = 0; i < h.size(); ++i) {
        // Twelve points leave 11 gaps, so the last one falls exactly on the right edge; another
        // number of heights needs another divisor. Heights count from the bottom while y grows
        // downwards: 0.55 in a strip of 22 lies 9.9 below the top, 0.90 only 2.2.
        const QPointF point(w / 11.0 * i, (1.0 - h.at(i)) * strip);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// ---- FinanceGradientKpiCard

FinanceGradientKpiCard::FinanceGradientKpiCard(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    namespace d = finance_kit_detail;
    // From here on the gradient holds at least one colour; the first() and last() calls here and
    // in paintEvent rely on it.
    if (m_options.gradient.isEmpty()) m_options.gradient = {QColor(0x4F, 0xAC, 0xFE)};
    const bool compact = m_options.compact;
    setFixedHeight(static_cast<int>(std::ceil(m_options.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    // White text where it reads on every colour of the gradient; near-black on the light ones
    // (the stock's green, the light orange and blue), where white falls below 4.5:1.
    QColor ink(Qt::white);
    // paintEvent picks the focus ring's colour by the same rule, so ring and text stay in one ink.
    if (m_options.gradient.size() == 1)
        ink = inkOn({m_options.gradient.first()});
    else
        ink = inkOn({m_options.gradient.first(), m_options.gradient.last()});
    m_icon = new QLabel(this);
    const int iconSize = compact ? 22 : 36;
    m_icon->setFixedSize(iconSize, iconSize);
    m_icon->setPixmap(materialPixmap(m_options.icon, withOpacity(ink, 0.35), iconSize, devicePixelRatioF()));
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    // layoutChildren casts m_title and m_subtitle to ElidedLabel without a check, so both must
    // remain of that class.
    auto* title = new d::ElidedLabel(compact ? 2 : 1, this);
    title->setText(m_options.title);
    m_title = title;
    styleFinanceLabel(m_title, ink, compact ? 10 : 13, QFont::DemiBold);
    m_value = new d::FittedLabel(m_options.value, this);
    styleFinanceLabel(m_value, ink, compact ? 15 : 22, QFont::ExtraBold);
    m_subtitle = new d::ElidedLabel(1, this);
    // It wraps (the checks then judge its height at its width).
    m_subtitle->setWordWrap(true);
    // White ink is softened to set the subtitle back from the figure; any other ink keeps its full
    // strength.
    styleFinanceLabel(m_subtitle, ink == QColor(Qt::white) ? withOpacity(ink, 0.82) : ink, 11,
                      QFont::DemiBold);
    // The labels let the mouse through, so presses and releases land on the card, which alone
    // decides what a tap is.
    for (QLabel* label : {m_title, m_value, m_subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sparkline = new FinanceSparkline(this);
    // setSubtitle lays out the whole card, so the icon, the three labels and the sparkline must
    // all exist by now.
    setSubtitle(m_options.subtitle);
    m_sparkline->setVisible(showsSparkline(m_options.height, compact));

    // setGraphicsEffect takes ownership of the effect. The constructor's fallback colour
    // guarantees that last() has something to return.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(withOpacity(m_options.gradient.last(), 0.35));
    shadow->setOffset(0, 6);
    shadow->setBlurRadius(12);
    setGraphicsEffect(shadow);

    // Without an action the card gets no hand cursor, focus or button role. onTap has no setter,
    // so what is decided here holds for the card's whole life.
    if (tappable()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Pressed with a click, Enter or Space: a button under its title.
        giveAccessibleRole(this, QAccessible::Button);
    }
    setAccessibleName(m_options.title);
    // A compact card beside full ones is of another rank on purpose (the performance page's
    // warning card): its smaller title says so.
    if (compact) setProperty("vkTitleOfItsOwn", true);
    layoutChildren();
}

// The text's length does not alter the layout: a longer figure is shrunk when painted.
void FinanceGradientKpiCard::setValue(const QString& value) {
    m_options.value = value;
    m_value->setText(value);
    layoutChildren();
}

// A missing subtitle, one made of blanks, or any subtitle on a compact card hides the label, and
// the title and figure are centred again without it.
void FinanceGradientKpiCard::setSubtitle(const std::optional<QString>& subtitle) {
    m_options.subtitle = subtitle;
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(showsSubtitle(subtitle, m_options.compact));
    layoutChildren();
}

QMargins FinanceGradientKpiCard::insets() const {
    return m_options.compact ? QMargins(8, 8, 8, 6) : QMargins(16, 14, 16, 12);
}

// Places the children by hand: heights from the font sizes, then the subtitle's line count, then a
// vertical start for the column. A 118 high full card has 92 inside its insets. Title 15, gap 6
// and figure 26 make 47, so without a subtitle the title starts at 14 + 45 / 2 = 36 in whole
// pixels.
void FinanceGradientKpiCard::layoutChildren() {
    namespace d = finance_kit_detail;
    const QRect inner = rect().marginsRemoved(insets());
    // QRect::right() is x + width - 1, hence the + 1 here and beside bottom() below.
    m_icon->move(inner.right() + 1 - m_icon->width(), inner.top());
    // A card narrower than its insets gives a negative inner width, which is held at 0.
    const int w = std::max(0, inner.width());
    const bool compact = m_options.compact;
    auto* title = static_cast<d::ElidedLabel*>(m_title);
    const int titleH =
        static_cast<int>(std::ceil(m_title->font().pixelSize() * 1.1 * title->linesFor(w) + 0.5));
    const int valueH = static_cast<int>(std::ceil(m_value->font().pixelSize() * 1.05)) + 2;
    // isVisibleTo(this) asks whether the label would show along with the card, so it also answers
    // before the card itself is on screen.
    const bool subtitle = m_subtitle->isVisibleTo(this) || showsSubtitle(m_options.subtitle, compact);
    auto* sub = static_cast<d::ElidedLabel*>(m_subtitle);
    int gap = compact ? 3 : 6;
    int subtitleGap = 4;
    int lines = 1;
    if (subtitle) {
        // A subtitle longer than the card is wide goes on to further lines, as many as the card's
        // height leaves it (its spacing gives way first); only its last line may be cut.
        const int wanted = sub->wholeLines(w);
        // Captures by reference, so the second call works with the tightened gaps. With 92 inside
        // and subtitle heights of 14, 29 and 44 for one to three lines, three lines need 15 + 6 +
        // 26 + 4 + 44 = 95 and only two fit; with both gaps at 2 they need 89 and all three fit.
        // The count stops at 1 even if that is too tall.
        const auto fitting = [&] {
            int n = wanted;
            while (n > 1 && titleH + gap + valueH + subtitleGap + sub->heightOfLines(n) > inner.height()) --n;
            return n;
        };
        lines = fitting();
        if (lines < wanted) {
            gap = 2;
            subtitleGap = 2;
            lines = fitting();
        }
    }
    // The label must know its share of lines before it paints; that is where it puts the ellipsis.
    sub->setMaxLines(lines);
    const int subtitleH = subtitle ? sub->heightOfLines(lines) : 0;
    const int column = titleH + gap + valueH + (subtitle ? subtitleGap + subtitleH : 0);
    // Centred as with a one-line subtitle, so a row's cards keep their titles and figures level;
    // further lines of the subtitle go down as far as the card allows.
    const int oneLine = column - subtitleH + (subtitle ? sub->heightOfLines(1) : 0);
    int y = inner.top() + (inner.height() - oneLine) / 2;
    // Moves the column up just enough for further lines to end at the inner bottom. The outer max
    // wins if the column is taller than the space, so the title stays at the top and the overflow
    // goes below.
    y = std::max(inner.top(), std::min(y, inner.bottom() + 1 - column));
    m_title->setGeometry(inner.left(), y, w, titleH);
    y += titleH + gap;
    m_value->setGeometry(inner.left(), y, w, valueH);
    y += valueH;
    if (subtitle) m_subtitle->setGeometry(inner.left(), y + subtitleGap, w, subtitleH);
    m_sparkline->setGeometry(inner.left(), inner.bottom() + 1 - 22, w, 22);
    // Under the texts: a subtitle's second line may reach down to it.
    m_sparkline->lower();
}

// No QLayout manages these children, so a new size reaches them only through this call.
void FinanceGradientKpiCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void FinanceGradientKpiCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    const QList<QColor>& colors = m_options.gradient;
    // A single colour is handled apart because the even spacing below divides by size() - 1. Three
    // colours land at 0, 0.5 and 1.
    if (colors.size() == 1) {
        gradient.setColorAt(0, colors.first());
        gradient.setColorAt(1, colors.first());
    } else {
        for (int i = 0; i < colors.size(); ++i)
            gradient.setColorAt(double(i) / (colors.size() - 1), colors.at(i));
    }
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(box, gradient);
    // Pressed takes precedence over hovered, so the stronger veil replaces the faint one and the
    // two never add up.
    if (tappable() && (m_pressed || m_hovered))
        painter.fillPath(box, withOpacity(Qt::white, m_pressed ? 0.16 : 0.06));
    if (tappable() && hasFocus()) {
        // In the ink of the card's text, which reads on every colour of its gradient.
        const QColor ring =
            colors.size() == 1 ? inkOn({colors.first()}) : inkOn({colors.first(), colors.last()});
        painter.setPen(QPen(ring, 2));
        // A pen 2 wide centred 1 inside the edge covers the outermost 2 pixels without being
        // clipped; the radius drops from 12 to 11 to follow the card's corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
}

// Only marks the press; the action waits for the release, so the user can still slide off the card
// and let go. Other buttons, and cards without an action, get QWidget's default handling.
void FinanceGradientKpiCard::mousePressEvent(QMouseEvent* event) {
    if (!tappable() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

// A tap needs a press seen by this card and a release inside it. The state is cleared and the
// event accepted before onTap runs, so nothing here touches the card after the callback returns.
void FinanceGradientKpiCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!tappable() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    event->accept();
    if (inside && wasPressed) m_options.onTap();
}

// The keys act on press, without the pressed veil. Others go to QWidget, which lets them travel on
// to the parent.
void FinanceGradientKpiCard::keyPressEvent(QKeyEvent* event) {
    if (tappable() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        m_options.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FinanceGradientKpiCard::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void FinanceGradientKpiCard::leaveEvent(QEvent* event) {
    m_hovered = false;
    // A press still pending when the pointer leaves is dropped, so a release after that no longer
    // triggers the action.
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

// ---- FinanceShareBar

FinanceShareBar::FinanceShareBar(double share, QColor color, QWidget* parent)
    : QWidget(parent), m_share(std::clamp(share, 0.0, 1.0)), m_color(std::move(color)) {
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FinanceShareBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(financePaletteOf(this).raised);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    // An empty share leaves the bare track. Otherwise the fill is laid over it from the left: 0.25
    // of a bar 200 wide is 50.
    if (m_share <= 0) return;
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 4, 4);
}

// ---- FinanceMonthSelector

namespace finance_kit_detail {

// The clickable middle of the month selector: a plain widget that acts as a button for mouse and
// keyboard, yet can hold its own layout of labels. It runs the callback it was given and knows
// nothing of months.
class PickArea : public QWidget {
  public:
    PickArea(std::function<void()> onPick, QWidget* parent) : QWidget(parent), m_onPick(std::move(onPick)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        giveAccessibleRole(this, QAccessible::Button);
        setAccessibleDescription(QStringLiteral("Escolher outro mês"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // At rest nothing is drawn and the panel behind shows through.
        if (!underMouse() && !hasFocus()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const FinancePalette palette = financePaletteOf(this);
        painter.setBrush(withOpacity(palette.text, hasFocus() ? 0.10 : 0.05));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // The faint fill is only the hover's; the keyboard needs a ring it can find on the card.
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(focusRingColor(palette.background), 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
    }
    // Acts on the release and only if the pointer is still inside, so sliding off cancels the
    // pick. An empty callback is ignored.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPick)
            m_onPick();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Space) &&
            m_onPick) {
            m_onPick();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // paintEvent depends on underMouse(), so entering and leaving must ask for a repaint; these
    // hover events arrive because WA_Hover is set.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QWidget::event(event);
    }

  private:
    std::function<void()> m_onPick;
};

}  // namespace finance_kit_detail

FinanceMonthSelector::FinanceMonthSelector(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    // Made without a parent: the panel's layout adopts the row further down, and the outer layout
    // adopts the panel.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_previous = new QToolButton(row);
    m_previous->setToolTip(QStringLiteral("Mês anterior"));
    m_previous->setAccessibleName(QStringLiteral("Mês anterior"));
    m_previous->setAutoRaise(true);
    // The callback is looked up in m_options at the moment of the click, and an empty one makes
    // the button do nothing.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_options.onPrevious) m_options.onPrevious();
    });
    m_pick = new finance_kit_detail::PickArea(
        [this] {
            if (m_options.onPick) m_options.onPick();
        },
        row);
    auto* pickLayout = new QVBoxLayout(m_pick);
    pickLayout->setContentsMargins(8, 8, 8, 8);
    pickLayout->setSpacing(2);
    m_pick->setAccessibleName(m_options.label);
    m_label = new QLabel(m_options.label, m_pick);
    m_label->setAlignment(Qt::AlignCenter);
    m_hint = new QLabel(QStringLiteral("Toque para escolher outro mês"), m_pick);
    m_hint->setAlignment(Qt::AlignCenter);
    // The labels cover most of the pick area, so they let the mouse through for it to receive the
    // clicks.
    for (QLabel* label : {m_label, m_hint}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    pickLayout->addWidget(m_label);
    pickLayout->addWidget(m_hint);
    m_next = new QToolButton(row);
    m_next->setToolTip(QStringLiteral("Próximo mês"));
    m_next->setAccessibleName(QStringLiteral("Próximo mês"));
    m_next->setAutoRaise(true);
    connect(m_next, &QToolButton::clicked, this, [this] {
        // The flag is checked besides the button's own disabled state, so onNext runs only while
        // m_options allows it.
        if (m_options.nextEnabled && m_options.onNext) m_options.onNext();
    });
    layout->addWidget(m_previous);
    // The stretch gives the middle all the spare width and keeps the arrows at the two ends.
    layout->addWidget(m_pick, 1);
    layout->addWidget(m_next);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FinanceDarkPanel(row, QMargins(4, 4, 4, 4)));
    // These two come last because they use the buttons and labels made above.
    setNextEnabled(m_options.nextEnabled);
    restyle();
}

// The pick area's accessible name repeats the month, so it has to change with the visible text.
void FinanceMonthSelector::setLabel(const QString& label) {
    m_options.label = label;
    m_label->setText(label);
    m_pick->setAccessibleName(label);
}

void FinanceMonthSelector::setNextEnabled(bool enabled) {
    m_options.nextEnabled = enabled;
    m_next->setEnabled(enabled);
}

void FinanceMonthSelector::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Labels and icons carry their colours with them, unlike the painted pieces, so they are
    // redone when the style or palette changes. restyle() alters only child widgets, not this
    // one's own style or palette.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
}

void FinanceMonthSelector::restyle() {
    const FinancePalette p = financePaletteOf(this);
    styleFinanceLabel(m_label, p.text, 16, QFont::ExtraBold);
    styleFinanceLabel(m_hint, p.textSecondary, 12, QFont::Normal);
    QIcon previous = materialIcon(QStringLiteral("chevron_left"), p.text, 24);
    // The next arrow gets its own disabled pixmap, the same colour at 0.38, because setNextEnabled
    // can turn that button off; this class leaves the previous one enabled.
    QIcon next;
    next.addPixmap(materialPixmap(QStringLiteral("chevron_right"), p.text, 24, 2.0), QIcon::Normal);
    next.addPixmap(materialPixmap(QStringLiteral("chevron_right"), withOpacity(p.text, 0.38), 24, 2.0),
                   QIcon::Disabled);
    m_previous->setIcon(previous);
    m_next->setIcon(next);
    m_previous->setIconSize(QSize(24, 24));
    m_next->setIconSize(QSize(24, 24));
}

}  // namespace vk
