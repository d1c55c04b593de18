/*
 * Checks the dashboard from its number parsing up to its controller: how loose JSON values become
 * figures, how the purchase highlights are chosen, which date windows a load asks for, and who may
 * load at all. Two kinds of input feed the loader. Reads held in memory stop at a gate until the
 * test opens it, which fixes the order of answers, while the harness sends real requests to a fake
 * server whose answers are looked up by start day and status. A fake clock sets the current time,
 * so the expected windows are constants. Rights live in process-wide state, so they are reset
 * after each test.
 */
#include "core/auth/permission_service.h"
#include "core/config/home_screen_preferences.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/errors/api_error.h"
#include "presentation/features/app_shell/controller/app_shell_controller.h"
#include "presentation/features/dashboard/controller/dashboard_controller.h"
#include "presentation/features/dashboard/dashboard_test_server.h"
#include "presentation/features/dashboard/data/dashboard_summary_loader.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QSet>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <cmath>
#include <memory>

using namespace vk;

namespace dashboard_summary_loader_test_detail {

// The time defaults to midnight, so at(2026, 3, 1) is already the start of a month window. The
// result is in local time, the default of this QDateTime constructor.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// JSON written with single quotes, for readable table rows.
JsonObject j(const char* text) {
    QByteArray bytes(text);
    // Each single quote becomes a double quote, so a text value in these rows cannot hold an
    // apostrophe.
    bytes.replace('\'', '"');
    return JsonObject::parse(bytes);
}

// Only the privilege varies; id and login are fixed. The account alone does not set the rights, so
// tests that depend on them also call PermissionService::setFromLogin.
UserAccount account(const QString& privilegio) {
    UserAccount user;
    user.id = 7;
    user.usuarioLogin = QStringLiteral("ana");
    user.privilegio = privilegio;
    return user;
}

// Opens every read waiting on it at once.
class ReadGate : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    // An emission resumes only the reads already waiting and is not remembered. A read that
    // arrives later waits for the next one, so tests open a gate after the calls have been
    // recorded.
    void opened();
};

// Reads that wait at a gate, one gate per load, and record what they were asked.
struct HeldReads {
    struct Call {
        QString kind;  // "summary" or "quantities"
        QDateTime inicio;
        QDateTime fim;
        QString status;
        // The load number current when the read was made, which is also the index of its gate.
        int load;
    };
    // Filled before a read suspends, so it counts the reads started, whether or not they have been
    // answered.
    QList<Call> calls;
    int load = 0;  // the gate the next reads wait at
    // One gate per load, so load may only be 0 or 1.
    ReadGate gates[2];
    // Counts reads that got past their gate; calls.size() minus this is the number still in
    // flight.
    int answered = 0;

    // The purchase total of a load's summaries.
    static JsonObject summary(int load) {
        // Each load has its own figures, 111 with one order or 222 with two, so a test can tell
        // from the bundle which load supplied it.
        return j(load == 0 ? "{'order_count': 1, 'total_compras': 111}"
                           : "{'order_count': 2, 'total_compras': 222}");
    }

    // Both functions keep a pointer to this object, so it has to outlive the loader or controller
    // that receives them and every read still waiting.
    DashboardSummaryLoader::Reads reads() {
        DashboardSummaryLoader::Reads r;
        r.appliedSummary = [this](QDateTime a, QDateTime b, QString s) -> QCoro::Task<JsonObject> {
            // Copied before the wait because the test may change load meanwhile. If it were read
            // after the gate, a read of load 0 resumed once load is 1 would answer 222 instead of
            // 111.
            const int mine = load;
            // Recorded ahead of the co_await, so a test can inspect the request while its answer
            // is still held back.
            calls.append({QStringLiteral("summary"), a, b, s, mine});
            co_await qCoro(&gates[mine], &ReadGate::opened);
            ++answered;
            co_return summary(mine);
        };
        r.materialQuantities = [this](QDateTime a, QDateTime b, QString s) -> QCoro::Task<JsonObject> {
            const int mine = load;
            calls.append({QStringLiteral("quantities"), a, b, s, mine});
            co_await qCoro(&gates[mine], &ReadGate::opened);
            ++answered;
            co_return j("{'data': [], 'totalWeight': 0}");
        };
        return r;
    }
};

struct Harness {
    // With the default time the day window starts on 2026-03-15 and the month window on
    // 2026-03-01, and those are the start days to use in the server's keys. The installed handlers
    // point at the server member and look up its tables on each request, so a test can add answers
    // after construction, but the harness must stay where it was built.
    explicit Harness(QDateTime now = at(2026, 3, 15, 10, 30)) : clock(now) {
        fx.signIn();
        server.install(fx.server);
    }
    // Builds a controller that reads through the fixture's data source. It gets a plain pointer to
    // that source, so it must not outlive the harness; the user is copied into the callback.
    std::unique_ptr<DashboardController> controller(std::optional<UserAccount> user) {
        DashboardController::Services services;
        services.dataSource = fx.dataSource.get();
        services.currentUser = [user] { return user; };
        return std::make_unique<DashboardController>(std::move(services));
    }
    // Counts both dashboard endpoints together. A full load makes 8 requests: two endpoints, two
    // statuses and two windows.
    int requestCount() const {
        return int(fx.server.requestsTo("GET", "/api/orders/applied-summary").size() +
                   fx.server.requestsTo("GET", "/api/orders/material-quantities").size());
    }

    // Declared first, so the fake time is already in force when the fixture and the server are
    // built.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    test::DashboardTestServer server;
};

}  // namespace dashboard_summary_loader_test_detail

class DashboardSummaryLoaderTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after every test function and after every data row. Outstanding I/O is
    // drained first, so late work of one test cannot run into the next, and then the process-wide
    // rights are cleared.
    void cleanup() {
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        PermissionService::resetForTests();
    }

    // Numbers are cut toward zero, but text counts only if it is a whole integer once trimmed. So
    // the number 7.9 gives 7, while the text "12.5" gives 0 and not 12. Null, booleans and lists
    // give 0 as well.
    void paraInt_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QVariant(qlonglong(7)) << qint64(7);
        QTest::newRow("real truncated") << QVariant(7.9) << qint64(7);
        QTest::newRow("negative real toward zero") << QVariant(-7.9) << qint64(-7);
        QTest::newRow("text") << QVariant(QStringLiteral("7")) << qint64(7);
        QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 1234 ")) << qint64(1234);
        QTest::newRow("text with comma") << QVariant(QStringLiteral("7,0")) << qint64(0);
        QTest::newRow("text fraction") << QVariant(QStringLiteral("12.5")) << qint64(0);
        // Grouping is not understood here: "1.234" gives 0, whereas paraDouble reads the similar
        // "1.500" as 1500.
        QTest::newRow("text thousands") << QVariant(QStringLiteral("1.234")) << qint64(0);
        QTest::newRow("null") << QVariant() << qint64(0);
        QTest::newRow("boolean") << QVariant(true) << qint64(0);
        QTest::newRow("list") << QVariant(QVariantList{1}) << qint64(0);
    }
    void paraInt() {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        QCOMPARE(DashboardSummaryLoader::paraInt(value), expected);
    }

    // Text may use a decimal comma or a decimal point. With a comma present the dot is grouping,
    // so "1.234,56" is 1234.56. Without one, a dot before exactly three digits is grouping too, so
    // "1.500" is 1500 while "12.5" stays 12.5. Whatever is not a number gives 0, including true.
    void paraDouble_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << QVariant(qlonglong(1500)) << 1500.0;
        QTest::newRow("real") << QVariant(12.5) << 12.5;
        QTest::newRow("decimal comma") << QVariant(QStringLiteral("1234,56")) << 1234.56;
        QTest::newRow("decimal point") << QVariant(QStringLiteral("12.5")) << 12.5;
        QTest::newRow("padded") << QVariant(QStringLiteral("  10,5 ")) << 10.5;
        QTest::newRow("pt_BR grouping") << QVariant(QStringLiteral("1.234,56")) << 1234.56;
        QTest::newRow("thousands group") << QVariant(QStringLiteral("1.500")) << 1500.0;
        QTest::newRow("words") << QVariant(QStringLiteral("mil")) << 0.0;
        QTest::newRow("empty text") << QVariant(QString()) << 0.0;
        QTest::newRow("null") << QVariant() << 0.0;
        QTest::newRow("boolean") << QVariant(true) << 0.0;
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("v"), 1}}) << 0.0;
    }
    void paraDouble() {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        // QCOMPARE on doubles allows a tiny relative difference, so parsed fractions need not
        // match bit for bit.
        QCOMPARE(DashboardSummaryLoader::paraDouble(value), expected);
    }

    // The "mais" columns describe the material with the largest quantity and the "maior" columns
    // the one with the largest value; the two can differ. Ties go to the name that sorts first.
    void destaques_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("maisMaterial");
        QTest::addColumn<double>("maisQuantidade");
        QTest::addColumn<double>("maisValor");
        QTest::addColumn<QString>("maiorMaterial");
        QTest::addColumn<double>("maiorValor");
        QTest::addColumn<bool>("temDados");
        // The text "10,5" equals the number 10.5, so the quantities tie and Alumínio wins by name.
        // Its value is 100, because totalValue goes before valor; were the 999 used, it would also
        // beat Cobre's 300 as the largest value.
        QTest::newRow("tie on quantity, comma text, value key order")
            << QByteArray(
                   "{'data': [{'material': '  Cobre  ', 'quantity': '10,5', 'valor': '300'},"
                   " {'material': 'Alumínio', 'quantity': 10.5, 'totalValue': 100, 'valor': 999}]}")
            << QStringLiteral("Alumínio") << 10.5 << 100.0 << QStringLiteral("Cobre") << 300.0 << true;
        // Both figures tie, so only the name decides. "Z" (0x5A) sorts before "c" (0x63), which
        // makes Zinco the winner; an alphabetical order that ignores case would pick cobre.
        QTest::newRow("code-unit order: capitals first")
            << QByteArray(
                   "{'data': [{'material': 'cobre', 'quantity': 5, 'total_value': 8},"
                   " {'material': 'Zinco', 'quantity': 5, 'total_value': 8}]}")
            << QStringLiteral("Zinco") << 5.0 << 8.0 << QStringLiteral("Zinco") << 8.0 << true;
        // The quantities tie under the same name, so the first element stays, with its value of
        // 10. By value there is no tie: 20 beats 10 and the second element wins.
        QTest::newRow("equal names: the earlier stays")
            << QByteArray(
                   "{'data': [{'material': 'Ferro', 'quantity': 5, 'valor': 10},"
                   " {'material': 'Ferro', 'quantity': 5, 'valor': 20}]}")
            << QStringLiteral("Ferro") << 5.0 << 10.0 << QStringLiteral("Ferro") << 20.0 << true;
        QTest::newRow("NaN never replaces")
            << QByteArray(
                   "{'data': [{'material': 'Ferro', 'quantity': 5, 'valor': 10},"
                   " {'material': 'Cobre', 'quantity': 'nan', 'valor': 'NaN'}]}")
            << QStringLiteral("Ferro") << 5.0 << 10.0 << QStringLiteral("Ferro") << 10.0 << true;
        // Every ordering comparison with NaN is false. If the first element were simply taken as
        // the best so far, 2 would never count as greater than NaN and Ferro would be lost.
        QTest::newRow("NaN first is never a best")
            << QByteArray(
                   "{'data': [{'material': 'Cobre', 'quantity': 'nan', 'valor': 'nan'},"
                   " {'material': 'Ferro', 'quantity': 2, 'valor': 3}]}")
            << QStringLiteral("Ferro") << 2.0 << 3.0 << QStringLiteral("Ferro") << 3.0 << true;
        // Names are checked before figures: 900, 800 and 700 are ignored, and Latão wins with a
        // quantity of 1.
        QTest::newRow("blank, missing and null names skipped even when largest")
            << QByteArray(
                   "{'data': [{'material': '   ', 'quantity': 900, 'valor': 900},"
                   " {'quantity': 800, 'valor': 800}, {'material': null, 'quantity': 700},"
                   " {'material': 'Latão', 'quantity': 1, 'valor': 2}]}")
            << QStringLiteral("Latão") << 1.0 << 2.0 << QStringLiteral("Latão") << 2.0 << true;
        QTest::newRow("lists and texts are not elements")
            << QByteArray(
                   "{'data': [['Cobre', 99], 'Cobre', 12, {'material': 'Inox', 'quantity': 3, 'valor': 4}]}")
            << QStringLiteral("Inox") << 3.0 << 4.0 << QStringLiteral("Inox") << 4.0 << true;
        // The name is still reported, but zero figures mean temDados() is false, so a filled-in
        // material alone does not prove there is data.
        QTest::newRow("lone zero element has no data")
            << QByteArray("{'data': [{'material': 'Papelão', 'quantity': 0, 'valor': 0}]}")
            << QStringLiteral("Papelão") << 0.0 << 0.0 << QStringLiteral("Papelão") << 0.0 << false;
        // An answer without a usable list is no error here: both highlights come back without a
        // name, with zeros and no data.
        QTest::newRow("data missing")
            << QByteArray("{'totalWeight': 10}") << QString() << 0.0 << 0.0 << QString() << 0.0 << false;
        QTest::newRow("data not a list") << QByteArray("{'data': {'material': 'Cobre'}}") << QString() << 0.0
                                         << 0.0 << QString() << 0.0 << false;
        QTest::newRow("data empty") << QByteArray("{'data': []}") << QString() << 0.0 << 0.0 << QString()
                                    << 0.0 << false;
    }
    void destaques() {
        namespace d = dashboard_summary_loader_test_detail;
        QFETCH(QByteArray, answer);
        QFETCH(QString, maisMaterial);
        QFETCH(double, maisQuantidade);
        QFETCH(double, maisValor);
        QFETCH(QString, maiorMaterial);
        QFETCH(double, maiorValor);
        QFETCH(bool, temDados);
        const auto [mais, maior] = DashboardSummaryLoader::destaquesCompra(d::j(answer.constData()));
        QCOMPARE(mais.material, maisMaterial);
        QCOMPARE(mais.quantidadeKg, maisQuantidade);
        QCOMPARE(mais.valorTotal, maisValor);
        QCOMPARE(maior.material, maiorMaterial);
        QCOMPARE(maior.valorTotal, maiorValor);
        // One expected flag serves both highlights, since in each row either both have data or
        // neither has.
        QCOMPARE(mais.temDados(), temDados);
        QCOMPARE(maior.temDados(), temDados);
    }

    // Windows end at 23:59:59 of their last day. The rows cover the month ends that are easy to
    // get wrong: 28 and 29 February, and December, where the following month lies in another year.
    void windows_data() {
        namespace d = dashboard_summary_loader_test_detail;
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("todayEnd");
        QTest::addColumn<QDateTime>("monthStart");
        QTest::addColumn<QDateTime>("monthEnd");
        QTest::newRow("ordinary day") << d::at(2026, 3, 15, 10, 30) << d::at(2026, 3, 15, 23, 59, 59)
                                      << d::at(2026, 3, 1) << d::at(2026, 3, 31, 23, 59, 59);
        QTest::newRow("last day of February")
            << d::at(2026, 2, 28, 23, 59, 59) << d::at(2026, 2, 28, 23, 59, 59) << d::at(2026, 2, 1)
            << d::at(2026, 2, 28, 23, 59, 59);
        QTest::newRow("leap February") << d::at(2028, 2, 10, 8) << d::at(2028, 2, 10, 23, 59, 59)
                                       << d::at(2028, 2, 1) << d::at(2028, 2, 29, 23, 59, 59);
        QTest::newRow("31 December") << d::at(2026, 12, 31, 0, 0, 1) << d::at(2026, 12, 31, 23, 59, 59)
                                     << d::at(2026, 12, 1) << d::at(2026, 12, 31, 23, 59, 59);
    }
    // The eight reads of one load: both endpoints, both statuses, both windows, all in flight
    // before any has answered.
    void windows() {
        namespace d = dashboard_summary_loader_test_detail;
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, todayEnd);
        QFETCH(QDateTime, monthStart);
        QFETCH(QDateTime, monthEnd);
        test::FakeClock clock(now);
        d::HeldReads held;
        DashboardSummaryLoader loader(held.reads());
        bool done = false;
        std::optional<DashboardBundle> bundle;
        // Wraps the load so the test can see when it ends without blocking on it. The lambda has a
        // name because its captures live in the lambda object, which must still exist when the
        // coroutine resumes.
        auto run = [&]() -> QCoro::Task<void> {
            bundle = co_await loader.carregar();
            done = true;
        };
        QCoro::Task<void> running = run();
        // No event loop has run yet, so all eight reads were started within the call itself. A
        // loader that awaited them one by one would show a single call here, since the gate is
        // still closed.
        QCOMPARE(held.calls.size(), 8);
        QCOMPARE(held.answered, 0);
        QSet<QString> seen;
        const QDateTime todayStart(now.date(), QTime(0, 0));
        for (const d::HeldReads::Call& c : held.calls) {
            // Start and end are both compared. On 28 February the two windows share their end, and
            // only the start, the 28th or the 1st, tells them apart.
            const bool today = c.inicio == todayStart && c.fim == todayEnd;
            const bool month = c.inicio == monthStart && c.fim == monthEnd;
            QVERIFY2(today || month,
                     qPrintable(c.inicio.toString(Qt::ISODate) + " " + c.fim.toString(Qt::ISODate)));
            // The set drops duplicates, so eight distinct entries prove that each mix of endpoint,
            // status and window was asked once.
            seen.insert(c.kind + QLatin1Char(' ') + c.status +
                        (today ? QStringLiteral(" hoje") : QStringLiteral(" mes")));
        }
        // On the last day of a month both windows are the same, so count the calls per window.
        QCOMPARE(seen.size(), todayStart == monthStart && todayEnd == monthEnd ? 4 : 8);
        // Time moves on while the reads are held, so a stamp taken at the start differs from one
        // taken at the end. In the February row the 90 seconds lead to 00:01:29 on 1 March, after
        // the windows were already chosen.
        clock.advance(90 * 1000);
        Q_EMIT held.gates[0].opened();
        QVERIFY(test::waitFor([&] { return done; }));
        QCOMPARE(held.answered, 8);
        // Stamped when both periods have arrived.
        QCOMPARE(bundle->atualizadoEm, now.addSecs(90));
        QCOMPARE(bundle->hoje.compras.valorTotal, 111.0);
    }

    // Follows raw server answers through HTTP, parsing and the bundle. Start days without an entry
    // get the server's default empty answers.
    void periodFigures() {
        namespace d = dashboard_summary_loader_test_detail;
        using test::DashboardTestServer;
        d::Harness h(d::at(2026, 3, 15, 10));
        // total_compras is null, so the total falls back to total_geral, 1500. The order count
        // arrives as text and becomes 7.
        h.server.summaries.insert(DashboardTestServer::key("2026-03-15", "purchase"),
                                  "{\"order_count\": \"7\", \"total_compras\": null, \"total_geral\": 1500}");
        // total_vendas is present and wins over total_geral, giving 980.4 and not 1. The count 2.9
        // is cut to 2.
        h.server.summaries.insert(DashboardTestServer::key("2026-03-15", "sale"),
                                  "{\"order_count\": 2.9, \"total_vendas\": \"980,40\", \"total_geral\": 1}");
        h.server.quantities.insert(DashboardTestServer::key("2026-03-15", "purchase"),
                                   "{\"totalWeight\": \"1234,5\", \"data\": [{\"material\": \"Cobre\", "
                                   "\"quantity\": 40, \"valor\": 1200}]}");
        // The sale quantities only give the sale weight, never a highlight.
        h.server.quantities.insert(DashboardTestServer::key("2026-03-15", "sale"),
                                   "{\"totalWeight\": 88, \"data\": [{\"material\": \"Ferro\", "
                                   "\"quantity\": 999, \"valor\": 9999}]}");
        h.server.summaries.insert(DashboardTestServer::key("2026-03-01", "purchase"),
                                  "{\"order_count\": 1234, \"total_compras\": \"1.234,56\"}");
        DashboardSummaryLoader loader(*h.fx.dataSource);
        const DashboardBundle b = test::await(loader.carregar());
        QCOMPARE(b.hoje.compras.valorTotal, 1500.0);
        QCOMPARE(b.hoje.compras.pedidos, qint64(7));
        QCOMPARE(b.hoje.compras.pesoKg, 1234.5);
        QCOMPARE(b.hoje.vendas.valorTotal, 980.4);
        QCOMPARE(b.hoje.vendas.pedidos, qint64(2));
        QCOMPARE(b.hoje.vendas.pesoKg, 88.0);
        QCOMPARE(b.hoje.maisComprado.material, QStringLiteral("Cobre"));
        QCOMPARE(b.hoje.maiorGasto.valorTotal, 1200.0);
        QCOMPARE(b.mes.compras.pedidos, qint64(1234));
        // The windows as the server reads them, and no user filter.
        QCOMPARE(h.requestCount(), 8);
        // Goes through every request the server recorded, not just those to the two endpoints, so
        // a stray request without these dates would fail too.
        for (const test::RecordedRequest& r : h.fx.server.requests) {
            const QString start = r.query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded);
            const QString end = r.query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded);
            QVERIFY2((start == QLatin1String("2026-03-15 00:00:00") &&
                      end == QLatin1String("2026-03-15 23:59:59")) ||
                         (start == QLatin1String("2026-03-01 00:00:00") &&
                          end == QLatin1String("2026-03-31 23:59:59")),
                     qPrintable(start + " " + end));
            QVERIFY(!r.query.hasQueryItem(QStringLiteral("usuario")));
        }
        QCOMPARE(b.mes.compras.valorTotal, 1234.56);  // the server's pt_BR form
        // No quantities were set for the month, so its default answer has an empty list and there
        // is no highlight.
        QVERIFY(!b.mes.maisComprado.temDados());
    }

    // Figures the server could not give are no zero figures: the load fails with the read's
    // sentence.
    void aServerDownFails() {
        namespace d = dashboard_summary_loader_test_detail;
        d::Harness h;
        // Applies to both endpoints, so none of the eight reads can succeed.
        h.server.status = 503;
        DashboardSummaryLoader loader(*h.fx.dataSource);
        // Stays empty if nothing is thrown, so the single check at the end catches both a load
        // that succeeds and one that fails with another text.
        QString message;
        try {
            test::await(loader.carregar());
        } catch (const ApiError& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Não foi possível consultar")), qPrintable(message));
    }

    // A list where an object belongs must make the load throw. Treating it as an object with its
    // keys missing would show zeros as if they were real figures.
    void anAnswerThatIsNotAnObjectFails() {
        DashboardSummaryLoader::Reads reads;
        reads.appliedSummary = [](QDateTime, QDateTime, QString) -> QCoro::Task<JsonObject> {
            co_return JsonObject(Json::array({1, 2}));
        };
        reads.materialQuantities = [](QDateTime, QDateTime, QString) -> QCoro::Task<JsonObject> {
            co_return JsonObject();
        };
        test::FakeClock clock;
        DashboardSummaryLoader loader(reads);
        QVERIFY_THROWS_EXCEPTION(std::exception, test::await(loader.carregar()));
    }

    // The drawers and the home route offer the dashboard only to a signed-in user with the
    // right, whatever master mark the process still holds after a sign-out.
    void entriesOfTheDashboard_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("privilegio");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("offered");
        // Where the dashboard choice leads when the dashboard is not offered: the first screen
        // the rights open (the orders here), or the desk for nobody signed in.
        QTest::addColumn<QString>("otherwise");
        QTest::newRow("gerente") << true << QStringLiteral("gerente") << false << true << QString();
        QTest::newRow("usuario without the menu")
            << true << QStringLiteral("usuario") << false << false << QStringLiteral("/sales/orders");
        // The process still holds the master mark and the orders right, but there is no user. The
        // missing user has to decide, so the route leads to the desk and not to the orders.
        QTest::newRow("nobody, master mark left")
            << false << QStringLiteral("master") << true << false << QStringLiteral("/sales");
    }
    void entriesOfTheDashboard() {
        namespace d = dashboard_summary_loader_test_detail;
        QFETCH(bool, signedIn);
        QFETCH(QString, privilegio);
        QFETCH(bool, master);
        QFETCH(bool, offered);
        QFETCH(QString, otherwise);
        // The rights are set even when nobody is signed in; that reproduces what a sign-out can
        // leave behind.
        PermissionService::setFromLogin(master, {QStringLiteral("nav.pedidos")}, true, privilegio);
        const std::optional<UserAccount> user =
            signedIn ? std::optional(d::account(privilegio)) : std::nullopt;
        auto lists = [](const QList<DrawerEntry>& entries) {
            for (const DrawerEntry& entry : entries)
                if (entry.path == QLatin1String("/sales/dashboard")) return true;
            return false;
        };
        // Both drawers and the home route are held to the same answer, so the dashboard cannot be
        // hidden in one place and reachable from another.
        QCOMPARE(lists(AppShellController::drawerEntriesFor(user)), offered);
        QCOMPARE(lists(SalesShellController::drawerEntriesFor(user)), offered);
        QCOMPARE(HomeScreenPreferences::routeFor(AppHomeScreen::dashboard, user),
                 offered ? QStringLiteral("/sales/dashboard") : otherwise);
    }

    // ---- The controller

    void aRefusedLoadSendsNothing_data() {
        QTest::addColumn<QString>("privilegio");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("usuario without the menu") << QStringLiteral("usuario") << true;
        QTest::newRow("nobody signed in") << QString() << false;
    }
    void aRefusedLoadSendsNothing() {
        namespace d = dashboard_summary_loader_test_detail;
        QFETCH(QString, privilegio);
        QFETCH(bool, signedIn);
        d::Harness h;
        // The first argument is the master mark, so in the row with nobody signed in it is true
        // and the refusal must come from the missing user.
        PermissionService::setFromLogin(!signedIn, {QStringLiteral("nav.pedidos")}, true, privilegio);
        auto controller = h.controller(signedIn ? std::optional(d::account(privilegio)) : std::nullopt);
        QVERIFY(!controller->permitido());
        test::await(controller->carregar());
        QCOMPARE(controller->state().erro, std::optional(DashboardController::textoSemPermissao()));
        // A new controller starts out as loading, so a refusal has to clear that state as well, or
        // the screen would go on waiting.
        QVERIFY(!controller->state().carregando);
        QVERIFY(!controller->state().bundle);
        // The rights are checked before any read starts; hiding the result afterwards would leave
        // 8 requests here.
        QCOMPARE(h.requestCount(), 0);
    }

    // Runs three loads on one controller: one that works, one that fails and one that works again.
    // The failure must set the error and leave the earlier figures in place.
    void aGerenteLoadsAndAFailureKeepsTheFigures() {
        namespace d = dashboard_summary_loader_test_detail;
        d::Harness h;
        h.server.summaries.insert(test::DashboardTestServer::key("2026-03-15", "purchase"),
                                  "{\"order_count\": 3, \"total_compras\": 450}");
        // The real reads, until the server's answers stop being objects.
        auto broken = std::make_shared<bool>(false);
        SalesLocalDataSource* ds = h.fx.dataSource.get();
        DashboardSummaryLoader::Reads reads;
        reads.appliedSummary = [ds, broken](QDateTime a, QDateTime b, QString s) -> QCoro::Task<JsonObject> {
            const ReadResult<JsonObject> read = co_await ds->fetchOrdersAppliedSummary(a, b, s);
            // A failed read arrives as a result value and is turned into an exception here,
            // because the reads given to the loader report failure by throwing.
            if (!read) throw ApiError(read.error());
            JsonObject answer = read.value();
            // The flag is checked after the real answer has come in, so the request itself
            // succeeds and the load fails only because the answer is a text and not an object. The
            // quantities stay valid, so one bad endpoint is enough.
            if (*broken) co_return JsonObject(Json("texto"));
            co_return answer;
        };
        reads.materialQuantities = [ds](QDateTime a, QDateTime b, QString s) -> QCoro::Task<JsonObject> {
            const ReadResult<JsonObject> read = co_await ds->fetchOrderMaterialQuantities(a, b, s);
            if (!read) throw ApiError(read.error());
            co_return read.value();
        };
        DashboardController::Services services;
        services.currentUser = [] { return std::optional(d::account(QStringLiteral("gerente"))); };
        services.reads = reads;
        DashboardController controller(std::move(services));
        QVERIFY(controller.state().carregando);  // loading at first
        test::await(controller.carregar());
        QVERIFY(!controller.state().erro);
        QCOMPARE(controller.state().bundle->hoje.compras.valorTotal, 450.0);
        QCOMPARE(controller.state().bundle->hoje.compras.pedidos, qint64(3));
        QCOMPARE(h.requestCount(), 8);
        *broken = true;
        // Created before the failing load so that its message is captured. The user sees the
        // general text, while the log line carries the cause.
        test::LogCapture log;
        test::await(controller.carregar());
        QCOMPARE(controller.state().erro, std::optional(DashboardController::textoFalha()));
        QVERIFY(!controller.state().carregando);
        // The 450 comes from the first load; the failed one must not clear or replace the bundle.
        QCOMPARE(controller.state().bundle->hoje.compras.valorTotal, 450.0);
        QVERIFY(log.contains(QStringLiteral("Dashboard: falha ao carregar: ")));
        // A retry that works clears the error.
        *broken = false;
        test::await(controller.carregar());
        QVERIFY(!controller.state().erro);
    }

    // Starts two overlapping loads and answers them in reverse order. Load 0 would bring 111 and
    // load 1 brings 222, so the total shows which one was applied.
    void onlyTheNewestLoadIsApplied() {
        namespace d = dashboard_summary_loader_test_detail;
        test::FakeClock clock(d::at(2026, 3, 15, 10));
        d::HeldReads held;
        DashboardController::Services services;
        services.currentUser = [] { return std::optional(d::account(QStringLiteral("gerente"))); };
        services.reads = held.reads();
        DashboardController controller(std::move(services));
        // Starts the load without waiting for it; its eight reads are recorded and held by the
        // time the call returns.
        controller.recarregar();
        QCOMPARE(held.calls.size(), 8);
        // F5 while the first load runs: the second one's reads wait at their own gate.
        held.load = 1;
        // The gate number had to change before this call, because each read copies it when it
        // starts. The eight reads of the first load stay at gate 0.
        controller.recarregar();
        QCOMPARE(held.calls.size(), 16);
        QVERIFY(controller.state().carregando);
        // The newer load answers first; the older one's late answers change nothing.
        Q_EMIT held.gates[1].opened();
        QVERIFY(test::waitFor([&] { return !controller.state().carregando; }));
        QCOMPARE(controller.state().bundle->hoje.compras.valorTotal, 222.0);
        Q_EMIT held.gates[0].opened();
        // All 16 reads have now passed their gates, so the old load was really answered and not
        // just left hanging.
        QVERIFY(test::waitFor([&] { return held.answered == 16; }));
        // A read counts as answered before the load awaiting it has necessarily finished. These
        // extra event rounds give the old load time to overwrite the state, if it were going to.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        QCOMPARE(controller.state().bundle->hoje.compras.valorTotal, 222.0);
        QCOMPARE(controller.state().bundle->hoje.compras.pedidos, qint64(2));
        QVERIFY(!controller.state().carregando);
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so the generated moc code is included at the
// end, where their full definitions are visible.
VK_TEST_CLASS(DashboardSummaryLoaderTest)
#include "test_dashboard_summary_loader.moc"
