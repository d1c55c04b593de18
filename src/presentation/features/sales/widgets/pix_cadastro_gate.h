#pragma once

#include "core/async/owned_task.h"

// The registration-gap gate run right before a purchase is submitted: both persons of the
// purchase read fresh from the server, judged against the company's registration policy, what
// is missing shown, and the register opened on a person to complete the address. It fails
// closed: when the policy cannot be read, or anything else goes wrong, the purchase is not sent.
#include "presentation/features/sales/utils/pix_cadastro_gate_rules.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

OwnedTask<PixCadastroGateOutcome> ensurePurchasePixCadastrosOk(PurchasePaymentContext context,
                                                               std::optional<qint64> beneficiarioId,
                                                               QString beneficiarioNome,
                                                               std::optional<qint64> trouxeId,
                                                               QString trouxeNome);

// "continuar", "cancelar", "edit:" and a person's key, or none. pass counts from 0.
OwnedTask<std::optional<QString>> showPixCadastroMultiPartyGapsDialog(QWidget* context,
                                                                      QList<PixCadastroGateParty> parties,
                                                                      bool blocking, int pass);

// What the purchase flow says when the gate failed.
inline const QString kPixCadastroGateFailedMessage =
    QStringLiteral("Não foi possível conferir o cadastro Conta/PIX. Tente novamente.");

}  // namespace vk
