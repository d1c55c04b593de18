/*
 * Tests an employee's payments page and the year's payment history against canned server answers,
 * with the date held by a fake clock. Pages are built directly as children of one shown host
 * widget, so menus, dialogs and layout behave as in a window. A test sets its routes first, opens
 * the page, waits until the controller has stopped loading, then acts through buttons, menus and
 * dialogs. Results are checked on both sides: what the page shows and which requests, with which
 * bodies, reached the server. Several tests switch a route between failing and answering to tell a
 * failed read from an empty one.
 */
#include "core/formatting/br_format.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/employees/view/payments_tab.h"
#include "presentation/features/employees/widgets/payment_rows_list.h"
#include "presentation/widgets/load_state_view.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vk;

namespace payments_tab_test_detail {

// Takes an array or an object. Any other value ends as "{}", because toObject gives an empty
// object for it.
QByteArray json(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Text that is not valid JSON gives an empty object and no error, so a slip in a literal shows up
// later as missing fields.
QJsonObject obj(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The weekdays of June 2024, four punches each: the month a monthly fixed rule paid on the
// 5th pays on 5 July.
QJsonArray batidasDeJunho() {
    // 1 June 2024 is a Saturday and 30 June a Sunday, which leaves 20 weekdays and 20 x 4 = 80
    // punches. Each day adds up to eight hours, 08:00 to 12:00 and 13:00 to 17:00.
    QJsonArray items;
    for (QDate d(2024, 6, 1); d <= QDate(2024, 6, 30); d = d.addDays(1)) {
        // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday.
        if (d.dayOfWeek() > 5) continue;
        for (const char* h : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"}) {
            QJsonObject r;
            // Date and time joined in the server's form, for example "2024-06-03 08:00:00".
            r.insert(QStringLiteral("data_hora"),
                     QString(d.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(h)));
            r.insert(QStringLiteral("codigo_funcionario"), 12);
            items.append(r);
        }
    }
    return items;
}

// The visible labels of a dialog's body, in order.
QStringList linhas(QWidget* dialog, const QString& nome) {
    QStringList out;
    // The lines of the dialog share one object name, so a single search collects them all.
    for (QLabel* l : dialog->findChildren<QLabel*>(nome)) out << l->text();
    return out;
}

// Gives what follows the prefix in the first line that starts with it: "Bruto: " on "Bruto: R$
// 2.200,00" leaves "R$ 2.200,00". Without such a line the result is a null string, and the
// caller's comparison fails on it.
QString valorDaLinha(const QStringList& linhas, const QString& prefixo) {
    for (const QString& l : linhas)
        if (l.startsWith(prefixo)) return l.mid(prefixo.size());
    return {};
}

// The shown button of that name (a closed sheet's may linger until it is deleted).
QPushButton* botaoVisivel(QWidget* root, const QString& nome) {
    // Gives null while no button of that name is visible, so the call can serve directly as the
    // condition of a wait.
    for (QPushButton* b : root->findChildren<QPushButton*>(nome))
        if (b->isVisible()) return b;
    return nullptr;
}

// The employee's payments as the server keeps them: what is posted is listed on the next read.
struct PagamentosServidor {
    // The list behind both routes. Tests fill it before the page opens and watch its size to learn
    // that a post has arrived.
    QJsonArray items;
    // The handlers keep a pointer to this object, so it must stay alive and in place for as long
    // as the server may be asked for this employee's payments.
    void instalar(test::FakeApiServer& server, qint64 codigo) {
        const QString caminho = QStringLiteral("/api/employees/%1/payments").arg(codigo);
        // Built from the list at each request, so a read after a post already includes the new
        // payment.
        server.on("GET", caminho, [this](const test::RecordedRequest&) {
            return test::FakeResponse{200, json(items)};
        });
        server.on("POST", caminho, [this](const test::RecordedRequest& r) {
            QJsonObject item = QJsonDocument::fromJson(r.body).object();
            // The id comes from the size before the item is added: with two payments stored, the
            // next one becomes "p3".
            item.insert(QStringLiteral("id"), QStringLiteral("p%1").arg(items.size() + 1));
            items.append(item);
            return test::FakeResponse{201, json(item)};
        });
    }
};

// What the payments page and the history read on opening, for the captures.
void servirPaginas(test::FakeApiServer& server) {
    // The two entries differ on purpose in form: the advance has its amount as the text "500,00"
    // and its kind under "transacao", the salary has a number and "tipo". Tests that replace this
    // route register their own handler after calling this function.
    server.onJson("GET", "/api/employees/12/payments", 200,
                  R"([{"id":"a1","valor":"500,00","data_pagamento":"2024-06-03 08:00:00",)"
                  R"("transacao":"ADIANTAMENTO","usuario_login":"rh"},)"
                  R"({"id":"p1","valor":2200,"data_pagamento":"2024-05-05 10:00:00","tipo":"Salário",)"
                  R"("usuario_login":"joao"}])");
    // The figures fit the payments above: 2200 gross less the 500 advance of June leaves 1700, due
    // on 5 July.
    server.onJson("GET", "/api/employees/12/previsao-pagamento", 200,
                  R"({"previsao":{"status":"pendente","data_vencimento":"2024-07-05 00:00:00",)"
                  R"("valor_previsto":1700,"valor_bruto":2200,"periodo_inicio":"2024-06-01",)"
                  R"("periodo_fim":"2024-06-30"}})");
    server.onJson("GET", "/api/employees/12/previsao-pagamento/historico", 200, R"({"historico":[]})");
    // Three payments of two employees for the history list, whose keys differ from those of the
    // employee's own route.
    server.onJson("GET", "/api/finance/employee-payments", 200,
                  R"([{"code":"12","name":"Ana Souza","transaction":"Salário","value":2200,"id":"p1",)"
                  R"("data_pagamento":"2024-05-05 10:00:00","usuario_login":"joao"},)"
                  R"({"code":"12","name":"Ana Souza","transaction":"Adiantamento","value":500,"id":"a1",)"
                  R"("data_pagamento":"2024-06-03 08:00:00","usuario_login":"rh"},)"
                  R"({"code":"15","name":"José Conceição","transaction":"Bônus","value":150.5,"id":"b3",)"
                  R"("data_pagamento":"2024-06-20 16:45:00","usuario_login":"joao"}])");
}

// Chooses a row from the keyboard and asks for its menu.
void menuDaLinha(PaymentRowsList* lista, int row) {
    // The click comes first because it can itself choose a row. The row wanted is set after it,
    // and the menu key then acts on that row.
    test::click(lista->viewport());
    lista->setFocus(Qt::OtherFocusReason);
    lista->setCurrentIndex(lista->model()->index(row, 0));
    QTest::keyClick(lista, Qt::Key_Menu);
}

}  // namespace payments_tab_test_detail

namespace ptt_d = payments_tab_test_detail;

class PaymentsTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Replaced by a later date in the tests that need July, before their page is built.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<EmployeesController> m_employees;
    // Parent of the pages. Those a test does not delete itself go with it in teardown.
    std::unique_ptr<QWidget> m_host;

    // Ana's page (active, monthly, R$ 2.200,00) once her two payments and the forecast are in.
    PaymentsTab* abrirPaginaDaAna() {
        // The server's routes have to be in place before this call, since the page reads them on
        // opening. Gives null if the rows or the forecast do not arrive in time, so the caller
        // checks the result first.
        PaymentsTabInput input;
        input.codigo = 12;
        input.nome = QStringLiteral("Ana Souza");
        input.salarioBase = 2200;
        input.periodicidade = QStringLiteral("mensal");
        auto* page = new PaymentsTab(input, *m_fx->dataSource, *m_employees, {}, m_host.get());
        page->resize(m_host->size());
        page->show();
        const bool pronta = test::waitFor([&] {
            // Payments and forecast load apart from each other. Waiting for just one could leave
            // the test looking at a half-filled page.
            return page->lista()->rows().rowCount() == 2 && !page->controller()->state().loadingPrevisao;
        });
        return pronta ? page : nullptr;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Signed in before a controller or page is built on the data source.
        m_fx->signIn();
        // 10 June 2024 is the date for every test that does not set another. The history takes its
        // current year from it.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
        m_employees = std::make_unique<EmployeesController>(*m_fx->dataSource);
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        // Clicks, focus and captures need a window that is really on the screen, so the setup
        // waits until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void cleanup() {
        test::closeVisibleDialogs();
        // The host and its pages are still alive here, so answers under way reach living objects
        // before anything is torn down.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        // The pages hold references to the data source and to the employees controller, so they go
        // first and those two after them.
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_employees.reset();
        m_clock.reset();
        m_fx.reset();
    }

    // Not active: the foot line, the suggestion off, "Registrar Pagamento" only says why; a
    // payment without an id cannot be edited; a failed edit keeps the form with its text.
    void inactiveEmployeeAndAFailedEdit() {
        // The older entry has no id, only a date without a time, and its amount as text with a
        // decimal point. The newer one has an id, and the two together cover both branches of the
        // row menu.
        m_fx->server.onJson(
            "GET", "/api/employees/7/payments", 200,
            R"([{"valor":"10.5","data_pagamento":"2024-06-01","tipo":"Bonus"},)"
            R"({"id":"p3","valor":80,"data_pagamento":"2024-06-02 09:30:00","tipo":"Salario"}])");
        // The edit is refused by the server, so the form has a failure to survive.
        m_fx->server.onJson("PUT", "/api/employees/7/payments/p3", 500, "{}");
        PaymentsTabInput input;
        input.codigo = 7;
        input.nome = QStringLiteral("Bruno");
        // The status is what bars payments here. The salary is left unset, which gives the "nao
        // cadastrado" line checked below.
        input.status = QStringLiteral("AFASTADO");
        auto* page = new PaymentsTab(input, *m_fx->dataSource, *m_employees, {}, m_host.get());
        page->resize(m_host->size());
        page->show();
        QVERIFY(test::waitFor([&] {
            return page->lista()->rows().rowCount() == 2 && !page->controller()->state().loadingPrevisao;
        }));
        QVERIFY(test::findByName<QLabel>(page, QStringLiteral("pagamentosInativo"))->isVisibleTo(page));
        QVERIFY(!test::findByName<QPushButton>(page, QStringLiteral("pagamentosSugerir"))->isEnabled());
        QCOMPARE(test::findByName<QLabel>(page, QStringLiteral("previsaoVazia"))->isVisibleTo(page), true);
        QCOMPARE(test::findByName<QLabel>(page, QStringLiteral("pagamentosSalarioLinha"))->text(),
                 QStringLiteral("Salario base: nao cadastrado"));
        // Unlike the suggestion, this button still takes the click and answers with the reason.
        test::click(test::findByName<QPushButton>(page, QStringLiteral("pagamentosRegistrar")));
        QCOMPARE(test::snackText(page),
                 QStringLiteral("Somente funcionarios ATIVO podem receber pagamentos."));

        // Under 900 px the actions move into the floating menu.
        m_host->resize(820, 700);
        page->resize(m_host->size());
        QVERIFY(page->estreito());
        QVERIFY(
            !test::findByName<QPushButton>(page, QStringLiteral("pagamentosRegistrar"))->isVisibleTo(page));
        test::grabToPng(page, QStringLiteral("pagamentos_estreito"));
        // Back to the wide form, so that the rest of the test runs on the layout it started with.
        m_host->resize(1366, 768);
        page->resize(m_host->size());
        QVERIFY(!page->estreito());

        // The first row (newest) has an id: its edit fails and stays open with what was typed.
        ptt_d::menuDaLinha(page->lista(), 0);
        // The server listed this payment second. It stands in row 0 because the list puts 2 June
        // before 1 June.
        QPushButton* editar = nullptr;
        QVERIFY(test::waitFor([&] {
            // The assignment inside the condition keeps the button that ended the wait, so it
            // needs no second search.
            return (editar = ptt_d::botaoVisivel(m_host.get(), QStringLiteral("menuEditarPagamento")));
        }));
        test::click(editar);
        VarkenDialog* form = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (form = test::openVarkenDialog(QStringLiteral("Editar pagamento — Bruno"))); }));
        // The stored "2024-06-02 09:30:00" is shown with the day first and without seconds.
        QCOMPARE(test::findByName<QPushButton>(form, QStringLiteral("pagamentoData"))->text(),
                 QStringLiteral("02/06/2024 09:30"));
        // The server's "Salario" has no accent, yet it has to select the entry "Salário" and not
        // fall to another kind.
        QCOMPARE(test::findByName<QComboBox>(form, QStringLiteral("pagamentoTipo"))->currentText(),
                 QStringLiteral("Salário"));
        auto* valor = test::findByName<QLineEdit>(form, QStringLiteral("pagamentoValor"));
        // Written the Brazilian way, with a dot for thousands and a comma for decimals. The
        // request below must carry the number 1500, not 1.5.
        test::replaceText(valor, QStringLiteral("1.500,00"));
        test::click(form->actionButton(QStringLiteral("Salvar")));
        // The message is looked for on the form, not on the page: the form is what stays in front
        // after the failure.
        QVERIFY(test::waitFor(
            [&] { return test::snackText(form) == QLatin1String("Falha ao salvar pagamento."); }));
        QVERIFY(form->isVisible());
        // The text is still as typed, so the user can try again without entering it anew.
        QCOMPARE(valor->text(), QStringLiteral("1.500,00"));
        QCOMPARE(
            JsonObject::parse(m_fx->server.requestsTo("PUT", "/api/employees/7/payments/p3").first().body)
                .number("valor"),
            1500.0);
        // The form is closed before the next menu is opened, because it would otherwise stand over
        // the list.
        test::click(form->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !form->isVisible(); }));

        // The older row has no id.
        ptt_d::menuDaLinha(page->lista(), 1);
        // The same variable now holds the delete button of the older row.
        QVERIFY(test::waitFor([&] {
            return (editar = ptt_d::botaoVisivel(m_host.get(), QStringLiteral("menuExcluirPagamento")));
        }));
        test::click(editar);
        VarkenDialog* aviso = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (aviso = test::openVarkenDialog(QStringLiteral("Não disponível"))); }));
        // Deletion needs the id for its address, so a record without one gets this notice in place
        // of a question.
        QCOMPARE(aviso->messageLabel()->text(),
                 QStringLiteral("Registro sem identificador (id); exclusão não é suportada."));
    }

    // An active employee on the first of July: June's forecast is due though an advance of
    // June is stored under "transacao" only. The suggestion over June's punches subtracts the
    // advance, its amount is registered for today and the banner goes away.
    void suggestionIsRegisteredAndTheBannerGoes() {
        // The old clock is released first. A plain assignment would build the new one before
        // destroying the old, and the two would overlap.
        m_clock.reset();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        ptt_d::PagamentosServidor pagamentos;
        // The stored list starts with the June advance and May's salary. Neither settles June: one
        // is an advance, and the other was paid on 5 May, before the period began.
        pagamentos.items = QJsonArray{ptt_d::obj(R"({"id":"a1","valor":"500,00","data_pagamento":)"
                                                 R"("2024-06-01 08:00:00","transacao":"ADIANTAMENTO"})"),
                                      ptt_d::obj(R"({"id":"p1","valor":2200,"data_pagamento":)"
                                                 R"("2024-05-05 10:00:00","tipo":"Salário"})")};
        pagamentos.instalar(m_fx->server, 12);
        // The forecast to be settled: 1700 for 1 to 30 June, due on 5 July, four days after the
        // clock's date.
        m_fx->server.onJson("GET", "/api/employees/12/previsao-pagamento", 200,
                            R"({"previsao":{"status":"PENDENTE","data_vencimento":"2024-07-05 00:00:00",)"
                            R"("valor_previsto":1700,"valor_bruto":2200,"periodo_inicio":"2024-06-01",)"
                            R"("periodo_fim":"2024-06-30"}})");
        m_fx->server.onJson("GET", "/api/employees/12/previsao-pagamento/historico", 200,
                            R"({"historico":[]})");
        // A monthly rule with fixed pay on day 5. For a clock on 1 July it leads to the payment of
        // 5 July, and so to June as the period.
        m_fx->server.onJson("GET", "/api/employees/12/regra-pagamento", 200,
                            R"({"regra":{"periodicidade":"mensal","tipo_remuneracao":"fixo",)"
                            R"("dia_pagamento":5}})");
        // The company's week is the punches' week: June is worked in full.
        m_fx->server.onJson("GET", "/api/ponto/jornada", 200,
                            R"({"item":{"entrada":"08:00","saida_intervalo":"12:00",)"
                            R"("volta_intervalo":"13:00","saida":"17:00","tolerancia_minutos":10}})");
        m_fx->server.onJson("GET", "/api/ponto/escala", 200, R"({"item":null})");
        QJsonObject registros;
        // The punches go under "items", the same envelope in which the route is asked to answer.
        registros.insert(QStringLiteral("items"), ptt_d::batidasDeJunho());
        m_fx->server.onJson("GET", "/api/ponto/registros", 200, ptt_d::json(registros));

        PaymentsTab* page = abrirPaginaDaAna();
        QVERIFY(page);
        QVERIFY(test::findByName<QWidget>(page, QStringLiteral("previsaoCard"))->isVisibleTo(page));
        // The pointer is kept, because the same banner has to be gone once the payment is
        // registered.
        auto* banner = test::findByName<QWidget>(page, QStringLiteral("pagamentoBanner"));
        QVERIFY(banner->isVisibleTo(page));
        QVERIFY(test::findByName<QLabel>(page, QStringLiteral("pagamentoBannerTexto"))
                    ->text()
                    .startsWith(QStringLiteral("Pagamento previsto para 2024-07-05 (periodo 2024-06-01 a ")));

        // While it is computed the action cannot start a second one.
        auto* sugerir = test::findByName<QPushButton>(page, QStringLiteral("pagamentosSugerir"));
        // The next two checks follow the click with no wait between, so the button must be
        // disabled within the click itself.
        test::click(sugerir);
        QVERIFY(!sugerir->isEnabled());
        QCOMPARE(sugerir->text(), QStringLiteral("Calculando..."));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Sugestao pelo ponto"))); }));
        // The page was given no period by the test. The dates in this request show that it worked
        // out 1 to 30 June by itself.
        const QUrlQuery consulta = m_fx->server.requestsTo("GET", "/api/ponto/registros").first().query;
        QVERIFY(
            consulta.queryItemValue(QStringLiteral("data_inicio")).startsWith(QLatin1String("2024-06-01")));
        QVERIFY(consulta.queryItemValue(QStringLiteral("data_fim")).startsWith(QLatin1String("2024-06-30")));
        QCOMPARE(consulta.queryItemValue(QStringLiteral("codigo_funcionario")), QStringLiteral("12"));
        const QStringList linhas = ptt_d::linhas(dialog, QStringLiteral("sugestaoLinha"));
        QVERIFY2(linhas.contains(QStringLiteral("Periodo: 01/06/2024 - 30/06/2024")),
                 qPrintable(linhas.join('|')));
        // Formatted amounts hold a no-break space after "R$". Turning it into a plain space lets
        // them compare with ordinary literals.
        const auto dinheiro = [](const QString& t) {
            return QString(t).replace(QChar(0xA0), QLatin1Char(' '));
        };
        // The three amounts form one sum: 2200 for the month worked in full, less the advance of
        // 500, gives 1700. The advance counts although its kind stands under "transacao".
        QCOMPARE(dinheiro(ptt_d::valorDaLinha(linhas, QStringLiteral("Bruto: "))),
                 QStringLiteral("R$ 2.200,00"));
        QCOMPARE(dinheiro(ptt_d::valorDaLinha(linhas, QStringLiteral("Adiantamentos no periodo: -"))),
                 QStringLiteral("R$ 500,00"));
        QCOMPARE(dinheiro(ptt_d::valorDaLinha(linhas, QStringLiteral("Valor sugerido: "))),
                 QStringLiteral("R$ 1.700,00"));
        test::grabToPng(dialog, QStringLiteral("pagamentos_sugestao"));

        test::click(dialog->actionButton(QStringLiteral("Usar no pagamento")));
        VarkenDialog* form = nullptr;
        QVERIFY(test::waitFor([&] {
            return (form = test::openVarkenDialog(QStringLiteral("Registrar pagamento — Ana Souza")));
        }));
        // The field gets the amount in a form for editing, "1700,00", without the currency sign
        // and the dot for thousands that the dialog showed.
        QCOMPARE(test::findByName<QLineEdit>(form, QStringLiteral("pagamentoValor"))->text(),
                 QStringLiteral("1700,00"));
        // The date proposed is the clock's today, 1 July, and not the due date of 5 July.
        QCOMPARE(test::findByName<QPushButton>(form, QStringLiteral("pagamentoData"))->text(),
                 QStringLiteral("2024-07-01"));
        auto* tipo = test::findByName<QComboBox>(form, QStringLiteral("pagamentoTipo"));
        // If the entry were missing, findText would give -1 and clear the choice, and the check of
        // "tipo" below would catch it.
        tipo->setCurrentIndex(tipo->findText(QStringLiteral("Salário")));
        test::click(form->actionButton(QStringLiteral("Adicionar")));
        // Two payments were stored at the start, so a size of three means that the post has
        // reached the server.
        QVERIFY(test::waitFor([&] { return pagamentos.items.size() == 3; }));
        const JsonObject enviado =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/employees/12/payments").first().body);
        QCOMPARE(enviado.number("valor"), 1700.0);
        // A date chosen without a time is sent with midnight added.
        QCOMPARE(enviado.text("data_pagamento"), QStringLiteral("2024-07-01 00:00:00"));
        QCOMPARE(enviado.text("tipo"), QStringLiteral("Salário"));
        // The third row comes from a new read of the list. The banner is checked after it, when
        // the page knows of the payment.
        QVERIFY(test::waitFor([&] { return page->lista()->rows().rowCount() == 3; }));
        QVERIFY(!banner->isVisibleTo(page));
        QCOMPARE(test::snackText(page), QStringLiteral("Pagamento registrado"));
    }

    // The payments page and the year's history at 1366x768 in both looks: nothing cut, every
    // text readable.
    void pagesInBothLooks_data() {
        // One run for each look. The flag picks the theme's brightness and the suffix of the
        // capture names.
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pagesInBothLooks() {
        QFETCH(bool, escuro);
        // The theme is set on the whole application, before the page exists, and is put back to
        // light at the end so that later tests do not inherit the dark one.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                               escuro ? ThemeBrightness::dark : ThemeBrightness::light));
        const QString sufixo = escuro ? QStringLiteral("_escuro") : QStringLiteral("_claro");
        m_clock.reset();
        // With the clock on 1 July the forecast due on 5 July brings up the banner, which makes
        // the page as full as it gets here.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        ptt_d::servirPaginas(m_fx->server);
        PaymentsTab* page = abrirPaginaDaAna();
        QVERIFY(page);
        QVERIFY(test::findByName<QWidget>(page, QStringLiteral("pagamentoBanner"))->isVisibleTo(page));
        test::grabToPng(page, QStringLiteral("pagamentos_pagina") + sufixo);
        // Each check returns the offending texts, so comparing with an empty list prints them when
        // it fails.
        QCOMPARE(test::cutLabels(page), QStringList());
        QCOMPARE(test::unreachableButtons(page), QStringList());
        QCOMPARE(test::lowContrastTexts(page), QStringList());
        // Deleted at once, since the history opens on the same host and would share the space with
        // it.
        delete page;

        auto* tab = new PaymentsHistoryTab(*m_fx->dataSource, {}, m_host.get());
        tab->resize(m_host->size());
        tab->show();
        QVERIFY(test::waitFor([&] { return tab->lista()->rows().rowCount() == 3; }));
        // A row in the middle is selected, so the selection colours come under the contrast check
        // and the capture too.
        tab->lista()->setCurrentIndex(tab->lista()->model()->index(1, 0));
        test::grabToPng(tab, QStringLiteral("payments_history_tab") + sufixo);
        QCOMPARE(test::cutLabels(tab), QStringList());
        QCOMPARE(test::unreachableButtons(tab), QStringList());
        QCOMPARE(test::lowContrastTexts(tab), QStringList());
        delete tab;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    // The year's list; a delete runs only after the question is answered "Excluir".
    void historyDeletesOnlyAfterTheQuestion() {
        // The second record lacks a date and a user and has a code that is not a number. It has to
        // appear all the same, with "-" as its second line.
        m_fx->server.onJson(
            "GET", "/api/finance/employee-payments", 200,
            R"([{"code":"12","name":"Ana Souza","transaction":"Salário","value":1300,"id":"p9",)"
            R"("data_pagamento":"2024-06-10 00:00:00","usuario_login":"joao"},)"
            R"({"code":"x","name":"Bruno","transaction":"","value":50,"id":"p1"}])");
        m_fx->server.onJson("DELETE", "/api/employees/12/payments/p9", 200, "{}");
        auto* tab = new PaymentsHistoryTab(*m_fx->dataSource, {}, m_host.get());
        tab->resize(m_host->size());
        tab->show();
        QVERIFY(test::waitFor([&] { return tab->lista()->rows().rowCount() == 2; }));
        auto* ano = test::findByName<QComboBox>(tab, QStringLiteral("historicoAno"));
        // The list of years starts three before the clock's: 2024 - 3 = 2021. The clock's own year
        // is the one chosen at the start.
        QCOMPARE(ano->count(), 6);
        QCOMPARE(ano->itemText(0), QStringLiteral("2021"));
        QCOMPARE(ano->currentText(), QStringLiteral("2024"));
        // The chosen year goes out with the request, so the server does the filtering by year.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/finance/employee-payments")
                     .first()
                     .query.queryItemValue(QStringLiteral("year")),
                 QStringLiteral("2024"));
        const PaymentRow primeira = tab->lista()->rows().records().at(0);
        // The title joins name and kind. The line under it has the date with the day first and
        // then the user who registered the payment.
        QCOMPARE(primeira.titulo, QStringLiteral("Ana Souza — Salário"));
        QCOMPARE(primeira.subtitulo, QStringLiteral("10/06/2024 00:00:00 · Usuário: joao"));
        QCOMPARE(tab->lista()->rows().records().at(1).subtitulo, QStringLiteral("-"));
        test::grabToPng(tab, QStringLiteral("pagamentos_historico"));

        // "Cancelar" comes first on purpose: the second round then starts from an unchanged list
        // and can show that the first one sent nothing.
        for (const QString& resposta : {QStringLiteral("Cancelar"), QStringLiteral("Excluir")}) {
            ptt_d::menuDaLinha(tab->lista(), 0);
            QPushButton* excluir = nullptr;
            QVERIFY(test::waitFor([&] {
                return (excluir = ptt_d::botaoVisivel(m_host.get(), QStringLiteral("menuExcluirPagamento")));
            }));
            test::click(excluir);
            VarkenDialog* pergunta = nullptr;
            QVERIFY(test::waitFor(
                [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Excluir pagamento"))); }));
            // The amount and date in the question come from the chosen row. The no-break space is
            // replaced before comparing, as in the suggestion test.
            QCOMPARE(pergunta->messageLabel()->text().replace(QChar(0xA0), QLatin1Char(' ')),
                     QStringLiteral("Excluir o pagamento de R$ 1.300,00 de 10/06/2024?"));
            // In the first round this shows that asking deletes nothing, and in the second that
            // "Cancelar" did not either.
            QVERIFY(m_fx->server.requestsTo("DELETE", "/api/employees/12/payments/p9").isEmpty());
            test::click(pergunta->actionButton(resposta));
            QVERIFY(test::waitFor([&] { return !pergunta->isVisible(); }));
        }
        QVERIFY(test::waitFor(
            [&] { return !m_fx->server.requestsTo("DELETE", "/api/employees/12/payments/p9").isEmpty(); }));
        // One read on opening and one after the delete. A third would mean that the cancelled
        // round had reloaded the list.
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("GET", "/api/finance/employee-payments").size() == 2; }));
    }

    // A year the server could not give is no empty year: the failed face with "Tentar
    // novamente"; a failed reload keeps the rows under the sentence, but another year's rows
    // never stand for the year asked; "Nenhum pagamento encontrado." only for an empty answer.
    void historyThatCouldNotBeReadIsNoEmptyYear() {
        const QString failed = QStringLiteral("Não foi possível carregar os pagamentos. Tente novamente.");
        const QByteArray rows = R"([{"code":"12","name":"Ana Souza","transaction":"Salário","value":1300,)"
                                R"("id":"p9","data_pagamento":"2024-06-10 00:00:00"}])";
        // Status and body are both read at each request, so the test can go from failure to rows,
        // to failure again and then to an empty answer on one route.
        int status = 503;
        QByteArray answer = rows;
        m_fx->server.on("GET", "/api/finance/employee-payments", [&](const test::RecordedRequest&) {
            return test::FakeResponse::json(status, status == 200 ? answer : QByteArray("{}"));
        });
        auto* tab = new PaymentsHistoryTab(*m_fx->dataSource, {}, m_host.get());
        tab->resize(m_host->size());
        tab->show();
        LoadStateView* load = tab->loadView();
        // Combined with each wait below, so that a sentence or a row left from before a read does
        // not end the wait while that read is running.
        const auto idle = [&] { return !tab->controller()->state().loading; };
        QVERIFY(test::waitFor([&] { return idle() && load->face() == LoadStateView::Face::failed; }));
        QCOMPARE(load->failureText(), failed);
        QVERIFY(load->retryButton()->isVisibleTo(tab));
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        // The empty year's sentence begins with "Nenhum". No label that would show on the tab may
        // begin so after a failed read.
        for (QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisibleTo(tab))
                QVERIFY2(!label->text().startsWith(QStringLiteral("Nenhum")), qPrintable(label->text()));
        test::grabToPng(tab, QStringLiteral("payments_history_failed"));

        status = 200;
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return idle() && tab->lista()->rows().rowCount() == 1; }));
        QCOMPARE(load->face(), LoadStateView::Face::content);
        QVERIFY(load->failureText().isEmpty());

        status = 500;
        test::click(test::findByName<QPushButton>(tab, QStringLiteral("historicoAtualizar")));
        QVERIFY(test::waitFor([&] { return idle() && load->failureText() == failed; }));
        // The same year was asked again, so its row is still right and stays under the sentence.
        QCOMPARE(tab->lista()->rows().rowCount(), 1);
        QVERIFY(load->showsContent());
        QVERIFY(load->retryButton()->isVisibleTo(tab));
        test::grabToPng(tab, QStringLiteral("payments_history_failed_reload"));

        auto* ano = test::findByName<QComboBox>(tab, QStringLiteral("historicoAno"));
        // Entry 0 is 2021, while the row shown belongs to 2024. The status is still 500, so the
        // read for the new year fails too.
        tab->controller()->setAno(ano->itemData(0).toInt());
        QVERIFY(test::waitFor([&] { return idle() && load->face() == LoadStateView::Face::failed; }));
        // Here the row has to go, unlike after the failed refresh: under 2021 it would be taken
        // for a payment of that year.
        QVERIFY(!load->showsContent());
        QCOMPARE(tab->lista()->rows().rowCount(), 0);

        status = 200;
        // A read that succeeds with no entries is the one case in which the empty sentence may
        // show.
        answer = "[]";
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return idle() && load->face() == LoadStateView::Face::empty; }));
        QVERIFY(load->failureText().isEmpty());
        QVERIFY(
            test::findByText<QLabel>(tab, QStringLiteral("Nenhum pagamento encontrado."))->isVisibleTo(tab));
    }

    // An employee's payments the server could not give are no employee without payments: the
    // failed face with "Tentar novamente", never "Nenhum pagamento ou adiantamento registrado.";
    // a retry shows them; a failed reload keeps them under the sentence.
    void employeePaymentsThatCouldNotBeReadAreNoEmptyStatement() {
        namespace ptt_d = payments_tab_test_detail;
        // Gives the forecast and its history good answers. The payments route is then taken over
        // below, so that it is the one part of the page that fails.
        ptt_d::servirPaginas(m_fx->server);
        const QString failed = QStringLiteral("Não foi possível carregar os pagamentos. Tente novamente.");
        // The handler refers to this variable, so each assignment below applies from the next
        // request on.
        int status = 503;
        m_fx->server.on("GET", "/api/employees/12/payments", [&](const test::RecordedRequest&) {
            return test::FakeResponse::json(
                status, status == 200 ? QByteArray(R"([{"id":"a1","valor":500,"data_pagamento":)"
                                                   R"("2024-06-03 08:00:00","transacao":"ADIANTAMENTO"}])")
                                      : QByteArray("{}"));
        });
        PaymentsTabInput input;
        input.codigo = 12;
        input.nome = QStringLiteral("Ana Souza");
        input.salarioBase = 2200;
        input.periodicidade = QStringLiteral("mensal");
        auto* page = new PaymentsTab(input, *m_fx->dataSource, *m_employees, {}, m_host.get());
        page->resize(m_host->size());
        page->show();
        LoadStateView* load = page->loadView();
        // Follows the payments alone. The forecast has its own flag, loadingPrevisao, and plays no
        // part here.
        const auto idle = [&] { return !page->controller()->state().loading; };
        QVERIFY(test::waitFor([&] { return idle() && load->face() == LoadStateView::Face::failed; }));
        QCOMPARE(load->failureText(), failed);
        QVERIFY(load->retryButton()->isVisibleTo(page));
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisibleTo(page))
                QVERIFY2(!label->text().startsWith(QStringLiteral("Nenhum")), qPrintable(label->text()));
        test::grabToPng(page, QStringLiteral("payments_page_failed"));

        // One payment is served now, so the retry has to end with one row, not with the two of the
        // shared answer.
        status = 200;
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return idle() && page->lista()->rows().rowCount() == 1; }));
        QCOMPARE(load->face(), LoadStateView::Face::content);

        status = 500;
        // A reload started by the controller itself must keep to the same rule as one started from
        // the page.
        page->controller()->load();
        QVERIFY(test::waitFor([&] { return idle() && load->failureText() == failed; }));
        // The row from the successful read is kept, and the sentence with its retry stands along
        // with it.
        QCOMPARE(page->lista()->rows().rowCount(), 1);
        QVERIFY(load->showsContent());
        QVERIFY(load->retryButton()->isVisibleTo(page));
        test::grabToPng(page, QStringLiteral("payments_page_failed_reload"));
        delete page;
    }

    // A forecast (or its history) that could not be read is no "cadastre salario" and no
    // "nothing to pay": the failure shows above the forecast with its retry, a forecast shown
    // before stays under it, and once read the forecast shows.
    void forecastThatCouldNotBeReadIsNoEmptyForecast_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Two routes times three ways to fail make six rows. The last row, where the server
        // answers, checks that no failure shows without a cause.
        for (const char* path : {"previsao-pagamento", "previsao-pagamento/historico"}) {
            QTest::addRow("%s 500", path) << QString::fromLatin1(path) << 500;
            QTest::addRow("%s 503", path) << QString::fromLatin1(path) << 503;
            QTest::addRow("%s time-out", path) << QString::fromLatin1(path) << test::kTimeOut;
        }
        QTest::addRow("server answers") << QStringLiteral("previsao-pagamento") << 200;
    }
    void forecastThatCouldNotBeReadIsNoEmptyForecast() {
        namespace ptt_d = payments_tab_test_detail;
        QFETCH(QString, path);
        QFETCH(int, status);
        ptt_d::servirPaginas(m_fx->server);
        // The route under test for this row. The other of the two keeps the good answer set above,
        // so one failure at a time is tried.
        const QString caminho = QStringLiteral("/api/employees/12/") + path;
        bool falhar = status != 200;
        // The good answer has to suit the route: a forecast for the one, an empty history for the
        // other.
        const QByteArray resposta =
            path == QLatin1String("previsao-pagamento")
                ? QByteArray(
                      R"({"previsao":{"status":"pendente","data_vencimento":"2024-07-05 00:00:00",)"
                      R"("valor_previsto":1700,"periodo_inicio":"2024-06-01","periodo_fim":"2024-06-30"}})")
                : QByteArray(R"({"historico":[]})");
        // falhar is held by reference, so the test can switch the failure off and on. The status
        // and the good answer are copies, as they stay the same for the whole run.
        m_fx->server.on("GET", caminho, [&falhar, status, resposta](const test::RecordedRequest&) {
            return falhar ? test::failingAnswer(status) : test::FakeResponse::json(200, resposta);
        });
        PaymentsTabInput input;
        input.codigo = 12;
        input.nome = QStringLiteral("Ana Souza");
        input.salarioBase = 2200;
        input.periodicidade = QStringLiteral("mensal");
        auto* page = new PaymentsTab(input, *m_fx->dataSource, *m_employees, {}, m_host.get());
        page->resize(m_host->size());
        page->show();
        auto* carga = test::findByName<LoadStateView>(page, QStringLiteral("pagamentosPrevisaoCarga"));
        auto* vazia = test::findByName<QLabel>(page, QStringLiteral("previsaoVazia"));
        auto* cartao = test::findByName<QWidget>(page, QStringLiteral("previsaoCard"));
        const auto lidas = [&] { return static_cast<int>(m_fx->server.requestsTo("GET", caminho).size()); };
        // The flag alone is also false before loading has begun, so at least one request is asked
        // for as well.
        const auto parada = [&] { return !page->controller()->state().loadingPrevisao && lidas() > 0; };
        QVERIFY(test::finishAtTheReceiveLimit(*m_clock, parada, lidas, status));
        const QString failed = PaymentsTabController::falhaPrevisao();
        // The sentence is pinned to its literal once. The checks after it compare with the
        // controller's own text.
        QCOMPARE(failed,
                 QStringLiteral("Não foi possível carregar a previsão de pagamento. Tente novamente."));
        // The row in which the server answers ends here: forecast shown, no failure and no empty
        // sentence.
        if (status == 200) {
            QVERIFY(carga->failureText().isEmpty());
            QVERIFY(cartao->isVisibleTo(page));
            QVERIFY(!vazia->isVisibleTo(page));
            delete page;
            return;
        }
        QCOMPARE(carga->failureText(), failed);
        QVERIFY(carga->retryButton()->isVisibleTo(page));
        QVERIFY(!vazia->isVisibleTo(page));
        // This holds for both routes: even when just the history fails, the forecast is not shown
        // as if it were complete.
        QVERIFY(!cartao->isVisibleTo(page));
        test::grabToPng(page, QStringLiteral("payments_forecast_failed"));

        // "Tentar novamente" reads it again.
        falhar = false;
        test::click(carga->retryButton());
        // The error flag has to be cleared too, because parada is already true from the first
        // read.
        QVERIFY(test::waitFor([&] { return !page->controller()->state().previsaoErro && parada(); }));
        QVERIFY(carga->failureText().isEmpty());
        QVERIFY(cartao->isVisibleTo(page));
        // Kept to show after the next failure that the card still has the same forecast, not
        // merely that a card is visible.
        const QString titulo = test::findByName<QLabel>(page, QStringLiteral("previsaoTitulo"))->text();

        // A reload that fails keeps the forecast shown under the failure.
        falhar = true;
        // Reads so far. The wait below asks for more than this, so that it cannot end on the state
        // before the reload.
        const int antes = lidas();
        page->controller()->loadPrevisaoHistorico();
        QVERIFY(test::finishAtTheReceiveLimit(
            *m_clock, [&] { return !page->controller()->state().loadingPrevisao && lidas() > antes; },
            [&] { return lidas() - antes; }, status));
        QCOMPARE(carga->failureText(), failed);
        QVERIFY(cartao->isVisibleTo(page));
        QCOMPARE(test::findByName<QLabel>(page, QStringLiteral("previsaoTitulo"))->text(), titulo);
        QVERIFY(!vazia->isVisibleTo(page));
        delete page;
    }

    // A pay rule that could not be read is no employee without a rule: the failure shows above
    // the salary card, the base salary form does not open over defaults, and once the rule is
    // read the form opens on it.
    void payRuleThatCouldNotBeReadOpensNoForm() {
        namespace ptt_d = payments_tab_test_detail;
        ptt_d::servirPaginas(m_fx->server);
        int status = 500;
        // The shared answers include no pay rule, so this handler alone decides what the page
        // learns of it. The rule has a salary of 3100, which differs from the 2200 used elsewhere.
        m_fx->server.on("GET", "/api/employees/12/regra-pagamento", [&](const test::RecordedRequest&) {
            return test::FakeResponse::json(
                status, status == 200 ? QByteArray(R"({"regra":{"periodicidade":"mensal",)"
                                                   R"("tipo_remuneracao":"fixo","salario_base":3100,)"
                                                   R"("dia_pagamento":5}})")
                                      : QByteArray("{}"));
        });
        // No base salary is given here, so the amount on the card can come from the rule alone.
        PaymentsTabInput input;
        input.codigo = 12;
        input.nome = QStringLiteral("Ana Souza");
        input.status = QStringLiteral("ATIVO");
        auto* page = new PaymentsTab(input, *m_fx->dataSource, *m_employees, {}, m_host.get());
        page->resize(m_host->size());
        page->show();
        auto* regra = test::findByName<LoadStateView>(page, QStringLiteral("pagamentosRegraCarga"));
        const QString failed = PaymentsTabController::falhaRegra();
        QCOMPARE(failed, QStringLiteral("Não foi possível carregar a regra de pagamento. Tente novamente."));
        QVERIFY(test::waitFor([&] { return regra->failureText() == failed; }));
        QVERIFY(regra->retryButton()->isVisibleTo(page));
        // No salary on the record and the rule unread: nothing says it is not registered.
        QCOMPARE(test::findByName<QLabel>(page, QStringLiteral("pagamentosSalarioLinha"))->text(),
                 QStringLiteral("Salario base: —"));
        test::grabToPng(page, QStringLiteral("payments_rule_failed"));

        // Taken just before the click, so that a rise can be put down to the refused opening.
        const qsizetype lidas = m_fx->server.requestsTo("GET", "/api/employees/12/regra-pagamento").size();
        test::click(test::findByName<QPushButton>(page, QStringLiteral("pagamentosAlterarSalario")));
        QVERIFY(test::waitFor([&] { return test::snackText(page) == failed; }));
        // A form opened now would show defaults as if they were the stored rule, and saving it
        // could write them over that rule.
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Alterar salario base")));
        // The refusal asks for the rule again.
        QVERIFY(test::waitFor([&] {
            return m_fx->server.requestsTo("GET", "/api/employees/12/regra-pagamento").size() > lidas;
        }));
        // The refusal reads the rule again but must not write one.
        QVERIFY(m_fx->server.requestsTo("POST", "/api/employees/12/regra-pagamento").isEmpty());

        status = 200;
        test::click(regra->retryButton());
        QVERIFY(test::waitFor([&] { return !page->controller()->state().regraErro; }));
        QVERIFY(regra->failureText().isEmpty());
        // The expected text is built with the same formatting functions, so it holds the same
        // no-break spaces as the label.
        QCOMPARE(test::findByName<QLabel>(page, QStringLiteral("pagamentosSalarioLinha"))->text(),
                 fmt::keepMoneyTogether(QStringLiteral("Salario base: ") + fmt::money(3100)));
        test::click(test::findByName<QPushButton>(page, QStringLiteral("pagamentosAlterarSalario")));
        VarkenDialog* form = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (form = test::openVarkenDialog(QStringLiteral("Alterar salario base"))); }));
        // The form is closed before the page is deleted, as it was opened from it.
        form->reject();
        delete page;
    }
};

// The moc file is included here because this class, too, has Q_OBJECT inside a .cpp file.
VK_TEST_CLASS(PaymentsTabTest)
#include "test_payments_tab.moc"
