#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// A movement kind a user may post by hand on a client's account.
struct ClientAccountEntryType {
    QString codigo;
    QString rotulo;
    bool isCredito = false;

    bool operator==(const ClientAccountEntryType&) const = default;
};

// The new-entry form while it is open.
struct ClientAccountEntryState {
    QString valor;
    QString observacao;
    QString prazo = QStringLiteral("30");
    QString tipo = QStringLiteral("ADIANTAMENTO");
    bool saving = false;
    std::optional<QString> error;

    bool operator==(const ClientAccountEntryState&) const = default;
};

}  // namespace vk
