/*
 * Drives the new-expense wizard controller through its public calls and checks the resulting
 * state, the messages it returns and the exact bytes it posts. Tests that need server replies
 * build a harness with a fake server, a fixed clock and a real SuppliesController, and hand it to
 * the wizard as services; the others construct the wizard from categories and items alone. Most
 * checks read an optional message: text means the action was refused or failed, an empty optional
 * means it went through. Each test makes its own wizard, but permissions and pending requests are
 * shared by the whole process, so they are settled after every test.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/supplies/controller/nova_despesa_wizard_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;

namespace nova_despesa_wizard_test_detail {

// JSON written with single quotes, for readable rows.
JsonObject j(const char* text) {
    // The replacement hits every single quote, so a row written this way cannot hold an apostrophe
    // inside a value.
    QByteArray bytes(text);
    bytes.replace('\'', '"');
    return JsonObject::parse(bytes);
}

// Shared category fixture whose order matters. Category 3 comes first and is the one the wizard
// opens on; category 7 has its id as text, yet tests select it with the number 7. Tests pick its
// subtypes by index: 0 suggests recurring, 1 does so through the text 'TRUE', 2 tracks stock, and
// 3 has the id 5.0, which does not count as an integer id.
QList<JsonObject> categorias() {
    return {j("{'id': 3, 'nome': 'Despesas gerais'}"),
            j("{'id': '7', 'nome': 'Utilidades', 'subcategorias': [{'id': 10, 'nome': 'Internet', "
              "'sugere_recorrente': true}, {'id': 11, 'nome': 'Energia', 'sugere_recorrente': 'TRUE'}, "
              "{'id': 12, 'nome': 'Luvas', 'controla_estoque': true}, {'id': 5.0, 'nome': 'Sem id'}]}")};
}

// The privilege lets the save through in these tests, and the login is what the posted record
// carries as usuario_login.
UserAccount gerente() {
    UserAccount user;
    user.id = 2;
    user.usuarioLogin = QStringLiteral("rita");
    user.privilegio = QStringLiteral("gerente");
    return user;
}

// Member order matters: the clock is set before anything else is built, and supplies keeps using
// the data source owned by fx, so it must come after fx and be destroyed before it. Declare the
// harness ahead of the wizard in a test, since the services hold a pointer to supplies.
struct ServerHarness {
    ServerHarness() { fx.signIn(); }
    // The account is captured by value, so the callback stays valid after this call returns. Pass
    // another account to test a different privilege.
    NovaDespesaWizardController::Services services(std::optional<UserAccount> user = gerente()) {
        NovaDespesaWizardController::Services s;
        s.supplies = &supplies;
        s.currentUser = [user] { return user; };
        return s;
    }
    test::FakeClock clock{QDateTime(QDate(2025, 3, 15), QTime(16, 20))};
    test::DataSourceFixture fx;
    SuppliesController supplies{*fx.dataSource};
};

}  // namespace nova_despesa_wizard_test_detail

// Qt Test runs every private slot as a test and pairs a slot named x with x_data, which supplies
// its rows; cleanup is run by the framework after each test function, once per row. Renaming one
// half of a pair breaks the link.
class NovaDespesaWizardControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        // Waits for requests still under way, so that a late reply cannot land in the next test.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        // aFailedOrRefusedSaveKeepsEverything replaces the process-wide permissions; without this
        // reset the tests after it would run with the restricted set.
        PermissionService::resetForTests();
    }

    // Seeding depends on the raw answer, not on what can be offered. The inactive-only row offers
    // nothing, but the register is not empty, so no defaults are posted; a 503 says nothing about
    // the register, so it does not count as empty either.
    void reloadSeedsOnlyAnAnsweredEmptyRegister_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("seeded");
        QTest::addColumn<int>("offered");
        // An empty list leads to 13 default categories, one post each, and then a second read that
        // returns a single category.
        QTest::newRow("answered empty") << 200 << QByteArray("[]") << 13 << 1;
        QTest::newRow("failed read") << 503 << QByteArray("{}") << 0 << 0;
        QTest::newRow("inactive only")
            << 200 << QByteArray("[{\"id\": 4, \"nome\": \"X\", \"ativo\": 0}]") << 0 << 0;
    }
    void reloadSeedsOnlyAnAnsweredEmptyRegister() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, first);
        QFETCH(int, seeded);
        QFETCH(int, offered);
        d::ServerHarness h;
        int reads = 0;
        // The handler counts the reads: the first gets the row's answer, any later one a register
        // with one category. The locals captured by reference must outlive the requests, which the
        // await below ensures.
        h.fx.server.on("GET", "/api/supplies/categories", [&](const test::RecordedRequest&) {
            ++reads;
            return reads == 1
                       ? test::FakeResponse::json(status, first)
                       : test::FakeResponse::json(200, "[{\"id\": 21, \"nome\": \"Despesas gerais\"}]");
        });
        h.fx.server.onJson("POST", "/api/supplies/categories/upsert", 200, "{}");
        NovaDespesaWizardController c(h.services(), {}, {});
        test::await(c.reloadCategories());
        const auto posts = h.fx.server.requestsTo("POST", "/api/supplies/categories/upsert");
        QCOMPARE(int(posts.size()), seeded);
        if (seeded) {
            QVERIFY(posts.first().body.contains("\"ativo\":1"));
            // One read found the register empty and one fetched it again after the posts, so what
            // is offered comes from the server and not from the list of defaults.
            QCOMPARE(reads, 2);
        }
        QCOMPARE(int(c.state().categories.size()), offered);
        // A category is preselected as soon as there is one to offer, and none is when the list
        // stays empty.
        QCOMPARE(c.state().categoryId.has_value(), offered > 0);
        QVERIFY(!c.state().loadingCategories);
    }

    void aSaveSendsTheRecordOnce() {
        namespace d = nova_despesa_wizard_test_detail;
        d::ServerHarness h;
        h.fx.server.onJson("POST", "/api/supplies/expenses/upsert", 200, "{\"id\": 1}");
        NovaDespesaWizardController c(h.services(), d::categorias(), {});
        c.setValor(QStringLiteral("150"));
        // A QCoro task starts running when called, not when awaited. The call returns at its first
        // suspension, with the request on its way, so the saving flag can be checked on the next
        // line.
        QCoro::Task<NovaDespesaWizardController::SaveOutcome> first = c.salvar();
        QVERIFY(c.state().savingExpense);
        // A second press while the first is on its way sends nothing.
        const NovaDespesaWizardController::SaveOutcome second = test::await(c.salvar());
        // An ignored press is neither a success nor an error: a caller that showed a message for
        // every unsaved outcome would have nothing to show here.
        QVERIFY(!second.saved && !second.message);
        // The task is move-only, so it has to be moved into the await.
        const NovaDespesaWizardController::SaveOutcome done = test::await(std::move(first));
        QVERIFY(done.saved);
        const auto posts = h.fx.server.requestsTo("POST", "/api/supplies/expenses/upsert");
        QCOMPARE(posts.size(), 1);
        // Comparing bytes also fixes the key order and number format: the typed 150 goes out as
        // 150.0. The date comes from the fake clock, the category is the preselected 3, and the
        // empty supplier and notes leave no key behind.
        QCOMPARE(
            posts.first().body,
            QByteArray("{\"data_despesa\":\"2025-03-15\",\"valor_total\":150.0,\"usuario_login\":\"rita\","
                       "\"categoria_id\":3,\"controla_estoque\":false,\"recorrente\":false}"));
    }

    void aFailedOrRefusedSaveKeepsEverything() {
        namespace d = nova_despesa_wizard_test_detail;
        d::ServerHarness h;
        h.fx.server.onJson("POST", "/api/supplies/expenses/upsert", 500, "{}");
        NovaDespesaWizardController c(h.services(), d::categorias(), {});
        // With no amount typed the save stops before any request, which the count at the end of
        // the test confirms.
        QCOMPARE(test::await(c.salvar()).message,
                 std::optional(QStringLiteral("Informe o valor da despesa.")));
        c.setValor(QStringLiteral("12,50"));
        const NovaDespesaWizardController::SaveOutcome failed = test::await(c.salvar());
        QCOMPARE(failed.message, std::optional(QStringLiteral("Falha ao criar despesa.")));
        // The flag has to drop after a failure too, otherwise the next press would be taken for a
        // repeat and ignored.
        QVERIFY(!c.state().savingExpense);
        // The amount stays as typed, comma included, so the user can press save again without
        // retyping.
        QCOMPARE(c.state().valor, QStringLiteral("12,50"));
        // Without the right nothing is sent.
        PermissionService::setFromLogin(false, {QStringLiteral("nav.suprimentos")}, true,
                                        QStringLiteral("usuario"));
        UserAccount usuario = d::gerente();
        usuario.privilegio = QStringLiteral("usuario");
        NovaDespesaWizardController refused(h.services(usuario), d::categorias(), {});
        refused.setValor(QStringLiteral("10"));
        QCOMPARE(test::await(refused.salvar()).message,
                 std::optional(QStringLiteral("Sem permissão para gerenciar suprimentos.")));
        // Three saves were tried, and the one post is the attempt answered with 500; the missing
        // amount and the missing right sent nothing.
        QCOMPARE(h.fx.server.requestsTo("POST", "/api/supplies/expenses/upsert").size(), 1);
    }

    // Ids are read leniently here, unlike those of subtypes, items and variations: '7' gives 7 and
    // 3.9 is cut to 3. A result of 0 drops the category. A missing ativo counts as active, while
    // 0, false and the text FALSE all hide it.
    void normalizeCategories_data() {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<qint64>("id");  // 0: not offered
        QTest::newRow("text id") << QByteArray("{'id': '7', 'nome': 'A'}") << qint64(7);
        QTest::newRow("fraction truncated") << QByteArray("{'id': 3.9}") << qint64(3);
        QTest::newRow("zero") << QByteArray("{'id': 0}") << qint64(0);
        QTest::newRow("not a number") << QByteArray("{'id': 'abc'}") << qint64(0);
        QTest::newRow("inactive 0") << QByteArray("{'id': 4, 'ativo': 0}") << qint64(0);
        QTest::newRow("inactive false") << QByteArray("{'id': 4, 'ativo': false}") << qint64(0);
        QTest::newRow("inactive FALSE") << QByteArray("{'id': 4, 'ativo': 'FALSE'}") << qint64(0);
        QTest::newRow("no ativo") << QByteArray("{'id': 4}") << qint64(4);
        QTest::newRow("ativo 1") << QByteArray("{'id': 4, 'ativo': 1}") << qint64(4);
    }
    void normalizeCategories() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(QByteArray, category);
        QFETCH(qint64, id);
        const QList<JsonObject> out =
            NovaDespesaWizardController::normalizeCategories({d::j(category.constData())});
        QCOMPARE(out.size(), id ? 1 : 0);
        // The id is rewritten as an integer, so even the text '7' comes out as a number and later
        // comparisons by id work.
        if (id) QCOMPARE(out.first().variant("id"), QVariant(qlonglong(id)));
    }

    // Flags and badges follow different rules. A flag accepts true or the text TRUE, and the
    // recurring one also the number 1, while a badge appears for a real true. Hence 'TRUE'
    // switches stock on without a badge, and sugere_recorrente 1 switches recurring on without
    // showing Mensal.
    void subtypeFlags_data() {
        QTest::addColumn<QByteArray>("subtipo");
        QTest::addColumn<bool>("estoque");
        QTest::addColumn<bool>("recorrente");
        QTest::addColumn<QString>("badges");
        QTest::newRow("stock, recurring 1")
            << QByteArray("{'id': 1, 'controla_estoque': true, 'sugere_recorrente': 1}") << false << true
            << QStringLiteral("Estoque");
        QTest::newRow("stock as text TRUE")
            << QByteArray("{'id': 1, 'controla_estoque': 'TRUE'}") << true << false << QString();
        QTest::newRow("text 1 is not set")
            << QByteArray("{'id': 1, 'controla_estoque': '1'}") << false << false << QString();
        // Stock and recurring exclude each other. When a subtype asks for both, recurring wins and
        // stock stays off, although both badges are shown.
        QTest::newRow("both true") << QByteArray(
                                          "{'id': 1, 'controla_estoque': true, 'sugere_recorrente': true}")
                                   << false << true << QStringLiteral("Estoque • Mensal");
    }
    void subtypeFlags() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(QByteArray, subtipo);
        QFETCH(bool, estoque);
        QFETCH(bool, recorrente);
        QFETCH(QString, badges);
        test::FakeClock clock;
        NovaDespesaWizardController c(d::categorias(), {});
        // A row is put in beforehand so the test can see whether the choice clears it: rows
        // survive when the chosen subtype tracks stock and are emptied otherwise.
        c.setExpenseRows({DespesaRowItem{1, std::nullopt, 2.0, 3.0}});
        const JsonObject s = d::j(subtipo.constData());
        c.selecionarSubcategoria(s);
        QCOMPARE(c.state().tracksStock, estoque);
        QCOMPARE(c.state().recurring, recorrente);
        QCOMPARE(c.state().expenseRows.isEmpty(), !estoque);
        QCOMPARE(NovaDespesaWizardController::badgesDaSubcategoria(s), badges);
    }

    // The suggested description follows the subtype as long as the field still holds a suggestion.
    // Internet becomes Energia on the second choice, but once the user types a text, going back to
    // Internet leaves it alone.
    void theDescriptionSuggestion() {
        namespace d = nova_despesa_wizard_test_detail;
        test::FakeClock clock;
        NovaDespesaWizardController c(d::categorias(), {});
        c.selecionarCategoria(7);
        const QList<JsonObject> subs = c.subcategoriasDaCategoria();
        QCOMPARE(subs.size(), 4);
        c.selecionarSubcategoria(subs[0]);
        QCOMPARE(c.state().descricao, QStringLiteral("Internet"));
        c.selecionarSubcategoria(subs[1]);
        QCOMPARE(c.state().descricao, QStringLiteral("Energia"));
        c.setDescricao(QStringLiteral("Conta da Copel"));
        c.selecionarSubcategoria(subs[0]);
        QCOMPARE(c.state().descricao, QStringLiteral("Conta da Copel"));
        // A subtype without an integer id is shown but not chosen.
        c.selecionarSubcategoria(subs[3]);
        // Still 10, from the choice of subs[0] before: the subtype with id 5.0 was refused without
        // clearing the earlier selection.
        QCOMPARE(c.state().subcategoryId, std::optional<qint64>(10));
    }

    // goNext checks the current step and moves forward by one when it returns nothing; with a
    // message the step stays put. The calls below therefore depend on each other's order, walking
    // from step 0 to step 3 and back to 2.
    void stepChecks() {
        namespace d = nova_despesa_wizard_test_detail;
        test::FakeClock clock;
        NovaDespesaWizardController none({}, {});
        // With no categories there is nothing to preselect, so even the first step refuses.
        QCOMPARE(none.goNext(), std::optional(QStringLiteral("Selecione o tipo de despesa.")));
        NovaDespesaWizardController c(d::categorias(), {});
        c.selecionarCategoria(7);
        QCOMPARE(c.goNext(), std::nullopt);
        QCOMPARE(c.goNext(), std::optional(QStringLiteral("Selecione o subtipo da despesa.")));
        // Subtype 0 suggests recurring, which is what makes the day of the month matter on this
        // step: 32 is refused and 5 lets it pass.
        c.selecionarSubcategoria(c.subcategoriasDaCategoria()[0]);
        c.setRecurrenceDay(32);
        QCOMPARE(c.goNext(), std::optional(QStringLiteral("Informe o dia do mês (1 a 31).")));
        c.setRecurrenceDay(5);
        QCOMPARE(c.goNext(), std::nullopt);
        QCOMPARE(c.state().currentStep, 2);
        // Empty, zero, negative and non-numeric amounts share one message, and the step remains 2
        // throughout the loop.
        for (const char* bad : {"", "0", "-5", "abc"}) {
            c.setValor(QString::fromLatin1(bad));
            QCOMPARE(c.goNext(), std::optional(QStringLiteral("Informe o valor da despesa maior que zero.")));
        }
        c.setValor(QStringLiteral("1.500"));
        QCOMPARE(c.goNext(), std::nullopt);
        QCOMPARE(c.state().currentStep, 3);
        // Going back checks nothing and keeps the text as typed.
        c.goBack();
        QCOMPARE(c.state().currentStep, 2);
        QCOMPARE(c.state().valor, QStringLiteral("1.500"));
        // A stock purchase needs rows.
        c.selecionarSubcategoria(c.subcategoriasDaCategoria()[2]);
        // On the same step 2, a stock subtype is checked for rows, although the amount field still
        // holds 1.500. The check before saving repeats the rule with a shorter text.
        QCOMPARE(c.goNext(), std::optional(QStringLiteral("Adicione pelo menos um item à despesa.")));
        QCOMPARE(c.conferirAntesDeSalvar(), std::optional(QStringLiteral("Adicione pelo menos um item.")));
        // Tapping the category again clears the subtype, both switches and the rows.
        c.setExpenseRows({DespesaRowItem{1, std::nullopt, 2.0, 3.0}});
        c.selecionarCategoria(7);
        QVERIFY(!c.state().subcategoryId && !c.state().tracksStock && !c.state().recurring);
        QVERIFY(c.state().expenseRows.isEmpty());
    }

    // Items belong to a category by a numeric categoria_id, and an item needs an integer id to be
    // selected. The four items each hit a different side of these two rules.
    void theItemsForm() {
        namespace d = nova_despesa_wizard_test_detail;
        test::FakeClock clock;
        const QList<JsonObject> items{d::j("{'id': 'x', 'nome': 'Sem id', 'categoria_id': 7}"),
                                      d::j("{'id': 4, 'nome': 'Luva', 'categoria_id': 7}"),
                                      d::j("{'id': 5, 'nome': 'Bota', 'categoria_id': '7'}"),
                                      d::j("{'id': 6, 'nome': 'Papel', 'categoria_id': 3}")};
        NovaDespesaWizardController c(d::categorias(), items);
        // Opened on category 3: its first item is chosen.
        QCOMPARE(c.state().selectedItemId, std::optional<qint64>(6));
        c.selecionarCategoria(7);
        // The two are 'x' and 4: an item without a usable id is still listed, but the preselection
        // skips it.
        QCOMPARE(c.localItems().size(), 2);                            // the text "7" never matches
        QCOMPARE(c.state().selectedItemId, std::optional<qint64>(4));  // "x" is no id
        c.setQuantidade(QStringLiteral("0"));
        // A refused entry adds no row; both the quantity and the unit price must be above zero.
        QCOMPARE(
            c.adicionarItemNaLista(),
            std::optional(QStringLiteral("Selecione o item e informe quantidade e valor maiores que zero.")));
        QVERIFY(c.state().expenseRows.isEmpty());
        c.setQuantidade(QStringLiteral("2"));
        c.setValorUnitario(QStringLiteral("12,50"));
        QCOMPARE(c.adicionarItemNaLista(), std::nullopt);
        // Adding a row resets the form to quantity 1 and price 0, so the same entry cannot be
        // added again without typing a price.
        QCOMPARE(c.state().quantidade, QStringLiteral("1"));
        QCOMPARE(c.state().valorUnitario, QStringLiteral("0"));
        c.setValorUnitario(QStringLiteral("3"));
        QCOMPARE(c.adicionarItemNaLista(), std::nullopt);
        QCOMPARE(c.state().expenseRows.size(), 2);
        // The first row is 2 × 12.50 = 25 and the second 1 × 3 = 3, using the quantity left by the
        // reset. Removing row 0 leaves 3.
        QCOMPARE(c.computeTotal(), 28.0);
        c.removerLinha(0);
        QCOMPARE(c.computeTotal(), 3.0);
        QCOMPARE(c.state().expenseRows.first().variacaoId, std::nullopt);
    }

    // Expected bodies, byte for byte. Optional keys such as fornecedor, observacao,
    // subcategoria_id, dia_recorrencia and itens are left out when they do not apply, and an empty
    // login is sent as unknown.
    void theRecordAsSent_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("one-off, bare, no user")
            << QStringLiteral("bare") << QString()
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"valor_total\":150.0,\"usuario_login\":\"unknown\","
                   "\"categoria_id\":3,\"controla_estoque\":false,\"recorrente\":false}");
        // The ç is written as UTF-8 bytes, and the literal is split after \xA7 because a hex
        // escape takes in every hex digit that follows: the next letter, a, would otherwise become
        // part of it.
        QTest::newRow("one-off with supplier and notes")
            << QStringLiteral("notes") << QStringLiteral("ana")
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"fornecedor\":\"Papelaria\",\"valor_total\":1500.0,"
                   "\"usuario_login\":\"ana\",\"observacao\":\"Resmas • Entregue na balan\xC3\xA7"
                   "a\","
                   "\"categoria_id\":3,\"controla_estoque\":false,\"recorrente\":false}");
        QTest::newRow("monthly on day 5")
            << QStringLiteral("monthly") << QStringLiteral("ana")
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"valor_total\":99.9,\"usuario_login\":\"ana\","
                   "\"observacao\":\"Internet\",\"categoria_id\":7,\"subcategoria_id\":10,"
                   "\"controla_estoque\":false,\"recorrente\":true,\"dia_recorrencia\":5}");
        // The total is summed from the rows, 2 × 12.5 + 3 × 2 = 31, as no amount is typed. Inside
        // a row a missing variation is sent as null, unlike the top-level keys, which are dropped.
        QTest::newRow("stock purchase")
            << QStringLiteral("stock") << QStringLiteral("ana")
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"valor_total\":31.0,\"usuario_login\":\"ana\","
                   "\"observacao\":\"Luvas\",\"categoria_id\":7,\"subcategoria_id\":12,"
                   "\"controla_estoque\":true,\"recorrente\":false,\"itens\":["
                   "{\"item_id\":4,\"variacao_id\":9,\"quantidade\":2.0,\"valor_unitario\":12.5,"
                   "\"valor_total\":25.0},{\"item_id\":5,\"variacao_id\":null,\"quantidade\":3.0,"
                   "\"valor_unitario\":2.0,\"valor_total\":6.0}]}");
    }
    void theRecordAsSent() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(QString, kind);
        QFETCH(QString, login);
        QFETCH(QByteArray, expected);
        // Set before the wizard is built, since data_despesa is taken from the current date.
        test::FakeClock clock(QDateTime(QDate(2025, 3, 15), QTime(16, 20)));
        NovaDespesaWizardController c(d::categorias(), {});
        if (kind == QLatin1String("bare")) {
            c.setValor(QStringLiteral("150"));
            // Trimmed to nothing, so the supplier key is absent from the expected record.
            c.setFornecedor(QStringLiteral("   "));
        } else if (kind == QLatin1String("notes")) {
            // Brazilian notation: the dot groups thousands and the comma marks decimals, so this
            // is sent as 1500.0.
            c.setValor(QStringLiteral("1.500,00"));
            c.setFornecedor(QStringLiteral(" Papelaria "));
            // Description and notes are trimmed and joined with a bullet into the single
            // observacao field.
            c.setDescricao(QStringLiteral(" Resmas "));
            c.setObservacao(QStringLiteral("Entregue na balança "));
        } else if (kind == QLatin1String("monthly")) {
            c.selecionarCategoria(7);
            // No description is typed in this case; the Internet in observacao is the suggestion
            // taken from the subtype. The stock case gets Luvas the same way.
            c.selecionarSubcategoria(c.subcategoriasDaCategoria()[0]);
            c.setRecurrenceDay(5);
            c.setValor(QStringLiteral("99,90"));
        } else {
            c.selecionarCategoria(7);
            c.selecionarSubcategoria(c.subcategoriasDaCategoria()[2]);
            // The rows are set after the subtype, because choosing a category or a subtype that
            // does not track stock clears them.
            c.setExpenseRows({DespesaRowItem{4, 9, 2.0, 12.5}, DespesaRowItem{5, std::nullopt, 3.0, 2.0}});
        }
        QCOMPARE(c.registroDespesa(login), expected);
    }

    // Two variation reads overlap and the older one answers last. The reply for item 40 is held at
    // the server, item 41 is selected and read to the end, and then the old reply is let go.
    void aLateVariationAnswerIsDropped() {
        namespace d = nova_despesa_wizard_test_detail;
        d::ServerHarness h;
        h.fx.server.on("GET", "/api/supplies/items/40/variations", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, "[{\"id\": 400, \"descricao\": \"G\"}]");
            r.held = true;
            return r;
        });
        h.fx.server.onJson("GET", "/api/supplies/items/41/variations", 200,
                           "[{\"id\": 5.0, \"descricao\": \"Sem id\"}, {\"id\": 410, \"descricao\": \"M\"}]");
        const QList<JsonObject> itens{d::j("{'id': 40, 'nome': 'Luva', 'categoria_id': 3}"),
                                      d::j("{'id': 41, 'nome': 'Bota', 'categoria_id': 3}")};
        NovaDespesaWizardController c(h.services(), d::categorias(), itens);
        QCOMPARE(c.state().selectedItemId, std::optional<qint64>(40));
        QCoro::Task<void> slow = c.loadInlineVariations();
        // The request must have reached the server before the selection changes; otherwise the
        // first read might not be the held one, and releaseHeld would have nothing to release.
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 1; }));
        c.selecionarItem(41);
        test::await(c.loadInlineVariations());
        QCOMPARE(c.state().selectedVariationId, std::optional<qint64>(410));
        h.fx.server.releaseHeld(0);
        // Waiting for the slow read to finish makes the checks below meaningful: its answer has
        // been received by then and had its chance to overwrite the state.
        test::await(std::move(slow));
        // The answer for the item no longer selected changed nothing; the variation without an
        // integer id is not offered.
        QCOMPARE(c.state().variations.size(), 1);
        QCOMPARE(c.state().selectedVariationId, std::optional<qint64>(410));
        c.setValorUnitario(QStringLiteral("12,50"));
        // No message means the row was added, with item 41 and variation 410, which the title then
        // joins as item and variation.
        QVERIFY(!c.adicionarItemNaLista());
        QCOMPARE(c.tituloDaLinha(c.state().expenseRows.first()), QStringLiteral("Bota — M"));
    }

    // A failed read is not the same as an item without variations. Adding is blocked with the load
    // error, because a row taken now would be sent with a null variation even if the item has
    // some.
    void unreadVariationsAddNoRow() {
        namespace d = nova_despesa_wizard_test_detail;
        d::ServerHarness h;
        h.fx.server.onJson("GET", "/api/supplies/items/40/variations", 500, "{}");
        const QList<JsonObject> itens{d::j("{'id': 40, 'nome': 'Luva', 'categoria_id': 3}")};
        NovaDespesaWizardController c(h.services(), d::categorias(), itens);
        test::await(c.loadInlineVariations());
        const QString falha =
            QStringLiteral("Não foi possível carregar as variações do item. Tente novamente.");
        QVERIFY(c.state().variationsLoad.isFailed());
        c.setValorUnitario(QStringLiteral("12,50"));
        QCOMPARE(c.adicionarItemNaLista(), std::optional<QString>(falha));
        QVERIFY(c.state().expenseRows.isEmpty());
        // Read again once the server answers: the row is added with its variation.
        h.fx.server.onJson("GET", "/api/supplies/items/40/variations", 200,
                           "[{\"id\": 400, \"descricao\": \"G\"}]");
        test::await(c.loadInlineVariations());
        QVERIFY(c.state().variationsLoad.isLoaded());
        // The price typed before the failure is still in the form, so the same entry goes through
        // once the variations are loaded, with the first variation already selected.
        QCOMPARE(c.adicionarItemNaLista(), std::nullopt);
        QCOMPARE(c.state().expenseRows.first().variacaoId, std::optional<qint64>(400));
    }

    // Rows give the status of the item post and of the list read after it. A selected value of 0
    // means that no item ends up chosen.
    void creatingAnItem_data() {
        QTest::addColumn<int>("upsertStatus");
        QTest::addColumn<int>("readStatus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("selected");
        QTest::newRow("created") << 200 << 200 << QString() << qint64(52);
        QTest::newRow("refused") << 500 << 200 << QStringLiteral("Falha ao cadastrar o item.") << qint64(0);
        // The item is registered but the list could not be read again: no empty list replaces it
        // and the operator is told.
        QTest::newRow("re-read fails")
            << 200 << 503
            << QStringLiteral("Item cadastrado, mas não foi possível atualizar a lista de itens.")
            << qint64(0);
    }
    // The new item is found by looking through the re-read list, not by the id in the post's
    // reply: when the read fails, the reply still carried 52 and nothing is selected. Names match
    // without regard to case and outer spaces, and the category must be a number, which leaves 50
    // and 52; the last match wins.
    void creatingAnItem() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(int, upsertStatus);
        QFETCH(int, readStatus);
        QFETCH(QString, message);
        QFETCH(qint64, selected);
        d::ServerHarness h;
        h.fx.server.onJson("POST", "/api/supplies/items/upsert", upsertStatus, "{\"id\": 52}");
        // Two same-name items of the category: the last one is the new one.
        h.fx.server.onJson("GET", "/api/supplies/items", readStatus,
                           "[{\"id\": 50, \"nome\": \"luvas \", \"categoria_id\": 3},"
                           " {\"id\": 51, \"nome\": \"Luvas\", \"categoria_id\": \"3\"},"
                           " {\"id\": 52, \"nome\": \"LUVAS\", \"categoria_id\": 3}]");
        // Answers the variation request for whichever item gets selected, with an empty list.
        h.fx.server.onJson("GET", "/api/supplies/items/*", 200, "[]");
        NovaDespesaWizardController c(h.services(), d::categorias(), {});
        c.abrirNovoItem();
        c.setNovoItemNome(QStringLiteral("   "));
        // A name of spaces counts as empty and is refused before anything is sent, so the single
        // post counted further down belongs to the valid name.
        QCOMPARE(test::await(c.cadastrarNovoItem()),
                 std::optional(QStringLiteral("Informe o nome do novo item de despesa.")));
        QVERIFY(h.fx.server.requestsTo("POST", "/api/supplies/items/upsert").isEmpty());
        c.setNovoItemNome(QStringLiteral(" Luvas "));
        c.setNovoItemUnidade(QStringLiteral("CX"));
        const std::optional<QString> answer = test::await(c.cadastrarNovoItem());
        QCOMPARE(answer.value_or(QString()), message);
        const auto posts = h.fx.server.requestsTo("POST", "/api/supplies/items/upsert");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().body, QByteArray("{\"nome\":\"Luvas\",\"categoria_id\":3,\"unidade\":\"CX\","
                                                "\"controla_estoque\":false,\"ativo\":1}"));
        QCOMPARE(c.state().selectedItemId.value_or(0), selected);
        // The form stays open with its name after a refused post, so the user can retry. Once the
        // item is registered it closes and is cleared, even if the list could not be read again,
        // since a second press would register the item twice.
        QCOMPARE(c.state().creatingItem, upsertStatus != 200);
        QCOMPARE(c.state().novoItemNome.isEmpty(), upsertStatus == 200);
    }
};

// The .moc include has to stay below the class: for a Q_OBJECT class defined in a .cpp file, the
// generated code needs the full definition, and linking fails without it.
VK_TEST_CLASS(NovaDespesaWizardControllerTest)
#include "test_nova_despesa_wizard_controller.moc"
