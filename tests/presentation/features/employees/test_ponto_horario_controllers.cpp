/*
 * Checks two controllers, one for the company's working week and one for an employee's schedule,
 * both on their state alone and on the JSON they post to a fake server. Loading and saving take
 * two steps: the test awaits the request and then hands its result back through
 * aplicarEscalaCarregada or salvamentoConcluido, which settle the state. The schedule controller
 * holds the days in the editor apart from the daily values, which go by weekday, and montarEscala
 * joins the two for a save.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/employees/controller/ponto_horario_controllers.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::DataSourceFixture;

namespace ponto_horario_controllers_test_detail {

// A journey that ends at 17:00, with its seven days filled in. diasGerados runs on j itself, so it
// comes after the other fields are set. The expected hourly values in dailyValues rest on the
// eight hours that a worked day of this journey has.
PontoJornadaConfig jornada(int tolerancia = 10) {
    PontoJornadaConfig j;
    j.saida = {17, 0};
    j.toleranciaMinutos = tolerancia;
    j.dias = j.diasGerados();
    return j;
}

JsonObject corpo(const QByteArray& body) {
    return JsonObject::parse(body);
}

// Hands on the optional as fromJson gives it, ready for aplicarEscalaCarregada, so a schedule can
// be applied without any request.
std::optional<PontoEscalaConfig> escala(const QByteArray& body) {
    return PontoEscalaConfig::fromJson(JsonObject::parse(body));
}

}  // namespace ponto_horario_controllers_test_detail

namespace phc_t = ponto_horario_controllers_test_detail;

class PontoHorarioControllersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataSourceFixture> m_fx;

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<DataSourceFixture>();
        m_fx->signIn();
    }

    void cleanup() {
        // Waits for running I/O to end before the fixture goes, since that work may still need its
        // server and data source. On a time-out the macro leaves the function here, and m_fx is
        // then replaced by the next init.
        QTRY_COMPARE(PendingIo::count(), 0);
        m_fx.reset();
    }

    void journeyOpensWithTheDefaultWeekWhenItHasNoDays() {
        PontoJornadaConfig j = phc_t::jornada(7);
        // Only the days are cleared: the week is filled from padraoSemanal, while the tolerance of
        // 7 still comes from the given journey.
        j.dias.clear();
        const PontoJornadaEmpresaController c(j, *m_fx->dataSource);
        QCOMPARE(c.state().dias, PontoJornadaConfig::padraoSemanal().dias);
        QCOMPARE(c.state().tolerancia, 7);
        QVERIFY(!c.state().salvando);
    }

    void copyFromTheFirstWorkedDay() {
        QList<PontoJornadaDiaConfig> dias = phc_t::jornada().dias;
        // With Monday off, Tuesday is the first worked day and so the source: 07:00 to 16:00
        // without a break.
        dias[0].trabalha = false;
        dias[1] = dias[1].copyWith(std::nullopt, TimeOfDay{7, 0}, TimeOfDay{11, 0}, TimeOfDay{12, 0},
                                   TimeOfDay{16, 0}, false);
        const QList<PontoJornadaDiaConfig> copiados =
            PontoJornadaEmpresaController::aplicarHorarioPadraoATodos(dias);
        QCOMPARE(copiados.at(0), dias.at(0));  // a day off stays as it was
        // Indexes 1 to 4 are Tuesday to Friday. They take over the times but keep their own
        // weekday number, so index 3 stays weekday 4.
        for (int i = 1; i < 5; ++i) {
            QCOMPARE(copiados.at(i).entrada, (TimeOfDay{7, 0}));
            QCOMPARE(copiados.at(i).saida, (TimeOfDay{16, 0}));
            QVERIFY(!copiados.at(i).usaIntervalo);
            QCOMPARE(copiados.at(i).diaSemana, i + 1);
        }
        // Saturday is a day off in the generated week, so the copy passes it by.
        QCOMPARE(copiados.at(5), dias.at(5));
        // Nothing worked: nothing changes.
        for (PontoJornadaDiaConfig& d : dias) d.trabalha = false;
        QCOMPARE(PontoJornadaEmpresaController::aplicarHorarioPadraoATodos(dias), dias);
        // An empty list has no first worked day either and comes back empty.
        QVERIFY(PontoJornadaEmpresaController::aplicarHorarioPadraoATodos({}).isEmpty());
    }

    void journeySaveTakesItsBaseFromTheFirstWorkedDay() {
        m_fx->server.onJson("POST", "/api/ponto/jornada", 200, "{}");
        PontoJornadaEmpresaController c(phc_t::jornada(), *m_fx->dataSource);
        QList<PontoJornadaDiaConfig> dias = c.state().dias;
        for (PontoJornadaDiaConfig& d : dias) d.trabalha = false;
        dias[0].entrada = {6, 30};
        c.setDias(dias);
        c.setTolerancia(12);
        // No day is worked at this point, so the base falls back to the first day in the list,
        // although that day is off.
        QCOMPARE(c.montarJornada().entrada, (TimeOfDay{6, 30}));
        // Now Wednesday is the first worked day, and its 09:15 takes the place of Monday's 06:30
        // as the base sent in entrada.
        dias[2].trabalha = true;
        dias[2].entrada = {9, 15};
        c.setDias(dias);
        // The call is kept apart from the await to show that salvando is already set before the
        // result is in.
        auto pending = c.salvar();
        QVERIFY(c.state().salvando);
        QVERIFY(test::await(std::move(pending)));
        // The caller has to report the outcome; the test expects salvando to be off only after
        // this.
        c.salvamentoConcluido(true);
        QVERIFY(!c.state().salvando);
        const JsonObject sent =
            phc_t::corpo(m_fx->server.requestsTo("POST", "/api/ponto/jornada").first().body);
        QCOMPARE(sent.text("entrada"), QString("09:15"));
        QCOMPARE(sent.integer("tolerancia_minutos"), 12);
        QCOMPARE(sent.list("dias").size(), 7);
        // The default given here is true, so a missing key would fail the check too: a day off has
        // to be sent as such.
        QVERIFY(!sent.list("dias").at(0).boolean("trabalha", true));
        QCOMPARE(sent.list("dias").at(2).text("entrada"), QString("09:15"));
    }

    void journeySaveFailureKeepsTheEdits() {
        m_fx->server.onJson("POST", "/api/ponto/jornada", 500, "{}");
        PontoJornadaEmpresaController c(phc_t::jornada(), *m_fx->dataSource);
        c.setTolerancia(20);
        // The 500 arrives as a false result. Reporting it ends the saving state but leaves the
        // tolerance of 20 in place, so the user can try again.
        QVERIFY(!test::await(c.salvar()));
        c.salvamentoConcluido(false);
        QVERIFY(!c.state().salvando);
        QCOMPARE(c.state().tolerancia, 20);
    }

    void scheduleLoadReplacesTheDefaultOnlyWithDays() {
        PontoEscalaColaboradorController c(12, phc_t::jornada(), *m_fx->dataSource);
        // Until a result is applied the controller counts as loading, yet it already shows a full
        // week built from the journey.
        QVERIFY(c.state().carregando);
        QCOMPARE(c.state().escala.nome, std::optional<QString>("Padrao seg-sex"));
        QCOMPARE(c.state().diasEditor.size(), 7);
        // A schedule with an empty day list is not taken over even in part: its name "Turno" is
        // ignored as well.
        c.aplicarEscalaCarregada(phc_t::escala("{\"id\":5,\"nome\":\"Turno\",\"dias\":[]}"));
        QVERIFY(!c.state().carregando);
        QCOMPARE(c.state().escala.nome, std::optional<QString>("Padrao seg-sex"));
        QCOMPARE(c.state().valoresDia.size(), 7);
        QCOMPARE(c.state().valoresDia.value(1).modoValorDiaria, QString("herda_base"));
        // One day is enough to replace the whole week, and the other six are not filled in.
        // valoresDia goes by weekday, so the 80 is found under 2 although the day sits at index 0
        // of the editor.
        c.aplicarEscalaCarregada(
            phc_t::escala("{\"id\":5,\"nome\":\"Turno\",\"dias\":[{\"dia_semana\":2,\"trabalha\":true,"
                          "\"entrada\":\"06:00\","
                          "\"modo_valor_diaria\":\"personalizado\",\"valor_diaria\":80}]}"));
        QCOMPARE(c.state().escala.id, std::optional<qint64>(5));
        QCOMPARE(c.state().diasEditor.size(), 1);
        QCOMPARE(c.state().diasEditor.first().entrada, (TimeOfDay{6, 0}));
        QCOMPARE(c.state().valoresDia.value(2).valorDiaria, std::optional<double>(80.0));
        QCOMPARE(PontoEscalaColaboradorController::textoInicialValor(c.state().valoresDia.value(2)),
                 QString("80,00"));
        // "Usar jornada padrao da empresa".
        c.copiarPadraoEmpresa();
        // The id goes as well, so the copied week no longer carries that of schedule 5, and the
        // custom 80 gives way to the base rule.
        QCOMPARE(c.state().escala.id, std::nullopt);
        QCOMPARE(c.state().diasEditor.size(), 7);
        QCOMPARE(c.state().valoresDia.value(2).modoValorDiaria, QString("herda_base"));
        QCOMPARE(c.state().valoresDia.value(2).valorDiaria, std::nullopt);
    }

    void scheduleLoadFromTheServer() {
        // The schedule comes wrapped in item, and carregar reads it from there; the test applies
        // the result itself.
        m_fx->server.onJson("GET", "/api/ponto/escala", 200,
                            "{\"item\":{\"id\":9,\"dias\":[{\"dia_semana\":1}]}}");
        PontoEscalaColaboradorController c(12, phc_t::jornada(), *m_fx->dataSource);
        c.aplicarEscalaCarregada(test::await(c.carregar()));
        QCOMPARE(c.state().escala.id, std::optional<qint64>(9));
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/ponto/escala").size(), 1);
    }

    // A schedule that could not be read is not the default week: nothing is saved over it.
    void unreadScheduleSavesNothing_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
        // The successful read goes through the same steps as the failures, so the test cannot pass
        // with a controller that refuses to save in every case.
        QTest::newRow("server answers") << 200;
    }
    void unreadScheduleSavesNothing() {
        QFETCH(int, status);
        test::FakeClock clock;
        m_fx->server.on("GET", "/api/ponto/escala", [status](const test::RecordedRequest&) {
            if (status == 200)
                return test::FakeResponse::json(200, "{\"item\":{\"id\":9,\"dias\":[{\"dia_semana\":1}]}}");
            return test::failingAnswer(status);
        });
        m_fx->server.onJson("POST", "/api/ponto/escala", 200, "{}");
        PontoEscalaColaboradorController c(12, phc_t::jornada(), *m_fx->dataSource);
        // Started and not awaited, because finishAfterTimeOuts needs the read under way while it
        // works with the clock, the done flag and the number of requests so far.
        auto read = test::startTask(c.carregar());
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return read->done; },
            [&] { return static_cast<int>(m_fx->server.requestsTo("GET", "/api/ponto/escala").size()); },
            status));
        c.aplicarEscalaCarregada(*read->result);
        QVERIFY(!c.state().carregando);
        // After a failed read salvar gives false without sending a POST, even though the route
        // above would have answered 200.
        QCOMPARE(test::await(c.salvar()), status == 200);
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/ponto/escala").size(), status == 200 ? 1 : 0);
        if (status == 200) {
            QVERIFY(!c.state().erroCarregamento);
            QCOMPARE(c.state().escala.id, std::optional<qint64>(9));
        } else {
            QCOMPARE(c.state().erroCarregamento,
                     std::optional<QString>(
                         "Não foi possível consultar a escala do colaborador. Tente novamente."));
        }
    }

    void dailyValues_data() {
        QTest::addColumn<QStringList>("passos");  // "m:<modo>" or "t:<texto>", in order
        QTest::addColumn<QString>("modo");
        QTest::addColumn<double>("valor");  // -1: none
        QTest::addColumn<QString>("porHora");
        QTest::newRow("untouched") << QStringList{} << "herda_base" << -1.0 << "";
        // Choosing the custom mode alone sets the value to 0 and not to none, and a value of 0
        // gives no hourly text.
        QTest::newRow("custom without a value")
            << QStringList{"m:personalizado"} << "personalizado" << 0.0 << "";
        // 80.5 over the eight hours of the day is 10.0625, shown as 10,06.
        QTest::newRow("comma decimal") << QStringList{"m:personalizado", "t:80,5"} << "personalizado" << 80.5
                                       << "Valor/hora neste dia: R$ 10,06";
        // Typing a value switches the day to the custom mode by itself. The point is grouping here
        // because a comma follows: 1234.56 / 8 = 154.32.
        QTest::newRow("pt_BR grouping")
            << QStringList{"t:1.234,56"} << "personalizado" << 1234.56 << "Valor/hora neste dia: R$ 154,32";
        // With no comma in the text, the point in "100.00" is the decimal mark, so the value is
        // 100 and not 10000.
        QTest::newRow("point decimal")
            << QStringList{"t:100.00"} << "personalizado" << 100.0 << "Valor/hora neste dia: R$ 12,50";
        QTest::newRow("letters keep the value")
            << QStringList{"t:100", "t:abc"} << "personalizado" << 100.0 << "Valor/hora neste dia: R$ 12,50";
        // The 100 stays stored while the base rule applies, but the hourly text is hidden.
        QTest::newRow("back to the rule keeps the value")
            << QStringList{"t:100", "m:herda_base"} << "herda_base" << 100.0 << "";
    }

    void dailyValues() {
        QFETCH(QStringList, passos);
        QFETCH(QString, modo);
        QFETCH(double, valor);
        QFETCH(QString, porHora);
        PontoEscalaColaboradorController c(12, phc_t::jornada(), *m_fx->dataSource);
        // An empty optional is a read that found no schedule, which differs from a failed read:
        // the default week stays and may be saved, as scheduleSaveMergesTheEditorWithTheValues
        // does.
        c.aplicarEscalaCarregada(std::optional<PontoEscalaConfig>());
        for (const QString& p : passos) {
            if (p.startsWith("m:"))
                c.escolherModo(1, p.mid(2));
            else
                c.alterarValorTexto(1, p.mid(2));
        }
        const PontoJornadaDiaConfig segunda = c.state().diasEditor.first();
        const PontoEscalaDiaConfig entrada = c.valorDiariaDia(segunda);
        QCOMPARE(entrada.modoValorDiaria, modo);
        // The row uses -1 for no value, since 0 is a real result in the row without a typed value.
        QCOMPARE(entrada.valorDiaria, valor < 0 ? std::nullopt : std::optional<double>(valor));
        QCOMPARE(c.valorPorHoraTexto(segunda).value_or(QString()), porHora);
        // A day whose expected time is zero shows no value per hour.
        PontoJornadaDiaConfig vazio = segunda;
        // Equal times and no break leave zero minutes to divide by, so the text has to be absent.
        vazio.saida = vazio.entrada;
        vazio.usaIntervalo = false;
        QCOMPARE(c.valorPorHoraTexto(vazio), std::nullopt);
    }

    void scheduleSaveMergesTheEditorWithTheValues() {
        m_fx->server.onJson("POST", "/api/ponto/escala", 200, "{}");
        PontoEscalaColaboradorController c(12, phc_t::jornada(15), *m_fx->dataSource);
        c.aplicarEscalaCarregada(std::optional<PontoEscalaConfig>());
        // The first argument is the weekday number: 3 is Wednesday, which is index 2 in the day
        // lists below.
        c.alterarValorTexto(3, "150");
        // Wednesday switched off keeps its stored entry.
        QList<PontoJornadaDiaConfig> dias = c.state().diasEditor;
        dias[2].trabalha = false;
        dias[0].entrada = {7, 45};
        c.setDiasEditor(dias);
        // Times and trabalha come from the editor, mode and value from the stored entries, matched
        // by weekday. Monday's 07:45 and Wednesday's 150 thus meet in one schedule, while the
        // tolerance of 15 is the journey's.
        const PontoEscalaConfig e = c.montarEscala();
        QCOMPARE(e.nome, std::optional<QString>("Padrao seg-sex"));
        QCOMPARE(e.codigoFuncionario, std::optional<qint64>(12));
        QCOMPARE(e.toleranciaMinutos, std::optional<int>(15));
        QCOMPARE(e.dias.size(), 7);
        QCOMPARE(e.dias.at(0).entrada, (TimeOfDay{7, 45}));
        QVERIFY(!e.dias.at(2).trabalha);
        QCOMPARE(e.dias.at(2).modoValorDiaria, QString("personalizado"));
        QCOMPARE(e.dias.at(2).valorDiaria, std::optional<double>(150.0));
        QCOMPARE(e.dias.at(1).modoValorDiaria, QString("herda_base"));
        QVERIFY(test::await(c.salvar()));
        c.salvamentoConcluido(true);
        const JsonObject sent =
            phc_t::corpo(m_fx->server.requestsTo("POST", "/api/ponto/escala").first().body);
        QCOMPARE(sent.integer("codigo_funcionario"), 12);
        // The day that is switched off is still posted with its 150, so the value is not lost by
        // the save.
        QCOMPARE(sent.list("dias").at(2).number("valor_diaria"), 150.0);
        QCOMPARE(sent.text("nome"), QString("Padrao seg-sex"));

        // A schedule without a tolerance takes the journey's.
        PontoEscalaColaboradorController semTolerancia(12, phc_t::jornada(9), *m_fx->dataSource);
        semTolerancia.aplicarEscalaCarregada(
            phc_t::escala("{\"id\":4,\"dias\":[{\"dia_semana\":1,\"trabalha\":true}]}"));
        QCOMPARE(semTolerancia.montarEscala().toleranciaMinutos, std::optional<int>(9));
        // The loaded id is kept, so a save still names schedule 4.
        QCOMPARE(semTolerancia.montarEscala().id, std::optional<qint64>(4));
    }
};

VK_TEST_CLASS(PontoHorarioControllersTest)
#include "test_ponto_horario_controllers.moc"
