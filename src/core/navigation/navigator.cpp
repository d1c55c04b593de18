/*
 * Keeps one process-wide navigator pointer, which setInstance replaces without deleting the old
 * navigator.
 */
#include "core/navigation/navigator.h"

namespace vk {

namespace {
Navigator* g_navigator = nullptr;
}

Navigator* Navigator::instance() {
    return g_navigator;
}
void Navigator::setInstance(Navigator* navigator) {
    g_navigator = navigator;
}

}  // namespace vk
