/*
 * Converts between the server's JSON for a link and the PontoVinculo value. Ids go through idOf,
 * which turns anything unreadable into none, and the other members are read as text. Writing is
 * not the mirror of reading: id and nomeDispositivo are read but not written, so a link sent back
 * does not carry them.
 */
#include "domain/entities/ponto_vinculo.h"

#include "core/json/json_object.h"

namespace vk {

namespace ponto_vinculo_detail {

// An integer id when the member holds one (also as its text); none otherwise.
std::optional<qint64> idOf(const JsonObject& link, const char* key) {
    if (!link.contains(key)) return std::nullopt;
    bool ok = false;
    // Parsing the text lets 7 and "7" both give 7. The ok flag is what tells a real 0 from a text
    // such as "7a", for which toLongLong also returns 0.
    const qint64 value = link.text(key).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace ponto_vinculo_detail

PontoVinculo PontoVinculo::fromJson(const JsonObject& link) {
    PontoVinculo v;
    v.id = ponto_vinculo_detail::idOf(link, "id");
    v.codigoFuncionario = ponto_vinculo_detail::idOf(link, "codigo_funcionario");
    v.pontoDispositivoId = ponto_vinculo_detail::idOf(link, "ponto_dispositivo_id");
    v.matriculaPonto = link.text("matricula_ponto");
    v.statusSync = link.text("status_sync");
    // The test leaves ultimoErro unset when the member is missing; without it the field would hold
    // a text for every link and toJson would always send "ultimo_erro".
    if (link.contains("ultimo_erro")) v.ultimoErro = link.text("ultimo_erro");
    v.nomeDispositivo = link.text("nome_dispositivo");
    return v;
}

QList<PontoVinculo> PontoVinculo::fromJsonList(const QList<JsonObject>& links) {
    QList<PontoVinculo> out;
    out.reserve(links.size());
    for (const JsonObject& link : links) out << fromJson(link);
    return out;
}

JsonObject PontoVinculo::toJson() const {
    JsonObject link;
    if (codigoFuncionario) link.set("codigo_funcionario", *codigoFuncionario);
    if (pontoDispositivoId) link.set("ponto_dispositivo_id", *pontoDispositivoId);
    link.set("matricula_ponto", matriculaPonto).set("status_sync", statusSync);
    if (ultimoErro) link.set("ultimo_erro", *ultimoErro);
    return link;
}

}  // namespace vk
