#pragma once

// The user editor's and the new-user dialog's shared helpers: privilege labels and choices, and
// the Brazilian phone mask of the account forms (it differs from the payee screens' mask: the
// hyphen always follows the fifth digit after the area code).
#include <QString>
#include <QStringList>
#include <QValidator>

#include <optional>

namespace vk {

// The role key is "master" / "gerente".
bool isMasterPrivilege(const QString& privilege);
bool isManagerPrivilege(const QString& privilege);
// "Master", "Gerente", "Usuario", "Balanceiro"; "coletas", "coleta" and "motorista" are
// "Coletas"; anything else, empty included, is "Usuario".
QString normalizePrivilegeLabel(const QString& privilege);
// "Master" (when offered), "Gerente", "Usuario", "Balanceiro", "Coletas", then the current
// privilege's label when none of those has its role key.
QStringList buildPrivilegeOptions(const QString& currentPrivilege, bool includeMaster);

// The digits of the text; none when there are none.
std::optional<QString> normalizeAccountPhone(const QString& text);
// At most 11 digits as (DD) NNNNN-NNNN, as far as typed.
QString applyBrazilPhoneMask(const QString& digits);
// The mask over the text's digits.
QString formatAccountPhone(const QString& text);

// Re-derives the field from its digits on every edit, the cursor at the end.
class BrazilPhoneInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace vk
