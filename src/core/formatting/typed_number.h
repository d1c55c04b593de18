#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// The one reading of a number a person types into any field, and the field texts written for
// editing, which that reading takes back to the same value. Numbers the server sends are read by
// json::parseDouble, never here.
namespace vk::num {

// A number as a yard types it, in pt_BR, trimmed of outer blanks; an optional leading sign.
//  - A comma is the decimal mark; dots before it are grouping only when they form groups of three
//    after a first group of 1 to 3 digits not starting with 0: "12,5" is 12.5, "1.234,5" is
//    1234.5, "12.345.678,9" is 12345678.9, "0,001" is 0.001, ",5" is 0.5, "12," is 12.
//  - Without a comma, such groups are grouping too ("1.500" is 1500, "12.345.678" is 12345678);
//    a single dot that forms no group is the decimal point ("12.5", "1.50", "0.500" and "1.5"
//    are 12.5, 1.5, 0.5 and 1.5).
//  - " 2 " is 2 and "-3" is -3: whether a negative makes sense is the field's call, not this one.
//  - Nothing for every other text: empty, "abc", a comma before a dot ("1,234.5"), two commas,
//    dots in no groups ("1.2.3"), blanks inside, exponents ("1e3"), "NaN", "inf", or a value
//    beyond a double's range.
std::optional<double> readTyped(QStringView text);
// The same reading for UTF-8 bytes, without a copy when they are ASCII.
std::optional<double> readTypedUtf8(std::string_view utf8);

// A quantity's field text: the given decimals (0 to 6) after a decimal comma, no grouping
// ("1234,500"); a value that is not finite is written as zero.
QString editableQuantity(double value, int decimals);
// A money field's text: two decimals after a decimal comma, no grouping ("1234,50").
QString editableMoney(double value);

// The value as its text with the given fixed decimals (0 to 6) would read back: 0.1 + 0.2 at 6
// places is 0.3, 2.675 at 2 places is 2.67 or 2.68 as the double itself lies. Not finite: zero.
double roundedAsWritten(double value, int decimals);

}  // namespace vk::num
