#pragma once

namespace vk {

class AppContext;

// The fiscal module's hub at "/fiscal/nfe" and behind the settings card "NF-e (DEV)".
void registerFiscalNfePages(AppContext& context);

}  // namespace vk
