/*
 * Checks the series line chart on two levels. Table-driven tests call the series_chart functions
 * for scale, ticks, label text, scroll mode, pinned slots and tooltip index directly, while the
 * widget tests build a VarkendalSeriesLineChart from a config and read back its state. Tests that
 * depend on layout put the chart in a window, show it and wait for exposure before reading
 * anything, because scroll mode and label positions follow from the real width. Helpers in the
 * detail namespace build the configs and collect the texts from the chart's graphics scenes, so
 * labels are checked as drawn.
 */
#include "presentation/widgets/series_line_chart.h"
#include "presentation/widgets/smooth_line_chart.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QDate>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

using namespace vk;

namespace series_line_chart_test_detail {

// Values climb by one from the start value, so the peak is value + n - 1: four points give 5, 6,
// 7, 8 and twelve end at 16. The expected axis labels further down rest on this.
QList<VarkendalLineChartPoint> points(int n, double value = 5) {
    QList<VarkendalLineChartPoint> out;
    for (int i = 0; i < n; ++i)
        out.append({QStringLiteral("P%1").arg(i), value + i, QStringLiteral("Ponto %1").arg(i)});
    return out;
}

// The shared baseline: more than 8 points scroll whatever the width, and up to 8 points need 56
// pixels each. With n = 0 the series is empty, and some tests use that to append points of their
// own.
VarkendalSeriesLineChart::Config config(int n) {
    VarkendalSeriesLineChart::Config c;
    c.points = points(n);
    c.color = QColor(0x0E, 0xA5, 0xE9);
    c.height = 220;
    c.emptyText = QStringLiteral("Sem serie mensal.");
    c.maxPointsWithoutScroll = 8;
    c.minPointSpacing = 56;
    return c;
}

// The text a scene item draws, rich (the chart's own axis labels) or plain (the point labels);
// none for an item that draws no text.
std::optional<QString> itemText(QGraphicsItem* item) {
    // Neither text class derives from the other, so each needs its own cast. The optional keeps an
    // item without text apart from a text item whose string is empty.
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) return text->toPlainText();
    if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) return text->text();
    return std::nullopt;
}

// The texts the chart's scene shows (labels hidden for want of room are left out).
QStringList shownTexts(QWidget* root) {
    QStringList texts;
    for (QGraphicsView* view : root->findChildren<QGraphicsView*>()) {
        // A view may have no scene set, and scene() is then null.
        if (!view->scene()) continue;
        for (QGraphicsItem* item : view->scene()->items())
            if (const auto text = itemText(item); text && item->isVisible()) texts << *text;
    }
    return texts;
}

// The chart's visible texts with the rectangles they take in their view's coordinates.
QList<std::pair<QString, QRectF>> shownTextRects(QWidget* root) {
    QList<std::pair<QString, QRectF>> out;
    for (QGraphicsView* view : root->findChildren<QGraphicsView*>()) {
        if (!view->scene()) continue;
        // items() returns the whole scene, not just the part scrolled into sight, so labels
        // outside the visible area are collected too. The rectangle goes from item to scene to
        // view coordinates, where mapFromScene rounds to whole pixels; callers must allow for
        // about a pixel of error.
        for (QGraphicsItem* item : view->scene()->items())
            if (const auto text = itemText(item); text && item->isVisible())
                out.append(
                    {*text,
                     view->mapFromScene(item->mapToScene(item->boundingRect())).boundingRect().toRectF()});
    }
    return out;
}

}  // namespace series_line_chart_test_detail

// Qt Test runs each slot once per row of the slot with the same name plus _data, and QFETCH reads
// the columns by name and exact type. A new column must therefore be added in both slots.
class SeriesLineChartTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // In the rows with a positive peak the top is 1.2 times the peak and the interval is a quarter
    // of the peak rounded up: 4.2 gives 5.04, and 1.05 becomes 2. Without a positive value the
    // scale falls back to top 4 and interval 1, so the axis never collapses.
    void topIntervalAndTicks_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("peak 10") << QList<double>{2, 10} << 12.0 << 3.0
                                 << QStringList{"12", "9", "6", "3", "0"};
        // Ticks step down from the top, not up from zero: 13.2, 10.2, 7.2, 4.2, 1.2. Zero is then
        // added as the last tick, although the final step is shorter than the interval.
        QTest::newRow("peak 11") << QList<double>{11} << 13.2 << 3.0
                                 << QStringList{"13,2", "10,2", "7,2", "4,2", "1,2", "0"};
        QTest::newRow("all zero") << QList<double>{0, 0} << 4.0 << 1.0
                                  << QStringList{"4", "3", "2", "1", "0"};
        QTest::newRow("all negative")
            << QList<double>{-3, -1} << 4.0 << 1.0 << QStringList{"4", "3", "2", "1", "0"};
        // The last step leaves 0.08, which is still a tick of its own and reads 0,1 just above the
        // closing 0.
        QTest::newRow("peak 3.4") << QList<double>{3.4} << 4.08 << 1.0
                                  << QStringList{"4,1", "3,1", "2,1", "1,1", "0,1", "0"};
        QTest::newRow("peak 4.2") << QList<double>{4.2, 1} << 5.04 << 2.0
                                  << QStringList{"5,0", "3,0", "1,0", "0"};
    }
    void topIntervalAndTicks() {
        QFETCH(QList<double>, values);
        QFETCH(double, top);
        QFETCH(double, interval);
        QFETCH(QStringList, ticks);
        QList<VarkendalLineChartPoint> pts;
        // Only the values matter for the scale, so the label strings stay empty.
        for (double v : values) pts.append({QString(), v, QString()});
        const double t = series_chart::axisTop(series_chart::peak(pts));
        // Tops such as 13.2 and 4.08 have no exact binary form, so the comparison is relative.
        // That works here because no expected top is zero.
        QVERIFY(qFuzzyCompare(t, top));
        QCOMPARE(series_chart::valueInterval(t), interval);
        // The ticks are built from the computed top and interval, not from the expected columns,
        // so this checks the whole chain from values to label text.
        QStringList texts;
        for (double v : series_chart::ticks(t, series_chart::valueInterval(t)))
            texts.append(series_chart::valueLabel(v));
        QCOMPARE(texts, ticks);
    }

    // A value very near a whole number is written without decimals, otherwise with one decimal and
    // a comma. 3.996 is 0.004 away and gives 4, while 3.98 is 0.02 away and keeps its decimal as
    // 4,0. The row -0.004 makes sure that no minus sign is left in front of the zero.
    void valueLabelsNearWholeNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("3.996") << 3.996 << "4";
        QTest::newRow("3.98") << 3.98 << "4,0";
        QTest::newRow("13.2") << 13.2 << "13,2";
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("2.5 away from zero") << 2.5 << "2,5";
        QTest::newRow("-0.004") << -0.004 << "0";
    }
    void valueLabelsNearWholeNumbers() {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(series_chart::valueLabel(value), label);
    }

    // The plot's own axis labels just the multiples of the interval: with interval 3, 6 is
    // labelled and 7.2 is not. A top that falls between two multiples therefore stays unlabelled
    // there.
    void axisLabelsOnlyOnWholeIntervals() {
        QVERIFY(series_chart::showsAxisLabel(4, 1));
        QVERIFY(!series_chart::showsAxisLabel(4.08, 1));
        QVERIFY(series_chart::showsAxisLabel(6, 3));
        QVERIFY(!series_chart::showsAxisLabel(7.2, 3));
    }

    // Either rule is enough to scroll: more points than the limit, or at least two points that
    // need more than the width. With 56 pixels per point, eight need 448, so 448 fits and 447
    // scrolls. A single point is exempt from the width rule but not from the limit, hence the last
    // row.
    void scrollModeByCountAndWidth_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("maxPoints");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("nine over eight, wide") << 9 << 2000.0 << 8 << true;
        QTest::newRow("eight fit") << 8 << 448.0 << 8 << false;
        QTest::newRow("eight do not fit") << 8 << 447.0 << 8 << true;
        QTest::newRow("two wider than the width") << 2 << 100.0 << 8 << true;
        QTest::newRow("one point never by width") << 1 << 10.0 << 8 << false;
        QTest::newRow("one point, limit 0") << 1 << 1000.0 << 0 << true;
    }
    void scrollModeByCountAndWidth() {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(int, maxPoints);
        QFETCH(bool, scroll);
        QCOMPARE(series_chart::isScrollMode(count, width, maxPoints, 56), scroll);
    }

    // Tops are spread evenly over the height less one label: 114 leaves 100 of travel, so index 2
    // of 5 sits at 100 * 2 / 4 = 50. A single label has no neighbours to spread between and is
    // centred. A height that is zero or infinite, or a count of zero, yields no slot instead of a
    // number.
    void pinnedLabelSlots_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("height");
        QTest::addColumn<std::optional<double>>("top");
        QTest::newRow("one tick centred") << 0 << 1 << 114.0 << std::optional<double>(50);
        QTest::newRow("first at top") << 0 << 5 << 114.0 << std::optional<double>(0);
        QTest::newRow("last at bottom") << 4 << 5 << 114.0 << std::optional<double>(100);
        QTest::newRow("middle") << 2 << 5 << 114.0 << std::optional<double>(50);
        QTest::newRow("no height") << 0 << 5 << 0.0 << std::optional<double>();
        QTest::newRow("no ticks") << 0 << 0 << 114.0 << std::optional<double>();
        QTest::newRow("not finite") << 0 << 3 << std::numeric_limits<double>::infinity()
                                    << std::optional<double>();
    }
    void pinnedLabelSlots() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(double, height);
        QFETCH(std::optional<double>, top);
        QCOMPARE(series_chart::pinnedSlotTop(index, count, height), top);
    }

    // The tests use four points, so indexes 0 to 3 are valid. The position is rounded first and
    // checked against the range afterwards: 3.4 becomes 3, while 3.5 becomes 4 and gives -1. On
    // the left, -0.4 still reaches point 0 and -0.6 does not.
    void tooltipIndexByRounding_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        QTest::newRow("on a point") << 2.0 << 2;
        QTest::newRow("rounds up") << 1.6 << 2;
        QTest::newRow("rounds to first") << -0.4 << 0;
        QTest::newRow("left of the points") << -0.6 << -1;
        QTest::newRow("right of the points") << 3.5 << -1;
        QTest::newRow("last") << 3.4 << 3;
    }
    void tooltipIndexByRounding() {
        QFETCH(double, x);
        QFETCH(int, index);
        QCOMPARE(series_chart::pointIndexAt(x, 4), index);
    }

    // With no points the chart builds its label in place of a plot, so plot() is null and callers
    // must check it. The configured height still holds, which keeps the surrounding layout steady.
    void emptySeriesShowsOnlyItsText() {
        auto c = series_line_chart_test_detail::config(0);
        VarkendalSeriesLineChart chart(c);
        QVERIFY(chart.emptyLabel());
        QCOMPARE(chart.emptyLabel()->text(), QStringLiteral("Sem serie mensal."));
        QCOMPARE(chart.height(), 220);
        QVERIFY(!chart.plot());
    }

    void drawsTheLineWithItsAxes() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The chart is created without a parent; adding it to the layout hands it to the window,
        // which deletes it at the end of the test.
        auto* chart = new VarkendalSeriesLineChart(series_line_chart_test_detail::config(4));
        layout->addWidget(chart);
        window.resize(900, 400);
        window.show();
        // Sizes are final only once the window is on screen, and everything checked below depends
        // on the width.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!chart->isScrollMode());
        QCOMPARE(chart->plot()->xLabels(), (QStringList{"P0", "P1", "P2", "P3"}));
        // Peak 8: top 9.6, interval 2.
        QCOMPARE(chart->plot()->yLabels(), (QStringList{"0", "2", "4", "6", "8"}));
        QCOMPARE(chart->plot()->dotCount(), 4);
        QVERIFY(chart->plot()->tooltipsEnabled());
        QVERIFY(chart->plotShowsValueLabels());
        // The touched position is rounded as well: 2.6 lands on point 3, and 4.2 rounds to 4, past
        // the last of the four points.
        QCOMPARE(chart->plot()->touchedPoint(4.2), -1);
        QCOMPARE(chart->plot()->touchedPoint(2.6), 3);
        QVERIFY(!chart->showsHint());
        // The last point's label is centred on the plot's edge: the chart keeps room for its half.
        const QFontMetrics metrics(chart->plot()->xLabelFont());
        QVERIFY(chart->plot()->edgeLabelRoom().right() >=
                metrics.horizontalAdvance(QStringLiteral("P3")) / 2);
        // The capture after the line's 350 ms entry.
        QTest::qWait(400);
        test::grabToPng(&window, QStringLiteral("series_chart_line"));
    }

    // Day keys wider than the value labels' band: the first and last points keep their labels.
    void everyPointKeepsItsLabelWhateverItsWidth_data() {
        // The rows cover wide, short and mixed labels, and a single point whose label is first and
        // last at once.
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("day keys") << QStringList{"2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05"};
        QTest::newRow("short") << QStringList{"P0", "P1", "P2"};
        QTest::newRow("month and week keys") << QStringList{"2026-1", "2026-2", "2026-W03"};
        QTest::newRow("one point") << QStringList{"2026-03-02"};
    }
    void everyPointKeepsItsLabelWhateverItsWidth() {
        QFETCH(QStringList, labels);
        auto c = series_line_chart_test_detail::config(0);
        // The hundreds used as values cannot be mistaken for any of the expected labels when the
        // scene texts are searched.
        for (int i = 0; i < labels.size(); ++i)
            c.points.append({labels[i], 100.0 * (i + 1), QStringLiteral("Ponto %1").arg(i)});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* chart = new VarkendalSeriesLineChart(c);
        layout->addWidget(chart);
        window.resize(900, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!chart->isScrollMode());
        QVERIFY(chart->plotShowsValueLabels());
        // Lets pending layout and paint events run, so that the scene holds its final labels
        // before it is read.
        QCoreApplication::processEvents();
        const QStringList shown = series_line_chart_test_detail::shownTexts(chart);
        for (const QString& label : labels) QVERIFY2(shown.contains(label), qPrintable(label));
        test::grabToPng(&window, QStringLiteral("series_chart_labels_%1").arg(labels.size()));
    }

    // The gains tab's day keys: every point's label is drawn, whole and apart from its
    // neighbours, whether the points fit the width or the plot scrolls.
    void everyDayKeyIsDrawnApart_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("scroll");
        // With a limit of 6 points and 64 pixels each, six points need 384 and scroll by width
        // alone. The 420 window still scrolls, since the plot gets less than the window's full
        // width. Fourteen and thirty-one points exceed the limit at any width.
        QTest::newRow("six at 1366") << 6 << 1366 << false;
        QTest::newRow("six at 420") << 6 << 420 << true;
        QTest::newRow("fourteen at 1366") << 14 << 1366 << true;
        QTest::newRow("thirty-one at 700") << 31 << 700 << true;
    }
    void everyDayKeyIsDrawnApart() {
        QFETCH(int, count);
        QFETCH(int, windowWidth);
        QFETCH(bool, scroll);
        auto c = series_line_chart_test_detail::config(0);
        c.maxPointsWithoutScroll = 6;
        c.minPointSpacing = 64;
        c.height = 280;
        QStringList labels;
        for (int i = 0; i < count; ++i) {
            labels << QDate(2026, 3, 2).addDays(i).toString(Qt::ISODate);
            // Multiplying by 7 modulo 5 makes the line zigzag instead of climb: the values run 40,
            // 120, 200, 80, 160 and then repeat.
            c.points.append({labels.back(), 40.0 * ((i * 7) % 5 + 1), QStringLiteral("Ponto %1").arg(i)});
        }
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* chart = new VarkendalSeriesLineChart(c);
        layout->addWidget(chart);
        window.resize(windowWidth, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(chart->isScrollMode(), scroll);
        QCoreApplication::processEvents();
        test::grabToPng(&window, QStringLiteral("series_chart_days_%1_%2").arg(count).arg(windowWidth));
        const QList<std::pair<QString, QRectF>> shown = series_line_chart_test_detail::shownTextRects(chart);
        // Missing labels are gathered first, so a failure names all of them and not just the
        // first.
        QStringList missing;
        for (const QString& label : labels) {
            const auto it =
                std::find_if(shown.begin(), shown.end(), [&](const auto& t) { return t.first == label; });
            if (it == shown.end()) missing << label;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        // Neighbouring labels do not overlap, and none leaves the plot's view.
        QList<QRectF> rects;
        // Drops the value and axis texts, leaving one rectangle per day key. The dates are all
        // different, so a text identifies its point.
        for (const auto& [text, rect] : shown)
            if (labels.contains(text)) rects << rect;
        // The scene returns items in stacking order, so they must be sorted from left to right
        // before neighbours can be compared.
        std::sort(rects.begin(), rects.end(),
                  [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        // One pixel of overlap is tolerated because the rectangles were rounded to whole pixels.
        for (int i = 1; i < rects.size(); ++i)
            QVERIFY2(rects[i - 1].right() <= rects[i].left() + 1.0, qPrintable(labels.value(i)));
        // While scrolling, the plot is the wide widget inside the scroll area, so this rectangle
        // spans the whole series and not just the part in sight.
        const QRectF viewRect(QPointF(0, 0), QSizeF(chart->plot()->view()->size()));
        for (const QRectF& r : rects) QVERIFY(viewRect.adjusted(-1, -1, 1, 1).contains(r));
    }

    // The two widths sit on either side of the limit: below 600 the chart shows its hint, turns
    // tooltips off and keeps the scroll bar visible. From 600 on, all three are reversed.
    void scrollsWithPinnedLabelsAndANarrowHint_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("hint");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void scrollsWithPinnedLabelsAndANarrowHint() {
        QFETCH(int, windowWidth);
        QFETCH(bool, hint);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Without margins the chart is exactly as wide as the window, which the one-pixel
        // difference between the rows relies on.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* chart = new VarkendalSeriesLineChart(series_line_chart_test_detail::config(12));
        layout->addWidget(chart);
        window.resize(windowWidth, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(chart->isScrollMode());
        QVERIFY(chart->pinnedLabels()->isVisible());
        QCOMPARE(chart->scrollArea()->widget(), chart->plot());
        // Twelve points need 672 pixels, more than either window offers, so there is something to
        // scroll in both rows.
        QVERIFY(chart->plot()->width() >= 12 * 56);
        QVERIFY(!chart->plotShowsValueLabels());
        // Peak 16: top 19.2, interval 4.
        QCOMPARE(chart->pinnedLabelTexts(), (QStringList{"19,2", "15,2", "11,2", "7,2", "3,2", "0"}));
        QCOMPARE(chart->showsHint(), hint);
        QCOMPARE(chart->plot()->tooltipsEnabled(), !hint);
        QCOMPARE(chart->scrollArea()->horizontalScrollBarPolicy(),
                 hint ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        test::grabToPng(&window, QStringLiteral("series_chart_%1").arg(windowWidth));
    }

    // The point labels are plain texts drawn by the chart itself: each one takes the box and
    // paints the pixels the chart's own rich-text axis label (margin 0.5) would, in both looks,
    // whether the points fit or the plot scrolls.
    void pointLabelsDrawAsTheAxisLabelsWould_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("four fit, light") << 4 << 900 << false << false;
        QTest::newRow("four fit, dark") << 4 << 900 << true << false;
        QTest::newRow("thirty scroll, light") << 30 << 700 << false << true;
        QTest::newRow("thirty scroll, dark") << 30 << 700 << true << true;
    }
    void pointLabelsDrawAsTheAxisLabelsWould() {
        QFETCH(int, count);
        QFETCH(int, windowWidth);
        QFETCH(bool, dark);
        QFETCH(bool, scroll);
        auto c = series_line_chart_test_detail::config(0);
        QStringList labels;
        for (int i = 0; i < count; ++i) {
            // Every third label is a day key and the others are month texts with a cedilla, so
            // both digits and accented letters go through the comparison.
            labels << (i % 3 ? QStringLiteral("Março %1/24").arg(i)
                             : QDate(2026, 3, 2).addDays(i).toString(Qt::ISODate));
            c.points.append({labels.back(), 10.0 + (i * 7) % 5, QStringLiteral("Ponto %1").arg(i)});
        }
        QWidget window;
        // The palette is set on the window, and the chart and its plot inherit it once they become
        // its children.
        if (dark) {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, QColor(0x12, 0x14, 0x18));
            palette.setColor(QPalette::Base, QColor(0x12, 0x14, 0x18));
            palette.setColor(QPalette::WindowText, QColor(0xE8, 0xEA, 0xED));
            window.setPalette(palette);
        }
        auto* layout = new QVBoxLayout(&window);
        auto* chart = new VarkendalSeriesLineChart(c);
        layout->addWidget(chart);
        window.resize(windowWidth, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(chart->isScrollMode(), scroll);
        QCoreApplication::processEvents();
        // Reading the expected colour from the plot's own palette lets the same check serve both
        // looks.
        const QColor text = chart->plot()->palette().color(QPalette::WindowText);
        int compared = 0;
        for (QGraphicsView* view : chart->findChildren<QGraphicsView*>()) {
            for (QGraphicsItem* item : view->scene()->items()) {
                auto* plain = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                if (!plain) continue;
                // A label may be shortened to fit, so a text ending in dots is accepted as well as
                // a complete one.
                QVERIFY2(labels.contains(plain->text()) || plain->text().endsWith(QStringLiteral("...")),
                         qPrintable(plain->text()));
                QCOMPARE(plain->brush().color(), text);
                // The reference item belongs to no scene. It takes the same text, including any
                // shortening, with the plot's font and colour, so a difference can come only from
                // how the two items measure or draw.
                QGraphicsTextItem rich;
                rich.document()->setDocumentMargin(0.5);
                rich.setFont(chart->plot()->xLabelFont());
                rich.setDefaultTextColor(text);
                rich.setPlainText(plain->text());
                QCOMPARE(plain->boundingRect(), rich.boundingRect());
                const auto paint = [&](QGraphicsItem* drawn) {
                    // toSize rounds to the nearest pixel and may cut a fraction off the box; two
                    // spare pixels on each axis keep the outermost ones in the comparison.
                    QImage image(drawn->boundingRect().size().toSize() + QSize(2, 2),
                                 QImage::Format_ARGB32_Premultiplied);
                    // A new QImage holds undefined pixels, so it is filled before drawing.
                    // Blending over the look's base colour also makes antialiased edges
                    // comparable.
                    image.fill(chart->plot()->palette().color(QPalette::Base));
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    QStyleOptionGraphicsItem option;
                    // No view is painting here to supply the exposed area, so the full box is
                    // passed to have the whole text drawn.
                    option.exposedRect = drawn->boundingRect();
                    drawn->paint(&painter, &option, nullptr);
                    painter.end();
                    return image;
                };
                QCOMPARE(paint(plain), paint(&rich));
                ++compared;
            }
        }
        // Exactly one plain text per point must have been compared. Without this count the test
        // would pass on a scene that held no plain texts at all.
        QCOMPARE(compared, count);
    }

    // The host's formatter replaces the built-in number format: 3 becomes R$ 3. The chart is never
    // shown here, so both the label text and the fixed 72 pixel width of the pinned column must be
    // ready after construction.
    void hostFormatterWritesTheLabels() {
        auto c = series_line_chart_test_detail::config(3);
        c.yLabelFormatter = [](double v) { return QStringLiteral("R$ %1").arg(v); };
        VarkendalSeriesLineChart chart(c);
        QCOMPARE(chart.labelFor(3), QStringLiteral("R$ 3"));
        QCOMPARE(chart.pinnedLabels()->width(), 72);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// at the end, after the class definition.
VK_TEST_CLASS(SeriesLineChartTest)
#include "test_series_line_chart.moc"
