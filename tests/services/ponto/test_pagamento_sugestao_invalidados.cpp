/*
 * Checks that punches marked as invalidated leave a monthly pay suggestion exactly as it would be
 * without them. Each row runs the whole calculation three times on one fake server: with a fully
 * punched June, with the extra punches sent as active, and with the same punches invalidated. The
 * first run is the baseline for the other two, the second shows whether the punches would have
 * mattered, and the third must match the baseline in money, times, day counts and text. Between
 * runs only the array of punches held by Servidor changes.
 */
#include "core/io/pending_io.h"
#include "services/ponto/pagamento_sugestao.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;

namespace pagamento_sugestao_invalidados_test_detail {

// Builds one punch as the API sends it, with local time and no zone. A null status leaves the key
// out, as in the June punches, while an empty but non-null one would still be written; the
// category is left out whenever it is empty.
QJsonObject batida(const QDateTime& quando, const QString& status = {}, const QString& categoria = {}) {
    QJsonObject r;
    r.insert(QStringLiteral("data_hora"), quando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    r.insert(QStringLiteral("codigo_funcionario"), 12);
    if (!status.isNull()) r.insert(QStringLiteral("status"), status);
    if (!categoria.isEmpty()) r.insert(QStringLiteral("categoria_invalidacao"), categoria);
    return r;
}

// June 2024 punched in full: every weekday 08:00, 12:00, 13:00 and 17:00.
QJsonArray junhoCompleto() {
    QJsonArray items;
    for (QDate d(2024, 6, 1); d <= QDate(2024, 6, 30); d = d.addDays(1)) {
        // dayOfWeek() counts Monday as 1, so 6 and 7 are the weekend. June 2024 has 20 weekdays,
        // which makes 80 punches.
        if (d.dayOfWeek() > 5) continue;
        for (const QTime h : {QTime(8, 0), QTime(12, 0), QTime(13, 0), QTime(17, 0)})
            items.append(batida(QDateTime(d, h)));
    }
    return items;
}

// A monthly fixed pay of R$ 1.500,00 over the company's 08:00-17:00 week, paid on the 5th.
struct Servidor {
    Servidor() {
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/employees/12/regra-pagamento", 200,
            R"({"regra":{"periodicidade":"mensal","tipo_remuneracao":"fixo","dia_pagamento":5}})");
        fx.server.onJson("GET", "/api/ponto/jornada", 200,
                         R"({"item":{"entrada":"08:00","saida_intervalo":"12:00",)"
                         R"("volta_intervalo":"13:00","saida":"17:00","tolerancia_minutos":10}})");
        fx.server.onJson("GET", "/api/ponto/escala", 200, R"({"item":null})");
        // The body is built at each request from the current value of registros, so a test changes
        // the answer just by assigning that member before it calls sugerir() again. The handler
        // holds this, so a Servidor must stay where it was built and not be copied or moved.
        fx.server.on("GET", "/api/ponto/registros", [this](const test::RecordedRequest&) {
            QJsonObject body;
            body.insert(QStringLiteral("items"), registros);
            return test::FakeResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
        });
    }
    // Runs one full calculation and waits for its result. Nothing is caught here, so a failed read
    // is not turned into an empty suggestion. The date is fixed at 1 July 2024, just after the
    // punched month and before the pay day of the 5th, which keeps the result independent of the
    // day the test runs.
    SugestaoPonto sugerir() {
        SugestaoEntrada e;
        e.codigo = 12;
        e.salario = 1500;
        e.periodicidade = QStringLiteral("mensal");
        e.tipoRemuneracao = QStringLiteral("fixo");
        e.agora = QDateTime(QDate(2024, 7, 1), QTime(9, 0));
        return test::await(calcularSugestaoPeloPonto(*fx.dataSource, e));
    }
    test::DataSourceFixture fx;
    QJsonArray registros;
};

}  // namespace pagamento_sugestao_invalidados_test_detail

class PagamentoSugestaoInvalidadosTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after every data row, so that file or other background work still pending from one row
    // is finished before the next one starts.
    void cleanup() {
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
    }

    // Whatever HR invalidated — a test pair on a Saturday, a duplicate, an evening pair that
    // would be overtime, a late arrival punched twice — the suggestion is the month's without it.
    void invalidatedPunchesCountForNothing_data() {
        namespace d = pagamento_sugestao_invalidados_test_detail;
        QTest::addColumn<QJsonArray>("invalidadas");
        // Whether the same punches, left active, would change the suggestion.
        QTest::addColumn<bool>("pesariam");
        const QDate sabado(2024, 6, 15);
        QTest::newRow("test pair on a Saturday")
            << QJsonArray{d::batida(QDateTime(sabado, QTime(9, 0)), QStringLiteral("INVALIDADO"),
                                    QStringLiteral("TESTE")),
                          d::batida(QDateTime(sabado, QTime(15, 0)), QStringLiteral("INVALIDADO"),
                                    QStringLiteral("TESTE"))}
            << true;
        // One more punch at 08:01 makes five on that Wednesday and shifts the pairs: left active,
        // 08:00 would pair with 08:01 and 12:00 with 13:00, with 17:00 left alone.
        QTest::newRow("duplicate punch")
            << QJsonArray{d::batida(QDateTime(QDate(2024, 6, 12), QTime(8, 1)), QStringLiteral("INVALIDADO"),
                                    QStringLiteral("DUPLICATA"))}
            << true;
        // These punches carry no category, and their status must be recognised despite case and
        // surrounding blanks. The row expects false because none of the four figures compared
        // later moves when the pair is active.
        QTest::newRow("evening pair, status in lower case with blanks")
            << QJsonArray{d::batida(QDateTime(QDate(2024, 6, 20), QTime(18, 0)),
                                    QStringLiteral(" invalidado ")),
                          d::batida(QDateTime(QDate(2024, 6, 20), QTime(22, 0)),
                                    QStringLiteral(" invalidado "))}
            << false;
        // No categories here either: the status alone has to be enough to leave a punch out.
        QTest::newRow("all of them")
            << QJsonArray{d::batida(QDateTime(sabado, QTime(9, 0)), QStringLiteral("INVALIDADO")),
                          d::batida(QDateTime(sabado, QTime(15, 0)), QStringLiteral("INVALIDADO")),
                          d::batida(QDateTime(QDate(2024, 6, 12), QTime(8, 1)), QStringLiteral("INVALIDADO")),
                          d::batida(QDateTime(QDate(2024, 6, 20), QTime(18, 0)),
                                    QStringLiteral("INVALIDADO")),
                          d::batida(QDateTime(QDate(2024, 6, 20), QTime(22, 0)),
                                    QStringLiteral("INVALIDADO"))}
            << true;
    }
    void invalidatedPunchesCountForNothing() {
        namespace d = pagamento_sugestao_invalidados_test_detail;
        QFETCH(QJsonArray, invalidadas);
        QFETCH(bool, pesariam);
        d::Servidor servidor;
        servidor.registros = d::junhoCompleto();
        const SugestaoPonto semElas = servidor.sugerir();
        // Anchors the baseline to a known amount: with all 20 weekdays punched in full, the fixed
        // pay comes out whole. Without this, the later comparisons could agree on a wrong figure.
        QCOMPARE(semElas.resultado.valorSugerido, 1500.0);

        // The same punches sent as active would change the suggestion: the case is not idle (an
        // evening pair on a worked day is paid nothing extra under a fixed monthly pay).
        QJsonArray comoAtivas = d::junhoCompleto();
        for (QJsonValue v : invalidadas) {
            // Works on a copy, so invalidadas keeps its status for the third run. Inserting
            // replaces only the status; a category, where the row has one, stays in the object.
            QJsonObject r = v.toObject();
            r.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
            comoAtivas.append(r);
        }
        servidor.registros = comoAtivas;
        const SugestaoPonto ativas = servidor.sugerir();
        // One differing figure out of the four is enough for true. Comparing with pesariam, rather
        // than just requiring a difference, also pins the row where nothing may change.
        QCOMPARE(ativas.apuracao.totalExtra != semElas.apuracao.totalExtra ||
                     ativas.resultado.valorSugerido != semElas.resultado.valorSugerido ||
                     ativas.apuracao.totalTrabalhado != semElas.apuracao.totalTrabalhado ||
                     ativas.apuracao.diasFolgaComRegistro != semElas.apuracao.diasFolgaComRegistro,
                 pesariam);

        // Interleaved with the active ones, as the server lists them by time.
        QJsonArray todas = d::junhoCompleto();
        // Appending puts these punches after the last one of June, so the service receives them
        // out of time order.
        for (const QJsonValue& v : invalidadas) todas.append(v);
        servidor.registros = todas;
        const SugestaoPonto comElas = servidor.sugerir();
        QCOMPARE(comElas.resultado.valorSugerido, semElas.resultado.valorSugerido);
        QCOMPARE(comElas.resultado.valorBruto, semElas.resultado.valorBruto);
        QCOMPARE(comElas.resultado.valorExtras, semElas.resultado.valorExtras);
        QCOMPARE(comElas.apuracao.diasComRegistro, semElas.apuracao.diasComRegistro);
        // Compared with zero and not with the baseline: a Saturday that has only invalidated
        // punches must not count as a day off worked.
        QCOMPARE(comElas.apuracao.diasFolgaComRegistro, 0);
        QCOMPARE(comElas.apuracao.totalTrabalhado, semElas.apuracao.totalTrabalhado);
        QCOMPARE(comElas.apuracao.totalExtra, semElas.apuracao.totalExtra);
        QCOMPARE(comElas.apuracao.totalFalta, semElas.apuracao.totalFalta);
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps
        // at(i) within both lists in the loop.
        QCOMPARE(linhasSugestao(comElas).size(), linhasSugestao(semElas).size());
        for (int i = 0; i < linhasSugestao(semElas).size(); ++i)
            QCOMPARE(linhasSugestao(comElas).at(i).texto, linhasSugestao(semElas).at(i).texto);
    }
};

VK_TEST_CLASS(PagamentoSugestaoInvalidadosTest)
#include "test_pagamento_sugestao_invalidados.moc"
