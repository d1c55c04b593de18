/*
 * Runs a private cupsd as a child process from configuration generated in a temporary folder.
 * start() checks that the machine has what is needed, picks a port, writes the three configuration
 * files and then polls that port until the scheduler accepts a connection. The port it stores is
 * what server() reports, and the log path it configures is the one errorLog() reads. stop(), run
 * by the destructor, ends the process while the folder still exists.
 */
#include "support/cups_fixture.h"

#include "support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace vk::test {

namespace cups_fixture_detail {

// Listening on port 0 makes the system choose a free port. The number has to be read before
// close(), since a server that no longer listens reports 0.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Looks in PATH first, then in /usr/sbin, which an ordinary user's PATH often lacks. Empty when
// neither has it.
QString findCupsd() {
    QString path = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    return path;
}

}  // namespace cups_fixture_detail

CupsFixture::CupsFixture(quint16 sinkPort, QString queue) : m_sinkPort(sinkPort), m_queue(std::move(queue)) {}

CupsFixture::~CupsFixture() {
    stop();
}

// The port is 0 until start() has chosen one, so ask only after that.
QString CupsFixture::server() const {
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QString CupsFixture::errorLog() const {
    return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("log/error_log"))));
}

bool CupsFixture::start(QString* reason) {
    // A null reason is allowed: the caller then gets just the false.
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    const QString cupsd = cups_fixture_detail::findCupsd();
    if (cupsd.isEmpty()) return fail(QStringLiteral("cupsd is not installed"));
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/socket")))
        return fail(QStringLiteral("the CUPS socket backend is not installed"));
    if (!m_dir.isValid()) return fail(QStringLiteral("no temporary folder"));

    // The backends run as the scheduler's unprivileged user and must reach the spool.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
    const QString root = m_dir.path();
    m_port = cups_fixture_detail::freePort();
    writeFile(root + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen 127.0.0.1:%1\n"
                             "LogLevel debug\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(m_port)
                  .toUtf8());
    QString files;
    files += QStringLiteral("ServerRoot %1\n").arg(root);
    // The placeholder is removed again, so what stays are the empty folders that the paths in
    // cups-files.conf name.
    for (const char* dir : {"spool", "cache", "state", "log", "tmp"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(dir);
        writeFile(path + QStringLiteral("/.keep"), QByteArray());
        QFile::remove(path + QStringLiteral("/.keep"));
    }
    files += QStringLiteral(
                 "RequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                 "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                 "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n")
                 .arg(root);
    writeFile(root + QStringLiteral("/cups-files.conf"), files.toUtf8());
    writeFile(root + QStringLiteral("/printers.conf"),
              QStringLiteral(
                  "<Printer %1>\nState Idle\nAccepting Yes\nDeviceURI socket://127.0.0.1:%2\n</Printer>\n")
                  .arg(m_queue)
                  .arg(m_sinkPort)
                  .toUtf8());

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground. Were it to detach, the QProcess would see its child end,
    // and neither the state checks nor stop() would reach the scheduler.
    m_process->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                             QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_process->waitForStarted(5000))
        return fail(QStringLiteral("cupsd did not start: ") + m_process->errorString());
    const bool answering = QTest::qWaitFor(
        [this] {
            // A scheduler that has exited ends the wait at once instead of using up the ten
            // seconds; the state check after the wait turns this into a failure.
            if (m_process->state() != QProcess::Running) return true;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        },
        10000);
    if (!answering || m_process->state() != QProcess::Running)
        return fail(QStringLiteral("cupsd did not come up: ") + QString::fromUtf8(m_process->readAll()) +
                    errorLog());
    return true;
}

// Does nothing when no process was created. A running scheduler gets five seconds to end by
// itself, then is killed.
void CupsFixture::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    m_process.reset();
}

}  // namespace vk::test
