#pragma once

#include "core/config/setting.h"

namespace vk {

// The PreferenceStore (preferences.ini) as a setting backend.
SettingBackend preferenceStoreBackend();

}  // namespace vk
