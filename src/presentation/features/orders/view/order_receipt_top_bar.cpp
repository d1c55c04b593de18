/*
 * Builds the receipt buttons and wires their clicks to a single OrderReceiptActions object made
 * for the screen. A preview opener is filled in before the services move into that object, so a
 * caller that supplies none gets a dialog over the page. Messages from the actions come back as
 * snack bars on the page. A handler on the controller's stateChanged, also run once at the end,
 * keeps the share and preview buttons in step with the restricted flag.
 */
#include "presentation/features/orders/view/order_receipt_top_bar.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"

#include <QPointer>
#include <QToolButton>

namespace vk {

namespace order_receipt_top_bar_detail {

// The button comes back disabled and without a parent: the caller has to place it, which gives it
// an owner, and enable it before clicks count.
QToolButton* actionButton(const QString& text, const QString& tooltip, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(36);
    button->setEnabled(false);
    return button;
}

// The details' preview: 80 mm first, the three formats, no PIX tools, no QR codes at all.
OwnedTask<void> openDetailsPreview(QPointer<QWidget> context, CouponData data, QString title) {
    // The page may be gone by the time the task runs; then nothing opens, and context->window()
    // below is never reached on null.
    if (!context) co_return;
    CouponReceiptPreviewScreen::Options options;
    options.data = std::move(data);
    options.initialFormat = CouponFormat::mm80;
    options.allowFormatSwitch = true;
    options.formats = QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4};
    options.title = std::move(title);
    options.showPixTools = false;
    options.hideQrCodes = true;
    // WA_DeleteOnClose deletes the dialog once it closes, so it is held through a QPointer, which
    // turns null instead of dangling.
    QPointer<CouponReceiptPreviewScreen> screen =
        new CouponReceiptPreviewScreen(std::move(options), context->window());
    closeWithOwner(screen, context);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
    co_await awaitDialogFinished(screen.data());
}

}  // namespace order_receipt_top_bar_detail

QList<QWidget*> orderReceiptTopBarActions(OrdersDetailsScreen& screen,
                                          OrderReceiptActions::Services services) {
    namespace d = order_receipt_top_bar_detail;
    OrdersDetailsScreen* page = &screen;
    // An opener passed by the caller wins. This must come before the std::move of services below.
    if (!services.openPreview)
        services.openPreview = [page](CouponData data, QString title) {
            return d::openDetailsPreview(QPointer<QWidget>(page), std::move(data), std::move(title));
        };
    auto* actions = new OrderReceiptActions(screen.controller(), std::move(services), &screen);
    // A message that arrives while the page is hidden is dropped, not kept for later.
    QObject::connect(actions, &OrderReceiptActions::message, &screen, [page](const QString& text) {
        if (page->isVisible()) SnackBar::show(page, text);
    });

    QToolButton* share =
        d::actionButton(QStringLiteral("WhatsApp"), QStringLiteral("Compartilhar cupom (WhatsApp)"),
                        QStringLiteral("ordersDetailsShareCoupon"));
    QToolButton* preview =
        d::actionButton(QStringLiteral("Visualizar"), QStringLiteral("Pré-visualizar cupom"),
                        QStringLiteral("ordersDetailsPreviewCoupon"));
    QToolButton* print = d::actionButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir cupom"),
                                         QStringLiteral("ordersDetailsPrintCoupon"));
    QObject::connect(share, &QToolButton::clicked, &screen,
                     [page, actions] { spawn(page, actions->shareCouponViaWhatsApp(page)); });
    QObject::connect(preview, &QToolButton::clicked, &screen,
                     [page, actions] { spawn(page, actions->previewCoupon()); });
    QObject::connect(print, &QToolButton::clicked, &screen,
                     [page, actions] { spawn(page, actions->printCoupon()); });

    // The restricted purchase view offers printing only.
    auto followRestriction = [page, share, preview] {
        const bool restricted = page->controller().view().restricted;
        // Not in the bar yet: showing a widget without a parent would open it as a window.
        if (!share->parentWidget()) {
            // Only hiding is done here. An explicit hide lasts when a parent is shown later, so a
            // restricted order does not flash these buttons.
            if (restricted) {
                share->hide();
                preview->hide();
            }
            return;
        }
        share->setVisible(!restricted);
        preview->setVisible(!restricted);
    };
    // With share as the context object, the connection ends when that button is destroyed.
    QObject::connect(&screen.controller(), &OrdersDetailsController::stateChanged, share, followRestriction);
    // The buttons have no parent yet, so this first run takes the early-return branch; later state
    // changes use setVisible.
    followRestriction();
    return {share, preview, print};
}

}  // namespace vk
