#include "support/test_registry.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace vk;

// The program's end, run for real: the whole program in a child process, signed in, taken
// through a few hundred screen visits and closed with the exit question answered. The process
// must end by itself (every service it owns gone before the application object), not hang in
// the destruction of something that outlived the event loop.
class ProgramExitTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void endsAfterManyVisitsAndAConfirmedExit_data() {
        QTest::addColumn<int>("visits");
        QTest::newRow("sem visitas") << 0;
        QTest::newRow("300 visitas") << 300;
    }

    void endsAfterManyVisitsAndAConfirmedExit() {
        QFETCH(int, visits);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // A home of its own, no display and no session bus: the settings, the secrets' file and
        // the keychain's absence are this run's alone.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                 "USERPROFILE", "LOCALAPPDATA", "POINT_SERVER_HOST", "POINT_SERVER_PORT"})
            env.remove(QString::fromLatin1(name));

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VARKENDAL_EXIT_DRIVE_PATH), {QString::number(visits)});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // A generous cap for a loaded machine (300 visits took over five minutes beside a full
        // suite): reaching it is the failure, not a timing goal. It leaves the row without visits
        // its time within the test's net, so the program's own words are what a hang reports.
        const bool ended = program.waitForFinished(15 * 60 * 1000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(ended,
                 qPrintable(QStringLiteral("the program did not end; it said:\n") + out + err.right(4000)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(err.right(4000)));
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("visitas %1").arg(visits)), qPrintable(out));
        QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("fim"));
        // What a timer or socket stopped after the application object says on its way out.
        QVERIFY2(!err.contains(QStringLiteral("Timers cannot be stopped from another thread")),
                 qPrintable(err.right(4000)));
        QVERIFY2(!err.contains(
                     QStringLiteral("QSocketNotifier: Can only be used with threads started with QThread")),
                 qPrintable(err.right(4000)));
    }
};

VK_TEST_CLASS(ProgramExitTest)
#include "test_program_exit.moc"
