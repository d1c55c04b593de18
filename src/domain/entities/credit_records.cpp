/*
 * Turns the server's credit answers (a simulation, a client profile, a timeline of events) into
 * plain records without ever rejecting one for a missing or mistyped field. Reading goes in two
 * steps: a lookup yields a pointer to a value, or nullptr when it is absent or null, and a
 * converter turns that pointer into text, number, flag or list with its own rule for the absent
 * case. The fromJson functions first resolve the nested sections, then fill the fields one by one.
 * The timeline builds on the event and summary readers. The looked-up pointers and references
 * point into the source JSON, so they must not outlive it.
 */
#include "domain/entities/credit_records.h"

#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/credit_record_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace credit_record_readers {

namespace {

// One shared constant with static lifetime, so that object() can return a reference to it after
// its own call has ended.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// Numbers keep their written form ("12", "12.5"); texts are read as they came.
QString textOf(const Json& value) {
    // member() filters nulls out before the converters run, so for the records built here this
    // case arises only from null elements inside an array.
    if (value.is_null()) return QStringLiteral("null");
    return json::textForm(value);
}

std::optional<double> parseRealText(const QString& raw) {
    return json::readNumberText(raw);
}

// Checks the form only, after trimming: " -5 " and "0x1F" pass, while "", "12.5" and "1e3" do not.
// The number of digits is not limited, so a match does not prove that the value fits in 64 bits.
bool isIntegerText(const QString& raw) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(?:[0-9]+|0[xX][0-9a-fA-F]+)$"));
    return pattern.match(raw.trimmed()).hasMatch();
}

}  // namespace

const Json* member(const Json& object, std::initializer_list<const char*> keys) {
    if (!object.is_object()) return nullptr;
    for (const char* key : keys) {
        const auto it = object.find(key);
        // Only null moves the search on to the next key. An empty text, 0 or false counts as
        // present and wins over later keys. The returned address is that of the element inside the
        // object, not of a copy, so changing or destroying the object can leave it dangling.
        if (it != object.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// A missing section and one of the wrong type end the same way, as an empty object, so callers can
// look up keys inside it with no check of their own.
const Json& object(const Json& parent, const char* key) {
    if (!parent.is_object()) return emptyObject();
    const auto it = parent.find(key);
    if (it == parent.end() || !it->is_object()) return emptyObject();
    return *it;
}

// The fallback replaces only a nullptr. A text that is present but empty is returned empty.
QString text(const Json* value, const QString& fallback) {
    return value ? textOf(*value) : fallback;
}

std::optional<QString> textOrAbsent(const Json* value) {
    if (!value) return std::nullopt;
    return textOf(*value);
}

double real(const Json* value) {
    if (value && value->is_number()) return value->get<double>();
    // Unlike in realOrAbsent, a missing value and an unreadable text cannot be told apart here,
    // since both end as 0.
    return parseRealText(value ? textOf(*value) : QStringLiteral("null")).value_or(0.0);
}

std::optional<double> realOrAbsent(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    return parseRealText(textOf(*value));
}

qint64 whole(const Json* value) {
    if (!value) return 0;
    // Numbers do not pass through their text form, so 3.0 gives 3 here, while countText gives 0
    // for the same value.
    if (value->is_number()) return json::parseInt(*value);
    return json::parseIntText(textOf(*value));
}

std::optional<qint64> wholeOrAbsent(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return json::parseInt(*value);
    const QString t = textOf(*value);
    // The form is checked before parsing because a failed parse yields 0, which would look like a
    // real zero. So the text "0" gives 0 and the text "abc" gives nothing. The number 2.9 has
    // already returned 2 above, but the text "2.9" is absent.
    if (!isIntegerText(t)) return std::nullopt;
    return json::parseIntText(t);
}

std::optional<qint64> wholeNumberOnly(const Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return json::parseInt(*value);
}

bool flag(const Json* value) {
    return value && json::isTrue(*value);
}

QStringList textList(const Json* value) {
    QStringList out;
    if (!value || !value->is_array()) return out;
    // Each element adds exactly one entry, so positions match the source array: ["a", null, 3]
    // becomes "a", "null", "3".
    out.reserve(static_cast<qsizetype>(value->size()));
    for (const Json& element : *value) out.append(textOf(element));
    return out;
}

qint64 countText(const Json* value) {
    if (!value) return 0;
    // Even a number is judged by its written form, so 3.0 becomes "3.0", fails the integer check
    // and counts as 0.
    const QString t = textOf(*value);
    return isIntegerText(t) ? json::parseIntText(t) : 0;
}

}  // namespace credit_record_readers

namespace credit_rec_rd = credit_record_readers;

// Each section is resolved once at the top. When one is missing, its texts come out empty or at
// their fallback, its numbers 0, its lists empty and its optional fields unset.
CreditoConcessaoSimulacao CreditoConcessaoSimulacao::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& cliente = credit_rec_rd::object(root, "cliente");
    const Json& operacao = credit_rec_rd::object(root, "operacao");
    const Json& scores = credit_rec_rd::object(root, "scores");
    const Json& indicadores = credit_rec_rd::object(root, "indicadores");
    const Json& limites = credit_rec_rd::object(root, "limites");
    const Json& decisao = credit_rec_rd::object(root, "decisao");

    CreditoConcessaoSimulacao s;
    s.algoritmoVersao = credit_rec_rd::text(credit_rec_rd::member(root, {"algoritmoVersao"}));
    s.clienteNome = credit_rec_rd::text(credit_rec_rd::member(cliente, {"nome"}));
    s.valorSolicitado = credit_rec_rd::real(credit_rec_rd::member(operacao, {"valorSolicitado"}));
    s.finalidade = credit_rec_rd::textOrAbsent(credit_rec_rd::member(operacao, {"finalidade"}));
    s.scoreComercial = credit_rec_rd::whole(credit_rec_rd::member(scores, {"comercial"}));
    s.scoreConfianca = credit_rec_rd::whole(credit_rec_rd::member(scores, {"confianca"}));
    s.scoreExposicao = credit_rec_rd::whole(credit_rec_rd::member(scores, {"exposicao"}));
    s.exposicaoFinanceira = credit_rec_rd::real(credit_rec_rd::member(indicadores, {"exposicaoFinanceira"}));
    s.maiorCreditoQuitado = credit_rec_rd::real(credit_rec_rd::member(indicadores, {"maiorCreditoQuitado"}));
    s.ciclosTotal = credit_rec_rd::whole(credit_rec_rd::member(indicadores, {"ciclosTotal"}));
    s.ciclosQuitados = credit_rec_rd::whole(credit_rec_rd::member(indicadores, {"ciclosQuitados"}));
    s.limiteCalculadoV2 = credit_rec_rd::real(credit_rec_rd::member(limites, {"calculadoV2"}));
    // The field's own initial value is passed as the fallback, so the default declared in the
    // record survives an absent or null key. The same holds for the next two fields.
    s.decisaoCodigo = credit_rec_rd::text(credit_rec_rd::member(decisao, {"codigo"}), s.decisaoCodigo);
    s.decisaoEmoji = credit_rec_rd::text(credit_rec_rd::member(decisao, {"emoji"}), s.decisaoEmoji);
    s.decisaoRotulo = credit_rec_rd::text(credit_rec_rd::member(decisao, {"rotulo"}), s.decisaoRotulo);
    s.classificacaoRisco = credit_rec_rd::text(credit_rec_rd::member(decisao, {"classificacaoRisco"}));
    s.condicoes = credit_rec_rd::textList(credit_rec_rd::member(decisao, {"condicoes"}));
    s.motivos = credit_rec_rd::textList(credit_rec_rd::member(decisao, {"motivos"}));
    // Stricter than the other whole numbers: the number 12 gives 12, but the text "12" leaves the
    // id unset.
    s.solicitacaoId = credit_rec_rd::wholeNumberOnly(credit_rec_rd::member(root, {"solicitacaoId"}));
    return s;
}

CreditoPerfilCliente CreditoPerfilCliente::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& scores = credit_rec_rd::object(root, "scores");
    const Json& limites = credit_rec_rd::object(root, "limites");
    const Json& ind = credit_rec_rd::object(root, "indicadores");

    CreditoPerfilCliente p;
    p.algoritmoVersao = credit_rec_rd::text(credit_rec_rd::member(root, {"algoritmoVersao"}));
    p.scoreComercial = credit_rec_rd::whole(credit_rec_rd::member(scores, {"comercial"}));
    p.scoreConfianca = credit_rec_rd::whole(credit_rec_rd::member(scores, {"confianca"}));
    p.scoreExposicao = credit_rec_rd::whole(credit_rec_rd::member(scores, {"exposicao"}));
    p.scoreLegadoTotal = credit_rec_rd::whole(credit_rec_rd::member(scores, {"legadoTotal"}));
    p.classificacaoRisco = credit_rec_rd::text(credit_rec_rd::member(root, {"classificacaoRisco"}));
    p.limiteCalculadoV2 = credit_rec_rd::real(credit_rec_rd::member(limites, {"calculadoV2"}));
    p.limiteCalculadoLegado = credit_rec_rd::real(credit_rec_rd::member(limites, {"calculadoLegado"}));
    p.saldoAtual = credit_rec_rd::real(credit_rec_rd::member(ind, {"saldoAtual"}));
    p.exposicaoFinanceira = credit_rec_rd::real(credit_rec_rd::member(ind, {"exposicaoFinanceira"}));
    p.maiorCreditoQuitado = credit_rec_rd::real(credit_rec_rd::member(ind, {"maiorCreditoQuitado"}));
    p.ciclosTotal = credit_rec_rd::whole(credit_rec_rd::member(ind, {"ciclosTotal"}));
    p.ciclosQuitados = credit_rec_rd::whole(credit_rec_rd::member(ind, {"ciclosQuitados"}));
    p.notaProvisoria = credit_rec_rd::flag(credit_rec_rd::member(ind, {"notaProvisoria"}));
    // From here several indicators are accepted under more than one spelling, and the first one
    // that is not null wins. With tcdMedioPct null and tcd_medio_pct 4.5 the result is 4.5; with
    // tcdMedioPct 0 the result is 0, whatever the second key holds.
    p.tcdMedioPct = credit_rec_rd::real(credit_rec_rd::member(ind, {"tcdMedioPct", "tcd_medio_pct"}));
    p.abatePonderado12mPct = credit_rec_rd::real(
        credit_rec_rd::member(ind, {"abatePonderado12mPct", "abateIndice12mPct", "abate_ponderado_12m_pct"}));
    // Kept optional, so an indicator that was not sent or cannot be read stays distinct from a
    // real 0, unlike the percentages around it.
    p.dividaRelativaMeses = credit_rec_rd::realOrAbsent(
        credit_rec_rd::member(ind, {"dividaRelativaMeses", "divida_relativa_meses"}));
    p.tendenciaComercialPct =
        credit_rec_rd::real(credit_rec_rd::member(ind, {"tendenciaComercialPct", "tendencia_comercial_pct"}));
    p.tendenciaComercialRotulo = credit_rec_rd::text(
        credit_rec_rd::member(ind, {"tendenciaComercialRotulo", "tendencia_comercial_rotulo"}),
        p.tendenciaComercialRotulo);
    p.abateIndice3mPct =
        credit_rec_rd::real(credit_rec_rd::member(ind, {"abateIndice3mPct", "abate_indice_3m_pct"}));
    p.movimentacaoMediaMensal = credit_rec_rd::real(
        credit_rec_rd::member(ind, {"movimentacaoMediaMensal", "movimentacao_media_mensal"}));
    p.consultaEm = json::dateTimeOf(root, {"consultaEm"});
    return p;
}

CreditoEventoCliente CreditoEventoCliente::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    const Json& scores = credit_rec_rd::object(root, "scores");
    const Json& resultado = credit_rec_rd::object(root, "resultado");

    CreditoEventoCliente e;
    e.eventoId = credit_rec_rd::text(credit_rec_rd::member(root, {"eventoId"}));
    e.fonte = credit_rec_rd::text(credit_rec_rd::member(root, {"fonte"}));
    e.tipoMovimento = credit_rec_rd::text(credit_rec_rd::member(root, {"tipoMovimento"}));
    // valorSolicitado is read only when valor is absent or null; a valor of 0 is kept as 0.
    e.valor = credit_rec_rd::real(credit_rec_rd::member(root, {"valor", "valorSolicitado"}));
    e.status = credit_rec_rd::text(credit_rec_rd::member(root, {"status"}));
    e.temSnapshotPre = credit_rec_rd::flag(credit_rec_rd::member(root, {"temSnapshotPre"}));
    e.dataEm = credit_rec_rd::textOrAbsent(credit_rec_rd::member(root, {"dataEm"}));
    e.finalidade = credit_rec_rd::textOrAbsent(credit_rec_rd::member(root, {"finalidade"}));
    e.decisaoAlgoritmo = credit_rec_rd::textOrAbsent(credit_rec_rd::member(root, {"decisaoAlgoritmo"}));
    e.classificacaoRisco = credit_rec_rd::textOrAbsent(credit_rec_rd::member(root, {"classificacaoRisco"}));
    // The presence test comes first because real() would turn an absent limit into 0. A limit that
    // is present but unreadable, such as "1.234,50", is still stored as 0, not left unset.
    if (const Json* limite = credit_rec_rd::member(root, {"limiteCalculado"}))
        e.limiteCalculado = credit_rec_rd::real(limite);
    e.algoritmoVersao = credit_rec_rd::textOrAbsent(credit_rec_rd::member(root, {"algoritmoVersao"}));
    // An event may come without scores, so these three stay unset when missing, whereas the
    // simulation and the profile read the same keys as 0.
    e.comercial = credit_rec_rd::wholeOrAbsent(credit_rec_rd::member(scores, {"comercial"}));
    e.confianca = credit_rec_rd::wholeOrAbsent(credit_rec_rd::member(scores, {"confianca"}));
    e.exposicao = credit_rec_rd::wholeOrAbsent(credit_rec_rd::member(scores, {"exposicao"}));
    e.condicoes = credit_rec_rd::textList(credit_rec_rd::member(root, {"condicoes"}));
    e.motivos = credit_rec_rd::textList(credit_rec_rd::member(root, {"motivos"}));
    e.quitou = credit_rec_rd::flag(credit_rec_rd::member(resultado, {"quitou"}));
    // A missing resultado section leaves both day counts unset and quitou false, so an unset count
    // is not the same as 0 days.
    e.diasQuitacao = credit_rec_rd::wholeOrAbsent(credit_rec_rd::member(resultado, {"diasQuitacao"}));
    e.diasAtraso = credit_rec_rd::wholeOrAbsent(credit_rec_rd::member(resultado, {"diasAtraso"}));
    e.usuarioNome = credit_rec_rd::textOrAbsent(credit_rec_rd::member(root, {"usuarioNome"}));
    return e;
}

CreditoEventosResumo CreditoEventosResumo::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    CreditoEventosResumo s;
    s.total = credit_rec_rd::countText(credit_rec_rd::member(root, {"total"}));
    s.comSnapshot = credit_rec_rd::countText(credit_rec_rd::member(root, {"comSnapshot"}));
    s.quitadas = credit_rec_rd::countText(credit_rec_rd::member(root, {"quitadas"}));
    return s;
}

CreditoEventosTimeline CreditoEventosTimeline::fromJson(const JsonObject& json) {
    const Json& root = json.json();
    CreditoEventosTimeline t;
    // A missing eventos, or one that is not an array, leaves the list empty. Elements that are not
    // objects are skipped and the rest keep the server's order, so the list can be shorter than
    // the array. The summary's total is read separately and is not checked against it.
    if (const Json* eventos = credit_rec_rd::member(root, {"eventos"}); eventos && eventos->is_array()) {
        for (const Json& element : *eventos)
            if (element.is_object()) t.eventos.append(CreditoEventoCliente::fromJson(JsonObject(element)));
    }
    // Without a resumo section the summary is read from an empty object, which makes its three
    // counts 0.
    t.resumo = CreditoEventosResumo::fromJson(JsonObject(credit_rec_rd::object(root, "resumo")));
    t.migracaoPendente = credit_rec_rd::flag(credit_rec_rd::member(root, {"migracaoPendente"}));
    return t;
}

}  // namespace vk
