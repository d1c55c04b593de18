#pragma once

#include "core/json/json_object.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "services/geo/public_geo_client.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// Where the map should look: the view moves whenever `vez` changes (the user's own pans and
// zooms are the view's business and never come back here).
struct MapaPinoCamera {
    GeoPonto centro;
    double zoom = 5;
    int vez = 0;
    bool operator==(const MapaPinoCamera&) const = default;
};

// One opening of the map pin picker; nothing survives to the next opening.
struct MapaPinoState {
    bool allowSelection = true;
    QString title;
    QString cep;       // the CEP field as shown
    QString endereco;  // "Buscar endereço", also the pin's address label
    bool temPonto = false;
    GeoPonto ponto;
    MapaPinoCamera camera;
    bool buscando = false;   // an explicit search runs
    bool sugerindo = false;  // a live-suggestion request runs
    bool resolvendoPino = false;
    bool confirmando = false;  // "Usar este pino" waits for the pin's address
    bool fechado = false;
    std::optional<QString> mensagem;
    QList<JsonObject> sugestoes;
    TipoVisualizacaoMapa tipoMapa = TipoVisualizacaoMapa::padrao;

    bool ocupado() const { return buscando || sugerindo; }
    bool operator==(const MapaPinoState&) const = default;
};

}  // namespace vk
