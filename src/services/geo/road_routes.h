#pragma once

// Road routes from the public OSRM routing service: the request path and the reading of its
// answer, free of any screen. A fresh client per request, nothing cached between them, no
// header of the company server.
#include "services/geo/public_geo_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A road route: its points in driving order, metres and seconds.
struct RotaMapaResultado {
    QList<GeoPonto> pontos;
    double distanciaMetros = 0;
    double duracaoSegundos = 0;
    bool operator==(const RotaMapaResultado&) const = default;
};

namespace road_routes {

inline constexpr int kSendTimeoutMs = 8000;
inline constexpr int kReceiveTimeoutMs = 12000;
// The whole request, and the most answer read (a long route's full geometry stays well below).
inline constexpr int kTotalTimeoutMs = 30000;
inline constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

// The shortest decimal text that reads back as the value, always with a decimal part.
QString numeroOsrm(double value);
// "/route/v1/driving/<lon>,<lat>;<lon>,<lat>".
QString osrmRoutePath(const GeoPonto& origem, const GeoPonto& destino);
// The first route of an answer, when at least one of its coordinate pairs reads.
std::optional<RotaMapaResultado> lerRotaOsrm(const QByteArray& body);

// The driving route between two points on the service at baseUrl; none on any failure
// (connection, time-out, a status outside 200..299, no route, no readable point). Never retried.
QCoro::Task<std::optional<RotaMapaResultado>> tracarRota(QString baseUrl, GeoPonto origem, GeoPonto destino);

}  // namespace road_routes
}  // namespace vk
