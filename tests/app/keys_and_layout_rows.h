#pragma once

// What the keys-and-layout tables judge on a shown page, shared by the table over the route
// pages and the one over the desk's views and the settings pages.
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace vk::test {

// The parts a page marks as read one after the other (the top bar, then a view's two columns),
// in reading order, and the page itself last for every stop outside them; the page alone when it
// marks none.
inline QList<QWidget*> readingRegions(QWidget* page) {
    QList<QWidget*> marked;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->property("vkReadingRegion").toBool() && w->isVisible()) marked << w;
    const auto at = [](const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    std::stable_sort(marked.begin(), marked.end(), [&at](const QWidget* a, const QWidget* b) {
        const QRect ra = at(a);
        const QRect rb = at(b);
        const bool sameBand = ra.top() < rb.bottom() && rb.top() < ra.bottom();
        return sameBand ? ra.left() < rb.left() : ra.top() < rb.top();
    });
    return marked << page;
}

// Every fault of a page shown in its window: controls cut or under one another, labels cut,
// unnamed controls, and the Tab walk over the page's reading regions (a page with nothing to
// operate, a splash or an empty list, has no stop to walk).
inline QStringList pageFaults(QWidget* window, QWidget* page) {
    QStringList faults = misplacedControls(window) + cutLabels(window) + unnamedControls(page);
    const QList<QWidget*> all = page->findChildren<QWidget*>();
    const bool operable = std::any_of(all.cbegin(), all.cend(), [](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
    });
    if (operable) faults += tabChainFaults(page, readingRegions(page));
    return faults;
}

}  // namespace vk::test
