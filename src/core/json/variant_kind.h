#pragma once

// What kind of value a QVariant read from a server answer holds. Light: no JSON library.
#include <QMetaType>
#include <QVariant>

namespace vk::variant_kind {

// Any of the integer or floating-point types a decoded answer can carry.
inline bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// A number with no fractional type (12 but not 12.0).
inline bool isInteger(const QVariant& v) {
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

}  // namespace vk::variant_kind
