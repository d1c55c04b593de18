/*
 * Tests the steps around granting a client credit: spotting a grant among a purchase's payment
 * parts, finding the client's key, deciding before the grant and linking the movement after it.
 * executarAntesDaConcessao simulates the credit on the server, takes the decision from a prompt
 * and registers the request. Later vincularAposConfirmacaoCaixa ties that request to the movement
 * named in the answer to the cash confirmation. Several tests check that nothing is sent when a
 * needed value is missing.
 */
#include "presentation/features/clients/utils/credito_concessao_flow.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_credito_concessao_flow_detail {

// As a coroutine of its own it copies its parameters into its frame, so the task does not depend
// on the lambda that made it; the counter behind asked must outlive it.
QCoro::Task<std::optional<bool>> answer(std::optional<bool> value, int* asked) {
    ++*asked;
    co_return value;
}

}  // namespace test_credito_concessao_flow_detail

class CreditoConcessaoFlowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void grantHiddenInThePurchaseParts_data() {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("amount");
        // The customer credit part is not added to a barter: only the 100 counts.
        QTest::newRow("barter wins") << QStringList{"permuta", "credito_cliente"} << QList<double>{100, 50}
                                     << "PERMUTA" << 100.0;
        // Without a barter the two parts are added up: 30 + 20 = 50.
        QTest::newRow("advance") << QStringList{"conta_corrente", "credito_cliente"} << QList<double>{30, 20}
                                 << "ADIANTAMENTO" << 50.0;
        QTest::newRow("cash only") << QStringList{"dinheiro"} << QList<double>{500} << "" << 0.0;
        // Half a cent is too little to count as a grant.
        QTest::newRow("tiny barter") << QStringList{"permuta"} << QList<double>{0.005} << "" << 0.0;
        // The negative part is left out, not netted: the amount is 20, not 10.
        QTest::newRow("negative skipped")
            << QStringList{"Permuta", "permuta"} << QList<double>{-10, 20} << "PERMUTA" << 20.0;
    }
    void grantHiddenInThePurchaseParts() {
        QFETCH(QStringList, methods);
        QFETCH(QList<double>, values);
        QFETCH(QString, type);
        QList<CashConfirmationPart> parts;
        for (int i = 0; i < methods.size(); ++i) parts.append(CashConfirmationPart{methods[i], values[i]});
        const auto grant = CreditoConcessaoFlow::concessaoNaCompra(parts);
        // An empty type in the row means that no grant is expected, and its amount is then not
        // looked at.
        QCOMPARE(bool(grant), !type.isEmpty());
        if (grant) {
            QCOMPARE(grant->first, type);
            QTEST(grant->second, "amount");
        }
    }

    void clientKey() {
        CashPaymentLookup payment;
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(std::nullopt, payment), std::optional<QString>());
        QVariantMap account{{"cliente_id", " 88 "}, {"clienteNome", "Ana"}};
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment), std::optional<QString>("88"));
        // The payment's own id goes before the account's 88.
        payment.clienteId = 5;
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment), std::optional<QString>("5"));
        payment.clienteId.reset();
        account = QVariantMap{{"clienteNome", "  Ana Maria "}};
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment),
                 std::optional<QString>("Ana Maria"));
        // Blank values count as missing, so the result is no key, not an empty one.
        account = QVariantMap{{"clienteId", "  "}, {"clienteNome", "   "}};
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment), std::optional<QString>());
        // The payment's own names come first, each only when the one before is absent.
        account = QVariantMap{{"clienteNome", "Conta"}};
        payment.cliente = QStringLiteral(" Beto ");
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment), std::optional<QString>("Beto"));
        payment.clientName = QStringLiteral(" Carla ");
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment), std::optional<QString>("Carla"));
        // A blank clientName is still present, so it hides both Beto and Conta; trimmed, it leaves
        // nothing, and there is no key.
        payment.clientName = QStringLiteral("   ");
        QCOMPARE(CreditoConcessaoFlow::resolveClientKey(account, payment), std::optional<QString>());
    }

    void skippedWithoutKeyOrAmount() {
        test::DataSourceFixture fx;
        fx.signIn();
        int asked = 0;
        QObject screen;
        CreditoConcessaoFlow::DecisionPrompt decide = [&asked](CreditoConcessaoSimulacao) {
            return test_credito_concessao_flow_detail::answer(true, &asked);
        };
        auto blank = test::await(CreditoConcessaoFlow::executarAntesDaConcessao(
            QStringLiteral("  "), &screen, *fx.dataSource, std::nullopt, QStringLiteral("PERMUTA"), 10,
            decide));
        auto zero = test::await(CreditoConcessaoFlow::executarAntesDaConcessao(
            QStringLiteral("7"), &screen, *fx.dataSource, std::nullopt, QStringLiteral("PERMUTA"), 0,
            decide));
        QCOMPARE(blank.status, CreditoConcessaoFlowStatus::skipped);
        QCOMPARE(zero.status, CreditoConcessaoFlowStatus::skipped);
        // Both calls stop before the simulation, so neither the server nor the prompt is troubled
        // with a grant that has no client or no amount.
        QVERIFY(fx.server.requests.isEmpty());
        QCOMPARE(asked, 0);
    }

    void acceptedWithoutOverrideWhenApproved() {
        test::DataSourceFixture fx;
        fx.signIn();
        // A conditional approval is still an approval, so accepting it sends no reason for an
        // override.
        fx.server.onJson("POST", "/api/clients/7/credito/simular", 200,
                         R"({"decisao":{"codigo":"APROVAR_CONDICIONAL","condicoes":["a","b"]}})");
        // Registering fails, yet the flow completes and keeps the simulation's conditions. The
        // failed request is sent once and not repeated.
        fx.server.onJson("POST", "/api/clients/7/credito/solicitar", 500, "{}");
        int asked = 0;
        QObject screen;
        CreditoConcessaoFlow::DecisionPrompt decide = [&asked](CreditoConcessaoSimulacao) {
            return test_credito_concessao_flow_detail::answer(true, &asked);
        };
        const auto result = test::await(CreditoConcessaoFlow::executarAntesDaConcessao(
            QStringLiteral("7"), &screen, *fx.dataSource, QStringLiteral("Compra caixa"),
            QStringLiteral("PERMUTA"), 120, decide));
        QCOMPARE(result.status, CreditoConcessaoFlowStatus::completed);
        QVERIFY(result.simulacao);
        QCOMPARE(result.simulacao->condicoes, (QStringList{"a", "b"}));  // registering gave nothing
        const auto registered = fx.server.requestsTo("POST", "/api/clients/7/credito/solicitar");
        QCOMPARE(registered.size(), 1);
        QVERIFY(!registered.first().body.contains("motivo_override"));
    }

    void linkAfterTheConfirmation_data() {
        QTest::addColumn<QByteArray>("answer");  // the confirmation's answer as the server sent it
        QTest::addColumn<std::optional<qint64>>("requestId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const QString linkPath = QStringLiteral("/api/clients/7/credito/solicitacoes/9/vincular");
        QTest::newRow("direct id") << QByteArray(R"({"creditoConcessaoMovimentoId":31})")
                                   << std::optional<qint64>(9) << linkPath
                                   << QByteArray(R"({"movimentoId":31})");
        // A whole number written with a decimal point is taken as an id and sent on as 31, not
        // 31.0.
        QTest::newRow("direct id as a real")
            << QByteArray(R"({"creditoConcessaoMovimentoId":31.0})") << std::optional<qint64>(9) << linkPath
            << QByteArray(R"({"movimentoId":31})");
        // A direct id of 0 is no movement, so the list is used and its first entry, 88, is taken.
        QTest::newRow("first of the list")
            << QByteArray(R"({"creditoConcessaoMovimentoId":0,)"
                          R"("creditoConcessaoMovimentos":[{"movimentoId":88},{"movimentoId":89}]})")
            << std::optional<qint64>(9) << linkPath << QByteArray(R"({"movimentoId":88})");
        // Only the first entry is looked at: a bare 88 has no movimentoId, and the search does not
        // go on to 89.
        QTest::newRow("first of the list is no movement")
            << QByteArray(R"({"creditoConcessaoMovimentos":[88,{"movimentoId":89}]})")
            << std::optional<qint64>(9) << "" << QByteArray();
        // The answer says the link is already made, so the usable id 31 is not sent.
        QTest::newRow("already linked")
            << QByteArray(R"({"creditoSolicitacaoVinculada":true,"creditoConcessaoMovimentoId":31})")
            << std::optional<qint64>(9) << "" << QByteArray();
        // Only a JSON true counts as linked; the text does not, so the request still goes out.
        QTest::newRow("linked as text is not linked")
            << QByteArray(R"({"creditoSolicitacaoVinculada":"true","creditoConcessaoMovimentoId":31})")
            << std::optional<qint64>(9) << linkPath << QByteArray(R"({"movimentoId":31})");
        // A request id of 0 is treated as none, which leaves nothing to link.
        QTest::newRow("no request") << QByteArray(R"({"creditoConcessaoMovimentoId":31})")
                                    << std::optional<qint64>(0) << "" << QByteArray();
        QTest::newRow("id as text is no id") << QByteArray(R"({"creditoConcessaoMovimentoId":"31"})")
                                             << std::optional<qint64>(9) << "" << QByteArray();
        QTest::newRow("answer not an object")
            << QByteArray("[31]") << std::optional<qint64>(9) << "" << QByteArray();
    }
    void linkAfterTheConfirmation() {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<qint64>, requestId);
        QFETCH(QString, path);
        test::DataSourceFixture fx;
        fx.signIn();
        // Any POST under the clients path is answered, so a wrong address shows up when rawPath is
        // compared and not as a failed call.
        fx.server.onJson("POST", "/api/clients/*", 200, "{}");
        test::await(CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(
            QStringLiteral(" 7 "), JsonObject::parse(answer), *fx.dataSource, requestId));
        // An empty path marks the rows where no link may be sent, so even one request is a
        // failure.
        if (path.isEmpty()) {
            QVERIFY(fx.server.requests.isEmpty());
            return;
        }
        QCOMPARE(fx.server.requests.size(), 1);
        // The client was passed with spaces around it; untrimmed, they would show in this path.
        QCOMPARE(fx.server.requests.first().rawPath, path);
        QTEST(fx.server.requests.first().body, "body");
    }
};

VK_TEST_CLASS(CreditoConcessaoFlowTest)
#include "test_credito_concessao_flow.moc"
