#pragma once

#include "core/json/json_object.h"

#include <QString>

#include <optional>

namespace vk::fiscal {

// A rate as every field reads a number (num::readTyped); blank gives nothing, and so does a
// text in no typed form (letters, "nan", "1,234.5"): a rate that cannot be read is sent as null
// rather than guessed.
std::optional<double> lerDecimal(const QString& text);

// A code sent back as an integer: an integer value, or a text of digits (trimmed). Nothing
// for anything else (null, a real, letters, blanks).
std::optional<qint64> lerInteiro(const JsonObject& row, const char* key);
// The same for a typed text: digits only, optionally signed; nothing otherwise.
std::optional<qint64> lerInteiroTexto(const QString& text);

// The member's text form for a form field: empty when absent or null, texts as they are,
// numbers as written ("18", "12.5").
QString textoCampo(const JsonObject& row, const char* key);
// The same with "—" for an absent or null value (list subtitles).
QString textoOuTraco(const JsonObject& row, const char* key);

}  // namespace vk::fiscal
