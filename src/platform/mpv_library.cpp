#include "platform/mpv_library.h"

#include <QDebug>
#include <QLibrary>

#include <mutex>

namespace vk {

namespace mpv_library_detail {

// The system's libmpv by its versioned name, from the system's library paths only.
QLibrary& library() {
#ifdef Q_OS_WIN
    static QLibrary lib(QStringLiteral("libmpv-2"));
#else
    static QLibrary lib(QStringLiteral("mpv"), 2);
#endif
    return lib;
}

template <class Function>
bool resolve(Function& out, const char* name) {
    out = reinterpret_cast<Function>(library().resolve(name));
    if (!out) qWarning().noquote() << "libmpv sem a função" << name;
    return out != nullptr;
}

bool load(MpvLibrary& api) {
    if (!library().load()) {
        qWarning().noquote() << "libmpv indisponível:" << library().errorString();
        return false;
    }
    bool ok = resolve(api.create, "mpv_create");
    ok = resolve(api.initialize, "mpv_initialize") && ok;
    ok = resolve(api.terminate_destroy, "mpv_terminate_destroy") && ok;
    ok = resolve(api.error_string, "mpv_error_string") && ok;
    ok = resolve(api.set_option_string, "mpv_set_option_string") && ok;
    ok = resolve(api.set_property_string, "mpv_set_property_string") && ok;
    ok = resolve(api.observe_property, "mpv_observe_property") && ok;
    ok = resolve(api.request_log_messages, "mpv_request_log_messages") && ok;
    ok = resolve(api.set_wakeup_callback, "mpv_set_wakeup_callback") && ok;
    ok = resolve(api.command_node, "mpv_command_node") && ok;
    ok = resolve(api.wait_event, "mpv_wait_event") && ok;
    ok = resolve(api.render_context_create, "mpv_render_context_create") && ok;
    ok = resolve(api.render_context_set_update_callback, "mpv_render_context_set_update_callback") && ok;
    ok = resolve(api.render_context_update, "mpv_render_context_update") && ok;
    ok = resolve(api.render_context_render, "mpv_render_context_render") && ok;
    ok = resolve(api.render_context_free, "mpv_render_context_free") && ok;
    return ok;
}

}  // namespace mpv_library_detail

const MpvLibrary* MpvLibrary::get() {
    static MpvLibrary api;
    static bool usable = false;
    static std::once_flag once;
    std::call_once(once, [] { usable = mpv_library_detail::load(api); });
    return usable ? &api : nullptr;
}

}  // namespace vk
