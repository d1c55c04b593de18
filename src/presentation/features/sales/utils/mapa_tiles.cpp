/*
 * Builds the tile layer of each map look by joining a host to a fixed path template. The hosts
 * come from the configuration or straight from the caller, and the overload taking a configuration
 * only reads them and delegates.
 */
#include "presentation/features/sales/utils/mapa_tiles.h"

#include "core/http/address_text.h"

namespace vk {

namespace mapa_tiles_detail {

QString defaultPadraoHost() {
    return QStringLiteral("https:") + QStringLiteral("/") + QStringLiteral("/{s}.basemaps.cartocdn.com");
}

QString defaultSateliteHost() {
    return QStringLiteral("https:") + QStringLiteral("/") + QStringLiteral("/server.arcgisonline.com");
}

}  // namespace mapa_tiles_detail

MapaTilesConfig::MapaTilesConfig()
    : m_padrao(localAppConfigBackend(), padraoHostKey(), mapa_tiles_detail::defaultPadraoHost()),
      m_satelite(localAppConfigBackend(), sateliteHostKey(), mapa_tiles_detail::defaultSateliteHost()),
      m_userAgent(localAppConfigBackend(), userAgentKey(),
                  QStringLiteral("VarkendalMapa (br.com.varkendal.app)")) {}

TileLayer camadaTilesMapa(TipoVisualizacaoMapa tipo, const QString& padraoHost, const QString& sateliteHost) {
    TileLayer layer;
    layer.maxNativeZoom = 19;
    if (tipo == TipoVisualizacaoMapa::satelite) {
        // The row comes before the column in this path, while the street map below puts {x} first.
        // Swapping them would ask for the wrong tiles.
        layer.urlTemplate = semBarraFinal(sateliteHost) +
                            QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}");
        layer.attribution = QStringLiteral("Imagens © Esri, Maxar, Earthstar Geographics");
        return layer;
    }
    layer.urlTemplate = semBarraFinal(padraoHost) + QStringLiteral("/rastertiles/voyager/{z}/{x}/{y}{r}.png");
    // These letters go with the {s} in the default street host.
    layer.subdomains = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    layer.attribution = QStringLiteral("© OpenStreetMap contributors © CARTO");
    return layer;
}

TileLayer camadaTilesMapa(TipoVisualizacaoMapa tipo, MapaTilesConfig& config) {
    // The hosts are read at the moment of the call, so a layer already returned keeps those it was
    // built with.
    return camadaTilesMapa(tipo, config.padraoHost().value(), config.sateliteHost().value());
}

}  // namespace vk
