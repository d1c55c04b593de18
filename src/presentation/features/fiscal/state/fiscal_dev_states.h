#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// "Emissao mock (sem A1)": the last simulation's reply and the history.
struct FiscalMockEmissaoState {
    bool ocupado = false;
    std::optional<JsonObject> ultimaResposta;
    QList<JsonObject> historico;

    bool operator==(const FiscalMockEmissaoState&) const = default;
};

// "Microservico fiscal (DEV)": health, numbering, certificates and the request queue.
struct FiscalMsDevState {
    bool carregando = true;
    bool ocupado = false;
    std::optional<QString> saude;
    QList<JsonObject> numeracao;
    QList<JsonObject> certificados;
    QList<JsonObject> requisicoes;

    bool operator==(const FiscalMsDevState&) const = default;
};

// The fiscal hub's probe: the status line (none until the first probe ended) and the
// migration warning.
struct FiscalNfeHubState {
    std::optional<QString> status;
    std::optional<QString> aviso;

    bool operator==(const FiscalNfeHubState&) const = default;
};

}  // namespace vk
