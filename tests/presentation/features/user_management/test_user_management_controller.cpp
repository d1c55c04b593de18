/*
 * Runs the user management controller against a fake HTTP server and checks the state it publishes
 * and the requests it sends. A load replaces the user list, or keeps it and sets an error text; a
 * search reloads with the typed text; a write returns nothing on success and the message to show
 * on failure. Controller, data source and server are wired together for each test, so no state
 * passes between tests. Calls that return a task are awaited, while a search starts its load in
 * the background and has to be waited for by polling.
 */
#include "core/http/http_client.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// Counts the answers the client has read, so a test knows a stale one has arrived.
struct AnswerCounter : http::Interceptor {
    // Raised once per response that passes through the client, whether or not the controller then
    // uses it.
    int answers = 0;
    QCoro::Task<void> onResponse(http::HttpResponse&, http::HttpClient&) override {
        ++answers;
        co_return;
    }
};

// The members are built in this order because each needs the one before: the source takes the
// server's address and the controller takes the source. They are destroyed in reverse, so the
// controller goes before the server.
struct Harness {
    DataSourceFixture fx;
    std::shared_ptr<UserManagementDataSource> source =
        std::make_shared<UserManagementDataSource>(fx.server.baseUrl());
    UserManagementController controller{source};

    // Sets the answer for the list route. A test calls it again to change what the next load
    // receives.
    void users(const QByteArray& list) { fx.server.onJson("GET", "/user_management/users", 200, list); }
    // Counts list loads alone; a create uses the same path but is a POST, so it does not enter
    // this number.
    int listRequests() const { return fx.server.requestsTo("GET", "/user_management/users").size(); }
};
}  // namespace

class UserManagementControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initialState() {
        Harness h;
        // The flag is true before any load has begun, so a view built on this state starts out as
        // loading and not as an empty list.
        QVERIFY(h.controller.state().isLoading);
        QVERIFY(h.controller.state().users.isEmpty());
        QCOMPARE(h.controller.state().searchQuery, QString());
        QCOMPARE(h.controller.state().errorMessage, std::nullopt);
        QCOMPARE(h.listRequests(), 0);  // the plain constructor does not load
    }

    void createdControllerLoadsAtOnce() {
        Harness h;
        h.users(R"({"users":[{"usuario":"ana"}]})");
        // This is a second controller on the harness's source. The harness's own one stays idle,
        // so the list comes from the load started here.
        auto controller = UserManagementController::createLoading(h.source);
        QTRY_VERIFY(!controller->state().isLoading);
        QCOMPARE(controller->state().users.size(), 1);
    }

    void loadAndFail() {
        Harness h;
        h.users(R"({"users":[{"usuario":"ana"},{"usuario":"bia"}]})");
        vk::test::await(h.controller.loadUsers());
        QCOMPARE(h.controller.state().users.size(), 2);
        QVERIFY(!h.controller.state().isLoading);

        // The failure arrives with status 200 and an error field in the body, so the status alone
        // does not tell a good load from a bad one.
        h.users(R"({"error":"Sem permissão para listar."})");
        vk::test::await(h.controller.loadUsers());
        QCOMPARE(h.controller.state().errorMessage,
                 std::optional<QString>(QStringLiteral("Sem permissão para listar.")));
        QVERIFY(!h.controller.state().isLoading);
        QCOMPARE(h.controller.state().users.size(), 2);  // a failed load keeps the list

        // An empty list is a valid result: it replaces the two users kept so far, and the success
        // also clears the earlier error text.
        h.users(R"({"users":[]})");
        vk::test::await(h.controller.loadUsers());
        QCOMPARE(h.controller.state().errorMessage, std::nullopt);
        QVERIFY(h.controller.state().users.isEmpty());
    }

    void searchKeepsTheTextAndReloads() {
        Harness h;
        h.users(R"({"users":[]})");
        // The state keeps the text as typed, blanks included, so the search field does not change
        // under the user; the request carries the trimmed "Ana".
        h.controller.updateSearch(QStringLiteral("  Ana "));
        QCOMPARE(h.controller.state().searchQuery, QStringLiteral("  Ana "));
        // updateSearch returns before its request is out, so the test first waits for the request
        // to arrive and then for the load to end.
        QTRY_COMPARE(h.listRequests(), 1);
        QTRY_VERIFY(!h.controller.state().isLoading);
        QCOMPARE(h.fx.server.requests.first().query.queryItemValue(QStringLiteral("search")),
                 QStringLiteral("Ana"));
    }

    // Three searches typed one after another; the server answers the second, then the third,
    // then the first. Only the third one's list stays.
    void onlyTheLatestSearchIsApplied() {
        // The harness is not used here because the data source needs the counting interceptor when
        // it is built.
        DataSourceFixture fx;
        auto counter = std::make_shared<AnswerCounter>();
        UserManagementController controller{std::make_shared<UserManagementDataSource>(
            fx.server.baseUrl(), std::vector<std::shared_ptr<http::Interceptor>>{counter})};
        // Gives the two locals the member names of the harness, so the body below reads like the
        // other tests.
        struct {
            DataSourceFixture& fx;
            UserManagementController& controller;
        } h{fx, controller};
        // The answer carries the search text back as the user's login, so the list in the state
        // shows which request it came from: "an" yields one user called "an".
        h.fx.server.on("GET", "/user_management/users", [](const RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("search"));
            FakeResponse answer =
                FakeResponse::json(200, R"({"users":[{"usuario":")" + q.toUtf8() + R"("}]})");
            // A held answer stays at the server until the test releases it, which is what lets the
            // test choose the order of arrival.
            answer.held = true;
            return answer;
        });
        h.controller.updateSearch(QStringLiteral("a"));
        h.controller.updateSearch(QStringLiteral("an"));
        h.controller.updateSearch(QStringLiteral("ana"));
        // The three requests must be waiting at the server before the first release, or the order
        // set up below would mean nothing.
        QTRY_COMPARE(h.fx.server.heldCount(), 3);
        // Finds a request by its search text, since the order of arrival need not be the order of
        // typing. The position among the list requests serves as the index for the release, which
        // fits because this test's requests all go to the list route.
        auto heldFor = [&](const QString& q) {
            const auto requests = h.fx.server.requestsTo("GET", "/user_management/users");
            for (int i = 0; i < requests.size(); ++i)
                if (requests[i].query.queryItemValue(QStringLiteral("search")) == q) return i;
            return -1;
        };
        // The spy starts after the three searches, so the changes they made to the state are not
        // counted.
        QSignalSpy changed(&h.controller, &UserManagementController::stateChanged);
        h.fx.server.releaseHeld(heldFor(QStringLiteral("an")));
        // Waits until the client has read the outdated answer. Without this the checks below could
        // pass simply because nothing had arrived yet.
        QTRY_COMPARE(counter->answers, 1);
        QCoreApplication::processEvents();
        // The answer for "an" was dropped whole: it neither filled the list nor ended the loading,
        // since the load for "ana" is still out.
        QVERIFY(h.controller.state().isLoading);
        QVERIFY(h.controller.state().users.isEmpty());
        h.fx.server.releaseHeld(heldFor(QStringLiteral("ana")));
        QTRY_VERIFY(!h.controller.state().isLoading);
        QCOMPARE(h.controller.state().users.size(), 1);
        QCOMPARE(h.controller.state().users.first().usuarioLogin, QStringLiteral("ana"));
        // The oldest search answers last, when nothing is loading any more; it must not overwrite
        // the finished list.
        h.fx.server.releaseHeld(heldFor(QStringLiteral("a")));
        QTRY_COMPARE(counter->answers, 3);
        QCoreApplication::processEvents();
        QCOMPARE(h.controller.state().users.first().usuarioLogin, QStringLiteral("ana"));
        QCOMPARE(h.controller.state().searchQuery, QStringLiteral("ana"));
        // Just the answer for "ana" changed the state; the two outdated ones did not even signal.
        QCOMPARE(changed.count(), 1);
    }

    // The last column is the number of list loads expected after the write. A password reset
    // alters nothing the list shows, so it expects none.
    void writesReloadOnSuccess_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("reloads");
        QTest::newRow("create") << 0 << "POST"
                                << "/user_management/users" << 1;
        QTest::newRow("update") << 1 << "PUT"
                                << "/user_management/users/3" << 1;
        QTest::newRow("delete") << 2 << "DELETE"
                                << "/user_management/users/3" << 1;
        QTest::newRow("reset password") << 3 << "POST"
                                        << "/user_management/users/3/reset_password" << 0;
    }
    void writesReloadOnSuccess() {
        QFETCH(int, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, reloads);
        Harness h;
        h.users(R"({"users":[{"usuario":"ana"}]})");
        h.fx.server.onJson(method, path, 200, R"({"status":"ok"})");
        // Success is an empty optional, so the start value is a text: the comparison below then
        // proves that the write ran and reported success.
        std::optional<QString> result = QStringLiteral("not run");
        switch (operation) {
            case 0:
                result = vk::test::await(
                    h.controller.createUser(QStringLiteral("ana"), QStringLiteral("pw"), QString()));
                break;
            case 1:
                result = vk::test::await(h.controller.updateUser(3, QStringLiteral("ana"), QString()));
                break;
            case 2:
                result = vk::test::await(h.controller.deleteUser(3, QStringLiteral("pw")));
                break;
            default:
                result = vk::test::await(h.controller.resetPassword(3, QStringLiteral("nova")));
                break;
        }
        QCOMPARE(result, std::nullopt);
        QCOMPARE(h.fx.server.requestsTo(method, path).size(), 1);
        // Checked straight after the awaited write, without polling: the reload's request has gone
        // out by the time the write's task ends.
        QCOMPARE(h.listRequests(), reloads);
        if (reloads) QCOMPARE(h.controller.state().users.size(), 1);
    }

    // The first row is a refusal by the server; the other three are inputs rejected with texts
    // that the server was not given.
    void writeFailuresGiveTheText_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("create refused") << 0 << "Usuário já existe.";
        QTest::newRow("create validation") << 1 << "Informe usuário e senha.";
        QTest::newRow("delete validation") << 2 << "Informe a senha do usuário.";
        QTest::newRow("reset validation") << 3 << "Informe uma senha válida.";
    }
    void writeFailuresGiveTheText() {
        QFETCH(int, operation);
        QFETCH(QString, message);
        Harness h;
        // A 409 whose error text has to reach the caller unchanged. Creating a user is the one
        // operation given an answer here.
        h.fx.server.onJson("POST", "/user_management/users", 409, R"({"error":"Usuário já existe."})");
        std::optional<QString> result;
        switch (operation) {
            case 0:
                result = vk::test::await(
                    h.controller.createUser(QStringLiteral("ana"), QStringLiteral("pw"), QString()));
                break;
            case 1:
                result = vk::test::await(
                    h.controller.createUser(QStringLiteral(""), QStringLiteral("pw"), QString()));
                break;
            case 2:
                // A password of blanks counts as missing.
                result = vk::test::await(h.controller.deleteUser(3, QStringLiteral(" ")));
                break;
            default:
                result = vk::test::await(h.controller.resetPassword(3, QString()));
                break;
        }
        QCOMPARE(result, std::optional<QString>(message));
        // A failed write leaves the list as it is and does not load it again.
        QCOMPARE(h.listRequests(), 0);
    }
};

VK_TEST_CLASS(UserManagementControllerTest)
#include "test_user_management_controller.moc"
