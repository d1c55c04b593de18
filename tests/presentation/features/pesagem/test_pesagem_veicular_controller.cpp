/*
 * Drives the vehicle weighing controller against a fake server, a fake clock and scripted dialogs,
 * and checks the state it shows, the requests it sends and the messages it gives. The first class
 * covers what the screen loads on its own: the open ticket, the recorder and the scale. The second
 * takes a ticket through creation, weighing, unload and closing, usually by loading one with a
 * given status and then calling one operation. Time moves when a test moves the clock, and each
 * cleanup waits for pending I/O before the clock and the server go.
 */
#include "core/json/json.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "presentation/features/pesagem/controller/pesagem_veicular_controller.h"
#include "services/balanca/balanca_preferences.h"
#include "services/dvr/dvr_preferences.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_pesagem_veicular_controller_detail {

// The driver's id is text and the client's a number, and the client has no name. The tests expect
// 7 and 42 as integers and "Cliente #42" in the form.
const QByteArray kTicketAberto =
    R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"AGUARDANDO_ENTRADA","placa_veiculo":"ABC1D23",)"
    R"("placa_carreta":"XYZ9K88","motorista_nome":"Ana Souza","motorista_id":"7","transportadora_nome":"Rota Sul",)"
    R"("cliente_id":42},"pesagens":[],"peso_anterior":0})";

// The signed-in operator. Both test classes use id 9, which is the operador_id the lookup must
// send.
UserAccount operador(int id) {
    UserAccount user;
    user.id = id;
    user.usuarioLogin = QStringLiteral("pesador");
    return user;
}

}  // namespace test_pesagem_veicular_controller_detail

// Covers the controller without a dialog in sight: setUi() is not called here, so each case relies
// on services and state alone.
class PesagemVeicularControllerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Read through a lambda at each call, so a test can sign the operator out after init() and
    // before the lookup.
    std::optional<UserAccount> m_user;

    // The services most cases start from: the fixture's data source unless another is given, and
    // no scale. Cases that poll replace resolverBalanca, and lerBalanca where they script the
    // reader.
    PesagemVeicularController::Services services(SalesVehicleTicketsOps* tickets = nullptr) {
        PesagemVeicularController::Services s;
        s.tickets = tickets ? tickets : m_fx->dataSource.get();
        s.currentUser = [this] { return m_user; };
        s.resolverBalanca = []() -> QCoro::Task<std::optional<BalancaConfig>> { co_return std::nullopt; };
        return s;
    }
    // Counts what reached the fake server; a lookup sent to a closed address does not show up
    // here.
    int openTicketRequests() const {
        return m_fx->server.requestsTo("GET", "/api/pesagem/tickets/aberto").size();
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Recorder and scale settings are stored preferences, so what an earlier test saved has to
        // go before this one loads.
        PreferenceStore::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_user = test_pesagem_veicular_controller_detail::operador(9);
    }
    void cleanup() {
        // The loop keeps running until no I/O is pending, so that nothing finishes later against a
        // clock or server already destroyed.
        QTRY_COMPARE(PendingIo::count(), 0);
        // The writes are let through before the store is reset; one landing afterwards would reach
        // the next test.
        PreferenceStore::waitForPendingWrites();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // What the screen says after its open-ticket lookup, for each answer.
    void openTicketLookup_data() {
        // The plate column tells what became of the form: "typed" means it was left alone, an
        // empty plate that it was cleared, and ABC1D23 that the ticket filled it.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("requests");
        // Without an operator there is nobody to look up for, so no request goes out, whatever the
        // status column says.
        QTest::newRow("no user") << false << 200 << false << PesagemVeicularController::kSemOperador
                                 << QStringLiteral("typed") << 0;
        QTest::newRow("a ticket") << true << 200 << false
                                  << QStringLiteral("Ticket PV-0015 — Aguardando entrada")
                                  << QStringLiteral("ABC1D23") << 1;
        QTest::newRow("404") << true << 404 << false << PesagemVeicularController::kSemTicket << QString()
                             << 1;
        // The answer is a 200 whose ticket is text and not an object. It is treated as "no
        // ticket", form cleared included, and not as a failed lookup.
        QTest::newRow("malformed") << true << 200 << false << PesagemVeicularController::kSemTicket
                                   << QString() << 1;
        // A lookup that failed is no "no ticket": the form stays and the status says so.
        const QString failed = QStringLiteral("Não foi possível consultar o ticket aberto. Tente novamente.");
        // The status 0 plays no part: the request goes to a closed address, which is why the fake
        // server counts none.
        QTest::newRow("unreachable") << true << 0 << true << failed << QStringLiteral("typed") << 0;
        QTest::newRow("500") << true << 500 << false << failed << QStringLiteral("typed") << 1;
        QTest::newRow("503") << true << 503 << false << failed << QStringLiteral("typed") << 1;
    }
    void openTicketLookup() {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(bool, unreachable);
        QFETCH(QString, statusText);
        QFETCH(QString, plate);
        QFETCH(int, requests);
        if (!signedIn) m_user.reset();
        // The body is the same full ticket for the error statuses too, so a 404 or 500 must be
        // judged by its status and not by what it carries.
        const QByteArray body = QByteArray(QTest::currentDataTag()) == "malformed"
                                    ? QByteArray(R"({"ticket":"PV-0015"})")
                                    : test_pesagem_veicular_controller_detail::kTicketAberto;
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto",
                        [status, body](const RecordedRequest&) { return FakeResponse::json(status, body); });
        // Declared before the controller, which holds a pointer to it, so it is destroyed after
        // the controller.
        SalesLocalDataSource unreachableSource(test::closedAddress());
        PesagemVeicularController controller(services(unreachable ? &unreachableSource : nullptr));
        // Before any lookup the state already says it is loading, so the screen does not open on
        // "no ticket".
        QCOMPARE(controller.state().statusText, QStringLiteral("Inicializando..."));
        QVERIFY(controller.state().loading);
        PesagemVeicularFormulario typed;
        typed.placaVeiculo = QStringLiteral("typed");
        typed.classificacao = QStringLiteral("mista");
        controller.setFormulario(typed);
        await(controller.carregarTicketAberto());
        QCOMPARE(controller.state().statusText, statusText);
        QVERIFY(!controller.state().loading);
        QCOMPARE(controller.state().form.placaVeiculo, plate);
        QCOMPARE(openTicketRequests(), requests);
        // Where a request went out, it must name the operator signed in; the other rows have none
        // to inspect.
        if (requests == 1) {
            const RecordedRequest r = m_fx->server.requestsTo("GET", "/api/pesagem/tickets/aberto").first();
            QCOMPARE(r.query.queryItemValue(QStringLiteral("operador_id")), QStringLiteral("9"));
        }
    }

    // The ticket's identification overwrites what was typed; a typed client stays.
    void ticketFillsTheForm() {
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(200, test_pesagem_veicular_controller_detail::kTicketAberto);
        });
        // No form is set here, so each value checked below comes from the ticket.
        PesagemVeicularController controller(services());
        await(controller.carregarTicketAberto());
        const PesagemVeicularState& s = controller.state();
        QVERIFY(s.ticket);
        QCOMPARE(s.ticket->ticketId(), 15);
        QCOMPARE(s.form.placaCarreta, QStringLiteral("XYZ9K88"));
        QCOMPARE(s.form.motoristaNome, QStringLiteral("Ana Souza"));
        QCOMPARE(s.form.transportadoraNome, QStringLiteral("Rota Sul"));
        // The server sent "7" as text; the state holds the number.
        QCOMPARE(s.motoristaId, std::optional<qint64>(7));
        QCOMPARE(s.clienteId, std::optional<qint64>(42));
        // The ticket gives an id without a name, so the form shows a text made from the id.
        QCOMPARE(s.form.cliente, QStringLiteral("Cliente #42"));
    }

    // Closing the screen while the lookup runs changes nothing when the answer comes.
    void closingMidRequestChangesNothing() {
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            FakeResponse held =
                FakeResponse::json(200, test_pesagem_veicular_controller_detail::kTicketAberto);
            // The server keeps this answer until releaseHeld(), which holds the lookup open for as
            // long as the test needs.
            held.held = true;
            return held;
        });
        auto controller = std::make_unique<PesagemVeicularController>(services());
        bool gone = false;
        // Pointers are passed as parameters because a coroutine copies those into its frame. The
        // lookup must end by throwing OwnerGone; if it returned normally, gone would stay false
        // and the last wait would fail.
        auto run = [](PesagemVeicularController* c, bool* ended) -> QCoro::Task<void> {
            try {
                co_await c->carregarTicketAberto();
            } catch (const OwnerGone&) {
                *ended = true;
            }
        };
        auto task = run(controller.get(), &gone);
        // The controller may go only after the request has reached the server; destroyed earlier,
        // it would not be caught in the middle of one.
        QVERIFY(test::waitFor([&] { return openTicketRequests() == 1; }));
        controller.reset();
        // The answer is let go after the controller is destroyed, so the coroutine wakes with its
        // owner gone.
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return gone; }));
    }

    // A recorder without a password is remembered but shows no live views.
    void recorderWithoutPasswordStartsNoViews() {
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.ip = QStringLiteral("127.0.0.9");
        await(DvrPreferences::upsert(dvr, QString()));
        PesagemVeicularController controller(services());
        await(controller.carregarDvr());
        QVERIFY(controller.state().dvr);
        QCOMPARE(controller.state().dvr->id, dvr.id);
        QVERIFY(!controller.state().dvrSenha);
        // Well past the 280 ms after which views would start, so a view that was merely late would
        // show up here.
        m_clock->advance(1000);
        QVERIFY(!controller.state().streamsAtivos);
    }

    // With a password, the views come down and back 280 ms later.
    void recorderWithPasswordStartsViewsLater() {
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.ip = QStringLiteral("127.0.0.9");
        // The two channels that this recorder sets: the entry camera must take 5 and the rear one
        // 6.
        dvr.canalTara = 5;
        dvr.canalBruto = 6;
        await(DvrPreferences::upsert(dvr, QStringLiteral("segredo")));
        PesagemVeicularController controller(services());
        await(controller.carregarDvr());
        QCOMPARE(controller.state().dvrSenha, std::optional<QString>(QStringLiteral("segredo")));
        // Lets queued work run before the clock moves, so the 280 ms are counted from a delay that
        // has already been set.
        QCoreApplication::processEvents();
        // The two steps pin the limit: at 279 ms the views are still down, and 1 ms more brings
        // them up.
        m_clock->advance(279);
        QVERIFY(!controller.state().streamsAtivos);
        m_clock->advance(1);
        QVERIFY(controller.state().streamsAtivos);
        QCOMPARE(PesagemVeicularController::canalCamera(PesagemCameraOperacional::entradaFrontal, dvr), 5);
        QCOMPARE(PesagemVeicularController::canalCamera(PesagemCameraOperacional::saidaTraseira, dvr), 6);
        // No channel was set here for the side and plate cameras, which come out as 3 and 4.
        QCOMPARE(PesagemVeicularController::canalCamera(PesagemCameraOperacional::lateralPatio, dvr), 3);
        QCOMPARE(PesagemVeicularController::canalCamera(PesagemCameraOperacional::ocrPlaca, dvr), 4);
        // The key joins the recorder's id, the channel, the camera's code and the generation:
        // dvr-1, 4, ocr_placa and 2. A new generation therefore gives a new key for the same
        // camera.
        QCOMPARE(PesagemVeicularController::chaveCamera(PesagemCameraOperacional::ocrPlaca, dvr, 2),
                 QStringLiteral("dvr-1-4-ocr_placa-2"));
    }

    // Fixes the order of the cameras as well as their texts, since highlightedCamera() finds its
    // expected camera by the same slot numbers.
    void cameraSlots_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // Plain literals fit the QString columns because QTest turns a const char* cell into a
        // QString.
        QTest::newRow("entry") << 0 << "entrada_frontal"
                               << "Entrada frontal"
                               << "PesagemCameraOperacional.entradaFrontal";
        QTest::newRow("exit") << 1 << "saida_traseira"
                              << "Saida / traseira"
                              << "PesagemCameraOperacional.saidaTraseira";
        QTest::newRow("side") << 2 << "lateral_patio"
                              << "Lateral / patio"
                              << "PesagemCameraOperacional.lateralPatio";
        QTest::newRow("plate") << 3 << "ocr_placa"
                               << "OCR / placa"
                               << "PesagemCameraOperacional.ocrPlaca";
    }
    void cameraSlots() {
        QFETCH(int, slot);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, text);
        const PesagemCameraOperacional camera = pesagemCamerasOperacionais().at(slot);
        // This code also goes to the server as tipo_camera and into the view's key, so changing it
        // changes more than a text.
        QCOMPARE(codigoCamera(camera), code);
        QCOMPARE(rotuloCamera(camera), label);
        QCOMPARE(textoCamera(camera), text);
    }

    // Without a scale the weight stays 0, the scale offline, and no timer runs.
    void noScaleNoTimer() {
        // services() resolves to no scale, so the load ends with nothing to poll.
        PesagemVeicularController controller(services());
        await(controller.carregarBalanca());
        QVERIFY(!controller.state().balanca);
        QVERIFY(!controller.state().balancaOnline);
        QCOMPARE(controller.state().pesoAoVivo, 0.0);
        QVERIFY(!controller.pollAtivo());
    }

    // The poll every 2 s: polls never overlap, weights keep two decimals and change the display
    // from 0.02 kg on, zero shows 0, and the scale is online while its last answer is under 8 s.
    void pollsTheScale() {
        int reads = 0;
        int running = 0;
        int maxRunning = 0;
        // From 1250.004 the display shows 1250.00. Then 1250.01 is 0.01 away and is ignored,
        // 1250.03 is 0.03 away and is shown, and 0.0 must show as 0.
        QList<double> script{1250.004, 1250.01, 1250.03, 0.0};
        // What the next read will report. It is changed between reads, once running is back to 0.
        std::optional<double> next;
        bool answer = true;
        PesagemVeicularController::Services s = services();
        // The path is just a value for the configuration; the scripted reader below opens no port.
        s.resolverBalanca = []() -> QCoro::Task<std::optional<BalancaConfig>> {
            co_return test::yardSerialScale(QStringLiteral("/dev/null"));
        };
        // Takes the place of the real reader and captures the counters by reference. They are
        // declared before the controller, so they outlive it.
        s.lerBalanca = [&](BalancaConfig, qint64 ms, PesagemVeicularController::OnPeso peso,
                           PesagemVeicularController::OnStatus status) -> QCoro::Task<void> {
            ++reads;
            // Counted on entry and released after the sleep: two reads at once would leave
            // maxRunning at 2.
            maxRunning = std::max(maxRunning, ++running);
            if (answer) {
                // The answer is reported before the weight. With answer false neither callback is
                // called, which is how the scale falls silent while reads go on.
                status(true, std::nullopt);
                if (next) peso(*next, true);
            }
            // Longer than the poll period, so a tick comes while it runs.
            Q_UNUSED(ms);
            // Sleeps on the fake clock. Counted from the first read, it ends at 2.5 s, the tick at
            // 2 s is skipped, the one at 4 s starts the second read, and that one ends at 6.5 s.
            co_await Clock::instance().sleep(2500);
            --running;
        };
        PesagemVeicularController controller(std::move(s));
        // The first weight must be in place before the load, because the load is what starts the
        // polling.
        next = script.takeFirst();
        await(controller.carregarBalanca());
        QVERIFY(controller.pollAtivo());
        // Waiting for running to be 0 as well as for the count means the read has ended, so the
        // next weight cannot slip into it.
        QVERIFY(test::waitFor([&] { return reads == 1 && running == 0; }, m_clock.get(), 3000, 100));
        QCOMPARE(controller.state().pesoAoVivo, 1250.0);
        QVERIFY(controller.state().balancaOnline);
        // The tick at 2 s came while the read ran and started nothing.
        QCOMPARE(reads, 1);
        // The read is allowed 5 s: 1.5 s to the next tick that starts one and 2.5 s for the read
        // itself make 4 s.
        next = script.takeFirst();
        QVERIFY(test::waitFor([&] { return reads == 2 && running == 0; }, m_clock.get(), 5000, 100));
        QCOMPARE(maxRunning, 1);
        QCOMPARE(controller.state().pesoAoVivo, 1250.0);  // 0.01 kg does not change the display
        next = script.takeFirst();
        QVERIFY(test::waitFor([&] { return reads == 3 && running == 0; }, m_clock.get(), 5000, 100));
        // The difference is taken from the weight on display, 1250.00, and not from the ignored
        // 1250.01.
        QCOMPARE(controller.state().pesoAoVivo, 1250.03);
        next = script.takeFirst();
        QVERIFY(test::waitFor([&] { return reads == 4 && running == 0; }, m_clock.get(), 5000, 100));
        QCOMPARE(controller.state().pesoAoVivo, 0.0);
        // A weight of zero is still an answer, so the scale stays online.
        QVERIFY(controller.state().balancaOnline);
        // The scale stops answering: offline once its last answer is 8 s old.
        answer = false;
        // The last answer came as the fourth read started, 2.5 s ago, so about 5.5 s are left
        // until it is 8 s old, well inside the 12 s allowed.
        QVERIFY(test::waitFor([&] { return !controller.state().balancaOnline; }, m_clock.get(), 12000, 100));
        QCOMPARE(maxRunning, 1);
    }

    // The real road: the stored scale on a pseudo-terminal, read by the short reader.
    void pollsAPseudoTerminalScale() {
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        // Stored as the screen would find it, since this case hands the controller no
        // configuration of its own.
        await(BalancaPreferences::upsert(test::yardSerialScale(scale.linkPath())));
        PesagemVeicularController::Services s = services();
        // With the hook empty the controller finds the scale by itself, in the stored preferences;
        // lerBalanca is not set either, so its own reader is used.
        s.resolverBalanca = {};
        PesagemVeicularController controller(std::move(s));
        await(controller.carregarBalanca());
        QVERIFY(controller.state().balanca);
        // The pseudo-terminal is real I/O: the clock moves at the pace of real time meanwhile.
        int tick = 0;
        QVERIFY(test::waitPaced(
            [&] {
                // The line is sent again at every tenth check, so a reader that opens the port
                // after the first one still gets a weight. "+025.400kg" must come out as 25.4.
                if (tick++ % 10 == 0) scale.write("ST,GS,+025.400kg\r\n");
                return controller.state().pesoAoVivo == 25.4;
            },
            *m_clock));
        // The flag is weighed again when the read ends.
        QVERIFY(test::waitPaced([&] { return controller.state().balancaOnline; }, *m_clock));
        // The read is left to end before the test returns, so the controller and then the
        // pseudo-terminal are destroyed with no read in progress.
        QVERIFY(test::waitFor([&] { return !controller.state().lendoBalanca; }, m_clock.get(), 3000, 100));
    }

    // Clearing keeps or drops the identification; the unload fields always go.
    void clearingTheForm() {
        PesagemVeicularController controller(services());
        // The plate and the client are identification; the classification and the value belong to
        // the unload.
        PesagemVeicularFormulario form;
        form.placaVeiculo = QStringLiteral("ABC1D23");
        form.cliente = QStringLiteral("Cliente #3");
        form.classificacao = QStringLiteral("mista");
        form.valorKg = QStringLiteral("1,20");
        controller.setFormulario(form);
        // true keeps the identification, so the plate stays while classification and value go.
        controller.limparFormulario(true);
        QCOMPARE(controller.state().form.placaVeiculo, QStringLiteral("ABC1D23"));
        QCOMPARE(controller.state().form.classificacao, QString());
        QCOMPARE(controller.state().form.valorKg, QString());
        controller.limparFormulario(false);
        // Compared with a fresh form, so any field that survived would fail the check, not just
        // the four typed above.
        QCOMPARE(controller.state().form, PesagemVeicularFormulario{});
    }
};

// Registered here, but the moc file that serves both classes of this file is included once, after
// the second one.
VK_TEST_CLASS(PesagemVeicularControllerTest)

namespace test_pesagem_veicular_ticket_detail {

// A ticket with a status and one weighing whose id is text. The number is written with a point
// whatever the locale, so 1250.5 is valid JSON. The ticket's id 15 is the one in the paths of
// these tests.
QByteArray ticketJson(const char* status, double diferenca = 0) {
    return QStringLiteral(
               R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"%1","placa_veiculo":"ABC1D23"},)"
               R"("pesagens":[{"id":"31","peso_atual":18250.5}],"ultima_diferenca":%2})")
        .arg(QString::fromLatin1(status))
        .arg(diferenca)
        .toUtf8();
}

}  // namespace test_pesagem_veicular_ticket_detail

// The ticket's life on the controller, against the fake server.
class PesagemVeicularTicketTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Moved by hand to age a reading or to reach the views' delay.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<PesagemVeicularController> m_controller;
    // Each message the controller shows, in order. Comparing the whole list also proves that
    // nothing else was said.
    QStringList m_messages;
    // The answers to coming questions, used from the front. With none left the answer is no, so a
    // question a test did not expect stops the operation.
    QList<bool> m_answers;
    // No value means the operator backed out of cancelling; blank text means a confirmation
    // without a reason.
    std::optional<QString> m_motivo;
    // What the client picker gives back; no value is a picker closed without a choice.
    std::optional<ContactSummary> m_cliente;
    std::optional<BalancaConfig> m_balanca;
    // What the recorder dialog gives back, kept after each call so that opening it again gives the
    // same result.
    std::optional<DvrCadastroResultado> m_dvr;
    QStringList m_pickerTitles;

    // Builds the controller with its services and dialogs. init() calls it, and a test that needs
    // another data source or a silent reader calls it again, which replaces the first controller.
    void make(SalesVehicleTicketsOps* tickets = nullptr, bool leitorMudo = false) {
        PesagemVeicularController::Services s;
        // A reader that answers nothing, for a scale with no port behind it.
        if (leitorMudo)
            s.lerBalanca = [](BalancaConfig, qint64, PesagemVeicularController::OnPeso,
                              PesagemVeicularController::OnStatus) -> QCoro::Task<void> { co_return; };
        s.tickets = tickets ? tickets : m_fx->dataSource.get();
        s.clientes = m_fx->dataSource.get();
        s.materiais = m_fx->dataSource.get();
        s.currentUser = [] {
            return std::optional<UserAccount>(test_pesagem_veicular_controller_detail::operador(9));
        };
        s.resolverBalanca = []() -> QCoro::Task<std::optional<BalancaConfig>> { co_return std::nullopt; };
        m_controller = std::make_unique<PesagemVeicularController>(std::move(s));
        PesagemVeicularController::Ui ui;
        ui.showMessage = [this](const QString& text) { m_messages << text; };
        // The question's text is not looked at here; a test sees its effect through the answer
        // taken.
        ui.perguntar = [this](Pergunta) -> QCoro::Task<bool> {
            co_return m_answers.isEmpty() ? false : m_answers.takeFirst();
        };
        ui.motivoCancelamento = [this]() -> QCoro::Task<std::optional<QString>> { co_return m_motivo; };
        ui.pickCliente =
            [this](CargaPicker<ContactSummary> picker) -> QCoro::Task<std::optional<ContactSummary>> {
            // Noted before the answer, so the title is there even when nothing is chosen.
            m_pickerTitles << picker.title;
            co_return m_cliente;
        };
        ui.cadastroBalanca = [this]() -> QCoro::Task<std::optional<BalancaConfig>> { co_return m_balanca; };
        ui.cadastroDvr = [this]() -> QCoro::Task<std::optional<DvrCadastroResultado>> {
            std::optional<DvrCadastroResultado> copia = m_dvr;
            co_return copia;
        };
        m_controller->setUi(std::move(ui));
    }
    // Puts a ticket with this status on screen through the controller's own lookup, so state and
    // form are filled as in use. The route keeps answering with it afterwards.
    void showTicket(const char* status) {
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [status](const RecordedRequest&) {
            return FakeResponse::json(200, test_pesagem_veicular_ticket_detail::ticketJson(status));
        });
        await(m_controller->carregarTicketAberto());
    }
    // The body of the last request to a route, or an empty Json when none was sent. The last one
    // matters where an operation is repeated, as in confirmingTheUnload().
    Json bodyOf(const QString& method, const QString& path) const {
        const QList<RecordedRequest> sent = m_fx->server.requestsTo(method, path);
        return sent.isEmpty() ? Json() : parseJson(sent.last().body);
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        m_messages.clear();
        m_answers.clear();
        m_motivo.reset();
        m_cliente.reset();
        m_balanca.reset();
        m_dvr.reset();
        m_pickerTitles.clear();
        // Comes last, because the controller takes its data source from the fixture created above.
        make();
    }
    void cleanup() {
        // The controller goes first, since it points at the fixture's data source and its waits
        // run on the clock; what it left pending then drains before both go.
        m_controller.reset();
        QTRY_COMPARE(PendingIo::count(), 0);
        m_clock.reset();
        m_fx.reset();
    }

    // Pairs of statuses share a camera: the two before the first weight is closed use the entry,
    // and the two on the way back use the rear one.
    void highlightedCamera_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("stage");
        QTest::newRow("entry") << "AGUARDANDO_ENTRADA" << 0 << "ENTRADA / PRIMEIRA PESAGEM";
        QTest::newRow("first") << "PRIMEIRA_PESAGEM" << 0 << "ENTRADA / PRIMEIRA PESAGEM";
        QTest::newRow("unloading") << "DESCARREGANDO" << 1 << "RETORNO / SAIDA";
        QTest::newRow("return") << "AGUARDANDO_RETORNO" << 1 << "RETORNO / SAIDA";
        QTest::newRow("confirm") << "CONFIRMAR_DESCARGA" << 2 << "CONFERENCIA DESCARGA";
        QTest::newRow("done") << "FINALIZADO" << 3 << "VALIDACAO PLACA";
        QTest::newRow("other") << "" << 3 << "VALIDACAO PLACA";
    }
    void highlightedCamera() {
        QFETCH(QString, status);
        QFETCH(int, slot);
        QFETCH(QString, stage);
        // The status picks the camera and the camera picks the stage's text, so the two calls are
        // checked as a chain.
        const PesagemCameraOperacional camera = PesagemVeicularController::cameraParaStatus(status);
        QCOMPARE(camera, pesagemCamerasOperacionais().at(slot));
        QCOMPARE(PesagemVeicularController::etapaCamera(camera), stage);
        // No status at all gives the entry camera; this holds apart from the row being run.
        QCOMPARE(PesagemVeicularController::cameraParaStatus(std::nullopt),
                 PesagemCameraOperacional::entradaFrontal);
    }

    // Creating looks up first: a found ticket is shown instead, a failed lookup creates
    // nothing, and only "no ticket" creates one with the plates trimmed and in capitals.
    void creatingLooksUpFirst_data() {
        // lookup is the HTTP status of the first request. A negative one stands for a time-out,
        // and the 0 goes unused because its row never reaches the fake server.
        QTest::addColumn<int>("lookup");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<int>("posts");
        QTest::newRow("none open") << 404 << false << 1;
        QTest::newRow("one open") << 200 << false << 0;
        QTest::newRow("lookup fails") << 0 << true << 0;
        QTest::newRow("lookup 500") << 500 << false << 0;
        QTest::newRow("lookup 503") << 503 << false << 0;
        QTest::newRow("lookup time-out") << -1 << false << 0;
    }
    void creatingLooksUpFirst() {
        QFETCH(int, lookup);
        QFETCH(bool, unreachable);
        QFETCH(int, posts);
        SalesLocalDataSource unreachableSource(test::closedAddress());
        // The controller is built again on the unreachable source, a local of this test, which it
        // must not outlive.
        if (unreachable) make(&unreachableSource);
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [lookup](const RecordedRequest&) {
            if (lookup < 0) return test::failingAnswer(test::kTimeOut);
            return FakeResponse::json(lookup,
                                      test_pesagem_veicular_ticket_detail::ticketJson("AGUARDANDO_ENTRADA"));
        });
        m_fx->server.on("POST", "/api/pesagem/tickets", [](const RecordedRequest&) {
            return FakeResponse::json(200,
                                      test_pesagem_veicular_ticket_detail::ticketJson("AGUARDANDO_ENTRADA"));
        });
        PesagemVeicularFormulario form;
        m_controller->setFormulario(form);
        // The empty form is refused with its message, and as the whole list is compared, no lookup
        // failure was added in the rows where one would fail.
        await(m_controller->criarTicket());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Informe a placa do veiculo.")});
        // Typed with blanks and in small letters on purpose; what goes to the server must be
        // ABC1D23.
        form.placaVeiculo = QStringLiteral(" abc1d23 ");
        form.placaCarreta = QStringLiteral("xyz9k88");
        form.motoristaNome = QStringLiteral(" Ana ");
        m_controller->setFormulario(form);
        // Started and not awaited, because in the time-out row the test has to move the clock
        // while the operation is still waiting.
        auto creating = test::startTask(test::finished(m_controller->criarTicket()));
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return creating->done; },
            [&] {
                // The number of lookups made so far, given to the helper along with the kind of
                // answer to expect, so that it can follow the attempts.
                return static_cast<int>(m_fx->server.requestsTo("GET", "/api/pesagem/tickets/aberto").size());
            },
            lookup < 0 ? test::kTimeOut : lookup));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/pesagem/tickets").size(), posts);
        // Checked for each outcome: a failed lookup must release the screen as a created ticket
        // does.
        QVERIFY(!m_controller->state().busy);
        if (posts == 1) {
            const Json body = bodyOf("POST", "/api/pesagem/tickets");
            QCOMPARE(QString::fromStdString(body["placa_veiculo"].get<std::string>()),
                     QStringLiteral("ABC1D23"));
            QCOMPARE(QString::fromStdString(body["placa_carreta"].get<std::string>()),
                     QStringLiteral("XYZ9K88"));
            // The name loses its blanks but keeps its case, unlike the plates.
            QCOMPARE(QString::fromStdString(body["motorista_nome"].get<std::string>()),
                     QStringLiteral("Ana"));
            QCOMPARE(m_messages.last(), QStringLiteral("Ticket PV-0015 criado."));
        }
        if (unreachable || lookup >= 500 || lookup < 0) {
            QVERIFY(!m_controller->temTicket());
            QCOMPARE(m_controller->state().statusText,
                     QStringLiteral("Não foi possível consultar o ticket aberto. Tente novamente."));
            // The same text goes to the status line and to the message, so the operator sees it in
            // both places.
            QCOMPARE(m_messages.last(), m_controller->state().statusText);
        } else {
            // Reached with the ticket found (200) or with the one just created (404): both leave a
            // ticket on screen.
            QVERIFY(m_controller->temTicket());
        }
        // The controller may hold the row's own data source: it goes first.
        m_controller.reset();
    }

    // A weight is recorded only from a scale answering now, above 0, after the header update.
    void recordingAWeight() {
        // Three attempts are refused for different reasons around the one that succeeds: no
        // reading yet, a reading too old, and an unload waiting to be confirmed.
        showTicket("PRIMEIRA_PESAGEM");
        m_fx->server.on("PUT", "/api/pesagem/tickets/15", [](const RecordedRequest&) {
            return FakeResponse::json(200,
                                      test_pesagem_veicular_ticket_detail::ticketJson("PRIMEIRA_PESAGEM"));
        });
        m_fx->server.on("POST", "/api/pesagem/tickets/15/pesagem", [](const RecordedRequest&) {
            return FakeResponse::json(
                200, test_pesagem_veicular_ticket_detail::ticketJson("CONFIRMAR_DESCARGA", 1250.5));
        });
        await(m_controller->capturarPeso());
        QCOMPARE(m_messages.last(), QStringLiteral("Peso na balanca indisponivel ou zero."));
        m_controller->registrarLeitura(18250.5);
        // Exactly 8 s is already too old: a reading counts while it is under 8 s, so this one is
        // refused although its weight is good.
        m_clock->advance(8000);
        await(m_controller->capturarPeso());
        QCOMPARE(m_messages.last(), QStringLiteral("Peso na balanca indisponivel ou zero."));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/pesagem").isEmpty());
        m_controller->registrarLeitura(18250.5);
        await(m_controller->capturarPeso());
        // One header update in all, so the two refused attempts stopped before sending anything.
        QCOMPARE(m_fx->server.requestsTo("PUT", "/api/pesagem/tickets/15").size(), 1);
        const Json body = bodyOf("POST", "/api/pesagem/tickets/15/pesagem");
        QCOMPARE(body["peso_atual"].get<double>(), 18250.5);
        // The camera follows the status the ticket had when weighed, PRIMEIRA_PESAGEM, and not the
        // one the answer brings.
        QCOMPARE(QString::fromStdString(body["tipo_camera"].get<std::string>()),
                 QStringLiteral("entrada_frontal"));
        // The 1250.5 comes from ultima_diferenca in the answer and is written the Brazilian way,
        // 1.250,5.
        QCOMPARE(m_messages.last(), QStringLiteral("Peso capturado — diferenca 1.250,5 kg"));
        QVERIFY(m_controller->aguardandoConfirmarDescarga());
        // The clock has not moved since the reading, so the weight is still good and the refusal
        // is due to the pending unload alone.
        await(m_controller->capturarPeso());
        QCOMPARE(m_messages.last(), QStringLiteral("Confirme a descarga antes de nova pesagem."));
    }

    // The header goes first and the weight depends on it: after a 500 the operator gets one
    // message and no weighing is posted.
    void failedHeaderStopsTheWeighing() {
        showTicket("PRIMEIRA_PESAGEM");
        m_fx->server.on("PUT", "/api/pesagem/tickets/15",
                        [](const RecordedRequest&) { return FakeResponse::json(500, R"({"message":"x"})"); });
        // A fresh reading above 0, so the weight itself gives no reason to stop.
        m_controller->registrarLeitura(900);
        await(m_controller->capturarPeso());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Falha ao atualizar cabecalho do ticket.")});
        QVERIFY(m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/pesagem").isEmpty());
    }

    // The unload's body; its fields are cleared only when the server took it.
    void confirmingTheUnload() {
        showTicket("CONFIRMAR_DESCARGA");
        // Captured by reference in the handler, so changing it to 200 below changes the server's
        // answer without a new route.
        int status = 500;
        m_fx->server.on("POST", "/api/pesagem/tickets/15/descarga", [&status](const RecordedRequest&) {
            return FakeResponse::json(status,
                                      test_pesagem_veicular_ticket_detail::ticketJson("AGUARDANDO_RETORNO"));
        });
        // Starts from the form the ticket filled; a new one would wipe the identification when
        // set.
        PesagemVeicularFormulario form = m_controller->state().form;
        form.classificacao = QStringLiteral(" mista ");
        form.valorKg = QStringLiteral("2,75");
        form.descontoKg = QString();
        m_controller->setFormulario(form);
        await(m_controller->confirmarDescarga());
        QCOMPARE(m_messages.last(), QStringLiteral("Falha ao confirmar descarga."));
        // After the failure the typed value is still there, so the operator can send it again
        // without retyping.
        QCOMPARE(m_controller->state().form.valorKg, QStringLiteral("2,75"));
        status = 200;
        await(m_controller->confirmarDescarga());
        const Json body = bodyOf("POST", "/api/pesagem/tickets/15/descarga");
        // The comma typed by the operator becomes a decimal point: "2,75" is sent as the number
        // 2.75.
        QCOMPARE(body["valor_kg"].get<double>(), 2.75);
        // The discount left blank goes as 0, whereas the material left blank is not sent at all.
        QCOMPARE(body["peso_desconto"].get<double>(), 0.0);
        QCOMPARE(QString::fromStdString(body["classificacao"].get<std::string>()), QStringLiteral("mista"));
        QCOMPARE(QString::fromStdString(body["tipo_camera"].get<std::string>()),
                 QStringLiteral("lateral_patio"));
        QVERIFY(!body.contains("descricao_material"));
        QVERIFY(!body.contains("material_id"));
        // The weighing the unload refers to is the ticket's last one; its id came as "31" and goes
        // out as a number.
        QCOMPARE(body["pesagem_id"].get<qint64>(), 31);
        QCOMPARE(m_messages.last(), QStringLiteral("Descarga registrada."));
        QCOMPARE(m_controller->state().form.valorKg, QString());
        QCOMPARE(m_controller->state().form.classificacao, QString());
    }

    // Finish and cancel ask first; "Nao" and "Voltar" send nothing; an empty reason is left out.
    void finishAndCancelAsk() {
        // One ticket goes through refusal, backing out, cancelling and replacement in turn, so
        // each step relies on the state left by the one before.
        showTicket("AGUARDANDO_RETORNO");
        m_fx->server.on("POST", "/api/pesagem/tickets/15/cancelar", [](const RecordedRequest&) {
            return FakeResponse::json(200, test_pesagem_veicular_ticket_detail::ticketJson("CANCELADO"));
        });
        m_fx->server.on("POST", "/api/pesagem/tickets/15/finalizar", [](const RecordedRequest&) {
            return FakeResponse::json(200, test_pesagem_veicular_ticket_detail::ticketJson("FINALIZADO"));
        });
        m_answers = {false};
        await(m_controller->finalizarTicket());
        QVERIFY(m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/finalizar").isEmpty());
        // No value is "Voltar": the operation ends without a request.
        m_motivo.reset();
        await(m_controller->cancelarOperacao());
        QVERIFY(m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/cancelar").isEmpty());
        // Blanks alone still confirm the cancelling; they are trimmed away and the body goes
        // without motivo.
        m_motivo = QStringLiteral("   ");
        await(m_controller->cancelarOperacao());
        QVERIFY(!bodyOf("POST", "/api/pesagem/tickets/15/cancelar").contains("motivo"));
        QCOMPARE(m_messages.last(), QStringLiteral("Operacao cancelada."));
        // The closed state comes from CANCELADO in the server's answer.
        QVERIFY(m_controller->encerrado());
        // A closed ticket: "Novo ticket" asks nothing and keeps the identification.
        m_answers.clear();
        // With no answers left a question would be taken as "no" and the ticket would stay, so its
        // going shows that none was asked.
        await(m_controller->novoTicket());
        QVERIFY(!m_controller->temTicket());
        // The plate came with the ticket and remains in the form after the ticket has gone.
        QCOMPARE(m_controller->state().form.placaVeiculo, QStringLiteral("ABC1D23"));
        QCOMPARE(m_controller->state().statusText,
                 QStringLiteral("Preencha os dados e crie um novo ticket."));
    }

    // The counterpart of the closed ticket above: while one is open, "no" keeps it on screen and
    // "yes" lets it go.
    void newTicketAsksWhileOneIsOpen() {
        showTicket("PRIMEIRA_PESAGEM");
        m_answers = {false};
        await(m_controller->novoTicket());
        QVERIFY(m_controller->temTicket());
        m_answers = {true};
        await(m_controller->novoTicket());
        QVERIFY(!m_controller->temTicket());
    }

    void aDriverBringsItsPlate() {
        MotoristaItem motorista;
        motorista.id = 7;
        motorista.nome = QStringLiteral("Ana");
        // Trimmed and put in capitals on its way to the form, like a typed plate when a ticket is
        // created.
        motorista.placaVeiculoPadrao = QStringLiteral(" abc1d23 ");
        m_controller->aplicarMotorista(motorista);
        QCOMPARE(m_controller->state().form.placaVeiculo, QStringLiteral("ABC1D23"));
        QCOMPARE(m_controller->state().motoristaId, std::optional<qint64>(7));
        PesagemVeicularFormulario form = m_controller->state().form;
        form.placaVeiculo = QStringLiteral("OUT0A00");
        m_controller->setFormulario(form);
        // The driver's plate fills an empty field but does not replace one already there, so
        // OUT0A00 stays.
        m_controller->aplicarMotorista(motorista);
        QCOMPARE(m_controller->state().form.placaVeiculo, QStringLiteral("OUT0A00"));
    }

    // A chosen client shows its name and its id read as an integer (none when it does not
    // read), and goes to the open ticket's header.
    void choosingAClient_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<qint64>>("esperado");
        QTest::newRow("integer") << QStringLiteral("42") << std::optional<qint64>(42);
        // An id that is not a whole number is not cut down to its digits: "c-42" gives no id, not
        // 42.
        QTest::newRow("text") << QStringLiteral("c-42") << std::optional<qint64>();
    }
    void choosingAClient() {
        QFETCH(QString, id);
        QFETCH(std::optional<qint64>, esperado);
        showTicket("PRIMEIRA_PESAGEM");
        m_fx->server.on("PUT", "/api/pesagem/tickets/15", [](const RecordedRequest&) {
            return FakeResponse::json(200,
                                      test_pesagem_veicular_ticket_detail::ticketJson("PRIMEIRA_PESAGEM"));
        });
        // The picker gives no client here, and the header must not be sent for a choice that was
        // not made.
        await(m_controller->selecionarCliente());
        QVERIFY(m_fx->server.requestsTo("PUT", "/api/pesagem/tickets/15").isEmpty());
        ContactSummary cliente;
        cliente.nome = QStringLiteral("Sucata Sul");
        cliente.id = id;
        m_cliente = cliente;
        await(m_controller->selecionarCliente());
        QCOMPARE(m_pickerTitles.last(), QStringLiteral("Selecionar cliente"));
        QCOMPARE(m_controller->state().form.cliente, QStringLiteral("Sucata Sul"));
        QCOMPARE(m_controller->state().clienteId, esperado);
        // The header update may still be on its way when the choice returns, so the test waits for
        // the request before reading its body.
        QVERIFY(test::waitFor(
            [&] { return !m_fx->server.requestsTo("PUT", "/api/pesagem/tickets/15").isEmpty(); },
            m_clock.get()));
        const Json body = bodyOf("PUT", "/api/pesagem/tickets/15");
        // Without a numeric id the field is left out of the body, while the form shows the name in
        // both rows.
        QCOMPARE(body.contains("cliente_id"), esperado.has_value());
        // The update is left to finish before cleanup destroys the controller.
        QVERIFY(test::waitFor([&] { return !m_controller->state().busy; }, m_clock.get()));
    }

    // A scale chosen in the menu is read from 0 kg and offline; each recorder configured there
    // renews every view's identity and shows the views 280 ms later.
    void configuringScaleAndRecorder() {
        // The scale chosen below has no port, so the silent reader keeps the poll from touching a
        // device and from reporting a weight.
        make(nullptr, true);
        m_controller->registrarLeitura(1500);
        // The dialog gives no scale, so the weight of 1500 must stay as it was.
        await(m_controller->abrirCadastroBalanca());
        QCOMPARE(m_controller->state().pesoAoVivo, 1500.0);
        BalancaConfig balanca;
        balanca.id = QStringLiteral("b1");
        balanca.nome = QStringLiteral("Rodoviaria");
        m_balanca = balanca;
        await(m_controller->abrirCadastroBalanca());
        // A reading belongs to the scale that gave it, so 1500 must not be shown as the weight of
        // the new one.
        QCOMPARE(m_controller->state().pesoAoVivo, 0.0);
        QVERIFY(!m_controller->state().balancaOnline);
        QCOMPARE(m_controller->state().balanca->id, QStringLiteral("b1"));
        QVERIFY(m_controller->pollAtivo());
        QCOMPARE(m_messages.last(), QStringLiteral("Balanca \"Rodoviaria\" ativa."));

        DvrCadastroResultado dvr;
        dvr.dvr.id = QStringLiteral("dvr-2");
        dvr.dvr.nome = QStringLiteral("Patio");
        dvr.senha = QStringLiteral("segredo");
        m_dvr = dvr;
        // The second round gives the same recorder again: the generation must still go from 1 to
        // 2, so the views are renewed even with nothing changed.
        for (int vez = 1; vez <= 2; ++vez) {
            await(m_controller->abrirCadastroDvr());
            QCOMPARE(m_controller->state().geracaoStreams, vez);
            // In the second round the views were up from the first, so this shows that configuring
            // takes them down at once.
            QVERIFY(!m_controller->state().streamsAtivos);
            QCOMPARE(m_messages.last(), QStringLiteral("DVR \"Patio\" configurado."));
            QCoreApplication::processEvents();
            m_clock->advance(279);
            QVERIFY(!m_controller->state().streamsAtivos);
            m_clock->advance(1);
            QVERIFY(m_controller->state().streamsAtivos);
        }
        // The 2 at the end is the generation reached after two rounds, which sets this key apart
        // from the first round's.
        QCOMPARE(PesagemVeicularController::chaveCamera(PesagemCameraOperacional::lateralPatio,
                                                        *m_controller->state().dvr, 2),
                 QStringLiteral("dvr-2-3-lateral_patio-2"));
    }

    // A camera's media entry names the stage, the last weighing and the camera.
    void registeringMedia() {
        // Without a ticket there is nothing to attach the media to, so the operator is told to
        // open one.
        await(m_controller->registrarMidiaManual(PesagemCameraOperacional::ocrPlaca));
        QCOMPARE(m_messages.last(), QStringLiteral("Abra ou crie um ticket primeiro."));
        showTicket("DESCARREGANDO");
        m_fx->server.on("POST", "/api/pesagem/tickets/15/midia",
                        [](const RecordedRequest&) { return FakeResponse::json(200, R"({"ok":true})"); });
        // After the entry is taken the ticket is read again by its id, a different route from the
        // open-ticket lookup.
        m_fx->server.on("GET", "/api/pesagem/tickets/15", [](const RecordedRequest&) {
            return FakeResponse::json(200, test_pesagem_veicular_ticket_detail::ticketJson("DESCARREGANDO"));
        });
        await(m_controller->registrarMidiaManual(PesagemCameraOperacional::ocrPlaca));
        const Json body = bodyOf("POST", "/api/pesagem/tickets/15/midia");
        // The stage is the ticket's status as the server names it, while the camera is the one
        // passed in, whatever the status would highlight.
        QCOMPARE(QString::fromStdString(body["etapa_operacao"].get<std::string>()),
                 QStringLiteral("DESCARREGANDO"));
        QCOMPARE(QString::fromStdString(body["tipo_camera"].get<std::string>()), QStringLiteral("ocr_placa"));
        QCOMPARE(body["pesagem_id"].get<qint64>(), 31);
        QCOMPARE(m_messages.last(), QStringLiteral("Midia registrada (OCR / placa)."));
    }

    // The ticket read again after a media entry: an answer that did not come keeps the ticket
    // shown and says it is not the server's now, never passes for "no ticket".
    void aReloadThatFailsIsSaid_data() {
        // The kind of answer to the second read. The last row is the good one, kept beside the
        // failures to show that the reload does replace the ticket.
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
        QTest::newRow("proxy 200 page") << test::kProxyPage;
        QTest::newRow("200") << test::kAnswered;
    }
    void aReloadThatFailsIsSaid() {
        QFETCH(int, status);
        showTicket("DESCARREGANDO");
        m_fx->server.on("POST", "/api/pesagem/tickets/15/midia",
                        [](const RecordedRequest&) { return FakeResponse::json(200, R"({"ok":true})"); });
        // The good answer carries FINALIZADO where the screen shows DESCARREGANDO, so the status
        // tells whether the ticket was taken from this read.
        m_fx->server.on("GET", "/api/pesagem/tickets/15", [status](const RecordedRequest&) {
            if (status != test::kAnswered) return test::failingAnswer(status);
            return FakeResponse::json(200, test_pesagem_veicular_ticket_detail::ticketJson("FINALIZADO"));
        });
        await(m_controller->registrarMidiaManual(PesagemCameraOperacional::ocrPlaca));
        // True in each row: a failed read must not empty the screen.
        QVERIFY(m_controller->state().ticket);
        if (status == test::kAnswered) {
            QCOMPARE(m_messages.last(), QStringLiteral("Midia registrada (OCR / placa)."));
            QCOMPARE(m_controller->state().ticket->status(), QStringLiteral("FINALIZADO"));
            return;
        }
        // The media entry itself was accepted, but the last message is the one about the read,
        // since the ticket shown may be out of date.
        QCOMPARE(m_messages.last(), QStringLiteral("Não foi possível consultar o ticket. Tente novamente."));
        QCOMPARE(m_controller->state().ticket->status(), QStringLiteral("DESCARREGANDO"));
    }
};

// The include that follows brings in the moc output for both Q_OBJECT classes, so it has to stay
// below the last of them.
VK_TEST_CLASS(PesagemVeicularTicketTest)
#include "test_pesagem_veicular_controller.moc"
