/*
 * Checks the number work behind the client score chart: short money texts, the step of the
 * vertical axis, and which periods get a label or a dot. Apart from metrics, the tests are tables,
 * where a _data slot feeds the slot of the same name. The functions are called with plain values
 * and need no setup.
 */
#include "presentation/features/clients/utils/client_score_chart_math.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::client_score_chart_math;

class ClientScoreChartMathTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void compactMoneyTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1500") << 1500.0 << "1,5k";
        QTest::newRow("2.5 million") << 2500000.0 << "2,5M";
        // 1.049 thousand becomes 1.0 at one decimal, and the zero decimal is then dropped.
        QTest::newRow("1049") << 1049.0 << "1k";
        QTest::newRow("99.5") << 99.5 << "99,5";
        // Below a thousand the decimals depend on the size: 99.5 keeps one, 250.75 is rounded to a
        // whole number.
        QTest::newRow("250.75") << 250.75 << "251";
        QTest::newRow("12") << 12.0 << "12";
        QTest::newRow("-2500") << -2500.0 << "-2,5k";
        QTest::newRow("0") << 0.0 << "0";
        // The unit is chosen before rounding: 999999 is under a million, so it becomes 999.999
        // thousand, which rounds to 1000 and gets a thousands point.
        QTest::newRow("999999") << 999999.0 << "1.000k";
    }
    void compactMoneyTexts() {
        QFETCH(double, value);
        QTEST(compactMoney(value), "text");
    }

    void trimDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("one decimal") << 1.5 << "1,5";
        QTest::newRow("rounds to whole") << 1.049 << "1";
        QTest::newRow("negative") << -2.5 << "-2,5";
    }
    void trimDecimals() {
        QFETCH(double, value);
        QTEST(trimDecimal(value), "text");
    }

    void yInterval_data() {
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        // A quarter of the maximum goes up to the next round step: 115 / 4 = 28.75 becomes 50.
        QTest::newRow("115") << 115.0 << 50.0;
        QTest::newRow("4") << 4.0 << 1.0;
        QTest::newRow("40000") << 40000.0 << 10000.0;
        QTest::newRow("0.4") << 0.4 << 0.1;
        // With a maximum of zero or less a quarter would be no usable step, so 1 is given.
        QTest::newRow("0") << 0.0 << 1.0;
        QTest::newRow("negative") << -5.0 << 1.0;
        QTest::newRow("n above 5") << 30.0 << 10.0;  // quarter 7.5
    }
    void yInterval() {
        QFETCH(double, maximum);
        QFETCH(double, step);
        // Compared with a tolerance, because a step such as 0.1 has no exact binary form.
        QVERIFY2(qAbs(niceYInterval(maximum) - step) < 1e-9,
                 qPrintable(QString::number(niceYInterval(maximum))));
    }

    void labelStep_data() {
        QTest::addColumn<int>("periods");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("step");
        QTest::newRow("12 in 500 wide") << 12 << 500.0 << false << 2;
        // At this width seven labels fit and eight do not, so eight periods already go to every
        // second one.
        QTest::newRow("8 in 500 wide") << 8 << 500.0 << false << 2;
        QTest::newRow("7 in 500 wide") << 7 << 500.0 << false << 1;
        QTest::newRow("one period") << 1 << 10.0 << true << 1;
        // However small the width, the narrow layout counts on three labels: 7 / 3 rounded up is
        // 3. The wide one counts on four, so 12 periods also give 3.
        QTest::newRow("narrow floor of 3") << 7 << 100.0 << true << 3;
        QTest::newRow("wide floor of 4") << 12 << 100.0 << false << 3;
    }
    void labelStep() {
        QFETCH(int, periods);
        QFETCH(double, width);
        QFETCH(bool, narrow);
        QTEST(bottomLabelStep(periods, width, narrow), "step");
    }

    void drawnPeriods_data() {
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("labels");
        QTest::addColumn<QList<int>>("dots");
        // The last period is labelled even when it is off the step, and its neighbour 10 loses its
        // label to make room. The dots keep both.
        QTest::newRow("12 at step 2")
            << 12 << 2 << QList<int>{0, 2, 4, 6, 8, 11} << QList<int>{0, 2, 4, 6, 8, 10, 11};
        // With eight periods the dots ignore the step, while the labels still drop 6 in favour of
        // 7.
        QTest::newRow("8 at step 2: every dot")
            << 8 << 2 << QList<int>{0, 2, 4, 7} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("step 1 labels all") << 4 << 1 << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 2, 3};
        QTest::newRow("one period") << 1 << 1 << QList<int>{0} << QList<int>{0};
        QTest::newRow("none") << 0 << 1 << QList<int>{} << QList<int>{};
    }
    void drawnPeriods() {
        QFETCH(int, periods);
        QFETCH(int, step);
        QTEST(labelledPeriods(periods, step), "labels");
        QTEST(dottedPeriods(periods, step), "dots");
    }

    void metrics() {
        // The five values differ, so a metric that read a neighbouring field would be caught.
        const ClientEvolutionPeriod p{"03/2026", 10, 20, 30, 4, 50};
        QCOMPARE(metricValue(p, ClientScoreChartMetric::totalPurchased), 10.0);
        QCOMPARE(metricValue(p, ClientScoreChartMetric::profit), 20.0);
        QCOMPARE(metricValue(p, ClientScoreChartMetric::creditReleased), 30.0);
        QCOMPARE(metricValue(p, ClientScoreChartMetric::settledCredits), 4.0);
        QCOMPARE(metricValue(p, ClientScoreChartMetric::averageOpenBalance), 50.0);
        QCOMPARE(metricLabel(ClientScoreChartMetric::settledCredits), QStringLiteral("Créditos já pagos"));
        QCOMPARE(metricLabel(ClientScoreChartMetric::averageOpenBalance),
                 QStringLiteral("Média do que ficou em aberto"));
    }
};

VK_TEST_CLASS(ClientScoreChartMathTest)
#include "test_client_score_chart_math.moc"
