/*
 * Checks the helpers behind the finance screens: palette choice, the narrow layout limit, day
 * filtering of payments, number reading, revenue composition and monthly sale rows. Every check
 * calls a function directly with literal values, so no server, controller or widget takes part.
 * Slots whose names end in _data fill a table, and Qt Test runs the slot of the same name once per
 * row, fetching columns by name. A column name in addColumn must therefore match its QFETCH
 * exactly, in type as well. The small builders in the detail namespace make dates and entries in
 * which just the fields under test are set.
 */
#include "core/theme/app_theme.h"
#include "core/theme/finance_palette.h"
#include "presentation/features/finance/utils/finance_today.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

using namespace vk;

namespace finance_today_test_detail {

// Hour and minute default to zero, so at(2026, 1, 15) is the midnight that starts the day. Tests
// use it as the lower end of a period and give 23, 59 for the upper end.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Both dates are optional on purpose: std::nullopt leaves that field without a date, which is how
// a test reaches the fallback from payment date to record date.
EmployeePaymentEntry payment(std::optional<QDateTime> paymentDate, std::optional<QDateTime> recordDate) {
    EmployeePaymentEntry e;
    e.amount = 10;
    e.paymentDate = paymentDate;
    e.date = recordDate;
    return e;
}

// The type is kept exactly as written, including its case, since the monthly tests depend on mixed
// spellings such as "VENDA" and "Sale".
FinanceClientEntry entry(std::optional<QDateTime> when, const char* type, double total) {
    FinanceClientEntry e;
    e.transactionDate = when;
    e.type = QString::fromUtf8(type);
    e.total = total;
    return e;
}

}  // namespace finance_today_test_detail

class FinanceTodayTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Three unrelated seeds must give the same dark colours. A palette that took even one of these
    // seven from the scheme would differ between the rows.
    void darkPaletteIsFixedWhateverTheScheme_data() {
        QTest::addColumn<QColor>("seed");
        QTest::newRow("default seed") << QColor::fromRgba(ThemeSettings::kDefaultSeed);
        QTest::newRow("red seed") << QColor(Qt::red);
        QTest::newRow("green seed") << QColor(Qt::darkGreen);
    }
    void darkPaletteIsFixedWhateverTheScheme() {
        QFETCH(QColor, seed);
        ThemeSettings settings;
        settings.seedColor = seed;
        const FinancePalette p = FinancePalette::of(AppTheme::resolve(settings, ThemeBrightness::dark));
        QCOMPARE(p.background.rgba(), 0xFF10122Bu);
        QCOMPARE(p.panel.rgba(), 0xFF1B1E3Du);
        QCOMPARE(p.raised.rgba(), 0xFF242850u);
        QCOMPARE(p.border.rgba(), 0xFF2D3258u);
        QCOMPARE(p.text.rgba(), 0xFFFFFFFFu);
        QCOMPARE(p.textSecondary.rgba(), 0xFFB0B8D4u);
        QCOMPARE(p.accent.rgba(), 0xFF4FACFEu);
    }

    void lightPaletteFollowsTheScheme_data() {
        QTest::addColumn<bool>("optionalRoles");
        QTest::newRow("every role") << true;
        QTest::newRow("without the optional roles") << false;
    }
    void lightPaletteFollowsTheScheme() {
        QFETCH(bool, optionalRoles);
        AppColorScheme scheme = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light).colors;
        // An invalid QColor stands for a role the scheme does not supply. The palette must then
        // fall back: raised takes surface, while border and secondary text take onSurface.
        if (!optionalRoles) {
            scheme.surfaceContainerHighest = QColor();
            scheme.outlineVariant = QColor();
            scheme.onSurfaceVariant = QColor();
        }
        // The altered scheme is put into a freshly resolved light theme, because
        // FinancePalette::of takes the whole theme and must see the blanked roles through it.
        ResolvedTheme theme = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        theme.colors = scheme;
        const FinancePalette p = FinancePalette::of(theme);
        // The background is a constant even in the light theme; the other light colours compared
        // here come from the scheme.
        QCOMPARE(p.background.rgba(), 0xFFF3F5FBu);
        QCOMPARE(p.panel, scheme.surface);
        QCOMPARE(p.text, scheme.onSurface);
        QCOMPARE(p.accent, scheme.primary);
        QCOMPARE(p.raised, optionalRoles ? scheme.surfaceContainerHighest : scheme.surface);
        QCOMPARE(p.border, optionalRoles ? scheme.outlineVariant : scheme.onSurface);
        QCOMPARE(p.textSecondary, optionalRoles ? scheme.onSurfaceVariant : scheme.onSurface);
        QVERIFY(!FinancePalette::isDark(theme));
    }

    // The limit is exclusive: 719.9 is narrow and 720 is not. NaN must count as wide, which a
    // plain "width < 720" gives because every ordered comparison with NaN is false; writing it as
    // "not at least 720" would turn that row around.
    void narrowLayout_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("719.9") << 719.9 << true;
        QTest::newRow("720") << 720.0 << false;
        QTest::newRow("1366") << 1366.0 << false;
        QTest::newRow("unbounded") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("undefined") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void narrowLayout() {
        QFETCH(double, width);
        QFETCH(bool, narrow);
        QCOMPARE(financeKpiEhMobile(width), narrow);
    }

    // An invalid date-time stands for no date.
    void paymentsOfTheDay_data() {
        namespace d = finance_today_test_detail;
        QTest::addColumn<QDateTime>("paid");
        QTest::addColumn<QDateTime>("recorded");
        QTest::addColumn<bool>("counted");
        // The payment date decides whenever it exists. Here the record date lies inside the
        // period, yet the entry is left out because it was paid the evening before.
        QTest::newRow("paid yesterday 23:30, recorded today")
            << d::at(2026, 1, 14, 23, 30) << d::at(2026, 1, 15, 9) << false;
        // Without a payment date the record date is used instead, so 08:00 on the 15th falls
        // inside the period and counts.
        QTest::newRow("no payment date, recorded today") << QDateTime() << d::at(2026, 1, 15, 8) << true;
        QTest::newRow("neither date") << QDateTime() << QDateTime() << false;
        // The upper end belongs to the period: 23:59 equals the end passed by the test and still
        // counts, while 00:00 on the 16th does not.
        QTest::newRow("paid today at the last minute") << d::at(2026, 1, 15, 23, 59) << QDateTime() << true;
        QTest::newRow("paid tomorrow at midnight") << d::at(2026, 1, 16, 0, 0) << QDateTime() << false;
    }
    void paymentsOfTheDay() {
        namespace d = finance_today_test_detail;
        QFETCH(QDateTime, paid);
        QFETCH(QDateTime, recorded);
        QFETCH(bool, counted);
        // A table cell holds a plain QDateTime, so an invalid one is turned into an empty optional
        // here. Wrapping it unchanged would give the function a date that is present but invalid,
        // which is a different case.
        const auto opt = [](const QDateTime& dt) {
            return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
        };
        QCOMPARE(pagamentoFuncionarioNoPeriodoCivil(d::payment(opt(paid), opt(recorded)), d::at(2026, 1, 15),
                                                    d::at(2026, 1, 15, 23, 59)),
                 counted);
    }

    // A lone point before one digit is a decimal mark, so "12.5" stays 12.5, whereas in "1.234,56"
    // the point groups thousands and the comma marks decimals, giving 1234.56. Unreadable text and
    // a missing value both read as zero instead of failing.
    void numbersFollowTheSharedReaders_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QVariant(12.5) << 12.5;
        QTest::newRow("integer") << QVariant(qlonglong(30)) << 30.0;
        QTest::newRow("text with a point") << QVariant(QStringLiteral("12.5")) << 12.5;
        QTest::newRow("pt_BR text") << QVariant(QStringLiteral("1.234,56")) << 1234.56;
        QTest::newRow("unreadable") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("absent") << QVariant() << 0.0;
    }
    void numbersFollowTheSharedReaders() {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        QCOMPARE(financeToDouble(value), expected);
    }

    // The arguments come as recovered, then scrap, but the text puts scrap first: 1 and 3 read "3
    // sucata · 1 recuperados". A zero count drops its part together with the separator, and two
    // zeros give the sentence for no revenue.
    void revenueSubtitle_data() {
        QTest::addColumn<int>("recuperados");
        QTest::addColumn<int>("sucata");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << QStringLiteral("Nenhuma receita no período");
        QTest::newRow("both") << 1 << 3 << QStringLiteral("3 sucata · 1 recuperados");
        QTest::newRow("scrap only") << 0 << 2 << QStringLiteral("2 sucata");
        QTest::newRow("recovered only") << 4 << 0 << QStringLiteral("4 recuperados");
    }
    void revenueSubtitle() {
        QFETCH(int, recuperados);
        QFETCH(int, sucata);
        QFETCH(QString, text);
        QCOMPARE(subtituloReceitasOperacionais(recuperados, sucata), text);
    }

    void revenueEntriesOrderedWithTheirColours() {
        // The zero entry must vanish and the rest come out largest first. The second argument, 60,
        // is the total of the amounts.
        const FinanceAmounts composition = {{QStringLiteral("Outros"), 10},
                                            {QStringLiteral("Vendas sucata"), 30},
                                            {QStringLiteral("Zerado"), 0},
                                            {QStringLiteral("Produtos recuperados"), 20}};
        const FinanceAmounts ordered = itensReceitaHojeOrdenados(composition, 60);
        QCOMPARE(ordered, (FinanceAmounts{{QStringLiteral("Vendas sucata"), 30},
                                          {QStringLiteral("Produtos recuperados"), 20},
                                          {QStringLiteral("Outros"), 10}}));
        QCOMPARE(corComposicaoReceita(ordered.at(0).first, 0).rgba(), 0xFF4FACFEu);
        QCOMPARE(corComposicaoReceita(ordered.at(1).first, 1).rgba(), 0xFF00897Bu);
        QCOMPARE(corComposicaoReceita(ordered.at(2).first, 2).rgba(), 0xFF667EEAu);
        // For "Outros" the position picks the colour: 7 gives the same one as 2, as a cycle of
        // five does, while 4 gives another.
        QCOMPARE(corComposicaoReceita(QStringLiteral("Outros"), 7).rgba(), 0xFF667EEAu);
        QCOMPARE(corComposicaoReceita(QStringLiteral("Outros"), 4).rgba(), 0xFFFFB347u);
    }

    // A and B tie at 5, so they must keep their input order after C moves to the front. This needs
    // a stable sort; std::sort gives no such promise.
    void equalAmountsKeepTheirOrder() {
        const FinanceAmounts composition = {
            {QStringLiteral("A"), 5}, {QStringLiteral("B"), 5}, {QStringLiteral("C"), 9}};
        QCOMPARE(
            itensReceitaHojeOrdenados(composition, 19),
            (FinanceAmounts{{QStringLiteral("C"), 9}, {QStringLiteral("A"), 5}, {QStringLiteral("B"), 5}}));
    }

    void theSingleSalesEntry_data() {
        QTest::addColumn<double>("revenue");
        QTest::addColumn<int>("entries");
        QTest::newRow("revenue 500, empty composition") << 500.0 << 1;
        QTest::newRow("revenue 0, empty composition") << 0.0 << 0;
    }
    void theSingleSalesEntry() {
        QFETCH(double, revenue);
        QFETCH(int, entries);
        // The composition passed holds one entry of -3, which is dropped and leaves nothing to
        // show. Revenue of 500 then becomes a single "Vendas" entry, and revenue of 0 yields an
        // empty list.
        const FinanceAmounts ordered = itensReceitaHojeOrdenados({{QStringLiteral("Negativo"), -3}}, revenue);
        QCOMPARE(ordered.size(), entries);
        // Calling first() on an empty list is not allowed, so the content is compared just for the
        // row that expects an entry.
        if (entries == 1)
            QCOMPARE(ordered.first(), (QPair<QString, double>(QStringLiteral("Vendas"), revenue)));
    }

    // One decimal is always printed, with a comma: 100 becomes "100,0%" and 33.333 is cut to
    // "33,3%".
    void percentText() {
        QCOMPARE(financePercentText(42.5), QStringLiteral("42,5%"));
        QCOMPARE(financePercentText(100), QStringLiteral("100,0%"));
        QCOMPARE(financePercentText(33.333), QStringLiteral("33,3%"));
    }

    void periodLabel() {
        namespace d = finance_today_test_detail;
        // No bounds at all reads as today. With bounds, the times are dropped and both dates are
        // written out, even when they are the same day.
        QCOMPARE(financePeriodoLabel(std::nullopt, std::nullopt), QStringLiteral("Hoje"));
        QCOMPARE(financePeriodoLabel(d::at(2026, 1, 15), d::at(2026, 1, 15, 23, 59)),
                 QStringLiteral("15/01/2026 - 15/01/2026"));
    }

    void monthlyRowsPreferTheTrend() {
        namespace d = finance_today_test_detail;
        const QList<FinanceTrendPoint> trend = {{QStringLiteral("2025-03"), 100},
                                                {QStringLiteral("2025-04"), 50},
                                                {QStringLiteral("Total"), 150}};
        const QList<FinanceClientEntry> entries = {d::entry(d::at(2025, 3, 2), "venda", 10),
                                                   d::entry(d::at(2025, 3, 9), "Sale", 20),
                                                   d::entry(d::at(2025, 3, 9), "compra", 99)};
        // Amounts come from the trend and counts from the sale entries: March shows 100, not the
        // 30 its two sales add up to, and the purchase is not counted. Rows run in descending
        // label order, which puts "Total" before the years because a letter sorts after digits.
        const QList<FinanceMonthlyRow> rows = financeMonthlyRows(trend, entries);
        QCOMPARE(rows, (QList<FinanceMonthlyRow>{{QStringLiteral("Total"), 150, 0},
                                                 {QStringLiteral("2025-04"), 50, 0},
                                                 {QStringLiteral("2025-03"), 100, 2}}));
    }

    void monthlyRowsFromTheSaleEntries() {
        namespace d = finance_today_test_detail;
        const QList<FinanceClientEntry> entries = {
            d::entry(d::at(2025, 3, 2), "VENDA", 10),  d::entry(d::at(2025, 4, 1), "venda sucata", 5),
            d::entry(d::at(2025, 4, 20), "sale", 7.5), d::entry(std::nullopt, "venda", 1000),
            d::entry(d::at(2025, 5, 1), "compra", 40), d::entry(d::at(2024, 12, 31, 23, 59), "vendido", 1)};
        // With no trend, amounts are summed from the entries: April is 5 + 7.5 = 12.5 over two
        // sales. The undated sale of 1000 is skipped, and May gets no row because it holds just a
        // purchase. Case is ignored, and "venda sucata" and "vendido" count as sales too.
        const QList<FinanceMonthlyRow> rows = financeMonthlyRows({}, entries);
        QCOMPARE(rows, (QList<FinanceMonthlyRow>{{QStringLiteral("2025-04"), 12.5, 2},
                                                 {QStringLiteral("2025-03"), 10, 1},
                                                 {QStringLiteral("2024-12"), 1, 1}}));
        QVERIFY(financeMonthlyRows({}, {}).isEmpty());
    }

    // A label that cannot be turned into a month and year is returned unchanged, which lets the
    // "Total" row keep its name. The exception is a month part that is not a number, which reads
    // as January; 0 and 13 are numbers but out of range, so they stay as written.
    void monthTitles_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::newRow("March") << "2025-03" << QStringLiteral("março 2025");
        QTest::newRow("December") << "2024-12" << QStringLiteral("dezembro 2024");
        QTest::newRow("no hyphen") << "Total" << QStringLiteral("Total");
        QTest::newRow("month not a number reads January") << "2025-xx" << QStringLiteral("janeiro 2025");
        QTest::newRow("month 13 as written") << "2025-13" << QStringLiteral("2025-13");
        QTest::newRow("month 0 as written") << "2025-00" << QStringLiteral("2025-00");
        QTest::newRow("year not a number as written") << "abc-03" << QStringLiteral("abc-03");
    }
    void monthTitles() {
        QFETCH(QString, label);
        QFETCH(QString, title);
        QCOMPARE(financeMonthTitle(label), title);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source and not in
// a header.
VK_TEST_CLASS(FinanceTodayTest)
#include "test_finance_today.moc"
