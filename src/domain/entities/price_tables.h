#pragma once

#include "utils/ordered_map.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The default table: it holds the catalogue purchase prices.
inline const QString kDefaultPriceTableName = QStringLiteral("Padrão");

// True for the default table's name in any of its spellings (also a blank or missing name).
inline bool isTabelaPrecoPadrao(const std::optional<QString>& name) {
    const QString n = name ? name->trimmed().toLower() : QString();
    return n.isEmpty() || n == QStringLiteral("padrão") || n == QLatin1String("padrao");
}

// Purchase price per material key (the material's server id, or its code where no id is known).
using PriceTablePrices = OrderedMap<double>;

struct PriceTablesLoadResult {
    // Table name -> prices; always holds the default table, last.
    OrderedMap<PriceTablePrices> tables;
    // Table name -> the table's server id (above 0).
    OrderedMap<qint64> tableIds;

    bool operator==(const PriceTablesLoadResult&) const = default;
};

struct PriceTableSaveResult {
    bool ok = false;
    std::optional<qint64> tableId;
    // Why the table was not sent, when this client refused it before asking the server.
    QString message;

    static PriceTableSaveResult failure() { return {}; }
    bool operator==(const PriceTableSaveResult&) const = default;
};

// What the price tables use of one catalogue material (trimmed texts).
struct PriceTableCatalogueEntry {
    QString id;
    QString code;
    QString name;
    double purchasePrice = 0.0;
};

// One line of a table as it is saved: by material id when the key is a catalogue id, else by
// code.
struct PriceTableSaveItem {
    QString key;
    double purchasePrice = 0.0;
    bool byMaterialId = false;

    bool operator==(const PriceTableSaveItem&) const = default;
};

// Which assignments did not reach the server: the given counterparty keys that named no known
// counterparty or whose request failed, in the order given.
struct PriceTableAssignmentsSaveResult {
    QStringList failedKeys;

    bool ok() const { return failedKeys.isEmpty(); }
};

}  // namespace vk
