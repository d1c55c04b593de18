#pragma once

// What the keys-and-layout tables judge on a shown page, shared by the table over the route
// pages and the one over the desk's views and the settings pages.
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <functional>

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

// The faults of every other tab of the page, each picked on its bar as the operator does and
// judged like the page (`settle` lets what the pick started finish; `grab` is told each tab's
// index), each fault prefixed with its tab's title. Nothing is judged once the page went away.
inline QStringList otherTabsFaults(QWidget* window, const QPointer<QWidget>& page,
                                   const std::function<void()>& settle,
                                   const std::function<void(int)>& grab) {
    QStringList faults;
    if (!page) return faults;
    const QList<QTabBar*> bars = page->findChildren<QTabBar*>();
    for (const QPointer<QTabBar> bar : bars) {
        if (!bar || !bar->isVisible()) continue;
        const int shown = bar->currentIndex();
        for (int i = 0; bar && i < bar->count(); ++i) {
            if (i == shown || !bar->isTabEnabled(i) || !bar->isTabVisible(i)) continue;
            const QString tab = bar->tabText(i);
            bar->setCurrentIndex(i);
            settle();
            if (!page) return faults;
            grab(i);
            for (const QString& fault : pageFaults(window, page))
                faults << QStringLiteral("aba \"%1\": %2").arg(tab, fault);
        }
    }
    return faults;
}

}  // namespace vk::test
