/*
 * Exercises the cash desk calls of the data source (sessions, movements, totals and receivables)
 * against a fake HTTP server, checking request bodies and queries as well as the parsed answers.
 * Status, history, movement and summary reads hand back a ReadResult that carries the failure,
 * whereas receivables and most writes throw, so the helpers await a task and turn its exception
 * into a value to compare. Each test has its own fixture and signs in before its first call. Many
 * answers mix numbers, text amounts, nulls and absent members on purpose, to pin how each is read.
 * The last test plays a session from opening to closing against handlers that share state.
 */
#include "core/io/pending_io.h"
#include "domain/entities/cash_desk.h"
#include "domain/errors/api_error.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/user_facing_error.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_cash_detail {

using Query = QList<QPair<QString, QString>>;

// Both moments carry a time of day although the expected queries hold dates alone. They show that
// 08:30 and 23:59 are dropped: "2026-01-05" and "2026-01-31".
const QDateTime kStart(QDate(2026, 1, 5), QTime(8, 30));
const QDateTime kEnd(QDate(2026, 1, 31), QTime(23, 59));

// Awaits the task and returns the message of the ApiError it throws. A task that ends normally
// gives the marker text, so a test that expects a message fails with a readable difference. An
// exception of an unrelated type passes through and is not mistaken for a message.
template <typename T>
QString apiErrorOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const ApiError& e) {
        return e.message();
    }
    return QStringLiteral("<no ApiError>");
}

// The counterpart for HttpError: returns the HTTP status it carries, or -1, which is no HTTP
// status, when the task ends without throwing.
template <typename T>
int httpErrorStatusOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const http::HttpError& e) {
        return e.statusCode();
    }
    return -1;
}

// Returns decoded pairs in sending order, so the comparisons below also pin the order of the
// parameters.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

}  // namespace test_cash_detail

// Qt Test pairs a slot with its _data slot by name and not by position, which matters here because
// the failure tests for the session status stand between sessionStatusAnswers_data and its test.
class CashOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // --- Sessions ---

    void sessionStatusQuery_data() {
        // The column is optional so that "no user" and "user 0" remain different cases: the first
        // sends no parameter, the second sends usuario_id=0.
        QTest::addColumn<std::optional<qint64>>("userId");
        QTest::addColumn<test_cash_detail::Query>("query");
        QTest::newRow("no user, no query") << std::optional<qint64>() << test_cash_detail::Query{};
        QTest::newRow("user 0 is still sent")
            << std::optional<qint64>(0) << test_cash_detail::Query{{"usuario_id", "0"}};
        QTest::newRow("user 42") << std::optional<qint64>(42)
                                 << test_cash_detail::Query{{"usuario_id", "42"}};
    }
    void sessionStatusQuery() {
        QFETCH(std::optional<qint64>, userId);
        QFETCH(test_cash_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        // No answer is scripted for this path and the result is dropped, since only the outgoing
        // request is under test. The read reports trouble through its result, so it doesn't end
        // the test early.
        vk::test::await(fx.dataSource->fetchCashSessionStatus(userId));
        const auto sent = fx.server.requestsTo("GET", "/api/caixa/session/status");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(test_cash_detail::queryOf(sent.first()), query);
        // The parsed query is empty both for a path with a bare "?" and for one without, so the
        // raw path is checked as well.
        if (query.isEmpty()) QVERIFY(!sent.first().rawPath.contains(QLatin1Char('?')));
    }

    void sessionStatusAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("initial");
        // Covers the conversions in one answer: " aberto " is trimmed, "1.234,56" becomes 1234.56
        // with the dot as thousands separator and the comma as decimal mark, and a numeric id
        // stays an integer variant.
        QTest::newRow("open session")
            << 200
            << QByteArray(
                   R"({"hasOpenSession":true,"id":31,"status":" aberto ","operatorName":"Ana",)"
                   R"("openedAt":"2026-01-15 08:00:00","initialBalance":"1.234,56","finalBalance":null})")
            << true << QVariant(qlonglong(31)) << "aberto" << 1234.56;
        // Without "id" the variant is invalid, and without "initialBalance" the amount is 0.
        QTest::newRow("flag as text is not true")
            << 200 << QByteArray(R"({"hasOpenSession":"true","status":"aberto"})") << false << QVariant()
            << "aberto" << 0.0;
    }
    // A status that was not read is never "closed": the read fails with its message.
    void sessionStatusFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"x"})");
        QTest::newRow("unavailable") << 503 << QByteArray("<html><body>Service Unavailable</body></html>");
        // The body would read as an open session, yet a status other than 200 is enough to make
        // the read fail.
        QTest::newRow("201 is not 200") << 201 << QByteArray(R"({"hasOpenSession":true,"id":1})");
        QTest::newRow("list body") << 200 << QByteArray("[]");
    }
    void sessionStatusFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/caixa/session/status",
                     [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        const ReadResult<CashSessionStatus> s =
            vk::test::await(fx.dataSource->fetchCashSessionStatus(std::nullopt));
        QVERIFY(!s);
        // The failure keeps the HTTP status even when the body was the problem: the list row
        // reports 200. The status alone therefore doesn't tell success from failure.
        QCOMPARE(s.failure().statusCode, status);
        QCOMPARE(s.error(), QStringLiteral("Não foi possível consultar o status do caixa. Tente novamente."));
    }
    void sessionStatusAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/session/status", status, body);
        const ReadResult<CashSessionStatus> read =
            vk::test::await(fx.dataSource->fetchCashSessionStatus(std::nullopt));
        QVERIFY(read);
        const CashSessionStatus& s = read.value();
        // QTEST compares with the named column of the current row, which is why these columns have
        // no QFETCH. The names must match those added in the _data slot.
        QTEST(s.hasOpenSession, "open");
        QTEST(s.id, "id");
        QTEST(s.status, "state");
        QTEST(s.initialBalance, "initial");
        // Covers both rows: a null final balance and an absent one are read as 0.
        QCOMPARE(s.finalBalance, 0.0);
    }

    void sessionStatusTimeOutIsAFailure() {
        // Declared before the fixture, so the clock outlives the data source that runs under it.
        vk::test::FakeClock clock;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/caixa/session/status", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        std::optional<ReadResult<CashSessionStatus>> result;
        // The lambda is kept in a named variable because its coroutine reaches the captures
        // through the lambda object. Calling a temporary would leave them dangling after the first
        // suspension. Starting the task without awaiting it lets the test move the clock while the
        // call is pending.
        auto run = [&]() -> QCoro::Task<void> { result = co_await fx.dataSource->fetchCashSessionStatus(7); };
        auto task = run();
        // The request must have reached the server before time moves on, or the test would measure
        // something other than waiting for the answer.
        QTRY_COMPARE(fx.server.requests.size(), 1);
        QTRY_COMPARE(PendingIo::unsent(), 0);  // the receive limit runs once the client heard it went out
        // The wait ends through the fake clock, so the test doesn't sit through the limit in real
        // time.
        clock.advance(30001);
        QTRY_VERIFY(result.has_value());
        QVERIFY(!*result);
        // No response came, so there is no HTTP status to report and the code is 0. The sentence
        // is the same as for a refused request.
        QCOMPARE(result->failure().statusCode, 0);
        QCOMPARE(result->error(),
                 QStringLiteral("Não foi possível consultar o status do caixa. Tente novamente."));
    }

    void openSessionBody_data() {
        QTest::addColumn<QString>("userName");
        // The bodies are compared as exact text, so member order counts too. A name that is blank
        // or empty leaves out the "usuario" member and is not sent as an empty text.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("name trimmed")
            << " ana " << QByteArray(R"({"usuario_id":7,"usuario":"ana","saldo_inicial":150.5})");
        QTest::newRow("blank name left out")
            << "   " << QByteArray(R"({"usuario_id":7,"saldo_inicial":150.5})");
        QTest::newRow("empty name left out") << "" << QByteArray(R"({"usuario_id":7,"saldo_inicial":150.5})");
    }
    void openSessionBody() {
        QFETCH(QString, userName);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/session/open", 201, R"({"ok":true})");
        vk::test::await(fx.dataSource->openCashSession(7, userName, 150.5));
        const auto sent = fx.server.requestsTo("POST", "/api/caixa/session/open");
        QCOMPARE(sent.size(), 1);
        QTEST(sent.first().body, "body");
    }

    // Opening a session carries no idempotency key: when its answer is lost the request is not
    // sent again behind the operator's back, and the sentence tells them to check first.
    void lostAnswerToOpeningIsNotRepeated() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/session/status", 200, R"({"aberto":false})");
        fx.server.on("POST", "/api/caixa/session/open", [](const RecordedRequest&) {
            FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        });
        vk::test::await(fx.dataSource->fetchCashSessionStatus(7));  // a kept-alive connection to reuse
        // Remains empty if the call doesn't throw, and the comparison at the end then fails.
        QString shown;
        try {
            // The answer is dropped after the server has recorded the request, so the client can't
            // know whether the session was opened. That is why one recorded request and a sentence
            // that asks for a check belong together.
            vk::test::await(fx.dataSource->openCashSession(7, "ana", 10));
        } catch (...) {
            shown = userFacingError(std::current_exception(), QStringLiteral("fallback"));
        }
        QCOMPARE(fx.server.requestsTo("POST", "/api/caixa/session/open").size(), 1);
        QCOMPARE(shown,
                 QStringLiteral(
                     "Sem resposta do servidor. Confira se a operação foi registrada antes de repetir."));
    }

    void sessionWritesLetTheRequestErrorThrough() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/session/open", 409,
                         R"({"message":"Já existe um caixa aberto"})");
        fx.server.onJson("POST", "/api/caixa/session/close", 500, R"({})");
        // Opening and closing report a refusal by throwing HttpError with its status, so their
        // callers need a handler where callers of the reads test a result.
        QCOMPARE(test_cash_detail::httpErrorStatusOf(fx.dataSource->openCashSession(7, "ana", 10)), 409);
        QCOMPARE(test_cash_detail::httpErrorStatusOf(fx.dataSource->closeCashSession(31, 10)), 500);
        // The balance passed as 10 is written as 10.0, while the session id stays an integer.
        QCOMPARE(fx.server.requestsTo("POST", "/api/caixa/session/close").first().body,
                 QByteArray(R"({"sessao_id":31,"saldo_final":10.0})"));
    }

    void sessionHistory() {
        DataSourceFixture fx;
        fx.signIn();
        // The list mixes two objects with a number and a text. The stray elements are skipped
        // without spoiling the read, so four elements give two entries.
        fx.server.onJson(
            "GET", "/api/caixa/session/history", 200,
            R"([{"id":5,"userId":"9","initialBalance":100,"finalBalance":"250,75","status":"fechado",)"
            R"("openedAt":"2026-01-10 08:00","closedAt":"2026-01-10 18:00","operatorName":" Bia "},)"
            R"(3,"x",{"id":6}])");
        const auto read = vk::test::await(
            fx.dataSource->fetchCashSessionHistory(test_cash_detail::kStart, test_cash_detail::kEnd, 300));
        QVERIFY(read);
        const QList<CashSessionHistoryEntry>& entries = read.value();
        const auto sent = fx.server.requestsTo("GET", "/api/caixa/session/history");
        // The limit is the one the caller passed, and the period goes as plain dates.
        QCOMPARE(test_cash_detail::queryOf(sent.first()),
                 (test_cash_detail::Query{
                     {"limit", "300"}, {"start_date", "2026-01-05"}, {"end_date", "2026-01-31"}}));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].id, QVariant(qlonglong(5)));
        // Ids keep the type the server used: 5 is an integer variant, while "9" stays text. Code
        // that compares ids has to allow for both.
        QCOMPARE(entries[0].userId, QVariant(QStringLiteral("9")));
        QCOMPARE(entries[0].initialBalance, 100.0);
        QCOMPARE(entries[0].finalBalance, 250.75);
        QCOMPARE(entries[0].status, QStringLiteral("fechado"));
        QCOMPARE(entries[0].closedAt, QStringLiteral("2026-01-10 18:00"));
        QCOMPARE(entries[0].operatorName, QStringLiteral("Bia"));
        QCOMPARE(entries[1].id, QVariant(qlonglong(6)));
        // An absent user is an invalid variant, which can be told from an id of 0.
        QVERIFY(!entries[1].userId.isValid());
    }

    // A history or movements that could not be read are a failure, never an empty period.
    void sessionHistoryFailuresAreFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object body") << 200 << QByteArray(R"({"items":[{"id":1}]})");
        // The body is a valid empty list, so this row fails if the status is ignored and the list
        // is read as a period without sessions.
        QTest::newRow("server error") << 500 << QByteArray("[]");
        QTest::newRow("proxy error") << 503 << QByteArray("<html>");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    }
    void sessionHistoryFailuresAreFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        // Both endpoints get the same bad answer, so each row checks the history and the movements
        // at once.
        fx.server.onJson("GET", "/api/caixa/session/history", status, body);
        fx.server.onJson("GET", "/api/caixa/movements", status, body);
        const auto history = vk::test::await(
            fx.dataSource->fetchCashSessionHistory(test_cash_detail::kStart, test_cash_detail::kEnd, 200));
        QVERIFY(!history);
        QCOMPARE(history.failure().statusCode, status);
        QCOMPARE(
            history.error(),
            QStringLiteral("Não foi possível consultar o histórico de sessões do caixa. Tente novamente."));
        // For movements the test asks for a failure and leaves its status and sentence unchecked.
        QVERIFY(!vk::test::await(
            fx.dataSource->fetchCashMovementsResult(test_cash_detail::kStart, test_cash_detail::kEnd)));
    }

    // --- Movements ---

    void movements() {
        DataSourceFixture fx;
        fx.signIn();
        // The first object mostly uses the snake_case names, the second carries several members
        // under two names with different values, and the trailing null must be skipped. Together
        // they fix which name wins and what serves as the fallback.
        fx.server.onJson(
            "GET", "/api/caixa/movements", 200,
            R"([{"id":11,"data_hora":"2026-01-15T09:00:00","tipo_movimentacao":"entrada_pix","valor":"1.500",)"
            R"("operador":"caixa1","numero_pedido":"A-77","nome_cliente":"Ferro Velho","tipo_pedido":"compra",)"
            R"("motivo_estorno":"  ","id_lancamento_origem":9,"observation":"troco","pode_estornar":true,)"
            R"("podeEditarObservacao":false,"pode_editar_observacao":true},)"
            R"({"id":"12","dateTime":"x","data_hora":"y","type":"saida_dinheiro","tipo_movimentacao":"z",)"
            R"("value":12.5,"status":"ESTORNADO","motivoEstorno":"lançado em dobro","observacao":"a",)"
            R"("observation":"b","podeEstornar":"true"},)"
            R"(null])");
        const auto read = vk::test::await(
            fx.dataSource->fetchCashMovementsResult(test_cash_detail::kStart, test_cash_detail::kEnd));
        QVERIFY(read);
        const QList<CashMovement>& list = read.value();
        // The caller gives just the period, so the limit of 2000 comes from the data source.
        QCOMPARE(test_cash_detail::queryOf(fx.server.requestsTo("GET", "/api/caixa/movements").first()),
                 (test_cash_detail::Query{
                     {"limit", "2000"}, {"start_date", "2026-01-05"}, {"end_date", "2026-01-31"}}));
        QCOMPARE(list.size(), 2);
        const CashMovement& a = list[0];
        QCOMPARE(a.id, QVariant(qlonglong(11)));
        QCOMPARE(a.dateTime, QStringLiteral("2026-01-15T09:00:00"));
        QCOMPARE(a.type, QStringLiteral("entrada_pix"));
        // "1.500" is text in which the dot separates thousands, hence 1500 and not 1.5.
        QCOMPARE(a.value, 1500.0);
        QCOMPARE(a.user, QStringLiteral("caixa1"));
        QCOMPARE(a.orderNumber, QStringLiteral("A-77"));
        QCOMPARE(a.clientName, QStringLiteral("Ferro Velho"));
        QCOMPARE(a.orderKind, QStringLiteral("compra"));
        // The first object has no status, and such a movement is read as "ATIVO".
        QCOMPARE(a.status, QStringLiteral("ATIVO"));
        // A reason made of blanks is treated as no reason, so the optional is empty.
        QVERIFY(!a.motivoEstorno.has_value());
        QCOMPARE(a.idLancamentoOrigem, QVariant(qlonglong(9)));
        // The note arrived under "observation", which is used when "observacao" is absent. The
        // second object has both, and there "observacao" wins with "a".
        QCOMPARE(a.observacao, QStringLiteral("troco"));
        QVERIFY(a.podeEstornar);
        // The answer holds false under one spelling and true under the other. The true one counts,
        // so a false in camelCase doesn't end the lookup.
        QVERIFY(a.podeEditarObservacao);
        const CashMovement& b = list[1];
        QCOMPARE(b.id, QVariant(QStringLiteral("12")));
        // With both names present, "dateTime" is taken before "data_hora", and "type" before
        // "tipo_movimentacao" in the same way.
        QCOMPARE(b.dateTime, QStringLiteral("x"));
        QCOMPARE(b.type, QStringLiteral("saida_dinheiro"));
        QCOMPARE(b.value, 12.5);
        QCOMPARE(b.status, QStringLiteral("ESTORNADO"));
        QCOMPARE(b.motivoEstorno, std::optional<QString>(QStringLiteral("lançado em dobro")));
        QVERIFY(!b.idLancamentoOrigem.isValid());
        QCOMPARE(b.observacao, QStringLiteral("a"));
        // The permission came as the text "true", which is not a boolean, so it is not granted.
        // The edit permission checked next is absent altogether and ends up false as well.
        QVERIFY(!b.podeEstornar);
        QVERIFY(!b.podeEditarObservacao);
    }

    void registerMovementBody_data() {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<QByteArray>("body");
        // Left without its closing brace so that a row can end it at once or add the note first.
        const QByteArray plain(R"({"tipo_movimentacao":"saida_dinheiro","valor":35.9,"usuario":"ana")");
        QTest::newRow("no note") << std::optional<QString>() << QByteArray(plain + "}");
        // A blank note is dropped from the body just like an absent one.
        QTest::newRow("blank note") << std::optional<QString>(" ") << QByteArray(plain + "}");
        QTest::newRow("note trimmed")
            << std::optional<QString>("  sangria ") << QByteArray(plain + R"(,"observacao":"sangria"})");
    }
    void registerMovementBody() {
        QFETCH(std::optional<QString>, note);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/movements", 201, R"({"id":1})");
        // The arguments run note, type, user, amount, which differs from the member order in the
        // body. Three of them are text, so a swap would compile and show up only in this
        // comparison.
        vk::test::await(fx.dataSource->registerCashMovement(note, "saida_dinheiro", "ana", 35.9));
        QTEST(fx.server.requestsTo("POST", "/api/caixa/movements").first().body, "body");
    }

    void registerMovementFailureThrows() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/movements", 400, R"({"message":"Caixa fechado"})");
        // A refused movement surfaces as HttpError with the server's status, so it can't pass for
        // a registered one.
        QCOMPARE(test_cash_detail::httpErrorStatusOf(
                     fx.dataSource->registerCashMovement(std::nullopt, "entrada_pix", "3", 1)),
                 400);
    }

    void reversalWithoutReasonOrIdSendsNothing_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qint64>("id");
        // Each row breaks a single condition: this one has a valid id without a reason, the next
        // two have a reason with an id that is not positive.
        QTest::newRow("blank reason") << "   " << qint64(4);
        QTest::newRow("id 0") << "lançado errado" << qint64(0);
        QTest::newRow("negative id") << "lançado errado" << qint64(-2);
    }
    void reversalWithoutReasonOrIdSendsNothing() {
        QFETCH(QString, reason);
        QFETCH(qint64, id);
        DataSourceFixture fx;
        fx.signIn();
        // Bad input yields an empty optional and no exception. A caller sees the same result as
        // for an answer without an object.
        QVERIFY(!vk::test::await(fx.dataSource->estornarCashMovement(reason, id)).has_value());
        QVERIFY(fx.server.requests.isEmpty());
    }

    void reversalAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // What decides is whether the body holds an object, not the status: the 409 with an object
        // gives a result and the 204 without one doesn't. A result therefore doesn't prove that
        // the reversal went through, and its contents have to be read.
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << 200 << QByteArray(R"({"status":"ok","message":"Estornado"})") << true
                              << "Estornado";
        QTest::newRow("accepted without object") << 204 << QByteArray() << false << "";
        QTest::newRow("refused with message")
            << 409 << QByteArray(R"({"status":"erro","message":"Movimento já estornado"})") << true
            << "Movimento já estornado";
        QTest::newRow("refused with empty body") << 500 << QByteArray() << false << "";
    }
    void reversalAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/caixa/movements/15/estornar", status, body);
        const auto result = vk::test::await(fx.dataSource->estornarCashMovement("  lançado em dobro ", 15));
        const auto sent = fx.server.requestsTo("POST", "/api/caixa/movements/15/estornar");
        QCOMPARE(sent.size(), 1);
        // The reason loses its surrounding blanks and its accented letters go out as they are, not
        // as escapes.
        QCOMPARE(sent.first().body, QByteArray(R"({"motivo":"lançado em dobro"})"));
        QTEST(result.has_value(), "hasResult");
        if (result) QTEST(result->text("message"), "message");
        // The object writes back the exact bytes it was read from, so no member is dropped,
        // renamed or moved.
        if (result) QCOMPARE(result->toBytes(), body);
    }

    void reversalWithoutServerNeverThrows() {
        DataSourceFixture fx;
        fx.signIn();
        // A separate data source that points at an address where no server is expected to listen,
        // so the request gets no HTTP answer. The reversal still ends with an empty optional and
        // not with an exception.
        SalesLocalDataSource offline(QStringLiteral("http://127.0.0.1:1"));
        QVERIFY(!vk::test::await(offline.estornarCashMovement("motivo", 3)).has_value());
    }

    void noteEditAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<QByteArray>("expected");  // the movement as the server wrote it
        // When "data" is an object, that inner object is the result. "observacao" stays ahead of
        // "id", which shows that members are not sorted.
        QTest::newRow("data object") << 200
                                     << QByteArray(R"({"ok":true,"data":{"observacao":"conferido","id":8}})")
                                     << true << QByteArray(R"({"observacao":"conferido","id":8})");
        QTest::newRow("whole body") << 200 << QByteArray(R"({"ok":true})") << true
                                    << QByteArray(R"({"ok":true})");
        // A "data" member that is a list isn't unwrapped, and the whole body is returned, as when
        // the member is absent.
        QTest::newRow("data not an object")
            << 200 << QByteArray(R"({"data":[1]})") << true << QByteArray(R"({"data":[1]})");
        // Only a 200 yields the movement here. Other successes, such as 201 with an object or an
        // empty 204, end without a result and without an exception.
        QTest::newRow("201 is not 200") << 201 << QByteArray(R"({"ok":true})") << false << QByteArray();
        QTest::newRow("no content") << 204 << QByteArray() << false << QByteArray();
    }
    void noteEditAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PATCH", "/api/caixa/movements/8/observacao", status, body);
        const auto result = vk::test::await(fx.dataSource->updateCashMovementObservacao(8, " conferido "));
        const auto sent = fx.server.requestsTo("PATCH", "/api/caixa/movements/8/observacao");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"observacao":"conferido"})"));
        QTEST(result.has_value(), "hasResult");
        if (result) QTEST(result->toBytes(), "expected");
    }

    void noteEditRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The rows follow the order of choice: "message" first, then "error" when the message is
        // null, and a standard sentence when neither gives usable text. A blank message counts as
        // unusable.
        QTest::newRow("message") << QByteArray(R"({"message":"Sem permissão","error":"x"})")
                                 << "Sem permissão";
        QTest::newRow("error when message is null")
            << QByteArray(R"({"message":null,"error":"Bloqueado"})") << "Bloqueado";
        QTest::newRow("neither") << QByteArray(R"({"status":"erro"})") << "Erro ao atualizar observação";
        QTest::newRow("blank message") << QByteArray(R"({"message":"  "})") << "Erro ao atualizar observação";
    }
    void noteEditRefusals() {
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PATCH", "/api/caixa/movements/8/observacao", 422, body);
        // A refusal with an object in its body becomes an ApiError that carries the chosen
        // sentence, which is a different path from the plain HttpError of the next test.
        QTEST(test_cash_detail::apiErrorOf(fx.dataSource->updateCashMovementObservacao(8, "")), "message");
        // An empty note is sent as an empty text, whereas registering a movement leaves the member
        // out.
        QCOMPARE(fx.server.requests.first().body, QByteArray(R"({"observacao":""})"));
    }

    void noteEditWithoutObjectLetsRequestErrorThrough() {
        DataSourceFixture fx;
        fx.signIn();
        // The body is HTML, so there is no object to take a sentence from, and the original
        // HttpError goes through with its 502.
        fx.server.onJson("PATCH", "/api/caixa/movements/8/observacao", 502, "<html>Bad gateway</html>");
        QCOMPARE(test_cash_detail::httpErrorStatusOf(fx.dataSource->updateCashMovementObservacao(8, "x")),
                 502);
        // An id of 0 is turned away before sending, which is why the count below still stands at
        // the one request made above.
        QVERIFY(!vk::test::await(fx.dataSource->updateCashMovementObservacao(0, "x")).has_value());
        QCOMPARE(fx.server.requests.size(), 1);
    }

    // --- Totals ---

    void summary() {
        DataSourceFixture fx;
        fx.signIn();
        // Sets null members beside absent ones, because the summary treats the two differently for
        // its optional fields.
        fx.server.onJson(
            "GET", "/api/caixa/summary", 200,
            R"({"totalEntradas":1000,"totalSaidas":"250,50","saldoAtual":749.5,)"
            R"("totalEntradasDinheiro":null,"saldoDisponivel":null,"sessionIdAberta":null,)"
            R"("sessionOpenedAt":" 2026-01-15 08:00 ","totalSaidasDinheiroSessao":"12.5","endDate":"2026-01-31"})");
        const ReadResult<CashSummary> read = vk::test::await(
            fx.dataSource->fetchCashSummaryResult(test_cash_detail::kStart, test_cash_detail::kEnd));
        QVERIFY(read);
        const CashSummary& s = read.value();
        QCOMPARE(test_cash_detail::queryOf(fx.server.requests.first()),
                 (test_cash_detail::Query{{"start_date", "2026-01-05"}, {"end_date", "2026-01-31"}}));
        QCOMPARE(s.totalEntradas, 1000.0);
        QCOMPARE(s.totalSaidas, 250.5);
        QCOMPARE(s.saldoAtual, 749.5);
        // This member was null and the next one was absent. Both are plain amounts, so both come
        // out as 0.
        QCOMPARE(s.totalEntradasDinheiro, 0.0);
        QCOMPARE(s.totalSaidasDinheiro, 0.0);
        // The member is present but null, so the optional holds 0. It would be empty if the server
        // had not sent the member.
        QCOMPARE(s.saldoDisponivel, std::optional<double>(0.0));
        // Here a null gives an optional that is filled with an invalid variant, so has_value()
        // tells that the member was sent, not that a session is open.
        QVERIFY(s.sessionIdAberta.has_value());
        QVERIFY(!s.sessionIdAberta->isValid());
        QCOMPARE(s.sessionOpenedAt, std::optional<QString>(QStringLiteral("2026-01-15 08:00")));
        QCOMPARE(s.totalSaidasDinheiroSessao, std::optional<double>(12.5));
        QCOMPARE(s.endDate, std::optional<QString>(QStringLiteral("2026-01-31")));
        // These members were not in the answer, so the optionals stay empty and are not set to 0.
        QVERIFY(!s.totalEntradasSessao.has_value());
        QVERIFY(!s.saldoInicialSessao.has_value());
        QVERIFY(!s.startDate.has_value());
    }

    void summaryFailureIsNoZero() {
        DataSourceFixture fx;
        fx.signIn();
        // The error body holds plausible totals, which must not reach the caller as figures.
        fx.server.onJson("GET", "/api/caixa/summary", 500, R"({"totalEntradas":5,"saldoDisponivel":3})");
        const ReadResult<CashSummary> read = vk::test::await(
            fx.dataSource->fetchCashSummaryResult(test_cash_detail::kStart, test_cash_detail::kEnd));
        QVERIFY(!read);
        QCOMPARE(read.failure().statusCode, 500);
        QCOMPARE(read.error(),
                 QStringLiteral("Não foi possível consultar o resumo do caixa. Tente novamente."));
    }

    // --- Receivables ---

    void receivablesQuery_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("saleNumber");
        QTest::addColumn<bool>("withDates");
        QTest::addColumn<test_cash_detail::Query>("query");
        // Status and limit are sent even when the other filters are blank. The 500 is supplied by
        // the data source.
        QTest::newRow("blank filters left out")
            << "  "
            << "" << false << test_cash_detail::Query{{"status", "pendentes"}, {"limit", "500"}};
        // Client and sale number are trimmed. The dates go as "start" and "end" here, while the
        // cash endpoints above name them "start_date" and "end_date".
        QTest::newRow("every filter")
            << " Sucata Sul "
            << " V-12 " << true
            << test_cash_detail::Query{{"status", "pendentes"},   {"limit", "500"},
                                       {"cliente", "Sucata Sul"}, {"numero_venda", "V-12"},
                                       {"start", "2026-01-05"},   {"end", "2026-01-31"}};
    }
    void receivablesQuery() {
        QFETCH(QString, client);
        QFETCH(QString, saleNumber);
        QFETCH(bool, withDates);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/recebimentos", 200, R"({})");
        const auto start = withDates ? std::optional<QDateTime>(test_cash_detail::kStart) : std::nullopt;
        const auto end = withDates ? std::optional<QDateTime>(test_cash_detail::kEnd) : std::nullopt;
        const auto list =
            vk::test::await(fx.dataSource->fetchCashReceivables("pendentes", client, saleNumber, start, end));
        // The scripted answer is an empty object. An absent "items" member means no receivables,
        // whereas one of the wrong type is an error, as receivablesFailures shows.
        QVERIFY(list.isEmpty());
        QTEST(test_cash_detail::queryOf(fx.server.requestsTo("GET", "/api/caixa/recebimentos").first()),
              "query");
    }

    void receivables() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/caixa/recebimentos", 200,
            R"({"items":[{"paymentId":44,"saleNumber":"V-12","clientName":"Sucata Sul",)"
            R"("saleDate":"2026-01-02","dueDate":"2026-02-02T00:00:00Z","valorOriginal":"1.000,00",)"
            R"("valorRecebido":400,"valorPendente":600,"status":"parcial","authCode":"AB12",)"
            R"("lastPaymentDate":"2026-01-10","canReceive":true},"x",{"canReceive":"true"}]})");
        const auto list =
            vk::test::await(fx.dataSource->fetchCashReceivables("todas", "", "", std::nullopt, std::nullopt));
        // Three elements were sent and the text "x" is skipped. The third holds nothing but
        // "canReceive" and still makes an entry.
        QCOMPARE(list.size(), 2);
        // The payment id is held as a floating-point number, hence 44.0.
        QCOMPARE(list[0].paymentId, 44.0);
        QCOMPARE(list[0].saleNumber, QStringLiteral("V-12"));
        QCOMPARE(list[0].clientName, QStringLiteral("Sucata Sul"));
        QCOMPARE(list[0].saleDate, QStringLiteral("2026-01-02"));
        // Dates remain text exactly as sent, so this list can hold "2026-01-02" next to a full
        // timestamp.
        QCOMPARE(list[0].dueDate, QStringLiteral("2026-02-02T00:00:00Z"));
        QCOMPARE(list[0].valorOriginal, 1000.0);
        QCOMPARE(list[0].valorRecebido, 400.0);
        QCOMPARE(list[0].valorPendente, 600.0);
        QCOMPARE(list[0].status, QStringLiteral("parcial"));
        QCOMPARE(list[0].authCode, QStringLiteral("AB12"));
        QCOMPARE(list[0].lastPaymentDate, QStringLiteral("2026-01-10"));
        QVERIFY(list[0].canReceive);
        // The second entry's flag came as text, and text doesn't allow receiving.
        QVERIFY(!list[1].canReceive);
    }

    void receivablesFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // A body of the wrong shape and an unexpected success status share one sentence. Only a
        // wrongly typed "items" member gives the general one about an unexpected answer.
        QTest::newRow("list body") << 200 << QByteArray("[]") << "Falha ao carregar recebimentos";
        QTest::newRow("201") << 201 << QByteArray(R"({"items":[]})") << "Falha ao carregar recebimentos";
        QTest::newRow("items not a list")
            << 200 << QByteArray(R"({"items":{"a":1}})") << "Resposta inesperada do servidor.";
    }
    void receivablesFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/recebimentos", status, body);
        // These answers are not HTTP errors, so the data source raises ApiError itself.
        QTEST(test_cash_detail::apiErrorOf(
                  fx.dataSource->fetchCashReceivables("todas", "", "", std::nullopt, std::nullopt)),
              "message");
    }

    void receivablesRequestErrorPassesThrough() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/recebimentos", 500, R"({"message":"x"})");
        fx.server.onJson("GET", "/api/caixa/recebimentos/3/detalhes", 404, R"({"message":"x"})");
        // For the list and for the details, an error status arrives as the original HttpError, not
        // turned into ApiError. Callers have to expect both types.
        QCOMPARE(test_cash_detail::httpErrorStatusOf(
                     fx.dataSource->fetchCashReceivables("todas", "", "", std::nullopt, std::nullopt)),
                 500);
        QCOMPARE(test_cash_detail::httpErrorStatusOf(fx.dataSource->fetchCashReceivableDetails(3)), 404);
    }

    void receivableDetails() {
        DataSourceFixture fx;
        fx.signIn();
        // Amounts and the id come in mixed forms: "44" and "600" are text, 1000 and 400.0 are
        // numbers. The summary also holds a stray 7 that must be dropped, which leaves one entry.
        fx.server.onJson(
            "GET", "/api/caixa/recebimentos/44/detalhes", 200,
            R"({"paymentId":"44","saleNumber":"V-12","clientName":"Sucata Sul","status":"parcial",)"
            R"("valorOriginal":1000,"valorRecebido":400.0,"valorPendente":"600",)"
            R"("summary":[{"label":"Total","valor":1000},7],)"
            R"("partes":[{"id":1,"valor":400.0,"comprovante":{"url":"/files/c.pdf","tipo":"pdf"}},)"
            R"({"id":2,"comprovante":"sem"}]})");
        const CashReceivableDetails d = vk::test::await(fx.dataSource->fetchCashReceivableDetails(44));
        QVERIFY(fx.server.requests.first().query.isEmpty());
        QCOMPARE(d.paymentId, 44.0);
        QCOMPARE(d.saleNumber, QStringLiteral("V-12"));
        QCOMPARE(d.status, QStringLiteral("parcial"));
        QCOMPARE(d.valorRecebido, 400.0);
        QCOMPARE(d.valorPendente, 600.0);
        QCOMPARE(d.summary.size(), 1);
        // Summary entries stay JSON objects and are not turned into typed fields, so their bytes
        // can be compared directly.
        QCOMPARE(d.summary[0].toBytes(), QByteArray(R"({"label":"Total","valor":1000})"));
        QCOMPARE(d.partes.size(), 2);
        // 400.0 stays a floating-point variant and is not narrowed to an integer.
        QCOMPARE(d.partes[0].variant("valor"), QVariant(400.0));
        const JsonObject proof = d.partes[0].object("comprovante");
        // The members are listed in the order they were sent, with "url" before "tipo".
        QCOMPARE(proof.keys(), (QStringList{"url", "tipo"}));
        QCOMPARE(proof.text("url"), QStringLiteral("/files/c.pdf"));
        // The same member may be an object in one part and text in another, and either form can
        // still be read because the part is kept as raw JSON.
        QCOMPARE(d.partes[1].text("comprovante"), QStringLiteral("sem"));
    }

    void receivableDetailsFailures_data() {
        QTest::addColumn<qint64>("paymentId");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The request count separates a refusal made before sending (0) from an answer that was
        // received and rejected (1).
        QTest::addColumn<int>("requests");
        QTest::newRow("payment id 0") << qint64(0) << QByteArray("{}") << "Recebimento invalido" << 0;
        QTest::newRow("list body") << qint64(5) << QByteArray("[]")
                                   << "Falha ao carregar detalhes do recebimento" << 1;
        QTest::newRow("partes not a list")
            << qint64(5) << QByteArray(R"({"partes":"x"})") << "Resposta inesperada do servidor." << 1;
    }
    void receivableDetailsFailures() {
        QFETCH(qint64, paymentId);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/recebimentos/5/detalhes", 200, body);
        QTEST(test_cash_detail::apiErrorOf(fx.dataSource->fetchCashReceivableDetails(paymentId)), "message");
        // The cast is needed because QTEST requires the type of the column, which is int, and the
        // list's size has another type.
        QTEST(int(fx.server.requests.size()), "requests");
    }

    // --- A day at the cash desk ---

    void sessionOpenedMovedAndClosed() {
        DataSourceFixture fx;
        fx.signIn();
        // Together with cash this is the server's whole state. A valid openId means that a session
        // is open, and the handlers below change both by reference, so each answer reflects the
        // calls made before it.
        QVariant openId;
        double cash = 0;
        fx.server.on("GET", "/api/caixa/session/status", [&](const RecordedRequest&) {
            if (!openId.isValid())
                return FakeResponse::json(200, R"({"hasOpenSession":false,"status":"fechado"})");
            return FakeResponse::json(
                200, R"({"hasOpenSession":true,"id":77,"status":"aberto","initialBalance":)" +
                         QByteArray::number(cash) + "}");
        });
        fx.server.on("POST", "/api/caixa/session/open", [&](const RecordedRequest&) {
            openId = 77;
            cash = 200;
            return FakeResponse::json(201, R"({"id":77})");
        });
        fx.server.on("POST", "/api/caixa/movements", [&](const RecordedRequest&) {
            // Takes off 50 whatever the request says, so the amount registered further down has to
            // be 50 for the closing balance to agree.
            cash -= 50;
            return FakeResponse::json(201, R"({"id":1})");
        });
        fx.server.on("POST", "/api/caixa/session/close", [&](const RecordedRequest&) {
            openId = QVariant();
            return FakeResponse::json(200, R"({"status":"fechado"})");
        });

        // The order of calls matters from here on: the first status must come before the opening,
        // and closing needs the id that the second status returned.
        QVERIFY(!vk::test::await(fx.dataSource->fetchCashSessionStatus(3)).value().hasOpenSession);
        vk::test::await(fx.dataSource->openCashSession(3, "ana", 200));
        const CashSessionStatus open = vk::test::await(fx.dataSource->fetchCashSessionStatus(3)).value();
        QVERIFY(open.hasOpenSession);
        vk::test::await(
            fx.dataSource->registerCashMovement(QStringLiteral("sangria"), "saida_dinheiro", "ana", 50));
        // Closes with the id read from the status answer (77), not with a constant, so the body
        // check below also proves that the id survived the round trip.
        vk::test::await(fx.dataSource->closeCashSession(open.id.toLongLong(), 150));
        QVERIFY(!vk::test::await(fx.dataSource->fetchCashSessionStatus(3)).value().hasOpenSession);

        QCOMPARE(fx.server.requestsTo("POST", "/api/caixa/session/close").first().body,
                 QByteArray(R"({"sessao_id":77,"saldo_final":150.0})"));
        // 200 at opening less the movement of 50 leaves 150, the same figure that was declared on
        // closing. A movement sent twice would leave 100.
        QCOMPARE(cash, 150.0);
    }
};

// Registers the class with the test runner by name, so renaming the class means changing this line
// too.
VK_TEST_CLASS(CashOpsTest)
#include "test_cash_ops.moc"
