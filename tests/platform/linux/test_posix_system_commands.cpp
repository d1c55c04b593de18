#include "core/machine_id.h"
#include "platform/system_commands.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vk;
using vk::test::await;

namespace {
// Far above any real process id, so a mistaken kill can hit nobody.
constexpr qint64 kUnusedPid = 999999901;
constexpr qint64 kUnusedPid2 = 999999902;
constexpr qint64 kUnusedPid3 = 999999903;

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
}  // namespace

class PosixSystemCommandsTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir m_dir;
    QString procRoot() const { return m_dir.filePath(QStringLiteral("proc")); }
    QString machineIdFile() const { return m_dir.filePath(QStringLiteral("machine-id")); }

    void addProcess(qint64 pid, const QByteArray& comm, const QString& exeTarget = {}) {
        const QString folder = procRoot() + QLatin1Char('/') + QString::number(pid);
        QVERIFY(QDir().mkpath(folder));
        writeText(folder + QStringLiteral("/comm"), comm + '\n');
        if (!exeTarget.isEmpty()) QVERIFY(QFile::link(exeTarget, folder + QStringLiteral("/exe")));
    }
    CommandResult run(const QString& program, const QStringList& args, bool shell = false) {
        PosixSystemCommands commands(procRoot(), machineIdFile());
        return await(commands.run(program, args, shell));
    }
    static QStringList tasklistArgs(const QString& image) {
        return {QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq ") + image, QStringLiteral("/NH")};
    }

  private Q_SLOTS:
    void init() {
        QDir(procRoot()).removeRecursively();
        QFile::remove(machineIdFile());
        QVERIFY(QDir().mkpath(procRoot() + QStringLiteral("/self")));  // not a process id: skipped
        addProcess(kUnusedPid, "Varkendal_");
        addProcess(kUnusedPid2, "bash", QStringLiteral("/opt/varkendal/Varkendal.exe"));
        addProcess(kUnusedPid3, "vk-old", QStringLiteral("/opt/antigo/Varkendal_.exe (deleted)"));
    }

    void tasklist_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QList<qint64>>("pids");
        QTest::newRow("by comm or replaced program, .exe ignored")
            << "Varkendal_.exe" << QList<qint64>{kUnusedPid, kUnusedPid3};
        QTest::newRow("case-insensitive") << "VARKENDAL_.EXE" << QList<qint64>{kUnusedPid, kUnusedPid3};
        QTest::newRow("executable link wins over comm") << "Varkendal.exe" << QList<qint64>{kUnusedPid2};
        QTest::newRow("comm hidden by the link") << "bash" << QList<qint64>{};
        QTest::newRow("nothing") << "outro.exe" << QList<qint64>{};
    }
    void tasklist() {
        QFETCH(QString, image);
        QFETCH(QList<qint64>, pids);
        const CommandResult r = run(QStringLiteral("tasklist"), tasklistArgs(image));
        QCOMPARE(r.exitCode, 0);
        const QString out = QString::fromUtf8(r.standardOutput);
        // The guard's test: the lower-cased listing contains the lower-cased image name.
        QCOMPARE(out.toLower().contains(image.toLower()), !pids.isEmpty());
        for (qint64 pid : pids) QVERIFY2(out.contains(QString::number(pid)), qPrintable(out));
        if (pids.isEmpty()) QVERIFY(out.startsWith(QStringLiteral("INFO: No tasks")));
    }

    void tasklistWithoutFilter() {
        const CommandResult r = run(QStringLiteral("tasklist.exe"), {QStringLiteral("/NH")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.standardOutput.isEmpty());
    }

    void taskkillNeverKillsItself() {
        const qint64 self = QCoreApplication::applicationPid();
        addProcess(self, "Varkendal_");
        const CommandResult r =
            run(QStringLiteral("taskkill"),
                {QStringLiteral("/IM"), QStringLiteral("Varkendal_.exe"), QStringLiteral("/F")});
        QCOMPARE(r.exitCode, 128);  // the unused id could not be killed and this process was spared
    }

    void taskkillKillsMatchingProcess() {
        QProcess child;
        child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(child.waitForStarted());
        addProcess(child.processId(), "Varkendal_");
        const CommandResult r =
            run(QStringLiteral("taskkill"),
                {QStringLiteral("/IM"), QStringLiteral("Varkendal_.exe"), QStringLiteral("/F")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    void taskkillWithoutMatch() {
        const CommandResult r =
            run(QStringLiteral("taskkill"),
                {QStringLiteral("/IM"), QStringLiteral("ninguem.exe"), QStringLiteral("/F")});
        QCOMPARE(r.exitCode, 128);
    }

    void machineGuid_data() {
        QTest::addColumn<QByteArray>("fileContent");  // "<missing>": no file
        QTest::addColumn<QString>("guid");            // empty: the query fails
        QTest::newRow("machine id") << QByteArray("0123456789abcdef0123456789abcdef\n")
                                    << "01234567-89ab-cdef-0123-456789abcdef";
        QTest::newRow("no file") << QByteArray("<missing>") << QString();
        QTest::newRow("empty file") << QByteArray("") << QString();
        QTest::newRow("too short") << QByteArray("0123456789abcdef") << QString();
        QTest::newRow("not hexadecimal") << QByteArray("0123zzzz89abcdef0123456789abcdef") << QString();
    }
    void machineGuid() {
        QFETCH(QByteArray, fileContent);
        QFETCH(QString, guid);
        if (fileContent != "<missing>") writeText(machineIdFile(), fileContent);
        const QStringList args{
            QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
            QStringLiteral("/v"), QStringLiteral("MachineGuid"), QStringLiteral("/reg:64")};
        const CommandResult r = run(QStringLiteral("reg"), args, true);
        QCOMPARE(r.exitCode, guid.isEmpty() ? 1 : 0);
        const auto parsed =
            machine_id_detail::parseMachineGuid(machine_id_detail::normalizeProcessOutput(r.standardOutput) +
                                                machine_id_detail::normalizeProcessOutput(r.standardError));
        if (guid.isEmpty())
            QVERIFY(!r.standardOutput.contains("REG_SZ"));
        else
            QCOMPARE(parsed, std::optional<QString>(guid));
    }

    void otherRegistryKeyFails() {
        writeText(machineIdFile(), "0123456789abcdef0123456789abcdef");
        const CommandResult r = run(QStringLiteral("reg"),
                                    {QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Outro"),
                                     QStringLiteral("/v"), QStringLiteral("MachineGuid")},
                                    true);
        QCOMPARE(r.exitCode, 1);
    }

    void otherCommandsRunForReal() {
        const CommandResult r = run(QStringLiteral("echo"), {QStringLiteral("a'b c")}, true);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.standardOutput, QByteArray("a'b c\n"));
        QCOMPARE(run(QStringLiteral("exit"), {QStringLiteral("3")}, true).exitCode, 3);
        // A program that cannot start is reported at once, not after a time-out.
        QVERIFY_THROWS_EXCEPTION(CommandStartError, run(QStringLiteral("/nao/existe/programa"), {}));
    }
};

VK_TEST_CLASS(PosixSystemCommandsTest)
#include "test_posix_system_commands.moc"
