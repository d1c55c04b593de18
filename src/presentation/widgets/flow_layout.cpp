#include "presentation/widgets/flow_layout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace vk {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Where an item shorter than its row sits in it: where it was told to, else a text or a control
// of a set height (a chip, a button, a field) on the row's middle line, level with the chips
// beside it as a row laid out by a box layout shows them; a card that may grow keeps the top.
Qt::Alignment FlowLayout::rowAlignment(const QLayoutItem* item) {
    const Qt::Alignment told = item->alignment() & Qt::AlignVertical_Mask;
    if (told) return told;
    const QWidget* w = item->widget();
    if (!w) return Qt::AlignTop;
    const bool grows = w->sizePolicy().verticalPolicy() & QSizePolicy::GrowFlag;
    return qobject_cast<const QLabel*>(w) || !grows ? Qt::AlignVCenter : Qt::AlignTop;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // The items of the row being filled, with their places, set once the row's height is known.
    QList<QPair<QLayoutItem*, QRect>> row;
    const auto placeRow = [&] {
        if (apply)
            for (const auto& [item, place] : row) {
                if (m_uniformRows) {
                    item->setGeometry(QRect(place.topLeft(), QSize(place.width(), rowHeight)));
                    continue;
                }
                const int room = rowHeight - place.height();
                const Qt::Alignment align = rowAlignment(item);
                const int drop = align & Qt::AlignBottom ? room : align & Qt::AlignVCenter ? room / 2 : 0;
                item->setGeometry(place.translated(0, drop));
            }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        const int width = std::min(hint.width(), std::max(1, area.width()));
        if (x > area.x() && x + width > area.right() + 1) {
            placeRow();
            x = area.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), QSize(width, hint.height()))});
        x += width + m_gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    placeRow();
    return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace vk
