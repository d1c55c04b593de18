#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// What makes a payee acceptable and how its name is written. Static and pure.
class PaymentBeneficiaryRules {
  public:
    // The saved name form: trimmed, every run of white space one blank, upper case.
    static QString normalizeNameForSave(const QString& name);
    // The saved name form for display; none gives the empty text.
    static QString formatNameDisplay(const std::optional<QString>& name);
    // The text's digits are exactly 11 and pass the CPF check.
    static bool isCpfDocument(const QString& document);
    // The published CPF rule over eleven digits (not all the same digit).
    static bool isValidCpfDigits(const QString& digits);
    // Not a placeholder, and 11 digits or the CNPJ shape once brought to the canonical form
    // (completeness only: no check digits).
    static bool isDocumentComplete(const QString& document);
    // Not a placeholder, and 10 or 11 digits (area code and number).
    static bool isContactComplete(const QString& contact);
    // "CPF/CNPJ" when the document is not complete, then "contato" when the contact is not.
    static QStringList missingFieldLabels(const QString& contact, const QString& document);
    // "NAO_INFORMADO" or "NÃO INFORMADO", trimmed, in any case.
    static bool isPlaceholder(const QString& text);
};

}  // namespace vk
