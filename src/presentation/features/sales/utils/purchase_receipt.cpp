#include "presentation/features/sales/utils/purchase_receipt.h"

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <vector>

namespace vk {

namespace purchase_receipt_detail {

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

void fillPayee(CouponData& data, const PixInfo& p, const PurchaseReceiptSettings& s) {
    const bool random = p.type == pix_labels::aleatoria;
    const bool account = p.type == pix_labels::conta;
    if (std::optional<QString> name = nonBlank(p.name)) {
        // A random key says nothing to whoever reads the receipt, so outside the restricted mode
        // the name goes with it.
        if (s.restricted || (s.printing && !random)) data.pixBeneficiaryName = name;
    }
    if (s.printing && !random && !account) data.pixKey = p.key;
    if (s.printing) data.pixKeyType = p.type;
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
    CouponData data;
    if (std::optional<QString> name = d::nonBlank(counterpartyName))
        data.counterpartyName = name;
    else if (std::optional<QString> supplier = d::nonBlank(snapshot.selectedSupplier))
        data.counterpartyName = supplier;
    else
        data.counterpartyName = QStringLiteral("Não informado");

    const std::vector<MaterialItem> catalogue(snapshot.materials.begin(), snapshot.materials.end());
    for (const PurchaseLine& line : snapshot.purchases) {
        const std::optional<int> id =
            line.materialId ? std::optional<int>(static_cast<int>(*line.materialId)) : std::nullopt;
        const QString unit = resolveMaterialUnitFromCatalog(catalogue, id, line.material);
        CouponLine out;
        out.description = line.material;
        out.quantityLabel = formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') + unit;
        out.unitPriceLabel = money(line.unitPrice);
        out.totalLabel = money(line.quantity * line.unitPrice);
        if (settings.showTaraImpureza) {
            out.detail = itemPesoDescontoCupomDetail(
                line.descontoPeso, [](double v) { return formatDisplayQuantityDouble(v); }, line.pesoBruto,
                line.tipoDesconto, unit);
        }
        data.lines.append(out);
    }
    data.itemCount = result.itemCount >= 1 ? static_cast<int>(result.itemCount)
                                           : static_cast<int>(snapshot.purchases.size());
    data.total = result.total == 0.0 ? snapshot.purchaseTotal() : result.total;

    data.companyName =
        company.headerLines.isEmpty() ? QStringLiteral("Varkendal Desktop") : company.headerLines.first();
    if (company.headerLines.size() >= 2) data.headerLines = company.headerLines.mid(1);
    data.companyStyle = company.style;
    data.logoPath = resolveCouponLogoPath(company.style);

    data.transactionLabel = normalizeTransactionLabel(result.type, QStringLiteral("compra"));
    data.orderNumber = QString::number(result.orderNumber);
    data.timestamp = result.timestamp;
    if (result.orderNumber >= 1)
        data.authenticationCode = QString::number(result.orderNumber);
    else if (std::optional<QString> code = d::nonBlank(authenticationCode))
        data.authenticationCode = code;
    else
        data.authenticationCode = ensureAuthenticationCode(result.authenticationCode, result.orderNumber);
    data.counterpartyLabel = QStringLiteral("Fornecedor");
    data.footerMessage = buildCouponFooterMessage(QStringLiteral("compra"));
    data.operatorName = operatorName;

    if (people.payee) d::fillPayee(data, *people.payee, settings);
    data.pixIncludeAmountInQr = settings.printing && settings.pixQrIncludeAmount && !settings.restricted;
    data.pixIncludeOrderTxidInQr = settings.pixQrIncludeOrderTxid;
    data.restrictedPurchase = settings.restricted;
    data.restrictedPrintEssentials = settings.restricted && settings.restrictedPrintEssentials;
    data.printAuthQrOnly = settings.printAuthQrOnly && !(settings.restricted && people.payee.has_value());
    if (people.bringer) {
        data.responsavelTrouxeNome = people.bringer->name;
        data.responsavelTrouxeCpfCnpj = people.bringer->cpfCnpj;
        data.responsavelTrouxeContato = people.bringer->phone;
    }
    data.printTermoResponsabilidade = false;
    data.escPosCutBeforeTermo = false;
    return data;
}

}  // namespace vk
