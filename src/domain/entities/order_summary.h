#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// One order of a list.
struct OrderSummary {
    QString orderNumber;
    QString clientName;
    double total = 0.0;
    std::optional<QDateTime> timestamp;
    std::optional<QString> transactionType;
    std::optional<QString> authenticationCode;
    std::optional<QString> usuario;       // the operator's login
    std::optional<QString> operadorNome;  // the operator's full name
    std::optional<qint64> clienteId;
    std::optional<qint64> pagamentoId;  // the payee's id
    std::optional<QString> paymentStatus;
    // true: paid or finance locked; false: the server says not paid; nothing: unknown.
    std::optional<bool> alreadyPaid;

    bool operator==(const OrderSummary&) const = default;
};

// One page of the order list: rows newest first, and the paging/totals meta
// ("page", "pageSize", "total", "totalValor", "has_more", "last_id", "last_ts", ...).
struct OrdersPage {
    QList<QVariantMap> orders;
    QVariantMap meta;
};

}  // namespace vk
