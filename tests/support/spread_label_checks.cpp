#include "support/spread_label_checks.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace vk::test {

namespace spread_label_checks_detail {

struct Place {
    QLayout* layout = nullptr;
    int index = -1;
};

// The layout that holds `widget` as one of its own items, searched from `layout` down.
Place placeIn(QLayout* layout, const QWidget* widget) {
    if (!layout) return {};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        if (item->widget() == widget) return {layout, i};
        if (QLayout* inner = item->layout()) {
            const Place found = placeIn(inner, widget);
            if (found.index >= 0) return found;
        }
    }
    return {};
}

bool vertical(const QBoxLayout* box) {
    return box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
}

bool shown(QLayoutItem* item) {
    if (QWidget* w = item->widget()) return !w->isHidden();
    return item->layout() != nullptr;
}

int visibleItems(const QLayout* layout) {
    int count = 0;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayoutItem* item = layout->itemAt(i); item && shown(item)) ++count;
    return count;
}

QString describe(const QLabel* label) {
    QString name = QString::fromLatin1(label->metaObject()->className());
    if (!label->objectName().isEmpty()) name += QLatin1Char('#') + label->objectName();
    return name + QStringLiteral(" \"") + label->text().simplified().left(60) + QStringLiteral("\"");
}

// The height an item of a row asks for at the width it got: its lines for one whose height
// follows its width, its size hint otherwise, never less than its minimum.
int neededHeight(QLayoutItem* item) {
    const int width = item->geometry().width();
    const int own =
        item->hasHeightForWidth() && width > 0 ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(own, item->minimumSize().height());
}

// Whether the layout (a row of a column) was handed its room on purpose by the column it stands in:
// a stretch factor or an alignment there.
bool rowGivenRoom(const QLayout* row) {
    auto* column = qobject_cast<QBoxLayout*>(row->parent());
    if (!column || !vertical(column)) return false;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (item && item->layout() == row)
            return column->stretch(i) > 0 || (item->alignment() & Qt::AlignVertical_Mask);
    }
    return false;
}

// Whether a grid gives the rows of `item` their room on purpose: a stretch factor, or a minimum
// height of their own at least `height`.
bool gridRowsGivenRoom(const QGridLayout* grid, int index, int height) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    int least = 0;
    for (int r = row; r < row + rows; ++r) {
        if (grid->rowStretch(r) > 0) return true;
        least += grid->rowMinimumHeight(r);
    }
    return least >= height;
}

// The most that an item beside the label on its row (a row layout, its row of a grid, its row of a
// form) needs of height; -1 when one takes what room there is (it grows vertically), so that
// the row's height is not the label's doing.
int tallestNeighbour(QLayout* layout, int index) {
    const QRect at = layout->itemAt(index)->geometry();
    int tallest = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (i == index || !item || item->isEmpty()) continue;
        const QRect box = item->geometry();
        if (box.bottom() < at.top() || box.top() > at.bottom()) continue;
        if (item->expandingDirections() & Qt::Vertical) return -1;
        tallest = std::max(tallest, neededHeight(item));
    }
    return tallest;
}

QString columnFault(QLabel* label, QBoxLayout* column, int index, int line) {
    // A lone label has no lines of its column to spread apart: the room frames it (a message
    // centred where a picture goes).
    if (visibleItems(column) < 2) return {};
    if (column->stretch(index) > 0) return {};
    const int needed = label->heightForWidth(label->width());
    if (needed <= 0) return {};
    const int own = std::max(needed, label->minimumHeight());
    if (label->height() - own < line) return {};
    return QStringLiteral(
               "%1 is %2 px tall where its lines need %3 px at its width of %4 px: "
               "an empty band spreads the lines of its column")
        .arg(describe(label))
        .arg(label->height())
        .arg(needed)
        .arg(label->width());
}

// A label on a row (a row layout, a grid, a form) takes the row's height, which its neighbours
// may ask for: it is spread only when the band it holds is its own doing, no neighbour needing
// the height it was given.
QString rowFault(QLabel* label, QLayout* layout, int index, int line) {
    if (visibleItems(layout) < 2) return {};
    if (auto* grid = qobject_cast<QGridLayout*>(layout);
        grid && gridRowsGivenRoom(grid, index, label->height() - line))
        return {};
    if (qobject_cast<QBoxLayout*>(layout) && rowGivenRoom(layout)) return {};
    const int needed = label->heightForWidth(label->width());
    if (needed <= 0) return {};
    const int own = std::max(needed, label->minimumHeight());
    const int neighbour = tallestNeighbour(layout, index);
    if (neighbour < 0) return {};
    if (label->height() - std::max(own, neighbour) < line) return {};
    const QString where = qobject_cast<QFormLayout*>(layout)   ? QStringLiteral("its row of a form")
                          : qobject_cast<QGridLayout*>(layout) ? QStringLiteral("its row of a grid")
                                                               : QStringLiteral("its row");
    return QStringLiteral(
               "%1 is %2 px tall where its lines need %3 px at its width of %4 px and nothing on %5 "
               "needs more than %6 px: an empty band spreads the lines around it")
        .arg(describe(label))
        .arg(label->height())
        .arg(needed)
        .arg(label->width())
        .arg(where)
        .arg(neighbour);
}

}  // namespace spread_label_checks_detail

QStringList spreadWrappedLabels(QWidget* root) {
    namespace d = spread_label_checks_detail;
    QStringList faults;
    if (!root) return faults;
    const auto labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (!label->isVisible() || !label->wordWrap() || label->text().trimmed().isEmpty() ||
            !label->pixmap().isNull() || label->width() <= 0)
            continue;
        QWidget* holder = label->parentWidget();
        const d::Place place = holder ? d::placeIn(holder->layout(), label) : d::Place{};
        if (!place.layout) continue;
        // Given the room on purpose, or placed in it keeping its own height.
        if (place.layout->itemAt(place.index)->alignment() & Qt::AlignVertical_Mask) continue;
        if (label->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) continue;
        const int line = QFontMetrics(label->font()).lineSpacing();
        QString fault;
        if (auto* box = qobject_cast<QBoxLayout*>(place.layout); box && d::vertical(box))
            fault = d::columnFault(label, box, place.index, line);
        else
            fault = d::rowFault(label, place.layout, place.index, line);
        if (!fault.isEmpty()) faults << fault;
    }
    return faults;
}

}  // namespace vk::test
