/*
 * Turns a client's current-account movements into credit cycles, statement rows and the Portuguese
 * texts that describe them. Movements are sorted by date and id; each live debit opens a cycle,
 * and each payment is walked over the cycles opened before it, first the one its note refers to,
 * then the oldest. The cycle views, the remaining and abated amounts and the delete check all read
 * that one allocation. The statement side is separate: it folds payments of the same origin, order
 * and second into one row and hides the debits that those payments refer to. No result is kept
 * between calls, so each question about a single movement runs the whole allocation again.
 */
#include "domain/usecases/client_credit_cycles.h"

#include "core/time/clock.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk {

namespace client_credit_cycles_detail {

// Local midnight at the start of the Unix epoch, used in place of a missing date. It places
// undated movements ahead of those dated later.
const QDateTime& epochStandIn() {
    static const QDateTime value(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    return value;
}

QDateTime sortDate(const ClientAccountEntry& entry) {
    return clientMovementDate(entry).value_or(epochStandIn());
}

// One cycle while the payments are walked.
struct OpenCycle {
    qint64 id = 0;
    QString tipo;
    // While payments are taken, abated plus remaining stays equal to original, apart from
    // floating-point rounding.
    double original = 0.0;
    double abated = 0.0;
    double remaining = 0.0;
    QDateTime openedAt;
    // Ids of the payments that reduced this cycle, each once, in the order they were applied.
    QList<qint64> payments;
};

// Keeps the list free of repeats, also when two payment movements carry the same id.
void registrarAbatimento(OpenCycle& cycle, qint64 paymentId) {
    if (!cycle.payments.contains(paymentId)) cycle.payments.append(paymentId);
}

// Moves as much of the amount as the cycle can absorb and returns what is left for other cycles.
// With 150 against 100 remaining, the cycle ends at 0 and 50 comes back; with 60 against 100, the
// cycle keeps 40 and 0 comes back.
double take(OpenCycle& cycle, double amount, qint64 paymentId) {
    const double part = std::min(amount, cycle.remaining);
    cycle.abated += part;
    cycle.remaining -= part;
    registrarAbatimento(cycle, paymentId);
    return amount - part;
}

// Spreads one payment over the open cycles: the target first, then list order, which is opening
// order because the movements arrive sorted. With cycle 1 at 100, cycle 2 at 200 and a payment of
// 250 aimed at cycle 2, cycle 2 drops to 0 and cycle 1 to 50. Whatever is left after the last
// cycle is not carried over to debits that open later.
void applyAbatement(QList<OpenCycle>& cycles, const QHash<qint64, int>& byId, double amount,
                    std::optional<qint64> target, qint64 paymentId) {
    if (amount <= kClientCreditTolerance) return;
    if (target) {
        // The reference is a preference, not a condition: an id that has no cycle yet, or whose
        // cycle is already settled, leaves the full amount to the oldest-first walk below.
        const auto it = byId.constFind(*target);
        if (it != byId.constEnd() && cycles[*it].remaining > kClientCreditTolerance)
            amount = take(cycles[*it], amount, paymentId);
    }
    if (amount <= kClientCreditTolerance) return;
    for (auto& cycle : cycles) {
        if (amount <= kClientCreditTolerance) return;
        if (cycle.remaining > kClientCreditTolerance) amount = take(cycle, amount, paymentId);
    }
}

QString tipoOf(const ClientAccountEntry& entry) {
    return entry.tipoMovimento.toUpper();
}

// Cuts the milliseconds so that movements written within the same second get the same text:
// 10:15:42.120 and 10:15:42.870 both end in "10:15:42.000". The clock digits are taken as they
// stand, without a time-zone conversion.
QString clientMovimentoSegundo(const QDateTime& date) {
    const QTime t = date.time();
    const QDateTime second(date.date(), QTime(t.hour(), t.minute(), t.second()), Qt::LocalTime);
    return second.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Origin, order number and second joined by "|"; a missing origin or order leaves its place empty.
// Payments and debits go through this same builder, which is what lets the statement look up a
// payment group's sibling debits under the group's own key. Without a date there is no key, so an
// undated movement is not grouped.
std::optional<QString> groupKey(const ClientAccountEntry& entry) {
    const auto date = clientMovementDate(entry);
    if (!date) return std::nullopt;
    const QString origem = entry.origem.value_or(QString()).toUpper();
    const QString pedido = entry.pedidoId ? QString::number(*entry.pedidoId) : QString();
    return origem + QLatin1Char('|') + pedido + QLatin1Char('|') + clientMovimentoSegundo(*date);
}

// Matches the tag together with the blanks around it and one "|" or "-" before it, so that
// removing the tag leaves no dangling separator.
const QRegularExpression& refMovToken() {
    static const QRegularExpression re(QStringLiteral("\\s*[|\\-]?\\s*ref_mov:\\d+\\s*"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Phrases treated as machine-written in a note. Most gaps are "\s*", so the same words also match
// when run together, and the Unicode option lets "\w" cover accented letters, so a final word such
// as "empréstimo" is matched whole.
const QRegularExpression& obsMaquinaPadrao() {
    static const QRegularExpression re(
        QStringLiteral("abatimento\\s*durante\\s*pagamento\\s*da\\s*compra|abatimento\\s*durante\\s*pagamento"
                       "\\s*da\\s*venda|abatimento\\s*permuta\\s*venda|abatimento\\s*referente\\s*a\\s+\\w+|"
                       "abatimento\\s*de\\s*divida|abatimento\\s*de\\s*dívida|abateu\\s+(o|a)\\s+\\w+|"
                       "compensado\\s+automaticamente\\s+no\\s+saldo\\s+devedor"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The tag becomes a blank rather than nothing, so the words on either side don't merge; the second
// pass then folds runs of blanks. "Vale | ref_mov:12 urgente" gives "Vale urgente".
QString stripRefMovTag(const QString& text) {
    QString out = text;
    out.replace(refMovToken(), QStringLiteral(" "));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    out.replace(blanks, QStringLiteral(" "));
    return out.trimmed();
}

// Judges the text as a whole: one stock phrase anywhere in it, or an opening "abateu " or
// "abatimento", is enough. Empty text counts as a system phrase too, so callers have nothing to
// show for it. "Pedido 12" qualifies, "Pedido 12 atrasado" does not, since that pattern is
// anchored at both ends.
bool ehFraseSistemaObs(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return true;
    const QString lower = trimmed.toLower();
    if (obsMaquinaPadrao().match(lower).hasMatch()) return true;
    if (lower.startsWith(QLatin1String("abateu ")) || lower.startsWith(QLatin1String("abatimento")))
        return true;
    static const QRegularExpression pedido(QStringLiteral("^pedido\\s+\\d+$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return pedido.match(trimmed).hasMatch();
}

// Keeps what a person added to a note. "Abatimento de divida | cliente pediu prazo ref_mov:7"
// loses the tag, then the stock phrase, and splits into an empty piece and "cliente pediu prazo";
// only the latter is returned. Several surviving pieces are joined by a dash.
QString observacaoExtraUsuario(const QString& text) {
    if (text.isEmpty()) return {};
    QString rest = stripRefMovTag(text);
    static const QRegularExpression runTogether(
        QStringLiteral(
            "Abatimentodurantepagamentodacompra|Abatimentodurantepagamentodavenda|Abatimentopermutavenda"),
        QRegularExpression::CaseInsensitiveOption);
    rest.remove(runTogether);
    // Must come before the split: a piece such as "Abatimento de divida urgente" would otherwise
    // be dropped whole by the system-phrase check, and "urgente" lost with it.
    rest.remove(obsMaquinaPadrao());
    static const QRegularExpression separators(QStringLiteral("[|—]"));
    QStringList kept;
    for (const QString& piece : rest.split(separators)) {
        const QString p = piece.trimmed();
        if (!p.isEmpty() && !ehFraseSistemaObs(p)) kept.append(p);
    }
    return kept.join(QStringLiteral(" — ")).trimmed();
}

// Describes one payment of a group by the debit that its note refers to. The debit is looked up in
// the list passed as "all", so it can be named even when it isn't among the group's members.
ClientStatementGroupChild childFromChunk(const ClientAccountEntry& member,
                                         const QList<ClientAccountEntry>& all, const QString& dateFormat) {
    ClientStatementGroupChild child;
    child.entry = member;
    child.amount = std::abs(member.valor);
    const auto ref = clientCreditRefFromObservacao(member.observacao);
    // No readable reference means that this part settled no named debit; it is shown as credit
    // left in the account and marked as a remainder, which the row totals and the child order
    // depend on.
    if (!ref) {
        child.title = QStringLiteral("Crédito em conta corrente");
        child.subtitle = QStringLiteral("Saldo remanescente");
        child.isRemainder = true;
        return child;
    }
    // A reference that finds no movement still gives a child, titled "Operação" with just the
    // "#id" tag; the date is put before the tag when the debit was found and has one.
    const auto found = clientCreditFindMovementById(all, *ref);
    child.title = found ? clientCreditTipoLabel(found->tipoMovimento) : QStringLiteral("Operação");
    const auto date = found ? clientMovementDate(*found) : std::nullopt;
    const QString tag = QStringLiteral("#") + QString::number(*ref);
    child.subtitle = date ? date->toString(dateFormat) + QStringLiteral(" · ") + tag : tag;
    return child;
}

// Needs at least one part, which both callers ensure. Three parts A, B and C with " e " give "A, B
// e C".
QString joinParts(const QStringList& parts, const QString& lastSeparator) {
    if (parts.size() == 1) return parts.first();
    if (parts.size() == 2) return parts[0] + lastSeparator + parts[1];
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + lastSeparator + parts.last();
}

}  // namespace client_credit_cycles_detail

// The pointer leads into this object's own list, so keep the allocations in a variable for as long
// as it is used. Null means that no cycle was opened under the id.
const ClientCreditAllocation* ClientCreditAllocations::find(qint64 movementId) const {
    for (const auto& allocation : m_list)
        if (allocation.movementId == movementId) return &allocation;
    return nullptr;
}

// Counts full 24-hour spans, not calendar days: opened at 23:00 and settled at 22:00 the next day
// is 23 hours, hence 0. A settled cycle ignores "now", and an end before the opening gives 0.
int ClientCreditCycleView::daysFor(const QDateTime& now) const {
    const QDateTime end = settledAt.value_or(now);
    const qint64 ms = openedAt.msecsTo(end);
    if (ms <= 0) return 0;
    return static_cast<int>(ms / (24LL * 60 * 60 * 1000));
}

// The movement's own date wins over its creation date; a date that is present but invalid is
// passed over like a missing one.
std::optional<QDateTime> clientMovementDate(const ClientAccountEntry& entry) {
    if (entry.dataMovimento && entry.dataMovimento->isValid()) return entry.dataMovimento;
    if (entry.criadoEm && entry.criadoEm->isValid()) return entry.criadoEm;
    return std::nullopt;
}

// Looks at the kind alone, in either letter case. Whether the movement is really a debt also
// depends on its sign, which clientCreditIsCreditDebit checks.
bool clientCreditIsDebitKind(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t == QLatin1String("ADIANTAMENTO") || t == QLatin1String("UTILIZACAO_CREDITO") ||
           t == QLatin1String("PERMUTA") || t == QLatin1String("AJUSTE_NEGATIVO");
}

bool clientCreditIsPaymentKind(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t == QLatin1String("ABATIMENTO_DIVIDA") || t == QLatin1String("PAGAMENTO_CLIENTE");
}

// Oldest first, the order in which the allocation has to see the movements: a payment reaches just
// the cycles opened before it.
QList<ClientAccountEntry> sortMovimentosAsc(const QList<ClientAccountEntry>& movimentos) {
    // Each movement's epoch time is worked out once, before sorting: a local time's conversion
    // is a time-zone lookup, and a comparison inside the sort would repeat it n log n times.
    struct Key {
        qint64 atMs;
        qint64 id;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(movimentos.size()));
    for (qsizetype i = 0; i < movimentos.size(); ++i) {
        const ClientAccountEntry& m = movimentos.at(i);
        keys.push_back({client_credit_cycles_detail::sortDate(m).toMSecsSinceEpoch(), m.id, i});
    }
    // Equal instants are ordered by id. Where the id repeats too, the stable sort keeps the input
    // order, so "the first movement under an id" means the same thing to the allocation and to the
    // views.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.atMs != b.atMs) return a.atMs < b.atMs;
        return a.id < b.id;
    });
    QList<ClientAccountEntry> sorted;
    sorted.reserve(movimentos.size());
    for (const Key& k : keys) sorted.append(movimentos.at(k.index));
    return sorted;
}

// Both tests are needed: a movement of a debit kind with a zero or positive amount opens no cycle.
bool clientCreditIsCreditDebit(const ClientAccountEntry& entry) {
    return clientCreditIsDebitKind(entry.tipoMovimento) && entry.valor < 0;
}

// Reads the first "ref_mov:" tag of a note, so "Vale ref_mov:42" gives 42. Digits too large for 64
// bits give none instead of a wrong id.
std::optional<qint64> clientCreditRefFromObservacao(const std::optional<QString>& observacao) {
    if (!observacao || observacao->isEmpty()) return std::nullopt;
    static const QRegularExpression re(QStringLiteral("ref_mov:(\\d+)"));
    const auto match = re.match(*observacao);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 id = match.captured(1).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

namespace client_credit_cycles_detail {

// The FIFO allocation over movements already in sortMovimentosAsc's order.
ClientCreditAllocations allocationsFifoOfSorted(const QList<ClientAccountEntry>& sorted) {
    QList<OpenCycle> cycles;
    QHash<qint64, int> byId;
    // Read once, so that all undated debits of one run share the same opening time.
    const QDateTime now = Clock::instance().now();
    for (const auto& m : sorted) {
        // Reversed movements take no part: a reversed debit opens no cycle and a reversed payment
        // abates none. The "ESTORNO_" kinds are left out as well.
        if (m.isEstornado()) continue;
        const QString tipo = tipoOf(m);
        if (tipo.startsWith(QLatin1String("ESTORNO_"))) continue;
        if (clientCreditIsDebitKind(tipo) && m.valor < 0) {
            // A repeated id opens nothing new: the first debit under it keeps the cycle.
            if (byId.contains(m.id)) continue;
            OpenCycle cycle;
            cycle.id = m.id;
            cycle.tipo = tipo;
            cycle.original = std::abs(m.valor);
            cycle.remaining = cycle.original;
            cycle.openedAt = clientMovementDate(m).value_or(now);
            // The size before the append is the position the cycle is about to take, so this line
            // has to precede it. Cycles are appended and not removed or reordered, which keeps the
            // stored positions valid.
            byId.insert(m.id, static_cast<int>(cycles.size()));
            cycles.append(cycle);
        } else if (clientCreditIsPaymentKind(tipo) && m.valor > 0) {
            applyAbatement(cycles, byId, std::abs(m.valor), clientCreditRefFromObservacao(m.observacao),
                           m.id);
        }
    }
    ClientCreditAllocations out;
    for (const auto& c : cycles)
        out.append({c.id, c.tipo, c.original, c.abated, c.remaining, c.openedAt, c.payments});
    return out;
}

}  // namespace client_credit_cycles_detail

ClientCreditAllocations computeClientCreditAllocationsFifo(const QList<ClientAccountEntry>& movimentos) {
    return client_credit_cycles_detail::allocationsFifoOfSorted(sortMovimentosAsc(movimentos));
}

// One view per live debit, in opening order. Debits and payments alike are resolved to the first
// movement under their id.
QList<ClientCreditCycleView> buildClientCreditCycleViews(const QList<ClientAccountEntry>& movimentos) {
    // One sort serves the allocation and the views.
    const auto sorted = sortMovimentosAsc(movimentos);
    const auto allocations = client_credit_cycles_detail::allocationsFifoOfSorted(sorted);
    QHash<qint64, int> index;
    for (int i = 0; i < sorted.size(); ++i)
        if (!index.contains(sorted[i].id)) index.insert(sorted[i].id, i);
    QList<ClientCreditCycleView> views;
    QSet<qint64> seen;
    for (const auto& m : sorted) {
        if (!clientCreditIsCreditDebit(m) || seen.contains(m.id)) continue;
        const auto* allocation = allocations.find(m.id);
        if (!allocation || m.isEstornado()) continue;
        // Marked only after the checks above, so a reversed debit doesn't block a live one that
        // shares its id.
        seen.insert(m.id);
        ClientCreditCycleView view;
        view.movementId = allocation->movementId;
        view.tipo = allocation->tipo;
        view.openedAt = allocation->openedAt;
        view.originalAmount = allocation->originalAmount;
        view.abatedAmount = allocation->abatedAmount;
        view.remainingAmount = allocation->remainingAmount;
        // A leftover within the tolerance counts as settled, so rounding in the sums doesn't hold
        // a cycle open.
        view.isOpen = allocation->remainingAmount > kClientCreditTolerance;
        if (!view.isOpen) {
            // A cycle is settled on the date of its latest dated payment. When no payment has a
            // date, or the debit was so small that it needed none, the opening date is used, which
            // makes the duration 0 days.
            std::optional<QDateTime> latest;
            for (qint64 paymentId : allocation->paymentMovementIds) {
                const auto it = index.constFind(paymentId);
                if (it == index.constEnd()) continue;
                const auto date = clientMovementDate(sorted[*it]);
                if (date && (!latest || *date > *latest)) latest = date;
            }
            view.settledAt = latest.value_or(allocation->openedAt);
        }
        // The debit comes first, then its payments in the order they were applied.
        view.movementIds = {allocation->movementId};
        view.movementIds.append(allocation->paymentMovementIds);
        views.append(view);
    }
    return views;
}

QList<ClientCreditCycleView> filterCreditCyclesByTipo(const QList<ClientCreditCycleView>& views,
                                                      const QString& tipo) {
    const QString wanted = tipo.toUpper();
    QList<ClientCreditCycleView> out;
    for (const auto& v : views)
        if (v.tipo.toUpper() == wanted) out.append(v);
    return out;
}

// Gives 0 both for a settled debit and for an entry that has no cycle, such as a payment or a
// reversed debit. To ask about many movements, compute the allocation once and use find instead.
double clientCreditRemainingAmount(const QList<ClientAccountEntry>& movimentos,
                                   const ClientAccountEntry& entry) {
    const auto allocations = computeClientCreditAllocationsFifo(movimentos);
    const auto* allocation = allocations.find(entry.id);
    return allocation ? allocation->remainingAmount : 0.0;
}

double clientCreditAbatedAmount(const QList<ClientAccountEntry>& movimentos, qint64 movementId) {
    const auto allocations = computeClientCreditAllocationsFifo(movimentos);
    const auto* allocation = allocations.find(movementId);
    return allocation ? allocation->abatedAmount : 0.0;
}

// A live debit can be deleted as long as nothing beyond the tolerance has been abated from it. The
// full movement list is needed, because a payment without a reference may have reached this debit
// through the oldest-first walk.
bool clientCreditCanDeleteMovement(const QList<ClientAccountEntry>& movimentos,
                                   const ClientAccountEntry& entry) {
    if (!clientCreditIsCreditDebit(entry) || entry.isEstornado()) return false;
    return clientCreditAbatedAmount(movimentos, entry.id) <= kClientCreditTolerance;
}

std::optional<ClientAccountEntry> clientCreditFindMovementById(const QList<ClientAccountEntry>& movimentos,
                                                               qint64 id) {
    for (const auto& m : movimentos)
        if (m.id == id) return m;
    return std::nullopt;
}

// Reversed, undated and non-positive payments get no key and therefore stay on rows of their own.
std::optional<QString> clientRecebimentoGroupKey(const ClientAccountEntry& entry) {
    if (entry.isEstornado() || !clientCreditIsPaymentKind(entry.tipoMovimento) || entry.valor <= 0)
        return std::nullopt;
    return client_credit_cycles_detail::groupKey(entry);
}

// The debit counterpart of the payment key: equal texts mean that the debit and the payment share
// origin, order and second.
std::optional<QString> clientDividaSiblingGroupKey(const ClientAccountEntry& entry) {
    if (entry.isEstornado() || !clientCreditIsCreditDebit(entry)) return std::nullopt;
    return client_credit_cycles_detail::groupKey(entry);
}

// Children tied to a debit come first and remainders last, each set in the members' order.
QList<ClientStatementGroupChild> buildRecebimentoGroupChildren(const QList<ClientAccountEntry>& members,
                                                               const QList<ClientAccountEntry>& all,
                                                               const QString& dateFormat) {
    QList<ClientStatementGroupChild> tagged;
    QList<ClientStatementGroupChild> remainders;
    for (const auto& member : members) {
        auto child = client_credit_cycles_detail::childFromChunk(member, all, dateFormat);
        (child.isRemainder ? remainders : tagged).append(std::move(child));
    }
    tagged.append(remainders);
    return tagged;
}

// Works in two passes: the first collects payments and debits by key and decides what is grouped
// or hidden, the second emits rows in the order of "shown". Two payments of the same second, one
// with ref_mov:7 and one without, plus debit 7 under the same key, become a single row with two
// children, and debit 7 gets no row.
QList<ClientStatementRow> buildClientStatementRows(const QList<ClientAccountEntry>& shown,
                                                   const QString& dateFormat,
                                                   const QList<ClientAccountEntry>& all) {
    const int n = static_cast<int>(shown.size());
    QList<std::optional<QString>> paymentKeys(n);
    QHash<QString, QList<int>> groups;
    QHash<QString, QList<int>> siblings;
    for (int i = 0; i < n; ++i) {
        paymentKeys[i] = clientRecebimentoGroupKey(shown[i]);
        if (paymentKeys[i]) {
            groups[*paymentKeys[i]].append(i);
        } else if (const auto key = clientDividaSiblingGroupKey(shown[i])) {
            siblings[*key].append(i);
        }
    }
    QSet<QString> shownGroups;
    QList<bool> hidden(n, false);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const auto& members = it.value();
        QSet<qint64> refs;
        for (int i : members)
            if (const auto ref = clientCreditRefFromObservacao(shown[i].observacao)) refs.insert(*ref);
        // A lone payment without a reference stays a plain row; a lone payment with one becomes a
        // group, since it has a settled debit to show.
        if (members.size() <= 1 && refs.isEmpty()) continue;
        shownGroups.insert(it.key());
        for (int i : members) hidden[i] = true;
        // Both conditions count: a referenced debit from another second keeps its own row, as does
        // a debit of the same second that no payment in the group refers to.
        for (int i : siblings.value(it.key()))
            if (refs.contains(shown[i].id)) hidden[i] = true;
    }
    QList<ClientStatementRow> rows;
    QSet<QString> emitted;
    // Walks the list rather than the hash, whose iteration order is unspecified. A group takes the
    // place of its first member, and its later members are skipped.
    for (int i = 0; i < n; ++i) {
        if (paymentKeys[i] && shownGroups.contains(*paymentKeys[i])) {
            const QString key = *paymentKeys[i];
            if (emitted.contains(key)) continue;
            emitted.insert(key);
            QList<ClientAccountEntry> members;
            for (int m : groups.value(key)) members.append(shown[m]);
            ClientStatementRow row;
            row.groupKey = key;
            // Built while the members are still in place; the next line moves them away.
            row.children = buildRecebimentoGroupChildren(members, all, dateFormat);
            row.groupEntries = std::move(members);
            rows.append(std::move(row));
            continue;
        }
        if (hidden[i]) continue;
        ClientStatementRow row;
        row.entry = shown[i];
        rows.append(std::move(row));
    }
    return rows;
}

// Stands for the whole row. Members of a group share origin and order through their key, so the
// first one's order number holds for all; its kind decides the title. A row with nothing in it
// gives a default entry.
ClientAccountEntry ClientStatementRow::representative() const {
    if (entry) return *entry;
    if (groupEntries && !groupEntries->isEmpty()) return groupEntries->first();
    return {};
}

QList<ClientAccountEntry> ClientStatementRow::entries() const {
    if (entry) return {*entry};
    if (groupEntries) return *groupEntries;
    return {};
}

double ClientStatementRow::totalValor() const {
    double sum = 0.0;
    for (const auto& e : entries()) sum += e.valor;
    return sum;
}

// Sums the parts tied to a debit, while creditoGerado sums the remainders. A group of 100 with a
// reference and 30 without has totals of 130 received, 100 compensated and 30 of credit. A plain
// row has no children and gives 0 for both.
double ClientStatementRow::totalCompensado() const {
    double sum = 0.0;
    if (children)
        for (const auto& c : *children)
            if (!c.isRemainder) sum += std::abs(c.amount);
    return sum;
}

double ClientStatementRow::creditoGerado() const {
    double sum = 0.0;
    if (children)
        for (const auto& c : *children)
            if (c.isRemainder) sum += std::abs(c.amount);
    return sum;
}

// Searches from the last entry backwards, so an entry without a balance is skipped in favour of
// the one before it.
std::optional<double> ClientStatementRow::saldoApos() const {
    const auto list = entries();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->saldoApos) return it->saldoApos;
    return std::nullopt;
}

bool ClientStatementRow::temCompensacao() const {
    if (!children) return false;
    return std::any_of(children->cbegin(), children->cend(), [](const auto& c) { return !c.isRemainder; });
}

QString ClientStatementRow::parentTitle() const {
    const auto rep = representative();
    const bool abatimento = rep.tipoMovimento.toUpper() == QLatin1String("ABATIMENTO_DIVIDA");
    if (rep.pedidoId) {
        return (abatimento ? QStringLiteral("Abatimento de dívida — Pedido ")
                           : QStringLiteral("Recebimento — Pedido ")) +
               QString::number(*rep.pedidoId);
    }
    return abatimento ? QStringLiteral("Abatimento de dívida") : QStringLiteral("Pagamento do cliente");
}

// A single member is enough when there are children, matching the lone payment with a reference
// that the row builder turns into a group.
bool ClientStatementRow::isGroup() const {
    if (!groupKey || !groupEntries || !children) return false;
    return groupEntries->size() > 1 || !children->isEmpty();
}

// A payment's note is replaced by fixed sentences, followed by whatever a person added. For order
// 12 with the note "ref_mov:7 | trouxe cheque" the result is "Recebido no pagamento do pedido 12.
// Compensado automaticamente no saldo devedor. trouxe cheque".
QString formatClientAccountObservacao(const ClientAccountEntry& entry) {
    using namespace client_credit_cycles_detail;
    const QString raw = entry.observacao.value_or(QString()).trimmed();
    const QString extra = observacaoExtraUsuario(raw);
    if (clientCreditIsPaymentKind(entry.tipoMovimento)) {
        QStringList parts;
        if (entry.pedidoId)
            parts << QStringLiteral("Recebido no pagamento do pedido %1.").arg(*entry.pedidoId);
        parts << QStringLiteral("Compensado automaticamente no saldo devedor.");
        if (!extra.isEmpty()) parts << extra;
        return parts.join(QLatin1Char(' '));
    }
    if (raw.isEmpty()) return {};
    const QString stripped = stripRefMovTag(raw);
    // Other movements show their note whole apart from the tag, separators included; the reduced
    // text is used once the note contains a system phrase.
    if (!stripped.isEmpty() && !ehFraseSistemaObs(stripped)) return stripped;
    return extra;
}

// "First" goes by the smallest id, not by date: among payments 8, 5 and 9 of one order, just 5
// gives true. The entry has to be in the list itself, and an empty list gives false.
bool isPrimeiroAbatimentoDoPedido(const ClientAccountEntry& entry,
                                  const QList<ClientAccountEntry>& movimentos) {
    if (!entry.pedidoId || !clientCreditIsPaymentKind(entry.tipoMovimento) || entry.valor <= 0) return false;
    std::optional<qint64> smallest;
    for (const auto& m : movimentos) {
        if (m.pedidoId != entry.pedidoId || !clientCreditIsPaymentKind(m.tipoMovimento) || m.valor <= 0)
            continue;
        if (!smallest || m.id < *smallest) smallest = m.id;
    }
    return smallest && *smallest == entry.id;
}

// Kinds not named here, unknown ones included, read as "Adiantamento".
QString clientCreditTipoLabel(const QString& tipo) {
    const QString t = tipo.toUpper();
    if (t == QLatin1String("PERMUTA")) return QStringLiteral("Permuta");
    if (t == QLatin1String("AJUSTE_NEGATIVO")) return QStringLiteral("Ajuste negativo");
    if (t == QLatin1String("UTILIZACAO_CREDITO")) return QStringLiteral("Utilização de crédito");
    return QStringLiteral("Adiantamento");
}

// Lower-case wording; advances, credit use and unknown kinds all read as "emprestimo".
QString clientCreditOperationLabel(const QString& tipo) {
    const QString t = tipo.toUpper();
    if (t == QLatin1String("PERMUTA")) return QStringLiteral("permuta");
    if (t == QLatin1String("AJUSTE_NEGATIVO")) return QStringLiteral("ajuste negativo");
    return QStringLiteral("emprestimo");
}

// Open cycles are measured up to "now", settled ones up to their settlement date. Day 0 has its
// own wording, so a cycle of 23 hours reads as today or the same day.
QString clientCreditCycleTempoLabel(const ClientCreditCycleView& view, const QDateTime& now) {
    const int days = view.daysFor(now);
    if (view.isOpen)
        return days == 0 ? QStringLiteral("Em aberto (hoje)")
                         : QStringLiteral("Em aberto ha %1 dia(s)").arg(days);
    return days == 0 ? QStringLiteral("Quitada no mesmo dia")
                     : QStringLiteral("Quitada em %1 dia(s)").arg(days);
}

// Names each kind once, in a fixed order whatever the order of the operations. Kinds other than
// ADIANTAMENTO and PERMUTA count as "Empréstimo". An advance and a barter give "Adiantamento e
// Permuta abertos"; one kind alone takes the singular "aberto", however many operations it has.
QString buildCreditStatusLabel(const QList<ClientOpenCreditOperation>& operations) {
    if (operations.isEmpty()) return QStringLiteral("Sem crédito aberto");
    bool adiantamento = false, emprestimo = false, permuta = false;
    for (const auto& op : operations) {
        const QString t = op.tipo.toUpper();
        if (t == QLatin1String("ADIANTAMENTO"))
            adiantamento = true;
        else if (t == QLatin1String("PERMUTA"))
            permuta = true;
        else
            emprestimo = true;
    }
    QStringList kinds;
    if (adiantamento) kinds << QStringLiteral("Adiantamento");
    if (emprestimo) kinds << QStringLiteral("Empréstimo");
    if (permuta) kinds << QStringLiteral("Permuta");
    if (kinds.isEmpty()) return QStringLiteral("Dívida em aberto");
    if (kinds.size() == 1) return kinds.first() + QStringLiteral(" aberto");
    return client_credit_cycles_detail::joinParts(kinds, QStringLiteral(" e ")) + QStringLiteral(" abertos");
}

// Unlike the status label, this counts the operations of each kind and picks singular or plural:
// two advances and one barter give "Este cliente possui 2 adiantamentos em aberto e 1 permuta em
// aberto." An empty list still gives a general message, so the caller has a text to show.
QString buildOpenCreditLockMessage(const QList<ClientOpenCreditOperation>& operations) {
    if (operations.isEmpty()) return QStringLiteral("Este cliente possui operações de crédito em aberto.");
    int adiantamentos = 0, emprestimos = 0, permutas = 0;
    for (const auto& op : operations) {
        const QString t = op.tipo.toUpper();
        if (t == QLatin1String("PERMUTA"))
            ++permutas;
        else if (t == QLatin1String("ADIANTAMENTO"))
            ++adiantamentos;
        else
            ++emprestimos;
    }
    QStringList parts;
    if (adiantamentos > 0)
        parts << (adiantamentos == 1 ? QStringLiteral("1 adiantamento em aberto")
                                     : QStringLiteral("%1 adiantamentos em aberto").arg(adiantamentos));
    if (emprestimos > 0)
        parts << (emprestimos == 1 ? QStringLiteral("1 empréstimo em aberto")
                                   : QStringLiteral("%1 empréstimos em aberto").arg(emprestimos));
    if (permutas > 0)
        parts << (permutas == 1 ? QStringLiteral("1 permuta em aberto")
                                : QStringLiteral("%1 permutas em aberto").arg(permutas));
    if (parts.isEmpty()) return QStringLiteral("Este cliente possui saldo devedor em aberto.");
    return QStringLiteral("Este cliente possui ") +
           client_credit_cycles_detail::joinParts(parts, QStringLiteral(" e ")) + QLatin1Char('.');
}

}  // namespace vk
