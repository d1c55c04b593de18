/*
 * Drives the selected payee card of a purchase with simulated clicks inside a real window and
 * checks what it shows, what it sends and what it reports back. A fake HTTP server answers the
 * payee and key requests, while hooks handed to the card record its decisions in fields of the
 * test class. Tests build a card, click a button, wait for a dialog by its title, act in that
 * dialog, then compare the recorded payees or the posted JSON. The fixture is rebuilt before each
 * test and taken down afterwards in a fixed order, because cards and dialogs hold raw pointers
 * into it.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/pix_info_dialogs.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "support/async.h"
#include "support/qr_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/pix_emv_payload.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace test_selected_payee_card_detail {

using vk::test::openVarkenDialog;

// Dialogs may open only after a server answer, so this polls while running the event loop for up
// to five seconds. The lambda stores the dialog and tests it in one expression. On a timeout the
// result is null, which is why callers check it with QVERIFY before use.
vk::VarkenDialog* waitDialog(const QString& title) {
    vk::VarkenDialog* d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = openVarkenDialog(title)); }, 5000);
    return d;
}

// Base payee that tests copy and then alter. The key is masked while phone and document are bare
// digits, so expectations can tell formatting from stored data: the document 12345678909 must show
// as 123.456.789-09.
vk::PixInfo maria() {
    vk::PixInfo info;
    info.id = 9;
    info.name = QStringLiteral("MARIA SOUZA");
    info.type = QStringLiteral("Celular");
    info.key = QStringLiteral("(41) 9 9999-8888");
    info.phone = QStringLiteral("41999998888");
    info.cpfCnpj = QStringLiteral("12345678909");
    return info;
}

// Server answer for payee 9, with two usable keys followed by a bare string in the same array. The
// string is there to show that a malformed entry is skipped: the key list is expected to have two
// rows, not three.
const QByteArray kMaria =
    R"({"data":{"id":9,"nome_completo":"Maria Souza","cpf_cnpj":"12345678909","telefone":"41999998888",
        "pix":[{"id":91,"chave_pix":"41999998888","tipo_chave_pix":"telefone"},
               {"id":92,"chave_pix":"maria@souza.com","tipo_chave_pix":"email"},"x"]}})";

}  // namespace test_selected_payee_card_detail

// QTest calls init and cleanup around every test function and around every data row, so no
// recorded value carries over from one to the next.
class SelectedPayeeCardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::SalesHarness> m_sales;
    // Parent of the cards and the screen given to the card's context. Destroying it destroys the
    // cards still parented to it.
    std::unique_ptr<QWidget> m_dialogHost;
    // A QPointer turns null by itself when the host deletes the card, so build() can delete
    // through it without risking a second delete.
    QPointer<vk::SelectedPayeeCard> m_card;
    // Payees passed to the setPayee hook, in order. Several tests wait for this list to become
    // non-empty as the sign that an asynchronous flow has finished.
    QList<vk::PixInfo> m_set;
    int m_cleared = 0;
    QStringList m_restarted;
    // Status and body of the answer to a new key request. The server handler reads both at request
    // time, so a test can change them between two saves on the same form.
    int m_pixStatus = 201;
    QByteArray m_pixAnswer = R"({"pix_id":77,"data":{"id":9}})";

    vk::PurchasePaymentContext context() {
        vk::PurchasePaymentContext c;
        c.screen = m_dialogHost.get();
        c.controller = m_sales->controller.get();
        return c;
    }

    // Replaces any earlier card, so a pointer returned by a previous call is dangling once this
    // runs again. Only three hooks are filled in; hoverPreview stays unset here, and the hover
    // test therefore makes its own card.
    vk::SelectedPayeeCard* build(const vk::PixInfo& payee, bool restricted = false, double total = 150.5) {
        delete m_card.data();
        vk::SelectedPayeeCardHooks hooks;
        hooks.setPayee = [this](vk::PixInfo info) { m_set.append(info); };
        hooks.clearPayee = [this] { ++m_cleared; };
        hooks.restartSearch = [this](QString kind) { m_restarted << kind; };
        m_card =
            new vk::SelectedPayeeCard(context(), payee, restricted, total, hooks, {}, m_dialogHost.get());
        m_dialogHost->layout()->addWidget(m_card);
        m_card->show();
        return m_card;
    }

    // On a null widget, QVERIFY records the failure and returns from this helper alone; the
    // calling test then continues with its next line.
    static void click(QWidget* w) {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }

  private Q_SLOTS:
    void init() {
        m_set.clear();
        m_cleared = 0;
        m_restarted.clear();
        m_pixStatus = 201;
        m_pixAnswer = R"({"pix_id":77,"data":{"id":9}})";
        m_sales = std::make_unique<vk::test::SalesHarness>();
        // The bank list of the account dialog comes from the fake server, never the public service.
        m_sales->fx.server.onJson("GET", "/api/banks/v1", 200,
                                  R"([{"code":1,"name":"Banco do Brasil S.A."}])");
        // Cleared for each test so that a bank list cached earlier cannot stand in for the answer
        // of the server just created.
        vk::SalesPayeesOps::resetRegisteredBanksCacheForTests();
        // Written again for each test because the base URL belongs to the new harness. Awaiting
        // the write makes sure the setting is stored before a dialog can read it.
        vk::test::await(vk::LocalAppConfigStore::writeString(vk::SalesPayeesOps::publicDataServiceConfigKey(),
                                                             m_sales->fx.server.baseUrl()));
        m_sales->fx.server.onJson("GET", "/api/usuarios-pagamento/9", 200,
                                  test_selected_payee_card_detail::kMaria);
        m_sales->fx.server.onJson(
            "GET", "/api/usuarios-pagamento/8", 200,
            R"({"data":{"id":8,"nome_completo":"Beto","pix":[{"id":81,"chave_pix":"beto@x.com","tipo_chave_pix":"email"}]}})");
        // The lambda captures this rather than the two values. That lets one test get a 409 first
        // and a 201 on its retry without registering the route again.
        m_sales->fx.server.on("POST", "/api/usuarios-pagamento/9/pix",
                              [this](const vk::test::RecordedRequest&) {
                                  return vk::test::FakeResponse::json(m_pixStatus, m_pixAnswer);
                              });
        m_dialogHost = std::make_unique<QWidget>();
        m_dialogHost->resize(560, 640);
        // The layout is owned by the widget passed to it, so no pointer is kept; cards are added
        // later through layout().
        new QVBoxLayout(m_dialogHost.get());
        m_dialogHost->show();
        // Clicks and visibility checks need a window that is really on screen, so no test starts
        // before the host is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialogHost.get()));
    }
    // The order matters: open dialogs are rejected while their host still exists, then the host
    // and its cards go, and the harness goes last because the card's context holds a raw pointer
    // to its controller.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<vk::VarkenDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // Several rounds, since handling one event may queue another, such as code that resumes
        // after a dialog closes.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        m_dialogHost.reset();
        // processEvents() does not reliably deliver deferred deletes, so they are sent explicitly
        // while the harness is still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        // The theme is application-wide, and two tests switch it to dark; without this reset,
        // later tests would run with their colours.
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::light));
    }

    // Covers three kinds of payee: a registered one with a PIX key, one without an id, and a bank
    // account. The key buttons need an id, and the QR button gives way to the account button for
    // bank accounts.
    void linesAndButtonsPerKind() {
        vk::SelectedPayeeCard* card = build(test_selected_payee_card_detail::maria());
        QCOMPARE(card->detailTexts(),
                 (QStringList{QStringLiteral("Beneficiário: MARIA SOUZA"), "Documento: 123.456.789-09",
                              "Tipo da chave PIX: Telefone", "Chave PIX: (41) 9 9999-8888",
                              "Telefone/Contato: (41) 9 9999-8888"}));
        QVERIFY(card->toolButton(QStringLiteral("switchKey")));
        QVERIFY(card->toolButton(QStringLiteral("addKey")));
        QVERIFY(card->button(QStringLiteral("exibirQr")));
        QVERIFY(!card->button(QStringLiteral("trocarConta")));
        vk::test::grabToPng(card, QStringLiteral("card_pix"));

        vk::PixInfo typed = test_selected_payee_card_detail::maria();
        // Without an id there is no registered payee whose keys could be listed or extended, so
        // both key buttons must be absent.
        typed.id.reset();
        card = build(typed);
        QVERIFY(!card->toolButton(QStringLiteral("switchKey")));
        QVERIFY(!card->toolButton(QStringLiteral("addKey")));

        vk::PixInfo account = test_selected_payee_card_detail::maria();
        // A bank account is marked by the same fixed text in type and key. The agency is left
        // unset on purpose, to check that the card prints a dash for it.
        account.type = account.key = QStringLiteral("Conta bancaria");
        account.bankName = QStringLiteral("Itaú");
        account.account = QStringLiteral("12345-6");
        card = build(account);
        QVERIFY(card->detailTexts().contains(QStringLiteral("Agência: -")));
        QVERIFY(card->button(QStringLiteral("trocarConta")));
        QVERIFY(!card->button(QStringLiteral("exibirQr")));
        QVERIFY(!card->toolButton(QStringLiteral("switchKey")));
        vk::test::grabToPng(card, QStringLiteral("card_bank"));
        click(card->button(QStringLiteral("trocar")));
        // The kind handed to restartSearch comes from the payee shown: a bank account restarts the
        // search as "banco".
        QCOMPARE(m_restarted, QStringList{QStringLiteral("banco")});
        click(card->toolButton(QStringLiteral("remover")));
        QCOMPARE(m_cleared, 1);
    }

    // Each row gives the label expected under the QR code and whether the payload carries an
    // amount. The two differ for a zero total: the label still reads R$ 0,00, but the payload has
    // no amount. A restricted view has neither.
    void qrDecodesToThePixText_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("amount");
        QTest::newRow("total") << false << 150.5 << QStringLiteral("Valor: R$ 150,50") << true;
        QTest::newRow("restricted") << true << 150.5 << QString() << false;
        QTest::newRow("zero total") << false << 0.0 << QStringLiteral("Valor: R$ 0,00") << false;
    }
    void qrDecodesToThePixText() {
        QFETCH(bool, restricted);
        QFETCH(double, total);
        QFETCH(QString, valor);
        QFETCH(bool, amount);
        const vk::PixInfo payee = test_selected_payee_card_detail::maria();
        vk::SelectedPayeeCard* card = build(payee, restricted, total);
        click(card->button(QStringLiteral("exibirQr")));
        vk::VarkenDialog* dialog = test_selected_payee_card_detail::waitDialog(QStringLiteral("QR Code PIX"));
        QVERIFY(dialog);
        QVERIFY(!dialog->barrierDismissible());
        auto* image = dialog->findChild<QLabel*>(QStringLiteral("pixQrImage"));
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(220, 220));
        // Decodes the rendered pixels of the whole dialog, so this also proves that the code is
        // readable at the size drawn, not just that the right text was passed on.
        const std::optional<QString> decoded = vk::test::decodeQr(dialog->grab().toImage());
        QVERIFY(decoded);
        const QString expected = vk::buildPixEmvPayload(
            payee.key, payee.name, amount ? std::optional<double>(total) : std::nullopt, payee.type);
        QCOMPARE(*decoded, expected);
        // In the EMV format a field is a tag, a two-digit length and a value. Tag 54 is the
        // amount, and 150.50 has six characters, which gives 5406150.50. Rows without an amount
        // must not contain it.
        QCOMPARE(decoded->contains(QStringLiteral("5406150.50")), amount);
        // The payee's key is masked as (41) 9 9999-8888, yet the payload must carry its bare
        // digits.
        QVERIFY(decoded->contains(QStringLiteral("41999998888")));
        auto* value = dialog->findChild<QLabel*>(QStringLiteral("pixQrValor"));
        // A missing label counts as empty text, which matches the restricted row, where no value
        // may be shown.
        QCOMPARE(value ? value->text() : QString(), valor);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pixQrNome"))->text(), payee.name);
        if (!restricted && amount) vk::test::grabToPng(dialog, QStringLiteral("qr_light"));
        click(dialog->actionButton(QStringLiteral("Fechar")));
        QVERIFY(!test_selected_payee_card_detail::openVarkenDialog(QStringLiteral("QR Code PIX")));
    }

    // A name made only of spaces counts as missing. The task must finish without anyone closing a
    // dialog, and a snack bar tells the user why no QR code appeared.
    void qrWithoutKeyOrName() {
        vk::PixInfo noName = test_selected_payee_card_detail::maria();
        noName.name = QStringLiteral("  ");
        // The lambda captures nothing and takes its data as parameters, because parameters are
        // copied into the coroutine frame while captures would die with the temporary lambda.
        auto task = vk::test::startTask([](QWidget* host, vk::PixInfo info) -> QCoro::Task<bool> {
            co_await vk::showPixQrDialog(host, false, info, 10.0);
            co_return true;
        }(m_dialogHost.get(), noName));
        QVERIFY(QTest::qWaitFor([&task] { return task->done; }, 5000));
        QVERIFY(vk::SnackBar::current(m_dialogHost.get()));
        QCOMPARE(vk::SnackBar::current(m_dialogHost.get())->text(),
                 QStringLiteral("Dados PIX sem chave/nome para gerar QR."));
    }

    void switchKeyAmongSeveral() {
        vk::SelectedPayeeCard* card = build(test_selected_payee_card_detail::maria());
        click(card->toolButton(QStringLiteral("switchKey")));
        vk::VarkenDialog* list =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Selecionar chave PIX"));
        QVERIFY(list);
        const QList<QPushButton*> rows = list->findChildren<QPushButton*>(QStringLiteral("payeeRow"));
        QCOMPARE(rows.size(), 2);
        // The second row is the e-mail key. The server calls its type "email", and the hook must
        // receive the display form "E-mail".
        click(rows[1]);
        QVERIFY(QTest::qWaitFor([this] { return !m_set.isEmpty(); }, 5000));
        QCOMPARE(m_set.front().key, QStringLiteral("maria@souza.com"));
        QCOMPARE(m_set.front().type, QStringLiteral("E-mail"));
    }

    // Payee 8 has a single key on the server, so there is nothing to choose: the key is taken
    // directly and the list dialog must not appear.
    void switchKeyWithOneTakesIt() {
        vk::PixInfo beto = test_selected_payee_card_detail::maria();
        beto.id = 8;
        vk::SelectedPayeeCard* card = build(beto);
        click(card->toolButton(QStringLiteral("switchKey")));
        QVERIFY(QTest::qWaitFor([this] { return !m_set.isEmpty(); }, 5000));
        QCOMPARE(m_set.front().key, QStringLiteral("beto@x.com"));
        QVERIFY(!test_selected_payee_card_detail::openVarkenDialog(QStringLiteral("Selecionar chave PIX")));
    }

    // Follows the whole path for a payee with a document: warning, form, POST, hook. The CPF type
    // comes preselected, with the document filled in and locked, so saving needs no typing.
    void addCpfKey() {
        vk::SelectedPayeeCard* card = build(test_selected_payee_card_detail::maria());
        click(card->toolButton(QStringLiteral("addKey")));
        vk::VarkenDialog* warn =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Adicionar nova chave PIX"));
        QVERIFY(warn);
        QVERIFY(warn->messageLabel()->text().contains(QStringLiteral("chave pertence a \"MARIA SOUZA\".")));
        QVERIFY(
            warn->messageLabel()->text().contains(QStringLiteral("use o botão \"Buscar\" para encontrar")));
        click(warn->actionButton(QStringLiteral("Continuar")));
        vk::VarkenDialog* form =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Nova chave PIX"));
        QVERIFY(form);
        auto* content = form->findChild<vk::NewPixKeyDialogContent*>();
        QStringList offered;
        for (int i = 0; i < content->typeBox()->count(); ++i) offered << content->typeBox()->itemText(i);
        QCOMPARE(offered, (QStringList{"Celular", "CPF", "E-mail", QStringLiteral("Chave aleatória")}));
        QCOMPARE(content->type(), QStringLiteral("CPF"));
        QCOMPARE(content->keyField()->text(), QStringLiteral("123.456.789-09"));
        QVERIFY(content->keyField()->isReadOnly());
        vk::test::grabToPng(form, QStringLiteral("new_key"));
        click(form->actionButton(QStringLiteral("Salvar")));
        QVERIFY(QTest::qWaitFor([this] { return !m_set.isEmpty(); }, 5000));
        const auto posts =
            m_sales->fx.server.requestsTo("POST", QStringLiteral("/api/usuarios-pagamento/9/pix"));
        QCOMPARE(posts.size(), 1);
        // The field shows 123.456.789-09, but the mask is removed before sending: both the request
        // and the payee given to the hook hold 12345678909.
        QCOMPARE(vk::JsonObject::parse(posts.front().body).text("chave_pix"), QStringLiteral("12345678909"));
        QCOMPARE(vk::JsonObject::parse(posts.front().body).text("tipo_chave_pix"), QStringLiteral("cpf"));
        QCOMPARE(m_set.front().type, QStringLiteral("CPF"));
        QCOMPARE(m_set.front().key, QStringLiteral("12345678909"));
    }

    void addRandomKeyAndDuplicate() {
        vk::SelectedPayeeCard* card = build(test_selected_payee_card_detail::maria());
        // Set before the form opens, so the first request to reach the server is refused as a
        // duplicate.
        m_pixStatus = 409;
        m_pixAnswer = R"({"message":"Chave PIX já cadastrada para outro usuário"})";
        click(card->toolButton(QStringLiteral("addKey")));
        vk::VarkenDialog* warn =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Adicionar nova chave PIX"));
        QVERIFY(warn);
        click(warn->actionButton(QStringLiteral("Continuar")));
        vk::VarkenDialog* form =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Nova chave PIX"));
        QVERIFY(form);
        auto* content = form->findChild<vk::NewPixKeyDialogContent*>();
        // A phone typed with punctuation: letters refused, the mask applied, then a wrong length.
        content->typeBox()->setCurrentIndex(0);
        // Changing the type from CPF to phone must drop the document that was filled in; otherwise
        // it would be taken for a phone number.
        QVERIFY(content->keyField()->text().isEmpty());
        // Dropping the letter and the dash leaves 419999, six digits, short of the 10 or 11
        // required. The error is compared right after the click, without waiting, so this check
        // must not depend on a server answer.
        QTest::keyClicks(content->keyField(), QStringLiteral("41a-9999"));
        click(form->actionButton(QStringLiteral("Salvar")));
        QCOMPARE(content->errorLabel()->text(),
                 QStringLiteral("Celular deve ter DDD + número (10 ou 11 dígitos)"));
        content->typeBox()->setCurrentIndex(content->typeBox()->findText(QStringLiteral("Chave aleatória")));
        // Changing the type clears the old error. That also matters for the wait below, which
        // takes a visible error label as the sign that the server has answered.
        QVERIFY(content->errorLabel()->isHidden());
        QVERIFY(!content->keyField()->isVisible());
        click(form->actionButton(QStringLiteral("Salvar")));
        QVERIFY(QTest::qWaitFor([content] { return !content->errorLabel()->isHidden(); }, 5000));
        QCOMPARE(content->errorLabel()->text(), QStringLiteral("Chave PIX já cadastrada para outro usuário"));
        // A refused key leaves the form open, so the user can correct it or save again.
        QVERIFY(form->isVisible());
        vk::test::grabToPng(form, QStringLiteral("new_key_error"));
        const auto posts =
            m_sales->fx.server.requestsTo("POST", QStringLiteral("/api/usuarios-pagamento/9/pix"));
        // The request carries a fixed text without the accent shown in the list, in place of a
        // typed key. back() picks the latest request.
        QCOMPARE(vk::JsonObject::parse(posts.back().body).text("chave_pix"),
                 QStringLiteral("Chave aleatoria"));
        QCOMPARE(vk::JsonObject::parse(posts.back().body).text("tipo_chave_pix"),
                 QStringLiteral("aleatoria"));
        // The retry uses the same open form; only the server's answer changes, and the payee must
        // now reach the hook.
        m_pixStatus = 201;
        m_pixAnswer = R"({"pix_id":78,"data":{"id":9}})";
        click(form->actionButton(QStringLiteral("Salvar")));
        QVERIFY(QTest::qWaitFor([this] { return !m_set.isEmpty(); }, 5000));
        QCOMPARE(m_set.front().key, QStringLiteral("Chave aleatoria"));
        // The stored key is only the fixed text for random keys, not a key that can be paid to, so
        // no QR code may be offered for it.
        QVERIFY(!vk::canRenderPixQr(m_set.front()));
    }

    // For a bank account the change button opens the compact payment dialog, filled in from the
    // current account. Rejecting it must leave the payee unchanged.
    void switchAccountOpensTheCompactDialog() {
        vk::PixInfo account = test_selected_payee_card_detail::maria();
        account.type = account.key = QStringLiteral("Conta bancaria");
        account.bankName = QStringLiteral("Itaú");
        account.agency = QStringLiteral("1234");
        account.account = QStringLiteral("12345-6");
        account.hasPhoto = true;
        vk::SelectedPayeeCard* card = build(account);
        click(card->button(QStringLiteral("trocarConta")));
        vk::VarkenDialog* compact =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("PIX da compra"));
        QVERIFY(compact);
        auto* content = compact->findChild<vk::PixInfoDialogContent*>();
        QVERIFY(content);
        QCOMPARE(content->form().bank, QStringLiteral("Itaú"));
        compact->done(QDialog::Rejected);
        // Lets code waiting on the dialog run first; checking at once could pass merely because
        // that code had not yet resumed.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(m_set.isEmpty());
    }

    // Calls the avatar's callback directly instead of moving the mouse, so the result does not
    // depend on the pointer position. Entering reports the payee, leaving reports an empty
    // optional that ends the preview.
    void hoverOnThePhotoAvatar() {
        vk::PixInfo payee = test_selected_payee_card_detail::maria();
        payee.hasPhoto = true;
        payee.photoUrl = QStringLiteral("/api/usuarios-pagamento/9/foto");
        QList<std::optional<vk::PixInfo>> hovered;
        vk::SelectedPayeeCardHooks hooks;
        hooks.hoverPreview = [&hovered](std::optional<vk::PixInfo> info) { hovered.append(info); };
        auto* card = new vk::SelectedPayeeCard(context(), payee, false, 1.0, hooks, {}, m_dialogHost.get());
        m_dialogHost->layout()->addWidget(card);
        card->show();
        auto* avatar = card->findChild<vk::PayeeInitialAvatar*>();
        QVERIFY(avatar);
        QVERIFY(avatar->onHover);
        avatar->onHover(true);
        avatar->onHover(false);
        QCOMPARE(hovered.size(), 2);
        QCOMPARE(hovered[0]->id, std::optional<qint64>(9));
        QVERIFY(!hovered[1]);
        // Deleted by hand because the hook refers to the local list; a card left to cleanup would
        // outlive it.
        delete card;
    }

    // The QR code must stay decodable on a dark theme, where dark modules on a dark surface would
    // not scan. The total also checks number formats: 1234.56 goes plain into the payload but
    // shows as 1.234,56 in the label.
    void qrInTheDarkLook() {
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::dark));
        const vk::PixInfo payee = test_selected_payee_card_detail::maria();
        vk::SelectedPayeeCard* card = build(payee, false, 1234.56);
        click(card->button(QStringLiteral("exibirQr")));
        vk::VarkenDialog* dialog = test_selected_payee_card_detail::waitDialog(QStringLiteral("QR Code PIX"));
        QVERIFY(dialog);
        const QImage shot = dialog->grab().toImage();
        vk::test::grabToPng(dialog, QStringLiteral("qr_dark"));
        QCOMPARE(vk::test::decodeQr(shot).value_or(QString()),
                 vk::buildPixEmvPayload(payee.key, payee.name, 1234.56, payee.type));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pixQrValor"))->text(),
                 QStringLiteral("Valor: R$ 1.234,56"));
        click(dialog->actionButton(QStringLiteral("Fechar")));
    }

    // Without a document the CPF type is not offered, which leaves three types instead of four.
    // The form then starts on the phone type with an editable field and a label about the missing
    // document.
    void payeeWithoutDocument() {
        vk::PixInfo payee = test_selected_payee_card_detail::maria();
        payee.cpfCnpj.reset();
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::dark));
        vk::SelectedPayeeCard* card = build(payee);
        vk::test::grabToPng(card, QStringLiteral("card_dark"));
        click(card->toolButton(QStringLiteral("addKey")));
        vk::VarkenDialog* warn =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Adicionar nova chave PIX"));
        QVERIFY(warn);
        click(warn->actionButton(QStringLiteral("Continuar")));
        vk::VarkenDialog* form =
            test_selected_payee_card_detail::waitDialog(QStringLiteral("Nova chave PIX"));
        QVERIFY(form);
        auto* content = form->findChild<vk::NewPixKeyDialogContent*>();
        QCOMPARE(content->typeBox()->count(), 3);
        QCOMPARE(content->type(), QStringLiteral("Celular"));
        QVERIFY(form->findChild<QLabel*>(QStringLiteral("newPixKeyNoDocument")));
        QVERIFY(!content->keyField()->isReadOnly());
        click(form->actionButton(QStringLiteral("Cancelar")));
        // Waits for the form to go away before checking that cancelling has reported no payee.
        QVERIFY(QTest::qWaitFor(
            [] {
                return !test_selected_payee_card_detail::openVarkenDialog(QStringLiteral("Nova chave PIX"));
            },
            5000));
        QVERIFY(m_set.isEmpty());
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included below, after the full
// class definition.
VK_TEST_CLASS(SelectedPayeeCardTest)
#include "test_selected_payee_card.moc"
