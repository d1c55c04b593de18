/*
 * Runs purchase, sale, partner and order-edit calls on the fixture's dataSource against a scripted
 * fake server, then checks the requests that were sent and the results that came back. A typical
 * test signs in, sets the acting user, scripts routes on fx.server, awaits one coroutine and reads
 * the recorded requests. Routes have to be scripted before the await that needs them. For a
 * purchase the flow has two steps: the answer to the order POST supplies the number and
 * authentication code that the payment POST then uses. Helpers in the detail namespace build
 * lines, parse recorded bodies and turn expected exceptions into values that can be compared.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/order_submission.h"
#include "domain/entities/order_summary.h"
#include "domain/entities/trade_lines.h"
#include "domain/errors/api_error.h"
#include "domain/errors/provisional_required_exception.h"
#include "infrastructure/sales/sales_support.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

// Needed so that paymentDataBody_data can store this type in a test table column and QFETCH can
// take it out again. The macro has to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(vk::OrderPaymentDataChange)

namespace test_order_submit_detail {

// Has no time zone argument, so it is local time and appears in bodies without a zone suffix. The
// 250 milliseconds show that the fraction is kept: the purchase test expects 09:15:30.250.
const QDateTime kWhen(QDate(2026, 3, 2), QTime(9, 15, 30, 250));

// The default material id makes the line complete, so no catalogue read is needed. Pass
// std::nullopt to force the look-up by name, or 0 for an id that is present but refused.
PurchaseLine line(const QString& material, double qty, double price, std::optional<qint64> materialId = 7) {
    PurchaseLine l;
    l.material = material;
    l.quantity = qty;
    l.unitPrice = price;
    l.saleUnitPrice = 9.5;
    l.materialId = materialId;
    return l;
}

// As with line(), the default id gives a valid line. A sale line passed std::nullopt is refused
// without a catalogue read, as saleLineChecks shows.
SaleLine saleLine(const QString& material, double qty, double price, std::optional<qint64> materialId = 3) {
    SaleLine l;
    l.material = material;
    l.quantity = qty;
    l.unitPrice = price;
    l.materialId = materialId;
    return l;
}

// Key order survives the parse, which is what lets keysOf check the order in which fields were
// sent.
Json bodyOf(const RecordedRequest& r) {
    return parseJson(r.body);
}

QByteArray canon(const Json& j) {
    return dumpJson(j);
}
// For expected text written as a literal in the test: it is parsed first, so a raw string may be
// broken over several lines.
QByteArray canon(const char* text) {
    return dumpJson(Json::parse(text));
}
// For expected text that comes from a test table column as bytes.
QByteArray canon(const QByteArray& text) {
    return dumpJson(Json::parse(text.toStdString()));
}

// Lists keys in stored order. QStringList comparison depends on order, so a test using this fails
// on a moved field as well as on a missing or extra one.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

// Awaits the task and gives the message of an ApiError. Other exceptions pass through and fail the
// test. A task that completes gives a marker text, so a comparison with an expected message fails
// readably instead of passing by accident.
template <typename T>
QString apiErrorOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const ApiError& e) {
        return e.message();
    }
    return QStringLiteral("<no ApiError>");
}

// Gives the server's answer carried by the exception. The empty result covers normal completion
// and any other exception alike, so it says that no confirmation was asked for, not that the
// submission succeeded.
template <typename T>
std::optional<QVariantMap> provisionalOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const ProvisionalRequiredException& e) {
        return e.answer();
    } catch (...) {
    }
    return std::nullopt;
}

// Built around edge cases: the code has blanks to trim, the item with id 0 has to be dropped, and
// the last item has ordemItem 0, which counts as no position. That item gets position 2 because it
// is the second one kept.
const QByteArray kOk =
    R"({"orderNumber": 501, "total": 30.0, "itemCount": 1, "type": "purchase", "authCode": " AB12 ",
        "insertedItems": [{"id": 9, "material_id": 7}, {"id": 0}, {"id": 10, "ordemItem": 0}]})";

// The acting user as the session store holds it after maria's login.
void actAsMaria() {
    // This id comes back as usuario_id in the order bodies. The saves go through static functions
    // and not through a fixture object, and each one is awaited before the next begins.
    vk::test::await(AuthPreferences::saveUserId(42));
    vk::test::await(AuthPreferences::setRememberMe(true));
    vk::test::await(AuthPreferences::saveCredentials(QStringLiteral("maria"), QStringLiteral("x")));
}

}  // namespace test_order_submit_detail

// Qt Test runs the private slots, and a slot named with the suffix _data fills the rows for the
// slot of the same name. Each test builds its own DataSourceFixture, so scripted routes and
// recorded requests do not leak from one test to the next.
class OrderSubmitOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:

    // Follows one fully filled purchase through both requests. Number 501 from the first answer
    // has to turn up in the path of the second, and the trimmed code AB12 in its body.
    void purchaseBodyAndPaymentRecord() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/orders", 201, test_order_submit_detail::kOk);
        fx.server.onJson("POST", "/api/orders/501/payment", 200, "{}");
        PurchasePayeeData payee;
        // Blanks around a value are trimmed, and a value made of blanks, like the bank name below,
        // has to be missing from the payment body altogether.
        payee.pixName = QStringLiteral("  Joao  ");
        payee.pixKey = QStringLiteral("joao@x.com");
        payee.bankName = QStringLiteral("   ");
        // Belongs to the order body, as responsavel_trouxe_pagamento_id. The expected payment
        // record further down does not contain it.
        payee.responsavelTrouxePagamentoId = 8;
        PurchaseSubmitExtras extras;
        // Sent trimmed and in upper case, as BAL-1.
        extras.balanceiroCodigo = QStringLiteral(" bal-1 ");
        // The trimmed value is used twice: as offline_uuid, and with the prefix "offline-" as the
        // requestId. Resubmitting the same offline order therefore repeats the same requestId.
        extras.offlineUuid = QStringLiteral("  uuid-1 ");
        // Quantity 2 at price 15 gives the total of 30.0 expected in the body. The weights agree
        // with it: 2.5 gross less 0.5 leaves 2.
        PurchaseLine l = test_order_submit_detail::line(QStringLiteral("Cobre"), 2, 15);
        l.pesoBruto = 2.5;
        l.descontoPeso = 0.5;
        l.tipoDesconto = ItemPesoDescontoTipo::tara;
        const QList<PurchaseLine> lines{l};
        // The flag after the key is what puts modo_restrito in the body. payeeAndBroughtBy passes
        // false there and checks that the field is absent.
        const OrderSubmissionResult r = vk::test::await(
            fx.dataSource->submitPurchase(QStringLiteral("Joao"), 12, lines, test_order_submit_detail::kWhen,
                                          QStringLiteral(" key-1 "), true, payee, extras));

        QCOMPARE(r.orderNumber, 501);
        QCOMPARE(r.authenticationCode, std::optional<QString>(QStringLiteral("AB12")));
        QCOMPARE(r.insertedItems.size(), 2);
        QCOMPARE(r.insertedItems[0], (InsertedOrderItem{9, 1, 7}));
        // Neither an ordemItem of 0 nor the dropped item before it affects the result: positions
        // here count the items kept. Reading a stored order counts differently, see
        // insertedItemsOfAStoredOrder.
        QCOMPARE(r.insertedItems[1], (InsertedOrderItem{10, 2, std::nullopt}));

        const auto posts = fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 1);
        // The key is trimmed before it becomes a header, so " key-1 " and "key-1" are the same
        // submission to the server.
        QCOMPARE(posts[0].header("Idempotency-Key"), QByteArray("key-1"));
        const Json body = test_order_submit_detail::bodyOf(posts[0]);
        // Pins the field order as well as the set of fields. A field added to the purchase body
        // has to be added here in its place.
        QCOMPARE(test_order_submit_detail::keysOf(body),
                 (QStringList{"type", "supplier", "client_id", "total", "items", "timestamp",
                              "responsavel_trouxe_pagamento_id", "balanceiro_codigo", "modo_restrito",
                              "offline_origin", "offline_uuid", "requestId", "usuario_id", "usuario"}));
        QCOMPARE(body["total"].get<double>(), 30.0);
        QCOMPARE(body["timestamp"].get<std::string>(), "2026-03-02T09:15:30.250");
        QCOMPARE(body["balanceiro_codigo"].get<std::string>(), "BAL-1");
        QCOMPARE(body["offline_uuid"].get<std::string>(), "uuid-1");
        QCOMPARE(body["requestId"].get<std::string>(), "offline-uuid-1");
        QCOMPARE(body["usuario_id"].get<int>(), 42);
        // The weight and discount fields each go out under two spellings, snake case and camel
        // case, so a change to one has to be made to the other.
        QCOMPARE(test_order_submit_detail::keysOf(body["items"][0]),
                 (QStringList{"material", "quantity", "unitPrice", "saleUnitPrice", "valor_venda", "total",
                              "material_id", "peso_bruto", "pesoBruto", "desconto_peso", "descontoPeso",
                              "tipo_desconto", "tipoDesconto"}));
        QCOMPARE(body["items"][0]["tipoDesconto"].get<std::string>(), "TARA");

        const auto payment = fx.server.requestsTo("POST", "/api/orders/501/payment");
        QCOMPARE(payment.size(), 1);
        // The supplier name passed to submitPurchase fills nome_fornecedor. There is no bank
        // field, since the bank name was blank.
        QCOMPARE(
            test_order_submit_detail::canon(test_order_submit_detail::bodyOf(payment[0])),
            test_order_submit_detail::canon(R"({"authCode":"AB12","nome_pix":"Joao","chave_pix":"joao@x.com",
                                                     "nome_fornecedor":"Joao"})"));
    }

    // Covers how the payee and the person who brought the payment interact. With a payee id the
    // payment record holds that id and no supplier name; without one it falls back to the
    // supplier's name.
    void payeeAndBroughtBy_data() {
        QTest::addColumn<std::optional<qint64>>("payeeId");
        QTest::addColumn<std::optional<qint64>>("broughtBy");
        QTest::addColumn<QByteArray>("expectedPayment");
        QTest::addColumn<bool>("broughtBySent");
        // Both ids are 5, so the second would say nothing new and is left out of the order body.
        // In the next row 5 and 6 differ, and it is sent.
        QTest::newRow("payee equals brought-by")
            << std::optional<qint64>(5) << std::optional<qint64>(5)
            << QByteArray(R"({"authCode":"AB12","pagamento_id":5})") << false;
        QTest::newRow("payee and other brought-by")
            << std::optional<qint64>(5) << std::optional<qint64>(6)
            << QByteArray(R"({"authCode":"AB12","pagamento_id":5})") << true;
        // A brought-by id of 0 counts as none and is not sent. The blank key set in the test body
        // has to be left out too, which leaves the code and the supplier name.
        QTest::newRow("no payee, blank data")
            << std::optional<qint64>() << std::optional<qint64>(0)
            << QByteArray(R"({"authCode":"AB12","nome_fornecedor":"Joao"})") << false;
    }
    void payeeAndBroughtBy() {
        QFETCH(std::optional<qint64>, payeeId);
        QFETCH(std::optional<qint64>, broughtBy);
        QFETCH(QByteArray, expectedPayment);
        QFETCH(bool, broughtBySent);
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/orders", 201, test_order_submit_detail::kOk);
        fx.server.onJson("POST", "/api/orders/501/payment", 200, "{}");
        PurchasePayeeData payee;
        payee.pagamentoId = payeeId;
        payee.responsavelTrouxePagamentoId = broughtBy;
        // Present in each row, so the expected payment bodies also prove that a blank key is never
        // sent as chave_pix.
        payee.pixKey = QStringLiteral(" ");
        const QList<PurchaseLine> lines{test_order_submit_detail::line(QStringLiteral("Cobre"), 1, 1)};
        vk::test::await(fx.dataSource->submitPurchase(
            QStringLiteral("Joao"), 12, lines, test_order_submit_detail::kWhen, std::nullopt, false, payee));
        const Json body =
            test_order_submit_detail::bodyOf(fx.server.requestsTo("POST", "/api/orders").first());
        QCOMPARE(body.contains("responsavel_trouxe_pagamento_id"), broughtBySent);
        QCOMPARE(body.contains("pagamento_id"), payeeId.has_value());
        QVERIFY(!body.contains("modo_restrito"));
        // Without an offline uuid the requestId is generated, so the test can check just its two
        // ends. The suffix is 0 when no existing order is named; recoveryKeepsOneKey names order
        // 88 and gets -88.
        QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).startsWith("purchase-"));
        QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).endsWith("-0"));
        QCOMPARE(test_order_submit_detail::canon(test_order_submit_detail::bodyOf(
                     fx.server.requestsTo("POST", "/api/orders/501/payment").first())),
                 test_order_submit_detail::canon(expectedPayment));
    }

    // The payment request is left out when there is nothing to put in it: the answer has no
    // authCode, the supplier name is blank and the payee data is empty. Any one of these being
    // filled could give the record content.
    void noPaymentRecordWhenNothingToStore() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 501})");
        const QList<PurchaseLine> lines{test_order_submit_detail::line(QStringLiteral("Cobre"), 1, 1)};
        vk::test::await(fx.dataSource->submitPurchase(
            QStringLiteral(" "), 12, lines, test_order_submit_detail::kWhen, std::nullopt, false, {}));
        // Counts requests to all paths, so it rules out a catalogue read as well as a payment
        // record.
        QCOMPARE(fx.server.requests.size(), 1);
    }

    // Each row breaks one rule and leaves the rest valid, so the message shows which check refused
    // the order. The values sit at or just past the limits: id 0, quantity 0 and price -0.01.
    void lineChecks_data() {
        QTest::addColumn<qint64>("supplierId");
        QTest::addColumn<PurchaseLine>("bad");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier") << qint64(0) << test_order_submit_detail::line("A", 1, 1)
                                  << "Fornecedor invalido: client_id ausente.";
        // An id of 0 is reported as missing, although the optional holds a value.
        QTest::newRow("material id") << qint64(1) << test_order_submit_detail::line("Latao", 1, 1, 0)
                                     << "Item de compra invalido: material_id ausente para Latao.";
        QTest::newRow("quantity") << qint64(1) << test_order_submit_detail::line("Latao", 0, 1)
                                  << "Quantidade invalida na compra para Latao.";
        QTest::newRow("price") << qint64(1) << test_order_submit_detail::line("Latao", 1, -0.01)
                               << "Valor unitario invalido na compra para Latao.";
    }
    // The faulty line comes second, after a valid one, so a check that looked at the first line
    // alone would let it through.
    void lineChecks() {
        QFETCH(qint64, supplierId);
        QFETCH(PurchaseLine, bad);
        QFETCH(QString, message);
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        const QList<PurchaseLine> lines{test_order_submit_detail::line("Cobre", 1, 1), bad};
        QCOMPARE(test_order_submit_detail::apiErrorOf(fx.dataSource->submitPurchase(
                     "X", supplierId, lines, test_order_submit_detail::kWhen, std::nullopt, false, {})),
                 message);
        // The refusal has to come before the POST; otherwise the server could store an order the
        // desk believes was rejected.
        QVERIFY(fx.server.requestsTo("POST", "/api/orders").isEmpty());
    }

    // The same faulty line is used in both calls. With client id 0 the client message wins, which
    // fixes the order of the checks: client first, then lines.
    void saleLineChecks() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Aco", 1, 1, std::nullopt)};
        QCOMPARE(test_order_submit_detail::apiErrorOf(fx.dataSource->submitSale(
                     "C", 0, lines, test_order_submit_detail::kWhen, {}, false, {}, {}, {}, false)),
                 QStringLiteral("Cliente invalido: client_id ausente."));
        QCOMPARE(test_order_submit_detail::apiErrorOf(fx.dataSource->submitSale(
                     "C", 1, lines, test_order_submit_detail::kWhen, {}, false, {}, {}, {}, false)),
                 QStringLiteral("Item de venda invalido: material_id ausente para Aco."));
        // No request at all, not even for the catalogue. This is where sales differ from
        // purchases, which look up a missing material id by name.
        QVERIFY(fx.server.requests.isEmpty());
    }

    // A dropped answer: the server stored the order but the reply never arrived. The desk
    // submits again with the key it kept; the server recognises the key and no second order
    // exists. The order then shows in the next page.
    void droppedAnswerRetrySameKeyNoDuplicate() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        // Plays the server's memory of keys. The handler captures it and the call counter by
        // reference, so both can be examined after the awaits.
        QMap<QByteArray, int> ordersByKey;
        int calls = 0;
        fx.server.on("POST", "/api/orders", [&](const RecordedRequest& r) {
            ++calls;
            const QByteArray key = r.header("Idempotency-Key");
            // The number comes from the map size before the insert: the first key gets 700, and a
            // second, different key would get 701 and fail the checks on the order number and the
            // map size.
            if (!ordersByKey.contains(key)) ordersByKey.insert(key, 700 + ordersByKey.size());
            // The key is recorded before the drop, so the order exists although the caller hears
            // nothing. Calls 1 and 2 are dropped; from call 3 on the server answers with the
            // number stored for the key.
            if (calls <= 2) {
                FakeResponse dropped;
                dropped.dropConnection = true;
                return dropped;
            }
            return FakeResponse::json(201, QByteArray(R"({"orderNumber": )") +
                                               QByteArray::number(ordersByKey.value(key)) +
                                               R"(, "authCode": "Z9"})");
        });
        // Scripted for 700 alone, the number that the first key receives.
        fx.server.onJson("POST", "/api/orders/700/payment", 200, "{}");
        fx.server.onJson("GET", "/api/orders", 200,
                         R"({"data": [{"numero_pedido": "700", "nome_cliente": "Joao", "total": "30",
                                       "data_hora": "2026-03-02 09:15:30"}], "page": 1})");
        PurchasePayeeData payee;
        payee.pagamentoId = 4;
        const QList<PurchaseLine> lines{test_order_submit_detail::line("Cobre", 2, 15)};
        // The connection may be resent by the network layer itself; when the drop does reach
        // the desk, it submits again with the key it kept.
        std::optional<OrderSubmissionResult> r;
        // r stays empty if the first submission throws, and that is what triggers the second one
        // below. If a resend inside the first await already got the answer, no second submission
        // is made.
        try {
            r = vk::test::await(fx.dataSource->submitPurchase(
                "Joao", 12, lines, test_order_submit_detail::kWhen, QStringLiteral("k-77"), false, payee));
        } catch (const http::HttpError& e) {
            // An error without a response means the connection was lost. A refusal by status would
            // carry a response and must not be taken for a dropped answer.
            QVERIFY(!e.response().has_value());
        }
        if (!r)
            r = vk::test::await(fx.dataSource->submitPurchase(
                "Joao", 12, lines, test_order_submit_detail::kWhen, QStringLiteral("k-77"), false, payee));
        QCOMPARE(r->orderNumber, 700);
        QCOMPARE(ordersByKey.size(), 1);
        const auto posts = fx.server.requestsTo("POST", "/api/orders");
        // Proves that the order really was sent more than once; with a single POST the key
        // comparison below would show nothing.
        QVERIFY(posts.size() >= 2);
        for (const RecordedRequest& post : posts)
            QCOMPARE(post.header("Idempotency-Key"), posts.first().header("Idempotency-Key"));
        // The payment record follows the answered order and not each attempt, so it is sent once
        // however many times the order was posted.
        QCOMPARE(fx.server.requestsTo("POST", "/api/orders/700/payment").size(), 1);
        QCOMPARE(test_order_submit_detail::canon(test_order_submit_detail::bodyOf(
                     fx.server.requestsTo("POST", "/api/orders/700/payment").first())),
                 test_order_submit_detail::canon(R"({"authCode":"Z9","pagamento_id":4})"));

        // The list answer names the number numero_pedido, while the page offers it as orderNumber.
        const OrdersPage page = vk::test::await(fx.dataSource->fetchRecentOrdersPage({}, {}, 50)).value();
        QCOMPARE(page.orders.size(), 1);
        QCOMPARE(page.orders[0].value("orderNumber").toString(), QStringLiteral("700"));
    }

    // A partner operation re-recorded under an existing number: the failed POST is recovered
    // by rewriting, then by reading, the order; every attempt carries one key.
    void recoveryKeepsOneKey_data() {
        // The number expected tells which step supplied the result: 88 comes from the answer to
        // the PUT, 89 from the answer to the GET.
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<qint64>("expectedNumber");
        QTest::newRow("rewrite succeeds") << 200 << qint64(88);
        QTest::newRow("rewrite fails, read finds it") << 500 << qint64(89);
    }
    // The route runs POST, then PUT to the existing order, then GET if the PUT fails too. In both
    // rows the POST fails with 500.
    void recoveryKeepsOneKey() {
        QFETCH(int, putStatus);
        QFETCH(qint64, expectedNumber);
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/partner-transactions", 500, R"({"error":"x"})");
        fx.server.onJson("PUT", "/api/orders/88", putStatus, R"({"orderNumber": 88, "authCode": ""})");
        // Answers with 89 under the path of 88 so that a result read from the server cannot be
        // confused with the number passed in. The values also need lenient reading: " 89 " is
        // trimmed, "10,5" has a decimal comma, and of the two items just the object is counted.
        fx.server.onJson(
            "GET", "/api/orders/88", 200,
            R"({"numero_pedido": " 89 ", "total": "10,5", "items": [{}, 1], "tipo": "partner"})");
        const QList<PartnerLine> lines{
            PartnerLine{QStringLiteral("id"), QStringLiteral("Cobre"), 0, 2, 3, 4}};
        // Passing the existing number 88 is what makes recovery possible; it gives the path for
        // the PUT and the GET.
        const OrderSubmissionResult r = vk::test::await(
            fx.dataSource->submitPartnerTransaction("Socio", 0.5, lines, {}, {}, qint64(88), std::nullopt));
        QCOMPARE(r.orderNumber, expectedNumber);
        const auto put = fx.server.requestsTo("PUT", "/api/orders/88");
        QCOMPARE(put.size(), 1);
        // The rewrite repeats the failed body byte for byte, including its requestId. A body built
        // anew could carry another requestId and look like a different operation.
        QCOMPARE(put[0].body, fx.server.requestsTo("POST", "/api/partner-transactions").first().body);
        // These values can come only from the scripted GET, so they are checked in the row where
        // the PUT fails.
        if (putStatus != 200) {
            QCOMPARE(r.total, 10.5);
            QCOMPARE(r.itemCount, 1);
            QCOMPARE(r.type, QStringLiteral("partner"));
        }
        const Json body = test_order_submit_detail::bodyOf(put[0]);
        // An id that is set to 0 is sent as 0. Compare partnerBody, where a line with no id set
        // has no material_id field.
        QCOMPARE(body["items"][0]["material_id"].get<int>(), 0);
        QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).endsWith("-88"));
    }

    void recoveryCarriesTheSubmissionKey() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/sales", 503, "{}");
        // Scripted to succeed on purpose: if a recovery were attempted it would get a good answer,
        // no error would be raised, and the check on failed would catch it.
        fx.server.onJson("PUT", "/api/orders/*", 200, R"({"orderNumber": 3})");
        // A sale body carries no order reference, so it is never recovered: the error stands.
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Aco", 1, 2)};
        bool failed = false;
        try {
            vk::test::await(fx.dataSource->submitSale("C", 1, lines, test_order_submit_detail::kWhen, {},
                                                      false, {}, {}, {}, false));
        } catch (const http::HttpError&) {
            failed = true;
        }
        QVERIFY(failed);
        // The call passes no key of its own, yet the request has to carry one. Partner
        // transactions differ: partnerBody expects no such header.
        QVERIFY(fx.server.requestsTo("POST", "/api/sales").first().hasHeader("Idempotency-Key"));
        QVERIFY(fx.server.requestsTo("PUT", "/api/orders/3").isEmpty());
    }

    // Settles when an answer means that the user has to confirm, whatever the HTTP status. Both
    // spellings of the flag count, at the top level or inside a warning.
    void confirmationAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("provisional");
        // The status is compared without regard to case or outer blanks, and success overrides the
        // flag that stands beside it.
        QTest::newRow("success status wins")
            << 201 << QByteArray(R"({"status":"SUCCESS ","requires_confirmation":true,"orderNumber":1})")
            << false;
        // The flag sits in the second warning, and the first is a bare number, which has to be
        // skipped without an error.
        QTest::newRow("warning asks")
            << 201 << QByteArray(R"({"status":"warn","warnings":[1,{"requiresConfirmation":true}]})") << true;
        // A refusal's body is searched for the flag as well, so the caller gets a confirmation
        // request and not a plain HTTP error.
        QTest::newRow("4xx warning asks")
            << 409 << QByteArray(R"({"warnings":[{"requires_confirmation":true}]})") << true;
        // The text "true" is not the JSON boolean true and does not ask for confirmation.
        QTest::newRow("text true does not")
            << 201 << QByteArray(R"({"requires_confirmation":"true","orderNumber":1})") << false;
    }
    void confirmationAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, provisional);
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/sales", status, answer);
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Aco", 1, 2)};
        const auto caught = test_order_submit_detail::provisionalOf(fx.dataSource->submitSale(
            "C", 1, lines, test_order_submit_detail::kWhen, {}, false, {}, {}, {}, false));
        QCOMPARE(caught.has_value(), provisional);
    }

    // The text has to come from the ordered JSON and not from the map: QVariantMap sorts by key
    // and would put material_id before missing. It also keeps 10.0 with its decimal and shows null
    // as a word.
    void confirmationTextKeepsTheServersOrder() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "POST", "/api/sales", 200,
            R"({"status":"provisional","warnings":[{"material":"Cobre","missing":10.0,"material_id":7}],)"
            R"("note":null,"requires_confirmation":true})");
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Cobre", 1, 2)};
        QString text;
        QVariantMap answer;
        try {
            vk::test::await(fx.dataSource->submitSale("C", 1, lines, test_order_submit_detail::kWhen, {},
                                                      false, {}, {}, {}, false));
        } catch (const ProvisionalRequiredException& e) {
            // Copied inside the handler, because the pointer from what() is valid only as long as
            // the exception lives. If nothing is thrown, text stays empty and the comparison
            // fails.
            text = QString::fromUtf8(e.what());
            answer = e.answer();
        }
        QCOMPARE(text, QStringLiteral("ProvisionalRequiredException: {status: provisional, warnings: "
                                      "[{material: Cobre, missing: 10.0, material_id: 7}], note: null, "
                                      "requires_confirmation: true}"));
        // The map form loses the order but still gives the nested values by key.
        QCOMPARE(answer.value("warnings").toList().value(0).toMap().value("material_id").toLongLong(), 7);
    }

    // A 200 answer that is valid JSON but no object is an error, since no order number can be read
    // from it. The message names the kind of value received.
    void unexpectedAnswerShape() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/sales", 200, "[1]");
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Aco", 1, 2)};
        QCOMPARE(test_order_submit_detail::apiErrorOf(fx.dataSource->submitSale(
                     "C", 1, lines, test_order_submit_detail::kWhen, {}, false, {}, {}, {}, false)),
                 QStringLiteral("Resposta inesperada do servidor (List<dynamic>)."));
        // One request means the odd answer led neither to another attempt nor to a follow-up
        // request.
        QCOMPARE(fx.server.requests.size(), 1);
    }

    // Shows the defaults used for a poor answer: the empty type becomes "sale", and the empty
    // authCode gives no code even though authenticationCode holds "X".
    void saleBody() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/sales", 201,
                         R"({"orderNumber": 9, "type": "", "authCode": "", "authenticationCode": "X"})");
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Aco", 2, 2.5)};
        // Given in UTC, which is why due_date ends in Z while the local timestamp of an order does
        // not.
        const QDateTime due(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC);
        const OrderSubmissionResult r =
            vk::test::await(fx.dataSource->submitSale("Cli", 4, lines, test_order_submit_detail::kWhen, {},
                                                      false, QStringLiteral(" v1 "), due, 0, false));
        QCOMPARE(r.type, QStringLiteral("sale"));
        QVERIFY(!r.authenticationCode);
        // With no code and no payee data there is nothing to record, so a sale sends its order
        // alone.
        QVERIFY(fx.server.requestsTo("POST", "/api/orders/9/payment").isEmpty());
        const Json body =
            test_order_submit_detail::bodyOf(fx.server.requestsTo("POST", "/api/sales").first());
        // The due date goes out twice: data_vencimento holds the date alone and due_date the full
        // UTC time.
        QCOMPARE(test_order_submit_detail::keysOf(body),
                 (QStringList{"type", "client", "client_id", "total", "items", "timestamp",
                              "balanceiro_codigo", "data_vencimento", "due_date", "requestId", "is_permuta",
                              "isPermuta", "usuario_id", "usuario"}));
        QCOMPARE(body["data_vencimento"].get<std::string>(), "2026-04-01");
        QCOMPARE(body["due_date"].get<std::string>(), "2026-04-01T00:00:00.000Z");
        // A sale item has none of the weight fields or sale prices of a purchase item.
        QCOMPARE(test_order_submit_detail::keysOf(body["items"][0]),
                 (QStringList{"material", "quantity", "unitPrice", "total", "material_id"}));
    }

    // Edits a purchase and then a sale. Edit bodies leave out the type, timestamp and user fields
    // that new orders carry, and a purchase edit adds a payment request of its own.
    void editBodies() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("PUT", "/api/orders/*", 200, "{}");
        fx.server.onJson("POST", "/api/orders/*", 200, "{}");
        PurchaseLine p = test_order_submit_detail::line("Cobre", 1, 2);
        // Ties the line to an item the server already holds, so it is sent as item_id 55. The
        // second line has no such id and its item must not contain one.
        p.serverItemId = 55;
        PurchasePayeeData payee;
        payee.pagamentoId = 3;
        const QList<PurchaseLine> plines{p, test_order_submit_detail::line("Latao", 1, 1)};
        QVERIFY(vk::test::await(fx.dataSource->updatePurchaseOrder(" 12 ", "Forn", 2, plines, payee)));
        // A copy and not a reference, so it does not depend on the server's list, which is cleared
        // further down. Index 0 also shows that the order is rewritten before the payment data is
        // sent.
        const auto put = fx.server.requests[0];
        // The order path keeps the blanks of " 12 " and encodes them as %20, while the payment
        // request below uses the trimmed number 12.
        QCOMPARE(put.rawPath, QStringLiteral("/api/orders/%2012%20"));
        const Json body = test_order_submit_detail::bodyOf(put);
        QCOMPARE(test_order_submit_detail::keysOf(body),
                 (QStringList{"supplier", "client_id", "total", "items", "pagamento_id", "requestId"}));
        QCOMPARE(body["items"][0]["item_id"].get<int>(), 55);
        QVERIFY(!body["items"][1].contains("id"));
        QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).startsWith("purchase-update-"));
        // An edit has no new authentication code to store, so the record holds the payee id and
        // nothing else.
        QCOMPARE(test_order_submit_detail::canon(test_order_submit_detail::bodyOf(
                     fx.server.requestsTo("POST", "/api/orders/12/payment").first())),
                 test_order_submit_detail::canon(R"({"pagamento_id":3})"));

        // Drops the recorded requests so that the sale can be counted from zero. The scripted
        // routes remain, as the update below still gets its 200.
        fx.server.clear();
        const QList<SaleLine> slines{test_order_submit_detail::saleLine("Aco", 1, 1)};
        // The order number is now the fourth argument, after the lines; updatePurchaseOrder takes
        // it first.
        QVERIFY(vk::test::await(fx.dataSource->updateSaleOrder("Cli", 1, slines, "13", true, true)));
        QCOMPARE(fx.server.requests.size(), 1);  // a sale body holds no payment data
        const Json sale = test_order_submit_detail::bodyOf(fx.server.requests[0]);
        QCOMPARE(test_order_submit_detail::keysOf(sale),
                 (QStringList{"client", "client_id", "total", "items", "requestId", "is_permuta", "isPermuta",
                              "allow_negative_stock"}));
        // Quantity 0 is refused on an edit too, but with one message for updates, where new orders
        // have a message for each rule.
        QCOMPARE(test_order_submit_detail::apiErrorOf(fx.dataSource->updateSaleOrder(
                     "Cli", 1, {test_order_submit_detail::saleLine("Aco", 0, 1)}, "13")),
                 QStringLiteral("Item de venda invalido para atualizacao: Aco."));
    }

    // An edit can end in three ways: a request for confirmation, an ApiError with a text for the
    // user, or false. The column outcome holds "provisional", the message or "false" accordingly.
    void editErrorMapping_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");
        // The stock error is recognised after trimming and without regard to case, and needs no
        // confirmation flag.
        QTest::newRow("stock, any case")
            << 409 << QByteArray(R"({"error":" Estoque INSUFICIENTE "})") << "provisional";
        QTest::newRow("insufficient_stock")
            << 422 << QByteArray(R"({"error":"insufficient_stock"})") << "provisional";
        QTest::newRow("flag on refusal")
            << 400 << QByteArray(R"({"requiresConfirmation":true})") << "provisional";
        // Even a 200 is not taken as done when the flag is set; returning true here would tell the
        // user that the edit had been stored.
        QTest::newRow("flag on success")
            << 200 << QByteArray(R"({"requires_confirmation":true})") << "provisional";
        // A message made of blanks counts as missing, so the built-in text is shown. In the next
        // row the server's own message is used, trimmed. The two rows also spell the code in
        // different case.
        QTest::newRow("barter deducted, no message")
            << 409 << QByteArray(R"({"error":"PERMUTA_JA_ABATIDA","message":" "})")
            << "Esta permuta ja tem abatimento no extrato. Estorne o abatimento antes de alterar a venda.";
        QTest::newRow("barter deducted, message")
            << 409 << QByteArray(R"({"error":"permuta_ja_abatida","message":" Ja abatida "})")
            << "Ja abatida";
        QTest::newRow("other refusal") << 500 << QByteArray(R"({"error":"x"})") << "false";
        // A body that is not JSON must not raise a parse error; it ends in false like any other
        // refusal.
        QTest::newRow("no object") << 500 << QByteArray("oops") << "false";
    }
    void editErrorMapping() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("PUT", "/api/orders/13", status, answer);
        const QList<SaleLine> lines{test_order_submit_detail::saleLine("Aco", 1, 1)};
        QString got;
        try {
            // The returned bool becomes text so that a single column can describe both return
            // values and both exceptions. An exception of another type is not caught and fails the
            // row.
            got = vk::test::await(fx.dataSource->updateSaleOrder("Cli", 1, lines, "13")) ? "true" : "false";
        } catch (const ProvisionalRequiredException&) {
            got = "provisional";
        } catch (const ApiError& e) {
            got = e.message();
        }
        QCOMPARE(got, outcome);
    }

    // Checks the totals, the pass-through of free JSON and the optional fields. Purchases add up
    // to 2 * 10 + 1 * 4 = 24, sales to 2 * 12.5 + 1 * 5 = 30.
    void partnerBody() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/partner-transactions", 201, R"({"orderNumber": 31})");
        PartnerLine copper;
        copper.material = QStringLiteral("Cobre");
        copper.materialId = 7;
        copper.quantity = 2;
        copper.purchaseUnitPrice = 10;
        copper.saleUnitPrice = 12.5;
        // Leaves the material id unset, so its item is sent without a material_id field and
        // without a look-up or a refusal.
        PartnerLine brass;
        brass.material = QStringLiteral("Latão");
        brass.quantity = 1;
        brass.purchaseUnitPrice = 4;
        brass.saleUnitPrice = 5;
        const QList<PartnerLine> lines{copper, brass};
        const QList<JsonObject> expenses{JsonObject(Json::parse(R"({"descricao":"Frete","valor":12.0})"))};
        // Here z stands before a on purpose: the simulation has to reach the server in the order
        // given, not sorted. The 2.50 is written as 2.5.
        const JsonObject simulation(Json::parse(R"({"z":1,"a":2.50})"));
        const OrderSubmissionResult r = vk::test::await(fx.dataSource->submitPartnerTransaction(
            "Socio", 0.5, lines, expenses, simulation, std::nullopt, test_order_submit_detail::kWhen));
        QCOMPARE(r.orderNumber, 31);
        const RecordedRequest sent = fx.server.requestsTo("POST", "/api/partner-transactions").first();
        // This request is told apart by the requestId in its body and not by a header.
        QVERIFY(!sent.hasHeader("Idempotency-Key"));
        Json body = test_order_submit_detail::bodyOf(sent);
        QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).startsWith("partner-"));
        QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).endsWith("-0"));
        QCOMPARE(test_order_submit_detail::keysOf(body),
                 (QStringList{"type", "partner", "share", "purchaseTotal", "saleTotal", "expenses",
                              "simulation", "items", "timestamp", "requestId", "usuario_id", "usuario"}));
        QCOMPARE(body["purchaseTotal"].get<double>(), 24.0);
        QCOMPARE(body["saleTotal"].get<double>(), 30.0);
        // Compared with literal text, so it also fixes that 12.0 is not shortened to 12.
        QCOMPARE(test_order_submit_detail::canon(body["expenses"]),
                 QByteArray(R"([{"descricao":"Frete","valor":12.0}])"));
        QCOMPARE(test_order_submit_detail::canon(body["simulation"]), QByteArray(R"({"z":1,"a":2.5})"));
        QCOMPARE(test_order_submit_detail::canon(body["items"]),
                 test_order_submit_detail::canon(
                     R"([{"material":"Cobre","quantity":2.0,"purchaseUnitPrice":10.0,"saleUnitPrice":12.5,)"
                     R"("purchaseTotal":20.0,"saleTotal":25.0,"material_id":7},)"
                     R"({"material":"Latão","quantity":1.0,"purchaseUnitPrice":4.0,"saleUnitPrice":5.0,)"
                     R"("purchaseTotal":4.0,"saleTotal":5.0}])"));
    }

    // Names arrive as plain strings or as objects and are trimmed. The empty name and the number 5
    // are left out without spoiling the rest of the list.
    void partners() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("GET", "/api/partners", 200, R"(["Ana", {"nome": "  Bia "}, {"name": ""}, 5])");
        fx.server.onJson("POST", "/api/partners", 201, "{}");
        QCOMPARE(vk::test::await(fx.dataSource->fetchPartners()).value(), (QStringList{"Ana", "Bia"}));
        // Scripting the same route again replaces its answer. The failure has to keep the status
        // 503 although the body is HTML, and the names read a moment ago must not be given in its
        // place.
        fx.server.onJson("GET", "/api/partners", 503, "<html>Service Unavailable</html>");
        QCOMPARE(vk::test::await(fx.dataSource->fetchPartners()).failure().statusCode, 503);
        // A blank name is refused without a request, which is why the first recorded POST below
        // already holds Cid.
        QVERIFY(!vk::test::await(fx.dataSource->upsertPartner("  ")));
        QVERIFY(vk::test::await(fx.dataSource->upsertPartner(" Cid ")));
        QCOMPARE(fx.server.requestsTo("POST", "/api/partners").first().body, QByteArray(R"({"nome":"Cid"})"));
    }

    // --- Catalogue look-ups and payment data ---

    void missingMaterialIdsComeFromTheCatalogue() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("GET", "/api/materials", 200,
                         R"([{"id":"0","name":"Cobre"},{"id":" 31 ","name":" COBRE "},)"
                         R"({"id":32,"name":"cobre"},{"id":40,"name":"Latão"},{"id":41,"name":" "}])");
        fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 502})");
        // Has an id already, so 99 must stay although the catalogue lists the same name under 40.
        PurchaseLine known = test_order_submit_detail::line("Latão", 1, 2, 99);
        known.id = QStringLiteral("line-5");
        PurchaseLine copper = test_order_submit_detail::line(" cobre", 1, 3, std::nullopt);
        copper.id = QStringLiteral("line-6");
        const QList<PurchaseLine> lines{known, copper};
        vk::test::await(fx.dataSource->submitPurchase("Joao", 12, lines, test_order_submit_detail::kWhen,
                                                      QStringLiteral("k-1"), false, {}));
        // The look-up asks for up to 250 materials in its request.
        QCOMPARE(fx.server.requestsTo("GET", "/api/materials").first().query.queryItemValue("limit"),
                 QStringLiteral("250"));
        const Json items =
            test_order_submit_detail::bodyOf(fx.server.requestsTo("POST", "/api/orders").first())["items"];
        QCOMPARE(items.size(), std::size_t(2));
        // Items keep the order of the lines, and just the second one was filled in from the
        // catalogue.
        QCOMPARE(items[0]["material_id"].get<qint64>(), 99);
        QCOMPARE(items[1]["material_id"].get<qint64>(), 31);
    }

    // A failed catalogue read leaves the id unresolved, and the order is then refused with a
    // message naming Ferro, the line at fault, and nothing is posted.
    void unresolvedMaterialNamesTheLine() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", 500, "{}");
        const QList<PurchaseLine> lines{test_order_submit_detail::line("Cobre", 1, 1),
                                        test_order_submit_detail::line("Ferro", 1, 1, std::nullopt)};
        const QString message = test_order_submit_detail::apiErrorOf(fx.dataSource->submitPurchase(
            "Joao", 12, lines, test_order_submit_detail::kWhen, std::nullopt, false, {}));
        // Checks just for the material's name, since the rest of the wording is not fixed here. On
        // failure the whole message is printed.
        QVERIFY2(message.contains(QStringLiteral("Ferro")), qPrintable(message));
        QCOMPARE(fx.server.requestsTo("POST", "/api/orders").size(), 0);
    }

    // The counterpart to the look-up tests: complete lines must not cost an extra request.
    void noCatalogueReadWhenEveryLineHasAMaterial() {
        DataSourceFixture fx;
        fx.signIn();
        test_order_submit_detail::actAsMaria();
        fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 503})");
        const QList<PurchaseLine> lines{test_order_submit_detail::line("Cobre", 1, 1)};
        vk::test::await(fx.dataSource->submitPurchase("Joao", 12, lines, test_order_submit_detail::kWhen,
                                                      std::nullopt, false, {}));
        QCOMPARE(fx.server.requestsTo("GET", "/api/materials").size(), 0);
    }

    void insertedItemsOfAStoredOrder() {
        DataSourceFixture fx;
        fx.signIn();
        // The id and position come under several names, as numbers or as text. A material id of -1
        // counts as none.
        fx.server.onJson(
            "GET", "/api/orders/77/details", 200,
            R"([{"id":0,"ordem_item":1},{"itemId":"14"},{"item_id":12,"ordemItem":"2","material_id":5},)"
            R"({"id":11,"ordem_item":0,"materialId":-1},{"id":10,"ordem_item":2}])");
        const QList<InsertedOrderItem> items =
            vk::test::await(fx.dataSource->resolveInsertedItemsFromOrder(77)).value();
        // The id-0 item still uses up index 0: "14" gets position 2, and the one at index 3 gets 4.
        const QList<InsertedOrderItem> expected{
            {10, 2, std::nullopt}, {12, 2, 5}, {14, 2, std::nullopt}, {11, 4, std::nullopt}};
        QCOMPARE(items, expected);
    }

    // Keeps two cases apart: order number 0 gives an empty list as a success without asking the
    // server, while a failed read gives a failure with its status.
    void insertedItemsFailures() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/78/details", 500, "{}");
        const ReadResult<QList<InsertedOrderItem>> none =
            vk::test::await(fx.dataSource->resolveInsertedItemsFromOrder(0));
        QVERIFY(none && none.value().isEmpty());
        QVERIFY(fx.server.requests.isEmpty());
        // Items that could not be read are no order without items.
        const ReadResult<QList<InsertedOrderItem>> unread =
            vk::test::await(fx.dataSource->resolveInsertedItemsFromOrder(78));
        QVERIFY(!unread);
        QCOMPARE(unread.failure().statusCode, 500);
    }

    // Each row pairs a change with the exact bytes to be sent. Blank fields are normally left out,
    // while an empty text or a 0 in the body tells the server to clear a value.
    void paymentDataBody_data() {
        QTest::addColumn<OrderPaymentDataChange>("change");
        QTest::addColumn<QByteArray>("expected");
        OrderPaymentDataChange full;
        full.pagamentoId = 8;
        full.pixName = QStringLiteral(" Joao ");
        full.pixKey = QStringLiteral("joao@x.com");
        full.pixKeyType = QStringLiteral("email");
        full.pixContact = QStringLiteral("  ");
        full.bankName = QStringLiteral("Banco");
        full.paymentType = QStringLiteral("pix");
        full.responsavelTrouxePagamentoId = 3;
        QTest::newRow("fields in order, blanks left out")
            << full
            << QByteArray(R"({"pagamento_id":8,"nome_pix":"Joao","chave_pix":"joao@x.com",)"
                          R"("tipo_chave_pix":"email","banco_nome":"Banco","tipo_pagamento":"pix",)"
                          R"("responsavel_trouxe_pagamento_id":3})");
        OrderPaymentDataChange clear;
        // A payee id of 0 is left out, whereas the brought-by field is sent as 0. The clear flag
        // beats the 9 set below.
        clear.pagamentoId = 0;
        clear.clearResponsavelTrouxe = true;
        clear.responsavelTrouxePagamentoId = 9;
        QTest::newRow("clear wins") << clear << QByteArray(R"({"responsavel_trouxe_pagamento_id":0})");
        OrderPaymentDataChange negative;
        negative.responsavelTrouxePagamentoId = -5;
        QTest::newRow("negative sends 0")
            << negative << QByteArray(R"({"responsavel_trouxe_pagamento_id":0})");
        OrderPaymentDataChange toBank;
        toBank.pixName = QStringLiteral("Ana");
        toBank.bankAgency = QStringLiteral("0001");
        toBank.bankAccount = QStringLiteral("123-4");
        toBank.paymentType = QStringLiteral("banco");
        // Sends the key and its type as empty texts, so the old ones do not stay beside the new
        // account. The name nome_pix is still sent with its value.
        toBank.clearOtherKind = true;
        QTest::newRow("switch to bank clears the key")
            << toBank
            << QByteArray(R"({"nome_pix":"Ana","agencia":"0001","conta":"123-4","tipo_pagamento":"banco",)"
                          R"("chave_pix":"","tipo_chave_pix":""})");
        OrderPaymentDataChange toPix;
        toPix.pixKey = QStringLiteral("ana@x.com");
        toPix.paymentType = QStringLiteral("pix");
        // The reverse case: all five bank fields are sent empty after the filled ones.
        toPix.clearOtherKind = true;
        QTest::newRow("switch to pix clears the account")
            << toPix
            << QByteArray(
                   R"({"chave_pix":"ana@x.com","tipo_pagamento":"pix","banco_nome":"","banco_codigo":"",)"
                   R"("agencia":"","conta":"","tipo_conta":""})");
    }
    // Compares raw bytes without canon, so field order and spacing are fixed too. The blanks
    // around the order number are trimmed before it goes into the path.
    void paymentDataBody() {
        QFETCH(OrderPaymentDataChange, change);
        QFETCH(QByteArray, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/12/payment", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->updateOrderPaymentData(QStringLiteral(" 12 "), change)));
        const auto sent = fx.server.requestsTo("POST", "/api/orders/12/payment");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, expected);
    }

    // The number is tried as given, then without its prefix, then without leading zeros: VK-0042,
    // 0042, 42. The attempts go on after the first succeeds, and the 500 in the middle does not
    // turn the result into false.
    void paymentDataTriesEachSpelling() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/VK-0042/payment", 204, "");
        fx.server.onJson("POST", "/api/orders/0042/payment", 500, "{}");
        fx.server.onJson("POST", "/api/orders/42/payment", 201, "{}");
        OrderPaymentDataChange change;
        change.pixKey = QStringLiteral("k");
        QVERIFY(vk::test::await(fx.dataSource->updateOrderPaymentData(QStringLiteral("VK-0042"), change)));
        QStringList paths;
        for (const auto& r : fx.server.requests) paths << r.path;
        QCOMPARE(paths, (QStringList{"/api/orders/VK-0042/payment", "/api/orders/0042/payment",
                                     "/api/orders/42/payment"}));
    }

    // A blank order number or a change without content returns false before any request is made.
    // The last check is different: there the request is sent, and the sole spelling of 12 fails.
    void paymentDataNothingToSend() {
        DataSourceFixture fx;
        fx.signIn();
        OrderPaymentDataChange change;
        change.pixKey = QStringLiteral("k");
        QVERIFY(!vk::test::await(fx.dataSource->updateOrderPaymentData(QStringLiteral("  "), change)));
        QVERIFY(!vk::test::await(fx.dataSource->updateOrderPaymentData(QStringLiteral("12"), {})));
        QVERIFY(fx.server.requests.isEmpty());
        fx.server.onJson("POST", "/api/orders/12/payment", 500, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->updateOrderPaymentData(QStringLiteral("12"), change)));
    }
};

// The moc include after this has to stay at the end of the file, because a class with Q_OBJECT
// defined in a .cpp needs its generated code after the definition.
VK_TEST_CLASS(OrderSubmitOpsTest)
#include "test_order_submit_ops.moc"
