/*
 * Checks how a supplier's trading rhythm is worked out: days since the last purchase divided by
 * the usual interval give an index, and the index and the number of purchases give a status and a
 * confidence. The tests go from the bare classification to the refresh of whole JSON rows, where
 * days are counted again from the stored date or, failing that, taken from the row. Later tests
 * cover the list refresh, the counts per status and the lenient readers of numbers and dates. Day
 * counts depend on the local zone, so one zone is set before the first test and put back after the
 * last.
 */
#include "domain/usecases/fornecedor_comportamento_calculator.h"
#include "support/fake_clock.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

#include <ctime>

using namespace vk;

namespace fornecedor_calculator_test_detail {

// Reads the process's current zone, so the value is right only after initTestCase has set TZ.
// QTest runs initTestCase before the data functions, so their rows may use it too.
QDateTime local(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

JsonObject row(const QVariantMap& map) {
    return JsonObject::fromVariantMap(map);
}

}  // namespace fornecedor_calculator_test_detail

class FornecedorComportamentoCalculatorTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Pins one zone for the whole class. Without it the rows near midnight and those with an
    // offset would depend on the machine that runs them.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset and for an empty variable, so whether it
        // was set is kept apart.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // The C library may have cached the old zone; tzset makes it read the variable again.
        tzset();
    }

    void cleanupTestCase() {
        // An unset variable has to be removed, not set to empty, because an empty TZ has its own
        // meaning. Test classes that share the process then see the zone they started with.
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    // Each row sits on or beside a bound. Up to a ratio of 1.2 is normal, up to 1.8 atencao, above
    // that risco; confidence is baixa at 2 and 3 purchases, media at 4 and 7, alta at 8.
    void classifyOnEachSideOfTheBounds_data() {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<std::optional<double>>("usual");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("confidence");
        QTest::addColumn<std::optional<double>>("index");
        const std::optional<double> none;
        QTest::newRow("never") << qint64(40) << std::optional<double>(10) << qint64(0) << "sem_historico"
                               << "nenhuma" << none;
        // A count below zero is read as no history, the same as zero, and gives no index.
        QTest::newRow("negative count")
            << qint64(4) << std::optional<double>(10) << qint64(-3) << "sem_historico"
            << "nenhuma" << none;
        // 40 days against 10 would be risco, but one purchase shows no interval, so the ratio is
        // not used.
        QTest::newRow("one purchase")
            << qint64(40) << std::optional<double>(10) << qint64(1) << "insuficiente"
            << "nenhuma" << none;
        QTest::newRow("ratio 1.2 is normal")
            << qint64(12) << std::optional<double>(10) << qint64(2) << "normal"
            << "baixa" << std::optional<double>(1.2);
        // Days are whole numbers, so an interval of 100 is used to land just over the bound: 121 /
        // 100 = 1.21.
        QTest::newRow("just above 1.2") << qint64(121) << std::optional<double>(100) << qint64(3) << "atencao"
                                        << "baixa" << std::optional<double>(1.21);
        QTest::newRow("ratio 1.8 is atencao")
            << qint64(18) << std::optional<double>(10) << qint64(4) << "atencao"
            << "media" << std::optional<double>(1.8);
        QTest::newRow("19 days is risco") << qint64(19) << std::optional<double>(10) << qint64(7) << "risco"
                                          << "media" << std::optional<double>(1.9);
        QTest::newRow("8 is alta") << qint64(5) << std::optional<double>(10) << qint64(8) << "normal"
                                   << "alta" << std::optional<double>(0.5);
        // 10 / 3 is cut to four decimals, so the index compares equal to the literal 3.3333.
        QTest::newRow("index rounded to 4 places")
            << qint64(10) << std::optional<double>(3) << qint64(2) << "risco"
            << "baixa" << std::optional<double>(3.3333);
        // Without a usable interval the days are divided by 1, so the index equals the days: 1
        // stays normal here, and 2 in the next row is already risco.
        QTest::newRow("no usual interval: reference 1") << qint64(1) << none << qint64(2) << "normal"
                                                        << "baixa" << std::optional<double>(1.0);
        QTest::newRow("usual 0: reference 1") << qint64(2) << std::optional<double>(0) << qint64(2) << "risco"
                                              << "baixa" << std::optional<double>(2.0);
        // The classification does not clamp negative days: -5 / 10 gives -0.5, which is below the
        // first bound and so normal.
        QTest::newRow("negative days") << qint64(-5) << std::optional<double>(10) << qint64(2) << "normal"
                                       << "baixa" << std::optional<double>(-0.5);
        // 0 divided by infinity is 0, so the index stays a finite number.
        QTest::newRow("endless interval: ratio 0")
            << qint64(0) << std::optional<double>(std::numeric_limits<double>::infinity()) << qint64(2)
            << "normal"
            << "baixa" << std::optional<double>(0.0);
    }
    void classifyOnEachSideOfTheBounds() {
        QFETCH(qint64, days);
        QFETCH(std::optional<double>, usual);
        QFETCH(qint64, count);
        QFETCH(QString, status);
        QFETCH(QString, confidence);
        QFETCH(std::optional<double>, index);
        const auto r = FornecedorComportamentoCalculator::classify(days, usual, count);
        QCOMPARE(r.status, status);
        QCOMPARE(r.confiabilidade, confidence);
        // Presence is compared first. QCOMPARE leaves the function on a mismatch, so the
        // dereference below is reached only when both sides hold a value or neither does.
        QCOMPARE(r.indiceComportamental.has_value(), index.has_value());
        if (index) QCOMPARE(*r.indiceComportamental, *index);
        QVERIFY(!r.alerta.isEmpty());
    }

    void classifyAlerts() {
        QCOMPARE(FornecedorComportamentoCalculator::classify(0, 1, 0).alerta,
                 QStringLiteral("Cliente nunca negociou."));
        QCOMPARE(FornecedorComportamentoCalculator::classify(0, 1, 1).alerta,
                 QStringLiteral("Historico insuficiente para estimar o ritmo de visitas."));
        // Only the start is compared, so the rest of the sentence may change without breaking this
        // test. 30 days against 10 gives a ratio of 3.
        QVERIFY(FornecedorComportamentoCalculator::classify(30, 10, 5).alerta.startsWith(
            QStringLiteral("Ritmo bem abaixo do usual deste fornecedor")));
    }

    // Days are counted between calendar days, not in blocks of 24 hours. One minute before
    // midnight on 10 May still gives 9 days since 1 May; half an hour after midnight gives 10.
    void refreshStaleCountsFromLocalMidnight_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("days");
        using namespace fornecedor_calculator_test_detail;
        QTest::newRow("date, just after midnight") << "2024-05-01" << local(2024, 5, 11, 0, 30) << qint64(10);
        QTest::newRow("date, just before midnight")
            << "2024-05-01" << local(2024, 5, 10, 23, 59) << qint64(9);
        // Only 9 days and an hour and a half have passed here, yet the answer is 10, because the
        // time of the purchase is dropped before counting.
        QTest::newRow("late local time, same day")
            << "2024-05-01T23:00:00" << local(2024, 5, 11, 0, 30) << qint64(10);
        QTest::newRow("blank separator") << "2024-05-01 10:00:00" << local(2024, 5, 11, 0, 30) << qint64(10);
        // 01:00 UTC is still 30 April in this zone: the UTC day counts.
        QTest::newRow("zone Z takes the UTC day")
            << "2024-05-01T01:00:00Z" << local(2024, 5, 11, 0, 30) << qint64(10);
        // 23:00 at -03:00 is 02:00 UTC on 1 May, so the count starts from 1 May although the text
        // says 30 April.
        QTest::newRow("offset takes the UTC day")
            << "2024-04-30T23:00:00-03:00" << local(2024, 5, 11, 0, 30) << qint64(10);
        // A date after today would give a negative count; it is held at 0.
        QTest::newRow("future date is 0") << "2024-06-01" << local(2024, 5, 11, 0, 30) << qint64(0);
    }
    void refreshStaleCountsFromLocalMidnight() {
        QFETCH(QString, last);
        QFETCH(QDateTime, now);
        QFETCH(qint64, days);
        using namespace fornecedor_calculator_test_detail;
        // The stored 999 must be replaced by the count from the date. Against an interval of 100
        // it would be risco, while the expected 0 to 10 days are normal, so the status also shows
        // which number was used.
        const JsonObject in = row({{"qtdComprasAnalisadas", 2},
                                   {"ultimaCompra", last},
                                   {"freqMediaDias", 100},
                                   {"diasSemNegociar", 999}});
        const JsonObject out = FornecedorComportamentoCalculator::refreshStale(in, now);
        // The result carries the days under both spellings of the key, so a reader of either one
        // sees the fresh value.
        QCOMPARE(out.integer("diasSemNegociar"), days);
        QCOMPARE(out.integer("dias_sem_negociar"), days);
        QCOMPARE(out.text("status"), QStringLiteral("normal"));
    }

    // When the date is missing or unreadable, the days already in the row are used. Against an
    // interval of 10, 12 gives 1.2 and normal, 30 gives 3 and risco; with no days at all the count
    // is 0.
    void serverDaysStandWhenTheDateDoesNotRead_data() {
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<QString>("status");
        QTest::newRow("missing, text days")
            << QVariant() << QVariant(QStringLiteral(" 12 ")) << qint64(12) << "normal";
        QTest::newRow("unreadable date")
            << QVariant(QStringLiteral("ontem")) << QVariant(30) << qint64(30) << "risco";
        // Days taken from the row are not clamped, unlike those counted from a future date.
        QTest::newRow("negative stays negative") << QVariant() << QVariant(-4) << qint64(-4) << "normal";
        QTest::newRow("no days at all")
            << QVariant(QStringLiteral("")) << QVariant() << qint64(0) << "normal";
    }
    void serverDaysStandWhenTheDateDoesNotRead() {
        QFETCH(QVariant, last);
        QFETCH(QVariant, days);
        QFETCH(qint64, expected);
        QFETCH(QString, status);
        // The count comes as text under the underscore key, while the interval uses the other
        // spelling, so one row mixes both forms.
        QVariantMap map{{"qtd_compras_analisadas", QStringLiteral("3")}, {"freqMediaDias", 10}};
        // An invalid value leaves the key out altogether, which is the case of a row without the
        // field.
        if (last.isValid()) map.insert(QStringLiteral("ultima_compra"), last);
        if (days.isValid()) map.insert(QStringLiteral("dias_sem_negociar"), days);
        const JsonObject out = FornecedorComportamentoCalculator::refreshStale(
            fornecedor_calculator_test_detail::row(map),
            fornecedor_calculator_test_detail::local(2024, 5, 11));
        QCOMPARE(out.integer("diasSemNegociar"), expected);
        QCOMPARE(out.text("status"), status);
        QCOMPARE(out.text("confiabilidade"), QStringLiteral("baixa"));
    }

    void theMeanComesBeforeTheMedian_data() {
        QTest::addColumn<QVariant>("mean");
        QTest::addColumn<QVariant>("median");
        QTest::addColumn<QString>("status");
        // 15 days without trading: against 10 it is atencao, against 30 normal, against 1 risco.
        QTest::newRow("mean wins") << QVariant(10) << QVariant(30) << "atencao";
        QTest::newRow("mean absent: median") << QVariant() << QVariant(10) << "atencao";
        // 15 / 12.5 is exactly 1.2, still normal. Had the comma text been refused, the median of 1
        // would have made it risco.
        QTest::newRow("mean as text with comma")
            << QVariant(QStringLiteral("12,5")) << QVariant(1) << "normal";
        // A mean of 0 is present, so the median does not step in. The division is by 1 and 15 days
        // are risco; against 30 they would be normal.
        QTest::newRow("mean 0: reference 1, median ignored") << QVariant(0) << QVariant(30) << "risco";
        QTest::newRow("mean unreadable: median")
            << QVariant(QStringLiteral("1.234,5")) << QVariant(30) << "normal";
    }
    void theMeanComesBeforeTheMedian() {
        QFETCH(QVariant, mean);
        QFETCH(QVariant, median);
        QFETCH(QString, status);
        QVariantMap map{{"qtdComprasAnalisadas", 5}, {"diasSemNegociar", 15}, {"freqMedianaDias", median}};
        if (mean.isValid()) map.insert(QStringLiteral("freqMediaDias"), mean);
        const JsonObject out = FornecedorComportamentoCalculator::refreshStale(
            fornecedor_calculator_test_detail::row(map),
            fornecedor_calculator_test_detail::local(2024, 5, 11));
        QCOMPARE(out.text("status"), status);
    }

    // The refresh must leave its argument alone and return a new row, with fields it does not
    // compute carried over. Stored results are recomputed: one purchase turns the old normal into
    // insuficiente.
    void refreshStaleWritesACopy() {
        using namespace fornecedor_calculator_test_detail;
        const JsonObject in = row({{"nome", QStringLiteral("Ferro Velho Sul")},
                                   {"qtdComprasAnalisadas", 1},
                                   {"status", QStringLiteral("normal")},
                                   {"indiceComportamental", 0.5},
                                   {"primeiraCompra", QStringLiteral("2024-01-01")}});
        // The serialised bytes are kept, so a change to any field or to the key order of the input
        // would show.
        const QByteArray before = in.toBytes();
        const JsonObject out = FornecedorComportamentoCalculator::refreshStale(in, local(2024, 5, 11, 8, 5));
        QCOMPARE(in.toBytes(), before);
        QCOMPARE(out.text("status"), QStringLiteral("insuficiente"));
        // The old 0.5 must not survive beside a status that has no index. The key stays in the
        // row, so contains answers false while keys still lists it.
        QVERIFY(!out.contains("indiceComportamental"));  // written as null
        QVERIFY(out.keys().contains(QStringLiteral("indice_comportamental")));
        QCOMPARE(out.text("nome"), QStringLiteral("Ferro Velho Sul"));
        QCOMPARE(out.text("primeiraCompra"), QStringLiteral("2024-01-01"));
        // The stamp is the local time handed in, with milliseconds and without an offset.
        QCOMPARE(out.text("calculadoLocalEm"), QStringLiteral("2024-05-11T08:05:00.000"));
        QVERIFY(!out.keys().contains(QStringLiteral("status_")));
    }

    // refreshLista takes no time, so the clock object is what fixes now; it has to exist before
    // the call and stay alive through it.
    void refreshListaReadsTheClockAndKeepsOrder() {
        test::FakeClock clock(fornecedor_calculator_test_detail::local(2024, 5, 11, 0, 30));
        using namespace fornecedor_calculator_test_detail;
        const QList<JsonObject> rows{
            row({{"nome", QStringLiteral("A")}, {"qtdComprasAnalisadas", 0}}),
            row({{"nome", QStringLiteral("B")},
                 {"qtdComprasAnalisadas", 9},
                 {"ultimaCompra", QStringLiteral("2024-05-01")},
                 {"freqMediaDias", 5}}),
        };
        const QList<JsonObject> out = FornecedorComportamentoCalculator::refreshLista(rows);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].text("nome"), QStringLiteral("A"));
        QCOMPARE(out[0].text("status"), QStringLiteral("sem_historico"));
        // From 1 May to 11 May are 10 days, and 10 / 5 gives the index 2.
        QCOMPARE(out[1].integer("diasSemNegociar"), 10);
        QCOMPARE(out[1].number("indiceComportamental"), 2.0);
        QCOMPARE(out[1].text("calculadoLocalEm"), QStringLiteral("2024-05-11T00:30:00.000"));
    }

    // Statuses match in any letter case. The empty, the unknown and the null status are all
    // counted as semHistorico, which makes 3 and lets the five counts add up to the total of 7.
    void resumoFoldsCase() {
        using namespace fornecedor_calculator_test_detail;
        const QList<JsonObject> rows{row({{"status", QStringLiteral("NORMAL")}}),
                                     row({{"status", QStringLiteral("Risco")}}),
                                     row({{"status", QStringLiteral("")}}),
                                     row({{"status", QStringLiteral("outro")}}),
                                     row({{"status", QStringLiteral("Insuficiente")}}),
                                     row({{"status", QVariant()}}),
                                     row({{"status", QStringLiteral("atencao")}})};
        const auto r = FornecedorComportamentoCalculator::resumoOf(rows);
        QCOMPARE(r.normal, 1);
        QCOMPARE(r.risco, 1);
        QCOMPARE(r.semHistorico, 3);
        QCOMPARE(r.atencao, 1);
        QCOMPARE(r.insuficiente, 1);
        QCOMPARE(r.total, 7);
    }

    // The two readers differ on purpose in the table: a number with decimals is cut toward zero by
    // asInt, but a text with decimals is no integer and gives 0. asDouble answers absent where
    // asInt can only answer 0.
    void readers_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<std::optional<double>>("asDouble");
        const std::optional<double> none;
        QTest::newRow("text 12") << QVariant(QStringLiteral("12")) << qint64(12) << std::optional<double>(12);
        QTest::newRow("number 12.9") << QVariant(12.9) << qint64(12) << std::optional<double>(12.9);
        QTest::newRow("number -12.9") << QVariant(-12.9) << qint64(-12) << std::optional<double>(-12.9);
        QTest::newRow("text 12.5") << QVariant(QStringLiteral("12.5")) << qint64(0)
                                   << std::optional<double>(12.5);
        QTest::newRow("text 7,5") << QVariant(QStringLiteral("7,5")) << qint64(0)
                                  << std::optional<double>(7.5);
        // With a comma present, the comma is the decimal mark and the dots only group digits.
        QTest::newRow("text 1.234,5")
            << QVariant(QStringLiteral("1.234,5")) << qint64(0) << std::optional<double>(1234.5);
        // A lone dot before three digits is read as grouping, giving 1500, whereas the dot in 12.5
        // is a decimal mark.
        QTest::newRow("text 1.500") << QVariant(QStringLiteral("1.500")) << qint64(0)
                                    << std::optional<double>(1500);
        QTest::newRow("text abc") << QVariant(QStringLiteral("abc")) << qint64(0) << none;
        QTest::newRow("empty text") << QVariant(QString()) << qint64(0) << none;
        QTest::newRow("null") << QVariant() << qint64(0) << none;
        // A boolean is not taken as 1, although QVariant itself would convert it.
        QTest::newRow("boolean") << QVariant(true) << qint64(0) << none;
    }
    void readers() {
        QFETCH(QVariant, value);
        QFETCH(qint64, asInt);
        QFETCH(std::optional<double>, asDouble);
        QCOMPARE(FornecedorComportamentoCalculator::asInt(value), asInt);
        QCOMPARE(FornecedorComportamentoCalculator::asDouble(value), asDouble);
    }

    void parseDateForms() {
        using C = FornecedorComportamentoCalculator;
        QVERIFY(!C::parseDate(QVariant()));
        QVERIFY(!C::parseDate(QStringLiteral("  ")));
        // Day-first text is refused, not guessed.
        QVERIFY(!C::parseDate(QStringLiteral("01/05/2024")));
        QCOMPARE(C::parseDate(QStringLiteral(" 2024-05-01 "))->date(), QDate(2024, 5, 1));
        // Digits beyond the millisecond are dropped: .123456 becomes 123 ms.
        QCOMPARE(C::parseDate(QStringLiteral("2024-05-01T10:00:00.123456"))->time(), QTime(10, 0, 0, 123));
        // The result keeps its UTC mark, which the day count needs in order to take the UTC day.
        QCOMPARE(C::parseDate(QStringLiteral("2024-05-01T10:00:00Z"))->timeSpec(), Qt::UTC);
        const QDateTime value = fornecedor_calculator_test_detail::local(2024, 5, 1, 9);
        // A variant that already holds a QDateTime comes back unchanged, without a round trip
        // through text.
        QCOMPARE(*C::parseDate(QVariant(value)), value);
    }

  private:
    // Holds the zone found at the start; it means something only when the flag below is true.
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

VK_TEST_CLASS(FornecedorComportamentoCalculatorTest)
#include "test_fornecedor_comportamento_calculator.moc"
