/*
 * Builds the painted and laid-out pieces of the client score screens, all in Qt Widgets, from
 * figures handed over ready-made: apart from clamping, choosing colours and formatting text,
 * nothing is computed here. Each constructor builds its child widgets once and keeps pointers to
 * those it needs later; Qt's parent links own them. After that, only events bring changes: a
 * resize picks another arrangement, a palette or style change redraws the block icon, and a click
 * on a toggle folds its content. Text goes through the helpers at the top, and meaningful colours
 * used as ink pass through readable() first, while faint tints use the raw colour.
 */
#include "presentation/features/clients/widgets/client_score_views.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/wrapped_text_label.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace client_score_views_detail {

// The scale multiplies the label's inherited point size, so 0.9 on a 10 point font gives 9 points
// and the text still follows the application font. A scale of exactly 1.0 leaves the size
// untouched.
QLabel* text(const QString& value, QWidget* parent, double scale = 1.0, int weight = QFont::Normal,
             bool wrap = true) {
    auto* l = new WrappedTextLabel(value, parent);
    QFont f = l->font();
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    l->setWordWrap(wrap);
    // Plain text is forced because QLabel otherwise guesses the format: a value that happens to
    // hold something like "<b>" would be taken as markup instead of being shown as typed.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Colours through the palette rather than a style sheet, which keeps the label out of style sheet
// processing. Both text roles are set, so the colour holds whichever of the two the label draws
// with.
void ink(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    label->setPalette(p);
}

// Secondary text borrows the placeholder colour of the given widget's palette, so it follows light
// and dark looks without a fixed grey.
QColor muted(const QWidget* w) {
    return w->palette().color(QPalette::PlaceholderText);
}

// Shows or hides w only when that changes it. A child not hidden is shown with its window
// anyway, and showing it outright lays out all it holds (a whole history of event cards, every
// wrapped text measured) while the view is still being built.
void showIf(QWidget* w, bool visible) {
    // isHidden() reports the widget's own hidden flag, whereas isVisible() is false for every
    // child until the window is up. Comparing with isVisible() would therefore make each call
    // during construction look like a change. The two flags are opposites, so equality here means
    // that w is in the wrong state.
    if (w->isHidden() == visible) w->setVisible(visible);
}

}  // namespace client_score_views_detail

// The contrast is measured against the Window role of the given widget's palette, not against what
// is really painted beneath the text. Pass a widget whose Window colour is close to the actual
// background.
QColor client_score_colors::readable(const QColor& ink, const QWidget* on) {
    return readableOn(ink, on->palette().color(QPalette::Window));
}

// Zero and negative counts both mean that there is no figure to show: 0 gives "-", 1 gives "1
// dia(s)" and 12 gives "12 dia(s)".
QString clientScoreDaysText(int days) {
    return days < 1 ? QStringLiteral("-") : QString::number(days) + QStringLiteral(" dia(s)");
}

// --- ClientScoreMetricGrid ----------------------------------------------------------------------

ClientScoreMetricGrid::ClientScoreMetricGrid(QList<ClientScoreMetricItem> items, QWidget* parent)
    : QWidget(parent), m_items(std::move(items)) {
    namespace d = client_score_views_detail;
    // Items were moved into m_items, so everything below reads the member; the parameter is
    // already empty-handed by now.
    setObjectName(QStringLiteral("clientScoreMetricGrid"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(8);
    for (const ClientScoreMetricItem& item : m_items) {
        auto* tile = new QFrame(this);
        tile->setObjectName(QStringLiteral("clientScoreMetricTile"));
        tile->setFixedHeight(kTileHeight);
        // The selector names the tile's object name, so background and border stay on the tile. A
        // bare declaration would also reach the two labels inside and draw a box around each.
        tile->setStyleSheet(
            QStringLiteral("#clientScoreMetricTile { background: palette(alternate-base); "
                           "border: 1px solid palette(mid); border-radius: 8px; }"));
        auto* v = new QVBoxLayout(tile);
        v->setContentsMargins(12, 8, 12, 8);
        v->setSpacing(2);
        QLabel* label = d::text(item.label, tile, 0.9, QFont::Normal, false);
        label->setObjectName(QStringLiteral("clientScoreMetricLabel"));
        d::ink(label, d::muted(this));
        // Neither label wraps, because the tile has a fixed height and a second line would not
        // fit. The value goes through keepMoneyTogether before display, so its shown text may
        // differ from item.value.
        QLabel* value = d::text(fmt::keepMoneyTogether(item.value), tile, 1.1, QFont::Bold, false);
        value->setObjectName(QStringLiteral("clientScoreMetricValue"));
        // The item's label is stored on the value label as a property, which is what valueLabel()
        // searches by. Without it the value could not be traced back to its item.
        value->setProperty("metricLabel", item.label);
        // An item without a colour keeps the normal palette ink.
        if (item.color) d::ink(value, client_score_colors::readable(*item.color, this));
        v->addWidget(label);
        v->addWidget(value);
        v->addStretch(1);
        m_tiles.append(tile);
    }
    // m_columns starts at 0, so this call is not stopped by the early return in place() and puts
    // the tiles into the grid for the first time. The first resize then chooses the real column
    // count.
    place(1);
}

// Matches the property set in the constructor, not the visible text. When two items share a label,
// the first one found is returned.
QLabel* ClientScoreMetricGrid::valueLabel(const QString& label) const {
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("clientScoreMetricValue")))
        if (l->property("metricLabel").toString() == label) return l;
    return nullptr;
}

// Tiles fill row by row: with 2 columns, tiles 0, 1 and 2 land at (0,0), (0,1) and (1,0). Resizes
// that keep the column count end at the first line, so dragging the window does not rebuild the
// grid.
void ClientScoreMetricGrid::place(int columns) {
    if (columns == m_columns) return;
    m_columns = columns;
    // removeWidget only takes the tile out of the layout; it stays a child of this widget and can
    // be added again at its new cell.
    for (QFrame* tile : m_tiles) m_grid->removeWidget(tile);
    for (int i = 0; i < m_tiles.size(); ++i) m_grid->addWidget(m_tiles[i], i / columns, i % columns);
    // Both possible columns are visited even when one is in use. Going from two back to one must
    // reset column 1 to stretch 0, or the empty column would go on claiming half the width.
    for (int c = 0; c < 2; ++c) m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

void ClientScoreMetricGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The threshold itself counts as wide: 600 gives two columns, 599 gives one.
    place(columnsFor(event->size().width()));
}

// --- ClientScoreCollapsibleBlock ----------------------------------------------------------------

ClientScoreCollapsibleBlock::ClientScoreCollapsibleBlock(const QString& title, AppIcon icon, QWidget* child,
                                                         bool initiallyExpanded, QWidget* parent)
    : QFrame(parent), m_title(title), m_icon(icon), m_child(child) {
    setObjectName(QStringLiteral("clientScoreBlock"));
    // The rounded panel is painted here (see paintEvent): a style sheet on the block would put
    // everything inside it, a whole history of event cards, through the style sheet machinery.
    setContentsMargins(1, 1, 1, 1);  // inside the one-pixel border
    // These margins add to the one-pixel contents margin above, so the content starts 9 pixels
    // from the left edge.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 4, 8, 8);
    v->setSpacing(4);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("clientScoreBlockToggle"));
    m_toggle->setText(title);
    m_toggle->setAccessibleName(title);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toggle->setIconSize(QSize(22, 22));
    QFont f = m_toggle->font();
    f.setBold(true);
    m_toggle->setFont(f);
    m_toggle->setStyleSheet(
        QStringLiteral("QToolButton { text-align: left; padding: 8px 4px; border: none; }") +
        focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), QColor(),
                      QStringLiteral("6px 2px")));
    v->addWidget(m_toggle);
    // The child may be null, which leaves a block with a title only. Otherwise the block becomes
    // its parent and so deletes it along with itself.
    if (m_child) {
        m_child->setParent(this);
        v->addWidget(m_child);
    }
    // Connected before the first setExpanded, so a block that starts open already goes through the
    // same path as a click. The slot uses m_child and m_toggle, which are both set by now.
    connect(m_toggle, &QToolButton::toggled, this, &ClientScoreCollapsibleBlock::setExpanded);
    setExpanded(initiallyExpanded);
    refreshIcons();
}

// Serves both callers and clicks. From code, setChecked emits toggled, which enters this method
// again with the same value; by then the button agrees, so the inner call only shows or hides the
// child and the recursion ends. From a click the button is already checked or unchecked and
// setChecked is skipped.
void ClientScoreCollapsibleBlock::setExpanded(bool expanded) {
    m_expanded = expanded;
    if (m_toggle->isChecked() != expanded) m_toggle->setChecked(expanded);
    if (m_child) client_score_views_detail::showIf(m_child, expanded);
}

void ClientScoreCollapsibleBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset centres the one-pixel pen on a pixel row: on a 100 wide block the
    // outline runs from 0.5 to 99.5 and covers whole pixels. Without it half of the line would
    // fall outside the widget and be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void ClientScoreCollapsibleBlock::refreshIcons() {
    if (!m_toggle) return;  // the sheet set in the constructor restyles before the tile exists
    // The icon is rendered in a fixed colour, so it cannot follow the palette by itself. It has to
    // be made again whenever the highlight or background changes, which is why changeEvent calls
    // this.
    const QColor primary = client_score_colors::readable(palette().color(QPalette::Highlight), this);
    m_toggle->setIcon(appIcon(m_icon, primary, 22));
}

void ClientScoreCollapsibleBlock::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Setting the icon may itself cause another change event on this block. The m_restyling flag
    // lets such a nested event reach the base class but stops it from starting a second refresh.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_restyling) {
        m_restyling = true;
        refreshIcons();
        m_restyling = false;
    }
}

// --- ClientScoreBar -----------------------------------------------------------------------------

ClientScoreBar::ClientScoreBar(double share, QColor color, int thickness, QWidget* parent)
    : QWidget(parent),
      m_share(std::clamp(share, 0.0, 1.0)),
      m_color(std::move(color)),
      m_thickness(thickness) {
    // Takes whatever width the layout offers, while the height stays at the thickness. The share
    // was clamped before it was stored, so 1.3 is kept as 1.0 and -0.2 as 0.0, and painting can
    // rely on that range.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(thickness);
}

QSize ClientScoreBar::sizeHint() const {
    return {160, m_thickness};
}

void ClientScoreBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    // Half the height as radius gives fully round ends at any thickness.
    const double radius = r.height() / 2.0;
    QColor track = m_color;
    track.setAlphaF(0.18);
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);
    // With nothing to fill, only the faint track is left visible.
    if (m_share <= 0) return;
    p.setBrush(m_color);
    // Painted over the track from the left edge: a share of 0.25 on a bar 160 wide fills 40
    // pixels.
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * m_share, r.height()), radius, radius);
}

// --- ClientScoreDisciplineGauge -----------------------------------------------------------------

ClientScoreDisciplineGauge::ClientScoreDisciplineGauge(const ClientDisciplineIndex& index,
                                                       const QString& title, const QString& description,
                                                       QWidget* parent)
    : QWidget(parent) {
    namespace d = client_score_views_detail;
    setObjectName(QStringLiteral("clientScoreGauge"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(4);
    v->addWidget(d::text(title, this, 1.0, QFont::Bold));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Dividing by 100.0 keeps the fraction: 73 becomes 0.73, where a whole-number division would
    // give 0. The bar clamps the result, but the text beside it prints index.value as it is, so
    // the number is not limited to what the bar can show.
    m_bar = new ClientScoreBar(index.value / 100.0,
                               client_score_colors::readable(palette().color(QPalette::Highlight), this), 10,
                               this);
    // The bar takes all spare width; the value does not wrap and keeps its natural size next to
    // it.
    row->addWidget(m_bar, 1);
    m_value =
        d::text(QString::number(index.value) + QStringLiteral("/100"), this, 1.0, QFont::DemiBold, false);
    row->addWidget(m_value);
    v->addLayout(row);
    m_status = d::text(index.emoji + QLatin1Char(' ') + index.label, this);
    v->addWidget(m_status);
    QLabel* desc = d::text(description, this, 0.9);
    d::ink(desc, d::muted(this));
    v->addWidget(desc);
}

// --- ClientScoreRecommendationCard --------------------------------------------------------------

QColor ClientScoreRecommendationCard::levelColor(ClientRecommendationLevel level) {
    // There is no default case, so compilers that check switches can point out a newly added
    // level. Until such a level gets its own case it falls to the red return at the end, the most
    // cautious of the three colours.
    switch (level) {
        case ClientRecommendationLevel::apto:
            return client_score_colors::green;
        case ClientRecommendationLevel::cautela:
            return client_score_colors::orange;
        case ClientRecommendationLevel::naoRecomendado:
            break;
    }
    return client_score_colors::red;
}

ClientScoreRecommendationCard::ClientScoreRecommendationCard(ClientManagerialRecommendation recommendation,
                                                             QWidget* parent)
    : QFrame(parent), m_recommendation(std::move(recommendation)) {
    namespace d = client_score_views_detail;
    setObjectName(QStringLiteral("clientScoreRecommendation"));
    // The headline uses the readable variant of the level colour, while paintEvent tints the box
    // with the raw one. The tint is faint enough that the window colour readable() measures
    // against still dominates behind the text.
    const QColor level = client_score_colors::readable(levelColor(m_recommendation.level), this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(6);
    m_headline = d::text(m_recommendation.emoji + QLatin1Char(' ') + m_recommendation.headline, this, 1.05,
                         QFont::Bold);
    d::ink(m_headline, level);
    v->addWidget(m_headline);
    // The money text is kept together so that a wrapped line does not split the currency sign from
    // its amount.
    m_limit = d::text(fmt::keepMoneyTogether(QStringLiteral("Limite sugerido: ") +
                                             fmt::money(m_recommendation.suggestedLimit)),
                      this);
    v->addWidget(m_limit);
    for (const ClientRecommendationReason& reason : m_recommendation.reasons) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* mark = new QLabel(this);
        mark->setObjectName(reason.positive ? QStringLiteral("positive") : QStringLiteral("negative"));
        const QColor markColor = client_score_colors::readable(
            reason.positive ? client_score_colors::green : client_score_colors::red, this);
        // The pixmap is made for the screen's pixel ratio so that it stays sharp on scaled
        // displays.
        mark->setPixmap(appIconPixmap(reason.positive ? AppIcon::check : AppIcon::close, markColor, 18,
                                      devicePixelRatioF()));
        // A pixmap does not tell which ink it was drawn with, so the colour is also kept as a
        // property that can be read back.
        mark->setProperty("markColor", markColor);
        // The mark is only an image; this name is what gives a screen reader the difference
        // between a reason for and a reason against.
        mark->setAccessibleName(reason.positive ? QStringLiteral("A favor") : QStringLiteral("Contra"));
        row->addWidget(mark, 0, Qt::AlignTop);
        QLabel* line = d::text(reason.text, this);
        row->addWidget(line, 1);
        v->addLayout(row);
        // Rows are stored in the order of m_recommendation.reasons, so index i here belongs to
        // reason i. With no reasons the card ends after the limit line.
        m_reasons.append(std::make_pair(mark, line));
    }
}

void ClientScoreRecommendationCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fill and border start from the same colour and differ only in opacity, 8 and 35 percent, so
    // the window background shows through both.
    QColor fill = levelColor(m_recommendation.level);
    QColor border = fill;
    fill.setAlphaF(0.08);
    border.setAlphaF(0.35);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// --- ClientScoreBadge ---------------------------------------------------------------------------

ClientScoreBadge::ClientScoreBadge(int score, QColor color, QWidget* parent)
    : QWidget(parent), m_score(score), m_color(std::move(color)) {
    setObjectName(QStringLiteral("clientScoreBadge"));
    setFixedSize(72, 72);
    // The number is painted rather than held in a label, so the accessible name is the only text
    // assistive tools can get from the badge.
    setAccessibleName(QStringLiteral("Nota ") + QString::number(score));
}

// 750 gives 0.75. Scores outside 0 to 1000 are clamped for the ring only; the number in the middle
// is drawn from m_score unchanged.
double ClientScoreBadge::fill() const {
    return std::clamp(m_score / 1000.0, 0.0, 1.0);
}

void ClientScoreBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double stroke = 7;
    // The pen is centred on the ellipse, so the ring is inset by half its width. At 72 pixels and
    // a stroke of 7 the ellipse is 65 wide, and the outer edge of the stroke just touches the
    // widget's border instead of being clipped.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QColor track = m_color;
    track.setAlphaF(0.15);
    p.setPen(QPen(track, stroke, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(ring);
    p.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 90 * 16 puts the origin at the top, and the negative span runs clockwise: a
    // score of 750 gives -4320, which is 270 degrees.
    p.drawArc(ring, 90 * 16, -static_cast<int>(fill() * 360 * 16));
    QFont f = font();
    // A pixel size, not a point size, because the badge itself has a fixed pixel size and the
    // number must fit inside the ring whatever the application font.
    f.setPixelSize(22);
    f.setWeight(QFont::Black);
    p.setFont(f);
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_score));
}

// --- ClientScoreExecutiveHeader -----------------------------------------------------------------

QString ClientScoreExecutiveHeader::reliabilityText(const ClientScoreReliability& r) {
    return QStringLiteral("Quão confiável é essa nota: ") + r.emoji + QLatin1Char(' ') + r.levelLabel() +
           QStringLiteral(" (") + QString::number(r.percentage) + QStringLiteral("%) — ") + r.text;
}

ClientScoreExecutiveHeader::ClientScoreExecutiveHeader(Data data, QWidget* parent)
    : QFrame(parent), m_data(std::move(data)) {
    namespace d = client_score_views_detail;
    setObjectName(QStringLiteral("clientScoreHeader"));
    setStyleSheet(
        QStringLiteral("#clientScoreHeader { background: palette(alternate-base); "
                       "border-bottom: 1px solid palette(mid); }"));
    // Worked out once and shared by the badge and the classification line, so both show exactly
    // the same colour. The badge paints with the colour it gets and does no contrast correction of
    // its own.
    const QColor scoreInk = client_score_colors::readable(m_data.scoreColor, this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new ClientScoreBadge(m_data.score, scoreInk, this), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    m_title = d::text(
        QStringLiteral("Nota do cliente: ") + QString::number(m_data.score) + QStringLiteral(" de 1000"),
        this, 1.35, QFont::Bold);
    m_title->setObjectName(QStringLiteral("clientScoreTitle"));
    lines->addWidget(m_title);
    m_classification = d::text(m_data.classificationEmoji + QLatin1Char(' ') + m_data.classification, this,
                               1.0, QFont::Bold);
    m_classification->setObjectName(QStringLiteral("clientScoreClassification"));
    d::ink(m_classification, scoreInk);
    lines->addWidget(m_classification);
    m_reliability = d::text(reliabilityText(m_data.reliability), this);
    m_reliability->setObjectName(QStringLiteral("clientScoreReliability"));
    lines->addWidget(m_reliability);
    QLabel* basis = d::text(m_data.basisText, this, 0.9);
    d::ink(basis, d::muted(this));
    lines->addWidget(basis);
    QLabel* hint = d::text(QStringLiteral("É só uma orientação. Quem decide o crédito é você."), this, 0.9);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    d::ink(hint, d::muted(this));
    lines->addWidget(hint);
    top->addLayout(lines, 1);
    v->addLayout(top);

    // Formatted once here because both the wide row and the chips show them; the two rows then
    // cannot differ in these values.
    const QString limit = fmt::money(m_data.limit);
    const QString open = fmt::money(m_data.openAmount);
    const QString situation = m_data.situationEmoji + QLatin1Char(' ') + m_data.situationLabel;
    // Same limit as in clientScoreDaysText. The chips need their own check because they use a
    // shorter unit: 12 days reads "12 dia(s)" in the wide row and "12 d" as a chip.
    const bool noDays = m_data.averagePayDays < 1;

    // Both arrangements are built in full up front, and applyWidth only switches which one is
    // hidden. A resize therefore never creates or destroys widgets.
    m_metrics = new QWidget(this);
    m_metrics->setObjectName(QStringLiteral("clientScoreHeaderMetrics"));
    auto* wide = new QHBoxLayout(m_metrics);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(12);
    const auto metric = [&](const QString& label, const QString& value, std::optional<QColor> color) {
        auto* box = new QWidget(m_metrics);
        box->setObjectName(QStringLiteral("clientScoreHeaderMetric"));
        // figureTexts() reads this property, set on the box itself and not on its labels. It holds
        // the value before keepMoneyTogether. The QString() wrapper yields a real string even
        // where + is set up to return a string builder, which setProperty could not take.
        box->setProperty("figure", QString(label + QStringLiteral(": ") + value));
        auto* bv = new QVBoxLayout(box);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->setSpacing(2);
        QLabel* l = d::text(label, box, 0.9);
        d::ink(l, d::muted(this));
        bv->addWidget(l);
        QLabel* val = d::text(fmt::keepMoneyTogether(value), box, 1.1, QFont::Bold);
        val->setObjectName(QStringLiteral("clientScoreHeaderMetricValue"));
        if (color) d::ink(val, client_score_colors::readable(*color, this));
        bv->addWidget(val);
        wide->addWidget(box, 1);
    };
    metric(QStringLiteral("Limite sugerido"), limit, client_score_colors::amber);
    metric(QStringLiteral("Tempo médio para pagar"), clientScoreDaysText(m_data.averagePayDays),
           std::nullopt);
    // Any positive open amount is red; zero and below are green.
    metric(QStringLiteral("Valor em aberto"), open,
           m_data.openAmount > 0 ? client_score_colors::red : client_score_colors::green);
    metric(QStringLiteral("Situação do crédito"), situation, std::nullopt);
    v->addWidget(m_metrics);

    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("clientScoreHeaderChips"));
    auto* flow = new FlowLayout(m_chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto chip = [&](const QString& label, const QString& value) {
        // A chip does not wrap inside itself; the flow layout moves whole chips to the next line
        // instead.
        QLabel* c = d::text(fmt::keepMoneyTogether(label + QStringLiteral(": ") + value), m_chips, 0.95,
                            QFont::Normal, false);
        c->setObjectName(QStringLiteral("clientScoreHeaderChip"));
        c->setProperty("figure", QString(label + QStringLiteral(": ") + value));
        c->setStyleSheet(
            QStringLiteral("#clientScoreHeaderChip { background: palette(button); border-radius: "
                           "8px; padding: 4px 10px; }"));
        flow->addWidget(c);
    };
    chip(QStringLiteral("Limite sugerido"), limit);
    chip(QStringLiteral("Tempo médio p/ pagar"),
         noDays ? QStringLiteral("-") : QString::number(m_data.averagePayDays) + QStringLiteral(" d"));
    chip(QStringLiteral("Em aberto"), open);
    chip(QStringLiteral("Situação"), situation);
    v->addWidget(m_chips);
    // Needs both rows to exist, so it comes last. It starts the header in the wide form and hides
    // the chips; the first resize event then applies the real width.
    applyWidth(kWideWidth);
}

QStringList ClientScoreExecutiveHeader::figureTexts() const {
    QStringList out;
    const QWidget* row = m_wide ? m_metrics : m_chips;
    // Only direct children are visited, in the order they were created, which gives the figures in
    // display order. The row's layout is a child object too, but it has no "figure" property, so
    // its invalid value skips it.
    for (const QObject* child : row->children())
        if (const QVariant f = child->property("figure"); f.isValid()) out << f.toString();
    return out;
}

void ClientScoreExecutiveHeader::applyWidth(int width) {
    // Exactly one row is left unhidden: 720 shows the side-by-side metrics, 719 the chips.
    // figureTexts() depends on m_wide matching that choice, so both are changed together here.
    m_wide = width >= kWideWidth;
    client_score_views_detail::showIf(m_metrics, m_wide);
    client_score_views_detail::showIf(m_chips, !m_wide);
}

void ClientScoreExecutiveHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    applyWidth(event->size().width());
}

// --- ClientScoreAccessDenied --------------------------------------------------------------------

ClientScoreAccessDenied::ClientScoreAccessDenied(QWidget* parent) : QWidget(parent) {
    namespace d = client_score_views_detail;
    setObjectName(QStringLiteral("clientScoreAccessDenied"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(10);
    // Together with the equal stretch at the end, this keeps the icon and the two texts vertically
    // centred at any height.
    v->addStretch(1);
    auto* lock = new QLabel(this);
    lock->setObjectName(QStringLiteral("clientScoreAccessDeniedIcon"));
    lock->setAlignment(Qt::AlignCenter);
    lock->setPixmap(appIconPixmapNamed(QStringLiteral("https"), d::muted(this), 56, devicePixelRatioF()));
    v->addWidget(lock);
    QLabel* title = d::text(QStringLiteral("Acesso restrito"), this, 1.3, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    QLabel* body = d::text(
        QStringLiteral("Esta tela só pode ser vista por gerentes e administradores financeiros."), this);
    body->setAlignment(Qt::AlignCenter);
    v->addWidget(body);
    v->addStretch(1);
}

}  // namespace vk
