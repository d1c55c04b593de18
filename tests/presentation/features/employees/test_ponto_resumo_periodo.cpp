/*
 * Checks the figures shown for a timesheet period: suspected duplicate punches, their banner text,
 * the balance colour, an employee's summary and the report's candidates. The detector, banner and
 * colour tests call plain functions with hand-made values. The others put employees and punches on
 * a fake server, call criar(), load, choose an employee with a "cod:" key, then read the
 * controller's answers and the requests that reached the server. Dialogs are replaced by callbacks
 * that record what was asked and answer at once. init() and cleanup() rebuild everything around
 * each test.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/utils/ponto_resumo_periodo.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_ponto_server.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace vk;
using vk::test::FakePontoServer;

namespace ponto_resumo_periodo_test_detail {

// The same digits go into an employee's cpf_cnpj and into that employee's punches, which is what
// ties the two together in these tests.
const QString kAna = QStringLiteral("12345678901");
const QString kBeto = QStringLiteral("98765432100");

// Built through fromJson() so that the real parsing applies. The id is a QVariant because the
// tests need numbers, numeric text and text that is no number; quando may also be unreadable, such
// as "ontem".
PontoRegistro punch(const QVariant& id, const QString& quando,
                    const QString& status = QStringLiteral("ATIVO")) {
    return PontoRegistro::fromJson(JsonObject::fromVariantMap(
        {{"id", id}, {"data_hora", quando}, {"cpf_ponto", kAna}, {"status", status}}));
}

// Metadata that marks a punch as a repeat. Without a base it is still a repeat, but the time it
// repeats is unknown and is shown as "-".
PontoRegistroMetadados repetida(std::optional<QDateTime> base) {
    PontoRegistroMetadados m;
    m.duplicata = true;
    m.duplicataBase = base;
    return m;
}

QJsonObject funcionario(int codigo, const QString& nome, const QString& cpf) {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("cpf_cnpj"), cpf);
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// The answer is a by-value parameter, so it is copied into the coroutine's frame. The lambdas in
// criar() only return this task and are not coroutines themselves, so no capture has to outlive
// the call.
QCoro::Task<bool> responderSim(bool sim) {
    co_return sim;
}
// An empty result stands for a dialog closed without a decision, after which no status request may
// be sent.
QCoro::Task<std::optional<ponto_acoes::PontoInvalidarResultado>> responderNada() {
    co_return std::nullopt;
}

// Fills only the totals and day counts and leaves the list of days empty. Minutes and days are
// separate arguments so that a row can make them disagree, which shows which of the two decides
// the colour.
PontoApuracaoPeriodo periodo(qint64 trabalhadoMin, qint64 esperadoMin, bool diaria, int diasCom,
                             int diasUteis) {
    PontoApuracaoPeriodo p;
    p.totalTrabalhado = std::chrono::minutes(trabalhadoMin);
    p.totalEsperado = std::chrono::minutes(esperadoMin);
    p.periodicidade = diaria ? QStringLiteral("diaria") : QStringLiteral("mensal");
    p.diasComRegistro = diasCom;
    p.diasUteis = diasUteis;
    return p;
}

}  // namespace ponto_resumo_periodo_test_detail

namespace prpt_d = ponto_resumo_periodo_test_detail;

// Lets the type be used as a data column in balanceColour_data(). The macro specializes a Qt
// template, so it stands at global scope, outside the test's namespace, and before the first use.
Q_DECLARE_METATYPE(vk::PontoApuracaoPeriodo)

class PontoResumoPeriodoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePontoServer> m_ponto;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Created by criar() and not by init(), so that a test can fill the fake server first. It
    // stays null in the tests that call only plain functions.
    std::unique_ptr<ControlePontoController> m_c;
    std::unique_ptr<QSignalSpy> m_avisos;
    // Texts of the yes/no questions asked, in order; an empty list proves that a flow did not ask.
    QStringList m_perguntas;
    QList<PontoCategoriaInvalidacao> m_categoriasDialogo;
    // Read when the question is asked, not when criar() runs, so a test can change the answer
    // halfway with the same controller.
    bool m_sim = false;

    void criar() {
        ControlePontoPerguntas p;
        p.confirmarDuplicata = [this](QString texto) {
            m_perguntas << texto;
            return prpt_d::responderSim(m_sim);
        };
        p.invalidar = [this](bool, std::optional<QString>, PontoCategoriaInvalidacao categoria) {
            m_categoriasDialogo << categoria;
            return prpt_d::responderNada();
        };
        m_c = std::make_unique<ControlePontoController>(*m_fx->dataSource, std::move(p));
        // The spy needs the finished controller and starts before the test loads anything, so
        // notices raised by loading are caught too. avisos() dereferences it, so criar() must have
        // run first.
        m_avisos = std::make_unique<QSignalSpy>(m_c.get(), &ControlePontoController::aviso);
    }
    QStringList avisos() const {
        QStringList out;
        for (const QList<QVariant>& a : *m_avisos) out << a.at(0).toString();
        return out;
    }
    // Ana with two punches a minute apart (the second repeats the first) and one at lunch; Beto
    // with one punch.
    void periodoDeAna() {
        m_ponto->funcionarios.append(prpt_d::funcionario(12, QStringLiteral("Ana Souza"), prpt_d::kAna));
        m_ponto->funcionarios.append(prpt_d::funcionario(13, QStringLiteral("Beto Lima"), prpt_d::kBeto));
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), prpt_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(2, QStringLiteral("2026-01-15 08:01:00"), prpt_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(3, QStringLiteral("2026-01-15 12:00:00"), prpt_d::kAna));
        // Beto's punch falls on the same day as Ana's, so any mixing of the two employees would
        // show in her count of 3.
        m_ponto->registros.append(
            FakePontoServer::batida(4, QStringLiteral("2026-01-15 08:30:00"), prpt_d::kBeto));
    }

  private Q_SLOTS:
    // Runs before each test. Qt Test uses one object for all slots, so members set by the previous
    // test must be put back here as well.
    void init() {
        m_ponto = std::make_unique<FakePontoServer>();
        // The evening of the day on which the controller tests' punches fall: they are in the
        // past, and the "hoje" period still includes them.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(18, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Needs the fixture's server, so it follows the fixture, and it comes before any
        // controller can send a request.
        m_ponto->instalar(m_fx->server);
        m_perguntas.clear();
        m_categoriasDialogo.clear();
        m_sim = false;
        PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
    }
    // Takes things down in the reverse of the order in which init() and criar() built them. The
    // resets do nothing for members a test never created.
    void cleanup() {
        m_avisos.reset();
        m_c.reset();
        // Requests may still be running after the controller is gone. The wait, at most 15
        // seconds, lets them finish while the fixture and the fake server still exist.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_fx.reset();
        m_clock.reset();
        m_ponto.reset();
        PermissionService::resetForTests();
    }

    // Only active punches with a numeric id, not ignored, marked as repeats; the base time or "-".
    void whatListarSkips() {
        const QDateTime base(QDate(2026, 1, 15), QTime(8, 0));
        // Only 1 and "6" qualify. 2 is invalidated, "3a" is no number although the metadata has an
        // entry 3, 4 is passed as ignored, 5 has metadata that marks no repeat, and 7 has no
        // metadata at all.
        const QList<PontoRegistro> registros{
            prpt_d::punch(1, QStringLiteral("2026-01-15 08:01:00")),
            prpt_d::punch(2, QStringLiteral("2026-01-15 08:02:00"), QStringLiteral("INVALIDADO")),
            prpt_d::punch(QStringLiteral("3a"), QStringLiteral("2026-01-15 08:03:00")),
            prpt_d::punch(4, QStringLiteral("2026-01-15 08:04:00")),
            prpt_d::punch(5, QStringLiteral("2026-01-15 08:05:00")),
            prpt_d::punch(QStringLiteral("6"), QStringLiteral("2026-01-15 08:06:00")),
            prpt_d::punch(7, QStringLiteral("2026-01-15 12:00:00")),
        };
        QHash<qint64, PontoRegistroMetadados> meta;
        for (qint64 id : {1, 2, 3, 4, 6}) meta.insert(id, prpt_d::repetida(base));
        meta.insert(5, PontoRegistroMetadados{});
        // insert() replaces the entry made in the loop, so 6 stays a repeat but loses its base
        // time.
        meta.insert(6, prpt_d::repetida(std::nullopt));
        const QList<PontoDuplicataSugestao> s = PontoDuplicataDetector::listar({4}, meta, registros);
        QCOMPARE(s.size(), 2);
        QCOMPARE(s.at(0).registroId, 1);
        QCOMPARE(s.at(0).baseHora, QStringLiteral("08:00"));
        QCOMPARE(s.at(1).registroId, 6);
        QCOMPARE(s.at(1).baseHora, QStringLiteral("-"));
        // The suggestion carries the punch itself and not just its id; index 5 is the sixth punch,
        // the one with the text id "6".
        QCOMPARE(s.at(1).registro, registros.at(5));
    }

    // One suggestion gives its own time and its base, with "-" for a time that cannot be read.
    // Several give only their number, so the unreadable "x" in the third row does no harm. None
    // gives an empty text.
    void bannerText_data() {
        QTest::addColumn<QStringList>("horas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("one") << QStringList{"2026-01-15 08:01:00"}
                             << QStringLiteral("Duplicata detectada (08:01 · base 08:00)");
        QTest::newRow("unreadable time")
            << QStringList{"ontem"} << QStringLiteral("Duplicata detectada (- · base 08:00)");
        QTest::newRow("three") << QStringList{"2026-01-15 08:01:00", "2026-01-15 08:02:00", "x"}
                               << QStringLiteral("3 duplicatas detectadas no periodo");
        QTest::newRow("none") << QStringList{} << QString();
    }
    void bannerText() {
        QFETCH(QStringList, horas);
        QFETCH(QString, texto);
        QList<PontoDuplicataSugestao> s;
        // Every entry gets id 1 on purpose or not, it makes no difference: the banner counts the
        // entries of the list, not distinct ids.
        for (const QString& h : horas) s.append({1, prpt_d::punch(1, h), QStringLiteral("08:00")});
        QCOMPARE(textoDuplicataAlerta(s, QStringLiteral("HH:mm")), texto);
    }

    // An employee paid by the month is judged by minutes and one paid by the day by days: green
    // above what is expected, orange below it, no colour when even.
    void balanceColour_data() {
        QTest::addColumn<PontoApuracaoPeriodo>("apuracao");
        QTest::addColumn<QString>("cor");
        QTest::newRow("even") << prpt_d::periodo(480, 480, false, 1, 1) << QString();
        QTest::newRow("a minute more") << prpt_d::periodo(481, 480, false, 1, 1) << QStringLiteral("#388e3c");
        QTest::newRow("a minute less") << prpt_d::periodo(479, 480, false, 1, 1) << QStringLiteral("#ef6c00");
        // The balance is taken in whole minutes, so 480 min 59 s against 480 min is zero and gets
        // no colour. The lambda is called on the spot because the extra seconds need a statement
        // of their own.
        QTest::newRow("59 seconds more is zero") << [] {
            PontoApuracaoPeriodo p = prpt_d::periodo(480, 480, false, 1, 1);
            p.totalTrabalhado += std::chrono::seconds(59);
            return p;
        }() << QString();
        // 3 days of 2 gives green although only 100 of 960 minutes were worked; the next row turns
        // this round, with minutes to spare but a day missing.
        QTest::newRow("day-paid, a day more, fewer minutes")
            << prpt_d::periodo(100, 960, true, 3, 2) << QStringLiteral("#388e3c");
        QTest::newRow("day-paid, a day less")
            << prpt_d::periodo(960, 480, true, 1, 2) << QStringLiteral("#ef6c00");
        QTest::newRow("day-paid, even days") << prpt_d::periodo(0, 480, true, 2, 2) << QString();
    }
    void balanceColour() {
        QFETCH(PontoApuracaoPeriodo, apuracao);
        QFETCH(QString, cor);
        const std::optional<QColor> c = ponto_resumo::corSaldoDiaApuracao(apuracao);
        // No colour is a valid result, not an error. It is turned into an empty string so that it
        // can stand in the same column as the colour names.
        QCOMPARE(c ? c->name() : QString(), cor);
    }

    // The chosen employee's summary counts every active punch, the days with worked time and
    // whether a day stays open; everybody gives none.
    void summaryOfTheChosenEmployee() {
        periodoDeAna();
        QJsonObject invalidada =
            FakePontoServer::batida(5, QStringLiteral("2026-01-15 13:00:00"), prpt_d::kAna);
        // insert() replaces any status already in the object, so this punch differs from an
        // ordinary one only by being invalidated.
        invalidada.insert(QStringLiteral("status"), QStringLiteral("INVALIDADO"));
        m_ponto->registros.append(invalidada);
        criar();
        test::await(m_c->carregar());
        QVERIFY(!m_c->apuracaoColaborador());
        QVERIFY(!m_c->resumoHorasColaborador());
        // The key is "cod:" and the employee's codigo, 12 for Ana in periodoDeAna().
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        QVERIFY(m_c->state().escalaColaborador);
        const std::optional<PontoHorasResumo> r = m_c->resumoHorasColaborador();
        QVERIFY(r);
        // 08:00, 08:01 and 12:00. The suspected repeat at 08:01 still counts while it is active;
        // the invalidated 13:00 and Beto's 08:30 do not. Three is odd, so one entry has no exit
        // and the day is incomplete.
        QCOMPARE(r->quantidadeBatidas, 3);
        QCOMPARE(r->quantidadeDias, 1);
        QVERIFY(r->incompleto);
        const std::optional<PontoApuracaoPeriodo> a = m_c->apuracaoColaborador();
        QVERIFY(a);
        QCOMPARE(a->dias.size(), 1);
        // The summary and the detailed calculation are separate calls and must agree on the worked
        // time.
        QCOMPARE(r->total, a->totalTrabalhado);
    }

    // Suggestions only for one employee; "Ignorar" hides them until the employee or the period
    // changes; the one-step invalidation asks, then sends the automatic body.
    void duplicateSuggestions() {
        periodoDeAna();
        criar();
        test::await(m_c->carregar());
        QVERIFY(m_c->sugestoesDuplicata().isEmpty());
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        QList<PontoDuplicataSugestao> s = m_c->sugestoesDuplicata();
        QCOMPARE(s.size(), 1);
        QCOMPARE(s.first().registroId, 2);
        QCOMPARE(s.first().baseHora, QStringLiteral("08:00"));

        m_c->ignorarDuplicatasSugeridas(s);
        QVERIFY(m_c->sugestoesDuplicata().isEmpty());
        // Reloading the punches keeps the choice to ignore: neither the employee nor the period
        // has changed.
        test::await(m_c->recarregarRegistros());
        QVERIFY(m_c->sugestoesDuplicata().isEmpty());
        // Going to Beto and back is enough to forget what was ignored, so Ana's suggestion
        // returns.
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:13")));
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        QCOMPARE(m_c->sugestoesDuplicata().size(), 1);
        m_c->ignorarDuplicatasSugeridas(m_c->sugestoesDuplicata());
        test::await(m_c->aplicarPeriodo(PontoPeriodoPreset::hoje));
        // The list saved before anything was ignored must come back whole. It can, because the
        // fake clock makes "hoje" the day of the punches.
        QCOMPARE(m_c->sugestoesDuplicata(), s);

        // "Invalidar manualmente": the ordinary dialog on the duplicate category.
        test::await(m_c->invalidarDuplicataSugerida(s.first(), false));
        QCOMPARE(m_categoriasDialogo, QList<PontoCategoriaInvalidacao>{
                                          PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::duplicata)});
        QVERIFY(m_perguntas.isEmpty());
        // A baseline, since the manual flow just run may have asked the server about consistency.
        // The last check compares with this number instead of with zero.
        const qsizetype consultas =
            m_fx->server.requestsTo("POST", "/api/ponto/registros/2/consistencia").size();

        // One step, answered "Cancelar": nothing sent.
        test::await(m_c->invalidarDuplicataSugerida(s.first(), true));
        QCOMPARE(m_perguntas,
                 QStringList{QStringLiteral("A batida 08:01 sera marcada como invalida (categoria "
                                            "Duplicata).\n\nBase proxima: 08:00")});
        // Covers both flows so far: the dialog closed without a result and the question answered
        // with no.
        QVERIFY(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").isEmpty());

        // A failure keeps the suggestion.
        m_sim = true;
        m_ponto->falharStatus = true;
        test::await(m_c->invalidarDuplicataSugerida(s.first(), true));
        // The list holds exactly one notice, so neither the closed dialog nor the refusal produced
        // any.
        QCOMPARE(avisos(), QStringList{QStringLiteral("Falha ao invalidar duplicata.")});
        QCOMPARE(m_c->sugestoesDuplicata().size(), 1);

        m_ponto->falharStatus = false;
        test::await(m_c->invalidarDuplicataSugerida(s.first(), true));
        // last() picks the request of this attempt, as the failed one before it may have reached
        // the same path.
        const JsonObject corpo =
            JsonObject::parse(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").last().body);
        QCOMPARE(corpo.text("status"), QStringLiteral("INVALIDADO"));
        QCOMPARE(corpo.text("motivo"), QStringLiteral("Duplicata detectada automaticamente"));
        QCOMPARE(corpo.text("categoria"), QStringLiteral("DUPLICATA"));
        QCOMPARE(corpo.text("origem_invalidacao"), QStringLiteral("AUTOMATICA"));
        // Three punches that day: two would be left, even, so no acknowledgement.
        QCOMPARE(corpo.boolean("confirmar_inconsistencia"), false);
        QCOMPARE(avisos().last(), QStringLiteral("Duplicata invalidada."));
        QVERIFY(m_c->sugestoesDuplicata().isEmpty());
        // The one-step flows asked the server no consistency question.
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/ponto/registros/2/consistencia").size(), consultas);
    }

    // The odd day left behind is acknowledged in the request, not asked.
    void oneStepAcknowledgesAnOddDay() {
        m_ponto->funcionarios.append(prpt_d::funcionario(12, QStringLiteral("Ana Souza"), prpt_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), prpt_d::kAna));
        // 90 seconds after the first punch, still close enough to be suggested as its repeat.
        // Invalidating it leaves 1 punch on the day, an odd number, so the request must carry the
        // acknowledgement.
        m_ponto->registros.append(
            FakePontoServer::batida(2, QStringLiteral("2026-01-15 08:01:30"), prpt_d::kAna));
        criar();
        test::await(m_c->carregar());
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        m_sim = true;
        test::await(m_c->invalidarDuplicataSugerida(m_c->sugestoesDuplicata().first(), true));
        const JsonObject corpo =
            JsonObject::parse(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").last().body);
        QVERIFY(corpo.boolean("confirmar_inconsistencia"));
    }

    // The report's candidates own an active punch of the whole period, in the options' order.
    void reportCandidates() {
        periodoDeAna();
        criar();
        test::await(m_c->carregar());
        QStringList nomes;
        for (const PontoColaboradorOpcao& o : m_c->colaboradoresComRegistrosAtivos()) nomes << o.nome;
        // The extra parentheses keep the comma between the names from splitting the macro's
        // arguments.
        QCOMPARE(nomes, (QStringList{"Ana Souza", "Beto Lima"}));
        // With one employee chosen the candidates still cover the whole period.
        test::await(m_c->selecionarColaboradorTab(QStringLiteral("cod:13")));
        QCOMPARE(m_c->colaboradoresComRegistrosAtivos().size(), 2);

        QList<PontoRegistro> invalidadas;
        // Each punch is copied, so clearing ativo does not touch the controller's state. The
        // employee options stay the same; with no active punch left, none of them may be a
        // candidate.
        for (PontoRegistro r : m_c->state().registros) {
            r.ativo = false;
            invalidadas.append(r);
        }
        QVERIFY(ponto_resumo::colaboradoresComRegistrosAtivos(invalidadas, m_c->state().opcoesColaboradores)
                    .isEmpty());
    }
};

VK_TEST_CLASS(PontoResumoPeriodoTest)
#include "test_ponto_resumo_periodo.moc"
