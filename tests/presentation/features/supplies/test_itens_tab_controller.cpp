/*
 * Exercises the supplies item tab and its withdrawal dialog at two levels. Static helpers get
 * literal JSON and are compared on their return values, while the controllers run against a fake
 * HTTP server whose recorded requests are checked afterwards. Harness ties the second group
 * together: it signs in, sets the rights, seeds the server and hands the dialog its services.
 * Dialog tests must await abrir() before confirmar(), because opening is what loads the variations
 * and the balance that confirming relies on. Slots ending in _data supply the rows for the slot of
 * the same name, which Qt Test runs once per row.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "presentation/features/supplies/controller/itens_tab_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"
#include "presentation/features/supplies/data/supply_stock_movement.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_supplies_server.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::FakeSuppliesServer;
using vk::test::RecordedRequest;

namespace itens_tab_test_detail {

// The text must be a JSON array. The range-for keeps the parsed temporary alive until the loop
// ends, so its elements can be referenced safely while they are wrapped.
QList<JsonObject> objects(const char* text) {
    QList<JsonObject> out;
    for (const Json& j : parseJson(QByteArray(text))) out.append(JsonObject(j));
    return out;
}

QStringList keysOf(const JsonObject& object) {
    return object.keys();
}

// World for one test: a signed-in user, a seeded server and the services for the dialog. The
// service lambdas capture this, so a Harness must be declared before the controller that uses it,
// and so be destroyed after it. Changes to srv or signedIn belong before the step that reads them.
struct Harness {
    explicit Harness(const QStringList& rights = {QStringLiteral("suprimentos.gerenciar")}) {
        fx.signIn();
        // Rights are held in static state outside the Harness, which is why the destructor clears
        // them. Without that, rights granted here would still be in force when the next test
        // starts.
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("operador"));
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Combustível"}])");
        srv.itens = Json::array(
            {FakeSuppliesServer::item(7, "Luva", 1, "par"), FakeSuppliesServer::item(8, "Diesel", 2, "l")});
        // Code "32" is text among integer codes. The tab keeps all three employees, while the
        // dialog offers only 31 and 33.
        srv.funcionarios = parseJson(
            R"([{"codigo":31,"nome":"João"},{"codigo":"32","nome":"Texto"},{"codigo":33,"nome":"Maria"}])");
        // The movements total 10 for item 7 and 50 for item 8, unlike the balances seeded below. A
        // dialog that summed movements instead of reading the balance from the server would
        // therefore show the wrong number and fail.
        srv.movimentos = Json::array({FakeSuppliesServer::movimento(7, "ENTRADA", 10),
                                      FakeSuppliesServer::movimento(8, "ENTRADA", 50)});
        // Only item 7 has variations. The id "71x" is not a number, so of these three the dialog
        // must offer just 70 and 72, and 70 becomes the initial choice.
        srv.variacoes[7] = parseJson(
            R"([{"id":70,"descricao":"P"},{"id":"71x","descricao":"Sem id"},{"id":72,"descricao":"G"}])");
        // Balances are keyed by item and variation, or by the item alone when it has no
        // variations: "7/70" gives 4 and "8" gives 3.
        srv.saldos[QStringLiteral("7/70")] = 4;
        srv.saldos[QStringLiteral("7/72")] = 9;
        srv.saldos[QStringLiteral("8")] = 3;
        user.usuarioLogin = QStringLiteral("ana");
        user.privilegio = QStringLiteral("operador");
    }
    ~Harness() { PermissionService::clear(); }

    RetirarItemController::Services retirarServices() {
        RetirarItemController::Services s;
        s.supplies = &supplies;
        // The user is read at call time, so a test can clear signedIn after construction. The
        // explicit optional gives both branches of the conditional a common type.
        s.currentUser = [this] { return signedIn ? std::optional<UserAccount>(user) : std::nullopt; };
        // Stands in for the tab's reload and stores how many posts the server had seen at that
        // moment. A value of 1 proves the reload came after the post, 0 would mean it came too
        // early, and -1 that it did not run.
        s.recarregar = [this]() -> QCoro::Task<void> {
            reloadedAtPosts = int(posts().size());
            // The co_return makes this lambda a coroutine even though it awaits nothing. Without
            // it the body would be a plain function that returns no Task.
            co_return;
        };
        return s;
    }
    // The comparison is between JSON values, so the id must be stored as a number to match. An
    // unknown id yields an empty object rather than a failure, so a mistyped id shows up only
    // later in the test.
    JsonObject itemJson(qint64 id) const {
        for (const Json& i : srv.itens)
            if (i["id"] == Json(id)) return JsonObject(i);
        return JsonObject();
    }
    // Withdrawals are judged by what reached the server, not by controller state. An empty list is
    // the proof that a refusal sent nothing.
    QList<RecordedRequest> posts() const {
        return fx.server.requestsTo("POST", "/api/supplies/stock/movements");
    }
    QList<JsonObject> funcionarios() const {
        QList<JsonObject> out;
        for (const Json& f : srv.funcionarios) out.append(JsonObject(f));
        return out;
    }

    // Members are built in declaration order: srv takes fx.server and supplies takes
    // fx.dataSource, so fx has to stay first. Destruction runs in reverse, which keeps fx alive
    // until both are gone.
    test::DataSourceFixture fx;
    FakeSuppliesServer srv{fx.server};
    SuppliesController supplies{*fx.dataSource};
    UserAccount user;
    bool signedIn = true;
    int reloadedAtPosts = -1;
};

}  // namespace itens_tab_test_detail

// Each private slot is a test of its own and builds its own fixture, so no slot depends on another
// having run first.
class ItensTabControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The rows separate two outcomes that both read as zero: present false means the item has no
    // entry in the summary, present true means it has an entry whose totals are zero.
    void balanceSum_data() {
        QTest::addColumn<QByteArray>("movements");
        QTest::addColumn<double>("entradas");
        QTest::addColumn<double>("saidas");
        QTest::addColumn<bool>("present");
        QTest::newRow("numbers")
            << QByteArray(
                   R"([{"item_id":7,"tipo":"ENTRADA","quantidade":10},{"item_id":7,"tipo":"SAIDA","quantidade":2.5}])")
            << 10.0 << 2.5 << true;
        QTest::newRow("types upper-cased")
            << QByteArray(
                   R"([{"item_id":7,"tipo":"entrada","quantidade":4},{"item_id":7,"tipo":"Saida","quantidade":1}])")
            << 4.0 << 1.0 << true;
        // Item ids count only as JSON integers. Neither "7" nor 7.0 matches item 7, although
        // quantities in the rows below are accepted as text.
        QTest::newRow("text item id not counted")
            << QByteArray(R"([{"item_id":"7","tipo":"ENTRADA","quantidade":4}])") << 0.0 << 0.0 << false;
        QTest::newRow("real item id not counted")
            << QByteArray(R"([{"item_id":7.0,"tipo":"ENTRADA","quantidade":4}])") << 0.0 << 0.0 << false;
        QTest::newRow("text with a point")
            << QByteArray(R"([{"item_id":7,"tipo":"ENTRADA","quantidade":" 2.5 "}])") << 2.5 << 0.0 << true;
        QTest::newRow("text with a comma")
            << QByteArray(R"([{"item_id":7,"tipo":"ENTRADA","quantidade":"2,5"}])") << 2.5 << 0.0 << true;
        // A point is ambiguous in text: "1.500" is one thousand five hundred, while " 2.5 " above
        // stays two and a half. A parser that treated every point alike would break one of these
        // two rows.
        QTest::newRow("text in thousands")
            << QByteArray(R"([{"item_id":7,"tipo":"ENTRADA","quantidade":"1.500"}])") << 1500.0 << 0.0
            << true;
        QTest::newRow("absent quantity")
            << QByteArray(R"([{"item_id":7,"tipo":"ENTRADA"}])") << 0.0 << 0.0 << true;
        // A type other than ENTRADA or SAIDA, or none at all, adds to neither total but still
        // creates the entry for the item, hence present is true.
        QTest::newRow("other type counts nowhere")
            << QByteArray(R"([{"item_id":7,"tipo":"AJUSTE","quantidade":3},{"item_id":7,"quantidade":3}])")
            << 0.0 << 0.0 << true;
    }
    void balanceSum() {
        QFETCH(QByteArray, movements);
        QFETCH(double, entradas);
        QFETCH(double, saidas);
        QFETCH(bool, present);
        QList<JsonObject> list;
        for (const Json& j : parseJson(movements)) list.append(JsonObject(j));
        const QHash<qint64, ItemStockResumo> resumo = ItensTabController::atualizarResumoEstoque(list);
        // contains() has to be checked on its own, because value() returns a default summary for a
        // missing key and the two totals below would then compare equal to zero anyway.
        QCOMPARE(resumo.contains(7), present);
        QCOMPARE(resumo.value(7).entradas, entradas);
        QCOMPARE(resumo.value(7).saidas, saidas);
    }

    void visibleItems() {
        namespace d = itens_tab_test_detail;
        ItensTabState s;
        s.categorias = d::objects(R"([{"id":3,"nome":"Combustível"},{"id":"4","nome":"Texto"}])");
        // Six items, three of them listed. Item 2 has 3 - 3 = 0 and item 3 has 1 - 2 = -1, so
        // neither has a positive balance, and item 4 is dropped because its id is text. Items 1, 5
        // and 6 remain, in input order.
        s.itens = d::objects(R"([
            {"id":1,"nome":"Diesel","categoria_id":3,"unidade":"l","controla_estoque":true},
            {"id":2,"nome":"Zero","unidade":"kg","controla_estoque":true},
            {"id":3,"nome":"Negativo","controla_estoque":true},
            {"id":"4","nome":"Id em texto","controla_estoque":true},
            {"id":5,"nome":"Caixa","categoria_id":"4","unidade":" cx ","controla_estoque":1},
            {"id":6,"nome":"Sem unidade","categoria_id":4,"unidade":"0,5","controla_estoque":true}])");
        // Each pair is the total in and the total out. Item 5 has 10 - 4 = 6 left, which is the
        // figure expected in its row.
        s.resumo[1] = {2.5, 0};
        s.resumo[2] = {3, 3};
        s.resumo[3] = {1, 2};
        s.resumo[4] = {5, 0};
        s.resumo[5] = {10, 4};
        s.resumo[6] = {1, 0};
        const QList<ItensTabController::Linha> linhas = ItensTabController::linhasVisiveis(s);
        QStringList seen;
        for (const auto& l : linhas) seen << l.nome + "|" + l.valor + "|" + l.categoriaNome + "|" + l.icone;
        // Fractions get two decimals and whole numbers none: "2,50 L" but "6 CX". Units are
        // trimmed and upper-cased, while the numeric unit "0,5" is replaced by a plain "un". Item
        // 6 has no category name because its numeric 4 does not match the category whose id is the
        // text "4"; item 5 holds the same text and does match.
        QCOMPARE(seen, (QStringList{QStringLiteral("Diesel|2,50 L|Combustível|local_gas_station"),
                                    QStringLiteral("Caixa|6 CX|Texto|category"),
                                    QStringLiteral("Sem unidade|1 un||category")}));
        const ItensTabController::Detalhes det = ItensTabController::detalhes(linhas[1]);
        QCOMPARE(det.categoria, QStringLiteral("Categoria: Texto"));
        QCOMPARE(det.saldo, QStringLiteral("Saldo disponível: 6 CX"));
        QCOMPARE(det.registrado.value_or(""), QStringLiteral("Registrado: 10 CX"));
        QCOMPARE(det.retirado.value_or(""), QStringLiteral("Retirado: 4 CX"));
        const ItensTabController::Detalhes semCategoria = ItensTabController::detalhes(linhas[2]);
        QCOMPARE(semCategoria.categoria, QStringLiteral("Categoria não informada"));
        // Item 6 has no withdrawals, so the line is absent altogether instead of reading zero.
        QVERIFY(!semCategoria.retirado);
    }

    // Only the JSON boolean true and the number 1 switch stock control on. The same values as text
    // do not, so the type matters as well as the content.
    void stockControlled_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("listed");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("text true") << QByteArray("\"true\"") << false;
        QTest::newRow("text 1") << QByteArray("\"1\"") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void stockControlled() {
        QFETCH(QByteArray, value);
        QFETCH(bool, listed);
        // The value is spliced in as raw JSON, which is why the text rows carry their own escaped
        // quotes.
        const JsonObject item = JsonObject::parse("{\"id\":1,\"controla_estoque\":" + value + "}");
        QCOMPARE(ItensTabController::controlaEstoque(item), listed);
    }

    void categoryIcon_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        // This name fits two icons, so the order of the checks decides: packaging must be tested
        // before EPI, or the row would give "shield".
        QTest::newRow("packaging first, even with epi")
            << QStringLiteral("Embalagens e Logística de EPI") << "inventory_2";
        QTest::newRow("packaging without accents")
            << QStringLiteral("EMBALAGENS E LOGISTICA") << "inventory_2";
        QTest::newRow("palete") << QStringLiteral("Paletes") << "inventory_2";
        QTest::newRow("EPI") << QStringLiteral("EPI") << "shield";
        QTest::newRow("EPIs") << QStringLiteral("EPIs") << "shield";
        QTest::newRow("combustível") << QStringLiteral("Combustível") << "local_gas_station";
        QTest::newRow("escritório") << QStringLiteral("Material de escritório") << "receipt_long";
        QTest::newRow("água") << QStringLiteral("Água") << "water";
        QTest::newRow("energia") << QStringLiteral("Energia elétrica") << "electrical_services";
        QTest::newRow("wifi") << QStringLiteral("Conectividade") << "wifi";
        // An empty name and an unknown one share the same fallback icon, so callers can use the
        // result without checking it.
        QTest::newRow("empty") << QString() << "category";
        QTest::newRow("other") << QStringLiteral("Limpeza") << "category";
    }
    void categoryIcon() {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(ItensTabController::iconForCategory(name), icon);
    }

    // Embalagem or Embalagens is enough when it is the whole name. With further words the name
    // must also mention logistics, in either order, so "Embalagens plásticas" and "Logística"
    // alone are both refused.
    void packagingName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recognised");
        QTest::newRow("upper, accents, blanks") << QStringLiteral("  EMBALAGENS   E  LOGÍSTICA ") << true;
        QTest::newRow("Embalagem") << QStringLiteral("Embalagem") << true;
        QTest::newRow("Embalagens") << QStringLiteral("Embalagens") << true;
        QTest::newRow("slash") << QStringLiteral("Embalagens/Logística") << true;
        QTest::newRow("reversed") << QStringLiteral("Logística de Embalagens") << true;
        // Here the accent is a separate combining character after a plain i. It looks the same as
        // the composed letter but is a different string, and must still be recognised.
        QTest::newRow("decomposed accent") << QStringLiteral("Embalagens e Logi\u0301stica") << true;
        QTest::newRow("plastic only") << QStringLiteral("Embalagens plásticas") << false;
        QTest::newRow("Logística alone") << QStringLiteral("Logística") << false;
        // Accents are not stripped wholesale: an ò in place of the o keeps the name from matching.
        QTest::newRow("other grave accent stays") << QStringLiteral("Embalagens e Lògistica") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
    }
    void packagingName() {
        QFETCH(QString, name);
        QFETCH(bool, recognised);
        QCOMPARE(isCategoriaEmbalagensLogistica(name), recognised);
    }

    void packagingCategoryId_data() {
        QTest::addColumn<QByteArray>("categories");
        QTest::addColumn<qint64>("id");  // -1: none
        QTest::newRow("integer") << QByteArray(R"([{"id":3,"nome":"EPI"},{"id":4,"nome":"Embalagem"}])")
                                 << qint64(4);
        QTest::newRow("id as text") << QByteArray(R"([{"id":"12","nome":"Embalagens e Logística"}])")
                                    << qint64(12);
        // The first category whose name matches decides the result. Its id "abc" gives no number,
        // and the search does not go on to id 5, so nothing is found.
        QTest::newRow("unparsable id stops the walk")
            << QByteArray(R"([{"id":"abc","nome":"Embalagens"},{"id":5,"nome":"Embalagem"}])") << qint64(-1);
        QTest::newRow("none") << QByteArray(R"([{"id":3,"nome":"EPI"},{"id":4}])") << qint64(-1);
    }
    void packagingCategoryId() {
        QFETCH(QByteArray, categories);
        QFETCH(qint64, id);
        QList<JsonObject> list;
        for (const Json& j : parseJson(categories)) list.append(JsonObject(j));
        const std::optional<qint64> found = idCategoriaEmbalagensLogistica(list);
        QCOMPARE(found.value_or(-1), id);
    }

    void packagingItem_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<qint64>("categoryId");  // -1: none
        QTest::addColumn<bool>("belongs");
        QTest::newRow("id as text") << QByteArray(R"({"categoria_id":"12"})") << qint64(12) << true;
        QTest::newRow("by category name")
            << QByteArray(R"({"categoria_nome":"Embalagem"})") << qint64(-1) << true;
        // Category 9 is not the packaging id 12, but the map names it "Embalagens e Logística",
        // and that name is enough.
        QTest::newRow("name from the map") << QByteArray(R"({"categoria_id":9})") << qint64(12) << true;
        // Id 8 is neither 12 nor in the map. The item's own category name would match, yet it is
        // not used here; it counted above for an item that carries no id.
        QTest::newRow("unknown id") << QByteArray(R"({"categoria_id":8,"categoria_nome":"Embalagem"})")
                                    << qint64(12) << false;
    }
    void packagingItem() {
        QFETCH(QByteArray, item);
        QFETCH(qint64, categoryId);
        QFETCH(bool, belongs);
        const QHash<qint64, QString> names{{9, QStringLiteral("Embalagens e Logística")}};
        // A negative number in the table becomes an empty optional, the case in which no packaging
        // category was found.
        QCOMPARE(itemPertenceEmbalagensLogistica(
                     JsonObject::parse(item),
                     categoryId < 0 ? std::nullopt : std::optional<qint64>(categoryId), names),
                 belongs);
    }

    // Bodies are compared byte for byte, so key order and number format count too: a quantity of 2
    // must go out as 2.0. A new movement leaves out fields without a value, whereas an edited one
    // sends them as null or empty text.
    void movementBodies() {
        SupplyStockMovementFields f;
        f.itemId = 7;
        f.quantidade = 2;
        f.tipo = TipoRetirada::epi;
        f.codigoFuncionario = 31;
        f.observacao = QStringLiteral("  troca  ");
        f.usuarioLogin = QStringLiteral("ana");
        QCOMPARE(
            novaMovimentacaoSaida(f).toBytes(),
            QByteArray(
                R"({"item_id":7,"tipo":"SAIDA","quantidade":2.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"ana","observacao":"troca"})"));
        // The same fields are reused with three changes. The variation now appears, an explicit
        // false is sent although an unset flag was left out above, and a note of blanks disappears
        // after trimming.
        f.variacaoId = 70;
        f.epiAnteriorDevolvido = false;
        f.observacao = QStringLiteral("   ");
        QCOMPARE(
            novaMovimentacaoSaida(f).toBytes(),
            QByteArray(
                R"({"item_id":7,"variacao_id":70,"tipo":"SAIDA","quantidade":2.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"ana","epi_anterior_devolvido":false})"));
        SupplyStockMovementFields e;
        e.itemId = 8;
        e.quantidade = 1.5;
        e.tipo = TipoRetirada::ajuste;
        // Nothing but item, quantity and kind is set, so this body shows what an edit sends for
        // the rest: null for variation and employee, "unknown" for the login and an empty note.
        QCOMPARE(
            movimentacaoSaidaEditada(e).toBytes(),
            QByteArray(
                R"({"item_id":8,"variacao_id":null,"tipo":"SAIDA","quantidade":1.5,"origem":"AJUSTE","codigo_funcionario":null,"usuario_login":"unknown","observacao":""})"));
        // An origin "EPI" from the server is consumption; the dialog's "EPI" goes out as EPI_FUNCIONARIO.
        QCOMPARE(tipoRetiradaDaOrigem(QStringLiteral("EPI")), TipoRetirada::consumo);
        QCOMPARE(origemDoTipoRetirada(TipoRetirada::epi), QStringLiteral("EPI_FUNCIONARIO"));
    }

    void loadReadsEverythingAndSums() {
        namespace d = itens_tab_test_detail;
        d::Harness h;
        // The last argument turns stock control off, so this item must be missing after loading:
        // three are served and two are kept.
        h.srv.itens.push_back(FakeSuppliesServer::item(9, "Sem controle", 1, "un", false));
        // The quantity is text on purpose of the sum: 10 in minus "2.5" out leaves the 7,50 PAR
        // expected below.
        h.srv.movimentos.push_back(FakeSuppliesServer::movimento(7, "SAIDA", "2.5"));
        ItensTabController::Services s;
        s.supplies = &h.supplies;
        ItensTabController c(s);
        // The state starts as loading, so a tab shown before the first load is not mistaken for an
        // empty one.
        QVERIFY(c.state().loading);
        test::await(c.load());
        QVERIFY(!c.state().loading);
        QCOMPARE(c.state().itens.size(), 2);
        // All three employees are kept here, including the one with a text code; the dialog does
        // that filtering itself.
        QCOMPARE(c.state().funcionarios.size(), 3);
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/employees").first().query.queryItemValue("limit"),
                 QStringLiteral("200"));
        QVERIFY(
            !h.fx.server.requestsTo("GET", "/api/supplies/items").first().query.hasQueryItem("categoria_id"));
        const QList<ItensTabController::Linha> linhas = c.linhasVisiveis();
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas[0].valor, QStringLiteral("7,50 PAR"));
        QCOMPARE(linhas[0].icone, QStringLiteral("shield"));
    }

    // No FakeSuppliesServer is set up here, so there is no seeded data to read. load() must still
    // finish and clear the loading flag, or the tab would wait forever.
    void unreachableServerListsNothing() {
        test::DataSourceFixture fx;
        fx.signIn();
        SuppliesController supplies(*fx.dataSource);
        ItensTabController::Services s;
        s.supplies = &supplies;
        ItensTabController c(s);
        test::await(c.load());
        QVERIFY(!c.state().loading);
        QVERIFY(c.linhasVisiveis().isEmpty());
    }

    // --- The withdrawal dialog ----------------------------------------------------------

    void openingChoosesTheFirstVariationAndReadsItsBalance() {
        namespace d = itens_tab_test_detail;
        d::Harness h;
        RetirarItemController c(h.retirarServices(), h.itemJson(7), h.funcionarios());
        test::await(c.abrir());
        QCOMPARE(c.state().variacoes.size(), 2);  // "71x" is not offered
        QCOMPARE(c.state().variacaoId.value_or(0), 70);
        QCOMPARE(c.state().saldo, 4.0);
        QCOMPARE(c.state().funcionarios.size(), 2);  // the text code is not offered
        QCOMPARE(RetirarItemController::saldoAtualTexto(c.state().saldo),
                 QStringLiteral("Saldo atual: 4,00"));
        QCOMPARE(RetirarItemController::saldoAtualTexto(2.5), QStringLiteral("Saldo atual: 2,50"));
        QCOMPARE(RetirarItemController::saldoAtualTexto(1234.5), QStringLiteral("Saldo atual: 1.234,50"));
        // 0.125 is exact in binary and so a true tie between 0,12 and 0,13. The expected text
        // fixes rounding away from zero; rounding half to even would give 0,12.
        QCOMPARE(RetirarItemController::saldoAtualTexto(0.125), QStringLiteral("Saldo atual: 0,13"));
        QCOMPARE(RetirarItemController::tituloDialogo(c.state().itemNome), QStringLiteral("Retirar: Luva"));
        // Choosing another variation must read the balance again: it goes from 4 to 9, and the
        // last request has to name variation 72.
        test::await(c.escolherVariacao(72));
        QCOMPARE(c.state().saldo, 9.0);
        const RecordedRequest last = h.fx.server.requestsTo("GET", "/api/supplies/stock/saldo").last();
        QCOMPARE(last.query.queryItemValue("variacao_id"), QStringLiteral("72"));
    }

    void confirmation_data() {
        QTest::addColumn<qint64>("item");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<qint64>("funcionario");  // 0: none
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QByteArray>("body");  // empty: nothing posted
        using R = RetirarItemController::Resultado;
        const int consumo = int(TipoRetirada::consumo), epi = int(TipoRetirada::epi),
                  ajuste = int(TipoRetirada::ajuste);
        QTest::newRow("consumption with its variation")
            << qint64(7) << consumo << qint64(0) << "2,5"
            << "  " << true << int(R::registrada) << ""
            << QByteArray(
                   R"({"item_id":7,"variacao_id":70,"tipo":"SAIDA","quantidade":2.5,"origem":"CONSUMO","usuario_login":"ana"})");
        // The balance of variation 70 is 4, so withdrawing exactly 4 is allowed and only a larger
        // quantity is refused. The note also arrives trimmed.
        QTest::newRow("EPI to an employee, equal to the balance")
            << qint64(7) << epi << qint64(31) << "4"
            << " troca " << true << int(R::registrada) << ""
            << QByteArray(
                   R"({"item_id":7,"variacao_id":70,"tipo":"SAIDA","quantidade":4.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"ana","observacao":"troca"})");
        QTest::newRow("EPI without employee")
            << qint64(7) << epi << qint64(0) << "1"
            << "" << true << int(R::semFuncionario) << "Selecione o funcionário para entrega de EPI"
            << QByteArray();
        // Item 8 has 3 in stock, so 3,01 is the closest two-decimal quantity that must be refused.
        // The warning quotes the balance, not the quantity asked for.
        QTest::newRow("above the balance")
            << qint64(8) << consumo << qint64(0) << "3,01"
            << "" << true << int(R::saldoInsuficiente) << "Saldo insuficiente: 3,00" << QByteArray();
        // "1.500" is read as 1500, far above the balance of 3, and is still sent because
        // adjustments skip the balance check.
        QTest::newRow("adjustment may exceed, no variation")
            << qint64(8) << ajuste << qint64(0) << "1.500"
            << "" << true << int(R::registrada) << ""
            << QByteArray(
                   R"({"item_id":8,"tipo":"SAIDA","quantidade":1500.0,"origem":"AJUSTE","usuario_login":"ana"})");
        // The harness has granted the right by this point, so the refusal comes from the missing
        // user alone.
        QTest::newRow("nobody signed in has no right")
            << qint64(8) << consumo << qint64(0) << "1"
            << "" << false << int(R::semPermissao) << "Sem permissão para gerenciar suprimentos."
            << QByteArray();
        // Quantities that are empty, zero or not a number end quietly: the result is nada, with no
        // warning and no post.
        QTest::newRow("empty quantity") << qint64(7) << consumo << qint64(0) << ""
                                        << "" << true << int(R::nada) << "" << QByteArray();
        QTest::newRow("zero") << qint64(7) << consumo << qint64(0) << "0"
                              << "" << true << int(R::nada) << "" << QByteArray();
        QTest::newRow("letters") << qint64(7) << consumo << qint64(0) << "abc"
                                 << "" << true << int(R::nada) << "" << QByteArray();
    }
    void confirmation() {
        namespace d = itens_tab_test_detail;
        QFETCH(qint64, item);
        QFETCH(int, tipo);
        QFETCH(qint64, funcionario);
        QFETCH(QString, quantidade);
        QFETCH(QString, nota);
        QFETCH(bool, signedIn);
        QFETCH(int, resultado);
        QFETCH(QString, aviso);
        QFETCH(QByteArray, body);
        d::Harness h;
        h.signedIn = signedIn;
        RetirarItemController c(h.retirarServices(), h.itemJson(item), h.funcionarios());
        test::await(c.abrir());
        // Both spies start after abrir(), so they count only the signals of the steps that follow.
        QSignalSpy avisos(&c, &RetirarItemController::aviso);
        QSignalSpy mensagens(&c, &RetirarItemController::mensagem);
        // The kind goes first because leaving EPI for another kind clears the chosen employee.
        c.escolherTipo(TipoRetirada(tipo));
        if (funcionario) c.escolherFuncionario(funcionario);
        c.setQuantidade(quantidade);
        c.setObservacao(nota);
        const auto r = test::await(c.confirmar());
        QCOMPARE(int(r), resultado);
        QCOMPARE(avisos.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty()) QCOMPARE(avisos.first().first().toString(), aviso);
        const QList<RecordedRequest> posts = h.posts();
        QCOMPARE(posts.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty()) {
            QCOMPARE(posts.first().body, body);
            QCOMPARE(mensagens.first().first().toString(), QStringLiteral("Retirada registrada"));
            // The tab reloaded after the post and before the answer.
            QCOMPARE(h.reloadedAtPosts, 1);
        }
    }

    // Employee 33 is chosen for EPI and dropped on the switch to consumption. Returning to EPI
    // must not bring the choice back, so confirming asks for an employee and posts nothing.
    void epiThenAnotherKindThenEpiAsksForTheEmployeeAgain() {
        namespace d = itens_tab_test_detail;
        d::Harness h;
        RetirarItemController c(h.retirarServices(), h.itemJson(7), h.funcionarios());
        test::await(c.abrir());
        c.escolherTipo(TipoRetirada::epi);
        c.escolherFuncionario(33);
        c.escolherTipo(TipoRetirada::consumo);
        QVERIFY(!c.state().codigoFuncionario);
        c.escolherTipo(TipoRetirada::epi);
        c.setQuantidade(QStringLiteral("1"));
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::semFuncionario));
        QVERIFY(h.posts().isEmpty());
    }

    // The server holds the first post open, which keeps the dialog in its sending state while the
    // second press arrives. That press must get ocupado at once instead of waiting for the first.
    void aDoublePressSendsOnePost() {
        namespace d = itens_tab_test_detail;
        d::Harness h;
        h.srv.holdWrites = true;
        RetirarItemController c(h.retirarServices(), h.itemJson(8), h.funcionarios());
        test::await(c.abrir());
        std::optional<RetirarItemController::Resultado> first;
        // The coroutine runs up to its first suspension before spawn returns, so enviando can be
        // checked on the next line without spinning the event loop. The callback writes to a local
        // variable, which is why the test waits for it before leaving.
        spawn(&c, c.confirmar(), [&first](RetirarItemController::Resultado r) { first = r; });
        QVERIFY(c.state().enviando);
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::ocupado));
        // The request needs the event loop to reach the server, so releasing it before it is held
        // would find nothing at index 0.
        QTRY_COMPARE(h.fx.server.heldCount(), 1);
        h.fx.server.releaseHeld(0);
        QTRY_VERIFY(first.has_value());
        QCOMPARE(int(*first), int(RetirarItemController::Resultado::registrada));
        QCOMPARE(h.posts().size(), 1);
    }

    // No quantity or kind is set, so this relies on the dialog opening with values that can be
    // confirmed against a balance of 3. After the failure there is one message, no reload, and
    // enviando is false again so that the user can retry.
    void aFailedPostSaysSo() {
        namespace d = itens_tab_test_detail;
        d::Harness h;
        h.srv.createStatus = 500;
        RetirarItemController c(h.retirarServices(), h.itemJson(8), h.funcionarios());
        test::await(c.abrir());
        QSignalSpy mensagens(&c, &RetirarItemController::mensagem);
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::falhou));
        QCOMPARE(mensagens.size(), 1);
        QCOMPARE(mensagens.first().first().toString(), QStringLiteral("Falha ao registrar"));
        QCOMPARE(h.reloadedAtPosts, -1);
        QVERIFY(!c.state().enviando);
    }

    void aFailedBalanceRefusesAllButAdjustments() {
        namespace d = itens_tab_test_detail;
        d::Harness h;
        // The route has to be replaced before abrir(), which is the step that reads the balance.
        h.fx.server.onJson("GET", "/api/supplies/stock/saldo", 500, "{}");
        RetirarItemController c(h.retirarServices(), h.itemJson(8), h.funcionarios());
        test::await(c.abrir());
        QSignalSpy avisos(&c, &RetirarItemController::aviso);
        // A balance that could not be read is no zero: the refusal says the read failed.
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::saldoDesconhecido));
        QCOMPARE(avisos.first().first().toString(),
                 QStringLiteral("Não foi possível carregar o saldo do item. Tente novamente."));
        QCOMPARE(RetirarItemController::saldoAtualTexto(c.state()),
                 QStringLiteral("Não foi possível carregar o saldo do item. Tente novamente."));
        QVERIFY(h.posts().isEmpty());
        // An adjustment is not compared with the balance, so the same dialog can post it although
        // the balance is still unknown.
        c.escolherTipo(TipoRetirada::ajuste);
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::registrada));
    }

    // Stricter than a failed balance: even an adjustment is refused, because without the list
    // nobody can say which variation the movement belongs to.
    void unreadVariationsRefuseEveryKind_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("consumo") << int(TipoRetirada::consumo);
        QTest::newRow("ajuste") << int(TipoRetirada::ajuste);
    }
    void unreadVariationsRefuseEveryKind() {
        QFETCH(int, tipo);
        namespace d = itens_tab_test_detail;
        d::Harness h;
        h.srv.variacoesStatus = 500;
        RetirarItemController c(h.retirarServices(), h.itemJson(7), h.funcionarios());
        test::await(c.abrir());
        const QString falha =
            QStringLiteral("Não foi possível carregar as variações do item. Tente novamente.");
        QVERIFY(c.state().variacoesLoad.isFailed());
        QVERIFY(!c.state().variacaoId);
        // No balance is read or shown for a variation nobody knows.
        QVERIFY(h.fx.server.requestsTo("GET", "/api/supplies/stock/saldo").isEmpty());
        // The balance label and the warning share one text, so the user sees the same reason
        // before and after pressing confirm.
        QCOMPARE(RetirarItemController::saldoAtualTexto(c.state()), falha);
        c.escolherTipo(TipoRetirada(tipo));
        QSignalSpy avisos(&c, &RetirarItemController::aviso);
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::saldoDesconhecido));
        QCOMPARE(avisos.first().first().toString(), falha);
        QVERIFY(h.posts().isEmpty());
    }

    void withoutTheRightNothingIsSent() {
        namespace d = itens_tab_test_detail;
        // This right replaces the harness default. The user is signed in and the balance would
        // allow the withdrawal, so the missing management right is the only reason to refuse.
        d::Harness h({QStringLiteral("nav.suprimentos")});
        RetirarItemController c(h.retirarServices(), h.itemJson(8), h.funcionarios());
        test::await(c.abrir());
        QSignalSpy avisos(&c, &RetirarItemController::aviso);
        QCOMPARE(int(test::await(c.confirmar())), int(RetirarItemController::Resultado::semPermissao));
        QVERIFY(avisos.first().first().toString().startsWith(QStringLiteral("Sem permissão para")));
        QVERIFY(h.posts().isEmpty());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc must be included here, after
// the class definition, for its slots and meta-object to be built.
VK_TEST_CLASS(ItensTabControllerTest)
#include "test_itens_tab_controller.moc"
