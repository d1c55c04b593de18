/*
 * Drives the sales data source's order reads against a fake HTTP server and checks both what comes
 * back and which requests went out. A typical test builds a signed-in fixture, registers canned
 * answers per method and path, awaits one read, then compares the dumped JSON or a short outcome
 * text and often the recorded request list. The reads share a three-way result that the tests keep
 * apart: a value, a success with nothing in it, and a failure carrying the HTTP status. Answers
 * must be registered before the read that needs them, and the recorded requests add up over a
 * fixture's life, so a count covers the calls made so far in that test.
 */
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/outcome.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

// Comparing dumped text rather than JSON values also pins key order and number form: 10.0 and 10
// are different texts here, and so are {"b":1,"a":2} and {"a":2,"b":1}.
QString dumped(const Json& value) {
    return QString::fromUtf8(dumpJson(value));
}

// Runs a read to its end; a time-out row moves the fake clock past the client's wait.
template <class T>
T readThrough(QCoro::Task<T>&& read, vk::test::FakeClock& clock, const DataSourceFixture& fx, int status) {
    // The task is started without being awaited, because a time-out row needs the fake clock moved
    // while the read is still pending. The first callback tells whether the read is over, the
    // second how many requests have reached the server so far.
    auto running = vk::test::startTask(std::move(read));
    const bool ended = vk::test::finishAfterTimeOuts(
        clock, [&] { return running->done; }, [&] { return int(fx.server.requests.size()); }, status);
    // Qt Test's check macros leave the function with a bare return, which can't be used where a T
    // is expected, so a stuck read aborts the run instead. It also guards the next line, since the
    // result may be taken only once the task is done.
    if (!ended) qFatal("the read did not end");
    return std::move(*running->result);
}

// Uses the raw path, so percent-encoding stays visible and an encoded slash differs from a real
// one. The list keeps the order of sending, which lets a test check the sequence of requests as
// well as their number.
QStringList pathsOf(const DataSourceFixture& fx) {
    QStringList out;
    for (const RecordedRequest& r : fx.server.requests) out << r.method + QLatin1Char(' ') + r.rawPath;
    return out;
}

// Each odd value exercises one conversion seen in kOrderHeader: " Joao " is trimmed, the null
// "socio" gives way to "partner", "1.234,50" becomes 1234.5, the blank in the date becomes a T
// with milliseconds added, and "TRUE" becomes a boolean. "authCode" wins over "codigo". The "x"
// among the items is there to be dropped when the embedded items are used.
const QByteArray kOrder = R"({"numero_pedido":"123","nome_cliente":" Joao ","cliente_id":55,"fornecedor":"F",
"socio":null,"partner":"P","total":"1.234,50","data_hora":"2024-05-10 14:30:00","tipo":"purchase",
"pagamentoId":9,"responsavelTrouxeNome":"Ana","status":"aberto","financeiroImutavel":true,
"codigo":"C-1","authCode":"AUTH9","user":"op1","name":"Operador","last_name":"Um","display_name":"Op Um",
"pix":"pix@x","pixType":"email","isPermuta":"TRUE","items":[{"id":1},"x",{"id":2}]})";

// The 34-key header that kOrder gives before any payment data is merged.
const QString kOrderHeader = QStringLiteral(
    R"({"orderNumber":"123","clientName":"Joao","clienteId":55,"supplier":"F","partner":"P","total":1234.5,)"
    R"("timestamp":"2024-05-10T14:30:00.000","type":"purchase","pagamento_id":9,"pagamentoId":9,)"
    R"("responsavel_trouxe_pagamento_id":null,"responsavel_trouxe_nome":"Ana","responsavel_trouxe_cpf_cnpj":"",)"
    R"("status":"aberto","alreadyPaid":true,"financeiro_imutavel":true,"financeiroImutavel":true,)"
    R"("authenticationCode":"AUTH9","usuario":"op1","nome":"Operador","sobrenome":"Um","nome_completo":"Op Um",)"
    R"("nome_pix":"","chave_pix":"pix@x","pixKeyType":"email","contato_pix":"","cpf_cnpj":"",)"
    R"("tipo_pagamento":"","banco_nome":"","banco_codigo":"","agencia":"","conta":"","tipo_conta":"",)"
    R"("is_permuta":true})");

}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name without that ending. Tests that talk to the server build their own
// fixture, so no registered answer or recorded request passes from one test or row to the next.
class OrderReadOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The order of the expected list matters, since lookups try the spellings from first to last.
    // "VK-00123" gives the text itself, then "00123", then "123" without leading zeros. For
    // "VK-A7" the bare digits "7" come before the remainder "A7".
    void candidates_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefixed with zeros") << "VK-00123" << QStringList{"VK-00123", "00123", "123"};
        QTest::newRow("prefixed with a letter") << "VK-A7" << QStringList{"VK-A7", "7", "A7"};
        QTest::newRow("plain") << "123" << QStringList{"123"};
        QTest::newRow("blanks and zeros") << " 0012 " << QStringList{"0012", "12"};
        // Blank input gives no spelling at all, which fits the blank-number test below where no
        // request is sent. "VK-" has no digits and nothing after the prefix, so it yields just
        // itself.
        QTest::newRow("blank") << "   " << QStringList{};
        QTest::newRow("prefix alone") << "VK-" << QStringList{"VK-"};
        // In lower case the prefix isn't recognised, yet "123" still appears because the digits
        // are picked out separately.
        QTest::newRow("prefix test is case-sensitive") << "vk-123" << QStringList{"vk-123", "123"};
        // Twenty nines don't fit a 64-bit integer, so the digits must be handled as text. A
        // conversion to a number on the way would lose or change this spelling.
        QTest::newRow("beyond 64 bits")
            << "N99999999999999999999" << QStringList{"N99999999999999999999", "99999999999999999999"};
    }
    void candidates() {
        QFETCH(QString, input);
        QFETCH(QStringList, expected);
        QCOMPARE(SalesOrderReadOps::orderNumberCandidates(input), expected);
    }

    // --- The full order ---

    void blankNumberSendsNothing() {
        DataSourceFixture fx;
        // Signing in first means the empty request list at the end comes down to the blank
        // numbers, not to a missing session.
        fx.signIn();
        using vk::test::outcomeOf;
        // "null" is a successful read with nothing in it, so a blank number counts as no order
        // rather than as a failure.
        QCOMPARE(outcomeOf(fx.dataSource->fetchOrder(QStringLiteral("  "))), QStringLiteral("null"));
        QCOMPARE(outcomeOf(fx.dataSource->fetchOrderPayment(QStringLiteral(""))), QStringLiteral("null"));
        QCOMPARE(outcomeOf(fx.dataSource->fetchOrderFinancialStatus(QStringLiteral(" "))),
                 QStringLiteral("null"));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void orderUnderSecondSpelling() {
        DataSourceFixture fx;
        fx.signIn();
        // Nothing is registered for VK-00123, so the read has to move on to the second spelling.
        // The list with a 7 in it checks that entries that aren't objects are left out of the
        // items.
        fx.server.onJson("GET", "/api/orders/00123", 200, kOrder);
        fx.server.onJson("GET", "/api/orders/00123/details", 200, R"([{"id":10,"material":"Cobre"},7])");
        // A 204 means there is no payment data. The header must then equal kOrderHeader exactly,
        // with nothing merged into it.
        fx.server.onJson("GET", "/api/orders/00123/payment", 204, "");
        const auto read = vk::test::await(fx.dataSource->fetchOrder(QStringLiteral("VK-00123")));
        // Two conditions are checked: the read didn't fail, and it found an order. Both must hold
        // before the order is dereferenced below.
        QVERIFY(read && read.value());
        const std::optional<JsonObject>& order = read.value();
        QCOMPARE(dumped(order->json()["header"]), kOrderHeader);
        QCOMPARE(dumped(order->json()["items"]), QStringLiteral(R"([{"id":10,"material":"Cobre"}])"));
        // Once 00123 has answered, the lines and the payment are asked under that spelling alone.
        // The third spelling, 123, is never requested, although the header's orderNumber is "123",
        // which comes from the body.
        QCOMPARE(pathsOf(fx),
                 (QStringList{"GET /api/orders/VK-00123", "GET /api/orders/00123",
                              "GET /api/orders/00123/details", "GET /api/orders/00123/payment"}));
    }

    void embeddedItemsWhenDetailsEmpty() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/123", 200, kOrder);
        // An empty list of lines is a successful answer, so the read falls back to the items
        // embedded in the order. Of [{"id":1},"x",{"id":2}] the two objects remain, in their
        // order.
        fx.server.onJson("GET", "/api/orders/123/details", 200, "[]");
        fx.server.onJson("GET", "/api/orders/123/payment", 404, "{}");  // the order stands without it
        const auto read = vk::test::await(fx.dataSource->fetchOrder(QStringLiteral("123")));
        QVERIFY(read && read.value());
        const std::optional<JsonObject>& order = read.value();
        QCOMPARE(dumped(order->json()["items"]), QStringLiteral(R"([{"id":1},{"id":2}])"));
        QCOMPARE(dumped(order->json()["header"]), kOrderHeader);
    }

    // Rows list just the keys they are about. One payment value is often written under several
    // header names, so changing a name in the merge may break more than one column of a row.
    void paymentMerge_data() {
        QTest::addColumn<QByteArray>("payment");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");  // the header's values of keys, as a JSON list
        const QStringList statusKeys{"status", "paymentStatus", "status_pagamento", "statusPagamento",
                                     "alreadyPaid"};
        // With the flag but no status text, "pago" is filled in for status, paymentStatus and
        // status_pagamento, and it replaces the order's own "aberto". statusPagamento stays unset,
        // unlike in the next row, where a given text reaches it too.
        QTest::newRow("paid without a status text")
            << QByteArray(R"({"alreadyPaid":true})") << statusKeys << R"(["pago","pago","pago",null,true])";
        QTest::newRow("status text keeps the order's status")
            << QByteArray(R"({"status_pagamento":"parcial","alreadyPaid":true})") << statusKeys
            << R"(["aberto","parcial","parcial","parcial",true])";
        // 0.009 is too small to be written, while "0,01" is, after its decimal comma is read, and
        // it lands under three names. A zero valor_abatimento leaves abatimentoDivida unset
        // instead of writing 0.
        QTest::newRow("thresholds are strict")
            << QByteArray(
                   R"({"valorPago":0.009,"valorDesconto":"0,01","valorOriginal":100,"valor_abatimento":0})")
            << QStringList{"valorPago",     "valorDesconto",  "valor_desconto",  "descontoComercial",
                           "valorOriginal", "valor_original", "abatimentoDivida"}
            << R"([null,0.01,0.01,0.01,100.0,100.0,null])";
        // A tiny negative remainder is taken as settled: -0.005 is written as 0.0 under both
        // names. The next row shows the other side, where -0.5 is not written at all.
        QTest::newRow("remaining debt slightly below zero is zero")
            << QByteArray(R"({"saldoDevedorRestante":-0.005})")
            << QStringList{"saldoDevedorRestante", "saldo_devedor_restante"} << R"([0.0,0.0])";
        QTest::newRow("clearly negative debt not written")
            << QByteArray(R"({"saldo_devedor_restante":-0.5})")
            << QStringList{"saldoDevedorRestante", "saldo_devedor_restante"} << R"([null,null])";
        QTest::newRow("positive debt") << QByteArray(R"({"remainingDebtBalance":"12,5"})")
                                       << QStringList{"saldoDevedorRestante"} << R"([12.5])";
        QTest::newRow("absent debt writes nothing") << QByteArray(R"({"saldoDevedorRestante":null})")
                                                    << QStringList{"saldoDevedorRestante"} << R"([null])";
        // The payment's values replace those from the order: id 9 becomes 77, converted from text
        // to an integer, key type "email" becomes "cpf", and code "AUTH9" becomes "Z1". The phone
        // number also fills contato_pix when the payment gives no contact of its own.
        QTest::newRow("payee id as integers, PIX and bank data")
            << QByteArray(
                   R"({"pagamentoId":"77","beneficiario":"Maria","telefone":"119","pix_key_type":"cpf",)"
                   R"("bankName":"Banco X","agencia":"0001","abatimento_detalhe":[{"v":1}],"codigo_autenticacao":"Z1"})")
            << QStringList{"pagamento_id", "pagamentoId",       "nome_pix",          "contato_pix",
                           "telefone",     "tipo_chave_pix",    "pixKeyType",        "banco_nome",
                           "agencia",      "abatimentoDetalhe", "authenticationCode"}
            << R"([77,77,"Maria","119","119","cpf","cpf","Banco X","0001",[{"v":1}],"Z1"])";
        // One confirmation date fills the three date keys unchanged, without the T and
        // milliseconds the order's own timestamp gets. The second payment method is missing and
        // stays unset, while the third is still written, so a gap doesn't stop the later ones.
        QTest::newRow("dates and payment methods")
            << QByteArray(
                   R"({"data_confirmacao":"2024-05-11","paymentMethod":"PIX","forma_pagamento_3":"Dinheiro"})")
            << QStringList{"dataPagamento",  "data_pagamento",    "lastPaymentDate",  "forma_pagamento",
                           "formaPagamento", "forma_pagamento_2", "forma_pagamento_3"}
            << R"(["2024-05-11","2024-05-11","2024-05-11","PIX","PIX",null,"Dinheiro"])";
        QTest::newRow("empty list of offsets not written")
            << QByteArray(R"({"abatimentoDetalhe":[]})") << QStringList{"abatimentoDetalhe"} << R"([null])";
    }
    void paymentMerge() {
        QFETCH(QByteArray, payment);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        QByteArray order = kOrder;
        // kOrder carries this field and its header says alreadyPaid. Without it, the true flag in
        // the rows below can be credited to the payment data rather than to that field.
        order.replace(R"("financeiroImutavel":true,)", "");
        fx.server.onJson("GET", "/api/orders/123", 200, order);
        fx.server.onJson("GET", "/api/orders/123/details", 200, "[]");
        fx.server.onJson("GET", "/api/orders/123/payment", 200, payment);
        const auto result = vk::test::await(fx.dataSource->fetchOrder(QStringLiteral("123")));
        QVERIFY(result && result.value());
        const Json& header = result.value()->json()["header"];
        Json values = Json::array();
        for (const QString& key : keys) {
            const auto it = header.find(key.toStdString());
            // A key that is missing and a key that holds null both end up as null in the list, so
            // a null in an expected row means "no value" and does not tell the two apart.
            values.push_back(it == header.end() ? Json() : *it);
        }
        QCOMPARE(dumped(values), expected);
    }

    // An answer that is no order and no "not found" says nothing of the order: a failure, and
    // nothing more is asked.
    void otherSuccessIsAFailure() {
        DataSourceFixture fx;
        fx.signIn();
        // The body is a complete order, so the status alone decides: 201 is a success in HTTP
        // terms, but the read accepts it neither as an order nor as "not found". The single
        // recorded path shows that the lines and the payment weren't asked.
        fx.server.onJson("GET", "/api/orders/123", 201, kOrder);
        QCOMPARE(vk::test::outcomeOf(fx.dataSource->fetchOrder(QStringLiteral("123"))),
                 QStringLiteral("failed:201"));
        QCOMPARE(pathsOf(fx), (QStringList{"GET /api/orders/123"}));
    }

    // The order, its lines or its payment data that could not be read make the whole order a
    // failure: never a header with no lines, nor an order that passes for unpaid.
    void anOrderPartlyReadIsAFailure_data() {
        QTest::addColumn<QString>("failing");  // the path that fails; empty: the server answers
        QTest::addColumn<int>("status");
        // Three paths times three kinds of failure give nine rows, so a break at any step of the
        // read is covered. kTimeOut stands in the status column because a time-out is also
        // reported through statusCode.
        for (const char* path : {"/api/orders/123", "/api/orders/123/details", "/api/orders/123/payment"}) {
            QTest::addRow("%s 500", path) << QString::fromLatin1(path) << 500;
            QTest::addRow("%s 503", path) << QString::fromLatin1(path) << 503;
            QTest::addRow("%s time-out", path) << QString::fromLatin1(path) << vk::test::kTimeOut;
        }
        // The control row: the same setup with no failing path must succeed, which shows that the
        // failures in the other rows come from the broken path.
        QTest::newRow("answered") << QString() << 200;
    }
    void anOrderPartlyReadIsAFailure() {
        QFETCH(QString, failing);
        QFETCH(int, status);
        // Declared before the fixture, so the clock is created first and destroyed last, and the
        // client under test never outlives it.
        vk::test::FakeClock clock;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/123", 200, kOrder);
        fx.server.onJson("GET", "/api/orders/123/details", 200, R"([{"id":10,"material":"Cobre"}])");
        fx.server.onJson("GET", "/api/orders/123/payment", 200, R"({"codigo_autenticacao":"Z1"})");
        // Registered after the good answers, so the row depends on the later registration for a
        // path taking over from the earlier one. The other two paths keep answering normally.
        if (!failing.isEmpty())
            fx.server.on("GET", failing,
                         [status](const RecordedRequest&) { return vk::test::failingAnswer(status); });
        const ReadResult<std::optional<JsonObject>> read =
            readThrough(fx.dataSource->fetchOrder(QStringLiteral("123")), clock, fx, status);
        if (failing.isEmpty()) {
            QVERIFY(read && read.value());
            QCOMPARE(dumped(read.value()->json()["items"]),
                     QStringLiteral(R"([{"id":10,"material":"Cobre"}])"));
            // "Z1" comes from the payment body and replaces the order's "AUTH9", which proves that
            // the payment answer was merged and not merely fetched.
            QCOMPARE(read.value()->json()["header"]["authenticationCode"].get<std::string>(),
                     std::string("Z1"));
            return;
        }
        QVERIFY(!read);
        QCOMPARE(read.failure().statusCode, status);
        // The start of the error text is part of what is checked, so rewording that message means
        // changing it here as well.
        QVERIFY2(read.error().startsWith(QStringLiteral("Não foi possível consultar")),
                 qPrintable(read.error()));
    }

    void linesWithoutOrderObject() {
        DataSourceFixture fx;
        fx.signIn();
        // Only the lines exist, and only under the second spelling. The read still yields an
        // order, with an empty header and those lines.
        fx.server.onJson("GET", "/api/orders/123/details", 200, R"([{"id":3}])");
        const auto order = vk::test::await(fx.dataSource->fetchOrder(QStringLiteral("VK-123")));
        QVERIFY(order && order.value());
        QCOMPARE(dumped(order.value()->json()), QStringLiteral(R"({"header":{},"items":[{"id":3}]})"));
        // With no order object found, both spellings are asked twice before the lines are tried
        // under each. No payment request follows, since there is no header to merge it into.
        QCOMPARE(pathsOf(fx), (QStringList{"GET /api/orders/VK-123", "GET /api/orders/123",
                                           "GET /api/orders/VK-123", "GET /api/orders/123",
                                           "GET /api/orders/VK-123/details", "GET /api/orders/123/details"}));
    }

    // --- Header, lines, next number ---

    void header() {
        DataSourceFixture fx;
        fx.signIn();
        // The short header has fewer keys than the full order's. Here the number 123 becomes text
        // and 10 becomes 10.0, missing texts become "", and a missing client id or date becomes
        // null. "auth_code" wins over "codigo", as "authCode" does in kOrder.
        fx.server.onJson(
            "GET", "/api/orders/123", 200,
            R"({"orderNumber":123,"total":10,"auth_code":"A1","codigo":"ignored","is_permuta":false})");
        const auto header = vk::test::await(fx.dataSource->fetchOrderHeader(QStringLiteral("123")));
        QVERIFY(header && header.value());
        QCOMPARE(dumped(header.value()->json()),
                 QStringLiteral(
                     R"({"orderNumber":"123","clientName":"","clienteId":null,"supplier":"","partner":"",)"
                     R"("total":10.0,"timestamp":null,"type":"","authenticationCode":"A1","usuario":"",)"
                     R"("nome":"","sobrenome":"","nome_completo":"","is_permuta":false})"));
    }

    void numberGoesAsOneSegment() {
        DataSourceFixture fx;
        fx.signIn();
        // The slashes and the question mark must be encoded, or the number would reach another
        // path or start a query string. A single request per call also shows that these two reads
        // ask for the number as given, without trying other spellings. The leading blank of " 12"
        // is kept and sent as %20.
        vk::test::await(fx.dataSource->fetchOrderHeader(QStringLiteral("12/../x?y")));
        vk::test::await(fx.dataSource->fetchOrderDetailsResult(QStringLiteral(" 12")));
        QCOMPARE(pathsOf(fx),
                 (QStringList{"GET /api/orders/12%2F..%2Fx%3Fy", "GET /api/orders/%2012/details"}));
    }

    void headerOddAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A 200 whose body is not an object counts as no order, not as a failure. In the later
        // rows the body is a usable order, so the status alone must decide: 404 gives nothing,
        // while 202 and 500 fail.
        QTest::newRow("list") << 200 << QByteArray("[]") << "null";
        QTest::newRow("accepted") << 202 << QByteArray(R"({"orderNumber":1})") << "failed:202";
        QTest::newRow("not found") << 404 << QByteArray(R"({"orderNumber":1})") << "null";
        QTest::newRow("server error") << 500 << QByteArray(R"({"orderNumber":1})") << "failed:500";
    }
    void headerOddAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/1", status, body);
        QCOMPARE(vk::test::outcomeOf(fx.dataSource->fetchOrderHeader(QStringLiteral("1"))), expected);
    }

    void details_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // null and [1] are dropped, and the objects keep both their sequence and their inner key
        // order, with "b" still before "a".
        QTest::newRow("objects kept in order")
            << 200 << QByteArray(R"([{"b":1,"a":2},null,[1],{"c":3}])") << R"([{"b":1,"a":2},{"c":3}])";
        // The body must itself be a list. Items wrapped in an object fail with status 200, since
        // taking them for an empty list would hide lines that exist.
        QTest::newRow("object body") << 200 << QByteArray(R"({"items":[{"a":1}]})") << "failed:200";
        QTest::newRow("other success") << 202 << QByteArray(R"([{"a":1}])") << "failed:202";
        QTest::newRow("server error") << 500 << QByteArray(R"([{"a":1}])") << "failed:500";
    }
    void details() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/5/details", status, body);
        const ReadResult<QList<JsonObject>> items =
            vk::test::await(fx.dataSource->fetchOrderDetailsResult(QStringLiteral("5")));
        // Failure rows end here, because a failed read has no list to go through. They hold text
        // such as "failed:202" in the same column that holds a JSON list for the others.
        if (!items) {
            QCOMPARE(vk::test::describeResult(items), expected);
            return;
        }
        Json list = Json::array();
        for (const JsonObject& item : items.value()) list.push_back(item.json());
        QCOMPARE(dumped(list), expected);
    }

    void nextNumber_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Zero serves two kinds of rows: a successful answer with no usable number and a failed
        // read. The failed column tells them apart.
        QTest::addColumn<qint64>("expected");  // 0: nothing
        QTest::addColumn<bool>("failed");
        QTest::newRow("number") << 200 << QByteArray(R"({"nextNumber":57})") << qint64(57) << false;
        QTest::newRow("text") << 200 << QByteArray(R"({"nextNumber":"58"})") << qint64(58) << false;
        // A next number of 0 is not offered as a number: the read succeeds but its value is empty.
        // The list in the next row is a failure instead, because its body is not an object.
        QTest::newRow("zero") << 200 << QByteArray(R"({"nextNumber":0})") << qint64(0) << false;
        QTest::newRow("list") << 200 << QByteArray("[57]") << qint64(0) << true;
        QTest::newRow("server error") << 500 << QByteArray(R"({"nextNumber":57})") << qint64(0) << true;
    }
    void nextNumber() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, expected);
        QFETCH(bool, failed);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/next-number", status, body);
        const auto next = vk::test::await(fx.dataSource->fetchNextOrderNumber());
        QCOMPARE(!next, failed);
        // The value is looked at only when the read succeeded. An expected 0 turns into an empty
        // optional, so 57 must match exactly and 0 must match "nothing".
        if (next) QCOMPARE(next.value(), expected ? std::optional<qint64>(expected) : std::nullopt);
    }

    // --- Payment code and financial status ---

    void paymentCodeTriesNextSpelling() {
        DataSourceFixture fx;
        fx.signIn();
        // A blank first code ends the search within this answer, so "X" isn't used and the read
        // goes on to the next spelling. In the answer for 7, a null auth_code is passed over
        // instead, and " K9 " is taken and trimmed.
        fx.server.onJson("GET", "/api/orders/VK-007/payment", 200,
                         R"({"codigo_autenticacao":"  ","authCode":"X"})");
        fx.server.onJson("GET", "/api/orders/007/payment", 500, "{}");
        fx.server.onJson("GET", "/api/orders/7/payment", 200,
                         R"({"auth_code":null,"authentication_code":" K9 "})");
        // A spelling that could not be asked does not stop the next ones from giving the code.
        QCOMPARE(vk::test::await(fx.dataSource->fetchOrderPayment(QStringLiteral("VK-007"))).value(),
                 std::optional<QString>(QStringLiteral("K9")));
        QCOMPARE(fx.server.requests.size(), 3);
        // ... but no code found after it is no "no code".
        fx.server.onJson("GET", "/api/orders/7/payment", 200, "{}");
        // The first and third spellings answer without a code while 007 still gives a 500. That
        // spelling might have held the code, so the outcome is the 500 and not "null".
        QCOMPARE(vk::test::outcomeOf(fx.dataSource->fetchOrderPayment(QStringLiteral("VK-007"))),
                 QStringLiteral("failed:500"));

        // With the 500 turned into a 404, every spelling has given a definite answer, and "null"
        // is now a sound result.
        fx.server.onJson("GET", "/api/orders/007/payment", 404, "{}");
        QCOMPARE(vk::test::outcomeOf(fx.dataSource->fetchOrderPayment(QStringLiteral("VK-007"))),
                 QStringLiteral("null"));
    }

    void financialStatusRecord() {
        DataSourceFixture fx;
        fx.signIn();
        // The fields arrive under alternative names to show which record key each one feeds:
        // valorRecebido also fills the absent valorPago, descontoComercial fills valorDesconto,
        // and the one date fills both date keys. Missing amounts become 0.0 and missing texts "".
        // The debt of -3 is kept, whereas the order header leaves out a clearly negative debt.
        fx.server.onJson(
            "GET", "/api/orders/9/payment", 200,
            R"({"status":"  CANCELADA ","authCode":"A7","valorRecebido":"10,5","valorPendente":1,)"
            R"("descontoComercial":2,"abatimento_detalhe":[1],"remainingDebtBalance":-3,)"
            R"("dataConfirmacao":"2024-05-11 10:00","paymentMethod":"PIX","beneficiario":"Bia",)"
            R"("pixKey":"k","pixCpfCnpj":"123"})");
        const auto record = vk::test::await(fx.dataSource->fetchOrderFinancialStatus(QStringLiteral("9")));
        QVERIFY(record && record.value());
        QCOMPARE(
            dumped(record.value()->json()),
            QStringLiteral(R"({"statusPagamento":"CANCELADA","alreadyPaid":true,"authenticationCode":"A7",)"
                           R"("valorOriginal":0.0,"valorRecebido":10.5,"valorPendente":1.0,"valorPago":10.5,)"
                           R"("valorDesconto":2.0,"motivoDesconto":"","abatimentoDivida":0.0,)"
                           R"("abatimentoDetalhe":[1],"saldoDevedorRestante":-3.0,)"
                           R"("lastPaymentDate":"2024-05-11 10:00","dataPagamento":"2024-05-11 10:00",)"
                           R"("forma_pagamento":"PIX","forma_pagamento_2":"","forma_pagamento_3":"",)"
                           R"("forma_pagamento_4":"","nome_pix":"Bia","chave_pix":"k","cpf_cnpj":"123",)"
                           R"("authCode":"A7"})"));
    }

    // The paid flag is derived, not just copied. "Parcial" counts as paid, as does "CANCELADA" in
    // the record above, while "pendente" doesn't unless blocked is true. The text "true" is not
    // accepted as a boolean, and an empty object is unpaid.
    void financialStatusPaidFlag_data() {
        QTest::addColumn<QByteArray>("payment");
        QTest::addColumn<bool>("paid");
        QTest::newRow("pending") << QByteArray(R"({"status":"pendente"})") << false;
        QTest::newRow("partial") << QByteArray(R"({"statusPagamento":"Parcial"})") << true;
        QTest::newRow("blocked") << QByteArray(R"({"status":"pendente","blocked":true})") << true;
        QTest::newRow("flag as text") << QByteArray(R"({"alreadyPaid":"true"})") << false;
        QTest::newRow("empty object") << QByteArray("{}") << false;
    }
    void financialStatusPaidFlag() {
        QFETCH(QByteArray, payment);
        QFETCH(bool, paid);
        DataSourceFixture fx;
        fx.signIn();
        // The 404 under the first spelling makes the record come from the second, so each row also
        // covers the move to the next spelling.
        fx.server.onJson("GET", "/api/orders/VK-9/payment", 404, "{}");
        fx.server.onJson("GET", "/api/orders/9/payment", 200, payment);
        const auto record = vk::test::await(fx.dataSource->fetchOrderFinancialStatus(QStringLiteral("VK-9")));
        QVERIFY(record && record.value());
        QCOMPARE(record.value()->json()["alreadyPaid"].get<bool>(), paid);
    }

    // --- Many financial statuses at once ---

    void batchReadsObjects() {
        DataSourceFixture fx;
        fx.signIn();
        // The entry for 13 is not an object and is left out of the result without failing the
        // batch. The others are passed on as they came, without the defaults and derived fields
        // that the single read adds.
        fx.server.onJson("POST", "/api/orders/finance-batch", 200,
                         R"({"12":{"statusPagamento":"pago"},"13":"x","7":{"alreadyPaid":false}})");
        const QStringList numbers{"12", "13", "7"};
        const auto read = vk::test::await(fx.dataSource->fetchOrderFinancialStatusesBatch(numbers));
        QVERIFY(read);
        const QMap<QString, JsonObject>& map = read.value();
        // QMap sorts its keys as text, so "12" comes before "7". The request body below keeps the
        // caller's order instead.
        QCOMPARE(map.keys(), (QStringList{"12", "7"}));
        QCOMPARE(dumped(map.value("12").json()), QStringLiteral(R"({"statusPagamento":"pago"})"));
        const auto sent = fx.server.requestsTo("POST", "/api/orders/finance-batch");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"order_numbers":["12","13","7"]})"));
        // The batch is sent as a POST but only reads, so it must not carry the key used for
        // requests that change data.
        QVERIFY(!sent.first().hasHeader("Idempotency-Key"));
    }

    void batchEmptyListSendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        const auto none = vk::test::await(fx.dataSource->fetchOrderFinancialStatusesBatch({}));
        QVERIFY(none && none.value().isEmpty());
        QVERIFY(fx.server.requests.isEmpty());
    }

    void batchMissingEndpointRemembered_data() {
        QTest::addColumn<int>("status");
        // Counts the requests sent after both calls together, not those of the second call alone:
        // 1 means the second call sent nothing.
        QTest::addColumn<int>("secondRequests");
        QTest::addColumn<QString>("outcome");  // a missing endpoint is an empty batch, not a failure
        QTest::newRow("405 remembered") << 405 << 1 << "empty";
        QTest::newRow("404 remembered") << 404 << 1 << "empty";
        QTest::newRow("500 tried again") << 500 << 2 << "failed:500";
        // A 200 with a list is a wrong body, not a missing endpoint, so it fails and the endpoint
        // is asked again on the next call.
        QTest::newRow("list tried again") << 200 << 2 << "failed:200";
    }
    void batchMissingEndpointRemembered() {
        QFETCH(int, status);
        QFETCH(int, secondRequests);
        QFETCH(QString, outcome);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/finance-batch", status, "[]");
        const QStringList numbers{"1"};
        // Separates an empty map from a filled one, so that a missing endpoint ("empty") can't be
        // mistaken for a failure or for real data.
        const auto described = [](const ReadResult<QMap<QString, JsonObject>>& r) -> QString {
            if (!r) return QStringLiteral("failed:") + QString::number(r.failure().statusCode);
            return r.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("value");
        };
        QCOMPARE(described(vk::test::await(fx.dataSource->fetchOrderFinancialStatusesBatch(numbers))),
                 outcome);
        vk::test::await(fx.dataSource->fetchOrderFinancialStatusesBatch(numbers));
        QCOMPARE(fx.server.requests.size(), secondRequests);
        // A new instance tries the endpoint again.
        SalesLocalDataSource fresh(fx.server.baseUrl());
        vk::test::await(fresh.fetchOrderFinancialStatusesBatch(numbers));
        // What was learnt about a missing endpoint belongs to one data source instance. The new
        // one sends exactly one more request in every row, including those where the first
        // instance had stopped asking.
        QCOMPARE(fx.server.requests.size(), secondRequests + 1);
    }

    // --- Item lines of many orders ---

    void itemsBatchFillsGapsOneByOne() {
        DataSourceFixture fx;
        fx.signIn();
        // One answer holds four cases. Order 1 is covered, minus the 7 that isn't an object. Order
        // 2 has an empty list and order 3 no list, so both are read singly. Order 9 was never
        // asked for but is kept.
        fx.server.onJson("POST", "/api/orders/items-batch", 200,
                         R"({"1":[{"id":11},7,{"id":12}],"2":[],"9":[{"id":90}],"3":"x"})");
        fx.server.onJson("GET", "/api/orders/2/details", 200, R"([{"id":21}])");
        fx.server.onJson("GET", "/api/orders/3/details", 500, "{}");
        const QStringList numbers{"1", "2", "3"};
        const OrderItemsRead read = vk::test::await(fx.dataSource->fetchOrderItemsBatchRead(numbers));
        const QMap<QString, QList<JsonObject>>& items = read.items;
        const auto ids = [&](const QString& n) {
            QList<qint64> out;
            for (const JsonObject& o : items.value(n)) out << json::intOf(o.json(), {"id"});
            return out;
        };
        // The order whose lines could not be read is kept apart, never an order without lines.
        QCOMPARE(items.keys(), (QStringList{"1", "2", "9"}));
        QCOMPARE(read.unread, QStringList{"3"});
        QCOMPARE(ids("1"), (QList<qint64>{11, 12}));
        QCOMPARE(ids("2"), (QList<qint64>{21}));
        QCOMPARE(ids("9"), (QList<qint64>{90}));
        const auto batch = fx.server.requestsTo("POST", "/api/orders/items-batch");
        QCOMPARE(batch.size(), 1);
        QCOMPARE(batch.first().body, QByteArray(R"({"order_numbers":["1","2","3"]})"));
        // Only the orders the batch did not cover were read one by one, in order.
        QStringList detailPaths;
        for (const auto& r : fx.server.requests)
            if (r.method == "GET") detailPaths << r.path;
        QCOMPARE(detailPaths, (QStringList{"/api/orders/2/details", "/api/orders/3/details"}));
    }

    void itemsBatchEmptyListSendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        const OrderItemsRead read = vk::test::await(fx.dataSource->fetchOrderItemsBatchRead({}));
        // Both parts have to be empty: an order listed as unread would mean a read had been tried
        // and failed.
        QVERIFY(read.items.isEmpty() && read.unread.isEmpty());
        QVERIFY(fx.server.requests.isEmpty());
    }

    void itemsBatchMissingEndpointRemembered_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("batchRequests");
        QTest::newRow("404 remembered") << 404 << 1;
        QTest::newRow("405 remembered") << 405 << 1;
        // Unlike a 404 or 405, a 500 may pass, so the second round asks the batch again. The lines
        // still arrive in both rounds through the single reads.
        QTest::newRow("500 tried again") << 500 << 2;
    }
    void itemsBatchMissingEndpointRemembered() {
        QFETCH(int, status);
        QFETCH(int, batchRequests);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/items-batch", status, "{}");
        fx.server.onJson("GET", "/api/orders/5/details", 200, R"([{"id":51}])");
        const QStringList numbers{"5"};
        for (int round = 0; round < 2; ++round) {
            const OrderItemsRead read = vk::test::await(fx.dataSource->fetchOrderItemsBatchRead(numbers));
            QCOMPARE(read.items.value("5").size(), 1);
        }
        QCOMPARE(fx.server.requestsTo("POST", "/api/orders/items-batch").size(), batchRequests);
        // The single read happens once per round in every row, so lines fetched in the first round
        // aren't reused in the second.
        QCOMPARE(fx.server.requestsTo("GET", "/api/orders/5/details").size(), 2);
        SalesLocalDataSource fresh(fx.server.baseUrl());
        vk::test::await(fresh.fetchOrderItemsBatchRead(numbers));
        QCOMPARE(fx.server.requestsTo("POST", "/api/orders/items-batch").size(), batchRequests + 1);
    }
};

// Makes the class known to the test registry. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a source file, and moc's generated code must come after the full
// class definition.
VK_TEST_CLASS(OrderReadOpsTest)
#include "test_order_read_ops.moc"
