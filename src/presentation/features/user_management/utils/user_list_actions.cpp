/*
 * Decides what a row of the user list offers and which texts and checks go with a removal or a
 * password reset. The menu comes from userActionsFor; userRemovalRefusal is a second, stricter
 * test for the removal itself, so both must be kept in step when the rule about masters changes.
 * The functions keep no state and work from the rights and account passed in, and an empty
 * optional means no objection.
 */
#include "presentation/features/user_management/utils/user_list_actions.h"

#include "presentation/features/user_management/utils/user_privilege_labels.h"

namespace vk {

namespace {
QString userListQuoted(const QString& login) {
    return QLatin1Char('"') + login + QLatin1Char('"');
}

// The isMaster flag outweighs the role text: a user whose privilege reads "gerente" but who is
// flagged master is not held back here.
bool userListManagerOverMaster(const UserListRights& rights, const UserAccount& row) {
    return isManagerPrivilege(rights.privilege) && !rights.isMaster && isMasterPrivilege(row.privilegio);
}
}  // namespace

// The order of the appends is the order of the menu.
QList<UserAction> userActionsFor(const UserListRights& rights, const UserAccount& row) {
    QList<UserAction> actions;
    if (rights.canEdit) actions.append(UserAction::edit);
    if (rights.canResetPassword) actions.append(UserAction::resetPassword);
    if (rights.canRemove && !userListManagerOverMaster(rights, row)) actions.append(UserAction::remove);
    return actions;
}

QString userActionLabel(UserAction action) {
    switch (action) {
        case UserAction::edit:
            return QStringLiteral("Editar dados");
        case UserAction::resetPassword:
            return QStringLiteral("Redefinir senha");
        case UserAction::remove:
            return QStringLiteral("Remover usuário");
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn when
    // a new action has no label.
    return {};
}

// With privilege "gerente" and isMaster set, the menu lists the removal on a master's row, yet
// this function still refuses it.
std::optional<QString> userRemovalRefusal(const UserListRights& rights, const UserAccount& row) {
    // By role key alone, as the menu's rule but without the master exception.
    if (isManagerPrivilege(rights.privilege) && isMasterPrivilege(row.privilegio))
        return QStringLiteral("Gerente não pode excluir usuário Master.");
    return std::nullopt;
}

QString userAvatarLetter(const UserAccount& user) {
    // An empty login has no first letter, and the avatar would stay blank.
    if (user.usuarioLogin.isEmpty()) return QStringLiteral("?");
    return user.usuarioLogin.left(1).toUpper();
}

QStringList userRowDetails(const UserAccount& user) {
    QStringList lines{QStringLiteral("Privilégio: ") + user.privilegio};
    if (user.email) lines.append(QStringLiteral("E-mail: ") + *user.email);
    if (user.telefone) lines.append(QStringLiteral("Telefone: ") + *user.telefone);
    return lines;
}

// Also used by the new-user form, so a change to the minimum affects both places.
std::optional<QString> newPasswordError(const QString& password) {
    if (password.size() < 4) return QStringLiteral("Informe ao menos 4 caracteres");
    return std::nullopt;
}

// An exact comparison, case and blanks included. Two empty texts match; newPasswordError is what
// refuses them.
std::optional<QString> passwordConfirmationError(const QString& password, const QString& confirmation) {
    if (confirmation != password) return QStringLiteral("As senhas não conferem");
    return std::nullopt;
}

// Trimmed before counting, unlike newPasswordError: " abc " has five characters but counts as
// three and is refused.
std::optional<QString> deletionPasswordError(const QString& password) {
    if (password.trimmed().size() < 4) return QStringLiteral("Informe a senha para continuar");
    return std::nullopt;
}

QString removalFirstQuestion(const QString& login) {
    return QStringLiteral("Deseja realmente remover o usuário ") + userListQuoted(login) +
           QStringLiteral("? Esta ação não pode ser desfeita.");
}

QString removalSecondQuestion(const QString& login) {
    return QStringLiteral("Confirme novamente a remoção do usuário ") + userListQuoted(login) +
           QStringLiteral(". A exclusão é permanente.");
}

// Trims the login before quoting it; the two questions above show it as passed in.
QString removalPasswordPrompt(const QString& login) {
    return QStringLiteral("Digite a senha do usuário ") + userListQuoted(login.trimmed()) +
           QStringLiteral(" para confirmar a exclusão.");
}

}  // namespace vk
