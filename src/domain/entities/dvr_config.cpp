/*
 * Turns a recorder's record into JSON and back. Reading goes through small helpers that treat a
 * missing key, a null and a holder that is no object alike, so a damaged field falls back alone
 * and the rest of the record survives. Both directions must spell the keys the same way: one
 * renamed on a single side would silently read as its default.
 */
#include "domain/entities/dvr_config.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/balanca_config.h"

namespace vk {

namespace dvr_config_detail {

// The pointer leads into `map` itself, so it is good only while that object lives unchanged.
const Json* present(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

QString textOr(const Json& map, const char* key, const QString& fallback) {
    const Json* v = present(map, key);
    return v ? json::textForm(*v) : fallback;
}

// The fallback serves twice: for an absent key here, and inside toInt for a value it cannot read.
int channelOr(const Json& map, const char* key, int fallback) {
    const Json* v = present(map, key);
    return v ? BalancaConfig::toInt(JsonObject(*v), fallback) : fallback;
}

}  // namespace dvr_config_detail

JsonObject DvrConfig::toJson() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["nome"] = toStd(nome);
    map["ip"] = toStd(ip);
    map["usuario"] = toStd(usuario);
    map["canal_tara"] = canalTara;
    map["canal_bruto"] = canalBruto;
    // No prefix becomes an explicit null, which present() reads back as none.
    map["prefixo_rede"] = prefixoRede ? Json(toStd(*prefixoRede)) : Json(nullptr);
    map["stream_leve"] = streamLeve;
    return JsonObject(std::move(map));
}

DvrConfig DvrConfig::fromJson(const JsonObject& holder) {
    namespace d = dvr_config_detail;
    const Json& map = holder.json();
    DvrConfig c;
    c.id = d::textOr(map, "id", QString());
    c.nome = d::textOr(map, "nome", QString());
    c.ip = d::textOr(map, "ip", QString());
    c.usuario = d::textOr(map, "usuario", QStringLiteral("admin"));
    c.canalTara = d::channelOr(map, "canal_tara", 1);
    c.canalBruto = d::channelOr(map, "canal_bruto", 2);
    // A prefix of another type is read as none rather than failing the whole register: the
    // next save writes the list back, and every other recorder would be lost with it.
    if (const Json* prefix = d::present(map, "prefixo_rede"); prefix && prefix->is_string())
        c.prefixoRede = toQString(prefix->get<std::string>()).trimmed();
    // A value of another type, such as 1 or "true", turns the flag off.
    if (const Json* leve = d::present(map, "stream_leve"))
        c.streamLeve = leve->is_boolean() && leve->get<bool>();
    return c;
}

}  // namespace vk
