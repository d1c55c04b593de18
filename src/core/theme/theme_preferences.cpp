/*
 * Turns theme settings into JSON text and back, and carries that text to and from storage. Writing
 * goes through encode(), which takes typed values from toMap() and makes each a JSON member.
 * Reading goes through decode(), which keeps each member's JSON type so that fromMap() can judge
 * it. The loaders ask the plain settings before the secure store.
 */
#include "core/theme/theme_preferences.h"

#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "platform/secure_storage.h"

#include <QDebug>

namespace vk {

namespace theme_preferences_detail {
const QString kKey = QStringLiteral("app_theme_settings");

// One member of the stored object as the typed value the record reader expects.
QVariant toVariant(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return QVariant::fromValue(nullptr);
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::string:
            return toQString(value.get<std::string>());
        case Json::value_t::number_integer:
            return qlonglong(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return qulonglong(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return value.get<double>();
        // The contents of arrays and objects are dropped: the record reader only needs to see that
        // the type is wrong.
        case Json::value_t::array:
            return QVariantList();
        default:
            return QVariantMap();
    }
}

Json toJson(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString:
            return toStd(value.toString());
        case QMetaType::LongLong:
        case QMetaType::Int:
            return std::int64_t(value.toLongLong());
        // A key missing from the map ends here as null, which the reader takes as absent.
        default:
            return nullptr;
    }
}
}  // namespace theme_preferences_detail

QByteArray ThemePreferences::encode(const ThemeSettings& settings) {
    Json object = Json::object();
    const QVariantMap map = settings.toMap();
    // Written in the order of the record's fields, so the stored text is stable.
    for (const char* key :
         {"seedColor", "themeMode", "highContrast", "reducedMotion", "monochromeVisual", "preset"})
        object[key] = theme_preferences_detail::toJson(map.value(QString::fromLatin1(key)));
    return dumpJson(object);
}

ThemeSettings ThemePreferences::decode(const QByteArray& text) {
    const Json parsed = parseJson(text);
    // Valid JSON that is no object, such as a list, gives the defaults.
    if (!parsed.is_object()) return ThemeSettings{};
    QVariantMap map;
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        map.insert(toQString(it.key()), theme_preferences_detail::toVariant(it.value()));
    // One refused member discards the whole record: {"themeMode": 3, "highContrast": true} loads
    // with highContrast false.
    return ThemeSettings::fromMap(map).value_or(ThemeSettings{});
}

QCoro::Task<std::optional<ThemeSettings>> ThemePreferences::loadSaved() {
    const std::optional<QString> stored =
        co_await LocalAppConfigStore::readString(theme_preferences_detail::kKey);
    if (!stored || stored->trimmed().isEmpty()) co_return std::nullopt;
    co_return decode(stored->toUtf8());
}

QCoro::Task<std::optional<ThemeSettings>> ThemePreferences::loadEarlierRecord() {
    std::optional<QString> stored;
    try {
        stored = co_await SecureStorage::instance().read(theme_preferences_detail::kKey);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ThemePreferences.loadEarlierRecord: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
    if (!stored || stored->trimmed().isEmpty()) co_return std::nullopt;
    // The secure read can suspend for a while, so the plain settings are asked again after it and
    // before the copy is written.
    const ThemeSettings settings = decode(stored->toUtf8());
    // A look chosen meanwhile is newer than the record of the earlier version.
    if (const std::optional<ThemeSettings> saved = co_await loadSaved()) co_return saved;
    // The outcome of the copy does not change the result; without a copy, loadSaved() still finds
    // nothing next time.
    co_await LocalAppConfigStore::writeString(theme_preferences_detail::kKey,
                                              QString::fromUtf8(encode(settings)));
    co_return settings;
}

QCoro::Task<ThemeSettings> ThemePreferences::load() {
    // A damaged plain record comes back as defaults, not as nullopt, so it also ends the search
    // here.
    if (const std::optional<ThemeSettings> saved = co_await loadSaved()) co_return *saved;
    const std::optional<ThemeSettings> earlier = co_await loadEarlierRecord();
    co_return earlier.value_or(ThemeSettings{});
}

QCoro::Task<void> ThemePreferences::save(ThemeSettings settings) {
    // The coroutine owns its copy of the settings, so the caller's object may change or go while
    // the write is pending.
    const QString text = QString::fromUtf8(encode(settings));
    if (!co_await LocalAppConfigStore::writeString(theme_preferences_detail::kKey, text))
        qDebug().noquote() << QStringLiteral("ThemePreferences.save: the settings file was not written");
}

}  // namespace vk
