#include "domain/entities/pix_cadastro_gaps.h"

#include <QMetaType>
#include <QVariant>

namespace vk {

namespace pix_cadastro_gaps_detail {

QString memberText(const JsonObject& json, JsonObject::Keys keys) {
    const QVariant v = json.variant(keys);
    if (!v.isValid() || v.isNull()) return {};
    const int type = v.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList) return {};
    return v.toString();
}

int digitCount(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++n;
    return n;
}

void judge(bool present, const PixCadastroFieldPolicy& rule, bool& blocks, bool& warns) {
    if (present) return;
    if (!rule.aceitarSem)
        blocks = true;
    else if (rule.avisar)
        warns = true;
}

}  // namespace pix_cadastro_gaps_detail

bool PixCadastroGaps::documentoPresente(const std::optional<JsonObject>& usuario) {
    if (!usuario) return false;
    if (usuario->integer({"documentos_count", "documentosCount"}, 0) > 0) return true;
    const QVariant docs = usuario->variant("documentos");
    return docs.typeId() == QMetaType::QVariantList && !docs.toList().isEmpty();
}

bool PixCadastroGaps::fotoPresente(const std::optional<JsonObject>& usuario) {
    namespace d = pix_cadastro_gaps_detail;
    if (!usuario) return false;
    for (const char* key : {"tem_foto", "temFoto"}) {
        const QVariant flag = usuario->variant(key);
        if (flag.typeId() == QMetaType::Bool && flag.toBool()) return true;
    }
    return !d::memberText(*usuario, {"foto_url", "fotoUrl"}).trimmed().isEmpty() ||
           !d::memberText(*usuario, {"foto_path", "fotoPath"}).trimmed().isEmpty();
}

bool PixCadastroGaps::enderecoPresente(const std::optional<JsonObject>& usuario) {
    namespace d = pix_cadastro_gaps_detail;
    if (!usuario || usuario->variant("endereco").typeId() != QMetaType::QVariantMap) return false;
    const JsonObject endereco = usuario->object("endereco");
    const QString cidade = d::memberText(endereco, {"cidade", "city"});
    const QString rua = d::memberText(endereco, {"logradouro", "rua", "street"});
    return !cidade.trimmed().isEmpty() || !rua.trimmed().isEmpty() ||
           d::digitCount(d::memberText(endereco, {"cep"})) == 8;
}

PixCadastroGaps PixCadastroGaps::evaluate(const PixCadastroPolicy& policy,
                                          const std::optional<JsonObject>& usuario) {
    namespace d = pix_cadastro_gaps_detail;
    PixCadastroGaps gaps;
    d::judge(enderecoPresente(usuario), policy.endereco, gaps.enderecoBloqueia, gaps.enderecoAvisa);
    d::judge(fotoPresente(usuario), policy.foto, gaps.fotoBloqueia, gaps.fotoAvisa);
    d::judge(documentoPresente(usuario), policy.documento, gaps.documentoBloqueia, gaps.documentoAvisa);
    return gaps;
}

}  // namespace vk
