#include "support/scroll_height_checks.h"

#include <QList>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace vk::test {

namespace scroll_height_checks_detail {

// What `w` needs at `width`, measured here from what Qt says of each part rather than from the
// area's own measure, which is what is judged. An area that resizes what it holds needs what
// that holds inside its frame and its view's margins (an area has no height for its width of its
// own, and its size hint measures wrapped texts at a narrower guessed width); one that does not
// resize it needs that widget's own size.
int neededAt(const QWidget* w, int width) {
    if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget()) {
        // Its frame, its view's margins and a bar beside the view, as it stands at its width.
        const QWidget* view = area->viewport();
        const int across = area->width() - view->width();
        const int around = area->height() - view->height();
        if (!area->widgetResizable()) return area->widget()->height() + around;
        return neededAt(area->widget(), width - across) + around;
    }
    const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    return std::max(height, w->minimumHeight());
}

// The height the area asks its layout for at its width, or the least a layout gives it (a scroll
// area's own minimum leaves room for its bars).
int askedFor(const QScrollArea* area) {
    const int asked =
        area->hasHeightForWidth() ? area->heightForWidth(area->width()) : area->sizeHint().height();
    return std::max(asked, area->minimumSizeHint().height());
}

// How much of the area's view shows: an area held in another one that shows no bar shows only as
// much as that one's view, whatever its own least height leaves sticking out below it.
int shownHeight(const QScrollArea* area) {
    int shown = area->viewport()->height();
    for (const QWidget* w = area->parentWidget(); w; w = w->parentWidget()) {
        const auto* outer = qobject_cast<const QScrollArea*>(w);
        if (outer && outer->widget() && (outer->widget() == area || outer->widget()->isAncestorOf(area)) &&
            !outer->verticalScrollBar()->isVisible())
            shown = std::min(shown, outer->viewport()->height());
    }
    return shown;
}

// Whether the area asks for a height for its width, or is what such an area holds (the area it
// measures what it holds by).
bool measuredOrHeld(const QScrollArea* area) {
    if (area->hasHeightForWidth()) return true;
    for (const QWidget* w = area->parentWidget(); w; w = w->parentWidget())
        if (const auto* outer = qobject_cast<const QScrollArea*>(w); outer && outer->widget() == area)
            return measuredOrHeld(outer);
    return false;
}

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name;
}

}  // namespace scroll_height_checks_detail

QStringList scrollAreasTallerThanTheirContent(QWidget* root, ScrollAreasJudged judged) {
    namespace d = scroll_height_checks_detail;
    QStringList faults;
    if (!root) return faults;
    QList<const QScrollArea*> banded;
    QList<QString> lines;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
        const QWidget* content = area->widget();
        const QWidget* view = area->viewport();
        if (!content || !area->isVisible() || view->width() <= 0 || view->height() <= 0) continue;
        if (judged == ScrollAreasJudged::measuringWhatTheyHold && !d::measuredOrHeld(area)) continue;
        // What it holds is taller than the view: the bar scrolls it, no band.
        if (area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() > 0) continue;
        // Stretched by what holds it beyond what it asks for, or kept at a least height on purpose.
        if (area->height() > d::askedFor(area) + 1) continue;
        const int least = std::max(area->minimumHeight(), area->property("vkLeastHeight").toInt());
        if (least > 0 && area->height() <= least + 1) continue;
        // The view lies inside the frame and the view's margins, as the content does.
        const int needed = d::neededAt(content, view->width());
        const int band = d::shownHeight(area) - needed;
        if (band <= 2) continue;
        banded.append(area);
        lines.append(QStringLiteral("%1 is %2 px taller than what it holds (%3 of %4 px at %5 px wide)")
                         .arg(d::describe(area))
                         .arg(band)
                         .arg(needed)
                         .arg(d::shownHeight(area))
                         .arg(view->width()));
    }
    // Of nested areas, the outermost with the band: the inner one only shows the room it was given.
    for (int i = 0; i < banded.size(); ++i) {
        bool inner = false;
        for (const QScrollArea* other : std::as_const(banded))
            if (other != banded[i] && other->isAncestorOf(banded[i])) inner = true;
        if (!inner) faults << lines[i];
    }
    return faults;
}

}  // namespace vk::test
