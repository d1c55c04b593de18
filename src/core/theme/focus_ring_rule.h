#pragma once

#include <QColor>
#include <QString>

namespace vk {

// The focus ring of a control that carries a style sheet of its own. A widget's own sheet
// outranks the application's, so a private `border` rule hides the application-wide ring; every
// such sheet ends with this rule, which draws the same 2 px ring, black or white (or the grey
// between) as reads at least 3:1 on `surround` (what the control sits on) and beside `fill`
// (its own fill; invalid or transparent for none). `selectors` may list several ("A, B"); each
// gets ":focus". `focusedPadding` (as "4px 12px"), when given, takes back the ring's width from
// the padding so the focus moves nothing; `radius` keeps the control's corners.
QString focusRingRule(const QString& selectors, const QColor& surround, const QColor& fill = QColor(),
                      const QString& focusedPadding = QString(), int radius = -1);

}  // namespace vk
