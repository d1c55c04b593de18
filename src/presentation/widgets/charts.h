#pragma once

// The charts module as the screens reach it: loaded the first time a chart is made.
#include "presentation/widgets/qt_charts/charts_module.h"

namespace vk::charts {

// The module's table; nullptr (the reason in the log) when it is missing or of another build.
const Module* module();

// What a chart's place shows without the module: a line in words, never an empty hole.
QWidget* unavailable(QWidget* parent);

}  // namespace vk::charts
