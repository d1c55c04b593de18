#pragma once

#include <QList>
#include <QString>

namespace vk {

// Every page the settings hub opens. Each belongs to its own module; the hub only names it.
enum class SettingsPage {
    companyProfile,
    couponPrinter,
    salesSpecialFunctions,
    balanca,
    sigvel,
    sigvelRemotoAssinaturas,
    caixa,
    pontoDispositivos,
    paymentUsers,
    pixCadastroPolicy,
    fiscalNfe,
    offlineMode,
    themeCustomization,
};

// A stable name of the page (object names, logs).
QString settingsPageName(SettingsPage page);

// What the hub icons mean; the view picks the symbol.
enum class SettingsCardIcon {
    companyBuilding,
    printer,
    tuningSliders,
    scale,
    tablet,
    pen,
    pointOfSale,
    fingerprint,
    wallet,
    checklist,
    longReceipt,
    cloudOff,
    palette,
};

// One shortcut card of the hub: what it shows and the page it opens.
struct SettingsShortcut {
    SettingsPage page = SettingsPage::companyProfile;
    SettingsCardIcon icon = SettingsCardIcon::companyBuilding;
    QString title;
    QString subtitle;
    bool operator==(const SettingsShortcut&) const = default;
};

// The cards of the "Operações" tab in their order; the NF-e card only while that module is on.
QList<SettingsShortcut> settingsOperationsShortcuts(bool nfeModuleEnabled);
// The one shortcut of the "Experiência" tab.
SettingsShortcut settingsThemeShortcut();
// The shortcut that opens a page (its card's title names the page).
SettingsShortcut settingsShortcutFor(SettingsPage page);

// A card's width for the room inside the tab's margin: three a row above 900, two above 600,
// else one; cards sit 16 apart.
double settingsCardWidth(double available);

}  // namespace vk
