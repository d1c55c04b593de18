#pragma once

// The texts and links of the operational map's three actions, free of widgets so they can be
// checked as tables: the route summary line, distances and durations, the Google Maps
// directions links, the WhatsApp share of a skip's position, the straight-line distance and the
// reading of a road route as the routing service answers it.
#include "core/config/setting.h"
#include "core/json/json_object.h"
#include "services/geo/public_geo_client.h"
#include "services/geo/road_routes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vk {

// A route from the device to a skip: the straight-line metres and the directions link.
struct RotaExternaCacamba {
    double distanciaMetros = 0;
    QUrl linkNavegacao;
};

// The hosts of the routing service and of the Google Maps links (config.json), so a yard can
// point them at a mirror and tests at a loopback server. The WhatsApp host is the receipts' one.
class MapaRotasConfig {
  public:
    MapaRotasConfig();
    static QString osrmBaseUrlKey() { return QStringLiteral("mapa_rotas_osrm_base_url"); }
    static QString googleMapsBaseUrlKey() { return QStringLiteral("mapa_rotas_google_maps_base_url"); }
    Setting<QString>& osrmBaseUrl() { return m_osrm; }
    Setting<QString>& googleMapsBaseUrl() { return m_googleMaps; }

  private:
    Setting<QString> m_osrm;
    Setting<QString> m_googleMaps;
};

namespace cacambas {

// 11.11 m/s (40 km/h): the speed a route from the device is estimated at.
inline constexpr double kVelocidadeEstimadaMs = 11.11;
inline constexpr double kRaioTerraMetros = 6378137.0;

QString formatDistance(double metros);
QString formatDistanciaRota(double metros);
QString formatDuration(double segundos);
QString formatTempoAteChegar(double segundos);
QString formatResumoRota(const QString& rotulo, double metros, double segundos);

// A row's point when both "latitude" and "longitude" read as numbers (no range test).
std::optional<GeoPonto> pontoDaLinha(const JsonObject& row);
bool pontoNoMundo(const GeoPonto& p);
double distanciaHaversine(const GeoPonto& a, const GeoPonto& b);

// "<lat>,<lon>" with 6 decimals each.
QString pontoParaLink(const GeoPonto& p);
// The base "https://www.google.com"-like address; "/maps/dir/" and the query are added.
QUrl googleMapsRouteUri(const QString& base, const GeoPonto& destino, const GeoPonto& origem);
QUrl googleMapsDestinationUri(const QString& base, const GeoPonto& destino);

// What the launcher is asked to open: http or https addresses with a host.
bool linkExternoAbrivel(const QUrl& link);

// The skip's code for a share: "codigo_cacamba", else "codigo", else "Sem codigo".
QString codigoParaCompartilhar(const JsonObject& row);
QString textoCompartilhamentoCacamba(const QString& codigo, const QUrl& destino);
// The click-to-chat address on the host, path "/" and the one key "text".
QUrl linkWhatsAppTexto(const QString& host, const QString& texto);

}  // namespace cacambas
}  // namespace vk
