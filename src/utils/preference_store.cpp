#include "utils/preference_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>
#include "core/async/disk_writer.h"

#include <qcoro/qcorofuture.h>

namespace vk {

namespace preference_store_detail {

struct State {
    QHash<QString, QString> values;
    bool loaded = false;
};

State& state() {
    static State s;
    return s;
}

// Outlives the state, which a reset replaces.
quint64 g_generation = 0;

QString statusText(QSettings::Status status) {
    switch (status) {
        case QSettings::NoError:
            return QStringLiteral("ok");
        case QSettings::AccessError:
            return QStringLiteral("sem acesso ao arquivo");
        case QSettings::FormatError:
            return QStringLiteral("arquivo com formato invalido");
    }
    return QStringLiteral("falha desconhecida");
}

// Applies one change to the file: a value, or a removal when `value` is none.
QCoro::Task<bool> persist(QString key, std::optional<QString> value) {
    const QString path = PreferenceStore::resolveFilePath();
    const auto job = [path, key, value] {
        // A folder that cannot be made (its place taken by a file, no rights) takes no change,
        // not even a removal, which QSettings would otherwise report as done.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            qDebug().noquote() << "PreferenceStore.save: " + statusText(QSettings::AccessError) +
                                      QStringLiteral(" (") + path + QStringLiteral(")");
            return false;
        }
        QSettings settings(path, QSettings::IniFormat);
        if (value)
            settings.setValue(key, *value);
        else
            settings.remove(key);
        settings.sync();
        if (settings.status() == QSettings::NoError) return true;
        qDebug().noquote() << "PreferenceStore.save: " + statusText(settings.status()) +
                                  QStringLiteral(" (") + path + QStringLiteral(")");
        return false;
    };
    QFuture<bool> done = QtConcurrent::run(&diskWriterPool(), job);
    co_return co_await done;
}

}  // namespace preference_store_detail

QString PreferenceStore::resolveFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.varkendal");
    return base + QStringLiteral("/preferences.ini");
}

QCoro::Task<void> PreferenceStore::ensureLoaded() {
    preference_store_detail::State& s = preference_store_detail::state();
    if (s.loaded) co_return;
    const QString path = resolveFilePath();
    if (QFileInfo::exists(path)) {
        QSettings settings(path, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError) {
            qDebug().noquote() << "PreferenceStore.load: " +
                                      preference_store_detail::statusText(settings.status()) +
                                      QStringLiteral(" (") + path + QStringLiteral(")");
        } else {
            const QStringList keys = settings.allKeys();
            for (const QString& key : keys) s.values.insert(key, settings.value(key).toString());
        }
    }
    s.loaded = true;
}

QCoro::Task<std::optional<bool>> PreferenceStore::getBool(QString key) {
    const std::optional<QString> text = co_await getString(key);
    if (!text) co_return std::nullopt;
    const QString t = text->trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1")) co_return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) co_return false;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PreferenceStore::getString(QString key) {
    co_await ensureLoaded();
    const auto& values = preference_store_detail::state().values;
    const auto it = values.constFind(key);
    if (it == values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<bool> PreferenceStore::setBool(QString key, bool value) {
    // Named first: GCC 12 can destroy a conditional's temporary twice inside co_await.
    const QString text = value ? QStringLiteral("true") : QStringLiteral("false");
    co_return co_await setString(key, text);
}

QCoro::Task<bool> PreferenceStore::setString(QString key, QString value) {
    co_await ensureLoaded();
    preference_store_detail::state().values.insert(key, value);
    co_return co_await preference_store_detail::persist(key, value);
}

QCoro::Task<bool> PreferenceStore::remove(QString key) {
    co_await ensureLoaded();
    preference_store_detail::state().values.remove(key);
    co_return co_await preference_store_detail::persist(key, std::nullopt);
}

quint64 PreferenceStore::generation() {
    return preference_store_detail::g_generation;
}

void PreferenceStore::waitForPendingWrites() {
    diskWriterPool().waitForDone();
}

void PreferenceStore::resetForTests() {
    waitForPendingWrites();
    preference_store_detail::state() = preference_store_detail::State{};
    ++preference_store_detail::g_generation;
}

}  // namespace vk
