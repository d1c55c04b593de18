// The order list's row actions: the row menu and its choices (print the receipt, check, pay,
// edit after reopening, delete) and the attachments.
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/view/orders_screen_internal.h"
#include "presentation/widgets/missing_wiring.h"

#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/widgets/termo_launcher_ui.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/navigation/navigator.h"
#include "core/refresh/app_data_refresh.h"
#include "core/theme/contrast.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "presentation/features/orders/utils/orders_export_rules.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "presentation/features/orders/view/order_attachments_sheet.h"
#include "presentation/features/orders/widgets/order_kind_colors.h"
#include "presentation/state/checked_read.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "services/cupom/cupom_service.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_shared.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace vk {

namespace orders_screen_detail {

// A red bin for the deletion entry.
QIcon redDeleteIcon() {
    QPixmap pixmap(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before the strokes are drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(0xD3, 0x2F, 0x2F);
    p.setPen(QPen(red, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The lid is a line at height 9, and the next three strokes raise its handle to height 5. The
    // body starts at 11 and is 16 tall, so it ends at 27, inside the 32 pixel square.
    p.drawLine(QPointF(7, 9), QPointF(25, 9));
    p.drawLine(QPointF(13, 9), QPointF(14, 5));
    p.drawLine(QPointF(14, 5), QPointF(18, 5));
    p.drawLine(QPointF(18, 5), QPointF(19, 9));
    p.drawRoundedRect(QRectF(9.5, 11, 13, 16), 2, 2);
    p.drawLine(QPointF(14, 15), QPointF(14, 23));
    p.drawLine(QPointF(18, 15), QPointF(18, 23));
    return QIcon(pixmap);
}

// A notice closed only with "OK".
OwnedTask<void> showLockedDialog(QWidget* context, QString title, QString message) {
    // Title and message arrive by value, so the coroutine's frame owns them for as long as the
    // notice is open.
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = std::move(title);
    options.message = std::move(message);
    options.actions = {VarkenDialogAction{QStringLiteral("OK"), true, true, false}};
    co_await showVarkenDialog(context, options, VarkenDialogPriority::critical, false);
}

}  // namespace orders_screen_detail

void OrdersScreen::showRowMenu(int row, const QPoint& globalPos) {
    // Rows outside the visible list, such as -1 for a click on no row, open nothing.
    if (row < 0 || row >= m_visible.size()) return;
    // The order is copied, since the visible list may be reloaded or filtered while the paid
    // status is being asked, and the row could then point at another order.
    const OrderSummary order = m_visible.at(row);
    // The lambda captures nothing and gets everything as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda object, which is
    // gone once this statement ends, before the coroutine resumes.
    spawn(this, [](OrdersScreen* self, OrderSummary order, QPoint pos) -> OwnedTask<void> {
        // A small card over the window while the paid status is asked; the cover takes every click.
        // It goes with the frame too: the list may be left meanwhile, and the window stays.
        const QPointer<QWidget> busy = orders_screen_detail::showBusyCover(
            self->window(), QStringLiteral("ordersRowMenuBusy"), QStringLiteral("Carregando..."));
        // The guard runs however the coroutine ends, whether it finishes, throws or is destroyed
        // while waiting. The pointer is tested because the cover belongs to the window and may
        // have been deleted with it.
        const auto dropCover = qScopeGuard([busy] {
            if (busy) busy->deleteLater();
        });
        // The paid status is needed before the menu is built, because the entries offered depend
        // on it.
        const bool paid = co_await self->m_orders.isOrderPaid(order.orderNumber, order.alreadyPaid,
                                                              order.authenticationCode, order.paymentStatus);
        // The rights are read after the wait, so the menu follows the account as it is when the
        // menu is built, not as it was at the click.
        orders_list::RowMenuRights rights;
        const auto account = self->user();
        rights.attachments = AccessControl::canOrderAttachments();
        rights.generateTermo = AccessControl::canGenerateOrderTermo(account);
        rights.confirmPayment = AccessControl::canConfirmOrderPayment(account);
        rights.editOrder = AccessControl::canEditOrder();
        rights.deleteOrder = AccessControl::canDeleteOrder();
        // The set of marks is looked up by the normalized order number, so the number has to pass
        // through the same function here for a marked order to be recognised.
        const auto entries = orders_list::rowMenuEntries(
            order, self->m_marked.contains(orders_export::normalizeMarkedOrderNumber(order.orderNumber)),
            paid, rights, false);
        auto* menu = new QMenu(self);
        menu->setObjectName(QStringLiteral("ordersRowMenu"));
        // The menu is a child of the screen, which would otherwise keep one closed menu for every
        // opening until the screen itself goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setToolTip(QStringLiteral("Ações do pedido"));
        for (const auto& entry : entries) {
            QAction* action = menu->addAction(entry.label);
            // The name is the prefix plus the entry's value, so the value "delete" becomes
            // "rowMenu_delete", the name searched for below to give that entry its icon.
            action->setObjectName(QStringLiteral("rowMenu_") + entry.value);
            const QString value = entry.value;
            // Order, value and paid status are captured by copy, because this coroutine has ended
            // by the time an entry is chosen. The screen is the context object, so the connection
            // ends with it.
            QObject::connect(action, &QAction::triggered, self, [self, order, value, paid] {
                spawn(self, self->handleRowMenuChoice(order, value, paid));
            });
        }
        // The search gives null when the rules left the deletion entry out, and then no icon is
        // set.
        if (QAction* del = menu->findChild<QAction*>(QStringLiteral("rowMenu_delete")))
            del->setIcon(orders_screen_detail::redDeleteIcon());
        // This returns at once, without waiting for a choice. The coroutine then ends and its
        // guard removes the cover, while the choice comes later through the triggered signal.
        menu->popup(pos);
    }(this, order, globalPos));
}

// Runs one menu choice. The rights are asked again, because the menu may have stood open while
// they changed, but the paid status is the one read when the menu was opened. A value that matches
// no branch does nothing.
OwnedTask<void> OrdersScreen::handleRowMenuChoice(OrderSummary order, QString value, bool paid) {
    const auto account = user();
    orders_list::RowMenuRights rights;
    rights.confirmPayment = AccessControl::canConfirmOrderPayment(account);
    if (value == u"mark") {
        toggleOrderMark(order.orderNumber);
    } else if (value == u"print") {
        co_await printOrderCoupon(order);
    } else if (value == u"attachments") {
        // No right is tested in this branch, since openAttachments() tests it itself.
        openAttachments(order);
    } else if (value == u"termo_digital") {
        // The order must be a purchase and the account must hold the right. If either fails, the
        // same notice is shown.
        if (!(orders_list::isPurchase(order.transactionType) &&
              AccessControl::canGenerateOrderTermo(account)))
            SnackBar::show(this, QStringLiteral("Sem permissão para gerar termo digital."));
        else
            co_await abrirTermoDigitalDoPedidoNaTela(
                this, m_services.dataSource, account ? account->usuarioLogin : QString(), order.orderNumber);
    } else if (value == u"conferir") {
        if (!rights.confirmPayment)
            SnackBar::show(this, QStringLiteral("Sem permissão para conferir/pagar pedido."));
        else
            co_await handleConferirPedido(order);
    } else if (value == u"pagar") {
        // The payment entry goes by the same kind of rule as the menu, taking order, paid status
        // and rights together, so an order that no longer qualifies gets the notice instead of the
        // payment.
        if (!orders_list::showPaymentEntries(order, paid, rights))
            SnackBar::show(this, QStringLiteral("Sem permissão para pagar/receber pedido."));
        else
            co_await handlePagar(order);
    } else if (value == u"edit") {
        if (!AccessControl::canEditOrder())
            SnackBar::show(this, QStringLiteral("Sem permissão para editar pedido."));
        else
            co_await handleEdit(order);
    } else if (value == u"delete") {
        if (!AccessControl::canDeleteOrder())
            SnackBar::show(this, QStringLiteral("Sem permissão para excluir pedido."));
        else
            co_await handleDelete(order);
    }
}

// Prints in stages: the full order is read, then the payment code, then the printing preferences
// are added to the header, and the finished request goes to the printer. A failed read shows its
// error and stops before anything is printed.
OwnedTask<void> OrdersScreen::printOrderCoupon(OrderSummary order) {
    const ReadResult<std::optional<QVariantMap>> read = co_await m_orders.fetchOrderFull(order.orderNumber);
    if (failedAndTold(read, [this](const QString& text) { SnackBar::show(this, text); })) co_return;
    const std::optional<QVariantMap>& full = read.value();
    // Header and items are picked out by type. A header that is not a map counts as missing, and
    // an item that is not a map is left out, so a badly shaped answer ends in the notice below.
    std::optional<QVariantMap> header;
    QList<QVariantMap> items;
    if (full) {
        const QVariant h = full->value(QStringLiteral("header"));
        if (h.typeId() == QMetaType::QVariantMap) header = h.toMap();
        for (const QVariant& item : full->value(QStringLiteral("items")).toList())
            if (item.typeId() == QMetaType::QVariantMap) items.append(item.toMap());
    }
    if (!header || items.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Não foi possível carregar o pedido para impressão."));
        co_return;
    }
    // A receipt without the code the payment holds would print without its QR.
    const ReadResult<std::optional<QString>> code =
        co_await m_orders.fetchOrderPaymentCode(order.orderNumber);
    if (failedAndTold(code, [this](const QString& text) { SnackBar::show(this, text); })) co_return;
    // A code that is missing or blank leaves the header as it was read. Any other code replaces
    // the one the header may already carry.
    if (code.value() && !code.value()->trimmed().isEmpty())
        header->insert(QStringLiteral("authenticationCode"), *code.value());
    const bool includeAmount = co_await CouponPreferences::getPixQrIncludeAmount();
    const bool includeTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
    // Each preference is written under two spellings of its key, so a reader of the header finds
    // it under either one. Both must be kept at the same value.
    header->insert(QStringLiteral("pix_include_amount_in_qr"), includeAmount);
    header->insert(QStringLiteral("pixIncludeAmountInQr"), includeAmount);
    header->insert(QStringLiteral("pix_include_order_txid_in_qr"), includeTxid);
    header->insert(QStringLiteral("pixIncludeOrderTxidInQr"), includeTxid);
    const QString login = userLogin();
    const QString display = userDisplayName();
    // The header's user is taken from "usuario", and from "username" when the first is missing or
    // blank.
    QString headerUser = header->value(QStringLiteral("usuario")).toString().trimmed();
    if (headerUser.isEmpty()) headerUser = header->value(QStringLiteral("username")).toString().trimmed();
    // The display name is added when the header names no operator and its user is the one logged
    // in, ignoring case. With login "caixa1" and header user "CAIXA1", all four keys get the
    // display name. With header user "caixa2" nothing is added, so another user's order is not
    // printed under this operator's name.
    if (!display.isEmpty() && !login.isEmpty() && !orders_list::headerHasOperatorName(*header) &&
        headerUser.compare(login, Qt::CaseInsensitive) == 0) {
        for (const char* key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"})
            header->insert(QString::fromLatin1(key), display);
    }
    // The restriction is taken from the current account at printing time and applies to purchases,
    // so a sale printed by the same account gets none of these keys.
    if (orders_list::isPurchase(order.transactionType) && AccessControl::isPurchaseRestrictedMode(user())) {
        for (const char* key : {"modo_restrito", "modoRestrito", "restrictedPurchase"})
            header->insert(QString::fromLatin1(key), true);
    }
    CupomRequest request;
    request.orderNumber = order.orderNumber;
    request.header = header;
    request.items = items;
    request.documentType = CupomDocumentoTipo::pedido;
    // An exception from either way of printing ends here as a notice and does not leave the
    // coroutine. The success notice comes after the awaited call, so a failed print never shows
    // it.
    try {
        // A print function supplied with the services takes the place of the built-in coupon
        // service. In both cases the request lives in this frame until printing has finished.
        if (m_services.printReceipt) {
            co_await m_services.printReceipt(request);
        } else {
            const CupomService service;
            co_await service.imprimir(request);
        }
        SnackBar::show(this, QStringLiteral("Cupom enviado para impressão."));
    } catch (...) {
        SnackBar::show(this, QStringLiteral("Falha ao imprimir o cupom."));
    }
}

// Gathers the order's items, from the batch read first and from the snapshot if that gives none,
// and walks the operator through them in a checklist. The result is used for the closing notice
// and nothing is stored here.
OwnedTask<void> OrdersScreen::handleConferirPedido(OrderSummary order) {
    QList<QVariantMap> items;
    const QStringList numbers{order.orderNumber};
    const ReadResult<QMap<QString, QVariantList>> batch = co_await m_orders.fetchOrderItemsBatch(numbers);
    if (failedAndTold(batch, [this](const QString& text) { SnackBar::show(this, text); })) co_return;
    // An order number absent from the answer gives an empty list, which leads to the snapshot
    // below just as an order with no usable items does.
    for (const QVariant& item : batch.value().value(order.orderNumber))
        if (item.typeId() == QMetaType::QVariantMap) items.append(item.toMap());
    if (items.isEmpty()) {
        const ReadResult<std::optional<JsonObject>> found =
            co_await m_orders.fetchOrderSnapshot(order.orderNumber);
        if (failedAndTold(found, [this](const QString& text) { SnackBar::show(this, text); })) co_return;
        if (found.value()) {
            const QVariantMap snapshot = found.value()->toVariantMap();
            // The keys are tried in order, and the next one is read when the previous is missing
            // or null. An empty list under "items" counts as found, so "itens" and "details" are
            // then not looked at.
            QVariant list = snapshot.value(QStringLiteral("items"));
            if (!list.isValid() || list.isNull()) list = snapshot.value(QStringLiteral("itens"));
            if (!list.isValid() || list.isNull()) list = snapshot.value(QStringLiteral("details"));
            for (const QVariant& item : list.toList())
                if (item.typeId() == QMetaType::QVariantMap) items.append(item.toMap());
        }
    }
    // An empty checklist could be completed without checking anything, so it is not opened.
    if (items.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Nao foi possivel carregar os itens deste pedido."));
        co_return;
    }
    QList<FinalizeChecklistEntry> entries;
    // Items are sorted before they become lines, so the checklist follows the order of
    // sortItemsForCheck() and not that of the stored order.
    for (const auto& line : orders_list::checklistLines(orders_list::sortItemsForCheck(items)))
        entries.append(FinalizeChecklistEntry{line.title, line.subtitle, std::nullopt, std::nullopt});
    const QString heading = orders_list::isSale(order.transactionType) ? QStringLiteral("Pedido (venda)")
                                                                       : QStringLiteral("Pedido (compra)");
    const bool ok = co_await showFinalizeChecklistDialog(
        this, QStringLiteral("Conferência concluída"),
        QStringLiteral("Conferência adicional do caixa: marque cada item antes de pagar/receber.\n"
                       "Cada item libera a marcação após 2 segundos."),
        entries, heading);
    SnackBar::show(this, ok ? QStringLiteral("Conferência do pedido ") + order.orderNumber +
                                  QStringLiteral(" concluída.")
                            : QStringLiteral("Conferência cancelada."));
}

// Opens the payment for the trimmed order number, so " 120 " is looked up as "120". A number that
// is blank after trimming stops here, with wording that depends on whether money would come in or
// go out.
OwnedTask<void> OrdersScreen::handlePagar(OrderSummary order) {
    const QString number = order.orderNumber.trimmed();
    if (number.isEmpty()) {
        SnackBar::show(this, orders_list::isSale(order.transactionType)
                                 ? QStringLiteral("Número do pedido indisponível para recebimento.")
                                 : QStringLiteral("Número do pedido indisponível para pagamento."));
        co_return;
    }
    QPointer<OrdersScreen> self(this);
    // The payment may be confirmed after this list has been closed, so the callback holds a
    // guarded pointer and reloads the orders only while the screen still exists.
    std::function<void()> after = [self] {
        if (self) spawn(self.data(), self->m_orders.load());
    };
    // A payment function supplied with the services takes precedence, and the standard payment
    // screen below is then not opened. Both get the same callback, so the list is reloaded either
    // way.
    if (m_services.payByCode) {
        co_await m_services.payByCode(this, number, after);
        co_return;
    }
    CaixaPaymentByCodeOptions options;
    options.container = m_services.paymentByCode;
    options.onAfterConfirmed = after;
    if (!options.container) co_return;
    co_await openCaixaPaymentByCode(this, number, options);
}

// The caller goes on only if this gives true. The number is taken by value because the dialog
// keeps the coroutine waiting.
OwnedTask<bool> OrdersScreen::confirmReopen(QString orderNumber) {
    co_return co_await showRandomCodeConfirmDialog(
        this, QStringLiteral("Reabrir pedido"),
        QStringLiteral("O pedido ") + orderNumber +
            QStringLiteral(
                " será reaberto para edição.\nAo finalizar, os dados atuais do pedido serão atualizados."),
        QStringLiteral("Reabrir"), QStringLiteral("Pedido ") + orderNumber);
}

OwnedTask<void> OrdersScreen::handleEdit(OrderSummary order) {
    // The lock is asked of the controller at this moment, with the row's code passed along,
    // because the list may have been loaded before a payment was made. It comes before the
    // confirmation, so nobody types a code for an order that cannot be edited.
    const bool locked =
        co_await m_orders.confirmOrderLockedForMutation(order.orderNumber, order.authenticationCode);
    if (locked) {
        co_await orders_screen_detail::showLockedDialog(
            this, QStringLiteral("Edição bloqueada"),
            QStringLiteral(
                "Pedido com pagamento ou recebimento não pode ser alterado (itens, valores, "
                "fornecedor/cliente ou formas de pagamento).\n\nPara corrigir: estorne o lançamento no "
                "caixa ou no extrato (gera movimento inverso — o histórico não é apagado), reabra o pedido, "
                "corrija e efetue o pagamento/recebimento novamente.\n\nAnexos e comprovantes continuam "
                "disponíveis no menu do pedido."));
        co_return;
    }
    if (!co_await confirmReopen(order.orderNumber)) co_return;
    // The confirmation was the last step that needs this list: the reopening and the hand-off to
    // the desk belong to the program's order controller, so an order confirmed for editing always
    // reaches the desk, even when the operator leaves the list meanwhile.
    co_await reopenOnDesk(&m_orders, order.orderNumber, m_services.reopen, QPointer<OrdersScreen>(this));
}

// Works from its arguments alone and uses no member of the screen, so it can go on once the list
// is gone. The list pointer serves for notices and is tested after each wait. The controller is a
// plain pointer and has to outlive the whole run.
OwnedTask<void> OrdersScreen::reopenOnDesk(OrdersController* orders, QString orderNumber,
                                           ReopenCallback reopen, QPointer<OrdersScreen> list) {
    const ReadResult<std::optional<JsonObject>> read = co_await orders->reopenOrder(orderNumber);
    // Two outcomes end here: a failed read, which shows its own error, and a read that worked but
    // brought no order, which shows the fixed text.
    if (!read || !read.value()) {
        if (list)
            SnackBar::show(
                list, !read
                          ? read.error()
                          : QStringLiteral("Não foi possível reabrir o pedido. Tente novamente ou fale com o "
                                           "suporte."));
        co_return;
    }
    // This is a reference into the read result, which stays in the frame until the end, so it is
    // still valid after the wait for the desk.
    const std::optional<JsonObject>& reopened = read.value();
    // Stays false when there is no callback to hand the order to, or when the callback reports
    // that it did not take it. The notice then leaves out "com sucesso".
    bool handed = false;
    if (reopen) handed = co_await reopen(orderNumber, reopened);
    if (!list) co_return;  // the desk shows the order; the list that would confirm it is gone
    // A missing header gives an empty map, not an error. The type is read from "tipo", then from
    // "type", and one that is neither sale nor purchase is called "pedido". Order 120, a sale
    // taken by the desk, gives "Pedido 120 aberto para edição com sucesso (venda)."
    const QVariantMap header = reopened->toVariantMap().value(QStringLiteral("header")).toMap();
    QString type = header.value(QStringLiteral("tipo")).toString();
    if (type.isEmpty()) type = header.value(QStringLiteral("type")).toString();
    const QString kind = orders_list::isSale(type)       ? QStringLiteral("venda")
                         : orders_list::isPurchase(type) ? QStringLiteral("compra")
                                                         : QStringLiteral("pedido");
    SnackBar::show(list, QStringLiteral("Pedido ") + orderNumber +
                             (handed ? QStringLiteral(" aberto para edição com sucesso (")
                                     : QStringLiteral(" aberto para edição (")) +
                             kind + QStringLiteral(")."));
}

// Deletion passes a fixed row of gates: the payment lock, the typed code, a second confirmation,
// the snapshot and the stock check. Each one can end the run, and the deletion itself is the last
// step, so leaving at any gate changes nothing.
OwnedTask<void> OrdersScreen::handleDelete(OrderSummary order) {
    const bool locked =
        co_await m_orders.confirmOrderLockedForMutation(order.orderNumber, order.authenticationCode);
    if (locked) {
        co_await orders_screen_detail::showLockedDialog(
            this, QStringLiteral("Exclusão bloqueada"),
            QStringLiteral("Pedido com movimentação financeira não pode ser excluído.\n\nEstorne o "
                           "pagamento/recebimento no caixa ou extrato, corrija o pedido e lance novamente. "
                           "Lançamentos de caixa não são apagados — só estornados."));
        co_return;
    }
    VarkenCodeConfirmRequest request;
    request.title = QStringLiteral("Excluir pedido");
    request.contextChip = QStringLiteral("Pedido ") + order.orderNumber;
    request.message = QStringLiteral("Digite o código do pedido exibido na tela para confirmar a exclusão.");
    // The expected code is the trimmed number, so spaces around the stored number need not be
    // typed.
    request.expectedCode = order.orderNumber.trimmed();
    request.codeHintLabel = QStringLiteral("Digite o código do pedido");
    request.confirmLabel = QStringLiteral("Continuar");
    request.type = VarkenDialogType::danger;
    request.destructive = true;
    if (!co_await showVarkenCodeConfirmDialog(this, request)) co_return;
    const bool sure = co_await showConfirmActionDialog(
        this, QStringLiteral("Confirmação irreversível"),
        QStringLiteral("Esta ação é irreversível e excluirá definitivamente o pedido ") + order.orderNumber +
            QStringLiteral(" de todas as tabelas. Deseja continuar?"),
        QStringLiteral("Excluir definitivamente"), QStringLiteral("Cancelar"), true);
    if (!sure) co_return;
    // The snapshot decides the stock returned and is kept in the deletion log: without it,
    // nothing is deleted.
    const ReadResult<std::optional<JsonObject>> read =
        co_await m_orders.fetchOrderSnapshot(order.orderNumber);
    if (failedAndTold(read, [this](const QString& text) { SnackBar::show(this, text); })) co_return;
    const std::optional<JsonObject>& snapshot = read.value();
    const DeleteStockImpact impact = co_await m_orders.analyzeDeleteStockImpact(snapshot);
    // When the stock could not be read there is no shortage to accept or refuse, so the run ends
    // with the message and offers no way to continue.
    if (impact.stockUnread) {
        SnackBar::show(this, impact.message);
        co_return;
    }
    // Becomes true only after the operator has accepted the shortage shown. With enough stock it
    // stays false, so deleteOrder() is not told that a shortage was accepted when none was seen.
    bool proceedInsufficient = false;
    if (impact.insufficient) {
        const bool go =
            co_await showConfirmActionDialog(this, QStringLiteral("Estoque insuficiente"), impact.message,
                                             QStringLiteral("Continuar"), QStringLiteral("Cancelar"), true);
        if (!go) co_return;
        proceedInsufficient = true;
    }
    const QString actor = orders_list::actingUser(order, userLogin(), userDisplayName());
    // The snapshot passed on is the same one the stock check used, so the deletion works from the
    // data behind the operator's answer.
    const OrderDeletionResult result =
        co_await m_orders.deleteOrder(order.orderNumber, proceedInsufficient, snapshot, actor);
    if (result.ok) {
        SnackBar::show(
            this, QStringLiteral("Pedido ") + order.orderNumber + QStringLiteral(" excluído com sucesso."));
        co_return;
    }
    // A missing message and one made of spaces are treated alike, and both fall back to the fixed
    // text, so the notice is never blank.
    const QString message = result.message.value_or(QString()).trimmed();
    SnackBar::show(this, message.isEmpty() ? QStringLiteral("Falha ao excluir pedido.") : message);
}

// Seeing attachments is tested here. Adding and deleting are separate rights, handed to the sheet
// when it is built, so it keeps the values of that moment.
void OrdersScreen::openAttachments(const OrderSummary& order) {
    if (!AccessControl::canOrderAttachments()) {
        SnackBar::show(this, QStringLiteral("Sem permissão para ver anexos."));
        return;
    }
    // The data source is dereferenced just below, so without one no sheet is created.
    if (!m_services.dataSource) return;
    auto* sheet = new OrderAttachmentsSheet(*m_services.dataSource, order.orderNumber,
                                            AccessControl::canAddOrderAttachments(),
                                            AccessControl::canDeleteOrderAttachments(), this);
    sheet->open();
}

}  // namespace vk
