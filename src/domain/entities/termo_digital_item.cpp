/*
 * Turns the photos and material lines of a digital term into the JSON objects the term carries. A
 * photo starts as raw bytes, is compressed and becomes a Base64 data URL; a line then writes its
 * own fields and, when asked, nests the objects of its photos. Keys that exist in two spellings
 * get the same value, so both must change together.
 */
#include "domain/entities/termo_digital_item.h"

#include "core/json/json.h"
#include "utils/image_upload_compress.h"

namespace vk {

JsonObject TermoDigitalItemImagem::toJson() const {
    Json j = Json::object();
    j["tipo"] = toStd(tipo);
    j["data_url"] = toStd(dataUrl);
    j["dataUrl"] = toStd(dataUrl);
    return JsonObject(std::move(j));
}

JsonObject TermoDigitalItem::toJson(bool incluirImagens) const {
    Json j = Json::object();
    j["nome"] = toStd(nome);
    j["quantidade"] = quantidade;
    j["unidade"] = toStd(unidade);
    j["valor_unitario"] = valorUnitario;
    j["valorUnitario"] = valorUnitario;
    const QString embalagem = embalagemNome.trimmed();
    if (!embalagem.isEmpty()) {
        j["embalagem_nome"] = toStd(embalagem);
        j["embalagemNome"] = toStd(embalagem);
    }
    // Does not depend on the name above: a quantity over 0 is written even when the packaging name
    // was blank and left out.
    if (embalagemQtd && *embalagemQtd > 0) {
        j["embalagem_qtd"] = *embalagemQtd;
        j["embalagemQtd"] = *embalagemQtd;
    }
    // Written even when the photos are left out, so a reader of the short form can still tell that
    // the line has some.
    j["temImagens"] = temImagens();
    if (incluirImagens) {
        Json fotos = Json::array();
        for (const TermoDigitalItemImagem& imagem : imagens) fotos.push_back(imagem.toJson().json());
        j["imagens"] = std::move(fotos);
    }
    return JsonObject(std::move(j));
}

QString termoDataUrlJpeg(const QByteArray& bytes) {
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

std::optional<TermoDigitalItemImagem> imagemBytesParaSigvel(const QByteArray& bytes, const QString& tipo) {
    if (bytes.isEmpty()) return std::nullopt;
    try {
        const QByteArray comprimido = compressImageForUpload(bytes);
        if (comprimido.isEmpty()) return std::nullopt;
        return TermoDigitalItemImagem{tipo, termoDataUrlJpeg(comprimido)};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace vk
