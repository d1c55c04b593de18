#include "app/caixa_payment_wiring.h"

#include "app/app_context.h"
#include "core/async/owned_task.h"
#include "core/async/spawn.h"
#include "core/navigation/navigator.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/native_channel.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/cupom_scan_to_caixa_dialog.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/widgets/pedido_imagens_remotas.h"
#include "utils/background_scanner_logic.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/scanner_enter_guard.h"
#include "utils/windows_background_scanner.h"
#if defined(Q_OS_LINUX)
#include "platform/linux/x11_background_scanner_runner.h"
#endif

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace vk {

namespace caixa_payment_wiring_detail {

// Where a code handed in from anywhere shows its dialogs: the active window, else the main one.
QWidget* dialogContext() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
    return nullptr;
}

QCoro::Task<void> openScannedCode(std::shared_ptr<const CaixaPaymentByCodeContainer> container,
                                  QString code) {
    CaixaPaymentByCodeOptions options;
    options.ref = std::move(container);
    QWidget* context = dialogContext();
    try {
        co_await openCaixaPaymentByCode(context, std::move(code), std::move(options));
    } catch (const OwnerGone&) {
        // The window it showed over went: the road answers nothing further.
    }
}

// The scanners' payment road: the payment flow over the current screen, awaited to its end so
// the scanners stay paused through it; before the root view exists, the root view's own road.
GlobalCupomWedgeService::OpenPayment scannedCodeOpener(
    std::shared_ptr<const CaixaPaymentByCodeContainer> container, GlobalScanHooks::PaymentOpener fallback) {
    return [container, fallback](QString code) -> QCoro::Task<void> {
        if (dialogContext()) {
            co_await openScannedCode(container, std::move(code));
            co_return;
        }
        if (fallback) fallback(code);
    };
}

QCoro::Task<bool> navigateScannedCode(QString code) {
    Navigator* router = Navigator::instance();
    if (!router) co_return false;
    co_await navigateCupomScanToCaixaWithRouter(*router, std::move(code));
    co_return true;
}

void attachScanners(const std::shared_ptr<const CaixaPaymentByCodeContainer>& container,
                    GlobalScanHooks::EnabledTest enabled, GlobalScanHooks::PaymentOpener opener) {
    ScannerEnterGuard::instance().ensureAttached();
    GlobalCupomWedgeService& wedge = GlobalCupomWedgeService::instance();
    wedge.setClearFocus([] {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    });
    wedge.ensureAttached(enabled, scannedCodeOpener(container, opener), navigateScannedCode);
    WindowsBackgroundScanner::instance().bind(enabled, scannedCodeOpener(container, opener));
}

}  // namespace caixa_payment_wiring_detail

std::shared_ptr<const CaixaPaymentByCodeContainer> registerCaixaPaymentByCode(AppContext& context) {
    AppContext* app = &context;
    auto container = std::make_shared<CaixaPaymentByCodeContainer>();
    AuthController* auth = &context.authController();
    container->currentUser = [auth] { return auth->state().user; };
    container->dataSource = &context.salesLocalDataSource();
    container->invalidateOrderPaidCache = [app](std::optional<QString> orderNumber) {
        app->ordersController().invalidateOrderPaidCache(orderNumber);
    };
    SalesLocalDataSource* dataSource = container->dataSource;
    container->showOrderImages = [dataSource](QWidget* where, QString number) {
        return mostrarImagensRemotasPedido(where, *dataSource, std::move(number));
    };
    container->payees = &context.payeeRegister();

    GlobalScanHooks::Hooks hooks = context.scanHooks();
    hooks.openPaymentByCode = [container](QString code) {
        return caixa_payment_wiring_detail::openScannedCode(container, std::move(code));
    };
    // The scanners of the cash desk, unless a capture was put there before (it is kept).
    if (!hooks.attach)
        hooks.attach = [container](GlobalScanHooks::EnabledTest enabled,
                                   GlobalScanHooks::PaymentOpener opener) {
            caixa_payment_wiring_detail::attachScanners(container, std::move(enabled), std::move(opener));
        };
    if (!hooks.detach)
        hooks.detach = [] {
            spawn(WindowsBackgroundScanner::instance().stop());
            GlobalCupomWedgeService::instance().detach();
            ScannerEnterGuard::instance().detach();
        };
    if (!hooks.sync) hooks.sync = [] { spawn(WindowsBackgroundScanner::instance().sync()); };
    WindowsBackgroundScanner::instance().setWindowControl([app] { return app->windowControl(); });
#if defined(Q_OS_LINUX)
    // On an X11 desktop the background reader's hook is ours; elsewhere there is none.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        X11BackgroundScannerRunner::Rules rules;
        rules.maxGapMs = CupomWedgeDetector::kMaxGapMs;
        rules.isBurst = CupomWedgeDetector::burstTimingPasses;
        rules.carriesTxid = isWindowsBackgroundScannerPayload;
        rules.tenantMatches = [](qint64 tenant, const QString& code) {
            return shouldOpenCaixaFromBackgroundScan(tenant, code);
        };
        rules.appInFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
        X11BackgroundScannerRunner::installIfAvailable(NativeChannel::instance(), std::move(rules), qApp);
    }
#endif
    context.scanHooks() = std::move(hooks);
    return container;
}

std::function<QCoro::Task<void>()> cupomScanOpener(std::shared_ptr<const CaixaPaymentByCodeContainer> ref) {
    return [ref]() -> QCoro::Task<void> {
        QWidget* where = caixa_payment_wiring_detail::dialogContext();
        try {
            co_await openCupomScanToCaixa(where, ref);
        } catch (const OwnerGone&) {
            // The window it showed over went: nothing further to answer.
        }
    };
}

}  // namespace vk
