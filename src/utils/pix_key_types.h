#pragma once

// The PIX key-type vocabulary shared by the online and offline payee flows: the labels shown to
// the operator and the reading of the server's key-type names into them. Pure functions.
#include <QString>

#include <optional>

namespace vk {

namespace pix_labels {
inline const QString celular = QStringLiteral("Celular");
inline const QString cpf = QStringLiteral("CPF");
inline const QString cnpj = QStringLiteral("CNPJ");
inline const QString email = QStringLiteral("E-mail");
inline const QString aleatoria = QStringLiteral("Chave aleatoria");
inline const QString conta = QStringLiteral("Conta bancaria");
inline const QString semChave = QStringLiteral("Sem chave definida");
inline const QString pixEConta = QStringLiteral("PIX e conta bancária");
}  // namespace pix_labels

// The label of a server key type, on the trimmed lower-cased text: "celular", "telefone",
// "phone" are "Celular"; "cpf", "cnpj"; "e-mail", "email", "e_mail", "mail" (and any other text
// holding "mail") are "E-mail"; "aleatoria", "chave aleatoria"; "conta", "conta bancaria";
// anything else, none included, is "Celular".
QString mapPixTypeFromApi(const std::optional<QString>& apiType);

}  // namespace vk
