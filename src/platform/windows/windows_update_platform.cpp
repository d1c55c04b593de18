/*
 * Carries out the Windows side of an update, mostly by composing short PowerShell scripts and
 * running them in a hidden process. Scripts report through their exit code, which the methods turn
 * into success, an error text or a further attempt. A staged package goes through two checks,
 * first the signer of its executables and libraries, then the signed manifest. Launching works
 * down a list of routes until one reports success. Calls block the calling thread while PowerShell
 * or the command interpreter runs.
 */
#include "platform/update_platform.h"

#include "platform/build_config.h"
#include "platform/update_package.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <windows.h>

namespace vk {

namespace windows_update_platform_detail {

struct PowerShellRun {
    // Stays -1 when the host does not start, which keeps that case apart from the codes the
    // scripts choose themselves.
    int exitCode = -1;
    QString out;
    QString err;
};

QString powerShellHost() {
    // Looked up once per process. The windowless host is preferred, then powershell.exe from the
    // search path, and at last the bare name, which leaves the search to the process start.
    static const QString host = [] {
        QString root = qEnvironmentVariable("SystemRoot");
        if (root.trimmed().isEmpty()) root = QStringLiteral("C:\\Windows");
        const QString hidden =
            QDir(root).filePath(QStringLiteral("System32/WindowsPowerShell/v1.0/powershellw.exe"));
        if (QFileInfo::exists(hidden)) return QDir::toNativeSeparators(hidden);
        const QString found = QStandardPaths::findExecutable(QStringLiteral("powershell.exe"));
        return found.isEmpty() ? QStringLiteral("powershell.exe") : found;
    }();
    return host;
}

QStringList powerShellBaseArgs(const QString& host) {
    QStringList args{QStringLiteral("-NoProfile")};
    // Only the console host needs telling to hide its window. The path is lowered first because
    // Windows file names ignore case.
    if (!host.toLower().endsWith(QLatin1String("powershellw.exe")))
        args << QStringLiteral("-WindowStyle") << QStringLiteral("Hidden");
    args << QStringLiteral("-ExecutionPolicy") << QStringLiteral("Bypass");
    return args;
}

void hideWindow(QProcess::CreateProcessArguments* args) {
    // Added to the flags with OR, so those Qt has already set for the process survive.
    args->flags |= CREATE_NO_WINDOW;
}

PowerShellRun runPowerShellHidden(const QString& command) {
    const QString host = powerShellHost();
    QProcess process;
    process.setCreateProcessArgumentsModifier(&hideWindow);
    // The base arguments must come first: PowerShell takes everything after -Command as script
    // text.
    process.start(host, powerShellBaseArgs(host) << QStringLiteral("-Command") << command);
    PowerShellRun run;
    // After 15 seconds without a start the result goes back untouched, with code -1 and both texts
    // empty.
    if (!process.waitForStarted(15000)) return run;
    process.waitForFinished(120000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Turns text into a PowerShell literal: C:\d'água becomes 'C:\d''água'. Single quotes also keep $
// and backticks in a path from being expanded, as double quotes would not.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + escapePsSingleQuoted(text) + QLatin1Char('\'');
}

void logFailure(const char* tag, const PowerShellRun& run) {
    qDebug().noquote() << QString::fromLatin1(tag) + QStringLiteral(" exit=") +
                              QString::number(run.exitCode) + QStringLiteral(" stderr=") + run.err.trimmed() +
                              QStringLiteral(" stdout=") + run.out.trimmed();
}

}  // namespace windows_update_platform_detail

// Windows: executables and libraries of a package must carry the signature of the running
// program's own signer; the updater is started hidden and detached through PowerShell, with
// the command interpreter as the last resort.
class WindowsUpdatePlatform : public UpdatePlatform {
  public:
    QString executablePath() const override { return QCoreApplication::applicationFilePath(); }
    qint64 processId() const override { return QCoreApplication::applicationPid(); }
    QString updaterFileName() const override { return QStringLiteral("varkendal_updater.exe"); }
    QString legacyUpdaterFileName() const override { return QStringLiteral("VarkendalUpdate.exe"); }

    bool extractPackage(const QString& packagePath, const QString& folder, QString* error) const override {
        // Unpacking comes first, since only files already on disk can be unmarked. The unmarking
        // is a best effort: its result is ignored, and a failure there does not refuse the
        // package.
        if (!UpdatePlatform::extractPackage(packagePath, folder, error)) return false;
        namespace d = windows_update_platform_detail;
        d::runPowerShellHidden(QStringLiteral("Get-ChildItem -LiteralPath ") + d::quoted(folder) +
                               QStringLiteral(" -Recurse -Force -ErrorAction SilentlyContinue | "
                                              "Unblock-File -ErrorAction SilentlyContinue"));
        return true;
    }

    // The signatures of the executables say who made them, not which version they are: the
    // publisher's signed manifest, checked as on every other system, says that.
    std::optional<update_package::SignedRelease> verifyStagedPackage(const QString& folder,
                                                                     QString* error) const override {
        namespace d = windows_update_platform_detail;
        // Takes the certificate thumbprint of the running executable as the reference and compares
        // every .exe and .dll in the folder with it, hidden ones included. Code 3 means the
        // running program has no valid signature itself, so an unsigned build accepts no package;
        // 4 means there was nothing to compare; 5 means a file failed, and its path is printed.
        // The @( ) keeps the list an array, so that Count works for one file or none.
        const QString script =
            QStringLiteral("$ref = Get-AuthenticodeSignature -LiteralPath ") + d::quoted(executablePath()) +
            QStringLiteral(
                "; if ($ref.Status -ne 'Valid') { exit 3 }; $t = $ref.SignerCertificate.Thumbprint; "
                "$files = @(Get-ChildItem -LiteralPath ") +
            d::quoted(folder) +
            QStringLiteral(
                " -Recurse -File -Force | Where-Object { @('.exe', '.dll') -contains $_.Extension.ToLower() "
                "}); "
                "if ($files.Count -eq 0) { exit 4 }; foreach ($f in $files) { "
                "$s = Get-AuthenticodeSignature -LiteralPath $f.FullName; "
                "if ($s.Status -ne 'Valid' -or $s.SignerCertificate.Thumbprint -ne $t) "
                "{ Write-Output $f.FullName; exit 5 } }; exit 0");
        const d::PowerShellRun run = d::runPowerShellHidden(script);
        // Code 0 is not yet acceptance: the manifest check still follows. It covers the other file
        // types, which the script passes over, and yields the product and version.
        if (run.exitCode == 0)
            return update_package::readSignedManifest(
                folder, QByteArray::fromBase64(QByteArray(build::kUpdatePublisherKey)), error);
        // The text joins the code and the script's output, so a mismatch reads "assinatura
        // recusada (5)" followed by the path of the first file that failed.
        if (error)
            *error = QStringLiteral("assinatura recusada (") + QString::number(run.exitCode) +
                     QStringLiteral(") ") + run.out.trimmed();
        return std::nullopt;
    }

    void unblock(const QString& path) const override {
        namespace d = windows_update_platform_detail;
        // The path is tested first, so a missing file is passed over quietly. Nothing is reported
        // back in either case.
        d::runPowerShellHidden(QStringLiteral("if (Test-Path -LiteralPath ") + d::quoted(path) +
                               QStringLiteral(") { Unblock-File -LiteralPath ") + d::quoted(path) +
                               QStringLiteral(" -ErrorAction SilentlyContinue }"));
    }

    bool launchDetached(const QString& program, const QStringList& arguments,
                        const QString& workingFolder) const override {
        namespace d = windows_update_platform_detail;
        const QString exe = QDir::toNativeSeparators(program);
        const QString dir = QDir::toNativeSeparators(workingFolder);
        // The arguments are kept in two forms, for routes that take one string and for the one
        // that takes a PowerShell array: {"--id", "42"} becomes --id 42 here and '--id', '42' in
        // the list below.
        const QString line = buildWindowsCommandLineArgs(arguments);
        QStringList listed;
        for (const QString& argument : arguments) listed.append(d::quoted(argument));

        d::PowerShellRun run = d::runPowerShellHidden(
            QStringLiteral("Start-Process -FilePath ") + d::quoted(exe) +
            QStringLiteral(" -ArgumentList @(") + listed.join(QStringLiteral(", ")) +
            QStringLiteral(") -WorkingDirectory ") + d::quoted(dir) + QStringLiteral(" -WindowStyle Hidden"));
        // Each route runs only when the one before reported a code other than 0, and each such
        // failure is logged under its own tag, so the log shows how far the launch got.
        if (run.exitCode == 0) return true;
        d::logFailure("UPDATE_LAUNCH_PS_FAIL", run);

        // ProcessStartInfo takes its arguments as a single string, so the prepared line goes in
        // whole, quoted once more as a PowerShell literal.
        run = d::runPowerShellHidden(
            QStringLiteral("$pinfo = New-Object System.Diagnostics.ProcessStartInfo; $pinfo.FileName = ") +
            d::quoted(exe) + QStringLiteral("; $pinfo.Arguments = ") + d::quoted(line) +
            QStringLiteral("; $pinfo.WorkingDirectory = ") + d::quoted(dir) +
            QStringLiteral("; $pinfo.UseShellExecute = $true; $pinfo.WindowStyle = "
                           "[System.Diagnostics.ProcessWindowStyle]::Hidden; "
                           "[void][System.Diagnostics.Process]::Start($pinfo); exit 0"));
        if (run.exitCode == 0) return true;
        d::logFailure("UPDATE_LAUNCH_SHELL_EXECUTE_FAIL", run);

        // Run takes one command line with the program in it. The path therefore gets double quotes
        // of its own, so that a blank in it does not split it, before the whole is made a
        // PowerShell literal.
        run = d::runPowerShellHidden(
            QStringLiteral("$shell = New-Object -ComObject WScript.Shell; $shell.CurrentDirectory = ") +
            d::quoted(dir) + QStringLiteral("; $rc = $shell.Run(") +
            d::quoted(QLatin1Char('"') + exe + QStringLiteral("\" ") + line) +
            QStringLiteral(", 0, $false); if ($rc -le 0) { exit 1 }; exit 0"));
        if (run.exitCode == 0) return true;
        d::logFailure("UPDATE_LAUNCH_WSCRIPT_FAIL", run);

        QString quotedDir = dir;
        quotedDir.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QString quotedExe = exe;
        quotedExe.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QProcess cmd;
        cmd.setCreateProcessArgumentsModifier(&d::hideWindow);
        // Passed as native arguments because cmd.exe parses its line by its own rules, which Qt's
        // quoting does not follow. The title has to be there: start reads a first quoted argument
        // as the window title and would otherwise take the program path for it.
        cmd.setNativeArguments(QStringLiteral("/c start \"VKUpdater\" /D \"") + quotedDir +
                               QStringLiteral("\" \"") + quotedExe + QStringLiteral("\" ") + line);
        cmd.start(QStringLiteral("cmd.exe"), {});
        d::PowerShellRun cmdRun;
        // Both waits must succeed, or the code stays -1 and the launch counts as failed. The wait
        // is for cmd.exe, not for the updater, which start leaves running on its own.
        if (cmd.waitForStarted(15000) && cmd.waitForFinished(60000))
            cmdRun.exitCode = cmd.exitStatus() == QProcess::NormalExit ? cmd.exitCode() : -1;
        cmdRun.out = QString::fromLocal8Bit(cmd.readAllStandardOutput());
        cmdRun.err = QString::fromLocal8Bit(cmd.readAllStandardError());
        if (cmdRun.exitCode == 0) return true;
        d::logFailure("UPDATE_LAUNCH_CMD_FAIL", cmdRun);
        return false;
    }

    // This asks Qt's event loop to stop and then returns, so code after the call still runs; the
    // code becomes the result of exec().
    void endProcess(int code) const override { QCoreApplication::exit(code); }
};

std::unique_ptr<UpdatePlatform> createSystemUpdatePlatform() {
    return std::make_unique<WindowsUpdatePlatform>();
}

}  // namespace vk
