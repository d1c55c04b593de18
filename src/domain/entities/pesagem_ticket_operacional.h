#pragma once

// Holds JSON values: include from .cpp files only (headers forward-declare the struct).
#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// A vehicle-weighing ticket as the server returns it: the ticket's own data and what happened
// to it (weighings, unloads, events, media), with the previous weight and the last difference.
struct PesagemTicketOperacional {
    JsonObject ticket;
    QList<JsonObject> pesagens;
    QList<JsonObject> descargas;
    QList<JsonObject> eventos;
    QList<JsonObject> midias;
    double pesoAnterior = 0.0;
    double ultimaDiferenca = 0.0;

    // The ticket's "id": an integer as it is, else its text read as an integer literal, else 0.
    qint64 ticketId() const;
    // The text form of the ticket's "status"; empty when missing.
    QString status() const;
    // The last weighing, which the screen passes back to the ticket operations.
    std::optional<JsonObject> ultimaPesagem() const;
    // The ticket's texts: the entry's text, empty when the key is missing.
    QString codigoTicket() const;
    QString placaVeiculo() const;
    QString placaCarreta() const;
    QString motoristaNome() const;
    QString transportadoraNome() const;
    // Ids read as integers (an integer as it is, else its text); none when missing or not above 0.
    std::optional<qint64> motoristaId() const;
    std::optional<qint64> clienteId() const;
    bool aguardandoConfirmarDescarga() const;
    // "FINALIZADO" or "CANCELADO".
    bool encerrado() const;
    // "peso_atual" of the last weighing; 0 without one.
    double pesoUltimaCaptura() const;

    bool operator==(const PesagemTicketOperacional&) const = default;
};

// What the screens show for a status: "Aguardando entrada", ..., or the text itself.
QString rotuloStatusPesagem(const QString& status);

}  // namespace vk
