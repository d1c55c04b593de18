/*
 * Fills the context's settings table with a factory for each page wired here, and gives the sales
 * views a settings hub that reads the same table. Registration builds no page: each factory makes
 * a new screen, with a new controller where the screen takes one, every time it is called. Pages
 * link to each other through the table by key and never construct one another. The lambdas hold
 * bare pointers to the auth controller, the table and the sales data source, all taken from the
 * context, so these must stay alive as long as the factories and the screens they make.
 */
#include "app/settings_pages_wiring.h"

#include "app/app_context.h"
#include "core/auth/access_control.h"
#include "core/theme/theme_controller.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/offline/view/offline_mode_settings_screen.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/features/pesagem/widgets/dvr_intelbras_settings_section.h"
#include "presentation/features/sales/view/sales_special_functions_settings_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/settings/controller/caixa_settings_controller.h"
#include "presentation/features/settings/controller/company_profile_settings_controller.h"
#include "presentation/features/settings/controller/coupon_printer_settings_controller.h"
#include "presentation/features/settings/controller/pix_cadastro_policy_settings_controller.h"
#include "presentation/features/settings/controller/theme_customization_controller.h"
#include "presentation/features/settings/view/balanca_settings_screen.h"
#include "presentation/features/settings/view/caixa_settings_screen.h"
#include "presentation/features/settings/view/company_profile_settings_screen.h"
#include "presentation/features/settings/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/view/pix_cadastro_policy_settings_screen.h"
#include "presentation/features/settings/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/settings/view/sigvel_settings_screen.h"
#include "presentation/features/settings/view/theme_customization_settings_screen.h"
#include "utils/windows_background_scanner.h"

namespace vk {

void registerSettingsPages(AppContext& context) {
    // A pointer, so that the lambdas copy the address; capturing a local of this function by
    // reference would dangle as soon as it returned.
    AuthController* auth = &context.authController();
    SettingsPages& pages = context.settingsPages();
    // This points at the live table and is not a copy, so a page can link to one registered
    // further down: salesSpecialFunctions links to balanca, whose factory is set after it.
    const SettingsPages* table = &pages;
    context.salesViews().setViewFactory(SalesView::settings, [table](const SalesViewContext&) -> QWidget* {
        return new SettingsScreen(*table);
    });
    pages.setPageFactory(SettingsPage::salesSpecialFunctions, [table](const SettingsPageContext& page) {
        SalesSpecialFunctionsSettingsScreen::Options options;
        // The section is handed over as a maker, not a widget: it is built only if the screen
        // calls this, and the screen supplies the callback that the section then owns.
        options.dvrSection = [](std::function<void()> aoConfigurar) -> QWidget* {
            return new DvrIntelbrasSettingsSection(false, std::move(aoConfigurar));
        };
        // This link and balanca's openSpecialFunctions lead to each other. Each goes through the
        // table when it is used, so neither screen holds a pointer to the other.
        options.openBalancas = [table](QWidget* from) { table->push(from, SettingsPage::balanca); };
        // The makeBell callback may be empty, so it is tested before the call; the screen then
        // receives a null bell. The other factories that pass a bell follow the same rule.
        return new SalesSpecialFunctionsSettingsScreen(page.makeBell ? page.makeBell() : nullptr, page.close,
                                                       std::move(options));
    });
    pages.setPageFactory(SettingsPage::balanca, [table](const SettingsPageContext& page) {
        BalancaSettingsScreen::Options options;
        options.dvrPerfisSection = []() -> QWidget* { return new BalancaDvrPerfisSettingsSection; };
        options.openSpecialFunctions = [table](QWidget* from) {
            table->push(from, SettingsPage::salesSpecialFunctions);
        };
        return new BalancaSettingsScreen(page.makeBell ? page.makeBell() : nullptr, page.close,
                                         std::move(options));
    });
    pages.setPageFactory(SettingsPage::caixa, [](const SettingsPageContext& page) {
        // The scanner is looked up inside the lambda, so building the page does not touch it; its
        // instance is first asked for when the controller runs a sync.
        auto* controller =
            new CaixaSettingsController([] { return WindowsBackgroundScanner::instance().sync(); });
        return new CaixaSettingsScreen(controller, page.makeBell ? page.makeBell() : nullptr, page.close);
    });
    pages.setPageFactory(SettingsPage::companyProfile, [auth](const SettingsPageContext& page) {
        // The controller gets a function instead of a user: each call reads the auth state again,
        // so a page left open across a change of user does not work with the earlier one.
        auto* controller = new CompanyProfileSettingsController([auth] { return auth->state().user; });
        return new CompanyProfileSettingsScreen(controller, page.makeBell ? page.makeBell() : nullptr,
                                                page.close);
    });
    pages.setPageFactory(SettingsPage::couponPrinter, [auth, table](const SettingsPageContext& page) {
        auto* controller = new CouponPrinterSettingsController([auth] { return auth->state().user; });
        // Unlike the push links above, this one returns what open gives back, so the screen that
        // asked for the company profile receives that result.
        return new CouponPrinterSettingsScreen(
            controller, page.makeBell ? page.makeBell() : nullptr, page.close,
            [table](QWidget* from) { return table->open(from, SettingsPage::companyProfile); });
    });
    pages.setPageFactory(SettingsPage::sigvel, [](const SettingsPageContext& page) {
        return new SigvelSettingsScreen(page.makeBell ? page.makeBell() : nullptr, page.close);
    });
    // One data source serves the pages below. Some take it by reference and offlineMode by
    // pointer, but none of these factories creates or deletes it.
    SalesLocalDataSource* dataSource = &context.salesLocalDataSource();
    pages.setPageFactory(SettingsPage::pontoDispositivos, [dataSource](const SettingsPageContext& page) {
        return new PontoDispositivosSettingsScreen(*dataSource, page.makeBell ? page.makeBell() : nullptr,
                                                   page.close);
    });
    pages.setPageFactory(SettingsPage::offlineMode, [dataSource, auth](const SettingsPageContext& page) {
        // This screen takes its bell and its way back inside the services struct, not as separate
        // arguments; both must be set before the struct is moved into it.
        OfflineModeSettingsScreen::Services services;
        services.deps.dataSource = dataSource;
        services.deps.currentUser = [auth] { return auth->state().user; };
        services.bell = page.makeBell ? page.makeBell() : nullptr;
        services.onBack = page.close;
        return new OfflineModeSettingsScreen(std::move(services));
    });
    pages.setPageFactory(
        SettingsPage::pixCadastroPolicy, [dataSource, auth](const SettingsPageContext& page) {
            auto* controller =
                new PixCadastroPolicySettingsController(*dataSource, [auth] { return auth->state().user; });
            return new PixCadastroPolicySettingsScreen(controller, page.makeBell ? page.makeBell() : nullptr,
                                                       page.close);
        });
    // The permission is worked out from the current user at each call, not once at registration,
    // when nobody may have signed in yet.
    const auto canViewDocuments = [auth] {
        return AccessControl::canViewPagamentoDocumentos(auth->state().user);
    };
    pages.setPageFactory(SettingsPage::paymentUsers,
                         [dataSource, canViewDocuments](const SettingsPageContext& page) {
                             PaymentUserManagementScreen::Options options;
                             options.title = QStringLiteral("Usuários de Pagamento");
                             options.canViewDocuments = canViewDocuments;
                             // The page context is only a reference lent for this call, while the
                             // close option is used later, so the callback is copied out of it
                             // first.
                             const std::function<void()> close = page.close;
                             // The screen reports an optional result on closing, but a settings
                             // page has nobody to give it to, so it is dropped. With an empty
                             // close callback, closing does nothing here.
                             options.close = [close](std::optional<JsonObject>) {
                                 if (close) close();
                             };
                             return new PaymentUserManagementScreen(*dataSource, std::move(options));
                         });
    pages.setPageFactory(SettingsPage::themeCustomization, [auth](const SettingsPageContext& page) {
        // The theme controller is looked up when the page is built, not when it is registered.
        auto* controller = new ThemeCustomizationController(ThemeController::instance(),
                                                            [auth] { return auth->state().user; });
        return new ThemeCustomizationSettingsScreen(controller, page.makeBell ? page.makeBell() : nullptr,
                                                    page.close);
    });
}

}  // namespace vk
