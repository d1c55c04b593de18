#pragma once

#include "presentation/features/finance/utils/finance_today.h"

#include <QColor>
#include <QList>

class QWidget;

namespace vk {

// One section of the revenue donut.
struct FinancePieSection {
    QString label;
    double amount = 0.0;
    QColor color;
};

// The revenue donut, 170 high: sections sized by amount from the top clockwise, each titled in
// bold with its share of total ("42.5%") beside it, a hole in the middle and a thin gap (the
// panel colour) between sections. The chart takes no mouse input, so a drag over it moves the pages.
QWidget* createFinanceRevenuePie(const QList<FinancePieSection>& sections, double total,
                                 const QColor& gapColor, const QColor& labelColor, QWidget* parent = nullptr);

}  // namespace vk
