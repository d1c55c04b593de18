#include "infrastructure/sales/sales_local_data_source.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/company_preferences.h"
#include "utils/company_server_source.h"

#include <QTest>

#include <functional>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::RecordedRequest;

namespace test_company_ops_detail {

using Call = std::function<QCoro::Task<CompanyServerAnswer>(CompanyServerSource&)>;

struct Named {
    QString method;
    QString path;
    Call call;
};

const QByteArray kBody = R"({"mensagem":"Volte sempre"})";

QList<Named> everyCall() {
    return {
        {QStringLiteral("GET"), QStringLiteral("/company/profile"),
         [](CompanyServerSource& s) { return s.fetchCompanyProfile(); }},
        {QStringLiteral("PUT"), QStringLiteral("/company/profile"),
         [](CompanyServerSource& s) { return s.putCompanyProfile(kBody); }},
        {QStringLiteral("GET"), QStringLiteral("/company/logo"),
         [](CompanyServerSource& s) { return s.fetchCompanyLogo(); }},
        {QStringLiteral("PUT"), QStringLiteral("/company/logo"),
         [](CompanyServerSource& s) { return s.putCompanyLogo(kBody); }},
        {QStringLiteral("DELETE"), QStringLiteral("/company/logo"),
         [](CompanyServerSource& s) { return s.deleteCompanyLogo(); }},
        {QStringLiteral("PUT"), QStringLiteral("/company/coupon-footer-message"),
         [](CompanyServerSource& s) { return s.putCouponFooterMessage(kBody); }},
    };
}

}  // namespace test_company_ops_detail

// The company preferences' calls through the data source, against the fake company server.
class CompanyOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void eachCallCarriesTheSessionAndTheTenant_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("status");
        const QList<test_company_ops_detail::Named> calls = test_company_ops_detail::everyCall();
        for (int i = 0; i < calls.size(); ++i) {
            const QByteArray name = (calls[i].method + QLatin1Char(' ') + calls[i].path).toUtf8();
            QTest::newRow(QByteArray(name + " answered").constData()) << i << 200;
            QTest::newRow(QByteArray(name + " refused").constData()) << i << 500;
        }
    }
    void eachCallCarriesTheSessionAndTheTenant() {
        QFETCH(int, index);
        QFETCH(int, status);
        const test_company_ops_detail::Named named = test_company_ops_detail::everyCall().at(index);
        DataSourceFixture fx;
        fx.signIn();
        int expired = 0;
        QObject::connect(&fx.events, &ConnectionEvents::sessionExpired, &fx.events,
                         [&expired] { ++expired; });
        const QByteArray answered = R"({"found":true,"ok":1})";
        fx.server.onJson(named.method, named.path, status, answered);

        const CompanyServerAnswer answer = vk::test::await(named.call(*fx.dataSource));

        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body, answered);
        QCOMPARE(answer.failure.isEmpty(), status == 200);
        const QList<RecordedRequest> sent = fx.server.requestsTo(named.method, named.path);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& r = sent.first();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-123"));
        QCOMPARE(r.header("X-API-KEY"), QByteArray("key-abc"));
        QVERIFY(!r.header("X-Machine-Id").isEmpty());
        QCOMPARE(r.header("X-Codigo-Cliente"), QByteArray("1012"));
        QCOMPARE(r.query.queryItemValue(QStringLiteral("codigo")), QStringLiteral("1012"));
        QCOMPARE(r.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1012"));
        QCOMPARE(r.body,
                 named.method == QLatin1String("PUT") ? test_company_ops_detail::kBody : QByteArray());
        // A refusal here is the company settings' own business: the session goes on.
        QCOMPARE(expired, 0);
    }

    void anUnreachedServerIsStatusZeroWithItsReason() {
        DataSourceFixture fx;
        SalesLocalDataSource away(vk::test::closedAddress());
        const CompanyServerAnswer answer = vk::test::await(away.fetchCompanyProfile());
        QCOMPARE(answer.status, 0);
        QVERIFY(!answer.failure.isEmpty());
    }

    // The preferences reach the server only through the source the program put in place, and a
    // data source that goes takes its place with it.
    void thePreferencesAskThroughThePlacedSource() {
        CompanyPreferences::resetForTests();
        {
            DataSourceFixture fx;
            fx.signIn();
            fx.server.onJson(
                "GET", "/company/profile", 200,
                R"({"found":true,"profile":{"razao_social":"Sucata Souza Ltda","cnpj":"11222333000181"}})");
            QCOMPARE(CompanyServerSource::instance(), static_cast<CompanyServerSource*>(fx.dataSource.get()));
            const CompanyProfile profile = vk::test::await(CompanyPreferences::getProfile(true));
            QCOMPARE(profile.corporateName, QStringLiteral("Sucata Souza Ltda"));
            QCOMPARE(fx.server.requestsTo("GET", "/company/profile").size(), 1);
            fx.dataSource.reset();
            QCOMPARE(CompanyServerSource::instance(), nullptr);
            // Without a source nothing is sent and nothing is saved as the server's.
            QVERIFY(!vk::test::await(CompanyPreferences::putCouponFooterMessage(QStringLiteral("Obrigado"))));
            QVERIFY(fx.server.requestsTo("PUT", "/company/coupon-footer-message").isEmpty());
        }
        CompanyPreferences::resetForTests();
    }
};

VK_TEST_CLASS(CompanyOpsTest)
#include "test_company_ops.moc"
