#include "core/crypto/bcrypt.h"
#include "core/json/json_object.h"
#include "offline/models/offline_state_error.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "offline/storage/offline_secure_keys.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace offline_password_test {

const QString kHashKey = QString::fromLatin1(OfflineSecureKeys::passwordHash);
const QString kLockKey = QString::fromLatin1(OfflineSecureKeys::lock);
const QString kFlagKey = QString::fromLatin1(OfflineSecureKeys::restrictedMode);
const QString kRevealKey = QString::fromLatin1(OfflineSecureKeys::revealPassword);
const QString kRevealHashKey = QString::fromLatin1(OfflineSecureKeys::revealPasswordHash);
const QString kLockMessage =
    QStringLiteral("Muitas tentativas incorretas. Aguarde alguns minutos e tente novamente.");

// The message of the refusal a task ends with; empty when it ends without one.
template <typename T>
QString refusal(QCoro::Task<T>&& task) {
    try {
        await(std::move(task));
    } catch (const OfflineStateError& e) {
        return e.message();
    }
    return QString();
}

qint64 attempts(const InMemorySecureStorage& storage) {
    return JsonObject::parse(storage.values.value(kLockKey).toUtf8()).integer("attempts");
}

}  // namespace offline_password_test

using namespace offline_password_test;

class OfflinePasswordStoreTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<InMemorySecureStorage> m_storage;

  private Q_SLOTS:
    void init() {
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
    }
    void cleanup() {
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
    }

    void setPasswordStoresOnlyASlowHashOfTheTrimmedText() {
        QVERIFY(!await(OfflinePasswordStore::hasPassword()));
        QCOMPARE(refusal(OfflinePasswordStore::setPassword(QStringLiteral("  abc  "))),
                 QStringLiteral("A senha offline deve ter pelo menos 4 caracteres."));
        QVERIFY(!m_storage->values.contains(kHashKey));
        await(OfflinePasswordStore::setPassword(QStringLiteral("  ab12  ")));
        const QString hash = m_storage->values.value(kHashKey);
        QVERIFY(hash.startsWith(QLatin1String("$2a$10$")));
        QCOMPARE(hash.size(), 60);
        QVERIFY(!hash.contains(QLatin1String("ab12")));
        QVERIFY(crypto::bcryptVerify("ab12", hash));
        QVERIFY(await(OfflinePasswordStore::hasPassword()));
        // Typed as it was set, or without the blanks: both pass. A blank one is a wrong one.
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("  ab12  "))));
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("ab12"))));
        QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("AB12"))));
        QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("   "))));
        QCOMPARE(attempts(*m_storage), qint64(2));
    }

    void verifyWithoutPasswordIsRefused() {
        QCOMPARE(refusal(OfflinePasswordStore::verify(QStringLiteral("1234"))),
                 QStringLiteral("Defina a senha do modo offline em Configurações antes de usar."));
        m_storage->values.insert(kHashKey, QStringLiteral("  "));
        QCOMPARE(refusal(OfflinePasswordStore::verify(QStringLiteral("1234"))),
                 QStringLiteral("Defina a senha do modo offline em Configurações antes de usar."));
        QVERIFY(!await(OfflinePasswordStore::hasPassword()));
    }

    void fourWrongThenRightClearsTheCount() {
        test::FakeClock clock;
        await(OfflinePasswordStore::setPassword(QStringLiteral("segredo")));
        for (int i = 0; i < 4; ++i) QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("errada"))));
        QCOMPARE(attempts(*m_storage), qint64(4));
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("segredo"))));
        QVERIFY(!m_storage->values.contains(kLockKey));
    }

    // Five wrong tries lock for 900 s, across a restart of the program, on the fake clock.
    void fiveWrongLockUntilTheTimeHasPassed() {
        test::FakeClock clock;
        await(OfflinePasswordStore::setPassword(QStringLiteral("segredo")));
        for (int i = 0; i < 4; ++i) QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("x1x1"))));
        QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("x1x1"))));  // the fifth locks
        const JsonObject record = JsonObject::parse(m_storage->values.value(kLockKey).toUtf8());
        QCOMPARE(record.integer("attempts"), qint64(5));
        QCOMPARE(record.text("locked_until"), QStringLiteral("2026-01-15T10:15:00.000"));

        // A restart: nothing is cached, the count lives in the secure storage.
        const QHash<QString, QString> kept = m_storage->values;
        m_storage = std::make_unique<InMemorySecureStorage>();
        m_storage->values = kept;
        SecureStorage::setInstance(m_storage.get());

        clock.advance(899'000);
        QCOMPARE(refusal(OfflinePasswordStore::verify(QStringLiteral("segredo"))), kLockMessage);
        QCOMPARE(refusal(OfflinePasswordStore::verify(QStringLiteral("errada"))), kLockMessage);
        QCOMPARE(attempts(*m_storage), qint64(5));  // tries during the lock are not counted

        clock.advance(1'000);
        QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("errada"))));
        QCOMPARE(attempts(*m_storage), qint64(1));  // a new series
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("segredo"))));
    }

    void setPasswordClearsALock() {
        test::FakeClock clock;
        await(OfflinePasswordStore::setPassword(QStringLiteral("segredo")));
        for (int i = 0; i < 5; ++i) await(OfflinePasswordStore::verify(QStringLiteral("errada")));
        QCOMPARE(refusal(OfflinePasswordStore::verify(QStringLiteral("segredo"))), kLockMessage);
        await(OfflinePasswordStore::setPassword(QStringLiteral("nova senha")));
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("nova senha"))));
    }

    void unreadableLockRecords_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<qint64>("afterWrong");
        QTest::addRow("not json") << QStringLiteral("{{{ nao") << qint64(1);
        QTest::addRow("a list") << QStringLiteral("[1, 2]") << qint64(1);
        QTest::addRow("bad time") << QStringLiteral(R"({"attempts": 5, "locked_until": "amanha"})")
                                  << qint64(1);
        QTest::addRow("count as text") << QStringLiteral(R"({"attempts": "3"})") << qint64(4);
        QTest::addRow("count not a number") << QStringLiteral(R"({"attempts": "tres"})") << qint64(1);
        QTest::addRow("empty until") << QStringLiteral(R"({"attempts": 2, "locked_until": ""})") << qint64(3);
    }
    void unreadableLockRecords() {
        QFETCH(QString, record);
        QFETCH(qint64, afterWrong);
        test::FakeClock clock;
        await(OfflinePasswordStore::setPassword(QStringLiteral("segredo")));
        m_storage->values.insert(kLockKey, record);
        // Never locks anybody out.
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("segredo"))));
        m_storage->values.insert(kLockKey, record);
        QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("errada"))));
        QCOMPARE(attempts(*m_storage), afterWrong);
    }

    void secureStorageFailuresReachTheCaller() {
        test::FakeClock clock;
        await(OfflinePasswordStore::setPassword(QStringLiteral("segredo")));
        m_storage->failReads = true;
        QVERIFY_THROWS_EXCEPTION(SecureStorageError,
                                 await(OfflinePasswordStore::verify(QStringLiteral("segredo"))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, await(OfflinePasswordStore::hasPassword()));
        m_storage->failReads = false;
        m_storage->failWrites = true;
        // A wrong try must be written down: its failure is the caller's.
        QVERIFY_THROWS_EXCEPTION(SecureStorageError,
                                 await(OfflinePasswordStore::verify(QStringLiteral("errada"))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError,
                                 await(OfflinePasswordStore::setPassword(QStringLiteral("outra senha"))));
        // Clearing the lock after a right one is best effort.
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("segredo"))));
    }

    void isRestrictedReadsOneOrTrue_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::addRow("1") << QStringLiteral("1") << true;
        QTest::addRow("true") << QStringLiteral("true") << true;
        QTest::addRow("0") << QStringLiteral("0") << false;
        QTest::addRow("yes") << QStringLiteral("yes") << false;
        QTest::addRow("absent") << QString() << false;
    }
    void isRestrictedReadsOneOrTrue() {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        if (!stored.isNull()) m_storage->values.insert(kFlagKey, stored);
        QCOMPARE(await(OfflineRestrictedSettingsStore::isRestricted()), on);
    }

    void restrictedCardSave_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("revealAfter");
        const QString none;
        const QString shortText = QStringLiteral("A senha do cupom deve ter pelo menos 4 caracteres.");
        const QString mismatch = QStringLiteral("As senhas do cupom nao coincidem.");
        const QString needed = QStringLiteral(
            "Com o modo offline restrito ligado, defina a senha para exibir o cupom na pagina.");
        QTest::addRow("on, empty, none stored")
            << true << QStringLiteral("") << QStringLiteral("") << false << needed << none;
        QTest::addRow("on, empty, stored")
            << true << QStringLiteral("  ") << QStringLiteral("") << true << none << QStringLiteral("antiga");
        QTest::addRow("on, new") << true << QStringLiteral(" nova1 ") << QStringLiteral("nova1") << false
                                 << none << QStringLiteral("nova1");
        QTest::addRow("on, replaces") << true << QStringLiteral("nova1") << QStringLiteral("nova1") << true
                                      << none << QStringLiteral("nova1");
        QTest::addRow("on, short") << true << QStringLiteral(" abc ") << QStringLiteral("abc") << true
                                   << shortText << QStringLiteral("antiga");
        QTest::addRow("on, mismatch")
            << true << QStringLiteral("nova1") << QStringLiteral("nova2") << false << mismatch << none;
        QTest::addRow("off, empty") << false << QStringLiteral("") << QStringLiteral("") << false << none
                                    << none;
        QTest::addRow("off, empty, stored")
            << false << QStringLiteral("") << QStringLiteral("") << true << none << QStringLiteral("antiga");
        QTest::addRow("off, short") << false << QStringLiteral("abc") << QStringLiteral("abc") << false
                                    << shortText << none;
        QTest::addRow("off, mismatch") << false << QStringLiteral("nova1") << QStringLiteral("") << true
                                       << mismatch << QStringLiteral("antiga");
        QTest::addRow("off, new") << false << QStringLiteral("nova1") << QStringLiteral(" nova1 ") << false
                                  << none << QStringLiteral("nova1");
    }
    void restrictedCardSave() {
        QFETCH(bool, restricted);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(bool, storedBefore);
        QFETCH(QString, refusal);
        QFETCH(QString, revealAfter);
        // The flag starts opposite to what is asked, so a refusal shows it unchanged.
        await(OfflineRestrictedSettingsStore::setRestricted(!restricted));
        if (storedBefore) {
            m_storage->values.insert(kRevealKey, QStringLiteral("antiga"));
            m_storage->values.insert(kRevealHashKey, *crypto::bcryptHash("antiga"));
        }
        QCOMPARE(offline_password_test::refusal(
                     OfflineRestrictedSettingsStore::save(restricted, password, confirm)),
                 refusal);
        QCOMPARE(await(OfflineRestrictedSettingsStore::isRestricted()),
                 refusal.isEmpty() ? restricted : !restricted);
        QCOMPARE(await(OfflineRestrictedSettingsStore::getRevealPassword()),
                 revealAfter.isEmpty() ? std::nullopt : std::optional<QString>(revealAfter));
        if (!revealAfter.isEmpty())
            QVERIFY(crypto::bcryptVerify(revealAfter.toUtf8(), m_storage->values.value(kRevealHashKey)));
        QCOMPARE(await(OfflineRestrictedSettingsStore::hasRevealPassword()), !revealAfter.isEmpty());
    }

    void revealPasswordPresenceByHashAlone() {
        m_storage->values.insert(kRevealHashKey, *crypto::bcryptHash("antiga"));
        QVERIFY(await(OfflineRestrictedSettingsStore::hasRevealPassword()));
        QCOMPARE(await(OfflineRestrictedSettingsStore::getRevealPassword()), std::nullopt);
        // Restricted mode may be switched on: a reveal password counts as stored.
        await(OfflineRestrictedSettingsStore::save(true, QString(), QString()));
        QVERIFY(await(OfflineRestrictedSettingsStore::isRestricted()));
    }
};

VK_TEST_CLASS(OfflinePasswordStoreTest)
#include "test_offline_password_store.moc"
