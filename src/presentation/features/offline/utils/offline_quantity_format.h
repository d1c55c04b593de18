#pragma once

#include <QString>

// Quantity texts of the offline screens, with the trading desk's number of quantity decimals so
// an offline purchase shows its weights as the online one does. Money is not formatted here.
namespace vk {

// 3 when the desk's setting in memory is 3, otherwise 2 (also before the desk loaded it).
int offlineQuantityDecimalPlaces();
// pt_BR with grouping: "1.234,50". Not a number or infinite gives "0,00" ("0,000").
QString formatOfflineQuantity(double value);
// For an input field, no grouping: "1234,50".
QString formatOfflineQuantityEditable(double value);
// The display text, a blank and the unit trimmed in upper case; " KG" without a unit.
QString formatOfflineQuantityWithUnit(const QString& unit, double value);

}  // namespace vk
