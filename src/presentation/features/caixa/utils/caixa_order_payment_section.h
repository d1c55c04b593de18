#pragma once

#include "infrastructure/sales/ops/order_submit_ops.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vk {

// What the purchase's payment section of the financial confirmation shows, worked out from
// the dialog state at each repaint.
struct CaixaOrderPaymentSection {
    enum class Kind { none, bank, pix };
    Kind kind = Kind::none;
    bool unfolded = false;
    // Bank panel: "Beneficiário: Ana", "Banco: ...", each only when its value is not empty.
    QStringList bankLines;
    QString valorLine;  // "Valor a pagar: R$ 10,00" (bank) or "Valor: R$ 10,00" (PIX)
    // PIX panel: the payload of the QR (none leaves the QR, the amount and the copy out).
    std::optional<QString> payload;
    QString beneficiario;
    QString chavePix;
    // PIX panel: the payee's registration photo, for a payee id above 0 whose info announces a
    // photo (the flag or an address); labelled with the name, "PIX" when it has none.
    std::optional<qint64> photoPayeeId;
    QString photoName;
    QString photoUrl;
    bool changeEnabled = true;

    bool operator==(const CaixaOrderPaymentSection&) const = default;
};

namespace caixa_order_payment {

// The section of a state: none for a sale, without payout data, or a PIX payee without any
// PIX data.
CaixaOrderPaymentSection section(const CaixaFinancialConfirmationState& s);
// The PIX "copia e cola" with the final value (none at 0) and the order's txid when the
// setting asks for it; none when the QR cannot be drawn.
std::optional<QString> buildPixQrPayload(const CaixaFinancialConfirmationState& s);
// The payout data with a chosen payee option written in (the other kind's fields emptied).
QVariantMap applyRecebedorLocal(const std::optional<QVariantMap>& info, const QVariantMap& row);
// The write of a chosen option to the order. kindSwitched (a PIX key after an account or the
// reverse) sends the other kind's fields empty, so that the order keeps one kind only.
OrderPaymentDataChange beneficiaryChange(const QVariantMap& row, bool kindSwitched);
// Whether applying the row changes the payout kind of the current data.
bool switchesKind(const std::optional<QVariantMap>& info, const QVariantMap& row);

}  // namespace caixa_order_payment

}  // namespace vk
