/*
 * Opens a pseudo-terminal pair and works its two ends with plain POSIX calls, -1 marking an end
 * that is closed. The master is non-blocking: reading takes what is there and returns, writing
 * tries again while the way is full. The slave is also held open here, so the master has a live
 * other end before the program opens the port and after it closes it.
 */
#include "support/pty_pair.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vk::test {

PtyPair::PtyPair() {
    // Raw mode keeps the terminal layer from echoing or translating bytes, such as a carriage
    // return into a line feed.
    termios raw{};
    ::cfmakeraw(&raw);
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    closeMaster();
    releaseSlave();
}

QString PtyPair::linkPath() {
    if (m_slavePath.isEmpty()) return {};
    // The link is made on the first call and the same path is answered afterwards. When making it
    // fails, m_linkDir is emptied, so the next call starts over.
    if (!m_linkDir) {
        m_linkDir = std::make_unique<QTemporaryDir>();
        if (!m_linkDir->isValid() ||
            !QFile::link(m_slavePath, m_linkDir->filePath(QStringLiteral("ttyScale")))) {
            m_linkDir.reset();
            return {};
        }
    }
    return m_linkDir->filePath(QStringLiteral("ttyScale"));
}

bool PtyPair::write(const QByteArray& bytes) {
    if (m_master < 0) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            // EAGAIN means the program has not read enough yet, so the call goes on until it has.
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        // A write may take only a part: if 6 of 10 bytes went, the next one starts at offset 6
        // with 4 left.
        done += n;
    }
    return true;
}

QByteArray PtyPair::readAvailable() {
    QByteArray out;
    if (m_master < 0) return out;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // Ends the same way whether nothing is waiting or no slave is open any more; what was read
        // before is still answered.
        if (n <= 0) break;
        out.append(buffer, n);
    }
    return out;
}

qint64 PtyPair::fillTowardsScale() {
    if (m_slave < 0) return 0;
    // Without O_NONBLOCK the write that finds the port full would block the test. The flag belongs
    // to this open of the slave, so a program that opened the path itself keeps its own mode, and
    // the old flags are put back at the end.
    const int flags = ::fcntl(m_slave, F_GETFL);
    ::fcntl(m_slave, F_SETFL, flags | O_NONBLOCK);
    const QByteArray block(4096, 'x');
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::write(m_slave, block.constData(), static_cast<size_t>(block.size()));
        if (n > 0) {
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::fcntl(m_slave, F_SETFL, flags);
    return total;
}

int PtyPair::slaveBaudRate() const {
    if (m_master < 0) return 0;
    termios t{};
    // On Linux, asking the master gives the settings of the slave side, where the program sets its
    // speed.
    if (::tcgetattr(m_master, &t) != 0) return 0;
    switch (::cfgetospeed(&t)) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 0;
    }
}

void PtyPair::closeMaster() {
    // The link goes first, so that a program reopening its port finds nothing rather than the
    // next pseudo-terminal given this number.
    m_linkDir.reset();
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

void PtyPair::releaseSlave() {
    if (m_slave >= 0) ::close(m_slave);
    m_slave = -1;
}

}  // namespace vk::test
