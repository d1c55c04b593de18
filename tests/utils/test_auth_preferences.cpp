/*
 * Exercises login, session and tenant-code preferences against an in-memory secure storage and a
 * preference file under a temporary home. A test seeds the secure map directly or saves through
 * AuthPreferences, then compares both what landed in storage and what the getters answer.
 * AuthPreferences keeps a cache in front of the storages, so checks made before restart() see the
 * cache and checks made after it see stored data. A few values also have a backup in
 * PreferenceStore, which takes over when the secure storage fails or holds nothing usable. The
 * read and write failure switches and the gated read reproduce broken and slow storage.
 */
#include "core/config/device_registration.h"
#include "core/config/local_app_config_store.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"

#include <QTest>

#include <qcoro/qcorosignal.h>

#include <memory>

using namespace vk;
using vk::test::await;

namespace {

// Reads the value as it is when asked, then holds the answer until released: a fill from storage
// that is still running while something else writes.
class GatedSecureStorage : public QObject, public InMemorySecureStorage {
    Q_OBJECT
  public:
    // Looked at once per read, after the value has been taken. Clearing it does not wake a read
    // that is already waiting; that takes release().
    bool hold = false;

    // The order matters: failure first, then a snapshot of the value, then the wait. A held read
    // of "ana" therefore still answers "ana" after the key has been removed, which is the stale
    // answer slowFillDoesNotUndoAWrite needs.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failReads) throw SecureStorageError("leitura do armazenamento seguro falhou");
        // Stays empty for a missing key, while a key stored with empty text gives a present, empty
        // string.
        std::optional<QString> value;
        if (values.contains(key)) value = values.value(key);
        // A Qt signal is not remembered, so the read must already be waiting here when release()
        // is called; one that arrives later with the gate closed would wait for another emission.
        if (hold) co_await qCoro(this, &GatedSecureStorage::released);
        co_return value;
    }
    // The gate opens before the signal goes out because a resumed coroutine can go straight on to
    // its next read. With the gate still closed, that read would wait for a signal that has
    // already passed.
    void release() {
        hold = false;
        Q_EMIT released();
    }

  Q_SIGNALS:
    void released();
};

// Global because a Qt message handler is a plain function and cannot carry state. It outlives a
// single test, so the test that reads it clears it first.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Collects the message and then passes it on, so the normal test output still shows it. Lines
// recognised as Qt's own are left out of the log but still forwarded. The null check covers a
// message that arrives after the handler is installed and before its predecessor has been stored.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!vk::test::isQtOwnLine(context)) g_log << message;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

// Null text gives an empty optional, while "" gives a present, empty string. QCOMPARE wants the
// same type on both sides, hence the full optional rather than a bare string.
std::optional<QString> opt(const char* text) {
    if (!text) return std::nullopt;
    return QString::fromUtf8(text);
}

}  // namespace

// Each test function, and each data row of one, gets its own home and its own secure storage from
// init(), so rows cannot see each other's values. The storage object is owned here and only lent
// to SecureStorage.
class AuthPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Typed as the gated class rather than the interface so that tests can reach values, hold,
    // failReads and failWrites.
    std::unique_ptr<GatedSecureStorage> m_storage;

    // A new process: the caches forget, the storages and files stay.
    void restart() {
        // The four caches are dropped together: a copy left in one of them could answer a later
        // read in place of the storage under test.
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        DeviceRegistrationStore::resetForTests();
    }
    // Returns a reference, so a test can seed values as well as inspect them without passing
    // through AuthPreferences. A seed meant to be read back has to be in place before the cache is
    // filled, or be followed by restart().
    QHash<QString, QString>& secure() { return m_storage->values; }
    // Only the PreferenceStore copy is dropped; the AuthPreferences cache stays as it was, so this
    // can be called in the middle of a test. Flags written as booleans come back here as the texts
    // "true" and "false".
    std::optional<QString> backupString(const QString& key) {
        PreferenceStore::resetForTests();  // read back what reached the file
        return await(PreferenceStore::getString(key));
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_storage = std::make_unique<GatedSecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        restart();
    }
    // Qt Test runs this after a failed check too, so a broken test does not pass its state on.
    // SecureStorage lets go of the pointer before the object is destroyed; the other order would
    // leave it pointing at freed memory.
    void cleanup() {
        restart();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_home.reset();
    }

    void sessionTokenAndExpiry() {
        const QDateTime utc(QDate(2030, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
        await(AuthPreferences::saveSessionToken(QStringLiteral("  tok-1  "), utc));
        QCOMPARE(secure().value(AuthPreferences::kSessionTokenKey), QStringLiteral("tok-1"));
        // The milliseconds are part of the stored text, so the comparison after the restart can
        // demand the exact instant.
        QCOMPARE(secure().value(AuthPreferences::kSessionExpiryKey),
                 QStringLiteral("2030-01-02T03:04:05.678Z"));
        restart();
        for (int i = 0; i < 2; ++i) {  // a read leaves the cached value as it was
            QCOMPARE(await(AuthPreferences::getSessionToken()), opt("tok-1"));
            QCOMPARE(await(AuthPreferences::getSessionExpiry()), std::optional(utc));
        }

        // A local time is written without a zone letter and read back as the same instant.
        const QDateTime local(QDate(2030, 5, 6), QTime(7, 8, 9, 10), Qt::LocalTime);
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok-2"), local));
        // Ten milliseconds are padded to ".010". A "Z" here would turn the local clock reading
        // into a UTC one and shift the instant by the zone offset.
        QCOMPARE(secure().value(AuthPreferences::kSessionExpiryKey),
                 QStringLiteral("2030-05-06T07:08:09.010"));
        restart();
        QCOMPARE(await(AuthPreferences::getSessionExpiry()), std::optional(local));

        // No expiry removes the stored one; a token of blanks removes the token.
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok-3")));
        // If the old expiry stayed, tok-3 would be paired with the expiry saved for tok-2.
        QVERIFY(!secure().contains(AuthPreferences::kSessionExpiryKey));
        QCOMPARE(await(AuthPreferences::getSessionExpiry()), std::optional<QDateTime>());
        await(AuthPreferences::saveSessionToken(QStringLiteral("   "), utc));
        QVERIFY(!secure().contains(AuthPreferences::kSessionTokenKey));
        // There has been no restart since the save, so this shows that the cached token went away
        // together with the stored one.
        QCOMPARE(await(AuthPreferences::getSessionToken()), std::optional<QString>());
    }

    // Rows hold raw storage text, as an earlier run might have left it. Text that cannot be parsed
    // counts as no value and raises no error: "amanha" gives no expiry and "abc" no user id, while
    // " 42 " is trimmed and gives 42.
    void storedValuesAreRead_data() {
        QTest::addColumn<QString>("expiryText");
        QTest::addColumn<bool>("expiryValid");
        QTest::addColumn<QString>("userIdText");
        QTest::addColumn<int>("userId");  // 0: none
        QTest::newRow("valid") << "2030-01-02T03:04:05.678Z" << true << " 42 " << 42;
        QTest::newRow("no fraction") << "2030-01-02T03:04:05Z" << true << "7" << 7;
        QTest::newRow("unparsable") << "amanha" << false << "abc" << 0;
        QTest::newRow("empty") << "" << false << "" << 0;
    }
    void storedValuesAreRead() {
        QFETCH(QString, expiryText);
        QFETCH(bool, expiryValid);
        QFETCH(QString, userIdText);
        QFETCH(int, userId);
        secure().insert(AuthPreferences::kSessionExpiryKey, expiryText);
        secure().insert(AuthPreferences::kUserIdKey, userIdText);
        // Checks only whether an expiry came out; sessionTokenAndExpiry compares the exact
        // instants.
        QCOMPARE(await(AuthPreferences::getSessionExpiry()).has_value(), expiryValid);
        QCOMPARE(await(AuthPreferences::getUserId()).value_or(0), userId);
    }

    // Only ids above zero are kept. Zero, negative numbers and no id at all lead to the same
    // result: the stored id is removed.
    void userId_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("stored");  // empty: removed
        QTest::newRow("positive") << 7 << true << "7";
        QTest::newRow("zero") << 0 << true << "";
        QTest::newRow("negative") << -3 << true << "";
        QTest::newRow("none") << 0 << false << "";
    }
    void userId() {
        QFETCH(int, id);
        QFETCH(bool, given);
        QFETCH(QString, stored);
        // An older id is planted first, so that a missing key afterwards proves a removal and not
        // merely that nothing was written. Saving -3 must make the 99 disappear.
        secure().insert(AuthPreferences::kUserIdKey, QStringLiteral("99"));
        await(AuthPreferences::saveUserId(given ? std::optional(id) : std::nullopt));
        QCOMPARE(secure().value(AuthPreferences::kUserIdKey), stored);
        // QHash::value() gives an empty string for a missing key, so the comparison above cannot
        // tell "removed" from "stored empty". This check can.
        QCOMPARE(secure().contains(AuthPreferences::kUserIdKey), !stored.isEmpty());
        const std::optional<int> expected = stored.isEmpty() ? std::nullopt : std::optional(stored.toInt());
        QCOMPARE(await(AuthPreferences::getUserId()), expected);
        restart();
        // The first read is answered with the saved value still cached; this one has to parse the
        // stored text again.
        QCOMPARE(await(AuthPreferences::getUserId()), expected);
    }

    // Follows the same rule as the session token: trimmed before storing, and removed when only
    // blanks remain. Nothing restarts in between, so the cached key has to follow both saves.
    void apiKey() {
        await(AuthPreferences::saveApiKey(QStringLiteral(" key-1 ")));
        QCOMPARE(secure().value(AuthPreferences::kApiKeyKey), QStringLiteral("key-1"));
        QCOMPARE(await(AuthPreferences::getApiKey()), opt("key-1"));
        await(AuthPreferences::saveApiKey(QStringLiteral("  ")));
        QVERIFY(!secure().contains(AuthPreferences::kApiKeyKey));
        QCOMPARE(await(AuthPreferences::getApiKey()), std::optional<QString>());
    }

    // Clearing the session is a logout, not a reset. Token, expiry, user id and portal token go;
    // the remembered login, the API key and the tenant code stay for the next login.
    void clearSessionKeepsLoginKeyAndTenant() {
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        await(AuthPreferences::saveCredentials(QStringLiteral("ana"), QStringLiteral("pw")));
        await(AuthPreferences::saveApiKey(QStringLiteral("key-1")));
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok"), QDateTime::currentDateTimeUtc()));
        await(AuthPreferences::saveUserId(5));
        // Planted directly in storage, without AuthPreferences having saved it, and clearSession()
        // must still remove it.
        secure().insert(AuthPreferences::kPortalTokenKey, QStringLiteral("portal"));

        await(AuthPreferences::clearSession());
        for (const QString& key : {AuthPreferences::kSessionTokenKey, AuthPreferences::kSessionExpiryKey,
                                   AuthPreferences::kUserIdKey, AuthPreferences::kPortalTokenKey})
            QVERIFY2(!secure().contains(key), qPrintable(key));
        QCOMPARE(await(AuthPreferences::getSessionToken()), std::optional<QString>());
        QCOMPARE(await(AuthPreferences::getSessionExpiry()), std::optional<QDateTime>());
        QCOMPARE(await(AuthPreferences::getUserId()), std::optional<int>());

        // The checks above could be met by an emptied cache alone. After this restart the answers
        // come from storage, both for what was cleared and for what had to survive.
        restart();
        QCOMPARE(await(AuthPreferences::getSessionToken()), std::optional<QString>());
        QCOMPARE(await(AuthPreferences::getApiKey()), opt("key-1"));
        QCOMPARE(await(AuthPreferences::getCodigoCliente()), opt("1012"));
        // The flag is true although setRememberMe() was never called here: saveCredentials() turns
        // it on.
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{true, opt("ana"), opt("pw")}));
    }

    // Where the remember-me flag and the remembered login come from on start-up.
    void rememberedLogin_data() {
        // A readable "true" or "false" in the secure storage decides. Other text, a missing flag
        // or a failed read hands the decision to the backup flag, and with no backup the answer is
        // not to remember. The username and password then follow from that flag.
        QTest::addColumn<QString>("secureFlag");  // "-": absent
        QTest::addColumn<bool>("secureFails");
        QTest::addColumn<QString>("backupFlag");  // "-": absent
        QTest::addColumn<QString>("backupUser");  // "-": absent
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("username");  // "-": none
        QTest::addColumn<QString>("password");  // "-": none
        QTest::newRow("secure true") << "true" << false << "-"
                                     << "-" << true << "ana"
                                     << "pw";
        // The login "ana"/"pw" is still in storage in this row, yet none of it is returned,
        // because the flag is off.
        QTest::newRow("secure false") << "false" << false << "-"
                                      << "-" << false << "-"
                                      << "-";
        QTest::newRow("other text, no backup") << "sim" << false << "-"
                                               << "-" << false << "-"
                                               << "-";
        // The two sources are mixed: "sim" is no usable flag, so the backup supplies it, but the
        // secure username can be read and "ana" wins over the backup's "bia".
        QTest::newRow("other text, backup on") << "sim" << false << "true"
                                               << "bia" << true << "ana"
                                               << "pw";
        QTest::newRow("absent, backup off") << "-" << false << "false"
                                            << "-" << false << "-"
                                            << "-";
        // With each secure read failing, flag and username both come from the backup, and " bia "
        // is trimmed to "bia". The password has no backup, so the user must type it again.
        QTest::newRow("unreadable, backup on") << "true" << true << "true"
                                               << " bia " << true << "bia"
                                               << "-";
        QTest::newRow("unreadable, no backup") << "true" << true << "-"
                                               << "-" << false << "-"
                                               << "-";
    }
    void rememberedLogin() {
        QFETCH(QString, secureFlag);
        QFETCH(bool, secureFails);
        QFETCH(QString, backupFlag);
        QFETCH(QString, backupUser);
        QFETCH(bool, remember);
        QFETCH(QString, username);
        QFETCH(QString, password);
        if (secureFlag != QLatin1String("-")) secure().insert(AuthPreferences::kRememberKey, secureFlag);
        // Username and password are seeded in each row, so an expected "-" shows that the flag or
        // the failure held them back and not that they were missing.
        secure().insert(AuthPreferences::kUsernameKey, QStringLiteral("ana"));
        secure().insert(AuthPreferences::kPasswordKey, QStringLiteral("pw"));
        if (backupFlag != QLatin1String("-"))
            await(PreferenceStore::setBool(AuthPreferences::kRememberBackupKey,
                                           backupFlag == QLatin1String("true")));
        if (backupUser != QLatin1String("-"))
            await(PreferenceStore::setString(AuthPreferences::kUsernameBackupKey, backupUser));
        restart();
        // Set after the restart, so load() starts with an empty cache and meets the failure on its
        // own reads.
        m_storage->failReads = secureFails;

        // Turns the "-" of the table into an empty optional, since a QString column has no other
        // way to say "none" apart from empty text.
        const auto none = [](const QString& s) {
            return s == QLatin1String("-") ? std::nullopt : std::optional(s);
        };
        QCOMPARE(await(AuthPreferences::load()),
                 (AuthStoredCredentials{remember, none(username), none(password)}));
    }

    void turningRememberOffForgetsTheLogin() {
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        await(AuthPreferences::saveCredentials(QStringLiteral("ana"), QStringLiteral("pw")));
        QCOMPARE(backupString(AuthPreferences::kUsernameBackupKey), opt("ana"));
        QCOMPARE(backupString(AuthPreferences::kRememberBackupKey), opt("true"));

        // The flag is written as "false" rather than removed. An absent flag would send the next
        // start to the backup, as the rows of rememberedLogin_data show, so the backup flag is set
        // to false as well.
        await(AuthPreferences::setRememberMe(false));
        QCOMPARE(secure().value(AuthPreferences::kRememberKey), QStringLiteral("false"));
        QVERIFY(!secure().contains(AuthPreferences::kUsernameKey));
        QVERIFY(!secure().contains(AuthPreferences::kPasswordKey));
        QCOMPARE(backupString(AuthPreferences::kUsernameBackupKey), std::optional<QString>());
        QCOMPARE(backupString(AuthPreferences::kRememberBackupKey), opt("false"));
        // The tenant code is not part of the login and keeps its backup.
        QCOMPARE(backupString(AuthPreferences::kCodigoBackupKey), opt("1012"));
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{false, {}, {}}));
        restart();
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{false, {}, {}}));
        QCOMPARE(await(AuthPreferences::getCodigoCliente()), opt("1012"));
    }

    void tenantCodeFallsBackToTheBackup() {
        await(AuthPreferences::saveCodigoCliente(QStringLiteral(" 1012 ")));
        // The secure copy keeps the text exactly as given, blanks included, while the backup copy
        // is trimmed. Code that compares the two has to allow for that.
        QCOMPARE(secure().value(AuthPreferences::kCodigoKey), QStringLiteral(" 1012 "));
        QCOMPARE(backupString(AuthPreferences::kCodigoBackupKey), opt("1012"));
        restart();
        // With the cache empty and the secure storage failing, the trimmed backup is the one
        // source left that can answer.
        m_storage->failReads = true;
        QCOMPARE(await(AuthPreferences::getCodigoCliente()), opt("1012"));

        // An empty code removes the secure value but leaves the backup for the next login.
        m_storage->failReads = false;
        await(AuthPreferences::saveCodigoCliente(QString()));
        QVERIFY(!secure().contains(AuthPreferences::kCodigoKey));
        QCOMPARE(backupString(AuthPreferences::kCodigoBackupKey), opt("1012"));
    }

    // A failing storage must not let an exception reach the caller; it ends in a log line instead.
    // The three secrets share the text "segredo", so one search over the captured lines finds a
    // leak of any of them.
    void failingSecureStorageKeepsWorkingWithoutLeakingSecrets() {
        g_log.clear();
        g_previousHandler = qInstallMessageHandler(captureMessage);
        // Set before the first save, so nothing can reach the secure map; the last check of this
        // test relies on that.
        m_storage->failWrites = true;
        await(AuthPreferences::saveCredentials(QStringLiteral(" ana "), QStringLiteral("segredo-pw")));
        await(AuthPreferences::saveSessionToken(QStringLiteral("segredo-token")));
        await(AuthPreferences::saveApiKey(QStringLiteral("segredo-key")));
        await(AuthPreferences::clearSession());
        m_storage->failReads = true;
        // Without this the saved API key would still be cached, and getApiKey() could answer
        // without touching the failing storage and log nothing.
        restart();
        await(AuthPreferences::getApiKey());
        // Restored before the first check. A failing QVERIFY returns from the function at once and
        // would leave captureMessage installed for the tests that follow.
        qInstallMessageHandler(g_previousHandler);

        QVERIFY(
            g_log.contains(QStringLiteral("AuthPreferences.saveCredentials: falha ao gravar credenciais: "
                                          "gravação no armazenamento seguro falhou")));
        QVERIFY(g_log.contains(QStringLiteral(
            "AuthPreferences.clearSession: falha ao limpar: gravação no armazenamento seguro falhou")));
        // A read failure is logged with the name of the key and the storage's own message, never
        // with a value.
        QVERIFY(g_log.contains(QStringLiteral(
            "AuthPreferences: falha ao ler auth_api_key: leitura do armazenamento seguro falhou")));
        // as_const keeps the loop from detaching the shared list, which would copy it.
        for (const QString& line : std::as_const(g_log))
            QVERIFY2(!line.contains(QLatin1String("segredo")), qPrintable(line));

        // The username and the flag survived in the backup; the password did not go there.
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{true, opt("ana"), {}}));
        QVERIFY(secure().isEmpty());
    }

    // The counterpart without a restart: while the process lives, the cache alone carries the
    // login and the token.
    void cacheKeepsWorkingWhenWritesFail() {
        m_storage->failWrites = true;
        await(AuthPreferences::saveCredentials(QStringLiteral(" ana "), QStringLiteral("pw")));
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok")));
        // The username comes back as " ana " with its blanks, because this is the cached text.
        // After a restart the same save gives the trimmed "ana" from the backup, as the previous
        // test shows.
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{true, opt(" ana "), opt("pw")}));
        QCOMPARE(await(AuthPreferences::getSessionToken()), opt("tok"));
    }

    // A write that comes first in the process still sees, and keeps, what was stored before.
    void firstWriterDoesNotHideStoredValues() {
        secure().insert(AuthPreferences::kRememberKey, QStringLiteral("true"));
        secure().insert(AuthPreferences::kUsernameKey, QStringLiteral("ana"));
        secure().insert(AuthPreferences::kPasswordKey, QStringLiteral("pw"));
        secure().insert(AuthPreferences::kSessionTokenKey, QStringLiteral("tok"));
        await(PreferenceStore::setBool(AuthPreferences::kRememberBackupKey, true));
        await(PreferenceStore::setString(AuthPreferences::kUsernameBackupKey, QStringLiteral("ana")));
        restart();

        // This save meets an empty cache. If it marked the cache as filled without first reading
        // storage, the next lines would find no token and no login although both are stored.
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        QCOMPARE(await(AuthPreferences::getSessionToken()), opt("tok"));
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{true, opt("ana"), opt("pw")}));
        // The backup must survive as well: writing out a cache that had not been filled would
        // replace "ana" and "true" with nothing.
        QCOMPARE(backupString(AuthPreferences::kUsernameBackupKey), opt("ana"));
        QCOMPARE(backupString(AuthPreferences::kRememberBackupKey), opt("true"));
    }

    // A fill from storage that was already reading when a writer ran does not undo the write.
    void slowFillDoesNotUndoAWrite() {
        secure().insert(AuthPreferences::kRememberKey, QStringLiteral("true"));
        secure().insert(AuthPreferences::kUsernameKey, QStringLiteral("ana"));
        secure().insert(AuthPreferences::kPasswordKey, QStringLiteral("pw"));
        m_storage->hold = true;
        QCoro::Task<AuthStoredCredentials> reader = AuthPreferences::load();  // waits on its first read
        // Lets the storage calls of the next step run through, while the reader above stays
        // suspended until the signal comes.
        m_storage->hold = false;
        await(AuthPreferences::clearRememberedLogin());
        m_storage->release();
        // The reader took its snapshot while the login was still stored, so a plain fill would
        // answer with the old flag and "ana". It has to give way to the later write.
        QCOMPARE(await(std::move(reader)), (AuthStoredCredentials{false, {}, {}}));
        // A second load shows that the late fill did not put the old login back into the cache
        // either.
        QCOMPARE(await(AuthPreferences::load()), (AuthStoredCredentials{false, {}, {}}));
    }

    // A tenant id in the configuration file comes first: id 12 gives the code "1012", which is
    // also written to the secure storage. Without a usable id, the stored code answers.
    void tenantDisplayCode_data() {
        QTest::addColumn<QByteArray>("config");  // the configuration file, empty: none
        QTest::addColumn<QString>("stored");     // "-": none
        QTest::addColumn<QString>("expected");   // "-": none
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("registration, nothing stored")
            << QByteArray("{\"device_registration_tenant_id\": 12}") << "-"
            << "1012"
            << "1012";
        // The id may be a number or text in the file; "12" and 12 lead to the same code.
        QTest::newRow("registration, same code")
            << QByteArray("{\"device_registration_tenant_id\": \"12\"}") << "1012"
            << "1012"
            << "1012";
        // The registration wins over a differing stored code and replaces it, so "999" is gone
        // afterwards.
        QTest::newRow("registration, other code")
            << QByteArray("{\"device_registration_tenant_id\": 12}") << "999"
            << "1012"
            << "1012";
        // Only the answer is trimmed. With no registration nothing is written back, and storage
        // keeps " 1012 ".
        QTest::newRow("no registration, stored code trimmed") << QByteArray() << " 1012 "
                                                              << "1012"
                                                              << " 1012 ";
        QTest::newRow("tenant id 0, stored code")
            << QByteArray("{\"device_registration_tenant_id\": 0}") << "1005"
            << "1005"
            << "1005";
        QTest::newRow("neither") << QByteArray() << "-"
                                 << "-"
                                 << "-";
        // A file that is not JSON counts as no registration, and a code of blanks counts as none,
        // though the blanks stay in storage.
        QTest::newRow("unreadable file, blank code") << QByteArray("not json") << "  "
                                                     << "-"
                                                     << "  ";
    }
    void tenantDisplayCode() {
        QFETCH(QByteArray, config);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(QString, storedAfter);
        if (!config.isEmpty()) test::writeFile(LocalAppConfigStore::resolveFilePath(), config);
        if (stored != QLatin1String("-")) secure().insert(AuthPreferences::kCodigoKey, stored);
        const auto none = [](const QString& s) {
            return s == QLatin1String("-") ? std::nullopt : std::optional(s);
        };
        QCOMPARE(await(AuthPreferences::resolveTenantDisplayCode()), none(expected));
        // Asks contains() first, because value() alone would turn a missing key into empty text
        // and hide the difference.
        QCOMPARE(secure().contains(AuthPreferences::kCodigoKey)
                     ? std::optional(secure().value(AuthPreferences::kCodigoKey))
                     : std::nullopt,
                 none(storedAfter));
    }

    // The code is trimmed, a leading "vk" in either case is dropped along with a following blank
    // or hyphen, and "VK-" is put in front of the rest. So "vk 1012", "Vk1012" and "  VK-1012 "
    // share one label. The rest keeps its case: "abc" becomes "VK-abc".
    void tenantLabel_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("digits") << "1012"
                                << "VK-1012";
        QTest::newRow("prefix and blank") << "vk 1012"
                                          << "VK-1012";
        QTest::newRow("prefix and hyphen, upper") << "  VK-1012 "
                                                  << "VK-1012";
        QTest::newRow("prefix glued, mixed case") << "Vk1012"
                                                  << "VK-1012";
        // With nothing after the prefix there is no code to set apart, so the text is only put in
        // capitals: "VK" stays "VK" and "vk-" becomes "VK-".
        QTest::newRow("prefix alone") << "VK"
                                      << "VK";
        QTest::newRow("prefix and hyphen alone") << "vk-"
                                                 << "VK-";
        QTest::newRow("letters") << "abc"
                                 << "VK-abc";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks") << "   "
                                << "";
    }
    void tenantLabel() {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(AuthPreferences::formatTenantDisplayLabel(code), label);
    }

    // The id is trimmed first. More than eight characters show the first eight and an ellipsis;
    // anything shorter becomes "***", so not even its length shows.
    void maskedDeviceId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("masked");
        QTest::newRow("long") << "abcdefghij" << QStringLiteral("abcdefgh…");
        QTest::newRow("long with blanks") << "  123456789  " << QStringLiteral("12345678…");
        // Eight is the boundary: showing the first eight characters here would show the whole id.
        QTest::newRow("eight") << "12345678"
                               << "***";
        QTest::newRow("empty") << ""
                               << "***";
    }
    void maskedDeviceId() {
        QFETCH(QString, id);
        QFETCH(QString, masked);
        QCOMPARE(maskDeviceId(id), masked);
    }
};

// The Q_OBJECT classes are defined in a .cpp, so the moc file has to be included below them, where
// their definitions are already known.
VK_TEST_CLASS(AuthPreferencesTest)
#include "test_auth_preferences.moc"
