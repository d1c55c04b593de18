/*
 * Drives the PIX-key dialog and the bank-account dialog as a user would, checking what they show
 * on the way and the JSON they hand back. A test starts a dialog as a task, waits for its window,
 * works its fields and buttons, and reads the result once the task is done. The fake clock, the
 * signed-in data source and the parent window are rebuilt around every test. The two account tests
 * first set the address of the public bank service, because the dialog loads its bank list from
 * there on opening.
 */
#include "core/config/local_app_config_store.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/widgets/conta_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace pix_conta_form_dialogs_test_detail {

// Leaves edit mode at its default; editMode() fills in the stored key and type itself. Without a
// phone argument the record has none.
PayeeRegisterUi::PixFormRequest request(const QString& document, const QString& phone = QString()) {
    PayeeRegisterUi::PixFormRequest r;
    r.cpfCnpj = document;
    r.phone = phone;
    r.usuarioId = 7;
    return r;
}

// Reads the item data, not the visible labels, so expected lists hold codes in display order, such
// as "cpf" for the entry shown as "CPF".
QStringList typeCodes(QComboBox* box) {
    QStringList codes;
    for (int i = 0; i < box->count(); ++i) codes << box->itemData(i).toString();
    return codes;
}

void chooseType(QComboBox* box, const QString& code) {
    // findData() returns -1 for a code that is not offered, which would clear the selection, so
    // pass only codes the box holds.
    const int at = box->findData(code);
    box->setCurrentIndex(at);
    // Qt emits activated() only for a choice made by the user, never from setCurrentIndex(), so it
    // is sent by hand to stand in for one.
    Q_EMIT box->activated(at);
}

}  // namespace pix_conta_form_dialogs_test_detail

class PixContaFormDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // The dialogs take the data source by reference, so this must outlive any dialog still open;
    // cleanup() therefore destroys the window first.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_window;

    // Polls until a dialog of type D is open. The outcome of the wait is dropped, so a timeout
    // shows up as a null pointer. QVERIFY cannot be used here because it expands to a bare return.
    template <class D>
    D* waitDialog() {
        D* dialog = nullptr;
        (void)test::waitFor([&] { return (dialog = test::openDialog<D>()) != nullptr; });
        return dialog;
    }

  private Q_SLOTS:
    void init() {
        // The clock is created first and destroyed last, so the fixture and the window exist only
        // while the fake time does.
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The bank cache is static and outlives a test. Clearing it here and in cleanup() keeps
        // the list served in one account test from reaching the other, which expects a different
        // source.
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        // show() returns before the window is really on screen. If this wait fails, Qt Test skips
        // the test function.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // A failed check returns from its test at once and editMode() never closes its dialog, so
        // windows still open are rejected here, before their parent goes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        m_window.reset();
        // Objects released with deleteLater() would otherwise wait for the event loop. Flushing
        // them now lets their destructors run while the data source and the clock still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        m_fx.reset();
        m_clock.reset();
    }

    // A CPF payee: the key is its own document, read-only; CNPJ is not offered.
    void aCpfPayeeOpensOnItsDocument() {
        namespace d = pix_conta_form_dialogs_test_detail;
        // The task stays pending while the dialog is open. Its done flag is what the test waits
        // for before it touches the result.
        auto running = test::startTask(
            showPixFormDialog(m_window.get(), *m_fx->dataSource, d::request("12345678909", "41999998888")));
        auto* dialog = waitDialog<PixFormDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->options().title, QStringLiteral("Adicionar chave PIX"));
        QCOMPARE(d::typeCodes(dialog->typeBox()), (QStringList{"cpf", "email", "telefone", "aleatoria"}));
        QCOMPARE(dialog->typeBox()->currentText(), QStringLiteral("CPF"));
        // The record holds bare digits and the dialog masks them: 12345678909 becomes
        // 123.456.789-09.
        QCOMPARE(dialog->keyField()->text(), QStringLiteral("123.456.789-09"));
        QVERIFY(dialog->keyField()->isReadOnly());
        QVERIFY(dialog->autoNote()->isVisible());
        QCOMPARE(dialog->autoNote()->text(), QStringLiteral("Preenchida automaticamente do cadastro"));
        test::grabToPng(dialog, QStringLiteral("pix_form_cpf"));

        // The phone comes from the record; random empties the field; a short phone is refused.
        d::chooseType(dialog->typeBox(), "telefone");
        QCOMPARE(dialog->keyField()->text(), QStringLiteral("(41) 99999-8888"));
        QVERIFY(!dialog->keyField()->isReadOnly());
        d::chooseType(dialog->typeBox(), "aleatoria");
        QVERIFY(dialog->keyField()->text().isEmpty());
        d::chooseType(dialog->typeBox(), "telefone");
        // Replaces the phone that was filled in from the record again. The mask follows partial
        // input, so the six digits 419999 read (41) 9999.
        test::replaceText(dialog->keyField(), QStringLiteral("419999"));
        QCOMPARE(dialog->keyField()->text(), QStringLiteral("(41) 9999"));
        test::click(dialog->confirmButton());
        QVERIFY(dialog->errorLabel()->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Telefone PIX deve ter DDD e número válidos"));
        // Typing goes on after the existing digits: 419999 plus 98888 makes 41999998888, a full
        // number. The error disappears on the edit itself, before the next confirm.
        test::typeText(dialog->keyField(), QStringLiteral("98888"));
        QVERIFY(!dialog->errorLabel()->isVisible());
        test::click(dialog->confirmButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Dereferencing the task result gives the dialog's own optional, which is empty when the
        // user cancels, so it needs its own check below.
        const std::optional<JsonObject>& result = *running->result;
        QVERIFY(result);
        // Stored with the country code, the one form PIX registers phone keys in.
        QCOMPARE(result->text("chave_pix"), QStringLiteral("+5541999998888"));
        QCOMPARE(result->text("tipo_chave_pix"), QStringLiteral("telefone"));
    }

    void aPhoneKeyTypedWithTheCountryCode() {
        namespace d = pix_conta_form_dialogs_test_detail;
        auto running = test::startTask(
            showPixFormDialog(m_window.get(), *m_fx->dataSource, d::request("12345678909", "41999998888")));
        auto* dialog = waitDialog<PixFormDialog>();
        QVERIFY(dialog);
        d::chooseType(dialog->typeBox(), "telefone");
        // The field opens with the phone from the record, so it is emptied before the new number
        // is typed.
        test::replaceText(dialog->keyField(), QString());
        test::typeText(dialog->keyField(), QStringLiteral("+55 (41) 99999-9999"));
        // With a country code the mask changes: the typed brackets are dropped and the area code
        // stands between spaces.
        QCOMPARE(dialog->keyField()->text(), QStringLiteral("+55 41 99999-9999"));
        test::grabToPng(dialog, QStringLiteral("pix_form_phone_country_code"));
        test::click(dialog->confirmButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        const std::optional<JsonObject>& result = *running->result;
        QVERIFY(result);
        // The code 55 was already typed, so it appears once and is not added a second time.
        QCOMPARE(result->text("chave_pix"), QStringLiteral("+5541999999999"));
        QCOMPARE(result->text("tipo_chave_pix"), QStringLiteral("telefone"));
    }

    void aCnpjPayeeAndOneWithoutDocument() {
        namespace d = pix_conta_form_dialogs_test_detail;
        {
            // The document arrives punctuated here, yet its 14 digits are still recognised as a
            // CNPJ and shown in the same form.
            auto running = test::startTask(
                showPixFormDialog(m_window.get(), *m_fx->dataSource, d::request("11.222.333/0001-81")));
            auto* dialog = waitDialog<PixFormDialog>();
            QCOMPARE(d::typeCodes(dialog->typeBox()),
                     (QStringList{"cnpj", "email", "telefone", "aleatoria"}));
            QCOMPARE(dialog->keyField()->text(), QStringLiteral("11.222.333/0001-81"));
            QVERIFY(dialog->keyField()->isReadOnly());
            test::click(dialog->actionButton(QStringLiteral("Cancelar")));
            // The first dialog must be finished before the next one starts, or waitDialog() could
            // find the old window.
            QVERIFY(test::waitFor([&] { return running->done; }));
            // Cancelling completes the task normally, with an empty optional instead of an object.
            QVERIFY(!*running->result);
        }
        // No document, and a phone of only seven digits, too short to be offered as a key.
        auto running =
            test::startTask(showPixFormDialog(m_window.get(), *m_fx->dataSource, d::request("", "9999-888")));
        auto* dialog = waitDialog<PixFormDialog>();
        QCOMPARE(d::typeCodes(dialog->typeBox()), (QStringList{"email", "telefone", "aleatoria"}));
        // The box opens on the phone type although e-mail comes first in the list, and the short
        // phone from the record is not filled in.
        QCOMPARE(dialog->typeBox()->currentText(), QStringLiteral("Telefone"));
        QVERIFY(dialog->keyField()->text().isEmpty());
        QVERIFY(dialog->keyField()->hasFocus());
        d::chooseType(dialog->typeBox(), "email");
        QCOMPARE(dialog->hintLabel()->text(),
                 QStringLiteral("Cadastro sem CPF/CNPJ. Chaves por CPF/CNPJ indisponiveis."));
        test::typeText(dialog->keyField(), QStringLiteral("ana@exemplo"));
        d::chooseType(dialog->typeBox(), "telefone");  // no usable phone: the typed text stays
        QCOMPARE(dialog->keyField()->text(), QStringLiteral("ana@exemplo"));
        d::chooseType(dialog->typeBox(), "email");
        // Choosing e-mail clears the field even though the text in it was an address, so it has to
        // be typed again.
        QVERIFY(dialog->keyField()->text().isEmpty());
        test::typeText(dialog->keyField(), QStringLiteral("ana@exemplo"));
        test::click(dialog->confirmButton());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("E-mail PIX inválido"));
        test::typeText(dialog->keyField(), QStringLiteral(".com"));
        test::click(dialog->confirmButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE((*running->result)->text("chave_pix"), QStringLiteral("ana@exemplo.com"));
        QCOMPARE((*running->result)->text("tipo_chave_pix"), QStringLiteral("email"));
    }

    // Editing a stored CPF key opens on e-mail with the stored text; a phone key is masked.
    void editMode_data() {
        // Qt Test pairs this with editMode() by name and runs that test once per row, with init()
        // and cleanup() around each run.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shownType");
        QTest::addColumn<QString>("shownKey");
        // Edit mode offers no document types, so this stored type has no entry to select; the key
        // is shown without the CPF mask.
        QTest::newRow("cpf in capitals") << " CPF "
                                         << "12345678909"
                                         << "E-mail"
                                         << "12345678909";
        QTest::newRow("phone") << "telefone"
                               << "41999998888"
                               << "Telefone"
                               << "(41) 99999-8888";
        // The surrounding spaces are trimmed, and four digits are too few for the mask to add
        // brackets.
        QTest::newRow("short phone") << "telefone"
                                     << " 9999 "
                                     << "Telefone"
                                     << "9999";
        QTest::newRow("random") << "aleatoria"
                                << "abc-123"
                                << "Chave aleatória"
                                << "abc-123";
    }
    void editMode() {
        namespace d = pix_conta_form_dialogs_test_detail;
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, shownType);
        QFETCH(QString, shownKey);
        PayeeRegisterUi::PixFormRequest r = d::request("12345678909");
        r.editMode = true;
        r.currentKey = key;
        r.currentApiType = type;
        auto running = test::startTask(showPixFormDialog(m_window.get(), *m_fx->dataSource, r));
        auto* dialog = waitDialog<PixFormDialog>();
        QCOMPARE(dialog->options().title, QStringLiteral("Editar chave PIX"));
        QVERIFY(dialog->actionButton(QStringLiteral("Salvar")));
        // The payee does have a CPF, but edit mode leaves the document type out, unlike the same
        // payee when adding a key.
        QCOMPARE(d::typeCodes(dialog->typeBox()), (QStringList{"email", "telefone", "aleatoria"}));
        QCOMPARE(dialog->typeBox()->currentText(), shownType);
        QCOMPARE(dialog->keyField()->text(), shownKey);
        QVERIFY(!dialog->keyField()->isReadOnly());
    }

    // The bank picked from the list, corrected by hand; letters dropped from the branch.
    void anAccountWithTheBankFromTheList() {
        // The address must be stored before the dialog opens, since the bank list starts loading
        // at once. It points to the fixture's own server, which gives the reply set up next.
        test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                     m_fx->server.baseUrl()));
        m_fx->server.onJson("GET", "/api/banks/v1", 200,
                            R"([{"code":1,"name":"BCO DO BRASIL S.A.","fullName":"Banco do Brasil S.A."},
                                {"code":260,"name":"NU PAGAMENTOS - IP","fullName":"Nu Pagamentos S.A."}])");
        auto running = test::startTask(showContaFormDialog(m_window.get(), *m_fx->dataSource));
        auto* dialog = waitDialog<ContaFormDialog>();
        QVERIFY(test::waitFor([&] { return !dialog->loading(); }));
        QVERIFY(dialog->bankList()->isVisible());
        QVERIFY(dialog->bankList()->count() >= 2);
        QVERIFY(!dialog->bankNameField()->isVisible());
        QVERIFY(dialog->agencyField()->hasFocus());
        QCOMPARE(dialog->manualToggle()->text(), QStringLiteral("Não encontrou? Informar banco manualmente"));
        // The label is read from the box rather than spelled out, so the test does not depend on
        // the order or wording of the entries.
        const QString chosen = dialog->bankList()->itemText(1);
        dialog->bankList()->setCurrentIndex(1);
        Q_EMIT dialog->bankList()->activated(1);
        // Switching to manual entry carries the chosen name into the text field, ready for
        // correction.
        test::click(dialog->manualToggle());
        QVERIFY(dialog->bankNameField()->isVisible());
        QCOMPARE(dialog->bankNameCaption()->text(), QStringLiteral("Banco (nome manual)"));
        QCOMPARE(dialog->bankNameField()->text(), chosen);
        QCOMPARE(dialog->manualToggle()->text(), QStringLiteral("Usar banco da lista"));
        test::replaceText(dialog->bankNameField(), QStringLiteral("Nubank"));
        // The code field drops letters as they are typed, so 26a0 leaves 260.
        test::typeText(dialog->bankCodeField(), QStringLiteral("26a0"));
        QCOMPARE(dialog->bankCodeField()->text(), QStringLiteral("260"));
        test::typeText(dialog->agencyField(), QStringLiteral("00a01-"));
        QCOMPARE(dialog->agencyField()->text(), QStringLiteral("0001-"));
        // The account accepts digits, a dash and one closing x; the second X is dropped, giving
        // 12345-x.
        test::typeText(dialog->accountField(), QStringLiteral("12345-xX"));
        QCOMPARE(dialog->accountField()->text(), QStringLiteral("12345-x"));
        dialog->accountTypeBox()->setCurrentIndex(1);
        test::grabToPng(dialog, QStringLiteral("conta_form_manual"));
        test::click(dialog->confirmButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        const std::optional<JsonObject>& result = *running->result;
        QVERIFY(result);
        QCOMPARE(result->text("banco_nome"), QStringLiteral("Nubank"));
        QCOMPARE(result->text("banco_codigo"), QStringLiteral("260"));
        // The trailing dash is returned as typed, not trimmed.
        QCOMPARE(result->text("agencia"), QStringLiteral("0001-"));
        QCOMPARE(result->text("conta"), QStringLiteral("12345-x"));
        QCOMPARE(result->text("tipo_conta"), QStringLiteral("Poupança"));
    }

    // Back to the list puts the chosen bank back; empty branch does nothing; no bank is none.
    void backToTheListAndTheRequiredFields() {
        // Nothing answers at this address, so the bank request fails and the dialog has to fall
        // back.
        test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                     test::closedAddress()));
        auto running = test::startTask(showContaFormDialog(m_window.get(), *m_fx->dataSource));
        auto* dialog = waitDialog<ContaFormDialog>();
        QVERIFY(test::waitFor([&] { return !dialog->loading(); }));
        // The public service is down: the built-in names fill the list.
        QVERIFY(dialog->bankList()->count() > 0);
        dialog->bankList()->setCurrentIndex(0);
        Q_EMIT dialog->bankList()->activated(0);
        const QString chosen = dialog->bankList()->itemText(0);
        test::click(dialog->manualToggle());
        test::replaceText(dialog->bankNameField(), QStringLiteral("Outro"));
        // The second click returns to the list, which throws away "Outro" and restores the chosen
        // name.
        test::click(dialog->manualToggle());
        QCOMPARE(dialog->bankNameField()->text(), chosen.trimmed());
        test::typeText(dialog->accountField(), QStringLiteral("777"));
        // The branch is still empty, so confirming must neither close the dialog nor finish the
        // task.
        test::click(dialog->confirmButton());
        QVERIFY(dialog->isVisible());
        QVERIFY(!running->done);
        test::typeText(dialog->agencyField(), QStringLiteral("12"));
        test::click(dialog->confirmButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE((*running->result)->text("banco_nome"), chosen.trimmed());
        // The account type box was never touched, so this is its default.
        QCOMPARE((*running->result)->text("tipo_conta"), QStringLiteral("Corrente"));
        // No code was typed and the chosen built-in name brings none, so the value is null rather
        // than an empty string.
        QVERIFY((*running->result)->variant("banco_codigo").isNull());
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
VK_TEST_CLASS(PixContaFormDialogsTest)
#include "test_pix_conta_form_dialogs.moc"
