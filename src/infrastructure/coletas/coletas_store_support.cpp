/*
 * Keeps a list of JSON objects as text under a preference key and supplies the ids, timestamps and
 * field reads its entries need. A change reads the whole list, alters it in memory and writes it
 * back whole, so it must hold the store's turn from read to write; the functions here do not take
 * that turn themselves. A text that is no array is moved to another key during the read, and the
 * sentence about it waits in one process-wide slot until it is taken.
 */
#include "infrastructure/coletas/coletas_store_support.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "utils/preference_store.h"

#include <QDebug>

#include <stdexcept>
#include <utility>

namespace vk::coletas_store_support {
// The function-local static gives one object per process. Notes have their own, so a change to one
// store does not wait for the other.
Turns& queueTurns() {
    static Turns turns;
    return turns;
}

Turns& notesTurns() {
    static Turns turns;
    return turns;
}

namespace {

// One slot serves all keys: a second text set aside before the notice is taken replaces the first
// sentence.
std::optional<QString>& setAsideNotice() {
    static std::optional<QString> notice;
    return notice;
}

}  // namespace

QCoro::Task<QList<JsonObject>> readList(QString key, QString what) {
    QList<JsonObject> out;
    const std::optional<QString> text = co_await PreferenceStore::getString(key);
    if (!text || text->trimmed().isEmpty()) co_return out;
    const Json value = parseJson(text->toUtf8());
    if (!value.is_array()) {
        // Waiting collections may be in there: the text is kept whole under a key of its own
        // before the list starts again, so the next change cannot write over it.
        const QString aside = key + QStringLiteral(".ilegivel.") +
                              Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        const bool kept = co_await PreferenceStore::setString(aside, *text);
        // The copy must be confirmed before the key is removed; throwing here leaves the original
        // text where it was.
        if (!kept)
            throw std::runtime_error("coletas: a stored list that does not read could not be kept aside");
        const bool emptied = co_await PreferenceStore::remove(key);
        if (!emptied) throw std::runtime_error("coletas: a stored list kept aside could not be emptied");
        qWarning().noquote() << QStringLiteral("coletas: %1 não é uma lista; guardada em %2").arg(key, aside);
        setAsideNotice() = QStringLiteral(
                               "Não foi possível ler %1 guardada neste computador. "
                               "O texto foi mantido à parte em \"%2\".")
                               .arg(what, aside);
        co_return out;
    }
    for (const Json& entry : value)
        if (entry.is_object()) out.append(JsonObject(entry));
    co_return out;
}

std::optional<QString> takeSetAsideNotice() {
    // Reading empties the slot in the same step, so a second call gives nothing until another text
    // is set aside.
    return std::exchange(setAsideNotice(), std::nullopt);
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
    // With 100 from the clock and stored ids 100, 101 and 50, the id moves to 101, then 102, and
    // stays there. One pass is enough in any order, because the candidate only rises. Ids that are
    // not whole numbers are skipped.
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
    // end() stands in for a value that is not an object, so one test covers that case and a
    // missing key.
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
