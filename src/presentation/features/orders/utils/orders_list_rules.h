#pragma once

#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace vk {

// The order list screen's rules that need no widget: kind tests, labels, the visible list and
// its count, the period range, the rows' derived texts and their menu.
namespace orders_list {

bool isSale(const std::optional<QString>& type);
bool isPurchase(const std::optional<QString>& type);
QString counterpartyLabel(const std::optional<QString>& type);
bool sameUser(const std::optional<QString>& a, const std::optional<QString>& b);

QString ordersFilterPeriodLabel(const OrdersState& state, const QDateTime& now);
QList<OrderSummary> filterOrdersLocally(const QList<OrderSummary>& orders, const OrdersState& state,
                                        const std::optional<QString>& userLogin, bool ownOrdersOnly);
std::pair<QDateTime, QDateTime> resolveRangeFromOrdersState(const OrdersState& state, const QDateTime& now);

// What the list shows: own orders only keeps the user's rows, and without a login none.
QList<OrderSummary> visibleOrders(const QList<OrderSummary>& filtered, const QString& userLogin,
                                  bool ownOrdersOnly);
qint64 shownCount(const QList<OrderSummary>& visible, const OrdersState& state, bool ownOrdersOnly);

bool headerHasOperatorName(const QVariantMap& header);

// The row's operator label ("Op: "), none when nothing names the operator.
std::optional<QString> operatorLabel(const OrderSummary& order, const QString& userLogin,
                                     const QString& userDisplayName);
// Who a deletion is sent as.
QString actingUser(const OrderSummary& order, const QString& userLogin, const QString& userDisplayName);
QString amountText(const OrderSummary& order, bool restricted);

// The badge's own reading of a status text (none when the text is blank).
std::optional<bool> badgePaidFromStatus(const std::optional<QString>& status);
std::optional<bool> initialBadgePaid(const OrderSummary& order);

// Whether a custom range needs the long-period question.
bool isLongPeriod(const QDateTime& start, const QDateTime& end);

struct RowMenuRights {
    bool attachments = false;
    bool generateTermo = false;
    bool confirmPayment = false;
    bool editOrder = false;
    bool deleteOrder = false;
};
struct RowMenuEntry {
    QString value;
    QString label;
};
QList<RowMenuEntry> rowMenuEntries(const OrderSummary& order, bool marked, bool paid,
                                   const RowMenuRights& rights, bool termoAvailable);
bool showPaymentEntries(const OrderSummary& order, bool paid, const RowMenuRights& rights);

// The item check's entries, sorted as the cashier reads them.
struct ChecklistLine {
    QString title;
    QString subtitle;
};
QList<QVariantMap> sortItemsForCheck(QList<QVariantMap> items);
QList<ChecklistLine> checklistLines(const QList<QVariantMap>& sortedItems);

}  // namespace orders_list

}  // namespace vk
