// The roll-width receipt PDF, the page formats of the receipt PDFs, the layout callback that
// picks between roll and A4, the print entry, and the logo both documents draw.
#include "core/http/http_client.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_pdf_painting.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace vk {

namespace coupon_pdf_thermal_detail {

constexpr double kMm = kPdfPointsPerMm;

QString trimmedOf(const std::optional<QString>& value) {
    return value.value_or(QString()).trimmed();
}

// Every format but mm58 gives 80, A4 included; both callers deal with A4 before they get here.
double rollWidthMm(CouponFormat format) {
    return format == CouponFormat::mm58 ? 58.0 : 80.0;
}

// Hands out a reference to one process-wide pair, connect first and receive second, which
// setLogoFetchTimeoutsForTests overwrites. Zero or less means the built-in limit applies.
std::pair<int, int>& logoTimeouts() {
    static std::pair<int, int> timeouts{0, 0};
    return timeouts;
}

// The URL is taken by value so that the coroutine's frame owns it across the await. An error
// status, an empty body and an exception all end as no value, which lets resolveLogoBytes go on to
// its next source.
QCoro::Task<std::optional<QByteArray>> fetchLogo(QUrl url) {
    // A plain client with no interceptors: the company session, key and signature never go
    // to a logo address, which may be anyone's.
    http::ClientOptions options;
    options.connectTimeoutMs = logoTimeouts().first > 0 ? logoTimeouts().first : kLogoConnectTimeoutMs;
    options.receiveTimeoutMs = logoTimeouts().second > 0 ? logoTimeouts().second : kLogoReceiveTimeoutMs;
    http::HttpClient client(options);
    http::RequestOptions request;
    request.path = url.toString();
    try {
        const http::HttpResponse response = co_await client.fetch(request);
        if (response.statusCode >= 200 && response.statusCode <= 299 && !response.body.isEmpty())
            co_return response.body;
    } catch (...) {
        // read-default: the coupon prints without a logo that could not be fetched
    }
    co_return std::nullopt;
}

// One block under the lines: 4 mm before, an optional caption, a centred square QR, 2 mm after.
struct QrBlock {
    QString caption;
    QString payload;
    double sideMm = 0;
};

}  // namespace coupon_pdf_thermal_detail

// Reads only from Qt's compiled-in resources: "img/a.png" is opened as ":/img/a.png". An empty
// resource counts as absent.
std::optional<QByteArray> coupon_pdf::readPackagedAsset(const QString& path) {
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

void setLogoFetchTimeoutsForTests(int connectMs, int receiveMs) {
    coupon_pdf_thermal_detail::logoTimeouts() = {connectMs, receiveMs};
}

// Fixed page sizes. For the rolls the height is only nominal, as couponPageFormatForData replaces
// it with one estimated from the content.
PdfPageFormat couponPageFormat(CouponFormat format) {
    constexpr double k = kPdfPointsPerMm;
    switch (format) {
        case CouponFormat::mm80:
            return {80 * k, 320 * k, 0, 0, 0, 0};
        case CouponFormat::mm58:
            return {58 * k, 280 * k, 0, 0, 0, 0};
        case CouponFormat::a4:
        default:
            return {210 * k, 297 * k, 20 * k, 20 * k, 20 * k, 20 * k};
    }
}

// A roll page gets its height from the same estimate that buildThermalCoupon uses for its canvas,
// so the page announced to the print service and the PDF agree. The trailing zeros are right for a
// roll because the builder applies the margins from the settings itself.
PdfPageFormat couponPageFormatForData(CouponFormat format, CouponTemplateVariant variant,
                                      const CouponData& data, const CouponLayoutSettings& settings) {
    if (format == CouponFormat::a4) return couponPageFormat(format);
    const double width = coupon_pdf_thermal_detail::rollWidthMm(format) * kPdfPointsPerMm;
    return {width, estimateThermalHeight(data, variant, settings) * kPdfPointsPerMm, 0, 0, 0, 0};
}

// Also serves as the PDF's title. A label "Venda Rapida" with order "#12/34" gives
// "cupom-venda-rapida-1234-" followed by the format's name.
QString buildJobName(const CouponData& data, CouponFormat format) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression notSafe(QStringLiteral("[^A-Za-z0-9-]"));
    QString label = data.transactionLabel;
    label.replace(blanks, QStringLiteral("-"));
    QString order = data.orderNumber;
    order.remove(notSafe);
    // An order number made up only of removed characters would otherwise leave two hyphens in a
    // row.
    if (order.isEmpty()) order = QStringLiteral("pedido");
    return QStringLiteral("cupom-") + label.toLower() + QLatin1Char('-') + order + QLatin1Char('-') +
           enumName(format);
}

// Each display line counts as one plus its detail lines, and a paid receipt adds its status lines
// plus two. Three lines with one detail each make 6; with two status lines the result is 10.
int estimateCouponVisualLineCount(const CouponData& data, const CouponLayoutSettings& settings) {
    int count = 0;
    for (const CouponLine& line : resolveCouponDisplayLines(data, settings))
        count += 1 + static_cast<int>(couponLineDetailLines(line).size());
    if (data.alreadyPaid) count += static_cast<int>(buildCouponPaidStatusLines(data).size()) + 2;
    return count;
}

// The result is taken as millimetres by both callers. buildThermalCoupon draws on a single page of
// this height and never opens another, so the estimate bounds what fits. A standard receipt of 10
// lines with a 30 mm QR and its code gives 160 + 160 + 42 + 14 + 30 = 406.
double estimateThermalHeight(const CouponData& data, CouponTemplateVariant variant,
                             const CouponLayoutSettings& settings) {
    const int lines = estimateCouponVisualLineCount(data, settings);
    const double perLine = variant == CouponTemplateVariant::standard  ? 16.0
                           : variant == CouponTemplateVariant::tabular ? 12.0
                                                                       : 13.0;
    const double base = variant == CouponTemplateVariant::compact ? 130.0 : 160.0;
    const bool hasCode = !couponAuthCode(data).isEmpty();
    const CouponAuthDisplay auth = settings.authDisplay;
    // A restricted purchase counts the QR whatever the display setting says, because the drawing
    // forces it there too.
    const double qr = hasCode && (auth == CouponAuthDisplay::qrAndCode || auth == CouponAuthDisplay::qrOnly ||
                                  data.restrictedPurchase)
                          ? settings.qrCodeSizeMm + 12.0
                          : 0.0;
    const double codeLine =
        hasCode && (auth == CouponAuthDisplay::qrAndCode || auth == CouponAuthDisplay::codeOnly) ? 14.0 : 0.0;
    // A receipt without display lines is still given the room of one.
    return base + std::max(lines, 1) * perLine + qr + codeLine + 30.0;
}

// Tries the sources from the most specific to the most general and stops at the first with
// content: bytes in the data, the logo path, the company's stored logo, then the packaged
// defaults. No value comes back only when all of them fail.
QCoro::Task<std::optional<QByteArray>> resolveLogoBytes(CouponData data) {
    if (data.logoBytes && !data.logoBytes->isEmpty()) co_return *data.logoBytes;
    const QString path = coupon_pdf_thermal_detail::trimmedOf(data.logoPath);
    if (!path.isEmpty()) {
        const QUrl url(path, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // A plain path such as "logos/a.png" also parses as a valid URL, but without a scheme, so
        // the scheme check is what keeps it away from the network. A failed download does not end
        // the search.
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
            std::optional<QByteArray> fetched = co_await coupon_pdf_thermal_detail::fetchLogo(url);
            if (fetched) co_return fetched;
        }
        // A packaged picture by name, else the operator's file as kept (never read here and now).
        if (std::optional<QByteArray> asset = coupon_pdf::readPackagedAsset(path)) co_return asset;
        std::optional<QByteArray> kept = CompanyPreferences::keptLogoFile(path);
        if (kept && !kept->isEmpty()) co_return kept;
    }
    std::optional<QByteArray> company;
    try {
        company = co_await CompanyPreferences::getLogoBytes();
    } catch (...) {
        // A failure to read the stored logo is treated like having none, so the packaged defaults
        // still get their turn.
        company.reset();
    }
    if (company && !company->isEmpty()) co_return company;
    for (const char* asset : coupon_pdf::kPackagedLogoAssets)
        if (std::optional<QByteArray> bytes = coupon_pdf::readPackagedAsset(QString::fromLatin1(asset)))
            co_return bytes;
    co_return std::nullopt;
}

// Lays the roll receipt out from top to bottom on one page, with y as the running cursor: logo
// header, text lines, payment data, order QR, secure QR. Data and settings come by value because
// the coroutine suspends while it loads preferences and the logo. All awaits come before the
// canvas exists, so no open painter is held across a suspension.
QCoro::Task<QByteArray> buildThermalCoupon(CouponTemplateVariant variant, CouponData data,
                                           CouponLayoutSettings settings, double widthMm) {
    using namespace coupon_pdf_thermal_detail;
    namespace paint = coupon_pdf_painting;
    // Both stores are awaited before the display lines and the PIX payload are worked out, since
    // those calls are synchronous and cannot wait for a load.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    co_await PixTxidCache::ensureLoaded();

    // 58 mm gives 32 columns and 80 mm gives 48. The width may come from the printer's page, so
    // the cut is a threshold; the job name below uses the same one.
    const int columns = widthMm >= 70 ? 48 : 32;
    const QList<CouponLine> displayLines = resolveCouponDisplayLines(data, settings);
    // Receipts that carry only the authentication QR, and restricted ones, get neither a logo nor
    // the payment section further down.
    const bool brandingAllowed = !data.printAuthQrOnly && !data.restrictedPurchase;
    std::optional<QByteArray> logoBytes;
    QImage logo;
    if (brandingAllowed && data.companyStyle.showLogo) {
        logoBytes = co_await resolveLogoBytes(data);
        if (logoBytes && !logoBytes->isEmpty()) logo = QImage::fromData(*logoBytes);
    }
    // Depends on having bytes, not on a decoded picture. Bytes that are no readable image still
    // give the header with its texts, and the logo's place stays blank.
    const bool logoHeader =
        brandingAllowed && data.companyStyle.showLogo && logoBytes && !logoBytes->isEmpty();
    // The last argument is true only when branding is allowed and the logo header below is not
    // going to be drawn.
    const CupomTermicoBuilder builder(data, displayLines, columns, settings.authDisplay,
                                      brandingAllowed && !logoHeader);
    const QList<ThermalTextLine> lines = builder.build();

    const double pageWidthMm = std::max(widthMm, 40.0);
    const double pageWidth = pageWidthMm * kMm;
    const double pageHeight = estimateThermalHeight(data, variant, settings) * kMm;
    const double left = settings.marginLeftMm * kMm;
    const double top = settings.marginTopMm * kMm;
    // Margins wider than the page would make this negative; the floor of 1 pt keeps the font
    // scaling and the text rectangles valid.
    const double contentWidth = std::max(1.0, pageWidth - left - settings.marginRightMm * kMm);

    // The grid's size, shrunk when the column count would not fit across the printable width:
    // a line cut at the page edge would lose the right-aligned totals.
    double size = columns < 48 ? 8.0 : 8.6;
    {
        const double lineWidth =
            paint::advanceOf(paint::monoFont(size, false), QString(columns, QLatin1Char('M')));
        // Width grows in proportion to size, so one division is enough. 48 columns at 8.6 pt need
        // about 248 pt, while an 80 mm roll without margins offers about 227, so the size drops to
        // about 7.9.
        if (lineWidth > contentWidth) size = size * contentWidth / lineWidth;
    }
    const QFont regular = paint::monoFont(size, false);
    const QFont bold = paint::monoFont(size, true);
    // Bold lines use the regular face's height too, so every row of the grid has the same pitch.
    const double lineHeight = paint::lineHeightOf(regular);

    paint::PdfCanvas canvas(pageWidth, pageHeight,
                            buildJobName(data, widthMm >= 70 ? CouponFormat::mm80 : CouponFormat::mm58));
    coupon_pdf_painting::PtPainter& p = canvas.painter();
    p.setPen(Qt::black);
    double y = top;
    // Draws one row and moves the cursor down by one line. Because y is captured by reference, the
    // blocks below simply continue where the last row ended. TextDontClip lets a text wider or
    // taller than its row print whole.
    auto drawLine = [&](const QString& text, bool emphasis, Qt::Alignment align) {
        p.setFont(emphasis ? bold : regular);
        p.drawText(QRectF(left, y, contentWidth, lineHeight),
                   static_cast<int>(Qt::TextDontClip | align | Qt::AlignVCenter), text);
        y += lineHeight;
    };

    if (logoHeader) {
        const double side = std::clamp(widthMm * 0.28, 28.0, 52.0);
        QStringList texts;
        QList<bool> emphasis;
        texts << data.companyName.trimmed();
        emphasis << true;
        for (const QString& header : data.headerLines) {
            if (header.trimmed().isEmpty()) continue;
            texts << header.trimmed();
            emphasis << false;
        }
        const double textsHeight = texts.size() * lineHeight;
        // The taller of logo and texts sets the row, and both sit on its bottom edge. With a side
        // of 28 and four texts of 9 each, the row is 36, the logo starts 8 lower and the texts
        // start at the top.
        const double rowHeight = std::max(side, textsHeight);
        const QRectF box(left, y + rowHeight - side, side, side);
        if (!logo.isNull()) paint::drawImageFitted(p, box, logo);
        const double textLeft = left + side + 4;
        double ty = y + rowHeight - textsHeight;
        for (int i = 0; i < texts.size(); ++i) {
            p.setFont(emphasis[i] ? bold : regular);
            p.drawText(QRectF(textLeft, ty, std::max(1.0, left + contentWidth - textLeft), lineHeight),
                       static_cast<int>(Qt::TextDontClip | Qt::AlignRight | Qt::AlignVCenter), texts[i]);
            ty += lineHeight;
        }
        y += rowHeight + 2;
        drawLine(QString(columns, QLatin1Char('-')), false, Qt::AlignLeft);
    }

    for (const ThermalTextLine& line : lines) drawLine(line.text, line.emphasis, Qt::AlignLeft);

    // Used for all QR codes on the roll. The cursor moves past the square even when drawQr could
    // not encode the payload, so in that case a blank gap remains.
    auto drawQrBlock = [&](const QrBlock& block) {
        y += 4 * kMm;
        if (!block.caption.isEmpty()) {
            drawLine(block.caption, true, Qt::AlignHCenter);
            y += 1 * kMm;
        }
        if (!block.payload.isEmpty()) {
            const double side = block.sideMm * kMm;
            paint::drawQr(p, QRectF(left + (contentWidth - side) / 2, y, side, side), block.payload);
            y += side;
        }
        y += 2 * kMm;
    };

    // Payment data: only on the full receipt. The restricted and QR-only receipts carry the
    // beneficiary block of their lines and nothing that pays.
    const bool fullReceipt = brandingAllowed && !data.restrictedPurchase;
    // A paid receipt must not ask for payment again, so it loses the bank data, the printed key
    // and the PIX QR alike.
    const bool suppressed = data.suppressPaymentDetailsOnPrint() || data.alreadyPaid;
    const QString key = trimmedOf(data.pixKey);
    const QString beneficiary = trimmedOf(data.pixBeneficiaryName);
    const QString keyType = resolvePixKeyTypeForCoupon(data.pixKeyType, data.pixKey.value_or(QString()));
    if (fullReceipt && !suppressed) {
        // Any one of bank, branch or account is enough to print the block; the missing ones then
        // read "NAO INFORMADO".
        const bool bankData = !trimmedOf(data.bankName).isEmpty() || !trimmedOf(data.bankAgency).isEmpty() ||
                              !trimmedOf(data.bankAccount).isEmpty();
        // The print formatters give back an empty text as it is, so a missing value stays missing.
        auto orMissing = [](const QString& value) {
            const QString t = value.trimmed();
            return t.isEmpty() ? QStringLiteral("NAO INFORMADO") : coupon_pdf::toUpperForPrint(t);
        };
        // Exactly one form of payment data is printed at most, and the order of the tests decides
        // which. A key of type "conta" without any bank data falls through to the two branches
        // below.
        if (keyType == QLatin1String("conta") && bankData) {
            y += 4 * kMm;
            drawLine(QStringLiteral("DADOS BANCARIOS"), true, Qt::AlignHCenter);
            const QString document = trimmedOf(data.pixCpfCnpj);
            const QString agency = trimmedOf(data.bankAgency);
            const QString account = trimmedOf(data.bankAccount);
            const QString contact = trimmedOf(data.pixContact);
            drawLine(QStringLiteral("Beneficiario: ") + orMissing(beneficiary), false, Qt::AlignLeft);
            drawLine(QStringLiteral("CPF/CNPJ: ") + orMissing(coupon_pdf::formatCpfCnpjForPrint(document)),
                     false, Qt::AlignLeft);
            drawLine(QStringLiteral("Banco: ") + orMissing(trimmedOf(data.bankName)), false, Qt::AlignLeft);
            drawLine(QStringLiteral("Agencia: ") + orMissing(coupon_pdf::formatAgencyForPrint(agency)), false,
                     Qt::AlignLeft);
            drawLine(QStringLiteral("Conta: ") + orMissing(coupon_pdf::formatAccountForPrint(account)), false,
                     Qt::AlignLeft);
            drawLine(QStringLiteral("Tipo conta: ") + orMissing(trimmedOf(data.bankAccountType)), false,
                     Qt::AlignLeft);
            drawLine(QStringLiteral("Contato: ") + orMissing(coupon_pdf::formatContactForPrint(contact)),
                     false, Qt::AlignLeft);
            y += 2 * kMm;
        } else if (!key.isEmpty() && isPixKeyTypeWithoutQr(data.pixKeyType, key) &&
                   keyType != QLatin1String("aleatoria")) {
            // Keys that have no QR are printed as text for the customer to type. The "aleatoria"
            // type is kept out of this branch and goes on to the QR attempt.
            y += 4 * kMm;
            drawLine(QStringLiteral("PIX: ") +
                         coupon_pdf::toUpperForPrint(coupon_pdf::formatPixKeyForPrint(key, data.pixKeyType)),
                     true, Qt::AlignHCenter);
            const QString contact = trimmedOf(data.pixContact);
            drawLine(QStringLiteral("Contato: ") + orMissing(coupon_pdf::formatContactForPrint(contact)),
                     false, Qt::AlignHCenter);
            y += 2 * kMm;
        } else if (const std::optional<QString> payload = buildPixQrPayloadForCoupon(data)) {
            // Both 58 and 80 mm rolls get a 50 mm square, a 40 mm one gets 32. When no payload can
            // be built, nothing is printed in its place.
            drawQrBlock({QString(), *payload, std::clamp(widthMm - 8, 20.0, 50.0)});
        }
    }

    const QString code = couponAuthCode(data);
    // Any of these flags forces the order QR even if the display setting hides it, and makes it
    // larger: on 80 mm it is 56 mm instead of 50, on 58 mm it is 54 instead of 50.
    const bool restrictedMode =
        data.printAuthQrOnly || data.restrictedPurchase || data.restrictedPrintEssentials;
    // Without an authentication code there is nothing to encode, so the block is left out even in
    // the restricted modes.
    if (!code.isEmpty() && (showsQr(settings.authDisplay) || restrictedMode)) {
        drawQrBlock(
            {QStringLiteral("Pedido"), OrderDeepLink::buildAuthQrPayload(code, data.orderNumber),
             restrictedMode ? std::clamp(widthMm - 4, 28.0, 56.0) : std::clamp(widthMm - 8, 20.0, 50.0)});
    }
    // Depends only on the URL being present, so this block can appear on every kind of roll
    // receipt.
    const QString secure = trimmedOf(data.secureRevealQrUrl);
    if (!secure.isEmpty())
        drawQrBlock(
            {QStringLiteral("Dados do cupom (exige senha)"), secure, std::clamp(widthMm - 8, 20.0, 50.0)});

    co_return canvas.finish();
}

// Binds the receipt to a callback that the print service can call with the page it settled on. The
// A4 callback ignores that page; the roll one takes only its width and has the height estimated
// again.
PdfLayoutCallback couponLayoutFor(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                                  CouponLayoutSettings settings, bool hideQrCodes) {
    // Plain lambdas handing copies to the builders: the document's coroutine owns what it
    // reads, whatever becomes of the callback while it runs.
    if (format == CouponFormat::a4) {
        return [variant, data, settings, hideQrCodes](PdfPageFormat) {
            return buildA4Coupon(variant, data, settings, hideQrCodes);
        };
    }
    return [format, variant, data, settings](PdfPageFormat page) {
        // A page without a width falls back to the format's nominal 58 or 80 mm.
        const double widthMm =
            page.width > 0 ? page.width / kPdfPointsPerMm : coupon_pdf_thermal_detail::rollWidthMm(format);
        return buildThermalCoupon(variant, data, settings, widthMm);
    };
}

// Works out the callback, page and job name first, then sends the job straight to the given
// printer, or through layoutPdf when none was given. Those values live in the coroutine's frame
// until the awaited call is done.
QCoro::Task<void> printCoupon(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                              CouponLayoutSettings settings, std::optional<PrinterInfo> printer) {
    // Needed here as well as in the builder, because the page estimate below resolves the display
    // lines before any PDF is built.
    co_await PixTxidCache::ensureLoaded();
    const PdfLayoutCallback onLayout = couponLayoutFor(format, variant, data, settings, false);
    const PdfPageFormat page = couponPageFormatForData(format, variant, data, settings);
    const QString jobName = buildJobName(data, format);
    if (printer) {
        co_await PrintService::instance().directPrintPdf(*printer, jobName, onLayout, page);
    } else {
        co_await PrintService::instance().layoutPdf(jobName, onLayout, page);
    }
}

}  // namespace vk
