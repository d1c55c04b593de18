/*
 * Holds the settings hub's shortcut cards in one fixed table and answers which cards to show,
 * which card belongs to a page and how wide a card is. The operations list and the lookup by page
 * both read that table, but only the list filters it. The theme card is built apart from the table
 * and doubles as the lookup's fallback. Nothing here keeps mutable state, and callers receive
 * copies of the cards.
 */
#include "presentation/features/settings/state/settings_hub_cards.h"

namespace vk {

namespace settings_hub_cards_detail {

// The table is built on the first call and then shared by reference; C++ makes that initialisation
// thread-safe. Its row order is the order of the cards on screen. themeCustomization has no row
// here, and settingsShortcutFor relies on that.
const QList<SettingsShortcut>& allShortcuts() {
    static const QList<SettingsShortcut> cards{
        {SettingsPage::companyProfile, SettingsCardIcon::companyBuilding, QStringLiteral("Dados da empresa"),
         QStringLiteral("Razão social, endereço e canais exibidos no cupom.")},
        {SettingsPage::couponPrinter, SettingsCardIcon::printer, QStringLiteral("Cupom e impressora"),
         QStringLiteral("Formatos, dispositivos e pré-visualização.")},
        {SettingsPage::salesSpecialFunctions, SettingsCardIcon::tuningSliders,
         QStringLiteral("Funções especiais - compra e venda"),
         QStringLiteral("Checklist, DVR Intelbras, balança, modo de pesagem e fotos nas operações.")},
        {SettingsPage::balanca, SettingsCardIcon::scale, QStringLiteral("Balança"),
         QStringLiteral("Cadastre balanças disponíveis e escolha a padrão para captura de peso.")},
        {SettingsPage::sigvel, SettingsCardIcon::tablet, QStringLiteral("Varkendal Sigvel"),
         QStringLiteral("Escolha qual tablet Sigvel recebe o termo digital neste computador.")},
        {SettingsPage::sigvelRemotoAssinaturas, SettingsCardIcon::pen, QStringLiteral("Assinaturas remotas"),
         QStringLiteral("Crie termo/recibo com codigo para o cliente assinar no Sigvel (modo Cliente).")},
        {SettingsPage::caixa, SettingsCardIcon::pointOfSale, QStringLiteral("Configurações do caixa"),
         QStringLiteral("Ativação, modo físico/eletrônico/híbrido e operação financeira.")},
        {SettingsPage::pontoDispositivos, SettingsCardIcon::fingerprint,
         QStringLiteral("Dispositivos de ponto"),
         QStringLiteral("Cadastre pontos faciais Evo (rede, porta 3000) para o controle de ponto no RH.")},
        {SettingsPage::paymentUsers, SettingsCardIcon::wallet, QStringLiteral("Usuários de pagamento"),
         QStringLiteral("Gerencie beneficiários com PIX e contas bancárias.")},
        {SettingsPage::pixCadastroPolicy, SettingsCardIcon::checklist, QStringLiteral("Conta/PIX na compra"),
         QStringLiteral("Obrigações de endereço, foto e documento na finalização da compra.")},
        {SettingsPage::fiscalNfe, SettingsCardIcon::longReceipt, QStringLiteral("NF-e (DEV)"),
         QStringLiteral(
             "Emitente, naturezas, materiais e emissão mock. Somente API :5443 — produção ainda sem NF-e.")},
        {SettingsPage::offlineMode, SettingsCardIcon::cloudOff, QStringLiteral("Modo offline"),
         QStringLiteral("Senha de acesso, catálogo local e envio de compras offline.")},
    };
    return cards;
}

}  // namespace settings_hub_cards_detail

// The names repeat the enumerators and do not depend on the Portuguese card titles, so rewording a
// title leaves them unchanged. A new page needs its own case here.
QString settingsPageName(SettingsPage page) {
    switch (page) {
        case SettingsPage::companyProfile:
            return QStringLiteral("companyProfile");
        case SettingsPage::couponPrinter:
            return QStringLiteral("couponPrinter");
        case SettingsPage::salesSpecialFunctions:
            return QStringLiteral("salesSpecialFunctions");
        case SettingsPage::balanca:
            return QStringLiteral("balanca");
        case SettingsPage::sigvel:
            return QStringLiteral("sigvel");
        case SettingsPage::sigvelRemotoAssinaturas:
            return QStringLiteral("sigvelRemotoAssinaturas");
        case SettingsPage::caixa:
            return QStringLiteral("caixa");
        case SettingsPage::pontoDispositivos:
            return QStringLiteral("pontoDispositivos");
        case SettingsPage::paymentUsers:
            return QStringLiteral("paymentUsers");
        case SettingsPage::pixCadastroPolicy:
            return QStringLiteral("pixCadastroPolicy");
        case SettingsPage::fiscalNfe:
            return QStringLiteral("fiscalNfe");
        case SettingsPage::offlineMode:
            return QStringLiteral("offlineMode");
        case SettingsPage::themeCustomization:
            return QStringLiteral("themeCustomization");
    }
    // Only a value outside the enumerators gets here and yields a null string.
    return QString();
}

// Copies the table in order, giving twelve cards with the module on and eleven with it off.
QList<SettingsShortcut> settingsOperationsShortcuts(bool nfeModuleEnabled) {
    QList<SettingsShortcut> cards;
    for (const SettingsShortcut& card : settings_hub_cards_detail::allShortcuts()) {
        // Only the NF-e card depends on the flag; skipping it keeps the relative order of the
        // others.
        if (card.page == SettingsPage::fiscalNfe && !nfeModuleEnabled) continue;
        cards.append(card);
    }
    return cards;
}

// Kept out of the shared table so that the card does not also appear among the operations cards.
SettingsShortcut settingsThemeShortcut() {
    return {SettingsPage::themeCustomization, SettingsCardIcon::palette, QStringLiteral("Temas e animações"),
            QStringLiteral("Controla cores, modos e transições do aplicativo.")};
}

// Searches the unfiltered table, so fiscalNfe finds its card even while the module is off. The
// first row with the page wins, so each page should have one row.
SettingsShortcut settingsShortcutFor(SettingsPage page) {
    for (const SettingsShortcut& card : settings_hub_cards_detail::allShortcuts())
        if (card.page == page) return card;
    // Today themeCustomization is the only enumerator that falls through to here. A page added to
    // the enum without a row in the table would silently get the theme card, with its title and
    // target.
    return settingsThemeShortcut();
}

// The 12 taken from each share leaves room for the gaps of 16. At 1200 a card is 388 wide, and
// three with two gaps take 1196; at 800 it is also 388, and two with one gap take 792. The limits
// are exclusive: exactly 900 still gives two a row (438 each) and exactly 600 gives one at full
// width. Just above either limit a card is a little over 288 wide.
double settingsCardWidth(double available) {
    if (available > 900) return available / 3 - 12;
    if (available > 600) return available / 2 - 12;
    return available;
}

}  // namespace vk
