/*
 * Drives the production wizard from the type choice to the posted request against a fake server,
 * checking state, messages and the JSON body. Before each test a signed-in fixture is built and a
 * handler registered for the production endpoint; the tests then create the controller on that
 * fixture, either bare or filled in up to the review. The handler takes its status and body from
 * members when a request arrives, so a test may change them any time before submitting. Messages
 * and success signals are collected in lists that start empty for each test.
 */
#include "presentation/features/inventory/controller/production_controller.h"
#include "presentation/features/inventory/utils/production_rules.h"
#include "production_test_support.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;
namespace pt = vk::production_test;

class ProductionControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Built on the fixture's data source, so it is declared after m_fx: members are destroyed in
    // reverse order, which ends the controller first.
    std::unique_ptr<ProductionController> m_controller;
    QStringList m_messages;
    QStringList m_produced;
    // Empty means that no login is remembered, in which case the signed-in login "joana" is
    // expected in the request.
    std::optional<QString> m_remembered;
    int m_status = 200;
    QByteArray m_answer = "{\"ok\":true,\"producao_id\":31}";

    // Needs init() to have run, because it dereferences m_fx. The returned reference lasts until
    // the next make() or cleanup(), since the member owns the controller and a second call
    // replaces it.
    ProductionController& make() {
        ProductionController::Services services;
        services.showMessage = [this](QString text) { m_messages << text; };
        services.signedInLogin = [] { return std::optional<QString>(QStringLiteral("joana")); };
        // A coroutine lambda reaches its captures through the closure object, so the stored
        // function must outlive any call still suspended.
        services.rememberedLogin = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return m_remembered;
        };
        m_controller =
            std::make_unique<ProductionController>(pt::catalogue(), *m_fx->dataSource, std::move(services));
        connect(m_controller.get(), &ProductionController::produced, this,
                [this](const QString& message) { m_produced << message; });
        return *m_controller;
    }

    // A dismantling of 100 kg of 10 into 60 of 20 and 25.5 of 30, up to the review.
    ProductionController& dismantlingToReview() {
        // The four primaryAction() calls each depend on the values entered before them; moving a
        // setter past its call would leave the wizard on an earlier step. Tests that use this
        // helper rely on its exact figures: 100 - 60 - 25.5 leaves a loss of 14.5.
        ProductionController& c = make();
        c.selecionarTipo(ProducaoTipo::desmanche);
        c.primaryAction();
        c.setOrigem(pt::byCode("10"));
        c.setOrigemQuantidade(QStringLiteral("100"));
        c.primaryAction();
        c.setSaidaSelecionada(pt::byCode("20"));
        c.setSaidaQuantidade(QStringLiteral("60"));
        c.adicionarSaidaDesmanche();
        c.setSaidaSelecionada(pt::byCode("30"));
        // Typed with a decimal comma on purpose; the request must carry the number 25.5.
        c.setSaidaQuantidade(QStringLiteral("25,5"));
        c.adicionarSaidaDesmanche();
        c.primaryAction();
        // No cost type is chosen here, so the posted entry shows the default, MAO_OBRA.
        c.setCustoValor(QStringLiteral("20"));
        // The padding here and in the note below proves trimming: the state holds "diária" and the
        // request "lote 7".
        c.setCustoDescricao(QStringLiteral("  diária  "));
        c.addCusto();
        c.setObservacao(QStringLiteral(" lote 7 "));
        c.primaryAction();
        return c;
    }

  private Q_SLOTS:
    // Qt Test runs this before every test function and every data row on the same object, so
    // whatever a test changes in the members must be reset here.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_messages.clear();
        m_produced.clear();
        m_remembered.reset();
        m_status = 200;
        m_answer = "{\"ok\":true,\"producao_id\":31}";
        // Captures this rather than copies of the values, so the status and body set later by a
        // test still apply.
        m_fx->server.on("POST", "/api/materials/production", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(m_status, m_answer);
        });
    }
    void cleanup() {
        // The controller goes first because it was constructed with the data source that the
        // fixture owns.
        m_controller.reset();
        m_fx.reset();
    }

    // Entering the costs step fills the remainder; coming back from the review fills it again.
    void remainderIsFilledOnEveryEntry() {
        ProductionController& c = dismantlingToReview();
        QCOMPARE(c.state().step, WizardStep::confirmar);
        QCOMPARE(c.state().faltouQuantidade, QStringLiteral("14,50"));
        // Two outputs were added, so the key stands at 2, and the selection is cleared after each
        // one is taken.
        QCOMPARE(c.state().saidaSearchKey, 2);
        QVERIFY(!c.state().saidaSelecionada);
        c.voltar();
        // A typed 3 does not survive leaving the step and returning: the remainder is worked out
        // again as 14,50.
        c.setFaltouQuantidade(QStringLiteral("3"));
        c.go(WizardStep::confirmar);
        c.voltar();
        QCOMPARE(c.state().step, WizardStep::custosPerda);
        QCOMPARE(c.state().faltouQuantidade, QStringLiteral("14,50"));
        // Going back all the way keeps everything.
        c.voltar();
        // Going back changes the step only; both outputs, the cost and the source quantity must
        // still be there at the type choice.
        c.voltar();
        c.voltar();
        c.voltar();
        QCOMPARE(c.state().step, WizardStep::escolherTipo);
        QCOMPARE(c.state().targets.size(), 2);
        QCOMPARE(c.state().custos.size(), 1);
        QCOMPARE(c.state().custos.first().descricao, QStringLiteral("diária"));
        QCOMPARE(c.state().origemQuantidade, QStringLiteral("100"));
    }

    void stepsRefuseBrokenRules() {
        ProductionController& c = make();
        c.selecionarTipo(ProducaoTipo::desmanche);
        c.primaryAction();
        // The first press leaves the type choice; this one is refused because no source is chosen,
        // so the step stays and exactly one message appears.
        c.primaryAction();
        QCOMPARE(c.state().step, WizardStep::origem);
        QCOMPARE(m_messages, QStringList{"Selecione o material de origem."});
        // Zero counts as no value. The refused text stays in the field so that the user can
        // correct it, and no cost is added.
        c.setCustoValor(QStringLiteral("0"));
        c.addCusto();
        QCOMPARE(m_messages.last(), QStringLiteral("Informe o valor do custo adicional."));
        QVERIFY(c.state().custos.isEmpty());
        QCOMPARE(c.state().custoValor, QStringLiteral("0"));
    }

    // A press takes no reclassification: choosing it drops one already chosen.
    void pressDropsReclassification() {
        ProductionController& c = make();
        c.selecionarTipo(ProducaoTipo::desmanche);
        c.setDestinoPerda(QStringLiteral("REPROCESSADA"));
        c.setMaterialReclassificacao(pt::byCode("40"));
        c.voltar();
        c.selecionarTipo(ProducaoTipo::prensa);
        QCOMPARE(c.state().destinoPerda, QStringLiteral("DESCARTADA"));
        QVERIFY(!c.state().materialReclassificacao);
        // The rule also holds after the type is chosen: under a press this destination is ignored
        // and the current one stays.
        c.setDestinoPerda(QStringLiteral("REPROCESSADA"));
        QCOMPARE(c.state().destinoPerda, QStringLiteral("DESCARTADA"));
        // A recovered value belongs to a sold loss, so moving from VENDIDA to DESCARTADA puts the
        // 9 back to "0".
        c.setDestinoPerda(QStringLiteral("VENDIDA"));
        c.setValorRecuperado(QStringLiteral("9"));
        c.setDestinoPerda(QStringLiteral("DESCARTADA"));
        QCOMPARE(c.state().valorRecuperado, QStringLiteral("0"));
    }

    // One production posted with the body the server expects.
    void submitPostsTheProduction_data() {
        QTest::addColumn<std::optional<QString>>("remembered");
        QTest::addColumn<QString>("usuario");
        QTest::newRow("remembered login") << std::optional<QString>(QStringLiteral("maria")) << "maria";
        // The signed-in login is "joana" in both rows, so the first row shows that a remembered
        // login wins and this one shows the fallback.
        QTest::newRow("signed-in user") << std::optional<QString>() << "joana";
    }
    void submitPostsTheProduction() {
        QFETCH(std::optional<QString>, remembered);
        QFETCH(QString, usuario);
        m_remembered = remembered;
        if (remembered) test::await(AuthPreferences::saveCredentials(*remembered, QStringLiteral("x")));
        ProductionController& c = dismantlingToReview();
        test::await(c.submit());
        QCOMPARE(m_produced, QStringList{"Desmanche registrado."});
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!c.state().submitting);
        const QList<test::RecordedRequest> posts =
            m_fx->server.requestsTo("POST", "/api/materials/production");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
        QCOMPARE(body.value("tipo_producao").toString(), QStringLiteral("DESMANCHE"));
        // Quantities typed as text must arrive as JSON numbers, with each output in the order it
        // was added.
        QCOMPARE(body.value("source").toObject(), (QJsonObject{{"code", "10"}, {"quantity", 100}}));
        QCOMPARE(body.value("targets").toArray(),
                 (QJsonArray{QJsonObject{{"code", "20"}, {"quantity", 60}},
                             QJsonObject{{"code", "30"}, {"quantity", 25.5}}}));
        QCOMPARE(body.value("usuario").toString(), usuario);
        // Stays empty even in the row that stored credentials. toString() also yields an empty
        // string for a missing key, so this does not tell the two apart.
        QCOMPARE(body.value("senha").toString(), QString());
        QCOMPARE(body.value("descricao").toString(), QStringLiteral("lote 7"));
        QCOMPARE(body.value("custos_adicionais").toArray(),
                 (QJsonArray{QJsonObject{{"tipo", "MAO_OBRA"}, {"descricao", "diária"}, {"valor", 20}}}));
        QCOMPARE(body.value("perda").toObject(),
                 (QJsonObject{{"quantidade", 14.5}, {"destino", "DESCARTADA"}, {"valor_recuperado", 0}}));
        // The members of each part reach the server in the order the server lists them.
        const JsonObject raw = JsonObject::parse(posts.first().body);
        // QJsonObject sorts its keys, so the comparisons above cannot see member order; the raw
        // bytes are parsed again with JsonObject for that.
        QCOMPARE(raw.object("source").keys(), (QStringList{"code", "quantity"}));
        QCOMPARE(raw.list("targets").first().keys(), (QStringList{"code", "quantity"}));
        QCOMPARE(raw.list("custos_adicionais").first().keys(), (QStringList{"tipo", "descricao", "valor"}));
        QCOMPARE(raw.object("perda").keys(), (QStringList{"quantidade", "destino", "valor_recuperado"}));
    }

    // A refused production keeps the wizard on the review with everything entered.
    void failuresKeepEverything_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("detail") << 422 << QByteArray("{\"detail\":\"Saldo insuficiente na origem\"}")
                                << "Saldo insuficiente na origem";
        // A 200 with "ok" true is still a failure when an error text comes with it, and that text
        // is shown.
        QTest::newRow("ok with error")
            << 200 << QByteArray("{\"ok\":true,\"error\":\"Material bloqueado\"}") << "Material bloqueado";
        QTest::newRow("no success key")
            << 200 << QByteArray("{\"mensagem\":\"?\"}") << "Falha ao registrar produção.";
        // An empty message in this table means that the wording is left open: the test then asks
        // only for some non-empty text.
        QTest::newRow("error without a body") << 500 << QByteArray("oops") << "";
    }
    void failuresKeepEverything() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        m_status = status;
        m_answer = answer;
        ProductionController& c = dismantlingToReview();
        // A copy, not a reference, so that it keeps the values from before the submit for the
        // whole-state comparison at the end.
        const ProductionState before = c.state();
        test::await(c.submit());
        QVERIFY(m_produced.isEmpty());
        QCOMPARE(m_messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(m_messages.first(), message);
        else
            QVERIFY(!m_messages.first().isEmpty());
        QCOMPARE(c.state(), before);
    }

    // The review's checks run again before anything is sent.
    void submitChecksAgain() {
        ProductionController& c = dismantlingToReview();
        // The steps were passed with 100, which the stock covers. Raising it to 150 on the review
        // means only a check inside submit() can stop the request.
        c.setOrigemQuantidade(QStringLiteral("150"));
        test::await(c.submit());
        QCOMPARE(m_messages, QStringList{"Quantidade maior que o estoque disponível."});
        QVERIFY(m_fx->server.requestsTo("POST", "/api/materials/production").isEmpty());
    }
};

VK_TEST_CLASS(ProductionControllerTest)
#include "test_production_controller.moc"
