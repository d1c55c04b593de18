#pragma once

#include <QMargins>
#include <QRect>

class QPainter;
class QWidget;

namespace vk {

// The finance panel (FinanceDarkPanel's look) painted into a rectangle, for lists that paint
// their cards: `outer` is the whole room of the card, shadow included, as the widget's rect.
void paintFinancePanel(QPainter* p, const QRect& outer, const QWidget* context);
// The margins between the room of a card and its painted box (the shadow's room).
QMargins financePanelShadowMargins();

}  // namespace vk
