/*
 * Runs four fixed clients through the scoring, credit limit and payment discipline functions and
 * compares the results with a table of expected values. A fixture supplies orders, order lines,
 * account movements, a balance and a score; run() feeds them to the steps in order of dependency
 * and gathers the results in an Outcome. The first column of a table row picks the fixture by
 * index, so the rows and the fixture array must keep the same order. Ages are measured against one
 * fixed moment instead of the clock, so the results do not change with the day of the run.
 */
#include "domain/usecases/client_confidence_score.h"
#include "domain/usecases/client_credit_limit.h"
#include "domain/usecases/client_payment_discipline.h"
#include "domain/usecases/client_score_credit.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace client_score_engine_test_detail {

// The text has no offset, so it is read as local time, like the movement dates in mv(). Moving
// this date moves the orders, which are counted back from it, but not the movements, whose dates
// are written out; the expected days late would then no longer fit.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-20T15:00:00"), Qt::ISODate);

struct Fixture {
    QList<ScoreOrder> orders;
    // Keyed by the order number as text, the same text that addOrder() puts under orderNumber;
    // this is the link from an order to its lines.
    ScoreItemsByOrder items;
    QList<ClientAccountEntry> movements;
    // Negative when the client owes: an advance of -1000 and a payment of 100 leave -900. Nothing
    // here sums the movements, so a fixture must set a balance that agrees with them.
    double balance = 0.0;
    int score = 0;  // the score so far, as the engine hands it to the limit and the discipline
};

// An order of the client (id 7) `daysAgo` days before now at 10:00, with one line of `profit`.
void addOrder(Fixture& f, int number, int daysAgo, double total, double profit,
              const QString& clientId = "7") {
    ScoreOrder o;
    o.insert(QStringLiteral("orderNumber"), QString::number(number));
    o.insert(QStringLiteral("timestamp"),
             QDateTime(kNow.date().addDays(-daysAgo), QTime(10, 0)).toString(Qt::ISODate));
    o.insert(QStringLiteral("total"), total);
    o.insert(QStringLiteral("clienteId"), clientId);
    // The name does not depend on clientId, which is what makes the order of client 8 in run() one
    // of a namesake.
    o.insert(QStringLiteral("clientName"), QStringLiteral("Ana Souza"));
    f.orders.append(o);
    ScoreItem line;
    line.insert(QStringLiteral("quantidade"), 100);
    line.insert(QStringLiteral("lucro"), profit);
    f.items.insert(QString::number(number), {line});
}

// Sets what all the movements share; the term, the note and the link to an order are added by the
// fixtures. An advance has a negative valor, a repayment a positive one.
ClientAccountEntry mv(qint64 id, const QString& tipo, double valor, const QString& when) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = tipo;
    e.valor = valor;
    e.dataMovimento = QDateTime::fromString(when, Qt::ISODate);
    return e;
}

Fixture newClient() {
    Fixture f;
    addOrder(f, 100, 3, 200, 0);
    // Taken as given: the points expected for this client add up to 281, and run() does not sum
    // them. The score reaches the results only through the limit and the discipline.
    f.score = 650;
    return f;
}

Fixture steadyBuyer() {
    Fixture f;
    // The orders run from 1 to 88 days back (1 + 3 * 29), so the 90-day window holds all 30, the
    // 30-day window 10 of them (days 1 to 28) and the 15-day window 5 (days 1 to 13).
    for (int k = 0; k < 30; ++k) addOrder(f, 200 + k, 1 + 3 * k, 500, 30);
    f.score = 900;
    return f;
}

Fixture lateDebtor() {
    Fixture f;
    // Both orders are older than 30 days, so the 15-day and 30-day windows are empty and the
    // expected frequency is 0, while the 90-day window still holds them.
    addOrder(f, 300, 50, 300, 20);
    addOrder(f, 301, 45, 300, 20);
    ClientAccountEntry advance = mv(1, "ADIANTAMENTO", -1000, "2026-02-03T11:00:00");
    // The term is given only in this note, not in prazoDias, so the expected "Prazo combinado: 15
    // dias" shows that it is read from the text. From 3 February to 20 March are 45 days, 30 past
    // the term.
    advance.observacao = QStringLiteral("Vale, prazo de 15 dias");
    f.movements = {advance, mv(2, "PAGAMENTO_CLIENTE", 100, "2026-02-10T10:00:00")};
    f.balance = -900;
    f.score = 400;
    return f;
}

Fixture settledBorrower() {
    Fixture f;
    // The movements below rely on this spacing: k = 5 is 37 days back, 11 February, and k = 4 is
    // 30 days back, 18 February. Changing the start or the step would part the dates of orders
    // 5005 and 5004 from those of the movements that name them.
    for (int k = 0; k < 13; ++k) addOrder(f, 5000 + k, 2 + 7 * k, 800, 150);
    ClientAccountEntry advance = mv(1, "ADIANTAMENTO", -1000, "2026-02-01T09:00:00");
    advance.prazoDias = 20;
    ClientAccountEntry material = mv(2, "ABATIMENTO_DIVIDA", 600, "2026-02-11T11:00:00");
    material.pedidoId = 5005;
    material.tipoPedido = QStringLiteral("COMPRA");
    // 600 and 400 clear the 1000 exactly, so the balance stays at its default 0. The last part
    // comes 17 days after 1 February, 3 days inside the term of 20.
    ClientAccountEntry payment = mv(3, "PAGAMENTO_CLIENTE", 400, "2026-02-18T11:00:00");
    payment.pedidoId = 5004;
    payment.tipoPedido = QStringLiteral("COMPRA");
    f.movements = {advance, material, payment};
    f.score = 800;
    return f;
}

// What the engine gives for one client, every figure the score screen shows.
struct Outcome {
    QList<int> points;  // frequency, recency, relationship, financial, experience, recovery, behaviour
    // Financial, experience, recovery, behaviour, in that order; the other three scores give a
    // number without a text.
    QStringList details;
    int disciplineIndex = 0;
    int disciplineDelta = 0;
    QString disciplineText;
    double suggestedLimit = 0.0;
    QString limitDetail;
    QString statusLabel;
    bool blocked = false;
    double available = 0.0;
};

// Takes the fixture by value because it adds an order to it; the caller's array is const.
Outcome run(Fixture f) {
    using namespace client_score_detail;
    ContactSummary client;
    client.id = QStringLiteral("7");
    client.nome = QStringLiteral("Ana Souza");
    // Another client of the same name bought the most: never counted.
    addOrder(f, 999, 1, 99999, 9999, QStringLiteral("8"));
    QList<ScoreOrder> own;
    for (const ScoreOrder& o : f.orders)
        if (matchesClient(client, o)) own.append(o);
    const ScorePriceMap prices;
    // The lower bound keeps the 15:00 of kNow, while orders are stamped 10:00. Order 5004, exactly
    // 30 days back, thus lies five hours before the start of the 30-day window.
    const auto period = [&](int days) {
        return buildPeriodMetrics(f.items, filterOrdersInPeriod(own, kNow.addDays(-days), kNow), days,
                                  prices);
    };
    const ClientPeriodMetrics m15 = period(15), m30 = period(30), m90 = period(90);
    const std::optional<int> since = daysSinceLastSale(own, kNow);
    const int gap = maxPurchaseGapDays(own);
    const double interval = avgVisitIntervalDays(m30);
    const ScoreOrderSet set(own);
    const QList<LoanCycle> cycles = buildCreditCycles(f.movements, kNow);
    const QDateTime endOfToday(kNow.date(), QTime(23, 59, 59, 999));
    const QDateTime windowStart(kNow.date().addMonths(-12), QTime(0, 0));

    Outcome out;
    const ClientScorePoints financial =
        scoreConfidenceFinancial(endOfToday, f.movements, windowStart, f.balance);
    const ClientScorePoints experience = scoreCreditExperience(cycles, f.movements, kNow, set, f.balance);
    const ClientRecoveryHistory recovery = scoreRecoveryHistory(cycles, kNow);
    const double largest = maiorEmprestimoQuitado(cycles);
    // Must stand between the cycles and the behaviour: it needs the largest loan repaid, found in
    // the cycles, and the behaviour adjustment takes the limit it gives.
    const ClientCreditLimitSuggestion limit = calculateCreditLimit(since, gap, m30, m90, f.score, largest);
    const ClientScorePoints behaviour =
        computeBehavioralAdjustments(cycles, since, gap, kNow, interval, limit.limit, f.balance);
    out.points = {scoreOperationalFrequency(m15, m30),
                  scoreOperationalRecency(since, interval),
                  scoreConfidenceRelationship(relationshipDays(firstOrderDate(own), kNow)),
                  financial.points,
                  experience.points,
                  recovery.points,
                  behaviour.points};
    out.details = {financial.detail, experience.detail, recovery.detail, behaviour.detail};
    const auto discipline = ClientPaymentDisciplineScoring::evaluate(
        f.score, buildPaymentDisciplineInputs(cycles, m15, m30, m90, f.movements, kNow, set), kNow);
    out.disciplineIndex = discipline.index;
    out.disciplineDelta = discipline.delta;
    out.disciplineText = discipline.text;
    out.suggestedLimit = limit.limit;
    out.limitDetail = limit.detail;
    // The status gets the limit floored at 0, while suggestedLimit above keeps the figure as
    // calculated.
    const ClientCreditLimitStatus status = ClientCreditLimitCalculator::compute(
        since, f.movements, kNow, largest, f.balance, std::max(0.0, limit.limit));
    out.statusLabel = status.statusLabel;
    out.blocked = status.blocked;
    out.available = status.availableLimit;
    return out;
}

}  // namespace client_score_engine_test_detail

// Four clients worked out by hand from the scoring rules, through every step of the engine.
class ClientScoreEngineTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    QByteArray m_savedTz;

  private Q_SLOTS:
    void initTestCase() {
        // qgetenv() gives an empty array both for an unset and for an empty variable, so this flag
        // is needed to restore the right one. The variable belongs to the whole process and would
        // otherwise outlast this class.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
    }
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
    }

    void fourClients_data() {
        namespace t = client_score_engine_test_detail;
        // Values streamed into a row must follow the order and the types of these columns: a limit
        // of zero has to be written 0.0, since a plain 0 is an int and does not fit a double
        // column.
        QTest::addColumn<int>("which");
        QTest::addColumn<QList<int>>("points");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("discipline");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("limitDetail");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<double>("available");
        const QString noLoan =
            QStringLiteral("Ainda não utilizou empréstimo ou permuta — abaixo de quem já quitou crédito.");
        const QString noCredit = QStringLiteral(
            "Sem operações de crédito — 25 pts (sem prova de quitação). Índice de quitação: n/a");
        const QString calm =
            QStringLiteral("Sem atraso relevante de adiantamento nem queda anômala de ritmo.");
        const QString noDiscipline = QStringLiteral("Sem créditos para avaliar pontualidade no pagamento.");
        const QString neverRepaid =
            QStringLiteral("Limite R$ 0,00 — sem crédito já quitado (adiantamento/permuta).");

        // One order three days ago: a visit rate of 0.47 a week (36), interval 30 (recency 120).
        QTest::newRow("new") << 0 << QList<int>{36, 120, 20, 55, 25, 25, 0}
                             << QStringList{"Saldo credor (R$ 0,00)", noLoan, noCredit, calm} << 50 << 0
                             << noDiscipline << 0.0 << neverRepaid << "Sem crédito aberto" << false << 0.0;
        // Every three days for 88 days: 2.33 a week (180 after 1.05), last sale yesterday.
        QTest::newRow("steady buyer")
            << 1 << QList<int>{180, 120, 40, 55, 25, 25, 0}
            << QStringList{"Saldo credor (R$ 0,00)", noLoan, noCredit, calm} << 50 << 0 << noDiscipline << 0.0
            << neverRepaid << "Sem crédito aberto" << false << 0.0;
        // An advance of 1000 on the 3rd of February, 100 paid back, 45 days late on a 15-day term.
        QTest::newRow("late debtor")
            << 2 << QList<int>{0, 60, 40, 50, 40, 20, -65}
            << QStringList{"Saldo devedor (-R$ 900,00) • 1 abatimento(s) em 12 meses • 1 pagamento(s) em 12 meses",
                           "Em média quita ~33% do que compra • paga em ritmo 53/100 • já quitou 0 vez(es)",
                           "Pagou 0 de 1 crédito(s) já avaliáveis (0%).",
                           "adiantamento/permuta atrasado no prazo combinado • entregas recentes abaixo do ritmo "
                           "médio dos últimos 30 dias"}
            << 0 << -80
            << "Prazo combinado: 15 dias. Pagou em 45 dias (30 dia(s) após o prazo). Abate 0% do material no "
               "ciclo aberto (risco 15/15, parcial)."
            << 0.0
            << "Limite R$ 0,00 — sem crédito já quitado (adiantamento/permuta); inativo há 45 dia(s) desde a "
               "última venda."
            << "Dívida acima do limite" << true << 0.0;
        // Weekly for 86 days; an advance of 1000 on a 20-day term repaid in 17 days, 42 % by material.
        QTest::newRow("settled borrower")
            << 3 << QList<int>{113, 120, 40, 59, 58, 100, 0}
            << QStringList{"Saldo credor (R$ 0,00) • 2 abatimento(s) em 12 meses • 1 pagamento(s) em 12 meses",
                           "Em média quita ~42% do que compra • paga em ritmo 78/100 • já quitou 1 vez(es)",
                           "Pagou 1 de 1 crédito(s) já avaliáveis (100%).", calm}
            << 72 << 20
            << "Prazo combinado: 20 dias. Pagou em 17 dias (3 dia(s) antes do prazo). Abateu 42% do material "
               "trazido (risco 2/15)."
            << 548.4375
            << "Limite baseado no lucro recente e no maior valor já quitado, ajustado pela nota: R$ 548,44."
            << "Sem crédito aberto" << false << 548.4375;
    }
    void fourClients() {
        namespace t = client_score_engine_test_detail;
        QFETCH(int, which);
        QFETCH(QList<int>, points);
        QFETCH(QStringList, details);
        QFETCH(int, index);
        QFETCH(int, delta);
        QFETCH(QString, discipline);
        QFETCH(double, limit);
        QFETCH(QString, limitDetail);
        QFETCH(QString, status);
        QFETCH(bool, blocked);
        QFETCH(double, available);
        const t::Fixture fixtures[] = {t::newClient(), t::steadyBuyer(), t::lateDebtor(),
                                       t::settledBorrower()};
        const t::Outcome out = t::run(fixtures[which]);
        // A failed QCOMPARE leaves the function, so a row reports only its first mismatch; later
        // ones show once that is settled.
        QCOMPARE(out.points, points);
        QCOMPARE(out.details, details);
        QCOMPARE(out.disciplineIndex, index);
        QCOMPARE(out.disciplineDelta, delta);
        QCOMPARE(out.disciplineText, discipline);
        // Doubles are compared with a relative tolerance, so an expected 0.0 is met only by an
        // exact zero.
        QCOMPARE(out.suggestedLimit, limit);
        QCOMPARE(out.limitDetail, limitDetail);
        QCOMPARE(out.statusLabel, status);
        QCOMPARE(out.blocked, blocked);
        QCOMPARE(out.available, available);
    }
};

VK_TEST_CLASS(ClientScoreEngineTest)
#include "test_client_score_engine.moc"
