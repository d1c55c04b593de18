/*
 * Runs the client score calculation end to end against a fake HTTP server and pins its figures,
 * texts, requests and log line. Each test fills ServerClient records, hands them to serve(),
 * awaits compute() for the matching contact, then inspects the result and often the requests the
 * server recorded. The clock stands at kNow and the rows are dated through ago(), so day counts
 * and month labels stay fixed. The calculator keeps its last orders, movements and cycles in
 * static fields that outlive a test, so init() resets them. A client must be complete before
 * serve(), because the handlers answer from copies.
 */
#include "domain/errors/api_error.h"
#include "domain/usecases/client_confidence_score.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace client_score_compute_test_detail {

// Day counts are measured from this date: ago(3) is 17/03/2026, ago(10) is 10/03/2026 and ago(120)
// is 20/11/2025. Moving it shifts the expected month labels and the "20/11/2025" and "745 dia(s)"
// texts.
const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// Counts whole calendar days and sets the hour to 10:00, earlier than the 15:00 of kNow, so even
// ago(0) would not lie in the future. The text carries no zone offset, because the QDateTime is
// local.
QString ago(int days) {
    return QDateTime(kNow.date().addDays(-days), QTime(10, 0)).toString(Qt::ISODate);
}

// A QJsonDocument has an array or an object at its root, so the value is sorted into one of the
// two. Whatever is not an array goes through toObject(), which turns a number, a text or null into
// {}.
QByteArray compact(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

QJsonObject order(const QString& number, int daysAgo, double total, const QString& clientId,
                  const QString& name) {
    return QJsonObject{{"orderNumber", number},
                       {"timestamp", ago(daysAgo)},
                       {"total", total},
                       {"clienteId", clientId},
                       {"clientName", name}};
}

// `valor` is signed: an advance is negative and a payment positive. `saldo` is the balance after
// the movement, so consecutive rows have to add up: -300, then +200, gives -100.
QJsonObject movement(int id, const QString& tipo, double valor, int daysAgo, double saldo) {
    return QJsonObject{{"id", id},
                       {"tipo_movimento", tipo},
                       {"valor", valor},
                       {"data_movimento", ago(daysAgo)},
                       {"saldo_apos", saldo}};
}

// What the fake server answers for one client.
struct ServerClient {
    // serve() looks a client up by this id, both as the key in the path and as cliente_id in the
    // query, so it must equal the id that contact() hands to the calculator.
    QString id;
    QString name;
    QJsonArray orders;
    QJsonObject items;  // order number to its lines
    QJsonObject statement;
    int statementStatus = 200;
    QJsonObject detail;
    int detailStatus = 200;
    QJsonObject profile;
    // By default the credit profile is not found, which the calculator takes as "no server model"
    // and not as a failure. A test that wants a model sets 200 and fills `profile`.
    int profileStatus = 404;
};

// Ana (id 7): three purchases, the last three days ago, and an advance half paid back.
ServerClient ana() {
    ServerClient c;
    c.id = "7";
    c.name = "Ana Souza";
    // Orders 100 and 101 lie inside the 90-day window and 102 outside it. The 110 days between 102
    // and 101 are the long gap that keeps the local limit at 0.
    c.orders = {order("100", 3, 500, "7", "Ana Souza"), order("101", 10, 300, "7", "Ana Souza"),
                order("102", 120, 200, "7", "Ana Souza")};
    // These lines add up to the expected profit: 50 as stated for order 100, plus 200 × (3.00 -
    // 2.20) = 160 for order 101, 210 in all. The volume is 100 + 200 = 300 kg, with one quantity
    // sent as text to cover that form too.
    c.items = QJsonObject{
        {"100", QJsonArray{QJsonObject{{"quantidade", 100}, {"lucro", 50}}}},
        // No own profit: the catalogue's sale price of M1 (3.00) less the line's 2.20.
        {"101", QJsonArray{QJsonObject{{"quantidade", "200"}, {"materialId", "M1"}, {"valor", 2.2}}}}};
    // The balance agrees with the last movement: 300 advanced on 01/02/2026, 200 paid on
    // 20/02/2026, 100 still owed. That leaves one open cycle.
    c.statement = QJsonObject{{"saldoContaCorrente", -100},
                              {"movimentos", QJsonArray{movement(1, "ADIANTAMENTO", -300, 47, -300),
                                                        movement(2, "PAGAMENTO_CLIENTE", 200, 28, -100)}}};
    // The 2020 date gives way to the first dated order, so the relationship criterion counts 120
    // days from 20/11/2025. A client-since date decides only when the orders have no dates, as
    // undatedOrdersFallBackToClientSince shows.
    c.detail = QJsonObject{{"id", "7"}, {"nome", "Ana Souza"}, {"cliente_desde", "2020-01-01"}};
    return c;
}

// Bia (id 8): one purchase and no credit at all.
ServerClient bia() {
    ServerClient c;
    c.id = "8";
    c.name = "Bia Lima";
    c.orders = {order("200", 1, 80, "8", "Bia Lima")};
    c.statement = QJsonObject{{"saldoContaCorrente", 0}, {"movimentos", QJsonArray{}}};
    c.detail = QJsonObject{{"id", "8"}, {"nome", "Bia Lima"}};
    return c;
}

// Serves each client under its own key, and the catalogue.
void serve(DataSourceFixture& fx, const QList<ServerClient>& clients) {
    // The list is captured by value and `find` is copied into the handlers, which outlive this
    // call. Changing a ServerClient after serve() therefore does not reach the server; calling
    // serve() again does.
    const auto find = [clients](const QString& id) -> std::optional<ServerClient> {
        for (const ServerClient& c : clients)
            if (c.id == id) return c;
        return std::nullopt;
    };
    fx.server.on("GET", "/api/clients/*", [find](const RecordedRequest& r) {
        const QStringList parts = r.path.split('/');  // "", "api", "clients", key, ...
        // "/api/clients/7/credito/perfil" has "7" as part 3, and the parts from 4 on join back to
        // "credito/perfil". For "/api/clients/7" nothing is left over, which selects the register.
        const std::optional<ServerClient> c = find(parts.value(3));
        if (!c) return FakeResponse::json(404, "{}");
        const QString rest = parts.mid(4).join('/');
        if (rest.isEmpty()) return FakeResponse::json(c->detailStatus, compact(c->detail));
        if (rest == "credito/perfil") return FakeResponse::json(c->profileStatus, compact(c->profile));
        if (rest == "account-current") return FakeResponse::json(c->statementStatus, compact(c->statement));
        return FakeResponse::json(404, "{}");
    });
    // The client list answers with an error, so a calculation that fell back to searching it would
    // get nothing useful. detailFailureDoesNotStopTheScore checks that it is not even asked.
    fx.server.on("GET", "/api/clients", [](const RecordedRequest&) { return FakeResponse::json(500, "{}"); });
    fx.server.on("GET", "/api/orders", [find](const RecordedRequest& r) {
        // Only the client filter of the query is looked at. An unknown id gets an empty list with
        // status 200, the same answer as for a client who has never bought.
        const std::optional<ServerClient> c = find(r.query.queryItemValue("cliente_id"));
        return FakeResponse::json(200, c ? compact(c->orders) : QByteArray("[]"));
    });
    // The request body is ignored: the lines of all served clients come back whatever numbers were
    // asked for. A wrong selection is caught in clientWithOrders, which compares the recorded
    // body. Order numbers must differ between clients, since a repeated key would overwrite the
    // earlier lines.
    fx.server.on("POST", "/api/orders/items-batch", [clients](const RecordedRequest&) {
        QJsonObject all;
        for (const ServerClient& c : clients)
            for (auto it = c.items.begin(); it != c.items.end(); ++it) all.insert(it.key(), it.value());
        return FakeResponse::json(200, compact(all));
    });
    fx.server.onJson("GET", "/api/orders/*", 200, "[]");
    // The two prices differ so that a mix-up shows: with 2 instead of 3, order 101 would lose 200
    // × 0.20 = 40 rather than earn 160.
    fx.server.onJson("GET", "/api/materials", 200,
                     compact(QJsonArray{QJsonObject{
                         {"id", "M1"}, {"code", "C1"}, {"name", "Cobre"}, {"salePrice", 3}, {"price", 2}}}));
}

// Leaves the other fields of the summary at their defaults, the balance included; balanceFallback
// sets that one itself.
ContactSummary contact(const ServerClient& c) {
    ContactSummary s;
    s.id = c.id;
    s.nome = c.name;
    return s;
}

// The method and path of every request, with the query left out.
QStringList paths(const DataSourceFixture& fx) {
    QStringList out;
    // Requests are listed in the order they were recorded, so comparing the whole list also checks
    // their sequence.
    for (const RecordedRequest& r : fx.server.requests) out.append(r.method + ' ' + r.path);
    return out;
}

}  // namespace client_score_compute_test_detail

class ClientConfidenceScoreComputeTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    // qgetenv() returns an empty array for an unset variable as well as for an empty one. m_hadTz
    // keeps the two apart and decides between restoring and unsetting.
    QByteArray m_savedTz;

  private Q_SLOTS:
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        // Local times are then taken in one zone, whatever the host is set to.
        qputenv("TZ", "America/Sao_Paulo");
    }
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
    }
    // Qt Test calls this before each test function and each data row. Without it the static fields
    // filled by one run would still be there in the next.
    void init() { ClientConfidenceScoreCalculator::resetLastForTests(); }

    // The score reads an order's lines from the items batch, never from the list page: rows
    // that carry item lines of their own give the same score, figures and orders.
    void theRowsItemLinesDoNotChangeTheScore() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        // Each run gets its own server and a reset calculator, so the two results can differ only
        // through the client's rows.
        const auto computed = [](const t::ServerClient& client) {
            ClientConfidenceScoreCalculator::resetLastForTests();
            DataSourceFixture fx;
            fx.signIn();
            t::serve(fx, {client});
            return vk::test::await(
                ClientConfidenceScoreCalculator::compute(t::contact(client), *fx.dataSource));
        };
        t::ServerClient withLines = t::ana();
        // toObject() returns a copy, so the changed object has to be assigned back through the
        // reference for the array to see it. The figures are far from those of the batch: reading
        // 9999 instead of 100 would move volume and profit.
        for (QJsonValueRef row : withLines.orders) {
            QJsonObject o = row.toObject();
            o.insert("items",
                     QJsonArray{QJsonObject{{"quantidade", 9999}, {"lucro", "12,5"}, {"materialId", "M1"}},
                                QJsonObject{{"quantity", 1.5}, {"valor", 0}}});
            row = o;
        }
        const ClientConfidenceScoreResult plain = computed(t::ana());
        const ClientConfidenceScoreResult lined = computed(withLines);
        // Keeps the comparisons below from passing on two empty results.
        QVERIFY(plain.score > 0);
        QCOMPARE(plain.orders.size(), 3);
        QCOMPARE(lined.score, plain.score);
        QCOMPARE(lined.criteria, plain.criteria);
        // Since the plain rows have no "items" key, equality also shows that the added key is not
        // carried into the result's orders.
        QCOMPARE(lined.orders, plain.orders);
        QVERIFY(lined == plain);
    }

    // The reference case, in which Ana has orders, a statement and no server model. The other
    // tests change one part of this setup and check only what that part affects.
    void clientWithOrders() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        const t::ServerClient ana = t::ana();
        t::serve(fx, {ana});
        vk::test::LogCapture log;
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));

        QCOMPARE(t::paths(fx),
                 (QStringList{"GET /api/clients/7", "GET /api/orders", "GET /api/clients/7/credito/perfil",
                              "POST /api/orders/items-batch", "GET /api/materials",
                              "GET /api/clients/7/account-current"}));
        // This position and the two read next (5 and 3) rely on the sequence just compared.
        const RecordedRequest& materials = fx.server.requests.at(4);
        QCOMPARE(materials.query.queryItemValue("limit"), QStringLiteral("2000"));
        QCOMPARE(fx.server.requests.at(5).query.queryItemValue("limit"), QStringLiteral("500"));
        // Only the orders of the last 90 days have their lines asked for.
        QCOMPARE(fx.server.requests.at(3).body, QByteArray(R"({"order_numbers":["100","101"]})"));

        QCOMPARE(r.criteria.size(), 12);
        using Row = std::tuple<QString, int, QString>;  // title, max, group
        // The checks below index into this order. The maxima add up: 180 + 180 + 120 + 120 = 600
        // for "Parte por movimento" and 120 + 80 + 100 + 100 = 400 for "Parte por confiança",
        // which are the maxima of the last two rows. The two "Ajuste fino" rows stay outside both
        // sums.
        const QList<Row> expected{
            {"Com que frequência compra", 180, "Parte por movimento"},
            {"Lucro (90 dias)", 180, "Parte por movimento"},
            {"Volume comprado (90 dias)", 120, "Parte por movimento"},
            {"Há quanto tempo comprou pela última vez", 120, "Parte por movimento"},
            {"Tempo de relacionamento", 120, "Parte por confiança"},
            {"Histórico financeiro", 80, "Parte por confiança"},
            {"Experiência de crédito", 100, "Parte por confiança"},
            {"Histórico de quitação", 100, "Parte por confiança"},
            {"Uso atual do crédito", 40, "Ajuste fino"},
            {"Pontualidade e abatimento", 40, "Ajuste fino"},
            {"Nota por compras recentes", 600, "Pesa mais na nota"},
            {"Nota por confiança no crédito", 400, "Pesa menos na nota"},
        };
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(r.criteria[i].title, std::get<0>(expected[i]));
            QCOMPARE(r.criteria[i].maxPoints, std::get<1>(expected[i]));
            QCOMPARE(r.criteria[i].group, std::get<2>(expected[i]));
        }
        // Two visit days in 15 days (0.93 a week, 108 points), a profit of 210 (55), 300 kg (48),
        // three days since the last sale on a 30-day rhythm (120).
        QCOMPARE(r.criteria[0].detail,
                 QStringLiteral("0,9 visitas/sem (15d) • 0,5 visitas/sem (30d) • 2 dia(s) "
                                "distintos em 90d"));
        // The visit rates divide distinct days by the window in weeks: 2 / (15 / 7) = 0.93, shown
        // as 0,9, and 2 / (30 / 7) = 0.47, shown as 0,5. Order 102 is 120 days old and so not
        // among the days counted in 90.
        QCOMPARE(r.criteria[0].points, 108);
        QCOMPARE(r.criteria[1].detail, QStringLiteral("R$ 210,00"));
        QCOMPARE(r.criteria[1].points, 55);
        QCOMPARE(r.criteria[2].detail, QStringLiteral("300,00 kg"));
        QCOMPARE(r.criteria[2].points, 48);
        QCOMPARE(r.criteria[3].detail, QStringLiteral("3 dia(s) desde a última venda"));
        QCOMPARE(r.criteria[3].points, 120);
        QCOMPARE(r.criteria[4].detail, QStringLiteral("120 dia(s) desde o primeiro pedido (20/11/2025)"));
        QCOMPARE(r.criteria[4].points, 70);
        QCOMPARE(r.criteria[5].detail,
                 QStringLiteral("Saldo devedor (-R$ 100,00) • 1 abatimento(s) em 12 meses • 1 "
                                "pagamento(s) em 12 meses"));
        QCOMPARE(r.criteria[5].points, 54);
        // A plain sum of the first four criteria, 331. The commercial index further down is the
        // same sum as a share of its maximum: 331 / 600 = 55%.
        QCOMPARE(r.criteria[10].points, 108 + 55 + 48 + 120);
        QVERIFY(r.criteria[11].points >= 0 && r.criteria[11].points <= 400);
        // The published score is the anti-inflation one, not the sum of the two partial scores
        // above.
        QCOMPARE(r.score, r.antiInflation.score);
        QVERIFY(!r.antiInflation.provisional);  // four months of history

        // No server model: the local limit is in force (blocked by a gap of 110 days).
        QVERIFY(!r.hasServerModel);
        QVERIFY(!r.creditProfile);
        QCOMPARE(r.legacyLimit, 0.0);
        QCOMPARE(r.executiveSummary.limit, 0.0);
        QCOMPARE(r.executiveSummary.balance, -100.0);
        // The debt is the negative balance with its sign turned: -100 means 100 owed.
        QCOMPARE(r.executiveSummary.currentDebt, 100.0);
        QCOMPARE(r.financialExposure.status, ClientExposureStatus::creditoEmAtraso);
        QCOMPARE(r.financialHealth.openCycles, 1);
        QCOMPARE(r.financialHealth.daysSinceLastPurchase, std::optional<int>(3));
        QVERIFY(r.commercialIndex);
        QCOMPARE(r.commercialIndex->value, 55);  // 331 of 600
        QCOMPARE(r.recommendation.level, ClientRecommendationLevel::naoRecomendado);
        QCOMPARE(r.recommendation.reasons.size(), 4);

        // The twelve months of the chart: November and March orders, the February advance.
        QStringList months;
        // Months with neither an order nor a movement get no entry, so December and January are
        // missing. February is there through its movements alone, as no order falls in it.
        for (const ClientEvolutionPeriod& p : r.evolution) months.append(p.label);
        QCOMPARE(months, (QStringList{"11/2025", "02/2026", "03/2026"}));
        // March holds orders 100 and 101: 500 + 300.
        QCOMPARE(r.evolution.last().totalPurchased, 800.0);
        QCOMPARE(r.evolution.last().profit, 0.0);  // the orders carry no profit estimate
        QCOMPARE(r.evolutionOrders.size(), 3);

        QCOMPARE(r.orders.size(), 3);
        QCOMPARE(r.movements.size(), 2);
        QCOMPARE(r.weightedCycles.size(), 1);
        // The static copies must match the result just returned, so a reader of them sees the same
        // run.
        QCOMPARE(ClientConfidenceScoreCalculator::lastPurchaseOrders, r.orders);
        QCOMPARE(ClientConfidenceScoreCalculator::lastMovimentos, r.movements);
        QCOMPARE(ClientConfidenceScoreCalculator::lastWeightedCycles, r.weightedCycles);

        QString line;
        // Keeps the last matching line, should there be more than one.
        for (const QString& l : log.lines())
            if (l.startsWith("[ScoreCliente]")) line = l;
        // Score, classification, reliability and basis text are taken from the result, so this
        // checks that the log agrees with it. The months, the gap and the limits are fixed text.
        // What follows the dash is checked only by its ending.
        const QString prefix =
            QStringLiteral("[ScoreCliente] nome=Ana Souza id=7 nota=") + QString::number(r.score) +
            " class=" + r.antiInflation.classification +
            " formacao=false confiab=" + r.antiInflation.reliability.levelLabel() + ' ' +
            QString::number(r.antiInflation.reliability.percentage) +
            "% pesoCredito=0.70 histMeses=4 "
            "gapMax=110d limite=0.00 limiteLegado=0.00 limiteV2=false maiorQuitado=0.00 ctx=" +
            r.antiInflation.basisText + " limiteDetalhe=Limite R$ 0,00 — ";
        QVERIFY2(line.startsWith(prefix), qPrintable(line + "\n" + prefix));
        QVERIFY(line.endsWith("ausência longa de 110 dia(s) no histórico de compras."));
    }

    void limitInForce_data() {
        // `status` and `profile` are what the credit profile request answers; the other columns
        // are the outcome. Ana's local limit is 0 in each row, so a model limit of 0 is told apart
        // from "no model" by the flag and the detail text, not by the amount.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<bool>("model");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("detail");
        QTest::newRow("model limit 0 holds")
            << 200
            << QByteArray(R"({"algoritmoVersao":"v2.3","limites":{"calculadoV2":0,"calculadoLegado":900}})")
            << true << 0.0 << "Limite modelo v2 (v2.3). Referencia legado: R$ 0,00.";
        // The limit comes as text with a decimal comma and must be read as 1500.5.
        QTest::newRow("model limit") << 200
                                     << QByteArray(
                                            R"({"algoritmoVersao":"v2","limites":{"calculadoV2":"1500,5"}})")
                                     << true << 1500.5
                                     << "Limite modelo v2 (v2). Referencia legado: R$ 0,00.";
        QTest::newRow("no model") << 404 << QByteArray("{}") << false << 0.0 << "Limite R$ 0,00 — ";
    }
    void limitInForce() {
        namespace t = client_score_compute_test_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, profile);
        QFETCH(double, limit);
        QFETCH(QString, detail);
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::ServerClient ana = t::ana();
        ana.profileStatus = status;
        ana.profile = QJsonDocument::fromJson(profile).object();
        t::serve(fx, {ana});
        vk::test::LogCapture log;
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));
        QTEST(r.hasServerModel, "model");
        QCOMPARE(r.executiveSummary.limit, limit);
        QCOMPARE(r.recommendation.suggestedLimit, limit);
        // The 900 sent as calculadoLegado in the first row does not show up here: for a client
        // with orders the legacy limit is the local one, held at 0 by the 110-day gap. Without
        // orders the server's value does come through, as clientWithoutOrders shows with 350.
        QCOMPARE(r.legacyLimit, 0.0);
        QVERIFY(log.contains("limite=" + QString::number(limit, 'f', 2) + " limiteLegado=0.00"));
        QVERIFY(log.contains(" limiteDetalhe=" + detail));
    }

    // The rows walk down the order of preference: statement, register, summary row, then 0. In the
    // first row all three sources are present and the statement's -100 wins. "-" and NaN mark an
    // absent value, as the columns have plain types.
    void balanceFallback_data() {
        QTest::addColumn<int>("statementStatus");
        QTest::addColumn<QString>("detailBalance");  // "-": absent
        QTest::addColumn<double>("summaryBalance");  // NaN: absent
        QTest::addColumn<double>("balance");
        // Without an account (404) the register's balance stands in, then the row's.
        QTest::newRow("statement") << 200 << "-250,5" << -40.0 << -100.0;
        QTest::newRow("detail with a comma") << 404 << "-250,5" << -40.0 << -250.5;
        QTest::newRow("unreadable detail, the summary") << 404 << "abc" << -40.0 << -40.0;
        QTest::newRow("nothing") << 404 << "-" << qQNaN() << 0.0;
    }
    void balanceFallback() {
        namespace t = client_score_compute_test_detail;
        QFETCH(int, statementStatus);
        QFETCH(QString, detailBalance);
        QFETCH(double, summaryBalance);
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::ServerClient ana = t::ana();
        ana.statementStatus = statementStatus;
        if (detailBalance != "-") ana.detail.insert("saldo_conta_corrente", detailBalance);
        t::serve(fx, {ana});
        ContactSummary client = t::contact(ana);
        if (!qIsNaN(summaryBalance)) client.saldoContaCorrente = summaryBalance;
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(client, *fx.dataSource));
        QTEST(r.executiveSummary.balance, "balance");
        // A 404 means there is no account, so the score is still given, only without movements or
        // cycles. A 500 or 503 on the same request raises an error, as the next test shows.
        if (statementStatus != 200) {
            QVERIFY(r.movements.isEmpty());
            QVERIFY(r.weightedCycles.isEmpty());
        }
    }

    // The credit model decides the limit and the movements score the history: either one that
    // could not be read gives no score, never the local limit or a history without movements.
    void unreadModelOrAccountGivesNoScore_data() {
        QTest::addColumn<int>("profileStatus");
        QTest::addColumn<int>("statementStatus");
        QTest::addColumn<QString>("said");
        const QString profile =
            QStringLiteral("Não foi possível consultar o perfil de crédito do cliente. Tente novamente.");
        const QString account =
            QStringLiteral("Não foi possível consultar o extrato do cliente. Tente novamente.");
        // The account rows keep the profile at 404, which counts as "no model" and lets the
        // calculation go on to the statement. The two messages tell which read failed.
        QTest::newRow("model 500") << 500 << 200 << profile;
        QTest::newRow("model 503") << 503 << 200 << profile;
        QTest::newRow("account 500") << 404 << 500 << account;
        QTest::newRow("account 503") << 404 << 503 << account;
    }
    void unreadModelOrAccountGivesNoScore() {
        namespace t = client_score_compute_test_detail;
        QFETCH(int, profileStatus);
        QFETCH(int, statementStatus);
        QFETCH(QString, said);
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::ServerClient ana = t::ana();
        ana.profileStatus = profileStatus;
        ana.statementStatus = statementStatus;
        t::serve(fx, {ana});
        // Stays empty if nothing is thrown, so a score given by mistake fails the comparison just
        // as a wrong message does.
        QString failure;
        try {
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));
        } catch (const ApiError& e) {
            failure = e.message();
        }
        QCOMPARE(failure, said);
    }

    void clientWithoutOrders() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::ServerClient ana = t::ana();
        // Without orders the calculation takes a shorter way: a single fixed criterion, with the
        // money figures taken from the credit profile.
        ana.orders = {};
        ana.profileStatus = 200;
        ana.profile = QJsonObject{
            {"limites", QJsonObject{{"calculadoV2", 700}, {"calculadoLegado", 350}}},
            {"indicadores",
             QJsonObject{{"exposicaoFinanceira", 120}, {"maiorCreditoQuitado", 400}, {"saldoAtual", -120}}}};
        t::serve(fx, {ana});
        // Seeds the static field after init() has reset it, so that finding it empty at the end
        // proves that this path clears it too.
        ClientConfidenceScoreCalculator::lastMovimentos = {ClientAccountEntry()};
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));

        // Both passes over the orders, and no statement, items or materials.
        QCOMPARE(t::paths(fx), (QStringList{"GET /api/clients/7", "GET /api/orders", "GET /api/orders",
                                            "GET /api/clients/7/credito/perfil"}));
        QCOMPARE(r.criteria, (QList<ClientScoreCriterion>{
                                 {"Sem histórico de compras", 50, 50,
                                  "Nenhum pedido de compra registrado. Nao ha como avaliar frequencia, "
                                  "lucro ou volume. Limite sugerido: R$ 0,00.",
                                  "Cliente novo"}}));
        QCOMPARE(r.score, 18);
        QCOMPARE(r.antiInflation.classification, QStringLiteral("Nota provisória"));
        // The 700, 120, 400 and -120 are the profile's figures. The balance is not the -100 of
        // Ana's statement, which is not asked for here.
        QCOMPARE(r.executiveSummary, (ClientExecutiveSummary{700, 120, 0, 400, 0, 0, -120}));
        QCOMPARE(r.financialHealth, ClientFinancialHealth());
        QCOMPARE(r.financialExposure.label, QStringLiteral("Sem credito aberto"));
        QCOMPARE(r.financialExposure.emoji, QStringLiteral("🟢"));
        QVERIFY(r.evolution.isEmpty());
        QCOMPARE(r.disciplineIndex, (ClientDisciplineIndex{0, "Sem dados", "🟡"}));
        QVERIFY(!r.commercialIndex);
        QCOMPARE(r.recommendation.headline, QStringLiteral("Melhor não liberar crédito agora"));
        QCOMPARE(r.recommendation.reasons,
                 (QList<ClientRecommendationReason>{{false, "Nenhum pedido de compra registrado"}}));
        QCOMPARE(r.legacyLimit, 350.0);
        QVERIFY(r.hasServerModel);
        QVERIFY(ClientConfidenceScoreCalculator::lastMovimentos.isEmpty());
        QVERIFY(ClientConfidenceScoreCalculator::lastWeightedCycles.isEmpty());
    }

    // Lines without their own profit are priced from the catalogue: with it unread no score is
    // given (the tab shows its error); once the server answers the score comes.
    void unreadCatalogueGivesNoScore() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        const t::ServerClient ana = t::ana();
        t::serve(fx, {ana});
        // Registered after serve(), so this answer takes the place of the catalogue served there.
        // Calling serve() again further down puts the good one back.
        fx.server.onJson("GET", "/api/materials", 503, "{}");
        vk::test::LogCapture log;
        QVERIFY_THROWS_EXCEPTION(ApiError, vk::test::await(ClientConfidenceScoreCalculator::compute(
                                               t::contact(ana), *fx.dataSource)));
        // The error ends the calculation at the catalogue, so the statement, which comes next in
        // the sequence, is not requested.
        QVERIFY(!t::paths(fx).contains("GET /api/clients/7/account-current"));

        t::serve(fx, {ana});
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));
        QCOMPARE(r.criteria.size(), 12);
    }

    void detailFailureDoesNotStopTheScore() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::ServerClient ana = t::ana();
        // Unlike the credit profile, the statement and the catalogue, the register may fail with a
        // 500 and the full set of criteria is still computed.
        ana.detailStatus = 500;
        t::serve(fx, {ana});
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));
        QCOMPARE(r.criteria.size(), 12);
        // A register that could not be read is not stood in for by a search.
        QVERIFY(!t::paths(fx).contains("GET /api/clients"));
    }

    void undatedOrdersFallBackToClientSince() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::ServerClient ana = t::ana();
        QJsonArray undated;
        for (const auto& o : ana.orders) {
            QJsonObject copy = o.toObject();
            copy.remove("timestamp");
            undated.append(copy);
        }
        ana.orders = undated;
        // Read day first: 5 March 2024 is 730 + 15 = 745 days before 20 March 2026. Read month
        // first it would be 3 May, 686 days.
        ana.detail.insert("cliente_desde", "05/03/2024");
        t::serve(fx, {ana});
        const ClientConfidenceScoreResult r =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));
        // An order without a date cannot be placed in the 90-day window, so no lines are
        // requested.
        QVERIFY(fx.server.requestsTo("POST", "/api/orders/items-batch").isEmpty());
        QCOMPARE(r.criteria[0].points, 0);
        QCOMPARE(r.criteria[3].detail, QStringLiteral("Sem data de venda identificada"));
        QCOMPARE(r.criteria[4].detail, QStringLiteral("745 dia(s) desde o primeiro pedido (05/03/2024)"));
    }

    void twoClientsNeverMix() {
        namespace t = client_score_compute_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        const t::ServerClient ana = t::ana(), bia = t::bia();
        t::serve(fx, {ana, bia});
        const ClientConfidenceScoreResult first =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(ana), *fx.dataSource));
        // Runs on the same server and the same static fields, without a reset in between. Ana's
        // movements and cycles must be replaced by Bia's empty ones, not kept or added to.
        const ClientConfidenceScoreResult second =
            vk::test::await(ClientConfidenceScoreCalculator::compute(t::contact(bia), *fx.dataSource));
        QCOMPARE(first.orders.size(), 3);
        QCOMPARE(first.movements.size(), 2);
        QCOMPARE(first.weightedCycles.size(), 1);
        QCOMPARE(second.orders.size(), 1);
        QCOMPARE(second.orders.first().value("orderNumber").toString(), QStringLiteral("200"));
        QVERIFY(second.movements.isEmpty());
        QVERIFY(second.weightedCycles.isEmpty());
        QCOMPARE(ClientConfidenceScoreCalculator::lastPurchaseOrders, second.orders);
        QVERIFY(ClientConfidenceScoreCalculator::lastMovimentos.isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would not be linked in.
VK_TEST_CLASS(ClientConfidenceScoreComputeTest)
#include "test_client_confidence_score_compute.moc"
