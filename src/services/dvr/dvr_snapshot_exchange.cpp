/*
 * Fetches one snapshot over a fresh TCP connection, with an incremental HTTP/1.x reader that knows
 * nothing of sockets. fetchDvrSnapshot writes the request, passes arriving bytes to
 * AnswerReader::feed and reports the end of the connection through close. The reader moves from
 * the head to one of three body forms (known length, chunks, or until close) and ends in done or
 * failed. The first decisive event, whether a finished answer, a failure, a socket error or the
 * time limit, settles the awaited outcome.
 */
#include "services/dvr/dvr_snapshot_exchange.h"

#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/balanca/balanca_probe.h"

#include <QList>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <optional>

namespace vk {

namespace dvr_snapshot_exchange {

namespace {
// A recorder's status line and headers are a few hundred bytes; a chunk's size line a few.
constexpr qsizetype kMostHeadBytes = 16 * 1024;
constexpr qsizetype kMostChunkLineBytes = 1024;
}  // namespace

// Failure is final: the unread bytes are dropped, and feed refuses everything that comes later.
AnswerReader::Progress AnswerReader::fail() {
    m_stage = Stage::failed;
    m_pending.clear();
    return Progress::failed;
}

AnswerReader::Progress AnswerReader::feed(const QByteArray& bytes) {
    if (m_stage == Stage::done) return Progress::done;
    if (m_stage == Stage::failed) return Progress::failed;
    m_pending += bytes;
    return step();
}

// The end of the connection completes only a body that had no declared length. In any other
// unfinished stage the answer was cut short, so it fails.
AnswerReader::Progress AnswerReader::close() {
    if (m_stage == Stage::untilClose) m_stage = Stage::done;
    if (m_stage == Stage::done) return Progress::done;
    return fail();
}

// One read may hold the head, the body and several chunks, so each continue runs the next stage on
// what is left in m_pending. The loop leaves only when it needs more bytes or the answer is
// settled.
AnswerReader::Progress AnswerReader::step() {
    for (;;) {
        switch (m_stage) {
            case Stage::head: {
                const qsizetype end = m_pending.indexOf("\r\n\r\n");
                // The size limit applies while the blank line is still missing, so a peer that
                // never ends its head cannot grow the buffer without bound.
                if (end < 0) return m_pending.size() > kMostHeadBytes ? fail() : Progress::more;
                const QByteArray head = m_pending.left(end);
                m_pending.remove(0, end + 4);
                const QList<QByteArray> lines = head.split('\n');
                const QByteArray statusLine = lines.value(0).trimmed();
                if (!statusLine.startsWith("HTTP/1.")) return fail();
                bool ok = false;
                // "HTTP/1.1 401 Unauthorized" gives 401. Error codes are read through like a
                // success; judging the status is left to the caller.
                const int code = statusLine.split(' ').value(1).toInt(&ok);
                if (!ok || code < 100 || code > 599) return fail();
                // "100 Continue" and the other interim answers come before the real one.
                if (code < 200) continue;
                m_status = code;
                bool chunked = false;
                std::optional<qint64> length;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines.at(i).trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0) continue;
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (name == "transfer-encoding" && value.toLower().contains("chunked")) chunked = true;
                    if (name == "content-length") {
                        const qint64 n = value.toLongLong(&ok);
                        if (!ok || n < 0) return fail();
                        length = n;
                    }
                }
                // These two statuses carry no body whatever their headers say. After them chunked
                // goes before a length, since HTTP lets Transfer-Encoding override Content-Length.
                if (code == 204 || code == 304) {
                    m_stage = Stage::done;
                } else if (chunked) {
                    m_stage = Stage::chunkSize;
                } else if (length) {
                    // Refused from the declared length, before any of the body is collected; a
                    // length equal to the limit still passes.
                    if (*length > m_maxBody) return fail();
                    m_left = *length;
                    m_stage = Stage::sized;
                } else {
                    m_stage = Stage::untilClose;
                }
                continue;
            }
            case Stage::sized: {
                const qint64 take = std::min<qint64>(m_left, m_pending.size());
                m_body += m_pending.left(take);
                m_pending.remove(0, take);
                m_left -= take;
                if (m_left > 0) return Progress::more;
                m_stage = Stage::done;
                continue;
            }
            // Without a length there is no end to recognise, so this stage keeps asking for more
            // until close is called or the limit is passed.
            case Stage::untilClose:
                m_body += m_pending;
                m_pending.clear();
                return m_body.size() > m_maxBody ? fail() : Progress::more;
            case Stage::chunkSize: {
                const qsizetype eol = m_pending.indexOf("\r\n");
                if (eol < 0) return m_pending.size() > kMostChunkLineBytes ? fail() : Progress::more;
                QByteArray sizeText = m_pending.left(eol);
                m_pending.remove(0, eol + 2);
                // The size is hexadecimal and may carry an extension after a semicolon: "1a;x" is
                // cut to "1a" and means 26 bytes.
                const qsizetype extension = sizeText.indexOf(';');
                if (extension >= 0) sizeText.truncate(extension);
                bool ok = false;
                const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) return fail();
                // The last chunk; trailers, if any, are not needed.
                if (size == 0) {
                    m_stage = Stage::done;
                    continue;
                }
                // Compared before anything is added: a recorder's size near the largest number
                // would overflow the sum (and `m_left + 2` below) and pass for a small one.
                if (size > m_maxBody - m_body.size()) return fail();
                m_left = size;
                m_stage = Stage::chunkData;
                continue;
            }
            case Stage::chunkData: {
                // The chunk and the line end after it.
                if (m_pending.size() < m_left + 2) return Progress::more;
                if (m_pending.mid(m_left, 2) != "\r\n") return fail();
                m_body += m_pending.left(m_left);
                m_pending.remove(0, m_left + 2);
                m_stage = Stage::chunkSize;
                continue;
            }
            case Stage::done:
                return Progress::done;
            case Stage::failed:
                return Progress::failed;
        }
    }
}

}  // namespace dvr_snapshot_exchange

QCoro::Task<DvrSnapshotAnswer> fetchDvrSnapshot(QUrl url, QByteArray authorization, qint64 limitMs,
                                                qint64 maxBodyBytes) {
    using dvr_snapshot_exchange::AnswerReader;
    DvrSnapshotAnswer out;
    const QString host = url.host();
    // An unusable address or a limit of zero or less gives the default answer without opening a
    // connection.
    if (!url.isValid() || host.isEmpty() || limitMs <= 0) co_return out;
    const PendingIo::Scope pending;

    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray hostHeader = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal contains colons itself, so brackets keep it apart from the port that may
    // follow.
    if (hostHeader.contains(':')) hostHeader = '[' + hostHeader + ']';
    if (url.port() != -1) hostHeader += ':' + QByteArray::number(url.port());
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader +
                               "\r\nAuthorization: " + authorization +
                               "\r\nAccept: image/jpeg, */*\r\nConnection: close\r\n\r\n";

    auto socket = std::make_unique<QTcpSocket>();
    AnswerReader reader(maxBodyBytes);
    balanca_detail::ProbeOutcome<bool> done;
    const auto settle = [&done](AnswerReader::Progress progress) {
        if (progress == AnswerReader::Progress::done) done.finish(true);
        if (progress == AnswerReader::Progress::failed) done.finish(false);
    };
    const auto readAvailable = [&] {
        const QByteArray bytes = socket->readAll();
        // Set by the first byte received, even if the reader then rejects it, so the caller can
        // tell a silent recorder from one that answered badly.
        if (!bytes.isEmpty()) out.answered = true;
        settle(reader.feed(bytes));
    };
    // Bytes may still wait in the socket when it closes, so they are read before the reader hears
    // of the end. A remote close can arrive here both as an error and as a disconnection; the
    // first check lets only one of them count.
    const auto closed = [&] {
        if (done.isDone()) return;
        readAvailable();
        if (!done.isDone()) settle(reader.close());
    };
    QObject::connect(socket.get(), &QTcpSocket::connected, &done, [&] { socket->write(request); });
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &done, [&] {
        if (!done.isDone()) readAvailable();
    });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &done, closed);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &done,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             closed();
                             return;
                         }
                         done.finish(false);
                     });
    Clock& clock = Clock::instance();
    const Clock::TimerId timer = clock.schedule(limitMs, &done, [&] {
        if (!done.isDone()) out.timedOut = true;
        done.finish(false);
    });
    socket->connectToHost(host, static_cast<quint16>(url.port(80)));
    const bool ok = (co_await done).value_or(false);
    clock.cancel(timer);
    // The handlers refer to this coroutine's locals, and abort can itself emit signals, so they
    // are detached before the socket is dropped.
    QObject::disconnect(socket.get(), nullptr, &done, nullptr);
    socket->abort();
    out.status = reader.status();
    out.complete = ok;
    // A partial body is never handed out, though the status is, if the head was read.
    if (ok) out.body = reader.body();
    co_return out;
}

}  // namespace vk
