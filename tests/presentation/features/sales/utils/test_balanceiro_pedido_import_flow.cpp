/*
 * Checks the import of a weigher operation into the purchase or the sale, from plain parsing and
 * matching functions up to the full link flow on a real controller. For each test, init builds a
 * fake clock, a harness with a fake server and clean stores. The test then serves an operation,
 * sets how the simulated operator answers, and runs the flow with the callbacks from ui(). Those
 * callbacks read the answers from the test object and record messages and price checks there, and
 * the assertions compare these with the controller's lines. Flows that wait on timers are started
 * as tasks and driven by the fake clock, the others are simply awaited.
 */
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/utils/balanceiro_imagens_pedido_import.h"
#include "presentation/features/sales/utils/balanceiro_pedido_import_flow.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "presentation/state/load_state.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_import_flow_detail {

// Fixed materials for the tests that need no controller. Latão is the only inactive one and has no
// sale price, so a row can tell a lookup by id, which accepts it, from one by name, which does
// not.
QList<MaterialItem> catalogue() {
    auto make = [](const char* id, const char* code, const char* name, const char* status, double price,
                   double sale) {
        // The literals hold accented UTF-8 text, hence fromUtf8: the names must equal the
        // QStringLiteral values they are compared with.
        MaterialItem m;
        m.id = QString::fromUtf8(id);
        m.code = QString::fromUtf8(code);
        m.name = QString::fromUtf8(name);
        m.status = QString::fromUtf8(status);
        m.purchasePrice = price;
        m.salePrice = sale;
        return m;
    };
    return {make("7", "COB", "Cobre", "Ativo", 30, 35), make("8", "ALU", "Alumínio", "Ativo", 6, 7.5),
            make("9", "LAT", "Latão", "Inativo", 12, 0)};
}

// Flattens the items into one comparable text, such as "Cobre=3.5;Alumínio=2", so order, material
// and weight are checked at once. No items give an empty text, which equals the QString() of the
// rows that expect none. QString::number keeps six significant digits, so a row's weight must fit
// in them.
QString describe(const QList<BalanceiroItemImportavel>& itens) {
    QStringList out;
    for (const BalanceiroItemImportavel& i : itens)
        out.append(i.material.name + "=" + QString::number(i.peso));
    return out.join(QStringLiteral(";"));
}

// Builds a real JPEG in memory, so the tests need no image file. The colour is fixed, so photos
// that must be told apart need different sizes, as 40x30 and 50x30 in
// photosOfAnItemGoToTheLineQueue.
QByteArray jpeg(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return out;
}

// Runs a started task to its end, the fake clock moving at the pace of real time while the
// server answers, so its waits pass and no time-out overtakes an answer.
template <typename T>
void finish(test::RunningTask<T>& run, test::FakeClock& clock) {
    (void)test::waitPaced([&run] { return run.done; }, clock);
}

}  // namespace test_balanceiro_import_flow_detail

// Importing a weigher operation into the purchase or the sale: item resolution, the ordering
// numbers, prices, the counterparty, the photos with their retries, the restore of a remembered
// link and the whole import on the trading controller over a fake company server.
class BalanceiroPedidoImportFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // Declared after m_h, so plain member destruction would drop the clock before the harness;
    // cleanup releases them explicitly in the opposite order.
    std::unique_ptr<test::FakeClock> m_clock;
    // Each text the flow shows to the operator, in order. Comparing the whole list also proves
    // that nothing else was said.
    QStringList m_messages;
    QList<QPair<QString, double>> m_checked;  // material, price handed to the line check
    int m_refuseAtCheck = 0;                  // 1-based check that says no; 0 never
    // The answer to the price question: table prices unless a test picks typed prices or a cancel.
    BalanceiroEscolhaPreco m_escolha = BalanceiroEscolhaPreco::tabela;
    // nullopt stands for leaving the ordering step, while an empty list means that nothing was
    // tapped; the two take different paths in ui().
    std::optional<QList<int>> m_ordem;  // positions in the order the operator taps them

    // Simulates the operator. The lambdas capture the test object and read its fields when called,
    // so a test may set m_ordem, m_escolha or m_refuseAtCheck at any point before the question
    // comes up.
    BalanceiroImportUi ui() {
        BalanceiroImportUi u;
        u.showMessage = [this](const QString& t) { m_messages.append(t); };
        u.ordenar = [this](
                        QList<BalanceiroItemImportavel> itens,
                        BalanceiroPedidoTipo) -> QCoro::Task<std::optional<QList<BalanceiroItemImportavel>>> {
            // Leaving the step returns no list at all, which the import must treat as giving up
            // and not as an import of zero items.
            if (!m_ordem) co_return std::nullopt;
            BalanceiroOrdenacao ordem(static_cast<int>(itens.size()));
            // Goes through the real BalanceiroOrdenacao and not a plain copy, so taps toggle: a
            // position listed twice ends up unmarked. With taps {1, 0, 2} the items come back as
            // second, first, third.
            for (int i : *m_ordem) ordem.alternar(i);
            QList<BalanceiroItemImportavel> out;
            for (int i : ordem.indicesEmOrdem()) out.append(itens[i]);
            co_return out;
        };
        u.perguntarUsarTabelaPrecos = [this](BalanceiroPedidoTipo) -> QCoro::Task<BalanceiroEscolhaPreco> {
            co_return m_escolha;
        };
        // Types a distinct weight and price for each row: the first gets 10 at 2, the second 11 at
        // 3. They differ from the weights in the operations, so a line shows whether the typed
        // values were used.
        u.edicaoManual = [](QList<BalanceiroItemImportavel> itens)
            -> QCoro::Task<std::optional<QList<BalanceiroItemEdicaoManual>>> {
            QList<BalanceiroItemEdicaoManual> out;
            for (int i = 0; i < itens.size(); ++i) out.append({10.0 + i, 2.0 + i});
            co_return out;
        };
        u.validatePurchasePricing = [this](const MaterialItem& m, double price) {
            // Appended before the size is compared, so the count includes the check in progress:
            // with m_refuseAtCheck at 3, two checks pass and the third says no, its price still
            // recorded.
            m_checked.append({m.name, price});
            return m_refuseAtCheck == 0 || m_checked.size() != m_refuseAtCheck;
        };
        // The sale's counterpart of the purchase check, as a coroutine because the operator is
        // asked. The material is taken by value so that the coroutine frame owns its copy.
        u.confirmSaleBelowCost = [this](MaterialItem m, double price) -> QCoro::Task<bool> {
            m_checked.append({m.name, price});
            co_return m_refuseAtCheck == 0 || m_checked.size() != m_refuseAtCheck;
        };
        return u;
    }

    // Serves the operation under the exact code given. Tests register it in upper case and then
    // link in lower case, so the request only finds it if the flow has normalised the code.
    void serveOperation(const QString& code, const QByteArray& body) {
        m_h->fx.server.onJson("GET", "/api/balanceiro/operacao/" + code, 200, body);
    }

  private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so no row sees lines,
    // answers or messages left by another.
    void init() {
        // The clock comes first, so that it is in place before the harness and its server start
        // anything that waits.
        m_clock = std::make_unique<test::FakeClock>();
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk();
        // Default answers that a test may register again for the same route: the newer
        // registration is the one served, which linkWithUnreadNamesImportsNothing relies on to
        // bring the server back.
        m_h->fx.server.onJson("GET", "/api/clients", 200,
                              R"([{"id":"5","nome":"Metais Sul"},{"id":"6","nome":"Ana Souza"}])");
        m_h->fx.server.onJson("GET", "/api/suppliers", 200, R"([{"nome":"Ferro Velho Silva"}])");
        // Names a table but carries no salePrice, so by default a sale lookup succeeds without
        // giving a price.
        m_h->fx.server.onJson("GET", "/api/price-tables/resolve", 200, R"({"tabela":"Padrão"})");
        // Both stores are static and outlive the harness. Without the resets, a code stored by one
        // restore row would show up in the row that expects nothing stored.
        PreferenceStore::resetForTests();
        ItemPedidoImagensPendentes::resetForTests();
        m_messages.clear();
        m_checked.clear();
        m_refuseAtCheck = 0;
        m_escolha = BalanceiroEscolhaPreco::tabela;
        // Engaged but empty: the ordering step is confirmed with nothing tapped. Tests with a
        // single item leave it so and still expect their line, so a lone item must not depend on
        // this answer.
        m_ordem = QList<int>{};
    }
    void cleanup() {
        // The harness goes while its clock still exists, since what it owns may still hold timers
        // on that clock.
        m_h.reset();
        m_clock.reset();
        ItemPedidoImagensPendentes::resetForTests();
    }

    void resolvesItems_data() {
        QTest::addColumn<QByteArray>("operacao");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single-item fallback, comma weight")
            << QByteArray(R"({"material_id":7,"peso":"12,5"})") << QStringLiteral("Cobre=12.5");
        // A lone point followed by exactly three digits is read as a thousands mark, so "1.500" is
        // 1500 kg, while "1500.5" two rows below and "3.5" in the list rows keep the point as a
        // decimal.
        QTest::newRow("single-item fallback, weight in thousands")
            << QByteArray(R"({"material_id":7,"peso":"1.500"})") << QStringLiteral("Cobre=1500");
        QTest::newRow("single-item fallback, pt_BR weight")
            << QByteArray(R"({"material_id":7,"peso":"1.234,5"})") << QStringLiteral("Cobre=1234.5");
        QTest::newRow("single-item fallback, plain weight")
            << QByteArray(R"({"material_id":7,"peso":"1500.5"})") << QStringLiteral("Cobre=1500.5");
        QTest::newRow("single-item fallback, number weight")
            << QByteArray(R"({"material_id":7,"peso":12.5})") << QStringLiteral("Cobre=12.5");
        // No usable weight means no item: the material alone is not enough to make a line.
        QTest::newRow("single-item fallback, empty weight")
            << QByteArray(R"({"material_id":7,"peso":""})") << QString();
        QTest::newRow("fallback with zero weight")
            << QByteArray(R"({"material_id":7,"peso":0})") << QString();
        // Bad entries are skipped one by one without spoiling their neighbours: a zero weight, the
        // text "abc" and a bare 5 that is no object all drop out, and the last entry still gives
        // Alumínio=2.
        QTest::newRow("weights as text, zero, unreadable")
            << QByteArray(R"({"itens":[{"material_id":"7","peso":"3.5"},{"material_id":8,"peso":0},)"
                          R"({"material_id":8,"peso":"abc"},5,{"material_id":8,"peso":2}]})")
            << QStringLiteral("Cobre=3.5;Alumínio=2");
        // The id is tried first and accepts the inactive Latão. Id 99 is unknown, so material_nome
        // is tried and matches the code ALU. Ouro matches neither, and id 0 without a name has
        // nothing to look up.
        QTest::newRow("inactive by id, unknown id by code, unknown dropped")
            << QByteArray(
                   R"({"itens":[{"material_id":9,"peso":1},{"material_id":99,"material_nome":"ALU","peso":4},)"
                   R"({"material_id":98,"material_nome":"Ouro","peso":4},{"material_id":0,"peso":4}]})")
            << QStringLiteral("Latão=1;Alumínio=4");
        // The fallback by name looks at active materials only, unlike the lookup by id in the row
        // above.
        QTest::newRow("inactive not found by name")
            << QByteArray(R"({"itens":[{"material_id":97,"material_nome":"Latão","peso":1}]})") << QString();
        // An empty list counts as no list: material_id and peso are then read from the operation
        // itself, here both given as text.
        QTest::newRow("empty list falls back to the operation")
            << QByteArray(R"({"itens":[],"material_id":"8","peso":"1,25"})")
            << QStringLiteral("Alumínio=1.25");
    }
    // Calls the resolver directly on the fixed catalogue, so a failing row points at the parsing
    // and not at the server or the controller.
    void resolvesItems() {
        QFETCH(QByteArray, operacao);
        QFETCH(QString, expected);
        const QList<BalanceiroItemImportavel> itens = resolverItensBalanceiroImportaveis(
            test_balanceiro_import_flow_detail::catalogue(), JsonObject::parse(operacao));
        QCOMPARE(test_balanceiro_import_flow_detail::describe(itens), expected);
    }

    void orderingNumbers_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<bool>("complete");
        // The text lists each item's number by position and not the tap order: tapping 2, 0, 1
        // gives item 0 the number 2, item 1 the number 3 and item 2 the number 1.
        QTest::newRow("marks in tap order") << QList<int>{2, 0, 1} << QStringLiteral("2,3,1") << true;
        // Numbers stay without gaps: after 0, 1, 2 are marked, removing item 1 moves item 2 from
        // number 3 down to 2.
        QTest::newRow("unmark renumbers the rest")
            << QList<int>{0, 1, 2, 1} << QStringLiteral("1,—,2") << false;
        // An item does not get its old number back: marked again, item 1 goes to the end as 3, and
        // item 2 keeps the 2 it moved to.
        QTest::newRow("marked again takes the next")
            << QList<int>{0, 1, 2, 1, 1} << QStringLiteral("1,3,2") << true;
        QTest::newRow("nothing marked") << QList<int>{} << QStringLiteral("—,—,—") << false;
        QTest::newRow("unmark the first") << QList<int>{0, 1, 0} << QStringLiteral("—,1,—") << false;
    }
    void orderingNumbers() {
        QFETCH(QList<int>, taps);
        QFETCH(QString, numbers);
        QFETCH(bool, complete);
        BalanceiroOrdenacao ordem(3);
        for (int t : taps) ordem.alternar(t);
        QStringList out;
        for (const std::optional<int>& n : ordem.ordemPorIndice())
            out.append(n ? QString::number(*n) : QStringLiteral("—"));
        QCOMPARE(out.join(QStringLiteral(",")), numbers);
        QCOMPARE(ordem.completo(), complete);
        // The next number follows from how many are marked, even once all are: with three of three
        // marked it is 4.
        QCOMPARE(ordem.proximoNumero(), ordem.marcados() + 1);
        ordem.limpar();
        QCOMPARE(ordem.marcados(), 0);
    }

    void manualSheetReading_data() {
        QTest::addColumn<QString>("peso1");
        QTest::addColumn<QString>("preco1");
        QTest::addColumn<QString>("peso2");
        QTest::addColumn<QString>("preco2");
        QTest::addColumn<QString>("expected");
        // Spaces around the price are ignored, and "2.0" is 2 because a single digit after the
        // point cannot be a thousands group.
        QTest::newRow("comma and point") << "1,5"
                                         << " 3,25 "
                                         << "2.0"
                                         << "1"
                                         << "1.5/3.25;2/1";
        // The same reading as for the operation's weights: "1.500" is 1500, and in "1.234,50" the
        // comma is the decimal mark, giving 1234.5.
        QTest::newRow("thousands as typed") << "1.500"
                                            << "1.234,50"
                                            << "2"
                                            << "1"
                                            << "1500/1234.5;2/1";
        QTest::newRow("blank price") << "1,5"
                                     << ""
                                     << "2"
                                     << "1"
                                     << "Informe preço válido para Cobre.";
        // One bad row refuses the whole sheet: the first row is valid, yet the result is only the
        // error. Zero counts as an invalid weight.
        QTest::newRow("zero weight second") << "1"
                                            << "1"
                                            << "0"
                                            << "1"
                                            << "Informe peso válido para Cobre.";
        QTest::newRow("unreadable weight") << "abc"
                                           << "1"
                                           << "2"
                                           << "1"
                                           << "Informe peso válido para Cobre.";
    }
    // Reads both rows of the sheet and turns the outcome into one text, either the error or the
    // weight/price pairs, so that a row needs a single expected column.
    void manualSheetReading() {
        QFETCH(QString, peso1);
        QFETCH(QString, preco1);
        QFETCH(QString, peso2);
        QFETCH(QString, preco2);
        QFETCH(QString, expected);
        // Two items of one material keep their own rows.
        const QList<BalanceiroItemImportavel> itens = resolverItensBalanceiroImportaveis(
            test_balanceiro_import_flow_detail::catalogue(),
            JsonObject::parse(R"({"itens":[{"material_id":7,"peso":1},{"material_id":7,"peso":2}]})"));
        // The typed rows are matched to the items by position, since both items are Cobre and a
        // match by material could not tell them apart.
        const BalanceiroEdicaoManualLeitura r =
            lerEdicaoManualBalanceiro(itens, {{peso1, preco1}, {peso2, preco2}});
        QString got;
        if (r.erro) {
            got = *r.erro;
        } else {
            QStringList parts;
            for (const BalanceiroItemEdicaoManual& v : r.valores)
                parts.append(QString::number(v.peso) + "/" + QString::number(v.precoUnitario));
            got = parts.join(QStringLiteral(";"));
        }
        QCOMPARE(got, expected);
        // Pins the text the sheet shows for a weight: a comma and one decimal. 12.25 is exact in
        // binary, so this is a true tie, and it goes up to 12,3.
        QCOMPARE(pesoEdicaoManualTexto(12.25), QStringLiteral("12,3"));
    }

    void counterparty_data() {
        QTest::addColumn<QByteArray>("operacao");
        QTest::addColumn<bool>("summariesFail");
        QTest::addColumn<QString>("expected");  // "" for none
        QTest::newRow("unidentified without id")
            << QByteArray(R"({"cliente_nome":"Não identificado","cliente_id":0})") << false << QString();
        QTest::newRow("blank without id") << QByteArray(R"({"cliente_nome":"  "})") << false << QString();
        // An id is followed even when the typed name says unidentified: "6" as text finds Ana
        // Souza.
        QTest::newRow("unidentified with id in summaries")
            << QByteArray(R"({"cliente_nome":"usuario nao identificado","cliente_id":"6"})") << false
            << QStringLiteral("Ana Souza");
        // Id 5 leads to the summary "Metais Sul", which is then matched in the listed names as
        // "Metais Sul LTDA"; the typed "Outro" plays no part.
        QTest::newRow("id beats the typed name") << QByteArray(R"({"cliente_nome":"Outro","cliente_id":5})")
                                                 << false << QStringLiteral("Metais Sul LTDA");
        // The clients were read and id 77 is not there, so falling back to the typed name is
        // allowed; this differs from the rows below, where the read itself fails.
        QTest::newRow("id not among summaries, typed name matched")
            << QByteArray(R"({"cliente_nome":"metais","cliente_id":77})") << false
            << QStringLiteral("Metais Sul LTDA");
        // The id could not be looked up: the typed name is not taken for it.
        QTest::newRow("summaries fail, typed name not taken")
            << QByteArray(R"({"cliente_nome":" Novo Cliente ","cliente_id":5})") << true
            << QStringLiteral("<falha>");
        QTest::newRow("summaries fail, unidentified")
            << QByteArray(R"({"cliente_nome":"nao identificado","cliente_id":5})") << true
            << QStringLiteral("<falha>");
    }
    // Covers three outcomes that must stay distinct: a name, nobody, and a failed read. Only the
    // last must stop the caller from going on.
    void counterparty() {
        QFETCH(QByteArray, operacao);
        QFETCH(bool, summariesFail);
        QFETCH(QString, expected);
        // The successful answer has an id with spaces around it, which must still match 5, and a
        // client with a blank name.
        if (summariesFail)
            m_h->fx.server.onJson("GET", "/api/clients", 500, R"({"message":"fora"})");
        else
            m_h->fx.server.onJson(
                "GET", "/api/clients", 200,
                R"([{"id":" 5 ","nome":"Metais Sul"},{"id":"6","nome":"Ana Souza"},{"id":"7","nome":""}])");
        // The names offered on screen differ from the server's summaries in "LTDA", so the result
        // shows that the listed spelling is returned and not the summary's.
        const QStringList listed{QStringLiteral("Ana Souza"), QStringLiteral("Metais Sul LTDA")};
        const ReadResult<std::optional<QString>> got =
            await(resolverContraparteBalanceiro(*m_h->fx.dataSource, listed, JsonObject::parse(operacao)));
        // The marker text keeps a failed read apart from an empty optional, which becomes an empty
        // text.
        QCOMPARE(got ? got.value().value_or(QString()) : QStringLiteral("<falha>"), expected);
        if (!got)
            QCOMPARE(got.error(), QStringLiteral("Não foi possível carregar os clientes. Tente novamente."));
        const auto summaries = m_h->fx.server.requestsTo("GET", "/api/clients");
        // Checked only if a request was made: an operation without an id has nothing to look up
        // among the clients.
        if (!summaries.isEmpty())
            QCOMPARE(summaries.last().query.queryItemValue("limit"), QStringLiteral("500"));
    }

    void matchesListedNames() {
        const QStringList nomes{QStringLiteral(" Metais Sul "), QStringLiteral("Ana"),
                                QStringLiteral("ana souza")};
        // An exact match that ignores case wins over a partial one that comes earlier in the list:
        // "Ana" is contained in "ANA SOUZA" but is not chosen.
        QCOMPARE(matchNomeNaLista(QStringLiteral("ANA SOUZA"), nomes), std::optional<QString>(nomes[2]));
        // A partial match works when the listed name contains the typed one. The entry is returned
        // as listed, with its outer spaces, so the caller can select that very entry.
        QCOMPARE(matchNomeNaLista(QStringLiteral("metais"), nomes), std::optional<QString>(nomes[0]));
        // It also works the other way round: the listed "Ana" is contained in the typed "Ana
        // Paula".
        QCOMPARE(matchNomeNaLista(QStringLiteral("Ana Paula"), nomes), std::optional<QString>(nomes[1]));
        // A blank text must be ruled out first, since it is contained in every name and would
        // select the first one.
        QCOMPARE(matchNomeNaLista(QStringLiteral("  "), nomes), std::nullopt);
        QVERIFY(isClienteBalanceiroNaoIdentificado(QStringLiteral(" Usuário não identificado ")));
        QVERIFY(!isClienteBalanceiroNaoIdentificado(QStringLiteral("Ana")));
        QCOMPARE(balanceiroPedidoTipoTexto(BalanceiroPedidoTipo::venda),
                 QStringLiteral("BalanceiroPedidoTipo.venda"));
    }

    void tablePricesWithMissingPrice() {
        await(m_h->controller->loadInitialData());
        // A copy: clearing the purchase price below changes only what is handed to the pricing
        // function, and the controller keeps its own materials.
        SalesState state = m_h->state();
        for (MaterialItem& m : state.materials)
            if (m.name == QStringLiteral("Alumínio")) m.purchasePrice = 0;
        const QList<BalanceiroItemImportavel> itens = resolverItensBalanceiroImportaveis(
            state.materials,
            JsonObject::parse(R"({"itens":[{"material_id":10,"peso":2},{"material_id":11,"peso":3}]})"));
        QCOMPARE(itens.size(), 2);
        const BalanceiroPrecosTabela none = await(aplicarPrecosTabelaBalanceiro(
            itens, state, BalanceiroPedidoTipo::compra, PurchasePricing::resolveCounterpartyPriceTableName,
            balanceiroPrecoTabelaCompra()));
        // One material without a price empties the whole result, although Cobre has one: the
        // caller gets either all items priced or only the names to complain about.
        QCOMPARE(none.semPreco, QStringList{QStringLiteral("Alumínio")});
        QVERIFY(none.itens.isEmpty());
        QCOMPARE(
            mensagemSemPrecoTabelaBalanceiro(none.semPreco),
            QStringLiteral("Alguns materiais não têm preço na tabela (Alumínio). Use \"Eu quero alterar os "
                           "preços\" para informar manualmente."));
        // The sale prices at the material's sale price when no table gives one.
        m_h->fx.server.on("GET", "/api/price-tables/resolve", [](const test::RecordedRequest& r) {
            // Accepts either spelling of the parameter, so the test depends on which material is
            // asked for and not on how the query names it.
            if (r.query.queryItemValue("material_id") == QStringLiteral("10") ||
                r.query.queryItemValue("materialId") == QStringLiteral("10"))
                return test::FakeResponse::json(200, R"({"salePrice":41})");
            // An answer without salePrice is a successful lookup that gives no price, so Alumínio
            // falls back to its own 7.5.
            return test::FakeResponse::json(200, R"({"tabela":"Padrão"})");
        });
        const BalanceiroPrecosTabela venda = await(aplicarPrecosTabelaBalanceiro(
            itens, state, BalanceiroPedidoTipo::venda, SalePricing::resolveCounterpartyPriceTableName,
            balanceiroPrecoTabelaVenda(*m_h->fx.dataSource)));
        // Alumínio's purchase price is still 0 in this state, and that does not count as missing
        // for a sale.
        QVERIFY(venda.semPreco.isEmpty());
        QCOMPARE(venda.itens[0].precoUnitario, std::optional<double>(41));
        QCOMPARE(venda.itens[1].precoUnitario, std::optional<double>(7.5));
    }

    // The materials a weighing's import could not price, or whose photos it could not attach, are
    // named; past five, their count and the first five, so the notice stays a line or two.
    void longListsOfMaterials_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("prices");
        QTest::addColumn<QString>("photos");
        // The limit itself: five names are still listed in full without a count. The twenty row
        // shows the other form, where the sentence starts with the count and the names end in "e
        // outros".
        QTest::newRow("five")
            << 5
            << "Alguns materiais não têm preço na tabela (M1, M2, M3, M4, M5). Use \"Eu quero "
               "alterar os preços\" para informar manualmente."
            << "Não foi possível anexar as fotos da pesagem de M1, M2, M3, M4, M5; os itens "
               "foram importados sem elas.";
        QTest::newRow("twenty")
            << 20
            << "20 materiais não têm preço na tabela (M1, M2, M3, M4, M5 e outros). Use \"Eu "
               "quero alterar os preços\" para informar manualmente."
            << "Não foi possível anexar as fotos da pesagem de 20 materiais (M1, M2, M3, M4, "
               "M5 e outros); os itens foram importados sem elas.";
    }
    void longListsOfMaterials() {
        QFETCH(int, count);
        QStringList names;
        for (int i = 1; i <= count; ++i) names << QStringLiteral("M%1").arg(i);
        // QTEST compares with the named column of the current row, so the texts need no QFETCH of
        // their own.
        QTEST(mensagemSemPrecoTabelaBalanceiro(names), "prices");
        QTEST(mensagemFotosBalanceiroNaoAnexadas(names), "photos");
    }

    // Follows the retries one pause at a time. The fetch is started and not awaited, because it
    // stays suspended until the test moves the fake clock.
    void photoFetchRetriesThenAnswers() {
        int calls = 0;
        const QByteArray photo = test_balanceiro_import_flow_detail::jpeg(40, 30);
        m_h->fx.server.on("GET", "/api/balanceiro/imagem/content", [&](const test::RecordedRequest& r) {
            ++calls;
            // The path has a space, so the value is compared fully decoded. A path sent or encoded
            // wrongly would get a 404 and never the photo.
            if (r.query.queryItemValue("remote_path", QUrl::FullyDecoded) != QStringLiteral("pasta/a b.jpg"))
                return test::FakeResponse::json(404, "{}");
            // The first three calls fail and the fourth answers, which uses up exactly the three
            // pauses listed below.
            if (calls <= 3) return test::FakeResponse::json(500, "{}");
            test::FakeResponse ok;
            ok.status = 200;
            ok.body = photo;
            return ok;
        });
        auto run = test::startTask(
            baixarImagemBalanceiroComRetentativas(*m_h->fx.dataSource, QStringLiteral("pasta/a b.jpg")));
        // The pause grows by half a second after each failed attempt, 3000 ms in all before the
        // fourth call.
        const QList<qint64> waits{500, 1000, 1500};
        for (int i = 0; i < 3; ++i) {
            // Spins the event loop until the server has seen this attempt; the clock must not move
            // before that, or the pause would not have begun.
            QTRY_COMPARE(calls, i + 1);
            // The failed answer is read before the retry's pause starts; until then the pending
            // timer can be the request's own time limit.
            QTRY_VERIFY(m_clock->hasTimerDueIn(waits[i]));
            // Stops one millisecond short of the retry to show that it is not early; the single
            // step after the check then makes the timer due.
            m_clock->advance(waits[i] - 1);
            QCOMPARE(calls, i + 1);
            m_clock->advance(1);
        }
        QTRY_VERIFY(run->done);
        QCOMPARE(calls, 4);
        // Two levels are checked before the bytes are read: that the read succeeded, and that it
        // holds a photo.
        QVERIFY(*run->result && run->result->value());
        QCOMPARE(*run->result->value(), photo);
    }

    // A weighed item whose photo the scale could not give after its four attempts comes in
    // without it, and the import says so: never a photo left out in silence, never a proxy's page
    // kept as the photo. With the scale answering, the photo goes to the line's queue unsaid.
    // (A time-out is the same failure to the import; its four receive limits are the client's.)
    void anUnfetchedPhotoIsToldAndTheLineStays_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
        // kProxyPage and kAnswered are markers and not plain status codes: the server handler
        // below decides what each one sends.
        QTest::newRow("proxy 200 page") << test::kProxyPage;
        QTest::newRow("200") << test::kAnswered;
    }
    void anUnfetchedPhotoIsToldAndTheLineStays() {
        QFETCH(int, status);
        await(m_h->controller->loadInitialData());
        m_h->controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        test::drainQueued();
        const QByteArray photo = test_balanceiro_import_flow_detail::jpeg(40, 30);
        // Captures by value because the server keeps the handler. It returns a fixed outcome for
        // every attempt, so a failing row fails on each retry too.
        m_h->fx.server.on("GET", "/api/balanceiro/imagem/*", [status, photo](const test::RecordedRequest&) {
            if (status != test::kAnswered) return test::failingAnswer(status);
            test::FakeResponse ok;
            ok.status = 200;
            ok.body = photo;
            return ok;
        });
        const JsonObject op =
            JsonObject::parse(R"({"itens":[{"id":1,"material_id":11,"peso":4,"imagens":[)"
                              R"({"tipo":"material","content_url":"/api/balanceiro/imagem/p1"}]}]})");
        // Typed prices keep the price table out of this test, so the only thing that can go wrong
        // is the photo.
        m_escolha = BalanceiroEscolhaPreco::manual;
        auto run = test::startTask(executarFluxoImportacaoBalanceiroPedido(
            *m_h->controller, *m_h->fx.dataSource, op, PurchasePricing::resolveCounterpartyPriceTableName,
            balanceiroPrecoTabelaCompra(), ui(), BalanceiroPedidoTipo::compra));
        // Retries pause on the fake clock, so the run would hang if it were awaited without moving
        // that clock.
        test_balanceiro_import_flow_detail::finish(*run, *m_clock);
        QVERIFY(run->done);
        // The line counts as imported whether or not its photo came. The -1 keeps a run without a
        // result apart from an import of zero lines.
        QCOMPARE(run->result.value_or(-1), 1);
        QCOMPARE(m_h->state().purchases.size(), 1);
        const QString lineId = m_h->state().purchases.first().id;
        if (status == test::kAnswered) {
            // A good answer is fetched once and not asked for again.
            QCOMPARE(m_h->requests("GET", "/api/balanceiro/imagem/p1"), 1);
            QVERIFY(m_messages.isEmpty());
            QVERIFY(ItemPedidoImagensPendentes::temImagens(lineId));
            return;
        }
        // The first attempt plus three retries; only after the last is the photo given up and the
        // operator told.
        QCOMPARE(m_h->requests("GET", "/api/balanceiro/imagem/p1"), 4);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Não foi possível anexar as fotos da pesagem de "
                                                        "Alumínio; os itens foram importados sem elas.")});
        QVERIFY(!ItemPedidoImagensPendentes::temImagens(lineId));
    }

    void photosOfAnItemGoToTheLineQueue() {
        // Two sizes give different bytes, so a panel photo stored in the platform's place would be
        // noticed.
        const QByteArray painel = test_balanceiro_import_flow_detail::jpeg(40, 30);
        const QByteArray plataforma = test_balanceiro_import_flow_detail::jpeg(50, 30);
        m_h->fx.server.on("GET", "/api/balanceiro/imagem/*", [&](const test::RecordedRequest& r) {
            test::FakeResponse ok;
            ok.status = 200;
            ok.body = r.path.endsWith(QStringLiteral("/p1")) ? painel : plataforma;
            return ok;
        });
        // The operation's records: one of another item, the platform photo twice (the last wins).
        const JsonObject op = JsonObject::parse(
            R"({"imagens":[{"balanceiro_item_id":"3","tipo":" MATERIAL ","content_url":"/api/balanceiro/imagem/p1"},)"
            R"({"balanceiro_item_id":4,"tipo":"material","content_url":"/api/balanceiro/imagem/x"},)"
            R"({"balanceiro_item_id":3,"tipo":"balanca","content_url":"/api/balanceiro/imagem/p0"},)"
            R"({"balanceiro_item_id":3,"tipo":"balanca","content_url":"/api/balanceiro/imagem/p2"},)"
            R"({"balanceiro_item_id":3,"tipo":"outro","content_url":"/api/balanceiro/imagem/p3"}]})");
        // The item's id matches as the text "3" and as the number 3, and the record of item 4 is
        // left out. The type plays no part yet: two platform photos and the "outro" one are among
        // the four.
        QCOMPARE(resolverImagensBalanceiroItem(3, {}, op.list("imagens")).size(), 4);
        // Without an item id no record can be tied to the item, so none is taken rather than all.
        QCOMPARE(resolverImagensBalanceiroItem(std::nullopt, {}, op.list("imagens")).size(), 0);
        const BalanceiroFotosDaLinha stored = await(importarImagensBalanceiroParaLinhaPedido(
            3, *m_h->fx.dataSource, {}, op.list("imagens"), QStringLiteral("L9")));
        QVERIFY(stored.armazenada);
        QCOMPARE(stored.naoLidas, 0);
        const std::optional<ItemPedidoImagensOffline> files =
            ItemPedidoImagensPendentes::obter(QStringLiteral("L9"));
        QVERIFY(files && files->caminhoPainel && files->caminhoPlataforma);
        // Compares stored bytes, not just paths: the type " MATERIAL ", despite its case and
        // spaces, fills the panel photo, and "balanca" the platform one.
        QCOMPARE(await(ItemPedidoImagensPendentes::lerBytes(files->caminhoPainel)).value_or(QByteArray()),
                 painel);
        QCOMPARE(await(ItemPedidoImagensPendentes::lerBytes(files->caminhoPlataforma)).value_or(QByteArray()),
                 plataforma);
        // The filter runs before the download, so another item's photo is not even requested.
        QVERIFY(m_h->fx.server.requestsTo("GET", "/api/balanceiro/imagem/x").isEmpty());
        // Nothing to fetch: nothing stored.
        QVERIFY(!await(importarImagensBalanceiroParaLinhaPedido(8, *m_h->fx.dataSource, {},
                                                                op.list("imagens"), QStringLiteral("L10")))
                     .armazenada);
        // An item without photos must leave no entry behind, or its line would look as if it had
        // photos waiting.
        QVERIFY(!ItemPedidoImagensPendentes::temImagens(QStringLiteral("L10")));
    }

    // Runs the whole purchase import at table prices and stops it at the third line, to show that
    // the lines already added stay.
    void purchaseImportStopsAtARefusedPrice() {
        await(m_h->controller->loadInitialData());
        m_h->controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        test::drainQueued();
        const JsonObject op =
            JsonObject::parse(R"({"codigo_operacao":"BAL1","itens":[{"id":1,"material_id":10,"peso":"2,5"},)"
                              R"({"id":2,"material_id":11,"peso":4},{"id":3,"material_id":12,"peso":6}]})");
        // Tapped as Alumínio, Cobre, Ferro, so the third check, the refused one, falls on Ferro.
        m_ordem = QList<int>{1, 0, 2};
        m_refuseAtCheck = 3;
        auto run = test::startTask(executarFluxoImportacaoBalanceiroPedido(
            *m_h->controller, *m_h->fx.dataSource, op, PurchasePricing::resolveCounterpartyPriceTableName,
            balanceiroPrecoTabelaCompra(), ui(), BalanceiroPedidoTipo::compra));
        test_balanceiro_import_flow_detail::finish(*run, *m_clock);
        QVERIFY(run->done);
        // The result is the number of lines added before the stop and not the three in the
        // operation.
        QCOMPARE(*run->result, 2);
        const QList<PurchaseLine>& lines = m_h->state().purchases;
        QCOMPARE(lines.size(), 2);
        // The lines follow the tap order and not the operation's: Alumínio with its 4 comes before
        // Cobre with its 2.5, read from the text "2,5".
        QCOMPARE(lines[0].material, QStringLiteral("Alumínio"));
        QCOMPARE(lines[0].quantity, 4.0);
        QCOMPARE(lines[1].material, QStringLiteral("Cobre"));
        QCOMPARE(lines[1].quantity, 2.5);
        QCOMPARE(lines[1].unitPrice, 32.0);  // the supplier's table "Especial"
        // The refused price was checked too, so three checks stand against two lines: the check
        // comes before the line is added.
        QCOMPARE(m_checked.size(), 3);
        QCOMPARE(m_messages, QStringList{QStringLiteral(
                                 "Importação interrompida por divergência de preço no material Ferro.")});
        QVERIFY(m_h->photos->captured.isEmpty());  // imported lines take no camera photos
    }

    // Both items are the same material, so only the typed values tell them apart: 10 at 2 is
    // accepted, and 11 at 3 is refused at the second check.
    void saleImportAtTypedPricesAndBelowCost() {
        await(m_h->controller->loadInitialData());
        const JsonObject op = JsonObject::parse(
            R"({"itens":[{"id":1,"material_id":10,"peso":1},{"id":2,"material_id":10,"peso":2}]})");
        m_ordem = QList<int>{0, 1};
        m_escolha = BalanceiroEscolhaPreco::manual;
        m_refuseAtCheck = 2;
        auto run = test::startTask(executarFluxoImportacaoBalanceiroPedido(
            *m_h->controller, *m_h->fx.dataSource, op, SalePricing::resolveCounterpartyPriceTableName,
            balanceiroPrecoTabelaVenda(*m_h->fx.dataSource), ui(), BalanceiroPedidoTipo::venda));
        test_balanceiro_import_flow_detail::finish(*run, *m_clock);
        QCOMPARE(run->result.value_or(-1), 1);
        QCOMPARE(m_h->state().sales.size(), 1);
        // The typed 10 replaces the weight 1 from the operation.
        QCOMPARE(m_h->state().sales[0].quantity, 10.0);
        QCOMPARE(m_h->state().sales[0].unitPrice, 2.0);
        // The refused price is the second row's 3, which proves that each item is checked at its
        // own typed price.
        QCOMPARE(m_checked.last(), (QPair<QString, double>{QStringLiteral("Cobre"), 3.0}));
        QCOMPARE(
            m_messages,
            QStringList{QStringLiteral("Importação interrompida: venda abaixo do custo médio em Cobre.")});
    }

    // A weigher operation imported into the sale at the client's table: a lookup that could not
    // be made prices no line (the catalogue's price never stands in for the table's) and the
    // import says why; with the server answering, the table's price is taken.
    void saleImportWithAFailedLookupImportsNothing_data() {
        QTest::addColumn<int>("status");
        // The shared failure rows fill the status column, so that column has to exist before this
        // call.
        test::addFailureRows();
        QTest::newRow("control: the server answers") << 200;
    }
    void saleImportWithAFailedLookupImportsNothing() {
        QFETCH(int, status);
        await(m_h->controller->loadInitialData());
        // Takes the place of the answer from init, so each row controls every price lookup of the
        // import.
        m_h->fx.server.on("GET", "/api/price-tables/resolve", [status](const test::RecordedRequest&) {
            return status == 200 ? test::FakeResponse::json(200, R"({"salePrice":41})")
                                 : test::failingAnswer(status);
        });
        const JsonObject op = JsonObject::parse(R"({"itens":[{"id":1,"material_id":10,"peso":2}]})");
        auto run = test::startTask(executarFluxoImportacaoBalanceiroPedido(
            *m_h->controller, *m_h->fx.dataSource, op, SalePricing::resolveCounterpartyPriceTableName,
            balanceiroPrecoTabelaVenda(*m_h->fx.dataSource), ui(), BalanceiroPedidoTipo::venda));
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return run->done; },
            [&] { return m_h->requests("GET", "/api/price-tables/resolve"); }, status));
        if (status == 200) {
            QCOMPARE(run->result.value_or(-1), 1);
            QCOMPARE(m_h->state().sales.size(), 1);
            QCOMPARE(m_h->state().sales[0].unitPrice, 41.0);
            return;
        }
        // Zero and not -1: the import ended by itself with no lines, rather than being left
        // unfinished.
        QCOMPARE(run->result.value_or(-1), 0);
        QVERIFY(m_h->state().sales.isEmpty());
        QCOMPARE(
            m_messages,
            QStringList{QStringLiteral("Não foi possível consultar o preço do material. Tente novamente.")});
    }

    void importEndsWithoutLines_data() {
        QTest::addColumn<QByteArray>("operacao");
        // Held as a plain int and cast to BalanceiroEscolhaPreco in the test, so the rows depend
        // on the order of the enumerators: reordering them changes what these rows ask.
        QTest::addColumn<int>("escolha");
        QTest::addColumn<bool>("ordena");
        QTest::addColumn<QString>("message");
        QTest::newRow("no items") << QByteArray(R"({"itens":[{"material_id":99,"peso":1}]})") << 2 << true
                                  << QStringLiteral(
                                         "O código informado não possui itens de pesagem para importar.");
        // Two items, so that the order matters and the question is asked. An empty message column
        // means that the operator's own cancel is not announced.
        QTest::newRow("ordering left")
            << QByteArray(R"({"itens":[{"material_id":10,"peso":1},{"material_id":11,"peso":1}]})") << 2
            << false << QString();
        QTest::newRow("price question cancelled")
            << QByteArray(R"({"itens":[{"material_id":10,"peso":1}]})") << 0 << true << QString();
    }
    void importEndsWithoutLines() {
        QFETCH(QByteArray, operacao);
        QFETCH(int, escolha);
        QFETCH(bool, ordena);
        QFETCH(QString, message);
        await(m_h->controller->loadInitialData());
        // Set before the flow starts, since ui() reads it when the price question comes.
        m_escolha = static_cast<BalanceiroEscolhaPreco>(escolha);
        if (ordena)
            m_ordem = QList<int>{0, 1};
        else
            m_ordem.reset();
        // Awaited directly: these endings come before anything that waits on the fake clock.
        const int count = await(executarFluxoImportacaoBalanceiroPedido(
            *m_h->controller, *m_h->fx.dataSource, JsonObject::parse(operacao),
            PurchasePricing::resolveCounterpartyPriceTableName, balanceiroPrecoTabelaCompra(), ui(),
            BalanceiroPedidoTipo::compra));
        QCOMPARE(count, 0);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(m_h->state().purchases.isEmpty());
    }

    // Shows when a remembered code survives a restart: it stays after a successful restore and is
    // dropped once the server has refused the operation.
    void restoreOutcomes_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("status");  // the operation's answer
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("keyKept");
        // The stored text is trimmed and put in upper case before use: " bal7 " is requested, and
        // then set, as BAL7.
        QTest::newRow("operation there") << " bal7 " << 200 << "BAL7"
                                         << "Ferro Velho Silva" << true;
        QTest::newRow("operation gone") << "BAL7" << 404 << ""
                                        << "" << false;
        QTest::newRow("refused with a body") << "BAL7" << 400 << ""
                                             << "" << false;
        // The server would answer here, so the empty outcome comes from the missing key alone.
        QTest::newRow("nothing stored") << "" << 200 << ""
                                        << "" << false;
    }
    void restoreOutcomes() {
        QFETCH(QString, stored);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, supplier);
        QFETCH(bool, keyKept);
        const QString key = QStringLiteral("purchase_balanceiro_codigo");
        // For the empty row the key is left absent, rather than stored as an empty text.
        if (!stored.isEmpty()) QVERIFY(await(PreferenceStore::setString(key, stored)));
        m_h->fx.server.onJson("GET", "/api/balanceiro/operacao/BAL7", status,
                              status == 200
                                  ? QByteArray(R"({"codigo_operacao":"BAL7","cliente_nome":"ferro velho"})")
                                  : QByteArray(R"({"error":"Operacao nao encontrada"})"));
        // Records every call, also one with no value, so the test can tell "code cleared" from
        // "callback not called".
        QList<std::optional<QString>> set;
        QStringList selected;
        SalesController* sales = m_h->controller.get();
        await(restaurarCodigoBalanceiroPersistido(
            *m_h->fx.dataSource, [sales] { return sales->fetchSuppliersResult(); },
            [&set](std::optional<QString> c) { set.append(c); }, key,
            [&selected](std::optional<QString> n) { selected.append(n.value_or(QString())); }));
        if (stored.isEmpty()) {
            QVERIFY(set.isEmpty());
        } else {
            // One call for every stored code. When the operation is gone, that call carries no
            // code and so clears the field.
            QCOMPARE(set.size(), 1);
            QCOMPARE(set[0].value_or(QString()), code);
        }
        // The typed "ferro velho" selects the full listed name; in the refused rows the joined
        // text must be empty.
        QCOMPARE(selected.join(QString()), supplier);
        QCOMPARE(await(PreferenceStore::getString(key)).has_value(), keyKept);
    }

    // With the names unread the stored code is not restored this time, nobody is selected, and
    // the key stays for the next start.
    void restoreWithUnreadNamesKeepsTheKey() {
        const QString key = QStringLiteral("sale_balanceiro_codigo");
        QVERIFY(await(PreferenceStore::setString(key, QStringLiteral("BAL7"))));
        // The operation itself is readable, so the failed client list is the only reason for not
        // restoring.
        serveOperation(QStringLiteral("BAL7"), R"({"codigo_operacao":"BAL7","cliente_nome":"Ana"})");
        m_h->fx.server.onJson("GET", "/api/clients", 500, R"({"message":"fora"})");
        QList<std::optional<QString>> set;
        QStringList selected;
        SalesController* sales = m_h->controller.get();
        await(restaurarCodigoBalanceiroPersistido(
            *m_h->fx.dataSource, [sales] { return sales->dataSource().fetchClientsResult(); },
            [&set](std::optional<QString> c) { set.append(c); }, key,
            [&selected](std::optional<QString> n) { selected.append(n.value_or(QString())); }));
        // The code callback is not called even to clear it, unlike for a refused operation: a
        // failed read says nothing about whether the link is still good.
        QVERIFY(set.isEmpty());
        QVERIFY(selected.isEmpty());
        QCOMPARE(await(PreferenceStore::getString(key)), std::optional<QString>(QStringLiteral("BAL7")));
    }

    // A link whose client names could not be read says so and imports nothing: the counterparty
    // and its table prices are never guessed from an unread list. Once the server is back the
    // same code links.
    void linkWithUnreadNamesImportsNothing() {
        await(m_h->controller->loadInitialData());
        serveOperation(
            QStringLiteral("AB12"),
            R"({"codigo_operacao":"AB12","cliente_nome":"Ana","itens":[{"id":1,"material_id":10,"peso":3}]})");
        m_h->fx.server.onJson("GET", "/api/clients", 500, R"({"message":"fora"})");
        QList<std::optional<QString>> codes;
        // focusMaterial is left unset in this test, and the second link must still complete
        // without it.
        BalanceiroVinculoTab tab;
        tab.tipo = BalanceiroPedidoTipo::venda;
        tab.setCodigo = [&codes](std::optional<QString> c) { codes.append(c); };
        SalesController* sales = m_h->controller.get();
        // Puts the message meant for the operator in place of the raw read error; the flow shows
        // it as it is.
        tab.fetchNomes = [sales]() -> QCoro::Task<ReadResult<QStringList>> {
            ReadResult<QStringList> names = co_await sales->dataSource().fetchClientsResult();
            if (!names)
                co_return ReadResult<QStringList>::failed(loadFailedMessage(QStringLiteral("os clientes")));
            co_return names;
        };
        tab.selecionar = [sales](std::optional<QString> n) { sales->selectClient(n); };
        // Has to return void, because QVERIFY leaves with a plain return. A failure inside ends
        // only this lambda, and the test goes on after the call.
        auto link = [&] {
            // The closure of this inner coroutine is a temporary that is gone once the task has
            // been started. Its captures are read before the first suspension, so nothing after
            // the co_await may use a captured name.
            auto run = test::startTask([&]() -> QCoro::Task<bool> {
                co_await vincularCodigoBalanceiro(QStringLiteral("AB12"), *sales, *m_h->fx.dataSource,
                                                  SalePricing::resolveCounterpartyPriceTableName,
                                                  balanceiroPrecoTabelaVenda(*m_h->fx.dataSource), ui(), tab);
                co_return true;
            }());
            test_balanceiro_import_flow_detail::finish(*run, *m_clock);
            QVERIFY(run->done);
        };
        link();
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Não foi possível carregar os clientes. Tente novamente."));
        // Nothing is half done: no code, no client and no line, so the operator can simply link
        // again.
        QVERIFY(codes.isEmpty());
        QVERIFY(!m_h->state().selectedClient);
        QVERIFY(m_h->state().sales.isEmpty());
        m_h->fx.server.onJson("GET", "/api/clients", 200,
                              R"([{"id":"5","nome":"Metais Sul"},{"id":"6","nome":"Ana Souza"}])");
        link();
        // Exactly one code after two links, so the failed first try set none.
        QCOMPARE(codes, (QList<std::optional<QString>>{QStringLiteral("AB12")}));
        QCOMPARE(m_h->state().selectedClient, std::optional<QString>(QStringLiteral("Ana Souza")));
        QCOMPARE(m_h->state().sales.size(), 1);
    }

    // Goes through the possible answers of the link dialog in turn on one controller: an unknown
    // code, a blank, a dismissal, a good code and the removal. The order counts, because the
    // assertions in between read accumulated lists.
    void linkHandlerAnswers() {
        await(m_h->controller->loadInitialData());
        // Registered in upper case although the answer typed is " xyz ", so the 404 only comes if
        // the code was normalised for the request.
        m_h->fx.server.onJson("GET", "/api/balanceiro/operacao/XYZ", 404, "");
        serveOperation(
            QStringLiteral("AB12"),
            R"({"codigo_operacao":"AB12","cliente_nome":"Ana","itens":[{"id":1,"material_id":10,"peso":3}]})");
        QList<std::optional<QString>> codes;
        int focused = 0;
        BalanceiroVinculoTab tab;
        tab.tipo = BalanceiroPedidoTipo::venda;
        tab.setCodigo = [&codes](std::optional<QString> c) { codes.append(c); };
        tab.focusMaterial = [&focused] { ++focused; };
        SalesController* sales = m_h->controller.get();
        // Hands on the raw result without a message of its own, since the names are read
        // successfully in this test.
        tab.fetchNomes = [sales] { return sales->dataSource().fetchClientsResult(); };
        tab.selecionar = [sales](std::optional<QString> n) { sales->selectClient(n); };
        auto link = [&](std::optional<QString> answer) {
            auto run = test::startTask([&]() -> QCoro::Task<bool> {
                co_await vincularCodigoBalanceiro(answer, *sales, *m_h->fx.dataSource,
                                                  SalePricing::resolveCounterpartyPriceTableName,
                                                  balanceiroPrecoTabelaVenda(*m_h->fx.dataSource), ui(), tab);
                co_return true;
            }());
            test_balanceiro_import_flow_detail::finish(*run, *m_clock);
            QVERIFY(run->done);
        };
        link(QStringLiteral(" xyz "));
        // The message repeats the code as typed, trimmed but not in upper case.
        QCOMPARE(m_messages.last(), QStringLiteral("Código do balanceiro não encontrado: xyz"));
        link(QStringLiteral("  "));
        link(std::nullopt);
        // Covers all three links so far: the code not found, the blank and the dismissed dialog
        // each leave the current link alone.
        QVERIFY(codes.isEmpty());
        link(QStringLiteral("ab12"));
        // Shows the code as the operation gives it, together with the count returned by the
        // import.
        QCOMPARE(m_messages.last(), QStringLiteral("Balanceiro vinculado: AB12 - 1 item(ns) importado(s)."));
        QCOMPARE(codes, (QList<std::optional<QString>>{QStringLiteral("AB12")}));
        QCOMPARE(m_h->state().selectedClient, std::optional<QString>(QStringLiteral("Ana Souza")));
        QCOMPARE(m_h->state().sales.size(), 1);
        QCOMPARE(m_h->state().sales[0].unitPrice, 35.0);
        // Counted over all links so far, so only the successful one moves the focus to the
        // material field.
        QCOMPARE(focused, 1);
        // A special answer value asks for the removal, since nullopt already means that the dialog
        // was dismissed.
        link(kBalanceiroRemoverVinculo);
        // Removal calls setCodigo without a value, and that is how the tab learns to forget the
        // code.
        QCOMPARE(codes.last(), std::nullopt);
        QCOMPARE(m_messages.last(), QStringLiteral("Vínculo com balanceiro removido."));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class sits in a .cpp: it supplies
// the meta-object through which Qt Test finds the private slots and pairs each one with its _data
// function.
VK_TEST_CLASS(BalanceiroPedidoImportFlowTest)

#include "test_balanceiro_pedido_import_flow.moc"
