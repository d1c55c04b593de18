/*
 * Checks how an employee's base salary and payment rule are edited, from the pure rules up to the
 * page. The first tests call the salario_base functions directly: a form is opened, filled and
 * saved into either an error text or a result, and a rule from the server is read into the page's
 * state. The others open a PaymentsTab against a fake server and compare the requests it sends,
 * byte for byte where key order matters. Saving takes two requests, the employee's fields and then
 * the rule, and several tests depend on that order.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "domain/entities/regra_pagamento.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/utils/salario_base_rules.h"
#include "presentation/features/employees/view/payments_tab.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
namespace sb = salario_base;

namespace salario_base_test_detail {

// Starts from sb::abrir, so whatever is not set here keeps the form's own starting value. The
// model is chosen before the other fields are filled, so the caller's values are the last ones
// written. Without further arguments daily pay is paid the next day and the weekday is 6.
sb::Formulario formulario(const QString& modelo, const QString& valor, const QString& dia,
                          const QString& quando = sb::kDiaSeguinte, int semana = 6) {
    sb::Entrada e;
    e.nome = QStringLiteral("Ana");
    sb::Formulario f = sb::abrir(e);
    f.escolherModelo(modelo);
    f.salario = valor;
    f.dia = dia;
    f.modoRecebDiaria = quando;
    f.diaSemPag = semana;
    return f;
}

// The index of the first request to method and path among all the server received.
qsizetype posicao(const test::FakeApiServer& server, const QString& method, const QString& path) {
    for (qsizetype i = 0; i < server.requests.size(); ++i)
        if (server.requests.at(i).method == method && server.requests.at(i).path == path) return i;
    return -1;
}

}  // namespace salario_base_test_detail

namespace sbt_d = salario_base_test_detail;

class SalarioBaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<EmployeesController> m_employees;
    // Parent of the pages that abrirPagina() creates. Deleting it deletes them, so the tests never
    // delete a page themselves.
    std::unique_ptr<QWidget> m_host;

    // Opens the page for employee 12 and returns it once its first reads are over, or null when
    // they do not end in time. Callers have to check the pointer before using it.
    PaymentsTab* abrirPagina() {
        PaymentsTabInput input;
        input.codigo = 12;
        input.nome = QStringLiteral("Ana Souza");
        // Differs on purpose from the 2300 in the server's rule: a page that shows 2300 has read
        // the rule, one that shows 2200 has not.
        input.salarioBase = 2200;
        input.periodicidade = QStringLiteral("mensal");
        auto* page = new PaymentsTab(input, *m_fx->dataSource, *m_employees, {}, m_host.get());
        page->resize(m_host->size());
        page->show();
        // The two flags may also be false before loading has begun, so the wait asks as well for
        // the rule's request to have reached the server.
        const bool pronta = test::waitFor([&] {
            return !page->controller()->state().loading && !page->controller()->state().loadingPrevisao &&
                   !m_fx->server.requestsTo("GET", "/api/employees/12/regra-pagamento").isEmpty();
        });
        return pronta ? page : nullptr;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 16), QTime(10, 0)));
        m_employees = std::make_unique<EmployeesController>(*m_fx->dataSource);
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // These answers have to be in place before a page is opened, as the page reads on opening.
        // A test that needs another answer sets it again before calling abrirPagina().
        m_fx->server.onJson("GET", "/api/employees/12/payments", 200, "[]");
        // Salary 2300 and day 5 are what the page and the dialog show later, so changing them here
        // changes the expected texts of several tests.
        m_fx->server.onJson(
            "GET", "/api/employees/12/regra-pagamento", 200,
            R"({"regra":{"salario_base":2300,"periodicidade":"mensal","modo_calendario":"mensal_dia_mes","dia_mes_1":5}})");
        m_fx->server.onJson("POST", "/api/employees/upsert", 200, "{\"ok\":true}");
        m_fx->server.onJson("POST", "/api/employees/12/regra-pagamento", 200, "{\"ok\":true}");
    }
    void cleanup() {
        test::closeVisibleDialogs();
        // Nothing may still be running when the page and the server are freed below.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        // The page goes first, then the objects whose deletion was put off, then the controller,
        // and the data source at the end: the reverse of who uses whom.
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_employees.reset();
        m_clock.reset();
        m_fx.reset();
    }

    // The dialog's checks, in their order.
    void checks_data() {
        // An empty erro marks a row that must be accepted.
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("erro");
        const QString valor = QStringLiteral("Informe um salario base valido.");
        const QString dia = QStringLiteral("Informe o dia do pagamento (1 a 31) para CLT.");
        QTest::newRow("letters") << "clt"
                                 << "abc"
                                 << "10" << valor;
        QTest::newRow("zero") << "clt"
                              << "0,00"
                              << "10" << valor;
        // Daily pay with both fields blank gets the salary message, since the day is not asked for
        // in that model.
        QTest::newRow("blank") << "diaria"
                               << " "
                               << "" << valor;
        // Here the salary is good, so the check goes on to the day. "1.500,00" has a dot for the
        // thousands and a comma for the decimals; plain "1500" in the next rows is read as well.
        QTest::newRow("clt, no day") << "clt"
                                     << "1.500,00"
                                     << "" << dia;
        // The limits of the day: 0 and 32 are refused and 31 is accepted, whatever the length of
        // the month.
        QTest::newRow("clt, day 0") << "clt"
                                    << "1500"
                                    << "0" << dia;
        QTest::newRow("clt, day 32") << "clt"
                                     << "1500"
                                     << "32" << dia;
        QTest::newRow("clt, day text") << "clt"
                                       << "1500"
                                       << "dez" << dia;
        QTest::newRow("clt, day 31") << "clt"
                                     << "1.500,00"
                                     << "31"
                                     << "";
        // The same empty day that stops the monthly model passes here.
        QTest::newRow("daily, no day") << "diaria"
                                       << "120"
                                       << ""
                                       << "";
    }
    void checks() {
        QFETCH(QString, modelo);
        QFETCH(QString, valor);
        QFETCH(QString, dia);
        QFETCH(QString, erro);
        // The current day is an argument, so the result does not depend on when the test runs.
        const sb::Salvamento s = sb::salvar(sbt_d::formulario(modelo, valor, dia), QDate(2026, 1, 16));
        QCOMPARE(s.erro, erro);
        // An error and a result exclude each other: there is a result exactly when the error text
        // is empty.
        QCOMPARE(s.resultado.has_value(), erro.isEmpty());
    }

    // The rule for each model and payment choice, its keys in order.
    void ruleBody_data() {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("quando");
        QTest::addColumn<QString>("dia");
        // Compared as bytes, so the order of the keys and the way numbers are written (1500.0 for
        // the salary, 31 for a day) are part of what is checked.
        QTest::addColumn<QByteArray>("regra");
        // The day is written twice, as dia_pagamento and as dia_mes_1. The weekday 5 that the test
        // passes to all rows is left out, as monthly pay has no use for it.
        QTest::newRow("clt")
            << "clt"
            << ""
            << "31"
            << QByteArray(
                   R"({"nome":"Ana","salario_base":1500.0,"periodicidade_pagamento":"mensal","dia_pagamento":31,)"
                   R"("dia_mes_1":31,"modo_calendario":"mensal_dia_mes","modo_periodo":"mes_calendario_completo",)"
                   R"("tipo_remuneracao":"fixo"})");
        // The day typed before the field was hidden is kept as dia_pagamento, but there is no
        // dia_mes_1 because the calendar does not go by the day of the month.
        QTest::newRow("daily, hidden day still filled")
            << "diaria"
            << "diaria_dia_seguinte"
            << "10"
            << QByteArray(
                   R"({"nome":"Ana","salario_base":1500.0,"periodicidade_pagamento":"diaria","dia_pagamento":10,)"
                   R"("modo_calendario":"diaria_dia_seguinte","modo_periodo":"desde_ultimo_pagamento",)"
                   R"("tipo_remuneracao":"diaria"})");
        // The form's name for the choice is not the rule's: "diaria_semanal" becomes
        // "semanal_dia_semana". The weekday now appears, and the blank day leaves no key.
        QTest::newRow("weekly")
            << "diaria"
            << "diaria_semanal"
            << ""
            << QByteArray(R"({"nome":"Ana","salario_base":1500.0,"periodicidade_pagamento":"diaria",)"
                          R"("dia_semana_pagamento":5,"modo_calendario":"semanal_dia_semana",)"
                          R"("modo_periodo":"semana_anterior_seg_sex","tipo_remuneracao":"diaria"})");
        // Counting every other week needs a starting point, so data_ancora is added. Here it
        // equals the date given to salvar, 16 January 2026, which is itself a Friday, weekday 5.
        QTest::newRow("alternate weeks")
            << "diaria"
            << "diaria_quinzenal_alternada"
            << ""
            << QByteArray(
                   R"({"nome":"Ana","salario_base":1500.0,"periodicidade_pagamento":"diaria",)"
                   R"("dia_semana_pagamento":5,"data_ancora":"2026-01-16",)"
                   R"("modo_calendario":"quinzenal_semana_alternada","modo_periodo":"semana_anterior_seg_sex",)"
                   R"("tipo_remuneracao":"diaria"})");
    }
    void ruleBody() {
        QFETCH(QString, modelo);
        QFETCH(QString, quando);
        QFETCH(QString, dia);
        QFETCH(QByteArray, regra);
        const sb::Salvamento s = sb::salvar(
            sbt_d::formulario(modelo, QStringLiteral("1.500,00"), dia, quando, 5), QDate(2026, 1, 16));
        QVERIFY(s.resultado);
        QCOMPARE(s.resultado->regra.toJson().toBytes(), regra);
        // The form says "clt" where the record says "mensal"; the daily model has the same name in
        // both.
        QCOMPARE(s.resultado->periodicidade,
                 modelo == QLatin1String("clt") ? QStringLiteral("mensal") : modelo);
    }

    // The employee's own fields of each pay model, as the server receives them from the page's
    // save: the name, the salary, the periodicity and the day when there is one, nothing else.
    void employeeFieldsBody_data() {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("quando");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("clt") << "clt"
                             << ""
                             << "31"
                             << QByteArray(R"({"codigo":12,"nome":"Ana","salario_base":1500.0,)"
                                           R"("periodicidade_pagamento":"mensal","dia_pagamento":31})");
        // The employee's record takes the hidden day too, just as the rule does.
        QTest::newRow("daily, hidden day still filled")
            << "diaria"
            << "diaria_dia_seguinte"
            << "10"
            << QByteArray(R"({"codigo":12,"nome":"Ana","salario_base":1500.0,)"
                          R"("periodicidade_pagamento":"diaria","dia_pagamento":10})");
        // A blank day leaves the key out altogether; it is not sent as null or 0.
        QTest::newRow("alternate weeks, no day")
            << "diaria"
            << "diaria_quinzenal_alternada"
            << ""
            << QByteArray(
                   R"({"codigo":12,"nome":"Ana","salario_base":1500.0,"periodicidade_pagamento":"diaria"})");
    }
    void employeeFieldsBody() {
        QFETCH(QString, modelo);
        QFETCH(QString, quando);
        QFETCH(QString, dia);
        QFETCH(QByteArray, body);
        PaymentsTab* page = abrirPagina();
        QVERIFY(page);
        // The form says "Ana" while the page was opened for "Ana Souza": the expected body shows
        // that the name comes from the form and the code 12 from the page.
        const sb::Salvamento s = sb::salvar(
            sbt_d::formulario(modelo, QStringLiteral("1.500,00"), dia, quando, 5), QDate(2026, 1, 16));
        QVERIFY(s.resultado);
        // Hands the result straight to the controller, without the dialog, so that the row can use
        // any combination of fields.
        page->controller()->salvarSalarioBase(*s.resultado);
        // Waiting for the rule is enough: the employee's fields are sent before it, so that
        // request is already in the log.
        QVERIFY(test::waitFor(
            [&] { return !m_fx->server.requestsTo("POST", "/api/employees/12/regra-pagamento").isEmpty(); }));
        const QList<test::RecordedRequest> campos = m_fx->server.requestsTo("POST", "/api/employees/upsert");
        QCOMPARE(campos.size(), 1);
        QCOMPARE(campos.first().body, body);
    }

    // The dialog opens on the model the page holds.
    void opening_data() {
        QTest::addColumn<QString>("periodicidade");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("monthly") << "mensal"
                                 << ""
                                 << "clt"
                                 << "Salario mensal CLT *";
        // Either sign of daily pay is enough to open on the daily model: the periodicity here, the
        // pay type in the next row even though the periodicity is monthly.
        QTest::newRow("daily periodicity") << "diaria"
                                           << ""
                                           << "diaria"
                                           << "Valor da diaria padrao *";
        QTest::newRow("daily type") << "mensal"
                                    << "diaria"
                                    << "diaria"
                                    << "Valor da diaria padrao *";
        // A type other than daily falls back to the monthly model.
        QTest::newRow("other type") << "mensal"
                                    << "comissao"
                                    << "clt"
                                    << "Salario mensal CLT *";
    }
    void opening() {
        QFETCH(QString, periodicidade);
        QFETCH(QString, tipo);
        QFETCH(QString, modelo);
        QFETCH(QString, rotulo);
        sb::Entrada e;
        e.salarioAtual = 1234.5;
        e.periodicidade = periodicidade;
        // No type and an empty type are different things to the entry, so an empty column leaves
        // the field unset.
        if (!tipo.isEmpty()) e.tipoRemuneracao = tipo;
        e.dia = 10;
        const sb::Formulario f = sb::abrir(e);
        QCOMPARE(f.modeloRemun, modelo);
        QCOMPARE(f.rotuloValor(), rotulo);
        // Shown with two decimals and a comma, without a dot for the thousands: 1234.5 gives
        // "1234,50".
        QCOMPARE(f.salario, QStringLiteral("1234,50"));
        QCOMPARE(f.dia, QStringLiteral("10"));
    }

    // Reading the server's rule into the page.
    void readingTheRule_data() {
        QTest::addColumn<QByteArray>("regra");
        QTest::addColumn<double>("salario");  // -1: none
        QTest::addColumn<QString>("periodicidade");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("semana");
        QTest::addColumn<int>("dia");  // 0: none
        // The salary may come as text in the local form, and the mode in capitals is still
        // recognised. Without any day in the rule, the day stays unset.
        QTest::newRow("weekly daily")
            << QByteArray(
                   R"({"salario_base":"1.500,00","periodicidade":"diaria","modo_calendario":"SEMANAL_DIA_SEMANA","dia_semana_pagamento":3})")
            << 1500.0 << "diaria"
            << "diaria"
            << "diaria_semanal" << 3 << 0;
        // No salary in the rule leaves the page's 2200 alone. With monthly pay the weekly mode is
        // not taken over, so the daily choice is the next day.
        QTest::newRow("weekly mode, monthly")
            << QByteArray(
                   R"({"periodicidade":"mensal","modo_calendario":"semanal_dia_semana","dia_pagamento":10})")
            << 2200.0 << "mensal"
            << "fixo"
            << "diaria_dia_seguinte" << 6 << 10;
        // With the weekday missing, 6 is used. The pay type is missing too and follows from the
        // daily periodicity.
        QTest::newRow("alternate, no weekday")
            << QByteArray(
                   R"({"salario_base":90,"periodicidade":"diaria","modo_calendario":"quinzenal_semana_alternada"})")
            << 90.0 << "diaria"
            << "diaria"
            << "diaria_quinzenal_alternada" << 6 << 0;
        // Values of the wrong kind do not stop the reading. The list clears the salary, the number
        // leaves the periodicity monthly, "CLT" is put in small letters, 10.7 is cut to day 10 and
        // the weekday "x" ends as 6.
        QTest::newRow("odd kinds")
            << QByteArray(
                   R"({"salario_base":[1],"periodicidade":5,"tipo_remuneracao":"CLT","dia_mes_1":10.7,"dia_semana_pagamento":"x"})")
            << -1.0 << "mensal"
            << "clt"
            << "diaria_dia_seguinte" << 6 << 10;
        // A salary that is present but unreadable clears the old one, unlike a missing key, which
        // keeps it. Of the two days dia_mes_1 wins: 5, not 9.
        QTest::newRow("unreadable salary")
            << QByteArray(R"({"salario_base":"abc","dia_mes_1":5,"dia_pagamento":9})") << -1.0 << "mensal"
            << "fixo"
            << "diaria_dia_seguinte" << 6 << 5;
    }
    void readingTheRule() {
        QFETCH(QByteArray, regra);
        QFETCH(double, salario);
        QFETCH(QString, periodicidade);
        QFETCH(QString, tipo);
        QFETCH(QString, modo);
        QFETCH(int, semana);
        QFETCH(int, dia);
        // The state starts with a salary and a periodicity so that the rows can tell a value that
        // was kept from one that was cleared.
        PaymentsTabState s;
        s.salarioBase = 2200;
        s.periodicidade = QStringLiteral("mensal");
        sb::aplicarRegra(RegraPagamento::fromJson(JsonObject::parse(regra)), s);
        QCOMPARE(s.salarioBase, salario < 0 ? std::nullopt : std::optional<double>(salario));
        QCOMPARE(s.periodicidade, std::optional<QString>(periodicidade));
        QCOMPARE(s.tipoRemuneracao, std::optional<QString>(tipo));
        QCOMPARE(s.modoRecebimentoDiaria, modo);
        QCOMPARE(s.diaSemanaPagamento, semana);
        QCOMPARE(s.diaPagamento, dia ? std::optional<int>(dia) : std::nullopt);
    }

    // From the page: the rule read on opening, the switch to daily pay paid weekly, the employee's
    // fields first, then the rule, then the forecast again.
    void switchToWeeklyDailyPay() {
        PaymentsTab* page = abrirPagina();
        QVERIFY(page);
        // Day 5 comes only from the server's rule, so seeing it means that the rule has been
        // applied and not merely requested.
        QVERIFY(test::waitFor([&] { return page->controller()->state().diaPagamento == 5; }));
        QCOMPARE(test::findByName<QLabel>(page, QStringLiteral("pagamentosSalarioDetalhe"))->text(),
                 QStringLiteral("CLT mensal fixo · pago dia 5"));
        // Counted before the dialog opens. The page has its own first forecast read, so the later
        // check looks for more than this number and not for a fixed one.
        const qsizetype previsoes =
            m_fx->server.requestsTo("GET", "/api/employees/12/previsao-pagamento").size();
        test::click(test::findByName<QPushButton>(page, QStringLiteral("pagamentosAlterarSalario")));
        VarkenDialog* d = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (d = test::openVarkenDialog(QStringLiteral("Alterar salario base"))); }));
        auto* valor = test::findByName<QLineEdit>(d, QStringLiteral("salarioValor"));
        // The dialog takes the rule's 2300, not the 2200 that the page was opened with.
        QCOMPARE(valor->text(), QStringLiteral("2300,00"));
        QVERIFY(valor->hasFocus());
        // Asks whether the block would show together with the dialog, which separates a block
        // hidden by the form from one whose window is not up yet. Monthly pay shows the day and
        // hides the daily choices.
        QVERIFY(test::findByName<QWidget>(d, QStringLiteral("salarioDiaBloco"))->isVisibleTo(d));
        QVERIFY(!test::findByName<QWidget>(d, QStringLiteral("salarioQuandoBloco"))->isVisibleTo(d));
        auto* modelo = test::findByName<QComboBox>(d, QStringLiteral("salarioModelo"));
        modelo->setFocus();
        // A key press changes the combo box as a user does, so the fields have to follow from its
        // own signals. Monthly is first in the list and daily is next.
        QTest::keyClick(modelo, Qt::Key_Down);
        QCOMPARE(modelo->currentData().toString(), QStringLiteral("diaria"));
        QCOMPARE(test::findByName<QLabel>(d, QStringLiteral("salarioValorBlocoRotulo"))->text(),
                 QStringLiteral("Valor da diaria padrao *"));
        // Daily pay starts with payment on the next day, so neither the day of the month nor the
        // weekday is asked for yet.
        QVERIFY(!test::findByName<QWidget>(d, QStringLiteral("salarioDiaBloco"))->isVisibleTo(d));
        QVERIFY(!test::findByName<QWidget>(d, QStringLiteral("salarioSemanaBloco"))->isVisibleTo(d));
        auto* quando = test::findByName<QComboBox>(d, QStringLiteral("salarioQuandoPaga"));
        quando->setFocus();
        QTest::keyClick(quando, Qt::Key_Down);
        QCOMPARE(quando->currentData().toString(), QStringLiteral("diaria_semanal"));
        QVERIFY(test::findByName<QWidget>(d, QStringLiteral("salarioSemanaBloco"))->isVisibleTo(d));
        auto* semana = test::findByName<QComboBox>(d, QStringLiteral("salarioDiaSemana"));
        // Saturday is the starting weekday, number 6 in the form. One step up gives Friday, the 5
        // that the rule carries below.
        QCOMPARE(semana->currentText(), QStringLiteral("Sabado"));
        semana->setFocus();
        QTest::keyClick(semana, Qt::Key_Up);
        QCOMPARE(semana->currentText(), QStringLiteral("Sexta"));
        // A refused salary must leave the dialog open with its message and send nothing; the same
        // dialog is then corrected and saved.
        test::replaceText(valor, QStringLiteral("abc"));
        test::click(d->actionButton(QStringLiteral("Salvar")));
        QCOMPARE(test::snackText(d), QStringLiteral("Informe um salario base valido."));
        QVERIFY(d->isVisible());
        QVERIFY(m_fx->server.requestsTo("POST", "/api/employees/upsert").isEmpty());
        test::replaceText(valor, QStringLiteral("150,00"));
        test::grabToPng(d, QStringLiteral("salario_base_dialog"));
        test::click(d->actionButton(QStringLiteral("Salvar")));
        // The outcome is told on the page, not in the dialog, so the text is looked for there.
        QVERIFY(test::waitFor([&] { return !test::snackText(page).isEmpty(); }));
        QCOMPARE(test::snackText(page), QStringLiteral("Salario base e previsao atualizados."));

        const qsizetype campos = sbt_d::posicao(m_fx->server, "POST", "/api/employees/upsert");
        const qsizetype regra = sbt_d::posicao(m_fx->server, "POST", "/api/employees/12/regra-pagamento");
        // regra > campos alone would also hold if the first request were missing (-1), so campos
        // is checked as well.
        QVERIFY(campos >= 0 && regra > campos);
        QJsonObject corpo = test::bodyOf(m_fx->server.requests.at(campos));
        QStringList chaves = corpo.keys();
        chaves.sort();
        // dia_pagamento is among the keys although its field was hidden: the day 5 read from the
        // rule is still in the form.
        QCOMPARE(chaves,
                 (QStringList{"codigo", "dia_pagamento", "nome", "periodicidade_pagamento", "salario_base"}));
        QCOMPARE(corpo.value("salario_base").toDouble(), 150.0);
        QCOMPARE(corpo.value("periodicidade_pagamento").toString(), QStringLiteral("diaria"));
        QCOMPARE(m_fx->server.requests.at(campos).body,
                 QByteArray(R"({"codigo":12,"nome":"Ana Souza","salario_base":150.0,)"
                            R"("periodicidade_pagamento":"diaria","dia_pagamento":5})"));
        // The weekday 5 is the Friday chosen above. Weekly pay has no data_ancora, which belongs
        // to alternate weeks.
        QCOMPARE(
            m_fx->server.requests.at(regra).body,
            QByteArray(R"({"nome":"Ana Souza","salario_base":150.0,"periodicidade_pagamento":"diaria",)"
                       R"("dia_pagamento":5,"dia_semana_pagamento":5,"modo_calendario":"semanal_dia_semana",)"
                       R"("modo_periodo":"semana_anterior_seg_sex","tipo_remuneracao":"diaria"})"));
        // The forecast is read again once the rule is saved, after the message.
        QVERIFY(test::waitFor([&] {
            return m_fx->server.requestsTo("GET", "/api/employees/12/previsao-pagamento").size() > previsoes;
        }));
        // The page must describe the new rule without being opened again.
        QVERIFY(test::waitFor([&] {
            return test::findByName<QLabel>(page, QStringLiteral("pagamentosSalarioDetalhe"))->text() ==
                   QStringLiteral("Diaria · pagamento semanal");
        }));
    }

    // A failed record save sends no rule; a failed rule save is said so.
    void failures_data() {
        QTest::addColumn<int>("funcionario");
        QTest::addColumn<int>("regra");
        QTest::addColumn<QString>("texto");
        // Tells whether the rule's request must have been sent at all, whatever its answer.
        QTest::addColumn<bool>("regraEnviada");
        QTest::newRow("record") << 500 << 200 << "Falha ao salvar salario base." << false;
        QTest::newRow("rule")
            << 200 << 500 << "Salario base salvo, mas a regra de pagamento nao foi gravada. Tente de novo."
            << true;
    }
    void failures() {
        QFETCH(int, funcionario);
        QFETCH(int, regra);
        QFETCH(QString, texto);
        QFETCH(bool, regraEnviada);
        // Takes the place of the good answers from init(), and has to come before the page is
        // opened and saved.
        m_fx->server.onJson("POST", "/api/employees/upsert", funcionario, "{}");
        m_fx->server.onJson("POST", "/api/employees/12/regra-pagamento", regra, "{}");
        PaymentsTab* page = abrirPagina();
        QVERIFY(page);
        test::click(test::findByName<QPushButton>(page, QStringLiteral("pagamentosAlterarSalario")));
        VarkenDialog* d = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (d = test::openVarkenDialog(QStringLiteral("Alterar salario base"))); }));
        test::replaceText(test::findByName<QLineEdit>(d, QStringLiteral("salarioValor")),
                          QStringLiteral("1.800,00"));
        test::click(d->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return !test::snackText(page).isEmpty(); }));
        QCOMPARE(test::snackText(page), texto);
        // The rule is sent only after the record has been saved. With 500 for the record the count
        // stays 0; with 500 for the rule it is 1.
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/employees/12/regra-pagamento").size(),
                 regraEnviada ? 1 : 0);
        // The page follows what the server holds. Once the record is saved the salary is 1800,
        // even if the rule then fails; if the record fails, the 2300 from the first read stays.
        QCOMPARE(page->controller()->state().salarioBase,
                 std::optional<double>(regraEnviada ? 1800.0 : 2300.0));
    }

    // The dialog in both looks, daily pay paid every other week (every field shown).
    void dialogInBothLooks_data() {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void dialogInBothLooks() {
        QFETCH(bool, escuro);
        // Held until the end of the test, since the theme applied next is set on the whole
        // application and not on one widget.
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                               escuro ? ThemeBrightness::dark : ThemeBrightness::light));
        PaymentsTab* page = abrirPagina();
        QVERIFY(page);
        test::click(test::findByName<QPushButton>(page, QStringLiteral("pagamentosAlterarSalario")));
        VarkenDialog* d = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (d = test::openVarkenDialog(QStringLiteral("Alterar salario base"))); }));
        // The model comes first, because the choice of when to pay belongs to daily pay. Index 1
        // is daily, and index 2 of the second box is every other week, after next day and weekly.
        test::findByName<QComboBox>(d, QStringLiteral("salarioModelo"))->setCurrentIndex(1);
        test::findByName<QComboBox>(d, QStringLiteral("salarioQuandoPaga"))->setCurrentIndex(2);
        // Lets the layout take in the blocks that have just appeared before the picture is taken
        // and the labels are measured.
        QCoreApplication::processEvents();
        test::grabToPng(d, escuro ? QStringLiteral("salario_base_dialog_escuro")
                                  : QStringLiteral("salario_base_dialog_claro"));
        // Compared with an empty list instead of testing for emptiness, so that a failure can show
        // which texts are cut or too faint.
        QCOMPARE(test::cutLabels(d), QStringList());
        QCOMPARE(test::lowContrastTexts(d), QStringList());
    }
};

VK_TEST_CLASS(SalarioBaseTest)
#include "test_salario_base.moc"
