#pragma once

// What the users tab offers on each row and what its password prompts accept, apart from the
// widgets that show them.

#include "core/auth/user_account.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

enum class UserAction { edit, resetPassword, remove };

// The acting user's rights over accounts, as the access rules give them.
struct UserListRights {
    bool isMaster = false;
    bool canEdit = false;
    bool canRemove = false;
    bool canResetPassword = false;
    QString privilege;  // the acting user's privilege text
    // Shows "Novo usuário"; only a master gets the dialog from it.
    bool canCreate = false;
};

// The row menu in its order. A manager who is not master gets no removal on a master's row.
QList<UserAction> userActionsFor(const UserListRights& rights, const UserAccount& row);
// The menu item's text.
QString userActionLabel(UserAction action);
// Why a removal stops before any question, or none.
std::optional<QString> userRemovalRefusal(const UserListRights& rights, const UserAccount& row);

// The first letter of the login in capitals, "?" for an empty login.
QString userAvatarLetter(const UserAccount& user);
// "Privilégio: …", then "E-mail: …" and "Telefone: …" when the account has them, as stored.
QStringList userRowDetails(const UserAccount& user);

// The reset dialog's fields, counted as typed (blanks included).
std::optional<QString> newPasswordError(const QString& password);
std::optional<QString> passwordConfirmationError(const QString& password, const QString& confirmation);
// The removal prompt's field, trimmed.
std::optional<QString> deletionPasswordError(const QString& password);

// The messages of the removal questions, the login between double quotes.
QString removalFirstQuestion(const QString& login);
QString removalSecondQuestion(const QString& login);
QString removalPasswordPrompt(const QString& login);

}  // namespace vk
