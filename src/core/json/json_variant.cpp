/*
 * Converts Qt values to Json and reads numbers out of them. Nested maps, hashes and lists are
 * rebuilt depth first, each child passing through the same conversion as the top value. Number
 * reading handles one value at a time, taking numeric types directly and leaving text to the
 * shared text reader.
 */
#include "core/json/json_variant.h"

#include <QVariantList>

#include <cmath>

namespace vk::json {

Json fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return nullptr;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
            return value.toLongLong();
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            // Kept unsigned, since a value above 9223372036854775807 would not fit the signed
            // branch.
            return value.toULongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble();
        case QMetaType::QVariantMap: {
            Json object = Json::object();
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                object[toStd(it.key())] = fromVariant(it.value());
            return object;
        }
        case QMetaType::QVariantHash: {
            Json object = Json::object();
            const QVariantHash hash = value.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                object[toStd(it.key())] = fromVariant(it.value());
            return object;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            Json array = Json::array();
            // toList also turns a QStringList into variants, so both list types share this loop
            // and keep their order.
            for (const QVariant& item : value.toList()) array.push_back(fromVariant(item));
            return array;
        }
        default:
            // Types without a case of their own become text: a QDate of 5 March 2024 gives
            // "2024-03-05".
            return toStd(value.toString());
    }
}

std::optional<double> readNumberVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double v = value.toDouble();
            // NaN and infinities count as no number, as they do for text.
            return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
        }
        case QMetaType::Bool:
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            // Refused before the text fallback, where a QStringList holding just "12" would
            // convert to that item and read as 12.
            return std::nullopt;
        default:
            // Grouping rules apply to text only: the string "1.500" gives 1500, while a double 1.5
            // stays 1.5.
            return readNumberText(value.toString());
    }
}

}  // namespace vk::json
