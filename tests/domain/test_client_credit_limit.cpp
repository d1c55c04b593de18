/*
 * Checks the credit limit calculation by feeding hand-made sale ages, balances and ledger entries
 * to ClientCreditLimitCalculator::compute and comparing the returned summary. The table-driven
 * test covers the limit arithmetic with no movements at all, and the remaining tests pass movement
 * lists to see which credits are still open, how payments reduce them and how their age is
 * counted. They share one fixed current time, so results do not depend on the day the tests run.
 */
#include "domain/usecases/client_credit_limit.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace client_credit_limit_test_detail {

// The strings used here carry no offset, so Qt::ISODate reads them as local time.
QDateTime at(const QString& iso) {
    return QDateTime::fromString(iso, Qt::ISODate);
}

// The sign of valor carries the direction: credits taken are negative and payments positive. An
// empty obs leaves observacao at its default instead of assigning an empty string to it.
ClientAccountEntry mv(qint64 id, const QString& tipo, double valor, const QString& when,
                      const QString& obs = QString()) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = tipo;
    e.valor = valor;
    e.dataMovimento = at(when);
    if (!obs.isEmpty()) e.observacao = obs;
    return e;
}

// Expected ages are counted back from this instant, so moving it changes the 19-day results below.
// It must stay after at(), which initialises it.
const QDateTime kNow = at(QStringLiteral("2026-03-20T15:00:00"));

}  // namespace client_credit_limit_test_detail

class ClientCreditLimitTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls bands() once for each row added here. A row's values must follow the column
    // order and match the column types exactly, which is why whole amounts are written as 1000.0
    // and not 1000.
    void bands_data() {
        QTest::addColumn<std::optional<int>>("days");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("recency");
        QTest::addColumn<double>("debtFactor");
        QTest::addColumn<double>("effective");
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("debt");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lock");
        // A bare std::nullopt would have the wrong type for the "days" column, so the missing sale
        // is held in a typed optional.
        const std::optional<int> none;
        const QString free = QStringLiteral("Sem crédito aberto");
        const QString freeLock = QStringLiteral("Este cliente possui operações de crédito em aberto.");
        // The ceiling is base × recency × debt factor: 1000 × 0.85 × 0.9 = 765, and 765 − 500
        // leaves 265 available. Any counted debt blocks the client, even below the ceiling. The
        // texts stay at their "nothing open" form because bands() passes no movements.
        QTest::newRow("45 days owing 500") << std::optional<int>(45) << -500.0 << 1000.0 << 0.85 << 0.9
                                           << 765.0 << 265.0 << 500.0 << false << true << free << freeLock;
        // 765 − 900 would be −135, but the available limit stops at 0. Passing the ceiling also
        // replaces both the status and the lock text.
        QTest::newRow("45 days owing 900 is over the ceiling")
            << std::optional<int>(45) << -900.0 << 1000.0 << 0.85 << 0.9 << 765.0 << 0.0 << 900.0 << true
            << true << QStringLiteral("Dívida acima do limite")
            << QStringLiteral(
                   "Dívida de R$ 900,00 está acima do teto de R$ 765,00. Sem crédito novo até "
                   "reduzir a dívida.");
        QTest::newRow("no sale, no debt: half the base")
            << none << 0.0 << 1000.0 << 0.5 << 1.0 << 500.0 << 500.0 << 0.0 << false << false << free
            << freeLock;
        // A client with no recorded sale gets the same factors as one whose last sale is over 90
        // days old: 1000 × 0.5 × 0.55 = 275, less the 10 owed.
        QTest::newRow("no sale, owing") << none << -10.0 << 1000.0 << 0.5 << 0.55 << 275.0 << 265.0 << 10.0
                                        << false << true << free << freeLock;
        QTest::newRow("credit balance") << std::optional<int>(3) << 200.0 << 1000.0 << 1.0 << 1.0 << 1000.0
                                        << 1000.0 << 0.0 << false << false << free << freeLock;
        // Balances less than a cent away from zero count as settled: the debt is reported as
        // exactly 0, the debt factor stays 1.0 and the client is not blocked.
        QTest::newRow("debt -0.009 is none") << std::optional<int>(3) << -0.009 << 100.0 << 1.0 << 1.0
                                             << 100.0 << 100.0 << 0.0 << false << false << free << freeLock;
        QTest::newRow("debt +0.009 is none") << std::optional<int>(3) << 0.009 << 100.0 << 1.0 << 1.0 << 100.0
                                             << 100.0 << 0.0 << false << false << free << freeLock;
        QTest::newRow("debt -0.005 is none") << std::optional<int>(3) << -0.005 << 100.0 << 1.0 << 1.0
                                             << 100.0 << 100.0 << 0.0 << false << false << free << freeLock;
        // One cent is the smallest debt that counts. With a zero base the ceiling is 0, so even
        // 0.01 is over it.
        QTest::newRow("base 0 with a debt")
            << std::optional<int>(3) << -0.01 << 0.0 << 1.0 << 1.0 << 0.0 << 0.0 << 0.01 << true << true
            << QStringLiteral("Dívida acima do limite")
            << QStringLiteral(
                   "Dívida de R$ 0,01 está acima do teto de R$ 0,00. "
                   "Sem crédito novo até reduzir a dívida.");
        struct Band {
            int days;
            double recency, debt;
        };
        // Both edges of each band are tested: 30/31, 60/61 and 90/91 days. At 61 days, for
        // example, the limit is 1000 × 0.7 × 0.75 = 525, and owing 1 leaves 524.
        for (const Band b :
             {Band{0, 1.0, 1.0}, Band{30, 1.0, 1.0}, Band{31, 0.85, 0.9}, Band{60, 0.85, 0.9},
              Band{61, 0.7, 0.75}, Band{90, 0.7, 0.75}, Band{91, 0.5, 0.55}, Band{400, 0.5, 0.55}}) {
            const double effective = 1000.0 * b.recency * b.debt;
            QTest::addRow("%d days owing 1", b.days)
                << std::optional<int>(b.days) << -1.0 << 1000.0 << b.recency << b.debt << effective
                << effective - 1.0 << 1.0 << false << true << free << freeLock;
        }
    }

    void bands() {
        QFETCH(std::optional<int>, days);
        QFETCH(double, balance);
        QFETCH(double, base);
        const auto s = ClientCreditLimitCalculator::compute(days, {}, client_credit_limit_test_detail::kNow,
                                                            42.0, balance, base);
        QFETCH(double, effective);
        QFETCH(double, available);
        QTEST(s.recencyFactor, "recency");
        QTEST(s.debtFactor, "debtFactor");
        // The products are not exact in binary, and some expected values are 0, where a relative
        // comparison is of little use. An absolute tolerance handles both, and the message prints
        // the actual value on failure.
        QVERIFY2(qAbs(s.effectiveLimit - effective) < 1e-9, qPrintable(QString::number(s.effectiveLimit)));
        QVERIFY2(qAbs(s.availableLimit - available) < 1e-9, qPrintable(QString::number(s.availableLimit)));
        QTEST(s.currentDebt, "debt");
        QTEST(s.overLimit, "overLimit");
        QTEST(s.blocked, "blocked");
        QTEST(s.statusLabel, "status");
        QTEST(s.lockMessage, "lock");
        QCOMPARE(s.baseLimit, base);
        QCOMPARE(s.largestRepaidCredit, 42.0);
        QCOMPARE(s.daysSinceLastSale, days);
        // The balance alone never creates an open operation; those come from the movements, and
        // none were passed.
        QCOMPARE(s.openOperationsCount, 0);
        QVERIFY(!s.oldestOpenDate);
    }

    void openOperationsOnlyWhileOwing() {
        namespace d = client_credit_limit_test_detail;
        const QList<ClientAccountEntry> movements{
            d::mv(1, "ADIANTAMENTO", -300, "2026-03-01T09:00:00"),
            d::mv(2, "PERMUTA", -200, "2026-03-01T09:00:00"),
            d::mv(3, "PAGAMENTO_CLIENTE", 100, "2026-03-05T10:00:00"),
        };
        // The payment names no target, so it goes to the first listed credit: 300 − 100 = 200
        // remains there, and with the untouched 200 the total of 400 matches the balance.
        const auto owing = ClientCreditLimitCalculator::compute(10, movements, d::kNow, 0, -400, 1000);
        QCOMPARE(owing.openOperationsCount, 2);
        QCOMPARE(owing.openRemainingTotal, 400.0);
        // A credit that has received any payment can no longer be deleted, hence false here and
        // true for the second one.
        const ClientOpenCreditOperation first{
            1, "ADIANTAMENTO", "emprestimo", 300, 100, 200, d::at("2026-03-01T09:00:00"), 19, false};
        const ClientOpenCreditOperation second{
            2, "PERMUTA", "permuta", 200, 0, 200, d::at("2026-03-01T09:00:00"), 19, true};
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(owing.openOperations, (QList{first, second}));
        // Equal opening dates: the first listed stays the oldest.
        QCOMPARE(owing.oldestOpenDate, d::at("2026-03-01T09:00:00"));
        QCOMPARE(owing.oldestOpenDays, 19);
        QCOMPARE(owing.statusLabel, "Adiantamento e Permuta abertos");
        QCOMPARE(owing.lockMessage, "Este cliente possui 1 adiantamento em aberto e 1 permuta em aberto.");

        // The same movements with a positive balance: the balance decides, so nothing is listed as
        // open although the entries alone would leave 400 unpaid.
        const auto inCredit = ClientCreditLimitCalculator::compute(10, movements, d::kNow, 0, 200, 1000);
        QVERIFY(inCredit.openOperations.isEmpty());
        QCOMPARE(inCredit.openOperationsCount, 0);
        QCOMPARE(inCredit.openRemainingTotal, 0.0);
        QVERIFY(!inCredit.oldestOpenDate);
        QCOMPARE(inCredit.oldestOpenDays, 0);
        QVERIFY(!inCredit.blocked);
        QCOMPARE(inCredit.statusLabel, "Sem crédito aberto");
    }

    void canDeleteAndRemainderTolerance() {
        namespace d = client_credit_limit_test_detail;
        // 1 untouched (deletable), 2 partly paid leaving 0.01, 3 paid down to 0.005 (closed).
        const QList<ClientAccountEntry> movements{
            d::mv(1, "UTILIZACAO_CREDITO", -50, "2026-03-10T08:00:00"),
            d::mv(2, "AJUSTE_NEGATIVO", -10, "2026-03-11T08:00:00"),
            d::mv(3, "ADIANTAMENTO", -10, "2026-03-12T08:00:00"),
            d::mv(4, "PAGAMENTO_CLIENTE", 9.99, "2026-03-13T08:00:00", "ref_mov:2"),
            d::mv(5, "PAGAMENTO_CLIENTE", 9.995, "2026-03-13T08:00:00", "ref_mov:3"),
        };
        // The "ref_mov:" notes tie each payment to a movement id. Movement 2 keeps 10 − 9.99 =
        // 0.01 and stays open, while movement 3 keeps 0.005, under a cent, and drops out. The
        // balance is the sum of all five entries.
        const auto s = ClientCreditLimitCalculator::compute(1, movements, d::kNow, 0, -50.015, 1000);
        QCOMPARE(s.openOperationsCount, 2);
        QCOMPARE(s.openOperations[0].movementId, 1);
        QCOMPARE(s.openOperations[0].label, "emprestimo");
        QVERIFY(s.openOperations[0].canDelete);
        QCOMPARE(s.openOperations[1].movementId, 2);
        QCOMPARE(s.openOperations[1].label, "ajuste negativo");
        QVERIFY(!s.openOperations[1].canDelete);
        QVERIFY(qAbs(s.openOperations[1].remainingAmount - 0.01) < 1e-9);
        // Cycle 3 closed on the 13th.
        QCOMPARE(s.lastSettlementDate, d::at("2026-03-13T08:00:00"));
    }

    void daysOpenNeverNegative() {
        namespace d = client_credit_limit_test_detail;
        const QList<ClientAccountEntry> movements{
            d::mv(1, "ADIANTAMENTO", -50, "2026-03-20T23:59:59"),
            d::mv(2, "ADIANTAMENTO", -50, "2026-04-02T08:00:00"),
        };
        // One credit opens later on the current day and the other in the following month. Both are
        // still listed, with their age held at 0.
        const auto s = ClientCreditLimitCalculator::compute(1, movements, d::kNow, 0, -100, 1000);
        QCOMPARE(s.openOperationsCount, 2);
        QCOMPARE(s.openOperations[0].daysOpen, 0);
        QCOMPARE(s.openOperations[1].daysOpen, 0);
        QCOMPARE(s.oldestOpenDate, d::at("2026-03-20T23:59:59"));
    }
};

VK_TEST_CLASS(ClientCreditLimitTest)
#include "test_client_credit_limit.moc"
