/*
 * Runs the background punch import from end to end against a fake clock device and a fake company
 * server, then checks what was asked of each. Background joins the import service to a real device
 * registry and data source through four callbacks, so what a run loads, registers and uploads
 * shows up as recorded requests. A typical test sets the server's answers, starts the coroutine,
 * waits on virtual time until it is done and reads those requests. The cut-off filter is called
 * directly, and the timer tests need only a fake time source.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "services/ponto/ponto_auto_import_service.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_ponto_auto_import_detail {

// The clock's AFD: one punch on each of 6, 7 and 8 March 2025, written in the clock's own time.
QByteArray threeDays() {
    // The middle punch falls exactly on midnight, so a cut-off of 7 March shows whether the
    // boundary is inclusive. Uploads later carry the same wall-clock digits, such as "2025-03-07
    // 00:00:00", without the offset.
    QStringList lines;
    int nsr = 1;
    for (const char* when :
         {"2025-03-06T17:59:00+0000", "2025-03-07T00:00:00+0000", "2025-03-08T07:58:00+0000"})
        lines << test::FakeEvoClock::linhaBatida(nsr++, QString::fromLatin1(when),
                                                 QStringLiteral("12345678901"));
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The background import between a fake EVO clock and a fake company server, on virtual time
// (today is 8 March 2025).
struct Background {
    test::FakeClock time{QDateTime(QDate(2025, 3, 8), QTime(9, 0))};
    test::DataSourceFixture company;
    test::FakeEvoClock clock;
    // Member order matters: the callbacks inside imports hold raw pointers to the registry and the
    // data source. Members are destroyed in reverse, so imports goes before both.
    std::unique_ptr<PontoDispositivoService> registry;
    std::unique_ptr<PontoAutoImportService> imports;

    Background() {
        company.signIn();
        registry = std::make_unique<PontoDispositivoService>(*company.dataSource);
        PontoAutoImportService::Colaboradores c;
        PontoDispositivoService* devices = registry.get();
        SalesLocalDataSource* server = company.dataSource.get();
        // The callbacks just hand on the task they get and are not coroutines themselves. A
        // suspended call therefore doesn't depend on captures kept in the callback, which matters
        // when a test destroys imports in the middle of a run.
        c.carregarLista = [devices] { return devices->carregarLista(); };
        c.carregarAtivo = [devices] { return devices->carregarAtivo(); };
        c.salvar = [devices](PontoDispositivoConfig d) { return devices->salvar(std::move(d)); };
        c.enviar = [server](QList<PontoRegistro> punches) {
            return server->importPontoRegistros(std::move(punches));
        };
        imports = std::make_unique<PontoAutoImportService>(std::move(c));
        // Default answers for a run that succeeds. A test that needs a refused or slow login sets
        // its own answer after construction.
        clock.aceitarLogin();
        clock.servirAfd(threeDays());
        // The reply says 2 whatever was sent, so tests judge an upload by its request body, not by
        // this number.
        company.server.onJson("POST", "/api/ponto/registros", 200, R"({"inseridos":2})");
    }

    // The server's list of devices.
    void serverDevices(const QByteArray& items) {
        // The text is pasted into the reply as it is, so items must be a complete JSON array, "[]"
        // for no devices.
        company.server.onJson("GET", "/api/ponto/dispositivos", 200, "{\"items\":" + items + "}");
    }
    // The server registers a device under that id, echoing the record.
    void serverRegisters(qint64 id) {
        company.server.on("POST", "/api/ponto/dispositivos", [id](const RecordedRequest& r) {
            // Starting from the posted body keeps the device's own fields in the answer; only the
            // id is set by the server.
            Json item = parseJson(r.body);
            item["id"] = id;
            Json answer = Json::object();
            answer["item"] = item;
            return FakeResponse::json(200, dumpJson(answer));
        });
    }
    QList<RecordedRequest> uploads() const {
        return company.server.requestsTo("POST", "/api/ponto/registros");
    }
    // "ponto_dispositivo_id data_hora" of every punch uploaded.
    QStringList uploaded(int index = 0) const {
        // Needs an upload at that index, since at() doesn't tolerate a missing one. A punch
        // without a server id comes out with nothing before the space, as in " 2025-03-08
        // 07:58:00".
        QStringList out;
        const JsonObject body = JsonObject::parse(uploads().at(index).body);
        for (const JsonObject& p : body.list("registros"))
            out << p.text("ponto_dispositivo_id") + QLatin1Char(' ') + p.text("data_hora");
        return out;
    }
    bool finished(const std::function<bool()>& reached) { return test::waitPaced(reached, time); }
};

// Has a local id but no apiId, so an import must first find or obtain the server's id. Host and
// port equal those in the device lists the tests serve, and no import-from day is set.
PontoDispositivoConfig localDevice() {
    PontoDispositivoConfig d;
    d.id = QStringLiteral("c6a1e0a2-local");
    d.nome = QStringLiteral("Portaria");
    d.host = QStringLiteral("127.0.0.1");
    d.porta = 3000;
    return d;
}

PontoRegistro punchAt(const char* key, const char* when) {
    Json p = Json::object();
    // A null key leaves the time out altogether, which is different from a time that can't be
    // read.
    if (key) p[key] = when;
    p["nsr"] = 1;
    return PontoRegistro::fromJson(JsonObject(std::move(p)));
}

}  // namespace test_ponto_auto_import_detail

using test_ponto_auto_import_detail::Background;

class PontoAutoImportServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theCutOff_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("kept");
        // The cut-off is 7 March 2025. A punch is dropped only when its time can be read and is
        // earlier than that day's midnight.
        QTest::newRow("the evening before") << "data_hora"
                                            << "2025-03-06 23:59:59" << false;
        QTest::newRow("midnight") << "data_hora"
                                  << "2025-03-07 00:00:00" << true;
        QTest::newRow("later, ISO") << "data_hora"
                                    << "2025-03-09T08:00:00" << true;
        // An old punch must be recognised under this key too; otherwise it would pass as one
        // without a time.
        QTest::newRow("other spelling, before") << "dataHora"
                                                << "2025-03-01 08:00:00" << false;
        // When the time is unreadable or absent the punch is kept, so a doubtful record is sent
        // rather than lost.
        QTest::newRow("unreadable time") << "data_hora"
                                         << "ontem" << true;
        QTest::newRow("no time") << ""
                                 << "" << true;
    }
    void theCutOff() {
        QFETCH(QString, key);
        QFETCH(QString, when);
        QFETCH(bool, kept);
        // These arrays own the bytes that punchAt reads through plain pointers.
        const QByteArray k = key.toUtf8();
        const QByteArray w = when.toUtf8();
        const QList<PontoRegistro> punches{
            test_ponto_auto_import_detail::punchAt(key.isEmpty() ? nullptr : k.constData(), w.constData())};
        QCOMPARE(PontoAutoImportService::registrosDesde(punches, QDate(2025, 3, 7)).size(), kept ? 1 : 0);
    }

    void aLocalDeviceIsRegisteredFirst() {
        Background bg;
        bg.serverDevices("[]");
        bg.serverRegisters(42);
        PontoDispositivoConfig device = test_ponto_auto_import_detail::localDevice();
        // With this day set, the punch of 6 March 17:59 is dropped and the other two remain.
        device.importarRegistrosDesde = QDate(2025, 3, 7);
        auto running = test::startTask(bg.imports->importarSilencioso(device));
        QVERIFY(bg.finished([&] { return running->done; }));
        // The message counts what was collected from the clock, before the cut-off: 3 here, though
        // only 2 are uploaded.
        QCOMPARE(running->result->mensagem, QStringLiteral("3 registro(s) coletado(s) via HTTP (AFD)."));
        QCOMPARE(bg.company.server.requestsTo("POST", "/api/ponto/dispositivos").size(), 1);
        // The 42 exists only in the reply to the registration, so this also proves that
        // registering came before the upload.
        QCOMPARE(bg.uploaded(), (QStringList{"42 2025-03-07 00:00:00", "42 2025-03-08 07:58:00"}));
        QVERIFY(!bg.imports->emAndamento());
    }

    void aKnownAddressLendsItsServerId() {
        Background bg;
        bg.serverDevices(R"([{"id":7,"nome":"Portaria","host":"127.0.0.1","porta":3000}])");
        auto running =
            test::startTask(bg.imports->importarSilencioso(test_ponto_auto_import_detail::localDevice()));
        QVERIFY(bg.finished([&] { return running->done; }));
        // Nothing registered; without an import-from day only today's punches go.
        QVERIFY(bg.company.server.requestsTo("POST", "/api/ponto/dispositivos").isEmpty());
        QCOMPARE(bg.uploaded(), (QStringList{"7 2025-03-08 07:58:00"}));
    }

    void aDeviceTheServerNeverAcceptsStillImports() {
        Background bg;
        bg.serverDevices("[]");
        bg.company.server.onJson("POST", "/api/ponto/dispositivos", 500, R"({"message":"erro"})");
        auto running =
            test::startTask(bg.imports->importarSilencioso(test_ponto_auto_import_detail::localDevice()));
        QVERIFY(bg.finished([&] { return running->done; }));
        // Offered again on the next run; its punches go without a server id.
        QCOMPARE(bg.uploaded(), (QStringList{" 2025-03-08 07:58:00"}));
        // The joined text above looks the same for an empty id and an absent one, so the key
        // itself is checked.
        QVERIFY(!JsonObject::parse(bg.uploads().first().body)
                     .list("registros")
                     .first()
                     .contains("ponto_dispositivo_id"));
    }

    void aFailedImportSendsNothing() {
        Background bg;
        bg.serverDevices(R"([{"id":7,"nome":"Portaria","host":"127.0.0.1","porta":3000}])");
        bg.clock.responderLogin(401, R"({"message":"Sessao em uso em outro navegador"})");
        PontoDispositivoConfig device = test_ponto_auto_import_detail::localDevice();
        // An apiId is already present, leaving the refused login as the only obstacle.
        device.apiId = 7;
        auto running = test::startTask(bg.imports->importarSilencioso(device));
        QVERIFY(bg.finished([&] { return running->done; }));
        // A refused login ends the run with a normal result: the clock's own words followed by
        // advice to the user.
        QCOMPARE(running->result->mensagem,
                 QStringLiteral(
                     "Sessao em uso em outro navegador Feche o painel web do Evo (http) e tente de novo."));
        QVERIFY(bg.uploads().isEmpty());
    }

    void oneRunAtATime() {
        Background bg;
        bg.serverDevices(R"([{"id":7,"nome":"Portaria","host":"127.0.0.1","porta":3000,"padrao":true}])");
        // The clock is slow to answer the login.
        bg.clock.server.on("POST", "/api/login", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, R"({"token":"tk-1"})");
            // A held reply is kept back until releaseHeld, which leaves the run suspended at the
            // login for as long as the test needs.
            r.held = true;
            return r;
        });
        PontoDispositivoConfig device = test_ponto_auto_import_detail::localDevice();
        device.apiId = 7;
        auto first = test::startTask(bg.imports->importarSilencioso(device));
        // Waiting for the held login ensures the first run is truly under way before the others
        // are tried.
        QVERIFY(bg.finished([&] { return bg.clock.server.heldCount() == 1; }));
        QVERIFY(bg.imports->emAndamento());
        // A direct call made while busy returns at once with a message, whereas the tick below
        // returns no value.
        QCOMPARE(test::await(bg.imports->importarSilencioso(device)).mensagem,
                 QStringLiteral("Importacao ja em andamento."));
        // A tick while busy is skipped, not queued.
        QVERIFY(!test::await(bg.imports->importarDispositivoPadraoSilencioso()).has_value());
        bg.clock.server.releaseHeld(0);
        QVERIFY(bg.finished([&] { return first->done; }));
        QVERIFY(!bg.imports->emAndamento());
        // One login and one upload in total show that neither refused attempt was carried out
        // later.
        QCOMPARE(bg.clock.server.requestsTo("POST", "/api/login").size(), 1);
        QCOMPARE(bg.uploads().size(), 1);
    }

    void theTickImportsTheActiveDevice() {
        Background bg;
        // Here the import-from day comes from the server's record, not from a local setting.
        bg.serverDevices(R"([{"id":9,"nome":"Portaria","host":"127.0.0.1","porta":3000,"padrao":true,)"
                         R"("importar_registros_desde":"2025-03-07"}])");
        bg.imports->start();
        // Not at once: the first run comes after thirty minutes.
        bg.time.advance(PontoAutoImportService::kIntervalMs - 1000);
        QVERIFY(bg.clock.server.requests.isEmpty());
        bg.time.advance(1000);
        // The upload is recorded before the run has ended, so both conditions are needed before
        // checking and stopping.
        QVERIFY(bg.finished([&] { return bg.uploads().size() == 1 && !bg.imports->emAndamento(); }));
        QCOMPARE(bg.uploaded(), (QStringList{"9 2025-03-07 00:00:00", "9 2025-03-08 07:58:00"}));
        bg.imports->stop();
    }

    void noDeviceDoesNothing() {
        Background bg;
        bg.serverDevices("[]");
        // No value is also what a tick returns while busy; the empty request lists show that
        // nothing was contacted here.
        QVERIFY(!test::await(bg.imports->importarDispositivoPadraoSilencioso()).has_value());
        QVERIFY(bg.clock.server.requests.isEmpty());
        QVERIFY(bg.uploads().isEmpty());
    }

    void startAndStop() {
        test::FakeClock time;
        int ticks = 0;
        PontoAutoImportService::Colaboradores c;
        // Each tick loads the list once, so counting the loads counts the ticks. With no active
        // device the run ends there, which is why the saving and sending callbacks are left unset.
        c.carregarLista = [&ticks]() -> QCoro::Task<QList<PontoDispositivoConfig>> {
            ++ticks;
            co_return QList<PontoDispositivoConfig>{};
        };
        c.carregarAtivo = []() -> QCoro::Task<std::optional<PontoDispositivoConfig>> {
            co_return std::nullopt;
        };
        PontoAutoImportService imports(std::move(c));
        imports.start();
        // A second start must not add a timer, or every period would import twice.
        imports.start();
        QCOMPARE(time.pendingTimers(), 1);
        time.advance(PontoAutoImportService::kIntervalMs);
        QCOMPARE(ticks, 1);
        // A stop then a start begins a fresh period.
        time.advance(PontoAutoImportService::kIntervalMs / 2);
        // Half a period has passed. If stop kept that half, the next half after the restart would
        // complete the period and ticks would already be 2 instead of 1.
        imports.stop();
        QCOMPARE(time.pendingTimers(), 0);
        imports.stop();
        imports.start();
        time.advance(PontoAutoImportService::kIntervalMs / 2);
        QCOMPARE(ticks, 1);
        time.advance(PontoAutoImportService::kIntervalMs / 2);
        QCOMPARE(ticks, 2);
        imports.stop();
    }

    void aServiceGoneWhileStartedLeavesNoTimer() {
        test::FakeClock time;
        {
            // Empty callbacks are enough because time never advances and no tick runs. The inner
            // scope destroys the service while it is still started; a timer left behind would
            // later fire for an object that no longer exists.
            PontoAutoImportService imports({});
            imports.start();
            QVERIFY(imports.isStarted());
            QCOMPARE(time.pendingTimers(), 1);
        }
        QCOMPARE(time.pendingTimers(), 0);
    }

    void aRunOutlivingItsServiceSendsNothing() {
        Background bg;
        bg.serverDevices(R"([{"id":7,"nome":"Portaria","host":"127.0.0.1","porta":3000}])");
        bg.clock.server.on("POST", "/api/login", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, R"({"token":"tk-1"})");
            r.held = true;
            return r;
        });
        PontoDispositivoConfig device = test_ponto_auto_import_detail::localDevice();
        device.apiId = 7;
        auto running = test::startTask(bg.imports->importarSilencioso(device));
        QVERIFY(bg.finished([&] { return bg.clock.server.heldCount() == 1; }));
        // The program closes while the clock is still answering.
        bg.imports.reset();
        bg.clock.server.releaseHeld(0);
        QVERIFY(bg.finished([&] { return running->done; }));
        QVERIFY(bg.uploads().isEmpty());
    }
};

VK_TEST_CLASS(PontoAutoImportServiceTest)
#include "test_ponto_auto_import_service.moc"
