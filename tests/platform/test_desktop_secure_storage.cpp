#include "core/config/desktop_secure_storage.h"
#include "core/crypto/crypto.h"
#include "support/async.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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

// A file as earlier versions sealed it: under a key derived from the machine secret, with the
// salt in the file.
QByteArray legacyFile(const QByteArray& secret, const QJsonObject& values) {
    const QByteArray salt = crypto::randomBytes(16);
    const QByteArray key = crypto::pbkdf2Sha256(secret, salt, 60000, 32);
    const auto sealed =
        crypto::aes256GcmEncrypt(key, QJsonDocument(values).toJson(QJsonDocument::Compact), "VKSS1");
    return QByteArray("VKSS1") + salt + sealed->iv + sealed->tag + sealed->ciphertext;
}

int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 0777);
}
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
        QCOMPARE(modeOf(m_path), 0600);
        QCOMPARE(modeOf(store.keyFilePath()), 0600);
        QCOMPARE(modeOf(QFileInfo(m_path).absolutePath()), 0700);
        QCOMPARE(readFile(store.keyFilePath()).size(), 32);
        const QByteArray raw = readFile(m_path);
        QVERIFY(!raw.isEmpty());
        QVERIFY(!raw.contains(kValue.toUtf8()));
        QVERIFY(!raw.contains("tok-9f8e"));
        QVERIFY(!raw.contains(kKey.toUtf8()));
        // No temporary file left beside them.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("secure_store.bin"), QStringLiteral("secure_store.bin.key")}));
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

    // The random key needs no slow derivation: none runs at any save or in any instance.
    void noKeyDerivationForTheKeyFile() {
        const int before = EncryptedFileSecureStorage::keyDerivationsForTests();
        EncryptedFileSecureStorage store(m_path, kSecret);
        await(store.write(kKey, kValue));
        for (int i = 0; i < 5; ++i) await(store.write(kKey, kValue + QString::number(i)));
        EncryptedFileSecureStorage again(m_path, kSecret);
        QCOMPARE(await(again.read(kKey)), std::optional<QString>(kValue + QStringLiteral("4")));
        await(again.remove(kKey));
        QCOMPARE(EncryptedFileSecureStorage::keyDerivationsForTests(), before);
    }

    // A file of the older kind is read once (one derivation) and moved under a key file of its
    // own: later reads need neither the secret nor the derivation.
    void anOlderFileIsReadOnceAndMoved() {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        writeFile(m_path, legacyFile(kSecret, QJsonObject{{kKey, kValue}}));
        const int before = EncryptedFileSecureStorage::keyDerivationsForTests();
        {
            EncryptedFileSecureStorage store(m_path, kSecret);
            QCOMPARE(await(store.read(kKey)), std::optional<QString>(kValue));
            QCOMPARE(EncryptedFileSecureStorage::keyDerivationsForTests(), before + 1);
            QVERIFY(readFile(m_path).startsWith("VKSS2"));
            QCOMPARE(modeOf(m_path), 0600);
            QCOMPARE(modeOf(store.keyFilePath()), 0600);
        }
        EncryptedFileSecureStorage other(m_path, "maquina-b:ana");
        QCOMPARE(await(other.read(kKey)), std::optional<QString>(kValue));
        await(other.write(QStringLiteral("outra"), QStringLiteral("1")));
        QCOMPARE(EncryptedFileSecureStorage::keyDerivationsForTests(), before + 1);
    }

    // Without USER (a service, a cron job) the store works, and an older file sealed with the
    // account's name is still found under that name.
    void worksWithoutUser() {
        test::TempHome home;
        // The last secret tried is the machine id with the account's own name.
        const QByteArray accountSecret = EncryptedFileSecureStorage::defaultLegacySecrets().last();
        home.unsetEnv("USER");
        home.unsetEnv("USERNAME");
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        writeFile(m_path, legacyFile(accountSecret, QJsonObject{{kKey, kValue}}));
        EncryptedFileSecureStorage store(m_path);
        QCOMPARE(await(store.read(kKey)), std::optional<QString>(kValue));
        await(store.write(QStringLiteral("outra"), QStringLiteral("2")));
        EncryptedFileSecureStorage again(m_path);
        QCOMPARE(await(again.read(QStringLiteral("outra"))), std::optional<QString>(QStringLiteral("2")));
    }

    void everyWriteSealsAfresh() {
        EncryptedFileSecureStorage store(m_path, kSecret);
        await(store.write(kKey, kValue));
        const QByteArray first = readFile(m_path);
        await(store.write(kKey, kValue));
        QVERIFY(readFile(m_path) != first);  // a new nonce each time
    }

    void unreadableFileIsNeverOverwritten_data() {
        QTest::addColumn<QByteArray>("otherSecret");  // an older file opened with another secret
        QTest::addColumn<QByteArray>("damage");       // else: what is done to the file or its key
        QTest::newRow("older file, another machine's secret") << QByteArray("maquina-b:joao") << QByteArray();
        QTest::newRow("older file, another user") << QByteArray("maquina-a:maria") << QByteArray();
        QTest::newRow("key file gone") << QByteArray() << QByteArray("noKey");
        QTest::newRow("another store's key") << QByteArray() << QByteArray("otherKey");
        QTest::newRow("cut short") << QByteArray() << QByteArray("VKSS2abc");
        QTest::newRow("older file cut short") << QByteArray() << QByteArray("VKSS1abc");
        QTest::newRow("not ours") << QByteArray() << QByteArray(80, 'x');
    }
    void unreadableFileIsNeverOverwritten() {
        QFETCH(QByteArray, otherSecret);
        QFETCH(QByteArray, damage);
        if (!otherSecret.isEmpty()) {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            writeFile(m_path, legacyFile(kSecret, QJsonObject{{kKey, kValue}}));
        } else {
            EncryptedFileSecureStorage store(m_path, kSecret);
            await(store.write(kKey, kValue));
        }
        const QString keyFile = m_path + QStringLiteral(".key");
        const QByteArray key = readFile(keyFile);
        if (damage == "noKey")
            QFile::remove(keyFile);
        else if (damage == "otherKey")
            writeFile(keyFile, crypto::randomBytes(32));
        else if (!damage.isEmpty())
            writeFile(m_path, damage);
        const QByteArray before = readFile(m_path);

        EncryptedFileSecureStorage other(m_path, otherSecret.isEmpty() ? kSecret : otherSecret);
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.read(kKey)));
        // Later reads keep failing instead of answering "nothing stored".
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.read(kKey)));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.write(kKey, QStringLiteral("novo"))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(other.remove(kKey)));
        QCOMPARE(readFile(m_path), before);

        if (otherSecret.isEmpty() && damage != "noKey" && damage != "otherKey") return;
        // With its own secret or key back, the file reads as it did.
        if (!key.isEmpty()) writeFile(keyFile, key);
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

    // Where a bus may be but no keychain answers, the first reads of the start-up come together
    // (the theme, the home screen, the device): those that come while the probe runs wait for
    // its answer and read the file too, instead of asking the keychain that is not there.
    void readsDuringTheKeychainProbeWaitForItsAnswer() {
        test::TempHome home;
        home.setEnv("DBUS_SESSION_BUS_ADDRESS",
                    ("unix:path=" + home.file(QStringLiteral("sem-barramento"))).toUtf8());
        {
            EncryptedFileSecureStorage file(EncryptedFileSecureStorage::defaultFilePath());
            await(file.write(kKey, kValue));
        }
        DesktopSecureStorage storage(QStringLiteral("VarkendalTeste"));
        QCoro::Task<std::optional<QString>> first = storage.read(kKey);
        QCoro::Task<std::optional<QString>> second = storage.read(kKey);
        QCoro::Task<std::optional<QString>> third = storage.read(QStringLiteral("nenhuma"));
        QCOMPARE(await(std::move(first)), std::optional<QString>(kValue));
        QCOMPARE(await(std::move(second)), std::optional<QString>(kValue));
        QCOMPARE(await(std::move(third)), std::optional<QString>());
        QVERIFY(storage.usingFileFallback());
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
