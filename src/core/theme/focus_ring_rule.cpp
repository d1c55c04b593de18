/*
 * Builds the text of a :focus rule, taking the ring's colour from focusRingColor().
 */
#include "core/theme/focus_ring_rule.h"

#include "core/theme/contrast.h"

#include <QStringList>

namespace vk {

QString focusRingRule(const QString& selectors, const QColor& surround, const QColor& fill,
                      const QString& focusedPadding, int radius) {
    QStringList focused;
    // "A, B" becomes "A:focus, B:focus". The split is at every comma, so no single selector may
    // contain one.
    for (const QString& selector : selectors.split(QLatin1Char(','), Qt::SkipEmptyParts))
        focused << selector.trimmed() + QLatin1String(":focus");
    QString rule = focused.join(QLatin1String(", ")) + QLatin1String(" { border: 2px solid ") +
                   focusRingColor(surround, fill).name(QColor::HexRgb) + QLatin1Char(';');
    if (!focusedPadding.isEmpty()) rule += QLatin1String(" padding: ") + focusedPadding + QLatin1Char(';');
    // Zero is written out and gives square corners; a negative radius omits the property.
    if (radius >= 0) rule += QStringLiteral(" border-radius: %1px;").arg(radius);
    return rule + QLatin1String(" }");
}

}  // namespace vk
