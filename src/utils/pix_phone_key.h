#pragma once

#include <QString>

#include <optional>

namespace vk {

// A Brazilian phone as a PIX key, in the one form PIX registers phone keys in: "+55", the area
// code and the number ("+5541999998888"), whatever way the operator typed it. Blanks, dashes,
// dots and parentheses are ignored. With a leading "+" the country must be 55, followed by the
// area code and the number (10 or 11 digits). Without it, the count of digits tells: 10 or 11
// are the area code and the number (a landline, or a mobile of 9 digits), with one more leading
// "0" as a long-distance call is dialled; 12 or 13 starting with 55 already carry the country.
// So "(55) 99999-9999" and "55999999999" are a number of area code 55, and "+55 55 99999-9999"
// and "5555999999999" the same number with its country. No area code starts with 0. None for
// anything else: a key that is not a whole phone number is never guessed into one.
std::optional<QString> pixPhoneKeyWithCountry(const QString& typed);

}  // namespace vk
