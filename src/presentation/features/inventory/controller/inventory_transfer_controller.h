#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/utils/inventory_transfer_rules.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class InventoryController;
class SalesLocalDataSource;

// What the user types to authorise a transfer. Held only until the request has returned.
struct TransferCredentials {
    QString login;
    QString password;
};

// The questions of a transfer. The stock screen answers them with its dialogs; tests answer
// them directly or drive the dialogs.
class InventoryTransferPrompts {
  public:
    virtual ~InventoryTransferPrompts() = default;

    // "Selecionar material de origem": the chosen source, none after "Cancelar".
    virtual QCoro::Task<std::optional<InventoryItem>> chooseTransferSource(
        QList<InventoryItem> candidates) = 0;
    // "Transferir de ...": the target and the checked quantity, none after "Fechar".
    virtual QCoro::Task<std::optional<TransferParams>> chooseTransferTarget(InventoryItem source,
                                                                            QList<InventoryItem> targets) = 0;
    // "Autorizar transferência" with the login pre-filled; none unless "Confirmar".
    struct Authorisation {
        QString text;
        QString login;
        std::optional<QString> unitWarning;
    };
    virtual QCoro::Task<std::optional<TransferCredentials>> authorizeTransfer(Authorisation request) = 0;

    virtual void showTransferMessage(const QString& text) = 0;
};

// Moves stock from one material to another: source, target and quantity, the typed
// authorisation, one request, the balances the server answered shown at once, and two reloads
// (at once and 450 ms later). The stock screen's loading flag guards it.
class InventoryTransferController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSecondReloadMs = 450;

    InventoryTransferController(InventoryController& stock, SalesLocalDataSource& dataSource,
                                InventoryTransferPrompts& prompts, QObject* parent = nullptr);

    // The row action "Transferir material".
    OwnedTask<void> handleTransfer(InventoryItem source);
    // The actions bar's "Transferir material": the source first.
    OwnedTask<void> handleTransferBySelection();

  private:
    OwnedTask<void> send(InventoryItem source, TransferParams params, TransferCredentials credentials);

    InventoryController& m_stock;
    SalesLocalDataSource& m_dataSource;
    InventoryTransferPrompts& m_prompts;
};

}  // namespace vk
