/*
 * Runs the payments tab against a fake API server: it reads one payment, opens it in the edit
 * form, saves it unchanged and compares the path and body of the PUT as exact text, then checks
 * the path of a DELETE for the same payment. controllerWith sets the server's answers and waits
 * for the first load, and the tests then judge the outcome from the server's request log. The
 * fixture, clock and employees controller are built anew around each test, because the checks
 * count requests from zero.
 */
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/controller/payments_tab_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
namespace ep = vk::employee_payments;

namespace payments_tab_controller_test_detail {

// Keeps the order of arrival, so first() on the result is the earliest request with that method.
QList<test::RecordedRequest> sent(const test::FakeApiServer& server, const QString& method) {
    QList<test::RecordedRequest> out;
    for (const test::RecordedRequest& r : server.requests)
        if (r.method == method) out << r;
    return out;
}

}  // namespace payments_tab_controller_test_detail

namespace ptct_d = payments_tab_controller_test_detail;

// A payment read from the server, opened in the edit form and saved untouched, goes back as the
// bytes the server has always received; a delete names the same payment.
class PaymentsTabControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Set to 2024-06-10 10:00 in init, so the tests see the same date on each run.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<EmployeesController> m_employees;

    // The payment is put between brackets as the single item of the list answer. The returned
    // controller is built on the fixture and on m_employees, so it must go before cleanup; the
    // tests keep it in a local. Null means the load did not finish in time, and each caller checks
    // for it.
    std::unique_ptr<PaymentsTabController> controllerWith(const QByteArray& payment) {
        m_fx->server.onJson("GET", "/api/employees/5/payments", 200, "[" + payment + "]");
        // Other reads for this employee are answered with 404, so the payments are the only data
        // on offer.
        m_fx->server.onJson("GET", "/api/employees/5/*", 404, "{}");
        m_fx->server.onJson("PUT", "/api/employees/5/payments/*", 200, "{}");
        m_fx->server.onJson("DELETE", "/api/employees/5/payments/*", 204, "");
        PaymentsTabInput input;
        input.codigo = 5;
        input.nome = QStringLiteral("Ana");
        // The callback supplies the login sent as usuario_login. It replaces the one stored in the
        // payment: the advance row reads "joao" and sends "rh".
        auto controller = std::make_unique<PaymentsTabController>(input, *m_fx->dataSource, *m_employees, [] {
            return std::optional<QString>(QStringLiteral("rh"));
        });
        controller->load();
        // The list is read asynchronously; lido is the sign that the answer has been taken in.
        if (!test::waitFor([&] { return controller->state().lido; })) return nullptr;
        return controller;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
        m_employees = std::make_unique<EmployeesController>(*m_fx->dataSource);
    }
    void cleanup() {
        // The reverse order of init: the employees controller works on the fixture's data source,
        // so it has to go before the fixture.
        m_employees.reset();
        m_clock.reset();
        m_fx.reset();
    }

    // The bodies are compared as text, so the order of the keys, 1500.0 instead of 1500 and the
    // keys left out all count.
    void editSavedUntouchedSendsTheSameBytes_data() {
        QTest::addColumn<QByteArray>("payment");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        // The numeric id 7 becomes the last path segment, and the type comes from transacao
        // because there is no tipo. Type and note lose their outer spaces.
        QTest::newRow("number with three decimals, a type of its own")
            << QByteArray(R"({"id":7,"valor":166.667,"data_pagamento":"2024-03-05 14:30:00",)"
                          R"("transacao":" Vale transporte ","observacao":" x "})")
            << "/api/employees/5/payments/7"
            << R"({"data_pagamento":"2024-03-05 14:30:00","valor":166.667,"tipo":"Vale transporte",)"
               R"("observacao":"x","usuario_login":"rh"})";
        // The slash in the id is sent as %2F, or it would split the path. "1.500,00" becomes
        // 1500.0, data stands in for the missing data_pagamento with its T turned into a space,
        // and "salario" becomes "Salário".
        QTest::newRow("text in pt_BR, salary, record day only")
            << QByteArray(R"({"id":"p/9","valor":"1.500,00","data":"2024-05-01T08:00:00","tipo":"salario"})")
            << "/api/employees/5/payments/p%2F9"
            << R"({"data_pagamento":"2024-05-01 08:00:00","valor":1500.0,"tipo":"Salário",)"
               R"("usuario_login":"rh"})";
        QTest::newRow("an advance, a whole number")
            << QByteArray(R"({"id":"a1","valor":2200,"data_pagamento":"2024-06-03 08:00:00",)"
                          R"("tipo":"ADIANTAMENTO","usuario_login":"joao"})")
            << "/api/employees/5/payments/a1"
            << R"({"data_pagamento":"2024-06-03 08:00:00","valor":2200.0,"tipo":"Adiantamentos",)"
               R"("usuario_login":"rh"})";
        // The payment has neither type nor note, so both keys are left out of the body and not
        // sent as null or empty text.
        QTest::newRow("no type")
            << QByteArray(R"({"id":3,"valor":"10.5","data_pagamento":"2024-06-01 00:00:00"})")
            << "/api/employees/5/payments/3"
            << R"({"data_pagamento":"2024-06-01 00:00:00","valor":10.5,"usuario_login":"rh"})";
    }
    void editSavedUntouchedSendsTheSameBytes() {
        QFETCH(QByteArray, payment);
        QFETCH(QString, path);
        QFETCH(QString, body);
        const auto controller = controllerWith(payment);
        QVERIFY(controller);
        QCOMPARE(controller->state().pagamentos.size(), 1);
        const auto& lido = controller->state().pagamentos.first();
        const ep::FormularioPagamento form = ep::formularioEditar(QStringLiteral("Ana"), lido);
        const std::optional<ep::PagamentoEnviado> enviado = ep::lerFormulario(form);
        QVERIFY(enviado);
        // Empty until the callback runs, so a save that reports false is told apart from one that
        // has not finished.
        std::optional<bool> saved;
        controller->editarPagamento(lido, *enviado, [&saved](bool ok) { saved = ok; });
        QVERIFY(test::waitFor([&] { return saved.has_value(); }));
        QVERIFY(*saved);
        const auto puts = ptct_d::sent(m_fx->server, "PUT");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().rawPath, path);
        QCOMPARE(QString::fromUtf8(puts.first().body), body);

        // The list route keeps giving the stored payment whatever the PUT sent, so the id, and
        // with it the path, is the same as in the edit.
        controller->excluirPagamento(controller->state().pagamentos.first());
        // The delete is given no callback, so the wait watches the server's log instead.
        QVERIFY(test::waitFor([&] { return !ptct_d::sent(m_fx->server, "DELETE").isEmpty(); }));
        const auto deletes = ptct_d::sent(m_fx->server, "DELETE");
        QCOMPARE(deletes.first().rawPath, path);
        QVERIFY(deletes.first().body.isEmpty());
    }

    // A payment without an id is neither edited nor deleted.
    void aPaymentWithoutAnIdIsNotDeleted() {
        const auto controller = controllerWith(R"({"valor":10,"data_pagamento":"2024-06-01"})");
        QVERIFY(controller);
        controller->excluirPagamento(controller->state().pagamentos.first());
        QSignalSpy avisos(controller.get(), &PaymentsTabController::aviso);
        // A request that is not sent cannot be waited for. The second load gives the test an end
        // point, by which a delete has had its chance to go out.
        controller->load();
        // Two, because controllerWith has already caused the first list request.
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("GET", "/api/employees/5/payments").size() == 2; }));
        QVERIFY(ptct_d::sent(m_fx->server, "DELETE").isEmpty());
        QCOMPARE(avisos.size(), 0);
    }
};

VK_TEST_CLASS(PaymentsTabControllerTest)
#include "test_payments_tab_controller.moc"
