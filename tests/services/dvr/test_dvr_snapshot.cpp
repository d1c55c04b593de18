#include "services/dvr/dvr_snapshot_exchange.h"
#include "services/dvr/dvr_stream_frame_normalizer.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/streaming_http_peer.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_dvr_snapshot_detail {

QByteArray jpegBody(int size) {
    QByteArray body(size, 'x');
    body[0] = char(0xFF);
    body[1] = char(0xD8);
    body[2] = char(0xFF);
    return body;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return out;
}

QImage filled(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    return image;
}

// A JPEG whose EXIF says "turn 90 degrees clockwise to view" (orientation 6).
QByteArray rotatedByExif(int w, int h) {
    QImage image = filled(w, h);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(220, 0, 0));
    const QByteArray plain = encode(image, "jpg");
    QByteArray tiff;
    tiff += QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                          // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);  // Orientation, SHORT, 1
    tiff += QByteArray("\x00\x06\x00\x00", 4);                  // value 6
    tiff += QByteArray("\x00\x00\x00\x00", 4);                  // no next IFD
    QByteArray app1 = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = app1.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((length >> 8) & 0xFF);
    segment += char(length & 0xFF);
    segment += app1;
    return plain.left(2) + segment + plain.mid(2);
}

QSize sizeOf(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    return reader.read().size();
}

}  // namespace test_dvr_snapshot_detail

class DvrSnapshotTest : public QObject {
    Q_OBJECT

    static QString address(const FakeApiServer& server) {
        return QStringLiteral("  127.0.0.1:") + QString::number(server.port()) + QStringLiteral(" ");
    }

  private Q_SLOTS:
    void cleanup() { DvrStreamSnapshotRegistry::resetForTests(); }

    // The paths in their order with the Basic header; the first JPEG wins.
    void pathsAreTriedInOrderWithBasicAuth() {
        FakeApiServer server;
        QStringList asked;
        server.on("GET", "/cgi-bin/snapshot.cgi", [&](const RecordedRequest& r) {
            asked.append(r.query.toString());
            if (r.header("authorization") != "Basic " + QByteArray("op:p@ss ").toBase64())
                return FakeResponse::guessed(401, "no");
            if (asked.size() == 1) return FakeResponse::guessed(401, "denied");
            if (asked.size() == 2) return FakeResponse{200, "<html>erro</html>", "text/html"};
            if (asked.size() == 3)
                return FakeResponse{200, test_dvr_snapshot_detail::jpegBody(128), "image/jpeg"};
            return FakeResponse{200, test_dvr_snapshot_detail::jpegBody(129), "image/jpeg"};
        });
        const std::optional<QByteArray> jpeg = await(IntelbrasDvrService::capturarSnapshotJpeg(
            3, address(server), QStringLiteral(" op "), QStringLiteral("p@ss "), 2000));
        QVERIFY(jpeg);
        QCOMPARE(jpeg->size(), 129);
        QCOMPARE(asked, (QStringList{"channel=3", "chan=3", "channel=3&subtype=0", "channel=3&subtype=1"}));
    }

    void noRequestForABlankAddressOrChannelZero() {
        FakeApiServer server;
        QVERIFY(!await(IntelbrasDvrService::capturarSnapshotJpeg(
            1, QStringLiteral("  "), QStringLiteral("admin"), QStringLiteral("x"), 1000)));
        QVERIFY(!await(IntelbrasDvrService::capturarSnapshotJpeg(0, address(server), QStringLiteral("admin"),
                                                                 QStringLiteral("x"), 1000)));
        QVERIFY(server.requests.isEmpty());
    }

    // A recorder that stalls holds the capture for one deadline, never one per path: silent (it
    // takes the connection and never answers) it is asked once, for the first path's share;
    // trickling (a byte now and then, the between-bytes limit never running out) or flooding (an
    // endless stream on the snapshot path) every path is cut within its share. Virtual time
    // moves only in steps that leave each exchange the loop turns it needs, and never past the
    // deadline: by then the capture has ended.
    void aStalledRecorderHoldsTheCaptureForOneDeadline_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("requests");
        QTest::newRow("silent") << "silent" << 1;
        QTest::newRow("trickling") << "trickling" << 5;
        QTest::newRow("flooding") << "flooding" << 5;
    }
    void aStalledRecorderHoldsTheCaptureForOneDeadline() {
        QFETCH(QString, kind);
        QFETCH(int, requests);
        constexpr int kTimeoutMs = 8000;
        constexpr qint64 kStepMs = 50;
        test::FakeClock clock;
        std::unique_ptr<FakeApiServer> silent;
        std::unique_ptr<test::StreamingHttpPeer> streaming;
        quint16 port = 0;
        if (kind == QLatin1String("silent")) {
            silent = std::make_unique<FakeApiServer>();
            silent->on("GET", "/cgi-bin/snapshot.cgi", [](const RecordedRequest&) {
                FakeResponse r;
                r.neverAnswer = true;
                return r;
            });
            port = silent->port();
        } else {
            streaming = std::make_unique<test::StreamingHttpPeer>(
                kind == QLatin1String("trickling") ? test::StreamingHttpPeer::Mode::Manual
                                                   : test::StreamingHttpPeer::Mode::Endless);
            port = streaming->port();
        }
        const auto asked = [&] { return silent ? int(silent->requests.size()) : streaming->requests(); };
        auto running = test::startTask(IntelbrasDvrService::capturarSnapshotJpeg(
            2, QStringLiteral("127.0.0.1:") + QString::number(port), QStringLiteral("admin"),
            QStringLiteral("x"), kTimeoutMs));
        const qint64 start = clock.monotonicMs();
        // Loopback exchanges on this thread: a few turns of the loop carry a request to the
        // recorder and its answer back, whatever the machine's load.
        const auto settle = [] {
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        };
        QTRY_VERIFY(running->done || asked() > 0);
        while (!running->done && clock.monotonicMs() - start < kTimeoutMs) {
            if (streaming) streaming->drip();
            settle();
            clock.advance(std::min<qint64>(kStepMs, kTimeoutMs - (clock.monotonicMs() - start)));
            settle();
        }
        // Nothing moves the clock from here on: the capture ends by its deadline.
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!running->result->has_value());
        QVERIFY(clock.monotonicMs() - start <= kTimeoutMs);
        QCOMPARE(asked(), requests);
    }

    // The recorder's answer in each framing it may use, fed whole and one byte at a time.
    void answersAreReadInEveryFraming_data() {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("closes");  // the recorder closes after sending it
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("stated length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcdeXYZ")
                                       << false << "done" << 200 << QByteArray("abcde");
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nabc\r\n2\r\nde\r\n0\r\n"
                   "X-T: 1\r\n\r\n")
            << false << "done" << 200 << QByteArray("abcde");
        QTest::newRow("up to the close")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nabcde") << true << "done" << 200 << QByteArray("abcde");
        QTest::newRow("interim answer first")
            << QByteArray(
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\nno")
            << false << "done" << 401 << QByteArray("no");
        QTest::newRow("announces more than the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n") << false << "failed" << 200
            << QByteArray();
        QTest::newRow("a chunk past the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n41\r\n") << false << "failed"
            << 200 << QByteArray();
        QTest::newRow("chunks up to the limit exactly")
            << (QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n3f\r\n") +
                QByteArray(63, 'x') + QByteArray("\r\n0\r\n\r\n"))
            << false << "done" << 200 << QByteArray(64, 'x');
        // A size that the body read so far would carry past the largest number: refused, never
        // wrapped round to a small one.
        QTest::newRow("the largest chunk size after a first chunk")
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
                   "chunked\r\n\r\n3\r\nabc\r\n7fffffffffffffff\r\nxyz\r\n")
            << false << "failed" << 200 << QByteArray();
        QTest::newRow("a chunk size past 64 bits")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\n")
            << false << "failed" << 200 << QByteArray();
        QTest::newRow("endless body past the limit")
            << (QByteArray("HTTP/1.1 200 OK\r\n\r\n") + QByteArray(65, 'x')) << false << "failed" << 200
            << QByteArray();
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << true
                                   << "failed" << 200 << QByteArray();
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << "failed" << 0
                                  << QByteArray();
        QTest::newRow("a broken chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd") << false
            << "failed" << 200 << QByteArray();
    }
    void answersAreReadInEveryFraming() {
        QFETCH(QByteArray, wire);
        QFETCH(bool, closes);
        QFETCH(QString, outcome);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        using dvr_snapshot_exchange::AnswerReader;
        const auto named = [](AnswerReader::Progress p) {
            if (p == AnswerReader::Progress::done) return QStringLiteral("done");
            if (p == AnswerReader::Progress::failed) return QStringLiteral("failed");
            return QStringLiteral("more");
        };
        for (const bool byteByByte : {false, true}) {
            AnswerReader reader(64);
            AnswerReader::Progress progress = AnswerReader::Progress::more;
            if (byteByByte) {
                for (const char c : wire) progress = reader.feed(QByteArray(1, c));
            } else {
                progress = reader.feed(wire);
            }
            if (closes && progress == AnswerReader::Progress::more) progress = reader.close();
            QCOMPARE(named(progress), outcome);
            QCOMPARE(reader.status(), status);
            if (outcome == QLatin1String("done")) QCOMPARE(reader.body(), body);
        }
    }

    void theLastRegistrantServes() {
        DvrStreamSnapshotRegistry::registrar(
            3, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("first"); });
        DvrStreamSnapshotRegistry::registrar(
            3, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("second"); });
        DvrStreamSnapshotRegistry::registrar(
            0, []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("zero"); });
        QCOMPARE(await(DvrStreamSnapshotRegistry::capturarCanal(3)), std::optional<QByteArray>("second"));
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(0));
        QVERIFY(!await(DvrStreamSnapshotRegistry::capturarCanal(0)));
        DvrStreamSnapshotRegistry::remover(3);
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(3));
        QVERIFY(!await(DvrStreamSnapshotRegistry::capturarCanal(3)));
    }

    void aThrowingScreenshotGivesNone() {
        DvrStreamSnapshotRegistry::registrar(4, []() -> QCoro::Task<std::optional<QByteArray>> {
            throw std::runtime_error("player gone");
            co_return std::nullopt;
        });
        QVERIFY(!await(DvrStreamSnapshotRegistry::capturarCanal(4)));
    }

    void framesBecomeUprightLandscapeJpegs_data() {
        namespace d = test_dvr_snapshot_detail;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait jpeg") << d::encode(d::filled(480, 640), "jpg") << QSize(640, 480);
        QTest::newRow("landscape png") << d::encode(d::filled(640, 480), "png") << QSize(640, 480);
        QTest::newRow("square") << d::encode(d::filled(300, 300), "png") << QSize(300, 300);
    }
    void framesBecomeUprightLandscapeJpegs() {
        QFETCH(QByteArray, input);
        QFETCH(QSize, size);
        const std::optional<QByteArray> out = DvrStreamFrameNormalizer::prepararJpegCaptura(input);
        QVERIFY(out);
        QVERIFY(out->startsWith("\xFF\xD8\xFF"));
        QCOMPARE(test_dvr_snapshot_detail::sizeOf(*out), size);
    }

    // Stored 640x480, red on top, "turn clockwise to view": upright it stands 480x640 with red
    // on the right; turned to landscape the red ends at the bottom.
    void theStoredOrientationIsApplied() {
        const std::optional<QByteArray> out =
            DvrStreamFrameNormalizer::prepararJpegCaptura(test_dvr_snapshot_detail::rotatedByExif(640, 480));
        QVERIFY(out);
        const QImage image = QImage::fromData(*out);
        QCOMPARE(image.size(), QSize(640, 480));
        QVERIFY(image.pixelColor(320, 400).red() > 150);
        QVERIFY(image.pixelColor(320, 80).red() < 100);
    }

    void nonImagesPassUnchanged() {
        QVERIFY(!DvrStreamFrameNormalizer::prepararJpegCaptura(QByteArray()));
        const QByteArray text("nao sou uma imagem");
        QCOMPARE(DvrStreamFrameNormalizer::prepararJpegCaptura(text), std::optional<QByteArray>(text));
    }
};

VK_TEST_CLASS(DvrSnapshotTest)
#include "test_dvr_snapshot.moc"
