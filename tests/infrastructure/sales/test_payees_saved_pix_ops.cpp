/*
 * Exercises the data source's saved PIX calls against scripted HTTP answers: searching and looking
 * up saved payment data, reading and saving the registration policy, and running client sessions.
 * A test signs a fixture in, scripts a route, awaits the call, then checks both the result and the
 * request the server recorded. The recurring theme is telling "the server answered that there is
 * nothing" apart from "the question could not be asked", because callers act differently on the
 * two. Slots ending in _data feed rows to the slot of the same name, and each test builds its own
 * fixture, so no state carries over.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/errors/api_error.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_payees_saved_pix_detail {
// The markers are not valid JSON, so neither can be mistaken for a dumped body in a comparison.
QByteArray dumped(const std::optional<JsonObject>& object) {
    return object ? dumpJson(object->json()) : QByteArray("<none>");
}
QByteArray dumped(const ReadResult<std::optional<JsonObject>>& read) {
    return read ? dumped(read.value()) : QByteArray("<failed>");
}
QByteArray dumped(const ReadResult<JsonObject>& read) {
    return read ? dumpJson(read->json()) : QByteArray("<failed>");
}
}  // namespace test_payees_saved_pix_detail

// Declaring a Q_OBJECT class in a .cpp file is why the matching .moc must be included after it.
class SalesSavedPixOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void listSavedPixQuery_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("query");
        // The search text is trimmed and repeated under four keys. An empty type adds no
        // tipo_pagamento.
        QTest::newRow("limit 0 becomes 500") << 0 << " ana "
                                             << ""
                                             << "nome=ana&q=ana&chave_pix=ana&cpf_cnpj=ana&limit=500";
        // 5000 is cut to 1000, and "  PIX " is trimmed and lower-cased to "pix". The empty search
        // still sends its four keys with empty values.
        QTest::newRow("limit capped at 1000, type folded")
            << 5000 << ""
            << "  PIX "
            << "nome=&q=&chave_pix=&cpf_cnpj=&limit=1000&tipo_pagamento=pix";
        QTest::newRow("banco") << 300 << "x"
                               << "Banco"
                               << "nome=x&q=x&chave_pix=x&cpf_cnpj=x&limit=300&tipo_pagamento=banco";
        // Only the pix and banco rows expect tipo_pagamento. An unrecognised type does not fail
        // the call; the search simply runs without that filter.
        QTest::newRow("other type left out") << 300 << "x"
                                             << "dinheiro"
                                             << "nome=x&q=x&chave_pix=x&cpf_cnpj=x&limit=300";
    }
    void listSavedPixQuery() {
        QFETCH(int, limit);
        QFETCH(QString, search);
        QFETCH(QString, type);
        QFETCH(QString, query);
        DataSourceFixture fx;
        fx.signIn();
        // The bare 7 is not an object and must be skipped without failing the list, so two rows
        // remain and "b" moves to index 1.
        fx.server.onJson("GET", "/api/pagamentos-dados/search", 200,
                         R"({"data":[{"chave_pix":"a"},7,{"chave_pix":"b"}]})");
        const QList<JsonObject> rows =
            vk::test::await(fx.dataSource->listSavedPixResult(limit, search, type)).value();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(dumpJson(rows.at(1).json()), QByteArray(R"({"chave_pix":"b"})"));
        QCOMPARE(fx.server.requests.first().query.toString(QUrl::FullyDecoded), query);
    }

    void listSavedPixWithoutSearchStillSendsTheKeys() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/pagamentos-dados/search", 200, R"({"data":[]})");
        // Here the search is a null QString and the type argument is omitted. Both must behave
        // like empty text, not drop keys from the query.
        QVERIFY(vk::test::await(fx.dataSource->listSavedPixResult(1000, QString())).value().isEmpty());
        QCOMPARE(fx.server.requests.first().query.toString(QUrl::FullyEncoded),
                 QStringLiteral("nome=&q=&chave_pix=&cpf_cnpj=&limit=1000"));
    }

    void listSavedPixFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a valid list, so the status alone makes this a failure: the search does not
        // accept 201 in place of 200.
        QTest::newRow("201") << 201 << QByteArray(R"({"data":[{"a":1}]})");
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":{"a":1}})");
        QTest::newRow("server error") << 500 << QByteArray(R"({"data":[{"a":1}]})");
    }
    void listSavedPixFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/pagamentos-dados/search", status, body);
        // A search that could not be made is no "none saved".
        QVERIFY(!vk::test::await(fx.dataSource->listSavedPixResult(300, QStringLiteral("x"))));
    }

    void lookupSavedPixByKey() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 200, R"({"data":{"nome":"ANA"}})");
        // The key is trimmed before it is sent, and a type of only spaces is treated as absent, so
        // the query holds chave_pix alone.
        QCOMPARE(
            test_payees_saved_pix_detail::dumped(vk::test::await(
                fx.dataSource->lookupSavedPixByKeyResult(QStringLiteral(" a@b.c "), QStringLiteral("  ")))),
            QByteArray(R"({"nome":"ANA"})"));
        QCOMPARE(fx.server.requests.first().query.toString(QUrl::FullyDecoded),
                 QStringLiteral("chave_pix=a@b.c"));
        vk::test::await(
            fx.dataSource->lookupSavedPixByKeyResult(QStringLiteral("a@b.c"), QStringLiteral(" email ")));
        QCOMPARE(fx.server.requests.last().query.toString(QUrl::FullyDecoded),
                 QStringLiteral("chave_pix=a@b.c&tipo_chave_pix=email"));
        // A blank key is answered locally: the read succeeds but holds no object. The request
        // count staying at 2 proves nothing was sent.
        QVERIFY(!vk::test::await(fx.dataSource->lookupSavedPixByKeyResult(QStringLiteral("  "))).value());
        QCOMPARE(fx.server.requests.size(), 2);
        fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 404, R"({"data":{"nome":"ANA"}})");
        // A 404 is a real answer meaning "not registered": the read succeeds and is empty, even
        // though this body carries a record that must be ignored.
        QVERIFY(!vk::test::await(fx.dataSource->lookupSavedPixByKeyResult(QStringLiteral("a@b.c"))).value());
        // A check that could not be made is a failure, never "not registered".
        fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 500, R"({"data":{"nome":"ANA"}})");
        // There is no value() here, unlike the 404 check above: the read itself has to be false.
        QVERIFY(!vk::test::await(fx.dataSource->lookupSavedPixByKeyResult(QStringLiteral("a@b.c"))));
    }

    void getPolicy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // When "policy" holds an object, that inner object is returned and the surrounding "ok" is
        // dropped.
        QTest::newRow("nested policy")
            << 200 << QByteArray(R"({"ok":true,"policy":{"aceitar_sem_foto":true}})")
            << QByteArray(R"({"aceitar_sem_foto":true})");
        QTest::newRow("flat") << 200 << QByteArray(R"({"aceitar_sem_foto":false,"avisar_foto":true})")
                              << QByteArray(R"({"aceitar_sem_foto":false,"avisar_foto":true})");
        // A "policy" that is not an object cannot be unwrapped, so the whole body is taken as the
        // flat form.
        QTest::newRow("policy is a text")
            << 200 << QByteArray(R"({"policy":"x"})") << QByteArray(R"({"policy":"x"})");
        // A policy read needs an object in a 200 answer. A list, an empty 204 and a 500 all fail,
        // so none of them passes for an empty policy.
        QTest::newRow("list") << 200 << QByteArray("[]") << QByteArray("<failed>");
        QTest::newRow("204") << 204 << QByteArray("") << QByteArray("<failed>");
        QTest::newRow("500") << 500 << QByteArray("{}") << QByteArray("<failed>");
    }
    void getPolicy() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/pix-cadastro-policy", status, body);
        QCOMPARE(test_payees_saved_pix_detail::dumped(
                     vk::test::await(fx.dataSource->getPixCadastroPolicyResult())),
                 expected);
    }

    void savePolicy() {
        DataSourceFixture fx;
        fx.signIn();
        // Saving accepts a 204 with no body, whereas reading the policy treats 204 as a failure.
        fx.server.onJson("PUT", "/api/pix-cadastro-policy", 204, "");
        const QByteArray policy =
            R"({"aceitar_sem_endereco":true,"avisar_endereco":false,"aceitar_sem_foto":true,"avisar_foto":true,"aceitar_sem_doc":false,"avisar_doc":true})";
        QVERIFY(vk::test::await(fx.dataSource->savePixCadastroPolicy(JsonObject(parseJson(policy)))));
        QCOMPARE(fx.server.requests.first().method, QStringLiteral("PUT"));
        // A byte-for-byte comparison, so the keys must keep their order through parsing and
        // sending.
        QCOMPARE(fx.server.requests.first().body, policy);
        fx.server.onJson("PUT", "/api/pix-cadastro-policy", 500, R"({"error":"x"})");
        QVERIFY(!vk::test::await(fx.dataSource->savePixCadastroPolicy(JsonObject(parseJson(policy)))));
    }

    void createSession_data() {
        QTest::addColumn<qint64>("usuarioId");
        QTest::addColumn<QByteArray>("body");
        // An id of 0 means no payee: the key is left out and "{}" is sent, not an id of 0.
        QTest::newRow("no payee") << qint64(0) << QByteArray("{}");
        QTest::newRow("payee") << qint64(7) << QByteArray(R"({"usuario_pagamento_id":7})");
    }
    void createSession() {
        QFETCH(qint64, usuarioId);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        const QByteArray session =
            R"({"token":"t-1","url":"https://x/s/t-1","expira_em":"2025-01-01T10:00:00"})";
        fx.server.onJson("POST", "/api/sessao-clientes", 201, session);
        QCOMPARE(test_payees_saved_pix_detail::dumped(
                     vk::test::await(fx.dataSource->criarSessaoClientePix(usuarioId))),
                 session);
        QCOMPARE(fx.server.requests.first().body, body);
    }

    void createSessionErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // empty: the request error passes through
        QTest::newRow("error text") << 400 << QByteArray(R"({"error":"Cadastro bloqueado"})")
                                    << "Cadastro bloqueado";
        // A numeric error is turned into text, so 42 is reported as "42".
        QTest::newRow("error number") << 400 << QByteArray(R"({"error":42})") << "42";
        // A null error does not fall back to "message": the fixed text is expected, not "m".
        QTest::newRow("error null") << 500 << QByteArray(R"({"error":null,"message":"m"})")
                                    << "Falha ao criar sessao PIX";
        // With no JSON object to read an error from, the HTTP error reaches the caller with its
        // status, here 502.
        QTest::newRow("not an object") << 502 << QByteArray("Bad Gateway") << "";
    }
    void createSessionErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/sessao-clientes", status, body);
        try {
            vk::test::await(fx.dataSource->criarSessaoClientePix(7));
            // Reached only if the call did not throw. Without it, an unexpected success would pass
            // with no check made.
            QFAIL("no error");
        } catch (const ApiError& e) {
            // The expected message also selects the exception type: a row with text must arrive as
            // ApiError, a row without as HttpError.
            QVERIFY(!message.isEmpty());
            QCOMPARE(e.message(), message);
        } catch (const http::HttpError& e) {
            QVERIFY(message.isEmpty());
            QCOMPARE(e.statusCode(), status);
        }
    }

    void sessionTokenIsOnePathSegment() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/sessao-clientes/*", 200,
                         R"({"status":"CONCLUIDA","valor_recebido":"a@b.c"})");
        fx.server.onJson("POST", "/api/sessao-clientes/*", 200, R"({"status":"CANCELADA"})");
        // The token is trimmed, then escaped. Left raw, its slash would split the path and its
        // question mark would start a query; " a/b c?d " has to travel as a%2Fb%20c%3Fd.
        QCOMPARE(test_payees_saved_pix_detail::dumped(
                     vk::test::await(fx.dataSource->consultarSessaoClientePix(QStringLiteral(" a/b c?d ")))
                         .value()),
                 QByteArray(R"({"status":"CONCLUIDA","valor_recebido":"a@b.c"})"));
        QCOMPARE(fx.server.requests.first().rawPath, QStringLiteral("/api/sessao-clientes/a%2Fb%20c%3Fd"));
        QVERIFY(fx.server.requests.first().query.isEmpty());
        QCOMPARE(test_payees_saved_pix_detail::dumped(
                     vk::test::await(fx.dataSource->cancelarSessaoClientePix(QStringLiteral("a/b")))),
                 QByteArray(R"({"status":"CANCELADA"})"));
        QCOMPARE(fx.server.requests.last().rawPath, QStringLiteral("/api/sessao-clientes/a%2Fb/cancelar"));
        QCOMPARE(fx.server.requests.last().method, QStringLiteral("POST"));
        QVERIFY(fx.server.requests.last().body.isEmpty());
        // Blank tokens send nothing, yet the calls differ: the status query succeeds with no
        // object, while cancelling gives a false result.
        QVERIFY(!vk::test::await(fx.dataSource->consultarSessaoClientePix(QStringLiteral("  "))).value());
        QVERIFY(!vk::test::await(fx.dataSource->cancelarSessaoClientePix(QString())));
        QCOMPARE(fx.server.requests.size(), 2);

        // A session the server no longer has is no "nothing received yet" either.
        fx.server.onJson("GET", "/api/sessao-clientes/*", 404, R"({"status":"x"})");
        // Here 404 fails the read, the opposite of the key lookup, where 404 is a valid empty
        // answer.
        QVERIFY(!vk::test::await(fx.dataSource->consultarSessaoClientePix(QStringLiteral("t"))).ok());
        fx.server.onJson("POST", "/api/sessao-clientes/*", 201, R"({"status":"x"})");
        // Cancelling does not accept 201, although creating a session does.
        QVERIFY(!vk::test::await(fx.dataSource->cancelarSessaoClientePix(QStringLiteral("t"))));
    }
};

VK_TEST_CLASS(SalesSavedPixOpsTest)
#include "test_payees_saved_pix_ops.moc"
