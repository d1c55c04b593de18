#include "core/config/local_app_config_store.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_preferences.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <qcoro/qcorosignal.h>

using namespace vk;

namespace {
const QString kKey = QStringLiteral("app_theme_settings");

// A store that counts its reads and, when gated, holds each one until the test lets it through,
// to act between the start and the end of a read.
class CountingSecureStorage : public QObject, public InMemorySecureStorage {
    Q_OBJECT
  public:
    bool gated = false;
    int reads = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        // The value as it was when the read began.
        const std::optional<QString> value = values.value(key);
        if (failReads) throw std::runtime_error("read refused");
        if (gated) co_await qCoro(this, &CountingSecureStorage::released);
        co_return value;
    }
  Q_SIGNALS:
    void released();
};
}  // namespace

// The look kept in the settings file of the workstation, read without the secure store, and the
// record an earlier version kept among the secrets moved over once.
class ThemeControllerTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<CountingSecureStorage> m_storage;

    // What the settings file holds for the look, read from the disk as the next start reads it.
    std::optional<QString> filed() {
        LocalAppConfigStore::waitForPendingWrites();
        LocalAppConfigStore::resetForTests();
        return test::await(LocalAppConfigStore::readString(kKey));
    }
    ThemeSettings stored() { return ThemePreferences::decode(filed().value_or(QString()).toUtf8()); }
    void file(const QString& text) { QVERIFY(test::await(LocalAppConfigStore::writeString(kKey, text))); }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        m_storage = std::make_unique<CountingSecureStorage>();
        SecureStorage::setInstance(m_storage.get());
    }
    void cleanup() {
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        LocalAppConfigStore::waitForPendingWrites();
        LocalAppConfigStore::resetForTests();
        m_home.reset();
    }

    void loadWithoutRecordGivesDefaults() {
        QCOMPARE(test::await(ThemePreferences::load()), ThemeSettings{});
        QVERIFY(!filed());
    }

    void saveThenLoad() {
        ThemeSettings s;
        s.seedColor = QColor::fromRgba(0xFF123456);
        s.preset = AppThemePreset::personalizado;
        s.themeMode = AppThemeMode::dark;
        s.reducedMotion = true;
        test::await(ThemePreferences::save(s));
        QVERIFY(filed().value_or(QString()).contains(QStringLiteral("\"seedColor\":4279383126")));
        QVERIFY(m_storage->values.isEmpty());
        QCOMPARE(test::await(ThemePreferences::load()), s);
        QCOMPARE(m_storage->reads, 0);
    }

    void unreadableStoredText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("damaged JSON") << R"({"themeMode":"dark")";
        QTest::newRow("wrong type") << R"({"themeMode":"dark","monochromeVisual":"yes"})";
        QTest::newRow("not an object") << "42";
    }
    void unreadableStoredText() {
        QFETCH(QString, text);
        file(text);
        QCOMPARE(test::await(ThemePreferences::load()), ThemeSettings{});
        // The same text as an earlier version's record.
        LocalAppConfigStore::resetForTests();
        QVERIFY(test::await(LocalAppConfigStore::deleteKey(kKey)));
        m_storage->values.insert(kKey, text);
        QCOMPARE(test::await(ThemePreferences::load()), ThemeSettings{});
    }

    void initializeReadsTheFileOnceAndNeverTheSecrets() {
        file(R"({"themeMode":"dark","preset":"roxo"})");
        m_storage->values.insert(kKey, R"({"themeMode":"light"})");
        ThemeController controller;
        QCOMPARE(controller.state(), ThemeSettings{});
        QSignalSpy spy(&controller, &ThemeController::stateChanged);
        test::await(controller.initialize());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
        QCOMPARE(controller.state().preset, AppThemePreset::roxo);
        QCOMPARE(controller.state().seedColor.rgba(), QRgb(0xFFD500F9));

        file(R"({"themeMode":"light"})");
        test::await(controller.initialize());
        test::await(controller.adoptEarlierRecord());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
        QCOMPARE(m_storage->reads, 0);
    }

    // A look saved by an earlier version: the first window starts without it (no secret is read
    // before it), it is taken once the window is painted and copied to the file, which the next
    // start reads.
    void earlierRecordMovesToTheFile_data() {
        QTest::addColumn<bool>("failingRead");
        QTest::newRow("read") << false;
        QTest::newRow("secrets unreadable") << true;
    }
    void earlierRecordMovesToTheFile() {
        QFETCH(bool, failingRead);
        m_storage->values.insert(kKey, R"({"themeMode":"dark","highContrast":true})");
        m_storage->failReads = failingRead;
        ThemeController controller;
        test::await(controller.initialize());
        QCOMPARE(controller.state(), ThemeSettings{});
        QCOMPARE(m_storage->reads, 0);

        QSignalSpy spy(&controller, &ThemeController::stateChanged);
        test::await(controller.adoptEarlierRecord());
        test::await(controller.adoptEarlierRecord());
        QCOMPARE(m_storage->reads, 1);
        QCOMPARE(spy.count(), failingRead ? 0 : 1);
        QCOMPARE(controller.state().themeMode, failingRead ? AppThemeMode::system : AppThemeMode::dark);
        QCOMPARE(controller.state().highContrast, !failingRead);
        QCOMPARE(filed().has_value(), !failingRead);

        ThemeController nextStart;
        test::await(nextStart.initialize());
        QCOMPARE(nextStart.state(), controller.state());
    }

    // The user's choice made while the earlier record is on its way is the one that holds.
    void changeWhileEarlierRecordIsReadHolds() {
        m_storage->values.insert(kKey, R"({"themeMode":"dark"})");
        m_storage->gated = true;
        ThemeController controller;
        test::await(controller.initialize());
        QCoro::Task<void> adopting = controller.adoptEarlierRecord();
        test::await(controller.setHighContrast(true));
        Q_EMIT m_storage->released();
        test::await(std::move(adopting));
        QVERIFY(controller.state().highContrast);
        QCOMPARE(controller.state().themeMode, AppThemeMode::system);
        QVERIFY(stored().highContrast);
        QCOMPARE(stored().themeMode, AppThemeMode::system);
    }

    void everyChangeAppliesAtOnceAndIsStored() {
        ThemeController controller;
        test::await(controller.initialize());
        QSignalSpy spy(&controller, &ThemeController::stateChanged);

        // The state is replaced before the write is awaited.
        QCoro::Task<void> pending = controller.setThemeMode(AppThemeMode::dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
        test::await(std::move(pending));
        QCOMPARE(stored().themeMode, AppThemeMode::dark);

        test::await(controller.setHighContrast(true));
        test::await(controller.setReducedMotion(true));
        test::await(controller.setMonochromeVisual(true));
        QVERIFY(stored().highContrast && stored().reducedMotion && stored().monochromeVisual);

        test::await(controller.restoreDefaults());
        QCOMPARE(controller.state(), ThemeSettings{});
        QCOMPARE(stored(), ThemeSettings{});
        QCOMPARE(spy.count(), 5);
        QVERIFY(m_storage->values.isEmpty());
    }

    void colourAndPresetChoices() {
        ThemeController controller;
        test::await(controller.initialize());

        test::await(
            controller.setSeedColor(QColor::fromRgba(0xFF00E676)));  // a preset's colour, chosen as custom
        QCOMPARE(controller.state().preset, AppThemePreset::personalizado);
        QCOMPARE(controller.state().seedColor.rgba(), QRgb(0xFF00E676));

        test::await(controller.setSeedColor(QColor::fromRgba(0xFF123456)));
        test::await(controller.setPreset(AppThemePreset::personalizado));
        QCOMPARE(controller.state().seedColor.rgba(), QRgb(0xFF123456));

        test::await(controller.setPreset(AppThemePreset::magenta));
        QCOMPARE(controller.state().preset, AppThemePreset::magenta);
        QCOMPARE(controller.state().seedColor.rgba(), QRgb(0xFFFF1744));
        QCOMPARE(stored().preset, AppThemePreset::magenta);
        QCOMPARE(stored().seedColor.rgba(), QRgb(0xFFFF1744));

        test::await(controller.setPreset(AppThemePreset::personalizado));
        QCOMPARE(controller.state().seedColor.rgba(), QRgb(0xFFFF1744));
        // Stored as personalizado with a preset's colour, it reads back as personalizado.
        QCOMPARE(stored().preset, AppThemePreset::personalizado);
    }
};

VK_TEST_CLASS(ThemeControllerTest)
#include "test_theme_controller.moc"
