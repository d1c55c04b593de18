/*
 * Exercises the PIX and bank account dialogs of a purchase through their real widgets, with a fake
 * HTTP server answering the lookups, searches and bank list. A row starts a dialog as a running
 * task through open(), works on its content widget, and reads the answer from the task once done
 * is true. The server routes are set up before each row, and the lookup route reads m_lookup at
 * request time, so a row can change the answer while a dialog is open. The dialogs hold raw
 * pointers into the fixture, so cleanup() closes them before the tab and the harness go.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/pix_info_dialogs.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <memory>

using namespace vk;

namespace pix_info_dialogs_test_detail {

using vk::test::openVarkenDialog;

// Several rounds are run because handling one event may post another. Nothing here waits for a
// condition, so results that depend on a server answer use test::waitFor instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Answers each registration request at once with no record, as if the user had left the screen
// without choosing. The coroutines never suspend, so a dialog that calls them goes on without
// another turn of the event loop.
class NoRegisterUi final : public PayeeRegisterUi {
  public:
    // Counts openings within one row; init() assigns a fresh object to m_ui, which sets it back to
    // zero.
    int managementOpened = 0;
    QCoro::Task<std::optional<JsonObject>> openManagementScreen(QWidget*, ManagementOptions) override {
        ++managementOpened;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<JsonObject>> showPixForm(QWidget*, PixFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<JsonObject>> showContaForm(QWidget*) override { co_return std::nullopt; }
    QCoro::Task<std::optional<JsonObject>> quickCreate(QWidget*) override { co_return std::nullopt; }
};

}  // namespace pix_info_dialogs_test_detail

class PixInfoDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    // Screen that the dialogs are opened over. context() hands it out as a raw pointer, so it has
    // to outlive a running dialog.
    std::unique_ptr<QWidget> m_tab;
    pix_info_dialogs_test_detail::NoRegisterUi m_ui;
    // Body of the lookup answer. The route reads it on each request, so assigning it before a
    // click decides what that click's check finds; null data means that the key is not saved.
    QByteArray m_lookup = R"({"data":null})";

    test::FakeApiServer& server() { return m_sales->fx.server; }

    // Gathers raw pointers to fixture members, without ownership. It needs m_tab and m_sales from
    // init(), and the result must not be used after cleanup() has reset them.
    PurchasePaymentContext context() {
        PurchasePaymentContext c;
        c.screen = m_tab.get();
        c.controller = m_sales->controller.get();
        c.registerUi = &m_ui;
        return c;
    }

    // Starts the full or the compact dialog and returns its content once the dialog is on screen,
    // or null when none with the expected title shows up. The caller owns the running task and
    // must keep it until the dialog has answered. The wait for bank suggestions has its result
    // dropped, so an empty list does not stop the row here.
    PixInfoDialogContent* open(std::unique_ptr<test::RunningTask<std::optional<PixInfo>>>& running,
                               const PixInfo& record, bool compact, VarkenDialog** dialogOut = nullptr) {
        running = test::startTask(compact ? showPixInfoDialogCompact(context(), record)
                                          : showPixInfoDialog(context(), record));
        VarkenDialog* dialog = nullptr;
        const QString title = compact ? QStringLiteral("PIX da compra") : QStringLiteral("Dados PIX");
        // The lambda stores the dialog it finds and returns the pointer as the condition, so the
        // variable is filled when the wait succeeds.
        if (!test::waitFor([&] { return (dialog = pix_info_dialogs_test_detail::openVarkenDialog(title)); }))
            return nullptr;
        if (dialogOut) *dialogOut = dialog;
        auto* content = dialog->findChild<PixInfoDialogContent*>();
        (void)test::waitFor([content] { return !content->bankSuggestions().isEmpty(); });
        return content;
    }

  private Q_SLOTS:
    // Runs before each row, data rows included. The harness has to exist before the routes are
    // added, because server() reaches through m_sales.
    void init() {
        m_ui = {};
        m_lookup = R"({"data":null})";
        m_sales = std::make_unique<test::SalesHarness>();
        // Thirty names holding "Numero" are more than the 20 suggestions the form shows, so the
        // limit can be seen. Each generated object ends with a comma, which the Caixa entry after
        // the loop makes valid JSON.
        QByteArray banks = "[";
        for (int i = 0; i < 30; ++i)
            banks += "{\"code\":" + QByteArray::number(i + 1) + ",\"name\":\"Banco Numero " +
                     QByteArray::number(i) + "\"},";
        banks += R"({"code":104,"name":"Caixa Economica Federal"}])";
        server().onJson("GET", "/api/banks/v1", 200, banks);
        // The bank list is cached outside the fixture. Without the reset, a row could work with
        // the list that an earlier row's server gave.
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        // Points the public bank service at the fake server. This has to be stored before a dialog
        // opens, because the bank list is fetched from the address found under this key.
        test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                     server().baseUrl()));
        server().on("GET", "/api/pagamentos-dados/lookup",
                    [this](const test::RecordedRequest&) { return test::FakeResponse::json(200, m_lookup); });
        // An empty query gives three rows: two PIX keys and one bank account. A query holding
        // "acou" gives only the first, and other texts give none. The payment type asked for does
        // not change the rows, so leaving out those of the wrong kind is up to the dialog.
        server().on("GET", "/api/pagamentos-dados/search", [](const test::RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"));
            const QString tipo = r.query.queryItemValue(QStringLiteral("tipo_pagamento"));
            QByteArray rows = "[";
            if (q.isEmpty() || q.contains(QStringLiteral("acou"), Qt::CaseInsensitive))
                rows +=
                    R"({"id":1,"nome_completo":"Açougue Central","chave_pix":"acougue@central.com","tipo_chave_pix":"email","tipo_pagamento":"pix"},)";
            if (q.isEmpty())
                rows +=
                    R"({"nome_pix":"","banco_codigo":"104","banco_nome":"Caixa","agencia":"3057-1","conta":"90817","cpf_cnpj":"12345678909"},)"
                    R"({"id":3,"nome_completo":"Ferro Velho","chave_pix":"41999998888","tipo_chave_pix":"telefone","tipo_pagamento":"pix"},)";
            // Each row is written with a trailing comma, so the last one is cut to keep the JSON
            // valid; with no row the text stays "[]".
            if (rows.endsWith(',')) rows.chop(1);
            rows += "]";
            Q_UNUSED(tipo);
            return test::FakeResponse::json(200, "{\"data\":" + rows + "}");
        });
        // The tab is shown and waited for because the rows check isVisible() and send mouse
        // events, which both need windows that are really on screen.
        m_tab = std::make_unique<QWidget>();
        m_tab->resize(1366, 768);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
    }
    // Tears down in order of dependence: open dialogs first, then the tab, then the harness with
    // the server and the controller that the dialogs point to. The process-wide settings come
    // last.
    void cleanup() {
        // A row that stops at a failed check leaves its dialogs open. Rejecting them lets the
        // waiting coroutines finish, and the pass is repeated in case closing one dialog leaves
        // another visible.
        for (int round = 0; round < 3; ++round)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        pix_info_dialogs_test_detail::settle();
        m_tab.reset();
        // Objects released with deleteLater() may survive processEvents(), so their deletion is
        // forced here, while the controller they may refer to still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        // The theme belongs to the application, not to the fixture, so the dark one set by
        // darkLook() would otherwise carry over into later rows.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        // The bank cache and the stored service address also outlive the fixture, and the address
        // names a server that has just been destroyed.
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        LocalAppConfigStore::resetForTests();
    }

    // "Trocar conta": the account fields with the record's bank; a one-digit account is refused.
    void compactFormFromTheAccount() {
        // A record as a bank account payee carries it: type and key both hold "Conta bancaria", so
        // there is no PIX key to show. The account is the single digit "9", which the form has to
        // refuse.
        PixInfo record;
        record.id = 5;
        record.name = QStringLiteral("FERRO VELHO SILVA");
        record.type = QStringLiteral("Conta bancaria");
        record.key = record.type;
        record.phone = QStringLiteral("41999998888");
        record.bankName = QStringLiteral("Caixa");
        record.agency = QStringLiteral("3057");
        record.account = QStringLiteral("9");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, true, &dialog);
        QVERIFY(content);
        QCOMPARE(content->field("bank")->text(), QStringLiteral("Caixa"));
        QVERIFY(content->field("agency")->isVisible());
        // The search for a saved payee is offered by the full dialog only;
        // savedSearchFillsTheForm() finds the same button there.
        QVERIFY(!test::findByText<QPushButton>(dialog, QStringLiteral("Buscar beneficiario salvo")));
        test::click(dialog->actionButton(QStringLiteral("Usar na compra")));
        pix_info_dialogs_test_detail::settle();
        QCOMPARE(content->errors().account, std::optional<QString>(QStringLiteral("Informe a conta")));
        QVERIFY(dialog->isVisible());

        // At most 20 bank suggestions, narrowed by the text.
        test::replaceText(content->field("bank"), QStringLiteral("numero"));
        // All 30 generated names match "numero" whatever the case, so the list is cut at 20.
        QCOMPARE(content->bankSuggestions().size(), 20);
        test::replaceText(content->field("bank"), QStringLiteral("caixa"));
        // Kept as a copy, because the first of these names is compared again after the click has
        // changed the field and perhaps the list.
        const QStringList caixa = content->bankSuggestions();
        QVERIFY(!caixa.isEmpty() && caixa.size() < 20);
        for (const QString& name : caixa)
            QVERIFY2(name.contains(QStringLiteral("caixa"), Qt::CaseInsensitive), qPrintable(name));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("bankSuggestions"));
        QVERIFY(list->isVisible());
        test::grabToPng(dialog, QStringLiteral("pix_info_compact_account"));
        // An item view takes its mouse events on the viewport, and visualRect() is given in
        // viewport coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QVERIFY(test::waitFor([content, caixa] { return content->field("bank")->text() == caixa.front(); }));

        // Masks: the agency keeps 5 digits, the account 13; letters are left out.
        auto* agency = content->field("agency");
        test::replaceText(agency, QStringLiteral("12a3456"));
        // The letter is dropped, which leaves 123456; the first five digits are kept and the last
        // of them follows the hyphen, giving 1234-5.
        QCOMPARE(agency->text(), QStringLiteral("1234-5"));
        // Position 6 is the end of "1234-5". The cursor has to count the hyphen that the mask
        // added, or the next typed digit would land before the last one.
        QCOMPARE(agency->cursorPosition(), 6);
        test::replaceText(content->field("account"), QStringLiteral("1234567890123456"));
        // Of the 16 digits the first 13 stay, 1234567890123, and the last of them becomes the
        // check digit: 123456789012-3.
        QCOMPARE(content->field("account")->text(), QStringLiteral("123456789012-3"));

        test::click(dialog->actionButton(QStringLiteral("Usar na compra")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // The first dereference reaches the dialog's answer and the second the record inside it; a
        // cancelled dialog has nothing at the second level.
        const PixInfo chosen = **running->result;
        QCOMPARE(chosen.type, QStringLiteral("Conta bancaria"));
        QCOMPARE(chosen.bankName, std::optional<QString>(caixa.front()));
        QCOMPARE(chosen.account, std::optional<QString>(QStringLiteral("123456789012-3")));
        // The record came in with id 5, but the bank and the account were changed, so the answer
        // must not pass for that saved record.
        QVERIFY(!chosen.id);
    }

    // A key saved for someone else asks first; "Não" keeps the dialog open with the key error,
    // "Sim" answers the saved record.
    void savedKeyQuestion() {
        // No phone is set, so the contact field starts empty and the first confirmation stops
        // there, before the saved key question.
        PixInfo record;
        record.name = QStringLiteral("ANA");
        record.type = QStringLiteral("Celular");
        record.cpfCnpj = QStringLiteral("12345678909");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, false, &dialog);
        QVERIFY(content);
        // The document has 11 digits, so CPF is the document key on offer. Without a document the
        // entry is missing, as payeeWithoutDocumentSeesTheNote() checks.
        QCOMPARE(content->offeredTypes(), (QStringList{"Celular", "CPF", "E-mail", "Chave aleatoria"}));

        auto* key = content->field("key");
        test::typeText(key, QStringLiteral("41a999998888777"));
        // Without the letter the digits are 41999998888777; the phone mask keeps the first 11,
        // 41999998888, and sets them as (41) 9 9999-8888.
        QCOMPARE(key->text(), QStringLiteral("(41) 9 9999-8888"));
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        pix_info_dialogs_test_detail::settle();
        // The contact is asked for every type.
        QCOMPARE(content->errors().contact,
                 std::optional<QString>(QStringLiteral("Contato obrigatorio para PIX e conta bancaria")));
        test::typeText(content->field("contact"), QStringLiteral("41999998888"));
        QCOMPARE(content->field("contact")->text(), QStringLiteral("(41) 9 9999-8888"));

        // From here on the lookup reports the key as saved under another name. It has to be
        // assigned before the click, since the confirmation sends the request.
        m_lookup =
            R"({"data":{"id":70,"nome_pix":"Outra Pessoa","chave_pix":"41999998888","tipo_chave_pix":"telefone"}})";
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] {
            return (question =
                        pix_info_dialogs_test_detail::openVarkenDialog(QStringLiteral("PIX já cadastrado")));
        }));
        QCOMPARE(question->options().message,
                 QStringLiteral("A chave PIX já existe para Outra Pessoa. Deseja usar os dados salvos?"));
        const auto lookups = server().requestsTo("GET", "/api/pagamentos-dados/lookup");
        // The field shows the masked phone, but the request carries digits only. Sending the mask
        // would miss a key that is stored as plain digits.
        QCOMPARE(lookups.back().query.queryItemValue(QStringLiteral("chave_pix")),
                 QStringLiteral("41999998888"));
        test::click(question->actionButton(QStringLiteral("Não")));
        QVERIFY(test::waitFor([content] { return content->errors().key.has_value(); }));
        QCOMPARE(
            *content->errors().key,
            QStringLiteral("Esta chave PIX já está cadastrada. Use os dados salvos ou informe outra chave."));
        QVERIFY(dialog->isVisible());
        test::grabToPng(dialog, QStringLiteral("pix_info_full_key_error"));

        // The key is unchanged and still marked with the error, yet confirming asks the server and
        // the user again; the old error does not block a new attempt.
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        QVERIFY(test::waitFor([&] {
            return (question =
                        pix_info_dialogs_test_detail::openVarkenDialog(QStringLiteral("PIX já cadastrado")));
        }));
        test::click(question->actionButton(QStringLiteral("Sim")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // The id 70 comes from the lookup answer, which shows that the saved record was taken and
        // not the typed data. Its phone key, stored as digits, is answered in masked form.
        QCOMPARE((*running->result)->id, std::optional<qint64>(70));
        QCOMPARE((*running->result)->key, QStringLiteral("(41) 9 9999-8888"));
    }

    // The "PIX já cadastrado" check that could not be made is no "not registered": the form
    // stays open and says so by the key; with the server answering that the key is free, the
    // typed data is answered as before.
    void savedKeyCheckThatFailedIsAFailure_data() {
        // The failing statuses come from the shared helper. The extra row with 200 runs the same
        // steps with a working check, so a form that never closes could not pass as correct.
        QTest::addColumn<int>("status");
        test::addFailureRows();
        QTest::newRow("control: key not saved") << 200;
    }
    void savedKeyCheckThatFailedIsAFailure() {
        QFETCH(int, status);
        // Time outs are measured on this clock, so a row whose request gets no answer need not
        // wait in real time.
        test::FakeClock clock;
        // The row with 200 keeps the route from init(), which answers null data and so reports the
        // key as free.
        if (status != 200)
            server().on("GET", "/api/pagamentos-dados/lookup",
                        [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        PixInfo record;
        record.name = QStringLiteral("ANA");
        record.type = QStringLiteral("E-mail");
        record.cpfCnpj = QStringLiteral("12345678909");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, false, &dialog);
        QVERIFY(content);
        test::typeText(content->field("key"), QStringLiteral("ana@exemplo.com"));
        test::typeText(content->field("contact"), QStringLiteral("41999998888"));
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        // Counts the lookups sent so far. It is called again at each use, so it always gives the
        // current number.
        const auto lookups = [this] {
            return int(server().requestsTo("GET", "/api/pagamentos-dados/lookup").size());
        };
        const QString unread =
            QStringLiteral("Não foi possível consultar os dados PIX salvos. Tente novamente.");
        // Either outcome ends the wait: the dialog has answered, or the key field shows the read
        // error. Which of the two was right is checked afterwards.
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return running->done || content->errors().key == std::optional<QString>(unread); },
            lookups, status));
        // One confirmation makes one request, also when it fails; trying again is left to the
        // user, as the message says.
        QCOMPARE(lookups(), 1);
        if (status == 200) {
            QVERIFY(test::waitFor([&] { return running->done; }));
            QCOMPARE((*running->result)->key, QStringLiteral("ana@exemplo.com"));
            return;
        }
        // A failed check must neither close the form nor ask about a saved record, because nothing
        // is known about the key.
        QVERIFY(!running->done);
        QVERIFY(dialog->isVisible());
        QVERIFY(!pix_info_dialogs_test_detail::openVarkenDialog(QStringLiteral("PIX já cadastrado")));
        // The form is still open after the failure, so it is cancelled to let the coroutine end
        // before the row's locals are destroyed.
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
    }

    // Choosing "CPF" fills the key from the registration and makes it read-only; switching to
    // the account and back to PIX empties the bank fields.
    void documentKeyAndPaymentButtons() {
        // The record holds an e-mail key as well as a document and a phone, so the key can be
        // refilled from the registration and the contact is already there for the last
        // confirmation.
        PixInfo record;
        record.name = QStringLiteral("ANA");
        record.type = QStringLiteral("E-mail");
        record.key = QStringLiteral("ana@x.com");
        record.cpfCnpj = QStringLiteral("12345678909");
        record.phone = QStringLiteral("41999998888");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, false, &dialog);
        QVERIFY(content);
        auto* type = dialog->findChild<QComboBox*>(QStringLiteral("keyType"));
        QCOMPARE(type->currentText(), QStringLiteral("E-mail"));
        // The popup is opened and clicked as a user would do it, so the form gets the signals of a
        // real choice and not just a changed index.
        type->setFocus();
        type->showPopup();
        QAbstractItemView* popup = type->view();
        // Index 1 is CPF in the offered order: Celular, CPF, E-mail, Chave aleatoria.
        const QModelIndex cpf = popup->model()->index(1, 0);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(cpf).center());
        QVERIFY(test::waitFor([content] { return content->form().type == "CPF"; }));
        // The stored digits 12345678909 appear in document form, and the e-mail key held before is
        // replaced.
        QCOMPARE(content->field("key")->text(), QStringLiteral("123.456.789-09"));
        QVERIFY(content->field("key")->isReadOnly());
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Preenchida do cadastro"))->isVisible());

        test::click(test::findByText<QPushButton>(dialog, QStringLiteral("Conta bancaria")));
        QVERIFY(content->field("bank")->isVisible());
        // The two ways of paying exclude each other, so changing to the account drops the key
        // instead of keeping it out of sight.
        QVERIFY(content->field("key")->text().isEmpty());
        test::typeText(content->field("bank"), QStringLiteral("Caixa"));
        test::grabToPng(dialog, QStringLiteral("pix_info_full_account"));
        test::click(test::findByText<QPushButton>(dialog, QStringLiteral("PIX")));
        // Going back to PIX starts again at the first type, Celular; the CPF chosen earlier is not
        // restored.
        QCOMPARE(content->form().type, QStringLiteral("Celular"));
        QVERIFY(content->field("bank")->text().isEmpty());

        // "Chave aleatoria": no key field, the contact field stays.
        const int at = type->findText(QStringLiteral("Chave aleatoria"));
        type->setCurrentIndex(at);
        // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice only, so
        // the row emits it to make the form react.
        Q_EMIT type->activated(at);
        QVERIFY(!content->field("key")->isVisible());
        QVERIFY(content->field("contact")->isVisible());
        QVERIFY(
            test::findWidgetByText(dialog, QStringLiteral("Essa opcao nao gera QR Code PIX."))->isVisible());
        // Taken before the confirmation, so the comparison at the end shows that a random key is
        // confirmed without a lookup: there is no key text to ask about.
        const int lookupsBefore =
            static_cast<int>(server().requestsTo("GET", "/api/pagamentos-dados/lookup").size());
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // With a random key the answer carries the type's label as its name, not the "ANA" that
        // the record came with.
        QCOMPARE((*running->result)->name, QStringLiteral("Chave aleatoria"));
        QCOMPARE(static_cast<int>(server().requestsTo("GET", "/api/pagamentos-dados/lookup").size()),
                 lookupsBefore);
    }

    // A type that the form does not offer falls back to Celular with an empty key. With no
    // document in the record, CPF is left out of the choices and a note says why.
    void payeeWithoutDocumentSeesTheNote() {
        PixInfo record;
        record.name = QStringLiteral("ANA");
        record.type = QStringLiteral("Sem chave definida");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, true, &dialog);
        QVERIFY(content);
        QCOMPARE(content->form().type, QStringLiteral("Celular"));
        QVERIFY(content->field("key")->text().isEmpty());
        QCOMPARE(content->offeredTypes(), (QStringList{"Celular", "E-mail", "Chave aleatoria"}));
        QVERIFY(test::findWidgetByText(
                    dialog, QStringLiteral("Cadastro sem CPF/CNPJ: chaves por documento indisponíveis."))
                    ->isVisible());
        test::grabToPng(dialog, QStringLiteral("pix_info_compact_no_document"));
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // A single dereference: the task has finished, and the answer it holds is empty because
        // the dialog was cancelled.
        QVERIFY(!*running->result);
    }

    // "Buscar beneficiario salvo": one search with an empty text at opening, only the PIX
    // rows; a typed query filters locally; the chosen record fills the form.
    void savedSearchFillsTheForm() {
        // Name and key start empty, so what the form shows at the end can only come from the
        // chosen record.
        PixInfo record;
        record.name = QStringLiteral("");
        record.type = QStringLiteral("Celular");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, false, &dialog);
        QVERIFY(content);
        test::click(test::findByText<QPushButton>(dialog, QStringLiteral("Buscar beneficiario salvo")));
        VarkenDialog* search = nullptr;
        QVERIFY(test::waitFor([&] {
            return (search =
                        pix_info_dialogs_test_detail::openVarkenDialog(QStringLiteral("Buscar chave PIX")));
        }));
        auto* saved = search->findChild<SavedPixSearchDialogContent*>();
        // Both conditions are needed: the list is empty while the request is still out, and a
        // finished load alone would not show that rows arrived.
        QVERIFY(test::waitFor([saved] { return !saved->loading() && !saved->shownRows().isEmpty(); }));
        QCOMPARE(saved->shownRows().size(), 2);  // the bank account is not a PIX row
        const auto searches = server().requestsTo("GET", "/api/pagamentos-dados/search");
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.front().query.queryItemValue(QStringLiteral("tipo_pagamento")),
                 QStringLiteral("pix"));
        // The capital letters without a cedilla still find "Açougue Central", whose key is written
        // in small letters.
        test::typeText(saved->searchField(), QStringLiteral("ACOUGUE"));
        QCOMPARE(saved->shownRows().size(), 1);
        QCOMPARE(server().requestsTo("GET", "/api/pagamentos-dados/search").size(), 1);
        test::grabToPng(search, QStringLiteral("pix_saved_search"));
        // The press alone chooses the row and closes the search. The release is sent to the tab
        // further down, because the row widget may be gone by then.
        QTest::mousePress(saved->rowAt(0), Qt::LeftButton);
        QVERIFY(test::waitFor([content] { return content->form().key == "acougue@central.com"; }));
        // The server names the type "email"; the form has to hold its own label, or the type box
        // could not show it.
        QCOMPARE(content->form().type, QStringLiteral("E-mail"));
        QCOMPARE(content->field("name")->text(), QStringLiteral("Açougue Central"));
        QTest::mouseRelease(m_tab.get(), Qt::LeftButton);
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
    }

    // Opens the search directly in account mode; the spaces and capitals of " BANCO " do not keep
    // the mode from being recognised. It then empties the list with a query that matches nothing
    // and leaves through the management button.
    void savedSearchModesAndEmptyList() {
        auto running = test::startTask(showSavedPixSearchDialog(context(), QStringLiteral(" BANCO ")));
        VarkenDialog* search = nullptr;
        QVERIFY(test::waitFor([&] {
            return (search = pix_info_dialogs_test_detail::openVarkenDialog(
                        QStringLiteral("Buscar conta bancaria")));
        }));
        auto* saved = search->findChild<SavedPixSearchDialogContent*>();
        QVERIFY(test::waitFor([saved] { return !saved->loading() && !saved->shownRows().isEmpty(); }));
        // Of the three rows served, the two PIX keys are left out here, the reverse of the PIX
        // search.
        QCOMPARE(saved->shownRows().size(), 1);
        // The account row has an empty name, so a placeholder is shown in its place.
        QVERIFY(test::findWidgetByText(search, QStringLiteral("(Sem nome)")));
        // The account comes as 90817 and is shown as 9081-7, its last digit split off; the agency
        // already has its hyphen and stays as it is.
        QVERIFY(test::findWidgetByText(search, QStringLiteral("Caixa · Ag: 3057-1 · Cc: 9081-7")));
        // A CPF typed with dots finds the row whose document holds digits only.
        test::typeText(saved->searchField(), QStringLiteral("123.456.789-09"));
        QCOMPARE(saved->shownRows().size(), 1);
        test::replaceText(saved->searchField(), QStringLiteral("ninguem"));
        QVERIFY(saved->shownRows().isEmpty());
        QVERIFY(test::findByName<QLabel>(search, QStringLiteral("savedNone"))->isVisible());
        // The empty list offers to register what the mode searches for, so the button speaks of an
        // account here.
        QCOMPARE(test::findByName<QPushButton>(search, QStringLiteral("registerEmpty"))->text(),
                 QStringLiteral("Cadastrar conta"));
        // Opening the management screen ends the search. NoRegisterUi returns no record, so the
        // search answers none either, and the counter shows that the screen was opened once.
        test::click(search->actionButton(QStringLiteral("Gerenciar PIX/contas")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
        QCOMPARE(m_ui.managementOpened, 1);
    }

    // The dark theme is applied before the dialog is built, so the picture shows widgets created
    // under it. The record has no key and a document with its punctuation; the key must still be
    // filled from that document in the same form as from plain digits.
    void darkLook() {
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        PixInfo record;
        record.name = QStringLiteral("ANA");
        record.type = QStringLiteral("CPF");
        record.cpfCnpj = QStringLiteral("123.456.789-09");
        record.phone = QStringLiteral("41999998888");
        std::unique_ptr<test::RunningTask<std::optional<PixInfo>>> running;
        VarkenDialog* dialog = nullptr;
        PixInfoDialogContent* content = open(running, record, false, &dialog);
        QVERIFY(content);
        QCOMPARE(content->field("key")->text(), QStringLiteral("123.456.789-09"));
        test::grabToPng(dialog, QStringLiteral("pix_info_full_dark"));
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included
// after it, at the end.
VK_TEST_CLASS(PixInfoDialogsTest)
#include "test_pix_info_dialogs.moc"
