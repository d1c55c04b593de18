#include "platform/desktop_secure_storage.h"
#include "support/async.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vk;
using vk::test::await;
using vk::test::readFile;
using vk::test::writeFile;

namespace {
const QByteArray kSecret = "maquina-a:joao";
const QString kKey = QStringLiteral("session_token");
const QString kValue = QStringLiteral("tok-9f8e7d6c5b4a-ação");
}  // namespace

class EncryptedFileSecureStorageTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir m_dir;
    QString m_path;

  private Q_SLOTS:
    void init() {
        m_path = m_dir.filePath(QStringLiteral("nested/folder/secure_store.bin"));
        QFile::remove(m_path);
    }

    void roundTripAcrossInstances() {
        {
            EncryptedFileSecureStorage store(m_path, kSecret);
            QCOMPARE(await(store.read(kKey)), std::nullopt);
            await(store.write(kKey, kValue));
            await(store.write(QStringLiteral("outra"), QStringLiteral("1")));
            await(store.write(QStringLiteral("outra"), QStringLiteral("2")));
            QCOMPARE(await(store.read(kKey)), std::optional<QString>(kValue));
        }
        EncryptedFileSecureStorage again(m_path, kSecret);
        QCOMPARE(await(again.read(kKey)), std::optional<QString>(kValue));
        QCOMPARE(await(again.read(QStringLiteral("outra"))), std::optional<QString>(QStringLiteral("2")));
        await(again.remove(QStringLiteral("outra")));

        EncryptedFileSecureStorage third(m_path, kSecret);
        QCOMPARE(await(third.read(QStringLiteral("outra"))), std::nullopt);
        QCOMPARE(await(third.read(kKey)), std::optional<QString>(kValue));
    }

    void ownerOnlyAndNotInTheClear() {
        EncryptedFileSecureStorage store(m_path, kSecret);
        await(store.write(kKey, kValue));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        const QByteArray raw = readFile(m_path);
        QVERIFY(!raw.isEmpty());
        QVERIFY(!raw.contains(kValue.toUtf8()));
        QVERIFY(!raw.contains("tok-9f8e"));
        QVERIFY(!raw.contains(kKey.toUtf8()));
        // No temporary file left beside it.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("secure_store.bin")});
    }

    // A full disk during a save: the caller hears of it, the file holds what it held, and the
    // store goes on reading (an unreadable file would lock every later session out).
    void failedSaveKeepsTheFileReadable() {
        {
            EncryptedFileSecureStorage store(m_path, kSecret);
            await(store.write(kKey, kValue));
        }
        const QByteArray before = readFile(m_path);
        EncryptedFileSecureStorage store(m_path, kSecret);
        bool failed = false;
        {
            const vk::test::FileSizeLimit limit(8);
            try {
                await(store.write(kKey, QString(300, QLatin1Char('n'))));
            } catch (const SecureStorageError&) {
                failed = true;
            }
        }
        QVERIFY(failed);
        QCOMPARE(readFile(m_path), before);
        QCOMPARE(await(store.read(kKey)), std::optional<QString>(kValue));
        EncryptedFileSecureStorage again(m_path, kSecret);
        QCOMPARE(await(again.read(kKey)), std::optional<QString>(kValue));
        await(again.write(QStringLiteral("outra"), QStringLiteral("1")));
        QCOMPARE(await(EncryptedFileSecureStorage(m_path, kSecret).read(QStringLiteral("outra"))),
                 std::optional<QString>(QStringLiteral("1")));
    }

    // The slow key derivation runs once for a file, not at every save or in every instance.
    void keyDerivedOncePerProcess() {
        EncryptedFileSecureStorage store(m_path, kSecret);
        await(store.write(kKey, kValue));
        const int afterFirst = EncryptedFileSecureStorage::keyDerivationsForTests();
        for (int i = 0; i < 5; ++i) await(store.write(kKey, kValue + QString::number(i)));
        EncryptedFileSecureStorage again(m_path, kSecret);
        QCOMPARE(await(again.read(kKey)), std::optional<QString>(kValue + QStringLiteral("4")));
        await(again.remove(kKey));
        QCOMPARE(EncryptedFileSecureStorage::keyDerivationsForTests(), afterFirst);
        // Another secret needs its own key (and cannot read the file).
        EncryptedFileSecureStorage other(m_path, "maquina-b:ana");
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.read(kKey)));
        QCOMPARE(EncryptedFileSecureStorage::keyDerivationsForTests(), afterFirst + 1);
    }

    void everyWriteSealsAfresh() {
        EncryptedFileSecureStorage store(m_path, kSecret);
        await(store.write(kKey, kValue));
        const QByteArray first = readFile(m_path);
        await(store.write(kKey, kValue));
        QVERIFY(readFile(m_path) != first);  // a new nonce each time
    }

    void unreadableFileIsNeverOverwritten_data() {
        QTest::addColumn<QByteArray>("otherSecret");  // empty: damage the file instead
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("another machine's secret") << QByteArray("maquina-b:joao") << QByteArray();
        QTest::newRow("another user") << QByteArray("maquina-a:maria") << QByteArray();
        QTest::newRow("cut short") << QByteArray() << QByteArray("VKSS1abc");
        QTest::newRow("not ours") << QByteArray() << QByteArray(80, 'x');
    }
    void unreadableFileIsNeverOverwritten() {
        QFETCH(QByteArray, otherSecret);
        QFETCH(QByteArray, damage);
        {
            EncryptedFileSecureStorage store(m_path, kSecret);
            await(store.write(kKey, kValue));
        }
        if (!damage.isEmpty()) writeFile(m_path, damage);
        const QByteArray before = readFile(m_path);

        EncryptedFileSecureStorage other(m_path, otherSecret.isEmpty() ? kSecret : otherSecret);
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.read(kKey)));
        // Later reads keep failing instead of answering "nothing stored".
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.read(kKey)));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.write(kKey, QStringLiteral("novo"))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.remove(kKey)));
        QCOMPARE(readFile(m_path), before);

        if (otherSecret.isEmpty()) return;
        EncryptedFileSecureStorage owner(m_path, kSecret);
        QCOMPARE(await(owner.read(kKey)), std::optional<QString>(kValue));
    }

    // Without any way to a session bus no keychain is asked (they all live on that bus).
    void aKeychainIsAskedOnlyWhereASessionBusCanBe_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("busInRuntimeDir");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("mayExist");
        QTest::newRow("an address") << "unix:path=/run/user/1000/bus" << false << QString() << true;
        QTest::newRow("the runtime folder's bus") << QString() << true << QString() << true;
        QTest::newRow("an X display") << QString() << false << ":0" << true;
        QTest::newRow("a blank address only") << "  " << false << QString() << false;
        QTest::newRow("nothing") << QString() << false << QString() << false;
    }
    void aKeychainIsAskedOnlyWhereASessionBusCanBe() {
        QFETCH(QString, address);
        QFETCH(bool, busInRuntimeDir);
        QFETCH(QString, display);
        QFETCH(bool, mayExist);
        QTemporaryDir runtime;
        if (busInRuntimeDir) {
            QFile bus(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        QCOMPARE(desktop_secure_storage_detail::sessionBusMayExist(address, runtime.path(), display),
                 mayExist);
    }

    void defaultSecretTiesToMachineAndUser() {
        const QByteArray secret = EncryptedFileSecureStorage::defaultMachineSecret();
        QVERIFY(!secret.isEmpty());
        const QByteArray user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toUtf8();
        QVERIFY(secret.endsWith(QByteArray(":" + user)));
    }
};

VK_TEST_CLASS(EncryptedFileSecureStorageTest)
#include "test_desktop_secure_storage.moc"
