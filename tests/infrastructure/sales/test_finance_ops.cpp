/*
 * Runs the data source's finance and supplier-behaviour calls against a fake HTTP server, checking
 * both the query that goes out and the values read back. A test that uses the fixture signs in and
 * registers its canned replies before awaiting the call, because the reply has to be in place when
 * the request is made. Finance reads report trouble through a ReadResult, while the behaviour
 * calls throw, so the helpers turn those exceptions into plain values to compare. The fallback
 * sums need no server: they pass order totals straight to a function.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/finance_records.h"
#include "domain/errors/api_error.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_finance_detail {

using Query = QList<QPair<QString, QString>>;
using Breakdown = QList<QPair<QString, double>>;

// Percent escapes are decoded so that expected dates can be written with plain spaces and colons.
// The list keeps the order in which parameters were sent, so comparing against it checks order as
// well as content.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// Comparing serialized text pins key order too: "id" must still come before "classe" in the detail
// test.
QString dump(const JsonObject& o) {
    return QString::fromUtf8(dumpJson(o.json()));
}

// Awaits the task and hands back the message of the ApiError it throws. A task that finishes
// normally yields the marker text, which then shows up in the failed comparison. Exceptions of
// unrelated types are not caught here and leave the helper.
template <typename T>
QString apiErrorOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const ApiError& e) {
        return e.message();
    }
    return QStringLiteral("<no ApiError>");
}

// Counterpart of apiErrorOf for transport-level errors. It returns -1 when nothing is thrown, a
// value no HTTP status can have, so a missing exception cannot pass for an expected status.
template <typename T>
int httpErrorStatusOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const http::HttpError& e) {
        return e.statusCode();
    }
    return -1;
}

// Mixes plain numbers, numbers as text with comma or dot, and wrong shapes: an array for
// expenseBreakdown, an object for expenseTrend, and a blank label and a bare 3 inside
// revenueTrend. The 999 differs from any stock value used with it, so a test can tell which source
// supplied the projection.
const QByteArray kSnapshot = R"({
    "totalPurchases":"1.234,56","totalSales":2000,"orderCount":"14","totalExpenses":300.5,
    "totalRevenue":1700,"cashBalance":-20,"projectedRevenue":999,"totalRecuperadosSales":"12.5",
    "expenseBreakdown":[{"energia":10}],
    "revenueBreakdown":{"Cobre":"1.500","Ferro":200},
    "revenueTrend":[{"label":" jan ","total":5},{"label":"  ","total":9},3,{"label":"fev","total":"7,5"}],
    "expenseTrend":{"label":"x"},
    "purchasesCount":4,"salesCount":10,"recuperadosSalesCount":2.9
})";

// A null type leaves transactionType as FinanceOrderTotal constructs it, which lets a row tell a
// type that was not set from one set to "".
FinanceOrderTotal order(const char* type, double total) {
    FinanceOrderTotal o;
    if (type) o.transactionType = QString::fromUtf8(type);
    o.total = total;
    return o;
}

}  // namespace test_finance_detail

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two must be renamed together.
class FinanceOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // With no arguments the period is the whole calendar year of the current date, not the year up
    // to now: a clock at 10 June 2027 still gives an end of 31 December 2027. The limit defaults
    // to 500, and the tenant goes out under two names.
    void snapshotAsksForTheCurrentYearByDefault() {
        vk::test::FakeClock clock(QDateTime(QDate(2027, 6, 10), QTime(15, 0)));
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/snapshot", 200, "{}");
        fx.server.onJson("GET", "/api/materials", 200, "[]");
        vk::test::await(fx.dataSource->fetchFinanceSnapshot());
        const auto sent = fx.server.requestsTo("GET", "/api/finance/snapshot");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(test_finance_detail::queryOf(sent.first()),
                 (test_finance_detail::Query{{"start", "2027-01-01 00:00:00"},
                                             {"end", "2027-12-31 23:59:59"},
                                             {"limit", "500"},
                                             {"codigo_cliente", "1012"},
                                             {"codigo", "1012"}}));
    }

    void snapshotIsReadByItsRule() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/snapshot", 200, test_finance_detail::kSnapshot);
        // One material with 10 units at 4 gives a stock value of 40, which is what
        // projectedRevenue must show below.
        fx.server.onJson("GET", "/api/materials", 200,
                         R"([{"code":"A","name":"A","quantity":10,"salePrice":4}])");
        const QDateTime start(QDate(2026, 2, 1), QTime(0, 0));
        const QDateTime end(QDate(2026, 2, 28), QTime(23, 0));
        const ReadResult<FinanceSnapshot> read =
            vk::test::await(fx.dataSource->fetchFinanceSnapshot(start, end, 50));
        // QVERIFY returns from the test on failure, so value() is not reached when the read
        // failed.
        QVERIFY(read);
        const FinanceSnapshot& s = read.value();

        // Just the first three pairs are compared, since the tenant pairs that follow them are
        // covered by the default-year test.
        QCOMPARE(test_finance_detail::queryOf(fx.server.requestsTo("GET", "/api/finance/snapshot").first())
                     .mid(0, 3),
                 (test_finance_detail::Query{
                     {"start", "2026-02-01 00:00:00"}, {"end", "2026-02-28 23:00:00"}, {"limit", "50"}}));
        // The stock is valued with the same limit.
        QCOMPARE(test_finance_detail::queryOf(fx.server.requestsTo("GET", "/api/materials").first()),
                 (test_finance_detail::Query{{"limit", "50"}}));

        QVERIFY(!s.fromFallback);
        // In "1.234,56" the dot groups thousands and the comma marks decimals, giving 1234.56. A
        // lone dot depends on what follows: "12.5" reads as 12.5, but "1.500" reads as 1500.
        QCOMPARE(s.totalPurchases, 1234.56);
        QCOMPARE(s.totalSales, 2000.0);
        QCOMPARE(s.orderCount, qint64(14));
        QCOMPARE(s.totalExpenses, 300.5);
        QCOMPARE(s.totalRevenue, 1700.0);
        QCOMPARE(s.cashBalance, -20.0);
        QCOMPARE(s.projectedRevenue, 40.0);  // the stock on hand, over the server's 999
        QCOMPARE(s.totalRecuperadosSales, 12.5);
        // An array where an object is expected gives an empty breakdown and does not fail the
        // whole read. expenseTrend behaves the same way with an object in place of a list.
        QCOMPARE(s.expenseBreakdown, test_finance_detail::Breakdown{});
        QCOMPARE(s.revenueBreakdown, (test_finance_detail::Breakdown{{"Cobre", 1500.0}, {"Ferro", 200.0}}));
        // Four elements become two points: " jan " is trimmed, the blank label is dropped along
        // with its 9, the bare 3 is skipped, and "7,5" becomes 7.5.
        QCOMPARE(s.revenueTrend, (QList<FinanceTrendPoint>{{"jan", 5.0}, {"fev", 7.5}}));
        QCOMPARE(s.expenseTrend, QList<FinanceTrendPoint>{});
        QCOMPARE(s.purchasesCount, qint64(4));
        QCOMPARE(s.salesCount, qint64(10));
        // A fractional count is cut, not rounded: 2.9 gives 2.
        QCOMPARE(s.recuperadosSalesCount, qint64(2));
    }

    // The material is listed, but 0 units at 4 are worth 0. A stock value of zero does not replace
    // the server's projection, so 999 stays.
    void snapshotWithoutStockKeepsTheServersProjection() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/snapshot", 200, test_finance_detail::kSnapshot);
        fx.server.onJson("GET", "/api/materials", 200,
                         R"([{"code":"A","name":"A","quantity":0,"salePrice":4}])");
        const ReadResult<FinanceSnapshot> read = vk::test::await(fx.dataSource->fetchFinanceSnapshot());
        QVERIFY(read);
        QCOMPARE(read->projectedRevenue, 999.0);
    }

    // Totals the server could not give are a failure: never zeros, nor totals rebuilt from the
    // latest orders (which are not the period's).
    void snapshotFailureIsAFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})");
        QTest::newRow("proxy error") << 503 << QByteArray("<html></html>");
        // A success status is not enough: an array, or the empty body of the next row, holds no
        // totals to read and counts as a failure.
        QTest::newRow("not an object") << 200 << QByteArray("[]");
        QTest::newRow("204") << 204 << QByteArray();
    }
    void snapshotFailureIsAFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/snapshot", status, body);
        // Stock worth 15 and a working orders endpoint are both on offer, so the read has material
        // for a substitute result and must still fail.
        fx.server.onJson("GET", "/api/materials", 200,
                         R"([{"code":"A","name":"A","quantity":3,"salePrice":5}])");
        fx.server.onJson("GET", "/api/orders", 200, "[]");
        const ReadResult<FinanceSnapshot> read = vk::test::await(fx.dataSource->fetchFinanceSnapshot());
        QVERIFY(!read);
        // The failure carries the status as received, even when it is 200 or 204 and the body was
        // the problem.
        QCOMPARE(read.failure().statusCode, status);
        QCOMPARE(read.error(),
                 QStringLiteral("Não foi possível consultar os totais do período. Tente novamente."));
        QVERIFY(fx.server.requestsTo("GET", "/api/orders").isEmpty());
    }

    void fallbackSums_data() {
        QTest::addColumn<QList<FinanceOrderTotal>>("orders");
        QTest::addColumn<double>("potential");
        QTest::addColumn<double>("purchases");
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("projected");
        QTest::newRow("none") << QList<FinanceOrderTotal>{} << 0.0 << 0.0 << 0.0 << 0.0;
        // Once the type is known the sign is ignored: purchases are 100 + 30 = 130 and sales are
        // 40 + 10 = 50. Portuguese and English names count alike, in either case. With no
        // potential, the projection falls back to sales, 50.
        QTest::newRow("typed orders count their absolute totals")
            << QList<FinanceOrderTotal>{test_finance_detail::order("Compra", 100),
                                        test_finance_detail::order("PURCHASE", -30),
                                        test_finance_detail::order("venda", -40),
                                        test_finance_detail::order("sale", 10)}
            << 0.0 << 130.0 << 50.0 << 50.0;
        // Without a usable type the sign decides: 25 is a sale, -5 is a purchase of 5, and 0 adds
        // nothing to either. A potential of 7 becomes the projection even though sales are higher.
        QTest::newRow("untyped by sign") << QList<FinanceOrderTotal>{test_finance_detail::order(nullptr, 25),
                                                                     test_finance_detail::order("", -5),
                                                                     test_finance_detail::order("x", 0)}
                                         << 7.0 << 5.0 << 25.0 << 7.0;
        // A type holding both words is taken as a purchase, so the 8 goes there and sales stay at
        // 0.
        QTest::newRow("compra before venda")
            << QList<FinanceOrderTotal>{test_finance_detail::order("compra/venda", 8)} << 0.0 << 8.0 << 0.0
            << 0.0;
    }
    void fallbackSums() {
        QFETCH(QList<FinanceOrderTotal>, orders);
        QFETCH(double, potential);
        QFETCH(double, purchases);
        QFETCH(double, sales);
        QFETCH(double, projected);
        const FinanceSnapshot s = financeSnapshotFromOrders(orders, potential);
        QCOMPARE(s.totalPurchases, purchases);
        QCOMPARE(s.totalExpenses, purchases);
        QCOMPARE(s.totalSales, sales);
        QCOMPARE(s.totalRevenue, sales);
        // The balance may go negative: the typed row gives 50 - 130 = -80.
        QCOMPARE(s.cashBalance, sales - purchases);
        QCOMPARE(s.projectedRevenue, projected);
        // orderCount includes orders that add nothing to the sums, such as the one with total 0,
        // while purchasesCount stays 0 even when there are purchases.
        QCOMPARE(s.orderCount, qint64(orders.size()));
        QCOMPARE(s.totalRecuperadosSales, 0.0);
        QCOMPARE(s.purchasesCount, qint64(0));
        QVERIFY(s.fromFallback);
    }

    void performance_data() {
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<test_finance_detail::Query>("query");
        QTest::newRow("with tenant") << QStringLiteral("1012")
                                     << test_finance_detail::Query{
                                            {"limit", "600"}, {"codigo_cliente", "1012"}, {"codigo", "1012"}};
        // An empty tenant removes both tenant parameters instead of sending them blank.
        QTest::newRow("without tenant") << QString() << test_finance_detail::Query{{"limit", "600"}};
    }
    void performance() {
        QFETCH(QString, tenant);
        QFETCH(test_finance_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn(QStringLiteral("tok-123"), QStringLiteral("key-abc"), tenant);
        fx.server.onJson("GET", "/api/finance/performance", 200, R"({"materiais":[{"code":"A"}]})");
        const JsonObject report = vk::test::await(fx.dataSource->fetchFinancePerformanceResult()).value();
        // Taking the first recorded request relies on sign-in leaving nothing in the server's list
        // and on the report being the first call made.
        QCOMPARE(test_finance_detail::queryOf(fx.server.requests.first()), query);
        QCOMPARE(test_finance_detail::dump(report), QStringLiteral(R"({"materiais":[{"code":"A"}]})"));
    }

    void performanceFailureIsAFailure() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/performance", 500, "{}");
        const ReadResult<JsonObject> read = vk::test::await(fx.dataSource->fetchFinancePerformanceResult());
        QVERIFY(!read);
        QCOMPARE(read.failure().statusCode, 500);
    }

    // Covers the alternative field names and the cleaning of one entry. A null invoiceNumber gives
    // way to nfe, pedido fills the order number, nome is trimmed, and the bare string is skipped,
    // so two elements yield one entry.
    void clientEntries() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/client-entries", 200, R"([
            {"invoiceNumber":null,"nfe":"NF-9","pedido":"77","nome":" Sucata Sul ","tipo":"compra",
             "total":"1.250,00","discount":"2.5","status":"pago","paymentMethod":"pix",
             "transactionDate":"2026-03-02 14:05:00","description":"  ","contact":"(51) 9999",
             "dueDate":null,"settledBy":"ana"},
            "skip"
        ])");
        const QList<FinanceClientEntry> entries =
            vk::test::await(fx.dataSource->fetchFinanceClientEntriesResult()).value();
        QVERIFY(fx.server.requests.first().query.isEmpty());
        QCOMPARE(entries.size(), 1);
        const FinanceClientEntry& e = entries.first();
        QCOMPARE(e.invoiceNumber, QStringLiteral("NF-9"));
        QCOMPARE(e.orderNumber, QStringLiteral("77"));
        QCOMPARE(e.name, QStringLiteral("Sucata Sul"));
        QCOMPARE(e.type, QStringLiteral("compra"));
        QCOMPARE(e.total, 1250.0);
        QCOMPARE(e.discount, 2.5);
        QCOMPARE(e.status, QStringLiteral("pago"));
        QCOMPARE(e.paymentMethod, QStringLiteral("pix"));
        // Checked first because the next line dereferences the optional.
        QVERIFY(e.transactionDate);
        QCOMPARE(e.transactionDate->date(), QDate(2026, 3, 2));
        // Text made up of spaces becomes an absent value, not an empty string.
        QCOMPARE(e.description, std::optional<QString>());
        QCOMPARE(e.contact, std::optional<QString>("(51) 9999"));
        QCOMPARE(e.dueDate, std::optional<QDateTime>());
        QCOMPARE(e.settledBy, QStringLiteral("ana"));
    }

    void clientEntriesFailuresAreFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The list must be the top-level value; one wrapped in "items" is refused, not unwrapped.
        // The next row shows that a well-formed list is refused as well when the status is 201.
        QTest::newRow("object") << 200 << QByteArray(R"({"items":[{"nome":"x"}]})");
        QTest::newRow("201") << 201 << QByteArray(R"([{"nome":"x"}])");
        QTest::newRow("500") << 500 << QByteArray("{}");
    }
    void clientEntriesFailuresAreFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/finance/client-entries", status, body);
        QVERIFY(!vk::test::await(fx.dataSource->fetchFinanceClientEntriesResult()));
    }

    void behaviourSendsTheLimitAsText() {
        DataSourceFixture fx;
        fx.signIn();
        // An "error" key holding null does not count as an error, and the object comes back whole
        // with that key still in it.
        fx.server.onJson("GET", "/api/fornecedores/comportamento", 200, R"({"items":[],"error":null})");
        QCOMPARE(test_finance_detail::dump(vk::test::await(fx.dataSource->fetchFornecedorComportamento())),
                 QStringLiteral(R"({"items":[],"error":null})"));
        QCOMPARE(test_finance_detail::queryOf(fx.server.requests.first()),
                 (test_finance_detail::Query{{"limit", "2000"}}));
    }

    void behaviourFailures_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // An error text inside a 200 reply becomes an ApiError built as error, colon, space,
        // message. A null message leaves the part after the colon empty, hence the trailing space.
        QTest::newRow("server error text, no message")
            << "list" << 200 << QByteArray(R"({"error":"sem dados","message":null})")
            << QStringLiteral("sem dados: ");
        QTest::newRow("server error with message")
            << "detail" << 200 << QByteArray(R"({"error":"falhou","message":"tente depois"})")
            << QStringLiteral("falhou: tente depois");
        QTest::newRow("list 204") << "list" << 204 << QByteArray()
                                  << QStringLiteral("Falha ao carregar comportamento (HTTP 204).");
        QTest::newRow("detail not an object")
            << "detail" << 200 << QByteArray("[]")
            << QStringLiteral("Falha ao carregar detalhe de comportamento (HTTP 200).");
        // The body is a valid object, yet 202 is refused: the status is judged as well as the
        // shape.
        QTest::newRow("evolution 202") << "evolution" << 202 << QByteArray("{}")
                                       << QStringLiteral("Falha ao carregar evolucao (HTTP 202).");
    }
    void behaviourFailures() {
        QFETCH(QString, which);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        DataSourceFixture fx;
        fx.signIn();
        // The trailing wildcard lets one registration answer the list, detail and evolution paths,
        // so each row can pick its call below.
        fx.server.onJson("GET", "/api/fornecedores/comportamento*", status, body);
        QString got;
        if (which == QLatin1String("list"))
            got = test_finance_detail::apiErrorOf(fx.dataSource->fetchFornecedorComportamento());
        else if (which == QLatin1String("detail"))
            got = test_finance_detail::apiErrorOf(
                fx.dataSource->fetchFornecedorComportamentoDetalhe(5, "cliente"));
        else
            got = test_finance_detail::apiErrorOf(
                fx.dataSource->fetchFornecedorComportamentoEvolucao(5, "cliente"));
        QCOMPARE(got, message);
    }

    // A 503 surfaces as an HttpError with its status, unlike an error text inside a 200 reply,
    // which becomes an ApiError.
    void behaviourRequestErrorsReachTheCaller() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/fornecedores/comportamento*", 503, R"({"error":"fora"})");
        QCOMPARE(test_finance_detail::httpErrorStatusOf(fx.dataSource->fetchFornecedorComportamento()), 503);
        QCOMPARE(test_finance_detail::httpErrorStatusOf(
                     fx.dataSource->fetchFornecedorComportamentoDetalhe(1, "cliente")),
                 503);
    }

    // The kind is trimmed and lower-cased before it goes into the path: " Pagamento " requests
    // .../pagamento/42 and "CLIENTE" requests .../cliente/7/evolucao. These paths are registered
    // without a wildcard, so a differently spelled one would not get the reply.
    void behaviourDetailAndEvolutionPaths() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/fornecedores/comportamento/pagamento/42", 200,
                         R"({"item":{"id":42,"classe":"A"},"extra":1})");
        fx.server.onJson("GET", "/api/fornecedores/comportamento/cliente/7", 200, R"({"id":7})");
        fx.server.onJson("GET", "/api/fornecedores/comportamento/cliente/7/evolucao", 200, R"({"meses":[]})");
        // When the reply has an "item" object, that object is the result and its sibling "extra"
        // is dropped. Without one, as in the next check, the whole reply is returned.
        QCOMPARE(test_finance_detail::dump(
                     vk::test::await(fx.dataSource->fetchFornecedorComportamentoDetalhe(42, " Pagamento "))),
                 QStringLiteral(R"({"id":42,"classe":"A"})"));
        QCOMPARE(test_finance_detail::dump(
                     vk::test::await(fx.dataSource->fetchFornecedorComportamentoDetalhe(7, "cliente"))),
                 QStringLiteral(R"({"id":7})"));
        QCOMPARE(test_finance_detail::dump(
                     vk::test::await(fx.dataSource->fetchFornecedorComportamentoEvolucao(7, "CLIENTE"))),
                 QStringLiteral(R"({"meses":[]})"));
    }
};

// The .moc include stays below the class because Q_OBJECT is used in a source file, and the
// generated code needs the full class definition.
VK_TEST_CLASS(FinanceOpsTest)
#include "test_finance_ops.moc"
