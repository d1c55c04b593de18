/*
 * Gives the screens one shared handle on the charts module, and a text label to put in a chart's
 * place when there is none.
 */
#include "presentation/widgets/charts.h"

#include "platform/program_module.h"

#include <QLabel>

namespace vk::charts {

const Module* module() {
    // Made on the first call and kept until the program ends.
    static ProgramModule charts(QStringLiteral("charts"));
    return charts.table<Module>();
}

QWidget* unavailable(QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("Gráfico indisponível: o módulo de gráficos do programa não foi "
                                            "encontrado. Reinstale o programa."),
                             parent);
    label->setObjectName(QStringLiteral("chartUnavailable"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace vk::charts
