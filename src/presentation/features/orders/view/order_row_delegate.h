#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QStyledItemDelegate;

namespace vk {

// What one row of the orders list shows.
struct OrderRowLook {
    QString number;
    QString amount;
    QString counterparty;
    QString date;
    std::optional<QString> op;
    bool sale = false;
    bool purchase = false;
    bool editing = false;
    bool marked = false;
    bool markingMode = false;
    std::optional<bool> paid;
};

// Every row of the orders list is as tall.
constexpr int kOrderRowHeight = 84;

// Paints one order row: a rounded card with the number and amount, the counterparty, the date
// and operator, the paid badge and the kind tag; the names it cuts short show whole on the
// pointer. One delegate for the whole list keeps a long list cheap to build and scroll. `look`
// gives the row's texts and state.
QStyledItemDelegate* makeOrderRowDelegate(std::function<OrderRowLook(int)> look, QObject* parent);

// Where a row's trailing actions button ("Ações do pedido") lies in the row's box.
QRect orderRowMenuButtonRect(const QRect& rowRect);

}  // namespace vk
