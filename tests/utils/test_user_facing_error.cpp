/*
 * Pins down the sentence a user sees for a given failure, whatever form the failure arrives in:
 * plain text, bare code, exception, client error, QVariant or decoded API body. Most slots are
 * tables comparing the result with an exact sentence, so changing a wording means changing it here
 * too. Together the rows fix an order of precedence: what the server's body says, then the error's
 * own message, then its cause or kind, and at last the fallback. Technical text must never come
 * through, while a sentence already fit for a reader must pass unchanged. Two rows run the real
 * HTTP client over loopback, and the last slot checks the rewriting of a client error.
 */
#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_api_server.h"
#include "support/test_registry.h"
#include "utils/user_facing_error.h"

#include <QTest>

#include <stdexcept>

using namespace vk;
using vk::http::HttpError;
using vk::http::HttpErrorKind;

// Lets the enum be a column type in addColumn and QFETCH. The macro must stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(vk::http::HttpErrorKind)

namespace {

// Expected when nothing better is known and the caller gave no fallback of its own. The
// comparisons are exact, so the missing accents in this and the other constants matter.
const QString kFallback = QStringLiteral("Nao foi possivel concluir. Tente de novo.");
// Shared by refused connections, failed lookups and time-outs of the client: the user's remedy is
// the same for all of them.
const QString kNoConnection =
    QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo.");
const QString kSessionExpired = QStringLiteral("Sessao expirada. Faca login de novo.");
// For failures where some answer or protocol exchange went wrong, such as a bare HTTP status, as
// opposed to no connection at all.
const QString kServerTalk = QStringLiteral("Nao foi possivel falar com o sistema. Tente de novo.");
const QString kCaixaFechado = QStringLiteral("Abra o caixa antes de continuar.");
const QString kInvalidData = QStringLiteral("Dados incompletos ou invalidos. Tente de novo.");
const QString kUnavailable =
    QStringLiteral("Sistema temporariamente indisponivel. Tente de novo em alguns segundos.");
// Covers a failed handshake and a refused certificate whose reason is unknown.
const QString kInsecure = QStringLiteral("Nao foi possivel conectar com seguranca. Tente de novo.");

// A sentence that reads like a message, exactly `length` characters long.
QString sentenceOfLength(int length) {
    // The opening has 12 characters, so a length of 180 adds 168 letters. The length must be at
    // least 12, or the result is longer than asked for.
    const QString start = QStringLiteral("Texto longo ");
    return start + QString(length - start.size(), QLatin1Char('e'));
}

// Builds the client errors of most slots, with a fixed method and path so that a test can check
// they survive. The body decides whether there is a response at all: none means no answer arrived,
// while an empty QByteArray means an answer without content.
HttpError clientError(HttpErrorKind kind, const QString& message, std::optional<QByteArray> body = {},
                      int status = 400, std::exception_ptr cause = {}, const QString& causeText = {}) {
    std::optional<http::HttpResponse> response;
    if (body) {
        http::HttpResponse r;
        // The status is used only along with a body. Calls that pass {} and 0 therefore give an
        // error without a response, not one with status 0.
        r.statusCode = status;
        r.body = *body;
        response = r;
    }
    http::RequestOptions request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/api/pedidos");
    // The cause object and its text are passed separately, so a test can supply the network
    // layer's words without any exception behind them.
    return HttpError(kind, request, message, response, cause, causeText);
}

}  // namespace

// Keeps no members and needs no setup: every slot builds its own errors, so slots and rows can run
// alone or in any order.
class UserFacingErrorTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Rows for the plain text form, where there is no kind or response to help and the words alone
    // decide.
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refusal sentence unchanged") << QStringLiteral("Gravação cancelada pelo usuário.")
                                                    << QStringLiteral("Gravação cancelada pelo usuário.");
        // The text names an internal path, so the row also shows that recognised wording is
        // replaced as a whole and not just stripped of its prefix.
        QTest::newRow("session guard state error")
            << QStringLiteral("Bad state: Session token required for /api/pedidos") << kSessionExpired;
        QTest::newRow("bad state in other letter case")
            << QStringLiteral("BAD STATE:   Session token required for /x") << kSessionExpired;
        // The prefix goes together with all blanks after it, and the rest is then judged as if it
        // had come alone: shown when it reads like a sentence, looked up when it is a code, as two
        // rows further down.
        QTest::newRow("exception prefix, friendly rest")
            << QStringLiteral("Exception:   Caixa sem saldo para hoje.")
            << QStringLiteral("Caixa sem saldo para hoje.");
        QTest::newRow("state error prefix")
            << QStringLiteral("StateError: Sem caixa aberto.") << QStringLiteral("Sem caixa aberto.");
        QTest::newRow("exception prefix, code")
            << QStringLiteral("Exception: caixa_fechado") << kCaixaFechado;
        QTest::newRow("client error prefix, code")
            << QStringLiteral("HttpError [badResponse]: caixa_fechado") << kCaixaFechado;
        // Codes are matched without outer blanks and letter case, so a sender's spelling does not
        // matter.
        QTest::newRow("code trimmed and lower-cased") << QStringLiteral("  CAIXA_FECHADO  ") << kCaixaFechado;
        QTest::newRow("code with blanks") << QStringLiteral("Session token is mandatory") << kSessionExpired;
        QTest::newRow("accented code") << QStringLiteral("Payload Inválido") << kInvalidData;
        // The same code after its UTF-8 bytes were read as Latin-1: the two bytes of "á" show up
        // as "Ã¡", and lower-casing turns the first into "ã". It must still be recognised.
        QTest::newRow("misread accented code") << QStringLiteral("payload invã¡lido") << kInvalidData;
        QTest::newRow("accented tenant code")
            << QStringLiteral("codigo_cliente é obrigatório")
            << QStringLiteral("Empresa nao identificada. Faca login de novo.");
        QTest::newRow("accented login code") << QStringLiteral("Usuario e senha são obrigatórios")
                                             << QStringLiteral("Informe usuario e senha.");
        // No such code is listed as a whole; the fragment "payload" inside it is enough. The next
        // row does the same with "postgres".
        QTest::newRow("code containing payload") << QStringLiteral("erro_payload_x") << kInvalidData;
        QTest::newRow("code containing postgres")
            << QStringLiteral("postgres connection lost") << kUnavailable;
        // A time-out named by its exception type gives the fallback. This differs from the code
        // "timeout", which has a sentence of its own, and from Qt's "Socket operation timed out",
        // which reads as no connection.
        QTest::newRow("timeout exception type")
            << QStringLiteral("TimeoutException after 0:00:10.000000: Future not completed") << kFallback;
        QTest::newRow("socket refused")
            << QStringLiteral("SocketException: Connection refused (OS Error)") << kNoConnection;
        QTest::newRow("host lookup") << QStringLiteral("Failed host lookup: 'api.exemplo'") << kNoConnection;
        // The text also contains "Exception", which would lead to the general fallback. The
        // handshake rule has to win so that the user learns the connection was not secure.
        QTest::newRow("handshake before exception rule")
            << QStringLiteral("HandshakeException: Handshake error in client") << kInsecure;
        QTest::newRow("sessao and expir")
            << QStringLiteral("A sessao expirou, entre novamente") << kSessionExpired;
        QTest::newRow("machine id")
            << QStringLiteral("machineId ausente")
            << QStringLiteral("Nao foi possivel identificar este aparelho. Feche o app e abra de novo.");
        QTest::newRow("sqlstate") << QStringLiteral("SQLSTATE 23505 duplicate") << kUnavailable;
        QTest::newRow("permission") << QStringLiteral("Permission denied for table x")
                                    << QStringLiteral("Voce nao tem permissao para esta acao.");
        QTest::newRow("printer") << QStringLiteral("Falha ao enviar bytes ESC/POS")
                                 << QStringLiteral(
                                        "Nao foi possivel imprimir. Confira se a impressora esta ligada e "
                                        "configurada.");
        QTest::newRow("geocode") << QStringLiteral("Nao deu para geocodificar")
                                 << QStringLiteral("Nao foi possivel localizar o endereco no mapa.");
        // This row and the next six mark out when a number counts as an HTTP status. "Erro 500"
        // and "Falha 404" do, because a three-digit number stands beside a word for failure. "Erro
        // 5000" has four digits and "Pedido 500 salvo." has no such word, so both are shown as
        // they are; an order number must not be taken for a server fault.
        QTest::newRow("http with blank") << QStringLiteral("HTTP 502 Bad Gateway") << kServerTalk;
        QTest::newRow("statuscode word") << QStringLiteral("Resposta com statusCode 418") << kServerTalk;
        QTest::newRow("500 with erro") << QStringLiteral("Erro 500 no servidor") << kServerTalk;
        QTest::newRow("404 with falha") << QStringLiteral("Falha 404 ao buscar") << kServerTalk;
        QTest::newRow("four digits are no status")
            << QStringLiteral("Erro 5000 no servidor") << QStringLiteral("Erro 5000 no servidor");
        QTest::newRow("status without erro")
            << QStringLiteral("Pedido 500 salvo.") << QStringLiteral("Pedido 500 salvo.");
        // An identifier no table knows must not reach the screen, so it gives way to the fallback.
        // The next row treats a lone word the same way, even though it is ordinary Portuguese.
        QTest::newRow("unknown bare code") << QStringLiteral("erro_desconhecido_xyz") << kFallback;
        QTest::newRow("bare word") << QStringLiteral("falhou") << kFallback;
        // From here to the traceback row, each text holds a mark of program internals, such as a
        // type name, a stack frame or braces. One mark hides the whole text.
        QTest::newRow("client type name") << QStringLiteral("Algo HttpError aconteceu") << kFallback;
        QTest::newRow("stack overflow") << QStringLiteral("StackOverflowError") << kFallback;
        QTest::newRow("null check") << QStringLiteral("Null check operator used on a null value")
                                    << kFallback;
        // Starts like a readable sentence; the frame at its end is what disqualifies it.
        QTest::newRow("stack frame") << QStringLiteral("Falhou at Foo.bar (file.dart:12)") << kFallback;
        QTest::newRow("braces") << QStringLiteral("{\"x\": 1}") << kFallback;
        QTest::newRow("traceback") << QStringLiteral("Traceback (most recent call last)") << kFallback;
        // An empty text and one of blanks only count as nothing said, and the user still gets a
        // sentence.
        QTest::newRow("empty") << QString() << kFallback;
        QTest::newRow("blanks") << QStringLiteral("   ") << kFallback;
        // The limit is inclusive: 180 characters are still shown, 181 are too long and give the
        // fallback. Nothing is cut short.
        QTest::newRow("180 characters shown") << sentenceOfLength(180) << sentenceOfLength(180);
        QTest::newRow("181 characters hidden") << sentenceOfLength(181) << kFallback;
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Called without a fallback, so unresolved texts must end in kFallback.
        QCOMPARE(userFacingError(text), expected);
    }

    void codes_data() {
        // The code lookup by itself, which answers none for an unknown code where the text form
        // would answer the fallback. That lets a caller go on to other sources before giving up.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");  // empty: none
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks") << QStringLiteral("  ") << QString();
        QTest::newRow("unauthorized mixed case") << QStringLiteral(" Unauthorized ") << kSessionExpired;
        QTest::newRow("invalid token")
            << QStringLiteral("invalid_token") << QStringLiteral("Sessao invalida. Faca login de novo.");
        QTest::newRow("financial lock") << QStringLiteral("pedido_financeiro_imutavel")
                                        << QStringLiteral(
                                               "Este pedido ja tem movimento financeiro. Estorne no "
                                               "caixa/extrato antes de editar ou excluir.");
        QTest::newRow("rate limited") << QStringLiteral("rate_limited")
                                      << QStringLiteral("Muitas tentativas. Aguarde e tente de novo.");
        QTest::newRow("network error") << QStringLiteral("network_error") << kNoConnection;
        QTest::newRow("timeout") << QStringLiteral("timeout")
                                 << QStringLiteral("A operacao demorou demais. Tente de novo.");
        QTest::newRow("service unavailable") << QStringLiteral("SERVICE_UNAVAILABLE") << kUnavailable;
        // Fragments count in the lookup as well, even with words on both sides.
        QTest::newRow("contains payload") << QStringLiteral("meu payload ruim") << kInvalidData;
        QTest::newRow("contains postgres") << QStringLiteral("xpostgresx") << kUnavailable;
        // Shares its first word with the known caixa_fechado; a common beginning is not enough for
        // a match.
        QTest::newRow("unknown") << QStringLiteral("caixa_inexistente") << QString();
    }
    void codes() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // none and an empty sentence look alike after value_or, so a row expecting an empty text
        // accepts either.
        QCOMPARE(userFacingErrorCode(code).value_or(QString()), expected);
    }

    // Answers of the server, and what the client error's kind and message add.
    void clientErrors_data() {
        // Whether there was a response needs its own column, because an empty body in the table
        // cannot tell "no answer" from "an answer without content".
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("hasResponse");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The typed parameters turn each literal into the type its column expects. Streamed
        // directly, a string literal would be stored as QString and would not fit the QByteArray
        // column.
        const auto row = [](const char* name, HttpErrorKind kind, const QString& message, bool hasResponse,
                            const QByteArray& body, const QString& expected) {
            QTest::newRow(name) << kind << message << hasResponse << body << expected;
        };
        using K = HttpErrorKind;
        // Taken alone this text leads to kServerTalk, since it joins a status number with "erro".
        // A row that passes it and expects another sentence therefore proves that the body was
        // heard first.
        const QString raw = QStringLiteral("Resposta 400 com erro");
        row("body code, bad response", K::badResponse, raw, true, "{\"error\":\"caixa_fechado\"}",
            kCaixaFechado);
        // The kind alone would say there is no connection. An answer did arrive, so its code
        // decides.
        row("body code, whatever the kind", K::receiveTimeout, QString(), true,
            "{\"error\":\"caixa_fechado\"}", kCaixaFechado);
        row("body erro spelling", K::badResponse, raw, true, "{\"erro\":\"estoque_insuficiente\"}",
            QStringLiteral("Estoque insuficiente para esta operacao."));
        row("body plain sentence", K::badResponse, raw, true, "{\"message\":\"Pedido salvo em parte.\"}",
            QStringLiteral("Pedido salvo em parte."));
        row("body too many requests", K::badResponse, raw, true,
            "{\"message\":\"Too many requests\",\"error\":\"too_many_requests\"}",
            QStringLiteral("Muitas tentativas. Aguarde e tente de novo."));
        // The message field is looked up as a code too, before it is considered as a sentence.
        row("body message is a code", K::badResponse, raw, true,
            "{\"message\":\"session token is mandatory\"}", kSessionExpired);
        // The English message is not fit for the user, so the code in the error field speaks
        // instead. The next row does this for a message that is plainly technical.
        row("body framework text defers to code", K::badResponse, raw, true,
            "{\"message\":\"Not authorized for tenant\",\"error\":\"token_mismatch_codigo\"}",
            QStringLiteral("Sem permissao para esta empresa. Faca login de novo."));
        row("body technical message defers to code", K::badResponse, raw, true,
            "{\"message\":\"KeyError at line 3\",\"error\":\"internal\"}",
            QStringLiteral("Erro interno. Tente de novo; se continuar, fale com o suporte."));
        // null counts as absent, so the next spelling of the field is tried. An empty text, in the
        // two rows after this, counts as present: it stops the search for mensagem and leaves the
        // answer to the error's kind or message.
        row("body null message takes mensagem", K::badResponse, raw, true,
            "{\"message\":null,\"mensagem\":\"Estoque baixo.\"}", QStringLiteral("Estoque baixo."));
        row("body empty message hides mensagem", K::receiveTimeout, QString(), true,
            "{\"message\":\"\",\"mensagem\":\"Estoque baixo.\"}", kNoConnection);
        row("body empty message, raw status message", K::badResponse, raw, true,
            "{\"message\":\"\",\"mensagem\":\"Estoque baixo.\"}", kServerTalk);
        // The length limit also holds for sentences from the server: 180 characters pass, 181 do
        // not.
        row("body 180 characters", K::badResponse, raw, true,
            QByteArray("{\"message\":\"") + sentenceOfLength(180).toUtf8() + "\"}", sentenceOfLength(180));
        row("body 181 characters", K::badResponse, raw, true,
            QByteArray("{\"message\":\"") + sentenceOfLength(181).toUtf8() + "\"}", kFallback);
        // An object under error counts as something said, though nothing readable, so the result
        // is the fallback and not the sentence of the kind. Compare the list body below, which
        // says nothing and leaves the decision to the kind.
        row("body error object", K::receiveTimeout, QString(), true, "{\"error\":{\"code\":\"x\"}}",
            kFallback);
        row("text body", K::badResponse, raw, true, "Servico em manutencao.",
            QStringLiteral("Servico em manutencao."));
        row("text body code", K::badResponse, raw, true, " caixa_fechado ", kCaixaFechado);
        row("list body says nothing", K::receiveTimeout, QString(), true, "[1,2]", kNoConnection);
        row("blank body says nothing", K::connectionError, QString(), true, "  ", kNoConnection);
        // With neither body nor message, the kind alone picks the sentence.
        row("receive time-out", K::receiveTimeout, QString(), false, {}, kNoConnection);
        row("connect time-out", K::connectionTimeout, QString(), false, {}, kNoConnection);
        row("send time-out", K::sendTimeout, QString(), false, {}, kNoConnection);
        row("connection error", K::connectionError, QString(), false, {}, kNoConnection);
        row("bad certificate", K::badCertificate, QString(), false, {}, kInsecure);
        row("cancel", K::cancel, QString(), false, {}, QStringLiteral("Operacao cancelada."));
        // These three rows order message against kind: a readable message wins, and so do
        // recognised words even under cancel, but an unknown code is dropped and the kind speaks.
        row("friendly message beats kind", K::receiveTimeout, QStringLiteral("Servidor em manutencao."),
            false, {}, QStringLiteral("Servidor em manutencao."));
        row("worded message beats kind", K::cancel, QStringLiteral("Connection refused"), false, {},
            kNoConnection);
        row("unknown code falls to kind", K::connectionError, QStringLiteral("socket_closed_xyz"), false, {},
            kNoConnection);
        // This kind has no sentence of its own, so without words only the fallback remains.
        row("bad response without words", K::badResponse, QString(), true, {}, kFallback);
        // The status rule must know the English "error" as well, since this is the form of message
        // used for answers with a failing status.
        row("bad response status error text", K::badResponse, QStringLiteral("Status 500 error"), true, {},
            kServerTalk);
        row("refusal before sending", K::unknown, QStringLiteral("Gravação cancelada pelo usuário."), false,
            {}, QStringLiteral("Gravação cancelada pelo usuário."));
    }
    // Each reason a certificate is refused for has its own sentence; an unknown one keeps the
    // plain "try again".
    void certificateRefusals_data() {
        // The reason travels as an int because its enum is not declared as a metatype in this
        // file. Only the start of each sentence is compared, as advice follows it.
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("start");
        using P = http::CertificateProblem;
        QTest::newRow("unknown") << int(P::unknown) << kInsecure;
        QTest::newRow("expired") << int(P::expired) << QStringLiteral("O certificado do servidor expirou.");
        QTest::newRow("not yet valid")
            << int(P::notYetValid) << QStringLiteral("O certificado do servidor ainda não vale");
        QTest::newRow("wrong host") << int(P::wrongHost)
                                    << QStringLiteral("O certificado do servidor não é o esperado para");
        QTest::newRow("untrusted") << int(P::untrusted)
                                   << QStringLiteral("O certificado do servidor não é de uma autoridade");
        QTest::newRow("revoked") << int(P::revoked)
                                 << QStringLiteral("O certificado do servidor foi revogado.");
        QTest::newRow("not pinned") << int(P::notPinned)
                                    << QStringLiteral("O certificado do servidor não é o esperado, e a");
    }
    void certificateRefusals() {
        QFETCH(int, problem);
        QFETCH(QString, start);
        // Built directly because the shared helper does not take a certificate problem, which is
        // set afterwards. Kind and message are the same in all rows, so any difference in wording
        // comes from the problem.
        http::HttpError error(http::HttpErrorKind::badCertificate, http::RequestOptions{},
                              QStringLiteral("bad certificate"));
        error.setCertificateProblem(static_cast<http::CertificateProblem>(problem));
        const QString said = userFacingError(error);
        // Prints the sentence itself on failure; a bare startsWith check would only report false.
        QVERIFY2(said.startsWith(start), qPrintable(said));
        // Whether trying again helps is said either way.
        QVERIFY(said.contains(QStringLiteral("Tente de novo")) ||
                said.contains(QStringLiteral("tente de novo")) ||
                said.contains(QStringLiteral("não resolve")));
    }

    // A proxy's or web server's error page is never the sentence: the error's own message and
    // kind decide, else the fallback. Plain text bodies still speak.
    void markupBodies_data() {
        // Each row gives status, message and body of an answer of kind badResponse. The message
        // matters most when the body is markup, because it is then the next source asked.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("502 page") << 502 << QStringLiteral("Status 502 error")
                                  << QByteArray("<html><body>Bad Gateway</body></html>") << kServerTalk;
        QTest::newRow("503 page after blanks")
            << 503 << QStringLiteral("Status 503 error")
            << QByteArray("\n  <!DOCTYPE html><html><head><title>503</title></head></html>") << kServerTalk;
        // No message and no sentence for the kind, so the chain ends at the fallback. The 502 page
        // above has "Status 502 error" to fall back on and gives kServerTalk.
        QTest::newRow("404 page without a message")
            << 404 << QString() << QByteArray("<h1>Not Found</h1>") << kFallback;
        // Markup need not open the body; a tag further in rejects all of it, including the
        // readable "Erro:" before it.
        QTest::newRow("body inside other text")
            << 502 << QString() << QByteArray("Erro: <body>Bad Gateway</body>") << kFallback;
        // The quotes inside the raw literal belong to the body, which makes it a valid JSON
        // string. Decoding it must not let the page inside slip through.
        QTest::newRow("markup as a JSON text") << 502 << QStringLiteral("Status 502 error")
                                               << QByteArray(R"("<html>Bad Gateway</html>")") << kServerTalk;
        QTest::newRow("plain text on 503")
            << 503 << QStringLiteral("Status 503 error") << QByteArray("Servidor em manutencao.")
            << QStringLiteral("Servidor em manutencao.");
        // A code sent as plain text, without JSON around it, is looked up like any other code.
        QTest::newRow("plain text code on 502")
            << 502 << QStringLiteral("Status 502 error") << QByteArray("service_unavailable") << kUnavailable;
    }
    void markupBodies() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const HttpError error = clientError(HttpErrorKind::badResponse, message, body, status);
        QCOMPARE(userFacingError(error), expected);
        // The same body given as bare text has no message or kind behind it, so markup ends in the
        // fallback: the 502 page gives kServerTalk as an error but kFallback here. Bodies without
        // a tag give the same sentence both ways.
        QCOMPARE(userFacingError(QString::fromUtf8(body)), body.contains('<') ? kFallback : expected);
    }

    void clientErrors() {
        QFETCH(HttpErrorKind, kind);
        QFETCH(QString, message);
        QFETCH(bool, hasResponse);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The status stays at the helper's default of 400 for every row, so none of these results
        // depends on it.
        const HttpError error = clientError(kind, message, hasResponse ? std::optional(body) : std::nullopt);
        QCOMPARE(userFacingError(error), expected);
        // Once wrapped in an exception pointer the error must be recognised by its type again.
        // Losing that would leave only its text, and with it neither body nor kind.
        QCOMPARE(userFacingError(std::make_exception_ptr(error)), expected);
    }

    // Every text Qt gives a failed request or its socket comes out in the house's Portuguese,
    // alone or as the message of the client's error.
    // A request that never reached the server: the network library's own words, in any language,
    // read as the house's sentence; the program's own words for such a failure stay.
    void libraryWordsOfAnUnreachedServer_data() {
        // The kind is stored as an int here and cast back when the error is built.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("causeText");
        QTest::addColumn<QString>("expected");
        const auto k = [](HttpErrorKind kind) { return static_cast<int>(kind); };
        const QString refused = QStringLiteral("Conexão recusada");
        const QString unknownOutcome = QStringLiteral(
            "Sem resposta do servidor. Confira se a operação foi registrada antes de repetir.");
        // Message and cause text are equal, which marks the words as the library's own. They are
        // replaced although "Conexão recusada" would pass as a sentence.
        QTest::newRow("refused, translated")
            << k(HttpErrorKind::connectionError) << refused << refused << kNoConnection;
        QTest::newRow("time-out, translated")
            << k(HttpErrorKind::receiveTimeout) << QStringLiteral("Tempo esgotado para a operação")
            << QStringLiteral("Tempo esgotado para a operação") << kNoConnection;
        // Here the message differs from the cause text, so it was worded on purpose and stays.
        // Replacing it would lose the warning that the write may have been registered.
        QTest::newRow("unknown outcome of a sent write")
            << k(HttpErrorKind::connectionError) << unknownOutcome << refused << unknownOutcome;
        QTest::newRow("missing address")
            << k(HttpErrorKind::connectionError) << QStringLiteral("Endereço do portal não configurado.")
            << QString() << QStringLiteral("Endereço do portal não configurado.");
        // Message and cause text are equal here too, yet the sentence stays: the kind is unknown,
        // not one of a failed connection. Equality alone is therefore not enough to replace a
        // message.
        QTest::newRow("refusal before sending")
            << k(HttpErrorKind::unknown) << QStringLiteral("Gravação cancelada pelo usuário.")
            << QStringLiteral("Gravação cancelada pelo usuário.")
            << QStringLiteral("Gravação cancelada pelo usuário.");
    }
    void libraryWordsOfAnUnreachedServer() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, causeText);
        QFETCH(QString, expected);
        // The {} stands for no body, so there is no response and the 0 is not used.
        const HttpError error = clientError(static_cast<HttpErrorKind>(kind), message, {}, 0, {}, causeText);
        QCOMPARE(userFacingError(error), expected);
        // Sanitising first and asking again must give the same sentence, or an error worded in one
        // layer would change its meaning in the next.
        QCOMPARE(userFacingError(std::make_exception_ptr(sanitizeClientError(error))), expected);
    }
    void qtNetworkTextsArePortuguese_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString cancelled = QStringLiteral("Operacao cancelada.");
        // Each text is both the input and the name of its row. Similar texts can part ways:
        // "Unknown network error" means no connection, while "Unknown error" only means the
        // exchange failed. Names inside a text, such as a host or an address, must not prevent the
        // match.
        const std::pair<const char*, QString> rows[] = {
            {"Connection closed", kNoConnection},
            {"Remote host closed the connection", kNoConnection},
            {"Connection refused", kNoConnection},
            {"Connection reset by peer", kNoConnection},
            {"Host api.exemplo.com.br not found", kNoConnection},
            {"Socket operation timed out", kNoConnection},
            {"Network unreachable", kNoConnection},
            {"Temporary network failure.", kNoConnection},
            {"Network access is disabled.", kNoConnection},
            {"Network session error.", kNoConnection},
            {"Background request not allowed.", kNoConnection},
            {"Connection to proxy refused", kNoConnection},
            {"Proxy connection closed prematurely", kNoConnection},
            {"Proxy host not found", kNoConnection},
            {"Proxy connection timed out", kNoConnection},
            {"Unknown network error", kNoConnection},
            {"SSL handshake failed", kInsecure},
            {"Error transferring https://h/x - server replied: Bad Gateway", kServerTalk},
            {"Too many redirects", kServerTalk},
            {"Insecure redirect", kServerTalk},
            {"Protocol \"ftp\" is unknown", kServerTalk},
            {"Unknown error", kServerTalk},
            {"Proxy requires authentication", kServerTalk},
            {"Operation canceled", cancelled},
        };
        for (const auto& [text, expected] : rows) QTest::newRow(text) << QString::fromUtf8(text) << expected;
    }
    void qtNetworkTextsArePortuguese() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The same words travel by three routes: as plain text, as the message of a connection
        // error, and as nothing but the cause text of an unknown error. In the second, "SSL
        // handshake failed" must still give kInsecure, so the words outrank the kind.
        QCOMPARE(userFacingError(text), expected);
        QCOMPARE(userFacingError(clientError(HttpErrorKind::connectionError, text)), expected);
        QCOMPARE(userFacingError(clientError(HttpErrorKind::unknown, QString(), {}, 0, {}, text)), expected);
    }

    // The real client over loopback: nobody listening, and an answer dropped by the server.
    void realNetworkFailuresArePortuguese_data() {
        QTest::addColumn<bool>("serverListens");
        QTest::newRow("nobody listens") << false;
        QTest::newRow("connection dropped before the answer") << true;
    }
    void realNetworkFailuresArePortuguese() {
        QFETCH(bool, serverListens);
        // Created in both rows, though the client is pointed at it in only one. Declared before
        // the client, it is also destroyed after it.
        test::FakeApiServer server;
        server.on("GET", "/api/ping", [](const test::RecordedRequest&) {
            test::FakeResponse dropped;
            // The request is accepted and then gets no answer, so the client fails at a later
            // point than when nobody listens. Both must read the same to the user.
            dropped.dropConnection = true;
            return dropped;
        });
        http::HttpClient client(
            http::ClientOptions{serverListens ? server.baseUrl() : test::closedAddress()});
        // Holds a copy of the error so that it can be examined after the catch block. If the
        // request wrongly succeeds, this stays empty and the QVERIFY below ends the test before it
        // is dereferenced.
        std::optional<HttpError> failure;
        try {
            (void)test::await(client.get(QStringLiteral("/api/ping")));
        } catch (const HttpError& e) {
            failure = e;
        }
        QVERIFY(failure);
        QCOMPARE(userFacingError(*failure), kNoConnection);
    }

    // Covers errors whose own message is empty, where the words have to come from the cause or
    // from the caller.
    void causes() {
        // A plain failure under an unknown client error speaks for itself.
        const auto plain = std::make_exception_ptr(std::runtime_error("Leitor de codigo desligado."));
        QCOMPARE(userFacingError(clientError(HttpErrorKind::unknown, QString(), {}, 0, plain)),
                 QStringLiteral("Leitor de codigo desligado."));
        QCOMPARE(userFacingError(clientError(HttpErrorKind::badResponse, QString(), {}, 0, plain)),
                 QStringLiteral("Leitor de codigo desligado."));
        // A nested client error is not followed; its own text form decides.
        const auto nested = std::make_exception_ptr(
            clientError(HttpErrorKind::cancel, QStringLiteral("Operacao cancelada.")));
        // The nested error carries a perfectly readable sentence, yet the fallback is expected,
        // which shows that its message is not taken over.
        QCOMPARE(userFacingError(clientError(HttpErrorKind::unknown, QString(), {}, 0, nested)), kFallback);
        // The network layer's words, without a cause object.
        QCOMPARE(userFacingError(clientError(HttpErrorKind::unknown, QString(), {}, 0, {},
                                             QStringLiteral("Connection refused"))),
                 kNoConnection);
        // The caller's fallback.
        const QString other = QStringLiteral("Nao foi possivel salvar o pedido.");
        // An empty QByteArray, unlike {}, makes a response without content. Nothing in it speaks,
        // so the caller's sentence appears in place of the general one.
        QCOMPARE(userFacingError(clientError(HttpErrorKind::badResponse, QString(), QByteArray()), other),
                 other);
    }

    // One check or more for each form in which a failure can be handed over; all must lead to the
    // same rules, and null or meaningless values must still give a sentence.
    void values() {
        const QString other = QStringLiteral("Outro texto.");
        QCOMPARE(userFacingError(std::exception_ptr()), kFallback);
        QCOMPARE(userFacingError(std::exception_ptr(), other), other);
        // The cast picks the overload for C strings: a bare nullptr could just as well become an
        // exception_ptr.
        QCOMPARE(userFacingError(static_cast<const char*>(nullptr)), kFallback);
        QCOMPARE(userFacingError("Exception: caixa_fechado"), kCaixaFechado);
        QCOMPARE(userFacingError(QVariant()), kFallback);
        // A number is valid data but no explanation, so it is not printed as "42".
        QCOMPARE(userFacingError(QVariant(42)), kFallback);
        QCOMPARE(userFacingError(QVariant(QStringLiteral("Texto simples."))),
                 QStringLiteral("Texto simples."));
        // A map is read like a decoded answer of the server, so its error field is looked up as a
        // code. The next check wraps a map with no known field in a QVariant and gets the
        // fallback.
        QCOMPARE(userFacingError(QVariantMap{{QStringLiteral("error"), QStringLiteral("caixa_fechado")}}),
                 kCaixaFechado);
        QCOMPARE(userFacingError(QVariant(QVariantMap{{QStringLiteral("foo"), QStringLiteral("bar")}})),
                 kFallback);
        // An unknown code must lead to the caller's fallback when there is one.
        QCOMPARE(userFacingError(QStringLiteral("erro_qualquer"), other), other);
        QCOMPARE(userFacingError(std::runtime_error("Bad state: Session token required for /api/x")),
                 kSessionExpired);
        // Anything can be thrown in C++. A type with no text gives the fallback, while a thrown
        // QString, checked next, is read as text.
        QCOMPARE(userFacingError(std::make_exception_ptr(42)), kFallback);
        QCOMPARE(userFacingError(std::make_exception_ptr(QStringLiteral("Texto lancado."))),
                 QStringLiteral("Texto lancado."));
        QCOMPARE(userFacingError(std::make_exception_ptr(std::logic_error("invalid_token"))),
                 QStringLiteral("Sessao invalida. Faca login de novo."));
    }

    void apiBodies() {
        // none here means the body said nothing, which leaves the caller free to look elsewhere.
        // An empty object and one with only empty texts both count as that.
        QVERIFY(!userFacingApiBody({}));
        QVERIFY(!userFacingApiBody(
            {{QStringLiteral("message"), QString()}, {QStringLiteral("error"), QString()}}));
        // A message that is not text still counts as something said, so the answer is the fallback
        // sentence and not none. With none, value_or would give an empty text and the check would
        // fail.
        QCOMPARE(userFacingApiBody({{QStringLiteral("message"), 42}}).value_or(QString()), kFallback);
        // The Portuguese field name alone is enough, and the blanks around its text are removed.
        QCOMPARE(userFacingApiBody({{QStringLiteral("mensagem"), QStringLiteral(" Cliente bloqueado. ")}})
                     .value_or(QString()),
                 QStringLiteral("Cliente bloqueado."));
    }

    // Follows one error through the rewriting: only the wording may change, because callers still
    // decide by kind, status and body.
    void sanitize() {
        const QByteArray body = "{\"error\":\"caixa_fechado\"}";
        const HttpError raw =
            clientError(HttpErrorKind::badResponse, QStringLiteral("Status 409 error"), body, 409);
        const HttpError worded = sanitizeClientError(raw);
        QCOMPARE(worded.message(), kCaixaFechado);
        // what() must carry the new sentence too, or code that catches a std::exception would show
        // the raw text.
        QCOMPARE(QString::fromUtf8(worded.what()), kCaixaFechado);
        QCOMPARE(worded.kind(), HttpErrorKind::badResponse);
        QCOMPARE(worded.statusCode(), 409);
        // The body has to survive byte for byte, since the code in it is what a later pass would
        // read again.
        QCOMPARE(worded.response()->body, body);
        QCOMPARE(worded.request().path, QStringLiteral("/api/pedidos"));
        // Without a cause of its own, the original failure becomes the cause.
        QVERIFY(worded.cause());
        // Rethrowing is the way to look inside an exception pointer. A cause of another type would
        // escape this catch and fail the test.
        try {
            std::rethrow_exception(worded.cause());
        } catch (const HttpError& original) {
            QCOMPARE(original.message(), QStringLiteral("Status 409 error"));
        }
        // Wording twice changes nothing more.
        QCOMPARE(sanitizeClientError(worded).message(), kCaixaFechado);
        // Exception pointers are equal only when they refer to the same exception object, so this
        // shows that a second pass does not wrap the error in another layer.
        QCOMPARE(sanitizeClientError(worded).cause(), worded.cause());

        // An existing cause stays.
        const auto cause = std::make_exception_ptr(std::runtime_error("Connection reset by peer"));
        // This error has no message, so its sentence comes from the cause. That cause must remain
        // the same object, with its text, instead of being replaced by the outer error.
        const HttpError withCause = clientError(HttpErrorKind::connectionError, QString(), {}, 0, cause,
                                                QStringLiteral("Connection reset by peer"));
        const HttpError wordedWithCause = sanitizeClientError(withCause);
        QCOMPARE(wordedWithCause.message(), kNoConnection);
        QCOMPARE(wordedWithCause.cause(), cause);
        QCOMPARE(wordedWithCause.causeText(), QStringLiteral("Connection reset by peer"));

        // A message that already is the sentence: the same error.
        const HttpError friendly = clientError(HttpErrorKind::cancel, QStringLiteral("Operacao cancelada."));
        const HttpError same = sanitizeClientError(friendly);
        QCOMPARE(same.message(), QStringLiteral("Operacao cancelada."));
        QVERIFY(!same.cause());
    }
};

// The moc output included next belongs to this file because the class with Q_OBJECT is defined in
// it.
VK_TEST_CLASS(UserFacingErrorTest)
#include "test_user_facing_error.moc"
