/*
 * Runs the vehicle weighing screen against a fake server, a fake clock, a scale on a
 * pseudo-terminal and a fixture that records the camera views it is asked for. Each test registers
 * its routes and saves its preferences first, because the screen starts loading as soon as it
 * exists. The waits then run events and move the clock until the screen shows the expected state.
 * Several routes answer from local variables captured by reference, so a test steers the ticket's
 * status by changing them. Cleanup lets running reads and writes end before the clock, the
 * preferences and the server go away.
 */
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "services/balanca/balanca_preferences.h"
#include "services/dvr/dvr_preferences.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/pty_pair.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/pesagem/pesagem_veicular_fixture.h"
#include "ui/widgets/selection_picker_faces.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

class PesagemVeicularScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Time for the screen's timers and delays. Waits that depend on them are handed this clock,
    // since it moves only when a test advances it.
    std::unique_ptr<test::FakeClock> m_clock;
    // Unlike the two pointers above, this member is not rebuilt for each test, so init has to
    // empty its list of cameras; otherwise the counts and indexes checked below would include
    // views from earlier tests.
    test::PesagemVeicularFixture m_pv;

    // Refers to the data source of the current fixture, so it can be called only after init. It
    // returns a value, and a test may replace single dialogs in it before handing it to the
    // screen.
    PesagemVeicularScreen::Services services() { return m_pv.services(*m_fx->dataSource); }
    static void storeRecorder() { test::PesagemVeicularFixture::storeRecorder(); }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        PreferenceStore::resetForTests();
        m_pv.cameras.clear();
    }
    void cleanup() {
        // A scale read left running by a failed check ends on the clock it sleeps on, so the
        // scale's exclusive session is free for the next test.
        for (int i = 0; i < 20; ++i) {
            // Twenty steps of 100 move the clock by 2000 in all. It advances in small steps with
            // events run in between, so that code woken by one step can start its next sleep and
            // be woken again.
            m_clock->advance(100);
            QCoreApplication::processEvents();
        }
        // The order matters: network and file work ends first, then queued preference writes, and
        // only then are the clock, the store and the fixture released. A late write could
        // otherwise land after the reset.
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // The screen opens on its operator's ticket, with the weight polled from a pseudo-terminal
    // scale and the recorder's four cameras.
    void opensOnTheOperatorsTicket() {
        // Declared before the screen, so it is destroyed after it: locals go in reverse order, and
        // the reader is gone before the port it reads.
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        // The scale has to be saved before the screen is built, as the screen looks up its
        // configured scale when it starts.
        await(BalancaPreferences::upsert(test::yardSerialScale(scale.linkPath())));
        storeRecorder();
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(
                200,
                R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"PRIMEIRA_PESAGEM","placa_veiculo":"ABC1D23"}})");
        });
        PesagemVeicularScreen screen(services());
        screen.resize(1366, 768);
        screen.show();
        // The loads start with the screen: the open-ticket lookup is under way before the first
        // paint, so "Inicializando..." (the state's first value) gives way at once.
        QCOMPARE(PesagemVeicularState().statusText, QStringLiteral("Inicializando..."));
        // Checked with no wait after show, so it proves that the lookup began in the constructor
        // or in show itself and not in a later event.
        QCOMPARE(screen.statusLabel()->text(), PesagemVeicularController::kBuscando);
        QVERIFY(test::waitFor(
            [&] {
                return screen.statusLabel()->text() == QStringLiteral("Ticket PV-0015 — Primeira pesagem");
            },
            m_clock.get()));
        // The pseudo-terminal is real I/O: the clock moves at the pace of real time meanwhile.
        int tick = 0;
        QVERIFY(test::waitPaced(
            [&] {
                // Sends a frame on the first poll and then on every tenth, so one written before
                // the port is being read is followed by others. The frame's +025.400kg appears on
                // screen as "25,40 kg", with two decimals and a comma.
                if (tick++ % 10 == 0) scale.write("ST,GS,+025.400kg\r\n");
                return screen.pesoLabel()->text() == QStringLiteral("25,40 kg");
            },
            *m_clock));
        QVERIFY(test::waitFor([&] { return screen.chavesCameras().size() == 4; }, m_clock.get()));
        QCOMPARE(m_pv.cameras.size(), 4);
        QCOMPARE(m_pv.cameras.at(0).canal, 1);
        QCOMPARE(m_pv.cameras.at(0).titulo, QStringLiteral("Entrada frontal"));
        // A key joins the recorder's id, the channel, the kind of camera and a last number. That
        // number is 0 for a recorder saved before the screen opened, and 1 in the test that
        // configures one on the screen.
        QCOMPARE(m_pv.cameras.at(0).chave, QStringLiteral("dvr-1-1-entrada_frontal-0"));
        QCOMPARE(m_pv.cameras.at(1).canal, 2);
        QCOMPARE(m_pv.cameras.at(2).canal, 3);
        QCOMPARE(m_pv.cameras.at(3).chave, QStringLiteral("dvr-1-4-ocr_placa-0"));
        test::grabToPng(&screen, QStringLiteral("pesagem_veicular_inicio"));
        // Lets the current scale read end before the screen and the pseudo-terminal go out of
        // scope.
        QVERIFY(test::waitFor([&] { return !screen.controller().state().lendoBalanca; }, m_clock.get(), 3000,
                              100));
    }

    // A truck from entry to exit: the ticket by plate, the weight with F1, the unload the server
    // asks for, and the finish; the timeline lists the unload and the highlighted camera follows.
    void runsATicketFromEntryToExit() {
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        await(BalancaPreferences::upsert(test::yardSerialScale(scale.linkPath())));
        // Every ticket answer below is built from these two variables at the moment of the
        // request, so a route moves the ticket on simply by assigning to them before it answers.
        QString status = QStringLiteral("AGUARDANDO_ENTRADA");
        QString extra;
        // The second placeholder stands right before the closing brace, so the extra text is
        // either empty or has to begin with a comma to keep the JSON valid. Both values are filled
        // in by one arg call, which does not search the inserted text for further placeholders.
        auto ticket = [&]() {
            return FakeResponse::json(
                200,
                QStringLiteral(
                    R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"%1","placa_veiculo":"ABC1D23"},)"
                    R"("pesagens":[{"id":31,"peso_atual":25.4}],"ultima_diferenca":4.5%2})")
                    .arg(status, extra)
                    .toUtf8());
        };
        // Until the ticket is created the lookup answers 404, which the screen shows as having no
        // ticket; afterwards the same route returns the created one.
        bool open = false;
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [&](const RecordedRequest&) {
            return open ? ticket() : FakeResponse::json(404, R"({"message":"nenhum"})");
        });
        m_fx->server.on("POST", "/api/pesagem/tickets", [&](const RecordedRequest&) {
            open = true;
            return ticket();
        });
        // Saving the header leaves the status alone and returns the ticket as it stands, so a save
        // at any point of the run does not move it on.
        m_fx->server.on("PUT", "/api/pesagem/tickets/15", [&](const RecordedRequest&) { return ticket(); });
        // The server, not the screen, decides what follows a weighing. Here it asks for the unload
        // to be confirmed, and the screen has to follow that answer.
        m_fx->server.on("POST", "/api/pesagem/tickets/15/pesagem", [&](const RecordedRequest&) {
            status = QStringLiteral("CONFIRMAR_DESCARGA");
            return ticket();
        });
        m_fx->server.on("POST", "/api/pesagem/tickets/15/descarga", [&](const RecordedRequest&) {
            status = QStringLiteral("AGUARDANDO_RETORNO");
            extra = QStringLiteral(
                R"(,"descargas":[{"classificacao":"Mista","peso_liquido":"4,5","valor_total":9}])");
            return ticket();
        });
        m_fx->server.on("POST", "/api/pesagem/tickets/15/finalizar", [&](const RecordedRequest&) {
            status = QStringLiteral("FINALIZADO");
            return ticket();
        });
        PesagemVeicularScreen screen(services());
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor(
            [&] { return screen.statusLabel()->text() == PesagemVeicularController::kSemTicket; },
            m_clock.get()));
        QVERIFY(screen.criarButton()->isVisible());
        // The highlighted camera follows the ticket through this test: 0 without a ticket, 2 while
        // the unload waits for confirmation, 1 while the truck's return is awaited and 3 once the
        // ticket is finished.
        QCOMPARE(screen.cameraDestacadaIndice(), 0);
        test::click(screen.placaField());
        test::typeAtPace(screen.placaField(), QStringLiteral("abc1d23"), *m_clock);
        test::click(screen.criarButton());
        QVERIFY(test::waitFor([&] { return screen.controller().temTicket(); }, m_clock.get()));
        QVERIFY(screen.capturarButton()->isVisible());
        int tick = 0;
        // F1 is pressed only after a live weight has arrived and the scale counts as responding,
        // so that there is a reading to record.
        QVERIFY(test::waitPaced(
            [&] {
                if (tick++ % 10 == 0) scale.write("ST,GS,+025.400kg\r\n");
                return screen.controller().state().pesoAoVivo == 25.4 &&
                       screen.controller().balancaRespondendo();
            },
            *m_clock));
        // F1 in a text field types; outside it records the weight.
        screen.placaField()->setFocus();
        QTest::keyClick(screen.placaField(), Qt::Key_F1);
        // The route is registered and would answer, so an empty request list shows that the key
        // press in the field sent nothing.
        QVERIFY(m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/pesagem").isEmpty());
        screen.setFocus();
        QTest::keyClick(&screen, Qt::Key_F1);
        // This state comes from the status in the answer to the weighing, so reaching it also
        // proves that the request went out and its reply was applied.
        QVERIFY(
            test::waitFor([&] { return screen.controller().aguardandoConfirmarDescarga(); }, m_clock.get()));
        QCOMPARE(screen.cameraDestacadaIndice(), 2);
        QVERIFY(screen.painelDescarga()->isVisible());
        QVERIFY(screen.confirmarDescargaButton()->isVisible());
        // No further weight can be captured while the unload waits for confirmation.
        QVERIFY(!screen.capturarButton()->isEnabled());
        test::grabToPng(&screen, QStringLiteral("pesagem_veicular_descarga"));
        test::click(screen.valorKgField());
        test::typeAtPace(screen.valorKgField(), QStringLiteral("2,75"), *m_clock);
        test::click(screen.confirmarDescargaButton());
        QVERIFY(
            test::waitFor([&] { return !screen.controller().aguardandoConfirmarDescarga(); }, m_clock.get()));
        QCOMPARE(screen.cameraDestacadaIndice(), 1);
        // Confirming clears the price typed for this unload, so it is not carried over to the next
        // one.
        QCOMPARE(screen.valorKgField()->text(), QString());
        // On a string list, contains matches a whole line, so "Descargas" must be a line of its
        // own. "Mista" is only part of a longer line, hence the search in the joined text on the
        // next check.
        QVERIFY(screen.linhasTimeline().contains(QStringLiteral("Descargas")));
        QVERIFY(screen.linhasTimeline().join('\n').contains(QStringLiteral("Mista")));
        test::click(screen.finalizarButton());
        QVERIFY(test::waitFor([&] { return screen.controller().encerrado(); }, m_clock.get()));
        QCOMPARE(screen.cameraDestacadaIndice(), 3);
        QCOMPARE(screen.statusLabel()->text(), QStringLiteral("Ticket PV-0015 — Finalizado"));
        QVERIFY(!screen.finalizarButton()->isEnabled());
        QVERIFY(!screen.cancelarButton()->isEnabled());
        test::grabToPng(&screen, QStringLiteral("pesagem_veicular_finalizado"));
        QVERIFY(test::waitFor([&] { return !screen.controller().state().lendoBalanca; }, m_clock.get(), 3000,
                              100));
    }

    // Wide screens put the columns side by side and pair the fields; narrow ones stack them,
    // and a small window also stacks "Cancelar operacao" and "Novo ticket".
    void stacksOnANarrowWindow_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("duas");
        QTest::addColumn<bool>("botoesEmPilha");
        // The rows at 1100 and 1099 pin the exact width at which the second column disappears. The
        // two buttons are still side by side at 1099 and stacked at 768, so their own limit lies
        // somewhere between these widths.
        QTest::newRow("1366") << 1366 << true << false;
        QTest::newRow("1100") << 1100 << true << false;
        QTest::newRow("1099") << 1099 << false << false;
        QTest::newRow("768") << 768 << false << true;
    }
    void stacksOnANarrowWindow() {
        QFETCH(int, largura);
        QFETCH(bool, duas);
        QFETCH(bool, botoesEmPilha);
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(
                200, R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"PRIMEIRA_PESAGEM"}})");
        });
        PesagemVeicularScreen screen(services());
        screen.resize(largura, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().temTicket(); }, m_clock.get()));
        // Lets pending layout work finish, since the checks below compare real widget positions.
        QCoreApplication::processEvents();
        QCOMPARE(screen.duasColunas(), duas);
        // Fields and buttons may have different parents, so their tops are comparable only once
        // mapped to the screen's coordinates. Equal tops mean the same row, different ones mean
        // stacked.
        auto topo = [&](QWidget* w) { return w->mapTo(&screen, QPoint(0, 0)).y(); };
        QCOMPARE(topo(screen.placaField()) == topo(screen.carretaField()), duas);
        QCOMPARE(topo(screen.cancelarButton()) != topo(screen.novoButton()), botoesEmPilha);
        // Nothing is cut off at the right edge.
        QVERIFY(screen.novoButton()->mapTo(&screen, QPoint(screen.novoButton()->width(), 0)).x() <= largura);
        if (largura == 1099) test::grabToPng(&screen, QStringLiteral("pesagem_veicular_estreita"));
    }

    // The header and the pickers: a chosen driver fills an empty plate with the default one; a
    // material fills an empty "Valor / kg"; the edit and the delete of the chosen driver reach
    // the field and the header.
    void pickersFillTheForm() {
        // Captured by reference by the PUT route below. It is changed later in the test together
        // with the ticket on screen, so that a saved header is answered with the matching status.
        QString status = QStringLiteral("PRIMEIRA_PESAGEM");
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(404, R"({"message":"nenhum"})");
        });
        m_fx->server.on("GET", "/api/pesagem/motoristas", [](const RecordedRequest&) {
            return FakeResponse::json(
                200,
                R"({"items":[{"id":7,"nome":"Ana Souza","cpf":"123","placa_veiculo_padrao":"abc1d23"}]})");
        });
        // The id comes as text and the price as a number; the end of the test expects them as the
        // integer 12 and as "1,50".
        m_fx->server.on("GET", "/api/materials", [](const RecordedRequest&) {
            return FakeResponse::json(200, R"([{"id":"12","name":"Cobre","price":1.5,"status":"Ativo"}])");
        });
        m_fx->server.on("PUT", "/api/pesagem/tickets/15", [&](const RecordedRequest&) {
            return FakeResponse::json(
                200, QStringLiteral(R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"%1"}})")
                         .arg(status)
                         .toUtf8());
        });
        m_fx->server.on("DELETE", "/api/pesagem/motoristas/7",
                        [](const RecordedRequest&) { return FakeResponse::json(200, R"({"ok":true})"); });
        auto s = services();
        // Replaces the driver dialog with a coroutine that answers at once: an existing driver
        // comes back renamed, and a request for a new driver comes back empty, as if nothing had
        // been entered.
        s.cadastroMotorista =
            [](std::optional<MotoristaItem> m) -> QCoro::Task<std::optional<MotoristaItem>> {
            if (!m) co_return std::nullopt;
            m->nome = QStringLiteral("Ana S. Lima");
            co_return m;
        };
        PesagemVeicularScreen screen(std::move(s));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor(
            [&] { return screen.statusLabel()->text() == PesagemVeicularController::kSemTicket; },
            m_clock.get()));
        QCOMPARE(screen.chipValor(QStringLiteral("Ticket"))->text(), QStringLiteral("—"));
        // Looks up a field's icon by object name and gives null if there is none. The cast in the
        // last return is needed because all returns of a lambda must deduce the same type, and a
        // bare nullptr would not.
        auto acao = [&](QLineEdit* field, const QString& nome) {
            for (QAction* a : field->actions())
                if (a->objectName() == nome) return a;
            return static_cast<QAction*>(nullptr);
        };
        QAction* buscar = acao(screen.motoristaField(), QStringLiteral("pesagemBuscarMotorista"));
        QVERIFY(buscar);
        QCOMPARE(buscar->toolTip(), QStringLiteral("Buscar motorista (Alt+↓)"));
        QVERIFY(acao(screen.motoristaField(), QStringLiteral("pesagemCadastrarMotorista")));
        // Every icon in the fields works from the keys too; one without its key would be refused.
        const QStringList mouseOnly = test::mouseOnlyControls(&screen);
        QVERIFY2(mouseOnly.isEmpty(), qPrintable(mouseOnly.join(QLatin1Char('\n'))));
        // Proves that the check above can fail: without its key the icon is reported as the one
        // mouse-only control. The key is put back right away, because the next step opens the
        // picker with it.
        buscar->setShortcut(QKeySequence());
        QCOMPARE(test::mouseOnlyControls(&screen).size(), 1);
        buscar->setShortcut(kFieldPickerKey);
        // Alt+Down in the driver's field opens the picker, as a click on its magnifier does (F4
        // stays the program's key for the orders).
        screen.activateWindow();
        // Key shortcuts reach a field only in the active window with the focus in place, so both
        // are awaited before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.motoristaField()->setFocus();
        QTRY_VERIFY(screen.motoristaField()->hasFocus());
        QTest::keyClick(screen.motoristaField(), Qt::Key_Down, Qt::AltModifier);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        // The dialog found by its type must be the very one that carries the title, which rules
        // out some other selection dialog being open.
        QVERIFY(test::shownDialogTitled(QStringLiteral("Selecionar motorista")) == picker);
        QVERIFY(test::waitFor(
            [&] { return picker->controller().state().labels.contains(QStringLiteral("Ana Souza — 123")); }));
        picker->chooseItem(0);
        QVERIFY(
            test::waitFor([&] { return screen.motoristaField()->text() == QStringLiteral("Ana Souza"); }));
        // The plate was empty, so the driver's default one is taken over and put in capitals:
        // "abc1d23" from the server becomes "ABC1D23".
        QCOMPARE(screen.placaField()->text(), QStringLiteral("ABC1D23"));
        QCOMPARE(screen.controller().state().motoristaId, std::optional<qint64>(7));
        QCOMPARE(screen.chipValor(QStringLiteral("Placa"))->text(), QStringLiteral("ABC1D23"));
        QCOMPARE(screen.chipValor(QStringLiteral("Motorista"))->text(), QStringLiteral("Ana Souza"));

        // A ticket on screen: editing the chosen driver renames the field and sends the header;
        // deleting it empties the field and sends the header without a driver.
        PesagemTicketOperacional ticket;
        ticket.ticket = JsonObject(
            Json::parse(R"({"id":15,"codigo_ticket":"PV-0015","status":"PRIMEIRA_PESAGEM",)"
                        R"("placa_veiculo":"ABC1D23","motorista_nome":"Ana Souza","motorista_id":7})"));
        // A copy of the ticket is handed over, so changing the local one later in the test does
        // not touch what the controller holds.
        screen.controller().aplicarTicket(std::make_shared<const PesagemTicketOperacional>(ticket));
        MotoristaItem ana;
        ana.id = 7;
        ana.nome = QStringLiteral("Ana Souza");
        // Goes through the replaced dialog above, which returns the same driver under the new
        // name, and yields true when the edit was carried out.
        QVERIFY(test::await(screen.controller().editarMotorista(ana)));
        QCOMPARE(screen.motoristaField()->text(), QStringLiteral("Ana S. Lima"));
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("PUT", "/api/pesagem/tickets/15").size() == 1; },
            m_clock.get()));
        // The next step has to wait until the first save is over. Its answer holds neither driver
        // nor plate, which is why the full ticket is applied again before the driver is deleted.
        QVERIFY(test::waitFor([&] { return !screen.controller().state().busy; }, m_clock.get()));
        screen.controller().aplicarTicket(std::make_shared<const PesagemTicketOperacional>(ticket));
        QVERIFY(test::await(screen.controller().excluirMotorista(ana)));
        QCOMPARE(screen.motoristaField()->text(), QString());
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("PUT", "/api/pesagem/tickets/15").size() == 2; },
            m_clock.get()));
        const QByteArray corpo = m_fx->server.requestsTo("PUT", "/api/pesagem/tickets/15").last().body;
        // A text search in the sent JSON: the check holds whether the driver's id is left out or
        // sent as null, as long as 7 is not sent.
        QVERIFY2(!corpo.contains("motorista_id\":7"), corpo.constData());
        QVERIFY(test::waitFor([&] { return !screen.controller().state().busy; }, m_clock.get()));

        // The unload's material fills an empty price with two decimals and a point.
        status = QStringLiteral("CONFIRMAR_DESCARGA");
        // Only a ticket waiting for its unload to be confirmed shows the material button, so the
        // ticket's status is changed before the button is used.
        ticket.ticket =
            JsonObject(Json::parse(R"({"id":15,"codigo_ticket":"PV-0015","status":"CONFIRMAR_DESCARGA"})"));
        screen.controller().aplicarTicket(std::make_shared<const PesagemTicketOperacional>(ticket));
        QVERIFY(screen.materialButton()->isVisible());
        QCOMPARE(screen.materialButton()->text(), QStringLiteral("Selecionar material"));
        test::click(screen.materialButton());
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        QVERIFY(test::waitFor(
            [&] { return picker->controller().state().labels.contains(QStringLiteral("Cobre")); }));
        picker->chooseItem(0);
        QVERIFY(test::waitFor([&] { return screen.materialButton()->text() == QStringLiteral("Cobre"); }));
        // The price field was empty, so the material's price of 1.5 is filled in as "1,50". A
        // price typed earlier is not covered by this check.
        QCOMPARE(screen.valorKgField()->text(), QStringLiteral("1,50"));
        QCOMPARE(screen.controller().state().materialId, std::optional<qint64>(12));
        const QList<RecordedRequest> materiais = m_fx->server.requestsTo("GET", "/api/materials");
        QVERIFY(!materiais.isEmpty());
        // The last request is the one inspected, as the materials may have been asked for more
        // than once. The limit travels as a query parameter.
        QCOMPARE(materiais.last().query.queryItemValue(QStringLiteral("limit")), QStringLiteral("2000"));
    }

    // A list the server could not give opens the picker on the failed face: its sentence and
    // "Tentar novamente", never "Nenhum item disponível.", nothing to create; the retry once the
    // server is back lists the items. An empty answer is the empty list.
    void pickersTellAFailedRead_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<QString>("oQue");
        // Each row brings its own empty answer because the shapes differ: drivers come inside an
        // object under "items", clients and materials as a bare array.
        QTest::addColumn<QByteArray>("vazio");
        QTest::addColumn<QByteArray>("itens");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("look");
        // Three lists in two looks give six rows, named for example "motoristas light" and
        // "materiais dark".
        for (const char* look : {"light", "dark"}) {
            QTest::addRow("%s %s", "motoristas", look)
                << "motoristas"
                << "/api/pesagem/motoristas"
                << "os motoristas" << QByteArray(R"({"items":[]})")
                << QByteArray(R"({"items":[{"id":7,"nome":"Ana Souza","cpf":"123"}]})") << "Ana Souza — 123"
                << look;
            QTest::addRow("%s %s", "clientes", look)
                << "clientes"
                << "/api/clients"
                << "os clientes" << QByteArray("[]") << QByteArray(R"([{"id":3,"nome":"Metais Sul"}])")
                << "Metais Sul" << look;
            QTest::addRow("%s %s", "materiais", look)
                << "materiais"
                << "/api/materials"
                << "os materiais" << QByteArray("[]")
                << QByteArray(R"([{"id":"12","name":"Cobre","price":1.5,"status":"Ativo"}])") << "Cobre"
                << look;
        }
    }
    void pickersTellAFailedRead() {
        QFETCH(QString, lista);
        QFETCH(QString, rota);
        QFETCH(QString, oQue);
        QFETCH(QByteArray, vazio);
        QFETCH(QByteArray, itens);
        QFETCH(QString, rotulo);
        QFETCH(QString, look);
        // The picker opens in the look the program has.
        test::ScopedAppLook scoped;
        // Set before the screen is built, so the screen and each picker opened from it start out
        // in this look.
        test::applyLook(look);
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(404, R"({"message":"nenhum"})");
        });
        PesagemVeicularScreen screen(services());
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor(
            [&] { return screen.statusLabel()->text() == PesagemVeicularController::kSemTicket; },
            m_clock.get()));
        // The material button belongs to the unload, so this list needs a ticket in that state;
        // the two pickers in the form's fields work without any ticket.
        if (lista == QLatin1String("materiais")) {
            PesagemTicketOperacional ticket;
            ticket.ticket = JsonObject(
                Json::parse(R"({"id":15,"codigo_ticket":"PV-0015","status":"CONFIRMAR_DESCARGA"})"));
            screen.controller().aplicarTicket(std::make_shared<const PesagemTicketOperacional>(ticket));
        }
        // Opens the row's picker the way a user would, by the material button or by the search
        // icon inside the field, and returns null if no picker appears in time.
        auto abrir = [&]() -> SelectionDialog* {
            if (lista == QLatin1String("materiais")) {
                test::click(screen.materialButton());
            } else {
                auto* field = screen.findChild<QLineEdit*>(lista == QLatin1String("motoristas")
                                                               ? QStringLiteral("pesagemMotorista")
                                                               : QStringLiteral("pesagemCliente"));
                const QString nome = lista == QLatin1String("motoristas")
                                         ? QStringLiteral("pesagemBuscarMotorista")
                                         : QStringLiteral("pesagemBuscarCliente");
                for (QAction* a : field->actions())
                    if (a->objectName() == nome) a->trigger();
            }
            SelectionDialog* picker = nullptr;
            test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; });
            return picker;
        };
        m_fx->server.onJson("GET", rota, 500, "{}");
        SelectionDialog* picker = abrir();
        test::checkPickerFailedFace(picker, loadFailedMessage(oQue));
        // A failed check inside a helper returns from the helper only, so the test has to ask for
        // the failure itself and stop before using the picker any further.
        if (QTest::currentTestFailed()) return;
        test::grabToPng(picker, QStringLiteral("pesagem_picker_falha_") + lista + QLatin1Char('_') + look);

        // Registered again for the same route while the picker is still open, so that the retry
        // inside that same picker gets the items.
        m_fx->server.onJson("GET", rota, 200, itens);
        test::checkPickerRetryLists(picker, rotulo);
        if (QTest::currentTestFailed()) return;

        // The empty face is checked on a newly opened picker, as the earlier one has already
        // listed its items.
        m_fx->server.onJson("GET", rota, 200, vazio);
        test::checkPickerEmpty(abrir());
        // Failing, retrying and listing must choose nothing by themselves: no item was picked in
        // this test, so the form stays empty.
        QVERIFY(screen.motoristaField()->text().isEmpty());
        QVERIFY(!screen.controller().state().materialId);
    }

    // Without a recorder the panel offers "Configurar DVR"; the one configured there shows its
    // four cameras 280 ms later; a thumbnail opens large; the settings menu has both entries
    // and a scale chosen there is read from 0 kg.
    void configuresTheRecorderAndOpensACameraLarge() {
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(
                200, R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"CONFIRMAR_DESCARGA"}})");
        });
        m_fx->server.on("POST", "/api/pesagem/tickets/15/midia",
                        [](const RecordedRequest&) { return FakeResponse::json(200, R"({"ok":true})"); });
        // Only this answer carries the media entry; the one for the open ticket does not. The
        // entry can therefore reach the timeline only if the ticket is read again after the photo.
        m_fx->server.on("GET", "/api/pesagem/tickets/15", [](const RecordedRequest&) {
            return FakeResponse::json(
                200, R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"CONFIRMAR_DESCARGA"},)"
                     R"("midias":[{"tipo_camera":"lateral_patio"}]})");
        });
        int cadastros = 0;
        auto s = services();
        // Stands in for the recorder dialog and counts its calls. Only the channels for tare and
        // gross weight are set, to 5 and 6, so the other cameras keep their default channels.
        s.cadastroDvr = [&cadastros]() -> QCoro::Task<std::optional<DvrCadastroResultado>> {
            ++cadastros;
            DvrCadastroResultado r;
            r.dvr.id = QStringLiteral("dvr-9");
            r.dvr.nome = QStringLiteral("Patio");
            r.dvr.ip = QStringLiteral("127.0.0.9");
            r.dvr.canalTara = 5;
            r.dvr.canalBruto = 6;
            r.senha = QStringLiteral("segredo");
            co_return r;
        };
        s.cadastroBalanca = []() -> QCoro::Task<std::optional<BalancaConfig>> { co_return std::nullopt; };
        PesagemVeicularScreen screen(std::move(s));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().temTicket(); }, m_clock.get()));
        QVERIFY(screen.configurarDvrButton()->isVisible());
        // The ticket is already loaded here, so the camera frames are hidden for lack of a
        // recorder and not because the screen is still loading.
        QVERIFY(!screen.cameraFrame(0)->isVisible());
        QStringList entradas;
        for (QAction* a : screen.menuButton()->menu()->actions()) entradas << a->text();
        QCOMPARE(entradas,
                 (QStringList{QStringLiteral("Configurar balanca"), QStringLiteral("Configurar DVR")}));
        QCOMPARE(screen.menuButton()->toolTip(), QStringLiteral("Configuracoes"));
        test::click(screen.configurarDvrButton());
        QVERIFY(test::waitFor([&] { return screen.chavesCameras().size() == 4; }, m_clock.get()));
        QCOMPARE(cadastros, 1);
        // The front camera takes the tare channel, 5, while the plate camera stays on its default
        // channel, 4. The last number is 1 because the recorder was configured after the screen
        // had opened.
        QVERIFY(screen.chavesCameras().contains(QStringLiteral("dvr-9-5-entrada_frontal-1")));
        QVERIFY(screen.chavesCameras().contains(QStringLiteral("dvr-9-4-ocr_placa-1")));
        QVERIFY(!screen.configurarDvrButton()->isVisible());
        // The third frame is highlighted because the ticket waits for its unload to be confirmed,
        // the same link between status and camera as in the run from entry to exit.
        QCOMPARE(screen.cameraFrame(2)->property("destacada").toBool(), true);
        QCoreApplication::processEvents();
        // Cells keep about 1.45 : 1.
        const double razao = double(screen.cameraFrame(0)->width()) / screen.cameraFrame(0)->height();
        // Widths and heights are whole pixels, so the ratio is only checked to lie between 1.35
        // and 1.55; a cell of 290 by 200 gives exactly 1.45.
        QVERIFY2(razao > 1.35 && razao < 1.55, QByteArray::number(razao).constData());
        test::grabToPng(&screen, QStringLiteral("pesagem_veicular_cameras"));

        // "Capturar foto" registers the media and reads the ticket again.
        test::click(screen.capturarFotoButton(2));
        QVERIFY(test::waitFor(
            [&] { return screen.linhasTimeline().join('\n').contains(QStringLiteral("lateral_patio")); },
            m_clock.get()));
        const QByteArray midia =
            m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/midia").first().body;
        QVERIFY2(midia.contains("\"tipo_camera\":\"lateral_patio\""), midia.constData());

        // A click on a thumbnail opens it large, with its own view of the same channel.
        const int antes = m_pv.cameras.size();
        QTest::mouseClick(screen.cameraFrame(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(test::waitFor([&] { return screen.cameraAmpliada() != nullptr; }));
        // Exactly one more view is created, and the thumbnail keeps its own. Channel 6 is the
        // gross channel set above, which the second frame shows, and the large view has an empty
        // key.
        QCOMPARE(m_pv.cameras.size(), antes + 1);
        QCOMPARE(m_pv.cameras.last().canal, 6);
        QCOMPARE(m_pv.cameras.last().chave, QString());
        QVERIFY(screen.cameraAmpliada()->width() <= 1366 - 32);
        // The pointer turns null when the dialog object is destroyed, so the last wait proves that
        // closing deletes the dialog and does not merely hide it.
        QPointer<QDialog> grande = screen.cameraAmpliada();
        auto* fechar = grande->findChild<QToolButton*>(QStringLiteral("pesagemCameraFechar"));
        QVERIFY(fechar);
        test::click(fechar);
        QVERIFY(test::waitFor([&] { return grande.isNull(); }));
    }

    // Both looks at 1366x768, with the application's own style.
    void looksInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("claro") << false;
        QTest::newRow("escuro") << true;
    }
    void looksInBothThemes() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        // The theme goes on the application before the screen is built, so its widgets and icons
        // are made in the look under test.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [](const RecordedRequest&) {
            return FakeResponse::json(
                200, R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"CONFIRMAR_DESCARGA",)"
                     R"("placa_veiculo":"ABC1D23"},"ultima_diferenca":4.5,)"
                     R"("descargas":[{"classificacao":"Mista","peso_liquido":"4,5","valor_total":9}]})");
        });
        storeRecorder();
        PesagemVeicularScreen screen(services());
        screen.resize(1366, 768);
        screen.show();
        // All four camera frames have to be in place first, so that their texts are part of the
        // picture and of the contrast reading.
        QVERIFY(test::waitFor([&] { return screen.chavesCameras().size() == 4; }, m_clock.get()));
        test::grabToPng(&screen, dark ? QStringLiteral("pesagem_veicular_escuro")
                                      : QStringLiteral("pesagem_veicular_claro"));
        QStringList fracos = test::lowContrastTexts(&screen);
        // The buttons below the fold are read once scrolled into view.
        auto* scroll = qobject_cast<QScrollArea*>(
            screen.novoButton()->parentWidget()->parentWidget()->parentWidget()->parentWidget());
        // The scroll area is reached by climbing four parents from the button, so it depends on
        // how the widgets are nested. If the cast gives null, the first reading stands as it is.
        if (scroll) {
            scroll->ensureWidgetVisible(screen.novoButton());
            QCoreApplication::processEvents();
            // Button entries from the first reading are dropped and replaced by those read after
            // scrolling. The other texts keep their first result, so nothing is listed twice.
            fracos.removeIf(
                [](const QString& t) { return t.contains(QStringLiteral("QPushButton#pesagem")); });
            for (const QString& t : test::lowContrastTexts(&screen))
                if (t.contains(QStringLiteral("QPushButton#pesagem"))) fracos << t;
        }
        QVERIFY2(fracos.isEmpty(), qPrintable(fracos.join(QStringLiteral(" | "))));
        // The icons of the filled actions take their words' colour, so they read on the fill.
        for (QPushButton* b :
             {screen.capturarButton(), screen.finalizarButton(), screen.confirmarDescargaButton()}) {
            // This ticket's status leaves some of these buttons disabled, and the icon has to be
            // measured against the fill of the enabled state.
            b->setEnabled(true);
            QVERIFY2(test::iconContrast(b) >= 3.0, qPrintable(b->text()));
        }
    }

    // The driver dialog opened for a driver without phone or default plate shows them empty.
    void driverDialogStartsFromTheDriver() {
        MotoristaItem motorista;
        motorista.id = 7;
        motorista.nome = QStringLiteral("Ana Souza");
        motorista.cpf = QStringLiteral("123.456.789-09");
        // The dialog is never shown: its title and fields are already filled in by the
        // constructor, so they can be read right away.
        MotoristaCadastroDialog dialog(*m_fx->dataSource, motorista);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Editar motorista"));
        QCOMPARE(dialog.nomeField()->text(), QStringLiteral("Ana Souza"));
        QCOMPARE(dialog.cpfField()->text(), QStringLiteral("123.456.789-09"));
        QCOMPARE(dialog.telefoneField()->text(), QString());
        QCOMPARE(dialog.placaField()->text(), QString());
        // Without a driver the same dialog serves to register a new one, with another title and an
        // empty name.
        MotoristaCadastroDialog novo(*m_fx->dataSource, std::nullopt);
        QCOMPARE(novo.windowTitle(), QStringLiteral("Cadastrar motorista"));
        QCOMPARE(novo.nomeField()->text(), QString());
    }
};

VK_TEST_CLASS(PesagemVeicularScreenTest)
#include "test_pesagem_veicular_screen.moc"
