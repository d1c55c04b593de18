#pragma once

namespace vk {

class AppContext;

// The desk's "Configurações" hub and the settings pages built so far; the other cards open
// their placeholder until their module registers its page.
void registerSettingsPages(AppContext& context);

}  // namespace vk
