#pragma once

#include "domain/entities/price_tables.h"
#include "utils/ordered_map.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The quick registration of a client or supplier from the trading desk.
struct QuickClientRegisterState {
    QString name;
    QString code;
    QString document;  // as typed, with its mask
    QStringList tableNames{kDefaultPriceTableName};
    OrderedMap<qint64> tableIds;  // table name -> server id
    QString chosenTable = kDefaultPriceTableName;
    QString type = QStringLiteral("cliente");  // "cliente" or "fornecedor"
    bool automaticCode = true;
    bool codeLoading = false;
    bool saving = false;
    // Shown under the fields after "Cadastrar" refused them.
    std::optional<QString> nameError;
    std::optional<QString> codeError;

    bool operator==(const QuickClientRegisterState&) const = default;
};

}  // namespace vk
