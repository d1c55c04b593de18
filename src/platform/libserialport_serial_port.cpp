/*
 * Opens serial lines at 8 data bits, no parity and one stop bit, and delivers what arrives as Qt
 * signals. open() tries libserialport first and, outside Windows, turns to termios when the
 * library is missing or does not know the name. Either way it gets a Device, which a reader thread
 * reads while write() uses it from the caller's thread. The reader queues its results to the
 * object's own thread, where a generation number drops those of an earlier opening. close() joins
 * the reader before the device goes.
 */
#include "platform/serial_port.h"

#include "platform/system_library.h"
#include "platform/system_library_versions.h"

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

// Bounds one read of the reader thread, and so how long close() can wait for it: a longer time-out
// slows closing, a shorter one wakes an idle thread more often.
constexpr unsigned kPollMs = 500;
// What readNext returns when the other side ended the stream (no error).
constexpr int kEndOfStream = -2;

QString writeStalledMessage() {
    return QStringLiteral("A balanca nao recebeu o comando (porta sem leitura)");
}

// libserialport, loaded with the first scale or port list: a desk without a scale never maps it.
struct SerialLibrary {
    // The pointer types come from the library's header, so a call that does not match the declared
    // signature fails to compile.
    decltype(&::sp_blocking_read_next) blocking_read_next = nullptr;
    decltype(&::sp_blocking_write) blocking_write = nullptr;
    decltype(&::sp_close) close = nullptr;
    decltype(&::sp_flush) flush = nullptr;
    decltype(&::sp_free_error_message) free_error_message = nullptr;
    decltype(&::sp_free_port) free_port = nullptr;
    decltype(&::sp_free_port_list) free_port_list = nullptr;
    decltype(&::sp_get_port_by_name) get_port_by_name = nullptr;
    decltype(&::sp_get_port_handle) get_port_handle = nullptr;
    decltype(&::sp_get_port_name) get_port_name = nullptr;
    decltype(&::sp_last_error_message) last_error_message = nullptr;
    decltype(&::sp_list_ports) list_ports = nullptr;
    decltype(&::sp_open) open = nullptr;
    decltype(&::sp_set_baudrate) set_baudrate = nullptr;
    decltype(&::sp_set_bits) set_bits = nullptr;
    decltype(&::sp_set_parity) set_parity = nullptr;
    decltype(&::sp_set_stopbits) set_stopbits = nullptr;
};

// Fills api and returns true only when every function was found; one missing name makes the whole
// library unusable, so callers need not test single pointers.
bool loadSerial(SerialLibrary& api) {
#ifdef Q_OS_WIN
    static SystemLibrary library(QStringLiteral("libserialport-0"), -1, "libserialport");
#else
    // Static, so that the library object outlives this call: the pointers put in api are used long
    // after it.
    static SystemLibrary library(QStringLiteral("serialport"), system_library_versions::kSerialport,
                                 "libserialport");
#endif
    if (!library.load()) return false;
    bool ok = true;
    // resolve() stands left of && so that it still runs for the remaining names after one has
    // failed.
    ok = library.resolve(api.blocking_read_next, "sp_blocking_read_next") && ok;
    ok = library.resolve(api.blocking_write, "sp_blocking_write") && ok;
    ok = library.resolve(api.close, "sp_close") && ok;
    ok = library.resolve(api.flush, "sp_flush") && ok;
    ok = library.resolve(api.free_error_message, "sp_free_error_message") && ok;
    ok = library.resolve(api.free_port, "sp_free_port") && ok;
    ok = library.resolve(api.free_port_list, "sp_free_port_list") && ok;
    ok = library.resolve(api.get_port_by_name, "sp_get_port_by_name") && ok;
    ok = library.resolve(api.get_port_handle, "sp_get_port_handle") && ok;
    ok = library.resolve(api.get_port_name, "sp_get_port_name") && ok;
    ok = library.resolve(api.last_error_message, "sp_last_error_message") && ok;
    ok = library.resolve(api.list_ports, "sp_list_ports") && ok;
    ok = library.resolve(api.open, "sp_open") && ok;
    ok = library.resolve(api.set_baudrate, "sp_set_baudrate") && ok;
    ok = library.resolve(api.set_bits, "sp_set_bits") && ok;
    ok = library.resolve(api.set_parity, "sp_set_parity") && ok;
    ok = library.resolve(api.set_stopbits, "sp_set_stopbits") && ok;
    return ok;
}

// The library's functions; nullptr when this computer has no usable libserialport (why in the log).
const SerialLibrary* serial() {
    return loadedOnce<SerialLibrary, &loadSerial>();
}

QString missingLibraryMessage() {
    return QStringLiteral("biblioteca de portas seriais (libserialport) ausente neste computador");
}

// Fetches the text of the library call that has just failed. It must run before any clean-up call,
// which could replace the system error the text is made from.
QString takeLibraryMessage() {
    const SerialLibrary* lib = serial();
    if (!lib) return missingLibraryMessage();
    char* message = lib->last_error_message();
    QString text = message ? QString::fromLocal8Bit(message) : QString();
    // The library allocated the message, so the library frees it, after the text has been copied
    // into the QString.
    if (message) lib->free_error_message(message);
    return text.trimmed();
}

// The device behind an open port: a read with a time-out, a write and a close.
class Device {
  public:
    // Virtual because LibSerialPort destroys its device through this base, and closing the line is
    // the work of the derived destructors.
    virtual ~Device() = default;
    // Bytes read, 0 when the time-out passed, kEndOfStream when the stream ended, -1 on failure
    // (message in error).
    virtual int readNext(char* buffer, int size, unsigned timeoutMs, QString& error) = 0;
    virtual bool write(const QByteArray& bytes, QString& error) = 0;
};

class LibDevice final : public Device {
  public:
    // Made only from a port the library opened, so the library is there.
    explicit LibDevice(sp_port* port) : m_lib(serial()), m_port(port) {}
    ~LibDevice() override {
        // Freeing a port does not close it, so the close comes first, while the port structure
        // still exists.
        m_lib->close(m_port);
        m_lib->free_port(m_port);
    }
    int readNext(char* buffer, int size, unsigned timeoutMs, QString& error) override {
        const int n = m_lib->blocking_read_next(m_port, buffer, static_cast<size_t>(size), timeoutMs);
        if (n < 0) error = takeLibraryMessage();
        return n;
    }
    bool write(const QByteArray& bytes, QString& error) override {
        // Blocks until all bytes are written or the deadline passes, and returns how many went
        // out. With 6 of 10 bytes written, n is 6: the stalled message is set and the result is
        // false.
        const int n = m_lib->blocking_write(m_port, bytes.constData(), static_cast<size_t>(bytes.size()),
                                            SerialPort::kWriteDeadlineMs);
        if (n < 0) error = takeLibraryMessage();
        if (n >= 0 && n < bytes.size()) error = writeStalledMessage();
        return n == bytes.size();
    }

  private:
    const SerialLibrary* m_lib;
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
        // Waits in poll because the descriptor is non-blocking: a bare read would return at once
        // and the reader thread would spin.
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(timeoutMs));
        if (ready < 0) {
            // An interrupting signal is no failure: 0 reads as a time-out, and the reader loop
            // checks its stop flag and comes back.
            if (errno == EINTR) return 0;
            error = QString::fromLocal8Bit(std::strerror(errno));
            return -1;
        }
        if (ready == 0) return 0;
        const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(size));
        if (n > 0) return static_cast<int>(n);
        // poll reported the line ready but nothing could be read after all; this too counts as a
        // time-out.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
        if (n == 0) return kEndOfStream;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // The descriptor is non-blocking: a full output (the other end stopped reading) waits in
    // poll, never in a loop, and only until the deadline.
    bool write(const QByteArray& bytes, QString& error) override {
        using Steady = std::chrono::steady_clock;
        // One deadline for the whole buffer, fixed before the first write, so that a receiver
        // taking a few bytes at a time cannot stretch the wait.
        const Steady::time_point deadline =
            Steady::now() + std::chrono::milliseconds(SerialPort::kWriteDeadlineMs);
        qsizetype done = 0;
        while (done < bytes.size()) {
            // May take only part of the rest: of 10 bytes a first write may accept 4, and the next
            // round starts at offset 4 with 6 left.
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
            // Whole milliseconds, rounded toward zero: with 0.4 ms to go this is 0 and the write
            // gives up. A negative value must not reach poll, which would then wait without limit.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
            if (left <= 0) {
                error = writeStalledMessage();
                return false;
            }
            pollfd p{m_fd, POLLOUT, 0};
            // A time-out or a signal is not handled here: the loop tries the write once more and
            // then finds the deadline passed or waits for what remains of it.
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
    // The lock belongs to this opening of the device, not to the process, which is why a second
    // open in the same program is refused too. Closing the descriptor releases it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    // A lock held elsewhere is reported as EWOULDBLOCK, whose text speaks of a temporary lack of
    // resources; EBUSY gives the one about a busy device.
    error = QString::fromLocal8Bit(std::strerror(errno == EWOULDBLOCK ? EBUSY : errno));
    return false;
}

// termios takes speed constants, not plain numbers. A rate outside the list, such as 300, gives
// B0, which openTermios refuses; as a line speed B0 would mean hanging up.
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
    // O_NOCTTY keeps the device from becoming the program's controlling terminal, O_NONBLOCK keeps
    // the open from waiting for a carrier and lets writes honour their deadline, and O_CLOEXEC
    // keeps programs started later from inheriting the descriptor and its lock.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // Locked before any setting is changed, so that a refused second open leaves the line of the
    // first as it was.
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
    // CSIZE is a mask over the size bits and has to be cleared before CS8 is set. The others turn
    // off the second stop bit, parity and hardware flow control.
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
    // the receiver on.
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

// Sets unknownName only when the library is missing or does not know the name, the cases in which
// open() may try termios. A port that is busy or refuses its settings leaves it false, so it is
// not opened by the other way.
std::unique_ptr<Device> openLibrary(const QString& name, int baudRate, QString& error, bool& unknownName) {
    const SerialLibrary* lib = serial();
    if (!lib) {
        // Outside Windows the line can still be opened directly, as a pseudo-terminal is.
        error = missingLibraryMessage();
        unknownName = true;
        return nullptr;
    }
    sp_port* port = nullptr;
    const QByteArray raw = name.toLocal8Bit();
    if (lib->get_port_by_name(raw.constData(), &port) != SP_OK) {
        error = takeLibraryMessage();
        unknownName = true;
        return nullptr;
    }
    if (lib->open(port, SP_MODE_READ_WRITE) != SP_OK) {
        // The message is taken before the port is freed. From here on each failure has to give
        // back what the steps before it acquired.
        error = takeLibraryMessage();
        lib->free_port(port);
        return nullptr;
    }
#ifndef Q_OS_WIN
    int fd = -1;
    if (lib->get_port_handle(port, &fd) == SP_OK && fd >= 0 && !lockExclusive(fd, error)) {
        lib->close(port);
        lib->free_port(port);
        return nullptr;
    }
#endif
    // Stops at the first setting that fails, so the message read next belongs to that one.
    if (lib->set_baudrate(port, baudRate) != SP_OK || lib->set_bits(port, 8) != SP_OK ||
        lib->set_parity(port, SP_PARITY_NONE) != SP_OK || lib->set_stopbits(port, 1) != SP_OK) {
        error = takeLibraryMessage();
        lib->close(port);
        lib->free_port(port);
        return nullptr;
    }
    // Drops input that came in before the opening, while no reader is running yet.
    lib->flush(port, SP_BUF_INPUT);
    return std::make_unique<LibDevice>(port);
}

class LibSerialPort final : public SerialPort {
  public:
    explicit LibSerialPort(QString name) : m_name(std::move(name)) {}
    ~LibSerialPort() override { close(); }

    QString name() const override { return m_name; }
    // Stays true after the reader has stopped by itself at the end of the stream, until close() is
    // called.
    bool isOpen() const override { return m_device != nullptr; }
    QString lastError() const override { return m_error; }

    bool open(int baudRate) override {
        // Opening again replaces the previous opening: its reader is joined and its lock released
        // first, or the same port would be refused as busy. A failed open therefore leaves the
        // port closed.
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
            // The library only said that it does not know the name; the reason termios gives tells
            // more about a file that does exist.
            if (!device && QFileInfo::exists(m_name)) error = termiosError;
        }
#endif
        if (!device) {
            m_error = error;
            return false;
        }
        m_device = std::move(device);
        m_stop = std::make_shared<std::atomic<bool>>(false);
        // On a new object close() has made the count 1 and this makes it 2. Results queued with 2
        // are ignored once the next close() makes it 3.
        const quint64 generation = ++m_generation;
        // The reader gets a plain pointer to the device and its own share of the stop flag. The
        // pointer stays valid because close() joins the thread before it resets m_device.
        m_reader = std::thread([this, stop = m_stop, device = m_device.get(), generation] {
            char buffer[4096];
            while (!stop->load()) {
                QString error;
                const int n = device->readNext(buffer, sizeof buffer, kPollMs, error);
                if (stop->load()) break;
                if (n > 0) {
                    // Copies the bytes, since the next read reuses the buffer, perhaps before the
                    // queued call has run.
                    QByteArray chunk(buffer, n);
                    QMetaObject::invokeMethod(
                        this,
                        [this, chunk, generation] {
                            // Runs in the object's thread, possibly after a close() or a new
                            // open(), so both the generation and the device are checked.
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

    // Blocks the caller until the device has taken the bytes or given up. Nothing guards m_device,
    // so open, write and close belong in the object's own thread, where the queued results read it
    // too.
    bool write(const QByteArray& bytes) override {
        if (!m_device) return false;
        QString error;
        if (m_device->write(bytes, error)) return true;
        m_error = error;
        return false;
    }

    void close() override {
        // The order matters: stop flag, join, then the device, which the reader may be using until
        // it has ended. Without an opening each step does nothing, so a repeated close is
        // harmless.
        if (m_stop) m_stop->store(true);
        // At most one poll (500 ms) until the reader sees the stop.
        if (m_reader.joinable()) m_reader.join();
        m_device.reset();
        m_stop.reset();
        // Results already queued by the joined reader still arrive; the new number makes them
        // stale.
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

// Tells "cannot list" from "no ports": nullopt when the library is missing or the listing failed,
// an empty list when the computer has no port.
std::optional<QStringList> LibSerialPorts::listNames() {
    const libserialport_serial_port_detail::SerialLibrary* lib = libserialport_serial_port_detail::serial();
    if (!lib) return std::nullopt;
    sp_port** ports = nullptr;
    if (lib->list_ports(&ports) != SP_OK) return std::nullopt;
    QStringList names;
    // The array ends with a null pointer. The names belong to the list, so they are copied before
    // it is freed.
    for (int i = 0; ports && ports[i]; ++i) names << QString::fromLocal8Bit(lib->get_port_name(ports[i]));
    lib->free_port_list(ports);
    return names;
}

// Neither opens the port nor checks the name; a wrong one shows when open() is called.
std::unique_ptr<SerialPort> LibSerialPorts::create(const QString& name) {
    return std::make_unique<libserialport_serial_port_detail::LibSerialPort>(name);
}

}  // namespace vk
