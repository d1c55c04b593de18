/*
 * Checks that numbers survive the trip between typed text and doubles in a notation where a comma
 * marks decimals and dots group thousands. One table feeds texts to the typed reader and fixes
 * which of them are refused. The other tests go the opposite way: they write a value as field text
 * or display text, read that text back and require the value the text shows. The last test
 * compares rounding by value with rounding through fixed text. QTest runs a test once for each row
 * that its matching _data slot adds.
 */
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "support/test_registry.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

using namespace vk;

namespace {
// NaN can stand for a refusal because the table column holds a plain double and the table accepts
// no text that reads as NaN.
const double kRefused = std::numeric_limits<double>::quiet_NaN();

// NaN is unequal even to itself, so the marker has to be found with isnan rather than a
// comparison.
std::optional<double> expected(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// Comparing texts lets a failed row print both sides. Seventeen significant digits are enough to
// tell any two different doubles apart, so nothing is hidden by the conversion.
QString shown(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("recusado");
}
}  // namespace

class TypedNumberTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Every row is what the reader gives, NaN standing for a refusal; the texts a yard types
    // first, then the edges the reading decides.
    void readsWhatAPersonTypes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // With no comma, a dot after one to three digits and before exactly three is a thousands
        // group, so this is 1500 and not 1.5.
        QTest::newRow("thousands group") << "1.500" << 1500.0;
        QTest::newRow("thousands and comma") << "1.500,5" << 1500.5;
        QTest::newRow("decimal comma") << "1,5" << 1.5;
        QTest::newRow("single dot forming no group") << "1.5" << 1.5;
        QTest::newRow("millions and comma") << "12.345.678,9" << 12345678.9;
        QTest::newRow("small fraction") << "0,001" << 0.001;
        // The comma ends the whole part, so a dot after it has no meaning and the text is refused
        // rather than guessed at.
        QTest::newRow("comma before a dot") << "1,234.5" << kRefused;
        QTest::newRow("blanks around") << " 2 " << 2.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("letters") << "abc" << kRefused;
        QTest::newRow("empty") << "" << kRefused;
        QTest::newRow("exponent") << "1e3" << kRefused;
        QTest::newRow("not a number") << "NaN" << kRefused;
        QTest::newRow("infinity") << "inf" << kRefused;
        QTest::newRow("grouping and comma") << "1.234,5" << 1234.5;
        QTest::newRow("comma, two decimals") << "12,5" << 12.5;
        QTest::newRow("point, one decimal") << "12.5" << 12.5;
        QTest::newRow("millions, no comma") << "12.345.678" << 12345678.0;
        // A group cannot start with a zero, so the dot falls back to a decimal point: "0.500" is
        // 0.5 while "1.500" is 1500.
        QTest::newRow("three decimals after a zero") << "0.500" << 0.5;
        QTest::newRow("two decimals after a point") << "1.50" << 1.5;
        QTest::newRow("four decimals after a point") << "1.2345" << 1.2345;
        // Four digits before the dot cannot be a first group, so it is read as a decimal point.
        QTest::newRow("plain with a point") << "1234.567" << 1234.567;
        QTest::newRow("field text of money") << "1234,50" << 1234.5;
        QTest::newRow("grouped money") << "1.234,50" << 1234.5;
        QTest::newRow("comma first") << ",5" << 0.5;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("comma last") << "12," << 12.0;
        QTest::newRow("negative grouped") << "-1.500,25" << -1500.25;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("tab and newline around") << "\t3,25\n" << 3.25;
        QTest::newRow("no-break space around") << QStringLiteral("\u00A07,5") << 7.5;
        QTest::newRow("only blanks") << "   " << kRefused;
        QTest::newRow("lone comma") << "," << kRefused;
        QTest::newRow("lone point") << "." << kRefused;
        QTest::newRow("lone sign") << "-" << kRefused;
        QTest::newRow("two commas") << "1,234,5" << kRefused;
        QTest::newRow("dots in no groups") << "1.2.3" << kRefused;
        QTest::newRow("short group before a comma") << "1.23,4" << kRefused;
        // Once a comma is present the dots can only be grouping, so the fallback that reads
        // "0.500" alone as 0.5 does not apply here.
        QTest::newRow("zero group before a comma") << "0.500,5" << kRefused;
        QTest::newRow("long first group") << "1234.567,5" << kRefused;
        // Blanks are dropped at the ends only; one between digits refuses the text.
        QTest::newRow("blank inside") << "1 500" << kRefused;
        QTest::newRow("currency symbol") << "R$ 12,50" << kRefused;
        QTest::newRow("sign after a blank") << "- 3" << kRefused;
        QTest::newRow("hexadecimal") << "0x10" << kRefused;
        // These are decimal digits to Unicode, so a reader that relied on QChar::isDigit alone
        // would let them through.
        QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << kRefused;
        // Four hundred nines exceed the largest double, about 1.8e308, and must give a refusal
        // rather than infinity.
        QTest::newRow("beyond a double") << QString(400, u'9') << kRefused;
        // Too long for a 64-bit integer but well inside a double, whose nearest value to sixty
        // nines is 1e60.
        QTest::newRow("sixty nines") << QStringLiteral("9").repeated(60) << 1e60;
    }
    void readsWhatAPersonTypes() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> want = expected(value);
        const std::optional<double> got = num::readTyped(text);
        QCOMPARE(shown(got), shown(want));
        // The UTF-8 form of the same text reads the same.
        const QByteArray utf8 = text.toUtf8();
        // The view does not own its bytes, so the array has to stay alive through the call. The
        // no-break space row takes two bytes here, which a byte-wise trim has to recognise.
        QCOMPARE(shown(num::readTypedUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())))),
                 shown(want));
    }

    // Every editable text, and the grouped display text, reads back to the value at its
    // decimals, whatever the decimals: "1234,500" and "1.234,500" are 1234.5, never 1234500.
    void fieldTextsReadBackToTheirValue_data() {
        QTest::addColumn<int>("decimals");
        for (int decimals : {0, 1, 2, 3, 4}) QTest::addRow("%d decimals", decimals) << decimals;
    }
    void fieldTextsReadBackToTheirValue() {
        QFETCH(int, decimals);
        for (double v : {0.0, 0.001, 0.5, 1.5, 2.345, 12.5, 999.9999, 1234.5, 1500.0, 12345678.9, 0.1 + 0.2,
                         -3.0, -1500.25, -0.0001}) {
            // The expected value is rounded by its own text: 999.9999 at 3 decimals is "1000.000",
            // so both written forms must read back as 1000.
            const double atDecimals = QString::number(v, 'f', decimals).toDouble();
            const QString quantity = num::editableQuantity(v, decimals);
            // Comparing the optional with a double also fails on a refusal. The == treats -0.0 and
            // 0.0 as equal, so the sign of a rounded-away -0.0001 does not matter here.
            QVERIFY2(num::readTyped(quantity) == atDecimals, qPrintable(quantity));
            const QString display = fmt::number(v, decimals);
            QVERIFY2(num::readTyped(display) == atDecimals, qPrintable(display));
            // Money takes no decimals argument and is checked at two whatever the row says.
            const QString money = num::editableMoney(v);
            QVERIFY2(num::readTyped(money) == QString::number(v, 'f', 2).toDouble(), qPrintable(money));
        }
        QCOMPARE(num::editableMoney(1234.5), QStringLiteral("1234,50"));
        QCOMPARE(num::editableQuantity(1.5, 3), QStringLiteral("1,500"));
        // A negative value that rounds to zero is written without its sign, and the next line
        // shows NaN written as zero.
        QCOMPARE(num::editableQuantity(-0.0001, 2), QStringLiteral("0,00"));
        QCOMPARE(num::editableQuantity(std::numeric_limits<double>::quiet_NaN(), 3), QStringLiteral("0,000"));
    }

    // Every text written for a person, by kind, reads back through the typed reader to the value
    // it shows once its unit or symbol is put aside: 1.5 kg is never "1.500 kg".
    void displayTextsReadBackToTheirValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("value");
        const struct {
            double value;
            const char* kg;
            const char* un;
            const char* money;
            const char* percent;
        } rows[] = {
            {1.5, "1,5 kg", "1,5 un", "R$ 1,50", "1,5%"},
            {12.5, "12,5 kg", "12,5 un", "R$ 12,50", "12,5%"},
            {0.25, "0,25 kg", "0,25 un", "R$ 0,25", "0,3%"},
            {1500, "1.500 kg", "1.500 un", "R$ 1.500,00", "1.500,0%"},
            {1234.5, "1.234,5 kg", "1.234,5 un", "R$ 1.234,50", "1.234,5%"},
        };
        for (const auto& r : rows) {
            QTest::addRow("%g kg", r.value)
                << fmt::quantity(r.value, u"kg") << QString::fromUtf8(r.kg) << r.value;
            QTest::addRow("%g un", r.value)
                << fmt::quantity(r.value, u"un") << QString::fromUtf8(r.un) << r.value;
            QTest::addRow("%g money", r.value)
                << fmt::money(r.value) << QString::fromUtf8(r.money) << r.value;
            // One decimal: 0.25 shows as 0,3 and reads back as the 0.3 it shows.
            QTest::addRow("%g percent", r.value)
                << fmt::percent(r.value) << QString::fromUtf8(r.percent) << std::round(r.value * 10) / 10;
            // Both text columns come from the same call, so this row rests on the read-back: 1.5
            // is written "1,500" and must return 1.5, not 1500.
            QTest::addRow("%g fixed 3", r.value)
                << fmt::number(r.value, 3) << fmt::number(r.value, 3) << r.value;
        }
        QTest::newRow("no unit") << fmt::quantity(7, u"") << QStringLiteral("7") << 7.0;
        QTest::newRow("negative money") << fmt::money(-1500) << QStringLiteral("-R$ 1.500,00") << -1500.0;
    }
    void displayTextsReadBackToTheirValue() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(double, value);
        QCOMPARE(text, expected);
        QString bare = text;
        // The symbol is removed wherever it stands, because a negative amount puts the sign first:
        // "-R$ 1.500,00" becomes "-1.500,00".
        bare.remove(QStringLiteral("R$ "));
        for (const QString suffix : {QStringLiteral(" kg"), QStringLiteral(" un"), QStringLiteral("%")})
            if (bare.endsWith(suffix)) bare.chop(suffix.size());
        QCOMPARE(num::readTyped(bare), std::optional<double>(value));
    }

    // A value rounded through its fixed text is what that text reads back to, bit for bit.
    void roundedAsWrittenReadsItsFixedText() {
        for (int decimals : {0, 1, 2, 3, 6})
            for (double v : {0.0, 0.125, 0.1 + 0.2, 2.675, 2.4999999999, 1234.5, -1500.255,
                             12345678.987654321, -0.0001, 1e15 + 0.5}) {
                const double want = QString::number(v, 'f', decimals).toDouble();
                // Comparing bits tells -0.0 from 0.0, which == would not, so -0.0001 must keep
                // whatever sign its fixed text reads back with.
                QVERIFY2(std::bit_cast<quint64>(num::roundedAsWritten(v, decimals)) ==
                             std::bit_cast<quint64>(want),
                         qPrintable(QStringLiteral("%1 at %2").arg(v, 0, 'g', 17).arg(decimals)));
            }
        // QCOMPARE allows doubles a small tolerance; the exact match for this value at 6 decimals
        // is held by the loop above.
        QCOMPARE(num::roundedAsWritten(0.1 + 0.2, 6), 0.3);
        // Infinity and NaN have no fixed decimal text to read back, so both come out as zero.
        QCOMPARE(num::roundedAsWritten(std::numeric_limits<double>::infinity(), 2), 0.0);
        QCOMPARE(num::roundedAsWritten(std::numeric_limits<double>::quiet_NaN(), 2), 0.0);
    }
};

VK_TEST_CLASS(TypedNumberTest)
#include "test_typed_number.moc"
