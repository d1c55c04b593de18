/*
 * Registers the settings pages on a fresh AppContext, asks its page registry for a page by
 * SettingsPage value and checks the concrete class of the widget that comes back.
 * registerSettingsPages() has to run before createPage() for the real screens to be found.
 */
#include "app/app_context.h"
#include "app/settings_pages_wiring.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/settings/view/company_profile_settings_screen.h"
#include "presentation/features/settings/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;

// The hub's cards open the real pages, not their placeholders.
class SettingsPagesWiringTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theReceiptCardsOpenTheirPages() {
        AppContext app;
        registerSettingsPages(app);
        SettingsPageContext context;
        context.page = SettingsPage::couponPrinter;
        context.title = settingsShortcutFor(SettingsPage::couponPrinter).title;
        // The unique_ptr owns the page and is declared after the context, so the page is destroyed
        // before the AppContext it was created from.
        std::unique_ptr<QWidget> coupon(app.settingsPages().createPage(context));
        // qobject_cast gives null for a widget of another class, so a placeholder page fails here.
        QVERIFY(qobject_cast<CouponPrinterSettingsScreen*>(coupon.get()));
        // Just the page changes; the title is still the coupon printer's, which does not matter to
        // a check on the class.
        context.page = SettingsPage::companyProfile;
        std::unique_ptr<QWidget> company(app.settingsPages().createPage(context));
        QVERIFY(qobject_cast<CompanyProfileSettingsScreen*>(company.get()));
    }

    void thePayeesCardOpensTheRegister() {
        AppContext app;
        registerSettingsPages(app);
        SettingsPageContext context;
        context.page = SettingsPage::paymentUsers;
        context.title = settingsShortcutFor(SettingsPage::paymentUsers).title;
        QCOMPARE(context.title, QStringLiteral("Usuários de pagamento"));
        std::unique_ptr<QWidget> payees(app.settingsPages().createPage(context));
        QVERIFY(qobject_cast<PaymentUserManagementScreen*>(payees.get()));
    }
};

VK_TEST_CLASS(SettingsPagesWiringTest)
#include "test_settings_pages_wiring.moc"
