/*
 * Lists and changes user accounts over the session client and turns failures into
 * UserManagementException. A read becomes UserAccount values through usersOf and userOf; a write
 * builds a JSON body with the put helpers and goes out through sendWrite. An answer that arrives
 * normally can still report an error in its body, so extractError is consulted before the call
 * counts as successful. The public calls share one shape: the work runs in a try block, the
 * exception is kept, and raiseAs then rethrows it with text meant for the user.
 */
#include "infrastructure/auth/user_management_data_source.h"

#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/json/json_readers.h"
#include "domain/errors/user_management_exception.h"
#include "infrastructure/auth/session_api_client.h"
#include "utils/user_facing_error.h"

namespace vk {

namespace user_management_data_source_detail {

const QString kUsersPath = QStringLiteral("/user_management/users");

QString communicationFailureText() {
    return QStringLiteral("Erro de comunicação com o servidor.");
}

// An absent key gives an empty string, so callers use isEmpty() to mean that nothing was sent.
QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    return json::textForm(*it);
}

// The failure an answer reports, or none when the operation went through.
std::optional<QString> extractError(const Json& answer) {
    // A non-empty "error" is a failure whatever the status says.
    const QString error = textOf(answer, "error");
    if (!error.isEmpty()) return error;
    const QString message = textOf(answer, "message");
    // A message alone may be good news, so it counts only beside an error status, compared without
    // regard to case: {"status": "ERROR", "message": "Duplicado"} fails with "Duplicado", while
    // the same message under "success" is no failure.
    if (!message.isEmpty() && textOf(answer, "status").toLower() == QLatin1String("error")) return message;
    return std::nullopt;
}

// The text of a failed request: what the server said, else the client's sentence.
QString clientErrorMessage(const http::HttpError& error) {
    if (error.response()) {
        const QByteArray& bytes = error.response()->body;
        const Json parsed = parseJson(bytes);
        // In an object "error" wins over "message", and here no status is needed because the
        // request has already failed. An object with neither falls through to the client's own
        // sentence.
        if (parsed.is_object()) {
            const QString err = textOf(parsed, "error");
            if (!err.isEmpty()) return err;
            const QString message = textOf(parsed, "message");
            if (!message.isEmpty()) return message;
        } else if (parsed.is_string()) {
            // A JSON string is unwrapped first, so the user sees the words without the surrounding
            // quotes.
            const QString text = toQString(parsed.get<std::string>());
            if (!text.trimmed().isEmpty() && !isMarkupText(text)) return text;
        } else if (parsed.is_discarded()) {
            // A proxy's error page is no message: the client's sentence stands.
            const QString text = QString::fromUtf8(bytes);
            if (!text.trimmed().isEmpty() && !isMarkupText(text)) return text;
        }
    }
    // Reached without a response, or when the body held no usable text, which includes valid JSON
    // of another kind such as an array or a number.
    const QString message = error.message();
    return message.isEmpty() ? communicationFailureText() : message;
}

// Rethrows the stored exception only to sort it by type. A UserManagementException already has its
// final wording and passes unchanged, an HttpError takes its text from clientErrorMessage, and
// anything else, such as a runtime_error from usersOf, is replaced by the fixed text of the
// calling operation.
[[noreturn]] void raiseAs(std::exception_ptr failure, const QString& fixedText) {
    try {
        std::rethrow_exception(failure);
    } catch (const UserManagementException&) {
        throw;
    } catch (const http::HttpError& error) {
        throw UserManagementException(clientErrorMessage(error));
    } catch (...) {
        throw UserManagementException(fixedText);
    }
}

// Nothing is trimmed here, so a text of blanks alone is kept as a value.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Given name and surname joined by one blank (either alone), else the full-name text.
std::optional<QString> fullNameOf(const Json& user) {
    const QString nome = json::stringValue(user.value("nome", Json()));
    const QString sobrenome = json::stringValue(user.value("sobrenome", Json()));
    QString joined;
    if (!nome.isEmpty() && !sobrenome.isEmpty())
        joined = nome + QLatin1Char(' ') + sobrenome;
    else
        joined = nome.isEmpty() ? sobrenome : nome;
    // The full-name keys are consulted only when both parts are empty; a lone surname is enough to
    // skip them.
    if (joined.isEmpty()) joined = json::stringOf(user, {"nome_completo", "nomeCompleto"});
    return nonEmpty(joined);
}

// Separates entries to skip from entries that are wrong: null, or an object without a login, gives
// no account and the list goes on, while any other non-object throws and ends the whole read.
std::optional<UserAccount> userOf(const Json& item) {
    if (item.is_null()) return std::nullopt;
    if (!item.is_object()) throw std::runtime_error("user entry is not an object");
    UserAccount user;
    user.usuarioLogin = textOf(item, "usuario");
    if (user.usuarioLogin.isEmpty()) return std::nullopt;
    user.nomeCompleto = fullNameOf(item);
    user.id = static_cast<int>(json::parseInt(item.value("id", Json())));
    // A missing privilege reads as the same default that privilegeOrDefault sends on writes, so
    // the two must change together.
    const QString privilege = textOf(item, "privilegio");
    user.privilegio = privilege.isEmpty() ? QStringLiteral("Operador") : privilege;
    user.email = nonEmpty(textOf(item, "email"));
    user.telefone = nonEmpty(textOf(item, "telefone"));
    const qint64 perfil = json::parseInt(item.value("perfil_id", Json()));
    // Ids below 1 mean no profile and leave perfilId unset instead of storing 0.
    if (perfil >= 1) user.perfilId = static_cast<int>(perfil);
    return user;
}

// A missing or null "users" is an empty list, but any other non-array throws. The caller then gets
// the load failure text instead of a list that looks empty.
QList<UserAccount> usersOf(const Json& answer) {
    QList<UserAccount> users;
    const auto it = answer.find("users");
    if (it == answer.end() || it->is_null()) return users;
    if (!it->is_array()) throw std::runtime_error("users is not a list");
    for (const Json& item : *it)
        if (std::optional<UserAccount> user = userOf(item)) users.append(*user);
    return users;
}

// Keeps only 0-9, so "(11) 98765-4321" becomes "11987654321" and a leading plus sign is lost. A
// phone without digits gives no value.
std::optional<QString> digitsOf(const std::optional<QString>& phone) {
    QString digits;
    for (const QChar c : phone.value_or(QString()))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return nonEmpty(digits);
}

// An unset or blank value leaves the key out altogether instead of sending an empty string, so on
// an update the body says nothing about that field.
void putTrimmed(Json& body, const char* key, const std::optional<QString>& value) {
    const QString trimmed = value.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) body[key] = toStd(trimmed);
}

QString privilegeOrDefault(const QString& privilege) {
    const QString trimmed = privilege.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Operador") : trimmed;
}

// Shared by createUser and updateUser so both send the same optional fields. The phone is reduced
// to digits, and its key is left out when none remain.
void putProfileFields(Json& body, const std::optional<QString>& nome, const std::optional<QString>& sobrenome,
                      const std::optional<QString>& email, const std::optional<QString>& telefone) {
    putTrimmed(body, "nome", nome);
    putTrimmed(body, "sobrenome", sobrenome);
    putTrimmed(body, "email", email);
    if (const std::optional<QString> digits = digitsOf(telefone)) body["telefone"] = toStd(*digits);
}

// The id follows the collection path: 12 gives /user_management/users/12. resetPassword appends
// its own suffix to this result.
QString userPath(int userId) {
    return kUsersPath + QLatin1Char('/') + QString::number(userId);
}

}  // namespace user_management_data_source_detail

UserManagementDataSource::UserManagementDataSource() : UserManagementDataSource(computeApiBaseUrlFrom()) {}

// The timeouts are 5 s to connect and 15 s to receive. The list of leading steps is moved on to
// the shared factory, which fixes their place in the chain.
UserManagementDataSource::UserManagementDataSource(const QString& baseUrl,
                                                   std::vector<std::shared_ptr<http::Interceptor>> leading)
    // Deleting a user, changing a privilege or resetting a password waits for the typed code,
    // before anything is signed or sent, as on the sales client.
    : m_client(makeSessionApiClient(baseUrl, 5000, 15000, std::move(leading))) {}

// Must stay in this source file: destroying the unique_ptr needs HttpClient complete, and the
// header this class comes from need not provide that.
UserManagementDataSource::~UserManagementDataSource() = default;

QCoro::Task<QList<UserAccount>> UserManagementDataSource::fetchUsers(std::optional<QString> search) {
    // Declared outside the try block so the result and the failure both outlive it; exactly one of
    // them is used below.
    QList<UserAccount> users;
    std::exception_ptr failure;
    try {
        http::RequestOptions options =
            sessionApiRequest(QStringLiteral("GET"), user_management_data_source_detail::kUsersPath, nullptr);
        const QString text = search.value_or(QString()).trimmed();
        // A blank search adds no parameter, so the request is the same as for an unfiltered list.
        if (!text.isEmpty()) options.query.append({QStringLiteral("search"), text});
        const http::HttpResponse response = co_await m_client->fetch(options);
        const Json answer = sessionApiAnswer(response.body);
        // Has to come before usersOf: an error answer usually has no "users" key and would
        // otherwise read as an empty list.
        if (const std::optional<QString> error = user_management_data_source_detail::extractError(answer))
            throw UserManagementException(*error);
        users = user_management_data_source_detail::usersOf(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // The translation runs after the handler has ended. raiseAs does not return, so co_return is
    // reached only on success.
    if (failure)
        user_management_data_source_detail::raiseAs(
            failure, QStringLiteral("Não foi possível carregar usuários no momento."));
    co_return users;
}

namespace user_management_data_source_detail {
// Sends one write and raises what its answer reports.
QCoro::Task<void> sendWrite(http::HttpClient& client, http::RequestOptions options) {
    // The client is held by reference across the await, so the data source that owns it must
    // outlive the task. A failed request throws from fetch and skips the body check; the caller's
    // handler catches both kinds of failure.
    const http::HttpResponse response = co_await client.fetch(options);
    const Json answer = sessionApiAnswer(response.body);
    if (const std::optional<QString> error = extractError(answer)) throw UserManagementException(*error);
}
}  // namespace user_management_data_source_detail

QCoro::Task<void> UserManagementDataSource::createUser(QString username, QString password, QString privilege,
                                                       std::optional<QString> nome,
                                                       std::optional<QString> sobrenome,
                                                       std::optional<QString> email,
                                                       std::optional<QString> telefone) {
    std::exception_ptr failure;
    try {
        // The login is trimmed before it is tested and sent, so blanks alone count as missing; the
        // password is tested and sent as typed.
        const QString login = username.trimmed();
        // Thrown inside the try block on purpose of flow: it is caught below and raiseAs lets it
        // through with this wording. Nothing has been sent at this point.
        if (login.isEmpty() || password.isEmpty())
            throw UserManagementException(QStringLiteral("Informe usuário e senha."));
        Json body = Json::object();
        body["usuario"] = toStd(login);
        body["senha"] = toStd(password);
        body["privilegio"] = toStd(user_management_data_source_detail::privilegeOrDefault(privilege));
        user_management_data_source_detail::putProfileFields(body, nome, sobrenome, email, telefone);
        http::RequestOptions options =
            sessionApiRequest(QStringLiteral("POST"), user_management_data_source_detail::kUsersPath, &body);
        co_await user_management_data_source_detail::sendWrite(*m_client, std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        user_management_data_source_detail::raiseAs(failure,
                                                    QStringLiteral("Não foi possível cadastrar o usuário."));
}

// A blank username is left out of the body, but the privilege is always sent. Calling this with a
// blank privilege therefore sends "Operador", so a caller that wants to keep the current one must
// pass it in.
QCoro::Task<void> UserManagementDataSource::updateUser(int userId, std::optional<QString> username,
                                                       QString privilege, std::optional<QString> nome,
                                                       std::optional<QString> sobrenome,
                                                       std::optional<QString> email,
                                                       std::optional<QString> telefone) {
    std::exception_ptr failure;
    try {
        Json body = Json::object();
        user_management_data_source_detail::putTrimmed(body, "usuario", username);
        body["privilegio"] = toStd(user_management_data_source_detail::privilegeOrDefault(privilege));
        user_management_data_source_detail::putProfileFields(body, nome, sobrenome, email, telefone);
        http::RequestOptions options = sessionApiRequest(
            QStringLiteral("PUT"), user_management_data_source_detail::userPath(userId), &body);
        co_await user_management_data_source_detail::sendWrite(*m_client, std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        user_management_data_source_detail::raiseAs(failure, QStringLiteral("Falha ao atualizar usuário."));
}

QCoro::Task<void> UserManagementDataSource::resetPassword(int userId, QString newPassword) {
    std::exception_ptr failure;
    try {
        // Checked before the request is built, so an empty password never reaches the server. The
        // value is otherwise sent untrimmed.
        if (newPassword.isEmpty()) throw UserManagementException(QStringLiteral("Informe uma senha válida."));
        Json body = Json::object();
        body["senha"] = toStd(newPassword);
        // For user 12 the path is /user_management/users/12/reset_password.
        const QString path =
            user_management_data_source_detail::userPath(userId) + QStringLiteral("/reset_password");
        http::RequestOptions options = sessionApiRequest(QStringLiteral("POST"), path, &body);
        co_await user_management_data_source_detail::sendWrite(*m_client, std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        user_management_data_source_detail::raiseAs(failure, QStringLiteral("Falha ao redefinir a senha."));
}

// The password travels in the body of the DELETE under "senha". It is trimmed first, so a text of
// blanks alone is refused here without a request.
QCoro::Task<void> UserManagementDataSource::deleteUser(int userId, QString password) {
    std::exception_ptr failure;
    try {
        const QString confirmation = password.trimmed();
        if (confirmation.isEmpty())
            throw UserManagementException(QStringLiteral("Informe a senha do usuário."));
        Json body = Json::object();
        body["senha"] = toStd(confirmation);
        http::RequestOptions options = sessionApiRequest(
            QStringLiteral("DELETE"), user_management_data_source_detail::userPath(userId), &body);
        co_await user_management_data_source_detail::sendWrite(*m_client, std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    // This fixed text is a last resort: a refusal reported by the server, or an HttpError, keeps
    // its own wording through raiseAs.
    if (failure)
        user_management_data_source_detail::raiseAs(failure, QStringLiteral("Falha ao remover usuário."));
}

}  // namespace vk
