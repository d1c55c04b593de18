#include "app/app_context.h"
#include "app/caixa_payment_wiring.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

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
        QVERIFY(cupomScanOpener());
        // The scanner capture registered before is kept.
        QVERIFY(hooks.attach);
        hooks.attach({}, {});
        QCOMPARE(attached, 1);

        // Signed out: the scanned code is refused without a request.
        vk::test::await(hooks.openPaymentByCode(QStringLiteral("4000")));
        QVERIFY(fx.server.requests.isEmpty());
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
