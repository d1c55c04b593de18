/*
 * Checks the gate that asks for a typed code before a write goes out: which requests need it, what
 * the question says, and how a yes or a no acts on the request. Table tests call the static rules
 * directly, while the others push a request through the interceptor with pass() and read the
 * questions kept by FakeDialogContext. The grant, the pending question and the resolver are static
 * state shared by the tests, so init() and cleanup() reset them around each one. Virtual time
 * decides when an answer arrives and when a grant lapses.
 */
#include "core/write_confirmation/write_confirmation_gate.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <stdexcept>

// Lets a Body be a column of a test table and be read back with QFETCH. The macro specializes a Qt
// template, so it has to stand at global scope, before the tests that use the type.
Q_DECLARE_METATYPE(vk::http::Body)

using namespace vk;
using http::Body;
using http::HttpError;
using http::HttpErrorKind;
using http::RequestOptions;

namespace test_write_confirmation_gate_detail {

// Stands in for the screen: records each question and answers it, after a virtual-time wait
// when asked to.
class FakeDialogContext : public WriteConfirmationDialogContext {
  public:
    struct Question {
        QString title;
        QString message;
        QString confirmLabel;
    };

    bool mounted = true;
    bool answer = true;
    // Virtual milliseconds before the answer. At 0 the dialog does not suspend, and the question
    // is settled within the call that opened it.
    qint64 delayMs = 0;
    bool fail = false;
    // One entry for each question opened, whatever its outcome, so its size tells how often the
    // user was asked.
    QList<Question> questions;

    bool isMounted() const override { return mounted; }
    // The texts come by value because a coroutine may suspend: references could outlive the
    // caller's strings.
    QCoro::Task<bool> showRandomCodeConfirmDialog(QString title, QString message,
                                                  QString confirmLabel) override {
        Question question;
        question.title = title;
        question.message = message;
        question.confirmLabel = confirmLabel;
        // Recorded before the wait and before the failure, so a test can count a question that is
        // still open, and one that failed is counted too.
        questions.append(question);
        if (delayMs > 0) co_await Clock::instance().sleep(delayMs);
        // Thrown inside the coroutine, so the gate meets it when it awaits the dialog, as it would
        // a screen that fails to open.
        if (fail) throw std::runtime_error("falha ao abrir o diálogo");
        co_return answer;
    }
};

// Leaves baseUrl and extra at their defaults; a test that needs them sets them on the result.
RequestOptions request(const QString& method, const QString& path, Body body = {}) {
    RequestOptions options;
    options.method = method;
    options.path = path;
    options.body = std::move(body);
    return options;
}

Body json(const char* text) {
    return Body::jsonBytes(QByteArray(text));
}

// Form values are text, so an id of eight arrives as "8" and not as a number.
Body form(QList<QPair<QString, QString>> fields) {
    http::MultipartForm f;
    f.fields = std::move(fields);
    return Body::form(std::move(f));
}

// Waits for a request step and rethrows its failure (waiting on the bare task would not end
// when it fails).
struct Outcome {
    // Null when the step ended normally, which means the request may go on.
    std::exception_ptr failure;
};

// Turns a failure into a value, so the task given to test::await ends normally in both cases.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<void> step) {
    Outcome outcome;
    try {
        co_await step;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// Rethrows outside the coroutine, with the original type, so a test can catch HttpError with a
// plain try block.
void finish(QCoro::Task<void>&& step) {
    const Outcome outcome = test::await(outcomeOf(std::move(step)));
    if (outcome.failure) std::rethrow_exception(outcome.failure);
}

// Records the requests that reached the interceptors added after the gate.
class RecordingInterceptor : public http::Interceptor {
  public:
    QStringList seen;
    // Takes note and returns without touching the options, so the request goes on as the gate left
    // it.
    QCoro::Task<void> onRequest(RequestOptions& options, http::HttpClient&) override {
        seen.append(QString(options.method + QLatin1Char(' ') + options.path));
        co_return;
    }
};

}  // namespace test_write_confirmation_gate_detail

class WriteConfirmationGateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Shared with the resolver set in init(), so a test changes the answer, delay or mounted flag
    // here and the gate sees it at the next question.
    std::shared_ptr<test_write_confirmation_gate_detail::FakeDialogContext> m_context;
    std::unique_ptr<http::HttpClient> m_client;
    // One object serves the whole class, as Qt Test runs every slot on the same instance. It can
    // stay because the grant and the pending question are reset through WriteConfirmationGate.
    WriteConfirmationInterceptor m_gate;

    // Runs the gate's request step; true when the request may go on.
    bool pass(RequestOptions options) {
        // onRequest takes the options by reference; the by-value parameter gives it a copy that
        // lives until the step has ended. A refusal leaves here as an exception, so false is not a
        // result: a test that expects one needs a try block.
        test_write_confirmation_gate_detail::finish(m_gate.onRequest(options, *m_client));
        return true;
    }

  private Q_SLOTS:
    void init() {
        // Clears what an earlier test may have left, such as a grant that would let the first
        // write pass without a question.
        WriteConfirmationGate::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_context = std::make_shared<test_write_confirmation_gate_detail::FakeDialogContext>();
        auto context = m_context;
        // The lambda keeps its own shared pointer and does not reach through the test object, so
        // the context lives as long as the resolver does.
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        m_client = std::make_unique<http::HttpClient>(http::ClientOptions{});
    }
    void cleanup() {
        // The gate lets go of its state while the client and the fake clock still exist; the clock
        // goes last.
        WriteConfirmationGate::resetForTests();
        m_client.reset();
        m_clock.reset();
    }

    // Each row gives a request and whether it needs the code. The first rows turn on the method,
    // the next on exempt paths, and the POST rows on the body, since a POST may create a record or
    // change one.
    void protectedRequests_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Body>("body");
        QTest::addColumn<bool>("confirm");

        QTest::newRow("GET") << "GET"
                             << "/api/clients/5" << Body{} << false;
        QTest::newRow("HEAD") << "HEAD"
                              << "/api/clients/5" << Body{} << false;
        QTest::newRow("DELETE client") << "DELETE"
                                       << "/api/clients/5" << Body{} << true;
        // The method is compared without regard to case: "delete" asks just as "DELETE" does.
        QTest::newRow("delete in lower case") << "delete"
                                              << "/api/clients/5" << Body{} << true;
        // The path's case is ignored too when deciding whether to ask.
        QTest::newRow("PUT client, path in upper case")
            << "PUT"
            << "/API/Clients/5" << test_write_confirmation_gate_detail::json(R"({"nome":"A"})") << true;
        QTest::newRow("PATCH cash movement") << "PATCH"
                                             << "/api/caixa/movements/3" << Body{} << true;
        QTest::newRow("OPTIONS") << "OPTIONS"
                                 << "/api/clients/5" << Body{} << false;

        // These paths pass without a code whatever the method. The id 5 in this body would count
        // as an edit elsewhere, as the client row with id 7 shows, so it is the path that exempts
        // it.
        QTest::newRow("POST order with id")
            << "POST"
            << "/api/orders" << test_write_confirmation_gate_detail::json(R"({"id":5})") << false;
        QTest::newRow("PUT order") << "PUT"
                                   << "/api/orders/15"
                                   << test_write_confirmation_gate_detail::json(R"({"id":15})") << false;
        QTest::newRow("DELETE order") << "DELETE"
                                      << "/api/orders/15" << Body{} << false;
        QTest::newRow("DELETE sale") << "DELETE"
                                     << "/api/sales/2" << Body{} << false;
        QTest::newRow("PUT order item") << "PUT"
                                        << "/api/itens-pedido/2" << Body{} << false;
        QTest::newRow("PUT weigher") << "PUT"
                                     << "/api/balanceiro/1" << Body{} << false;
        QTest::newRow("DELETE time clock") << "DELETE"
                                           << "/api/ponto/3" << Body{} << false;
        QTest::newRow("PUT price table") << "PUT"
                                         << "/api/price-tables/2" << Body{} << false;
        QTest::newRow("DELETE inventory session") << "DELETE"
                                                  << "/api/inventory/sessions/3" << Body{} << false;
        // The exemption covers the price of a material and not the material itself:
        // /api/materials/4/price passes, /api/materials/4 asks.
        QTest::newRow("PUT material price") << "PUT"
                                            << "/api/materials/4/price" << Body{} << false;
        // A query after the path must not hide the "/price" ending, or the exemption would be
        // lost.
        QTest::newRow("PUT material price with query") << "PUT"
                                                       << "/api/materials/4/price?x=1" << Body{} << false;
        QTest::newRow("PUT material") << "PUT"
                                      << "/api/materials/4" << Body{} << true;
        QTest::newRow("PUT under auth") << "PUT"
                                        << "/api/auth/password" << Body{} << false;
        QTest::newRow("PUT payment users") << "PUT"
                                           << "/api/usuarios-pagamento/9" << Body{} << false;

        // A POST with no real id creates a record and passes. Zero, blank, null and the word
        // "null" all count as no id, as this row and the four after it show.
        QTest::newRow("POST client id 0")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"id":0,"nome":"A"})") << false;
        // The text is trimmed before it is compared, so " 0 " is read as zero.
        QTest::newRow("POST client id \" 0 \"")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"id":" 0 "})") << false;
        // The word is sent in capitals, so "NULL" must count as null whatever its case.
        QTest::newRow("POST client id \"null\"")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"id":"NULL"})") << false;
        QTest::newRow("POST client id empty")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"id":""})") << false;
        QTest::newRow("POST client id null")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"id":null})") << false;
        QTest::newRow("POST client id 7")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"id":7})") << true;
        // Neither the capital in the key nor the quotes round the number hide the id: {"Id":"7"}
        // is an edit, as {"id":7} is.
        QTest::newRow("POST client Id \"7\"")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"Id":"7"})") << true;
        // An id under another key marks an edit as well, with no plain "id" in the body.
        QTest::newRow("POST client update id")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"({"cliente_id_update":3})")
            << true;
        // The ids inside a list are not looked at: the body must be a map for its keys to count.
        QTest::newRow("POST list body")
            << "POST"
            << "/api/clients" << test_write_confirmation_gate_detail::json(R"([{"id":1}])") << false;
        // The path ends in /alterar, which asks when the body is a map. Here the body is text, and
        // its looking like JSON makes no difference.
        QTest::newRow("POST text body")
            << "POST"
            << "/api/clients/alterar" << Body::text(QStringLiteral("{}")) << false;
        // Form fields follow the same rule as JSON keys: "8" is an edit, and "0" in the next row
        // is a new record.
        QTest::newRow("POST form id 8")
            << "POST"
            << "/api/clients"
            << test_write_confirmation_gate_detail::form({{QStringLiteral("id"), QStringLiteral("8")}})
            << true;
        QTest::newRow("POST form id 0")
            << "POST"
            << "/api/clients"
            << test_write_confirmation_gate_detail::form({{QStringLiteral("id"), QStringLiteral("0")}})
            << false;

        // An item_id alone counts as an edit on other paths, as the /api/epi/entregas row shows. A
        // new stock movement has to name its item, so the collection path is let through.
        QTest::newRow("POST supply movement with item")
            << "POST"
            << "/api/supplies/stock/movements"
            << test_write_confirmation_gate_detail::json(R"({"item_id":4})") << false;
        // With the number 12 after the collection path the exception no longer holds, and the same
        // body asks.
        QTest::newRow("POST supply movement number with item")
            << "POST"
            << "/api/supplies/stock/movements/12"
            << test_write_confirmation_gate_detail::json(R"({"item_id":4})") << true;
        // A new expense item names its item in the same way and passes. Once despesa_id 9 stands
        // beside it, as in the next row, the POST asks.
        QTest::newRow("POST expense with item only")
            << "POST"
            << "/api/expenses/items" << test_write_confirmation_gate_detail::json(R"({"item_id":3})")
            << false;
        QTest::newRow("POST expense with expense id")
            << "POST"
            << "/api/expenses/items"
            << test_write_confirmation_gate_detail::json(R"({"item_id":3,"despesa_id":9})") << true;
        QTest::newRow("POST other path with item")
            << "POST"
            << "/api/epi/entregas" << test_write_confirmation_gate_detail::json(R"({"item_id":3})") << true;

        // The ending of the path marks this as a change although the body holds no id. The map may
        // be empty but must be there: the next row, with no body, passes.
        QTest::newRow("POST empty map to /alterar")
            << "POST"
            << "/api/cadastro/alterar" << test_write_confirmation_gate_detail::json("{}") << true;
        QTest::newRow("POST no body to /alterar") << "POST"
                                                  << "/api/cadastro/alterar" << Body{} << false;
        QTest::newRow("POST map to /estornar")
            << "POST"
            << "/api/caixa/movements/3/estornar" << test_write_confirmation_gate_detail::json("{}") << true;
        // The word upsert in the path does not ask by itself; without an id the record is taken as
        // new.
        QTest::newRow("POST upsert without id")
            << "POST"
            << "/api/clients/upsert" << test_write_confirmation_gate_detail::json(R"({"nome":"A"})") << false;
    }
    void protectedRequests() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Body, body);
        QFETCH(bool, confirm);
        QCOMPARE(WriteConfirmationGate::shouldConfirm(
                     test_write_confirmation_gate_detail::request(method, path, body)),
                 confirm);
    }

    // A request may carry its whole address in baseUrl and leave the path blank. The decision, the
    // area and the wording must then all come from the address: /api/clients/5 gives a question
    // about excluding a client, in the area "financeiro".
    void emptyPathUsesTheFullAddress() {
        RequestOptions options =
            test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"), QStringLiteral("  "));
        options.baseUrl = QStringLiteral("https://servidor.exemplo:5050/api/clients/5");
        QVERIFY(WriteConfirmationGate::shouldConfirm(options));
        QCOMPARE(WriteConfirmationGate::scopeForPath(options.uri().path()), QStringLiteral("financeiro"));
        QCOMPARE(WriteConfirmationGate::describeOperation(options), QStringLiteral("excluir este cliente"));
    }

    void skipWriteConfirmPasses() {
        RequestOptions options = test_write_confirmation_gate_detail::request(
            QStringLiteral("DELETE"), QStringLiteral("/api/clients/5"));
        // The flag travels in the request's extras, so it frees this one request and leaves no
        // grant for the next.
        options.extra.insert(QStringLiteral("skipWriteConfirm"), true);
        QVERIFY(!WriteConfirmationGate::shouldConfirm(options));
        QVERIFY(pass(options));
        // Without the flag this DELETE would ask, as the same path does in the table above.
        QVERIFY(m_context->questions.isEmpty());
    }

    // The area decides which later writes a grant covers, so two paths with the same result here
    // share one code.
    void scopes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("scope");
        QTest::newRow("inventory") << "/api/inventory/adjust"
                                   << "estoque";
        QTest::newRow("materials") << "/api/materials/3"
                                   << "estoque";
        QTest::newRow("clients") << "/api/clients/1"
                                 << "financeiro";
        // The account is recognized in the middle of the path, not just right after /api.
        QTest::newRow("account") << "/api/x/account-current/2"
                                 << "financeiro";
        QTest::newRow("cash, upper case") << "/API/CAIXA/movements"
                                          << "caixa";
        QTest::newRow("skips") << "/api/cacambas/1"
                               << "cacambas";
        // No /api prefix is needed, and the singular "cacamba-alocacao" falls in the same area as
        // "cacambas".
        QTest::newRow("skip allocation") << "/cacamba-alocacao/1"
                                         << "cacambas";
        // A path that matches no area falls to "geral", so those paths share a grant among
        // themselves.
        QTest::newRow("employees") << "/api/employees/3"
                                   << "geral";
    }
    void scopes() {
        QFETCH(QString, path);
        QFETCH(QString, scope);
        QCOMPARE(WriteConfirmationGate::scopeForPath(path), scope);
    }

    // The text completes the question's sentence, "Digite o código abaixo para ...", so it starts
    // with a verb in lower case and has no full stop. The rows compare it letter by letter,
    // accents included.
    void descriptions_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Body>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("delete order") << "DELETE"
                                      << "/api/orders/3" << Body{} << "excluir este pedido";
        // The method's case is ignored in the wording too.
        QTest::newRow("patch order") << "patch"
                                     << "/api/orders/3" << Body{} << "alterar este pedido";
        // The verb of a POST follows the id in its body: 3 gives "alterar", and 0 in the next row
        // gives "gravar".
        QTest::newRow("post order edit")
            << "POST"
            << "/api/orders" << test_write_confirmation_gate_detail::json(R"({"id":3})")
            << "alterar este pedido";
        QTest::newRow("post new order")
            << "POST"
            << "/api/orders" << test_write_confirmation_gate_detail::json(R"({"id":0})")
            << "gravar este pedido";
        QTest::newRow("delete client") << "DELETE"
                                       << "/api/clients/3" << Body{} << "excluir este cliente";
        QTest::newRow("put client") << "PUT"
                                    << "/api/clients/3" << Body{} << "alterar dados do cliente";
        QTest::newRow("delete account entry")
            << "DELETE"
            << "/api/account-current/3" << Body{} << "excluir este lancamento da conta corrente";
        QTest::newRow("put account entry")
            << "PUT"
            << "/api/account-current/3" << Body{} << "alterar lancamento na conta corrente";
        // The path names both a client and the account. The account must win, or the question
        // would speak of excluding the client when just one entry goes.
        QTest::newRow("delete a client's movement") << "DELETE"
                                                    << "/api/clients/3/account-current/entries/15" << Body{}
                                                    << "excluir este lancamento da conta corrente";
        // A reversal is a POST and removes nothing by its method, so it reads as a change to the
        // entry.
        QTest::newRow("reverse a client's movement") << "POST"
                                                     << "/api/clients/3/account-current/entries/15/estornar"
                                                     << Body{} << "alterar lancamento na conta corrente";
        // For cash the wording does not follow the method: a DELETE also reads "alterar
        // movimento". The materials row shows the same.
        QTest::newRow("cash") << "DELETE"
                              << "/api/caixa/movements/3" << Body{} << "alterar movimento no caixa";
        QTest::newRow("skips") << "PUT"
                               << "/api/cacambas/3" << Body{} << "alterar dados de cacamba";
        QTest::newRow("inventory") << "PUT"
                                   << "/api/inventory/3" << Body{} << "alterar dados de inventario/estoque";
        QTest::newRow("materials") << "DELETE"
                                   << "/api/materials/3" << Body{} << "alterar dados de estoque/material";
        QTest::newRow("other delete") << "DELETE"
                                      << "/api/employees/3" << Body{} << "excluir este registro";
        QTest::newRow("other put") << "PUT"
                                   << "/api/employees/3" << Body{} << "alterar este registro";
        // Unlike the decision and the area, the wording compares the path's case. /API/CLIENTS/3
        // asks for a code, but with the general text of a record.
        QTest::newRow("path case as written") << "DELETE"
                                              << "/API/CLIENTS/3" << Body{} << "excluir este registro";
    }
    void descriptions() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Body, body);
        QFETCH(QString, text);
        QCOMPARE(WriteConfirmationGate::describeOperation(
                     test_write_confirmation_gate_detail::request(method, path, body)),
                 text);
    }

    // The grant starts at the first yes, at 0 ms. At 299 999 ms two writes pass on it, and at 300
    // 000 ms the next one asks. Those two writes do not renew it: if they did, the last request
    // would pass and the count would stay at one.
    void askedOnceThenGrantedFor300Seconds() {
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/clients/5"))));
        QCOMPARE(m_context->questions.size(), 1);
        // Refers into the list, so it is read before another question is added, which could move
        // the entries.
        const auto& question = m_context->questions.first();
        QCOMPARE(question.title, QStringLiteral("Confirmar alteração"));
        QCOMPARE(question.message, QStringLiteral("Digite o código abaixo para excluir este cliente."));
        QCOMPARE(question.confirmLabel, QStringLiteral("Confirmar"));
        QCOMPARE(WriteConfirmationGate::grantScope(), std::optional<QString>(QStringLiteral("financeiro")));

        // The same area passes without a code until the grant lapses.
        m_clock->advance(299'999);
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/clients/6"))));
        // Another path and method, but the same area as the clients, so the grant covers it.
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("PUT"),
                                                                  QStringLiteral("/api/account-current/2"))));
        QCOMPARE(m_context->questions.size(), 1);

        m_clock->advance(1);
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/clients/7"))));
        QCOMPARE(m_context->questions.size(), 2);
    }

    // A yes for "caixa" replaces the grant for "financeiro" and does not join it. Going clients,
    // cash, clients within the same instant therefore asks three times.
    void anotherAreaAsksAgainAndMovesTheGrant() {
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/clients/5"))));
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/caixa/movements/2"))));
        QCOMPARE(m_context->questions.size(), 2);
        QCOMPARE(m_context->questions.last().message,
                 QStringLiteral("Digite o código abaixo para alterar movimento no caixa."));
        QCOMPARE(WriteConfirmationGate::grantScope(), std::optional<QString>(QStringLiteral("caixa")));

        // One grant at a time: the clients' area asks again.
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("PUT"),
                                                                  QStringLiteral("/api/clients/5"))));
        QCOMPARE(m_context->questions.size(), 3);
    }

    void declinedCodeRefusesTheRequest() {
        m_context->answer = false;
        const RequestOptions options = test_write_confirmation_gate_detail::request(
            QStringLiteral("DELETE"), QStringLiteral("/api/clients/5"));
        try {
            // pass() works on a copy, so the same options can be sent again further down.
            pass(options);
            // Reached when pass() returns without throwing; QFAIL then records the failure and
            // leaves the test.
            QFAIL("a declined code must refuse the request");
        } catch (const HttpError& error) {
            // The kind tells a user's refusal apart from a dialog that failed, which comes as
            // unknown.
            QCOMPARE(error.kind(), HttpErrorKind::cancel);
            QCOMPARE(error.message(), QStringLiteral("Gravação cancelada pelo usuário."));
            // The error carries the request it refused, so a caller can tell which write was
            // stopped.
            QCOMPARE(error.request().path, options.path);
        }
        QVERIFY(!WriteConfirmationGate::grantScope());
        // Nothing was granted: the next write of the area asks again.
        m_context->answer = true;
        QVERIFY(pass(options));
        QCOMPARE(m_context->questions.size(), 2);
    }

    // A dialog that breaks must not count as a yes: the write is refused, with the dialog's own
    // message and the original exception kept as the cause.
    void failingDialogRefusesAsUnknown() {
        m_context->fail = true;
        try {
            pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                              QStringLiteral("/api/clients/5")));
            QFAIL("a failing dialog must refuse the request");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpErrorKind::unknown);
            QVERIFY(error.message().contains(QStringLiteral("falha ao abrir o diálogo")));
            QVERIFY(error.cause());
        }
        // The failed question is no longer pending: the next one is shown afresh.
        m_context->fail = false;
        // If the failed question were still held as pending, this write would wait on it or fail
        // with it and the count would stay at one.
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/clients/5"))));
        QCOMPARE(m_context->questions.size(), 2);
    }

    // Three ways of having nowhere to ask: no resolver, a resolver that gives null, and a context
    // whose screen is gone.
    void noScreenLetsTheWriteThrough_data() {
        QTest::addColumn<int>("setup");
        QTest::newRow("no resolver") << 0;
        QTest::newRow("resolver without context") << 1;
        QTest::newRow("context no longer mounted") << 2;
    }
    // With nowhere to ask, the write goes on and is not held. It leaves no grant, so once a screen
    // exists the next write of the area asks.
    void noScreenLetsTheWriteThrough() {
        QFETCH(int, setup);
        if (setup == 0) WriteConfirmationGate::setDialogContextResolver(nullptr);
        if (setup == 1)
            WriteConfirmationGate::setDialogContextResolver(
                [] { return std::shared_ptr<WriteConfirmationDialogContext>(); });
        if (setup == 2) m_context->mounted = false;
        QVERIFY(pass(test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                  QStringLiteral("/api/clients/5"))));
        QVERIFY(m_context->questions.isEmpty());
        QVERIFY(!WriteConfirmationGate::grantScope());
    }

    void concurrentRequestsShareOneQuestion_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void concurrentRequestsShareOneQuestion() {
        QFETCH(bool, answer);
        m_context->answer = answer;
        // Keeps the question open for a virtual second, so that the second request arrives while
        // it is pending.
        m_context->delayMs = 1000;
        // Both options are named variables because the suspended steps hold references to them
        // until they finish.
        RequestOptions first = test_write_confirmation_gate_detail::request(QStringLiteral("DELETE"),
                                                                            QStringLiteral("/api/clients/1"));
        // A different area on purpose: a request that finds a question open waits for its answer,
        // whichever area it belongs to.
        RequestOptions second = test_write_confirmation_gate_detail::request(
            QStringLiteral("DELETE"), QStringLiteral("/api/caixa/movements/2"));
        // A step runs as soon as it is called, up to its first wait, so the first request opens
        // the question and the second finds it open. The order of these two lines decides which
        // area is granted.
        auto firstStep = m_gate.onRequest(first, *m_client);
        auto secondStep = m_gate.onRequest(second, *m_client);
        QCOMPARE(m_context->questions.size(), 1);
        // Neither request may go on before the answer, so both tasks must still be waiting.
        QVERIFY(!firstStep.isReady());
        QVERIFY(!secondStep.isReady());

        // Reaches the end of the dialog's delay exactly, which gives the one answer to both steps.
        m_clock->advance(1000);
        int refused = 0;
        // Each step is finished on its own, so a refusal of the first does not keep the second
        // from being checked.
        for (auto* step : {&firstStep, &secondStep}) {
            try {
                test_write_confirmation_gate_detail::finish(std::move(*step));
            } catch (const HttpError& error) {
                QCOMPARE(error.message(), QStringLiteral("Gravação cancelada pelo usuário."));
                ++refused;
            }
        }
        // A no refuses both requests and a yes lets both pass; one of each would mean they did not
        // share the answer.
        QCOMPARE(refused, answer ? 0 : 2);
        QCOMPARE(m_context->questions.size(), 1);
        // A yes grants the area of the request that opened the question.
        if (answer)
            QCOMPARE(WriteConfirmationGate::grantScope(),
                     std::optional<QString>(QStringLiteral("financeiro")));
        else
            QVERIFY(!WriteConfirmationGate::grantScope());
    }

    void attachedGateHoldsTheRequestBeforeTheWire_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void attachedGateHoldsTheRequestBeforeTheWire() {
        QFETCH(bool, answer);
        m_context->answer = answer;
        test::FakeApiServer server;
        // The server would accept the DELETE, so a missing request can only come from the gate.
        server.onJson(QStringLiteral("DELETE"), QStringLiteral("/api/clients/5"), 200, "{}");
        http::ClientOptions clientOptions;
        clientOptions.baseUrl = server.baseUrl();
        http::HttpClient client(clientOptions);
        // Attached before the recorder, as the order of the interceptors is what this test checks.
        WriteConfirmationGate::attachTo(client);
        auto later = std::make_shared<test_write_confirmation_gate_detail::RecordingInterceptor>();
        client.addInterceptor(later);

        // Kept outside the try block so that one set of checks serves both rows: empty after a
        // yes, filled after a no.
        std::optional<HttpError> refusal;
        try {
            const http::HttpResponse response = test::await(client.del(QStringLiteral("/api/clients/5")));
            QCOMPARE(response.statusCode, 200);
        } catch (const HttpError& error) {
            refusal = error;
        }
        QCOMPARE(m_context->questions.size(), 1);
        // Counts what arrived at the server: an error given to the caller would not by itself
        // prove that the write was held back.
        QCOMPARE(server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/clients/5")).size(),
                 answer ? 1 : 0);
        // The gate's step runs first: a refused request reaches no later interceptor.
        QCOMPARE(later->seen, answer ? QStringList{QStringLiteral("DELETE /api/clients/5")} : QStringList{});
        QCOMPARE(refusal.has_value(), !answer);
        if (refusal) {
            QCOMPARE(refusal->kind(), HttpErrorKind::cancel);
            QCOMPARE(refusal->message(), QStringLiteral("Gravação cancelada pelo usuário."));
        }
    }

    // A second attach to the same client changes nothing and returns false, which keeps one write
    // from passing two gates. The mark belongs to the client and not to the process, so another
    // client still gets its own.
    void attachesOncePerClient() {
        http::HttpClient other{http::ClientOptions{}};
        QVERIFY(WriteConfirmationGate::attachTo(*m_client));
        QVERIFY(!WriteConfirmationGate::attachTo(*m_client));
        QVERIFY(WriteConfirmationGate::attachTo(other));
    }
};

VK_TEST_CLASS(WriteConfirmationGateTest)
#include "test_write_confirmation_gate.moc"
