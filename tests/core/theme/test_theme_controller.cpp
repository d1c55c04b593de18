#include "core/theme/theme_controller.h"
#include "core/theme/theme_preferences.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace vk;

namespace {
const QString kKey = QStringLiteral("app_theme_settings");

// A store whose reads wait until the test lets them through, to act between the start and
// the end of a load.
class GatedSecureStorage : public QObject, public InMemorySecureStorage {
    Q_OBJECT
  public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // The value as it was when the read began.
        const std::optional<QString> value = values.value(key);
        co_await qCoro(this, &GatedSecureStorage::released);
        co_return value;
    }
  Q_SIGNALS:
    void released();
};
}  // namespace

class ThemeControllerTest : public QObject {
    Q_OBJECT
  private:
    InMemorySecureStorage m_storage;

    ThemeSettings stored() { return ThemePreferences::decode(m_storage.values.value(kKey).toUtf8()); }

  private Q_SLOTS:
    void init() {
        m_storage = InMemorySecureStorage{};
        SecureStorage::setInstance(&m_storage);
    }
    void cleanup() { SecureStorage::setInstance(nullptr); }

    void loadWithoutRecordGivesDefaults() {
        QCOMPARE(test::await(ThemePreferences::load()), ThemeSettings{});
    }

    void saveThenLoad() {
        ThemeSettings s;
        s.seedColor = QColor::fromRgba(0xFF123456);
        s.preset = AppThemePreset::personalizado;
        s.themeMode = AppThemeMode::dark;
        s.reducedMotion = true;
        test::await(ThemePreferences::save(s));
        QVERIFY(m_storage.values.value(kKey).contains(QStringLiteral("\"seedColor\":4279383126")));
        QCOMPARE(test::await(ThemePreferences::load()), s);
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
        m_storage.values.insert(kKey, text);
        QCOMPARE(test::await(ThemePreferences::load()), ThemeSettings{});
    }

    void failingStorage() {
        m_storage.values.insert(kKey, R"({"themeMode":"dark"})");
        m_storage.failReads = true;
        QCOMPARE(test::await(ThemePreferences::load()), ThemeSettings{});

        m_storage.failReads = false;
        m_storage.failWrites = true;
        ThemeController controller;
        test::await(controller.initialize());
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
        test::await(controller.setThemeMode(AppThemeMode::light));  // must not throw
        QCOMPARE(controller.state().themeMode, AppThemeMode::light);
        QCOMPARE(m_storage.values.value(kKey), QStringLiteral(R"({"themeMode":"dark"})"));
    }

    void initializeLoadsOnce() {
        m_storage.values.insert(kKey, R"({"themeMode":"dark","preset":"roxo"})");
        ThemeController controller;
        QCOMPARE(controller.state(), ThemeSettings{});
        QSignalSpy spy(&controller, &ThemeController::stateChanged);
        test::await(controller.initialize());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
        QCOMPARE(controller.state().preset, AppThemePreset::roxo);
        QCOMPARE(controller.state().seedColor.rgba(), QRgb(0xFFD500F9));

        m_storage.values.insert(kKey, R"({"themeMode":"light"})");
        test::await(controller.initialize());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
    }

    void changeBeforeLoadGivesWayToLoadedSettings() {
        GatedSecureStorage gated;
        gated.values.insert(kKey, R"({"themeMode":"dark"})");
        SecureStorage::setInstance(&gated);
        ThemeController controller;
        QCoro::Task<void> loading = controller.initialize();
        test::await(controller.setHighContrast(true));
        QVERIFY(controller.state().highContrast);
        Q_EMIT gated.released();
        test::await(std::move(loading));
        QCOMPARE(controller.state().themeMode, AppThemeMode::dark);
        QVERIFY(!controller.state().highContrast);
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
