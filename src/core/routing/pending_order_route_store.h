#pragma once

#include <QString>

#include <optional>

namespace vk {

// The location to open once a session exists (a page asked for before login, an order link).
// Process-wide; empty at start.
class PendingOrderRouteStore {
  public:
    PendingOrderRouteStore() = delete;

    // Keeps the trimmed text; a blank text leaves the remembered page as it was.
    static void set(const QString& location);
    // Reads without emptying.
    static std::optional<QString> peek();
    // Reads and empties in one step.
    static std::optional<QString> take();
    static void clear();
};

}  // namespace vk
