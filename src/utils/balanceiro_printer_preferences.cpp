/*
 * Keeps three ticket settings in one process-wide record that pairs each stored setting with a
 * cached value and a notifier. ensureLoaded fills the cache from storage; the getters then answer
 * from the cache without waiting, so before a load they give the defaults. The setters change the
 * cache and tell the listeners before they await the write, so a slow or failed write does not
 * hold the choice back. The parse functions serve both the codecs and the public interface, which
 * keeps the reading rules in one place.
 */
#include "utils/balanceiro_printer_preferences.h"

#include "core/config/setting.h"

#include <QDebug>

namespace vk {

namespace balanceiro_printer_preferences_detail {

const QString kPrinterKey = QStringLiteral("balanceiro_printer_id");
const QString kFormatKey = QStringLiteral("balanceiro_print_format");
const QString kUseDvrKey = QStringLiteral("balanceiro_use_dvr");

// Trims in both directions, so " 12 " is written and read as "12". A blank text decodes to no
// value rather than to an empty id.
SettingCodec<QString> printerCodec() {
    return {[](const QString& text) -> std::optional<QString> {
                const QString t = text.trimmed();
                if (t.isEmpty()) return std::nullopt;
                return t;
            },
            [](const QString& id) { return id.trimmed(); }};
}

// Decoding always yields a format, since parseFormat turns an unknown text into 58 mm. The name
// written for 80 mm must stay the text parseFormat compares with, or the choice would come back as
// 58 mm.
SettingCodec<CouponFormat> formatCodec() {
    return {[](const QString& text) {
                return std::optional<CouponFormat>(BalanceiroPrinterPreferences::parseFormat(text));
            },
            [](const CouponFormat& f) { return enumName(f == CouponFormat::mm80 ? f : CouponFormat::mm58); }};
}

SettingCodec<bool> useDvrCodec() {
    return {[](const QString& text) {
                return std::optional<bool>(BalanceiroPrinterPreferences::parseUseDvr(text));
            },
            [](const bool& on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }};
}

// The defaults appear in the settings, in the cached fields and in the notifiers, and again in
// ensureLoaded and resetForTests. They must change together, or a reader before the load would see
// another value than one after it.
struct Prefs {
    Setting<QString> printer{localAppConfigBackend(), kPrinterKey, QString(), printerCodec()};
    Setting<CouponFormat> format{localAppConfigBackend(), kFormatKey, CouponFormat::mm58, formatCodec()};
    Setting<bool> useDvr{localAppConfigBackend(), kUseDvrKey, true, useDvrCodec()};

    std::optional<QString> cachedPrinter;
    CouponFormat cachedFormat = CouponFormat::mm58;
    bool cachedUseDvr = true;
    bool loaded = false;
    ValueNotifier<std::optional<QString>> printerNotifier{std::nullopt};
    ValueNotifier<CouponFormat> formatNotifier{CouponFormat::mm58};
    ValueNotifier<bool> useDvrNotifier{true};
};

Prefs& prefs() {
    static Prefs p;
    return p;
}

// Called once all three cached fields are set, so a listener of one notifier that reads another
// preference already finds its new value.
void publish(Prefs& p) {
    p.printerNotifier.setValue(p.cachedPrinter);
    p.formatNotifier.setValue(p.cachedFormat);
    p.useDvrNotifier.setValue(p.cachedUseDvr);
}

}  // namespace balanceiro_printer_preferences_detail

std::optional<QString> BalanceiroPrinterPreferences::parsePrinterId(const std::optional<QString>& stored) {
    if (!stored) return std::nullopt;
    const QString t = stored->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The match is case-sensitive after trimming: " mm80 " gives 80 mm, while "MM80", a blank text or
// none gives 58 mm.
CouponFormat BalanceiroPrinterPreferences::parseFormat(const std::optional<QString>& stored) {
    return stored && stored->trimmed() == QLatin1String("mm80") ? CouponFormat::mm80 : CouponFormat::mm58;
}

// Absent or blank means on, but any other text than "true" means off: "TRUE" gives true, "1" gives
// false.
bool BalanceiroPrinterPreferences::parseUseDvr(const std::optional<QString>& stored) {
    if (!stored || stored->trimmed().isEmpty()) return true;
    return stored->trimmed().toLower() == QLatin1String("true");
}

QCoro::Task<void> BalanceiroPrinterPreferences::ensureLoaded() {
    namespace d = balanceiro_printer_preferences_detail;
    d::Prefs& p = d::prefs();
    if (p.loaded) co_return;
    try {
        // Read into locals first, so the cache never holds a mix of new and old values while a
        // later read is pending.
        const QString printer = co_await p.printer.load();
        const CouponFormat format = co_await p.format.load();
        const bool useDvr = co_await p.useDvr.load();
        // The setting's own default is an empty text; parsing it again turns that into "no
        // printer".
        p.cachedPrinter = parsePrinterId(printer);
        p.cachedFormat = format;
        p.cachedUseDvr = useDvr;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("BalanceiroPrinterPreferences: erro ao carregar: ") +
                                  QString::fromUtf8(e.what());
        p.cachedPrinter.reset();
        p.cachedFormat = CouponFormat::mm58;
        p.cachedUseDvr = true;
    }
    // Set after a failure too, so later calls keep the defaults instead of reading again.
    p.loaded = true;
    d::publish(p);
}

bool BalanceiroPrinterPreferences::isLoaded() {
    return balanceiro_printer_preferences_detail::prefs().loaded;
}

std::optional<QString> BalanceiroPrinterPreferences::printerId() {
    return balanceiro_printer_preferences_detail::prefs().cachedPrinter;
}

CouponFormat BalanceiroPrinterPreferences::format() {
    return balanceiro_printer_preferences_detail::prefs().cachedFormat;
}

bool BalanceiroPrinterPreferences::useDvr() {
    return balanceiro_printer_preferences_detail::prefs().cachedUseDvr;
}

bool BalanceiroPrinterPreferences::useDvrChosen() {
    // Asks the setting, not the cache, because the cached flag is true both by default and by
    // choice.
    return balanceiro_printer_preferences_detail::prefs().useDvr.isStored();
}

// The id is taken by value because the coroutine is suspended during the write and must not depend
// on the caller's text.
QCoro::Task<void> BalanceiroPrinterPreferences::setPrinterId(std::optional<QString> id) {
    namespace d = balanceiro_printer_preferences_detail;
    d::Prefs& p = d::prefs();
    const std::optional<QString> value = parsePrinterId(id);
    p.cachedPrinter = value;
    // Keeps a later ensureLoaded from replacing this choice with the stored one.
    p.loaded = true;
    p.printerNotifier.setValue(value);
    try {
        if (value)
            co_await p.printer.set(*value);
        else
            co_await p.printer.clear();
    } catch (...) {
        // The choice stays in force for this run.
    }
}

QCoro::Task<void> BalanceiroPrinterPreferences::setFormat(CouponFormat format) {
    namespace d = balanceiro_printer_preferences_detail;
    d::Prefs& p = d::prefs();
    // Reduced before it is cached, so the cache, the listeners and the stored text agree.
    const CouponFormat value = format == CouponFormat::mm80 ? CouponFormat::mm80 : CouponFormat::mm58;
    p.cachedFormat = value;
    p.loaded = true;
    p.formatNotifier.setValue(value);
    try {
        co_await p.format.set(value);
    } catch (...) {
    }
}

QCoro::Task<void> BalanceiroPrinterPreferences::setUseDvr(bool on) {
    namespace d = balanceiro_printer_preferences_detail;
    d::Prefs& p = d::prefs();
    p.cachedUseDvr = on;
    p.loaded = true;
    p.useDvrNotifier.setValue(on);
    try {
        co_await p.useDvr.set(on);
    } catch (...) {
    }
}

ValueNotifier<std::optional<QString>>& BalanceiroPrinterPreferences::printerNotifier() {
    return balanceiro_printer_preferences_detail::prefs().printerNotifier;
}
ValueNotifier<CouponFormat>& BalanceiroPrinterPreferences::formatNotifier() {
    return balanceiro_printer_preferences_detail::prefs().formatNotifier;
}
ValueNotifier<bool>& BalanceiroPrinterPreferences::useDvrNotifier() {
    return balanceiro_printer_preferences_detail::prefs().useDvrNotifier;
}

void BalanceiroPrinterPreferences::resetForTests() {
    namespace d = balanceiro_printer_preferences_detail;
    d::Prefs& p = d::prefs();
    // The settings are unloaded along with the cache, and the defaults are published so listeners
    // go back to them too.
    p.printer.unload();
    p.format.unload();
    p.useDvr.unload();
    p.cachedPrinter.reset();
    p.cachedFormat = CouponFormat::mm58;
    p.cachedUseDvr = true;
    p.loaded = false;
    d::publish(p);
}

}  // namespace vk
