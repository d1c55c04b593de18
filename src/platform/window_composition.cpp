/*
 * Answers whether translucent windows will be blended, deciding at run time by the Qt platform in
 * use. On xcb the answer comes from asking the X server who owns the compositor selection; other
 * platforms get a plain yes. Callers go through the shared instance, where an override takes
 * precedence over the system's answer.
 */
#include "platform/window_composition.h"

#include <QGuiApplication>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
// Guards both the X11 query and its call below, so builds without xcb contain neither.
#define VK_HAS_XCB 1
#endif

namespace vk {

namespace window_composition_detail {

WindowComposition*& current() {
    static WindowComposition* composition = nullptr;
    return composition;
}

#ifdef VK_HAS_XCB
bool x11CompositorRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without a connection there is nobody to ask, and the answer falls to yes, as on other
    // platforms.
    if (!connection) return true;
    // xcb_parse_display writes the host name and the display number through its pointers: it
    // needs somewhere to put them.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read DISPLAY. For ":0.1" the screen is 1 and the selection asked for
    // is "_NET_WM_CM_S1"; a name that cannot be parsed counts as screen 0.
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData());
    // xcb allocates replies with malloc, hence free as the deleter. Errors are not collected: a
    // failed request shows as a null reply, which counts as no compositor.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    // With only_if_exists, no atom means no compositor ever claimed the screen.
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    // The atom outlives the compositor that created it, so its existence proves nothing; a current
    // owner is needed.
    return owner && owner->owner != XCB_NONE;
}
#endif

}  // namespace window_composition_detail

bool SystemWindowComposition::drawsTranslucency() const {
#ifdef VK_HAS_XCB
    // One Linux build can run on xcb, Wayland or offscreen, so the platform is looked up by name
    // at each call.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return window_composition_detail::x11CompositorRunning();
#endif
    return true;
}

WindowComposition& WindowComposition::instance() {
    if (WindowComposition* set = window_composition_detail::current()) return *set;
    static SystemWindowComposition system;
    return system;
}

void WindowComposition::setInstance(WindowComposition* composition) {
    // Only the pointer is stored: the caller keeps ownership and must clear it before destroying
    // the object.
    window_composition_detail::current() = composition;
}

}  // namespace vk
