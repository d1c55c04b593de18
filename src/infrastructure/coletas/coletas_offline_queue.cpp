#include "infrastructure/coletas/coletas_offline_queue.h"

#include "core/json/json.h"
#include "core/time/clock.h"
#include "infrastructure/coletas/coletas_store_support.h"

namespace vk {

namespace csd = coletas_store_support;

const QString ColetasOfflineQueue::kKey = QStringLiteral("coletas_offline_queue_v1");

namespace {
const QString kQueueWhat = QStringLiteral("a fila de coletas a enviar");
}  // namespace

QCoro::Task<QString> ColetasOfflineQueue::enqueue(JsonObject payload) {
    co_await csd::queueTurns().take();
    const csd::Turns::Held held(csd::queueTurns());
    QList<JsonObject> entries = co_await csd::readList(kKey, kQueueWhat);
    const QDateTime now = Clock::instance().now();
    const QString id = csd::freshId(now.toMSecsSinceEpoch(), entries);
    Json entry = Json::object();
    entry["id"] = toStd(id);
    entry["created_at"] = toStd(csd::isoLocal(now));
    entry["payload"] = payload.json().is_object() ? payload.json() : Json::object();
    entries.append(JsonObject(std::move(entry)));
    co_await csd::writeList(kKey, entries);
    co_return id;
}

QCoro::Task<QList<JsonObject>> ColetasOfflineQueue::list() {
    co_await csd::queueTurns().take();
    const csd::Turns::Held held(csd::queueTurns());
    co_return co_await csd::readList(kKey, kQueueWhat);
}

std::optional<QString> ColetasOfflineQueue::takeSetAsideNotice() {
    return csd::takeSetAsideNotice();
}

QCoro::Task<int> ColetasOfflineQueue::count() {
    co_return static_cast<int>((co_await list()).size());
}

QCoro::Task<void> ColetasOfflineQueue::save(QList<JsonObject> entries) {
    co_await csd::queueTurns().take();
    const csd::Turns::Held held(csd::queueTurns());
    co_await csd::writeList(kKey, entries);
}

QCoro::Task<bool> ColetasOfflineQueue::replace(QString entryId, JsonObject payload) {
    co_await csd::queueTurns().take();
    const csd::Turns::Held held(csd::queueTurns());
    QList<JsonObject> entries = co_await csd::readList(kKey, kQueueWhat);
    bool found = false;
    for (JsonObject& e : entries) {
        if (csd::idOf(e) != entryId) continue;
        Json changed = e.json();
        changed["payload"] = payload.json().is_object() ? payload.json() : Json::object();
        e = JsonObject(std::move(changed));
        found = true;
    }
    if (found) co_await csd::writeList(kKey, entries);
    co_return found;
}

QCoro::Task<bool> ColetasOfflineQueue::remove(QString entryId) {
    co_await csd::queueTurns().take();
    const csd::Turns::Held held(csd::queueTurns());
    QList<JsonObject> entries = co_await csd::readList(kKey, kQueueWhat);
    const qsizetype before = entries.size();
    entries.removeIf([&](const JsonObject& e) { return csd::idOf(e) == entryId; });
    if (entries.size() == before) co_return false;
    co_await csd::writeList(kKey, entries);
    co_return true;
}

}  // namespace vk
