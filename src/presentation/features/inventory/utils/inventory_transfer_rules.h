#pragma once

#include "domain/entities/inventory_item.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// What a stock transfer decides, as pure functions the controller, the dialogs and the tests
// share.

// What the target dialog gives back: where the stock goes and how much of it.
struct TransferParams {
    InventoryItem target;
    double quantity = 0.0;
    bool operator==(const TransferParams&) const = default;
};

// Every other material of the list (balances of zero or below included), by name compared
// lower-cased code unit by code unit, without collation (an accented initial sorts after z).
QList<InventoryItem> transferTargets(const QList<InventoryItem>& items, const InventoryItem& source);
// The materials with stock above 0, in the same order.
QList<InventoryItem> transferSources(const QList<InventoryItem>& items);
// The entries whose "name code unit", lower-cased, holds the trimmed, lower-cased query; all of
// them for a blank query; in their order.
QList<InventoryItem> filteredTargets(const QList<InventoryItem>& targets, const QString& query);

// "Transferir" of one target: the quantity, or the error shown under its field.
struct TransferQuantityCheck {
    std::optional<double> quantity;
    QString error;
    bool operator==(const TransferQuantityCheck&) const = default;
};
TransferQuantityCheck checkTransferQuantity(const QString& text, double sourceBalance);

// "Origem: Cobre (CU-01)\nSaldo disponível: 12.00 KG".
QString transferSourceBox(const InventoryItem& source);
QString transferTargetDialogTitle(const InventoryItem& source);
// "Quantidade (KG)", the unit as stored.
QString transferQuantityLabel(const InventoryItem& source);
// "Saldo destino: 3.00 KG" (the target's unit as stored).
QString transferTargetBalanceLine(const InventoryItem& target);
// Green above 0, red below, grey at 0.
QColor transferBalanceColor(double quantity);
// "Transferir 2.50 KG de Cobre para Sucata".
QString transferAuthorisationText(const InventoryItem& source, const InventoryItem& target, double quantity);
// The units differ once trimmed, in any case: the warning of the authorisation dialog; none
// when they agree.
std::optional<QString> transferUnitWarning(const InventoryItem& source, const InventoryItem& target);
QString transferSuccessMessage(const InventoryItem& source, const InventoryItem& target, double quantity);

// The answer of the transfer, as the screen reads it.
struct TransferOutcome {
    bool succeeded = false;
    // The server's new balances, when it sent them as numbers (a text with a decimal comma is
    // not one: the reloads bring it).
    std::optional<double> sourceBalance;
    std::optional<double> targetBalance;
    // The message of a refusal or of a failed request.
    QString error;
    bool operator==(const TransferOutcome&) const = default;
};
TransferOutcome readTransferOutcome(const std::optional<JsonObject>& answer);

// Every item of one of the two codes gets the new balance its side has; the rest as it was.
QList<InventoryItem> patchTransferBalances(QList<InventoryItem> items, const InventoryItem& source,
                                           const InventoryItem& target, const TransferOutcome& outcome);

}  // namespace vk
