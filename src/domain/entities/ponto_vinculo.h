#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// One link ("vínculo") between an employee and a time clock: the registration number the clock
// knows the employee by and how the last send to that clock went.
struct PontoVinculo {
    std::optional<qint64> id;
    std::optional<qint64> codigoFuncionario;
    std::optional<qint64> pontoDispositivoId;
    QString matriculaPonto;
    // "ok" or "erro" as the workstation wrote it, or the server's own word.
    QString statusSync;
    // Why the last send failed; none when the server holds no such text.
    std::optional<QString> ultimoErro;
    // The clock's name, as the server's listing joins it in.
    QString nomeDispositivo;

    // Never fails: absent members stay empty; texts are trimmed, numbers read in their text form.
    static PontoVinculo fromJson(const JsonObject& link);
    static QList<PontoVinculo> fromJsonList(const QList<JsonObject>& links);
    // The link as the server takes it: employee, clock, registration number, status and the
    // error when there is one, in that order.
    JsonObject toJson() const;

    bool operator==(const PontoVinculo&) const = default;
};

}  // namespace vk
