#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QTest>

#include <limits>
#include <memory>

using namespace vk;
using vk::test::await;

class SalesMobileSpecialPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    void restart() {
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        restart();
    }
    void cleanup() {
        restart();
        m_home.reset();
    }

    void decimalPlacesReadOnce_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("places");
        QTest::newRow("absent") << QByteArray("{}") << 2;
        QTest::newRow("three with blanks") << QByteArray(R"({"sales_quantity_decimal_places":" 3 "})") << 3;
        QTest::newRow("hand-edited number") << QByteArray(R"({"sales_quantity_decimal_places":3})") << 3;
        QTest::newRow("four") << QByteArray(R"({"sales_quantity_decimal_places":"4"})") << 2;
        QTest::newRow("three point zero") << QByteArray(R"({"sales_quantity_decimal_places":"3.0"})") << 2;
        QTest::newRow("text") << QByteArray(R"({"sales_quantity_decimal_places":"tres"})") << 2;
    }
    void decimalPlacesReadOnce() {
        QFETCH(QByteArray, stored);
        QFETCH(int, places);
        const QString path = m_home->file(QStringLiteral(".varkendal/config.json"));
        test::writeFile(path, stored);
        restart();
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 2);  // before loading
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), places);
        // Changes by another program are not seen until the next start.
        test::writeFile(path, R"({"sales_quantity_decimal_places":"3"})");
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), places);
    }

    void setterStoresTwoOrThree() {
        QVERIFY(await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3)));
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 3);
        QVERIFY(await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(7)));
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 2);
        LocalAppConfigStore::waitForPendingWrites();
        QVERIFY(test::readFile(m_home->file(QStringLiteral(".varkendal/config.json")))
                    .contains(R"("sales_quantity_decimal_places": "2")"));
    }

    void compactNumberPattern_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("22.5") << 22.5 << "22,5";
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("three decimals") << 1.234 << "1,234";
        QTest::newRow("grouped") << 1234.5 << "1.234,5";
        QTest::newRow("rounded") << 0.12345 << "0,123";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "0";
    }
    void compactNumberPattern() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(fmt::compactNumber(value), text);
    }
};

VK_TEST_CLASS(SalesMobileSpecialPreferencesTest)
#include "test_sales_mobile_special_preferences.moc"
