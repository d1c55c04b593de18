#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One fiscal profile of the list: the server's map and what its row shows.
struct FiscalNaturezaLinha {
    JsonObject perfil;
    QString titulo;
    QString subtitulo;

    bool operator==(const FiscalNaturezaLinha&) const = default;
};

// "Naturezas / perfis": the profiles in the server's order.
struct FiscalNaturezasState {
    QList<FiscalNaturezaLinha> perfis;
    bool carregando = true;
    // The list could not be read: the failed face (over the profiles kept).
    std::optional<QString> erro;

    bool operator==(const FiscalNaturezasState&) const = default;
};

// The profile form while it is open.
struct NaturezaFormState {
    bool salvando = false;
    std::optional<QString> erro;

    bool operator==(const NaturezaFormState&) const = default;
};

}  // namespace vk
