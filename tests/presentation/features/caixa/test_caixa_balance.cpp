/*
 * Checks the arithmetic of the cash desk balance and the labels that show it, on plain structs
 * with no server or controller. The balance is driven by a table: availableBalance_data lists the
 * rows, and availableBalance turns each into a CashSessionStatus, an optional CashSummary and a
 * movement list for resolveAvailableCashBalance. The remaining slots call the smaller sums and the
 * label functions directly.
 */
#include "presentation/features/caixa/utils/caixa_balance.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::caixa;

// A type used as a QtTest column must be known to the meta-type system. The macro has to stay at
// global scope.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

CashMovement movement(const QString& type, double value, const QString& at = QString(),
                      const QString& status = QStringLiteral("ATIVO")) {
    CashMovement m;
    m.type = type;
    m.value = value;
    m.dateTime = at;
    m.status = status;
    return m;
}

}  // namespace

class CaixaBalanceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The streamed values must match the columns in order and in exact type, hence 0.0 instead of
    // 0 and std::optional(180.0) instead of 180.0.
    void availableBalance_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<double>("initial");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<std::optional<double>>("saldoDisponivel");
        QTest::addColumn<std::optional<double>>("saldoInicialSessao");
        QTest::addColumn<std::optional<double>>("entradasSessao");
        QTest::addColumn<std::optional<double>>("saidasSessao");
        QTest::addColumn<double>("entradasPeriodo");
        QTest::addColumn<double>("saidasPeriodo");
        QTest::addColumn<QList<CashMovement>>("movements");
        QTest::addColumn<double>("balance");
        const std::optional<double> none;
        const QString opened = QStringLiteral("2026-01-15T08:00:00");
        const QList<CashMovement> sinceOpening{movement("entrada_dinheiro", 50, "2026-01-15T09:00:00"),
                                               movement("entrada_pix", 70, "2026-01-15T09:10:00")};
        QTest::newRow("server differs") << true << 100.0 << true << std::optional(180.0) << none << none
                                        << none << 0.0 << 0.0 << QList<CashMovement>{} << 180.0;
        // The server's 100 equals the opening 100, so cash since opening is added: 100 + 50 = 150.
        // The 70 received by pix is not cash and stays out.
        QTest::newRow("server equals base, cash since opening")
            << true << 100.0 << true << std::optional(100.0) << none << none << none << 0.0 << 0.0
            << sinceOpening << 150.0;
        QTest::newRow("within a cent") << true << 100.0 << true << std::optional(100.005) << none << none
                                       << none << 0.0 << 0.0 << QList<CashMovement>{} << 100.005;
        // Opening value plus session cash in, minus session cash out: 20 + 300 - 120 = 200.
        QTest::newRow("session cash totals")
            << true << 20.0 << true << none << none << std::optional(300.0) << std::optional(120.0) << 0.0
            << 0.0 << QList<CashMovement>{} << 200.0;
        // One session total is enough to ignore the period's 999s: the missing outflow counts as
        // 0, so 20 + 300 = 320.
        QTest::newRow("session entries only") << true << 20.0 << true << none << none << std::optional(300.0)
                                              << none << 999.0 << 999.0 << QList<CashMovement>{} << 320.0;
        QTest::newRow("closed, period totals") << false << 0.0 << true << none << none << none << none
                                               << 300.0 << 120.0 << QList<CashMovement>{} << 180.0;
        QTest::newRow("closed with session base")
            << false << 0.0 << true << none << std::optional(50.0) << none << none << 0.0 << 0.0
            << QList<CashMovement>{} << 50.0;
        QTest::newRow("open, nothing in totals, cash since opening")
            << true << 10.0 << true << none << none << none << none << 0.0 << 0.0 << sinceOpening << 60.0;
        // The reversed outflow of 30 and the estorno row that matches it leave no trace in the
        // sum, so 5 remains.
        const QList<CashMovement> reversed{movement("saida_dinheiro", 30, "", "ESTORNADO"),
                                           movement("estorno_saida_dinheiro", 30),
                                           movement("entrada_dinheiro", 5)};
        QTest::newRow("before the first load")
            << false << 0.0 << false << none << none << none << none << 0.0 << 0.0 << reversed << 5.0;
        Q_UNUSED(opened);
    }
    void availableBalance() {
        QFETCH(bool, open);
        QFETCH(double, initial);
        QFETCH(bool, loaded);
        QFETCH(QList<CashMovement>, movements);
        CashSessionStatus status;
        status.hasOpenSession = open;
        status.initialBalance = initial;
        status.openedAt = QStringLiteral("2026-01-15T08:00:00");
        // Stays empty for the row with loaded false, which stands for the time before the first
        // load; the result then rests on status and movements.
        std::optional<CashSummary> summary;
        if (loaded) {
            CashSummary s;
            QFETCH(std::optional<double>, saldoDisponivel);
            QFETCH(std::optional<double>, saldoInicialSessao);
            QFETCH(std::optional<double>, entradasSessao);
            QFETCH(std::optional<double>, saidasSessao);
            QFETCH(double, entradasPeriodo);
            QFETCH(double, saidasPeriodo);
            s.saldoDisponivel = saldoDisponivel;
            s.saldoInicialSessao = saldoInicialSessao;
            s.totalEntradasDinheiroSessao = entradasSessao;
            s.totalSaidasDinheiroSessao = saidasSessao;
            s.totalEntradasDinheiro = entradasPeriodo;
            s.totalSaidasDinheiro = saidasPeriodo;
            summary = s;
        }
        QFETCH(double, balance);
        QCOMPARE(resolveAvailableCashBalance(status, summary, movements), balance);
    }

    void openSessionSumsLeaveOutEarlierMovements() {
        CashSessionStatus status;
        status.hasOpenSession = true;
        status.openedAt = QStringLiteral("2026-01-15T08:00:00");
        // The limit is inclusive: 07:59:59 is dropped, 08:00:00 counts, and a row without a time
        // counts too, giving 10 + 1 = 11 against 51 for the plain sum.
        const QList<CashMovement> rows{movement("entrada_dinheiro", 40, "2026-01-15T07:59:59"),
                                       movement("entrada_dinheiro", 10, "2026-01-15T08:00:00"),
                                       movement("entrada_dinheiro", 1, "")};
        QCOMPARE(sumMoneyMovementsFromLoadedList(rows, true), 51.0);
        QCOMPARE(sumMoneyMovementsForOpenSessionFromLoadedList(rows, status, true), 11.0);
    }

    void labels() {
        QCOMPARE(saldoDisponivelLabelUi(false, 180), QStringLiteral("R$ 180,00 (no período)"));
        QCOMPARE(saldoDisponivelLabelUi(true, 1500), QStringLiteral("R$ 1.500,00"));
        // With false, 0 is shown as a dash, while with true it is a real amount; 20 is shown even
        // with false.
        QCOMPARE(saldoInicialLabelUi(false, 0), QStringLiteral("—"));
        QCOMPARE(saldoInicialLabelUi(true, 0), QStringLiteral("R$ 0,00"));
        QCOMPARE(saldoInicialLabelUi(false, 20), QStringLiteral("R$ 20,00"));
    }

    void cashAndPeriodTotals() {
        CashSummary s;
        s.totalEntradasDinheiroSessao = 30.0;
        s.totalEntradasDinheiro = 99;
        // The session total of 30 wins over the period's 99 until it is reset. The extra
        // parentheses keep the commas of the braces from splitting the macro's arguments.
        QCOMPARE(cashTotals(s, {}), (CashFlowTotals{30, 0}));
        s.totalEntradasDinheiroSessao.reset();
        QCOMPARE(cashTotals(s, {}), (CashFlowTotals{99, 0}));
        // Of these rows the period counts 70 in and 20 out: the reversed 5 and the abertura of 100
        // belong to neither side. Without a summary, cashTotals leaves out the pix as well and
        // gives 0 and 20.
        const QList<CashMovement> rows{movement("entrada_pix", 70), movement("saida_dinheiro", 20),
                                       movement("saida_dinheiro", 5, "", "ESTORNADO"),
                                       movement("abertura", 100)};
        QCOMPARE(periodTotals(rows), (CashFlowTotals{70, 20}));
        QCOMPARE(cashTotals(std::nullopt, rows), (CashFlowTotals{0, 20}));
    }
};

VK_TEST_CLASS(CaixaBalanceTest)
#include "test_caixa_balance.moc"
