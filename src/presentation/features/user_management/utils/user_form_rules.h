#pragma once

// The user editor's and the new-user dialog's rules, apart from their widgets: how the editor
// fills its fields from an account, what a save sends, and what the new-user form accepts.

#include "core/auth/user_account.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The editor's fields, as shown (the phone masked, the privilege as its label).
struct UserEditFields {
    QString login;
    QString nome;
    QString sobrenome;
    QString email;
    QString telefone;
    QString privilege;

    bool operator==(const UserEditFields&) const = default;
};

// The account's values: the full name split at its first blank into name and surname.
UserEditFields userEditFieldsOf(const UserAccount& account);
// "Master" is offered when the editing user or the edited account is master.
bool editorOffersMaster(const QString& editorPrivilege, const UserAccount& account);
// The editor's title, "Editar {login}".
QString userEditorTitle(const UserAccount& account);

// What a save hands to the users controller: blank texts as none, the phone as its digits.
struct UserUpdateRequest {
    int id = 0;
    std::optional<QString> login;
    std::optional<QString> nome;
    std::optional<QString> sobrenome;
    std::optional<QString> email;
    std::optional<QString> telefone;
    QString privilege;

    bool operator==(const UserUpdateRequest&) const = default;
};
UserUpdateRequest userUpdateOf(const UserAccount& account, const UserEditFields& typed);

// The new-user form as typed.
struct NewUserFields {
    QString username;
    QString privilege = QStringLiteral("Usuario");
    QString nome;
    QString sobrenome;
    QString email;
    QString telefone;
    QString password;
    QString confirmation;
};

// The messages under the fields that refuse what was typed; none where it passes.
struct NewUserErrors {
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> confirmation;

    bool any() const { return username || password || confirmation; }
    bool operator==(const NewUserErrors&) const = default;
};
NewUserErrors newUserErrors(const NewUserFields& fields);

// What the creation sends: login and password as typed, other texts trimmed or none.
struct NewUserRequest {
    QString username;
    QString password;
    QString privilege;
    std::optional<QString> nome;
    std::optional<QString> sobrenome;
    std::optional<QString> email;
    std::optional<QString> telefone;

    bool operator==(const NewUserRequest&) const = default;
};
NewUserRequest newUserRequestOf(const NewUserFields& fields);

// The privileges the new-user dialog offers: "Master" only to a master.
QStringList allowedPrivilegeOptions(bool actingIsMaster);
// Why "Novo usuário" opens nothing for this user, or none.
std::optional<QString> newUserRefusal(bool actingIsMaster);

}  // namespace vk
