#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vk {

// One serial port, opened read-write at 8 data bits, 1 stop bit, no parity. While open, a
// background reader polls the port (500 ms per poll) and hands every chunk to the UI thread as
// dataReceived; a port that fails while being read (unplugged, hung up) reports readFailed once
// and stops reading; a stream that the other side ends without an error reports ended once.
class SerialPort : public QObject {
    Q_OBJECT
  public:
    ~SerialPort() override = default;

    virtual QString name() const = 0;
    // False when the port does not open or does not take the settings; lastError() says why.
    virtual bool open(int baudRate) = 0;
    virtual bool isOpen() const = 0;
    // The longest a write waits for the port to take its bytes. A port whose other end stopped
    // reading never takes them; the write then fails (lastError says so) instead of holding the
    // caller, the UI thread, until it drains.
    static constexpr int kWriteDeadlineMs = 200;
    // False when not every byte was taken within kWriteDeadlineMs, or the port failed.
    virtual bool write(const QByteArray& bytes) = 0;
    // The library's message for the last failure.
    virtual QString lastError() const = 0;
    // Stops the reader and closes the port; safe to call more than once.
    virtual void close() = 0;

  Q_SIGNALS:
    void dataReceived(QByteArray chunk);
    void readFailed(QString message);
    void ended();
};

// Lists serial ports and creates them by name: libserialport in the program, fakes in tests.
class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // The names the system lists; none when listing fails.
    virtual std::optional<QStringList> listNames() = 0;
    virtual std::unique_ptr<SerialPort> create(const QString& name) = 0;

    static SerialPorts& instance();
    static void setInstance(SerialPorts* ports);  // nullptr restores the real one
};

// The real ports, through libserialport.
class LibSerialPorts : public SerialPorts {
  public:
    std::optional<QStringList> listNames() override;
    std::unique_ptr<SerialPort> create(const QString& name) override;
};

}  // namespace vk
