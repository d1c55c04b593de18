/*
 * Loads and saves the point server's host and port as a small JSON file. Nothing is cached: a load
 * reads the file again, and a save replaces it as a whole on the disk writer pool. When the file
 * does not exist, the load takes defaults from the environment, writes them out and returns them.
 * From then on the file decides, and later changes to those environment variables have no effect
 * while it exists.
 */
#include "core/config/points_preferences.h"

#include "core/async/disk_writer.h"
#include "core/http/base_url.h"
#include "core/io/atomic_file.h"
#include "core/json/json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

QString PointsPreferences::resolveFilePath() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without an application folder the path is relative, so it depends on the current directory.
    if (support.isEmpty()) return QStringLiteral("data/point_config.json");
    QDir().mkpath(support);
    return support + QStringLiteral("/data/point_config.json");
}

QVariantMap PointsPreferences::defaultPointServerConfig() {
    const QString envHost = qEnvironmentVariable("POINT_SERVER_HOST");
    bool ok = false;
    const int envPort = qEnvironmentVariable("POINT_SERVER_PORT").trimmed().toInt(&ok);
    // A missing or non-numeric port gives 5050: "6000" and " 6000 " are taken as 6000, "60a" is
    // not. The host falls back separately, so setting just one variable works.
    return QVariantMap{{QStringLiteral("host"), envHost.isEmpty() ? defaultServerHost() : envHost},
                       {QStringLiteral("port"), ok ? envPort : 5050}};
}

// None means that a file is there but gives no usable object; a missing file gives the defaults
// instead. Callers can thus tell a broken configuration from a first start.
QCoro::Task<std::optional<QVariantMap>> PointsPreferences::loadPointServerConfig() {
    const QString path = resolveFilePath();
    QFile file(path);
    // Checked apart from open(), so a file that exists but cannot be opened is reported as none
    // and not overwritten with defaults.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << "PointsPreferences.loadPointServerConfig error: " + file.errorString();
            co_return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.trimmed().isEmpty()) co_return std::nullopt;
        const Json parsed = parseJson(bytes);
        // A parse failure arrives as a discarded value here, not as an exception.
        if (parsed.is_discarded()) {
            qDebug().noquote() << "PointsPreferences.loadPointServerConfig error: FormatException";
            co_return std::nullopt;
        }
        if (!parsed.is_object()) co_return std::nullopt;
        QVariantMap map;
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
            const Json& v = it.value();
            QVariant value;
            // Integers are tested before numbers in general, since is_number() holds for them too
            // and 5050 would otherwise become a double. Nested objects and arrays are kept as
            // their JSON text.
            if (v.is_string())
                value = toQString(v.get<std::string>());
            else if (v.is_number_integer())
                value = QVariant::fromValue<qlonglong>(v.get<qint64>());
            else if (v.is_number())
                value = v.get<double>();
            else if (v.is_boolean())
                value = v.get<bool>();
            else if (!v.is_null())
                value = QString::fromUtf8(dumpJson(v));
            // A null entry is inserted with an invalid QVariant, so its key still shows up in the
            // map.
            map.insert(toQString(it.key()), value);
        }
        co_return map;
    }
    const QVariantMap defaults = defaultPointServerConfig();
    const QString host = defaults.value(QStringLiteral("host")).toString();
    const int port = defaults.value(QStringLiteral("port")).toInt();
    // A failed write is only logged inside the save, so the defaults are returned either way.
    co_await savePointServerConfig(host, port);
    co_return defaults;
}

QCoro::Task<void> PointsPreferences::savePointServerConfig(QString host, int port) {
    const QString path = resolveFilePath();
    // Built from scratch with these two keys; other entries the file held are not carried over.
    Json obj = Json::object();
    obj["host"] = toStd(host);
    obj["port"] = port;
    const QByteArray bytes = dumpJson(obj);
    // On the disk writer's thread: the write waits for the disk (a first start writes the
    // defaults on the way to the login page), the UI thread does not.
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [path, bytes] {
        QString error;
        if (!io::writeFileAtomically(path, bytes, &error))
            qDebug().noquote() << "PointsPreferences.savePointServerConfig error: " + error;
    };
    QFuture<void> done = QtConcurrent::run(&diskWriterPool(), job);
    co_await done;
}

}  // namespace vk
