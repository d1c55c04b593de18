#pragma once

namespace vk {

// QCoro's Task moves from any non-const lvalue handed to co_return, so a cached value is
// returned through a copy (co_return copyOf(cache)) or the cache would be emptied.
template <class T>
T copyOf(const T& value) {
    return value;
}

}  // namespace vk
