/*
 * Places the child items left to right at their size hints and starts a new row when the next one
 * would pass the right edge; arrange does the walk and setGeometry has it move the items.
 */
#include "presentation/features/caixa/widgets/caixa_flow_layout.h"

#include <QWidget>

namespace vk {

CaixaFlowLayout::CaixaFlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

CaixaFlowLayout::~CaixaFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void CaixaFlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* CaixaFlowLayout::takeAt(int index) {
    // Null past the end is what stops the destructor's loop.
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

QSize CaixaFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void CaixaFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// With apply false nothing moves; the returned height includes both vertical margins.
int CaixaFlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        // In an area 100 wide with a gap of 10, two 45-wide items end exactly at 100 and share a
        // row. The rowHeight test keeps an overwide first item from leaving an empty row above it.
        if (x + hint.width() > area.right() + 1 && rowHeight > 0) {
            x = area.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace vk
