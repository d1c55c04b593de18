/*
 * Runs the photo capture picker's controller against a fake recorder that serves a different JPEG
 * for each channel, then checks the files, the messages and the state. The recorder and the
 * profiles are stored first, because makeController() hands over the loaded profiles and waits for
 * the controller to load. After that a test selects a profile and confirms, with a fake clock
 * driving the waits. Two cases destroy the controller during a capture and wait until pending disk
 * work is gone before they look for leftover files.
 */
#include "core/io/private_files.h"
#include "presentation/features/pesagem/controller/balanceiro_dvr_perfil_captura_controller.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include "core/async/disk_writer.h"
#include "core/io/pending_io.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSemaphore>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_balanceiro_dvr_perfil_captura_detail {

// The red value depends on the channel, 60 for channel 3 and 80 for channel 4, so swapped photos
// would differ. Encoding the same image again gives the same bytes, which lets tests compare whole
// files. Channels up to 12 keep the value within 255.
QByteArray snapshotOf(int canal) {
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(QColor(20 * canal, 90, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

}  // namespace test_balanceiro_dvr_perfil_captura_detail

class BalanceiroDvrPerfilCapturaControllerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Stays null until storeRecorder() runs, which is how a case gets along without a recorder.
    std::unique_ptr<FakeApiServer> m_recorder;
    // The channels whose snapshots the recorder refuses.
    QList<int> m_refused;
    QStringList m_messages;

    // The machine's shared temporary folder, which the photos never go to.
    QString sharedTempDir() const { return m_fx->home.path() + QStringLiteral("/tmp"); }
    // The program's own scratch folder, where the photos wait until they are sent.
    QString tempDir() const { return io::privateFolder(io::PrivateArea::scratch); }
    // An empty password stands for a recorder that was saved without one.
    void storeRecorder(const QString& senha) {
        m_recorder = std::make_unique<FakeApiServer>();
        m_recorder->on("GET", "/cgi-bin/snapshot.cgi", [this](const RecordedRequest& r) {
            // Accepts the channel under either of two parameter names, so the fake serves
            // whichever request form the capture uses. Text that is no number counts as channel 0.
            QString asked = r.query.queryItemValue(QStringLiteral("channel"));
            if (asked.isEmpty()) asked = r.query.queryItemValue(QStringLiteral("chan"));
            const int canal = asked.toInt();
            // The list is read at each request, so it decides what is refused at that moment and
            // not when the handler was set up.
            if (m_refused.contains(canal)) return FakeResponse::guessed(401, "no");
            return FakeResponse{200, test_balanceiro_dvr_perfil_captura_detail::snapshotOf(canal),
                                "image/jpeg"};
        });
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.nome = QStringLiteral("DVR pátio");
        dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(m_recorder->port());
        await(DvrPreferences::upsert(dvr, senha));
    }
    void storeProfiles() {
        // Channel 3 becomes the panel photo and channel 4 the platform photo. The profiles are
        // reset after the write so that ensureLoaded() reads this text and not a list loaded
        // earlier.
        await(PreferenceStore::setString(
            BalancaDvrPerfisPreferences::kPerfis,
            QStringLiteral(R"([{"id":"p1","nome":"Balança 1","canal1":3,"canal2":4}])")));
        BalancaDvrPerfisPreferences::resetForTests();
        await(BalancaDvrPerfisPreferences::ensureLoaded());
    }
    std::unique_ptr<BalanceiroDvrPerfilCapturaController> makeController() {
        auto controller =
            std::make_unique<BalanceiroDvrPerfilCapturaController>(BalancaDvrPerfisPreferences::perfis());
        // Set before loading, so a notice sent during the load would be recorded too.
        controller->setShowMessage([this](const QString& text, int) { m_messages << text; });
        await(controller->carregar());
        return controller;
    }
    std::optional<BalanceiroDvrPerfilCapturaResult> confirm(
        BalanceiroDvrPerfilCapturaController& controller) {
        auto running = test::startTask(controller.confirmar());
        // QVERIFY leaves its function with a plain return, which doesn't compile where a value is
        // expected, hence the void lambda. A timeout is recorded as a failure but execution goes
        // on, so the next line checks done again before it reads the result.
        [&] { QVERIFY(test::waitFor([&] { return running->done; }, m_clock.get(), 90000)); }();
        return running->done ? *running->result : std::nullopt;
    }
    QStringList tempFiles() const { return QDir(tempDir()).entryList(QDir::Files); }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Points the system's temporary folder into the test home, so a photo written there by
        // mistake can be found and doesn't touch the real one.
        m_fx->home.setEnv("TMPDIR", sharedTempDir().toLocal8Bit());
        QDir().mkpath(sharedTempDir());
        PreferenceStore::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_refused.clear();
        m_messages.clear();
    }
    void cleanup() {
        // Disk work still pending may use the folders and singletons released below, so it has to
        // end first. The fixture with the home goes last.
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_recorder.reset();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // The recorder answers: both photos as temporary JPEGs, the profile made the operation's.
    void capturesBothPhotos() {
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles();
        auto controller = makeController();
        QVERIFY(!controller->state().semDvr());
        controller->selecionar(QStringLiteral("p1"));
        const std::optional<BalanceiroDvrPerfilCapturaResult> result = confirm(*controller);
        QVERIFY(result.has_value());
        QCOMPARE(result->perfil.id, QStringLiteral("p1"));
        QVERIFY(QFileInfo(result->arquivoPainel).fileName().startsWith(QStringLiteral("balanceiro_painel_")));
        QVERIFY(QFileInfo(result->arquivoPlataforma)
                    .fileName()
                    .startsWith(QStringLiteral("balanceiro_plataforma_")));
        // The photos must lie directly in the private scratch folder, and the shared temporary
        // folder must stay empty.
        QCOMPARE(QFileInfo(result->arquivoPainel).absolutePath(), QDir(tempDir()).absolutePath());
        QVERIFY(QDir(sharedTempDir()).entryList(QDir::Files).isEmpty());
        QCOMPARE(test::readFile(result->arquivoPainel),
                 test_balanceiro_dvr_perfil_captura_detail::snapshotOf(3));
        QCOMPARE(test::readFile(result->arquivoPlataforma),
                 test_balanceiro_dvr_perfil_captura_detail::snapshotOf(4));
        QCOMPARE(BalancaDvrOperacaoSessao::perfilSelecionado(), std::optional<QString>(QStringLiteral("p1")));
        // Compares the whole list, so a second notice after a successful capture would fail.
        QCOMPARE(m_messages, QStringList{BalanceiroDvrPerfilCapturaController::kAguardando});
        QVERIFY(!controller->state().capturando);
    }

    // One channel never gives a picture: no file at all, the notice, and the picker can try again.
    void oneMissingPhotoWritesNothing() {
        // Channel 3 still answers, so this checks that one good photo is not written when its
        // partner is missing.
        m_refused = {4};
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles();
        auto controller = makeController();
        controller->selecionar(QStringLiteral("p1"));
        QVERIFY(!confirm(*controller).has_value());
        QVERIFY(tempFiles().isEmpty());
        QCOMPARE(m_messages.last(), BalanceiroDvrPerfilCapturaController::kFalhaFotos);
        QVERIFY(!controller->state().capturando);
    }

    void noProfileChosen() {
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles();
        auto controller = makeController();
        QVERIFY(!confirm(*controller).has_value());
        QCOMPARE(m_messages, QStringList{BalanceiroDvrPerfilCapturaController::kSemPerfil});
        // The missing choice is noticed before the recorder is contacted.
        QVERIFY(m_recorder->requests.isEmpty());
    }

    // No recorder, or one without a password: the picker offers only "Fechar".
    void noRecorderOrPassword_data() {
        QTest::addColumn<bool>("recorder");
        QTest::newRow("no recorder") << false;
        QTest::newRow("no password") << true;
    }
    void noRecorderOrPassword() {
        QFETCH(bool, recorder);
        if (recorder) storeRecorder(QString());
        storeProfiles();
        auto controller = makeController();
        // Loading must end in both rows, or the picker would keep waiting instead of offering to
        // close.
        QVERIFY(!controller->state().loading);
        QVERIFY(controller->state().semDvr());
    }

    // Closing the picker while it captures ends the capture without a result and leaves no file
    // behind.
    void closedWhileCapturing() {
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles();
        auto controller = makeController();
        controller->selecionar(QStringLiteral("p1"));
        auto running = test::startTask(controller->confirmar());
        // Already true when startTask returns, so the capture is under way when the controller is
        // destroyed on the next line.
        QVERIFY(controller->state().capturando);
        controller.reset();
        QVERIFY(test::waitFor([&] { return running->ownerGone; }, m_clock.get(), 30000));
        QVERIFY(!running->done);
        // Tasks that were dropped may still have disk work queued; looking for files earlier could
        // miss one written late.
        QVERIFY(test::waitFor([&] { return PendingIo::count() == 0; }));
        QVERIFY(tempFiles().isEmpty());
    }

    // Closed while the first photo is being written (the disk writer busy with something else):
    // the photo written once nobody takes it is removed, and the second is never written.
    void closedWhileWritingLeavesNoPicture() {
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles();
        auto controller = makeController();
        controller->selecionar(QStringLiteral("p1"));
        // The semaphore starts without permits, so this job holds the disk writer until release().
        // The lambda shares ownership, which keeps the semaphore alive as long as the job needs
        // it.
        auto busy = std::make_shared<QSemaphore>();
        QFuture<void> blocker = QtConcurrent::run(&diskWriterPool(), [busy] { busy->acquire(); });
        auto running = test::startTask(controller->confirmar());
        // Both snapshots answered, nothing but the blocker at work: the first write waits behind it.
        QVERIFY(test::waitFor([&] { return m_recorder->requests.size() >= 2 && PendingIo::count() == 1; },
                              m_clock.get(), 30000));
        // A few turns of the event loop let the capture take in the answers and queue its first
        // write.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // The order matters: released before the reset, the write could finish while the
        // controller still exists, and the case under test would not occur.
        controller.reset();
        busy->release();
        QVERIFY(test::waitFor([&] { return running->ownerGone; }, m_clock.get(), 30000));
        QVERIFY(!running->done);
        // The ended capture goes once its caller lets go of it, as the picker's start does.
        running.reset();
        QVERIFY(test::waitFor([&] { return PendingIo::count() == 0; }));
        // Polls because the removal may come slightly later than the write; on failure it prints
        // the names of the files left.
        QVERIFY2(test::waitFor([&] { return tempFiles().isEmpty(); }),
                 qPrintable(tempFiles().join(QStringLiteral(", "))));
        // Joins the blocking job so that it doesn't outlive the test.
        blocker.waitForFinished();
    }
};

VK_TEST_CLASS(BalanceiroDvrPerfilCapturaControllerTest)
#include "test_balanceiro_dvr_perfil_captura_controller.moc"
