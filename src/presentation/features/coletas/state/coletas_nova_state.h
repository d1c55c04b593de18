#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One cargo line of a field collection: a catalogue material or a mixed batch, with its
// estimated weight. An edit builds a new line; only `id` is filled in once the server made it.
struct ItemLinha {
    QString modo;  // "CATALOGO" or "LOTE_MISTO"
    QString materialNome;
    std::optional<qint64> materialId;
    std::optional<double> pesoEstimadoKg;  // only when greater than zero
    std::optional<QString> descricao;
    std::optional<qint64> id;

    bool loteMisto() const { return modo == QLatin1String("LOTE_MISTO"); }
    bool operator==(const ItemLinha&) const = default;
};

// The collection wizard: where the driver is, what was chosen and what the form holds.
struct ColetasNovaState {
    // 0 truck, 1 checklist, 2 client, 3 materials, 4 photos and finish.
    int step = 0;
    QList<JsonObject> veiculos;
    QList<JsonObject> materiais;
    bool loading = true;
    std::optional<QString> erro;

    std::optional<qint64> veiculoId;
    std::optional<QString> placa;
    std::optional<QString> veiculoRotulo;
    // The ten checklist marks in catalogue order, mandatory first.
    QList<QPair<QString, bool>> checks;

    // Absent for a collection kept on the device ("OFFLINE").
    std::optional<qint64> operacaoId;
    std::optional<QString> codigoOperacao;
    QString clienteNome;

    QList<ItemLinha> itens;
    // The local paths of the picked photos, in the order picked.
    QStringList fotos;
    bool saving = false;

    // The fields the driver types into.
    QString buscaVeiculo;
    QString clienteTexto;
    QString materialTexto;
    QString pesoTexto;
    QString descricaoTexto;

    bool loteMisto = false;
    std::optional<int> editIndex;
    std::optional<ItemLinha> flashItem;
    bool flashIsEdit = false;

    bool operator==(const ColetasNovaState&) const = default;
};

}  // namespace vk
