/*
 * Converts typed texts and JSON members into values to send, and JSON members into texts to show;
 * input that cannot be read gives an empty result instead of a guessed value.
 */
#include "presentation/features/fiscal/data/fiscal_form_readers.h"

#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"

#include <QRegularExpression>

namespace vk::fiscal {

std::optional<double> lerDecimal(const QString& text) {
    return num::readTyped(text);
}

std::optional<qint64> lerInteiroTexto(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    // An empty text fails the pattern too, so a missing id needs no separate check.
    if (!digits.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    // Digits alone are not enough: "9223372036854775808" matches the pattern but exceeds qint64,
    // so it gives nothing.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> lerInteiro(const JsonObject& row, const char* key) {
    const Json& object = row.json();
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // A real such as 15.0 is not accepted, while 15 and "15" both give 15.
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_string()) return lerInteiroTexto(toQString(it->get<std::string>()));
    return std::nullopt;
}

QString textoCampo(const JsonObject& row, const char* key) {
    const Json& object = row.json();
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return json::textForm(*it);
}

QString textoOuTraco(const JsonObject& row, const char* key) {
    return row.contains(key) ? textoCampo(row, key) : QStringLiteral("—");
}

}  // namespace vk::fiscal
