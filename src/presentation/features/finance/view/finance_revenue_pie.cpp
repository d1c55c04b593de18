#include "presentation/features/finance/view/finance_revenue_pie.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>

namespace vk {

QWidget* createFinanceRevenuePie(const QList<FinancePieSection>& sections, double total,
                                 const QColor& gapColor, const QColor& labelColor, QWidget* parent) {
    // Radius 58 with a hole of 42 in a 170-high chart: the sizes are fractions of the chart.
    constexpr double kHeight = 170.0;
    auto* series = new QPieSeries;
    series->setPieSize(2 * 58.0 / kHeight);
    series->setHoleSize(2 * 42.0 / kHeight);
    series->setPieStartAngle(0);  // the top
    series->setPieEndAngle(360);
    for (const FinancePieSection& section : sections) {
        const double share = total > 0 ? section.amount / total * 100.0 : 0.0;
        auto* slice = series->append(financePercentText(share), section.amount);
        slice->setColor(section.color);
        slice->setBorderColor(gapColor);
        slice->setBorderWidth(2);
        slice->setLabelVisible(true);
        // The ring is too thin to carry its share inside: written beside it, in the panel's text
        // colour, which reads in both looks.
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.12);
        slice->setLabelColor(labelColor);
        slice->setLabelBrush(labelColor);
        QFont font = slice->labelFont();
        font.setBold(true);
        font.setPixelSize(11);
        slice->setLabelFont(font);
        slice->setProperty("vkLabel", section.label);
    }
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("financeRevenuePie"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFixedHeight(static_cast<int>(kHeight));
    view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    view->setFrameShape(QFrame::NoFrame);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

}  // namespace vk
