#pragma once

#include <QString>

namespace vk {

// CPF and CNPJ helpers. The CNPJ may be alphanumeric: twelve characters 0-9 or A-Z followed by
// two check digits (all-digit numbers follow the same rule). Pure functions: they keep no
// state, never throw, and read a null text as the empty text.

// The text trimmed, upper-cased and reduced to 0-9 and A-Z.
QString normalizeCnpj(const QString& text);
// The normalised text is twelve characters 0-9/A-Z followed by two digits.
bool isCnpjShape(const QString& text);
// The shape, not one repeated character, and both check digits right.
bool isValidCnpj(const QString& text);
// The shape with at least one letter among the first twelve characters.
bool isAlphanumericCnpj(const QString& text);
// The key under which a document is stored and compared: empty when none is informed
// ("NAO_INFORMADO", "NÃO INFORMADO"), the CNPJ key when it holds a letter, else the digits;
// at most 14 characters.
QString normalizeCpfOrCnpj(const QString& text);
// The CNPJ key with its separators, also for partial input (never ending in a separator).
QString formatCnpjMask(const QString& text);
// A document ready to be read: CPF mask for 11 digits, CNPJ mask for the CNPJ shape, else the
// text as typed (trimmed).
QString formatCpfOrCnpjDisplay(const QString& text);

}  // namespace vk
