/*
 * Turns a failure of many shapes (exception, exception pointer, plain text, JSON body, QVariant)
 * into a short Portuguese sentence for the operator. The public overloads at the end hand over to
 * fromExceptionPtr, fromException, fromValue or fromText. Client errors pass through
 * fromClientError, which asks the response body first, then the certificate reason, the message,
 * the kind and the cause. Loose text ends in fromText, which tries the code table, the phrase
 * rules and a few patterns, and lets unknown text through only when it looks friendly. The tables
 * are built on first use and only read afterwards.
 */
#include "utils/user_facing_error.h"

#include "core/json/json_variant.h"

#include "core/http/http_error.h"
#include "core/json/json.h"
#include "core/json/json_object.h"

#include <QHash>
#include <QRegularExpression>

namespace vk {

namespace user_facing_error_detail {

using http::HttpError;
using http::HttpErrorKind;

// Nested failures (causes, body fields) are followed this deep at most; each level is a simpler
// value, so a real chain ends long before.
constexpr int kMaxDepth = 8;
// Counted in UTF-16 units: a text of 180 may still be shown as it is, one of 181 may not.
constexpr int kMaxFriendlyLength = 180;

// Shared by the code that writes this name and the code that recognises it: clientErrorTextForm
// puts it in front, fromText strips it and looksFriendly refuses it. It goes into a regular
// expression unescaped, so it must hold no pattern characters.
const QString& clientErrorTypeName() {
    static const QString name = QStringLiteral("HttpError");
    return name;
}

QString msgSessionExpired() {
    return QStringLiteral("Sessao expirada. Faca login de novo.");
}
QString msgUnavailable() {
    return QStringLiteral("Sistema temporariamente indisponivel. Tente de novo em alguns segundos.");
}
QString msgInvalidData() {
    return QStringLiteral("Dados incompletos ou invalidos. Tente de novo.");
}
QString msgNoConnection() {
    return QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo.");
}
QString msgInsecure() {
    return QStringLiteral("Nao foi possivel conectar com seguranca. Tente de novo.");
}
// The refusal of a secure connection, by what the refusal said; none of these cases mends by
// itself, so only the unknown one asks to try again as it is.
QString msgInsecure(http::CertificateProblem problem) {
    using http::CertificateProblem;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // value added later. The unknown case leaves the switch for the general sentence.
    switch (problem) {
        case CertificateProblem::expired:
            return QStringLiteral(
                "O certificado do servidor expirou. Tentar de novo não resolve: avise o suporte para "
                "renovar o certificado.");
        case CertificateProblem::notYetValid:
            return QStringLiteral(
                "O certificado do servidor ainda não vale pela data deste computador. Confira a data e a "
                "hora do computador e tente de novo.");
        case CertificateProblem::wrongHost:
            return QStringLiteral(
                "O certificado do servidor não é o esperado para este endereço. Tentar de novo não "
                "resolve: confira o endereço do servidor ou avise o suporte.");
        case CertificateProblem::untrusted:
            return QStringLiteral(
                "O certificado do servidor não é de uma autoridade confiável. Tentar de novo não "
                "resolve: avise o suporte.");
        case CertificateProblem::revoked:
            return QStringLiteral(
                "O certificado do servidor foi revogado. Tentar de novo não resolve: avise o suporte.");
        case CertificateProblem::notPinned:
            return QStringLiteral(
                "O certificado do servidor não é o esperado, e a conexão foi recusada para proteger os "
                "dados. Tentar de novo pela mesma rede não resolve: use outra rede ou avise o suporte.");
        case CertificateProblem::unknown:
            break;
    }
    return msgInsecure();
}
QString msgMachineId() {
    return QStringLiteral("Nao foi possivel identificar este aparelho. Feche o app e abra de novo.");
}
QString msgForbidden() {
    return QStringLiteral("Voce nao tem permissao para esta acao.");
}
QString msgServerTalk() {
    return QStringLiteral("Nao foi possivel falar com o sistema. Tente de novo.");
}

// Server codes and fixed server texts, each with its sentence. Keys must be lower-case and without
// outer spaces, because codeMessage trims and lower-cases the text before an exact lookup; a key
// with a capital letter would never match. When a key is added twice, the later message replaces
// the earlier one.
const QHash<QString, QString>& codeTable() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&t](std::initializer_list<const char16_t*> keys, const QString& message) {
            for (const char16_t* key : keys) t.insert(QString::fromUtf16(key), message);
        };
        add({u"token_required", u"sessao_invalida", u"session token is mandatory", u"unauthorized"},
            msgSessionExpired());
        add({u"invalid_token"}, QStringLiteral("Sessao invalida. Faca login de novo."));
        add({u"token_mismatch_codigo"},
            QStringLiteral("Sem permissao para esta empresa. Faca login de novo."));
        add({u"token_validation_error"},
            QStringLiteral("Nao foi possivel validar a sessao. Faca login de novo."));
        add({u"machine_id_obrigatorio"}, msgMachineId());
        add({u"postgres_unavailable", u"postgres_indisponivel", u"service_unavailable"}, msgUnavailable());
        add({u"internal", u"internal_server_error"},
            QStringLiteral("Erro interno. Tente de novo; se continuar, fale com o suporte."));
        // "payload invã¡lido" is the accented key as it reads after its UTF-8 bytes were taken as
        // single-byte characters; some servers answer it like that.
        add({u"payload_invalido", u"payload inválido", u"payload invalido", u"payload invã¡lido",
             u"bad_request", u"validation_error"},
            msgInvalidData());
        add({u"permissao_negada", u"forbidden"}, msgForbidden());
        add({u"rbac_indisponivel"}, QStringLiteral("Controle de permissoes indisponivel. Tente mais tarde."));
        add({u"caixa_fechado"}, QStringLiteral("Abra o caixa antes de continuar."));
        add({u"caixa_fechado_obrigatorio"},
            QStringLiteral("Abra o caixa antes de registrar pagamento em dinheiro."));
        add({u"dinheiro_nao_permitido_no_modo_atual"},
            QStringLiteral("Neste modo do caixa nao e permitido pagar em dinheiro."));
        add({u"operacao_ja_processada"}, QStringLiteral("Esta operacao ja foi processada."));
        add({u"pedido_financeiro_imutavel"},
            QStringLiteral("Este pedido ja tem movimento financeiro. Estorne no caixa/extrato antes de "
                           "editar ou excluir."));
        add({u"too_many_requests", u"rate_limited"},
            QStringLiteral("Muitas tentativas. Aguarde e tente de novo."));
        add({u"tenant_inativo"}, QStringLiteral("Conta inativa. Fale com o suporte."));
        add({u"tenant_db_nao_configurado"},
            QStringLiteral("Empresa sem configuracao completa. Fale com o suporte."));
        add({u"tenant_nao_encontrado"}, QStringLiteral("Empresa nao encontrada."));
        add({u"update_package_not_configured", u"update_package_not_found"},
            QStringLiteral("Atualizacao nao disponivel no momento."));
        add({u"material_nao_encontrado"}, QStringLiteral("Material nao encontrado."));
        add({u"table_not_found"}, QStringLiteral("Cadastro indisponivel nesta empresa. Fale com o suporte."));
        add({u"request_in_progress"}, QStringLiteral("Esta operacao ainda esta sendo processada. Aguarde."));
        add({u"not_found"}, QStringLiteral("Registro nao encontrado."));
        add({u"codigo_cliente é obrigatório", u"codigo_cliente e obrigatorio"},
            QStringLiteral("Empresa nao identificada. Faca login de novo."));
        add({u"usuario e senha são obrigatórios", u"usuario e senha sao obrigatorios"},
            QStringLiteral("Informe usuario e senha."));
        add({u"usuario_senha_invalidos", u"credenciais_invalidas"},
            QStringLiteral("Usuario ou senha invalidos."));
        add({u"pedido_nao_encontrado", u"order_not_found"}, QStringLiteral("Pedido nao encontrado."));
        add({u"item_nao_encontrado"}, QStringLiteral("Item nao encontrado."));
        add({u"estoque_insuficiente", u"insufficient_stock"},
            QStringLiteral("Estoque insuficiente para esta operacao."));
        add({u"valor_invalido"}, QStringLiteral("Valor invalido."));
        add({u"quantidade_invalida"}, QStringLiteral("Quantidade invalida."));
        add({u"pagamento_nao_encontrado"}, QStringLiteral("Pagamento nao encontrado."));
        add({u"caixa_ja_aberto"}, QStringLiteral("O caixa ja esta aberto."));
        add({u"caixa_ja_fechado"}, QStringLiteral("O caixa ja esta fechado."));
        add({u"sessao_caixa_invalida"}, QStringLiteral("Sessao de caixa invalida. Abra o caixa de novo."));
        add({u"duplicado"}, QStringLiteral("Registro ja existente."));
        add({u"conflict"}, QStringLiteral("Conflito de dados. Atualize e tente de novo."));
        add({u"timeout"}, QStringLiteral("A operacao demorou demais. Tente de novo."));
        add({u"network_error"}, msgNoConnection());
        return t;
    }();
    return table;
}

// Phrases of technical failures, checked in this order on the lower-cased text.
struct PhraseRule {
    // Needles must be lower-case, since they are compared with lower-cased text. They match
    // anywhere, also inside a word, so a short needle catches more than it seems to.
    std::vector<QString> needles;
    QString message;
    // Also matches a text that speaks of both "sessao" and "expir".
    bool orSessionExpiry = false;
};

// The first rule that hits wins, so a new rule's position matters. For example, "http error:
// connection reset" meets the "http " rule before the network words and reads as trouble talking
// to the system, not as a missing connection.
const std::vector<PhraseRule>& phraseRules() {
    static const std::vector<PhraseRule> rules = {
        {{QStringLiteral("socketexception"), QStringLiteral("connection refused"),
          QStringLiteral("failed host lookup"), QStringLiteral("network is unreachable"),
          QStringLiteral("connection timed out"), QStringLiteral("timed out")},
         msgNoConnection()},
        {{QStringLiteral("handshake"), QStringLiteral("certificate")}, msgInsecure()},
        {{QStringLiteral("session token"), QStringLiteral("token_required"), QStringLiteral("invalid_token")},
         msgSessionExpired(),
         true},
        {{QStringLiteral("machineid"), QStringLiteral("machine_id"), QStringLiteral("machine id")},
         msgMachineId()},
        {{QStringLiteral("postgres"), QStringLiteral("psycopg"), QStringLiteral("sqlstate")},
         msgUnavailable()},
        {{QStringLiteral("payload")}, msgInvalidData()},
        {{QStringLiteral("permission"), QStringLiteral("permissao_negada"), QStringLiteral("forbidden")},
         msgForbidden()},
        {{QStringLiteral("esc/pos"), QStringLiteral("spooler"), QStringLiteral("raw via"),
          QStringLiteral("bytes esc"), QStringLiteral("impressao termica requer")},
         QStringLiteral("Nao foi possivel imprimir. Confira se a impressora esta ligada e configurada.")},
        {{QStringLiteral("geocodificar"), QStringLiteral("geocode")},
         QStringLiteral("Nao foi possivel localizar o endereco no mapa.")},
        {{QStringLiteral("http ")}, msgServerTalk()},
        // The network layer's own words (Qt's texts for every failure of a request and of its
        // socket), so none of them reaches the operator in English.
        {{QStringLiteral("connection closed"), QStringLiteral("remote host closed"),
          QStringLiteral("connection reset"), QStringLiteral("network unreachable"),
          QStringLiteral("host unreachable"), QStringLiteral("network access is disabled"),
          QStringLiteral("temporary network failure"), QStringLiteral("network session"),
          QStringLiteral("background request not allowed"), QStringLiteral("connection to proxy"),
          QStringLiteral("proxy connection"), QStringLiteral("proxy host"),
          QStringLiteral("socket operation"), QStringLiteral("unknown network error"),
          QStringLiteral("network error"), QStringLiteral("connection error")},
         msgNoConnection()},
        {{QStringLiteral("server replied"), QStringLiteral("too many redirects"),
          QStringLiteral("insecure redirect"), QStringLiteral("protocol failure"),
          QStringLiteral("unknown protocol"), QStringLiteral("data corrupted"),
          QStringLiteral("unknown server error"), QStringLiteral("unknown content error"),
          QStringLiteral("unknown proxy error"), QStringLiteral("proxy requires authentication"),
          QStringLiteral("unknown error")},
         msgServerTalk()},
        {{QStringLiteral("operation canceled"), QStringLiteral("operation cancelled")},
         QStringLiteral("Operacao cancelada.")},
    };
    return rules;
}

// Qt's "Host <name> not found" and "Protocol "<name>" is unknown" carry a name in the middle.
std::optional<QString> qtNamedFailure(const QString& lower) {
    // The name between the fixed words can be anything on the same line, which a plain needle
    // could not express: "host srv1 not found" reads as no connection.
    static const QRegularExpression hostNotFound(QStringLiteral("\\bhost\\b.*\\bnot found\\b"));
    static const QRegularExpression protocolUnknown(QStringLiteral("\\bprotocol\\b.*\\bis unknown\\b"));
    if (hostNotFound.match(lower).hasMatch()) return msgNoConnection();
    if (protocolUnknown.match(lower).hasMatch()) return msgServerTalk();
    return std::nullopt;
}

// True for text made only of lower-case ASCII letters, digits and underscores. "caixa_x9" matches,
// and so does a single word like "falha"; a capital, a space or an accent makes it ordinary text.
bool isBareCode(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+$"));
    return re.match(text).hasMatch();
}

bool looksLikeMarkup(const QString& text) {
    return isMarkupText(text);
}

// The last gate before foreign text is shown word for word. A single failed check refuses it: too
// long, markup, a brace as in dumped JSON, signs of a stack trace, the client error's type name,
// or a bare code. "Saldo insuficiente" passes, "saldo_x" does not.
bool looksFriendly(const QString& text) {
    if (text.size() > kMaxFriendlyLength) return false;
    if (looksLikeMarkup(text)) return false;
    if (text.contains(QLatin1Char('{'))) return false;
    if (text.contains(QLatin1String("at "))) return false;  // stack frames ("at Foo.bar")
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("traceback"))) return false;
    if (lower.contains(clientErrorTypeName().toLower())) return false;
    if (isBareCode(text)) return false;
    return true;
}

QString leftTrimmed(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace()) ++i;
    return s.mid(i);
}

// The text form of a client error: type name, bracketed kind, colon, message, and the words of
// the underlying failure on a line of their own.
QString clientErrorTextForm(const HttpError& error) {
    // The shape "HttpError [kind]: message" is what the clientPrefix pattern in fromText takes off
    // again, so the two must change together. The cause's words go on a second line, where the
    // phrase rules can still find them.
    QString text = clientErrorTypeName() + QStringLiteral(" [") + http::httpErrorKindName(error.kind()) +
                   QStringLiteral("]: ") + error.message();
    if (!error.causeText().trimmed().isEmpty()) text += QStringLiteral("\nError: ") + error.causeText();
    return text;
}

// A string comes back without its JSON quotes; other values come back as JSON text, so the number
// 42 gives "42". Null and discarded values give an empty string, which lets callers test for a
// missing field with isEmpty alone.
QString asString(const Json& value) {
    if (value.is_null() || value.is_discarded()) return {};
    if (value.is_string()) return toQString(value.get<std::string>()).trimmed();
    return QString::fromUtf8(dumpJson(value)).trimmed();
}

Json toJson(const QVariant& value) {
    return json::fromVariant(value);
}

// Declared ahead because the body readers below call fromText before its definition, and because
// fromClientError and fromExceptionPtr call each other.
QString fromValue(const Json& value, const QString& fallback);
QString fromText(const QString& raw, const QString& fallback);
QString fromClientError(const HttpError& error, const QString& fallback, int depth);
QString fromExceptionPtr(std::exception_ptr error, const QString& fallback, int depth);

// Looks the trimmed, lower-cased text up as a whole, then falls back to two families by substring:
// "Payload_Missing" is not in the table but contains "payload", so it gives the invalid data
// sentence. An empty optional means the code is unknown, and the caller goes on to its next
// source.
std::optional<QString> codeMessage(const QString& code) {
    const QString key = code.trimmed().toLower();
    if (key.isEmpty()) return std::nullopt;
    const auto& table = codeTable();
    const auto it = table.constFind(key);
    if (it != table.constEnd()) return *it;
    if (key.contains(QLatin1String("payload"))) return msgInvalidData();
    if (key.contains(QLatin1String("postgres"))) return msgUnavailable();
    return std::nullopt;
}

// The value under `key`, or under `alternative` when `key` is absent or null.
QString bodyField(const Json& body, const char* key, const char* alternative) {
    auto it = body.find(key);
    // An empty string counts as present here, so the alternative key is not consulted for it.
    if (it == body.end() || it->is_null()) {
        it = body.find(alternative);
        if (it == body.end()) return {};
    }
    return asString(*it);
}

// Picks the sentence from the message and error fields of a server body. The error code helps out
// when the message is vague: "Not authorized" beside "token_mismatch_codigo" gives the sentence
// about missing permission for this company. An empty optional means the value is no object or
// both fields are empty, and callers then try other sources.
std::optional<QString> apiBodyMessage(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const QString message = bodyField(body, "message", "mensagem");
    const QString error = bodyField(body, "error", "erro");
    // Prefers the sentence of the error code and otherwise words the given text. No caller's
    // fallback reaches this function, so the default one is used, and the answer is never empty.
    const auto byErrorOr = [&error](const QString& text) -> QString {
        if (auto known = codeMessage(error)) return *known;
        return fromText(text, userFacingDefaultFallback());
    };
    if (message.isEmpty()) {
        if (error.isEmpty()) return std::nullopt;
        return byErrorOr(error);
    }
    // Some bodies carry the code itself in the message field, so the message is tried as a code
    // before it is judged as a sentence.
    if (auto known = codeMessage(message)) return known;
    const QString lower = message.toLower();
    // Framework texts about the session or the rate limit say less than the code beside them.
    if (lower.contains(QLatin1String("session token")) || lower.contains(QLatin1String("mandatory")) ||
        lower.contains(QLatin1String("not authorized")) || message == QLatin1String("Too many requests"))
        return byErrorOr(message);
    // A readable server message is shown as written, before the phrase rules can reword it.
    // "Certificate of origin is missing" stays as it is here, while fromText would take
    // "certificate" for a failed secure connection.
    if (looksFriendly(message)) return message;
    return byErrorOr(message);
}

std::optional<QString> responseBodyMessage(const HttpError& error) {
    if (!error.response()) return std::nullopt;
    const QByteArray& bytes = error.response()->body;
    // A body that is not JSON is discarded by the parser and read as plain text further down, so
    // the code caixa_fechado gives the same sentence with or without JSON quotes around it.
    const Json parsed = parseJson(bytes);
    if (!parsed.is_discarded()) {
        // An object's answer is final, even when it is empty: the raw JSON is not tried as text
        // afterwards, and the error's own message and kind decide instead.
        if (parsed.is_object()) return apiBodyMessage(parsed);
        if (!parsed.is_string()) return std::nullopt;  // lists, numbers, null: nothing to say
        const QString text = toQString(parsed.get<std::string>());
        if (text.trimmed().isEmpty() || looksLikeMarkup(text)) return std::nullopt;
        return fromText(text, userFacingDefaultFallback());
    }
    // A markup page says nothing: the error's own message and kind decide.
    const QString text = QString::fromUtf8(bytes);
    if (text.trimmed().isEmpty() || looksLikeMarkup(text)) return std::nullopt;
    return fromText(text, userFacingDefaultFallback());
}

// Words a loose text in steps from the most exact to the vaguest: strip known prefixes, look up
// the code, search the phrases, match Qt's patterns and HTTP status signs, refuse technical
// leftovers, and only then accept the text as it stands. Text with no usable wording gives the
// caller's fallback unchanged.
QString fromText(const QString& raw, const QString& fallback) {
    QString s = raw.trimmed();
    if (s.isEmpty()) return fallback;

    // Prefixes the text forms of errors put in front of the message.
    if (s.startsWith(QLatin1String("Exception:"))) s = leftTrimmed(s.mid(10));
    // The numbers are the lengths of the prefixes with their colon. The checks run one after
    // another, so "Exception: StateError: x" loses both prefixes and leaves "x".
    if (s.startsWith(QLatin1String("StateError:"))) s = leftTrimmed(s.mid(11));
    if (s.startsWith(QLatin1String("Bad state:"), Qt::CaseInsensitive)) s = leftTrimmed(s.mid(10));
    // Matches only at the start and takes the bracketed kind and the blanks after the colon with
    // it: "HttpError [x]: Falha ao salvar" leaves "Falha ao salvar".
    static const QRegularExpression clientPrefix(QStringLiteral("^") + clientErrorTypeName() +
                                                 QStringLiteral("\\s*\\[[^\\]]*\\]:\\s*"));
    const QRegularExpressionMatch prefix = clientPrefix.match(s);
    if (prefix.hasMatch()) s = s.mid(prefix.capturedLength());
    s = s.trimmed();
    // A text that was nothing but a prefix is empty by now and has nothing to show.
    if (s.isEmpty()) return fallback;

    // The exact code goes before the phrases because its sentence is more precise: "invalid_token"
    // gives "Sessao invalida" here, while the phrase rule holding the same word would say that the
    // session expired.
    if (auto known = codeMessage(s)) return *known;

    const QString lower = s.toLower();
    for (const PhraseRule& rule : phraseRules()) {
        bool hit = false;
        for (const QString& needle : rule.needles) {
            if (lower.contains(needle)) {
                hit = true;
                break;
            }
        }
        // Covers wordings with other words in between, such as "Sua sessao ja expirou", which no
        // single needle would catch.
        if (!hit && rule.orSessionExpiry)
            hit = lower.contains(QLatin1String("sessao")) && lower.contains(QLatin1String("expir"));
        if (hit) return rule.message;
    }
    if (auto named = qtNamedFailure(lower)) return *named;

    static const QRegularExpression statusWord(QStringLiteral("\\bstatuscode\\b"));
    static const QRegularExpression statusNumber(QStringLiteral("\\b[45]\\d\\d\\b"));
    // The word is searched in the lower-cased text, so "statusCode: 418" matches. A number alone
    // is not enough for the next check: "Erro 502 no envio" becomes the server sentence, while
    // "Pedido 512 cancelado" keeps its number and is shown as written.
    if (statusWord.match(lower).hasMatch()) return msgServerTalk();
    if (statusNumber.match(s).hasMatch() &&
        (lower.contains(QLatin1String("erro")) || lower.contains(QLatin1String("falha"))))
        return msgServerTalk();

    // A server code missing from the table says nothing to the operator.
    if (isBareCode(s) && s.contains(QLatin1Char('_'))) return fallback;

    // Catches type names such as "FormatException" at the start of the text. At least one letter
    // must stand before "Exception", since the plain "Exception:" prefix is already gone here.
    static const QRegularExpression exceptionName(QStringLiteral("^[A-Za-z]+Exception"));
    if (exceptionName.match(s).hasMatch() || s.contains(clientErrorTypeName()) ||
        s.contains(QLatin1String("StackOverflow")))
        return fallback;

    if (!s.contains(QLatin1String("Null check")) && looksFriendly(s)) return s;
    return fallback;
}

// These are the same four kinds that fromClientError words as no connection when the message gives
// nothing better; a new transport kind belongs in both places.
bool isTransportKind(HttpErrorKind kind) {
    return kind == HttpErrorKind::connectionTimeout || kind == HttpErrorKind::sendTimeout ||
           kind == HttpErrorKind::receiveTimeout || kind == HttpErrorKind::connectionError;
}

// Asks the sources in order of how much they tell the operator and stops at the first useful one.
// The fallback is the caller's sentence; the depth counts how many causes were followed to get
// here.
QString fromClientError(const HttpError& error, const QString& fallback, int depth) {
    // The server's own explanation goes before everything else. It was worded with the default
    // fallback, so an unclear body text can end here in the default sentence instead of the
    // caller's.
    if (const auto body = responseBodyMessage(error); body && !body->isEmpty()) return *body;
    // A refused certificate whose reason is known says it, whatever words the refusal carries.
    if (error.kind() == HttpErrorKind::badCertificate &&
        error.certificateProblem() != http::CertificateProblem::unknown)
        return msgInsecure(error.certificateProblem());

    const QString message = error.message().trimmed();
    if (!message.isEmpty()) {
        const QString worded = fromText(message, fallback);
        // A request that never reached the server carries the network library's own wording,
        // in whatever language the library speaks ("Conexão recusada"): one the rules above do
        // not turn into a house sentence reads as the house's "no connection" instead. A message
        // the program itself gave such a failure (the unknown outcome of a sent write, a missing
        // address) differs from the library's wording and is kept.
        const bool libraryWords = !error.response() && isTransportKind(error.kind()) &&
                                  message == error.causeText().trimmed() && worded == message;
        if (libraryWords) return msgNoConnection();
        // Getting the fallback back normally means the message was unusable, so the kind below
        // decides. A message that reads as friendly ends here all the same, for instance one that
        // already is the fallback sentence.
        if (worded != fallback || looksFriendly(message)) return worded;
    }

    switch (error.kind()) {
        case HttpErrorKind::connectionTimeout:
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
        case HttpErrorKind::connectionError:
            return msgNoConnection();
        case HttpErrorKind::badCertificate:
            return msgInsecure(error.certificateProblem());
        case HttpErrorKind::cancel:
            return QStringLiteral("Operacao cancelada.");
        case HttpErrorKind::badResponse:
        case HttpErrorKind::unknown:
            // Only these two kinds say too little by themselves to pick a sentence, so the
            // underlying failure is asked, up to the depth limit.
            if (error.cause() && depth < kMaxDepth) {
                bool causeIsClientError = false;
                // The type behind an exception_ptr can only be learned by throwing it again. Both
                // handlers swallow the exception, so the probe does not leak out of this function.
                try {
                    std::rethrow_exception(error.cause());
                } catch (const HttpError&) {
                    causeIsClientError = true;
                } catch (...) {
                }
                // What the cause yields is final, even when it is the fallback. A cause that is
                // itself a client error is not followed; the text form below is used instead.
                if (!causeIsClientError) return fromExceptionPtr(error.cause(), fallback, depth + 1);
            }
            break;
    }
    // The last resort sends the whole text form through the rules once more for the sake of the
    // cause's words. With an empty message and the cause text "Connection refused", the prefix is
    // stripped, the phrase hits and the answer is no connection.
    return fromText(clientErrorTextForm(error), fallback);
}

// The cast finds a client error that arrives as a plain std::exception reference, so its body,
// kind and cause are used and not just its what() text.
QString fromException(const std::exception& error, const QString& fallback, int depth) {
    if (const auto* client = dynamic_cast<const HttpError*>(&error))
        return fromClientError(*client, fallback, depth);
    return fromText(QString::fromUtf8(error.what()), fallback);
}

// Throws the stored exception again to sort it by type. It is caught by reference, which keeps the
// real type for the cast in fromException. A thrown QString or C string is worded as text; a null
// pointer or a type without readable text gives the fallback.
QString fromExceptionPtr(std::exception_ptr error, const QString& fallback, int depth) {
    if (!error) return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return fromException(e, fallback, depth);
    } catch (const QString& text) {
        return fromText(text, fallback);
    } catch (const char* text) {
        return text ? fromText(QString::fromUtf8(text), fallback) : fallback;
    } catch (...) {
        return fallback;
    }
}

QString fromValue(const Json& value, const QString& fallback) {
    if (value.is_null() || value.is_discarded()) return fallback;
    if (value.is_object()) {
        if (const auto body = apiBodyMessage(value); body && !body->isEmpty()) return *body;
        // An object without a usable message is still searched as text: {"detail":"connection
        // refused"} gives no connection. The raw JSON itself is never shown, because its brace
        // fails looksFriendly.
        return fromText(QString::fromUtf8(dumpJson(value)), fallback);
    }
    if (value.is_string()) return fromText(toQString(value.get<std::string>()), fallback);
    return fromText(QString::fromUtf8(dumpJson(value)), fallback);
}

}  // namespace user_facing_error_detail

// A cheap test, not a parser: a leading "<" is enough, and the html and body tags are found
// anywhere, so a page that follows other text is recognised too.
bool isMarkupText(const QString& text) {
    const QString lower = text.trimmed().toLower();
    return lower.startsWith(QLatin1Char('<')) || lower.contains(QLatin1String("<html")) ||
           lower.contains(QLatin1String("<body"));
}

// Used where no caller's fallback is at hand, as when a response body is worded.
QString userFacingDefaultFallback() {
    return QStringLiteral("Nao foi possivel concluir. Tente de novo.");
}

QString userFacingError(std::exception_ptr error, const QString& fallback) {
    return user_facing_error_detail::fromExceptionPtr(error, fallback, 0);
}

QString userFacingError(const std::exception& error, const QString& fallback) {
    return user_facing_error_detail::fromException(error, fallback, 0);
}

QString userFacingError(const QString& text, const QString& fallback) {
    return user_facing_error_detail::fromText(text, fallback);
}

QString userFacingError(const char* text, const QString& fallback) {
    if (!text) return fallback;
    return user_facing_error_detail::fromText(QString::fromUtf8(text), fallback);
}

QString userFacingError(const QVariantMap& body, const QString& fallback) {
    return user_facing_error_detail::fromValue(user_facing_error_detail::toJson(QVariant(body)), fallback);
}

QString userFacingError(const QVariant& value, const QString& fallback) {
    if (!value.isValid() || value.isNull()) return fallback;
    // A string goes straight to the text rules; other types are converted to JSON first, so that a
    // map is read by its message and error fields.
    if (value.typeId() == QMetaType::QString)
        return user_facing_error_detail::fromText(value.toString(), fallback);
    return user_facing_error_detail::fromValue(user_facing_error_detail::toJson(value), fallback);
}

// Answers nothing for an unknown code instead of a fallback, so the caller can choose its own
// wording.
std::optional<QString> userFacingErrorCode(const QString& code) {
    return user_facing_error_detail::codeMessage(code);
}

// Unlike userFacingError on the same map, this answers nothing when the message and error fields
// are empty and does not search the rest of the body.
std::optional<QString> userFacingApiBody(const QVariantMap& body) {
    return user_facing_error_detail::apiBodyMessage(user_facing_error_detail::toJson(QVariant(body)));
}

std::optional<QString> userFacingApiMessage(const JsonObject& body) {
    return user_facing_error_detail::apiBodyMessage(body.json());
}

// Gives back the client error with its message replaced by the operator's sentence, while kind,
// request, response and cause text stay, so later code can still branch on them.
http::HttpError sanitizeClientError(const http::HttpError& error) {
    const QString worded = userFacingError(error);
    // An error whose message already is the sentence is returned as it came, without another error
    // wrapped inside it.
    if (error.message() == worded) return error;
    // Without a cause of its own, the error becomes the cause of the new one, so the original
    // message stays reachable for diagnosis.
    std::exception_ptr cause = error.cause() ? error.cause() : std::make_exception_ptr(error);
    return user_facing_error_detail::HttpError(error.kind(), error.request(), worded, error.response(), cause,
                                               error.causeText());
}

}  // namespace vk
