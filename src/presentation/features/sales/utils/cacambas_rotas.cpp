/*
 * Formats route distances and times, measures the straight line between two points and builds the
 * map and chat links for a skip's position. The route summary is built in layers: formatResumoRota
 * calls the distance and arrival texts, which show "-" for values that are not positive. Points
 * read from rows can feed the distance and the map links, and a map link can go into the share
 * text. Apart from the two settings held by MapaRotasConfig, nothing here keeps state.
 */
#include "presentation/features/sales/utils/cacambas_rotas.h"

#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "core/http/address_text.h"
#include "presentation/features/sales/utils/cacambas_rows.h"

#include <QUrlQuery>

#include <cmath>
#include <numbers>

namespace vk {

MapaRotasConfig::MapaRotasConfig()
    : m_osrm(localAppConfigBackend(), osrmBaseUrlKey(),
             QStringLiteral("https:") + QStringLiteral("//router.project-osrm.org")),
      m_googleMaps(localAppConfigBackend(), googleMapsBaseUrlKey(),
                   QStringLiteral("https:") + QStringLiteral("//www.google.com")) {}

namespace cacambas {

QString formatDistance(double metros) {
    // The unit is chosen before rounding, so 999.6 is still written in metres, while 1500 is
    // written as kilometres with one decimal.
    if (metros >= 1000) return fmt::number(metros / 1000.0, 1) + QStringLiteral(" km");
    return fmt::number(metros, 0) + QStringLiteral(" m");
}

QString formatDistanciaRota(double metros) {
    return metros > 0 ? formatDistance(metros) : QStringLiteral("-");
}

QString formatDuration(double segundos) {
    // Written as a negation so that NaN also ends up here; a test for segundos <= 0 would let it
    // through.
    if (!(segundos > 0)) return QStringLiteral("-");
    const double minutosReais = std::round(segundos / 60.0);
    // The clamp has to come before the cast, because converting an infinite or huge double to an
    // integer is undefined. It also lifts short trips to one minute: 20 s rounds to 0 and shows "1
    // min".
    const qint64 minutos = static_cast<qint64>(std::clamp(minutosReais, 1.0, 99999.0));
    if (minutos < 60) return QString::number(minutos) + QStringLiteral(" min");
    const qint64 horas = minutos / 60;
    // 5400 s are 90 min, giving "1h 30min"; 7200 s leave no remainder and give "2h".
    const qint64 resto = minutos % 60;
    if (resto == 0) return QString::number(horas) + QStringLiteral("h");
    return QString::number(horas) + QStringLiteral("h ") + QString::number(resto) + QStringLiteral("min");
}

QString formatTempoAteChegar(double segundos) {
    const QString d = formatDuration(segundos);
    // The suffix is left off the dash, so an unknown time reads "-" alone. The explicit QString
    // keeps both branches the same type even when string concatenation yields a builder object.
    return d == QLatin1String("-") ? d : QString(d + QStringLiteral(" até chegar"));
}

QString formatResumoRota(const QString& rotulo, double metros, double segundos) {
    const QString r = rotulo.trimmed();
    return (r.isEmpty() ? QStringLiteral("destino") : r) + QStringLiteral(" · ") +
           formatDistanciaRota(metros) + QStringLiteral(" · ") + formatTempoAteChegar(segundos);
}

std::optional<GeoPonto> pontoDaLinha(const JsonObject& row) {
    const std::optional<double> lat = toDouble(row.variant("latitude"));
    const std::optional<double> lon = toDouble(row.variant("longitude"));
    if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon)) return std::nullopt;
    return GeoPonto{*lat, *lon};
}

// The limits are inclusive, and NaN fails every comparison, so it counts as outside.
bool pontoNoMundo(const GeoPonto& p) {
    return p.latitude >= -90 && p.latitude <= 90 && p.longitude >= -180 && p.longitude <= 180;
}

// Haversine formula on a sphere, with degrees turned into radians first. One degree of latitude
// gives about 111319 m. The squared sine also handles the date line: longitudes 179 and -179 count
// as 2 degrees apart, not 358.
double distanciaHaversine(const GeoPonto& a, const GeoPonto& b) {
    const double rad = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * rad;
    const double dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * rad) *
                                                                   std::cos(b.latitude * rad) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kRaioTerraMetros * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

// Latitude goes first, and the decimals need a point because the comma separates the two numbers.
QString pontoParaLink(const GeoPonto& p) {
    return fmt::pointDecimal(p.latitude, 6) + QLatin1Char(',') + fmt::pointDecimal(p.longitude, 6);
}

// The destination comes before the origin in the parameters but after it in the query; both are
// GeoPonto, so swapped arguments would compile and reverse the route.
QUrl googleMapsRouteUri(const QString& base, const GeoPonto& destino, const GeoPonto& origem) {
    QUrl url(semBarraFinal(base) + QStringLiteral("/maps/dir/"));
    url.setQuery(QStringLiteral("api=1&origin=") + pontoParaLink(origem) + QStringLiteral("&destination=") +
                     pontoParaLink(destino),
                 QUrl::StrictMode);
    return url;
}

// With no origin in the query, Google Maps chooses the starting point itself.
QUrl googleMapsDestinationUri(const QString& base, const GeoPonto& destino) {
    QUrl url(semBarraFinal(base) + QStringLiteral("/maps/dir/"));
    url.setQuery(QStringLiteral("api=1&destination=") + pontoParaLink(destino), QUrl::StrictMode);
    return url;
}

bool linkExternoAbrivel(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    return link.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !link.host().isEmpty();
}

QString codigoParaCompartilhar(const JsonObject& row) {
    const QString codigo = toText(row.variant("codigo_cacamba"));
    if (!codigo.isEmpty()) return codigo;
    const QString outro = toText(row.variant("codigo"));
    return outro.isEmpty() ? QStringLiteral("Sem codigo") : outro;
}

QString textoCompartilhamentoCacamba(const QString& codigo, const QUrl& destino) {
    return QString::fromUtf8("\U0001F69B Caçamba ") + codigo + QStringLiteral(" (Varkendal)\n") +
           QString::fromUtf8("\U0001F4CD Localizacao da caçamba:\n") + destino.toString(QUrl::FullyEncoded) +
           QStringLiteral("\n\n") + QString::fromUtf8("\U0001F4E6 Clique e abra a rota no Google Maps");
}

QUrl linkWhatsAppTexto(const QString& host, const QString& texto) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // A host that is not one (blanks, a path) leaves the address invalid: it is not opened.
    url.setHost(host.trimmed(), QUrl::StrictMode);
    url.setPath(QStringLiteral("/"));
    // Encoding the text first keeps its own "&", "=" and line breaks from being read as part of
    // the query: the "&" inside a map link becomes "%26". The five listed characters stay as they
    // are.
    const QByteArray encoded = QUrl::toPercentEncoding(texto, QByteArrayLiteral("!'()*"));
    url.setQuery(QStringLiteral("text=") + QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

}  // namespace cacambas
}  // namespace vk
