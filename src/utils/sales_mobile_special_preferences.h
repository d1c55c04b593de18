#pragma once

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// Machine-local preferences of the trading desk, kept in the local configuration file and
// cached for the whole process. Holds the number of quantity decimals (2 or 3) that the
// trading desk and every receipt use.
class SalesMobileSpecialPreferences {
  public:
    // Reads the keys once per process; an unreadable value keeps the default. Never fails.
    static QCoro::Task<void> ensureLoaded();

    // 3 when "sales_quantity_decimal_places" reads as the whole number 3, otherwise 2 (also
    // before ensureLoaded and when unset or unreadable).
    static int quantityDecimalPlaces();
    // Stores 3 when given 3 and 2 for any other number; answers whether the file took it.
    static QCoro::Task<bool> setQuantityDecimalPlaces(int places);
    // The setting itself, for screens that follow its change signal.
    static Setting<int>& quantityDecimalPlacesSetting();

    static void resetForTests();
};

}  // namespace vk
