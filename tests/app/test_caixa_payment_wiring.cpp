#include "app/app_context.h"
#include "app/caixa_payment_wiring.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/cupom_scan_to_caixa_dialog.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/recording_navigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

// The program puts the payment by receipt code behind its scan roads.
class CaixaPaymentWiringTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { AppContext::instance().scanHooks() = {}; }

    void everyRoadEndsInThePaymentByCode() {
        vk::test::DataSourceFixture fx;
        int attached = 0;
        GlobalScanHooks::Hooks earlier;
        earlier.attach = [&attached](GlobalScanHooks::EnabledTest, GlobalScanHooks::PaymentOpener) {
            ++attached;
        };
        AppContext& context = AppContext::instance();
        context.scanHooks() = earlier;
        const auto shared = registerCaixaPaymentByCode(context);
        QVERIFY(shared);
        QCOMPARE(shared->dataSource, &context.salesLocalDataSource());
        QVERIFY(shared->invalidateOrderPaidCache);
        QVERIFY(shared->showOrderImages);
        const GlobalScanHooks::Hooks& hooks = context.scanHooks();
        QVERIFY(hooks.openPaymentByCode);
        QVERIFY(cupomScanOpener(shared));
        // The scanner capture registered before is kept.
        QVERIFY(hooks.attach);
        hooks.attach({}, {});
        QCOMPARE(attached, 1);

        // Signed out: the scanned code is refused without a request.
        vk::test::await(hooks.openPaymentByCode(QStringLiteral("4000")));
        QVERIFY(fx.server.requests.isEmpty());
    }

    // The drawer's "Ler cupom" opens the payment over the page it was asked from: the code goes
    // to the payment by code with the program's services (here refused to a signed-out user, on
    // that page), and nobody is sent to the cash desk.
    void theDrawersReadCouponStaysOnItsPage() {
        vk::test::DataSourceFixture fx;
        vk::test::RecordingNavigator navigator;
        QMainWindow page;
        page.resize(800, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const auto shared = registerCaixaPaymentByCode(AppContext::instance());
        auto opening = std::make_shared<bool>(true);
        auto running = cupomScanOpener(shared)().then([opening] { *opening = false; });
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(vk::test::waitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CupomScanToCaixaDialog*>(top); d && d->isVisible()) dialog = d;
            return dialog != nullptr;
        }));
        vk::test::typeText(dialog->field(), QStringLiteral("4000"));
        vk::test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanOpen")));
        QVERIFY(vk::test::waitFor([&] { return !*opening; }));
        QVERIFY(navigator.gone.isEmpty());
        QVERIFY(navigator.pushed.isEmpty());
        SnackBar* snack = SnackBar::current(&page);
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("Sem permissão para abrir o caixa."));
    }

    // Without an earlier capture, the cash desk's scanners take the root view's hooks.
    void theScannersTakeTheRootViewsHooks() {
        vk::test::DataSourceFixture fx;
        registerCaixaPaymentByCode(AppContext::instance());
        const GlobalScanHooks::Hooks& hooks = AppContext::instance().scanHooks();
        QVERIFY(hooks.attach);
        QVERIFY(hooks.detach);
        QVERIFY(hooks.sync);
    }
};

VK_TEST_CLASS(CaixaPaymentWiringTest)
#include "test_caixa_payment_wiring.moc"
