/*
 * Checks the dialog that registers a client from the sales desk, alone and opened from the client
 * picker, against a fake server. The dialog runs inside a task whose result is the new name, or
 * nothing when it is cancelled or destroyed. Three members steer the server: whether the client is
 * listed yet, which status the save gets, and whether its answer is held back. A save goes out as
 * an upsert, and the chosen price table is then assigned in the background to the id found by
 * name, which can outlast the dialog; `cleanup` therefore waits for it before the server goes.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/quick_client_register_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/quick_client_register_dialog.h"
#include "presentation/features/sales/widgets/weight_discount_dialogs.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/cpf_cnpj_input_formatter.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace quick_client_register_test_detail {

using vk::test::openDialog;

// Several passes, since one event can post the next. It doesn't wait for the server, so answers
// need `waitFor`.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Clicks a button of the question now open and lets the result spread. Returns false when there is
// no such dialog or it has no button with that label, so the caller's `QVERIFY` stops the test at
// that step.
bool answer(const QString& label) {
    VarkenDialog* dialog = openDialog<VarkenDialog>();
    if (!dialog || !dialog->actionButton(label)) return false;
    QTest::mouseClick(dialog->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

// The register's names for the picker (none when they could not be read).
QCoro::Task<QStringList> clientNames(SalesLocalDataSource* ds) {
    // The data source is used across a suspension, so it must live until the task ends. A failed
    // read turns into an empty list.
    co_return (co_await ds->fetchClientsResult()).valueOr(QStringList());
}

}  // namespace quick_client_register_test_detail

class QuickClientRegisterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<QWidget> m_window;
    bool m_registered = false;  // the server lists the new client once it was accepted
    // With 200 the upsert handler also marks the client as registered; any other status leaves the
    // client lists as they were.
    int m_upsertStatus = 200;
    // While true, an upsert is received and recorded but its answer waits for `releaseHeld`, which
    // keeps the dialog in its saving state for as long as a test needs.
    bool m_holdUpsert = false;

    test::FakeApiServer& server() { return m_sales->fx.server; }

    // The handlers read the members when a request arrives, so a test may change them after the
    // routes are in place.
    void serveClients() {
        auto& s = server();
        // The register: "Ferro Velho Silva" is client 1, the id the first free code would name.
        s.on("GET", "/api/clients", [this](const test::RecordedRequest&) {
            // The array is left open here and closed on return, so that the new client can be
            // added in between. Its id 77 and its code "1" differ on purpose: code "1" is also the
            // id of another client.
            QByteArray list = R"([{"id":1,"nome":"Ferro Velho Silva","codigo":"7"},)"
                              R"({"id":2,"nome":"Ana","codigo":"8"})";
            if (m_registered) list += R"(,{"id":77,"nome":"Reciclagem Nova","codigo":"1"})";
            return test::FakeResponse::json(200, list + "]");
        });
        // Finds the new client by name once it is registered, with the table the tests choose for
        // it; any other name gets a 404.
        s.on("GET", "/api/clients/*", [this](const test::RecordedRequest& r) {
            if (m_registered && r.path.endsWith(QStringLiteral("/Reciclagem Nova")))
                return test::FakeResponse::json(
                    200, R"({"id":77,"nome":"Reciclagem Nova","tabela_precos":"Ouro"})");
            return test::FakeResponse::json(404, R"({"message":"não encontrado"})");
        });
        s.onJson("GET", "/api/clients/next-code", 200, R"({"code":"1"})");
        // The client counts as registered when the request arrives, even if the answer is held.
        // Whether to hold is also settled at that moment, so a later change of `m_holdUpsert`
        // affects the next request and not this one.
        s.on("POST", "/api/clients/upsert", [this](const test::RecordedRequest&) {
            if (m_upsertStatus == 200) m_registered = true;
            test::FakeResponse response = test::FakeResponse::json(m_upsertStatus, R"({"ok":true})");
            response.held = m_holdUpsert;
            return response;
        });
        s.onJson("POST", "/api/price-tables/assign", 200, R"({"ok":true})");
    }

    // Starts the registration and returns its dialog, or null if none opened. The task goes to the
    // caller through `running`, because it has to stay alive as long as the dialog is in use and
    // holds the result afterwards.
    QuickClientRegisterDialog* openDialog(
        std::unique_ptr<test::RunningTask<std::optional<QString>>>& running) {
        running = test::startTask(
            openCounterpartyRegistrationModal(m_window.get(), *m_sales->fx.dataSource, *m_sales->controller));
        // Looked up without a wait: the task has run as far as the shown dialog by the time
        // `startTask` returns.
        auto* dialog = quick_client_register_test_detail::openDialog<QuickClientRegisterDialog>();
        if (!dialog) return nullptr;
        // The next code and the tables arrive.
        (void)test::waitFor([dialog] { return dialog->controller().state().tableNames.size() > 1; });
        // "Padrão" is known before the server answers, so more than one table name is the sign
        // that the server's tables have come; this then lets the widgets take them in.
        quick_client_register_test_detail::settle();
        return dialog;
    }

  private Q_SLOTS:
    void init() {
        // Qt Test runs the test functions on one object, so the members keep what the previous
        // test left in them.
        m_registered = false;
        m_upsertStatus = 200;
        m_holdUpsert = false;
        m_sales = std::make_unique<test::SalesHarness>();
        // Reset after the new harness is made and before anything is loaded, so no settings of an
        // earlier test are carried over.
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_sales->serveDesk();
        serveClients();
        // Runs once the routes are in place, since the load calls them. It may read the same paths
        // that the dialog reads later, so tests that count requests take a count beforehand.
        test::await(m_sales->controller->loadInitialData());
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        quick_client_register_test_detail::settle();
        // The new client's table assignment ends before the server goes away.
        QVERIFY(test::waitFor([] { return pendingNewClientAssignments() == 0; }));
        // The window and the objects waiting for deletion go before the harness, whose controller
        // and data source they may still refer to.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        // The theme is set for the whole application, and one of the tests switches it to dark.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

    // Up to 11 characters are grouped as a CPF, 3-3-3-2; from the twelfth on the same characters
    // are grouped as a CNPJ, 2-3-3-4-2, and what comes after the fourteenth is dropped.
    void documentMask_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three digits") << "123"
                                      << "123";
        QTest::newRow("partial CPF") << "1234567"
                                     << "123.456.7";
        QTest::newRow("CPF") << "12345678909"
                             << "123.456.789-09";
        // The switch moves every separator: the first 11 digits read 123.456.789-01, and one more
        // 2 makes 12.345.678/9012.
        QTest::newRow("twelfth digit is a CNPJ") << "123456789012"
                                                 << "12.345.678/9012";
        QTest::newRow("letters upper-cased") << "12abc34501de35"
                                             << "12.ABC.345/01DE-35";
        QTest::newRow("fifteenth dropped") << "123456780001959"
                                           << "12.345.678/0001-95";
        QTest::newRow("pasted with separators") << "123.456.789-09"
                                                << "123.456.789-09";
    }
    // Tests the mask as a plain function and then as a field's validator. Typed key by key, the
    // field already holds separators when the next character comes, so the validator has to
    // regroup its own output.
    void documentMask() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(CpfCnpjInputFormatter::format(typed), shown);
        QLineEdit field;
        // The field is the validator's parent and destroys it, so nothing has to be deleted here.
        field.setValidator(new CpfCnpjInputFormatter(&field));
        field.show();
        test::typeText(&field, typed);
        QCOMPARE(field.text(), shown);
    }

    void registersAndGivesTheTableToTheNewClient() {
        namespace d = quick_client_register_test_detail;
        std::unique_ptr<test::RunningTask<std::optional<QString>>> running;
        QuickClientRegisterDialog* dialog = openDialog(running);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Cadastrar cliente/fornecedor"));
        QCOMPARE(QApplication::focusWidget(), dialog->nameField());
        // The code was filled in from the server; with "Auto" ticked it can't be edited by hand.
        QCOMPARE(dialog->codeField()->text(), QStringLiteral("1"));
        QVERIFY(dialog->codeField()->isReadOnly());
        QVERIFY(dialog->autoBox()->isChecked());
        // The position matters below: "Padrão" is last, at index 2, and is selected at first.
        QCOMPARE(dialog->tableBox()->count(), 3);
        QCOMPARE(dialog->tableBox()->itemText(0), QStringLiteral("Especial"));
        QCOMPARE(dialog->tableBox()->itemText(2), QStringLiteral("Padrão"));
        QCOMPARE(dialog->tableBox()->currentText(), QStringLiteral("Padrão"));
        QCOMPARE(dialog->documentField()->placeholderText(),
                 QStringLiteral("CPF ou CNPJ (letras permitidas no CNPJ)"));

        // The spaces around the name are typed on purpose: the result and the sent record must
        // have them trimmed.
        test::typeText(dialog->nameField(), QStringLiteral("  Reciclagem Nova "));
        test::typeText(dialog->documentField(), QStringLiteral("12abc34501de35"));
        QTest::keyClick(dialog->typeBox(), Qt::Key_Down);
        QCOMPARE(dialog->typeBox()->currentText(), QStringLiteral("Fornecedor"));
        // One step up from index 2 lands on index 1, "Ouro".
        QTest::keyClick(dialog->tableBox(), Qt::Key_Up);
        QCOMPARE(dialog->tableBox()->currentText(), QStringLiteral("Ouro"));
        test::grabToPng(dialog, QStringLiteral("quick_client_register"));

        // The record in the register's order, as the dialog builds it.
        const OrderedMap<QString> record = dialog->controller().buildRecord();
        // These are the dialog's own keys. The data source writes others, for example `documento`
        // goes out as `cpf_cnpj`, which is why the body is checked apart from this.
        QCOMPARE(record.keys(),
                 (QStringList{"nome", "apelido", "codigo", "documento", "telefone", "chave_pix", "genero",
                              "cliente_desde", "tipo", "imagem", "tabela_precos"}));

        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(running->result->value_or(QString()), QStringLiteral("Reciclagem Nova"));

        // What the server received.
        const auto upserts = server().requestsTo("POST", "/api/clients/upsert");
        QCOMPARE(upserts.size(), 1);
        // The keys in the order the data source writes the register.
        const QStringList wireOrder{
            "nome",      "codigo",         "cpf_cnpj", "telefone",      "email",   "endereco",
            "cidade",    "estado",         "cep",      "observacao",    "tipo",    "imagem",
            "chave_pix", "tipo_chave_pix", "genero",   "cliente_desde", "apelido", "tabela_precos"};
        // Starting from -1 makes one comparison cover two faults: a key out of order is found
        // before the previous one, and a missing key gives -1, which isn't greater than any
        // earlier position.
        qsizetype last = -1;
        for (const QString& key : wireOrder) {
            // The search is done in the raw bytes, because a `QJsonObject` sorts its keys and
            // would lose the order. With both quotes and the colon, `chave_pix` doesn't match
            // inside `tipo_chave_pix`.
            const QByteArray quoted = QByteArray("\"") + key.toUtf8() + QByteArray("\":");
            const qsizetype at = upserts[0].body.indexOf(quoted);
            QVERIFY2(at > last, qPrintable(key));
            last = at;
        }
        const QJsonObject body = test::bodyOf(upserts[0]);
        // A new client has no id yet; the server gives it one.
        QVERIFY(!body.contains(QStringLiteral("id")));
        QCOMPARE(body.value("nome").toString(), QStringLiteral("Reciclagem Nova"));
        QCOMPARE(body.value("codigo").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("cpf_cnpj").toString(), QStringLiteral("12.ABC.345/01DE-35"));
        QCOMPARE(body.value("tipo").toString(), QStringLiteral("fornecedor"));
        QCOMPARE(body.value("tabela_precos").toString(), QStringLiteral("Ouro"));
        QCOMPARE(body.value("cliente_desde").toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // A missing key would read as an empty string as well, but the loop over `wireOrder` has
        // already shown that these keys are in the body.
        for (const char* empty : {"apelido", "telefone", "chave_pix", "genero", "imagem"})
            QCOMPARE(body.value(QLatin1String(empty)).toString(), QString());

        // The table is in force for the name at once, and the assignment goes to client 77,
        // never to client 1 that the bare code would name.
        QCOMPARE(m_sales->state().clientPriceTableAssignments.value(QStringLiteral("reciclagem nova")),
                 QStringLiteral("Ouro"));
        // The task is done before the assignment has been sent, so the request is waited for.
        QVERIFY(test::waitFor(
            [&] { return server().requestsTo("POST", "/api/price-tables/assign").size() == 1; }));
        const QJsonObject assign = test::bodyOf(server().requestsTo("POST", "/api/price-tables/assign")[0]);
        // The counterparty goes out as a string and the table's id as a number. `toInt` gives 0
        // for a string, so the check on `tableId` would notice a change of type.
        QCOMPARE(assign.value("counterparty_id").toString(), QStringLiteral("77"));
        QCOMPARE(assign.value("tabela_precos").toString(), QStringLiteral("Ouro"));
        QCOMPARE(assign.value("tableId").toInt(), 3);
        const auto lookups = server().requestsTo("GET", "/api/clients");
        QVERIFY(!lookups.isEmpty());
        // The id is found by searching for the full name, not for the code.
        QCOMPARE(lookups.last().query.queryItemValue(QStringLiteral("q")), QStringLiteral("Reciclagem Nova"));
    }

    // "Cadastrar" is the form's default: Enter in the name registers, once however often it is
    // pressed while the register is being written.
    void enterInTheNameRegistersOnce() {
        std::unique_ptr<test::RunningTask<std::optional<QString>>> running;
        // Set before the dialog opens, so that the first save is the one held back.
        m_holdUpsert = true;
        QuickClientRegisterDialog* dialog = openDialog(running);
        QVERIFY(dialog);
        QVERIFY(dialog->saveButton()->isDefault());
        test::typeText(dialog->nameField(), QStringLiteral("Reciclagem Nova"));
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        // A held request shows that the save is under way, so the second Enter falls in the middle
        // of it.
        QVERIFY(test::waitFor([this] { return server().heldCount() == 1; }));
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        // Cleared before the release: if the second Enter did send another upsert, it would be
        // answered and counted below, not left hanging.
        m_holdUpsert = false;
        server().releaseHeld(0);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(running->result->value_or(QString()), QStringLiteral("Reciclagem Nova"));
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), 1);
    }

    void refusedFieldsAndTheCodeButton() {
        namespace d = quick_client_register_test_detail;
        std::unique_ptr<test::RunningTask<std::optional<QString>>> running;
        QuickClientRegisterDialog* dialog = openDialog(running);
        QVERIFY(dialog);
        // A blank name.
        test::typeText(dialog->nameField(), QStringLiteral("   "));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Gives the dialog time to show its messages. A name of three spaces counts as blank, and
        // the code already has a value, so just the name is refused.
        d::settle();
        QVERIFY(dialog->nameError()->isVisible());
        QCOMPARE(dialog->nameError()->text(), QStringLiteral("Informe o nome."));
        QVERIFY(!dialog->codeError()->isVisible());

        // "Auto" off: the code is typed; erased, it is refused.
        QTest::mouseClick(dialog->autoBox(), Qt::LeftButton);
        QVERIFY(!dialog->autoBox()->isChecked());
        QVERIFY(!dialog->codeField()->isReadOnly());
        QCOMPARE(dialog->codeButton()->toolTip(), QStringLiteral("Gerar próximo código"));
        // Turning "Auto" off makes the field editable, and its content is erased by hand to get an
        // empty code.
        dialog->codeField()->selectAll();
        QTest::keyClick(dialog->codeField(), Qt::Key_Backspace);
        // The name is corrected first, so that the code is the one thing left to refuse.
        test::replaceText(dialog->nameField(), QStringLiteral("Sucatas Sul"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        d::settle();
        QVERIFY(!dialog->nameError()->isVisible());
        QCOMPARE(dialog->codeError()->text(), QStringLiteral("Código obrigatório."));
        test::grabToPng(dialog, QStringLiteral("quick_client_register_refused"));
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), 0);

        // The code button fills it again and ticks "Auto".
        const int codesBefore = server().requestsTo("GET", "/api/clients/next-code").size();
        // Opening the dialog has already asked for a code, so the requests are counted from
        // `codesBefore` and not from zero.
        QTest::mouseClick(dialog->codeButton(), Qt::LeftButton);
        // The click itself sets the loading flag. Checking it first matters, because the wait for
        // it to clear would otherwise pass before the request had begun.
        QVERIFY(dialog->controller().state().codeLoading);
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().codeLoading; }));
        d::settle();
        QCOMPARE(server().requestsTo("GET", "/api/clients/next-code").size(), codesBefore + 1);
        QCOMPARE(dialog->codeField()->text(), QStringLiteral("1"));
        QVERIFY(dialog->autoBox()->isChecked());
        QVERIFY(dialog->codeField()->isReadOnly());
        // Ticking "Auto" asks again too.
        QTest::mouseClick(dialog->autoBox(), Qt::LeftButton);
        // The first click unticks the box and the second ticks it again. Just one of them asks for
        // a code, so the total is `codesBefore + 2` and not 3.
        QTest::mouseClick(dialog->autoBox(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().codeLoading; }));
        QCOMPARE(server().requestsTo("GET", "/api/clients/next-code").size(), codesBefore + 2);

        // Closing the window is refused; Escape is "Cancelar", and cancelling registers nothing.
        dialog->close();
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
        d::settle();
        QVERIFY(running->done);
        // A finished task without a value is how the caller learns that nothing was registered.
        QVERIFY(!running->result->has_value());
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), 0);
    }

    // With the price tables or the next code unread, "Cadastrar" sends nothing: the client would
    // be saved on "Padrão" (the only table known) or without a code. The dialog says why; with
    // the server answering, the client is saved on the table chosen.
    void unreadTablesOrCodeSaveNothing_data() {
        QTest::addColumn<QString>("read");  // the read that fails; "" for none
        QTest::addColumn<int>("status");
        // Two reads with three kinds of failure make six rows, such as "tables 500" and "code
        // time-out".
        for (const char* read : {"tables", "code"}) {
            const QByteArray name(read);
            QTest::newRow(QByteArray(name + " 500").constData()) << QString::fromLatin1(read) << 500;
            QTest::newRow(QByteArray(name + " 503").constData()) << QString::fromLatin1(read) << 503;
            QTest::newRow(QByteArray(name + " time-out").constData())
                << QString::fromLatin1(read) << test::kTimeOut;
        }
        // The same clicks do send the client when both reads succeed, so an empty list of upserts
        // in the other rows comes from the failed read and not from a mistake in the steps.
        QTest::newRow("control: both read") << QString() << 200;
    }
    void unreadTablesOrCodeSaveNothing() {
        QFETCH(QString, read);
        QFETCH(int, status);
        // Declared before `running`, so it is destroyed after the task that may still depend on
        // it.
        test::FakeClock clock;
        const QString path = read == QLatin1String("tables") ? QStringLiteral("/api/price-tables")
                                                             : QStringLiteral("/api/clients/next-code");
        // Replaces the good answer that `init` set up; the data that the desk loaded earlier is
        // not affected.
        if (!read.isEmpty())
            server().on("GET", path,
                        [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        const auto asked = [&] { return int(server().requestsTo("GET", path).size()); };
        // The desk's own load may have read the same path, so the difference from this count gives
        // the tries made by the dialog.
        const int before = asked();
        std::unique_ptr<test::RunningTask<std::optional<QString>>> running;
        // The `openDialog` helper isn't used, because it waits for more than one table name, and
        // those don't come when the tables can't be read.
        running = test::startTask(
            openCounterpartyRegistrationModal(m_window.get(), *m_sales->fx.dataSource, *m_sales->controller));
        auto* dialog = quick_client_register_test_detail::openDialog<QuickClientRegisterDialog>();
        QVERIFY(dialog);
        // A reference to the live state, so the conditions below see each change without asking
        // the dialog again.
        const QuickClientRegisterState& s = dialog->controller().state();
        // Ends when the failure has reached the state, or for the control row when both values are
        // there. It is given the number of tries so far and the status, so that time-outs can be
        // played on the fake clock.
        QVERIFY(test::finishAfterTimeOuts(
            clock,
            [&] {
                if (read == QLatin1String("tables")) return s.tablesReadError.has_value();
                if (read == QLatin1String("code")) return s.codeReadError.has_value();
                return s.tableNames.size() > 1 && !s.code.isEmpty();
            },
            [&] { return asked() - before; }, status));
        test::typeText(dialog->nameField(), QStringLiteral("Reciclagem Nova"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        if (read.isEmpty()) {
            QVERIFY(test::waitFor([&] { return running->done; }));
            const auto sent = server().requestsTo("POST", "/api/clients/upsert");
            QCOMPARE(sent.size(), 1);
            QCOMPARE(test::bodyOf(sent.first()).value("codigo").toString(), QStringLiteral("1"));
            return;
        }
        if (read == QLatin1String("tables")) {
            // Only "Padrão" is known, and nothing is saved on it; the tables are asked again.
            QCOMPARE(s.tableNames, QStringList{kDefaultPriceTableName});
            // Waited for, since the message depends on a read that may still be running after the
            // click.
            QVERIFY(test::waitFor([&] {
                SnackBar* bar = SnackBar::current(dialog);
                return bar &&
                       bar->text() ==
                           QStringLiteral("Não foi possível consultar as tabelas de preço. Tente novamente.");
            }));
        } else {
            // A missing code is reported at its own field, whereas missing tables are reported in
            // the snack bar.
            QVERIFY(s.code.isEmpty());
            QCOMPARE(
                dialog->codeError()->text(),
                QStringLiteral("Não foi possível consultar o próximo código de cliente. Tente novamente."));
        }
        // Lets the click take its full effect before the record is read; checked at once, an
        // upsert still on its way could be missed.
        quick_client_register_test_detail::settle();
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        // The task is still running, so the dialog is open and the operator can try again.
        QVERIFY(!running->done);
    }

    void aRefusedRegistrationKeepsWhatWasTyped() {
        namespace d = quick_client_register_test_detail;
        m_upsertStatus = 500;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        std::unique_ptr<test::RunningTask<std::optional<QString>>> running;
        QuickClientRegisterDialog* dialog = openDialog(running);
        test::typeText(dialog->nameField(), QStringLiteral("Reciclagem Nova"));
        test::typeText(dialog->documentField(), QStringLiteral("12345678909"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Checked right after the click, before events are processed again, so the buttons have to
        // be locked by the click itself and not by a later step.
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QVERIFY(dialog->saveSpinner()->isVisible());
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().saving; }));
        d::settle();
        SnackBar* bar = SnackBar::current(dialog);
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Falha ao salvar cadastro."));
        test::grabToPng(dialog, QStringLiteral("quick_client_register_failed_dark"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Reciclagem Nova"));
        QCOMPARE(dialog->documentField()->text(), QStringLiteral("123.456.789-09"));
        // The buttons come back after the failure, so the same entries can be sent again.
        QVERIFY(dialog->saveButton()->isEnabled());
        // The table is put in force for a name only after a successful save; here the desk must
        // know nothing of it.
        QVERIFY(!m_sales->state().clientPriceTableAssignments.contains(QStringLiteral("reciclagem nova")));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        d::settle();
        QVERIFY(running->done);
    }

    void closedWhileSavingChangesNothing() {
        namespace d = quick_client_register_test_detail;
        m_holdUpsert = true;
        std::unique_ptr<test::RunningTask<std::optional<QString>>> running;
        QuickClientRegisterDialog* dialog = openDialog(running);
        test::typeText(dialog->nameField(), QStringLiteral("Reciclagem Nova"));
        // A table other than "Padrão" is chosen so that there is something to assign, which makes
        // its absence below mean something.
        QTest::keyClick(dialog->tableBox(), Qt::Key_Up);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return server().heldCount() == 1; }));
        // Destroys the dialog while its save is still waiting for the server, which is what
        // happens when its parent window goes away.
        delete dialog;
        d::settle();
        QVERIFY(running->done);
        QVERIFY(!running->result->has_value());
        // The answer now arrives for a dialog that no longer exists.
        server().releaseHeld(0);
        // A short wait in real time, because nothing is expected to happen and so there is no
        // condition to wait for.
        QTest::qWait(50);
        d::settle();
        QVERIFY(!m_sales->state().clientPriceTableAssignments.contains(QStringLiteral("reciclagem nova")));
        // The server did accept the client when the request arrived; what must not follow is the
        // desk's part, the table in its state and the assignment.
        QCOMPARE(server().requestsTo("POST", "/api/price-tables/assign").size(), 0);
    }

    // The picker over the server's clients: "Cadastrar novo" registers one with a table, the
    // picker hands it back, the desk selects it with that table in force; then a line of the
    // sale gets a tare twice.
    void pickRegisterSelectAndDiscount() {
        namespace d = quick_client_register_test_detail;
        SalesController& sales = *m_sales->controller;
        SalesLocalDataSource& ds = *m_sales->fx.dataSource;
        SelectionDialogOptions<QString> options;
        options.createButtonLabel = QStringLiteral("Cadastrar novo");
        // The references are kept until the picker's task ends, and both objects belong to the
        // harness, which outlives it. The inner task gives the new name, or nothing if the
        // registration is cancelled.
        options.onCreateAndSelect = [&ds, &sales](QWidget* context) {
            return openCounterpartyRegistrationModal(context, ds, sales);
        };
        options.reloadItems = [&ds] { return d::clientNames(&ds); };
        // First without options, to show that the create button depends on them.
        auto picking = test::startTask(showSelectionDialog<QString>(m_window.get(), d::clientNames(&ds),
                                                                    QStringLiteral("Selecionar cliente")));
        // The list comes from the server.
        QVERIFY(test::waitFor([] { return d::openDialog<SelectionDialog>() != nullptr; }));
        SelectionDialog* picker = d::openDialog<SelectionDialog>();
        QCOMPARE(picker->controller().state().labels,
                 (QStringList{QStringLiteral("Ferro Velho Silva"), QStringLiteral("Ana")}));
        QVERIFY(!picker->createButton());
        // Ends the first picker, so that the next search by type finds the second one.
        picker->reject();
        d::settle();
        QVERIFY(picking->done);

        // Replaces the finished task; the list is read from the server again for this picker.
        picking = test::startTask(showSelectionDialog<QString>(
            m_window.get(), d::clientNames(&ds), QStringLiteral("Selecionar cliente"), options));
        QVERIFY(test::waitFor([] { return d::openDialog<SelectionDialog>() != nullptr; }));
        picker = d::openDialog<SelectionDialog>();
        QTest::mouseClick(picker->createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<QuickClientRegisterDialog>() != nullptr; }));
        QuickClientRegisterDialog* dialog = d::openDialog<QuickClientRegisterDialog>();
        QVERIFY(test::waitFor([dialog] { return dialog->controller().state().tableNames.size() > 1; }));
        d::settle();
        test::typeText(dialog->nameField(), QStringLiteral("Reciclagem Nova"));
        QTest::keyClick(dialog->tableBox(), Qt::Key_Up);
        QCOMPARE(dialog->tableBox()->currentText(), QStringLiteral("Ouro"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The picker finishes by itself once the registration does, with a name that wasn't in the
        // list it opened with.
        QVERIFY(test::waitFor([&] { return picking->done; }));
        QCOMPARE(picking->result->value_or(QString()), QStringLiteral("Reciclagem Nova"));

        // The desk selects the choice: the new client's table is in force.
        sales.selectClient(*picking->result);
        // Checked twice: at once, when the table can come just from what the registration left in
        // the desk's state, and again after the lookups, whose answer must not put another table
        // in its place.
        QCOMPARE(m_sales->state().activePurchasePriceTable, QStringLiteral("Ouro"));
        QVERIFY(test::waitFor([&] { return sales.pendingTasks() == 0; }));
        QCOMPARE(m_sales->state().activePurchasePriceTable, QStringLiteral("Ouro"));
        QVERIFY(test::waitFor(
            [&] { return server().requestsTo("POST", "/api/price-tables/assign").size() == 1; }));
        QCOMPARE(test::bodyOf(server().requestsTo("POST", "/api/price-tables/assign")[0])
                     .value("counterparty_id")
                     .toString(),
                 QStringLiteral("77"));

        // A tare, twice, on a line of the sale.
        const QString line = sales.addSaleLine(QStringLiteral("Cobre"), 10, 100.0, 35.0);
        // The amounts are typed with a decimal comma. The second tare is added to the first: 2,5
        // and then 1,5 make 4,0.
        for (const char* amount : {"2,5", "1,5"}) {
            auto discount =
                test::startTask(aplicarDescontoPesoNaLinha(m_window.get(), sales, SaleFlowType::sale, line));
            // The first answer picks the kind of discount, which opens the dialog with the amount
            // field; the second one applies it.
            QVERIFY(d::answer(QStringLiteral("Tara")));
            auto* field =
                d::openDialog<VarkenDialog>()->findChild<QLineEdit*>(QStringLiteral("descontoPesoValor"));
            QVERIFY(field);
            test::typeText(field, QString::fromLatin1(amount));
            QVERIFY(d::answer(QStringLiteral("Aplicar")));
            // No wait is needed, since `answer` processes the events that let the task finish.
            QVERIFY(discount->done);
            QCOMPARE(*discount->result, WeightDiscountResult::applied);
        }
        const SaleLine& sale = m_sales->state().sales.first();
        // The net weight is counted from the gross weight, which stays at 100: 100 - 4 = 96. The
        // message below names the last tare alone, 1,50, and not the sum.
        QCOMPARE(sale.descontoPeso, std::optional<double>(4.0));
        QCOMPARE(sale.pesoBruto, std::optional<double>(100.0));
        QCOMPARE(sale.quantity, 96.0);
        QCOMPARE(SnackBar::current(m_window.get())->text(), QStringLiteral("Tara de 1,50 KG aplicada."));
    }
};

VK_TEST_CLASS(QuickClientRegisterTest)
#include "test_quick_client_register.moc"
