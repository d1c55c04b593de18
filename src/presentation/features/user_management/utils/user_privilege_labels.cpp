/*
 * Reduces privilege texts to a fixed set of labels and phone texts to digits, and builds the
 * form's choices and phone mask from them. Privilege comparisons go through one lower-cased,
 * trimmed role key, so spelling variants in case or outer blanks are equal. The phone functions
 * take the digits out first and then mask them, which lets an already masked text pass through
 * again without change.
 */
#include "presentation/features/user_management/utils/user_privilege_labels.h"

#include "core/formatting/ascii_digits.h"

namespace vk {

namespace user_privilege_labels_detail {

QString roleKey(const QString& privilege) {
    return privilege.trimmed().toLower();
}

}  // namespace user_privilege_labels_detail

bool isMasterPrivilege(const QString& privilege) {
    return user_privilege_labels_detail::roleKey(privilege) == QLatin1String("master");
}

bool isManagerPrivilege(const QString& privilege) {
    return user_privilege_labels_detail::roleKey(privilege) == QLatin1String("gerente");
}

// Callers can rely on getting one of five labels: " MOTORISTA " becomes "Coletas", and an unknown
// text falls through to "Usuario".
QString normalizePrivilegeLabel(const QString& privilege) {
    const QString key = user_privilege_labels_detail::roleKey(privilege);
    if (key == QLatin1String("master")) return QStringLiteral("Master");
    if (key == QLatin1String("gerente")) return QStringLiteral("Gerente");
    if (key == QLatin1String("balanceiro")) return QStringLiteral("Balanceiro");
    if (key == QLatin1String("coletas") || key == QLatin1String("coleta") ||
        key == QLatin1String("motorista"))
        return QStringLiteral("Coletas");
    return QStringLiteral("Usuario");
}

QStringList buildPrivilegeOptions(const QString& currentPrivilege, bool includeMaster) {
    QStringList options;
    if (includeMaster) options << QStringLiteral("Master");
    options << QStringLiteral("Gerente") << QStringLiteral("Usuario") << QStringLiteral("Balanceiro")
            << QStringLiteral("Coletas");
    const QString current = normalizePrivilegeLabel(currentPrivilege);
    const QString key = user_privilege_labels_detail::roleKey(current);
    bool present = false;
    for (const QString& option : options)
        present = present || user_privilege_labels_detail::roleKey(option) == key;
    // The current label is one of the five, so just "Master" can be missing here. For a master's
    // account with includeMaster false, it is added last, after "Coletas", and the selection still
    // finds its entry.
    if (!present) options << current;
    return options;
}

std::optional<QString> normalizeAccountPhone(const QString& text) {
    const QString digits = asciiDigits(text);
    if (digits.isEmpty()) return std::nullopt;
    return digits;
}

// Expects bare digits and builds the mask as far as they reach: "1" gives "(1", "11" gives "(11)
// ", "1198765" gives "(11) 98765" and "11987654" gives "(11) 98765-4". Digits after the eleventh
// are dropped.
QString applyBrazilPhoneMask(const QString& digits) {
    const QString d = digits.left(11);
    if (d.isEmpty()) return QString();
    QString out = QLatin1Char('(') + d.left(2);
    if (d.size() >= 2) out += QStringLiteral(") ");
    if (d.size() > 2) out += d.mid(2, 5);
    if (d.size() > 7) out += QLatin1Char('-') + d.mid(7);
    return out;
}

QString formatAccountPhone(const QString& text) {
    return applyBrazilPhoneMask(asciiDigits(text));
}

// Rewrites the input in place instead of rejecting it, so letters vanish as they are typed. The
// answer is Acceptable even for a partial or empty number; completeness is not checked here.
QValidator::State BrazilPhoneInputFormatter::validate(QString& input, int& pos) const {
    input = formatAccountPhone(input);
    pos = static_cast<int>(input.size());
    return Acceptable;
}

}  // namespace vk
