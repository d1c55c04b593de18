#pragma once

#include "domain/entities/cash_desk.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the receivables tab shows: the filters as chosen, the rows of the last good load in
// the server's order, and what can still be received.
struct CaixaRecebimentosTabState {
    // The search box's text as last handed over (typing alone does not load).
    QString searchText;
    // A load or a confirmation runs: the chips, period buttons, "Filtrar", "Detalhes" and
    // "Receber" are disabled.
    bool busy = false;
    QString statusFilter = QStringLiteral("todas");
    std::optional<QDate> periodStart;
    std::optional<QDate> periodEnd;
    QList<CashReceivable> items;
    int receivableCount = 0;
    double pendingTotal = 0.0;

    bool operator==(const CaixaRecebimentosTabState&) const = default;
};

}  // namespace vk
