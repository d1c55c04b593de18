/*
 * Drives the Evo clock's HTTP client against a fake web server in the same process, checking both
 * the results it returns and the requests it sends. The first slots call the text and answer
 * readers directly with tables of rows and need no server. The later ones build an EvoClock,
 * register the server's answers, await one or more service calls, then compare the result with the
 * recorded requests. Answers have to be registered before the await, because the requests arrive
 * while it runs. An exchange that completes is expected as logout, login, the operation, logout,
 * so the order of calls is tested as closely as the messages.
 */
#include "core/config/time_clock_factory_defaults.h"
#include "core/http/http_error.h"
#include "services/ponto/evo_http_service.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_evo_http_service_detail {

// The fake clock's web server with this test's login.
struct EvoClock : test::FakeEvoClock {
    // As a member it is built after the FakeEvoClock base and destroyed before it, so it covers
    // the whole body of a test.
    test::FakeClock time;
    void loginOk() { aceitarLogin(); }
    QStringList calls() const { return chamadas(); }
    // The blanks are deliberate input: downloadsTheAfd expects the user name to be sent without
    // them, but the password to keep its trailing blank.
    EvoHttpAcesso acesso() const {
        return EvoHttpAcesso{QStringLiteral("127.0.0.1"), QStringLiteral(" rep "), QStringLiteral("907080 ")};
    }
};

// Joins with CRLF and adds none at the end, so the last record reaches the parser unterminated and
// must still be counted. The text is encoded as UTF-8; aLatinOneFileKeepsItsAccents builds its
// bytes by hand for that reason.
QByteArray afdOf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

QString punchLine(int nsr, const QString& when, const QString& cpf) {
    return test::FakeEvoClock::linhaBatida(nsr, when, cpf);
}

// Builds the failure without any network traffic. Message and cause are separate arguments so that
// a row can put the telling words in either one.
std::exception_ptr httpFailure(http::HttpErrorKind kind, const QString& message, const QString& cause) {
    return std::make_exception_ptr(http::HttpError(kind, {}, message, std::nullopt, {}, cause));
}

}  // namespace test_evo_http_service_detail

using test_evo_http_service_detail::EvoClock;

// QTest runs each private slot as a test; a slot named X_data fills the table first, and X then
// runs once per row, reading the columns by name with QFETCH. Column names and types must
// therefore agree between the two.
class EvoHttpServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void errorTextOfAnAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Both fields are filled, which fixes the priority: "message" wins over "error", and its
        // surrounding blanks are removed.
        QTest::newRow("message") << 401 << QByteArray(R"({"message":" Senha incorreta ","error":"x"})")
                                 << "Senha incorreta";
        QTest::newRow("error") << 400 << QByteArray(R"({"error":"Requisicao invalida"})")
                               << "Requisicao invalida";
        QTest::newRow("status") << 403 << QByteArray(R"({"status":"forbidden"})") << "forbidden";
        // Text saying the panel is in use gets advice appended after a single blank. The next row
        // shows that this depends neither on status 401, nor on the "message" field, nor on letter
        // case.
        QTest::newRow("browser in use")
            << 401 << QByteArray(R"({"message":"Sessao em uso em outro navegador"})")
            << "Sessao em uso em outro navegador Feche o painel web do Evo (http) e tente de novo.";
        QTest::newRow("in use, any case")
            << 409 << QByteArray(R"({"error":"Painel EM USO"})")
            << "Painel EM USO Feche o painel web do Evo (http) e tente de novo.";
        // A body that is not JSON becomes the text itself, trimmed at both ends. The HTML row
        // shows that tags are not stripped.
        QTest::newRow("plain text") << 404 << QByteArray("  Not Found \n") << "Not Found";
        QTest::newRow("html page") << 403 << QByteArray("<html><body>Proibido</body></html>")
                                   << "<html><body>Proibido</body></html>";
        // With no usable field the text falls back to the status number. A field holding only
        // blanks counts as missing, as the next row shows.
        QTest::newRow("empty object") << 401 << QByteArray("{}") << "HTTP 401 ao comunicar com o Evo.";
        QTest::newRow("blank message")
            << 401 << QByteArray(R"({"message":"  "})") << "HTTP 401 ao comunicar com o Evo.";
        QTest::newRow("no body") << 418 << QByteArray() << "HTTP 418 ao comunicar com o Evo.";
        // Status 0 stands for having no status, and is shown as "?" instead of as a number.
        QTest::newRow("no status") << 0 << QByteArray() << "HTTP ? ao comunicar com o Evo.";
    }
    void errorTextOfAnAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(EvoHttpService::textoErroResposta(status, body), text);
    }

    // For a write, HTTP 200 does not settle the outcome: the JSON body can still turn it into a
    // refusal. Successful rows expect an empty mensagem, even where the body carries a text.
    void writeAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("jaCadastrado");
        // Code 23 is a success although the status says "error": the employee is already on the
        // clock, so jaCadastrado is set and callers can tell this from a fresh save. The code is
        // looked at before the status.
        QTest::newRow("already known, number")
            << 200 << QByteArray(R"({"code":23,"status":"error"})") << true << "" << true;
        // The code may also arrive as text with blanks around it; " 23 " has to count the same as
        // the number 23.
        QTest::newRow("already known, text") << 200 << QByteArray(R"({"code":" 23 "})") << true << "" << true;
        // Code 34 keeps the clock's own message and appends the explanation after one blank, with
        // no full stop added between the two.
        QTest::newRow("invented cpf")
            << 200 << QByteArray(R"({"code":34,"status":"error","message":"CPF invalido"})") << false
            << "CPF invalido O REP exige CPF real e valido (nao aceita numeros inventados, mesmo com 11 "
               "digitos "
               "corretos)."
            << false;
        // With neither "message" nor "error" present, "Erro no Evo." takes the place of the
        // clock's text. The status word "ERRO" is not used as the message here.
        QTest::newRow("invented cpf, code as text, no message")
            << 200 << QByteArray(R"({"code":"34","status":"ERRO"})") << false
            << "Erro no Evo. O REP exige CPF real e valido (nao aceita numeros inventados, mesmo com 11 "
               "digitos "
               "corretos)."
            << false;
        // A code without special handling is appended to the text, so 12 with "Memoria cheia"
        // gives "Memoria cheia (codigo Evo: 12)".
        QTest::newRow("other code") << 200
                                    << QByteArray(R"({"code":12,"status":"fail","error":"Memoria cheia"})")
                                    << false << "Memoria cheia (codigo Evo: 12)" << false;
        // The status word is compared without regard to case, and 201 is as good as 200 for a
        // write. Reads are stricter, see readAnswers_data.
        QTest::newRow("status ok") << 201 << QByteArray(R"({"status":"OK","id":5})") << true << "" << false;
        // A true "success" outweighs the message, which on its own would mean a refusal.
        QTest::newRow("success true")
            << 200 << QByteArray(R"({"success":true,"message":"x"})") << true << "" << false;
        // Only the JSON boolean counts. The text "true" is ignored, so the message decides and the
        // write is reported as failed.
        QTest::newRow("success as text is not success")
            << 200 << QByteArray(R"({"success":"true","message":"Falhou"})") << false << "Falhou" << false;
        // A message with no sign of success beside it is taken as a refusal; the same holds for
        // "error" in the next row.
        QTest::newRow("message only") << 200 << QByteArray(R"({"message":" Usuario nao salvo "})") << false
                                      << "Usuario nao salvo" << false;
        QTest::newRow("error only") << 200 << QByteArray(R"({"error":"Sem espaco"})") << false << "Sem espaco"
                                    << false;
        // An object with no code, status, success flag or text is accepted, since nothing in it
        // speaks of a failure. Bodies that are not objects are accepted under a 200 too, as the
        // next two rows show.
        QTest::newRow("nothing to tell") << 200 << QByteArray(R"({"id":3})") << true << "" << false;
        QTest::newRow("not an object") << 200 << QByteArray("OK") << true << "" << false;
        QTest::newRow("list") << 200 << QByteArray("[1]") << true << "" << false;
        // A refused HTTP status makes the write fail, with the same wording rules as in
        // errorTextOfAnAnswer_data.
        QTest::newRow("refused status") << 400 << QByteArray(R"({"message":"Campos obrigatorios"})") << false
                                        << "Campos obrigatorios" << false;
        QTest::newRow("no status") << 0 << QByteArray() << false << "HTTP ? ao comunicar com o Evo." << false;
    }
    void writeAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, mensagem);
        QFETCH(bool, jaCadastrado);
        const EvoHttpResult r = EvoHttpService::lerRespostaEscrita(status, body);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(r.jaCadastrado, jaCadastrado);
    }

    // The text depends on two things: whether the failure looks like a connection cut by the
    // clock, and whether the operation is "enterprise", which has advice of its own. Both advice
    // texts must contain the host that was passed in.
    void connectionWords_data() {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("text");
        const QString enterprise = QStringLiteral(
            "Este Evo reinicia a conexao ao gravar empresa pela API HTTP (limitacao do firmware). Cadastre "
            "em "
            "http://10.0.0.9/ no menu Empresa (usuario rep), ou direto no teclado do REP.");
        const QString closed = QStringLiteral(
            "Conexao encerrada pelo Evo (10.0.0.9). Feche o painel web aberto em outro navegador e tente "
            "novamente.");
        QTest::newRow("enterprise, closed") << "enterprise"
                                            << "Connection closed"
                                            << "" << enterprise;
        // The message alone says nothing about a reset here; only the cause does. Both therefore
        // have to be searched, or this row would fall through to the general failure text.
        QTest::newRow("enterprise, reset in the cause") << "enterprise"
                                                        << "Resultado desconhecido"
                                                        << "Connection reset by peer" << enterprise;
        QTest::newRow("employee, reset") << "employee"
                                         << "Connection reset by peer"
                                         << "" << closed;
        // The Windows socket code for a connection reset by the peer is enough by itself, without
        // the English words, because system error texts can be localized.
        QTest::newRow("config, windows code") << "config"
                                              << "erro 10054"
                                              << "" << closed;
        QTest::newRow("settings, socket exception") << "settings"
                                                    << "SocketException: x"
                                                    << "" << closed;
        // A refused connection was never open, so it must not get the advice about closing the web
        // panel. It keeps its own message behind the general prefix.
        QTest::newRow("other failure") << "employee"
                                       << "Connection refused"
                                       << ""
                                       << "Falha HTTP no Evo: Connection refused";
    }
    void connectionWords() {
        QFETCH(QString, operacao);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        QFETCH(QString, text);
        const std::exception_ptr error =
            test_evo_http_service_detail::httpFailure(http::HttpErrorKind::connectionError, message, cause);
        QCOMPARE(EvoHttpService::mensagemConexao(operacao, QStringLiteral("10.0.0.9"), error), text);
    }

    // The device's own login is used only when both user and password have content after trimming.
    // Otherwise the factory pair replaces both.
    void webLoginOfADevice_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("usuarioUsado");
        QTest::addColumn<QString>("senhaUsada");
        QTest::newRow("the record's, trimmed") << " admin "
                                               << " 1234 "
                                               << "admin"
                                               << "1234";
        // The given user is dropped along with the blank password: "admin" is never combined with
        // the factory password. The next row checks the same for a password without a user.
        QTest::newRow("user without password") << "admin"
                                               << "  "
                                               << "rep"
                                               << "907080";
        QTest::newRow("password without user") << ""
                                               << "1234"
                                               << "rep"
                                               << "907080";
    }
    void webLoginOfADevice() {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, usuarioUsado);
        QFETCH(QString, senhaUsada);
        // The fallback rows compare against the factory values, so these are reset first to keep
        // the result independent of tests that ran earlier.
        TimeClockFactoryDefaults::resetForTests();
        // The extra parentheses keep the comma inside the braces from being read as a separator
        // between macro arguments.
        QCOMPARE(EvoHttpService::credenciaisWebDispositivo(usuario, senha),
                 (EvoCredenciais{usuarioUsado, senhaUsada}));
    }

    void downloadsTheAfd() {
        EvoClock evo;
        evo.loginOk();
        // The second line holds the employee's name and CPF; the last two are punches with that
        // same CPF and no name. Only punches become registros, so four lines give two records, and
        // each name has to be looked up through the CPF.
        const QStringList lines{
            QStringLiteral("000000000100000000000000000000000EMPRESA"),
            QStringLiteral("000000002"
                           "5"
                           "2024-03-01T07:00:00-0300"
                           "I"
                           "12345678901"
                           " Jos\u00e9 Ara\u00fajo 1"),
            test_evo_http_service_detail::punchLine(3, QStringLiteral("2024-03-05T08:00:00+0000"),
                                                    QStringLiteral("12345678901")),
            test_evo_http_service_detail::punchLine(4, QStringLiteral("2024-03-05T12:00:00+0000"),
                                                    QStringLiteral("12345678901"))};
        // The handler holds lines by reference, so lines must stay alive and unchanged until the
        // await below has finished.
        evo.server.on("GET", "/download_eventos", [&](const RecordedRequest&) {
            return FakeResponse{200, test_evo_http_service_detail::afdOf(lines), "text/plain"};
        });
        const EvoHttpImportResult r = test::await(EvoHttpService::importarRegistros(evo.acesso()));
        QVERIFY(r.sucesso());
        QCOMPARE(r.mensagem, QString());
        QCOMPARE(r.registros.size(), 2);
        // The name comes from the employee line, without its leading blank and without the " 1"
        // that follows it.
        QCOMPARE(r.registros.at(0).nomeFuncionario.value_or(QString()),
                 QStringLiteral("Jos\u00e9 Ara\u00fajo"));
        // The time is kept as written, with no shift to the local zone: 12:00:00 at +0000 stays
        // 12:00:00.
        QCOMPARE(r.registros.at(1).dataHoraTexto(), QStringLiteral("2024-03-05 12:00:00"));
        QCOMPARE(evo.calls(), (QStringList{"POST /api/logout", "POST /api/login", "GET /download_eventos",
                                           "POST /api/logout"}));
        // Index 1, because the opening logout is request 0. The download is at index 2 for the
        // same reason.
        const RecordedRequest login = evo.server.requests.at(1);
        // Comparing the raw text also fixes the order of the keys. The user name has lost its
        // blanks while the password still has its trailing one.
        QCOMPARE(
            QString::fromUtf8(login.body),
            QStringLiteral(R"({"username":"rep","password":"907080 ","browser_id":"varkendal_4c4c-aa01"})"));
        QCOMPARE(login.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(login.header("Accept"), QByteArray("application/json, text/plain, */*"));
        // No token exists before the login has answered, so this request must not carry one.
        QVERIFY(!login.hasHeader("Authorization"));
        const RecordedRequest download = evo.server.requests.at(2);
        // The token is sent twice, as a bearer header and as the jwt cookie; both forms have to be
        // kept.
        QCOMPARE(download.header("Authorization"), QByteArray("Bearer tk-1"));
        QCOMPARE(download.header("Cookie"), QByteArray("jwt=tk-1"));
        QCOMPARE(download.header("Accept"), QByteArray("text/plain, application/json, */*"));
        // Only the clock's own headers: nothing of the company server's session.
        for (const auto& [name, value] : download.headers)
            QVERIFY2(!name.toLower().startsWith("x-"), name.constData());
    }

    void aLatinOneFileKeepsItsAccents() {
        EvoClock evo;
        evo.loginOk();
        // The byte E3 followed by "o" is not valid UTF-8, so decoding the file as UTF-8 would lose
        // the accent, and it has to be read as Latin-1. The escape ends before the "o" because "o"
        // is not a hexadecimal digit; a letter from a to f there would be swallowed by it.
        QByteArray afd = QByteArray("000000002") + "5" + "2024-03-01T07:00:00-0300" + "I" + "12345678901" +
                         " Jo\xe3o 1\r\n";
        afd += test_evo_http_service_detail::punchLine(3, QStringLiteral("2024-03-05T08:00:00+0000"),
                                                       QStringLiteral("12345678901"))
                   .toLatin1();
        evo.server.on("GET", "/download_eventos", [afd](const RecordedRequest&) {
            return FakeResponse{200, afd, "text/plain"};
        });
        const EvoHttpImportResult r = test::await(EvoHttpService::importarRegistros(evo.acesso()));
        QCOMPARE(r.registros.size(), 1);
        QCOMPARE(r.registros.at(0).nomeFuncionario.value_or(QString()), QStringLiteral("Jo\u00e3o"));
    }

    // The calls column shows how far the exchange went. Without a token there is nothing to
    // download and no closing logout; once the login has succeeded, the closing logout follows
    // even if the download fails.
    void importFailures_data() {
        QTest::addColumn<int>("loginStatus");
        QTest::addColumn<QByteArray>("loginBody");
        QTest::addColumn<QString>("download");  // how the download is answered
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("calls");
        const QStringList loginOnly{"POST /api/logout", "POST /api/login"};
        const QStringList all{"POST /api/logout", "POST /api/login", "GET /download_eventos",
                              "POST /api/logout"};
        QTest::newRow("browser in use")
            << 401 << QByteArray(R"({"message":"Sessao em uso em outro navegador"})") << "afd"
            << "Sessao em uso em outro navegador Feche o painel web do Evo (http) e tente de novo."
            << loginOnly;
        // A token made of blanks counts as no token, although the login answered 200.
        QTest::newRow("empty token") << 200 << QByteArray(R"({"token":" "})") << "afd"
                                     << "Login web do Evo nao retornou token." << loginOnly;
        // A 200 that is not a JSON object is a failed login, and its body is shown as the message.
        // The list in the next row fails the same way, even though it has a token inside.
        QTest::newRow("login answer not json") << 200 << QByteArray("<html>Login</html>") << "afd"
                                               << "<html>Login</html>" << loginOnly;
        QTest::newRow("login as a list") << 200 << QByteArray(R"([{"token":"x"}])") << "afd"
                                         << R"([{"token":"x"}])" << loginOnly;
        // The body's message is ignored for a server error and only the status is reported, unlike
        // the 401 above, whose text reaches the user. The download rows for 404 and 500 show the
        // same split.
        QTest::newRow("login server error") << 500 << QByteArray(R"({"message":"x"})") << "afd"
                                            << "Falha HTTP no Evo: HTTP 500" << loginOnly;
        // A file without punches is reported as a failure with its own text, not as a success with
        // an empty list.
        QTest::newRow("no punch") << 200 << QByteArray(R"({"token":"t"})") << "empty"
                                  << "Nenhuma batida encontrada no AFD exportado pelo Evo." << all;
        QTest::newRow("download refused") << 200 << QByteArray(R"({"token":"t"})") << "404"
                                          << "Arquivo indisponivel" << all;
        QTest::newRow("download server error") << 200 << QByteArray(R"({"token":"t"})") << "500"
                                               << "Falha HTTP no Evo: HTTP 500" << all;
    }
    void importFailures() {
        QFETCH(int, loginStatus);
        QFETCH(QByteArray, loginBody);
        QFETCH(QString, download);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, calls);
        EvoClock evo;
        // Takes the place of loginOk(), so that the row decides how the login is answered.
        evo.server.on("POST", "/api/login", [loginStatus, loginBody](const RecordedRequest&) {
            return FakeResponse::guessed(loginStatus, loginBody);
        });
        evo.server.on("GET", "/download_eventos", [download](const RecordedRequest&) {
            if (download == QLatin1String("empty")) return FakeResponse{200, "", "text/plain"};
            if (download == QLatin1String("404"))
                return FakeResponse{404, "Arquivo indisponivel\n", "text/plain"};
            if (download == QLatin1String("500")) return FakeResponse{500, "falha", "text/plain"};
            // This punch is valid on purpose. The "afd" rows must stop at the login, so if one
            // went on to download, the import would succeed and the test would fail.
            return FakeResponse{200,
                                "0000000013"
                                "2024-03-05T08:00:00+0000"
                                "12345678901",
                                "text/plain"};
        });
        const EvoHttpImportResult r = test::await(EvoHttpService::importarRegistros(evo.acesso()));
        QVERIFY(!r.sucesso());
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(evo.calls(), calls);
    }

    // A download cut off halfway is a failure, but the session is already open, so the logout must
    // still be sent. The operations in resetByTheClock behave differently and end without one.
    void aDroppedDownloadStillLogsOut() {
        EvoClock evo;
        evo.loginOk();
        evo.server.on("GET", "/download_eventos", [](const RecordedRequest&) {
            FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        const EvoHttpImportResult r = test::await(EvoHttpService::importarRegistros(evo.acesso()));
        QVERIFY(!r.sucesso());
        // Only the prefix is compared, since the rest is the network layer's own wording.
        QVERIFY2(r.mensagem.startsWith(QStringLiteral("Falha HTTP no Evo: ")), qPrintable(r.mensagem));
        QCOMPARE(evo.calls().last(), QStringLiteral("POST /api/logout"));
        // The last logout has to name the session it closes. The first one is sent before any
        // token exists, so it would not prove this.
        QCOMPARE(evo.server.requestsTo("POST", "/api/logout").last().header("Authorization"),
                 QByteArray("Bearer tk-1"));
    }

    // Blanks alone count as a missing password. The check comes before any traffic, so not even
    // the opening logout is sent, and it holds for the import and for the reads alike.
    void blankLoginSendsNothing() {
        EvoClock evo;
        EvoHttpAcesso acesso = evo.acesso();
        acesso.senha = QStringLiteral("   ");
        const EvoHttpImportResult r = test::await(EvoHttpService::importarRegistros(acesso));
        QCOMPARE(r.mensagem, QStringLiteral("Informe usuario e senha web do Evo."));
        const EvoHttpResult e = test::await(EvoHttpService::obterEmpresa(acesso));
        QCOMPARE(e.mensagem, QStringLiteral("Informe usuario e senha web do Evo."));
        QVERIFY(evo.server.requests.isEmpty());
    }

    void unreachableClock() {
        EvoClock evo;
        // Sends the service to a port where nothing listens, in place of the fake server's. The
        // login is left unregistered because no request can arrive.
        EvoHttpService::setPortaWebForTests(test::closedLoopbackPort());
        const EvoHttpImportResult r = test::await(EvoHttpService::importarRegistros(evo.acesso()));
        QVERIFY2(r.mensagem.startsWith(QStringLiteral("Falha HTTP no Evo: ")), qPrintable(r.mensagem));
        const EvoHttpResult e = test::await(EvoHttpService::obterConfigRep(evo.acesso()));
        QVERIFY2(e.mensagem.startsWith(QStringLiteral("Falha HTTP no Evo: ")), qPrintable(e.mensagem));
    }

    void sendsAnEmployee_data() {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("matricula");
        QTest::addColumn<bool>("verifyBio");
        QTest::addColumn<QString>("body");
        // Only the digits are kept: "123.456.789-01" becomes "12345678901" and "MAT-0042" becomes
        // "0042". The reference stays text, so its leading zeros survive.
        QTest::newRow("punctuated cpf, registration number")
            << "123.456.789-01"
            << "MAT-0042" << true
            << R"({"username":"Jose da Silva","cpf":"12345678901","firstReference":"0042",)"
               R"("secondReference":"","verifyBio":true,"password":"618427"})";
        // Without a registration number the CPF fills firstReference, so that field is not left
        // empty.
        QTest::newRow("no registration number") << "12345678901"
                                                << "" << false
                                                << R"({"username":"Jose da Silva","cpf":"12345678901",)"
                                                   R"("firstReference":"12345678901","secondReference":"",)"
                                                   R"("verifyBio":false,"password":"618427"})";
    }
    void sendsAnEmployee() {
        QFETCH(QString, cpf);
        QFETCH(QString, matricula);
        QFETCH(bool, verifyBio);
        QFETCH(QString, body);
        EvoClock evo;
        evo.loginOk();
        evo.server.onJson("POST", "/api/employees/save", 200, R"({"status":"success"})");
        // The name is passed with blanks around it and expected without them. No password is
        // passed: the one in the expected body is supplied by the service.
        const EvoHttpResult r = test::await(EvoHttpService::salvarColaborador(
            evo.acesso(), cpf, matricula, QStringLiteral(" Jose da Silva "), verifyBio));
        QVERIFY(r.ok);
        QCOMPARE(evo.calls(), (QStringList{"POST /api/logout", "POST /api/login", "POST /api/employees/save",
                                           "POST /api/logout"}));
        const RecordedRequest save = evo.server.requests.at(2);
        QCOMPARE(QString::fromUtf8(save.body), body);
        QCOMPARE(save.header("Authorization"), QByteArray("Bearer tk-1"));
        QCOMPARE(save.header("Accept"), QByteArray("application/json, */*"));
    }

    // A CPF needs exactly 11 digits, so the rows sit just below and just above that, plus the
    // empty text. No login is registered, because the check has to come before the first request.
    void anInvalidCpfSendsNothing_data() {
        QTest::addColumn<QString>("cpf");
        QTest::newRow("10 digits") << "1234567890";
        QTest::newRow("12 digits") << "123456789012";
        QTest::newRow("empty") << "";
    }
    void anInvalidCpfSendsNothing() {
        QFETCH(QString, cpf);
        EvoClock evo;
        const EvoHttpResult r = test::await(
            EvoHttpService::salvarColaborador(evo.acesso(), cpf, QString(), QStringLiteral("Ana"), false));
        QCOMPARE(r.ok, false);
        QCOMPARE(r.mensagem, QStringLiteral("CPF invalido para o REP."));
        QVERIFY(evo.server.requests.isEmpty());
    }

    void anEmployeeTheClockRefuses() {
        EvoClock evo;
        evo.loginOk();
        // The refusal comes inside an HTTP 200, so it is the code in the body that makes r.ok
        // false.
        evo.server.onJson("POST", "/api/employees/save", 200,
                          R"({"code":34,"status":"error","message":"CPF"})");
        const EvoHttpResult r = test::await(EvoHttpService::salvarColaborador(
            evo.acesso(), QStringLiteral("11122233344"), {}, QStringLiteral("Ana"), false));
        QVERIFY(!r.ok);
        QVERIFY(r.mensagem.endsWith(
            QStringLiteral("(nao aceita numeros inventados, mesmo com 11 digitos corretos).")));
        // The session is freed after a refusal as well.
        QCOMPARE(evo.calls().last(), QStringLiteral("POST /api/logout"));
    }

    // Reading and writing share one path and differ only in the HTTP method. Each call below opens
    // and closes a session of its own.
    void theEmployerRecord() {
        EvoClock evo;
        evo.loginOk();
        evo.server.onJson("GET", "/api/enterprise", 200,
                          R"({"social_reason":"Sucata Ltda","doc_number":"1"})");
        evo.server.onJson("POST", "/api/enterprise", 200, R"({"status":"ok"})");
        const EvoHttpResult read = test::await(EvoHttpService::obterEmpresa(evo.acesso()));
        // QVERIFY leaves the slot when it fails, so read.empresa is not dereferenced after a
        // failed read.
        QVERIFY(read.ok);
        QCOMPARE(read.empresa->razaoSocial.value_or(QString()), QStringLiteral("Sucata Ltda"));
        PontoEmpresaRep empresa;
        empresa.razaoSocial = QStringLiteral(" Sucata Ltda ");
        empresa.documento = QStringLiteral("12.345.678/0001-90");
        // The extra number is left empty to check its padding: the clock is sent a run of blanks
        // for it, while the unset place goes out as an empty text.
        empresa.numeroExtra = QString();
        const EvoHttpResult saved = test::await(EvoHttpService::salvarEmpresa(empresa, evo.acesso()));
        QVERIFY(saved.ok);
        // The document loses its punctuation, so "12.345.678/0001-90" is sent as "12345678000190",
        // and the company name is trimmed. The blanks inside extra_number are part of the
        // comparison.
        QCOMPARE(QString::fromUtf8(evo.server.requestsTo("POST", "/api/enterprise").first().body),
                 QStringLiteral(
                     R"({"social_reason":"Sucata Ltda","place":"","doc_type":"cnpj",)"
                     R"("doc_number":"12345678000190","extra_type":"cno","extra_number":"              "})"));
    }

    // The operation column serves three purposes: it names the route that drops the connection,
    // selects the service call, and is the last request expected.
    void resetByTheClock_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("mensagem");
        const QString enterprise = QStringLiteral(
            "Este Evo reinicia a conexao ao gravar empresa pela API HTTP (limitacao do firmware). Cadastre "
            "em "
            "http://127.0.0.1/ no menu Empresa (usuario rep), ou direto no teclado do REP.");
        QTest::newRow("employer write") << "POST /api/enterprise" << enterprise;
        // Reading gives the advice about writing as well, because the text is chosen by the kind
        // of operation and not by the HTTP method.
        QTest::newRow("employer read") << "GET /api/enterprise" << enterprise;
        QTest::newRow("employee write")
            << "POST /api/employees/save"
            << "Conexao encerrada pelo Evo (127.0.0.1). Feche o painel web aberto em outro navegador e tente "
               "novamente.";
    }
    void resetByTheClock() {
        QFETCH(QString, operation);
        QFETCH(QString, mensagem);
        EvoClock evo;
        evo.loginOk();
        const QStringList parts = operation.split(QLatin1Char(' '));
        // Only this route drops the connection. The login before it works, so the failure falls in
        // the middle of an open session.
        evo.server.on(parts.at(0), parts.at(1), [](const RecordedRequest&) {
            FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        EvoHttpResult r;
        // An empty record is enough: it is not rejected beforehand, and the request goes out and
        // meets the dropped connection.
        if (operation == QLatin1String("POST /api/enterprise"))
            r = test::await(EvoHttpService::salvarEmpresa(PontoEmpresaRep(), evo.acesso()));
        else if (operation == QLatin1String("GET /api/enterprise"))
            r = test::await(EvoHttpService::obterEmpresa(evo.acesso()));
        else
            r = test::await(EvoHttpService::salvarColaborador(evo.acesso(), QStringLiteral("12345678901"), {},
                                                              QStringLiteral("Ana"), false));
        QVERIFY(!r.ok);
        QCOMPARE(r.mensagem, mensagem);
        // No logout after a failure of the connection.
        QCOMPARE(evo.calls().last(), operation);
    }

    // A read succeeds only with status 200 and a JSON object. Unlike a write, it has to bring
    // data, so a list or a 201 that a write would accept is a failure here.
    void readAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("object") << 200 << QByteArray(R"({"checkbox_verif_bio":true})") << true << "";
        // The body has none of the known text fields, so the message falls back to the status.
        QTest::newRow("created is not read")
            << 201 << QByteArray(R"({"a":1})") << false << "HTTP 201 ao comunicar com o Evo.";
        QTest::newRow("list") << 200 << QByteArray("[]") << false << "[]";
        QTest::newRow("refused") << 401 << QByteArray(R"({"message":"Sessao expirada"})") << false
                                 << "Sessao expirada";
    }
    void readAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, mensagem);
        EvoClock evo;
        evo.loginOk();
        evo.server.on("GET", "/api/config",
                      [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        const EvoHttpResult r = test::await(EvoHttpService::obterConfigRep(evo.acesso()));
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.mensagem, mensagem);
        // modo is filled exactly when the read succeeded, so callers must check ok before using
        // it.
        QCOMPARE(r.modo.has_value(), ok);
    }

    // The clock has a single switch for four modes: only facialSenha turns it on, and the other
    // three send the same body. The mode therefore cannot be recovered in full from what is sent.
    void setsTheRegistrationMode_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("body");
        QTest::newRow("face and password")
            << int(PontoModoRegistroRep::facialSenha) << R"({"type":"general","checkbox_verif_bio":true})";
        QTest::newRow("face") << int(PontoModoRegistroRep::facial)
                              << R"({"type":"general","checkbox_verif_bio":false})";
        QTest::newRow("face or password")
            << int(PontoModoRegistroRep::facialOuSenha) << R"({"type":"general","checkbox_verif_bio":false})";
        QTest::newRow("password") << int(PontoModoRegistroRep::senha)
                                  << R"({"type":"general","checkbox_verif_bio":false})";
    }
    void setsTheRegistrationMode() {
        QFETCH(int, modo);
        QFETCH(QString, body);
        EvoClock evo;
        evo.loginOk();
        evo.server.onJson("POST", "/api/settings", 200, R"({"status":"ok"})");
        // The table holds the mode as an int, a type QTest columns know without registration, so
        // it is cast back to the enum and wrapped again here.
        const EvoHttpResult r = test::await(EvoHttpService::aplicarModoRegistroRep(
            evo.acesso(), PontoModoRegistroRep(static_cast<PontoModoRegistroRep::Value>(modo))));
        QVERIFY(r.ok);
        QCOMPARE(QString::fromUtf8(evo.server.requestsTo("POST", "/api/settings").first().body), body);
    }
};

// The moc output is included after this because a class with Q_OBJECT defined in a source file
// needs it in the same file, below the full class definition.
VK_TEST_CLASS(EvoHttpServiceTest)
#include "test_evo_http_service.moc"
