#include "presentation/features/finance/view/finance_revenue_pie.h"

#include "presentation/widgets/charts.h"

#include <memory>

namespace vk {

QWidget* createFinanceRevenuePie(const QList<FinancePieSection>& sections, double total,
                                 const QColor& gapColor, const QColor& labelColor, QWidget* parent) {
    // Radius 58 with a hole of 42 in a 170-high chart: the sizes are fractions of the chart.
    constexpr double kHeight = 170.0;
    const charts::Module* module = charts::module();
    QWidget* view = nullptr;
    if (module) {
        QList<charts::PieSlice> slices;
        for (const FinancePieSection& section : sections) {
            const double share = total > 0 ? section.amount / total * 100.0 : 0.0;
            slices.append({financePercentText(share), section.amount, section.color, labelColor});
        }
        // The ring is too thin to carry its share inside: written beside it, in the panel's text
        // colour, which reads in both looks. The gaps between sections take the panel colour.
        charts::PieLook look;
        look.border = gapColor;
        look.labelsOutside = true;
        look.labelArmLength = 0.12;
        const std::unique_ptr<charts::PiePlot> plot(module->piePlot(slices, look, parent));
        plot->setSizes(2 * 58.0 / kHeight, 2 * 42.0 / kHeight);
        view = plot->widget();
    } else {
        view = charts::unavailable(parent);
    }
    view->setObjectName(QStringLiteral("financeRevenuePie"));
    view->setFixedHeight(static_cast<int>(kHeight));
    // The chart takes no mouse input, so a drag over it moves the pages.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

}  // namespace vk
