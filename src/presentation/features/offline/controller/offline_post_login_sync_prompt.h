#pragma once

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// After every online login: offers to send what offline mode left behind, payees first, then
// the queued purchases.
class OfflinePostLoginSyncPrompt {
  public:
    OfflinePostLoginSyncPrompt() = delete;

    struct Ui {
        std::function<QCoro::Task<int>()> countOrders;  // 0 when not given
        std::function<QCoro::Task<int>()> countPayees;  // likewise
        std::function<QCoro::Task<bool>(QString title, QString message, QString confirm, QString cancel)>
            confirm;
        std::function<QCoro::Task<void>()> openPayees;
        std::function<QCoro::Task<void>()> openOrders;
        std::function<bool()> stillShown;  // always when not given
    };

    // "Você tem 1 pedido offline e 3 cadastros PIX/conta aguardando envio online.\n\nDeseja
    // enviar agora?"; empty when nothing waits.
    static QString message(int orders, int payees);
    // Counting errors reach the caller.
    static QCoro::Task<void> showIfNeeded(Ui ui);
};

}  // namespace vk
