/*
 * Saves carts through RecuperadosCarrinhoPreferences and checks the stored text, the draft read
 * back and the input that is refused. Helper functions build three unlike products, a cart of them
 * and raw stored lines; the test slots then go through salvar, carregar and limpar, or call
 * encode, linhaDeJson and semTokenDeSessao directly. PreferenceStore is static state shared by the
 * tests, so init and cleanup reset it around each one, with a temporary home in place. A test that
 * means to read back what was really written must wait for the pending writes before it resets the
 * store.
 */
#include "core/json/json_readers.h"
#include "presentation/features/produtos_recuperados/utils/recuperados_carrinho_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_recuperados_carrinho_detail {

// Lets JSON be written with single quotes in the source. Every single quote is turned into a
// double one, so the text itself cannot hold an apostrophe.
QString js(const char* text) {
    return QString::fromUtf8(QByteArray(text).replace('\'', '"'));
}

ProdutoRecuperado revenda() {
    ProdutoRecuperado p;
    p.id = 3;
    p.nome = QStringLiteral("Furadeira usada");
    p.codigo = QStringLiteral("FUR-1");
    p.unidadeMedida = QStringLiteral("UN");
    p.tipoEstoque = QStringLiteral("REVENDA");
    p.estoqueProprio = 4;
    p.precoCompra = 55.5;
    p.precoSugerido = 120;
    p.exigirCliente = true;
    // The token stands between other parameters here, so taking it out must leave id, machine_id
    // and codigo joined correctly.
    p.imagemUrl = QStringLiteral(
        "http://127.0.0.1:9/api/produtos-recuperados/imagens/"
        "content?id=3&token=tok-123&machine_id=m1&codigo=1012");
    return p;
}

ProdutoRecuperado pecaDeOrigemPesada() {
    ProdutoRecuperado p;
    p.id = 7;
    p.nome = QStringLiteral("Motor de arranque");
    p.descricao = QStringLiteral("Sem teste");
    p.materialOrigemId = 12;
    p.materialOrigemNome = QStringLiteral("Sucata mista");
    p.materialOrigemUnidade = QStringLiteral("KG — Quilograma");
    // The second cart line sells 2 pieces, and 2 x 4.25 gives the 8.5 it carries as pesoOrigem.
    p.pesoPadrao = 4.25;
    // A relative address whose only parameter is the token: once that is gone the question mark
    // must go too.
    p.imagemUrl = QStringLiteral("/api/produtos-recuperados/imagens/content?token=tok-123");
    return p;
}

// Leaves code, description, origin, prices and picture unset, which is what storedDocument needs
// to see them written as null.
ProdutoRecuperado cobreKg() {
    ProdutoRecuperado p;
    p.id = 11;
    p.nome = QStringLiteral("Cobre limpo");
    p.unidadeMedida = QStringLiteral("kg");
    p.ativo = false;
    return p;
}

RecuperadoVendaLinha linha(QString id, ProdutoRecuperado p, double quantidade, double peso, double preco) {
    RecuperadoVendaLinha l;
    l.id = std::move(id);
    l.produto = std::move(p);
    l.quantidade = quantidade;
    l.pesoOrigem = peso;
    l.precoUnitario = preco;
    return l;
}

// The ids skip linha-3, as in a cart where a line was removed, so the counter of 4 saved with it
// cannot be confused with the number of lines. Tests pick lines by position, at(2) and i % 3, so
// the order and the count of three matter.
QList<RecuperadoVendaLinha> carrinho() {
    return {linha(QStringLiteral("linha-1"), revenda(), 2, 2, 120),
            linha(QStringLiteral("linha-2"), pecaDeOrigemPesada(), 2, 8.5, 35),
            linha(QStringLiteral("linha-4"), cobreKg(), 12.5, 12.5, 30)};
}

// A stored line for the reading tests.
QString linhaGuardada(const char* id, const char* produtoId, const char* extra = "") {
    // The id and the product id go in as raw JSON, so a caller writes the quotes itself and can
    // also pass null or a bare number. The extra text lands right after the price 5 and therefore
    // has to begin with a comma when it adds a key. The three-argument arg() replaces the markers
    // in one pass, so a percent sign inside an argument is not taken for a marker.
    return QStringLiteral(
               "{\"id\":%1,\"quantidade\":2,\"pesoOrigem\":2,\"precoUnitario\":5%2,"
               "\"produto\":{\"id\":%3,\"nome\":\"X\"}}")
        .arg(QString::fromUtf8(id), QString::fromUtf8(extra), QString::fromUtf8(produtoId));
}

}  // namespace test_recuperados_carrinho_detail

// The store's cart kept in the preference store: what a save writes, what a load gives back and
// what it refuses.
class RecuperadosCarrinhoPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // Reads the raw text under the cart's key, nullopt when the key is absent, without going
    // through carregar.
    static std::optional<QString> stored() {
        return await(PreferenceStore::getString(RecuperadosCarrinhoPreferences::kKey));
    }
    static void store(const QString& text) {
        await(PreferenceStore::setString(RecuperadosCarrinhoPreferences::kKey, text));
    }

  private Q_SLOTS:
    // The home is created before the reset, so that whatever the store opens afterwards is opened
    // with this test's home in place.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    // Runs in the reverse order of init: a write still pending needs the home, so it is waited for
    // before the home is removed.
    void cleanup() {
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    // A cart of the three kinds survives a restart unchanged, without the session token.
    void saveThenLoadAfterARestart() {
        namespace d = test_recuperados_carrinho_detail;
        const QList<RecuperadoVendaLinha> linhas = d::carrinho();
        // The blanks around the name are deliberate: the draft is expected to hold "Ana Souza".
        await(RecuperadosCarrinhoPreferences::salvar(15, QStringLiteral("  Ana Souza "), linhas, 4));
        // The wait comes first because a reset must not overtake the write; after the reset the
        // text has to come from what was stored, as after a restart.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();

        const std::optional<QString> text = stored();
        QVERIFY(text);
        // Looks at the stored text itself, since a token removed only while loading would not show
        // in the draft.
        QVERIFY(!text->contains(QLatin1String("token")));
        QVERIFY(!text->contains(QLatin1String("tok-123")));

        const std::optional<RecuperadosCarrinhoRascunho> draft =
            await(RecuperadosCarrinhoPreferences::carregar());
        QVERIFY(draft);
        // The counter comes back as saved, 4 for three lines, and is not recounted; otherwise a
        // new line could take an id already in use.
        QCOMPARE(draft->linhaCounter, 4);
        QCOMPARE(draft->clienteId, std::optional<qint64>(15));
        QCOMPARE(draft->clienteNome, std::optional<QString>(QStringLiteral("Ana Souza")));
        // A mismatch ends the test here, which keeps the indexes 0 to 2 below in range.
        QCOMPARE(draft->linhas.size(), 3);
        // Only the two picture addresses may differ from what was saved, so the expected list
        // starts as a copy and the other fields are compared unchanged.
        QList<RecuperadoVendaLinha> expected = linhas;
        expected[0].produto.imagemUrl = QStringLiteral(
            "http://127.0.0.1:9/api/produtos-recuperados/imagens/content?id=3&machine_id=m1&codigo=1012");
        expected[1].produto.imagemUrl = QStringLiteral("/api/produtos-recuperados/imagens/content");
        for (int i = 0; i < 3; ++i) QCOMPARE(draft->linhas[i], expected[i]);
        QVERIFY(draft->linhas[0].produto.isRevenda());
        QCOMPARE(draft->linhas[0].produto.estoqueProprio, 4.0);
        QCOMPARE(draft->linhas[0].produto.precoCompra, std::optional<double>(55.5));
    }

    // The stored document: its keys and their order, nulls for what a product lacks.
    void storedDocument() {
        namespace d = test_recuperados_carrinho_detail;
        // Encodes without the store and compares bytes, so a change in key order, in a key's
        // spelling or in number format fails. The amounts keep a decimal part (30.0) while the ids
        // and the counter are plain integers. A missing client id becomes null, but a missing
        // client name becomes an empty text.
        const QByteArray text =
            RecuperadosCarrinhoPreferences::encode(std::nullopt, std::nullopt, {d::carrinho().at(2)}, 1);
        QCOMPARE(text,
                 d::js("{'linhaCounter':1,'clienteId':null,'clienteNome':'','itens':[{'id':'linha-4',"
                       "'quantidade':12.5,'pesoOrigem':12.5,'precoUnitario':30.0,'produto':{'id':11,"
                       "'nome':'Cobre limpo','codigo':null,'descricao':null,'material_origem_id':null,"
                       "'material_origem_nome':null,'material_origem_unidade':null,'unidade_medida':'kg',"
                       "'preco_sugerido':null,'preco_compra':null,'peso_padrao':null,"
                       "'tipo_estoque':'RECICLAVEL','estoque_proprio':0.0,'exigir_cliente':false,"
                       "'ativo':false,'imagem_url':null}}]}")
                     .toUtf8());
    }

    void emptyCartRemovesTheKey() {
        namespace d = test_recuperados_carrinho_detail;
        await(RecuperadosCarrinhoPreferences::salvar(1, QStringLiteral("A"), d::carrinho(), 3));
        // Proves the key was there, so that its absence after the next save means something.
        QVERIFY(stored());
        // The client is still given, but a cart without lines is not worth a draft: the key is
        // removed instead of storing an empty list.
        await(RecuperadosCarrinhoPreferences::salvar(1, QStringLiteral("A"), {}, 3));
        QCOMPARE(stored(), std::nullopt);
        QCOMPARE(await(RecuperadosCarrinhoPreferences::carregar()), std::nullopt);

        // The key is gone by now, so a cart is saved again before limpar is tried.
        await(RecuperadosCarrinhoPreferences::salvar(1, QStringLiteral("A"), d::carrinho(), 3));
        await(RecuperadosCarrinhoPreferences::limpar());
        QCOMPARE(stored(), std::nullopt);
    }

    // Saves started one after the other without waiting end with the last one.
    void savesKeepTheirOrder() {
        namespace d = test_recuperados_carrinho_detail;
        QList<RecuperadoVendaLinha> linhas = d::carrinho();
        auto first = RecuperadosCarrinhoPreferences::salvar(1, QStringLiteral("Primeiro"), linhas, 3);
        linhas.removeLast();  // the first save keeps the three lines it was given
        auto second = RecuperadosCarrinhoPreferences::salvar(2, QStringLiteral("Segundo"), linhas, 3);
        await(std::move(first));
        await(std::move(second));
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        const auto draft = await(RecuperadosCarrinhoPreferences::carregar());
        QVERIFY(draft);
        QCOMPARE(draft->clienteNome, std::optional<QString>(QStringLiteral("Segundo")));
        // Two lines belong to the second save; three would mean the first one had landed last.
        QCOMPARE(draft->linhas.size(), 2);
    }

    // Rows with -1 lines expect no cart at all, and their remaining columns are fillers that
    // storedTexts does not compare.
    void storedTexts_data() {
        namespace d = test_recuperados_carrinho_detail;
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("linhas");  // -1: no cart
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("clienteId");  // "<none>" when absent
        QTest::addColumn<QString>("clienteNome");
        const QString one = d::linhaGuardada("\"linha-1\"", "5");
        QTest::newRow("not json") << QStringLiteral("{not json") << -1 << 0 << ""
                                  << "";
        QTest::newRow("a json list") << QStringLiteral("[") + one + QStringLiteral("]") << -1 << 0 << ""
                                     << "";
        QTest::newRow("blank") << QStringLiteral("   ") << -1 << 0 << ""
                               << "";
        QTest::newRow("items not a list") << d::js("{'itens':{'a':1}}") << -1 << 0 << ""
                                          << "";
        // A product id of 0 refuses the line, and a cart left without lines counts as no cart.
        QTest::newRow("only product id 0")
            << QStringLiteral("{\"itens\":[") + d::linhaGuardada("\"linha-1\"", "0") + QStringLiteral("]}")
            << -1 << 0 << ""
            << "";
        QTest::newRow("only empty line ids")
            << QStringLiteral("{\"itens\":[") + d::linhaGuardada("\"\"", "5") + QStringLiteral(",") +
                   d::linhaGuardada("null", "6") + QStringLiteral("]}")
            << -1 << 0 << ""
            << "";
        // Of the four items only one is kept: 3 is not an object, "abc" is not a product id and
        // linha-3 has no product. The counter is the text "7" and reads as 7, although a single
        // line remains.
        QTest::newRow("refused lines skipped, counter from text")
            << QStringLiteral("{\"linhaCounter\":\"7\",\"itens\":[3,") + one + QStringLiteral(",") +
                   d::linhaGuardada("\"linha-2\"", "\"abc\"") + QStringLiteral(",{\"id\":\"linha-3\"}]}")
            << 1 << 7 << "<none>"
            << "<none>";
        // The counter "x" cannot be read, so it falls back to the 3 lines accepted. The last line
        // also shows that a numeric line id and a product id given as text are both taken.
        QTest::newRow("unparsable counter counts the lines")
            << QStringLiteral(
                   "{\"linhaCounter\":\"x\",\"clienteId\":\"15\",\"clienteNome\":\"Ana\",\"itens\":[") +
                   one + QStringLiteral(",") + d::linhaGuardada("\"linha-2\"", "6") + QStringLiteral(",") +
                   d::linhaGuardada("8", "\"7\"") + QStringLiteral("]}")
            << 3 << 3 << "15"
            << "Ana";
        QTest::newRow("null client") << QStringLiteral("{\"linhaCounter\":2,\"clienteId\":null,\"itens\":[") +
                                            one + QStringLiteral("]}")
                                     << 1 << 2 << "<none>"
                                     << "<none>";
        // Without a counter key the single line gives 1. A client id that cannot be read is
        // dropped, but the cart stays.
        QTest::newRow("unreadable client id")
            << QStringLiteral("{\"clienteId\":\"abc\",\"itens\":[") + one + QStringLiteral("]}") << 1 << 1
            << "<none>"
            << "<none>";
    }
    void storedTexts() {
        QFETCH(QString, text);
        QFETCH(int, linhas);
        // Written past salvar, so the text reaches the loader exactly as the row gives it.
        store(text);
        const auto draft = await(RecuperadosCarrinhoPreferences::carregar());
        if (linhas < 0) {
            QCOMPARE(draft, std::nullopt);
            QCOMPARE(stored(), std::optional<QString>(text));  // left as it was
            return;
        }
        QVERIFY(draft);
        QCOMPARE(int(draft->linhas.size()), linhas);
        QTEST(draft->linhaCounter, "counter");
        QTEST(draft->clienteId ? QString::number(*draft->clienteId) : QStringLiteral("<none>"), "clienteId");
        QTEST(draft->clienteNome.value_or(QStringLiteral("<none>")), "clienteNome");
    }

    // Amounts under either spelling, as numbers or texts with a decimal point.
    void lineNumbers() {
        const auto l = RecuperadosCarrinhoPreferences::linhaDeJson(JsonObject::parse(
            QByteArray(
                "{'id':5,'quantidade':'1.5','peso_origem':'2.25','preco_unitario':3,'produto':{'id':'9'}}")
                .replace('\'', '"')));
        QVERIFY(l);
        QCOMPARE(l->id, QStringLiteral("5"));
        QCOMPARE(l->quantidade, 1.5);
        QCOMPARE(l->pesoOrigem, 2.25);
        QCOMPARE(l->precoUnitario, 3.0);
        QCOMPARE(l->produto.id, 9);
        // A decimal comma, a boolean and a missing price each read as 0.0, and the line is still
        // accepted: unreadable amounts do not refuse a line.
        const auto unread = RecuperadosCarrinhoPreferences::linhaDeJson(
            JsonObject::parse(QByteArray("{'id':'a','quantidade':'1,5','pesoOrigem':true,'produto':{'id':9}}")
                                  .replace('\'', '"')));
        QVERIFY(unread);
        QCOMPARE(unread->quantidade, 0.0);
        QCOMPARE(unread->pesoOrigem, 0.0);
        QCOMPARE(unread->precoUnitario, 0.0);
        // A product that is not an object does refuse the whole line.
        QCOMPARE(RecuperadosCarrinhoPreferences::linhaDeJson(
                     JsonObject::parse(QByteArray("{\"id\":\"a\",\"produto\":[1]}"))),
                 std::nullopt);
    }

    void tokenRemoval_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("middle") << "http://h/x?a=1&token=t&b=2"
                                << "http://h/x?a=1&b=2";
        QTest::newRow("only") << "/x?token=t"
                              << "/x";
        // Both tokens go and the fragment stays behind the parameter that is left.
        QTest::newRow("twice, with a fragment") << "/x?token=a&c=1&token=b#f"
                                                << "/x?c=1#f";
        // %74 is the letter t, so names have to be compared after decoding.
        QTest::newRow("encoded name") << "/x?%74oken=t&c=1"
                                      << "/x?c=1";
        QTest::newRow("similar names kept") << "/x?tokens=1&my_token=2"
                                            << "/x?tokens=1&my_token=2";
        QTest::newRow("no query") << "/x"
                                  << "/x";
        // There is no query here, and the closing equals signs belong to the picture data, so the
        // text must come back character for character.
        QTest::newRow("inline picture untouched") << "data:image/png;base64,iVBOR=="
                                                  << "data:image/png;base64,iVBOR==";
    }
    void tokenRemoval() {
        QFETCH(QString, url);
        QTEST(RecuperadosCarrinhoPreferences::semTokenDeSessao(url), "expected");
    }

    // A big cart still goes and comes back whole.
    void threeHundredLines() {
        namespace d = test_recuperados_carrinho_detail;
        QList<RecuperadoVendaLinha> linhas;
        // The products repeat in turn while the id, quantity and weight follow i: the last line, i
        // = 299, is linha-300 with a weight of 299.5.
        for (int i = 0; i < 300; ++i)
            linhas.append(d::linha(QStringLiteral("linha-%1").arg(i + 1), d::carrinho().at(i % 3).produto,
                                   i + 1, i + 0.5, 2));
        await(RecuperadosCarrinhoPreferences::salvar(std::nullopt, std::nullopt, linhas, 300));
        const auto draft = await(RecuperadosCarrinhoPreferences::carregar());
        QVERIFY(draft);
        QCOMPARE(draft->linhas.size(), 300);
        QCOMPARE(draft->linhas.last().id, QStringLiteral("linha-300"));
        QCOMPARE(draft->linhas.last().pesoOrigem, 299.5);
        QCOMPARE(draft->clienteId, std::nullopt);
        // Saved without a client, the id comes back absent but the name comes back as an empty
        // text, because that is how encode writes a missing name.
        QCOMPARE(draft->clienteNome, std::optional<QString>(QString()));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated .moc has to be included after the
// class definition.
VK_TEST_CLASS(RecuperadosCarrinhoPreferencesTest)
#include "test_recuperados_carrinho_preferences.moc"
