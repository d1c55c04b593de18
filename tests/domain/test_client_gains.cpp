/*
 * Checks the rules behind the new-clients report: date ranges for each period filter, labels for
 * chart periods, tolerant reading of the JSON answer, searching and sorting the client list, and
 * the short texts shown for filters and counts. The whole class runs under a fixed time zone, set
 * before the first test and restored after the last, because reading a UTC timestamp and printing
 * it gives a different hour in each zone. Enum values travel through the data tables as int and
 * are cast back in the test body.
 */
#include "domain/usecases/client_gains.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <ctime>

using namespace vk;

namespace client_gains_test_detail {

// The default of 10:00 matters to the range tests: the expected bounds fall on midnight and the
// day's last millisecond, so the time of day must have been dropped.
QDateTime at(int y, int m, int d, int h = 10, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

JsonObject parsed(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

// Leaving out cadastro gives a row with no registration date, which the sorting test needs.
GainsClientRow named(const QString& name, std::optional<QDateTime> cadastro = std::nullopt, qint64 qtd = 0) {
    GainsClientRow r;
    r.name = name;
    r.nameLower = name.toLower();
    r.dataCadastro = cadastro;
    r.qtdPedidos = qtd;
    return r;
}

QStringList names(const QList<GainsClientRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.name;
    return out;
}

}  // namespace client_gains_test_detail

class ClientGainsRulesTest : public QObject {
    Q_OBJECT
    QByteArray m_savedTz;
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag
    // records which it was and lets the cleanup restore the right state.
    bool m_hadTz = false;

  private Q_SLOTS:
    // Qt Test runs this once before the first test. Changing TZ is not enough by itself: tzset()
    // makes the C library read the variable again.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    // The environment belongs to the whole process, so tests run later in it would otherwise
    // inherit this zone.
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void rangesByPeriod_data() {
        namespace d = client_gains_test_detail;
        QTest::addColumn<int>("period");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const auto p = [](GainsPeriodFilter f) { return static_cast<int>(f); };
        QTest::newRow("today") << p(GainsPeriodFilter::today) << d::at(2026, 3, 11)
                               << "2026-03-11 00:00:00.000"
                               << "2026-03-11 23:59:59.999";
        // Weeks start on Monday and end with the current day. From Sunday the 15th the start is
        // six days back, on the 9th; from Monday the 9th, start and end fall on the same day.
        QTest::newRow("week on a Sunday")
            << p(GainsPeriodFilter::week) << d::at(2026, 3, 15) << "2026-03-09 00:00:00.000"
            << "2026-03-15 23:59:59.999";
        QTest::newRow("week on a Monday")
            << p(GainsPeriodFilter::week) << d::at(2026, 3, 9) << "2026-03-09 00:00:00.000"
            << "2026-03-09 23:59:59.999";
        // Unlike the week, the month runs to its last day even when that lies in the future: on 2
        // January the end is the 31st.
        QTest::newRow("month ends ahead")
            << p(GainsPeriodFilter::month) << d::at(2026, 1, 2) << "2026-01-01 00:00:00.000"
            << "2026-01-31 23:59:59.999";
        QTest::newRow("leap February")
            << p(GainsPeriodFilter::month) << d::at(2028, 2, 10) << "2028-02-01 00:00:00.000"
            << "2028-02-29 23:59:59.999";
        // The current day is one of the 90: January, February and March give 31 + 28 + 31, so the
        // start is 89 days before 31 March.
        QTest::newRow("last 90 days")
            << p(GainsPeriodFilter::last90) << d::at(2026, 3, 31) << "2026-01-01 00:00:00.000"
            << "2026-03-31 23:59:59.999";
        // Without chosen dates, the custom filter covers the first of the current month up to the
        // end of today.
        QTest::newRow("custom without ends")
            << p(GainsPeriodFilter::custom) << d::at(2026, 3, 20) << "2026-03-01 00:00:00.000"
            << "2026-03-20 23:59:59.999";
    }
    void rangesByPeriod() {
        QFETCH(int, period);
        QFETCH(QDateTime, now);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const auto [s, e] = client_gains::resolveRange(static_cast<GainsPeriodFilter>(period), now,
                                                       std::nullopt, std::nullopt);
        // Comparing text down to the millisecond pins the inclusive end at 23:59:59.999.
        const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        QCOMPARE(s.toString(f), start);
        QCOMPARE(e.toString(f), end);
    }

    void aCustomRangeRunsToItsLastDaysEnd() {
        namespace d = client_gains_test_detail;
        // The chosen end carries 08:00, but the range is extended to the end of that day, so
        // entries from later on the 12th are included.
        const auto [s, e] = client_gains::resolveRange(GainsPeriodFilter::custom, d::at(2026, 3, 20),
                                                       QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
                                                       QDateTime(QDate(2026, 3, 12), QTime(8, 0)));
        QCOMPARE(s, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        QCOMPARE(e, QDateTime(QDate(2026, 3, 12), QTime(23, 59, 59, 999)));
    }

    void periodLabels_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("label");
        const int day = static_cast<int>(GainsGroupMode::day);
        const int week = static_cast<int>(GainsGroupMode::week);
        const int month = static_cast<int>(GainsGroupMode::month);
        QTest::newRow("day") << "2026-01-05" << day << "Segunda-feira, 05/01/2026";
        QTest::newRow("day with blanks") << " 2026-01-04 " << day << "Domingo, 04/01/2026";
        // Week keys are ISO weeks, and the label shows the Monday. 1 January 2026 is a Thursday,
        // so week 1 starts on 29 December 2025; week 10 starts 63 days later, on 2 March.
        QTest::newRow("week 1") << "2026-1" << week << "Semana de 29/12/2025";
        QTest::newRow("week 10") << "2026-10" << week << "Semana de 02/03/2026";
        // Only the year-number form is understood as a week. Anything unrecognised is shown
        // unchanged.
        QTest::newRow("week key with W") << "2026-W01" << week << "2026-W01";
        // The key's shape comes before the mode: a full date gets the day label even when grouping
        // by week.
        QTest::newRow("week mode, a date") << "2026-01-07" << week << "Quarta-feira, 07/01/2026";
        QTest::newRow("month") << "2026-01" << month << "Janeiro de 2026";
        // Month keys need two digits, although the one-digit "2026-1" is valid as a week key.
        QTest::newRow("month, one digit") << "2026-1" << month << "2026-1";
        QTest::newRow("month of March") << "2026-03" << month << "Março de 2026";
        QTest::newRow("empty") << "  " << day << "-";
        QTest::newRow("nonsense") << "abc" << day << "abc";
    }
    void periodLabels() {
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(QString, label);
        QCOMPARE(client_gains::formatPeriodLabel(key, static_cast<GainsGroupMode>(mode)), label);
    }

    void theTooltipAddsTheCount() {
        // The count is grouped with a dot in the Brazilian manner, and the line break separates it
        // from the period label.
        QCOMPARE(client_gains::chartTooltip({QStringLiteral("2026-01"), 1234}, GainsGroupMode::month),
                 QStringLiteral("Janeiro de 2026\nCadastros novos: 1.234"));
    }

    void theSummaryFallsBackToSnakeCase() {
        namespace d = client_gains_test_detail;
        const GainsReport r = client_gains::readReport(d::parsed(
            R"({"resumo":{"novos_cadastros":"12","taxaConversao":null,"taxa_conversao":"12.5",)"
            R"("clientesRecorrentes":3.9,"retencao30":40,"retencao_60":"x","retencao_90":"7"},)"
            R"("serie":[{"periodo":"2026-1","ganhos":"4"},5,{"ganhos":2.7}],)"
            R"("lista":[{"nome":"Ana","qtdPedidos":"3","valorTotal":"99.5","dataCadastro":"2026-01-02T10:00:00Z"},)"
            R"({"qtdPedidos":"3.9","valorTotal":"1,5","primeiroPedido":"nada"},"texto"]})"));
        QCOMPARE(r.summary.novosCadastros, 12);
        // The camelCase key is present but null, so the snake_case text "12.5" is converted
        // instead.
        QCOMPARE(r.summary.taxaConversao, 12.5);
        QCOMPARE(r.summary.clientesRecorrentes, 3);
        QCOMPARE(r.summary.retencao30, 40.0);
        // Text that is not a number reads as 0 rather than failing the report.
        QCOMPARE(r.summary.retencao60, 0.0);
        QCOMPARE(r.summary.retencao90, 7.0);
        // The bare 5 is skipped, while an object without "periodo" is kept with an empty period
        // and its 2.7 cut to 2.
        QCOMPARE(r.points.size(), 2);
        QCOMPARE(r.points[0], (GainsChartPoint{QStringLiteral("2026-1"), 4}));
        QCOMPARE(r.points[1], (GainsChartPoint{QString(), 2}));
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows[0].qtdPedidos, 3);
        QCOMPARE(r.rows[0].valorTotal, 99.5);
        QVERIFY(r.rows[0].dataCadastro.has_value());
        // A UTC instant shows in local time (São Paulo is three hours behind).
        QCOMPARE(client_gains::dateTimeText(r.rows[0].dataCadastro), QStringLiteral("02/01/2026 07:00"));
        QCOMPARE(r.rows[1].name, QString());
        // A JSON number of 3.9 is cut to 3, as in the summary above, but the text "3.9" is not a
        // whole number and gives 0.
        QCOMPARE(r.rows[1].qtdPedidos, 0);
        QCOMPARE(r.rows[1].valorTotal, 1.5);  // "1,5": the decimal comma reads
        // An unreadable date is left unset, and the date text then shows "-".
        QVERIFY(!r.rows[1].primeiroPedido);
        QCOMPARE(client_gains::dateText(r.rows[1].primeiroPedido), QStringLiteral("-"));
    }

    void listsThatAreNotListsAreEmpty() {
        namespace d = client_gains_test_detail;
        const GainsReport r =
            client_gains::readReport(d::parsed(R"({"resumo":5,"serie":{"a":1},"lista":"x"})"));
        // Sections of the wrong JSON type behave as if absent: the summary keeps its default
        // values and both lists are empty, with no error raised.
        QCOMPARE(r.summary, GainsSummary{});
        QVERIFY(r.points.isEmpty());
        QVERIFY(r.rows.isEmpty());
    }

    void searchAndSort() {
        namespace d = client_gains_test_detail;
        const QList<GainsClientRow> rows{d::named(QStringLiteral("ana"), d::at(2026, 1, 3), 2),
                                         d::named(QStringLiteral("Zeca"), std::nullopt, 5),
                                         d::named(QStringLiteral("Ana MARIA"), d::at(2026, 1, 1), 1),
                                         d::named(QStringLiteral("Bruno"), std::nullopt, 3)};
        // No key: lower-cased names.
        QCOMPARE(d::names(client_gains::applySearchAndSort(rows, {}, std::nullopt, true)),
                 (QStringList{"ana", "Ana MARIA", "Bruno", "Zeca"}));
        // The search text is trimmed before matching; with its blanks kept, "  maria " would not
        // occur in "ana maria".
        QCOMPARE(
            d::names(client_gains::applySearchAndSort(rows, QStringLiteral("  maria "), std::nullopt, true)),
            QStringList{"Ana MARIA"});
        // "nome": plain character order, so Zeca comes before ana.
        QCOMPARE(d::names(client_gains::applySearchAndSort(rows, {}, QStringLiteral("nome"), true)),
                 (QStringList{"Ana MARIA", "Bruno", "Zeca", "ana"}));
        // Missing dates first ascending, last descending.
        const auto asc = client_gains::applySearchAndSort(rows, {}, QStringLiteral("cadastro"), true);
        // Zeca and Bruno both lack a date and stay in the order they had in the input.
        QCOMPARE(d::names(asc), (QStringList{"Zeca", "Bruno", "Ana MARIA", "ana"}));
        const auto desc = client_gains::applySearchAndSort(rows, {}, QStringLiteral("cadastro"), false);
        // Only the dated rows are compared here, so the order of the two undated ones is left
        // open.
        QCOMPARE(d::names(desc).mid(0, 2), (QStringList{"ana", "Ana MARIA"}));
        QCOMPARE(d::names(client_gains::applySearchAndSort(rows, {}, QStringLiteral("qtd"), false)),
                 (QStringList{"Zeca", "Bruno", "ana", "Ana MARIA"}));
    }

    void theSortToggle() {
        // A newly chosen column starts ascending, choosing it again reverses the direction, and
        // moving to another column returns to ascending. std::tie writes each result back into key
        // and asc, so every call continues from the previous state.
        auto [key, asc] = client_gains::toggleSort(std::nullopt, true, QStringLiteral("valor"));
        QCOMPARE(key, std::optional<QString>(QStringLiteral("valor")));
        QVERIFY(asc);
        std::tie(key, asc) = client_gains::toggleSort(key, asc, QStringLiteral("valor"));
        QVERIFY(!asc);
        std::tie(key, asc) = client_gains::toggleSort(key, asc, QStringLiteral("nome"));
        QCOMPARE(key, std::optional<QString>(QStringLiteral("nome")));
        QVERIFY(asc);
    }

    void shortLabelsAndBadge() {
        const auto start = std::optional<QDateTime>(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        const auto end = std::optional<QDateTime>(QDateTime(QDate(2026, 3, 12), QTime(23, 59)));
        // The fixed periods ignore the dates passed in; only the custom filter prints them, and it
        // needs both ends, falling back to "Periodo" when one is missing.
        QCOMPARE(client_gains::periodShortLabel(GainsPeriodFilter::last90, start, end),
                 QStringLiteral("90 dias"));
        QCOMPARE(client_gains::periodShortLabel(GainsPeriodFilter::custom, start, end),
                 QStringLiteral("10/03/2026-12/03/2026"));
        QCOMPARE(client_gains::periodShortLabel(GainsPeriodFilter::custom, start, std::nullopt),
                 QStringLiteral("Periodo"));
        QCOMPARE(client_gains::periodChipLabel(GainsPeriodFilter::custom, start, end),
                 QStringLiteral("10/03/2026 - 12/03/2026"));
        // The chip spells out dates for the custom filter and does not name the month filter, even
        // though both ends are given.
        QCOMPARE(client_gains::periodChipLabel(GainsPeriodFilter::month, start, end),
                 QStringLiteral("Periodo"));
        QCOMPARE(client_gains::accountsBadge(1), QStringLiteral("1 conta"));
        QCOMPARE(client_gains::accountsBadge(12), QStringLiteral("12 contas"));
        // Zero gives an empty text, so no "0 contas" appears.
        QCOMPARE(client_gains::accountsBadge(0), QString());
        // Rates are rounded to one decimal and use a decimal comma: 12.26 becomes 12,3.
        QCOMPARE(client_gains::rateText(12.26), QStringLiteral("12,3%"));
        QCOMPARE(client_gains::countText(12345), QStringLiteral("12.345"));
    }
};

VK_TEST_CLASS(ClientGainsRulesTest)
#include "test_client_gains.moc"
