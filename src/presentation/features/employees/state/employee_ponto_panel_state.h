#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_vinculo.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One employee's time-clock panel: the default clock, the history of sending the employee to
// the clocks, and the last device operation's message.
struct EmployeePontoPanelState {
    std::optional<PontoDispositivoConfig> dispositivo;
    QList<PontoVinculo> vinculos;
    // The first load; later reloads keep the panel shown.
    bool carregando = true;
    // A send or a capture is running.
    bool enviando = false;
    std::optional<QString> mensagem;

    bool operator==(const EmployeePontoPanelState&) const = default;
};

}  // namespace vk
