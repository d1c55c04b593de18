/*
 * Turns the server's pay forecast into PrevisaoPagamento values and tells whether one is still
 * open. Each date is stored as text first and its day is then derived from that stored text, while
 * amounts go through numero. The breakdown is built by apuracaoDe and attached when its member is
 * an object. No error is reported: what does not read ends up empty, none or 0.
 */
#include "domain/entities/previsao_pagamento.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/dia_de_texto.h"

namespace vk {

namespace previsao_pagamento_detail {

// The member's text as written and trimmed; empty when absent, null, a list or an object.
QString texto(const Json& object, const char* key) {
    const Json* v = json::firstPresent(object, {key});
    if (!v || v->is_array() || v->is_object()) return {};
    return json::stringValue(*v);
}

std::optional<double> numero(const Json& object, const char* key) {
    const Json* v = json::firstPresent(object, {key});
    // A missing member and an unreadable one both give none, which leaves the fallback to the
    // caller: valorBruto stays none, while the advances and extra days become 0.
    return v ? json::readNumber(*v) : std::nullopt;
}

PrevisaoPagamento::Apuracao apuracaoDe(const Json& detalhe) {
    PrevisaoPagamento::Apuracao a;
    a.valorBruto = numero(detalhe, "valor_bruto");
    a.adiantamentos = numero(detalhe, "adiantamentos").value_or(0.0);
    a.diasExtra = numero(detalhe, "dias_extra").value_or(0.0);
    // The same member is read a second time as text, so a value that counts as 0 above can still
    // be shown as it was written.
    a.adiantamentosTexto = texto(detalhe, "adiantamentos");
    a.diasExtraTexto = texto(detalhe, "dias_extra");
    a.diasComPresencaTexto = texto(detalhe, "dias_com_presenca");
    a.diasUteisEsperadosTexto = texto(detalhe, "dias_uteis_esperados");
    return a;
}

}  // namespace previsao_pagamento_detail

namespace pp_d = previsao_pagamento_detail;

bool PrevisaoPagamento::aberta() const {
    // The lowering works on a copy, so "Atrasado" matches while status keeps the server's case. An
    // empty status is not open.
    const QString s = status.toLower();
    return s == QLatin1String("pendente") || s == QLatin1String("atrasado");
}

PrevisaoPagamento PrevisaoPagamento::fromJson(const JsonObject& previsao) {
    const Json& p = previsao.json();
    PrevisaoPagamento r;
    if (!p.is_object()) return r;
    r.status = pp_d::texto(p, "status");
    r.dataVencimentoTexto = pp_d::texto(p, "data_vencimento");
    r.diaVencimento = diaDeTexto(r.dataVencimentoTexto);
    r.valorPrevisto = pp_d::numero(p, "valor_previsto");
    r.periodoInicioTexto = pp_d::texto(p, "periodo_inicio");
    r.periodoFimTexto = pp_d::texto(p, "periodo_fim");
    r.diaInicio = diaDeTexto(r.periodoInicioTexto);
    // A null or a list leaves apuracao unset, which keeps "no breakdown" apart from a breakdown
    // whose amounts are 0.
    if (const auto detalhe = p.find("detalhe_apuracao"); detalhe != p.end() && detalhe->is_object())
        r.apuracao = pp_d::apuracaoDe(*detalhe);
    return r;
}

QList<PrevisaoPagamento> PrevisaoPagamento::fromJsonList(const QList<JsonObject>& previsoes) {
    QList<PrevisaoPagamento> out;
    out.reserve(previsoes.size());
    // Each entry gives one forecast in the same order; one that is not an object would give a
    // default forecast, not a gap.
    for (const JsonObject& p : previsoes) out.append(fromJson(p));
    return out;
}

}  // namespace vk
