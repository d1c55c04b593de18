#pragma once

#include <QString>
#include <QStringList>

namespace vk {

// A message about a list of items (the orders that could not be read) names them all while
// they are few; past five it gives their count and the first five, so a report over two hundred
// orders still fails with one line and not with half a window of numbers.
namespace named_few {

inline constexpr qsizetype kNamedAtMost = 5;

// Whether the list is short enough to be named whole.
inline bool namesEvery(const QStringList& items) {
    return items.size() <= kNamedAtMost;
}

// "7, 8, 9" for a short list, "1, 2, 3, 4, 5 e outros" past five.
QString joined(const QStringList& items);

}  // namespace named_few

}  // namespace vk
