#pragma once

#include "presentation/features/sales/utils/cacambas_rows.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// This machine's copy of the skips' pin colours, in the preference store as one JSON object
// from skip id to "#RRGGBB". It only grows: every colour chosen here is kept, also once the
// server took it.
class CacambaMarkerColorPrefs {
  public:
    CacambaMarkerColorPrefs() = delete;
    static const QString& chave();

    // An unreadable store counts as empty; unreadable members are skipped.
    static QCoro::Task<QMap<qint64, cacambas::Cor>> carregarTodas();
    // Rewrites the whole store with that skip's colour set (unreadable members go away).
    static QCoro::Task<void> salvarCor(qint64 cacambaId, cacambas::Cor cor);

    // "#1e88e5", "1E88E5" and "FF1E88E5" read; six digits are opaque; anything else is nothing.
    static std::optional<cacambas::Cor> corDeHex(const std::optional<QString>& text);
    // "#" and the red, green and blue bytes in upper case (no alpha).
    static QString corParaHex(cacambas::Cor cor);
};

// The pin colour of every skip the lists mention. The first readable server colour wins, looked
// for in the skip rows, then the map rows, then the history rows; the local copy only stands in
// for a skip none of whose rows carries one; else the default colour.
QMap<qint64, cacambas::Cor> mesclarCoresMarcadores(const QMap<qint64, cacambas::Cor>& locais,
                                                   const QList<JsonObject>& cacambas,
                                                   const QList<JsonObject>& mapa,
                                                   const QList<JsonObject>& historico);

}  // namespace vk
