#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Collection payloads that failed to reach the server, oldest first, kept as one JSON array
// under "coletas_offline_queue_v1" of the preference store. Each entry is {"id", "created_at",
// "payload"}. Every change reads, changes and writes the whole list in its turn, so two changes
// started together both stay.
class ColetasOfflineQueue {
  public:
    static const QString kKey;

    // The new entry's id.
    static QCoro::Task<QString> enqueue(JsonObject payload);
    static QCoro::Task<QList<JsonObject>> list();
    static QCoro::Task<int> count();
    // Writes the whole list.
    static QCoro::Task<void> save(QList<JsonObject> entries);
    // Puts a new payload in the entry of that id (its id and time stay); false when none has it.
    static QCoro::Task<bool> replace(QString entryId, JsonObject payload);
    // False when no entry has that id.
    static QCoro::Task<bool> remove(QString entryId);
    // The sentence of a stored list that did not read and was kept aside by the last change,
    // once (see coletas_store_support::readList); none when nothing was.
    static std::optional<QString> takeSetAsideNotice();
};

}  // namespace vk
