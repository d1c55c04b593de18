#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The clock's record listing turned into punch maps: matricula_ponto, data_hora
// ("yyyy-MM-dd HH:mm:ss", local), modo_identificacao, tipo_registro "marcacao", nsr and
// raw_payload, absent keys left out. A punch found only by its time carries data_hora and
// raw_payload alone.
class HenryRegistrosParser {
  public:
    HenryRegistrosParser() = delete;

    static QList<JsonObject> parseResposta(const QString& text);
    // One record ("12]0001234]05/03/2024 08:01:07]3"); nothing when it holds no time.
    static std::optional<JsonObject> parseBloco(const QString& block);
    // A listing time ("05/03/2024 08:01:07", seconds optional; out-of-range fields roll over as
    // on a calendar), else any ISO time, as "yyyy-MM-dd HH:mm:ss".
    static std::optional<QString> dataHora(const QString& text);
};

}  // namespace vk
