/*
 * Builds the text of a price divergence list, cut to a fixed number of lines, while the caller's
 * function decides how both amounts are written.
 */
#include "presentation/features/sales/utils/price_divergence.h"

#include <algorithm>

namespace vk {

QStringList priceDivergenceLines(const QList<PriceDivergence>& divergences,
                                 const std::function<QString(double)>& money) {
    QStringList lines;
    const qsizetype shown = std::min<qsizetype>(divergences.size(), kPriceDivergenceShownLines);
    for (qsizetype i = 0; i < shown; ++i) {
        const PriceDivergence& d = divergences.at(i);
        lines.append(QStringLiteral("- ") + d.material + QStringLiteral(": informado ") + money(d.informado) +
                     QStringLiteral(" | tabela ") + money(d.tabela));
    }
    // Strictly greater, so exactly ten divergences get no closing line; with 13, ten are listed
    // and this line counts 3.
    if (divergences.size() > kPriceDivergenceShownLines)
        lines.append(QStringLiteral("- ... e mais ") +
                     QString::number(divergences.size() - kPriceDivergenceShownLines) +
                     QStringLiteral(" item(ns)"));
    return lines;
}

}  // namespace vk
