/*
 * Compares date-time readings by value: a table pairs texts with the instant they must give, and a
 * second reader, meant for many texts, has to agree with the single parse on each of them. Reading
 * the same text twice with one reader exercises what it remembers between calls. The zone test
 * puts TZ in place before the reader exists, since the readings depend on the process's local
 * zone. Values that arrive as numbers or date-times rather than text are checked last.
 */
#include "core/time/api_date_time.h"
#include "core/time/api_date_time_reader.h"
#include "support/test_registry.h"

#include <QTest>

#include <ctime>

using vk::parseApiDateTime;

namespace {
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
QDateTime fromUtc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toLocalTime();
}

// The batch reader's answer is the single reading's, with that reading's epoch time.
void compareWithSingleReading(vk::ApiDateTimeReader& reader, const QString& input) {
    const auto single = parseApiDateTime(input);
    const auto batch = reader.read(input);
    QCOMPARE(batch.has_value(), single.has_value());
    if (!single) return;
    // Validity, spec and text are compared before the early return, so an answer that is present
    // but invalid is still checked; instants and offsets mean nothing for it.
    QCOMPARE(batch->at.isValid(), single->isValid());
    QCOMPARE(batch->at.timeSpec(), single->timeSpec());
    QCOMPARE(batch->at.toString(Qt::ISODateWithMs), single->toString(Qt::ISODateWithMs));
    if (!single->isValid()) return;
    QCOMPARE(batch->at, *single);
    QCOMPARE(batch->epochMs, single->toMSecsSinceEpoch());
    // Equal instants can carry different offsets, and QDateTime's equality ignores that, so the
    // offset gets its own check.
    QCOMPARE(batch->at.offsetFromUtc(), single->offsetFromUtc());
}

// Sets TZ for one test and puts the previous zone back.
class ZoneForTest {
  public:
    explicit ZoneForTest(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it last read until tzset runs, so a changed variable needs
        // this call, here and on the way back.
        tzset();
    }
    ~ZoneForTest() {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    // Tells an unset TZ from an empty one: restoring empty text where nothing was set would select
    // UTC on POSIX systems instead of the machine's zone.
    bool m_had;
    QByteArray m_saved;
};
}  // namespace

class ApiDateTimeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void texts_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<bool>("utc");
        // An invalid date-time in the expected column stands for no answer at all; texts() tests
        // for that first.
        const QDateTime none;
        QTest::newRow("Z keeps the clock reading")
            << "2024-05-10T14:30:00Z" << local(2024, 5, 10, 14, 30) << false;
        // 14:30 at three hours behind UTC is 17:30 UTC, then expressed in local time; the Z of the
        // row above moves nothing.
        QTest::newRow("offset converts")
            << "2024-05-10 14:30:00-03:00" << fromUtc(2024, 5, 10, 17, 30) << false;
        QTest::newRow("date only") << "2024-05-10" << local(2024, 5, 10) << false;
        QTest::newRow("date and minutes") << "2024-05-10 14:30" << local(2024, 5, 10, 14, 30) << false;
        // Digits past the milliseconds are accepted and leave 123 ms.
        QTest::newRow("seven fraction digits")
            << "2024-05-10T14:30:00.1234567" << local(2024, 5, 10, 14, 30, 0, 123) << false;
        QTest::newRow("comma fraction")
            << "2024-05-10T14:30:00,5" << local(2024, 5, 10, 14, 30, 0, 500) << false;
        // Eight digits without separators are a number of seconds, 20240510 s or 20240510000 ms;
        // the T in the next row is what makes them a date.
        QTest::newRow("compact date is epoch seconds")
            << "20240510" << QDateTime::fromMSecsSinceEpoch(20240510000LL) << false;
        QTest::newRow("compact date time") << "20240510T1430" << local(2024, 5, 10, 14, 30) << false;
        // Days past the month's end carry on: February 2024 has 29, so the 30th is 1 March.
        QTest::newRow("feb 30 rolls over") << "2024-02-30" << local(2024, 3, 1) << false;
        QTest::newRow("hour 24 rolls over") << "2024-05-10T24:00" << local(2024, 5, 11) << false;
        QTest::newRow("lower-case z is utc")
            << "2024-05-10T14:30:00z" << QDateTime(QDate(2024, 5, 10), QTime(14, 30), Qt::UTC) << true;
        // Without the colon the result stays in UTC, 14:30 less one hour being 13:30, whereas
        // +01:00 further down comes back in local time.
        QTest::newRow("offset without colon is utc")
            << "2024-05-10T14:30:00+0100" << QDateTime(QDate(2024, 5, 10), QTime(13, 30), Qt::UTC) << true;
        QTest::newRow("hours-only offset is utc")
            << "2024-05-10T14:30:00-03" << QDateTime(QDate(2024, 5, 10), QTime(17, 30), Qt::UTC) << true;
        QTest::newRow("seconds text")
            << "1715351400" << QDateTime::fromMSecsSinceEpoch(1715351400000LL) << false;
        QTest::newRow("milliseconds text")
            << "1715351400250" << QDateTime::fromMSecsSinceEpoch(1715351400250LL) << false;
        // Exactly 10^12 still counts as seconds and becomes 10^15 ms, while the larger
        // 1715351400250 above is taken as milliseconds already.
        QTest::newRow("one trillion is seconds")
            << "1000000000000" << QDateTime::fromMSecsSinceEpoch(1000000000000000LL) << false;
        QTest::newRow("hex integer") << "0x10" << QDateTime::fromMSecsSinceEpoch(16000) << false;
        QTest::newRow("empty") << "" << none << false;
        QTest::newRow("blanks") << "   " << none << false;
        QTest::newRow("word") << "ontem" << none << false;
        QTest::newRow("bad month text") << "2024-5-10" << none << false;
        QTest::newRow("beyond range") << "9000000000000000000" << none << false;
        QTest::newRow("hour only") << "2024-05-10T14" << local(2024, 5, 10, 14) << false;
        QTest::newRow("hour and Z") << "2024-05-10T14Z" << local(2024, 5, 10, 14) << false;
        QTest::newRow("minutes and offset")
            << "2024-05-10T14:30-03:00" << fromUtc(2024, 5, 10, 17, 30) << false;
        QTest::newRow("fraction and offset")
            << "2024-05-10T14:30:00.25+01:00"
            << QDateTime(QDate(2024, 5, 10), QTime(13, 30, 0, 250), Qt::UTC).toLocalTime() << false;
        QTest::newRow("month 13 rolls over") << "2024-13-01" << local(2025, 1, 1) << false;
        QTest::newRow("blank before z is utc")
            << "2024-05-10 14:30:00 z" << QDateTime(QDate(2024, 5, 10), QTime(14, 30), Qt::UTC) << true;
        QTest::newRow("six-digit year") << "+02024-05-10" << local(2024, 5, 10) << false;
        QTest::newRow("signed seconds text")
            << "+1715351400" << QDateTime::fromMSecsSinceEpoch(1715351400000LL) << false;
        QTest::newRow("negative hex integer") << "-0x10" << QDateTime::fromMSecsSinceEpoch(-16000) << false;
        QTest::newRow("trailing letter") << "2024-05-10T14:30:00x" << none << false;
        QTest::newRow("fraction without digits") << "2024-05-10T14:30:00." << none << false;
        QTest::newRow("seconds of one digit") << "2024-05-10T14:30:0" << none << false;
        QTest::newRow("non-ascii digit") << QString::fromUtf8("2024-05-1\u0661") << none << false;
    }
    void texts() {
        QFETCH(QString, input);
        QFETCH(QDateTime, expected);
        QFETCH(bool, utc);
        const auto result = parseApiDateTime(input);
        if (!expected.isValid()) {
            QVERIFY(!result.has_value());
            return;
        }
        QVERIFY(result.has_value());
        QCOMPARE(result->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(result->timeSpec() == Qt::UTC, utc);
    }

    // Every text of the table, read in one batch (each day's midnight worked out once).
    void batchReader_data() { texts_data(); }
    void batchReader() {
        QFETCH(QString, input);
        vk::ApiDateTimeReader reader;
        compareWithSingleReading(reader, input);
        compareWithSingleReading(reader, input);  // the day already known
    }

    // Days whose local midnight is skipped or whose hour repeats, in a zone that had both: every
    // quarter hour of the day before, the day and the day after, in one batch.
    void batchReaderAcrossZoneChanges_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("day");
        // Clocks went from 00:00 to 01:00 that day, so 00:00 to 00:45 name no local time.
        QTest::newRow("midnight skipped") << "America/Sao_Paulo" << QDate(2018, 11, 4);
        // At the midnight ending this day clocks went back to 23:00, so 23:00 to 23:45 happen
        // twice.
        QTest::newRow("hour repeated before midnight") << "America/Sao_Paulo" << QDate(2018, 2, 17);
        QTest::newRow("hour skipped at two") << "America/New_York" << QDate(2024, 3, 10);
        QTest::newRow("hour repeated at one") << "America/New_York" << QDate(2024, 11, 3);
        // The shift here is 30 minutes, which a rule built on whole hours would miss.
        QTest::newRow("half hour") << "Australia/Lord_Howe" << QDate(2024, 4, 7);
    }
    void batchReaderAcrossZoneChanges() {
        QFETCH(QString, zone);
        QFETCH(QDate, day);
        const ZoneForTest pinned(qPrintable(zone));
        vk::ApiDateTimeReader reader;
        // The second round reads days the reader has already met. Each row makes 2 x 3 x (96 x 3 +
        // 1) = 1734 comparisons.
        for (int round = 0; round < 2; ++round) {
            for (QDate d = day.addDays(-1); d <= day.addDays(1); d = d.addDays(1)) {
                for (int minute = 0; minute < 24 * 60; minute += 15) {
                    const QString text =
                        d.toString(Qt::ISODate) + QStringLiteral("T%1:%2:00")
                                                      .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                                      .arg(minute % 60, 2, 10, QLatin1Char('0'));
                    compareWithSingleReading(reader, text);
                    compareWithSingleReading(reader, text + QStringLiteral("Z"));
                    compareWithSingleReading(reader, text + QStringLiteral("-03:00"));
                    // A failed QCOMPARE leaves only the helper, so without this the loops would
                    // run on after a mismatch.
                    if (QTest::currentTestFailed()) return;
                }
                compareWithSingleReading(reader, d.toString(Qt::ISODate));
            }
        }
    }

    void values() {
        const qint64 seconds = 1715351400;  // 10 May 2024 14:30:00 UTC
        QCOMPARE(parseApiDateTime(QVariant::fromValue<qlonglong>(seconds))->toMSecsSinceEpoch(),
                 seconds * 1000);
        // The fraction is dropped, not rounded: 0.9 s more gives the same whole second.
        QCOMPARE(parseApiDateTime(QVariant(double(seconds) + 0.9))->toMSecsSinceEpoch(), seconds * 1000);
        QCOMPARE(parseApiDateTime(QVariant::fromValue<qlonglong>(seconds * 1000 + 250))->toMSecsSinceEpoch(),
                 seconds * 1000 + 250);
        const QDateTime utc(QDate(2024, 5, 10), QTime(14, 30), Qt::UTC);
        // A UTC date-time keeps its clock reading as a local one, 14:30 staying 14:30, like the
        // text ending in Z.
        QCOMPARE(*parseApiDateTime(QVariant(utc)), local(2024, 5, 10, 14, 30));
        const QDateTime loc = local(2024, 5, 10, 9, 0);
        QCOMPARE(*parseApiDateTime(QVariant(loc)), loc);
        QVERIFY(!parseApiDateTime(QVariant()).has_value());
        QVERIFY(!parseApiDateTime(QVariant(std::numeric_limits<double>::infinity())).has_value());
        // 9 x 10^15 is refused as a number, though 10^15 ms from the table's trillion row is still
        // accepted.
        QVERIFY(!parseApiDateTime(QVariant::fromValue<qlonglong>(9'000'000'000'000'000LL)).has_value());
    }
};

VK_TEST_CLASS(ApiDateTimeTest)
#include "test_api_date_time.moc"
