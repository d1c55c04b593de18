#include "infrastructure/coletas/coletas_store_support.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "utils/preference_store.h"

namespace vk::coletas_store_support {
Turns& queueTurns() {
    static Turns turns;
    return turns;
}

Turns& notesTurns() {
    static Turns turns;
    return turns;
}

QCoro::Task<QList<JsonObject>> readList(QString key) {
    QList<JsonObject> out;
    std::optional<QString> text;
    try {
        text = co_await PreferenceStore::getString(key);
    } catch (...) {
        co_return out;
    }
    if (!text || text->trimmed().isEmpty()) co_return out;
    const Json value = parseJson(text->toUtf8());
    if (!value.is_array()) co_return out;
    for (const Json& entry : value)
        if (entry.is_object()) out.append(JsonObject(entry));
    co_return out;
}

QCoro::Task<void> writeList(QString key, const QList<JsonObject>& entries) {
    Json array = Json::array();
    for (const JsonObject& e : entries) array.push_back(e.json());
    co_await PreferenceStore::setString(key, QString::fromUtf8(dumpJson(array)));
}

QString isoLocal(const QDateTime& at) {
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString freshId(qint64 fromClock, const QList<JsonObject>& entries) {
    qint64 id = fromClock;
    for (const JsonObject& e : entries) {
        bool ok = false;
        const qint64 taken = e.text("id").toLongLong(&ok);
        if (ok && taken >= id) id = taken + 1;
    }
    return QString::number(id);
}

QString idOf(const JsonObject& entry) {
    const Json& j = entry.json();
    const auto it = j.is_object() ? j.find("id") : j.end();
    if (it == j.end() || it->is_null()) return QString();
    return json::textForm(*it);
}

QString createdAtOf(const JsonObject& entry) {
    const Json& j = entry.json();
    const auto it = j.is_object() ? j.find("created_at") : j.end();
    if (it == j.end() || it->is_null()) return QString();
    return json::textForm(*it);
}

}  // namespace vk::coletas_store_support
