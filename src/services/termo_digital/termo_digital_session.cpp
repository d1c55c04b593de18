/*
 * Writes a term's payload as the JSON the rest of the program passes on, and gives the term's
 * small text rules: date format, phase name and default login. The full form carries the lines,
 * photos, people and totals; the extras form repeats just the flow and load fields. Both write
 * several fields under a camelCase and a snake_case key with the same value, so a change to one
 * spelling has to be made to the other. Nothing here keeps state.
 */
#include "services/termo_digital/termo_digital_session.h"

#include "core/json/json.h"

namespace vk {

namespace termo_digital_payload_detail {

// An absent date and an invalid one both become JSON null, so the key stays in the object and no
// empty text passes for a date.
Json isoOrNull(const std::optional<QDateTime>& moment) {
    if (!moment || !moment->isValid()) return nullptr;
    return toStd(termoIsoDateTime(*moment));
}

}  // namespace termo_digital_payload_detail

QString termoIsoDateTime(const QDateTime& moment) {
    return moment.toString(Qt::ISODateWithMs);
}

// Trimmed and compared in lower case, so " Carga_Saida " counts; a blank or unknown flow does not.
bool TermoDigitalPayload::isCargaSaida() const {
    return tipoFluxo.trimmed().toLower() == QLatin1String("carga_saida");
}

JsonObject TermoDigitalPayload::toJson() const {
    namespace d = termo_digital_payload_detail;
    Json j = Json::object();
    j["orderNumber"] = toStd(orderNumber);
    j["textoLegal"] = toStd(textoLegal);
    Json lista = Json::array();
    for (const TermoDigitalItem& item : itens) lista.push_back(item.toJson().json());
    j["itens"] = std::move(lista);
    // Left out when there are no load photos, unlike "itens", which is written even as an empty
    // array.
    if (!imagensExtras.isEmpty()) {
        Json extras = Json::array();
        for (const TermoDigitalItemImagem& imagem : imagensExtras) extras.push_back(imagem.toJson().json());
        j["imagensExtras"] = std::move(extras);
    }
    j["nomeQuemTrouxe"] = toStd(nomeQuemTrouxe);
    j["documentoQuemTrouxe"] = toStd(documentoQuemTrouxe);
    j["nomeBeneficiario"] = toStd(nomeBeneficiario);
    j["documentoBeneficiario"] = toStd(documentoBeneficiario);
    j["chavePix"] = toStd(chavePix);
    j["nomeEmpresa"] = toStd(nomeEmpresa);
    // An unknown total is null, which keeps it apart from a total of 0.
    j["totalPedido"] = totalPedido ? Json(*totalPedido) : Json(nullptr);
    j["dataHoraPedido"] = d::isoOrNull(dataHoraPedido);
    j["tipoFluxo"] = toStd(tipoFluxo);
    j["tipo_fluxo"] = toStd(tipoFluxo);
    j["placa"] = toStd(placa);
    j["motoristaNome"] = toStd(motoristaNome);
    j["motorista_nome"] = toStd(motoristaNome);
    j["motoristaDocumento"] = toStd(motoristaDocumento);
    j["motorista_documento"] = toStd(motoristaDocumento);
    j["destinatarioNome"] = toStd(destinatarioNome);
    j["destinatario_nome"] = toStd(destinatarioNome);
    j["responsavelMarcacao"] = toStd(responsavelMarcacao);
    j["responsavel_marcacao"] = toStd(responsavelMarcacao);
    // A blank name, or a quantity that is missing, zero or negative, leaves its key out instead of
    // sending null.
    if (!embalagemCargaNome.trimmed().isEmpty())
        j["embalagem_carga_nome"] = toStd(embalagemCargaNome.trimmed());
    if (embalagemCargaQtd && *embalagemCargaQtd > 0) j["embalagem_carga_qtd"] = *embalagemCargaQtd;
    return JsonObject(std::move(j));
}

JsonObject TermoDigitalPayload::toSigvelApiExtras() const {
    namespace d = termo_digital_payload_detail;
    Json j = Json::object();
    j["tipo_fluxo"] = toStd(tipoFluxo);
    j["tipoFluxo"] = toStd(tipoFluxo);
    j["placa"] = toStd(placa);
    j["motorista_nome"] = toStd(motoristaNome);
    j["motoristaNome"] = toStd(motoristaNome);
    j["motorista_documento"] = toStd(motoristaDocumento);
    j["motoristaDocumento"] = toStd(motoristaDocumento);
    j["destinatario_nome"] = toStd(destinatarioNome);
    j["destinatarioNome"] = toStd(destinatarioNome);
    j["responsavel_marcacao"] = toStd(responsavelMarcacao);
    j["responsavelMarcacao"] = toStd(responsavelMarcacao);
    // The extras send the payload's order date under the load-date names; the full form calls it
    // "dataHoraPedido".
    j["data_hora_carga"] = d::isoOrNull(dataHoraPedido);
    j["dataHoraCarga"] = d::isoOrNull(dataHoraPedido);
    if (!embalagemCargaNome.trimmed().isEmpty())
        j["embalagem_carga_nome"] = toStd(embalagemCargaNome.trimmed());
    if (embalagemCargaQtd && *embalagemCargaQtd > 0) j["embalagem_carga_qtd"] = *embalagemCargaQtd;
    return JsonObject(std::move(j));
}

QString termoDigitalFaseTexto(TermoDigitalFase fase) {
    const char* nome = "aguardandoCliente";
    // With no default branch, a compiler that warns about unhandled enum values can point here
    // when a phase is added.
    switch (fase) {
        case TermoDigitalFase::aguardandoCliente:
            nome = "aguardandoCliente";
            break;
        case TermoDigitalFase::lendo:
            nome = "lendo";
            break;
        case TermoDigitalFase::assinado:
            nome = "assinado";
            break;
        case TermoDigitalFase::selfieCapturada:
            nome = "selfieCapturada";
            break;
        case TermoDigitalFase::aceito:
            nome = "aceito";
            break;
        case TermoDigitalFase::cancelado:
            nome = "cancelado";
            break;
    }
    return QStringLiteral("TermoDigitalFase.") + QLatin1String(nome);
}

QString TermoDigitalSession::loginOuPadrao(const QString& login) {
    const QString t = login.trimmed();
    return t.isEmpty() ? QStringLiteral("operador") : t;
}

}  // namespace vk
