/*
 * Drives calcularSugestaoPeloPonto against a fake API server under a fake clock, checking when it
 * refuses to suggest a pay and which days it counts. A case signs in, gives the four GET routes
 * their normal answers, then may register one of them again to change it, and that second
 * registration has to win. The coroutine runs through sugerir(), which turns an ApiError into a
 * plain message, so a test can look at either result once the task is done. The clock's time is
 * passed on as the input's agora and must fall in the month of the punches.
 */
#include "domain/errors/api_error.h"
#include "services/ponto/pagamento_sugestao.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace vk;

namespace pagamento_sugestao_test {

// The reads the suggestion is made of, answered for a month-paid employee with punches.
void serveEverything(test::FakeApiServer& server) {
    server.onJson("GET", "/api/employees/12/regra-pagamento", 200, R"({"regra":null})");
    server.onJson("GET", "/api/ponto/jornada", 200, R"({"item":null})");
    server.onJson("GET", "/api/ponto/escala", 200, R"({"item":null})");
    server.onJson("GET", "/api/ponto/registros", 200,
                  R"({"items":[{"data_hora":"2026-01-12 08:00:00"},{"data_hora":"2026-01-12 17:00:00"}]})");
}

// At most one member is set: sugestao when the calculation returns, falha when it ends in an
// ApiError.
struct Outcome {
    std::optional<SugestaoPonto> sugestao;
    std::optional<QString> falha;
};

// The input is taken by value because a coroutine keeps its parameters in its own frame, while
// dataSource is only a reference and must outlive the task. Exceptions other than ApiError are not
// caught here and reach whoever awaits the task.
QCoro::Task<Outcome> sugerir(SalesLocalDataSource& dataSource, SugestaoEntrada entrada) {
    Outcome out;
    try {
        out.sugestao = co_await calcularSugestaoPeloPonto(dataSource, std::move(entrada));
    } catch (const ApiError& e) {
        out.falha = e.message();
    }
    co_return out;
}

}  // namespace pagamento_sugestao_test

// The pay suggestion is never made from a read that failed: no R$ 0,00 for punches that could not
// be read, no default period or week for a rule, journey or schedule that could not be read.
class PagamentoSugestaoTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void failedReadMakesNoSuggestion_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        const QList<QPair<const char*, const char*>> reads{
            {"/api/employees/12/regra-pagamento", "a regra de pagamento"},
            {"/api/ponto/jornada", "o horário da empresa"},
            {"/api/ponto/escala", "a escala do colaborador"},
            {"/api/ponto/registros", "os registros de ponto"},
        };
        // Four reads with three failures each give twelve rows, named after the path and the
        // failure, such as "/api/ponto/escala 503".
        for (const auto& [path, what] : reads) {
            const QString message = QStringLiteral("Não foi possível consultar ") + QString::fromUtf8(what) +
                                    QStringLiteral(". Tente novamente.");
            QTest::addRow("%s 500", path) << QString::fromLatin1(path) << message << 500;
            QTest::addRow("%s 503", path) << QString::fromLatin1(path) << message << 503;
            QTest::addRow("%s time-out", path) << QString::fromLatin1(path) << message << test::kTimeOut;
        }
        // The empty path means that no route is replaced, and the test then expects a suggestion.
        // It shows that the shared set-up does lead to one, so the missing suggestion in the other
        // rows comes from the failed read.
        QTest::addRow("every read answered") << QString() << QString() << 200;
    }
    void failedReadMakesNoSuggestion() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(int, status);
        test::FakeClock clock(QDateTime(QDate(2026, 1, 20), QTime(10, 0)));
        test::DataSourceFixture fx;
        fx.signIn();
        pagamento_sugestao_test::serveEverything(fx.server);
        if (!path.isEmpty())
            fx.server.on("GET", path,
                         [status](const test::RecordedRequest&) { return test::failingAnswer(status); });

        SugestaoEntrada entrada;
        entrada.codigo = 12;
        entrada.salario = 3000.0;
        entrada.periodicidade = QStringLiteral("mensal");
        // The 20th of January 2026 puts the punches of the 12th inside the month being paid.
        entrada.agora = clock.now();
        auto run = test::startTask(pagamento_sugestao_test::sugerir(*fx.dataSource, entrada));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return run->done; },
            [&] { return static_cast<int>(fx.server.requestsTo("GET", path).size()); }, status));
        if (path.isEmpty()) {
            QVERIFY(run->result->sugestao);
            QVERIFY(!run->result->falha);
            QVERIFY(run->result->sugestao->apuracao.diasComRegistro >= 1 ||
                    run->result->sugestao->apuracao.totalTrabalhado.count() > 0);
            return;
        }
        // No amount may be given, and the message must name the very read that failed. Comparing
        // with an optional also fails the test when no ApiError was caught.
        QVERIFY(!run->result->sugestao);
        QCOMPARE(run->result->falha, std::optional<QString>(message));
    }

    // Asked before its period ends, the suggestion counts the days up to today only: the 30th and
    // the 31st are neither absences nor missing hours on the 29th, and the dialog says so.
    void aSuggestionMidPeriodCountsNoDayAhead_data() {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<int>("faltas");
        QTest::addColumn<QString>("periodo");
        // The 30th and 31st of December 2026 are a Wednesday and a Thursday, and the punches stop
        // on the 29th. Asked on the 31st, both are absences, so 2; asked on the 29th, neither has
        // come yet, so 0, and the period line gains "(até 29/12)".
        QTest::newRow("on the 29th") << QDate(2026, 12, 29) << 0
                                     << QStringLiteral("Periodo: 01/12/2026 - 31/12/2026 (até 29/12)");
        QTest::newRow("on the last day")
            << QDate(2026, 12, 31) << 2 << QStringLiteral("Periodo: 01/12/2026 - 31/12/2026");
    }
    void aSuggestionMidPeriodCountsNoDayAhead() {
        QFETCH(QDate, hoje);
        QFETCH(int, faltas);
        QFETCH(QString, periodo);
        test::FakeClock clock(QDateTime(hoje, QTime(10, 0)));
        test::DataSourceFixture fx;
        fx.signIn();
        pagamento_sugestao_test::serveEverything(fx.server);
        // Every day from the 1st to the 29th worked from 08:00 to 17:00.
        QStringList punches;
        // Two punches a day give 58 items, weekends included. The day is padded to two digits, so
        // 1 becomes "2026-12-01".
        for (int day = 1; day <= 29; ++day)
            for (const char* at : {"08:00:00", "17:00:00"})
                punches << QStringLiteral(R"({"data_hora":"2026-12-%1 %2"})")
                               .arg(day, 2, 10, QLatin1Char('0'))
                               .arg(QLatin1String(at));
        // Takes the place of the January punches that serveEverything() registered for this route.
        fx.server.onJson(
            "GET", "/api/ponto/registros", 200,
            (QStringLiteral(R"({"items":[)") + punches.join(',') + QStringLiteral("]}")).toUtf8());

        SugestaoEntrada entrada;
        entrada.codigo = 12;
        entrada.salario = 3100.0;
        entrada.periodicidade = QStringLiteral("mensal");
        entrada.agora = clock.now();
        auto run = test::startTask(pagamento_sugestao_test::sugerir(*fx.dataSource, entrada));
        QTRY_VERIFY(run->done);
        // Prints the caught error message when there is no suggestion. The optional may be
        // dereferenced only after this check.
        QVERIFY2(run->result->sugestao, qPrintable(run->result->falha.value_or(QString())));
        const SugestaoPonto& s = *run->result->sugestao;
        // The period stays the whole month in both rows; it is the list of counted days, checked
        // below, that stops at today.
        QCOMPARE(s.periodo.inicio.date(), QDate(2026, 12, 1));
        QCOMPARE(s.periodo.fim.date(), QDate(2026, 12, 31));
        QCOMPARE(s.apuracao.quantidadeFaltas, faltas);
        for (const PontoApuracaoDia& dia : s.apuracao.dias) QVERIFY(dia.data <= hoje);
        const QList<LinhaSugestao> linhas = linhasSugestao(s);
        QCOMPARE(linhas.first().texto, periodo);
        QVERIFY(std::any_of(linhas.begin(), linhas.end(), [&](const LinhaSugestao& l) {
            return l.texto == QStringLiteral("Faltas integrais: ") + QString::number(faltas);
        }));
        // Nothing is taken off the pay for days not yet worked.
        if (faltas == 0) QCOMPARE(s.resultado.valorDescontos, 0.0);
    }
};

VK_TEST_CLASS(PagamentoSugestaoTest)
#include "test_pagamento_sugestao.moc"
