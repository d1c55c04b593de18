/*
 * Checks how the add-item dialog treats each kind of recovered product, from the typed texts to
 * the finished line. One builder, produto, turns a kind name into a product, and the tables refer
 * to kinds by that name. The same product and RecuperadoItemEntrada go to resumoEstoque for the
 * stock text and to confirmar for the line or the refusal, so both must read the input alike.
 * Nothing is kept between tests.
 */
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_recuperado_item_entry_detail {

// The product kinds the dialog tells apart.
ProdutoRecuperado produto(const QString& kind) {
    // A kind name that matches no branch gives a bare product instead of an error, so a misspelt
    // name in a table shows up as a wrong label or text further on.
    ProdutoRecuperado p;
    p.id = 1;
    p.nome = QStringLiteral("Produto");
    if (kind == QLatin1String("revendaUn")) {
        p.tipoEstoque = QStringLiteral("REVENDA");
        p.estoqueProprio = 7;
    } else if (kind == QLatin1String("revendaKg")) {
        // The leading blank and the lower case are deliberate: the product must still be
        // recognised as resale. The same goes for "kg" and " lt " in the units below.
        p.tipoEstoque = QStringLiteral(" revenda");
        p.unidadeMedida = QStringLiteral("KG");
        p.estoqueProprio = 12.5;
    } else if (kind == QLatin1String("recKg")) {
        p.unidadeMedida = QStringLiteral("kg");
        p.materialOrigemNome = QStringLiteral("Cobre");
    } else if (kind == QLatin1String("recLitro")) {
        p.unidadeMedida = QStringLiteral(" lt ");
    } else if (kind == QLatin1String("recContada")) {
        // Here and in the next two kinds unidadeMedida stays untouched, so the unit of the origin
        // decides: UN takes pieces out of stock, KG needs a weight for each piece.
        p.materialOrigemNome = QStringLiteral("Motores");
        p.materialOrigemUnidade = QStringLiteral("UN");
    } else if (kind == QLatin1String("recPadrao")) {
        p.materialOrigemUnidade = QStringLiteral("KG");
        // This weight is what separates the kind from "recPesada": with it the dialog asks for
        // pieces alone, without it also for the average weight.
        p.pesoPadrao = 2.5;
    } else if (kind == QLatin1String("recPesada")) {
        p.materialOrigemNome = QStringLiteral("Sucata mista");
        p.materialOrigemUnidade = QStringLiteral("KG");
    }
    return p;
}

}  // namespace test_recuperado_item_entry_detail

// The add-item dialog's rules per product kind: fields, stock text, checks and the line.
class RecuperadoItemEntryTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void parseReadsCommaOrPointOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "2,5" << true << 2.5;
        // One digit after the point makes it a decimal mark, while "1.500" below has three and
        // reads as 1500. Blanks around the number are accepted.
        QTest::newRow("point") << " 2.5 " << true << 2.5;
        QTest::newRow("thousands") << "1.234,5" << true << 1234.5;
        QTest::newRow("thousands alone") << "1.500" << true << 1500.0;
        // A comma followed by a point is refused instead of guessed at, so an amount in the other
        // notation cannot slip in as 1.2345 or 1234.5.
        QTest::newRow("comma before a point") << "1,234.5" << false << 0.0;
        QTest::newRow("letters") << "2kg" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        // Reading and judging are separate: parse accepts negative numbers and zero, and the
        // refusal of such amounts comes later, in confirmar.
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        // "inf" can be read as a floating-point number by common parsers, but an infinite amount
        // would spoil the totals, so it counts as unreadable.
        QTest::newRow("infinite") << "inf" << false << 0.0;
    }
    void parseReadsCommaOrPointOnly() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const std::optional<double> got = recuperado_item::parse(text);
        QCOMPARE(got.has_value(), reads);
        // In the refused rows the value column is just a filler, and there is nothing to
        // dereference.
        if (reads) QCOMPARE(*got, value);
    }

    void fieldsFollowTheProductKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("firstHint");
        QTest::newRow("revenda un") << "revendaUn" << QStringList{"Quantidade (unidades)"}
                                    << "Informe quantas unidades está vendendo (estoque próprio de revenda)";
        QTest::newRow("revenda kg") << "revendaKg" << QStringList{"Quantidade (kg)"}
                                    << "Venda e estoque em kg — não informe unidades";
        // Measured products share one hint and differ in the label, which shows L for litres even
        // though the product stores " lt ".
        QTest::newRow("reciclavel kg") << "recKg" << QStringList{"Quantidade (kg)"}
                                       << "O valor da venda é calculado pela medida informada";
        QTest::newRow("reciclavel litro") << "recLitro" << QStringList{"Quantidade (L)"}
                                          << "O valor da venda é calculado pela medida informada";
        QTest::newRow("origem contada") << "recContada" << QStringList{"Quantidade (peças)"}
                                        << "O estoque de origem é em peças — não informe peso em kg";
        // The registered weight is shown without trailing zeros, 2,5 and not 2,500 as the product
        // form has it.
        QTest::newRow("peso padrao") << "recPadrao" << QStringList{"Quantidade (peças)"}
                                     << "Peso padrão: 2,5 kg por peça (cadastro do produto)";
        // The one kind here with two fields. The hint compared is that of the first, the number of
        // pieces.
        QTest::newRow("peso medio") << "recPesada"
                                    << QStringList{"Quantidade (peças)", "Peso médio de cada peça (kg)"}
                                    << "Quantas peças está vendendo";
    }
    void fieldsFollowTheProductKind() {
        namespace d = test_recuperado_item_entry_detail;
        QFETCH(QString, kind);
        QFETCH(QStringList, labels);
        QFETCH(QString, firstHint);
        // The list is never empty for the kinds above, which first() needs; comparing the labels
        // before the hint makes a wrong count fail first.
        const auto campos = recuperado_item::camposQuantidade(d::produto(kind));
        QStringList got;
        for (const auto& c : campos) got.append(c.label);
        QCOMPARE(got, labels);
        QCOMPARE(campos.first().hint, firstHint);
    }

    // Each kind with typed texts: the stock text, then the line or the first refusal.
    void confirmationPerKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("resumo");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("pesoOrigem");
        QTest::addColumn<double>("precoUnitario");
        // For resale by unit the weight text stays empty, and pesoOrigem repeats the quantity: 3
        // units leave the stock of 7.
        QTest::newRow("revenda 3 un") << "revendaUn"
                                      << "3"
                                      << ""
                                      << "10,00"
                                      << "Descontará 3 unidade(s) do estoque de revenda (disponível: 7)."
                                      << "" << 3.0 << 3.0 << 10.0;
        QTest::newRow("revenda fracionada")
            << "revendaUn"
            << "2,5"
            << ""
            << "4"
            << "Descontará 2,5 unidade(s) do estoque de revenda (disponível: 7)."
            << "" << 2.5 << 2.5 << 4.0;
        // The stock text does not depend on the price, so it appears although the line is refused.
        // A price of 0 is readable, and the refusal comes from the total, 3 * 0 = 0.
        QTest::newRow("revenda preco zero")
            << "revendaUn"
            << "3"
            << ""
            << "0"
            << "Descontará 3 unidade(s) do estoque de revenda (disponível: 7)."
            << "Total inválido." << 0.0 << 0.0 << 0.0;
        // Without a quantity above zero there is no stock text either, so resumo is empty together
        // with the refusal.
        QTest::newRow("revenda sem qtd") << "revendaUn"
                                         << "0"
                                         << ""
                                         << "5"
                                         << ""
                                         << "Informe quantas unidades está vendendo." << 0.0 << 0.0 << 0.0;
        QTest::newRow("preco vazio") << "revendaUn"
                                     << "3"
                                     << ""
                                     << ""
                                     << "Descontará 3 unidade(s) do estoque de revenda (disponível: 7)."
                                     << "Informe o preço." << 0.0 << 0.0 << 0.0;
        // An empty, a negative and an unreadable price all get the same sentence, unlike a price
        // of 0.
        QTest::newRow("preco negativo") << "recKg"
                                        << "1"
                                        << "2"
                                        << "-1"
                                        << "Descontará 2 kg do estoque de Cobre."
                                        << "Informe o preço." << 0.0 << 0.0 << 0.0;
        QTest::newRow("preco letras") << "recKg"
                                      << "1"
                                      << "2"
                                      << "abc"
                                      << "Descontará 2 kg do estoque de Cobre."
                                      << "Informe o preço." << 0.0 << 0.0 << 0.0;
        // For products sold by measure the amount is taken from the weight text. The "1" in the
        // quantity text plays no part: 2,5 becomes both quantidade and pesoOrigem.
        QTest::newRow("revenda kg") << "revendaKg"
                                    << "1"
                                    << "2,5"
                                    << "3"
                                    << "Descontará 2,5 kg do estoque de revenda (disponível: 12,5)."
                                    << "" << 2.5 << 2.5 << 3.0;
        QTest::newRow("revenda kg vazio") << "revendaKg"
                                          << "1"
                                          << ""
                                          << "3"
                                          << ""
                                          << "Informe a quantidade em kg." << 0.0 << 0.0 << 0.0;
        QTest::newRow("kg cobre") << "recKg"
                                  << "1"
                                  << "1,25"
                                  << "4"
                                  << "Descontará 1,25 kg do estoque de Cobre."
                                  << "" << 1.25 << 1.25 << 4.0;
        QTest::newRow("kg preco zero") << "recKg"
                                       << "1"
                                       << "1"
                                       << "0"
                                       << "Descontará 1 kg do estoque de Cobre."
                                       << "Total inválido." << 0.0 << 0.0 << 0.0;
        // An unreadable weight is handled like a missing one: no stock text, and a sentence that
        // names the unit of the product.
        QTest::newRow("litro sem peso") << "recLitro"
                                        << "1"
                                        << "1,234.5"
                                        << "4"
                                        << ""
                                        << "Informe o peso vendido (L)." << 0.0 << 0.0 << 0.0;
        // Without an origin name the stock text falls back to the word "origem".
        QTest::newRow("litro") << "recLitro"
                               << "1"
                               << "3"
                               << "2"
                               << "Descontará 3 L do estoque de origem."
                               << "" << 3.0 << 3.0 << 2.0;
        // Unlike the resale and measured rows, a price of 0 is accepted here and gives a line with
        // a total of zero.
        QTest::newRow("contada preco zero") << "recContada"
                                            << "3"
                                            << ""
                                            << "0"
                                            << "Descontará 3 peça(s) do estoque de Motores."
                                            << "" << 3.0 << 3.0 << 0.0;
        // A negative count is refused in the same way as a missing one, although parse can read
        // it.
        QTest::newRow("contada sem qtd") << "recContada"
                                         << "-2"
                                         << ""
                                         << "5"
                                         << ""
                                         << "Informe quantas peças está vendendo." << 0.0 << 0.0 << 0.0;
        // Here quantity and weight part ways: 4 pieces are sold, and 4 * 2.5 = 10 kg leave the
        // stock. The weight comes from the product, so the typed one stays empty.
        QTest::newRow("peso padrao") << "recPadrao"
                                     << "4"
                                     << ""
                                     << "1"
                                     << "Descontará 10 kg do estoque (4 peça(s) × 2,5 kg cadastrado)."
                                     << "" << 4.0 << 10.0 << 1.0;
        QTest::newRow("peso medio vazio") << "recPesada"
                                          << "3"
                                          << ""
                                          << "1"
                                          << ""
                                          << "Informe o peso médio de cada peça (kg)." << 0.0 << 0.0 << 0.0;
        // The same calculation with the typed average: 3 * 1.2 = 3.6 kg. Quantidade stays at 3
        // because the price is per piece.
        QTest::newRow("peso medio") << "recPesada"
                                    << "3"
                                    << "1,2"
                                    << "2"
                                    << "Descontará 3,6 kg do estoque (3 peça(s) × 1,2 kg cada)."
                                    << "" << 3.0 << 3.6 << 2.0;
    }
    void confirmationPerKind() {
        namespace d = test_recuperado_item_entry_detail;
        QFETCH(QString, kind);
        QFETCH(QString, qtd);
        QFETCH(QString, peso);
        QFETCH(QString, preco);
        QFETCH(QString, resumo);
        QFETCH(QString, erro);
        QFETCH(double, quantidade);
        QFETCH(double, pesoOrigem);
        QFETCH(double, precoUnitario);
        const ProdutoRecuperado p = d::produto(kind);
        const RecuperadoItemEntrada entrada{qtd, peso, preco};
        // resumoEstoque may return nothing; mapping that to an empty string lets the table use ""
        // for kinds and inputs without a stock text.
        QCOMPARE(recuperado_item::resumoEstoque(p, entrada).value_or(QString()), resumo);
        const RecuperadoItemConfirmacao got = recuperado_item::confirmar(p, entrada, QStringLiteral("x"));
        QCOMPARE(got.erro, erro);
        // Error and line exclude each other: a line exists exactly when the error is empty. The
        // return below protects the dereferences and skips the filler numbers of refused rows.
        QCOMPARE(got.linha.has_value(), erro.isEmpty());
        if (!got.linha) return;
        QCOMPARE(got.linha->id, QStringLiteral("x"));
        QCOMPARE(got.linha->produto, p);
        QCOMPARE(got.linha->quantidade, quantidade);
        // A product such as 3 * 1.2 is not exactly 3.6 in binary, so the comparison allows a tiny
        // difference. Adding 1 to both sides keeps the relative tolerance of qFuzzyCompare usable
        // for values near zero.
        QVERIFY(qFuzzyCompare(got.linha->pesoOrigem + 1, pesoOrigem + 1));
        QCOMPARE(got.linha->precoUnitario, precoUnitario);
    }

    void openingTextsAndTotals() {
        namespace d = test_recuperado_item_entry_detail;
        ProdutoRecuperado kg = d::produto(QStringLiteral("recKg"));
        // The builder leaves out the price and the origin unit of this kind. The first is needed
        // for the opening price and linhaPreco, the second for the "(KG)" in the origin line.
        kg.precoSugerido = 4;
        kg.materialOrigemUnidade = QStringLiteral("KG");
        const RecuperadoItemEntrada inicial = recuperado_item::valoresIniciais(kg);
        QCOMPARE(inicial.quantidade, QStringLiteral("1"));
        // A measured product opens with the weight 1 filled in, as that text holds its amount; the
        // unit product further down opens with it empty.
        QCOMPARE(inicial.peso, QStringLiteral("1"));
        QCOMPARE(inicial.preco, QStringLiteral("4,00"));
        QCOMPARE(recuperado_item::linhaEstoqueOrigem(kg), QStringLiteral("Estoque de origem: Cobre (KG)"));
        QCOMPARE(recuperado_item::linhaPreco(kg), QStringLiteral("Preço por kg: R$ 4,00"));
        QVERIFY(recuperado_item::notaRevenda(kg).isEmpty());
        // For a product sold by measure there is no breakdown line to show, even with a valid
        // amount and price.
        QVERIFY(recuperado_item::detalheTotal(kg, inicial).isEmpty());

        const ProdutoRecuperado un = d::produto(QStringLiteral("revendaUn"));
        const RecuperadoItemEntrada vazio = recuperado_item::valoresIniciais(un);
        QVERIFY(vazio.peso.isEmpty());
        // No suggested price means an empty text and not "0,00", so the user has to type one;
        // confirmar refuses an empty price.
        QVERIFY(vazio.preco.isEmpty());
        QCOMPARE(recuperado_item::notaRevenda(un), QStringLiteral("Revenda por unidade — estoque próprio"));
        QCOMPARE(recuperado_item::notaRevenda(d::produto(QStringLiteral("revendaKg"))),
                 QStringLiteral("Revenda por kg — estoque próprio"));
        QCOMPARE(recuperado_item::detalheTotal(un, {QStringLiteral("3"), {}, QStringLiteral("10")}),
                 QStringLiteral("3 un. × R$ 10,00"));
        // The piece kinds use "peça(s)" where resale uses "un.", and a fractional count is printed
        // with a decimal comma.
        QCOMPARE(recuperado_item::detalheTotal(d::produto(QStringLiteral("recContada")),
                                               {QStringLiteral("2,5"), {}, QStringLiteral("2")}),
                 QStringLiteral("2,5 peça(s) × R$ 2,00"));
        // This kind has an origin unit but no origin name, and the name is what the line needs.
        QVERIFY(recuperado_item::linhaEstoqueOrigem(d::produto(QStringLiteral("recPadrao"))).isEmpty());
        // Without an origin name the stock texts say "origem".
        ProdutoRecuperado semNome;
        semNome.materialOrigemUnidade = QStringLiteral("UN");
        // The price text is left empty on purpose, since the stock text needs the quantity alone.
        QCOMPARE(recuperado_item::resumoEstoque(semNome, {QStringLiteral("2"), {}, {}}).value_or(QString()),
                 QStringLiteral("Descontará 2 peça(s) do estoque de origem."));
    }
};

// As the class sits in a .cpp file, its generated meta-object code has to be included after it;
// that is the .moc line below.
VK_TEST_CLASS(RecuperadoItemEntryTest)
#include "test_recuperado_item_entry.moc"
