/*
 * Drives EmployeesController against a fake HTTP server and checks both the requests it sends and
 * the state it shows. Before each test, init signs in a fixture and builds the controller on its
 * data source; cleanup waits for pending work and then takes them down in reverse. The default
 * list handler answers from m_pages by the offset asked for, so a test fills pages, loads, and
 * then reads the controller's state and the server's record of requests.
 */
#include "core/io/pending_io.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace employees_controller_test_detail {

// Optional fields are left out of the object when empty, so a row made without a status has no
// such key; the payment test relies on that row being accepted.
QJsonObject person(int code, const QString& name, const QString& doc = {}, const QString& city = {},
                   const QString& status = {}) {
    QJsonObject o{{"codigo", code}, {"nome", name}};
    if (!doc.isEmpty()) o.insert("cpf_cnpj", doc);
    if (!city.isEmpty()) o.insert("cidade", city);
    if (!status.isEmpty()) o.insert("status", status);
    return o;
}

QByteArray list(const QJsonArray& items) {
    return QJsonDocument(items).toJson(QJsonDocument::Compact);
}

QList<qint64> codes(const QList<Employee>& list) {
    QList<qint64> out;
    for (const Employee& e : list) out.append(e.codigo.value_or(-1));
    return out;
}

// Gives a task without a result a true one. The task is taken by value, so it lives in this
// coroutine's frame until it has finished.
QCoro::Task<bool> runVoid(QCoro::Task<void> task) {
    co_await task;
    co_return true;
}

}  // namespace employees_controller_test_detail

class EmployeesControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataSourceFixture> m_fx;
    std::unique_ptr<EmployeesController> m_controller;
    // Pages the fake server hands out by offset.
    QMap<int, QJsonArray> m_pages;

    void load(std::optional<QString> q = std::nullopt, bool reset = true) {
        test::await(m_controller->loadEmployees(q, reset));
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<DataSourceFixture>();
        m_fx->signIn();
        m_pages.clear();
        // m_pages is read when a request arrives, so a test can change pages after init. An offset
        // with no entry gives an empty array.
        m_fx->server.on("GET", "/api/employees", [this](const RecordedRequest& r) {
            const int offset = r.query.queryItemValue("offset").toInt();
            return FakeResponse::json(200, employees_controller_test_detail::list(m_pages.value(offset)));
        });
        m_controller = std::make_unique<EmployeesController>(*m_fx->dataSource);
    }
    void cleanup() {
        // Work still running has to end before the objects it uses are destroyed, and the
        // controller goes before the fixture whose data source it was given.
        QTRY_COMPARE(PendingIo::count(), 0);
        m_controller.reset();
        m_fx.reset();
    }

    // The offset counts the rows received, 0 to 50 to 51, and the next request starts there. A
    // short page does not end the paging; the empty one at offset 51 does, and a further call must
    // then send nothing.
    void pagingMovesOffsetAndHasMore() {
        using employees_controller_test_detail::person;
        QJsonArray first;
        // Padding to two digits makes P02 sort before P10, so name order equals code order.
        for (int i = 1; i <= 50; ++i)
            first.append(person(i, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))));
        m_pages[0] = first;
        m_pages[50] = QJsonArray{person(51, "Zeca")};
        load();
        const auto req = m_fx->server.requestsTo("GET", "/api/employees").first();
        QCOMPARE(req.query.queryItemValue("limit"), QStringLiteral("50"));
        QCOMPARE(req.query.queryItemValue("status"), QStringLiteral("ATIVO"));
        QCOMPARE(req.query.queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(req.query.queryItemValue("include_next_payment"), QStringLiteral("true"));
        QCOMPARE(m_controller->offset(), 50);
        QVERIFY(m_controller->hasMore());
        test::await(employees_controller_test_detail::runVoid(m_controller->loadMoreEmployees(std::nullopt)));
        QCOMPARE(m_controller->state().employees.size(), 51);
        QCOMPARE(m_controller->offset(), 51);
        QVERIFY(m_controller->hasMore());  // a short page still asks once more
        test::await(employees_controller_test_detail::runVoid(m_controller->loadMoreEmployees(std::nullopt)));
        QCOMPARE(m_controller->offset(), 51);
        QVERIFY(!m_controller->hasMore());
        const auto asked = m_fx->server.requestsTo("GET", "/api/employees").size();
        test::await(employees_controller_test_detail::runVoid(m_controller->loadMoreEmployees(std::nullopt)));
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/employees").size(), asked);
        QCOMPARE(m_controller->state().employees.size(), 51);
        QVERIFY(!m_controller->state().isLoading);
        QVERIFY(!m_controller->state().error);
    }

    // Names compare by code unit, without case folding or a locale: C is 0x43, b is 0x62 and Á is
    // 0xC1, so Carla comes before bruno and Ávila comes last.
    void pageIsSortedByNameCodeUnits() {
        using employees_controller_test_detail::person;
        m_pages[0] = QJsonArray{person(1, "bruno"), person(2, "Ávila"), person(3, "Carla"), person(4, "Ana")};
        load();
        QStringList names;
        for (const Employee& e : m_controller->state().employees) names.append(e.nome);
        QCOMPARE(names, (QStringList{"Ana", "Carla", "bruno", "Ávila"}));
    }

    // Rows are one employee when the codes match, or when the names match after trimming and case
    // folding and the documents do not differ as digits. The smaller code survives in the first
    // one's place: Caio 40 gives way to 20, while 31 yields to 30. The two Doras have different
    // documents, so both stay.
    void deduplicatesByCodeAndPerson() {
        using employees_controller_test_detail::person;
        QJsonObject noCode{{"codigo", 12.0}, {"nome", "Real"}};
        m_pages[0] = QJsonArray{person(30, "Ana Souza", "123.456.789-09"),
                                person(12, "Bia"),
                                person(12, "Bia repetida"),
                                person(31, "ana souza ", "12345678909"),
                                noCode,
                                person(40, "Caio"),
                                person(20, "Caio"),
                                person(50, "Dora", "111"),
                                person(8, "Dora", "222")};
        load();
        // Sorted first: "Ana Souza"(30), "Bia"(12), "Bia repetida"(12), "Caio"(40), "Caio"(20),
        // "Dora"(50), "Dora"(8), "Real"(none), "ana souza "(31).
        QCOMPARE(employees_controller_test_detail::codes(m_controller->state().employees),
                 (QList<qint64>{30, 12, 20, 50, 8}));
        // Across pages: the smaller code takes the first one's place.
        m_pages[0] = QJsonArray{person(30, "Ana Souza", "123.456.789-09"), person(5, "Bruno")};
        // The first page has two rows, so the next request asks for offset 2. Code 12 is smaller
        // than 30, so this row replaces the whole entry, name included. The list is not sorted
        // again, or Bruno would come before the lower-case name.
        m_pages[2] = QJsonArray{person(12, "ana souza ", "12345678909")};
        load();
        test::await(employees_controller_test_detail::runVoid(m_controller->loadMoreEmployees(std::nullopt)));
        QCOMPARE(employees_controller_test_detail::codes(m_controller->state().employees),
                 (QList<qint64>{12, 5}));
        QCOMPARE(m_controller->state().employees.first().nome, QStringLiteral("ana souza "));
    }

    // The fake server ignores q and returns all four rows, so the narrowing is the controller's
    // own. The term is trimmed and compared without regard to case: AN finds Ana by name and Caio
    // by the city Anápolis, and 654 finds Bruno by document. A blank term filters nothing.
    void searchFiltersNameDocumentCity() {
        using employees_controller_test_detail::person;
        m_pages[0] = QJsonArray{person(1, "Ana"), person(2, "Bruno", "987.654"),
                                person(3, "Caio", {}, "Anápolis"), person(4, "Dora")};
        load(QStringLiteral(" AN "));
        QCOMPARE(employees_controller_test_detail::codes(m_controller->state().employees),
                 (QList<qint64>{1, 3}));
        QCOMPARE(m_fx->server.requests.last().query.queryItemValue("q"), QStringLiteral("AN"));
        load(QStringLiteral("654"));
        QCOMPARE(employees_controller_test_detail::codes(m_controller->state().employees),
                 (QList<qint64>{2}));
        load(QStringLiteral("   "));
        QCOMPARE(m_controller->state().employees.size(), 4);
    }

    // A register that could not be read is no empty register: the employees shown stay and the
    // failure is told.
    void serverFailureKeepsTheListAndSaysSo() {
        using employees_controller_test_detail::person;
        m_pages[0] = QJsonArray{person(1, "Ana")};
        load();
        QCOMPARE(m_controller->state().employees.size(), 1);
        // Registering the path again replaces the handler from init. The load that now fails asks
        // for a reset, yet the old row must stay.
        m_fx->server.onJson("GET", "/api/employees", 500, "{\"error\":\"x\"}");
        load();
        QCOMPARE(m_controller->state().employees.size(), 1);
        QCOMPARE(m_controller->state().error,
                 std::optional<QString>(QStringLiteral("Falha ao carregar colaboradores")));
        QVERIFY(!m_controller->state().isLoading);
        QVERIFY(!m_controller->hasMore());
    }

    // Two loads overlap and the later one wins, even if its answer comes first. The answer to
    // velho is held until novo has completed; its two rows must then change neither the list nor
    // the offset.
    void overtakenLoadIsDropped() {
        using employees_controller_test_detail::person;
        m_fx->server.on("GET", "/api/employees", [](const RecordedRequest& r) {
            if (r.query.queryItemValue("q") == QLatin1String("velho")) {
                FakeResponse held = FakeResponse::json(
                    200, employees_controller_test_detail::list({person(1, "velho"), person(2, "velho 2")}));
                held.held = true;
                return held;
            }
            return FakeResponse::json(200, employees_controller_test_detail::list({person(3, "novo")}));
        });
        auto older = test::startTask(
            employees_controller_test_detail::runVoid(m_controller->loadEmployees(QStringLiteral("velho"))));
        // The older request must have reached the server before the newer load starts, or there
        // would be nothing to overtake.
        QTRY_COMPARE(m_fx->server.heldCount(), 1);
        load(QStringLiteral("novo"));
        QCOMPARE(employees_controller_test_detail::codes(m_controller->state().employees),
                 (QList<qint64>{3}));
        m_fx->server.releaseHeld(0);
        QTRY_VERIFY(older->done);
        QCOMPARE(employees_controller_test_detail::codes(m_controller->state().employees),
                 (QList<qint64>{3}));
        QCOMPARE(m_controller->offset(), 1);
        QVERIFY(!m_controller->state().isLoading);
    }

    // The test never loads the list itself, so the row in the state proves that a successful save
    // fetched it. A failed save returns false and fetches nothing.
    void upsertReloadsAfterSave() {
        using employees_controller_test_detail::person;
        m_fx->server.onJson("POST", "/api/employees/upsert", 200, "{\"ok\":true}");
        m_pages[0] = QJsonArray{person(1, "Ana")};
        EmployeeCampos ana;
        ana.nome = QStringLiteral("Ana");
        QVERIFY(test::await(m_controller->upsertEmployee(std::nullopt, ana)));
        QCOMPARE(m_controller->state().employees.size(), 1);
        // Drops the recorded requests, so the GET made after the first save does not count in the
        // last check.
        m_fx->server.clear();
        m_fx->server.onJson("POST", "/api/employees/upsert", 500, "{\"error\":\"x\"}");
        QVERIFY(!test::await(m_controller->upsertEmployee(1, ana)));
        QVERIFY(m_fx->server.requestsTo("GET", "/api/employees").isEmpty());
    }

    // The status comes from the loaded list, hence the load before the first payment: employee 1
    // is DEMITIDO and is refused without a request, while 2 has no status and passes. Once a
    // payment succeeds, the reminder given as last argument is marked paid and the list is fetched
    // again.
    void paymentRefusedUnlessActive() {
        using employees_controller_test_detail::person;
        m_pages[0] = QJsonArray{person(1, "Ana", {}, {}, "DEMITIDO"), person(2, "Bia")};
        m_fx->server.onJson("POST", "/api/employees/1/payments", 200, "{}");
        m_fx->server.onJson("POST", "/api/employees/2/payments", 200, "{}");
        m_fx->server.onJson("POST", "/api/employees/9/payments", 200, "{}");
        m_fx->server.onJson("POST", "/api/reminders/77/mark-paid", 200, "{}");
        load();
        const QDateTime when(QDate(2026, 3, 5), QTime(10, 0));
        QVERIFY(!test::await(m_controller->addPayment(1, when, {}, QStringLiteral("Salário"), "rh", 100.0)));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/employees/1/payments").isEmpty());
        // Forgets the GET made by load, so the one counted below is the reload after the payment.
        // The handlers stay registered.
        m_fx->server.clear();
        QVERIFY(
            test::await(m_controller->addPayment(2, when, {}, QStringLiteral("Salário"), "rh", 100.0, 77)));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/employees/2/payments").size(), 1);
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/reminders/77/mark-paid").size(), 1);
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/employees").size(), 1);
        // Not in the list: passes.
        QVERIFY(test::await(m_controller->addPayment(9, when, {}, {}, "rh", 10.0)));
        // When the payment fails, reminder 78 must not be marked and the list must not be fetched.
        m_fx->server.onJson("POST", "/api/employees/2/payments", 500, "{}");
        m_fx->server.clear();
        QVERIFY(!test::await(m_controller->addPayment(2, when, {}, {}, "rh", 10.0, 78)));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/reminders/78/mark-paid").isEmpty());
        QVERIFY(m_fx->server.requestsTo("GET", "/api/employees").isEmpty());
    }

    // Needs no loaded list, and the payments keep the server's order.
    void paymentsOfOneEmployee() {
        m_fx->server.onJson("GET", "/api/employees/4/payments", 200, "[{\"valor\":10},{\"valor\":20}]");
        const QList<PagamentoFuncionario> payments =
            test::await(m_controller->fetchPaymentsForResult(4)).value();
        QCOMPARE(payments.size(), 2);
        QCOMPARE(payments.at(1).valor, 20.0);
    }
};

VK_TEST_CLASS(EmployeesControllerTest)
#include "test_employees_controller.moc"
