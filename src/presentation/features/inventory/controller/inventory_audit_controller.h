#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/errors/read_result.h"
#include "presentation/features/inventory/state/inventory_audit_state.h"

#include <QDate>
#include <QList>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The stock audit tab: loads the audit of the period (only the newest load is applied), keeps
// the search, kind filter and order, and loads one material's movements for its history. It
// never writes to the server.
class InventoryAuditController : public StateController<InventoryAuditState> {
    Q_OBJECT
  public:
    explicit InventoryAuditController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    // (Re)loads the audit for the current period. A failed load keeps what was shown and says
    // "Não foi possível carregar a auditoria.".
    OwnedTask<void> loadAudit();
    // The range the user confirmed, from its first day's start to its last day's end; reloads.
    OwnedTask<void> applyPeriod(QDate first, QDate last);
    OwnedTask<void> clearPeriod();

    void setSearch(const QString& text);
    void setKindFilter(AuditMovementKind kind);
    void setSortOrder(InventoryAuditSortOrder order);

    // The items to list: searched, filtered by kind and sorted.
    QList<InventoryAuditItem> displayedItems() const;
    QString periodLabel() const;

    // The movements of one material in the tab's period (at most 1500), or why they could not be
    // read. A material without an id has none, and nothing is asked for.
    OwnedTask<ReadResult<QList<InventoryAuditMovement>>> loadMovements(InventoryAuditItem item);

  private:
    SalesLocalDataSource& m_dataSource;
    RequestTicket m_loads;
};

}  // namespace vk
