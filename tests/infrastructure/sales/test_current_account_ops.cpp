/*
 * Checks the client account and credit calls of the data source against a scripted HTTP server, in
 * both directions: what goes out (path, query, body bytes) and what is made of the answer. A
 * typical test builds a fixture, signs in, scripts one answer, awaits the call and then inspects
 * the result and the recorded requests. Two kinds of result run through the tests: a read tells a
 * failure apart from "there is none", while a write yields an empty optional, false or a refusal
 * text. The confirmation gate is state shared between tests, so it is reset after each of them.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "domain/entities/client_account.h"
#include "domain/entities/credit_records.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::RecordedRequest;

namespace test_current_account_detail {

using Query = QList<QPair<QString, QString>>;

// Decoding lets the expected lists hold plain text, such as the blank and colons in "2026-01-05
// 08:30:00". The pairs keep the order they have in the URL and are compared as a list, so a
// parameter that moves fails the test just like one that is missing.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// "Ana Maria/2": every path of the family carries the key as one encoded segment.
const QString kKey = QStringLiteral(" Ana Maria/2 ");
// The outer blanks of the key are trimmed away, the inner blank becomes %20 and the slash %2F. A
// slash left as it is would split the key into two path segments and address another resource.
const QString kEncoded = QStringLiteral("/api/clients/Ana%20Maria%2F2");

}  // namespace test_current_account_detail

// Qt Test runs a slot X once for each row that X_data adds. QFETCH reads a column of the current
// row and QTEST compares a value with the column of that name, so a column name must match in both
// slots.
class CurrentAccountOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when a check
    // failed and the test returned early. Without it the resolver installed by the delete and
    // reversal tests, which holds their scripted answer, would still be in place for the tests
    // that follow.
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    // --- Statement ---

    void statementQuery_data() {
        // Parameters with nothing to say are left out, not sent empty: the defaults row has no
        // dates, a type of blanks and no cycle, and what remains is order and limit. The full row
        // also fixes the order in which the six parameters appear.
        QTest::addColumn<bool>("full");
        QTest::addColumn<test_current_account_detail::Query>("query");
        // The call in this case passes neither order nor limit, so "desc" and "500" are the
        // defaults of the data source. Changing them there has to be matched here.
        QTest::newRow("defaults") << false
                                  << test_current_account_detail::Query{{"order", "desc"}, {"limit", "500"}};
        QTest::newRow("every filter") << true
                                      << test_current_account_detail::Query{{"order", "asc"},
                                                                            {"limit", "50"},
                                                                            {"start", "2026-01-05 08:30:00"},
                                                                            {"end", "2026-01-31 23:59:00"},
                                                                            {"tipo", "ADIANTAMENTO"},
                                                                            {"credit_cycle", "77"}};
    }
    void statementQuery() {
        QFETCH(bool, full);
        DataSourceFixture fx;
        fx.signIn();
        // The body is just enough for a statement. What is read from it does not matter here,
        // since the test looks at the request alone.
        fx.server.onJson("GET", "/api/clients/*", 200, R"({"cliente_id":3})");
        if (full) {
            // The times carry no zone and are expected in the query exactly as typed: 8:30 on 5
            // January goes out as "2026-01-05 08:30:00", with seconds filled in and no zone
            // suffix.
            const QDateTime start(QDate(2026, 1, 5), QTime(8, 30));
            const QDateTime end(QDate(2026, 1, 31), QTime(23, 59));
            vk::test::await(fx.dataSource->fetchClientAccountCurrent(test_current_account_detail::kKey, start,
                                                                     end, QStringLiteral(" ADIANTAMENTO "),
                                                                     77, QStringLiteral("asc"), 50));
        } else {
            vk::test::await(fx.dataSource->fetchClientAccountCurrent(
                test_current_account_detail::kKey, std::nullopt, std::nullopt, QStringLiteral("  ")));
        }
        // The query is cut off before the path is compared, because the recorded raw path may
        // carry it after the question mark. Taking the first request is right since signing in
        // records none, as the tests that expect an empty list show.
        QCOMPARE(fx.server.requests.first().rawPath.section('?', 0, 0),
                 test_current_account_detail::kEncoded + "/account-current");
        QTEST(test_current_account_detail::queryOf(fx.server.requests.first()), "query");
    }

    // The answer mixes snake case, camel case, numbers as text and unusable values on purpose. A
    // null under the first spelling gives way to the second, so saldo_apos null with saldoApos
    // 12.5 reads as 12.5 and pedidoTotal "100" as 100.0.
    void statementReadsMovements() {
        DataSourceFixture fx;
        fx.signIn();
        // Texts are read in Brazilian notation: in "1.234,56" the dot groups thousands and the
        // comma starts the decimals, giving 1234.56. The list holds four elements, two of them
        // objects; the text and the number 7 are skipped without spoiling the rest.
        fx.server.onJson(
            "GET", "/api/clients/*", 200,
            R"({"clienteId":"3","name":"Ana","saldoContaCorrente":"1.234,56","movimentos":[)"
            R"({"id":10,"cliente_id":3,"tipo_movimento":"ADIANTAMENTO","valor":"50,5",)"
            R"("data_movimento":"2026-02-01 10:00:00","saldo_apos":null,"saldoApos":12.5,"pedido_id":0,)"
            R"("tipoPedido":"compra","usuarioId":4,"origem":"","observacao":"vale","pode_estornar":"true",)"
            R"("podeMarcarPermuta":true,"id_lancamento_origem":9,"motivoEstorno":"erro","prazo_dias":30,)"
            R"("pedido_total":null,"pedidoTotal":"100","abatimento_total_pedido":5,"status":"estornado"},)"
            R"("texto",7,{"id":11}]})");
        const ReadResult<std::optional<ClientAccountStatement>> read =
            vk::test::await(fx.dataSource->fetchClientAccountCurrent("3"));
        // There are two questions here. The first is whether the read succeeded, the second
        // whether the client has a statement; the failure tests below separate them.
        QVERIFY(read && read.value());
        const std::optional<ClientAccountStatement>& statement = read.value();
        QCOMPARE(statement->clienteId, 3);
        QCOMPARE(statement->nome, QStringLiteral("Ana"));
        QCOMPARE(statement->saldoContaCorrente, 1234.56);
        QCOMPARE(statement->movimentos.size(), 2);
        const ClientAccountEntry& e = statement->movimentos.at(0);
        QCOMPARE(e.id, 10);
        QCOMPARE(e.clienteId, 3);
        QCOMPARE(e.tipoMovimento, QStringLiteral("ADIANTAMENTO"));
        QCOMPARE(e.valor, 50.5);
        QCOMPARE(e.dataMovimento.value_or(QDateTime()).date(), QDate(2026, 2, 1));
        QCOMPARE(e.saldoApos, std::optional<double>(12.5));
        // An order id of 0 stands for no order, so it becomes an empty optional and not an id that
        // could be looked up. The empty origem text is treated the same way further down.
        QCOMPARE(e.pedidoId, std::optional<qint64>());
        QCOMPARE(e.tipoPedido, std::optional<QString>("compra"));
        QCOMPARE(e.usuarioId, std::optional<qint64>(4));
        QCOMPARE(e.origem, std::optional<QString>());
        QCOMPARE(e.observacao, std::optional<QString>("vale"));
        QVERIFY(e.podeMarcarPermuta);
        QVERIFY(!e.podeEstornar);  // the text "true" is not the flag
        QCOMPARE(e.idLancamentoOrigem, std::optional<qint64>(9));
        QCOMPARE(e.motivoEstorno, std::optional<QString>("erro"));
        QCOMPARE(e.prazoDias, std::optional<qint64>(30));
        QCOMPARE(e.pedidoTotal, std::optional<double>(100.0));
        QCOMPARE(e.abatimentoTotalPedido, std::optional<double>(5.0));
        // The field is absent under any spelling, so the optional stays empty. A 0 here would
        // claim a known percentage.
        QCOMPARE(e.percentualAbatimentoPedido, std::optional<double>());
        // The server sent the status in lower case, "estornado", and the movement still counts as
        // reversed. The check must therefore not depend on case.
        QVERIFY(e.isEstornado());
        const ClientAccountEntry& bare = statement->movimentos.at(1);
        // A movement with nothing but an id is kept. Its missing status reads as "ATIVO", so it is
        // not taken for reversed, and its unknown balance stays empty.
        QCOMPARE(bare.status, QStringLiteral("ATIVO"));
        QCOMPARE(bare.saldoApos, std::optional<double>());
        QVERIFY(!bare.isEstornado());
    }

    // Flags and decimals choose between their two spellings differently. A flag is set when one of
    // them is the JSON value true, so a false or a text in the first does not hide a true in the
    // second. The text "true" and the number 1 do not count.
    void movementFlagsAndBlankDecimals_data() {
        QTest::addColumn<QByteArray>("movement");
        QTest::addColumn<bool>("podeEstornar");
        QTest::addColumn<std::optional<double>>("saldoApos");
        QTest::newRow("second spelling true")
            << QByteArray(R"({"id":1,"pode_estornar":false,"podeEstornar":true})") << true
            << std::optional<double>();
        QTest::newRow("text then true")
            << QByteArray(R"({"id":1,"pode_estornar":"true","podeEstornar":true})") << true
            << std::optional<double>();
        QTest::newRow("neither true") << QByteArray(R"({"id":1,"pode_estornar":"true","podeEstornar":1})")
                                      << false << std::optional<double>();
        // A blank text is a value that reads as 0, whereas null counts as not given and lets the
        // next spelling speak. So "" yields 0.0, but null followed by "7,5" yields 7.5.
        QTest::newRow("blank balance is 0")
            << QByteArray(R"({"id":1,"saldo_apos":""})") << false << std::optional<double>(0.0);
        QTest::newRow("null balance then text")
            << QByteArray(R"({"id":1,"saldo_apos":null,"saldoApos":"7,5"})") << false
            << std::optional<double>(7.5);
    }
    // The row's movement is placed in a list of one, and the size is checked before first() is
    // used, because first() on an empty list is invalid.
    void movementFlagsAndBlankDecimals() {
        QFETCH(QByteArray, movement);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", 200, R"({"clienteId":3,"movimentos":[)" + movement + "]}");
        const ReadResult<std::optional<ClientAccountStatement>> read =
            vk::test::await(fx.dataSource->fetchClientAccountCurrent("3"));
        QVERIFY(read && read.value());
        const std::optional<ClientAccountStatement>& statement = read.value();
        QCOMPARE(statement->movimentos.size(), 1);
        QTEST(statement->movimentos.first().podeEstornar, "podeEstornar");
        QTEST(statement->movimentos.first().saldoApos, "saldoApos");
    }

    // Rows without a usable order number are dropped. Of the five eligible elements, " 42 " is
    // trimmed to 42 and 7.9 is cut to 7, while 0, "abc" and the bare number 3 disappear, which
    // leaves two. The null under the first list name makes way for the second.
    void statementBarterRows() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/clients/*", 200,
            R"({"vendas_elegiveis_permuta":null,"vendasElegiveisPermuta":[)"
            R"({"numero_pedido":" 42 ","total":"10,5","data_hora":"2026-03-01 09:00:00"},)"
            R"({"numero_pedido":0,"total":1},{"numeroPedido":"abc"},{"numeroPedido":7.9,"total":2},3],)"
            R"("vendas_bloqueadas_permuta":[{"numeroPedido":5,"total":8,"motivo_bloqueio":" paga "},)"
            R"({"numero_pedido":6}],"movimentos":"none"})");
        const ReadResult<std::optional<ClientAccountStatement>> read =
            vk::test::await(fx.dataSource->fetchClientAccountCurrent("3"));
        QVERIFY(read && read.value());
        const std::optional<ClientAccountStatement>& statement = read.value();
        // The server sent the text "none" where a list belongs. It reads as no movements, and the
        // other lists of the same statement are still used.
        QVERIFY(statement->movimentos.isEmpty());
        QCOMPARE(statement->vendasElegiveisPermuta.size(), 2);
        QCOMPARE(statement->vendasElegiveisPermuta.at(0).numeroPedido, 42);
        QCOMPARE(statement->vendasElegiveisPermuta.at(0).total, 10.5);
        QCOMPARE(statement->vendasElegiveisPermuta.at(0).dataHora.value_or(QDateTime()).date(),
                 QDate(2026, 3, 1));
        QCOMPARE(statement->vendasElegiveisPermuta.at(1).numeroPedido, 7);
        QCOMPARE(statement->vendasBloqueadasPermuta.size(), 2);
        QCOMPARE(statement->vendasBloqueadasPermuta.at(0).motivoBloqueio, QStringLiteral("paga"));
        QCOMPARE(statement->vendasBloqueadasPermuta.at(1).numeroPedido, 6);
        // A blocked sale without a reason stays in the list with an empty one. QString treats null
        // and empty as equal, so the check holds for either.
        QCOMPARE(statement->vendasBloqueadasPermuta.at(1).motivoBloqueio, QString());
    }

    // A statement that could not be read is a failure; a client without an account (404) has
    // none.
    void statementFailures_data() {
        // Success means status 200 together with a JSON object. A 201 fails although its body
        // would be a good statement, and a 200 fails when its body is a list. Only the 404 row
        // ends as a successful read with no statement.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        QTest::newRow("201") << 201 << QByteArray(R"({"cliente_id":3})") << true;
        QTest::newRow("list") << 200 << QByteArray("[]") << true;
        QTest::newRow("500") << 500 << QByteArray("{}") << true;
        QTest::newRow("503") << 503 << QByteArray("<html></html>") << true;
        QTest::newRow("404 has none") << 404 << QByteArray("{}") << false;
    }
    void statementFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", status, body);
        const ReadResult<std::optional<ClientAccountStatement>> read =
            vk::test::await(fx.dataSource->fetchClientAccountCurrent("3"));
        // A read result converts to true on success, so its negation lines up with the failed
        // column.
        QCOMPARE(!read, failed);
        // The four failing rows share one message for the user, whatever the status or body was,
        // so the server's own text does not reach the screen through it.
        if (failed)
            QCOMPARE(read.error(),
                     QStringLiteral("Não foi possível consultar o extrato do cliente. Tente novamente."));
        if (!failed) QVERIFY(!read.value());
    }

    // A key that is empty or blank stops the call before the network. Reads then answer as if
    // there were none, with an empty optional or an empty timeline, and count as successful;
    // writes answer with an empty result or false. Without the check the key would leave an empty
    // segment in the path.
    void blankKeySendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        QVERIFY(!vk::test::await(fx.dataSource->fetchClientAccountCurrent(" ")).value());
        QVERIFY(!vk::test::await(fx.dataSource->createClientAccountEntry(" ", "x", 3, "ADIANTAMENTO", 10)));
        QVERIFY(!vk::test::await(fx.dataSource->deleteClientAccountEntry("", 1)));
        QVERIFY(!vk::test::await(fx.dataSource->abateClientAccountEntry(" ", 1, {}, {}, 5)));
        QVERIFY(!vk::test::await(fx.dataSource->fetchCreditoPerfilCliente(" ")).value());
        QCOMPARE(vk::test::await(fx.dataSource->fetchCreditoEventosTimeline(" ")).value(),
                 CreditoEventosTimeline());
        QVERIFY(!vk::test::await(fx.dataSource->vincularCreditoSolicitacao(" ", 1, 1)));
        // The check comes last so that it covers the seven calls above together. It also shows
        // that signing in leaves no recorded request.
        QVERIFY(fx.server.requests.isEmpty());
    }

    // --- Entries ---

    void createEntry_data() {
        // The new movement's id is looked for in three places in turn: the movement object, the
        // first element of movimento_ids, then movimentoId. The rows give the places conflicting
        // values, so a changed order shows up as a wrong id.
        QTest::addColumn<QString>("note");
        QTest::addColumn<std::optional<int>>("term");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<qint64>>("movimentoId");
        QTest::addColumn<double>("saldo");
        // The object's id "12" wins over the 7 in the list and is accepted as text. The balance
        // "-150,5" keeps its sign and becomes -150.5.
        QTest::newRow("note and term, id of the movement object")
            << " vale " << std::optional<int>(30)
            << QByteArray(
                   R"({"tipo_movimento":"ADIANTAMENTO","valor":150.5,"observacao":"vale","prazo_dias":30})")
            << QByteArray(R"({"movimento":{"id":"12"},"movimento_ids":[7],"saldo_conta_corrente":"-150,5"})")
            << std::optional<qint64>(12) << -150.5;
        // The object decides as soon as it is there: its id 0 means no id, and the 7 in the list
        // is not used as a substitute. A term of 0 and a note of blanks are left out of the body,
        // and a missing balance reads as 0.
        QTest::newRow("term 0, object id 0 wins over the list")
            << "  " << std::optional<int>(0)
            << QByteArray(R"({"tipo_movimento":"ADIANTAMENTO","valor":150.5})")
            << QByteArray(R"({"movimento":{"id":0},"movimento_ids":[7]})") << std::optional<qint64>() << 0.0;
        QTest::newRow("no term, id from the list")
            << "" << std::optional<int>() << QByteArray(R"({"tipo_movimento":"ADIANTAMENTO","valor":150.5})")
            << QByteArray(R"({"movimento_ids":["8",9],"movimentoId":3,"saldoContaCorrente":4})")
            << std::optional<qint64>(8) << 4.0;
        QTest::newRow("empty list, movimentoId")
            << "" << std::optional<int>() << QByteArray(R"({"tipo_movimento":"ADIANTAMENTO","valor":150.5})")
            << QByteArray(R"({"movimento_ids":[],"movimentoId":3})") << std::optional<qint64>(3) << 0.0;
    }
    // The type is passed as " adiantamento " and has to leave trimmed and in upper case. The body
    // is compared byte by byte, so the order of the members and the form of the number count too.
    void createEntry() {
        QFETCH(QString, note);
        QFETCH(std::optional<int>, term);
        QFETCH(QByteArray, answer);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/clients/*", 201, answer);
        const auto result = vk::test::await(fx.dataSource->createClientAccountEntry(
            test_current_account_detail::kKey, note, term, " adiantamento ", 150.5));
        QVERIFY(result);
        QTEST(result->movimentoId, "movimentoId");
        QTEST(result->saldoContaCorrente, "saldo");
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.rawPath, test_current_account_detail::kEncoded + "/account-current/entries");
        QTEST(r.body, "sent");
        // Creating an entry sends no idempotency header. A change that adds one to write requests
        // in general would be noticed here.
        QVERIFY(!r.hasHeader("Idempotency-Key"));
    }

    // A deletion has to be confirmed. On approval the balance text "80" comes back as 80.0; on
    // cancellation the result is empty, and the answer the server holds ready is not fetched.
    void deleteEntry_data() {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<std::optional<double>>("balance");
        QTest::newRow("approved") << true << std::optional<double>(80.0);
        QTest::newRow("cancelled") << false << std::optional<double>();
    }
    void deleteEntry() {
        QFETCH(bool, approve);
        DataSourceFixture fx;
        fx.signIn();
        auto context = std::make_shared<vk::test::ScriptedConfirmation>(approve);
        // The lambda holds its own shared pointer to the same object, so the gate asks the very
        // context whose counter the test reads afterwards.
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        fx.server.onJson("DELETE", "/api/clients/*", 200, R"({"saldoContaCorrente":"80"})");
        QTEST(vk::test::await(fx.dataSource->deleteClientAccountEntry(test_current_account_detail::kKey, 15)),
              "balance");
        QCOMPARE(context->asked, 1);
        // After a cancellation the request list is empty and first() would be invalid, so the path
        // is compared just for the approved row. The dialog must have been asked once in both.
        if (approve)
            QCOMPARE(fx.server.requests.first().rawPath,
                     test_current_account_detail::kEncoded + "/account-current/entries/15");
        QCOMPARE(fx.server.requests.size(), approve ? 1 : 0);
    }

    // Done only for a success answer that carries no error; a refusal brings the server's
    // words ("mensagem", "message", else "error") and is never taken for the reversal.
    void reverseEntry_data() {
        // The status alone does not decide. A 200 whose body has an error is refused with that
        // text, and a body that is not JSON, such as "oops", gives a refusal with an empty text,
        // so callers cannot rely on having words to show.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("accepted") << 200 << QByteArray(R"({"ok":true})") << true << "";
        QTest::newRow("success carrying an error")
            << 200 << QByteArray(R"({"error":"Movimento já conciliado"})") << false
            << "Movimento já conciliado";
        QTest::newRow("refused with an error") << 409 << QByteArray(R"({"error":"Movimento já estornado"})")
                                               << false << "Movimento já estornado";
        QTest::newRow("refused with only mensagem")
            << 409 << QByteArray(R"({"mensagem":"Caixa fechado"})") << false << "Caixa fechado";
        QTest::newRow("refused with only message")
            << 422 << QByteArray(R"({"message":"Fora do prazo"})") << false << "Fora do prazo";
        QTest::newRow("refused without a body") << 500 << QByteArray("oops") << false << "";
    }
    void reverseEntry() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        DataSourceFixture fx;
        fx.signIn();
        // The user approves in each row, because the refusals under test come from the server.
        // This is also why a request can be expected in each row.
        auto context = std::make_shared<vk::test::ScriptedConfirmation>(true);
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        fx.server.onJson("POST", "/api/clients/*", status, answer);
        const ClientAccountReversal outcome = vk::test::await(fx.dataSource->estornarClientAccountEntry(
            test_current_account_detail::kKey, 15, " erro de digitação "));
        QTEST(outcome.done, "done");
        QTEST(outcome.refusal, "refusal");
        QCOMPARE(context->asked, 1);
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.rawPath, test_current_account_detail::kEncoded + "/account-current/entries/15/estornar");
        // The reason is trimmed at both ends, and its accented letters travel as UTF-8 and not as
        // escape sequences.
        QCOMPARE(r.body, QByteArray(R"({"motivo":"erro de digitação"})"));
    }

    // A reversal needs a reason that is not blank, an entry id other than 0 and a client key. Each
    // call breaks one of these conditions, and none of them reaches the server.
    void reverseGuards() {
        DataSourceFixture fx;
        fx.signIn();
        QVERIFY(!vk::test::await(fx.dataSource->estornarClientAccountEntry("3", 15, "  ")).done);
        QVERIFY(!vk::test::await(fx.dataSource->estornarClientAccountEntry("3", 0, "erro")).done);
        QVERIFY(!vk::test::await(fx.dataSource->estornarClientAccountEntry(" ", 15, "erro")).done);
        QVERIFY(fx.server.requests.isEmpty());
    }

    void offsetEntry_data() {
        // Note and order are both optional, and a blank one counts as missing. The order number "
        // 981 " is trimmed and sent as the text "981", not as a number. The member tipo_pedido
        // goes out as "compra" even when there is no order.
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<std::optional<QString>>("order");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("order and note")
            << std::optional<QString>(" parcial ") << std::optional<QString>(" 981 ")
            << QByteArray(
                   R"({"valor":25.0,"pedido_id":"981","tipo_pedido":"compra","observacao":"parcial"})");
        QTest::newRow("nothing typed") << std::optional<QString>() << std::optional<QString>("  ")
                                       << QByteArray(R"({"valor":25.0,"tipo_pedido":"compra"})");
    }
    void offsetEntry() {
        QFETCH(std::optional<QString>, note);
        QFETCH(std::optional<QString>, order);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/clients/*", 200, R"({"saldo":5})");
        const auto result = vk::test::await(
            fx.dataSource->abateClientAccountEntry(test_current_account_detail::kKey, 15, note, order, 25.0));
        QVERIFY(result);
        // The answer is handed back as a JSON object and not as a record of its own, so the caller
        // picks the members. The same 5 can be read as an integer or as a decimal.
        QCOMPARE(result->integer("saldo"), 5);
        QCOMPARE(result->number("saldo"), 5.0);
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.rawPath, test_current_account_detail::kEncoded + "/account-current/entries/15/abate");
        QTEST(r.body, "sent");
    }

    // --- Credit ---

    void creditSuccessTests_data() {
        // The two calls judge a status differently. The simulation takes 200 and rejects 201,
        // while the registration takes both, and 422 fails for either.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<bool>("registered");
        QTest::newRow("200") << 200 << true << true;
        QTest::newRow("201") << 201 << false << true;
        QTest::newRow("422") << 422 << false << false;
    }
    void creditSuccessTests() {
        QFETCH(int, status);
        DataSourceFixture fx;
        fx.signIn();
        const QByteArray answer = R"({"solicitacaoId":44,"decisao":{"codigo":"APROVADO"}})";
        fx.server.onJson("POST", "/api/clients/*", status, answer);
        // Both calls meet the same scripted answer, and the simulation has to come first because
        // the requests are checked by position below. The mixed case and the blanks in the
        // arguments are there to be normalised.
        const auto simulated = vk::test::await(fx.dataSource->simulateCreditoConcessao(
            test_current_account_detail::kKey, QStringLiteral(" capital "), " adiantamento ", 300));
        const auto registered = vk::test::await(fx.dataSource->registrarCreditoSolicitacao(
            test_current_account_detail::kKey, " aprovado ", std::nullopt, QStringLiteral(" cliente antigo "),
            "adiantamento", 300));
        QTEST(bool(simulated), "simulated");
        QTEST(bool(registered), "registered");
        // In the 422 row there is no registration, so reading its members would be invalid.
        if (registered) {
            QCOMPARE(registered->solicitacaoId, std::optional<qint64>(44));
            QCOMPARE(registered->decisaoCodigo, QStringLiteral("APROVADO"));
        }
        QCOMPARE(fx.server.requests.at(0).rawPath,
                 test_current_account_detail::kEncoded + "/credito/simular");
        QCOMPARE(fx.server.requests.at(0).body,
                 QByteArray(
                     R"({"tipo_movimento":"ADIANTAMENTO","valor_solicitado":300.0,"finalidade":"capital"})"));
        QCOMPARE(fx.server.requests.at(1).rawPath,
                 test_current_account_detail::kEncoded + "/credito/solicitar");
        // The operator's decision is trimmed and put in upper case, " aprovado " becoming
        // "APROVADO", while the reason is trimmed and keeps its case. The purpose was not given
        // and is left out. The amount 300 is written as 300.0, being a decimal.
        QCOMPARE(fx.server.requests.at(1).body,
                 QByteArray(R"({"tipo_movimento":"ADIANTAMENTO","valor_solicitado":300.0,)"
                            R"("decisao_operador":"APROVADO","motivo_override":"cliente antigo"})"));
    }

    // An amount of 0, a blank client key, a movement id of 0 and a request id of 0 each stop the
    // call before anything is sent.
    void creditGuards() {
        DataSourceFixture fx;
        fx.signIn();
        QVERIFY(!vk::test::await(fx.dataSource->simulateCreditoConcessao("3", {}, "ADIANTAMENTO", 0)));
        QVERIFY(!vk::test::await(
            fx.dataSource->registrarCreditoSolicitacao(" ", "A", {}, {}, "ADIANTAMENTO", 5)));
        QVERIFY(!vk::test::await(fx.dataSource->vincularCreditoSolicitacao("3", 0, 4)));
        QVERIFY(!vk::test::await(fx.dataSource->vincularCreditoSolicitacao("3", 4, 0)));
        QVERIFY(fx.server.requests.isEmpty());
    }

    // An answer without a decision reads as manual review, so an empty or incomplete object cannot
    // pass for an approval.
    void simulationDefaults() {
        const CreditoConcessaoSimulacao s = CreditoConcessaoSimulacao::fromJson(JsonObject());
        QCOMPARE(s.decisaoCodigo, QStringLiteral("REVISAO_MANUAL"));
        QCOMPARE(s.decisaoEmoji, QStringLiteral("⚪"));
        QCOMPARE(s.decisaoRotulo, QStringLiteral("Revisao manual"));
        QCOMPARE(s.solicitacaoId, std::optional<qint64>());
    }

    // The members come from nested groups, and numbers follow the tolerant reading used for
    // statements: "1500,00" gives 1500.0, "60" gives 60, and the score 12.7 is cut to 12, not
    // rounded. The emoji falls back to its default by itself, although the decision brings its own
    // code and label.
    void simulationFields() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "POST", "/api/clients/*", 200,
            R"({"algoritmoVersao":"v2","cliente":{"nome":"Ana"},)"
            R"("operacao":{"valorSolicitado":"1500,00","finalidade":"frete"},)"
            R"("scores":{"comercial":71,"confianca":"60","exposicao":12.7},)"
            R"("indicadores":{"exposicaoFinanceira":"200,5","ciclosTotal":4,"ciclosQuitados":3},)"
            R"("limites":{"calculadoV2":900},"decisao":{"codigo":"APROVADO","rotulo":"Aprovado",)"
            R"("classificacaoRisco":"B","condicoes":["prazo 30"],"motivos":["bom histórico"]},)"
            R"("solicitacaoId":"44"})");
        const auto s =
            vk::test::await(fx.dataSource->simulateCreditoConcessao("3", {}, "ADIANTAMENTO", 1500));
        QVERIFY(s);
        QCOMPARE(s->algoritmoVersao, QStringLiteral("v2"));
        QCOMPARE(s->clienteNome, QStringLiteral("Ana"));
        QCOMPARE(s->valorSolicitado, 1500.0);
        QCOMPARE(s->finalidade, std::optional<QString>("frete"));
        QCOMPARE(s->scoreComercial, 71);
        QCOMPARE(s->scoreConfianca, 60);
        QCOMPARE(s->scoreExposicao, 12);
        QCOMPARE(s->exposicaoFinanceira, 200.5);
        QCOMPARE(s->ciclosQuitados, 3);
        QCOMPARE(s->limiteCalculadoV2, 900.0);
        QCOMPARE(s->decisaoEmoji, QStringLiteral("⚪"));
        QCOMPARE(s->decisaoRotulo, QStringLiteral("Aprovado"));
        QCOMPARE(s->classificacaoRisco, QStringLiteral("B"));
        QCOMPARE(s->condicoes, QStringList{"prazo 30"});
        QCOMPARE(s->motivos, QStringList{"bom histórico"});
        // This id is read more strictly than others: the text "44" is dropped here, whereas the
        // number 44 is accepted in the registration test and a movement id "12" is accepted as
        // text when an entry is created.
        QCOMPARE(s->solicitacaoId, std::optional<qint64>());  // a text is not a request id
    }

    // Linking needs no body in the answer: a 204 with nothing in it is a success.
    void linkRequest_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("204") << 204 << true;
        QTest::newRow("404") << 404 << false;
    }
    void linkRequest() {
        QFETCH(int, status);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/clients/*", status, "");
        // The argument order is easy to mix up, since both ids are plain numbers. The movement,
        // 15, comes first and ends up in the body; the credit request, 44, comes second and ends
        // up in the path.
        QTEST(vk::test::await(
                  fx.dataSource->vincularCreditoSolicitacao(test_current_account_detail::kKey, 15, 44)),
              "ok");
        QCOMPARE(fx.server.requests.first().rawPath,
                 test_current_account_detail::kEncoded + "/credito/solicitacoes/44/vincular");
        QCOMPARE(fx.server.requests.first().body, QByteArray(R"({"movimentoId":15})"));
    }

    // The profile accepts several spellings side by side and sits differently in the answer than a
    // simulation: the risk class is at the top level and not inside a decision. The member
    // abateIndice12mPct fills abatePonderado12mPct, and a negative balance is kept as it is.
    void creditProfile() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", 200,
                         R"({"algoritmoVersao":"v2","scores":{"comercial":80,"legadoTotal":"55"},)"
                         R"("classificacaoRisco":"A","limites":{"calculadoV2":"1000","calculadoLegado":700},)"
                         R"("indicadores":{"saldoAtual":-20,"notaProvisoria":true,"tcd_medio_pct":"2,5",)"
                         R"("abateIndice12mPct":7,"tendencia_comercial_rotulo":"Alta"},)"
                         R"("consultaEm":"2026-04-01 12:00:00"})");
        const ReadResult<std::optional<CreditoPerfilCliente>> read =
            vk::test::await(fx.dataSource->fetchCreditoPerfilCliente(test_current_account_detail::kKey));
        QVERIFY(read && read.value());
        const std::optional<CreditoPerfilCliente>& p = read.value();
        QCOMPARE(fx.server.requests.first().rawPath,
                 test_current_account_detail::kEncoded + "/credito/perfil");
        QCOMPARE(p->scoreComercial, 80);
        QCOMPARE(p->scoreLegadoTotal, 55);
        QCOMPARE(p->classificacaoRisco, QStringLiteral("A"));
        QCOMPARE(p->limiteCalculadoV2, 1000.0);
        QCOMPARE(p->limiteCalculadoLegado, 700.0);
        QCOMPARE(p->saldoAtual, -20.0);
        QVERIFY(p->notaProvisoria);
        QCOMPARE(p->tcdMedioPct, 2.5);
        QCOMPARE(p->abatePonderado12mPct, 7.0);
        QCOMPARE(p->tendenciaComercialRotulo, QStringLiteral("Alta"));
        QCOMPARE(p->consultaEm.value_or(QDateTime()).date(), QDate(2026, 4, 1));
        // A profile without a trend is labelled "Estavel", so the label is not empty when the
        // server says nothing about it.
        QCOMPARE(CreditoPerfilCliente::fromJson(JsonObject()).tendenciaComercialRotulo,
                 QStringLiteral("Estavel"));
    }

    // A credit model that could not be asked is a failure; a server without it (404) has none.
    void creditProfileFailure_data() {
        // The statuses are judged as for the statement: 201 is a failure, not a success, and 404
        // is a successful read that holds no profile.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("failed");
        QTest::newRow("201") << 201 << true;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("503") << 503 << true;
        QTest::newRow("404 has none") << 404 << false;
    }
    void creditProfileFailure() {
        QFETCH(int, status);
        QFETCH(bool, failed);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", status, "{}");
        const ReadResult<std::optional<CreditoPerfilCliente>> read =
            vk::test::await(fx.dataSource->fetchCreditoPerfilCliente("3"));
        QCOMPARE(!read, failed);
        if (!failed) QVERIFY(!read.value());
    }

    // In the first row the text "x" is skipped, which leaves two events, and the total "12" reads
    // as 12. The pending flag needs the JSON value true, so the text "true" leaves it off. On 404
    // the event in the body is ignored and the timeline is empty, yet the read succeeds.
    void timeline_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("events");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("pending");
        QTest::newRow("events and summary")
            << 200
            << QByteArray(
                   R"({"eventos":[{"eventoId":1},"x",{"eventoId":"e2"}],"resumo":{"total":"12","comSnapshot":3,)"
                   R"("quitadas":"abc"},"migracaoPendente":true})")
            << 2 << qint64(12) << true;
        QTest::newRow("pending only for true")
            << 200 << QByteArray(R"({"migracaoPendente":"true"})") << 0 << qint64(0) << false;
        QTest::newRow("a server without the model has none")
            << 404 << QByteArray(R"({"eventos":[{"id":1}]})") << 0 << qint64(0) << false;
    }
    void timeline() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", status, body);
        const ReadResult<CreditoEventosTimeline> read =
            vk::test::await(fx.dataSource->fetchCreditoEventosTimeline(test_current_account_detail::kKey));
        QVERIFY(read);
        const CreditoEventosTimeline& t = read.value();
        QTEST(int(t.eventos.size()), "events");
        QTEST(t.resumo.total, "total");
        QTEST(t.migracaoPendente, "pending");
        // Just the first row has two events, so these details are checked for it alone. The
        // unreadable count "abc" reads as 0 without affecting the counts beside it.
        if (status == 200 && t.eventos.size() == 2) {
            QCOMPARE(t.resumo.comSnapshot, 3);
            QCOMPARE(t.resumo.quitadas, 0);
            QCOMPARE(t.eventos.at(1).eventoId, QStringLiteral("e2"));
        }
        QCOMPARE(fx.server.requests.first().rawPath.section('?', 0, 0),
                 test_current_account_detail::kEncoded + "/credito/eventos");
        // The extra parentheses are required: the preprocessor does not treat braces as grouping,
        // so the comma between "limit" and "40" would otherwise split the macro's arguments.
        QCOMPARE(test_current_account_detail::queryOf(fx.server.requests.first()),
                 (test_current_account_detail::Query{{"limit", "40"}}));
    }

    // A timeline that could not be read is no empty one.
    void timelineFailure() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", 500, R"({"eventos":[{"id":1}]})");
        const ReadResult<CreditoEventosTimeline> read =
            vk::test::await(fx.dataSource->fetchCreditoEventosTimeline("3"));
        QVERIFY(!read);
        QCOMPARE(read.failure().statusCode, 500);
    }
};

// The class has Q_OBJECT and is defined in a source file, so its moc output is included below it,
// where the full class definition is already known.
VK_TEST_CLASS(CurrentAccountOpsTest)
#include "test_current_account_ops.moc"
