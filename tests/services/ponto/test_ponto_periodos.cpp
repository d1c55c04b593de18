/*
 * Checks the date ranges used for time tracking and for pay: the presets of a period filter, the
 * totals of punches over a period, and the pay period that follows from a payment rule, a
 * reference date, the last payment and the roster. The whole class runs in a time zone whose clock
 * changes fall at midnight, set before the first test and restored after the last, because some
 * days there have no 00:00. Tables hold dates as text, which small helpers turn into dates, noon
 * times and rules. A fake clock fixes the current time wherever the code under test is called
 * without a reference.
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/regra_pagamento.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_periodo_resolver.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <ctime>

using namespace vk;

namespace ponto_periodos_test_detail {

// Text in another form gives an invalid date without an error, so a typing mistake in a table
// shows up, if at all, in a comparison.
QDate dia(const QString& text) {
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// Noon exists on every date used here, also on those that start at 01:00, and it lies far enough
// from both ends of the day that an hour's shift cannot change the date.
QDateTime meioDia(const QString& text) {
    return QDateTime(dia(text), QTime(12, 0));
}

std::optional<RegraPagamento> regra(const QByteArray& json) {
    // No text means no rule at all, which is a different case from a rule whose keys are missing.
    if (json.isEmpty()) return std::nullopt;
    return RegraPagamento::fromJson(JsonObject::parse(json));
}

// Weekdays 1..n worked, the others present and off.
QHash<int, bool> semana(int ultimoTrabalhado) {
    // `semana(5)` marks 1 to 5 true and 6 and 7 false; `semana(0)` marks all seven false. Every
    // weekday is inserted because one that is absent is not treated as a day off.
    QHash<int, bool> m;
    for (int d = 1; d <= 7; ++d) m.insert(d, d <= ultimoTrabalhado);
    return m;
}

}  // namespace ponto_periodos_test_detail

namespace pp_t = ponto_periodos_test_detail;

class PontoPeriodosTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        // A zone with daylight saving whose change happened at midnight (2018-11-04 began at 01:00).
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        // An unset variable and an empty one both come back as an empty array, hence the separate
        // flag above.
        m_savedTz = qgetenv("TZ");
        // The variable has to be changed before `tzset`, which makes the C library read it again.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    // The variable belongs to the whole process, so leaving it changed would affect whatever runs
    // later in it.
    void cleanupTestCase() {
        // Writing back an empty value would not be the same as removing the variable: glibc takes
        // an empty TZ as UTC.
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    // Periods end on the current day, not at the end of the week or month. The preset travels as
    // an int and is converted back in the body.
    void presets_data() {
        QTest::addColumn<QString>("hoje");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::newRow("today") << "2024-05-19" << int(PontoPeriodoPreset::hoje) << "2024-05-19"
                               << "2024-05-19";
        // 2024-05-19 is a Sunday and closes the week, which began on Monday the 13th.
        QTest::newRow("week on a sunday") << "2024-05-19" << int(PontoPeriodoPreset::semana) << "2024-05-13"
                                          << "2024-05-19";
        QTest::newRow("week on a monday") << "2024-05-13" << int(PontoPeriodoPreset::semana) << "2024-05-13"
                                          << "2024-05-13";
        QTest::newRow("month") << "2024-05-19" << int(PontoPeriodoPreset::mes) << "2024-05-01"
                               << "2024-05-19";
        // A custom range without dates falls back to the current day alone.
        QTest::newRow("range without dates")
            << "2024-05-19" << int(PontoPeriodoPreset::personalizado) << "2024-05-19"
            << "2024-05-19";
        QTest::newRow("week over a midnight that did not exist")
            << "2018-11-07" << int(PontoPeriodoPreset::semana) << "2018-11-05"
            << "2018-11-07";
        // This day began at 01:00, so the start of the range cannot be at 00:00.
        QTest::newRow("today without a midnight")
            << "2018-11-04" << int(PontoPeriodoPreset::hoje) << "2018-11-04"
            << "2018-11-04";
    }

    void presets() {
        QFETCH(QString, hoje);
        QFETCH(int, preset);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        const test::FakeClock clock(pp_t::meioDia(hoje));
        // The first call takes the day from the fake clock, the second from the argument; both
        // have to give the same range.
        for (const PontoPeriodoRange& r :
             {resolverPeriodo(PontoPeriodoPreset::Value(preset)),
              resolverPeriodo(PontoPeriodoPreset::Value(preset), std::nullopt, pp_t::meioDia(hoje))}) {
            QCOMPARE(r.inicio.date(), pp_t::dia(inicio));
            QCOMPARE(r.fim, QDateTime(pp_t::dia(fim), QTime(23, 59, 59)));
            // 00:00 is usual, but on 2018-11-04 the first moment of the day is 01:00.
            QVERIFY(r.inicio.time() <= QTime(1, 0));
            // The text for the server says 00:00:00 even on the day without a midnight, so it
            // cannot be a plain formatting of the start time.
            QCOMPARE(r.dataInicioApi(), inicio + " 00:00:00");
            QCOMPARE(r.dataFimApi(), fim + " 23:59:59");
        }
    }

    void presetLabelsAndRange() {
        QStringList rotulos;
        for (const PontoPeriodoPreset& p : PontoPeriodoPreset::values()) rotulos << p.rotulo();
        QCOMPARE(rotulos, (QStringList{"Hoje", "Semana", "Mes", "Periodo"}));
        const test::FakeClock clock(pp_t::meioDia("2024-05-19"));
        // The given dates win over the clock, which stands in May.
        const PontoPeriodoRange r =
            resolverPeriodo(PontoPeriodoPreset::personalizado,
                            PontoDatasPersonalizadas{pp_t::dia("2024-03-01"), pp_t::dia("2024-03-31")});
        QCOMPARE(r.inicio, QDateTime(pp_t::dia("2024-03-01"), QTime(0, 0)));
        QCOMPARE(r.dataFimApi(), QString("2024-03-31 23:59:59"));
        QCOMPARE(r.rotuloCurto("dd/MM/yyyy"), QString("01/03/2024 - 31/03/2024"));
        // With a month format both ends read 03/2024, so the label shows the text once instead of
        // a range.
        QCOMPARE(r.rotuloCurto("MM/yyyy"), QString("03/2024"));
        // Built by hand with times in the middle of the day: the server texts still cover whole
        // days, and the year 999 is padded to four digits.
        const PontoPeriodoRange antigo{QDateTime(QDate(999, 1, 5), QTime(10, 15)),
                                       QDateTime(pp_t::dia("2024-03-31"), QTime(10, 15))};
        QCOMPARE(antigo.dataInicioApi(), QString("0999-01-05 00:00:00"));
        QCOMPARE(antigo.dataFimApi(), QString("2024-03-31 23:59:59"));
    }

    // Each window of seven days contains one day of 23 or 25 hours, so a walk in steps of 24 hours
    // would drift from the calendar.
    void walkAcrossDaylightSavingChanges_data() {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::newRow("clocks forward at midnight") << "2018-11-01"
                                                    << "2018-11-07";
        // 16 February 2019 lasted 25 hours: 24 hours after its midnight it was 23:00 on the same
        // date, and a walk by hours would visit that date twice.
        QTest::newRow("clocks back at midnight") << "2019-02-14"
                                                 << "2019-02-20";
    }

    void walkAcrossDaylightSavingChanges() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
        QList<QDateTime> batidas;
        // All seven days get four punches, the weekend included: 08:00 to 12:00 and 13:00 to
        // 18:00, nine hours a day.
        for (QDate d = pp_t::dia(inicio); d <= pp_t::dia(fim); d = d.addDays(1))
            for (const QTime t : {QTime(8, 0), QTime(12, 0), QTime(13, 0), QTime(18, 0)})
                batidas.append(QDateTime(d, t));
        const PontoApuracaoPeriodo p =
            PontoApuracaoService::apurar(batidas, pp_t::dia(inicio), pp_t::dia(fim),
                                         PontoEscalaConfig::padraoSemanal(1, jornada), jornada, std::nullopt);
        QCOMPARE(p.dias.size(), 7);
        for (int i = 0; i < 7; ++i) QCOMPARE(p.dias.at(i).data, pp_t::dia(inicio).addDays(i));
        // Both windows run from a Thursday to a Wednesday, so five of the seven days are working
        // days.
        QCOMPARE(p.diasUteis, 5);
        QCOMPARE(p.totalTrabalhado, PontoDuracao(std::chrono::hours(7 * 9)));
        // Saturday and Sunday have no expected hours, so their two times nine hours are all extra.
        // The five weekdays meet their nine hours exactly, which leaves nothing missing.
        QCOMPARE(p.totalExtra, PontoDuracao(std::chrono::hours(2 * 9)));
        QCOMPARE(p.totalFalta, PontoDuracao::zero());
    }

    // Columns are the rule, the reference date, the last payment (empty for none) and the expected
    // first and last day. In the monthly rows the previous month applies until payday is reached,
    // and the current month from payday on.
    void resolver_data() {
        QTest::addColumn<QByteArray>("regra");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        // The 4th is before payday 5, so February is returned, with 29 days in 2024.
        QTest::newRow("monthly, before payday") << QByteArray("{\"dia_pagamento\":5}") << "2024-03-04"
                                                << ""
                                                << "2024-02-01"
                                                << "2024-02-29";
        QTest::newRow("monthly, on payday") << QByteArray("{\"dia_pagamento\":5}") << "2024-03-05"
                                            << ""
                                            << "2024-03-01"
                                            << "2024-03-31";
        QTest::newRow("no rule") << QByteArray() << "2024-05-15"
                                 << ""
                                 << "2024-05-01"
                                 << "2024-05-31";
        // `dia_mes_1` wins over `dia_pagamento`: 31 is cut to 28 February, which the 27th has not
        // reached, so January applies. Payday 2 would have given February.
        QTest::newRow("payday 31 in february")
            << QByteArray("{\"dia_mes_1\":31,\"dia_pagamento\":2}") << "2023-02-27"
            << ""
            << "2023-01-01"
            << "2023-01-31";
        QTest::newRow("payday 31 on 28 february") << QByteArray("{\"dia_mes_1\":31}") << "2023-02-28"
                                                  << ""
                                                  << "2023-02-01"
                                                  << "2023-02-28";
        QTest::newRow("payday 0 is the first") << QByteArray("{\"dia_pagamento\":0}") << "2024-03-01"
                                               << ""
                                               << "2024-03-01"
                                               << "2024-03-31";
        // 99 becomes 30 April, and the 10th lies before it, so March is returned. In the row
        // above, 0 becomes the 1st.
        QTest::newRow("payday 99 is the last") << QByteArray("{\"dia_pagamento\":99}") << "2024-04-10"
                                               << ""
                                               << "2024-03-01"
                                               << "2024-03-31";
        QTest::newRow("year rolls forward") << QByteArray("{\"dia_pagamento\":5}") << "2024-12-20"
                                            << ""
                                            << "2024-12-01"
                                            << "2024-12-31";
        QTest::newRow("year rolls back") << QByteArray("{\"dia_pagamento\":5}") << "2025-01-02"
                                         << ""
                                         << "2024-12-01"
                                         << "2024-12-31";
        // A number written as text counts: the 8th is before the 10th.
        QTest::newRow("payday as text") << QByteArray("{\"dia_pagamento\":\"10\"}") << "2024-03-08"
                                        << ""
                                        << "2024-02-01"
                                        << "2024-02-29";
        // Neither value can be read as a day, so the rule behaves as if it had no payday, and the
        // 8th falls in the current month.
        QTest::newRow("payday unreadable")
            << QByteArray("{\"dia_mes_1\":\"abc\",\"dia_pagamento\":true}") << "2024-03-08"
            << ""
            << "2024-03-01"
            << "2024-03-31";
        // In the weekly rows the period runs from Monday to Friday, and the current week counts
        // only once its Friday is over: Wednesday the 15th still gives the 6th to the 10th.
        QTest::newRow("weekly, wednesday") << QByteArray("{\"periodicidade\":\"semanal\"}") << "2024-05-15"
                                           << ""
                                           << "2024-05-06"
                                           << "2024-05-10";
        // On Saturday the week that has just ended, the 13th to the 17th, takes over.
        QTest::newRow("weekly, saturday") << QByteArray("{\"periodicidade\":\"semanal\"}") << "2024-05-18"
                                          << ""
                                          << "2024-05-13"
                                          << "2024-05-17";
        // Friday itself still belongs to the running week, so the earlier one is returned. The
        // periodicity is read without regard to case.
        QTest::newRow("weekly, friday") << QByteArray("{\"periodicidade\":\"SEMANAL\"}") << "2024-05-17"
                                        << ""
                                        << "2024-05-06"
                                        << "2024-05-10";
        // The weekly calendar is enough without a periodicity, and the last payment on the 1st
        // does not move the start.
        QTest::newRow("weekly calendar")
            << QByteArray("{\"modo_calendario\":\"semanal_dia_semana\",\"tipo_remuneracao\":\"diaria\"}")
            << "2024-05-15"
            << "2024-05-01"
            << "2024-05-06"
            << "2024-05-10";
        // Periods of 14 days are counted from the anchor: 6 January, then 20 January. The
        // reference is the first day of the second one, which ends on 2 February. The time part of
        // the anchor is accepted.
        QTest::newRow("alternate weeks") << QByteArray(
                                                "{\"modo_calendario\":\"quinzenal_semana_alternada\",\"data_"
                                                "ancora\":\"2024-01-06T00:00:00\","
                                                "\"dia_semana_pagamento\":6}")
                                         << "2024-01-20"
                                         << ""
                                         << "2024-01-20"
                                         << "2024-02-02";
        // The anchor is a Friday; the next Saturday is 2 March, and the 14 days before it are
        // returned although the reference in January lies earlier than all of them.
        QTest::newRow("alternate weeks, anchor ahead")
            << QByteArray(
                   "{\"modo_calendario\":\"quinzenal_semana_alternada\",\"data_ancora\":\"2024-03-01\"}")
            << "2024-01-20"
            << ""
            << "2024-02-17"
            << "2024-03-01";
        // An unreadable anchor does not stop the calculation: the result is still a 14-day period
        // that contains the reference.
        QTest::newRow("alternate weeks, anchor of garbage")
            << QByteArray(
                   "{\"modo_calendario\":\"quinzenal_semana_alternada\",\"data_ancora\":\"2024-13-45\"}")
            << "2024-01-20"
            << ""
            << "2024-01-13"
            << "2024-01-26";
        // A payday written as "3" is accepted, so the period begins on a Wednesday, 10 January.
        QTest::newRow("alternate weeks, anchor not a text")
            << QByteArray(
                   "{\"modo_calendario\":\"quinzenal_semana_alternada\",\"data_ancora\":20240106,"
                   "\"dia_semana_pagamento\":\"3\"}")
            << "2024-01-20"
            << ""
            << "2024-01-10"
            << "2024-01-23";
        // The day after the payment would be the 16th, later than the reference, so the start is
        // held at the reference and the period is one day long.
        QTest::newRow("since last payment, paid today")
            << QByteArray("{\"modo_periodo\":\"desde_ultimo_pagamento\",\"periodicidade\":\"semanal\"}")
            << "2024-05-15"
            << "2024-05-15"
            << "2024-05-15"
            << "2024-05-15";
        // Starts on the day after the last payment, so the paid day is not counted again, and runs
        // to the reference. The weekly periodicity has no effect here.
        QTest::newRow("since last payment")
            << QByteArray("{\"modo_periodo\":\"desde_ultimo_pagamento\",\"periodicidade\":\"semanal\"}")
            << "2024-05-15"
            << "2024-05-10"
            << "2024-05-11"
            << "2024-05-15";
        QTest::newRow("since a payment in the future")
            << QByteArray("{\"modo_periodo\":\"desde_ultimo_pagamento\",\"periodicidade\":\"semanal\"}")
            << "2024-05-15"
            << "2024-05-20"
            << "2024-05-15"
            << "2024-05-15";
        // Without a payment to start from, the seven days ending on the reference are taken: the
        // 9th to the 15th.
        QTest::newRow("daily, no payment") << QByteArray("{\"periodicidade\":\"diaria\"}") << "2024-05-15"
                                           << ""
                                           << "2024-05-09"
                                           << "2024-05-15";
        // The weekly calendar changes that fallback: the period starts on the Monday of the
        // reference's week instead of seven days back.
        QTest::newRow("daily on a weekly calendar, no payment")
            << QByteArray(
                   "{\"periodicidade\":\"diaria\",\"modo_calendario\":\"semanal_dia_semana\","
                   "\"modo_periodo\":\"desde_ultimo_pagamento\"}")
            << "2024-05-15"
            << ""
            << "2024-05-13"
            << "2024-05-15";
        // This calendar alone does not make the rule a daily one; with no periodicity given, the
        // whole month is returned.
        QTest::newRow("next-day calendar, monthly") << QByteArray(
                                                           "{\"modo_calendario\":\"diaria_dia_seguinte\","
                                                           "\"tipo_remuneracao\":\"diaria\"}")
                                                    << "2024-05-15"
                                                    << ""
                                                    << "2024-05-01"
                                                    << "2024-05-31";
        // The whole-month mode goes before the weekly periodicity.
        QTest::newRow("whole calendar month, weekly")
            << QByteArray("{\"modo_periodo\":\"mes_calendario_completo\",\"periodicidade\":\"semanal\"}")
            << "2024-05-15"
            << ""
            << "2024-05-01"
            << "2024-05-31";
        QTest::newRow("fortnightly without a calendar")
            << QByteArray("{\"periodicidade\":\"quinzenal\"}") << "2024-05-15"
            << ""
            << "2024-05-09"
            << "2024-05-15";
        // A periodicity that is not text is ignored and the rule is monthly. No payday is given,
        // yet 4 March still yields February, so a missing payday is not taken as the 1st.
        QTest::newRow("periodicity not a text") << QByteArray("{\"periodicidade\":7}") << "2024-03-04"
                                                << ""
                                                << "2024-02-01"
                                                << "2024-02-29";
    }

    void resolver() {
        // QFETCH declares a local variable named after the column, so the helper has to be called
        // as `pp_t::regra`; a bare `regra` would mean these bytes.
        QFETCH(QByteArray, regra);
        QFETCH(QString, referencia);
        QFETCH(QString, ultimo);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        const std::optional<QDate> pago =
            ultimo.isEmpty() ? std::nullopt : std::optional<QDate>(pp_t::dia(ultimo));
        const PagamentoPeriodoRange esperado{pp_t::dia(inicio), pp_t::dia(fim)};
        QCOMPARE(PagamentoPeriodoResolver::resolver(pp_t::meioDia(referencia), pp_t::regra(regra), pago),
                 esperado);
        // The program's clock when no reference is given; an empty roster map defers to resolver.
        const test::FakeClock clock(pp_t::meioDia(referencia));
        QCOMPARE(PagamentoPeriodoResolver::resolver(std::nullopt, pp_t::regra(regra), pago), esperado);
        QCOMPARE(PagamentoPeriodoResolver::resolverParaSugestao(std::nullopt, pp_t::regra(regra), {}, pago),
                 esperado);
    }

    // With a roster, a weekly suggestion looks ahead to the next due date and covers the worked
    // days before it. For Wednesday the 15th it is the 13th to the 17th, where the resolver alone
    // gives the 6th to the 10th.
    void suggestionFollowsTheRoster_data() {
        QTest::addColumn<QByteArray>("regra");
        QTest::addColumn<int>("ultimoDiaTrabalhado");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::newRow("weekly, monday to friday")
            << QByteArray("{\"periodicidade\":\"semanal\"}") << 5 << "2024-05-15"
            << "2024-05-13"
            << "2024-05-17";
        // Six days are worked, so six are collected back from Friday the 17th: 17, 16, 15, 14, 13
        // and, across the Sunday off, Saturday the 11th.
        QTest::newRow("weekly, monday to saturday")
            << QByteArray("{\"periodicidade\":\"semanal\"}") << 6 << "2024-05-15"
            << "2024-05-11"
            << "2024-05-17";
        // Due on Wednesday the 15th, so the five worked days before it are 14, 13, 10, 9 and 8.
        QTest::newRow("weekly, payday wednesday as text")
            << QByteArray("{\"periodicidade\":\"semanal\",\"dia_semana_pagamento\":\"3\"}") << 5
            << "2024-05-13"
            << "2024-05-08"
            << "2024-05-14";
        // For daily pay the reference counts as well: 15, 14, 13, 10 and 9 are the five worked
        // days.
        QTest::newRow("daily, up to today")
            << QByteArray("{\"periodicidade\":\"diaria\"}") << 5 << "2024-05-15"
            << "2024-05-09"
            << "2024-05-15";
        // Sunday and Saturday are off, so the period ends on Friday the 17th rather than on the
        // reference.
        QTest::newRow("daily, on a sunday")
            << QByteArray("{\"periodicidade\":\"Diaria\"}") << 5 << "2024-05-19"
            << "2024-05-13"
            << "2024-05-17";
        QTest::newRow("monthly fixed ignores the roster")
            << QByteArray("{\"dia_pagamento\":5}") << 5 << "2024-05-15"
            << "2024-05-01"
            << "2024-05-31";
        QTest::newRow("alternate weeks ignore the roster")
            << QByteArray(
                   "{\"modo_calendario\":\"quinzenal_semana_alternada\",\"data_ancora\":\"2024-01-06\"}")
            << 5 << "2024-01-20"
            << "2024-01-20"
            << "2024-02-02";
        QTest::newRow("monthly day-paid defers to resolver")
            << QByteArray("{\"tipo_remuneracao\":\"diaria\",\"dia_pagamento\":5}") << 5 << "2024-05-15"
            << "2024-05-01"
            << "2024-05-31";
        // With no worked day to collect, the seven calendar days before Saturday the 18th are
        // used.
        QTest::newRow("nothing worked") << QByteArray("{\"periodicidade\":\"semanal\"}") << 0 << "2024-05-15"
                                        << "2024-05-11"
                                        << "2024-05-17";
    }

    void suggestionFollowsTheRoster() {
        QFETCH(QByteArray, regra);
        QFETCH(int, ultimoDiaTrabalhado);
        QFETCH(QString, referencia);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QCOMPARE(
            PagamentoPeriodoResolver::resolverParaSugestao(pp_t::meioDia(referencia), pp_t::regra(regra),
                                                           pp_t::semana(ultimoDiaTrabalhado), std::nullopt),
            (PagamentoPeriodoRange{pp_t::dia(inicio), pp_t::dia(fim)}));
    }

    // The due date itself is not part of the range. With Saturday alone marked and Monday the 20th
    // due, Sunday is passed over and the single day collected is the 18th.
    void rosterWeekBeforeADueDate() {
        // A weekday the map lacks counts as worked from Monday to Friday.
        QCOMPARE(PagamentoPeriodoResolver::periodoEscalaAntesVencimento({{6, true}}, pp_t::dia("2024-05-20")),
                 (PagamentoPeriodoRange{pp_t::dia("2024-05-18"), pp_t::dia("2024-05-18")}));
        // Two weekdays are marked, so two days are collected: Tuesday the 21st, worked although
        // the map lacks it, and Monday the 20th.
        QCOMPARE(PagamentoPeriodoResolver::periodoEscalaAntesVencimento({{6, true}, {1, true}},
                                                                        pp_t::dia("2024-05-22")),
                 (PagamentoPeriodoRange{pp_t::dia("2024-05-20"), pp_t::dia("2024-05-21")}));
        // An empty map marks no day, so the seven days before the due date are returned, as in the
        // case where nothing is worked.
        QCOMPARE(PagamentoPeriodoResolver::periodoEscalaAntesVencimento({}, pp_t::dia("2024-05-18")),
                 (PagamentoPeriodoRange{pp_t::dia("2024-05-11"), pp_t::dia("2024-05-17")}));
        // Seven days worked never reach back more than 20 days.
        QCOMPARE(
            PagamentoPeriodoResolver::periodoEscalaAntesVencimento(pp_t::semana(7), pp_t::dia("2024-05-18")),
            (PagamentoPeriodoRange{pp_t::dia("2024-05-11"), pp_t::dia("2024-05-17")}));
        // One variable fills all the entries; the list stores copies, so later changes to it do
        // not touch days already added.
        PontoEscalaConfig escala;
        PontoEscalaDiaConfig d;
        d.diaSemana = 2;
        d.trabalha = true;
        escala.dias = {d};
        d.trabalha = false;
        escala.dias.append(d);
        d.diaSemana = 6;
        d.trabalha = true;
        escala.dias.append(d);
        // Tuesday was entered twice, first as worked and then as off; the later entry wins.
        QCOMPARE(PagamentoPeriodoResolver::trabalhaMapFromEscala(escala),
                 (QHash<int, bool>{{2, false}, {6, true}}));
        // A roster without days gives an empty map, not seven days off. That difference decides
        // whether the suggestion falls back to the plain resolver.
        QVERIFY(PagamentoPeriodoResolver::trabalhaMapFromEscala(PontoEscalaConfig()).isEmpty());
    }

  private:
    // Both fields are written before the first test and read after the last one; the tests in
    // between leave them alone.
    bool m_hadTz = false;
    QByteArray m_savedTz;
};

VK_TEST_CLASS(PontoPeriodosTest)
#include "test_ponto_periodos.moc"
