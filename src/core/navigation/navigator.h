#pragma once

#include <QString>

namespace vk {

// What screens and controllers need of the router: move to a location ("/sales/orders?x=1").
// The router implements it; tests use a recording fake.
class Navigator {
  public:
    virtual ~Navigator() = default;
    // Replaces the current location (the redirect rules apply).
    virtual void go(const QString& location) = 0;
    // Opens a page above the current one.
    virtual void push(const QString& location) = 0;
    // Back to the page below, when there is one.
    virtual void pop() = 0;
    virtual QString currentLocation() const = 0;

    // The process-wide navigator (the router once the root view exists); nullptr before.
    static Navigator* instance();
    static void setInstance(Navigator* navigator);
};

}  // namespace vk
