/*
 * Drives the payee payment dialogs of the cash desk and of the order details as a user would,
 * against a fake HTTP server. One purchase, 501, lives in a JSON object that the server hands out
 * and the payment POST changes, so a payee chosen in one dialog shows up in whatever reads the
 * order next. The tests find widgets by object name, decode the QR from its pixels and check the
 * requests the server recorded. Network and dialog steps are asynchronous, so a test waits for a
 * condition before it reads the state that depends on it.
 */
#include "core/auth/permission_service.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/features/orders/widgets/order_payout_dialogs.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/emv_payload.h"
#include "support/fake_clock.h"
#include "support/qr_reader.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/visible_widget_lookups.h"
#include "utils/company_preferences.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/scanner_pause_bridge.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace test_caixa_payee_payment_detail {

const QString kAnaKey = QStringLiteral("ana@reciclagem.com.br");
const QString kAnaName = QStringLiteral("Ana Conceição");

// Two payees chosen to take different paths. Payee 12 has one PIX key and no account, so a click
// applies it directly; payee 20 has a key and an account, so a click opens the option dialog.
// total_cadastros is 57 while two rows are listed, which lets the counter text prove that it takes
// the total from the answer and not from the number of rows.
const QByteArray kPayeeList =
    R"({"data":[{"id":12,"nome_completo":"Ana Conceição","cpf_cnpj":"12345678901","telefone":"11987654321",
                 "chaves_pix":"ana@reciclagem.com.br","bancos":"",
                 "pix":[{"id":3,"chave_pix":"ana@reciclagem.com.br","tipo_chave_pix":"email"}]},
                {"id":20,"nome_completo":"Beto Metais","cpf_cnpj":"98765432100","telefone":"11912345678",
                 "chaves_pix":"98765432100","bancos":"Itaú",
                 "pix":[{"id":8,"chave_pix":"98765432100","tipo_chave_pix":"cpf"}],
                 "contas":[{"banco_nome":"Itaú","banco_codigo":"341","agencia":"40721","conta":"98705",
                            "tipo_conta":"poupança"}]}],
        "total_cadastros":57,"total_filtrados":2})";

const QByteArray kBeto =
    R"({"data":{"id":20,"nome_completo":"Beto Metais","cpf_cnpj":"98765432100","telefone":"11912345678",
                "pix":[{"id":8,"chave_pix":"98765432100","tipo_chave_pix":"cpf"}],
                "contas":[{"id":4,"banco_nome":"Itaú","banco_codigo":"341","agencia":"40721","conta":"98705",
                           "tipo_conta":"poupança"}]}})";

// Encodes a real 48 by 48 PNG in memory, so the photo route delivers bytes that an image decoder
// accepts. The QBuffer owns its byte array, and the return value is a copy of it that outlives the
// buffer.
QByteArray photoPng() {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x7D, 0x32));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The payment as the cash desk receives it, already carrying payee 12 and a PIX key. Its value is
// 1000 while the order on the server totals 150, so the amount in a QR tells which of the two a
// dialog used: 1000.00 at the cash desk, 150.00 in the order details.
CashPaymentLookup purchase() {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("501");
    p.name = QStringLiteral("Ferro Velho São João");
    p.valorOriginal = 1000;
    p.valorFinal = 1000;
    p.paymentId = 90;
    p.clienteId = 7;
    p.status = QStringLiteral("pendente");
    p.orderPaymentInfo = JsonObject::fromVariantMap({{"pagamento_id", 12},
                                                     {"nome_pix", kAnaName},
                                                     {"chave_pix", kAnaKey},
                                                     {"tipo_chave_pix", "email"},
                                                     {"tipo_pagamento", "pix"}});
    return p;
}

// Awaits the dialog and then raises the flag, which is how a test learns that the whole call has
// ended and not just that the window is gone. The payment and the arguments are taken by value so
// that they live in the coroutine frame across the suspension; host and done are plain pointers
// and must outlive it.
QCoro::Task<void> openInto(QWidget* host, CashPaymentLookup payment, CaixaFinancialDialogArgs args,
                           bool* done) {
    co_await showCaixaFinancialConfirmationDialog(host, std::move(payment), std::move(args));
    *done = true;
}

QImage labelImage(QLabel* label) {
    return label ? label->pixmap().toImage() : QImage();
}

// Clicks the centre of a row. visualRect() answers in viewport coordinates, so the click goes to
// the viewport and not to the list widget. The row counts in the list's current model: with the
// picker filtered to one payee, row 0 is that payee, whatever place it had before.
void clickListRow(QListView* list, int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace test_caixa_payee_payment_detail

using namespace test_caixa_payee_payment_detail;

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so a row
// starts with a new server, a new order and reset preferences. Private slots are taken as tests,
// or as data providers when their name ends in _data, which is why the helpers stay outside the
// slots section.
class CaixaPayeePaymentTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Owned here while NetworkImageLoader keeps it as its instance through a raw pointer;
    // cleanup() clears that pointer before the data source behind the loader's fetch goes away.
    std::unique_ptr<NetworkImageLoader> m_images;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<OrdersDetailsScreen> m_screen;
    std::optional<test::ScopedAppLook> m_look;
    // The cash dialog call in progress, empty in tests that open just the details. m_done becomes
    // true when the call returns, and openCaixaDialog() lowers it before starting a new one.
    std::optional<QCoro::Task<void>> m_running;
    bool m_done = false;
    // The purchase 501 as the server holds it; the payment writes change it.
    QJsonObject m_order;

    // Needs m_fx in place. The order handlers capture this and read m_order when a request comes
    // in, so a test may replace m_order after this call and the next GET returns the new content.
    void installServer() {
        m_order = QJsonObject{{"orderNumber", "501"},
                              {"type", "compra"},
                              {"clientName", "Ferro Velho São João"},
                              {"total", 150.0},
                              {"nome_pix", kAnaName},
                              {"chave_pix", kAnaKey},
                              {"tipo_chave_pix", "email"},
                              {"tipo_pagamento", "pix"},
                              {"timestamp", "2026-03-10T09:00:00"}};
        m_fx->server.on("GET", "/api/orders/501", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, QJsonDocument(m_order).toJson(QJsonDocument::Compact));
        });
        m_fx->server.onJson("GET", "/api/orders/501/details", 200,
                            R"([{"id":1,"material":"Cobre","quantity":10,"unitPrice":15,"total":150}])");
        m_fx->server.onJson("GET", "/api/orders/501/payment", 200, R"({"codigo_autenticacao":"CX501"})");
        // Merges the posted keys into the order and leaves the others as they were. A payee change
        // that merely left out chave_pix would therefore keep the old key in m_order; the key
        // disappears only if the client posts an empty value for it.
        m_fx->server.on("POST", "/api/orders/501/payment", [this](const test::RecordedRequest& request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            for (auto it = body.begin(); it != body.end(); ++it) m_order.insert(it.key(), it.value());
            return test::FakeResponse::json(200, "{}");
        });
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200, kPayeeList);
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/20", 200, kBeto);
    }

    // Starts the dialog call and polls until its window exists. The function returns a pointer, so
    // QVERIFY, which expands to a plain return, cannot be used in it; a dialog that does not open
    // in time comes back as null and the caller has to check. Without an argument the payment is
    // purchase().
    CaixaFinancialConfirmationDialog* openCaixaDialog(
        std::optional<CashPaymentLookup> payment = std::nullopt) {
        CaixaFinancialDialogArgs args;
        args.creditOps = m_fx->dataSource.get();
        args.payeeOps = m_fx->dataSource.get();
        args.orderOps = m_fx->dataSource.get();
        m_done = false;
        m_running.emplace(openInto(m_host.get(), payment.value_or(purchase()), std::move(args), &m_done));
        CaixaFinancialConfirmationDialog* dialog = nullptr;
        test::waitFor(
            [&] { return (dialog = test::openDialog<CaixaFinancialConfirmationDialog>()) != nullptr; });
        if (dialog) (void)QTest::qWaitForWindowExposed(dialog);
        return dialog;
    }

    // Opens order 501 at the given width, which decides between the narrow and the wide layout.
    // The payout buttons come from the payoutActions extension, so without it the screen would
    // have none of those the tests click. It returns after the header is loaded and pending events
    // are handled, since the buttons depend on the order's payee data.
    void openDetails(int width) {
        OrdersDetailsScreen::Services services;
        services.extensions.payoutActions = [](OrdersDetailsScreen& page, const OrdersDetailsView& view) {
            return orderPayoutActions(page, view);
        };
        m_screen = std::make_unique<OrdersDetailsScreen>(*m_fx->dataSource, QStringLiteral("501"), services);
        m_screen->resize(width, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([this] {
            return !m_screen->controller().state().loading &&
                   m_screen->controller().state().header.has_value();
        }));
        QCoreApplication::processEvents();
    }

    // Gives the look's name for the screenshot file names. The variable is trimmed and lowercased,
    // so " Dark " gives "dark"; unset or blank gives "light". With that, shot(dialog, "caixa_pix")
    // asks for payee_payment_caixa_pix_light, and runs with different looks do not overwrite each
    // other's pictures.
    QString look() const {
        const QString l = qEnvironmentVariable("VK_TEST_LOOK").trimmed().toLower();
        return l.isEmpty() ? QStringLiteral("light") : l;
    }
    void shot(QWidget* widget, const QString& name) {
        test::grabToPng(widget, QStringLiteral("payee_payment_") + name + QLatin1Char('_') + look());
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    // The fixture comes first because the routes, the preferences' address and the image loader
    // are all built on it. The tenant is fixed at 12 so that the transaction id in the QR is
    // predictable: for order 501 the tests expect VK12P501.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        installServer();
        PixTxidCache::setTenantForTests(12);
        UiVisibilityPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        vk::test::pointCompanyPreferencesAt(m_fx->server.baseUrl());
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        m_images = std::make_unique<NetworkImageLoader>(NetworkImageLoader::authenticatedFetch(ds));
        NetworkImageLoader::setInstance(m_images.get());
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
    }
    // Also runs after a failed test, so dialogs may still be open. They are closed first, which
    // lets the awaited dialog call finish and raise m_done; only then is the task dropped. The
    // screen and the host follow, and the fixture goes last because the screen and the dialog
    // arguments refer to its data source.
    void cleanup() {
        test::closeVisibleDialogs();
        if (m_running) test::waitFor([this] { return m_done; });
        m_running.reset();
        m_screen.reset();
        m_host.reset();
        PermissionService::resetForTests();
        PixTxidCache::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
        NetworkImageLoader::setInstance(nullptr);
        m_fx.reset();
    }

    // The cashier unfolds the PIX data, the QR carries the key and the final value, then the
    // payee changes to another payee's account; the order keeps that account and no key, and
    // its details show the account.
    void cashierPaysThenMovesThePayeeToABankAccount() {
        CaixaFinancialConfirmationDialog* dialog = openCaixaDialog();
        QVERIFY(dialog);
        QPushButton* unfold =
            test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPaymentUnfold"));
        QVERIFY(unfold);
        QCOMPARE(unfold->text(), QStringLiteral("Exibir dados de pagamento"));
        shot(dialog, "caixa_folded");
        test::click(unfold);
        QLabel* qr = nullptr;
        QVERIFY(test::waitFor([&] {
            return (qr = test::findShownByName<QLabel>(dialog, QStringLiteral("caixaPixQr"))) != nullptr;
        }));
        // Reads the code back from the label's pixels, so the check covers what a payer's phone
        // would scan and not merely the text the dialog holds. The order stores the key type as
        // email, while the payload builder is given mail.
        const std::optional<QString> decoded = test::decodeQr(labelImage(qr));
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, buildPixEmvPayload(kAnaKey, kAnaName, 1000.0, QStringLiteral("mail"),
                                              QStringLiteral("VK12P501")));
        // Field 54 of an EMV payment code is the transaction amount, written with a point and two
        // decimals: 1000.0 becomes 1000.00. The label for the cashier shows the same value in
        // Brazilian notation, R$ 1.000,00.
        QCOMPARE(emvFindValue(*decoded, QStringLiteral("54")),
                 std::optional<QString>(QStringLiteral("1000.00")));
        QCOMPARE(extractPixEmvTxid(*decoded), std::optional<QString>(QStringLiteral("VK12P501")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Valor: R$ 1.000,00")));
        shot(dialog, "caixa_pix");

        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPixCopy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), *decoded);

        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaTrocarRecebedor")));
        PayeePayoutPickerDialog* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        QCOMPARE(picker->windowTitle(), QStringLiteral("Quem receberá o pagamento"));
        // The picker opens before its first search is answered and shows zero counts until then,
        // so the counter is read after loading ends. Here it reads 2 of 2 with a total of 57. The
        // cash desk asks for up to 300 payees; the order details ask for 1000 and add
        // include_all_payments.
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        auto* counts = test::findByName<QLabel>(picker, QStringLiteral("payeePickerCounts"));
        QCOMPARE(counts->text(), QStringLiteral("Exibindo 2 de 2 (total: 57)"));
        const auto listed = m_fx->server.requestsTo("GET", "/api/usuarios-pagamento");
        QCOMPARE(listed.first().query.queryItemValue("limit"), QStringLiteral("300"));
        // The search field must have the focus as soon as the picker opens, so the cashier can
        // type at once. focusWidget() is asked of the picker itself, so the check does not depend
        // on the window being the active one.
        QCOMPARE(test::findByName<QLineEdit>(picker, QStringLiteral("payeePickerSearch")),
                 picker->focusWidget());
        shot(picker, "caixa_picker");
        // Typing filters at once and asks the server again.
        test::typeText(test::findByName<QLineEdit>(picker, QStringLiteral("payeePickerSearch")),
                       QStringLiteral("beto"));
        // The opening search plus one request for each of the four letters makes 1 + 4 = 5. The
        // server ignores the search text and returns both payees again, so the single visible row
        // can come only from the picker's own filter.
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("GET", "/api/usuarios-pagamento").size() >= 5; }));
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        QCOMPARE(picker->controller().visibleRows().size(), 1);

        clickListRow(test::findByName<QListView>(picker, QStringLiteral("payeePickerList")), 0);
        PayeeOptionDialog* options = nullptr;
        // Payee 20 has two ways to be paid, so the choice is asked: option 0 is the PIX key and
        // option 1 the account. At the cash desk this dialog offers to add an option but not to
        // edit one; opened from the order details it does not offer to add.
        QVERIFY(test::waitFor([&] { return (options = test::openDialog<PayeeOptionDialog>()) != nullptr; }));
        QCOMPARE(options->windowTitle(), QStringLiteral("Selecionar PIX ou conta de Beto Metais"));
        auto* account = test::findByName<QPushButton>(options, QStringLiteral("payeeOption_1"));
        QCOMPARE(account->text(), QStringLiteral("Conta: Itaú 98705"));
        QVERIFY(!test::findByName<QWidget>(options, QStringLiteral("payeeOptionEdit_0")));
        QVERIFY(test::findByName<QPushButton>(options, QStringLiteral("payeeOptionAdd")));
        shot(options, "caixa_options");
        test::click(account);

        QVERIFY(test::waitFor(
            [&] { return !m_fx->server.requestsTo("POST", "/api/orders/501/payment").isEmpty(); }));
        // The server records the POST before the dialog has dealt with the answer, so the end of
        // changingPayee is awaited too. Reading the labels right after the request could still
        // find the former payee's data.
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().changingPayee; }));
        QVERIFY(!test::openDialog<PayeePayoutPickerDialog>());
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Conta: 98705")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Agência: 40721")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Valor a pagar: R$ 1.000,00")));
        QVERIFY(!test::findShownByName<QLabel>(dialog, QStringLiteral("caixaPixQr")));
        shot(dialog, "caixa_bank");

        // m_order began with payee 12's key, so an empty chave_pix here means that the write
        // overwrote it. nome_pix holds the payee's name even when the payment goes to a bank
        // account, and tipo_pagamento turns from pix to banco.
        QCOMPARE(m_order.value("conta").toString(), QStringLiteral("98705"));
        QCOMPARE(m_order.value("banco_nome").toString(), QStringLiteral("Itaú"));
        QCOMPARE(m_order.value("nome_pix").toString(), QStringLiteral("Beto Metais"));
        QCOMPARE(m_order.value("chave_pix").toString(), QString());
        QCOMPARE(m_order.value("tipo_chave_pix").toString(), QString());
        QCOMPARE(m_order.value("tipo_pagamento").toString(), QStringLiteral("banco"));

        // Cancelling ends the dialog but does not undo the payee change, which was already posted.
        // The details opened next read the same m_order and therefore show payee 20's account,
        // with the bank button in place of the PIX button.
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaFinancialCancel")));
        QVERIFY(test::waitFor([this] { return m_done; }));

        openDetails(1366);
        QPushButton* bank =
            test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBank"));
        QVERIFY(bank);
        QVERIFY(!test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsPix")));
        QCOMPARE(
            test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBeneficiario"))
                ->text(),
            QStringLiteral("Trocar beneficiário"));
        shot(m_screen.get(), "details_bank_button");
        test::click(bank);
        OrderBankPaymentDialog* bankDialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (bankDialog = test::openDialog<OrderBankPaymentDialog>()) != nullptr; }));
        // The details dialog formats what the cash desk shows raw. The last digit of branch and
        // account is split off as a check digit, so 40721 becomes 4072-1 and 98705 becomes 9870-5;
        // the document 98765432100 is grouped as 987.654.321-00.
        QVERIFY(test::showsLabel(bankDialog, QStringLiteral("Beneficiário: Beto Metais")));
        QVERIFY(test::showsLabel(bankDialog, QStringLiteral("Agência: 4072-1")));
        QVERIFY(test::showsLabel(bankDialog, QStringLiteral("Conta: 9870-5")));
        QVERIFY(test::showsLabel(bankDialog, QStringLiteral("Banco: Itaú")));
        QVERIFY(test::showsLabel(bankDialog, QStringLiteral("Documento: 987.654.321-00")));
        QVERIFY(test::showsLabel(bankDialog, QStringLiteral("Tipo de conta: poupança")));
        shot(bankDialog, "details_bank_dialog");
        test::click(test::findByName<QPushButton>(bankDialog, QStringLiteral("orderBankFechar")));
    }

    // Covers both sides of the 768 pixel limit for the QR size, and the restricted mode in the
    // wide layout, where the price has to stay out of the QR.
    void detailsPixDialog_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("wide") << 1366 << false;
        QTest::newRow("narrow") << 700 << false;
        QTest::newRow("restricted") << 1366 << true;
    }
    void detailsPixDialog() {
        QFETCH(int, width);
        QFETCH(bool, restricted);
        // The permission is set before the screen is built, so the page and its dialog see it from
        // the start. cleanup() resets it, which keeps the restriction from reaching the rows and
        // tests that follow.
        if (restricted)
            PermissionService::setFromLogin(false, {QStringLiteral("operacoes.compra.modo_restrito")}, true,
                                            QStringLiteral("operador"));
        openDetails(width);
        QPushButton* pix =
            test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsPix"));
        QVERIFY(pix);
        if (!restricted) shot(m_screen.get(), QStringLiteral("details_pix_button_") + QString::number(width));
        test::click(pix);
        OrderPixPaymentDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openDialog<OrderPixPaymentDialog>()) != nullptr; }));
        (void)QTest::qWaitForWindowExposed(dialog);
        auto* qr = test::findByName<QLabel>(dialog, QStringLiteral("orderPixQr"));
        // A narrow page gets the larger code: width 700 gives 220 pixels, width 1366 gives 170.
        QCOMPARE(qr->width(), width <= 768 ? 220 : 170);
        const std::optional<QString> first = test::decodeQr(labelImage(qr));
        QVERIFY(first.has_value());
        // Without an amount the payload has no field 54 at all, rather than a zero. The restricted
        // row expects that form, and also no toggle, since the toggle would put the price back
        // into the code.
        const std::optional<double> amount = restricted ? std::nullopt : std::optional<double>(150.0);
        QCOMPARE(*first, buildPixEmvPayload(kAnaKey, kAnaName, amount, QStringLiteral("mail"),
                                            QStringLiteral("VK12P501")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Tipo da chave: E-mail")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Contato: -")));
        auto* toggle = test::findShownByName<QPushButton>(dialog, QStringLiteral("orderPixAmountToggle"));
        shot(dialog, QStringLiteral("details_pix_dialog_") + QTest::currentDataTag());
        if (restricted) {
            QVERIFY(!toggle);
            QVERIFY(!emvFindValue(*first, QStringLiteral("54")).has_value());
            return;
        }
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QStringLiteral("Preço no QR: ligado"));
        QCOMPARE(emvFindValue(*first, QStringLiteral("54")),
                 std::optional<QString>(QStringLiteral("150.00")));
        // The toggle redraws the code in the same label before the click returns, so qr stays
        // usable and no wait is needed. Off drops field 54, and on again must give exactly the
        // first payload, so nothing else in the code may depend on how often it was switched.
        test::click(toggle);
        QCOMPARE(toggle->text(), QStringLiteral("Preço no QR: desligado"));
        const std::optional<QString> without = test::decodeQr(labelImage(qr));
        QVERIFY(without.has_value());
        QVERIFY(!emvFindValue(*without, QStringLiteral("54")).has_value());
        QCOMPARE(*without, dialog->payload().value_or(QString()));
        test::click(toggle);
        QCOMPARE(test::decodeQr(labelImage(qr)), first);
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("orderPixCopy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), *first);
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("orderPixFechar")));
    }

    // "Trocar beneficiário" in the PIX dialog: the dialog goes, the picker comes, the chosen
    // payee's account is written with the key cleared, and the order is read again.
    void changeFromThePixDialogReloadsTheOrder() {
        openDetails(1366);
        test::click(test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsPix")));
        OrderPixPaymentDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openDialog<OrderPixPaymentDialog>()) != nullptr; }));
        // Counted before the change starts, so that a later, higher count proves a new read of the
        // order and not the one that opened the screen.
        const int readsBefore = m_fx->server.requestsTo("GET", "/api/orders/501").size();
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("orderPixTrocar")));
        PayeePayoutPickerDialog* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        QVERIFY(!test::openDialog<OrderPixPaymentDialog>());
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar beneficiário"));
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        const auto listed = m_fx->server.requestsTo("GET", "/api/usuarios-pagamento");
        QCOMPARE(listed.first().query.queryItemValue("limit"), QStringLiteral("1000"));
        QCOMPARE(listed.first().query.queryItemValue("include_all_payments"), QStringLiteral("true"));
        QCOMPARE(test::findByName<QLabel>(picker, QStringLiteral("payeePickerCounts"))->text(),
                 QStringLiteral("Exibindo 2 de 2 (total cadastros: 57)"));
        shot(picker, "details_picker");
        // Nothing was typed here, so the list is in the server's order and row 1 is payee 20. The
        // key of type cpf is shown as 987.654.321-00 though the server sends bare digits.
        clickListRow(test::findByName<QListView>(picker, QStringLiteral("payeePickerList")), 1);
        PayeeOptionDialog* options = nullptr;
        QVERIFY(test::waitFor([&] { return (options = test::openDialog<PayeeOptionDialog>()) != nullptr; }));
        QCOMPARE(test::findByName<QPushButton>(options, QStringLiteral("payeeOption_0"))->text(),
                 QStringLiteral("PIX: 987.654.321-00"));
        QVERIFY(!test::findByName<QPushButton>(options, QStringLiteral("payeeOptionAdd")));
        test::click(test::findByName<QPushButton>(options, QStringLiteral("payeeOption_1")));
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("GET", "/api/orders/501").size() > readsBefore; }));
        // The new GET reaching the server does not mean that the page has been redrawn, so the
        // bank button is awaited separately.
        QVERIFY(test::waitFor([&] {
            return test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBank")) !=
                   nullptr;
        }));
        const QJsonObject body =
            QJsonDocument::fromJson(m_fx->server.requestsTo("POST", "/api/orders/501/payment").first().body)
                .object();
        // A key left out of the body would read as an empty string with the plain toString(). The
        // "<absent>" default tells the two apart: the test passes only if the client really sent
        // an empty chave_pix. The branch goes out as raw digits, 40721, without the dash used for
        // display.
        QCOMPARE(body.value("chave_pix").toString(QStringLiteral("<absent>")), QString());
        QCOMPARE(body.value("agencia").toString(), QStringLiteral("40721"));
        QCOMPARE(body.value("pagamento_id").toInt(), 20);
    }

    void orderWithoutPayeeOffersTheSelection() {
        // Replaced before the screen opens, because the first GET is what decides the buttons.
        // With no payee data there is neither a PIX nor a bank button, and the beneficiary button
        // invites a selection instead of a change.
        m_order = QJsonObject{{"orderNumber", "501"}, {"type", "compra"}, {"total", 150.0}};
        openDetails(1366);
        QPushButton* select =
            test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBeneficiario"));
        QVERIFY(select);
        QCOMPARE(select->text(), QStringLiteral("Selecionar beneficiário"));
        QVERIFY(!test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsPix")));
        QVERIFY(!test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBank")));
        test::click(select);
        PayeePayoutPickerDialog* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        // Ana has one key: applied without the choice.
        clickListRow(test::findByName<QListView>(picker, QStringLiteral("payeePickerList")), 0);
        QVERIFY(test::waitFor([&] {
            return test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsPix")) !=
                   nullptr;
        }));
        QVERIFY(!test::openDialog<PayeeOptionDialog>());
        const QJsonObject body =
            QJsonDocument::fromJson(m_fx->server.requestsTo("POST", "/api/orders/501/payment").first().body)
                .object();
        // Choosing a key leaves the bank fields out of the body, whereas choosing an account sends
        // the key along as an empty value.
        QVERIFY(!body.contains("agencia"));
        QCOMPARE(body.value("chave_pix").toString(), kAnaKey);
    }

    // The PIX panel shows the payee's registration photo when the order names a payee and
    // announces a photo; a payee id of 0 shows none, whatever the flag says.
    void pixPanelShowsTheRegistrationPhoto_data() {
        QTest::addColumn<QVariant>("payeeId");
        QTest::addColumn<QVariant>("temFoto");
        QTest::addColumn<QString>("fotoUrl");
        QTest::addColumn<bool>("shown");
        QTest::newRow("flag") << QVariant(12) << QVariant(true) << QString() << true;
        QTest::newRow("address only") << QVariant(QStringLiteral("12")) << QVariant()
                                      << QStringLiteral("/api/usuarios-pagamento/12/foto") << true;
        QTest::newRow("flag as text")
            << QVariant(12) << QVariant(QStringLiteral("true")) << QString() << false;
        QTest::newRow("id 0") << QVariant(0) << QVariant(true) << QString() << false;
        QTest::newRow("no id") << QVariant() << QVariant(true) << QString() << false;
    }
    void pixPanelShowsTheRegistrationPhoto() {
        QFETCH(QVariant, payeeId);
        QFETCH(QVariant, temFoto);
        QFETCH(QString, fotoUrl);
        QFETCH(bool, shown);
        m_fx->server.on("GET", "/api/usuarios-pagamento/12/foto", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.body = photoPng();
            r.contentType = "image/png";
            return r;
        });
        CashPaymentLookup payment = purchase();
        QVariantMap info = payment.orderPaymentInfo->toVariantMap();
        info.insert("pagamento_id", payeeId);
        if (temFoto.isValid()) info.insert("tem_foto", temFoto);
        if (!fotoUrl.isEmpty()) info.insert("foto_url", fotoUrl);
        payment.orderPaymentInfo = JsonObject::fromVariantMap(info);
        CaixaFinancialConfirmationDialog* dialog = openCaixaDialog(payment);
        QVERIFY(dialog);
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPaymentUnfold")));
        // The photo sits in the same panel as the QR. Waiting for the QR first makes a missing
        // avatar meaningful, as otherwise the check could pass simply because the panel was not
        // yet unfolded.
        QVERIFY(test::waitFor(
            [&] { return test::findShownByName<QLabel>(dialog, QStringLiteral("caixaPixQr")) != nullptr; }));
        auto* avatar = test::findShownByName<UsuarioPagamentoAvatar>(dialog, QStringLiteral("caixaPixFoto"));
        if (!shown) {
            QVERIFY(!avatar);
            QVERIFY(!test::showsLabel(dialog, QStringLiteral("Foto do cadastro PIX")));
            return;
        }
        QVERIFY(avatar);
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Foto do cadastro PIX")));
        // The id ends up as the number 12 in the row that gave it as text too. Once the bytes are
        // in, the request count must be 1, so showing the panel fetches the photo a single time.
        QCOMPARE(avatar->loader().ref().id, qint64(12));
        QVERIFY(avatar->previewAllowed());
        QVERIFY(test::waitFor([&] { return avatar->loader().hasBytes(); }));
        QCOMPARE(avatar->loader().requestCount(), 1);
        QVERIFY(!m_fx->server.requestsTo("GET", "/api/usuarios-pagamento/12/foto").isEmpty());
        // One picture is enough for the rows that show a photo. Wrapping the expected tag in
        // QByteArray makes this a comparison of text and not of two char pointers.
        if (QTest::currentDataTag() == QByteArray("flag")) shot(dialog, "caixa_pix_photo");
    }

    // Closing the cash desk's picker while its first search is unanswered: the change ends,
    // the late answer changes nothing and nothing is written.
    void closingTheCashPickerWhileSearching() {
        // Takes the place of the route from installServer(). A held answer stays on the server
        // until releaseHeld(), which keeps the picker in its searching state for as long as the
        // test needs.
        m_fx->server.on("GET", "/api/usuarios-pagamento", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, kPayeeList);
            r.held = true;
            return r;
        });
        CaixaFinancialConfirmationDialog* dialog = openCaixaDialog();
        QVERIFY(dialog);
        // Dereferencing copies the map, so this is a snapshot that later changes in the dialog's
        // state cannot touch.
        const QVariantMap before = *dialog->controller().state().orderPaymentInfo;
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPaymentUnfold")));
        QPushButton* trocar = nullptr;
        QVERIFY(test::waitFor([&] {
            return (trocar = test::findShownByName<QPushButton>(
                        dialog, QStringLiteral("caixaTrocarRecebedor"))) != nullptr;
        }));
        test::click(trocar);
        PayeePayoutPickerDialog* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(picker->controller().state().loading);
        QVERIFY(dialog->controller().state().changingPayee);
        QVERIFY(
            !test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaTrocarRecebedor"))->isEnabled());
        test::click(test::findByName<QPushButton>(picker, QStringLiteral("payeePickerCancel")));
        // The answer is still held at this point, so the change has to end through the cancel
        // itself and not by waiting for the search. Until then the button stays disabled, which
        // prevents a second change from starting beside the first.
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().changingPayee; }));
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return !test::openDialog<PayeePayoutPickerDialog>(); }));
        // That nothing happens cannot be awaited as a condition. The event loop gets 50 ms in
        // which the late answer could do its work, and after that the payee data must be unchanged
        // and no POST recorded.
        QTest::qWait(50);
        QCOMPARE(*dialog->controller().state().orderPaymentInfo, before);
        QVERIFY(m_fx->server.requestsTo("POST", "/api/orders/501/payment").isEmpty());
        QVERIFY(
            test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaTrocarRecebedor"))->isEnabled());
    }

    // In a narrow window the details' picker fills the window with a close button in front of
    // its title; closing it while the search is unanswered sends nothing and reloads nothing.
    void narrowDetailsPickerFillsTheWindowAndClosesWhileSearching() {
        m_fx->server.on("GET", "/api/usuarios-pagamento", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, kPayeeList);
            r.held = true;
            return r;
        });
        openDetails(700);
        const int readsBefore = m_fx->server.requestsTo("GET", "/api/orders/501").size();
        test::click(
            test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBeneficiario")));
        PayeePayoutPickerDialog* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        (void)QTest::qWaitForWindowExposed(picker);
        QVERIFY(picker->fullScreen());
        QCOMPARE(picker->size(), m_screen->window()->size());
        QVERIFY(!test::findByName<QPushButton>(picker, QStringLiteral("payeePickerCancel")));
        auto* close = test::findShownByName<QToolButton>(picker, QStringLiteral("payeePickerClose"));
        QVERIFY(close);
        QCOMPARE(test::findByName<QLabel>(picker, QStringLiteral("payeePickerTitle"))->text(),
                 QStringLiteral("Selecionar beneficiário"));
        QVERIFY(close->x() < test::findByName<QLabel>(picker, QStringLiteral("payeePickerTitle"))->x());
        // With the search unanswered the counter shows zeros for the rows and the total alike, so
        // the 57 seen elsewhere comes from the answer.
        QCOMPARE(test::findByName<QLabel>(picker, QStringLiteral("payeePickerCounts"))->text(),
                 QStringLiteral("Exibindo 0 de 0 (total cadastros: 0)"));
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        shot(picker, "details_picker_narrow");
        test::click(close);
        QVERIFY(test::waitFor([&] { return !test::openDialog<PayeePayoutPickerDialog>(); }));
        m_fx->server.releaseHeld(0);
        QTest::qWait(50);
        // The flow object belongs to the screen and outlives the picker. It must stop running
        // after the close even though no payee was chosen; the equal read count then shows that a
        // cancelled change does not reload the order.
        auto* flow = m_screen->findChild<OrderPayeeFlow*>(QStringLiteral("orderPayeeFlow"));
        QVERIFY(flow);
        QVERIFY(test::waitFor([&] { return !flow->running(); }));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/orders/501/payment").isEmpty());
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/orders/501").size(), readsBefore);
        // The wide window keeps the framed picker with "Cancelar".
        m_screen->window()->resize(1366, 768);
        // Answers at once again, so that the second picker leaves no held request behind. Layout
        // is decided when a picker opens: after the resize to 1366 the same button gives the
        // framed form, with a cancel button and no close button.
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200, kPayeeList);
        test::click(
            test::findShownByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsBeneficiario")));
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        QVERIFY(!picker->fullScreen());
        QVERIFY(test::findByName<QPushButton>(picker, QStringLiteral("payeePickerCancel")));
        QVERIFY(!test::findByName<QToolButton>(picker, QStringLiteral("payeePickerClose")));
        test::click(test::findByName<QPushButton>(picker, QStringLiteral("payeePickerCancel")));
    }
};

VK_TEST_CLASS(CaixaPayeePaymentTest)
#include "test_caixa_payee_payment.moc"
