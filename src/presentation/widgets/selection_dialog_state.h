#pragma once

#include "core/state/state_controller.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vk {

// What the selection dialog shows, over the labels of its items (item i is labels[i]). The
// derived lists hold item indices and are rebuilt on every change of the items, the query or
// the order, so a keystroke costs one filter and one sort of the whole list.
struct SelectionDialogState {
    QStringList labels;
    QStringList topLabels;  // the caller's most used items, in its order
    int pageSize = 50;
    QString query;
    bool ascending = true;
    int page = 0;
    bool busy = false;
    int highlighted = -1;  // within the current page; -1 for none

    std::vector<int> filtered;   // matching items, sorted by label
    std::vector<int> pageItems;  // the current page's items
    std::vector<int> topItems;   // chips to show
    int pageCount = 1;

    bool operator==(const SelectionDialogState&) const = default;
};

namespace selection_rules {

inline constexpr int kMaxPages = 9999;

// Trimmed and lower-cased.
QString normalizeLabel(const QString& label);
// Items whose lower-cased label contains the trimmed, lower-cased query (all for a blank one),
// sorted by label in plain code-unit order, ascending or descending.
std::vector<int> filterAndSort(const QStringList& labels, const QString& query, bool ascending);
// Filtered count over page size, rounded up, clamped to 1..9999.
int pageCount(std::size_t filteredCount, int pageSize);
std::vector<int> pageItems(const std::vector<int>& filtered, int page, int pageSize);
// A highlight outside the page becomes 0; an empty page has none.
int syncHighlightedIndex(int highlighted, int pageLength);
// The top items that stand for loaded items: by normalised label, first loaded match, in the
// caller's order, each once; none while a query is typed.
std::vector<int> topItemsVisible(const QStringList& labels, const QStringList& topLabels,
                                 const QString& query);

}  // namespace selection_rules

// The selection dialog's logic: searching, ordering, paging and the keyboard highlight.
class SelectionDialogController : public StateController<SelectionDialogState> {
    Q_OBJECT
  public:
    SelectionDialogController(QStringList labels, QStringList topLabels, int pageSize,
                              QObject* parent = nullptr);

    // Every change of the search text returns to the first page.
    void setQuery(const QString& query);
    void toggleOrder();
    bool canGoPrevious() const { return state().page > 0; }
    bool canGoNext() const { return state().page < state().pageCount - 1; }
    void previousPage();
    void nextPage();
    // Arrow keys: moves the highlight within the page; false when the page is empty.
    bool moveHighlight(int delta);
    // The item under the highlight, if any.
    std::optional<int> highlightedItem() const;
    // A fresh list after a reload; the query is kept or cleared, the page returns to 0.
    void replaceItems(QStringList labels, bool clearQuery);
    void setBusy(bool busy);

  private:
    static void recompute(SelectionDialogState& s);
};

}  // namespace vk
