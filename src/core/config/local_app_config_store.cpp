/*
 * Keeps the whole configuration file as one JSON object in memory and answers reads from it. Reads
 * and changes first go through ensureLoaded(), except cachedString(), which looks only at what is
 * already there. A change edits the object and then hands a complete serialised copy to the disk
 * writer pool, so the job there never touches the shared state. A reset waits for those jobs,
 * drops the object and raises the generation, which tells a Setting to read again.
 */
#include "core/config/local_app_config_store.h"

#include "core/io/atomic_file.h"
#include "core/json/json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>
#include "core/async/disk_writer.h"

#include <qcoro/qcorofuture.h>

namespace vk {

namespace local_app_config_store_detail {
struct State {
    // Stays a JSON object at all times, because reads and changes address it by key.
    Json map = Json::object();
    bool loaded = false;
};

// Outlives the state, which a reset replaces.
quint64 g_generation = 0;

State& state() {
    static State s;
    return s;
}

// Settings deal in text, whatever type the file uses: the string "abc" comes back without quotes,
// the number 12 as "12" and true as "true".
QString textForm(const Json& value) {
    if (value.is_string()) return toQString(value.get<std::string>());
    return QString::fromUtf8(dumpJson(value));
}

QCoro::Task<bool> save() {
    const QString path = LocalAppConfigStore::resolveFilePath();
    if (path.isEmpty()) co_return false;
    // Serialised before the job is queued, so it is a snapshot. A change made while the job waits
    // goes out with the save that change starts.
    const QByteArray bytes = dumpJson(state().map, 2);
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [path, bytes] {
        QString error;
        // The settings name the company's devices and addresses: this user's eyes only, the
        // folder that holds them too (made, or one an earlier version left open, closed).
        if (!io::ensureOwnerOnlyFolder(QFileInfo(path).absolutePath())) {
            qDebug().noquote() << "LocalAppConfigStore.save: não foi possível criar a pasta de" << path;
            return false;
        }
        io::AtomicWriteOptions options;
        options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (io::writeFileAtomically(path, bytes, &error, options)) return true;
        qDebug().noquote() << "LocalAppConfigStore.save: não foi possível gravar" << path << error;
        return false;
    };
    QFuture<bool> done = QtConcurrent::run(&diskWriterPool(), job);
    co_return co_await done;
}

}  // namespace local_app_config_store_detail

QString LocalAppConfigStore::resolveFilePath() {
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!profile.trimmed().isEmpty()) return profile + QStringLiteral("/Documents/Varkendal_/config.json");
    const QString home =
        qEnvironmentVariableIsSet("HOME") ? qEnvironmentVariable("HOME") : QDir::currentPath();
    return home + QStringLiteral("/.varkendal/config.json");
}

// Has no suspension point, so the file is read in one go on the calling thread and a second caller
// cannot slip in halfway.
QCoro::Task<void> LocalAppConfigStore::ensureLoaded() {
    local_app_config_store_detail::State& s = local_app_config_store_detail::state();
    if (s.loaded) co_return;
    const QString path = resolveFilePath();
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            Json parsed = parseJson(file.readAll());
            // Anything but an object leaves the empty map in place.
            if (parsed.is_object()) s.map = std::move(parsed);
        }
    }
    // Set even when the file is missing or unreadable, so it is tried once and absent keys simply
    // answer none.
    s.loaded = true;
}

QCoro::Task<std::optional<QString>> LocalAppConfigStore::readString(QString key) {
    co_await ensureLoaded();
    co_return cachedString(key);
}

std::optional<QString> LocalAppConfigStore::cachedString(const QString& key) {
    const Json& map = local_app_config_store_detail::state().map;
    const auto it = map.find(toStd(key));
    // Also the answer for every key before ensureLoaded() has run; isLoaded() tells the two cases
    // apart.
    if (it == map.end()) return std::nullopt;
    return local_app_config_store_detail::textForm(*it);
}

bool LocalAppConfigStore::isLoaded() {
    return local_app_config_store_detail::state().loaded;
}

quint64 LocalAppConfigStore::generation() {
    return local_app_config_store_detail::g_generation;
}

QCoro::Task<bool> LocalAppConfigStore::writeString(QString key, QString value) {
    co_await ensureLoaded();
    // Stored as a JSON string, so a number typed by hand turns into text once it is set here. The
    // other entries stay as they were read and are written back with it.
    local_app_config_store_detail::state().map[toStd(key)] = toStd(value);
    co_return co_await local_app_config_store_detail::save();
}

QCoro::Task<bool> LocalAppConfigStore::deleteKey(QString key) {
    co_await ensureLoaded();
    // Erasing an absent key changes nothing, but the file is still written.
    local_app_config_store_detail::state().map.erase(toStd(key));
    co_return co_await local_app_config_store_detail::save();
}

void LocalAppConfigStore::waitForPendingWrites() {
    diskWriterPool().waitForDone();
}

void LocalAppConfigStore::resetForTests() {
    // Waits first, so that no write queued before the reset can land in the file afterwards.
    waitForPendingWrites();
    local_app_config_store_detail::state() = local_app_config_store_detail::State{};
    ++local_app_config_store_detail::g_generation;
}

}  // namespace vk
