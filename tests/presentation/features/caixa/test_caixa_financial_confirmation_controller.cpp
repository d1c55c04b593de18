/*
 * Runs CaixaFinancialConfirmationController without a dialog on screen: ScriptedPrompts answers
 * its questions, a fake server answers its requests, and the payload of the confirmed signal lands
 * in Captured. A call to confirm() goes through the credit step for parts such as permuta, then
 * the final question, then for sales one proof question per part, and emits confirmed at the end.
 * Many of the slots stop this path at some point and check that nothing later happened. The
 * scanner classes hold static state, so init and cleanup reset it around each slot.
 */
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/scanner_pause_bridge.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace vk;

namespace test_caixa_financial_confirmation_controller_detail {

// Answers every question of the dialog as the test scripted it and remembers what was asked.
struct ScriptedPrompts : CaixaFinancialConfirmationPrompts {
    bool finalAnswer = true;
    QList<QList<CaixaTextLine>> finalQuestions;
    QStringList finalOrderNumbers;
    // Answers are taken from the front, one per question. An empty list answers no, so a test that
    // expects no question is not held up by one.
    QList<bool> proofAnswers;
    QStringList proofQuestions;
    QList<std::optional<ComprovantePickResult>> picks;
    std::optional<bool> decision = true;
    QList<CreditoConcessaoSimulacao> decisions;
    // Left empty, the date and time pickers act as cancelled.
    std::optional<QDate> date;
    std::optional<QTime> time;
    QList<std::tuple<QDate, QDate, QDate>> dateAsks;
    QList<QTime> timeAsks;
    QStringList snacks;
    // Runs while the final question is pending, before the answer is given, so a test can change
    // the controller in the middle of confirm().
    std::function<void()> duringFinalQuestion;

    QCoro::Task<bool> askFinalPaymentConfirmation(QString orderNumber, QList<CaixaTextLine> lines) override {
        finalOrderNumbers << orderNumber;
        finalQuestions << lines;
        if (duringFinalQuestion) duringFinalQuestion();
        co_return finalAnswer;
    }
    QCoro::Task<bool> askWantComprovante(QString label, QString amount) override {
        proofQuestions << label + QStringLiteral(" | ") + amount;
        co_return proofAnswers.isEmpty() ? false : proofAnswers.takeFirst();
    }
    QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante() override {
        co_return picks.isEmpty() ? std::nullopt : picks.takeFirst();
    }
    QCoro::Task<std::optional<bool>> askCreditDecision(CreditoConcessaoSimulacao simulation) override {
        decisions << simulation;
        co_return decision;
    }
    QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) override {
        dateAsks.append({initial, first, last});
        co_return date;
    }
    QCoro::Task<std::optional<QTime>> pickTime(QTime initial) override {
        timeAsks << initial;
        co_return time;
    }
    void showSnack(const QString& message, int) override { snacks << message; }
};

// The id 7 is the one in the /api/clients/7 routes, and the number 501 comes back in the request's
// finalidade. Original and final value start equal, so there is no discount until a test enters
// one.
CashPaymentLookup purchaseLookup(double value) {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("501");
    p.name = QStringLiteral("Ferro Velho São João");
    p.valorOriginal = value;
    p.valorFinal = value;
    p.paymentId = 90;
    p.clienteId = 7;
    return p;
}

// Differs from the purchase in number and kind; the kind is what brings in the proof questions.
CashPaymentLookup saleLookup(double value) {
    CashPaymentLookup p = purchaseLookup(value);
    p.kind = QStringLiteral("venda");
    p.number = QStringLiteral("777");
    return p;
}

// QCoro tasks start as soon as they are created, so calling this starts the confirmation and lets
// the test go on at its first suspension. The flag is set after the task has ended without an
// exception, and the bool behind it must live until then.
QCoro::Task<void> runAndMark(QCoro::Task<void> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

struct Captured {
    std::optional<CaixaFinancialConfirmPayload> payload;
};

// solicitacaoId is null here, so an id found in the payload must come from the later solicitar
// reply, not from the simulation.
QByteArray simulation(const char* codigo) {
    nlohmann::ordered_json body = {{"cliente", {{"nome", "Ferro Velho"}}},
                                   {"valorSolicitado", 300},
                                   {"decisao", {{"codigo", codigo}, {"rotulo", "Aprovar"}}},
                                   {"solicitacaoId", nullptr}};
    return QByteArray::fromStdString(body.dump());
}

}  // namespace test_caixa_financial_confirmation_controller_detail

class CaixaFinancialConfirmationControllerTest : public QObject {
    Q_OBJECT

    using Prompts = test_caixa_financial_confirmation_controller_detail::ScriptedPrompts;

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;

    // prompts is handed on by reference and captured is written by the lambda, so both must
    // outlive the controller. The slots declare them before it, so they are destroyed after it.
    std::unique_ptr<CaixaFinancialConfirmationController> make(
        CashPaymentLookup payment, Prompts& prompts,
        test_caixa_financial_confirmation_controller_detail::Captured& captured, bool withCredit = true) {
        CaixaFinancialConfirmationController::Services services;
        services.creditOps = withCredit ? m_fx->dataSource.get() : nullptr;
        services.loadPixQrIncludeOrderTxid = []() -> QCoro::Task<bool> { co_return false; };
        auto controller = std::make_unique<CaixaFinancialConfirmationController>(
            std::move(payment), true, CaixaFinancialLookupExtras{}, prompts, services);
        connect(controller.get(), &CaixaFinancialConfirmationController::confirmed, this,
                [&captured](const CaixaFinancialConfirmPayload& payload) { captured.payload = payload; });
        return controller;
    }

  private Q_SLOTS:
    // The clock is set first, so that whatever is built afterwards sees the fixed time. Its 15
    // seconds let paymentDateAndTime show where seconds are dropped.
    void init() {
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }
    void cleanup() {
        m_fx.reset();
        m_clock.reset();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }

    void barterPartIsSimulatedAndTheAcceptedRequestTravels() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        // The operator accepts although the recommendation is NEGAR, since prompts.decision is
        // true by default. The request is then still registered, with a motivo_override that
        // records the disagreement, and its id 44 travels in the payload.
        m_fx->server.onJson("POST", "/api/clients/7/credito/simular", 200, simulation("NEGAR"));
        m_fx->server.onJson("POST", "/api/clients/7/credito/solicitar", 201,
                            R"({"solicitacaoId":44,"decisao":{"codigo":"NEGAR"}})");
        Prompts prompts;
        Captured captured;
        auto controller = make(purchaseLookup(1000), prompts, captured);
        controller->addPaymentPart();
        controller->setPartValue(0, QStringLiteral("700"));
        controller->setPartMethod(1, QStringLiteral("permuta"));
        // The second part is filled with the rest by the controller: 1000 - 700 = 300.
        QCOMPARE(controller->state().slots[1].value, QStringLiteral("300,00"));
        test::await(controller->confirm());
        QVERIFY(captured.payload);
        QCOMPARE(captured.payload->creditoSolicitacaoId, std::optional<qint64>(44));
        QCOMPARE(captured.payload->paymentParts.size(), 2);
        QCOMPARE(prompts.decisions.size(), 1);
        const auto sent = m_fx->server.requestsTo("POST", "/api/clients/7/credito/simular");
        QCOMPARE(sent.size(), 1);
        // Compared byte for byte, so key order and the form 300.0 are part of the check. Only the
        // barter part is simulated, not the full 1000.
        QCOMPARE(
            sent.first().body,
            QByteArray(
                R"({"tipo_movimento":"PERMUTA","valor_solicitado":300.0,"finalidade":"Compra caixa 501"})"));
        const auto registered = m_fx->server.requestsTo("POST", "/api/clients/7/credito/solicitar");
        QCOMPARE(registered.size(), 1);
        QVERIFY(registered.first().body.contains(R"("decisao_operador":"NEGAR")"));
        QVERIFY(registered.first().body.contains(
            R"("motivo_override":"Operador confirmou apesar da recomendacao NEGAR")"));
        QCOMPARE(prompts.finalOrderNumbers, QStringList{QStringLiteral("501")});
    }

    void refusedDecisionKeepsTheDialogOpen() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        m_fx->server.onJson("POST", "/api/clients/7/credito/simular", 200, simulation("APROVAR"));
        Prompts prompts;
        prompts.decision = false;
        Captured captured;
        auto controller = make(purchaseLookup(400), prompts, captured);
        // A refused decision ends confirm() before the final question and before anything is
        // registered, while the chosen method stays for the cashier to change.
        controller->setPartMethod(0, QStringLiteral("credito_cliente"));
        test::await(controller->confirm());
        QVERIFY(!captured.payload);
        QVERIFY(prompts.finalQuestions.isEmpty());
        QVERIFY(m_fx->server.requestsTo("POST", "/api/clients/7/credito/solicitar").isEmpty());
        QCOMPARE(controller->state().slots[0].method, QStringLiteral("credito_cliente"));
        // The cashier drops the advance and confirms again.
        controller->setPartMethod(0, QStringLiteral("pix"));
        // prompts.decision is still false, so this confirmation can succeed only because a pix
        // part skips the credit step.
        test::await(controller->confirm());
        QVERIFY(captured.payload);
        QCOMPARE(captured.payload->creditoSolicitacaoId, std::optional<qint64>());
    }

    void unknownClientShowsTheSnackAndStops() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        Prompts prompts;
        Captured captured;
        CashPaymentLookup payment = purchaseLookup(100);
        // The simulation route contains the client id, so without one the flow ends with a snack
        // before any request is sent.
        payment.clienteId.reset();
        auto controller = make(payment, prompts, captured);
        controller->setPartMethod(0, QStringLiteral("permuta"));
        test::await(controller->confirm());
        QCOMPARE(prompts.snacks,
                 QStringList{QStringLiteral(
                     "Nao foi possivel identificar o cliente para simular a concessao de credito.")});
        QVERIFY(prompts.finalQuestions.isEmpty());
        QVERIFY(!captured.payload);
        QVERIFY(m_fx->server.requests.isEmpty());
    }

    void failedSimulationGoesOnWithoutARequest() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        // A failed simulation is not a refusal: no decision is asked, and the payment is confirmed
        // without a credit request id.
        m_fx->server.onJson("POST", "/api/clients/7/credito/simular", 500, R"({"error":"x"})");
        Prompts prompts;
        Captured captured;
        auto controller = make(purchaseLookup(100), prompts, captured);
        controller->setPartMethod(0, QStringLiteral("conta_corrente"));
        test::await(controller->confirm());
        QVERIFY(prompts.decisions.isEmpty());
        QVERIFY(captured.payload);
        QCOMPARE(captured.payload->creditoSolicitacaoId, std::optional<qint64>());
    }

    void secondPressDuringTheSimulationDoesNothing_data() {
        QTest::addColumn<bool>("closeMeanwhile");
        QTest::newRow("kept open") << false;
        QTest::newRow("closed during the credit step") << true;
    }
    void secondPressDuringTheSimulationDoesNothing() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        QFETCH(bool, closeMeanwhile);
        m_fx->server.on("POST", "/api/clients/7/credito/simular", [](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(200, simulation("APROVAR"));
            // The reply is held back to keep the first confirm() waiting in the credit step, which
            // is the moment the second press has to meet.
            response.held = true;
            return response;
        });
        m_fx->server.onJson("POST", "/api/clients/7/credito/solicitar", 201, R"({"solicitacaoId":9})");
        Prompts prompts;
        Captured captured;
        auto controller = make(purchaseLookup(100), prompts, captured);
        controller->setPartMethod(0, QStringLiteral("permuta"));
        bool firstDone = false;
        QCoro::Task<void> first = runAndMark(controller->confirm(), &firstDone);
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(controller->confirmRunning());
        test::await(controller->confirm());  // returns at once
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/clients/7/credito/simular").size(), 1);
        if (closeMeanwhile) controller->markClosed();
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return firstDone; }));
        // If the dialog was closed meanwhile, the late reply must lead to neither a question nor a
        // payload. confirmRunning() has to drop back to false in both cases.
        QCOMPARE(prompts.decisions.size(), closeMeanwhile ? 0 : 1);
        QCOMPARE(bool(captured.payload), !closeMeanwhile);
        QVERIFY(!controller->confirmRunning());
    }

    void finalQuestionAnsweredBackStops() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        Prompts prompts;
        prompts.finalAnswer = false;
        Captured captured;
        auto controller = make(purchaseLookup(250), prompts, captured);
        controller->setDescontoText(QStringLiteral("10"));
        // A discount without a reason stops confirm() with an error before the final question.
        // Once the reason is given, the next run clears the error and asks.
        test::await(controller->confirm());
        QCOMPARE(controller->state().errorMessage,
                 std::optional<QString>("Informe o motivo do desconto comercial."));
        QVERIFY(prompts.finalQuestions.isEmpty());
        controller->setMotivoDesconto(QStringLiteral("  cliente fiel "));
        test::await(controller->confirm());
        QCOMPARE(controller->state().errorMessage, std::optional<QString>());
        QCOMPARE(prompts.finalQuestions.size(), 1);
        QVERIFY(!captured.payload);
        prompts.finalAnswer = true;
        test::await(controller->confirm());
        QVERIFY(captured.payload);
        QCOMPARE(captured.payload->descontoComercial, 10.0);
        QCOMPARE(captured.payload->motivoDesconto, QStringLiteral("cliente fiel"));
        // The discount reduces the single part: 250 - 10 = 240.
        QCOMPARE(captured.payload->paymentParts, (QList<CashConfirmationPart>{{"pix", 240.0, "", "", ""}}));
        // No date was picked, so the payment carries the clock's time, seconds included.
        QCOMPARE(captured.payload->dataPagamento, m_clock->now());
        QVERIFY(captured.payload->comprovantesPendentes.isEmpty());
    }

    void closedDuringTheFinalQuestionGivesNothing() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        Prompts prompts;
        Captured captured;
        auto controller = make(saleLookup(100), prompts, captured);
        CaixaFinancialConfirmationController* raw = controller.get();
        // The final question is still answered yes; closing the dialog while it is pending is what
        // stops the flow, before any proof is asked for.
        prompts.duringFinalQuestion = [raw] { raw->markClosed(); };
        test::await(controller->confirm());
        QVERIFY(!captured.payload);
        QVERIFY(prompts.proofQuestions.isEmpty());
    }

    void saleAsksOneProofPerPart() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        Prompts prompts;
        // No for the first part, yes for the second, so the single file in picks goes to the
        // second part.
        prompts.proofAnswers = {false, true};
        prompts.picks = {ComprovantePickResult{"%PDF-1.4", "recibo.pdf", "application/pdf"}};
        Captured captured;
        auto controller = make(saleLookup(300), prompts, captured);
        controller->addPaymentPart();
        controller->setPartValue(0, QStringLiteral("100"));
        controller->setPartMethod(1, QStringLiteral("dinheiro"));
        // The parts add up to 150 of the 300, and the sale is still confirmed with these values.
        controller->setPartValue(1, QStringLiteral("50"));
        controller->setPartSender(1, QStringLiteral(" Ana "));
        test::await(controller->confirm());
        QCOMPARE(prompts.proofQuestions,
                 (QStringList{QStringLiteral("PIX | R$ 100,00"), QStringLiteral("Dinheiro | R$ 50,00")}));
        QVERIFY(captured.payload);
        // The last field is the zero-based index of the part the proof belongs to.
        QCOMPARE(
            captured.payload->comprovantesPendentes,
            (QList<CaixaPendingComprovante>{{"dinheiro", "%PDF-1.4", "recibo.pdf", "application/pdf", 1}}));
        QCOMPARE(
            captured.payload->paymentParts,
            (QList<CashConfirmationPart>{{"pix", 100.0, "", "", ""}, {"dinheiro", 50.0, "Ana", "", ""}}));
        QVERIFY(!controller->state().submitting);
    }

    void purchaseNeverAsksForProofs() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        Prompts prompts;
        prompts.proofAnswers = {true};
        Captured captured;
        auto controller = make(purchaseLookup(300), prompts, captured);
        test::await(controller->confirm());
        QVERIFY(prompts.proofQuestions.isEmpty());
        QVERIFY(captured.payload);
    }

    void scannersPausedOnlyWhileOpen_data() {
        QTest::addColumn<bool>("pausedBefore");
        QTest::addColumn<QList<bool>>("heard");
        // The heard lists hold every pause value sent to the listener: closing sends the state
        // from before, so under an outer dialog the second entry is true and the scanners stay
        // paused.
        QTest::newRow("not paused before") << false << QList<bool>{true, false};
        QTest::newRow("paused by an outer dialog") << true << QList<bool>{true, true};
    }
    void scannersPausedOnlyWhileOpen() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        QFETCH(bool, pausedBefore);
        CupomWedgeDetector::setPaused(pausedBefore);
        QList<bool> heard;
        ScannerPauseBridge::setListener([&heard](bool paused) { heard << paused; });
        Prompts prompts;
        Captured captured;
        {
            auto controller = make(purchaseLookup(10), prompts, captured);
            QVERIFY(CupomWedgeDetector::paused());
            test::await(controller->confirm());
            QVERIFY(CupomWedgeDetector::paused());
            // markClosed restores the earlier state, not confirm(). The controller is destroyed
            // right after, and as heard holds just two entries, that adds no further notice.
            controller->markClosed();
            QCOMPARE(CupomWedgeDetector::paused(), pausedBefore);
        }
        QTEST(heard, "heard");
        QCOMPARE(CupomWedgeDetector::paused(), pausedBefore);
    }

    void paymentDateAndTime() {
        using namespace test_caixa_financial_confirmation_controller_detail;
        Prompts prompts;
        Captured captured;
        auto controller = make(saleLookup(100), prompts, captured);
        const QDateTime opened = controller->state().paymentDateTime;
        prompts.date = QDate(2026, 2, 1);
        // A date alone is not applied: the chosen February 1 is dropped because the time was
        // cancelled.
        test::await(controller->pickPaymentDateTime());  // the time picker is cancelled
        QCOMPARE(controller->state().paymentDateTime, opened);
        QCOMPARE(prompts.dateAsks.first(),
                 std::make_tuple(QDate(2026, 3, 10), QDate(2020, 1, 1), QDate(2027, 3, 10)));
        QCOMPARE(prompts.timeAsks.first(), QTime(9, 30));
        prompts.time = QTime(16, 45, 30);
        test::await(controller->pickPaymentDateTime());
        // 16:45:30 is cut to the minute, as the 09:30 offered above was cut from 09:30:15.
        QCOMPARE(controller->state().paymentDateTime, QDateTime(QDate(2026, 2, 1), QTime(16, 45, 0)));
        test::await(controller->confirm());
        QVERIFY(captured.payload);
        QCOMPARE(captured.payload->dataPagamento, QDateTime(QDate(2026, 2, 1), QTime(16, 45, 0)));
    }
};

VK_TEST_CLASS(CaixaFinancialConfirmationControllerTest)
#include "test_caixa_financial_confirmation_controller.moc"
