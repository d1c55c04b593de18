/*
 * Keeps receipt, printer and cash desk settings in the local key/value store, with most of them
 * mirrored in one process-wide State. A getter answers from State once its value is loaded;
 * otherwise it awaits the store, replaces a failed or unusable value by a default, remembers the
 * result and, where a notifier exists, publishes it. The setters of mirrored values change State
 * and the notifier before they await the write, so their bool reports only whether the store took
 * the value. The synchronous cached methods never touch the store and give defaults until a getter
 * or setter has run. The cash desk values, the last receipt actions and the background scanner
 * switch bypass State and are read from the store on each call.
 */
#include "utils/coupon_preferences.h"

#include "core/async/copy_of.h"
#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <map>
#include <memory>

namespace vk {

namespace coupon_preferences_detail {

// These strings are the names under which values already sit in the store. Changing one makes the
// saved value invisible, and the setting falls back to its default.
const QString kFormatKey = QStringLiteral("coupon_preferred_format");
const QString kPrinterKey = QStringLiteral("coupon_preferred_printer");
const QString kEscPosHostKey = QStringLiteral("coupon_escpos_host");
const QString kEscPosPortKey = QStringLiteral("coupon_escpos_port");
// Serves as the complete key when no client code is known, and as the prefix of the per-client
// keys otherwise.
const QString kFooterKey = QStringLiteral("coupon_custom_footer_message");
const QString kTermoTextKey = QStringLiteral("coupon_termo_responsabilidade_texto");
const QString kCashActiveKey = QStringLiteral("cash_active");
const QString kCashModeKey = QStringLiteral("cash_mode");
const QString kCashOperationModeKey = QStringLiteral("cash_operation_mode");
const QString kLastPurchaseActionKey = QStringLiteral("coupon_last_purchase_receipt_action");
const QString kLastSaleActionKey = QStringLiteral("coupon_last_sale_receipt_action");
// Stands in for a port that is absent, unreadable or outside 1 to 65535.
constexpr int kDefaultEscPosPort = 9100;

// How a stored switch text (trimmed, lower-cased) becomes a value.
enum class Family {
    strict,           // true only for "true"
    trueOrOne,        // "true" or "1"
    onUnlessOff,      // empty or anything but "false", "0", "off"
    onUnlessNotTrue,  // empty, or exactly "true"
};
// How a switch is written.
enum class WriteMode {
    trueFalse,      // always "true" or "false"
    trueOrRemove,   // "true" when on, key removed when off
    removeOrFalse,  // key removed when on, "false" when off
};

// The enumerators are plain integers on purpose of use: they index both kSwitches and
// State::switches, so their order must match the table rows and switchCount must stay last.
enum Switch {
    taraPurchase,
    taraSale,
    saldoDevedor,
    restrictedEssentials,
    authQrOnly,
    pixTxid,
    pixAmount,
    printTermo,
    cutBeforeTermo,
    pixAfterFooterCut,
    requirePix,
    backgroundScanner,
    switchCount,
};

// Describes one switch completely, so readSwitch and writeSwitch need no code of their own per
// setting. The fallback answers for a failed read and for a cached lookup before loading. In each
// row it equals what the family makes of an absent key, so a missing key and a failed read agree.
struct SwitchSpec {
    const char* key;
    Family family;
    WriteMode write;
    bool fallback;
    // When false, State is neither consulted nor filled and each read goes to the store.
    bool cached;
};

// Row n belongs to enumerator n of Switch, and the compiler does not check the order. A forgotten
// row would still compile, leaving a null key at the end. Family and write mode must also fit
// together: a mode that removes the key for some value needs a family that reads an empty text as
// that same value.
constexpr std::array<SwitchSpec, switchCount> kSwitches{{
    {"coupon_show_tara_impureza_purchase", Family::trueOrOne, WriteMode::trueOrRemove, false, true},
    {"coupon_show_tara_impureza_sale", Family::trueOrOne, WriteMode::trueOrRemove, false, true},
    {"coupon_show_saldo_devedor_apos_abatimento", Family::onUnlessOff, WriteMode::removeOrFalse, true, true},
    {"coupon_restricted_print_essentials", Family::trueOrOne, WriteMode::trueOrRemove, false, true},
    {"coupon_print_auth_qr_only", Family::trueOrOne, WriteMode::trueOrRemove, false, true},
    {"coupon_pix_qr_include_order_txid", Family::onUnlessNotTrue, WriteMode::trueFalse, true, true},
    {"coupon_pix_qr_include_amount", Family::strict, WriteMode::trueFalse, false, true},
    {"coupon_print_termo_responsabilidade", Family::strict, WriteMode::trueFalse, false, true},
    {"coupon_escpos_cut_before_termo", Family::strict, WriteMode::trueFalse, false, true},
    {"coupon_escpos_pix_after_footer_cut", Family::strict, WriteMode::trueFalse, false, true},
    {"coupon_require_pix_on_purchase_finalize", Family::strict, WriteMode::trueFalse, false, true},
    {"cash_windows_background_scanner", Family::strict, WriteMode::trueFalse, false, false},
}};

// Expects text already trimmed and lower-cased. The families differ on odd input: "1" is off for
// strict and onUnlessNotTrue but on for trueOrOne and onUnlessOff, while "yes" is on for
// onUnlessOff alone.
bool applyFamily(Family family, const QString& text) {
    switch (family) {
        case Family::strict:
            return text == QLatin1String("true");
        case Family::trueOrOne:
            return text == QLatin1String("true") || text == QLatin1String("1");
        case Family::onUnlessOff:
            return !(text == QLatin1String("false") || text == QLatin1String("0") ||
                     text == QLatin1String("off"));
        case Family::onUnlessNotTrue:
            return text.isEmpty() || text == QLatin1String("true");
    }
    return false;
}

// The loaded flags exist because a default value looks the same as one that was read. For the
// printer, nullopt is itself a valid answer, "none saved". The switches, the footer and the term
// text need no flag: an engaged optional means loaded, even if the text in it is empty.
struct State {
    CouponFormat format = CouponFormat::a4;
    bool formatLoaded = false;
    std::optional<QString> printerId;
    bool printerLoaded = false;
    QString escPosHost;
    int escPosPort = kDefaultEscPosPort;
    bool escPosLoaded = false;
    std::map<CouponFormat, CouponTemplateVariant> templates;
    std::map<CouponFormat, bool> templateLoaded;
    std::map<CouponFormat, CouponLayoutSettings> layouts;
    std::map<CouponFormat, bool> layoutLoaded;
    std::array<std::optional<bool>, switchCount> switches{};
    std::optional<QString> footer;
    std::optional<QString> termoText;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals. Because the object lives until the program ends, coroutines may hold this
// reference across a co_await. It has no lock, so callers are expected to stay on one thread.
State& st() {
    static State s;
    return s;
}

// Notifiers are created on first request and held by pointer, so the references handed out stay
// valid while the maps grow.
struct Notifiers {
    std::unique_ptr<ValueNotifier<CouponFormat>> format;
    std::unique_ptr<ValueNotifier<std::optional<QString>>> printer;
    std::map<CouponFormat, std::unique_ptr<ValueNotifier<CouponTemplateVariant>>> templates;
    std::map<CouponFormat, std::unique_ptr<ValueNotifier<CouponLayoutSettings>>> layouts;
};

Notifiers& notifiers() {
    static Notifiers n;
    return n;
}

// Every read goes through here so that a failing store counts as a failed read.
QCoro::Task<std::optional<QString>> readKey(const QString& key, bool* failed) {
    // The flag is only ever raised, never cleared, so a caller must start it at false and may
    // share it between several reads. Key and flag are not copied: both must live until the task
    // finishes, which holds when the call is awaited in the same expression.
    try {
        co_return co_await LocalAppConfigStore::readString(key);
    } catch (...) {
        *failed = true;
        co_return std::nullopt;
    }
}

// Key and value are taken by copy so that the coroutine owns them while it is suspended. An
// exception from the store becomes false, the same answer as a refused write.
QCoro::Task<bool> writeKey(QString key, QString value) {
    try {
        co_return co_await LocalAppConfigStore::writeString(key, value);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> removeKey(QString key) {
    try {
        co_return co_await LocalAppConfigStore::deleteKey(key);
    } catch (...) {
        co_return false;
    }
}

// The stored text is normalised before it is judged, so " TRUE " counts as "true". A failed read
// gives the fallback instead of an interpretation of empty text.
QCoro::Task<bool> readSwitch(Switch id) {
    const SwitchSpec& spec = kSwitches[id];
    State& s = st();
    if (spec.cached && s.switches[id]) co_return *s.switches[id];
    bool failed = false;
    const std::optional<QString> stored = co_await readKey(QString::fromLatin1(spec.key), &failed);
    const bool value =
        failed ? spec.fallback : applyFamily(spec.family, stored.value_or(QString()).trimmed().toLower());
    // The fallback of a failed read is remembered too, so the store is not asked again until State
    // is reset.
    if (spec.cached) s.switches[id] = value;
    co_return value;
}

QCoro::Task<bool> writeSwitch(Switch id, bool value) {
    const SwitchSpec& spec = kSwitches[id];
    // Set before the first suspension, so a reader that runs while the write is pending already
    // sees the new value.
    if (spec.cached) st().switches[id] = value;
    const QString key = QString::fromLatin1(spec.key);
    switch (spec.write) {
        case WriteMode::trueFalse: {
            // Named first: GCC 12 can destroy a conditional's temporary twice inside co_await.
            const QString text = value ? QStringLiteral("true") : QStringLiteral("false");
            co_return co_await writeKey(key, text);
        }
        case WriteMode::trueOrRemove:
            if (value) co_return co_await writeKey(key, QStringLiteral("true"));
            co_return co_await removeKey(key);
        case WriteMode::removeOrFalse:
            // Switching on deletes the key, since an absent key already reads as on for this kind
            // of switch. For example, saldoDevedor set to true leaves no key, and the next load
            // turns the empty text into true through onUnlessOff.
            if (value) co_return co_await removeKey(key);
            co_return co_await writeKey(key, QStringLiteral("false"));
    }
    co_return false;
}

// Uses find() so that asking about a format does not insert an entry; a format never seen counts
// as not loaded.
bool flagOf(const std::map<CouponFormat, bool>& flags, CouponFormat format) {
    const auto it = flags.find(format);
    return it != flags.end() && it->second;
}

// Gives the table's fallback until the switch has been read or written. It makes no sense for a
// row with cached set to false, whose slot stays empty and would yield the fallback every time.
bool cachedSwitch(Switch id) {
    return st().switches[id].value_or(kSwitches[id].fallback);
}

// Host and port are loaded as a pair. The port is read only if the host read succeeded, and a
// failure of either resets both, so a stored host is never combined with a port that could not be
// read.
QCoro::Task<void> ensureEscPosLoaded() {
    State& s = st();
    if (s.escPosLoaded) co_return;
    bool failed = false;
    const std::optional<QString> host = co_await readKey(kEscPosHostKey, &failed);
    std::optional<QString> port;
    if (!failed) port = co_await readKey(kEscPosPortKey, &failed);
    if (failed) {
        s.escPosHost.clear();
        s.escPosPort = kDefaultEscPosPort;
    } else {
        s.escPosHost = host.value_or(QString()).trimmed();
        bool ok = false;
        const int parsed = port.value_or(QString()).trimmed().toInt(&ok);
        // Text that is no number or lies out of range leaves the port unchanged, which in a fresh
        // State is the default: a stored "70000" therefore results in 9100.
        if (ok && parsed >= 1 && parsed <= 65535) s.escPosPort = parsed;
    }
    // Raised only after both reads have ended, so a call arriving in between does not take a
    // half-loaded pair for a finished one.
    s.escPosLoaded = true;
}

// The text of enumName is part of the stored key for templates and layouts alike, so changing it
// for a format would orphan what is saved for that format.
QString templateKey(CouponFormat format) {
    return QStringLiteral("coupon_template_") + enumName(format);
}
QString layoutKey(CouponFormat format) {
    return QStringLiteral("coupon_layout_") + enumName(format);
}

QCoro::Task<std::optional<QString>> readCustomFooterMessage(bool* failed) {
    const QString key = co_await CouponPreferences::scopedCustomFooterStorageKey();
    const std::optional<QString> value = co_await readKey(key, failed);
    // A blank message under a per-client key falls through and is reported as nullopt, just like a
    // missing one.
    if (value && !value->trimmed().isEmpty()) co_return value;
    // A message kept under the plain key belongs to no tenant: it never shows for a known one.
    if (key == kFooterKey) co_return value;
    co_return std::nullopt;
}

// Shared by both public footer setters. The trimmed text goes into State first, then to the key of
// the current client. An empty message deletes the key instead of storing an empty value, so "no
// footer" has a single form in the store.
QCoro::Task<bool> storeFooter(QString text) {
    const QString trimmed = text.trimmed();
    st().footer = trimmed;
    const QString key = co_await CouponPreferences::scopedCustomFooterStorageKey();
    if (trimmed.isEmpty()) co_return co_await removeKey(key);
    co_return co_await writeKey(key, trimmed);
}

}  // namespace coupon_preferences_detail

// ---- Default format

QCoro::Task<CouponFormat> CouponPreferences::getDefaultPrintFormat() {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    if (s.formatLoaded) co_return copyOf(s.format);
    bool failed = false;
    const std::optional<QString> stored =
        co_await coupon_preferences_detail::readKey(coupon_preferences_detail::kFormatKey, &failed);
    // A failed read needs no separate test, as readKey then returns nullopt. An absent or unknown
    // format name likewise leaves the format already in State, a4 at the start.
    if (stored) {
        if (const auto format = couponFormatFromName(*stored)) s.format = *format;
    }
    // Marked as loaded before listeners are told, so a listener that calls the getter again is
    // answered from State and does not start another read.
    s.formatLoaded = true;
    formatNotifier().setValue(s.format);
    co_return copyOf(s.format);
}

// State and listeners change at once, before the write is awaited. If the result is false, the new
// format still holds for this run but was not saved.
QCoro::Task<bool> CouponPreferences::setDefaultPrintFormat(CouponFormat format) {
    coupon_preferences_detail::st().format = format;
    coupon_preferences_detail::st().formatLoaded = true;
    formatNotifier().setValue(format);
    co_return co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::kFormatKey,
                                                           enumName(format));
}

CouponFormat CouponPreferences::cachedFormat() {
    return coupon_preferences_detail::st().format;
}

// The first request seeds the notifier from State, so one created after loading starts with the
// loaded value and one created earlier is brought up to date by the getter.
ValueNotifier<CouponFormat>& CouponPreferences::formatNotifier() {
    auto& n = coupon_preferences_detail::notifiers().format;
    if (!n) n = std::make_unique<ValueNotifier<CouponFormat>>(coupon_preferences_detail::st().format);
    return *n;
}

// ---- Saved printer

QCoro::Task<std::optional<QString>> CouponPreferences::getDefaultPrinterId() {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    // The flag is tested and not the id, because an empty id after loading means that no printer
    // is saved and must not cause another read.
    if (s.printerLoaded) co_return copyOf(s.printerId);
    bool failed = false;
    const std::optional<QString> stored =
        co_await coupon_preferences_detail::readKey(coupon_preferences_detail::kPrinterKey, &failed);
    s.printerId = failed ? std::nullopt : stored;
    s.printerLoaded = true;
    printerNotifier().setValue(s.printerId);
    co_return copyOf(s.printerId);
}

QCoro::Task<bool> CouponPreferences::setDefaultPrinterId(std::optional<QString> id) {
    // An empty id is turned into nullopt, so State, listeners and store all express "no printer"
    // the same way, the store by having no key.
    if (id && id->isEmpty()) id.reset();
    coupon_preferences_detail::st().printerId = id;
    coupon_preferences_detail::st().printerLoaded = true;
    printerNotifier().setValue(id);
    if (!id) co_return co_await coupon_preferences_detail::removeKey(coupon_preferences_detail::kPrinterKey);
    co_return co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::kPrinterKey, *id);
}

std::optional<QString> CouponPreferences::cachedPrinterId() {
    return coupon_preferences_detail::st().printerId;
}

ValueNotifier<std::optional<QString>>& CouponPreferences::printerNotifier() {
    auto& n = coupon_preferences_detail::notifiers().printer;
    if (!n)
        n = std::make_unique<ValueNotifier<std::optional<QString>>>(
            coupon_preferences_detail::st().printerId);
    return *n;
}

// Finds the saved id among the printers installed now, by URL or by name, and the first match in
// the list wins. The caller gets nullopt when nothing is saved, when listing the printers throws,
// or when the saved printer is no longer there.
QCoro::Task<std::optional<PrinterInfo>> CouponPreferences::resolveSavedPrinter() {
    const std::optional<QString> id = co_await getDefaultPrinterId();
    // The getter returns stored text as it is, so an empty string has to be excluded here as well;
    // otherwise it could match a printer with an empty URL or name.
    if (!id || id->isEmpty()) co_return std::nullopt;
    QList<PrinterInfo> printers;
    try {
        printers = co_await PrintService::instance().printers();
    } catch (...) {
        co_return std::nullopt;
    }
    for (const PrinterInfo& printer : printers)
        if (printer.url == *id || printer.name == *id) co_return printer;
    co_return std::nullopt;
}

// ---- ESC/POS

QCoro::Task<QString> CouponPreferences::getEscPosHost() {
    co_await coupon_preferences_detail::ensureEscPosLoaded();
    co_return copyOf(coupon_preferences_detail::st().escPosHost);
}

QCoro::Task<int> CouponPreferences::getEscPosPort() {
    co_await coupon_preferences_detail::ensureEscPosLoaded();
    co_return coupon_preferences_detail::st().escPosPort;
}

QCoro::Task<bool> CouponPreferences::setEscPosConfig(QString host, int port) {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    s.escPosHost = host.trimmed();
    // An out-of-range port is replaced, not refused: 0 and 70000 both become 9100, and the call
    // can still return true.
    s.escPosPort = (port < 1 || port > 65535) ? coupon_preferences_detail::kDefaultEscPosPort : port;
    s.escPosLoaded = true;
    // Copies taken before the first co_await, so both writes use the values of this call even if
    // State changes while it is suspended.
    const QString hostNow = s.escPosHost;
    const int portNow = s.escPosPort;
    bool hostWritten = false;
    if (hostNow.isEmpty())
        hostWritten =
            co_await coupon_preferences_detail::removeKey(coupon_preferences_detail::kEscPosHostKey);
    else
        hostWritten =
            co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::kEscPosHostKey, hostNow);
    // The port is written even when the host could not be, and the result is true only if both
    // steps succeeded.
    const bool portWritten = co_await coupon_preferences_detail::writeKey(
        coupon_preferences_detail::kEscPosPortKey, QString::number(portNow));
    co_return hostWritten&& portWritten;
}

// An explicitly configured host takes precedence. Only without one is the saved printer id
// examined for a network address.
QCoro::Task<std::optional<EscPosTarget>> CouponPreferences::resolveEscPosTarget() {
    co_await coupon_preferences_detail::ensureEscPosLoaded();
    if (!coupon_preferences_detail::st().escPosHost.isEmpty())
        co_return EscPosTarget{coupon_preferences_detail::st().escPosHost,
                               coupon_preferences_detail::st().escPosPort};
    co_return parseEscPosTargetFromPrinterId(co_await getDefaultPrinterId());
}

std::optional<EscPosTarget> CouponPreferences::parseEscPosTargetFromPrinterId(
    const std::optional<QString>& raw) {
    if (!raw) return std::nullopt;
    const QString id = raw->trimmed();
    if (id.isEmpty()) return std::nullopt;
    const QUrl uri(id, QUrl::StrictMode);
    // The host check matters for ids such as "caixa:9100", which QUrl reads as scheme "caixa" with
    // no host. They have to go on to the host:port reading below.
    if (uri.isValid() && !uri.scheme().isEmpty() && !uri.host().isEmpty()) {
        // QUrl reports -1 when the address carries no port, hence the test for a positive number.
        const int port = uri.port();
        return EscPosTarget{uri.host(), port > 0 ? port : coupon_preferences_detail::kDefaultEscPosPort};
    }
    const int colon = id.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString host = id.left(colon).trimmed();
        bool ok = false;
        const int port = id.mid(colon + 1).trimmed().toInt(&ok);
        // A bad port does not end the search, but the bare host test then rejects the id because
        // its pattern allows no colon: "caixa:abc" ends as nullopt.
        if (!host.isEmpty() && ok && port >= 1 && port <= 65535) return EscPosTarget{host, port};
    }
    if (looksLikeNetworkHost(id)) return EscPosTarget{id, coupon_preferences_detail::kDefaultEscPosPort};
    return std::nullopt;
}

// Judges the shape of the text only and performs no lookup. A name must start with a letter or
// digit and may go on with letters, digits, dots, underscores and hyphens, so "caixa-1" passes
// while "Caixa 1" fails on the space. The patterns are static so that they are built once.
bool CouponPreferences::looksLikeNetworkHost(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return false;
    if (text == QLatin1String("localhost")) return true;
    static const QRegularExpression ipv4(QStringLiteral(R"(^\d{1,3}(?:\.\d{1,3}){3}$)"));
    static const QRegularExpression hostName(QStringLiteral(R"(^[A-Za-z0-9][A-Za-z0-9._-]*$)"));
    if (ipv4.match(text).hasMatch()) return true;
    return hostName.match(text).hasMatch() && !text.contains(QLatin1Char(' '));
}

// ---- Templates

QCoro::Task<CouponTemplateVariant> CouponPreferences::getTemplateForFormat(CouponFormat format) {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    if (coupon_preferences_detail::flagOf(s.templateLoaded, format)) co_return cachedTemplateFor(format);
    bool failed = false;
    const std::optional<QString> stored =
        co_await coupon_preferences_detail::readKey(coupon_preferences_detail::templateKey(format), &failed);
    // A stored but unknown variant name is recorded as standard. With nothing stored, no entry is
    // made and cachedTemplateFor supplies standard itself, so both cases give the same answer.
    if (stored)
        s.templates[format] =
            couponTemplateVariantFromName(*stored).value_or(CouponTemplateVariant::standard);
    s.templateLoaded[format] = true;
    templateNotifiers(format).setValue(cachedTemplateFor(format));
    co_return cachedTemplateFor(format);
}

// Affects the given format alone: each format has its own variant, loaded flag, notifier and key.
QCoro::Task<bool> CouponPreferences::setTemplateForFormat(CouponFormat format,
                                                          CouponTemplateVariant variant) {
    coupon_preferences_detail::st().templates[format] = variant;
    coupon_preferences_detail::st().templateLoaded[format] = true;
    templateNotifiers(format).setValue(variant);
    co_return co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::templateKey(format),
                                                           enumName(variant));
}

// Looks up with find(), since operator[] would insert a value-initialised variant for a format
// that has not been set.
CouponTemplateVariant CouponPreferences::cachedTemplateFor(CouponFormat format) {
    const auto it = coupon_preferences_detail::st().templates.find(format);
    return it != coupon_preferences_detail::st().templates.end() ? it->second
                                                                 : CouponTemplateVariant::standard;
}

ValueNotifier<CouponTemplateVariant>& CouponPreferences::templateNotifiers(CouponFormat format) {
    auto& n = coupon_preferences_detail::notifiers().templates[format];
    if (!n) n = std::make_unique<ValueNotifier<CouponTemplateVariant>>(cachedTemplateFor(format));
    return *n;
}

// ---- Layouts

QCoro::Task<CouponLayoutSettings> CouponPreferences::getLayoutSettings(CouponFormat format) {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    if (coupon_preferences_detail::flagOf(s.layoutLoaded, format)) co_return cachedLayoutFor(format);
    bool failed = false;
    const std::optional<QString> stored =
        co_await coupon_preferences_detail::readKey(coupon_preferences_detail::layoutKey(format), &failed);
    // Starts from the defaults of the format and replaces them only if the stored text parses to a
    // JSON object. A failed read, a missing or empty text, or JSON of another kind such as an
    // array all keep the defaults.
    CouponLayoutSettings layout = CouponLayoutSettings::defaultsFor(format);
    if (!failed && stored && !stored->isEmpty()) {
        const Json parsed = parseJson(stored->toUtf8());
        if (parsed.is_object()) layout = CouponLayoutSettings::fromJson(JsonObject(parsed));
    }
    s.layouts[format] = layout;
    s.layoutLoaded[format] = true;
    layoutNotifiers(format).setValue(layout);
    co_return layout;
}

// Stores the settings as JSON text, the form that getLayoutSettings parses back through fromJson,
// so toJson and fromJson have to stay in step.
QCoro::Task<bool> CouponPreferences::setLayoutSettings(CouponFormat format, CouponLayoutSettings settings) {
    coupon_preferences_detail::st().layouts[format] = settings;
    coupon_preferences_detail::st().layoutLoaded[format] = true;
    layoutNotifiers(format).setValue(settings);
    co_return co_await coupon_preferences_detail::writeKey(
        coupon_preferences_detail::layoutKey(format), QString::fromUtf8(dumpJson(settings.toJson().json())));
}

// The fallback depends on the format, so it has to be built for the one asked about instead of
// being a single shared default.
CouponLayoutSettings CouponPreferences::cachedLayoutFor(CouponFormat format) {
    const auto it = coupon_preferences_detail::st().layouts.find(format);
    return it != coupon_preferences_detail::st().layouts.end() ? it->second
                                                               : CouponLayoutSettings::defaultsFor(format);
}

ValueNotifier<CouponLayoutSettings>& CouponPreferences::layoutNotifiers(CouponFormat format) {
    auto& n = coupon_preferences_detail::notifiers().layouts[format];
    if (!n) n = std::make_unique<ValueNotifier<CouponLayoutSettings>>(cachedLayoutFor(format));
    return *n;
}

// ---- Footer message

QCoro::Task<QString> CouponPreferences::scopedCustomFooterStorageKey() {
    QString code;
    try {
        // A failing lookup of the client code is treated like a missing code, so the footer then
        // uses the plain key.
        code = (co_await AuthPreferences::getCodigoCliente()).value_or(QString()).trimmed();
    } catch (...) {
        code.clear();
    }
    if (code.isEmpty()) co_return coupon_preferences_detail::kFooterKey;
    // With client code "42" the key is "coupon_custom_footer_message__42", which keeps the
    // messages of different clients on the same machine apart.
    co_return coupon_preferences_detail::kFooterKey + QStringLiteral("__") + code;
}

QCoro::Task<QString> CouponPreferences::getCustomFooterMessage() {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    if (s.footer) co_return copyOf(*s.footer);
    bool failed = false;
    const std::optional<QString> stored =
        co_await coupon_preferences_detail::readCustomFooterMessage(&failed);
    // Always leaves the optional engaged, with an empty text for "none" or a failed read, so the
    // next call is answered from State.
    s.footer = failed ? QString() : stored.value_or(QString()).trimmed();
    co_return copyOf(*s.footer);
}

QCoro::Task<bool> CouponPreferences::setCustomFooterMessage(QString text) {
    co_return co_await coupon_preferences_detail::storeFooter(text);
}

// Takes the same path as setCustomFooterMessage and writes the same key, so whichever of the two
// runs last decides the message. An empty text from the tenant removes the stored one.
QCoro::Task<bool> CouponPreferences::syncFooterFromTenant(QString text) {
    co_return co_await coupon_preferences_detail::storeFooter(text);
}

// An empty result can mean either no footer or one not loaded yet; awaiting getCustomFooterMessage
// first removes the doubt.
QString CouponPreferences::cachedCustomFooterMessage() {
    return coupon_preferences_detail::st().footer.value_or(QString());
}

// ---- Switches

QCoro::Task<bool> CouponPreferences::getShowTaraImpurezaOnPurchase() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::taraPurchase);
}
// This and the other switch accessors only name their enumerator. How the value is read, written
// and defaulted is decided by the matching row of kSwitches, so a change of behaviour belongs
// there.
QCoro::Task<bool> CouponPreferences::setShowTaraImpurezaOnPurchase(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::taraPurchase, value);
}
// For code that cannot await, such as painting or layout; it reflects the store only after the
// getter or setter has run.
bool CouponPreferences::cachedShowTaraImpurezaOnPurchase() {
    return coupon_preferences_detail::cachedSwitch(coupon_preferences_detail::taraPurchase);
}
QCoro::Task<bool> CouponPreferences::getShowTaraImpurezaOnSale() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::taraSale);
}
QCoro::Task<bool> CouponPreferences::setShowTaraImpurezaOnSale(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::taraSale, value);
}
bool CouponPreferences::cachedShowTaraImpurezaOnSale() {
    return coupon_preferences_detail::cachedSwitch(coupon_preferences_detail::taraSale);
}
QCoro::Task<bool> CouponPreferences::getShowSaldoDevedorAposAbatimento() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::saldoDevedor);
}
QCoro::Task<bool> CouponPreferences::setShowSaldoDevedorAposAbatimento(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::saldoDevedor, value);
}
// Answers true before loading, unlike the other cached switch methods, whose fallback is false.
bool CouponPreferences::cachedShowSaldoDevedorAposAbatimento() {
    return coupon_preferences_detail::cachedSwitch(coupon_preferences_detail::saldoDevedor);
}
QCoro::Task<bool> CouponPreferences::getRestrictedPrintEssentials() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::restrictedEssentials);
}
QCoro::Task<bool> CouponPreferences::setRestrictedPrintEssentials(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::restrictedEssentials,
                                                              value);
}
bool CouponPreferences::cachedRestrictedPrintEssentials() {
    return coupon_preferences_detail::cachedSwitch(coupon_preferences_detail::restrictedEssentials);
}
QCoro::Task<bool> CouponPreferences::getPrintAuthQrOnly() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::authQrOnly);
}
QCoro::Task<bool> CouponPreferences::setPrintAuthQrOnly(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::authQrOnly, value);
}
bool CouponPreferences::cachedPrintAuthQrOnly() {
    return coupon_preferences_detail::cachedSwitch(coupon_preferences_detail::authQrOnly);
}
// On when nothing is stored. Any text other than "true" turns it off, including "1".
QCoro::Task<bool> CouponPreferences::getPixQrIncludeOrderTxid() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::pixTxid);
}
QCoro::Task<bool> CouponPreferences::setPixQrIncludeOrderTxid(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::pixTxid, value);
}
// Off unless the store holds "true", so the amount is included only after an explicit choice, the
// opposite of the order id switch above.
QCoro::Task<bool> CouponPreferences::getPixQrIncludeAmount() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::pixAmount);
}
QCoro::Task<bool> CouponPreferences::setPixQrIncludeAmount(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::pixAmount, value);
}
QCoro::Task<bool> CouponPreferences::getPrintTermoResponsabilidade() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::printTermo);
}
QCoro::Task<bool> CouponPreferences::setPrintTermoResponsabilidade(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::printTermo, value);
}
QCoro::Task<bool> CouponPreferences::getEscPosCutBeforeTermo() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::cutBeforeTermo);
}
QCoro::Task<bool> CouponPreferences::setEscPosCutBeforeTermo(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::cutBeforeTermo,
                                                              value);
}
QCoro::Task<bool> CouponPreferences::getEscPosPixAfterFooterCut() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::pixAfterFooterCut);
}
QCoro::Task<bool> CouponPreferences::setEscPosPixAfterFooterCut(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::pixAfterFooterCut,
                                                              value);
}
QCoro::Task<bool> CouponPreferences::getRequirePixOnPurchaseFinalize() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::requirePix);
}
QCoro::Task<bool> CouponPreferences::setRequirePixOnPurchaseFinalize(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::requirePix, value);
}
// Not cached, so each call awaits the store and sees a value changed there in the meantime.
QCoro::Task<bool> CouponPreferences::getWindowsBackgroundScannerEnabled() {
    co_return co_await coupon_preferences_detail::readSwitch(coupon_preferences_detail::backgroundScanner);
}
// With no copy in State, a false result here means the switch did not change at all, whereas the
// cached switches would still hold the new value for this run.
QCoro::Task<bool> CouponPreferences::setWindowsBackgroundScannerEnabled(bool value) {
    co_return co_await coupon_preferences_detail::writeSwitch(coupon_preferences_detail::backgroundScanner,
                                                              value);
}

// ---- Term text

QCoro::Task<QString> CouponPreferences::getTermoResponsabilidadeTexto() {
    coupon_preferences_detail::State& s = coupon_preferences_detail::st();
    if (s.termoText) co_return copyOf(*s.termoText);
    bool failed = false;
    const std::optional<QString> stored =
        co_await coupon_preferences_detail::readKey(coupon_preferences_detail::kTermoTextKey, &failed);
    // A failed read and an absent text both become an empty string, which counts as loaded.
    s.termoText = failed ? QString() : stored.value_or(QString()).trimmed();
    co_return copyOf(*s.termoText);
}

QCoro::Task<bool> CouponPreferences::setTermoResponsabilidadeTexto(QString text) {
    const QString trimmed = text.trimmed();
    coupon_preferences_detail::st().termoText = trimmed;
    // An empty text is written as an empty value, not removed as the footer is. Reading gives an
    // empty string either way.
    co_return co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::kTermoTextKey, trimmed);
}

// ---- Cash desk

QCoro::Task<CashLocalConfig> CouponPreferences::getCashLocalConfig() {
    // A failure of the store reaches the caller here: the cash desk settings show it.
    const QString active =
        (co_await LocalAppConfigStore::readString(coupon_preferences_detail::kCashActiveKey))
            .value_or(QString())
            .trimmed();
    const QString mode = (co_await LocalAppConfigStore::readString(coupon_preferences_detail::kCashModeKey))
                             .value_or(QString())
                             .trimmed();
    const QString operation =
        (co_await LocalAppConfigStore::readString(coupon_preferences_detail::kCashOperationModeKey))
            .value_or(QString())
            .trimmed();
    CashLocalConfig config;
    // The cash desk is active when nothing is stored. Otherwise only "true", in any letter case,
    // counts, so "1" or "on" means inactive.
    config.active = active.isEmpty() || active.toLower() == QLatin1String("true");
    // Only an empty text is replaced by a default. Other texts pass through unchecked, so the code
    // using the config has to cope with unknown modes.
    config.mode = mode.isEmpty() ? QStringLiteral("hibrido") : mode;
    config.operationMode = operation.isEmpty() ? QStringLiteral("transferencia_e_dinheiro") : operation;
    co_return config;
}

// Writes to the store directly, so an exception reaches the caller and leaves the keys after it
// unwritten. A plain false does not stop the sequence: the remaining writes still run, and the
// three results are combined at the end.
QCoro::Task<bool> CouponPreferences::setCashLocalConfig(bool active, QString mode, QString operationMode) {
    const bool a = co_await LocalAppConfigStore::writeString(
        coupon_preferences_detail::kCashActiveKey, active ? QStringLiteral("true") : QStringLiteral("false"));
    const bool m = co_await LocalAppConfigStore::writeString(coupon_preferences_detail::kCashModeKey, mode);
    const bool o = co_await LocalAppConfigStore::writeString(coupon_preferences_detail::kCashOperationModeKey,
                                                             operationMode);
    co_return a&& m&& o;
}

// ---- Last receipt choices

QCoro::Task<std::optional<QString>> CouponPreferences::getLastPurchaseReceiptAction() {
    // The flag is there because readKey requires it and is not looked at: a failed read appears to
    // the caller as no earlier choice.
    bool failed = false;
    co_return co_await coupon_preferences_detail::readKey(coupon_preferences_detail::kLastPurchaseActionKey,
                                                          &failed);
}
// The name is stored as given and kept nowhere in memory, so if this returns false the next read
// still yields the previous choice.
QCoro::Task<bool> CouponPreferences::setLastPurchaseReceiptAction(QString name) {
    co_return co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::kLastPurchaseActionKey,
                                                           name);
}
QCoro::Task<std::optional<QString>> CouponPreferences::getLastSaleReceiptAction() {
    bool failed = false;
    co_return co_await coupon_preferences_detail::readKey(coupon_preferences_detail::kLastSaleActionKey,
                                                          &failed);
}
QCoro::Task<bool> CouponPreferences::setLastSaleReceiptAction(QString name) {
    co_return co_await coupon_preferences_detail::writeKey(coupon_preferences_detail::kLastSaleActionKey,
                                                           name);
}

// Returns memory to its initial state without touching the store, so the next getter reads the
// stored values again. State is assigned over, not replaced, which keeps existing references
// valid.
void CouponPreferences::resetForTests() {
    coupon_preferences_detail::st() = coupon_preferences_detail::State{};
    coupon_preferences_detail::Notifiers& n = coupon_preferences_detail::notifiers();
    // Notifiers are kept and given the default, because listeners may still be attached to them.
    // These values must match the defaults in State and in the cached methods, or listeners and
    // getters would disagree after a reset.
    if (n.format) n.format->setValue(CouponFormat::a4);
    if (n.printer) n.printer->setValue(std::nullopt);
    for (auto& [format, notifier] : n.templates) notifier->setValue(CouponTemplateVariant::standard);
    for (auto& [format, notifier] : n.layouts) notifier->setValue(CouponLayoutSettings::defaultsFor(format));
}

}  // namespace vk
