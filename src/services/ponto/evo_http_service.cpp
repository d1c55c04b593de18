/*
 * Talks to the Evo time clock through its web API: imports punches, reads company and
 * configuration, and writes employees, company and registration mode. Each operation is a session
 * of its own: login, one request, logout. runFrame holds that sequence for the operations that
 * describe their request in a Pedido; importarRegistros has its own, because it downloads a text
 * file and parses it on another thread. EvoWebMensagens makes the bodies and interprets the
 * answers, while exchange sorts HTTP failures. Errors inside a session come back as a message in
 * the result. The port override and the browser id are shared by the whole process.
 */
#include "services/ponto/evo_http_service.h"

#include "core/config/time_clock_factory_defaults.h"
#include "core/http/http_client.h"
#include "core/machine_id.h"
#include "domain/entities/evo_web_mensagens.h"
#include "services/ponto/evo_afd_parser.h"

#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace evo_http_service_detail {

// Milliseconds. The receive limits are defaults of a client: the longer one for the import, the
// other for runFrame. kWriteMs replaces the receive default, and sets the send limit, on employee
// and company writes.
constexpr int kConnectMs = 8000;
constexpr int kReceiveImportMs = 45000;
constexpr int kReceiveMs = 30000;
constexpr int kWriteMs = 20000;
// Whole-request limits: every answer but the punch file is a small JSON object; the punch file
// (a year or more of punches, about 50 bytes each) is allowed more time and room.
constexpr int kTotalMs = 60000;
constexpr qint64 kMaxBodyBytes = 2 * 1024 * 1024;
constexpr int kTotalAfdMs = 300000;
// 64 MiB at about 50 bytes a punch is room for some 1.3 million punches.
constexpr qint64 kMaxAfdBytes = 64 * 1024 * 1024;

// Returned by reference so that the setter and the reset can change the one stored value; empty
// means the normal port 80.
std::optional<int>& portaWebOverride() {
    static std::optional<int> porta;
    return porta;
}

// Empty until browserId has run once; resetForTests empties it again.
std::optional<QString>& browserIdCache() {
    static std::optional<QString> id;
    return id;
}

// Computed once per process; the fallback is kept as well.
QCoro::Task<QString> browserId() {
    if (browserIdCache()) co_return *browserIdCache();
    QString machine;
    try {
        machine = (co_await resolveMachineId()).trimmed();
    } catch (...) {
        machine.clear();
    }
    // Looked at again because another operation may have filled the cache while this one was
    // suspended; the first value stays, so all sessions send the same id.
    if (!browserIdCache())
        browserIdCache() =
            machine.isEmpty() ? QStringLiteral("varkendal_app") : QStringLiteral("varkendal_") + machine;
    co_return *browserIdCache();
}

// Keeps only ASCII digits, so "000.111.222-33" becomes "00011122233"; text without digits gives an
// empty string.
QString digits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// The answer's text: UTF-8 when it is valid UTF-8 (a byte-order mark dropped), else Latin-1, so
// an accented name written by an older firmware is not lost.
QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The error state is known only after decoding. In Latin-1 "João" is 4A 6F E3 6F: E3 opens a
    // multi-byte UTF-8 sequence that 6F cannot continue, so all the bytes are read again as
    // Latin-1.
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

// The token travels twice, as a bearer header and as the jwt cookie. Only the Accept value differs
// between callers.
http::Headers tokenHeaders(const QString& token, const QByteArray& accept) {
    http::Headers headers;
    headers.set("Content-Type", "application/json");
    headers.set("Accept", accept);
    headers.set("Authorization", "Bearer " + token.toUtf8());
    headers.set("Cookie", "jwt=" + token.toUtf8());
    return headers;
}

http::Headers plainHeaders() {
    http::Headers headers;
    headers.set("Content-Type", "application/json");
    headers.set("Accept", "application/json, text/plain, */*");
    return headers;
}

// A fresh client for one session. The port is read at this moment and written into the address
// only when it is not 80, so 8080 adds ":8080" after the trimmed host. The limits set here hold
// unless a request brings its own.
std::unique_ptr<http::HttpClient> clientFor(const QString& host, int receiveMs) {
    http::ClientOptions options;
    const int porta = EvoHttpService::portaWeb();
    options.baseUrl = QStringLiteral("http://") + host.trimmed() +
                      (porta == 80 ? QString() : QLatin1Char(':') + QString::number(porta));
    options.connectTimeoutMs = kConnectMs;
    options.receiveTimeoutMs = receiveMs;
    options.totalTimeoutMs = kTotalMs;
    options.maxBodyBytes = kMaxBodyBytes;
    return std::make_unique<http::HttpClient>(options);
}

// The clock hung up on a request already sent (its firmware resets the connection on some
// writes).
class ConexaoEncerrada : public std::runtime_error {
  public:
    // mensagemConexao searches the lower-cased text for "connection closed", so these opening
    // words must stay for the error to be recognised as a dropped connection.
    explicit ConexaoEncerrada(const QString& cause)
        : std::runtime_error(
              QString(QStringLiteral("Connection closed by the clock (") + cause + QLatin1Char(')'))
                  .toStdString()) {}
};

// A write whose connection dropped after it went out: the HTTP client's own wording for it.
bool droppedAfterSending(const http::HttpError& e) {
    // The kind alone does not single out this case, so the start of the message is compared too;
    // the prefix must match the client's wording exactly.
    return e.kind() == http::HttpErrorKind::connectionError &&
           e.message().startsWith(QLatin1String("Sem resposta do servidor"));
}

// One exchange; every answer below 500 is handed back, a status of 500 or more and every
// failure of the connection raise.
QCoro::Task<http::HttpResponse> exchange(http::HttpClient& client, http::RequestOptions request) {
    std::optional<http::HttpResponse> answered;
    std::exception_ptr failure;
    try {
        answered = co_await client.fetch(request);
    } catch (const http::HttpError& e) {
        // A 404 that carries a response becomes a normal answer, so the caller can read the
        // clock's own error text; a 503 stays an exception.
        if (e.kind() == http::HttpErrorKind::badResponse && e.response() && e.statusCode() > 0 &&
            e.statusCode() < 500)
            answered = *e.response();
        else if (droppedAfterSending(e))
            failure = std::make_exception_ptr(ConexaoEncerrada(e.causeText()));
        else
            failure = std::current_exception();
    }
    // Past this line answered is set: the try either filled it or ended in a handler that set one
    // of the two.
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*answered);
}

http::RequestOptions request(const QString& method, const QString& path, http::Headers headers,
                             std::optional<QByteArray> body = std::nullopt) {
    http::RequestOptions r;
    r.method = method;
    r.path = path;
    r.headers = std::move(headers);
    // Without a body the request keeps its default, as the GET operations and the logout need.
    if (body) r.body = http::Body::jsonBytes(*body);
    return r;
}

// A logout whose answer and errors do not matter: it frees a session left open on the clock.
QCoro::Task<void> logout(http::HttpClient& client, std::optional<QString> token) {
    // Without a token the plain headers are sent, which is how login calls it before it has one.
    // Everything is swallowed here, so a failed logout cannot change the outcome of the operation
    // around it.
    try {
        const http::Headers headers = token ? tokenHeaders(*token, "application/json, */*") : plainHeaders();
        co_await exchange(client, request(QStringLiteral("POST"), QStringLiteral("/api/logout"), headers));
    } catch (...) {
    }
}

// A set token means the login worked and mensagem is empty; without a token mensagem says why.
struct Login {
    std::optional<QString> token;
    QString mensagem;
};

// The login every operation starts with; errors of the connection raise. Blank credentials
// were refused before.
QCoro::Task<Login> login(http::HttpClient& client, QString usuario, QString senha) {
    // Any session left open is ended before a new one is requested.
    co_await logout(client, std::nullopt);
    const QString browser = co_await browserId();
    const QByteArray body = EvoWebMensagens::corpoLogin(usuario, senha, browser);
    const http::HttpResponse answer = co_await exchange(
        client, request(QStringLiteral("POST"), QStringLiteral("/api/login"), plainHeaders(), body));
    if (answer.statusCode == 200) {
        // Three outcomes for a 200: a token logs in, an empty token gets its own message, and an
        // answer with no token at all falls through to the error text below, like any other
        // status.
        if (const std::optional<QString> token = EvoWebMensagens::token(answer.body)) {
            if (token->isEmpty())
                co_return Login{std::nullopt, QStringLiteral("Login web do Evo nao retornou token.")};
            co_return Login{*token, QString()};
        }
    }
    co_return Login{std::nullopt, EvoHttpService::textoErroResposta(answer.statusCode, answer.body)};
}

const QString& missingCredentials() {
    static const QString text = QStringLiteral("Informe usuario e senha web do Evo.");
    return text;
}

// EvoAfdParser::parse is overloaded, so its bare address would be ambiguous for QtConcurrent::run;
// this function has just one signature.
EvoAfdLeitura parseAfd(const QString& text, std::optional<QDate> desde) {
    return EvoAfdParser::parse(text, desde);
}

// What an operation of the shared frame sends once logged in.
struct Pedido {
    QString operacao;  // the word that names the connection message
    QString method;
    QString path;
    std::optional<QByteArray> body;
    // Empty limits leave those of the client in force.
    std::optional<int> sendMs;
    std::optional<int> receiveMs;
    // Chooses the reader of the answer: lerRespostaEscrita when true, lerRespostaLeitura when
    // false.
    bool escrita = false;
};

// Runs one whole session for a Pedido. The arguments are taken by value because the coroutine
// still uses them after it has been suspended, when a caller's temporaries could be gone.
QCoro::Task<EvoHttpResult> runFrame(EvoHttpAcesso acesso, Pedido pedido) {
    // Checked before a client exists, so blank credentials send nothing to the clock.
    if (isBlank(acesso.usuario) || isBlank(acesso.senha))
        co_return EvoHttpResult{false, missingCredentials(), {}};
    EvoHttpResult result;
    std::exception_ptr failure;
    const std::unique_ptr<http::HttpClient> client = clientFor(acesso.host, kReceiveMs);
    try {
        const Login logged = co_await login(*client, acesso.usuario, acesso.senha);
        // A refused login is a normal result with the clock's message; neither the request nor the
        // closing logout is sent.
        if (!logged.token) {
            result = EvoHttpResult{false, logged.mensagem, {}};
        } else {
            http::RequestOptions r =
                request(pedido.method, pedido.path, tokenHeaders(*logged.token, "application/json, */*"),
                        pedido.body);
            r.sendTimeoutMs = pedido.sendMs;
            r.receiveTimeoutMs = pedido.receiveMs;
            const http::HttpResponse answer = co_await exchange(*client, r);
            result = pedido.escrita ? EvoHttpService::lerRespostaEscrita(answer.statusCode, answer.body)
                                    : EvoHttpService::lerRespostaLeitura(answer.statusCode, answer.body);
            // The result is already read at this point, and logout raises nothing, so the answer
            // stands whatever happens to the session.
            co_await logout(*client, *logged.token);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Replaces the result with a message chosen by operation name and kind of failure; the
    // exception itself does not leave the function.
    if (failure)
        result = EvoHttpResult{
            false, EvoHttpService::mensagemConexao(pedido.operacao, acesso.host.trimmed(), failure), {}};
    co_return result;
}

}  // namespace evo_http_service_detail

// Read anew for each client, so an override applies from the next operation on.
int EvoHttpService::portaWeb() {
    return evo_http_service_detail::portaWebOverride().value_or(80);
}

void EvoHttpService::setPortaWebForTests(std::optional<int> porta) {
    evo_http_service_detail::portaWebOverride() = porta;
}

void EvoHttpService::resetForTests() {
    evo_http_service_detail::browserIdCache().reset();
    evo_http_service_detail::portaWebOverride().reset();
}

// The pair is used only when both parts are filled. A user with a blank password is not half
// completed: both values are replaced by "rep" and the factory password.
EvoCredenciais EvoHttpService::credenciaisWebDispositivo(const QString& usuarioWeb, const QString& senhaWeb) {
    const QString usuario = usuarioWeb.trimmed();
    const QString senha = senhaWeb.trimmed();
    if (!usuario.isEmpty() && !senha.isEmpty()) return {usuario, senha};
    return {QStringLiteral("rep"), TimeClockFactoryDefaults::senhaWebFabrica()};
}

QString EvoHttpService::textoErroResposta(int status, const QByteArray& body) {
    return EvoWebMensagens::textoErro(status, body);
}

// Only the write's fields are filled; empresa and modo keep their defaults.
EvoHttpResult EvoHttpService::lerRespostaEscrita(int status, const QByteArray& body) {
    const EvoWebMensagens::Escrita escrita = EvoWebMensagens::escrita(status, body);
    EvoHttpResult result;
    result.ok = escrita.ok;
    result.mensagem = escrita.mensagem;
    result.jaCadastrado = escrita.jaCadastrado;
    return result;
}

EvoHttpResult EvoHttpService::lerRespostaLeitura(int status, const QByteArray& body) {
    // An answer that does not count as a reading becomes a failure carrying the clock's error
    // text.
    if (!EvoWebMensagens::leituraRespondida(status, body)) return {false, textoErroResposta(status, body)};
    EvoHttpResult result;
    result.ok = true;
    // Both readers run on every successful reading, because this function is not told whether
    // company or configuration was asked for.
    result.empresa = EvoWebMensagens::empresa(status, body);
    result.modo = EvoWebMensagens::modoRegistroRep(status, body);
    return result;
}

// Rethrows the stored exception to find its type. A bad response with status 503 gives "HTTP 503",
// other HTTP errors their message, standard exceptions their what(). A null pointer or any other
// type ends at "erro desconhecido".
QString EvoHttpService::textoErro(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        if (e.kind() == http::HttpErrorKind::badResponse && e.statusCode() > 0)
            return QStringLiteral("HTTP ") + QString::number(e.statusCode());
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("erro desconhecido");
}

QString EvoHttpService::mensagemConexao(const QString& operacao, const QString& host,
                                        std::exception_ptr error) {
    // words is only searched, never shown: it joins the error text with the cause below, while the
    // general message at the end uses textoErro alone.
    QString words = textoErro(error);
    try {
        if (error) std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        // The network layer's own words tell a reset from other failures.
        words += QLatin1Char(' ') + e.causeText();
    } catch (...) {
    }
    const QString lower = words.toLower();
    // One match is enough. A ConexaoEncerrada reads "connection closed by the clock (...", so it
    // matches the first test.
    const bool closed = lower.contains(QLatin1String("connection closed")) ||
                        lower.contains(QLatin1String("connection reset")) ||
                        lower.contains(QLatin1String("10054")) ||
                        lower.contains(QLatin1String("socketexception"));
    // Must come before the general closed case, which would otherwise answer for the company too.
    // The name has to equal the operacao set in the Pedido.
    if (closed && operacao == QLatin1String("enterprise"))
        return QStringLiteral(
                   "Este Evo reinicia a conexao ao gravar empresa pela API HTTP (limitacao do firmware). "
                   "Cadastre em http://") +
               host + QStringLiteral("/ no menu Empresa (usuario rep), ou direto no teclado do REP.");
    if (closed)
        return QStringLiteral("Conexao encerrada pelo Evo (") + host +
               QStringLiteral("). Feche o painel web aberto em outro navegador e tente novamente.");
    return QStringLiteral("Falha HTTP no Evo: ") + textoErro(error);
}

// Follows the same session order as runFrame, with a parsing step in the middle. desde is passed
// on to the parser, which counts earlier punches instead of building them.
QCoro::Task<EvoHttpImportResult> EvoHttpService::importarRegistros(EvoHttpAcesso acesso,
                                                                   std::optional<QDate> desde) {
    using namespace evo_http_service_detail;
    if (isBlank(acesso.usuario) || isBlank(acesso.senha))
        co_return EvoHttpImportResult{{}, missingCredentials()};
    EvoHttpImportResult result;
    std::exception_ptr failure;
    const std::unique_ptr<http::HttpClient> client = clientFor(acesso.host, kReceiveImportMs);
    try {
        const Login logged = co_await login(*client, acesso.usuario, acesso.senha);
        if (!logged.token) {
            result.mensagem = logged.mensagem;
        } else {
            // A failed download is held here so that the logout still runs: co_await is not
            // allowed inside a handler. It is rethrown after the logout, and the outer handler
            // turns it into the message.
            std::exception_ptr downloadFailure;
            try {
                http::RequestOptions r =
                    request(QStringLiteral("GET"), QStringLiteral("/download_eventos"),
                            tokenHeaders(*logged.token, "text/plain, application/json, */*"));
                // For this request alone the total limit rises from one minute to five and the
                // size limit from 2 MiB to 64 MiB.
                r.totalTimeoutMs = kTotalAfdMs;
                r.maxBodyBytes = kMaxAfdBytes;
                const http::HttpResponse answer = co_await exchange(*client, r);
                if (answer.statusCode == 200) {
                    // A year of punches is a large file: it is read away from the event loop.
                    QFuture<EvoAfdLeitura> parsing =
                        QtConcurrent::run(&parseAfd, decodeText(answer.body), desde);
                    // The coroutine is suspended, not blocked, while the worker parses.
                    EvoAfdLeitura leitura = co_await parsing;
                    result.registros = std::move(leitura.registros);
                    result.anteriores = leitura.anteriores;
                    // Asked only after the punches and the count of earlier ones are in place.
                    if (!result.sucesso())
                        result.mensagem =
                            QStringLiteral("Nenhuma batida encontrada no AFD exportado pelo Evo.");
                } else {
                    result.mensagem = textoErroResposta(answer.statusCode, answer.body);
                }
            } catch (...) {
                downloadFailure = std::current_exception();
            }
            co_await logout(*client, *logged.token);
            if (downloadFailure) std::rethrow_exception(downloadFailure);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The whole result is replaced, so a failure leaves no punches beside its message.
    if (failure) result = EvoHttpImportResult{{}, QStringLiteral("Falha HTTP no Evo: ") + textoErro(failure)};
    co_return result;
}

QCoro::Task<EvoHttpResult> EvoHttpService::salvarColaborador(EvoHttpAcesso acesso, QString cpf,
                                                             QString matricula, QString nome,
                                                             bool verifyBio) {
    using namespace evo_http_service_detail;
    // The length is tested on the digits alone, so a punctuated CPF passes; any count but 11 is
    // refused before the clock is contacted.
    const QString cpfDigits = digits(cpf);
    if (cpfDigits.size() != 11)
        co_return EvoHttpResult{false, QStringLiteral("CPF invalido para o REP."), {}};
    const QString matriculaDigits = digits(matricula);
    // The default keypad password used in the body comes from these defaults, so they are loaded
    // first.
    co_await TimeClockFactoryDefaults::ensureLoaded();
    // A badge number "A-12" is sent as "12"; one without digits is replaced by the CPF.
    QByteArray body = EvoWebMensagens::corpoColaborador(
        nome, cpfDigits, matriculaDigits.isEmpty() ? cpfDigits : matriculaDigits, verifyBio,
        TimeClockFactoryDefaults::senhaTecladoPadrao());
    // Filled by position: after the body come the send limit, the receive limit and the write
    // flag, in the order Pedido declares them.
    Pedido pedido{QStringLiteral("employee"),
                  QStringLiteral("POST"),
                  QStringLiteral("/api/employees/save"),
                  std::move(body),
                  kWriteMs,
                  kWriteMs,
                  true};
    co_return co_await runFrame(std::move(acesso), std::move(pedido));
}

QCoro::Task<EvoHttpResult> EvoHttpService::obterEmpresa(EvoHttpAcesso acesso) {
    using namespace evo_http_service_detail;
    // No body and no limits of its own, so the client's 30 seconds for receiving apply.
    Pedido pedido{QStringLiteral("enterprise"),
                  QStringLiteral("GET"),
                  QStringLiteral("/api/enterprise"),
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  false};
    co_return co_await runFrame(std::move(acesso), std::move(pedido));
}

QCoro::Task<EvoHttpResult> EvoHttpService::salvarEmpresa(PontoEmpresaRep empresa, EvoHttpAcesso acesso) {
    using namespace evo_http_service_detail;
    QByteArray body = EvoWebMensagens::corpoEmpresa(empresa);
    // Under this operation name a connection dropped during the save gives the message that sends
    // the user to the clock's own menu or keypad.
    Pedido pedido{QStringLiteral("enterprise"),
                  QStringLiteral("POST"),
                  QStringLiteral("/api/enterprise"),
                  std::move(body),
                  kWriteMs,
                  kWriteMs,
                  true};
    co_return co_await runFrame(std::move(acesso), std::move(pedido));
}

QCoro::Task<EvoHttpResult> EvoHttpService::obterConfigRep(EvoHttpAcesso acesso) {
    using namespace evo_http_service_detail;
    Pedido pedido{QStringLiteral("config"),
                  QStringLiteral("GET"),
                  QStringLiteral("/api/config"),
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  false};
    co_return co_await runFrame(std::move(acesso), std::move(pedido));
}

QCoro::Task<EvoHttpResult> EvoHttpService::aplicarModoRegistroRep(EvoHttpAcesso acesso,
                                                                  PontoModoRegistroRep modo) {
    using namespace evo_http_service_detail;
    QByteArray body = EvoWebMensagens::corpoModoRegistro(modo);
    // Read as a write, yet without limits of its own, unlike the employee and company writes: the
    // client's defaults apply.
    Pedido pedido{QStringLiteral("settings"),
                  QStringLiteral("POST"),
                  QStringLiteral("/api/settings"),
                  std::move(body),
                  std::nullopt,
                  std::nullopt,
                  true};
    co_return co_await runFrame(std::move(acesso), std::move(pedido));
}

}  // namespace vk
