#pragma once

#include "core/async/owned_task.h"

#include <QString>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The two notices between a payment lookup and the financial confirmation dialog. Both read
// the lookup as a map (caixaPaymentLookupMap) or a map of the same keys and only inform.

// The order's flag or any item's flag says a material was priced off the current table.
bool caixaPaymentHasPriceDivergence(const QVariantMap& payment);

// "Preços divergem do vigente": the diverging items (at most 8 cards), closed by "Entendi".
OwnedTask<void> showCaixaPriceDivergenceDialog(QWidget* context, QVariantMap payment);

// "Pagamento já realizado": who finished the payment and, when known, its beneficiary.
OwnedTask<void> showCaixaAlreadyPaidDialog(QWidget* context, std::optional<QString> message,
                                           QVariantMap info);

namespace caixa_notices {
inline constexpr int kMaxDivergenceCards = 8;
// Who finished the payment; empty when none is named.
QString resolveConfirmedByName(const QVariantMap& info);
// Who received it; the order's counterpart only when it is not the confirmer.
QString resolveBeneficiaryName(const QVariantMap& info, const QString& confirmer);
}  // namespace caixa_notices

}  // namespace vk
