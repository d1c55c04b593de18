#include "core/json/json_object.h"
#include "services/ponto/henry_crypto.h"
#include "services/ponto/henry_registros_parser.h"
#include "services/ponto/henry_session.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/fake_henry_clock.h"
#include "support/log_capture.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeHenryClock;

namespace test_henry_session_detail {

// "ok", or the text of the error the step raised.
QCoro::Task<QString> outcome(QCoro::Task<void> step) {
    try {
        co_await step;
        co_return QStringLiteral("ok");
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

QCoro::Task<QString> replyText(QCoro::Task<std::optional<HenryResposta>> step) {
    try {
        const std::optional<HenryResposta> r = co_await step;
        co_return r ? r->status + QLatin1Char('|') + r->payload : QStringLiteral("<none>");
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

QStringList records(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1]%2]05/03/2024 08:%3:07]3")
                     .arg(i)
                     .arg(1000 + i)
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
    return lines;
}

HenrySession sessionFor(const FakeHenryClock& clock, const QString& senha = QStringLiteral("580263")) {
    return HenrySession(clock.host(), clock.port(), QStringLiteral("izttxmta"), senha);
}

}  // namespace test_henry_session_detail

class HenrySessionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void authenticatedSessionReadsCountAndListing_data() {
        QTest::addColumn<int>("fatia");
        QTest::addColumn<QByteArray>("lixo");
        QTest::addColumn<bool>("falsoInicio");
        QTest::addColumn<bool>("quebras");
        QTest::addColumn<bool>("semPreenchimento");
        QTest::newRow("plain") << 0 << QByteArray() << false << false << false;
        QTest::newRow("byte by byte") << 1 << QByteArray() << false << false << false;
        QTest::newRow("split in pieces of 7") << 7 << QByteArray() << false << false << false;
        QTest::newRow("junk first") << 0 << QByteArray("\xFF\x10junk") << false << false << false;
        QTest::newRow("false start") << 3 << QByteArray() << true << false << false;
        QTest::newRow("key with line breaks, no padding") << 0 << QByteArray() << false << true << true;
    }
    void authenticatedSessionReadsCountAndListing() {
        QFETCH(int, fatia);
        QFETCH(QByteArray, lixo);
        QFETCH(bool, falsoInicio);
        QFETCH(bool, quebras);
        QFETCH(bool, semPreenchimento);
        test::FakeClock time;
        FakeHenryClock clock;
        clock.registros = test_henry_session_detail::records(3);
        clock.fatia = fatia;
        clock.lixoAntes = lixo;
        clock.falsoInicio = falsoInicio;
        clock.chaveComQuebras = quebras;
        clock.chaveSemPreenchimento = semPreenchimento;
        test::LogCapture log;
        {
            HenrySession session = test_henry_session_detail::sessionFor(clock);
            QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())),
                     QStringLiteral("ok"));
            QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())),
                     QStringLiteral("ok"));
            QVERIFY(session.autenticado());
            QCOMPARE(test::await(test_henry_session_detail::replyText(
                         session.comando(HenryCommands::kQuantidadeRegistros))),
                     QStringLiteral("000|3"));
            const std::optional<HenryResposta> listing =
                test::await(session.comando(HenryCommands::listarRegistrosNsr(3)));
            QVERIFY(listing.has_value());
            const QList<PontoRegistro> punches = HenryRegistrosParser::parseResposta(listing->payload);
            QCOMPARE(punches.size(), 3);
            QCOMPARE(punches.at(2).matriculaPonto.value_or(QString()), QStringLiteral("1003"));
            QCOMPARE(punches.at(2).nsr.value_or(0), 3);
            QCOMPARE(punches.at(2).dataHoraTexto(), QStringLiteral("2024-03-05 08:03:07"));
            session.desconectar();
            QVERIFY(!session.autenticado());
        }
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.fechadasPeloPrograma() == 1; }));
        QCOMPARE(clock.conexoesAbertas(), 0);
        QCOMPARE(clock.loginsRecebidos, QStringList{QStringLiteral("izttxmta]580263")});
        QCOMPARE(clock.comandos.size(), 4);
        QCOMPARE(clock.comandos.at(0), QStringLiteral("RA+00"));
        QVERIFY(clock.comandos.at(1).startsWith(QLatin1String("EA+00+")));
        QCOMPARE(clock.comandos.at(2), QStringLiteral("01+RQ+00+R"));
        QCOMPARE(clock.comandos.at(3), QStringLiteral("01+RR+00+N]3]1"));
        // Neither the password nor the session key reach the log.
        QVERIFY(!log.contains(QStringLiteral("580263")));
    }

    // A clock that floods between commands: what no command asked for is dropped as it comes,
    // the session never holds more than its bound, and the next command reads its own reply.
    void floodingBetweenCommandsIsDropped() {
        test::FakeClock time;
        FakeHenryClock clock;
        clock.registros = test_henry_session_detail::records(2);
        constexpr qint64 kFlood = 24LL * 1024 * 1024;
        clock.inundarAposLogin = kFlood;
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), QStringLiteral("ok"));
        qsizetype held = 0;
        QVERIFY(FakeHenryClock::waitFor(
            [&] {
                held = qMax(held, session.bytesRetidos());
                return session.bytesDescartados() >= kFlood;
            },
            60000));
        QCOMPARE(session.bytesDescartados(), kFlood);
        QCOMPARE(held, qsizetype(0));
        QCOMPARE(test::await(test_henry_session_detail::replyText(
                     session.comando(HenryCommands::kQuantidadeRegistros))),
                 QStringLiteral("000|2"));
        QVERIFY(session.bytesRetidos() <= HenrySession::kBufferMaximo);
    }

    // An encrypted reply is decrypted because the session is encrypted, even when its first
    // bytes happen to read as a plain reply ("01+...").
    void anEncryptedReplyThatLooksPlainIsDecrypted() {
        test::FakeClock time;
        FakeHenryClock clock;
        clock.registros = test_henry_session_detail::records(3);
        clock.ivFixo = QByteArray("01+RQ+000+99999]");
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::replyText(
                     session.comando(HenryCommands::kQuantidadeRegistros))),
                 QStringLiteral("000|3"));
    }

    void clockRefusals_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("error");
        QTest::newRow("RA refused") << "RA"
                                    << "015"
                                    << "580263"
                                    << "Bad state: Falha RA: 015";
        QTest::newRow("EA refused") << "EA"
                                    << "015"
                                    << "580263"
                                    << "Bad state: Falha EA: 015 (00+EA+015)";
        QTest::newRow("wrong password") << ""
                                        << ""
                                        << "123456"
                                        << "Bad state: Falha EA: 009 (00+EA+009)";
    }
    void clockRefusals() {
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(QString, senha);
        QFETCH(QString, error);
        test::FakeClock time;
        FakeHenryClock clock;
        if (!command.isEmpty()) clock.status.insert(command, status);
        HenrySession session = test_henry_session_detail::sessionFor(clock, senha);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), error);
        // Refused, the session stays connected but cannot send commands.
        QVERIFY(session.conectado());
        QVERIFY(!session.autenticado());
        QCOMPARE(test::await(test_henry_session_detail::replyText(
                     session.comando(HenryCommands::kQuantidadeRegistros))),
                 QStringLiteral("Bad state: Sessao nao autenticada."));
    }

    void silentClockTimesOutOnTheClock() {
        test::FakeClock time;
        FakeHenryClock clock;
        clock.comportamento = FakeHenryClock::Comportamento::Silencioso;
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        auto running = test::startTask(test_henry_session_detail::outcome(session.autenticar()));
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.comandos.size() == 1; }));
        time.advance(HenrySession::kTimeoutMs - 1);
        QCoreApplication::processEvents();
        QVERIFY(!running->done);
        time.advance(1);
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, QStringLiteral("Bad state: Falha RA: sem resposta"));
    }

    void silenceAfterTheLoginGivesNoReply() {
        test::FakeClock time;
        FakeHenryClock clock;
        clock.semResposta.insert(QStringLiteral("RQ"));
        clock.registros = test_henry_session_detail::records(2);
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), QStringLiteral("ok"));
        auto running = test::startTask(
            test_henry_session_detail::replyText(session.comando(HenryCommands::kQuantidadeRegistros)));
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.comandos.size() == 3; }));
        // One read at a time.
        QCOMPARE(test::await(test_henry_session_detail::replyText(
                     session.comando(HenryCommands::kQuantidadeRegistros))),
                 QStringLiteral("Bad state: Leitura TCP pendente na sessao Henry."));
        time.advance(HenrySession::kTimeoutMs);
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, QStringLiteral("<none>"));
        // The session goes on after a silent command.
        clock.semResposta.clear();
        QCOMPARE(test::await(test_henry_session_detail::replyText(
                     session.comando(HenryCommands::kQuantidadeRegistros))),
                 QStringLiteral("000|2"));
    }

    void disconnectDuringARead() {
        test::FakeClock time;
        FakeHenryClock clock;
        clock.semResposta.insert(QStringLiteral("RR"));
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), QStringLiteral("ok"));
        auto running = test::startTask(
            test_henry_session_detail::replyText(session.comando(HenryCommands::listarRegistrosNsr(5))));
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.comandos.size() == 3; }));
        session.desconectar();
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, QStringLiteral("<none>"));
        QVERIFY(!session.conectado());
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())),
                 QStringLiteral("Bad state: Socket nao conectado"));
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.conexoesAbertas() == 0; }));
        QCOMPARE(time.pendingTimers(), 0);
    }

    void hangUpEndsTheReadAtOnce() {
        test::FakeClock time;
        FakeHenryClock clock;
        clock.comportamento = FakeHenryClock::Comportamento::DesligarNoComando;
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        // No fake time passes: the end of the stream ends the read.
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())),
                 QStringLiteral("Bad state: Falha RA: sem resposta"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())),
                 QStringLiteral("Bad state: Falha RA: sem resposta"));
    }

    void connectionErrorsReachTheCaller() {
        test::FakeClock time;
        HenrySession session(QStringLiteral("127.0.0.1"), test::closedLoopbackPort(), QStringLiteral("u"),
                             QStringLiteral("p"));
        const QString error = test::await(test_henry_session_detail::outcome(session.conectar()));
        QVERIFY2(error.startsWith(QStringLiteral("Conexão recusada por 127.0.0.1:")), qPrintable(error));
        QVERIFY(!session.conectado());
        QCOMPARE(
            test::await(test_henry_session_detail::replyText(session.comando(QStringLiteral("01+RQ+00+R")))),
            QStringLiteral("Bad state: Sessao nao autenticada."));
    }

    void reconnectingStartsAfresh() {
        test::FakeClock time;
        FakeHenryClock clock;
        HenrySession session = test_henry_session_detail::sessionFor(clock);
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), QStringLiteral("ok"));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.conectar())), QStringLiteral("ok"));
        QVERIFY(!session.autenticado());
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.fechadasPeloPrograma() == 1; }));
        QCOMPARE(test::await(test_henry_session_detail::outcome(session.autenticar())), QStringLiteral("ok"));
        QCOMPARE(clock.conexoes(), 2);
    }
};

VK_TEST_CLASS(HenrySessionTest)
#include "test_henry_session.moc"
