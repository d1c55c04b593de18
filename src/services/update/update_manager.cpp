/*
 * Finds, downloads, verifies and launches program updates, and publishes their progress as UI
 * state and messages. A check goes from checkNow to runCheck, which asks the server, stages the
 * package through downloadAndStage and then starts the updater, a countdown or a dialog. The
 * routes to installing meet in startUpdater, which verifies the staged folder again, launches the
 * updater and ends the process once its log shows it is running. updatesRootDirectory must run
 * before m_stagedDir is used, and separate flags keep checks and launches from overlapping.
 */
#include "services/update/update_manager.h"

#include "core/async/guarded_spawn.h"
#include "core/http/http_client.h"
#include "domain/entities/app_update_check_result.h"
#include "platform/desktop_notifier.h"
#include "platform/update_platform.h"
#include "services/update/update_hooks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace update_manager_detail {

// Not owned: whoever registers a manager keeps it alive, and its destructor clears this pointer.
UpdateManager* g_instance = nullptr;

const QString kCheckFailed = QStringLiteral("Falha ao verificar atualizacao.");
const QString kFound = QStringLiteral("Atualizacao encontrada. Preparando download...");
const QString kDownloaded = QStringLiteral("Pacote baixado. Pronto para instalar.");
const QString kPrepareFailedState =
    QStringLiteral("Atualizacao encontrada, mas falha ao preparar download. Verifique permissao de escrita.");
const QString kPrepareFailedMessage =
    QStringLiteral("Atualizacao encontrada, mas falha ao preparar download.");
const QString kNothingNew = QStringLiteral("Nenhuma nova atualizacao encontrada.");
const QString kNothingStaged = QStringLiteral("Nao ha atualizacao pronta para instalar.");
const QString kStartFailed = QStringLiteral(
    "Falha ao iniciar atualizador. Tente instalar pelo site ou exclua a pasta update e baixe de novo.");
const QString kNoEvidence = QStringLiteral(
    "O atualizador nao respondeu apos o lancamento. Verifique varkendal_updater.log na pasta do aplicativo.");
const QString kBalloonTitle = QStringLiteral("Atualizacao disponivel");
const QString kInstalledMarker = QStringLiteral(".varkendal_installed_version");
// Written into the staging folder by downloadAndStage and read back by readStagedTargetVersion, to
// judge a staged package without asking the server.
const QString kTargetMarker = QStringLiteral(".varkendal_target_version");
const QString kUpdaterLog = QStringLiteral("varkendal_updater.log");
// waitForUpdaterEvidence looks for this exact text in the updater's log; if the updater's wording
// changes, launches are reported as failed.
const QString kEvidenceLine = QStringLiteral("Updater iniciado");

// waitWhileChecking sleeps in these steps: at most 20 sleeps of 100 ms.
constexpr qint64 kWaitStepMs = 100;
constexpr qint64 kWaitLimitMs = 2000;

void diagnostic(const QString& line) {
    qDebug().noquote() << line;
}

// A missing, unreadable or blank file all give nothing, so an empty marker counts as no marker.
std::optional<QString> readTrimmed(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A missing log counts as size 0, so everything the updater then writes to it is new.
qint64 fileSize(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Replaces `to` with a copy of `from`; false when the copy failed.
bool copyOver(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite, so the old file has to go first. If the copy then fails,
    // `to` no longer exists, and callers must be ready for that.
    if (QFileInfo::exists(to) && !QFile::remove(to)) return false;
    return QFile::copy(from, to);
}

// Writes the downloaded bytes and unpacks them into the staging folder, off the UI thread.
std::optional<update_package::SignedRelease> verifyIn(const UpdatePlatform* platform, QString folder,
                                                      QString* error) {
    return platform->verifyStagedPackage(folder, error);
}

bool writeAndExtract(const UpdatePlatform* platform, QByteArray bytes, QString packagePath,
                     QString stagedFolder, QString* error) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a short write or a
    // full disk leaves no half-written package under the final name.
    QSaveFile out(packagePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *error = QStringLiteral("gravacao do pacote");
        return false;
    }
    platform->unblock(packagePath);
    return platform->extractPackage(packagePath, stagedFolder, error);
}

}  // namespace update_manager_detail

namespace umd = update_manager_detail;

// A field left unset in the change keeps its present value. Since unset cannot also mean "empty
// this", the clear flags do that; they are applied last and win when a change carries both a value
// and its flag.
UpdateUiState UpdateUiState::copyWith(const UpdateUiStateChange& c) const {
    UpdateUiState next = *this;
    if (c.isChecking) next.isChecking = *c.isChecking;
    if (c.hasReadyUpdate) next.hasReadyUpdate = *c.hasReadyUpdate;
    if (c.isCriticalUpdate) next.isCriticalUpdate = *c.isCriticalUpdate;
    if (c.latestVersion) next.latestVersion = c.latestVersion;
    if (c.releaseNotes) next.releaseNotes = c.releaseNotes;
    if (c.lastCheckedAt) next.lastCheckedAt = c.lastCheckedAt;
    if (c.lastError) next.lastError = c.lastError;
    if (c.serverOnline) next.serverOnline = c.serverOnline;
    if (c.criticalCountdownSeconds) next.criticalCountdownSeconds = c.criticalCountdownSeconds;
    if (c.isCriticalCountdownActive) next.isCriticalCountdownActive = *c.isCriticalCountdownActive;
    if (c.clearLatestVersion) next.latestVersion.reset();
    if (c.clearReleaseNotes) next.releaseNotes.reset();
    if (c.clearLastError) next.lastError.reset();
    if (c.clearCriticalCountdownSeconds) next.criticalCountdownSeconds.reset();
    return next;
}

QString UpdateManager::appVersion() {
    return QStringLiteral(VARKENDAL_VERSION);
}

UpdateManager::UpdateManager(QObject* parent) : StateController<UpdateUiState>(UpdateUiState{}, parent) {}

UpdateManager::~UpdateManager() {
    // Compares first, so destroying a manager that is not the registered one does not unregister
    // the other.
    if (umd::g_instance == this) umd::g_instance = nullptr;
}

UpdateManager& UpdateManager::instance() {
    if (umd::g_instance) return *umd::g_instance;
    // Nobody put one in place (a test of a screen that shows the updater's state): one that goes
    // with the application object, never one that outlives it. A manager destroyed after the
    // application stops its tickers through timers whose thread is gone, and the exit hangs.
    static QPointer<UpdateManager> withTheApplication;
    if (!withTheApplication) withTheApplication = new UpdateManager(QCoreApplication::instance());
    return *withTheApplication;
}

void UpdateManager::setInstance(UpdateManager* manager) {
    umd::g_instance = manager;
}

void UpdateManager::setServices(Services services) {
    m_services = std::move(services);
}

// A platform supplied with the services takes the place of the process-wide one.
UpdatePlatform& UpdateManager::platform() const {
    return m_services.platform ? *m_services.platform : UpdatePlatform::instance();
}

// Taken from the executable's own path, so starting the program from another working folder makes
// no difference.
QString UpdateManager::programFolder() const {
    return QFileInfo(platform().executablePath()).absolutePath();
}

void UpdateManager::change(const UpdateUiStateChange& c) {
    setState(state().copyWith(c));
}

void UpdateManager::say(const QString& text) {
    Q_EMIT message(text);
}

void UpdateManager::endProcess(int code) {
    if (m_services.endProcess)
        m_services.endProcess(code);
    else
        platform().endProcess(code);
}

// --- files and folders ---------------------------------------------------------------------

QString UpdateManager::resolveEffectiveAppVersion() const {
    // The version built into the program is combined with the marker file in its folder.
    // Comparisons with the server's or a signed version use this result, not appVersion alone.
    return update_rules::effectiveVersion(
        appVersion(), umd::readTrimmed(QDir(programFolder()).filePath(umd::kInstalledMarker)));
}

// Tests by really writing, flushing and deleting a small file, because permission flags alone do
// not prove that a write will succeed. A folder where the file can be made but not deleted is
// refused too, since staging has to clear old files.
bool UpdateManager::ensureWritableDirectory(const QString& folder, qint64 stampUs) {
    if (!QDir().mkpath(folder)) return false;
    const QString probe = QDir(folder).filePath(QStringLiteral("._varkendal_write_probe_") +
                                                QString::number(stampUs) + QStringLiteral(".tmp"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const bool written = file.write("ok") == 2 && file.flush();
    file.close();
    const bool removed = QFile::remove(probe);
    return written && removed;
}

// Besides returning the root, this sets m_stagedDir, and some callers call it for that alone. It
// tries the folder beside the program, then the one under LOCALAPPDATA, then the user's data
// folder. The last is taken without checking the probe's result, so a root that cannot be written
// shows up later as a failed download.
QString UpdateManager::updatesRootDirectory() {
    const UpdatePlatform& p = platform();
    // Milliseconds scaled to microseconds; the stamp goes into the probe's file name to keep runs
    // apart.
    const qint64 stampUs = Clock::instance().now().toMSecsSinceEpoch() * 1000;
    const QString beside = QDir(programFolder()).filePath(QStringLiteral("update"));
    QString root;
    if (ensureWritableDirectory(beside, stampUs)) {
        root = beside;
    } else {
        const QString local = p.environment("LOCALAPPDATA").trimmed();
        const QString localRoot =
            local.isEmpty() ? QString() : QDir(local).filePath(QStringLiteral("Varkendal_/update"));
        if (!localRoot.isEmpty() && ensureWritableDirectory(localRoot, stampUs)) {
            root = localRoot;
        } else {
            // The user's own folder, for the user alone: in a shared temporary folder another
            // account could make the folder first and plant the files the updater copies.
            root = QDir(p.userDataDirectory()).filePath(QStringLiteral("update"));
            QDir().mkpath(root);
            QFile::setPermissions(root,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            ensureWritableDirectory(root, stampUs);
        }
    }
    // The staging folder sits directly under the root, beside update.zip. startUpdater relies on
    // this to find the package from the staging folder's parent.
    m_stagedDir = QDir(root).filePath(QStringLiteral("new_version"));
    return QDir::cleanPath(root);
}

bool UpdateManager::hasPendingUpdate(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // One file at any depth is enough, while empty subfolders count as nothing. Hidden and system
    // files are asked for because QDirIterator would otherwise pass over them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return it.hasNext();
}

std::optional<QString> UpdateManager::readStagedTargetVersion(const QString& folder) {
    return umd::readTrimmed(QDir(folder).filePath(umd::kTargetMarker));
}

bool UpdateManager::isStagedUpdateApplicable(const QString& folder) const {
    return update_rules::isStagedUpdateApplicable(hasPendingUpdate(folder), readStagedTargetVersion(folder),
                                                  resolveEffectiveAppVersion());
}

// The empty checks matter: QDir takes an empty path as the current working folder, and
// removeRecursively would then delete that.
void UpdateManager::clearPendingUpdateArtifacts(const QString& folder, const QString& packagePath) {
    if (!folder.isEmpty() && QFileInfo::exists(folder)) QDir(folder).removeRecursively();
    if (!packagePath.isEmpty() && QFileInfo::exists(packagePath)) QFile::remove(packagePath);
}

// Looks at the top of the folder first, then through the subfolders ignoring case, as a package
// may wrap its files in a folder. When nothing is found the direct path is still returned, so
// callers must test that it is a file.
QString UpdateManager::resolveStagedUpdater(const QString& folder, const QString& updaterName) {
    const QString direct = QDir(folder).filePath(updaterName);
    if (QFileInfo(direct).isFile()) return direct;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QString wanted = updaterName.toLower();
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().toLower() == wanted) return path;
    }
    return direct;
}

// Gives the signed version when the package verifies, is for this product and is newer than the
// running version; otherwise nothing, with the reason in the diagnostics. It deletes nothing:
// clearing a refused package is up to the caller.
QCoro::Task<std::optional<QString>> UpdateManager::verifyStagedPackage(QString folder) {
    const UpdatePlatform* p = &platform();
    // The worker writes here through a pointer. It lives in the coroutine's frame, and the await
    // below keeps that frame until the worker is done.
    QString error;
    // Named, not temporaries of the awaiting expression: those do not survive the suspension intact.
    QFuture<std::optional<update_package::SignedRelease>> running =
        QtConcurrent::run(&umd::verifyIn, p, folder, &error);
    const std::optional<update_package::SignedRelease> release = co_await running;
    if (!release) {
        umd::diagnostic(QStringLiteral("UPDATE_VERIFY_FAIL ") + error);
        co_return std::nullopt;
    }
    // A valid signature does not say which program the package is for, so the product is compared
    // as well.
    if (release->product != update_package::thisProduct()) {
        umd::diagnostic(QStringLiteral("UPDATE_VERIFY_FAIL pacote de outro produto: ") + release->product);
        co_return std::nullopt;
    }
    // A genuine but older package would turn the program back and make every later genuine
    // update look older: only a signed version above the running one is installed.
    const QString current = resolveEffectiveAppVersion();
    if (!update_rules::isVersionNewer(current, release->version)) {
        umd::diagnostic(QStringLiteral("UPDATE_VERIFY_FAIL versao assinada ") + release->version +
                        QStringLiteral(" nao e mais nova que ") + current);
        co_return std::nullopt;
    }
    co_return release->version;
}

// True means the staging folder holds a package that was downloaded in full, unpacked and
// verified. Whatever the folder held before is removed at the start, so a failed download does not
// leave the earlier package to fall back on.
QCoro::Task<bool> UpdateManager::downloadAndStage(QString url, QString packagePath, QString stagedFolder,
                                                  QString version) {
    try {
        QDir().mkpath(QFileInfo(packagePath).absolutePath());
        // Emptied first, so that files of an earlier package cannot mix with those of the new one.
        if (QFileInfo::exists(stagedFolder)) QDir(stagedFolder).removeRecursively();
        if (!QDir().mkpath(stagedFolder)) co_return false;
        // Code fetched over plain HTTP could be swapped on the way: only HTTPS is downloaded.
        const QUrl address(url);
        if (address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            address.host().isEmpty()) {
            umd::diagnostic(QStringLiteral("UPDATE_DOWNLOAD_REFUSED endereco sem https"));
            co_return false;
        }
        http::ClientOptions options;
        // 15 seconds to connect, then 10 minutes for receiving, as packages can be large and lines
        // slow.
        options.connectTimeoutMs = 15000;
        options.receiveTimeoutMs = 600000;
        options.extraCaCertificates = m_services.downloadCaCertificates;
        http::HttpClient client(std::move(options));
        http::RequestOptions request;
        request.path = url;
        const http::HttpResponse response = co_await client.fetch(std::move(request));
        // Catches a transfer that was cut short: with 5000 bytes announced and 4200 received,
        // nothing is written to disk. A missing or unreadable length skips this test, and the
        // later verification has to decide.
        if (const auto length = response.headers.value("Content-Length")) {
            bool ok = false;
            const qint64 expected = length->trimmed().toLongLong(&ok);
            if (ok && expected != response.body.size()) {
                umd::diagnostic(QStringLiteral("UPDATE_DOWNLOAD_FAIL tamanho incompleto"));
                clearPendingUpdateArtifacts(stagedFolder, packagePath);
                co_return false;
            }
        }
        const UpdatePlatform* p = &platform();
        QString error;
        const QByteArray bytes = response.body;
        // Writing and unpacking run on a worker thread so the interface stays responsive.
        // packagePath and stagedFolder are passed by value; `error` is shared and read after the
        // await.
        QFuture<bool> unpacking =
            QtConcurrent::run(&umd::writeAndExtract, p, bytes, packagePath, stagedFolder, &error);
        const bool extracted = co_await unpacking;
        if (!extracted) {
            umd::diagnostic(QStringLiteral("UPDATE_EXTRACT_FAIL ") + error);
            clearPendingUpdateArtifacts(stagedFolder, packagePath);
            co_return false;
        }
        // Verification works on the unpacked folder, so it has to follow the extraction; a refusal
        // removes both the folder and the package.
        const std::optional<QString> signedVersion = co_await verifyStagedPackage(stagedFolder);
        if (!signedVersion) {
            clearPendingUpdateArtifacts(stagedFolder, packagePath);
            co_return false;
        }
        // A difference is logged and does not stop the staging.
        if (*signedVersion != version.trimmed())
            umd::diagnostic(QStringLiteral("UPDATE_VERSION_MISMATCH servidor=") + version.trimmed() +
                            QStringLiteral(" assinada=") + *signedVersion);
        // The version the package installs is the one its publisher signed, not the one the
        // server named.
        QSaveFile marker(QDir(stagedFolder).filePath(umd::kTargetMarker));
        // Failing to write the marker does not fail the staging. A later check then finds no
        // target version and leaves the decision to update_rules.
        if (marker.open(QIODevice::WriteOnly)) {
            marker.write(signedVersion->toUtf8());
            marker.commit();
        }
        co_return hasPendingUpdate(stagedFolder);
    } catch (const std::exception& e) {
        // read-default: a download that fails stages nothing; false is "no update staged", told in the
        // diagnostics
        umd::diagnostic(QStringLiteral("UPDATE_DOWNLOAD_FAIL ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

// --- the check ------------------------------------------------------------------------------

void UpdateManager::initialize() {
    // Later calls do nothing, so there is one startup check and one background timer per manager.
    if (m_initialized) return;
    m_initialized = true;
    spawn(this, checkNow(UpdateCheckOrigin::startup));
    m_backgroundTimer.stop();
    // The timer's callback may outlive this object, so it holds a guarded pointer and does nothing
    // once the manager is gone.
    const QPointer<UpdateManager> self(this);
    m_backgroundTimer.start(Clock::instance(), update_rules::kBackgroundTickMs, [self] {
        if (self) spawn(self.data(), self->checkNow(UpdateCheckOrigin::background));
    });
}

// Returns when the running check ends or after two seconds, whichever comes first, so a caller
// cannot take its return as proof that the check is over.
QCoro::Task<void> UpdateManager::waitWhileChecking() {
    Clock& clock = Clock::instance();
    for (qint64 waited = 0; m_checkInProgress && waited < umd::kWaitLimitMs; waited += umd::kWaitStepMs)
        co_await clock.sleep(umd::kWaitStepMs);
}

QCoro::Task<void> UpdateManager::balloon(QString text) {
    try {
        if (m_services.showBalloon)
            co_await m_services.showBalloon(umd::kBalloonTitle, text);
        else
            co_await DesktopNotifier::instance().show(umd::kBalloonTitle, text);
    } catch (...) {
        // A balloon that cannot be shown changes nothing.
    }
}

// Decides whether a check may run and wraps runCheck with the busy flag, the failure count and the
// manual user's feedback. Origins other than manual fail without a message here; their error goes
// to the published state and the diagnostics.
QCoro::Task<void> UpdateManager::checkNow(UpdateCheckOrigin origin) {
    const bool automatic = update_rules::isAutomatic(origin);
    Clock& clock = Clock::instance();
    std::optional<qint64> since;
    // Stays empty until the first automatic check. The monotonic clock is used so that a change of
    // the system time neither blocks nor hurries the next one.
    if (m_lastAutomaticCheckAtMs) since = clock.monotonicMs() - *m_lastAutomaticCheckAtMs;
    if (!update_rules::shouldRunAutomaticCheck(origin, UpdateHooks::serverOffline(), since,
                                               m_consecutiveCheckFailures))
        co_return;
    // Recorded before the busy test, so an automatic check dropped because another is running
    // still counts for the spacing of the next.
    if (automatic) m_lastAutomaticCheckAtMs = clock.monotonicMs();
    // A second check is dropped while one runs, except the exit check, which waits up to two
    // seconds and then goes ahead.
    if (m_checkInProgress) {
        if (origin != UpdateCheckOrigin::onExit) co_return;
        co_await waitWhileChecking();
    }
    const bool manual = origin == UpdateCheckOrigin::manual;
    m_checkInProgress = true;
    // The busy indicator is shown for a check the user asked for; background ones leave it alone.
    if (manual) change({.isChecking = true, .clearLastError = true});
    try {
        co_await runCheck(origin);
    } catch (const std::exception& e) {
        umd::diagnostic(QStringLiteral("UPDATE_CHECK_FAIL ") + QString::fromUtf8(e.what()));
        ++m_consecutiveCheckFailures;
        UpdateUiStateChange failed{
            .lastCheckedAt = clock.now(), .lastError = umd::kCheckFailed, .serverOnline = false};
        if (manual) failed.isChecking = false;
        change(failed);
        if (manual) say(umd::kCheckFailed);
    }
    m_checkInProgress = false;
    if (manual) change({.isChecking = false});
}

// Goes in four stages: judge what is already staged, ask the server, download what it offers, then
// act on what is ready. `pending` follows whether a usable package is staged and decides the last
// stage. Exceptions are left to checkNow.
QCoro::Task<void> UpdateManager::runCheck(UpdateCheckOrigin origin) {
    const bool automatic = update_rules::isAutomatic(origin);
    const bool manual = origin == UpdateCheckOrigin::manual;
    Clock& clock = Clock::instance();
    const QString root = updatesRootDirectory();
    const QString packagePath = QDir(root).filePath(QStringLiteral("update.zip"));
    const QString staged = m_stagedDir;

    bool pending = hasPendingUpdate(staged);
    // A leftover that is already installed or otherwise not applicable is removed before the
    // server is asked, so it cannot be offered again.
    if (pending && !isStagedUpdateApplicable(staged)) {
        clearPendingUpdateArtifacts(staged, packagePath);
        pending = false;
    }
    const QString current = resolveEffectiveAppVersion();
    std::optional<AppUpdateCheckResult> answer;
    if (m_services.checkForAppUpdate) answer = co_await m_services.checkForAppUpdate(current);
    // No answer is not the same as "no update": the failure is counted and published, but a staged
    // package is kept for later.
    if (!answer) {
        ++m_consecutiveCheckFailures;
        change({.lastCheckedAt = clock.now(), .lastError = umd::kCheckFailed, .serverOnline = false});
        if (manual) say(umd::kCheckFailed);
        co_return;
    }
    change({.serverOnline = true});
    m_consecutiveCheckFailures = 0;
    bool available = answer->hasUpdate;
    // The server's claim is tested against the effective version here, so an offer of the same or
    // an older version is dropped together with anything staged.
    if (available && !update_rules::isVersionNewer(current, answer->latestVersion)) {
        clearPendingUpdateArtifacts(staged, packagePath);
        available = false;
        pending = false;
    }
    // The server no longer offers an update, so the staged package is withdrawn and a countdown
    // towards it is stopped.
    if (pending && !available) {
        clearPendingUpdateArtifacts(staged, packagePath);
        stopCriticalCountdown(true);
        pending = false;
    }
    if (available) {
        // One balloon per version: a background check that finds the same version again stays
        // quiet. The version is noted before the await.
        if (automatic && answer->latestVersion != m_lastToastedVersion) {
            m_lastToastedVersion = answer->latestVersion;
            co_await balloon(umd::kFound);
            if (origin == UpdateCheckOrigin::startup) say(umd::kFound);
        }
        const QString url = answer->downloadUrl.value_or(QString()).trimmed();
        // Without an address nothing is fetched, and a package staged earlier still counts as
        // pending.
        if (!url.isEmpty()) {
            const bool stagedNow = co_await downloadAndStage(url, packagePath, staged, answer->latestVersion);
            if (stagedNow) {
                if (automatic) co_await balloon(umd::kDownloaded);
                pending = true;
            } else {
                // The version and notes are still published, with hasReadyUpdate false, so the
                // interface can tell of the update without offering to install it.
                change({.hasReadyUpdate = false,
                        .isCriticalUpdate = answer->isCritical,
                        .latestVersion = answer->latestVersion,
                        .releaseNotes = answer->releaseNotes,
                        .lastCheckedAt = clock.now(),
                        .lastError = umd::kPrepareFailedState,
                        .serverOnline = true});
                if (manual) say(umd::kPrepareFailedMessage);
                co_return;
            }
        }
    }
    // A manual or exit check goes straight on to installing. If the updater does not start, the
    // ready state is published below and the user can try again.
    if (pending && (manual || origin == UpdateCheckOrigin::onExit)) {
        const bool started = co_await startUpdater(staged);
        if (started) co_return;
    }
    if (pending) {
        // Criticality is kept once set: a later answer that is no longer critical does not lower
        // it while the package is pending.
        change({.hasReadyUpdate = true,
                .isCriticalUpdate = answer->isCritical || state().isCriticalUpdate,
                .latestVersion = answer->latestVersion,
                .releaseNotes = answer->releaseNotes,
                .lastCheckedAt = clock.now(),
                .clearLastError = true});
        // A critical update counts down whatever the origin. For another one the user is asked,
        // and just after a manual check; otherwise the published state is the sole notice.
        if (answer->isCritical) {
            startCriticalCountdown(staged, answer->latestVersion);
        } else if (manual) {
            stopCriticalCountdown(true);
            co_await showApplyPendingDialog(*answer, staged);
        }
        co_return;
    }
    // Reached with nothing staged to install, so every trace of an earlier offer is cleared from
    // the state.
    stopCriticalCountdown(true);
    change({.hasReadyUpdate = false,
            .isCriticalUpdate = false,
            .lastCheckedAt = clock.now(),
            .isCriticalCountdownActive = false,
            .clearLatestVersion = true,
            .clearReleaseNotes = true,
            .clearLastError = true,
            .clearCriticalCountdownSeconds = true});
    if (manual) say(umd::kNothingNew);
}

QCoro::Task<void> UpdateManager::showApplyPendingDialog(AppUpdateCheckResult answer, QString stagedFolder) {
    // Without a dialog service nothing is asked and the package stays staged, to be applied on
    // request or on exit.
    if (!m_services.askApplyPending) co_return;
    const QString body = update_rules::applyPendingText(resolveEffectiveAppVersion(), answer.latestVersion,
                                                        answer.releaseNotes);
    const bool apply =
        co_await m_services.askApplyPending(QStringLiteral("Atualizacao pronta para aplicar"), body);
    if (apply) co_await startUpdater(stagedFolder);
}

// --- the critical countdown -----------------------------------------------------------------

void UpdateManager::startCriticalCountdown(const QString& stagedFolder, const QString& version) {
    // A running countdown is left alone; restarting it at each check would keep pushing the
    // deadline away.
    if (m_countdownTicker.isActive()) return;
    m_countdownSeconds = update_rules::kCriticalCountdownSeconds;
    change({.hasReadyUpdate = true,
            .isCriticalUpdate = true,
            .latestVersion = version,
            .criticalCountdownSeconds = m_countdownSeconds,
            .isCriticalCountdownActive = true});
    const QPointer<UpdateManager> self(this);
    // Ticks once a second. With 2 seconds left, one tick publishes 1 and the next reaches 0, stops
    // the ticker and starts the installation.
    m_countdownTicker.start(Clock::instance(), 1000, [self, stagedFolder] {
        if (!self) return;
        --self->m_countdownSeconds;
        if (self->m_countdownSeconds > 0) {
            self->change(
                {.criticalCountdownSeconds = self->m_countdownSeconds, .isCriticalCountdownActive = true});
            return;
        }
        // Stopped before the launch is spawned, so no further tick can start a second one.
        self->m_countdownTicker.stop();
        self->change({.criticalCountdownSeconds = 0, .isCriticalCountdownActive = false});
        spawn(self.data(), self->countdownFinished(stagedFolder));
    });
}

// When the package has gone or the updater did not start, a new check runs with the exit origin,
// which can stage a package and launch the updater without asking.
QCoro::Task<void> UpdateManager::countdownFinished(QString stagedFolder) {
    if (hasPendingUpdate(stagedFolder)) {
        const bool started = co_await startUpdater(stagedFolder);
        if (started) co_return;
    }
    spawn(this, checkNow(UpdateCheckOrigin::onExit));
}

// With publish false the ticker stops but the interface keeps its last state, as on exit, where no
// screen needs the change.
void UpdateManager::stopCriticalCountdown(bool publish) {
    m_countdownTicker.stop();
    if (publish) change({.isCriticalCountdownActive = false, .clearCriticalCountdownSeconds = true});
}

// --- the user's commands and the exit step ---------------------------------------------------

QCoro::Task<void> UpdateManager::applyReadyUpdate() {
    if (m_steps.launchStagedUpdate) {
        // Copied before the await, so the function object survives even if m_steps is replaced
        // while it runs.
        const Step step = m_steps.launchStagedUpdate;
        co_await step();
        co_return;
    }
    // m_stagedDir is empty until the root folder has been chosen once; the call is made for that
    // side effect.
    if (m_stagedDir.isEmpty()) updatesRootDirectory();
    const QString staged = m_stagedDir;
    if (hasPendingUpdate(staged)) {
        co_await startUpdater(staged);
        co_return;
    }
    // Nothing is staged after all, so the offer the user acted on is withdrawn from the state
    // before the message.
    stopCriticalCountdown(true);
    change({.hasReadyUpdate = false,
            .isCriticalUpdate = false,
            .isCriticalCountdownActive = false,
            .clearLatestVersion = true,
            .clearReleaseNotes = true,
            .clearCriticalCountdownSeconds = true});
    say(umd::kNothingStaged);
}

// A package already staged is tried first, without asking the server. If there is none, or the
// updater does not start, a manual check follows with its messages.
QCoro::Task<void> UpdateManager::checkAndApplyNow() {
    if (m_steps.manualCheck) {
        const Step step = m_steps.manualCheck;
        co_await step();
        co_return;
    }
    if (m_stagedDir.isEmpty()) updatesRootDirectory();
    const QString staged = m_stagedDir;
    if (hasPendingUpdate(staged)) {
        const bool started = co_await startUpdater(staged);
        if (started) co_return;
    }
    co_await checkNow(UpdateCheckOrigin::manual);
}

// Tells the caller whether an updater took over. Every exception turns into false, so an update
// problem cannot keep the program from closing.
QCoro::Task<bool> UpdateManager::handleAppExit() {
    m_exitStepRunning = true;
    bool started = false;
    try {
        stopCriticalCountdown(false);
        // Gives a running check up to two seconds, so that a package being staged is not picked up
        // half done if it finishes in that time.
        co_await waitWhileChecking();
        updatesRootDirectory();
        const QString staged = m_stagedDir;
        // Any staged file is enough here: the check already judged the version.
        if (hasPendingUpdate(staged)) started = co_await startUpdater(staged);
    } catch (...) {
        started = false;
    }
    m_exitStepRunning = false;
    co_return started;
}

// Verifies, refreshes the updater in the program folder, launches it and waits for its sign of
// life. On success it asks for the process to end; on failure the flag is released, the reason
// logged and the user told, and the program goes on running.
QCoro::Task<bool> UpdateManager::startUpdater(QString stagedFolder) {
    // The launch suspends several times, so a countdown, a click and the exit step could meet
    // here. The second caller gets false, which means "not started by this call", not that no
    // launch is under way.
    if (m_launchInProgress) {
        umd::diagnostic(QStringLiteral("UPDATE_START_SKIP launch already in progress"));
        co_return false;
    }
    m_launchInProgress = true;
    QString failure;
    try {
        stopCriticalCountdown(true);
        const UpdatePlatform& p = platform();
        const QString programDir = programFolder();
        const QDir program(programDir);
        const QString exeName = QFileInfo(p.executablePath()).fileName();
        const QString stagedUpdater = resolveStagedUpdater(stagedFolder, p.updaterFileName());
        const QString installedUpdater = program.filePath(p.updaterFileName());
        const QString olderUpdater = program.filePath(p.legacyUpdaterFileName());

        // Verified again right before use, because the files may have lain on disk since an
        // earlier check or an earlier run of the program.
        const std::optional<QString> signedVersion = co_await verifyStagedPackage(stagedFolder);
        if (!signedVersion) {
            // A refused package is removed, so the next check does not find it pending again. Its
            // zip lies beside the staging folder.
            clearPendingUpdateArtifacts(
                stagedFolder,
                QDir(QFileInfo(stagedFolder).absolutePath()).filePath(QStringLiteral("update.zip")));
            failure = QStringLiteral("pacote recusado na verificacao");
        } else {
            p.unblock(stagedFolder);
            if (QFileInfo(stagedUpdater).isFile()) {
                p.unblock(stagedUpdater);
                // The package brings its own updater, which replaces the installed one before the
                // launch. A failed copy does not stop the update: the choice below takes whichever
                // updater is left.
                if (umd::copyOver(stagedUpdater, installedUpdater)) p.unblock(installedUpdater);
                // The legacy name is refreshed too when the package has it, so both names in the
                // program folder hold the package's updater.
                const QString stagedOlder = QDir(stagedFolder).filePath(p.legacyUpdaterFileName());
                if (QFileInfo(stagedOlder).isFile() && umd::copyOver(stagedOlder, olderUpdater))
                    p.unblock(olderUpdater);
            }
            QString toRun;
            // The copy in the program folder is preferred over the staged one, as the staging
            // folder is what gets installed from; the legacy updater is the last resort.
            if (QFileInfo(installedUpdater).isFile())
                toRun = installedUpdater;
            else if (QFileInfo(stagedUpdater).isFile())
                toRun = stagedUpdater;
            else if (QFileInfo(olderUpdater).isFile())
                toRun = olderUpdater;
            // This exit has its own message and skips the common failure ending, so it has to
            // release the flag itself.
            if (toRun.isEmpty()) {
                say(QStringLiteral("Atualizador nao encontrado (") + p.updaterFileName() +
                    QStringLiteral(")."));
                m_launchInProgress = false;
                co_return false;
            }
            p.unblock(toRun);
            // Measured before the launch, so that the start line of an earlier run does not pass
            // for this one's.
            const qint64 logBefore = umd::fileSize(program.filePath(umd::kUpdaterLog));
            const QStringList arguments =
                update_rules::updaterArguments(programDir, stagedFolder, exeName,
                                               resolveEffectiveAppVersion(), signedVersion, p.processId());
            if (!p.launchDetached(toRun, arguments, programDir)) {
                failure = QStringLiteral("nao foi possivel iniciar ") + QFileInfo(toRun).fileName();
            } else {
                // A successful launch shows just that the process was created. The program closes
                // once the updater has written to its log; otherwise the user could be left with
                // neither running.
                const bool announced = co_await waitForUpdaterEvidence(programDir, logBefore);
                if (announced) {
                    // Half a second more for the updater before this process ends. The launch flag
                    // stays set on this path, so nothing else can launch in the meantime.
                    co_await Clock::instance().sleep(500);
                    endProcess(0);
                    co_return true;
                }
                failure = umd::kNoEvidence;
            }
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The refused, failed and silent launches and exceptions meet here. The flag is released so
    // the user can retry; the detail goes to the diagnostics while the message stays general.
    m_launchInProgress = false;
    umd::diagnostic(QStringLiteral("UPDATE_START_FAIL error=") + failure);
    say(umd::kStartFailed);
    co_return false;
}

// Polls the log until the start line shows up in the part added since logSizeBefore, or the time
// limit passes. With 1200 bytes before and 1350 now, the last 150 are searched.
QCoro::Task<bool> UpdateManager::waitForUpdaterEvidence(QString programFolder, qint64 logSizeBefore) {
    Clock& clock = Clock::instance();
    const QString logPath = QDir(programFolder).filePath(umd::kUpdaterLog);
    const qint64 start = clock.monotonicMs();
    while (clock.monotonicMs() - start < kEvidenceLimitMs) {
        const QFileInfo info(logPath);
        if (info.exists() && info.size() > logSizeBefore) {
            QFile log(logPath);
            // Each poll reads again from the old end, not from where the last poll stopped, so a
            // line caught half written is found whole the next time.
            if (log.open(QIODevice::ReadOnly) && log.seek(logSizeBefore)) {
                const QString added = QString::fromUtf8(log.readAll());
                if (added.contains(umd::kEvidenceLine)) co_return true;
            }
        }
        co_await clock.sleep(kEvidencePollMs);
    }
    co_return false;
}

}  // namespace vk
