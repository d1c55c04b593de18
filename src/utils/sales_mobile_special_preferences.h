#pragma once

#include "core/state/value_notifier.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// How the trading desk takes quantities.
enum class SalesQuantityInputMode { manual, manualAndScale, scaleOnly };
// How the quantity field behaves when quantities may be typed or weighed.
enum class SalesManualAndScaleEntryStyle { focusLiveScale, emptyUntilF6 };
// Where the phone-sized drawer slides in from.
enum class SalesMobileDrawerDirection { rightToLeft, topToBottom };

// Every mode in the settings' order; the stored id ("manual", "manual_and_scale",
// "scale_only") and the label the settings show.
const QList<SalesQuantityInputMode>& allSalesQuantityInputModes();
QString salesQuantityInputModeId(SalesQuantityInputMode mode);
QString salesQuantityInputModeLabel(SalesQuantityInputMode mode);
// The mode whose id equals the text exactly (letter case included); none otherwise.
std::optional<SalesQuantityInputMode> salesQuantityInputModeFromId(const QString& id);

const QList<SalesManualAndScaleEntryStyle>& allSalesManualAndScaleEntryStyles();
QString salesManualAndScaleEntryStyleId(SalesManualAndScaleEntryStyle style);
QString salesManualAndScaleEntryStyleLabel(SalesManualAndScaleEntryStyle style);
std::optional<SalesManualAndScaleEntryStyle> salesManualAndScaleEntryStyleFromId(const QString& id);

// Machine-local preferences of the trading desk, kept in the local configuration file and
// cached for the whole process: how quantities are entered, how many decimals they have,
// whether finalizing needs the conference checklist, and the phone drawer's sound and
// direction. Each value is published on its notifier so open screens follow a change at once.
class SalesMobileSpecialPreferences {
  public:
    // Reads the keys once per process; an unreadable value keeps the default. Never fails.
    // Changes made to the file by another program are seen at the next start only.
    static QCoro::Task<void> ensureLoaded();
    static bool isLoaded();

    // 3 when "sales_quantity_decimal_places" reads as the whole number 3, otherwise 2 (also
    // before ensureLoaded and when unset or unreadable).
    static int quantityDecimalPlaces();
    static bool animationSoundEnabled();
    static bool finalizeChecklistEnabled();
    static SalesQuantityInputMode quantityInputMode();
    static SalesManualAndScaleEntryStyle manualAndScaleEntryStyle();
    static SalesMobileDrawerDirection drawerDirection();

    // Each setter takes the new value at once, publishes it, then writes the key; a failed
    // write leaves the new value in force until the program ends. They answer whether the
    // file took it and never fail. They do not wait for ensureLoaded.
    // Stores 3 when given 3 and 2 for any other number.
    static QCoro::Task<bool> setQuantityDecimalPlaces(int places);
    static QCoro::Task<bool> setFinalizeChecklistEnabled(bool on);
    static QCoro::Task<bool> setQuantityInputMode(SalesQuantityInputMode mode);
    static QCoro::Task<bool> setManualAndScaleEntryStyle(SalesManualAndScaleEntryStyle style);

    static ValueNotifier<bool>& animationSoundEnabledNotifier();
    static ValueNotifier<bool>& finalizeChecklistEnabledNotifier();
    static ValueNotifier<int>& quantityDecimalPlacesNotifier();
    static ValueNotifier<SalesQuantityInputMode>& quantityInputModeNotifier();
    static ValueNotifier<SalesManualAndScaleEntryStyle>& manualAndScaleEntryStyleNotifier();
    static ValueNotifier<SalesMobileDrawerDirection>& drawerDirectionNotifier();

    // The stored decimals setting itself (its change signal follows what reached the file).
    static Setting<int>& quantityDecimalPlacesSetting();

    static void resetForTests();
};

}  // namespace vk
