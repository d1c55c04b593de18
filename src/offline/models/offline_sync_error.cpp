/*
 * Turns a failed upload, or the error text stored from one, into an error kind, a Portuguese
 * sentence and hints, and lists the resolutions that fit a kind. For an exception, inspect sorts
 * out its type once, messageOf picks the best words, classify derives the kind from them, and
 * humanizeCaught words that kind. A stored text takes the same classify and humanize steps without
 * an exception, so the rules work on words found in the text. Those rules overlap and the first
 * match wins, which makes their order part of the behaviour. A payee exception already carries its
 * own kind and message and bypasses the word rules.
 */
#include "offline/models/offline_sync_error.h"

#include "core/http/http_error.h"
#include "core/json/json_object.h"
#include "domain/errors/api_error.h"
#include "offline/models/offline_state_error.h"
#include "utils/user_facing_error.h"

#include <QRegularExpression>

#include <initializer_list>

namespace vk {

namespace offline_sync_error_detail {

using http::HttpError;
using http::HttpErrorKind;

// Counted in QString units; a text of exactly 220 is still within the limit.
constexpr qsizetype kMaxShownLength = 220;

// The match is case-sensitive, so callers pass lower-cased text and lower-case words. The words
// are read as UTF-8 because some have accents.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.contains(QString::fromUtf8(word))) return true;
    return false;
}

QString shorten(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.size() > kMaxShownLength ? QStringLiteral("...") : trimmed;
}

QString withoutExceptionPrefix(QString text) {
    const QString prefix = QStringLiteral("Exception: ");
    const qsizetype at = text.indexOf(prefix);
    // Removes the first occurrence wherever it stands, so "Exception: falhou" becomes "falhou"; a
    // second one would stay.
    if (at >= 0) text.remove(at, prefix.size());
    return text.trimmed();
}

// The failure behind an exception pointer, looked at without rethrowing more than once.
struct Caught {
    // At most one of these three is set, and none for other exception types or when there is no
    // exception.
    const HttpError* http = nullptr;
    const ApiError* api = nullptr;
    const OfflinePagamentoSyncException* pagamento = nullptr;
    QString text;  // the failure's own words
    // The message the server's answer body carries, when it carries one.
    std::optional<QString> bodyMessage;
    // Shares ownership of the exception, so it lives at least as long as this Caught; the pointers
    // above must not be kept longer.
    std::exception_ptr keep;
};

std::optional<QString> bodyMessageOf(const HttpError& error) {
    // A request that got no answer has no body, and the client's own message has to serve.
    if (!error.response()) return std::nullopt;
    const QByteArray body = error.response()->body.trimmed();
    if (body.isEmpty()) return std::nullopt;
    // A body that opens like a JSON object yields its message or nothing, so raw JSON never
    // becomes the message. Any other body is worded as plain text below.
    if (body.startsWith('{')) {
        const JsonObject parsed = JsonObject::parse(body);
        if (!parsed.isObject()) return std::nullopt;
        const auto fromBody = userFacingApiMessage(parsed);
        if (fromBody && !fromBody->trimmed().isEmpty()) return fromBody->trimmed();
        return std::nullopt;
    }
    const QString worded = userFacingError(QString::fromUtf8(body), QString()).trimmed();
    if (worded.isEmpty()) return std::nullopt;
    return worded;
}

Caught inspect(std::exception_ptr error) {
    Caught c;
    c.keep = error;
    // std::rethrow_exception needs a non-null pointer. An empty Caught lets the later rules judge
    // the message alone.
    if (!error) return c;
    try {
        // The handlers run from specific to general: OfflineStateError derives from
        // std::runtime_error, so a std::exception handler placed earlier would catch it first and
        // lose its own message(). A type that no named handler matches leaves the text empty.
        std::rethrow_exception(error);
    } catch (const OfflinePagamentoSyncException& e) {
        c.pagamento = &e;
        c.text = e.message();
    } catch (const HttpError& e) {
        c.http = &e;
        c.text = e.message();
        c.bodyMessage = bodyMessageOf(e);
    } catch (const ApiError& e) {
        c.api = &e;
        c.text = e.message();
    } catch (const OfflineStateError& e) {
        c.text = e.message();
    } catch (const std::exception& e) {
        c.text = QString::fromUtf8(e.what());
    } catch (const QString& text) {
        c.text = text;
    } catch (...) {
    }
    // The objects live in the exception the pointer keeps alive.
    return c;
}

bool isTimeoutKind(HttpErrorKind kind) {
    return kind == HttpErrorKind::connectionTimeout || kind == HttpErrorKind::sendTimeout ||
           kind == HttpErrorKind::receiveTimeout;
}

// The HTTP client's own wording: the text is the client error's message, or names the error
// type. A message taken from the server's answer body is not.
bool isClientErrorText(const QString& message, const Caught& c) {
    // This holds even without an exception, so a stored text naming the type is still recognised
    // as the client's wording.
    if (message.contains(QLatin1String("HttpError"))) return true;
    if (!c.http || message.trimmed() != c.http->message().trimmed()) return false;
    // When the server's message happens to equal the client's, it counts as the server's words and
    // may be shown to the user.
    return !c.bodyMessage || *c.bodyMessage != message.trimmed();
}

std::optional<int> statusOf(const QString& message, const Caught& c) {
    // The typed status is used only when the message is the client's own. If the server's body
    // supplied the words, only a status written in those words is found below.
    if (c.http && isClientErrorText(message, c) && c.http->statusCode() > 0) return c.http->statusCode();
    static const QRegularExpression pattern(QStringLiteral("status code of (\\d{3})|http (\\d{3})"));
    // The pattern is lower-case, so the message is lowered first and "HTTP 503" matches.
    const QRegularExpressionMatch m = pattern.match(message.toLower());
    if (!m.hasMatch()) return std::nullopt;
    // Each alternative captures into its own group: "http 503" leaves group 1 empty and puts 503
    // in group 2.
    const QString digits = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return digits.toInt();
}

// The lower-cased message with the client error's kind and status spelled out in the words the
// rules look for, so a typed failure and a stored text are classified alike.
QString classificationText(const QString& message, const Caught& c) {
    QString lower = message.toLower();
    if (c.http) {
        // The failure kind is added whoever worded the message, unlike the status below.
        if (isTimeoutKind(c.http->kind())) lower += QStringLiteral(" timeout");
        if (c.http->kind() == HttpErrorKind::connectionError) lower += QStringLiteral(" connection errored");
        // A client message "Request failed" with status 409 becomes "request failed status code of
        // 409", which the 409 rule finds. With words from the server's body no status is added,
        // and those words alone decide.
        if (isClientErrorText(message, c) && c.http->statusCode() > 0)
            lower += QStringLiteral(" status code of ") + QString::number(c.http->statusCode());
    }
    return lower;
}

bool hasTimeoutWords(const QString& lower) {
    // "timeout" is also the word classificationText appends for the three timeout kinds, so the
    // two must stay in step.
    return containsAny(lower, {"took longer", "timeout", "aborted"});
}

bool hasOfflineWords(const QString& lower) {
    // "connection errored" is the phrase classificationText appends for a connection error;
    // changing it in one place only would stop typed failures from matching.
    return containsAny(
        lower, {"connection errored", "connection failed", "failed host lookup", "network is unreachable"});
}

bool materialMissing(const QString& lower) {
    // Both parts are required, since "não encontrado" alone could be about a supplier or a payee.
    return lower.contains(QLatin1String("material_id")) &&
           containsAny(lower, {"nao encontrado", "não encontrado"});
}

const QString& msgTimeout() {
    static const QString s =
        QStringLiteral("A conexão demorou demais. Verifique sua internet e tente enviar de novo.");
    return s;
}

const QString& msgOffline() {
    static const QString s = QStringLiteral("Nao foi possivel conectar. Verifique sua internet.");
    return s;
}

QString orderFailureWording(const QString& message, const Caught& c) {
    const QString lower = message.toLower();
    // The stem without its ending matches "inativo" as well as "inativos". Causes the user can fix
    // by hand are tested before the vaguer rules further down.
    if (lower.contains(QLatin1String("material inativ")))
        return QStringLiteral(
            "Um material deste pedido está inativo no cadastro online. Ative o material ou remova o item "
            "antes de "
            "enviar.");
    if (materialMissing(lower))
        return QStringLiteral(
            "Um material deste pedido não existe mais no cadastro online. Revise os itens do pedido "
            "offline.");
    if (lower.contains(QLatin1String("cliente_id obrigator")) ||
        (lower.contains(QLatin1String("fornecedor")) && lower.contains(QLatin1String("invalid"))))
        return QStringLiteral(
            "O fornecedor deste pedido não foi reconhecido no cadastro online. Confira o fornecedor antes de "
            "reenviar.");
    if (containsAny(lower, {"duplicate key", "unique constraint", "já utilizado"}))
        return QStringLiteral("Este pedido parece já ter sido registrado no sistema.");
    // These texts are already sentences meant for the user, so they pass through instead of being
    // replaced by a fixed one.
    if (containsAny(lower, {"nao foi poss", "não foi poss", "verifique fornecedor"})) return shorten(message);
    // The bare word must be the whole message or stand in quotes, as in a JSON value; "internal"
    // inside a longer sentence doesn't match.
    if (lower == QLatin1String("internal") || lower.contains(QLatin1String("\"internal\"")))
        return QStringLiteral(
            "Não foi possível registrar este pedido agora. Verifique se o fornecedor e os materiais ainda "
            "existem "
            "no cadastro e tente novamente.");
    QString stripped = message.trimmed();
    if (stripped.startsWith(QLatin1String("HTTP "))) {
        // "HTTP 500: Falha no cadastro" is cut to "Falha no cadastro". A colon at the very end
        // leaves nothing to show after it, so the text is then kept whole.
        const qsizetype colon = stripped.indexOf(QLatin1Char(':'));
        if (colon > 0 && colon < stripped.size() - 1) stripped = stripped.mid(colon + 1).trimmed();
    }
    // What remains is shown only if it is non-empty, within the limit and not the HTTP client's
    // wording; otherwise the general sentence below is used.
    if (!stripped.isEmpty() && stripped.size() <= kMaxShownLength && !isClientErrorText(stripped, c))
        return stripped;
    return QStringLiteral(
        "Não foi possível registrar este pedido agora. Verifique fornecedor e materiais ou tente enviar sem "
        "PIX/conta.");
}

QString unknownWording(const QString& message, const Caught& c) {
    const bool clientText = isClientErrorText(message, c);
    const std::optional<int> status = statusOf(message, c);
    // For a kind that classify produced, 500 and 409 have already become serverError or another
    // kind and don't get here. These tests matter because humanize accepts any kind from its
    // caller.
    if (clientText && status == 500) return orderFailureWording(message, c);
    if (clientText && status == 409)
        return QStringLiteral("Os dados deste pedido ou cadastro parecem já existir online.");
    if (clientText && status == 400)
        return QStringLiteral(
            "Algum dado do pedido ou do cadastro PIX/conta está inválido. Revise as informacoes ou envie sem "
            "PIX/conta.");
    const QString lower = classificationText(message, c);
    // Like the statuses above, this covers a caller that passes unknown for a text classify would
    // have recognised as a network failure.
    if (hasTimeoutWords(lower)) return msgTimeout();
    if (hasOfflineWords(lower)) return msgOffline();
    // Words from the server or a stored text are worth showing; the HTTP client's technical
    // wording gives way to the general sentence.
    if (!clientText) return shorten(message);
    return QStringLiteral("Não foi possivel concluir o envio. Tente novamente em instantes.");
}

OfflineSyncErrorKind classify(const QString& message, const Caught& c) {
    using K = OfflineSyncErrorKind;
    // Whoever threw the payee exception chose its kind, and its words are not examined again.
    if (c.pagamento) return c.pagamento->kind();
    const QString lower = classificationText(message, c);
    // Network failures are tested first, because their text may also mention a payment: "pix
    // timeout" is networkTimeout, not paymentPushFailed.
    if (hasTimeoutWords(lower)) return K::networkTimeout;
    if (hasOfflineWords(lower)) return K::networkOffline;
    // Tested before the business words, so "pagamento: http 500" is serverError and not
    // paymentPushFailed.
    if (containsAny(lower, {"status code of 500", "http 500"}) ||
        (isClientErrorText(message, c) && statusOf(message, c) == 500))
        return K::serverError;
    const bool documento = lower.contains(QLatin1String("documento"));
    // Has to precede the missing-document rule: "documento cpf já cadastrado" contains "cpf" too
    // and would otherwise be taken as missing.
    if (documento && containsAny(lower, {"duplicad", "cadastrado", "já esta"}))
        return K::paymentDocumentDuplicate;
    if (documento && containsAny(lower, {"invalid", "obrig", "informe", "cpf", "cnpj"}))
        return K::paymentDocumentMissing;
    // Status 428 is treated like the challenge words: the server wants a confirmation because a
    // similar payee exists.
    if (containsAny(lower,
                    {"semelhante", "similar", "desafio", "challenge", "status code of 428", "http 428"}))
        return K::paymentSuspectDuplicate;
    // Must stay above the general duplicate rule, or "Chave PIX duplicada" would match "duplicad"
    // there and be reported as a duplicate order.
    if (lower.contains(QLatin1String("chave pix")) && lower.contains(QLatin1String("duplic")))
        return K::paymentPushFailed;
    if (containsAny(lower, {"já existe", "duplicad", "já foi", "already", "processada", "status code of 409",
                            "http 409"}))
        return K::orderDuplicate;
    // Tested before the payment words, so a text naming both supplier and payment, such as
    // "fornecedor sem pagamento", is validation.
    if (containsAny(lower, {"fornecedor", "payload", "inválido", "invalido", "material inativ"}) ||
        materialMissing(lower))
        return K::validation;
    // The broadest words come last and catch only payment texts that no rule above has claimed.
    if (containsAny(lower, {"pagamento", "pix"})) return K::paymentPushFailed;
    return K::unknown;
}

QString humanizeCaught(const QString& message, OfflineSyncErrorKind kind, const Caught& c) {
    using K = OfflineSyncErrorKind;
    // The exception's own sentence wins over the kind passed in, even if a caller passes a
    // different one.
    if (c.pagamento) return c.pagamento->message();
    switch (kind) {
        case K::orderDuplicate:
            return QStringLiteral(
                "Este pedido parece já ter sido enviado online. Você pode tentar novamente ou pular este "
                "pedido.");
        case K::paymentDocumentDuplicate:
            return QStringLiteral(
                "O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.");
        case K::paymentDocumentMissing:
            return QStringLiteral(
                "O cadastro PIX/conta está sem documento valido. Complete o cadastro ou envie o pedido sem "
                "vincular "
                "pagamento.");
        case K::paymentSuspectDuplicate:
            return QStringLiteral(
                "Encontramos um cadastro muito parecido no sistema online. Você pode continuar criando um "
                "cadastro "
                "novo (com confirmação), usar o cadastro existente ou corrigir os dados.");
        case K::paymentPushFailed:
            return QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online.");
        case K::serverError:
            return orderFailureWording(message, c);
        case K::networkTimeout:
            return msgTimeout();
        case K::networkOffline:
            return msgOffline();
        case K::validation:
            // The message itself says which data was refused, so it is shown instead of a fixed
            // sentence.
            return shorten(message);
        case K::unknown:
            // Only unknown leaves the switch; its wording needs the status and the text, not the
            // kind.
            break;
    }
    return unknownWording(message, c);
}

// The server's answer status of a request failure, when it answered.
std::optional<int> answerStatus(const Caught& c) {
    // Unlike statusOf this ignores the wording and needs a real answer, so hints also follow the
    // status when the message came from the server's body. A stored text has no exception and gets
    // no status.
    if (c.http && c.http->response() && c.http->statusCode() > 0) return c.http->statusCode();
    if (c.api && c.api->statusCode() > 0) return c.api->statusCode();
    return std::nullopt;
}

QStringList operationalHints(const QString& message, const Caught& c) {
    QStringList hints;
    // Hints add up: status 400 with a message about an inactive material gives the general hint
    // first and the material hint second.
    if (const std::optional<int> status = answerStatus(c)) {
        if (*status == 400)
            hints << QStringLiteral("Revise fornecedor, materiais e cadastro PIX/conta deste pedido.");
        if (*status == 409)
            hints << QStringLiteral("O sistema indicou conflito com um pedido ou dado já existente.");
        if (*status == 500 || *status == 503)
            hints << QStringLiteral(
                "Se continuar falhando, tente enviar sem PIX/conta ou pule este pedido e avise o suporte com "
                "data e "
                "valor.");
    }
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("material inativ"))) {
        hints << QStringLiteral("Ative o material no cadastro online ou remova o item do pedido offline.");
        // A material cause ends the search, so the supplier hint is not added to it.
        return hints;
    }
    if (materialMissing(lower)) {
        hints << QStringLiteral("Cadastre o material no sistema online antes de reenviar.");
        return hints;
    }
    if (lower.contains(QLatin1String("fornecedor")) && lower.contains(QLatin1String("invalid")))
        hints << QStringLiteral("Selecione novamente o fornecedor no modo offline antes de enviar.");
    return hints;
}

// The message a failure carries: the server's words when its answer holds some, else its own.
QString messageOf(const Caught& c) {
    // Falls from the payee exception's sentence to the server's words and last to the exception's
    // own text, the only one that may need its prefix removed.
    if (c.pagamento) return c.pagamento->message();
    if (c.bodyMessage) return *c.bodyMessage;
    return withoutExceptionPrefix(c.text);
}

std::optional<qint64> integerOf(const QVariant& value) {
    bool ok = false;
    // Going through text lets a number 7 and a text " 7 " both give 7, while "abc" or a missing
    // value gives nothing.
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

}  // namespace offline_sync_error_detail

// --- Resolutions ------------------------------------------------------------------------------

QString OfflineSyncResolutions::label(OfflineSyncResolution resolution, bool isPagamentoSync) {
    switch (resolution) {
        case OfflineSyncResolution::retry:
            return QStringLiteral("Tentar novamente");
        case OfflineSyncResolution::skip:
            // Skipping drops the payee in a payee sync and the whole order otherwise, so the label
            // names which one.
            return isPagamentoSync ? QStringLiteral("Não importar este cadastro")
                                   : QStringLiteral("Não enviar este pedido");
        case OfflineSyncResolution::sendWithoutPayment:
            return QStringLiteral("Enviar sem PIX/conta");
        case OfflineSyncResolution::useExistingOnlineRegistration:
            return QStringLiteral("Usar cadastro online existente");
        case OfflineSyncResolution::confirmDespiteSimilar:
            return QStringLiteral("Continuar cadastro novo");
        case OfflineSyncResolution::editPaymentRecord:
            return QStringLiteral("Corrigir dados");
    }
    // Every listed resolution returns above; this covers only a value outside the enumeration.
    return {};
}

bool OfflineSyncResolutions::isPrimary(OfflineSyncResolution resolution) {
    // One list can hold two primary choices: paymentSuspectDuplicate offers both
    // confirmDespiteSimilar and useExistingOnlineRegistration.
    return resolution == OfflineSyncResolution::retry ||
           resolution == OfflineSyncResolution::useExistingOnlineRegistration ||
           resolution == OfflineSyncResolution::confirmDespiteSimilar;
}

QList<OfflineSyncResolution> OfflineSyncResolutions::choicesFor(OfflineSyncErrorKind kind,
                                                                bool isPagamentoSync) {
    using K = OfflineSyncErrorKind;
    using R = OfflineSyncResolution;
    QList<R> choices;
    // Each kind's list ends in skip, so the user can move on from any of these failures and the
    // removal below never empties a list.
    switch (kind) {
        case K::unknown:
        case K::serverError:
        case K::networkTimeout:
        case K::networkOffline:
            choices = {R::retry, R::sendWithoutPayment, R::skip};
            break;
        case K::orderDuplicate:
            choices = {R::retry, R::skip};
            break;
        case K::paymentDocumentDuplicate:
            choices = {R::useExistingOnlineRegistration, R::editPaymentRecord, R::sendWithoutPayment,
                       R::skip};
            break;
        case K::paymentDocumentMissing:
        case K::paymentPushFailed:
            choices = {R::editPaymentRecord, R::sendWithoutPayment, R::useExistingOnlineRegistration,
                       R::skip};
            break;
        case K::paymentSuspectDuplicate:
            choices = {R::confirmDespiteSimilar, R::useExistingOnlineRegistration, R::editPaymentRecord,
                       R::sendWithoutPayment, R::skip};
            break;
        case K::validation:
            // Sending the same refused data again is not offered; skip is the only choice.
            choices = {R::skip};
            break;
    }
    // A payee sync has no order that could go without payment. For networkTimeout this leaves
    // retry and skip.
    if (isPagamentoSync) choices.removeAll(R::sendWithoutPayment);
    return choices;
}

// --- The payee push failure ---------------------------------------------------------------------

OfflinePagamentoSyncException::OfflinePagamentoSyncException(
    OfflineSyncErrorKind kind, const QString& message, std::optional<QString> hint,
    QList<QVariantMap> similar, std::optional<qint64> existingId, std::optional<QString> challengeId,
    std::optional<QString> challengeCode)
    : std::runtime_error(message.toStdString()),
      m_kind(kind),
      m_message(message),
      m_hint(std::move(hint)),
      m_similar(std::move(similar)),
      m_existingId(existingId),
      m_challengeId(std::move(challengeId)),
      m_challengeCode(std::move(challengeCode)) {}

// --- The info -------------------------------------------------------------------------------------

OfflineSyncErrorInfo OfflineSyncErrorInfo::fromException(std::exception_ptr error) {
    using namespace offline_sync_error_detail;
    // The exception is inspected once and the same result feeds every step below, so kind,
    // sentence and hints describe one failure.
    const Caught c = inspect(error);
    const QString message = messageOf(c);
    OfflineSyncErrorInfo info;
    // The kind must be known before the sentence, because humanizeCaught selects by it.
    info.kind = classify(message, c);
    info.message = humanizeCaught(message, info.kind, c);
    if (c.pagamento && c.pagamento->hint()) {
        // The payee exception's own hint goes ahead of the general ones; a blank hint adds no
        // empty line.
        const QString hint = c.pagamento->hint()->trimmed();
        if (!hint.isEmpty()) info.hints << hint;
    }
    info.hints << operationalHints(message, c);
    if (c.pagamento) {
        info.similar = c.pagamento->similar();
        info.existingId = c.pagamento->existingId();
        info.challengeId = c.pagamento->challengeId();
        info.challengeCode = c.pagamento->challengeCode();
    }
    // Without a usable id the first similar record supplies it: no existingId and a first entry
    // with id "42" give 42. If that entry's id is not an integer, existingId ends up with no
    // value.
    if ((!info.existingId || *info.existingId < 1) && !info.similar.isEmpty())
        info.existingId = integerOf(info.similar.front().value(QStringLiteral("id")));
    return info;
}

OfflineSyncErrorKind OfflineSyncErrorInfo::classifyMessage(const QString& message, std::exception_ptr error) {
    // Lets a text be classified on its own or together with its exception; a null pointer leaves
    // only the words to go by.
    return offline_sync_error_detail::classify(message, offline_sync_error_detail::inspect(error));
}

QString OfflineSyncErrorInfo::humanize(const QString& message, OfflineSyncErrorKind kind,
                                       std::exception_ptr error) {
    return offline_sync_error_detail::humanizeCaught(message, kind,
                                                     offline_sync_error_detail::inspect(error));
}

QString OfflineSyncErrorInfo::humanizeStored(const std::optional<QString>& text) {
    // Absent or blank text stays empty, where the rules below would have turned it into a sentence
    // for an error that was never recorded.
    if (!text || text->trimmed().isEmpty()) return QString();
    const QString trimmed = text->trimmed();
    // With no exception the status can come only from the text: "http 409" is classified as
    // orderDuplicate and gets that kind's sentence.
    return humanize(trimmed, classifyMessage(trimmed));
}

}  // namespace vk
