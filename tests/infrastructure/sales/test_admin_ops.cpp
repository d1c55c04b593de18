/*
 * Runs the data source's administrative calls (version lookup, audit log, logged-in company,
 * protected images, employee reminders) against a fake HTTP server and checks both what was sent
 * and what came back. Each test builds its own DataSourceFixture, scripts the server's answer,
 * awaits the call, then reads the recorded requests. The helpers turn queries, JSON objects and
 * reminders into plain values, so that one comparison covers content and order together. Calls
 * that need a session must sign in before the request, otherwise the session guard refuses it and
 * nothing reaches the server.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/app_update_check_result.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_admin_detail {

using Query = QList<QPair<QString, QString>>;

// Gives decoded name and value pairs in the order they were sent. List equality depends on order,
// so comparing with a Query also fails when the parameters are merely rearranged.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// Writes the object back out as JSON text, which makes member order and number format part of a
// comparison.
QString dumped(const JsonObject& object) {
    return QString::fromUtf8(dumpJson(object.json()));
}

// The text stops before its closing brace on purpose. A row completes it with "}" alone, or with a
// "mensagem" member and then the brace, so adding the brace here would break the expected texts
// built from it.
const QString kUnavailableBase =
    QStringLiteral(R"({"itens":[],"total":0,"somenteLeitura":true,"tabelaDisponivel":false)");

// The reminders answer as read: its count, then each reminder's name and forecast value.
QString described(const LembretesPagamento& lidos) {
    // The count comes from quantidade and not from the length of the list, so a disagreement
    // between the two would show. One reminder for Ana gives "1;Ana=1.500,00", and a reminder
    // without a forecast value shows "-".
    QStringList parts{QString::number(lidos.quantidade)};
    for (const LembretePagamento& l : lidos.lembretes)
        parts << l.nome + QLatin1Char('=') + l.valorPrevisto.value_or("-");
    return parts.join(QLatin1Char(';'));
}

}  // namespace test_admin_detail

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself
// but fills the rows for the slot of the same name, which then runs once per row, so the two must
// be renamed together.
class AdminOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // --- Version check ---

    void blankVersionSendsNothing() {
        DataSourceFixture fx;
        // A version made of blanks counts as no version: the result is a failure, and it is
        // decided before a request is made.
        QVERIFY(!vk::test::await(fx.dataSource->checkForAppUpdate(QStringLiteral("   "))));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void versionFromFirstEndpoint() {
        DataSourceFixture fx;
        // The version is padded and both note members are present, so this one answer covers
        // trimming and the choice between the notes.
        fx.server.onJson(
            "GET", "/app/version", 200,
            R"({"version":" 2.4.0 ","has_update":true,"force_update":true,)"
            "\"download_url\":\"https://dl.test/app.zip\",\"notes\":\"A\",\"release_notes\":\"B\"}");
        const auto result = vk::test::await(fx.dataSource->checkForAppUpdate(QStringLiteral(" 2.3.1 ")));
        QVERIFY(result);
        QCOMPARE(result->latestVersion, QStringLiteral("2.4.0"));
        QVERIFY(result->hasUpdate);
        QVERIFY(result->isCritical);
        QCOMPARE(result->downloadUrl, std::optional<QString>(QStringLiteral("https://dl.test/app.zip")));
        // From this endpoint "notes" wins over "release_notes". The second endpoint is read the
        // other way round, as fallsThroughToUpdateCheck shows, so the two readers can't be merged
        // as they stand.
        QCOMPARE(result->releaseNotes, std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(fx.server.requests.size(), 1);
        const RecordedRequest& sent = fx.server.requests.first();
        QCOMPARE(sent.path, QStringLiteral("/app/version"));
        // The caller passes just " 2.3.1 ". The data source trims it and adds the platform and
        // channel itself.
        const test_admin_detail::Query expected{
            {"current_version", "2.3.1"}, {"platform", "windows"}, {"channel", "stable"}};
        QCOMPARE(test_admin_detail::queryOf(sent), expected);
    }

    void fallsThroughToUpdateCheck_data() {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QByteArray>("firstBody");
        // Neither this row nor the next may yield "9": a newer version under another name in the
        // first answer is ignored, and the lookup moves on to the second endpoint.
        QTest::newRow("no version") << 200 << QByteArray(R"({"latest":"9"})");
        QTest::newRow("blank version") << 200 << QByteArray(R"({"version":"  ","latest_version":"9"})");
        QTest::newRow("not a map") << 200 << QByteArray(R"(["2.4.0"])");
        // The body holds a usable version, but the status rules it out.
        QTest::newRow("server error") << 500 << QByteArray(R"({"version":"2.4.0"})");
    }
    void fallsThroughToUpdateCheck() {
        QFETCH(int, firstStatus);
        QFETCH(QByteArray, firstBody);
        // There is no sign-in here, so both lookups must go out without a session, even the one
        // whose path starts with "/api/".
        DataSourceFixture fx;
        fx.server.onJson("GET", "/app/version", firstStatus, firstBody);
        // At this endpoint the version is taken from "latest_version". The "version" member of 1.0
        // is a decoy, and "mandatory" takes the place of "force_update".
        fx.server.onJson("GET", "/api/app/update-check", 200,
                         R"({"version":"1.0","latest_version":"2.5.0","has_update":"true","mandatory":true,)"
                         R"("notes":"N","release_notes":"R"})");
        const auto result = vk::test::await(fx.dataSource->checkForAppUpdate(QStringLiteral("2.3.1")));
        QVERIFY(result);
        QCOMPARE(result->latestVersion, QStringLiteral("2.5.0"));
        QVERIFY(!result->hasUpdate);  // the text "true" is no boolean
        QVERIFY(result->isCritical);
        QCOMPARE(result->downloadUrl, std::optional<QString>());
        QCOMPARE(result->releaseNotes, std::optional<QString>(QStringLiteral("R")));
        const auto second = fx.server.requestsTo("GET", "/api/app/update-check");
        QCOMPARE(second.size(), 1);
        // The second request must repeat the first one's parameters, in the same order.
        QCOMPARE(test_admin_detail::queryOf(second.first()),
                 test_admin_detail::queryOf(fx.server.requestsTo("GET", "/app/version").first()));
    }

    void noVersionAnywhere_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("second fails") << 503 << QByteArray("{}");
        QTest::newRow("second not a map") << 200 << QByteArray("[]");
        // A bare "version" would do at the first endpoint but doesn't count at this one.
        QTest::newRow("second without latest_version") << 200 << QByteArray(R"({"version":"2.0"})");
    }
    void noVersionAnywhere() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        // With the first endpoint answering 404, the outcome depends on the second answer alone.
        fx.server.onJson("GET", "/app/version", 404, "{}");
        fx.server.onJson("GET", "/api/app/update-check", status, body);
        const auto result = vk::test::await(fx.dataSource->checkForAppUpdate(QStringLiteral("2.3.1")));
        QVERIFY(!result);
        QCOMPARE(result.error(),
                 QStringLiteral("Não foi possível consultar a versão disponível. Tente novamente."));
    }

    // --- Audit log ---

    void auditLogQuery() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/audit/log", 200, R"({"itens":[],"total":0})");
        // The three text filters cover padding, blanks and a plain value: " pedidos " is sent
        // trimmed, the blank record id is left out, and "UPDATE" goes as it is.
        AuditLogFilter filter;
        filter.tabela = QStringLiteral(" pedidos ");
        filter.registroId = QStringLiteral("   ");
        filter.acao = QStringLiteral("UPDATE");
        filter.start = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        // The 999 milliseconds are cut off, not rounded, so the end stays at 23:59:59 and doesn't
        // slip into the next day.
        filter.end = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 999));
        vk::test::await(fx.dataSource->fetchAuditLog(filter));
        const auto sent = fx.server.requestsTo("GET", "/api/audit/log");
        QCOMPARE(sent.size(), 1);
        const test_admin_detail::Query expected{{"limit", "100"},
                                                {"offset", "0"},
                                                {"tabela", "pedidos"},
                                                {"acao", "UPDATE"},
                                                {"start", "2026-01-02 03:04:05"},
                                                {"end", "2026-01-31 23:59:59"}};
        QCOMPARE(test_admin_detail::queryOf(sent.first()), expected);

        // An empty filter still sends the paging pair. The check below takes the last recorded
        // request because the first call already left one on this server.
        vk::test::await(fx.dataSource->fetchAuditLog(AuditLogFilter{}));
        const test_admin_detail::Query bare{{"limit", "100"}, {"offset", "0"}};
        QCOMPARE(test_admin_detail::queryOf(fx.server.requestsTo("GET", "/api/audit/log").last()), bare);
    }

    void auditLogAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // "total" comes before "itens" here, so the row fails if the members are reordered on the
        // way through.
        QTest::newRow("map kept as sent")
            << 200 << QByteArray(R"({"total":2,"itens":[{"id":1},{"id":2}],"somenteLeitura":false})")
            << R"({"total":2,"itens":[{"id":1},{"id":2}],"somenteLeitura":false})";
        QTest::newRow("other success with message")
            << 202 << QByteArray(R"({"mensagem":"Tabela de auditoria ausente"})")
            << test_admin_detail::kUnavailableBase + R"(,"mensagem":"Tabela de auditoria ausente"})";
        // A 200 that holds no object turns into the unavailable map, with the raw body text "[]"
        // as its message.
        QTest::newRow("200 list") << 200 << QByteArray("[]")
                                  << test_admin_detail::kUnavailableBase + R"(,"mensagem":"[]"})";
        // With no body there is nothing to quote, so the map has no "mensagem" member at all.
        QTest::newRow("other success without body")
            << 202 << QByteArray() << test_admin_detail::kUnavailableBase + "}";
        // A log that could not be read is a failure, not the unavailable map.
        QTest::newRow("server error") << 500 << QByteArray(R"({"mensagem":"falhou"})") << QString();
        QTest::newRow("proxy error") << 503 << QByteArray("<html></html>") << QString();
    }
    void auditLogAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/audit/log", status, body);
        const ReadResult<JsonObject> read = vk::test::await(fx.dataSource->fetchAuditLog(AuditLogFilter{}));
        // A row without an expected text is one whose read must fail. The error sentence is then
        // checked in place of the map.
        QCOMPARE(read.ok(), !expected.isEmpty());
        if (read) QCOMPARE(test_admin_detail::dumped(read.value()), expected);
        if (!read)
            QCOMPARE(
                read.error(),
                QStringLiteral("Não foi possível consultar o histórico de alterações. Tente novamente."));
    }

    // --- Logged-in company ---

    void empresaLogada_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");  // empty: none
        // An object under "empresa" is preferred even when "profile" holds one too.
        QTest::newRow("empresa member")
            << 200 << QByteArray(R"({"empresa":{"nome":"Sucata Sul"},"profile":{"x":1}})")
            << R"({"nome":"Sucata Sul"})";
        // "empresa" is text here and not an object, so the choice passes to "profile". When
        // neither member is present, as in the next row, the whole body is the company.
        QTest::newRow("profile member")
            << 200 << QByteArray(R"({"empresa":"?","profile":{"cnpj":"1"}})") << R"({"cnpj":"1"})";
        QTest::newRow("whole map") << 200 << QByteArray(R"({"nome":"Sucata Sul"})")
                                   << R"({"nome":"Sucata Sul"})";
        QTest::newRow("list") << 200 << QByteArray("[]") << "";
        QTest::newRow("other success") << 201 << QByteArray(R"({"nome":"x"})") << "";
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})") << "";
    }
    void empresaLogada() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;  // no session: the path lies outside "/api/"
        fx.server.onJson("GET", "/empresa/logada", status, body);
        const ReadResult<JsonObject> result = vk::test::await(fx.dataSource->getEmpresaLogada());
        // One request per row, the failing ones included: a failed lookup is not repeated.
        QCOMPARE(fx.server.requestsTo("GET", "/empresa/logada").size(), 1);
        if (expected.isEmpty())
            QVERIFY(!result);
        else
            QCOMPARE(test_admin_detail::dumped(result.value()), expected);
    }

    // --- Authenticated images ---

    void imageBytes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Two flags tell three outcomes apart: a picture (true, false), no picture (false, false)
        // and a failed read (false, true). An empty 200 and a 404 mean no picture, while 203 and
        // 500 are failures.
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("failed");
        // The first byte is not valid UTF-8 by itself, so the byte comparison in the test would
        // show if the body had been converted to text on the way.
        QTest::newRow("picture") << 200 << QByteArray("\x89PNG-bytes") << true << false;
        QTest::newRow("empty body") << 200 << QByteArray() << false << false;
        QTest::newRow("other success") << 203 << QByteArray("bytes") << false << true;
        QTest::newRow("not found") << 404 << QByteArray("bytes") << false << false;
        QTest::newRow("server error") << 500 << QByteArray("bytes") << false << true;
    }
    void imageBytes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/images/7", [status, body](const RecordedRequest&) {
            return FakeResponse{status, body, "image/png"};
        });
        QFETCH(bool, failed);
        // The address is padded while the route above is not, so the request finds its answer only
        // if the blanks are trimmed.
        const auto result =
            vk::test::await(fx.dataSource->fetchAuthenticatedImageBytes(QStringLiteral(" /api/images/7 ")));
        QCOMPARE(!result, failed);
        // The value is read only after a successful result. Inside it, an empty optional still
        // means there is no picture.
        if (!failed) QCOMPARE(result.value().has_value(), expected);
        if (expected) QCOMPARE(*result.value(), body);
    }

    void blankImageAddressSendsNothing() {
        DataSourceFixture fx;
        // Unlike a blank version, a blank address is a successful read without a picture.
        QVERIFY(!vk::test::await(fx.dataSource->fetchAuthenticatedImageBytes(QStringLiteral("  ")))
                     .value()
                     .has_value());
        QVERIFY(fx.server.requests.isEmpty());
    }

    void imageContentAddressesGainAccessQuery_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        // "<machine>" is a placeholder which the test replaces at run time. The added parameters
        // follow those already in the address: the recovered product path gains "codigo" as well,
        // the material path does not, and the last row's path is left alone.
        QTest::addColumn<test_admin_detail::Query>("query");
        QTest::newRow("recovered product")
            << "/api/produtos-recuperados/imagens/content/9?thumb=1"
            << "/api/produtos-recuperados/imagens/content/9"
            << test_admin_detail::Query{
                   {"thumb", "1"}, {"token", "tok-123"}, {"machine_id", "<machine>"}, {"codigo", "1012"}};
        QTest::newRow("material") << "/api/materials/image/content?id=5&code=C1"
                                  << "/api/materials/image/content"
                                  << test_admin_detail::Query{{"id", "5"},
                                                              {"code", "C1"},
                                                              {"token", "tok-123"},
                                                              {"machine_id", "<machine>"}};
        QTest::newRow("other path") << "/api/images/7?x=1"
                                    << "/api/images/7" << test_admin_detail::Query{{"x", "1"}};
    }
    void imageContentAddressesGainAccessQuery() {
        QFETCH(QString, address);
        QFETCH(QString, path);
        QFETCH(test_admin_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", path, [](const RecordedRequest&) {
            return FakeResponse{200, "img", "image/jpeg"};
        });
        QVERIFY(vk::test::await(fx.dataSource->fetchAuthenticatedImageBytes(address)).value().has_value());
        const auto sent = fx.server.requestsTo("GET", path);
        QCOMPARE(sent.size(), 1);
        // The same machine identifier as the request's own header.
        const QString machine = QString::fromUtf8(sent.first().header("X-Machine-Id"));
        // Guards the comparison that follows, since two empty identifiers would match and prove
        // nothing.
        QVERIFY(!machine.isEmpty());
        for (auto& item : query)
            if (item.second == QLatin1String("<machine>")) item.second = machine;
        QCOMPARE(test_admin_detail::queryOf(sent.first()), query);
    }

    void imageOnAnotherHostGetsNoCredentials() {
        DataSourceFixture fx;
        fx.signIn();
        // A second server offers a path that would gain the token on the session's own host, so
        // the difference in host is what decides the outcome.
        FakeApiServer other;
        other.on("GET", "/api/produtos-recuperados/imagens/content/9", [](const RecordedRequest&) {
            return FakeResponse{200, "img", "image/jpeg"};
        });
        const QString address =
            other.baseUrl() + QStringLiteral("/api/produtos-recuperados/imagens/content/9");
        QVERIFY(vk::test::await(fx.dataSource->fetchAuthenticatedImageBytes(address)).value().has_value());
        QCOMPARE(other.requests.size(), 1);
        const RecordedRequest& sent = other.requests.first();
        // Neither the address nor the headers may carry the session's data. The picture is still
        // fetched, and the session's own server sees no request.
        QVERIFY(sent.query.isEmpty());
        QVERIFY(!sent.hasHeader("Authorization"));
        QVERIFY(!sent.hasHeader("X-Session-Token"));
        QVERIFY(!sent.hasHeader("X-API-KEY"));
        QVERIFY(fx.server.requests.isEmpty());
    }

    // --- Employee reminders ---

    void employeeReminders_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Anything but a 200 with an object is a failure, never "no reminders".
        const QString failed = QStringLiteral("<failed>");
        // The count arrives as the text "1" and is read as a number, while the forecast value
        // keeps its original spelling "1.500,00".
        QTest::newRow("map read")
            << 200 << QByteArray(R"({"count":"1","reminders":[{"nome":"Ana","valor_previsto":"1.500,00"}]})")
            << "1;Ana=1.500,00";
        QTest::newRow("list") << 200 << QByteArray("[]") << failed;
        QTest::newRow("other success") << 202 << QByteArray(R"({"count":3})") << failed;
        QTest::newRow("server error") << 500 << QByteArray(R"({"count":3})") << failed;
    }
    void employeeReminders() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/employees/reminders", status, body);
        const ReadResult<LembretesPagamento> reminders =
            vk::test::await(static_cast<SalesEmployeesOps&>(*fx.dataSource).fetchEmployeeReminders());
        QCOMPARE(reminders ? test_admin_detail::described(reminders.value()) : QStringLiteral("<failed>"),
                 expected);
        const auto sent = fx.server.requestsTo("GET", "/api/employees/reminders");
        QCOMPARE(sent.size(), 1);
        // The caller names no period, so the data source supplies the 7 itself. The outer
        // parentheses are needed because the macro would otherwise split its arguments at the
        // comma inside the braces.
        QCOMPARE(test_admin_detail::queryOf(sent.first()), (test_admin_detail::Query{{"within_days", "7"}}));
    }

    void employeeRemindersWithoutSession() {
        DataSourceFixture fx;  // refused by the session guard before it is sent
        const ReadResult<LembretesPagamento> reminders =
            vk::test::await(static_cast<SalesEmployeesOps&>(*fx.dataSource).fetchEmployeeReminders());
        QVERIFY(!reminders);
        QVERIFY(fx.server.requests.isEmpty());
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// whose generated code has to be compiled along with it.
VK_TEST_CLASS(AdminOpsTest)
#include "test_admin_ops.moc"
