/*
 * Exercises the splitting of a large test table into parts: reading the rows out of a QtTest
 * -datatags listing, parsing an i/n part, picking a part's rows, and reporting a set of parts that
 * misses or repeats rows. Most checks run on a fixed listing text of a small sample class, so they
 * start no process. The last test closes the loop by starting this same executable once per part
 * and counting the PASS lines of the sample class against that listing. The listing text and the
 * sample class must therefore name the same rows.
 */
#include "support/test_parts.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

using namespace vk;

namespace test_test_parts_detail {

// The rows of TestPartsSampleTest as -datatags lists them.
QByteArray sampleListing() {
    // Written by hand, so a row added to or renamed in TestPartsSampleTest has to change here too.
    // Order matters as well: the tests index into these eight rows and expect 2/3 to hold the
    // second, fifth and eighth. plainFunction has no data and so no tag after its name.
    return "TestPartsSampleTest plainFunction\n"
           "TestPartsSampleTest rows Menu do pagamento light 100\n"
           "TestPartsSampleTest rows Menu do pagamento light 1000\n"
           "TestPartsSampleTest rows Fidelização dark 200\n"
           "TestPartsSampleTest rows hora: 10:30\n"
           "TestPartsSampleTest rows rows\n"
           "TestPartsSampleTest more um\n"
           "TestPartsSampleTest more dois\n";
}

// Keeps order and duplicates, so a part written twice reaches partFaults twice.
QList<test::TestPart> parts(const QStringList& written) {
    QList<test::TestPart> out;
    for (const QString& text : written) out << test::parseTestPart(text);
    return out;
}

}  // namespace test_test_parts_detail

// A table whose tags are spelled as a table's are and worse: accents, blanks, a colon, a tag that
// begins another, a tag equal to its function's name, and a function without data. Registered
// in parts itself, so that the build's entries run it so.
class TestPartsSampleTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void plainFunction() { QVERIFY(true); }
    // The numbers only have to be positive for rows() to pass; the tags are what is under test.
    // "light 100" begins "light 1000", so picking rows by the start of a tag would run the second
    // one along with the first.
    void rows_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("Menu do pagamento light 100") << 1;
        QTest::newRow("Menu do pagamento light 1000") << 2;
        QTest::newRow("Fidelização dark 200") << 3;
        QTest::newRow("hora: 10:30") << 4;
        QTest::newRow("rows") << 5;
    }
    void rows() {
        QFETCH(int, n);
        QVERIFY(n > 0);
    }
    // A second table lets a part cross from one function to another: 2/3 takes two tags of rows
    // and then dois.
    void more_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("um") << 1;
        QTest::newRow("dois") << 2;
    }
    void more() {
        QFETCH(int, n);
        QVERIFY(n > 0);
    }
};

// A large table runs as parts of its rows, each its own CTest entry: every part a share of the
// whole table, and together every row once, however its tags are spelled.
class TestPartsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsTheRowsAsQtTestListsThem() {
        // The warning put in front stands for output that is not a listing line. It must be
        // skipped without an error and without becoming a ninth row.
        const test::TestRows listed =
            test::parseDataTags(QStringLiteral("TestPartsSampleTest"),
                                "QStandardPaths: a warning\n" + test_test_parts_detail::sampleListing());
        QVERIFY2(listed.error.isEmpty(), qPrintable(listed.error));
        QCOMPARE(listed.rows.size(), 8);
        // The last field is false for a function without data, which tells it from a row of a
        // table.
        QCOMPARE(listed.rows.at(0), (test::TestRow{QStringLiteral("plainFunction"), {}, false}));
        QCOMPARE(listed.rows.at(3),
                 (test::TestRow{QStringLiteral("rows"), QStringLiteral("Fidelização dark 200"), true}));
        // The tag is everything after the function's name, with its blanks and colons kept.
        QCOMPARE(listed.rows.at(4).tag, QStringLiteral("hora: 10:30"));
    }

    // Two rows one argument runs together, or rows under global data, cannot be split.
    void refusesRowsItCannotSplit_data() {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QString>("error");
        QTest::newRow("a tag twice") << QByteArray("C f a\nC f b\nC f a\n")
                                     << QStringLiteral("two rows tagged \"a\"");
        // With global data QtTest lists a second tag after __global__, so one function and tag no
        // longer name a single row.
        QTest::newRow("global data") << QByteArray("C f a __global__ g\n") << QStringLiteral("global data");
        // The listing is read for class C, so a line of class D does not count and nothing is
        // left, which is an error and not an empty table.
        QTest::newRow("nothing listed") << QByteArray("D f a\n") << QStringLiteral("lists no rows");
    }
    void refusesRowsItCannotSplit() {
        QFETCH(QByteArray, listing);
        QFETCH(QString, error);
        const test::TestRows listed = test::parseDataTags(QStringLiteral("C"), listing);
        QVERIFY2(listed.error.contains(error), qPrintable(listed.error));
    }

    void readsAPartAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::newRow("2/4") << QStringLiteral("2/4") << 2 << 4;
        QTest::newRow("1/1") << QStringLiteral("1/1") << 1 << 1;
        // Parts count from one up to their count. Text outside that range, or not of the form i/n,
        // reads as 0 and 0, so no half-read part such as 5 of 4 comes back.
        QTest::newRow("0/4") << QStringLiteral("0/4") << 0 << 0;
        QTest::newRow("5/4") << QStringLiteral("5/4") << 0 << 0;
        QTest::newRow("no count") << QStringLiteral("3") << 0 << 0;
        QTest::newRow("words") << QStringLiteral("a/b") << 0 << 0;
    }
    void readsAPartAsWritten() {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(int, count);
        const test::TestPart part = test::parseTestPart(text);
        QCOMPARE(part.index, index);
        QCOMPARE(part.count, count);
    }

    // The clean form: parts 1/n .. n/n run every row once, for any n, even one beyond the rows.
    void everyRowRunsOnceInTheRegisteredParts() {
        const QList<test::TestRow> rows = test::parseDataTags(QStringLiteral("TestPartsSampleTest"),
                                                              test_test_parts_detail::sampleListing())
                                              .rows;
        // Ten goes past the eight rows on purpose: with 9 or 10 parts some hold no row, and that
        // must not be told as a fault.
        for (int n = 1; n <= 10; ++n) {
            QStringList written;
            QList<test::TestRow> together;
            for (int i = 1; i <= n; ++i) {
                written << QStringLiteral("%1/%2").arg(i).arg(n);
                together << test::rowsOfPart(rows, test::parseTestPart(written.last()));
            }
            const QStringList faults = test::partFaults(rows, test_test_parts_detail::parts(written));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            // Equal size together with a count of one for each row rules out both a lost row and
            // an extra one.
            QCOMPARE(together.size(), rows.size());
            for (const test::TestRow& row : rows) QCOMPARE(together.count(row), 1);
        }
        // Each part takes rows from the whole table.
        QCOMPARE(test::testArguments(test::rowsOfPart(rows, test::parseTestPart(QStringLiteral("2/3")))),
                 (QStringList{QStringLiteral("rows:Menu do pagamento light 100"),
                              QStringLiteral("rows:hora: 10:30"), QStringLiteral("more:dois")}));
    }

    // Planted faults: a part not registered, one registered twice, one of another split, none.
    void findsRowsRunNeverOrTwice_data() {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("expected");
        // The split is three though only two parts are written, so the count comes from the parts'
        // own text and not from how many there are.
        QTest::newRow("a part missing")
            << QStringList{QStringLiteral("1/3"), QStringLiteral("3/3")}
            << QStringList{QStringLiteral("part 2/3 is not registered"),
                           QStringLiteral("rows Menu do pagamento light 100 runs in no part")};
        // The second of the eight rows falls in 2/2, so writing that part twice runs it 2 times.
        QTest::newRow("a part twice")
            << QStringList{QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("2/2")}
            << QStringList{QStringLiteral("part 2/2 is registered twice"),
                           QStringLiteral("rows Menu do pagamento light 100 runs 2 times")};
        // The split is 2 here, so 2/3 is foreign to it and does not stand in for the missing 2/2.
        QTest::newRow("another split") << QStringList{QStringLiteral("1/2"), QStringLiteral("2/3")}
                                       << QStringList{QStringLiteral("part 2/3 is not one of 2"),
                                                      QStringLiteral("part 2/2 is not registered")};
        QTest::newRow("none") << QStringList{} << QStringList{QStringLiteral("no parts")};
    }
    void findsRowsRunNeverOrTwice() {
        QFETCH(QStringList, written);
        QFETCH(QStringList, expected);
        const QList<test::TestRow> rows = test::parseDataTags(QStringLiteral("TestPartsSampleTest"),
                                                              test_test_parts_detail::sampleListing())
                                              .rows;
        const QStringList faults = test::partFaults(rows, test_test_parts_detail::parts(written));
        // Only the listed faults are asked for; others may be reported beside them.
        for (const QString& fault : expected)
            QVERIFY2(faults.contains(fault), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // What the parts really run, as QtTest itself reports it: this runner runs the sample class in
    // three parts, and each of its rows passes in exactly one of them.
    void thePartsRunEveryRowOnceThroughTheRunner() {
        // Passes per "function tag", added up over the three children.
        QMap<QString, int> passed;
        for (int i = 1; i <= 3; ++i) {
            QProcess child;
            // The child's error output goes straight to this process's own, so only its standard
            // output is searched for results.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("TestPartsSampleTest"), QStringLiteral("--part"),
                         QStringLiteral("%1/3").arg(i)});
            // Waits without a time limit; a child that cannot start gives false here.
            QVERIFY(child.waitForFinished(-1));
            QCOMPARE(child.exitCode(), 0);
            static const QRegularExpression pass(
                QStringLiteral("^PASS   : TestPartsSampleTest::(\\w+)\\((.*)\\)$"));
            for (const QString& line :
                 QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
                // Trimming drops a carriage return at the line's end, which would keep the
                // pattern's closing anchor from matching.
                const QRegularExpressionMatch m = pass.match(line.trimmed());
                // QtTest also reports initTestCase and cleanupTestCase as passed in each child;
                // counted, they would appear three times and match no listed row.
                if (!m.hasMatch() || m.captured(1).endsWith(QLatin1String("TestCase"))) continue;
                ++passed[m.captured(1) + QLatin1Char(' ') + m.captured(2)];
            }
        }
        QStringList expected;
        for (const test::TestRow& row : test::parseDataTags(QStringLiteral("TestPartsSampleTest"),
                                                            test_test_parts_detail::sampleListing())
                                            .rows)
            expected << row.function + QLatin1Char(' ') + row.tag;
        // QMap gives its keys in ascending order, so the expected names are sorted to compare.
        // plainFunction has an empty tag and keeps a trailing blank on both sides.
        expected.sort();
        QCOMPARE(passed.keys(), expected);
        // Equal keys show that no row is missing or unknown; the counts show that none ran in two
        // parts.
        for (auto it = passed.cbegin(); it != passed.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
    }
};

VK_TEST_CLASS_IN_PARTS(TestPartsSampleTest, 3)
VK_TEST_CLASS(TestPartsTest)
#include "test_test_parts.moc"
