#include "infrastructure/coletas/coletas_notes_store.h"

#include "core/json/json.h"
#include "core/time/clock.h"
#include "infrastructure/coletas/coletas_store_support.h"

#include <algorithm>

namespace vk {

namespace csd = coletas_store_support;

const QString ColetasNotesStore::kKey = QStringLiteral("coletas_motorista_notas_v1");

namespace {
const QString kNotesWhat = QStringLiteral("a lista de anotações");
}  // namespace

QCoro::Task<QList<JsonObject>> ColetasNotesStore::list() {
    co_await csd::notesTurns().take();
    const csd::Turns::Held held(csd::notesTurns());
    QList<JsonObject> notes = co_await csd::readList(kKey, kNotesWhat);
    std::stable_sort(notes.begin(), notes.end(), [](const JsonObject& a, const JsonObject& b) {
        return csd::createdAtOf(a) > csd::createdAtOf(b);
    });
    co_return notes;
}

QCoro::Task<std::optional<JsonObject>> ColetasNotesStore::add(QString text) {
    const QString texto = text.trimmed();
    if (texto.isEmpty()) co_return std::nullopt;
    co_await csd::notesTurns().take();
    const csd::Turns::Held held(csd::notesTurns());
    QList<JsonObject> notes = co_await csd::readList(kKey, kNotesWhat);
    const QDateTime now = Clock::instance().now();
    Json note = Json::object();
    note["id"] = toStd(csd::freshId(now.toMSecsSinceEpoch() * 1000, notes));
    note["texto"] = toStd(texto);
    note["created_at"] = toStd(csd::isoLocal(now));
    JsonObject added(std::move(note));
    notes.prepend(added);
    co_await csd::writeList(kKey, notes);
    co_return added;
}

QCoro::Task<void> ColetasNotesStore::remove(QString id) {
    co_await csd::notesTurns().take();
    const csd::Turns::Held held(csd::notesTurns());
    QList<JsonObject> notes = co_await csd::readList(kKey, kNotesWhat);
    // A note without an id is shown but never matched.
    notes.removeIf([&](const JsonObject& n) { return n.contains("id") && csd::idOf(n) == id; });
    co_await csd::writeList(kKey, notes);
}

}  // namespace vk
