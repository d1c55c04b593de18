/*
 * Turns counterparty choices into a ranking, kept as one JSON object of counts per scope.
 * Registering a choice loads the whole object, raises one entry and writes everything back;
 * ranking loads the same object and matches its keys against the names offered. Both read through
 * the same tolerant parser, so odd stored entries are filtered in one place. The key built when
 * writing must keep the shape that the ranking splits when reading.
 */
#include "utils/counterparty_usage_preferences.h"

#include "core/json/json.h"
#include "utils/preference_store.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace vk {

namespace {

OrderedMap<qint64> countsFrom(const std::optional<QString>& stored) {
    OrderedMap<qint64> counts;
    // A missing value reads as an empty object, so a first use follows the same path as stored
    // data.
    const Json body = parseJson(stored.value_or(QStringLiteral("{}")).toUtf8());
    if (!body.is_object()) return counts;  // not JSON, or JSON of another shape
    for (auto it = body.begin(); it != body.end(); ++it) {
        const QString key = QString::fromStdString(it.key()).trimmed();
        if (key.isEmpty()) continue;
        const Json& value = it.value();
        qint64 count = 0;
        if (value.is_number_integer()) {
            // An unsigned number above the qint64 range is held at the maximum; a plain cast would
            // make it negative and the check below would drop it.
            count = value.is_number_unsigned()
                        ? static_cast<qint64>(
                              std::min<quint64>(value.get<quint64>(), std::numeric_limits<qint64>::max()))
                        : value.get<qint64>();
        } else {
            // Counts stored as text are accepted: " 7 " gives 7. A fraction such as 2.5, a boolean
            // or a nested value does not parse as a whole number and becomes 0, which is then left
            // out.
            const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                                   : QString::fromUtf8(dumpJson(value));
            bool ok = false;
            const qint64 parsed = text.trimmed().toLongLong(&ok);
            count = ok ? parsed : 0;
        }
        if (count > 0) counts.insert(key, count);
    }
    return counts;
}

}  // namespace

// Counts are found only under these exact strings; changing one makes that scope start again from
// nothing.
QString CounterpartyUsagePreferences::storageKey(CounterpartyUsageScope scope) {
    return scope == CounterpartyUsageScope::operations ? QStringLiteral("sales_counterparty_usage_v1")
                                                       : QStringLiteral("clients_screen_usage_v1");
}

QString CounterpartyUsagePreferences::usageKey(const QString& kind, const QString& name) {
    return kind.toLower() + QStringLiteral("::") + name.trimmed().toLower();
}

QCoro::Task<OrderedMap<qint64>> CounterpartyUsagePreferences::loadUsage(CounterpartyUsageScope scope) {
    const std::optional<QString> stored = co_await PreferenceStore::getString(storageKey(scope));
    co_return countsFrom(stored);
}

// The strings are taken by value because the coroutine can suspend while loading, when a reference
// to the caller's string might no longer be valid.
QCoro::Task<void> CounterpartyUsagePreferences::registerUsage(QString name, CounterpartyUsageScope scope,
                                                              QString kind) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    OrderedMap<qint64> counts = co_await loadUsage(scope);
    const QString key = usageKey(kind, trimmed);
    counts.insert(key, counts.value(key, 0) + 1);
    // The object is rebuilt from the full map, since every kind of the scope shares it and writing
    // one entry alone would erase the rest.
    Json body = Json::object();
    for (const auto& [k, count] : counts) body[k.toStdString()] = count;
    co_await PreferenceStore::setString(storageKey(scope), QString::fromUtf8(dumpJson(body)));
}

QCoro::Task<QStringList> CounterpartyUsagePreferences::resolveTop(QStringList names,
                                                                  CounterpartyUsageScope scope,
                                                                  QString kind) {
    if (names.isEmpty()) co_return QStringList();
    const OrderedMap<qint64> counts = co_await loadUsage(scope);

    QHash<QString, QString> spellingByKey;  // lower-cased trimmed name -> first trimmed spelling
    for (const QString& raw : names) {
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty()) continue;
        const QString lowered = trimmed.toLower();
        if (!spellingByKey.contains(lowered)) spellingByKey.insert(lowered, trimmed);
    }

    const QString prefix = kind.toLower() + QStringLiteral("::");
    QList<std::pair<QString, qint64>> entries;
    for (const auto& [key, count] : counts)
        if (key.startsWith(prefix) && count > 0) entries.append({key, count});
    // Keys are unique in the map, so the second comparison gives a total order and equal counts do
    // not swap places between calls.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });

    QStringList top;
    QSet<QString> taken;
    for (const auto& [key, count] : entries) {
        // For "client::ana" the separator is at 6, the name starts at 8 and the part looked up is
        // "ana".
        const qsizetype first = key.indexOf(QStringLiteral("::"));
        QString namePart;
        if (first >= 0) {
            const qsizetype start = first + 2;
            const qsizetype next = key.indexOf(QStringLiteral("::"), start);
            namePart = next < 0 ? key.mid(start) : key.mid(start, next - start);
        }
        // Stored names that were not offered are skipped here without using up a place, which is
        // why the limit is tested after this check and not on the sorted entries.
        const auto it = spellingByKey.constFind(namePart);
        if (it == spellingByKey.constEnd() || taken.contains(namePart)) continue;
        taken.insert(namePart);
        top.append(*it);
        if (top.size() >= kTopLimit) break;
    }
    co_return top;
}

}  // namespace vk
