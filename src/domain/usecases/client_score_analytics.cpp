/*
 * Turns a client's account movements and orders into the figures of a score report: credit cycles,
 * a damped score with its reliability, summaries, a recommendation and a monthly chart series. The
 * list from buildWeightedCycles comes first, because the score damping, the summary, health and
 * exposure builders and the chart all take those cycles as input. The recommendation comes later
 * still, since it reads a finished exposure and discipline index. No function keeps results
 * between calls, and the current time is passed in as `now`, so equal inputs give equal figures.
 * Day counts and month boundaries follow the local calendar, while ordering and window checks
 * compare epoch milliseconds.
 */
#include "domain/usecases/client_score_analytics.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time_reader.h"
#include "domain/usecases/client_confidence_score.h"

#include <QHash>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk {

namespace client_score_analytics_local {

// Only these four types, with a negative value, open or enlarge a cycle. A negative movement of
// another type is left out of the cycle's amount, though its balance can still close a cycle in
// buildWeightedCycles. Upper-casing makes the match ignore case.
bool isCycleDebit(const ClientAccountEntry& m) {
    if (!(m.valor < 0)) return false;
    const QString tipo = m.tipoMovimento.toUpper();
    return tipo == QLatin1String("ADIANTAMENTO") || tipo == QLatin1String("UTILIZACAO_CREDITO") ||
           tipo == QLatin1String("PERMUTA") || tipo == QLatin1String("AJUSTE_NEGATIVO");
}

// The movement's own date wins; the creation date stands in when the first is missing or invalid.
// Callers must handle the empty result, and they do so differently: buildWeightedCycles
// substitutes a time, the chart drops the entry.
std::optional<QDateTime> movementDate(const ClientAccountEntry& m) {
    if (m.dataMovimento && m.dataMovimento->isValid()) return m.dataMovimento;
    if (m.criadoEm && m.criadoEm->isValid()) return m.criadoEm;
    return std::nullopt;
}

// Counts date changes rather than 24-hour spans: 23:50 to 00:10 the next day is 1, and 00:10 to
// 23:50 of one day is 0. The result is negative when `to` falls on an earlier date, so callers
// that need a duration clamp it at 0.
int calendarDaysBetween(const QDateTime& from, const QDateTime& to) {
    return static_cast<int>(from.toLocalTime().date().daysTo(to.toLocalTime().date()));
}

QString flagText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString decimals(double value, int places) {
    return fmt::number(value, places);
}

// An empty list gives 0 instead of a division by zero. Summing in a double keeps the quotient's
// fraction for the rounding step: 10, 11 and 15 give 36 / 3 = 12.
int meanRounded(const QList<int>& values) {
    if (values.isEmpty()) return 0;
    double sum = 0.0;
    for (int v : values) sum += v;
    return client_score_detail::roundHalfAway(sum / values.size());
}

QString twoDigits(int month) {
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The zero-padded month is what lets buildEvolutionSeries sort these keys as text: "2024-09" comes
// before "2024-10", whereas "2024-9" would come after it.
QString monthKey(int year, int month) {
    return QString::number(year) + QLatin1Char('-') + twoDigits(month);
}

QString monthLabel(int year, int month) {
    return twoDigits(month) + QLatin1Char('/') + QString::number(year);
}

// A month of the evolution chart while it is being filled.
struct EvolutionBucket {
    double totalPurchased = 0.0;
    double profit = 0.0;
    double creditReleased = 0.0;
    int settledCredits = 0;
    // Holds one debt figure per movement of the month, kept apart until the end because the chart
    // shows their mean, not their sum.
    QList<double> openBalances;
};

}  // namespace client_score_analytics_local

namespace client_score_analytics_detail {

// Subtracts calendar months and ignores the day, so 31 January to 1 February counts as 1. A first
// order in the current month would give 0 and is raised to 1, which leaves 0 to mean that there is
// no first order at all.
int historyMonths(const std::optional<QDateTime>& firstOrderDate, const QDateTime& now) {
    if (!firstOrderDate) return 0;
    const QDate first = firstOrderDate->toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    const int months = (today.year() - first.year()) * 12 + today.month() - first.month();
    return std::max(months, 1);
}

// A provisional score takes a separate, lower scale and returns early. Otherwise the percentage
// starts at 55, gains up to 25 for credit weight, 15 for months of history and 10 for recent
// purchases, then loses up to 20 for same-day cycles. The possible 105 is cut to 100.
ClientScoreReliability computeReliability(int sameDayCycles, int historyMonths, int cycles, int purchases90,
                                          bool provisional, double creditWeight) {
    using client_score_detail::roundHalfAway;
    ClientScoreReliability r;
    if (provisional) {
        // The stronger of the two kinds of evidence counts, not their sum. With weight 4 and 2
        // recent purchases the basis is max(0.4, 0.25) = 0.4, so 55 * 0.4 gives 22%. The range 15
        // to 55 holds even with no evidence, and the level stays low whatever the percentage.
        const double basis = std::max(creditWeight / 10.0, purchases90 / 8.0);
        r.percentage = std::clamp(roundHalfAway(55.0 * basis), 15, 55);
        r.level = ClientScoreReliabilityLevel::baixa;
        r.text = QStringLiteral("Ainda frágil");
        r.emoji = QStringLiteral("🔴");
        return r;
    }
    double raw =
        55.0 + std::min(creditWeight, 25.0) + std::min(historyMonths, 15) + std::min(purchases90 / 2.0, 10.0);
    // The check avoids dividing by zero cycles, and the cast avoids integer division, which would
    // turn every share below 1 into 0. With weight 7, 6 months, 8 recent purchases and 2 same-day
    // cycles out of 10: 55 + 7 + 6 + 4 - 4 = 68, the middle level.
    if (cycles >= 1) raw -= static_cast<double>(sameDayCycles) / cycles * 20.0;
    r.percentage = std::clamp(roundHalfAway(raw), 0, 100);
    if (r.percentage >= 75) {
        r.level = ClientScoreReliabilityLevel::alta;
        r.text = QStringLiteral("Bem fundamentada");
        r.emoji = QStringLiteral("🟢");
    } else if (r.percentage < 50) {
        r.level = ClientScoreReliabilityLevel::baixa;
        r.text = QStringLiteral("Pouco confiável");
        r.emoji = QStringLiteral("🔴");
    } else {
        r.level = ClientScoreReliabilityLevel::media;
        r.text = QStringLiteral("Razoável");
        r.emoji = QStringLiteral("🟡");
    }
    return r;
}

QString classificationEmoji(const QString& classification) {
    if (classification == QLatin1String("Excelente")) return QStringLiteral("🟣");
    if (classification == QLatin1String("Muito bom")) return QStringLiteral("🟢");
    if (classification == QLatin1String("Bom")) return QStringLiteral("🟡");
    // The accented text needs a UTF-16 literal: QLatin1String would read its UTF-8 bytes as
    // separate Latin-1 characters and the comparison would fail. This must stay the same text as
    // the label that applyAntiInflation assigns, or the red fallback is taken.
    if (classification == QStringLiteral("Atenção")) return QStringLiteral("🟠");
    return QStringLiteral("🔴");
}

// The order of the tests matters: the last return is reached only by 50 to 69, because lower
// values have already left through the line above it.
ClientDisciplineIndex classifyFourTier(int value) {
    if (value >= 85) return {value, QStringLiteral("Excelente"), QStringLiteral("🟢")};
    if (value >= 70) return {value, QStringLiteral("Muito bom"), QStringLiteral("🟡")};
    if (value < 50) return {value, QStringLiteral("Atenção"), QStringLiteral("🔴")};
    return {value, QStringLiteral("Regular"), QStringLiteral("🟠")};
}

// Gives the earliest instant of the chart window, counted back from today's local midnight so that
// the hour of the call does not matter. The day filters subtract 30, 90 or 180 times 86400
// seconds; the year filter steps back by calendar, so 29 February becomes 28 February. An empty
// result means no lower bound.
std::optional<QDateTime> filterStart(ClientEvolutionFilter filter, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    const QDateTime midnight(today, QTime(0, 0));
    switch (filter) {
        case ClientEvolutionFilter::d30:
            return midnight.addSecs(-2592000);
        case ClientEvolutionFilter::d90:
            return midnight.addSecs(-7776000);
        case ClientEvolutionFilter::d180:
            return midnight.addSecs(-15552000);
        case ClientEvolutionFilter::m12:
            return QDateTime(today.addYears(-1), QTime(0, 0));
        case ClientEvolutionFilter::all:
            break;
    }
    return std::nullopt;
}

}  // namespace client_score_analytics_detail

// Walks the movements in time order and groups debits into cycles. A cycle runs from its first
// debit until a non-debit movement leaves the balance at about zero or above. Debits of 100 on 1
// March and 50 on 5 March, followed by a payment on 11 March that leaves 0, give one settled cycle
// of 150 lasting 10 days.
QList<ClientCreditCycleSnapshot> ClientConfidenceScoreAnalytics::buildWeightedCycles(
    const QList<ClientAccountEntry>& movements, const QDateTime& now) {
    // Sorting by time: each movement's instant read once.
    struct Dated {
        // Points into the caller's list, which must stay unchanged while `sorted` is in use.
        const ClientAccountEntry* entry;
        std::optional<QDateTime> date;
        qint64 sortMs;
    };
    // Movements without a usable date sort as if dated here, ahead of later ones.
    static const qint64 kEpochLocalMs = QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    std::vector<Dated> sorted;
    sorted.reserve(static_cast<size_t>(movements.size()));
    for (const ClientAccountEntry& m : movements) {
        const std::optional<QDateTime> date = client_score_analytics_local::movementDate(m);
        sorted.push_back({&m, date, date ? date->toMSecsSinceEpoch() : kEpochLocalMs});
    }
    // The sort must be stable: entries with the same instant keep the order of the input, which
    // decides whether a debit falls before or after the payment that closes a cycle.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Dated& a, const Dated& b) { return a.sortMs < b.sortMs; });

    const QDateTime recentFrom(now.toLocalTime().date().addMonths(-12), QTime(0, 0));
    QList<ClientCreditCycleSnapshot> out;
    std::optional<QDateTime> start;
    double amount = 0.0;

    // Ends the running cycle and resets the state for the next one. An empty `end` marks the cycle
    // as still open and measures its age up to `now`. Without a running cycle it does nothing, so
    // a run of movements at zero balance adds no empty cycles.
    const auto closeCycle = [&](const std::optional<QDateTime>& end) {
        if (!start) return;
        ClientCreditCycleSnapshot s;
        s.startDate = *start;
        s.amount = amount;
        // The clamp matters because an undated debit starts at `now`, which can lie after the
        // closing movement.
        s.days = std::max(0, client_score_analytics_local::calendarDaysBetween(*start, end.value_or(now)));
        s.open = !end.has_value();
        s.settledSameDay = end.has_value() && s.days == 0;
        // Recency is judged by the start of the cycle, not its end. A same-day settlement keeps
        // 15% of the weight, so a recent one counts 0.7 * 0.15 = 0.105 and many quick in-and-out
        // entries add little evidence.
        const double base = *start >= recentFrom ? 0.7 : 0.3;
        s.weight = s.settledSameDay ? base * 0.15 : base;
        out.append(s);
        start.reset();
        amount = 0.0;
    };

    for (const Dated& d : sorted) {
        const ClientAccountEntry& m = *d.entry;
        if (client_score_analytics_local::isCycleDebit(m)) {
            // Only the first debit sets the start; later ones just add to the amount, so the age
            // runs from the oldest debt in the cycle.
            if (!start) start = d.date.value_or(now);
            amount += std::fabs(m.valor);
        } else if (m.saldoApos && *m.saldoApos >= -0.01) {
            // The tolerance of one cent absorbs rounding left in the balance. Movements without a
            // recorded balance cannot close a cycle, and partial payments leave it running.
            closeCycle(d.date.value_or(now));
        }
    }
    // Debt left at the end becomes the one open cycle, which is therefore the last element of the
    // list.
    if (start && amount > 0) closeCycle(std::nullopt);
    return out;
}

// Scales the confidence points down while the history is thin, caps the total when recent
// purchases are few, then derives the label, texts and reliability from the result. Operational
// points are not scaled, but the cap can pull the total below them.
ClientAntiInflationResult ClientConfidenceScoreAnalytics::applyAntiInflation(
    int confidencePoints, const QList<ClientCreditCycleSnapshot>& cycles,
    const std::optional<QDateTime>& firstOrderDate, const QDateTime& now, int operationalPoints,
    int totalPurchases, int purchases90) {
    using client_score_detail::roundHalfAway;
    namespace d = client_score_analytics_detail;

    double creditWeight = 0.0;
    int sameDay = 0;
    for (const ClientCreditCycleSnapshot& c : cycles) {
        creditWeight += c.weight;
        if (c.settledSameDay) ++sameDay;
    }
    const int months = d::historyMonths(firstOrderDate, now);
    // Any one of the three signs is enough, so a new client with many purchases is not held back
    // by a short history.
    const bool matureByPurchases = months >= 3 || purchases90 >= 8 || totalPurchases >= 12;
    // At 0.7 for a recent cycle not settled on its starting day, it takes 15 of them to reach 10
    // (14 give 9.8).
    const bool matureByCredit = creditWeight >= 10.0;
    const bool provisional = !matureByPurchases && !matureByCredit;

    // With mature purchases the factor runs from 0.85 to 1.0: weight 4 gives 0.85 + 0.06 = 0.91,
    // so 300 points become 273. When provisional, the same weight gives 0.4 and 300 points become
    // 120; the floor of 0.35 applies below weight 3.5.
    double factor = 1.0;
    if (matureByCredit)
        factor = 1.0;
    else if (matureByPurchases)
        factor = std::clamp(creditWeight / 10.0 * 0.15 + 0.85, 0.85, 1.0);
    else
        factor = std::clamp(creditWeight / 10.0, 0.35, 0.85);

    ClientAntiInflationResult r;
    r.confidencePoints = std::clamp(roundHalfAway(confidencePoints * factor), 0, 400);
    r.score = std::clamp(operationalPoints + r.confidencePoints, 0, 1000);
    // Few recent purchases cannot carry a high score, whatever the past says.
    if (purchases90 < 5 && r.score > 500) {
        // Three recent purchases cap the score at 400 + 120 = 520. The confidence points are then
        // recomputed so that both parts still add up: with 450 operational points, 70 remain. If
        // the operational points alone exceed the cap, the confidence part becomes 0.
        r.score = std::min(r.score, 400 + 40 * purchases90);
        r.confidencePoints = std::max(r.score - operationalPoints, 0);
    }

    QString label;
    if (r.score >= 900)
        label = QStringLiteral("Excelente");
    else if (r.score >= 800)
        label = QStringLiteral("Muito bom");
    else if (r.score >= 650)
        label = QStringLiteral("Bom");
    else if (r.score >= 500)
        label = QStringLiteral("Atenção");
    else
        label = QStringLiteral("Alto risco");
    // A provisional result hides the label earned by the score, however high, and uses a fixed
    // emoji. The score itself stays visible in `r.score`.
    if (provisional) {
        r.classification = QStringLiteral("Nota provisória");
        r.classificationEmoji = QStringLiteral("🟡");
    } else {
        r.classification = label;
        r.classificationEmoji = d::classificationEmoji(label);
    }

    const QString cycleCount = QString::number(cycles.size());
    const QString weightText = client_score_analytics_local::decimals(creditWeight, 1);
    if (provisional)
        r.basisText = QStringLiteral("Historico ainda curto: ") + QString::number(totalPurchases) +
                      QStringLiteral(" compra(s) / ") + cycleCount +
                      QStringLiteral(" ciclo(s) de credito (peso ") + weightText + QStringLiteral(")");
    else
        r.basisText = QStringLiteral("Com base em ") + QString::number(totalPurchases) +
                      QStringLiteral(" compras e ") + cycleCount +
                      QStringLiteral(" ciclo(s) de credito ao longo de ") + QString::number(months) +
                      QStringLiteral(" meses (peso ") + weightText + QStringLiteral(")");

    r.provisional = provisional;
    r.reliability = d::computeReliability(sameDay, months, static_cast<int>(cycles.size()), purchases90,
                                          provisional, creditWeight);
    r.creditWeight = creditWeight;
    r.historyMonths = months;

    // noquote() stops qDebug from wrapping the assembled QString in quotation marks.
    qDebug().noquote() << QStringLiteral("[ScoreAntiInflacao] formacao=") +
                              client_score_analytics_local::flagText(provisional) +
                              QStringLiteral(" maduroCompras=") +
                              client_score_analytics_local::flagText(matureByPurchases) +
                              QStringLiteral(" maduroCredito=") +
                              client_score_analytics_local::flagText(matureByCredit) +
                              QStringLiteral(" histMeses=") + QString::number(months) +
                              QStringLiteral(" compras90d=") + QString::number(purchases90) +
                              QStringLiteral(" comprasTotal=") + QString::number(totalPurchases) +
                              QStringLiteral(" ciclos=") + cycleCount + QStringLiteral(" pesoCredito=") +
                              fmt::pointDecimal(creditWeight, 2) + QStringLiteral(" nota=") +
                              QString::number(r.score) + QStringLiteral(" class=") + r.classification +
                              QStringLiteral(" confiab=") + r.reliability.levelLabel() + QStringLiteral(" ") +
                              QString::number(r.reliability.percentage) + QStringLiteral("%");
    return r;
}

// Settled and open cycles feed different figures: settled ones the average time to pay, open ones
// the longest delay. The delay is the full age of the cycle, not the days past 30, so one open for
// 45 days reports 45 and one open for exactly 30 does not count.
ClientExecutiveSummary ClientConfidenceScoreAnalytics::buildExecutiveSummary(
    const ClientCreditLimitStatus& limitStatus, const QList<ClientCreditCycleSnapshot>& cycles, double limit,
    double largestSettled, double balance) {
    ClientExecutiveSummary s;
    s.limit = limit;
    s.currentDebt = limitStatus.currentDebt;
    s.available = limitStatus.availableLimit;
    s.largestSettled = largestSettled;
    QList<int> settledDays;
    for (const ClientCreditCycleSnapshot& c : cycles) {
        if (!c.open)
            settledDays.append(c.days);
        else if (c.days > 30)
            s.longestDelayDays = std::max(s.longestDelayDays, c.days);
    }
    s.averageSettleDays = client_score_analytics_local::meanRounded(settledDays);
    s.balance = balance;
    return s;
}

// The settled count and ratio are passed through as given, not derived from `cycles`; open and
// overdue counts and the settling times come from the list.
ClientFinancialHealth ClientConfidenceScoreAnalytics::buildFinancialHealth(
    const QList<ClientCreditCycleSnapshot>& cycles, std::optional<int> daysSinceLastPurchase,
    const std::optional<QDateTime>& lastSettlementDate, const QDateTime& now, int settledCredits,
    double settledRatio) {
    ClientFinancialHealth h;
    QList<int> settledDays;
    for (const ClientCreditCycleSnapshot& c : cycles) {
        if (c.open) {
            ++h.openCycles;
            if (c.days > 30) ++h.overdueCycles;
        } else {
            settledDays.append(c.days);
        }
    }
    // On an empty list minmax_element returns end iterators, which must not be dereferenced. With
    // no settled cycle the three settling fields keep their defaults.
    if (!settledDays.isEmpty()) {
        h.averageSettleDays = client_score_analytics_local::meanRounded(settledDays);
        const auto [lo, hi] = std::minmax_element(settledDays.cbegin(), settledDays.cend());
        h.shortestSettleDays = *lo;
        h.longestSettleDays = *hi;
    }
    h.settledRatio = settledRatio;
    h.settledCount = settledCredits;
    h.daysSinceLastPurchase = daysSinceLastPurchase;
    if (lastSettlementDate && lastSettlementDate->isValid())
        h.daysSinceLastFullPayment =
            std::max(0, client_score_analytics_local::calendarDaysBetween(*lastSettlementDate, now));
    return h;
}

ClientFinancialExposure ClientConfidenceScoreAnalytics::buildFinancialExposure(
    const ClientCreditLimitStatus& limitStatus, const QList<ClientCreditCycleSnapshot>& cycles,
    double limit) {
    ClientFinancialExposure e;
    e.openAmount = limitStatus.currentDebt;
    // Without a positive limit the usage is 0, which avoids a division by zero. Usage over 100 is
    // kept, so a debt of 1500 on a limit of 1000 shows 150, and the figure stops at 999.
    e.limitUsagePercent = limit > 0 ? std::clamp(e.openAmount / limit * 100.0, 0.0, 999.0) : 0.0;
    bool overdueOpen = false;
    double sum = 0.0;
    for (const ClientCreditCycleSnapshot& c : cycles) {
        // Largest and average amounts cover settled and open cycles alike.
        e.largestCycleAmount = std::max(e.largestCycleAmount, c.amount);
        sum += c.amount;
        if (c.open && c.days > 30) overdueOpen = true;
    }
    e.averageCycleAmount = cycles.isEmpty() ? 0.0 : sum / cycles.size();
    // An old open cycle counts as overdue only while the client's current debt is above 0.009. If
    // the debt is gone, the next branch reports no open credit even though the cycle list still
    // holds an open one.
    if (e.openAmount > 0.009 && overdueOpen) {
        e.status = ClientExposureStatus::creditoEmAtraso;
        e.emoji = QStringLiteral("🔴");
        e.label = QStringLiteral("Tem dívida atrasada");
    } else if (e.openAmount <= 0.009) {
        e.status = ClientExposureStatus::semCreditoAberto;
        e.emoji = QStringLiteral("🟢");
        e.label = QStringLiteral("Não deve nada");
    } else {
        e.status = ClientExposureStatus::creditoEmAberto;
        e.emoji = QStringLiteral("🔵");
        e.label = QStringLiteral("Tem dívida em dia");
    }
    return e;
}

ClientDisciplineIndex ClientConfidenceScoreAnalytics::presentSubIndex(int value) {
    return client_score_analytics_detail::classifyFourTier(std::clamp(value, 0, 100));
}

// The level is the first match from strictest to mildest, while the reasons are built separately
// with their own thresholds. A client with score 650 and index 55 can therefore be cleared for
// credit and still carry a negative reason about punctuality, whose limit is 60 rather than 50.
ClientManagerialRecommendation ClientConfidenceScoreAnalytics::buildRecommendation(
    const ClientDisciplineIndex& disciplineIndex, const ClientFinancialExposure& exposure, int overdueCycles,
    int finalScore, bool provisional, bool hasEvaluableCredits, double limit, double settledRatio) {
    ClientManagerialRecommendation r;
    if (provisional || overdueCycles > 0 || finalScore < 400) {
        r.level = ClientRecommendationLevel::naoRecomendado;
        r.emoji = QStringLiteral("🔴");
        r.headline = QStringLiteral("Melhor não liberar crédito agora");
    } else if (finalScore < 600 || disciplineIndex.value < 50 ||
               exposure.status == ClientExposureStatus::creditoEmAtraso) {
        r.level = ClientRecommendationLevel::cautela;
        r.emoji = QStringLiteral("🟡");
        r.headline = QStringLiteral("Só com limite baixo e acompanhamento");
    } else {
        r.level = ClientRecommendationLevel::apto;
        r.emoji = QStringLiteral("🟢");
        r.headline = QStringLiteral("Pode liberar crédito");
    }

    const QString score = QString::number(finalScore);
    if (finalScore >= 600)
        r.reasons.append({true, QStringLiteral("Nota boa (") + score + QStringLiteral(" de 1000)")});
    else
        r.reasons.append({false, QStringLiteral("Nota fraca (") + score + QStringLiteral(" de 1000)")});

    const QString index = QString::number(disciplineIndex.value);
    if (disciplineIndex.value >= 60)
        r.reasons.append(
            {true, QStringLiteral("Paga com boa pontualidade (") + index + QStringLiteral("/100)")});
    else
        r.reasons.append({false, QStringLiteral("Pontualidade no pagamento precisa melhorar (") + index +
                                     QStringLiteral("/100)")});

    const QString percent = QString::number(client_score_detail::roundHalfAway(settledRatio * 100.0));
    // Checked before the ratio, because without credits to judge the ratio says nothing. The
    // client gets a neutral text flagged as positive rather than a bad mark.
    if (!hasEvaluableCredits)
        r.reasons.append({true, QStringLiteral("Ainda não deu tempo de ver se paga bem")});
    else if (settledRatio >= 0.8)
        r.reasons.append(
            {true, QStringLiteral("Quase sempre paga o que deve (") + percent + QStringLiteral("%)")});
    else
        r.reasons.append({false, QStringLiteral("Paga menos de 8 em cada 10 créditos (") + percent +
                                     QStringLiteral("%)")});

    // Any open debt is listed as a negative reason, even one that is up to date; the text is taken
    // from the exposure, so the two cannot disagree.
    if (exposure.status == ClientExposureStatus::semCreditoAberto)
        r.reasons.append({true, QStringLiteral("Não tem dívida em aberto")});
    else
        r.reasons.append({false, exposure.label});

    if (provisional)
        r.reasons.append({false, QStringLiteral("Ainda tem poucas compras para uma avaliação segura")});
    r.suggestedLimit = limit;
    return r;
}

// Reduces each order to its instant, month, total and profit. Orders whose date cannot be read are
// dropped, so the result can be shorter than the input. Nothing here depends on a chart filter, so
// one result can serve several calls to buildEvolutionSeries.
QList<ClientEvolutionOrder> ClientConfidenceScoreAnalytics::readEvolutionOrders(
    const QList<ScoreOrder>& orders, const ProfitReader& profitReader) {
    QList<ClientEvolutionOrder> out;
    out.reserve(orders.size());
    // The dates come with their epoch times (a time-zone lookup each, read apart).
    ApiDateTimeReader reader;
    for (const ScoreOrder& order : orders) {
        const std::optional<ApiDateTimeReader::Reading> read =
            ClientConfidenceScoreCalculator::parseOrderDate(order, reader);
        if (!read) continue;
        const QDateTime& at = read->at;
        // Most readings are local already: the conversion (a time-zone lookup) is for the rest.
        const QDate day = at.timeSpec() == Qt::LocalTime ? at.date() : at.toLocalTime().date();
        // The month is packed into one integer, so March 2024 becomes 202403. Without a profit
        // reader the profit is 0.
        out.append({read->epochMs, day.year() * 100 + day.month(), client_score_detail::readOrderTotal(order),
                    profitReader ? profitReader(order) : 0.0});
    }
    return out;
}

QList<ClientEvolutionPeriod> ClientConfidenceScoreAnalytics::buildEvolutionSeries(
    const QList<ClientCreditCycleSnapshot>& cycles, ClientEvolutionFilter filter,
    const QList<ClientAccountEntry>& movements, const QDateTime& now, const ProfitReader& profitReader,
    const QList<ScoreOrder>& orders) {
    return buildEvolutionSeries(cycles, filter, movements, now, readEvolutionOrders(orders, profitReader));
}

// Collects orders, cycles and movements into month buckets, then emits the buckets in date order.
// Months in which nothing falls inside the window get no period, so the series can have gaps.
QList<ClientEvolutionPeriod> ClientConfidenceScoreAnalytics::buildEvolutionSeries(
    const QList<ClientCreditCycleSnapshot>& cycles, ClientEvolutionFilter filter,
    const QList<ClientAccountEntry>& movements, const QDateTime& now,
    const QList<ClientEvolutionOrder>& orders) {
    namespace local = client_score_analytics_local;
    const std::optional<QDateTime> start = client_score_analytics_detail::filterStart(filter, now);
    const qint64 startMs = start ? start->toMSecsSinceEpoch() : 0;
    // `startMs` is compared only when a start exists; its 0 is never used as a limit. There is no
    // upper bound.
    const auto inWindow = [&](qint64 atMs) { return !start || atMs >= startMs; };

    // Buckets by year and month; created on first use.
    QHash<int, local::EvolutionBucket> buckets;
    // operator[] inserts an empty bucket for a new month. An insertion can move the others, so
    // each reference is used up before the next call.
    const auto ensureBucket = [&](int yearMonth) -> local::EvolutionBucket& { return buckets[yearMonth]; };
    const auto yearMonthOf = [](const QDateTime& at) {
        const QDate day = at.toLocalTime().date();
        return day.year() * 100 + day.month();
    };

    for (const ClientEvolutionOrder& o : orders) {
        if (!inWindow(o.atMs)) continue;
        local::EvolutionBucket& bucket = ensureBucket(o.yearMonth);
        bucket.totalPurchased += o.total;
        bucket.profit += o.profit;
    }
    for (const ClientCreditCycleSnapshot& c : cycles) {
        if (!inWindow(c.startDate.toMSecsSinceEpoch())) continue;
        local::EvolutionBucket& bucket = ensureBucket(yearMonthOf(c.startDate));
        bucket.creditReleased += c.amount;
        // A settled cycle is counted in the month it started, next to the amount it released, not
        // in the month it was paid.
        if (!c.open) ++bucket.settledCredits;
    }
    for (const ClientAccountEntry& m : movements) {
        if (!m.saldoApos) continue;
        const std::optional<QDateTime> at = local::movementDate(m);
        // Undated movements are skipped, since no month could be given to them.
        if (!at || !inWindow(at->toMSecsSinceEpoch())) continue;
        // Debt is stored as a positive number and a balance in the client's favour as 0. Balances
        // of -120 and 30 become 120 and 0, so that month averages 60.
        ensureBucket(yearMonthOf(*at)).openBalances.append(*m.saldoApos < 0 ? -*m.saldoApos : 0.0);
    }

    // Keys "yyyy-MM" (the year in full) sorted as text: chronological for four-digit years.
    QList<std::pair<QString, int>> keys;
    keys.reserve(buckets.size());
    // Unpacks the key: 202403 / 100 is 2024 and 202403 % 100 is 3. The integer travels with the
    // text so the bucket can be found again after sorting.
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
        keys.append({local::monthKey(it.key() / 100, it.key() % 100), it.key()});
    std::sort(keys.begin(), keys.end());

    QList<ClientEvolutionPeriod> out;
    out.reserve(keys.size());
    for (const auto& [text, yearMonth] : keys) {
        const local::EvolutionBucket& b = buckets[yearMonth];
        ClientEvolutionPeriod p;
        p.label = local::monthLabel(yearMonth / 100, yearMonth % 100);
        p.totalPurchased = b.totalPurchased;
        p.profit = b.profit;
        p.creditReleased = b.creditReleased;
        p.settledCredits = b.settledCredits;
        // A month with orders or cycles but no recorded balance leaves the average at its default
        // instead of dividing by zero.
        if (!b.openBalances.isEmpty()) {
            double sum = 0.0;
            for (double v : b.openBalances) sum += v;
            p.averageOpenBalance = sum / b.openBalances.size();
        }
        out.append(p);
    }
    return out;
}

}  // namespace vk
