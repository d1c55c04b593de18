/*
 * Drives a UserDetailSheet against a fake HTTP server and checks its PIX key and bank account
 * sections, from the cards drawn to the requests sent and the messages shown. Each test starts
 * from the sheet that init() has opened and refreshed from the server. A test registers an
 * endpoint's answer first, then clicks or triggers an action, and waits for the message, for the
 * end of the busy state and for the rebuilt cards. Cards are looked up by name again after each
 * change, because the old widgets are replaced.
 */
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/features/pagamentos/widgets/conta_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace payee_payment_sections_test_detail {

// The id matters beyond the record: it ends up in request paths, so key 12 is changed through
// /pix/12/principal.
QJsonObject key(int id, const QString& chave, const QString& tipo, bool principal) {
    return QJsonObject{{"id", id}, {"chave_pix", chave}, {"tipo_chave_pix", tipo}, {"principal", principal}};
}

// Exactly one of the two keys is principal: key 11 when emailPrincipal is true, key 12 otherwise.
// Key 12 has its type written with blanks and capitals, and the tests still expect it to be
// treated as a CPF key. Account 22 has only an id and the text "true", which covers missing fields
// and a wrongly typed flag at once.
QJsonObject ana(bool emailPrincipal) {
    return QJsonObject{{"id", 7},
                       {"nome_completo", "ANA LIMA"},
                       {"cpf_cnpj", "12345678909"},
                       {"telefone", "41999998888"},
                       {"pix", QJsonArray{key(11, "ana@exemplo.com", "email", emailPrincipal),
                                          key(12, "12345678909", " CPF ", !emailPrincipal)}},
                       {"contas", QJsonArray{QJsonObject{{"id", 21},
                                                         {"banco_nome", "Nubank"},
                                                         {"agencia", "0001"},
                                                         {"conta", "123-4"},
                                                         {"tipo_conta", "Corrente"},
                                                         {"principal", true}},
                                             QJsonObject{{"id", 22}, {"principal", "true"}}}}};
}

// Puts the record under "data", the form in which the fake server answers. init() also parses this
// text for the sheet's first record, so both copies go through JSON.
QByteArray wrap(const QJsonObject& data) {
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// Keeps the order of the menu, so a comparison with a list also checks the order. The card must
// hold a pixMenu button that has a menu.
QStringList menuTexts(QWidget* card) {
    QStringList texts;
    auto* button = card->findChild<QToolButton*>(QStringLiteral("pixMenu"));
    for (QAction* action : button->menu()->actions()) texts << action->text();
    return texts;
}

// The text must match in full; the result is nullptr when no entry has it.
QAction* menuAction(QWidget* card, const QString& text) {
    auto* button = card->findChild<QToolButton*>(QStringLiteral("pixMenu"));
    for (QAction* action : button->menu()->actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace payee_payment_sections_test_detail

// Qt Test runs init() before and cleanup() after each test function, so a change made to the
// record in one test is not seen by the next.
class PayeePaymentSectionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Holds the fake server and the data source the sheet works on, so it has to outlive the
    // sheet.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window, its parent. cleanup() sets it to null once the window has been deleted.
    UserDetailSheet* m_sheet = nullptr;
    // Counts the calls of the sheet's first callback, starting from 0 before the sheet is built.
    int m_changes = 0;

    // Gives null while no card of that name is shown, which lets the waits below use it as a
    // condition.
    QWidget* card(const QString& name) { return test::findShownByName<QWidget>(m_sheet, name); }
    QString snack() { return test::snackText(m_sheet); }
    // A message may appear before the new cards are in place, so most steps wait for this as well
    // as for the text.
    bool idle() { return !m_sheet->showsBusy(); }

  private Q_SLOTS:
    void init() {
        namespace d = payee_payment_sections_test_detail;
        // Created first and dropped last, so the fake clock is there for the whole life of the
        // other objects.
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The bank cache is not part of the fixture. It is emptied here and in cleanup(), or a
        // list loaded in one test could serve another.
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        // Written before the sheet exists, so that its requests for public data do not depend on
        // the real service.
        test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                     test::closedAddress()));
        // Differs from the sheet's first record only in the phone, 41999990000 instead of
        // 41999998888. That difference is how the wait below can tell that the server's copy has
        // arrived.
        QJsonObject fresh = d::ana(true);
        fresh.insert("telefone", "41999990000");
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/7", 200, d::wrap(fresh));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        // QVERIFY returns from init() on failure and Qt Test then skips the test function, so no
        // test body runs with an unset m_sheet.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_changes = 0;
        m_sheet = new UserDetailSheet(
            *m_fx->dataSource, JsonObject::parse(d::wrap(d::ana(true))).object("data"), false, false,
            [this] { ++m_changes; }, [] { return true; }, m_window.get());
        m_sheet->resize(m_window->size());
        m_sheet->show();
        // The sheet reads the server's copy once it opens.
        QVERIFY(test::waitFor([&] {
            return m_sheet->controller().state().user.text("telefone") == QLatin1String("41999990000");
        }));
        // Each state change rebuilds the sections; a layout shows the new widgets one event later.
        QVERIFY(test::waitFor([&] { return idle() && card("pixEntry0") && card("contaEntry0"); }));
    }
    void cleanup() {
        // A test that stopped halfway can leave a dialog open. It is closed while its parent
        // window and the data source still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        m_window.reset();
        m_sheet = nullptr;
        // Runs the pending deleteLater() calls now. Left to a later event loop, those objects
        // would be destroyed after the data source they may use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        m_fx.reset();
        m_clock.reset();
    }

    void theCardsShowTheRecord() {
        namespace d = payee_payment_sections_test_detail;
        QWidget* email = card("pixEntry0");
        QWidget* cpf = card("pixEntry1");
        QVERIFY(email && cpf);
        QCOMPARE(email->findChild<QLabel*>("pixKey")->text(), QStringLiteral("ana@exemplo.com"));
        QVERIFY(email->findChild<QLabel*>("pixBadge"));
        QVERIFY(!cpf->findChild<QLabel*>("pixBadge"));
        // Two rules meet in these menus: the principal key has no entry to make it principal, and
        // the CPF key has no entry to edit it.
        QCOMPARE(d::menuTexts(email), (QStringList{"Editar chave PIX", "Remover chave PIX"}));
        QCOMPARE(d::menuTexts(cpf), (QStringList{"Definir como chave principal", "Remover chave PIX"}));
        QCOMPARE(email->findChild<QToolButton*>("pixMenu")->toolTip(), QStringLiteral("Opções da chave PIX"));

        QWidget* nubank = card("contaEntry0");
        QWidget* bare = card("contaEntry1");
        QCOMPARE(nubank->findChild<QLabel*>("contaSubtitle")->text(),
                 QStringLiteral("Ag: 0001 • Conta: 123-4 • Corrente"));
        QVERIFY(nubank->findChild<QLabel*>("contaBadge"));
        // The star of the principal account is disabled, as there is nothing left to choose; the
        // tooltip then states the fact instead of the action.
        auto* star = nubank->findChild<QToolButton*>("contaStar");
        QVERIFY(!star->isEnabled());
        QCOMPARE(star->toolTip(), QStringLiteral("Conta principal"));
        // Only the value true marks the principal entry, not the text "true".
        QCOMPARE(bare->findChild<QLabel*>("contaTitle")->text(), QStringLiteral("Banco"));
        // Missing fields leave the labels and separators standing with nothing between them, hence
        // the double blanks.
        QCOMPARE(bare->findChild<QLabel*>("contaSubtitle")->text(), QStringLiteral("Ag:  • Conta:  • "));
        QVERIFY(!bare->findChild<QLabel*>("contaBadge"));
        QCOMPARE(bare->findChild<QToolButton*>("contaStar")->toolTip(),
                 QStringLiteral("Marcar como principal"));
        auto* scroll = m_sheet->findChild<QScrollArea*>(QStringLiteral("detailScroll"));
        // Scrolled to the end so that the pictures show the lower part of the sheet.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        test::grabToPng(m_sheet, QStringLiteral("payee_sheet_payment_sections"));
        test::ScopedAppLook look;
        test::applyLook(QStringLiteral("dark"));
        test::grabToPng(m_sheet, QStringLiteral("payee_sheet_payment_sections_dark"));
    }

    // Making the CPF key principal: the answer's record replaces the sheet's.
    void principalAndRemovalOfKeys() {
        namespace d = payee_payment_sections_test_detail;
        // The answer holds the whole record with key 12 as principal, so both cards change from
        // one response.
        m_fx->server.onJson("PATCH", "/api/usuarios-pagamento/pix/12/principal", 200, d::wrap(d::ana(false)));
        // The action is triggered directly; the menu never has to open.
        d::menuAction(card("pixEntry1"), "Definir como chave principal")->trigger();
        QVERIFY(test::waitFor([&] { return snack() == "Chave PIX marcada como principal."; }));
        // Cards keep the order of the record: the badge moves to entry 1 instead of the principal
        // key moving to the front.
        QVERIFY(test::waitFor([&] {
            return idle() && card("pixEntry1") && card("pixEntry1")->findChild<QLabel*>("pixBadge");
        }));
        QVERIFY(!card("pixEntry0")->findChild<QLabel*>("pixBadge"));
        // The counter was set to 0 before the sheet first read the server, so 1 also shows that
        // this first read did not count as a change.
        QCOMPARE(m_changes, 1);

        // Declined: nothing is sent.
        m_fx->server.onJson("DELETE", "/api/usuarios-pagamento/pix/11", 500, R"({"error":"falhou"})");
        d::menuAction(card("pixEntry0"), "Remover chave PIX")->trigger();
        // Set inside the wait and looked up again for the second question, because each removal
        // opens its own dialog.
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = test::openVarkenDialog("Remover chave PIX")); }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Deseja remover esta chave PIX?"));
        test::click(question->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !test::openVarkenDialog("Remover chave PIX"); }));
        QVERIFY(idle());
        QVERIFY(m_fx->server.requestsTo("DELETE", "/api/usuarios-pagamento/pix/11").isEmpty());

        // Confirmed but refused by the server: the list stays.
        d::menuAction(card("pixEntry0"), "Remover chave PIX")->trigger();
        QVERIFY(test::waitFor([&] { return (question = test::openVarkenDialog("Remover chave PIX")); }));
        test::click(question->actionButton(QStringLiteral("Remover")));
        // The message is the sheet's own text, not the "falhou" sent by the server.
        QVERIFY(test::waitFor([&] { return snack() == "Erro ao remover chave PIX."; }));
        // One request in all, so the declined attempt before it added none.
        QCOMPARE(m_fx->server.requestsTo("DELETE", "/api/usuarios-pagamento/pix/11").size(), 1);
        QVERIFY(test::waitFor([&] { return idle(); }));
        // With two keys, a removal would leave only pixEntry0; entry 1 still being shown means
        // that both stayed.
        QVERIFY(card("pixEntry1"));

        // A CPF key is never edited.
        spawn(m_sheet->controller().editPix(m_sheet->controller().pixEntries().at(1)));
        // The menu offers no edit for this key, so the controller was called directly with entry
        // 1. It must refuse by itself and not rely on the menu.
        QVERIFY(test::waitFor([&] { return snack() == "Chaves PIX de CPF/CNPJ não podem ser editadas."; }));
    }

    // An e-mail key added through the key dialog, then an account refused as a duplicate.
    void addAKeyAndARefusedAccount() {
        namespace d = payee_payment_sections_test_detail;
        // Value types are copied here: the array is taken out, extended and inserted again, since
        // appending to keys alone would leave withKey unchanged.
        QJsonObject withKey = d::ana(true);
        QJsonArray keys = withKey.value("pix").toArray();
        keys.append(d::key(13, "(41) 99999-8888", "telefone", false));
        withKey.insert("pix", keys);
        // The new id stands beside "data", not in it, so wrap() cannot build this answer.
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/7/pix", 201,
                            QJsonDocument(QJsonObject{{"data", withKey}, {"pix_id", 13}}).toJson());
        test::click(test::findShownByName<QPushButton>(m_sheet, "detailAddPix"));
        PixFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = test::openDialog<PixFormDialog>()); }));
        QCOMPARE(form->typeBox()->currentData().toString(), QStringLiteral("cpf"));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user.
        // The test emits it by hand so that the form reacts as it would to a real choice.
        const int phone = form->typeBox()->findData(QStringLiteral("telefone"));
        form->typeBox()->setCurrentIndex(phone);
        Q_EMIT form->typeBox()->activated(phone);
        // The suggested phone is the one from the server's copy, 41999990000, shown with its mask;
        // the sheet's first record would have given 99999-8888.
        QCOMPARE(form->keyField()->text(), QStringLiteral("(41) 99999-0000"));
        test::click(form->confirmButton());
        QVERIFY(test::waitFor([&] { return snack() == "Chave PIX adicionada!"; }));
        QVERIFY(test::waitFor([&] { return idle() && card("pixEntry2"); }));
        const QJsonObject sent =
            QJsonDocument::fromJson(
                m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/7/pix").first().body)
                .object();
        QCOMPARE(sent.value("tipo_chave_pix").toString(), QStringLiteral("telefone"));
        // The mask is taken off and the country code put in front: "(41) 99999-0000" is sent as
        // +5541999990000.
        QCOMPARE(sent.value("chave_pix").toString(), QStringLiteral("+5541999990000"));

        // A 409 takes another path than the failed removal: the server's own message is shown, and
        // in a dialog.
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/7/contas", 409,
                            R"({"message":"Conta já vinculada a outro usuário de pagamento."})");
        test::click(test::findShownByName<QPushButton>(m_sheet, "detailAddConta"));
        ContaFormDialog* conta = nullptr;
        // The form may open while it is still loading, so typing waits until that is over.
        QVERIFY(test::waitFor(
            [&] { return (conta = test::openDialog<ContaFormDialog>()) && !conta->loading(); }));
        test::typeText(conta->agencyField(), QStringLiteral("0001"));
        test::typeText(conta->accountField(), QStringLiteral("999-1"));
        test::click(conta->confirmButton());
        VarkenDialog* conflict = nullptr;
        QVERIFY(test::waitFor([&] { return (conflict = test::openVarkenDialog("Dados já vinculados")); }));
        QCOMPARE(conflict->messageLabel()->text(),
                 QStringLiteral("Conta já vinculada a outro usuário de pagamento."));
        test::click(conflict->actionButton(QStringLiteral("Entendi")));
        QVERIFY(test::waitFor([&] { return idle() && card("contaEntry1"); }));
        // The record has two accounts, entries 0 and 1; an entry 2 would mean that the refused
        // account was added anyway.
        QVERIFY(!card("contaEntry2"));
        const QJsonObject account =
            QJsonDocument::fromJson(
                m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/7/contas").first().body)
                .object();
        QCOMPARE(account.value("agencia").toString(), QStringLiteral("0001"));
        // The account type was never touched in the form, so this is its starting choice being
        // sent.
        QCOMPARE(account.value("tipo_conta").toString(), QStringLiteral("Corrente"));
    }

    // The star of another account makes it principal; a removal without an answer fails.
    void accountsPrincipalAndRemoval() {
        namespace d = payee_payment_sections_test_detail;
        // Moves the principal flag from account 21 to 22. The JSON values are copies, so the
        // changed objects have to be put back into the record.
        QJsonObject swapped = d::ana(true);
        QJsonArray contas = swapped.value("contas").toArray();
        QJsonObject first = contas.at(0).toObject();
        first.insert("principal", false);
        QJsonObject second = contas.at(1).toObject();
        second.insert("principal", true);
        swapped.insert("contas", QJsonArray{first, second});
        m_fx->server.onJson("PATCH", "/api/usuarios-pagamento/contas/22/principal", 200, d::wrap(swapped));
        test::click(card("contaEntry1")->findChild<QToolButton*>("contaStar"));
        QVERIFY(test::waitFor([&] { return snack() == "Conta bancária marcada como principal."; }));
        QVERIFY(
            test::waitFor([&] { return idle() && card("contaEntry1")->findChild<QLabel*>("contaBadge"); }));
        // Having lost its rank, the first account can be chosen again, so its star is enabled.
        QVERIFY(card("contaEntry0")->findChild<QToolButton*>("contaStar")->isEnabled());

        m_fx->server.onJson("DELETE", "/api/usuarios-pagamento/contas/21", 404,
                            R"({"error":"nao encontrada"})");
        test::click(card("contaEntry0")->findChild<QToolButton*>("contaRemove"));
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = test::openVarkenDialog("Remover conta bancária")); }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Deseja remover esta conta bancária?"));
        test::click(question->actionButton(QStringLiteral("Remover")));
        // Here too the sheet shows its own text and leaves out the reason in the 404 body.
        QVERIFY(test::waitFor([&] { return snack() == "Erro ao remover conta."; }));
        QVERIFY(test::waitFor([&] { return idle() && card("contaEntry0"); }));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the .moc file has to be included after
// it.
VK_TEST_CLASS(PayeePaymentSectionsTest)
#include "test_payee_payment_sections.moc"
