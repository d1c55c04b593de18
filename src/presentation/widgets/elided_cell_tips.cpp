/*
 * Shows the whole text of a cut cell in a tooltip, through an event filter on the view's viewport.
 * The filter compares the width the cell asks for with the width it has, and leaves cells with a
 * model tooltip to the view. Setting up a table's columns installs the same filter.
 */
#include "presentation/widgets/elided_cell_tips.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QModelIndex>
#include <QObject>
#include <QTableView>
#include <QToolTip>
#include <QWidget>

namespace vk {

namespace elided_cell_tips_detail {

// Answers the help event over the view's viewport before the view does.
class ElidedCellTips : public QObject {
  public:
    // The view is also the parent, so the filter is destroyed with the view it points to.
    explicit ElidedCellTips(QAbstractItemView* view) : QObject(view), m_view(view) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_view->viewport() || event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        // The model's own tooltip, where it gives one, is the view's to show.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty()) return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = m_view->visualRect(index);
        // A cell that asks for 120 in a column of 80 gets a tip; one that asks for exactly 80 does
        // not.
        if (text.trimmed().isEmpty() || m_view->sizeHintForIndex(index).width() <= cell.width()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        return true;
    }

  private:
    QAbstractItemView* m_view;
};

}  // namespace elided_cell_tips_detail

void tipElidedCells(QAbstractItemView* view) {
    view->viewport()->installEventFilter(new elided_cell_tips_detail::ElidedCellTips(view));
}

void fitValueColumns(QTableView* table, int nameColumn) {
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would overwrite it; the name column must
    // already exist in the header.
    header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    table->setTextElideMode(Qt::ElideRight);
    tipElidedCells(table);
}

}  // namespace vk
