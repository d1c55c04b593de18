#include "core/ui/page_scroll_area.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QScrollBar>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace vk {

namespace page_scroll_area_detail {

// How near the area lies to the focused control: the depth of the innermost widget holding both
// (the focus in the area's own dialog card before a drawer beside it), then how much of it shows.
struct Nearness {
    int depth = -1;
    int shown = 0;
    bool operator>(const Nearness& other) const {
        return depth != other.depth ? depth > other.depth : shown > other.shown;
    }
};

Nearness nearnessOf(const QScrollArea* area, const QWidget* focused) {
    Nearness n;
    n.shown = area->visibleRegion().boundingRect().width() * area->visibleRegion().boundingRect().height();
    const QWidget* common = area->parentWidget();
    while (common && focused && !common->isAncestorOf(focused)) common = common->parentWidget();
    for (const QWidget* w = common; w; w = w->parentWidget()) ++n.depth;
    return n;
}

// Whether a control under `content` takes the focus by Tab: an area holding one is read by
// moving the focus through it, and scrolls to each control.
bool holdsStop(const QWidget* content) {
    if (!content) return false;
    for (const QWidget* w : content->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return true;
    return false;
}

// A house area of a dialog that frames text alone and can scroll: PageUp and PageDown that no
// control took (the focus on the dialog's "Fechar" under it) scroll it, the only way a keyboard
// reads what lies below its fold. Pages of the main window keep their own page keys (the desk
// scrolls its view with them).
bool takesPageKeys(const QScrollArea* area, const QWidget* focused) {
    return qobject_cast<const QDialog*>(area->window()) && area->isVisible() && area->isEnabled() &&
           area->verticalScrollBar()->maximum() > 0 && !(focused && area->isAncestorOf(focused)) &&
           !holdsStop(area->widget());
}

// Watches the area's window for the page keys no control took, and the area for the window it
// lies in (a page placed in the shell, a sheet reparented).
class PageKeys : public QObject {
  public:
    explicit PageKeys(PageScrollArea* area) : QObject(area), m_area(area) { area->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_area) {
            if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
                if (QWidget* window = m_area->window(); window != m_area) window->installEventFilter(this);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress || watched != m_area->window()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool down = key->matches(QKeySequence::MoveToNextPage);
        if (!down && !key->matches(QKeySequence::MoveToPreviousPage)) return false;
        QWidget* focused = QApplication::focusWidget();
        if (!takesPageKeys(m_area, focused)) return false;
        // Only the nearest of the window's house areas answers, whichever filter hears it first;
        // of two as near, the one made first.
        const Nearness mine = nearnessOf(m_area, focused);
        bool before = true;
        for (const QScrollArea* other : m_area->window()->findChildren<QScrollArea*>()) {
            if (other == m_area) {
                before = false;
                continue;
            }
            if (!dynamic_cast<const PageScrollArea*>(other) || !takesPageKeys(other, focused)) continue;
            const Nearness theirs = nearnessOf(other, focused);
            if (theirs > mine || (before && !(mine > theirs))) return false;
        }
        m_area->verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                        : QAbstractSlider::SliderPageStepSub);
        return true;
    }

  private:
    PageScrollArea* m_area;
};

}  // namespace page_scroll_area_detail

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showWhole(now); });
    new page_scroll_area_detail::PageKeys(this);
}

PageScrollArea::PageScrollArea(Qt::Orientation scrolls, QWidget* parent) : PageScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    if (scrolls == Qt::Vertical)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void PageScrollArea::showWhole(QWidget* focused) {
    if (!focused || !widget() || !widget()->isAncestorOf(focused)) return;
    showWholeUpTo(focused, this);
}

void showWholeUpTo(QWidget* focused, const QWidget* outermost) {
    // A little of what lies around the control shows too, as Qt leaves when it scrolls to a stop.
    static constexpr int kRoom = 8;
    if (!focused) return;
    // From the innermost area out: where the control lies in an outer area's content depends on
    // how far the inner ones scrolled.
    for (QWidget* w = focused->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(focused)) {
            const QRect box(focused->mapTo(area->widget(), QPoint(0, 0)), focused->size());
            // A control taller or wider than the view shows its start: margins past half the view
            // would scroll it one way and back at every call, and a dialog's body, which answers
            // each move of what it holds, would recurse without end.
            const QSize view = area->viewport()->size();
            const int xMargin = std::min(box.width() / 2 + kRoom, view.width() / 2);
            const int yMargin = std::min(box.height() / 2 + kRoom, view.height() / 2);
            const int x = box.width() / 2 + kRoom > xMargin ? box.left() - kRoom + xMargin : box.center().x();
            const int y = box.height() / 2 + kRoom > yMargin ? box.top() - kRoom + yMargin : box.center().y();
            area->ensureVisible(x, y, xMargin, yMargin);
        }
        if (w == outermost) break;
    }
}

}  // namespace vk
