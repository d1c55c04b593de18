/*
 * Feeds small JSON texts through the functions for finished operations and compares the resulting
 * entries, lists, labels and ids with literal values. The helpers in the detail namespace turn
 * text into JsonObject and flatten results into string lists, so one QCOMPARE covers content and
 * order. Qt Test pairs a slot named X_data with X: the first fills a table, then X runs once per
 * row and reads the columns with QFETCH, whose names and types must match addColumn. Several tests
 * chain the functions, first building load entries from raw lines and then searching, drawing or
 * reading those entries. The slots share no state, so they can run in any order or singly.
 */
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_balanceiro_operacoes_finalizadas_detail {

// The text must hold one JSON object; arrays go through objs.
JsonObject obj(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

// Takes a bare JSON array and wraps it as {"l": ...}, since JsonObject::parse is used here on an
// object at the top level. The array is then read back as a list under that key.
QList<JsonObject> objs(const char* text) {
    return JsonObject::parse(QByteArray("{\"l\":") + text + "}").list("l");
}

// Keeps the order of the entries, so a comparison with a literal list checks grouping, sorting and
// filtering at once.
QStringList codes(const QList<JsonObject>& entries) {
    QStringList out;
    for (const JsonObject& e : entries) out << e.text("codigo_operacao");
    return out;
}

// A disabled item gets the suffix "(off)", so a single list comparison covers wording, order and
// enabled state. For example, a disabled "Excluir marcação" becomes "Excluir marcação(off)".
QStringList labels(const QList<ItemMenuOperacao>& items) {
    QStringList out;
    for (const ItemMenuOperacao& i : items)
        out << i.rotulo + (i.habilitado ? QString() : QStringLiteral("(off)"));
    return out;
}

}  // namespace test_balanceiro_operacoes_finalizadas_detail

// The finished list of the weigher station without a screen: load lines grouped into "GC-"
// entries, their status, totals and summaries, the order of the list, the search, the menus and
// what a cancellation sends.
class BalanceiroOperacoesFinalizadasTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void groupKeyAndCode_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QList<int>>("counts");
        // Lines of one group in different places of the server list form one entry.
        QTest::newRow("same group apart")
            << QByteArray(
                   R"([{"id":5,"operacao_grupo_id":"g1","numero_operacao":3},{"id":9,"operacao_grupo_id":""},)"
                   R"({"id":4,"operacao_grupo_id":" g1 ","numero_operacao":3}])")
            << QStringList{"GC-3", "GC-9"} << QList<int>{2, 1};
        // Number 0 gives the lowest line id; ids as text are read.
        QTest::newRow("no number") << QByteArray(
                                          R"([{"id":"12","operacao_grupo_id":"g2","numero_operacao":0},)"
                                          R"({"id":"7","operacao_grupo_id":"g2","numero_operacao":0}])")
                                   << QStringList{"GC-7"} << QList<int>{2};
        // A line without group and without id stands alone.
        QTest::newRow("alone") << QByteArray(R"([{"id":3},{"id":2},{"material_nome":"x"}])")
                               << QStringList{"GC-3", "GC-2", "GC-0"} << QList<int>{1, 1, 1};
    }
    void groupKeyAndCode() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, codes);
        QFETCH(QList<int>, counts);
        const QList<JsonObject> entries = agruparSaidasCargaComoOperacoes(d::objs(lines.constData()));
        // Must come before the loop. QCOMPARE leaves the function on a mismatch, so past this
        // point entries is as long as codes, and counts[i] stays in range as long as a row gives
        // one count per code.
        QCOMPARE(d::codes(entries), codes);
        for (int i = 0; i < entries.size(); ++i) {
            // The cast gives both sides the same type for QCOMPARE.
            QCOMPARE(entries[i].integer("itens_count"), qint64(counts[i]));
            QVERIFY(isCargaOperacaoFinalizada(entries[i]));
        }
    }

    void representativeLine() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        const JsonObject e = mapGrupoSaidaCargaParaOperacaoFinalizada(d::objs(
            R"([{"id":8,"operacao_grupo_id":"g","placa":" ","motorista_nome":"Rui","motorista_id":4,"material_nome":"Ferro",)"
            R"("saida_em":"2026-03-08T10:00:00","status":"CANCELADA","pesado":true,"peso_kg":"10,5"},)"
            R"({"id":"3","operacao_grupo_id":" g ","numero_operacao":17,"sentido":" saida ","cliente_nome":"Metais Sul",)"
            R"("criado_em":"2026-03-08T09:00:00","responsavel_marcacao_nome":" Ana ","dispositivo_id":" pc-1 ",)"
            R"("dispositivo_nome":"Balança","placa":"","motorista_id":0,"material_nome":"Ferro","pesado":true,"peso_kg":20,)"
            R"("embalagem_qtd":2}])"));
        // The first line by id is the representative; its keys are kept.
        QCOMPARE(e.text("codigo_operacao"), QStringLiteral("GC-17"));
        QCOMPARE(e.integer("numero_operacao"), qint64(17));
        QCOMPARE(e.integer("embalagem_qtd"), qint64(2));
        // Direction is trimmed and put in upper case: " saida " becomes SAIDA.
        QCOMPARE(e.text("sentido"), QStringLiteral("SAIDA"));
        QCOMPARE(e.text("cliente_nome"), QStringLiteral("Metais Sul"));
        QCOMPARE(e.text("responsavel_marcacao_nome"), QStringLiteral("Ana"));
        // Plate and driver come from the first line that has one.
        QCOMPARE(e.text("placa"), QString());
        QCOMPARE(e.text("motorista_nome"), QStringLiteral("Rui"));
        QCOMPARE(e.integer("motorista_id"), qint64(4));
        // A material named on two lines counts twice.
        QCOMPARE(e.text("material_nome"), QStringLiteral("Saída ·  · 2 materiais"));
        // Without an exit time the creation time stands for both dates.
        QCOMPARE(e.text("finalizado_em"), QStringLiteral("2026-03-08T09:00:00"));
        QCOMPARE(e.text("created_at"), QStringLiteral("2026-03-08T09:00:00"));
        QCOMPARE(e.text("_carga_status"), QStringLiteral("ATIVA"));
        QCOMPARE(e.integer("_carga_id"), qint64(3));
        QCOMPARE(e.variant("_carga_ids").toList(), (QVariantList{qlonglong(3), qlonglong(8)}));
        QCOMPARE(e.text("_carga_grupo_id"), QStringLiteral("g"));
        QCOMPARE(e.list("_carga_linhas").size(), 2);
        // The stored lines follow the same id order as _carga_ids, not the order of the input.
        QCOMPARE(e.list("_carga_linhas").first().integer("id"), qint64(3));
        QCOMPARE(e.text("_carga_dispositivo_id"), QStringLiteral("pc-1"));
        QVERIFY(!e.boolean("_carga_sem_peso"));
        // The cancelled line is listed but weighs nothing.
        QCOMPARE(e.number("peso"), 20.0);
    }

    // The summary is built from direction, plate and material, and the weight from lines that are
    // weighed and neither cancelled nor discarded. semPeso is expected to be true where no such
    // line is left.
    void summaryAndWeight_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("semPeso");
        // Weights as text follow the Brazilian form when they hold a comma: in "1.234,5" the dot
        // groups thousands and the comma marks decimals, giving 1234.5. ENTRADA is shown as
        // "Chegada".
        QTest::newRow("one material")
            << QByteArray(
                   R"([{"id":1,"sentido":"ENTRADA","placa":"ABC1D23","material_nome":"Cobre","pesado":true,"peso_kg":"1.234,5"}])")
            << "Chegada · ABC1D23 · Cobre" << 1234.5 << false;
        // No sentido is given, so the summary falls back to "Saída". Neither line has pesado,
        // hence weight 0 and semPeso true.
        QTest::newRow("two of the same")
            << QByteArray(R"([{"id":1,"operacao_grupo_id":"g","placa":"XYZ","material_nome":"Cobre"},)"
                          R"({"id":2,"operacao_grupo_id":"g","material_nome":"Cobre"}])")
            << "Saída · XYZ · 2 materiais" << 0.0 << true;
        // "true" as text is not a weighed line.
        QTest::newRow("pesado as text")
            << QByteArray(R"([{"id":1,"placa":"P","material_nome":" ","pesado":"true","peso_kg":9}])")
            << "Saída · P" << 0.0 << true;
        QTest::newRow("cancelled and discarded left out")
            << QByteArray(
                   R"([{"id":1,"operacao_grupo_id":"g","placa":"P","pesado":true,"peso_kg":5,"status":"CANCELADA"},)"
                   R"({"id":2,"operacao_grupo_id":"g","pesado":true,"peso_kg":"2.5","status":"descartada"},)"
                   R"({"id":3,"operacao_grupo_id":"g","pesado":true,"peso_kg":7.25}])")
            << "Saída · P" << 7.25 << false;
    }
    void summaryAndWeight() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QFETCH(QByteArray, lines);
        QFETCH(QString, summary);
        QFETCH(double, peso);
        QFETCH(bool, semPeso);
        const QList<JsonObject> entries = agruparSaidasCargaComoOperacoes(d::objs(lines.constData()));
        // Guards the entries[0] reads below, and shows that the lines of a row fell into one
        // group.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].text("material_nome"), summary);
        // QCOMPARE on doubles allows a tiny relative difference. Against an expected 0.0 that
        // tolerance vanishes, so those rows demand an exact zero.
        QCOMPARE(entries[0].number("peso"), peso);
        QCOMPARE(entries[0].boolean("_carga_sem_peso"), semPeso);
    }

    // The order of precedence is: any active line, then any draft, then cancelled when all lines
    // are. Otherwise the status of the first line by id is used, in upper case. An empty string in
    // a row stands for a line without the status key.
    void statusPrecedence_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one active wins") << QStringList{"CANCELADA", "ATIVA"} << "ATIVA";
        QTest::newRow("missing is active") << QStringList{"CANCELADA", ""} << "ATIVA";
        QTest::newRow("draft before cancelled") << QStringList{"CANCELADA", "RASCUNHO"} << "RASCUNHO";
        QTest::newRow("all cancelled") << QStringList{"CANCELADA", "cancelada"} << "CANCELADA";
        // Neither status is active, draft or cancelled, so the first line decides: "descartada"
        // gives DESCARTADA and OUTRO is ignored.
        QTest::newRow("first line's own") << QStringList{"descartada", "OUTRO"} << "DESCARTADA";
    }
    void statusPrecedence() {
        QFETCH(QStringList, statuses);
        QFETCH(QString, expected);
        QList<JsonObject> lines;
        for (int i = 0; i < statuses.size(); ++i) {
            // Ids rise with the index, so the first status in the row belongs to the
            // representative line. The "first line's own" row depends on this.
            QVariantMap m{{"id", i + 1}, {"operacao_grupo_id", "g"}};
            // The key is left out rather than set to an empty text, so the row covers a truly
            // absent status.
            if (!statuses[i].isEmpty()) m.insert(QStringLiteral("status"), statuses[i]);
            lines << JsonObject::fromVariantMap(m);
        }
        const JsonObject e = mapGrupoSaidaCargaParaOperacaoFinalizada(lines);
        QCOMPARE(statusOperacaoFinalizada(e), expected);
    }

    // The finish date outranks the creation date: C leads with 5 March although it was created in
    // January. D is dated by saida_em and A by created_at. B and E have no usable date and keep
    // their input order.
    void newestFirst() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QList<JsonObject> list = d::objs(
            R"([{"codigo_operacao":"A","created_at":"2026-03-01T08:00:00"},)"
            R"({"codigo_operacao":"B"},)"
            R"({"codigo_operacao":"C","finalizado_em":"2026-03-05T08:00:00","created_at":"2026-01-01T00:00:00"},)"
            R"({"codigo_operacao":"D","saida_em":"2026-03-03T08:00:00"},)"
            R"({"codigo_operacao":"E","finalizado_em":"ontem"}])");
        // Sorts the list in place, so the input order is gone afterwards.
        ordenarOperacoesFinalizadas(list);
        // Missing and unreadable dates sort after everything dated after 1970.
        QCOMPARE(d::codes(list), (QStringList{"C", "D", "A", "B", "E"}));
    }

    // The list label is short (day/month and time) and the detail label adds the year. Each row
    // gives the expected text for both from the same entry.
    void dateLabels_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("detalhe");
        // The clock time is shown as stored: the -03:00 offset is dropped without converting, so
        // 09:30 stays 09:30 whatever the time zone of the machine.
        QTest::newRow("as written") << QByteArray(R"({"finalizado_em":"2026-03-07T09:30:00-03:00"})")
                                    << "07/03 09:30"
                                    << "07/03/2026 09:30";
        // Seconds, milliseconds and the Z are cut off, and the hour is not shifted to local time.
        // A shift could move 31/12 23:05 into another day.
        QTest::newRow("created when not finished")
            << QByteArray(R"({"created_at":"2026-12-31T23:05:10.123Z"})") << "31/12 23:05"
            << "31/12/2026 23:05";
        // The two labels read different keys: criado_em alone gives a date in the list but an
        // empty detail label.
        QTest::newRow("criado_em only in the list")
            << QByteArray(R"({"criado_em":"2026-02-01T07:00:00"})") << "01/02 07:00"
            << "";
        QTest::newRow("unreadable kept") << QByteArray(R"({"finalizado_em":"ontem"})") << "ontem"
                                         << "ontem";
        // With no date at all the list label has no value, which is not the same as an empty text;
        // the detail label returns an empty string.
        QTest::newRow("none") << QByteArray("{}") << "(none)"
                              << "";
    }
    void dateLabels() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QFETCH(QByteArray, entry);
        QFETCH(QString, lista);
        QFETCH(QString, detalhe);
        const JsonObject e = d::obj(entry.constData());
        // "(none)" is a marker of this test. It keeps a missing value apart from an empty label,
        // which would otherwise compare equal.
        QCOMPARE(rotuloDataOperacaoLista(e).value_or(QStringLiteral("(none)")), lista);
        QCOMPARE(rotuloDataCarga(e), detalhe);
    }

    // The query is trimmed and matched as a part of the text without regard to case. A blank query
    // filters nothing, and matches keep the order of the list.
    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("blank keeps all") << "  " << QStringList{"BAL001", "GC-4"};
        QTest::newRow("plate, any case") << "abc1" << QStringList{"GC-4"};
        QTest::newRow("code") << " bal " << QStringList{"BAL001"};
        // The merged entry says "2 materiais" and does not name Alumínio, so this match has to
        // come from the stored lines of the load.
        QTest::newRow("second line's material") << "alumí" << QStringList{"GC-4"};
        QTest::newRow("client") << "METAIS" << QStringList{"BAL001"};
        QTest::newRow("marker") << "joana" << QStringList{"GC-4"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void search() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        // One weigher operation and one load entry stand side by side, as the filter must handle
        // both shapes. The load has no numero_operacao, so its code comes from the lowest line id:
        // GC-4.
        QList<JsonObject> entries{
            d::obj(R"({"codigo_operacao":"BAL001","material_nome":"Cobre","cliente_nome":"Metais Sul"})")};
        entries << agruparSaidasCargaComoOperacoes(d::objs(
            R"([{"id":4,"operacao_grupo_id":"g","placa":"ABC1D23","material_nome":"Ferro","responsavel_marcacao_nome":"Joana"},)"
            R"({"id":5,"operacao_grupo_id":"g","material_nome":"Alumínio"}])"));
        QCOMPARE(d::codes(filtrarOperacoesFinalizadas(entries, query)), found);
    }

    // Covers both kinds of row. A weigher operation joins its parts with "•", a load joins them
    // with "·" and starts with the date.
    void rows() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        // Without material_nome the title falls back to "Material". The count given as the text
        // "3" is read as a number.
        LinhaListaOperacao op = linhaListaOperacao(d::obj(
            R"({"codigo_operacao":"BAL001","itens_count":"3","cliente_nome":"Ana","finalizado_em":"2026-03-07T09:30:00"})"));
        QCOMPARE(op.titulo, QStringLiteral("Material"));
        QCOMPARE(op.subtitulo, QStringLiteral("3 item(ns) • Ana • 07/03 09:30"));
        op = linhaListaOperacao(
            d::obj(R"({"codigo_operacao":"BAL002","material_nome":"Cobre","peso":"12.34"})"));
        // The weight is shown with one decimal and a comma: 12.34 becomes "12,3 kg". Item count,
        // client and date are absent and leave no stray separators.
        QCOMPARE(op.subtitulo, QStringLiteral("12,3 kg"));
        QVERIFY(!op.carga);
        const JsonObject carga = mapGrupoSaidaCargaParaOperacaoFinalizada(d::objs(
            R"([{"id":4,"numero_operacao":9,"status":"CANCELADA","cliente_nome":"Metais","responsavel_marcacao_nome":" Joana ",)"
            R"("saida_em":"2026-03-07T10:15:00"}])"));
        const LinhaListaOperacao row = linhaListaOperacao(carga);
        QVERIFY(row.carga);
        // A cancelled load is dimmed as well as badged.
        QVERIFY(row.esmaecida);
        QCOMPARE(row.badge, QStringLiteral("Cancelada"));
        // The marker " Joana " is trimmed, and the code GC-9 comes from numero_operacao, not from
        // line id 4.
        QCOMPARE(row.subtitulo, QStringLiteral("07/03 10:15 · GC-9 · Metais · Joana"));
    }

    // The menu depends on the kind of record, its status and direction, the user's rights and
    // whether work is in progress. The expected lists also fix the order of the items.
    void menus_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("menu");
        // There is no sentido here, and the expected menus treat the load as an exit.
        const QByteArray saidaAtiva = R"({"_tipo_registro":"CARGA","_carga_status":"ATIVA"})";
        QTest::newRow("active exit, manager")
            << saidaAtiva << true << true << false
            << QStringList{"Ver detalhes", "Imprimir cupom", "PDF A4",        "Ver termo",
                           "Gerar termo",  "Copiar código",  "Cancelar carga"};
        // With both rights off, "PDF A4" and the two term items disappear, while printing and
        // cancelling remain.
        QTest::newRow("active exit, operator")
            << saidaAtiva << false << false << false
            << QStringList{"Ver detalhes", "Imprimir cupom", "Copiar código", "Cancelar carga"};
        // Both term items are missing although the rights are the same as for the manager's exit.
        // The record type is matched in lower case too.
        QTest::newRow("arrival never has a term")
            << QByteArray(R"({"_tipo_registro":"carga","_carga_status":"ATIVA","sentido":"ENTRADA"})") << true
            << true << false
            << QStringList{"Ver detalhes", "Imprimir cupom", "PDF A4", "Copiar código", "Cancelar carga"};
        // "Cancelar carga" goes because there is nothing left to cancel, and the term items go
        // with it; the receipt and PDF stay.
        QTest::newRow("cancelled") << QByteArray(R"({"_tipo_registro":"CARGA","_carga_status":"CANCELADA"})")
                                   << true << true << false
                                   << QStringList{"Ver detalhes", "Imprimir cupom", "PDF A4",
                                                  "Copiar código"};
        // A draft offers neither printing nor cancelling, even with full rights.
        QTest::newRow("draft") << QByteArray(R"({"_tipo_registro":"CARGA","_carga_status":"RASCUNHO"})")
                               << true << true << false << QStringList{"Ver detalhes", "Copiar código"};
        // Without _tipo_registro the entry is a weigher operation and gets a different menu, where
        // removal is called "Excluir marcação".
        QTest::newRow("weigher operation")
            << QByteArray(R"({"codigo_operacao":"BAL1","status":"ATIVA"})") << true << true << false
            << QStringList{"Imprimir", "Copiar código", "Excluir marcação"};
        // While busy the removal item is disabled but stays in its place. Both rights are off here
        // too, and the set of items does not change.
        QTest::newRow("weigher operation while busy")
            << QByteArray(R"({"codigo_operacao":"BAL1"})") << false << false << true
            << QStringList{"Imprimir", "Copiar código", "Excluir marcação(off)"};
    }
    void menus() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QFETCH(QByteArray, entry);
        QFETCH(bool, filtered);
        QFETCH(bool, gerente);
        QFETCH(bool, busy);
        QFETCH(QStringList, menu);
        // The third right keeps its default value. The manager's row expects "Gerar termo", so
        // that default has to allow it.
        DireitosOperacoes direitos;
        direitos.canFilteredQuantity = filtered;
        direitos.masterOuGerente = gerente;
        QCOMPARE(d::labels(menuOperacaoFinalizada(d::obj(entry.constData()), direitos, busy)), menu);
    }

    void termOfferedOnlyWhenTheSigningIsInstalled() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        // The values are given by position, so reordering the members of DireitosOperacoes would
        // change what this test sets. The last false is what removes "Gerar termo"; "Ver termo"
        // does not depend on it.
        DireitosOperacoes direitos{true, true, false};
        const auto menu = menuOperacaoFinalizada(
            d::obj(R"({"_tipo_registro":"CARGA","_carga_status":"ATIVA"})"), direitos, false);
        QVERIFY(d::labels(menu).contains(QStringLiteral("Ver termo")));
        QVERIFY(!d::labels(menu).contains(QStringLiteral("Gerar termo")));
    }

    // The "all" column holds the ids that belong to the entry, and "cancel" the part of them a
    // cancellation sends.
    void cancelIds_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QList<qint64>>("all");
        QTest::addColumn<QList<qint64>>("cancel");
        // From [3,"4",0,5] the 0 is dropped and "4" becomes a number, giving 3, 4, 5. Among the
        // lines, 3 is cancelled, 4 has no status and counts as active, 5 is listed twice but sent
        // once, and 0 is dropped again, giving 4, 5.
        QTest::newRow("only the active lines")
            << QByteArray(
                   R"({"_carga_ids":[3,"4",0,5],"_carga_linhas":[{"id":3,"status":"CANCELADA"},{"id":"4"},)"
                   R"({"id":5,"status":"ativa"},{"id":5},{"id":0}]})")
            << QList<qint64>{3, 4, 5} << QList<qint64>{4, 5};
        QTest::newRow("no lines: every id")
            << QByteArray(R"({"_carga_ids":[7,8]})") << QList<qint64>{7, 8} << QList<qint64>{7, 8};
        // When _carga_ids is not a list, the single _carga_id is used instead, here read from
        // text.
        QTest::newRow("ids not a list")
            << QByteArray(R"({"_carga_ids":"x","_carga_id":"9"})") << QList<qint64>{9} << QList<qint64>{9};
        // The last fallback is the plain id, so a raw line that was never grouped works as well.
        QTest::newRow("the line's own id")
            << QByteArray(R"({"id":11})") << QList<qint64>{11} << QList<qint64>{11};
        // Lines are present but none is active, so the result is empty. Falling back to all ids,
        // as happens without lines, would send the cancelled load again.
        QTest::newRow("all cancelled")
            << QByteArray(R"({"_carga_ids":[1],"_carga_linhas":[{"id":1,"status":"CANCELADA"}]})")
            << QList<qint64>{1} << QList<qint64>{};
        // An id of 0 means no id, so both lists are empty.
        QTest::newRow("nothing") << QByteArray(R"({"_carga_id":0})") << QList<qint64>{} << QList<qint64>{};
    }
    void cancelIds() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        QFETCH(QByteArray, entry);
        QFETCH(QList<qint64>, all);
        QFETCH(QList<qint64>, cancel);
        const JsonObject e = d::obj(entry.constData());
        QCOMPARE(idsCargaDaOperacao(e), all);
        QCOMPARE(idsCargaParaCancelar(e), cancel);
    }

    // The device fields matter for drafts alone: they tell whether the draft is open on this
    // machine or on another. Status, device and name are accepted with surrounding spaces.
    void statusLabel_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("label");
        // "pc-1 " equals "pc-1" after trimming, so the draft counts as local and its device name
        // is not shown.
        QTest::newRow("draft here") << " rascunho "
                                    << "pc-1 "
                                    << "Balança"
                                    << "pc-1"
                                    << "Em andamento";
        QTest::newRow("draft elsewhere") << "RASCUNHO"
                                         << "pc-2"
                                         << " Balança 2 "
                                         << "pc-1"
                                         << "Em andamento em outro computador (Balança 2)";
        // A blank device name is replaced by a generic text, so the brackets are never empty.
        QTest::newRow("draft elsewhere unnamed") << "RASCUNHO"
                                                 << "pc-2"
                                                 << ""
                                                 << "pc-1"
                                                 << "Em andamento em outro computador (outro computador)";
        // Without the id of this machine it cannot be told whether the draft is elsewhere, so the
        // plain label is used although a device and a name are known.
        QTest::newRow("machine unknown") << "RASCUNHO"
                                         << "pc-2"
                                         << "x"
                                         << ""
                                         << "Em andamento";
        QTest::newRow("active") << "ATIVA"
                                << ""
                                << ""
                                << ""
                                << "Finalizada";
        QTest::newRow("cancelled") << "cancelada"
                                   << ""
                                   << ""
                                   << ""
                                   << "Cancelada";
        QTest::newRow("discarded") << "DESCARTADA"
                                   << ""
                                   << ""
                                   << ""
                                   << "Descartada";
        // An unrecognised status is shown as it is, in upper case, rather than hidden.
        QTest::newRow("other") << "pendente"
                               << ""
                               << ""
                               << ""
                               << "PENDENTE";
        QTest::newRow("blank") << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void statusLabel() {
        QFETCH(QString, status);
        QFETCH(QString, device);
        QFETCH(QString, name);
        QFETCH(QString, machine);
        QFETCH(QString, label);
        // All four arguments are strings, so the compiler would not notice a swap. The order is
        // status, device id, device name, then the id of this machine.
        QCOMPARE(rotuloStatusCarga(status, device, name, machine), label);
    }

    // Each reader skips blank values: the plate moves from the entry to its first line, the driver
    // passes over " " to reach the second line, and the group id passes over the empty
    // _carga_grupo_id and is trimmed.
    void plateAndDriverFromTheLines() {
        namespace d = test_balanceiro_operacoes_finalizadas_detail;
        const JsonObject e = d::obj(
            R"({"placa":"","_carga_linhas":[{"placa":"ABC1234","motorista_nome":" "},{"motorista_nome":"Rui"}],)"
            R"("_carga_grupo_id":"","operacao_grupo_id":" g9 "})");
        QCOMPARE(placaDaCarga(e), QStringLiteral("ABC1234"));
        QCOMPARE(motoristaDaCarga(e), QStringLiteral("Rui"));
        QCOMPARE(grupoIdDaCarga(e), QStringLiteral("g9"));
        QCOMPARE(linhasDaCarga(e).size(), 2);
        // An entry without _carga_linhas stands for itself as one line.
        QCOMPARE(linhasDaCarga(d::obj(R"({"id":1})")).size(), 1);
        // An empty list is taken at its word and gives no lines, unlike a missing key.
        QCOMPARE(linhasDaCarga(d::obj(R"({"_carga_linhas":[]})")).size(), 0);
    }
};

// Q_OBJECT is used in a .cpp, so the .moc include that follows must stay after the class: it
// supplies the meta-object code, without which the program does not link.
VK_TEST_CLASS(BalanceiroOperacoesFinalizadasTest)
#include "test_balanceiro_operacoes_finalizadas.moc"
