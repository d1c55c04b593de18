#pragma once

#include <QString>
#include <QStringList>

namespace vk {

// Greedy word wrap of one text: words split at runs of white space and joined by one blank
// while the line stays within width characters; a longer word is cut into width-sized pieces.
// An empty text gives no lines; a width below 1 gives the trimmed text unwrapped.
QStringList wrapCouponTextLines(const QString& text, int width);

}  // namespace vk
