/*
 * Tests the sale controller without widgets: each operation is awaited to its end, then judged by
 * the controller's state, its signals and the requests a fake server recorded. Fixture ties
 * together the server, the permissions and the controller, and can open a second controller on the
 * same stored cart. Permissions live in a static service and cart writes finish later, so tests
 * reset the former and wait for the latter before they read the store or reopen it. The attempt
 * key runs through the sale tests: it must survive a failed attempt and change with the cart.
 */
#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/controller/recuperados_venda_controller.h"
#include "presentation/features/produtos_recuperados/utils/recuperados_carrinho_preferences.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::await;

namespace test_recuperados_venda_controller_detail {

// Lets JSON be written without escapes: "{'id':1}" becomes {"id":1}. Each single quote is
// replaced, so the text cannot contain an apostrophe.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The spaces around the name are deliberate: operatorAndPriceTexts expects them to be trimmed.
UserAccount operador() {
    UserAccount u;
    u.id = 7;
    u.usuarioLogin = QStringLiteral("ana");
    u.nomeCompleto = QStringLiteral("  Ana Souza ");
    return u;
}

// Replaces the rights in the static service, so a call also changes what an already built
// controller may do.
void grant(const QStringList& codes) {
    PermissionService::setFromLogin(false, codes, true, QStringLiteral("user"));
}

// The full set for a sale; tests that need a missing right pass or grant a shorter list.
const QStringList kVendaCompleta = {"recuperados.venda.acessar", "recuperados.venda.registrar",
                                    "recuperados.venda.imprimir"};

// Tests refer to these by position. Index 0 is copper, sold by the kilogram with no need of a
// customer; index 1 is the drill, which requires one and comes without a unit or a suggested
// price.
QByteArray produtosJson() {
    return js(
        "[{'id':1,'nome':'Cobre','unidade_medida':'KG','preco_sugerido':30},"
        "{'id':2,'nome':'Furadeira','tipo_estoque':'REVENDA','estoque_proprio':5,'exigir_cliente':true}]");
}

// The id is a placeholder that adicionarLinha replaces with its own number. The price comes from
// the caller and is not tied to the product's suggested price.
RecuperadoVendaLinha linha(const ProdutoRecuperado& p, double qtd, double peso, double preco) {
    RecuperadoVendaLinha l;
    l.id = QStringLiteral("provisorio");
    l.produto = p;
    l.quantidade = qtd;
    l.pesoOrigem = peso;
    l.precoUnitario = preco;
    return l;
}

// A sale tab's controller on the fake server, signed in as Ana with the given rights.
struct Fixture {
    // The rights and the product answer are in place before the controller is built, so nothing it
    // does can run ahead of them. The default is the full set of sale rights.
    explicit Fixture(const QStringList& codes = kVendaCompleta) {
        fx.signIn();
        grant(codes);
        fx.server.onJson("GET", "/api/produtos-recuperados", 200, produtosJson());
        controller = makeController();
    }
    // A fresh controller on the same server and HOME (a store opened again).
    std::unique_ptr<RecuperadosVendaController> makeController() {
        RecuperadosVendaController::Services services;
        // Points at a member of the fixture, so no controller made here may outlive it.
        services.produtos = &produtos;
        services.currentUser = [] { return std::optional<UserAccount>(operador()); };
        // The counter belongs to the fixture and not to the controller, so a reopened controller
        // goes on with new keys ("chave-1", "chave-2") and never repeats one of the previous
        // controller.
        services.newAttemptKey = [this]() -> QString {
            return QStringLiteral("chave-") + QString::number(++keys);
        };
        return std::make_unique<RecuperadosVendaController>(std::move(services));
    }
    ~Fixture() {
        // The controller goes first, while the services it points to still exist. Then its last
        // cart writes are waited for, so they cannot land during the next test, and the shared
        // permissions are cleared.
        controller.reset();
        PreferenceStore::waitForPendingWrites();
        PermissionService::resetForTests();
    }
    int keys = 0;
    test::DataSourceFixture fx;
    // Dereferences fx.dataSource while being built, so it has to stay declared after `fx`.
    ProdutosRecuperadosController produtos{*fx.dataSource};
    std::unique_ptr<RecuperadosVendaController> controller;
};

}  // namespace test_recuperados_venda_controller_detail

// The sale tab's logic: tabs by rights, the cart and its stored copy, the search and the sale.
class RecuperadosVendaControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { PreferenceStore::waitForPendingWrites(); }

    // The rows differ in rights, except the last, which leaves the permissions unloaded. For that
    // one the test compares two answers with each other and does not read the `tabs` column.
    void visibleTabsFollowTheRights_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("so historico") << QStringList{"recuperados.historico.visualizar"} << true << "user"
                                      << QStringList{"Movimentações"};
        // Access to the menu entry alone opens no tab, and the "some action" answer must then be
        // false as well.
        QTest::newRow("nenhuma") << QStringList{"nav.produtos_recuperados"} << true << "user"
                                 << QStringList{};
        QTest::newRow("gerenciar") << QStringList{"recuperados.gerenciar"} << true << "user"
                                   << QStringList{"Venda", "Movimentações", "Catálogo"};
        // The tabs keep their fixed order when the middle one is missing.
        QTest::newRow("venda e catalogo")
            << QStringList{"recuperados.venda.acessar", "recuperados.catalogo.visualizar"} << true << "user"
            << QStringList{"Venda", "Catálogo"};
        QTest::newRow("gerente sem lista")
            << QStringList{} << false << "gerente" << QStringList{"Venda", "Movimentações", "Catálogo"};
    }
    void visibleTabsFollowTheRights() {
        namespace d = test_recuperados_venda_controller_detail;
        QFETCH(QStringList, codes);
        QFETCH(bool, loaded);
        QFETCH(QString, privilege);
        QFETCH(QStringList, tabs);
        // Starts from no permissions, so the unloaded row does not inherit any from an earlier
        // one.
        PermissionService::resetForTests();
        if (loaded) PermissionService::setFromLogin(false, codes, true, privilege);
        UserAccount user = d::operador();
        user.privilegio = privilege;
        QStringList got;
        for (const RecuperadosTabDef& tab : resolveVisibleTabs(user)) got.append(tab.label);
        // Managers before the permissions load: whatever the access rules give, the tabs and the
        // "some action" answer agree.
        if (!loaded) {
            QCOMPARE(got.isEmpty(), !AccessControl::canRecuperadosAlgumaAcao(user));
        } else {
            QCOMPARE(got, tabs);
            QCOMPARE(AccessControl::canRecuperadosAlgumaAcao(user), !tabs.isEmpty());
        }
        // With no user there are no tabs, whatever rights are loaded at that point.
        QVERIFY(resolveVisibleTabs(std::nullopt).isEmpty());
        PermissionService::resetForTests();
    }

    void operatorAndPriceTexts() {
        namespace d = test_recuperados_venda_controller_detail;
        QCOMPARE(resolveOperatorName(d::operador()), QStringLiteral("Ana Souza"));
        UserAccount semNome = d::operador();
        // Without a full name the login takes its place, and it is trimmed in the same way.
        semNome.nomeCompleto.reset();
        semNome.usuarioLogin = QStringLiteral(" ana ");
        QCOMPARE(resolveOperatorName(semNome), QStringLiteral("ana"));
        ProdutoRecuperado p;
        // The unit is normalised for display: "quilo" with a price of 4 reads "R$ 4,00/kg".
        p.unidadeMedida = QStringLiteral("quilo");
        p.precoSugerido = 4;
        QCOMPARE(formatPrecoProduto(p), QStringLiteral("R$ 4,00/kg"));
        p.unidadeMedida = QStringLiteral("L");
        // Without a suggested price the text is a bare zero, with no unit after it.
        p.precoSugerido.reset();
        QCOMPARE(formatPrecoProduto(p), QStringLiteral("R$ 0,00"));
    }

    // Three controllers in turn share one stored cart: the first fills it, the second restores and
    // extends it, and the third closes before restoring.
    void cartIsNumberedSavedAndRestoredOnce() {
        namespace d = test_recuperados_venda_controller_detail;
        d::Fixture f;
        {
            RecuperadosVendaController& c = *f.controller;
            // One call both loads the products and runs the restore, which has nothing to bring
            // back yet.
            await(c.inicializar());
            QCOMPARE(c.state().produtos.size(), 2);
            QVERIFY(c.restoreRan());
            const ProdutoRecuperado furadeira = c.state().produtos[1];
            const ProdutoRecuperado cobre = c.state().produtos[0];
            QVERIFY(c.adicionarLinha(d::linha(cobre, 1.5, 1.5, 30)));
            QVERIFY(c.adicionarLinha(d::linha(furadeira, 1, 1, 100)));
            QVERIFY(c.adicionarLinha(d::linha(furadeira, 1, 1, 100)));
            QCOMPARE(c.state().linhas.size(), 3);
            // The placeholder id is gone. The two drill lines are identical but stay separate,
            // each with its own number, so one can be removed without the other.
            QCOMPARE(c.state().linhas[1].id, QStringLiteral("linha-2"));
            QCOMPARE(c.state().linhas[2].id, QStringLiteral("linha-3"));
            // One product that requires a customer is enough: the drill does, the copper does not.
            QVERIFY(c.exigeCliente());
            // "Peso" counts the kilograms only.
            QCOMPARE(c.pesoTotalCarrinho(), 1.5);
            // 1.5 x 30 for the copper plus two drills at 100 makes 245. In the weight above the
            // drills are left out; their pesoOrigem of 1 each would have made it 3.5.
            QCOMPARE(c.totalCarrinho(), 245.0);
            c.removerLinha(QStringLiteral("linha-2"));
            QCOMPARE(c.state().linhas.size(), 2);
            // An id that is not a number leaves clienteId empty but keeps the name.
            c.selecionarCliente(QStringLiteral("abc"), QStringLiteral("Sem número"));
            QVERIFY(!c.state().clienteId);
            QCOMPARE(c.state().clienteNome, QStringLiteral("Sem número"));
            c.selecionarCliente(QStringLiteral("15"), QStringLiteral("Ana Cliente"));
            QCOMPARE(c.state().clienteId, 15);
        }
        // The first controller must be gone and its writes finished before another one reads the
        // same store.
        f.controller.reset();
        PreferenceStore::waitForPendingWrites();
        {
            f.controller = f.makeController();
            // Connected before inicializar(), because the message about the recovered cart is sent
            // during that call.
            QSignalSpy messages(f.controller.get(), &RecuperadosVendaController::mensagem);
            await(f.controller->inicializar());
            const RecuperadosVendaState& s = f.controller->state();
            QCOMPARE(s.linhas.size(), 2);
            // Removing linha-2 did not renumber the rest, and the restored line keeps its old id.
            QCOMPARE(s.linhas[1].id, QStringLiteral("linha-3"));
            // The counter is restored as 3 although two lines remain. Counting the lines instead
            // would number the next one linha-3, which already exists; below it becomes linha-4.
            QCOMPARE(s.linhaCounter, 3);
            QCOMPARE(s.clienteId, 15);
            QCOMPARE(s.clienteNome, QStringLiteral("Ana Cliente"));
            QVERIFY(s.carrinhoRestaurado);
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages[0][0].toString(), QStringLiteral("2 item(ns) do carrinho recuperado(s)."));
            // The restore runs once per screen.
            await(f.controller->restaurarCarrinho());
            QCOMPARE(messages.count(), 1);
            f.controller->adicionarLinha(d::linha(s.produtos[0], 1, 1, 1));
            QCOMPARE(f.controller->state().linhas.last().id, QStringLiteral("linha-4"));
            // This change has to reach the store too: the last check of the test finds no customer
            // there.
            f.controller->limparCliente();
            QVERIFY(!f.controller->state().clienteId);
        }
        f.controller.reset();
        PreferenceStore::waitForPendingWrites();
        {
            // A store closed before its restore ran leaves the stored cart as it was.
            f.controller = f.makeController();
            // The cart in memory is still empty here, so a write at this point would wipe the
            // stored one.
            f.controller->persistirCarrinho();
            f.controller.reset();
        }
        PreferenceStore::waitForPendingWrites();
        // Reads the store directly, so no controller's restore can influence the result.
        const auto stored = await(RecuperadosCarrinhoPreferences::carregar());
        QVERIFY(stored);
        // The two restored lines plus linha-4, as the second controller left them.
        QCOMPARE(stored->linhas.size(), 3);
        QVERIFY(!stored->clienteId);
    }

    void finalizingChecksInOrder() {
        namespace d = test_recuperados_venda_controller_detail;
        // The cart is empty as well, yet the message is about the right, which shows that the
        // right is checked first.
        d::Fixture semRegistrar(QStringList{"recuperados.venda.acessar"});
        QSignalSpy m1(semRegistrar.controller.get(), &RecuperadosVendaController::mensagem);
        await(semRegistrar.controller->finalizarVenda());
        QCOMPARE(m1.last()[0].toString(),
                 QStringLiteral("Sem permissão para registrar vendas de recuperados."));

        d::Fixture f;
        QSignalSpy m(f.controller.get(), &RecuperadosVendaController::mensagem);
        await(f.controller->inicializar());
        await(f.controller->finalizarVenda());
        QCOMPARE(m.last()[0].toString(), QStringLiteral("Adicione ao menos um item."));
        // The drill requires a customer, so with the cart filled the next check is the one that
        // speaks.
        f.controller->adicionarLinha(d::linha(f.controller->state().produtos[1], 1, 1, 100));
        // "x9" gives a name but no numeric id, and the name alone does not count as a chosen
        // customer.
        f.controller->selecionarCliente(QStringLiteral("x9"), QStringLiteral("Sem id"));
        await(f.controller->finalizarVenda());
        QCOMPARE(m.last()[0].toString(), QStringLiteral("Selecione o cliente."));
        // The refusals came from the controller itself, before any request was sent.
        QVERIFY(f.fx.server.requestsTo("POST", "/api/produtos-recuperados/venda").isEmpty());
    }

    // The whole sale: the body and key sent, a lost answer that keeps the cart and is retried
    // with the same key, a new key after a change, the number read and the receipt offered.
    void saleKeepsItsKeyUntilTheCartChanges() {
        namespace d = test_recuperados_venda_controller_detail;
        d::Fixture f;
        QSignalSpy m(f.controller.get(), &RecuperadosVendaController::mensagem);
        QSignalSpy offers(f.controller.get(), &RecuperadosVendaController::cupomOferecido);
        await(f.controller->inicializar());
        f.controller->adicionarLinha(d::linha(f.controller->state().produtos[0], 2, 2, 30));
        f.controller->selecionarCliente(QStringLiteral("15"), QStringLiteral(" Ana Cliente "));
        // Read after the last change to the cart, since a change brings a new key.
        const QString key = f.controller->attemptKey();

        test::FakeResponse lost;
        // The request reaches the server but its answer does not come back, so the controller
        // cannot know whether the sale was recorded. Keeping the cart and the key lets the server
        // recognise a second attempt as the same sale.
        lost.dropConnection = true;
        f.fx.server.on("POST", "/api/produtos-recuperados/venda",
                       [lost](const test::RecordedRequest&) { return lost; });
        await(f.controller->finalizarVenda());
        QCOMPARE(m.last()[0].toString(), RecuperadosVendaController::semRespostaMensagem());
        QCOMPARE(f.controller->state().linhas.size(), 1);
        // The flag must be down again after a failure, or the retry below could not run.
        QVERIFY(!f.controller->state().finalizando);
        await(f.controller->finalizarVenda());
        // However often the client resent a dropped request, every attempt carried the cart's key.
        const auto sent = f.fx.server.requestsTo("POST", "/api/produtos-recuperados/venda");
        QVERIFY(sent.size() >= 2);
        for (const test::RecordedRequest& r : sent) QCOMPARE(r.header("Idempotency-Key"), key.toUtf8());
        // Compared byte for byte, so the field order and the ".0" of the numbers count. The
        // customer name was chosen with spaces around it and is sent trimmed.
        QCOMPARE(sent.last().body,
                 d::js("{'itens':[{'produto_recuperado_id':1,'quantidade':2.0,'peso_origem':2.0,"
                       "'valor':30.0,'unitPrice':30.0}],'cliente_id':15,'nome_cliente':'Ana Cliente'}"));

        // A refusal keeps the cart and tells the server's words.
        f.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 422,
                           d::js("{'message':'Estoque insuficiente'}"));
        await(f.controller->finalizarVenda());
        QVERIFY(m.last()[0].toString().contains(QLatin1String("Estoque insuficiente")));
        QCOMPARE(f.controller->state().linhas.size(), 1);
        // Neither the lost answers nor the refusal may offer a receipt.
        QVERIFY(offers.isEmpty());

        // The cart now describes a different sale, and under the old key it could be taken for a
        // repeat of the first.
        f.controller->adicionarLinha(d::linha(f.controller->state().produtos[0], 1, 1, 30));
        const QString changed = f.controller->attemptKey();
        QVERIFY(changed != key);
        // The number arrives as text here, and the offer below must still hold 77 as a number.
        f.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, d::js("{'vendaId':'77'}"));
        await(f.controller->finalizarVenda());
        QCOMPARE(f.fx.server.requestsTo("POST", "/api/produtos-recuperados/venda")
                     .last()
                     .header("Idempotency-Key"),
                 changed.toUtf8());
        QCOMPARE(m.last()[0].toString(), QStringLiteral("Venda #77 registrada!"));
        QVERIFY(m.last()[1].toBool());
        // After a success the lines, the customer and the key are all renewed, so the next sale
        // cannot be mistaken for a repeat of this one.
        QVERIFY(f.controller->state().linhas.isEmpty());
        QVERIFY(!f.controller->state().clienteId);
        QVERIFY(f.controller->attemptKey() != changed);
        QCOMPARE(offers.count(), 1);
        const auto oferta = offers[0][0].value<RecuperadoCupomOferta>();
        QCOMPARE(oferta.vendaId, 77);
        // The controller's cart is already empty, so the offer has to carry its own lines and
        // customer for the receipt to be built later.
        QCOMPARE(oferta.linhas.size(), 2);
        QCOMPARE(oferta.clienteNome, QStringLiteral("Ana Cliente"));
        const CouponData cupom = f.controller->cupomDaVenda(oferta);
        QCOMPARE(cupom.orderNumber, QStringLiteral("77"));
        PreferenceStore::waitForPendingWrites();
        // The stored copy must go as well, or the next opening would bring back a cart that was
        // already sold.
        QVERIFY(!await(RecuperadosCarrinhoPreferences::carregar()));

        // Without a number, or without the print right, no receipt is offered.
        f.controller->adicionarLinha(d::linha(f.controller->state().produtos[0], 1, 1, 30));
        // An answer without a number still counts as a sale: the cart is cleared and the message
        // says 0, but the count of offers stays at one.
        f.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, d::js("{'total':30}"));
        await(f.controller->finalizarVenda());
        QCOMPARE(m.last()[0].toString(), QStringLiteral("Venda #0 registrada!"));
        QCOMPARE(offers.count(), 1);
        // Taken away from a controller that already exists, so the print right has to be looked up
        // at the time of the sale. The answer below also shows that the number may come as
        // "orderNumber".
        d::grant({"recuperados.venda.acessar", "recuperados.venda.registrar"});
        f.controller->adicionarLinha(d::linha(f.controller->state().produtos[0], 1, 1, 30));
        f.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, d::js("{'orderNumber':80}"));
        await(f.controller->finalizarVenda());
        QCOMPARE(m.last()[0].toString(), QStringLiteral("Venda #80 registrada!"));
        QCOMPARE(offers.count(), 1);
    }

    void cancellingTheOperationEmptiesTheStoredCart() {
        namespace d = test_recuperados_venda_controller_detail;
        d::Fixture f;
        await(f.controller->inicializar());
        f.controller->adicionarLinha(d::linha(f.controller->state().produtos[0], 1, 1, 30));
        const QString key = f.controller->attemptKey();
        PreferenceStore::waitForPendingWrites();
        // Shows that the cart really was stored, so the empty result at the end comes from the
        // cancellation.
        QVERIFY(await(RecuperadosCarrinhoPreferences::carregar()));
        f.controller->cancelarOperacao();
        QVERIFY(f.controller->state().linhas.isEmpty());
        // The line counter is not set back to zero: it keeps the 1 reached by the single line
        // added above.
        QCOMPARE(f.controller->state().linhaCounter, 1);
        QVERIFY(f.controller->attemptKey() != key);
        PreferenceStore::waitForPendingWrites();
        QVERIFY(!await(RecuperadosCarrinhoPreferences::carregar()));
    }

    void searchRunsOncePerPauseAndKeepsTheNewestAnswer() {
        namespace d = test_recuperados_venda_controller_detail;
        test::FakeClock clock;
        d::Fixture f;
        await(f.controller->carregarProdutos());
        // Drops the requests recorded while loading the products, so the count of zero below
        // refers to searches only.
        f.fx.server.clear();
        f.fx.server.on("GET", "/api/produtos-recuperados", [](const test::RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"));
            // The first search answers last.
            test::FakeResponse answer = test::FakeResponse::json(
                200, d::js(q == QLatin1String("co") ? "[{'id':8,'nome':'Velho'}]"
                                                    : "[{'id':9,'nome':'Cobre novo'}]"));
            // Keeps the answer to "co" at the server until releaseHeld(), which makes the older
            // search finish after the newer one.
            answer.held = q == QLatin1String("co");
            return answer;
        });
        // Typing restarts the 350 ms pause. "c" is typed at 0 and "co" at 200, so nothing may be
        // sent at 549 and one request goes out at 550; had the first pause kept running, "c" would
        // have gone at 350.
        f.controller->filtrarLocal(QStringLiteral("c"));
        clock.advance(200);
        f.controller->filtrarLocal(QStringLiteral("co"));
        clock.advance(349);
        QCOMPARE(f.fx.server.requests.size(), 0);
        clock.advance(1);
        QVERIFY(test::waitFor([&] { return f.fx.server.heldCount() == 1; }));
        QVERIFY(f.controller->state().buscando);
        // Typed while the answer to "co" is still outstanding. The spaces are removed before
        // sending, as the recorded query shows.
        f.controller->filtrarLocal(QStringLiteral(" cobre "));
        clock.advance(350);
        QVERIFY(test::waitFor([&] {
            return !f.controller->state().produtos.isEmpty() && f.controller->state().produtos[0].id == 9;
        }));
        QCOMPARE(f.fx.server.requests.last().query.queryItemValue(QStringLiteral("q")),
                 QStringLiteral("cobre"));
        // The old answer, with product 8, arrives only now and must not replace product 9.
        f.fx.server.releaseHeld(0);
        // Waits until the late answer has been dealt with; checking sooner could pass simply
        // because it had not arrived yet.
        QVERIFY(test::waitFor([&] { return PendingIo::count() == 0; }));
        QCOMPARE(f.controller->state().produtos[0].id, 9);
        // The discarded answer must not leave the searching flag on either.
        QVERIFY(!f.controller->state().buscando);
    }
};

VK_TEST_CLASS(RecuperadosVendaControllerTest)
#include "test_recuperados_venda_controller.moc"
