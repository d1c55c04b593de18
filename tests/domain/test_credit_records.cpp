/*
 * Checks how the credit records are read from JSON, mostly through a table of small answers. A row
 * names a field, an answer and the expected text; readers() looks the field up in a map of
 * functions, which parse the answer into its record and turn one value into text through the
 * shown() overloads. Comparing text lets one table cover numbers, flags, lists and optional values
 * alike. Two further tests cover answers that are not objects and one complete event compared as a
 * whole.
 */
#include "core/json/json_object.h"
#include "domain/entities/credit_records.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>
#include <map>

using namespace vk;

namespace credit_records_test_detail {

// JSON written with single quotes, so the tables stay readable.
JsonObject j(const char* text) {
    // Each single quote is replaced, also inside a value, so no text in the tables can contain an
    // apostrophe. The QByteArray is a copy, so the literal itself is not touched.
    return JsonObject::parse(QByteArray(text).replace('\'', '"'));
}

QString shown(double v) {
    // Writes up to 12 significant digits without trailing zeros: 1500.75 stays "1500.75" and
    // 1000.0 becomes "1000". A real and a whole number of the same value therefore look alike in
    // the table.
    return QString::number(v, 'g', 12);
}
QString shown(qint64 v) {
    // Whole-number fields have to be qint64 to land here. A plain int converts equally well to
    // double, qint64 and bool, so the call would be ambiguous and fail to compile.
    return QString::number(v);
}
QString shown(bool v) {
    // A bare string literal would also land here, because a pointer converts to bool before it
    // converts to QString; pass texts as QString.
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
QString shown(const QString& v) {
    // The quotes tell a text from a number and an empty text from an absent one: event id 7 is
    // shown as "7" in quotes, request id 42 without.
    return QLatin1Char('"') + v + QLatin1Char('"');
}
QString shown(const QStringList& v) {
    // The elements are not quoted, so an empty list and a list with one empty text both give [].
    return QLatin1Char('[') + v.join(QLatin1Char('|')) + QLatin1Char(']');
}
template <typename T>
QString shown(const std::optional<T>& v) {
    // The inner call finds only overloads declared above this template, as argument-dependent
    // lookup does not search this namespace for numbers or Qt types. A new overload for an
    // optional's value type has to go before it.
    return v ? shown(*v) : QStringLiteral("absent");
}

using Reader = std::function<QString(const JsonObject&)>;

// Every field of the four records, read from an answer and shown as text.
const std::map<QString, Reader>& fields() {
    // Built once, on the first call, and returned by reference, so iterators from separate calls
    // to fields() belong to the same map and can be compared.
    static const std::map<QString, Reader> all = [] {
        std::map<QString, Reader> m;
        const auto sim = [](const JsonObject& o) { return CreditoConcessaoSimulacao::fromJson(o); };
        const auto perfil = [](const JsonObject& o) { return CreditoPerfilCliente::fromJson(o); };
        const auto evento = [](const JsonObject& o) { return CreditoEventoCliente::fromJson(o); };
        const auto timeline = [](const JsonObject& o) { return CreditoEventosTimeline::fromJson(o); };
        // The part of a key before the dot names the record; the rest is a label that need not
        // match the member, as "sim.emoji" reads decisaoEmoji. The readers capture by copy because
        // they outlive the local parsing lambdas.
        m["sim.algoritmoVersao"] = [=](const JsonObject& o) { return shown(sim(o).algoritmoVersao); };
        m["sim.nome"] = [=](const JsonObject& o) { return shown(sim(o).clienteNome); };
        // Both '1500,75' and '1.500,75' must give 1500.75: with a comma present, the point only
        // groups thousands.
        m["sim.valorSolicitado"] = [=](const JsonObject& o) { return shown(sim(o).valorSolicitado); };
        m["sim.finalidade"] = [=](const JsonObject& o) { return shown(sim(o).finalidade); };
        // A real is cut towards zero, so 12.9 gives 12 and -12.9 gives -12, not -13. If 'scores'
        // is a text or a list instead of an object, its fields read as missing and give 0.
        m["sim.exposicao"] = [=](const JsonObject& o) { return shown(sim(o).scoreExposicao); };
        // A text has to be a whole number: '7' gives 7, but '12.5' gives 0 and is not cut to 12 as
        // a JSON real would be.
        m["sim.ciclosTotal"] = [=](const JsonObject& o) { return shown(sim(o).ciclosTotal); };
        m["sim.calculadoV2"] = [=](const JsonObject& o) { return shown(sim(o).limiteCalculadoV2); };
        // An answer without a decision object falls back to REVISAO_MANUAL, so it counts as
        // neither approved nor refused. The same holds when 'decisao' is a plain text such as
        // 'APROVAR'.
        m["sim.codigo"] = [=](const JsonObject& o) { return shown(sim(o).decisaoCodigo); };
        m["sim.emoji"] = [=](const JsonObject& o) { return shown(sim(o).decisaoEmoji); };
        m["sim.rotulo"] = [=](const JsonObject& o) { return shown(sim(o).decisaoRotulo); };
        // Taken from inside 'decisao' only: a top-level 'A' leaves it empty here, while the
        // profile reads that very place.
        m["sim.classificacaoRisco"] = [=](const JsonObject& o) { return shown(sim(o).classificacaoRisco); };
        // Elements that are not texts are kept and turned into text, so ['a',2,null,true] gives
        // four entries. A text in place of the list gives an empty list, not a list of one.
        m["sim.condicoes"] = [=](const JsonObject& o) { return shown(sim(o).condicoes); };
        m["sim.motivos"] = [=](const JsonObject& o) { return shown(sim(o).motivos); };
        // Accepts JSON numbers only: 42.7 is cut to 42, while the text '42' counts as absent,
        // unlike the whole-number fields that also read texts.
        m["sim.solicitacaoId"] = [=](const JsonObject& o) { return shown(sim(o).solicitacaoId); };
        // The code must match exactly; 'negar' and ' NEGAR' with a leading blank are not taken as
        // a refusal.
        m["sim.isNegar"] = [=](const JsonObject& o) { return shown(sim(o).isNegar()); };
        m["perfil.comercial"] = [=](const JsonObject& o) { return shown(perfil(o).scoreComercial); };
        m["perfil.legadoTotal"] = [=](const JsonObject& o) { return shown(perfil(o).scoreLegadoTotal); };
        m["perfil.classificacaoRisco"] = [=](const JsonObject& o) {
            return shown(perfil(o).classificacaoRisco);
        };
        // A point is judged by what follows it: '1.000' is read as a thousands group and gives
        // 1000, '1000.5' as a decimal and gives 1000.5.
        m["perfil.calculadoV2"] = [=](const JsonObject& o) { return shown(perfil(o).limiteCalculadoV2); };
        // Unreadable text, a boolean and 'nan' all give 0. Without the check for finite values, a
        // NaN would spread through any sum it enters and compare unequal even to itself.
        m["perfil.saldoAtual"] = [=](const JsonObject& o) { return shown(perfil(o).saldoAtual); };
        // Only the JSON value true sets the flag; the text 'true' and the number 1 leave it false.
        m["perfil.notaProvisoria"] = [=](const JsonObject& o) { return shown(perfil(o).notaProvisoria); };
        // The camelCase key wins whenever it holds a value, even 0 against a snake_case 9. A null
        // counts as missing, so the snake_case '2,5' is then used and gives 2.5.
        m["perfil.tcdMedioPct"] = [=](const JsonObject& o) { return shown(perfil(o).tcdMedioPct); };
        // Has more than two spellings: abateIndice12mPct is preferred to abate_ponderado_12m_pct,
        // so 7 beats 9 when both are present.
        m["perfil.abatePonderado12mPct"] = [=](const JsonObject& o) {
            return shown(perfil(o).abatePonderado12mPct);
        };
        // Keeps "unknown" apart from "no debt": a missing or unreadable value is absent, while a
        // given 0 stays 0.
        m["perfil.dividaRelativaMeses"] = [=](const JsonObject& o) {
            return shown(perfil(o).dividaRelativaMeses);
        };
        m["perfil.tendenciaComercialRotulo"] = [=](const JsonObject& o) {
            return shown(perfil(o).tendenciaComercialRotulo);
        };
        m["evento.eventoId"] = [=](const JsonObject& o) { return shown(evento(o).eventoId); };
        // A null valor falls back to valorSolicitado, here 300; with neither present the result is
        // 0.
        m["evento.valor"] = [=](const JsonObject& o) { return shown(evento(o).valor); };
        m["evento.temSnapshotPre"] = [=](const JsonObject& o) { return shown(evento(o).temSnapshotPre); };
        m["evento.dataEm"] = [=](const JsonObject& o) { return shown(evento(o).dataEm); };
        // Absent only when the key is missing; an unreadable text gives 0, the opposite of
        // dividaRelativaMeses above.
        m["evento.limiteCalculado"] = [=](const JsonObject& o) { return shown(evento(o).limiteCalculado); };
        m["evento.comercial"] = [=](const JsonObject& o) { return shown(evento(o).comercial); };
        // Optional in an event, unlike in the simulation: an unreadable score is absent instead of
        // 0, and a real 0 is kept.
        m["evento.exposicao"] = [=](const JsonObject& o) { return shown(evento(o).exposicao); };
        // Read from the top of the event; a list inside 'decisao' is ignored, so ['a'] there and
        // ['b'] at the top give [b].
        m["evento.condicoes"] = [=](const JsonObject& o) { return shown(evento(o).condicoes); };
        m["evento.quitou"] = [=](const JsonObject& o) { return shown(evento(o).quitou); };
        m["evento.diasQuitacao"] = [=](const JsonObject& o) { return shown(evento(o).diasQuitacao); };
        m["evento.diasAtraso"] = [=](const JsonObject& o) { return shown(evento(o).diasAtraso); };
        m["evento.isExtrato"] = [=](const JsonObject& o) { return shown(evento(o).isExtrato()); };
        // Shows the ids so that a row can tell which elements survived: of 1, an object with id
        // 'a' and 'x', only the object is kept.
        m["timeline.eventos"] = [=](const JsonObject& o) {
            QStringList ids;
            for (const auto& e : timeline(o).eventos) ids.append(e.eventoId);
            return shown(ids);
        };
        // Stricter than the scores: a real such as 7.0 gives 0 instead of being cut to 7, while
        // the text '7' gives 7.
        m["timeline.total"] = [=](const JsonObject& o) { return shown(timeline(o).resumo.total); };
        m["timeline.quitadas"] = [=](const JsonObject& o) { return shown(timeline(o).resumo.quitadas); };
        m["timeline.migracaoPendente"] = [=](const JsonObject& o) {
            return shown(timeline(o).migracaoPendente);
        };
        return m;
    }();
    return all;
}

struct Row {
    const char* name;
    // Must be a key of fields(), spelled exactly.
    const char* field;
    const char* json;
    // Written as shown() prints it, so a text value needs its own escaped quotes, and a missing
    // optional is the bare word absent.
    const char* expected;
};

// One row per rule the readers follow.
const Row kRows[] = {
    {"text default when absent", "sim.algoritmoVersao", "{}", "\"\""},
    {"text of a number", "sim.algoritmoVersao", "{'algoritmoVersao':2}", "\"2\""},
    {"blank text kept", "perfil.tendenciaComercialRotulo", "{'indicadores':{'tendenciaComercialRotulo':''}}",
     "\"\""},
    {"label default", "perfil.tendenciaComercialRotulo", "{'indicadores':{}}", "\"Estavel\""},
    {"label snake_case", "perfil.tendenciaComercialRotulo",
     "{'indicadores':{'tendencia_comercial_rotulo':'Alta'}}", "\"Alta\""},
    {"text or absent: absent", "sim.finalidade", "{'operacao':{}}", "absent"},
    {"text or absent: null", "sim.finalidade", "{'operacao':{'finalidade':null}}", "absent"},
    {"text or absent: empty", "sim.finalidade", "{'operacao':{'finalidade':''}}", "\"\""},
    {"real of a comma text", "sim.valorSolicitado", "{'operacao':{'valorSolicitado':'1500,75'}}", "1500.75"},
    {"real with a thousands point", "sim.valorSolicitado", "{'operacao':{'valorSolicitado':'1.500,75'}}",
     "1500.75"},
    {"real of a thousands group", "perfil.calculadoV2", "{'limites':{'calculadoV2':'1.000'}}", "1000"},
    {"real of a point text", "perfil.calculadoV2", "{'limites':{'calculadoV2':'1000.5'}}", "1000.5"},
    {"real unreadable", "perfil.saldoAtual", "{'indicadores':{'saldoAtual':'abc'}}", "0"},
    {"real not finite", "perfil.saldoAtual", "{'indicadores':{'saldoAtual':'nan'}}", "0"},
    {"real of a boolean", "perfil.saldoAtual", "{'indicadores':{'saldoAtual':true}}", "0"},
    {"whole truncates a real", "sim.exposicao", "{'scores':{'exposicao':12.9}}", "12"},
    {"whole of a negative real", "sim.exposicao", "{'scores':{'exposicao':-12.9}}", "-12"},
    {"whole of an integer text", "sim.ciclosTotal", "{'indicadores':{'ciclosTotal':'7'}}", "7"},
    {"whole of a decimal text", "sim.ciclosTotal", "{'indicadores':{'ciclosTotal':'12.5'}}", "0"},
    {"object rule: a text", "sim.exposicao", "{'scores':'90'}", "0"},
    {"object rule: a list", "perfil.comercial", "{'scores':[1,2]}", "0"},
    {"decision defaults", "sim.codigo", "{}", "\"REVISAO_MANUAL\""},
    {"emoji default", "sim.emoji", "{'decisao':'APROVAR'}", "\"⚪\""},
    {"decision label default", "sim.rotulo", "{}", "\"Revisao manual\""},
    {"risk class inside the decision", "sim.classificacaoRisco", "{'classificacaoRisco':'A'}", "\"\""},
    {"risk class at the top of a profile", "perfil.classificacaoRisco", "{'classificacaoRisco':'A'}",
     "\"A\""},
    {"list of texts", "sim.condicoes", "{'decisao':{'condicoes':['a',2,null,true]}}", "[a|2|null|true]"},
    {"list given as a text", "sim.motivos", "{'decisao':{'motivos':'a'}}", "[]"},
    {"request id from a number", "sim.solicitacaoId", "{'solicitacaoId':42}", "42"},
    {"request id truncated", "sim.solicitacaoId", "{'solicitacaoId':42.7}", "42"},
    {"request id from a text", "sim.solicitacaoId", "{'solicitacaoId':'42'}", "absent"},
    {"NEGAR", "sim.isNegar", "{'decisao':{'codigo':'NEGAR'}}", "true"},
    {"negar in lower case", "sim.isNegar", "{'decisao':{'codigo':'negar'}}", "false"},
    {"NEGAR with blanks", "sim.isNegar", "{'decisao':{'codigo':' NEGAR'}}", "false"},
    {"flag true", "perfil.notaProvisoria", "{'indicadores':{'notaProvisoria':true}}", "true"},
    {"flag of the text true", "perfil.notaProvisoria", "{'indicadores':{'notaProvisoria':'true'}}", "false"},
    {"flag of 1", "perfil.notaProvisoria", "{'indicadores':{'notaProvisoria':1}}", "false"},
    {"camelCase first", "perfil.tcdMedioPct", "{'indicadores':{'tcdMedioPct':0,'tcd_medio_pct':9}}", "0"},
    {"snake_case when camelCase is null", "perfil.tcdMedioPct",
     "{'indicadores':{'tcdMedioPct':null,'tcd_medio_pct':'2,5'}}", "2.5"},
    {"second spelling of the abatement", "perfil.abatePonderado12mPct",
     "{'indicadores':{'abateIndice12mPct':7,'abate_ponderado_12m_pct':9}}", "7"},
    {"third spelling of the abatement", "perfil.abatePonderado12mPct",
     "{'indicadores':{'abate_ponderado_12m_pct':9}}", "9"},
    {"relative debt absent", "perfil.dividaRelativaMeses", "{'indicadores':{}}", "absent"},
    {"relative debt 0", "perfil.dividaRelativaMeses", "{'indicadores':{'dividaRelativaMeses':0}}", "0"},
    {"relative debt unreadable", "perfil.dividaRelativaMeses", "{'indicadores':{'dividaRelativaMeses':'x'}}",
     "absent"},
    {"relative debt snake_case text", "perfil.dividaRelativaMeses",
     "{'indicadores':{'divida_relativa_meses':'1,5'}}", "1.5"},
    {"legacy score from a text", "perfil.legadoTotal", "{'scores':{'legadoTotal':'55'}}", "55"},
    {"event id of a number", "evento.eventoId", "{'eventoId':7}", "\"7\""},
    {"event value falls back", "evento.valor", "{'valor':null,'valorSolicitado':300}", "300"},
    {"event value absent", "evento.valor", "{}", "0"},
    {"event date absent", "evento.dataEm", "{}", "absent"},
    {"event limit absent", "evento.limiteCalculado", "{}", "absent"},
    {"event limit unreadable", "evento.limiteCalculado", "{'limiteCalculado':'x'}", "0"},
    {"event score absent without scores", "evento.comercial", "{}", "absent"},
    {"event score of a text", "evento.comercial", "{'scores':{'comercial':'61'}}", "61"},
    {"event score unreadable", "evento.exposicao", "{'scores':{'exposicao':'x'}}", "absent"},
    {"event score 0 kept", "evento.exposicao", "{'scores':{'exposicao':0}}", "0"},
    {"event lists at the top", "evento.condicoes", "{'decisao':{'condicoes':['a']},'condicoes':['b']}",
     "[b]"},
    {"event without result", "evento.quitou", "{}", "false"},
    {"event settled", "evento.quitou", "{'resultado':{'quitou':true}}", "true"},
    {"event days absent", "evento.diasQuitacao", "{'resultado':{}}", "absent"},
    {"event delay of a text", "evento.diasAtraso", "{'resultado':{'diasAtraso':'3'}}", "3"},
    {"event snapshot flag", "evento.temSnapshotPre", "{'temSnapshotPre':'true'}", "false"},
    {"statement event", "evento.isExtrato", "{'fonte':'EXTRATO'}", "true"},
    {"statement event in lower case", "evento.isExtrato", "{'fonte':'extrato'}", "false"},
    {"timeline keeps only objects", "timeline.eventos", "{'eventos':[1,{'eventoId':'a'},'x']}", "[a]"},
    {"timeline without a list", "timeline.eventos", "{'eventos':{'eventoId':'a'}}", "[]"},
    {"summary without resumo", "timeline.total", "{}", "0"},
    {"summary of 7.0", "timeline.total", "{'resumo':{'total':7.0}}", "0"},
    {"summary of the text 7", "timeline.total", "{'resumo':{'total':'7'}}", "7"},
    {"summary of a number", "timeline.quitadas", "{'resumo':{'quitadas':3}}", "3"},
    {"pending migration only for true", "timeline.migracaoPendente", "{'migracaoPendente':1}", "false"},
};

}  // namespace credit_records_test_detail

class CreditRecordsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readers_data() {
        namespace t = credit_records_test_detail;
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        for (const t::Row& row : t::kRows)
            QTest::newRow(row.name) << QString::fromUtf8(row.field) << QString::fromUtf8(row.json)
                                    << QString::fromUtf8(row.expected);
    }
    void readers() {
        namespace t = credit_records_test_detail;
        QFETCH(QString, field);
        QFETCH(QString, json);
        const auto reader = t::fields().find(field);
        // Stops the row when a field name is misspelled; the next line would otherwise dereference
        // end().
        QVERIFY2(reader != t::fields().end(), qPrintable(field));
        // QTEST fetches the "expected" column itself, which is why it has no QFETCH. The temporary
        // UTF-8 bytes live until the end of this statement, long enough for j() to copy them.
        QTEST(reader->second(t::j(json.toUtf8().constData())), "expected");
    }

    void answersThatAreNotObjects() {
        namespace t = credit_records_test_detail;
        // A list, an empty list, a bare text and an empty object must all read like an answer with
        // no fields: the defaults apply and nothing fails.
        const CreditoPerfilCliente p = CreditoPerfilCliente::fromJson(t::j("[1,2]"));
        QCOMPARE(p.limiteCalculadoV2, 0.0);
        QCOMPARE(p.tendenciaComercialRotulo, QStringLiteral("Estavel"));
        QVERIFY(!p.dividaRelativaMeses);
        const CreditoConcessaoSimulacao s = CreditoConcessaoSimulacao::fromJson(t::j("[]"));
        QCOMPARE(s.decisaoCodigo, QStringLiteral("REVISAO_MANUAL"));
        QVERIFY(!s.isNegar());
        QCOMPARE(CreditoEventosTimeline::fromJson(t::j("'x'")), CreditoEventosTimeline());
        QCOMPARE(CreditoEventosResumo::fromJson(JsonObject()), CreditoEventosResumo());
    }

    void wholeEvent() {
        namespace t = credit_records_test_detail;
        // Mixes the accepted forms in one answer: '250,5' becomes 250.5, the confidence 60.9 is
        // cut to 60 and the text '12' becomes 12. It also fills fields that have no entry in
        // fields(), such as status and usuarioNome.
        const CreditoEventoCliente e = CreditoEventoCliente::fromJson(t::j(
            "{'eventoId':'ev-1','fonte':'MODELO','tipoMovimento':'ADIANTAMENTO','valor':'250,5',"
            "'status':'QUITADA','temSnapshotPre':true,'dataEm':'2026-03-01T10:00:00','finalidade':'frete',"
            "'decisaoAlgoritmo':'APROVAR','classificacaoRisco':'B','limiteCalculado':900,"
            "'algoritmoVersao':'v2.1','scores':{'comercial':71,'confianca':60.9,'exposicao':'12'},"
            "'condicoes':['prazo 30'],'motivos':['bom'],'resultado':{'quitou':true,'diasQuitacao':12,"
            "'diasAtraso':0},'usuarioNome':'Rita','solicitacaoId':5}"));
        CreditoEventoCliente expected;
        expected.eventoId = "ev-1";
        expected.fonte = "MODELO";
        expected.tipoMovimento = "ADIANTAMENTO";
        expected.valor = 250.5;
        expected.status = "QUITADA";
        expected.temSnapshotPre = true;
        expected.dataEm = QStringLiteral("2026-03-01T10:00:00");
        expected.finalidade = QStringLiteral("frete");
        expected.decisaoAlgoritmo = QStringLiteral("APROVAR");
        expected.classificacaoRisco = QStringLiteral("B");
        expected.limiteCalculado = 900.0;
        expected.algoritmoVersao = QStringLiteral("v2.1");
        expected.comercial = 71;
        expected.confianca = 60;
        expected.exposicao = 12;
        expected.condicoes = QStringList{"prazo 30"};
        expected.motivos = QStringList{"bom"};
        expected.quitou = true;
        expected.diasQuitacao = 12;
        // An explicit 0 must arrive as a value: settled with no delay is not the same as delay
        // unknown.
        expected.diasAtraso = 0;
        expected.usuarioNome = QStringLiteral("Rita");
        // Compares the records as a whole. The answer also carries solicitacaoId, for which
        // expected sets nothing, so this passes only if that key leaves no trace in the event.
        QCOMPARE(e, expected);
        QVERIFY(!e.isExtrato());
    }
};

VK_TEST_CLASS(CreditRecordsTest)
#include "test_credit_records.moc"
