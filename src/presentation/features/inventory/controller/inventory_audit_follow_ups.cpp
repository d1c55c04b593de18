/*
 * Starts and ends the server session of a physical count and reports how each step went through
 * WriteFollowUps. The coroutines take the session by value and an owner separate from the screen,
 * so they can finish after the screen has gone. createInventoryAudit hands out an id only while
 * the asker still exists, and otherwise ends the new session itself. An InventoryAuditLeftOpen
 * that is destroyed while armed starts one of the two endings, chosen by whether the adjustments
 * were already applied.
 */
#include "presentation/features/inventory/controller/inventory_audit_follow_ups.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/state/write_follow_ups.h"

namespace vk {

namespace inventory_audit_follow_ups_detail {

QString title() {
    return QStringLiteral("Inventario fisico");
}

void tell(WriteFollowUps* owner, const InventoryAuditSession& session, const QString& text) {
    owner->tell(session.asker, session.say, title(), text);
}

}  // namespace inventory_audit_follow_ups_detail

QString inventoryAuditKeptOpenText(const QString& tally) {
    return QStringLiteral("Ajustes aplicados. ") + tally + QStringLiteral(" Inventario mantido aberto.");
}

OwnedTask<std::optional<qint64>> createInventoryAudit(WriteFollowUps* owner, InventoryAuditSession session,
                                                      QStringList materialCodes, QString observation) {
    namespace d = inventory_audit_follow_ups_detail;
    const std::optional<qint64> created =
        co_await session.dataSource->startInventoryAudit(materialCodes, observation, session.user);
    if (!created) {
        d::tell(owner, session, QStringLiteral("Falha ao iniciar inventario."));
        co_return std::nullopt;
    }
    // The asker is a QPointer and turns null when its object is destroyed, so it has to be tested
    // after the await.
    if (!session.asker) {
        // The screen went while the session was being made: nobody will count it.
        session.id = *created;
        // The ending addresses the server by session.id, so the new id is copied in first.
        co_await endInventoryAuditWithoutAdjustments(owner, session);
        co_return std::nullopt;
    }
    co_return created;
}

OwnedTask<void> endInventoryAuditWithoutAdjustments(WriteFollowUps* owner, InventoryAuditSession session) {
    (void)co_await session.dataSource->applyInventoryAuditAdjustments(session.id, session.user);
    (void)co_await session.dataSource->closeInventoryAudit(session.id);
    inventory_audit_follow_ups_detail::tell(owner, session,
                                            QStringLiteral("Inventario finalizado sem ajustes manuais."));
}

// The tally is reported either way. With "3 itens." a close gives "Inventario concluido. 3
// itens.", and a refusal gives "Ajustes aplicados. 3 itens. Inventario mantido aberto. Nao foi
// possivel fechar o inventario."
OwnedTask<void> closeInventoryAudit(WriteFollowUps* owner, InventoryAuditSession session, QString tally) {
    const bool closed = co_await session.dataSource->closeInventoryAudit(session.id);
    inventory_audit_follow_ups_detail::tell(
        owner, session,
        closed
            ? QStringLiteral("Inventario concluido. ") + tally
            : inventoryAuditKeptOpenText(tally) + QStringLiteral(" Nao foi possivel fechar o inventario."));
}

// A destructor cannot await, so the ending is spawned with its own copy of the session. Whoever
// ends the session by another path must clear armed first, or it is ended a second time.
InventoryAuditLeftOpen::~InventoryAuditLeftOpen() {
    if (!armed) return;
    WriteFollowUps* owner = &WriteFollowUps::instance();
    if (appliedTally)
        spawn(closeInventoryAudit(owner, session, *appliedTally));
    else
        spawn(endInventoryAuditWithoutAdjustments(owner, session));
}

}  // namespace vk
