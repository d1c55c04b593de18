/*
 * Checks client credit scoring with literal inputs and exact expected points, ratios, limits and
 * Portuguese detail texts. Small builders turn short arguments into account movements, orders,
 * period metrics and loan cycles, and the tests hand these to the scoring functions together with
 * a fixed current moment, so results do not drift with the real clock. Apart from that moment and
 * the time zone set at the start, the tests share no state and do not depend on each other's
 * order. Many inputs sit exactly on a band edge or one step past it, so moving a threshold, a
 * rounding or a word of a detail text shows up as a failing row.
 */
#include "domain/usecases/client_payment_discipline.h"
#include "domain/usecases/client_score_credit.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::client_score_detail;

namespace client_score_credit_test_detail {

// Text without an offset is read as local time. Text that is not an ISO date gives an invalid
// QDateTime rather than an error, so a typo in a literal does not fail here but in whatever
// compares the result.
QDateTime at(const QString& iso) {
    return QDateTime::fromString(iso, Qt::ISODate);
}

// The sign of valor is left to the caller: the tests pass advances as negative and payments as
// positive. The date field is set even when the text cannot be parsed, so a movement with no date
// at all needs an explicit reset afterwards.
ClientAccountEntry mv(qint64 id, const QString& tipo, double valor, const QString& when) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = tipo;
    e.valor = valor;
    e.dataMovimento = at(when);
    return e;
}

// An empty number leaves the key out altogether instead of storing an empty string, which models
// an order that no movement can name. The timestamp stays as text, so unparsable dates reach the
// scoring code as they are.
ScoreOrder order(const QString& number, const QString& when, double total) {
    ScoreOrder o;
    if (!number.isEmpty()) o.insert(QStringLiteral("orderNumber"), number);
    o.insert(QStringLiteral("timestamp"), when);
    o.insert(QStringLiteral("total"), total);
    return o;
}

// Counts one order per distinct day, so orderCount and distinctDays cannot disagree in these
// tests. Profit and weekly visits default to 0 for tests that depend on sales alone.
ClientPeriodMetrics metrics(int days, int distinct, double total, double profit = 0.0, double perWeek = 0.0) {
    ClientPeriodMetrics m;
    m.periodDays = days;
    m.distinctDays = distinct;
    m.orderCount = distinct;
    m.totalValue = total;
    m.profit = profit;
    m.visitsPerWeek = perWeek;
    return m;
}

// The open flag is derived from the missing settlement date, so a cycle built here is never both
// open and settled, nor closed without a date.
LoanCycle cycle(const QString& opened, std::optional<QString> settled, double lent) {
    LoanCycle c;
    c.openedAt = at(opened);
    c.open = !settled;
    if (settled) c.settledAt = at(*settled);
    c.lentAmount = lent;
    return c;
}

// The fixed present for the date-dependent tests. Ages in the cases below are counted back from
// this day and hour, so moving it changes which cycles count as recent, mature or late.
const QDateTime kNow = at(QStringLiteral("2026-03-20T15:00:00"));

}  // namespace client_score_credit_test_detail

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and reads its values with QFETCH; column
// names and types must match between the two.
class ClientScoreCreditTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls this slot before the first test. The date literals carry no offset and several
    // rules work on calendar days, so the zone decides where a day begins.
    void initTestCase() { qputenv("TZ", "America/Sao_Paulo"); }

    // The rows come in pairs around each edge to show that the upper end of a band belongs to it:
    // 30 days still gives 20 points and 31 gives 40, and 730 gives 110 while 731 gives 120.
    void relationshipBands_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("points");
        for (auto [d, p] : std::initializer_list<std::pair<int, int>>{{0, 20},
                                                                      {30, 20},
                                                                      {31, 40},
                                                                      {90, 40},
                                                                      {91, 70},
                                                                      {180, 70},
                                                                      {181, 100},
                                                                      {365, 100},
                                                                      {366, 110},
                                                                      {730, 110},
                                                                      {731, 120}})
            QTest::addRow("%d days", d) << d << p;
    }
    void relationshipBands() {
        QFETCH(int, days);
        QFETCH(int, points);
        QCOMPARE(scoreConfidenceRelationship(days), points);
    }

    // Days are counted by calendar date, not by elapsed time: from 23:59 on the 19th to 15:00 on
    // the 20th is about 15 hours, yet counts as 1. A missing date and a date in the future both
    // give 0, so the result does not go negative.
    void relationshipDaysByCalendar() {
        namespace t = client_score_credit_test_detail;
        QCOMPARE(relationshipDays(std::nullopt, t::kNow), 0);
        QCOMPARE(relationshipDays(t::at("2026-03-19T23:59:00"), t::kNow), 1);
        QCOMPARE(relationshipDays(t::at("2026-04-01T10:00:00"), t::kNow), 0);
        // The earliest date wins, not the first in the list, and the order whose timestamp cannot
        // be parsed is passed over rather than making the result empty.
        QCOMPARE(firstOrderDate({t::order("1", "2026-02-01T10:00:00", 5),
                                 t::order("2", "2026-01-05T10:00:00", 5), t::order("3", "sem data", 5)}),
                 std::optional<QDateTime>(t::at("2026-01-05T10:00:00")));
        QCOMPARE(parseClientSince("  "), std::nullopt);
        // Slashed dates are read day first, so 05/01 is 5 January and not 1 May.
        QCOMPARE(parseClientSince("05/01/2025")->date(), QDate(2025, 1, 5));
    }

    // ScoreOrderSet must give the same answers as the free functions that walk the plain list,
    // because callers may use either. The free functions serve as the reference here, so a rule
    // changed on one side alone breaks the comparison.
    void orderSetAnswersAsTheList() {
        namespace t = client_score_credit_test_detail;
        // The list is out of date order and holds an undated order, two orders at the same instant
        // and a repeated number. The repeat also has the earliest date, so dropping duplicates on
        // one side only would change the first date and the longest gap.
        QList<ScoreOrder> orders{t::order("1", "2026-03-01T10:00:00", 5),
                                 t::order("2", "2026-02-01T10:00:00", 5),
                                 t::order("3", "sem data", 5),
                                 t::order("4", "2026-03-18T08:00:00", 5),
                                 t::order("5", "2026-03-18T08:00:00", 5),
                                 t::order("1", "2026-01-01T10:00:00", 9)};
        const ScoreOrderSet set(orders);
        QCOMPARE(set.firstDate(), firstOrderDate(orders));
        QCOMPARE(set.daysSinceLastSale(t::kNow), daysSinceLastSale(orders, t::kNow));
        QCOMPARE(set.maxPurchaseGapDays(), maxPurchaseGapDays(orders));
        // The start equals the timestamp of order 2 to the second, so both versions must treat the
        // lower bound alike.
        const QDateTime start = t::at("2026-02-01T10:00:00");
        QCOMPARE(set.inPeriod(start, t::kNow).size(), filterOrdersInPeriod(orders, start, t::kNow).size());
        // The first of a repeated number answers.
        QCOMPARE(readOrderTotal(*set.findByNumber(" 1 ")), 5.0);
        QCOMPARE(findOrderByNumber(orders, "1").has_value(), true);
        QVERIFY(!set.findByNumber("9"));
        // With no orders the answer is empty rather than 0, which would read as a sale made today.
        QCOMPARE(ScoreOrderSet().daysSinceLastSale(t::kNow), std::nullopt);
    }

    // Points and wording are decided separately. A balance of -0.005 is worded as a debt of one
    // cent but earns the same 55 points as zero, while +0.005 already earns the 80 of a credit.
    // The limits 500 and 2000 belong to the milder band: one cent over 500 drops the points from
    // 52 to 48.
    void financialBase_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("detail");
        QTest::newRow("a little credit") << 0.005 << 80 << "Saldo credor (R$ 0,01)";
        QTest::newRow("a hair of debt") << -0.005 << 55 << "Saldo devedor (-R$ 0,01)";
        QTest::newRow("zero") << 0.0 << 55 << "Saldo credor (R$ 0,00)";
        QTest::newRow("500 owed") << -500.0 << 52 << "Saldo devedor (-R$ 500,00)";
        QTest::newRow("500.01 owed") << -500.01 << 48 << "Saldo devedor (-R$ 500,01)";
        QTest::newRow("2000 owed") << -2000.0 << 48 << "Saldo devedor (-R$ 2.000,00)";
        QTest::newRow("more") << -2000.5 << 40 << "Saldo devedor (-R$ 2.000,50)";
    }
    void financialBase() {
        namespace t = client_score_credit_test_detail;
        QFETCH(double, balance);
        QFETCH(int, points);
        QFETCH(QString, detail);
        // The arguments run from the end of the window to its start, with the movements between
        // them. The empty list keeps activity points out, so the result is the base for the
        // balance alone.
        const ClientScorePoints r =
            scoreConfidenceFinancial(t::at("2026-03-20T23:59:59"), {}, t::at("2025-03-20T00:00:00"), balance);
        QCOMPARE(r.points, points);
        QCOMPARE(r.detail, detail);
    }

    // Seven abatements count: the six debt reductions and the lowercase payment of 10, which shows
    // that the type is matched without regard to case. The payments count is 2, the lowercase one
    // and the one of 0. Their points stop at 10 however many abatements there are.
    void financialAbatementsCapped() {
        namespace t = client_score_credit_test_detail;
        QList<ClientAccountEntry> m;
        for (int i = 0; i < 6; ++i) m << t::mv(i + 1, "ABATIMENTO_DIVIDA", 10, "2026-02-10T10:00:00");
        m << t::mv(10, "pagamento_cliente", 10, "2026-02-11T10:00:00");
        // A payment of 0 is a payment but no abatement; an old one is outside the window.
        m << t::mv(11, "PAGAMENTO_CLIENTE", 0, "2026-02-12T10:00:00");
        m << t::mv(12, "PAGAMENTO_CLIENTE", 50, "2024-02-12T10:00:00");
        ClientAccountEntry undated = t::mv(13, "PAGAMENTO_CLIENTE", 5, "x");
        // Parsing "x" leaves the field set to an invalid date, and the reset makes it truly empty.
        // Such a movement must stay out of both counts; otherwise the text would say 8 abatements
        // and 3 payments.
        undated.dataMovimento.reset();
        m << undated;
        const ClientScorePoints r =
            scoreConfidenceFinancial(t::at("2026-03-20T23:59:59"), m, t::at("2025-03-20T00:00:00"), -100);
        QCOMPARE(r.points, 62);  // 52 + 10, not 52 + 14
        QCOMPARE(
            r.detail,
            QStringLiteral(
                "Saldo devedor (-R$ 100,00) • 7 abatimento(s) em 12 meses • 2 pagamento(s) em 12 meses"));
    }

    // A cycle covers whole calendar days at both ends, whatever the hours of opening and closing.
    // Opened at 15:30, it still takes in midnight of that day, and closed at 08:00 it runs until
    // 23:59:59.999. The closing moment is passed before the opening.
    void cycleRangeToTheMillisecond() {
        namespace t = client_score_credit_test_detail;
        const QDateTime opening = t::at("2026-03-01T15:30:00");
        const QDateTime closing = t::at("2026-03-10T08:00:00");
        QVERIFY(isWithinCycleRange(t::at("2026-03-01T00:00:00.000"), closing, opening));
        QVERIFY(!isWithinCycleRange(t::at("2026-02-28T23:59:59.999"), closing, opening));
        QVERIFY(isWithinCycleRange(t::at("2026-03-10T23:59:59.999"), closing, opening));
        QVERIFY(!isWithinCycleRange(t::at("2026-03-11T00:00:00.000"), closing, opening));
        const QList<ScoreOrder> orders{t::order("1", "2026-03-10T23:59:59.999", 1),
                                       t::order("2", "2026-03-11T00:00:00", 1), t::order("3", "", 1)};
        // Order 1 falls in the last millisecond, order 2 one millisecond too late, and order 3 has
        // no date and cannot be placed in the cycle.
        QCOMPARE(ordersBetween(orders, closing, opening).size(), 1);
    }

    // The purchased total joins orders dated inside the cycle with orders outside it that purchase
    // movements name. Here that is 40 + 10 by date plus 60 by name, 110 in all. Adding order 7
    // once per movement would give 170, and adding order 5 again would give 150.
    void purchasedCountsAnOrderOnce() {
        namespace t = client_score_credit_test_detail;
        const LoanCycle c = t::cycle("2026-03-01T10:00:00", QStringLiteral("2026-03-05T10:00:00"), 100);
        // Order 7 is dated before the cycle but two purchase movements in the cycle name it.
        const QList<ScoreOrder> orders{t::order("5", "2026-03-02T10:00:00", 40),
                                       t::order("7", "2026-02-01T10:00:00", 60),
                                       t::order("", "2026-03-03T10:00:00", 10)};
        QList<ClientAccountEntry> m;
        for (qint64 id : {1, 2}) {
            ClientAccountEntry e = t::mv(id, "ABATIMENTO_DIVIDA", 30, "2026-03-04T10:00:00");
            e.pedidoId = 7;
            e.tipoPedido = QStringLiteral("compra");
            m << e;
        }
        ClientAccountEntry sale = t::mv(3, "ABATIMENTO_DIVIDA", 30, "2026-03-04T10:00:00");
        sale.pedidoId = 5;  // already in range
        sale.tipoPedido = QStringLiteral("C");
        m << sale;
        const ScoreOrderSet set(orders);
        QCOMPARE(purchasedTotalInCycle(c, m, t::kNow, set), 110.0);
        // Abatements add up per movement, not per order, so the three entries of 30 give 90 even
        // though two of them name the same order.
        QCOMPARE(cycleAbatedTotal(m, *c.settledAt, c.openedAt), 90.0);
        const CreditCycleMetrics metrics = computeCreditCycleMetrics(c, m, t::kNow, set);
        QCOMPARE(metrics.abatedRatio, 90.0 / 110.0);
        QCOMPARE(metrics.days, 4);
        // From 1 to 5 March is 4 days, which falls in the speed band that runs to 7 days.
        QCOMPARE(metrics.speedScore, 95.0);
    }

    // The ratio divides by purchases when there are any and by the amount lent otherwise. In the
    // first row dividing by the 50 lent would give 1.6, cut to 1.5, so the expected 0.8 shows that
    // purchases take precedence. With neither amount the ratio is 0 instead of a division by zero.
    void abatedRatioFallbacks_data() {
        QTest::addColumn<double>("purchased");
        QTest::addColumn<double>("lent");
        QTest::addColumn<double>("abated");
        QTest::addColumn<double>("ratio");
        QTest::newRow("by purchases") << 100.0 << 50.0 << 80.0 << 0.8;
        QTest::newRow("clamped to 1.5") << 10.0 << 50.0 << 80.0 << 1.5;
        QTest::newRow("by the amount lent") << 0.0 << 160.0 << 80.0 << 0.5;
        QTest::newRow("nothing lent") << 0.0 << 0.0 << 80.0 << 0.0;
    }
    void abatedRatioFallbacks() {
        namespace t = client_score_credit_test_detail;
        QFETCH(double, purchased);
        QFETCH(double, lent);
        QFETCH(double, abated);
        QFETCH(double, ratio);
        const LoanCycle c = t::cycle("2026-03-01T10:00:00", QStringLiteral("2026-03-05T10:00:00"), lent);
        QList<ScoreOrder> orders;
        // Zero purchases means no order at all, not an order worth 0.
        if (purchased > 0) orders << t::order("9", "2026-03-02T10:00:00", purchased);
        const QList<ClientAccountEntry> m{t::mv(1, "PAGAMENTO_CLIENTE", abated, "2026-03-05T09:00:00")};
        QCOMPARE(computeCreditCycleMetrics(c, m, t::kNow, ScoreOrderSet(orders)).abatedRatio, ratio);
    }

    // An open cycle keeps the full score for its band through day 30 and is multiplied by 0.85 on
    // day 31, giving 62 × 0.85 = 52.7. Closed cycles get the plain band value.
    void speedBands_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("open");
        QTest::addColumn<double>("speed");
        QTest::newRow("1") << 1 << false << 100.0;
        QTest::newRow("7") << 7 << false << 95.0;
        QTest::newRow("14") << 14 << false << 88.0;
        QTest::newRow("30 open, no factor") << 30 << true << 78.0;
        QTest::newRow("31 open") << 31 << true << 62.0 * 0.85;
        QTest::newRow("90") << 90 << false << 48.0;
        QTest::newRow("120") << 120 << false << 32.0;
        QTest::newRow("121") << 121 << false << 18.0;
    }
    void speedBands() {
        QFETCH(int, days);
        QFETCH(bool, open);
        QFETCH(double, speed);
        QCOMPARE(settlementSpeedScore(days, open), speed);
    }

    void maturity() {
        namespace t = client_score_credit_test_detail;
        QVERIFY(isImmatureOpenCycle(t::cycle("2026-02-19T15:00:01", std::nullopt, 10), t::kNow));   // 29 days
        // February 2026 has 28 days, so 18 February to 20 March is 10 + 20 = 30 days. At 30 days
        // an open cycle is already mature.
        QVERIFY(!isImmatureOpenCycle(t::cycle("2026-02-18T15:00:00", std::nullopt, 10), t::kNow));  // 30 days
    }

    // Three cases are kept apart: no credit at all gives 25 points, only a recent open loan gives
    // 40 and no verdict, and anything older or settled is judged by the share repaid.
    void recoveryHistory() {
        namespace t = client_score_credit_test_detail;
        ClientRecoveryHistory none = scoreRecoveryHistory({}, t::kNow);
        QCOMPARE(none.points, 25);
        QCOMPARE(none.detail,
                 QStringLiteral(
                     "Sem operações de crédito — 25 pts (sem prova de quitação). Índice de quitação: n/a"));
        const ClientRecoveryHistory young =
            scoreRecoveryHistory({t::cycle("2026-03-10T10:00:00", std::nullopt, 10)}, t::kNow);
        QCOMPARE(young.points, 40);
        QCOMPARE(young.detail,
                 QStringLiteral(
                     "Empréstimo recente — ainda cedo para medir se paga bem (1 crédito(s) em aberto)."));
        QVERIFY(!young.hasEvaluableCredits);
        // The settled cycle counts although it opened only 19 days ago, because the waiting period
        // concerns open cycles. The other has been open for 40 days and counts as unpaid, hence 1
        // of 2.
        const ClientRecoveryHistory half =
            scoreRecoveryHistory({t::cycle("2026-03-01T10:00:00", QStringLiteral("2026-03-19T10:00:00"), 10),
                                  t::cycle("2026-02-08T10:00:00", std::nullopt, 10)},
                                 t::kNow);
        QCOMPARE(half.points, 20);
        QCOMPARE(half.settledCount, 1);
        QCOMPARE(half.settledRatio, 0.5);
        QVERIFY(half.hasEvaluableCredits);
        QCOMPARE(half.detail, QStringLiteral("Pagou 1 de 2 crédito(s) já avaliáveis (50%)."));
    }

    void creditExperience() {
        namespace t = client_score_credit_test_detail;
        const ScoreOrderSet noOrders;
        // With no cycles, a debt of one cent is still treated as no debt and gives the neutral 25.
        // At two cents the same empty history gives 0, since money is owed that no movement
        // explains.
        QCOMPARE(scoreCreditExperience({}, {}, t::kNow, noOrders, -0.01).points, 25);
        const ClientScorePoints owing = scoreCreditExperience({}, {}, t::kNow, noOrders, -0.02);
        QCOMPARE(owing.points, 0);
        QCOMPARE(owing.detail,
                 QStringLiteral("Tem saldo em aberto, mas sem movimentos claros do empréstimo."));
        QCOMPARE(scoreCreditExperience({t::cycle("2026-03-10T10:00:00", std::nullopt, 10)}, {}, t::kNow,
                                       noOrders, -10)
                     .points,
                 40);
        // Two closed cycles, settled in a day, nothing bought, each fully abated by a payment.
        const QList<LoanCycle> two{
            t::cycle("2026-03-18T10:00:00", QStringLiteral("2026-03-19T10:00:00"), 100),
            t::cycle("2026-03-16T10:00:00", QStringLiteral("2026-03-17T09:00:00"), 100)};
        const QList<ClientAccountEntry> paid{t::mv(1, "PAGAMENTO_CLIENTE", 100, "2026-03-19T10:00:00"),
                                             t::mv(2, "PAGAMENTO_CLIENTE", 100, "2026-03-17T09:00:00")};
        const ClientScorePoints r = scoreCreditExperience(two, paid, t::kNow, noOrders, 0);
        // Speed 100 each, each cycle's range holding its own payment only: ratios 1 and 1.
        // (0.6 × 100 + 0.4 × 100) × 0.88 + 2.5 × 2 = 93.
        QCOMPARE(r.points, 93);
        QCOMPARE(r.detail,
                 QStringLiteral(
                     "Em média quita ~100% do que compra • paga em ritmo 100/100 • já quitou 2 vez(es)"));
        // A debtor whose open loan of 40 days has barely been paid.
        const QList<LoanCycle> late{t::cycle("2026-02-08T10:00:00", std::nullopt, 1000)};
        const ClientScorePoints bad = scoreCreditExperience(
            late, {t::mv(1, "PAGAMENTO_CLIENTE", 50, "2026-03-01T10:00:00")}, t::kNow, noOrders, -950);
        QCOMPARE(bad.points, 0);
        QCOMPARE(bad.detail, QStringLiteral("Empréstimo em aberto e ainda pagou pouco do que deve."));
        QCOMPARE(maiorEmprestimoQuitado(two), 100.0);
        // An open loan does not count however large it is: 1000 was lent here, but nothing has
        // been settled.
        QCOMPARE(maiorEmprestimoQuitado(late), 0.0);
    }

    // The cycles open and close on the same day with nothing lent or bought, so the speed score is
    // full and the ratio is 0. That leaves the speed part and the bonus for closed cycles as the
    // whole result. Identical cycles are counted separately.
    void fiveClosedCyclesCapTheBonus() {
        namespace t = client_score_credit_test_detail;
        QList<LoanCycle> cycles;
        for (int i = 0; i < 5; ++i)
            cycles << t::cycle("2026-03-20T10:00:00", QStringLiteral("2026-03-20T11:00:00"), 0);
        // Speed 100, ratio 0: 60 × 0.88 = 52.8, + 12 (12.5 capped) = 64.8.
        QCOMPARE(scoreCreditExperience(cycles, {}, t::kNow, ScoreOrderSet(), 0).points, 65);
        cycles.resize(2);
        QCOMPARE(scoreCreditExperience(cycles, {}, t::kNow, ScoreOrderSet(), 0).points, 58);  // 52.8 + 5
    }

    // Movements are matched to the cycle by calendar day: those at 18:00 and 19:00 belong to an
    // opening at 09:00, while one from the next day does not. The 12 days in the term field win
    // over the 20 written in the note, although the note is listed first; the note is used when no
    // entry of that day has a term.
    void agreedDaysForACycle() {
        namespace t = client_score_credit_test_detail;
        const QDateTime opening = t::at("2026-03-01T09:00:00");
        ClientAccountEntry withText = t::mv(1, "ADIANTAMENTO", -100, "2026-03-01T18:00:00");
        withText.observacao = QStringLiteral("Prazo de 20 dias");
        ClientAccountEntry withTerm = t::mv(2, "PERMUTA", -100, "2026-03-01T19:00:00");
        withTerm.prazoDias = 12;
        ClientAccountEntry otherDay = t::mv(3, "ADIANTAMENTO", -100, "2026-03-02T10:00:00");
        otherDay.prazoDias = 5;
        QCOMPARE(parseAgreedDaysForCycle({withText, withTerm, otherDay}, opening), std::optional<int>(12));
        QCOMPARE(parseAgreedDaysForCycle({withText, otherDay}, opening), std::optional<int>(20));
        QCOMPARE(parseAgreedDaysForCycle({otherDay}, opening), std::nullopt);
    }

    // The estimate turns the amount into a number of visits, rounded up, and then into days at the
    // pace of the chosen period. Periods with at least two visit days are tried in the order 30,
    // 90, 15, and a period with a single visit day is a last resort.
    void repaymentEstimate_data() {
        // Distinct days and sales of the 15-, 30- and 90-day periods.
        QTest::addColumn<QList<int>>("distinct");
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("days");
        QTest::newRow("nothing owed") << QList<int>{0, 3, 0} << QList<double>{0, 900, 0} << 0.0 << 0;
        // 30 days with 3 visit days of 900: 150 a visit; 1000 / 150 = 6.67 -> 7 visits; 7 × 30 / 3 = 70.
        QTest::newRow("30 days first") << QList<int>{0, 3, 9} << QList<double>{0, 900, 9000} << 1000.0 << 70;
        // 30 days has one visit day: 90 days with 3 wins; 3000 / 3 × 0.5 = 500 -> 2 visits; 2 × 90 / 3 = 60.
        QTest::newRow("90 days next") << QList<int>{0, 1, 3} << QList<double>{0, 100, 3000} << 1000.0 << 60;
        // 15 days with 2 wins over 90 days with 1: 100 a visit -> 3 visits; 3 × 15 / 2 = 22.5 -> 23.
        QTest::newRow("15 days before one-day periods")
            << QList<int>{2, 0, 1} << QList<double>{400, 0, 50} << 250.0 << 23;
        // Half of 200 over one visit is 100, so 250 takes 3 visits, and 3 × 15 / 1 = 45 days.
        QTest::newRow("one day of 15 last") << QList<int>{1, 0, 0} << QList<double>{200, 0, 0} << 250.0 << 45;
        // Visits without sales bring nothing to repay with, so the answer is 0 and not a division
        // by a value of 0 per visit.
        QTest::newRow("no sales") << QList<int>{0, 4, 0} << QList<double>{0, 0, 0} << 250.0 << 0;
    }
    void repaymentEstimate() {
        namespace t = client_score_credit_test_detail;
        QFETCH(QList<int>, distinct);
        QFETCH(QList<double>, totals);
        QFETCH(double, amount);
        QFETCH(int, days);
        // Profit keeps its default of 0 in all three periods, so the expected days rest on sales
        // and visit days alone.
        const ClientPeriodMetrics m15 = t::metrics(15, distinct[0], totals[0]);
        const ClientPeriodMetrics m30 = t::metrics(30, distinct[1], totals[1]);
        const ClientPeriodMetrics m90 = t::metrics(90, distinct[2], totals[2]);
        QCOMPARE(computeRepaymentEstimate(m15, m30, m90, amount), days);
    }

    // Two orders share a number, the first listed dated before the cycle and the second inside
    // it: the number counts as in range, so the movement naming it adds nothing again.
    void repeatedNumberCountsByTheOrderInRange() {
        namespace t = client_score_credit_test_detail;
        const LoanCycle c = t::cycle("2026-03-01T10:00:00", QStringLiteral("2026-03-05T10:00:00"), 100);
        const QList<ScoreOrder> orders{t::order("7", "2026-02-01T10:00:00", 60),
                                       t::order("7", "2026-03-02T10:00:00", 40)};
        ClientAccountEntry e = t::mv(1, "ABATIMENTO_DIVIDA", 30, "2026-03-04T10:00:00");
        e.pedidoId = 7;
        e.tipoPedido = QStringLiteral("compra");
        const ScoreOrderSet set(orders);
        // The order of 40 is in range by its own date. Looking number 7 up by its first entry
        // would find the order of 60, dated outside, and wrongly raise the total to 100.
        QCOMPARE(purchasedTotalInCycle(c, {e}, t::kNow, set), 40.0);
        // The movement of 30 is set against the order in range: 30 / 40 = 75%. Against the order
        // of 60 it would be 50%.
        QCOMPARE(weightedOrderAbatementPctInCycle(c, {e}, t::kNow, set), 75.0);
    }

    // The percentage weighs each order in range by its value and limits its abatement to its own
    // total, so overpaying one order cannot hide another left unpaid.
    void weightedAbatementPct() {
        namespace t = client_score_credit_test_detail;
        const LoanCycle c = t::cycle("2026-03-01T10:00:00", QStringLiteral("2026-03-10T10:00:00"), 500);
        // Order 1 (200) in range abated by 150 + 100 (capped at 200); order 2 (300) not abated;
        // order 3 out of range but abated in range (skipped: dated outside).
        const QList<ScoreOrder> orders{t::order("1", "2026-03-02T10:00:00", 200),
                                       t::order("2", "2026-03-03T10:00:00", 300),
                                       t::order("3", "2026-01-03T10:00:00", 100)};
        QList<ClientAccountEntry> m;
        for (auto [id, value, ped] : std::initializer_list<std::tuple<qint64, double, qint64>>{
                 {1, 150, 1}, {2, 100, 1}, {3, 90, 3}}) {
            ClientAccountEntry e = t::mv(id, "ABATIMENTO_DIVIDA", value, "2026-03-04T10:00:00");
            e.pedidoId = ped;
            m << e;
        }
        // Order 1 gives min(250, 200) = 200 and order 2 gives 0, so 200 / 500 = 40%. Without the
        // limit per order it would be 250 / 500 = 50%.
        QCOMPARE(weightedOrderAbatementPctInCycle(c, m, t::kNow, ScoreOrderSet(orders)), 40.0);
        // No order of its own: abated over purchased, clamped to 150.
        const QList<ScoreOrder> unnumbered{t::order("", "2026-03-02T10:00:00", 100)};
        // The three movements add up to 340 against 100 purchased, which is 340% before the clamp.
        QCOMPARE(weightedOrderAbatementPctInCycle(c, m, t::kNow, ScoreOrderSet(unnumbered)), 150.0);
        QCOMPARE(weightedOrderAbatementPctInCycle(c, {}, t::kNow, ScoreOrderSet()), 0.0);
    }

    // The penalties add up and their texts are joined with a bullet. The rows mostly trigger one
    // cause at a time around its threshold: a gap of 44 days costs 15 and one of 45 costs 25. In
    // the last row the text for a late advance replaces the one for an advance merely open.
    void behaviouralAdjustment_data() {
        QTest::addColumn<bool>("lateCycle");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("gap");
        QTest::addColumn<std::optional<int>>("daysSince");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("detail");
        // A table cell must have exactly the type of its column, so an absent value is passed as a
        // typed empty optional and a present one is wrapped, not given as a plain int.
        const std::optional<int> none;
        QTest::newRow("nothing") << false << 0.0 << 0.0 << 29 << none << 10.0 << 0
                                 << "Sem atraso relevante de adiantamento nem queda anômala de ritmo.";
        // An open balance of 100 against a limit of 120 is about 83% used. In the next row the
        // limit is 0, so no share can be worked out and the milder 8 points apply.
        QTest::newRow("limit nearly used") << false << -100.0 << 120.0 << 0 << none << 10.0 << -20
                                           << "já usou quase todo o limite de adiantamento";
        QTest::newRow("no limit") << false << -100.0 << 0.0 << 0 << none << 10.0 << -8
                                  << "tem adiantamento em aberto (sucesso normal em sucata)";
        QTest::newRow("gap 45") << false << 0.0 << 0.0 << 45 << none << 10.0 << -25
                                << "ficou 45 dia(s) sem comprar (pausa relevante no histórico)";
        QTest::newRow("gap 44") << false << 0.0 << 0.0 << 44 << none << 10.0 << -15
                                << "ficou 44 dia(s) sem comprar (pausa no histórico)";
        QTest::newRow("gone 40 of 10") << false << 0.0 << 0.0 << 0 << std::optional<int>(40) << 10.0 << -30
                                       << "sumiu bem além do ritmo usual (40 dia(s); médio ≈ 10,0d)";
        // The absence is measured against the client's own interval: 26 days is 2.6 times the
        // usual 10 and costs 15, while 40 days is 4 times and costs 30.
        QTest::newRow("26 of 10") << false << 0.0 << 0.0 << 0 << std::optional<int>(26) << 10.0 << -15
                                  << "entregas recentes abaixo do ritmo médio dos últimos 30 dias";
        // An interval of 0 is replaced by 15 days, which makes 60 days 4 times the usual pace and
        // avoids a division by zero. The text shows the replaced value.
        QTest::newRow("no interval is 15") << false << 0.0 << 0.0 << 0 << std::optional<int>(60) << 0.0 << -30
                                           << "sumiu bem além do ritmo usual (60 dia(s); médio ≈ 15,0d)";
        QTest::newRow("all at their worst")
            << true << -100.0 << 0.0 << 95 << std::optional<int>(100) << 10.0 << -80
            << "adiantamento/permuta atrasado no prazo combinado • ficou 95 dia(s) sem comprar (ausência "
               "grave no "
               "histórico) • sumiu bem além do ritmo usual (100 dia(s); médio ≈ 10,0d)";
    }
    void behaviouralAdjustment() {
        namespace t = client_score_credit_test_detail;
        QFETCH(bool, lateCycle);
        QFETCH(double, balance);
        QFETCH(double, limit);
        QFETCH(int, gap);
        QFETCH(std::optional<int>, daysSince);
        QFETCH(double, interval);
        QFETCH(int, points);
        QFETCH(QString, detail);
        QList<LoanCycle> cycles{t::cycle("2026-03-10T10:00:00", std::nullopt, 100)};
        // This cycle is 47 days old and still open, which is late. The one above, at 10 days, is
        // present in each row and must not cost anything by itself.
        if (lateCycle) cycles << t::cycle("2026-02-01T10:00:00", std::nullopt, 100);
        const ClientScorePoints r =
            computeBehavioralAdjustments(cycles, daysSince, gap, t::kNow, interval, limit, balance);
        QCOMPARE(r.points, points);
        QCOMPARE(r.detail, detail);
    }

    // The first four rows change one input at a time from a good client, so each shows the effect
    // of a single factor. The last row fails on several conditions at once.
    void suggestedLimit_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("distinct90");
        QTest::addColumn<double>("largest");
        QTest::addColumn<int>("gap");
        QTest::addColumn<std::optional<int>>("daysSince");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("detail");
        const QString ok = QStringLiteral(
            "Limite baseado no lucro recente e no maior valor já quitado, ajustado pela nota: ");
        QTest::newRow("capped by twice the largest")
            << 900 << 16 << 1000.0 << 0 << std::optional<int>(5) << 2000.0 << ok + "R$ 2.000,00.";
        // With 8 visit days instead of 16 the limit falls to 1500, under the ceiling of 2000 that
        // decided the row above.
        QTest::newRow("half the presence")
            << 900 << 8 << 1000.0 << 0 << std::optional<int>(5) << 1500.0 << ok + "R$ 1.500,00.";
        // With the same inputs as the first row except the score, 500 is a quarter of that row's
        // 2000. One point less, in the next row, gives no limit at all.
        QTest::newRow("score 300 a quarter")
            << 300 << 16 << 1000.0 << 0 << std::optional<int>(5) << 500.0 << ok + "R$ 500,00.";
        QTest::newRow("score 299 blocks") << 299 << 16 << 1000.0 << 0 << std::optional<int>(5) << 0.0
                                          << "Limite R$ 0,00 — nota 299 baixa demais.";
        // The reasons are gathered in a fixed order and joined with semicolons instead of stopping
        // at the first, so the text tells the reader everything that stands in the way.
        QTest::newRow("every reason")
            << 100 << 0 << 0.0 << 60 << std::optional<int>(31) << 0.0
            << "Limite R$ 0,00 — sem movimentação nos últimos 90 dias; nota 100 baixa demais; sem crédito já "
               "quitado (adiantamento/permuta); ausência longa de 60 dia(s) no histórico de compras; inativo "
               "há 31 "
               "dia(s) desde a última venda.";
    }
    void suggestedLimit() {
        namespace t = client_score_credit_test_detail;
        QFETCH(int, score);
        QFETCH(int, distinct90);
        QFETCH(double, largest);
        QFETCH(int, gap);
        QFETCH(std::optional<int>, daysSince);
        QFETCH(double, limit);
        QFETCH(QString, detail);
        // 30 days: interval 10 (4 distinct days over 30 days), 2000 of profit.
        const ClientPeriodMetrics m30 = t::metrics(30, 4, 5000, 2000);
        // Sales drop to 0 along with the visit days, so the period does not claim sales without a
        // visit.
        const ClientPeriodMetrics m90 = t::metrics(90, distinct90, distinct90 > 0 ? 9000 : 0, 2000);
        const ClientCreditLimitSuggestion r = calculateCreditLimit(daysSince, gap, m30, m90, score, largest);
        QCOMPARE(r.limit, limit);
        QCOMPARE(r.detail, detail);
    }
};

// Because Q_OBJECT is used in a .cpp file, the generated moc code has to be included here, after
// the full class definition; without it the class's meta-object would not link.
VK_TEST_CLASS(ClientScoreCreditTest)
#include "test_client_score_credit.moc"
