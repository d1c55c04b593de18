/*
 * Checks how the data source cleans receipt codes, looks payments up, reviews purchases and
 * confirms payments, down to the exact bytes sent and the exact Portuguese error texts. A typical
 * test scripts routes on the fixture's fake server, awaits one data source call, then compares the
 * recorded request with the parsed result or the error. Tests about time-outs and the retry pause
 * instead leave the call running, share an Outcome with it and move a fake clock forward by hand.
 * In those tests order matters: a timer must have been armed before time is advanced past it.
 */
#include "domain/entities/cashier_payment.h"
#include "domain/errors/api_error.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_cashier_payment_detail {

// Shared by both lookups, which differ only in the query key they send: codigo for a code,
// payment_id for an id.
const QString kLookupPath = QStringLiteral("/api/caixa/payment-by-code");
// Expected after both attempts of a lookup by code go unanswered, and also when a 5xx answer
// carries no usable text.
const QString kNoConnection = QStringLiteral("Não foi possível consultar o pagamento. Verifique a conexão.");

// Virtual time that also remembers every delay asked of it.
class RecordingClock : public vk::test::FakeClock {
  public:
    // The delay is noted before the timer is handed on, so the list also holds timers that never
    // fire. It is a history of requests, not a list of pending timers.
    TimerId schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override {
        delays.append(delayMs);
        return FakeClock::schedule(delayMs, context, std::move(fn));
    }
    // Kept in the order asked and never shortened by firing. A test that reuses the clock for a
    // second phase has to clear it before counting again.
    QList<qint64> delays;
    // The client arms its 30 s receive limit once a request has gone out whole (and its
    // connect limit is off), so a silent server can then be timed out deterministically.
    int receiveLimitsArmed() const { return static_cast<int>(delays.count(30000)); }
};

// A task left running while the test moves virtual time.
template <typename T>
struct Outcome {
    // The flag tests wait on. It is set after success and after either caught error, so it says
    // the task ended, not that it worked.
    bool done = false;
    std::optional<T> value;
    // Stays empty when no ApiError was thrown, which lets success rows simply expect an empty
    // message.
    QString apiError;
    // Kept apart from apiError so a test can tell a raw request error from one already turned into
    // a message for the user.
    std::optional<http::HttpError> httpError;
};

// Wraps a task so its ending lands in a shared Outcome instead of being thrown at the test. The
// shared pointer is taken by value, so the coroutine keeps the Outcome alive by itself. Any other
// exception type skips the done flag, and the waiting test then runs into its QTRY time limit.
template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
    try {
        out->value.emplace(co_await task);
    } catch (const ApiError& e) {
        out->apiError = e.message();
    } catch (const http::HttpError& e) {
        out->httpError = e;
    }
    // Written last, so a test that sees done can already read the value or the error.
    out->done = true;
}

// Makes the fake server take the request but send nothing back, which leaves the client's receive
// limit as the way the request ends.
FakeResponse silent() {
    FakeResponse r;
    r.neverAnswer = true;
    return r;
}

// Runs a task to its end and returns the ApiError text. An HttpError is not caught here and
// escapes into the test, so use this only where an ApiError is the expected outcome.
template <typename T>
QString apiErrorOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const ApiError& e) {
        return e.message();
    }
    // A visible marker instead of an empty string, so a call that wrongly succeeds shows up
    // clearly in the failed comparison.
    return QStringLiteral("<no ApiError>");
}

// A consistent line: 120.5 × 1.2 = 144.6. It has an item id but no material id, and the review
// request test relies on that to see a null material_id.
CashPurchaseItem reviewLine() {
    CashPurchaseItem item;
    item.id = 501;
    item.quantity = 120.5;
    item.unitPrice = 1.2;
    item.total = 144.6;
    return item;
}

}  // namespace test_cashier_payment_detail

// Qt Test runs each slot once per row of its matching _data slot. Tests that talk to a server
// build their own fixture inside the slot, so routes and recorded requests do not leak between
// rows. Where a RecordingClock is used it is declared before the fixture and thus outlives it; it
// is passed to nobody, so the tests count on its construction alone putting it in effect.
class CashierPaymentOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // --- Cleaning a typed or scanned code ---

    void normalizeAuthCode_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        // Blanks go from the middle as well as the ends: " ab 12cd " becomes AB12CD.
        QTest::newRow("bare code") << " ab 12cd "
                                   << "AB12CD";
        // The tab survives, so cleaning must not be widened to all white space without changing
        // this rule.
        QTest::newRow("only spaces are removed") << "ab\tcd"
                                                 << "AB\tCD";
        QTest::newRow("query codigo") << "https://varkendal.example/recibo?codigo=ab12"
                                      << "AB12";
        // codigo is present but empty, so the search moves on to code and yields X1 rather than an
        // empty result.
        QTest::newRow("empty value does not stop the search") << "https://x.example/r?code=x1&codigo="
                                                              << "X1";
        // The order of the known keys decides, not their order in the link: authCode is tried
        // before code, so 2 wins although code=1 comes first.
        QTest::newRow("keys tried in order") << "https://x.example/r?code=1&authCode=2"
                                             << "2";
        QTest::newRow("authenticationCode") << "https://x.example/r?authenticationCode=q7"
                                            << "Q7";
        // Decoding comes before blank removal: %20k9%20 turns into " k9 " and then K9.
        QTest::newRow("auth_code decoded and trimmed") << "https://x.example/r?auth_code=%20k9%20"
                                                       << "K9";
        QTest::newRow("codigoAutenticacao") << "https://x.example/r?codigoAutenticacao=z1"
                                            << "Z1";
        QTest::newRow("codigo_autenticacao") << "https://x.example/r?codigo_autenticacao=z2"
                                             << "Z2";
        // A plus is read as an encoded blank, and the blank is then removed, so ab+cd gives ABCD
        // without a plus sign.
        QTest::newRow("plus is a blank") << "https://x.example/r?codigo=ab+cd"
                                         << "ABCD";
        // For a repeated key the later value replaces the earlier one, here b2 over a1.
        QTest::newRow("last occurrence wins") << "https://x.example/r?codigo=a1&codigo=b2"
                                              << "B2";
        // Links with the route behind the hash carry their parameters inside the fragment, which a
        // normal URL query does not cover.
        QTest::newRow("fragment query") << "https://x.example/#/caixa?authCode=ab%20c"
                                        << "ABC";
        // The real query is searched first. It holds only a=1, so the search goes on to the part
        // after the question mark in the fragment.
        QTest::newRow("fragment when the query has no key") << "https://x.example/?a=1#/p?codigo=z"
                                                            << "Z";
        // The fragment is cut at its last question mark. Cutting at the first would leave b with
        // the value "1?codigo=q" and no known key.
        QTest::newRow("last piece of the fragment") << "app://x#a?b=1?codigo=q"
                                                    << "Q";
        // With no known key the whole text counts as the code, question mark included, and is only
        // upper-cased.
        QTest::newRow("query without any key") << "abc?x=1"
                                               << "ABC?X=1";
        QTest::newRow("link without key") << "https://x.example/#/caixa"
                                          << "HTTPS://X.EXAMPLE/#/CAIXA";
        // %zz is not a valid escape. The link is then treated as plain text as a whole instead of
        // yielding a half-decoded code.
        QTest::newRow("broken escape falls back") << "https://x.example/?codigo=%zz"
                                                  << "HTTPS://X.EXAMPLE/?CODIGO=%ZZ";
    }
    void normalizeAuthCode() {
        QFETCH(QString, raw);
        QTEST(SalesCashierPaymentOps::normalizeAuthCode(raw), "code");
    }

    // --- Lookup by code ---

    void lookupSendsCleanedCode_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("sent");
        QTest::newRow("link") << "https://x.example/r?codigo=ab%2012"
                              << "AB12";
        // A blank input is not refused locally. It is cleaned to an empty string and the request
        // still goes out.
        QTest::newRow("blanks still send codigo") << "  "
                                                  << "";
    }
    void lookupSendsCleanedCode() {
        QFETCH(QString, raw);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", test_cashier_payment_detail::kLookupPath, 200, R"({"number":"A-1"})");
        vk::test::await(fx.dataSource->lookupPaymentByAuthCode(raw));
        const auto sent = fx.server.requestsTo("GET", test_cashier_payment_detail::kLookupPath);
        QCOMPARE(sent.size(), 1);
        // Exactly one item, so payment_id or other keys must not travel along with codigo.
        QCOMPARE(sent.first().query.queryItems(QUrl::FullyDecoded).size(), 1);
        // Needed for the blank row: queryItemValue returns an empty string for an absent key too,
        // so the value check alone could not tell the two apart.
        QVERIFY(sent.first().query.hasQueryItem("codigo"));
        QTEST(sent.first().query.queryItemValue("codigo", QUrl::FullyDecoded), "sent");
    }

    // One answer mixes snake_case and camelCase keys, numbers sent as text, duplicate aliases and
    // junk list entries. The assertions fix which spelling wins and what gets dropped.
    void lookupRecord() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "GET", test_cashier_payment_detail::kLookupPath, 200,
            R"({"kind":"compra","modo_restrito":true,"tabela_precos_nome":"Padrão","tabelaPrecosFonte":"cliente",)"
            R"("pagamento_usa_fotografia":true,"cliente_id":"15","paymentId":"321","number":" A-77 ","name":"José",)"
            R"("valorFinal":"1.234,50","valorOriginalTotal":1300,"valorDesconto":65.5,"motivoDesconto":"impureza",)"
            R"("valorCreditoUtilizado":0,"valorRecebido":null,"valorPendente":"1.234,50","paymentMethod":"pix",)"
            R"("paymentParts":[{"method":"pix","value":1000},{"method":"pix","value":0},{"method":"","value":10},)"
            R"(7,{"method":"dinheiro","value":"234,50"}],"status":"pendente","dueDate":"2026-02-01",)"
            R"("clientAccount":{"saldo":12.5,"limites":[1,2]},"orderPaymentInfo":"x","codigo":"AB12",)"
            R"("paidByName":"Carla","primeiroNome":"Carla","ultimo_nome":"Souza",)"
            R"("items":[{"id":9.7,"material_id":3,"material":"Cobre","quantity":"10,5","unitPrice":30,)"
            R"("total":315,"saleUnitPrice":35,"custo_medio":28,"custoMedio":99,"pesoBruto":11,"descontoPeso":0.5,)"
            R"("tipoDesconto":" tara ","preco_tabela":29,"preco_inserido":30,"preco_diverge":true},)"
            R"({"material":"Latão","unitPrice":12,"tipoDesconto":" ","preco_vigente":11,"precoTabela":99},"x"]})");
        const CashPaymentLookup r = vk::test::await(fx.dataSource->lookupPaymentByAuthCode("ab12"));
        QCOMPARE(r.kind, QStringLiteral("compra"));
        QVERIFY(r.modoRestrito);
        QCOMPARE(r.tabelaPrecosNome, QStringLiteral("Padrão"));
        QCOMPARE(r.tabelaPrecosFonte, QStringLiteral("cliente"));
        QVERIFY(r.pagamentoUsaFotografia);
        QCOMPARE(r.clienteId, std::optional<qint64>(15));
        // Sent as the text "321"; ids at this level may arrive as text or as numbers.
        QCOMPARE(r.paymentId, 321.0);
        QCOMPARE(r.number, QStringLiteral("A-77"));
        QCOMPARE(r.name, QStringLiteral("José"));
        // The top level has no "value" key, yet value is filled with the final amount. The text
        // 1.234,50 is read with the dot as thousands mark and the comma as decimal mark, giving
        // 1234.5.
        QCOMPARE(r.value, 1234.5);
        QCOMPARE(r.valorOriginal, 1300.0);
        QCOMPARE(r.valorDesconto, 65.5);
        QCOMPARE(r.motivoDesconto, QStringLiteral("impureza"));
        QCOMPARE(r.valorFinal, 1234.5);
        // A JSON null amount reads as zero, not as an error.
        QCOMPARE(r.valorRecebido, 0.0);
        QCOMPARE(r.valorPendente, 1234.5);
        QCOMPARE(r.paymentMethod, QStringLiteral("pix"));
        // Five entries go in and two remain: the zero value, the empty method and the bare 7 are
        // dropped without failing the whole answer.
        QCOMPARE(r.paymentParts.size(), 2);
        QCOMPARE(r.paymentParts[0].method, QStringLiteral("pix"));
        QCOMPARE(r.paymentParts[0].value, 1000.0);
        QCOMPARE(r.paymentParts[1].method, QStringLiteral("dinheiro"));
        QCOMPARE(r.paymentParts[1].value, 234.5);
        QCOMPARE(r.status, QStringLiteral("pendente"));
        QCOMPARE(r.dueDate, QStringLiteral("2026-02-01"));
        QVERIFY(!r.alreadyPaid);
        QVERIFY(!r.blocked);
        QVERIFY(r.clientAccount.has_value());
        // The account is kept as raw JSON with its key order, so fields this client does not model
        // survive.
        QCOMPARE(r.clientAccount->toBytes(), QByteArray(R"({"saldo":12.5,"limites":[1,2]})"));
        QCOMPARE(r.clientAccount->number("saldo"), 12.5);
        // The answer holds the text "x" here. Anything but an object is treated as absent.
        QVERIFY(!r.orderPaymentInfo.has_value());
        QCOMPARE(r.authCode, QStringLiteral("AB12"));
        QCOMPARE(r.confirmedBy, QStringLiteral("Carla"));
        QCOMPARE(r.confirmedByFirstName, QStringLiteral("Carla"));
        QCOMPARE(r.confirmedByLastName, QStringLiteral("Souza"));
        // The answer has no such flag at the top level; it is derived from the first item's
        // preco_diverge.
        QVERIFY(r.precosDivergemTabela);

        // The third entry is the text "x", which is skipped just like the stray entry among the
        // payment parts.
        QCOMPARE(r.items.size(), 2);
        const CashPurchaseItem& a = r.items[0];
        // A fractional id is cut, not rounded: 9.7 becomes 9.
        QCOMPARE(a.id, std::optional<qint64>(9));
        QCOMPARE(a.materialId, std::optional<qint64>(3));
        QCOMPARE(a.material, QStringLiteral("Cobre"));
        QCOMPARE(a.quantity, 10.5);
        QCOMPARE(a.unitPrice, 30.0);
        QCOMPARE(a.total, 315.0);
        QCOMPARE(a.saleUnitPrice, 35.0);
        // Both spellings are present with different numbers. custo_medio (28) wins over custoMedio
        // (99).
        QCOMPARE(a.custoMedio, 28.0);
        QCOMPARE(a.pesoBruto, std::optional<double>(11.0));
        QCOMPARE(a.descontoPeso, std::optional<double>(0.5));
        QCOMPARE(a.tipoDesconto, std::optional<QString>(QStringLiteral("tara")));
        QVERIFY(a.precoDiverge);
        QCOMPARE(a.precoTabela, 29.0);
        QCOMPARE(a.precoVigente(), 29.0);
        QCOMPARE(a.precoInserido, 30.0);
        const CashPurchaseItem& b = r.items[1];
        // Ids and weights that were not sent stay empty rather than turning into 0, so "unknown"
        // remains distinct from a real number.
        QVERIFY(!b.id.has_value());
        QVERIFY(!b.materialId.has_value());
        QVERIFY(!b.pesoBruto.has_value());
        // The answer has a single blank here. After trimming nothing is left, and that counts as
        // no discount type.
        QVERIFY(!b.tipoDesconto.has_value());
        QVERIFY(!b.precoDiverge);
        // preco_vigente (11) takes precedence over precoTabela (99).
        QCOMPARE(b.precoTabela, 11.0);
        // No entered price was sent for this item, so it falls back to unitPrice, 12.
        QCOMPARE(b.precoInserido, 12.0);
    }

    void lookupFlags_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("alreadyPaid");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("divergent");
        QTest::addColumn<std::optional<qint64>>("clienteId");
        // A typed empty value: Qt Test checks that each cell has exactly its column's type, so a
        // bare std::nullopt would not fit.
        const std::optional<qint64> none;
        // blocked implies alreadyPaid, but not the other way round, as the next row shows.
        QTest::newRow("blocked counts as paid")
            << QByteArray(R"({"blocked":true,"blockedMessage":"Pago por outro caixa"})") << true << true
            << false << none;
        QTest::newRow("paid") << QByteArray(R"({"alreadyPaid":true})") << true << false << false << none;
        // Only a real JSON true sets these flags; the text "true" and the number 1 both read as
        // false.
        QTest::newRow("text true is false")
            << QByteArray(R"({"alreadyPaid":"true","blocked":1,"precosDivergemTabela":"true"})") << false
            << false << false << none;
        // A single divergent item is enough, and items without the flag do not cancel it.
        QTest::newRow("divergence from one item")
            << QByteArray(R"({"items":[{"material":"a"},{"preco_diverge":true}]})") << false << false << true
            << none;
        QTest::newRow("divergence from the answer")
            << QByteArray(R"({"precos_divergem_tabela":true})") << false << false << true << none;
        QTest::newRow("client id text")
            << QByteArray(R"({"clienteId":"15"})") << false << false << false << std::optional<qint64>(15);
        QTest::newRow("client id real truncated")
            << QByteArray(R"({"clientId":7.9})") << false << false << false << std::optional<qint64>(7);
        // Zero means no client, yet it still ends the search: cliente_id with 5 is not consulted.
        // Compare the null row below, where the search goes on.
        QTest::newRow("client id 0") << QByteArray(R"({"clienteId":0,"cliente_id":5})") << false << false
                                     << false << none;
        // An unreadable client id is tolerated and left empty, unlike an item id of the wrong
        // type, which fails the whole answer.
        QTest::newRow("client id unreadable")
            << QByteArray(R"({"clienteId":"abc"})") << false << false << false << none;
        QTest::newRow("null skipped") << QByteArray(R"({"clienteId":null,"cliente_id":4})") << false << false
                                      << false << std::optional<qint64>(4);
    }
    void lookupFlags() {
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", test_cashier_payment_detail::kLookupPath, 200, body);
        const CashPaymentLookup r = vk::test::await(fx.dataSource->lookupPaymentByAuthCode("X"));
        QTEST(r.alreadyPaid, "alreadyPaid");
        QTEST(r.blocked, "blocked");
        QTEST(r.precosDivergemTabela, "divergent");
        QTEST(r.clienteId, "clienteId");
    }

    void lookupFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The 404 text is fixed; the server's own message is ignored for this status.
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"Pedido inexistente"})")
                             << "Código não encontrado";
        QTest::newRow("server message")
            << 400 << QByteArray(R"({"message":" Pedido cancelado "})") << "Pedido cancelado";
        // A null message is passed over and the error key is used instead.
        QTest::newRow("error when message is null")
            << 500 << QByteArray(R"({"message":null,"error":"falhou"})") << "falhou";
        // A blank message, unlike a null one, ends the search. The error text "y" is not shown and
        // the general connection text is used.
        QTest::newRow("blank message") << 500 << QByteArray(R"({"message":" ","error":"y"})")
                                       << test_cashier_payment_detail::kNoConnection;
        QTest::newRow("no JSON") << 503 << QByteArray("<html>") << test_cashier_payment_detail::kNoConnection;
        // A 200 whose body is not a JSON object gives "Tente novamente", a different text from the
        // one about the connection.
        QTest::newRow("list answer") << 200 << QByteArray("[]")
                                     << "Não foi possível consultar o pagamento. Tente novamente.";
        // Only 200 counts as a found payment here, so even a well-formed object sent with 201 is
        // refused.
        QTest::newRow("201 answer") << 201 << QByteArray(R"({"number":"1"})")
                                    << "Não foi possível consultar o pagamento. Tente novamente.";
        // Junk inside a list is skipped, but a list field holding an object makes the whole answer
        // unexpected.
        QTest::newRow("parts not a list") << 200 << QByteArray(R"({"paymentParts":{"method":"pix"}})")
                                          << "Resposta inesperada do servidor.";
        // Item ids must be JSON numbers. The text "7" is refused, although the payment and client
        // ids accept text.
        QTest::newRow("item id not a number")
            << 200 << QByteArray(R"({"items":[{"id":"7"}]})") << "Resposta inesperada do servidor.";
    }
    void lookupFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        test_cashier_payment_detail::RecordingClock clock;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", test_cashier_payment_detail::kLookupPath, status, body);
        auto out = std::make_shared<test_cashier_payment_detail::Outcome<CashPaymentLookup>>();
        // The task is held in a local so it stays alive while the event loop runs below.
        auto task = test_cashier_payment_detail::collect(fx.dataSource->lookupPaymentByAuthCode("AB12"), out);
        QTRY_VERIFY(out->done);
        QTEST(out->apiError, "message");
        // Only a connection failure earns a second attempt.
        QCOMPARE(fx.server.requestsTo("GET", test_cashier_payment_detail::kLookupPath).size(), 1);
        // Confirms that no retry pause was even requested, not merely that no second request has
        // arrived yet.
        QVERIFY(!clock.delays.contains(450));
    }

    // Only the server's own 404 is "Código não encontrado": an unanswered lookup, or a proxy's
    // page sent with 200, is told as a lookup that could not be made.
    void lookupUnansweredIsNoUnknownCode_data() {
        QTest::addColumn<int>("status");
        // The rows come from a shared helper. The test below treats three of its states specially:
        // answered, timed out and proxy page. Any other row must simply end in some ApiError other
        // than the unknown-code text.
        vk::test::addReadRows();
    }
    void lookupUnansweredIsNoUnknownCode() {
        QFETCH(int, status);
        test_cashier_payment_detail::RecordingClock clock;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", test_cashier_payment_detail::kLookupPath, [status](const RecordedRequest&) {
            if (status == vk::test::kAnswered) return FakeResponse::json(200, R"({"number":"A-9"})");
            return vk::test::failingAnswer(status);
        });
        auto out = std::make_shared<test_cashier_payment_detail::Outcome<CashPaymentLookup>>();
        auto task = test_cashier_payment_detail::collect(fx.dataSource->lookupPaymentByAuthCode("AB12"), out);
        if (status == vk::test::kTimeOut) {
            // Both attempts go unanswered: the first's limit, the pause, the second's limit.
            QTRY_COMPARE(clock.receiveLimitsArmed(), 1);
            // Safe to advance only because the line above waited for the limit to be armed. The
            // request travels over real I/O, so moving time too early would pass before the timer
            // exists and the call would hang.
            clock.advance(30000);
            QTRY_COMPARE(clock.delays.count(450), 1);
            clock.advance(450);
            QTRY_COMPARE(clock.receiveLimitsArmed(), 2);
            clock.advance(30000);
        }
        QTRY_VERIFY(out->done);
        if (status == vk::test::kAnswered) {
            QCOMPARE(out->value->number, QStringLiteral("A-9"));
            return;
        }
        // A failure must leave no value behind and must carry a text, so the cashier is never
        // shown an empty error.
        QVERIFY(!out->value);
        QVERIFY(!out->apiError.isEmpty());
        QVERIFY(out->apiError != QStringLiteral("Código não encontrado"));
        if (status == vk::test::kProxyPage)
            QCOMPARE(out->apiError,
                     QStringLiteral("Não foi possível consultar o pagamento. Tente novamente."));
    }

    void lookupRetriesOnceAfterConnectionFailure_data() {
        QTest::addColumn<int>("secondStatus");  // 0: the second attempt gets no answer either
        QTest::addColumn<QString>("message");
        QTest::newRow("then found") << 200 << "";
        // The second attempt is judged like any other answer, so a 404 there still means an
        // unknown code.
        QTest::newRow("then 404") << 404 << "Código não encontrado";
        QTest::newRow("no answer twice") << 0 << test_cashier_payment_detail::kNoConnection;
    }
    void lookupRetriesOnceAfterConnectionFailure() {
        QFETCH(int, secondStatus);
        test_cashier_payment_detail::RecordingClock clock;
        DataSourceFixture fx;
        fx.signIn();
        int calls = 0;
        fx.server.on("GET", test_cashier_payment_detail::kLookupPath, [&](const RecordedRequest&) {
            // The counter rises before the decision, so the first request is always left silent
            // and later ones follow the row.
            if (++calls == 1 || secondStatus == 0) return test_cashier_payment_detail::silent();
            return FakeResponse::json(secondStatus, R"({"number":"A-9"})");
        });
        auto out = std::make_shared<test_cashier_payment_detail::Outcome<CashPaymentLookup>>();
        auto task = test_cashier_payment_detail::collect(fx.dataSource->lookupPaymentByAuthCode("ab12"), out);
        QTRY_COMPARE(clock.receiveLimitsArmed(), 1);
        clock.advance(30000);  // the first attempt's receive time-out
        QTRY_COMPARE(clock.delays.count(450), 1);
        // 449 ms must not trigger the retry and one more must, which pins the pause to exactly 450
        // ms.
        clock.advance(449);
        QCOMPARE(calls, 1);
        clock.advance(1);
        QTRY_COMPARE(calls, 2);
        if (secondStatus == 0) {
            QTRY_COMPARE(clock.receiveLimitsArmed(), 2);
            clock.advance(30000);
        }
        QTRY_VERIFY(out->done);
        QCOMPARE(calls, 2);
        // Still one pause after the end: a second failure does not start a third attempt.
        QCOMPARE(clock.delays.count(450), 1);
        QTEST(out->apiError, "message");
        if (secondStatus == 200) QCOMPARE(out->value->number, QStringLiteral("A-9"));
    }

    void lookupWithServerDownFailsAfterTwoAttempts() {
        test_cashier_payment_detail::RecordingClock clock;
        // Nothing listens on this port, so the connection fails by itself. Unlike the silent
        // server, no receive limit has to be run out; only the retry pause needs virtual time.
        const quint16 port = test::closedLoopbackPort();
        DataSourceFixture fx;
        fx.signIn();
        // A separate data source is needed because the fixture's own one talks to its running fake
        // server.
        SalesLocalDataSource down(QStringLiteral("http://127.0.0.1:%1").arg(port));
        auto out = std::make_shared<test_cashier_payment_detail::Outcome<CashPaymentLookup>>();
        auto task = test_cashier_payment_detail::collect(down.lookupPaymentByAuthCode("AB12"), out);
        QTRY_COMPARE(clock.delays.count(450), 1);
        // The first failure is held back while the retry is pending; nothing is reported before
        // the second attempt ends.
        QVERIFY(!out->done);
        clock.advance(450);
        QTRY_VERIFY(out->done);
        QCOMPARE(out->apiError, test_cashier_payment_detail::kNoConnection);
        QCOMPARE(clock.delays.count(450), 1);
    }

    // --- Lookup by payment id ---

    void lookupById() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", test_cashier_payment_detail::kLookupPath, 200,
                         R"({"paymentId":12,"number":"V-3","kind":"venda"})");
        const CashPaymentLookup r = vk::test::await(fx.dataSource->lookupPaymentById(12));
        const auto sent = fx.server.requestsTo("GET", test_cashier_payment_detail::kLookupPath);
        // The complete list is compared, so a lookup by id must not also send an empty codigo.
        QCOMPARE(sent.first().query.queryItems(), (QList<QPair<QString, QString>>{{"payment_id", "12"}}));
        QCOMPARE(r.paymentId, 12.0);
        QCOMPARE(r.number, QStringLiteral("V-3"));
    }

    void lookupByIdFailures() {
        test_cashier_payment_detail::RecordingClock clock;
        DataSourceFixture fx;
        fx.signIn();
        // An id of 0 is refused before any request is made, as the next check on the recorded
        // requests proves.
        QCOMPARE(test_cashier_payment_detail::apiErrorOf(fx.dataSource->lookupPaymentById(0)),
                 QStringLiteral("Recebimento inválido"));
        QVERIFY(fx.server.requests.isEmpty());

        // An empty 204 is reported as a payment not found, with wording that differs from the
        // lookup by code.
        fx.server.onJson("GET", test_cashier_payment_detail::kLookupPath, 204, "");
        QCOMPARE(test_cashier_payment_detail::apiErrorOf(fx.dataSource->lookupPaymentById(4)),
                 QStringLiteral("Recebimento não encontrado"));

        // Request errors pass through, without a second attempt.
        fx.server.on("GET", test_cashier_payment_detail::kLookupPath,
                     [](const RecordedRequest&) { return test_cashier_payment_detail::silent(); });
        // The 204 request above has already armed a 30 s limit. Without clearing, the wait below
        // would be satisfied at once and time would move before the silent request is under way.
        clock.delays.clear();
        auto out = std::make_shared<test_cashier_payment_detail::Outcome<CashPaymentLookup>>();
        auto task = test_cashier_payment_detail::collect(fx.dataSource->lookupPaymentById(4), out);
        QTRY_COMPARE(clock.receiveLimitsArmed(), 1);
        clock.advance(30000);
        QTRY_VERIFY(out->done);
        // The lookup by id hands the HttpError to the caller untouched, where the lookup by code
        // turns it into a message after its retry.
        QVERIFY(out->httpError.has_value());
        QCOMPARE(out->httpError->kind(), http::HttpErrorKind::receiveTimeout);
        QVERIFY(!clock.delays.contains(450));
        // One request from the 204 step and one from the silent step; a retry would make it three.
        QCOMPARE(fx.server.requestsTo("GET", test_cashier_payment_detail::kLookupPath).size(), 2);
    }

    // --- Review of a purchase ---

    void reviewGuards_data() {
        // Each row breaks a single rule and keeps the other arguments valid, so the message shows
        // which check refused the call.
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<qint64>>("paymentId");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<QString>("message");
        const std::optional<qint64> none;
        QTest::newRow("no code nor payment")
            << "  " << none << "peso errado" << true << "Informe o código ou o recebimento";
        // Zero counts as no payment id, so it cannot make up for an empty code.
        QTest::newRow("payment id 0 is none")
            << "" << std::optional<qint64>(0) << "peso errado" << true << "Informe o código ou o recebimento";
        // The length is measured after trimming: "  ok  " has six characters but only two count.
        QTest::newRow("short reason")
            << "AB12" << none << "  ok  " << true << "Informe o motivo da revisão (mín. 5 caracteres).";
        QTest::newRow("no items") << "" << std::optional<qint64>(8) << "peso errado" << false
                                  << "Informe os itens da compra.";
    }
    void reviewGuards() {
        QFETCH(QString, code);
        QFETCH(std::optional<qint64>, paymentId);
        QFETCH(QString, reason);
        QFETCH(bool, withItems);
        DataSourceFixture fx;
        fx.signIn();
        QList<CashPurchaseItem> items;
        if (withItems) items << test_cashier_payment_detail::reviewLine();
        QTEST(test_cashier_payment_detail::apiErrorOf(
                  fx.dataSource->reviewCashPurchase(code, items, reason, 3, 100, paymentId)),
              "message");
        // All guards act before sending, so a refused review leaves no trace on the server.
        QVERIFY(fx.server.requests.isEmpty());
    }

    void reviewRequestAndAnswer() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/review-purchase", 200,
                         R"({"status":"ok","orderNumber":"A-77","total":"144,60",)"
                         R"("payment":{"number":"A-77","value":144.6,"blocked":true}})");
        // The counterpart of reviewLine: no item id, but a material id and the weight fields. 2.5
        // gross less 0.5 gives the quantity of 2.
        CashPurchaseItem second;
        second.materialId = 3;
        second.quantity = 2;
        second.unitPrice = 10;
        second.total = 20;
        second.pesoBruto = 2.5;
        second.descontoPeso = 0.5;
        second.tipoDesconto = QStringLiteral(" impureza ");
        QList<CashPurchaseItem> items{test_cashier_payment_detail::reviewLine(), second};
        // The code argument may be a whole link and is cleaned as in a lookup. The expected total
        // is the sum of both lines: 144.6 + 20 = 164.6.
        const CashPurchaseReviewResult r = vk::test::await(fx.dataSource->reviewCashPurchase(
            "https://x.example/r?codigo=ab12", items, " peso corrigido ", 3, 164.6, 9));
        const auto sent = fx.server.requestsTo("POST", "/api/caixa/review-purchase");
        QCOMPARE(sent.size(), 1);
        // Comparing bytes also fixes key order and number format (2 is sent as 2.0). Empty ids are
        // sent as null, while empty weight and discount fields are left out altogether.
        QCOMPARE(sent.first().body,
                 QByteArray(R"({"codigo":"AB12","payment_id":9,"usuario_id":3,"motivo":"peso corrigido",)"
                            R"("expectedTotal":164.6,"items":[)"
                            R"({"id":501,"material_id":null,"quantity":120.5,"unitPrice":1.2,"total":144.6},)"
                            R"({"id":null,"material_id":3,"quantity":2.0,"unitPrice":10.0,"total":20.0,)"
                            R"("pesoBruto":2.5,"descontoPeso":0.5,"tipoDesconto":"impureza"}]})"));
        QCOMPARE(r.status, QStringLiteral("ok"));
        QCOMPARE(r.orderNumber, QStringLiteral("A-77"));
        // The result carries the server's total, read from the text "144,60", not the 164.6 that
        // was sent.
        QCOMPARE(r.total, 144.6);
        QVERIFY(r.payment.has_value());
        // The nested payment follows the lookup's rules, so blocked alone makes it count as paid.
        QVERIFY(r.payment->alreadyPaid);
        QCOMPARE(r.payment->value, 144.6);
    }

    void reviewByPaymentOnlyAndPlainAnswer() {
        DataSourceFixture fx;
        fx.signIn();
        // An empty 201 is a success for a review, and the status then defaults to "ok".
        fx.server.onJson("POST", "/api/caixa/review-purchase", 201, "");
        const QList<CashPurchaseItem> items{test_cashier_payment_detail::reviewLine()};
        // "cinco" has exactly five characters, the shortest reason accepted.
        const CashPurchaseReviewResult r =
            vk::test::await(fx.dataSource->reviewCashPurchase("", items, "cinco", 3, 144.6, 8));
        // With an empty code the codigo key is omitted entirely, whereas a lookup by code would
        // still send it empty.
        QVERIFY(fx.server.requests.first().body.startsWith(
            R"({"payment_id":8,"usuario_id":3,"motivo":"cinco",)"));
        QCOMPARE(r.status, QStringLiteral("ok"));
        QVERIFY(!r.payment.has_value());
    }

    void reviewFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString changed = QStringLiteral("O pedido foi alterado. Atualize e tente novamente.");
        const QString offline = QStringLiteral(
            "Não foi possível aplicar a revisão agora. Verifique a conexão e tente novamente.");
        QTest::newRow("409 with message")
            << 409 << QByteArray(R"({"message":"Total divergente"})") << "Total divergente";
        // On a 409 the error key is ignored in favour of the fixed text about a changed order;
        // only message can replace it. The 500 row below does show its error text.
        QTest::newRow("409 error only") << 409 << QByteArray(R"({"error":"x"})") << changed;
        // Without a JSON object the 409 loses its special meaning and falls back to the general
        // text.
        QTest::newRow("409 without object") << 409 << QByteArray("conflict") << offline;
        QTest::newRow("500 error only") << 500 << QByteArray(R"({"error":"x"})") << "x";
        QTest::newRow("500 nothing usable") << 500 << QByteArray(R"({"message":""})") << offline;
    }
    void reviewFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/review-purchase", status, body);
        const QList<CashPurchaseItem> items{test_cashier_payment_detail::reviewLine()};
        QTEST(test_cashier_payment_detail::apiErrorOf(
                  fx.dataSource->reviewCashPurchase("AB12", items, "peso errado", 3, 144.6)),
              "message");
        // A failed review is sent once and not repeated, since it changes data on the server.
        QCOMPARE(fx.server.requestsTo("POST", "/api/caixa/review-purchase").size(), 1);
    }

    // --- Confirmation ---

    void confirmGuard() {
        DataSourceFixture fx;
        fx.signIn();
        const QDateTime when(QDate(2026, 1, 15), QTime(10, 5, 9));
        // The final 0 is the payment id and counts as absent, so with a blank code nothing
        // identifies the payment.
        QCOMPARE(test_cashier_payment_detail::apiErrorOf(fx.dataSource->confirmCashPayment(
                     " ", std::nullopt, when, std::nullopt, {}, 0, 0, 0, 3, false, 0)),
                 QStringLiteral("Informe o código ou o recebimento"));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void confirmBody_data() {
        QTest::addColumn<QList<CashConfirmationPart>>("parts");
        QTest::addColumn<QByteArray>("partsJson");  // empty: no "paymentParts" key
        QList<CashConfirmationPart> mixed;
        // Text fields are trimmed and blank ones omitted, so the note of two blanks disappears.
        // The next two parts are dropped, one for its zero value and one for its blank method.
        mixed << CashConfirmationPart{" pix ", 100.5, " Conta Itaú ", "  ", " 2026-01-15 10:00 "}
              << CashConfirmationPart{"pix", 0, {}, {}, {}} << CashConfirmationPart{"  ", 10, {}, {}, {}}
              << CashConfirmationPart{"dinheiro", 20, {}, "troco 5", {}};
        QTest::newRow("parts filtered")
            << mixed
            << QByteArray(
                   R"("paymentParts":[{"method":"pix","value":100.5,"accountName":"Conta Itaú",)"
                   R"("paidAt":"2026-01-15 10:00"},{"method":"dinheiro","value":20.0,"note":"troco 5"}],)");
        // The key depends on the list passed in, not on what filtering leaves: one zero part
        // yields an empty array, while an empty list yields no key.
        QTest::newRow("all parts zero still send the key")
            << QList<CashConfirmationPart>{CashConfirmationPart{"pix", 0, {}, {}, {}}}
            << QByteArray(R"("paymentParts":[],)");
        QTest::newRow("no parts, no key") << QList<CashConfirmationPart>{} << QByteArray();
    }
    void confirmBody() {
        QFETCH(QList<CashConfirmationPart>, parts);
        QFETCH(QByteArray, partsJson);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/confirm-payment", 200,
                         R"({"status":"confirmed","movimentoId":90})");
        const QDateTime when(QDate(2026, 1, 15), QTime(10, 5, 9));
        // The second argument is the credit request id. Given as 0 it is treated as absent, so
        // creditoSolicitacaoId does not appear in the body below.
        const JsonObject result = vk::test::await(
            fx.dataSource->confirmCashPayment("ab 12", 0, when, std::nullopt, parts, 0, 0, 0, 3, false));
        const auto sent = fx.server.requestsTo("POST", "/api/caixa/confirm-payment");
        QCOMPARE(sent.size(), 1);
        // partsJson brings its own trailing comma, so an empty cell leaves a valid object. An
        // absent discount reason is still sent, as null.
        QCOMPARE(sent.first().body,
                 QByteArray(R"({"codigo":"AB12","usuario_id":3,)") + partsJson +
                     QByteArray(R"("abatimentoDivida":0.0,"descontoComercial":0.0,"motivoDesconto":null,)"
                                R"("utilizarCredito":false,"valorCreditoUtilizado":0.0,)"
                                R"("dataPagamento":"2026-01-15 10:05:09"})"));
        // The server's object is handed back unchanged, including keys the data source does not
        // interpret.
        QCOMPARE(result.toBytes(), QByteArray(R"({"status":"confirmed","movimentoId":90})"));
        QCOMPARE(result.integer("movimentoId"), 90);
    }

    void confirmBodyWithPaymentIdAndCredit() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/confirm-payment", 201, "");
        const QDateTime when(QDate(2026, 3, 2), QTime(7, 0));
        // Two ids are easy to swap here: 55, the second argument, goes out as
        // creditoSolicitacaoId, and 321, the last one, as payment_id.
        const JsonObject result = vk::test::await(fx.dataSource->confirmCashPayment(
            "", 55, when, QStringLiteral(" acordo "), {}, 12.5, 5, 30, 4, true, 321));
        // The discount reason keeps its surrounding blanks, unlike the text fields of the parts.
        // The credit id comes last in the body.
        QCOMPARE(
            fx.server.requests.first().body,
            QByteArray(R"({"payment_id":321,"usuario_id":4,"abatimentoDivida":12.5,"descontoComercial":5.0,)"
                       R"("motivoDesconto":" acordo ","utilizarCredito":true,"valorCreditoUtilizado":30.0,)"
                       R"("dataPagamento":"2026-03-02 07:00:00","creditoSolicitacaoId":55})"));
        // An empty 201 still yields an object with status confirmed, so callers can read the
        // status either way.
        QCOMPARE(result.toBytes(), QByteArray(R"({"status":"confirmed"})"));
    }

    void confirmFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString processed = QStringLiteral("Esta operação já foi processada.");
        // A 2xx answer is not enough for success: alreadyPaid turns it into an error, so a
        // repeated confirmation is not taken for a new one.
        QTest::newRow("2xx already paid") << 200 << QByteArray(R"({"alreadyPaid":true})") << processed;
        QTest::newRow("2xx already paid with message")
            << 200 << QByteArray(R"({"alreadyPaid":true,"message":"Pedido já foi pago por Carla"})")
            << "Pedido já foi pago por Carla";
        // As with reviews, a 409 with only an error key shows the fixed text and not "x".
        QTest::newRow("409 error only") << 409 << QByteArray(R"({"error":"x"})") << processed;
        QTest::newRow("409 with message") << 409 << QByteArray(R"({"message":"Pagamento já foi registrado"})")
                                          << "Pagamento já foi registrado";
    }
    void confirmFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/confirm-payment", status, body);
        const QDateTime when(QDate(2026, 1, 15), QTime(10, 0));
        QTEST(test_cashier_payment_detail::apiErrorOf(fx.dataSource->confirmCashPayment(
                  "AB12", std::nullopt, when, std::nullopt, {}, 0, 0, 0, 3, false)),
              "message");
    }

    void confirmOtherRequestErrorsPassThrough_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Only a 409 with a JSON object is translated. Here the body is plain text, so the caller
        // gets the HttpError itself.
        QTest::newRow("409 without object") << 409 << QByteArray("conflict");
        // Even a readable message does not turn a 500 into an ApiError during confirmation, in
        // contrast to lookup and review.
        QTest::newRow("500 with message") << 500 << QByteArray(R"({"message":"falhou"})");
    }
    void confirmOtherRequestErrorsPassThrough() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/confirm-payment", status, body);
        const QDateTime when(QDate(2026, 1, 15), QTime(10, 0));
        try {
            vk::test::await(fx.dataSource->confirmCashPayment("AB12", std::nullopt, when, std::nullopt, {}, 0,
                                                              0, 0, 3, false));
            // Without this line a call that succeeds would let the test pass unnoticed. An
            // ApiError is not caught below and fails the test as well.
            QFAIL("expected a request error");
        } catch (const http::HttpError& e) {
            QCOMPARE(e.statusCode(), status);
        }
    }

    // --- A receipt scanned at the cash desk ---

    void scannedReceiptIsFoundAndConfirmedOnce() {
        DataSourceFixture fx;
        fx.signIn();
        // Stands for the server's state: the confirm handler sets it and the lookup handler reads
        // it, which links the two routes.
        bool paid = false;
        fx.server.on("GET", test_cashier_payment_detail::kLookupPath, [&](const RecordedRequest& r) {
            // Only the cleaned code is known to this server, so the scenario also fails if the raw
            // link is sent.
            if (r.query.queryItemValue("codigo") != QLatin1String("AB12"))
                return FakeResponse::json(404, "{}");
            return FakeResponse::json(200, paid ? R"({"number":"A-77","alreadyPaid":true})"
                                                : R"({"number":"A-77","paymentId":321,"valorFinal":144.6,)"
                                                  R"("paymentParts":[{"method":"pix","value":144.6}]})");
        });
        fx.server.on("POST", "/api/caixa/confirm-payment", [&](const RecordedRequest&) {
            // A second confirmation would meet this 409, as it would on a server that accepts each
            // payment once.
            if (paid) return FakeResponse::json(409, R"({"message":"Esta operação já foi processada."})");
            paid = true;
            return FakeResponse::json(200, R"({"status":"confirmed"})");
        });

        // Combines two cleaning rules: the key sits in the fragment, and ab%2012 decodes to "ab
        // 12" before becoming AB12.
        const QString scanned = QStringLiteral("https://app.varkendal.example/#/caixa?codigo=ab%2012");
        const CashPaymentLookup found = vk::test::await(fx.dataSource->lookupPaymentByAuthCode(scanned));
        QCOMPARE(found.number, QStringLiteral("A-77"));
        QVERIFY(!found.alreadyPaid);
        QList<CashConfirmationPart> parts;
        // Passes the looked-up parts on as they are. Account, note and date stay empty and so are
        // left out of the request.
        for (const CashPaymentPart& p : found.paymentParts)
            parts << CashConfirmationPart{p.method, p.value, {}, {}, {}};
        const QDateTime when(QDate(2026, 1, 15), QTime(10, 0));
        // The lookup stores the payment id as a double, so it is converted to an integer before
        // being sent back as payment_id.
        const JsonObject confirmed = vk::test::await(fx.dataSource->confirmCashPayment(
            scanned, std::nullopt, when, std::nullopt, parts, 0, 0, 0, 3, false, qint64(found.paymentId)));
        QCOMPARE(confirmed.text("status"), QStringLiteral("confirmed"));

        // Scanning the same receipt again shows it as paid.
        QVERIFY(vk::test::await(fx.dataSource->lookupPaymentByAuthCode(scanned)).alreadyPaid);
        const auto confirms = fx.server.requestsTo("POST", "/api/caixa/confirm-payment");
        QCOMPARE(confirms.size(), 1);
        // When both are known, code and payment id are sent together, with the code first.
        QVERIFY(confirms.first().body.startsWith(R"({"codigo":"AB12","payment_id":321,"usuario_id":3,)"
                                                 R"("paymentParts":[{"method":"pix","value":144.6}],)"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its generated moc file must be included
// after the class definition, as done below.
VK_TEST_CLASS(CashierPaymentOpsTest)
#include "test_cashier_payment_ops.moc"
