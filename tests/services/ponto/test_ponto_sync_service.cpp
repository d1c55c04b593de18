#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_modo_identificacao.h"
#include "services/ponto/evo_http_service.h"
#include "services/ponto/ponto_sync_service.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/fake_henry_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;
using vk::test::FakeHenryClock;

namespace test_ponto_sync_service_detail {

PontoDispositivoConfig deviceAt(const QString& host, int porta, const QString& senha) {
    PontoDispositivoConfig d;
    d.id = QStringLiteral("d1");
    d.nome = QStringLiteral("Portaria");
    d.host = host;
    d.porta = porta;
    d.usuarioLogin = QStringLiteral("izttxmta");
    d.senhaLogin = senha;
    return d;
}

QStringList records(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1]%2]05/03/2024 %3:%4:07]4")
                     .arg(i)
                     .arg(1000 + i)
                     .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
    return lines;
}

// Records without a mode field whose text ends in "0", in the three forms a clock writes them
// ("...08:10", "...08:01:30", "...08:01:00"), with the time each stands for; a record number in
// `unreadable` is a line no reader makes sense of.
struct ZeroRecords {
    QStringList lines;
    QStringList times;
};
ZeroRecords recordsEndingInZero(int count, const QList<int>& unreadable = {}) {
    ZeroRecords out;
    for (int i = 1; i <= count; ++i) {
        const QString hour = QStringLiteral("%1").arg(6 + (i / 60) % 12, 2, 10, QLatin1Char('0'));
        const QString minute = QStringLiteral("%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        QString time;
        QString written;
        switch (i % 3) {
            case 0:
                time = hour + QStringLiteral(":%1").arg((i % 6) * 10, 2, 10, QLatin1Char('0'));
                written = time;
                time += QStringLiteral(":00");
                break;
            case 1:
                time = hour + QLatin1Char(':') + minute + QStringLiteral(":%1").arg(10 * (1 + i % 5));
                written = time;
                break;
            default:
                time = hour + QLatin1Char(':') + minute + QStringLiteral(":00");
                written = time;
                break;
        }
        out.lines << (unreadable.contains(i)
                          ? QStringLiteral("%1]?]??").arg(i)
                          : QStringLiteral("%1]%2]05/03/2024 %3").arg(i).arg(2000 + i).arg(written));
        if (!unreadable.contains(i)) out.times << QStringLiteral("2024-03-05 ") + time;
    }
    return out;
}

QByteArray afdWith(int punches) {
    QStringList lines{test::FakeEvoClock::linhaEmpregado(
        1, QStringLiteral("2024-03-01T07:00:00-0300"), QStringLiteral("12345678901"), QStringLiteral("Ana"))};
    for (int i = 0; i < punches; ++i)
        lines << test::FakeEvoClock::linhaBatida(
            2 + i, QStringLiteral("2024-03-05T08:%1:00+0000").arg(i, 2, 10, QLatin1Char('0')),
            QStringLiteral("12345678901"));
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// A clock pair (web and Henry) and the device record that points at both.
struct Clocks {
    test::FakeClock time;
    test::FakeEvoClock web;
    FakeHenryClock henry;
    PontoDispositivoConfig device() const {
        return deviceAt(henry.host(), henry.port(), QStringLiteral("580263"));
    }
    void refuseWeb() { web.responderLogin(401, R"({"message":"Usuario ou senha invalidos"})"); }
    // The RR commands the Henry clock received.
    QStringList listings() const {
        QStringList out;
        for (const QString& c : henry.comandos)
            if (c.startsWith(QLatin1String("01+RR"))) out << c;
        return out;
    }
    bool henrySessionClosed(int connections = 1) const {
        return FakeHenryClock::waitFor([&] {
            return henry.conexoes() == connections && henry.conexoesAbertas() == 0 &&
                   henry.fechadasPeloPrograma() == connections;
        });
    }
};

PontoImportResultado importing(Clocks& clocks, const PontoDispositivoConfig& device) {
    auto running = test::startTask(PontoSyncService::importarRegistros(device));
    if (!test::waitPaced([&] { return running->done; }, clocks.time))
        return {false, QStringLiteral("<timeout>"), {}};
    return *running->result;
}

QString nothingReturned() {
    return QStringLiteral(
        "Nenhum registro retornado. Informe usuario/senha web do Evo (ex.: rep / senha de fabrica) ou ative "
        "integracao TCP.");
}

}  // namespace test_ponto_sync_service_detail

using test_ponto_sync_service_detail::Clocks;

class PontoSyncServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void loginTest_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("raStatus");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("accepted") << "580263"
                                  << "000" << true << "Autenticacao OK"
                                  << "000";
        QTest::newRow("wrong password") << "111111"
                                        << "000" << false << "Bad state: Falha EA: 009 (00+EA+009)"
                                        << "";
        QTest::newRow("key refused") << "580263"
                                     << "015" << false << "Bad state: Falha RA: 015"
                                     << "";
    }
    void loginTest() {
        QFETCH(QString, senha);
        QFETCH(QString, raStatus);
        QFETCH(bool, ok);
        QFETCH(QString, mensagem);
        QFETCH(QString, codigo);
        test::FakeClock time;
        FakeHenryClock clock;
        clock.status.insert(QStringLiteral("RA"), raStatus);
        const PontoOperacaoResultado result = test::await(PontoSyncService::testarAutenticacao(
            test_ponto_sync_service_detail::deviceAt(clock.host(), clock.port(), senha)));
        QCOMPARE(result, (PontoOperacaoResultado{ok, mensagem, codigo}));
        // The session is closed whatever the outcome.
        QVERIFY(
            FakeHenryClock::waitFor([&] { return clock.conexoes() == 1 && clock.conexoesAbertas() == 0; }));
    }

    void unreachableClock() {
        test::FakeClock time;
        const quint16 port = test::closedLoopbackPort();
        const PontoOperacaoResultado result =
            test::await(PontoSyncService::testarAutenticacao(test_ponto_sync_service_detail::deviceAt(
                QStringLiteral("127.0.0.1"), port, QStringLiteral("x"))));
        QCOMPARE(result, PontoOperacaoResultado::erro(
                             QStringLiteral("Conexão recusada por 127.0.0.1:%1.").arg(port)));
    }

    void theWebRouteComesFirst() {
        Clocks clocks;
        clocks.web.aceitarLogin();
        clocks.web.servirAfd(test_ponto_sync_service_detail::afdWith(3));
        clocks.henry.registros = test_ponto_sync_service_detail::records(5);
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY(r.ok);
        QCOMPARE(r.mensagem, QStringLiteral("3 registro(s) coletado(s) via HTTP (AFD)."));
        QCOMPARE(r.registros.size(), 3);
        QCOMPARE(r.registros.at(0).nomeFuncionario.value_or(QString()), QStringLiteral("Ana"));
        // The factory web login stood in for the record's empty one.
        QVERIFY(clocks.web.server.requestsTo("POST", "/api/login")
                    .first()
                    .body.contains(R"("username":"rep","password":"907080")"));
        QCOMPARE(clocks.henry.conexoes(), 0);
    }

    void aWebPanelOpenElsewhereStops() {
        Clocks clocks;
        clocks.web.responderLogin(401, R"({"message":"Sessao em uso em outro navegador"})");
        clocks.henry.registros = test_ponto_sync_service_detail::records(5);
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY(!r.ok);
        QCOMPARE(r.mensagem,
                 QStringLiteral("Sessao em uso em outro navegador Feche o painel web do Evo (http) e "
                                "tente de novo."));
        QCOMPARE(clocks.henry.conexoes(), 0);
        QCOMPARE(clocks.web.server.requestsTo("POST", "/api/login").size(), 1);
    }

    void everyRecordIsReadOverTcp_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("listings");
        // A padded count reads alike with or without its own final zeros ("9" and "90", "10"
        // and "100"): the clock is asked for the record that tells them apart (number 100, then
        // the smaller readings, each with the one before it: "N]2]99"), so the first block is the
        // whole count's.
        QTest::newRow("9") << 9
                           << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]2]89", "01+RR+00+N]9]1",
                                          "01+RR+00+N]100]10"};
        QTest::newRow("10") << 10
                            << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]2]9", "01+RR+00+N]10]1",
                                           "01+RR+00+N]100]11"};
        QTest::newRow("100") << 100
                             << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]100]1", "01+RR+00+N]100]101"};
        QTest::newRow("160") << 160
                             << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]100]1", "01+RR+00+N]100]101"};
        QTest::newRow("260") << 260
                             << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]100]1", "01+RR+00+N]100]101",
                                            "01+RR+00+N]100]201"};
    }
    void everyRecordIsReadOverTcp() {
        QFETCH(int, count);
        QFETCH(QStringList, listings);
        Clocks clocks;
        clocks.refuseWeb();
        clocks.henry.registros = test_ponto_sync_service_detail::records(count);
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(r.mensagem, QString::number(count) + QStringLiteral(" registro(s) coletado(s) via TCP."));
        QCOMPARE(r.registros.size(), count);
        for (int i = 0; i < count; ++i) QCOMPARE(r.registros.at(i).nsr.value_or(0), qint64(i + 1));
        QCOMPARE(clocks.listings(), listings);
        QVERIFY(clocks.henrySessionClosed());
        QCOMPARE(clocks.web.server.requestsTo("POST", "/api/login").size(), 1);
    }

    // The padding strip takes the final "0"s of the last record of a block with it, and the count
    // would lose its own final zeros the same way (150 read as 15): the count is read whole and
    // neither shortens the reading.
    void recordsEndingInZeroAtEveryBlockEnd_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("contagem");
        QTest::addColumn<QList<int>>("unreadable");
        QTest::addColumn<QStringList>("listings");
        QTest::newRow("150") << 150 << "" << QList<int>{}
                             << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]100]1", "01+RR+00+N]100]101"};
        QStringList thousand{"01+RR+00+N]2]99"};
        for (int start = 1; start <= 1001; start += 100)
            thousand << QStringLiteral("01+RR+00+N]100]%1").arg(start);
        QTest::newRow("1000") << 1000 << "" << QList<int>{} << thousand;
        QTest::newRow("fewer than the count says")
            << 40 << "57" << QList<int>{} << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]57]1"};
        QTest::newRow("fewer than a count that says more")
            << 40 << "5000" << QList<int>{}
            << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]2]49", "01+RR+00+N]5]1", "01+RR+00+N]100]6"};
        QTest::newRow("an unreadable record ends a block")
            << 250 << "" << QList<int>{125}
            << QStringList{"01+RR+00+N]2]99", "01+RR+00+N]100]1", "01+RR+00+N]100]101", "01+RR+00+N]100]201"};
    }
    void recordsEndingInZeroAtEveryBlockEnd() {
        QFETCH(int, held);
        QFETCH(QString, contagem);
        QFETCH(QList<int>, unreadable);
        QFETCH(QStringList, listings);
        Clocks clocks;
        clocks.refuseWeb();
        const test_ponto_sync_service_detail::ZeroRecords records =
            test_ponto_sync_service_detail::recordsEndingInZero(held, unreadable);
        clocks.henry.registros = records.lines;
        if (!contagem.isEmpty()) clocks.henry.contagem = contagem;
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        const int expected = held - int(unreadable.size());
        QCOMPARE(r.mensagem, QString::number(expected) + QStringLiteral(" registro(s) coletado(s) via TCP."));
        QCOMPARE(r.registros.size(), expected);
        int at = 0;
        for (int nsr = 1; nsr <= held; ++nsr) {
            if (unreadable.contains(nsr)) continue;
            const PontoRegistro& punch = r.registros.at(at);
            QCOMPARE(punch.nsr.value_or(0), qint64(nsr));
            QCOMPARE(punch.matriculaPonto.value_or(QString()), QString::number(2000 + nsr));
            QCOMPARE(punch.dataHoraTexto(), records.times.at(at));
            QCOMPARE(punch.rawPayload.value_or(QString()), records.lines.at(nsr - 1));
            ++at;
        }
        QCOMPARE(clocks.listings(), listings);
        QVERIFY(clocks.henrySessionClosed());
    }

    // The RQ count "01+RQ+000+150" and its padding read whole, as 100 and 10 do, and the import
    // asks for the first block the count gives: 100 records from the first for 150 and 100, the
    // ten for 10.
    void aPaddedCountReadsWhole_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("primeiroBloco");
        QTest::newRow("150") << 150 << "01+RR+00+N]100]1";
        QTest::newRow("100") << 100 << "01+RR+00+N]100]1";
        QTest::newRow("10") << 10 << "01+RR+00+N]10]1";
    }
    void aPaddedCountReadsWhole() {
        QFETCH(int, held);
        QFETCH(QString, primeiroBloco);
        Clocks clocks;
        clocks.refuseWeb();
        clocks.henry.registros = test_ponto_sync_service_detail::records(held);
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QVERIFY(clocks.henry.comandos.contains(QStringLiteral("01+RQ+00+R")));
        QStringList blocks;
        for (const QString& c : clocks.listings())
            if (!c.startsWith(QLatin1String("01+RR+00+N]2]"))) blocks << c;
        QCOMPARE(blocks.value(0), primeiroBloco);
        // No block asks for more than a full block, nor starts anywhere but after the last asked.
        qint64 next = 1;
        for (const QString& c : blocks) {
            const QStringList args = c.mid(QStringLiteral("01+RR+00+N]").size()).split(']');
            QVERIFY(args.value(0).toLongLong() <= 100);
            QCOMPARE(args.value(1).toLongLong(), next);
            next += args.value(0).toLongLong();
        }
        QCOMPARE(r.registros.size(), held);
        QCOMPARE(r.mensagem, QString::number(held) + QStringLiteral(" registro(s) coletado(s) via TCP."));
    }

    // A password punch (mode "0" or "00", "senha") that ends a block ends the clock's text in
    // zeros as its padding does: it keeps its mode and its whole line.
    void aPasswordPunchAtABlockEndKeepsItsMode_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("modo");
        QTest::newRow("one-digit modes")
            << QStringList{"1]3001]05/03/2024 08:00:07]3", "2]3002]05/03/2024 08:01:07]1",
                           "3]3003]05/03/2024 08:02:07]0"}
            << "0";
        QTest::newRow("two-digit modes")
            << QStringList{"1]3001]05/03/2024 08:00:07]03", "2]3002]05/03/2024 08:01:07]01",
                           "3]3003]05/03/2024 08:02:07]00"}
            << "00";
        QTest::newRow("alone") << QStringList{"1]3001]05/03/2024 08:02:07]0"} << "0";
        QTest::newRow("a time in zeros too")
            << QStringList{"1]3001]05/03/2024 08:00:07]3", "2]3002]05/03/2024 08:10:00]0"} << "0";
    }
    void aPasswordPunchAtABlockEndKeepsItsMode() {
        QFETCH(QStringList, lines);
        QFETCH(QString, modo);
        Clocks clocks;
        clocks.refuseWeb();
        clocks.henry.registros = lines;
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(r.registros.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(r.registros.at(i).rawPayload.value_or(QString()), lines.at(i));
        const PontoRegistro& last = r.registros.last();
        QCOMPARE(last.modoIdentificacao.value_or(QString()), modo);
        QCOMPARE(PontoModoIdentificacao::fromRegistro(last).value().id(), QStringLiteral("senha"));
    }

    // A clock whose records carry no record numbers cannot show that it answers the block asked
    // for: the reading goes on while blocks bring records not read yet, and ends, with what it
    // read and a message, when one brings nothing new or at the limit of such blocks.
    void aClockWithoutRecordNumbersStillEnds_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("listings");
        QTest::addColumn<QString>("message");
        QTest::newRow("two sets in turn")
            << "alternating" << 200 << 3 << "200 registro(s) coletado(s) via TCP.";
        QTest::newRow("something new every time")
            << "endless" << 5100 << 51
            << "5100 registro(s) coletado(s) via TCP. O relógio enviou registros sem número (NSR) e a "
               "leitura "
               "parou depois de 50 blocos: confira no relógio se há mais registros.";
    }
    void aClockWithoutRecordNumbersStillEnds() {
        QFETCH(QString, clock);
        QFETCH(int, read);
        QFETCH(int, listings);
        QFETCH(QString, message);
        Clocks clocks;
        clocks.refuseWeb();
        clocks.henry.contagem = QStringLiteral("0");
        const auto block = [](int first, int count) {
            QStringList lines;
            for (int i = 0; i < count; ++i)
                lines << QStringLiteral("]%1]05/03/2024 08:01:07]4").arg(first + i);
            return lines;
        };
        int asked = 0;
        const bool alternating = clock == QLatin1String("alternating");
        clocks.henry.listagem = [&](int quantos, int) {
            ++asked;
            if (alternating) return block(asked % 2 == 1 ? 1000 : 2000, quantos);
            return block(asked * 1000, quantos);
        };
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(r.registros.size(), read);
        QCOMPARE(r.mensagem, message);
        QCOMPARE(clocks.listings().size(), listings);
        QVERIFY(clocks.henrySessionClosed());
    }

    void anEmptyClock_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("no record") << "empty";
        QTest::newRow("no count") << "silent RQ";
        QTest::newRow("no listing") << "silent RR";
    }
    void anEmptyClock() {
        QFETCH(QString, what);
        Clocks clocks;
        clocks.refuseWeb();
        if (what == QLatin1String("silent RQ")) {
            clocks.henry.registros = test_ponto_sync_service_detail::records(3);
            clocks.henry.semResposta.insert(QStringLiteral("RQ"));
        } else if (what == QLatin1String("silent RR")) {
            clocks.henry.registros = test_ponto_sync_service_detail::records(3);
            clocks.henry.semResposta.insert(QStringLiteral("RR"));
        }
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QVERIFY(!r.ok);
        QCOMPARE(r.mensagem, test_ponto_sync_service_detail::nothingReturned());
        QVERIFY(r.registros.isEmpty());
        QVERIFY(clocks.henrySessionClosed());
        // No second web attempt after these.
        QCOMPARE(clocks.web.server.requestsTo("POST", "/api/login").size(), 1);
    }

    void aRefusedStatusTriesTheWebAgain_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("secondWebWorks");
        QTest::addColumn<QString>("mensagem");
        const QString refused = QStringLiteral("Usuario ou senha invalidos");
        QTest::newRow("015, web works") << "RQ"
                                        << "015" << true
                                        << "2 registro(s) via HTTP (TCP: Sessao criptografada recusada "
                                           "(015). Ative modo integracao TCP no Evo "
                                           "ou atualize firmware.).";
        QTest::newRow("015, web refused again") << "RQ"
                                                << "015" << false << refused;
        QTest::newRow("009 on the listing")
            << "RR"
            << "009" << true
            << "2 registro(s) via HTTP (TCP: Comando recusado (009). Verifique "
               "integracao/API no equipamento.).";
        QTest::newRow("another status") << "RQ"
                                        << "042" << true << "2 registro(s) via HTTP (TCP: Status 042).";
    }
    void aRefusedStatusTriesTheWebAgain() {
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(bool, secondWebWorks);
        QFETCH(QString, mensagem);
        Clocks clocks;
        int logins = 0;
        clocks.web.server.on("POST", "/api/login", [&](const test::RecordedRequest&) {
            ++logins;
            if (logins == 2 && secondWebWorks)
                return test::FakeResponse::json(200, R"({"access_token":"t2"})");
            return test::FakeResponse::json(401, R"({"message":"Usuario ou senha invalidos"})");
        });
        clocks.web.servirAfd(test_ponto_sync_service_detail::afdWith(2));
        clocks.henry.registros = test_ponto_sync_service_detail::records(4);
        clocks.henry.status.insert(command, status);
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, clocks.device());
        QCOMPARE(r.ok, secondWebWorks);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(r.registros.size(), secondWebWorks ? 2 : 0);
        QCOMPARE(logins, 2);
        QVERIFY(clocks.henrySessionClosed());
    }

    void aFailingTcpRouteFallsBackToTheWeb_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("secondWebWorks");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("login refused, web works") << "login" << true << "2 registro(s) via HTTP.";
        QTest::newRow("login refused, web refused") << "login" << false << "Usuario ou senha invalidos";
        QTest::newRow("hang-up, web works") << "hang-up" << true << "2 registro(s) via HTTP.";
    }
    void aFailingTcpRouteFallsBackToTheWeb() {
        QFETCH(QString, failure);
        QFETCH(bool, secondWebWorks);
        QFETCH(QString, mensagem);
        Clocks clocks;
        int logins = 0;
        clocks.web.server.on("POST", "/api/login", [&](const test::RecordedRequest&) {
            ++logins;
            if (logins == 2 && secondWebWorks) return test::FakeResponse::json(200, R"({"session":"s2"})");
            return test::FakeResponse::json(401, R"({"message":"Usuario ou senha invalidos"})");
        });
        clocks.web.servirAfd(test_ponto_sync_service_detail::afdWith(2));
        clocks.henry.registros = test_ponto_sync_service_detail::records(4);
        PontoDispositivoConfig device = clocks.device();
        if (failure == QLatin1String("login")) device.senhaLogin = QStringLiteral("000000");
        if (failure == QLatin1String("hang-up"))
            clocks.henry.comportamento = FakeHenryClock::Comportamento::DesligarAoConectar;
        const PontoImportResultado r = test_ponto_sync_service_detail::importing(clocks, device);
        QCOMPARE(r.ok, secondWebWorks);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(logins, 2);
        QVERIFY(FakeHenryClock::waitFor([&] { return clocks.henry.conexoesAbertas() == 0; }));
    }

    void anUnreachableClockGivesTheLastWebMessage() {
        test::FakeClock time;
        test::FakeEvoClock web;
        EvoHttpService::setPortaWebForTests(test::closedLoopbackPort());
        const PontoDispositivoConfig device = test_ponto_sync_service_detail::deviceAt(
            QStringLiteral("127.0.0.1"), test::closedLoopbackPort(), QStringLiteral("580263"));
        auto running = test::startTask(PontoSyncService::importarRegistros(device));
        QVERIFY(test::waitPaced([&] { return running->done; }, time));
        QVERIFY(!running->result->ok);
        QVERIFY2(running->result->mensagem.startsWith(QStringLiteral("Falha HTTP no Evo: ")),
                 qPrintable(running->result->mensagem));
    }

    void sendsAnEmployeeInTheDevicesMode_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("verifyBio");
        QTest::newRow("face") << "facial" << false;
        QTest::newRow("face and password") << "facial_senha" << true;
        QTest::newRow("face or password") << "facial_ou_senha" << false;
        QTest::newRow("password") << "senha" << true;
        QTest::newRow("unknown is face") << "outro" << false;
    }
    void sendsAnEmployeeInTheDevicesMode() {
        QFETCH(QString, modo);
        QFETCH(bool, verifyBio);
        test::FakeClock time;
        test::FakeEvoClock web;
        web.aceitarLogin();
        web.server.onJson("POST", "/api/employees/save", 200, R"({"success":true})");
        PontoDispositivoConfig device =
            test_ponto_sync_service_detail::deviceAt(QStringLiteral("127.0.0.1"), 3000, {});
        device.modoRegistroRep = modo;
        device.usuarioWeb = QStringLiteral(" gerente ");
        device.senhaWeb = QStringLiteral("s3nha");
        const PontoOperacaoResultado r = test::await(PontoSyncService::sincronizarColaborador(
            QStringLiteral("123.456.789-01"), device, QStringLiteral("Ana Lima"), QStringLiteral(" 0077 ")));
        QCOMPARE(
            r,
            (PontoOperacaoResultado{
                true,
                QStringLiteral("Colaborador enviado ao REP via HTTP. Cadastre a biometria no equipamento."),
                QStringLiteral("000")}));
        const JsonObject body =
            JsonObject::parse(web.server.requestsTo("POST", "/api/employees/save").first().body);
        QCOMPARE(body.text("cpf"), QStringLiteral("12345678901"));
        QCOMPARE(body.text("firstReference"), QStringLiteral("0077"));
        QCOMPARE(body.boolean("verifyBio", !verifyBio), verifyBio);
        QVERIFY(web.server.requestsTo("POST", "/api/login")
                    .first()
                    .body.contains(R"("username":"gerente","password":"s3nha")"));
    }

    void anEmployeeTheClockAlreadyHas() {
        test::FakeClock time;
        test::FakeEvoClock web;
        web.aceitarLogin();
        web.server.onJson("POST", "/api/employees/save", 200, R"({"code":"23","status":"error"})");
        const PontoOperacaoResultado r = test::await(PontoSyncService::sincronizarColaborador(
            QStringLiteral("12345678901"),
            test_ponto_sync_service_detail::deviceAt(QStringLiteral("127.0.0.1"), 3000, {}),
            QStringLiteral("Ana")));
        QCOMPARE(r,
                 (PontoOperacaoResultado{
                     true,
                     QStringLiteral("Colaborador ja cadastrado no REP. Cadastre a biometria no equipamento."),
                     QStringLiteral("000")}));
        // Without a registration number the CPF is the clock's reference.
        const JsonObject body =
            JsonObject::parse(web.server.requestsTo("POST", "/api/employees/save").first().body);
        QCOMPARE(body.text("firstReference"), QStringLiteral("12345678901"));
    }

    void anEmployeeWithoutAUsableCpf_data() {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("present");
        QTest::newRow("10 digits") << "123.456.789-0" << true;
        QTest::newRow("12 digits") << "123456789012" << true;
        QTest::newRow("none") << "" << false;
    }
    void anEmployeeWithoutAUsableCpf() {
        QFETCH(QString, cpf);
        QFETCH(bool, present);
        test::FakeClock time;
        test::FakeEvoClock web;
        const PontoOperacaoResultado r = test::await(PontoSyncService::sincronizarColaborador(
            present ? std::optional<QString>(cpf) : std::nullopt,
            test_ponto_sync_service_detail::deviceAt(QStringLiteral("127.0.0.1"), 3000, {}),
            QStringLiteral("Ana")));
        QCOMPARE(r, PontoOperacaoResultado::erro(
                        QStringLiteral("Informe o CPF do colaborador (11 digitos) para enviar ao REP.")));
        QVERIFY(web.server.requests.isEmpty());
    }

    void anEmployeeTheClockRefuses() {
        test::FakeClock time;
        test::FakeEvoClock web;
        web.aceitarLogin();
        web.server.onJson("POST", "/api/employees/save", 200, R"({"message":"Limite de usuarios atingido"})");
        const PontoOperacaoResultado r = test::await(PontoSyncService::sincronizarColaborador(
            QStringLiteral("12345678901"),
            test_ponto_sync_service_detail::deviceAt(QStringLiteral("127.0.0.1"), 3000, {}),
            QStringLiteral("Ana")));
        QCOMPARE(r, PontoOperacaoResultado::erro(QStringLiteral("Limite de usuarios atingido")));
    }

    void faceCaptureIsRefused() {
        const PontoOperacaoResultado result = test::await(PontoSyncService::capturarBiometria());
        QVERIFY(!result.ok);
        QCOMPARE(result.codigo, QStringLiteral("015"));
        QCOMPARE(result.mensagem,
                 QStringLiteral("A biometria facial deve ser cadastrada no proprio REP (menu do "
                                "equipamento). A integracao TCP deste Evo retorna erro 015."));
    }
};

VK_TEST_CLASS(PontoSyncServiceTest)
#include "test_ponto_sync_service.moc"
