#pragma once

#include "core/config/setting.h"
#include "utils/coupon_shared.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QTcpSocket;

// A receipt as the byte stream of an ESC/POS thermal printer, and its two ways to the printer:
// raw TCP to a network printer, or a raw job through the system's print spooler.
namespace vk {

// The whole stream of one receipt: the printer initialisation first, a paper cut last. Reads
// the cached receipt, trading-desk and company settings (awaiting their loads) and never fails
// on odd receipt data.
QCoro::Task<QByteArray> buildEscPosCouponBytes(CouponData data, CouponFormat format);

// A network send that did not complete: the socket's kind of failure, and the Portuguese
// sentence for the operator (the printer named when it could not be reached).
class EscPosSocketError : public std::runtime_error {
  public:
    EscPosSocketError(QAbstractSocket::SocketError kind, const QString& message);
    QAbstractSocket::SocketError kind() const { return m_kind; }

  private:
    QAbstractSocket::SocketError m_kind;
};

// A spooler send that did not complete; what() is the Portuguese sentence for the operator.
class EscPosSpoolerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kEscPosConnectTimeoutMs = 6000;
inline constexpr int kEscPosChunkBytes = 1024;
inline constexpr int kEscPosSettleMs = 300;
inline constexpr int kEscPosSendTimeoutMs = 10000;
inline constexpr int kEscPosPollMs = 20;
inline const QString kEscPosNotReceivedMessage =
    QStringLiteral("A impressora não recebeu o cupom. Verifique se está ligada e conectada.");

// How long a network send may take once connected (milliseconds, at least 1000): the
// preference "escpos_envio_timeout_ms", 10 s unless set.
Setting<int>& escPosSendTimeoutSetting();

// Encodes the receipt and sends it to host:port.
QCoro::Task<void> printCouponEscPos(CouponData data, CouponFormat format, QString host, int port);
// Connects (6 s at most), writes the bytes in 1024-byte chunks each flushed before the next,
// flushes, lets the printer take them for 300 ms and closes. A byte counts as sent only once the
// printer has acknowledged it: a printer that takes the connection and stops reading fails the
// send when the send deadline (escPosSendTimeoutSetting) passes, as does one that hangs up, with
// kEscPosNotReceivedMessage. Fails with EscPosSocketError, always after closing the socket.
QCoro::Task<void> printEscPosBytesNetwork(QString host, QByteArray bytes, int port);

// Encodes the receipt and sends it as a job named "Cupom" to the spooler's printer.
QCoro::Task<void> printCouponEscPosWindowsRaw(CouponData data, CouponFormat format, QString printerName);
// One raw job on the named printer through RawSpooler::instance(), made on a worker thread (one
// job at a time) while the caller's thread goes on. Fails with EscPosSpoolerError (the printer
// name quoted in it); every state reached is undone, so no job is left open.
QCoro::Task<void> printEscPosBytesWindowsRaw(QByteArray bytes, QString printerName,
                                             QString docName = QStringLiteral("Cupom"));

// Seam for tests: how the network send makes its socket (empty restores a plain QTcpSocket).
using EscPosSocketFactory = std::function<std::unique_ptr<QTcpSocket>()>;
void setEscPosSocketFactoryForTests(EscPosSocketFactory factory);

}  // namespace vk
