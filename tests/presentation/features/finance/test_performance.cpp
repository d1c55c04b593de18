/*
 * Checks the stock performance view from its value readers up to its controller. The first tests
 * call plain functions with hand-made maps or parsed JSON and compare the filtered lists and
 * finished texts. The last three run a PerformanceController against a test server, which supplies
 * both the performance answer and the material catalogue whose codes extend the search. Those
 * tests share one order: sign in, prepare and install the server, build the controller, load, then
 * read its state. Loading is asynchronous, so each waits for a result before comparing.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/finance/controller/performance_controller.h"
#include "presentation/features/finance/finance_resumo_test_server.h"
#include "presentation/features/finance/utils/finance_performance.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

#include <memory>

using namespace vk;

namespace performance_test_detail {

// An empty id leaves the key out altogether instead of storing an empty string, which is how the
// list gets a material without an id.
QVariantMap material(const QString& id, const QString& nome, double qtd, double margem) {
    QVariantMap m;
    if (!id.isEmpty()) m.insert(QStringLiteral("materialId"), id);
    m.insert(QStringLiteral("materialNome"), nome);
    m.insert(QStringLiteral("quantidadeEstoque"), qtd);
    m.insert(QStringLiteral("margemPercentual"), margem);
    return m;
}

// Keeps the order of the list, so one comparison of names checks both which materials were found
// and how they were sorted.
QStringList names(const QList<QVariantMap>& materials) {
    QStringList out;
    for (const QVariantMap& m : materials) out << m.value(QStringLiteral("materialNome")).toString();
    return out;
}

// The list the tests search: a name, an id, an own code and a catalogue code that hold "12".
QList<QVariantMap> sample() {
    QVariantMap own = material(QStringLiteral("7"), QStringLiteral("Alumínio lata"), 40, 5);
    own.insert(QStringLiteral("materialCodigo"), QStringLiteral("AL-120"));
    QVariantMap noId = material({}, QStringLiteral("Ferro"), -3, 30);
    // This code sits under "codigo", while the aluminium row uses "materialCodigo"; the search has
    // to find an own code under either key.
    noId.insert(QStringLiteral("codigo"), QStringLiteral("FE-9"));
    // Quantities (10, 40, 250, -3, 0) and margins (20, 5, 12.5, 30, -4) are all different, so
    // every sort order has exactly one right answer. A new row with a tied value would make the
    // expected lists depend on how ties are handled.
    return {material(QStringLiteral("12"), QStringLiteral("Cobre mel"), 10, 20), own,
            material(QStringLiteral("30"), QStringLiteral("Latão"), 250, 12.5), noId,
            material(QStringLiteral("40"), QStringLiteral("Papelão COBRE"), 0, -4)};
}

}  // namespace performance_test_detail

class PerformanceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each value goes through all three readers, and they disagree on purpose. The integer reader
    // truncates a real number, 12.9 to 12, but gives 0 for text that is not a whole number, such
    // as "12.5". The flag is true for true, for 1 as number or text, and for "sim" or "yes" in any
    // case; the number 12 is not true.
    void readers_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("flag");
        QTest::newRow("integer") << QVariant(qlonglong(12)) << 12.0 << qint64(12) << false;
        QTest::newRow("real") << QVariant(12.9) << 12.9 << qint64(12) << false;
        QTest::newRow("point text") << QVariant(QStringLiteral("12.5")) << 12.5 << qint64(0) << false;
        QTest::newRow("comma text") << QVariant(QStringLiteral("12,5")) << 12.5 << qint64(0) << false;
        // A point followed by exactly three digits groups thousands, so "1.500" is 1500, while
        // "1500.5" and "12.5" keep the point as a decimal mark.
        QTest::newRow("thousands text") << QVariant(QStringLiteral("1.500")) << 1500.0 << qint64(0) << false;
        QTest::newRow("pt_BR text") << QVariant(QStringLiteral("1.234,5")) << 1234.5 << qint64(0) << false;
        QTest::newRow("plain text") << QVariant(QStringLiteral("1500.5")) << 1500.5 << qint64(0) << false;
        QTest::newRow("empty text") << QVariant(QString()) << 0.0 << qint64(0) << false;
        QTest::newRow("whole text with blanks")
            << QVariant(QStringLiteral(" 7 ")) << 7.0 << qint64(7) << false;
        QTest::newRow("Sim") << QVariant(QStringLiteral(" Sim ")) << 0.0 << qint64(0) << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << 1.0 << qint64(1) << true;
        QTest::newRow("number 1") << QVariant(qlonglong(1)) << 1.0 << qint64(1) << true;
        // A boolean is no number to these readers: true sets the flag but reads as 0 both as
        // amount and as count.
        QTest::newRow("true") << QVariant(true) << 0.0 << qint64(0) << true;
        QTest::newRow("yes") << QVariant(QStringLiteral("YES")) << 0.0 << qint64(0) << true;
        QTest::newRow("não") << QVariant(QStringLiteral("não")) << 0.0 << qint64(0) << false;
        QTest::newRow("number 0") << QVariant(qlonglong(0)) << 0.0 << qint64(0) << false;
        QTest::newRow("nothing") << QVariant() << 0.0 << qint64(0) << false;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 0.0 << qint64(0) << false;
        QTest::newRow("negative") << QVariant(-3.0) << -3.0 << qint64(-3) << false;
    }
    void readers() {
        QFETCH(QVariant, valor);
        QFETCH(double, amount);
        QFETCH(qint64, count);
        QFETCH(bool, flag);
        QCOMPARE(performanceToDouble(valor), amount);
        QCOMPARE(performanceToInt(valor), count);
        QCOMPARE(performanceToBool(valor), flag);
    }

    void searchOrder_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("encontrados");
        // Default order: largest margin first.
        QTest::newRow("blank") << QStringLiteral("  ")
                               << QStringList{QStringLiteral("Ferro"), QStringLiteral("Cobre mel"),
                                              QStringLiteral("Latão"), QStringLiteral("Alumínio lata"),
                                              QStringLiteral("Papelão COBRE")};
        // The search text is trimmed and compared without regard to case, and it may match
        // anywhere in the name: "  COBRE " finds both "Cobre mel" and "Papelão COBRE".
        QTest::newRow("name in any case")
            << QStringLiteral("  COBRE ")
            << QStringList{QStringLiteral("Cobre mel"), QStringLiteral("Papelão COBRE")};
        // Id 12, own code AL-120, catalogue code of id 30.
        QTest::newRow("12") << QStringLiteral("12")
                            << QStringList{QStringLiteral("Cobre mel"), QStringLiteral("Latão"),
                                           QStringLiteral("Alumínio lata")};
        QTest::newRow("no id: own code only")
            << QStringLiteral("fe-9") << QStringList{QStringLiteral("Ferro")};
        // The sample gives Latão no code of its own. It is found through its id, 30, which the
        // code map links to "LT-12", and "lt-1" is a part of that.
        QTest::newRow("catalogue code") << QStringLiteral("lt-1") << QStringList{QStringLiteral("Latão")};
        QTest::newRow("nothing") << QStringLiteral("zinco") << QStringList{};
    }
    void searchOrder() {
        namespace d = performance_test_detail;
        QFETCH(QString, busca);
        QFETCH(QStringList, encontrados);
        // The second entry has an empty id, like a catalogue row without one. Ferro has no id
        // either, and the search for "fe-9" must find it through its own code.
        const PerformanceCodigos codigos{{QStringLiteral("30"), QStringLiteral("LT-12")},
                                         {QStringLiteral(""), QStringLiteral("FE")}};
        QCOMPARE(
            d::names(materiaisVisiveis(d::sample(), busca, PerformanceOrdenacao::margemMaiorMenor, codigos)),
            encontrados);
    }

    // The order travels through the table as an int and is cast back to the enum in the test. By
    // quantity the materials run 250, 40, 10, 0, -3 and by margin 30, 20, 12.5, 5, -4, so negative
    // values have to sort below zero.
    void fourOrders_data() {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("qtd desc") << int(PerformanceOrdenacao::quantidadeMaiorMenor)
                                  << QStringList{QStringLiteral("Latão"), QStringLiteral("Alumínio lata"),
                                                 QStringLiteral("Cobre mel"), QStringLiteral("Papelão COBRE"),
                                                 QStringLiteral("Ferro")};
        QTest::newRow("qtd asc") << int(PerformanceOrdenacao::quantidadeMenorMaior)
                                 << QStringList{QStringLiteral("Ferro"), QStringLiteral("Papelão COBRE"),
                                                QStringLiteral("Cobre mel"), QStringLiteral("Alumínio lata"),
                                                QStringLiteral("Latão")};
        QTest::newRow("margin desc") << int(PerformanceOrdenacao::margemMaiorMenor)
                                     << QStringList{QStringLiteral("Ferro"), QStringLiteral("Cobre mel"),
                                                    QStringLiteral("Latão"), QStringLiteral("Alumínio lata"),
                                                    QStringLiteral("Papelão COBRE")};
        QTest::newRow("margin asc") << int(PerformanceOrdenacao::margemMenorMaior)
                                    << QStringList{QStringLiteral("Papelão COBRE"),
                                                   QStringLiteral("Alumínio lata"), QStringLiteral("Latão"),
                                                   QStringLiteral("Cobre mel"), QStringLiteral("Ferro")};
    }
    void fourOrders() {
        namespace d = performance_test_detail;
        QFETCH(int, ordem);
        QFETCH(QStringList, nomes);
        // An empty search and an empty code map leave the filter with nothing to remove, so just
        // the sorting is compared.
        QCOMPARE(d::names(materiaisVisiveis(d::sample(), {}, static_cast<PerformanceOrdenacao>(ordem), {})),
                 nomes);
        // Adding an order to the list of choices fails here, a reminder to give it a row in the
        // table as well.
        QCOMPARE(performanceOrdenacoes().size(), 4);
    }

    void rowTexts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("detalhe");
        QTest::addColumn<QString>("direita");
        QTest::addColumn<QColor>("cor");
        // A positive profit is shown on the right in green. The margin arrives as text and is
        // still printed with two decimals, "12.5" as "12,50%".
        QTest::newRow("profit")
            << QByteArray(R"({"materialNome": "Cobre", "quantidadeEstoque": 10, "custoUnitario": 30,
            "valorVendaUnitario": 40, "lucroPotencial": 100, "margemPercentual": "12.5"})")
            << QStringLiteral("Qtd: 10,00  |  Custo: R$ 30,00  |  Venda: R$ 40,00  |  Margem: 12,50%")
            << QStringLiteral("R$ 100,00") << QColor::fromRgba(0xFF43E97B);
        // A negative profit turns red, with the minus sign before the currency symbol. The "sim"
        // flag adds the warning about a doubtful cost at the end of the detail line.
        QTest::newRow("loss, comma margin")
            << QByteArray(R"({"materialNome": "Latão", "quantidadeEstoque": 1.5,
            "custoUnitario": 30, "valorVendaUnitario": 20, "lucroPotencial": -15, "margemPercentual": "12,5",
            "custoBaixoSuspeito": "sim"})")
            << QStringLiteral(
                   "Qtd: 1,50  |  Custo: R$ 30,00  |  Venda: R$ 20,00  |  Margem: 12,50%"
                   "  |  ⚠ Custo possivelmente incorreto")
            << QStringLiteral("-R$ 15,00") << QColor::fromRgba(0xFFFF5858);
        // The data overrules the flags: a null cost means no cost although semCusto says "não",
        // and a quantity of -3 brings the negative stock warning although estoqueNegativo is
        // false. Without a cost the margin part is left out and the right side shows "SEM CUSTO"
        // in place of a profit.
        QTest::newRow("null cost, whatever semCusto says")
            << QByteArray(R"({"quantidadeEstoque": -3, "custoUnitario": null,
            "semCusto": "não", "estoqueNegativo": false, "valorVendaUnitario": 5})")
            << QStringLiteral(
                   "Qtd: -3,00  |  Custo: SEM CUSTO  |  Venda: R$ 5,00"
                   "  |  ⚠ Material sem custo definido  |  ⚠ Estoque negativo")
            << QStringLiteral("SEM CUSTO") << QColor::fromRgba(0xFFFFB347);
        // The flag works in the other direction too: a cost of 2 is given, but " Sim " hides it.
        // Missing quantity and sale price read as zero, and zero stock does not count as negative.
        QTest::newRow("semCusto Sim")
            << QByteArray(R"({"materialNome": "X", "custoUnitario": 2, "semCusto": " Sim "})")
            << QStringLiteral(
                   "Qtd: 0,00  |  Custo: SEM CUSTO  |  Venda: R$ 0,00"
                   "  |  ⚠ Material sem custo definido")
            << QStringLiteral("SEM CUSTO") << QColor::fromRgba(0xFFFFB347);
    }
    void rowTexts() {
        QFETCH(QByteArray, json);
        QFETCH(QString, detalhe);
        QFETCH(QString, direita);
        QFETCH(QColor, cor);
        // The row is built from parsed JSON, so null, numbers and text reach the function as
        // distinct kinds of value, which the cases above rely on.
        const PerformanceLinhaMaterial row = linhaMaterialPerformance(JsonObject::parse(json).toVariantMap());
        QCOMPARE(row.detalhe, detalhe);
        QCOMPARE(row.valorDireita, direita);
        QCOMPARE(row.corDireita, cor);
    }

    // The figures are set by hand and so need no server. The margin 18.456 is rounded to "18,46%",
    // not cut.
    void cardsSummaryAndBadge() {
        PerformanceFiguras f;
        f.valorTotalEstoque = 5000;
        f.margemMediaPercentual = 18.456;
        f.materiaisComCusto = 3;
        f.materiaisComCustoValido = 2;
        f.materiaisComCustoBaixo = 1;
        f.materiaisSemCusto = 4;
        f.materiaisEstoqueNegativo = 1;
        f.quantidadeMateriaisComEstoque = 7;
        const auto cards = kpiCardsPerformance(f);
        QCOMPARE(cards.size(), 5);
        QCOMPARE(cards.at(0).titulo, QStringLiteral("Valor total do estoque"));
        QCOMPARE(cards.at(0).valor, QStringLiteral("R$ 5.000,00"));
        QCOMPARE(cards.at(3).valor, QStringLiteral("18,46%"));
        QCOMPARE(cards.at(4).titulo, QStringLiteral("Estoque sem custo"));
        QCOMPARE(linhasResumoMateriaisPerformance(f),
                 (QStringList{QStringLiteral("Materiais com estoque: 7"),
                              QStringLiteral("Com custo: 3  |  Válido: 2  |  Baixo suspeito: 1"),
                              QStringLiteral("Sem custo: 4  |  Estoque negativo: 1")}));
        // No materials means an empty badge text, not "0 materiais"; one material takes the
        // singular.
        QCOMPARE(badgeMateriaisPerformance(0), QString());
        QCOMPARE(badgeMateriaisPerformance(1), QStringLiteral("1 material"));
        QCOMPARE(badgeMateriaisPerformance(2), QStringLiteral("2 materiais"));
    }

    // Anything but a list under "materiais" gives an empty result, as does a missing key. Inside a
    // list, elements that are not objects are skipped one by one, so of 1, "x", an object and null
    // just the object remains.
    void answerShapes_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("materiais");
        QTest::newRow("not a list") << QByteArray(R"({"materiais": {"a": 1}})") << 0;
        QTest::newRow("elements not maps")
            << QByteArray(R"({"materiais": [1, "x", {"materialNome": "A"}, null]})") << 1;
        QTest::newRow("absent") << QByteArray(R"({})") << 0;
    }
    void answerShapes() {
        QFETCH(QByteArray, json);
        QFETCH(int, materiais);
        QCOMPARE(lerMateriaisPerformance(JsonObject::parse(json)).size(), materiais);
    }

    // Follows one full load, with both answers carrying untidy values that have to come out clean
    // in the state.
    void loadsFiguresAndCatalogueCodes() {
        test::FakeClock clock;
        test::DataSourceFixture fx;
        fx.signIn();
        test::FinanceResumoTestServer server;
        // Blanks around the id and the code must be trimmed, otherwise " 30 " would never match
        // material 30. The second row has no code and must leave no entry in the map.
        server.materials =
            R"([{"id": " 30 ", "codigo": " LT-12 ", "nome": "Latão"}, {"id": "31", "nome": "Sem código"}])";
        // Numbers come as text in both notations, "1500.5" and "12,5", and the count 3.9 must
        // become 3. The stray 7 in the list is dropped, leaving one material.
        server.performance =
            R"({"lucroProjetadoTotal": "1500.5", "valorTotalEstoque": 9000, "materiaisSemCusto": "2",
            "materiaisComCusto": 3.9, "margemMediaPercentual": "12,5",
            "materiais": [{"materialId": 30, "materialNome": "Latão", "margemPercentual": 3}, 7]})";
        server.install(fx.server);
        // The controller is declared after the fixture and the server, so it is destroyed first,
        // while the data source it was given still exists.
        PerformanceController controller(*fx.dataSource);
        test::await(controller.loadPerformance());
        const PerformanceState& s = controller.state();
        QVERIFY(!s.carregando);
        QVERIFY(!s.erro);
        QCOMPARE(s.figuras.lucroProjetadoTotal, 1500.5);
        QCOMPARE(s.figuras.valorTotalEstoque, 9000.0);
        QCOMPARE(s.figuras.margemMediaPercentual, 12.5);
        QCOMPARE(s.figuras.materiaisSemCusto, 2);
        QCOMPARE(s.figuras.materiaisComCusto, 3);
        QCOMPARE(s.materiais.size(), 1);
        QCOMPARE(s.codigoPorMaterialId,
                 (PerformanceCodigos{{QStringLiteral("30"), QStringLiteral("LT-12")}}));
        // The name "Latão" does not contain "lt-1", so this hit proves that the controller passes
        // the catalogue codes to the search. It also shows that the numeric id 30 in the
        // performance answer meets the text id "30" from the catalogue.
        controller.setBusca(QStringLiteral("lt-1"));
        QCOMPARE(controller.materiaisVisiveis().size(), 1);
        const auto catalogue = fx.server.requestsTo("GET", "/api/materials");
        QVERIFY(!catalogue.isEmpty());
    }

    // The catalogue is an extra: when it answers 500, the load still succeeds with its materials
    // and without an error, and just the code map stays empty.
    void aFailingCatalogueOnlyLosesItsCodes() {
        test::FakeClock clock;
        test::DataSourceFixture fx;
        fx.signIn();
        test::FinanceResumoTestServer server;
        server.materialsStatus = 500;
        server.performance = R"({"materiais": [{"materialId": 30, "materialNome": "Latão"}]})";
        server.install(fx.server);
        PerformanceController controller(*fx.dataSource);
        test::await(controller.loadPerformance());
        QVERIFY(!controller.state().erro);
        QCOMPARE(controller.state().materiais.size(), 1);
        QVERIFY(controller.state().codigoPorMaterialId.isEmpty());
    }

    void aSlowEarlierAnswerNeverReplacesANewerOne() {
        test::FakeClock clock;
        test::DataSourceFixture fx;
        fx.signIn();
        test::FinanceResumoTestServer server;
        // Holding the answers lets the test choose the order in which they arrive, without relying
        // on timing.
        server.holdPerformance = true;
        server.install(fx.server);
        PerformanceController controller(*fx.dataSource);
        server.performance = R"({"valorTotalEstoque": 1})";
        controller.recarregar();
        // Waiting here makes sure that the first request has reached the server before the second
        // one starts, which fixes it at position 0 of the held answers.
        QVERIFY(test::waitFor([&] { return fx.server.heldCount() == 1; }));
        server.performance = R"({"valorTotalEstoque": 2})";
        controller.recarregar();
        // A count of 2 also shows that a reload sends its request while an earlier one is still
        // unanswered.
        QVERIFY(test::waitFor([&] { return fx.server.heldCount() == 2; }));
        // The newer answer goes out first. Loading must end with it, although the older request is
        // still open.
        fx.server.releaseHeld(1);
        QVERIFY(test::waitFor([&] { return !controller.state().carregando; }));
        QCOMPARE(controller.state().figuras.valorTotalEstoque, 2.0);
        fx.server.releaseHeld(0);
        // The older answer has now been released, but the value was already 2 before that.
        // Comparing at once could pass before the late answer got to the controller, so the test
        // waits for pending work to end and then runs the event loop ten more times for anything
        // still queued.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        QCOMPARE(controller.state().figuras.valorTotalEstoque, 2.0);
    }
};

VK_TEST_CLASS(PerformanceTest)
#include "test_performance.moc"
