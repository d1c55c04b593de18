#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The audit tab: its filters and the entries of the latest load.
struct AuditoriaState {
    QString filtroTabela;                  // "Área"; empty: every area
    QString filtroAcao;                    // "Tipo"; empty: every kind
    QString numero;                        // "Número do pedido" as typed
    std::optional<QDateTime> dataInicial;  // from 00:00:00 of the day
    std::optional<QDateTime> dataFinal;    // up to 23:59:59 of the day

    bool carregando = false;
    bool carregou = false;  // a load has ended, with an answer or an error
    std::optional<QString> erroCarga;
    QList<JsonObject> itens;
    int total = 0;
    bool tabelaDisponivel = true;
    std::optional<QString> mensagemIndisponivel;

    bool operator==(const AuditoriaState&) const = default;
};

}  // namespace vk
