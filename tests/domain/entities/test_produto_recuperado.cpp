/*
 * Checks the records of the recovered goods store: products read from JSON, the unit rules that
 * follow from them, the cart line sent when selling, and sales read back. The products' table
 * names one field per row, and the field helper turns that field into text for comparing. Cart
 * lines are built from a product and three numbers, because the product's unit, kind and origin
 * unit decide which of those numbers reaches the payload, the total and the stock label. Sales are
 * read more strictly than products, since a malformed list of items refuses the whole sale.
 */
#include "domain/entities/produto_recuperado.h"
#include "domain/entities/recuperado_venda.h"
#include "domain/entities/recuperado_venda_linha.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_produto_recuperado_detail {

// JSON written with single quotes, so the rows need no escapes.
QByteArray js(const char* text) {
    // Every single quote is replaced, so no sample can hold an apostrophe inside a text.
    return QByteArray(text).replace('\'', '"');
}
JsonObject obj(const char* text) {
    return JsonObject::parse(js(text));
}

// The quotes around a present text make an empty one, or one with blanks at its ends, visible and
// distinct from "<absent>".
QString opt(const std::optional<QString>& v) {
    return v ? QStringLiteral("'") + *v + QStringLiteral("'") : QStringLiteral("<absent>");
}
// QString::number keeps six significant digits by default, so the expected numbers in the tables
// have to be short ones such as 12.5 or 1.75.
QString opt(const std::optional<double>& v) {
    return v ? QString::number(*v) : QStringLiteral("<absent>");
}
QString opt(const std::optional<qint64>& v) {
    return v ? QString::number(*v) : QStringLiteral("<absent>");
}

// One field of the product as text, so a table row names what it checks.
QString field(const ProdutoRecuperado& p, const QString& name) {
    // Plain members are shown bare and optional ones go through opt. That is why a row expects
    // Motor for nome but '123', with its quotes, for codigo.
    if (name == "id") return QString::number(p.id);
    if (name == "nome") return p.nome;
    if (name == "codigo") return opt(p.codigo);
    if (name == "descricao") return opt(p.descricao);
    if (name == "materialOrigemId") return opt(p.materialOrigemId);
    if (name == "materialOrigemNome") return opt(p.materialOrigemNome);
    if (name == "materialOrigemUnidade") return opt(p.materialOrigemUnidade);
    if (name == "unidadeMedida") return p.unidadeMedida;
    if (name == "precoSugerido") return opt(p.precoSugerido);
    if (name == "precoCompra") return opt(p.precoCompra);
    if (name == "pesoPadrao") return opt(p.pesoPadrao);
    if (name == "tipoEstoque") return p.tipoEstoque;
    if (name == "estoqueProprio") return QString::number(p.estoqueProprio);
    if (name == "exigirCliente") return p.exigirCliente ? "true" : "false";
    if (name == "ativo") return p.ativo ? "true" : "false";
    if (name == "imagemUrl") return opt(p.imagemUrl);
    // Not a stored member: the answer is worked out from tipoEstoque, which lets the table test
    // the rule through the same column.
    if (name == "isRevenda") return p.isRevenda() ? "true" : "false";
    // A misspelt field name gives a text that no row expects, so the row fails instead of passing
    // unnoticed.
    return QStringLiteral("<unknown field>");
}

// Sets only what the unit rules and the cart line use. The id 9 comes back as
// produto_recuperado_id in the expected payloads.
ProdutoRecuperado produto(const QString& unidade, const QString& tipo, std::optional<QString> origemUnidade) {
    ProdutoRecuperado p;
    p.id = 9;
    p.unidadeMedida = unidade;
    p.tipoEstoque = tipo;
    p.materialOrigemUnidade = std::move(origemUnidade);
    return p;
}

// Quantity and origin weight are given separately, so a row can set them apart and show which of
// the two the line really uses.
RecuperadoVendaLinha linha(const ProdutoRecuperado& p, double quantidade, double pesoOrigem, double preco) {
    RecuperadoVendaLinha l;
    l.id = QStringLiteral("linha-1");
    l.produto = p;
    l.quantidade = quantidade;
    l.pesoOrigem = pesoOrigem;
    l.precoUnitario = preco;
    return l;
}

}  // namespace test_produto_recuperado_detail

// The store's records: how products, cart lines and recorded sales are read from the server and
// how the unit of a product decides what a sale takes from stock.
class ProdutoRecuperadoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fromJson_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        namespace d = test_produto_recuperado_detail;
        // Keeps each case on one line and converts its parts to the column types, since a cell
        // must match the type its column was declared with. The expected text is read as UTF-8 for
        // the sake of rows like 'PÇ — Peça'.
        const auto row = [](const char* name, const char* json, const char* field, const char* expected) {
            QTest::newRow(name) << d::js(json) << QString(field) << QString::fromUtf8(expected);
        };
        // Defaults of a row with only id and name.
        const char* minimal = "{'id':5,'nome':'Roda'}";
        row("id number", minimal, "id", "5");
        // Missing keys give the unit, kind, stock and flags a usable default, while code, image
        // and price stay absent, so an unknown price can't be mistaken for a price of 0.
        row("unit default", minimal, "unidadeMedida", "UN");
        row("kind default", minimal, "tipoEstoque", "RECICLAVEL");
        row("stock default", minimal, "estoqueProprio", "0");
        row("active default", minimal, "ativo", "true");
        row("client default", minimal, "exigirCliente", "false");
        row("no code", minimal, "codigo", "<absent>");
        row("no image", minimal, "imagemUrl", "<absent>");
        row("no price", minimal, "precoSugerido", "<absent>");
        // Ids.
        row("id as text", "{'id':'5'}", "id", "5");
        row("id text with blanks", "{'id':' 7 '}", "id", "7");
        // 5.0 is a real in JSON even though its value is whole. It is refused as an id, which then
        // falls to 0 like letters or a missing key.
        row("id 5.0 is no whole number", "{'id':5.0}", "id", "0");
        row("id letters", "{'id':'abc'}", "id", "0");
        row("id missing", "{}", "id", "0");
        // Names and texts.
        row("name spelling", "{'name':'Motor'}", "nome", "Motor");
        row("nome wins", "{'nome':'A','name':'B'}", "nome", "A");
        // A null counts as missing, so the next spelling of the key gets its turn.
        row("null nome falls to name", "{'nome':null,'name':'B'}", "nome", "B");
        row("no name", "{}", "nome", "");
        row("number under a text key", "{'codigo':123}", "codigo", "'123'");
        // Free text keeps its blanks, unlike the text ids above, where ' 7 ' reads as 7.
        row("description kept", "{'descricao':' Usada '}", "descricao", "' Usada '");
        // Origin material.
        row("origin id number", "{'material_origem_id':12}", "materialOrigemId", "12");
        row("origin id camel", "{'materialOrigemId':'12'}", "materialOrigemId", "12");
        // The number 0 is kept as an id but the text '0' in the next row is dropped, so the two
        // forms of zero aren't interchangeable here.
        row("origin number 0 kept", "{'material_origem_id':0}", "materialOrigemId", "0");
        row("origin text 0 dropped", "{'material_origem_id':'0'}", "materialOrigemId", "<absent>");
        row("origin letters dropped", "{'material_origem_id':'abc'}", "materialOrigemId", "<absent>");
        // The same refusal of reals as for the product's id, but this field is optional and
        // becomes absent instead of 0.
        row("origin real dropped", "{'material_origem_id':3.0}", "materialOrigemId", "<absent>");
        row("origin name camel", "{'materialOrigemNome':'Cobre'}", "materialOrigemNome", "'Cobre'");
        row("origin unit", "{'material_origem_unidade':'PÇ — Peça'}", "materialOrigemUnidade", "'PÇ — Peça'");
        // Unit and kind.
        row("unit camel", "{'unidadeMedida':'kg'}", "unidadeMedida", "kg");
        // A null unit gets the default rather than an empty text, which would match none of the
        // unit names.
        row("unit null is UN", "{'unidade_medida':null}", "unidadeMedida", "UN");
        row("kind camel", "{'tipoEstoque':'REVENDA'}", "tipoEstoque", "REVENDA");
        // Blanks and letter case don't count when the kind is compared with REVENDA. Whatever
        // doesn't match, such as 'outro', isn't resale.
        row("kind with blanks is resale", "{'tipo_estoque':' revenda'}", "isRevenda", "true");
        row("other kind is recyclable", "{'tipo_estoque':'outro'}", "isRevenda", "false");
        // Reals.
        row("price number", "{'preco_sugerido':12.5}", "precoSugerido", "12.5");
        row("price text with point", "{'precoSugerido':'12.5'}", "precoSugerido", "12.5");
        // A comma makes the whole text unreadable: '12,5' isn't 12.5, and '1,234' in the next row
        // isn't 1234 either. Both leave the price absent.
        row("price with comma unread", "{'preco_sugerido':'12,5'}", "precoSugerido", "<absent>");
        row("price with comma groups unread", "{'preco_sugerido':'1,234'}", "precoSugerido", "<absent>");
        row("price letters unread", "{'preco_sugerido':'abc'}", "precoSugerido", "<absent>");
        row("purchase price", "{'preco_compra':'4'}", "precoCompra", "4");
        row("weight camel", "{'pesoPadrao':1.75}", "pesoPadrao", "1.75");
        row("stock text", "{'estoque_proprio':'8.5'}", "estoqueProprio", "8.5");
        // The stock is a plain number, so an unreadable text gives 0 where a price would be
        // absent.
        row("stock unreadable is 0", "{'estoqueProprio':'x'}", "estoqueProprio", "0");
        // Booleans.
        row("client camel true beats snake false", "{'exigir_cliente':false,'exigirCliente':true}",
            "exigirCliente", "true");
        // Only a boolean or the word true, in any letter case, sets this flag. The number 1 and
        // 'sim' leave it at its default of false.
        row("client text TRUE", "{'exigir_cliente':'TRUE'}", "exigirCliente", "true");
        row("client number 1 is false", "{'exigir_cliente':1}", "exigirCliente", "false");
        row("client sim is false", "{'exigir_cliente':'sim'}", "exigirCliente", "false");
        // The flag starts as true, and only a boolean false or the text 'False' turns it off. Null
        // and the number 0 change nothing, so a product isn't hidden by an odd value.
        row("active false", "{'ativo':false}", "ativo", "false");
        row("active text False", "{'ativo':'False'}", "ativo", "false");
        row("active null", "{'ativo':null}", "ativo", "true");
        row("active 0 stays true", "{'ativo':0}", "ativo", "true");
        // Image: the thumbnail first.
        row("thumbnail first", "{'imagem_url':'c','imagem_content_url':'b','imagem_thumb_url':'a'}",
            "imagemUrl", "'a'");
        // The order is thumbnail, content, then plain address, whichever spelling each comes in:
        // the camel case content key still beats the snake case plain one.
        row("content before plain", "{'imagem_url':'c','imagemContentUrl':'b'}", "imagemUrl", "'b'");
        row("imageUrl last", "{'imageUrl':'d'}", "imagemUrl", "'d'");
        // A null thumbnail doesn't end the search; the plain address is used instead.
        row("null thumb skipped", "{'imagem_thumb_url':null,'imagemUrl':'e'}", "imagemUrl", "'e'");
    }
    void fromJson() {
        QFETCH(QByteArray, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const ProdutoRecuperado p = ProdutoRecuperado::fromJson(JsonObject::parse(row));
        // The helper picks the one member the row names, so a failure points to a single field.
        QCOMPARE(test_produto_recuperado_detail::field(p, field), expected);
    }

    void notAnObject() {
        // A list at the root has no members to read, so the result must equal a default product.
        // No error is raised and no part of the list is used.
        const ProdutoRecuperado p = ProdutoRecuperado::fromJson(JsonObject::parse("[1,2]"));
        QCOMPARE(p, ProdutoRecuperado{});
    }

    void unitRules_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("origem");  // "<none>" for a missing origin unit
        // At most one of the four flags is true in each row. The kg and litre flags come from the
        // product's own unit; the other two matter only for recyclable goods sold by the piece and
        // tell how their origin material is counted.
        QTest::addColumn<bool>("porKg");
        QTest::addColumn<bool>("porLitro");
        QTest::addColumn<bool>("contagem");
        QTest::addColumn<bool>("peso");
        QTest::addColumn<QString>("rotuloPreco");
        QTest::addColumn<QString>("rotuloUnidade");
        const QString rec = QStringLiteral("RECICLAVEL");
        const QString rev = QStringLiteral("REVENDA");
        const QString none = QStringLiteral("<none>");
        // With no origin unit the origin is taken as weighed, the same answer as for an origin in
        // KG.
        QTest::newRow("piece, no origin unit")
            << "UN" << rec << none << false << false << false << true << "Preço por peça"
            << "un.";
        QTest::newRow("piece, origin kg")
            << "UN" << rec << "KG" << false << false << false << true << "Preço por peça"
            << "un.";
        // The origin unit may be a full label. Only the code before the dash counts, so "PÇ —
        // Peça" is judged as PÇ, a counted unit.
        QTest::newRow("piece, counted origin label")
            << "UN" << rec << "PÇ — Peça" << false << false << true << false << "Preço por peça"
            << "un.";
        // A plain hyphen cuts the label just as the long dash does, and the product's own unit is
        // matched in lower case too.
        QTest::newRow("piece, counted origin code cut")
            << "pç" << rec << "UN - Unidade" << false << false << true << false << "Preço por peça"
            << "un.";
        // The origin is counted in units here, yet that flag stays false: a product sold by kg
        // doesn't ask about its origin's unit.
        QTest::newRow("kg lower case with blanks")
            << " kg " << rec << "UN" << true << false << false << false << "Preço por kg"
            << "kg";
        QTest::newRow("quilo") << "Quilo" << rec << none << true << false << false << false << "Preço por kg"
                               << "kg";
        QTest::newRow("kilo") << "KILO" << rec << none << true << false << false << false << "Preço por kg"
                              << "kg";
        QTest::newRow("litre lt") << " lt" << rec << none << false << true << false << false
                                  << "Preço por litro"
                                  << "L";
        QTest::newRow("litros") << "litros" << rec << none << false << true << false << false
                                << "Preço por litro"
                                << "L";
        // Resale goods have no origin material to take from, so both origin flags are false even
        // with a counted origin unit. The price label also says "unidade" instead of "peça".
        QTest::newRow("resale unit") << "UN" << rev << "UN" << false << false << false << false
                                     << "Preço por unidade"
                                     << "un.";
        // The measure goes before the kind: resale goods sold by kg are labelled by kg, not by
        // unit.
        QTest::newRow("resale kg") << "KG"
                                   << " revenda" << none << true << false << false << false << "Preço por kg"
                                   << "kg";
        // A box is a counted unit as well, matched in either case, though the labels still speak
        // of pieces and "un.".
        QTest::newRow("box") << "CX" << rec << "cx" << false << false << true << false << "Preço por peça"
                             << "un.";
    }
    void unitRules() {
        QFETCH(QString, unidade);
        QFETCH(QString, tipo);
        QFETCH(QString, origem);
        const std::optional<QString> origemUnidade =
            origem == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(origem);
        const ProdutoRecuperado p = test_produto_recuperado_detail::produto(unidade, tipo, origemUnidade);
        // QTEST compares the value with the row's cell of that column, which spares a QFETCH for
        // each one.
        QTEST(isPorKg(p), "porKg");
        QTEST(isPorLitro(p), "porLitro");
        // Needs no column of its own: a continuous measure must be exactly kg or litre, in every
        // row.
        QCOMPARE(isPorMedidaContinua(p), isPorKg(p) || isPorLitro(p));
        QTEST(vendaUnidadeOrigemPorContagem(p), "contagem");
        QTEST(vendaUnidadeOrigemPorPeso(p), "peso");
        QTEST(rotuloPrecoUnitario(p), "rotuloPreco");
        QTEST(rotuloUnidadeVenda(p), "rotuloUnidade");
    }

    void cartLine_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("tipo");
        // An empty text means no origin unit in this table; cartLine turns it into nullopt.
        QTest::addColumn<QString>("origem");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("pesoOrigem");
        QTest::addColumn<double>("preco");
        // Compared as bytes, so key order and number form are fixed: whole amounts are written as
        // 3.0, and the unit price goes out twice, under valor and unitPrice.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("label");
        // Three units at 10.0 make 30.0. The label drops the decimals of a whole amount and names
        // the resale stock.
        QTest::newRow("resale unit") << "UN"
                                     << "REVENDA"
                                     << "" << 3.0 << 3.0 << 10.0
                                     << QByteArray(
                                            "{\"produto_recuperado_id\":9,\"quantidade\":3.0,"
                                            "\"peso_origem\":3.0,\"valor\":10.0,\"unitPrice\":10.0}")
                                     << 30.0 << "3 un. (estoque revenda)";
        // The same 1.5 is written with a point in the payload and with a comma in the label, which
        // is meant for reading. The total is 1.5 × 2.0 = 3.0.
        QTest::newRow("resale fractional units")
            << "UN"
            << "REVENDA"
            << "" << 1.5 << 1.5 << 2.0
            << QByteArray(
                   "{\"produto_recuperado_id\":9,\"quantidade\":1.5,"
                   "\"peso_origem\":1.5,\"valor\":2.0,\"unitPrice\":2.0}")
            << 3.0 << "1,5 un. (estoque revenda)";
        QTest::newRow("resale kg") << "KG"
                                   << "REVENDA"
                                   << "" << 2.5 << 2.5 << 4.0
                                   << QByteArray(
                                          "{\"produto_recuperado_id\":9,\"quantidade\":2.5,"
                                          "\"peso_origem\":2.5,\"valor\":4.0,\"unitPrice\":4.0}")
                                   << 10.0 << "2,5 kg (estoque revenda)";
        // The one case where both numbers matter: 2 pieces are charged (2.0 × 7.0 = 14.0) while
        // 3.5 kg leave the origin's stock. The label shows the weight, not the pieces.
        QTest::newRow("piece from weighed origin")
            << "UN"
            << "RECICLAVEL"
            << "KG" << 2.0 << 3.5 << 7.0
            << QByteArray(
                   "{\"produto_recuperado_id\":9,\"quantidade\":2.0,"
                   "\"peso_origem\":3.5,\"valor\":7.0,\"unitPrice\":7.0}")
            << 14.0 << "3,5 kg";
        // With a counted origin the given weight of 9.0 is ignored: peso_origem repeats the
        // quantity of 2.5, which is also what the label shows.
        QTest::newRow("piece from counted origin")
            << "UN"
            << "RECICLAVEL"
            << "PC" << 2.5 << 9.0 << 2.0
            << QByteArray(
                   "{\"produto_recuperado_id\":9,\"quantidade\":2.5,"
                   "\"peso_origem\":2.5,\"valor\":2.0,\"unitPrice\":2.0}")
            << 5.0 << "2,5 peça(s)";
        QTest::newRow("whole pieces from counted origin")
            << "UN"
            << "RECICLAVEL"
            << "UN" << 4.0 << 4.0 << 1.0
            << QByteArray(
                   "{\"produto_recuperado_id\":9,\"quantidade\":4.0,"
                   "\"peso_origem\":4.0,\"valor\":1.0,\"unitPrice\":1.0}")
            << 4.0 << "4 peça(s)";
        // By kg the amount sold and the amount taken are the same 1.25, so the total is 1.25 × 4.0
        // = 5.0.
        QTest::newRow("kg") << "kg"
                            << "RECICLAVEL"
                            << "" << 1.25 << 1.25 << 4.0
                            << QByteArray(
                                   "{\"produto_recuperado_id\":9,\"quantidade\":1.25,"
                                   "\"peso_origem\":1.25,\"valor\":4.0,\"unitPrice\":4.0}")
                            << 5.0 << "1,25 kg";
        // A litre product takes its amount from pesoOrigem, and its stock text is in kg.
        QTest::newRow("litre") << "LT"
                               << "RECICLAVEL"
                               << "" << 9.0 << 2.0 << 3.0
                               << QByteArray(
                                      "{\"produto_recuperado_id\":9,\"quantidade\":2.0,"
                                      "\"peso_origem\":2.0,\"valor\":3.0,\"unitPrice\":3.0}")
                               << 6.0 << "2 kg";
    }
    void cartLine() {
        QFETCH(QString, unidade);
        QFETCH(QString, tipo);
        QFETCH(QString, origem);
        QFETCH(double, quantidade);
        QFETCH(double, pesoOrigem);
        QFETCH(double, preco);
        namespace d = test_produto_recuperado_detail;
        // The line is rebuilt for each row and gives its payload, total and label from the same
        // numbers, so the three can't be checked against different inputs.
        const RecuperadoVendaLinha l = d::linha(
            d::produto(unidade, tipo, origem.isEmpty() ? std::nullopt : std::optional<QString>(origem)),
            quantidade, pesoOrigem, preco);
        QTEST(l.toVendaPayload().toBytes(), "payload");
        QTEST(l.total(), "total");
        QTEST(l.labelAbateEstoque(), "label");
    }

    void recordedSale() {
        namespace d = test_produto_recuperado_detail;
        const std::optional<RecuperadoVenda> venda = RecuperadoVenda::fromJson(
            d::obj("{'id':'41','nome_cliente':'Ana','total':'30.5','usuario_login':'caixa1',"
                   "'criado_em':'2024-03-05T14:30:00Z','cancelada':true,'itens':[{'produto_nome':'Roda',"
                   "'produto_descricao':'Aro 15','quantidade':'2','unidade_medida':'UN','peso_origem':3.5,"
                   "'material_origem_nome':'Ferro','preco_unitario':7,'valor_total':'14'},{}]}"));
        // On failure QVERIFY leaves the slot, so the lines below never dereference an empty sale.
        QVERIFY(venda);
        // Ids and amounts sent as texts are read as numbers: '41' gives 41 here and '30.5' gives
        // 30.5 for the total.
        QCOMPARE(venda->id, 41);
        QCOMPARE(venda->nomeCliente, QStringLiteral("Ana"));
        QCOMPARE(venda->total, 30.5);
        QCOMPARE(venda->usuarioLogin, std::optional<QString>(QStringLiteral("caixa1")));
        // The moment stays the text the server sent; no date is built from it and the zone isn't
        // converted.
        QCOMPARE(venda->criadoEm, std::optional<QString>(QStringLiteral("2024-03-05T14:30:00Z")));
        QVERIFY(venda->cancelada);
        QCOMPARE(venda->itens.size(), 2);
        const RecuperadoVendaItem& roda = venda->itens[0];
        QCOMPARE(roda.produtoNome, QStringLiteral("Roda"));
        QCOMPARE(roda.produtoDescricao, std::optional<QString>(QStringLiteral("Aro 15")));
        QCOMPARE(roda.quantidade, 2.0);
        QCOMPARE(roda.pesoOrigem, 3.5);
        QCOMPARE(roda.materialOrigemNome, std::optional<QString>(QStringLiteral("Ferro")));
        QCOMPARE(roda.precoUnitario, 7.0);
        QCOMPARE(roda.valorTotal, 14.0);
        // An empty object is still an item. It isn't dropped but reads as a default one, whose
        // name is "-" and whose unit is UN, as checked next.
        QCOMPARE(venda->itens[1], RecuperadoVendaItem{});
        QCOMPARE(venda->itens[1].produtoNome, QStringLiteral("-"));
        QCOMPARE(venda->itens[1].unidadeMedida, QStringLiteral("UN"));
    }

    void recordedSaleKeysAndDefaults_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("cancelada");
        QTest::addColumn<int>("itens");
        namespace d = test_produto_recuperado_detail;
        // When both spellings are present the camel case one wins, so the client is A and not B.
        QTest::newRow("camel first") << d::js("{'id':3,'nomeCliente':'A','nome_cliente':'B','total':2}")
                                     << true << qint64(3) << "A" << 2.0 << false << 0;
        // A sale without a client shows a long dash, while an item without a name shows a short
        // one.
        QTest::newRow("no client is a dash")
            << d::js("{'id':3}") << true << qint64(3) << "—" << 0.0 << false << 0;
        // Reals with a comma are unread here too. The total is a plain number, so it becomes 0
        // instead of 12.5.
        QTest::newRow("decimal comma total reads 0")
            << d::js("{'total':'12,50'}") << true << qint64(0) << "—" << 0.0 << false << 0;
        QTest::newRow("id 5.0 reads 0")
            << d::js("{'id':5.0}") << true << qint64(0) << "—" << 0.0 << false << 0;
        // Only a JSON boolean cancels a sale. This is stricter than the product's exigirCliente,
        // which also takes the text 'TRUE'.
        QTest::newRow("cancelada text is not true")
            << d::js("{'cancelada':'true'}") << true << qint64(0) << "—" << 0.0 << false << 0;
        QTest::newRow("cancelada 1 is not true")
            << d::js("{'cancelada':1}") << true << qint64(0) << "—" << 0.0 << false << 0;
        // A null list means a sale with no items, while the two rows below, with a list of the
        // wrong shape, refuse the sale.
        QTest::newRow("null items read empty")
            << d::js("{'itens':null}") << true << qint64(0) << "—" << 0.0 << false << 0;
        QTest::newRow("items not a list")
            << d::js("{'itens':{'a':1}}") << false << qint64(0) << "" << 0.0 << false << 0;
        // One bad entry refuses the whole sale, even with a valid {} before it, so no sale is
        // returned with part of its items. The cells after false only fill the row and aren't
        // compared.
        QTest::newRow("an item that is not an object")
            << d::js("{'itens':[{},3]}") << false << qint64(0) << "" << 0.0 << false << 0;
    }
    void recordedSaleKeysAndDefaults() {
        QFETCH(QByteArray, row);
        QFETCH(bool, reads);
        const std::optional<RecuperadoVenda> venda = RecuperadoVenda::fromJson(JsonObject::parse(row));
        QCOMPARE(venda.has_value(), reads);
        // A refused sale has no members to compare, and the comparison above has already checked
        // that the refusal was expected.
        if (!venda) return;
        QTEST(venda->id, "id");
        QTEST(venda->nomeCliente, "cliente");
        QTEST(venda->total, "total");
        QTEST(venda->cancelada, "cancelada");
        // QTEST needs the value and the cell to share one type, so the size is cast to the
        // column's int.
        QTEST(int(venda->itens.size()), "itens");
    }

    void recordedItemSpellings() {
        namespace d = test_produto_recuperado_detail;
        // One item mixes the cases: camel case beats snake case for the name, but a null
        // valorTotal gives way to valor_total and its 9.25.
        const RecuperadoVendaItem camel = RecuperadoVendaItem::fromJson(d::obj(
            "{'produtoNome':'A','produto_nome':'B','unidadeMedida':'kg','pesoOrigem':'1.5',"
            "'precoUnitario':'x','valorTotal':null,'valor_total':'9.25','materialOrigemNome':'Cobre'}"));
        QCOMPARE(camel.produtoNome, QStringLiteral("A"));
        QCOMPARE(camel.unidadeMedida, QStringLiteral("kg"));
        QCOMPARE(camel.pesoOrigem, 1.5);
        // An unreadable price gives 0.0. It doesn't make the item or the rest of its fields
        // unreadable.
        QCOMPARE(camel.precoUnitario, 0.0);
        QCOMPARE(camel.valorTotal, 9.25);
        QCOMPARE(camel.materialOrigemNome, std::optional<QString>(QStringLiteral("Cobre")));
        // The description is optional, so a missing one stays absent and isn't given a dash as a
        // missing name is.
        QCOMPARE(camel.produtoDescricao, std::nullopt);
    }
};

VK_TEST_CLASS(ProdutoRecuperadoTest)
#include "test_produto_recuperado.moc"
