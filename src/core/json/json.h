#pragma once

// The one JSON library of the program, kept out of widely included headers: include this
// only from .cpp files. ordered_json keeps member order and keeps 12 and 12.0 apart.
#include "core/json/json_fwd.h"
#include "core/json/json_nesting.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

namespace vk {

inline QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s) {
    return s.toStdString();
}

// Parses without throwing; a discarded (invalid) value when the text is not JSON or nests deeper
// than the readers may recurse.
// Defined once in json.cpp: the parser and the serializer are the costliest templates of the
// library, and inline they were compiled again in every file that includes this header.
Json parseJson(const QByteArray& bytes);
QByteArray dumpJson(const Json& value, int indent = -1);
}  // namespace vk
