#include "core/time/api_date_time.h"
#include "support/test_registry.h"

#include <QTest>

using vk::parseApiDateTime;

namespace {
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
QDateTime fromUtc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toLocalTime();
}
}  // namespace

class ApiDateTimeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void texts_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<bool>("utc");
        const QDateTime none;
        QTest::newRow("Z keeps the clock reading")
            << "2024-05-10T14:30:00Z" << local(2024, 5, 10, 14, 30) << false;
        QTest::newRow("offset converts")
            << "2024-05-10 14:30:00-03:00" << fromUtc(2024, 5, 10, 17, 30) << false;
        QTest::newRow("date only") << "2024-05-10" << local(2024, 5, 10) << false;
        QTest::newRow("date and minutes") << "2024-05-10 14:30" << local(2024, 5, 10, 14, 30) << false;
        QTest::newRow("seven fraction digits")
            << "2024-05-10T14:30:00.1234567" << local(2024, 5, 10, 14, 30, 0, 123) << false;
        QTest::newRow("comma fraction")
            << "2024-05-10T14:30:00,5" << local(2024, 5, 10, 14, 30, 0, 500) << false;
        QTest::newRow("compact date is epoch seconds")
            << "20240510" << QDateTime::fromMSecsSinceEpoch(20240510000LL) << false;
        QTest::newRow("compact date time") << "20240510T1430" << local(2024, 5, 10, 14, 30) << false;
        QTest::newRow("feb 30 rolls over") << "2024-02-30" << local(2024, 3, 1) << false;
        QTest::newRow("hour 24 rolls over") << "2024-05-10T24:00" << local(2024, 5, 11) << false;
        QTest::newRow("lower-case z is utc")
            << "2024-05-10T14:30:00z" << QDateTime(QDate(2024, 5, 10), QTime(14, 30), Qt::UTC) << true;
        QTest::newRow("offset without colon is utc")
            << "2024-05-10T14:30:00+0100" << QDateTime(QDate(2024, 5, 10), QTime(13, 30), Qt::UTC) << true;
        QTest::newRow("hours-only offset is utc")
            << "2024-05-10T14:30:00-03" << QDateTime(QDate(2024, 5, 10), QTime(17, 30), Qt::UTC) << true;
        QTest::newRow("seconds text")
            << "1715351400" << QDateTime::fromMSecsSinceEpoch(1715351400000LL) << false;
        QTest::newRow("milliseconds text")
            << "1715351400250" << QDateTime::fromMSecsSinceEpoch(1715351400250LL) << false;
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

    void values() {
        const qint64 seconds = 1715351400;  // 10 May 2024 14:30:00 UTC
        QCOMPARE(parseApiDateTime(QVariant::fromValue<qlonglong>(seconds))->toMSecsSinceEpoch(),
                 seconds * 1000);
        QCOMPARE(parseApiDateTime(QVariant(double(seconds) + 0.9))->toMSecsSinceEpoch(), seconds * 1000);
        QCOMPARE(parseApiDateTime(QVariant::fromValue<qlonglong>(seconds * 1000 + 250))->toMSecsSinceEpoch(),
                 seconds * 1000 + 250);
        const QDateTime utc(QDate(2024, 5, 10), QTime(14, 30), Qt::UTC);
        QCOMPARE(*parseApiDateTime(QVariant(utc)), local(2024, 5, 10, 14, 30));
        const QDateTime loc = local(2024, 5, 10, 9, 0);
        QCOMPARE(*parseApiDateTime(QVariant(loc)), loc);
        QVERIFY(!parseApiDateTime(QVariant()).has_value());
        QVERIFY(!parseApiDateTime(QVariant(std::numeric_limits<double>::infinity())).has_value());
        QVERIFY(!parseApiDateTime(QVariant::fromValue<qlonglong>(9'000'000'000'000'000LL)).has_value());
    }
};

VK_TEST_CLASS(ApiDateTimeTest)
#include "test_api_date_time.moc"
