#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One item line the server inserted for an order.
struct InsertedOrderItem {
    qint64 id = 0;        // the server's id of the item line
    qint64 position = 0;  // ordinal in the order, from 1
    std::optional<qint64> materialId;

    bool operator==(const InsertedOrderItem&) const = default;
};

// The outcome of submitting an order.
struct OrderSubmissionResult {
    qint64 orderNumber = 0;  // 0 when unknown
    double total = 0.0;
    qint64 itemCount = 0;
    QDateTime timestamp;
    QString type;  // "purchase", "sale", "partner" or what the server answered
    std::optional<QString> authenticationCode;
    QList<InsertedOrderItem> insertedItems;
    // What the operator must still hear about a stored order (a follow-up that was not made).
    std::optional<QString> aviso;

    bool operator==(const OrderSubmissionResult&) const = default;
};

}  // namespace vk
