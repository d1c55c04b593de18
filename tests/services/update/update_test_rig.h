/*
 * Sets up a whole update environment for tests: a temporary program folder, a version server, an
 * HTTPS package server and a manager wired to all of them. A test first sets the server's answer
 * and the package, then drives the manager. What the manager shows, asks or reports is collected
 * in lists, and what it launches or ends is recorded by the platform object. The fake updater
 * script runs as a real process and leaves its arguments in a file, which `updaterArgs` reads
 * back.
 */
#pragma once

#include "domain/entities/app_update_check_result.h"
#include "platform/linux/linux_update_platform.h"
#include "services/update/update_hooks.h"
#include "services/update/update_manager.h"
#include "support/data_source_fixture.h"
#include "support/test_certificates.h"
#include "support/update_package_builder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace vk::test {

// The updater's platform over a temporary program folder: the real unpacking, checking and
// detached launch, with the process id, the environment and the end of the process stood in.
class RigUpdatePlatform : public LinuxUpdatePlatform {
  public:
    // In `exe(std::move(exe))` the outer name is the member and the inner one the parameter.
    RigUpdatePlatform(QByteArray key, QString exe)
        : LinuxUpdatePlatform(std::move(key)), exe(std::move(exe)) {}

    QString executablePath() const override { return exe; }
    qint64 processId() const override { return pid; }
    // Only the rig's own table is consulted, so the machine's real variables cannot influence a
    // test. A name that isn't in the table gives a null string.
    QString environment(const char* name) const override { return env.value(QByteArray(name)); }
    QString userDataDirectory() const override { return userData; }
    // The call is counted and recorded before the outcome is decided, so refused launches show up
    // too. With `failLaunches` at 1, the first call returns false and the second starts a real
    // process, leaving `launches` at 2.
    bool launchDetached(const QString& program, const QStringList& arguments,
                        const QString& workingFolder) const override {
        ++launches;
        launchedProgram = program;
        launchedArguments = arguments;
        if (failLaunches > 0) {
            --failLaunches;
            return false;
        }
        return LinuxUpdatePlatform::launchDetached(program, arguments, workingFolder);
    }
    // Notes the exit code and returns, so the test process lives on and the caller's following
    // code still runs.
    void endProcess(int code) const override { ended.append(code); }

    QString exe;
    qint64 pid = 4242;
    QHash<QByteArray, QString> env;
    QString userData;
    // The recording fields are mutable because the platform's methods that write them are const.
    mutable int launches = 0;
    mutable int failLaunches = 0;
    mutable QString launchedProgram;
    mutable QStringList launchedArguments;
    mutable QList<int> ended;
};

// A fake updater: when `announces`, appends the start line to the updater's log; then records its
// arguments in the working folder.
inline QByteArray fakeUpdaterScript(bool announces) {
    QByteArray script = "#!/bin/sh\n";
    // The log name is relative, so the line lands in the folder the process was started in.
    if (announces) script += "echo \"$(date) Updater iniciado\" >> varkendal_updater.log\n";
    // Written to a side file and moved into place, so a reader never sees half of it.
    script +=
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > updater_args.tmp\nmv updater_args.tmp "
        "updater_args.txt\n";
    return script;
}

// A program folder, the version server (plain HTTP, as the data source talks to it) and the
// package server (HTTPS with a certificate made for the test), wired into a manager.
// The version check as the program wires it: no answer is the manager's check failure.
inline QCoro::Task<std::optional<AppUpdateCheckResult>> askServer(SalesLocalDataSource* ds, QString version) {
    // The version is taken by value because the coroutine may be suspended after the caller's
    // string is gone. The data source is a bare pointer and must outlive the task.
    const ReadResult<AppUpdateCheckResult> read = co_await ds->checkForAppUpdate(std::move(version));
    if (!read) co_return std::nullopt;
    co_return read.value();
}

// Members are destroyed in reverse order of declaration, so the manager goes before the platform,
// the servers and the folder it uses. Keep it declared after them.
struct UpdateRig {
    UpdateRig() {
        programDir = QDir(tmp.path()).filePath(QStringLiteral("program"));
        QDir().mkpath(programDir);
        platform = std::make_unique<RigUpdatePlatform>(
            key.publicKeyDer(), QDir(programDir).filePath(QStringLiteral("varkendal")));
        platform->userData = QDir(tmp.path()).filePath(QStringLiteral("dados"));
        packages.enableTls(identity.serverConfiguration());
        // The answer is read at each request, so a test may change `versionAnswer` between two
        // checks.
        fx.server.on(QStringLiteral("GET"), QStringLiteral("/app/version"),
                     [this](const RecordedRequest&) { return versionAnswer; });
        // The hooks are shared beyond a single rig, so they are reset here and again in the
        // destructor to keep one test's settings out of the next.
        UpdateHooks::resetForTests();
        UpdateManager::Services services;
        services.checkForAppUpdate = [ds = fx.dataSource.get()](QString version) {
            return askServer(ds, std::move(version));
        };
        services.showBalloon = [this](QString title, QString text) -> QCoro::Task<void> {
            balloons.append(title + QStringLiteral(" | ") + text);
            // This makes the lambda a coroutine; without it there would be no task to return.
            co_return;
        };
        services.askApplyPending = [this](QString title, QString body) -> QCoro::Task<bool> {
            questions.append(title + QStringLiteral("\n") + body);
            co_return answerApply;
        };
        // The package server's certificate is signed by itself, so it has to be handed over as a
        // trusted root for HTTPS downloads to succeed.
        services.downloadCaCertificates = {identity.certificate};
        // The manager gets a bare pointer; the rig keeps ownership.
        services.platform = platform.get();
        manager.setServices(std::move(services));
        QObject::connect(&manager, &UpdateManager::message,
                         [this](const QString& text) { messages.append(text); });
    }
    ~UpdateRig() { UpdateHooks::resetForTests(); }

    QString packageUrl(const QString& name = QStringLiteral("/pacotes/update.zip")) const {
        return packages.baseUrl() + name;
    }
    void servePackage(const QByteArray& zip, const QString& name = QStringLiteral("/pacotes/update.zip")) {
        packages.on(QStringLiteral("GET"), name, [zip](const RecordedRequest&) {
            return FakeResponse{200, zip, "application/zip"};
        });
    }
    // Builds the JSON by hand, so the texts must hold no quotes, backslashes or line breaks. A
    // null `url` or `notes` leaves its field out, whereas an empty one is sent as "".
    void answerVersion(const QString& version, bool hasUpdate, bool critical, const QString& url,
                       const QString& notes = QStringLiteral("Correcoes no caixa")) {
        QByteArray body = "{\"version\":\"" + version.toUtf8() +
                          "\",\"has_update\":" + (hasUpdate ? "true" : "false") +
                          ",\"critical\":" + (critical ? "true" : "false");
        if (!url.isNull()) body += ",\"download_url\":\"" + url.toUtf8() + "\"";
        if (!notes.isNull()) body += ",\"notes\":\"" + notes.toUtf8() + "\"";
        body += "}";
        versionAnswer = FakeResponse::json(200, body);
    }
    QList<PackageEntry> goodFiles(bool announces = true) const {
        return {{QStringLiteral("varkendal"), "#!/bin/sh\necho v2\n", true},
                {QStringLiteral("lib/libvarkendal.so"), "biblioteca v2"},
                {QStringLiteral("varkendal_updater"), fakeUpdaterScript(announces), true}};
    }
    QString updatesRoot() const { return QDir(programDir).filePath(QStringLiteral("update")); }
    QString stagedDir() const { return QDir(updatesRoot()).filePath(QStringLiteral("new_version")); }
    QString packagePath() const { return QDir(updatesRoot()).filePath(QStringLiteral("update.zip")); }
    QString logPath() const { return QDir(programDir).filePath(QStringLiteral("varkendal_updater.log")); }
    QStringList updaterArgs() const {
        QFile file(QDir(programDir).filePath(QStringLiteral("updater_args.txt")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The script ends each argument with a line break, so splitting leaves one empty piece at
        // the end. Only that one is removed: an empty last argument survives.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    QTemporaryDir tmp;
    QString programDir;
    SigningKey key;
    TestIdentity identity = makeSelfSigned(QStringLiteral("localhost"), {QStringLiteral("localhost")},
                                           {QStringLiteral("127.0.0.1")});
    DataSourceFixture fx;
    FakeApiServer packages;
    // Until `answerVersion` is called, the version server replies with an error status.
    FakeResponse versionAnswer = FakeResponse::json(500, "{}");
    std::unique_ptr<RigUpdatePlatform> platform;
    UpdateManager manager;
    QStringList balloons;
    QStringList questions;
    QStringList messages;
    bool answerApply = false;
};

}  // namespace vk::test
