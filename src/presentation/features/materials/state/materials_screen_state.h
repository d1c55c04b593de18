#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/price_tables.h"
#include "utils/ordered_map.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One line of a price table as the materials screen holds it. Loaded lines carry the material
// key under both names; lines written after a table save carry only the code.
struct PriceTableItem {
    std::optional<QString> materialId;
    std::optional<QString> code;
    double purchasePrice = 0.0;

    // The first present of materialId and code, as it is (not trimmed).
    QString key() const { return materialId ? *materialId : code.value_or(QString()); }

    bool operator==(const PriceTableItem&) const = default;
};

// A client or supplier offered by the assignment dialog.
struct CounterpartyOption {
    QString key;    // the trimmed id in lower case: the option's identity
    QString label;  // the name, else the code, else "ID " and the id
    QString kind = QStringLiteral("Cliente/Fornecedor");
    QString id;                   // trimmed
    std::optional<QString> code;  // trimmed; none when empty

    bool operator==(const CounterpartyOption&) const = default;
};

// The materials screen: the catalogue and what the search shows of it, the price tables with
// the selected one laid over the list, the table colours and the counterparties' assignments.
struct MaterialsScreenState {
    QList<MaterialItem> allMaterials;      // the last load, in the server's order
    QList<MaterialItem> visibleMaterials;  // all of them, or those matching the search
    bool isLoading = false;
    std::optional<QString> loadError;  // shown instead of the list
    // Whether a catalogue load ever ended (before that the list area shows the spinner).
    bool loadedOnce = false;
    QString searchText;
    // Picture bytes still being sent, by preview key ("id:" + id, else "code:" + code).
    QHash<QString, QByteArray> pendingImageBytes;
    QStringList statuses{QStringLiteral("Ativo"), QStringLiteral("Inativo")};

    QStringList priceTableNames{kDefaultPriceTableName};  // "Padrão" first
    QString selectedPriceTable = kDefaultPriceTableName;
    OrderedMap<QList<PriceTableItem>> priceTableItems;
    OrderedMap<qint64> priceTableIds;
    OrderedMap<std::optional<QColor>> priceTableColors;
    // Purchase price of the selected table by material key.
    QHash<QString, double> activePurchasePrices;

    // Normalised counterparty key -> trimmed table name.
    OrderedMap<QString> counterpartyAssignments;
    QList<CounterpartyOption> counterpartyOptions;  // sorted by label, case ignored
    bool savingAssignments = false;                 // "Salvar" of the assignment dialog runs

    bool operator==(const MaterialsScreenState&) const = default;
};

}  // namespace vk
