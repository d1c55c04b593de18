#pragma once

#include <QByteArray>

namespace vk::json {

// The deepest nesting of lists and objects the program reads; answers nested deeper are
// refused as unreadable before any reader (or the dumper) recurses through them.
inline constexpr int kMaxNestingDepth = 256;

// Whether the text opens more than limit lists or objects inside each other. Brackets inside
// strings do not count. One pass, no recursion, no allocation.
bool jsonNestingExceeds(const QByteArray& bytes, int limit = kMaxNestingDepth);

}  // namespace vk::json
