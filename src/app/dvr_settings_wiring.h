#pragma once

namespace vk {

// The recorder block of the scale operations settings and the camera-profile card of the
// scale settings screen.
void registerDvrSettingsSections();

}  // namespace vk
