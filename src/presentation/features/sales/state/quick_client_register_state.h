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
    // Why the next code could not be read (the code stays as it was, and a blank one is never
    // sent), and why the price tables could not be: then only "Padrão" is known, and a client
    // saved on it would lose the table it should have, so nothing is sent.
    std::optional<QString> codeReadError;
    std::optional<QString> tablesReadError;

    bool operator==(const QuickClientRegisterState&) const = default;
};

}  // namespace vk
