#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/inventory_item.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vk {

class SalesLocalDataSource;
class WriteFollowUps;

// What follows the physical count's session once the server made it: every step that writes to
// it (the counts, the adjustments, the close) is owned by the program's follow-ups, never by the
// inventory screen, so a screen closed meanwhile leaves no session half done. The screen is only
// told (`say`) while `asker` is still there; else the outcome goes to the bell.
//
//   const std::optional<qint64> id = co_await createInventoryAudit(&WriteFollowUps::instance(), who, ...);
struct InventoryAuditSession {
    QPointer<QObject> asker;
    std::function<void(const QString&)> say;
    SalesLocalDataSource* dataSource = nullptr;
    qint64 id = 0;
    QString user;
};

// Creates the session; none when the server refused it (said) or when the screen went meanwhile
// (the new session is then closed without adjustments).
OwnedTask<std::optional<qint64>> createInventoryAudit(WriteFollowUps* owner, InventoryAuditSession session,
                                                      QStringList materialCodes, QString observation);
// Applies what the server has and closes: "Inventario finalizado sem ajustes manuais."
OwnedTask<void> endInventoryAuditWithoutAdjustments(WriteFollowUps* owner, InventoryAuditSession session);
// Closes the session whose adjustments were applied, and says how it ended.
OwnedTask<void> closeInventoryAudit(WriteFollowUps* owner, InventoryAuditSession session, QString tally);
// "Ajustes aplicados. <tally> Inventario mantido aberto."
QString inventoryAuditKeptOpenText(const QString& tally);

// The session a count left behind when its screen goes while a question is open: ended on the
// follow-ups as the answer that was not given would have ended it (apply and close, or close).
struct InventoryAuditLeftOpen {
    InventoryAuditSession session;
    // Set once the adjustments were applied: then the session is only closed.
    std::optional<QString> appliedTally;
    bool armed = true;
    ~InventoryAuditLeftOpen();
};

}  // namespace vk
