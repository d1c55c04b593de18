/*
 * Sets cards out in one or two columns, pairing them in the order they were added and leaving each
 * its own height. arrange() is the one pass behind both heightForWidth(), which only measures, and
 * setGeometry(), which also places the items, so the two follow the same rules. Items that are
 * hidden or empty take neither room nor a gap.
 */
#include "presentation/widgets/card_columns_layout.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>

namespace vk {

namespace {

int itemHeight(const QLayoutItem* item, int width) {
    // A card whose height depends on its width is asked at the width it will get, as wrapped text
    // grows taller in a half column.
    const int wanted = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::clamp(wanted, item->minimumSize().height(), item->maximumSize().height());
}

bool takesRoom(const QLayoutItem* item) {
    // isHidden() and not isVisible(), so that cards count while the page itself is not shown yet.
    return !(item->widget() && item->widget()->isHidden()) && !item->isEmpty();
}

}  // namespace

CardColumnsLayout::CardColumnsLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

CardColumnsLayout::~CardColumnsLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void CardColumnsLayout::addItem(QLayoutItem* item) {
    // The cards are read row by row, each card whole before the next (left, then right): each is
    // a part of the page read on its own.
    if (QWidget* card = item->widget()) card->setProperty("vkReadingRegion", true);
    m_items.append({item, m_nextFullRow});
    m_nextFullRow = false;
}

void CardColumnsLayout::addFullRow(QWidget* widget) {
    // addWidget() comes back through addItem(), which receives only the item; the flag carries the
    // request there.
    m_nextFullRow = true;
    addWidget(widget);
    m_nextFullRow = false;
}

void CardColumnsLayout::addFullRow(QLayout* layout) {
    addChildLayout(layout);
    m_items.append({layout, true});
    invalidate();
}

QLayoutItem* CardColumnsLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem* CardColumnsLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index).item;
}

int CardColumnsLayout::columnsFor(int width) const {
    int page = width;
    // The nearest scroll area's outer width decides, as it stays the same when a scroll bar comes
    // or goes, so the columns do not flip with it. Outside a scroll area the given width decides.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            page = area->width();
            break;
        }
    return page >= kTwoColumnWidth ? 2 : 1;
}

QSize CardColumnsLayout::minimumSize() const {
    QSize size;
    for (const Entry& e : m_items)
        if (takesRoom(e.item)) size = size.expandedTo(e.item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize CardColumnsLayout::sizeHint() const {
    QSize size;
    for (const Entry& e : m_items)
        if (takesRoom(e.item)) size = size.expandedTo(e.item->sizeHint());
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return QSize(size.width(), heightForWidth(size.width()));
}

int CardColumnsLayout::heightForWidth(int width) const {
    // The height of 0 does no harm: arrange() reads only the position and width.
    return arrange(QRect(0, 0, width, 0), false);
}

void CardColumnsLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardColumnsLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int full = std::max(1, area.width());
    const int columns = columnsFor(rect.width());
    const int columnWidth = columns == 2 ? std::max(1, (full - m_gap) / 2) : full;
    int y = area.y();
    bool first = true;
    QLayoutItem* pending = nullptr;  // the left card of a row still waiting for its right one
    const auto place = [&](QLayoutItem* item, int x, int width, int height) {
        if (apply) item->setGeometry(QRect(x, y, width, height));
    };
    const auto closeRow = [&](QLayoutItem* right) {
        if (!right) {
            // A card without a partner takes the whole row rather than leave half of it empty.
            const int alone = itemHeight(pending, full);
            place(pending, area.x(), full, alone);
            y += alone;
        } else {
            const int leftHeight = itemHeight(pending, columnWidth);
            const int rightHeight = itemHeight(right, columnWidth);
            place(pending, area.x(), columnWidth, leftHeight);
            // Set from the right edge, so an odd pixel widens the gap: 1001 wide with a gap of 16
            // gives columns of 492 and a right card at 509.
            place(right, area.x() + full - columnWidth, columnWidth, rightHeight);
            y += std::max(leftHeight, rightHeight);
        }
        pending = nullptr;
    };
    for (const Entry& e : m_items) {
        if (!takesRoom(e.item)) continue;
        const bool ownRow = e.fullRow || columns == 1;
        if (ownRow || !pending) {
            // The waiting card is closed first, which moves y below it; only then comes the gap.
            // Cards A, B, C and a full row D give A beside B, C across the row, then D.
            if (pending) closeRow(nullptr);
            if (!first) y += m_gap;
            first = false;
        }
        if (ownRow) {
            const int height = itemHeight(e.item, full);
            place(e.item, area.x(), full, height);
            y += height;
        } else if (!pending) {
            // Not placed yet: its width depends on whether a partner follows.
            pending = e.item;
        } else {
            closeRow(e.item);
        }
    }
    if (pending) closeRow(nullptr);
    // y began below the top margin, so both margins are counted, even with no items.
    return y - rect.y() + m.bottom();
}

}  // namespace vk
