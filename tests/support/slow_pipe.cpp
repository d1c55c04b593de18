#include "support/slow_pipe.h"

#include "support/steady_waits.h"

#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace vk::test {

SlowPipe::SlowPipe() {
    m_path = m_dir.filePath(QStringLiteral("na_rede.pdf"));
    m_valid = m_dir.isValid() && ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
}

SlowPipe::~SlowPipe() {
    if (!m_writer.joinable() && !m_reader.joinable() && m_valid) {
        // Opening for reading and writing never blocks on a pipe; closing it gives any waiting
        // reader its end of file.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    if (m_writer.joinable()) m_writer.join();
    if (m_reader.joinable()) {
        // A reader still waiting for a writer gets its end of file from a writer that closes.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        m_reader.join();
    }
}

void SlowPipe::drain() {
    if (!m_valid || m_reader.joinable()) return;
    const QByteArray path = QFile::encodeName(m_path);
    m_reader = std::thread([this, path] {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            m_received.append(chunk, n);
        }
        ::close(fd);
    });
}

QByteArray SlowPipe::received() {
    if (m_reader.joinable()) m_reader.join();
    return m_received;
}

void SlowPipe::release(QByteArray bytes) {
    if (!m_valid || m_writer.joinable()) return;
    const QByteArray path = QFile::encodeName(m_path);
    m_writer = std::thread([path, bytes = std::move(bytes)] {
        // A reader that stops early (a file past its cap) closes its end: the write then fails
        // with EPIPE instead of the signal ending the test runner.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        qint64 written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n <= 0) break;
            written += n;
        }
        ::close(fd);
    });
}

bool eventLoopAnswers() {
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    return waitSteadily([&] { return fired; });
}

}  // namespace vk::test
