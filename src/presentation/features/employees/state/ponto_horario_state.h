#pragma once

#include <optional>

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"

#include <QList>
#include <QMap>

namespace vk {

// The company journey dialog while it edits.
struct PontoJornadaEmpresaState {
    QList<PontoJornadaDiaConfig> dias;
    int tolerancia = 15;
    bool salvando = false;

    bool operator==(const PontoJornadaEmpresaState&) const = default;
};

// One employee's schedule dialog: the roster being edited, the week editor's days and, per
// weekday, how that day is paid.
struct PontoEscalaColaboradorState {
    bool carregando = true;
    bool salvando = false;
    // The saved schedule could not be read: the defaults shown are not it, so nothing is saved.
    std::optional<QString> erroCarregamento;
    PontoEscalaConfig escala;
    QList<PontoJornadaDiaConfig> diasEditor;
    QMap<int, PontoEscalaDiaConfig> valoresDia;

    bool operator==(const PontoEscalaColaboradorState&) const = default;
};

}  // namespace vk
