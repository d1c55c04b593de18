/*
 * Drives ControlePontoController from outside and judges it by three things: the requests a fake
 * HTTP server recorded, the state it exposes and the notices it emits. Before each test, init
 * builds a fresh server, signed-in data source and simulated time; the test then fills the
 * server's lists, calls criar() and runs the controller's coroutines. Dialogs are replaced by
 * hooks that note what they were asked and answer from members the test sets beforehand. Calls
 * that finish without simulated time passing are awaited directly, while those that need it, or
 * that must stay open midway, are started as tasks and waited for. cleanup then takes everything
 * apart in dependency order.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/fake_henry_clock.h"
#include "support/fake_ponto_server.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
namespace pl = vk::ponto_lista;
using vk::test::FakePontoServer;

namespace controle_ponto_controller_test_detail {

// The same digits go into the employee's cpf_cnpj and into the punches, and this is what ties
// punches to employee code 12 when a test selects "cod:12".
const QString kAna = QStringLiteral("12345678901");
// No test registers an employee with these digits, so this person exists through punches alone and
// is selected by a "ref:" key instead of a "cod:" one.
const QString kVisitante = QStringLiteral("98765432100");

QJsonObject funcionario(int codigo, const QString& nome, const QString& cpf) {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("cpf_cnpj"), cpf);
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// A punch clock as the server lists it. It has two identities: the numeric id, which uploaded
// punches carry as ponto_dispositivo_id, and local_id, which keys the status map in the
// controller's state. Each one built here is marked as the default, so a test with two clocks must
// turn padrao off on the second.
QJsonObject dispositivoServidor(int id, const QString& localId, const QString& host, int porta,
                                const QString& desde = {}) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("local_id"), localId);
    o.insert(QStringLiteral("nome"), QStringLiteral("Portaria"));
    o.insert(QStringLiteral("host"), host);
    o.insert(QStringLiteral("porta"), porta);
    o.insert(QStringLiteral("padrao"), true);
    // Leaving the key out, instead of sending a blank one, is how a clock that was never imported
    // by hand looks to the controller.
    if (!desde.isEmpty()) o.insert(QStringLiteral("importar_registros_desde"), desde);
    return o;
}

// The hooks are plain lambdas that call a small coroutine like this one. The answer is passed by
// value and so lives in the coroutine frame: it is the value held when the question was asked, and
// it stays valid after the hook has returned.
QCoro::Task<std::optional<QDateTime>> responderDia(std::optional<QDateTime> dia) {
    co_return dia;
}
QCoro::Task<std::optional<ponto_acoes::PontoInvalidarResultado>> responderInvalidar(
    std::optional<ponto_acoes::PontoInvalidarResultado> r) {
    co_return r;
}
QCoro::Task<std::optional<QString>> responderTexto(std::optional<QString> t) {
    co_return t;
}

// Builds the text a punch clock exports: one employee line for kAna, then one line per time given,
// joined by CRLF. Three times give four lines, numbered 1 to 4.
QByteArray afd(const QStringList& quando) {
    QStringList lines{test::FakeEvoClock::linhaEmpregado(1, QStringLiteral("2026-01-01T07:00:00+0000"), kAna,
                                                         QStringLiteral("Ana"))};
    // Number 1 is taken by the employee line, so the punches count from 2.
    int nsr = 2;
    for (const QString& q : quando) lines << test::FakeEvoClock::linhaBatida(nsr++, q, kAna);
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Stands for the outdated answer in aNewerListWins. It holds one item and kListaVazia none, so the
// final list tells which of the two answers was kept.
const QByteArray kListaAntiga = R"({"items":[{"id":9,"data_hora":"x"}]})";
const QByteArray kListaVazia = R"({"items":[]})";

// Flattens the recorded requests to "METHOD /path" in order of arrival. Query strings are left
// out, so a test on order does not depend on dates or limits.
QStringList caminhos(const test::FakeApiServer& server) {
    QStringList out;
    for (const test::RecordedRequest& r : server.requests) out << r.method + QLatin1Char(' ') + r.path;
    return out;
}

}  // namespace controle_ponto_controller_test_detail

namespace cpct_d = controle_ponto_controller_test_detail;

// Lets the preset travel through QVariant as a test-data column. Qt requires this macro at global
// scope, outside any namespace, and it must come before the addColumn and QFETCH that use the
// type.
Q_DECLARE_METATYPE(vk::PontoPeriodoPreset)

class ControlePontoControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePontoServer> m_ponto;
    // Simulated time, not a punch clock. It starts at the same moment in each test and moves on
    // when a test advances it or waits with waitPaced.
    std::unique_ptr<test::FakeClock> m_clock;
    // Supplies the data source the controller is built on and the server that answers it, so it
    // has to outlive m_c.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Null until criar() runs, which lets a test prepare server data and permissions first.
    // customRange builds its own instead.
    std::unique_ptr<ControlePontoController> m_c;
    // Created by criar() together with the controller it listens to. avisos() dereferences it, so
    // a test that skips criar() cannot ask for notices.
    std::unique_ptr<QSignalSpy> m_avisos;
    // What the hooks were asked and answer.
    QStringList m_perguntasDia;
    // The answer to the first-day question; no value means the user cancelled.
    std::optional<QDateTime> m_dia;
    // One entry per opened dialog, holding the warning it was given. An empty list means no dialog
    // opened, whereas an entry without a value means one opened with no warning.
    QList<std::optional<QString>> m_avisosDialogo;
    // The answer for both invalidation and reactivation, since both go through the same hook; no
    // value means cancelled.
    std::optional<ponto_acoes::PontoInvalidarResultado> m_invalidar;
    std::optional<QString> m_observacao;

    // Call this after init. The hooks read the answer members at the moment they are asked, so a
    // test can change an answer between two calls on the same controller. The period hook is left
    // unset, because only customRange needs it.
    void criar() {
        ControlePontoPerguntas p;
        // The name noted is that of the punch clock, so the size of m_perguntasDia tells how often
        // the user was asked.
        p.importarDesde = [this](QDateTime, QString nome) {
            m_perguntasDia << nome;
            return cpct_d::responderDia(m_dia);
        };
        p.invalidar = [this](bool, std::optional<QString> aviso, PontoCategoriaInvalidacao) {
            m_avisosDialogo << aviso;
            return cpct_d::responderInvalidar(m_invalidar);
        };
        p.confirmarRh = [this] { return cpct_d::responderTexto(m_observacao); };
        m_c = std::make_unique<ControlePontoController>(*m_fx->dataSource, std::move(p));
        // The spy needs a live sender, so it follows the controller. Notices emitted from here on
        // are the ones it sees.
        m_avisos = std::make_unique<QSignalSpy>(m_c.get(), &ControlePontoController::aviso);
    }
    // Returns the notice texts in the order they were emitted. Calling m_avisos->clear() midway
    // limits later checks to what follows.
    QStringList avisos() const {
        QStringList out;
        for (const QList<QVariant>& a : *m_avisos) out << a.at(0).toString();
        return out;
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // another's server data.
    void init() {
        m_ponto = std::make_unique<FakePontoServer>();
        // "Today" is therefore 15 January 2026 at 10:00, the day nearly all the sample punches
        // fall on.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Puts the routes on the fixture's server, so the fixture must exist by now. The answers
        // follow the lists and failure flags as they stand at request time, which is why tests can
        // change them after this call.
        m_ponto->instalar(m_fx->server);
        // All test functions share one test object, so answers and noted questions would carry
        // over from the previous test without these resets.
        m_perguntasDia.clear();
        m_avisosDialogo.clear();
        m_dia.reset();
        m_invalidar.reset();
        m_observacao.reset();
        // Permissions are static state, not part of the fixture. Starting as administrator makes
        // the HR-only steps run unless a test signs in with less.
        PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
    }
    // The order matters: the spy goes before the controller it watches, the controller before the
    // data source it uses, and the routes' owner last, after the server that calls them.
    void cleanup() {
        m_avisos.reset();
        m_c.reset();
        // Requests may still be finishing after the controller is gone. This spins the event loop
        // for up to 15 real seconds until none is left, while the server and the simulated time
        // still exist.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_fx.reset();
        m_clock.reset();
        m_ponto.reset();
        PermissionService::resetForTests();
    }

    // A punch the server lists with the camel-case time and invalidated: its card shows its time,
    // and the worked hours leave it out.
    void aCamelCaseInvalidatedPunchIsListedButNotWorked() {
        m_ponto->funcionarios.append(cpct_d::funcionario(12, QStringLiteral("Ana Souza"), cpct_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), cpct_d::kAna));
        QJsonObject invalidada =
            FakePontoServer::batida(2, QStringLiteral("2026-01-15 12:00:00"), cpct_d::kAna);
        // The usual key has to go, otherwise the time could still be read from it and the test
        // would say nothing about dataHora.
        invalidada.remove(QStringLiteral("data_hora"));
        invalidada.insert(QStringLiteral("dataHora"), QStringLiteral("2026-01-15 12:00:00"));
        invalidada.insert(QStringLiteral("status"), QStringLiteral("INVALIDADO"));
        m_ponto->registros.append(invalidada);
        m_ponto->registros.append(
            FakePontoServer::batida(3, QStringLiteral("2026-01-15 17:00:00"), cpct_d::kAna));
        criar();
        test::await(m_c->carregar());
        // The key is "cod:" plus the employee's code, here the 12 registered above.
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        const QList<PontoRegistro> lista = m_c->registrosFiltrados();
        // Invalidated punches stay in the filtered list; it is the hours summary that leaves them
        // out.
        QCOMPARE(lista.size(), 3);
        const ControlePontoTabState& s = m_c->state();
        const std::vector<ponto_lista::LinhaRegistro> linhas = ponto_lista::montarLinhas(
            lista, ponto_lista::analisar(lista, s.jornada, s.escalaColaborador), s.nomesPorRef, true);
        // With one row per punch, index 1 is the 12:00 punch whether the rows run from earliest to
        // latest or the other way round.
        QCOMPARE(linhas.at(1).dataHoraTexto, QStringLiteral("15/01/2026 12:00"));
        QVERIFY(linhas.at(1).invalidado);
        const std::optional<PontoHorasResumo> horas = m_c->resumoHorasColaborador();
        QVERIFY(horas);
        // Only 08:00 and 17:00 count: two punches and 17 - 8 = 9 hours. Counting the 12:00 punch
        // would give three.
        QCOMPARE(horas->quantidadeBatidas, 2);
        QCOMPARE(horas->total, PontoDuracao(std::chrono::hours(9)));
    }

    // Devices, employees, punches and journey in that order; the punches' own names win over the
    // register; the summary follows for HR.
    void loadsInOrderAndEnrichesNames() {
        m_ponto->funcionarios.append(cpct_d::funcionario(12, QStringLiteral("Ana Souza"), cpct_d::kAna));
        m_ponto->registros.append(FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"),
                                                          cpct_d::kAna, QStringLiteral("Ana S.")));
        m_ponto->registros.append(FakePontoServer::batida(2, QStringLiteral("2026-01-15 08:03:00"),
                                                          cpct_d::kVisitante, QStringLiteral("Visitante")));
        criar();
        test::await(m_c->carregar());
        // Compares the complete list, so an extra or repeated request fails as well as a wrong
        // order. No punch clock is listed here, hence no request that stores a serial.
        QCOMPARE(cpct_d::caminhos(m_fx->server),
                 (QStringList{"GET /api/ponto/dispositivos", "GET /api/employees", "GET /api/ponto/registros",
                              "GET /api/ponto/jornada", "GET /api/ponto/registros/resumo-invalidacoes"}));
        const test::RecordedRequest pedido = m_fx->server.requestsTo("GET", "/api/ponto/registros").first();
        // These are the bounds of the default period, today, as whole days: 00:00:00 to 23:59:59.
        // FullyDecoded makes the comparison independent of how spaces and colons were escaped in
        // the URL.
        QCOMPARE(pedido.query.queryItemValue("limit"), QStringLiteral("200"));
        QCOMPARE(pedido.query.queryItemValue("data_inicio", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 00:00:00"));
        QCOMPARE(pedido.query.queryItemValue("data_fim", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 23:59:59"));
        // With nobody selected the request must not narrow the punches to one employee.
        QVERIFY(!pedido.query.hasQueryItem("codigo_funcionario"));
        const ControlePontoTabState& s = m_c->state();
        QVERIFY(!s.carregando);
        QCOMPARE(s.registros.size(), 2);
        // The register says "Ana Souza" and the punch "Ana S.".
        QCOMPARE(s.nomesPorRef.value(cpct_d::kAna), QStringLiteral("Ana S."));
        // One register entry and two people with punches make two options, not three, because Ana
        // is merged by her digits. The visitor is offered although no register knows them.
        QCOMPARE(s.opcoesColaboradores.size(), 2);
        QVERIFY(s.resumoInvalidacoes.has_value());

        // A chosen person whose punches vanish falls back to everybody.
        const QString chave = QStringLiteral("ref:") + cpct_d::kVisitante;
        test::await(m_c->selecionarColaboradorTab(chave));
        QCOMPARE(m_c->state().colaboradorChave, std::optional<QString>(chave));
        QCOMPARE(m_c->registrosFiltrados().size(), 1);
        // This was the visitor's only punch, so after the reload nothing backs the selected key
        // and the selection is cleared, instead of leaving an empty list behind a person who can
        // no longer be picked.
        m_ponto->registros.removeLast();
        test::await(m_c->recarregarRegistros());
        QCOMPARE(m_c->state().colaboradorChave, std::optional<QString>());
    }

    // Seeing employees is not enough to count as HR, managing them is. gestorRhPonto() is static
    // and looks at the current permissions on each call, so its answer changes without building a
    // new controller.
    void summaryOnlyForHr() {
        PermissionService::setFromLogin(false, {QStringLiteral("funcionarios.ver")}, true,
                                        QStringLiteral("USER"));
        criar();
        test::await(m_c->carregar());
        QVERIFY(m_fx->server.requestsTo("GET", "/api/ponto/registros/resumo-invalidacoes").isEmpty());
        QVERIFY(!ControlePontoController::gestorRhPonto());
        PermissionService::setFromLogin(false, {QStringLiteral("funcionarios.gerenciar")}, true,
                                        QStringLiteral("USER"));
        QVERIFY(ControlePontoController::gestorRhPonto());
    }

    // Each row gives a preset and the limit its request must carry. The explicit
    // PontoPeriodoPreset(...) keeps the streamed type identical to the column's, which Qt Test
    // checks.
    void limitPerPresetAndTheCutOffLine_data() {
        QTest::addColumn<PontoPeriodoPreset>("preset");
        QTest::addColumn<int>("limite");
        QTest::newRow("today") << PontoPeriodoPreset(PontoPeriodoPreset::hoje) << 200;
        QTest::newRow("week") << PontoPeriodoPreset(PontoPeriodoPreset::semana) << 500;
        QTest::newRow("month") << PontoPeriodoPreset(PontoPeriodoPreset::mes) << 500;
    }
    void limitPerPresetAndTheCutOffLine() {
        QFETCH(PontoPeriodoPreset, preset);
        QFETCH(int, limite);
        // 200 punches are exactly the limit for today, so that list may have been cut and the
        // notice appears. For week and month the limit is 500, and 200 of 500 is plainly the whole
        // list, so the notice stays empty.
        for (int i = 0; i < 200; ++i)
            m_ponto->registros.append(
                FakePontoServer::batida(i + 1, QStringLiteral("2026-01-15 08:00:00"), cpct_d::kAna));
        criar();
        // No load came before this: choosing a period reads the punches by itself.
        test::await(m_c->aplicarPeriodo(preset));
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/ponto/registros").last().query.queryItemValue("limit"),
                 QString::number(limite));
        QCOMPARE(m_c->avisoLimite(),
                 limite == 200
                     ? QStringLiteral("Mostrando as primeiras 200 batidas do periodo. Escolha um periodo "
                                      "menor ou um colaborador.")
                     : QString());
    }

    // Cancelling the range keeps the preset; a chosen range is the period asked for.
    void customRange() {
        // Builds the controller by hand because criar() sets no period hook. No spy is attached,
        // so this test looks at state and requests only.
        ControlePontoPerguntas p;
        // Empty at first, so the first question counts as cancelled; it is filled in before the
        // second.
        std::optional<std::pair<QDate, QDate>> resposta;
        QDate primeiro, ultimo;
        // The last two dates are the earliest and latest day the user may pick, kept for the
        // checks below. The inner coroutine captures nothing and receives the answer as a
        // parameter, because its closure is a temporary that is gone once the hook returns.
        p.periodo = [&](QDate, QDate, QDate a, QDate b) {
            primeiro = a;
            ultimo = b;
            return [](std::optional<std::pair<QDate, QDate>> r)
                       -> QCoro::Task<std::optional<std::pair<QDate, QDate>>> { co_return r; }(resposta);
        };
        m_c = std::make_unique<ControlePontoController>(*m_fx->dataSource, std::move(p));
        test::await(m_c->aplicarPeriodo(PontoPeriodoPreset::semana));
        // The custom preset opens the question first and takes effect only once a range comes
        // back, so week is still the preset after the cancel.
        test::await(m_c->aplicarPeriodo(PontoPeriodoPreset::personalizado));
        QCOMPARE(m_c->state().periodoPreset, PontoPeriodoPreset(PontoPeriodoPreset::semana));
        QCOMPARE(primeiro, QDate(2020, 1, 1));
        // The latest selectable day is one after the simulated today, 15 January.
        QCOMPARE(ultimo, QDate(2026, 1, 16));
        resposta = std::make_pair(QDate(2026, 1, 2), QDate(2026, 1, 9));
        test::await(m_c->escolherPeriodoPersonalizado());
        QCOMPARE(m_c->state().periodoPreset, PontoPeriodoPreset(PontoPeriodoPreset::personalizado));
        const test::RecordedRequest pedido = m_fx->server.requestsTo("GET", "/api/ponto/registros").last();
        // Both ends are included as whole days: 2 January from 00:00:00 through 9 January at
        // 23:59:59.
        QCOMPARE(pedido.query.queryItemValue("data_inicio", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-02 00:00:00"));
        QCOMPARE(pedido.query.queryItemValue("data_fim", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-09 23:59:59"));
    }

    // The silent import skips a clock never imported by hand; by hand the first day is asked,
    // earlier punches are counted and dropped, the rest carry the clock's server id.
    void importAsksTheFirstDayOnce() {
        // Two fakes play one punch clock: henry answers the connection test at the listed host and
        // port, web takes the login and serves the punch export.
        test::FakeEvoClock web;
        test::FakeHenryClock henry;
        web.aceitarLogin();
        // The times sit around midnight so that the cut is exact: one minute before 15 January,
        // its very first second, and later that morning.
        web.servirAfd(cpct_d::afd({QStringLiteral("2026-01-14T23:59:00+0000"),
                                   QStringLiteral("2026-01-15T00:00:00+0000"),
                                   QStringLiteral("2026-01-15T08:00:00+0000")}));
        m_ponto->dispositivos.append(
            cpct_d::dispositivoServidor(41, QStringLiteral("d-1"), henry.host(), henry.port()));
        criar();
        test::await(m_c->carregar());
        // A copy taken before any first day is saved. It is passed to the first three imports, so
        // each of them starts from a clock without that day, whatever the state holds by then.
        const PontoDispositivoConfig device = *m_c->dispositivoPadrao();
        // The load's status test stored the clock's serial once.
        const qsizetype salvosAntes = m_fx->server.requestsTo("POST", "/api/ponto/dispositivos").size();

        // Started, not awaited, because the import may need simulated time to pass and waitPaced
        // moves it on while the task runs. The lambda captures nothing: pointer and device are
        // parameters, so they are kept in the coroutine frame after the temporary closure is gone.
        auto silencioso =
            test::startTask([](ControlePontoController* c, PontoDispositivoConfig d) -> QCoro::Task<bool> {
                co_await c->importarRegistros(d, true);
                co_return true;
            }(m_c.get(), device));
        QVERIFY(test::waitPaced([&] { return silencioso->done; }, *m_clock));
        QVERIFY(m_perguntasDia.isEmpty());
        // The skip comes before any contact for punches: not even a login was tried.
        QVERIFY(web.server.requestsTo("POST", "/api/login").isEmpty());
        // The flag must be cleared on the early exits too, otherwise the controller would look
        // busy from then on.
        QVERIFY(!m_c->state().importando);
        QVERIFY(avisos().isEmpty());

        // Cancelled: nothing saved, nothing read.
        auto cancelado =
            test::startTask([](ControlePontoController* c, PontoDispositivoConfig d) -> QCoro::Task<bool> {
                co_await c->importarRegistros(d, false);
                co_return true;
            }(m_c.get(), device));
        QVERIFY(test::waitPaced([&] { return cancelado->done; }, *m_clock));
        // m_dia is still empty, so the question was asked once and cancelled.
        QCOMPARE(m_perguntasDia, QStringList{QStringLiteral("Portaria")});
        // Compared with the count taken earlier, because storing the serial already caused posts
        // of its own.
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/ponto/dispositivos").size(), salvosAntes);
        QVERIFY(!m_c->state().importando);

        // Only the day of this answer matters. The 08:00 punch is earlier than 13:30 and is still
        // imported, since the cut is at the start of 15 January.
        m_dia = QDateTime(QDate(2026, 1, 15), QTime(13, 30));
        auto importado =
            test::startTask([](ControlePontoController* c, PontoDispositivoConfig d) -> QCoro::Task<bool> {
                co_await c->importarRegistros(d, false);
                co_return true;
            }(m_c.get(), device));
        QVERIFY(test::waitPaced([&] { return importado->done; }, *m_clock));
        // The chosen day is saved on the server with the punch clock, which is what spares the
        // user the question next time.
        const JsonObject salvo =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/dispositivos").last().body);
        QVERIFY2(salvo.text("importar_registros_desde").startsWith(QLatin1String("2026-01-15")),
                 qPrintable(salvo.text("importar_registros_desde")));
        QCOMPARE(m_c->state().dispositivos.first().importarRegistrosDesde,
                 std::optional<QDate>(QDate(2026, 1, 15)));
        const JsonObject enviado =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/registros").first().body);
        const QList<JsonObject> batidas = enviado.list("registros");
        // Of the three punches read, 23:59 on the 14th is dropped, while 00:00 and 08:00 on the
        // 15th are sent. The notice below gives the same sum: 3 collected, 2 saved, 1 ignored.
        QCOMPARE(batidas.size(), 2);
        QCOMPARE(batidas.at(0).text("data_hora"), QStringLiteral("2026-01-15 00:00:00"));
        // This is the server's numeric id, not the local "d-1"; the server could not link the
        // punch by the latter in this field.
        QCOMPARE(batidas.at(0).integer("ponto_dispositivo_id"), 41);
        QCOMPARE(avisos(),
                 QStringList{QStringLiteral("3 registro(s) coletado(s) via HTTP (AFD). Salvos no servidor: "
                                            "2. Ignorados antes de 15/01/2026: 1.")});
        QCOMPARE(m_c->state().registros.size(), 2);
        QVERIFY(!m_c->state().importando);

        // Again, after the upload fails: said so, not "nothing new".
        m_ponto->falharImport = true;
        m_avisos->clear();
        auto falhou = test::startTask([](ControlePontoController* c) -> QCoro::Task<bool> {
            // Takes the device from the state this time, where the first day is now set. That is
            // why the count of questions stays at two: one cancelled and one answered.
            co_await c->importarRegistros(c->state().dispositivos.first(), false);
            co_return true;
        }(m_c.get()));
        QVERIFY(test::waitPaced([&] { return falhou->done; }, *m_clock));
        QCOMPARE(m_perguntasDia.size(), 2);
        QCOMPARE(avisos(),
                 QStringList{QStringLiteral("3 registro(s) coletado(s) via HTTP (AFD). Falha ao enviar as "
                                            "batidas ao servidor; nada foi gravado. Tente de novo.")});
    }

    // A clock known only here is matched on the server by host and port, else registered there
    // before its punches are read; with nothing kept, nothing is posted.
    void deviceRegisteredBeforeTheImport() {
        test::FakeEvoClock web;
        test::FakeHenryClock henry;
        web.aceitarLogin();
        // Its only punch is from 10 January and the device below starts on the 12th, so nothing is
        // left to upload.
        web.servirAfd(cpct_d::afd({QStringLiteral("2026-01-10T08:00:00+0000")}));
        // No load follows, so the controller's state knows no punch clocks and the import has to
        // ask the server itself.
        criar();
        PontoDispositivoConfig local;
        local.id = QStringLiteral("so-aqui");
        local.nome = QStringLiteral("Galpao");
        local.host = henry.host();
        local.porta = henry.port();
        // With the first day already set, this import by hand asks no question.
        local.importarRegistrosDesde = QDate(2026, 1, 12);
        auto task =
            test::startTask([](ControlePontoController* c, PontoDispositivoConfig d) -> QCoro::Task<bool> {
                co_await c->importarRegistros(d, false);
                co_return true;
            }(m_c.get(), local));
        QVERIFY(test::waitPaced([&] { return task->done; }, *m_clock));
        // The server's list is empty, so the lookup by host and port finds nothing and
        // registration follows. Only the first two requests are compared; later ones are not part
        // of this rule.
        const QStringList ordem = cpct_d::caminhos(m_fx->server);
        QCOMPARE(ordem.mid(0, 2),
                 (QStringList{"GET /api/ponto/dispositivos", "POST /api/ponto/dispositivos"}));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/ponto/registros").isEmpty());
        QCOMPARE(
            avisos(),
            QStringList{QStringLiteral("Sincronizacao concluida. Nenhum registro novo no equipamento.")});
    }

    // One clock after the other; an online answer's serial is stored once.
    void deviceTestStoresTheSerialOnce() {
        test::FakeHenryClock henry;
        test::FakeHenryClock desligado;
        // Drops the connection as soon as it is made, which must count as offline and must not
        // stop the other clock from being tested.
        desligado.comportamento = test::FakeHenryClock::Comportamento::DesligarAoConectar;
        m_ponto->dispositivos.append(
            cpct_d::dispositivoServidor(41, QStringLiteral("d-1"), henry.host(), henry.port()));
        QJsonObject outro =
            cpct_d::dispositivoServidor(42, QStringLiteral("d-2"), desligado.host(), desligado.port());
        // The helper marks each clock as default; only d-1 may keep that here.
        outro.insert(QStringLiteral("padrao"), false);
        m_ponto->dispositivos.append(outro);
        criar();
        // The load includes the status tests, so the map is complete once this returns.
        test::await(m_c->carregar());
        const auto& status = m_c->state().statusPorDispositivo;
        QVERIFY(status.value(QStringLiteral("d-1")).online);
        QVERIFY(!status.value(QStringLiteral("d-2")).online);
        // One post for two clocks: d-1 reported a serial to store, d-2 never answered.
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/ponto/dispositivos").size(), 1);
        QCOMPARE(m_c->state().dispositivos.first().numeroSerie, henry.serial);
        QVERIFY(!m_c->state().testandoStatus);
        // The second test gets the serial that is already stored, so the count of posts stays at
        // one.
        test::await(m_c->atualizarStatus(true));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/ponto/dispositivos").size(), 1);
    }

    // The 30-second tick tests silently and stops with the controller.
    void theTickStopsWithTheTab() {
        test::FakeHenryClock henry;
        m_ponto->dispositivos.append(
            cpct_d::dispositivoServidor(41, QStringLiteral("d-1"), henry.host(), henry.port()));
        criar();
        // Starts the load and the repeating test together. The first connection comes from the
        // load and the second from the tick, once waitPaced has moved the simulated time far
        // enough.
        m_c->iniciar();
        QVERIFY(test::waitPaced([&] { return !m_c->state().carregando && henry.conexoes() == 1; }, *m_clock));
        QVERIFY(test::waitPaced([&] { return henry.conexoes() == 2; }, *m_clock));
        QVERIFY(!m_c->state().testandoStatus);
        // Waits for the running test to close its connection, so the controller is not destroyed
        // in the middle of one and the count below is final.
        QVERIFY(test::waitPaced([&] { return henry.conexoesAbertas() == 0; }, *m_clock));
        m_avisos.reset();
        m_c.reset();
        // Two full intervals would bring more connections if the timer had survived the
        // controller.
        m_clock->advance(ControlePontoController::kIntervaloStatusMs * 2);
        QCOMPARE(henry.conexoes(), 2);
    }

    // The warning from the list when it has one, else the server's; failures keep the list.
    void invalidationFlows() {
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), cpct_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(2, QStringLiteral("2026-01-15 12:00:00"), cpct_d::kAna));
        // Made different from any text the list itself would give, so the checks can tell which
        // source the dialog's warning came from.
        m_ponto->avisoServidor = QStringLiteral("Aviso do servidor.");
        criar();
        test::await(m_c->carregar());
        // Cancelled: nothing sent.
        test::await(m_c->invalidarPontoRegistro(2, PontoCategoriaInvalidacao::batidaIncorreta));
        // m_invalidar is still empty, so the dialog opened once and was cancelled. Its warning
        // came from the list: without punch 2 the day would be left with a single one. The server
        // therefore need not be asked.
        QCOMPARE(m_avisosDialogo.size(), 1);
        QVERIFY(m_avisosDialogo.first().has_value());
        QVERIFY(m_avisosDialogo.first() != std::optional<QString>(QStringLiteral("Aviso do servidor.")));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/ponto/registros/2/consistencia").isEmpty());
        QVERIFY(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").isEmpty());

        // The dialog's answer overrides the category passed in: the call says batidaIncorreta, the
        // request must say TESTE. The final true becomes confirmar_inconsistencia.
        m_invalidar = ponto_acoes::PontoInvalidarResultado{PontoCategoriaInvalidacao::teste,
                                                           QStringLiteral("teste"), true};
        m_ponto->falharStatus = true;
        // A value copy, so it still holds the old list if the controller changes its own.
        const QList<PontoRegistro> antes = m_c->state().registros;
        test::await(m_c->invalidarPontoRegistro(2, PontoCategoriaInvalidacao::batidaIncorreta));
        QCOMPARE(avisos(), QStringList{QStringLiteral("Falha ao invalidar batida.")});
        QCOMPARE(m_c->state().registros, antes);

        m_ponto->falharStatus = false;
        test::await(m_c->invalidarPontoRegistro(2, PontoCategoriaInvalidacao::batidaIncorreta));
        const JsonObject corpo =
            JsonObject::parse(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").last().body);
        QCOMPARE(corpo.text("status"), QStringLiteral("INVALIDADO"));
        QCOMPARE(corpo.text("categoria"), QStringLiteral("TESTE"));
        QCOMPARE(corpo.text("motivo"), QStringLiteral("teste"));
        QCOMPARE(corpo.text("origem_invalidacao"), QStringLiteral("MANUAL"));
        QVERIFY(corpo.boolean("confirmar_inconsistencia"));
        QCOMPARE(avisos().last(), QStringLiteral("Batida invalidada."));
        // The punch stays in the list and is only marked inactive; index 1 is punch 2.
        QVERIFY(!m_c->state().registros.at(1).ativo);

        // The remaining punch alone: the list has no warning (a day with one punch left is
        // already odd before), so the server is asked.
        test::await(m_c->invalidarPontoRegistro(1, PontoCategoriaInvalidacao::batidaIncorreta));
        // Asks the same helper the list check relies on. Only when it finds no warning is the
        // server's answer needed, and then exactly one question must have been sent.
        if (!PontoRegistroStatusHelper::avisoConsistenciaDia(1, m_c->registrosFiltrados(),
                                                             mesmoColaboradorRegistros))
            QCOMPARE(m_fx->server.requestsTo("POST", "/api/ponto/registros/1/consistencia").size(), 1);
    }

    // Without the server's word on the day, no question is asked and nothing is invalidated.
    void unansweredConsistencyInvalidatesNothing_data() {
        // Status 0 is not an HTTP code here; it marks the row where the server never answers.
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
        QTest::newRow("time-out") << 0;
    }
    void unansweredConsistencyInvalidatesNothing() {
        QFETCH(int, status);
        // Three punches: invalidating one leaves two, so the list has no warning of its own.
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), cpct_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(2, QStringLiteral("2026-01-15 12:00:00"), cpct_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(3, QStringLiteral("2026-01-15 13:00:00"), cpct_d::kAna));
        criar();
        test::await(m_c->carregar());
        // Checks the premise: 3 - 1 = 2 punches are left, an even day, so the controller depends
        // on the server for a warning.
        QVERIFY(!PontoRegistroStatusHelper::avisoConsistenciaDia(1, m_c->registrosFiltrados(),
                                                                 mesmoColaboradorRegistros));
        // Takes the place of the route init installed, for this one punch.
        m_fx->server.on("POST", "/api/ponto/registros/1/consistencia",
                        [status](const test::RecordedRequest&) {
                            test::FakeResponse r = test::FakeResponse::json(status, R"({"error":"x"})");
                            r.neverAnswer = status == 0;
                            return r;
                        });
        // The hook would confirm if it were asked. A dialog opened by mistake would thus also lead
        // to a PATCH, which gives both checks at the end their force.
        m_invalidar = ponto_acoes::PontoInvalidarResultado{PontoCategoriaInvalidacao::teste,
                                                           QStringLiteral("teste"), true};
        bool done = false;
        auto run = [](ControlePontoController* c, bool* ended) -> QCoro::Task<void> {
            co_await c->invalidarPontoRegistro(1, PontoCategoriaInvalidacao::batidaIncorreta);
            *ended = true;
        };
        auto running = run(m_c.get(), &done);
        // The question must have arrived, with nothing left unsent, before the simulated time
        // jumps. Otherwise the jump could come before the limits it is meant to exceed are
        // running.
        QVERIFY(test::waitFor([&] {
            return m_fx->server.requestsTo("POST", "/api/ponto/registros/1/consistencia").size() == 1 &&
                   PendingIo::unsent() == 0;
        }));
        // The question has no body: it counts as sent once the connect limit (12 s) has passed,
        // and its answer's limit (30 s) runs from then.
        if (status == 0) m_clock->advance(42001);
        // 12,000 + 30,000 ms plus one more puts the silent row just past both limits. The 500 and
        // 503 rows get here without moving the time.
        QVERIFY(test::waitFor([&] { return done; }));
        QCOMPARE(avisos(), QStringList{QStringLiteral(
                               "Não foi possível consultar a consistência do dia. Tente novamente.")});
        QVERIFY(m_avisosDialogo.isEmpty());
        QVERIFY(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/1/status").isEmpty());
    }

    // Follows one invalidated punch through a failed HR confirmation, a successful one and its
    // reactivation. The fake server's failure flag is switched between the calls, so the same
    // controller sees both outcomes.
    void reactivationAndHrConfirmation() {
        QJsonObject invalidada =
            FakePontoServer::batida(3, QStringLiteral("2026-01-15 08:00:00"), cpct_d::kAna);
        invalidada.insert(QStringLiteral("status"), QStringLiteral("INVALIDADO"));
        m_ponto->registros.append(invalidada);
        criar();
        test::await(m_c->carregar());
        m_observacao = QStringLiteral("");
        m_ponto->falharConfirmar = true;
        test::await(m_c->confirmarInvalidacaoRh(3));
        QCOMPARE(avisos(), QStringList{QStringLiteral("Falha ao confirmar invalidacao.")});
        m_ponto->falharConfirmar = false;
        m_observacao = QStringLiteral("ok pelo RH");
        test::await(m_c->confirmarInvalidacaoRh(3));
        QCOMPARE(JsonObject::parse(
                     m_fx->server.requestsTo("PATCH", "/api/ponto/registros/3/confirmar").last().body)
                     .text("observacao"),
                 QStringLiteral("ok pelo RH"));
        QCOMPARE(avisos().last(), QStringLiteral("Invalidacao confirmada pelo RH."));
        // The list in the state reflects the confirmation without the test reloading it.
        QVERIFY(m_c->state().registros.first().justificativaConfirmada);

        // Reactivation asks through the same hook as invalidation, so the answer has the same
        // type.
        m_invalidar = ponto_acoes::PontoInvalidarResultado{PontoCategoriaInvalidacao::outro,
                                                           QStringLiteral("engano"), true};
        test::await(m_c->reativarPontoRegistro(3));
        const JsonObject corpo =
            JsonObject::parse(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/3/status").last().body);
        QCOMPARE(corpo.text("status"), QStringLiteral("ATIVO"));
        // The origin belongs to an invalidation alone and must not be sent when the punch becomes
        // active again.
        QVERIFY(!corpo.contains("origem_invalidacao"));
        QVERIFY(corpo.boolean("confirmar_inconsistencia"));
        QCOMPARE(avisos().last(), QStringLiteral("Batida reativada."));
        QVERIFY(m_c->state().registros.first().ativo);
    }

    // Punches the server could not give are no period without punches: the ones read before stay
    // and nothing acts on them (invalidation, reactivation, HR confirmation, duplicates, the
    // period's balance, the report) until a read is answered again.
    void aFailedReadIsNoEmptyPeriodAndNothingActsOnIt() {
        m_ponto->funcionarios.append(cpct_d::funcionario(12, QStringLiteral("Ana Souza"), cpct_d::kAna));
        m_ponto->registros.append(FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"),
                                                          cpct_d::kAna, QStringLiteral("Ana")));
        // One minute after the first punch, close enough for the two to be suggested as
        // duplicates.
        m_ponto->registros.append(FakePontoServer::batida(2, QStringLiteral("2026-01-15 08:01:00"),
                                                          cpct_d::kAna, QStringLiteral("Ana")));
        criar();
        test::await(m_c->carregar());
        QVERIFY(m_c->state().registrosLidos);
        QVERIFY(m_c->state().registrosCarga.isLoaded());
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        QVERIFY(!m_c->sugestoesDuplicata().isEmpty());
        QVERIFY(m_c->apuracaoColaborador().has_value());

        // Replaces only the route for reading punches; the PATCH routes still work, so a request
        // that slipped through would be recorded.
        m_fx->server.onJson("GET", "/api/ponto/registros", 500, "{}");
        test::await(m_c->aplicarPeriodo(PontoPeriodoPreset::semana));
        const QString falha =
            QStringLiteral("Não foi possível carregar os registros de ponto. Tente novamente.");
        QCOMPARE(ControlePontoController::falhaRegistros(), falha);
        QVERIFY(m_c->state().registrosCarga.isFailed());
        QCOMPARE(m_c->state().registrosCarga.error, falha);
        // The two punches come from the earlier read of today, although the preset is now week. A
        // filled list is therefore no proof of a valid one, and registrosLidos is what the actions
        // have to go by.
        QCOMPARE(m_c->state().registros.size(), 2);
        QVERIFY(!m_c->state().registrosLidos);
        QVERIFY(m_c->sugestoesDuplicata().isEmpty());
        QVERIFY(!m_c->apuracaoColaborador());
        QVERIFY(!m_c->resumoHorasColaborador());

        // Both hooks would confirm, so what stops the actions below is the failed read and not a
        // cancelled dialog.
        m_invalidar = ponto_acoes::PontoInvalidarResultado{PontoCategoriaInvalidacao::teste,
                                                           QStringLiteral("teste"), true};
        m_observacao = QStringLiteral("ok");
        m_avisos->clear();
        test::await(m_c->invalidarPontoRegistro(2, PontoCategoriaInvalidacao::batidaIncorreta));
        test::await(m_c->reativarPontoRegistro(2));
        test::await(m_c->confirmarInvalidacaoRh(2));
        QVERIFY(!test::await(m_c->prepararRelatorioPonto()));
        // Four refused actions, four notices with the same text: invalidation, reactivation, HR
        // confirmation and report.
        QCOMPARE(avisos(), QStringList(4, falha));
        QVERIFY(m_avisosDialogo.isEmpty());
        QVERIFY(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").isEmpty());
        QVERIFY(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/confirmar").isEmpty());

        // The server is back: the punches are read and acted on again.
        m_ponto->instalar(m_fx->server);
        // Installing the routes again has replaced the failing one; a single answered read is
        // enough to lift the block.
        test::await(m_c->recarregarRegistros());
        QVERIFY(m_c->state().registrosLidos);
        QVERIFY(m_c->state().registrosCarga.isLoaded());
        QVERIFY(!m_c->sugestoesDuplicata().isEmpty());
        test::await(m_c->invalidarPontoRegistro(2, PontoCategoriaInvalidacao::batidaIncorreta));
        // The same call that was refused above now opens the dialog once and sends one PATCH.
        QCOMPARE(m_avisosDialogo.size(), 1);
        QCOMPARE(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").size(), 1);
    }

    // A company journey that could not be read is not the standard week: no balance and no
    // report are worked out on it, the journey held before stays, and a read that succeeds
    // brings the balance back.
    void anUnreadJourneyGivesNoBalance() {
        m_ponto->funcionarios.append(cpct_d::funcionario(12, QStringLiteral("Ana Souza"), cpct_d::kAna));
        m_ponto->registros.append(FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"),
                                                          cpct_d::kAna, QStringLiteral("Ana")));
        // Set before the controller exists, so its very first read of the journey fails.
        m_fx->server.onJson("GET", "/api/ponto/jornada", 500, "{}");
        criar();
        test::await(m_c->carregar());
        QVERIFY(m_c->state().jornadaErro.has_value());
        // The state still holds the standard week as its starting value. It looks like a usable
        // journey, so the balance has to depend on jornadaErro and not on jornada itself.
        QCOMPARE(m_c->state().jornada, PontoJornadaConfig::padraoSemanal());
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        QVERIFY(!m_c->apuracaoColaborador());
        m_avisos->clear();
        QVERIFY(!test::await(m_c->prepararRelatorioPonto()));
        // The report's notice is the very text kept in jornadaErro.
        QCOMPARE(avisos(), QStringList{*m_c->state().jornadaErro});

        m_ponto->instalar(m_fx->server);
        // A full load is used because it reads the journey again along with the punches.
        test::await(m_c->carregar());
        QVERIFY(!m_c->state().jornadaErro);
        QVERIFY(m_c->apuracaoColaborador().has_value());
    }

    // A late answer of an older request never replaces a newer list.
    void aNewerListWins() {
        criar();
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), cpct_d::kAna));
        int chamadas = 0;
        m_fx->server.on("GET", "/api/ponto/registros", [&](const test::RecordedRequest&) {
            ++chamadas;
            test::FakeResponse r{200, chamadas == 1 ? cpct_d::kListaAntiga : cpct_d::kListaVazia};
            // Only the first answer is kept back; the second goes out at once and so overtakes it.
            r.held = chamadas == 1;
            return r;
        });
        // Awaiting here would never return, since the answer is released further down by this same
        // function.
        auto primeira = test::startTask([](ControlePontoController* c) -> QCoro::Task<bool> {
            co_await c->recarregarRegistros();
            co_return true;
        }(m_c.get()));
        // Makes sure the first request has reached the server before the second is made; otherwise
        // the handler could number them the wrong way round.
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        test::await(m_c->aplicarPeriodo(PontoPeriodoPreset::semana));
        m_fx->server.releaseHeld(0);
        // The older call must have run to its end with the late answer before the list is checked,
        // or the check would pass simply because that answer had not been handled yet.
        QVERIFY(test::waitFor([&] { return primeira->done; }));
        QVERIFY(m_c->state().registros.isEmpty());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the full class definition.
VK_TEST_CLASS(ControlePontoControllerTest)
#include "test_controle_ponto_controller.moc"
