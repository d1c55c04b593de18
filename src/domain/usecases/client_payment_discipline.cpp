/*
 * Grades how punctually a client repays its loans and turns the loan cycles into an index, a score
 * delta and a text. The evaluation takes one median from the closed cycles, derives each cycle's
 * term with it as last resort, then grades the days early or late and the share of material
 * abated. Each cycle's grades are added under its weight and the sums are divided by the total
 * weight at the end, so many cycles do not inflate the result. The note parser and the
 * relationship index stand apart from that path.
 */
#include "domain/usecases/client_payment_discipline.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vk {

namespace client_payment_discipline_detail {

// diff is days paid minus days agreed, so negative means early. The scale is lopsided: at best 20
// for paying early, down to -150 for lateness, with the steepest drop between 23 days late (-40)
// and 24 (-120).
int timingPoints(int diff) {
    if (diff <= -4) return 20;
    if (diff <= -1) return 15;
    if (diff == 0) return 10;
    if (diff <= 3) return -5;
    if (diff <= 7) return -15;
    if (diff <= 23) return -40;
    if (diff <= 45) return -120;
    return -150;
}

// Whole days of elapsed time from `from` to `to`, at least 0.
int elapsedDays(const QDateTime& from, const QDateTime& to) {
    const qint64 ms = from.msecsTo(to);
    return ms <= 0 ? 0 : static_cast<int>(ms / 86400000);
}

}  // namespace client_payment_discipline_detail

int ClientPaymentDisciplineScoring::inferAgreedSettlementDays(std::optional<int> estimatedDays,
                                                              std::optional<int> historicalMedian,
                                                              std::optional<int> agreedDays) {
    // Zero and negative values count as missing and fall through to the next source, while a
    // positive one is used even if it must be clamped: 2 becomes 3 and 120 becomes 45.
    if (agreedDays && *agreedDays > 0) return std::clamp(*agreedDays, 3, 45);
    if (estimatedDays && *estimatedDays > 0) return std::clamp(*estimatedDays, 3, 45);
    if (historicalMedian && *historicalMedian > 0) return std::clamp(*historicalMedian, 3, 45);
    return 7;
}

int ClientPaymentDisciplineScoring::historicalMedianSettlement(
    const QList<PaymentDisciplineCycleInput>& inputs) {
    QList<int> days;
    for (const auto& in : inputs)
        if (!in.open) days.append(in.days);
    if (days.isEmpty()) return 0;
    std::sort(days.begin(), days.end());
    // With an even count this is the upper of the two middle values: 5, 9, 12 and 20 give 12.
    return days.at(days.size() / 2);
}

int ClientPaymentDisciplineScoring::abatementRisk(double v) {
    // A NaN would fail each comparison below and come out as 0, the lowest risk, so non-finite
    // input is graded as nothing abated.
    if (!std::isfinite(v)) v = 0.0;
    if (v <= 0.009) return 15;
    if (v <= 10) return 12;
    if (v <= 20) return 8;
    if (v <= 30) return 5;
    if (v <= 50) return 2;
    if (v < 80) return 1;
    return 0;
}

int ClientPaymentDisciplineScoring::orderAbatementScoreDelta(int risk) {
    // Maps risk 0 to 15, risk 5 to 5 and risk 15 to -15.
    return std::clamp(15 - 2 * std::clamp(risk, 0, 15), -15, 15);
}

std::optional<int> ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(
    const std::optional<QString>& observacao) {
    if (!observacao || observacao->trimmed().isEmpty()) return std::nullopt;
    const QString text = observacao->toLower();
    static const QRegularExpression term(QStringLiteral("prazo\\s*(?:de\\s*)?(\\d{1,3})\\s*d"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression days(QStringLiteral("(\\d{1,3})\\s*dias?"));
    const QRegularExpressionMatch t = term.match(text);
    // A number after "prazo" is returned without the range test applied to a bare "dias", so 120
    // can come out here.
    if (t.hasMatch()) return t.captured(1).toInt();
    const QRegularExpressionMatch d = days.match(text);
    if (d.hasMatch()) {
        const int value = d.captured(1).toInt();
        if (value >= 3 && value <= 45) return value;
    }
    return std::nullopt;
}

int ClientPaymentDisciplineScoring::commercialRelationshipIndex(int operationalShare) {
    // A share of 600 is the full 100, so 300 gives 50; the double divisor keeps the fraction until
    // rounding.
    return std::clamp(client_score_detail::roundHalfAway(operationalShare / 600.0 * 100.0), 0, 100);
}

ClientPaymentDisciplineEvaluation ClientPaymentDisciplineScoring::evaluate(
    int preScore, const QList<PaymentDisciplineCycleInput>& inputs, const QDateTime& now) {
    namespace d = client_payment_discipline_detail;
    using client_score_detail::roundHalfAway;
    ClientPaymentDisciplineEvaluation result;
    if (inputs.isEmpty()) {
        result.text = QStringLiteral("Sem créditos para avaliar pontualidade no pagamento.");
        return result;
    }
    const int median = historicalMedianSettlement(inputs);
    // Multiplier for the timing points: 0.4 at a score of 1000, 0.95 at 500, and capped at 1.35
    // near 0. It scales penalties and rewards alike.
    const double pressure =
        std::clamp((1.0 - std::clamp(preScore / 1000.0, 0.0, 1.0)) * 1.1 + 0.4, 0.4, 1.35);
    double indexSum = 0.0;
    double deltaSum = 0.0;
    double weights = 0.0;
    QStringList texts;
    for (const PaymentDisciplineCycleInput& in : inputs) {
        // An open loan younger than 30 days is too recent to grade; closed cycles count however
        // short they were.
        if (in.open && in.days < 30) continue;
        const int agreed = inferAgreedSettlementDays(
            in.estimatedDays, median >= 1 ? std::optional<int>(median) : std::nullopt, in.agreedDays);
        const int paid = in.days;
        const int diff = paid - agreed;
        const int timing = d::timingPoints(diff);
        const int timingDelta = roundHalfAway(timing * pressure);
        int bonus = 0;
        // The ratios below divide by the loan, so a cycle without one gets no bonus.
        if (in.lentAmount > 0) {
            const double p = in.purchased / in.lentAmount;
            const double a = in.abated / in.lentAmount;
            if (in.settled) {
                if (a >= 0.98 && p >= 2.5) bonus = 10;
            } else if (diff > 7 && p < 0.5) {
                // The harsher test comes first. At 10 days late on a loan of 1000, purchases of
                // 400 give -10 and purchases of 600 give -5.
                bonus = -10;
            } else if (diff > 3 && p < 0.75) {
                bonus = -5;
            }
        }
        const int risk = abatementRisk(in.abatementPct);
        int abatementDelta = orderAbatementScoreDelta(risk);
        // The abated share of an unsettled cycle can still change, so it counts half.
        if (!in.settled) abatementDelta = roundHalfAway(abatementDelta / 2.0);
        // A closed cycle fades with age: opened 150 days ago it weighs 0.5, opened today 1.0. Open
        // ones stay at 1.15.
        const double weight = in.open ? 1.15 : 1.0 / (d::elapsedDays(in.openedAt, now) / 150.0 + 1.0);
        // Timing counts 70 % and abatement 30 %, with risk stretched from 0..15 to 0..100. Paid on
        // the day with risk 5: 60 * 0.7 + 10 * 6.67 * 0.3 = 62. The lower clamp makes -120 and
        // -150 equal here, though they still differ in the delta.
        indexSum +=
            ((std::clamp(timing, -50, 25) + 50) * 0.7 + (15 - risk) * 6.666666666666667 * 0.3) * weight;
        deltaSum += (timingDelta + bonus + abatementDelta) * weight;
        weights += weight;

        QString when;
        if (diff == 0)
            when = QStringLiteral("no prazo");
        else if (diff < 0)
            when = QString::number(-diff) + QStringLiteral(" dia(s) antes do prazo");
        else
            when = QString::number(diff) + QStringLiteral(" dia(s) após o prazo");
        const QString pct = QString::number(roundHalfAway(std::clamp(in.abatementPct, 0.0, 999.0)));
        const QString abatement =
            in.settled
                ? QStringLiteral("Abateu ") + pct + QStringLiteral("% do material trazido (risco ") +
                      QString::number(risk) + QStringLiteral("/15)")
                : QStringLiteral("Abate ") + pct + QStringLiteral("% do material no ciclo aberto (risco ") +
                      QString::number(risk) + QStringLiteral("/15, parcial)");
        texts << QStringLiteral("Prazo combinado: ") + QString::number(agreed) +
                     QStringLiteral(" dias. Pagou em ") + QString::number(paid) + QStringLiteral(" dias (") +
                     when + QStringLiteral("). ") + abatement + QStringLiteral(".");
    }
    // Reached when each cycle was skipped as too recent; it also keeps the divisions below from a
    // zero weight.
    if (texts.isEmpty() || !(weights > 0)) {
        result.index = 55;
        result.delta = 0;
        result.text = QStringLiteral("Empréstimos recentes — ainda cedo para julgar pontualidade.");
        return result;
    }
    result.delta = std::clamp(roundHalfAway(deltaSum / weights), -80, 40);
    result.index = std::clamp(roundHalfAway(indexSum / weights), 0, 100);
    // The text shows the first four graded cycles in input order, while the figures cover all of
    // them.
    result.text = texts.mid(0, 4).join(QStringLiteral(" • "));
    return result;
}

}  // namespace vk
