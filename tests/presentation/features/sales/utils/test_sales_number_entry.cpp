/*
 * Checks how sales entry handles pt-BR numbers: reading typed text, filtering edits, formatting
 * values for fields and for display, picking a material's unit and validating input. Most checks
 * are table-driven: a slot ending in _data fills the rows, and the slot with the matching name
 * runs once per row. The number of quantity decimals comes from a stored preference, so tests that
 * need a certain value set it before they format or build a filter. Parser, formatters and filter
 * are also run against each other, so a change to one can fail a test that mainly concerns
 * another.
 */
#include "core/config/local_app_config_store.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace vk;
using vk::test::await;

// Qt Test runs init and cleanup around every test function, and around each row of a table-driven
// one, so a preference set in one row does not reach the next. Functions declared under private
// slots are picked up as tests; useDecimals stays outside that section because it is a helper with
// an argument.
class SalesNumberEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // Waits for the preference to be stored, then reads it back through quantityDecimalPlaces, the
    // setting the quantity formatters depend on. Call it before formatting or creating a filter.
    void useDecimals(int places) {
        QVERIFY(await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(places)));
        QCOMPARE(quantityDecimalPlaces(), places);
    }

  private Q_SLOTS:
    void init() {
        // The temporary home exists during both resets: it is created before them here and
        // released after them in cleanup.
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }
    void cleanup() {
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_home.reset();
    }

    void readsTypedNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("pt-BR grouping and comma") << "1.234,56" << 1234.56;
        // A comma followed by a point is not a pt-BR number. Refused text reads as 0, so a result
        // of 0 does not tell a typed zero from unreadable text.
        QTest::newRow("English grouping and point is refused") << "1,234.56" << 0.0;
        QTest::newRow("millions") << "2.345.678,90" << 2345678.9;
        QTest::newRow("decimal comma") << "12,5" << 12.5;
        // A comma marks decimals even with three digits after it, so this is 1.234, while the same
        // digits with a point, in the next row, are read as 1234.
        QTest::newRow("lone comma is decimal") << "1,234" << 1.234;
        QTest::newRow("thousands shape") << "1.234" << 1234.0;
        QTest::newRow("one thousand") << "1.000" << 1000.0;
        QTest::newRow("one thousand five hundred") << "1.500" << 1500.0;
        // A point followed by three digits counts as grouping only if the leading group does not
        // start with zero. Otherwise half a unit would be read as 500.
        QTest::newRow("leading zero group is a decimal") << "0.500" << 0.5;
        QTest::newRow("leading zero with comma") << "0,500" << 0.5;
        QTest::newRow("decimal point") << "12.34" << 12.34;
        // Four digits after the point, or four before it as in the next row, do not fit thousands
        // groups, so the point is taken as a decimal point.
        QTest::newRow("four decimals") << "1.2345" << 1.2345;
        QTest::newRow("no grouping, point") << "1234.567" << 1234.567;
        QTest::newRow("two thousands groups") << "23.456.789" << 23456789.0;
        QTest::newRow("several commas") << "1,234,567" << 0.0;
        QTest::newRow("blanks around") << "  1234,5 " << 1234.5;
        QTest::newRow("blanks inside are refused") << "1 234,5" << 0.0;
        QTest::newRow("lone leading comma") << ",5" << 0.5;
        QTest::newRow("lone leading point") << ".5" << 0.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("only blanks") << "   " << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("currency symbol") << "R$ 12,50" << 0.0;
        QTest::newRow("lone comma") << "," << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        // General number parsers often accept these words. Here they must give 0; a NaN result
        // would fail the comparison in the test, because no comparison with NaN is true.
        QTest::newRow("not a number word") << "nan" << 0.0;
        QTest::newRow("infinity word") << "inf" << 0.0;
        QTest::newRow("negative") << "-3,5" << -3.5;
        QTest::newRow("tab inside") << "1\t2" << 0.0;
    }
    void readsTypedNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const double read = parseToDouble(text);
        // An absolute tolerance is used because many rows expect 0, where a relative comparison is
        // of little use. On failure the message shows the value actually read.
        QVERIFY2(std::fabs(read - value) < 1e-9, qPrintable(QString::number(read, 'g', 12)));
    }

    // The accepted shape is one to three leading digits, not starting with zero, followed by one
    // or more groups of exactly three digits. A comma anywhere in these rows rules it out, even
    // after a valid group.
    void thousandsShape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("thousands");
        QTest::newRow("one group") << "1.234" << true;
        QTest::newRow("two groups") << "12.345.678" << true;
        QTest::newRow("no group") << "123" << false;
        QTest::newRow("short group") << "1.23" << false;
        QTest::newRow("four leading digits") << "1234.567" << false;
        QTest::newRow("leading zero") << "0.500" << false;
        QTest::newRow("comma") << "1.234,5" << false;
    }
    void thousandsShape() {
        QFETCH(QString, text);
        QFETCH(bool, thousands);
        QCOMPARE(looksLikePtBrThousands(text), thousands);
    }

    void filtersEdits_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("accepted");
        for (int limit : {2, 3}) {
            // Adds a row whose name starts with the limit, such as "2: empty", and fills the first
            // column. Returning the row by reference lets each line below stream the remaining two
            // columns.
            const auto row = [limit](const char* name) -> QTestData& {
                return QTest::addRow("%d: %s", limit, name) << limit;
            };
            row("empty") << "" << true;
            row("comma decimals") << "12,34" << true;
            // Passes at limit 2 although three digits follow the point, because they form a
            // thousands group. "0.500" further down has no such shape, so its three decimals need
            // limit 3.
            row("thousands") << "1.234" << true;
            row("thousands and comma") << "1.234,56" << true;
            row("point decimals") << "1234.56" << true;
            row("leading comma") << ",5" << true;
            // Accepted as a step on the way to a number such as ".5", although the parser reads it
            // as 0 and positiveDoubleValidator rejects it.
            row("lone point") << "." << true;
            row("pasted millions") << "23.456.789" << true;
            row("three comma decimals") << "12,345" << (limit == 3);
            row("thousands and three decimals") << "1.234,567" << (limit == 3);
            row("three point decimals") << "1234.567" << (limit == 3);
            row("zero and three point decimals") << "0.500" << (limit == 3);
            row("four point decimals") << "1.2345" << false;
            row("comma then point") << "1,234.5" << false;
            // A trailing dot after a full group is refused, so "23.456.789" passes when pasted
            // whole but its second dot cannot be typed at the end of "23.456".
            row("second thousands dot typed") << "1.234." << false;
            row("broken group") << "1.234.5" << false;
            row("two commas") << "1,2,3" << false;
        }
    }
    void filtersEdits() {
        QFETCH(int, limit);
        QFETCH(QString, proposed);
        QFETCH(bool, accepted);
        const DecimalLimitTextInputFormatter formatter(limit);
        // An accepted edit returns the proposed text; a refused one keeps the previous text, here
        // "12".
        QCOMPARE(formatter.formatEditUpdate(QStringLiteral("12"), proposed),
                 accepted ? proposed : QStringLiteral("12"));
        NumberFieldInputFilter filter(limit);
        // validate takes the text and cursor by reference and may change them, so it gets a copy.
        // Its verdict must match the formatter's for the same proposal.
        QString text = proposed;
        int pos = static_cast<int>(text.size());
        QCOMPARE(filter.validate(text, pos) == QValidator::Acceptable, accepted);
    }

    void characterFilterCleansPastedText() {
        NumberFieldInputFilter filter(2);
        QString text = QStringLiteral("R$ 1.234,5 kg");
        // The "R", "$" and space before the cursor are removed, so position 7 becomes 4, still
        // just after "1.23".
        int pos = 7;  // after "R$ 1.23"
        QCOMPARE(filter.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, QStringLiteral("1.234,5"));
        QCOMPARE(pos, 4);
        // Without the letters "1,234" remains, which has three decimals against a limit of 2, so
        // cleaning does not make the text acceptable.
        QString refused = QStringLiteral("abc 1,234");
        pos = 0;
        QCOMPARE(filter.validate(refused, pos), QValidator::Invalid);
    }

    void quantityFilterFollowsTheSetting() {
        std::unique_ptr<QObject> owner = std::make_unique<QObject>();
        // Relies on init having reset the preference: two decimals is the value when nothing is
        // stored. The currency limit below stays at 2 even after quantities move to 3.
        QCOMPARE(quantityInputFormatters(owner.get())->decimalLimit(), 2);
        useDecimals(3);
        QCOMPARE(quantityInputFormatters(owner.get())->decimalLimit(), 3);
        QCOMPARE(currencyInputFormatters(owner.get())->decimalLimit(), 2);
    }

    // Field texts carry no thousands dots, while display text does. Quantity and display follow
    // the setting; money keeps two decimals.
    void formatsNumbers_data() {
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("quantityField");
        QTest::addColumn<QString>("moneyField");
        QTest::addColumn<QString>("display");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("2: 2.5") << 2 << 2.5 << "2,50"
                                << "2,50"
                                << "2,50";
        QTest::newRow("3: 2.5") << 3 << 2.5 << "2,500"
                                << "2,50"
                                << "2,500";
        QTest::newRow("2: 1234.5") << 2 << 1234.5 << "1234,50"
                                   << "1234,50"
                                   << "1.234,50";
        QTest::newRow("3: 1234.5") << 3 << 1234.5 << "1234,500"
                                   << "1234,50"
                                   << "1.234,500";
        QTest::newRow("2: millions") << 2 << 2345678.912 << "2345678,91"
                                     << "2345678,91"
                                     << "2.345.678,91";
        QTest::newRow("3: millions") << 3 << 2345678.912 << "2345678,912"
                                     << "2345678,91"
                                     << "2.345.678,912";
        QTest::newRow("2: minus three") << 2 << -3.0 << "-3,00"
                                        << "-3,00"
                                        << "-3,00";
        // In binary floating point this sum is slightly above 0.3, and rounding must hide that.
        QTest::newRow("2: sum of tenths") << 2 << 0.1 + 0.2 << "0,30"
                                          << "0,30"
                                          << "0,30";
        // NaN and both infinities are written as zero with the usual number of decimals.
        QTest::newRow("2: NaN") << 2 << nan << "0,00"
                                << "0,00"
                                << "0,00";
        QTest::newRow("3: NaN") << 3 << nan << "0,000"
                                << "0,00"
                                << "0,000";
        QTest::newRow("3: infinity") << 3 << inf << "0,000"
                                     << "0,00"
                                     << "0,000";
        QTest::newRow("2: minus infinity") << 2 << -inf << "0,00"
                                           << "0,00"
                                           << "0,00";
    }
    void formatsNumbers() {
        QFETCH(int, places);
        QFETCH(double, value);
        QFETCH(QString, quantityField);
        QFETCH(QString, moneyField);
        QFETCH(QString, display);
        useDecimals(places);
        QCOMPARE(formatEditableQuantityDouble(value), quantityField);
        QCOMPARE(formatEditableCurrencyDouble(value), moneyField);
        QCOMPARE(formatDisplayQuantityDouble(value), display);
        // Despite its name, formatEditableDouble is expected to match the display text, thousands
        // dots included.
        QCOMPARE(formatEditableDouble(value), display);
    }

    void fieldTextsReadBackAtTheirDecimals_data() {
        QTest::addColumn<int>("places");
        for (int places : {2, 3}) QTest::addRow("%d places", places) << places;
    }
    void fieldTextsReadBackAtTheirDecimals() {
        QFETCH(int, places);
        useDecimals(places);
        const double scale = std::pow(10.0, places);
        for (double v :
             {0.0, 0.5, 2.5, 12.345, 999.9999, 1234.5, 1500.0, 2345678.912, 0.1 + 0.2, -3.0, 1e-7}) {
            // The expected value is rounded the way the text is: at two places 999.9999 becomes
            // 99999.99, then 100000, then 1000.
            const double quantity = std::round(v * scale) / scale;
            const double money = std::round(v * 100.0) / 100.0;
            QVERIFY2(std::fabs(parseToDouble(formatEditableQuantityDouble(v)) - quantity) < 1e-9,
                     qPrintable(formatEditableQuantityDouble(v)));
            QVERIFY2(std::fabs(parseToDouble(formatEditableCurrencyDouble(v)) - money) < 1e-9,
                     qPrintable(formatEditableCurrencyDouble(v)));
            // Display text has grouping dots, as in "1.234,50", and the parser must drop them
            // again.
            QVERIFY2(std::fabs(parseToDouble(formatDisplayQuantityDouble(v)) - quantity) < 1e-9,
                     qPrintable(formatDisplayQuantityDouble(v)));
            // What the field shows also passes its own input filter.
            NumberFieldInputFilter quantityFilter(places);
            // The sign is removed first, so -3.0 is checked as 3 and this step says nothing about
            // how the filter treats a minus.
            QString field = formatEditableQuantityDouble(std::fabs(v));
            int pos = 0;
            QCOMPARE(quantityFilter.validate(field, pos), QValidator::Acceptable);
        }
    }

    void resolvesUnits() {
        MaterialItem copper;
        // The padding is deliberate: the id must still match 7, and the unit must come out trimmed
        // and in upper case.
        copper.id = QStringLiteral(" 7 ");
        copper.name = QStringLiteral(" Cobre Misto ");
        copper.unit = QStringLiteral(" un ");
        MaterialItem blankUnit;
        blankUnit.id = QStringLiteral("8");
        blankUnit.name = QStringLiteral("Alumínio");
        blankUnit.unit = QStringLiteral("  ");
        MaterialItem sameName;
        sameName.id = QStringLiteral("9");
        sameName.name = QStringLiteral("cobre misto");
        sameName.unit = QStringLiteral("TON");
        const std::vector<MaterialItem> catalogue{copper, blankUnit, sameName};

        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, 7, QString()), QStringLiteral("UN"));
        // The id wins over the name. By name alone the earlier copper entry would match and give
        // UN.
        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, 9, QStringLiteral("Cobre Misto")),
                 QStringLiteral("TON"));
        // A matching entry with a blank unit gives the default KG, as do the cases below where
        // nothing matches.
        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, 8, QString()), QStringLiteral("KG"));
        // An id no longer in the catalogue falls back to the first name match.
        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, 42, QStringLiteral("  COBRE MISTO ")),
                 QStringLiteral("UN"));
        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, std::nullopt, QStringLiteral("cobre misto")),
                 QStringLiteral("UN"));
        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, 42, QStringLiteral("Ferro")),
                 QStringLiteral("KG"));
        QCOMPARE(resolveMaterialUnitFromCatalog(catalogue, std::nullopt, QStringLiteral("   ")),
                 QStringLiteral("KG"));
        QCOMPARE(resolveMaterialUnitFromCatalog({}, 7, QStringLiteral("Cobre")), QStringLiteral("KG"));

        QCOMPARE(resolveDisplayUnitLabel(QStringLiteral(" lt ")), QStringLiteral("LT"));
        QCOMPARE(resolveDisplayUnitLabel(QStringLiteral("")), QStringLiteral("KG"));
        QCOMPARE(resolveDisplayUnitLabel(std::nullopt), QStringLiteral("KG"));
    }

    void summaryTexts() {
        QCOMPARE(displayName(QStringLiteral("  João da Silva ")), QStringLiteral("João da Silva"));
        QCOMPARE(displayName(QStringLiteral("   ")), QStringLiteral("Não selecionado"));
        QCOMPARE(displayName(std::nullopt), QStringLiteral("Não selecionado"));
        QCOMPARE(formatOrderNumber(125), QStringLiteral("125"));
        // Zero and negative order numbers are shown like a missing one.
        QCOMPARE(formatOrderNumber(0), QStringLiteral("--"));
        QCOMPARE(formatOrderNumber(-4), QStringLiteral("--"));
        QCOMPARE(formatOrderNumber(std::nullopt), QStringLiteral("--"));
    }

    void validators_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("positive");
        QTest::newRow("blank") << "  "
                               << "Informe um valor"
                               << "Informe um número";
        QTest::newRow("zero") << "0"
                              << ""
                              << "O valor deve ser maior que zero";
        QTest::newRow("zero with decimals") << "0,00"
                                            << ""
                                            << "O valor deve ser maior que zero";
        QTest::newRow("zero with point") << "0.000"
                                         << ""
                                         << "O valor deve ser maior que zero";
        QTest::newRow("negative") << "-2"
                                  << ""
                                  << "O valor deve ser maior que zero";
        // The parser reads this as 0, just like a typed zero, yet the message differs: unreadable
        // text is invalid, while a real zero is merely too small. requiredValidator only objects
        // to blank text, so it lets this through.
        QTest::newRow("lone comma") << ","
                                    << ""
                                    << "Valor inválido";
        QTest::newRow("lone point") << "."
                                    << ""
                                    << "Valor inválido";
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "Valor inválido";
        QTest::newRow("half") << "0,5"
                              << ""
                              << "";
        QTest::newRow("thousands") << "1.500"
                                   << ""
                                   << "";
    }
    void validators() {
        QFETCH(QString, text);
        QFETCH(QString, required);
        QFETCH(QString, positive);
        // The validators return an optional message; value_or turns "no message" into empty text,
        // so one column covers both outcomes.
        QCOMPARE(requiredValidator(text).value_or(QString()), required);
        QCOMPARE(positiveDoubleValidator(text).value_or(QString()), positive);
        QCOMPARE(requiredValidator(std::nullopt).value_or(QString()), QStringLiteral("Informe um valor"));
        QCOMPARE(positiveDoubleValidator(std::nullopt).value_or(QString()),
                 QStringLiteral("Informe um número"));
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output is included below; without
// it the class's meta-object code would be missing at link time.
VK_TEST_CLASS(SalesNumberEntryTest)
#include "test_sales_number_entry.moc"
