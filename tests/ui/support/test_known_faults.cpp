#include "support/dialog_table_checks.h"
#include "support/test_registry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

using namespace vk;

// A table's known fault covers only the rows of the looks and scales it names: a dialog known
// to fail at 200 % is still checked at 100 and 150 %, and one that passes where its entry covers
// it fails as "now passes" there only.
class KnownFaultsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aRowIsJudgedByTheEntryForItsLookAndScale_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QList<int>>("scales");
        QTest::addColumn<QStringList>("looks");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("verdict");
        const QStringList cut{QStringLiteral("\"Título\" is cut")};
        const QString why = QStringLiteral("the field wins");
        const auto v = [](test::RowVerdict verdict) { return static_cast<int>(verdict); };
        QTest::newRow("no entry, clean") << QStringList() << QString() << QList<int>() << QStringList()
                                         << QStringLiteral("light") << 100 << v(test::RowVerdict::passes);
        QTest::newRow("no entry, a fault") << cut << QString() << QList<int>() << QStringList()
                                           << QStringLiteral("light") << 100 << v(test::RowVerdict::fails);
        QTest::newRow("its scale, a fault")
            << cut << why << QList<int>{200} << QStringList() << QStringLiteral("dark") << 200
            << v(test::RowVerdict::failsAsKnown);
        QTest::newRow("its scale, clean") << QStringList() << why << QList<int>{200} << QStringList()
                                          << QStringLiteral("dark") << 200 << v(test::RowVerdict::nowPasses);
        // The entry at 200 % neither hides a fault at 100 % nor calls a clean row there "now passes".
        QTest::newRow("another scale, a fault")
            << cut << why << QList<int>{200} << QStringList() << QStringLiteral("light") << 100
            << v(test::RowVerdict::fails);
        QTest::newRow("another scale, clean")
            << QStringList() << why << QList<int>{200} << QStringList() << QStringLiteral("light") << 150
            << v(test::RowVerdict::passes);
        QTest::newRow("another look, a fault")
            << cut << why << QList<int>{200} << QStringList{QStringLiteral("dark")} << QStringLiteral("light")
            << 200 << v(test::RowVerdict::fails);
        QTest::newRow("its look, a fault")
            << cut << why << QList<int>{200} << QStringList{QStringLiteral("dark")} << QStringLiteral("dark")
            << 200 << v(test::RowVerdict::failsAsKnown);
        // A plain reason stands for every row of the name.
        QTest::newRow("every scale, a fault")
            << cut << why << QList<int>() << QStringList() << QStringLiteral("light") << 150
            << v(test::RowVerdict::failsAsKnown);
        QTest::newRow("every scale, clean")
            << QStringList() << why << QList<int>() << QStringList() << QStringLiteral("light") << 100
            << v(test::RowVerdict::nowPasses);
    }
    void aRowIsJudgedByTheEntryForItsLookAndScale() {
        QFETCH(QStringList, faults);
        QFETCH(QString, why);
        QFETCH(QList<int>, scales);
        QFETCH(QStringList, looks);
        QFETCH(QString, look);
        QFETCH(int, scale);
        QFETCH(int, verdict);
        const test::KnownFault known(why, scales, looks);
        QCOMPARE(static_cast<int>(test::rowVerdict(faults, known, look, scale)), verdict);
    }

    // A table's plain reason, as the tables give it, converts to an entry over every row.
    void aPlainReasonCoversEveryRow() {
        const test::KnownFault plain = QStringLiteral("not mended");
        for (const char* look : {"light", "dark"})
            for (const int scale : {100, 150, 200}) QVERIFY(plain.covers(QString::fromLatin1(look), scale));
        QVERIFY(!test::KnownFault().covers(QStringLiteral("light"), 100));
        QVERIFY(!test::KnownFault(QString(), {200}).covers(QStringLiteral("light"), 200));
    }
};

VK_TEST_CLASS(KnownFaultsTest)
#include "test_known_faults.moc"
