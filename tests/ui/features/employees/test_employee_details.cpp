/*
 * Drives the employees screen through real widgets against fake servers and checks both what the
 * user sees and the exact requests that go out. Each test gets a fresh fixture and three employees
 * from init, opens the screen at a chosen width, then taps, long-presses or types on a list row.
 * The width decides whether the details come up as a dialog or as a bottom sheet, so several tests
 * run the same steps on both. Results are read back from the snack text, the open dialogs and the
 * requests recorded by the fixture's server. Work finishes asynchronously, so the tests poll for
 * an outcome instead of expecting it straight after a click. Two pure rule functions are checked
 * as well, without any window.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/utils/employee_details_rules.h"
#include "presentation/features/employees/view/employee_details.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/view/payments_tab.h"
#include "presentation/features/employees/widgets/employee_ponto_panel.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/fake_ponto_server.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace vk;

namespace employee_details_test_detail {

// Builds one employee as the server would list it. An empty status leaves the key out altogether
// instead of sending an empty string, which is how the tests get an employee with no stored
// status.
QJsonObject funcionario(int codigo, const QString& nome, const QString& status) {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("cpf_cnpj"), QStringLiteral("123.456.789-01"));
    o.insert(QStringLiteral("telefone"), QStringLiteral("(19) 99999-0000"));
    o.insert(QStringLiteral("cidade"), QStringLiteral("Campinas"));
    o.insert(QStringLiteral("uf"), QStringLiteral("SP"));
    o.insert(QStringLiteral("chave_pix"), QStringLiteral("ana@pix"));
    if (!status.isEmpty()) o.insert(QStringLiteral("status"), status);
    return o;
}

// Sorted so that a test can compare the full set of keys with a literal list. An extra key in a
// request then fails as surely as a missing one.
QStringList chaves(const QJsonObject& o) {
    QStringList k = o.keys();
    k.sort();
    return k;
}

// The shown payment form, if any.
VarkenDialog* formulario() {
    // topLevelWidgets also returns hidden windows, so a form that was closed but not yet deleted
    // would still be found without the isVisible test. The object name tells the payment form from
    // the other VarkenDialogs, such as the dismissal question.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w);
            d && d->isVisible() && d->objectName() == QLatin1String("dialogoPagamento"))
            return d;
    return nullptr;
}

}  // namespace employee_details_test_detail

namespace edt_d = employee_details_test_detail;

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once per row, with
// init and cleanup around every row. No state passes from one row to the next through the members,
// as they are all rebuilt.
class EmployeeDetailsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakePontoServer> m_ponto;
    // Sets the date the tests count as today and also paces the waits in esperar, so it must exist
    // before anything is polled.
    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the data source and the server that records requests. The screen works on the data
    // source by reference, so the screen has to be gone before this is reset.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<EmployeesScreen> m_screen;

    // Polls until the condition holds and returns false if it never does, so callers wrap it in
    // QVERIFY. The condition runs many times, so it should look its widgets up afresh and change
    // nothing but its own result pointer.
    bool esperar(const std::function<bool()>& cond) { return test::waitPaced(cond, *m_clock); }

    // Shows the screen at the given width and returns it once every employee of the fake server is
    // in the list. It returns null if the window is not exposed or the rows do not arrive, and
    // callers check that before touching a row. Handlers and employees that a test needs at load
    // time must be set up before this call.
    EmployeesScreen* abrir(int largura) {
        EmployeesScreenServices services;
        // The name that the menu's payments must carry as "usuario_login"; menuPaymentForm looks
        // for it in the request body.
        services.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("rh.maria")); };
        // Has to run before the services are moved into the screen on the next line, because the
        // moved-from object can no longer pass anything on.
        installEmployeeDetailsSeams(services, *m_fx->dataSource);
        m_screen = std::make_unique<EmployeesScreen>(*m_fx->dataSource, std::move(services));
        m_screen->resize(largura, 768);
        m_screen->show();
        if (!QTest::qWaitForWindowExposed(m_screen.get())) return nullptr;
        // An exposed window may still have an empty list. Waiting for the full count keeps linhaDe
        // from searching rows that have not been loaded.
        if (!esperar([&] { return m_screen->rows().rowCount() == m_ponto->funcionarios.size(); }))
            return nullptr;
        return m_screen.get();
    }

    // The centre of a row in viewport coordinates, which is why tocar and pressionarLongo aim
    // their events at the viewport and not at the list itself. The row has to be scrolled into
    // view, as visualRect gives a place outside the viewport otherwise.
    QPoint linha(int row) {
        QListView* l = m_screen->list();
        return l->visualRect(l->model()->index(row, 0)).center();
    }
    void tocar(int row) { QTest::mouseClick(m_screen->list()->viewport(), Qt::LeftButton, {}, linha(row)); }
    // Stands in for a long press by sending the context menu event itself, so no hold time has to
    // pass. sendEvent delivers before it returns, which lets escolherMenu look for the sheet on
    // its next line.
    void pressionarLongo(int row) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, linha(row));
        QApplication::sendEvent(m_screen->list()->viewport(), &ev);
    }
    // Finds the row by name as the list shows it, so the tests do not depend on the order the
    // screen sorts in. The first match wins and -1 means the name is not listed.
    int linhaDe(const QString& nome) {
        for (int i = 0; i < m_screen->rows().rowCount(); ++i)
            if (m_screen->rows().recordAt(i).nome == nome) return i;
        return -1;
    }
    // Status changes, the dismissal and the salary change all post to this one path, so a count
    // taken here covers each of them.
    QList<test::RecordedRequest> gravacoes() const {
        return m_fx->server.requestsTo("POST", "/api/employees/upsert");
    }

    EmployeeDetailsDialog* dialogoDetalhes() { return test::openDialog<EmployeeDetailsDialog>(); }

    // Opens the row's menu and presses the entry with the given object name. A QVERIFY that fails
    // here returns from this helper alone: the failure is recorded, but the calling test runs on
    // to its own next check.
    void escolherMenu(int row, const QString& entrada) {
        pressionarLongo(row);
        BottomSheet* sheet = BottomSheet::openOver(m_screen.get());
        QVERIFY(sheet);
        auto* b = test::findByName<QPushButton>(sheet, entrada);
        QVERIFY(b);
        test::click(b);
    }

  private Q_SLOTS:
    // The order matters: the server inside the fixture must exist before the fake's handlers can
    // be installed on it. The three employees cover the status cases the tests need: active, away
    // and none stored.
    void init() {
        m_ponto = std::make_unique<test::FakePontoServer>();
        // reminderPayment relies on this day: with no due date, the date picker must open on 15
        // January 2026.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_ponto->instalar(m_fx->server);
        m_ponto->funcionarios.append(
            edt_d::funcionario(12, QStringLiteral("Ana Souza"), QStringLiteral("ATIVO")));
        m_ponto->funcionarios.append(
            edt_d::funcionario(13, QStringLiteral("Beto Lima"), QStringLiteral("AFASTADO")));
        // The empty status leaves the key out of the row, so Caio is the employee whose missing
        // status must be read as active.
        m_ponto->funcionarios.append(edt_d::funcionario(14, QStringLiteral("Caio Reis"), QString()));
        // The default answer for every write. A test that needs a failure registers its own reply
        // for the same path before it opens the screen.
        m_fx->server.onJson("POST", "/api/employees/upsert", 200, "{\"ok\":true}");
    }
    // Tears down from the outside in: dialogs, then the screen, then the servers they talk to.
    // Changing the order would leave widgets or running requests with a data source that is
    // already gone.
    void cleanup() {
        // The picker answer is set outside the members and would otherwise carry over to the next
        // test. reminderPayment's answer also captures a local variable by reference, so it must
        // not be kept after that test has returned.
        setDatePickerAnswerForTests({});
        test::closeVisibleDialogs();
        m_screen.reset();
        // Objects released with deleteLater go away only when such events are delivered. Sending
        // them here, with null meaning every receiver, finishes those deletions while the fixture
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Requests may still be running after the screen is gone. The fixture is kept until the
        // count reaches zero, for at most 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_fx.reset();
        m_clock.reset();
        m_ponto.reset();
    }

    // The register lines: a missing value shows "-", the sheet writes "Codigo: ".
    void dataLines_data() {
        // "folha" picks the sheet's wording over the dialog's and "completo" decides whether the
        // employee has any register data.
        QTest::addColumn<bool>("folha");
        QTest::addColumn<bool>("completo");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("dialog, full")
            << false << true
            << QStringList{"Código: 12", "CPF/CNPJ: 123.456.789-01", "Telefone: (19) 99999-0000",
                           "Cidade/UF: Campinas / SP", "CTPS: 555"};
        // City and state are replaced one by one, so with both missing the line reads "- / -" and
        // not a single dash.
        QTest::newRow("sheet, empty")
            << true << false
            << QStringList{"Codigo: -", "CPF/CNPJ: -", "Telefone: -", "Cidade/UF: - / -", "CTPS: -"};
    }
    void dataLines() {
        QFETCH(bool, folha);
        QFETCH(bool, completo);
        QFETCH(QStringList, linhas);
        Employee e;
        e.nome = QStringLiteral("Ana");
        if (completo) {
            e.codigo = 12;
            e.cpfCnpj = QStringLiteral("123.456.789-01");
            e.telefone = QStringLiteral("(19) 99999-0000");
            e.cidade = QStringLiteral("Campinas");
            e.uf = QStringLiteral("SP");
            e.ctps = QStringLiteral("555");
        } else {
            // Two spaces instead of an empty value: a blank phone must count as missing and still
            // come out as "Telefone: -".
            e.telefone = QStringLiteral("  ");
        }
        QCOMPARE(employee_details::linhasDados(e, folha), linhas);
    }

    // What "Salvar Status" sends: nothing without a change or a code.
    void statusPayload_data() {
        // An empty "enviado" means that no payload at all is expected, not a payload with an empty
        // status.
        QTest::addColumn<QString>("atual");
        QTest::addColumn<bool>("comCodigo");
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("unchanged") << "ATIVO" << true << "ATIVO"
                                   << "";
        // With nothing stored the employee counts as ATIVO, so choosing ATIVO is no change. Taking
        // the missing status as different would write on a plain click on save.
        QTest::newRow("none stored is active") << "" << true << "ATIVO"
                                               << "";
        // The stored "afastado" and the chosen "AFASTADO" are the same status, so the letter case
        // alone must not cause a write.
        QTest::newRow("lower case stored") << "afastado" << true << "AFASTADO"
                                           << "";
        // The status does differ here, so it is the missing code alone that stops the payload.
        QTest::newRow("no code") << "ATIVO" << false << "DEMITIDO"
                                 << "";
        QTest::newRow("nothing chosen") << "INATIVO" << true << ""
                                        << "";
        QTest::newRow("changed") << "ATIVO" << true << "DEMITIDO"
                                 << "DEMITIDO";
    }
    void statusPayload() {
        QFETCH(QString, atual);
        QFETCH(bool, comCodigo);
        QFETCH(QString, escolhido);
        QFETCH(QString, enviado);
        Employee e;
        e.nome = QStringLiteral("Ana");
        if (comCodigo) e.codigo = 12;
        if (!atual.isEmpty()) e.status = atual;
        const std::optional<EmployeeCampos> p = employee_details::payloadStatus(e, escolhido);
        // Ties the two together: for ATIVO to DEMITIDO "enviado" is filled and a payload must
        // exist, while for ATIVO to ATIVO it is empty and there must be none.
        QCOMPARE(p.has_value(), !enviado.isEmpty());
        // Only the name and the status are set on the expected value, and the comparison covers
        // the whole object. The code and the "ativo" flag seen in statusChange's request body are
        // therefore not part of what this rule returns.
        EmployeeCampos status;
        status.nome = QStringLiteral("Ana");
        status.status = enviado;
        if (p) QVERIFY(*p == status);
        // The dismissal takes no arguments, so the same result is expected on every row: "ativo"
        // false and nothing else set.
        EmployeeCampos desligamento;
        desligamento.ativo = false;
        QVERIFY(employee_details::payloadDesligamento() == desligamento);
    }

    // 899 px opens a sheet ("Dados", "Pagamento", "Ponto"), 900 px the dialog.
    void detailsDialogOrSheet_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("dialogo");
        // The two widths sit on either side of the limit, so an off-by-one in the comparison fails
        // one of the rows.
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void detailsDialogOrSheet() {
        QFETCH(int, largura);
        QFETCH(bool, dialogo);
        QVERIFY(abrir(largura));
        tocar(linhaDe(QStringLiteral("Ana Souza")));
        QCoreApplication::processEvents();
        EmployeeDetailsDialog* d = dialogoDetalhes();
        BottomSheet* sheet = BottomSheet::openOver(m_screen.get());
        // Both are checked on each row: the right container must be open and the other one must
        // not be.
        QCOMPARE(d != nullptr, dialogo);
        QCOMPARE(sheet != nullptr, !dialogo);
        // From here on the dialog and the sheet are searched through one pointer, since both use
        // the same object names for the tab bar, the data lines and the close button.
        QWidget* raiz = dialogo ? static_cast<QWidget*>(d) : sheet;
        auto* tabs = test::findByName<QTabBar>(raiz, QStringLiteral("detalhesTabs"));
        QVERIFY(tabs);
        const QStringList esperado = dialogo ? QStringList{"Dados Cadastrais", "Pagamentos", "Ponto"}
                                             : QStringList{"Dados", "Pagamento", "Ponto"};
        QStringList rotulos;
        for (int i = 0; i < tabs->count(); ++i) rotulos << tabs->tabText(i);
        QCOMPARE(rotulos, esperado);
        // The first data line shows which wording was asked for: "Código" with the accent in the
        // dialog, "Codigo" in the sheet.
        QCOMPARE(test::findByName<QLabel>(raiz, QStringLiteral("detalhesLinha0"))->text(),
                 dialogo ? QStringLiteral("Código: 12") : QStringLiteral("Codigo: 12"));
        if (dialogo) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Ana Souza"));
            QCOMPARE(test::findByName<QWidget>(d, QStringLiteral("detalhesAbas"))->size(), QSize(720, 420));
        } else {
            QCOMPARE(sheet->heightFraction(), 0.92);
            // It can be pulled up to 95% of the window.
            sheet->setHeightFraction(0.99);
            QCOMPARE(sheet->heightFraction(), 0.95);
            // Back to the opening height, so that the pictures taken below show the sheet as the
            // user first sees it.
            sheet->setHeightFraction(0.92);
            QCOMPARE(test::findByName<QLabel>(sheet, QStringLiteral("detalhesNome"))->text(),
                     QStringLiteral("Ana Souza"));
        }
        test::grabToPng(
            dialogo ? static_cast<QWidget*>(d) : m_screen.get(),
            dialogo ? QStringLiteral("employee_details_dialog") : QStringLiteral("employee_details_sheet"));
        // The payments page is built each time it is chosen; it is narrow only on a narrow screen.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        PaymentsTab* pagamentos = nullptr;
        // The page does not exist until its tab is chosen, so it is looked up again on every poll.
        // Both loads have to finish, the payments and the forecast, or the picture would catch a
        // half-filled page.
        QVERIFY(esperar([&] {
            pagamentos = raiz->findChild<PaymentsTab*>();
            return pagamentos && !pagamentos->controller()->state().loading &&
                   !pagamentos->controller()->state().loadingPrevisao;
        }));
        QCOMPARE(pagamentos->estreito(), !dialogo);
        test::grabToPng(dialogo ? static_cast<QWidget*>(d) : m_screen.get(),
                        dialogo ? QStringLiteral("employee_details_dialog_pagamentos")
                                : QStringLiteral("employee_details_sheet_pagamentos"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        // Going back to the first tab must destroy the page. If it were merely hidden, findChild
        // would still return it and the next visit would show old data.
        QVERIFY(esperar([&] { return raiz->findChild<PaymentsTab*>() == nullptr; }));
        // "Fechar" closes.
        if (dialogo) {
            // In the dialog the close control is a push button. The sheet's is looked up as a
            // plain QWidget below, so the test does not depend on its type there.
            test::click(test::findByName<QPushButton>(d, QStringLiteral("detalhesFechar")));
            QVERIFY(esperar([&] { return dialogoDetalhes() == nullptr; }));
        } else {
            test::click(test::findByName<QWidget>(sheet, QStringLiteral("detalhesFechar")));
            QVERIFY(esperar([&] { return BottomSheet::openOver(m_screen.get()) == nullptr; }));
        }
        // Opening the details, switching tabs and closing must not write anything to the employee.
        QVERIFY(gravacoes().isEmpty());
    }

    // The keys open what a tap and a long press open, on the list's current row: Enter or
    // Space its details, the menu key or Shift+F10 its menu; a list with no current row opens nothing.
    void theKeysOpenARowsDetailsAndMenu_data() {
        // The key and the modifiers travel as ints and are cast back to their Qt types when the
        // key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("menu");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    }
    void theKeysOpenARowsDetailsAndMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, menu);
        QVERIFY(abrir(1366));
        QListView* lista = m_screen->list();
        lista->setFocus(Qt::TabFocusReason);
        // Cleared after the focus is set and not before, because a Qt item view may choose a
        // current row by itself when it gains focus. The first key press must find none.
        lista->setCurrentIndex(QModelIndex());
        QTest::keyClick(lista, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!dialogoDetalhes());
        QVERIFY(!BottomSheet::openOver(m_screen.get()));
        // Beto is chosen by name, and the window title checked below must be his, which shows that
        // the key acts on the current row.
        lista->setCurrentIndex(lista->model()->index(linhaDe(QStringLiteral("Beto Lima")), 0));
        QTest::keyClick(lista, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (menu) {
            BottomSheet* sheet = BottomSheet::openOver(m_screen.get());
            QVERIFY(sheet);
            // The dismissal entry proves that the open sheet is the row's menu and not some other
            // sheet.
            QVERIFY(test::findByName<QPushButton>(sheet, QStringLiteral("menuDesligar")));
            QVERIFY(!dialogoDetalhes());
        } else {
            EmployeeDetailsDialog* d = nullptr;
            QVERIFY(esperar([&] { return (d = dialogoDetalhes()) != nullptr; }));
            QCOMPARE(d->windowTitle(), QStringLiteral("Beto Lima"));
            QVERIFY(!BottomSheet::openOver(m_screen.get()));
        }
    }

    // An unchanged status sends nothing; a changed one the code, the name, the status and its
    // flag; then "Status atualizado", the details close and the first page comes again.
    void statusChange() {
        QVERIFY(abrir(1366));
        // Caio has no stored status, so the box must fall back to ATIVO, and saving that fallback
        // must count as unchanged.
        tocar(linhaDe(QStringLiteral("Caio Reis")));
        QCoreApplication::processEvents();
        EmployeeDetailsDialog* d = dialogoDetalhes();
        QVERIFY(d);
        auto* status = test::findByName<QComboBox>(d, QStringLiteral("detalhesStatus"));
        auto* salvar = test::findByName<QPushButton>(d, QStringLiteral("detalhesSalvarStatus"));
        QCOMPARE(status->currentText(), QStringLiteral("ATIVO"));
        test::click(salvar);
        QCoreApplication::processEvents();
        QVERIFY(gravacoes().isEmpty());
        QVERIFY(d->isVisible());

        // Taken before the save, so that a higher count afterwards proves the list was read again.
        const qsizetype leituras = m_fx->server.requestsTo("GET", "/api/employees").size();
        status->setFocus();
        // One step down from ATIVO must land on DEMITIDO, which also fixes the order of these two
        // entries in the box.
        QTest::keyClick(status, Qt::Key_Down);
        QCOMPARE(status->currentText(), QStringLiteral("DEMITIDO"));
        test::click(salvar);
        // The button goes dead while the request is running. The second click right after it must
        // do nothing, and the count of one write below confirms that.
        QVERIFY(!salvar->isEnabled());
        test::click(salvar);
        QVERIFY(esperar([&] { return !test::snackText(m_screen.get()).isEmpty(); }));
        QCOMPARE(test::snackText(m_screen.get()), QStringLiteral("Status atualizado"));
        QCOMPARE(gravacoes().size(), 1);
        const QJsonObject body = test::bodyOf(gravacoes().first());
        QCOMPARE(edt_d::chaves(body), (QStringList{"ativo", "codigo", "nome", "status"}));
        QCOMPARE(body.value("codigo").toInt(), 14);
        QCOMPARE(body.value("nome").toString(), QStringLiteral("Caio Reis"));
        QCOMPARE(body.value("status").toString(), QStringLiteral("DEMITIDO"));
        // A status change sends "ativo" as true even for DEMITIDO. The flag turns false through
        // the menu's dismissal, which is a separate write.
        QCOMPARE(body.value("ativo").toBool(), true);
        // Compared byte by byte because a parsed QJsonObject sorts its keys and would hide their
        // order. The body must go out as code, name, flag, status.
        QCOMPARE(gravacoes().first().body,
                 QByteArray(R"({"codigo":14,"nome":"Caio Reis","ativo":true,"status":"DEMITIDO"})"));
        QVERIFY(esperar([&] { return dialogoDetalhes() == nullptr; }));
        // The reload follows the save, and its last request must carry no "q", so the list comes
        // back without a search text.
        QVERIFY(m_fx->server.requestsTo("GET", "/api/employees").size() > leituras);
        QVERIFY(!m_fx->server.requestsTo("GET", "/api/employees").last().query.hasQueryItem("q"));
    }

    // Runs at 800 px, so this also covers saving from the sheet. After a failure the sheet must
    // stay open with its button enabled again, so the user can retry without choosing the employee
    // anew.
    void statusChangeFails() {
        m_fx->server.onJson("POST", "/api/employees/upsert", 500, "{}");
        QVERIFY(abrir(800));
        tocar(linhaDe(QStringLiteral("Ana Souza")));
        BottomSheet* sheet = BottomSheet::openOver(m_screen.get());
        QVERIFY(sheet);
        auto* status = test::findByName<QComboBox>(sheet, QStringLiteral("detalhesStatus"));
        // Must be an entry other than Ana's stored ATIVO; an unchanged status sends nothing and no
        // snack would ever come.
        status->setCurrentIndex(2);
        test::click(test::findByName<QPushButton>(sheet, QStringLiteral("detalhesSalvarStatus")));
        QVERIFY(esperar([&] { return !test::snackText(m_screen.get()).isEmpty(); }));
        QCOMPARE(test::snackText(m_screen.get()), QStringLiteral("Falha ao atualizar status"));
        QVERIFY(BottomSheet::openOver(m_screen.get()) != nullptr);
        QVERIFY(test::findByName<QPushButton>(sheet, QStringLiteral("detalhesSalvarStatus"))->isEnabled());
    }

    // The menu's payment only for active employees (none stored counts as active).
    void menuPaymentOnlyForActive_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("abre");
        QTest::newRow("ATIVO") << "Ana Souza" << true;
        QTest::newRow("none") << "Caio Reis" << true;
        QTest::newRow("AFASTADO") << "Beto Lima" << false;
    }
    // The entry is in the menu for each of these employees, Beto included, as escolherMenu fails
    // if it is not found. The status is judged when the entry is pressed: either the form opens or
    // the snack explains why not.
    void menuPaymentOnlyForActive() {
        QFETCH(QString, nome);
        QFETCH(bool, abre);
        QVERIFY(abrir(1366));
        escolherMenu(linhaDe(nome), QStringLiteral("menuAdicionarPagamento"));
        QCoreApplication::processEvents();
        VarkenDialog* f = edt_d::formulario();
        QCOMPARE(f != nullptr, abre);
        if (abre)
            QCOMPARE(f->options().title, QStringLiteral("Registrar pagamento — ") + nome);
        else
            QCOMPARE(test::snackText(m_screen.get()),
                     QStringLiteral("Somente funcionários ATIVO podem receber pagamentos."));
    }

    // The dismissal asks first; "ativo" false alone goes; the snack says how it went.
    void dismissal_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ok") << 200 << "Desligado";
        QTest::newRow("failed") << 500 << "Falha ao desligar";
    }
    void dismissal() {
        QFETCH(int, status);
        QFETCH(QString, texto);
        // Replaces the default reply from init, so the same steps end in success for 200 and in
        // failure for 500.
        m_fx->server.onJson("POST", "/api/employees/upsert", status, "{}");
        QVERIFY(abrir(1366));
        escolherMenu(linhaDe(QStringLiteral("Ana Souza")), QStringLiteral("menuDesligar"));
        VarkenDialog* pergunta = nullptr;
        // The lambda assigns and tests in one expression, so the pointer left after the wait is
        // the very dialog that ended it. The other waits for dialogs below work the same way.
        QVERIFY(esperar(
            [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Confirmar desligamento"))); }));
        QCOMPARE(pergunta->options().message, QStringLiteral("Desligar colaborador Ana Souza?"));
        test::click(pergunta->actionButton(QStringLiteral("Cancelar")));
        QCoreApplication::processEvents();
        // Cancelling must leave the server untouched. This also makes the later count of one
        // meaningful, since that write can only come from the second round.
        QVERIFY(gravacoes().isEmpty());

        escolherMenu(linhaDe(QStringLiteral("Ana Souza")), QStringLiteral("menuDesligar"));
        QVERIFY(esperar(
            [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Confirmar desligamento"))); }));
        test::click(pergunta->actionButton(QStringLiteral("Desligar")));
        QVERIFY(esperar([&] { return test::snackText(m_screen.get()) == texto; }));
        QCOMPARE(gravacoes().size(), 1);
        const QJsonObject body = test::bodyOf(gravacoes().first());
        QCOMPARE(edt_d::chaves(body), (QStringList{"ativo", "codigo"}));
        // The default of true makes the check strict: a missing or non-boolean "ativo" would read
        // as true and fail.
        QCOMPARE(body.value("ativo").toBool(true), false);
        // Unlike a status change, the dismissal sends neither the name nor the status, just the
        // code and the flag.
        QCOMPARE(gravacoes().first().body, QByteArray(R"({"codigo":12,"ativo":false})"));
    }

    // The menu's form: the amount read in pt_BR, a date needed, the type rules.
    void menuPaymentForm_data() {
        // Two values act as markers: an "enviado" of 0.0 means the form must refuse and stay open,
        // and an empty "tipoEnviado" means the body must have no "tipo" key at all.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("data");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("especifique");
        QTest::addColumn<double>("enviado");
        QTest::addColumn<QString>("tipoEnviado");
        QTest::newRow("zero") << "0,00" << true << 0 << "" << 0.0 << "";
        QTest::newRow("letters") << "abc" << true << 0 << "" << 0.0 << "";
        QTest::newRow("no date") << "150" << false << 0 << "" << 0.0 << "";
        // In pt_BR the dot groups thousands and the comma starts the decimals, so "1.500,00" is
        // 1500 and not 1.5.
        QTest::newRow("grouped") << "1.500,00" << true << 0 << "" << 1500.0 << "Salário";
        // Entry 3 takes its type from the free text. Two spaces trim to nothing, so the payment of
        // 80.5 still goes out but without a type; " Vale " on the next row is sent as "Vale".
        QTest::newRow("other, blank") << "80,5" << true << 3 << "  " << 80.5 << "";
        QTest::newRow("other, text") << "80,5" << true << 3 << " Vale " << 80.5 << "Vale";
        // Index -1 clears the box. A missing type does not block the payment, it is just left out
        // of the body.
        QTest::newRow("none chosen") << "90" << true << -1 << "" << 90.0 << "";
    }
    void menuPaymentForm() {
        QFETCH(QString, valor);
        QFETCH(bool, data);
        QFETCH(int, tipo);
        QFETCH(QString, especifique);
        QFETCH(double, enviado);
        QFETCH(QString, tipoEnviado);
        m_fx->server.onJson("POST", "/api/employees/12/payments", 201, "{\"id\":\"p1\"}");
        // Answers at once with 10 January and ignores the three dates it is given, so no real
        // calendar window has to be operated.
        setDatePickerAnswerForTests(
            [](QDate, QDate, QDate) { return std::optional<QDate>(QDate(2026, 1, 10)); });
        QVERIFY(abrir(1366));
        escolherMenu(linhaDe(QStringLiteral("Ana Souza")), QStringLiteral("menuAdicionarPagamento"));
        VarkenDialog* f = nullptr;
        QVERIFY(esperar([&] { return (f = edt_d::formulario()); }));
        auto* data0 = test::findByName<QPushButton>(f, QStringLiteral("pagamentoData"));
        // The menu's form starts without a date; it does not fall back to today. That is what
        // makes the "no date" row a refusal.
        QCOMPARE(data0->text(), QStringLiteral("-"));
        test::typeText(test::findByName<QLineEdit>(f, QStringLiteral("pagamentoValor")), valor);
        if (data) {
            test::click(data0);
            QVERIFY(esperar([&] { return data0->text() == QLatin1String("2026-01-10"); }));
        }
        auto* combo = test::findByName<QComboBox>(f, QStringLiteral("pagamentoTipo"));
        combo->setCurrentIndex(tipo);
        // Only a truly empty string skips the typing. The two spaces of the blank row are typed,
        // so the form's own trimming is what gets tested.
        if (!especifique.isEmpty())
            test::typeText(test::findByName<QLineEdit>(f, QStringLiteral("pagamentoEspecifique")),
                           especifique);
        test::click(f->actionButton(QStringLiteral("Adicionar")));
        QCoreApplication::processEvents();
        // The exact comparison is fine for a double here, because 0.0 comes straight from the
        // table as a marker and is never computed.
        if (enviado == 0.0) {
            QVERIFY(f->isVisible());
            QVERIFY(m_fx->server.requestsTo("POST", "/api/employees/12/payments").isEmpty());
            return;
        }
        QVERIFY(esperar(
            [&] { return test::snackText(m_screen.get()) == QLatin1String("Pagamento registrado"); }));
        const QList<test::RecordedRequest> posts =
            m_fx->server.requestsTo("POST", "/api/employees/12/payments");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = test::bodyOf(posts.first());
        QCOMPARE(body.value("valor").toDouble(), enviado);
        // The chosen day is sent as a full timestamp at midnight, not as a bare date.
        QCOMPARE(body.value("data_pagamento").toString(), QStringLiteral("2026-01-10 00:00:00"));
        QCOMPARE(body.value("usuario_login").toString(), QStringLiteral("rh.maria"));
        QCOMPARE(body.contains("tipo"), !tipoEnviado.isEmpty());
        if (!tipoEnviado.isEmpty()) QCOMPARE(body.value("tipo").toString(), tipoEnviado);
        // A payment started from the menu belongs to no reminder, so the key must be absent and
        // not null or zero.
        QVERIFY(!body.contains("lembrete_id"));
    }

    // The amount and the date are both valid, so the form lets the payment go and the failure can
    // only come from the server's 500.
    void menuPaymentFails() {
        m_fx->server.onJson("POST", "/api/employees/12/payments", 500, "{}");
        setDatePickerAnswerForTests(
            [](QDate, QDate, QDate) { return std::optional<QDate>(QDate(2026, 1, 10)); });
        QVERIFY(abrir(1366));
        escolherMenu(linhaDe(QStringLiteral("Ana Souza")), QStringLiteral("menuAdicionarPagamento"));
        VarkenDialog* f = nullptr;
        QVERIFY(esperar([&] { return (f = edt_d::formulario()); }));
        test::typeText(test::findByName<QLineEdit>(f, QStringLiteral("pagamentoValor")),
                       QStringLiteral("100"));
        test::click(test::findByName<QPushButton>(f, QStringLiteral("pagamentoData")));
        test::click(f->actionButton(QStringLiteral("Adicionar")));
        QVERIFY(esperar([&] { return !test::snackText(m_screen.get()).isEmpty(); }));
        QCOMPARE(test::snackText(m_screen.get()), QStringLiteral("Falha ao registrar pagamento"));
    }

    // A reminder link: the listed name (else the code), the amount with two decimals, the due
    // date; the reminder id rides along and the reminder is marked paid afterwards.
    void reminderPayment_data() {
        QTest::addColumn<qint64>("codigo");
        QTest::addColumn<bool>("comData");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("listed, with a date") << qint64(12) << true << "Registrar pagamento — Ana Souza";
        // Code 77 is not among the three employees from init, so no name can be found and the
        // title shows the code itself.
        QTest::newRow("unlisted, no date") << qint64(77) << false << "Registrar pagamento — 77";
    }
    void reminderPayment() {
        QFETCH(qint64, codigo);
        QFETCH(bool, comData);
        QFETCH(QString, titulo);
        const QString caminho = QStringLiteral("/api/employees/%1/payments").arg(codigo);
        m_fx->server.onJson("POST", caminho, 201, "{\"id\":\"p1\"}");
        m_fx->server.onJson("POST", "/api/reminders/3/mark-paid", 200, "{}");
        QDate pedido;
        // Keeps the day the picker was asked to open on, then answers with another one. The
        // difference lets the test tell the proposed day from the chosen day.
        setDatePickerAnswerForTests([&pedido](QDate inicial, QDate, QDate) {
            pedido = inicial;
            return std::optional<QDate>(QDate(2026, 1, 22));
        });
        QVERIFY(abrir(1366));
        LembretePagamentoLink link;
        link.codigo = codigo;
        link.lembreteId = 3;
        link.valorPrevisto = 150.5;
        if (comData) link.dataVencimento = QDateTime(QDate(2026, 1, 20), QTime(0, 0));
        // This login function yields no value, so the body must carry the fallback "api" as
        // "usuario_login" instead of a user's name.
        openPaymentDialogFromReminder(
            *m_screen, [] { return std::optional<QString>(); }, link);
        VarkenDialog* f = nullptr;
        QVERIFY(esperar([&] { return (f = edt_d::formulario()); }));
        QCOMPARE(f->options().title, titulo);
        // The amount is filled in as pt_BR text with two decimals, so 150.5 becomes "150,50".
        QCOMPARE(test::findByName<QLineEdit>(f, QStringLiteral("pagamentoValor"))->text(),
                 QStringLiteral("150,50"));
        auto* data = test::findByName<QPushButton>(f, QStringLiteral("pagamentoData"));
        QCOMPARE(data->text(), comData ? QStringLiteral("2026-01-20") : QStringLiteral("-"));
        auto* combo = test::findByName<QComboBox>(f, QStringLiteral("pagamentoTipo"));
        // A reminder's form offers two types, and the field for a free text stays hidden. The
        // menu's form has more entries, as menuPaymentForm picks number 3 there.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("Salário"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Pagamento"));
        QVERIFY(!test::findByName<QWidget>(f, QStringLiteral("pagamentoEspecifique"))->isVisibleTo(f));
        test::grabToPng(f, QStringLiteral("employee_reminder_payment"));
        if (!comData) {
            // The link had no due date, so the first press must be refused even though the amount
            // is already filled in. Only after a date is picked may the payment go.
            test::click(f->actionButton(QStringLiteral("Adicionar")));
            QCoreApplication::processEvents();
            QVERIFY(f->isVisible());
            test::click(data);
            QVERIFY(esperar([&] { return data->text() == QLatin1String("2026-01-22"); }));
            // With no date to start from, the picker opens on the fake clock's today, 15 January,
            // while the date taken is its answer, 22 January.
            QCOMPARE(pedido, QDate(2026, 1, 15));
        }
        combo->setCurrentIndex(0);
        test::click(f->actionButton(QStringLiteral("Adicionar")));
        QVERIFY(esperar(
            [&] { return test::snackText(m_screen.get()) == QLatin1String("Pagamento registrado"); }));
        const QList<test::RecordedRequest> posts = m_fx->server.requestsTo("POST", caminho);
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = test::bodyOf(posts.first());
        QCOMPARE(body.value("valor").toDouble(), 150.5);
        // The reminder's form sends the plain "salario" for the entry shown as "Salário". The
        // menu's form sends the shown text with its accent, so the two bodies differ for the same
        // label.
        QCOMPARE(body.value("tipo").toString(), QStringLiteral("salario"));
        QCOMPARE(body.value("lembrete_id").toInt(), 3);
        QCOMPARE(body.value("usuario_login").toString(), QStringLiteral("api"));
        // A due date in the link is used as it stands, 20 January; otherwise the picked 22 January
        // is sent.
        QCOMPARE(body.value("data_pagamento").toString(),
                 comData ? QStringLiteral("2026-01-20 00:00:00") : QStringLiteral("2026-01-22 00:00:00"));
        // Marking the reminder paid is a request of its own that follows the payment, so it may
        // arrive after the snack and has to be waited for.
        QVERIFY(esperar(
            [&] { return m_fx->server.requestsTo("POST", "/api/reminders/3/mark-paid").size() == 1; }));
    }

    // The details and the menu at 1366x768 and 800 px in both looks: nothing cut, every text
    // readable.
    void detailsInBothLooks_data() {
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<int>("largura");
        QTest::newRow("light, dialog") << false << 1366;
        QTest::newRow("dark, dialog") << true << 1366;
        QTest::newRow("light, sheet") << false << 800;
        QTest::newRow("dark, sheet") << true << 800;
    }
    void detailsInBothLooks() {
        QFETCH(bool, escuro);
        QFETCH(int, largura);
        test::ScopedAppLook look;
        // Applied before the screen is built, so that its widgets are created under the look being
        // tested.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                               escuro ? ThemeBrightness::dark : ThemeBrightness::light));
        const QString nome =
            QStringLiteral("employee_details_%1_%2").arg(largura).arg(escuro ? "escuro" : "claro");
        QVERIFY(abrir(largura));
        tocar(linhaDe(QStringLiteral("Ana Souza")));
        // Repeats the screen's own limit of 900 px to pick the right container. If that limit
        // moves, raiz is null here and the next check fails.
        QWidget* raiz = largura >= 900 ? static_cast<QWidget*>(dialogoDetalhes())
                                       : static_cast<QWidget*>(BottomSheet::openOver(m_screen.get()));
        QVERIFY(raiz);
        QCoreApplication::processEvents();
        // A dialog is its own window and is grabbed directly. A sheet lies over the screen, so the
        // whole screen is grabbed to show it in place.
        test::grabToPng(largura >= 900 ? raiz : m_screen.get(), nome);
        QCOMPARE(test::cutLabels(raiz), QStringList());
        QCOMPARE(test::lowContrastTexts(raiz), QStringList());
        // The details must be gone before the long press. openOver would otherwise be able to find
        // the old details sheet, and the checks meant for the menu would run on that.
        if (largura < 900) {
            BottomSheet::openOver(m_screen.get())->dismiss();
            QVERIFY(esperar([&] { return BottomSheet::openOver(m_screen.get()) == nullptr; }));
        } else {
            test::click(test::findByName<QPushButton>(raiz, QStringLiteral("detalhesFechar")));
        }
        pressionarLongo(linhaDe(QStringLiteral("Ana Souza")));
        BottomSheet* menu = BottomSheet::openOver(m_screen.get());
        QVERIFY(menu);
        QCoreApplication::processEvents();
        test::grabToPng(m_screen.get(), nome + QStringLiteral("_menu"));
        QCOMPARE(test::lowContrastTexts(menu), QStringList());
    }

    // The whole road at 1366 px: the status from the details (nothing else reaches the server),
    // a payment from the menu, the switch to daily pay paid weekly, the send to the default
    // clock; at 800 px the same details as a sheet; and a reminder link's prefilled payment.
    void theRoadFromTheRhScreen() {
        // A second fake for the time clock device, separate from the application's server. It
        // accepts the login and the employee save, so the send at the end of the test can succeed.
        test::FakeEvoClock evo;
        evo.aceitarLogin();
        evo.server.onJson("POST", "/api/employees/save", 200, "{\"success\":true}");
        QJsonObject portaria;
        portaria.insert("id", 41);
        portaria.insert("local_id", "d-1");
        portaria.insert("nome", "Portaria");
        portaria.insert("host", "127.0.0.1");
        portaria.insert("porta", 3000);
        // Marks this device as the default one, so that the send from the details needs no choice
        // of a clock.
        portaria.insert("padrao", true);
        m_ponto->dispositivos.append(portaria);
        // Replaces Ana, whom init put at index 0, with the same code, name and status but a CPF
        // whose check digits are valid, which the default one's are not. This has to happen before
        // abrir loads the list.
        m_ponto->funcionarios[0] = [] {
            QJsonObject o = edt_d::funcionario(12, QStringLiteral("Ana Souza"), QStringLiteral("ATIVO"));
            o.insert("cpf_cnpj", "529.982.247-25");
            return o;
        }();
        // Starts with no links, so the one link posted later must come from the send button.
        m_fx->server.onJson("GET", "/api/ponto/vinculos", 200, "{\"items\":[]}");
        m_fx->server.onJson("POST", "/api/ponto/vinculos", 201, "{\"item\":{}}");
        m_fx->server.onJson("POST", "/api/employees/12/payments", 201, "{\"id\":\"p1\"}");
        m_fx->server.onJson("POST", "/api/employees/12/regra-pagamento", 200, "{\"ok\":true}");
        setDatePickerAnswerForTests(
            [](QDate, QDate, QDate) { return std::optional<QDate>(QDate(2026, 1, 10)); });
        QVERIFY(abrir(1366));

        // The status.
        tocar(linhaDe(QStringLiteral("Ana Souza")));
        EmployeeDetailsDialog* d = dialogoDetalhes();
        QVERIFY(d);
        test::findByName<QComboBox>(d, QStringLiteral("detalhesStatus"))->setCurrentIndex(2);
        test::click(test::findByName<QPushButton>(d, QStringLiteral("detalhesSalvarStatus")));
        QVERIFY(
            esperar([&] { return test::snackText(m_screen.get()) == QLatin1String("Status atualizado"); }));
        QCOMPARE(edt_d::chaves(test::bodyOf(gravacoes().last())),
                 (QStringList{"ativo", "codigo", "nome", "status"}));
        // The menu is opened next on the same list, so the dialog has to be gone first. The fixed
        // reply to the save does not change Ana's row, which is still ATIVO after the reload and
        // can therefore receive the payment.
        QVERIFY(esperar([&] { return dialogoDetalhes() == nullptr; }));

        // A payment from the menu.
        escolherMenu(linhaDe(QStringLiteral("Ana Souza")), QStringLiteral("menuAdicionarPagamento"));
        VarkenDialog* f = nullptr;
        QVERIFY(esperar([&] { return (f = edt_d::formulario()); }));
        test::typeText(test::findByName<QLineEdit>(f, QStringLiteral("pagamentoValor")),
                       QStringLiteral("300,00"));
        test::click(test::findByName<QPushButton>(f, QStringLiteral("pagamentoData")));
        test::click(f->actionButton(QStringLiteral("Adicionar")));
        QVERIFY(esperar(
            [&] { return test::snackText(m_screen.get()) == QLatin1String("Pagamento registrado"); }));

        // The salary, from the details' payments page.
        tocar(linhaDe(QStringLiteral("Ana Souza")));
        d = dialogoDetalhes();
        QVERIFY(d);
        auto* tabs = test::findByName<QTabBar>(d, QStringLiteral("detalhesTabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        PaymentsTab* pagamentos = nullptr;
        QVERIFY(esperar([&] {
            pagamentos = d->findChild<PaymentsTab*>();
            return pagamentos && !pagamentos->controller()->state().loading;
        }));
        test::click(test::findByName<QPushButton>(pagamentos, QStringLiteral("pagamentosAlterarSalario")));
        VarkenDialog* salario = nullptr;
        QVERIFY(esperar(
            [&] { return (salario = test::openVarkenDialog(QStringLiteral("Alterar salario base"))); }));
        // Entry 1 in the model box is daily pay and entry 1 in the next box is weekly. They show
        // up in the posted rule as "diaria" and "semanal_dia_semana".
        test::findByName<QComboBox>(salario, QStringLiteral("salarioModelo"))->setCurrentIndex(1);
        test::findByName<QComboBox>(salario, QStringLiteral("salarioQuandoPaga"))->setCurrentIndex(1);
        test::replaceText(test::findByName<QLineEdit>(salario, QStringLiteral("salarioValor")),
                          QStringLiteral("120"));
        // Marks the end of the request log before saving. The status change already posted to the
        // same upsert path, and scanning from this point keeps that write out of the list.
        const qsizetype antes = m_fx->server.requests.size();
        test::click(salario->actionButton(QStringLiteral("Salvar")));
        // This snack is shown over the payments page and not over the screen, so it is read from
        // there.
        QVERIFY(esperar([&] {
            return test::snackText(pagamentos) == QLatin1String("Salario base e previsao atualizados.");
        }));
        QStringList escritas;
        for (qsizetype i = antes; i < m_fx->server.requests.size(); ++i)
            if (m_fx->server.requests.at(i).method == QLatin1String("POST"))
                escritas << m_fx->server.requests.at(i).path;
        // The order is part of the check: the employee is written first and the payment rule
        // second. Any writes after these two are left open.
        QCOMPARE(escritas.mid(0, 2),
                 (QStringList{"/api/employees/upsert", "/api/employees/12/regra-pagamento"}));
        const QJsonObject regra =
            test::bodyOf(m_fx->server.requestsTo("POST", "/api/employees/12/regra-pagamento").last());
        QCOMPARE(regra.value("modo_calendario").toString(), QStringLiteral("semanal_dia_semana"));
        QCOMPARE(regra.value("tipo_remuneracao").toString(), QStringLiteral("diaria"));

        // The clock.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        EmployeePontoPanel* ponto = nullptr;
        // The panel is created when its tab is chosen and then loads its data; the send button is
        // pressed only once that load is over.
        QVERIFY(esperar([&] {
            ponto = d->findChild<EmployeePontoPanel*>();
            return ponto && !ponto->controller()->state().carregando;
        }));
        test::grabToPng(d, QStringLiteral("employee_details_ponto"));
        test::click(test::findByName<QPushButton>(ponto, QStringLiteral("pontoEnviar")));
        QVERIFY(esperar([&] { return m_fx->server.requestsTo("POST", "/api/ponto/vinculos").size() == 1; }));
        // The link must be stored with the outcome of the send. The fake clock accepted the
        // employee, so "status_sync" has to be "ok".
        QCOMPARE(test::bodyOf(m_fx->server.requestsTo("POST", "/api/ponto/vinculos").first())
                     .value("status_sync")
                     .toString(),
                 QStringLiteral("ok"));
        test::click(test::findByName<QPushButton>(d, QStringLiteral("detalhesFechar")));
        // Waits for the running work too, not just for the dialog, so nothing from the details is
        // still under way when the screen is resized.
        QVERIFY(esperar([&] { return dialogoDetalhes() == nullptr && !PendingIo::count(); }));

        // At 800 px: a sheet.
        m_screen->resize(800, 768);
        QCoreApplication::processEvents();
        tocar(linhaDe(QStringLiteral("Ana Souza")));
        QVERIFY(BottomSheet::openOver(m_screen.get()));
        QVERIFY(!dialogoDetalhes());
        BottomSheet::openOver(m_screen.get())->dismiss();
        QVERIFY(esperar([&] { return BottomSheet::openOver(m_screen.get()) == nullptr; }));

        // A reminder link.
        LembretePagamentoLink link;
        link.codigo = 12;
        link.lembreteId = 9;
        link.valorPrevisto = 99.9;
        link.dataVencimento = QDateTime(QDate(2026, 1, 20), QTime(0, 0));
        // No login function is given at all here. The form must still open, and the test stops at
        // its prefilled values without sending.
        openPaymentDialogFromReminder(*m_screen, {}, link);
        QVERIFY(esperar([&] { return (f = edt_d::formulario()); }));
        // 99.9 must be padded to two decimals, "99,90", as in the reminder test.
        QCOMPARE(test::findByName<QLineEdit>(f, QStringLiteral("pagamentoValor"))->text(),
                 QStringLiteral("99,90"));
        QCOMPARE(f->options().title, QStringLiteral("Registrar pagamento — Ana Souza"));
    }
};

// The class with Q_OBJECT is declared in this .cpp file and not in a header, so its generated moc
// code has to be included after it, as the next line does.
VK_TEST_CLASS(EmployeeDetailsTest)
#include "test_employee_details.moc"
