#include "core/http/http_client.h"
#include "core/io/pending_io.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/streaming_http_peer.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QTest>

using namespace vk;
using namespace vk::http;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;
using vk::test::StreamingHttpPeer;

namespace test_http_client_limits_detail {

struct Outcome {
    bool done = false;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
};

QCoro::Task<void> fetchInto(HttpClient& client, RequestOptions request, Outcome& out) {
    try {
        out.response = co_await client.fetch(std::move(request));
    } catch (const HttpError& e) {
        out.error = e;
    }
    out.done = true;
}

QString peerAddress(quint16 port) {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port) + QStringLiteral("/stream");
}

}  // namespace test_http_client_limits_detail

// A peer that never stops sending can hold a request only up to its whole-request limit, and its
// body only up to the size limit.
class HttpClientLimitsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 20000); }

    // One byte every 500 ms keeps the between-chunks limit from ever running out; the
    // whole-request limit does not move with them.
    void aTricklingBodyEndsAtTheDeadline() {
        namespace d = test_http_client_limits_detail;
        test::FakeClock clock;
        StreamingHttpPeer peer(StreamingHttpPeer::Mode::Manual);
        HttpClient client(ClientOptions{QString(), 3000, 0, 3000});
        RequestOptions request;
        request.path = d::peerAddress(peer.port());
        request.totalTimeoutMs = 3000;
        d::Outcome out;
        auto task = d::fetchInto(client, request, out);
        QTRY_COMPARE(peer.requests(), 1);
        qint64 elapsed = 0;
        while (!out.done && elapsed < 20000) {
            peer.drip();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            clock.advance(500);
            elapsed += 500;
            for (int i = 0; i < 5 && !out.done; ++i) QCoreApplication::processEvents();
        }
        QTRY_VERIFY(out.done);
        QVERIFY2(elapsed <= 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), HttpErrorKind::receiveTimeout);
        QVERIFY(peer.sentTotal() >= 4);
    }

    // An endless stream is cut at the size limit: far less than the stream could send is taken,
    // and the failure says why.
    void anEndlessBodyIsCutAtTheSizeLimit() {
        namespace d = test_http_client_limits_detail;
        StreamingHttpPeer peer(StreamingHttpPeer::Mode::Endless);
        HttpClient client(ClientOptions{});
        RequestOptions request;
        request.path = d::peerAddress(peer.port());
        request.maxBodyBytes = 1024 * 1024;
        d::Outcome out;
        auto task = d::fetchInto(client, request, out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 30000);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), HttpErrorKind::badResponse);
        QCOMPARE(out.error->message(), QStringLiteral("Resposta maior que o permitido."));
        // What the peer managed to push is the limit plus what the sockets buffer, nowhere near
        // its 256 MiB.
        QVERIFY2(peer.mostSentOnOneConnection() < 32LL * 1024 * 1024,
                 qPrintable(QString::number(peer.mostSentOnOneConnection())));
    }

    // An answer that announces more than the limit is refused before its body is read; one
    // within the limit passes whole.
    void theLimitJudgesTheAnnouncedLength_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << 4096 << true;
        QTest::newRow("one byte over") << 4097 << false;
    }
    void theLimitJudgesTheAnnouncedLength() {
        namespace d = test_http_client_limits_detail;
        QFETCH(int, size);
        QFETCH(bool, accepted);
        FakeApiServer server;
        server.on("GET", "/page", [size](const RecordedRequest&) {
            return FakeResponse{200, QByteArray(size, 'p'), "text/plain"};
        });
        HttpClient client(ClientOptions{server.baseUrl()});
        client.options().maxBodyBytes = 4096;
        RequestOptions request;
        request.path = QStringLiteral("/page");
        d::Outcome out;
        auto task = d::fetchInto(client, request, out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.response.has_value(), accepted);
        if (accepted)
            QCOMPARE(out.response->body.size(), size);
        else
            QCOMPARE(out.error->kind(), HttpErrorKind::badResponse);
    }
};

VK_TEST_CLASS(HttpClientLimitsTest)
#include "test_http_client_limits.moc"
