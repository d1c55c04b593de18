/*
 * Drives the notification bell's controller against scripted sources and checks the state it
 * exposes: the badge total, the reminder rows, the link built for a reminder and the error kept
 * after a failed read. Most tests build the controller from sources(), await reload() and read
 * state(). Two replace the reminder source with the real data source over a fake server, so that
 * request, parsing and failure handling are covered too. The permission set in init() must be in
 * place before a controller is built.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/notifications/controller/notification_bell_controller.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>
#include <QUrlQuery>

#include <stdexcept>

using namespace vk;

namespace {

JsonObject parsed(const char* text) {
    return JsonObject(Json::parse(text));
}

// Shared with the count sources by pointer, so a test can change the numbers or switch on fail
// between two reloads. It has to outlive the controller that holds those sources.
struct Counts {
    int orders = 0;
    int payees = 0;
    bool fail = false;
};

// Builds the controller's three inputs. The reminders callable runs again on each fetch, and its
// JSON goes through LembretesPagamento::fromJson, so tests exercise the tolerant parsing and not
// ready-made rows. An empty callable is accepted here but must be replaced before a reload, since
// calling it would throw std::bad_function_call.
NotificationBellController::Sources sources(std::function<JsonObject()> reminders, Counts* counts) {
    NotificationBellController::Sources s;
    // The answer as the data source reads it at the door.
    s.fetchReminders = [reminders]() -> QCoro::Task<ReadResult<LembretesPagamento>> {
        co_return LembretesPagamento::fromJson(reminders());
    };
    s.countPendingSync = [counts]() -> QCoro::Task<int> {
        // Thrown inside a coroutine, so the error is stored in the task and surfaces where the
        // controller awaits it, not at the call that creates the task.
        if (counts->fail) throw std::runtime_error("locked");
        co_return counts->orders;
    };
    s.countPendingPagamentoSync = [counts]() -> QCoro::Task<int> {
        if (counts->fail) throw std::runtime_error("locked");
        co_return counts->payees;
    };
    return s;
}

// Only the id is filled in, because the badge counts items and dismiss() finds them by id.
InAppNotificationItem notice(const QString& id) {
    InAppNotificationItem item;
    item.id = id;
    return item;
}

}  // namespace

// Qt Test runs the private slots as tests, once per row where a slot with the same name plus _data
// fills a table. init() and cleanup() wrap every such run.
class NotificationBellControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Grants the one right the bell asks for. noBellWithoutTheRight overrides this with an empty
    // set before it builds its controller.
    void init() {
        PermissionService::setFromLogin(false, {QStringLiteral("sistema.icone_notificacoes")}, true,
                                        QStringLiteral("operador"));
    }
    // The permissions are static state, so without the reset they would carry over into whichever
    // test runs next.
    void cleanup() { PermissionService::resetForTests(); }

    void theBadgeAddsRemindersNoticesAndOfflineSends() {
        InAppNotificationCenter center;
        Counts counts{2, 1};
        NotificationBellController bell(
            center,
            sources([] { return parsed(R"({"count":"4","reminders":[{"nome":"Ana"},7,"x"]})"); }, &counts));
        // Checked ahead of the first reload: the right is already reflected in the state once the
        // controller is built.
        QVERIFY(bell.state().allowed);
        test::await(bell.reload());
        QCOMPARE(bell.state().reminderCount, 4);
        QCOMPARE(bell.state().reminders.size(), 1);  // only objects count
        QCOMPARE(bell.state().badgeCount(), 4 + 2 + 1);
        center.push(notice(QStringLiteral("n1")));
        // No reload in between: the pushed notice alone moves the badge from 7 to 8, and
        // dismissing it brings back 7.
        QCOMPARE(bell.state().badgeCount(), 8);
        bell.dismiss(QStringLiteral("n1"));
        QCOMPARE(bell.state().badgeCount(), 7);
        QVERIFY(!bell.state().loading);
    }

    void badAnswersKeepOrZeroTheCounts_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("text count") << R"({"count":"4","reminders":[]})" << 4 << 0;
        // The count is not derived from the list: text that is no number gives 0 even though one
        // row was read.
        QTest::newRow("unreadable count") << R"({"count":"quatro","reminders":[{"nome":"a"}]})" << 0 << 1;
        // An object where the array belongs yields no rows, and the missing count reads as 0.
        QTest::newRow("no count") << R"({"reminders":{"nome":"a"}})" << 0 << 0;
        QTest::newRow("number count") << R"({"count":2})" << 2 << 0;
    }
    void badAnswersKeepOrZeroTheCounts() {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QFETCH(int, rows);
        InAppNotificationCenter center;
        Counts counts;
        // The lambda captures these bytes by value, so the pointer it hands to parsed() stays
        // valid whenever the source is called.
        const QByteArray bytes = answer.toUtf8();
        NotificationBellController bell(center,
                                        sources([bytes] { return parsed(bytes.constData()); }, &counts));
        test::await(bell.reload());
        QCOMPARE(bell.state().reminderCount, count);
        QCOMPARE(bell.state().reminders.size(), rows);
    }

    void failingOfflineCountsKeepTheOldValues() {
        InAppNotificationCenter center;
        Counts counts{3, 0};
        NotificationBellController bell(center, sources([] { return JsonObject(); }, &counts));
        test::await(bell.reload());
        QCOMPARE(bell.state().pendingOfflineOrders, 3);
        // Both count sources now throw. The second reload must still finish normally, because
        // await() would pass an escaping exception on to the test.
        counts.fail = true;
        test::await(bell.reload());
        QCOMPARE(bell.state().pendingOfflineOrders, 3);
    }

    // A location exists only if the reminder has a codigo field. If that field cannot be read as a
    // number, codigo_funcionario stands in, and 0 is used when neither gives one. The optional
    // parameters follow in a fixed order.
    void registrarLocation_data() {
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("location");
        // codigo_funcionario does not open a link by itself; it only replaces a codigo that is
        // present but unreadable.
        QTest::newRow("no codigo") << R"({"nome":"Ana","codigo_funcionario":7})"
                                   << "";
        QTest::newRow("codigo") << R"({"codigo":12})"
                                << "/sales/employees?open_payment_for=12";
        QTest::newRow("codigo not a number") << R"({"codigo":"abc","codigo_funcionario":7})"
                                             << "/sales/employees?open_payment_for=7";
        QTest::newRow("codigo as text") << R"({"codigo":" 15 "})"
                                        << "/sales/employees?open_payment_for=15";
        QTest::newRow("neither readable") << R"({"codigo":"x"})"
                                          << "/sales/employees?open_payment_for=0";
        QTest::newRow("everything")
            << R"({"codigo":3,"id":"44","valor_previsto":1500.5,"data_vencimento":"2026-01-20"})"
            << "/sales/"
               "employees?open_payment_for=3&lembrete_id=44&valor_previsto=1500.5&data_vencimento=2026-01-20";
        // An unreadable id drops lembrete_id from the query altogether instead of sending 0.
        QTest::newRow("unreadable id") << R"({"codigo":3,"id":"x"})"
                                       << "/sales/employees?open_payment_for=3";
    }
    void registrarLocation() {
        QFETCH(QString, reminder);
        QFETCH(QString, location);
        const auto got = NotificationBellController::registrarLocationFor(
            LembretePagamento::fromJson(parsed(reminder.toUtf8().constData())));
        // A reminder without a link returns no value, which value_or turns into the empty text
        // used in the table.
        QCOMPARE(got.value_or(QString()), location);
    }

    // Date and amount are shown as the server wrote them: 1500.0 keeps its decimal and gets no
    // currency format. There is no codigo either, so the row has no location.
    void subtitleShowsDateAndAmountAsReceived() {
        InAppNotificationCenter center;
        Counts counts;
        NotificationBellController bell(
            center,
            sources(
                [] {
                    return parsed(
                        R"({"count":1,"reminders":[{"nome":"Ana","nextPaymentDate":"20/01","nextPaymentAmount":1500.0}]})");
                },
                &counts));
        test::await(bell.reload());
        QCOMPARE(bell.state().reminders.first().nome, QStringLiteral("Ana"));
        QCOMPARE(bell.state().reminders.first().subtitle, QStringLiteral("20/01 — 1500.0"));
        QVERIFY(!bell.state().reminders.first().registrarLocation);
    }

    void noBellWithoutTheRight() {
        PermissionService::setFromLogin(false, {}, true, QStringLiteral("operador"));
        InAppNotificationCenter center;
        Counts counts;
        int loads = 0;
        auto s = sources([] { return JsonObject(); }, &counts);
        // Replaces the scripted source with one that counts its calls, so a fetch that should not
        // happen becomes visible.
        s.fetchReminders = [&loads]() -> QCoro::Task<ReadResult<LembretesPagamento>> {
            ++loads;
            co_return LembretesPagamento();
        };
        NotificationBellController bell(center, s);
        bell.start();
        // Gives a load queued by start() the chance to run; without it, zero loads could just mean
        // that the load had not begun yet.
        QCoreApplication::processEvents();
        QVERIFY(!bell.state().allowed);
        QCOMPARE(loads, 0);
    }

    // The reminders come from the server's reminders query.
    void remindersFromTheServer() {
        test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(QStringLiteral("GET"), QStringLiteral("/api/employees/reminders"), 200,
                         R"({"count":1,"reminders":[{"nome":"Ana","codigo":5}]})");
        InAppNotificationCenter center;
        Counts counts;
        // The empty reminders callable is a placeholder, replaced on the next line before a reload
        // can reach it.
        NotificationBellController::Sources s = sources({}, &counts);
        s.fetchReminders = [&fx] { return fx.dataSource->fetchEmployeeReminders(); };
        NotificationBellController bell(center, s);
        test::await(bell.reload());
        QCOMPARE(bell.state().reminderCount, 1);
        QCOMPARE(bell.state().reminders.first().registrarLocation.value_or(QString()),
                 QStringLiteral("/sales/employees?open_payment_for=5"));
        const auto requests =
            fx.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/employees/reminders"));
        QCOMPARE(requests.size(), 1);
    }

    // Reminders that could not be read are no "nothing due": the reminders and the count shown
    // stay, and the state says why; an answer afterwards replaces them and clears it.
    void unreadRemindersKeepTheOldOnes_data() {
        QTest::addColumn<int>("status");
        // The shared failure rows are joined by a row with status 200, which proves that a good
        // answer does clear the old reminders.
        test::addFailureRows();
        QTest::newRow("server answers") << 200;
    }
    void unreadRemindersKeepTheOldOnes() {
        QFETCH(int, status);
        test::FakeClock clock;
        test::DataSourceFixture fx;
        fx.signIn();
        int asked = 0;
        fx.server.on("GET", "/api/employees/reminders", [&asked, status](const test::RecordedRequest&) {
            // The first request always succeeds, so there is something on screen to lose; the
            // row's status applies from the second request on.
            if (++asked == 1)
                return test::FakeResponse::json(200,
                                                R"({"count":1,"reminders":[{"nome":"Ana","codigo":5}]})");
            if (status != 200) return test::failingAnswer(status);
            return test::FakeResponse::json(200, R"({"count":0,"reminders":[]})");
        });
        InAppNotificationCenter center;
        Counts counts;
        NotificationBellController::Sources s = sources({}, &counts);
        s.fetchReminders = [&fx] { return fx.dataSource->fetchEmployeeReminders(); };
        NotificationBellController bell(center, s);
        test::await(bell.reload());
        QCOMPARE(bell.state().reminderCount, 1);
        // Started without waiting, because a read that times out finishes only when the fake clock
        // is moved on. The request counter passed below subtracts the first reload's request, so
        // it covers this reload alone.
        auto again = test::startTask(test::finished(QCoro::Task<void>(bell.reload())));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return again->done; }, [&] { return asked - 1; }, status));
        QVERIFY(!bell.state().loading);
        if (status == 200) {
            QCOMPARE(bell.state().reminderCount, 0);
            QVERIFY(bell.state().reminders.isEmpty());
            QVERIFY(!bell.state().remindersError);
            QVERIFY(bell.state().nothingToShow());
            return;
        }
        QCOMPARE(bell.state().reminderCount, 1);
        QCOMPARE(bell.state().reminders.size(), 1);
        QCOMPARE(bell.state().remindersError,
                 std::optional<QString>(QStringLiteral(
                     "Não foi possível consultar os lembretes de pagamento. Tente novamente.")));
        // A failed read counts as something to show, so the bell does not claim that nothing is
        // due.
        QVERIFY(!bell.state().nothingToShow());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
VK_TEST_CLASS(NotificationBellControllerTest)
#include "test_notification_bell_controller.moc"
