/*
 * Drives the client and supplier calls of a data source against a scripted server and checks both
 * the requests that go out and the values that come back. A test that needs the server builds its
 * own DataSourceFixture, registers answers by method and path, awaits the coroutine, and then
 * looks at the result and at the requests the server recorded. Reads report failure in two ways:
 * some return a ReadResult with a status and message, while the summary search throws ApiError.
 * Answers must be registered before the call is awaited. WriteConfirmationGate is the state that
 * outlives a fixture, so it is reset after each test.
 */
#include "core/write_confirmation/write_confirmation_gate.h"
#include "domain/entities/client_account.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/credit_records.h"
#include "domain/entities/price_tables.h"
#include "domain/errors/api_error.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/running_task.h"
#include "support/scripted_confirmation.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_clients_detail {

using Query = QList<QPair<QString, QString>>;

// Turns a thrown ApiError into its message so that a test can compare plain text. A task that ends
// without throwing gives the marker text instead, which matches no expected message, so a missing
// error shows up as a failed comparison. Exceptions of other types pass through, and the task's
// own result is dropped.
template <typename T>
QString apiErrorOf(QCoro::Task<T>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const ApiError& e) {
        return e.message();
    }
    return QStringLiteral("<no ApiError>");
}

// Percent escapes are undone, so expected values are written as plain text such as "ana maria".
// The items keep the order in which they were sent, so comparing with a Query also pins the
// parameter order.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// Arguments left out stay empty optionals, which lets a test name just the keys it wants to match
// on. The document and the balance are not set here.
ContactSummary summary(QString nome, std::optional<QString> id = {}, std::optional<QString> codigo = {},
                       std::optional<qint64> pagamentoId = {}) {
    ContactSummary s;
    s.nome = std::move(nome);
    s.id = std::move(id);
    s.codigo = std::move(codigo);
    s.pagamentoId = pagamentoId;
    return s;
}

}  // namespace test_clients_detail

// Qt Test runs each private slot as a test and feeds a slot from the one with the same name plus
// "_data". QFETCH and QTEST find columns by their text name, so a column renamed in one place must
// be renamed in the other.
class ClientsOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. The gate is static, so a
    // resolver installed by upsertConfirmation would otherwise keep answering in later tests.
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    // --- Name lists ---

    void clientNames_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("names");
        // Texts are trimmed, and "nome" stands in when "name" is missing or null. The empty name,
        // the blank text, the number 7 and the null give no entry, so eight elements become four
        // names, with "Ana" in there twice.
        QTest::newRow("objects and texts, server order, duplicates kept")
            << 200
            << QByteArray(R"([{"name":" Zeca "},{"nome":"Ana"},"  Bia ",{"name":null,"nome":"Ana"},)"
                          R"({"name":""}," ",7,null])")
            << true << QStringList{"Zeca", "Ana", "Bia", "Ana"};
        // An answer of 200 that is not an array counts as a successful read of nothing here. The
        // summary search treats the same shape as an error, see summaryErrors.
        QTest::newRow("object body") << 200 << QByteArray(R"({"items":["Ana"]})") << true << QStringList{};
        // The body is a valid list, so this row fails on the status alone: another 2xx code is not
        // accepted in place of 200.
        QTest::newRow("201 is not the list") << 201 << QByteArray(R"(["Ana"])") << false << QStringList{};
        QTest::newRow("server error") << 500 << QByteArray(R"(["Ana"])") << false << QStringList{};
    }
    void clientNames() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", status, body);
        const ReadResult<QStringList> read = vk::test::await(fx.dataSource->fetchClientsResult());
        QCOMPARE(read.ok(), ok);
        if (ok) QTEST(read.value(), "names");
        // A failure carries the status the server answered.
        if (!ok) QCOMPARE(read.failure().statusCode, status);
        // Holds for the failing rows too: a 500 is reported after one request, with no second try.
        QCOMPARE(fx.server.requestsTo("GET", "/api/clients").size(), 1);
        // The name list is asked for whole, without the limit parameter that the summary search
        // sends.
        QVERIFY(!fx.server.requests.first().rawPath.contains(QLatin1Char('?')));
    }

    // The picker's read tells a failure: clients that cannot be read, or suppliers that could not
    // be asked, are no shorter list; a server without a supplier register adds none.
    void supplierNamesRead_data() {
        QTest::addColumn<int>("clientStatus");
        QTest::addColumn<int>("supplierStatus");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("names");
        // "Zeca" is in both answers and comes out once. The merged list follows plain character
        // codes, not the alphabet of a language: "Z" sorts before "a", the "n" of "ana" before the
        // "ç" of "aço", and "Á" after both.
        QTest::newRow("both read") << 200 << 200 << true << QStringList{"Zeca", "ana", "aço", "Álvaro"};
        // A 404 from the supplier path means there is nothing to add, so the read succeeds with
        // the client names alone, still sorted.
        QTest::newRow("no supplier register") << 200 << 404 << true << QStringList{"Zeca", "ana"};
        QTest::newRow("suppliers failed") << 200 << 500 << false << QStringList{};
        QTest::newRow("clients failed") << 500 << 200 << false << QStringList{};
    }
    void supplierNamesRead() {
        QFETCH(int, clientStatus);
        QFETCH(int, supplierStatus);
        QFETCH(bool, ok);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", clientStatus, R"(["ana","Zeca"])");
        fx.server.onJson("GET", "/api/suppliers", supplierStatus,
                         R"([{"nome":"Zeca"},"Álvaro",{"name":"aço"}])");
        const ReadResult<QStringList> read = vk::test::await(fx.dataSource->fetchSuppliersResult());
        QCOMPARE(read.ok(), ok);
        if (ok) {
            QTEST(read.value(), "names");
        } else {
            // The message is the same whichever of the two reads failed, so it speaks of suppliers
            // even when the client list was the one that broke.
            QCOMPARE(read.error(),
                     QStringLiteral("Não foi possível consultar os fornecedores. Tente novamente."));
        }
    }

    // --- Summaries ---

    void summaryElements_data() {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<QString>>("codigo");
        QTest::addColumn<std::optional<QString>>("documento");
        QTest::addColumn<std::optional<qint64>>("pagamentoId");
        QTest::addColumn<std::optional<double>>("saldo");
        // A data row checks each value against the type its column was declared with, so empty
        // optionals are written out with their full type; a bare std::nullopt would not fit.
        const std::optional<QString> none;
        // With neither name nor code, the display name is built from the id, and the numeric 7 is
        // kept as the text "7".
        QTest::newRow("only id") << QByteArray(R"({"id":7})") << "ID 7" << std::optional<QString>("7") << none
                                 << none << std::optional<qint64>() << std::optional<double>();
        // The trimmed code fills two fields: its own, and the name that is missing.
        QTest::newRow("only code") << QByteArray(R"({"code":" A1 "})") << "A1" << none
                                   << std::optional<QString>("A1") << none << std::optional<qint64>()
                                   << std::optional<double>();
        QTest::newRow("bare text") << QByteArray(R"("  Maria  ")") << "Maria" << none << none << none
                                   << std::optional<qint64>() << std::optional<double>();
        // Numbers may arrive as text. The payee "9" becomes 9, and the balance is read in
        // Brazilian notation, with the dot as group mark and the comma as decimal mark, so
        // "1.234,56" is 1234.56.
        QTest::newRow("full, second spellings")
            << QByteArray(R"({"id":"3","nome":"Joao","codigo":"C3","cnpj":"12","pagamentoId":"9",)"
                          R"("saldoContaCorrente":"1.234,56"})")
            << "Joao" << std::optional<QString>("3") << std::optional<QString>("C3")
            << std::optional<QString>("12") << std::optional<qint64>(9) << std::optional<double>(1234.56);
        // A null spelling is passed over, not taken as the answer: "document" is null, so
        // "cpf_cnpj" gives "111", and it wins over "cnpj".
        QTest::newRow("document spelling order")
            << QByteArray(R"({"name":"X","document":null,"cpf_cnpj":"111","cnpj":"222"})") << "X" << none
            << none << std::optional<QString>("111") << std::optional<qint64>() << std::optional<double>();
        // A balance key that is present but null reads as 0.0, whereas the rows without the key
        // give an empty optional. The two cases must stay apart.
        QTest::newRow("balance key null is 0")
            << QByteArray(R"({"name":"X","saldo_conta_corrente":null})") << "X" << none << none << none
            << std::optional<qint64>() << std::optional<double>(0.0);
        // A payee id counts only when it is a positive number; 0, negatives and unreadable text
        // all become "no payee" and leave the rest of the element intact.
        QTest::newRow("payee 0") << QByteArray(R"({"name":"X","pagamento_id":0})") << "X" << none << none
                                 << none << std::optional<qint64>() << std::optional<double>();
        QTest::newRow("payee negative") << QByteArray(R"({"name":"X","pagamento_id":-4})") << "X" << none
                                        << none << none << std::optional<qint64>() << std::optional<double>();
        QTest::newRow("payee not a number")
            << QByteArray(R"({"name":"X","pagamento_id":"abc"})") << "X" << none << none << none
            << std::optional<qint64>() << std::optional<double>();
    }
    void summaryElements() {
        QFETCH(QByteArray, element);
        DataSourceFixture fx;
        fx.signIn();
        // An empty object, an empty text and a bare number follow the element under test. They
        // carry nothing to show, so they must drop out and leave a list of one; the size check
        // below also guards the call to first().
        fx.server.onJson("GET", "/api/clients", 200, "[" + element + R"(,{},"",5])");
        const QList<ContactSummary> list = vk::test::await(fx.dataSource->fetchClientSummaries());
        QCOMPARE(list.size(), 1);
        const ContactSummary& s = list.first();
        QTEST(s.nome, "nome");
        QTEST(s.id, "id");
        QTEST(s.codigo, "codigo");
        QTEST(s.documento, "documento");
        QTEST(s.pagamentoId, "pagamentoId");
        QTEST(s.saldoContaCorrente, "saldo");
    }

    void summaryQueryAndOrder_data() {
        QTest::addColumn<std::optional<QString>>("query");
        QTest::addColumn<int>("limit");
        QTest::addColumn<test_clients_detail::Query>("sent");
        // A missing query and a blank one are sent alike: the "q" parameter is left out altogether
        // and not sent empty.
        QTest::newRow("no query") << std::optional<QString>() << 500
                                  << test_clients_detail::Query{{"limit", "500"}};
        QTest::newRow("blank query") << std::optional<QString>("  ") << 500
                                     << test_clients_detail::Query{{"limit", "500"}};
        // Only the outer spaces go; the one inside "ana maria" stays. The limit comes before the
        // search text.
        QTest::newRow("trimmed query") << std::optional<QString>(" ana maria ") << 20
                                       << test_clients_detail::Query{{"limit", "20"}, {"q", "ana maria"}};
    }
    void summaryQueryAndOrder() {
        QFETCH(std::optional<QString>, query);
        QFETCH(int, limit);
        DataSourceFixture fx;
        fx.signIn();
        // These names are in neither alphabetical nor character-code order, so a sort of either
        // kind on the client side would break the comparison below.
        fx.server.onJson("GET", "/api/clients", 200, R"(["bia","Carla","Ana"])");
        const QList<ContactSummary> list = vk::test::await(fx.dataSource->fetchClientSummaries(query, limit));
        QTEST(test_clients_detail::queryOf(fx.server.requests.first()), "sent");
        QStringList names;
        for (const ContactSummary& s : list) names.append(s.nome);
        // The server ranks a search's matches: its order is kept.
        QCOMPARE(names, (QStringList{"bia", "Carla", "Ana"}));
    }

    // A CPF typed in the search box must not reach the log; that a search ran may.
    void searchTextNeverLogged() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", 200, R"(["Ana"])");
        // The capture has to exist before the call, or the lines written during the request would
        // be missed.
        vk::test::LogCapture log;
        vk::test::await(fx.dataSource->fetchClientSummaries(QStringLiteral("123.456.789-09"), 20));
        QCOMPARE(fx.server.requests.size(), 1);
        // Shows that the request really was logged and captured; without it the two negative
        // checks below would also pass on an empty log.
        QVERIFY(log.contains(QStringLiteral("/api/clients")));
        QVERIFY(!log.contains(QStringLiteral("123.456.789-09")));
        // The bare digits are looked for as well, since the number would be just as exposed with
        // its punctuation removed.
        QVERIFY(!log.contains(QStringLiteral("12345678909")));
    }

    void summaryErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Without a usable text in the body the message is a fixed sentence with the status in
        // brackets. This covers 2xx codes other than 200 too.
        QTest::newRow("204") << 204 << QByteArray() << "Falha ao carregar clientes (204)";
        // "message" is tried first, but here it is blank once trimmed, so "error" is used, itself
        // trimmed to "Sem acesso".
        QTest::newRow("201 with message")
            << 201 << QByteArray(R"({"message":"  ","error":" Sem acesso "})") << "Sem acesso";
        // The status is right but the body is not an array, so the message names an invalid answer
        // and gives no status.
        QTest::newRow("200 object") << 200 << QByteArray(R"({"items":[]})")
                                    << "Resposta inválida ao carregar clientes";
        QTest::newRow("500 with message")
            << 500 << QByteArray(R"({"message":"Banco fora do ar"})") << "Banco fora do ar";
        QTest::newRow("403 with error")
            << 403 << QByteArray(R"({"message":"","error":"Sem permissão"})") << "Sem permissão";
        // A body that is not JSON never becomes the message; the user sees the fixed sentence and
        // not the markup.
        QTest::newRow("500 markup") << 500 << QByteArray("<html>erro</html>")
                                    << "Falha ao carregar clientes (500)";
        QTest::newRow("404") << 404 << QByteArray() << "Falha ao carregar clientes (404)";
    }
    void summaryErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", status, body);
        QTEST(test_clients_detail::apiErrorOf(fx.dataSource->fetchClientSummaries()), "message");
    }

    void summaryWithoutSessionFails() {
        DataSourceFixture fx;  // no sign-in: the pipeline refuses the request
        // No answer came back, so the sentence has no status in brackets.
        QCOMPARE(test_clients_detail::apiErrorOf(fx.dataSource->fetchClientSummaries()),
                 QStringLiteral("Falha ao carregar clientes"));
    }

    // --- Key match ---

    void keyMatch_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("chosen");  // empty: none
        QTest::newRow("name ignoring case") << " carla "
                                            << "Carla";
        // Bruno's id is stored as " 12 " in the test, so this row passes only if the stored side
        // is trimmed as well as the key.
        QTest::newRow("id") << "12"
                            << "Bruno";
        QTest::newRow("code") << "C9"
                              << "Carla";
        // Ana and Bruno share the code X1; the earlier entry is taken, so the order of the list
        // decides.
        QTest::newRow("first in list order wins") << "X1"
                                                  << "Ana";
        QTest::newRow("no match is none") << "Zuleica"
                                          << "";
    }
    void keyMatch() {
        QFETCH(QString, key);
        QFETCH(QString, chosen);
        const QList<ContactSummary> list{
            test_clients_detail::summary("Ana", QStringLiteral("1"), QStringLiteral("X1")),
            test_clients_detail::summary("Bruno", QStringLiteral(" 12 "), QStringLiteral("X1")),
            test_clients_detail::summary("Carla", QStringLiteral("3"), QStringLiteral("C9"))};
        const auto match = SalesClientsOps::matchClientKey(list, key);
        // A null QString compares equal to an empty one, so the row that expects no match can use
        // "" for its chosen name.
        QCOMPARE(match ? match->nome : QString(), chosen);
        // An empty list gives no match, whatever the key.
        QVERIFY(!SalesClientsOps::matchClientKey({}, key));
    }

    // --- Detail ---

    void detailReadsTheRegister() {
        DataSourceFixture fx;
        fx.signIn();
        // The answer mixes spellings on purpose: "phone", "tabela" and "pagamentoId" must end up
        // under telefone, tabela_precos and pagamento_id. "name" is null, so "nome" counts, and
        // "cpf_cnpj" wins over "cnpj".
        fx.server.onJson("GET", "/api/clients/*", 200,
                         R"({"id":5,"nome":"Ana","name":null,"codigo":"A5","cpf_cnpj":"123","cnpj":"999",)"
                         R"("phone":"11 9999","pixKeyType":"cpf","tabela":"Sucata A","pagamentoId":8,)"
                         R"("saldo_conta_corrente":10.5})");
        // The key is trimmed and then percent-encoded, slash included, so " Ana Maria/1 " stays a
        // single path segment, "Ana%20Maria%2F1". A raw slash would address a different path.
        const ReadResult<ClientDetail> read =
            vk::test::await(fx.dataSource->fetchClientDetail(" Ana Maria/1 "));
        QVERIFY(read);
        const ClientDetail& d = read.value();
        QCOMPARE(fx.server.requests.first().rawPath, QStringLiteral("/api/clients/Ana%20Maria%2F1"));
        // A register read gives the full set of keys in this fixed order, even for fields the
        // server left out. The record built from a search has far fewer keys, which is how the two
        // can be told apart.
        QCOMPARE(d.keys(), (QStringList{"id",
                                        "nome",
                                        "codigo",
                                        "documento",
                                        "telefone",
                                        "email",
                                        "endereco",
                                        "cidade",
                                        "estado",
                                        "cep",
                                        "observacao",
                                        "tipo",
                                        "imagem",
                                        "chave_pix",
                                        "tipo_chave_pix",
                                        "genero",
                                        "cliente_desde",
                                        "apelido",
                                        "tabela_precos",
                                        "pagamento_id",
                                        "pagamento_nome",
                                        "saldo_conta_corrente"}));
        QCOMPARE(d.value("id"), QStringLiteral("5"));
        QCOMPARE(d.value("nome"), QStringLiteral("Ana"));
        QCOMPARE(d.value("documento"), QStringLiteral("123"));
        QCOMPARE(d.value("telefone"), QStringLiteral("11 9999"));
        QCOMPARE(d.value("tipo_chave_pix"), QStringLiteral("cpf"));
        QCOMPARE(d.value("tabela_precos"), QStringLiteral("Sucata A"));
        QCOMPARE(d.value("pagamento_id"), QStringLiteral("8"));
        // Detail values are texts, so the JSON number 10.5 is compared as "10.5".
        QCOMPARE(d.value("saldo_conta_corrente"), QStringLiteral("10.5"));
        // A field missing from the answer keeps its key and reads as an empty text.
        QCOMPARE(d.value("email"), QString());
        // A register that was found needs no search after it.
        QCOMPARE(fx.server.requests.size(), 1);
    }

    void detailFallsBackToTheSearch_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("nome");
        // The register answers 404, so the key goes to the list search, where "B2" equals Bruno's
        // code. The result holds just the keys a summary can supply.
        QTest::newRow("match by code")
            << "B2" << QStringList{"nome", "codigo", "documento", "id", "pagamento_id"} << "Bruno";
        // Finding nobody is a successful read with an empty detail, not a failure; callers have to
        // check for emptiness themselves.
        QTest::newRow("no match gives nothing") << "Zuleica" << QStringList{} << "";
    }
    void detailFallsBackToTheSearch() {
        QFETCH(QString, key);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", 404, R"({"error":"not found"})");
        fx.server.onJson("GET", "/api/clients", 200,
                         R"([{"id":1,"name":"Ana","code":"A1"},)"
                         R"({"id":2,"name":"Bruno","code":"B2","cpf_cnpj":"55","pagamento_id":"31"}])");
        const ReadResult<ClientDetail> read = vk::test::await(fx.dataSource->fetchClientDetail(key));
        QVERIFY(read);
        const ClientDetail& d = read.value();
        QTEST(d.keys(), "keys");
        QTEST(d.value("nome"), "nome");
        if (!d.isEmpty()) QCOMPARE(d.value("pagamento_id"), QStringLiteral("31"));
        const auto search = fx.server.requestsTo("GET", "/api/clients");
        QCOMPARE(search.size(), 1);
        // The search is sent with the key as its text and the larger limit of 500; the payee
        // lookup sends 20.
        QCOMPARE(test_clients_detail::queryOf(search.first()),
                 (test_clients_detail::Query{{"limit", "500"}, {"q", key}}));
    }

    // The register that could not be read is a failure, never the short record of a search: a
    // caller sends a register back whole, and the short one would blank the rest of it.
    void detailFailureIsNoShortRegister_data() {
        QTest::addColumn<int>("status");
        vk::test::addFailureRows();
    }
    void detailFailureIsNoShortRegister() {
        QFETCH(int, status);
        // Declared before the fixture, so it is built first and destroyed last.
        vk::test::FakeClock clock;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/clients/*",
                     [status](const RecordedRequest&) { return vk::test::failingAnswer(status); });
        // This search would find a client for key "7". A wrong fall back to it would therefore
        // yield a record, and the checks below would notice.
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":7,"name":"Joao","code":"J7"}])");
        // The task is started and not awaited, because the test has to move the fake clock while
        // the read is still running. The helper is given the number of register requests so far
        // and a test for completion.
        auto read = vk::test::startTask(fx.dataSource->fetchClientDetail(QStringLiteral("7")));
        QVERIFY(vk::test::finishAfterTimeOuts(
            clock, [&] { return read->done; },
            [&] { return int(fx.server.requestsTo("GET", "/api/clients/7").size()); }, status));
        QVERIFY(!*read->result);
        QCOMPARE(read->result->error(),
                 QStringLiteral("Não foi possível consultar o cadastro do cliente. Tente novamente."));
        QCOMPARE(read->result->failure().statusCode, status);
        // The list path is matched exactly, so the requests to "/api/clients/7" do not count here:
        // the search was not tried at all.
        QVERIFY(fx.server.requestsTo("GET", "/api/clients").isEmpty());
    }

    // With no register under the key, the search that stands in for it is still a read: its
    // failure is one too.
    void detailSearchErrorIsAFailure() {
        DataSourceFixture fx;
        fx.signIn();
        // An array is not a register, so this 200 leads to the search just as a 404 does.
        fx.server.onJson("GET", "/api/clients/*", 200, "[]");
        // The search wants a 200, so 204 is an error with its own status and not an empty list of
        // matches.
        fx.server.onJson("GET", "/api/clients", 204, "");
        const ReadResult<ClientDetail> read = vk::test::await(fx.dataSource->fetchClientDetail("Ana"));
        QVERIFY(!read);
        QCOMPARE(read.failure().statusCode, 204);
    }

    void blankKeysSendNothing() {
        DataSourceFixture fx;
        fx.signIn();
        // Each call has its own way to say "nothing" for a blank key: a successful but empty
        // detail, an empty optional, and false. None of them reaches the server, which matters
        // because an empty key would leave a path without its last segment.
        QVERIFY(vk::test::await(fx.dataSource->fetchClientDetail("  ")).value().isEmpty());
        QVERIFY(!vk::test::await(fx.dataSource->resolveClientPagamentoId(" ")));
        QVERIFY(!vk::test::await(fx.dataSource->deleteClient("")));
        QVERIFY(fx.server.requests.isEmpty());
    }

    // --- Payee of a client ---

    void payeeOfClient_data() {
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<std::optional<qint64>>("payee");
        QTest::addColumn<int>("searches");
        // The register's " 17 " is trimmed and read as 17, and that settles it without a search.
        QTest::newRow("from the register")
            << QByteArray(R"({"id":4,"pagamento_id":" 17 "})") << std::optional<qint64>(17) << 0;
        // Zero is no payee even when it comes as text, so the lookup goes on to the search, which
        // gives 23 for the same client id.
        QTest::newRow("text 0 goes to the search")
            << QByteArray(R"({"id":4,"pagamento_id":"0"})") << std::optional<qint64>(23) << 1;
    }
    void payeeOfClient() {
        QFETCH(QByteArray, detail);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", 200, detail);
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":4,"name":"Ana","pagamento_id":23}])");
        QTEST(vk::test::await(fx.dataSource->resolveClientPagamentoId(" 4 ")), "payee");
        const auto search = fx.server.requestsTo("GET", "/api/clients");
        QTEST(int(search.size()), "searches");
        // The key " 4 " is trimmed before it becomes the search text, and a limit of 20 is sent.
        if (!search.isEmpty())
            QCOMPARE(test_clients_detail::queryOf(search.first()),
                     (test_clients_detail::Query{{"limit", "20"}, {"q", "4"}}));
    }

    void payeeNeverFromAnotherClient() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/*", 404, "{}");
        // The server may return a client that fits the search loosely. Its id and name both differ
        // from the key "Ana", so its payee 77 must be refused; using it would tie the payee to the
        // wrong client.
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":9,"name":"Outro","pagamento_id":77}])");
        QCOMPARE(vk::test::await(fx.dataSource->resolveClientPagamentoId("Ana")), std::optional<qint64>());
    }

    // --- Writes ---

    void upsertBody_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<bool>("withPayee");
        QTest::addColumn<QByteArray>("body");
        // The body is compared byte for byte, so field order counts. Fields the payload lacks are
        // sent as null, except "tipo", which defaults to "cliente". The document goes out as
        // "cpf_cnpj", texts are trimmed, and a blank "observacao" becomes "" and not null.
        const QByteArray fields =
            R"("nome":"Ana","codigo":"A1","cpf_cnpj":"123","telefone":null,"email":"a@b.c","endereco":null,)"
            R"("cidade":null,"estado":null,"cep":null,"observacao":"","tipo":"cliente","imagem":null,)"
            R"("chave_pix":null,"tipo_chave_pix":null,"genero":null,"cliente_desde":null,"apelido":null,)"
            R"("tabela_precos":"Sucata A")";
        QTest::newRow("new client") << std::optional<QString>() << false << QByteArray("{" + fields + "}");
        // An empty id is treated like none: the body has no "id" key.
        QTest::newRow("empty id is new")
            << std::optional<QString>("") << false << QByteArray("{" + fields + "}");
        // Unlike the other texts, the id is not trimmed. "pagamento_id" is sent only when the
        // payload has the key, and then even as null; if it is absent, the body does not mention
        // it.
        QTest::newRow("edit keeps id as given, payee last")
            << std::optional<QString>(" 5 ") << true
            << QByteArray(R"({"id":" 5 ",)" + fields + R"(,"pagamento_id":null})");
    }
    void upsertBody() {
        QFETCH(std::optional<QString>, id);
        QFETCH(bool, withPayee);
        DataSourceFixture fx;
        fx.signIn();
        // A save accepts 201, while the list reads insist on 200.
        fx.server.onJson("POST", "/api/clients/upsert", 201, "{}");
        ClientPayload payload;
        payload.insert("nome", QStringLiteral(" Ana "));
        payload.insert("codigo", QStringLiteral("A1"));
        payload.insert("documento", QStringLiteral("123 "));
        payload.insert("email", QStringLiteral("a@b.c"));
        payload.insert("observacao", QStringLiteral("  "));
        payload.insert("tabela_precos", QStringLiteral("Sucata A"));
        // For the telephone, an explicit empty value and a missing key both end up as null in the
        // body.
        payload.insert("telefone", std::nullopt);
        if (withPayee) payload.insert("pagamento_id", std::nullopt);
        // The last argument skips the confirmation, so the row with an id can run without a
        // scripted answer.
        QVERIFY(vk::test::await(fx.dataSource->upsertClient(payload, id, true)));
        QTEST(fx.server.requestsTo("POST", "/api/clients/upsert").first().body, "body");
    }

    void upsertTypeEmptyStaysEmpty() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/clients/upsert", 200, "{}");
        ClientPayload payload;
        payload.insert("nome", QStringLiteral("Ana"));
        // The default "cliente" replaces a missing key, not an empty value: a type that was
        // cleared must go out as "".
        payload.insert("tipo", QStringLiteral(""));
        QVERIFY(vk::test::await(fx.dataSource->upsertClient(payload)));
        QVERIFY(fx.server.requests.first().body.contains(R"("tipo":"")"));
    }

    void upsertConfirmation_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("ok");
        // The script would refuse, yet the save succeeds, which shows that no question was put.
        // The "edit skipped" row uses the same trick.
        QTest::newRow("new client never asks") << std::optional<QString>() << false << false << 0 << true;
        QTest::newRow("edit asks, approved") << std::optional<QString>("5") << false << true << 1 << true;
        QTest::newRow("edit asks, cancelled") << std::optional<QString>("5") << false << false << 1 << false;
        QTest::newRow("edit skipped") << std::optional<QString>("5") << true << false << 0 << true;
    }
    void upsertConfirmation() {
        QFETCH(std::optional<QString>, id);
        QFETCH(bool, skip);
        QFETCH(bool, approve);
        QFETCH(bool, ok);
        DataSourceFixture fx;
        fx.signIn();
        WriteConfirmationGate::resetForTests();
        // The resolver keeps a copy of this shared pointer, so the gate and the test work on the
        // same object and its count can be read after the save.
        auto context = std::make_shared<vk::test::ScriptedConfirmation>(approve);
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        fx.server.onJson("POST", "/api/clients/upsert", 200, "{}");
        ClientPayload payload;
        payload.insert("nome", QStringLiteral("Ana"));
        QCOMPARE(vk::test::await(fx.dataSource->upsertClient(payload, id, skip)), ok);
        QTEST(context->asked, "asked");
        // A cancelled edit must stop before the network: the save returns false and no request is
        // recorded.
        QCOMPARE(fx.server.requests.size(), ok ? 1 : 0);
    }

    void upsertRefused() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/clients/upsert", 422, R"({"error":"duplicado"})");
        ClientPayload payload;
        payload.insert("nome", QStringLiteral("Ana"));
        // A refusal by the server comes back as false and does not throw. No id is given, so no
        // confirmation comes into play.
        QVERIFY(!vk::test::await(fx.dataSource->upsertClient(payload)));
    }

    void deleteClient_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("204") << 204 << true;
        QTest::newRow("404") << 404 << false;
    }
    void deleteClient() {
        QFETCH(int, status);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("DELETE", "/api/clients/*", status, "");
        // The slashes are encoded and the dots are left alone, so " 12/../x " becomes
        // "12%2F..%2Fx". With raw slashes the ".." could be resolved and the delete aimed at
        // another path.
        QTEST(vk::test::await(fx.dataSource->deleteClient(" 12/../x ")), "ok");
        QCOMPARE(fx.server.requests.first().rawPath, QStringLiteral("/api/clients/12%2F..%2Fx"));
    }

    void nextCode_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("numeric code") << 200 << QByteArray(R"({"code":42})") << "42";
        // A 200 answer without a usable code, whether missing or blank, falls back to "1". The
        // value under another key is not picked up.
        QTest::newRow("no code") << 200 << QByteArray(R"({"next":42})") << "1";
        QTest::newRow("blank code") << 200 << QByteArray(R"({"code":"  "})") << "1";
        // The empty text in the code column marks a row whose read must fail; the test derives the
        // expected ok() from it.
        QTest::newRow("server error") << 503 << QByteArray() << "";
    }
    void nextCode() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/next-code", status, body);
        const ReadResult<QString> read = vk::test::await(fx.dataSource->fetchNextClientCode());
        // A code that could not be asked for is a failure, never a code to save a client with.
        QCOMPARE(read.ok(), !code.isEmpty());
        if (read) QCOMPARE(read.value(), code);
        if (!read)
            QCOMPARE(
                read.error(),
                QStringLiteral("Não foi possível consultar o próximo código de cliente. Tente novamente."));
    }

    // A supplier is looked up at the desk, saved, given a price table, and its statement and
    // credit profile load, all against one server.
    void clientFoundSavedPricedAndItsAccountLoads() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", 200,
                         R"([{"id":41,"nome":"Ferro Velho Silva","codigo":"FVS","pagamento_id":9}])");
        fx.server.onJson("POST", "/api/clients/upsert", 200, R"({"id":41})");
        fx.server.onJson("GET", "/api/clients/41", 200, R"({"id":41,"nome":"Ferro Velho Silva"})");
        fx.server.onJson("POST", "/api/price-tables/assign", 200, "{}");
        fx.server.onJson("GET", "/api/clients/41/account-current", 200,
                         R"({"clienteId":41,"name":"Ferro Velho Silva","saldoContaCorrente":"150,00",)"
                         R"("movimentos":[{"id":1,"tipo_movimento":"ADIANTAMENTO","valor":150}]})");
        fx.server.onJson("GET", "/api/clients/41/credito/perfil", 200,
                         R"({"classificacaoRisco":"B","limites":{"calculadoV2":"2000"}})");

        // The id comes as the number 41 and is kept as the text "41", which is the form that the
        // save below passes on.
        const QList<ContactSummary> found =
            vk::test::await(fx.dataSource->fetchClientSummaries(QStringLiteral("silva")));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id, std::optional<QString>("41"));

        ClientPayload payload;
        payload.insert("nome", found.first().nome);
        payload.insert("telefone", QStringLiteral("11 99999-0000"));
        // With an id this is an edit, which would ask for confirmation, so the question is
        // skipped.
        QVERIFY(vk::test::await(fx.dataSource->upsertClient(payload, found.first().id, true)));

        // The two maps are joined on the table name: client "41" has "Sucata A", and "Sucata A"
        // has id 7. The request carries the name and also the id, under both "tableId" and
        // "tabela_preco_id".
        const OrderedMap<QString> assignments{{QStringLiteral("41"), QStringLiteral("Sucata A")}};
        const OrderedMap<qint64> tableIds{{QStringLiteral("Sucata A"), 7}};
        const PriceTableAssignmentsSaveResult saved =
            vk::test::await(fx.dataSource->saveCounterpartyPriceTableAssignments(assignments, tableIds));
        QVERIFY(saved.failedKeys.isEmpty());
        QCOMPARE(
            fx.server.requestsTo("POST", "/api/price-tables/assign").first().body,
            QByteArray(
                R"({"tabela_precos":"Sucata A","counterparty_id":"41","tableId":7,"tabela_preco_id":7})"));

        const auto statement =
            vk::test::await(fx.dataSource->fetchClientAccountCurrent(QStringLiteral("41")));
        // Two checks in one: the read succeeded, and it holds a statement. The second has to hold
        // before the value is dereferenced.
        QVERIFY(statement && statement.value());
        // The server sent the text "150,00"; the comma is the decimal mark, so the balance is
        // 150.0.
        QCOMPARE(statement.value()->saldoContaCorrente, 150.0);
        QCOMPARE(statement.value()->movimentos.size(), 1);
        const auto profile = vk::test::await(fx.dataSource->fetchCreditoPerfilCliente(QStringLiteral("41")));
        QVERIFY(profile && profile.value());
        QCOMPARE(profile.value()->classificacaoRisco, QStringLiteral("B"));
        // The limit is nested under "limites" and sent as the text "2000"; it arrives as a number
        // directly on the profile.
        QCOMPARE(profile.value()->limiteCalculadoV2, 2000.0);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included here,
// after the full class definition.
VK_TEST_CLASS(ClientsOpsTest)
#include "test_clients_ops.moc"
