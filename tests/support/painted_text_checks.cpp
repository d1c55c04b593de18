#include "support/painted_text_checks.h"

#include "support/screen_checks.h"
#include "support/sliding_text_checks.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vk::test {

namespace painted_text_checks_detail {

// A paint engine that draws nothing and keeps every text it is given, where its ink lands in
// device pixels and the clip it lies under. It claims every feature, so the painter hands it its
// calls as they were made (logical coordinates, the transform and clip in its state) instead of
// breaking them down first.
class RecordingEngine : public QPaintEngine {
  public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QString text = item.text();
        QPainter* p = painter();
        if (text.trimmed().isEmpty() || !p) return;
        const QTransform toDevice = p->combinedTransform();
        // The ink of the text, not its advance box: a line's empty descent below its cell's edge
        // hides nothing, a glyph past it does.
        QRectF ink = QFontMetricsF(item.font(), p->device()).tightBoundingRect(text).translated(at);
        PaintedText painted{text, item.font(), toDevice.mapRect(ink), {}};
        if (p->hasClipping()) {
            painted.clip = toDevice.mapRect(p->clipBoundingRect());
            // A clip that holds nothing still clips: keep it as a point so it is not read as none.
            if (painted.clip.isEmpty()) painted.clip = QRectF(painted.clip.topLeft(), QSizeF(0.001, 0.001));
        }
        m_runs.append({painted, toDevice.map(at).x(), toDevice.map(at + QPointF(item.width(), 0)).x(),
                       toDevice.map(at).y()});
    }

    // The texts drawn, an ellipsis drawn on its own (in a fallback font, as a run of its own)
    // joined to the text it ends or starts. Texts merely drawn side by side stay apart: a name
    // cut short beside a whole value is two texts.
    QList<PaintedText> takeTexts() {
        QList<PaintedText> texts;
        const auto onlyEllipsis = [](const QString& t) {
            const QString s = t.trimmed();
            return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) {
                return c == QChar(0x2026) || c == QLatin1Char('.');
            });
        };
        const auto touching = [](const Run& a, const Run& b) {
            return std::abs(a.baseline - b.baseline) < 0.5 && std::abs(a.end - b.start) < 1.0 &&
                   a.painted.clip == b.painted.clip;
        };
        for (qsizetype i = 0; i < m_runs.size(); ++i) {
            Run run = m_runs.at(i);
            if (onlyEllipsis(run.painted.text) && i > 0 && !texts.isEmpty() &&
                touching(m_runs.at(i - 1), run)) {
                texts.last().text += run.painted.text;
                texts.last().ink = texts.last().ink.united(run.painted.ink);
                continue;
            }
            if (onlyEllipsis(run.painted.text) && i + 1 < m_runs.size() && touching(run, m_runs.at(i + 1))) {
                Run next = m_runs.at(++i);
                next.painted.text.prepend(run.painted.text);
                next.painted.ink = next.painted.ink.united(run.painted.ink);
                run = next;
            }
            texts.append(run.painted);
        }
        m_runs.clear();
        return texts;
    }

  private:
    struct Run {
        PaintedText painted;
        double start = 0;
        double end = 0;
        double baseline = 0;
    };
    QList<Run> m_runs;
};
// A device the size of the view's viewport, with its resolution, so a font resolves to the
// pixels it has on screen.
class RecordingDevice : public QPaintDevice {
  public:
    explicit RecordingDevice(const QWidget* like) : m_like(like) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<PaintedText> takeTexts() { return m_engine.takeTexts(); }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        struct WidgetMetric : QWidget {
            using QWidget::metric;
        };
        return (m_like->*(&WidgetMetric::metric))(metric);
    }

  private:
    const QWidget* m_like;
    mutable RecordingEngine m_engine;
};

// The option the view paints the index with: its own settings, the box, and the state it shows
// the index in.
QStyleOptionViewItem optionFor(QAbstractItemView* view, const QModelIndex& index, const QRect& box) {
    struct ItemViewAccess : QAbstractItemView {
        using QAbstractItemView::initViewItemOption;
    };
    QStyleOptionViewItem option;
    (view->*(&ItemViewAccess::initViewItemOption))(&option);
    option.rect = box;
    if (QItemSelectionModel* selection = view->selectionModel()) {
        if (selection->isSelected(index)) option.state |= QStyle::State_Selected;
        if (selection->currentIndex() == index && view->hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    if (!(index.flags() & Qt::ItemIsEnabled)) option.state &= ~QStyle::State_Enabled;
    return option;
}

const QChar kEllipsis(0x2026);

bool elided(const QString& text) {
    const QString t = text.trimmed();
    return t.contains(kEllipsis) || t.endsWith(QStringLiteral("...")) || t.startsWith(QStringLiteral("..."));
}

// The parts of an elided text that show, without its ellipses.
QStringList shownParts(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("..."), QString(kEllipsis));
    QStringList parts;
    for (const QString& part : t.split(kEllipsis, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) parts << part.simplified();
    return parts;
}

// Whether the model gives the text as it is, ellipsis and all: a text that ends so on purpose.
bool givenWhole(const QModelIndex& index, const QString& text) {
    const QString shown = text.simplified();
    for (const QString& line : index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n')))
        if (line.simplified() == shown) return true;
    return false;
}

// Whether the tip holds the whole of what the elided text shows part of, in order, and more.
bool tipGivesWhole(const QString& tip, const QString& text) {
    const QStringList parts = shownParts(text);
    if (parts.isEmpty()) return false;
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = tip.indexOf(part, from);
        if (at < 0) return false;
        from = at + part.size();
    }
    return tip.size() > parts.join(QString()).size();
}

QString box(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(std::floor(r.x()))
        .arg(std::floor(r.y()))
        .arg(std::ceil(r.width()))
        .arg(std::ceil(r.height()));
}

QString describe(const QAbstractItemView* view, const QModelIndex& index, const QString& text) {
    QString name = QString::fromLatin1(view->metaObject()->className());
    if (!view->objectName().isEmpty()) name += QLatin1Char('#') + view->objectName();
    return name + QStringLiteral(" \"") + text.simplified().left(60) +
           QStringLiteral("\" (row %1, column %2, painted)").arg(index.row()).arg(index.column());
}

// Why the text does not show whole in its cell; empty when it does. A pixel of antialiasing past
// an edge hides nothing.
QString cutWhy(const PaintedText& painted, const QRect& cell) {
    const QRectF ink = painted.ink.adjusted(1, 1, -1, -1);
    if (!QRectF(cell).contains(ink))
        return QStringLiteral("drawn past its cell (ink %1 in cell %2)").arg(box(painted.ink), box(cell));
    if (!painted.clip.isNull() && !painted.clip.contains(ink))
        return QStringLiteral("cut by the clip it is drawn under (ink %1, clip %2)")
            .arg(box(painted.ink), box(painted.clip));
    return {};
}

bool drawnOver(const PaintedText& a, const PaintedText& b) {
    // The same text drawn twice a pixel apart is a shadow or a bold stroke, not two texts.
    if (a.text == b.text && (a.ink.topLeft() - b.ink.topLeft()).manhattanLength() <= 2) return false;
    // What a clip hides lies over nothing.
    const QRectF common = shownInk(a).intersected(shownInk(b));
    return common.width() > 2 && common.height() > 2;
}

}  // namespace painted_text_checks_detail

QList<PaintedText> paintedTexts(QAbstractItemView* view, const QModelIndex& index, const QRect& box) {
    namespace d = painted_text_checks_detail;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    if (!delegate) return {};
    QWidget* viewport = view->viewport();
    d::RecordingDevice device(viewport);
    QPainter painter(&device);
    // As a widget's own painter starts: its font, its text colour, its background.
    painter.setFont(viewport->font());
    painter.setPen(viewport->palette().color(viewport->foregroundRole()));
    painter.setBackground(viewport->palette().brush(viewport->backgroundRole()));
    painter.setLayoutDirection(view->layoutDirection());
    delegate->paint(&painter, d::optionFor(view, index, box), index);
    painter.end();
    return device.takeTexts();
}

QList<PaintedText> recordedTexts(const QWidget* like, const std::function<void(QPainter*)>& paint) {
    namespace d = painted_text_checks_detail;
    d::RecordingDevice device(like);
    QPainter painter(&device);
    painter.setFont(like->font());
    painter.setPen(like->palette().color(like->foregroundRole()));
    painter.setBackground(like->palette().brush(like->backgroundRole()));
    painter.setLayoutDirection(like->layoutDirection());
    paint(&painter);
    painter.end();
    return device.takeTexts();
}

QList<PaintedText> paintedWidgetTexts(QWidget* widget) {
    namespace d = painted_text_checks_detail;
    d::RecordingDevice device(widget);
    // Its own paint event alone: no children, no window background.
    widget->render(&device, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    return device.takeTexts();
}

QStringList paintedItemTexts(QWidget* root, const QString& mustShowWhole) {
    namespace d = painted_text_checks_detail;
    QStringList faults;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        // A combo's list is a popup of its own, not shown while the combo is closed; a header's
        // sections are no delegate's.
        if (qobject_cast<QHeaderView*>(view) || view->window() != root->window() ||
            !view->isVisibleTo(root) || view->width() <= 0 || view->height() <= 0)
            continue;
        for (const auto& [index, cell] : itemCellsInView(view)) {
            // A cell whose delegate asks for more room than it has is cut by what it asks, which
            // cutItemTexts reads; this check reads the cells that say they fit.
            if (QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index)) {
                const QSize need = delegate->sizeHint(d::optionFor(view, index, cell), index);
                if (need.width() > cell.width() || need.height() > cell.height()) continue;
            }
            const QList<PaintedText> texts = paintedTexts(view, index, cell);
            const auto judged = [&](const PaintedText& t) {
                return mustShowWhole.isEmpty() || t.text.contains(mustShowWhole);
            };
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const PaintedText& t = texts.at(i);
                if (!judged(t)) continue;
                QString why = d::cutWhy(t, cell);
                if (!why.isEmpty() && slidesOnPurpose(view, index, t, cell)) why.clear();
                if (why.isEmpty() && d::elided(t.text) && !d::givenWhole(index, t.text)) {
                    // A name may give way to its tooltip there; a value is never cut.
                    const QPoint at = t.ink.toAlignedRect()
                                          .intersected(cell)
                                          .intersected(view->viewport()->rect())
                                          .center();
                    if (d::shownParts(t.text).join(QLatin1Char(' ')).isEmpty() ||
                        isValueText(d::shownParts(t.text).join(QLatin1Char(' '))) ||
                        !d::tipGivesWhole(itemTipAt(view, index, at), t.text))
                        why = QStringLiteral("elided (ink %1 in cell %2)").arg(d::box(t.ink), d::box(cell));
                }
                for (qsizetype j = 0; j < texts.size() && why.isEmpty(); ++j)
                    if (j != i && d::drawnOver(t, texts.at(j)) && (j > i || !judged(texts.at(j))))
                        why = QStringLiteral("drawn over \"%1\" (ink %2 and %3)")
                                  .arg(texts.at(j).text.simplified().left(40), d::box(t.ink),
                                       d::box(texts.at(j).ink));
                if (!why.isEmpty()) faults << d::describe(view, index, t.text) + QStringLiteral(": ") + why;
            }
        }
    }
    return faults;
}

}  // namespace vk::test
