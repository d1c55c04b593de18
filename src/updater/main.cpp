// The external updater: started by the program with the staged package, it announces itself in
// its log, waits for the program to end, checks the staged files against the package's manifest
// once more, copies them over the program folder,
// records the installed version and starts the program again.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString kLogName = QStringLiteral("varkendal_updater.log");
constexpr int kWaitLimitMs = 120000;
constexpr int kWaitStepMs = 200;

QString g_logPath;

void logLine(const QString& text) {
    if (g_logPath.isEmpty()) return;
    QFile log(g_logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    log.write(
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n'))
            .toUtf8());
}

bool processAlive(qint64 pid) {
    if (pid <= 0) return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const DWORD state = WaitForSingleObject(process, 0);
    CloseHandle(process);
    return state == WAIT_TIMEOUT;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// Files the program writes beside the package, not part of the program itself.
bool isPackageBookkeeping(const QString& relative) {
    return relative == QLatin1String(".varkendal_manifest") ||
           relative == QLatin1String(".varkendal_manifest.sig") ||
           relative == QLatin1String(".varkendal_target_version");
}

// The version the publisher signed into the package's manifest (the program checked that
// signature, and that the version is newer than its own, just before starting this updater);
// empty when the manifest names none. The version the program was told by its server is never
// written as installed.
QString signedVersion(const QString& stagedDir) {
    QFile manifest(QDir(stagedDir).filePath(QStringLiteral(".varkendal_manifest")));
    if (!manifest.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& raw : manifest.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("version "))) return line.mid(8).trimmed();
    }
    return {};
}

// The staged files are still the ones the manifest lists, byte for byte: the program checked the
// manifest's signature and every digest before starting this updater, and nothing may have
// changed or been added in the staged folder since. Every file but the bookkeeping must be
// listed with its SHA-256, and every listed file must be there.
bool stagedFilesMatchManifest(const QString& stagedDir) {
    QFile manifest(QDir(stagedDir).filePath(QStringLiteral(".varkendal_manifest")));
    if (!manifest.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("pacote sem manifesto"));
        return false;
    }
    QHash<QString, QByteArray> listed;
    for (const QByteArray& raw : manifest.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype gap = line.indexOf("  ");
        if (line.startsWith("product ") || line.startsWith("version ") || gap != 64) continue;
        listed.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap).toLower());
    }
    const QDir staged(stagedDir);
    qsizetype seen = 0;
    QDirIterator it(stagedDir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = staged.relativeFilePath(path);
        if (isPackageBookkeeping(relative)) continue;
        const auto expected = listed.constFind(relative);
        QFile file(path);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        if (expected == listed.constEnd() || !file.open(QIODevice::ReadOnly) || !digest.addData(&file) ||
            digest.result().toHex() != *expected) {
            logLine(QStringLiteral("arquivo do pacote alterado depois da verificacao: ") + relative);
            return false;
        }
        ++seen;
    }
    if (seen != listed.size()) {
        logLine(QStringLiteral("arquivo do pacote ausente depois da verificacao"));
        return false;
    }
    return true;
}

bool copyStagedFiles(const QString& stagedDir, const QString& appDir) {
    const QDir staged(stagedDir);
    const QDir app(appDir);
    QDirIterator it(stagedDir, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = staged.relativeFilePath(from);
        if (relative.startsWith(QLatin1String("..")) || isPackageBookkeeping(relative)) continue;
        const QString to = app.filePath(relative);
        QDir().mkpath(QFileInfo(to).absolutePath());
        const QString fresh = to + QStringLiteral(".new");
        QFile::remove(fresh);
        if (!QFile::copy(from, fresh)) {
            logLine(QStringLiteral("falha ao copiar ") + relative);
            return false;
        }
        QFile::remove(to);
        if (!QFile::rename(fresh, to)) {
            logLine(QStringLiteral("falha ao substituir ") + relative);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QHash<QString, QString> options;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) options.insert(args.at(i), args.at(i + 1));
    const QString appDir = options.value(QStringLiteral("--app-dir"));
    const QString stagedDir = options.value(QStringLiteral("--staged-dir"));
    const QString exeName = options.value(QStringLiteral("--exe-name"));
    const QString toVersion = options.value(QStringLiteral("--to-version"));
    const qint64 pid = options.value(QStringLiteral("--wait-pid")).toLongLong();
    if (appDir.isEmpty() || stagedDir.isEmpty() || exeName.isEmpty()) return 1;
    g_logPath = QDir(appDir).filePath(kLogName);
    logLine(QStringLiteral("Updater iniciado de ") + options.value(QStringLiteral("--from-version")) +
            QStringLiteral(" para ") + toVersion);

    int waited = 0;
    while (processAlive(pid) && waited < kWaitLimitMs) {
        QThread::msleep(kWaitStepMs);
        waited += kWaitStepMs;
    }
    if (processAlive(pid)) {
        logLine(QStringLiteral("o aplicativo nao encerrou; atualizacao adiada"));
        return 2;
    }
    const QString installed = signedVersion(stagedDir);
    if (!QFileInfo(stagedDir).isDir() || !stagedFilesMatchManifest(stagedDir) ||
        !copyStagedFiles(stagedDir, appDir)) {
        logLine(QStringLiteral("atualizacao nao aplicada"));
        return 3;
    }
    if (!installed.isEmpty()) {
        if (installed != toVersion) logLine(QStringLiteral("versao assinada do pacote: ") + installed);
        QFile marker(QDir(appDir).filePath(QStringLiteral(".varkendal_installed_version")));
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) marker.write(installed.toUtf8());
    }
    QDir(stagedDir).removeRecursively();
    QFile::remove(QDir(QFileInfo(stagedDir).absolutePath()).filePath(QStringLiteral("update.zip")));
    logLine(QStringLiteral("Atualizacao concluida"));
    QProcess::startDetached(QDir(appDir).filePath(exeName), {}, appDir);
    return 0;
}
