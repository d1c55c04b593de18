/*
 * Checks settings groups key by key by driving functions that load and save them against files in
 * a temporary home. A table of probes describes each key: how to reach its setting, how to read
 * and write it, and the texts expected at each stage. One data-driven test takes a probe by name
 * and runs it through absent, stored, changed and refused states, in that order, because each
 * state builds on the file left by the one before. The raw helpers go to the two stores directly,
 * past the group's functions, so a group cannot hide a wrong text in the file. Resetting the
 * in-memory copies between steps is what makes a read prove something about the file.
 */
#include "core/config/device_registration.h"
#include "core/config/local_app_config_store.h"
#include "core/config/setting.h"
#include "domain/entities/balanca_config.h"
#include "platform/secure_storage.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"
#include "utils/quick_notes_preferences.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <type_traits>

using namespace vk;
using vk::test::await;

namespace settings_groups_detail {

// Tells rawWrite, rawRead and filePath which of the two stores holds a probe's key. A probe with
// the wrong value here would plant its text in a place the group never reads.
enum class Store { preferences, config };

// One key of a settings group, driven through the group's own functions. Texts read back are
// "-" for none.
struct Probe {
    // Probes that leave this alone belong to the preferences; those of the quick note and the
    // device registration set config.
    Store store = Store::preferences;
    QString key;
    // Returns a reference because the signal spies must watch the group's own object. The lambdas
    // spell out the SettingBase& return type: a deduced one would drop the reference and give a
    // value.
    std::function<SettingBase&()> setting;
    // The lambdas stored here and below capture nothing, so a coroutine they start does not depend
    // on the lambda object staying alive, and a Probe can be copied freely.
    std::function<QCoro::Task<QString>()> read;
    std::function<QCoro::Task<void>()> write;
    // Sets another value straight on the setting and answers set().
    std::function<QCoro::Task<bool>()> writeOther;
    // Usually "-", but a group whose reader answers a plain yes or no gives its default instead,
    // as the quick note does with "false".
    QString absent;       // read without the key
    QString stored;       // the text put in the file
    QString readStored;   // read of that text
    QString written;      // the text in the file after write
    QString readWritten;  // read after write
};

// Keeps none apart from an empty text: none becomes "-", while an empty text stays empty and would
// fail the comparison.
QString shown(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("-");
}

// Serves the probes that look at the setting itself instead of a reader of the group. The setting
// is held by reference across the suspension, so it must outlive the task.
template <class T>
QCoro::Task<QString> settingText(Setting<T>& setting) {
    // The load comes first so that isStored() is asked about a loaded setting. The value alone
    // cannot answer for an absent key: a bool reading false could be a stored "0" or nothing at
    // all.
    const T value = co_await setting.load();
    if (!setting.isStored()) co_return QStringLiteral("-");
    if constexpr (std::is_same_v<T, QString>)
        co_return value;
    else if constexpr (std::is_same_v<T, bool>)
        co_return value ? QStringLiteral("true") : QStringLiteral("false");
    else
        co_return QString::number(value);
}

// A scale with just the serial fields filled in, so saving its address exercises the serial port
// key. The port is passed on untrimmed.
BalancaConfig serialScale(const QString& port, int baud) {
    BalancaConfig c;
    c.id = QStringLiteral("s");
    c.tipo = BalancaTipoConexao::serial;
    c.portaSerial = port;
    c.baudRate = baud;
    return c;
}

// The network counterpart of serialScale: one save of it feeds both the last host probe and the
// last port probe.
BalancaConfig tcpScale(const QString& host, int port) {
    BalancaConfig c;
    c.id = QStringLiteral("t");
    c.tipo = BalancaTipoConexao::tcp;
    c.host = host;
    c.porta = port;
    return c;
}

// Builds the whole table anew on each call, so no row can alter the probe of another. The names
// serve as test row names and must be unique: inserting a second probe under the same name
// replaces the first, and that key would silently go untested.
QHash<QString, Probe> probes() {
    QHash<QString, Probe> all;
    {
        // Trimming is expected in both directions: " b1 " in the file reads as "b1", and saving "
        // a1 " leaves "a1" in the file.
        Probe p;
        p.key = BalancaPreferences::kAtivoId;
        p.setting = []() -> SettingBase& { return BalancaPreferences::idAtivoSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            co_return shown(co_await BalancaPreferences::carregarIdAtivo());
        };
        p.write = []() -> QCoro::Task<void> {
            const std::optional<QString> id = QStringLiteral(" a1 ");
            co_await BalancaPreferences::salvarIdAtivo(id);
        };
        p.writeOther = [] { return BalancaPreferences::idAtivoSetting().set(QStringLiteral("zz")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral(" b1 ");
        p.readStored = QStringLiteral("b1");
        p.written = QStringLiteral("a1");
        p.readWritten = QStringLiteral("a1");
        all.insert(QStringLiteral("balança: id ativo"), p);
    }
    {
        // A stored text of blanks only must read as none, not as a port with an empty name. The
        // write goes through a whole serial scale, of which this probe checks the port name alone.
        Probe p;
        p.key = BalancaPreferences::kUltimaPortaCom;
        p.setting = []() -> SettingBase& { return BalancaPreferences::ultimaPortaComSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            co_return shown(co_await BalancaPreferences::carregarUltimaCom());
        };
        p.write = []() -> QCoro::Task<void> {
            const BalancaConfig scale = serialScale(QStringLiteral(" COM7 "), 19200);
            co_await BalancaPreferences::salvarUltimoEndereco(scale);
        };
        p.writeOther = [] { return BalancaPreferences::ultimaPortaComSetting().set(QStringLiteral("COM9")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral("   ");
        p.readStored = QStringLiteral("-");
        p.written = QStringLiteral("COM7");
        p.readWritten = QStringLiteral("COM7");
        all.insert(QStringLiteral("balança: última porta serial"), p);
    }
    {
        Probe p;
        p.key = BalancaPreferences::kUltimoHost;
        p.setting = []() -> SettingBase& { return BalancaPreferences::ultimoHostSetting(); };
        p.read = [] { return settingText(BalancaPreferences::ultimoHostSetting()); };
        p.write = []() -> QCoro::Task<void> {
            const BalancaConfig scale = tcpScale(QStringLiteral(" 10.1.1.1 "), 8899);
            co_await BalancaPreferences::salvarUltimoEndereco(scale);
        };
        p.writeOther = [] { return BalancaPreferences::ultimoHostSetting().set(QStringLiteral("10.9.9.9")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral(" 192.168.0.5 ");
        p.readStored = QStringLiteral("192.168.0.5");
        p.written = QStringLiteral("10.1.1.1");
        p.readWritten = QStringLiteral("10.1.1.1");
        all.insert(QStringLiteral("balança: último host"), p);
    }
    {
        // A number kept as text: " 4001 " must still parse in spite of the blanks, and 8899 must
        // be written as plain digits. The host "h" only completes the scale.
        Probe p;
        p.key = BalancaPreferences::kUltimaPorta;
        p.setting = []() -> SettingBase& { return BalancaPreferences::ultimaPortaSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            const std::optional<int> port = co_await BalancaPreferences::carregarUltimaPorta();
            co_return port ? QString::number(*port) : QStringLiteral("-");
        };
        p.write = []() -> QCoro::Task<void> {
            const BalancaConfig scale = tcpScale(QStringLiteral("h"), 8899);
            co_await BalancaPreferences::salvarUltimoEndereco(scale);
        };
        p.writeOther = [] { return BalancaPreferences::ultimaPortaSetting().set(1); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral(" 4001 ");
        p.readStored = QStringLiteral("4001");
        p.written = QStringLiteral("8899");
        p.readWritten = QStringLiteral("8899");
        all.insert(QStringLiteral("balança: última porta"), p);
    }
    {
        // Saving credentials is what turns this flag on, hence the written "true". The file starts
        // with "0", which shows that this spelling is read as false and also makes the save a real
        // change.
        Probe p;
        p.key = AuthPreferences::kRememberBackupKey;
        p.setting = []() -> SettingBase& { return AuthPreferences::rememberBackupSetting(); };
        p.read = [] { return settingText(AuthPreferences::rememberBackupSetting()); };
        p.write = []() -> QCoro::Task<void> {
            const QString user = QStringLiteral("ana");
            const QString password = QStringLiteral("pw");
            co_await AuthPreferences::saveCredentials(user, password);
        };
        p.writeOther = [] { return AuthPreferences::rememberBackupSetting().set(false); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral("0");
        p.readStored = QStringLiteral("false");
        p.written = QStringLiteral("true");
        p.readWritten = QStringLiteral("true");
        all.insert(QStringLiteral("login: lembrar (cópia)"), p);
    }
    {
        // The name has blanks around it and a letter outside ASCII, so the row covers trimming and
        // the encoding of the file together: " João " must come back as "João" after a restart.
        Probe p;
        p.key = AuthPreferences::kUsernameBackupKey;
        p.setting = []() -> SettingBase& { return AuthPreferences::usernameBackupSetting(); };
        p.read = [] { return settingText(AuthPreferences::usernameBackupSetting()); };
        p.write = []() -> QCoro::Task<void> {
            const QString user = QStringLiteral(" João ");
            const QString password = QStringLiteral("pw");
            co_await AuthPreferences::saveCredentials(user, password);
        };
        p.writeOther = [] { return AuthPreferences::usernameBackupSetting().set(QStringLiteral("bia")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral("ana");
        p.readStored = QStringLiteral("ana");
        p.written = QStringLiteral("João");
        p.readWritten = QStringLiteral("João");
        all.insert(QStringLiteral("login: usuário (cópia)"), p);
    }
    {
        // The customer code has its own save function, apart from the credentials, and is trimmed
        // there as well: " 1012 " becomes "1012".
        Probe p;
        p.key = AuthPreferences::kCodigoBackupKey;
        p.setting = []() -> SettingBase& { return AuthPreferences::codigoBackupSetting(); };
        p.read = [] { return settingText(AuthPreferences::codigoBackupSetting()); };
        p.write = []() -> QCoro::Task<void> {
            const QString code = QStringLiteral(" 1012 ");
            co_await AuthPreferences::saveCodigoCliente(code);
        };
        p.writeOther = [] { return AuthPreferences::codigoBackupSetting().set(QStringLiteral("1099")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral("1005");
        p.readStored = QStringLiteral("1005");
        p.written = QStringLiteral("1012");
        p.readWritten = QStringLiteral("1012");
        all.insert(QStringLiteral("login: código do cliente (cópia)"), p);
    }
    {
        // pinned() answers at once without a task, so ensureLoaded() has to finish before it is
        // asked. Stored " TRUE " must read as true whatever its letter case and blanks; writing
        // false is then a change, and the later attempt with true is another.
        Probe p;
        p.store = Store::config;
        p.key = QuickNotesPreferences::kPinnedKey;
        p.setting = []() -> SettingBase& { return QuickNotesPreferences::pinnedSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            co_await QuickNotesPreferences::ensureLoaded();
            co_return QuickNotesPreferences::pinned() ? QStringLiteral("true") : QStringLiteral("false");
        };
        p.write = [] { return QuickNotesPreferences::setPinned(false); };
        p.writeOther = [] { return QuickNotesPreferences::pinnedSetting().set(true); };
        p.absent = QStringLiteral("false");
        p.stored = QStringLiteral(" TRUE ");
        p.readStored = QStringLiteral("true");
        p.written = QStringLiteral("false");
        p.readWritten = QStringLiteral("false");
        all.insert(QStringLiteral("nota rápida: fixada"), p);
    }
    {
        // Read through the whole registration: a file holding nothing but a device id must be
        // enough for load() to return one.
        Probe p;
        p.store = Store::config;
        p.key = DeviceRegistrationStore::kDeviceIdKey;
        p.setting = []() -> SettingBase& { return DeviceRegistrationStore::deviceIdSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            const std::optional<DeviceRegistration> reg = co_await DeviceRegistrationStore::load();
            co_return reg ? reg->deviceId : QStringLiteral("-");
        };
        p.write = []() -> QCoro::Task<void> {
            DeviceRegistration reg;
            reg.deviceId = QStringLiteral(" dev-2 ");
            co_await DeviceRegistrationStore::save(reg);
        };
        p.writeOther = [] { return DeviceRegistrationStore::deviceIdSetting().set(QStringLiteral("dev-3")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral(" dev-1 ");
        p.readStored = QStringLiteral("dev-1");
        p.written = QStringLiteral("dev-2");
        p.readWritten = QStringLiteral("dev-2");
        all.insert(QStringLiteral("registro: id do dispositivo"), p);
    }
    {
        // The registration carries this id as a number while its setting takes text, hence 12 in
        // the write and "99" in the direct set. Stored " 7 " must survive the conversion as 7.
        Probe p;
        p.store = Store::config;
        p.key = DeviceRegistrationStore::kTenantIdKey;
        p.setting = []() -> SettingBase& { return DeviceRegistrationStore::tenantIdSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            const std::optional<DeviceRegistration> reg = co_await DeviceRegistrationStore::load();
            co_return reg && reg->tenantId ? QString::number(*reg->tenantId) : QStringLiteral("-");
        };
        p.write = []() -> QCoro::Task<void> {
            DeviceRegistration reg;
            reg.tenantId = 12;
            co_await DeviceRegistrationStore::save(reg);
        };
        p.writeOther = [] { return DeviceRegistrationStore::tenantIdSetting().set(QStringLiteral("99")); };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral(" 7 ");
        p.readStored = QStringLiteral("7");
        p.written = QStringLiteral("12");
        p.readWritten = QStringLiteral("12");
        all.insert(QStringLiteral("registro: empresa"), p);
    }
    {
        // The stored case puts the code in the file without a tenant id and still expects to read
        // it back. The write fills in both, as 12 and "3000".
        Probe p;
        p.store = Store::config;
        p.key = DeviceRegistrationStore::kTenantCodeKey;
        p.setting = []() -> SettingBase& { return DeviceRegistrationStore::tenantCodeSetting(); };
        p.read = []() -> QCoro::Task<QString> {
            const std::optional<DeviceRegistration> reg = co_await DeviceRegistrationStore::load();
            co_return shown(reg ? reg->tenantCode : std::nullopt);
        };
        p.write = []() -> QCoro::Task<void> {
            DeviceRegistration reg;
            reg.tenantId = 12;
            reg.tenantCode = QStringLiteral("3000");
            co_await DeviceRegistrationStore::save(reg);
        };
        p.writeOther = [] {
            return DeviceRegistrationStore::tenantCodeSetting().set(QStringLiteral("4000"));
        };
        p.absent = QStringLiteral("-");
        p.stored = QStringLiteral("2050");
        p.readStored = QStringLiteral("2050");
        p.written = QStringLiteral("3000");
        p.readWritten = QStringLiteral("3000");
        all.insert(QStringLiteral("registro: código da empresa"), p);
    }
    return all;
}

// Puts a text in the store without the group's functions, which is how untrimmed or oddly spelled
// texts get there. Key and text are taken by value so that the coroutine owns them while
// suspended.
QCoro::Task<void> rawWrite(Store store, QString key, QString text) {
    if (store == Store::preferences)
        co_await PreferenceStore::setString(key, text);
    else
        co_await LocalAppConfigStore::writeString(key, text);
}

// Answers an optional so that a missing key differs from an empty text when compared with the
// expected one.
QCoro::Task<std::optional<QString>> rawRead(Store store, QString key) {
    if (store == Store::preferences) co_return co_await PreferenceStore::getString(key);
    co_return co_await LocalAppConfigStore::readString(key);
}

// The file behind a store, which eachKey replaces by a folder to make writes fail.
QString filePath(Store store) {
    return store == Store::preferences ? PreferenceStore::resolveFilePath()
                                       : LocalAppConfigStore::resolveFilePath();
}

}  // namespace settings_groups_detail

// Every key that a settings group keeps as a Setting, through the group's own functions: the
// key absent, a stored text, a change (one signal, the same bytes after a restart) and a write
// the file refuses (the old value stays, nothing is signalled).
class SettingsGroupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Owned here, while SecureStorage is handed only the raw pointer. That pointer must be
    // withdrawn before this object is destroyed.
    std::unique_ptr<InMemorySecureStorage> m_secure;

    // A new process: every in-memory copy goes, the files stay.
    static void restart() {
        // A group or store with an in-memory copy needs its reset in this list; otherwise a read
        // after restart() could be answered from memory and prove nothing about the file.
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        QuickNotesPreferences::resetForTests();
        DeviceRegistrationStore::resetForTests();
    }

  private Q_SLOTS:
    // QtTest calls this before every data row, so each probe starts with its own home and storage.
    // The resets come last, once the new home is in place, and drop whatever an earlier row left
    // in memory.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_home->unsetEnv("USERPROFILE");
        m_secure = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_secure.get());
        restart();
    }
    void cleanup() {
        // Pending writes must end while the home still exists; a late one could otherwise land
        // after the folder is gone or during the next row.
        PreferenceStore::waitForPendingWrites();
        LocalAppConfigStore::waitForPendingWrites();
        restart();
        SecureStorage::setInstance(nullptr);
        m_secure.reset();
        m_home.reset();
    }

    void eachKey_data() {
        // The column holds only the probe's name, since QtTest stores column values as registered
        // types and a Probe is not one. eachKey looks the probe up again.
        QTest::addColumn<QString>("probe");
        QStringList names = settings_groups_detail::probes().keys();
        // QHash has no fixed order, so sorting keeps the rows in the same sequence from run to
        // run.
        names.sort();
        for (const QString& name : names) QTest::newRow(name.toUtf8().constData()) << name;
    }
    void eachKey() {
        QFETCH(QString, probe);
        const settings_groups_detail::Probe p = settings_groups_detail::probes().value(probe);

        // Must stay ahead of the raw write: this is the one moment when the key does not exist
        // yet.
        QCOMPARE(await(p.read()), p.absent);

        // The restart after planting the text drops the answer remembered from the first read, so
        // the next read has to go to the file.
        await(settings_groups_detail::rawWrite(p.store, p.key, p.stored));
        restart();
        QCOMPARE(await(p.read()), p.readStored);

        // Created after the earlier reads so that it counts signals of the write alone. In every
        // probe the written value differs from the stored one, which is why exactly one is
        // expected.
        QSignalSpy changed(&p.setting(), &SettingBase::changed);
        await(p.write());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(await(p.read()), p.readWritten);
        // The read before this line may come from memory; those after it show what reached the
        // file. The raw comparison is exact, so " a1 " saved without trimming would fail even if
        // the group trimmed it on reading.
        restart();
        QCOMPARE(await(settings_groups_detail::rawRead(p.store, p.key)), std::optional(p.written));
        QCOMPARE(await(p.read()), p.readWritten);

        // The file's place taken by a folder: no write can reach it.
        const QString path = settings_groups_detail::filePath(p.store);
        // The file has to go first because a folder cannot be made where a file stands.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        QSignalSpy failed(&p.setting(), &SettingBase::writeFailed);
        // The other value differs from the current one in every probe, so there is a real change
        // to refuse. No restart follows: the file is gone, and the old value can only come from
        // memory.
        QVERIFY(!await(p.writeOther()));
        QCOMPARE(await(p.read()), p.readWritten);
        QCOMPARE(failed.count(), 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output included next is needed to give it
// its meta-object.
VK_TEST_CLASS(SettingsGroupsTest)
#include "test_settings_groups.moc"
