/*
 * Keeps the inventory audit of a chosen period as state and reloads it when the period changes.
 * The period methods write the bounds into the state first and then await loadAudit, which reads
 * them from there. Search, kind and sort only change the state; displayedItems applies them to the
 * rows already loaded, without a query. loadMovements stands apart: it hands its result to the
 * caller and leaves the state alone.
 */
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace vk {

InventoryAuditController::InventoryAuditController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<InventoryAuditState>(InventoryAuditState{}, parent), m_dataSource(dataSource) {}

OwnedTask<void> InventoryAuditController::loadAudit() {
    // Taken before the first suspension. If load 1 is still waiting when load 2 starts, ticket 1
    // is no longer the latest, so its answer is dropped and `loading` stays true until load 2
    // ends.
    const RequestTicket::Number ticket = m_loads.next();
    update([](InventoryAuditState& s) {
        s.loading = true;
        s.errorMessage.reset();
    });
    InventoryAuditQuery query;
    query.start = state().periodStart;
    query.end = state().periodEnd;
    query.limit = inventory_audit::kAuditLimit;
    SalesLocalDataSource& ds = m_dataSource;
    // A read error and a thrown exception both end as text in `failure`, so the single update
    // after the await settles either outcome. That text goes to the log only; the state gets a
    // fixed sentence.
    std::optional<InventoryAuditAnswer> answer;
    QString failure;
    try {
        const ReadResult<JsonObject> body = co_await ds.fetchInventoryAudit(query);
        // An audit that could not be read is no empty stock: what is listed stays.
        if (body)
            answer = InventoryAuditAnswer::read(body.value());
        else
            failure = body.error();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("erro desconhecido");
    }
    // The newest load wins: an older answer arriving late changes nothing.
    if (!m_loads.isLatest(ticket)) co_return;
    if (!failure.isEmpty())
        qDebug().noquote() << QStringLiteral("InventoryAudit: erro ao carregar auditoria: ") + failure;
    update([&](InventoryAuditState& s) {
        // Both are checked because an error may carry an empty text: `failure` alone would then
        // look like success with no answer to read.
        if (failure.isEmpty() && answer) {
            s.items = std::move(answer->items);
            s.summary = answer->summary;
        } else {
            // What was shown stays; the message appears only while nothing is listed.
            s.errorMessage = QStringLiteral("Não foi possível carregar a auditoria.");
        }
        s.loading = false;
    });
}

OwnedTask<void> InventoryAuditController::applyPeriod(QDate first, QDate last) {
    const auto [start, end] = inventory_audit::periodOfRange(first, last);
    update([&](InventoryAuditState& s) {
        s.periodStart = start;
        s.periodEnd = end;
    });
    co_await loadAudit();
}

// With both bounds reset, the query goes out without start or end.
OwnedTask<void> InventoryAuditController::clearPeriod() {
    update([](InventoryAuditState& s) {
        s.periodStart.reset();
        s.periodEnd.reset();
    });
    co_await loadAudit();
}

void InventoryAuditController::setSearch(const QString& text) {
    update([&](InventoryAuditState& s) { s.search = text; });
}

void InventoryAuditController::setKindFilter(AuditMovementKind kind) {
    update([&](InventoryAuditState& s) { s.kindFilter = kind; });
}

void InventoryAuditController::setSortOrder(InventoryAuditSortOrder order) {
    update([&](InventoryAuditState& s) { s.sortOrder = order; });
}

// Computed from the full list on each call, so clearing a filter brings the hidden rows back
// without a reload.
QList<InventoryAuditItem> InventoryAuditController::displayedItems() const {
    const InventoryAuditState& s = state();
    return inventory_audit::displayedItems(s.items, s.search, s.kindFilter, s.sortOrder);
}

QString InventoryAuditController::periodLabel() const {
    return inventory_audit::periodLabel(state().periodStart, state().periodEnd,
                                        QStringLiteral("Todo o histórico"));
}

OwnedTask<ReadResult<QList<InventoryAuditMovement>>> InventoryAuditController::loadMovements(
    InventoryAuditItem item) {
    QList<InventoryAuditMovement> movements;
    // Without an id the server could read the request as every material's movements.
    if (item.materialId <= 0) co_return movements;
    // Uses the period now in the state, the same bounds loadAudit sends, but narrows the query to
    // one material and asks for its movements up to their own limit.
    InventoryAuditQuery query;
    query.start = state().periodStart;
    query.end = state().periodEnd;
    query.materialId = item.materialId;
    query.includeMovements = true;
    query.movementsLimit = inventory_audit::kMovementsLimit;
    SalesLocalDataSource& ds = m_dataSource;
    const ReadResult<JsonObject> body = co_await ds.fetchInventoryAudit(query);
    // Movements that could not be read are no material without movements.
    if (!body) co_return body.failure();
    for (const JsonObject& entry : body->list("movimentacoes"))
        movements.append(InventoryAuditMovement::fromMap(entry, &inventory_audit::toDouble));
    co_return movements;
}

}  // namespace vk
