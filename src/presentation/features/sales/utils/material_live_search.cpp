/*
 * Finds materials in two ways: by asking the server, after a pause or at once, and by scanning a
 * list already in memory. A scheduled search runs from timer to fetch to callback, and
 * m_generation tells a late answer from a current one. Both server paths share m_lastResults and
 * m_lastQuery, the last good answer, which they fall back on when a request fails. The free
 * functions at the end keep no state.
 */
#include "presentation/features/sales/utils/material_live_search.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"

#include <QPointer>

namespace vk {

MaterialLiveSearch::MaterialLiveSearch(QObject* parent) : QObject(parent) {}

MaterialLiveSearch::~MaterialLiveSearch() {
    cancelTimer();
}

void MaterialLiveSearch::cancelTimer() {
    if (m_timer == 0) return;
    Clock::instance().cancel(m_timer);
    // Zero means no timer is pending, which makes a second call harmless.
    m_timer = 0;
}

void MaterialLiveSearch::schedule(MaterialFetch fetch, std::function<void(QList<MaterialItem>)> onResults,
                                  const QString& query, std::function<void(std::exception_ptr)> onFailed) {
    cancelTimer();
    const QString q = query.trimmed();
    if (q.isEmpty()) {
        if (onResults) onResults({});
        return;
    }
    // The closure keeps this number. A later increment, here or in dispose, makes the two differ,
    // and the answer is then dropped on arrival.
    const quint64 generation = ++m_generation;
    m_timer =
        Clock::instance().schedule(kDebounceMs, this, [this, fetch, onResults, onFailed, q, generation] {
            // The timer has fired, so its id is cleared first; otherwise a later cancelTimer would
            // cancel a spent id.
            m_timer = 0;
            if (!fetch) return;
            QCoro::Task<QList<MaterialItem>> request = fetch(q);
            spawn<QList<MaterialItem>>(
                this, std::move(request),
                [this, onResults, q, generation](QList<MaterialItem> results) {
                    if (generation != m_generation) return;  // a newer query was scheduled
                    // Stored before onResults runs, so a callback that reads lastQuery finds the
                    // query these results belong to.
                    m_lastResults = results;
                    m_lastQuery = q;
                    if (onResults) onResults(std::move(results));
                },
                [this, onResults, onFailed, generation](std::exception_ptr error) {
                    // A stale failure is dropped as well, so the error of an old query cannot put
                    // an older list over the newer search.
                    if (generation != m_generation) return;
                    if (onFailed) onFailed(error);
                    if (onResults) onResults(m_lastResults.isEmpty() ? QList<MaterialItem>() : m_lastResults);
                });
        });
}

// Both parameters are taken by value because the coroutine frame keeps them alive across the
// co_await, where references could dangle.
OwnedTask<QList<MaterialItem>> MaterialLiveSearch::searchNow(MaterialFetch fetch, QString query) {
    const QString q = query.trimmed();
    if (q.isEmpty() || !fetch) co_return QList<MaterialItem>();
    bool failed = false;
    QList<MaterialItem> results;
    try {
        results = co_await fetch(q);
    } catch (...) {
        failed = true;
    }
    if (!failed) {
        m_lastResults = results;
        m_lastQuery = q;
        co_return results;
    }
    if (m_lastResults.isEmpty()) co_return QList<MaterialItem>();
    const QString& last = m_lastQuery;
    // After a good answer for "cob", a failed "cobre" reuses that list, since one text starts with
    // the other; a failed "ferro" gets an empty list.
    if (!last.isEmpty() && !q.startsWith(last) && !last.startsWith(q)) co_return QList<MaterialItem>();
    const QList<MaterialItem> copy = m_lastResults;
    co_return copy;
}

void MaterialLiveSearch::dispose() {
    cancelTimer();
    // A request already sent is not stopped; the new number only makes its callbacks return early.
    ++m_generation;
}

std::optional<MaterialItem> findMaterialByInput(const QList<MaterialItem>& materials, const QString& input) {
    const QString q = input.trimmed().toLower();
    if (q.isEmpty()) return std::nullopt;

    // One pass for the exact steps, remembering the first hit of each in the list's order.
    const MaterialItem* byCode = nullptr;
    const MaterialItem* byLabel = nullptr;
    const MaterialItem* byName = nullptr;
    // Points at the first hit and is used only if its counter ends at exactly 1. These pointers
    // refer into materials, so the winner is copied on return.
    const MaterialItem* onlyPrefix = nullptr;
    int prefixes = 0;
    const MaterialItem* onlyCandidate = nullptr;
    int candidates = 0;
    for (const MaterialItem& m : materials) {
        if (!m.isActive()) continue;
        const QString code = m.code.toLower();
        if (code == q) {
            byCode = &m;
            break;  // nothing beats the first exact code
        }
        const QString name = m.name.toLower();
        // The display label ("code - name", or the name alone) compared without building it.
        if (!byLabel) {
            // With code "10" and name "cobre" the label "10 - cobre" has 2 + 3 + 5 characters. The
            // length is checked first, so the pieces compared afterwards cover the whole text.
            const bool label = code.isEmpty()
                                   ? name == q
                                   : q.size() == code.size() + 3 + name.size() && q.startsWith(code) &&
                                         QStringView(q).mid(code.size(), 3) == QLatin1String(" - ") &&
                                         QStringView(q).mid(code.size() + 3) == name;
            if (label) byLabel = &m;
        }
        if (!byName && name == q) byName = &m;
        if (name.contains(q) || code.contains(q)) {
            if (++candidates == 1) onlyCandidate = &m;
            if (name.startsWith(q) || code.startsWith(q)) {
                if (++prefixes == 1) onlyPrefix = &m;
            }
        }
    }
    if (byCode) return *byCode;
    if (byLabel) return *byLabel;
    if (byName) return *byName;
    // A single prefix hit wins even when other materials contain the text: "cob" picks "cobre"
    // over "sucata de cobre".
    if (prefixes == 1) return *onlyPrefix;
    if (candidates == 1) return *onlyCandidate;
    return std::nullopt;
}

QList<MaterialItem> localMaterialMatches(const QList<MaterialItem>& materials, const QString& query,
                                         int limit) {
    QList<MaterialItem> out;
    // Needed up front because the size is tested only after an append, so a limit of 0 would
    // otherwise return one item.
    if (limit <= 0) return out;
    for (const MaterialItem& m : materials) {
        if (!m.isActive() || !m.matches(query)) continue;
        out.append(m);
        if (out.size() >= limit) break;
    }
    return out;
}

}  // namespace vk
