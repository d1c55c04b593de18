/*
 * Runs loadPurchasePixBootstrap against a scripted HTTP server and checks which payee comes back
 * and which requests were made to find it. The first test awaits the call for several sales states
 * and counts the counterparty lookups, so a needless request fails as surely as a wrong payee. The
 * second starts the call as a task and lets a fake clock carry the order read through its
 * time-outs, then expects an error unless the order was answered. Both script the server before
 * starting the call.
 */
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/utils/purchase_finalize_rules.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;

namespace test_purchase_pix_bootstrap_detail {

// Builds the register answer for one payee. The name and key are pasted between JSON quotes
// without escaping, so a quote or backslash in either would break the body. The key type is fixed
// to email, so pass keys of that form.
QByteArray record(qint64 id, const char* name, const char* key) {
    return QByteArray(R"({"data":{"id":)") + QByteArray::number(id) + R"(,"nome_completo":")" + name +
           R"(","cpf_cnpj":"12345678909","pix_principal":{"chave_pix":")" + key +
           R"(","tipo_chave_pix":"email"}}})";
}

}  // namespace test_purchase_pix_bootstrap_detail

// Where "Finalizar compra" finds the payee it starts with: the edited order's header, else the
// supplier's linked payee, else the client's; a failed or empty lookup starts with nobody.
class PurchasePixBootstrapTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void sources_data() {
        QTest::addColumn<QString>("editing");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("orderStatus");
        QTest::addColumn<qint64>("expectedId");  // 0: nobody
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<int>("counterpartyLookups");
        // The supplier also has a payee (5), so the expected 31 with zero counterparty lookups
        // shows that the order's header settles the question before the supplier is asked.
        QTest::newRow("edited order's header") << "812"
                                               << "Ferro Velho Silva"
                                               << "" << 200 << qint64(31) << "pedido@pagamento.com" << 0;
        // Order 813 is read successfully but carries no pagamento_id. That counts as an answer, so
        // the supplier's payee 5 must not be filled in.
        QTest::newRow("edited order without a payee: no fallback") << "813"
                                                                   << "Ferro Velho Silva"
                                                                   << "" << 200 << qint64(0) << "" << 0;
        QTest::newRow("supplier's payee") << ""
                                          << "Ferro Velho Silva"
                                          << "Ana" << 200 << qint64(5) << "silva@pagamento.com" << 1;
        // Zeca gets a 404 and then an empty list, so the search goes on to Ana. That makes two
        // lookups, ending in payee 9.
        QTest::newRow("supplier without, the client's")
            << ""
            << "Zeca"
            << "Ana" << 200 << qint64(9) << "ana@pagamento.com" << 2;
        // This supplier text stands for no supplier at all: the single lookup counted is the one
        // for the client.
        QTest::newRow("unknown supplier, the client's")
            << ""
            << "Não identificado"
            << "Ana" << 200 << qint64(9) << "ana@pagamento.com" << 1;
        // The supplier already gave nothing, and asking for the same name again as client would
        // make the count 2.
        QTest::newRow("client is the supplier: asked once") << ""
                                                            << "Zeca"
                                                            << "Zeca" << 200 << qint64(0) << "" << 1;
        QTest::newRow("nobody selected") << ""
                                         << ""
                                         << "" << 200 << qint64(0) << "" << 0;
    }
    void sources() {
        namespace d = test_purchase_pix_bootstrap_detail;
        QFETCH(QString, editing);
        QFETCH(QString, supplier);
        QFETCH(QString, client);
        QFETCH(int, orderStatus);
        QFETCH(qint64, expectedId);
        QFETCH(QString, expectedKey);
        QFETCH(int, counterpartyLookups);
        test::SalesHarness h;
        test::FakeApiServer& server = h.fx.server;
        server.onJson("GET", "/api/orders/812", orderStatus,
                      R"({"numero_pedido":812,"tipo":"compra","pagamento_id":31,"nome_pix":"Pedido Pago",)"
                      R"("chave_pix":"pedido@pagamento.com","tipo_chave_pix":"email"})");
        server.onJson("GET", "/api/orders/813", 200, R"({"numero_pedido":813,"tipo":"compra"})");
        // Counts requests for one named counterparty. The list request has its own answer below
        // and adds nothing, which is why a supplier found in neither place still counts once.
        int lookups = 0;
        server.on("GET", "/api/clients/*", [&lookups](const test::RecordedRequest& r) {
            ++lookups;
            if (r.path.endsWith(QStringLiteral("/Ferro Velho Silva")))
                return test::FakeResponse::json(200,
                                                R"({"id":1,"nome":"Ferro Velho Silva","pagamento_id":5})");
            if (r.path.endsWith(QStringLiteral("/Ana")))
                return test::FakeResponse::json(200, R"({"id":2,"nome":"Ana","pagamento_id":9})");
            return test::FakeResponse::json(404, R"({"message":"não encontrado"})");
        });
        // A counterparty without a register is looked for in the list, which answers with none.
        server.onJson("GET", "/api/clients", 200, "[]");
        server.onJson("GET", "/api/usuarios-pagamento/5", 200, d::record(5, "Silva", "silva@pagamento.com"));
        server.onJson("GET", "/api/usuarios-pagamento/9", 200, d::record(9, "Ana", "ana@pagamento.com"));

        SalesState state;
        // Blank columns leave the state's field untouched, so the call sees an absent selection
        // and not an empty name.
        if (!editing.isEmpty()) state.editingOrderNumber = editing;
        if (!supplier.isEmpty()) state.selectedSupplier = supplier;
        if (!client.isEmpty()) state.selectedClient = client;
        const ReadResult<std::optional<PixInfo>> read = await(loadPurchasePixBootstrap(*h.controller, state));
        // Finding nobody is still a successful read, so this must hold for the expectedId 0 rows
        // too. QVERIFY leaves the test on failure, which keeps value() from being reached on an
        // error.
        QVERIFY(read);
        const std::optional<PixInfo>& found = read.value();
        QCOMPARE(found.has_value(), expectedId != 0);
        if (found) {
            QCOMPARE(found->id, std::optional<qint64>(expectedId));
            QCOMPARE(found->key, expectedKey);
        }
        QCOMPARE(lookups, counterpartyLookups);
    }

    // An edited order that could not be read is a failure, never "the order had no payee": the
    // dialog would close the purchase without the payee it had. Nothing is looked up instead.
    void editedOrderUnread_data() {
        // The column has to exist before addReadRows adds its rows, and its name and type must
        // match the QFETCH in the test.
        QTest::addColumn<int>("status");
        test::addReadRows();
    }
    void editedOrderUnread() {
        namespace d = test_purchase_pix_bootstrap_detail;
        QFETCH(int, status);
        test::FakeClock clock;
        test::SalesHarness h;
        test::FakeApiServer& server = h.fx.server;
        server.on("GET", "/api/orders/812", [status](const test::RecordedRequest&) {
            if (status == test::kAnswered)
                return test::FakeResponse::json(
                    200, R"({"numero_pedido":812,"tipo":"compra","pagamento_id":31,"nome_pix":"Pedido Pago",)"
                         R"("chave_pix":"pedido@pagamento.com","tipo_chave_pix":"email"})");
            return test::failingAnswer(status);
        });
        // The supplier is given a working payee on purpose: if the failed order read fell through
        // to the supplier, payee 5 would be requested and the check below would fail.
        server.onJson("GET", "/api/clients/*", 200,
                      R"({"id":1,"nome":"Ferro Velho Silva","pagamento_id":5})");
        server.onJson("GET", "/api/usuarios-pagamento/5", 200, d::record(5, "Silva", "silva@pagamento.com"));
        SalesState state;
        state.editingOrderNumber = QStringLiteral("812");
        state.selectedSupplier = QStringLiteral("Ferro Velho Silva");
        // Started and not awaited, because the helper has to watch the done flag and the number of
        // order requests while the read is still pending.
        auto read = test::startTask(loadPurchasePixBootstrap(*h.controller, state));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return read->done; },
            [&] { return int(server.requestsTo("GET", "/api/orders/812").size()); }, status));
        QVERIFY(server.requestsTo("GET", "/api/usuarios-pagamento/5").isEmpty());
        // The answered row is the control: with the same state and server, a readable order does
        // yield its payee, so the failures in the other rows come from the order's answer.
        if (status == test::kAnswered) {
            QVERIFY(*read->result);
            QCOMPARE(read->result->value()->key, QStringLiteral("pedido@pagamento.com"));
            return;
        }
        QVERIFY(!*read->result);
        QCOMPARE(read->result->error(),
                 QStringLiteral("Não foi possível consultar o pedido 812. Tente novamente."));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, at
// the end.
VK_TEST_CLASS(PurchasePixBootstrapTest)
#include "test_purchase_pix_bootstrap.moc"
