#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_item.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The server search a form hands in: the materials matching a query; may fail.
using MaterialFetch = std::function<QCoro::Task<QList<MaterialItem>>(QString query)>;

// Asks the server for the materials an operator is typing, at most once per pause in typing,
// keeping only the answer to the newest query and falling back to the last good answer when
// the server fails. One per form or type-ahead; all on the UI thread.
class MaterialLiveSearch : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kDebounceMs = 350;

    explicit MaterialLiveSearch(QObject* parent = nullptr);
    ~MaterialLiveSearch() override;

    // After 350 ms without another call, asks fetch for the trimmed query and hands the answer
    // to onResults, unless a later query was scheduled meanwhile. An empty query answers an
    // empty list at once. On a failure onFailed (when given) hears of it first, with the error,
    // then onResults gets the last good answer (or nothing).
    void schedule(MaterialFetch fetch, std::function<void(QList<MaterialItem>)> onResults,
                  const QString& query, std::function<void(std::exception_ptr)> onFailed = {});
    // Asks at once, for a submitted text. Never fails: on a failure the last good answer comes
    // back only when the query extends or starts the last one, else an empty list. Leaves the
    // scheduled search alone.
    OwnedTask<QList<MaterialItem>> searchNow(MaterialFetch fetch, QString query);
    // Cancels the pending request and drops any answer still on its way.
    void dispose();

    quint64 generation() const { return m_generation; }
    const QString& lastQuery() const { return m_lastQuery; }

  private:
    void cancelTimer();

    quint64 m_timer = 0;
    quint64 m_generation = 0;
    QList<MaterialItem> m_lastResults;
    QString m_lastQuery;
};

// The one material a typed text names, or none: an exact code, then an exact display label,
// then an exact name (letter case aside), else the only material whose name or code starts
// with the text, else the only one containing it. Only active materials count; accents are
// never folded.
std::optional<MaterialItem> findMaterialByInput(const QList<MaterialItem>& materials, const QString& input);

// What a type-ahead shows before the server answers: the first `limit` active materials whose
// name or code contains the query (letter case aside).
QList<MaterialItem> localMaterialMatches(const QList<MaterialItem>& materials, const QString& query,
                                         int limit = 20);

}  // namespace vk
