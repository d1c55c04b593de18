#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vk {

// The stand-alone pre-trip checklist: one mark per catalogue key, mandatory items first.
struct ColetasChecklistState {
    QList<QPair<QString, bool>> checks;
    bool saving = false;

    bool operator==(const ColetasChecklistState&) const = default;
};

// The three amounts of a refuelling.
enum class ColetasCampoValor { valorLitro, litros, total };

// One entry of the fuel log's truck choice; no value is "Não informado".
struct ColetasVeiculoOpcao {
    std::optional<qint64> valor;
    QString rotulo;

    bool operator==(const ColetasVeiculoOpcao&) const = default;
};

// The fuel log: the amounts as typed or derived, the truck chosen and which amounts the driver
// typed last (the inputs of the derivation).
struct ColetasAbastecimentoState {
    QString valorLitro;
    QString litros;
    QString total;
    QList<JsonObject> veiculos;
    std::optional<qint64> veiculoId;
    std::optional<QString> placa;
    bool loading = true;
    bool saving = false;
    // The amounts the driver typed, oldest first; at most two.
    QList<ColetasCampoValor> digitados;

    bool operator==(const ColetasAbastecimentoState&) const = default;
};

}  // namespace vk
