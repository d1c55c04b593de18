/*
 * Loads a client's account statement and turns the stored answer into rows, credit cycles and
 * filter choices. Filter changes go into the state first and then start load(), which reads the
 * filtered period and after it the latest movements without filters. Loads may overlap, so each
 * takes a ticket before its first wait, and only the holder of the newest one writes its answer.
 * The view methods compute from the state on each call and store nothing, while expanding groups,
 * entries or options changes the state without a load.
 */
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/time/clock.h"
#include "infrastructure/sales/ops/current_account_ops.h"

#include <QPointer>
#include <QScopeGuard>

namespace vk {

ClientAccountStatementController::ClientAccountStatementController(ContactSummary client,
                                                                   SalesCurrentAccountOps& dataSource,
                                                                   QObject* parent)
    : StateController(ClientAccountStatementState{}, parent),
      m_client(std::move(client)),
      m_dataSource(dataSource) {
    // The client record's balance is shown until the first answer arrives. saldoConhecido tells a
    // real zero from a record without a balance, which also gives 0.0 here.
    update([this](ClientAccountStatementState& s) {
        s.saldo = m_client.saldoContaCorrente.value_or(0.0);
        s.saldoConhecido = m_client.saldoContaCorrente.has_value();
    });
}

void ClientAccountStatementController::reload() {
    spawn(this, load());
}

OwnedTask<void> ClientAccountStatementController::load() {
    const QPointer<ClientAccountStatementController> self(this);
    // The ticket and the copy of the filters below are both taken before the first wait, so the
    // newest ticket goes with the newest filters.
    const auto ticket = m_loads.next();
    ++m_pending;
    // m_pending is a count and not a flag because loads can overlap. The guard lowers it on every
    // exit, and checks the pointer because the controller may be gone by then.
    const auto done = qScopeGuard([self] {
        if (self) --self->m_pending;
    });
    update([](ClientAccountStatementState& s) {
        s.loading = true;
        s.error.reset();
    });
    const ClientStatementFilters f = state().filters;
    const StatementWindow w = window();
    // With a credit family chosen the type filter is not sent: the family is picked further down,
    // from the movements themselves.
    const std::optional<QString> tipo =
        f.creditKind == StatementCreditKind::none ? f.tipo : std::optional<QString>();
    const QString key = m_client.clientKey();
    const QString order = f.ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    const std::optional<QDateTime> start = w.start;
    const std::optional<QDateTime> end = w.end;
    const std::optional<qint64> cycle = f.creditCycleId;
    const ReadResult<std::optional<ClientAccountStatement>> filteredRead =
        co_await m_dataSource.fetchClientAccountCurrent(key, start, end, tipo, cycle, order);
    // The second read leaves out period, type and cycle, because a credit cycle can have movements
    // outside the chosen period. Newest first makes the limit cut off the oldest.
    const QString desc = QStringLiteral("desc");
    const std::optional<QDateTime> none;
    const std::optional<QString> noTipo;
    const std::optional<qint64> noCycle;
    const ReadResult<std::optional<ClientAccountStatement>> latestRead =
        co_await m_dataSource.fetchClientAccountCurrent(key, none, none, noTipo, noCycle, desc,
                                                        ClientStatementRules::kLatestLimit);
    // An outdated load leaves the loading flag alone too. If load 1 ends while load 2 is still
    // waiting, the indicator stays on until load 2 clears it.
    if (!m_loads.isLatest(ticket)) co_return;
    // No account, or one that could not be read: the statement is not shown either way.
    const std::optional<ClientAccountStatement> filtered =
        filteredRead ? filteredRead.value() : std::optional<ClientAccountStatement>();
    // The latest movements only complete the credit families; without them the period's stand in.
    const std::optional<ClientAccountStatement> latest =
        latestRead ? latestRead.value() : std::optional<ClientAccountStatement>();
    // A failed filtered read ends the load even when the latest movements arrived. Entries from an
    // earlier load stay in the state next to the error.
    if (!filtered) {
        update([this](ClientAccountStatementState& s) {
            s.error = QStringLiteral("Nao foi possivel carregar o extrato.");
            // The client record's balance stands in; without it (and without an earlier
            // answer) the balance is unknown, not zero.
            if (m_client.saldoContaCorrente) {
                s.saldo = *m_client.saldoContaCorrente;
                s.saldoConhecido = true;
            } else if (!m_saldoLido) {
                s.saldoConhecido = false;
            }
            s.loading = false;
        });
        co_return;
    }
    m_saldoLido = true;
    update([&](ClientAccountStatementState& s) {
        s.allEntries = latest ? latest->movimentos : filtered->movimentos;
        s.entries = filtered->movimentos;
        // A family without a chosen cycle is selected here from allEntries, within the period and
        // in the chosen order. Once a cycle is chosen, its id was part of the request and the
        // server's filtered list is kept.
        if (f.creditKind != StatementCreditKind::none && !f.creditCycleId)
            s.entries =
                ClientStatementRules::movimentosPorFamiliaCredito(s.allEntries, f.creditKind, w, f.ascending);
        s.saldo = filtered->saldoContaCorrente;
        s.saldoConhecido = true;
        s.loading = false;
    });
}

void ClientAccountStatementController::changeFilters(
    const std::function<void(ClientStatementFilters&)>& change) {
    // The change must be in the state before reload(), because load() copies its filters from
    // there. It runs at once and is not stored, which is why callers may capture their arguments
    // by reference.
    update([&](ClientAccountStatementState& s) { change(s.filters); });
    reload();
}

void ClientAccountStatementController::setPeriod(StatementPeriod period) {
    changeFilters([period](ClientStatementFilters& f) { f.period = period; });
}

OwnedTask<void> ClientAccountStatementController::setCustomRange(QDate first, QDate last) {
    // Period and both limits change in one update, so no listener sees the custom period with old
    // dates. For 1 to 3 May the range runs from 1 May 00:00:00 to 3 May 23:59:59, which includes
    // the last day.
    update([&](ClientAccountStatementState& s) {
        s.filters.period = StatementPeriod::custom;
        s.filters.customStart = QDateTime(first, QTime(0, 0, 0));
        s.filters.customEnd = QDateTime(last, QTime(23, 59, 59));
    });
    co_await load();
}

void ClientAccountStatementController::toggleCreditKind(StatementCreditKind kind) {
    changeFilters([kind](ClientStatementFilters& f) {
        // Choosing the active family again switches it off. Choosing another drops type and cycle,
        // since a cycle picked under one family would narrow the next one wrongly.
        if (f.creditKind == kind) {
            f.creditKind = StatementCreditKind::none;
            return;
        }
        f.creditKind = kind;
        f.tipo.reset();
        f.creditCycleId.reset();
    });
}

void ClientAccountStatementController::setTipo(std::optional<QString> tipo) {
    changeFilters([&](ClientStatementFilters& f) { f.tipo = tipo; });
}

void ClientAccountStatementController::setCreditCycle(std::optional<qint64> movementId) {
    changeFilters([&](ClientStatementFilters& f) { f.creditCycleId = movementId; });
}

void ClientAccountStatementController::toggleAscending() {
    changeFilters([](ClientStatementFilters& f) { f.ascending = !f.ascending; });
}

void ClientAccountStatementController::toggleGroup(const QString& key) {
    update([&](ClientAccountStatementState& s) {
        // remove() returns false when the key was not in the set, which means the group was closed
        // and has to be opened.
        if (!s.expandedGroups.remove(key)) s.expandedGroups.insert(key);
    });
}

void ClientAccountStatementController::toggleEntry(qint64 id) {
    update([&](ClientAccountStatementState& s) {
        // One entry is open at a time: with entry 5 open, toggling 7 closes 5, and toggling 7
        // again closes it.
        if (s.expandedEntryId == id)
            s.expandedEntryId.reset();
        else
            s.expandedEntryId = id;
    });
}

void ClientAccountStatementController::toggleOptions() {
    update([](ClientAccountStatementState& s) { s.showOptions = !s.showOptions; });
}

StatementWindow ClientAccountStatementController::window() const {
    // Worked out from the current time on each call, so a period relative to today follows the
    // clock while the screen stays open.
    return ClientStatementRules::resolveRange(state().filters, Clock::instance().now());
}

QList<ClientStatementRow> ClientAccountStatementController::rows() const {
    return buildClientStatementRows(state().entries, QStringLiteral("dd/MM/yyyy"), state().allEntries);
}

QList<CreditCycleFilterItem> ClientAccountStatementController::creditCycleItems() const {
    // The choices come from allEntries and not from the shown entries, so picking one cycle does
    // not remove the others from the list.
    return ClientStatementRules::creditCycleFilterItems(state().allEntries, state().filters.creditKind);
}

QList<ClientCreditCycleView> ClientAccountStatementController::visibleCycles() const {
    return ClientStatementRules::ciclosVisiveis(state().allEntries, state().filters, window());
}

QString ClientAccountStatementController::filterDescription() const {
    return ClientStatementRules::descricaoFiltro(state().filters);
}

bool ClientAccountStatementController::canPostEntry() const {
    // Without a user callback the check is made as if nobody were signed in.
    return AccessControl::canClientAccountEntry(m_currentUser ? m_currentUser() : std::nullopt);
}

}  // namespace vk
