#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The driver's reminders, newest first, under "coletas_motorista_notas_v1": {"id", "texto",
// "created_at"}. Every change reads, changes and writes the
// whole list in its turn, so a note added before the previous write ended is kept.
class ColetasNotesStore {
  public:
    static const QString kKey;

    static QCoro::Task<QList<JsonObject>> list();
    // A text of blanks stores nothing (and answers nothing).
    static QCoro::Task<std::optional<JsonObject>> add(QString text);
    // Drops every note with that id (as text); writes the list back also when none matched.
    static QCoro::Task<void> remove(QString id);
};

}  // namespace vk
