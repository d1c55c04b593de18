#pragma once

#include <QString>

namespace vk {

// The ASCII digits of a text, in order ("(11) 9 8765-4321" gives "11987654321"); other digits
// (Arabic-Indic, full-width) are no document's or phone's digits and are dropped too.
QString asciiDigits(const QString& text);

}  // namespace vk
