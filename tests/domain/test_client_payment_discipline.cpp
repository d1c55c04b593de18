/*
 * Checks how ClientPaymentDisciplineScoring rates a client's credit cycles, first step by step and
 * then as a whole. The early slots cover the agreed term read from a note, the choice of term, the
 * median and the abatement risk; the later ones pass complete cycles to evaluate and check its
 * delta, index and Portuguese text. Cycles come from one helper and are measured against a fixed
 * moment, so no result depends on the clock. The expected numbers are worked out by hand beside
 * the checks, rounding included.
 */
#include "domain/usecases/client_payment_discipline.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace client_payment_discipline_test_detail {

// Passed to evaluate as the current time and used to date the cycles, so that both sides agree.
// The text has no zone offset and is therefore local time.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-20T15:00:00"), Qt::ISODate);

// Builds a consistent cycle: openedAt is derived from days, and settled is the opposite of open.
// Purchases equal the loan of 100, a ratio p of 1 that earns neither bonus nor penalty; tests of
// those change purchased afterwards. abatementPct is given on its own and is not computed from
// abated.
PaymentDisciplineCycleInput input(int days, bool open, double abatementPct, std::optional<int> agreed = {},
                                  std::optional<int> estimated = {}) {
    PaymentDisciplineCycleInput in;
    in.openedAt = kNow.addDays(-days);
    in.lentAmount = 100;
    in.days = days;
    in.open = open;
    in.settled = !open;
    in.purchased = 100;
    in.abated = open ? 10 : 100;
    in.abatementPct = abatementPct;
    in.agreedDays = agreed;
    in.estimatedDays = estimated;
    return in;
}

}  // namespace client_payment_discipline_test_detail

class ClientPaymentDisciplineTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // A number counts as an agreed term when words such as "prazo" or "em" lead up to it; a bare
    // "60 dias" gives nothing. No limit is applied at this stage, so 120 passes through, and
    // clamping is left to inferAgreedSettlementDays.
    void observationTerms_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<int>>("days");
        const std::optional<int> none;
        QTest::newRow("none") << std::optional<QString>() << none;
        QTest::newRow("blank") << std::optional<QString>("  ") << none;
        QTest::newRow("prazo de 20 dias")
            << std::optional<QString>("Prazo de 20 dias") << std::optional<int>(20);
        QTest::newRow("prazo 120d") << std::optional<QString>("prazo 120d") << std::optional<int>(120);
        QTest::newRow("pagar em 15 dias")
            << std::optional<QString>("pagar em 15 dias") << std::optional<int>(15);
        QTest::newRow("60 dias") << std::optional<QString>("60 dias") << none;
        QTest::newRow("2 dias") << std::optional<QString>("2 dias") << none;
        QTest::newRow("3 dia") << std::optional<QString>("em 3 dia") << std::optional<int>(3);
    }
    void observationTerms() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<int>, days);
        QCOMPARE(ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(text), days);
    }

    // The sources are tried in turn: agreed term, estimate, historical median, then 7 days. The
    // first row shows the agreed 60 winning over the estimate of 10 and being cut to 45; the
    // second shows the estimate of 2 winning over the median of 20 and being raised to 3.
    void termInForce_data() {
        QTest::addColumn<std::optional<int>>("estimated");
        QTest::addColumn<std::optional<int>>("median");
        QTest::addColumn<std::optional<int>>("agreed");
        QTest::addColumn<int>("term");
        const std::optional<int> none;
        QTest::newRow("agreed 60 clamped") << std::optional<int>(10) << none << std::optional<int>(60) << 45;
        QTest::newRow("estimate 2 raised") << std::optional<int>(2) << std::optional<int>(20) << none << 3;
        // An agreed term of 0 counts as not given, so the median is used. The last row shows the
        // same for an estimate and a median of 0, which end at the default of 7.
        QTest::newRow("median") << none << std::optional<int>(20) << std::optional<int>(0) << 20;
        QTest::newRow("nothing") << none << none << none << 7;
        QTest::newRow("zero median") << std::optional<int>(0) << std::optional<int>(0) << none << 7;
    }
    void termInForce() {
        QFETCH(std::optional<int>, estimated);
        QFETCH(std::optional<int>, median);
        QFETCH(std::optional<int>, agreed);
        QFETCH(int, term);
        QCOMPARE(ClientPaymentDisciplineScoring::inferAgreedSettlementDays(estimated, median, agreed), term);
    }

    void medianTakesTheUpperMiddle() {
        namespace t = client_payment_discipline_test_detail;
        // The closed cycles sort to 4, 10, 12, 30, and with an even count the upper of the two
        // middle values, 12, is taken.
        QList<PaymentDisciplineCycleInput> in{t::input(30, false, 0), t::input(4, false, 0),
                                              t::input(12, false, 0), t::input(10, false, 0),
                                              t::input(99, true, 0)};
        QCOMPARE(ClientPaymentDisciplineScoring::historicalMedianSettlement(in), 12);
        // Removes the 30, leaving 4, 10, 12 and the median 10. This check shows that the open
        // cycle is skipped: with its 99 days counted, the upper middle would be 12.
        in.removeAt(0);
        QCOMPARE(ClientPaymentDisciplineScoring::historicalMedianSettlement(in), 10);
        QCOMPARE(ClientPaymentDisciplineScoring::historicalMedianSettlement({}), 0);
    }

    // Risk falls in steps from 15 to 0 as the abated share grows, and the score change is 15 − 2 ×
    // risk: a risk of 12 gives −9. The 79.9 row shows that the last step needs a full 80, with no
    // rounding up.
    void abatementRiskAndDelta_data() {
        QTest::addColumn<double>("pct");
        QTest::addColumn<int>("risk");
        QTest::addColumn<int>("delta");
        QTest::newRow("0") << 0.0 << 15 << -15;
        // A percentage that is not a number is treated like 0, the highest risk.
        QTest::newRow("nan") << std::nan("") << 15 << -15;
        QTest::newRow("10") << 10.0 << 12 << -9;
        QTest::newRow("20") << 20.0 << 8 << -1;
        QTest::newRow("30") << 30.0 << 5 << 5;
        QTest::newRow("50") << 50.0 << 2 << 11;
        QTest::newRow("79.9") << 79.9 << 1 << 13;
        QTest::newRow("80") << 80.0 << 0 << 15;
    }
    void abatementRiskAndDelta() {
        QFETCH(double, pct);
        QFETCH(int, risk);
        QFETCH(int, delta);
        QCOMPARE(ClientPaymentDisciplineScoring::abatementRisk(pct), risk);
        // Takes the expected risk from the table, not the computed one, so each function is
        // checked on its own.
        QCOMPARE(ClientPaymentDisciplineScoring::orderAbatementScoreDelta(risk), delta);
    }

    void noInputs() {
        const auto r =
            ClientPaymentDisciplineScoring::evaluate(500, {}, client_payment_discipline_test_detail::kNow);
        QCOMPARE(r.index, 50);
        QCOMPARE(r.delta, 0);
        QCOMPARE(r.text, QStringLiteral("Sem créditos para avaliar pontualidade no pagamento."));
    }

    // An open cycle of 29 days is too recent to judge. The result differs from that for no cycles
    // at all: the index is 55 instead of 50 and the text says why, while the delta stays 0.
    void youngOpenCyclesAreSkipped() {
        namespace t = client_payment_discipline_test_detail;
        const auto r = ClientPaymentDisciplineScoring::evaluate(500, {t::input(29, true, 0)}, t::kNow);
        QCOMPARE(r.index, 55);
        QCOMPARE(r.delta, 0);
        QCOMPARE(r.text, QStringLiteral("Empréstimos recentes — ainda cedo para julgar pontualidade."));
    }

    // With no agreed or estimated term, the term falls back to the median of closed cycles, which
    // is this cycle's own 10 days. The timing part is then scaled by a pressure factor that
    // depends on the score passed in: 0.95 at 500.
    void singleClosedCycleOnItsOwnMedian() {
        namespace t = client_payment_discipline_test_detail;
        // 10 days, term = its own median 10: diff 0, timing 10 × 0.95 = 9.5 -> 10; bonus 0 (p 1);
        // abatement 80 % -> risk 0, +15. Weight cancels out with a single cycle.
        const auto r = ClientPaymentDisciplineScoring::evaluate(500, {t::input(10, false, 80)}, t::kNow);
        // Timing 10, bonus 0 and abatement 15 add up to 25.
        QCOMPARE(r.delta, 25);
        // ((10 + 50) × 0.7 + 15 × 6.667 × 0.3) = 42 + 30 = 72.
        QCOMPARE(r.index, 72);
        QCOMPARE(r.text,
                 QStringLiteral("Prazo combinado: 10 dias. Pagou em 10 dias (no prazo). Abateu 80% do "
                                "material trazido (risco 0/15)."));
    }

    void lateOpenCycleIsHalvedAndWeighted() {
        namespace t = client_payment_discipline_test_detail;
        // Open for 30 days with "prazo 20": diff 10 -> timing -40; pressure at 1000 is 0.4 -> -16;
        // p = 1, not below 0.5 nor 0.75 -> no bonus; abatement 0 -> -15 halved -> -7.5 -> -8.
        const auto r = ClientPaymentDisciplineScoring::evaluate(1000, {t::input(30, true, 0, 20)}, t::kNow);
        // −16 for timing and −8 for abatement; an open cycle carries half the abatement effect
        // because it can still change.
        QCOMPARE(r.delta, -24);
        // ((-40 + 50) × 0.7 + 0) = 7.
        QCOMPARE(r.index, 7);
        QCOMPARE(r.text, QStringLiteral(
                             "Prazo combinado: 20 dias. Pagou em 30 dias (10 dia(s) após o prazo). Abate 0% "
                             "do material no ciclo aberto (risco 15/15, parcial)."));
    }

    // Five identical cycles weigh out to the same result as one, so the numbers test the upper
    // limits and the count tests the length of the text.
    void earlyPaymentAndAFifthTextLeftOut() {
        namespace t = client_payment_discipline_test_detail;
        QList<PaymentDisciplineCycleInput> in;
        for (int i = 0; i < 5; ++i) in << t::input(5, false, 100, 20);
        const auto r = ClientPaymentDisciplineScoring::evaluate(0, in, t::kNow);
        // diff -15 -> 20; pressure 1.35 (1.5 clamped) -> 27; risk 0 -> +15.
        QCOMPARE(r.delta, 40);  // 42 clamped
        // (20 + 50) × 0.7 + 15 × 6.667 × 0.3 = 49 + 30: the most the index reaches.
        QCOMPARE(r.index, 79);
        // Three separators mean four cycle texts; the fifth cycle still counts in the score but is
        // not described.
        QCOMPARE(r.text.count(QStringLiteral(" • ")), 3);
        QVERIFY(r.text.startsWith(
            QStringLiteral("Prazo combinado: 20 dias. Pagou em 5 dias (15 dia(s) antes do prazo).")));
    }

    // Each case starts from a helper cycle and changes purchased, since the ratio of purchases to
    // the loan of 100 decides the bonus or penalty. The timing, bonus and abatement parts are then
    // added into the delta.
    void settledBonusAndUnsettledPenalties() {
        namespace t = client_payment_discipline_test_detail;
        // Settled, abated all and bought 2.5 times the loan: +10.
        PaymentDisciplineCycleInput good = t::input(10, false, 80, 10);
        good.purchased = 250;
        // timing 10 × 0.95 -> 10 (9.5 away from zero), +10 bonus, +15 abatement.
        QCOMPARE(ClientPaymentDisciplineScoring::evaluate(500, {good}, t::kNow).delta, 35);
        // Open 40 days, term 20, bought a third of the loan: -10.
        PaymentDisciplineCycleInput late = t::input(40, true, 80, 20);
        late.purchased = 30;
        // timing -40 × 0.95 = -38; -10; +15 halved -> 7.5 -> 8.
        QCOMPARE(ClientPaymentDisciplineScoring::evaluate(500, {late}, t::kNow).delta, -40);
        // Diff 5 and a purchase of 0.6 of the loan: -5.
        PaymentDisciplineCycleInput mild = t::input(35, true, 80, 30);
        mild.purchased = 60;
        // timing -15 × 0.95 = -14.25 -> -14; -5; +8.
        QCOMPARE(ClientPaymentDisciplineScoring::evaluate(500, {mild}, t::kNow).delta, -11);
    }

    // The index is the score divided by 6, rounded and held between 0 and 100: 300 / 6 = 50, while
    // 700 / 6 is about 117 and is cut to 100.
    void commercialIndex() {
        QCOMPARE(ClientPaymentDisciplineScoring::commercialRelationshipIndex(300), 50);
        QCOMPARE(ClientPaymentDisciplineScoring::commercialRelationshipIndex(3), 1);  // 0.5 away from zero
        QCOMPARE(ClientPaymentDisciplineScoring::commercialRelationshipIndex(700), 100);
        QCOMPARE(ClientPaymentDisciplineScoring::commercialRelationshipIndex(-5), 0);
    }
};

VK_TEST_CLASS(ClientPaymentDisciplineTest)
#include "test_client_payment_discipline.moc"
