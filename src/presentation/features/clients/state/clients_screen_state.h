#pragma once

#include "domain/entities/contact_summary.h"
#include "domain/entities/price_tables.h"
#include "presentation/state/load_state.h"
#include "utils/ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The client register as shown: the rows (already filtered and sorted), paging, the "Mais
// selecionados" names, the total receivable and the price-table assignments.
struct ClientsScreenState {
    int limit = 500;
    bool hasMore = false;  // the last unfiltered answer filled the limit, below the ceiling
    bool loading = false;
    bool loadingMore = false;
    std::optional<QString> errorMessage;  // the last load's failure, told by `load`
    // The list's load: a failed one keeps the rows shown and never reads as an empty register.
    LoadState load;
    QList<ContactSummary> clients;
    QStringList topClientNames;
    double totalAReceber = 0.0;  // of the last unfiltered load
    bool showTopClients = false;
    QStringList priceTableNames{kDefaultPriceTableName};
    OrderedMap<qint64> tableIds;
    OrderedMap<QString> assignments;  // normalised key -> table
    // Set when the last read of the tables or assignments failed (the ones above were kept); a
    // client's table is then not known, so no edit may send one.
    std::optional<QString> pricingReadError;
    bool busyWriting = false;  // a deletion or a link is running

    bool operator==(const ClientsScreenState&) const = default;
};

// One entry of a row's menu: the value the action is chosen by and its label.
struct ClientMenuEntry {
    QString value;
    QString label;

    bool operator==(const ClientMenuEntry&) const = default;
};

}  // namespace vk
