/*
 * Runs the payee operations of SalesLocalDataSource against a scripted fake server and checks both
 * what was sent and what came back. A test that needs the server builds its own DataSourceFixture,
 * signs in, registers answers on fx.server, awaits an operation and then reads fx.server.requests,
 * so no state passes from one test to another. Answers must be registered before the call they
 * serve, and registering the same method and path again replaces the earlier answer. Request
 * counts matter as much as results: they prove that an unusable id or blank field is turned away
 * before anything is sent. Failures come in three forms that the tests keep apart: an empty
 * result, an http::HttpError, and an ApiError or one of the payee exceptions with a message for
 * the user.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_payees_detail {

// Awaits the task and hands back a copy of the E it throws, so the caller can go on to check
// message and status. The handler also takes classes derived from E and copies just their E part,
// so it cannot prove that a more specific type was not thrown; saveErrors writes its own handlers
// for that. An exception of an unrelated type passes straight through.
template <typename E, typename T>
E expectThrow(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const E& e) {
        return e;
    }
    // Thrown outside the try block, so it is not swallowed by the handler above even when E is a
    // base of std::runtime_error.
    throw std::runtime_error("the operation did not throw the expected error");
}

QByteArray dumped(const std::optional<JsonObject>& object) {
    return object ? dumpJson(object->json()) : QByteArray("<none>");
}

QByteArray dumped(const ReadResult<std::optional<JsonObject>>& read) {
    return read ? dumped(read.value()) : QByteArray("<failed>");
}

// Answer in the server's envelope. The operations return the object inside "data", so the tests
// that dump the result expect {"id":7,"nome_completo":"MARIA DA SILVA"} without the wrapper.
const QByteArray kPayee = R"({"data":{"id":7,"nome_completo":"MARIA DA SILVA"}})";

}  // namespace test_payees_detail

// Qt Test calls the private slots as test functions. A slot named x_data() is not a test itself:
// it fills the table whose rows are fed to x() one at a time, and QFETCH in x() must use the same
// column names and types as addColumn here.
class SalesPayeesOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // --- reading and listing ---

    void getUsuarioPagamento_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("200 data object") << 200 << test_payees_detail::kPayee
                                         << QByteArray(R"({"id":7,"nome_completo":"MARIA DA SILVA"})");
        // Only 200 counts as an answered read. The body is a perfectly good payee, yet the result
        // is a failure and not an empty read.
        QTest::newRow("201 is not a read") << 201 << test_payees_detail::kPayee << QByteArray("<failed>");
        // The server did answer, but "data" is not an object, so the read succeeds with nothing in
        // it.
        QTest::newRow("data is a list") << 200 << QByteArray(R"({"data":[]})") << QByteArray("<none>");
        // A 404 is a definite answer that there is no payee, so it is an empty read and not a
        // failed one.
        QTest::newRow("not found") << 404 << QByteArray(R"({"error":"x"})") << QByteArray("<none>");
        // No JSON at all is a proxy's page, not the server's word that there is no payee.
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << QByteArray("<failed>");
        // The status decides before the body: even with a readable payee inside, a 500 is a failed
        // read.
        QTest::newRow("server error") << 500 << test_payees_detail::kPayee << QByteArray("<failed>");
    }
    void getUsuarioPagamento() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/usuarios-pagamento/7", status, body);
        QCOMPARE(test_payees_detail::dumped(vk::test::await(fx.dataSource->getUsuarioPagamentoResult(7))),
                 expected);
        QCOMPARE(fx.server.requests.size(), 1);
        // Id 0 is answered locally with an empty result. The count is checked before and after the
        // call, and it stays at 1 because no second request goes out.
        QVERIFY(!vk::test::await(fx.dataSource->getUsuarioPagamentoResult(0)).value());
        QCOMPARE(fx.server.requests.size(), 1);
    }

    void listWithTotals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("cadastros");
        QTest::addColumn<int>("filtrados");
        // The bare 3 in the list is not an object and is dropped, so four elements give three
        // items. Both totals are absent and take the number of items kept, 3, not the length of
        // the raw list.
        QTest::newRow("counts default to the items")
            << QByteArray(R"({"data":[{"id":1},{"id":2},3,{"id":4}]})") << 3 << 3 << 3;
        // A given total stands on its own: 40 payees registered with one row returned. The
        // fractional 1.9 is cut to 1, not rounded to 2.
        QTest::newRow("counts given")
            << QByteArray(R"({"data":[{"id":1}],"total_cadastros":40,"total_filtrados":1.9})") << 1 << 40
            << 1;
        // A null "data" reads as an empty list, not as an error. The given total of 5 is kept,
        // while the absent one falls back to the item count, 0.
        QTest::newRow("null data") << QByteArray(R"({"data":null,"total_cadastros":5})") << 0 << 5 << 0;
        // A total that is text is treated like an absent one, so it becomes the item count, 1, and
        // the list itself still loads.
        QTest::newRow("unreadable count")
            << QByteArray(R"({"data":[{"id":1}],"total_cadastros":"muitos"})") << 1 << 1 << 1;
    }
    void listWithTotals() {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(int, cadastros);
        QFETCH(int, filtrados);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/usuarios-pagamento", 200, body);
        // The search text goes in with blanks around it and must leave as q=maria. The flag shows
        // up as include_all_payments=true; listQueryAndFailures shows the query without it.
        const UsuariosPagamentoListResult result = vk::test::await(
            fx.dataSource->listUsuariosPagamentoComTotais(QStringLiteral("  maria "), 50, true));
        QCOMPARE(result.items.size(), items);
        QCOMPARE(result.totalCadastros, qint64(cadastros));
        QCOMPARE(result.totalFiltrados, qint64(filtrados));
        // The list below is compared as one string, so the order of the query parameters is part
        // of what is checked, not just their values.
        const RecordedRequest& request = fx.server.requests.first();
        QCOMPARE(request.query.toString(QUrl::FullyDecoded),
                 QStringLiteral("q=maria&limit=50&include_all_payments=true"));
    }

    void listQueryAndFailures() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/usuarios-pagamento", 200, R"({"data":[{"id":1},{"id":2}]})");
        // With no search text the q parameter is still sent, but blank, and include_all_payments
        // is left out altogether instead of being sent as false.
        const QList<JsonObject> rows = vk::test::await(fx.dataSource->listUsuariosPagamento(20));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(fx.server.requests.first().query.toString(QUrl::FullyDecoded),
                 QStringLiteral("q=&limit=20"));

        // The body would be a valid empty list, but the status is not 200. An error is raised so
        // that the caller does not take it for "no payees registered"; the status is put into the
        // message.
        fx.server.onJson("GET", "/api/usuarios-pagamento", 201, R"({"data":[]})");
        const ApiError wrongStatus =
            test_payees_detail::expectThrow<ApiError>(fx.dataSource->listUsuariosPagamentoComTotais());
        QCOMPARE(wrongStatus.message(),
                 QStringLiteral("Nao foi possivel carregar cadastros Conta/PIX (status 201)."));

        // Here the status is right and the shape is wrong: the root is a list and not an object
        // with "data". It ends in the same message, now naming status 200.
        fx.server.onJson("GET", "/api/usuarios-pagamento", 200, R"([1,2])");
        QCOMPARE(test_payees_detail::expectThrow<ApiError>(fx.dataSource->listUsuariosPagamentoComTotais())
                     .message(),
                 QStringLiteral("Nao foi possivel carregar cadastros Conta/PIX (status 200)."));

        // A server error is not turned into the loading message: it reaches the caller as
        // http::HttpError with its status kept.
        fx.server.onJson("GET", "/api/usuarios-pagamento", 500, R"({"error":"x"})");
        QCOMPARE(test_payees_detail::expectThrow<http::HttpError>(fx.dataSource->listUsuariosPagamento(20))
                     .statusCode(),
                 500);
    }

    void verificarDocumento_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("duplicado");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("matchId");  // 0: none
        QTest::addColumn<QString>("matchNome");
        QTest::addColumn<QString>("modulo");
        // With no match in the answer the id and name stay unset, and the module label falls back
        // to "Conta/PIX".
        QTest::newRow("free") << 200 << QByteArray(R"({"duplicado":false})") << false << "" << qint64(0) << ""
                              << "Conta/PIX";
        // The id arrives as the text "31" and is still read as the number 31. The blanks around
        // message and name are trimmed, and modulo_label replaces the default label.
        QTest::newRow("taken, match as text id")
            << 200
            << QByteArray(
                   R"({"duplicado":true,"message":" Já existe ","match":{"id":"31","nome":" JOSE ","modulo_label":"Clientes"}})")
            << true << "Já existe" << qint64(31) << "JOSE"
            << "Clientes";
        // The text "true" does not count as a duplicate; only the JSON boolean does. The match is
        // read independently of that flag, so id 9 is still filled in.
        QTest::newRow("duplicado must be the boolean true")
            << 200 << QByteArray(R"({"duplicado":"true","match":{"id":9}})") << false << "" << qint64(9) << ""
            << "Conta/PIX";
        // The name of the match may come as nome_completo instead of nome, as it does here with
        // ANA.
        QTest::newRow("refused with 409")
            << 409 << QByteArray(R"({"error":"documento_duplicado","match":{"id":5,"nome_completo":"ANA"}})")
            << false << "" << qint64(5) << "ANA"
            << "Conta/PIX";
    }
    void verificarDocumento() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, duplicado);
        QFETCH(QString, message);
        QFETCH(qint64, matchId);
        QFETCH(QString, matchNome);
        QFETCH(QString, modulo);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", status, body);
        // The document is typed with punctuation and must be sent as digits only: 987.654.321-00
        // becomes 98765432100. The 12 is the payee to leave out of the comparison and goes out as
        // ignorar_id.
        const UsuarioPagamentoDocumentoCheck check = vk::test::await(
            fx.dataSource->verificarDocumentoUsuarioPagamento(QStringLiteral("987.654.321-00"), 12));
        QCOMPARE(check.duplicado, duplicado);
        QCOMPARE(check.message, message);
        // An absent id is folded to 0 to fit the convention of the table, so this line alone
        // cannot tell an unset id from an id of 0.
        QCOMPARE(check.matchId.value_or(0), matchId);
        QCOMPARE(check.matchNome.value_or(QString()), matchNome);
        QCOMPARE(check.moduloLabel, modulo);
        QCOMPARE(fx.server.requests.first().query.toString(QUrl::FullyDecoded),
                 QStringLiteral("cpf_cnpj=98765432100&ignorar_id=12"));
    }

    // A check the server did not answer, or an answer that is no check (a proxy's page sent
    // with 200, another 2xx, a list), is an error, never "not a duplicate": the payee would be
    // registered a second time.
    void verificarDocumentoUnanswered_data() {
        // The column has to exist before addReadRows() adds its rows to this table; the two rows
        // after it are cases of this check alone.
        QTest::addColumn<int>("status");
        vk::test::addReadRows();
        QTest::newRow("204") << 204;
        // 1 is not an HTTP status but a marker: the handler in the test answers it with 200 and a
        // list as the body.
        QTest::newRow("a list") << 1;
    }
    // Runs the check against each kind of answer and expects a value for the plain good answer
    // alone. Whatever else comes back must end in an exception, which the wrapper turns into
    // nullopt.
    void verificarDocumentoUnanswered() {
        QFETCH(int, status);
        vk::test::FakeClock clock;
        DataSourceFixture fx;
        fx.signIn();
        // The handler captures status by value because it is kept by the server and called later.
        // It sorts out the good answer and the two local cases first and leaves the remaining
        // statuses to failingAnswer().
        fx.server.on("GET", "/api/usuarios-pagamento/verificar-documento", [status](const RecordedRequest&) {
            if (status == vk::test::kAnswered) return FakeResponse::json(200, R"({"duplicado":false})");
            if (status == 204) return FakeResponse::json(204, "");
            if (status == 1) return FakeResponse::json(200, "[1]");
            return vk::test::failingAnswer(status);
        });
        // Turns any exception into nullopt, so that a check that failed and a check that said "not
        // a duplicate" stay two different results. The data source is passed as a parameter and
        // not captured, because a coroutine copies its parameters into its own frame while
        // captures stay in the lambda object.
        const auto check =
            [](SalesLocalDataSource* ds) -> QCoro::Task<std::optional<UsuarioPagamentoDocumentoCheck>> {
            try {
                co_return co_await ds->verificarDocumentoUsuarioPagamento(QStringLiteral("98765432100"), 0);
            } catch (...) {
            }
            co_return std::nullopt;
        };
        // Started and not awaited: the test has to keep control while the task is pending, so that
        // finishAfterTimeOuts() can work with the clock until the task reports done.
        auto read = vk::test::startTask(check(fx.dataSource.get()));
        // The 204 and list cases are replies that do arrive, so they are passed to the helper as
        // kAnswered, as for the good answer. Passing the marker 1 on would hand it a status that
        // does not exist.
        QVERIFY(vk::test::finishAfterTimeOuts(
            clock, [&] { return read->done; },
            [&] {
                return int(fx.server.requestsTo("GET", "/api/usuarios-pagamento/verificar-documento").size());
            },
            status == 204 || status == 1 ? vk::test::kAnswered : status));
        // A value is present exactly when the server gave a real check. The has_value() comparison
        // comes first, so the line below dereferences the optional only when it is filled.
        QCOMPARE(read->result->has_value(), status == vk::test::kAnswered);
        if (status == vk::test::kAnswered) QVERIFY(!(*read->result)->duplicado);
    }

    void verificarDocumentoGuardsAndErrors() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200, R"({"duplicado":false})");
        // The placeholder text is no document to look up, so the result is a default check and
        // nothing is sent, although the server has an answer ready.
        const UsuarioPagamentoDocumentoCheck none = vk::test::await(
            fx.dataSource->verificarDocumentoUsuarioPagamento(QStringLiteral("NAO_INFORMADO"), 3));
        QVERIFY(none == UsuarioPagamentoDocumentoCheck{});
        QVERIFY(fx.server.requests.isEmpty());

        // An ignore id of 0 means there is no payee to leave out, and the parameter is dropped
        // from the query. This is the first recorded request because the guarded call above sent
        // none.
        vk::test::await(fx.dataSource->verificarDocumentoUsuarioPagamento(QStringLiteral("98765432100"), 0));
        QCOMPARE(fx.server.requests.first().query.toString(QUrl::FullyDecoded),
                 QStringLiteral("cpf_cnpj=98765432100"));

        // A 409 is read as a check in the table above, but a 500 is thrown. Swallowing it would
        // look the same as a free document.
        fx.server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 500, R"({"error":"falhou"})");
        QCOMPARE(test_payees_detail::expectThrow<http::HttpError>(
                     fx.dataSource->verificarDocumentoUsuarioPagamento(QStringLiteral("98765432100"), 0))
                     .statusCode(),
                 500);
    }

    // --- create and update bodies ---

    void createBody_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("challengeId");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QByteArray>("body");
        // The name is trimmed, its inner runs of spaces shrink to one, and it is put in capitals
        // including the accented letters, so ç becomes Ç and í becomes Í elsewhere the same way.
        // The blank fields are left out of the body and not sent as null, which is the opposite of
        // what an update does.
        QTest::newRow("name normalised, blanks left out")
            << "  conceição   de  araújo "
            << "  "
            << ""
            << ""
            << "" << QByteArray(R"({"nome_completo":"CONCEIÇÃO DE ARAÚJO"})");
        // The name is the exception among the fields of a create: when it is blank it is still
        // sent, as an empty string.
        QTest::newRow("blank name still sent") << "   "
                                               << ""
                                               << ""
                                               << ""
                                               << "" << QByteArray(R"({"nome_completo":""})");
        // Document and phone are both reduced to their digits: (11) 98765-4321 becomes
        // 11987654321.
        QTest::newRow("document and phone cleaned")
            << "Ana"
            << "987.654.321-00"
            << "(11) 98765-4321"
            << ""
            << ""
            << QByteArray(R"({"nome_completo":"ANA","cpf_cnpj":"98765432100","telefone":"11987654321"})");
        // The placeholder counts as no document, so cpf_cnpj is missing from the body instead of
        // carrying the placeholder to the server.
        QTest::newRow("placeholder document") << "Ana"
                                              << "NAO_INFORMADO"
                                              << ""
                                              << ""
                                              << "" << QByteArray(R"({"nome_completo":"ANA"})");
        // Id and code of a challenge are trimmed and added to the ordinary body. They appear under
        // challenge_id and codigo_desafio, whereas the server hands the code out as
        // challenge_code.
        QTest::newRow("answering a challenge")
            << "Ana"
            << ""
            << ""
            << " ch-1 "
            << " 4821 "
            << QByteArray(R"({"nome_completo":"ANA","challenge_id":"ch-1","codigo_desafio":"4821"})");
    }
    void createBody() {
        QFETCH(QString, nome);
        QFETCH(QString, documento);
        QFETCH(QString, telefone);
        QFETCH(QString, challengeId);
        QFETCH(QString, codigo);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/usuarios-pagamento", 201, test_payees_detail::kPayee);
        // The server answers with the same payee whatever was sent, so the result below proves
        // that the answer is unwrapped, and the request body proves what became of the arguments.
        const auto created = vk::test::await(
            fx.dataSource->createUsuarioPagamento(nome, documento, telefone, challengeId, codigo));
        QCOMPARE(test_payees_detail::dumped(created),
                 QByteArray(R"({"id":7,"nome_completo":"MARIA DA SILVA"})"));
        QCOMPARE(fx.server.requests.first().method, QStringLiteral("POST"));
        // Compared byte for byte, so a change in key order or an extra null fails the test as
        // well.
        QCOMPARE(fx.server.requests.first().body, body);
        // The create request must go out without this header.
        QVERIFY(!fx.server.requests.first().hasHeader("Idempotency-Key"));
    }

    void updateBody_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QByteArray>("body");
        // On an update a blank document or phone is sent as null, which spells out that the field
        // has no value. A blank name is left out, so the request says nothing about the name. Both
        // rules are the reverse of those for a create.
        QTest::newRow("blanks sent as null, blank name left out")
            << "  "
            << ""
            << " " << QByteArray(R"({"cpf_cnpj":null,"telefone":null})");
        // The document may be a CNPJ as well: 11.222.333/0001-81 becomes the 14 digits
        // 11222333000181. The name is normalised just as it is on a create.
        QTest::newRow("all given")
            << " jose  souza "
            << "11.222.333/0001-81"
            << "11 3333-4444"
            << QByteArray(
                   R"({"nome_completo":"JOSE SOUZA","cpf_cnpj":"11222333000181","telefone":"1133334444"})");
    }
    void updateBody() {
        QFETCH(QString, nome);
        QFETCH(QString, documento);
        QFETCH(QString, telefone);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/usuarios-pagamento/7", 200, test_payees_detail::kPayee);
        QVERIFY(vk::test::await(fx.dataSource->updateUsuarioPagamento(7, nome, documento, telefone)));
        QCOMPARE(fx.server.requests.first().body, body);
    }

    // Covers answers that are neither errors nor a saved payee. They give an empty result without
    // an exception, so a caller has to check the returned optional and cannot rely on catching
    // something.
    void createAndUpdateSuccessTests() {
        DataSourceFixture fx;
        fx.signIn();
        // A 202 is not taken as created, even though its body holds a complete payee.
        fx.server.onJson("POST", "/api/usuarios-pagamento", 202, test_payees_detail::kPayee);
        QVERIFY(!vk::test::await(fx.dataSource->createUsuarioPagamento(QStringLiteral("Ana"), {}, {})));
        // Here "data" is text and not an object, so there is no payee to return.
        fx.server.onJson("POST", "/api/usuarios-pagamento", 200, R"({"data":"x"})");
        QVERIFY(!vk::test::await(fx.dataSource->createUsuarioPagamento(QStringLiteral("Ana"), {}, {})));
        // An update does not accept 201, the status that a create is answered with in createBody.
        fx.server.onJson("PUT", "/api/usuarios-pagamento/7", 201, test_payees_detail::kPayee);
        QVERIFY(!vk::test::await(fx.dataSource->updateUsuarioPagamento(7, QStringLiteral("Ana"), {}, {})));
        QVERIFY(!vk::test::await(fx.dataSource->updateUsuarioPagamento(0, QStringLiteral("Ana"), {}, {})));
        // Two creates and one update reached the server; the update of id 0 was stopped before
        // sending.
        QCOMPARE(fx.server.requests.size(), 3);
    }

    // --- save errors ---

    void saveErrors_data() {
        QTest::addColumn<bool>("update");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The server sends no message, so one is built: a sentence naming the module from
        // modulo_label, a blank line, and a line with id and name of the existing record.
        QTest::newRow("409 duplicate document")
            << false << 409
            << QByteArray(
                   R"({"error":"documento_duplicado","match":{"id":31,"nome_completo":"JOSE","modulo_label":"Clientes"}})")
            << "duplicado"
            << "Este CPF/CNPJ já está cadastrado em Clientes.\n\nCadastro existente em Clientes:\n• Id 31 — "
               "JOSE";
        // The status 409 alone does not make a duplicate; the error code must be
        // documento_duplicado. With another code it is a plain error, and the message is shown in
        // preference to the code.
        QTest::newRow("409 other error")
            << false << 409 << QByteArray(R"({"error":"outro","message":"Conflito no cadastro"})") << "plain"
            << "Conflito no cadastro";
        // Known codes for an invalid document have a ready sentence that is used when the server
        // adds no message. The next row shows that a message from the server takes precedence over
        // it.
        QTest::newRow("400 invalid cnpj")
            << false << 400 << QByteArray(R"({"error":"cnpj_invalido"})") << "plain"
            << "Documento inválido.";
        QTest::newRow("400 invalid cpf with message")
            << false << 400 << QByteArray(R"({"error":"cpf_invalido","message":"CPF com dígito errado"})")
            << "plain"
            << "CPF com dígito errado";
        // An expired challenge has an exception type of its own, so a caller can tell it from an
        // ordinary 400 without comparing texts.
        QTest::newRow("400 expired challenge")
            << false << 400 << QByteArray(R"({"error":"desafio_invalido"})") << "desafio"
            << "Desafio expirado ou inválido. Tente salvar novamente.";
        // An unknown code without a message is shown as it stands, because it says more than the
        // general fallback sentence.
        QTest::newRow("400 other") << false << 400 << QByteArray(R"({"error":"nome_obrigatorio"})") << "plain"
                                   << "nome_obrigatorio";
        // The matches list keeps objects only: "x" is dropped and one entry is left. Without a
        // message from the server, the default request to type the number is used.
        QTest::newRow("428 challenge")
            << false << 428
            << QByteArray(
                   R"({"challenge_id":"ch-9","challenge_code":"4821","matches":[{"nome_completo":"ANA"},"x"]})")
            << "suspect"
            << "Identificamos dados semelhantes. Digite o número exibido para continuar.";
        // Without a code there is nothing the user could type back, so a 428 that has just the id
        // becomes a plain error and not a challenge.
        QTest::newRow("428 without code, message")
            << false << 428 << QByteArray(R"({"challenge_id":"ch-9","message":"Revise"})") << "plain"
            << "Revise";
        QTest::newRow("428 without code, nothing")
            << false << 428 << QByteArray(R"({"challenge_id":"ch-9"})") << "plain"
            << "Erro ao salvar cadastro de pagamento";
        // A message of blanks counts as none, and the general sentence is used instead of showing
        // an empty error.
        QTest::newRow("500 empty message falls back")
            << false << 500 << QByteArray(R"({"message":"  "})") << "plain"
            << "Erro ao salvar cadastro de pagamento";
        QTest::newRow("update 428 mapped alike")
            << true << 428
            << QByteArray(R"({"challenge_id":"ch-2","challenge_code":"11","message":"Parecidos"})")
            << "suspect"
            << "Parecidos";
        // The message already contains JOSE, so the record line is not appended a second time.
        QTest::newRow("update 409 duplicate, name already in message")
            << true << 409
            << QByteArray(
                   R"({"error":"documento_duplicado","message":"Documento de JOSE","match":{"id":31,"nome":"JOSE"}})")
            << "duplicado"
            << "Documento de JOSE";
    }
    void saveErrors() {
        QFETCH(bool, update);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(update ? "PUT" : "POST",
                         update ? "/api/usuarios-pagamento/7" : "/api/usuarios-pagamento", status, body);
        // Wrapped in a lambda so that the request starts inside the branch that expects its
        // particular exception. Each call sends a new request, and each branch makes just one.
        auto save = [&] {
            return update ? fx.dataSource->updateUsuarioPagamento(7, QStringLiteral("Ana"), {}, {})
                          : fx.dataSource->createUsuarioPagamento(QStringLiteral("Ana"), {}, {});
        };
        if (kind == QLatin1String("duplicado")) {
            const auto e =
                test_payees_detail::expectThrow<UsuarioPagamentoDocumentoDuplicadoException>(save());
            QCOMPARE(e.message(), message);
            // The id is fixed here and not a column, so a new "duplicado" row must use a match
            // with id 31.
            QCOMPARE(e.matchId().value_or(0), qint64(31));
        } else if (kind == QLatin1String("desafio")) {
            QCOMPARE(
                test_payees_detail::expectThrow<UsuarioPagamentoDesafioInvalidoException>(save()).message(),
                message);
        } else if (kind == QLatin1String("suspect")) {
            const auto e = test_payees_detail::expectThrow<UsuarioPagamentoSuspectDuplicateException>(save());
            QCOMPARE(e.message(), message);
            QVERIFY(!e.challengeId().isEmpty());
            QVERIFY(!e.challengeCode().isEmpty());
            // The update row carries another code and no matches, so the exact values are compared
            // for the create row only.
            if (!update) {
                QCOMPARE(e.challengeCode(), QStringLiteral("4821"));
                QCOMPARE(e.matches().size(), 1);
                QCOMPARE(dumpJson(e.matches().first().json()), QByteArray(R"({"nome_completo":"ANA"})"));
            }
        } else {
            // Written out instead of using expectThrow because this branch must also prove that
            // none of the three special types was thrown. Their handlers have to stand before the
            // one for ApiError: handlers are tried in order, and a base class placed first would
            // catch them and let the mistake pass.
            try {
                vk::test::await(save());
                QFAIL("no error");
            } catch (const UsuarioPagamentoDocumentoDuplicadoException&) {
                QFAIL("a plain error was expected");
            } catch (const UsuarioPagamentoDesafioInvalidoException&) {
                QFAIL("a plain error was expected");
            } catch (const UsuarioPagamentoSuspectDuplicateException&) {
                QFAIL("a plain error was expected");
            } catch (const ApiError& e) {
                QCOMPARE(e.message(), message);
                QCOMPARE(e.statusCode(), status);
            }
        }
    }

    void saveErrorWithoutJsonUsesTheRequestErrorText() {
        DataSourceFixture fx;
        fx.signIn();
        // A plain text page gives no message or error field to read. The text must then come from
        // the request error itself: it may not be blank, and it may not be the general sentence
        // that a JSON answer without usable text ends in.
        fx.server.on("POST", "/api/usuarios-pagamento", [](const RecordedRequest&) {
            return FakeResponse{502, "Bad Gateway", "text/plain"};
        });
        const ApiError e = test_payees_detail::expectThrow<ApiError>(
            fx.dataSource->createUsuarioPagamento(QStringLiteral("Ana"), {}, {}));
        QCOMPARE(e.statusCode(), 502);
        QVERIFY(!e.message().trimmed().isEmpty());
        QVERIFY(e.message() != QStringLiteral("Erro ao salvar cadastro de pagamento"));
    }

    // Builds the exception straight from a check, with no server involved, to pin down when the
    // line about the existing record is added. It needs an id, and it is left out if the message
    // already names that id or that name.
    void duplicateMessage_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("id");  // 0: none
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("expected");
        // With no message and no label set, the sentence and the record line both use "Conta/PIX",
        // and the name is trimmed before it is inserted.
        QTest::newRow("default sentence with record")
            << "" << qint64(31) << " JOSE "
            << "Este CPF/CNPJ já está cadastrado em Conta/PIX.\n\nCadastro existente em Conta/PIX:\n• Id 31 "
               "— JOSE";
        // The id is enough for a record line; the missing name is replaced by "cadastro sem nome".
        QTest::newRow("record without name")
            << "Já cadastrado" << qint64(8) << ""
            << "Já cadastrado\n\nCadastro existente em Conta/PIX:\n• Id 8 — cadastro sem nome";
        // Without an id there is no record line, even though a name is known. The message itself
        // is still trimmed.
        QTest::newRow("no id") << " Já cadastrado " << qint64(0) << "JOSE"
                               << "Já cadastrado";
        // The text contains "31", so the user can already see which record is meant and the line
        // is not added. The next row does the same through the name.
        QTest::newRow("message names the id") << "Ver id 31" << qint64(31) << "JOSE"
                                              << "Ver id 31";
        QTest::newRow("message names the name") << "Cadastro de JOSE" << qint64(31) << "JOSE"
                                                << "Cadastro de JOSE";
    }
    void duplicateMessage() {
        QFETCH(QString, message);
        QFETCH(qint64, id);
        QFETCH(QString, nome);
        QFETCH(QString, expected);
        UsuarioPagamentoDocumentoCheck check;
        check.duplicado = true;
        check.message = message;
        // The id is left unset for 0 so that the row without an id tests a missing value and not
        // the number 0. The name is always set, so an empty string must be treated as no name.
        if (id > 0) check.matchId = id;
        check.matchNome = nome;
        const UsuarioPagamentoDocumentoDuplicadoException e = check.toException();
        QCOMPARE(e.message(), expected);
        // what() carries the same text as message(), encoded as UTF-8; the bullet, the dash and
        // the accents would be garbled if it were read as Latin-1.
        QCOMPARE(QString::fromUtf8(e.what()), expected);
        QCOMPARE(e.moduloLabel(), QStringLiteral("Conta/PIX"));
    }

    void deletePayee_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("200") << 200 << true;
        // Only 200 reports the payee as deleted. The deletes of a photo and of a document, tested
        // below, accept 204 as success.
        QTest::newRow("204") << 204 << false;
        // A failed delete gives false and no exception, so the caller learns that it failed but
        // not why.
        QTest::newRow("500") << 500 << false;
    }
    void deletePayee() {
        QFETCH(int, status);
        QFETCH(bool, deleted);
        DataSourceFixture fx;
        fx.signIn();
        // A 204 has no body by definition, so it is registered with an empty one.
        fx.server.onJson("DELETE", "/api/usuarios-pagamento/7", status, status == 204 ? "" : "{}");
        QCOMPARE(vk::test::await(fx.dataSource->deleteUsuarioPagamento(7)), deleted);
        QVERIFY(!vk::test::await(fx.dataSource->deleteUsuarioPagamento(0)));
        QCOMPARE(fx.server.requests.size(), 1);
    }

    // --- bank accounts and PIX keys ---

    void addContaBodyAndGuards() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/usuarios-pagamento/7/contas", 201, test_payees_detail::kPayee);
        // The arguments start with branch and account and then give bank code, bank name and type,
        // while the body starts with the bank name. All are strings, so swapping two of them would
        // compile; distinct values in each position are what catches it here.
        QVERIFY(vk::test::await(fx.dataSource->addContaToUsuario(
            7, QStringLiteral(" 0001 "), QStringLiteral(" 123-4 "), QStringLiteral(" 237 "),
            QStringLiteral(" Bradesco "), QStringLiteral(" corrente "))));
        QCOMPARE(
            fx.server.requests.first().body,
            QByteArray(
                R"({"banco_nome":"Bradesco","banco_codigo":"237","agencia":"0001","conta":"123-4","tipo_conta":"corrente"})"));
        // Empties the list of requests so that first() means the next call again. The registered
        // answer survives, as the following add still succeeds.
        fx.server.clear();
        // Bank and account type are optional and are left out of the body when not given, not sent
        // as null or empty.
        QVERIFY(
            vk::test::await(fx.dataSource->addContaToUsuario(7, QStringLiteral("1"), QStringLiteral("2"))));
        QCOMPARE(fx.server.requests.first().body, QByteArray(R"({"agencia":"1","conta":"2"})"));
        fx.server.clear();
        // Branch, account and payee id are all required. A blank one or an id of 0 gives an empty
        // result, and the check after the three calls shows that nothing was sent.
        QVERIFY(
            !vk::test::await(fx.dataSource->addContaToUsuario(7, QStringLiteral(" "), QStringLiteral("2"))));
        QVERIFY(
            !vk::test::await(fx.dataSource->addContaToUsuario(7, QStringLiteral("1"), QStringLiteral(""))));
        QVERIFY(
            !vk::test::await(fx.dataSource->addContaToUsuario(0, QStringLiteral("1"), QStringLiteral("2"))));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void accountAndPixErrors_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");  // "none", "http" or the ApiError message
        // A 409 without texts gets a sentence about a duplicate; any text from the server replaces
        // it, as the next row shows. The other rows with an empty object show that each operation
        // has its own sentence for a failed save.
        QTest::newRow("conta 409 without texts")
            << "conta" << 409 << QByteArray("{}") << "Conta bancária duplicada";
        QTest::newRow("conta 409 with error")
            << "conta" << 409 << QByteArray(R"({"error":"Conta já existe"})") << "Conta já existe";
        QTest::newRow("conta 500 empty object")
            << "conta" << 500 << QByteArray("{}") << "Erro ao adicionar conta";
        // When both texts are present, message is preferred to error.
        QTest::newRow("conta 500 message first")
            << "conta" << 500 << QByteArray(R"({"message":"Agência inválida","error":"x"})")
            << "Agência inválida";
        // If the error body is not a JSON object, adding an account gives an empty result instead
        // of an exception.
        QTest::newRow("conta 500 not an object") << "conta" << 500 << QByteArray("falhou") << "none";
        QTest::newRow("add pix 409") << "addPix" << 409 << QByteArray("{}") << "Chave PIX duplicada";
        QTest::newRow("add pix 500") << "addPix" << 500 << QByteArray("{}") << "Erro ao adicionar PIX";
        // Valid JSON is not enough: an empty list is not an object either, so adding a key ends in
        // an empty result.
        QTest::newRow("add pix not an object") << "addPix" << 500 << QByteArray("[]") << "none";
        QTest::newRow("update pix 409") << "updatePix" << 409 << QByteArray("{}") << "Chave PIX duplicada";
        QTest::newRow("update pix 500") << "updatePix" << 500 << QByteArray("{}") << "Erro ao atualizar PIX";
        // Changing a key differs from adding one here: a body that is not an object leaves the
        // http::HttpError to reach the caller.
        QTest::newRow("update pix not an object") << "updatePix" << 500 << QByteArray("falhou") << "http";
    }
    void accountAndPixErrors() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        DataSourceFixture fx;
        fx.signIn();
        // One wildcard answer covers the different methods and paths of the three operations.
        fx.server.onJson("*", "/api/usuarios-pagamento/*", status, body);
        // Brings three operations with different result types down to one bool, so the checks
        // below are shared. It is a coroutine that uses its captures through the lambda object, so
        // run must outlive the task it returns; calling a temporary lambda and awaiting the task
        // later would leave dangling references.
        auto run = [&]() -> QCoro::Task<bool> {
            if (operation == QLatin1String("conta"))
                co_return (
                    co_await fx.dataSource->addContaToUsuario(7, QStringLiteral("1"), QStringLiteral("2")))
                    .has_value();
            if (operation == QLatin1String("addPix"))
                co_return (co_await fx.dataSource->addPixToUsuario(7, QStringLiteral("a@b.c"),
                                                                   QStringLiteral("email")))
                    .has_value();
            co_return (co_await fx.dataSource->updatePixOnUsuario(3, QStringLiteral("a@b.c"),
                                                                  QStringLiteral("email")))
                .has_value();
        };
        if (outcome == QLatin1String("none")) {
            QVERIFY(!vk::test::await(run()));
        } else if (outcome == QLatin1String("http")) {
            QCOMPARE(test_payees_detail::expectThrow<http::HttpError>(run()).statusCode(), status);
        } else {
            const ApiError e = test_payees_detail::expectThrow<ApiError>(run());
            QCOMPARE(e.message(), outcome);
            QCOMPARE(e.statusCode(), status);
        }
        // One request per operation also shows that a failed write is not sent again, which could
        // add the same account or key twice.
        QCOMPARE(fx.server.requests.size(), 1);
    }

    void addPix_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("pixId");  // 0: none
        QTest::newRow("integer") << QByteArray(R"({"pix_id":12,"data":{"id":7}})") << qint64(12);
        // A real number with no fraction is accepted as an id: 12.0 is read as 12.
        QTest::newRow("real") << QByteArray(R"({"pix_id":12.0,"data":{"id":7}})") << qint64(12);
        // Unlike the id of a match in the document check, a text id is not converted here and
        // counts as absent.
        QTest::newRow("text is not read") << QByteArray(R"({"pix_id":"12","data":{"id":7}})") << qint64(0);
        QTest::newRow("absent") << QByteArray(R"({"data":{"id":7}})") << qint64(0);
    }
    void addPix() {
        QFETCH(QByteArray, body);
        QFETCH(qint64, pixId);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/usuarios-pagamento/7/pix", 201, body);
        const auto result = vk::test::await(
            fx.dataSource->addPixToUsuario(7, QStringLiteral(" a@b.c "), QStringLiteral(" email ")));
        QVERIFY(result);
        // A missing key id does not fail the add: the result is still there with the payee in it,
        // and only pixId is unset.
        QCOMPARE(result->pixId.value_or(0), pixId);
        QCOMPARE(test_payees_detail::dumped(result->usuario), QByteArray(R"({"id":7})"));
        QCOMPARE(fx.server.requests.first().body,
                 QByteArray(R"({"chave_pix":"a@b.c","tipo_chave_pix":"email"})"));
        // A key of blanks is empty once trimmed and is rejected before sending, so the count below
        // stays at 1.
        QVERIFY(!vk::test::await(
            fx.dataSource->addPixToUsuario(7, QStringLiteral("  "), QStringLiteral("email"))));
        QCOMPARE(fx.server.requests.size(), 1);
    }

    // A key is addressed by its own id, 3, and the payee id is not part of the request. Only 200
    // is accepted: 201 gives an empty result, and id 0 sends nothing, which leaves two requests
    // for three calls.
    void updatePix() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PATCH", "/api/usuarios-pagamento/pix/3", 200, test_payees_detail::kPayee);
        QVERIFY(vk::test::await(fx.dataSource->updatePixOnUsuario(3, QStringLiteral(" 11999998888 "),
                                                                  QStringLiteral("celular"))));
        QCOMPARE(fx.server.requests.first().body,
                 QByteArray(R"({"chave_pix":"11999998888","tipo_chave_pix":"celular"})"));
        fx.server.onJson("PATCH", "/api/usuarios-pagamento/pix/3", 201, test_payees_detail::kPayee);
        QVERIFY(!vk::test::await(
            fx.dataSource->updatePixOnUsuario(3, QStringLiteral("x"), QStringLiteral("email"))));
        QVERIFY(!vk::test::await(
            fx.dataSource->updatePixOnUsuario(0, QStringLiteral("x"), QStringLiteral("email"))));
        QCOMPARE(fx.server.requests.size(), 2);
    }

    // These four operations follow one contract, so they share a test: an id in the path, no body,
    // and the updated payee as the answer to a 200.
    void simpleWrites_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("delete account") << "deleteConta"
                                        << "DELETE"
                                        << "/api/usuarios-pagamento/contas/4";
        QTest::newRow("main account") << "contaPrincipal"
                                      << "PATCH"
                                      << "/api/usuarios-pagamento/contas/4/principal";
        QTest::newRow("delete key") << "deletePix"
                                    << "DELETE"
                                    << "/api/usuarios-pagamento/pix/4";
        QTest::newRow("main key") << "pixPrincipal"
                                  << "PATCH"
                                  << "/api/usuarios-pagamento/pix/4/principal";
    }
    void simpleWrites() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        DataSourceFixture fx;
        fx.signIn();
        // The return type is deduced, so the four operations must return the same task type; one
        // that differs would no longer compile here.
        auto run = [&](qint64 id) {
            if (operation == QLatin1String("deleteConta")) return fx.dataSource->deleteContaFromUsuario(id);
            if (operation == QLatin1String("contaPrincipal")) return fx.dataSource->setContaPrincipal(id);
            if (operation == QLatin1String("deletePix")) return fx.dataSource->deletePixFromUsuario(id);
            return fx.dataSource->setPixPrincipal(id);
        };
        fx.server.onJson(method, path, 200, test_payees_detail::kPayee);
        QCOMPARE(test_payees_detail::dumped(vk::test::await(run(4))),
                 QByteArray(R"({"id":7,"nome_completo":"MARIA DA SILVA"})"));
        QCOMPARE(fx.server.requests.first().method, method);
        QVERIFY(fx.server.requests.first().body.isEmpty());
        // A 204 brings no payee to return, so the result is empty although the status is a
        // success.
        fx.server.onJson(method, path, 204, "");
        QVERIFY(!vk::test::await(run(4)));
        // These writes report a server error as an empty result too, and the text "falhou" does
        // not reach the caller.
        fx.server.onJson(method, path, 500, R"({"message":"falhou"})");
        QVERIFY(!vk::test::await(run(4)));
        QVERIFY(!vk::test::await(run(0)));
        // Four calls, three requests: the one for id 0 was not sent.
        QCOMPARE(fx.server.requests.size(), 3);
    }

    // --- address, photo and documents ---

    void saveEndereco() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/usuarios-pagamento/7/endereco", 200, test_payees_detail::kPayee);
        // The address must go out exactly as it was passed in. Its keys are not in alphabetical
        // order (estado comes last), so the comparison also depends on the JSON type keeping the
        // order in which keys were inserted.
        const QByteArray address =
            R"({"cep":"01001000","logradouro":"PRACA DA SE","numero":"1","estado":"SP"})";
        QVERIFY(
            vk::test::await(fx.dataSource->saveUsuarioPagamentoEndereco(7, JsonObject(parseJson(address)))));
        QCOMPARE(fx.server.requests.first().body, address);
        // A refused address is thrown with its status, whereas the simple writes above return an
        // empty result for an error.
        fx.server.onJson("PUT", "/api/usuarios-pagamento/7/endereco", 403, R"({"error":"sem permissao"})");
        QCOMPARE(test_payees_detail::expectThrow<http::HttpError>(
                     fx.dataSource->saveUsuarioPagamentoEndereco(7, JsonObject(parseJson(address))))
                     .statusCode(),
                 403);
    }

    void uploadFoto() {
        DataSourceFixture fx;
        fx.signIn();
        // The photo is accepted with a 204: success is reported as a plain true and needs no body.
        fx.server.onJson("POST", "/api/usuarios-pagamento/7/foto", 204, "");
        // The hex escape ends after 89 because P is not a hex digit; a letter from A to F in that
        // place would be drawn into the escape and change the byte.
        QVERIFY(vk::test::await(fx.dataSource->uploadUsuarioPagamentoFoto(7, QByteArray("\x89PNG-bytes"),
                                                                          QStringLiteral("foto.png"))));
        const QByteArray body = fx.server.requests.first().body;
        QVERIFY(body.contains(R"(name="file"; filename="foto.png")"));
        // The part is declared as image/jpeg although the file name ends in .png, so the type is
        // not derived from the name.
        QVERIFY(body.contains("Content-Type: image/jpeg"));
        QVERIFY(body.contains("\x89PNG-bytes"));
        // Empty bytes and a payee id of 0 are both turned away before a request is built.
        QVERIFY(!vk::test::await(
            fx.dataSource->uploadUsuarioPagamentoFoto(7, QByteArray(), QStringLiteral("f.jpg"))));
        QVERIFY(!vk::test::await(
            fx.dataSource->uploadUsuarioPagamentoFoto(0, QByteArray("x"), QStringLiteral("f.jpg"))));
        QCOMPARE(fx.server.requests.size(), 1);

        fx.server.onJson("DELETE", "/api/usuarios-pagamento/7/foto", 204, "");
        QVERIFY(vk::test::await(fx.dataSource->deleteUsuarioPagamentoFoto(7)));
        // A photo the server finds too large raises an exception, so it is not mixed up with the
        // false returned for empty input.
        fx.server.onJson("POST", "/api/usuarios-pagamento/7/foto", 413, "{}");
        QCOMPARE(test_payees_detail::expectThrow<http::HttpError>(
                     fx.dataSource->uploadUsuarioPagamentoFoto(7, QByteArray("x"), QStringLiteral("f.jpg")))
                     .statusCode(),
                 413);
    }

    void uploadDocumento() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/usuarios-pagamento/7/documentos", 201, R"({"data":{"id":55}})");
        const auto uploaded = vk::test::await(fx.dataSource->uploadUsuarioPagamentoDocumento(
            7, QByteArray("%PDF-1.4"), QStringLiteral("rg.pdf"), QStringLiteral("application/pdf")));
        QCOMPARE(test_payees_detail::dumped(uploaded), QByteArray(R"({"id":55})"));
        const QByteArray body = fx.server.requests.first().body;
        // The field "tipo" must come before the file in the multipart body, so both positions are
        // looked up. indexOf() gives -1 for a missing part: the first test catches that for tipo,
        // and file > tipo then catches it for the file.
        const qsizetype tipo = body.indexOf(R"(name="tipo")");
        const qsizetype file = body.indexOf(R"(name="file"; filename="rg.pdf")");
        QVERIFY(tipo >= 0 && file > tipo);
        // No document kind is passed to the call, so this is the default value.
        QVERIFY(body.contains("identidade"));
        QVERIFY(body.contains("Content-Type: application/pdf"));

        // An unusable content type is a mistake by the caller and raises std::invalid_argument
        // rather than returning an empty result. The count at the end shows that it is rejected
        // before anything is sent.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            vk::test::await(fx.dataSource->uploadUsuarioPagamentoDocumento(
                7, QByteArray("x"), QStringLiteral("a.bin"), QStringLiteral("not a type"))));
        QVERIFY(!vk::test::await(fx.dataSource->uploadUsuarioPagamentoDocumento(
            7, QByteArray(), QStringLiteral("a.pdf"), QStringLiteral("application/pdf"))));
        QCOMPARE(fx.server.requests.size(), 1);
    }

    void documentBytesAndDelete() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/usuarios-pagamento/documentos/55/conteudo", [](const RecordedRequest&) {
            // The length 5 is given because the content starts with a zero byte; without it
            // QByteArray would stop there and be empty. It also proves that binary content comes
            // through whole.
            return FakeResponse{200, QByteArray("\x00\x01pdf", 5), "application/pdf"};
        });
        QCOMPARE(
            vk::test::await(fx.dataSource->fetchUsuarioPagamentoDocumentoBytes(55)).value_or(QByteArray()),
            QByteArray("\x00\x01pdf", 5));
        // A 200 with no bytes is not a document, so the result is nullopt and not an empty array
        // that a caller might try to open.
        fx.server.on("GET", "/api/usuarios-pagamento/documentos/55/conteudo", [](const RecordedRequest&) {
            return FakeResponse{200, QByteArray(), "application/pdf"};
        });
        QVERIFY(!vk::test::await(fx.dataSource->fetchUsuarioPagamentoDocumentoBytes(55)));
        QVERIFY(!vk::test::await(fx.dataSource->fetchUsuarioPagamentoDocumentoBytes(0)));

        fx.server.onJson("DELETE", "/api/usuarios-pagamento/documentos/55", 204, "");
        QVERIFY(vk::test::await(fx.dataSource->deleteUsuarioPagamentoDocumento(55)));
        QVERIFY(!vk::test::await(fx.dataSource->deleteUsuarioPagamentoDocumento(0)));
        // Two reads and one delete were sent; the two calls with id 0 were not.
        QCOMPARE(fx.server.requests.size(), 3);
    }

    // --- the whole road: challenged, created, account and key added, found again ---

    void payeeWithAccountAndKeyAfterChallenge() {
        DataSourceFixture fx;
        fx.signIn();
        const QByteArray stored =
            R"({"data":{"id":9,"nome_completo":"ANA LIMA","contas":[{"id":4,"agencia":"0001"}],"pix":[{"id":3,"chave_pix":"ana@x.com"}]}})";
        // The answer depends on the body: 201 only if both the challenge id and its code come
        // back, otherwise a new challenge. The first attempt has neither field, and value() then
        // gives the empty default instead of throwing.
        fx.server.on("POST", "/api/usuarios-pagamento", [](const RecordedRequest& r) {
            const Json body = parseJson(r.body);
            if (body.value("codigo_desafio", std::string()) == "4821" &&
                body.value("challenge_id", std::string()) == "ch-1")
                return FakeResponse::json(201, R"({"data":{"id":9,"nome_completo":"ANA LIMA"}})");
            return FakeResponse::json(
                428,
                R"({"challenge_id":"ch-1","challenge_code":"4821","matches":[{"id":2,"nome_completo":"ANA LIMA"}]})");
        });
        fx.server.onJson("POST", "/api/usuarios-pagamento/9/contas", 201, R"({"data":{"id":9}})");
        fx.server.onJson("POST", "/api/usuarios-pagamento/9/pix", 201, R"({"pix_id":3,"data":{"id":9}})");
        fx.server.onJson("GET", "/api/usuarios-pagamento/9", 200, stored);

        const auto challenge = test_payees_detail::expectThrow<UsuarioPagamentoSuspectDuplicateException>(
            fx.dataSource->createUsuarioPagamento(QStringLiteral("ana  lima"), {}, {}));
        QCOMPARE(challenge.matches().size(), 1);
        // The same name is sent again together with id and code taken from the exception, not
        // typed in as constants, so the test fails if the exception loses either of them.
        const auto created = vk::test::await(fx.dataSource->createUsuarioPagamento(
            QStringLiteral("ana  lima"), {}, {}, challenge.challengeId(), challenge.challengeCode()));
        QVERIFY(created);
        const qint64 id = created->json().at("id").get<qint64>();
        QVERIFY(vk::test::await(
            fx.dataSource->addContaToUsuario(id, QStringLiteral("0001"), QStringLiteral("123"))));
        const auto pix = vk::test::await(
            fx.dataSource->addPixToUsuario(id, QStringLiteral("ana@x.com"), QStringLiteral("email")));
        QCOMPARE(pix->pixId.value_or(0), qint64(3));
        // This answer was prepared in advance and does not come from the writes above; it shows
        // that the stored key is reachable in the object the read returns.
        const auto found = vk::test::await(fx.dataSource->getUsuarioPagamentoResult(id)).value();
        QCOMPARE(found->json().at("pix").at(0).at("chave_pix").get<std::string>(), std::string("ana@x.com"));
        // Two creates, one account, one key and one read.
        QCOMPARE(fx.server.requests.size(), 5);
    }
};

// The moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header; the generated code needs to see the complete class.
VK_TEST_CLASS(SalesPayeesOpsTest)
#include "test_payees_ops.moc"
