#pragma once

// What the keys-and-layout tables judge on a shown page, shared by the table over the route
// pages and the one over the desk's views and the settings pages.
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace vk::test {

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
