/*
 * Drives the recovered-products controller through a real data source against a scripted server,
 * then checks both the recorded request and the value or error handed back. Most tests follow one
 * path: build a fixture, sign in, script a route, await a controller call, inspect the last
 * request. The cart test goes further and carries one cart through saved preferences, two sends of
 * the same sale and the printed receipt. Saved login data and preferences are shared state outside
 * the fixture, which is why writes are drained after each test.
 */
#include "domain/errors/api_error.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/features/produtos_recuperados/utils/recuperados_carrinho_preferences.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"
#include "utils/user_facing_error.h"

#include "core/formatting/br_format.h"

#include <QTest>

using namespace vk;
using vk::test::await;

namespace test_produtos_recuperados_controller_detail {

// Lets JSON be written with single quotes inside C++ strings. Every apostrophe becomes a double
// quote, so a text value containing one would break the JSON. It builds server answers and also
// the exact bytes expected in request bodies.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// Stores the user that the sale body later names: after actAs(7, "ana") the request ends with
// usuario_id 7 and usuario "ana". Each write is awaited, so the identity is in place before a sale
// is sent. Tests that only call signIn expect bodies without these two fields.
void actAs(int userId, const QString& login) {
    await(AuthPreferences::saveUserId(userId));
    await(AuthPreferences::setRememberMe(true));
    await(AuthPreferences::saveCredentials(login, QStringLiteral("x")));
}

// A cart of the three kinds the store sells: a resale unit, a piece from a weighed origin and a
// product sold by kg; the piece's picture address carries the session token.
QList<RecuperadoVendaLinha> carrinho() {
    ProdutoRecuperado furadeira;
    furadeira.id = 2;
    furadeira.nome = QStringLiteral("Furadeira");
    furadeira.tipoEstoque = QStringLiteral("REVENDA");
    furadeira.estoqueProprio = 5;
    ProdutoRecuperado motor;
    motor.id = 3;
    motor.nome = QStringLiteral("Motor de arranque");
    // A piece cut from a material weighed in KG: its line weight is pieces times standard weight,
    // here 2 x 1.75 = 3.5, the value given to linha-2 below.
    motor.materialOrigemId = 40;
    motor.materialOrigemUnidade = QStringLiteral("KG");
    motor.pesoPadrao = 1.75;
    motor.imagemUrl =
        QStringLiteral("http://127.0.0.1:9/api/produtos-recuperados/imagens/content?id=3&token=tok-123");
    ProdutoRecuperado cobre;
    cobre.id = 4;
    cobre.nome = QStringLiteral("Cobre");
    // Sold by weight, so quantity and weight are the same number on its line, 12.5 and 12.5.
    cobre.unidadeMedida = QStringLiteral("KG");
    const auto linha = [](QString id, ProdutoRecuperado p, double q, double peso, double preco) {
        RecuperadoVendaLinha l;
        l.id = std::move(id);
        l.produto = std::move(p);
        l.quantidade = q;
        l.pesoOrigem = peso;
        l.precoUnitario = preco;
        return l;
    };
    // The numbers are picked to be told apart later. Money: 3 x 10 + 2 x 7 + 12.5 x 30 = 419, the
    // total the scripted sale answers with. Weight: the drills carry a 3 in the weight field that
    // is a count of units, so a receipt that added it would show 19 kg instead of 16.
    return {linha("linha-1", furadeira, 3, 3, 10), linha("linha-2", motor, 2, 3.5, 7),
            linha("linha-3", cobre, 12.5, 12.5, 30)};
}

}  // namespace test_produtos_recuperados_controller_detail

// The store's one door to the server: what each operation sends, and what reaches the screens.
class ProdutosRecuperadosControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QTest runs this after every test function and every data row. Waiting here keeps a late
    // preference write from landing in the test that follows.
    void cleanup() { PreferenceStore::waitForPendingWrites(); }

    void productsAreReadIntoRecords() {
        namespace d = test_produtos_recuperados_controller_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutosRecuperadosController controller(*fx.dataSource);
        // The array mixes what the reader must tolerate: an id and a stock figure sent as text, a
        // bare number that is no product, and a record with nothing but an id. The bare number is
        // skipped rather than failing the list, so three elements give two products.
        fx.server.onJson(
            "GET", "/api/produtos-recuperados", 200,
            d::js("[{'id':'5','nome':'Roda','unidade_medida':'un','tipo_estoque':'REVENDA',"
                  "'estoque_proprio':'2','imagem_url':'https://cdn.example/r.jpg'},3,{'id':6}]"));
        const QList<ProdutoRecuperado> produtos =
            await(controller.fetchProdutosResult(false, QStringLiteral(" roda "))).value();
        QCOMPARE(produtos.size(), 2);
        QCOMPARE(produtos[0].id, 5);
        QCOMPARE(produtos[0].nome, QStringLiteral("Roda"));
        QVERIFY(produtos[0].isRevenda());
        QCOMPARE(produtos[0].estoqueProprio, 2.0);
        QCOMPARE(produtos[1].id, 6);
        // The second record has no unit at all, so "UN" here is the default; the first record's
        // unit was sent in lower case.
        QCOMPARE(produtos[1].unidadeMedida, QStringLiteral("UN"));
        // The search text is trimmed before it is sent, and the false argument becomes ativo=0.
        QCOMPARE(fx.server.requests.last().query.toString(), QStringLiteral("q=roda&ativo=0"));

        // With default arguments no query is added, not even an empty one, so the raw path is
        // searched for the question mark.
        await(controller.fetchProdutosResult());
        QVERIFY(!fx.server.requests.last().rawPath.contains('?'));
        // A catalogue the server could not give is no empty catalogue.
        fx.server.onJson("GET", "/api/produtos-recuperados", 500, "[]");
        // The 500 answer carries a well-formed empty list, so a reader that looked at the body
        // before the status would wrongly report zero products.
        QCOMPARE(await(controller.fetchProdutosResult()).error(),
                 QStringLiteral("Não foi possível consultar os produtos. Tente novamente."));
    }

    // The whole road of a cart: kept through a restart without the session token, sold with its
    // attempt key, and printed with the kilograms only.
    void savedCartIsSoldWithItsAttemptKey() {
        namespace d = test_produtos_recuperados_controller_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        d::actAs(7, QStringLiteral("ana"));
        ProdutosRecuperadosController controller(*fx.dataSource);

        await(RecuperadosCarrinhoPreferences::salvar(15, QStringLiteral("Ana Souza"), d::carrinho(), 3));
        // Order matters: the write has to finish before the store is reset, otherwise the read
        // that follows might not find the cart.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        // The raw stored text is examined, not just the loaded draft. A token removed only while
        // loading would pass the draft check and still sit in storage.
        const std::optional<QString> stored =
            await(PreferenceStore::getString(RecuperadosCarrinhoPreferences::kKey));
        QVERIFY(stored && !stored->contains(QLatin1String("tok-123")));
        const auto draft = await(RecuperadosCarrinhoPreferences::carregar());
        QVERIFY(draft);
        QList<RecuperadoVendaLinha> expected = d::carrinho();
        // The picture address without its token is the single permitted difference; whole lines
        // are compared, so any other field lost on the way through storage fails here.
        expected[1].produto.imagemUrl =
            QStringLiteral("http://127.0.0.1:9/api/produtos-recuperados/imagens/content?id=3");
        QCOMPARE(draft->linhas, expected);

        fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200,
                         d::js("{'vendaId':77,'total':419.0}"));
        QList<JsonObject> itens;
        // The payload comes from the restored draft, not from the original cart, so the sale also
        // proves that a reloaded cart can still be sold.
        for (const RecuperadoVendaLinha& l : draft->linhas) itens.append(l.toVendaPayload());
        const QString key = QStringLiteral("6f1c2a52-8d0e-4c3f-9a57-0b1d2e3f4a5b");
        const auto answer = await(controller.venderItens(draft->clienteId, itens, draft->clienteNome, key));
        QVERIFY(answer);
        QCOMPARE(answer->integer("vendaId"), 77);
        const test::RecordedRequest sale =
            fx.server.requestsTo("POST", "/api/produtos-recuperados/venda").last();
        QCOMPARE(sale.header("Idempotency-Key"), key.toUtf8());
        // The comparison is byte for byte: field order counts, ids are whole numbers, and amounts
        // keep a decimal part even when round (3.0). The unit price goes out twice, as valor and
        // as unitPrice.
        QCOMPARE(sale.body,
                 d::js("{'itens':[{'produto_recuperado_id':2,'quantidade':3.0,'peso_origem':3.0,"
                       "'valor':10.0,'unitPrice':10.0},{'produto_recuperado_id':3,'quantidade':2.0,"
                       "'peso_origem':3.5,'valor':7.0,'unitPrice':7.0},{'produto_recuperado_id':4,"
                       "'quantidade':12.5,'peso_origem':12.5,'valor':30.0,'unitPrice':30.0}],"
                       "'cliente_id':15,'nome_cliente':'Ana Souza','usuario_id':7,'usuario':'ana'}"));

        // Sending the same cart again repeats the key, so the server can answer without selling twice.
        await(controller.venderItens(draft->clienteId, itens, draft->clienteNome, key));
        QCOMPARE(
            fx.server.requestsTo("POST", "/api/produtos-recuperados/venda").last().header("Idempotency-Key"),
            key.toUtf8());
        // The key belongs to those attempts only: the next sale made without one gets its own.
        await(fx.dataSource->venderProdutoRecuperado(JsonObject::parse(d::js("{'itens':[]}"))));
        const QByteArray fresh = fx.server.requests.last().header("Idempotency-Key");
        QVERIFY(!fresh.isEmpty());
        QVERIFY(fresh != key.toUtf8());

        // The date is fixed so the receipt does not depend on the clock. The expected 16 kg is 3.5
        // from the motors plus 12.5 of copper; the resale line is printed but adds no weight.
        const CouponData receipt = buildRecuperadoCouponDataFromCarrinho(
            [](double v) { return fmt::money(v); }, draft->linhas, draft->clienteNome, QStringLiteral("ana"),
            QDateTime(QDate(2026, 12, 16), QTime(10, 0)), 77);
        QCOMPARE(receipt.lines.size(), 3);
        QCOMPARE(receipt.totalWeightKg, std::optional<double>(16.0));
        QCOMPARE(receipt.counterpartyName, std::optional<QString>(QStringLiteral("Ana Souza")));
    }

    // Blank and missing names both leave nome_cliente out, yet a name with real text keeps its
    // outer spaces. Trimming may therefore decide whether to send the name but must not alter what
    // is sent.
    void saleMapWithoutClient_data() {
        QTest::addColumn<bool>("withId");
        QTest::addColumn<QString>("nome");  // "<none>": no name
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no client, blank name") << false << "  " << QByteArray("{\"itens\":[]}");
        QTest::newRow("no client, no name") << false << "<none>" << QByteArray("{\"itens\":[]}");
        QTest::newRow("a name only, unchanged")
            << false << " Zé " << QByteArray("{\"itens\":[],\"nome_cliente\":\" Zé \"}");
        QTest::newRow("an id only") << true << "<none>" << QByteArray("{\"itens\":[],\"cliente_id\":9}");
    }
    void saleMapWithoutClient() {
        QFETCH(bool, withId);
        QFETCH(QString, nome);
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutosRecuperadosController controller(*fx.dataSource);
        fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, "{\"vendaId\":1}");
        const std::optional<QString> name =
            nome == QLatin1String("<none>") ? std::nullopt : std::optional(nome);
        // The empty key stands for a caller that supplies none.
        await(controller.venderItens(withId ? std::optional<qint64>(9) : std::nullopt, {}, name, QString()));
        const test::RecordedRequest sale = fx.server.requests.last();
        QTEST(sale.body, "body");
        // Without a key of the caller's, the attempt still gets one of its own.
        QVERIFY(!sale.header("Idempotency-Key").isEmpty());
    }

    void refusalsReachTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // When both texts are present, error wins over message.
        QTest::newRow("error") << 422 << QByteArray("{\"error\":\"Estoque insuficiente\",\"message\":\"x\"}")
                               << "Estoque insuficiente";
        QTest::newRow("message") << 400 << QByteArray("{\"message\":\"Cliente obrigatório\"}")
                                 << "Cliente obrigatório";
        // Even a 2xx status ends as a refusal here; with no text to show, the fixed fallback is
        // used.
        QTest::newRow("no words") << 201 << QByteArray("{}") << "Falha na venda";
    }
    void refusalsReachTheCaller() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutosRecuperadosController controller(*fx.dataSource);
        fx.server.onJson("POST", "/api/produtos-recuperados/venda", status, answer);
        try {
            await(controller.venderItens(std::nullopt, {}, std::nullopt, QStringLiteral("k-1")));
            // Reached only if the awaited call did not throw, so a refusal that is swallowed
            // cannot pass unnoticed.
            QFAIL("expected the refusal");
        } catch (const ApiError& e) {
            QCOMPARE(e.message(), message);
            // The exception is still being handled at this point, which std::current_exception
            // needs in order to return it. The server's wording must reach the user unchanged.
            QCOMPARE(userFacingError(std::current_exception()), message);
        }
    }

    void answersThatAreNoSale() {
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutosRecuperadosController controller(*fx.dataSource);
        // Valid JSON that is not an object gives an empty result, not an exception, unlike the
        // refusals above.
        fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, "[1]");
        QCOMPARE(await(controller.venderItens(std::nullopt, {}, std::nullopt, QStringLiteral("k"))),
                 std::nullopt);

        // Nothing is expected to listen on this local port, so the connection itself fails and the
        // caller sees an HttpError. The data source is declared before the controller built on it
        // and so is destroyed after it.
        SalesLocalDataSource unreachable(QStringLiteral("http://127.0.0.1:1"));
        ProdutosRecuperadosController offline(unreachable);
        bool failed = false;
        try {
            await(offline.venderItens(std::nullopt, {}, std::nullopt, QStringLiteral("k")));
        } catch (const http::HttpError&) {
            failed = true;
        }
        QVERIFY(failed);
    }

    void salesHistoryAndDetail() {
        namespace d = test_produtos_recuperados_controller_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutosRecuperadosController controller(*fx.dataSource);
        fx.server.onJson(
            "GET", "/api/produtos-recuperados/vendas", 200,
            d::js("{'vendas':[{'id':1,'nome_cliente':'Ana','total':'10.5','itens':[{'produto_nome':'Roda'}]},"
                  "{'id':'2','cancelada':true}]}"));
        const QList<RecuperadoVenda> vendas = await(controller.fetchVendas()).value();
        QCOMPARE(vendas.size(), 2);
        QCOMPARE(vendas[0].nomeCliente, QStringLiteral("Ana"));
        QCOMPARE(vendas[0].total, 10.5);
        // value(0) yields a default item when the list is empty, so a missing item shows up as a
        // failed comparison instead of an out-of-range access.
        QCOMPARE(vendas[0].itens.value(0).produtoNome, QStringLiteral("Roda"));
        QCOMPARE(vendas[1].id, 2);
        QVERIFY(vendas[1].cancelada);
        // Called without arguments, the history asks for the first 100 sales.
        QCOMPARE(fx.server.requests.last().query.toString(), QStringLiteral("limit=100&offset=0"));

        // One sale that cannot be read empties the history; so does an element that is no sale.
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas", 200,
                         d::js("{'vendas':[{'id':1},{'itens':5}]}"));
        QVERIFY(await(controller.fetchVendas()).value().isEmpty());
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas", 200, d::js("{'vendas':[{'id':1},'x']}"));
        QVERIFY(await(controller.fetchVendas()).value().isEmpty());
        // A server that could not answer is no empty history.
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas", 500, "{}");
        QVERIFY(!await(controller.fetchVendas()).ok());

        fx.server.onJson("GET", "/api/produtos-recuperados/vendas/15", 200, d::js("{'id':15,'itens':[{}]}"));
        const auto venda = await(controller.fetchVendaDetalhe(15));
        // Two layers are checked: the outer result says whether the server could answer, the inner
        // optional whether there is a readable sale.
        QVERIFY(venda && venda.value());
        QCOMPARE(venda.value()->id, 15);
        // An item with no fields still counts as an item.
        QCOMPARE(venda.value()->itens.size(), 1);
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas/16", 200, d::js("{'id':16,'itens':'x'}"));
        // Items that are not a list make the whole sale unreadable, which gives the same empty
        // value as the unknown sale 17 below.
        QCOMPARE(await(controller.fetchVendaDetalhe(16)).value(), std::nullopt);
        QCOMPARE(await(controller.fetchVendaDetalhe(17)).value(), std::nullopt);  // 404
        // A sale the server could not give is a failure, never "no such sale".
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas/18", 503, "{}");
        QCOMPARE(await(controller.fetchVendaDetalhe(18)).error(),
                 QStringLiteral("Não foi possível consultar a venda. Tente novamente."));
    }

    void forwardedOperations() {
        namespace d = test_produtos_recuperados_controller_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutosRecuperadosController controller(*fx.dataSource);
        fx.server.onJson("POST", "/api/produtos-recuperados/upsert", 200, d::js("{'id':'31'}"));
        JsonObject produto = JsonObject::parse(d::js("{'nome':'Roda','tipo_estoque':'RECICLAVEL'}"));
        // The new id arrives as text and is returned as a number.
        QCOMPARE(await(controller.upsertProduto(produto)), std::optional<qint64>(31));
        QCOMPARE(fx.server.requests.last().body, d::js("{'nome':'Roda','tipo_estoque':'RECICLAVEL'}"));

        fx.server.onJson("POST", "/api/produtos-recuperados/estoque/entrada", 200,
                         d::js("{'estoque_proprio':7}"));
        // The arguments run id, purchase price, quantity, while the body lists quantity before
        // price. Two different values, 12.5 and 2, expose a swap.
        const auto entrada = await(controller.registrarEntradaEstoqueRevenda(31, 12.5, 2));
        QVERIFY(entrada);
        QCOMPARE(entrada->number("estoque_proprio"), 7.0);
        QCOMPARE(fx.server.requests.last().body,
                 d::js("{'produto_recuperado_id':31,'quantidade':2.0,'preco_compra':12.5}"));

        fx.server.onJson("POST", "/api/produtos-recuperados/imagem", 200, d::js("{'ok':true}"));
        RecoveredProductImageUpload upload;
        upload.productId = 31;
        upload.bytes = QByteArray("jpeg");
        upload.source = QStringLiteral("local");
        QVERIFY(await(controller.uploadImagem(upload)));
        QCOMPARE(fx.server.requests.last().path, QStringLiteral("/api/produtos-recuperados/imagem"));

        fx.server.onJson("POST", "/api/produtos-recuperados/cancelar/8", 200, "{}");
        QVERIFY(await(controller.cancelarVenda(8)));
        QVERIFY(!await(controller.cancelarVenda(9)));  // 404

        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/openverse/search", 200,
                         d::js("{'results':[{'id':'a'},2]}"));
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/wikimedia/search", 200,
                         d::js("{'results':[{'id':'b'},{'id':'c'}]}"));
        // The stray 2 among the results is dropped, leaving one hit; the search text is trimmed
        // and page 1 is asked for by default.
        QCOMPARE(await(controller.searchOpenverse(QStringLiteral(" roda "))).value().size(), 1);
        QCOMPARE(fx.server.requests.last().query.toString(), QStringLiteral("q=roda&page=1"));
        QCOMPARE(await(controller.searchWikimedia(QStringLiteral("motor"))).value().size(), 2);
    }
};

// Because the Q_OBJECT class lives in a .cpp, the generated .moc has to be included below its
// definition; without it the class's meta-object code would not be built.
VK_TEST_CLASS(ProdutosRecuperadosControllerTest)
#include "test_produtos_recuperados_controller.moc"
