#pragma once

#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// The building blocks of the ESC/POS receipt stream: one text line with its print modes, the
// text filter, the printer's own QR command, raster images (logo, header picture, a QR drawn
// by the program) and the column layout of a line. The encoder and the footer append through
// the two writers; nothing here prints by itself or throws on odd input.
namespace vk {

// The print modes of one text line. align: 0 left, 1 centre, 2 right.
struct EscPosTextStyle {
    int align = 0;
    bool bold = false;
    bool compact = false;  // font B
    bool doubleHeight = false;
    bool doubleStrike = false;
    bool doubleWidth = false;
    bool underline = false;
};

using EscPosByteWriter = std::function<void(const QByteArray&)>;
using EscPosTextWriter = std::function<void(const QString&, const EscPosTextStyle&)>;

namespace coupon_escpos {

// ---- Text

// Stars to "*", en and em dashes to "-", curved quotes and the grave accent to straight ones.
QString sanitize(const QString& text);
// sanitize, then only what prints: characters above U+00FF and the control characters
// (U+0000-U+001F, U+007F-U+009F) are dropped, a tab becomes one blank. A text can therefore
// never carry a printer command into the stream.
QString toLatin1Printable(const QString& text);
// One printed line: every mode set afresh, the filtered text as Latin-1, LF.
QByteArray textLineBytes(const QString& text, const EscPosTextStyle& style = {});

// ---- Columns (widths count characters)

int lineWidthForFormat(CouponFormat format);
int maxOrderInfoCharsForQr(CouponFormat format);
// 576 dots for 80 mm and A4, 384 for 58 mm.
int paperWidthDots(CouponFormat format);
QString fit(const QString& text, int n);
QString repeat(const QString& s, int n);
QString alignRight(const QString& text, int n);
QString composeItemValueLine(const QString& left, const QString& right, int n);
QString composeRightWithReservedLeft(const QString& text, int n);
QString composeCompanyBrandLine(const QString& name, int n);

// ---- QR and images

// The most a model 2 QR at level M holds in byte mode (version 40).
inline constexpr int kEscPosNativeQrMaxBytes = 2331;

// The printer's own QR (model 2, level M): centred, module size clamped to 3..16, the UTF-8
// text stored and printed. The caller sends the LF after it. A text longer than a QR holds is
// refused: none of its bytes is sent, the centred line "QR indisponivel (dados longos)" is
// printed instead.
void appendEscPosNativeQr(const EscPosByteWriter& writeBytes, const QString& text, int moduleSize);
// GS v 0 with the image's dots (a dot wherever the grayscale red channel is below 170).
QByteArray rasterImageBlock(const QImage& image);
// ESC a 0, the raster block, and LF unless withLineFeed is false.
void appendEscPosRasterImage(const EscPosByteWriter& writeBytes, const QImage& image,
                             bool withLineFeed = true);
// A QR of the text (byte mode, level L, smallest version), moduleSize (2..5) pixels a module,
// no quiet zone; none when the text does not fit in a QR code.
std::optional<QImage> buildQrRasterImage(const QString& text, int moduleSize);
// The data QR as a centred raster, or the centred line "QR indisponivel (dados longos)".
void appendEscPosQrPayload(const EscPosByteWriter& writeBytes, const QString& text);

// The logo scaled into the 144-dot box as PNG; none for an undecodable image.
std::optional<QByteArray> normalizeLogoToEscPosBox(const QByteArray& bytes);
// The receipt's logo bytes, its logo file, the company logo, then the product's icon asset.
QCoro::Task<std::optional<QByteArray>> resolveEscPosLogoBytes(CouponData data);
// The logo as a 144-dot square raster at the left margin.
void appendEscPosLogo(const EscPosByteWriter& writeBytes, const QByteArray& bytes);
// The paper-wide header picture (logo bottom left, company texts right-justified), or none when
// there is no usable logo or no text.
std::optional<QImage> companyHeaderImage(const CouponData& data, CouponFormat format, const QByteArray& logo);
// The logo as far as it resolves without the company store: the receipt's bytes, its logo file,
// then the product's icon assets (the sources resolveEscPosLogoBytes tries around the store).
std::optional<QByteArray> resolveEscPosLogoBytesLocally(const CouponData& data);
// The company header as the encoder sends it, the rule under it not included: the paper-wide
// header picture when the style shows the logo and the picture can be made, else the plain
// logo (when there is one) above the brand line and the header lines.
void appendEscPosCompanyHeader(const EscPosByteWriter& writeBytes, const EscPosTextWriter& writeText,
                               const CouponData& data, CouponFormat format,
                               const std::optional<QByteArray>& logo);

// ---- What the paper shows

// The dots a thermal printer of the format prints for a stream: raster images exactly as sent,
// text in the printer's 12 by 24 dot font A (9 by 17 for font B) with its bold, double sizes,
// underline and justification, one 30-dot line a line feed. Black on white, paper wide; QR and
// other commands the drawing does not need are read past. The paper is at most 32768 dots long
// (some four metres): what a stream feeds past that is not drawn, and the rest of the stream
// is not read. The settings screen draws the receipt header with it, so what it shows is what
// the printer is sent.
QImage renderEscPosDots(const QByteArray& bytes, CouponFormat format);

}  // namespace coupon_escpos

}  // namespace vk
