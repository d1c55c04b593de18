/*
 * Checks the updater's pure rules: reading and comparing versions, spacing out automatic checks,
 * judging a staged update, and building the updater's arguments and the prompt text. For the
 * table-driven tests, Qt Test runs the slot ending in `_data` first, then calls the slot of the
 * same name once per row, where QFETCH reads the columns by name. Column names and types must
 * therefore agree between the two. The rules receive versions, elapsed times and failure counts as
 * plain arguments, so no row needs a clock, a network or files. The remaining tests check a few
 * fixed cases directly.
 */
#include "platform/update_platform.h"
#include "services/update/update_manager.h"
#include "services/update/update_rules.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace rules = vk::update_rules;

// Makes the enum known to Qt's metatype system, through which the `origin` column of the schedule
// table stores and returns its values. The macro specialises a template in the global namespace,
// so it stands outside `vk` and names the enum in full.
Q_DECLARE_METATYPE(vk::UpdateCheckOrigin)

// The updater's rules that depend on their inputs alone.
class UpdateRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The last number of a tuple is the build, and it is 0 when the text has none. The numbers
    // before it follow the dotted part as written, without padding: "3.4+470" gives three numbers,
    // while "3.4.0+470" gives four.
    void versionTuples_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("tuple");
        QTest::newRow("full") << QStringLiteral("3.4.0+470") << QList<int>{3, 4, 0, 470};
        QTest::newRow("no build") << QStringLiteral("3.4.0") << QList<int>{3, 4, 0, 0};
        QTest::newRow("two parts and build") << QStringLiteral("3.4+470") << QList<int>{3, 4, 470};
        QTest::newRow("blanks") << QStringLiteral("  3.4.1 + 12 ") << QList<int>{3, 4, 1, 12};
        // Empty text still yields two numbers, one for the missing version and one for the missing
        // build, so a comparison has something to work on.
        QTest::newRow("empty") << QString() << QList<int>{0, 0};
        QTest::newRow("blank") << QStringLiteral("   ") << QList<int>{0, 0};
        QTest::newRow("no digits") << QStringLiteral("beta") << QList<int>{0, 0};
        QTest::newRow("only build") << QStringLiteral("+7") << QList<int>{0, 7};
        QTest::newRow("non-numeric build") << QStringLiteral("3.4.0+rc1") << QList<int>{3, 4, 0, 0};
        // A piece that is no number counts as 0 but keeps its place. Dropping it would move the 2
        // from the third position to the second and turn 3.x.2 into 3.2.
        QTest::newRow("non-numeric piece") << QStringLiteral("3.x.2") << QList<int>{3, 0, 2, 0};
        // With two plus signs the build becomes 0, neither 2 nor 3, while the dotted part 1.0 is
        // still read.
        QTest::newRow("second plus") << QStringLiteral("1.0+2+3") << QList<int>{1, 0, 0};
    }
    void versionTuples() {
        QFETCH(QString, text);
        QFETCH(QList<int>, tuple);
        QCOMPARE(rules::parseVersionTuple(text), tuple);
    }

    void comparison_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("newer");
        QTest::newRow("next build") << QStringLiteral("3.4.0+470") << QStringLiteral("3.4.0+471") << true;
        // The tuples are {3, 4, 0, 999} and {3, 4, 1, 0}. The third number decides, so a large
        // build cannot outweigh a later patch.
        QTest::newRow("patch beats build") << QStringLiteral("3.4.0+999") << QStringLiteral("3.4.1") << true;
        QTest::newRow("zero build equal") << QStringLiteral("3.4.0") << QStringLiteral("3.4.0+0") << false;
        QTest::newRow("equal") << QStringLiteral("3.4.0+470") << QStringLiteral("3.4.0+470") << false;
        QTest::newRow("older") << QStringLiteral("3.4.0+470") << QStringLiteral("3.3.9+999") << false;
        // Text without digits reads as zeros, so a candidate such as "nova" is not newer than a
        // real version.
        QTest::newRow("no digits") << QStringLiteral("3.4.0+470") << QStringLiteral("nova") << false;
        QTest::newRow("from nothing") << QString() << QStringLiteral("0.0.1") << true;
        // The tuples differ in length: {3, 4, 0} against {3, 4, 0, 1, 0}. They agree on the first
        // three numbers, and the extra 1 makes the candidate newer.
        QTest::newRow("longer tuple") << QStringLiteral("3.4") << QStringLiteral("3.4.0.1") << true;
        QTest::newRow("major") << QStringLiteral("3.10.0") << QStringLiteral("4.0.0") << true;
        // As text "3.9.0" would sort after "3.10.0"; as numbers 9 is less than 10.
        QTest::newRow("numeric not text") << QStringLiteral("3.9.0") << QStringLiteral("3.10.0") << true;
    }
    void comparison() {
        QFETCH(QString, current);
        QFETCH(QString, candidate);
        QFETCH(bool, newer);
        QCOMPARE(rules::isVersionNewer(current, candidate), newer);
    }

    // The running version is fixed at 3.4.0+470 in the test body, and the marker replaces it only
    // when it is newer. An absent, blank, equal or older marker leaves the running version in
    // force.
    void effectiveVersion_data() {
        QTest::addColumn<std::optional<QString>>("marker");
        QTest::addColumn<QString>("effective");
        QTest::newRow("no marker") << std::optional<QString>() << QStringLiteral("3.4.0+470");
        // The blanks and the line break around the marker must not reach the result, which is
        // compared as exact text.
        QTest::newRow("newer marker")
            << std::optional<QString>(QStringLiteral(" 3.4.1+480 \n")) << QStringLiteral("3.4.1+480");
        QTest::newRow("older marker")
            << std::optional<QString>(QStringLiteral("3.3.0")) << QStringLiteral("3.4.0+470");
        QTest::newRow("equal marker")
            << std::optional<QString>(QStringLiteral("3.4.0+470")) << QStringLiteral("3.4.0+470");
        QTest::newRow("blank marker")
            << std::optional<QString>(QStringLiteral("  ")) << QStringLiteral("3.4.0+470");
    }
    void effectiveVersion() {
        QFETCH(std::optional<QString>, marker);
        QFETCH(QString, effective);
        QCOMPARE(rules::effectiveVersion(QStringLiteral("3.4.0+470"), marker), effective);
    }

    // The wait starts at 900 seconds and doubles with each failure in a row up to a ceiling of
    // 7200: 900, 1800, 3600, 7200. Ten failures would give 921600 seconds by doubling alone, so
    // that row proves the ceiling.
    void backOff_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("none") << 0 << qint64(900);
        QTest::newRow("one") << 1 << qint64(1800);
        QTest::newRow("two") << 2 << qint64(3600);
        QTest::newRow("three") << 3 << qint64(7200);
        QTest::newRow("ten") << 10 << qint64(7200);
    }
    void backOff() {
        QFETCH(int, failures);
        QFETCH(qint64, seconds);
        QCOMPARE(rules::backgroundIntervalMs(failures), seconds * 1000);
    }

    // Manual and exit checks run whatever the other inputs say, while startup and background
    // checks need to be online and to have waited long enough. An empty `sinceMs` means there is
    // no earlier check to wait for.
    void schedule_data() {
        QTest::addColumn<UpdateCheckOrigin>("origin");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<std::optional<qint64>>("sinceMs");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("runs");
        const std::optional<qint64> never;
        // Everything that could hold a check back is set at once: offline, no time elapsed and
        // three failures. A manual check runs all the same.
        QTest::newRow("manual offline")
            << UpdateCheckOrigin::manual << true << std::optional<qint64>(0) << 3 << true;
        QTest::newRow("exit offline")
            << UpdateCheckOrigin::onExit << true << std::optional<qint64>(0) << 0 << true;
        // With no earlier check and no failures, being offline is the only thing left that can
        // stop this row and the next.
        QTest::newRow("startup offline") << UpdateCheckOrigin::startup << true << never << 0 << false;
        QTest::newRow("background offline") << UpdateCheckOrigin::background << true << never << 0 << false;
        QTest::newRow("first automatic") << UpdateCheckOrigin::startup << false << never << 0 << true;
        // The limit itself counts as long enough: 900 seconds are 900000 ms, and the next row, one
        // millisecond short, is refused.
        QTest::newRow("tick on time")
            << UpdateCheckOrigin::background << false << std::optional<qint64>(900000) << 0 << true;
        QTest::newRow("foreground too soon")
            << UpdateCheckOrigin::background << false << std::optional<qint64>(899999) << 0 << false;
        // The same 900000 ms that sufficed without failures is too short after one, since the wait
        // has doubled to 1800000 ms.
        QTest::newRow("one failure waits")
            << UpdateCheckOrigin::background << false << std::optional<qint64>(900000) << 1 << false;
        QTest::newRow("one failure later")
            << UpdateCheckOrigin::background << false << std::optional<qint64>(1800000) << 1 << true;
        QTest::newRow("three failures wait")
            << UpdateCheckOrigin::background << false << std::optional<qint64>(7199999) << 3 << false;
        QTest::newRow("three failures later")
            << UpdateCheckOrigin::background << false << std::optional<qint64>(7200000) << 3 << true;
    }
    void schedule() {
        QFETCH(UpdateCheckOrigin, origin);
        QFETCH(bool, offline);
        QFETCH(std::optional<qint64>, sinceMs);
        QFETCH(int, failures);
        QFETCH(bool, runs);
        QCOMPARE(rules::shouldRunAutomaticCheck(origin, offline, sinceMs, failures), runs);
    }

    void applicability_data() {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<std::optional<QString>>("target");
        QTest::addColumn<bool>("applicable");
        QTest::newRow("nothing staged") << false << std::optional<QString>(QStringLiteral("9.0.0")) << false;
        // A staged update whose target version is unknown still counts as applicable; only a known
        // target that is equal or older rules it out.
        QTest::newRow("no target recorded") << true << std::optional<QString>() << true;
        QTest::newRow("newer target") << true << std::optional<QString>(QStringLiteral("3.4.1+480")) << true;
        QTest::newRow("same target") << true << std::optional<QString>(QStringLiteral("3.4.0+470")) << false;
        QTest::newRow("older target") << true << std::optional<QString>(QStringLiteral("3.3.0")) << false;
    }
    void applicability() {
        QFETCH(bool, pending);
        QFETCH(std::optional<QString>, target);
        QFETCH(bool, applicable);
        QCOMPARE(rules::isStagedUpdateApplicable(pending, target, QStringLiteral("3.4.0+470")), applicable);
    }

    // The list is made of flag and value pairs in a fixed order, so names stand at even positions
    // and values at odd ones. A missing target version is passed as the word "nova", which keeps
    // the pair complete.
    void updaterArgumentsInOrder() {
        const QStringList args = rules::updaterArguments(
            QStringLiteral("C:/Program Files/Varkendal"),
            QStringLiteral("C:/Program Files/Varkendal/update/new_version"), QStringLiteral("varkendal.exe"),
            QStringLiteral("3.4.0+470"), std::nullopt, 4242);
        QCOMPARE(args.size(), 12);
        QCOMPARE(args, (QStringList{QStringLiteral("--app-dir"), QStringLiteral("C:/Program Files/Varkendal"),
                                    QStringLiteral("--staged-dir"),
                                    QStringLiteral("C:/Program Files/Varkendal/update/new_version"),
                                    QStringLiteral("--exe-name"), QStringLiteral("varkendal.exe"),
                                    QStringLiteral("--from-version"), QStringLiteral("3.4.0+470"),
                                    QStringLiteral("--to-version"), QStringLiteral("nova"),
                                    QStringLiteral("--wait-pid"), QStringLiteral("4242")}));
        // Position 9 is the value after `--to-version`, the fifth pair. The empty inputs before it
        // must still take their places, or the index would shift.
        QCOMPARE(rules::updaterArguments({}, {}, {}, {}, QStringLiteral("3.4.1"), 1).at(9),
                 QStringLiteral("3.4.1"));
    }

    void windowsQuoting_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringList{QStringLiteral("--wait-pid"), QStringLiteral("12")}
                               << QStringLiteral("--wait-pid 12");
        QTest::newRow("blank inside") << QStringList{QStringLiteral("C:\\Program Files\\Varkendal")}
                                      << QStringLiteral("\"C:\\Program Files\\Varkendal\"");
        // An empty argument needs its own pair of quotes, otherwise it would vanish when the line
        // is split again and `--to-version` would lose its value.
        QTest::newRow("empty") << QStringList{QStringLiteral("--to-version"), QString()}
                               << QStringLiteral("--to-version \"\"");
        // An inner quote gets a backslash before it, and the whole argument is quoted although it
        // holds no blank. Backslashes that don't precede a quote stay single, as the folder path
        // above shows.
        QTest::newRow("quote inside") << QStringList{QStringLiteral("a\"b")} << QStringLiteral("\"a\\\"b\"");
        QTest::newRow("tab inside") << QStringList{QStringLiteral("a\tb")} << QStringLiteral("\"a\tb\"");
    }
    void windowsQuoting() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        QCOMPARE(buildWindowsCommandLineArgs(arguments), line);
    }

    // Inside a PowerShell single-quoted string a quote is written twice and a backslash is an
    // ordinary character. The function returns only the inner text, without the surrounding
    // quotes.
    void powerShellQuotes() {
        QCOMPARE(escapePsSingleQuoted(QStringLiteral("C:\\D'Avila\\it's")),
                 QStringLiteral("C:\\D''Avila\\it''s"));
        QCOMPARE(escapePsSingleQuoted(QStringLiteral("sem aspas")), QStringLiteral("sem aspas"));
    }

    void applyPendingBody() {
        QCOMPARE(rules::applyPendingText(QStringLiteral("3.4.0+470"), QStringLiteral("3.4.1+480"),
                                         QStringLiteral("  Correcoes no caixa \n")),
                 QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n"
                                "Versao atual: 3.4.0+470\nNova versao: 3.4.1+480\n\n"
                                "O que ha de novo:\nCorrecoes no caixa\n\nDeseja atualizar agora?"));
        // Notes holding only blanks drop their heading too, so the prompt goes from the versions
        // straight to the question.
        QCOMPARE(rules::applyPendingText(QStringLiteral("3.4.0+470"), QStringLiteral("3.4.1"),
                                         QStringLiteral("  ")),
                 QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n"
                                "Versao atual: 3.4.0+470\nNova versao: 3.4.1\n\nDeseja atualizar agora?"));
    }

    void copyWithKeepsSetsAndClears() {
        UpdateUiState s;
        QCOMPARE(s.currentVersion, UpdateManager::appVersion());
        QVERIFY(!s.serverOnline && !s.latestVersion && !s.updateViaMicrosoftStore);
        // Designated initialisers must follow the order in which the fields are declared, so
        // moving a field in the change struct can stop this call from compiling.
        s = s.copyWith({.hasReadyUpdate = true,
                        .latestVersion = QStringLiteral("3.4.1"),
                        .releaseNotes = QStringLiteral("n"),
                        .lastError = QStringLiteral("e"),
                        .criticalCountdownSeconds = 9});
        QVERIFY(s.hasReadyUpdate);
        QCOMPARE(s.latestVersion, std::optional<QString>(QStringLiteral("3.4.1")));
        // An empty set of changes must give back an equal state: a field left out means keep, not
        // reset. Clearing an optional field therefore needs a flag of its own.
        const UpdateUiState kept = s.copyWith({});
        QCOMPARE(kept, s);
        // A clear flag wins over a value given with it.
        const UpdateUiState cleared = s.copyWith({.latestVersion = QStringLiteral("9.9.9"),
                                                  .clearLatestVersion = true,
                                                  .clearReleaseNotes = true,
                                                  .clearLastError = true,
                                                  .clearCriticalCountdownSeconds = true});
        QVERIFY(!cleared.latestVersion && !cleared.releaseNotes && !cleared.lastError &&
                !cleared.criticalCountdownSeconds);
        // The clear flags touch only their own fields; the ready flag, not named in that call,
        // keeps its value.
        QVERIFY(cleared.hasReadyUpdate);
    }
};

VK_TEST_CLASS(UpdateRulesTest)
#include "test_update_rules.moc"
