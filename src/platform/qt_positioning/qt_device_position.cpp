/*
 * Gets one position fix per request, either from Qt's default positioning source or from an NMEA
 * device or log file. Both currentPosition methods end in umaPosicao, which connects to the
 * source, asks for one update and suspends until a fix or an error finishes the shared state. For
 * a path, abrirDispositivo chooses between a plain QFile and a watched descriptor, and
 * QNmeaPositionInfoSource parses what either one yields. Waking goes through the application's
 * event loop, so a wait can only end while that loop runs.
 */
#include "platform/qt_positioning/qt_device_position.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <coroutine>
#include <utility>

namespace vk {

namespace {

// One wait for a fix: the first valid position or the first error ends it. The awaiting
// coroutine is resumed from the event loop, never inside the source's signal, because it goes
// on to delete the source.
struct EsperaPosicao {
    std::optional<PositionFix> fix;
    bool pronto = false;
    std::coroutine_handle<> espera;

    // The first call wins: if a fix arrives and a time-out error follows, the second call returns
    // at once and the fix stands.
    void terminar(std::optional<PositionFix> valor) {
        if (pronto) return;
        pronto = true;
        fix = valor;
        // The handle is still empty when the source answers inside requestUpdate, before the
        // coroutine has suspended; await_ready then sees pronto and no wake-up is needed. The
        // exchange empties the handle, so it is resumed once at most.
        if (espera)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h = std::exchange(espera, {})] { h.resume(); },
                Qt::QueuedConnection);
    }
};

struct AguardarPosicao {
    std::shared_ptr<EsperaPosicao> estado;
    bool await_ready() const noexcept { return estado->pronto; }
    void await_suspend(std::coroutine_handle<> h) noexcept { estado->espera = h; }
    void await_resume() const noexcept {}
};

QCoro::Task<std::optional<PositionFix>> umaPosicao(QGeoPositionInfoSource* fonte, int prazoMs) {
    auto estado = std::make_shared<EsperaPosicao>();
    QObject contexto;  // ends both connections when this wait does
    QObject::connect(
        fonte, &QGeoPositionInfoSource::positionUpdated, &contexto, [estado](const QGeoPositionInfo& info) {
            // An invalid report does not end the wait; a later valid one can still arrive before
            // the source reports its time-out as an error.
            if (!info.isValid() || !info.coordinate().isValid()) return;
            estado->terminar(PositionFix{info.coordinate().latitude(), info.coordinate().longitude()});
        });
    QObject::connect(fonte, &QGeoPositionInfoSource::errorOccurred, &contexto,
                     [estado](QGeoPositionInfoSource::Error) { estado->terminar(std::nullopt); });
    // Requested only after both connections exist, because a source may answer during this very
    // call and that signal would otherwise be lost.
    fonte->requestUpdate(prazoMs);
    AguardarPosicao aguardar{estado};
    co_await aguardar;
    std::optional<PositionFix> fix = estado->fix;
    co_return fix;
}

// A character device read as it talks (a receiver on a serial line, a USB GPS). QFile never
// says when a terminal has more to read, so the descriptor is watched directly and the lines
// are kept here until the NMEA reader takes them.
class DispositivoNmea final : public QIODevice {
  public:
    // Takes over the descriptor, which the destructor closes. Opening unbuffered keeps QIODevice
    // from reading ahead into a buffer of its own, so waiting bytes stay in m_lido.
    explicit DispositivoNmea(int fd) : m_fd(fd), m_aviso(fd, QSocketNotifier::Read) {
        QObject::connect(&m_aviso, &QSocketNotifier::activated, this, [this] { lerDoDescritor(); });
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~DispositivoNmea() override {
        // The notifier member is destroyed only after this body, so it is switched off first;
        // otherwise it would still be watching a descriptor number already closed.
        m_aviso.setEnabled(false);
        ::close(m_fd);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_lido.size() + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return m_lido.contains('\n') || QIODevice::canReadLine(); }

  protected:
    // With nothing buffered this returns 0, which for a sequential device means "nothing now"
    // rather than the end, so the reader may come back after the next readyRead.
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, m_lido.size());
        std::copy_n(m_lido.constData(), n, data);
        m_lido.remove(0, n);
        return n;
    }
    // Hands out at most one line, its newline included. With "$GP\r\nAB" buffered and room for 100
    // bytes, the newline is at 4, so 5 bytes go and "AB" stays. Without a newline it gives what
    // there is, which is why canReadLine looks for one.
    qint64 readLineData(char* data, qint64 maxSize) override {
        const qsizetype fim = m_lido.indexOf('\n');
        const qint64 n = std::min<qint64>(maxSize, fim < 0 ? m_lido.size() : fim + 1);
        return readData(data, n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    void lerDoDescritor() {
        char buffer[4096];
        // Drains the descriptor until read reports EAGAIN. This relies on the O_NONBLOCK set in
        // abrirDispositivo: on a blocking descriptor the last read would hold up the event loop.
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                m_lido.append(buffer, n);
                continue;
            }
            // A signal interrupted the read before any byte came, so it is simply tried again. The
            // next test looks at n == 0 before errno, which has meaning only after a failed call.
            if (n < 0 && errno == EINTR) continue;
            // Hung up or gone: nothing more will come from this opening.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) m_aviso.setEnabled(false);
            break;
        }
        // A receiver that never ends a line must not fill the memory.
        constexpr qsizetype kMaximo = 64 * 1024;
        // The oldest bytes go first: with 70000 buffered, the first 4464 are dropped and 65536
        // stay. The cut can fall inside a sentence, so the first line left may be incomplete.
        if (m_lido.size() > kMaximo) m_lido.remove(0, m_lido.size() - kMaximo);
        if (!m_lido.isEmpty()) Q_EMIT readyRead();
    }

    int m_fd;
    QSocketNotifier m_aviso;
    QByteArray m_lido;
};

// Gives null when the path is missing or cannot be opened. stat follows links, so a link to a
// serial device is handled as the device itself.
std::unique_ptr<QIODevice> abrirDispositivo(const QString& caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat info {};
    if (::stat(nome.constData(), &info) != 0) return nullptr;
    if (S_ISREG(info.st_mode)) {
        auto arquivo = std::make_unique<QFile>(caminho);
        if (!arquivo->open(QIODevice::ReadOnly)) return nullptr;
        return arquivo;
    }
    // O_NOCTTY keeps the receiver's line from becoming the process's controlling terminal,
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_CLOEXEC keeps the descriptor out
    // of programs started later.
    const int fd = ::open(nome.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A terminal is read raw: no echo back to the receiver, no line editing of its sentences.
    termios modo{};
    // Fails for anything that is not a terminal, such as a pipe, which is then read as it is. Raw
    // mode leaves the line speed alone, so the speed already configured on the device applies.
    if (::tcgetattr(fd, &modo) == 0) {
        ::cfmakeraw(&modo);
        ::tcsetattr(fd, TCSANOW, &modo);
    }
    return std::make_unique<DispositivoNmea>(fd);
}

}  // namespace

std::unique_ptr<QtDevicePosition> QtDevicePosition::createDefault(int prazoMs) {
    // Made without a QObject parent, so the unique_ptr is its only owner.
    std::unique_ptr<QGeoPositionInfoSource> fonte(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!fonte) return nullptr;
    return std::make_unique<QtDevicePosition>(std::move(fonte), prazoMs);
}

QtDevicePosition::QtDevicePosition(std::unique_ptr<QGeoPositionInfoSource> fonte, int prazoMs)
    : m_fonte(std::move(fonte)), m_prazoMs(prazoMs) {
    // A null source is accepted: servicesEnabled then answers false and currentPosition gives
    // nothing, while both permission calls answer granted.
    if (m_fonte) m_fonte->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
}

QtDevicePosition::~QtDevicePosition() = default;

QCoro::Task<bool> QtDevicePosition::servicesEnabled() {
    const bool ligado =
        m_fonte && m_fonte->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
    co_return ligado;
}

QCoro::Task<LocationPermission> QtDevicePosition::permission() {
    // Reads the last error the source recorded, so the answer stays granted until a refusal has
    // actually been reported.
    const bool negado = m_fonte && m_fonte->error() == QGeoPositionInfoSource::AccessError;
    co_return negado ? LocationPermission::denied : LocationPermission::granted;
}

QCoro::Task<LocationPermission> QtDevicePosition::requestPermission() {
    const bool negado = m_fonte && m_fonte->error() == QGeoPositionInfoSource::AccessError;
    co_return negado ? LocationPermission::deniedForever : LocationPermission::granted;
}

QCoro::Task<std::optional<PositionFix>> QtDevicePosition::currentPosition() {
    if (!m_fonte) co_return std::nullopt;
    QPointer<QGeoPositionInfoSource> fonte = m_fonte.get();
    std::optional<PositionFix> fix = co_await umaPosicao(fonte, m_prazoMs);
    co_return fix;
}

NmeaDevicePosition::NmeaDevicePosition(QString caminho, int prazoMs)
    : m_caminho(std::move(caminho)), m_prazoMs(prazoMs) {}

QCoro::Task<bool> NmeaDevicePosition::servicesEnabled() {
    const bool existe = !m_caminho.isEmpty() && QFileInfo::exists(m_caminho);
    co_return existe;
}

QCoro::Task<LocationPermission> NmeaDevicePosition::permission() {
    // A missing path fails this check too, so it reads as denied; servicesEnabled is what tells
    // the two cases apart.
    const bool legivel = ::access(QFile::encodeName(m_caminho).constData(), R_OK) == 0;
    co_return legivel ? LocationPermission::granted : LocationPermission::denied;
}

QCoro::Task<LocationPermission> NmeaDevicePosition::requestPermission() {
    // Reading a device is the system's permission (its group, its mode): nothing to ask here.
    const bool legivel = ::access(QFile::encodeName(m_caminho).constData(), R_OK) == 0;
    co_return legivel ? LocationPermission::granted : LocationPermission::deniedForever;
}

QCoro::Task<std::optional<PositionFix>> NmeaDevicePosition::currentPosition() {
    // Declared before the source so that it is destroyed after it: setDevice takes no ownership,
    // and the source keeps pointing at the device.
    std::unique_ptr<QIODevice> dispositivo = abrirDispositivo(m_caminho);
    if (!dispositivo) co_return std::nullopt;
    // The type tells which branch abrirDispositivo took: a QFile is a recorded log to replay,
    // anything else is live.
    const bool gravado = qobject_cast<QFile*>(dispositivo.get()) != nullptr;
    QNmeaPositionInfoSource fonte(gravado ? QNmeaPositionInfoSource::SimulationMode
                                          : QNmeaPositionInfoSource::RealTimeMode);
    fonte.setDevice(dispositivo.get());
    std::optional<PositionFix> fix = co_await umaPosicao(&fonte, m_prazoMs);
    co_return fix;
}

}  // namespace vk
