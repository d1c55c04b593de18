/*
 * Runs MpvStreamPlayer against real libmpv: property names, playback into frames, stopping,
 * destruction during playback and sources that fail to open. Results arrive as signals, so the
 * tests attach spies before open and then wait with generous time limits. Cores shut down in the
 * background and are counted for the whole process by shuttingDown(), which cleanup waits on so
 * that one test's core cannot run into the next.
 */
#include "platform/mpv_stream_player.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace test_mpv_stream_player_detail {

// libmpv's own generator: a moving colour chart that plays with no file and no network.
QString testSource() {
    return QStringLiteral("av:") + QStringLiteral("/") + QStringLiteral("/") +
           QStringLiteral("lavfi:testsrc=size=320x240:rate=25");
}

// The options the live view sends, spelled as libmpv 0.35 takes them.
QVariantMap lowDelayOptions() {
    // Option names take hyphens; underscores stay only inside the stream-lavf-o value, a
    // comma-separated list of key=value pairs handed on to FFmpeg.
    QVariantMap options;
    options.insert(QStringLiteral("rtsp-transport"), QStringLiteral("tcp"));
    options.insert(QStringLiteral("network-timeout"), QStringLiteral("5"));
    options.insert(QStringLiteral("cache"), QStringLiteral("no"));
    options.insert(QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("0"));
    options.insert(QStringLiteral("stream-lavf-o"),
                   QStringLiteral("fflags=nobuffer+flush_packets,flags=low_delay,max_delay=0"));
    return options;
}

// Looks at every eighth pixel each way, 40 by 30 samples for a 320x240 frame, and stops at the
// first with a channel above 64. It tells a drawn frame from a black or nearly black one, not
// colour from grey.
bool hasColour(const QImage& frame) {
    for (int y = 0; y < frame.height(); y += 8) {
        for (int x = 0; x < frame.width(); x += 8) {
            const QColor c = frame.pixelColor(x, y);
            if (c.red() > 64 || c.green() > 64 || c.blue() > 64) return true;
        }
    }
    return false;
}

}  // namespace test_mpv_stream_player_detail

class MpvStreamPlayerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        // Every core stopped in the background has finished before the next test.
        QTRY_COMPARE_WITH_TIMEOUT(MpvStreamPlayer::shuttingDown(), 0, 30000);
    }

    void takesThePropertiesTheViewSends_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("profile") << "profile"
                                 << "low-latency" << true;
        QTest::newRow("bare flag") << "untimed"
                                   << "" << true;
        QTest::newRow("demuxer thread") << "demuxer-thread"
                                        << "no" << true;
        QTest::newRow("aspect") << "video-aspect-override"
                                << "16:9" << true;
        // Accepted as an option elsewhere in mpv, but this call sets properties, and there is none
        // of that name.
        QTest::newRow("no-audio is not a property") << "no-audio"
                                                    << "" << false;
        // The same setting as rtsp-transport in lowDelayOptions; with an underscore the name is
        // refused.
        QTest::newRow("underscore spelling") << "rtsp_transport"
                                             << "tcp" << false;
    }
    void takesThePropertiesTheViewSends() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        MpvStreamPlayer player;
        bool threw = false;
        try {
            player.setPlayerProperty(name, value);
        } catch (const std::runtime_error& error) {
            threw = true;
            // The error must name the property, otherwise a refusal among several settings could
            // not be traced.
            QVERIFY(QString::fromUtf8(error.what()).contains(name));
        }
        QCOMPARE(!threw, accepted);
    }

    // The generator plays: it reports playing and its size, frames arrive drawn in colour, a
    // JPEG of the frame comes back, and the stop is clean.
    void playsTheTestSourceIntoFrames() {
        namespace d = test_mpv_stream_player_detail;
        // Held by pointer so the test can choose when the player is destroyed, after the checks
        // that follow dispose.
        auto player = std::make_unique<MpvStreamPlayer>();
        QSignalSpy playing(player.get(), &IStreamPlayer::playingChanged);
        QSignalSpy frames(player.get(), &IStreamPlayer::frameReady);
        QSignalSpy sizes(player.get(), &IStreamPlayer::videoSizeChanged);
        QSignalSpy errors(player.get(), &IStreamPlayer::errorMessage);
        player->setPlayerProperty(QStringLiteral("cache"), QStringLiteral("no"));
        player->open(d::testSource(), d::lowDelayOptions());
        player->setLoopFile(true);
        player->setVolume(0);
        // Three frames show that playback moves on rather than stopping at a first picture. The
        // playing signal gets its own wait, as no order between the two is assumed.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!playing.isEmpty(), 30000);
        QCOMPARE(playing.first().first().toBool(), true);
        QVERIFY(!sizes.isEmpty());
        QCOMPARE(player->videoSize(), QSize(320, 240));
        const QImage frame = frames.last().first().value<QImage>();
        QCOMPARE(frame.size(), QSize(320, 240));
        QVERIFY(d::hasColour(frame));
        // The conditional matters because the message argument is evaluated when it is reached,
        // and first() on an empty spy is not allowed.
        QVERIFY2(errors.isEmpty(),
                 qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));

        const std::optional<QByteArray> jpeg = test::await(player->screenshotJpeg());
        QVERIFY(jpeg.has_value());
        // FF D8 is the marker that opens every JPEG; decoding the bytes next proves that the rest
        // is whole and full size.
        QVERIFY(jpeg->startsWith("\xFF\xD8"));
        QCOMPARE(QImage::fromData(*jpeg, "JPEG").size(), QSize(320, 240));

        player->dispose();
        // Counted right after dispose, so a frame still queued at that moment would raise the
        // count and fail the comparison below.
        const int framesAtStop = static_cast<int>(frames.count());
        // After the stop every call is harmless and nothing more arrives.
        player->setVolume(50);
        player->setLoopFile(false);
        player->setPlayerProperty(QStringLiteral("video-rotate"), QStringLiteral("90"));
        QVERIFY(!test::await(player->screenshotJpeg()).has_value());
        // A second dispose must do nothing, so owners need not track whether they have already
        // stopped the player.
        player->dispose();
        QTRY_COMPARE_WITH_TIMEOUT(MpvStreamPlayer::shuttingDown(), 0, 30000);
        // Delivers whatever was queued during the shutdown before the counts are compared; without
        // it a late frame could go unseen.
        QCoreApplication::processEvents();
        QCOMPARE(frames.count(), framesAtStop);
        player.reset();
    }

    // Destroyed while playing, with frames still on their way: nothing reaches the dead object.
    void destroyedWhilePlayingIsClean() {
        auto player = std::make_unique<MpvStreamPlayer>();
        QSignalSpy frames(player.get(), &IStreamPlayer::frameReady);
        player->open(test_mpv_stream_player_detail::testSource(), {});
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 30000);
        // No dispose comes first, so the destructor alone has to stop the core. Running the event
        // loop afterwards gives any leftover delivery its chance to reach the destroyed player.
        player.reset();
        QCoreApplication::processEvents();
    }

    // A source that cannot be opened says so, plays nothing, and no text carries the password.
    void reportsASourceThatCannotOpen_data() {
        QTest::addColumn<QString>("url");
        QTemporaryDir dir;
        QTest::newRow("missing file") << QStringLiteral("/nonexistent-dir-for-test/camera.mp4");
        // Loopback port 1: nothing listens, the connection is refused at once.
        QTest::newRow("recorder refusing")
            << QStringLiteral("rtsp:") + QStringLiteral("/") + QStringLiteral("/") +
                   QStringLiteral("admin:segr%40do@127.0.0.1:1/cam/realmonitor");
    }
    void reportsASourceThatCannotOpen() {
        QFETCH(QString, url);
        MpvStreamPlayer player;
        QSignalSpy playing(&player, &IStreamPlayer::playingChanged);
        QSignalSpy frames(&player, &IStreamPlayer::frameReady);
        QSignalSpy errors(&player, &IStreamPlayer::errorMessage);
        player.open(url, test_mpv_stream_player_detail::lowDelayOptions());
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 30000);
        for (const QList<QVariant>& error : errors) {
            // The check is made on the text after masking, so what it proves holds for messages
            // passed through mascararCredenciais, not for the raw signal.
            const QString shown = IntelbrasDvrService::mascararCredenciais(error.first().toString());
            // Looks for the part before the escaped character, so the password is caught whether
            // it appears percent-encoded or decoded.
            QVERIFY2(!shown.contains(QLatin1String("segr")), qPrintable(shown));
            QVERIFY(!shown.trimmed().isEmpty());
        }
        // A playing signal is allowed on failure as long as the last one says false.
        QVERIFY(playing.isEmpty() || !playing.last().first().toBool());
        QVERIFY(frames.isEmpty());
    }
};

VK_TEST_CLASS(MpvStreamPlayerTest)
#include "test_mpv_stream_player.moc"
