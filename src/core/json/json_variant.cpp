#include "core/json/json_variant.h"

#include <QVariantList>

namespace vk::json {

QVariant toVariant(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return QVariant();
        case Json::value_t::boolean:
            return QVariant(value.get<bool>());
        case Json::value_t::number_integer:
            return QVariant::fromValue<qlonglong>(value.get<qint64>());
        case Json::value_t::number_unsigned: {
            const quint64 n = value.get<quint64>();
            if (n <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
                return QVariant::fromValue<qlonglong>(static_cast<qint64>(n));
            return QVariant::fromValue<qulonglong>(n);
        }
        case Json::value_t::number_float:
            return QVariant(value.get<double>());
        case Json::value_t::string:
            return QVariant(toQString(value.get<std::string>()));
        case Json::value_t::array: {
            QVariantList list;
            list.reserve(static_cast<qsizetype>(value.size()));
            for (const Json& item : value) list.append(toVariant(item));
            return list;
        }
        case Json::value_t::object:
            return toVariantMap(value);
        case Json::value_t::binary:
            return QVariant();
    }
    return QVariant();
}

QVariantMap toVariantMap(const Json& value) {
    QVariantMap map;
    if (!value.is_object()) return map;
    for (auto it = value.begin(); it != value.end(); ++it)
        map.insert(toQString(it.key()), toVariant(it.value()));
    return map;
}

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
            for (const QVariant& item : value.toList()) array.push_back(fromVariant(item));
            return array;
        }
        default:
            return toStd(value.toString());
    }
}

}  // namespace vk::json
