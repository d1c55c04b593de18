/*
 * Tests the chain that turns a client's account movements and orders into a credit score and the
 * panels around it. Movements become weighted credit cycles, which feed the anti-inflation score,
 * the reliability, the exposure, the summaries and the evolution series; most tests enter the
 * chain at one step with hand-built input, so a failure points to that step. Every age is measured
 * from the fixed kNow, which is passed to the functions that need a current time. The time zone is
 * set for the whole class and restored at the end, because day and month limits are taken in local
 * time.
 */
#include "domain/usecases/client_confidence_score.h"
#include "domain/usecases/client_score_analytics.h"
#include "support/log_capture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace client_score_analytics_test_detail {

// A fixed clock keeps the expected dates stable whatever day the tests run. The afternoon hour is
// deliberate input for the limits below: they must fall at midnight of a day, not at 15:00.
const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// The balance after the movement is given by hand and not added up from earlier entries, so a
// fixture must keep valor and saldo consistent itself. Debits are negative, and std::nullopt means
// that the entry carries no balance.
ClientAccountEntry mv(const QString& tipo, double valor, const QDateTime& when, std::optional<double> saldo) {
    ClientAccountEntry e;
    e.tipoMovimento = tipo;
    e.valor = valor;
    e.dataMovimento = when;
    e.saldoApos = saldo;
    return e;
}

// Counts back from the date of kNow and then sets its own hour, so the 15:00 does not carry over:
// daysAgo(20) is 28 February 2026 at 10:00.
QDateTime daysAgo(int days, QTime at = QTime(10, 0)) {
    return QDateTime(kNow.date().addDays(-days), at);
}

// The movement lists of the cycle table, by name.
QList<ClientAccountEntry> cycleFixture(const QString& name) {
    // Three debits add up to one cycle of 100 + 50 + 25 = 175, which also shows that the kind is
    // matched whatever its case. The payment leaves -0.005, close enough to zero to settle, and
    // the cycle lasts from day 20 to day 10, so 10 days.
    if (name == "closes at the threshold")
        return {mv("ADIANTAMENTO", -100, daysAgo(20), -100), mv("PERMUTA", -50, daysAgo(18), -150),
                mv("utilizacao_credito", -25, daysAgo(15), -175),
                mv("PAGAMENTO_CLIENTE", 174.995, daysAgo(10), -0.005)};
    // Same amounts, but the payment leaves two cents owed, so the cycle stays open and its age
    // runs up to kNow: 20 days.
    if (name == "stays open below")
        return {mv("ADIANTAMENTO", -100, daysAgo(20), -100), mv("PERMUTA", -50, daysAgo(18), -150),
                mv("AJUSTE_NEGATIVO", -25, daysAgo(15), -175),
                mv("PAGAMENTO_CLIENTE", 174.98, daysAgo(10), -0.02)};
    // Nothing here opens a cycle: an advance of zero, a positive advance, and a VENDA, which is
    // not a credit kind even though it takes the balance to -30.
    if (name == "other kinds never open")
        return {mv("ADIANTAMENTO", 0, daysAgo(20), 0), mv("ADIANTAMENTO", 50, daysAgo(19), 50),
                mv("VENDA", -80, daysAgo(18), -30)};
    // The second entry has a debit kind but a positive value. It must count as a settlement after
    // 3 days and not as a further 100 of debt.
    if (name == "a non-debit of a debit kind closes")
        return {mv("ADIANTAMENTO", -100, daysAgo(20), -100), mv("ADIANTAMENTO", 100, daysAgo(17), 0)};
    if (name == "same day recent")
        return {mv("ADIANTAMENTO", -100, daysAgo(40, QTime(9, 0)), -100),
                mv("PAGAMENTO_CLIENTE", 100, daysAgo(40, QTime(17, 0)), 0)};
    // At 400 days this falls outside the twelve months, so it differs from the previous fixture in
    // nothing but its weight.
    if (name == "same day old")
        return {mv("ADIANTAMENTO", -100, daysAgo(400, QTime(9, 0)), -100),
                mv("PAGAMENTO_CLIENTE", 100, daysAgo(400, QTime(17, 0)), 0)};
    // Starts at 20 March 2025, 00:00, which is the first instant still treated as recent.
    // Measuring back from 15:00 instead would wrongly make it old.
    if (name == "twelve months to the day") {
        const QDateTime start(kNow.date().addMonths(-12), QTime(0, 0));
        return {mv("ADIANTAMENTO", -100, start, -100), mv("PAGAMENTO_CLIENTE", 100, start.addDays(3), 0)};
    }
    // One second earlier, 19 March at 23:59:59, the cycle already gets the lower weight; its
    // length of 3 days is unchanged.
    if (name == "a second before twelve months") {
        const QDateTime start = QDateTime(kNow.date().addMonths(-12), QTime(0, 0)).addSecs(-1);
        return {mv("ADIANTAMENTO", -100, start, -100), mv("PAGAMENTO_CLIENTE", 100, start.addDays(3), 0)};
    }
    // The payment is listed before the debt it settles. Read in list order, the cycle would open
    // and never close; sorted by date it runs from day 12 to day 5, so 7 days.
    if (name == "unsorted statement")
        return {mv("PAGAMENTO_CLIENTE", 60, daysAgo(5), 0), mv("ADIANTAMENTO", -60, daysAgo(12), -60)};
    // A name without a fixture gives no movements, so a misspelt row name shows up as a count of
    // 0.
    return {};
}

// The fields are independent: days is not worked out from start, so a test can ask for a cycle of
// 45 days that began ten days ago. Keep that in mind where a function under test reads both.
ClientCreditCycleSnapshot snapshot(double weight, bool open = false, int days = 0, double amount = 100,
                                   bool sameDay = false, QDateTime start = daysAgo(10)) {
    ClientCreditCycleSnapshot s;
    s.startDate = start;
    s.amount = amount;
    s.open = open;
    s.days = days;
    s.settledSameDay = sameDay;
    s.weight = weight;
    return s;
}

ClientCreditLimitStatus limitStatus(double debt, double available = 0,
                                    std::optional<QDateTime> lastSettlement = std::nullopt) {
    ClientCreditLimitStatus s;
    s.currentDebt = debt;
    s.availableLimit = available;
    s.lastSettlementDate = lastSettlement;
    return s;
}

ScoreOrder order(const QVariant& when, double total, double profit) {
    ScoreOrder o;
    // An invalid QVariant leaves the key out altogether, which is how the tests make an order
    // without a date.
    if (when.isValid()) o.insert(QStringLiteral("timestamp"), when);
    o.insert(QStringLiteral("total"), total);
    o.insert(QStringLiteral("lucro"), profit);
    return o;
}

// Includes milliseconds, so the result can be compared as text with dates such as
// 2026-02-18T00:00:00.000.
QString iso(const QDateTime& dt) {
    return dt.toString(Qt::ISODateWithMs);
}

}  // namespace client_score_analytics_test_detail

class ClientScoreAnalyticsTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    // Used together with m_hadTz, since an unset variable and an empty one both read back as an
    // empty array.
    QByteArray m_savedTz;

  private Q_SLOTS:
    // Qt Test calls this once before the first test. The zone is changed for the whole process, so
    // cleanupTestCase must put it back for the test classes that run later.
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
    }
    void cleanupTestCase() {
        // A variable that was not set must be removed again; writing back the empty saved value
        // would leave TZ defined.
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
    }

    // The row names double as the keys of cycleFixture, so a name must be changed in both places.
    // The weights combine two rules: 0.7 for a cycle from the last twelve months and 0.3 for an
    // older one, cut to 15% when it was settled on the day it opened.
    void weightedCycles_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("sameDay");
        QTest::addColumn<double>("weight");
        QTest::newRow("closes at the threshold") << 1 << 175.0 << false << 10 << false << 0.7;
        QTest::newRow("stays open below") << 1 << 175.0 << true << 20 << false << 0.7;
        QTest::newRow("other kinds never open") << 0 << 0.0 << false << 0 << false << 0.0;
        QTest::newRow("a non-debit of a debit kind closes") << 1 << 100.0 << false << 3 << false << 0.7;
        // 0.7 × 0.15 = 0.105. Opening and settling on one day says little about how a client pays,
        // and the low weight limits what such cycles can add.
        QTest::newRow("same day recent") << 1 << 100.0 << false << 0 << true << 0.105;
        // 0.3 × 0.15 = 0.045, so the cuts for age and for same-day settlement multiply.
        QTest::newRow("same day old") << 1 << 100.0 << false << 0 << true << 0.045;
        QTest::newRow("twelve months to the day") << 1 << 100.0 << false << 3 << false << 0.7;
        QTest::newRow("a second before twelve months") << 1 << 100.0 << false << 3 << false << 0.3;
        QTest::newRow("unsorted statement") << 1 << 60.0 << false << 7 << false << 0.7;
    }
    void weightedCycles() {
        namespace t = client_score_analytics_test_detail;
        const auto cycles = ClientConfidenceScoreAnalytics::buildWeightedCycles(
            t::cycleFixture(QString::fromLatin1(QTest::currentDataTag())), t::kNow);
        QTEST(int(cycles.size()), "count");
        // The row with no cycle ends here; reading first() from an empty list is not allowed.
        if (cycles.isEmpty()) return;
        QTEST(cycles.first().amount, "amount");
        QTEST(cycles.first().open, "open");
        QTEST(cycles.first().days, "days");
        QTEST(cycles.first().settledSameDay, "sameDay");
        QFETCH(double, weight);
        // The weight may be a product of fractions such as 0.7 × 0.15, which binary floating point
        // cannot hold exactly, so it is compared with a tolerance. The value is printed because
        // QVERIFY2 would not show it otherwise.
        QVERIFY2(qAbs(cycles.first().weight - weight) < 1e-12,
                 qPrintable(QString::number(cycles.first().weight)));
    }

    void cycleWithoutDatesOpensNow() {
        namespace t = client_score_analytics_test_detail;
        // mv always stores a date, even an invalid one, so the field has to be reset to be truly
        // absent. Such a debit is taken to open at kNow instead of being dropped.
        ClientAccountEntry debit = t::mv("ADIANTAMENTO", -40, QDateTime(), std::nullopt);
        debit.dataMovimento.reset();
        const auto cycles = ClientConfidenceScoreAnalytics::buildWeightedCycles({debit}, t::kNow);
        QCOMPARE(cycles.size(), 1);
        QCOMPARE(cycles.first().startDate, t::kNow);
        QVERIFY(cycles.first().open);
        QCOMPARE(cycles.first().days, 0);
        // Zero days alone do not make a same-day settlement: this cycle is still open.
        QVERIFY(!cycles.first().settledSameDay);
    }

    // The score is the operational points plus the confidence points actually used. Confidence is
    // scaled down while the credit history is thin, and the total is held back when recent
    // activity is low. A history is not provisional once it has 12 purchases, a credit weight of
    // 10 or, as the row with one purchase shows, 4 months.
    void antiInflation_data() {
        namespace t = client_score_analytics_test_detail;
        QTest::addColumn<int>("confidence");
        QTest::addColumn<QList<double>>("weights");
        QTest::addColumn<int>("monthsAgo");  // -1: no first order
        QTest::addColumn<int>("operational");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("purchases90");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("used");
        QTest::addColumn<bool>("provisional");
        QTest::addColumn<QString>("classification");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<int>("reliability");
        QTest::addColumn<QString>("basis");
        // Without any history 18 of the 50 confidence points remain: 50 × 0.35 = 17.5, rounded up.
        // A provisional result has its own label and basis text, whatever band the score would
        // fall in.
        QTest::newRow("no orders") << 50 << QList<double>{} << -1 << 0 << 0 << 0 << 18 << 18 << true
                                   << "Nota provisória"
                                   << "🟡" << 15
                                   << "Historico ainda curto: 0 compra(s) / 0 ciclo(s) de credito (peso 0,0)";
        // 400 × 0.85 = 340 confidence points would give 380 + 340 = 720. With just 4 purchases in
        // 90 days the score is held at 560, and the used points are reduced to 560 - 380 = 180 so
        // that the parts still add up.
        QTest::newRow("thin recent activity capped")
            << 400 << QList<double>{} << 6 << 380 << 20 << 4 << 560 << 180 << false << "Atenção"
            << "🟠" << 63
            << "Com base em 20 compras e 0 ciclo(s) de credito ao longo de 6 meses (peso 0,0)";
        // One more recent purchase lifts the limit: the full 720 stands, and reliability moves
        // from 63 to 64.
        QTest::newRow("five recent purchases not capped")
            << 400 << QList<double>{} << 6 << 380 << 20 << 5 << 720 << 340 << false << "Bom"
            << "🟡" << 64
            << "Com base em 20 compras e 0 ciclo(s) de credito ao longo de 6 meses (peso 0,0)";
        // 9.99 of weight and 12 purchases: factor 0.99985.
        QTest::newRow("mature by purchases only")
            << 200 << QList<double>{9.99} << -1 << 100 << 12 << 0 << 300 << 200 << false << "Alto risco"
            << "🔴" << 65 << "Com base em 12 compras e 1 ciclo(s) de credito ao longo de 0 meses (peso 10,0)";
        // With no credit weight at all a mature client keeps 85% of the confidence: 300 × 0.85 =
        // 255, and 100 more gives 355. The 0 recent purchases change nothing here, as 355 is
        // already below 560.
        QTest::newRow("factor floor 0.85 without credit")
            << 300 << QList<double>{} << 4 << 100 << 1 << 0 << 355 << 255 << false << "Alto risco"
            << "🔴" << 59 << "Com base em 1 compras e 0 ciclo(s) de credito ao longo de 4 meses (peso 0,0)";
        // Just short of maturity on each count: 11 purchases, 2 months and a weight of 9.99, which
        // the text rounds to 10,0. The factor stops at 0.85, so 170 of 200 points are used,
        // although the weight is almost complete.
        QTest::newRow("short history is provisional")
            << 200 << QList<double>{9.99} << 2 << 100 << 11 << 7 << 270 << 170 << true << "Nota provisória"
            << "🟡" << 55 << "Historico ainda curto: 11 compra(s) / 1 ciclo(s) de credito (peso 10,0)";
        // Five cycles of 0.7 weigh 3.5, and 200 × 0.35 = 70 points are used. The number of cycles
        // would suggest more history than their weight supports.
        QTest::newRow("provisional factor from the weight")
            << 200 << QList<double>{0.7, 0.7, 0.7, 0.7, 0.7} << 1 << 100 << 2 << 2 << 170 << 70 << true
            << "Nota provisória"
            << "🟡" << 19 << "Historico ainda curto: 2 compra(s) / 5 ciclo(s) de credito (peso 3,5)";
        // Two purchases are few, but the weights 5 + 5 reach 10, so the result is mature and all
        // 400 points count: 600 + 400 = 1000.
        QTest::newRow("mature by credit")
            << 400 << QList<double>{5.0, 5.0} << 1 << 600 << 2 << 10 << 1000 << 400 << false << "Excelente"
            << "🟣" << 71
            << "Com base em 2 compras e 2 ciclo(s) de credito ao longo de 1 meses (peso 10,0)";
    }
    void antiInflation() {
        namespace t = client_score_analytics_test_detail;
        QFETCH(int, confidence);
        QFETCH(QList<double>, weights);
        QFETCH(int, monthsAgo);
        QFETCH(int, operational);
        QFETCH(int, total);
        QFETCH(int, purchases90);
        QList<ClientCreditCycleSnapshot> cycles;
        // Only the weight varies between rows; each snapshot is otherwise a settled cycle with the
        // default amount.
        for (double w : weights) cycles.append(t::snapshot(w));
        // -1 stands for a client without a first order, which must reach the function as a missing
        // date and not as a date in the future.
        const std::optional<QDateTime> first =
            monthsAgo < 0 ? std::nullopt : std::optional<QDateTime>(t::kNow.addMonths(-monthsAgo));
        // Has to exist before the call, since it collects what is logged while it is alive.
        vk::test::LogCapture log;
        const ClientAntiInflationResult r = ClientConfidenceScoreAnalytics::applyAntiInflation(
            confidence, cycles, first, t::kNow, operational, total, purchases90);
        // The fetched columns are inputs; QTEST compares each result with the column named in its
        // second argument.
        QTEST(r.score, "score");
        QTEST(r.confidencePoints, "used");
        QTEST(r.provisional, "provisional");
        QTEST(r.classification, "classification");
        QTEST(r.classificationEmoji, "emoji");
        QTEST(r.reliability.percentage, "reliability");
        QTEST(r.basisText, "basis");
        QVERIFY(log.contains(QStringLiteral("[ScoreAntiInflacao] formacao=")));
    }

    void antiInflationLine() {
        namespace t = client_score_analytics_test_detail;
        vk::test::LogCapture log;
        ClientConfidenceScoreAnalytics::applyAntiInflation(
            400, {t::snapshot(0.7), t::snapshot(0.3, false, 0, 50, true)}, t::kNow.addMonths(-6), t::kNow,
            380, 20, 4);
        // Checks the full list, so the call must log exactly one line. The weight is 0.7 + 0.3 =
        // 1.00, which is below 10, while 20 purchases make the client mature. Even at the lowest
        // factor 380 + 340 passes 560, so the 4 recent purchases hold the score there. Numbers in
        // the log use a decimal point, unlike the basis text shown to the user.
        QCOMPARE(log.lines(), QStringList{QStringLiteral(
                                  "[ScoreAntiInflacao] formacao=false maduroCompras=true maduroCredito=false "
                                  "histMeses=6 compras90d=4 comprasTotal=20 ciclos=2 pesoCredito=1.00 "
                                  "nota=560 class=Atenção confiab=Média 54%")});
    }

    // Each limit is tested from both sides: 900, 800, 650 and 500 belong to the band above them,
    // and one point less falls to the next band.
    void classificationBands_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("emoji");
        QTest::newRow("900") << 900 << "Excelente"
                             << "🟣";
        QTest::newRow("899") << 899 << "Muito bom"
                             << "🟢";
        QTest::newRow("800") << 800 << "Muito bom"
                             << "🟢";
        QTest::newRow("799") << 799 << "Bom"
                             << "🟡";
        QTest::newRow("650") << 650 << "Bom"
                             << "🟡";
        QTest::newRow("649") << 649 << "Atenção"
                             << "🟠";
        QTest::newRow("500") << 500 << "Atenção"
                             << "🟠";
        QTest::newRow("499") << 499 << "Alto risco"
                             << "🔴";
    }
    void classificationBands() {
        namespace t = client_score_analytics_test_detail;
        QFETCH(int, score);
        // Zero confidence and no cycles make the operational points the whole score, so a row can
        // aim at an exact value. Thirty purchases avoid the provisional label, and 10 recent ones
        // avoid the cap at 560, which would hide the upper bands.
        const auto r = ClientConfidenceScoreAnalytics::applyAntiInflation(0, {}, t::kNow.addMonths(-12),
                                                                          t::kNow, score, 30, 10);
        QCOMPARE(r.score, score);
        QTEST(r.classification, "label");
        QTEST(r.classificationEmoji, "emoji");
    }

    // The level depends on the percentage, with limits at 75 and 50, except that a provisional
    // result stays low whatever its percentage.
    void reliabilityBands_data() {
        QTest::addColumn<int>("sameDay");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("purchases90");
        QTest::addColumn<bool>("provisional");
        QTest::addColumn<double>("weight");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("emoji");
        // The columns hold plain integers, so the enum values are converted here and r.level is
        // converted the same way in the slot.
        const int alta = int(ClientScoreReliabilityLevel::alta),
                  media = int(ClientScoreReliabilityLevel::media),
                  baixa = int(ClientScoreReliabilityLevel::baixa);
        // One point of weight is worth one point of percentage here: 20.0 gives 75 and 19.0 gives
        // 74, right at the limit between high and medium.
        QTest::newRow("75 is high") << 0 << 0 << 1 << 0 << false << 20.0 << 75 << alta << "Bem fundamentada"
                                    << "🟢";
        QTest::newRow("74 is medium") << 0 << 0 << 1 << 0 << false << 19.0 << 74 << media << "Razoável"
                                      << "🟡";
        // Its single cycle was settled on the same day. Even with 15 months of history the result
        // is 50, the lowest value that still counts as medium.
        QTest::newRow("same-day cycles weigh down")
            << 1 << 15 << 1 << 0 << false << 0.105 << 50 << media << "Razoável"
            << "🟡";
        // One month less brings it to 49 and so to the low level. The text differs from the
        // provisional rows below, which are low for another reason.
        QTest::newRow("49 is low") << 1 << 14 << 1 << 0 << false << 0.045 << 49 << baixa << "Pouco confiável"
                                   << "🔴";
        // All inputs are far beyond what is credited, and the result must stop at exactly 100.
        QTest::newRow("caps on weight, months and purchases")
            << 0 << 40 << 3 << 60 << false << 40.0 << 100 << alta << "Bem fundamentada"
            << "🟢";
        // With nothing known at all the percentage is still 15, never 0.
        QTest::newRow("provisional floor") << 0 << 0 << 0 << 0 << true << 0.0 << 15 << baixa << "Ainda frágil"
                                           << "🔴";
        QTest::newRow("provisional by purchases")
            << 0 << 0 << 0 << 6 << true << 0.7 << 41 << baixa << "Ainda frágil"
            << "🔴";
        // Twenty recent purchases reach no more than 55. A mature client would be rated medium at
        // that figure, but a provisional one remains low.
        QTest::newRow("provisional ceiling")
            << 0 << 0 << 0 << 20 << true << 0.0 << 55 << baixa << "Ainda frágil"
            << "🔴";
    }
    void reliabilityBands() {
        QFETCH(int, sameDay);
        QFETCH(int, months);
        QFETCH(int, cycles);
        QFETCH(int, purchases90);
        QFETCH(bool, provisional);
        QFETCH(double, weight);
        // Four integers come first in the call, so a swapped pair would still compile. Keep their
        // order the same as the columns: same-day cycles, months, cycles, recent purchases.
        const ClientScoreReliability r = client_score_analytics_detail::computeReliability(
            sameDay, months, cycles, purchases90, provisional, weight);
        QTEST(r.percentage, "percentage");
        QTEST(int(r.level), "level");
        QTEST(r.text, "text");
        QTEST(r.emoji, "emoji");
    }

    void historyMonths() {
        namespace t = client_score_analytics_test_detail;
        // No first order gives 0 months, but a first order made just now already gives 1. The last
        // case counts calendar months, December to March, so it gives 3 even though only 79 days
        // separate the two dates.
        QCOMPARE(client_score_analytics_detail::historyMonths(std::nullopt, t::kNow), 0);
        QCOMPARE(client_score_analytics_detail::historyMonths(t::kNow, t::kNow), 1);
        QCOMPARE(client_score_analytics_detail::historyMonths(QDateTime(QDate(2025, 12, 31), QTime(23, 0)),
                                                              t::kNow),
                 3);
    }

    // Debt below one cent counts as none. Above that, an open cycle of more than 30 days makes the
    // debt late. Usage is debt over limit in percent.
    void exposure_data() {
        QTest::addColumn<double>("debt");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("oldOpen");  // an open cycle of more than 30 days
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("usage");
        const int sem = int(ClientExposureStatus::semCreditoAberto),
                  aberto = int(ClientExposureStatus::creditoEmAberto),
                  atraso = int(ClientExposureStatus::creditoEmAtraso);
        // The amount decides before the age of the cycle does. The usage is still worked out from
        // the raw debt: 0.009 of 100 is 0.009%.
        QTest::newRow("0.009 owes nothing even with an old open cycle")
            << 0.009 << 100.0 << true << sem << "🟢"
            << "Não deve nada" << 0.009;
        // 100 owed on a limit of 50 is 200%, so usage may pass 100.
        QTest::newRow("late debt") << 100.0 << 50.0 << true << atraso << "🔴"
                                   << "Tem dívida atrasada" << 200.0;
        // A limit of zero gives a usage of 0 and must not lead to a division by zero.
        QTest::newRow("debt on time") << 100.0 << 0.0 << false << aberto << "🔵"
                                      << "Tem dívida em dia" << 0.0;
        // 2000 on a limit of 100 would be 2000%, which is held at 999.
        QTest::newRow("usage held at 999") << 2000.0 << 100.0 << false << aberto << "🔵"
                                           << "Tem dívida em dia" << 999.0;
    }
    void exposure() {
        namespace t = client_score_analytics_test_detail;
        QFETCH(double, debt);
        QFETCH(double, limit);
        QFETCH(bool, oldOpen);
        // The second cycle is open for 31 or exactly 30 days, one on each side of the limit.
        // Amounts cover open and settled cycles alike: the largest is 300 and the average (300 +
        // 100) / 2 = 200.
        const QList<ClientCreditCycleSnapshot> cycles{t::snapshot(0.7, false, 5, 300),
                                                      t::snapshot(0.7, true, oldOpen ? 31 : 30, 100)};
        const ClientFinancialExposure e =
            ClientConfidenceScoreAnalytics::buildFinancialExposure(t::limitStatus(debt), cycles, limit);
        QTEST(int(e.status), "status");
        QTEST(e.emoji, "emoji");
        QTEST(e.label, "label");
        QFETCH(double, usage);
        QVERIFY(qAbs(e.limitUsagePercent - usage) < 1e-9);
        QCOMPARE(e.openAmount, debt);
        QCOMPARE(e.largestCycleAmount, 300.0);
        QCOMPARE(e.averageCycleAmount, 200.0);
    }

    void summaryAndHealth() {
        namespace t = client_score_analytics_test_detail;
        // Three settled cycles of 4, 9 and 10 days and three open ones of 45, 31 and 12.
        // Settlement times must leave out the open cycles; of those, 45 and 31 are past 30 days,
        // which gives 2 overdue.
        const QList<ClientCreditCycleSnapshot> cycles{
            t::snapshot(0.7, false, 4), t::snapshot(0.7, false, 9), t::snapshot(0.7, false, 10),
            t::snapshot(0.7, true, 45), t::snapshot(0.7, true, 31), t::snapshot(0.7, true, 12)};
        // From 14 March at 23:30 to kNow is less than six full days, yet 6 is expected below: days
        // since a payment are counted between dates, not in blocks of 24 hours.
        const auto status = t::limitStatus(250, 750, t::daysAgo(6, QTime(23, 30)));
        const ClientExecutiveSummary s =
            ClientConfidenceScoreAnalytics::buildExecutiveSummary(status, cycles, 1000, 400, -250);
        QCOMPARE(s, (ClientExecutiveSummary{1000, 250, 750, 400, 8, 45, -250}));  // 23 / 3 = 7.67

        // Days since the last purchase, the settled count and the settled ratio are handed in by
        // the caller; the day figures for settlements and the open and overdue counts come from
        // the cycles.
        const ClientFinancialHealth h = ClientConfidenceScoreAnalytics::buildFinancialHealth(
            cycles, 3, status.lastSettlementDate, t::kNow, 3, 0.5);
        QCOMPARE(h.averageSettleDays, 8);
        QCOMPARE(h.shortestSettleDays, 4);
        QCOMPARE(h.longestSettleDays, 10);
        QCOMPARE(h.openCycles, 3);
        QCOMPARE(h.overdueCycles, 2);
        QCOMPARE(h.settledCount, 3);
        QCOMPARE(h.settledRatio, 0.5);
        QCOMPARE(h.daysSinceLastPurchase, std::optional<int>(3));
        QCOMPARE(h.daysSinceLastFullPayment, std::optional<int>(6));

        // Without cycles or dates the result equals a default-constructed one, so averages over
        // nothing must give 0 and the missing days must stay empty.
        const ClientFinancialHealth empty = ClientConfidenceScoreAnalytics::buildFinancialHealth(
            {}, std::nullopt, std::nullopt, t::kNow, 0, 0);
        QCOMPARE(empty, ClientFinancialHealth());
        QCOMPARE(ClientConfidenceScoreAnalytics::buildExecutiveSummary(t::limitStatus(0), {}, 0, 0, 0),
                 ClientExecutiveSummary());
    }

    // The value is first held between 0 and 100 and then given a tier, with limits at 50, 70 and
    // 85. Thus -5 shows as 0 and 150 as 100.
    void subIndexTiers_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("emoji");
        QTest::newRow("below 0") << -5 << 0 << "Atenção"
                                 << "🔴";
        QTest::newRow("49") << 49 << 49 << "Atenção"
                            << "🔴";
        QTest::newRow("50") << 50 << 50 << "Regular"
                            << "🟠";
        QTest::newRow("69") << 69 << 69 << "Regular"
                            << "🟠";
        QTest::newRow("70") << 70 << 70 << "Muito bom"
                            << "🟡";
        QTest::newRow("84") << 84 << 84 << "Muito bom"
                            << "🟡";
        QTest::newRow("85") << 85 << 85 << "Excelente"
                            << "🟢";
        QTest::newRow("above 100") << 150 << 100 << "Excelente"
                                   << "🟢";
    }
    void subIndexTiers() {
        QFETCH(int, value);
        const ClientDisciplineIndex i = ClientConfidenceScoreAnalytics::presentSubIndex(value);
        QTEST(i.value, "shown");
        QTEST(i.label, "label");
        QTEST(i.emoji, "emoji");
    }

    // Reasons come in a fixed order: score, punctuality, share of debts paid, open debt and, for a
    // provisional result, the short history. The list is compared whole, so order, sign and
    // wording all count.
    void recommendation_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("exposure");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("provisional");
        QTest::addColumn<bool>("evaluable");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QStringList>("reasons");  // "+" or "-" then the text
        const int apto = int(ClientRecommendationLevel::apto),
                  cautela = int(ClientRecommendationLevel::cautela),
                  nao = int(ClientRecommendationLevel::naoRecomendado);
        const int sem = int(ClientExposureStatus::semCreditoAberto),
                  atraso = int(ClientExposureStatus::creditoEmAtraso),
                  aberto = int(ClientExposureStatus::creditoEmAberto);
        QTest::newRow("fit") << 72 << sem << 0 << 820 << false << true << 1.0 << apto
                             << "Pode liberar crédito"
                             << QStringList{"+Nota boa (820 de 1000)", "+Paga com boa pontualidade (72/100)",
                                            "+Quase sempre paga o que deve (100%)",
                                            "+Não tem dívida em aberto"};
        // 600 is still called a good score, but the index of 49 prevents the best level. A client
        // whose payments cannot be judged yet gets a positive reason, so the ratio of 0.0 is not
        // held against him.
        QTest::newRow("600 with index 49")
            << 49 << sem << 0 << 600 << false << false << 0.0 << cautela
            << "Só com limite baixo e acompanhamento"
            << QStringList{"+Nota boa (600 de 1000)", "-Pontualidade no pagamento precisa melhorar (49/100)",
                           "+Ainda não deu tempo de ver se paga bem", "+Não tem dívida em aberto"};
        // One point less turns the score reason negative. An index of 60 and a ratio of 0.8 sit on
        // the positive side, while any open debt counts as a negative reason, even when it is on
        // time.
        QTest::newRow("599") << 60 << aberto << 0 << 599 << false << true << 0.8 << cautela
                             << "Só com limite baixo e acompanhamento"
                             << QStringList{"-Nota fraca (599 de 1000)",
                                            "+Paga com boa pontualidade (60/100)",
                                            "+Quase sempre paga o que deve (80%)", "-Tem dívida em dia"};
        // The ratio is compared before rounding: 0.795 is below 0.8, so the reason is negative
        // although it prints as 80%. A late exposure without an overdue cycle leads to caution,
        // not refusal.
        QTest::newRow("late exposure")
            << 79 << atraso << 0 << 700 << false << true << 0.795 << cautela
            << "Só com limite baixo e acompanhamento"
            << QStringList{"+Nota boa (700 de 1000)", "+Paga com boa pontualidade (79/100)",
                           "-Paga menos de 8 em cada 10 créditos (80%)", "-Tem dívida atrasada"};
        // One overdue cycle outweighs a score of 900 and leads to refusal.
        QTest::newRow("overdue cycle")
            << 79 << aberto << 1 << 900 << false << true << 0.5 << nao << "Melhor não liberar crédito agora"
            << QStringList{"+Nota boa (900 de 1000)", "+Paga com boa pontualidade (79/100)",
                           "-Paga menos de 8 em cada 10 créditos (50%)", "-Tem dívida em dia"};
        // Below 400 the answer is refusal, even with good punctuality and no debt.
        QTest::newRow("below 400") << 79 << sem << 0 << 399 << false << false << 0.0 << nao
                                   << "Melhor não liberar crédito agora"
                                   << QStringList{"-Nota fraca (399 de 1000)",
                                                  "+Paga com boa pontualidade (79/100)",
                                                  "+Ainda não deu tempo de ver se paga bem",
                                                  "+Não tem dívida em aberto"};
        QTest::newRow("provisional adds a fifth reason")
            << 55 << sem << 0 << 18 << true << false << 0.0 << nao << "Melhor não liberar crédito agora"
            << QStringList{"-Nota fraca (18 de 1000)", "-Pontualidade no pagamento precisa melhorar (55/100)",
                           "+Ainda não deu tempo de ver se paga bem", "+Não tem dívida em aberto",
                           "-Ainda tem poucas compras para uma avaliação segura"};
    }
    void recommendation() {
        namespace t = client_score_analytics_test_detail;
        QFETCH(int, index);
        QFETCH(int, exposure);
        QFETCH(int, overdue);
        QFETCH(int, score);
        QFETCH(bool, provisional);
        QFETCH(bool, evaluable);
        QFETCH(double, ratio);
        ClientFinancialExposure e;
        e.status = static_cast<ClientExposureStatus>(exposure);
        // The label is set by hand because the debt reason repeats it. In rows without open credit
        // it holds an unrelated text, and the expected reason shows that it is not used there.
        e.label = e.status == ClientExposureStatus::creditoEmAtraso ? QStringLiteral("Tem dívida atrasada")
                                                                    : QStringLiteral("Tem dívida em dia");
        const ClientManagerialRecommendation r = ClientConfidenceScoreAnalytics::buildRecommendation(
            ClientConfidenceScoreAnalytics::presentSubIndex(index), e, overdue, score, provisional, evaluable,
            1234.5, ratio);
        QTEST(int(r.level), "level");
        QTEST(r.headline, "headline");
        QStringList reasons;
        // Folds the sign into the text so that one string list can check both.
        for (const auto& reason : r.reasons) reasons.append((reason.positive ? "+" : "-") + reason.text);
        QTEST(reasons, "reasons");
        QCOMPARE(r.suggestedLimit, 1234.5);
        // Worked out from the level already checked above, which saves a column; the limit is
        // passed through unchanged, with no cut for a worse level.
        const QString emoji = r.level == ClientRecommendationLevel::apto      ? QStringLiteral("🟢")
                              : r.level == ClientRecommendationLevel::cautela ? QStringLiteral("🟡")
                                                                              : QStringLiteral("🔴");
        QCOMPARE(r.emoji, emoji);
    }

    // Day filters go back a number of days and then to midnight: 30 days before 20 March is 18
    // February. The twelve-month filter goes back by calendar, to the same day of the previous
    // year.
    void filterStarts_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("start");  // empty: no start
        QTest::newRow("d30") << int(ClientEvolutionFilter::d30) << "2026-02-18T00:00:00.000";
        QTest::newRow("d90") << int(ClientEvolutionFilter::d90) << "2025-12-20T00:00:00.000";
        QTest::newRow("d180") << int(ClientEvolutionFilter::d180) << "2025-09-21T00:00:00.000";
        QTest::newRow("m12") << int(ClientEvolutionFilter::m12) << "2025-03-20T00:00:00.000";
        QTest::newRow("all") << int(ClientEvolutionFilter::all) << "";
    }
    void filterStarts() {
        namespace t = client_score_analytics_test_detail;
        QFETCH(int, filter);
        const auto start =
            client_score_analytics_detail::filterStart(static_cast<ClientEvolutionFilter>(filter), t::kNow);
        // The missing start of the "all" filter becomes empty text, so one string column covers
        // both outcomes.
        QTEST(start ? t::iso(*start) : QString(), "start");
    }

    void evolutionBuckets() {
        namespace t = client_score_analytics_test_detail;
        const QDateTime d30(QDate(2026, 2, 18), QTime(0, 0));
        // The first two orders sit on either side of the start of the 30-day window, one second
        // apart but both in February. That makes the February total differ between the filters.
        const QList<ScoreOrder> orders{
            t::order(t::iso(d30), 100, 10),              // exactly at the start: kept
            t::order(t::iso(d30.addSecs(-1)), 999, 99),  // a second earlier: dropped
            t::order(t::iso(QDateTime(QDate(2026, 3, 2), QTime(8, 0))), 50, 5),
            t::order(t::iso(QDateTime(QDate(2026, 3, 19), QTime(8, 0))), 25, -1),
            t::order(QVariant(), 500, 50),  // undated: never counted
        };
        // Credit released is grouped by the month in which a cycle starts. The third cycle lies in
        // January 2025, so it shows up only when the filter has no start.
        const QList<ClientCreditCycleSnapshot> cycles{
            t::snapshot(0.7, false, 2, 300, false, QDateTime(QDate(2026, 3, 1), QTime(9, 0))),
            t::snapshot(0.7, true, 10, 200, false, QDateTime(QDate(2026, 3, 10), QTime(9, 0))),
            t::snapshot(0.7, false, 1, 700, false, QDateTime(QDate(2025, 1, 5), QTime(9, 0))),
        };
        // These entries feed the average open balance. Debts count as positive amounts, an entry
        // without a balance is left out of the divisor, and the credit of 40 must not appear as
        // debt.
        const QList<ClientAccountEntry> movements{
            t::mv("ADIANTAMENTO", -300, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), -300),
            t::mv("PAGAMENTO_CLIENTE", 300, QDateTime(QDate(2026, 3, 3), QTime(9, 0)), 0),
            t::mv("ADIANTAMENTO", -200, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), -200),
            t::mv("OBS", 0, QDateTime(QDate(2026, 3, 11), QTime(9, 0)), std::nullopt),  // no balance: nothing
            t::mv("PAGAMENTO_CLIENTE", 40, QDateTime(QDate(2026, 2, 20), QTime(9, 0)), 40),  // credit only
        };
        const auto profit = [](const ScoreOrder& o) {
            return client_score_detail::readOrderProfitEstimate(o);
        };

        const auto d30Series = ClientConfidenceScoreAnalytics::buildEvolutionSeries(
            cycles, ClientEvolutionFilter::d30, movements, t::kNow, profit, orders);
        QCOMPARE(d30Series.size(), 2);
        // Just the order placed exactly at the start remains in February: 100 with a profit of 10.
        // The month has a movement too, but it is a credit, so the open balance is 0.
        QCOMPARE(d30Series[0], (ClientEvolutionPeriod{"02/2026", 100, 10, 0, 0, 0}));
        QCOMPARE(d30Series[1].label, QStringLiteral("03/2026"));
        // 50 + 25 = 75 bought, and 5 - 1 = 4 profit, so a loss reduces the month. Released credit
        // is 300 + 200 = 500, of which one cycle is settled.
        QCOMPARE(d30Series[1].totalPurchased, 75.0);
        QCOMPARE(d30Series[1].profit, 4.0);
        QCOMPARE(d30Series[1].creditReleased, 500.0);
        QCOMPARE(d30Series[1].settledCredits, 1);
        // Three balances enter: 300 owed, 0 after the payment and 200 owed, about 166.67 on
        // average. The OBS entry would make the divisor 4 if it were counted.
        QCOMPARE(d30Series[1].averageOpenBalance, (300.0 + 0.0 + 200.0) / 3);

        const auto all = ClientConfidenceScoreAnalytics::buildEvolutionSeries(
            cycles, ClientEvolutionFilter::all, movements, t::kNow, profit, orders);
        QStringList labels;
        for (const auto& p : all) labels.append(p.label);
        // Months without any entry (April to December 2025) are left out.
        QCOMPARE(labels, (QStringList{"01/2025", "02/2026", "03/2026"}));
        QCOMPARE(all[0].creditReleased, 700.0);
        // Here the order from one second before the 30-day window belongs to February as well: 100
        // + 999 = 1099.
        QCOMPARE(all[1].totalPurchased, 1099.0);

        // Orders read once give the same series for every chip.
        const auto read = ClientConfidenceScoreAnalytics::readEvolutionOrders(orders, profit);
        // Reading drops the undated order but keeps the one outside the 30 days, because the
        // period is applied later, in buildEvolutionSeries. This is what lets one list serve each
        // filter below.
        QCOMPARE(read.size(), 4);  // the undated order is left out
        QCOMPARE(ClientConfidenceScoreAnalytics::buildEvolutionSeries(cycles, ClientEvolutionFilter::d30,
                                                                      movements, t::kNow, read),
                 d30Series);
        QCOMPARE(ClientConfidenceScoreAnalytics::buildEvolutionSeries(cycles, ClientEvolutionFilter::all,
                                                                      movements, t::kNow, read),
                 all);
    }
};

// As with any Q_OBJECT class defined in a .cpp file, the .moc include has to follow the class.
VK_TEST_CLASS(ClientScoreAnalyticsTest)
#include "test_client_score_analytics.moc"
