/*
 * Turns Enter on a view's current row into its activated signal through an event filter, and lets
 * Up and Down typed elsewhere move a list's current row. While the filter emits, enterOn names the
 * view, which is how activatedByEnter tells a key from a double click.
 */
#include "presentation/widgets/row_activation.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <algorithm>
#include <utility>

namespace vk {

namespace row_activation_detail {

// The view whose Enter is being sent as its activation, while it is.
const QAbstractItemView* enterOn = nullptr;

class EnterOnRows : public QObject {
  public:
    explicit EnterOnRows(QAbstractItemView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_view || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The keypad's Enter carries KeypadModifier, so that one is ignored; Ctrl, Shift or Alt
        // leave the key to others.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid()) return false;
        // Repeats are swallowed, not passed on, or a held key would reach the dialog's default
        // button.
        if (key->isAutoRepeat()) return true;
        // The previous view is put back afterwards, so an activation nested in another's handler
        // leaves the outer one marked.
        const QAbstractItemView* outer = std::exchange(enterOn, m_view);
        Q_EMIT m_view->activated(current);
        enterOn = outer;
        return true;
    }

  private:
    QAbstractItemView* m_view;
};

}  // namespace row_activation_detail

bool activatedByEnter(const QAbstractItemView* view) {
    return view && row_activation_detail::enterOn == view;
}

void keepEnterOnRows(QAbstractItemView* view) {
    view->installEventFilter(new row_activation_detail::EnterOnRows(view));
}

bool stepCurrentRow(QAbstractItemView* list, int key) {
    if (key != Qt::Key_Down && key != Qt::Key_Up) return false;
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model || model->rowCount() == 0) return false;
    const int rows = model->rowCount();
    const int current = list->currentIndex().row();
    // With no current row, current is -1: Down gives row 0, and Up gives max(-2, 0), also row 0.
    const int next = key == Qt::Key_Down ? std::min(current + 1, rows - 1) : std::max(current - 1, 0);
    const QModelIndex index = model->index(next, 0);
    list->setCurrentIndex(index);
    list->scrollTo(index);
    return true;
}

}  // namespace vk
