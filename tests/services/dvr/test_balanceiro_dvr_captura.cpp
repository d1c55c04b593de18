#include "core/io/private_files.h"
#include "domain/entities/dvr_config.h"
#include "services/dvr/balanceiro_dvr_captura.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/file_modes.h"
#include "support/running_task.h"
#include "support/streaming_http_peer.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_balanceiro_dvr_captura_detail {

QByteArray recorderJpeg() {
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

}  // namespace test_balanceiro_dvr_captura_detail

class BalanceiroDvrCapturaTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<FakeApiServer> m_dvrPeer;
    // When each snapshot request came, in virtual milliseconds.
    QList<qint64> m_snapshotAt;
    FakeResponse m_answer;
    DvrConfig m_dvr;

    void serveRecorder() {
        m_dvrPeer = std::make_unique<FakeApiServer>();
        m_dvrPeer->on("GET", "/cgi-bin/snapshot.cgi", [this](const RecordedRequest&) {
            m_snapshotAt.append(m_clock->monotonicMs());
            return m_answer;
        });
        m_dvr.id = QStringLiteral("dvr-1");
        m_dvr.nome = QStringLiteral("DVR");
        m_dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(m_dvrPeer->port());
        test::await(DvrPreferences::upsert(m_dvr, QStringLiteral("segredo")));
    }

    std::optional<QByteArray> capture(int canal, std::optional<QString> senha = QStringLiteral("segredo")) {
        auto running =
            test::startTask(BalanceiroDvrCaptura::capturarCanalComRetentativas(m_dvr, senha, canal));
        [&] { QVERIFY(test::waitFor([&] { return running->done; }, m_clock.get(), 60000)); }();
        return running->done ? *running->result : std::nullopt;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->home.setEnv("TMPDIR", (m_fx->home.path() + QStringLiteral("/tmp")).toLocal8Bit());
        QDir().mkpath(m_fx->home.path() + QStringLiteral("/tmp"));
        PreferenceStore::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_snapshotAt.clear();
        m_answer = FakeResponse{200, test_balanceiro_dvr_captura_detail::recorderJpeg(), "image/jpeg"};
        serveRecorder();
    }
    void cleanup() {
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        DvrStreamSnapshotRegistry::resetForTests();
        m_dvrPeer.reset();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // A recorder that answers gives its snapshot at the first path of the first attempt.
    void recorderSnapshotComesFirst() {
        const std::optional<QByteArray> photo = capture(3);
        QVERIFY(photo.has_value());
        QCOMPARE(*photo, test_balanceiro_dvr_captura_detail::recorderJpeg());
        QCOMPARE(m_snapshotAt.size(), 1);
    }

    // Answers that are no snapshot fall through to the live view that serves the channel.
    void badSnapshotsFallBackToLiveView_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html with 200") << 200 << QByteArray("<html><body>login</body></html>").repeated(10);
        QTest::newRow("short jpeg") << 200 << QByteArray("\xFF\xD8\xFF\xE0 short");
        QTest::newRow("refused") << 401 << QByteArray("unauthorized");
    }
    void badSnapshotsFallBackToLiveView() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_answer = FakeResponse{status, body, "text/html"};
        DvrStreamSnapshotRegistry::registrar(
            3, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("\xFF\xD8\xFF-live"); });
        const std::optional<QByteArray> photo = capture(3);
        QVERIFY(photo.has_value());
        QCOMPARE(*photo, QByteArray("\xFF\xD8\xFF-live"));
        // Only the recorder's five snapshot paths of the first attempt were asked.
        QCOMPARE(m_snapshotAt.size(), 5);
    }

    // A view that starts playing while the capture waits is used as soon as it registers.
    void waitsForTheChannelToRegister() {
        m_answer = FakeResponse{401, "no", "text/plain"};
        auto running = test::startTask(
            BalanceiroDvrCaptura::capturarCanalComRetentativas(m_dvr, QStringLiteral("segredo"), 4));
        QVERIFY(test::waitFor([&] { return m_snapshotAt.size() == 5 && PendingIo::count() == 0; },
                              m_clock.get()));
        m_clock->advance(300);
        QVERIFY(!running->done);
        DvrStreamSnapshotRegistry::registrar(
            4, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("\xFF\xD8\xFF-4"); });
        QVERIFY(test::waitFor([&] { return running->done; }, m_clock.get(), 1000));
        QCOMPARE(running->result->value_or(QByteArray()), QByteArray("\xFF\xD8\xFF-4"));
        QCOMPARE(m_snapshotAt.size(), 5);
    }

    // Nothing anywhere: four attempts, each the recorder, the registry wait (8 checks 150 ms
    // apart) and
    // the order-line capture (the recorder again, then 20 x 400 ms), 250 ms apart; then none.
    void fourAttemptsThenNone() {
        m_answer = FakeResponse{401, "no", "text/plain"};
        const qint64 start = m_clock->monotonicMs();
        const std::optional<QByteArray> photo = capture(2);
        QVERIFY(!photo.has_value());
        QCOMPARE(m_snapshotAt.size(), 4 * 10);
        constexpr qint64 kAttempt = 7 * 150 + 20 * 400 + 250;
        QVERIFY(m_snapshotAt.first() - start < 1500);
        for (int attempt = 1; attempt < 4; ++attempt) {
            // Each attempt starts one full attempt after the last; the loopback answers add the
            // little real time the clock follows.
            const qint64 gap = m_snapshotAt.at(attempt * 10) - m_snapshotAt.at((attempt - 1) * 10);
            QVERIFY2(gap >= kAttempt && gap < kAttempt + 1500, qPrintable(QString::number(gap)));
        }
    }

    // A recorder that streams without end on the snapshot path (an MJPEG stream): each path is
    // cut at the size limit, little more than it is ever read, and the live view serves.
    void anEndlessSnapshotStreamFallsBackToTheLiveView() {
        test::StreamingHttpPeer stream(test::StreamingHttpPeer::Mode::Endless,
                                       "multipart/x-mixed-replace; boundary=frame");
        m_dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(stream.port());
        DvrStreamSnapshotRegistry::registrar(
            3, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("\xFF\xD8\xFF-live"); });
        const qint64 start = m_clock->monotonicMs();
        const std::optional<QByteArray> photo = capture(3);
        QCOMPARE(photo.value_or(QByteArray()), QByteArray("\xFF\xD8\xFF-live"));
        QCOMPARE(stream.requests(), 5);
        QVERIFY(m_clock->monotonicMs() - start <= 5 * BalanceiroDvrCaptura::kSnapshotTimeoutMs);
        QVERIFY2(stream.mostSentOnOneConnection() < 40LL * 1024 * 1024,
                 qPrintable(QString::number(stream.mostSentOnOneConnection())));
    }

    // A byte every step: the between-bytes limit never runs out, yet every path ends within its
    // share of the one deadline and the live view serves once it has passed.
    void aTricklingRecorderEndsEveryPathAtItsTimeOut() {
        test::StreamingHttpPeer trickle(test::StreamingHttpPeer::Mode::Manual);
        m_dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(trickle.port());
        DvrStreamSnapshotRegistry::registrar(
            3, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("\xFF\xD8\xFF-live"); });
        auto running = test::startTask(
            BalanceiroDvrCaptura::capturarCanalComRetentativas(m_dvr, QStringLiteral("segredo"), 3));
        const qint64 start = m_clock->monotonicMs();
        // Loopback exchanges on this thread: a few turns of the loop carry a path's request to
        // the recorder and its answer back before time moves on, whatever the machine's load.
        const auto settle = [] {
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        };
        QTRY_VERIFY(running->done || trickle.requests() > 0);
        while (!running->done && m_clock->monotonicMs() - start < 60000) {
            trickle.drip();
            settle();
            m_clock->advance(25);
            settle();
        }
        QVERIFY(running->done);
        QCOMPARE(running->result->value_or(QByteArray()), QByteArray("\xFF\xD8\xFF-live"));
        QCOMPARE(trickle.requests(), 5);
        // The recorder's five paths took one deadline; the live view's turn adds a step.
        QVERIFY2(m_clock->monotonicMs() - start <= BalanceiroDvrCaptura::kSnapshotTimeoutMs + 25,
                 qPrintable(QString::number(m_clock->monotonicMs() - start)));
    }

    // Channel 0 gives none at once, without asking anything.
    void channelBelowOneFailsAtOnce() {
        auto running = test::startTask(
            BalanceiroDvrCaptura::capturarCanalComRetentativas(m_dvr, QStringLiteral("segredo"), 0));
        QVERIFY(running->done);
        QVERIFY(!running->result->has_value());
        QVERIFY(m_snapshotAt.isEmpty());
    }

    // The picker's own snapshot needs a password; without one the live view serves.
    void noPasswordSkipsTheRecorder() {
        DvrStreamSnapshotRegistry::registrar(
            3, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("\xFF\xD8\xFF-live"); });
        const std::optional<QByteArray> photo = capture(3, std::nullopt);
        QCOMPARE(photo.value_or(QByteArray()), QByteArray("\xFF\xD8\xFF-live"));
        QVERIFY(m_snapshotAt.isEmpty());
    }

    // The file is made new in the program's own scratch folder (0700, never the shared temporary
    // folder), owner-only under the shared umask, named by prefix and moment; a link left at that
    // name is removed, never written through.
    void temporaryFileReplacesALink() {
        const test::SharedUmask umask;
        const QString path = BalanceiroDvrCaptura::caminhoTemporario(QStringLiteral("balanceiro_painel"),
                                                                     m_clock->now().toMSecsSinceEpoch());
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QDir(io::privateFolder(io::PrivateArea::scratch)).absolutePath());
        QVERIFY(!path.startsWith(QDir::tempPath()));
        QCOMPARE(test::modeOf(QFileInfo(path).absolutePath()), 0700);
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("balanceiro_painel_")));
        const QString target = m_fx->home.path() + QStringLiteral("/alvo.txt");
        test::writeFile(target, "keep");
        QVERIFY(QFile::link(target, path));
        const QString written = test::await(BalanceiroDvrCaptura::salvarJpegTemporario(
            QStringLiteral("balanceiro_painel"), "\xFF\xD8\xFF-x"));
        QCOMPARE(written, path);
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(test::readFile(path), QByteArray("\xFF\xD8\xFF-x"));
        QCOMPARE(test::modeOf(path), 0600);
        QCOMPARE(test::readFile(target), QByteArray("keep"));
    }
};

VK_TEST_CLASS(BalanceiroDvrCapturaTest)
#include "test_balanceiro_dvr_captura.moc"
