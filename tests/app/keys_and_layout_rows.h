#pragma once

// What the keys-and-layout tables judge on a shown page, shared by the table over the route
// pages and the one over the desk's views and the settings pages.
#include "support/checked_look_checks.h"
#include "support/cut_combo_checks.h"
#include "support/drop_down_checks.h"
#include "support/elided_title_checks.h"
#include "support/field_mark_checks.h"
#include "support/focus_frame_checks.h"
#include "support/framed_button_checks.h"
#include "support/keyboard_checks.h"
#include "support/row_click_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/scroll_fill_checks.h"
#include "support/sibling_title_checks.h"
#include "support/spread_label_checks.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace vk::test {

// A window whose content needs more room than the screen's area (`screen`, the size it was given)
// gives: its layout then grows the window past the screen, where everything fits, so the checks
// of what is cut, judged against the grown window, would find nothing the screen cuts.
// The window is given back the screen's area as far as its content lets it (a tab that needed more
// grew it, and a window does not shrink by itself), so that every check judges what the screen shows.
inline QStringList roomFaults(QWidget* window, QSize screen) {
    settleLayouts(window);
    if (window->width() > screen.width() || window->height() > screen.height()) {
        window->resize(window->size().boundedTo(screen));
        settleLayouts(window);
    }
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() <= screen.width() && least.height() <= screen.height()) return {};
    return {QStringLiteral("needs at least %1x%2, the screen has %3x%4")
                .arg(least.width())
                .arg(least.height())
                .arg(screen.width())
                .arg(screen.height())};
}

// Every fault of a page shown in its window on a screen whose area is `screen`: a page that needs
// more than it, controls cut or under one another, a list scrolled sideways, texts run together,
// labels cut, figures cut short with an ellipsis, unnamed controls, and the Tab walk over the
// page's reading regions and the buttons in its lists' rows (a page with nothing to operate, a
// splash or an empty list, has no stop to walk).
inline QStringList pageFaults(QWidget* window, QWidget* page, QSize screen) {
    QStringList faults = roomFaults(window, screen) + misplacedControls(window) +
                         sidewaysScrolledLists(window) + textsRunTogether(window) + cutLabels(window) +
                         elidedFigures(window) + unnamedControls(page) + mouseOnlyControls(page);
    faults += repeatedFieldMarks(page);
    faults += cutComboTexts(window) + elidedTextsWithRoom(window);
    faults += spreadWrappedLabels(window);
    faults += scrollBodiesOfAnotherColour(page);
    faults += unevenSiblingTitles(page) + buttonsShortOfTheirBox(page) + linesDownDropDowns(page) +
              checkedButtonsThatLookUnchecked(page);
    const QList<QWidget*> all = page->findChildren<QWidget*>();
    const bool operable = std::any_of(all.cbegin(), all.cend(), [](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
    });
    if (operable) faults += doubleFocusFrames(page);
    if (operable) faults += tabChainFaults(page, readingRegions(page)) + unreachableRowButtons(page);
    if (operable) faults += mouseOnlyRows(page);
    return faults;
}

// The faults of every other tab of the page, each picked on its bar as the operator does and
// judged like the page (`settle` lets what the pick started finish; `grab` is told each tab's
// index), each fault prefixed with its tab's title. Nothing is judged once the page went away.
inline QStringList otherTabsFaults(QWidget* window, const QPointer<QWidget>& page, QSize screen,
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
            for (const QString& fault : pageFaults(window, page, screen))
                faults << QStringLiteral("aba \"%1\": %2").arg(tab, fault);
        }
    }
    return faults;
}

}  // namespace vk::test
