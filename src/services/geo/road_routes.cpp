/*
 * Asks an OSRM service for a driving route and turns its GeoJSON answer into points, metres and
 * seconds. tracarRota builds the path with osrmRoutePath, sends one GET and hands a 2xx body to
 * lerRotaOsrm, which does no network work and so can be run on stored bytes. A failed request,
 * another status or an answer without points ends as an empty optional.
 */
#include "services/geo/road_routes.h"

#include "core/http/address_text.h"
#include "core/http/http_client.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"

#include <QLocale>

#include <cmath>
#include <memory>

namespace vk::road_routes {

namespace road_routes_detail {

// A JSON value read as a real number: a number, or a text that reads as one when trimmed.
std::optional<double> numeroJson(const Json& value) {
    if (value.is_number()) return value.get<double>();
    // The routing service writes its figures in the point notation, never grouped.
    if (value.is_string()) return json::readPointDecimal(json::textForm(value));
    return std::nullopt;
}

}  // namespace road_routes_detail

namespace rrd = road_routes_detail;

QString numeroOsrm(double value) {
    // The 'f' format keeps exponents out of the path; -49 comes out as "-49" and gets ".0", while
    // -49.25 stays as it is.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString osrmRoutePath(const GeoPonto& origem, const GeoPonto& destino) {
    return QStringLiteral("/route/v1/driving/") + numeroOsrm(origem.longitude) + QLatin1Char(',') +
           numeroOsrm(origem.latitude) + QLatin1Char(';') + numeroOsrm(destino.longitude) + QLatin1Char(',') +
           numeroOsrm(destino.latitude);
}

std::optional<RotaMapaResultado> lerRotaOsrm(const QByteArray& body) {
    const Json answer = parseJson(body);
    if (!answer.is_object()) return std::nullopt;
    const auto routes = answer.find("routes");
    if (routes == answer.end() || !routes->is_array() || routes->empty() || !routes->front().is_object())
        return std::nullopt;
    const Json& route = routes->front();
    RotaMapaResultado out;
    const auto geometry = route.find("geometry");
    if (geometry != route.end() && geometry->is_object()) {
        const auto coords = geometry->find("coordinates");
        if (coords != geometry->end() && coords->is_array()) {
            for (const Json& pair : *coords) {
                if (!pair.is_array() || pair.size() < 2) continue;
                const auto lon = rrd::numeroJson(pair[0]);
                const auto lat = rrd::numeroJson(pair[1]);
                // GeoJSON puts longitude first and GeoPonto latitude first, so [-49.27, -25.43]
                // becomes {-25.43, -49.27}. A pair with one unreadable half is dropped and the
                // others are kept.
                if (lon && lat) out.pontos.append(GeoPonto{*lat, *lon});
            }
        }
    }
    if (out.pontos.isEmpty()) return std::nullopt;
    // A missing or unreadable figure becomes 0 instead of discarding a route whose points can be
    // drawn.
    const auto numero = [&](const char* key) {
        const auto it = route.find(key);
        return it == route.end() ? 0.0 : rrd::numeroJson(*it).value_or(0.0);
    };
    out.distanciaMetros = numero("distance");
    out.duracaoSegundos = numero("duration");
    return out;
}

QCoro::Task<std::optional<RotaMapaResultado>> tracarRota(QString baseUrl, GeoPonto origem, GeoPonto destino) {
    http::ClientOptions options;
    options.baseUrl = semBarraFinal(baseUrl);
    options.sendTimeoutMs = kSendTimeoutMs;
    options.receiveTimeoutMs = kReceiveTimeoutMs;
    options.totalTimeoutMs = kTotalTimeoutMs;
    options.maxBodyBytes = kMaxBodyBytes;
    auto client = std::make_unique<http::HttpClient>(std::move(options));
    // Full overview asks for the unsimplified line, and geojson for the coordinate arrays
    // lerRotaOsrm reads, in place of OSRM's default encoded polyline.
    const QList<QPair<QString, QString>> query{{QStringLiteral("overview"), QStringLiteral("full")},
                                               {QStringLiteral("geometries"), QStringLiteral("geojson")}};
    const QString path = osrmRoutePath(origem, destino);
    std::optional<http::HttpResponse> response;
    try {
        response = co_await client->get(path, query);
    } catch (const std::exception&) {
        // read-default: a route drawn on the map only; none draws no route
        co_return std::nullopt;
    }
    if (!response || response->statusCode < 200 || response->statusCode > 299) co_return std::nullopt;
    co_return lerRotaOsrm(response->body);
}

}  // namespace vk::road_routes
