#include "domain/entities/motorista_item.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "services/dvr/dvr_preferences.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "utils/balanca_preferences.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_pesagem_veicular_screen_detail {

// A camera view that records what it was made with.
struct CameraStub {
    int canal = 0;
    QString titulo;
    QString chave;
};

}  // namespace test_pesagem_veicular_screen_detail

class PesagemVeicularScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    QList<test_pesagem_veicular_screen_detail::CameraStub> m_cameras;

    PesagemVeicularScreen::Services services() {
        PesagemVeicularScreen::Services s;
        s.controller.tickets = m_fx->dataSource.get();
        s.controller.currentUser = [] {
            UserAccount user;
            user.id = 9;
            return std::optional<UserAccount>(user);
        };
        s.perguntar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        s.cameraView = [this](DvrStreamView::Inputs inputs, const QString& key) -> QWidget* {
            m_cameras.append({inputs.canal, inputs.rotulo.value_or(QString()), key});
            auto* stub = new QLabel(inputs.rotulo.value_or(QString()));
            stub->setMinimumHeight(120);
            stub->setStyleSheet(QStringLiteral("background: #222; color: white;"));
            return stub;
        };
        return s;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        PreferenceStore::resetForTests();
        m_cameras.clear();
    }
    void cleanup() {
        // A scale read left running by a failed check ends on the clock it sleeps on, so the
        // scale's exclusive session is free for the next test.
        for (int i = 0; i < 20; ++i) {
            m_clock->advance(100);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // The screen opens on its operator's ticket, with the weight polled from a pseudo-terminal
    // scale and the recorder's four cameras.
    void opensOnTheOperatorsTicket() {
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        await(BalancaPreferences::upsert(test::yardSerialScale(scale.linkPath())));
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.ip = QStringLiteral("127.0.0.9");
        dvr.canalTara = 1;
        dvr.canalBruto = 2;
        await(DvrPreferences::upsert(dvr, QStringLiteral("segredo")));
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
                if (tick++ % 10 == 0) scale.write("ST,GS,+025.400kg\r\n");
                return screen.pesoLabel()->text() == QStringLiteral("25,40 kg");
            },
            *m_clock));
        QVERIFY(test::waitFor([&] { return screen.chavesCameras().size() == 4; }, m_clock.get()));
        QCOMPARE(m_cameras.size(), 4);
        QCOMPARE(m_cameras.at(0).canal, 1);
        QCOMPARE(m_cameras.at(0).titulo, QStringLiteral("Entrada frontal"));
        QCOMPARE(m_cameras.at(0).chave, QStringLiteral("dvr-1-1-entrada_frontal-0"));
        QCOMPARE(m_cameras.at(1).canal, 2);
        QCOMPARE(m_cameras.at(2).canal, 3);
        QCOMPARE(m_cameras.at(3).chave, QStringLiteral("dvr-1-4-ocr_placa-0"));
        test::grabToPng(&screen, QStringLiteral("pesagem_veicular_inicio"));
        QVERIFY(test::waitFor([&] { return !screen.controller().state().lendoBalanca; }, m_clock.get(), 3000,
                              100));
    }

    // A truck from entry to exit: the ticket by plate, the weight with F1, the unload the server
    // asks for, and the finish; the timeline lists the unload and the highlighted camera follows.
    void runsATicketFromEntryToExit() {
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        await(BalancaPreferences::upsert(test::yardSerialScale(scale.linkPath())));
        QString status = QStringLiteral("AGUARDANDO_ENTRADA");
        QString extra;
        auto ticket = [&]() {
            return FakeResponse::json(
                200,
                QStringLiteral(
                    R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"%1","placa_veiculo":"ABC1D23"},)"
                    R"("pesagens":[{"id":31,"peso_atual":25.4}],"ultima_diferenca":4.5%2})")
                    .arg(status, extra)
                    .toUtf8());
        };
        bool open = false;
        m_fx->server.on("GET", "/api/pesagem/tickets/aberto", [&](const RecordedRequest&) {
            return open ? ticket() : FakeResponse::json(404, R"({"message":"nenhum"})");
        });
        m_fx->server.on("POST", "/api/pesagem/tickets", [&](const RecordedRequest&) {
            open = true;
            return ticket();
        });
        m_fx->server.on("PUT", "/api/pesagem/tickets/15", [&](const RecordedRequest&) { return ticket(); });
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
        QCOMPARE(screen.cameraDestacadaIndice(), 0);
        test::click(screen.placaField());
        test::typeAtPace(screen.placaField(), QStringLiteral("abc1d23"), *m_clock);
        test::click(screen.criarButton());
        QVERIFY(test::waitFor([&] { return screen.controller().temTicket(); }, m_clock.get()));
        QVERIFY(screen.capturarButton()->isVisible());
        int tick = 0;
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
        QVERIFY(m_fx->server.requestsTo("POST", "/api/pesagem/tickets/15/pesagem").isEmpty());
        screen.setFocus();
        QTest::keyClick(&screen, Qt::Key_F1);
        QVERIFY(
            test::waitFor([&] { return screen.controller().aguardandoConfirmarDescarga(); }, m_clock.get()));
        QCOMPARE(screen.cameraDestacadaIndice(), 2);
        QVERIFY(screen.painelDescarga()->isVisible());
        QVERIFY(screen.confirmarDescargaButton()->isVisible());
        QVERIFY(!screen.capturarButton()->isEnabled());
        test::grabToPng(&screen, QStringLiteral("pesagem_veicular_descarga"));
        test::click(screen.valorKgField());
        test::typeAtPace(screen.valorKgField(), QStringLiteral("2,75"), *m_clock);
        test::click(screen.confirmarDescargaButton());
        QVERIFY(
            test::waitFor([&] { return !screen.controller().aguardandoConfirmarDescarga(); }, m_clock.get()));
        QCOMPARE(screen.cameraDestacadaIndice(), 1);
        QCOMPARE(screen.valorKgField()->text(), QString());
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

    // The driver dialog opened for a driver without phone or default plate shows them empty.
    void driverDialogStartsFromTheDriver() {
        MotoristaItem motorista;
        motorista.id = 7;
        motorista.nome = QStringLiteral("Ana Souza");
        motorista.cpf = QStringLiteral("123.456.789-09");
        MotoristaCadastroDialog dialog(*m_fx->dataSource, motorista);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Editar motorista"));
        QCOMPARE(dialog.nomeField()->text(), QStringLiteral("Ana Souza"));
        QCOMPARE(dialog.cpfField()->text(), QStringLiteral("123.456.789-09"));
        QCOMPARE(dialog.telefoneField()->text(), QString());
        QCOMPARE(dialog.placaField()->text(), QString());
        MotoristaCadastroDialog novo(*m_fx->dataSource, std::nullopt);
        QCOMPARE(novo.windowTitle(), QStringLiteral("Cadastrar motorista"));
        QCOMPARE(novo.nomeField()->text(), QString());
    }
};

VK_TEST_CLASS(PesagemVeicularScreenTest)
#include "test_pesagem_veicular_screen.moc"
