#pragma once

#include "core/json/json_object.h"
#include "presentation/features/sales/state/mapa_pino_state.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "services/geo/public_geo_client.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One opening of the operational skips map; nothing survives to the next opening.
struct MapaOperacionalState {
    QList<JsonObject> linhas;  // only rows with a point in the world, in the order given
    bool single = false;
    int indice = 0;
    QList<GeoPonto> rotaPontos;
    std::optional<GeoPonto> pontoEmpresa;
    QString resumoRota;
    std::optional<QString> erroRota;
    bool rotaEmpresaOcupada = false;
    bool compartilhando = false;
    bool rotaCacambaOcupada = false;
    TipoVisualizacaoMapa tipoMapa = TipoVisualizacaoMapa::padrao;
    MapaPinoCamera camera;
    bool fechado = false;

    bool operator==(const MapaOperacionalState&) const = default;

    const JsonObject& atual() const { return linhas.at(indice); }
    bool temAnterior() const { return !single && indice >= 1; }
    bool temProximo() const { return !single && indice < linhas.size() - 1; }
    bool podeRotaCacamba() const { return !rotaCacambaOcupada && !compartilhando; }
    bool podeRotaEmpresa() const { return !rotaEmpresaOcupada && !rotaCacambaOcupada && !compartilhando; }
    bool podeCompartilhar() const { return podeRotaCacamba(); }
};

}  // namespace vk
