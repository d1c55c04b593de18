/*
 * Turns the dialog's labels, query, order and page into the rows, chips and highlight to show. The
 * functions in selection_rules are pure and pass positions in the label list rather than texts, so
 * items with equal labels stay distinct. The controller edits an input inside update() and
 * rebuilds what depends on it in that same call, so the derived lists match their inputs when the
 * edit ends. A new query, order or list goes through recompute(), while paging only slices the
 * sorted list again.
 */
#include "presentation/widgets/selection_dialog_state.h"

#include <QSet>

#include <algorithm>

namespace vk {

namespace selection_rules {

QString normalizeLabel(const QString& label) {
    return label.trimmed().toLower();
}

// Indices are collected in list order and sorted stably, so equal labels keep that order in both
// directions. For labels "b", "a", "B" the ascending result is 2, 1, 0, because "B" sorts before
// "a".
std::vector<int> filterAndSort(const QStringList& labels, const QString& query, bool ascending) {
    const QString needle = query.trimmed().toLower();
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(labels.size()));
    for (int i = 0; i < labels.size(); ++i)
        if (needle.isEmpty() || labels[i].toLower().contains(needle)) out.push_back(i);
    // QString's operator< is the plain code-unit order: capitals before small letters.
    if (ascending)
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return labels[a] < labels[b]; });
    else
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return labels[b] < labels[a]; });
    return out;
}

int pageCount(std::size_t filteredCount, int pageSize) {
    const std::size_t size = static_cast<std::size_t>(std::max(1, pageSize));
    // Rounds up: 101 items at 50 a page give (101 + 49) / 50 = 3.
    const std::size_t pages = (filteredCount + size - 1) / size;
    // An empty list still counts as one page, which keeps canGoNext() false on page 0.
    return static_cast<int>(std::clamp<std::size_t>(pages, 1, kMaxPages));
}

std::vector<int> pageItems(const std::vector<int>& filtered, int page, int pageSize) {
    const std::size_t size = static_cast<std::size_t>(std::max(1, pageSize));
    const std::size_t start = static_cast<std::size_t>(std::max(0, page)) * size;
    // A page past the end is empty; without this return the start iterator would lie beyond the
    // list.
    if (start >= filtered.size()) return {};
    // The last page may be short: page 2 of 120 items at 50 covers 100 to 119.
    const std::size_t end = std::min(filtered.size(), start + size);
    return std::vector<int>(filtered.begin() + static_cast<std::ptrdiff_t>(start),
                            filtered.begin() + static_cast<std::ptrdiff_t>(end));
}

int syncHighlightedIndex(int highlighted, int pageLength) {
    if (pageLength <= 0) return -1;
    // Highlight 30 carried to a page of 20 rows goes back to row 0, while 5 stays at 5.
    if (highlighted < 0 || highlighted > pageLength - 1) return 0;
    return highlighted;
}

std::vector<int> topItemsVisible(const QStringList& labels, const QStringList& topLabels,
                                 const QString& query) {
    if (!query.trimmed().isEmpty() || topLabels.isEmpty()) return {};
    // The first loaded item of each normalised label.
    QHash<QString, int> firstOf;
    for (int i = 0; i < labels.size(); ++i) {
        const QString key = normalizeLabel(labels[i]);
        // Blank labels are left out, so a blank top label can't match one.
        if (!key.isEmpty() && !firstOf.contains(key)) firstOf.insert(key, i);
    }
    std::vector<int> out;
    QSet<QString> taken;
    for (const QString& top : topLabels) {
        const QString key = normalizeLabel(top);
        if (key.isEmpty() || taken.contains(key)) continue;
        const auto it = firstOf.constFind(key);
        if (it == firstOf.constEnd()) continue;
        taken.insert(key);
        out.push_back(it.value());
    }
    return out;
}

}  // namespace selection_rules

SelectionDialogController::SelectionDialogController(QStringList labels, QStringList topLabels, int pageSize,
                                                     QObject* parent)
    : StateController<SelectionDialogState>(SelectionDialogState{}, parent) {
    update([&](SelectionDialogState& s) {
        s.labels = std::move(labels);
        s.topLabels = std::move(topLabels);
        s.pageSize = std::max(1, pageSize);
        recompute(s);
    });
}

// The order matters: the page count and slice read the new filtered list, and the highlight needs
// the new slice's length. The page itself isn't clamped here, so callers set it to 0 first.
void SelectionDialogController::recompute(SelectionDialogState& s) {
    namespace r = selection_rules;
    s.filtered = r::filterAndSort(s.labels, s.query, s.ascending);
    s.pageCount = r::pageCount(s.filtered.size(), s.pageSize);
    s.pageItems = r::pageItems(s.filtered, s.page, s.pageSize);
    s.topItems = r::topItemsVisible(s.labels, s.topLabels, s.query);
    s.highlighted = r::syncHighlightedIndex(s.highlighted, static_cast<int>(s.pageItems.size()));
}

void SelectionDialogController::setQuery(const QString& query) {
    update([&](SelectionDialogState& s) {
        s.query = query;
        s.page = 0;
        recompute(s);
    });
}

void SelectionDialogController::toggleOrder() {
    update([](SelectionDialogState& s) {
        s.ascending = !s.ascending;
        s.page = 0;
        recompute(s);
    });
}

void SelectionDialogController::previousPage() {
    if (!canGoPrevious()) return;
    update([](SelectionDialogState& s) {
        --s.page;
        // Paging leaves the filtered list as it is, so no new filter or sort is needed.
        s.pageItems = selection_rules::pageItems(s.filtered, s.page, s.pageSize);
        s.highlighted =
            selection_rules::syncHighlightedIndex(s.highlighted, static_cast<int>(s.pageItems.size()));
    });
}

void SelectionDialogController::nextPage() {
    if (!canGoNext()) return;
    update([](SelectionDialogState& s) {
        ++s.page;
        s.pageItems = selection_rules::pageItems(s.filtered, s.page, s.pageSize);
        s.highlighted =
            selection_rules::syncHighlightedIndex(s.highlighted, static_cast<int>(s.pageItems.size()));
    });
}

bool SelectionDialogController::moveHighlight(int delta) {
    const int length = static_cast<int>(state().pageItems.size());
    // Also guards the clamp below, whose upper bound would be -1, under its lower bound.
    if (length == 0) return false;
    update(
        [&](SelectionDialogState& s) { s.highlighted = std::clamp(s.highlighted + delta, 0, length - 1); });
    // True even when the highlight was already at the edge and stayed there.
    return true;
}

std::optional<int> SelectionDialogController::highlightedItem() const {
    const SelectionDialogState& s = state();
    if (s.highlighted < 0 || s.highlighted >= static_cast<int>(s.pageItems.size())) return std::nullopt;
    // Maps the row on the page to the item's index in labels.
    return s.pageItems[static_cast<std::size_t>(s.highlighted)];
}

void SelectionDialogController::replaceItems(QStringList labels, bool clearQuery) {
    update([&](SelectionDialogState& s) {
        s.labels = std::move(labels);
        if (clearQuery) s.query.clear();
        s.page = 0;
        // The old indices refer to the replaced labels, so they must be rebuilt within this
        // update.
        recompute(s);
    });
}

void SelectionDialogController::setBusy(bool busy) {
    update([busy](SelectionDialogState& s) { s.busy = busy; });
}

}  // namespace vk
