#pragma once

#include "domain/entities/client_account.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

enum class StatementPeriod { today, month, all, custom };
enum class StatementCreditKind { none, adiantamento, permuta };

// The filters of a client's statement; they survive every reload.
struct ClientStatementFilters {
    StatementPeriod period = StatementPeriod::all;
    std::optional<QDateTime> customStart;
    std::optional<QDateTime> customEnd;
    std::optional<QString> tipo;
    StatementCreditKind creditKind = StatementCreditKind::none;
    std::optional<qint64> creditCycleId;
    bool ascending = false;

    bool operator==(const ClientStatementFilters&) const = default;
};

// A client's statement screen.
struct ClientAccountStatementState {
    bool loading = true;
    std::optional<QString> error;
    double saldo = 0.0;
    // Whether `saldo` is known (an answer, or the client record's own): a balance that could not
    // be read is never shown as zero.
    bool saldoConhecido = true;
    QList<ClientAccountEntry> entries;     // in view
    QList<ClientAccountEntry> allEntries;  // the latest movements, for cycles and marks
    ClientStatementFilters filters;
    bool showOptions = false;
    std::optional<qint64> expandedEntryId;
    QSet<QString> expandedGroups;

    bool operator==(const ClientAccountStatementState&) const = default;
};

}  // namespace vk
