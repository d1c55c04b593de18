// The clients screen's form: creating and editing a client, the narrow sheet, the price tables
// (unreadable, assigned and removed), the payee linked and unlinked, and the deletion after the
// typed code.
#include "ui/features/clients/clients_screen_fixture.h"

#include "presentation/widgets/wheel_focus_guard.h"
#include "support/app_look.h"
#include "support/keyboard_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QScrollArea>
#include <QScrollBar>

using namespace vk;
using vk::test::ClientsScreenFixture;
namespace clients_screen_test_detail = vk::test::clients_screen_test_detail;

// Drives the clients screen by simulated mouse and keyboard against a fake server, then checks
// both what the user sees and the requests the server recorded. A typical test opens the screen,
// picks a row's menu entry or the create button, waits for the dialog, acts in it and waits for
// the snack that reports the outcome. The fixture holds the server, the stored clients and the
// answer statuses that a test changes midway to make a save fail. Work ends asynchronously, so a
// check that nothing was sent comes after a wait for some visible end of the action.
class ClientsScreenFormTest : public ClientsScreenFixture {
    Q_OBJECT

  private Q_SLOTS:
    // QtTest runs init() before and cleanup() after every test function, and again for every data
    // row, so no row sees the clients, requests or statuses left by the one before.
    void init() { ClientsScreenFixture::init(); }
    void cleanup() { ClientsScreenFixture::cleanup(); }

    // One long run in three parts that share the screen and the server's record of requests: a
    // client is created, another is edited, and a third cannot be read. Since the requests pile
    // up, the later parts read the last one or compare counts instead of expecting a fixed total.
    void createAndEditInTheForm() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open();
        // The fixed answer stands in for the calendar. Its day and month differ and are both valid
        // as either, so a swap would show: 4 March must read 04/03/2020 in the field and
        // 2020-03-04 in the request.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2020, 3, 4); });
        // The file picker's answer has to be queued before the image button is clicked further
        // down, since the click asks for it.
        m_files.answers.append(test::FakeFilePicker::onDisk("foto.png", "/tmp/foto.png"));
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        // The default window size gives the wide shape; the tests that need the narrow one open
        // the screen at 600 × 700.
        QVERIFY(!form->isNarrow());
        // The code came before the form showed.
        QCOMPARE(form->codeField()->text(), QStringLiteral("31"));
        // A new client starts with the proposed code locked. Unticking the automatic box unlocks
        // it (narrowFormSheet), and an existing client's code is open from the start, as the
        // editing part below checks.
        QVERIFY(form->codeField()->isReadOnly());
        QCOMPARE(form->tableBox()->count(), 3);
        test::typeText(form->nameField(), QStringLiteral("Reciclagem Nova"));
        // Fourteen characters typed without punctuation and in lower case. The field groups them
        // 2, 3, 3, 4 and 2 and raises the letters, so 12 abc 345 01de 35 becomes
        // 12.ABC.345/01DE-35. The document is sent with this punctuation, unlike the phone, which
        // is sent as bare digits.
        test::typeText(form->documentField(), QStringLiteral("12abc34501de35"));
        QCOMPARE(form->documentField()->text(), QStringLiteral("12.ABC.345/01DE-35"));
        test::typeText(form->phoneField(), QStringLiteral("(11) 99999-8888"));
        QTest::mouseClick(form->sinceButton(), Qt::LeftButton);
        // Shown as dates are written here, sent as the register stores them (below).
        QVERIFY(test::waitFor([&] { return form->sinceField()->text() == QLatin1String("04/03/2020"); }));
        QTest::mouseClick(form->imageButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return form->imageField()->text() == QLatin1String("/tmp/foto.png"); }));
        // The list runs Especial, Ouro, Padrão and the form starts on Padrão, so one step up picks
        // Ouro, the table expected in both the upsert and the assignment.
        form->tableBox()->setFocus();
        QTest::keyClick(form->tableBox(), Qt::Key_Up);
        vk::test::grabToPng(form, QStringLiteral("client_form_wide"));
        // A refused save keeps the form with its values.
        m_upsertStatus = 500;
        // The refusal is looked for on the form, which stays open, and the later success on the
        // screen behind it. The second click retypes nothing, so the values it sends are those
        // that survived the refusal.
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return d::snack(form) == QLatin1String("Falha ao salvar cadastro."); }));
        QVERIFY(form->isVisible());
        QCOMPARE(form->nameField()->text(), QStringLiteral("Reciclagem Nova"));
        m_upsertStatus = 200;
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Cadastro criado com sucesso."); }));
        // The refused attempt went to the same route, so the last request is the one the server
        // accepted.
        const QJsonObject sent = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        // A missing id is what marks the client as new; the edit further down carries id 17.
        QVERIFY(!sent.contains("id"));
        // The register's keys in their order on the wire.
        const QByteArray raw = server().requestsTo("POST", "/api/clients/upsert").last().body;
        // The order is read from the raw bytes because QJsonObject keeps its keys sorted: parsed,
        // "codigo" would come before "nome" whatever had been sent.
        QVERIFY(raw.indexOf("\"nome\"") < raw.indexOf("\"codigo\""));
        QVERIFY(raw.indexOf("\"codigo\"") < raw.indexOf("\"cpf_cnpj\""));
        QVERIFY(raw.indexOf("\"cpf_cnpj\"") < raw.indexOf("\"telefone\""));
        // This also proves that "pagamento_id" is sent at all: a missing key gives -1 and fails
        // the comparison. The empty-text check below could not tell, because a missing key reads
        // as empty text too.
        QVERIFY(raw.indexOf("\"tabela_precos\"") < raw.indexOf("\"pagamento_id\""));
        QCOMPARE(sent.value("nome").toString(), QStringLiteral("Reciclagem Nova"));
        QCOMPARE(sent.value("codigo").toString(), QStringLiteral("31"));
        QCOMPARE(sent.value("cpf_cnpj").toString(), QStringLiteral("12.ABC.345/01DE-35"));
        // Typed as (11) 99999-8888: the brackets, space and dash are dropped and the eleven digits
        // remain.
        QCOMPARE(sent.value("telefone").toString(), QStringLiteral("11999998888"));
        QCOMPARE(sent.value("cliente_desde").toString(), QStringLiteral("2020-03-04"));
        QCOMPARE(sent.value("imagem").toString(), QStringLiteral("/tmp/foto.png"));
        QCOMPARE(sent.value("tabela_precos").toString(), QStringLiteral("Ouro"));
        QCOMPARE(sent.value("pagamento_id").toString(), QString());
        QCOMPARE(sent.value("tipo").toString(), QStringLiteral("cliente"));
        // The table goes to the id the server gave the new client, not to the code 31.
        QVERIFY(test::waitFor(
            [&] { return !server().requestsTo("POST", "/api/price-tables/assign").isEmpty(); }));
        const QJsonObject assign =
            test::bodyOf(server().requestsTo("POST", "/api/price-tables/assign").last());
        // Going through QVariant accepts the id as a JSON number or as text;
        // QJsonValue::toString() alone gives an empty string for a number.
        QCOMPARE(assign.value("counterparty_id").toVariant().toString(), QStringLiteral("77"));
        QCOMPARE(assign.value("tabela_precos").toString(), QStringLiteral("Ouro"));
        QVERIFY(test::waitFor([&] { return rowOf("Reciclagem Nova").has_value(); }));
        (void)idle();

        // Editing: the stored fields the form does not show go back as they are.
        test::ScopedConfirmation confirm(true);
        // The confirmation above answers yes for the rest of the function. Its count is checked
        // after the save, so a second question anywhere in the edit would fail the test.
        QVERIFY(choose("Ana Souza", "Alterar cadastro"));
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        form = d::openDialog<ClientFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar cadastro"));
        QCOMPARE(form->phoneField()->text(), QStringLiteral("19999990000"));
        QCOMPARE(form->documentField()->text(), QStringLiteral("123.456.789-00"));
        QVERIFY(!form->codeField()->isReadOnly());
        // A stored table the register does not know shows as "Padrão".
        QCOMPARE(form->tableBox()->currentText(), QStringLiteral("Padrão"));
        // The payee: chosen in the picker, then removed again.
        QCOMPARE(form->pagamentoLabel()->text(), QStringLiteral("Nenhum"));
        QTest::mouseClick(form->pagamentoButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        PagamentoPickerDialog* picker = d::openDialog<PagamentoPickerDialog>();
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar cadastro de pagamento"));
        // The options arrive after the picker shows. Without this wait the index below would be
        // invalid and its rectangle empty, and the press would miss the first payee.
        QVERIFY(test::waitFor([&] { return picker->optionsView()->model()->rowCount() == 2; }));
        const QRect firstOption =
            picker->optionsView()->visualRect(picker->optionsView()->model()->index(0, 0));
        // The press alone makes the choice; no release is sent, so a picker that waited for a full
        // click would fail here.
        QTest::mousePress(picker->optionsView()->viewport(), Qt::LeftButton, {}, firstOption.center());
        QVERIFY(test::waitFor(
            [&] { return form->pagamentoLabel()->text() == QLatin1String("#5 - Pagador Cinco"); }));
        // The picker is opened again to take the payee away. The edited client therefore ends with
        // an empty "pagamento_id", having passed through payee 5 without a save in between.
        QTest::mouseClick(form->pagamentoButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return form->pagamentoLabel()->text() == QLatin1String("Nenhum"); }));
        test::replaceText(form->nameField(), QStringLiteral("Ana Souza Ltda"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return d::snack(&screen) == QLatin1String("Cadastro atualizado."); }));
        const QJsonObject edited = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        // The id shows that this is an update of client 17. The e-mail, address and Pix key that
        // follow were never touched in the form, so they can match only if the stored record was
        // carried through the edit.
        QCOMPARE(edited.value("id").toVariant().toString(), QStringLiteral("17"));
        QCOMPARE(edited.value("nome").toString(), QStringLiteral("Ana Souza Ltda"));
        QCOMPARE(edited.value("email").toString(), QStringLiteral("ana@exemplo.com"));
        QCOMPARE(edited.value("endereco").toString(), QStringLiteral("Rua A, 1"));
        QCOMPARE(edited.value("chave_pix").toString(), QStringLiteral("ana@pix.com"));
        QCOMPARE(edited.value("pagamento_id").toString(), QString());
        // The unknown stored table is not carried through like the other fields: the form showed
        // "Padrão" for it, and "Padrão" is what the save sends.
        QCOMPARE(edited.value("tabela_precos").toString(), QStringLiteral("Padrão"));
        QCOMPARE(confirm.context->asked, 1);
        (void)idle();

        // Without the whole register no form opens: its save would blank the stored fields. The
        // screen says the register could not be read.
        const int upserts = static_cast<int>(server().requestsTo("POST", "/api/clients/upsert").size());
        QVERIFY(choose("Zeca Sem Saldo", "Alterar cadastro"));
        QVERIFY(test::waitFor([&] {
            return d::snack(&screen) ==
                   QStringLiteral("Não foi possível consultar o cadastro do cliente. Tente novamente.");
        }));
        // Looked at after the snack has appeared, so the attempt has already ended. Checked
        // straight after choosing the entry, the absence of a form would prove nothing.
        QVERIFY(!d::openDialog<ClientFormDialog>());
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), upserts);
    }

    // The form with the keys, in both looks and both shapes: from the name down to the buttons,
    // every stop in reading order with a ring at 3:1, the last one a button that shows (no
    // invisible stop after it), the choice boxes named by their labels; Escape is "Cancelar".
    void keysGoThroughTheForm_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("narrow");
        // Four rows: "light", "light, narrow", "dark" and "dark, narrow".
        for (const char* look : {"light", "dark"})
            for (bool narrow : {false, true})
                QTest::addRow("%s%s", look, narrow ? ", narrow" : "") << QString::fromLatin1(look) << narrow;
    }
    void keysGoThroughTheForm() {
        namespace d = clients_screen_test_detail;
        QFETCH(QString, look);
        QFETCH(bool, narrow);
        test::ScopedAppLook keep;
        test::applyLook(look);
        ClientsScreen& screen = narrow ? open(600, 700) : open();
        QCOMPARE(screen.createButton()->accessibleName(), QStringLiteral("Cadastrar"));
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        form->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so both
        // the wait for the focus and the Tab walk depend on this.
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The form opens on its name: the walk starts once that focus is given.
        QVERIFY(test::waitFor([form] { return QApplication::focusWidget() == form->nameField(); }));
        QCOMPARE(form->tableBox()->accessibleName(), QStringLiteral("Tabela de preços"));
        // The first stop as the eyes go: "Voltar" in the narrow shape's top bar, else the name.
        QWidget* first = narrow ? static_cast<QWidget*>(form->backButton()) : form->nameField();
        // The chain is checked from the first stop on screen, while the walk below starts at the
        // name. In the narrow shape these differ, because the top bar comes before the name.
        QStringList faults = test::tabChainFaults(form, {}, first);
        faults += test::unnamedControls(form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Tab from the name comes round to it again through stops that all show.
        form->nameField()->setFocus(Qt::TabFocusReason);
        QWidget* last = nullptr;
        // The walk ends when the focus is back on the name, leaving in "last" the stop just before
        // it. The limit of 40 turns a chain that never returns into a failed comparison below
        // instead of an endless loop.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == form->nameField()) break;
            last = QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), form->nameField());
        // "last" is still null if the first Tab led straight back to the name, so it is tested
        // before it is used.
        QVERIFY(last && last->isVisible());
        // "Salvar", at the foot or (narrow) in the top bar after "Voltar".
        QCOMPARE(last, static_cast<QWidget*>(form->saveButton()));
        // Escape is tried last because it closes the form, which the checks above still need. An
        // empty fault text means that it acted as "Cancelar" does.
        if (!narrow) {
            QCOMPARE(test::escapeFault(form, form->cancelButton()), QString());
            QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() == nullptr; }));
        }
    }

    // Enter in the name moves on to the nickname and saves nothing; Enter in another field saves,
    // "Salvar" being the form's default in either shape.
    void enterInTheNameMovesOnElsewhereItSaves_data() {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("wide") << false;
        QTest::newRow("narrow") << true;
    }
    void enterInTheNameMovesOnElsewhereItSaves() {
        namespace d = clients_screen_test_detail;
        QFETCH(bool, narrow);
        ClientsScreen& screen = narrow ? open(600, 700) : open();
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(test::waitFor([form] { return QApplication::focusWidget() == form->nameField(); }));
        // In a dialog, Enter that a field does not handle itself presses the default button. This
        // is what makes Enter in the nickname save, and why the name has to take the key for
        // itself.
        QVERIFY(form->saveButton()->isDefault());
        QTest::keyClicks(form->nameField(), QStringLiteral("Reciclagem Nova"));
        QTest::keyClick(form->nameField(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->apelidoField());
        // Gives a save wrongly started by the first Enter a turn of the event loop to reach the
        // server before the absence of requests is checked.
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        QTest::keyClick(form->apelidoField(), Qt::Key_Return);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Cadastro criado com sucesso."); }));
        // Exactly one request: the Enter that saved must not also count as a second press, and the
        // one in the name must have sent nothing late.
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), 1);
        QCOMPARE(
            test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last()).value("nome").toString(),
            QStringLiteral("Reciclagem Nova"));
    }

    // Walks the narrow shape without saving: the code is unlocked, a save with no name is refused
    // on the spot, and the back button closes the form. The closing check that no client was sent
    // covers both the refused save and the way out.
    void narrowFormSheet() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open(600, 700);
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        QVERIFY(form->isNarrow());
        QVERIFY(form->backButton());
        vk::test::grabToPng(form, QStringLiteral("client_form_narrow"));
        // Unticking keeps the fetched code, now editable.
        QTest::mouseClick(form->autoBox(), Qt::LeftButton, {}, QPoint(8, form->autoBox()->height() / 2));
        QVERIFY(!form->codeField()->isReadOnly());
        QCOMPARE(form->codeField()->text(), QStringLiteral("31"));
        // The name is still empty, so the message must be there as soon as the click returns; no
        // server answer is involved and nothing is waited for.
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QCOMPARE(form->nameError()->text(), QStringLiteral("Informe o nome."));
        QTest::mouseClick(form->backButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() == nullptr; }));
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
    }

    // The form on a 1366 × 768 screen at a large scale: every field and button inside the
    // dialog, none under another; "Cliente desde" shows the date as it is written here.
    void theFormAtLargeScales_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("125 %") << 125;
        QTest::newRow("150 %") << 150;
        QTest::newRow("200 %") << 200;
    }
    void theFormAtLargeScales() {
        namespace d = clients_screen_test_detail;
        QFETCH(int, scale);
        const QSize size = test::windowAtScale(scale);
        ClientsScreen& screen = open(size.width(), size.height());
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        // No date is picked in this test: the form fills the field by itself, possibly after it
        // shows.
        QVERIFY(test::waitFor([&] { return !form->sinceField()->text().isEmpty(); }));
        // Parsing with the day first rejects the stored form: 04/03/2020 is valid here, 2020-03-04
        // is not.
        QVERIFY2(QDate::fromString(form->sinceField()->text(), QStringLiteral("dd/MM/yyyy")).isValid(),
                 qPrintable(form->sinceField()->text()));
        test::grabAtScale(form, QStringLiteral("client_form_scale_%1").arg(scale), scale);
        const QStringList faults = test::misplacedControls(form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Three notches of a real wheel over "Tipo (opcional)", the pointer resting there on the way
    // down the form: the page scrolls, the client stays "Cliente" and the keys stay in the name.
    void theWheelOverTheTypeScrollsTheForm() {
        namespace d = clients_screen_test_detail;
        // Without the guard a closed combo box takes the wheel for itself and steps through its
        // items, which would change the client's type. It has to be in place before the wheel
        // events are sent.
        WheelFocusGuard::installOnApplication();  // as the program's start installs it
        const QSize size = test::windowAtScale(150);
        ClientsScreen& screen = open(size.width(), size.height());
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(test::waitFor([form] { return QApplication::focusWidget() == form->nameField(); }));
        auto* type = form->findChild<QComboBox*>(QStringLiteral("clientFormType"));
        QVERIFY(type);
        QCOMPARE(type->currentText(), QStringLiteral("Cliente"));
        QScrollArea* scroll = nullptr;
        // Climbs from the combo box to the nearest scroll area around it, so the test does not
        // depend on how deeply the field is nested.
        for (QWidget* w = type->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea*>(w);
        QVERIFY(scroll);
        // This may move the page itself, so the position to compare with is read after it, not
        // before.
        scroll->ensureWidgetVisible(type);
        QScrollBar* bar = scroll->verticalScrollBar();
        // A form that fits whole has nothing to scroll, and the test could then say nothing about
        // the wheel; it fails here with the reason instead.
        QVERIFY2(bar->maximum() > 0, "the form does not scroll at 150 %");
        // Towards the end the form can still go, so the page has somewhere to scroll.
        const int towards = bar->value() < bar->maximum() ? -120 : 120;
        // A negative turn moves the page down and raises the bar's value. With the bar already at
        // its maximum the turn is +120, so the page goes up; anywhere else it is -120. Either way
        // the value has room to change.
        const int before = bar->value();
        // Qt counts 120 for one notch of a common wheel, so the three add up to 360 in one
        // direction.
        for (int notch = 0; notch < 3; ++notch) test::spontaneousWheel(type, towards);
        QVERIFY2(bar->value() != before, "the form did not scroll");
        QCOMPARE(type->currentText(), QStringLiteral("Cliente"));
        QCOMPARE(QApplication::focusWidget(), form->nameField());
    }

    // A new client is never saved without a code: when the next code cannot be read the form
    // opens with it blank, and "Salvar" asks again and, failing again, sends nothing and says
    // so. With the server answering, the code it proposes is the one saved.
    void unreadNextCodeSavesNothing_data() {
        QTest::addColumn<int>("status");
        // The shared rows fill the "status" column, which must therefore be added first. The
        // control row shows that the same steps do save when the code can be read.
        test::addFailureRows();
        QTest::newRow("control: the code comes") << 200;
    }
    void unreadNextCodeSavesNothing() {
        QFETCH(int, status);
        namespace d = clients_screen_test_detail;
        test::FakeClock clock;
        // The failing route is set before the screen opens, so it also meets the first request for
        // the code. With status 200 the fixture's own route stays and proposes 31.
        if (status != 200)
            server().on("GET", "/api/clients/next-code",
                        [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        const auto asked = [this] {
            return int(server().requestsTo("GET", "/api/clients/next-code").size());
        };
        ClientsScreen& screen = open();
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::finishAfterTimeOuts(
            clock, [] { return d::openDialog<ClientFormDialog>() != nullptr; }, asked, status));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        QCOMPARE(form->codeField()->text(), status == 200 ? QStringLiteral("31") : QString());
        // The form may be deleted while the waits below run the event loop. The pointer then turns
        // null and the wait simply fails, instead of reading a dead dialog.
        QPointer<ClientFormDialog> guard(form);
        test::typeText(form->nameField(), QStringLiteral("Reciclagem Nova"));
        // Opening the form has already asked for the code. The count taken here lets the wait
        // below tell the new attempt from the old ones.
        const int before = asked();
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        if (status == 200) {
            QVERIFY(
                test::waitFor([&] { return !server().requestsTo("POST", "/api/clients/upsert").isEmpty(); }));
            QCOMPARE(test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").first())
                         .value("codigo")
                         .toString(),
                     QStringLiteral("31"));
            (void)idle();
            return;
        }
        // The save ends (its button comes back) without sending the client.
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return guard && asked() > before && form->saveButton()->isEnabled(); },
            [&] { return asked() - before; }, status));
        // The snack's own timer runs on the same clock a time-out moves past.
        if (status != test::kTimeOut)
            QCOMPARE(
                d::snack(guard),
                QStringLiteral("Não foi possível consultar o próximo código de cliente. Tente novamente."));
        // The form is still open with its code blank, so the user can try again or cancel; nothing
        // has been made up in place of the code.
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        QVERIFY(form->codeField()->text().isEmpty());
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() == nullptr; }));
    }

    // A client just saved is looked up by its name for the id its table goes to: a search that
    // went unanswered assigns no table to a key it did not decide (neither the name nor a code),
    // and the screen says the client was saved without it.
    void anUnansweredNewClientSearchAssignsNoTable_data() {
        QTest::addColumn<int>("status");
        test::addReadRows();
    }
    void anUnansweredNewClientSearchAssignsNoTable() {
        QFETCH(int, status);
        namespace d = clients_screen_test_detail;
        test::FakeClock clock;
        const QString name = QStringLiteral("Reciclagem Nova");
        // Only the search for the new client's name fails; the screen's own list, asked for
        // without that text, still loads. The clients are read at the time of the request, so one
        // saved later in the test can be found. The status and name are copied because the server
        // keeps the handler and calls it later.
        server().on("GET", "/api/clients", [this, status, name](const test::RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"));
            if (q == name && status != test::kAnswered) return test::failingAnswer(status);
            QJsonArray list;
            for (const QJsonObject& c : m_clients)
                if (q.isEmpty() || c.value("nome").toString() == q) list.append(c);
            return test::FakeResponse::json(200, QJsonDocument(list).toJson());
        });
        // Counts the searches for this name alone. The list uses the same address, and its
        // requests would otherwise be taken for attempts at the lookup.
        const auto searched = [this, name] {
            int n = 0;
            for (const test::RecordedRequest& r : server().requestsTo("GET", "/api/clients"))
                if (r.query.queryItemValue(QStringLiteral("q")) == name) ++n;
            return n;
        };
        ClientsScreen& screen = open();
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        test::typeText(form->nameField(), name);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        const QString expected =
            status == test::kAnswered
                ? QStringLiteral("Cadastro criado com sucesso.")
                : QStringLiteral(
                      "Cadastro criado, mas não foi possível consultar o cliente recém-cadastrado "
                      "para atribuir a tabela. Use \"Atribuir tabela\" no cliente.");
        // Both outcomes end in a snack on the screen, since the client itself is saved either way;
        // the text tells whether its table was assigned too.
        QVERIFY(test::finishAtTheReceiveLimit(
            clock, [&] { return d::snack(&screen) == expected; }, searched, status));
        // The failed lookup must not lead to a second save, which would register the client twice.
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), 1);
        const auto assigned = server().requestsTo("POST", "/api/price-tables/assign");
        if (status == test::kAnswered) {
            // The table was left as the form offered it, and it is still assigned once, to the
            // server's id 77. This gives the empty result of the other rows its meaning.
            QCOMPARE(assigned.size(), 1);
            QCOMPARE(test::bodyOf(assigned.first()).value("counterparty_id").toVariant().toString(),
                     QStringLiteral("77"));
        } else {
            QVERIFY(assigned.isEmpty());
        }
        (void)idle();
    }

    // With the price tables unreadable a client's table is unknown: no form offers "Padrão" for
    // it and nothing is sent, and the screen says why.
    // The screen's side of a failed read; the time-out is the data source's and has its own rows.
    void unreadableTablesEditNothing_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void unreadableTablesEditNothing() {
        QFETCH(int, status);
        namespace d = clients_screen_test_detail;
        test::FakeClock clock;
        server().on("GET", "/api/price-tables/assignments",
                    [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        const auto reads = [this] {
            return static_cast<int>(server().requestsTo("GET", "/api/price-tables/assignments").size());
        };
        ClientsScreen& screen = open(1366, 768, false);
        // The wait is for the error in the controller's state, so the menu entries below are
        // chosen once the screen knows that the tables are unreadable.
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return screen.controller().state().pricingReadError.has_value(); }, reads, status));
        // During an outage the tables themselves may be the read that fails first.
        const auto saysSo = [&] {
            // Only the start of the message is compared, so the same check serves whatever the
            // rest of the text says.
            return d::snack(&screen).startsWith(
                QStringLiteral("Não foi possível consultar as tabelas de preço"));
        };
        for (const char* entry : {"Alterar cadastro", "Atribuir tabela"}) {
            // Taken afresh for both entries, so the reads made by the first are not counted for
            // the second.
            const int before = reads();
            QVERIFY(choose("Ana Souza", QString::fromLatin1(entry)));
            QVERIFY(test::finishAfterTimeOuts(
                clock, saysSo, [&] { return reads() - before; }, status));
            // The two entries lead to different dialogs, the form and the table choice; neither
            // may open, whichever entry was chosen.
            QVERIFY(!d::openDialog<ClientFormDialog>());
            QVERIFY(!d::openDialog<VarkenDialog>());
            // Without this the first entry's message would still be showing and would satisfy the
            // wait of the second at once.
            SnackBar::current(&screen)->dismiss();
        }
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        QVERIFY(server().requestsTo("POST", "/api/price-tables/assign").isEmpty());
        QVERIFY(idle());
    }

    void assignTableAndRemoveIt() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open();
        QVERIFY(choose("Ana Souza", "Atribuir tabela"));
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        auto* combo = d::openDialog<VarkenDialog>()->findChild<QComboBox*>("assignTableCombo");
        QCOMPARE(combo->currentText(), QStringLiteral("Padrão"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);  // the tables: Especial, Ouro, Padrão
        vk::test::grabToPng(d::openDialog<VarkenDialog>(), QStringLiteral("assign_table_dialog"));
        // Read before the dialog is answered, while the combo box still exists.
        const QString chosen = combo->currentText();
        QVERIFY(d::answer("Salvar"));
        // The row is checked before idle() lets the work finish, and the request after it: the
        // list shows the new table without waiting for a reload.
        QVERIFY(rowOf("Ana Souza")->face.subtitle.contains(QStringLiteral("Tabela: ") + chosen));
        QVERIFY(idle());
        const auto posts = server().requestsTo("POST", "/api/price-tables/assign");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(test::bodyOf(posts[0]).value("counterparty_id").toVariant().toString(),
                 QStringLiteral("17"));
        // Assigning a table needs the client's id and no more, so the full record is not fetched,
        // unlike when a payee is linked.
        QVERIFY(server().requestsTo("GET", "/api/clients/17").isEmpty());
        // "Remover atribuição" is offered now and sends "Padrão".
        QVERIFY(choose("Ana Souza", "Remover atribuição"));
        QVERIFY(idle());
        QCOMPARE(test::bodyOf(server().requestsTo("POST", "/api/price-tables/assign").last())
                     .value("tabela_precos")
                     .toString(),
                 QStringLiteral("Padrão"));
        // A refused save is shown and the server's assignments come back.
        m_assignStatus = 500;
        // Carla starts on "Padrão" and another table is picked for her. With the save refused, her
        // row must be back on "Padrão" at the end.
        QVERIFY(choose("Carla Dias", "Atribuir tabela"));
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        combo = d::openDialog<VarkenDialog>()->findChild<QComboBox*>("assignTableCombo");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);
        QVERIFY(d::answer("Salvar"));
        QVERIFY(
            test::waitFor([&] { return d::snack(&screen) == QLatin1String("Falha ao atribuir tabela."); }));
        QVERIFY(idle());
        QVERIFY(rowOf("Carla Dias")->face.subtitle.contains(QStringLiteral("Tabela: Padrão")));
    }

    void linkAndUnlinkPayee() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open();
        test::ScopedConfirmation confirm(true);
        QVERIFY(choose("Ana Souza", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        PagamentoPickerDialog* picker = d::openDialog<PagamentoPickerDialog>();
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        QCOMPARE(picker->countLabel()->text(), QStringLiteral("Exibindo 2 de 40 (total cadastros: 120)"));
        vk::test::grabToPng(picker, QStringLiteral("pagamento_picker"));
        test::typeText(picker->searchField(), QStringLiteral("cinco"));
        // Both parts matter: before the search starts the picker is not loading either, but it
        // still lists two payees. One row is what the search for "cinco" leaves.
        QVERIFY(test::waitFor([&] {
            return !picker->controller().state().loading && picker->optionsView()->model()->rowCount() == 1;
        }));
        const QRect first = picker->optionsView()->visualRect(picker->optionsView()->model()->index(0, 0));
        QTest::mousePress(picker->optionsView()->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QStringLiteral("Pagamento #5 atribuído a Ana Souza."); }));
        QJsonObject sent = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        // Linking a payee sends the whole client, not just the payee. The e-mail, city and id
        // checked next show that the stored record was read and sent back around the one changed
        // field.
        QCOMPARE(sent.value("pagamento_id").toString(), QStringLiteral("5"));
        QCOMPARE(sent.value("email").toString(), QStringLiteral("ana@exemplo.com"));
        QCOMPARE(sent.value("cidade").toString(), QStringLiteral("Campinas"));
        QCOMPARE(sent.value("id").toVariant().toString(), QStringLiteral("17"));
        (void)idle();

        QVERIFY(choose("Ana Souza", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Pagamento removido de Ana Souza."); }));
        sent = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        // An empty "pagamento_id" is what unlinks the payee; the address is still there, so
        // removal also sends the full record.
        QCOMPARE(sent.value("pagamento_id").toString(), QString());
        QCOMPARE(sent.value("endereco").toString(), QStringLiteral("Rua A, 1"));
        (void)idle();

        // Another client's record is never sent back; cancelling sends nothing either.
        const int upserts = static_cast<int>(server().requestsTo("POST", "/api/clients/upsert").size());
        // The count above is compared at the very end, so it covers the three attempts that
        // follow: Bruno's refused one, Zeca's unread record and Carla's cancelled picker.
        QVERIFY(choose("Bruno Lima", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Falha ao atribuir pagamento."); }));
        // Clears Bruno's failure from the screen before the next attempt, which reports through
        // the same kind of message.
        SnackBar::current(&screen)->dismiss();
        // A register that could not be read offers no payee to pick: nothing would be sent.
        QVERIFY(choose("Zeca Sem Saldo", "Atribuir pagamento"));
        QVERIFY(test::waitFor([&] {
            return d::snack(&screen) ==
                   QStringLiteral("Não foi possível consultar o cadastro do cliente. Tente novamente.");
        }));
        QVERIFY(!d::openDialog<PagamentoPickerDialog>());
        QVERIFY(choose("Carla Dias", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() == nullptr; }));
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), upserts);
    }

    void deleteAfterTheTypedCode_data() {
        QTest::addColumn<QString>("typed");  // empty: "Cancelar"
        QTest::addColumn<bool>("gateAnswer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("deletes");
        // The client's code is C-9, so this row shows that case is ignored. Cancelling gives the
        // same message as a wrong code, and the last row has the right code but is refused by the
        // confirmation that follows.
        QTest::newRow("code in another case") << "c-9" << true << "Cadastro de Ana Souza removido." << 1;
        QTest::newRow("wrong code") << "C-8" << true << "Código incorreto. Exclusão cancelada." << 0;
        QTest::newRow("cancel") << QString() << true << "Código incorreto. Exclusão cancelada." << 0;
        QTest::newRow("typed-code confirmation refused")
            << "C-9" << false << "Não foi possível remover." << 0;
    }
    void deleteAfterTheTypedCode() {
        namespace d = clients_screen_test_detail;
        QFETCH(QString, typed);
        QFETCH(bool, gateAnswer);
        QFETCH(QString, message);
        QFETCH(int, deletes);
        ClientsScreen& screen = open();
        test::ScopedConfirmation confirm(gateAnswer);
        QVERIFY(choose("Ana Souza", "Excluir"));
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        QCOMPARE(d::openDialog<VarkenDialog>()->options().title, QStringLiteral("Excluir cadastro"));
        QVERIFY(d::answer("Continuar"));
        // Both steps use the same dialog class, so the mere presence of one could still be the
        // first. The title tells when the second has taken its place, and the pointer is fetched
        // again after that.
        QVERIFY(test::waitFor([] {
            auto* dialog = d::openDialog<VarkenDialog>();
            return dialog && dialog->options().title == QStringLiteral("Confirmar exclusão");
        }));
        VarkenDialog* codeDialog = d::openDialog<VarkenDialog>();
        QCOMPARE(codeDialog->messageLabel()->text(), QStringLiteral("Digite o código (C-9) para confirmar."));
        auto* field = codeDialog->findChild<QLineEdit*>("deletionCodeField");
        if (!typed.isEmpty()) test::typeText(field, typed);
        if (typed == QLatin1String("c-9"))
            vk::test::grabToPng(codeDialog, QStringLiteral("deletion_code_dialog"));
        // The row with nothing typed leaves by "Cancelar"; the others press "Excluir", with the
        // right code or a wrong one.
        QVERIFY(d::answer(typed.isEmpty() ? QStringLiteral("Cancelar") : QStringLiteral("Excluir")));
        QVERIFY(test::waitFor([&] { return d::snack(&screen) == message; }));
        QCOMPARE(server().requestsTo("DELETE", "/api/clients/17").size(), deletes);
        // Compares two yes-or-no values: the client is gone exactly when the message ends in
        // "removido.". "Não foi possível remover." does not match, so in that row the client must
        // still be listed.
        QCOMPARE(!rowOf("Ana Souza").has_value(), message.endsWith(QStringLiteral("removido.")));
        // The other clients' assignments are not sent again.
        QVERIFY(server().requestsTo("POST", "/api/price-tables/assign").isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here, after the class; without it the program would not link.
VK_TEST_CLASS(ClientsScreenFormTest)
#include "test_clients_screen_form.moc"
