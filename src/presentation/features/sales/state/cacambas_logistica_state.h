#pragma once

#include "presentation/features/sales/utils/cacambas_alocacao.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "services/geo/public_geo_client.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// What the map pin picker gives back: the chosen point and, when the pin was reverse-geocoded,
// its address.
struct MapaPinoResultado {
    GeoPonto coordenadas;
    std::optional<EnderecoGeocodificado> endereco;
};

// One open address form (create or edit); it lives as long as its dialog.
struct EnderecoFormState {
    std::optional<qint64> clienteId;
    bool principal = false;
    cacambas::EnderecoCampos campos;
    bool cepBuscando = false;
    std::optional<QString> cepErro;
    QString ultimoCep;  // the 8 digits of the last successful lookup
    bool operator==(const EnderecoFormState&) const = default;
};

// What the allocation dialog sends.
struct AlocacaoForm {
    std::optional<qint64> cacambaId;
    std::optional<qint64> enderecoId;
    std::optional<qint64> clienteId;
    QDateTime entrega;
    std::optional<QDateTime> previsaoColeta;
    QString observacao;
};

// The skips screen's logistics: which allocated card is open, the finalised history's filter
// and the writes on their way (their buttons stay off, so a double click sends once).
struct CacambasLogisticaState {
    std::optional<qint64> alocacaoExpandidaId;
    cacambas::FiltroFinalizadas filtro;
    bool alocando = false;
    QSet<qint64> finalizando;         // allocation (or skip) ids
    QSet<qint64> excluindoRegistros;  // allocation ids
    QSet<qint64> excluindoEnderecos;  // address ids
    bool operator==(const CacambasLogisticaState&) const = default;
};

}  // namespace vk
