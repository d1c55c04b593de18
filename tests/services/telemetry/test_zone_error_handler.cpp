#include "core/async/spawn.h"
#include "core/config/device_registration.h"
#include "core/json/json.h"
#include "platform/stack_trace.h"
#include "services/telemetry/app_error_reporter.h"
#include "services/telemetry/zone_error_handler.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <stdexcept>

#include <unistd.h>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

// What the process writes to its standard error while in scope.
class CapturedStderr {
  public:
    CapturedStderr() {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    QString text() {
        restore();
        QFile in(m_file.fileName());
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }

  private:
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

QCoro::Task<void> failingWork(bool fail) {
    if (fail) throw std::runtime_error("boom");
    co_return;
}

}  // namespace

// Errors nobody caught: the start-up zone's handler logs and reports them with the stack where
// they were stopped.
class ZoneErrorHandlerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void stackTraceListsFrames() {
        const QString trace = captureStackTrace();
#if defined(__GLIBC__)
        const QStringList frames = trace.split(QLatin1Char('\n'));
        QVERIFY(frames.size() >= 3);
        QVERIFY(frames.first().startsWith(QStringLiteral("#0 ")));
        QVERIFY(frames.at(1).startsWith(QStringLiteral("#1 ")));
        // Frames of Qt's own libraries carry their names, demangled.
        QVERIFY2(trace.contains(QStringLiteral("QTest::")), qPrintable(trace));
        QVERIFY(!trace.contains(QStringLiteral("_ZN")));
#else
        QVERIFY(trace.isEmpty());
#endif
    }

    void escapedErrorIsLoggedAndReportedWithItsStack() {
        vk::test::DataSourceFixture fx;
        AppErrorReporter::resetForTests();
        AppErrorReporter::install({fx.server.baseUrl()});
        fx.server.onJson("POST", "/api/app/erros", 201, "{}");
        DeviceRegistration registration;
        registration.tenantId = 12;
        registration.deviceId = QStringLiteral("dev-1");
        vk::test::await(DeviceRegistrationStore::save(registration));
        fx.signIn();
        setUnhandledErrorHandler(&handleZoneError);

        QString log;
        {
            CapturedStderr captured;
            spawn(failingWork(true));
            QTRY_COMPARE(fx.server.requestsTo("POST", "/api/app/erros").size(), 1);
            log = captured.text();
        }
        setUnhandledErrorHandler({});

        const Json body = parseJson(fx.server.requestsTo("POST", "/api/app/erros").first().body);
        QCOMPARE(QString::fromStdString(body["origem"].get<std::string>()), QStringLiteral("zone"));
        QCOMPARE(QString::fromStdString(body["erro"].get<std::string>()), QStringLiteral("boom"));
        QVERIFY(log.contains(
            QStringLiteral("[SEVERE] PointBootstrap: Unhandled error\n  Error: boom\n  StackTrace: ")));
#if defined(__GLIBC__)
        const QString traceback = QString::fromStdString(body["traceback"].get<std::string>());
        QVERIFY(traceback.startsWith(QStringLiteral("#0 ")));
        QVERIFY(traceback.count(QLatin1Char('\n')) >= 2);
        QVERIFY(log.contains(QStringLiteral("  StackTrace: #0 ")));
        QVERIFY(!log.contains(QStringLiteral("StackTrace: null")));
#else
        QVERIFY(!body.contains("traceback"));
        QVERIFY(log.contains(QStringLiteral("  StackTrace: null")));
#endif
        AppErrorReporter::resetForTests();
    }
};

VK_TEST_CLASS(ZoneErrorHandlerTest)
#include "test_zone_error_handler.moc"
