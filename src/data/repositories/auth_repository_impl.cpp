/*
 * Turns the server's login answer into a signed-in UserAccount or an AuthFailure. authenticate
 * sends the credentials, isSuccess judges the answer, and readLoginFields extracts its fields
 * under their several spellings. The session data is then stored, a missing full name is looked up
 * in the user list, and PermissionService is filled before the account takes its permissions from
 * there. Helpers in the unnamed namespace read absent or malformed members as empty values, so an
 * incomplete answer need not fail the login.
 */
#include "data/repositories/auth_repository_impl.h"

#include "core/auth/permission_service.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "domain/errors/auth_failure.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "utils/auth_preferences.h"
#include "utils/user_facing_error.h"

namespace vk {

namespace {

// The text of the first present of keys ("" when none is): texts as they are, other values by
// their text form.
QString textOf(const Json& answer, std::initializer_list<const char*> keys) {
    const Json* value = json::firstPresent(answer, keys);
    return value ? json::textForm(*value) : QString();
}

// Only a text of length zero becomes none; there is no trimming, so a caller that minds blanks has
// to trim first.
std::optional<QString> optionalText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// An integer above 0, none for an integer of 0 or below, the parsed text form of anything else.
std::optional<int> intOrNull(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        const qint64 n = json::parseInt(*it);
        if (n <= 0) return std::nullopt;
        return static_cast<int>(n);
    }
    bool ok = false;
    // The text "12" gives 12; "12a" or a number too large for int fails the parse and gives none.
    const int n = json::textForm(*it).toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Joins nome and sobrenome when both are filled and takes whichever exists when only one is. The
// combined-name keys are tried only when both are blank, and a blank one among them does not stop
// the search. An empty result makes authenticate ask the user list.
QString resolveFullName(const Json& answer) {
    const QString nome = textOf(answer, {"nome"}).trimmed();
    const QString sobrenome = textOf(answer, {"sobrenome"}).trimmed();
    if (!nome.isEmpty() && !sobrenome.isEmpty()) return nome + QLatin1Char(' ') + sobrenome;
    if (!nome.isEmpty() || !sobrenome.isEmpty()) return nome.isEmpty() ? sobrenome : nome;
    for (const char* key : {"nome_completo", "nomeCompleto", "nomecompleto", "nome_usuario", "nomeUsuario"}) {
        const auto it = answer.find(key);
        if (it == answer.end() || it->is_null()) continue;
        const QString text = json::textForm(*it).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Anything but an array gives an empty list. Blank entries are dropped; order and duplicates stay
// as sent.
QStringList parsePermissionsList(const Json& value) {
    QStringList codes;
    if (!value.is_array()) return codes;
    for (const Json& item : value) {
        const QString code = json::textForm(item).trimmed();
        if (!code.isEmpty()) codes << code;
    }
    return codes;
}

std::optional<QDateTime> parseExpiry(const Json& answer) {
    const QString text = textOf(answer, {"token_expires_at", "session_expires_at"}).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // An unreadable date counts as no date, so the token is still stored, just without an expiry.
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

// What a successful login answer says, read once.
struct LoginFields {
    int id = 0;
    QString login;
    QString fullName;
    QString privilege;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> apiKey;  // trimmed, not empty
    std::optional<QString> token;   // trimmed, not empty
    std::optional<QDateTime> expiry;
    bool master = false;
    bool listGiven = false;
    QStringList codes;
    std::optional<int> perfilId;
    std::optional<QString> perfilCodigo;
};

LoginFields readLoginFields(const Json& answer, const QString& typedUsername) {
    LoginFields f;
    const Json* idValue = json::firstPresent(answer, {"id", "user_id", "codigo"});
    f.id = idValue ? static_cast<int>(json::parseInt(*idValue)) : 0;
    f.login = json::firstPresent(answer, {"usuario", "username", "login"})
                  ? textOf(answer, {"usuario", "username", "login"})
                  : typedUsername;
    // Covers a login member that is present but empty; the line above handles only the absent one.
    if (f.login.isEmpty()) f.login = typedUsername;
    f.fullName = resolveFullName(answer);
    // "user" stands in only for an absent member. One that is present but empty stays empty here,
    // and authenticate fills in "user" when it builds the account.
    f.privilege = json::firstPresent(answer, {"privilegio", "role", "nivel"})
                      ? textOf(answer, {"privilegio", "role", "nivel"})
                      : QStringLiteral("user");
    f.email = optionalText(textOf(answer, {"email"}));
    f.phone = optionalText(textOf(answer, {"telefone", "phone"}));

    const QString apiKey = textOf(answer, {"api_key", "apiKey", "apikey"}).trimmed();
    if (!apiKey.isEmpty()) f.apiKey = apiKey;
    const QString token = textOf(answer, {"token", "sessionToken"}).trimmed();
    // The expiry is read only together with a token, as it is stored with it and has no use alone.
    if (!token.isEmpty()) {
        f.token = token;
        f.expiry = parseExpiry(answer);
    }

    const auto masterValue = answer.find("is_master");
    // Only a boolean true or a value whose text form is exactly "true" sets the flag. A privilege
    // of "master", in any letter case, has the same effect.
    const bool masterFlag =
        masterValue != answer.end() && ((masterValue->is_boolean() && masterValue->get<bool>()) ||
                                        json::textForm(*masterValue) == QLatin1String("true"));
    f.master = masterFlag || f.privilege.trimmed().toLower() == QLatin1String("master");

    const auto permissions = answer.find("permissoes");
    // Tells an absent list from an empty one: without "permissoes" listGiven is false, while [] or
    // null gives true with no codes. Both facts go on to PermissionService.
    f.listGiven = permissions != answer.end();
    if (f.listGiven) f.codes = parsePermissionsList(*permissions);

    f.perfilId = intOrNull(answer, "perfil_id");
    f.perfilCodigo = optionalText(textOf(answer, {"perfil_codigo"}));
    return f;
}

// The full name the user list holds for a login, or none; never fails.
QCoro::Task<std::optional<QString>> fullNameFromUserList(std::shared_ptr<UserManagementDataSource> users,
                                                         QString login) {
    // Without a user list there is nothing to look up. This and each failure below give none,
    // because a missing display name must not spoil a login that has already succeeded.
    if (!users) co_return std::nullopt;
    try {
        const QList<UserAccount> list = co_await users->fetchUsers(login);
        if (list.isEmpty()) co_return std::nullopt;
        const QString wanted = login.trimmed().toLower();
        // Points into list, which is const and lives in this frame, so the pointer stays valid
        // until the name has been read.
        const UserAccount* chosen = &list.first();
        for (const UserAccount& user : list) {
            if (user.usuarioLogin.toLower() == wanted) {
                chosen = &user;
                break;
            }
        }
        const QString name = chosen->nomeCompleto.value_or(QString()).trimmed();
        if (name.isEmpty()) co_return std::nullopt;
        co_return name;
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote,
                                       std::shared_ptr<UserManagementDataSource> users)
    : m_remote(std::move(remote)), m_users(std::move(users)) {}

// Three tests in turn: an error text refuses, a boolean false in "success" refuses, and a status
// must be absent or one of the accepted words. {"status": 200} passes through its text form "200";
// {"status": 404} does not.
bool AuthRepositoryImpl::isSuccess(const JsonObject& answer) {
    const Json& body = answer.json();
    if (!textOf(body, {"error", "erro"}).isEmpty()) return false;
    const auto success = body.find("success");
    if (success != body.end() && success->is_boolean() && !success->get<bool>()) return false;
    const QString status = textOf(body, {"status"}).toLower();
    return status.isEmpty() || status == QLatin1String("ok") || status == QLatin1String("success") ||
           status == QLatin1String("200");
}

// Maps known refusals to fixed texts and otherwise returns the server's own message, or none, for
// which authenticate has a default. The first match wins, so the code "usuario_somente_coletas"
// with status 404 gives the permission text, not "Usuário não encontrado.".
std::optional<QString> AuthRepositoryImpl::failureMessage(const JsonObject& answer) {
    const Json& body = answer.json();
    const std::optional<QString> userText = userFacingApiMessage(answer);
    const QString t = userText.value_or(QString()).toLower();
    const QString c = textOf(body, {"error", "erro"}).toLower();
    const Json* statusValue = json::firstPresent(body, {"status"});
    const qint64 s = statusValue ? json::parseInt(*statusValue) : 0;
    // The text searched is in lower case, so the needles must be too; accented and plain spellings
    // are listed separately because contains treats them as different.
    const auto tHasAny = [&t](std::initializer_list<const char*> needles) {
        for (const char* needle : needles)
            if (t.contains(QString::fromUtf8(needle))) return true;
        return false;
    };

    if (c == QLatin1String("usuario_somente_coletas") || c.contains(QLatin1String("somente_coletas")) ||
        tHasAny({"exclusivo do app varkendal coletas", "permissao negada para o erp",
                 "permissão negada para o erp"}))
        return QStringLiteral(
            "Usuário com permissão negada para o ERP. Este login é exclusivo do app Varkendal Coletas.");
    if (c == QLatin1String("usuario_sem_permissao_coletas") ||
        c.contains(QLatin1String("sem_permissao_coletas")) ||
        tHasAny({"sem permissão para o app varkendal coletas", "sem permissao para o app varkendal coletas"}))
        return QStringLiteral(
            "Usuário sem permissão para o app Varkendal Coletas. Crie o usuário no ERP com perfil Coletas.");
    if (s == 404 || c.contains(QLatin1String("not_found")) || c.contains(QLatin1String("nao_encontrado")) ||
        tHasAny({"404", "not found", "nao encontrado", "não encontrado", "usuario nao encontrado",
                 "usuário não encontrado", "user not found"}))
        return QStringLiteral("Usuário não encontrado.");
    return userText;
}

// Runs the whole login and returns the account only when it has succeeded. The steps depend on
// their order: judge the answer, store the session, look up the name, set the permissions, then
// build the account.
QCoro::Task<UserAccount> AuthRepositoryImpl::authenticate(QString username, QString password,
                                                          QString machineId, std::optional<int> tenantId,
                                                          std::optional<QString> clientApp) {
    // Copies, so the collaborators outlive this call even if the repository does not.
    const std::shared_ptr<AuthRemoteDataSource> remote = m_remote;
    const std::shared_ptr<UserManagementDataSource> users = m_users;
    UserAccount account;
    std::exception_ptr failure;
    try {
        // username is copied, not moved like the password, because readLoginFields needs it when
        // the answer names no login.
        const JsonObject answer = co_await remote->authenticate(
            username, std::move(password), std::move(machineId), tenantId, std::move(clientApp));
        if (!isSuccess(answer))
            throw AuthFailure(failureMessage(answer).value_or(QStringLiteral("Usuário ou senha inválidos.")));
        const LoginFields fields = readLoginFields(answer.json(), username);

        // The session goes into the store before anything else is asked of the server, so the
        // user-list lookup below already travels with this login's token.
        if (fields.apiKey) {
            // A failed save of the key or the token is swallowed, so the login goes on with the
            // answer already received.
            try {
                co_await AuthPreferences::saveApiKey(*fields.apiKey);
            } catch (...) {
            }
        }
        if (fields.token) {
            try {
                co_await AuthPreferences::saveSessionToken(*fields.token, fields.expiry);
            } catch (...) {
            }
        }
        // An id of 0 or below is not stored. Unlike the two saves above, a failure here ends the
        // login.
        if (fields.id > 0) co_await AuthPreferences::saveUserId(fields.id);

        QString fullName = fields.fullName;
        // A name that merely repeats the login counts as missing: "CAIXA01 " for the login
        // "caixa01" triggers the lookup. When that finds nothing, the name from the answer is
        // kept.
        if (fullName.isEmpty() || fullName.trimmed().toLower() == fields.login.trimmed().toLower()) {
            const std::optional<QString> listed = co_await fullNameFromUserList(users, fields.login);
            if (listed && !listed->isEmpty()) fullName = *listed;
        }

        // Must come before granted() is read below, or the account would carry the permissions of
        // the previous state.
        PermissionService::setFromLogin(fields.master, fields.codes, fields.listGiven, fields.privilege);

        account.id = fields.id;
        account.usuarioLogin = fields.login;
        account.privilegio = fields.privilege.isEmpty() ? QStringLiteral("user") : fields.privilege;
        account.nomeCompleto = optionalText(fullName);
        account.email = fields.email;
        account.telefone = fields.phone;
        account.perfilId = fields.perfilId;
        account.perfilCodigo = fields.perfilCodigo;
        account.permissoes = PermissionService::granted();
        account.isMaster = fields.master;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthFailure&) {
            // An AuthFailure keeps its message, such as the refusal thrown above. Everything else,
            // including network errors, becomes one general text, so callers have a single type to
            // catch.
            throw;
        } catch (...) {
            throw AuthFailure(QStringLiteral("Falha ao verificar credenciais."));
        }
    }
    co_return account;
}

QCoro::Task<void> AuthRepositoryImpl::logout() {
    co_return;
}

}  // namespace vk
