#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/cash_desk.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// How the cash desk reads a movement: its type as entry, exit or reversal, its labels, its
// payment method, its details line and its operator. Every list, total and balance of the cash
// desk reads movements through these, so they agree with each other.
namespace vk::caixa {

// Trimmed, lower-cased, accented letters folded to plain ones ("  Saída " is "saida").
QString normalizeMovementText(const QString& text);

bool isEntryMovementType(const QString& type);
bool isExitMovementType(const QString& type);
// Anything else (an empty type, "ajuste", "abertura") stays out of every list and total.
bool isEntryOrExitMovement(const QString& type);
// The compensating movement the server creates when it reverses one ("estorno_...").
bool movementIsEstornoLancamento(const CashMovement& row);
// The movement was reversed (status "ESTORNADO").
bool movementIsEstornado(const CashMovement& row);

// The display label of a type ("Entrada Pix", "Estorno Pix", "Saída Boleto"); "-" when empty.
QString formatMovementType(const QString& type);
// "dinheiro", "pix", "cartao", "transferencia", "permuta", "credito_cliente", "abatimento",
// "manual" or "outros", for a type or for a method label.
QString movementMethodKey(const QString& typeOrLabel);
// The label of the method key of the text; a label gives itself back.
QString movementMethodLabel(const QString& typeOrLabel);

QString movementTypeFromRow(const CashMovement& row);
std::optional<QDateTime> movementDateTimeFromRow(const CashMovement& row);
double movementValueFromRow(const CashMovement& row);
QString movementOrderNumberFromRow(const CashMovement& row);
QString movementOrderKindFromRow(const CashMovement& row);
QString movementClientNameFromRow(const CashMovement& row);
QString movementObservacao(const CashMovement& row);
QString movementStatusFromRow(const CashMovement& row);
// The reason given, else "Estorno de " + label for a reversal launch, else none.
std::optional<QString> movementMotivoEstorno(const CashMovement& row);
// "Venda #15 • Ana • Obs: troco"; empty when there is nothing to say.
QString buildMovementDetailsLine(const CashMovement& row);
// The operator as shown: "-" when blank; an all-digit text naming the logged-in user's id shows
// that user's name; anything else unchanged.
QString resolveMovementOperatorName(const QString& raw, const std::optional<UserAccount>& loggedIn);
// Whole number; 0 when unreadable.
qint64 movementIdFromRow(const CashMovement& row);
qint64 wholeNumberOf(const QVariant& value);

// A number as it is; a text with every "," as "." (no thousands grouping); 0 otherwise.
double toDouble(const QVariant& value);

}  // namespace vk::caixa
