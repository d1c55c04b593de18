#pragma once

#include "core/json/json_object.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The supplies category that holds bags, pallets and other packaging a load leaves with.
// Names are compared trimmed, lower-cased, without accents and with single blanks.
bool isCategoriaEmbalagensLogistica(const QString& nome);
// The id of the first category whose name is that category; none when there is none.
std::optional<qint64> idCategoriaEmbalagensLogistica(const QList<JsonObject>& categorias);
// Whether the item sits in that category: by its "categoria_id" when it has one, else by the
// category's name (from nomesPorId, or the item's own "categoria_nome").
bool itemPertenceEmbalagensLogistica(const JsonObject& item, std::optional<qint64> categoriaId,
                                     const QHash<qint64, QString>& nomesPorId);

// An integer member: an integer, or its text parsed as a decimal integer; none otherwise.
std::optional<qint64> embalagemInteiro(const JsonObject& object, const char* key);

}  // namespace vk
