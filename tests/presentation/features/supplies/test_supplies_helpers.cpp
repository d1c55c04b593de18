/*
 * Checks how expense and withdrawal records, given as JSON, turn into the texts, icons and rows of
 * the supplies screens. The first tests feed tables to single helpers: money, quantities, unit
 * labels, recurrence, names, categories, badges and icons. The last ones build whole rows and
 * compare their fields, so a changed helper rule can show up in both places. Much of the data
 * turns on the difference between absent, null, blank and wrongly typed values, since each helper
 * has its own rule for when to fall through to the next source.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/supplies/utils/despesa_icone.h"
#include "presentation/features/supplies/utils/despesa_rows.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace supplies_helpers_test_detail {

JsonObject record(const QByteArray& text) {
    return JsonObject(parseJson(text));
}

// Gives an absent value a text of its own, so one QString column can expect either a day or no
// day, and 0 stays distinct from absent.
QString optionalText(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("<none>");
}

}  // namespace supplies_helpers_test_detail

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and once if
// there is none. The names and types in QFETCH must match those in addColumn, or the test fails at
// run time.
class SuppliesHelpersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The limit is exclusive: 599 is still compact, 600 no longer is.
    void compactBelow600() {
        QVERIFY(suppliesTabsCompact(599));
        QVERIFY(!suppliesTabsCompact(600));
        QVERIFY(!suppliesTabsCompact(1366));
    }

    // Money has a comma, two decimals and no thousands separator, and the minus sits between the
    // currency sign and the digits.
    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "R$ 0,00";
        QTest::newRow("no grouping") << 1234.5 << "R$ 1234,50";
        QTest::newRow("millions") << 1234567.891 << "R$ 1234567,89";
        QTest::newRow("negative keeps its minus after the blank") << -5.0 << "R$ -5,00";
        // Uses 2.005001 because 2.005 has no exact double: the nearest one lies slightly below,
        // which would make the expected rounding unclear.
        QTest::newRow("rounds") << 2.005001 << "R$ 2,01";
        QTest::newRow("negative cents") << -0.5 << "R$ -0,50";
        // Negative zero compares equal to zero but carries a sign bit, which plain number
        // formatting may print as a minus. The sign must not reach the screen.
        QTest::newRow("negative zero") << -0.0 << "R$ 0,00";
        // 0.125 is exact in binary, so this is a true tie between 0,12 and 0,13. Rounding half to
        // even would give 0,12; the rule here is away from that, upwards.
        QTest::newRow("half a cent rounds up") << 0.125 << "R$ 0,13";
        // The amount is 1.5e15 cents, far past a 32-bit integer, and must still come out in plain
        // digits without an exponent.
        QTest::newRow("beyond whole cents written digit by digit") << 1.5e13 << "R$ 15000000000000,00";
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(formatSuppliesMoeda(amount), text);
    }

    // Whole quantities show no decimals, the others show exactly two.
    void quantity_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("three") << 3.0 << "3";
        QTest::newRow("half") << 2.5 << "2,50";
        QTest::newRow("three decimals cut to two") << 1.234 << "1,23";
        // Whether decimals appear depends on the value before rounding: 2.999 is not whole, so it
        // reads 3,00, while 3.0 reads 3.
        QTest::newRow("rounds up to a whole with decimals") << 2.999 << "3,00";
        QTest::newRow("no grouping") << 12345.0 << "12345";
        QTest::newRow("negative") << -1.5 << "-1,50";
    }
    void quantity() {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QCOMPARE(formatSuppliesQuantidade(quantity), text);
    }

    // A label is trimmed and put in upper case, unless it is blank, absent or entirely a number;
    // those give the default "un". A digit inside a longer text does no harm, as m2 shows.
    void unitLabel_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("label");
        QTest::newRow("litre with blanks") << " l " << false << "L";
        QTest::newRow("kg") << "kg" << false << "KG";
        QTest::newRow("m2 is not a number") << "m2" << false << "M2";
        QTest::newRow("bare number") << "5" << false << "un";
        QTest::newRow("number with comma") << "2,5" << false << "un";
        QTest::newRow("number with point") << "1.5" << false << "un";
        QTest::newRow("blank") << "   " << false << "un";
        QTest::newRow("absent") << "" << true << "un";
    }
    void unitLabel() {
        QFETCH(QString, unit);
        QFETCH(bool, absent);
        QFETCH(QString, label);
        // A QString column cannot hold an absent value, so the absent flag decides, and the unit
        // text of such a row is not used.
        QCOMPARE(rotuloUnidadeSuprimentos(absent ? std::nullopt : std::optional<QString>(unit)), label);
    }

    // An expense counts as recurring through any one of three sources: the flag, a recurrence id,
    // or the word in its note. The flag takes few spellings, and the match on text is exact: "t"
    // passes, "TRUE" does not.
    void recurring_data() {
        QTest::addColumn<QByteArray>("expense");
        QTest::addColumn<bool>("recurring");
        QTest::newRow("true") << QByteArray(R"({"recorrente":true})") << true;
        QTest::newRow("1") << QByteArray(R"({"recorrente":1})") << true;
        QTest::newRow("text 1") << QByteArray(R"({"recorrente":"1"})") << true;
        QTest::newRow("text t") << QByteArray(R"({"recorrente":"t"})") << true;
        QTest::newRow("text TRUE is not the flag") << QByteArray(R"({"recorrente":"TRUE"})") << false;
        QTest::newRow("false") << QByteArray(R"({"recorrente":false})") << false;
        // The id counts by being present, not by its value, so even id 0 outweighs a flag that
        // says false.
        QTest::newRow("false but id 0") << QByteArray(R"({"recorrente":false,"recorrente_id":0})") << true;
        QTest::newRow("camel id when snake is null")
            << QByteArray(R"({"recorrente_id":null,"recorrenteId":12})") << true;
        // A blank text is no id, just like null, so nothing marks this expense as recurring.
        QTest::newRow("blank id") << QByteArray(R"({"recorrente_id":"  "})") << false;
        QTest::newRow("note says so")
            << QByteArray(R"({"observacao":"Aluguel • RECORRENTE todo dia 5"})") << true;
        QTest::newRow("nothing") << QByteArray(R"({"observacao":"Troca de óleo"})") << false;
    }
    void recurring() {
        QFETCH(QByteArray, expense);
        QFETCH(bool, recurring);
        QCOMPARE(despesaRecorrente(supplies_helpers_test_detail::record(expense)), recurring);
    }

    // The day comes from the field in either spelling, and failing that from the note. A JSON
    // integer is taken as it stands, while a text must be a plausible day of the month before it
    // counts.
    void recurrenceDay_data() {
        QTest::addColumn<QByteArray>("expense");
        QTest::addColumn<QString>("day");
        // This row and the next differ only in the JSON type of 45. As an integer it is returned
        // unchecked; as text it is rejected, and the note supplies 10.
        QTest::newRow("integer unchanged, out of range too")
            << QByteArray(R"({"dia_recorrencia":45,"observacao":"Recorrente todo dia 10"})") << "45";
        QTest::newRow("text out of range falls to the note")
            << QByteArray(R"({"dia_recorrencia":"45","observacao":"Recorrente todo dia 10"})") << "10";
        QTest::newRow("text in range") << QByteArray(R"({"dia_recorrencia":" 7 "})") << "7";
        QTest::newRow("camel spelling")
            << QByteArray(R"({"dia_recorrencia":null,"diaRecorrencia":"12"})") << "12";
        // 5.0 is a real number in JSON and does not read as a day, and with no note to fall back
        // on the result is absent rather than 5.
        QTest::newRow("real is not whole") << QByteArray(R"({"dia_recorrencia":5.0})") << "<none>";
        QTest::newRow("note without dia") << QByteArray(R"({"observacao":"recorrente: 45"})") << "45";
        // The day is returned as a number, so the leading zero of 05 is lost.
        QTest::newRow("note in upper case")
            << QByteArray(R"({"observacao":"RECORRENTE TODO DIA 05"})") << "5";
        QTest::newRow("nothing") << QByteArray(R"({"observacao":"Aluguel"})") << "<none>";
    }
    void recurrenceDay() {
        QFETCH(QByteArray, expense);
        QFETCH(QString, day);
        QCOMPARE(supplies_helpers_test_detail::optionalText(
                     diaRecorrenciaDespesa(supplies_helpers_test_detail::record(expense))),
                 day);
    }

    // The name is picked in an order that depends on recurrence. A recurring expense uses the head
    // of its note, the part before the bullet, even when an item is given; a one-off uses the item
    // first, then the head of the note. The id is the last resort.
    void displayName_data() {
        QTest::addColumn<QByteArray>("expense");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::newRow("recurring keeps the note's head")
            << QByteArray(R"({"id":3,"observacao":"Aluguel • Recorrente todo dia 5"})") << "Caixa"
            << "Aluguel";
        QTest::newRow("one-off prefers the item")
            << QByteArray(R"({"id":3,"observacao":"Troca de óleo • Caminhão 2"})") << "Óleo 15W40"
            << "Óleo 15W40";
        QTest::newRow("one-off without item takes the note's head")
            << QByteArray(R"({"id":3,"observacao":"Troca de óleo • Caminhão 2"})") << ""
            << "Troca de óleo";
        // Cutting at this separator would leave an empty name, so the whole note is used, with its
        // outer blanks removed.
        QTest::newRow("separator at the start is kept")
            << QByteArray(R"({"id":3,"observacao":" • Caminhão 2"})") << ""
            << "• Caminhão 2";
        QTest::newRow("nothing gives the id") << QByteArray(R"({"id":"7"})") << ""
                                              << "Despesa #7";
        // The id is shown with its JSON spelling, so 7.0 is not shortened to 7.
        QTest::newRow("real id as written") << QByteArray(R"({"id":7.0})") << ""
                                            << "Despesa #7.0";
    }
    void displayName() {
        QFETCH(QByteArray, expense);
        QFETCH(QString, item);
        QFETCH(QString, name);
        QCOMPARE(nomeExibicaoDespesa(supplies_helpers_test_detail::record(expense), item), name);
    }

    // A preferred name wins after trimming. Otherwise the expense's category id is looked up in
    // the list, and any failure on the way gives no name.
    void categoryName_data() {
        QTest::addColumn<QByteArray>("expense");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("name");
        QTest::newRow("preferred wins") << QByteArray(R"({"categoria_id":7})") << "  Combustível "
                                        << "Combustível";
        QTest::newRow("text id finds integer id") << QByteArray(R"({"categoria_id":"7"})") << ""
                                                  << "Veículos";
        QTest::newRow("text category id") << QByteArray(R"({"categoria_id":9})") << ""
                                          << "EPI";
        // Category 7 is in the list, but a real number is not accepted as an id, so the lookup
        // finds nothing.
        QTest::newRow("real id does not read") << QByteArray(R"({"categoria_id":7.0})") << ""
                                               << "<none>";
        QTest::newRow("unreadable id") << QByteArray(R"({"categoria_id":"abc"})") << ""
                                       << "<none>";
        // Two categories share id 4. The search ends at the first, whose name is blank, and does
        // not go on to "Segunda".
        QTest::newRow("first match with empty name") << QByteArray(R"({"categoria_id":4})") << ""
                                                     << "<none>";
        QTest::newRow("no match") << QByteArray(R"({"categoria_id":99})") << ""
                                  << "<none>";
    }
    void categoryName() {
        QFETCH(QByteArray, expense);
        QFETCH(QString, preferred);
        QFETCH(QString, name);
        namespace d = supplies_helpers_test_detail;
        // Each entry serves a row above: blanks around a name, an id stored as text, and a
        // repeated id whose first name is blank. The order of the two entries with id 4 matters.
        const QList<JsonObject> categorias = {
            d::record(R"({"id":7,"nome":" Veículos "})"), d::record(R"({"id":"9","nome":"EPI"})"),
            d::record(R"({"id":4,"nome":" "})"), d::record(R"({"id":4,"nome":"Segunda"})")};
        // An empty preferred column stands for no preference and is passed as an absent value, not
        // as an empty text.
        const std::optional<QString> got =
            categoriaNomeDespesa(d::record(expense), categorias,
                                 preferred.isEmpty() ? std::nullopt : std::optional<QString>(preferred));
        QCOMPARE(got.value_or(QStringLiteral("<none>")), name);
    }

    // The badge and the recipient fall through differently. For the badge a null key is skipped
    // but an empty text is an answer; for the recipient a blank name gives way to the login.
    void withdrawalReaders_data() {
        QTest::addColumn<QByteArray>("movement");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("second key when the first is null")
            << QByteArray(R"({"matricula_ponto":null,"funcionario_matricula":123,"funcionario_nome":"Ana"})")
            << "123"
            << "Ana";
        // The empty matricula_ponto ends the search, so the badge stays empty although cracha
        // holds 9.
        QTest::newRow("empty first key wins")
            << QByteArray(R"({"matricula_ponto":"","cracha":"9","usuario_login":" joao "})") << ""
            << "joao";
        QTest::newRow("blank name gives the login")
            << QByteArray(R"({"cracha":" 77 ","funcionario_nome":"  ","usuario_login":"maria"})") << "77"
            << "maria";
        QTest::newRow("nothing") << QByteArray(R"({})") << ""
                                 << "";
    }
    void withdrawalReaders() {
        QFETCH(QByteArray, movement);
        QFETCH(QString, badge);
        QFETCH(QString, recipient);
        const JsonObject m = supplies_helpers_test_detail::record(movement);
        QCOMPARE(crachaRetirada(m), badge);
        QCOMPARE(destinatarioRetirada(m), recipient);
    }

    // A code is tried first, trimmed, in lower case and only as a whole. If it is absent or
    // unknown, fragments are searched in the name, and if none fits the icon is "category".
    void icon_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("noCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("code with capital and blanks") << " Diesel " << false << ""
                                                      << "local_gas_station";
        QTest::newRow("the icon's own name") << "flight" << false << ""
                                             << "flight";
        QTest::newRow("calculate") << "calculate" << false << ""
                                   << "calculate";
        QTest::newRow("balance") << "balance" << false << ""
                                 << "balance";
        QTest::newRow("backup") << "backup" << false << ""
                                << "backup";
        // A known code settles the matter even when its icon equals the fallback. If this code
        // were treated as unknown, the name "Seguro" would be searched instead.
        QTest::newRow("category") << "category" << false << "Seguro"
                                  << "category";
        QTest::newRow("portuguese code") << "tarifas_pix" << false << ""
                                         << "qr_code";
        // The same word may lead to different icons as a code and as a fragment of a name, so the
        // two tables cannot be merged. This pair and the seguranca pair below keep them apart.
        QTest::newRow("code imposto differs from the fragment") << "imposto" << false << ""
                                                                << "account_balance";
        QTest::newRow("fragment imposto") << "" << true << "Imposto de renda"
                                          << "receipt_long";
        QTest::newRow("code seguranca") << "seguranca" << false << ""
                                        << "gpp_good";
        QTest::newRow("fragment seguran") << "" << true << "Segurança do trabalho"
                                          << "shield";
        // The name holds two fragments, seguro and veícul, so the order of the fragment checks
        // decides. The next row does the same for manut and veícul.
        QTest::newRow("unknown code, seguro before veicul") << "xyz" << false << "Seguro do veículo"
                                                            << "verified_user";
        QTest::newRow("manut before veicul") << "" << true << "Manutenção de veículos"
                                             << "build";
        QTest::newRow("veículo only by name") << "" << true << "Peças de veículo"
                                              << "directions_car";
        QTest::newRow("energia") << "" << true << "Energia elétrica"
                                 << "electrical_services";
        // Lower-casing must cover accented letters: an ASCII-only conversion would leave the Á as
        // it is.
        QTest::newRow("upper-case accented Água") << "" << true << "ÁGUA E ESGOTO"
                                                  << "water_drop";
        // Fragments match anywhere, without regard to word limits: "Roads" contains "ads".
        QTest::newRow("ads inside a longer word") << "" << true << "Roads"
                                                  << "campaign";
        // Codes do not match by prefix, so dieselx is unknown, and "Outros" holds no fragment
        // either. With "Diesel S10" as the name, the next row reaches the fuel icon through the
        // name alone.
        QTest::newRow("code only whole") << "dieselx" << false << "Outros"
                                         << "category";
        QTest::newRow("code prefix falls to the name") << "dieselx" << false << "Diesel S10"
                                                       << "local_gas_station";
        QTest::newRow("empty name") << "" << true << ""
                                    << "category";
    }
    void icon() {
        QFETCH(QString, code);
        QFETCH(bool, noCode);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(despesaIconePorCodigo(noCode ? std::nullopt : std::optional<QString>(code), name), icon);
    }

    // Adding or removing a code in the icon table means changing this count as well.
    void iconTableHoldsEveryCodeOnce() { QCOMPARE(despesaIconeCodeCount(), 236); }

    // Follows one one-off expense with two items through the row builder, mixing readable numbers,
    // unreadable ones and blanks around texts.
    void expenseRow() {
        namespace d = supplies_helpers_test_detail;
        const QList<JsonObject> categorias = {d::record(R"({"id":7,"nome":"Despesas com Veiculos"})")};
        const JsonObject despesa = d::record(
            R"({"id":15,"valor_total":"10,50","categoria_id":"7","subcategoria_nome":" Combustível ",)"
            R"("subcategoria_icone":"","data_despesa":"2025-03-15","fornecedor":" Posto Sul ",)"
            R"("itens":[{"item_nome":"Diesel S10","categoria_nome":"Combustível","quantidade":2,"valor_unitario":"3.5"},)"
            R"({"item_nome":"Arla","variacao_descricao":"20 L","quantidade":"abc"}]})");
        const DespesaRow row = buildDespesaRow(despesa, categorias);
        // The text "10,50" has a comma and reads as zero here, while "3.5" with a point is read in
        // the first item. The total comes from valor_total alone: the items add up to 7 and do not
        // replace it.
        QCOMPARE(row.valor, QStringLiteral("R$ 0,00"));
        QCOMPARE(row.titulo, QStringLiteral("Diesel S10"));
        // The first item's category wins over the lookup.
        QCOMPARE(row.categoria, QStringLiteral("Combustível"));
        QCOMPARE(row.subtipo, QStringLiteral("Combustível"));
        // Category and subtype are joined even when they are the same text; repeats are not
        // dropped.
        QCOMPARE(row.subtitulo.value_or(QString()), QStringLiteral("Combustível · Combustível"));
        // The empty subcategoria_icone names no icon, so the choice falls to the names.
        QCOMPARE(row.icone, QStringLiteral("local_gas_station"));
        QCOMPARE(row.tituloDetalhes, QStringLiteral("Despesa #15 — 2025-03-15"));
        QCOMPARE(row.linhasDetalhes, (QStringList{"Categoria: Combustível", "Subtipo: Combustível",
                                                  "Fornecedor: Posto Sul", "Data: 2025-03-15"}));
        QCOMPARE(row.total, QStringLiteral("Total: R$ 0,00"));
        QCOMPARE(row.itens.size(), 2);
        // The category goes before the item name when the item has one. The second item has none,
        // and its variation follows the name instead.
        QCOMPARE(row.itens[0].descricao, QStringLiteral("Combustível — Diesel S10"));
        // The subtotal is worked out from the item: 2 times 3.5 gives 7.
        QCOMPARE(row.itens[0].valores, QStringLiteral("Qtd: 2 • Unit.: R$ 3,50 • Subtotal: R$ 7,00"));
        QCOMPARE(row.itens[1].descricao, QStringLiteral("Arla — 20 L"));
        // An unreadable quantity and a missing price both count as zero, so the item is still
        // listed instead of being left out.
        QCOMPARE(row.itens[1].valores, QStringLiteral("Qtd: 0 • Unit.: R$ 0,00 • Subtotal: R$ 0,00"));
    }

    // A list shares the texts its rows repeat; each row reads as it reads alone.
    void listRowsAreTheRowsReadAlone() {
        namespace d = supplies_helpers_test_detail;
        const QList<JsonObject> categorias = {d::record(R"({"id":7,"nome":" Veículos "})"),
                                              d::record(R"({"id":8,"nome":"Escritório"})")};
        const QList<JsonObject> despesas = {
            d::record(
                R"({"id":1,"valor_total":7,"categoria_id":7,"data_despesa":"2025-03-15","subcategoria_icone":"diesel",)"
                R"("itens":[{"item_nome":"Diesel","quantidade":2,"valor_unitario":3.5}]})"),
            d::record(
                R"({"id":2,"valor_total":7,"categoria_id":7,"data_despesa":"2025-03-15","subcategoria_icone":"diesel",)"
                R"("itens":[{"item_nome":"Diesel","quantidade":2,"valor_unitario":3.5},{"item_nome":"Arla","quantidade":1.5}]})"),
            d::record(
                R"({"id":3,"valor_total":12.5,"categoria_id":8,"data_despesa":"2025-03-16","recorrente":true,)"
                R"("observacao":"Papel • Recorrente todo dia 5"})"),
            d::record(R"({"id":4,"valor_total":12.5,"categoria_id":8,"data_despesa":"2025-03-16"})")};
        const QList<DespesaRow> rows = buildDespesaRows(despesas, categorias);
        // QCOMPARE leaves the test on failure, so this check also keeps the loop below from
        // indexing past the end of rows.
        QCOMPARE(rows.size(), despesas.size());
        for (qsizetype i = 0; i < despesas.size(); ++i)
            QCOMPARE(rows[i], buildDespesaRow(despesas[i], categorias));
        // The loop would pass if both builders were wrong in the same way, so some texts are also
        // compared with fixed values.
        QCOMPARE(rows[1].itens[1].valores, QStringLiteral("Qtd: 1,50 • Unit.: R$ 0,00 • Subtotal: R$ 0,00"));
        QCOMPARE(rows[2].titulo, QStringLiteral("Papel"));
        QCOMPARE(rows[2].linhasDetalhes,
                 (QStringList{"Categoria: Escritório", "Recorrente: todo dia 5", "Data: 2025-03-16"}));
        // Record 4 has neither note nor item, so its id names it; nothing of "Papel" from the row
        // before may remain.
        QCOMPARE(rows[3].titulo, QStringLiteral("Despesa #4"));
        QCOMPARE(rows[3].subtitulo.value_or(QString()), QStringLiteral("Escritório"));
    }

    // Without a category the word "Recorrente" stands alone in the subtitle, and the details leave
    // out lines that have no value. "itens" is a text instead of a list and gives no items.
    void recurringRowWithoutCategory() {
        namespace d = supplies_helpers_test_detail;
        const DespesaRow row = buildDespesaRow(
            d::record(
                R"({"id":2,"valor_total":150,"recorrente":1,"dia_recorrencia":"5","observacao":"Internet • Recorrente todo dia 5","itens":"x"})"),
            {});
        QCOMPARE(row.titulo, QStringLiteral("Internet"));
        QCOMPARE(row.subtitulo.value_or(QString()), QStringLiteral("Recorrente"));
        // A recurring expense is headed by its name, unlike the one-off above, which is headed by
        // id and date.
        QCOMPARE(row.tituloDetalhes, QStringLiteral("Internet"));
        QCOMPARE(row.linhasDetalhes, (QStringList{"Recorrente: todo dia 5"}));
        QCOMPARE(row.valor, QStringLiteral("R$ 150,00"));
        QVERIFY(row.itens.isEmpty());
        QCOMPARE(row.icone, QStringLiteral("category"));
        const DespesaRow plain = buildDespesaRow(d::record(R"({"id":3,"valor_total":1})"), {});
        // Tests the optional itself, because value_or would make an absent subtitle look the same
        // as an empty one.
        QVERIFY(!plain.subtitulo);
    }
};

// The .moc file has to be included after the class because a Q_OBJECT class defined in a .cpp file
// has no header for moc to work from.
VK_TEST_CLASS(SuppliesHelpersTest)
#include "test_supplies_helpers.moc"
