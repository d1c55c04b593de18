/*
 * Exercises the catalogue rules of recovered products through plain function calls: code preview,
 * unit, card price, form checks, request JSON and stock entry. The _data slots hold the rules as
 * rows, and the slot of the same name builds one input per row and compares the outcome. Form
 * values are either filled by hand or started from valoresIniciais and then overwritten as typing
 * would do, before they reach validar, recusa or montarRequest. The class has no fields, so no
 * test depends on another having run first.
 */
#include "presentation/features/produtos_recuperados/utils/recuperado_catalogo.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_recuperado_catalogo_detail {

// Lets the expected JSON be written with single quotes instead of escaped double ones. Every
// apostrophe is swapped, so a value that itself contains one cannot be expressed this way.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// A null pointer leaves codigo as a new product has it, which is a different input from an empty
// string. The preview test relies on this to include a product without a code.
ProdutoRecuperado comCodigo(const char* codigo) {
    ProdutoRecuperado p;
    if (codigo) p.codigo = QString::fromUtf8(codigo);
    return p;
}

// Stands for a saved product in edit mode. The id 5, the name and the weight 2.5 reappear in the
// expected JSON of request() and in the "2,500" of valoresDeUmProdutoEditado, so changing them
// here means changing those texts too.
ProdutoRecuperado editado(bool revenda, const char* codigo) {
    ProdutoRecuperado p;
    p.id = 5;
    p.nome = QStringLiteral("Motor");
    if (codigo) p.codigo = QString::fromUtf8(codigo);
    p.tipoEstoque = revenda ? QStringLiteral("REVENDA") : QStringLiteral("RECICLAVEL");
    p.pesoPadrao = 2.5;
    return p;
}

}  // namespace test_recuperado_catalogo_detail

// Qt Test finds the slots by name through the meta-object and pairs each test with the slot of the
// same name plus _data. Renaming one half of a pair leaves QFETCH with no data to read.
class TestRecuperadoCatalogo : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void proximoCodigo_data() {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("esperado");
        // Codes are trimmed before they are read and those with letters are skipped: 1 and 7
        // count, "A12" does not, so the largest is 7 and the next is 8, padded to three digits.
        QTest::newRow("mistos") << QStringList{"001", " 7 ", "A12"} << "008";
        QTest::newRow("nenhum numerico") << QStringList{"A", "", "B2"} << "001";
        QTest::newRow("vazio") << QStringList{} << "001";
        // Three digits is a minimum width, not a ceiling: 999 + 1 grows to four digits instead of
        // being cut or starting over.
        QTest::newRow("999") << QStringList{"999"} << "1000";
        // Neither a negative code nor zero pulls the preview below 001; the result is the same as
        // for an empty list.
        QTest::newRow("negativos") << QStringList{"-4", "0"} << "001";
    }
    void proximoCodigo() {
        QFETCH(QStringList, codigos);
        QFETCH(QString, esperado);
        QList<ProdutoRecuperado> produtos;
        // qPrintable gives a pointer into a temporary that dies at the end of the statement. That
        // is enough here because comCodigo copies the text into a QString before it returns.
        for (const QString& c : codigos)
            produtos.append(test_recuperado_catalogo_detail::comCodigo(qPrintable(c)));
        // Added to every row, so even "vazio" passes a list with one product in it, and a missing
        // code must not disturb the result.
        produtos.append(test_recuperado_catalogo_detail::comCodigo(nullptr));
        QCOMPARE(recuperado_catalogo::previewProximoCodigo(produtos), esperado);
    }

    void unidade_data() {
        QTest::addColumn<QString>("armazenada");
        // A QString column cannot say "no value", so this flag does. It separates the "ausente"
        // row, which passes nullopt, from "vazia", which passes a present but empty string; both
        // must end as UN.
        QTest::addColumn<bool>("ausente");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("ausente") << "" << true << "UN";
        // Surrounding blanks and letter case do not matter, and the spellings in the rows below
        // collapse to the three stored forms KG, L and UN.
        QTest::newRow("kg") << " kg " << false << "KG";
        QTest::newRow("quilo") << "Quilo" << false << "KG";
        QTest::newRow("kilo") << "KILO" << false << "KG";
        QTest::newRow("litros") << "litros" << false << "L";
        QTest::newRow("lt") << "Lt" << false << "L";
        QTest::newRow("pc") << "PC" << false << "UN";
        QTest::newRow("vazia") << "" << false << "UN";
    }
    void unidade() {
        QFETCH(QString, armazenada);
        QFETCH(bool, ausente);
        QFETCH(QString, esperada);
        const std::optional<QString> u = ausente ? std::nullopt : std::optional<QString>(armazenada);
        QCOMPARE(recuperado_catalogo::normalizarUnidade(u), esperada);
    }

    void precoDoCartao_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("kg") << "KG" << 30.0 << QStringLiteral("R$ 30,00/kg");
        // The "/kg" suffix belongs to the kilogram unit; a price per litre is shown bare.
        QTest::newRow("litro sem sufixo") << "L" << 12.5 << QStringLiteral("R$ 12,50");
        QTest::newRow("zero") << "UN" << 0.0 << QStringLiteral("Preço não definido");
        // -1.0 is a marker for "leave precoSugerido unset", since the column holds a plain double.
        // A price that is set to 0 and one that is not set must give the same sentence.
        QTest::newRow("ausente") << "UN" << -1.0 << QStringLiteral("Preço não definido");
    }
    void precoDoCartao() {
        QFETCH(QString, unidade);
        QFETCH(double, preco);
        QFETCH(QString, esperado);
        ProdutoRecuperado p;
        p.unidadeMedida = unidade;
        if (preco >= 0) p.precoSugerido = preco;
        QString texto = recuperado_catalogo::formatPrecoCatalogoRecuperado(p);
        // The money text keeps the symbol and the amount together with a fixed blank.
        texto.replace(QChar(0x202f), QLatin1Char(' '));
        // QCOMPARE on strings compares code points, so either no-break blank would differ from the
        // ordinary one typed in the rows. Replacing both keeps the test independent of which one
        // the formatter puts in.
        texto.replace(QChar(0x00a0), QLatin1Char(' '));
        QCOMPARE(texto, esperado);
    }

    void validacao_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("revenda");
        QTest::addColumn<bool>("origem");
        QTest::addColumn<QString>("precoCompra");
        QTest::addColumn<QString>("erro");
        // The row has an origin set, so the blank name is the one thing wrong with it. Two blanks
        // count as no name at all.
        QTest::newRow("nome em branco") << "  " << false << true << ""
                                        << "Nome é obrigatório.";
        QTest::newRow("reciclavel sem origem") << "Motor" << false << false << ""
                                               << "Material origem é obrigatório para reciclável.";
        // The resale rows have no origin material and are not refused for it: that rule applies to
        // recyclable products, while resale asks for a purchase price instead.
        QTest::newRow("revenda sem compra") << "Bag" << true << false << ""
                                            << "Informe o preço de compra para revenda.";
        QTest::newRow("revenda com letras") << "Bag" << true << false << "abc"
                                            << "Informe o preço de compra para revenda.";
        QTest::newRow("revenda negativa") << "Bag" << true << false << "-1"
                                          << "Informe o preço de compra para revenda.";
        // Zero is a valid purchase price, for instance for goods received free. Only an empty,
        // unreadable or negative text gets the purchase price message.
        QTest::newRow("revenda zero") << "Bag" << true << false << "0"
                                      << "";
        QTest::newRow("revenda com virgula") << "Bag" << true << false << "12,50"
                                             << "";
        QTest::newRow("reciclavel ok") << "Motor" << false << true << ""
                                       << "";
    }
    void validacao() {
        QFETCH(QString, nome);
        QFETCH(bool, revenda);
        QFETCH(bool, origem);
        QFETCH(QString, precoCompra);
        QFETCH(QString, erro);
        RecuperadoProdutoFormValores v;
        v.nome = nome;
        v.revenda = revenda;
        // Left unset otherwise, which is how the form says that no origin was chosen. The number 3
        // has no meaning beyond being present.
        if (origem) v.materialOrigemId = 3;
        v.precoCompra = precoCompra;
        // An empty string is the answer for an accepted form, so the rows with an empty erro check
        // acceptance.
        QCOMPARE(recuperado_catalogo::validar(v), erro);
    }

    // Every number the request sends is either left empty or read by the one reader: a text that
    // does not read is refused with the field it names, never sent as null or 0.
    void numeroQueNaoLe_data() {
        QTest::addColumn<bool>("revenda");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("erro");
        // The enum travels as an int, which QTest can store in a column without any type
        // registration. In the accepted rows the 0 is a filler that the test does not compare.
        QTest::addColumn<int>("apontado");
        const QString preco = QStringLiteral("Preço sugerido inválido: informe só o número, como 12,50.");
        const QString peso = QStringLiteral("Peso padrão inválido: informe só o número em kg, como 1,5.");
        const QString estoque = QStringLiteral("Estoque inicial inválido: informe só o número, como 12.");
        const int p = int(RecuperadoFormCampo::preco), w = int(RecuperadoFormCampo::pesoPadrao),
                  e = int(RecuperadoFormCampo::estoqueInicial);
        QTest::newRow("preço com símbolo") << false << "preco"
                                           << "R$ 12,50" << preco << p;
        QTest::newRow("preço em letras") << false << "preco"
                                         << "abc" << preco << p;
        // A point that groups thousands before a decimal comma is readable, so 1.234,50 passes
        // while the currency symbol in the first row does not.
        QTest::newRow("preço agrupado") << false << "preco"
                                        << "1.234,50"
                                        << "" << 0;
        QTest::newRow("preço vazio") << false << "preco"
                                     << "  "
                                     << "" << 0;
        QTest::newRow("peso com unidade") << false << "peso"
                                          << "1,5 kg" << peso << w;
        QTest::newRow("peso com vírgula") << false << "peso"
                                          << "1,5"
                                          << "" << 0;
        // The weight is checked for resale too. If the check followed the product type, an
        // unreadable text could reach the request without the user being told.
        QTest::newRow("peso oculto da revenda") << true << "peso"
                                                << "abc" << peso << w;
        QTest::newRow("estoque com unidade") << true << "estoque"
                                             << "12 un" << estoque << e;
        QTest::newRow("estoque vazio") << true << "estoque"
                                       << ""
                                       << "" << 0;
        // With the unit KG and vendidoPorUnidades false, the sentence names the price per kg, yet
        // the field pointed at is still preco.
        QTest::newRow("preço de venda por kg")
            << true << "precoKg"
            << "12,50/kg"
            << "Preço de venda por kg inválido: informe só o número, como 12,50." << p;
    }
    void numeroQueNaoLe() {
        QFETCH(bool, revenda);
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, erro);
        QFETCH(int, apontado);
        RecuperadoProdutoFormValores v;
        // The baseline is valid for both product types: a name, an origin for recyclables and a
        // purchase price for resale. The text under test is then the one possible reason for a
        // refusal.
        v.nome = QStringLiteral("Motor");
        v.revenda = revenda;
        v.materialOrigemId = 3;
        v.precoCompra = QStringLiteral("4");
        // Matches both "preco" and "precoKg"; the second needs the unit changes just below as
        // well.
        if (campo.startsWith(QLatin1String("preco"))) v.precoSugerido = texto;
        if (campo == QLatin1String("precoKg")) {
            v.vendidoPorUnidades = false;
            v.unidade = QStringLiteral("KG");
        }
        if (campo == QLatin1String("peso")) v.pesoPadrao = texto;
        if (campo == QLatin1String("estoque")) v.estoqueInicial = texto;
        const std::optional<RecuperadoFormRecusa> recusa = recuperado_catalogo::recusa(v);
        // QCOMPARE leaves the slot when it fails, so from here on a refusal is present exactly
        // when the row expects one, and the early return ends the accepted rows.
        QCOMPARE(recusa.has_value(), !erro.isEmpty());
        if (!recusa) return;
        QCOMPARE(recusa->mensagem, erro);
        QCOMPARE(int(recusa->campo), apontado);
    }

    void request_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QByteArray>("esperado");
        // A new recyclable carries its origin and has neither preco_compra nor estoque_inicial.
        // The bytes are compared whole, so key order and number format are part of the check.
        QTest::newRow("reciclavel novo")
            << 0
            << test_recuperado_catalogo_detail::js(
                   "{'nome':'Motor','descricao':'','material_origem_id':3,'tipo_estoque':'RECICLAVEL',"
                   "'preco_sugerido':12.5,'peso_padrao':null,'unidade_medida':'KG','exigir_cliente':false,"
                   "'ativo':true}");
        // Resale drops material_origem_id and adds the purchase price and the opening stock, where
        // an empty text becomes 0.0. An empty suggested price stays null, so "not set" and "zero"
        // are kept apart there.
        QTest::newRow("revenda nova sem estoque")
            << 1
            << test_recuperado_catalogo_detail::js(
                   "{'nome':'Bag','descricao':'Grande','tipo_estoque':'REVENDA','preco_compra':0.0,"
                   "'preco_sugerido':null,'estoque_inicial':0.0,'peso_padrao':null,'unidade_medida':'UN',"
                   "'exigir_cliente':true,'ativo':true}");
        // An edit adds the id and a trimmed code, " 012 " becoming '012', and no longer sends
        // estoque_inicial.
        QTest::newRow("revenda editada com codigo")
            << 2
            << test_recuperado_catalogo_detail::js(
                   "{'id':5,'codigo':'012','nome':'Motor','descricao':'','tipo_estoque':'REVENDA',"
                   "'preco_compra':4.0,'preco_sugerido':null,'peso_padrao':2.5,'unidade_medida':'L',"
                   "'exigir_cliente':false,'ativo':false}");
        // A code made of blanks is left out of the request altogether instead of being sent as an
        // empty string.
        QTest::newRow("reciclavel editado sem codigo")
            << 3
            << test_recuperado_catalogo_detail::js(
                   "{'id':5,'nome':'Motor','descricao':'','material_origem_id':9,'tipo_estoque':'RECICLAVEL',"
                   "'preco_sugerido':null,'peso_padrao':2.5,'unidade_medida':'UN','exigir_cliente':false,"
                   "'ativo':true}");
    }
    void request() {
        namespace d = test_recuperado_catalogo_detail;
        QFETCH(int, caso);
        QFETCH(QByteArray, esperado);
        std::optional<ProdutoRecuperado> edit;
        RecuperadoProdutoFormValores v;
        if (caso == 0) {
            // Takes the whole struct, so the fields typed by the test must be set after this call;
            // setting them earlier would lose them.
            v = recuperado_catalogo::valoresIniciais(std::nullopt, {});
            v.nome = QStringLiteral(" Motor ");
            v.materialOrigemId = 3;
            v.precoSugerido = QStringLiteral("12,5");
            // A blank weight is not an unreadable one: it passes and becomes null in the request.
            v.pesoPadrao = QStringLiteral(" ");
            v.unidade = QStringLiteral("KG");
        } else if (caso == 1) {
            v = recuperado_catalogo::valoresIniciais(std::nullopt, {});
            v.nome = QStringLiteral("Bag");
            v.descricao = QStringLiteral(" Grande ");
            v.revenda = true;
            v.precoCompra = QStringLiteral("0");
            v.estoqueInicial = QString();
            v.exigirCliente = true;
        } else if (caso == 2) {
            edit = d::editado(true, " 012 ");
            // The weight is not touched afterwards, so the 2.5 in the expected JSON has gone from
            // number to form text and back.
            v = recuperado_catalogo::valoresIniciais(edit, {});
            v.precoCompra = QStringLiteral("4");
            v.unidade = QStringLiteral("L");
            v.ativo = false;
        } else {
            edit = d::editado(false, "  ");
            v = recuperado_catalogo::valoresIniciais(edit, {});
            v.materialOrigemId = 9;
        }
        // edit is empty for cases 0 and 1, and that is what makes the request one for a new
        // product, without an id.
        QCOMPARE(recuperado_catalogo::montarRequest(v, edit).toBytes(), esperado);
    }

    void valoresDeUmProdutoEditado() {
        ProdutoRecuperado p = test_recuperado_catalogo_detail::editado(false, nullptr);
        p.unidadeMedida = QStringLiteral("litros");
        p.precoSugerido = 3;
        p.materialOrigemId = 4;
        // Paired with the valid id 4 above, to show that the id alone is not enough to preselect
        // an origin.
        p.materialOrigemNome = QStringLiteral("  ");
        const RecuperadoProdutoFormValores v =
            recuperado_catalogo::valoresIniciais(p, {test_recuperado_catalogo_detail::comCodigo("41")});
        QCOMPARE(v.unidade, QStringLiteral("L"));
        QCOMPARE(v.vendidoPorUnidades, false);
        // Prices open with two decimals and weights with three, so 2.5 becomes "2,500". The comma
        // before three digits is the decimal mark here, not a grouping.
        QCOMPARE(v.precoSugerido, QStringLiteral("3,00"));
        QCOMPARE(v.pesoPadrao, QStringLiteral("2,500"));
        // The one listed product has code 41, so the preview is 42 padded to three digits.
        QCOMPARE(v.codigo, QStringLiteral("042"));  // no code of its own: the preview
        QVERIFY(!v.materialOrigemId);               // a blank origin name counts as none
    }

    void entradaDeEstoque_data() {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<bool>("valida");
        // The price in this row is fine, so the quantity causes the refusal: it must be above
        // zero. The price has a looser limit, as the last row shows by accepting 0.
        QTest::newRow("zero") << "0"
                              << "5" << false;
        QTest::newRow("preco negativo") << "2"
                                        << "-1" << false;
        QTest::newRow("letras") << "dois"
                                << "5" << false;
        QTest::newRow("virgula") << "2,5"
                                 << "0" << true;
    }
    void entradaDeEstoque() {
        QFETCH(QString, qtd);
        QFETCH(QString, preco);
        QFETCH(bool, valida);
        QCOMPARE(recuperado_catalogo::entradaValida(qtd, preco), valida);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing.
VK_TEST_CLASS(TestRecuperadoCatalogo)
#include "test_recuperado_catalogo.moc"
