/*
 * Checks the rules behind a production entry: number parsing, the step checks, cost and profit
 * figures, the data sent to the server, and the texts and sizes of the dialog. Most tests are
 * tables: a _data slot names the columns and rows, and the slot of the same name without _data
 * runs once per row. A row describes its form as key=value pairs split by semicolons, which
 * pt::scenario turns into a ProductionState for the rule functions. Those are called directly,
 * without a window or a server, and the tests share no state.
 */
#include "presentation/features/inventory/utils/production_rules.h"
#include "production_test_support.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace pt = vk::production_test;

namespace production_rules_test_detail {

// Flattens the outputs to one string such as "20:60,30:25.5", so a single comparison covers codes,
// quantities and their order. QString::number writes a decimal point whatever the locale and keeps
// six significant digits, so a difference beyond those digits does not show here.
QString payloadText(const QList<production::TargetPayload>& list) {
    QStringList out;
    for (const production::TargetPayload& t : list)
        out << t.code + QLatin1Char(':') + QString::number(t.quantity);
    return out.join(QLatin1Char(','));
}

}  // namespace production_rules_test_detail

// Qt Test finds the private slots by name through the meta-object, so a test and its _data slot
// must be renamed together or QFETCH finds no column.
class ProductionRulesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Values are streamed in the order of the addColumn calls and must have exactly the column's
    // type. That is why zero is written 0.0: a plain 0 is an int and does not fit a double column.
    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("orZero");
        QTest::addColumn<bool>("reads");
        QTest::newRow("comma decimal") << "12,5" << 12.5 << true;
        QTest::newRow("point decimal") << " 12.5 " << 12.5 << true;
        QTest::newRow("thousands dot") << "1.234,5" << 1234.5 << true;
        // A dot before a comma groups thousands, but the reverse is refused: "1,234.5" yields no
        // value, which parseOrZero turns into 0.
        QTest::newRow("comma before a point") << "1,234.5" << 0.0 << false;
        QTest::newRow("letters") << "doze" << 0.0 << false;
        QTest::newRow("blank") << "   " << 0.0 << false;
        // A negative still reads as a number; refusing it is left to the checks, as in the row
        // "origem: negative" below.
        QTest::newRow("negative") << "-3" << -3.0 << true;
        QTest::newRow("not finite") << "inf" << 0.0 << false;
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(double, orZero);
        QFETCH(bool, reads);
        // Both functions run on the same text because 0 is ambiguous: parseOrZero gives it for
        // unreadable text as well as for a typed zero, and only the empty optional of parseNumber
        // tells them apart.
        QCOMPARE(production::parseOrZero(text), orZero);
        QCOMPARE(production::parseNumber(text).has_value(), reads);
    }

    // Every rule of the three steps, in the order they are checked; empty: the check passes.
    void checks_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        const QString stock = QStringLiteral("Quantidade maior que o estoque disponível.");
        const QString qty = QStringLiteral("Informe a quantidade de origem.");
        // Keys left out keep the scenario's defaults, so "origem=" clears an origin that the other
        // rows have without naming it.
        QTest::newRow("origem: none") << "origem"
                                      << "origem=;qty=10"
                                      << "Selecione o material de origem.";
        QTest::newRow("origem: empty") << "origem"
                                       << "qty=" << qty;
        QTest::newRow("origem: letters") << "origem"
                                         << "qty=abc" << qty;
        QTest::newRow("origem: thousands dot") << "origem"
                                               << "qty=1.234,5" << stock;
        QTest::newRow("origem: comma before a point") << "origem"
                                                      << "qty=1,234.5" << qty;
        QTest::newRow("origem: zero") << "origem"
                                      << "qty=0" << qty;
        QTest::newRow("origem: negative") << "origem"
                                          << "qty=-5" << qty;
        // The origin's stock is 100 here: the whole of it may be used, and 100,01 is refused.
        QTest::newRow("origem: equal to stock") << "origem"
                                                << "qty=100"
                                                << "";
        QTest::newRow("origem: comma decimal") << "origem"
                                               << "qty=12,5"
                                               << "";
        QTest::newRow("origem: above stock") << "origem"
                                             << "qty=100,01" << stock;

        QTest::newRow("prensa: no bale") << "saidas"
                                         << "tipo=prensa;qty=100;peso=90"
                                         << "Selecione o material do fardo (produto).";
        QTest::newRow("prensa: bale is origin") << "saidas"
                                                << "tipo=prensa;qty=100;bale=10;peso=90"
                                                << "O fardo deve ser um material diferente da origem.";
        QTest::newRow("prensa: no weight") << "saidas"
                                           << "tipo=prensa;qty=100;bale=50;peso="
                                           << "Informe o peso final obtido.";
        // "1.000,0" is 1000 and exceeds the origin's 100. Taken for a decimal point, the dot would
        // make it 1 and the row would pass.
        QTest::newRow("prensa: weight with dot") << "saidas"
                                                 << "tipo=prensa;qty=100;bale=50;peso=1.000,0"
                                                 << "Peso final não pode exceder a origem.";
        QTest::newRow("prensa: weight above") << "saidas"
                                              << "tipo=prensa;qty=100;bale=50;peso=100,5"
                                              << "Peso final não pode exceder a origem.";
        QTest::newRow("prensa: weight equal") << "saidas"
                                              << "tipo=prensa;qty=100;bale=50;peso=100"
                                              << "";
        QTest::newRow("desmanche: no outputs") << "saidas"
                                               << "qty=100"
                                               << "Adicione pelo menos um material de saída.";
        // This check already refuses 60 + 40.00005 = 100.00005, an excess too small to show in two
        // decimals. Commas separate the outputs in the setup, so their quantities are written with
        // a point.
        QTest::newRow("desmanche: a hair above") << "saidas"
                                                 << "qty=100;targets=20:60,30:40.00005"
                                                 << "A soma das saídas não pode exceder a origem.";
        QTest::newRow("desmanche: exact") << "saidas"
                                          << "qty=100;targets=20:60,30:40"
                                          << "";

        const QString balance = QStringLiteral("Saídas + o que faltou devem igualar a origem.");
        const QString invalid = QStringLiteral("Quantidade inválida para o que faltou.");
        QTest::newRow("custos: negative remainder") << "custos"
                                                    << "qty=100;targets=20:60;faltou=-1" << invalid;
        QTest::newRow("custos: letters") << "custos"
                                         << "qty=100;targets=20:60;faltou=x" << invalid;
        // "1.040,0" reads as 1040, a valid number, so the row gets past the number check and fails
        // the balance: 60 + 1040 against 100.
        QTest::newRow("custos: thousands dot") << "custos"
                                               << "qty=100;targets=20:60;faltou=1.040,0" << balance;
        QTest::newRow("custos: empty remainder") << "custos"
                                                 << "qty=100;targets=20:60;faltou="
                                                 << "";
        // The limit of 0.01 is inclusive. In doubles 60 + 40.01 - 100 comes out slightly above
        // 0.01, so a bare comparison with 0.01 would refuse this row; 40.011 in the next row is
        // really outside.
        QTest::newRow("custos: tolerance inside") << "custos"
                                                  << "qty=100;targets=20:60;faltou=40.01"
                                                  << "";
        QTest::newRow("custos: tolerance outside") << "custos"
                                                   << "qty=100;targets=20:60;faltou=40.011" << balance;
        // Two things are wrong here: 60 + 10 misses 100, and no material is chosen for the
        // reclassification. The balance has to be reported first.
        QTest::newRow("custos: balance before destination")
            << "custos"
            << "qty=100;targets=20:60;faltou=10;destino=REPROCESSADA" << balance;
        QTest::newRow("custos: reclass missing") << "custos"
                                                 << "qty=100;targets=20:60;faltou=40;destino=REPROCESSADA"
                                                 << "Selecione o material para reclassificar/transferir.";
        // The outputs take all 100, so nothing is left to reclassify and no material is demanded.
        QTest::newRow("custos: reclass nothing left")
            << "custos"
            << "qty=100;targets=20:100;faltou=0;destino=REPROCESSADA"
            << "";
        QTest::newRow("custos: reclass is origin")
            << "custos"
            << "qty=100;targets=20:60;faltou=40;destino=REPROCESSADA;reclass=10"
            << "O material de reclassificação deve ser diferente da origem.";
        // Material 20 is an output already; reclassifying into it would put the same code into the
        // payload twice.
        QTest::newRow("custos: reclass is an output")
            << "custos"
            << "qty=100;targets=20:60;faltou=40;destino=REPROCESSADA;reclass=20"
            << "Esse material já está nas saídas. Ajuste as quantidades.";
        QTest::newRow("custos: reclass fine")
            << "custos"
            << "qty=100;targets=20:60;faltou=40;destino=REPROCESSADA;reclass=40"
            << "";
        QTest::newRow("custos: sold nothing left")
            << "custos"
            << "qty=100;targets=20:100;faltou=0;destino=VENDIDA;recuperado=5"
            << "Não há quantidade restante para recuperar valor.";
        // The total cost is 220: 200 for the origin, the amount the press figures below show
        // without extra costs, plus custos=20. So 220,01 is one cent too much, while exactly 220
        // passes in the next row.
        QTest::newRow("custos: recouped above cost")
            << "custos"
            << "qty=100;targets=20:60;destino=VENDIDA;recuperado=220,01;custos=20"
            << "Valor recuperado maior que o custo total.";
        QTest::newRow("custos: recouped equal to cost")
            << "custos"
            << "qty=100;targets=20:60;destino=VENDIDA;recuperado=220;custos=20"
            << "";
        QTest::newRow("custos: press bale equal to origin") << "custos"
                                                            << "tipo=prensa;qty=100;bale=50;peso=100"
                                                            << "";
    }
    void checks() {
        QFETCH(QString, check);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        const ProductionState s = pt::scenario(setup);
        // The names origem and saidas select their validators and any other name falls through to
        // validarCustosPerda, so rows must spell those two exactly.
        const std::optional<QString> broken = check == QLatin1String("origem") ? production::validarOrigem(s)
                                              : check == QLatin1String("saidas")
                                                  ? production::validarSaidas(s)
                                                  : production::validarCustosPerda(s);
        QCOMPARE(broken.value_or(QString()), message);
    }

    void newOutput_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing picked") << "qty=100;saidaQty=10"
                                        << "Busque e selecione o material de saída.";
        QTest::newRow("no quantity") << "qty=100;saida=20;saidaQty="
                                     << "Informe a quantidade da saída.";
        QTest::newRow("zero") << "qty=100;saida=20;saidaQty=0"
                              << "Informe a quantidade da saída.";
        QTest::newRow("reaches the origin") << "qty=100;saida=20;saidaQty=100"
                                            << "";
        // Adding an output has a small tolerance: 60 + 40.0001 is accepted and 60 + 40.001 is not.
        // validarSaidas is stricter and refuses 40.00005 above.
        QTest::newRow("within the tolerance") << "qty=100;targets=30:60;saida=20;saidaQty=40.0001"
                                              << "";
        QTest::newRow("passes the origin") << "qty=100;targets=30:60;saida=20;saidaQty=40.001"
                                           << "A soma das saídas não pode exceder a origem.";
        QTest::newRow("added twice") << "qty=100;targets=20:10;saida=20;saidaQty=5"
                                     << "Esse material já foi adicionado. Remova ou escolha outro.";
    }
    void newOutput() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QCOMPARE(production::validarNovaSaida(pt::scenario(setup)).value_or(QString()), message);
    }

    // The figures of the review for a press and a dismantling under each destination.
    void figures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<double>("S");
        QTest::addColumn<double>("L1");
        QTest::addColumn<double>("L2");
        QTest::addColumn<double>("M");
        QTest::addColumn<double>("G");
        // The origin costs 200, as the press rows without extra costs show, and custos=20 makes it
        // 220. The outputs weigh 60 + 30 = 90, so the first row expects 220 / 90 per unit.
        const QString base = QStringLiteral("qty=100;targets=20:60,30:30;faltou=10;custos=20");
        QTest::newRow("descartada") << base << 220.0 << 220.0 / 90 << 300.0 << 50.0 << 80.0 << 80.0 / 3
                                    << 30.0;
        // The 15 recouped come off the cost, 220 - 15 = 205, which is still spread over the 90 of
        // the outputs.
        QTest::newRow("vendida") << base + ";destino=VENDIDA;recuperado=15" << 205.0 << 205.0 / 90 << 300.0
                                 << 50.0 << 95.0 << 95.0 / 3 << 45.0;
        // The 10 left over become material 40 and bear their share of the cost, so the divisor is
        // 60 + 30 + 10 = 100 and the unit cost falls to 2.2.
        QTest::newRow("reprocessada") << base + ";destino=REPROCESSADA;reclass=40" << 220.0 << 2.2 << 310.0
                                      << 50.0 << 90.0 << 90.0 / 310 * 100 << 40.0;
        QTest::newRow("prensa") << "tipo=prensa;qty=100;bale=50;peso=95" << 200.0 << 200.0 / 95 << 332.5
                                << 50.0 << 132.5 << 132.5 / 332.5 * 100 << 82.5;
        QTest::newRow("no sale prices")
            << base + ";zeroSale=1" << 220.0 << 220.0 / 90 << 0.0 << -200.0 << -220.0 << 0.0 << -20.0;
        QTest::newRow("gain of zero")
            << "tipo=prensa;qty=100;bale=60;peso=100" << 200.0 << 2.0 << 250.0 << 50.0 << 50.0 << 20.0 << 0.0;
        // With no quantity there is neither cost nor output, and the unit cost must come out as 0
        // and not as 0 / 0.
        QTest::newRow("nothing bears the cost") << "qty=0" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void figures() {
        QFETCH(QString, setup);
        QFETCH(double, liquido);
        QFETCH(double, unitario);
        QFETCH(double, S);
        QFETCH(double, L1);
        QFETCH(double, L2);
        QFETCH(double, M);
        QFETCH(double, G);
        const ProductionState s = pt::scenario(setup);
        const production::PrevisaoLucro p = production::previsaoLucro(s);
        // A fixed bound is used because some expected values are 0, where QCOMPARE's relative
        // comparison of doubles demands an exact match. A NaN fails as well, since no comparison
        // with it holds.
        QVERIFY(qAbs(production::custoLiquido(s) - liquido) < 1e-9);
        QVERIFY(qAbs(production::custoUnitario(s) - unitario) < 1e-9);
        QVERIFY(qAbs(p.S - S) < 1e-9);
        QVERIFY(qAbs(p.L1 - L1) < 1e-9);
        QVERIFY(qAbs(p.L2 - L2) < 1e-9);
        QVERIFY2(qAbs(p.M - M) < 1e-9, qPrintable(QString::number(p.M)));
        QVERIFY(qAbs(p.G - G) < 1e-9);
    }

    void figureTexts() {
        const ProductionState s =
            pt::scenario(QStringLiteral("qty=100;targets=20:60,30:30;faltou=10;custos=20"));
        // 220 / 90 = 2.44444..., so the unit cost is shown with four decimals where plain amounts
        // have two.
        QCOMPARE(production::moneyKg(production::custoUnitario(s)), QStringLiteral("R$ 2,4444"));
        QCOMPARE(production::money(production::custoLiquido(s)), QStringLiteral("R$ 220,00"));
        QCOMPARE(QString::number(production::previsaoLucro(s).M, 'f', 1), QStringLiteral("26.7"));
        QCOMPARE(production::signedMoney(30), QStringLiteral("+R$ 30,00"));
        QCOMPARE(production::signedMoney(0), QStringLiteral("+R$ 0,00"));
        // Negative zero equals zero but can be printed with a minus sign, so it needs its own
        // check.
        QCOMPARE(production::signedMoney(-0.0), QStringLiteral("+R$ 0,00"));
        QCOMPARE(production::signedMoney(-12.5), QStringLiteral("-R$ 12,50"));
        QCOMPARE(production::kg(-0.001), QStringLiteral("0,00"));
        const ProductionState reclass = pt::scenario(
            QStringLiteral("qty=100;targets=20:60,30:30;faltou=10;destino=REPROCESSADA;reclass=40"));
        // The missing 10 go to material 40, so they count as reclassified and the loss sent is 0.
        // They also make the third line of lucroLinhas, beside the outputs 20 and 30.
        QCOMPARE(production::qtdReclassificada(reclass), 10.0);
        QCOMPARE(production::perdaParaApi(reclass), 0.0);
        QCOMPARE(production::lucroLinhas(reclass).size(), 3);
        QCOMPARE(
            production::lucroLinhas(pt::scenario(QStringLiteral("tipo=prensa;qty=100;peso=95"))).first().nome,
            QStringLiteral("Fardo"));
    }

    // What goes to the server as "targets", and the remainder sent as loss.
    void payload_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<double>("perda");
        QTest::addColumn<double>("recuperado");
        QTest::newRow("prensa") << "tipo=prensa;qty=100;bale=50;peso=95,5"
                                << "50:95.5" << 4.5 << 0.0;
        // Outputs still held in the state, here 20:10, must not be sent for a press; the bale is
        // its one target.
        QTest::newRow("prensa keeps no outputs") << "tipo=prensa;qty=100;bale=50;peso=95;targets=20:10"
                                                 << "50:95" << 5.0 << 0.0;
        QTest::newRow("descartada") << "qty=100;targets=20:60,30:25.5;faltou=14.50"
                                    << "20:60,30:25.5" << 14.5 << 0.0;
        QTest::newRow("vendida") << "qty=100;targets=20:60;faltou=40;destino=VENDIDA;recuperado=12,5"
                                 << "20:60" << 40.0 << 12.5;
        QTest::newRow("recouped ignored elsewhere") << "qty=100;targets=20:60;faltou=40;recuperado=12"
                                                    << "20:60" << 40.0 << 0.0;
        // The reclassified 40 become a target of their own, and the loss drops to 0 so that the
        // same quantity is not counted twice.
        QTest::newRow("reprocessada") << "qty=100;targets=20:60;faltou=40;destino=REPROCESSADA;reclass=40"
                                      << "20:60,40:40" << 0.0 << 0.0;
        // A material is chosen but nothing remains for it, so no entry with quantity 0 may be
        // added.
        QTest::newRow("reprocessada nothing left")
            << "qty=100;targets=20:100;faltou=0;destino=REPROCESSADA;reclass=40"
            << "20:100" << 0.0 << 0.0;
        QTest::newRow("reprocessada without material")
            << "qty=100;targets=20:100;faltou=0;destino=REPROCESSADA"
            << "20:100" << 0.0 << 0.0;
    }
    void payload() {
        QFETCH(QString, setup);
        QFETCH(QString, targets);
        QFETCH(double, perda);
        QFETCH(double, recuperado);
        const ProductionState s = pt::scenario(setup);
        QCOMPARE(production_rules_test_detail::payloadText(production::targetsPayload(s)), targets);
        QCOMPARE(production::perdaParaApi(s), perda);
        QCOMPARE(production::recuperadoEfetivo(s), recuperado);
    }

    void missingFill_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("fill");
        // 100 - 60 - 25.5 = 14.5 is written with a comma and two decimals, while a whole remainder
        // such as 100 - 85 = 15 gets none.
        QTest::newRow("decimal") << "qty=100;targets=20:60,30:25.5"
                                 << "14,50";
        QTest::newRow("whole") << "qty=100;targets=20:60,30:25"
                               << "15";
        QTest::newRow("nothing left") << "qty=100;targets=20:100"
                                      << "0";
        QTest::newRow("comma origin") << "qty=10,75;targets=20:10"
                                      << "0,75";
    }
    void missingFill() {
        QFETCH(QString, setup);
        QFETCH(QString, fill);
        QCOMPARE(production::missingQuantityFill(pt::scenario(setup)), fill);
    }

    void candidates() {
        const QList<InventoryItem> items =
            pt::catalogue() + QList<InventoryItem>{pt::item(" 20 ", "Cobre mel bis", 1, 1, 1),
                                                   pt::item("40", "Sucata dup", 1, 1, 1)};
        const ProductionState s = pt::scenario(QStringLiteral("targets=20:10"));
        QStringList codes;
        for (const InventoryItem& i : production::availableTargets(items, s, std::nullopt)) codes << i.code;
        // The origin 10 and the used 20 are left out, while " 20 " stays: this filter takes codes
        // as they stand, and duplicates are not removed yet.
        QCOMPARE(codes, (QStringList{"30", "40", "50", "60", " 20 ", "40"}));
        codes.clear();
        // Passing 20 as the third argument keeps it on offer although it is an output already.
        // uniqueByCode then ignores spaces around a code and keeps the first item of each, so " 20
        // " and "Sucata dup" disappear.
        for (const InventoryItem& i :
             production::uniqueByCode(production::availableTargets(items, s, pt::byCode("20"))))
            codes << i.code + QLatin1Char('/') + i.name;
        QCOMPARE(codes, (QStringList{"20/Cobre mel", "30/Cobre limpo", "40/Sucata mista", "50/Fardo de cobre",
                                     "60/Fardo neutro"}));
    }

    // A press offers no reclassification.
    void destinations() {
        QCOMPARE(production::destinosPerda(ProducaoTipo::prensa).size(), 2);
        QCOMPARE(production::destinosPerda(ProducaoTipo::desmanche).last().code,
                 QStringLiteral("REPROCESSADA"));
    }

    void success_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("message");
        const QString fallback = QStringLiteral("Falha ao registrar produção.");
        // The JSON is wrapped in QByteArray because a bare string literal streamed into a row
        // becomes a QString, which does not fit this column.
        QTest::newRow("ok") << QByteArray("{\"ok\":true}") << true << "";
        QTest::newRow("status produced") << QByteArray("{\"status\":\"produced\"}") << true << "";
        QTest::newRow("producao_id") << QByteArray("{\"producao_id\":7}") << true << "";
        QTest::newRow("ordem_id") << QByteArray("{\"ordem_id\":\"OP-1\"}") << true << "";
        QTest::newRow("null ids") << QByteArray("{\"producao_id\":null,\"ordem_id\":null}") << false
                                  << fallback;
        QTest::newRow("ok false") << QByteArray("{\"ok\":false}") << false << fallback;
        QTest::newRow("ok as text") << QByteArray("{\"ok\":\"true\"}") << false << fallback;
        // An error text outweighs ok, so a refusal that arrives beside ok:true is not taken for a
        // success. A null error, two rows further, counts as none.
        QTest::newRow("success with error") << QByteArray("{\"ok\":true,\"error\":\"Estoque insuficiente\"}")
                                            << false << "Estoque insuficiente";
        QTest::newRow("null error") << QByteArray("{\"ok\":true,\"error\":null}") << true << "";
        QTest::newRow("detail first")
            << QByteArray("{\"detail\":\"Origem sem saldo\",\"error\":\"x\"}") << false << "Origem sem saldo";
        QTest::newRow("transfer failure")
            << QByteArray("{\"error\":\"falha_producao\"}") << false << "falha_producao";
        QTest::newRow("not a map") << QByteArray("[1,2]") << false << fallback;
        QTest::newRow("empty map") << QByteArray("{}") << false << fallback;
    }
    void success() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, registered);
        QFETCH(QString, message);
        const std::optional<JsonObject> parsed = JsonObject::parse(answer);
        QCOMPARE(production::producaoRegistrada(parsed), registered);
        if (!registered) QCOMPARE(production::falhaProducao(parsed), message);
        QVERIFY(!production::producaoRegistrada(std::nullopt));
        QCOMPARE(production::falhaProducao(std::nullopt), QStringLiteral("Falha ao registrar produção."));
    }

    void userName() {
        // The first name wins once trimmed, a blank one gives way to the second, and without
        // either the name is "sistema".
        QCOMPARE(production::usuarioProducao(QStringLiteral(" maria "), QStringLiteral("joana")),
                 QStringLiteral("maria"));
        QCOMPARE(production::usuarioProducao(QStringLiteral("  "), QStringLiteral("joana")),
                 QStringLiteral("joana"));
        QCOMPARE(production::usuarioProducao(std::nullopt, std::nullopt), QStringLiteral("sistema"));
    }

    void layout_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSize>("dialog");
        // The height is 768 - 48 = 720, but the width stops at 980 instead of 1366 - 48 = 1318. In
        // the next row both sides are simply 48 smaller than the window.
        QTest::newRow("1366x768") << QSize(1366, 768) << false << QSize(980, 720);
        QTest::newRow("800x620") << QSize(800, 620) << false << QSize(752, 572);
        // Compact margins are 16 across and 24 down, giving 703 and 876. A narrow width is enough
        // to be compact, and so is a height of 599 in the next row.
        QTest::newRow("719 wide") << QSize(719, 900) << true << QSize(703, 876);
        QTest::newRow("short side") << QSize(1200, 599) << true << QSize(1184, 575);
        // 400 - 24 = 376 is under the minimum height of 420, but the dialog may not be taller than
        // the window, so it gets 400. In the next row 430 - 24 = 406 is raised to the full 420.
        QTest::newRow("very low") << QSize(600, 400) << true << QSize(584, 400);
        QTest::newRow("low") << QSize(600, 430) << true << QSize(584, 420);
    }
    void layout() {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QFETCH(QSize, dialog);
        QCOMPARE(production::isCompact(window), compact);
        QCOMPARE(production::dialogSize(window), dialog);
    }

    void stepTexts() {
        QCOMPARE(production::subtituloStep(WizardStep::saidas, ProducaoTipo::prensa),
                 QStringLiteral("Peso final do fardo"));
        QCOMPARE(production::primaryLabel(WizardStep::confirmar, true), QStringLiteral("Finalizar"));
        QCOMPARE(production::primaryLabel(WizardStep::confirmar, false),
                 QStringLiteral("Finalizar produção"));
        QList<bool> lit;
        for (int i = 0; i < 5; ++i) lit << production::barLit(i, WizardStep::intro);
        QCOMPARE(lit, (QList<bool>{true, false, false, false, false}));
        QVERIFY(production::barLit(4, WizardStep::confirmar));
        // The sum of 100.00005 prints as 100,00 and the remainder of -0.00005 as 0,00, so the
        // figures alone would hide the excess. The suffix and the flag report it; the flag starts
        // false so that true can come only from the call.
        bool excedeu = false;
        QCOMPARE(production::linhaUteisRestante(
                     pt::scenario(QStringLiteral("qty=100;targets=20:60,30:40.00005")), &excedeu),
                 QStringLiteral("Úteis: 100,00 · Restante: 0,00 (excedeu a origem)"));
        QVERIFY(excedeu);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
VK_TEST_CLASS(ProductionRulesTest)
#include "test_production_rules.moc"
