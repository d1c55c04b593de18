/*
 * Turns server answers into texts, user messages and read failures, prepares image and attachment
 * addresses, and stamps write payloads with the acting user. Byte bodies are parsed first and,
 * when they are JSON, handed to the Json overloads, so both forms follow the same rules. Both
 * image address functions meet in appendAuthQuery, which adds credentials only after its path and
 * origin checks. The checked byte read catches what the client throws, reduces it to a status
 * through failedStatus and answers a ReadFailure instead of throwing.
 */
#include "infrastructure/sales/sales_support.h"

#include "core/network/connection_health.h"
#include "domain/errors/api_error.h"
#include "utils/auth_preferences.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

namespace vk::sales {

QList<JsonObject> objectList(const Json& list) {
    QList<JsonObject> out;
    if (!list.is_array()) return out;
    for (const Json& element : list) {
        if (element.is_object()) out.append(JsonObject(element));
    }
    return out;
}

QString responseText(const Json& body) {
    // A discarded value marks input that was not JSON, so there is nothing to encode.
    if (body.is_discarded() || body.is_null()) return {};
    // Taking the value rather than the encoding drops the quotes: the body "ok" with its quotes
    // gives the bare text ok.
    if (body.is_string()) return toQString(body.get<std::string>());
    return QString::fromUtf8(dumpJson(body));
}

QString responseText(const QByteArray& body) {
    if (body.isEmpty()) return {};
    const Json parsed = parseJson(body);
    // This must come before the Json overload, which would turn a discarded value into the empty
    // text and lose a plain-text answer.
    if (parsed.is_discarded()) return QString::fromUtf8(body);
    return responseText(parsed);
}

QString humanizarMensagemErroApi(const QString& text) {
    // The phrase may stand anywhere and in any case; the whole text is then replaced, not just the
    // phrase.
    if (text.toLower().contains(QLatin1String("current transaction is aborted")))
        return QStringLiteral(
            "Nao foi possivel concluir a operacao por erro interno no banco. Tente novamente.");
    return text;
}

QString extrairMensagemErroApi(const Json& body) {
    if (body.is_object()) {
        // The order of the keys is their precedence. A key that reads as empty does not end the
        // search: {"mensagem": "", "error": "Falha"} gives "Falha".
        for (const char* key : {"mensagem", "message", "error", "detalhe"}) {
            const auto it = body.find(key);
            if (it == body.end()) continue;
            const QString text = json::stringValue(*it);
            if (!text.isEmpty()) return humanizarMensagemErroApi(text);
        }
    }
    // An object with none of those keys filled also ends up here, so {"code":7} is shown as that
    // compact JSON.
    QString text = responseText(body).trimmed();
    if (text.isEmpty() || isMarkupText(text)) return {};
    // The cut counts UTF-16 units and applies only to this fallback; a text found under one of the
    // keys above keeps its full length.
    if (text.size() > 240) text = text.left(240);
    return humanizarMensagemErroApi(text);
}

QString extrairMensagemErroApi(const QByteArray& body) {
    const Json parsed = parseJson(body);
    if (parsed.is_discarded()) {
        QString text = QString::fromUtf8(body).trimmed();
        // A proxy's error page is no message: the caller's own wording stands.
        if (text.isEmpty() || isMarkupText(text)) return {};
        if (text.size() > 240) text = text.left(240);
        return humanizarMensagemErroApi(text);
    }
    return extrairMensagemErroApi(parsed);
}

QString normalizeApiMediaUrl(const QString& value, const QString& apiBaseUrl) {
    const QString t = value.trimmed();
    if (t.isEmpty()) return {};
    // A scheme means the address is already complete, so the base must not be put in front of it.
    if (!QUrl(t, QUrl::TolerantMode).scheme().isEmpty()) return t;
    if (!t.startsWith(QLatin1Char('/'))) return t;
    QString base = apiBaseUrl.trimmed();
    // The path brings its own leading slash, so the base gives up one of its own to avoid a double
    // slash at the joint.
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (base.isEmpty()) return t;
    return base + t;
}

QString normalizeApiMediaUrl(const Json& value, const QString& apiBaseUrl) {
    return normalizeApiMediaUrl(json::stringValue(value), apiBaseUrl);
}

namespace {

// Percent-encoding leaves only ASCII characters, so reading the bytes as Latin-1 loses nothing.
// The text "a&b c" becomes "a%26b%20c".
QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Names and values are encoded one by one before joining, so an "&" or "=" inside a value cannot
// split the query. Order and repeated names are kept.
QString buildQuery(const QList<QPair<QString, QString>>& items) {
    QString query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty()) query += QLatin1Char('&');
        query += encoded(key) + QLatin1Char('=') + encoded(value);
    }
    return query;
}

// Fills in the scheme's default port so that an https address without a port equals one that
// spells out 443. Another scheme without a port gives -1.
int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool hasKey(const QList<QPair<QString, QString>>& items, const QString& key) {
    for (const auto& item : items) {
        if (item.first == key) return true;
    }
    return false;
}

// Folds an absent value and a blank one into the empty text, so one isEmpty() test covers both.
QString trimmedOrEmpty(const std::optional<QString>& value) {
    return value ? value->trimmed() : QString();
}

enum class ImageEndpoint { recuperado, material };

// Works through a chain of early returns: an address that is blank, invalid, on another path or on
// another origin comes back trimmed and without credentials. Only then is the query decoded,
// completed and encoded again. A relative address passes the origin check and stays relative in
// the result.
QString appendAuthQuery(ImageEndpoint endpoint, const QString& address,
                        const std::optional<QString>& tenantCode, const std::optional<QString>& machineId,
                        const std::optional<QString>& sessionToken, const QString& apiBaseUrl) {
    const QString t = address.trimmed();
    if (t.isEmpty()) return {};
    QUrl url(t, QUrl::StrictMode);
    if (!url.isValid()) return t;
    // The path is compared in lower case, so its spelling by the server does not matter.
    const QString path = url.path().trimmed().toLower();
    const bool onEndpoint = endpoint == ImageEndpoint::recuperado
                                ? path.startsWith(QLatin1String("/api/produtos-recuperados/imagens/content"))
                                : path == QLatin1String("/api/materials/image/content");
    if (!onEndpoint) return t;
    // The session token never leaves for another host, whatever address the server handed out.
    if (!isApiOrigin(t, apiBaseUrl)) return t;

    QList<QPair<QString, QString>> items;
    // The values are decoded here because buildQuery encodes them again; keeping "%20" as it
    // stands would send "%2520".
    const auto present = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (endpoint == ImageEndpoint::recuperado) {
        items = present;
    } else {
        // One value per name: the last one given, at the place the name first appeared.
        for (const auto& item : present) {
            // For a=1&b=2&a=3 the third item finds the kept "a" and overwrites its value, giving
            // a=3&b=2.
            bool replaced = false;
            for (auto& kept : items) {
                if (kept.first == item.first) {
                    kept.second = item.second;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) items.append(item);
        }
    }
    const QString token = trimmedOrEmpty(sessionToken);
    const QString machine = trimmedOrEmpty(machineId);
    const QString codigo = trimmedOrEmpty(tenantCode);
    // Only the name is looked up, so a token already in the address stays even when its value is
    // empty or differs from the session's.
    if (!token.isEmpty() && !hasKey(items, QStringLiteral("token")))
        items.append({QStringLiteral("token"), token});
    if (!machine.isEmpty() && !hasKey(items, QStringLiteral("machine_id")))
        items.append({QStringLiteral("machine_id"), machine});
    if (!codigo.isEmpty() && !hasKey(items, QStringLiteral("codigo")) &&
        !hasKey(items, QStringLiteral("codigo_cliente")) && !hasKey(items, QStringLiteral("code")))
        items.append({QStringLiteral("codigo"), codigo});
    // A null text removes the query together with its "?"; an empty but non-null one would leave
    // the "?" behind.
    if (items.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(buildQuery(items), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace

QString normalizePublicAttachmentUrl(const QString& address) {
    const QString t = address.trimmed();
    if (t.isEmpty()) return {};
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid()) return t;
    if (!url.host().toLower().contains(QLatin1String("drive.google.com"))) return t;
    QString id;
    const QString path = url.path();
    // These two link forms carry the id as a query parameter; the others are searched for the path
    // segment after "d", so "/file/d/ABC/view" gives "ABC".
    if (path == QLatin1String("/open") || path == QLatin1String("/uc")) {
        id = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    } else {
        QStringList segments = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (!segments.isEmpty() && segments.first().isEmpty()) segments.removeFirst();
        // The bound i + 1 keeps the read of the following segment inside the list when "d" is the
        // last one.
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            if (segments.at(i) == QLatin1String("d")) {
                id = segments.at(i + 1);
                break;
            }
        }
    }
    id = id.trimmed();
    // Links without an id, such as those to a folder, stay as they are.
    if (id.isEmpty()) return t;
    return QStringLiteral("https://drive.google.com/uc?export=download&id=") + encoded(id);
}

bool isApiOrigin(const QString& address, const QString& apiBaseUrl) {
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // Both parts must be missing for an address to count as relative. One such as "//host/x" has a
    // host, goes on to the comparison and fails there because its scheme is empty.
    if (url.scheme().isEmpty() && url.host().isEmpty()) return true;
    const QUrl base(apiBaseUrl.trimmed(), QUrl::TolerantMode);
    // Without a complete base there is nothing to compare with, so an absolute address is refused.
    if (base.scheme().isEmpty() || base.host().isEmpty()) return false;
    return url.scheme().toLower() == base.scheme().toLower() &&
           url.host().toLower() == base.host().toLower() && effectivePort(url) == effectivePort(base);
}

QString appendAuthQueryToRecuperadoImageUrl(const QString& address, const std::optional<QString>& tenantCode,
                                            const std::optional<QString>& machineId,
                                            const std::optional<QString>& sessionToken,
                                            const QString& apiBaseUrl) {
    return appendAuthQuery(ImageEndpoint::recuperado, address, tenantCode, machineId, sessionToken,
                           apiBaseUrl);
}

QString appendAuthQueryToMaterialImageUrl(const QString& address, const std::optional<QString>& tenantCode,
                                          const std::optional<QString>& machineId,
                                          const std::optional<QString>& sessionToken,
                                          const QString& apiBaseUrl) {
    return appendAuthQuery(ImageEndpoint::material, address, tenantCode, machineId, sessionToken, apiBaseUrl);
}

namespace {
// Reads the id and then the login, one after the other; an absent id leaves userId unset.
// Exceptions pass through to aplicarAuditoriaUsuario, which catches them.
QCoro::Task<AuditUser> storedAuditUser() {
    AuditUser user;
    const std::optional<int> id = co_await AuthPreferences::getUserId();
    if (id) user.userId = *id;
    const AuthStoredCredentials credentials = co_await AuthPreferences::load();
    user.login = credentials.username;
    co_return user;
}
}  // namespace

QCoro::Task<Json> aplicarAuditoriaUsuario(Json payload) {
    // An empty function object picks the two-argument overload and, inside it, the branch that
    // reads the session store.
    AuditUserSource fromTheSessionStore;  // none: the session store
    co_return co_await aplicarAuditoriaUsuario(std::move(payload), std::move(fromTheSessionStore));
}

// Payload and source are taken by value so that the coroutine frame owns them while it is
// suspended.
QCoro::Task<Json> aplicarAuditoriaUsuario(Json payload, AuditUserSource source) {
    try {
        AuditUser user;
        if (source)
            user = co_await source();
        else
            user = co_await storedAuditUser();
        // The payload is first touched here, after the user has been read, so a failing source
        // leaves it unchanged.
        if (user.userId && *user.userId > 0) payload["usuario_id"] = *user.userId;
        const QString login = user.login ? user.login->trimmed() : QString();
        if (!login.isEmpty()) payload["usuario"] = login.toStdString();
    } catch (const std::exception& e) {
        qDebug().noquote() << "SalesLocalDataSource._aplicarAuditoriaUsuario failed:" << e.what();
    } catch (...) {
        qDebug().noquote() << "SalesLocalDataSource._aplicarAuditoriaUsuario failed";
    }
    co_return payload;
}

namespace {
// The status of a failed request's answer; 0 when none came (a time-out, a lost connection).
int failedStatus(std::exception_ptr error) {
    try {
        // Rethrowing is how the stored exception's type is found out. The null test is needed
        // because rethrowing a null pointer is undefined behaviour.
        if (error) std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        return e.statusCode();
    } catch (const ApiError& e) {
        return e.statusCode();
    } catch (...) {
    }
    return 0;
}
}  // namespace

void logReadFailure(const char* read, std::exception_ptr error) {
    qWarning().noquote() << QStringLiteral("SalesLocalDataSource: %1 não respondeu (status %2)")
                                .arg(QString::fromLatin1(read))
                                .arg(failedStatus(error));
}

// Path, query and options are moved into the request, while `what` and `name` are still needed
// after it. `name` is a bare pointer, so its text must outlive the whole coroutine, as a string
// literal does.
QCoro::Task<ReadResult<std::optional<QByteArray>>> checkedGetBytes(http::HttpClient& client, QString path,
                                                                   QList<QPair<QString, QString>> query,
                                                                   http::RequestOptions options, QString what,
                                                                   const char* name) {
    std::exception_ptr error;
    try {
        const http::HttpResponse response =
            co_await client.get(std::move(path), std::move(query), std::move(options));
        // An empty body still gives a present, empty byte array, which differs from the absent
        // value that stands for a missing file.
        if (response.statusCode == 200) co_return std::optional<QByteArray>(response.body);
        co_return readFailure(response.statusCode, what);
    } catch (...) {
        error = std::current_exception();
    }
    const ReadFailure failure = readFailure(error, what);
    // A 404 carried by the exception means there is no such file. Testing it before the log call
    // keeps missing files out of the warnings.
    if (failure.statusCode == 404) co_return std::optional<QByteArray>();
    logReadFailure(name, error);
    co_return failure;
}

ReadFailure readFailure(std::exception_ptr error, const QString& what) {
    return readFailure(failedStatus(error), what);
}

ReadFailure readFailure(int statusCode, const QString& what) {
    return ReadFailure{readFailedMessage(what), statusCode};
}

bool isConnectionError(const http::HttpError& error) {
    return ConnectionHealth::isConnectionError(error);
}

std::optional<QString> parseMediaType(const QString& text) {
    // Static, so the pattern is compiled once. It demands at least one character, which also
    // rejects empty types, subtypes, names and unquoted values.
    static const QRegularExpression token(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+$"));
    const QStringList parts = text.split(QLatin1Char(';'));
    const QString essence = parts.first().trimmed();
    const qsizetype slash = essence.indexOf(QLatin1Char('/'));
    // Covers both a missing slash (-1) and a missing type (0), as in "/png".
    if (slash <= 0) return std::nullopt;
    const QString type = essence.left(slash).trimmed();
    const QString subtype = essence.mid(slash + 1).trimmed();
    if (!token.match(type).hasMatch() || !token.match(subtype).hasMatch()) return std::nullopt;
    QString out = type.toLower() + QLatin1Char('/') + subtype.toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString parameter = parts[i].trimmed();
        const qsizetype eq = parameter.indexOf(QLatin1Char('='));
        // An empty part fails here too, so "text/plain;" with nothing after the semicolon is
        // rejected.
        if (eq <= 0) return std::nullopt;
        const QString name = parameter.left(eq).trimmed();
        const QString value = parameter.mid(eq + 1).trimmed();
        // The length test stops a lone quote from counting as both the opening and the closing
        // one.
        const bool quoted =
            value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
        if (!token.match(name).hasMatch() || (!quoted && !token.match(value).hasMatch())) return std::nullopt;
        // The value keeps its case, since only names are case-insensitive in general:
        // "Text/HTML;Charset=UTF-8" gives "text/html; charset=UTF-8".
        out += QStringLiteral("; ") + name.toLower() + QLatin1Char('=') + value;
    }
    return out;
}

}  // namespace vk::sales
