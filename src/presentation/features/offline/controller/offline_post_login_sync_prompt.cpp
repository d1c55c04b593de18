/*
 * Counts the waiting orders and payees, asks a single question if either count is above zero, and
 * on a yes awaits the payee step before the order step. It keeps nothing between calls and works
 * entirely through the callbacks it is given.
 */
#include "presentation/features/offline/controller/offline_post_login_sync_prompt.h"

#include <QStringList>

namespace vk {

QString OfflinePostLoginSyncPrompt::message(int orders, int payees) {
    QStringList parts;
    // A count of zero or less adds no part, so 2 and 0 give "Você tem 2 pedidos offline aguardando
    // envio online." with no " e ".
    if (orders > 0)
        parts << (orders == 1 ? QStringLiteral("1 pedido offline")
                              : QString::number(orders) + QStringLiteral(" pedidos offline"));
    if (payees > 0)
        parts << (payees == 1 ? QStringLiteral("1 cadastro PIX/conta")
                              : QString::number(payees) + QStringLiteral(" cadastros PIX/conta"));
    if (parts.isEmpty()) return QString();
    return QStringLiteral("Você tem ") + parts.join(QStringLiteral(" e ")) +
           QStringLiteral(" aguardando envio online.\n\nDeseja enviar agora?");
}

QCoro::Task<void> OfflinePostLoginSyncPrompt::showIfNeeded(Ui ui) {
    // The reference stays valid across the waits because ui is a by-value parameter, held in the
    // coroutine's frame.
    const auto shown = [&ui] { return !ui.stillShown || ui.stillShown(); };
    int orders = 0;
    if (ui.countOrders) orders = co_await ui.countOrders();
    int payees = 0;
    if (ui.countPayees) payees = co_await ui.countPayees();
    if ((orders <= 0 && payees <= 0) || !shown() || !ui.confirm) co_return;
    const bool yes = co_await ui.confirm(QStringLiteral("Dados offline para enviar"), message(orders, payees),
                                         QStringLiteral("Enviar agora"), QStringLiteral("Depois"));
    if (!yes || !shown()) co_return;
    if (payees > 0 && ui.openPayees) co_await ui.openPayees();
    // Checked again because the screen may have closed during the payee step.
    if (shown() && orders > 0 && ui.openOrders) co_await ui.openOrders();
}

}  // namespace vk
