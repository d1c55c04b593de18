#include "domain/entities/credit_records.h"

#include "core/json/json_object.h"
#include "core/json/json_readers.h"

namespace vk {

namespace {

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

}  // namespace

CreditoConcessaoSimulacao CreditoConcessaoSimulacao::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& cliente = member(root, "cliente");
    const Json& operacao = member(root, "operacao");
    const Json& scores = member(root, "scores");
    const Json& indicadores = member(root, "indicadores");
    const Json& limites = member(root, "limites");
    const Json& decisao = member(root, "decisao");

    CreditoConcessaoSimulacao s;
    s.algoritmoVersao = text(root, "algoritmoVersao");
    s.clienteNome = text(cliente, "nome");
    s.valorSolicitado = decimal(operacao, "valorSolicitado");
    s.finalidade = text(operacao, "finalidade");
    s.scoreComercial = integer(scores, "comercial");
    s.scoreConfianca = integer(scores, "confianca");
    s.scoreExposicao = integer(scores, "exposicao");
    s.exposicaoFinanceira = decimal(indicadores, "exposicaoFinanceira");
    s.maiorCreditoQuitado = decimal(indicadores, "maiorCreditoQuitado");
    s.ciclosTotal = integer(indicadores, "ciclosTotal");
    s.ciclosQuitados = integer(indicadores, "ciclosQuitados");
    s.limiteCalculadoV2 = decimal(limites, "calculadoV2");
    s.decisaoCodigo = text(decisao, "codigo", s.decisaoCodigo);
    s.decisaoEmoji = text(decisao, "emoji", s.decisaoEmoji);
    s.decisaoRotulo = text(decisao, "rotulo", s.decisaoRotulo);
    s.classificacaoRisco = text(decisao, "classificacaoRisco");
    s.condicoes = texts(decisao, "condicoes");
    s.motivos = texts(decisao, "motivos");
    if (const auto it = root.find("solicitacaoId"); it != root.end() && it->is_number())
        s.solicitacaoId = json::parseInt(*it);
    return s;
}

CreditoPerfilCliente CreditoPerfilCliente::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& scores = member(root, "scores");
    const Json& limites = member(root, "limites");
    const Json& ind = member(root, "indicadores");

    CreditoPerfilCliente p;
    p.algoritmoVersao = text(root, "algoritmoVersao");
    p.scoreComercial = integer(scores, "comercial");
    p.scoreConfianca = integer(scores, "confianca");
    p.scoreExposicao = integer(scores, "exposicao");
    p.scoreLegadoTotal = integer(scores, "legadoTotal");
    p.classificacaoRisco = text(root, "classificacaoRisco");
    p.limiteCalculadoV2 = decimal(limites, "calculadoV2");
    p.limiteCalculadoLegado = decimal(limites, "calculadoLegado");
    p.saldoAtual = decimal(ind, "saldoAtual");
    p.exposicaoFinanceira = decimal(ind, "exposicaoFinanceira");
    p.maiorCreditoQuitado = decimal(ind, "maiorCreditoQuitado");
    p.ciclosTotal = integer(ind, "ciclosTotal");
    p.ciclosQuitados = integer(ind, "ciclosQuitados");
    if (const auto it = ind.find("notaProvisoria"); it != ind.end()) p.notaProvisoria = json::isTrue(*it);
    p.tcdMedioPct = decimalOf(ind, {"tcdMedioPct", "tcd_medio_pct"});
    p.abatePonderado12mPct =
        decimalOf(ind, {"abatePonderado12mPct", "abateIndice12mPct", "abate_ponderado_12m_pct"});
    p.dividaRelativaMeses = decimalOf(ind, {"dividaRelativaMeses", "divida_relativa_meses"});
    p.tendenciaComercialPct = decimalOf(ind, {"tendenciaComercialPct", "tendencia_comercial_pct"});
    const QString rotulo = json::stringOf(ind, {"tendenciaComercialRotulo", "tendencia_comercial_rotulo"});
    if (!rotulo.isEmpty()) p.tendenciaComercialRotulo = rotulo;
    p.abateIndice3mPct = decimalOf(ind, {"abateIndice3mPct", "abate_indice_3m_pct"});
    p.movimentacaoMediaMensal = decimalOf(ind, {"movimentacaoMediaMensal", "movimentacao_media_mensal"});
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
    const Json& resumo = member(root, "resumo");
    t.resumo.total = countFromText(resumo, "total");
    t.resumo.comSnapshot = countFromText(resumo, "comSnapshot");
    t.resumo.quitadas = countFromText(resumo, "quitadas");
    if (const auto it = root.find("migracaoPendente"); it != root.end())
        t.migracaoPendente = json::isTrue(*it);
    return t;
}

}  // namespace vk
