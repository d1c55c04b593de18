/*
 * Checks the rules that turn cash receivables into what a screen shows: search terms, totals,
 * overdue marks, labels, dates, icons and payment ids. Qt Test calls a slot once per row of the
 * table built by its namesake ending in _data, and QFETCH and QTEST read the columns of that row
 * by name. The current day goes into the rules as an argument, so the results do not depend on the
 * machine's clock. No state passes from one slot to another, so they can be reordered or run
 * singly.
 */
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::caixa_recebimentos;

namespace test_caixa_recebimentos_rules_detail {

// Fields not named here keep their default values, so a test that needs paymentId or
// lastPaymentDate builds its own CashReceivable. With the defaults a row is receivable and owes
// nothing, which lets the overdue tests pass just a status and a due date.
CashReceivable row(const QString& status, const QString& due, bool canReceive = true, double pending = 0.0) {
    CashReceivable r;
    r.status = status;
    r.dueDate = due;
    r.canReceive = canReceive;
    r.valorPendente = pending;
    return r;
}

}  // namespace test_caixa_recebimentos_rules_detail

// Q_OBJECT inside a .cpp file needs the .moc include at the end of that file; without it the class
// has no meta-object code and the build fails at link time.
class CaixaRecebimentosRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The text ends up as a client name or as a sale number, never both in these rows, and blank
    // text fills neither. The surrounding spaces are dropped first, so " 4021 " becomes the number
    // 4021.
    void searchSplit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("number");
        QTest::newRow("blanks") << QStringLiteral("   ") << QString() << QString();
        QTest::newRow("digits") << QStringLiteral(" 4021 ") << QString() << QStringLiteral("4021");
        // A single letter turns the whole text into a name: 4021a is not cut down to the number
        // 4021.
        QTest::newRow("digits then a letter")
            << QStringLiteral("4021a") << QStringLiteral("4021a") << QString();
        QTest::newRow("name with digits")
            << QStringLiteral("Sucata 2000") << QStringLiteral("Sucata 2000") << QString();
        QTest::newRow("name") << QStringLiteral("  João ") << QStringLiteral("João") << QString();
        // QChar::isDigit accepts these characters too, so the rule has to test for 0 to 9 itself.
        // Otherwise this text would be sent as a sale number.
        QTest::newRow("arabic-indic digits are not a number")
            << QStringLiteral("\u0661\u0662") << QStringLiteral("\u0661\u0662") << QString();
    }
    void searchSplit() {
        QFETCH(QString, text);
        const SearchQuery q = resolveSearchQuery(text);
        QTEST(q.clientName, "client");
        QTEST(q.saleNumber, "number");
    }

    void summaryCountsOnlyReceivableRows() {
        using test_caixa_recebimentos_rules_detail::row;
        // The first two rows add up to 100.5 + 49.5 = 150. The third is pendente and owes 900 but
        // has canReceive false, so it is that flag, not the status, that keeps it out of both the
        // count and the total.
        const QList<CashReceivable> rows{row("pendente", "", true, 100.5), row("parcial", "", true, 49.5),
                                         row("pendente", "", false, 900.0), row("pago", "", false, 0.0)};
        const ReceivableSummary s = receivableSummary(rows);
        QCOMPARE(s.count, 2);
        QCOMPARE(s.pendingTotal, 150.0);
        // The extra parentheses keep the comma inside the braces from being read as a separator
        // between macro arguments.
        QCOMPARE(receivableSummary({}), (ReceivableSummary{0, 0.0}));
        QCOMPARE(summaryCountText(1), QStringLiteral("1 pedido"));
        // Zero takes the plural; the singular is for exactly 1.
        QCOMPARE(summaryCountText(0), QStringLiteral("0 pedidos"));
        QCOMPARE(summaryCountText(12), QStringLiteral("12 pedidos"));
    }

    void overdue_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("overdue");
        // Today is 15/01/2026.
        QTest::newRow("due today") << "pendente"
                                   << "2026-01-15" << false;
        // The days are compared, not the instants: 23:59 on the 14th is already overdue on the
        // 15th, while a row due on the 15th itself is not.
        QTest::newRow("yesterday parcial") << "parcial"
                                           << "2026-01-14T23:59:00" << true;
        // Case and outer spaces in the status are ignored here, unlike in cardShowsReceivedAt,
        // which reads the status untrimmed.
        QTest::newRow("yesterday pendente, untidy") << " PENDENTE "
                                                    << "2026-01-14" << true;
        QTest::newRow("yesterday paid") << "pago"
                                        << "2026-01-14" << false;
        QTest::newRow("cancelled") << "cancelada"
                                   << "2025-12-01" << false;
        QTest::newRow("cancelado") << "cancelado"
                                   << "2025-12-01" << false;
        // An old date is not enough. A status outside pendente and parcial is not reported as
        // overdue, so a code this program does not know raises no alarm.
        QTest::newRow("unknown status") << "em_analise"
                                        << "2025-12-01" << false;
        QTest::newRow("blank due") << "pendente"
                                   << "" << false;
        // A due date that cannot be read counts as no due date, so the row is not overdue.
        QTest::newRow("malformed due") << "pendente"
                                       << "31/02/2026x" << false;
        QTest::newRow("tomorrow") << "pendente"
                                  << "2026-01-16" << false;
    }
    void overdue() {
        QFETCH(QString, status);
        QFETCH(QString, due);
        QTEST(isOverdue(test_caixa_recebimentos_rules_detail::row(status, due), QDate(2026, 1, 15)),
              "overdue");
    }

    // Known statuses are matched without regard to case or outer spaces and get a fixed label and
    // an opaque ARGB colour. For the others the invalid QColor() means that the status has no
    // colour of its own.
    void statusLabelsAndColours_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("pago") << " Pago "
                              << "Pago" << QColor::fromRgba(0xFF388E3C);
        QTest::newRow("parcial") << "PARCIAL"
                                 << "Parcial" << QColor::fromRgba(0xFFEF6C00);
        QTest::newRow("pendente") << "pendente"
                                  << "Pendente" << QColor::fromRgba(0xFFD32F2F);
        // The trimming serves the matching only; an unknown status is returned exactly as it came,
        // spaces included.
        QTest::newRow("other kept untrimmed") << " vencido "
                                              << " vencido " << QColor();
        QTest::newRow("empty") << ""
                               << "-" << QColor();
    }
    void statusLabelsAndColours() {
        QFETCH(QString, status);
        QTEST(statusLabel(status), "label");
        QTEST(statusColor(status), "colour");
    }

    void formats() {
        QCOMPARE(formatDate(QString()), QStringLiteral("-"));
        QCOMPARE(formatDate(QStringLiteral("  ")), QStringLiteral("-"));
        QCOMPARE(formatDate(QStringLiteral("2026-01-05T10:00:00")), QStringLiteral("05/01/2026"));
        // The two formatters part ways on unreadable text: formatDate hands it back unchanged,
        // whereas formatSaleDateTime gives "-" for the same word.
        QCOMPARE(formatDate(QStringLiteral("ontem")), QStringLiteral("ontem"));
        QCOMPARE(formatSaleDateTime(QStringLiteral("2026-01-05T10:20:30")),
                 QStringLiteral("05/01/2026 10:20:30"));
        QCOMPARE(formatSaleDateTime(QString()), QStringLiteral("-"));
        QCOMPARE(formatSaleDateTime(QStringLiteral("ontem")), QStringLiteral("-"));
    }

    // The id arrives as a double and leaves as a 64-bit integer. The fraction is cut off, not
    // rounded, so 42.9 gives 42, and a negative value keeps its sign.
    void paymentIds_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("id");
        QTest::newRow("integer") << 42.0 << qint64(42);
        QTest::newRow("fraction truncated") << 42.9 << qint64(42);
        QTest::newRow("absent") << 0.0 << qint64(0);
        QTest::newRow("negative") << -3.0 << qint64(-3);
        // Converting NaN or a value such as 1e300 to qint64 is undefined behaviour in C++, so the
        // rule has to test the value before the cast. Both give 0, the same result as an absent
        // id.
        QTest::newRow("not a number") << std::nan("") << qint64(0);
        QTest::newRow("beyond 64 bits") << 1e300 << qint64(0);
    }
    void paymentIds() {
        QFETCH(double, value);
        CashReceivable r;
        r.paymentId = value;
        QTEST(paymentIdFromRow(r), "id");
    }

    void dateClamps_data() {
        // An invalid date stands for a bound that is not set.
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("isStart");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("newStart");
        QTest::addColumn<QDate>("newEnd");
        const QDate none;
        const QDate d10(2026, 1, 10), d20(2026, 1, 20), d25(2026, 1, 25), d05(2026, 1, 5);
        QTest::newRow("start alone") << none << none << true << d10 << d10 << none;
        // The bound just picked wins and the other follows it: in a period from the 10th to the
        // 20th, picking the 25th as start gives 25th to 25th. The period therefore never ends up
        // reversed.
        QTest::newRow("start after end moves the end") << d10 << d20 << true << d25 << d25 << d25;
        QTest::newRow("start before end") << none << d20 << true << d10 << d10 << d20;
        // The mirror case: picking the 5th as end pulls the start back from the 10th to the 5th.
        QTest::newRow("end before start moves the start") << d10 << d20 << false << d05 << d05 << d05;
        QTest::newRow("end alone") << none << none << false << d20 << none << d20;
    }
    void dateClamps() {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, isStart);
        QFETCH(QDate, picked);
        QFETCH(QDate, newStart);
        QFETCH(QDate, newEnd);
        // The table holds plain QDate values, so an invalid date is turned into an empty optional
        // here, both for the period passed in and for the expected one.
        const auto opt = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        const Period p = withPickedDate(Period{opt(start), opt(end)}, isStart, picked);
        QCOMPARE(p.start, opt(newStart));
        QCOMPARE(p.end, opt(newEnd));
        QCOMPARE(periodButtonText(true, std::nullopt), QStringLiteral("Inicio: -"));
        QCOMPARE(periodButtonText(false, QDate(2026, 1, 2)), QStringLiteral("Fim: 02/01/2026"));
    }

    void cardReceivedAt() {
        CashReceivable r;
        r.status = QStringLiteral("parcial");
        r.lastPaymentDate = QStringLiteral("2026-01-10T09:00:00");
        QVERIFY(cardShowsReceivedAt(r));
        // One leading space is enough to hide the line, although isOverdue would accept the same
        // status.
        r.status = QStringLiteral(" parcial");  // read untrimmed
        QVERIFY(!cardShowsReceivedAt(r));
        r.status = QStringLiteral("PAGO");
        r.lastPaymentDate = QString();
        QVERIFY(!cardShowsReceivedAt(r));
    }

    void methodIcons_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("icon");
        // The enum values travel as int, which QTest can store in a column without any metatype
        // registration for MethodIcon.
        QTest::newRow("Cartão") << "Cartão" << int(MethodIcon::card);
        QTest::newRow("PIX") << "PIX" << int(MethodIcon::pix);
        QTest::newRow("Transferência") << "Transferência" << int(MethodIcon::bank);
        QTest::newRow("Dinheiro") << "Dinheiro" << int(MethodIcon::cash);
        // The text has more than the word Cheque in it, so the rule cannot rely on an exact match.
        QTest::newRow("Cheque") << "Cheque pré" << int(MethodIcon::cheque);
    }
    void methodIcons() {
        QFETCH(QString, method);
        QTEST(int(iconForMethod(method)), "icon");
    }

    void parteDates() {
        // A readable date is printed to the minute, with the seconds dropped.
        QCOMPARE(parteDateLine(QStringLiteral("2026-01-10T09:05:00"), false),
                 std::optional<QString>(QStringLiteral("Recebido em: 10/01/2026 09:05")));
        // Text that is not a date is kept as it is after the prefix, so a note such as dez/2025
        // still reaches the user.
        QCOMPARE(parteDateLine(QStringLiteral("dez/2025"), true),
                 std::optional<QString>(QStringLiteral("Recebido em: dez/2025")));
        // Without a date the flag decides: true gives the kPrevisto text, false gives no line at
        // all.
        QCOMPARE(parteDateLine(QString(), true), std::optional<QString>(kPrevisto));
        QCOMPARE(parteDateLine(QString(), false), std::nullopt);
        QVERIFY(looksLikePdf("%PDF-1.7\n"));
        QVERIFY(!looksLikePdf("MZ\x90\x00"));
        // The signature must sit at the very first byte; a single space before it makes the check
        // fail.
        QVERIFY(!looksLikePdf(" %PDF-1.7"));
    }

    void listRowsMarkOverdue() {
        using test_caixa_recebimentos_rules_detail::row;
        // Both rows share a status and differ in due date alone, one before and one after
        // 15/01/2026. The flag is thus worked out for each row, and the rows keep the order they
        // came in.
        const auto rows =
            listRows({row("pendente", "2026-01-01"), row("pendente", "2026-02-01")}, QDate(2026, 1, 15));
        QCOMPARE(rows.size(), std::size_t(2));
        QVERIFY(rows[0].overdue);
        QVERIFY(!rows[1].overdue);
    }
};

VK_TEST_CLASS(CaixaRecebimentosRulesTest)

#include "test_caixa_recebimentos_rules.moc"
