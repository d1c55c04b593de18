/*
 * Maps the spellings of a PIX key type onto the fixed labels, ignoring case and outer blanks;
 * exact spellings are tried first, then a looser match for mail.
 */
#include "utils/pix_key_types.h"

namespace vk {

QString mapPixTypeFromApi(const std::optional<QString>& apiType) {
    const QString v = apiType.value_or(QString()).trimmed().toLower();
    if (v == QLatin1String("celular") || v == QLatin1String("telefone") || v == QLatin1String("phone"))
        return pix_labels::celular;
    if (v == QLatin1String("cpf")) return pix_labels::cpf;
    if (v == QLatin1String("cnpj")) return pix_labels::cnpj;
    if (v == QLatin1String("e-mail") || v == QLatin1String("email") || v == QLatin1String("e_mail") ||
        v == QLatin1String("mail"))
        return pix_labels::email;
    if (v == QLatin1String("aleatoria") || v == QLatin1String("chave aleatoria"))
        return pix_labels::aleatoria;
    if (v == QLatin1String("conta") || v == QLatin1String("conta bancaria")) return pix_labels::conta;
    // Catches longer texts such as "e-mail pessoal".
    if (v.contains(QLatin1String("mail"))) return pix_labels::email;
    // An absent, empty or unknown type ends here too, so callers always get a label.
    return pix_labels::celular;
}

}  // namespace vk
