/*
 * Holds six preferences, each in two forms: a Setting that ties a key to a text codec and a
 * default, and a notifier holding the value the rest of the program sees. ensureLoaded carries
 * values from the settings to the notifiers once they are all read. After that the getters look
 * only at the notifiers, while a setter publishes to the notifier first and then writes the
 * setting. Both forms live in one Prefs object shared by the whole process, so a getter called
 * before loading answers with a default or with what a setter has published. Errors from reading
 * or writing stop in the two helper coroutines and do not reach the callers.
 */
#include "utils/sales_mobile_special_preferences.h"

#include "core/config/setting.h"

#include <QDebug>
#include <QString>

namespace vk {

namespace sales_mobile_special_preferences_detail {

// A switch: a blank text counts as unset; any other text is on only when it reads "true" in
// any letter case, untouched otherwise (a leading blank makes it off).
SettingCodec<bool> switchCodec() {
    return {[](const QString& text) -> std::optional<bool> {
                if (text.trimmed().isEmpty()) return std::nullopt;
                // The trimmed copy serves only the blank test above; the comparison uses the raw
                // text. So "TRUE" is on, while "1" and " true" are off.
                return text.toLower() == QLatin1String("true");
            },
            [](const bool& on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }};
}

// 3 only for the whole number 3 (blanks around allowed); any other readable text is 2, and a
// blank text counts as unset.
SettingCodec<int> decimalPlacesCodec() {
    return {[](const QString& text) -> std::optional<int> {
                const QString t = text.trimmed();
                if (t.isEmpty()) return std::nullopt;
                bool ok = false;
                const int n = t.toInt(&ok);
                // A failed parse and a different number end the same way: " 3 " and "03" give 3,
                // while "4", "3.0" and "abc" give 2.
                return ok && n == 3 ? 3 : 2;
            },
            [](const int& places) { return places == 3 ? QStringLiteral("3") : QStringLiteral("2"); }};
}

// The id lookup is exact, so blanks are trimmed first: " scale_only " is found, "Scale_Only" is
// not. Unlike the decimals codec, which turns unknown text into a value, an unknown id here yields
// no value at all.
SettingCodec<SalesQuantityInputMode> modeCodec() {
    return {[](const QString& text) { return salesQuantityInputModeFromId(text.trimmed()); },
            [](const SalesQuantityInputMode& mode) { return salesQuantityInputModeId(mode); }};
}

// Reading and writing both go through the same id function, so whatever is written can be read
// back. Unknown text yields no value, as with the modes.
SettingCodec<SalesManualAndScaleEntryStyle> styleCodec() {
    return {
        [](const QString& text) { return salesManualAndScaleEntryStyleFromId(text.trimmed()); },
        [](const SalesManualAndScaleEntryStyle& style) { return salesManualAndScaleEntryStyleId(style); }};
}

// Only "top_to_bottom" turns the drawer; nothing in this program writes the key.
SettingCodec<SalesMobileDrawerDirection> directionCodec() {
    return {
        [](const QString& text) {
            // This decoder always yields a value: blank or unknown text becomes rightToLeft here
            // instead of counting as unset.
            return std::optional<SalesMobileDrawerDirection>(text.trimmed() == QLatin1String("top_to_bottom")
                                                                 ? SalesMobileDrawerDirection::topToBottom
                                                                 : SalesMobileDrawerDirection::rightToLeft);
        },
        [](const SalesMobileDrawerDirection& d) {
            return d == SalesMobileDrawerDirection::topToBottom ? QStringLiteral("top_to_bottom")
                                                                : QStringLiteral("right_to_left");
        }};
}

// Each default stands in three places that must change together: the setting's fallback, the
// notifier's starting value and resetForTests. If they drift apart, a getter answers differently
// before and after loading an unset key.
struct Prefs {
    Setting<bool> sound{localAppConfigBackend(), QStringLiteral("sales_mobile_drawer_animation_sound"), true,
                        switchCodec()};
    Setting<SalesMobileDrawerDirection> direction{localAppConfigBackend(),
                                                  QStringLiteral("sales_mobile_drawer_direction"),
                                                  SalesMobileDrawerDirection::rightToLeft, directionCodec()};
    Setting<bool> checklist{localAppConfigBackend(), QStringLiteral("sales_finalize_checklist_enabled"),
                            false, switchCodec()};
    Setting<int> decimals{localAppConfigBackend(), QStringLiteral("sales_quantity_decimal_places"), 2,
                          decimalPlacesCodec()};
    Setting<SalesQuantityInputMode> mode{localAppConfigBackend(), QStringLiteral("sales_quantity_input_mode"),
                                         SalesQuantityInputMode::manual, modeCodec()};
    Setting<SalesManualAndScaleEntryStyle> style{localAppConfigBackend(),
                                                 QStringLiteral("sales_manual_and_scale_entry_style"),
                                                 SalesManualAndScaleEntryStyle::focusLiveScale, styleCodec()};

    // What the program uses: taken at once by a setter, published to the screens.
    ValueNotifier<bool> soundNotifier{true};
    ValueNotifier<bool> checklistNotifier{false};
    ValueNotifier<int> decimalsNotifier{2};
    ValueNotifier<SalesQuantityInputMode> modeNotifier{SalesQuantityInputMode::manual};
    ValueNotifier<SalesManualAndScaleEntryStyle> styleNotifier{SalesManualAndScaleEntryStyle::focusLiveScale};
    ValueNotifier<SalesMobileDrawerDirection> directionNotifier{SalesMobileDrawerDirection::rightToLeft};
    bool loaded = false;
};

// Built on the first call rather than at program start, and only once. The references handed out
// by the accessors below point into this object, so they stay good until the process shuts down.
Prefs& prefs() {
    static Prefs p;
    return p;
}

// One key's read: a failure gives the key's default and the next key is read all the same.
template <class T>
QCoro::Task<T> readIsolated(Setting<T>& setting) {
    try {
        // The await has to sit inside the try: a failure of the load is rethrown at this point,
        // and handing the task on without awaiting it would let the exception pass the handlers.
        co_return co_await setting.load();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesMobileSpecialPreferences: erro ao ler ") + setting.key() +
                                  QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SalesMobileSpecialPreferences: erro ao ler ") + setting.key();
    }
    // Reached only after one of the handlers has run, since a successful read has already
    // returned.
    co_return T(setting.fallback());
}

// The setting is held by reference across the suspension, which works because the settings passed
// in live in the static Prefs. The value is taken by copy, so the coroutine owns it while the
// write is pending. An exception becomes false without a log line, unlike a failed read.
template <class T>
QCoro::Task<bool> writeIgnoringErrors(Setting<T>& setting, T value) {
    try {
        co_return co_await setting.set(std::move(value));
    } catch (...) {
        co_return false;
    }
}

}  // namespace sales_mobile_special_preferences_detail

// The lookup by id walks this list, so a mode missing from it could be written but never read
// back.
const QList<SalesQuantityInputMode>& allSalesQuantityInputModes() {
    static const QList<SalesQuantityInputMode> all{SalesQuantityInputMode::manual,
                                                   SalesQuantityInputMode::manualAndScale,
                                                   SalesQuantityInputMode::scaleOnly};
    return all;
}

// These ids are what the configuration file holds. Changing one makes values already stored under
// the old id unknown when they are next read.
QString salesQuantityInputModeId(SalesQuantityInputMode mode) {
    switch (mode) {
        case SalesQuantityInputMode::manual:
            return QStringLiteral("manual");
        case SalesQuantityInputMode::manualAndScale:
            return QStringLiteral("manual_and_scale");
        case SalesQuantityInputMode::scaleOnly:
            return QStringLiteral("scale_only");
    }
    // Only a number cast to the enum from outside its range gets here; it is stored as the default
    // mode. The switch has no default branch, so compilers that check enum switches can report a
    // newly added mode.
    return QStringLiteral("manual");
}

QString salesQuantityInputModeLabel(SalesQuantityInputMode mode) {
    switch (mode) {
        case SalesQuantityInputMode::manual:
            return QStringLiteral("Somente manual");
        case SalesQuantityInputMode::manualAndScale:
            return QStringLiteral("Manual e balança (F6)");
        case SalesQuantityInputMode::scaleOnly:
            return QStringLiteral("Somente balança");
    }
    // An out-of-range mode shows an empty label, although its id falls back to "manual".
    return QString();
}

std::optional<SalesQuantityInputMode> salesQuantityInputModeFromId(const QString& id) {
    for (SalesQuantityInputMode mode : allSalesQuantityInputModes())
        if (salesQuantityInputModeId(mode) == id) return mode;
    return std::nullopt;
}

const QList<SalesManualAndScaleEntryStyle>& allSalesManualAndScaleEntryStyles() {
    static const QList<SalesManualAndScaleEntryStyle> all{SalesManualAndScaleEntryStyle::focusLiveScale,
                                                          SalesManualAndScaleEntryStyle::emptyUntilF6};
    return all;
}

// Any value other than emptyUntilF6 maps to "focus_live_scale", so a third style would need its
// own branch here and in the label function, or its id would read back as focusLiveScale.
QString salesManualAndScaleEntryStyleId(SalesManualAndScaleEntryStyle style) {
    return style == SalesManualAndScaleEntryStyle::emptyUntilF6 ? QStringLiteral("empty_until_f6")
                                                                : QStringLiteral("focus_live_scale");
}

QString salesManualAndScaleEntryStyleLabel(SalesManualAndScaleEntryStyle style) {
    return style == SalesManualAndScaleEntryStyle::emptyUntilF6 ? QStringLiteral("Vazio até confirmar com F6")
                                                                : QStringLiteral("Foco no peso da balança");
}

std::optional<SalesManualAndScaleEntryStyle> salesManualAndScaleEntryStyleFromId(const QString& id) {
    for (SalesManualAndScaleEntryStyle style : allSalesManualAndScaleEntryStyles())
        if (salesManualAndScaleEntryStyleId(style) == id) return style;
    return std::nullopt;
}

// The results wait in local variables across the six suspensions, so no notifier moves until every
// read has finished or fallen back to its default.
QCoro::Task<void> SalesMobileSpecialPreferences::ensureLoaded() {
    namespace d = sales_mobile_special_preferences_detail;
    d::Prefs& p = d::prefs();
    if (p.loaded) co_return;
    // Read in the file's order; publish in the screens' order. The loaded mark comes last, so
    // two overlapping first calls both read (and publish the same values).
    const bool sound = co_await d::readIsolated(p.sound);
    const SalesMobileDrawerDirection direction = co_await d::readIsolated(p.direction);
    const bool checklist = co_await d::readIsolated(p.checklist);
    const int decimals = co_await d::readIsolated(p.decimals);
    const SalesQuantityInputMode mode = co_await d::readIsolated(p.mode);
    const SalesManualAndScaleEntryStyle style = co_await d::readIsolated(p.style);
    p.soundNotifier.setValue(sound);
    p.checklistNotifier.setValue(checklist);
    // Narrows the value again because the decimals setting is also handed out by
    // quantityDecimalPlacesSetting and can be set without passing through the setter below.
    p.decimalsNotifier.setValue(decimals == 3 ? 3 : 2);
    p.modeNotifier.setValue(mode);
    p.styleNotifier.setValue(style);
    p.directionNotifier.setValue(direction);
    p.loaded = true;
}

// Setters do not raise this mark, so false may go together with values that a setter has already
// published.
bool SalesMobileSpecialPreferences::isLoaded() {
    return sales_mobile_special_preferences_detail::prefs().loaded;
}

// The notifier is handed out for writing too, so the value is narrowed once more: if someone
// publishes 4 on it, this answers 2.
int SalesMobileSpecialPreferences::quantityDecimalPlaces() {
    return sales_mobile_special_preferences_detail::prefs().decimalsNotifier.value() == 3 ? 3 : 2;
}

// The class has no setter for the sound, so this follows ensureLoaded and whatever is published
// directly on the notifier.
bool SalesMobileSpecialPreferences::animationSoundEnabled() {
    return sales_mobile_special_preferences_detail::prefs().soundNotifier.value();
}

bool SalesMobileSpecialPreferences::finalizeChecklistEnabled() {
    return sales_mobile_special_preferences_detail::prefs().checklistNotifier.value();
}

SalesQuantityInputMode SalesMobileSpecialPreferences::quantityInputMode() {
    return sales_mobile_special_preferences_detail::prefs().modeNotifier.value();
}

SalesManualAndScaleEntryStyle SalesMobileSpecialPreferences::manualAndScaleEntryStyle() {
    return sales_mobile_special_preferences_detail::prefs().styleNotifier.value();
}

SalesMobileDrawerDirection SalesMobileSpecialPreferences::drawerDirection() {
    return sales_mobile_special_preferences_detail::prefs().directionNotifier.value();
}

QCoro::Task<bool> SalesMobileSpecialPreferences::setQuantityDecimalPlaces(int places) {
    namespace d = sales_mobile_special_preferences_detail;
    // Narrowed once, so that the notifier and the setting receive the same number: 5 publishes 2
    // and writes "2".
    const int value = places == 3 ? 3 : 2;
    // A QCoro task runs at the call up to its first suspension, so the new value is already
    // visible to getters when the caller receives the task, even if it never awaits it.
    d::prefs().decimalsNotifier.setValue(value);
    co_return co_await d::writeIgnoringErrors(d::prefs().decimals, value);
}

QCoro::Task<bool> SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(bool on) {
    namespace d = sales_mobile_special_preferences_detail;
    d::prefs().checklistNotifier.setValue(on);
    co_return co_await d::writeIgnoringErrors(d::prefs().checklist, on);
}

QCoro::Task<bool> SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode mode) {
    namespace d = sales_mobile_special_preferences_detail;
    d::prefs().modeNotifier.setValue(mode);
    co_return co_await d::writeIgnoringErrors(d::prefs().mode, mode);
}

// The style is accepted whatever the current input mode is; the two are published and stored
// independently.
QCoro::Task<bool> SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(
    SalesManualAndScaleEntryStyle style) {
    namespace d = sales_mobile_special_preferences_detail;
    d::prefs().styleNotifier.setValue(style);
    co_return co_await d::writeIgnoringErrors(d::prefs().style, style);
}

// The reference is writable. Calling setValue through it, or through the notifiers below, changes
// what the getter answers but writes nothing to the file.
ValueNotifier<bool>& SalesMobileSpecialPreferences::animationSoundEnabledNotifier() {
    return sales_mobile_special_preferences_detail::prefs().soundNotifier;
}
ValueNotifier<bool>& SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier() {
    return sales_mobile_special_preferences_detail::prefs().checklistNotifier;
}
ValueNotifier<int>& SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier() {
    return sales_mobile_special_preferences_detail::prefs().decimalsNotifier;
}
ValueNotifier<SalesQuantityInputMode>& SalesMobileSpecialPreferences::quantityInputModeNotifier() {
    return sales_mobile_special_preferences_detail::prefs().modeNotifier;
}
ValueNotifier<SalesManualAndScaleEntryStyle>&
SalesMobileSpecialPreferences::manualAndScaleEntryStyleNotifier() {
    return sales_mobile_special_preferences_detail::prefs().styleNotifier;
}
ValueNotifier<SalesMobileDrawerDirection>& SalesMobileSpecialPreferences::drawerDirectionNotifier() {
    return sales_mobile_special_preferences_detail::prefs().directionNotifier;
}

// Nothing here links this setting back to its notifier: setting it directly leaves
// quantityDecimalPlaces unchanged, and after a failed setter write the notifier holds the newer
// value.
Setting<int>& SalesMobileSpecialPreferences::quantityDecimalPlacesSetting() {
    return sales_mobile_special_preferences_detail::prefs().decimals;
}

// Resets the existing Prefs object in place instead of replacing it, so references to notifiers
// taken earlier remain valid.
void SalesMobileSpecialPreferences::resetForTests() {
    namespace d = sales_mobile_special_preferences_detail;
    d::Prefs& p = d::prefs();
    p.sound.unload();
    p.direction.unload();
    p.checklist.unload();
    p.decimals.unload();
    p.mode.unload();
    p.style.unload();
    p.soundNotifier.setValue(true);
    p.checklistNotifier.setValue(false);
    p.decimalsNotifier.setValue(2);
    p.modeNotifier.setValue(SalesQuantityInputMode::manual);
    p.styleNotifier.setValue(SalesManualAndScaleEntryStyle::focusLiveScale);
    p.directionNotifier.setValue(SalesMobileDrawerDirection::rightToLeft);
    // Without this, the next ensureLoaded would return at once and the defaults set above would
    // stay in force.
    p.loaded = false;
}

}  // namespace vk
