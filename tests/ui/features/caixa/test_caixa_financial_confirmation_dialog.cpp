/*
 * Opens the cash desk's financial confirmation dialog over a host window and works it as a cashier
 * would, by clicks and keys. open() starts the dialog's coroutine, which leaves its answer in
 * m_payload and then sets m_done, so the tests wait for m_done before reading the payload. The
 * data source answers from a test server, files come from a fake picker, and the clock stands
 * still unless a test moves it, which makes dates and key timing exact. A test that leaves early
 * is still tidied up, because cleanup() rejects open dialogs and waits for the task before it
 * drops the objects the task uses.
 */
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/screen_checks.h"
#include "support/slow_pipe.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/visible_widget_lookups.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/scanner_enter_guard.h"
#include "utils/scanner_pause_bridge.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vk;

namespace test_caixa_financial_confirmation_dialog_detail {

using test::showsLabel;
using test::visibleButton;

// The three amounts are equal, so nothing has been paid yet and the dialog proposes the full 300.
// The number 777 and paymentId 90 come back in the server paths of the upload test.
CashPaymentLookup saleLookup() {
    CashPaymentLookup p;
    p.kind = QStringLiteral("venda");
    p.number = QStringLiteral("777");
    p.name = QStringLiteral("Reciclagem Conceição Ltda");
    p.paymentId = 90;
    p.valorOriginal = 300;
    p.valorFinal = 300;
    p.valorPendente = 300;
    p.status = QStringLiteral("pendente");
    return p;
}

// Sets a clienteId but leaves valorPendente at its default, so the amount due comes from
// valorFinal.
CashPaymentLookup purchaseLookup() {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("501");
    p.name = QStringLiteral("João Sucatas");
    p.paymentId = 91;
    p.valorOriginal = 1000;
    p.valorFinal = 1000;
    p.status = QStringLiteral("pendente");
    p.clienteId = 7;
    return p;
}

// out and done are raw pointers and must outlive the task, which is why they point at members and
// not at locals. done is set last: once it is true, an empty out means that the dialog was
// cancelled, not that it is still open.
QCoro::Task<void> openInto(QWidget* host, CashPaymentLookup payment, CaixaFinancialDialogArgs args,
                           std::optional<CaixaFinancialConfirmPayload>* out, bool* done) {
    *out = co_await showCaixaFinancialConfirmationDialog(host, std::move(payment), std::move(args));
    *done = true;
}

VarkenDialog* waitVarken(const QString& title) {
    VarkenDialog* found = nullptr;
    test::waitFor([&] {
        found = test::openDialog<VarkenDialog>();
        return found && found->titleLabel()->text() == title;
    });
    // On a timeout, found can be a dialog with another title, so it is checked again and nullptr
    // is returned instead.
    return found && found->titleLabel()->text() == title ? found : nullptr;
}

// The marker for an absent field keeps it apart from one that was sent empty. If a name occurs
// twice, the first one wins.
QString field(const QList<test::ReceivedPart>& parts, const QString& name) {
    for (const test::ReceivedPart& part : parts)
        if (part.name == name) return QString::fromUtf8(part.data);
    return QStringLiteral("<none>");
}

}  // namespace test_caixa_financial_confirmation_dialog_detail

// One dialog runs at a time: m_payload, m_done and m_running belong to the latest open(). Slots
// that end in _data supply the rows for the slot of the same name, which runs once per row with
// init() and cleanup() around it.
class CaixaFinancialConfirmationDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_host;
    // A member that lives through the whole class and is handed to the dialog as a raw pointer;
    // init() empties it between tests. Its answers must be queued before the dialog asks for a
    // file.
    test::FakeFilePicker m_picker;
    // Filled by the dialog's task, which may outlive a failed test function.
    std::optional<CaixaFinancialConfirmPayload> m_payload;
    bool m_done = false;
    std::optional<QCoro::Task<void>> m_running;

    // The flags are cleared before the coroutine is created, because it starts running at once and
    // clearing them afterwards could wipe its result.
    void open(CashPaymentLookup payment, CaixaFinancialDialogArgs dialogArgs) {
        m_payload.reset();
        m_done = false;
        m_running.emplace(test_caixa_financial_confirmation_dialog_detail::openInto(
            m_host.get(), std::move(payment), std::move(dialogArgs), &m_payload, &m_done));
    }
    // Held from initTestCase() to cleanupTestCase(), so it spans every applyLook() call in
    // between.
    std::optional<test::ScopedAppLook> m_look;

    // Any name other than "dark" gives the light look.
    void applyLook(const QString& look) {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
    }
    // The dialog gets raw pointers to the data source and the picker, so it must be closed before
    // cleanup() resets m_fx. Callbacks such as onShowOrderImages stay at their defaults unless a
    // test sets them.
    CaixaFinancialDialogArgs args(bool caixaAberto = true) {
        CaixaFinancialDialogArgs a;
        a.caixaAberto = caixaAberto;
        a.creditOps = m_fx->dataSource.get();
        a.filePicker = &m_picker;
        return a;
    }
    CaixaFinancialConfirmationDialog* waitFinancialDialog() {
        CaixaFinancialConfirmationDialog* dialog = nullptr;
        test::waitFor(
            [&] { return (dialog = test::openDialog<CaixaFinancialConfirmationDialog>()) != nullptr; });
        // Checks on focus and visibility need a window that is really on screen. The result is
        // ignored, so a slow exposure does not fail the test at this point.
        if (dialog) (void)QTest::qWaitForWindowExposed(dialog);
        return dialog;
    }
    void shot(QWidget* widget, const QString& name) {
        test::grabToPng(widget, QStringLiteral("caixa_financial_") + name);
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        // This instant is what the sale's date button shows and what the payload carries when
        // nobody changes it.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_picker.answers.clear();
        m_picker.askedExtensions.clear();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void cleanup() {
        // Clears the scripted pickers here and not in the test that set them, since a failed check
        // leaves that test before its last lines.
        setDatePickerAnswerForTests({});
        setTimePickerAnswerForTests({});
        // A failed check returns from the test with its dialog still open, and the task could then
        // never finish.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // Passes at once for tests that opened no dialog. Otherwise the task has to end first, as
        // it writes to the members and may use m_fx, which is reset below.
        test::waitFor([this] { return !m_running || m_done; });
        m_running.reset();
        // Dialogs waiting for a deferred delete go now, while the host and the data source still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host.reset();
        m_fx.reset();
        m_clock.reset();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }

    // The cashier splits a sale's pending balance in two, attaches a PDF to the PIX part and
    // confirms; the proof then goes up tagged with the server's number of that part.
    void saleSplitInTwoWithAProof_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void saleSplitInTwoWithAProof() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        QFETCH(QString, look);
        applyLook(look);
        // The listener hears one call with true when the dialog opens and one with false when it
        // closes, which is compared near the end.
        QList<bool> heard;
        ScannerPauseBridge::setListener([&heard](bool paused) { heard << paused; });
        m_picker.answers << test::FakeFilePicker::pdf(QStringLiteral("pix_cliente.pdf"));

        open(saleLookup(), args());
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        QVERIFY(CupomWedgeDetector::paused());
        // The host is 1366 x 768: the height is 768 - 48 = 720, and the width stops at 980.
        QCOMPARE(dialog->size(), QSize(980, 720));
        QVERIFY(showsLabel(dialog, QStringLiteral("Confirmação financeira — Venda")));
        QVERIFY(visibleButton(dialog, QStringLiteral("10/03/2026 09:30")));
        QVERIFY(showsLabel(dialog, QStringLiteral("Máx.: R$ 300,00")));
        // The digital term belongs to purchases; the purchase test below expects the same button
        // to be there.
        QVERIFY(!visibleButton(dialog, QStringLiteral("✎  Termo digital")));
        shot(dialog, QStringLiteral("sale_open_") + look);

        // The fields' object names end in the zero-based index of the payment part.
        auto* value1 = dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_0"));
        QCOMPARE(value1->text(), QStringLiteral("300,00"));
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaAddPaymentPart")));
        auto* value2 = dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_1"));
        QVERIFY(value2 && value2->isVisible());
        // The first part already covers the full 300, so the new one is offered empty.
        QCOMPARE(value2->text(), QString());
        // Changing the first amount moves the remainder to the second part: 300 - 100 = 200.
        test::replaceText(value1, QStringLiteral("100"));
        QCOMPARE(value2->text(), QStringLiteral("200,00"));
        auto* method2 = dialog->findChild<QComboBox*>(QStringLiteral("caixa_pay_method_1"));
        // One key down moves from the preselected method to the next in the list.
        method2->setFocus();
        QTest::keyClick(method2, Qt::Key_Down);
        QCOMPARE(method2->currentText(), QStringLiteral("Dinheiro"));
        test::typeText(dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_sender_0")),
                       QStringLiteral("Conceição"));
        // 100 + 200 covers the pending 300, so nothing remains open.
        QVERIFY(showsLabel(dialog, QStringLiteral("Neste recebimento: R$ 300,00")));
        QVERIFY(showsLabel(dialog, QStringLiteral("Ficará pendente: R$ 0,00")));
        shot(dialog, QStringLiteral("sale_") + look);

        test::click(visibleButton(dialog, QStringLiteral("Confirmar")));
        // The first click opens this summary instead of ending the dialog; the payment is accepted
        // by the second "Confirmar".
        VarkenDialog* question = waitVarken(QStringLiteral("Confirmação de pagamento"));
        QVERIFY(question);
        QCOMPARE(question->chipLabel()->text(), QStringLiteral("Pedido 777"));
        QVERIFY(showsLabel(question, QStringLiteral("Tipo: venda")));
        QVERIFY(showsLabel(question, QStringLiteral("Cliente / fornecedor: Reciclagem Conceição Ltda")));
        QVERIFY(showsLabel(question, QStringLiteral("• PIX: R$ 100,00")));
        QVERIFY(showsLabel(question, QStringLiteral("• Dinheiro: R$ 200,00")));
        shot(question, QStringLiteral("final_question_") + look);
        test::click(question->actionButton(QStringLiteral("Confirmar")));

        // The proof is asked for after the summary is accepted, one question per part.
        VarkenDialog* proof = waitVarken(QStringLiteral("Comprovante de pagamento"));
        QVERIFY(proof);
        QVERIFY(showsLabel(proof, QStringLiteral("Deseja anexar comprovante para PIX (R$ 100,00)?")));
        QVERIFY(!visibleButton(dialog, QStringLiteral("Confirmar")));  // the progress ring instead
        test::click(proof->actionButton(QStringLiteral("Sim, anexar")));
        // The second question has the same title as the first, so waitVarken() could return the
        // one just answered. Comparing the pointer and the message makes sure that it is the new
        // one.
        QVERIFY(test::waitFor([&] {
            VarkenDialog* next = test::openDialog<VarkenDialog>();
            return next && next != proof && next->messageLabel() &&
                   next->messageLabel()->text() ==
                       QStringLiteral("Deseja anexar comprovante para Dinheiro (R$ 200,00)?");
        }));
        test::click(test::openDialog<VarkenDialog>()->actionButton(QStringLiteral("Nao")));
        QVERIFY(test::waitFor([&] { return m_done; }));

        QVERIFY(m_payload);
        // The payload carries the method codes, not the labels shown on screen, and keeps the
        // parts in the order of the form. The sender typed for the PIX part stays with that part.
        QCOMPARE(m_payload->paymentParts, (QList<CashConfirmationPart>{{"pix", 100.0, "Conceição", "", ""},
                                                                       {"dinheiro", 200.0, "", "", ""}}));
        // The cash part was answered with "Nao", so one proof is left and it belongs to PIX.
        QCOMPARE(m_payload->comprovantesPendentes.size(), 1);
        QCOMPARE(m_payload->comprovantesPendentes.first().metodo, QStringLiteral("pix"));
        QCOMPARE(m_payload->comprovantesPendentes.first().contentType, QStringLiteral("application/pdf"));
        QCOMPARE(m_payload->dataPagamento, QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        // Closing the dialog gives the scanner back to the rest of the application.
        QVERIFY(!CupomWedgeDetector::paused());
        QCOMPARE(heard, (QList<bool>{true, false}));

        // The server now lists four parts: two from before and the two just sent.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200,
                            R"({"partes":[{"parte":1},{"parte":2},{"parte":3},{"parte":4}]})");
        m_fx->server.onJson("POST", "/api/orders/777/attachments", 201, R"({"name":"pix_cliente.pdf"})");
        // The data source is passed twice because it fills two roles in this call. The function
        // also needs to know how many parts were just sent, to find them in the server's list.
        const auto outcome = test::await(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
            *m_fx->dataSource, *m_fx->dataSource, QStringLiteral("777"), 90,
            static_cast<int>(m_payload->paymentParts.size()), m_payload->comprovantesPendentes));
        QVERIFY(outcome.notUploaded.isEmpty());
        const auto uploads = m_fx->server.requestsTo("POST", "/api/orders/777/attachments");
        // One request, because the cash part has no proof.
        QCOMPARE(uploads.size(), 1);
        const auto parts = test::multipartParts(uploads.first());
        // The server lists 4 parts and 2 were just sent, so 4 - 2 = 2 are older and the new ones
        // are 3 and 4. PIX was the first of the two, hence "3" and not its position in the form.
        QCOMPARE(field(parts, QStringLiteral("parte")), QStringLiteral("3"));
        QCOMPARE(field(parts, QStringLiteral("metodo")), QStringLiteral("pix"));
        QCOMPARE(field(parts, QStringLiteral("file")), QString::fromLatin1("%PDF-1.4\n%fake\n"));
    }

    // A proof of payment on a slow share: the dialog says it is reading and goes on answering,
    // and the proof is kept whole once it comes; one past the cap is refused with its size and
    // the confirmation goes on without it. Seen in both looks.
    void aProofOnASlowShareOrPastTheCap_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("pastTheCap");
        // In the slow rows the pipe holds the bytes back until the test releases them; the last
        // row uses a real file that is too big.
        QTest::newRow("slow, light") << "light" << false;
        QTest::newRow("slow, dark") << "dark" << false;
        QTest::newRow("past the cap") << "light" << true;
    }
    void aProofOnASlowShareOrPastTheCap() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        QFETCH(QString, look);
        QFETCH(bool, pastTheCap);
        applyLook(look);
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("scan.pdf"));
        QFile bigFile(big);
        QVERIFY(bigFile.open(QIODevice::WriteOnly));
        // One byte above the cap: 20 x 1024 x 1024 = 20971520, plus 1. resize() sets the length
        // without the test having to write the contents.
        QVERIFY(bigFile.resize(20LL * 1024 * 1024 + 1));
        bigFile.close();
        test::SlowPipe pipe;
        QVERIFY(pipe.isValid());
        m_picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("na_rede.pdf"),
                                                         pastTheCap ? big : pipe.path());

        open(saleLookup(), args());
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        // The label exists from the start and is hidden, so the same pointer serves for both
        // checks on its visibility.
        auto* reading = dialog->findChild<QLabel*>(QStringLiteral("caixaProofReading"));
        QVERIFY(reading && !reading->isVisible());
        if (pastTheCap) {
            // A second part keeps the dialog open past the refusal, asking about that one.
            test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaAddPaymentPart")));
            test::replaceText(dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_0")),
                              QStringLiteral("100"));
            auto* method2 = dialog->findChild<QComboBox*>(QStringLiteral("caixa_pay_method_1"));
            // The second part becomes cash, so its question can be told from the first by the word
            // "Dinheiro".
            method2->setFocus();
            QTest::keyClick(method2, Qt::Key_Down);
        }
        test::click(visibleButton(dialog, QStringLiteral("Confirmar")));
        VarkenDialog* question = waitVarken(QStringLiteral("Confirmação de pagamento"));
        QVERIFY(question);
        test::click(question->actionButton(QStringLiteral("Confirmar")));
        VarkenDialog* proof = waitVarken(QStringLiteral("Comprovante de pagamento"));
        QVERIFY(proof);
        test::click(proof->actionButton(QStringLiteral("Sim, anexar")));

        if (pastTheCap) {
            // The second question turning up shows that the refused file did not end the
            // confirmation.
            QVERIFY(test::waitFor([&] {
                VarkenDialog* next = test::openDialog<VarkenDialog>();
                return next && next->messageLabel() &&
                       next->messageLabel()->text().contains(QStringLiteral("Dinheiro"));
            }));
            // The notice is looked up on the dialog, not on the host window behind it.
            SnackBar* snack = SnackBar::current(dialog);
            QVERIFY(snack);
            QCOMPARE(snack->text(), QStringLiteral("O arquivo tem mais de 20 MB."));
            QVERIFY(!reading->isVisible());
            test::click(test::openDialog<VarkenDialog>()->actionButton(QStringLiteral("Nao")));
            QVERIFY(test::waitFor([&] { return m_done; }));
            QVERIFY(m_payload);
            // The refused file leaves no trace in the payload, not even an empty entry.
            QVERIFY(m_payload->comprovantesPendentes.isEmpty());
            return;
        }
        // Reading starts some turns of the event loop after the click, so the label has to be
        // waited for.
        QVERIFY(test::waitFor([&] { return reading->isVisible(); }));
        QCOMPARE(reading->text(), QStringLiteral("Lendo o arquivo..."));
        shot(dialog, QStringLiteral("proof_reading_") + look);
        QVERIFY(test::lowContrastTexts(dialog).isEmpty());
        // Still answering while the file has not come: its fields take keys.
        QVERIFY(test::eventLoopAnswers());
        auto* sender = dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_sender_0"));
        test::typeText(sender, QStringLiteral("Rede"));
        QCOMPARE(sender->text(), QStringLiteral("Rede"));
        // The pipe has delivered nothing yet, so a finished dialog here would mean that it went on
        // without the proof.
        QVERIFY(!m_done);
        // From here the read can complete, and the dialog closes by itself because there is one
        // part and no further question.
        pipe.release(QByteArrayLiteral("%PDF-1.4\n%na rede\n"));
        QVERIFY(test::waitFor([&] { return m_done; }));
        QVERIFY(m_payload);
        QCOMPARE(m_payload->comprovantesPendentes.size(), 1);
        // Comparing the bytes, not just the count, would catch a proof cut short by a read that
        // stopped at the first delay.
        QCOMPARE(m_payload->comprovantesPendentes.first().bytes, QByteArrayLiteral("%PDF-1.4\n%na rede\n"));
    }

    // A purchase's layout, an error above the buttons, and the cancel road.
    void purchaseShowsTheErrorAboveTheButtons_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void purchaseShowsTheErrorAboveTheButtons() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        QFETCH(QString, look);
        applyLook(look);
        open(purchaseLookup(), args());
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        QVERIFY(showsLabel(dialog, QStringLiteral("Confirmação financeira — Compra")));
        QVERIFY(showsLabel(dialog, QStringLiteral("Formas de pagamento")));
        QVERIFY(visibleButton(dialog, QStringLiteral("✎  Termo digital")));
        // A purchase has neither the payment date button nor the sender field, so these lookups
        // must find nothing. The help label does exist and is merely hidden.
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("caixaPaymentDateTime")));
        QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_sender_0")));
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("caixa_pay_help_0"))->isVisible());

        auto* discount = dialog->findChild<QLineEdit*>(QStringLiteral("caixaDescontoValor"));
        // With a single part the amount follows the discount as it is typed: 1000 - 100 = 900.
        test::typeText(discount, QStringLiteral("100"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_0"))->text(),
                 QStringLiteral("900,00"));
        QVERIFY(showsLabel(dialog, QStringLiteral("(-) Desconto comercial: R$ 100,00")));
        QVERIFY(showsLabel(dialog, QStringLiteral("= Valor final: R$ 900,00")));
        test::click(visibleButton(dialog, QStringLiteral("Confirmar")));
        // A discount needs a reason, and the check runs before the summary, so the message stands
        // in the form and no question opens.
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("caixaFinancialError"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Informe o motivo do desconto comercial."));
        QVERIFY(!test::openDialog<VarkenDialog>());
        // One part is there from the start and three more make four, after which the button for
        // adding is hidden.
        for (int i = 0; i < 3; ++i)
            test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaAddPaymentPart")));
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("caixaAddPaymentPart"))->isVisible());
        shot(dialog, QStringLiteral("purchase_error_") + look);

        test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaFinancialCancel")));
        QVERIFY(test::waitFor([&] { return m_done; }));
        // Once m_done is true, the empty payload means cancelled. The detector must be running
        // again on this way out too, as it is after a confirmation.
        QVERIFY(!m_payload);
        QVERIFY(!CupomWedgeDetector::paused());
    }

    // With the desk closed, cash is absent from the methods. The lists are compared in order, so
    // moving an entry fails the test as well as adding one.
    void closedCashDeskOffersThreeMethods() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        open(purchaseLookup(), args(false));
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        QVERIFY(showsLabel(dialog, QStringLiteral("Caixa fechado: permitido apenas PIX ou transferência.")));
        auto* method = dialog->findChild<QComboBox*>(QStringLiteral("caixa_pay_method_0"));
        QStringList labels;
        for (int i = 0; i < method->count(); ++i) labels << method->itemText(i);
        QCOMPARE(labels, (QStringList{"PIX", "Transferência", "Cheque"}));
        // The close button ends the dialog like the cancel button does, with no payload.
        test::click(dialog->findChild<QWidget*>(QStringLiteral("caixaFinancialClose")));
        QVERIFY(test::waitFor([&] { return m_done; }));
        QVERIFY(!m_payload);
    }

    // The dialog takes the window's height less 48, but never less than 420: on a short window
    // the form keeps room for its columns.
    void aShortWindowKeepsTheDialogsFloor_data() {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("dialogHeight");
        // 768 - 48 = 720 and 468 - 48 = 420, which is exactly the floor; 400 - 48 = 352 is below
        // it and is raised to 420.
        QTest::newRow("768") << 768 << 720;
        QTest::newRow("468") << 468 << 420;
        QTest::newRow("400") << 400 << 420;
    }
    void aShortWindowKeepsTheDialogsFloor() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        QFETCH(int, windowHeight);
        QFETCH(int, dialogHeight);
        // The host is resized before open(), since the dialog takes its height from the window it
        // opens over.
        m_host->resize(1366, windowHeight);
        open(purchaseLookup(), args());
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->height(), dialogHeight);
        test::click(dialog->findChild<QWidget*>(QStringLiteral("caixaFinancialClose")));
        QVERIFY(test::waitFor([&] { return m_done; }));
    }

    // On a small screen at a large scale (1366 x 768 at 200 % leaves some 683 x 368) the frame
    // keeps to the screen, its body scrolling, so that "Confirmar" stays on it.
    void theFrameKeepsToTheScreen_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("frame");
        // The height is 736 - 48 = 688, and the width is held at 980 although the window has 1366.
        QTest::newRow("1366x768 at 100 %") << QSize(1366, 736) << QSize(1366, 736) << QSize(980, 688);
        // 368 - 48 = 320 would be raised to the floor of 420, but the screen is 368 high and has
        // the last word. The width is the window's 683, below the usual 980.
        QTest::newRow("1366x768 at 200 %") << QSize(683, 368) << QSize(683, 368) << QSize(683, 368);
        // 400 - 48 = 352 is raised to 420, and this time the screen has room for it, so the frame
        // is taller than its window.
        QTest::newRow("a short window on a tall screen")
            << QSize(1366, 400) << QSize(1920, 1040) << QSize(980, 420);
        // A default QSize is invalid and sets no limit, so the floor of 420 stands even though the
        // window is 368 high.
        QTest::newRow("no screen known") << QSize(683, 368) << QSize() << QSize(683, 420);
    }
    void theFrameKeepsToTheScreen() {
        QFETCH(QSize, window);
        QFETCH(QSize, screen);
        QFETCH(QSize, frame);
        // The size is computed by a static function, so this test opens no dialog and leaves
        // m_running empty.
        QCOMPARE(CaixaFinancialConfirmationDialog::dialogSize(window, screen), frame);
    }

    // The cashier's hands are on the amount: the dialog opens with the first part's value
    // focused, never on the close button, and typing replaces the proposed amount.
    void opensWithTheFirstAmountFocused_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale") << true;
        QTest::newRow("purchase") << false;
    }
    void opensWithTheFirstAmountFocused() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        QFETCH(bool, sale);
        open(sale ? saleLookup() : purchaseLookup(), args());
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_0"));
        QVERIFY(value);
        // Focus arrives through the event loop, some time after the dialog is shown.
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == value; }));
        // The keys go in without selecting anything first. The field reads "120" alone only if the
        // dialog had already selected the proposed amount.
        QTest::keyClicks(value, QStringLiteral("120"));
        QCOMPARE(value->text(), QStringLiteral("120"));
        // The dialog is still open, so it is rejected here and its task is waited for before the
        // test ends.
        dialog->reject();
        QVERIFY(test::waitFor([&] { return m_done; }));
    }

    // A barcode burst ended by Enter lands in the amount: the guard puts the amount back, the
    // dialog holds exactly what the field shows, and the Enter presses nothing.
    void scannerBurstIntoTheAmountKeepsWhatItShows() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        // The guard is a single shared instance, so it is reset before use and again at the end,
        // to keep its key history out of other tests.
        ScannerEnterGuard::instance().resetForTests();
        ScannerEnterGuard::instance().ensureAttached();
        CashPaymentLookup payment = saleLookup();
        payment.valorOriginal = payment.valorFinal = payment.valorPendente = 935;
        // Counts how often the order's images are opened. An Enter that reached a button of the
        // dialog could raise it.
        int imagesOpened = 0;
        CaixaFinancialDialogArgs a = args();
        a.onShowOrderImages = [&imagesOpened]() -> QCoro::Task<void> {
            ++imagesOpened;
            co_return;
        };
        open(payment, a);
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("caixa_pay_value_0"));
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == value; }));
        // Selecting first makes the typed amount replace the proposed one.
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("935.00"));
        m_clock->advance(1000);  // a person's pause before the scanner fires
        // The controller holds the text as typed, with its point, and does not rewrite it as
        // "935,00".
        QCOMPARE(dialog->controller().state().slots[0].value, QStringLiteral("935.00"));
        // Eight keys 20 apart on the fake clock, far quicker than a person types, and then Enter.
        // Since the clock moves by hand, the gaps are the same on a slow machine.
        for (const QChar c : QStringLiteral("7VQ2E396")) {
            QTest::keyClick(value, c.toLatin1());
            m_clock->advance(20);
        }
        QTest::keyClick(value, Qt::Key_Return);
        // The amount typed before the burst is back, without any of the code's characters.
        QCOMPARE(value->text(), QStringLiteral("935.00"));
        // Field and state are compared with each other, because restoring the text alone could
        // leave the controller with the scanned characters and confirm another amount than the one
        // shown.
        QCOMPARE(dialog->controller().state().slots[0].value, value->text());
        QVERIFY(showsLabel(dialog, QStringLiteral("Neste recebimento: R$ 935,00")));
        QVERIFY(showsLabel(dialog, QStringLiteral("Ficará pendente: R$ 0,00")));
        // Lets a click or action that was merely queued run before the counter is read.
        QCoreApplication::processEvents();
        QCOMPARE(imagesOpened, 0);
        QVERIFY(dialog->isVisible());

        // A person's Enter in the amount presses nothing either.
        m_clock->advance(1000);
        QTest::keyClick(value, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(imagesOpened, 0);
        QVERIFY(dialog->isVisible());
        dialog->reject();
        QVERIFY(test::waitFor([&] { return m_done; }));
        ScannerEnterGuard::instance().resetForTests();
    }

    void saleDateAndTimePickers() {
        using namespace test_caixa_financial_confirmation_dialog_detail;
        // Both pickers are replaced by functions that answer at once, so no picker window has to
        // be driven.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 3, 8); });
        setTimePickerAnswerForTests([](QTime) { return QTime(17, 5); });
        open(saleLookup(), args());
        CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
        QVERIFY(dialog);
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaPaymentDateTime")));
        // The button joins the two answers, 8 March and 17:05. The change is waited for because
        // the pickers are answered in the dialog's own asynchronous steps.
        QVERIFY(test::waitFor(
            [&] { return visibleButton(dialog, QStringLiteral("08/03/2026 17:05")) != nullptr; }));
        dialog->reject();
        QVERIFY(test::waitFor([&] { return m_done; }));
    }
};

// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
VK_TEST_CLASS(CaixaFinancialConfirmationDialogTest)
#include "test_caixa_financial_confirmation_dialog.moc"
