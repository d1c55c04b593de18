/*
 * Reads and writes the page layout of a receipt as JSON and supplies the built-in layout of each
 * paper format. One table, kNumberFields, ties each numeric key to its struct member and its range
 * rule, and both fromJson and toJson loop over it, so the two directions can't drift apart. The
 * enum name tables serve the same double purpose for the two display choices. Reading starts from
 * a default-constructed value and overwrites just the entries that pass their checks.
 */
#include "utils/coupon_layout_settings.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace {

// Picks the lower bound in renders: a margin may be 0, a size must be above it.
enum class Kind { margin, size };

struct NumberField {
    const char* key;
    double CouponLayoutSettings::*member;
    Kind kind;
};

// A new numeric setting needs a row here to be loaded and saved; without one it would keep its
// default after a round trip. The keys are the stored format, so renaming one makes existing
// values go unread.
constexpr NumberField kNumberFields[] = {
    {"marginTopMm", &CouponLayoutSettings::marginTopMm, Kind::margin},
    {"marginRightMm", &CouponLayoutSettings::marginRightMm, Kind::margin},
    {"marginBottomMm", &CouponLayoutSettings::marginBottomMm, Kind::margin},
    {"marginLeftMm", &CouponLayoutSettings::marginLeftMm, Kind::margin},
    {"transactionFontSize", &CouponLayoutSettings::transactionFontSize, Kind::size},
    {"bodyFontSize", &CouponLayoutSettings::bodyFontSize, Kind::size},
    {"tableHeaderFontSize", &CouponLayoutSettings::tableHeaderFontSize, Kind::size},
    {"detailFontSize", &CouponLayoutSettings::detailFontSize, Kind::size},
    {"totalsFontSize", &CouponLayoutSettings::totalsFontSize, Kind::size},
    {"footerFontSize", &CouponLayoutSettings::footerFontSize, Kind::size},
    {"qrCodeSizeMm", &CouponLayoutSettings::qrCodeSizeMm, Kind::size},
};

// A number, or text in plain point notation ("10.5", "-3", "1e2"); no grouping, no comma.
std::optional<double> readNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    // The pattern is checked before conversion, so text such as "10,5" or "1.234,5" is refused
    // outright instead of being read as some other number.
    static const QRegularExpression pointNotation(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    const QString text = toQString(value.get<std::string>());
    if (!pointNotation.match(text).hasMatch()) return std::nullopt;
    return json::readPointDecimal(text);
}

bool renders(double value, Kind kind) {
    // Needed for infinity, which would pass both comparisons below.
    if (!std::isfinite(value)) return false;
    return kind == Kind::margin ? value >= 0 : value > 0;
}

// Exact, case-sensitive lookup: "QrOnly" or a value that isn't text gives no result, and the
// caller chooses the fallback.
template <class E, std::size_t N>
std::optional<E> byName(const Json& value, const std::pair<E, const char*> (&table)[N]) {
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    for (const auto& [v, name] : table)
        if (text == name) return v;
    return std::nullopt;
}

constexpr std::pair<CouponAuthDisplay, const char*> kAuthNames[] = {
    {CouponAuthDisplay::qrAndCode, "qrAndCode"},
    {CouponAuthDisplay::codeOnly, "codeOnly"},
    {CouponAuthDisplay::qrOnly, "qrOnly"},
    {CouponAuthDisplay::none, "none"},
};
constexpr std::pair<CouponItemDisplayMode, const char*> kModeNames[] = {
    {CouponItemDisplayMode::traditional, "traditional"},
    {CouponItemDisplayMode::groupedByMaterial, "groupedByMaterial"},
};

// Margins run clockwise from the top, then the font sizes, then the QR side. All eleven arguments
// are doubles, so two swapped values compile without complaint.
CouponLayoutSettings builtIn(double top, double right, double bottom, double left, double transaction,
                             double body, double tableHeader, double detail, double totals, double footer,
                             double qr) {
    CouponLayoutSettings s;
    s.marginTopMm = top;
    s.marginRightMm = right;
    s.marginBottomMm = bottom;
    s.marginLeftMm = left;
    s.transactionFontSize = transaction;
    s.bodyFontSize = body;
    s.tableHeaderFontSize = tableHeader;
    s.detailFontSize = detail;
    s.totalsFontSize = totals;
    s.footerFontSize = footer;
    s.qrCodeSizeMm = qr;
    s.authDisplay = CouponAuthDisplay::codeOnly;
    s.itemDisplayMode = CouponItemDisplayMode::traditional;
    return s;
}

}  // namespace

bool showsQr(CouponAuthDisplay value) {
    return value == CouponAuthDisplay::qrAndCode || value == CouponAuthDisplay::qrOnly;
}
bool showsCode(CouponAuthDisplay value) {
    return value == CouponAuthDisplay::qrAndCode || value == CouponAuthDisplay::codeOnly;
}

QString enumName(CouponAuthDisplay value) {
    for (const auto& [v, name] : kAuthNames)
        if (v == value) return QString::fromLatin1(name);
    // Reached for a value without a row in the table; toJson would then store an empty name, which
    // fromJson reads back as the fallback. A new enum value therefore needs its row.
    return {};
}
QString enumName(CouponItemDisplayMode value) {
    for (const auto& [v, name] : kModeNames)
        if (v == value) return QString::fromLatin1(name);
    return {};
}
QString diagnosticName(CouponAuthDisplay value) {
    return QStringLiteral("CouponAuthDisplay.") + enumName(value);
}
QString diagnosticName(CouponItemDisplayMode value) {
    return QStringLiteral("CouponItemDisplayMode.") + enumName(value);
}

CouponLayoutSettings CouponLayoutSettings::fromJson(const JsonObject& object) {
    // These are the struct's own defaults, not those of defaultsFor: an A4 layout stored without
    // marginTopMm gets 10, while the built-in A4 layout has 12.
    CouponLayoutSettings s;  // the fallbacks
    const Json& o = object.json();
    if (!o.is_object()) return s;
    for (const NumberField& field : kNumberFields) {
        const auto it = o.find(field.key);
        if (it == o.end()) continue;
        const std::optional<double> value = readNumber(*it);
        // A rejected entry leaves its field alone and the loop goes on, so one bad number doesn't
        // cost the others. With "bodyFontSize" 0 and "marginTopMm" "0", the font stays 11 and the
        // margin becomes 0.
        if (value && renders(*value, field.kind)) s.*field.member = *value;
    }
    if (const auto it = o.find("authDisplay"); it != o.end())
        s.authDisplay = byName(*it, kAuthNames).value_or(CouponAuthDisplay::codeOnly);
    if (const auto it = o.find("itemDisplayMode"); it != o.end())
        s.itemDisplayMode = byName(*it, kModeNames).value_or(CouponItemDisplayMode::traditional);
    return s;
}

JsonObject CouponLayoutSettings::toJson() const {
    Json o = Json::object();
    for (const NumberField& field : kNumberFields) o[field.key] = static_cast<double>(this->*field.member);
    o["authDisplay"] = toStd(enumName(authDisplay));
    o["itemDisplayMode"] = toStd(enumName(itemDisplayMode));
    return JsonObject(std::move(o));
}

// An absent argument keeps the current choice; margins and sizes are carried over unchanged.
CouponLayoutSettings CouponLayoutSettings::copyWith(std::optional<CouponAuthDisplay> auth,
                                                    std::optional<CouponItemDisplayMode> mode) const {
    CouponLayoutSettings s = *this;
    if (auth) s.authDisplay = *auth;
    if (mode) s.itemDisplayMode = *mode;
    return s;
}

// The three layouts are built once, on the first call, and returned as copies, so a caller may
// alter its result without touching later ones.
CouponLayoutSettings CouponLayoutSettings::defaultsFor(CouponFormat format) {
    static const CouponLayoutSettings a4 = builtIn(12, 12, 15, 12, 16, 12, 12, 11, 14, 11, 45);
    static const CouponLayoutSettings mm80 = builtIn(6, 5, 8, 5, 13, 10.5, 10.5, 9.5, 12, 9.5, 34);
    static const CouponLayoutSettings mm58 = builtIn(5, 4, 7, 4, 12, 9.5, 9.5, 8.5, 11, 8.5, 30);
    switch (format) {
        case CouponFormat::mm58:
            return mm58;
        case CouponFormat::mm80:
            return mm80;
        default:
            return a4;
    }
}

}  // namespace vk
