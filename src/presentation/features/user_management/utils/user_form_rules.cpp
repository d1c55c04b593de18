/*
 * Converts between accounts and the texts of the two user forms, without touching a widget. For an
 * edit, userEditFieldsOf fills the fields and userUpdateOf turns what was typed into the request;
 * for a new user, newUserErrors gives the messages and newUserRequestOf builds the request without
 * checking again, so the errors must be looked at first. Phone and privilege conversions come from
 * the privilege label helpers, the password rules from the user list helpers.
 */
#include "presentation/features/user_management/utils/user_form_rules.h"

#include "presentation/features/user_management/utils/user_list_actions.h"
#include "presentation/features/user_management/utils/user_privilege_labels.h"

namespace vk {

namespace user_form_rules_detail {

// Makes a blank optional field absent instead of empty: "  Ana " gives "Ana", "   " gives none.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

}  // namespace user_form_rules_detail

UserEditFields userEditFieldsOf(const UserAccount& account) {
    UserEditFields fields;
    fields.login = account.usuarioLogin;
    // Split at every single blank, as typed: doubled blanks stay inside the surname.
    const QStringList pieces = account.nomeCompleto.value_or(QString()).trimmed().split(QLatin1Char(' '));
    // Splitting an empty text still yields one empty piece, so first() has something to return for
    // an account without a name. "Ana  Maria Silva" gives "Ana", "", "Maria", "Silva"; the rest
    // joins to " Maria Silva", and the trim drops the leading blank.
    fields.nome = pieces.first();
    if (pieces.size() >= 2) fields.sobrenome = pieces.mid(1).join(QLatin1Char(' ')).trimmed();
    fields.email = account.email.value_or(QString());
    fields.telefone = formatAccountPhone(account.telefone.value_or(QString()));
    // A privilege text the labels do not know shows as "Usuario", and a save then sends that
    // label, since userUpdateOf passes the field on unchanged.
    fields.privilege = normalizePrivilegeLabel(account.privilegio);
    return fields;
}

bool editorOffersMaster(const QString& editorPrivilege, const UserAccount& account) {
    return isMasterPrivilege(editorPrivilege) || isMasterPrivilege(account.privilegio);
}

QString userEditorTitle(const UserAccount& account) {
    return QStringLiteral("Editar ") + account.usuarioLogin;
}

// The id comes from the account, as the form has no field for it; the other values come from the
// form.
UserUpdateRequest userUpdateOf(const UserAccount& account, const UserEditFields& typed) {
    namespace d = user_form_rules_detail;
    UserUpdateRequest request;
    request.id = account.id;
    request.login = d::trimmedOrNone(typed.login);
    request.nome = d::trimmedOrNone(typed.nome);
    request.sobrenome = d::trimmedOrNone(typed.sobrenome);
    request.email = d::trimmedOrNone(typed.email);
    request.telefone = normalizeAccountPhone(typed.telefone);
    request.privilege = typed.privilege;
    return request;
}

NewUserErrors newUserErrors(const NewUserFields& fields) {
    NewUserErrors errors;
    if (fields.username.trimmed().isEmpty()) errors.username = QStringLiteral("Informe o usuário");
    // Counted as typed: four blanks pass the length rule.
    errors.password = newPasswordError(fields.password);
    // Checked apart from the password's length, so both messages can show at once.
    errors.confirmation = passwordConfirmationError(fields.password, fields.confirmation);
    return errors;
}

NewUserRequest newUserRequestOf(const NewUserFields& fields) {
    namespace d = user_form_rules_detail;
    NewUserRequest request;
    request.username = fields.username;
    request.password = fields.password;
    request.privilege = fields.privilege;
    request.nome = d::trimmedOrNone(fields.nome);
    request.sobrenome = d::trimmedOrNone(fields.sobrenome);
    request.email = d::trimmedOrNone(fields.email);
    request.telefone = normalizeAccountPhone(fields.telefone);
    return request;
}

// "Usuario" is among the fixed options, so nothing is appended: a master gets five choices, others
// four.
QStringList allowedPrivilegeOptions(bool actingIsMaster) {
    return buildPrivilegeOptions(QStringLiteral("Usuario"), actingIsMaster);
}

std::optional<QString> newUserRefusal(bool actingIsMaster) {
    if (actingIsMaster) return std::nullopt;
    return QStringLiteral("Somente usuários Master podem criar ou editar.");
}

}  // namespace vk
