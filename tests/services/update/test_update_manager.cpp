/*
 * Drives the update manager from the version question to the launch of an updater, and checks what
 * it publishes, shows, stages and removes on the way. A test sets the server's answer and the
 * package in the rig, runs a check, and then starts a hand-over by launch, exit step, countdown or
 * button. The rig records messages, balloons, questions, launches and program endings, which the
 * tests compare. Most timing goes through a fake clock moved by hand, but the updater processes
 * are real, so tests wait for their files as well as moving the clock. The last updater tests drop
 * the fake clock and let the project's own updater copy, or refuse to copy, the staged files.
 */
#include "platform/owner_only_folder.h"
#include "services/update/update_test_rig.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/running_task.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace vk;

namespace test_update_manager_detail {

const QString kCheckFailed = QStringLiteral("Falha ao verificar atualizacao.");
// A failed preparation has two texts: this longer one with the permission hint is kept in the
// state as the last error, and the shorter one below is shown as the message.
const QString kPrepareFailedState =
    QStringLiteral("Atualizacao encontrada, mas falha ao preparar download. Verifique permissao de escrita.");
const QString kPrepareFailedMessage =
    QStringLiteral("Atualizacao encontrada, mas falha ao preparar download.");
const QString kNothingNew = QStringLiteral("Nenhuma nova atualizacao encontrada.");
const QString kStartFailed = QStringLiteral(
    "Falha ao iniciar atualizador. Tente instalar pelo site ou exclua a pasta update e baixe de novo.");

// Wraps the check in a task with a value, so it can run both through await and through startTask,
// whose handle keeps an optional result. The true says that the check returned, not that it found
// anything.
QCoro::Task<bool> checked(UpdateManager& manager, UpdateCheckOrigin origin) {
    co_await manager.checkNow(origin);
    co_return true;
}

}  // namespace test_update_manager_detail

// The updater against a version server and a package server over loopback, with a temporary
// program folder and fake updater scripts started for real.
class UpdateManagerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::UpdateRig> m_rig;
    std::unique_ptr<test::FakeClock> m_clock;

    // Blocks until the whole check is over, including download and staging. A manual check that
    // goes on to launch needs the clock moved meanwhile, so such tests use startTask with
    // finishLaunch instead.
    void check(UpdateCheckOrigin origin) {
        test::await(test_update_manager_detail::checked(m_rig->manager, origin));
    }
    // Stages a good package through a background check.
    void stageGood(bool announces = true, bool critical = false) {
        // The package must be served and the answer set before the check, which asks for the
        // version and downloads in one go. With announces false the packaged fake updater runs but
        // writes no start line to its log; with critical true the countdown starts as soon as
        // staging is done.
        m_rig->servePackage(test::makeZip(test::signedPackage(m_rig->goodFiles(announces), m_rig->key)));
        m_rig->answerVersion(QStringLiteral("3.4.1+480"), true, critical, m_rig->packageUrl());
        check(UpdateCheckOrigin::background);
        QVERIFY(m_rig->manager.state().hasReadyUpdate);
    }
    // Lets a started launch reach the updater, then moves time through the log polls.
    // The fake updater writes its arguments last, so once they are there its log line is too.
    template <typename T>
    void finishLaunch(test::RunningTask<T>& running) {
        // A launch may also end before any updater runs, for instance when it is made to fail, so
        // being done is accepted as well as the arguments being there.
        QTRY_VERIFY(running.done || !m_rig->updaterArgs().isEmpty());
        // Each turn moves the fake clock by one poll interval, then gives the event loop a real
        // millisecond in which the waiting coroutine can continue. The limit of 200 turns makes a
        // launch that hangs fail the test instead of blocking it.
        for (int i = 0; i < 200 && !running.done; ++i) {
            m_clock->advance(UpdateManager::kEvidencePollMs);
            QTest::qWait(1);
        }
        QVERIFY(running.done);
    }

  private Q_SLOTS:
    void init() {
        // The clock is in place before the rig builds the manager, and cleanup() releases them in
        // the opposite order, so the manager does not outlive the clock it runs under.
        m_clock = std::make_unique<test::FakeClock>();
        m_rig = std::make_unique<test::UpdateRig>();
    }
    void cleanup() {
        m_rig.reset();
        m_clock.reset();
    }

    // The rows fall into three groups. Without a usable answer the server counts as offline and
    // one failure is counted. With nothing new there is a message but no error. When preparing the
    // package fails, the server stays online, the offered version remains in the state and the
    // failure count stays 0, because that count concerns the version question and not the
    // download.
    void checkBranchesPublishTheirStateAndTexts_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<bool>("serverOnline");
        QTest::addColumn<QString>("latestVersion");
        QTest::addColumn<int>("failures");
        QTest::newRow("no answer") << QStringLiteral("none") << test_update_manager_detail::kCheckFailed
                                   << test_update_manager_detail::kCheckFailed << false << QString() << 1;
        QTest::newRow("answer without version")
            << QStringLiteral("noVersion") << test_update_manager_detail::kCheckFailed
            << test_update_manager_detail::kCheckFailed << false << QString() << 1;
        QTest::newRow("no update") << QStringLiteral("noUpdate") << test_update_manager_detail::kNothingNew
                                   << QString() << true << QString() << 0;
        // The server claims an update here but names the running version. The claim alone is not
        // enough: the version is compared too.
        QTest::newRow("update but not newer")
            << QStringLiteral("sameVersion") << test_update_manager_detail::kNothingNew << QString() << true
            << QString() << 0;
        QTest::newRow("newer without address")
            << QStringLiteral("noUrl") << test_update_manager_detail::kNothingNew << QString() << true
            << QString() << 0;
        // The address is the working one with its scheme changed, so the refusal comes from the
        // scheme and not from an absent package.
        QTest::newRow("plain http address")
            << QStringLiteral("http") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("not a zip") << QStringLiteral("notZip")
                                   << test_update_manager_detail::kPrepareFailedMessage
                                   << test_update_manager_detail::kPrepareFailedState << true
                                   << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("tampered package")
            << QStringLiteral("tampered") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("unsigned package")
            << QStringLiteral("unsigned") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("entry climbing out")
            << QStringLiteral("climbs") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("download dropped")
            << QStringLiteral("dropped") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        // A package genuinely signed for an older version, offered as a much newer one.
        QTest::newRow("old package offered as newer")
            << QStringLiteral("oldAsNewer") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("9.9.9") << 0;
        // The server names 3.4.1+480 but the signature covers the running version. The signed
        // version decides, so a valid signature alone does not get the package staged.
        QTest::newRow("package of the running version")
            << QStringLiteral("sameSigned") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("signed without a version")
            << QStringLiteral("legacy") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
        QTest::newRow("package of another product")
            << QStringLiteral("otherProduct") << test_update_manager_detail::kPrepareFailedMessage
            << test_update_manager_detail::kPrepareFailedState << true << QStringLiteral("3.4.1+480") << 0;
    }
    void checkBranchesPublishTheirStateAndTexts() {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(QString, lastError);
        QFETCH(bool, serverOnline);
        QFETCH(QString, latestVersion);
        QFETCH(int, failures);
        test::UpdateRig& rig = *m_rig;
        const QString newer = QStringLiteral("3.4.1+480");
        // A correctly signed list that the tampered and climbing cases change afterwards, so that
        // the signature no longer describes what is served.
        QList<test::PackageEntry> files = test::signedPackage(rig.goodFiles(), rig.key);
        if (answer == QLatin1String("none")) rig.versionAnswer = test::FakeResponse::json(500, "{}");
        // A claim of an update without a version is treated like no answer at all, so it counts as
        // a failed check.
        if (answer == QLatin1String("noVersion"))
            rig.versionAnswer = test::FakeResponse::json(200, "{\"has_update\":true}");
        if (answer == QLatin1String("noUpdate")) rig.answerVersion(newer, false, false, rig.packageUrl());
        if (answer == QLatin1String("sameVersion"))
            rig.answerVersion(UpdateManager::appVersion(), true, false, rig.packageUrl());
        if (answer == QLatin1String("noUrl")) rig.answerVersion(newer, true, false, QString());
        if (answer == QLatin1String("http"))
            rig.answerVersion(newer, true, false,
                              rig.packageUrl().replace(QStringLiteral("https:"), QStringLiteral("http:")));
        if (answer == QLatin1String("notZip")) {
            rig.servePackage("<html>manutencao</html>");
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("tampered")) {
            // The content is replaced after signing and the manifest is left as it was, so the
            // entry differs from what was signed while the archive itself is well formed.
            files[1].data = "biblioteca trocada";
            rig.servePackage(test::makeZip(files));
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("unsigned")) {
            rig.servePackage(test::makeZip(rig.goodFiles()));
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("climbs")) {
            // The entry name leads out of the folder the package is unpacked into. Further down
            // the test looks for fora.sh in the rig's temporary folder, which shows that the
            // refusal came before anything was written there.
            files.append({QStringLiteral("../../fora.sh"), "echo fora"});
            rig.servePackage(test::makeZip(files));
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("oldAsNewer")) {
            // The signature is valid for 3.3.9+400 while the answer below promises 9.9.9. The
            // state is expected to keep the server's 9.9.9 as latest version even though nothing
            // gets staged.
            rig.servePackage(
                test::makeZip(test::signedPackage(rig.goodFiles(), rig.key, QStringLiteral("3.3.9+400"))));
            rig.answerVersion(QStringLiteral("9.9.9"), true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("sameSigned")) {
            rig.servePackage(
                test::makeZip(test::signedPackage(rig.goodFiles(), rig.key, UpdateManager::appVersion())));
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("legacy")) {
            rig.servePackage(test::makeZip(test::signedLegacyPackage(rig.goodFiles(), rig.key)));
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("otherProduct")) {
            // The version and key are right and just the product name differs, so this row
            // isolates the product check.
            rig.servePackage(test::makeZip(
                test::signedPackage(rig.goodFiles(), rig.key, newer, QStringLiteral("varkendal-outro"))));
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }
        if (answer == QLatin1String("dropped")) {
            // The route answers by closing the connection, which makes the download fail after the
            // version question has succeeded. The server therefore still counts as online.
            rig.packages.on(
                QStringLiteral("GET"), QStringLiteral("/pacotes/update.zip"),
                [](const test::RecordedRequest&) { return test::FakeResponse{.dropConnection = true}; });
            rig.answerVersion(newer, true, false, rig.packageUrl());
        }

        // The check is manual because a manual check reports its outcome in a message, while a
        // background one stays silent. Exactly one message is expected in each row.
        check(UpdateCheckOrigin::manual);
        const UpdateUiState& s = rig.manager.state();
        QCOMPARE(rig.messages, QStringList{message});
        QCOMPARE(s.lastError.value_or(QString()), lastError);
        QCOMPARE(s.serverOnline, std::optional<bool>(serverOnline));
        QCOMPARE(s.latestVersion.value_or(QString()), latestVersion);
        QVERIFY(!s.hasReadyUpdate);
        QVERIFY(!s.isChecking);
        QVERIFY(s.lastCheckedAt.has_value());
        QCOMPARE(rig.manager.consecutiveCheckFailures(), failures);
        // Nothing refused is left staged, and nothing ran.
        QVERIFY(!UpdateManager::hasPendingUpdate(rig.stagedDir()));
        QCOMPARE(rig.platform->launches, 0);
        QVERIFY(!QFileInfo::exists(QDir(rig.tmp.path()).filePath(QStringLiteral("fora.sh"))));
        QVERIFY(rig.balloons.isEmpty());
        // The version asked for is the effective one.
        const auto asked = rig.fx.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/app/version"));
        QVERIFY(!asked.isEmpty());
        // FullyDecoded turns percent escapes back into characters, so a version containing a plus
        // sign, as in 3.4.1+480, is compared as plain text.
        QCOMPARE(asked.first().query.queryItemValue(QStringLiteral("current_version"), QUrl::FullyDecoded),
                 UpdateManager::appVersion());
    }

    void goodPackageIsStagedWithItsTargetVersion() {
        test::UpdateRig& rig = *m_rig;
        stageGood();
        const UpdateUiState& s = rig.manager.state();
        QCOMPARE(s.latestVersion, std::optional<QString>(QStringLiteral("3.4.1+480")));
        QCOMPARE(s.releaseNotes, std::optional<QString>(QStringLiteral("Correcoes no caixa")));
        QVERIFY(!s.isCriticalUpdate && !s.lastError && s.serverOnline == std::optional<bool>(true));
        // The target version is written to a hidden file inside the staged folder. The later steps
        // read the version from there, so it survives without the manager's state.
        QCOMPARE(test::readFile(QDir(rig.stagedDir()).filePath(QStringLiteral(".varkendal_target_version"))),
                 QByteArray("3.4.1+480"));
        QCOMPARE(test::readFile(QDir(rig.stagedDir()).filePath(QStringLiteral("lib/libvarkendal.so"))),
                 QByteArray("biblioteca v2"));
        QVERIFY(QFileInfo::exists(rig.packagePath()));
        // The order matters: the first balloon comes before the download and the second once the
        // package is ready.
        QCOMPARE(
            rig.balloons,
            (QStringList{
                QStringLiteral("Atualizacao disponivel | Atualizacao encontrada. Preparando download..."),
                QStringLiteral("Atualizacao disponivel | Pacote baixado. Pronto para instalar.")}));
        // A background check neither asks nor launches.
        QCOMPARE(rig.platform->launches, 0);
        QVERIFY(rig.questions.isEmpty());
        QVERIFY(rig.messages.isEmpty());

        // The same version again is downloaded again, but announced once.
        m_clock->advance(update_rules::kBackgroundTickMs);
        check(UpdateCheckOrigin::background);
        // The first staging gave two balloons and the repeated one adds a single balloon, 2 + 1 =
        // 3.
        QCOMPARE(rig.balloons.size(), 3);
        QVERIFY(rig.manager.state().hasReadyUpdate);

        // The server no longer names a newer version: the staged package goes.
        m_clock->advance(update_rules::kBackgroundTickMs);
        // The version is the one already staged, but the server no longer offers it. That
        // withdraws the ready state and deletes both the unpacked folder and the downloaded
        // archive.
        rig.answerVersion(QStringLiteral("3.4.1+480"), false, false, QString());
        check(UpdateCheckOrigin::background);
        QVERIFY(!rig.manager.state().hasReadyUpdate);
        QVERIFY(!rig.manager.state().latestVersion);
        QVERIFY(!QFileInfo::exists(rig.stagedDir()));
        QVERIFY(!QFileInfo::exists(rig.packagePath()));
    }

    void stagedPackageNotNewerThanTheInstalledOneIsDroppedFirst() {
        test::UpdateRig& rig = *m_rig;
        // The staged folder is written by hand, as if left by an earlier run, and the installed
        // marker below names the same version. Equal counts as not newer.
        test::writeFile(QDir(rig.stagedDir()).filePath(QStringLiteral("varkendal")), "velho");
        test::writeFile(QDir(rig.stagedDir()).filePath(QStringLiteral(".varkendal_target_version")),
                        "3.4.1+480");
        test::writeFile(QDir(rig.programDir).filePath(QStringLiteral(".varkendal_installed_version")),
                        "3.4.1+480\n");
        // The marker file ends with a line feed, which is trimmed before the version is used.
        QCOMPARE(rig.manager.resolveEffectiveAppVersion(), QStringLiteral("3.4.1+480"));
        // The server gives no usable answer, so the removal checked below can come just from the
        // comparison with the installed version, made without the server's help.
        rig.versionAnswer = test::FakeResponse::json(500, "{}");
        check(UpdateCheckOrigin::background);
        QVERIFY(!QFileInfo::exists(rig.stagedDir()));
        const auto asked = rig.fx.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/app/version"));
        QCOMPARE(asked.first().query.queryItemValue(QStringLiteral("current_version"), QUrl::FullyDecoded),
                 QStringLiteral("3.4.1+480"));
    }

    void updatesRootFallsBackWhenTheProgramFolderIsNotWritable() {
        test::UpdateRig& rig = *m_rig;
        QCOMPARE(rig.manager.updatesRootDirectory(), rig.updatesRoot());
        // A file where the folder should be: no folder can be made there.
        QDir(rig.updatesRoot()).removeRecursively();
        test::writeFile(rig.updatesRoot(), "ocupado");
        const QString local = QDir(rig.tmp.path()).filePath(QStringLiteral("local"));
        // The blanks around the path are trimmed: the folder is expected under the bare path.
        rig.platform->env.insert("LOCALAPPDATA", QStringLiteral("  ") + local + QStringLiteral(" "));
        QCOMPARE(rig.manager.updatesRootDirectory(),
                 QDir::cleanPath(local + QStringLiteral("/Varkendal_/update")));
        QVERIFY(QFileInfo(local + QStringLiteral("/Varkendal_/update")).isDir());
        // No usable local folder either: the user's own data folder, made for the user alone,
        // never a shared temporary folder.
        const QString own = QDir::cleanPath(rig.platform->userData + QStringLiteral("/update"));
        // A value of blanks and a null string are both treated as no local folder, so both lead to
        // the user's own data folder.
        for (const QString value : {QStringLiteral("   "), QString()}) {
            rig.platform->env.insert("LOCALAPPDATA", value);
            QCOMPARE(rig.manager.updatesRootDirectory(), own);
        }
        // The staged folder follows whichever root is chosen, so a change of root also changes
        // where a ready package is looked for.
        QCOMPARE(rig.manager.stagedDir(), own + QStringLiteral("/new_version"));
        QVERIFY(isOwnerOnlyFolder(own));
        // The variable names a plain file this time, so no folder can be created beneath it. It is
        // a set but unusable value, and the result is the same fallback.
        test::writeFile(QDir(rig.tmp.path()).filePath(QStringLiteral("local2")), "ocupado");
        rig.platform->env.insert("LOCALAPPDATA", QDir(rig.tmp.path()).filePath(QStringLiteral("local2")));
        QCOMPARE(rig.manager.updatesRootDirectory(), own);
        // The probe leaves nothing behind.
        QCOMPARE(
            QDir(local + QStringLiteral("/Varkendal_/update")).entryList(QDir::Files | QDir::Hidden).size(),
            0);
    }

    void scheduleBacksOffAfterFailuresAndSkipsWhileOffline() {
        test::UpdateRig& rig = *m_rig;
        // Counts the version requests the server has received so far. The test follows this total,
        // from 1 up to 5, to tell a skipped check from one that ran.
        const auto asked = [&rig] {
            return rig.fx.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/app/version")).size();
        };
        rig.versionAnswer = test::FakeResponse::json(500, "{}");
        rig.manager.initialize();
        // The second call must not start another schedule or another first check; the count of one
        // request below shows it.
        rig.manager.initialize();
        QTRY_COMPARE(rig.manager.consecutiveCheckFailures(), 1);
        QCOMPARE(asked(), 1);
        // One failure: the next automatic check waits 1800 s, so the first tick is skipped.
        m_clock->advance(update_rules::kBackgroundTickMs);
        // A request that should not come cannot be waited for, so the event loop gets a short real
        // time in which a wrongly started one would arrive before the count is compared.
        QTest::qWait(20);
        QCOMPARE(asked(), 1);
        // The second tick brings the time since the failure to the 1800 s wait, so this automatic
        // check is allowed, and it fails as well.
        m_clock->advance(update_rules::kBackgroundTickMs);
        QTRY_COMPARE(rig.manager.consecutiveCheckFailures(), 2);
        QCOMPARE(asked(), 2);
        // An answer brings it back to 900 s.
        rig.answerVersion(QStringLiteral("3.4.0+470"), false, false, QString());
        check(UpdateCheckOrigin::manual);
        QCOMPARE(rig.manager.consecutiveCheckFailures(), 0);
        // The manual check went out although two failures had lengthened the automatic wait: the
        // back-off holds back automatic checks, not those the user asks for.
        QCOMPARE(asked(), 3);
        m_clock->advance(update_rules::kBackgroundTickMs);
        QTRY_COMPARE(asked(), 4);
        // While the connection is marked lost, automatic checks do nothing; manual ones run.
        UpdateHooks::setServerOffline(true);
        // Two ticks go by and a background check is also called directly. Neither sends a request,
        // so the offline mark is obeyed inside the check and not just by the timer.
        m_clock->advance(update_rules::kBackgroundTickMs * 2);
        check(UpdateCheckOrigin::background);
        QTest::qWait(20);
        QCOMPARE(asked(), 4);
        check(UpdateCheckOrigin::manual);
        QCOMPARE(asked(), 5);
    }

    void criticalUpdateCountsDownAndLaunchesAtZero() {
        test::UpdateRig& rig = *m_rig;
        // A critical package starts its countdown as part of the background check that staged it,
        // without a question to the user.
        stageGood(true, true);
        const UpdateUiState& s = rig.manager.state();
        QVERIFY(s.isCriticalUpdate && s.isCriticalCountdownActive);
        QCOMPARE(s.criticalCountdownSeconds, std::optional<int>(60));
        m_clock->advance(1000);
        QCOMPARE(rig.manager.state().criticalCountdownSeconds, std::optional<int>(59));
        // A second critical answer while it runs does not restart it.
        rig.manager.startCriticalCountdown(rig.stagedDir(), QStringLiteral("3.4.1+480"));
        QCOMPARE(rig.manager.state().criticalCountdownSeconds, std::optional<int>(59));
        // From 59 the 58 seconds lead to 1, the last value before the launch, so the test can show
        // that nothing has started yet.
        m_clock->advance(58000);
        QCOMPARE(rig.manager.state().criticalCountdownSeconds, std::optional<int>(1));
        QCOMPARE(rig.platform->launches, 0);
        m_clock->advance(1000);
        // At zero the countdown ends and the hand-over starts (which clears what is left of it).
        QVERIFY(!rig.manager.state().isCriticalCountdownActive);
        QVERIFY(rig.manager.state().criticalCountdownSeconds.value_or(0) == 0);
        QVERIFY(!rig.manager.countdownRunning());
        QTRY_COMPARE(rig.platform->launches, 1);
        QTRY_VERIFY(!rig.updaterArgs().isEmpty());
        // The real updater has written its arguments, but the manager notices the start line by
        // polling the log. The clock therefore moves in steps of 400 ms, at most 100 of them or 40
        // s, until the program is told to end.
        for (int i = 0; i < 100 && rig.platform->ended.isEmpty(); ++i) {
            m_clock->advance(400);
            QTest::qWait(1);
        }
        QCOMPARE(rig.platform->ended, QList<int>{0});
        // The arguments come in pairs of name and value. Index 9 is the value after --to-version,
        // which stands at index 8.
        QCOMPARE(rig.updaterArgs().at(9), QStringLiteral("3.4.1+480"));
    }

    void applyPendingQuestionAnswers_data() {
        QTest::addColumn<bool>("apply");
        QTest::newRow("DEPOIS") << false;
        QTest::newRow("ATUALIZAR") << true;
    }
    void applyPendingQuestionAnswers() {
        QFETCH(bool, apply);
        test::UpdateRig& rig = *m_rig;
        stageGood();
        rig.answerApply = apply;
        // The manual check launches at once; when that launch fails the question comes.
        rig.platform->failLaunches = 1;
        auto running =
            test::startTask(test_update_manager_detail::checked(rig.manager, UpdateCheckOrigin::manual));
        finishLaunch(*running);
        QCOMPARE(rig.questions.size(), 1);
        QVERIFY(rig.questions.first().startsWith(QStringLiteral("Atualizacao pronta para aplicar\n")));
        QVERIFY(rig.questions.first().contains(QStringLiteral("Nova versao: 3.4.1+480")));
        QCOMPARE(rig.platform->launches, apply ? 2 : 1);
        QCOMPARE(rig.platform->ended, apply ? QList<int>{0} : QList<int>{});
        // The package remains staged with either answer: declining keeps it for later, and after
        // accepting it is up to the updater, not the manager, to use it up.
        QCOMPARE(rig.manager.state().hasReadyUpdate, true);
        QVERIFY(UpdateManager::hasPendingUpdate(rig.stagedDir()));
    }

    void handOverFindsTheUpdatersStartLine() {
        test::UpdateRig& rig = *m_rig;
        stageGood();
        // The log already holds a start line from an earlier run. The hand-over has to recognise
        // the new line written by this launch next to the old one.
        test::writeFile(rig.logPath(), "2026-01-01 Updater iniciado (execucao anterior)\n");
        // A made-up process id that can be found again as the value of --wait-pid, which tells the
        // updater whose end to wait for.
        rig.platform->pid = 31337;
        auto running = test::startTask(rig.manager.startUpdater(rig.stagedDir()));
        finishLaunch(*running);
        QCOMPARE(running->result, std::optional<bool>(true));
        QCOMPARE(rig.platform->ended, QList<int>{0});
        // The updater is copied out of the staged folder and started from the program folder. Its
        // content equals the packaged script, so it is the new updater that runs and not one that
        // was there before.
        const QString installed = QDir(rig.programDir).filePath(QStringLiteral("varkendal_updater"));
        QCOMPARE(rig.platform->launchedProgram, installed);
        QCOMPARE(test::readFile(installed), test::fakeUpdaterScript(true));
        // The whole argument list is compared, order included, because it is the contract between
        // this program and the updater it starts.
        QCOMPARE(rig.updaterArgs(),
                 (QStringList{QStringLiteral("--app-dir"), rig.programDir, QStringLiteral("--staged-dir"),
                              rig.stagedDir(), QStringLiteral("--exe-name"), QStringLiteral("varkendal"),
                              QStringLiteral("--from-version"), UpdateManager::appVersion(),
                              QStringLiteral("--to-version"), QStringLiteral("3.4.1+480"),
                              QStringLiteral("--wait-pid"), QStringLiteral("31337")}));
    }

    // The server names 9.9.9, the package is genuinely signed for the next version: that version
    // is staged, handed to the updater and nothing else.
    void theSignedVersionIsTheOneInstalled() {
        test::UpdateRig& rig = *m_rig;
        rig.servePackage(
            test::makeZip(test::signedPackage(rig.goodFiles(), rig.key, QStringLiteral("3.4.1+480"))));
        rig.answerVersion(QStringLiteral("9.9.9"), true, false, rig.packageUrl());
        check(UpdateCheckOrigin::background);
        QVERIFY(rig.manager.state().hasReadyUpdate);
        // The staged version comes from the signed package, 3.4.1+480, and not from the 9.9.9 in
        // the server's answer.
        QCOMPARE(UpdateManager::readStagedTargetVersion(rig.stagedDir()),
                 std::optional<QString>(QStringLiteral("3.4.1+480")));
        auto running = test::startTask(rig.manager.startUpdater(rig.stagedDir()));
        finishLaunch(*running);
        QCOMPARE(running->result, std::optional<bool>(true));
        const QStringList args = rig.updaterArgs();
        // The value is looked up by its option name. If the option were absent, indexOf would give
        // -1 and the lookup would return the first argument, which fails the comparison instead of
        // crashing.
        QCOMPARE(args.value(args.indexOf(QStringLiteral("--to-version")) + 1), QStringLiteral("3.4.1+480"));
    }

    // A package staged while an older version ran is refused at the hand-over once the program
    // already runs that version or a newer one.
    void aStagedPackageNoLongerNewerIsRefusedAtLaunch() {
        test::UpdateRig& rig = *m_rig;
        stageGood();
        // The installed version moves to 3.4.2 after 3.4.1+480 was staged, as if the program had
        // been updated by another route. The version is compared again at the hand-over, and the
        // outdated package is deleted rather than kept.
        test::writeFile(QDir(rig.programDir).filePath(QStringLiteral(".varkendal_installed_version")),
                        "3.4.2");
        QCOMPARE(test::await(rig.manager.handleAppExit()), false);
        QCOMPARE(rig.platform->launches, 0);
        QVERIFY(!QFileInfo::exists(rig.stagedDir()));
    }

    void handOverWithoutTheStartLineFails_data() {
        QTest::addColumn<bool>("oldLine");
        QTest::newRow("silent updater") << false;
        QTest::newRow("only an earlier run's line") << true;
    }
    void handOverWithoutTheStartLineFails() {
        QFETCH(bool, oldLine);
        test::UpdateRig& rig = *m_rig;
        // The packaged updater starts and records its arguments but announces nothing, so
        // finishLaunch gets going and the polls then run out.
        stageGood(false);
        // A line from before the launch does not count as evidence. Without this row, a search
        // through the whole log would look correct.
        if (oldLine) test::writeFile(rig.logPath(), "Updater iniciado\n");
        test::LogCapture log;
        auto running = test::startTask(rig.manager.startUpdater(rig.stagedDir()));
        finishLaunch(*running);
        QCOMPARE(running->result, std::optional<bool>(false));
        // Without evidence of a running updater the program must not end, or the user would be
        // left with neither the program nor an update.
        QVERIFY(rig.platform->ended.isEmpty());
        QVERIFY(!rig.manager.launchInProgress());
        QCOMPARE(rig.messages, QStringList{test_update_manager_detail::kStartFailed});
        QVERIFY(log.contains(
            QStringLiteral("UPDATE_START_FAIL error=O atualizador nao respondeu apos o lancamento. Verifique "
                           "varkendal_updater.log na pasta do aplicativo.")));
        // The package stays for a later attempt.
        QVERIFY(UpdateManager::hasPendingUpdate(rig.stagedDir()));
    }

    void secondLaunchWhileOneRunsIsRefused() {
        test::UpdateRig& rig = *m_rig;
        // The silent updater keeps the first launch waiting for its log line. As the fake clock
        // stands still, that wait cannot run out before the second attempt is made.
        stageGood(false);
        test::LogCapture log;
        auto first = test::startTask(rig.manager.startUpdater(rig.stagedDir()));
        QTRY_COMPARE(rig.platform->launches, 1);
        QVERIFY(rig.manager.launchInProgress());
        // The refusal returns false at once, without a message, and leaves the first launch alone.
        // The launch count is still 1 after the first has finished.
        QCOMPARE(test::await(rig.manager.startUpdater(rig.stagedDir())), false);
        QVERIFY(log.contains(QStringLiteral("UPDATE_START_SKIP launch already in progress")));
        finishLaunch(*first);
        QCOMPARE(rig.platform->launches, 1);
    }

    void updaterOnlyInASubfolderIsFoundAndCopied() {
        test::UpdateRig& rig = *m_rig;
        QList<test::PackageEntry> files = rig.goodFiles();
        // The third entry is the updater. It is moved into a subfolder and given capitals before
        // signing, so the package is valid and just the search for the updater is put to the test.
        files[2].name = QStringLiteral("bin/Varkendal_Updater");
        rig.servePackage(test::makeZip(test::signedPackage(files, rig.key)));
        rig.answerVersion(QStringLiteral("3.4.1+480"), true, false, rig.packageUrl());
        check(UpdateCheckOrigin::background);
        // The name is compared in lower case.
        rig.platform->exe = QDir(rig.programDir).filePath(QStringLiteral("varkendal"));
        QCOMPARE(UpdateManager::resolveStagedUpdater(rig.stagedDir(), QStringLiteral("varkendal_updater")),
                 QDir(rig.stagedDir()).filePath(QStringLiteral("bin/Varkendal_Updater")));
        auto running = test::startTask(rig.manager.startUpdater(rig.stagedDir()));
        finishLaunch(*running);
        QCOMPARE(running->result, std::optional<bool>(true));
        // Wherever the updater was found and however it was spelled, its copy lies directly in the
        // program folder under the expected lower-case name.
        QCOMPARE(rig.platform->launchedProgram,
                 QDir(rig.programDir).filePath(QStringLiteral("varkendal_updater")));
    }

    void noUpdaterAnywhereSaysSoAndALaterAttemptRuns() {
        test::UpdateRig& rig = *m_rig;
        QList<test::PackageEntry> files = rig.goodFiles();
        // The updater is the last entry of the good files. Removing it before signing gives a
        // valid package that is staged normally, and the gap shows first at the launch.
        files.removeLast();
        rig.servePackage(test::makeZip(test::signedPackage(files, rig.key)));
        rig.answerVersion(QStringLiteral("3.4.1+480"), true, false, rig.packageUrl());
        check(UpdateCheckOrigin::background);
        QCOMPARE(test::await(rig.manager.startUpdater(rig.stagedDir())), false);
        QCOMPARE(rig.messages,
                 QStringList{QStringLiteral("Atualizador nao encontrado (varkendal_updater).")});
        QCOMPARE(rig.platform->launches, 0);
        // The failed attempt has to release the launch flag, otherwise the next attempt would be
        // refused as already in progress.
        QVERIFY(!rig.manager.launchInProgress());
        // An older updater in the program folder is the last resort.
        test::writeFile(QDir(rig.programDir).filePath(QStringLiteral("VarkendalUpdate")),
                        test::fakeUpdaterScript(true));
        // The file is started as a real process, so it needs the owner's execute permission, which
        // writing the file does not give it.
        QFile::setPermissions(QDir(rig.programDir).filePath(QStringLiteral("VarkendalUpdate")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        auto running = test::startTask(rig.manager.startUpdater(rig.stagedDir()));
        finishLaunch(*running);
        QCOMPARE(running->result, std::optional<bool>(true));
    }

    void packageChangedAfterStagingIsRefusedAtLaunch() {
        test::UpdateRig& rig = *m_rig;
        stageGood();
        // The folder is altered after it passed the check at staging. The launch verifies the
        // files again, so the earlier result is not relied on.
        test::writeFile(QDir(rig.stagedDir()).filePath(QStringLiteral("lib/libvarkendal.so")), "trocada");
        QCOMPARE(test::await(rig.manager.startUpdater(rig.stagedDir())), false);
        QCOMPARE(rig.platform->launches, 0);
        // Both the folder and the archive go, unlike after a silent updater, where the package is
        // kept: files that no longer match their manifest would fail each later attempt too.
        QVERIFY(!QFileInfo::exists(rig.stagedDir()));
        QVERIFY(!QFileInfo::exists(rig.packagePath()));
        QCOMPARE(rig.messages, QStringList{test_update_manager_detail::kStartFailed});
    }

    void exitStepHandsOverOnlyWhatIsStaged() {
        test::UpdateRig& rig = *m_rig;
        // With nothing staged the exit step returns false at once, and the caller can close the
        // program in the ordinary way.
        QCOMPARE(test::await(rig.manager.handleAppExit()), false);
        QCOMPARE(rig.platform->launches, 0);
        QVERIFY(!rig.manager.exitStepRunning());
        stageGood();
        auto running = test::startTask(rig.manager.handleAppExit());
        // The exit step sets its flag before it first suspends, so it can be seen right after the
        // task is started. It is lowered again when the hand-over ends.
        QVERIFY(rig.manager.exitStepRunning());
        finishLaunch(*running);
        QCOMPARE(running->result, std::optional<bool>(true));
        QCOMPARE(rig.platform->ended, QList<int>{0});
        QVERIFY(!rig.manager.exitStepRunning());
    }

    void projectUpdaterAppliesThePackageOnceTheProgramHasEnded() {
        // Real time: the updater is this project's own program, started for real.
        m_clock.reset();
        test::UpdateRig& rig = *m_rig;
        QProcess program;
        // A sleeping process plays the running program. Its id is handed to the updater, and the
        // test decides when it ends.
        program.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(program.waitForStarted());
        rig.platform->pid = program.processId();
        // Built beside the program, one folder above the test runners.
        const QByteArray updater =
            test::readFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../varkendal_updater"));
        QVERIFY(!updater.isEmpty());
        // The true marks an entry as executable. The packaged program is a script that leaves
        // reiniciado.txt behind when it runs, which makes the restart visible as a file.
        const QList<test::PackageEntry> files = {
            {QStringLiteral("varkendal"), "#!/bin/sh\necho reiniciado > reiniciado.txt\n", true},
            {QStringLiteral("lib/libvarkendal.so"), "biblioteca v2"},
            {QStringLiteral("varkendal_updater"), updater, true}};
        rig.servePackage(test::makeZip(test::signedPackage(files, rig.key)));
        rig.answerVersion(QStringLiteral("3.4.1+480"), true, false, rig.packageUrl());
        check(UpdateCheckOrigin::background);
        QVERIFY(rig.manager.state().hasReadyUpdate);

        test::await(rig.manager.applyReadyUpdate());
        // The rig records the request to end the program and does not carry it out, so the
        // sleeping process is still alive and the updater is still waiting.
        QCOMPARE(rig.platform->ended, QList<int>{0});
        QVERIFY(
            QString::fromUtf8(test::readFile(rig.logPath())).contains(QStringLiteral("Updater iniciado")));
        // The updater waits for the program's process to end before touching its files.
        QVERIFY(!QFileInfo::exists(QDir(rig.programDir).filePath(QStringLiteral("lib/libvarkendal.so"))));
        program.kill();
        // This also collects the killed child process. Until that happens its process id still
        // exists on Unix, and the updater could go on waiting for it.
        QVERIFY(program.waitForFinished());
        const QString restarted = QDir(rig.programDir).filePath(QStringLiteral("reiniciado.txt"));
        // The file appears when the new program has been started, which follows the copying. The
        // checks below can therefore look at the copied library and the version marker without
        // waiting again.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(restarted), 20000);
        QCOMPARE(test::readFile(QDir(rig.programDir).filePath(QStringLiteral("lib/libvarkendal.so"))),
                 QByteArray("biblioteca v2"));
        QCOMPARE(
            test::readFile(QDir(rig.programDir).filePath(QStringLiteral(".varkendal_installed_version"))),
            QByteArray("3.4.1+480"));
        QVERIFY(!QFileInfo::exists(rig.stagedDir()));
        QVERIFY(!QFileInfo::exists(rig.packagePath()));
        // The effective version now comes from the marker the updater wrote, so the same package
        // would no longer count as newer.
        QCOMPARE(rig.manager.resolveEffectiveAppVersion(), QStringLiteral("3.4.1+480"));
    }

    // A staged file changed after the program checked the package, while the updater waited for
    // the program to end: the updater checks the files against the manifest once more and copies
    // nothing.
    void projectUpdaterRefusesAFileChangedAfterTheCheck() {
        m_clock.reset();
        test::UpdateRig& rig = *m_rig;
        QProcess program;
        program.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(program.waitForStarted());
        rig.platform->pid = program.processId();
        const QByteArray updater =
            test::readFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../varkendal_updater"));
        QVERIFY(!updater.isEmpty());
        const QList<test::PackageEntry> files = {
            {QStringLiteral("varkendal"), "#!/bin/sh\necho reiniciado > reiniciado.txt\n", true},
            {QStringLiteral("lib/libvarkendal.so"), "biblioteca v2"},
            {QStringLiteral("varkendal_updater"), updater, true}};
        rig.servePackage(test::makeZip(test::signedPackage(files, rig.key)));
        rig.answerVersion(QStringLiteral("3.4.1+480"), true, false, rig.packageUrl());
        check(UpdateCheckOrigin::background);
        QVERIFY(rig.manager.state().hasReadyUpdate);
        test::await(rig.manager.applyReadyUpdate());
        QCOMPARE(rig.platform->ended, QList<int>{0});
        // The change comes after applyReadyUpdate() has returned, hence after the manager's own
        // check, and before the sleeping process is killed. The updater is still waiting, so its
        // own check is the one left to notice it.
        test::writeFile(QDir(rig.stagedDir()).filePath(QStringLiteral("lib/libvarkendal.so")), "trocada");
        program.kill();
        QVERIFY(program.waitForFinished());
        // No restart file can be expected here, so the log line about the update not being applied
        // marks the end of the updater's work.
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(test::readFile(rig.logPath()))
                                     .contains(QStringLiteral("atualizacao nao aplicada")),
                                 20000);
        QVERIFY(QString::fromUtf8(test::readFile(rig.logPath()))
                    .contains(QStringLiteral("alterado depois da verificacao: lib/libvarkendal.so")));
        QVERIFY(!QFileInfo::exists(QDir(rig.programDir).filePath(QStringLiteral("lib/libvarkendal.so"))));
        // Without a version marker the program goes on reporting its old version, and the update
        // can be offered again.
        QVERIFY(!QFileInfo::exists(
            QDir(rig.programDir).filePath(QStringLiteral(".varkendal_installed_version"))));
    }

    void applyReadyWithNothingStagedResetsTheReadyState() {
        test::UpdateRig& rig = *m_rig;
        // A state that claims a ready critical update while no files are staged.
        // applyReadyUpdate() has to go by the folder and not by this flag, and clear all the
        // fields that belong to the vanished update.
        UpdateUiState ready;
        ready.hasReadyUpdate = true;
        ready.isCriticalUpdate = true;
        ready.latestVersion = QStringLiteral("3.4.1");
        ready.criticalCountdownSeconds = 12;
        rig.manager.publish(ready);
        test::await(rig.manager.applyReadyUpdate());
        const UpdateUiState& s = rig.manager.state();
        QVERIFY(!s.hasReadyUpdate && !s.isCriticalUpdate && !s.latestVersion && !s.criticalCountdownSeconds);
        QCOMPARE(rig.messages, QStringList{QStringLiteral("Nao ha atualizacao pronta para instalar.")});
        // With nothing staged, the button runs a manual check.
        rig.answerVersion(QStringLiteral("3.4.0+470"), false, false, QString());
        // The same button leads to two different actions: with a staged package it applies it,
        // with none it asks the server, and the message shows that the check took place.
        test::await(rig.manager.checkAndApplyNow());
        QCOMPARE(rig.messages.last(), test_update_manager_detail::kNothingNew);
    }
};

VK_TEST_CLASS(UpdateManagerTest)
#include "test_update_manager.moc"
