#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_tolerancia_service.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace ponto_batidas_test_detail {

// "2024-05-13 08:00" (a Monday) as a local time; "HH:mm" alone is on that Monday.
QDateTime hora(const QString& text) {
    const QString full = text.size() <= 5 ? QStringLiteral("2024-05-13 ") + text : text;
    const QString fmt =
        full.size() > 16 ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm");
    return QDateTime::fromString(full, fmt);
}

QList<QDateTime> horas(const QStringList& texts) {
    QList<QDateTime> out;
    for (const QString& t : texts) out.append(hora(t));
    return out;
}

PontoJornadaConfig jornada(bool usaIntervalo, int tolerancia = 15) {
    PontoJornadaConfig j = PontoJornadaConfig::padraoSemanal();
    j.usaIntervalo = usaIntervalo;
    j.toleranciaMinutos = tolerancia;
    for (PontoJornadaDiaConfig& d : j.dias) d.usaIntervalo = usaIntervalo;
    return j;
}

PontoRegistro registro(const QByteArray& id, const QByteArray& dataHora,
                       const QByteArray& cpf = "12345678901") {
    QByteArray json = "{\"data_hora\":\"" + dataHora + "\",\"cpf_ponto\":\"" + cpf + "\"";
    if (!id.isEmpty()) json += ",\"id\":" + id;
    return PontoRegistro::fromJson(JsonObject::parse(json + "}"));
}

}  // namespace ponto_batidas_test_detail

namespace pb_t = ponto_batidas_test_detail;

class PontoBatidasTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void kindsAndDaySummary_data() {
        QTest::addColumn<QStringList>("batidas");
        QTest::addColumn<bool>("usaIntervalo");
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("incompleto");
        const QString e = "Entrada", si = "Saida p/ intervalo", vi = "Volta intervalo", s = "Saida",
                      x = "Batida extra";
        QTest::newRow("no punch") << QStringList{} << true << QStringList{} << 0 << true;
        QTest::newRow("one punch") << QStringList{"08:00"} << true << QStringList{e} << 0 << true;
        QTest::newRow("break, two") << QStringList{"08:00", "12:00"} << true << QStringList{e, si} << 240
                                    << false;
        QTest::newRow("break, three")
            << QStringList{"08:00", "12:00", "13:00"} << true << QStringList{e, si, vi} << 240 << true;
        QTest::newRow("break, four") << QStringList{"08:00", "12:00", "13:00", "17:00"} << true
                                     << QStringList{e, si, vi, s} << 480 << false;
        QTest::newRow("break, five out of order") << QStringList{"13:00", "08:00", "17:00", "12:00", "17:00"}
                                                  << true << QStringList{e, si, vi, s, x} << 480 << false;
        QTest::newRow("break, six") << QStringList{"08:00", "12:00", "13:00", "17:00", "17:30", "18:00"}
                                    << true << QStringList{e, si, vi, s, x, x} << 480 << false;
        QTest::newRow("no break, out of order")
            << QStringList{"17:00", "08:00"} << false << QStringList{e, s} << 540 << false;
        QTest::newRow("no break, three")
            << QStringList{"08:00", "17:00", "17:30"} << false << QStringList{e, s, x} << 540 << false;
        QTest::newRow("no break, same instant")
            << QStringList{"08:00", "08:00"} << false << QStringList{e, s} << 0 << false;
        QTest::newRow("seconds count in time worked")
            << QStringList{"2024-05-13 08:00:40", "2024-05-13 17:00:10"} << false << QStringList{e, s} << 539
            << false;
    }

    void kindsAndDaySummary() {
        QFETCH(QStringList, batidas);
        QFETCH(bool, usaIntervalo);
        QFETCH(QStringList, tipos);
        QFETCH(int, minutos);
        QFETCH(bool, incompleto);
        const PontoDiaResumo r =
            PontoBatidaClassifier::resumoDia(pb_t::horas(batidas), pb_t::jornada(usaIntervalo));
        QStringList got;
        for (qsizetype i = 0; i < r.batidas.size(); ++i) {
            got.append(r.batidas.at(i).tipo.rotulo());
            if (i > 0) QVERIFY(r.batidas.at(i - 1).horario <= r.batidas.at(i).horario);
        }
        QCOMPARE(got, tipos);
        QCOMPARE(pontoMinutosInteiros(r.duracao), qint64(minutos));
        QCOMPARE(r.incompleto, incompleto);
        QCOMPARE(PontoBatidaClassifier::classificarBatidas(pb_t::horas(batidas), pb_t::jornada(usaIntervalo)),
                 r.batidas);
    }

    void workedHoursAcrossDays_data() {
        QTest::addColumn<QStringList>("batidas");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("incompleto");
        QTest::newRow("empty") << QStringList{} << 0 << 0 << 0 << false;
        QTest::newRow("odd second day")
            << QStringList{"2024-05-13 08:00", "2024-05-13 12:00", "2024-05-14 08:00"} << 240 << 3 << 2
            << true;
        QTest::newRow("unsorted, two days")
            << QStringList{"2024-05-14 12:00", "2024-05-13 17:00", "2024-05-14 08:00", "2024-05-13 13:00"}
            << 480 << 4 << 2 << false;
        QTest::newRow("pairs never span midnight")
            << QStringList{"2024-05-13 22:00", "2024-05-14 06:00"} << 0 << 2 << 2 << true;
    }

    void workedHoursAcrossDays() {
        QFETCH(QStringList, batidas);
        QFETCH(int, minutos);
        QFETCH(int, quantidade);
        QFETCH(int, dias);
        QFETCH(bool, incompleto);
        const PontoHorasResumo r = PontoHorasCalculator::calcular(pb_t::horas(batidas));
        QCOMPARE(pontoMinutosInteiros(r.total), qint64(minutos));
        QCOMPARE(r.quantidadeBatidas, quantidade);
        QCOMPARE(r.quantidadeDias, dias);
        QCOMPARE(r.incompleto, incompleto);
    }

    void durationTexts_data() {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QString>("formatarMinutos");
        QTest::addColumn<QString>("duracao");
        QTest::newRow("0") << 0 << "0 min"
                           << "0min";
        QTest::newRow("negative") << -5 << "0 min"
                                  << "-5min";
        QTest::newRow("45") << 45 << "45min"
                            << "45min";
        QTest::newRow("60") << 60 << "1h"
                            << "1h";
        QTest::newRow("61") << 61 << "1h 1min"
                            << "1h 1min";
        QTest::newRow("135") << 135 << "2h 15min"
                             << "2h 15min";
        QTest::newRow("1500") << 1500 << "25h"
                              << "25h";
    }

    void durationTexts() {
        QFETCH(int, minutos);
        QFETCH(QString, formatarMinutos);
        QFETCH(QString, duracao);
        QCOMPARE(PontoHorasResumo::formatarMinutos(minutos), formatarMinutos);
        QCOMPARE(PontoHorasResumo::formatarDuracao(std::chrono::minutes(minutos)), duracao);
        PontoHorasResumo r;
        r.total = std::chrono::minutes(minutos) + std::chrono::seconds(59);
        if (minutos >= 0) QCOMPARE(r.totalFormatado(), duracao);
    }

    void serverRecordsAreClassifiedPerEmployeeAndDay() {
        PontoJornadaConfig j = pb_t::jornada(true);
        j.dias[5].usaIntervalo = false;  // Saturday without a break
        const QList<PontoRegistro> registros{
            pb_t::registro("1", "2024-05-13 12:00:00"),
            pb_t::registro("\"2\"", "2024-05-13 08:00:00"),
            pb_t::registro("", "2024-05-13 13:00:00"),  // no id: keeps its place
            pb_t::registro("4", "2024-05-13 17:00:00"),
            pb_t::registro("5", "2024-05-13 09:00:00", "98765432100"),
            pb_t::registro("6", "ontem"),
            pb_t::registro("\"7x\"", "2024-05-18 08:00:00"),
            pb_t::registro("8", "2024-05-18 12:00:00"),
            pb_t::registro("9", "2024-05-14 08:00:00"),
        };
        const QHash<qint64, BatidaClassificada> m = PontoBatidaClassifier::mapaPorRegistroId(registros, j);
        QCOMPARE(m.size(), 6);
        QCOMPARE(m.value(2).tipo, TipoBatidaPonto(TipoBatidaPonto::entrada));
        QCOMPARE(m.value(1).tipo, TipoBatidaPonto(TipoBatidaPonto::saidaIntervalo));
        QCOMPARE(m.value(4).tipo, TipoBatidaPonto(TipoBatidaPonto::saida));
        QCOMPARE(m.value(5).tipo, TipoBatidaPonto(TipoBatidaPonto::entrada));
        QCOMPARE(m.value(8).tipo, TipoBatidaPonto(TipoBatidaPonto::saida));
        QCOMPARE(m.value(9).tipo, TipoBatidaPonto(TipoBatidaPonto::entrada));
        QCOMPARE(m.value(4).horario, pb_t::hora("17:00"));
        QVERIFY(!m.contains(6));
    }

    void deviationOfOnePunch_data() {
        QTest::addColumn<QString>("batida");
        QTest::addColumn<QString>("previsto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("tolerancia");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("acima");
        QTest::addColumn<int>("desvio");
        QTest::addColumn<int>("toleranciaAplicada");
        QTest::addColumn<QString>("rotuloCurto");
        QTest::addColumn<QString>("detalhe");
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("tooltip");
        const int e = TipoBatidaPonto::entrada, si = TipoBatidaPonto::saidaIntervalo,
                  vi = TipoBatidaPonto::voltaIntervalo, s = TipoBatidaPonto::saida,
                  x = TipoBatidaPonto::extra;
        const int ok = DesvioTolerancia::ok, cedo = DesvioTolerancia::cedo, tarde = DesvioTolerancia::tarde;
        QTest::newRow("on time") << "08:00"
                                 << "08:00" << e << 10 << ok << 0 << 0 << 10 << "No horario"
                                 << ""
                                 << "no horario"
                                 << "No horario previsto (08:00)";
        QTest::newRow("late within")
            << "08:07"
            << "08:00" << e << 10 << tarde << 0 << 7 << 10 << "No horario"
            << ""
            << "atrasado 7min (na tolerancia)"
            << "Previsto 08:00 (+/- 10 min). Registro 08:07: atrasado 7min (na tolerancia)";
        QTest::newRow("late beyond")
            << "08:25"
            << "08:00" << e << 10 << tarde << 15 << 25 << 10 << "Atraso"
            << "+15min"
            << "atrasado 25min (acima tol.)"
            << "Previsto 08:00 (+/- 10 min). Registro 08:25: Atraso (+15min fora da faixa).";
        QTest::newRow("early beyond")
            << "07:40"
            << "08:00" << e << 10 << cedo << 10 << -20 << 10 << "Muito cedo"
            << "-10min"
            << "adiantado 20min (acima tol.)"
            << "Previsto 08:00 (+/- 10 min). Registro 07:40: Muito cedo (-10min fora da faixa).";
        QTest::newRow("exit early")
            << "17:30"
            << "18:00" << s << 15 << cedo << 15 << -30 << 15 << "Saida ant."
            << "-15min"
            << "adiantado 30min (acima tol.)"
            << "Previsto 18:00 (+/- 15 min). Registro 17:30: Saida ant. (-15min fora da faixa).";
        QTest::newRow("negative tolerance")
            << "08:03"
            << "08:00" << e << -5 << tarde << 3 << 3 << 0 << "Atraso"
            << "+3min"
            << "atrasado 3min (acima tol.)"
            << "Previsto 08:00 (+/- 0 min). Registro 08:03: Atraso (+3min fora da faixa).";
        QTest::newRow("no wrap at midnight")
            << "00:10"
            << "23:50" << s << 15 << cedo << 1405 << -1420 << 15 << "Saida ant."
            << "-23h 25min"
            << "adiantado 1420min (acima tol.)"
            << "Previsto 23:50 (+/- 15 min). Registro 00:10: Saida ant. (-23h 25min fora da faixa).";
        QTest::newRow("seconds ignored")
            << "2024-05-13 08:10:59"
            << "08:00" << e << 10 << tarde << 0 << 10 << 10 << "No horario"
            << ""
            << "atrasado 10min (na tolerancia)"
            << "Previsto 08:00 (+/- 10 min). Registro 08:10: atrasado 10min (na tolerancia)";
        QTest::newRow("break out late")
            << "12:20"
            << "12:00" << si << 10 << tarde << 10 << 20 << 10 << "Interv. tarde"
            << "+10min"
            << "atrasado 20min (acima tol.)"
            << "Previsto 12:00 (+/- 10 min). Registro 12:20: Interv. tarde (+10min fora da faixa).";
        QTest::newRow("break out early")
            << "11:30"
            << "12:00" << si << 10 << cedo << 20 << -30 << 10 << "Interv. cedo"
            << "-20min"
            << "adiantado 30min (acima tol.)"
            << "Previsto 12:00 (+/- 10 min). Registro 11:30: Interv. cedo (-20min fora da faixa).";
        QTest::newRow("break in late")
            << "14:15"
            << "13:00" << vi << 10 << tarde << 65 << 75 << 10 << "Volta tarde"
            << "+1h 5min"
            << "atrasado 75min (acima tol.)"
            << "Previsto 13:00 (+/- 10 min). Registro 14:15: Volta tarde (+1h 5min fora da faixa).";
        QTest::newRow("break in early")
            << "12:40"
            << "13:00" << vi << 10 << cedo << 10 << -20 << 10 << "Volta cedo"
            << "-10min"
            << "adiantado 20min (acima tol.)"
            << "Previsto 13:00 (+/- 10 min). Registro 12:40: Volta cedo (-10min fora da faixa).";
        QTest::newRow("exit late")
            << "19:00"
            << "18:00" << s << 15 << tarde << 45 << 60 << 15 << "Apos horario"
            << "+45min"
            << "atrasado 60min (acima tol.)"
            << "Previsto 18:00 (+/- 15 min). Registro 19:00: Apos horario (+45min fora da faixa).";
        QTest::newRow("extra late")
            << "20:00"
            << "18:00" << x << 15 << tarde << 105 << 120 << 15 << "Muito tarde"
            << "+1h 45min"
            << "atrasado 120min (acima tol.)"
            << "Previsto 18:00 (+/- 15 min). Registro 20:00: Muito tarde (+1h 45min fora da faixa).";
        QTest::newRow("extra early")
            << "06:00"
            << "08:00" << x << 15 << cedo << 105 << -120 << 15 << "Muito cedo"
            << "-1h 45min"
            << "adiantado 120min (acima tol.)"
            << "Previsto 08:00 (+/- 15 min). Registro 06:00: Muito cedo (-1h 45min fora da faixa).";
    }

    void deviationOfOnePunch() {
        QFETCH(QString, batida);
        QFETCH(QString, previsto);
        QFETCH(int, tipo);
        QFETCH(int, tolerancia);
        QFETCH(int, status);
        QFETCH(int, acima);
        QFETCH(int, desvio);
        QFETCH(int, toleranciaAplicada);
        QFETCH(QString, rotuloCurto);
        QFETCH(QString, detalhe);
        QFETCH(QString, relatorio);
        QFETCH(QString, tooltip);
        const TimeOfDay esperado = PontoJornadaConfig::parseHora(previsto, 0);
        const QDateTime quando = pb_t::hora(batida);
        const DesvioBatida d = PontoToleranciaService::calcular(
            quando, esperado, TipoBatidaPonto(TipoBatidaPonto::Value(tipo)), tolerancia);
        QCOMPARE(int(d.status), status);
        QCOMPARE(d.minutosAcimaTolerancia, acima);
        QCOMPARE(d.desvioMinutos, desvio);
        QCOMPARE(d.toleranciaMinutos, toleranciaAplicada);
        QCOMPARE(d.previsto, esperado);
        QCOMPARE(int(d.tipo), tipo);
        QCOMPARE(d.rotuloCurto(), rotuloCurto);
        QCOMPARE(d.detalheCurto(), detalhe);
        QCOMPARE(d.rotuloRelatorioPdf(), relatorio);
        QCOMPARE(d.tooltip(quando.time().toString("HH:mm")), tooltip);
        QCOMPARE(d.dentroTolerancia(), desvio != 0 && std::abs(desvio) <= toleranciaAplicada);
    }

    void deviationsOfRecordsTakeTheRosterOrTheJourney() {
        PontoJornadaConfig j = pb_t::jornada(true, 10);
        j.dias[5].usaIntervalo = false;  // Saturday without a break
        j.dias[5].saida = {12, 0};
        const QList<PontoRegistro> registros{
            pb_t::registro("1", "2024-05-13 08:25:00"), pb_t::registro("2", "2024-05-13 12:00:00"),
            pb_t::registro("3", "2024-05-13 13:00:00"), pb_t::registro("4", "2024-05-13 18:00:00"),
            pb_t::registro("5", "2024-05-13 18:30:00"), pb_t::registro("6", "2024-05-18 08:00:00"),
            pb_t::registro("7", "2024-05-18 12:12:00"), pb_t::registro("8", "2024-05-18 13:00:00"),
        };
        const QHash<qint64, BatidaClassificada> tipos =
            PontoBatidaClassifier::mapaPorRegistroId(registros, j);

        // Without a roster: the journey's tolerance; no deviation for extra punches.
        QHash<qint64, DesvioBatida> m =
            PontoToleranciaService::mapaPorRegistroId(tipos, std::nullopt, j, registros);
        QCOMPARE(m.value(1).toleranciaMinutos, 10);
        QCOMPARE(m.value(1).minutosAcimaTolerancia, 15);
        QCOMPARE(m.value(2).status, DesvioTolerancia(DesvioTolerancia::ok));
        QVERIFY(!m.contains(5));
        QCOMPARE(m.value(7).tipo, TipoBatidaPonto(TipoBatidaPonto::saida));
        QCOMPARE(m.value(7).desvioMinutos, 12);
        QCOMPARE(m.value(7).minutosAcimaTolerancia, 2);
        QVERIFY(!m.contains(8));  // an extra on Saturday
        QCOMPARE(m.size(), 6);

        // A roster without a tolerance: 15, even on a weekday taken from the journey.
        PontoEscalaConfig escala;
        PontoEscalaDiaConfig sabado;
        sabado.diaSemana = 6;
        sabado.trabalha = false;  // a day off is measured against its times too
        sabado.entrada = {7, 0};
        sabado.usaIntervalo = false;
        sabado.saida = {11, 0};
        escala.dias = {sabado};
        m = PontoToleranciaService::mapaPorRegistroId(tipos, escala, j, registros);
        QCOMPARE(m.value(1).toleranciaMinutos, 15);
        QCOMPARE(m.value(1).minutosAcimaTolerancia, 10);
        QCOMPARE(m.value(6).desvioMinutos, 60);
        QCOMPARE(m.value(7).previsto, (TimeOfDay{11, 0}));
        QCOMPARE(m.value(7).minutosAcimaTolerancia, 57);

        // A roster day with a break measures the break punches; its tolerance applies.
        escala.toleranciaMinutos = 5;
        PontoEscalaDiaConfig segunda;
        segunda.diaSemana = 1;
        segunda.trabalha = true;
        segunda.entrada = {8, 20};
        segunda.saidaIntervalo = {11, 50};
        escala.dias = {segunda, sabado};
        m = PontoToleranciaService::mapaPorRegistroId(tipos, escala, j, registros);
        QCOMPARE(m.value(1).desvioMinutos, 5);
        QVERIFY(m.value(1).dentroTolerancia());
        QCOMPARE(m.value(2).desvioMinutos, 10);
        QCOMPARE(m.value(2).rotuloCurto(), QString("Interv. tarde"));
        QCOMPARE(m.value(2).detalheCurto(), QString("+5min"));
        QCOMPARE(m.value(1).toleranciaMinutos, 5);

        // Records whose id has no classification are left out.
        QVERIFY(PontoToleranciaService::mapaPorRegistroId({}, escala, j, registros).isEmpty());
    }
};

VK_TEST_CLASS(PontoBatidasTest)
#include "test_ponto_batidas.moc"
