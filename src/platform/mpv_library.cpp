#include "platform/mpv_library.h"

#include "platform/system_library.h"
#include "platform/system_library_versions.h"

namespace vk {

namespace mpv_library_detail {

bool load(MpvLibrary& api) {
    // The system's libmpv by its versioned name, from the system's library paths only.
#ifdef Q_OS_WIN
    static SystemLibrary library(QStringLiteral("libmpv-2"), -1, "libmpv");
#else
    static SystemLibrary library(QStringLiteral("mpv"), system_library_versions::kMpv, "libmpv");
#endif
    if (!library.load()) return false;
    bool ok = library.resolve(api.create, "mpv_create");
    ok = library.resolve(api.initialize, "mpv_initialize") && ok;
    ok = library.resolve(api.terminate_destroy, "mpv_terminate_destroy") && ok;
    ok = library.resolve(api.error_string, "mpv_error_string") && ok;
    ok = library.resolve(api.set_option_string, "mpv_set_option_string") && ok;
    ok = library.resolve(api.set_property_string, "mpv_set_property_string") && ok;
    ok = library.resolve(api.observe_property, "mpv_observe_property") && ok;
    ok = library.resolve(api.request_log_messages, "mpv_request_log_messages") && ok;
    ok = library.resolve(api.set_wakeup_callback, "mpv_set_wakeup_callback") && ok;
    ok = library.resolve(api.command_node, "mpv_command_node") && ok;
    ok = library.resolve(api.wait_event, "mpv_wait_event") && ok;
    ok = library.resolve(api.render_context_create, "mpv_render_context_create") && ok;
    ok = library.resolve(api.render_context_set_update_callback, "mpv_render_context_set_update_callback") &&
         ok;
    ok = library.resolve(api.render_context_update, "mpv_render_context_update") && ok;
    ok = library.resolve(api.render_context_render, "mpv_render_context_render") && ok;
    ok = library.resolve(api.render_context_free, "mpv_render_context_free") && ok;
    return ok;
}

}  // namespace mpv_library_detail

const MpvLibrary* MpvLibrary::get() {
    return loadedOnce<MpvLibrary, &mpv_library_detail::load>();
}

}  // namespace vk
