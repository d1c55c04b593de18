#pragma once

#include "platform/print_service.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The rules behind the on-screen receipt previews and the PDF preview: what the paper strip
// holds (the thermal builder's lines, which QR codes and where), the strip's sizes per format,
// and the PDF preview's zoom, page width and resolution. Pure, apart from the one asynchronous
// step that reads the stores the strip needs.
namespace vk {

// The paper strip of a format on screen, in logical pixels.
struct CouponPreviewPaper {
    double width = 302;
    int columns = 48;
    double logoSide = 60;
    // f: the line height is 1.25 f, the large total 2 f.
    double baseFontSize() const;
};
CouponPreviewPaper couponPreviewPaper(CouponFormat format);

enum class CouponPreviewQrKind { pix, order, secureData };

// The side of a QR image on the strip: from the paper width and whether the receipt prints
// only the essentials (restricted purchase, auth-QR-only, restricted print essentials).
double couponPreviewQrSizePx(double paperWidth, CouponPreviewQrKind kind, bool compact);
// Compact mode of a receipt for the QR sizes.
bool couponPreviewCompact(const CouponData& data);

// Where the QR blocks go: before the footer (the first line naming the product's web domain or
// "emitido via") and before the blank and dash-only lines just above it; the line count when
// there is no footer.
int couponPreviewFooterIndex(const QList<ThermalTextLine>& lines);

// The receipt without any PIX or bank text.
CouponData couponWithoutPixFields(const CouponData& data);
// The receipt with sample PIX data in place of its own.
CouponData couponWithSamplePix(const CouponData& data);
// The placeholder contact of the sample PIX data.
QString couponSamplePixContact();

// Everything the strip shows, worked out once per input change.
struct CouponPreviewContent {
    QList<ThermalTextLine> lines;
    bool logoShown = false;
    QByteArray logoBytes;
    bool orderQrShown = false;
    QString orderQrText;
    std::optional<QString> pixQrText;
    std::optional<QString> secureUrl;
    // The data of the strip after the cut; present only when the PIX goes after it.
    std::optional<CouponData> pixStrip;
    // The receipt the main strip was built from (its logo header's name and lines).
    CouponData mainData;
    bool compact = false;

    bool operator==(const CouponPreviewContent&) const = default;
};

struct CouponPreviewInputs {
    CouponData data;
    CouponFormat format = CouponFormat::mm80;
    std::optional<CouponLayoutSettings> layout;
    bool showSamplePix = false;
    bool pixAfterCut = false;
    bool showQrCodes = true;
};

// The strip's content from the inputs, the layout in force and the logo the company store
// gives (used only when the receipt brings none). Reads the cached PIX tenant and quantity
// decimals; never reads a store itself.
CouponPreviewContent composeCouponPreview(const CouponPreviewInputs& inputs,
                                          const CouponLayoutSettings& layout,
                                          const std::optional<QByteArray>& storedLogo);
// The same after loading what it reads: the PIX tenant, the quantity decimals, the stored
// layout of the format (when none is given) and the company's logo (when the receipt has
// none). Fails with the store's or builder's error.
QCoro::Task<CouponPreviewContent> buildCouponPreview(CouponPreviewInputs inputs);

// ---- PDF preview

inline constexpr double kPdfPreviewZoomMin = 0.55;
inline constexpr double kPdfPreviewZoomMax = 4.0;
inline constexpr double kPdfPreviewZoomStep = 0.12;
// A4 height over width.
inline constexpr double kA4Ratio = 1.4142857142857144;

// The zoom after a step of delta, kept within the limits (rounded to the step's precision so
// 1.0 less four steps is exactly 0.55 after clamping).
double pdfPreviewZoomStep(double zoom, double delta);
bool pdfPreviewCanZoomOut(double zoom);
bool pdfPreviewCanZoomIn(double zoom);
bool pdfPreviewCanResetZoom(double zoom);
// The raster resolution at a zoom: 200 dpi at 1.0, within 160..480.
double pdfPreviewDpi(double zoom);
// The page width of a document on a window W x H: the whole A4 page fits, times the zoom,
// within 220..2.5 W.
double pdfPreviewDocumentPageWidth(double windowWidth, double windowHeight, double zoom);
// The widest a receipt page of the format is shown.
double pdfPreviewMaxPageWidth(CouponFormat format);
// "Bobina 58 mm", "Bobina 80 mm", "A4 (210 mm)".
QString pdfPreviewFormatLabel(CouponFormat format);
QString pdfPreviewFormatDescription(CouponFormat format);
// "Padrão", "Tabela", "Compacto", and their descriptions on a roll or on A4.
QString pdfPreviewTemplateTitle(CouponTemplateVariant variant);
QString pdfPreviewTemplateDescription(CouponTemplateVariant variant, bool a4);

// The page formats a document knows: A4 with 2 cm margins, Letter with 72-point margins.
PdfPageFormat pdfPreviewA4Page();
PdfPageFormat pdfPreviewLetterPage();

}  // namespace vk

namespace vk {

// ---- The receipt preview screen's toggles and format

struct CouponPreviewScreenState {
    CouponFormat format = CouponFormat::mm80;
    bool samplePix = false;
    bool cut = false;

    bool operator==(const CouponPreviewScreenState&) const = default;
};

bool isThermalCouponFormat(CouponFormat format);
// 58 mm, 80 mm, A4: what the preview offers when the opener names no list.
QList<CouponFormat> couponPreviewDefaultFormats();
// The initial format when it is offered, else the first offered. The list must not be empty.
CouponFormat couponPreviewInitialFormat(CouponFormat initial, const QList<CouponFormat>& formats);
// "58 mm", "80 mm", "A4".
QString couponPreviewSegmentLabel(CouponFormat format);
// Turning the sample PIX off turns the cut off too.
CouponPreviewScreenState couponPreviewToggleSamplePix(CouponPreviewScreenState state);
// Turning the cut on turns the sample PIX on too.
CouponPreviewScreenState couponPreviewToggleCut(CouponPreviewScreenState state);
// Leaving the thermal formats clears both toggles.
CouponPreviewScreenState couponPreviewSelectFormat(CouponPreviewScreenState state, CouponFormat format);

}  // namespace vk
