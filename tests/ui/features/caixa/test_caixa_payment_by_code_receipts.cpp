// The cash desk's payment by code after the confirmation and around it: the receipts printed,
// with the printer down and previewed, the unexpected failures, the code dialog, the dark look
// and the order's photo gallery.
#include "ui/features/caixa/caixa_payment_by_code_fixture.h"

#include "presentation/widgets/app_qr_scanner_page.h"
#include "support/app_look.h"
#include "support/keyboard_checks.h"
#include "support/test_registry.h"

#include <QPlainTextEdit>

using namespace vk;
using vk::test::CaixaPaymentByCodeFixture;
namespace test_caixa_payment_by_code_detail = vk::test::test_caixa_payment_by_code_detail;

// Drives the cash desk's payment by code end to end against a fake server and a fake network
// printer. A test registers the server's answers, starts the payment with a code and then answers
// the dialogs in the order they open: the financial confirmation, the final question, the receipt
// question. The outcome lands in a shared optional that stays empty until the whole flow has
// ended, so the tests wait on it before they compare results, requests or notices. Some tests work
// the real financial dialog, while others set m_scripted first and go straight to the receipt
// question. Tasks started without awaiting them are kept in m_running while the test pumps events.
class CaixaPaymentByCodeReceiptsTest : public CaixaPaymentByCodeFixture {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, and cleanup after it. The
    // qualified name is needed in both, because an unqualified call would find this method again
    // and recurse.
    void init() { CaixaPaymentByCodeFixture::init(); }
    void cleanup() { CaixaPaymentByCodeFixture::cleanup(); }

    // Three purchases handed in three ways, each confirmed through the dialog and printed on
    // the network printer; the first one again is answered from memory.
    void threePurchasesPrinted() {
        using namespace test_caixa_payment_by_code_detail;
        // The answer is built from the code that was asked for, so one handler serves all three
        // purchases. The number checked later in the confirmation is therefore the one the program
        // itself took out of the scanned text.
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest& request) {
            const QString code = request.query.queryItemValue(QStringLiteral("codigo"));
            return test::FakeResponse::json(200, purchaseJson(code));
        });
        // The payload is built instead of written out, so its length fields and closing checksum
        // fit its content. The order number sits in the last argument: VK5P4003 must come out as
        // 4003.
        const QString pixQr =
            buildPixEmvPayload(QStringLiteral("12345678909"), QStringLiteral("Joao Sucatas"), 1000.0,
                               QStringLiteral("CPF"), QStringLiteral("VK5P4003"));
        // Each pair holds what the reader delivers and the order number expected from it: a bare
        // number, a link whose authCode is followed by a fragment, and a PIX payload.
        const QList<QPair<QString, QString>> codes{
            {QStringLiteral("4001"), QStringLiteral("4001")},
            {QStringLiteral("https://v.example/cupom?authCode=4002#x"), QStringLiteral("4002")},
            {pixQr, QStringLiteral("4003")}};
        int round = 0;
        for (const auto& [code, number] : codes) {
            // The server and the printer keep what they received across rounds, so each round
            // compares with its own starting counts instead of fixed numbers.
            const int confirmsBefore = requestsTo("POST", kConfirm);
            const qint64 bytesBefore = m_printer->received().size();
            auto out = start(code);
            CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
            QVERIFY(dialog);
            (void)QTest::qWaitForWindowExposed(dialog);
            if (round == 0) shot(dialog, QStringLiteral("financial_dialog"));
            test::click(visibleButton(dialog, QStringLiteral("Confirmar")));
            VarkenDialog* question = waitVarken(QStringLiteral("Confirmação de pagamento"));
            QVERIFY(question);
            test::click(question->actionButton(QStringLiteral("Confirmar")));
            VarkenDialog* receipt = waitVarken(QStringLiteral("Imprimir cupom"));
            QVERIFY(receipt);
            if (round == 0) {
                (void)QTest::qWaitForWindowExposed(receipt);
                shot(receipt, QStringLiteral("receipt_question"));
            }
            test::click(receipt->actionButton(QStringLiteral("Imprimir")));
            // The result arrives after the receipt question is answered, so everything below sees
            // the finished payment.
            QVERIFY(waitFor([&] { return out->has_value(); }));
            QCOMPARE(*out, std::optional<R>(R::confirmed));
            QCOMPARE(requestsTo("POST", kConfirm), confirmsBefore + 1);
            // The last confirmation is this round's, since the count above grew by exactly one.
            // The number is searched with its quotation marks, so 4001 would not match inside a
            // longer number.
            const QString confirmBody =
                QString::fromUtf8(m_fx->server.requestsTo("POST", kConfirm).last().body);
            QVERIFY2(confirmBody.contains(QStringLiteral("\"") + number + QStringLiteral("\"")),
                     qPrintable(confirmBody));
            // Rounds count from 0, so after the first one a single closed connection is expected.
            // Waiting for the sender to close comes before the byte count, because data may still
            // be arriving until then.
            QVERIFY(m_printer->waitForClosedBySender(round + 1));
            QVERIFY(m_printer->received().size() > bytesBefore);
            QVERIFY(m_trace->snacks.contains(QStringLiteral("Cupom enviado para impressão.")));
            // The confirmed number must be remembered for the session. The repeated 4001 at the
            // end depends on this memory.
            QVERIFY(caixaPaymentConfirmedCodesThisSession().contains(number));
            ++round;
        }
        // The printer's bytes hold all the receipts of the loop one after another. Looking for
        // 4003 shows that the last one, read from the PIX payload, reached the paper as text.
        const QString printed = test::readEscPos(m_printer->received()).texts().join(QLatin1Char('\n'));
        QVERIFY2(printed.contains(QStringLiteral("4003")), qPrintable(printed));

        // Requests of every kind are counted, not just the confirmations. An unchanged total at
        // the end proves that the repeated code caused neither a lookup nor a second confirmation.
        const int before = static_cast<int>(m_fx->server.requests.size());
        auto again = start(QStringLiteral("4001"));
        VarkenDialog* paid = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(paid);
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(paid, QStringLiteral("Ana Souza")));
        test::click(paid->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return again->has_value(); }));
        QCOMPARE(*again, std::optional<R>(R::alreadyPaid));
        QCOMPARE(static_cast<int>(m_fx->server.requests.size()), before);
    }

    // The cashier's whole receipt with the keys alone, in both looks: the code typed on the
    // reader page and Enter; in the financial confirmation Tab walks in reading order, every
    // stop showing its ring and every control named, up to "Confirmar", and Enter on it
    // confirms; Enter takes the final question's "Confirmar", Escape leaves the receipt unprinted.
    void aReceiptByTheKeysAlone_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void aReceiptByTheKeysAlone() {
        using namespace test_caixa_payment_by_code_detail;
        QFETCH(QString, look);
        // A local object, so its destructor also runs when a failed QVERIFY returns early from the
        // slot. It has to exist before the look is changed.
        test::ScopedAppLook restore;
        test::applyLook(look);
        m_fx->server.onJson("GET", kLookup, 200, purchaseJson(QStringLiteral("4001")));
        // The desk's "Escanear QR Code" opens the reader page; the code is typed there.
        auto code = std::make_shared<std::optional<QString>>();
        QCoro::Task<std::optional<QString>> scan = AppQrScannerPage::scan(m_host.get());
        // The callback shares ownership of the optional, so it can still write there if the test
        // has already returned. A cancelled scan would store an empty value and the wait for
        // has_value below would run out.
        m_running.push_back(std::move(scan).then([code](std::optional<QString> read) { *code = read; }));
        AppQrScannerPage* reader = nullptr;
        QVERIFY(waitFor([&] { return (reader = test::openDialog<AppQrScannerPage>()) != nullptr; }));
        // A widget reports focus only while its window is active, so the window is awaited before
        // the field.
        QVERIFY(QTest::qWaitForWindowActive(reader));
        QVERIFY(waitFor([&] { return reader->field()->hasFocus(); }));
        QTest::keyClicks(reader->field(), QStringLiteral("4001"));
        QTest::keyClick(reader->field(), Qt::Key_Return);
        QVERIFY(waitFor([&] { return code->has_value(); }));
        // The first star goes through the shared pointer and the second through the optional. The
        // wait above guarantees that there is a value to read.
        auto out = start(**code);

        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The three areas are listed in reading order, left column, right column, footer, and the
        // Tab check receives them in that order. A missing area would be a null entry, which is
        // ruled out before the list is used.
        QList<QWidget*> regions;
        for (const char* name :
             {"caixaFinancialLeftColumn", "caixaFinancialRightColumn", "caixaFinancialFooter"})
            regions << dialog->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(!regions.contains(nullptr));
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_0"));
        QVERIFY(waitFor([&] { return QApplication::focusWidget() == value; }));
        // The walk from the dialog's first stop; the amount, where the dialog opens, is on the way.
        QStringList faults = test::tabChainFaults(dialog, regions) + test::unnamedControls(dialog);
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("caixaFinancialConfirm"));
        QVERIFY(confirm);
        QVERIFY2(confirm->isDefault(), "Confirmar is not the dialog's default button");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // From the amount to "Confirmar" with Tab only.
        value->setFocus(Qt::TabFocusReason);
        // The focus is read anew at each step because every Tab moves it. The limit of 40 turns a
        // chain that never reaches the button into a failed comparison below instead of an endless
        // loop.
        for (int i = 0; i < 40 && QApplication::focusWidget() != confirm; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), confirm);
        shot(dialog, QStringLiteral("keys_confirm_") + look);
        QTest::keyClick(confirm, Qt::Key_Return);
        VarkenDialog* question = waitVarken(QStringLiteral("Confirmação de pagamento"));
        QVERIFY(question);
        // The next key goes to whichever widget has the focus, so Enter has to wait until the
        // question's own button holds it.
        QVERIFY(waitFor([&] { return question->actionButton(QStringLiteral("Confirmar"))->hasFocus(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        VarkenDialog* receipt = waitVarken(QStringLiteral("Imprimir cupom"));
        QVERIFY(receipt);
        // No widget may have the focus yet when the receipt question appears. The dialog itself
        // then takes the key, since a key cannot be sent to a null widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : receipt, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        // Enter was pressed on two dialogs in a row, so exactly one confirmation shows that
        // neither key press was taken twice.
        const auto confirms = m_fx->server.requestsTo("POST", kConfirm);
        QCOMPARE(confirms.size(), 1);
        QVERIFY2(confirms.first().body.contains("\"4001\""), confirms.first().body.constData());
    }

    // The payment is already confirmed when printing begins, so a printer that cannot be reached
    // must change neither the result nor the first notice. Just the second notice and the log tell
    // of the failure.
    void printerDownKeepsConfirmed() {
        // With a scripted payload the financial step is answered at once, and the next thing to
        // appear is the receipt question.
        m_scripted = purchasePayload();
        printerAt(static_cast<quint16>(QUrl(test::closedAddress()).port()));
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        auto out = start(QStringLiteral("4000"));
        answerReceipt(QStringLiteral("Imprimir"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        QVERIFY(!test::openDialog<QDialog>());  // the overlay closed
        // Two notices in a fixed order: the success, then the printing failure. The wording of the
        // second is left open; it must be non-empty and must not claim that the receipt was sent.
        QCOMPARE(m_trace->snacks.size(), 2);
        QCOMPARE(m_trace->snacks.first(), QStringLiteral("Pagamento confirmado com sucesso"));
        QVERIFY(!m_trace->snacks.last().isEmpty());
        QVERIFY(m_trace->snacks.last() != QStringLiteral("Cupom enviado para impressão."));
        // The expected line stops at "err=" because the text after it comes from the failed
        // connection and is not fixed here.
        bool failed = false;
        for (const QString& line : test_caixa_payment_by_code_detail::logLines())
            failed |= line.startsWith(QStringLiteral("[caixa] impressao cupom: falhou order=4000 err="));
        QVERIFY(failed);
    }

    // "Visualizar": the roll-width receipt in the PDF preview.
    void previewShowsTheRollReceipt() {
        m_scripted = purchasePayload();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        // The server no longer has the order: the receipt is built from the payment alone.
        auto asked = std::make_shared<int>(0);
        // Just the first request is held, since the counter is 0 only then; later ones get their
        // 404 at once. Holding it keeps the busy overlay on screen long enough to examine. The
        // counter is shared because the handler stays registered after this function returns.
        m_fx->server.on("GET", "/api/orders/*", [asked](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(404, R"({"message":"nao encontrado"})");
            r.held = (*asked)++ == 0;
            return r;
        });
        auto out = start(QStringLiteral("4000"));
        answerReceipt(QStringLiteral("Visualizar"));
        QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 1; }));
        QDialog* busy = nullptr;
        // The overlay is looked for among the top-level windows by object name and must be
        // visible, so a hidden leftover does not count.
        QVERIFY(waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("caixaReceiptBusy") && w->isVisible())
                    busy = qobject_cast<QDialog*>(w);
            return busy != nullptr;
        }));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(busy, QStringLiteral("Preparando cupom...")));
        QTest::keyClick(busy, Qt::Key_Escape);  // it does not give way
        QVERIFY(busy->isVisible());
        shot(busy, QStringLiteral("busy"));
        // The overlay may be deleted once the request is released, which would leave the raw
        // pointer dangling. The guarded pointer turns null instead and can still be examined at
        // the end.
        const QPointer<QDialog> busyGuard(busy);
        m_fx->server.releaseHeld(0);
        CouponReceiptPreviewScreen* preview = nullptr;
        QVERIFY(
            waitFor([&] { return (preview = test::openDialog<CouponReceiptPreviewScreen>()) != nullptr; }));
        QCOMPARE(preview->title(), QStringLiteral("Cupom do pedido 4000"));
        // The roll receipt on screen as the printer prints it, on the prepared 80 mm format.
        QCOMPARE(preview->state().format, CouponFormat::mm80);
        // The preview opens before its content is ready, so the content is awaited before its
        // lines are read.
        QVERIFY(waitFor([&] { return preview->thermalView()->content().has_value(); }));
        QVERIFY(!preview->thermalView()->content()->lines.isEmpty());
        (void)QTest::qWaitForWindowExposed(preview);
        shot(preview, QStringLiteral("preview"));
        QVERIFY(!out->has_value());  // the road waits for the preview
        test::click(preview->backButton());
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        // Previewing must not send anything to the printer, not even open a connection.
        QCOMPARE(m_printer->connections(), 0);
        QVERIFY(!busyGuard || !busyGuard->isVisible());  // closed once, never left open
    }

    // Each row pairs an exception's text with the sentence shown to the cashier. The last row has
    // no recognisable cause and gets the general sentence.
    void unexpectedFailureMessages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("404")
            << "DioException: status code of 404"
            << "Número do pedido não encontrado. Confira o número no cupom (ou código legado "
               "antigo) e tente de novo.";
        QTest::newRow("processada") << "ja processada"
                                    << "Esta operação já foi processada.";
        QTest::newRow("socket")
            << "SocketException: refused"
            << "Não foi possível confirmar o pagamento agora. Verifique a conexão e tente "
               "novamente.";
        QTest::newRow("other") << "boom"
                               << "Não foi possível confirmar o pagamento. Tente novamente.";
    }
    void unexpectedFailureMessages() {
        QFETCH(QString, text);
        // Every row throws the same exception type, so the choice of sentence can rest on nothing
        // but the text it carries.
        const auto error = std::make_exception_ptr(std::runtime_error(text.toStdString()));
        QTEST(caixa_payment_by_code::mensagemErroCaixaPagamento(error), "message");
    }

    // The code dialog: a blank Enter does nothing, cancelling lifts the pause, a code goes to
    // the cash desk with a fresh "_scan" each time.
    void codeDialogRoutesToTheCashDesk() {
        // The dialog is not handed this navigator, yet its move is recorded here. The object must
        // therefore exist before the dialog is opened.
        test::RecordingNavigator navigator;
        m_running.push_back(openCupomScanToCaixa(m_host.get()));
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        QVERIFY(CupomWedgeDetector::paused());
        (void)QTest::qWaitForWindowExposed(dialog);
        QVERIFY(waitFor([&] { return dialog->field()->hasFocus(); }));
        // The field is still blank, so both ways of submitting, Enter and the button, must leave
        // the dialog open.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanOpen")));
        QVERIFY(dialog->isVisible());
        test::typeText(dialog->field(), QStringLiteral("4000"));
        shot(dialog, QStringLiteral("code_dialog"));
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QVERIFY(waitFor([&] { return navigator.gone.size() == 1; }));
        // Waited for separately, because the pause may be lifted only after the move has been
        // recorded.
        QVERIFY(waitFor([] { return !CupomWedgeDetector::paused(); }));
        const RouteLocation first(navigator.gone.first());
        QCOMPARE(first.path(), QStringLiteral("/caixa"));
        QCOMPARE(first.queryValue(QStringLiteral("authCode")),
                 std::optional<QString>(QStringLiteral("4000")));
        QVERIFY(first.queryValue(QStringLiteral("_scan")).has_value());

        // The clock is a fake one and moves when told to. It advances before the second move,
        // whose "_scan" must then differ from the first.
        m_clock->advance(5);
        test::await(navigateCupomScanToCaixaWithRouter(navigator, QStringLiteral("VK5P4000")));
        const RouteLocation second(navigator.gone.last());
        // The order number is the same as before, but this code also names a company: the 5 in
        // VK5P4000 has to arrive as pixTenant.
        QCOMPARE(second.queryValue(QStringLiteral("pixTenant")), std::optional<QString>(QStringLiteral("5")));
        QVERIFY(second.queryValue(QStringLiteral("_scan")) != first.queryValue(QStringLiteral("_scan")));

        // Cancelling: nothing happens and the pause is lifted.
        m_running.push_back(openCupomScanToCaixa(m_host.get()));
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        QVERIFY(CupomWedgeDetector::paused());
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanCancel")));
        QVERIFY(waitFor([] { return !CupomWedgeDetector::paused(); }));
        // Still the two moves made above, so cancelling added none.
        QCOMPARE(navigator.gone.size(), 2);
    }

    // The code dialog and the already-paid notice in the dark look.
    void darkLook() {
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        // The dialog is opened on its own here and its answer is dropped, so no navigation follows
        // from the typed code.
        QCoro::Task<std::optional<QString>> asked = showCupomScanToCaixaDialog(m_host.get());
        m_running.push_back(std::move(asked).then([](std::optional<QString>) {}));
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        (void)QTest::qWaitForWindowExposed(dialog);
        test::typeText(dialog->field(), QStringLiteral("4000"));
        shot(dialog, QStringLiteral("code_dialog_dark"));
        dialog->reject();
        // There is no lookup to pass, so the notice gets its details from this map alone.
        const QVariantMap info{{"confirmedBy", "Rui"}, {"nome_pix", "Conceição"}, {"number", "12"}};
        m_running.push_back(showCaixaAlreadyPaidDialog(m_host.get(), std::nullopt, info));
        VarkenDialog* paid = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(paid);
        (void)QTest::qWaitForWindowExposed(paid);
        shot(paid, QStringLiteral("already_paid_dark"));
        test::click(paid->actionButton(QStringLiteral("Entendi")));
    }

    // The order's photos from the financial dialog: every line's records in one gallery.
    void orderPhotosGallery() {
        // The order has two lines, but just the first carries an image record. The gallery must
        // show one slide and cope with a line that has no "imagens" member at all.
        m_fx->server.onJson("GET", "/api/orders/4000/details", 200,
                            R"([{"id":1,"material":"Cobre","imagens":[{"id":3,"tipo":"painel_balanca",)"
                            R"("content_url":"/api/x/3"}]},{"id":2,"material":"Latão"}])");
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("4000")));
        GaleriaItemPedidoDialog* gallery = nullptr;
        QVERIFY(waitFor([&] { return (gallery = test::openDialog<GaleriaItemPedidoDialog>()) != nullptr; }));
        QCOMPARE(gallery->slides().size(), 1);
        gallery->reject();

        // A number made of blanks counts as no number: the user gets a notice instead of a
        // gallery.
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("  ")));
        QVERIFY(waitFor([&] { return SnackBar::current(m_host.get()) != nullptr; }));
        QCOMPARE(SnackBar::current(m_host.get())->text(),
                 QStringLiteral("Pedido sem número para buscar imagens."));
    }

    void unrecognisedCodeIsNotRouted() {
        test::RecordingNavigator navigator;
        // No dialog opens on this path, so the task can simply be awaited to its end.
        test::await(navigateCupomScanToCaixa(m_host.get(), QStringLiteral("abc")));
        QVERIFY(navigator.gone.isEmpty());
        SnackBar* snack = SnackBar::current(m_host.get());
        QVERIFY(snack);
        QCOMPARE(
            snack->text(),
            QStringLiteral("Cupom/código não reconhecido. Use o número do pedido ou o QR PIX Varkendal."));
    }

    // With the program's services the dialog opens the payment over the current screen.
    void codeDialogWithServicesOpensThePayment() {
        // An answer without a payload is enough here, because the test ends once the financial
        // dialog has been asked for.
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        test::RecordingNavigator navigator;
        m_running.push_back(openCupomScanToCaixa(m_host.get(), container()));
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        test::typeText(dialog->field(), QStringLiteral("4000"));
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanOpen")));
        // This event shows that the typed code went through the lookup and reached the financial
        // step for order 4000.
        QVERIFY(waitFor([&] { return m_trace->events.contains(QStringLiteral("dialog:4000")); }));
        QVERIFY(navigator.gone.isEmpty());
        QVERIFY(waitFor([] { return !CupomWedgeDetector::paused(); }));
    }
};

// Registers the class with the test runner. The generated meta-object source is included after it
// because a Q_OBJECT class declared in a .cpp file needs its moc output in the same translation
// unit.
VK_TEST_CLASS(CaixaPaymentByCodeReceiptsTest)
#include "test_caixa_payment_by_code_receipts.moc"
