/*
 * Builds the purchase receipt in two layers: the shared operation coupon comes first, then the
 * payee, QR options, restricted mode and bringer are written over it. The order matters because
 * the later assignments must have the last word. Printing and restricted mode together decide
 * which payee fields are filled.
 */
#include "presentation/features/sales/utils/purchase_receipt.h"

namespace vk {

namespace purchase_receipt_detail {

// Returns the trimmed text, so blank names and documents never reach the coupon.
std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

bool hasDigit(const QString& text) {
    for (const QChar c : text)
        if (c.isDigit()) return true;
    return false;
}

// An unrestricted preview gets nothing from here, and a restricted preview gets just name and
// document. A printed random key still carries its type, document, contact and bank fields, but
// not the key itself.
void fillPayee(CouponData& data, const PixInfo& p, const PurchaseReceiptSettings& s) {
    const bool random = p.type == pix_labels::aleatoria;
    const bool account = p.type == pix_labels::conta;
    if (std::optional<QString> name = nonBlank(p.name)) {
        // A random key says nothing to whoever reads the receipt, so outside the restricted mode
        // the name goes with it.
        if (s.restricted || (s.printing && !random)) data.pixBeneficiaryName = name;
    }
    // For an account, key holds the label "Conta bancaria" instead of a key, so it is left out;
    // the bank fields below carry the data.
    if (s.printing && !random && !account) data.pixKey = p.key;
    if (s.printing) data.pixKeyType = p.type;
    // A document without a digit, such as "-", counts as absent.
    if (std::optional<QString> doc = nonBlank(p.cpfCnpj); doc && hasDigit(*doc)) {
        if (s.restricted || s.printing) data.pixCpfCnpj = doc;
    }
    if (s.printing) {
        data.pixContact = p.phone;
        data.bankName = p.bankName;
        data.bankAgency = p.agency;
        data.bankAccount = p.account;
        data.bankAccountType = p.accountType;
    }
}

}  // namespace purchase_receipt_detail

CouponData buildPurchaseCouponData(const SalesState& snapshot, const OrderSubmissionResult& result,
                                   const std::function<QString(double)>& money,
                                   const std::optional<QString>& authenticationCode,
                                   const std::optional<QString>& counterpartyName,
                                   const std::optional<QString>& operatorName,
                                   const CouponCompanySide& company, const PurchaseReceiptSettings& settings,
                                   const PurchaseReceiptPeople& people) {
    namespace d = purchase_receipt_detail;
    CouponData data =
        buildOperationCouponData(snapshot, CouponOperation::purchase, result, money, authenticationCode,
                                 counterpartyName, operatorName, company, settings.showTaraImpureza);
    if (people.payee) d::fillPayee(data, *people.payee, settings);
    // Restricted mode overrides the amount setting, and a preview leaves the amount out too.
    data.pixIncludeAmountInQr = settings.printing && settings.pixQrIncludeAmount && !settings.restricted;
    data.pixIncludeOrderTxidInQr = settings.pixQrIncludeOrderTxid;
    data.restrictedPurchase = settings.restricted;
    data.restrictedPrintEssentials = settings.restricted && settings.restrictedPrintEssentials;
    // In restricted mode a payee switches the QR-only print off; without a payee the setting
    // stands.
    data.printAuthQrOnly = settings.printAuthQrOnly && !(settings.restricted && people.payee.has_value());
    // The bringer's details are copied whatever the printing and restricted settings are.
    if (people.bringer) {
        data.responsavelTrouxeNome = people.bringer->name;
        data.responsavelTrouxeCpfCnpj = people.bringer->cpfCnpj;
        data.responsavelTrouxeContato = people.bringer->phone;
    }
    // Set after the shared builder has run, so both stay off for purchases whatever it put there.
    data.printTermoResponsabilidade = false;
    data.escPosCutBeforeTermo = false;
    return data;
}

}  // namespace vk
