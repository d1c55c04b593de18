/*
 * Checks the offline quantity texts against the decimal places setting, and the colours, border
 * and painting of the offline theme. The setting is shared state, so each test starts in a new
 * temp home with reset preferences. For the quantity rows useDecimals stores the number of places
 * first, and the formatters, which take no such argument, must pick it up. The theme tests compare
 * plain values, a style sheet string and a few painted pixels.
 */
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace vk;

class OfflineLookAndQuantitiesTest : public QObject {
    Q_OBJECT
  private:
    // Held by pointer so that init can make a new home for each test and data row.
    std::unique_ptr<test::TempHome> m_home;

    // Sets the places through the preferences and waits for the result, so the next format call
    // sees them. A failure returns from this helper only; the caller's comparisons still run.
    void useDecimals(int places) {
        QVERIFY(test::await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(places)));
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        SalesMobileSpecialPreferences::resetForTests();
    }
    void cleanup() {
        // The preferences are reset while the temp home still exists; the home goes last.
        SalesMobileSpecialPreferences::resetForTests();
        m_home.reset();
    }

    // Both texts use a decimal comma and the same rounding, but only the display form groups
    // thousands: 1234.5 gives 1.234,50 for display and 1234,50 for editing.
    void quantityTexts_data() {
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("editable");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addRow("2: grouping") << 2 << 1234.5 << QStringLiteral("1.234,50")
                                     << QStringLiteral("1234,50");
        QTest::addRow("2: zero") << 2 << 0.0 << QStringLiteral("0,00") << QStringLiteral("0,00");
        // The sum is 0.30000000000000004 as a double; that tail must not reach the text.
        QTest::addRow("2: sum reduced")
            << 2 << (0.1 + 0.2) << QStringLiteral("0,30") << QStringLiteral("0,30");
        QTest::addRow("2: negative") << 2 << -3.5 << QStringLiteral("-3,50") << QStringLiteral("-3,50");
        QTest::addRow("2: millions") << 2 << 1234567.891 << QStringLiteral("1.234.567,89")
                                     << QStringLiteral("1234567,89");
        // 1.005 is 1.00499999... in binary; after the 6-decimal reduction it is an exact half.
        QTest::addRow("2: half away") << 2 << 1.005 << QStringLiteral("1,01") << QStringLiteral("1,01");
        // Halves move away from zero below zero too, so -2.675 gives -2,68 and not -2,67.
        QTest::addRow("2: negative half away")
            << 2 << -2.675 << QStringLiteral("-2,68") << QStringLiteral("-2,68");
        // This value has just six decimals, so the first reduction leaves it under the half and it
        // ends as 2,67.
        QTest::addRow("2: below half") << 2 << 2.674999 << QStringLiteral("2,67") << QStringLiteral("2,67");
        // Seven decimals are first reduced to six, which makes this one an exact half.
        QTest::addRow("2: reduced to a half")
            << 2 << 2.6749999 << QStringLiteral("2,68") << QStringLiteral("2,68");
        // The value rounds to zero and has to lose its sign with it: 0,00 and not -0,00.
        QTest::addRow("2: tiny negative") << 2 << -0.001 << QStringLiteral("0,00") << QStringLiteral("0,00");
        // NaN and the infinities have no digits to show; they read as zero with the chosen number
        // of places.
        QTest::addRow("2: nan") << 2 << nan << QStringLiteral("0,00") << QStringLiteral("0,00");
        QTest::addRow("2: infinite") << 2 << -inf << QStringLiteral("0,00") << QStringLiteral("0,00");
        QTest::addRow("3: whole") << 3 << 2.0 << QStringLiteral("2,000") << QStringLiteral("2,000");
        QTest::addRow("3: rounds") << 3 << 12.3456 << QStringLiteral("12,346") << QStringLiteral("12,346");
        QTest::addRow("3: half away") << 3 << 0.0005 << QStringLiteral("0,001") << QStringLiteral("0,001");
        QTest::addRow("3: grouping") << 3 << -98765.4321 << QStringLiteral("-98.765,432")
                                     << QStringLiteral("-98765,432");
        // At six decimals 1.0004999 becomes 1.000500, a half at the third place, and so 1,001. The
        // next row, 1.000499, stays under the half and gives 1,000.
        QTest::addRow("3: reduced to a half")
            << 3 << 1.0004999 << QStringLiteral("1,001") << QStringLiteral("1,001");
        QTest::addRow("3: below half") << 3 << 1.000499 << QStringLiteral("1,000") << QStringLiteral("1,000");
        QTest::addRow("3: nan") << 3 << nan << QStringLiteral("0,000") << QStringLiteral("0,000");
        QTest::addRow("3: infinite") << 3 << inf << QStringLiteral("0,000") << QStringLiteral("0,000");
    }
    void quantityTexts() {
        QFETCH(int, places);
        QFETCH(double, value);
        QFETCH(QString, display);
        QFETCH(QString, editable);
        useDecimals(places);
        // Checked first, so that a setting that wasn't taken over is not mistaken for a rounding
        // error.
        QCOMPARE(offlineQuantityDecimalPlaces(), places);
        QCOMPARE(formatOfflineQuantity(value), display);
        QCOMPARE(formatOfflineQuantityEditable(value), editable);
    }

    void units_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // The unit is trimmed and put in capitals; an empty or blank one falls back to KG.
        QTest::addRow("kg with blanks") << QStringLiteral("  kg ") << QStringLiteral("1,50 KG");
        QTest::addRow("empty") << QString() << QStringLiteral("1,50 KG");
        QTest::addRow("blank") << QStringLiteral("   ") << QStringLiteral("1,50 KG");
        QTest::addRow("un") << QStringLiteral("un") << QStringLiteral("1,50 UN");
        // Capitals must work beyond ASCII: ç becomes Ç.
        QTest::addRow("accented") << QStringLiteral("peça") << QStringLiteral("1,50 PEÇA");
    }
    void units() {
        QFETCH(QString, unit);
        QFETCH(QString, text);
        // No places are set here, so the expected 1,50 rests on the two decimals that apply after
        // the reset in init.
        QCOMPARE(formatOfflineQuantityWithUnit(unit, 1.5), text);
    }

    void theDeskSettingChangesTheNextText() {
        // Before the desk has loaded its settings: two decimals.
        QCOMPARE(offlineQuantityDecimalPlaces(), 2);
        QCOMPARE(formatOfflineQuantity(2.5), QStringLiteral("2,50"));
        // The setting is read anew for each text: 2.5 was 2,50 above and is 2,500 right after this
        // call.
        useDecimals(3);
        QCOMPARE(formatOfflineQuantityWithUnit(QStringLiteral("kg"), 2.5), QStringLiteral("2,500 KG"));
        useDecimals(4);  // anything but 3 counts as 2
        QCOMPARE(formatOfflineQuantity(2.5), QStringLiteral("2,50"));
    }

    void themeIsTheDarkBlackAndWhiteLook() {
        const ResolvedTheme theme = OfflineTheme::theme();
        QCOMPARE(theme.brightness, ThemeBrightness::dark);
        QVERIFY(theme.monochromeVisual);
        QVERIFY(theme.animatesPageTransitions());
        QCOMPARE(theme.components.scaffoldBackground, QColor(Qt::black));
        QCOMPARE(theme.colors.onSurface, QColor(Qt::white));
        QCOMPARE(OfflineTheme::textTheme(), theme.text);
    }

    void cardBorder() {
        const OfflineCardDecoration standard = OfflineTheme::cardBorder();
        QCOMPARE(standard.fill, QColor(Qt::black));
        // Alpha 0x8C is 140 of 255, about 55 % white. In the style sheet it comes first, as
        // #8cffffff, because Qt writes such colours as #AARRGGBB.
        QCOMPARE(standard.borderColor, QColor(255, 255, 255, 0x8C));
        QCOMPARE(standard.radius, 12.0);
        QCOMPARE(standard.borderWidth, 1.35);
        // The width of 1.35 is written as 2px, so it is rounded up; rounding to the nearest would
        // give 1px.
        QCOMPARE(standard.styleSheet(QStringLiteral("QFrame#card")),
                 QStringLiteral("QFrame#card { background-color: #ff000000; border: 2px solid #8cffffff; "
                                "border-radius: 12px; }"));
        // The arguments are colour, radius and width, in that order.
        const OfflineCardDecoration accent = OfflineTheme::cardBorder(QColor(0xDC, 0x26, 0x26), 8.0, 2.0);
        QCOMPARE(accent.borderColor, QColor(0xDC, 0x26, 0x26));
        QCOMPARE(accent.radius, 8.0);
        QCOMPARE(accent.borderWidth, 2.0);

        // Painted: black inside, the outline on the edge, the corner left clear.
        QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the corner check needs a known alpha of 0 to
        // start from.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            accent.paint(painter, QRectF(0, 0, 100, 60));
        }
        // (50, 30) is the middle. (50, 0) lies on the top edge, under the outline of width 2. (0,
        // 0) falls outside the corner's radius of 8 and keeps the transparent fill.
        QCOMPARE(image.pixelColor(50, 30), QColor(Qt::black));
        QCOMPARE(image.pixelColor(50, 0).red(), 0xDC);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
};

VK_TEST_CLASS(OfflineLookAndQuantitiesTest)
#include "test_offline_look_and_quantities.moc"
