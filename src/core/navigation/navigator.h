#pragma once

#include <QString>

#include <functional>

class QObject;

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
    // Calls `changed` after each change of location, for as long as `receiver` lives. A
    // navigator that never moves by itself (a test's recorder) has nothing to tell.
    virtual void watchLocation(QObject* receiver, std::function<void()> changed) {
        (void)receiver;
        (void)changed;
    }

    // The process-wide navigator (the router once the root view exists); nullptr before.
    static Navigator* instance();
    static void setInstance(Navigator* navigator);
};

}  // namespace vk
