#pragma once

#include "domain/entities/cash_desk.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The session history dialog: the range (whole days, the end never before the start), the
// rows last loaded in the server's order, and whether a load runs.
struct CaixaSessionHistoryState {
    QDate startDate;
    QDate endDate;
    bool loading = false;
    QList<CashSessionHistoryEntry> rows;
    // Why the last load could not be made; the rows shown before stay.
    std::optional<QString> error;

    bool operator==(const CaixaSessionHistoryState&) const = default;
};

}  // namespace vk
