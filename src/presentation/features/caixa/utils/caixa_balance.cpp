/*
 * Derives the cash desk's totals and balance from the loaded movement rows and, where present, the
 * server's summary. ReadType classifies a row once as entry, exit or reversal, and the sums build
 * on that, leaving out both reversed rows and the rows that record a reversal.
 * resolveAvailableCashBalance ties it together: it prefers the server's balance, then the totals
 * from cashTotals, then the open session's own rows. Nothing is stored between calls.
 */
#include "presentation/features/caixa/utils/caixa_balance.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vk::caixa {

namespace {

// Differences of up to one cent count as none, which absorbs the rounding of sums kept as doubles.
constexpr double kCent = 0.01;

// The row's type read once: every test below works on the same folded text.
struct ReadType {
    QString folded;
    bool entry = false;
    bool exit = false;
    bool launch = false;
    // A reversal such as "estorno_entrada..." sets both entry and launch, so callers must test
    // launch before they add a row to a side.
    explicit ReadType(const CashMovement& row) : folded(normalizeMovementText(movementTypeFromRow(row))) {
        entry = folded.startsWith(QLatin1String("entrada")) ||
                folded.startsWith(QLatin1String("estorno_entrada"));
        exit = folded.startsWith(QLatin1String("saida")) || folded.startsWith(QLatin1String("estorno_saida"));
        launch = folded.startsWith(QLatin1String("estorno_"));
    }
};

double sumCash(const QList<CashMovement>& movements, bool entries, const std::optional<QDateTime>& openedAt) {
    double sum = 0.0;
    for (const CashMovement& row : movements) {
        if (movementIsEstornado(row)) continue;
        const ReadType type(row);
        if (type.launch || !type.folded.contains(QLatin1String("dinheiro"))) continue;
        if (entries ? !type.entry : !type.exit) continue;
        if (openedAt) {
            // A row whose time cannot be read is kept, and so is one made at the very moment of
            // opening.
            const std::optional<QDateTime> at = movementDateTimeFromRow(row);
            if (at && *at < *openedAt) continue;
        }
        sum += movementValueFromRow(row);
    }
    return sum;
}

}  // namespace

bool movementContaNoResumo(const CashMovement& row) {
    return !movementIsEstornado(row) && !movementIsEstornoLancamento(row);
}

bool isCashMovement(const CashMovement& row) {
    return normalizeMovementText(movementTypeFromRow(row)).contains(QLatin1String("dinheiro"));
}

QList<PaymentMethodSummary> buildPaymentMethodSummaries(const QList<CashMovement>& movements) {
    QList<PaymentMethodSummary> summaries;
    // Holds positions in the list, not pointers, since appending may move the summaries in memory.
    QHash<QString, qsizetype> byKey;
    for (const CashMovement& row : movements) {
        if (movementIsEstornado(row)) continue;
        const ReadType read(row);
        if (read.launch || (!read.entry && !read.exit)) continue;
        const bool entry = read.entry;
        const QString type = read.folded;
        const QString key = movementMethodKey(type);
        auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            // The size is taken before the append, so it is the index the new summary is about to
            // get.
            it = byKey.insert(key, summaries.size());
            summaries.append(PaymentMethodSummary{movementMethodLabel(key), 0.0, 0.0});
        }
        PaymentMethodSummary& summary = summaries[*it];
        (entry ? summary.entries : summary.exits) += movementValueFromRow(row);
    }
    // Sorting makes the positions in byKey stale, so it comes after the last lookup. Equal labels
    // keep the order in which they first appeared.
    std::stable_sort(
        summaries.begin(), summaries.end(),
        [](const PaymentMethodSummary& a, const PaymentMethodSummary& b) { return a.label < b.label; });
    return summaries;
}

double sumMoneyMovementsFromLoadedList(const QList<CashMovement>& movements, bool entries) {
    return sumCash(movements, entries, std::nullopt);
}

// When the opening time cannot be parsed there is no lower bound, and the cash rows of the whole
// loaded list count.
double sumMoneyMovementsForOpenSessionFromLoadedList(const QList<CashMovement>& movements,
                                                     const CashSessionStatus& status, bool entries) {
    return sumCash(movements, entries, parseApiDateTime(status.openedAt));
}

double resolveAvailableCashBalance(const CashSessionStatus& status, const std::optional<CashSummary>& summary,
                                   const QList<CashMovement>& movements) {
    const bool open = status.hasOpenSession;
    double base = 0.0;
    // A starting balance of 0 in the summary counts as not given, so an open session falls back to
    // its status; a closed one starts from 0.
    if (summary && summary->saldoInicialSessao.value_or(0.0) > 0.0)
        base = *summary->saldoInicialSessao;
    else if (open)
        base = status.initialBalance;

    const auto sessionNet = [&] {
        return sumMoneyMovementsForOpenSessionFromLoadedList(movements, status, true) -
               sumMoneyMovementsForOpenSessionFromLoadedList(movements, status, false);
    };

    if (open && summary && summary->saldoDisponivel) {
        const double server = *summary->saldoDisponivel;
        // A server balance that differs from the base already reflects movement and is returned.
        // If it equals the base, the rows decide: base and server 100, with 50 in and 20 out since
        // opening, give 130.
        if (std::abs(server - base) > kCent) return server;
        const double net = sessionNet();
        if (std::abs(net) > kCent) return base + net;
        return server;
    }

    const CashFlowTotals period = cashTotals(summary, movements);
    const double flow = period.entries - period.exits;
    if (open) {
        // With a base of 100, entries of 80 and exits of 30 this gives 150. Only when the totals
        // cancel out are the session's rows summed.
        if (std::abs(flow) > kCent) return base + flow;
        const double net = sessionNet();
        if (std::abs(net) > kCent) return base + net;
        // Nothing moved worth a cent either way.
        return base + flow;
    }
    return base + flow;
}

CashFlowTotals cashTotals(const std::optional<CashSummary>& summary, const QList<CashMovement>& movements) {
    // One session total is enough to choose this pair, with the other taken as 0, so session and
    // period figures are never mixed.
    if (summary && (summary->totalEntradasDinheiroSessao || summary->totalSaidasDinheiroSessao))
        return {summary->totalEntradasDinheiroSessao.value_or(0.0),
                summary->totalSaidasDinheiroSessao.value_or(0.0)};
    // A loaded summary always carries the period's cash totals.
    if (summary) return {summary->totalEntradasDinheiro, summary->totalSaidasDinheiro};
    return {sumMoneyMovementsFromLoadedList(movements, true),
            sumMoneyMovementsFromLoadedList(movements, false)};
}

// Counts every payment method, unlike cashTotals, which covers cash alone.
CashFlowTotals periodTotals(const QList<CashMovement>& movements) {
    CashFlowTotals totals;
    for (const CashMovement& row : movements) {
        if (movementIsEstornado(row)) continue;
        const ReadType type(row);
        if (type.launch) continue;
        if (type.entry)
            totals.entries += movementValueFromRow(row);
        else if (type.exit)
            totals.exits += movementValueFromRow(row);
    }
    return totals;
}

QString saldoDisponivelLabelUi(bool openSession, double balance) {
    const QString amount = fmt::money(balance);
    return openSession ? amount : amount + QStringLiteral(" (no período)");
}

// With no open session, an initial balance of exactly 0 shows a dash; an open session shows its
// zero as an amount.
QString saldoInicialLabelUi(bool openSession, double initial) {
    if (openSession || initial != 0.0) return fmt::money(initial);
    return QStringLiteral("—");
}

}  // namespace vk::caixa
