#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// A vehicle-weighing ticket as the server returns it: the ticket's own data and what happened
// to it (weighings, unloads, events, media), with the previous weight and the last difference.
struct PesagemTicketOperacional {
    QJsonObject ticket;
    QList<QJsonObject> pesagens;
    QList<QJsonObject> descargas;
    QList<QJsonObject> eventos;
    QList<QJsonObject> midias;
    double pesoAnterior = 0.0;
    double ultimaDiferenca = 0.0;

    // The ticket's "id": an integer as it is, a text read as an integer, else 0.
    qint64 ticketId() const;
    // The text form of the ticket's "status"; empty when missing.
    QString status() const;
    // The last weighing, which the screen passes back to the ticket operations.
    std::optional<QJsonObject> ultimaPesagem() const;

    bool operator==(const PesagemTicketOperacional&) const = default;
};

}  // namespace vk
