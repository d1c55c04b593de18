/*
 * Turns a coupon and its layout into the content of an on-screen receipt preview, and supplies the
 * sizes, labels and switch rules around it. buildCouponPreview is the asynchronous entry: it waits
 * for cached settings, picks the layout and the fallback logo, then hands them to
 * composeCouponPreview. That synchronous step derives two versions of the coupon, one for the
 * printed text and one for the QR codes, which differ when Pix data moves to a strip after the
 * cut. The later functions serve the PDF preview (zoom, page width, texts) and the preview screen,
 * whose state is passed in and returned by value.
 */
#include "utils/coupon_preview_helpers.h"

#include "core/product_identity.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/sales_mobile_special_preferences.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace coupon_preview_helpers_detail {

// Unset, empty and blank values all come out as an empty string, so callers need only one isEmpty
// test.
QString trimmedOf(const std::optional<QString>& value) {
    return value.value_or(QString()).trimmed();
}

// Empty text gives false, so couponPreviewFooterIndex tests for blank lines separately.
bool isDashesOnly(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c != u'-') return false;
    return true;
}

}  // namespace coupon_preview_helpers_detail

// On the 58 mm paper (226 wide, 32 columns) this gives 206 / 19.2, about 10.7, which is inside the
// limits.
double CouponPreviewPaper::baseFontSize() const {
    // 20: the paper's left and right padding; a monospace advance is 0.6 of the size.
    return std::clamp((width - 20.0) / (columns * 0.6), 7.5, 11.0);
}

// An unlisted format gets the 80 mm paper here, while the PDF helpers further down fall back to
// A4.
CouponPreviewPaper couponPreviewPaper(CouponFormat format) {
    switch (format) {
        case CouponFormat::mm58:
            return {226, 32, 48};
        case CouponFormat::a4:
            return {420, 64, 60};
        case CouponFormat::mm80:
        default:
            return {302, 48, 60};
    }
}

// Pix codes ignore compact. On 302 wide paper a Pix code is 302 * 0.48, about 145; the order code
// is 0.72 of that, about 104; a compact order code is 302 * 0.6, about 181.
double couponPreviewQrSizePx(double paperWidth, CouponPreviewQrKind kind, bool compact) {
    const bool narrow = paperWidth <= 226.0;
    const bool compactOrder = compact && kind != CouponPreviewQrKind::pix;
    const double factor = compactOrder ? (narrow ? 0.65 : 0.6) : (narrow ? 0.55 : 0.48);
    const double s = std::clamp(paperWidth * factor, 96.0, compactOrder ? 200.0 : 160.0);
    if (kind == CouponPreviewQrKind::pix) return s;
    // The size is already at most 200 here, so this only lifts small results, between 96 and 110,
    // up to 110.
    if (compact) return std::clamp(s, 110.0, 200.0);
    return std::clamp(s * 0.72, 72.0, 120.0);
}

bool couponPreviewCompact(const CouponData& data) {
    return data.restrictedPurchase || data.printAuthQrOnly || data.restrictedPrintEssentials;
}

// Returns where the footer block starts, or the line count when no footer is found, so the result
// can be one past the last valid index.
int couponPreviewFooterIndex(const QList<ThermalTextLine>& lines) {
    const QString domain = product::webDomain();
    int index = static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString lower = lines[i].text.toLower();
        if ((!domain.isEmpty() && lower.contains(domain)) || lower.contains(QLatin1String("emitido via"))) {
            index = i;
            break;
        }
    }
    if (index == lines.size()) return index;
    // Blank and dashed lines directly above the footer belong to it. With "Total", an empty line,
    // "-----" and "Emitido via", the match is at index 3 and the result is 1.
    while (index > 0) {
        const QString before = lines[index - 1].text.trimmed();
        if (!before.isEmpty() && !coupon_preview_helpers_detail::isDashesOnly(before)) break;
        --index;
    }
    return index;
}

// Bank account fields are cleared along with the Pix ones, so neither kind of payment data stays
// in the main body when the strip after the cut carries it.
CouponData couponWithoutPixFields(const CouponData& data) {
    CouponDataChanges changes;
    changes.pixBeneficiaryName = QString();
    changes.pixKey = QString();
    changes.pixKeyType = QString();
    changes.pixCpfCnpj = QString();
    changes.pixContact = QString();
    changes.bankName = QString();
    changes.bankAgency = QString();
    changes.bankAccount = QString();
    changes.bankAccountType = QString();
    return data.copyWith(changes);
}

QString couponSamplePixContact() {
    return QStringLiteral("(11) 91234-5678");
}

// Replaces any real Pix key and beneficiary on the coupon but leaves its bank fields alone. The
// beneficiary has a fixed fallback because composeCouponPreview builds no Pix code for a blank
// name.
CouponData couponWithSamplePix(const CouponData& data) {
    const QString company = data.companyName.trimmed();
    CouponDataChanges changes;
    changes.pixBeneficiaryName = company.isEmpty() ? QStringLiteral("VARKENic Metais") : company;
    changes.pixKey = QStringLiteral("00.000.000/0001-00");
    changes.pixKeyType = QStringLiteral("CNPJ");
    changes.pixCpfCnpj = QStringLiteral("00.000.000/0001-00");
    changes.pixContact = couponSamplePixContact();
    return data.copyWith(changes);
}

CouponPreviewContent composeCouponPreview(const CouponPreviewInputs& inputs,
                                          const CouponLayoutSettings& layout,
                                          const std::optional<QByteArray>& storedLogo) {
    using coupon_preview_helpers_detail::trimmedOf;
    // Asking for the cut is enough to bring in the sample Pix data, even with showSamplePix off.
    const CouponData pixData =
        inputs.showSamplePix || inputs.pixAfterCut ? couponWithSamplePix(inputs.data) : inputs.data;
    // mainData feeds the text lines and the logo, pixData the QR codes and the strip. Mixing them
    // up would repeat the Pix data above the cut or lose its code.
    const CouponData mainData = inputs.pixAfterCut ? couponWithoutPixFields(pixData) : pixData;
    const CouponPreviewPaper paper = couponPreviewPaper(inputs.format);

    CouponPreviewContent out;
    const QList<CouponLine> displayLines = resolveCouponDisplayLines(mainData, layout);
    QByteArray logo;
    // The coupon's own logo wins over the stored one; an empty byte array counts as no logo.
    if (mainData.logoBytes && !mainData.logoBytes->isEmpty())
        logo = *mainData.logoBytes;
    else if (storedLogo)
        logo = *storedLogo;
    const bool brandingAllowed = !mainData.printAuthQrOnly && !mainData.restrictedPurchase;
    out.logoShown = brandingAllowed && mainData.companyStyle.showLogo && !logo.isEmpty();
    if (out.logoShown) out.logoBytes = logo;
    // The logo and the text header exclude each other. With branding allowed and no logo to show,
    // the company appears as text; for restricted purchases and QR-only coupons neither appears.
    const bool includeCompanyHeader = brandingAllowed && !out.logoShown;
    out.lines =
        CupomTermicoBuilder(mainData, displayLines, paper.columns, layout.authDisplay, includeCompanyHeader)
            .build();

    const QString code = trimmedOf(pixData.authenticationCode);
    const QString value = code.isEmpty() ? pixData.orderNumber.trimmed() : code;
    out.compact = couponPreviewCompact(pixData);
    // A compact coupon shows its order code even when the layout's authDisplay leaves the QR out.
    out.orderQrShown = inputs.showQrCodes && !value.isEmpty() && (showsQr(layout.authDisplay) || out.compact);
    if (out.orderQrShown) out.orderQrText = OrderDeepLink::buildAuthQrPayload(value, pixData.orderNumber);

    const QString key = trimmedOf(pixData.pixKey);
    const QString name = trimmedOf(pixData.pixBeneficiaryName);
    if (inputs.showQrCodes && !pixData.restrictedPurchase && !key.isEmpty() && !name.isEmpty() &&
        !isPixKeyTypeWithoutQr(pixData.pixKeyType, key)) {
        // An unset amount, rather than zero, tells the payload builder that no amount was
        // requested.
        const std::optional<double> amount =
            pixData.pixIncludeAmountInQr ? std::optional<double>(pixData.total) : std::nullopt;
        out.pixQrText =
            buildPixEmvPayload(key, name, amount, pixData.pixKeyType,
                               resolvePixEmvTxid(pixData.pixIncludeOrderTxidInQr, pixData.orderNumber));
    }
    if (inputs.showQrCodes) {
        const QString secure = trimmedOf(pixData.secureRevealQrUrl);
        if (!secure.isEmpty()) out.secureUrl = secure;
    }
    if (inputs.pixAfterCut) out.pixStrip = pixData;
    out.mainData = mainData;
    return out;
}

// The inputs are taken by value so that they live in the coroutine frame across each co_await.
QCoro::Task<CouponPreviewContent> buildCouponPreview(CouponPreviewInputs inputs) {
    // Both loads must finish before composeCouponPreview runs, since it is not a coroutine and
    // cannot wait for them.
    co_await PixTxidCache::ensureLoaded();
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    CouponLayoutSettings layout;
    if (inputs.layout)
        layout = *inputs.layout;
    else
        layout = co_await CouponPreferences::getLayoutSettings(inputs.format);
    std::optional<QByteArray> stored;
    // This mirrors the logo test in composeCouponPreview, so the stored logo is fetched only when
    // it would be used. Keep the two conditions in step.
    if (!inputs.data.logoBytes || inputs.data.logoBytes->isEmpty())
        stored = co_await CompanyPreferences::getLogoBytes();
    co_return composeCouponPreview(inputs, layout, stored);
}

// ---- PDF preview

double pdfPreviewZoomStep(double zoom, double delta) {
    // Steps of 0.12 from 1.0 are kept exact to the hundredth, so the limits compare cleanly.
    const double next = std::round((zoom + delta) * 100.0) / 100.0;
    // Clamping lands exactly on a limit, which makes the matching pdfPreviewCanZoomIn or
    // pdfPreviewCanZoomOut test turn false.
    return std::clamp(next, kPdfPreviewZoomMin, kPdfPreviewZoomMax);
}

bool pdfPreviewCanZoomOut(double zoom) {
    return zoom > kPdfPreviewZoomMin;
}

bool pdfPreviewCanZoomIn(double zoom) {
    return zoom < kPdfPreviewZoomMax;
}

// The exact comparison works because pdfPreviewZoomStep rounds: 1.0 up by 0.12 and down again is
// exactly 1.0.
bool pdfPreviewCanResetZoom(double zoom) {
    return zoom != 1.0;
}

// Zoom 1.0 renders at 200 dpi; the limits take over at zoom 0.8 and below, and at 2.4 and above.
double pdfPreviewDpi(double zoom) {
    return std::clamp(zoom * 200.0, 160.0, 480.0);
}

double pdfPreviewDocumentPageWidth(double windowWidth, double windowHeight, double zoom) {
    const double fit = std::min(windowWidth - 24.0, (windowHeight - 168.0) / kA4Ratio);
    // std::clamp needs its lower bound not to exceed the upper. A window 80 wide would give 200,
    // below the 220 minimum, so the bound is raised.
    const double upper = std::max(220.0, 2.5 * windowWidth);
    return std::clamp(fit * zoom, 220.0, upper);
}

double pdfPreviewMaxPageWidth(CouponFormat format) {
    switch (format) {
        case CouponFormat::mm58:
            return 320;
        case CouponFormat::mm80:
            return 420;
        case CouponFormat::a4:
        default:
            return 960;
    }
}

QString pdfPreviewFormatLabel(CouponFormat format) {
    switch (format) {
        case CouponFormat::mm58:
            return QStringLiteral("Bobina 58 mm");
        case CouponFormat::mm80:
            return QStringLiteral("Bobina 80 mm");
        case CouponFormat::a4:
        default:
            return QStringLiteral("A4 (210 mm)");
    }
}

QString pdfPreviewFormatDescription(CouponFormat format) {
    switch (format) {
        case CouponFormat::mm58:
            return QStringLiteral("Compatível com impressoras térmicas 58 mm.");
        case CouponFormat::mm80:
            return QStringLiteral("Recomendado para impressoras térmicas 80 mm.");
        case CouponFormat::a4:
        default:
            return QStringLiteral("Ideal para impressoras comuns com papel A4.");
    }
}

QString pdfPreviewTemplateTitle(CouponTemplateVariant variant) {
    switch (variant) {
        case CouponTemplateVariant::tabular:
            return QStringLiteral("Tabela");
        case CouponTemplateVariant::compact:
            return QStringLiteral("Compacto");
        case CouponTemplateVariant::standard:
        default:
            return QStringLiteral("Padrão");
    }
}

QString pdfPreviewTemplateDescription(CouponTemplateVariant variant, bool a4) {
    switch (variant) {
        case CouponTemplateVariant::tabular:
            return a4 ? QStringLiteral("Tabela detalhada com colunas completas de quantidade e valores.")
                      : QStringLiteral("Tabela compacta com colunas alinhadas para bobinas térmicas.");
        case CouponTemplateVariant::compact:
            return a4 ? QStringLiteral("Versão enxuta que ocupa menor área na folha.")
                      : QStringLiteral("Modelo enxuto ideal para impressões rápidas em bobina.");
        case CouponTemplateVariant::standard:
        default:
            return a4 ? QStringLiteral("Layout equilibrado com blocos e espaço para assinatura.")
                      : QStringLiteral("Layout padrão com blocos para itens e destaque nos totais.");
    }
}

// Sizes are in PDF points, 72 to the inch, so each margin of 56.69 is 20 mm.
PdfPageFormat pdfPreviewA4Page() {
    return {595.28, 841.89, 56.69, 56.69, 56.69, 56.69};
}

PdfPageFormat pdfPreviewLetterPage() {
    return {612, 792, 72, 72, 72, 72};
}

}  // namespace vk

namespace vk {

bool isThermalCouponFormat(CouponFormat format) {
    return format == CouponFormat::mm58 || format == CouponFormat::mm80;
}

// The order matters: couponPreviewInitialFormat falls back to the first entry of the list it is
// given.
QList<CouponFormat> couponPreviewDefaultFormats() {
    return {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58};
}

CouponFormat couponPreviewInitialFormat(CouponFormat initial, const QList<CouponFormat>& formats) {
    Q_ASSERT_X(!formats.isEmpty(), "couponPreviewInitialFormat", "the list of formats must not be empty");
    // Where assertions are compiled out, an empty list still returns the requested format instead
    // of reaching first(), which needs an element.
    if (formats.contains(initial) || formats.isEmpty()) return initial;
    return formats.first();
}

QString couponPreviewSegmentLabel(CouponFormat format) {
    switch (format) {
        case CouponFormat::mm58:
            return QStringLiteral("58 mm");
        case CouponFormat::mm80:
            return QStringLiteral("80 mm");
        case CouponFormat::a4:
        default:
            return QStringLiteral("A4");
    }
}

// Together with couponPreviewToggleCut this keeps one rule: cut is never on without samplePix.
// Switching the sample off therefore drops the cut too.
CouponPreviewScreenState couponPreviewToggleSamplePix(CouponPreviewScreenState state) {
    state.samplePix = !state.samplePix;
    if (!state.samplePix) state.cut = false;
    return state;
}

// Switching the cut on brings the sample with it; switching it off leaves the sample as it is.
CouponPreviewScreenState couponPreviewToggleCut(CouponPreviewScreenState state) {
    state.cut = !state.cut;
    if (state.cut) state.samplePix = true;
    return state;
}

// Moving between the two roll widths keeps both switches. Choosing A4 clears them, and going back
// to a roll does not restore them.
CouponPreviewScreenState couponPreviewSelectFormat(CouponPreviewScreenState state, CouponFormat format) {
    state.format = format;
    if (!isThermalCouponFormat(format)) {
        state.samplePix = false;
        state.cut = false;
    }
    return state;
}

}  // namespace vk
