/*
 * Re-emits the GUI application's state changes as this object's own signal.
 */
#include "core/app_lifecycle.h"

#include <QGuiApplication>

namespace vk {

AppLifecycle::AppLifecycle() {
    // Checked only once: made before the GUI application, this object stays unconnected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::stateChanged);
}

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle* lifecycle = new AppLifecycle;
    return *lifecycle;
}

}  // namespace vk
