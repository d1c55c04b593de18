#include "domain/entities/pix_cadastro_policy.h"

#include "core/json/json.h"

#include <QMetaType>

namespace vk {

namespace pix_cadastro_policy_detail {

PixCadastroPolicy g_cached;
bool g_loaded = false;

bool isObjectMember(const JsonObject& json, const char* key) {
    return json.variant(key).typeId() == QMetaType::QVariantMap;
}

}  // namespace pix_cadastro_policy_detail

bool PixCadastroFieldPolicy::toBool(const QVariant& value, bool fallback) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble() != 0.0;
        default:
            break;
    }
    const QString text =
        (value.isValid() && !value.isNull() ? value.toString() : QString()).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("sim") ||
        text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("nao") ||
        text == QStringLiteral("não") || text == QLatin1String("no"))
        return false;
    return fallback;
}

PixCadastroFieldPolicy PixCadastroFieldPolicy::fromJson(const std::optional<JsonObject>& json) {
    if (!json) return {};
    PixCadastroFieldPolicy p;
    p.aceitarSem = toBool(json->variant({"aceitar_sem", "aceitarSem"}), true);
    p.avisar = toBool(json->variant("avisar"), false);
    return p;
}

JsonObject PixCadastroFieldPolicy::toJson() const {
    Json j = Json::object();
    j["aceitar_sem"] = aceitarSem;
    j["avisar"] = avisar;
    return JsonObject(std::move(j));
}

PixCadastroPolicy PixCadastroPolicy::fromJson(const std::optional<JsonObject>& json) {
    namespace d = pix_cadastro_policy_detail;
    if (!json || json->isEmpty()) return {};
    const JsonObject& m = *json;
    // Only the address keys tell that a map is a policy at all.
    if (!m.contains({"pix_cad_aceitar_sem_endereco", "aceitar_sem_endereco"}) &&
        !d::isObjectMember(m, "endereco"))
        return {};
    if (d::isObjectMember(m, "endereco") || d::isObjectMember(m, "foto") ||
        d::isObjectMember(m, "documento")) {
        auto item = [&m](const char* key) {
            return d::isObjectMember(m, key) ? PixCadastroFieldPolicy::fromJson(m.object(key))
                                             : PixCadastroFieldPolicy{};
        };
        return {item("endereco"), item("foto"), item("documento")};
    }
    auto flat = [&m](JsonObject::Keys aceitar, JsonObject::Keys avisar) {
        PixCadastroFieldPolicy p;
        p.aceitarSem = PixCadastroFieldPolicy::toBool(m.variant(aceitar), true);
        p.avisar = PixCadastroFieldPolicy::toBool(m.variant(avisar), false);
        return p;
    };
    PixCadastroPolicy policy;
    policy.endereco = flat({"pix_cad_aceitar_sem_endereco", "aceitar_sem_endereco"},
                           {"pix_cad_avisar_endereco", "avisar_endereco"});
    policy.foto =
        flat({"pix_cad_aceitar_sem_foto", "aceitar_sem_foto"}, {"pix_cad_avisar_foto", "avisar_foto"});
    policy.documento = flat({"pix_cad_aceitar_sem_doc", "aceitar_sem_doc", "aceitar_sem_documento"},
                            {"pix_cad_avisar_doc", "avisar_doc", "avisar_documento"});
    return policy;
}

JsonObject PixCadastroPolicy::toJson() const {
    Json j = Json::object();
    j["endereco"] = endereco.toJson().json();
    j["foto"] = foto.toJson().json();
    j["documento"] = documento.toJson().json();
    return JsonObject(std::move(j));
}

JsonObject PixCadastroPolicy::toApiPayload() const {
    Json j = Json::object();
    j["aceitar_sem_endereco"] = endereco.aceitarSem;
    j["avisar_endereco"] = endereco.avisar;
    j["aceitar_sem_foto"] = foto.aceitarSem;
    j["avisar_foto"] = foto.avisar;
    j["aceitar_sem_doc"] = documento.aceitarSem;
    j["avisar_doc"] = documento.avisar;
    return JsonObject(std::move(j));
}

PixCadastroPolicy PixCadastroPolicy::copyWith(std::optional<PixCadastroFieldPolicy> e,
                                              std::optional<PixCadastroFieldPolicy> f,
                                              std::optional<PixCadastroFieldPolicy> d) const {
    PixCadastroPolicy copy = *this;
    if (e) copy.endereco = *e;
    if (f) copy.foto = *f;
    if (d) copy.documento = *d;
    return copy;
}

PixCadastroPolicy PixCadastroPolicyCache::cached() {
    return pix_cadastro_policy_detail::g_cached;
}

bool PixCadastroPolicyCache::loaded() {
    return pix_cadastro_policy_detail::g_loaded;
}

void PixCadastroPolicyCache::store(const PixCadastroPolicy& policy) {
    pix_cadastro_policy_detail::g_cached = policy;
    pix_cadastro_policy_detail::g_loaded = true;
}

void PixCadastroPolicyCache::resetForTests() {
    pix_cadastro_policy_detail::g_cached = {};
    pix_cadastro_policy_detail::g_loaded = false;
}

}  // namespace vk
