#pragma once

// The two looks of the skips maps (street map and satellite imagery) and the raster tile layer
// of each. The tile hosts and the tiles' User-Agent are settings of config.json, so a yard can
// point them at a mirror and tests at a loopback server.
#include "core/config/setting.h"
#include "core/geo/tile_map_math.h"

#include <QString>

namespace vk {

enum class TipoVisualizacaoMapa { padrao, satelite };

class MapaTilesConfig {
  public:
    MapaTilesConfig();

    static QString padraoHostKey() { return QStringLiteral("mapa_tiles_padrao_host"); }
    static QString sateliteHostKey() { return QStringLiteral("mapa_tiles_satelite_host"); }
    static QString userAgentKey() { return QStringLiteral("mapa_tiles_user_agent"); }

    Setting<QString>& padraoHost() { return m_padrao; }
    Setting<QString>& sateliteHost() { return m_satelite; }
    Setting<QString>& userAgent() { return m_userAgent; }

  private:
    Setting<QString> m_padrao;
    Setting<QString> m_satelite;
    Setting<QString> m_userAgent;
};

// The layer of a look on the given hosts (no trailing slash needed).
TileLayer camadaTilesMapa(TipoVisualizacaoMapa tipo, const QString& padraoHost, const QString& sateliteHost);
// The same on the hosts in force.
TileLayer camadaTilesMapa(TipoVisualizacaoMapa tipo, MapaTilesConfig& config);

}  // namespace vk
