#pragma once

#include "utils/ordered_map.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vk {

// A client or supplier as the server lists it.
struct ContactSummary {
    QString nome;
    std::optional<QString> id;
    std::optional<QString> codigo;
    std::optional<QString> documento;   // CPF or CNPJ
    std::optional<qint64> pagamentoId;  // the linked payee, at least 1 when set
    std::optional<double> saldoContaCorrente;

    // The avatar letters: "?" for a blank name, the first two letters of a single word, else the
    // first letters of the first and the last word, upper-cased.
    QString initials() const;
    // What names the client in a server call: its id, else its code, else its name.
    QString clientKey() const;

    bool operator==(const ContactSummary&) const = default;
};

// One client's register as text values, under fixed keys ("id", "nome", "codigo", "documento",
// "telefone", ... "pagamento_id", "pagamento_nome", "saldo_conta_corrente"); empty when unknown.
using ClientDetail = OrderedMap<QString>;

// What the client form saves: text values under the register's keys, a missing value as nothing.
using ClientPayload = QMap<QString, std::optional<QString>>;

}  // namespace vk
