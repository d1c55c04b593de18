/*
 * Converts a camera profile to and from its stored JSON map, leaving a field at its default when
 * its key is missing or null and reading channels by the same integer rules as the scale's
 * settings.
 */
#include "domain/entities/balanca_dvr_perfil.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/balanca_config.h"

namespace vk {

namespace balanca_dvr_perfil_detail {

// An empty text is still present; only a non-object map, an absent key or a null gives nullptr.
const Json* present(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace balanca_dvr_perfil_detail

JsonObject BalancaDvrPerfil::toJson() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["nome"] = toStd(nome);
    map["canal1"] = canal1;
    map["canal2"] = canal2;
    return JsonObject(std::move(map));
}

// Text such as "3" is accepted as 3, while 2.5 or "abc" gives 0, the same value a missing channel
// has.
int BalancaDvrPerfil::parseCanal(const JsonObject& value) {
    return BalancaConfig::toInt(value, 0);
}

BalancaDvrPerfil BalancaDvrPerfil::fromJson(const JsonObject& holder) {
    namespace d = balanca_dvr_perfil_detail;
    const Json& map = holder.json();
    BalancaDvrPerfil p;
    if (const Json* v = d::present(map, "id")) p.id = json::textForm(*v);
    if (const Json* v = d::present(map, "nome")) p.nome = json::textForm(*v);
    if (const Json* v = d::present(map, "canal1")) p.canal1 = parseCanal(JsonObject(*v));
    if (const Json* v = d::present(map, "canal2")) p.canal2 = parseCanal(JsonObject(*v));
    return p;
}

}  // namespace vk
