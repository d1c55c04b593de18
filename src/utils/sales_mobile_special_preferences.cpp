#include "utils/sales_mobile_special_preferences.h"

#include "core/config/setting.h"

#include <QString>

namespace vk {

namespace {

// 3 only for the whole number 3 (blanks around allowed); any other readable text is 2, and a
// blank text counts as unset.
SettingCodec<int> decimalPlacesCodec() {
    return {[](const QString& text) -> std::optional<int> {
                const QString t = text.trimmed();
                if (t.isEmpty()) return std::nullopt;
                bool ok = false;
                const int n = t.toInt(&ok);
                return ok && n == 3 ? 3 : 2;
            },
            [](const int& places) { return places == 3 ? QStringLiteral("3") : QStringLiteral("2"); }};
}

struct Prefs {
    Setting<int> decimals{localAppConfigBackend(), QStringLiteral("sales_quantity_decimal_places"), 2,
                          decimalPlacesCodec()};
    bool loaded = false;
};

Prefs& prefs() {
    static Prefs p;
    return p;
}

}  // namespace

QCoro::Task<void> SalesMobileSpecialPreferences::ensureLoaded() {
    if (prefs().loaded) co_return;
    co_await prefs().decimals.load();
    prefs().loaded = true;
}

int SalesMobileSpecialPreferences::quantityDecimalPlaces() {
    return prefs().decimals.value() == 3 ? 3 : 2;
}

QCoro::Task<bool> SalesMobileSpecialPreferences::setQuantityDecimalPlaces(int places) {
    co_await ensureLoaded();
    co_return co_await prefs().decimals.set(places == 3 ? 3 : 2);
}

Setting<int>& SalesMobileSpecialPreferences::quantityDecimalPlacesSetting() {
    return prefs().decimals;
}

void SalesMobileSpecialPreferences::resetForTests() {
    prefs().decimals.unload();
    prefs().loaded = false;
}

}  // namespace vk
