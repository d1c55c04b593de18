#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vk {

// One point of a finance trend.
struct FinanceTrendPoint {
    QString label;  // never empty
    double total = 0.0;

    bool operator==(const FinanceTrendPoint&) const = default;
};

// The finance totals of a period. The zero snapshot (a default-constructed one) has every number
// 0 and empty breakdowns and trends.
struct FinanceSnapshot {
    double totalPurchases = 0.0;
    double totalSales = 0.0;
    qint64 orderCount = 0;
    double totalExpenses = 0.0;
    double totalRevenue = 0.0;
    double cashBalance = 0.0;
    double projectedRevenue = 0.0;
    // Sales of recovered products.
    double totalRecuperadosSales = 0.0;
    // Name to amount, in the server's order.
    QList<QPair<QString, double>> expenseBreakdown;
    QList<QPair<QString, double>> revenueBreakdown;
    QList<FinanceTrendPoint> expenseTrend;
    QList<FinanceTrendPoint> revenueTrend;
    qint64 purchasesCount = 0;
    qint64 salesCount = 0;
    qint64 recuperadosSalesCount = 0;
    // True when these are not the server's totals of the asked period: they were rebuilt from
    // the latest orders (whatever their dates, expenses taken as the purchases), or are zero
    // because even that failed. Screens say so instead of presenting them as the period's.
    bool fromFallback = false;

    bool operator==(const FinanceSnapshot&) const = default;
};

// One financial entry of a client or supplier.
struct FinanceClientEntry {
    QString invoiceNumber;
    QString orderNumber;
    QString name;
    QString type;
    double total = 0.0;
    double discount = 0.0;
    QString status;
    QString paymentMethod;
    std::optional<QDateTime> transactionDate;
    std::optional<QString> description;
    std::optional<QString> contact;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> settlementDate;
    QString settledBy;

    bool operator==(const FinanceClientEntry&) const = default;
};

// One line of the day's expense composition: the colour of its bar, the label shown and the
// amount in reais.
struct FinanceExpenseComponent {
    QColor cor;
    QString rotulo;
    double valor = 0.0;

    bool operator==(const FinanceExpenseComponent&) const = default;
};

}  // namespace vk
