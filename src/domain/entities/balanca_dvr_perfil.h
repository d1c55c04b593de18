#pragma once

#include <QString>

namespace vk {

class JsonObject;

// A named camera profile of the scale: the recorder channel of the panel camera ("Painel",
// canal1) and of the weighing-platform camera ("Plataforma", canal2).
struct BalancaDvrPerfil {
    QString id;
    QString nome;
    int canal1 = 0;
    int canal2 = 0;

    bool operator==(const BalancaDvrPerfil&) const = default;

    JsonObject toJson() const;
    // A channel that is no integer (nor the text of one) reads 0.
    static BalancaDvrPerfil fromJson(const JsonObject& map);
    static int parseCanal(const JsonObject& value);
};

}  // namespace vk
