#include "presentation/features/offline/services/offline_cupom_compra.h"
#include "services/cupom/coupon_builder.h"

#include "core/formatting/br_format.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/utils/offline_cupom_secure_payload.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "services/cupom/cupom_service.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"

#include <QDebug>

#include <exception>

namespace vk {

namespace offline_cupom_compra_detail {

QList<CouponLine> couponLines(const OfflinePurchaseCouponInput& input, bool withValues) {
    QList<CouponLine> out;
    out.reserve(input.lines.size());
    for (const PurchaseLine& line : input.lines) {
        CouponLine c;
        c.description = line.material;
        c.quantityLabel = formatOfflineQuantityWithUnit(unitForLine(line, input.materials), line.quantity);
        if (withValues) {
            c.unitPriceLabel = fmt::money(line.unitPrice);
            c.totalLabel = fmt::money(line.quantity * line.unitPrice);
        }
        out.append(c);
    }
    return out;
}

}  // namespace offline_cupom_compra_detail

QString offlineProvisionalFooter(bool restricted, const std::optional<QString>& provisionalCode) {
    QString footer = QStringLiteral(
        "*** COMPROVANTE PROVISORIO (SEM CONEXAO) ***\n"
        "Envie este pedido quando a internet voltar.");
    if (restricted) {
        footer += QStringLiteral(
            "\n\nEscaneie o QR \"Dados do cupom\" e informe a senha para ver valores e "
            "PIX.\nAguardando envio para confirmar o numero do pedido.");
        const QString code = provisionalCode ? provisionalCode->trimmed() : QString();
        if (!code.isEmpty()) footer += QStringLiteral("\nPedido (provisorio): ") + code;
    }
    return footer;
}

QString unitForLine(const PurchaseLine& line, const QList<OfflineMaterialRow>& materials) {
    if (line.materialId) {
        for (const OfflineMaterialRow& m : materials)
            if (m.materialId == *line.materialId) return m.unit;
    }
    for (const OfflineMaterialRow& m : materials)
        if (m.name == line.material) return m.unit;
    return QString();
}

QCoro::Task<CouponData> buildOfflinePurchaseCouponData(OfflinePurchaseCouponInput input) {
    namespace d = offline_cupom_compra_detail;
    const QStringList header = CompanyPreferences::buildHeaderLines();

    double weight = 0.0;
    for (const PurchaseLine& line : input.lines) weight += line.quantity;

    CouponData data;
    data.companyName = header.isEmpty() ? QStringLiteral("Varkendal Desktop") : header.first();
    if (header.size() >= 2) data.headerLines = header.mid(1);
    data.companyStyle = CompanyPreferences::cachedStyle();
    data.transactionLabel = QStringLiteral("compra");
    data.orderNumber = input.orderLabel;
    data.timestamp = input.timestamp;
    data.total = input.total;
    data.itemCount = static_cast<int>(input.lines.size());
    data.lines = d::couponLines(input, !input.restricted);
    data.counterpartyLabel = QStringLiteral("Fornecedor");
    data.counterpartyName = input.supplierName;
    data.footerMessage =
        appendCustomCouponFooterMessage(offlineProvisionalFooter(input.restricted, input.provisionalCode));
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    data.totalWeightKg = weight;
    data.restrictedPurchase = input.restricted;

    if (input.payee && (input.payee->hasPix() || input.payee->hasConta()))
        data = input.payee->applyPaymentToCoupon(data);

    if (!input.restricted) co_return data;

    const std::optional<QString> password = co_await OfflineRestrictedSettingsStore::getRevealPassword();
    if (!password) co_return data;
    CouponData revealed = data;
    revealed.restrictedPurchase = false;
    revealed.lines = d::couponLines(input, true);
    try {
        data.secureRevealQrUrl = OfflineCupomSecurePayload::buildRevealUrl(revealed, *password);
    } catch (const std::exception& e) {
        // The receipt still prints, restricted, without the QR.
        qWarning().noquote() << "OfflineCupom: reveal link not built:" << e.what();
        data.secureRevealQrUrl.reset();
    } catch (...) {
        qWarning().noquote() << "OfflineCupom: reveal link not built";
        data.secureRevealQrUrl.reset();
    }
    co_return data;
}

QCoro::Task<void> imprimirCupomOfflineCompra(OfflinePurchaseCouponInput input) {
    // The custom footer message is cached before the footer is composed.
    (void)co_await CouponPreferences::getCustomFooterMessage();
    const QString label = input.orderLabel;
    CouponData data = co_await buildOfflinePurchaseCouponData(std::move(input));
    CupomRequest request;
    request.orderNumber = label;
    request.data = std::move(data);
    request.documentType = CupomDocumentoTipo::compra;
    request.keepFooterMessage = true;
    CupomService service;
    co_await service.imprimir(std::move(request));
}

}  // namespace vk
