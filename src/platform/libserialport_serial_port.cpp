#include "platform/serial_port.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <libserialport.h>

#include <atomic>
#include <chrono>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace vk {

namespace libserialport_serial_port_detail {

constexpr unsigned kPollMs = 500;
// What readNext returns when the other side ended the stream (no error).
constexpr int kEndOfStream = -2;

QString writeStalledMessage() {
    return QStringLiteral("A balanca nao recebeu o comando (porta sem leitura)");
}

QString takeLibraryMessage() {
    char* message = sp_last_error_message();
    QString text = message ? QString::fromLocal8Bit(message) : QString();
    if (message) sp_free_error_message(message);
    return text.trimmed();
}

// The device behind an open port: a read with a time-out, a write and a close.
class Device {
  public:
    virtual ~Device() = default;
    // Bytes read, 0 when the time-out passed, kEndOfStream when the stream ended, -1 on failure
    // (message in error).
    virtual int readNext(char* buffer, int size, unsigned timeoutMs, QString& error) = 0;
    virtual bool write(const QByteArray& bytes, QString& error) = 0;
};

class LibDevice final : public Device {
  public:
    explicit LibDevice(sp_port* port) : m_port(port) {}
    ~LibDevice() override {
        sp_close(m_port);
        sp_free_port(m_port);
    }
    int readNext(char* buffer, int size, unsigned timeoutMs, QString& error) override {
        const int n = sp_blocking_read_next(m_port, buffer, static_cast<size_t>(size), timeoutMs);
        if (n < 0) error = takeLibraryMessage();
        return n;
    }
    bool write(const QByteArray& bytes, QString& error) override {
        const int n = sp_blocking_write(m_port, bytes.constData(), static_cast<size_t>(bytes.size()),
                                        SerialPort::kWriteDeadlineMs);
        if (n < 0) error = takeLibraryMessage();
        if (n >= 0 && n < bytes.size()) error = writeStalledMessage();
        return n == bytes.size();
    }

  private:
    sp_port* m_port;
};

#ifndef Q_OS_WIN
// libserialport only accepts devices that sysfs lists as serial ports, which leaves out
// pseudo-terminals (socat and ser2net virtual ports). Those are opened with the same line
// settings through termios.
class TermiosDevice final : public Device {
  public:
    explicit TermiosDevice(int fd) : m_fd(fd) {}
    ~TermiosDevice() override { ::close(m_fd); }
    int readNext(char* buffer, int size, unsigned timeoutMs, QString& error) override {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(timeoutMs));
        if (ready < 0) {
            if (errno == EINTR) return 0;
            error = QString::fromLocal8Bit(std::strerror(errno));
            return -1;
        }
        if (ready == 0) return 0;
        const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(size));
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
        if (n == 0) return kEndOfStream;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // The descriptor is non-blocking: a full output (the other end stopped reading) waits in
    // poll, never in a loop, and only until the deadline.
    bool write(const QByteArray& bytes, QString& error) override {
        using Steady = std::chrono::steady_clock;
        const Steady::time_point deadline =
            Steady::now() + std::chrono::milliseconds(SerialPort::kWriteDeadlineMs);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
            if (left <= 0) {
                error = writeStalledMessage();
                return false;
            }
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
        }
        return true;
    }

  private:
    int m_fd;
};

// Only one reader may hold a port. TIOCEXCL does not stop a second open by root, so the
// program also takes an advisory lock on the device; a second open of the same port by this
// program fails as busy until the first closes it.
bool lockExclusive(int fd, QString& error) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    error = QString::fromLocal8Bit(std::strerror(errno == EWOULDBLOCK ? EBUSY : errno));
    return false;
}

speed_t speedFor(int baudRate) {
    switch (baudRate) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return B0;
    }
}

std::unique_ptr<Device> openTermios(const QString& name, int baudRate, QString& error) {
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (!lockExclusive(fd, error)) {
        ::close(fd);
        return nullptr;
    }
    termios t{};
    const speed_t speed = speedFor(baudRate);
    if (::tcgetattr(fd, &t) != 0 || speed == B0) {
        error = speed == B0 ? QStringLiteral("Velocidade nao suportada")
                            : QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    ::ioctl(fd, TIOCEXCL);
    ::tcflush(fd, TCIFLUSH);
    return std::make_unique<TermiosDevice>(fd);
}
#endif

std::unique_ptr<Device> openLibrary(const QString& name, int baudRate, QString& error, bool& unknownName) {
    sp_port* port = nullptr;
    const QByteArray raw = name.toLocal8Bit();
    if (sp_get_port_by_name(raw.constData(), &port) != SP_OK) {
        error = takeLibraryMessage();
        unknownName = true;
        return nullptr;
    }
    if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
        error = takeLibraryMessage();
        sp_free_port(port);
        return nullptr;
    }
#ifndef Q_OS_WIN
    int fd = -1;
    if (sp_get_port_handle(port, &fd) == SP_OK && fd >= 0 && !lockExclusive(fd, error)) {
        sp_close(port);
        sp_free_port(port);
        return nullptr;
    }
#endif
    if (sp_set_baudrate(port, baudRate) != SP_OK || sp_set_bits(port, 8) != SP_OK ||
        sp_set_parity(port, SP_PARITY_NONE) != SP_OK || sp_set_stopbits(port, 1) != SP_OK) {
        error = takeLibraryMessage();
        sp_close(port);
        sp_free_port(port);
        return nullptr;
    }
    sp_flush(port, SP_BUF_INPUT);
    return std::make_unique<LibDevice>(port);
}

class LibSerialPort final : public SerialPort {
  public:
    explicit LibSerialPort(QString name) : m_name(std::move(name)) {}
    ~LibSerialPort() override { close(); }

    QString name() const override { return m_name; }
    bool isOpen() const override { return m_device != nullptr; }
    QString lastError() const override { return m_error; }

    bool open(int baudRate) override {
        close();
        QString error;
        bool unknownName = false;
        std::unique_ptr<Device> device = openLibrary(m_name, baudRate, error, unknownName);
#ifndef Q_OS_WIN
        // socat is often told to leave its pseudo-terminal behind a link of the user's choice
        // (link=/home/balanca/ttyV0): what counts is where the name leads.
        if (!device && unknownName &&
            QFileInfo(m_name).canonicalFilePath().startsWith(QLatin1String("/dev/"))) {
            QString termiosError;
            device = openTermios(m_name, baudRate, termiosError);
            if (!device && QFileInfo::exists(m_name)) error = termiosError;
        }
#endif
        if (!device) {
            m_error = error;
            return false;
        }
        m_device = std::move(device);
        m_stop = std::make_shared<std::atomic<bool>>(false);
        const quint64 generation = ++m_generation;
        m_reader = std::thread([this, stop = m_stop, device = m_device.get(), generation] {
            char buffer[4096];
            while (!stop->load()) {
                QString error;
                const int n = device->readNext(buffer, sizeof buffer, kPollMs, error);
                if (stop->load()) break;
                if (n > 0) {
                    QByteArray chunk(buffer, n);
                    QMetaObject::invokeMethod(
                        this,
                        [this, chunk, generation] {
                            if (generation == m_generation && m_device) Q_EMIT dataReceived(chunk);
                        },
                        Qt::QueuedConnection);
                } else if (n == kEndOfStream) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation] {
                            if (generation == m_generation && m_device) Q_EMIT ended();
                        },
                        Qt::QueuedConnection);
                    break;
                } else if (n < 0) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, error, generation] {
                            if (generation == m_generation && m_device) {
                                m_error = error;
                                Q_EMIT readFailed(error);
                            }
                        },
                        Qt::QueuedConnection);
                    break;
                }
            }
        });
        return true;
    }

    bool write(const QByteArray& bytes) override {
        if (!m_device) return false;
        QString error;
        if (m_device->write(bytes, error)) return true;
        m_error = error;
        return false;
    }

    void close() override {
        if (m_stop) m_stop->store(true);
        // At most one poll (500 ms) until the reader sees the stop.
        if (m_reader.joinable()) m_reader.join();
        m_device.reset();
        m_stop.reset();
        ++m_generation;
    }

  private:
    QString m_name;
    QString m_error;
    std::unique_ptr<Device> m_device;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::thread m_reader;
    quint64 m_generation = 0;
};

}  // namespace libserialport_serial_port_detail

std::optional<QStringList> LibSerialPorts::listNames() {
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK) return std::nullopt;
    QStringList names;
    for (int i = 0; ports && ports[i]; ++i) names << QString::fromLocal8Bit(sp_get_port_name(ports[i]));
    sp_free_port_list(ports);
    return names;
}

std::unique_ptr<SerialPort> LibSerialPorts::create(const QString& name) {
    return std::make_unique<libserialport_serial_port_detail::LibSerialPort>(name);
}

}  // namespace vk
