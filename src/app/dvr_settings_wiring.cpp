/*
 * Sets two static factories, so the choice holds for the whole process and no settings screen has
 * to exist yet. Neither section is given a parent here: whoever runs a factory must take the
 * widget over.
 */
#include "app/dvr_settings_wiring.h"

#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/features/pesagem/widgets/dvr_intelbras_settings_section.h"
#include "presentation/features/sales/widgets/balanca_operacoes_settings_section.h"
#include "presentation/features/settings/view/balanca_settings_screen.h"

namespace vk {

void registerDvrSettingsSections() {
    BalancaOperacoesSettingsSection::setDvrSectionFactory([](std::function<void()> aoConfigurar) -> QWidget* {
        return new DvrIntelbrasSettingsSection(false, std::move(aoConfigurar));
    });
    BalancaSettingsScreen::setDvrPerfisSectionFactory(
        []() -> QWidget* { return new BalancaDvrPerfisSettingsSection; });
}

}  // namespace vk
