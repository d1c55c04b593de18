/*
 * Checks how the working-hours settings, a journey for the company and a roster for an employee,
 * are read from JSON, which defaults replace missing or unreadable values, and what is written
 * back. Most slots parse a literal, compare the fields and then often feed the written form to the
 * reader again, so reading and writing have to agree. Slots with a table run once per row of the
 * slot that carries the same name plus `_data`. The last slot takes the same objects through the
 * data source and a scripted server. The slots share no state, so their order does not matter.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace std::chrono_literals;

namespace ponto_jornada_escala_test_detail {

JsonObject obj(const QByteArray& json) {
    return JsonObject::parse(json);
}

// Exact text rather than parsed values, so a comparison also fixes the order of the keys and shows
// which ones are left out.
QString dump(const JsonObject& o) {
    return QString::fromUtf8(o.toBytes());
}

}  // namespace ponto_jornada_escala_test_detail

namespace pje_t = ponto_jornada_escala_test_detail;

// QtTest finds a table by name: renaming a slot without its `_data` partner leaves QFETCH with no
// columns to read.
class PontoJornadaEscalaTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The same empty object gives two different results: the journey is filled in with the
    // standard week, while the roster stays without days and without a tolerance. An empty
    // tolerance means "not set", which a number could not express.
    void emptyMapsGiveTheDefaults() {
        const PontoJornadaConfig j = PontoJornadaConfig::fromJson(JsonObject());
        QCOMPARE(j, PontoJornadaConfig::padraoSemanal());
        QCOMPARE(j.entrada.toString(), QString("08:00"));
        QCOMPARE(j.toleranciaMinutos, 15);
        QCOMPARE(j.dias.size(), 7);
        // Positions start at 0 and weekdays at 1, so index 4 is Friday, the last worked day, and
        // index 5 is Saturday.
        QVERIFY(j.dias.at(4).trabalha);
        QVERIFY(!j.dias.at(5).trabalha);
        QCOMPARE(j.rotuloResumo(), QString("Horarios por dia (5 dia(s) uteis)"));
        const PontoEscalaConfig e = PontoEscalaConfig::fromJson(JsonObject());
        QVERIFY(e.dias.isEmpty());
        QCOMPARE(e.toleranciaMinutos, std::nullopt);
    }

    // Each row departs from the defaults in one or two fields; the remaining columns repeat the
    // default values 08:00, 15, 7 and true, so a bad field must not disturb its neighbours.
    void journeyFields_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<int>("tolerancia");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("usaIntervalo");
        QTest::newRow("tolerance as text")
            << QByteArray("{\"tolerancia_minutos\":\"10\"}") << "08:00" << 10 << 7 << true;
        QTest::newRow("tolerance 10.0 is not an integer")
            << QByteArray("{\"toleranciaMinutos\":10.0}") << "08:00" << 15 << 7 << true;
        // A time that cannot be read falls back to 08:00; the rest of the object is still used.
        QTest::newRow("7:5 is not a time")
            << QByteArray("{\"entrada\":\"7:5\"}") << "08:00" << 15 << 7 << true;
        QTest::newRow("8h30 is not a time")
            << QByteArray("{\"hora_entrada\":\"8h30\"}") << "08:00" << 15 << 7 << true;
        // Outer blanks are trimmed and the seconds dropped, not rounded: 06:45:30 becomes 06:45.
        QTest::newRow("blanks and seconds")
            << QByteArray("{\"entrada\":\"  06:45:30 \"}") << "06:45" << 15 << 7 << true;
        // Reading checks the form of a time and not its range, so code that calculates with it can
        // meet hours above 23 and minutes above 59.
        QTest::newRow("out of range kept")
            << QByteArray("{\"entrada\":\"27:75\"}") << "27:75" << 15 << 7 << true;
        // Of four elements the bare 7 is skipped because it is no object. Weekdays 5, 1 and "3"
        // remain and are sorted to 1, 3, 5; the list is not filled up to seven.
        QTest::newRow("three days kept")
            << QByteArray("{\"dias\":[{\"dia_semana\":5},{\"dia_semana\":1},7,{\"diaSemana\":\"3\"}]}")
            << "08:00" << 15 << 3 << true;
        // An empty list counts as no list, so the seven standard days are generated.
        QTest::newRow("empty day list")
            << QByteArray("{\"dias\":[],\"usa_intervalo\":false}") << "08:00" << 15 << 7 << false;
        QTest::newRow("days as a map")
            << QByteArray("{\"dias\":{\"a\":1},\"usaIntervalo\":false}") << "08:00" << 15 << 7 << false;
        // The number 0 does not stand for false here; without a real boolean the default true
        // remains.
        QTest::newRow("break not a boolean")
            << QByteArray("{\"usa_intervalo\":0}") << "08:00" << 15 << 7 << true;
    }
    void journeyFields() {
        QFETCH(QByteArray, json);
        QFETCH(QString, entrada);
        QFETCH(int, tolerancia);
        QFETCH(int, dias);
        QFETCH(bool, usaIntervalo);
        const PontoJornadaConfig j = PontoJornadaConfig::fromJson(pje_t::obj(json));
        QCOMPARE(j.entrada.toString(), entrada);
        QCOMPARE(j.toleranciaMinutos, tolerancia);
        QCOMPARE(j.dias.size(), dias);
        QCOMPARE(j.usaIntervalo, usaIntervalo);
        // Equal neighbours pass, so the order is checked but not that a weekday occurs once.
        for (int i = 1; i < j.dias.size(); ++i) QVERIFY(j.dias.at(i - 1).diaSemana <= j.dias.at(i).diaSemana);
        // What is written reads back to the same written form (a day off keeps no times).
        QCOMPARE(PontoJornadaConfig::fromJson(j.toJson()).toJson(), j.toJson());
    }

    // Both classes read the same text but disagree on a missing flag: a journey day is worked
    // unless it says false, a roster day is off unless it says true.
    void dayDefaultsDifferBetweenJourneyAndRoster_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("diaSemana");
        QTest::addColumn<bool>("jornadaTrabalha");
        QTest::addColumn<bool>("escalaTrabalha");
        QTest::newRow("no flag") << QByteArray("{\"dia_semana\":2}") << 2 << true << false;
        QTest::newRow("flag true") << QByteArray("{\"dia_semana\":2,\"trabalha\":true}") << 2 << true << true;
        QTest::newRow("flag false") << QByteArray("{\"dia_semana\":2,\"trabalha\":false}") << 2 << false
                                    << false;
        // The text "false" is not a boolean, so each class applies its own default and the journey
        // day stays worked.
        QTest::newRow("flag as text")
            << QByteArray("{\"dia_semana\":2,\"trabalha\":\"false\"}") << 2 << true << false;
        QTest::newRow("weekday x") << QByteArray("{\"dia_semana\":\"x\"}") << 1 << true << false;
        QTest::newRow("weekday 0") << QByteArray("{\"dia_semana\":0}") << 1 << true << false;
        // Weekdays are clamped to 1..7: 12 becomes 7, as 0 became 1 above. An unreadable weekday
        // also becomes 1.
        QTest::newRow("weekday 12") << QByteArray("{\"diaSemana\":12}") << 7 << true << false;
    }
    void dayDefaultsDifferBetweenJourneyAndRoster() {
        QFETCH(QByteArray, json);
        QFETCH(int, diaSemana);
        QFETCH(bool, jornadaTrabalha);
        QFETCH(bool, escalaTrabalha);
        const PontoJornadaDiaConfig j = PontoJornadaDiaConfig::fromJson(pje_t::obj(json));
        const PontoEscalaDiaConfig e = PontoEscalaDiaConfig::fromJson(pje_t::obj(json));
        QCOMPARE(j.diaSemana, diaSemana);
        QCOMPARE(e.diaSemana, diaSemana);
        QCOMPARE(j.trabalha, jornadaTrabalha);
        QCOMPARE(e.trabalha, escalaTrabalha);
        // Only the flag is compared for a journey day, since a day off is written without its
        // times. The roster day below has to come back equal as a whole.
        QCOMPARE(PontoJornadaDiaConfig::fromJson(j.toJson()).trabalha, j.trabalha);
        QCOMPARE(PontoEscalaDiaConfig::fromJson(e.toJson()), e);
    }

    void dayWritingAndLabels() {
        const PontoJornadaDiaConfig folga =
            PontoJornadaDiaConfig::fromJson(pje_t::obj("{\"dia_semana\":6,\"trabalha\":false}"));
        // A day off writes three keys and no times, but the break flag is still written.
        QCOMPARE(pje_t::dump(folga.toJson()),
                 QString("{\"dia_semana\":6,\"trabalha\":false,\"usa_intervalo\":true}"));
        QCOMPARE(folga.rotuloResumo(), QString("Folga"));
        QCOMPARE(folga.nomeDia(), QString("Sabado"));
        QCOMPARE(PontoJornadaDiaConfig::nomeDia(1), QString("Segunda"));
        // The static form does not clamp its argument: an unknown number is shown as it is.
        QCOMPARE(PontoJornadaDiaConfig::nomeDia(9), QString("Dia 9"));
        // The day off carried no times in its JSON, yet once it is worked the label shows 12:00,
        // 13:00 and 18:00, which come from the defaults; only the entry was passed in.
        const PontoJornadaDiaConfig dia = folga.copyWith(true, TimeOfDay{7, 5});
        QCOMPARE(dia.diaSemana, 6);
        QCOMPARE(dia.rotuloResumo(), QString("07:05 | 12:00-13:00 | 18:00"));
        // An empty optional means "keep the current value", so only the sixth argument, the break
        // flag, changes.
        QCOMPARE(dia.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)
                     .rotuloResumo(),
                 QString("07:05 - 18:00"));
        // Passing an empty list removes the days, and the label then describes the single base
        // schedule instead of counting working days.
        PontoJornadaConfig base = PontoJornadaConfig::padraoSemanal().copyWith({});
        QCOMPARE(base.rotuloResumo(), QString("08:00 | intervalo 12:00-13:00 | saida 18:00"));
        base.usaIntervalo = false;
        QCOMPARE(base.rotuloResumo(), QString("08:00 - 18:00"));
        // With no days the server still gets the seven generated ones.
        QCOMPARE(PontoJornadaConfig::fromJson(base.toJson()).dias.size(), 7);
    }

    void rosterFields() {
        // The days arrive under "items" and in the order 3, 1, 2. They are sorted on reading, so
        // position 0 below is Monday with 120 and position 1 is Tuesday, whose "abc" gives no
        // value.
        const PontoEscalaConfig e = PontoEscalaConfig::fromJson(pje_t::obj(
            "{\"id\":\"4\",\"codigoFuncionario\":12,\"nome\":\" Turno A \",\"tolerancia_minutos\":\"abc\","
            "\"items\":[{\"dia_semana\":3,\"trabalha\":true,\"valor_diaria\":\"150,50\",\"modo_valor_"
            "diaria\":\"x\"},"
            "{\"dia_semana\":1,\"valorDiaria\":120},{\"dia_semana\":2,\"valor_diaria\":\"abc\"}]}"));
        QCOMPARE(e.id, std::optional<qint64>(4));
        QCOMPARE(e.codigoFuncionario, std::optional<qint64>(12));
        // Blanks around a name are kept, but a name made of blanks alone counts as none, as
        // checked further down.
        QCOMPARE(e.nome, std::optional<QString>(" Turno A "));
        QCOMPARE(e.toleranciaMinutos, std::nullopt);
        QCOMPARE(e.dias.size(), 3);
        QCOMPARE(e.dias.at(0).valorDiaria, std::optional<double>(120.0));
        QCOMPARE(e.dias.at(1).valorDiaria, std::nullopt);
        // The decimal comma is accepted: "150,50" is read as 150.5. The lookup goes by weekday,
        // not by position.
        QCOMPARE(e.dia(3)->valorDiaria, std::optional<double>(150.5));
        // An unknown mode is kept word for word; the default applies only when the key is absent.
        QCOMPARE(e.dia(3)->modoValorDiaria, QString("x"));
        QCOMPARE(e.dia(1)->modoValorDiaria, QString("herda_base"));
        QCOMPARE(e.dia(5), std::nullopt);
        QCOMPARE(PontoEscalaConfig::fromJson(e.toJson()), e);
        QCOMPARE(PontoEscalaConfig::fromJson(pje_t::obj("{\"nome\":\"   \"}")).nome, std::nullopt);
        const PontoEscalaDiaConfig pago = e.dia(3)->copyWith("personalizado");
        QCOMPARE(pago.valorDiaria, std::optional<double>(150.5));
        QCOMPARE(pago.modoValorDiaria, QString("personalizado"));
    }

    void expectedLoad_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("minutos");
        // From 08:00 to 17:00 is nine hours, less the default one-hour break.
        QTest::newRow("with break") << QByteArray(
                                           "{\"trabalha\":true,\"entrada\":\"08:00\",\"saida\":\"17:00\"}")
                                    << qint64(8 * 60);
        QTest::newRow("without break")
            << QByteArray(
                   "{\"trabalha\":true,\"entrada\":\"08:00\",\"saida\":\"17:00\",\"usa_intervalo\":false}")
            << qint64(9 * 60);
        QTest::newRow("day off") << QByteArray("{\"entrada\":\"08:00\"}") << qint64(0);
        // 18:00 to 08:00 gives minus ten hours, not zero and not an overnight shift of fourteen,
        // so a sum over days has to expect negative loads.
        QTest::newRow("out of order is not clamped")
            << QByteArray(
                   "{\"trabalha\":true,\"entrada\":\"18:00\",\"saida\":\"08:00\",\"usa_intervalo\":false}")
            << qint64(-10 * 60);
    }
    void expectedLoad() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, minutos);
        QCOMPARE(PontoEscalaDiaConfig::fromJson(pje_t::obj(json)).cargaEsperada(),
                 std::chrono::microseconds(std::chrono::minutes(minutos)));
    }

    void journeyForADayAndWeeklyPatterns() {
        const PontoJornadaConfig j =
            PontoJornadaConfig::fromJson(pje_t::obj("{\"entrada\":\"07:00\",\"tolerancia_minutos\":5,"
                                                    "\"dias\":[{\"dia_semana\":1,\"entrada\":\"06:00\","
                                                    "\"trabalha\":false},{\"dia_semana\":2}]}"));
        // The day supplies its own entry time, while the tolerance of 5 and the full list of days
        // come from the journey.
        const PontoJornadaConfig segunda = j.jornadaParaDia(1);
        QCOMPARE(segunda.entrada.toString(), QString("06:00"));
        QCOMPARE(segunda.toleranciaMinutos, 5);
        QCOMPARE(segunda.dias, j.dias);
        // A weekday missing from the list returns the journey unchanged.
        QCOMPARE(j.jornadaParaDia(3), j);
        // The roster takes over just the two days the journey has, with Monday still off. Only a
        // journey with no days at all leads to seven generated ones, as the check with the emptied
        // list shows.
        const PontoEscalaConfig padrao = PontoEscalaConfig::padraoSemanal(12, j);
        QCOMPARE(padrao.nome, std::optional<QString>("Padrao seg-sex"));
        QCOMPARE(padrao.toleranciaMinutos, std::optional<int>(5));
        QCOMPARE(padrao.dias.size(), 2);
        QVERIFY(!padrao.dias.at(0).trabalha);
        QCOMPARE(padrao.dias.at(1).modoValorDiaria, QString("herda_base"));
        QCOMPARE(PontoEscalaConfig::padraoSemanal(12, j.copyWith({})).dias.size(), 7);
        // A roster day holds no tolerance of its own, so the caller passes one in.
        const PontoJornadaConfig doDia = padrao.dias.at(1).toJornada(20);
        QCOMPARE(doDia.toleranciaMinutos, 20);
        QVERIFY(doDia.dias.isEmpty());
    }

    void readAndSavedThroughTheServer() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The replies are registered before the first request is made. The settings sit inside
        // "item", and an empty object is enough for a save to count as successful.
        fx.server.onJson(
            "GET", "/api/ponto/jornada", 200,
            "{\"item\":{\"entrada\":\"07:30\",\"tolerancia_minutos\":10,\"dias\":[{\"dia_semana\":1}]}}");
        fx.server.onJson("POST", "/api/ponto/jornada", 200, "{}");
        fx.server.onJson("GET", "/api/ponto/escala", 200,
                         "{\"item\":{\"id\":3,\"codigo_funcionario\":12,\"dias\":[{\"dia_semana\":1,"
                         "\"trabalha\":true}]}}");
        fx.server.onJson("POST", "/api/ponto/escala", 200, "{}");

        const std::optional<PontoJornadaConfig> jornadaLida =
            vk::test::await(fx.dataSource->fetchPontoJornadaResult()).value();
        // QVERIFY leaves the slot when it fails, so the empty optional is not dereferenced below.
        QVERIFY(jornadaLida);
        const PontoJornadaConfig jornada = *jornadaLida;
        QCOMPARE(jornada.entrada.toString(), QString("07:30"));
        QCOMPARE(jornada.dias.size(), 1);
        QVERIFY(vk::test::await(fx.dataSource->savePontoJornada(jornada)));
        // The body as sent is parsed again and compared with the object, which shows that nothing
        // was lost on the way out.
        const QByteArray enviada = fx.server.requestsTo("POST", "/api/ponto/jornada").first().body;
        QCOMPARE(PontoJornadaConfig::fromJson(JsonObject::parse(enviada)), jornada);
        // Fixes the spelling and the order of the first keys, which the comparison of parsed
        // objects cannot see.
        QVERIFY(enviada.startsWith("{\"entrada\":\"07:30\",\"saida_intervalo\":\"12:00\""));

        const std::optional<PontoEscalaConfig> escalaLida =
            vk::test::await(fx.dataSource->fetchPontoEscalaResult(12)).value();
        QVERIFY(escalaLida);
        const PontoEscalaConfig escala = *escalaLida;
        QCOMPARE(escala.id, std::optional<qint64>(3));
        QVERIFY(escala.dia(1)->trabalha);
        QVERIFY(vk::test::await(fx.dataSource->savePontoEscala(escala)));
        const QByteArray escalaEnviada = fx.server.requestsTo("POST", "/api/ponto/escala").first().body;
        QCOMPARE(PontoEscalaConfig::fromJson(JsonObject::parse(escalaEnviada)), escala);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it; without it the program does not link.
VK_TEST_CLASS(PontoJornadaEscalaTest)
#include "test_ponto_jornada_escala.moc"
