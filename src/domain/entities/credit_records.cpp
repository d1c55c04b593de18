#include "domain/entities/credit_records.h"

#include "core/json/json_object.h"
#include "core/json/json_readers.h"

namespace vk {

namespace credit_records_detail {

const Json& member(const Json& object, const char* key) {
    static const Json empty = Json::object();
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object()) return empty;
    return *it;
}

QString text(const Json& object, const char* key, const QString& fallback = {}) {
    const QString value = json::stringOf(object, {key});
    return value.isEmpty() ? fallback : value;
}

qint64 integer(const Json& object, const char* key) {
    return json::intOf(object, {key});
}

double decimal(const Json& object, const char* key) {
    return json::doubleOf(object, {key});
}

double decimalOf(const Json& object, std::initializer_list<const char*> keys) {
    return json::doubleOf(object, keys);
}

QStringList texts(const Json& object, const char* key) {
    QStringList out;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return out;
    for (const Json& element : *it)
        if (!element.is_null()) out.append(json::stringValue(element));
    return out;
}

// Counts come as numbers or texts; a text that is not an integer literal counts 0.
qint64 countFromText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return 0;
    return json::parseIntText(json::textForm(*it));
}

}  // namespace credit_records_detail

CreditoConcessaoSimulacao CreditoConcessaoSimulacao::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& cliente = credit_records_detail::member(root, "cliente");
    const Json& operacao = credit_records_detail::member(root, "operacao");
    const Json& scores = credit_records_detail::member(root, "scores");
    const Json& indicadores = credit_records_detail::member(root, "indicadores");
    const Json& limites = credit_records_detail::member(root, "limites");
    const Json& decisao = credit_records_detail::member(root, "decisao");

    CreditoConcessaoSimulacao s;
    s.algoritmoVersao = credit_records_detail::text(root, "algoritmoVersao");
    s.clienteNome = credit_records_detail::text(cliente, "nome");
    s.valorSolicitado = credit_records_detail::decimal(operacao, "valorSolicitado");
    s.finalidade = credit_records_detail::text(operacao, "finalidade");
    s.scoreComercial = credit_records_detail::integer(scores, "comercial");
    s.scoreConfianca = credit_records_detail::integer(scores, "confianca");
    s.scoreExposicao = credit_records_detail::integer(scores, "exposicao");
    s.exposicaoFinanceira = credit_records_detail::decimal(indicadores, "exposicaoFinanceira");
    s.maiorCreditoQuitado = credit_records_detail::decimal(indicadores, "maiorCreditoQuitado");
    s.ciclosTotal = credit_records_detail::integer(indicadores, "ciclosTotal");
    s.ciclosQuitados = credit_records_detail::integer(indicadores, "ciclosQuitados");
    s.limiteCalculadoV2 = credit_records_detail::decimal(limites, "calculadoV2");
    s.decisaoCodigo = credit_records_detail::text(decisao, "codigo", s.decisaoCodigo);
    s.decisaoEmoji = credit_records_detail::text(decisao, "emoji", s.decisaoEmoji);
    s.decisaoRotulo = credit_records_detail::text(decisao, "rotulo", s.decisaoRotulo);
    s.classificacaoRisco = credit_records_detail::text(decisao, "classificacaoRisco");
    s.condicoes = credit_records_detail::texts(decisao, "condicoes");
    s.motivos = credit_records_detail::texts(decisao, "motivos");
    if (const auto it = root.find("solicitacaoId"); it != root.end() && it->is_number())
        s.solicitacaoId = json::parseInt(*it);
    return s;
}

CreditoPerfilCliente CreditoPerfilCliente::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& scores = credit_records_detail::member(root, "scores");
    const Json& limites = credit_records_detail::member(root, "limites");
    const Json& ind = credit_records_detail::member(root, "indicadores");

    CreditoPerfilCliente p;
    p.algoritmoVersao = credit_records_detail::text(root, "algoritmoVersao");
    p.scoreComercial = credit_records_detail::integer(scores, "comercial");
    p.scoreConfianca = credit_records_detail::integer(scores, "confianca");
    p.scoreExposicao = credit_records_detail::integer(scores, "exposicao");
    p.scoreLegadoTotal = credit_records_detail::integer(scores, "legadoTotal");
    p.classificacaoRisco = credit_records_detail::text(root, "classificacaoRisco");
    p.limiteCalculadoV2 = credit_records_detail::decimal(limites, "calculadoV2");
    p.limiteCalculadoLegado = credit_records_detail::decimal(limites, "calculadoLegado");
    p.saldoAtual = credit_records_detail::decimal(ind, "saldoAtual");
    p.exposicaoFinanceira = credit_records_detail::decimal(ind, "exposicaoFinanceira");
    p.maiorCreditoQuitado = credit_records_detail::decimal(ind, "maiorCreditoQuitado");
    p.ciclosTotal = credit_records_detail::integer(ind, "ciclosTotal");
    p.ciclosQuitados = credit_records_detail::integer(ind, "ciclosQuitados");
    if (const auto it = ind.find("notaProvisoria"); it != ind.end()) p.notaProvisoria = json::isTrue(*it);
    p.tcdMedioPct = credit_records_detail::decimalOf(ind, {"tcdMedioPct", "tcd_medio_pct"});
    p.abatePonderado12mPct = credit_records_detail::decimalOf(
        ind, {"abatePonderado12mPct", "abateIndice12mPct", "abate_ponderado_12m_pct"});
    p.dividaRelativaMeses =
        credit_records_detail::decimalOf(ind, {"dividaRelativaMeses", "divida_relativa_meses"});
    p.tendenciaComercialPct =
        credit_records_detail::decimalOf(ind, {"tendenciaComercialPct", "tendencia_comercial_pct"});
    const QString rotulo = json::stringOf(ind, {"tendenciaComercialRotulo", "tendencia_comercial_rotulo"});
    if (!rotulo.isEmpty()) p.tendenciaComercialRotulo = rotulo;
    p.abateIndice3mPct = credit_records_detail::decimalOf(ind, {"abateIndice3mPct", "abate_indice_3m_pct"});
    p.movimentacaoMediaMensal =
        credit_records_detail::decimalOf(ind, {"movimentacaoMediaMensal", "movimentacao_media_mensal"});
    p.consultaEm = json::dateTimeOf(root, {"consultaEm"});
    return p;
}

CreditoEventosTimeline CreditoEventosTimeline::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    CreditoEventosTimeline t;
    if (const auto it = root.find("eventos"); it != root.end() && it->is_array()) {
        for (const Json& element : *it)
            if (element.is_object()) t.eventos.append(CreditoEventoCliente{json::toVariantMap(element)});
    }
    const Json& resumo = credit_records_detail::member(root, "resumo");
    t.resumo.total = credit_records_detail::countFromText(resumo, "total");
    t.resumo.comSnapshot = credit_records_detail::countFromText(resumo, "comSnapshot");
    t.resumo.quitadas = credit_records_detail::countFromText(resumo, "quitadas");
    if (const auto it = root.find("migracaoPendente"); it != root.end())
        t.migracaoPendente = json::isTrue(*it);
    return t;
}

}  // namespace vk
