#pragma once

#include "platform/print_service.h"
#include "utils/company_preferences.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vk {

// "Cupom e Impressora": every choice the page shows besides its four text fields (printer IP
// and port, footer message, term text), which the page's own fields hold.
struct CouponPrinterSettingsState {
    bool loading = true;
    bool printersLoading = false;
    CouponFormat format = CouponFormat::a4;
    QList<PrinterInfo> printers;
    std::optional<QString> selectedPrinter;
    QMap<CouponFormat, CouponTemplateVariant> templates;
    // The "Cabeçalho do cupom" card.
    CompanyHeaderFields headerFields;
    CompanyProfile profile;
    CouponCompanyStyle style;
    std::optional<QByteArray> logoPreview;
    bool logoBusy = false;
    bool logoChoosing = false;  // the file picker is open: nothing is being sent yet
    QMap<CouponFormat, CouponLayoutSettings> layouts;

    bool pixIncludeAmount = false;
    bool pixIncludeOrderTxid = true;
    bool pixAfterFooterCut = false;
    bool printTermo = false;
    bool cutBeforeTermo = false;
    bool taraOnPurchase = false;
    bool taraOnSale = false;
    bool saldoDevedorAposAbatimento = true;
    bool restrictedEssentials = false;
    bool authQrOnly = false;

    // The signed-in user may change what the company keeps on the server (logo, footer message).
    bool canEditCompany = false;

    // The template of a format; standard when none is known.
    CouponTemplateVariant templateFor(CouponFormat f) const {
        return templates.value(f, CouponTemplateVariant::standard);
    }
    // The current format's layout, when it has been read.
    std::optional<CouponLayoutSettings> currentLayout() const {
        const auto it = layouts.constFind(format);
        if (it == layouts.constEnd()) return std::nullopt;
        return it.value();
    }
    // How the current format lists weighed items: traditional while its layout is unknown.
    CouponItemDisplayMode itemDisplayMode() const {
        const std::optional<CouponLayoutSettings> layout = currentLayout();
        return layout ? layout->itemDisplayMode : CouponItemDisplayMode::traditional;
    }
    // The "Exibir QR code no cupom" switch: on while the layout is unknown.
    bool showsQr() const {
        const std::optional<CouponLayoutSettings> layout = currentLayout();
        return !layout || vk::showsQr(layout->authDisplay);
    }

    bool operator==(const CouponPrinterSettingsState&) const = default;
};

}  // namespace vk
