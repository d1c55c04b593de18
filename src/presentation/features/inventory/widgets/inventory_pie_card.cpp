/*
 * Draws the stock's distribution as a ring chart with a text block in its hole and a legend below.
 * The constructor builds the chart sections and the chips from one slice list, so a position means
 * the same material in m_slices, the plot and m_chips. A hover marks nothing by itself: it goes
 * out through onHighlight as a colour index, and the owner answers with setHighlightedIndex(),
 * which marks section and chip together. Sizes are worked out again at each resize. Without a
 * chart module m_plot stays null and a substitute widget takes the chart's place.
 */
#include "presentation/features/inventory/widgets/inventory_pie_card.h"

#include "core/theme/resolved_theme.h"
#include "presentation/widgets/charts.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vk {

namespace inventory_pie_card_detail {

// The ring in logical pixels: a hole of 74 and sections 70 deep (78 when highlighted, drawn
// by pulling the section out by the difference).
constexpr double kHole = 74.0;
constexpr double kRing = 70.0;
constexpr double kOuter = kHole + kRing;
constexpr double kHighlightGrowth = 8.0;
// The least share whose text ("12,3%") fits across its section at the middle of the ring.
constexpr double kMinLabelledShare = 0.07;

}  // namespace inventory_pie_card_detail

LegendChip::LegendChip(QColor colour, QString text, QWidget* parent)
    : QWidget(parent), m_colour(std::move(colour)), m_text(std::move(text)) {
    setObjectName(QStringLiteral("inventoryLegendChip"));
    setAccessibleName(m_text);
}

void LegendChip::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    update();
}

QSize LegendChip::sizeHint() const {
    const QFontMetrics fm(font());
    // The text starts at x 26, after the dot, and 8 more pixels make up the 34. paintEvent() gives
    // it width() - 30, which is 4 more than its measured advance, so these numbers have to change
    // together.
    return QSize(fm.horizontalAdvance(m_text) + 34, std::max(28, fm.height() + 10));
}

void LegendChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-pixel outline falls on whole pixels and is not cut at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(box, 14, 14);
        p.fillPath(path, withOpacity(m_colour, 0.14));
        p.setPen(QPen(withOpacity(m_colour, 0.60), 1));
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    p.drawEllipse(QRectF(10, height() / 2.0 - 5, 10, 10));
    p.setPen(financePaletteOf(this).text);
    p.drawText(QRect(26, 0, width() - 30, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

PieCenterInfo::PieCenterInfo(QString title, QString value, QString subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryPieCenter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const FinancePalette palette = financePaletteOf(parent);
    m_title = financeLabel(title, palette.textSecondary, 12, QFont::Medium, this);
    m_value = financeLabel(value, palette.text, 16, QFont::Bold, this);
    m_subtitle = financeLabel(subtitle, palette.textSecondary, 11, QFont::Normal, this);
    for (QLabel* label : {m_title, m_value, m_subtitle}) {
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
}

PieCard::PieCard(Options options, QWidget* parent)
    : PageScrollArea(Qt::Vertical, parent), m_options(std::move(options)) {
    namespace d = inventory_pie_card_detail;
    setObjectName(QStringLiteral("inventoryPieCard"));
    // Fixed for the card's life: only the highlight changes later, so new stock needs a new card.
    m_slices = buildSlices(m_options.items, m_options.quantityTotal);
    const FinancePalette palette = financePaletteOf(parent);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("inventoryPieContent"));
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    QLabel* title =
        financeLabel(QStringLiteral("Distribuição por material"), palette.text, 16, QFont::Bold, content);
    QLabel* total = financeLabel(formatQuantityTotal(m_options.quantityTotal), palette.text, 15,
                                 QFont::DemiBold, content);
    total->setObjectName(QStringLiteral("inventoryPieTotal"));
    header->addWidget(title, 1);
    header->addWidget(total);
    column->addLayout(header);

    const auto colour = [this](int index) {
        return m_options.colorFor ? m_options.colorFor(index) : QColor(Qt::gray);
    };
    if (const charts::Module* module = charts::module()) {
        QList<charts::PieSlice> slices;
        for (const Slice& s : m_slices) {
            // The share is written on the section, dark on light colours and white on dark ones.
            const QColor fill = colour(s.colorIndex);
            // Lightness runs from 0 to 1: a grey of 200 out of 255 is about 0.78 and gets dark
            // ink, one of 128 is about 0.50 and gets white.
            const QColor ink = fill.lightnessF() > 0.62 ? QColor(0x1A, 0x1A, 0x1A) : QColor(Qt::white);
            // A thin section has no room for its share: it is read in the legend chip.
            const bool room =
                m_options.quantityTotal > 0 && s.value / m_options.quantityTotal >= d::kMinLabelledShare;
            // With a total of 100, a slice of 12 carries its text and one of 5 gets an empty
            // string; a total of 0 is tested before the division and leaves the sections
            // unlabelled.
            slices.append(
                {room ? slicePercentText(s.value, m_options.quantityTotal) : QString(), s.value, fill, ink});
        }
        charts::PieLook look;
        look.border = palette.panel;
        // The plot takes the growth as a share of the outer radius: 8 / 144 is about 0.056.
        look.explodeDistance = d::kHighlightGrowth / d::kOuter;
        m_plot.reset(module->piePlot(slices, look, content));
        m_plot->setOnHovered([this](int slice, bool state) { onSectionHovered(slice, state); });
        m_chart = m_plot->widget();
    } else {
        m_chart = charts::unavailable(content);
    }
    m_chart->setObjectName(QStringLiteral("inventoryPieChart"));
    m_chart->setMouseTracking(true);
    // The chart answers the pointer only; its legend is what the keys reach.
    m_chart->setFocusPolicy(Qt::NoFocus);
    for (QWidget* part : m_chart->findChildren<QWidget*>()) part->setFocusPolicy(Qt::NoFocus);
    m_chart->setMinimumHeight(140);
    m_chart->setAccessibleName(QStringLiteral("Distribuição por material"));
    column->addWidget(m_chart);
    // A child of the chart but in no layout: placeCenter() has to place it after a change of size.
    m_center = new PieCenterInfo(QStringLiteral("Estoque"), pieCenterValue(m_options.quantityTotal),
                                 pieCenterSubtitle(static_cast<int>(m_slices.size())), m_chart);

    auto* legend = new QWidget(content);
    legend->setObjectName(QStringLiteral("inventoryPieLegend"));
    auto* flow = new FlowLayout(legend, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Slice& s : m_slices) {
        auto* chip = new LegendChip(
            colour(s.colorIndex),
            s.label + QStringLiteral(" • ") + slicePercentText(s.value, m_options.quantityTotal), legend);
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(legend);
    column->addStretch(1);
    setWidget(content);
    // The options may already name a highlighted section, which setHighlightedIndex() would ignore
    // as no change.
    applyHighlight();
}

void PieCard::setHighlightedIndex(std::optional<int> index) {
    // Hovering comes back here through the owner, so a repeated index stops before it touches the
    // plot.
    if (m_options.highlightedIndex == index) return;
    m_options.highlightedIndex = index;
    applyHighlight();
}

void PieCard::onSectionHovered(int sliceIndex, bool state) {
    // A pointer that left, or an index outside the slices, is reported as no highlight.
    const bool hit = state && sliceIndex >= 0 && sliceIndex < m_slices.size();
    if (m_chart) m_chart->setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_options.onHighlight)
        m_options.onHighlight(hit ? std::optional<int>(m_slices[sliceIndex].colorIndex) : std::nullopt);
}

// Defined here because the header only declares PiePlot, and unique_ptr needs the full type to
// delete it.
PieCard::~PieCard() = default;

bool PieCard::sliceIsHighlighted(int sliceIndex) const {
    return m_plot && sliceIndex >= 0 && sliceIndex < m_slices.size() && m_plot->isExploded(sliceIndex);
}

void PieCard::applyHighlight() {
    for (int i = 0; i < m_slices.size(); ++i) {
        // Compared by colour index, not by place in the ring; an empty highlight unmarks every
        // section and chip.
        const bool on = m_options.highlightedIndex && *m_options.highlightedIndex == m_slices[i].colorIndex;
        if (m_plot) m_plot->setExploded(i, on);
        if (i < m_chips.size()) m_chips[i]->setSelected(on);
    }
}

void PieCard::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    namespace d = inventory_pie_card_detail;
    // A viewport 600 high gives a chart of 270; one 200 high would give 90 and is held at 140.
    const int height = std::max(140, static_cast<int>(0.45 * viewport()->height()));
    m_chart->setFixedHeight(height);
    // The ring keeps its radius in pixels: its size is a fraction of the chart's height.
    // A chart too low for the full ring draws it smaller, in the same proportions.
    const double scale = std::min(1.0, (height - 8.0) / (2 * (d::kOuter + d::kHighlightGrowth)));
    // At a height of 400 the scale is 1, so the ring takes 288 / 400 = 0.72 and the hole 148 / 400
    // = 0.37. At 270 the scale is 262 / 304, about 0.86, which gives about 0.92 and 0.47.
    if (m_plot)
        m_plot->setSizes(std::min(1.0, 2 * d::kOuter * scale / height),
                         std::min(0.99, 2 * d::kHole * scale / height));
    placeCenter();
}

void PieCard::placeCenter() {
    const QSize hint = m_center->sizeHint();
    m_center->resize(hint);
    m_center->move((m_chart->width() - hint.width()) / 2, (m_chart->height() - hint.height()) / 2);
    m_center->raise();
}

}  // namespace vk
