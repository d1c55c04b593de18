#pragma once

// The one JSON library of the program, kept out of widely included headers: include this
// only from .cpp files. ordered_json keeps member order and keeps 12 and 12.0 apart.
#include "core/json/json_nesting.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

namespace vk {
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s) {
    return s.toStdString();
}

// Parses without throwing; a discarded (invalid) value when the text is not JSON or nests deeper
// than the readers may recurse.
inline Json parseJson(const QByteArray& bytes) {
    if (json::jsonNestingExceeds(bytes)) return Json(Json::value_t::discarded);
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}
inline QByteArray dumpJson(const Json& value, int indent = -1) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}
}  // namespace vk
