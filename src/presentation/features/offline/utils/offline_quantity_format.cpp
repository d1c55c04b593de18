#include "presentation/features/offline/utils/offline_quantity_format.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "utils/sales_mobile_special_preferences.h"

#include <cmath>
#include <cstdlib>

namespace vk {

namespace offline_quantity_detail {

// The value reduced to 6 decimals (as its fixed 6-decimal text reads back, so 0.1 + 0.2 is 0.3)
// and rounded to `places` decimals half away from zero. The rounding is done on whole
// millionths, so a value that reads as an exact half after the reduction always goes away
// from zero, whatever its binary form.
double reduceAndRound(double value, int places) {
    const double reduced = num::roundedAsWritten(value, 6);
    if (std::fabs(reduced) >= 9e12) {
        // Beyond whole millionths in 64 bits: the plain decimal rounding of the reduced value.
        const double scale = std::pow(10.0, places);
        return std::round(reduced * scale) / scale;
    }
    const long long micros = std::llround(reduced * 1e6);
    long long divisor = 1;
    for (int i = places; i < 6; ++i) divisor *= 10;
    const long long magnitude = (std::llabs(micros) + divisor / 2) / divisor;
    if (magnitude == 0) return 0.0;  // no "-0,00"
    // One division: the nearest double to the rounded decimal, which prints back as itself.
    const double rounded = static_cast<double>(magnitude) / std::pow(10.0, places);
    return micros < 0 ? -rounded : rounded;
}

QString zeroText(int places) {
    return places == 3 ? QStringLiteral("0,000") : QStringLiteral("0,00");
}

}  // namespace offline_quantity_detail

int offlineQuantityDecimalPlaces() {
    return SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
}

QString formatOfflineQuantity(double value) {
    const int places = offlineQuantityDecimalPlaces();
    if (!std::isfinite(value)) return offline_quantity_detail::zeroText(places);
    return fmt::number(offline_quantity_detail::reduceAndRound(value, places), places);
}

QString formatOfflineQuantityEditable(double value) {
    const int places = offlineQuantityDecimalPlaces();
    if (!std::isfinite(value)) return offline_quantity_detail::zeroText(places);
    return num::editableQuantity(offline_quantity_detail::reduceAndRound(value, places), places);
}

QString formatOfflineQuantityWithUnit(const QString& unit, double value) {
    const QString trimmed = unit.trimmed();
    if (trimmed.isEmpty()) return formatOfflineQuantity(value) + QStringLiteral(" KG");
    return formatOfflineQuantity(value) + QLatin1Char(' ') + trimmed.toUpper();
}

}  // namespace vk
