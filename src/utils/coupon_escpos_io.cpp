// The two ways ESC/POS bytes reach a thermal printer: raw TCP and a raw spooler job.
#include "utils/coupon_escpos_io.h"

#include "core/io/pending_io.h"

#include "core/time/clock.h"
#include "platform/raw_spooler.h"
#include "platform/socket_send_queue.h"
#include "utils/preference_setting.h"

#include <QDebug>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <exception>
#include <utility>

#include <qcoro/qcorofuture.h>

namespace vk {

EscPosSocketError::EscPosSocketError(QAbstractSocket::SocketError kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind) {}

namespace coupon_escpos_io_detail {

EscPosSocketFactory& socketFactory() {
    static EscPosSocketFactory factory;
    return factory;
}

// The end of one wait on a socket, set once and awaited once. The waiter resumes from the
// event loop, never inside the signal handler that ended the wait.
class SocketWait : public QObject {
  public:
    bool isDone() const { return m_done; }
    void finish(bool ok) {
        if (m_done) return;
        m_done = true;
        m_ok = ok;
        if (!m_waiter) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                auto h = std::exchange(m_waiter, {});
                if (h) h.resume();
            },
            Qt::QueuedConnection);
    }
    auto operator co_await() {
        struct Awaiter {
            SocketWait* self;
            bool await_ready() const noexcept { return self->m_done; }
            void await_suspend(std::coroutine_handle<> h) { self->m_waiter = h; }
            bool await_resume() const { return self->m_ok; }
        };
        return Awaiter{this};
    }

  private:
    bool m_done = false;
    bool m_ok = false;
    std::coroutine_handle<> m_waiter;
};

QString printerName(const QString& host, int port) {
    return host + QLatin1Char(':') + QString::number(port);
}

// A send the printer did not take whole, for whatever reason: it stopped reading, hung up or
// the deadline passed. The operator hears one sentence; the log keeps the socket's own words.
[[noreturn]] void throwNotReceived(QAbstractSocket::SocketError kind, const QString& detail) {
    qDebug().noquote() << QStringLiteral("ESC_POS: envio incompleto (") + detail + QLatin1Char(')');
    throw EscPosSocketError(kind, kEscPosNotReceivedMessage);
}

[[noreturn]] void throwSocketError(QTcpSocket& socket) {
    throwNotReceived(socket.error(), socket.errorString());
}

QCoro::Task<void> connectWithin(QTcpSocket& socket, QString host, int port) {
    const PendingIo::Scope onTheWire;
    Clock& clock = Clock::instance();
    SocketWait wait;
    QObject::connect(&socket, &QTcpSocket::connected, &wait, [&wait] { wait.finish(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &wait,
                     [&wait](QAbstractSocket::SocketError) { wait.finish(false); });
    bool timedOut = false;
    const Clock::TimerId timer = clock.schedule(kEscPosConnectTimeoutMs, &wait, [&wait, &timedOut] {
        timedOut = true;
        wait.finish(false);
    });
    socket.connectToHost(host, static_cast<quint16>(std::clamp(port, 0, 65535)));
    if (socket.state() == QAbstractSocket::ConnectedState) wait.finish(true);
    const bool connected = co_await wait;
    clock.cancel(timer);
    QObject::disconnect(&socket, nullptr, &wait, nullptr);
    if (connected) co_return;
    if (timedOut) {
        socket.abort();
        throw EscPosSocketError(QAbstractSocket::SocketTimeoutError,
                                QStringLiteral("Tempo esgotado ao conectar em ") + host + QLatin1Char(':') +
                                    QString::number(port));
    }
    // Refused, unknown host, no route: the printer is named, the network settings are not blamed.
    qDebug().noquote() << QStringLiteral("ESC_POS: conexao falhou (") + socket.errorString() +
                              QLatin1Char(')');
    throw EscPosSocketError(socket.error(), QStringLiteral("Não foi possível conectar à impressora ") +
                                                printerName(host, port) +
                                                QStringLiteral(". Verifique se está ligada e conectada."));
}

// The end of one send: a moment on the Clock after which the printer is given up on. Waits poll
// every kEscPosPollMs of real time and look at the Clock, so a printer that stopped reading
// (where no socket signal would ever come) still ends the send, and tests move the deadline
// with their fake clock.
struct SendDeadline {
    qint64 atMs = 0;
    bool passed() const { return Clock::instance().monotonicMs() >= atMs; }
};

// One wait for any socket event, or the next poll.
QCoro::Task<bool> waitForProgress(QTcpSocket& socket) {
    SocketWait wait;
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &wait, [&wait] { wait.finish(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &wait,
                     [&wait](QAbstractSocket::SocketError) { wait.finish(false); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &wait, [&wait] { wait.finish(false); });
    QTimer poll;
    poll.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&wait] { wait.finish(true); });
    poll.start(kEscPosPollMs);
    const bool ok = co_await wait;
    poll.stop();
    QObject::disconnect(&socket, nullptr, &wait, nullptr);
    co_return ok;
}

// Waits until everything written has left the socket and, with untilAcknowledged, until the
// printer has acknowledged it too (the system's send queue is empty; a queue the system cannot
// see counts as empty).
QCoro::Task<void> flush(QTcpSocket& socket, const SendDeadline& deadline, bool untilAcknowledged) {
    const PendingIo::Scope onTheWire;
    socket.flush();
    for (;;) {
        if (socket.state() != QAbstractSocket::ConnectedState) throwSocketError(socket);
        const bool queued = socket.bytesToWrite() > 0;
        const std::optional<qint64> unacknowledged =
            queued || !untilAcknowledged ? std::nullopt
                                         : unacknowledgedSocketBytes(socket.socketDescriptor());
        if (!queued && unacknowledged.value_or(0) <= 0) break;
        if (deadline.passed())
            throwNotReceived(QAbstractSocket::SocketTimeoutError,
                             QString::number(queued ? socket.bytesToWrite() : unacknowledged.value_or(0)) +
                                 QStringLiteral(" bytes sem leitura da impressora"));
        if (!co_await waitForProgress(socket)) throwSocketError(socket);
        socket.flush();
    }
    if (socket.error() != QAbstractSocket::UnknownSocketError &&
        socket.state() != QAbstractSocket::ConnectedState)
        throwSocketError(socket);
}

QCoro::Task<void> close(QTcpSocket& socket) {
    if (socket.state() == QAbstractSocket::UnconnectedState) co_return;
    socket.disconnectFromHost();
    if (socket.state() == QAbstractSocket::UnconnectedState) co_return;
    SocketWait wait;
    QObject::connect(&socket, &QTcpSocket::disconnected, &wait, [&wait] { wait.finish(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &wait,
                     [&wait](QAbstractSocket::SocketError) { wait.finish(false); });
    // A peer that never answers the close must not hold the send.
    const Clock::TimerId timer =
        Clock::instance().schedule(kEscPosConnectTimeoutMs, &wait, [&wait] { wait.finish(false); });
    co_await wait;
    Clock::instance().cancel(timer);
    QObject::disconnect(&socket, nullptr, &wait, nullptr);
    socket.abort();
}

// The first part, the printer name between straight double quotes, the second part.
EscPosSpoolerError spoolerError(const char* first, const QString& name, const char* second) {
    const QString text = QString::fromUtf8(first) + QStringLiteral(" \"") + name + QLatin1Char('"') +
                         QString::fromUtf8(second);
    return EscPosSpoolerError(text.toStdString());
}

// One spooler job, every state reached undone whatever happens.
void sendRaw(RawSpooler& spooler, const QByteArray& bytes, const QString& name, const QString& docName) {
    RawSpooler::Handle handle = 0;
    bool opened = false;
    bool documentOpen = false;
    bool pageOpen = false;
    std::exception_ptr failure;
    try {
        if (!spooler.openPrinter(name, &handle))
            throw spoolerError("Nao foi possivel abrir a impressora USB", name,
                               ". Verifique se esta ligada.");
        opened = true;
        if (spooler.startDocPrinter(handle, docName, QStringLiteral("RAW")) == 0)
            throw spoolerError("Nao foi possivel iniciar a impressao na impressora USB", name, ".");
        documentOpen = true;
        if (!spooler.startPagePrinter(handle))
            throw spoolerError("Nao foi possivel iniciar a pagina na impressora USB", name, ".");
        pageOpen = true;
        quint32 written = 0;
        if (!spooler.writePrinter(handle, bytes, &written))
            throw spoolerError("Nao foi possivel enviar o cupom para a impressora USB", name, ".");
        if (written != static_cast<quint32>(bytes.size()))
            throw spoolerError("Envio incompleto para a impressora USB", name, ". Tente de novo.");
        if (spooler.endPagePrinter(handle)) pageOpen = false;
        if (spooler.endDocPrinter(handle)) documentOpen = false;
    } catch (...) {
        failure = std::current_exception();
    }
    // Clean-up: a page or document still open gets one more try, then the printer is closed.
    if (opened) {
        if (pageOpen && spooler.endPagePrinter(handle)) pageOpen = false;
        if (documentOpen && spooler.endDocPrinter(handle)) documentOpen = false;
        spooler.closePrinter(handle);
    }
    if (failure) std::rethrow_exception(failure);
    // A job the spooler never took as finished did not print: that is no success.
    if (documentOpen)
        throw spoolerError("Nao foi possivel concluir a impressao na impressora USB", name, ".");
}

// The thread spooler jobs run on: the spooler's calls block for as long as the scheduler or
// the printer takes to answer, which the screens must not wait through. One thread, so jobs
// reach the spooler one at a time, in the order they were asked for.
QThreadPool& spoolerPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

}  // namespace coupon_escpos_io_detail

void setEscPosSocketFactoryForTests(EscPosSocketFactory factory) {
    coupon_escpos_io_detail::socketFactory() = std::move(factory);
}

Setting<int>& escPosSendTimeoutSetting() {
    static Setting<int> setting{preferenceStoreBackend(), QStringLiteral("escpos_envio_timeout_ms"),
                                kEscPosSendTimeoutMs};
    return setting;
}

QCoro::Task<void> printEscPosBytesNetwork(QString host, QByteArray bytes, int port) {
    const int limitMs = std::max(1000, co_await escPosSendTimeoutSetting().load());
    const EscPosSocketFactory& factory = coupon_escpos_io_detail::socketFactory();
    std::unique_ptr<QTcpSocket> socket = factory ? factory() : std::make_unique<QTcpSocket>();
    co_await coupon_escpos_io_detail::connectWithin(*socket, host, port);
    const coupon_escpos_io_detail::SendDeadline deadline{Clock::instance().monotonicMs() + limitMs};
    std::exception_ptr failure;
    try {
        for (qsizetype offset = 0; offset < bytes.size(); offset += kEscPosChunkBytes) {
            const qsizetype end = std::min<qsizetype>(bytes.size(), offset + kEscPosChunkBytes);
            if (socket->write(bytes.constData() + offset, end - offset) < 0)
                coupon_escpos_io_detail::throwSocketError(*socket);
            co_await coupon_escpos_io_detail::flush(*socket, deadline, false);
        }
        co_await coupon_escpos_io_detail::flush(*socket, deadline, true);
        co_await Clock::instance().sleep(kEscPosSettleMs);
    } catch (...) {
        failure = std::current_exception();
    }
    // A printer that did not take the receipt would hold a polite close for as long as the
    // unsent bytes wait: it is cut off at once.
    if (failure)
        socket->abort();
    else
        co_await coupon_escpos_io_detail::close(*socket);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> printCouponEscPos(CouponData data, CouponFormat format, QString host, int port) {
    const QByteArray bytes = co_await buildEscPosCouponBytes(data, format);
    qDebug().noquote() << QStringLiteral("ESC_POS: host=") + host + QStringLiteral(" port=") +
                              QString::number(port) + QStringLiteral(" format=") + enumName(format) +
                              QStringLiteral(" items=") + QString::number(data.lines.size()) +
                              QStringLiteral(" bytes=") + QString::number(bytes.size());
    co_await printEscPosBytesNetwork(host, bytes, port);
}

QCoro::Task<void> printEscPosBytesWindowsRaw(QByteArray bytes, QString printerName, QString docName) {
    const QString name = printerName.trimmed();
    if (name.isEmpty()) throw EscPosSpoolerError("Selecione a impressora USB nas configuracoes.");
    RawSpooler* spooler = &RawSpooler::instance();
    // The spooler speaks to the print server (a peer) while the job is on the worker.
    const PendingIo::Scope onTheWire;
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [spooler, bytes, name, docName]() -> std::exception_ptr {
        try {
            coupon_escpos_io_detail::sendRaw(*spooler, bytes, name, docName);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    };
    QFuture<std::exception_ptr> sent = QtConcurrent::run(&coupon_escpos_io_detail::spoolerPool(), job);
    const std::exception_ptr failure = co_await sent;
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> printCouponEscPosWindowsRaw(CouponData data, CouponFormat format, QString printerName) {
    const QByteArray bytes = co_await buildEscPosCouponBytes(data, format);
    qDebug().noquote() << QStringLiteral("ESC_POS_USB: printer=") + printerName + QStringLiteral(" format=") +
                              enumName(format) + QStringLiteral(" items=") +
                              QString::number(data.lines.size()) + QStringLiteral(" bytes=") +
                              QString::number(bytes.size());
    co_await printEscPosBytesWindowsRaw(bytes, printerName, QStringLiteral("Cupom"));
}

}  // namespace vk
