/*
 * Links connection events to the session controller and to the updater's offline mark. Expiry,
 * loss and alerts each start a coroutine in swallow, which turns a number into one controller
 * call, while recovery calls the controller directly through guarded. Both routes end exceptions
 * in the debug log, so none travels back into the code that emitted the signal.
 */
#include "presentation/routing/data_source_callbacks.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/network/connection_events.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "services/update/update_hooks.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace {

// Owned by the session's controller.
OwnedTask<void> swallow(QPointer<AuthController> controller, int which) {
    // The controller may be destroyed before the event arrives; the pointer then reads null and
    // nothing is called.
    if (!controller) co_return;
    try {
        if (which == 0) {
            co_await controller->sessionExpired();
        } else if (which == 1) {
            co_await controller->connectionLost();
        } else {
            co_await controller->connectionUnstableChecked();
        }
    } catch (const std::exception& e) {
        qDebug() << "Router.dataSourceCallback: " << e.what();
    } catch (...) {
        qDebug() << "Router.dataSourceCallback: erro desconhecido";
    }
}

void guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        qDebug() << "Router.dataSourceCallback: " << e.what();
    } catch (...) {
        qDebug() << "Router.dataSourceCallback: erro desconhecido";
    }
}

}  // namespace

void installDataSourceCallbacks(ConnectionEvents& events, AuthController& controller) {
    const QPointer<AuthController> target(&controller);
    // The connections have events as their context object and end with it, so the controller is
    // held by a pointer that clears itself.
    QObject::connect(&events, &ConnectionEvents::sessionExpired, &events,
                     [target] { spawn(swallow(target, 0)); });
    QObject::connect(&events, &ConnectionEvents::lost, &events, [target] {
        // Set before the coroutine starts, so the updater learns of the loss even when the
        // controller is gone or throws.
        UpdateHooks::setServerOffline(true);
        spawn(swallow(target, 1));
    });
    QObject::connect(&events, &ConnectionEvents::alert, &events, [target](ConnectionAlertSeverity severity) {
        if (severity == ConnectionAlertSeverity::hard) {
            UpdateHooks::setServerOffline(true);
            spawn(swallow(target, 1));
            return;
        }
        // A soft alert leaves the offline mark as it was: only recovery clears one set earlier.
        spawn(swallow(target, 2));
    });
    QObject::connect(&events, &ConnectionEvents::recovered, &events, [target] {
        UpdateHooks::setServerOffline(false);
        guarded([target] {
            if (target) target->connectionRecovered();
        });
    });
}

}  // namespace vk
