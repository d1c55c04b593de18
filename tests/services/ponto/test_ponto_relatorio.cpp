/*
 * Checks a monthly punch-clock report from raw punches to printed rows and suggested pay. Helpers
 * build a fixed journey, two employees and May 2024's punches; the punches pass through the
 * employee filter, and montarSecao turns what is left into totals and one row per day. The first
 * test follows that path on into the pay period and payment calculation, the data-driven one
 * compares single rows, and the last covers empty inputs. The expected numbers all hang on the
 * same fixture, so changing one punch shifts counts, totals, pay and rows together.
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/regra_pagamento.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_pagamento_motor.h"
#include "services/ponto/ponto_periodo_resolver.h"
#include "services/ponto/ponto_relatorio_service.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace ponto_relatorio_test_detail {

// Text that does not match the format gives a null QDate rather than an error, so a mistyped date
// shows up only later, in the comparisons.
QDate dia(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Sets just the exit and the tolerance. The 08:00 entry and the 12:00 to 13:00 break that the
// expected rows call on time come from the defaults, so a change to those defaults breaks this
// test too.
PontoJornadaConfig jornada() {
    PontoJornadaConfig j;
    j.saida = {17, 0};
    j.toleranciaMinutos = 10;
    j.dias = j.diasGerados();
    return j;
}

// The CPF is digits only here, while the monthly punches carry it as 123.456.789-01; the filter
// has to match the two forms.
PontoColaboradorOpcao ana() {
    return {QStringLiteral("12345678901"), QStringLiteral("Ana Souza"), 7, QStringLiteral("mensal")};
}

// The second employee is in the options list so that the filter meets a punch belonging to a
// different known person.
PontoColaboradorOpcao outro() {
    return {QStringLiteral("98765432100"), QStringLiteral("Bruno Lima"), 8, QStringLiteral("mensal")};
}

PontoRegistro registro(int id, const QString& dataHora, const char* cpf, const char* status = "ATIVO") {
    // The id is filled in first, then the three texts in one pass, so a percent sign in one text
    // is not taken for a later placeholder. Nothing is escaped: a quote in an argument would break
    // the JSON.
    return PontoRegistro::fromJson(JsonObject::parse(
        QStringLiteral("{\"id\":%1,\"data_hora\":\"%2\",\"cpf_ponto\":\"%3\",\"status\":\"%4\"}")
            .arg(id)
            .arg(dataHora, QString::fromLatin1(cpf), QString::fromLatin1(status))
            .toUtf8()));
}

// One month of Ana's punches (May 2024, Monday to Friday 08:00-12:00 / 13:00-17:00), with an
// in-tolerance late entry, an absence, a late entry beyond tolerance, an hour of overtime, an
// odd day, a Saturday worked, a lone Sunday punch and a day early and late within tolerance;
// then someone else's punch, an invalidated one and one without a readable time.
QList<PontoRegistro> registrosDoMes() {
    // Keys are days of the month. Day 7 maps to an empty list to mark an absence, and day 11 lists
    // its punches backwards so that the report has to sort them by time.
    const QHash<int, QStringList> especiais{
        {6, {"08:07", "12:00", "13:00", "17:00"}},
        {7, {}},
        {8, {"08:25", "12:00", "13:00", "17:00"}},
        {9, {"08:00", "12:00", "13:00", "18:00"}},
        {10, {"08:00", "12:00", "13:00"}},
        {11, {"12:00", "08:00"}},
        {12, {"09:00"}},
        {14, {"07:57", "12:00", "13:00", "17:05"}},
    };
    QList<PontoRegistro> out;
    int id = 1;
    for (QDate d = dia("2024-05-01"); d <= dia("2024-05-31"); d = d.addDays(1)) {
        QStringList horas = especiais.value(d.day());
        // The contains check is what keeps day 7 empty: value() returns an empty list both for a
        // missing key and for the absence, and only the missing key may get the regular four
        // punches. Weekends outside the map stay empty.
        if (!especiais.contains(d.day()) && d.dayOfWeek() <= 5) horas = {"08:00", "12:00", "13:00", "17:00"};
        for (const QString& h : horas)
            out.append(registro(id++, d.toString("yyyy-MM-dd ") + h + ":00", "123.456.789-01"));
    }
    out.append(registro(id++, "2024-05-13 09:00:00", "98765432100"));
    out.append(registro(id++, "2024-05-13 10:00:00", "12345678901", "INVALIDADO"));
    out.append(registro(id++, "lixo", "12345678901"));
    return out;
}

}  // namespace ponto_relatorio_test_detail

namespace pr_t = ponto_relatorio_test_detail;

class PontoRelatorioTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void monthOfOneEmployee() {
        const PontoJornadaConfig j = pr_t::jornada();
        const PontoEscalaConfig escala = PontoEscalaConfig::padraoSemanal(7, j);
        const QList<PontoColaboradorOpcao> opcoes{pr_t::ana(), pr_t::outro()};
        const QList<PontoRegistro> daAna = PontoRelatorioService::filtrarRegistrosAtivosColaborador(
            pr_t::registrosDoMes(), pr_t::ana(), opcoes);
        // Of 23 weekdays with 4 punches, 92, the absence removes 4 and the odd day 1; Saturday
        // adds 2, Sunday 1, and the final 1 is Ana's active punch with the unreadable time, which
        // the filter keeps. That makes 91, without the other employee's punch and the invalidated
        // one.
        QCOMPARE(daAna.size(), 23 * 4 - 4 - 1 + 2 + 1 + 1);

        // The pay period of a payment suggested on 3 June: the previous calendar month.
        const test::FakeClock clock(QDateTime(pr_t::dia("2024-06-03"), QTime(10, 0)));
        const RegraPagamento regra = RegraPagamento::fromJson(JsonObject::parse(
            "{\"periodicidade\":\"mensal\",\"tipo_remuneracao\":\"fixo\",\"dia_pagamento\":5}"));
        // No current date is passed in, so the fake clock above has to be alive during this call
        // for the result to be May.
        const PagamentoPeriodoRange periodo = PagamentoPeriodoResolver::resolverParaSugestao(
            std::nullopt, regra, PagamentoPeriodoResolver::trabalhaMapFromEscala(escala), std::nullopt);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro
        // argument at the comma inside the braces.
        QCOMPARE(periodo, (PagamentoPeriodoRange{pr_t::dia("2024-05-01"), pr_t::dia("2024-05-31")}));

        const PontoRelatorioColaboradorSecao secao =
            PontoRelatorioService::montarSecao(pr_t::ana(), periodo.inicio, periodo.fim, escala, j, daAna);
        QCOMPARE(secao.nome, QString("Ana Souza"));
        QCOMPARE(secao.cpfFormatado, QString("123.456.789-01"));
        QCOMPARE(secao.codigo, std::optional<qint64>(7));

        const PontoApuracaoPeriodo& a = secao.apuracao;
        QCOMPARE(a.dias.size(), 31);
        // The 23 weekdays split into 22 with punches and the absence on the 7th; the worked
        // Saturday and Sunday are counted apart, as days off.
        QCOMPARE(a.diasUteis, 23);
        QCOMPARE(a.diasComRegistro, 22);
        QCOMPARE(a.diasSemRegistro, 1);
        QCOMPARE(a.diasFolgaComRegistro, 2);
        QCOMPARE(a.quantidadeFaltas, 1);
        // 17 regular days give 136h; days 6, 8, 9, 10 and 14 add 7h53, 7h35, 9h, 4h and 8h08, and
        // Saturday 4h, which makes 176h36. The lone Sunday punch adds nothing.
        QCOMPARE(a.horasTrabalhadasFmt(), QString("176h 36min"));
        QCOMPARE(a.horasEsperadasFmt(), QString("184h"));
        // Missing and extra minutes are summed per day and not netted: 7 + 480 + 25 + 240 = 752
        // missing, 60 + 8 + 240 = 308 extra. The balance is 308 - 752 = -444 minutes, or -7h24.
        QCOMPARE(a.minutosFaltaFmt(), QString("12h 32min"));
        QCOMPARE(a.minutosExtraFmt(), QString("5h 8min"));
        QCOMPARE(a.acimaToleranciaFmt(), QString("15min"));
        QCOMPARE(a.saldoLiquidoFmt(), QString("-7h24min"));
        // 176.6 of 184 hours is 95.98 percent, so 96 shows that the value is rounded and not cut
        // off.
        QCOMPARE(a.percentualJornadaConcluida(), std::optional<int>(96));
        // Only the 8th is listed, with 25 - 10 = 15 minutes. The exit an hour late on the 9th and
        // the late punch on Sunday the 12th do not count here.
        QCOMPARE(a.linhasAcimaToleranciaDetalhe("dd/MM"),
                 (QStringList{"Nao altera descontos nem horas extras.",
                              QString::fromUtf8("08/05 \u2014 entrada 08:25: 25min de atraso, 15min acima da "
                                                "tolerancia (10min)")}));

        // Rate 2760 / 184 h = 15.00: overtime 1.5 x 15 x 308 min, two days off worked at
        // 2760 / 23 each, 752 missing minutes.
        const PontoPagamentoResultado pago =
            PontoPagamentoMotor::calcular(a, escala, std::nullopt, "fixo", 400.0, 2760.0);
        // Overtime gives 115.50 and the two days off 240.00, together 355.50. Gross is 2760 +
        // 355.50 - 188, and the 400 advance comes off only after that, leaving 2527.50.
        QCOMPARE(pago.valorExtras, 355.5);
        QCOMPARE(pago.valorDescontos, 188.0);
        QCOMPARE(pago.valorBruto, 2927.5);
        QCOMPARE(pago.adiantamentos, 400.0);
        QCOMPARE(pago.valorSugerido, 2527.5);

        QCOMPARE(secao.linhas.size(), 31);
        // Days without punches get a row too, so row i is day i + 1; dayLines relies on this when
        // it picks its row.
        for (int i = 0; i < 31; ++i) QCOMPARE(secao.linhas.at(i).data, pr_t::dia("2024-05-01").addDays(i));
        QCOMPARE(secao.linhas.first().diaSemanaAbrev, QString("Qua"));
        QCOMPARE(secao.linhas.last().diaSemanaAbrev, QString("Sex"));
    }

    // Qt Test pairs this with dayLines by name and runs that slot once per row. Values must follow
    // the column order and types, and QFETCH must use the same column names.
    void dayLines_data() {
        QTest::addColumn<int>("dia");
        QTest::addColumn<QStringList>("batidas");
        QTest::addColumn<QString>("trabalhadas");
        QTest::addColumn<QString>("previstas");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("situacao");
        // 08:07 to 12:00 is 3h53, plus 4h in the afternoon. Seven minutes is within the 10
        // allowed, so the day stays normal, yet the balance still shows the shortfall.
        QTest::newRow("within tolerance")
            << 6
            << QStringList{"08:07 Entrada (atrasado 7min (na tolerancia))",
                           "12:00 Saida p/ intervalo (no horario)", "13:00 Volta intervalo (no horario)",
                           "17:00 Saida (no horario)"}
            << "7h 53min"
            << "8h"
            << "-7min" << QString::fromUtf8("Normal \u00b7 acum.tol. atras.7min");
        QTest::newRow("absence") << 7 << QStringList{} << "-"
                                 << "8h"
                                 << "-8h"
                                 << "Falta";
        QTest::newRow("beyond tolerance")
            << 8
            << QStringList{"08:25 Entrada (atrasado 25min (acima tol.))",
                           "12:00 Saida p/ intervalo (no horario)", "13:00 Volta intervalo (no horario)",
                           "17:00 Saida (no horario)"}
            << "7h 35min"
            << "8h"
            << "-25min"
            << "Fora tolerancia";
        // The exit is labelled as above tolerance, but staying longer leaves the day's status
        // normal and counts as a +1h balance.
        QTest::newRow("late exit is no violation")
            << 9
            << QStringList{"08:00 Entrada (no horario)", "12:00 Saida p/ intervalo (no horario)",
                           "13:00 Volta intervalo (no horario)", "18:00 Saida (atrasado 60min (acima tol.))"}
            << "9h"
            << "8h"
            << "+1h"
            << "Normal";
        // The 13:00 punch has no partner, so only the morning pair counts: 4h worked against 8h
        // planned.
        QTest::newRow("odd punches") << 10
                                     << QStringList{"08:00 Entrada (no horario)",
                                                    "12:00 Saida p/ intervalo (no horario)",
                                                    "13:00 Volta intervalo (no horario)"}
                                     << "4h"
                                     << "8h"
                                     << "-4h"
                                     << "Batida impar";
        // With no planned hours, the balance is the time worked, printed without a plus sign.
        QTest::newRow("saturday worked")
            << 11 << QStringList{"08:00 Entrada (no horario)", "12:00 Saida p/ intervalo (no horario)"}
            << "4h"
            << "-"
            << "4h"
            << "Folga c/ batida";
        // One punch forms no pair, so no time is worked. On a day off the status is the day-off
        // one, where a lone punch on a weekday is reported as odd.
        QTest::newRow("lone sunday punch")
            << 12 << QStringList{"09:00 Entrada (atrasado 60min (acima tol.))"} << "-"
            << "-"
            << "-"
            << "Folga c/ batida";
        QTest::newRow("others and invalidated left out")
            << 13
            << QStringList{"08:00 Entrada (no horario)", "12:00 Saida p/ intervalo (no horario)",
                           "13:00 Volta intervalo (no horario)", "17:00 Saida (no horario)"}
            << "8h"
            << "8h"
            << "0"
            << "Normal";
        // Worked time is 4h03 + 4h05 = 8h08. The early and late minutes are listed separately in
        // the status and not offset against each other.
        QTest::newRow("early and late within tolerance")
            << 14
            << QStringList{"07:57 Entrada (adiantado 3min (na tolerancia))",
                           "12:00 Saida p/ intervalo (no horario)", "13:00 Volta intervalo (no horario)",
                           "17:05 Saida (atrasado 5min (na tolerancia))"}
            << "8h 8min"
            << "8h"
            << "+8min" << QString::fromUtf8("Normal \u00b7 acum.tol. adi.3min atras.5min");
        QTest::newRow("sunday off") << 19 << QStringList{} << "-"
                                    << "-"
                                    << "-"
                                    << "Folga";
    }

    void dayLines() {
        QFETCH(int, dia);
        QFETCH(QStringList, batidas);
        QFETCH(QString, trabalhadas);
        QFETCH(QString, previstas);
        QFETCH(QString, saldo);
        QFETCH(QString, situacao);
        const PontoJornadaConfig j = pr_t::jornada();
        const QList<PontoColaboradorOpcao> opcoes{pr_t::ana(), pr_t::outro()};
        const PontoRelatorioColaboradorSecao secao =
            PontoRelatorioService::montarSecao(pr_t::ana(), pr_t::dia("2024-05-01"), pr_t::dia("2024-05-31"),
                                               PontoEscalaConfig::padraoSemanal(7, j), j,
                                               PontoRelatorioService::filtrarRegistrosAtivosColaborador(
                                                   pr_t::registrosDoMes(), pr_t::ana(), opcoes));
        // The section starts on the 1st, so day n sits at index n - 1; the day comparison that
        // follows catches a shifted or missing row before the other columns are compared.
        const PontoRelatorioDiaLinha& l = secao.linhas.at(dia - 1);
        QCOMPARE(l.data.day(), dia);
        QCOMPARE(l.batidas, batidas);
        QCOMPARE(l.horasTrabalhadas, trabalhadas);
        QCOMPARE(l.horasPrevistas, previstas);
        QCOMPARE(l.saldo, saldo);
        QCOMPARE(l.situacao, situacao);
    }

    void sectionWithoutNameOrRecords() {
        const PontoJornadaConfig j = pr_t::jornada();
        // A name made only of spaces counts as missing, so the formatted CPF takes its place; the
        // absent code stays absent.
        PontoColaboradorOpcao semNome{QStringLiteral("12345678901"), QStringLiteral("  "), std::nullopt,
                                      std::nullopt};
        const PontoRelatorioColaboradorSecao secao =
            PontoRelatorioService::montarSecao(semNome, pr_t::dia("2024-05-01"), pr_t::dia("2024-05-31"),
                                               PontoEscalaConfig::padraoSemanal(0, j), j, {});
        QCOMPARE(secao.nome, QString("123.456.789-01"));
        QCOMPARE(secao.codigo, std::nullopt);
        QCOMPARE(secao.linhas.size(), 31);
        int faltas = 0;
        for (const PontoRelatorioDiaLinha& l : secao.linhas) {
            QVERIFY(l.batidas.isEmpty());
            if (l.situacao == QLatin1String("Falta")) ++faltas;
        }
        // With no punches, the 23 weekdays become absences, while the 8 weekend days do not.
        QCOMPARE(faltas, 23);
        // A roster without days prints the journey's days.
        const PontoRelatorioColaboradorSecao vazio = PontoRelatorioService::montarSecao(
            semNome, pr_t::dia("2024-05-06"), pr_t::dia("2024-05-06"), PontoEscalaConfig(), j,
            {pr_t::registro(1, "2024-05-06 08:20:00", "12345678901")});
        QCOMPARE(vazio.linhas.size(), 1);
        QCOMPARE(vazio.linhas.first().batidas, QStringList{"08:20 Entrada (atrasado 20min (acima tol.))"});
        // The entry is also 20 minutes late against a tolerance of 10, but the odd punch count
        // decides the status.
        QCOMPARE(vazio.linhas.first().situacao, QString("Batida impar"));
        // A start after the end has no lines.
        QVERIFY(PontoRelatorioService::montarSecao(semNome, pr_t::dia("2024-05-06"), pr_t::dia("2024-05-05"),
                                                   PontoEscalaConfig(), j, {})
                    .linhas.isEmpty());
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in the same unit.
VK_TEST_CLASS(PontoRelatorioTest)
#include "test_ponto_relatorio.moc"
