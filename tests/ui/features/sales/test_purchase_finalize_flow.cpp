/*
 * Runs finalizePurchase() on a real PurchaseSection and trading controller, with the questions,
 * the dialog, the gate, the submission and the receipt answered by a script. A Run object is
 * shared between a row and the scripted services: the row sets where the run stops and what fails,
 * and the services record their calls in it. Rows fill the controller, call press(), wait until
 * idle() holds, and then compare the steps, the notice and what is left on the desk. The last row
 * sends the purchase to the fake server instead, to destroy the tab while the answer is out.
 */
#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_finalize_flow.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/pix_cadastro_gate.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace test_purchase_finalize_flow_detail {

// Delivers queued events, with further rounds for those that earlier handlers post. It waits for
// no condition, so a result that may come later still needs test::waitFor.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Where the scripted run stops, and what every part answered or was asked.
struct Run {
    QString stopAt;  // the step that refuses; empty: nothing refuses
    // Names of the parts in the order they were called. Rows compare the whole list, so a skipped,
    // repeated or misplaced step shows up.
    QStringList steps;
    QList<FinalizePurchaseInput> submitted;
    QList<CupomRequest> printed;
    QList<CupomRequest> previewed;
    // The request is recorded before the failure is thrown, so a row can wait for printed in both
    // cases.
    bool printFails = false;
    bool extrasFail = false;  // the receipt's header read fails after the purchase is stored
    ReceiptPreference receipt = ReceiptPreference::printReceipt;
    // Payee that the finalize dialog answers. Its id goes out with the submission and its key onto
    // the printed receipt.
    std::optional<PixInfo> payee;
    // Called inside the submission before it answers, so a row can change the screen while the
    // purchase is under way.
    std::function<void()> duringSubmit;
    // Passed on as the receipt's authentication code; a value here adds the "Código legado" part
    // to the notice.
    std::optional<QString> headerCode;
    bool holdChecklist = false;  // the checklist answers on a later turn of the event loop
    bool realSubmit = false;     // the purchase goes to the server through the trading controller
};

// Builds services that note their step in run and then answer according to stopAt. Each lambda
// holds its own shared pointer, so the Run stays alive with the services. A coroutine lambda reads
// its captures from the lambda object, so the services must live until the step has finished.
PurchaseFinalizeFlowServices scripted(std::shared_ptr<Run> run) {
    PurchaseFinalizeFlowServices s;
    s.restricted = [] { return false; };
    s.confirmMix = [run](QWidget*, QString) -> QCoro::Task<bool> {
        run->steps << QStringLiteral("mix");
        // The step refuses only when stopAt names it; with any other value the run goes on, so one
        // text selects a single stopping point.
        co_return run->stopAt != QLatin1String("mix");
    };
    s.confirmDivergence = [run](QWidget*, SalesState) -> QCoro::Task<bool> {
        run->steps << QStringLiteral("divergence");
        co_return run->stopAt != QLatin1String("divergence");
    };
    s.checklist = [run](PurchaseSection&) -> QCoro::Task<bool> {
        run->steps << QStringLiteral("checklist");
        // Sleeping on the replaceable clock suspends the run until a row moves the fake time,
        // which leaves room for a second press.
        if (run->holdChecklist) co_await Clock::instance().sleep(1);
        co_return run->stopAt != QLatin1String("checklist");
    };
    s.dialog = [run](PurchaseSection&, SalesState,
                     std::optional<PixInfo>) -> QCoro::Task<std::optional<FinalizePurchaseResult>> {
        run->steps << QStringLiteral("dialog");
        // No result means that the user closed the dialog; the run must end there without reaching
        // the gate.
        if (run->stopAt == QLatin1String("dialog")) co_return std::nullopt;
        FinalizePurchaseResult r;
        r.receiptPreference = run->receipt;
        r.pixInfo = run->payee;
        // A fixed date keeps the rows independent of the day they run on.
        r.purchaseDateTime = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        co_return r;
    };
    s.gate = [run](PurchaseSection&, FinalizePurchaseResult) -> QCoro::Task<PixCadastroGateOutcome> {
        run->steps << QStringLiteral("gate");
        // The gate can stop the run in three ways, each with its own notice, so stopAt uses a
        // separate text for each. Any other value lets the purchase proceed.
        if (run->stopAt == QLatin1String("gate cancelled")) co_return PixCadastroGateOutcome::cancelled;
        if (run->stopAt == QLatin1String("gate updated")) co_return PixCadastroGateOutcome::returnToFinalize;
        if (run->stopAt == QLatin1String("gate failed")) co_return PixCadastroGateOutcome::failed;
        co_return PixCadastroGateOutcome::proceed;
    };
    // With realSubmit the service stays unset and the flow falls back to the trading controller.
    // The choice is made when the services are built, so the flag must be set before press().
    if (!run->realSubmit)
        s.submit = [run](FinalizePurchaseInput input) -> QCoro::Task<OrderSubmissionResult> {
            run->steps << QStringLiteral("submit");
            run->submitted << input;
            if (run->duringSubmit) run->duringSubmit();
            // The two failures differ on purpose: the message of a submission exception reaches
            // the user as it is, while any other exception gives the general text and "boom" is
            // not shown.
            if (run->stopAt == QLatin1String("refused"))
                throw SalesSubmissionException(QStringLiteral("Servidor recusou."));
            if (run->stopAt == QLatin1String("crash")) throw std::runtime_error("boom");
            OrderSubmissionResult r;
            r.orderNumber = 77;
            r.total = 70;
            r.itemCount = 1;
            r.type = QStringLiteral("purchase");
            co_return r;
        };
    s.extras = [run](qint64) -> QCoro::Task<CouponExtras> {
        // Thrown after the submission has answered, so the purchase is already stored when
        // preparing the receipt fails.
        if (run->extrasFail) throw std::runtime_error("cabeçalho");
        CouponExtras e;
        e.authenticationCode = run->headerCode;
        co_return e;
    };
    s.print = [run](CupomRequest request) -> QCoro::Task<void> {
        run->printed << request;
        if (run->printFails) throw std::runtime_error("impressora");
        co_return;
    };
    // Always chooses the A4 form, so a preview ends in previewA4, where the request is recorded.
    s.askPreview = [](QWidget*) -> QCoro::Task<std::optional<PreviewReceiptChoice>> {
        co_return PreviewReceiptChoice::pdfA4;
    };
    s.previewA4 = [run](QWidget*, CupomRequest request, QString) -> QCoro::Task<void> {
        run->previewed << request;
        co_return;
    };
    return s;
}

// A payee that is already registered, with an id and a complete e-mail key. Rows look for id 31 in
// the submission and for the key on the printed receipt.
PixInfo payee() {
    PixInfo p;
    p.id = 31;
    p.name = QStringLiteral("Maria");
    p.type = pix_labels::email;
    p.key = QStringLiteral("maria@x.com");
    return p;
}

}  // namespace test_purchase_finalize_flow_detail

// "Compra" on a real purchase tab over the trading controller, with the dialogs, the gate, the
// submission and the receipt scripted.
class PurchaseFinalizeFlowTest : public QObject {
    Q_OBJECT

    // The notices' time on screen runs on this clock, so a starved machine cannot see a notice
    // go before the row reads it; the checklist's held answer waits on it too.
    std::unique_ptr<test::FakeClock> m_clock;
    // The tab keeps a raw pointer to this harness's controller, so the harness must be destroyed
    // after the window.
    std::unique_ptr<test::SalesHarness> m_h;
    std::unique_ptr<QWidget> m_window;
    // Not owned here: the layout makes m_window its parent, and resetting the window deletes it.
    PurchaseSection* m_tab = nullptr;
    // Replaced by build() for each row, so no step or setting carries over.
    std::shared_ptr<test_purchase_finalize_flow_detail::Run> m_run;

    // Puts the section into a shown window with a signed-in operator. Needs m_h from init(). The
    // finalize service reads m_run when it is called, so it sees what the row has set by then.
    void build() {
        namespace d = test_purchase_finalize_flow_detail;
        m_run = std::make_shared<d::Run>();
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        PurchaseSection::Services services;
        services.sales = m_h->controller.get();
        services.currentUser = [] { return test::signedInOperator(); };
        services.finalize = [this](PurchaseSection& tab) {
            // The coroutine is spawned with the tab as its context, as press() does, so the
            // section's own request to finalize runs the same script.
            spawn(&tab, finalizePurchase(&tab, nullptr, test_purchase_finalize_flow_detail::scripted(m_run)));
        };
        m_tab = new PurchaseSection(std::move(services));
        column->addWidget(m_tab);
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        d::settle();
    }
    QString snack() const { return vk::test::snackText(m_tab); }
    // Starts a run without waiting for it. The script is built from m_run at this moment, so
    // stopAt, payee and the other settings belong before the call.
    void press() {
        spawn(m_tab, finalizePurchase(m_tab, nullptr, test_purchase_finalize_flow_detail::scripted(m_run)));
    }
    // Both flags have to be down: one covers the whole finalization, the other the submission. It
    // reads m_tab, so it cannot be used once the tab is destroyed.
    bool idle() const {
        return !m_tab->controller().state().finalizeInProgress && !m_tab->controller().state().submitting;
    }

  private Q_SLOTS:
    // The clock comes first so that the harness and the tab already work with fake time when they
    // are created; cleanup() removes it last.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_h = std::make_unique<test::SalesHarness>();
        build();
    }
    // The window goes first because the tab uses the controller. Objects waiting for deferred
    // deletion are then destroyed while the harness still exists.
    void cleanup() {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_h.reset();
        m_clock.reset();
    }

    // Each row names the refusing step, the notice expected for it and the full list of steps up
    // to it. An empty message means that no notice is checked.
    void stopsAtEachStep_data() {
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("steps");
        // Common start of the later rows: the dialog comes fourth, so a stop at the gate adds one
        // step and a failed submission adds two.
        const QStringList upToDialog{"mix", "divergence", "checklist", "dialog"};
        QTest::newRow("client question") << "mix"
                                         << "" << QStringList{"mix"};
        QTest::newRow("divergence")
            << "divergence"
            << "Finalização cancelada. Confirme a divergência de preços para continuar."
            << QStringList{"mix", "divergence"};
        QTest::newRow("checklist") << "checklist"
                                   << "Finalização cancelada na etapa de conferência."
                                   << QStringList{"mix", "divergence", "checklist"};
        QTest::newRow("dialog") << "dialog"
                                << "Finalização cancelada." << upToDialog;
        QTest::newRow("gate cancelled")
            << "gate cancelled"
            << "Finalização cancelada: atualize o cadastro Conta/PIX." << (upToDialog + QStringList{"gate"});
        QTest::newRow("gate updated")
            << "gate updated"
            << "Cadastro Conta/PIX atualizado. Toque em Finalizar compra para continuar."
            << (upToDialog + QStringList{"gate"});
        QTest::newRow("gate failed") << "gate failed" << kPixCadastroGateFailedMessage
                                     << (upToDialog + QStringList{"gate"});
        QTest::newRow("submission refused")
            << "refused"
            << "Servidor recusou." << (upToDialog + QStringList{"gate", "submit"});
        QTest::newRow("other error") << "crash"
                                     << "Falha ao finalizar compra."
                                     << (upToDialog + QStringList{"gate", "submit"});
    }
    void stopsAtEachStep() {
        QFETCH(QString, stopAt);
        QFETCH(QString, message);
        QFETCH(QStringList, steps);
        // Line, supplier and client are all set, so the run can end only at the step that the row
        // names.
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        m_h->controller->selectSupplier(QStringLiteral("Joao"));
        m_h->controller->selectClient(QStringLiteral("Ana"));
        m_run->stopAt = stopAt;
        m_run->payee = test_purchase_finalize_flow_detail::payee();
        press();
        QVERIFY(test::waitFor([&] { return idle(); }));
        test_purchase_finalize_flow_detail::settle();
        QCOMPARE(m_run->steps, steps);
        // The notice follows the last step's answer, which a busy machine may deliver a
        // few event rounds after the run went idle.
        if (!message.isEmpty()) {
            // The result of the wait is ignored; the comparison after it fails with both texts
            // printed, which tells more than a timed-out wait.
            test::waitFor([&] { return snack() == message; });
            QCOMPARE(snack(), message);
        }
        // Whatever stopped the run, a refused submission included, the line stays so the operator
        // can try again.
        QCOMPARE(m_h->controller->state().purchases.size(), 1);
    }

    // An empty purchase is turned away with a notice before the first question, so the list of
    // steps stays empty.
    void noLines() {
        press();
        QVERIFY(test::waitFor([&] { return idle(); }));
        QCOMPARE(snack(), QStringLiteral("Nenhum item de compra cadastrado."));
        QVERIFY(m_run->steps.isEmpty());
    }

    void doublePress() {
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        // The first run ends at the dialog, so the row needs no submission and can simply count
        // how often the dialog was reached.
        m_run->stopAt = QStringLiteral("dialog");
        m_run->holdChecklist = true;
        // The first run waits in the checklist while the second press arrives.
        press();
        // The second press must be refused while the first run is still suspended; otherwise two
        // runs could register the same purchase.
        press();
        QCOMPARE(snack(), QStringLiteral("Aguarde: finalização em andamento."));
        // The wait is given the fake clock because the checklist sleeps on it; without moving that
        // clock the first run would never go on.
        QVERIFY(test::waitFor([&] { return idle(); }, m_clock.get()));
        QCOMPARE(m_run->steps.count(QStringLiteral("dialog")), 1);
    }

    // A failed print still reports the purchase as registered and only drops the sentence about
    // the receipt. An empty headerCode stands for a header without a code.
    void registersPrintsAndEmptiesTheTab_data() {
        QTest::addColumn<bool>("printFails");
        QTest::addColumn<QString>("headerCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("printed")
            << false << ""
            << "Compra registrada com sucesso (pedido 77). Comprovante enviado para impressão.";
        QTest::newRow("legacy code")
            << false << "AB9"
            << "Compra registrada com sucesso (pedido 77). Código legado: AB9. Comprovante "
               "enviado para impressão.";
        QTest::newRow("print failed") << true << ""
                                      << "Compra registrada com sucesso (pedido 77).";
    }
    void registersPrintsAndEmptiesTheTab() {
        QFETCH(bool, printFails);
        QFETCH(QString, headerCode);
        QFETCH(QString, message);
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        // A sale line lies beside the purchase, to show that neither the receipt nor the emptying
        // touches the other side of the desk.
        m_h->controller->addSaleLine(QStringLiteral("Latão"), 12, 1, 20);
        m_tab->controller().setLinkedWeigherCode(QStringLiteral("BA-1"));
        m_run->payee = test_purchase_finalize_flow_detail::payee();
        m_run->printFails = printFails;
        if (!headerCode.isEmpty()) m_run->headerCode = headerCode;
        press();
        // Waits for the print request as well as for idle(), since the checks below read the first
        // entry of printed.
        QVERIFY(test::waitFor([&] { return idle() && !m_run->printed.isEmpty(); }));
        test_purchase_finalize_flow_detail::settle();
        QCOMPARE(m_run->submitted.size(), 1);
        // Id 31 of the payee chosen in the dialog is what links the submitted purchase to the
        // payment record.
        QCOMPARE(m_run->submitted.first().pagamentoId, std::optional<qint64>(31));
        QCOMPARE(m_run->submitted.first().balanceiroCodigo, std::optional<QString>(QStringLiteral("BA-1")));
        const CupomRequest& request = m_run->printed.first();
        QCOMPARE(request.documentType, std::optional<CupomDocumentoTipo>(CupomDocumentoTipo::compra));
        // The flow leaves the paper format open and does not choose one itself.
        QCOMPARE(request.format, std::optional<CouponFormat>());
        // One line only: the copper purchase is on the receipt and the brass sale is not.
        QCOMPARE(request.data->lines.size(), 1);
        QCOMPARE(request.data->pixKey, std::optional<QString>(QStringLiteral("maria@x.com")));
        QCOMPARE(snack(), message);
        QVERIFY(m_h->controller->state().purchases.isEmpty());
        QCOMPARE(m_h->controller->state().sales.size(), 1);  // the sale tab keeps its lines
        // The weigher code belonged to this purchase; if it stayed, the next one would be sent
        // with it.
        QCOMPARE(m_tab->controller().state().linkedWeigherCode, std::optional<QString>());
    }

    // A failure after the server stored the purchase belongs to its receipt: the purchase is
    // still reported as registered and the tab empties, so it cannot be sent a second time.
    void receiptFailureAfterRegisteringStillEmptiesTheTab() {
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        m_run->payee = test_purchase_finalize_flow_detail::payee();
        m_run->extrasFail = true;
        press();
        // Nothing is printed on this path, so the notice is what shows that the run has reported
        // its end.
        QVERIFY(test::waitFor([&] { return idle() && !snack().isEmpty(); }));
        test_purchase_finalize_flow_detail::settle();
        QCOMPARE(m_run->submitted.size(), 1);
        // Start and end of the notice are checked apart: the first confirms the purchase, the
        // second names the receipt as the part that failed.
        QVERIFY2(snack().startsWith(QStringLiteral("Compra registrada com sucesso (pedido ")),
                 qPrintable(snack()));
        QVERIFY(snack().endsWith(QStringLiteral(" Não foi possível preparar o comprovante.")));
        QVERIFY(m_h->controller->state().purchases.isEmpty());
    }

    // With viewOnly the flow asks for the kind of preview, gets the A4 form and hands the request
    // to previewA4 instead of the printer.
    void previewShowsTheA4Receipt() {
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        m_run->receipt = ReceiptPreference::viewOnly;
        m_run->payee = test_purchase_finalize_flow_detail::payee();
        press();
        QVERIFY(test::waitFor([&] { return idle() && !m_run->previewed.isEmpty(); }));
        test_purchase_finalize_flow_detail::settle();
        // A preview leaves the payee's payment data off.
        QCOMPARE(m_run->previewed.first().data->pixKey, std::optional<QString>());
        QCOMPARE(snack(),
                 QStringLiteral("Compra registrada com sucesso (pedido 77). Comprovante disponível para "
                                "visualização."));
    }

    void tabGoneDuringTheSubmission() {
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        m_tab->controller().setLinkedWeigherCode(QStringLiteral("BA-2"));
        // The window is hidden, not destroyed, while the submission runs. The tab object stays
        // valid, so idle() and the controller can still be read afterwards.
        m_run->duringSubmit = [this] { m_window->hide(); };
        press();
        QVERIFY(test::waitFor([&] { return idle() && !m_run->submitted.isEmpty(); }));
        test_purchase_finalize_flow_detail::settle();
        QVERIFY(m_run->printed.isEmpty());
        // The receipt is left out for a hidden tab, but the weigher code is cleared all the same
        // because the purchase was stored.
        QCOMPARE(m_tab->controller().state().linkedWeigherCode, std::optional<QString>());
    }

    // The tab destroyed, as a page change destroys it, while the server holds the purchase's
    // answer: once the purchase is stored, the weigher link is forgotten all the same (it would
    // ride on the next purchase), the desk's lines go, and nothing is printed or said for the
    // gone tab.
    void tabDestroyedWhileThePurchaseIsOutStillForgetsTheWeigherLink() {
        const QString key = PurchaseSectionController::kWeigherCodeKey;
        m_h->serveDesk();
        // Client 7 has payment record 31, the same id as the scripted payee, so the supplier on
        // the desk and the chosen payee agree when the real submission runs.
        m_h->fx.server.onJson("GET", "/api/clients", 200, R"([{"id":"7","nome":"Joao"}])");
        m_h->fx.server.onJson("GET", "/api/clients/7", 200, R"({"id":7,"nome":"Joao","pagamento_id":31})");
        m_h->fx.server.onJson("POST", "/api/clients/upsert", 200, "{}");
        m_h->fx.server.on("POST", "/api/orders", [](const test::RecordedRequest&) {
            test::FakeResponse stored = test::FakeResponse::json(
                201, R"({"orderNumber":700,"authCode":"Z9","insertedItems":[{"id":91,"ordem_item":1}]})");
            // The server keeps the answer back until releaseHeld(), which leaves the purchase in
            // flight for as long as the row needs.
            stored.held = true;
            return stored;
        });
        (void)test::await(m_h->controller->loadInitialData());
        m_h->controller->selectSupplier(QStringLiteral("Joao"));
        m_h->controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 35);
        m_tab->controller().setLinkedWeigherCode(QStringLiteral("BA-3"));
        // The code is saved asynchronously. Waiting until BA-3 is really stored gives meaning to
        // the later check that it is gone.
        QVERIFY(test::waitFor([&] { return test::await(PreferenceStore::getString(key)) == u"BA-3"; }));
        m_run->payee = test_purchase_finalize_flow_detail::payee();
        m_run->realSubmit = true;
        press();
        // A held answer proves that the order has reached the server, so the tab is destroyed
        // during the submission and not before it.
        QVERIFY(test::waitFor([&] { return m_h->fx.server.heldCount() == 1; }));
        m_window.reset();
        // The window has deleted the tab, so the pointer is cleared. From here the row reads the
        // trading controller and the preference store, not idle() or snack().
        m_tab = nullptr;
        m_h->fx.server.releaseHeld(0);
        // The purchase lines and the stored code are cleared at separate moments after the
        // release, so each has its own wait.
        QVERIFY(test::waitFor([&] { return m_h->controller->state().purchases.isEmpty(); }));
        QVERIFY(test::waitFor([&] { return !test::await(PreferenceStore::getString(key)).has_value(); }));
        // The finalizing mark lives in the controller, which outlasts the tab; left set, it would
        // still report a run after its tab is gone.
        QVERIFY(!m_h->controller->isFinalizing());
        QVERIFY(m_run->printed.isEmpty());
    }
};

VK_TEST_CLASS(PurchaseFinalizeFlowTest)
#include "test_purchase_finalize_flow.moc"
