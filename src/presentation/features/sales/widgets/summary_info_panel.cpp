#include "presentation/features/sales/widgets/summary_info_panel.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/eliding_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace summary_info_panel_detail {

const QColor kDefaultStripBorder(0xFF, 0x43, 0xA0, 0x47);  // FF43A047
const QColor kWeightBlue(0x19, 0x76, 0xD2);                // FF1976D2
const QColor kBoxedTotalGreen(0x38, 0x8E, 0x3C);           // FF388E3C
constexpr int kCounterpartyShare = 5;

// One line, painted cut with an ellipsis (its text stays whole); the whole text stays in the
// tooltip.
class ElidedPaintLabel : public QLabel {
  public:
    explicit ElidedPaintLabel(QWidget* parent) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(1);
    }
    void setFullText(const QString& text) {
        setText(text);
        setToolTip(text);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    }
};

// One line drawn at the largest size up to its font's that fits the cell.
class FitLabel : public QLabel {
  public:
    explicit FitLabel(QWidget* parent) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(1);
    }

    // The width of the text as drawn in the present cell: whole once the type has shrunk to fit,
    // wider than the cell only when even the smallest size does not fit.
    QSize sizeHint() const override {
        const QSize hint = QLabel::sizeHint();
        return {QFontMetrics(fittedFont()).horizontalAdvance(text()) + 2, hint.height()};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFont f = fittedFont();
        const QRect r = contentsRect();
        p.setFont(f);
        p.setPen(palette().color(foregroundRole()));
        const QFontMetrics fm(f);
        const int baseline = r.top() + (r.height() + fm.capHeight() - fm.descent()) / 2;
        const int width = fm.horizontalAdvance(text());
        int x = r.left();
        if (alignment() & Qt::AlignRight)
            x = r.right() + 1 - width;
        else if (alignment() & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        p.drawText(QPoint(x, baseline), text());
    }

  private:
    QFont fittedFont() const {
        QFont f = font();
        const QRect r = contentsRect();
        int px = f.pixelSize() > 0 ? f.pixelSize() : 20;
        f.setPixelSize(px);
        // Figures and the decimal comma's tail must fit: cap height plus descent, not the
        // font's whole line.
        while (px > 8) {
            const QFontMetrics fm(f);
            if (fm.horizontalAdvance(text()) <= r.width() && fm.capHeight() + fm.descent() <= r.height())
                break;
            f.setPixelSize(--px);
        }
        return f;
    }
};

constexpr int kSmallestTotalPixels = 9;

QString colourCss(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// A figure (an order number, a weight, a total) is never cut: the label asks for its text's
// whole width, so the counterparty's name, which scrolls, gives up its room first.
void keepWhole(QLabel* label) {
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 2);
}

// The strip of figures. Its least width is the one with the total at its least type: the room
// the total took while the strip was wider is given back when the strip is narrowed, so the
// strip's least width never follows the width it once had.
class FigureStrip : public QFrame {
  public:
    explicit FigureStrip(QWidget* parent) : QFrame(parent) {}

    // The width the total holds beyond its least.
    void setTotalSpare(int spare) { m_totalSpare = spare; }

    QSize minimumSizeHint() const override {
        QSize hint = QFrame::minimumSizeHint();
        hint.rwidth() -= m_totalSpare;
        return hint;
    }

  private:
    int m_totalSpare = 0;
};

// The strip's total is drawn by a FitLabel that gives up width by shrinking its type, never its
// digits. It keeps its whole width while the strip has room (the counterparty's name, which
// scrolls, gives up its room first); on a strip narrower than that (a large scale on a small
// screen) it takes what is left, down to its text's width at the smallest size, so it shares its
// row with the eye instead of running under it.
class TotalRoomKeeper : public QObject {
  public:
    TotalRoomKeeper(FigureStrip* strip, QLabel* total, int smallestPixelSize)
        : QObject(strip), m_strip(strip), m_total(total) {
        QFont f = total->font();
        m_whole = total->fontMetrics().horizontalAdvance(total->text()) + 2;
        f.setPixelSize(smallestPixelSize);
        m_least = std::min(m_whole, QFontMetrics(f).horizontalAdvance(total->text()) + 2);
        total->setMinimumWidth(m_least);
        strip->installEventFilter(this);
        fit(strip->width());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit(static_cast<QWidget*>(watched)->width());
        return QObject::eventFilter(watched, event);
    }

  private:
    void fit(int stripWidth) {
        if (!m_total) return;
        // The strip's least width with the total at its least, its other cells as they are now.
        const int leastStrip = m_strip->minimumSizeHint().width();
        const int width = std::clamp(m_least + stripWidth - leastStrip, m_least, m_whole);
        if (m_total->minimumWidth() == width) return;
        m_strip->setTotalSpare(width - m_least);
        m_total->setMinimumWidth(width);
    }

    FigureStrip* m_strip;
    QPointer<QLabel> m_total;
    int m_whole = 0;
    int m_least = 0;
};

constexpr int kStripHeight = 48;
constexpr int kNameLineHeight = 36;
// The strip's inner margin at its sides, and the one it keeps when even its figures lack room.
constexpr int kStripSide = 14;
// Between the weight and the count, so their captions never touch (the total after them is
// aligned to the strip's end, its caption well apart); no wider, as the desk's summary at 200 %
// has no room to spare.
constexpr int kFigureGap = 6;
constexpr int kNarrowStripSide = 6;

// On a strip too narrow for the counterparty's name beside the figures (a large scale on a small
// screen), the name takes a line of its own under them rather than shrink to nothing; the
// figures keep the first line. On a strip narrower still than the figures with their margins (a
// 1366-pixel screen at 200 %) the sides give up most of their margin before the figures cut.
class CounterpartyLineKeeper : public QObject {
  public:
    CounterpartyLineKeeper(QFrame* strip, QVBoxLayout* lines, QHBoxLayout* row, QWidget* cell, int share,
                           int inlineNeed)
        : QObject(strip),
          m_strip(strip),
          m_lines(lines),
          m_row(row),
          m_cell(cell),
          m_share(share),
          m_index(row->indexOf(cell)),
          m_inlineNeed(inlineNeed) {
        strip->installEventFilter(this);
        place(strip->width());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched)->width());
        return QObject::eventFilter(watched, event);
    }

  private:
    void place(int width) {
        // Not laid out yet: the name stays beside the figures.
        const bool ownLine = width > 0 && width < m_inlineNeed;
        if (ownLine != m_ownLine) {
            m_ownLine = ownLine;
            setSides(kStripSide);
            if (ownLine) {
                m_row->removeWidget(m_cell);
                m_lines->addWidget(m_cell);
                m_strip->setFixedHeight(kStripHeight + kNameLineHeight);
                // The least width of the figures' line with the wide margins.
                m_ownLineLeast = m_strip->minimumSizeHint().width();
            } else {
                m_lines->removeWidget(m_cell);
                m_row->insertWidget(m_index, m_cell, m_share);
                m_strip->setFixedHeight(kStripHeight);
            }
        }
        setSides(ownLine && width < m_ownLineLeast ? kNarrowStripSide : kStripSide);
    }

    void setSides(int side) {
        if (m_lines->contentsMargins().left() != side) m_lines->setContentsMargins(side, 4, side, 4);
    }

    QFrame* m_strip;
    QVBoxLayout* m_lines;
    QHBoxLayout* m_row;
    QWidget* m_cell;
    int m_share;
    int m_index;
    int m_inlineNeed;
    int m_ownLineLeast = 0;
    bool m_ownLine = false;
};

// The widest of the cell's texts at their own fonts, capped: a longer name is cut with an ellipsis.
int wholeTextWidth(const QWidget* cell, int cap) {
    int widest = 0;
    for (const QLabel* label : cell->findChildren<QLabel*>())
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    return std::min(widest, cap);
}

// A label whose colour and weight do not follow the application's text rules.
QLabel* styled(QLabel* label, const QString& text, const QColor& colour, int weight, int pixelSize = 0) {
    label->setText(text);
    QString css = QStringLiteral("color: %1; font-weight: %2;").arg(colourCss(colour)).arg(weight);
    if (pixelSize > 0) css += QStringLiteral(" font-size: %1px;").arg(pixelSize);
    label->setStyleSheet(css);
    QFont f = label->font();
    f.setWeight(static_cast<QFont::Weight>(weight));
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

QLabel* caption(const QString& text, const ResolvedTheme& theme, QWidget* parent) {
    auto* label = new ElidedPaintLabel(parent);
    label->setFullText(text);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px;").arg(colourCss(theme.colors.onSurfaceVariant)));
    QFont f = label->font();
    f.setPixelSize(11);
    label->setFont(f);
    return label;
}

QPixmap eyePixmap(const QColor& colour, int size, bool crossed) {
    const qreal dpr = 2.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath eye;
    eye.moveTo(s * 0.06, s * 0.5);
    eye.quadTo(s * 0.5, s * 0.06, s * 0.94, s * 0.5);
    eye.quadTo(s * 0.5, s * 0.94, s * 0.06, s * 0.5);
    p.setPen(QPen(colour, s / 10.0));
    p.drawPath(eye);
    p.setBrush(colour);
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.14, s * 0.14);
    if (crossed) p.drawLine(QPointF(s * 0.12, s * 0.88), QPointF(s * 0.88, s * 0.12));
    return pm;
}

}  // namespace summary_info_panel_detail

QWidget* longNameText(QWidget* parent) {
    return new ElidingLabel(QString(), parent);
}

void setLongNameText(QWidget* view, const QString& text) {
    if (auto* label = dynamic_cast<ElidingLabel*>(view)) label->setFullText(text);
}

QString longNameTextOf(const QWidget* view) {
    if (const auto* name = dynamic_cast<const ElidingLabel*>(view)) return name->fullText();
    const auto* label = qobject_cast<const QLabel*>(view);
    return label ? label->text() : QString();
}

SummaryField::SummaryField(const QString& caption, QWidget* captionView, QWidget* value, bool alignEnd,
                           QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const Qt::Alignment align = alignEnd ? Qt::AlignRight : Qt::AlignLeft;
    if (!captionView) captionView = summary_info_panel_detail::caption(caption, themeOf(parent), this);
    captionView->setParent(this);
    if (auto* label = qobject_cast<QLabel*>(captionView)) label->setAlignment(align | Qt::AlignVCenter);
    layout->addWidget(captionView);
    value->setParent(this);
    if (auto* label = qobject_cast<QLabel*>(value)) label->setAlignment(align | Qt::AlignVCenter);
    layout->addWidget(value);
}

// The eye that hides and shows the money, an icon alone in a target of the least side of an
// icon button.
QToolButton* buildMoneyEye(bool moneyVisible, const std::function<void()>& onToggleMoney, QWidget* parent) {
    const ResolvedTheme theme = themeOf(parent);
    auto* eye = new QToolButton(parent);
    eye->setObjectName(QStringLiteral("summaryMoneyToggle"));
    eye->setIcon(QIcon(summary_info_panel_detail::eyePixmap(theme.colors.primary, 16, !moneyVisible)));
    eye->setIconSize(QSize(16, 16));
    // A small eye in a target the mouse finds: the least side of an icon button.
    eye->setFixedSize(kMinIconButtonSide, kMinIconButtonSide);
    eye->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; border: none; border-radius: 16px; }"
                                      "QToolButton:focus { border: 2px solid %1; }")
                           .arg(focusRingColor(theme.components.scaffoldBackground).name()));
    // An icon alone: its name for the tooltip and for a screen reader.
    const QString eyeName =
        moneyVisible ? QStringLiteral("Ocultar valores") : QStringLiteral("Mostrar valores");
    eye->setToolTip(eyeName);
    eye->setAccessibleName(eyeName);
    eye->setCursor(Qt::PointingHandCursor);
    eye->setProperty("moneyVisible", moneyVisible);
    const std::function<void()> toggle = onToggleMoney;
    QObject::connect(eye, &QToolButton::clicked, eye, [toggle] {
        if (toggle) toggle();
    });
    return eye;
}

QWidget* buildRotuloTotal(const QString& totalCaption, bool showMoneyToggle, bool moneyVisible,
                          const std::function<void()>& onToggleMoney, QWidget* parent) {
    const ResolvedTheme theme = themeOf(parent);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("summaryTotalCaption"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    if (showMoneyToggle) layout->addWidget(buildMoneyEye(moneyVisible, onToggleMoney, row));
    auto* text = summary_info_panel_detail::caption(totalCaption, theme, row);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    text->setMinimumWidth(qMin(text->fontMetrics().horizontalAdvance(totalCaption) + 2, 120));
    layout->addWidget(text);
    return row;
}

const QString SummaryInfoPanel::kMaskedMoney = QStringLiteral("••••••");

SummaryInfoPanel::SummaryInfoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("summaryInfoPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QString SummaryInfoPanel::prominentWeightText(double totalWeight) {
    return fmt::number(std::isfinite(totalWeight) ? totalWeight : 0.0, 2) + QStringLiteral(" KG");
}

QString SummaryInfoPanel::boxedWeightText(double totalWeight) {
    double w = std::isfinite(totalWeight) ? totalWeight : 0.0;
    if (std::round(std::fabs(w) * 100.0) == 0.0) w = 0.0;  // never "-0.00"
    return QStringLiteral("Peso Total: ") + fmt::number(w, 2) + QStringLiteral(" KG");
}

void SummaryInfoPanel::setFields(Fields fields) {
    m_fields = std::move(fields);
    rebuild();
}

void SummaryInfoPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new look (light or dark) redraws the colours picked from it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        if (m_content && !m_rebuilding) {
            m_rebuilding = true;
            rebuild();
            m_rebuilding = false;
        }
    }
}

void SummaryInfoPanel::rebuild() {
    QWidget* next = m_fields.prominent ? buildProminentGluedLayout() : buildInfoContainer();
    if (m_content) {
        // The eye button that asked for this may still be in its click: the old content leaves
        // the panel now and is deleted once the click is over.
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = next;
    layout()->addWidget(m_content);
    keepStopsInPlace();
}

void SummaryInfoPanel::keepStopsInPlace() {
    // New controls join the window's Tab chain at its end; the panel's own place in the chain is
    // where it was made. Its stops follow the stop before that place, so Tab keeps the reading
    // order of the page around it (an eye made again after a new look would come last).
    QWidget* before = previousInFocusChain();
    while (before != window() && before != this &&
           !((before->focusPolicy() & Qt::TabFocus) && !isAncestorOf(before)))
        before = before->previousInFocusChain();
    if (before == window() || before == this) return;
    for (QWidget* w : m_content->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        QWidget::setTabOrder(before, w);
        before = w;
    }
}

QWidget* SummaryInfoPanel::buildProminentGluedLayout() {
    using namespace summary_info_panel_detail;
    const ResolvedTheme theme = themeOf(this);
    const QColor border = m_fields.accentColor.value_or(kDefaultStripBorder);
    // The strip's own colours as text on the page: deepened (or lightened on the dark look) as
    // far as they need to read at 4.5:1.
    const QColor page = theme.colors.surface;
    auto* strip = new FigureStrip(this);
    strip->setObjectName(QStringLiteral("summaryStrip"));
    strip->setFixedHeight(kStripHeight);
    strip->setStyleSheet(QStringLiteral("QFrame#summaryStrip { border: 2px solid %1; border-radius: 12px; }")
                             .arg(colourCss(border)));
    auto* lines = new QVBoxLayout(strip);
    auto* row = new QHBoxLayout;
    lines->addLayout(row);
    // Four pixels above and below: the total's caption row (with its 16 px eye) and the 20 px
    // figure fill the strip's inside exactly.
    lines->setContentsMargins(kStripSide, 4, kStripSide, 4);
    lines->setSpacing(0);
    row->setSpacing(0);

    const auto cell = [&](const QString& captionText, QWidget* value, Qt::Alignment align, int share) {
        auto* box = new QWidget(strip);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QLabel* cap = caption(captionText, theme, box);
        cap->setAlignment(align | Qt::AlignVCenter);
        column->addWidget(cap);
        value->setParent(box);
        value->setFixedHeight(20);
        if (auto* label = qobject_cast<QLabel*>(value)) label->setAlignment(align | Qt::AlignVCenter);
        if (share != kCounterpartyShare) {
            keepWhole(cap);
            if (auto* label = qobject_cast<QLabel*>(value)) keepWhole(label);
        }
        column->addWidget(value);
        row->addWidget(box, share);
        return box;
    };

    auto* order = new ElidedPaintLabel(strip);
    order->setObjectName(QStringLiteral("summaryOrderValue"));
    styled(order, m_fields.orderText, theme.colors.onSurface, 800);
    cell(m_fields.orderCaption, order, Qt::AlignLeft, 1);
    row->addSpacing(6);

    QWidget* counterparty = longNameText(strip);
    counterparty->setObjectName(QStringLiteral("summaryCounterpartyValue"));
    if (auto* label = qobject_cast<QLabel*>(counterparty))
        styled(label, QString(), theme.colors.onSurface, 700);
    setLongNameText(counterparty, m_fields.counterpartyText);
    QWidget* counterpartyCell =
        cell(m_fields.counterpartyCaption, counterparty, Qt::AlignLeft, kCounterpartyShare);

    row->addSpacing(10);
    auto* divider = new QFrame(strip);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background-color: %1; border: none;")
                               .arg(colourCss(withOpacity(theme.colors.outline, 0.5))));
    row->addWidget(divider);
    row->addSpacing(10);

    auto* weight = new ElidedPaintLabel(strip);
    weight->setObjectName(QStringLiteral("summaryWeightValue"));
    styled(weight, prominentWeightText(m_fields.totalWeight), readableOn(kWeightBlue, page), 800);
    weight->setToolTip(QString());
    cell(QStringLiteral("Peso Total"), weight, Qt::AlignHCenter, 2);
    // The cells hold their captions whole and no wider when the strip is tight: without a gap
    // "Peso Total" and "Itens" would touch and read as one caption.
    row->addSpacing(kFigureGap);

    auto* items = new ElidedPaintLabel(strip);
    items->setObjectName(QStringLiteral("summaryItemsValue"));
    styled(items, QString::number(m_fields.itemCount), theme.colors.onSurface, 800, 18);
    cell(QStringLiteral("Itens"), items, Qt::AlignHCenter, 1);

    QLabel* totalLabel = nullptr;
    if (m_fields.showTotal) {
        auto* box = new QWidget(strip);
        auto* sides = new QHBoxLayout(box);
        sides->setContentsMargins(0, 0, 0, 0);
        sides->setSpacing(4);
        auto* column = new QVBoxLayout();
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        sides->addLayout(column, 1);
        // The strip is too low for the eye in the caption's line: it stands beside the total.
        if (m_fields.showMoneyToggle)
            sides->addWidget(buildMoneyEye(m_fields.moneyVisible, m_fields.onToggleMoney, box), 0,
                             Qt::AlignVCenter);
        column->addWidget(buildRotuloTotal(m_fields.totalCaption, false, m_fields.moneyVisible,
                                           m_fields.onToggleMoney, box));
        auto* total = new FitLabel(box);
        total->setObjectName(QStringLiteral("summaryTotalValue"));
        styled(total, m_fields.moneyVisible ? m_fields.totalText : kMaskedMoney, readableOn(border, page),
               800, 22);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setFixedHeight(20);
        column->addWidget(total);
        row->addWidget(box, 3);
        new TotalRoomKeeper(strip, total, kSmallestTotalPixels);
        totalLabel = total;
    }
    // Beside the figures the name needs its whole width (up to a long name's share) and the
    // total its whole size.
    int inlineNeed = strip->minimumSizeHint().width() + wholeTextWidth(counterpartyCell, 200);
    if (totalLabel)
        inlineNeed += std::max(0, totalLabel->fontMetrics().horizontalAdvance(totalLabel->text()) + 2 -
                                      totalLabel->minimumWidth());
    new CounterpartyLineKeeper(strip, lines, row, counterpartyCell, kCounterpartyShare, inlineNeed);
    return strip;
}

QWidget* SummaryInfoPanel::buildInfoContainer() {
    using namespace summary_info_panel_detail;
    const ResolvedTheme theme = themeOf(this);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("summaryBox"));
    box->setStyleSheet(QStringLiteral("QFrame#summaryBox { border: 1px solid %1; border-radius: 12px; }")
                           .arg(colourCss(theme.colors.outline)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto* first = new QHBoxLayout();
    first->setSpacing(0);
    auto* order = new QLabel(box);
    order->setObjectName(QStringLiteral("summaryOrderValue"));
    styled(order, m_fields.orderText, theme.colors.onSurface, 700);
    order->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    order->setCursor(Qt::IBeamCursor);
    first->addWidget(new SummaryField(m_fields.orderCaption, nullptr, order, false, box), 15, Qt::AlignTop);
    first->addSpacing(8);

    QWidget* counterparty = longNameText(box);
    counterparty->setObjectName(QStringLiteral("summaryCounterpartyValue"));
    if (auto* label = qobject_cast<QLabel*>(counterparty))
        styled(label, QString(), theme.colors.onSurface, 700);
    setLongNameText(counterparty, m_fields.counterpartyText);
    first->addWidget(new SummaryField(m_fields.counterpartyCaption, nullptr, counterparty, false, box), 50,
                     Qt::AlignTop);

    if (m_fields.showTotal) {
        first->addSpacing(8);
        auto* total = new ElidedPaintLabel(box);
        total->setObjectName(QStringLiteral("summaryTotalValue"));
        styled(total, m_fields.moneyVisible ? m_fields.totalText : kMaskedMoney,
               readableOn(kBoxedTotalGreen, theme.colors.surface), 700);
        total->setToolTip(QString());
        keepWhole(total);
        QWidget* totalCaption = buildRotuloTotal(m_fields.totalCaption, false, m_fields.moneyVisible,
                                                 m_fields.onToggleMoney, box);
        // The eye at its full size would make the caption's line taller than its neighbours' and
        // push the total below the other figures: it stands beside caption and total instead.
        auto* side = new QWidget(box);
        side->setObjectName(QStringLiteral("summaryTotalField"));
        auto* sides = new QHBoxLayout(side);
        sides->setContentsMargins(0, 0, 0, 0);
        sides->setSpacing(4);
        sides->addWidget(new SummaryField(QString(), totalCaption, total, true, side), 1);
        if (m_fields.showMoneyToggle)
            sides->addWidget(buildMoneyEye(m_fields.moneyVisible, m_fields.onToggleMoney, side), 0,
                             Qt::AlignVCenter);
        first->addWidget(side, 35, Qt::AlignTop);
    }
    column->addLayout(first);

    auto* second = new QHBoxLayout();
    second->setSpacing(16);
    auto* weight = new QLabel(box);
    weight->setObjectName(QStringLiteral("summaryWeightValue"));
    styled(weight, boxedWeightText(m_fields.totalWeight), readableOn(kWeightBlue, theme.colors.surface), 700);
    second->addWidget(weight);
    auto* items = new QLabel(box);
    items->setObjectName(QStringLiteral("summaryItemsValue"));
    styled(items, QStringLiteral("Itens: ") + QString::number(m_fields.itemCount), theme.colors.onSurface,
           600);
    items->setAlignment(Qt::AlignCenter);
    second->addWidget(items, 1);
    column->addLayout(second);
    return box;
}

}  // namespace vk
