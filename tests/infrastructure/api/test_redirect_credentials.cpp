#include "core/config/device_registration.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "services/telemetry/app_error_reporter.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

const QList<QByteArray> kCredentialHeaders{"Authorization", "X-Session-Token", "X-API-KEY", "X-Sign"};

// Runs one call of the named client against the company server, whose answer redirects (or
// not) to the storage host.
void callThrough(const QString& clientName, vk::test::DataSourceFixture& fx) {
    if (clientName == "data source") {
        // The suppliers are asked once the clients have been read.
        fx.server.onJson("GET", "/api/clients", 200, "[]");
        vk::test::await(fx.dataSource->fetchSuppliersResult());
    } else if (clientName == "user management") {
        UserManagementDataSource source(fx.server.baseUrl());
        try {
            vk::test::await(source.fetchUsers());
        } catch (const std::exception&) {
        }
    } else {
        vk::test::await(AppErrorReporter::report(QStringLiteral("falhou"), QStringLiteral("zone")));
    }
}

QString pathOf(const QString& clientName) {
    if (clientName == "data source") return QStringLiteral("/api/suppliers");
    if (clientName == "user management") return QStringLiteral("/user_management/users");
    return QStringLiteral("/api/app/erros");
}

}  // namespace

class RedirectCredentialsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { AppErrorReporter::resetForTests(); }

    // The company server sends the client elsewhere (an image moved to a storage host, say):
    // the other host is never asked, so it never sees the session, the API key or the
    // signature. Within the company server the same redirect keeps them.
    void credentialsStayWithTheirOrigin_data() {
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("otherHost");
        for (const char* name : {"data source", "user management", "error reporter"}) {
            QTest::addRow("%s, other host", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s, same server", name) << QString::fromLatin1(name) << false;
        }
    }
    void credentialsStayWithTheirOrigin() {
        QFETCH(QString, clientName);
        QFETCH(bool, otherHost);
        vk::test::FakeClock clock{QDateTime(QDate(2025, 3, 5), QTime(0, 0))};
        vk::test::DataSourceFixture fx;
        FakeApiServer storage;
        AppErrorReporter::resetForTests();
        AppErrorReporter::install({fx.server.baseUrl()});
        DeviceRegistration reg;
        reg.tenantId = 12;
        reg.deviceId = QStringLiteral("dev-1");
        vk::test::await(DeviceRegistrationStore::save(reg));
        fx.signIn();

        const QString path = pathOf(clientName);
        const QString moved = QStringLiteral("/moved") + path;
        FakeApiServer& target = otherHost ? storage : fx.server;
        const QByteArray location = QString(target.baseUrl() + moved).toUtf8();
        fx.server.on("*", path, [location](const RecordedRequest&) {
            FakeResponse r{307, QByteArray()};
            r.headers.append({"Location", location});
            return r;
        });
        target.onJson("*", moved, 200, R"({"users":[]})");

        callThrough(clientName, fx);

        const auto first = fx.server.requestsTo(clientName == "error reporter" ? "POST" : "GET", path);
        QCOMPARE(first.size(), 1);
        QList<RecordedRequest> hops;
        for (const RecordedRequest& r : target.requests)
            if (r.path == moved) hops << r;
        int carried = 0;
        for (const QByteArray& name : kCredentialHeaders)
            if (first.first().hasHeader(name)) ++carried;
        QVERIFY(carried > 0);  // the first request did carry credentials
        // The other host is never asked at all; the company server's own hop keeps them.
        if (otherHost) {
            QCOMPARE(hops.size(), 0);
            QCOMPARE(storage.requests.size(), 0);
            return;
        }
        QCOMPARE(hops.size(), 1);
        for (const QByteArray& name : kCredentialHeaders)
            if (first.first().hasHeader(name)) QVERIFY2(hops.first().hasHeader(name), name);
    }
};

VK_TEST_CLASS(RedirectCredentialsTest)
#include "test_redirect_credentials.moc"
