/*
 * Supplies the parts a Setting is put together from: a backend that forwards to
 * LocalAppConfigStore, and codecs that turn values into text and back. A decoder answers none for
 * text it cannot read, which makes the Setting use its fallback.
 */
#include "core/config/setting.h"

#include "core/config/local_app_config_store.h"
#include "core/json/json_readers.h"

namespace vk {

// The lambdas hold no state, so backends made by separate calls all reach the same store.
SettingBackend localAppConfigBackend() {
    SettingBackend b;
    b.read = [](QString key) { return LocalAppConfigStore::readString(std::move(key)); };
    b.write = [](QString key, QString text) {
        return LocalAppConfigStore::writeString(std::move(key), std::move(text));
    };
    b.remove = [](QString key) { return LocalAppConfigStore::deleteKey(std::move(key)); };
    b.generation = [] { return LocalAppConfigStore::generation(); };
    return b;
}

SettingCodec<QString> textCodec() {
    // Decoding cannot fail, so even a stored "" counts as stored.
    return {[](const QString& t) { return std::optional<QString>(t); }, [](const QString& v) { return v; }};
}

SettingCodec<bool> boolCodec() {
    return {[](const QString& t) -> std::optional<bool> {
                const QString v = t.trimmed().toLower();
                if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
                if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
                return std::nullopt;
            },
            [](const bool& v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }};
}

SettingCodec<int> intCodec() {
    // " 42 " reads as 42, while "4.5", an empty text or a number beyond the int range gives none.
    return {[](const QString& t) -> std::optional<int> {
                bool ok = false;
                const int v = t.trimmed().toInt(&ok);
                return ok ? std::optional<int>(v) : std::nullopt;
            },
            [](const int& v) { return QString::number(v); }};
}

SettingCodec<double> doubleCodec() {
    // Written by the codec itself in the point notation ('g', 17 digits).
    return {[](const QString& t) -> std::optional<double> { return json::readPointDecimal(t); },
            [](const double& v) { return QString::number(v, 'g', 17); }};
}

SettingWriteFailures& SettingWriteFailures::instance() {
    static SettingWriteFailures failures;
    return failures;
}

}  // namespace vk
