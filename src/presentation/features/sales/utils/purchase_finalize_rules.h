#pragma once

// The rules of finalizing a purchase that need no screen: who may begin, the question asked when
// the sale tab has another client, the values handed to the submission, the success message,
// and the finalize lock that every way out of the flow releases.
#include "core/async/owned_task.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

namespace vk {

class PurchaseSectionController;
struct PurchaseSectionState;

// What becomes of the receipt of the purchase; its name is the last choice remembered for the
// next purchase.
enum class ReceiptPreference { printReceipt, viewOnly, none };
QString receiptPreferenceName(ReceiptPreference value);
// The stored name back as the finalize dialog proposes it: "printReceipt" and "none" as named,
// anything else (nothing stored included) a preview.
ReceiptPreference receiptPreferenceFromName(const std::optional<QString>& name);
// The receipt wheel of "Finalizar compra": 0 "Visualizar", 1 "Imprimir", 2 "Nenhum".
int receiptPreferenceWheelIndex(ReceiptPreference value);
ReceiptPreference receiptPreferenceFromWheelIndex(int index);

// The answer of "Finalizar compra".
struct FinalizePurchaseResult {
    ReceiptPreference receiptPreference = ReceiptPreference::printReceipt;
    std::optional<PixInfo> pixInfo;        // who is paid
    std::optional<PixInfo> trouxePixInfo;  // who brought the material, when someone else did
    QDateTime purchaseDateTime;
    bool operator==(const FinalizePurchaseResult&) const = default;
};

// Why a finalize may not begin now, or none when it may.
std::optional<QString> purchaseFinalizeRefusal(const PurchaseSectionState& tab, const SalesState& sales);

// The text of "Cliente e fornecedor diferentes" when the sale tab has another client than the
// supplier (both trimmed and not blank); none when there is nothing to ask.
std::optional<QString> purchaseMixWarningMessage(const std::optional<QString>& client,
                                                 const std::optional<QString>& supplier);

// Whether the payee registration gate has anyone to look at.
bool purchaseNeedsPixCadastroGate(const FinalizePurchaseResult& result);

// What the submission sends for the dialog's answer. A random key goes out as its type's own
// text without name and contact (the key itself is not known to the yard); a bank account goes
// without key and with the phone as the bank contact.
FinalizePurchaseInput purchaseSubmissionValues(const std::optional<QString>& linkedWeigherCode,
                                               const FinalizePurchaseResult& result, bool restricted);

// "Compra registrada com sucesso (pedido N)." with the legacy code when the order has a code other
// than its number.
QString purchaseSuccessMessage(qint64 orderNumber, const std::optional<QString>& authenticationCode);

// The payee of an edited order as a saved payment record, from the spellings its header may use;
// none for an empty header.
std::optional<JsonObject> purchaseBootstrapSavedMap(const JsonObject& header);
// The payee the finalize dialog starts with when the tab has none: the edited order's, else the
// one the server links to the supplier, else to the sale tab's client. Fails for an edited order
// that could not be read ("o pedido"), or a supplier's or client's payee that could not be: a
// purchase finalised then could leave out the payee it has.
OwnedTask<ReadResult<std::optional<PixInfo>>> loadPurchasePixBootstrap(SalesController& controller,
                                                                       SalesState state);
OwnedTask<ReadResult<std::optional<PixInfo>>> loadPixInfoFromPurchaseCounterparty(SalesController& controller,
                                                                                  SalesState state);

// Holds the tab's finalize flag for one run of the flow and clears it however the run ends (also
// when the tab is gone by then).
class PurchaseFinalizeLock {
  public:
    explicit PurchaseFinalizeLock(PurchaseSectionController& tab);
    ~PurchaseFinalizeLock();
    PurchaseFinalizeLock(const PurchaseFinalizeLock&) = delete;
    PurchaseFinalizeLock& operator=(const PurchaseFinalizeLock&) = delete;

  private:
    QPointer<PurchaseSectionController> m_tab;
};

}  // namespace vk
