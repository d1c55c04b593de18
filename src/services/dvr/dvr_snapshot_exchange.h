#pragma once

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace vk {

// What one snapshot request to a recorder came to.
struct DvrSnapshotAnswer {
    // The status of the answer's status line; 0 when no whole status line arrived.
    int status = 0;
    QByteArray body;
    // Some byte of an answer arrived.
    bool answered = false;
    // The body ended as the answer said it would (its length, its last chunk, or the recorder
    // closing an answer of no stated length).
    bool complete = false;
    // The limit ran out before the answer ended.
    bool timedOut = false;
};

// One GET of the recorder's HTTP snapshot service (plain HTTP/1.1, "Connection: close") on a
// socket of its own: none of the company server's client, sessions or interceptors, so the
// recorder's credentials never meet the server's and the reverse. Everything, from the connect
// to the body's last byte, ends within limitMs on the program's clock; a body past maxBodyBytes
// (or announcing more) ends it at once, incomplete. Redirects are not followed. Never throws.
QCoro::Task<DvrSnapshotAnswer> fetchDvrSnapshot(QUrl url, QByteArray authorization, qint64 limitMs,
                                                qint64 maxBodyBytes);

namespace dvr_snapshot_exchange {

// Reads an HTTP/1.x answer fed in pieces: the status line and headers, then a body of a stated
// length, chunked, or up to the connection's close. Interim (1xx) answers are skipped.
class AnswerReader {
  public:
    enum class Progress { more, done, failed };

    explicit AnswerReader(qint64 maxBodyBytes) : m_maxBody(maxBodyBytes) {}

    Progress feed(const QByteArray& bytes);
    // The peer closed the connection: an answer of no stated length ends here.
    Progress close();

    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }

  private:
    enum class Stage { head, sized, untilClose, chunkSize, chunkData, done, failed };
    Progress step();
    Progress fail();

    qint64 m_maxBody;
    Stage m_stage = Stage::head;
    QByteArray m_pending;
    QByteArray m_body;
    int m_status = 0;
    qint64 m_left = 0;  // sized: body bytes still to come; chunkData: of this chunk
};

}  // namespace dvr_snapshot_exchange

}  // namespace vk
