/*
 * Checks that pinLocalTimeZone sets TZ to the system's zone file when TZ is unset, without
 * changing any local time, and leaves a given TZ as it is. TZ belongs to the whole process, so
 * init saves it and cleanup restores it around each test.
 */
#include "platform/local_time_zone.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace vk;

class LocalTimeZoneTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // Kept apart from the value so that cleanup can unset TZ again instead of leaving it set
        // but empty.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
    }

    void cleanup() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        // The C library keeps the zone it last parsed; tzset makes it read the restored TZ.
        tzset();
    }

    void pinsTheSystemZoneWhenNoneIsGiven() {
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
        QSKIP("The zone is only pinned where the C library reads /etc/localtime");
#endif
        if (!QFile::exists(QStringLiteral("/etc/localtime"))) QSKIP("No /etc/localtime here");
        qunsetenv("TZ");
        tzset();
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        // Samples January and July every fifth year from 1990 to 2030, 18 offsets in all, so both
        // summer time and past rule changes would show.
        const auto offsets = [] {
            QList<int> out;
            for (int year = 1990; year <= 2030; year += 5)
                for (int month : {1, 7})
                    out << QDateTime(QDate(year, month, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc();
            return out;
        };
        const QList<int> before = offsets();

        pinLocalTimeZone();

        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
        QCOMPARE(offsets(), before);
    }

    void leavesAGivenZoneAlone() {
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        pinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray("America/Sao_Paulo"));
        QCOMPARE(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), -3 * 3600);
    }

  private:
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

VK_TEST_CLASS(LocalTimeZoneTest)
#include "test_local_time_zone.moc"
