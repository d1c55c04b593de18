#pragma once

#include "utils/coupon_shared.h"

#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// What is printed of the order's authentication code.
enum class CouponAuthDisplay { qrAndCode, codeOnly, qrOnly, none };
// How repeated weighings of one material are listed.
enum class CouponItemDisplayMode { traditional, groupedByMaterial };

bool showsQr(CouponAuthDisplay value);
bool showsCode(CouponAuthDisplay value);

QString enumName(CouponAuthDisplay value);
QString enumName(CouponItemDisplayMode value);
// "CouponAuthDisplay.codeOnly", "CouponItemDisplayMode.traditional".
QString diagnosticName(CouponAuthDisplay value);
QString diagnosticName(CouponItemDisplayMode value);

// The page layout of one receipt format: margins and QR side in millimetres, font sizes in
// points. A default-constructed value holds the fallbacks fromJson uses for missing entries.
struct CouponLayoutSettings {
    double marginTopMm = 10;
    double marginRightMm = 8;
    double marginBottomMm = 12;
    double marginLeftMm = 8;
    double transactionFontSize = 14;
    double bodyFontSize = 11;
    double tableHeaderFontSize = 11;
    double detailFontSize = 10;
    double totalsFontSize = 12;
    double footerFontSize = 10;
    double qrCodeSizeMm = 45;
    CouponAuthDisplay authDisplay = CouponAuthDisplay::codeOnly;
    CouponItemDisplayMode itemDisplayMode = CouponItemDisplayMode::traditional;

    // Never fails. Each number may be a JSON number or point-notation text; anything else takes
    // the field's fallback. A value that could not render (a font size or QR side not above 0,
    // a negative margin, anything not finite) also takes the fallback; a zero margin stays.
    static CouponLayoutSettings fromJson(const JsonObject& object);
    // The thirteen keys in declaration order; numbers always as reals (12 is written 12.0).
    JsonObject toJson() const;
    CouponLayoutSettings copyWith(std::optional<CouponAuthDisplay> authDisplay = std::nullopt,
                                  std::optional<CouponItemDisplayMode> itemDisplayMode = std::nullopt) const;
    // The built-in layout of a format: mm58, mm80, else a4.
    static CouponLayoutSettings defaultsFor(CouponFormat format);

    bool operator==(const CouponLayoutSettings&) const = default;
};

}  // namespace vk
