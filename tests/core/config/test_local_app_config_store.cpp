/*
 * Checks a key and value store kept as one JSON file in the user's home folder. The store loads
 * the file once, answers from memory afterwards and rewrites the whole file on a change; when the
 * disk fails, memory keeps the change and the old file stays. Each test works in its own temporary
 * home and usually compares the exact bytes of the file, so key order and indentation are part of
 * what is checked. The store's state is static and has to be reset between tests.
 */
#include "core/config/local_app_config_store.h"
#include "support/async.h"
#include "support/file_modes.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <vector>

using namespace vk;
using vk::test::await;
using vk::test::readFile;
using vk::test::writeFile;

using vk::test::FileSizeLimit;

class LocalAppConfigStoreTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<test::TempHome> m_home;
    // These two helpers stand outside the slots section, since Qt Test runs private slots as
    // tests.
    QString configPath() const { return m_home->file(QStringLiteral(".varkendal/config.json")); }
    QStringList folderEntries() const {
        // Hidden and system entries are listed too, so a leftover temporary file shows up even
        // when its name starts with a dot.
        return QDir(m_home->file(QStringLiteral(".varkendal")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

  private Q_SLOTS:
    void init() {
        // A new home for each data row keeps one row from reading the file another wrote. The
        // reset that follows drops the values the store still has in memory.
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
    }
    void cleanup() {
        LocalAppConfigStore::resetForTests();
        m_home.reset();
    }

    void filePath_data() {
        QTest::addColumn<QByteArray>("userProfile");  // "<unset>" leaves it out
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<QString>("expected");  // relative to the temporary home, or the current folder
        QTest::newRow("no USERPROFILE") << QByteArray("<unset>") << true << "HOME/.varkendal/config.json";
        QTest::newRow("blank USERPROFILE") << QByteArray("   ") << true << "HOME/.varkendal/config.json";
        QTest::newRow("USERPROFILE set")
            << QByteArray("/perfil") << true << "/perfil/Documents/Varkendal_/config.json";
        // Blanks matter in the test for an empty value only: "   " counts as not set, while "
        // /perfil" is used as it stands, with its leading blank.
        QTest::newRow("USERPROFILE kept untrimmed")
            << QByteArray(" /perfil") << true << " /perfil/Documents/Varkendal_/config.json";
        QTest::newRow("no HOME either") << QByteArray("<unset>") << false << "CWD/.varkendal/config.json";
    }
    void filePath() {
        QFETCH(QByteArray, userProfile);
        QFETCH(bool, homeSet);
        QFETCH(QString, expected);
        if (userProfile != "<unset>") m_home->setEnv("USERPROFILE", userProfile);
        if (!homeSet) m_home->unsetEnv("HOME");
        // HOME and CWD in the expected text are placeholders, filled in here because the temporary
        // home is not known when the rows are built. The USERPROFILE rows contain neither and stay
        // unchanged.
        expected.replace(QStringLiteral("HOME"), m_home->path());
        expected.replace(QStringLiteral("CWD"), QDir::currentPath());
        QCOMPARE(LocalAppConfigStore::resolveFilePath(), expected);
    }

    // The settings name the company's devices and addresses: under the usual umask the file is
    // this user's only, also when an older version left it readable to others.
    void theFileIsOwnerOnly_data() {
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("new file") << false;
        QTest::newRow("file left readable by an older version") << true;
    }
    void theFileIsOwnerOnly() {
        QFETCH(bool, olderFile);
        // Lives to the end of the function, so the file and folder below are created under this
        // umask and their strict modes must come from the store itself.
        test::SharedUmask umask;
        if (olderFile) {
            writeFile(configPath(), QByteArray("{}"));
            QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
            // Confirms the starting point, readable by group and others. Without it the row could
            // pass on a file that was never open.
            QCOMPARE(test::modeOf(configPath()), 0644);
        }
        await(LocalAppConfigStore::writeString(QStringLiteral("ui_mode"), QStringLiteral("compacto")));
        QCOMPARE(test::modeOf(configPath()), 0600);
        // Its folder ("~/.varkendal") too, made now or left open before.
        QCOMPARE(test::modeOf(QFileInfo(configPath()).absolutePath()), 0700);
        QCOMPARE(readFile(configPath()), QByteArray("{\n  \"ui_mode\": \"compacto\"\n}"));
    }

    void writesUnderHomeWithoutUserProfile() {
        await(LocalAppConfigStore::writeString(QStringLiteral("ui_mode"), QStringLiteral("compacto")));
        QCOMPARE(readFile(configPath()), QByteArray("{\n  \"ui_mode\": \"compacto\"\n}"));
    }

    void valuesReadAsText_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "coupon_header"
                              << "Loja";
        QTest::newRow("integer") << "cash_limit"
                                 << "12";
        // 12.0 must keep its decimal part. A reader that turned numbers into plain doubles and
        // printed them would answer "12", the same as for cash_limit.
        QTest::newRow("decimal stays apart from integer") << "cash_rate"
                                                          << "12.0";
        QTest::newRow("boolean") << "sales_flag"
                                 << "true";
        QTest::newRow("object as JSON text") << "coupon_layout"
                                             << "{\"a\":1}";
    }
    void valuesReadAsText() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The two raw strings are joined by the compiler into one JSON object.
        writeFile(configPath(),
                  R"({"coupon_header":"Loja","cash_limit":12,"cash_rate":12.0,"sales_flag":true,)"
                  R"("coupon_layout":{"a":1}})");
        QCOMPARE(await(LocalAppConfigStore::readString(key)), std::optional<QString>(expected));
    }

    void missingKeyAnswersNothing() {
        writeFile(configPath(), R"({"a":"1"})");
        // A missing key gives no value at all, which a caller can tell from an empty text.
        QCOMPARE(await(LocalAppConfigStore::readString(QStringLiteral("b"))), std::nullopt);
    }

    void newKeyGoesLastAndOrderIsKept() {
        // The keys are out of alphabetical order on purpose. Writing "a" changes it in place, from
        // the number 2 to the text "20", and "aa" goes to the end; a container that sorts its keys
        // would give a, aa, b, c.
        writeFile(configPath(), R"({"b":"1","a":2,"c":"3"})");
        await(LocalAppConfigStore::writeString(QStringLiteral("a"), QStringLiteral("20")));
        await(LocalAppConfigStore::writeString(QStringLiteral("aa"), QStringLiteral("novo")));
        QCOMPARE(readFile(configPath()),
                 QByteArray("{\n  \"b\": \"1\",\n  \"a\": \"20\",\n  \"c\": \"3\",\n  \"aa\": \"novo\"\n}"));
    }

    void deleteRewritesWithoutTheKey() {
        writeFile(configPath(), R"({"b":"1","a":"2","c":"3"})");
        await(LocalAppConfigStore::deleteKey(QStringLiteral("a")));
        QCOMPARE(readFile(configPath()), QByteArray("{\n  \"b\": \"1\",\n  \"c\": \"3\"\n}"));
        QCOMPARE(await(LocalAppConfigStore::readString(QStringLiteral("a"))), std::nullopt);
    }

    void loadedOnceFileChangesNotSeen() {
        writeFile(configPath(), R"({"a":"1"})");
        await(LocalAppConfigStore::ensureLoaded());
        // An edit from outside after the load. The store still answers "1", and its next write
        // puts back what it has in memory: a stays "1", c is added and the outside b is lost.
        writeFile(configPath(), R"({"a":"2","b":"3"})");
        await(LocalAppConfigStore::ensureLoaded());
        QCOMPARE(await(LocalAppConfigStore::readString(QStringLiteral("a"))),
                 std::optional<QString>(QStringLiteral("1")));
        await(LocalAppConfigStore::writeString(QStringLiteral("c"), QStringLiteral("4")));
        QCOMPARE(readFile(configPath()), QByteArray("{\n  \"a\": \"1\",\n  \"c\": \"4\"\n}"));
    }

    void badFileTreatedAsEmptyAndReplaced_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("array") << QByteArray(R"(["a","b"])");
        QTest::newRow("damaged") << QByteArray(R"({"a":"1",)");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks") << QByteArray(" \n ");
        // This row and the next are valid JSON but not an object, so a successful parse is not
        // enough for the content to be used.
        QTest::newRow("text") << QByteArray(R"("a")");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("not UTF-8") << QByteArray("{\"a\":\"\xff\xfe\"}");
    }
    void badFileTreatedAsEmptyAndReplaced() {
        QFETCH(QByteArray, content);
        writeFile(configPath(), content);
        QCOMPARE(await(LocalAppConfigStore::readString(QStringLiteral("a"))), std::nullopt);
        QCOMPARE(readFile(configPath()), content);  // loading alone never touches the file
        // The first write replaces the bad content completely; nothing of it is merged or kept.
        await(LocalAppConfigStore::writeString(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(readFile(configPath()), QByteArray("{\n  \"k\": \"v\"\n}"));
    }

    void unusableLocationKeepsWorkingInMemory() {
        // A folder where the file should be: it cannot be read nor replaced.
        QVERIFY(QDir().mkpath(configPath()));
        QVERIFY(!await(LocalAppConfigStore::writeString(QStringLiteral("k"), QStringLiteral("v"))));
        // The key was never set, and the answer is still false: the result tells about the write
        // to disk and not about the key.
        QVERIFY(!await(LocalAppConfigStore::deleteKey(QStringLiteral("other"))));
        QCOMPARE(await(LocalAppConfigStore::readString(QStringLiteral("k"))),
                 std::optional<QString>(QStringLiteral("v")));
        QVERIFY(QFileInfo(configPath()).isDir());
    }

    // Five writes and a delete each rewrite the file, and afterwards config.json must be the
    // single entry in its folder.
    void writeLeavesNoTemporaryFiles() {
        for (int i = 0; i < 5; ++i)
            QVERIFY(
                await(LocalAppConfigStore::writeString(QStringLiteral("k%1").arg(i), QString::number(i))));
        QVERIFY(await(LocalAppConfigStore::deleteKey(QStringLiteral("k0"))));
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("config.json")});
    }

    void failedWriteKeepsPreviousFile() {
        await(LocalAppConfigStore::writeString(QStringLiteral("a"), QStringLiteral("1")));
        const QByteArray before = readFile(configPath());
        {
            // The value of 65536 characters cannot fit in 1024 bytes. The braces end the limit
            // before the checks, so the delete further down can write again.
            const FileSizeLimit limit(1024);
            QVERIFY(!await(LocalAppConfigStore::writeString(QStringLiteral("big"),
                                                            QString(64 * 1024, QLatin1Char('x')))));
        }
        QCOMPARE(readFile(configPath()), before);
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("config.json")});
        // The change stays in memory and reaches the disk with the next successful write.
        QCOMPARE(await(LocalAppConfigStore::readString(QStringLiteral("big")))->size(), 64 * 1024);
        // Removes the big value from memory and writes the rest, so the file is again byte for
        // byte what it was before the failure.
        await(LocalAppConfigStore::deleteKey(QStringLiteral("big")));
        QCOMPARE(readFile(configPath()), before);
    }

    // A small change is buffered whole, so the full disk only shows when the buffer reaches the
    // file: the cut-off text must never replace the good file.
    void failedFlushKeepsPreviousFileAndTellsTheCaller() {
        QVERIFY(await(LocalAppConfigStore::writeString(QStringLiteral("device_id"), QStringLiteral("d-1"))));
        const QByteArray before = readFile(configPath());
        {
            // Even the first file, 24 bytes long, is over this limit, so the write and the delete
            // both fail. Memory still takes both changes: note is set and device_id is gone.
            const FileSizeLimit limit(16);
            QVERIFY(!await(
                LocalAppConfigStore::writeString(QStringLiteral("note"), QString(200, QLatin1Char('y')))));
            QVERIFY(!await(LocalAppConfigStore::deleteKey(QStringLiteral("device_id"))));
        }
        QCOMPARE(readFile(configPath()), before);
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("config.json")});
        // The first write after the limit brings the disk level with memory. device_id is missing
        // from the result because its failed delete was kept, and "ok" has replaced the 200
        // letters.
        QVERIFY(await(LocalAppConfigStore::writeString(QStringLiteral("note"), QStringLiteral("ok"))));
        QCOMPARE(readFile(configPath()), QByteArray("{\n  \"note\": \"ok\"\n}"));
    }

    void overlappingWritesLandInOrder() {
        // QCoro tasks start when they are called, so holding them here lets 80 writes overlap
        // before the first is awaited.
        std::vector<QCoro::Task<bool>> pending;
        for (int i = 0; i < 40; ++i) {
            pending.push_back(
                LocalAppConfigStore::writeString(QStringLiteral("cash_counter"), QString::number(i)));
            pending.push_back(
                LocalAppConfigStore::writeString(QStringLiteral("k%1").arg(i), QStringLiteral("x")));
        }
        // A task can be moved but not copied, hence the move into await.
        for (auto& task : pending) await(std::move(task));
        LocalAppConfigStore::waitForPendingWrites();
        const QByteArray file = readFile(configPath());
        // cash_counter was written first and keeps the first place, but must hold the last value,
        // 39. An older write landing late would leave a lower number or lose some of the last
        // keys.
        QVERIFY(file.startsWith("{\n  \"cash_counter\": \"39\",\n  \"k0\": \"x\",\n"));
        QVERIFY(file.endsWith("\"k39\": \"x\"\n}"));
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("config.json")});
    }
};

VK_TEST_CLASS(LocalAppConfigStoreTest)
#include "test_local_app_config_store.moc"
