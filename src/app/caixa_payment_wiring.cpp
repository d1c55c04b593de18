#include "app/caixa_payment_wiring.h"

#include "app/app_context.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/utils/cupom_scan_hook.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/cupom_scan_to_caixa_dialog.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/widgets/pedido_imagens_remotas.h"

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

QCoro::Task<void> openScannedCode(QString code) {
    CaixaPaymentByCodeOptions options;
    options.ref = CaixaPaymentByCodeContainer::shared();
    QWidget* context = dialogContext();
    co_await openCaixaPaymentByCode(context, std::move(code), std::move(options));
}

}  // namespace caixa_payment_wiring_detail

void registerCaixaPaymentByCode(AppContext& context) {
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
    CaixaPaymentByCodeContainer::setShared(container);

    GlobalScanHooks::Hooks hooks = GlobalScanHooks::hooks();
    hooks.openPaymentByCode = caixa_payment_wiring_detail::openScannedCode;
    GlobalScanHooks::setHooks(std::move(hooks));

    // The drawer's button: the code dialog, then the cash desk opens on that code.
    CupomScanHook::set([]() -> QCoro::Task<void> {
        QWidget* where = caixa_payment_wiring_detail::dialogContext();
        co_await openCupomScanToCaixa(where);
    });
}

}  // namespace vk
