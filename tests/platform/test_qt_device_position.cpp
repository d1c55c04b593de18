/*
 * Drives the position sources with made-up NMEA sentences and checks the answers the program gets:
 * services on or off, permission, and a fix or none. The sentences reach the source through a
 * recorded file or a pseudo-terminal, and every answer is a coroutine task that test::await runs
 * to its end. Later cases put the same source behind the map controller, then check that
 * DeferredDevicePosition makes its source on the first question and not before.
 */
#include "app/device_position_wiring.h"
#include "platform/qt_positioning/qt_device_position.h"
#include "presentation/features/sales/controller/mapa_operacional_controller.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace vk;

namespace {

// One NMEA sentence with its checksum (the XOR of the bytes between "$" and "*").
QByteArray sentenca(const QByteArray& corpo) {
    // For the body "AB" the sum is 0x41 ^ 0x42 = 0x03. The "$", the "*" and the line end stay out
    // of it.
    quint8 soma = 0;
    for (char c : corpo) soma ^= static_cast<quint8>(c);
    // The checksum takes two hex digits, so a sum of 3 is padded from "3" to "03".
    return '$' + corpo + '*' + QByteArray::number(soma, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// A receiver with a fix over Curitiba: 25°25.704' S, 49°16.398' W.
QByteArray comFix(const QByteArray& hora) {
    // NMEA packs degrees and minutes together: 2525.704 is 25 + 25.704 / 60 = 25.4284 degrees, and
    // 04916.398 is 49 + 16.398 / 60 = 49.2733. S and W make both negative, which gives the -254284
    // and -492733 expected below.
    return sentenca("GPRMC," + hora + ",A,2525.704,S,04916.398,W,000.0,000.0,161226,,,A") +
           sentenca("GPGGA," + hora + ",2525.704,S,04916.398,W,1,08,0.9,900.0,M,0.0,M,,");
}

// A receiver still searching for satellites: sentences, but no position in them.
QByteArray semFix(const QByteArray& hora) {
    // The V status in RMC and the quality 0 in GGA say there is no fix. The sentences are
    // otherwise well formed, with a valid checksum.
    return sentenca("GPRMC," + hora + ",V,,,,,,,161226,,,N") +
           sentenca("GPGGA," + hora + ",,,,,0,00,,,M,,M,,");
}

// Gives the path back, or an empty string when the file cannot be opened. The QFile closes as the
// function returns, so the bytes are on disk before a source opens the path.
QString gravar(const QTemporaryDir& dir, const QString& nome, const QByteArray& conteudo) {
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(conteudo);
    return caminho;
}

// A desktop service that has refused this program (what GeoClue2 reports when its agent says no).
class FonteRecusada : public QNmeaPositionInfoSource {
  public:
    // setError() is protected in the Qt class, hence the subclass. The error is already set when
    // QtDevicePosition receives the source.
    FonteRecusada() : QNmeaPositionInfoSource(RealTimeMode) { setError(AccessError); }
};

// Collects the messages the controller would show. The lambda keeps this object's address, so an
// Avisos must stay in place and outlive the Servicos it hands out.
struct Avisos {
    QStringList textos;
    MapaOperacionalController::Servicos servicos(DevicePosition* fonte) {
        MapaOperacionalController::Servicos s;
        s.mensagem = [this](QString t) { textos << t; };
        s.posicao = fonte;
        return s;
    }
};

}  // namespace

class QtDevicePositionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void aRecordedLogGivesItsFirstFix() {
        // The log starts with a receiver still searching, so the source has to read past those
        // sentences to reach a fix.
        const QString log = gravar(m_dir, QStringLiteral("trajeto.nmea"),
                                   semFix("123518.95") + comFix("123519.00") + comFix("123520.00"));
        NmeaDevicePosition fonte(log, 5000);
        QVERIFY(test::await(fonte.servicesEnabled()));
        QCOMPARE(test::await(fonte.permission()), LocationPermission::granted);
        const std::optional<PositionFix> fix = test::await(fonte.currentPosition());
        QVERIFY(fix);
        // Compared at four decimals, so the rounding of minutes to degrees cannot fail the test.
        QCOMPARE(qRound(fix->latitude * 10000), -254284);
        QCOMPARE(qRound(fix->longitude * 10000), -492733);
    }

    void aReceiverOnASerialLineIsReadAsItTalks() {
        test::PtyPair gps;
        QVERIFY(gps.isValid());
        NmeaDevicePosition fonte(gps.slavePath(), 5000);
        QVERIFY(test::await(fonte.servicesEnabled()));
        // The receiver first talks without a fix, then finds one.
        QTimer::singleShot(0, this, [&] { gps.write(semFix("101500.00")); });
        // Both timers fire from the event loop while currentPosition() is being awaited, so the
        // sentences arrive in pieces during the wait. The 20 ms lie far inside the 5000 ms limit.
        QTimer::singleShot(20, this, [&] { gps.write(comFix("101501.00") + comFix("101502.00")); });
        const std::optional<PositionFix> fix = test::await(fonte.currentPosition());
        QVERIFY(fix);
        QCOMPARE(qRound(fix->latitude * 10000), -254284);
        QCOMPARE(qRound(fix->longitude * 10000), -492733);
    }

    void aReceiverWithoutAFixEndsAtItsTimeLimit() {
        test::PtyPair gps;
        QVERIFY(gps.isValid());
        // The receiver talks but has no fix, so the 60 ms limit is what ends the wait.
        NmeaDevicePosition fonte(gps.slavePath(), 60);
        QTimer::singleShot(0, this, [&] { gps.write(semFix("101500.00")); });
        QVERIFY(!test::await(fonte.currentPosition()));
    }

    void aLogWithoutAnyFixGivesNone() {
        // The last line is no NMEA sentence at all. It must be passed over without becoming a
        // position or stopping the reader.
        const QString log = gravar(m_dir, QStringLiteral("sem_fix.nmea"), semFix("101500.00") + "lixo\r\n");
        NmeaDevicePosition fonte(log, 60);
        QVERIFY(!test::await(fonte.currentPosition()));
    }

    void aMissingDeviceReadsAsServicesOff() {
        NmeaDevicePosition fonte(m_dir.filePath(QStringLiteral("ttyACM9")), 60);
        QVERIFY(!test::await(fonte.servicesEnabled()));
        QVERIFY(!test::await(fonte.currentPosition()));
    }

    void anUnreadableDeviceReadsAsDenied() {
        if (::geteuid() == 0) QSKIP("The superuser reads any file: the refusal cannot be shown");
        const QString log = gravar(m_dir, QStringLiteral("fechado.nmea"), comFix("101500.00"));
        // The file exists but its owner may only write it. That separates a refusal from the
        // missing device of the case above.
        QVERIFY(QFile::setPermissions(log, QFileDevice::WriteOwner));
        NmeaDevicePosition fonte(log, 60);
        QCOMPARE(test::await(fonte.permission()), LocationPermission::denied);
        // Asking does not change a file's permissions, so the request answers deniedForever where
        // the plain check says denied.
        QCOMPARE(test::await(fonte.requestPermission()), LocationPermission::deniedForever);
    }

    void aRefusingDesktopServiceReadsAsDenied() {
        QtDevicePosition fonte(std::make_unique<FonteRecusada>(), 60);
        QCOMPARE(test::await(fonte.permission()), LocationPermission::denied);
        QCOMPARE(test::await(fonte.requestPermission()), LocationPermission::deniedForever);
    }

    void aDesktopServiceTimingOutGivesNone() {
        // A source that hears nothing: its request ends on its own time-out error.
        QBuffer silencio;
        // Open but empty, so the source has a working device with nothing to read. The buffer is
        // declared before fonte because setDevice() does not take ownership and the buffer must be
        // destroyed last.
        QVERIFY(silencio.open(QIODevice::ReadOnly));
        auto nmea = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::RealTimeMode);
        nmea->setDevice(&silencio);
        QtDevicePosition fonte(std::move(nmea), 60);
        // Silence is not a refusal: permission stays granted, and the time-out shows up as an
        // empty position.
        QCOMPARE(test::await(fonte.permission()), LocationPermission::granted);
        QVERIFY(!test::await(fonte.currentPosition()));
    }

    // The map's position step over the real source: the position, the time-out and the refusal
    // reach the user as their messages.
    void theMapsPositionStepOverAReceiver_data() {
        // An empty log means that no file is written, and an empty aviso means that a position is
        // expected and no message.
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("fix") << comFix("101500.00") << QString();
        QTest::newRow("sem fix") << semFix("101500.00")
                                 << QStringLiteral("Nao foi possivel obter a localizacao atual.");
        QTest::newRow("sem receptor")
            << QByteArray() << QStringLiteral("Ative a localizacao do dispositivo para continuar.");
    }
    void theMapsPositionStepOverAReceiver() {
        QFETCH(QByteArray, log);
        QFETCH(QString, aviso);
        test::FakeClock relogio;
        const QString caminho = log.isEmpty() ? m_dir.filePath(QStringLiteral("nenhum.nmea"))
                                              : gravar(m_dir, QStringLiteral("mapa.nmea"), log);
        NmeaDevicePosition fonte(caminho, 60);
        Avisos avisos;
        // The services hold plain pointers to fonte and avisos, so both have to live until the
        // await returns.
        const std::optional<GeoPonto> aqui =
            test::await(MapaOperacionalController::obterLocalizacaoAtualDispositivo(avisos.servicos(&fonte)));
        if (aviso.isEmpty()) {
            QVERIFY(aqui);
            QCOMPARE(qRound(aqui->latitude * 10000), -254284);
            QVERIFY(avisos.textos.isEmpty());
        } else {
            QVERIFY(!aqui);
            QCOMPARE(avisos.textos, QStringList{aviso});
        }
    }

    // Both sources come from the position module, loaded when a position is first wanted.
    void theCompositionRootPicksTheReceiverNamedBySetting() {
        // The spaces around the setting are trimmed: "  /dev/ttyACM0 " must end up as
        // "/dev/ttyACM0".
        const std::unique_ptr<DevicePosition> nmea =
            createDesktopDevicePosition(QStringLiteral("  /dev/ttyACM0 "));
        auto* deferred = dynamic_cast<DeferredDevicePosition*>(nmea.get());
        QVERIFY(deferred);
        QVERIFY(!deferred->made());
        // The answer is ignored, since it depends on the machine. The question is asked to make
        // the deferred source exist.
        test::await(deferred->servicesEnabled());
        auto* receptor = dynamic_cast<NmeaDevicePosition*>(deferred->current());
        QVERIFY(receptor);
        QCOMPARE(receptor->caminho(), QStringLiteral("/dev/ttyACM0"));
        // Without one, the desktop's service when there is one (never the receiver).
        const std::unique_ptr<DevicePosition> desktop = createDesktopDevicePosition(QStringLiteral(" "));
        auto* service = dynamic_cast<DeferredDevicePosition*>(desktop.get());
        QVERIFY(service);
        QVERIFY(!service->made());
        test::await(service->servicesEnabled());
        QVERIFY(service->made());
        // This also holds on a machine without a service, because dynamic_cast of a null pointer
        // gives null.
        QVERIFY(!dynamic_cast<NmeaDevicePosition*>(service->current()));
    }

    void theDesktopServiceIsLookedUpWhenFirstAsked() {
        // Overrides one answer to true, so a true result proves that the question reached this
        // object and not a default.
        struct Counted final : NoDevicePosition {
            QCoro::Task<bool> servicesEnabled() override { co_return true; }
        };
        int made = 0;
        DeferredDevicePosition deferred([&made]() -> std::unique_ptr<DevicePosition> {
            ++made;
            return std::make_unique<Counted>();
        });
        QCOMPARE(made, 0);
        QVERIFY(!deferred.made());
        QVERIFY(test::await(deferred.servicesEnabled()));
        // The second question must reuse the first source, which is why made stays at 1.
        QVERIFY(test::await(deferred.servicesEnabled()));
        QCOMPARE(made, 1);
        QVERIFY(deferred.made());
    }

    void aMachineWithoutServiceAnswersAsNone() {
        // A factory may return null. Each question then gets a neutral answer: services off,
        // permission unknown, no position.
        DeferredDevicePosition deferred([]() -> std::unique_ptr<DevicePosition> { return nullptr; });
        QVERIFY(!test::await(deferred.servicesEnabled()));
        QCOMPARE(test::await(deferred.permission()), LocationPermission::unknown);
        QCOMPARE(test::await(deferred.requestPermission()), LocationPermission::unknown);
        QVERIFY(!test::await(deferred.currentPosition()));
    }

  private:
    // Lives as long as the test object, so files stay from one case to the next. Each case uses
    // file names of its own, and gravar() truncates a file it writes again.
    QTemporaryDir m_dir;
};

VK_TEST_CLASS(QtDevicePositionTest)
#include "test_qt_device_position.moc"
