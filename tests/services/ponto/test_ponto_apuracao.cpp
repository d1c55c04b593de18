/*
 * Tests the two steps that turn punches into pay: PontoApuracaoService::apurar sums up each day of
 * a period against a roster, and PontoPagamentoMotor::calcular turns that summary into money. The
 * helpers build punches from short text lines and a standard week of five 8-hour days with a
 * tolerance of 10 minutes. Some pay tests fill the summary by hand to isolate the formulas, while
 * others pass it on from the first step, with the same roster given to both. Expected values are
 * exact minutes, texts and amounts, so a change in pairing, tolerance or rounding shows up here.
 */
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_pagamento_motor.h"
#include "support/test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace vk;

namespace ponto_apuracao_test_detail {

// Text that does not fit the format gives an invalid QDateTime, not an error, so a typo in a test
// line shows up only as a wrong result.
QDateTime hora(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QDate dia(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// "2024-05-13: 08:00 12:00 13:00 17:00" per line.
QList<QDateTime> batidas(const QStringList& linhas) {
    // The punches keep the order in which they are written and are not sorted here, which lets a
    // test hand them over reversed.
    QList<QDateTime> out;
    for (const QString& linha : linhas) {
        // The times contain colons too, so only the first one ends the date. For "2024-05-13:
        // 08:00 12:00" the date is "2024-05-13" and the rest is split at blanks; a line with
        // nothing after the colon gives no punches, which is how an absent day is written.
        const QString data = linha.section(QLatin1Char(':'), 0, 0);
        const QStringList horas = linha.mid(data.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& h : horas) out.append(hora(data + QLatin1Char(' ') + h));
    }
    return out;
}

PontoJornadaConfig jornada() {
    PontoJornadaConfig j;
    j.saida = {17, 0};
    j.toleranciaMinutos = 10;
    // diasGerados() takes no arguments and works from the journey itself, so it has to run after
    // the exit time and the tolerance are set.
    j.dias = j.diasGerados();
    return j;
}

// Monday to Friday 08:00-12:00 / 13:00-17:00 (8 h), tolerance 10.
PontoEscalaConfig escala() {
    // The list runs from Monday at index 0 to Sunday at the end; other tests rely on this when
    // they change dias[3] for Thursday or remove the last entry for Sunday.
    return PontoEscalaConfig::padraoSemanal(7, jornada());
}

PontoDuracao minutos(int n) {
    return std::chrono::minutes(n);
}

}  // namespace ponto_apuracao_test_detail

namespace pa_t = ponto_apuracao_test_detail;

class PontoApuracaoTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void oneDay_data() {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("trabalhado");
        QTest::addColumn<int>("falta");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("atraso");
        QTest::addColumn<int>("saidaAntecipada");
        QTest::addColumn<QStringList>("violacoes");
        QTest::addColumn<QString>("flags");  // f falta, i incompleto, o folga c/ registro, r registro
        // From 08:25 to 12:00 is 215 minutes, plus 240 in the afternoon, makes 455 of the 480
        // expected. All 25 missing minutes count as falta, while atraso holds only the 15 beyond
        // the tolerance of 10.
        QTest::newRow("late beyond")
            << "2024-05-13: 08:25 12:00 13:00 17:00"
            << "fixo" << 455 << 25 << 0 << 15 << 0
            << QStringList{"entrada 08:25: 25min de atraso, 15min acima da tolerancia (10min)"} << "r";
        // The tolerance forgives no time: the 5 minutes are still missing from the day. It only
        // keeps the delay out of atraso and out of the list of violations.
        QTest::newRow("late within") << "2024-05-13: 08:05 12:00 13:00 17:00"
                                     << "fixo" << 475 << 5 << 0 << 0 << 0 << QStringList{} << "r";
        QTest::newRow("absent, fixed") << "2024-05-13:"
                                       << "fixo" << 0 << 480 << 0 << 0 << 0 << QStringList{} << "f";
        // A day-paid employee is simply not paid for the day, so the absence is flagged but no
        // minutes are owed. The same day under fixed pay owes all 480.
        QTest::newRow("absent, daily") << "2024-05-13:"
                                       << "diaria" << 0 << 0 << 0 << 0 << 0 << QStringList{} << "f";
        // Nothing is expected on a day off, so all 240 minutes worked are overtime, whichever way
        // the employee is paid.
        QTest::newRow("saturday worked") << "2024-05-18: 08:00 12:00"
                                         << "fixo" << 240 << 0 << 240 << 0 << 0 << QStringList{} << "or";
        QTest::newRow("saturday worked, daily")
            << "2024-05-18: 08:00 12:00"
            << "diaria" << 240 << 0 << 240 << 0 << 0 << QStringList{} << "or";
        QTest::newRow("saturday off") << "2024-05-18:"
                                      << "fixo" << 0 << 0 << 0 << 0 << 0 << QStringList{} << "";
        // The 13:00 punch has no partner and adds no time: only 08:00 to 12:00 counts, which
        // leaves 240 minutes missing and marks the day as incomplete.
        QTest::newRow("odd punches") << "2024-05-13: 08:00 12:00 13:00"
                                     << "fixo" << 240 << 240 << 0 << 0 << 0 << QStringList{} << "ir";
        // Unlike a full absence, leaving early does count as missing time under daily pay: 240 +
        // 220 = 460 minutes, 20 short, of which 10 are beyond the tolerance.
        QTest::newRow("early exit")
            << "2024-05-13: 08:00 12:00 13:00 16:40"
            << "diaria" << 460 << 20 << 0 << 0 << 10
            << QStringList{"saida 16:40: 20min antecipada, 10min acima da tolerancia (10min)"} << "r";
        // Overtime is taken from both ends of the day: 30 minutes before 08:00 and 90 after 17:00,
        // with no tolerance taken off.
        QTest::newRow("overtime, early entry") << "2024-05-13: 07:30 12:00 13:00 18:30"
                                               << "fixo" << 600 << 0 << 120 << 0 << 0 << QStringList{} << "r";
        // Each end has its own tolerance: 30 - 10 = 20 minutes late and 60 - 10 = 50 minutes
        // early, while the missing time is the full 30 + 60 = 90.
        QTest::newRow("both beyond")
            << "2024-05-13: 08:30 12:00 13:00 16:00"
            << "fixo" << 390 << 90 << 0 << 20 << 50
            << QStringList{"entrada 08:30: 30min de atraso, 20min acima da tolerancia (10min)",
                           "saida 16:00: 1h antecipada, 50min acima da tolerancia (10min)"}
            << "r";
    }

    // Sums up a period of a single day, taken from the first ten characters of the line, so that
    // the day's figures and the period's totals can be checked against each other. The periodicity
    // is fixed at "mensal"; only the remuneration type changes from row to row.
    void oneDay() {
        QFETCH(QString, linha);
        QFETCH(QString, tipo);
        QFETCH(int, trabalhado);
        QFETCH(int, falta);
        QFETCH(int, extra);
        QFETCH(int, atraso);
        QFETCH(int, saidaAntecipada);
        QFETCH(QStringList, violacoes);
        QFETCH(QString, flags);
        const QDate data = QDate::fromString(linha.left(10), "yyyy-MM-dd");
        const PontoApuracaoPeriodo p =
            PontoApuracaoService::apurar(pa_t::batidas({linha}), data, data, pa_t::escala(), pa_t::jornada(),
                                         QStringLiteral("mensal"), tipo);
        // Must come before first(), which is not allowed on an empty list.
        QCOMPARE(p.dias.size(), 1);
        const PontoApuracaoDia& d = p.dias.first();
        QCOMPARE(d.data, data);
        QCOMPARE(pontoMinutosInteiros(d.trabalhado), qint64(trabalhado));
        QCOMPARE(pontoMinutosInteiros(d.minutosFalta()), qint64(falta));
        QCOMPARE(pontoMinutosInteiros(d.minutosExtra()), qint64(extra));
        QCOMPARE(d.atrasoAcimaTolerancia, atraso);
        QCOMPARE(d.saidaAntecipadaAcimaTolerancia, saidaAntecipada);
        QStringList linhas;
        for (const PontoViolacaoTolerancia& v : d.violacoes) linhas.append(v.linhaResumo());
        QCOMPARE(linhas, violacoes);
        // Each flag is compared in both directions: a letter missing from the row requires the
        // flag to be false.
        QCOMPARE(d.falta, flags.contains('f'));
        QCOMPARE(d.incompleto, flags.contains('i'));
        QCOMPARE(d.folgaComRegistro, flags.contains('o'));
        QCOMPARE(d.temRegistro, flags.contains('r'));
        // With a monthly periodicity throughout, the type alone decides that the day is paid by
        // the day.
        QCOMPARE(d.pagamentoDiaria, tipo == QLatin1String("diaria"));
        QCOMPARE(p.totalFalta, d.minutosFalta());
        QCOMPARE(p.totalExtra, d.minutosExtra());
    }

    void fixedSalaryWeek() {
        // One week with each kind of day: Monday is 25 minutes late, Tuesday is absent, Wednesday
        // has 90 minutes of overtime, Thursday ends 20 minutes early, Friday is full, Saturday is
        // a worked day off and Sunday is empty. Thursday's punches are given in reverse, so the
        // service has to put them in order before pairing them.
        const QList<QDateTime> b = pa_t::batidas({
            "2024-05-13: 08:25 12:00 13:00 17:00", "2024-05-15: 08:00 12:00 13:00 18:30",
            "2024-05-16: 16:40 13:00 12:00 08:00", "2024-05-17: 08:00 12:00 13:00 17:00",
            "2024-05-18: 08:00 12:00",
            "2024-05-21: 08:00 12:00",  // after the period
        });
        const PontoApuracaoPeriodo p =
            PontoApuracaoService::apurar(b, pa_t::dia("2024-05-13"), pa_t::dia("2024-05-19"), pa_t::escala(),
                                         pa_t::jornada(), QStringLiteral("Mensal"));
        QCOMPARE(p.dias.size(), 7);
        QCOMPARE(p.periodicidade, QString("mensal"));
        QVERIFY(!p.usaPagamentoDiaria());
        // By day, 455 + 0 + 570 + 460 + 480 + 240 = 2205 minutes worked, against five weekdays of
        // 480, or 2400. Missing time is 25 + 480 + 20 = 525 and overtime is 90 + 240 = 330; the
        // punches of the 21st add nothing.
        QCOMPARE(p.totalTrabalhado, pa_t::minutos(2205));
        QCOMPARE(p.totalEsperado, pa_t::minutos(2400));
        QCOMPARE(p.totalFalta, pa_t::minutos(525));
        QCOMPARE(p.totalExtra, pa_t::minutos(330));
        QCOMPARE(p.totalAtrasoAcimaTolerancia, 15);
        QCOMPARE(p.totalSaidaAntecipadaAcimaTolerancia, 10);
        QCOMPARE(p.quantidadeFaltas, 1);
        QCOMPARE(p.diasUteis, 5);
        // The worked Saturday is left out of this count and appears only among the days off with a
        // punch, so days with and without punches add up to the 5 working days.
        QCOMPARE(p.diasComRegistro, 4);
        QCOMPARE(p.diasSemRegistro, 1);
        QCOMPARE(p.diasFolgaComRegistro, 1);
        QCOMPARE(p.horasTrabalhadasFmt(), QString("36h 45min"));
        QCOMPARE(p.horasTrabalhadasFmtCompacto(), QString("36h45min"));
        QCOMPARE(p.horasEsperadasFmt(), QString("40h"));
        QCOMPARE(p.minutosFaltaFmt(), QString("8h 45min"));
        QCOMPARE(p.descontoHorasFmt(), QString("8h 45min"));
        QCOMPARE(p.minutosExtraFmt(), QString("5h 30min"));
        QCOMPARE(p.acimaToleranciaFmt(), QString("25min"));
        // Overtime less missing time: 330 - 525 = -195 minutes. The time beyond the tolerance
        // takes no part in it.
        QCOMPARE(p.saldoLiquido(), pa_t::minutos(-195));
        QCOMPARE(p.saldoLiquidoFmt(), QString("-3h15min"));
        // 2205 / 2400 is 91.875 %, rounded to the nearest whole number. Saturday's hours are in
        // the dividend although no time is expected that day.
        QCOMPARE(p.percentualJornadaConcluida(), std::optional<int>(92));
        QCOMPARE(
            p.linhasAcimaToleranciaDetalhe("dd/MM/yyyy"),
            (QStringList{"Nao altera descontos nem horas extras.",
                         QString::fromUtf8("13/05/2024 \u2014 entrada 08:25: 25min de atraso, 15min acima da "
                                           "tolerancia (10min)"),
                         QString::fromUtf8("16/05/2024 \u2014 saida 16:40: 20min antecipada, 10min acima da "
                                           "tolerancia (10min)")}));
        QCOMPARE(
            p.textoAcimaToleranciaDetalhe("dd/MM"),
            QString::fromUtf8("Nao altera descontos nem horas extras.\n13/05 \u2014 entrada 08:25: 25min de "
                              "atraso, 15min acima da tolerancia (10min)\n16/05 \u2014 saida 16:40: 20min "
                              "antecipada, 10min acima da tolerancia (10min)"));
    }

    void dailyPayTexts_data() {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("esperadas");
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("saldo");
        // Under daily pay the expected time and the balance are given in days. Four of the five
        // weekdays have punches, so the balance is -1, and the two days off with punches do not
        // make up for it. The missing 45 minutes are Monday's 25 and Thursday's 20; Tuesday's
        // absence adds none.
        QTest::newRow("whole week") << "2024-05-13"
                                    << "2024-05-19"
                                    << "5 dia(s)"
                                    << "45min"
                                    << "5h 30min (+50%)"
                                    << "-1 dia(s)";
        // With no missing minutes to show, the text falls back to the number of days without
        // punches and says that they are not deducted. In the whole week the minutes come first
        // and the absent day is not mentioned.
        QTest::newRow("absent day only") << "2024-05-14"
                                         << "2024-05-14"
                                         << "1 dia(s)"
                                         << "1 dia(s) sem registro (nao desconta)"
                                         << "0"
                                         << "-1 dia(s)";
        // A single punch makes no pair and so no overtime minutes, but the day off still has a
        // record, and the overtime text then counts such days.
        QTest::newRow("sunday with one punch") << "2024-05-19"
                                               << "2024-05-19"
                                               << "0 dia(s)"
                                               << "Nenhum"
                                               << "1 dia(s) em folga"
                                               << "0";
        QTest::newRow("full day") << "2024-05-17"
                                  << "2024-05-17"
                                  << "1 dia(s)"
                                  << "Nenhum"
                                  << "0"
                                  << "0";
    }

    void dailyPayTexts() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, esperadas);
        QFETCH(QString, falta);
        QFETCH(QString, extra);
        QFETCH(QString, saldo);
        const QList<QDateTime> b = pa_t::batidas({
            "2024-05-13: 08:25 12:00 13:00 17:00",
            "2024-05-15: 08:00 12:00 13:00 18:30",
            "2024-05-16: 08:00 12:00 13:00 16:40",
            "2024-05-17: 08:00 12:00 13:00 17:00",
            "2024-05-18: 08:00 12:00",
            "2024-05-19: 09:00",
        });
        const PontoApuracaoPeriodo p = PontoApuracaoService::apurar(
            b, QDate::fromString(inicio, "yyyy-MM-dd"), QDate::fromString(fim, "yyyy-MM-dd"), pa_t::escala(),
            pa_t::jornada(), QStringLiteral(" DIARIA "));
        // The periodicity is stored trimmed and in lower case, whatever form the caller passes.
        QCOMPARE(p.periodicidade, QString("diaria"));
        QVERIFY(p.usaPagamentoDiaria());
        QCOMPARE(p.horasEsperadasFmt(), esperadas);
        QCOMPARE(p.minutosFaltaFmt(), falta);
        QCOMPARE(p.descontoHorasFmt(), falta);
        QCOMPARE(p.minutosExtraFmt(), extra);
        QCOMPARE(p.saldoLiquidoFmt(), saldo);
        // Progress in percent of expected hours is not given for daily pay, not even for the row
        // with a full day.
        QCOMPARE(p.percentualJornadaConcluida(), std::nullopt);
        // The type alone also makes a monthly employee day-paid.
        const PontoApuracaoPeriodo porTipo = PontoApuracaoService::apurar(
            b, QDate::fromString(inicio, "yyyy-MM-dd"), QDate::fromString(fim, "yyyy-MM-dd"), pa_t::escala(),
            pa_t::jornada(), std::nullopt, QStringLiteral("Diaria"));
        // A null periodicity is stored as "mensal" even though the type makes the period day-paid,
        // so periodicidade alone does not tell how the employee is paid.
        QCOMPARE(porTipo.periodicidade, QString("mensal"));
        QCOMPARE(porTipo.minutosFaltaFmt(), falta);
    }

    void emptyAndSingleDayPeriods() {
        const QList<QDateTime> b = pa_t::batidas({"2024-05-13: 08:00 12:00 13:00 17:00"});
        // An end before the start is not an error: it gives a period without days whose totals are
        // zero.
        const PontoApuracaoPeriodo vazio =
            PontoApuracaoService::apurar(b, pa_t::dia("2024-05-14"), pa_t::dia("2024-05-13"), pa_t::escala(),
                                         pa_t::jornada(), std::nullopt);
        QVERIFY(vazio.dias.isEmpty());
        QCOMPARE(vazio.totalTrabalhado, PontoDuracao::zero());
        QCOMPARE(vazio.diasUteis, 0);
        QCOMPARE(vazio.saldoLiquidoFmt(), QString("0"));
        QCOMPARE(vazio.acimaToleranciaFmt(), QString("Nenhum"));
        QCOMPARE(vazio.minutosExtraFmt(), QString("0min"));
        // No time is expected, so there is nothing to divide by, and the result is empty instead
        // of 0 or 100.
        QCOMPARE(vazio.percentualJornadaConcluida(), std::nullopt);
        // The introductory sentence is there even with no violations to list, so a list of one
        // line means that there are none.
        QCOMPARE(vazio.linhasAcimaToleranciaDetalhe("dd/MM"),
                 QStringList{"Nao altera descontos nem horas extras."});
        const PontoApuracaoPeriodo um =
            PontoApuracaoService::apurar(b, pa_t::dia("2024-05-13"), pa_t::dia("2024-05-13"), pa_t::escala(),
                                         pa_t::jornada(), std::nullopt);
        QCOMPARE(um.dias.size(), 1);
        QCOMPARE(um.saldoLiquidoFmt(), QString("0"));
        QCOMPARE(um.percentualJornadaConcluida(), std::optional<int>(100));
        // An invalid start date is handled like a reversed period and gives no days.
        QCOMPARE(PontoApuracaoService::apurar({}, QDate(), pa_t::dia("2024-05-13"), pa_t::escala(),
                                              pa_t::jornada(), std::nullopt)
                     .dias.size(),
                 0);
    }

    void rosterFallbacks() {
        // Neither the roster nor the journey has Sunday: it is a day off made of the base times.
        PontoJornadaConfig j = pa_t::jornada();
        // Removes Sunday, the last day in both lists. The journey keeps its other six days, and
        // the same j serves the two later cases.
        j.dias.removeLast();
        PontoEscalaConfig e = pa_t::escala();
        e.dias.removeLast();
        const QList<QDateTime> b = pa_t::batidas({"2024-05-19: 08:00 10:00"});
        PontoApuracaoPeriodo p = PontoApuracaoService::apurar(b, pa_t::dia("2024-05-19"),
                                                              pa_t::dia("2024-05-19"), e, j, std::nullopt);
        QVERIFY(!p.dias.first().trabalha);
        QVERIFY(p.dias.first().folgaComRegistro);
        // The 120 minutes from 08:00 to 10:00 are all overtime, as on a day off that the roster
        // does list.
        QCOMPARE(p.totalExtra, pa_t::minutos(120));
        // A roster without days takes the journey's days; negative tolerances count as 0.
        PontoEscalaConfig semDias;
        // Without days of its own, this roster can reach 5 working days and 2400 minutes only
        // through the journey. Its tolerance of -5 must not turn the punctual 08:00 entry into a
        // delay of 5 minutes.
        semDias.toleranciaMinutos = -5;
        p = PontoApuracaoService::apurar(pa_t::batidas({"2024-05-13: 08:00 12:00 13:00 17:00"}),
                                         pa_t::dia("2024-05-13"), pa_t::dia("2024-05-19"), semDias, j,
                                         std::nullopt);
        QCOMPARE(p.diasUteis, 5);
        QCOMPARE(p.totalEsperado, pa_t::minutos(2400));
        QCOMPARE(p.totalAtrasoAcimaTolerancia, 0);
        QVERIFY(p.dias.first().violacoes.isEmpty());
        QCOMPARE(p.acimaToleranciaFmt(), QString("Nenhum"));
        // A roster without a tolerance uses 15.
        PontoEscalaConfig sem15 = pa_t::escala();
        // With 15 minutes allowed, an entry at 08:16 is 1 minute beyond. The journey's own
        // tolerance of 10 is not used instead, which would have given 6.
        sem15.toleranciaMinutos.reset();
        p = PontoApuracaoService::apurar(pa_t::batidas({"2024-05-13: 08:16 12:00 13:00 17:00"}),
                                         pa_t::dia("2024-05-13"), pa_t::dia("2024-05-13"), sem15, j,
                                         std::nullopt);
        QCOMPARE(p.totalAtrasoAcimaTolerancia, 1);
        QCOMPARE(p.dias.first().violacoes.first().toleranciaMinutos, 15);
    }

    void percentOfJourney_data() {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<int>("percentual");
        // The test takes away the break, so with an exit at 16:00 the day expects 480 minutes.
        // From 06:00 to 18:00 is 720 minutes, or 150 %: the result is not held at 100.
        QTest::newRow("150") << QStringList{"2024-05-13: 06:00 18:00"} << "16:00" << 150;
        // A working day with no punches gives 0, not an empty result, because time was expected.
        QTest::newRow("0") << QStringList{} << "16:00" << 0;
        QTest::newRow("nearest") << QStringList{"2024-05-13: 08:00 09:07"} << "16:00" << 14;      // 13.958
        // 12 / 480 is exactly 2.5 %, which tells rounding half up from rounding to the even
        // number, as that would give 2.
        QTest::newRow("half goes up") << QStringList{"2024-05-13: 08:00 08:12"} << "16:00" << 3;  // 2.5
        // An exit at 08:10 leaves 10 expected minutes against 1439 worked, or 14390 %, far above
        // the upper limit.
        QTest::newRow("clamped to 999") << QStringList{"2024-05-13: 00:00 23:59"} << "08:10" << 999;
    }

    void percentOfJourney() {
        QFETCH(QStringList, linhas);
        QFETCH(QString, saida);
        QFETCH(int, percentual);
        PontoEscalaConfig e = pa_t::escala();
        // Each day is changed, although only Monday is summed up. The break is turned off so that
        // the expected time is simply the exit less the 08:00 entry.
        for (PontoEscalaDiaConfig& d : e.dias) {
            d.usaIntervalo = false;
            d.saida = PontoJornadaConfig::parseHora(saida, 0);
        }
        const PontoApuracaoPeriodo p =
            PontoApuracaoService::apurar(pa_t::batidas(linhas), pa_t::dia("2024-05-13"),
                                         pa_t::dia("2024-05-13"), e, pa_t::jornada(), std::nullopt);
        QCOMPARE(p.percentualJornadaConcluida(), std::optional<int>(percentual));
    }

    void compactTexts_data() {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QString>("compacto");
        // A part that is zero is dropped, so 60 is "1h" and not "1h0min"; only zero itself keeps
        // "0min".
        QTest::newRow("0") << 0 << "0min";
        QTest::newRow("59") << 59 << "59min";
        QTest::newRow("60") << 60 << "1h";
        QTest::newRow("90") << 90 << "1h30min";
        QTest::newRow("450") << 450 << "7h30min";
    }

    void compactTexts() {
        QFETCH(int, minutos);
        QFETCH(QString, compacto);
        QCOMPARE(PontoApuracaoPeriodo::fmtCompactoMinutos(minutos), compacto);
        // The added 30 seconds must vanish: a duration is cut to whole minutes and not rounded, so
        // 59 min 30 s stays "59min".
        QCOMPARE(PontoApuracaoPeriodo::fmtCompacto(pa_t::minutos(minutos) + std::chrono::seconds(30)),
                 compacto);
    }

    void periodicityAndRemunerationNames_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("ausente");
        QTest::addColumn<QString>("periodicidade");
        QTest::newRow("absent") << "" << true << "mensal";
        QTest::newRow("blank") << "  " << false << "mensal";
        QTest::newRow("capitals and blanks") << " Semanal " << false << "semanal";
        QTest::newRow("quinzenal") << "QUINZENAL" << false << "quinzenal";
        QTest::newRow("diaria") << "diaria" << false << "diaria";
        // A name that is not recognised falls back to monthly in the same way as an absent or
        // blank one, with no error.
        QTest::newRow("unknown") << "anual" << false << "mensal";
    }

    void periodicityAndRemunerationNames() {
        QFETCH(QString, valor);
        QFETCH(bool, ausente);
        QFETCH(QString, periodicidade);
        const std::optional<QString> v = ausente ? std::nullopt : std::optional<QString>(valor);
        QCOMPARE(PontoApuracaoService::normalizarPeriodicidade(v), periodicidade);
        // Without a type, the periodicity decides: only daily gives "diaria", and the others give
        // "fixo".
        QCOMPARE(PontoPagamentoMotor::normalizarTipoRemuneracao(std::nullopt, v),
                 periodicidade == QLatin1String("diaria") ? QString("diaria") : QString("fixo"));
        QCOMPARE(PontoPagamentoMotor::normalizarTipoRemuneracao(QStringLiteral(" DIARIA"), v),
                 QString("diaria"));
        // A daily periodicity wins even over an explicit "fixo". Together with the check above,
        // this means that either of the two values is enough for daily pay.
        QCOMPARE(PontoPagamentoMotor::isRemuneracaoDiaria(QStringLiteral("fixo"), v),
                 periodicidade == "diaria");
    }

    void moneyRounding_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("arredondado");
        // 1.125 and 0.375 are held exactly in binary, so they are true halves, and halves go away
        // from zero: -1.125 becomes -1.13, not -1.12.
        QTest::newRow("exact half up") << 1.125 << 1.13;
        QTest::newRow("exact half, negative") << -1.125 << -1.13;
        QTest::newRow("exact half .375") << 0.375 << 0.38;
        // Rounding follows the value the double really holds. 2.675 and 1.005 are stored slightly
        // below the half and go down, while 0.005 is stored slightly above it and goes up.
        QTest::newRow("stored below half") << 2.675 << 2.67;
        QTest::newRow("stored below half 1.005") << 1.005 << 1.0;
        QTest::newRow("stored above half") << 0.005 << 0.01;
        QTest::newRow("whole") << 10.0 << 10.0;
        QTest::newRow("one decimal") << 2.5 << 2.5;
        QTest::newRow("zero") << 0.0 << 0.0;
    }

    void moneyRounding() {
        QFETCH(double, valor);
        QFETCH(double, arredondado);
        QCOMPARE(PontoPagamentoMotor::arredondarDinheiro(valor), arredondado);
    }

    void monthlySalary() {
        PontoApuracaoPeriodo p;
        // 22 days of 8 hours are 176 hours, so a salary of 2200 is worth 12.50 an hour and 100 a
        // day. The working days are found in this list, as diasUteis is not filled in.
        for (int i = 0; i < 22; ++i) {
            PontoApuracaoDia d;
            d.trabalha = true;
            d.temRegistro = true;
            d.esperado = std::chrono::hours(8);
            p.dias.append(d);
        }
        // The totals are set by hand and match none of the days, which shows that the monthly
        // formula takes overtime and missing time from the period.
        p.totalExtra = std::chrono::hours(2);
        p.totalFalta = std::chrono::hours(4);
        PontoPagamentoResultado r = PontoPagamentoMotor::calcular(
            p, PontoEscalaConfig(), QStringLiteral("mensal"), QStringLiteral("fixo"), 0.0, 2200.0);
        // Overtime is paid at one and a half times the hour, 2 x 12.5 x 1.5 = 37.5, and missing
        // time at the plain hour, 4 x 12.5 = 50. The gross is 2200 + 37.5 - 50 = 2187.5.
        QCOMPARE(r.valorExtras, 37.5);
        QCOMPARE(r.valorDescontos, 50.0);
        QCOMPARE(r.valorBruto, 2187.5);
        QCOMPARE(r.valorSugerido, 2187.5);
        // A list of amounts per day belongs to daily pay; the monthly formula leaves it empty.
        QVERIFY(r.dias.isEmpty());
        // Null periodicity and type must give the same gross as "mensal" and "fixo" above. The
        // advance of 500 comes off the suggested amount only.
        r = PontoPagamentoMotor::calcular(p, PontoEscalaConfig(), std::nullopt, std::nullopt, 500.0, 2200.0);
        QCOMPARE(r.valorSugerido, 1687.5);
        QCOMPARE(r.valorBruto, 2187.5);
        QCOMPARE(r.adiantamentos, 500.0);
        r = PontoPagamentoMotor::calcular(p, PontoEscalaConfig(), std::nullopt, std::nullopt, 3000.0, 2200.0);
        // An advance larger than the gross brings the suggestion down to zero, never below it, and
        // the gross keeps its value.
        QCOMPARE(r.valorSugerido, 0.0);
        QCOMPARE(r.valorBruto, 2187.5);
        // An advance that is not a number counts as none; otherwise NaN would spread into the
        // suggested amount.
        r = PontoPagamentoMotor::calcular(p, PontoEscalaConfig(), std::nullopt, std::nullopt,
                                          std::numeric_limits<double>::quiet_NaN(), 2200.0);
        QCOMPARE(r.adiantamentos, 0.0);
        QCOMPARE(r.valorSugerido, 2187.5);
        // A Saturday worked: its 4 h are overtime and the day adds B / N.
        PontoApuracaoDia sabado;
        sabado.temRegistro = true;
        sabado.folgaComRegistro = true;
        p.dias.append(sabado);
        p.totalExtra = std::chrono::hours(6);
        r = PontoPagamentoMotor::calcular(p, PontoEscalaConfig(), std::nullopt, std::nullopt, -10.0, 2200.0);
        // Overtime is 6 x 12.5 x 1.5 = 112.5, and the day off adds 2200 / 22 = 100 on top.
        // Saturday does not raise the number of working days, so the rates stay the same, and the
        // negative advance counts as zero.
        QCOMPARE(r.valorExtras, 212.5);
        QCOMPARE(r.valorBruto, 2362.5);
        QCOMPARE(r.adiantamentos, 0.0);
    }

    void proportionalSalary_data() {
        QTest::addColumn<QString>("periodicidade");
        QTest::addColumn<double>("base");
        QTest::addColumn<int>("uteis");
        QTest::addColumn<int>("comRegistro");
        QTest::addColumn<int>("folgas");
        QTest::addColumn<double>("valor");
        // The pay is base x (weekdays with punches + days off with punches) / working days: 500 x
        // (4 + 1) / 5 = 500.
        QTest::newRow("day off makes up an absence") << "semanal" << 500.0 << 5 << 4 << 1 << 500.0;
        // With no working days in the period there is nothing to divide by, and the full base is
        // paid.
        QTest::newRow("no worked weekday") << "semanal" << 500.0 << 0 << 0 << 2 << 500.0;
        QTest::newRow("fortnight") << "Quinzenal" << 1000.0 << 10 << 7 << 0 << 700.0;
        // 100.25 / 2 is 50.125, a half that a double holds exactly, so it shows that the result is
        // rounded to cents with halves going up.
        QTest::newRow("exact half goes up") << "semanal" << 100.25 << 2 << 1 << 0 << 50.13;
    }

    void proportionalSalary() {
        QFETCH(QString, periodicidade);
        QFETCH(double, base);
        QFETCH(int, uteis);
        QFETCH(int, comRegistro);
        QFETCH(int, folgas);
        QFETCH(double, valor);
        PontoApuracaoPeriodo p;
        // Here the counters are what the formula reads, and the list of days stays empty, unlike
        // in the monthly case.
        p.diasUteis = uteis;
        p.diasComRegistro = comRegistro;
        p.diasFolgaComRegistro = folgas;
        // Overtime is present on purpose: weekly and fortnightly pay must ignore it, so extras and
        // deductions stay at zero.
        p.totalExtra = std::chrono::hours(3);
        const PontoPagamentoResultado r =
            PontoPagamentoMotor::calcular(p, PontoEscalaConfig(), periodicidade, std::nullopt, 0.0, base);
        QCOMPARE(r.valorBruto, valor);
        QCOMPARE(r.valorSugerido, valor);
        QCOMPARE(r.valorExtras, 0.0);
        QCOMPARE(r.valorDescontos, 0.0);
    }

    void dailyPay() {
        PontoEscalaConfig e = pa_t::escala();
        e.dias[3] = e.dias[3].copyWith(QStringLiteral("personalizado"), 150.0);  // Thursday
        // A custom value of 0 is not taken as a day worth nothing: Friday is paid the general 120,
        // and its result is not marked as custom.
        e.dias[4] = e.dias[4].copyWith(QStringLiteral("personalizado"), 0.0);    // Friday: falls back
        const QList<QDateTime> b = pa_t::batidas({
            "2024-05-13: 08:00 12:00 13:00 18:00",  // 9 h
            "2024-05-14: 08:00 12:00 13:00 16:00",  // 7 h
            "2024-05-16: 08:00 12:00 13:00 17:00", "2024-05-17: 08:00 12:00 13:00 17:00",
            "2024-05-18: 08:00 12:00",  // day off, 4 h
        });
        const PontoApuracaoPeriodo p = PontoApuracaoService::apurar(
            b, pa_t::dia("2024-05-13"), pa_t::dia("2024-05-19"), e, pa_t::jornada(),
            QStringLiteral("semanal"), QStringLiteral("diaria"));
        const PontoPagamentoResultado r = PontoPagamentoMotor::calcular(
            p, e, QStringLiteral("semanal"), QStringLiteral("diaria"), 100.0, 120.0);
        // Five entries for seven days: Wednesday and Sunday have no punches and get no entry, so
        // from index 2 on the position no longer follows the weekday.
        QCOMPARE(r.dias.size(), 5);
        // With 120 for 8 hours, an hour is worth 15. Monday's extra hour adds 15 x 1.5 = 22.5, and
        // Tuesday's missing hour takes off 15, which gives 142.5 and 105.
        QCOMPARE(r.dias.at(0).valor, 142.5);
        QCOMPARE(r.dias.at(0).horasTrabalhadasFmt(), QString("9h"));
        QCOMPARE(r.dias.at(1).valor, 105.0);
        QCOMPARE(r.dias.at(2).data, pa_t::dia("2024-05-16"));
        QCOMPARE(r.dias.at(2).valor, 150.0);
        QVERIFY(r.dias.at(2).valorPersonalizado);
        QCOMPARE(r.dias.at(3).valor, 120.0);
        QVERIFY(!r.dias.at(3).valorPersonalizado);
        QCOMPARE(r.dias.at(4).data, pa_t::dia("2024-05-18"));
        // A day off is paid only as overtime, 4 x 22.5 = 90, without the daily amount on top;
        // monthly pay treats it differently and adds a day's rate as well.
        QCOMPARE(r.dias.at(4).valor, 90.0);
        // The extras are 22.5 + 90 and the deduction is Tuesday's 15. Both are already inside the
        // daily amounts, so the gross is just their sum, 142.5 + 105 + 150 + 120 + 90 = 607.5, and
        // must not have them applied again.
        QCOMPARE(r.valorExtras, 112.5);
        QCOMPARE(r.valorDescontos, 15.0);
        QCOMPARE(r.valorBruto, 607.5);
        QCOMPARE(r.valorSugerido, 507.5);
        QCOMPARE(r.adiantamentos, 100.0);
    }

    void baseNotAboveZeroGivesNothing_data() {
        QTest::addColumn<double>("base");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -100.0;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        // Infinity is above zero but is refused like the others, since no finite amount could come
        // of it. NaN has its own row because each ordering comparison with it is false.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }

    void baseNotAboveZeroGivesNothing() {
        QFETCH(double, base);
        // The day has 2 hours of overtime and the rest of the week is absent, so a valid base
        // would give amounts to show; the zeros below come from the base alone.
        const PontoApuracaoPeriodo p = PontoApuracaoService::apurar(
            pa_t::batidas({"2024-05-13: 08:00 12:00 13:00 19:00"}), pa_t::dia("2024-05-13"),
            pa_t::dia("2024-05-19"), pa_t::escala(), pa_t::jornada(), std::nullopt);
        // One periodicity for each way of calculating, by month, in proportion to the days and by
        // the day, as each of them must refuse such a base.
        for (const char* per : {"mensal", "semanal", "diaria"}) {
            const PontoPagamentoResultado r = PontoPagamentoMotor::calcular(
                p, pa_t::escala(), QString::fromLatin1(per), std::nullopt, 10.0, base);
            QCOMPARE(r.valorSugerido, 0.0);
            QCOMPARE(r.valorBruto, 0.0);
            QCOMPARE(r.valorExtras, 0.0);
            QCOMPARE(r.valorDescontos, 0.0);
            // Even the advance of 10 is reported as zero: the whole result stays empty, not just
            // the amounts derived from the base.
            QCOMPARE(r.adiantamentos, 0.0);
            QVERIFY(r.dias.isEmpty());
        }
    }
};

VK_TEST_CLASS(PontoApuracaoTest)
#include "test_ponto_apuracao.moc"
