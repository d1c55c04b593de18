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
    // The document or the contact is complete.
    static bool hasAtLeastDocumentOrContact(const QString& contact, const QString& document);

    // Form checks: nothing when the value is acceptable, else the message shown under the field.
    static std::optional<QString> validateAtLeastOneOfDocumentOrContact(const QString& contact,
                                                                        const QString& document);
    // 0, 10 or 11 digits pass (nothing typed, a placeholder, or a phone with its area code).
    static std::optional<QString> validateContactIfPresent(const QString& contact);
    // Empty passes; 11 digits must pass the CPF check; anything else must be a CNPJ with valid
    // check digits.
    static std::optional<QString> validateDocumentIfPresent(const QString& document);
    // A valid CNPJ imposes nothing on the name; anything else asks for a first and a last name.
    static std::optional<QString> validateHolderNameForDocument(const QString& document,
                                                                const QString& holderName);
    // At least two words once brought to the saved form.
    static std::optional<QString> validateCpfHolderName(const QString& holderName);

    // How alike two people's names are, 0.0 to 1.0, after lower-casing, folding the Portuguese
    // accents and reducing everything else to single blanks: the best of the edit similarity,
    // the shared-word ratio over the shorter name, 0.86 for the same first 8 characters, and the
    // length ratio when the longer contains the shorter (6 characters or more). Symmetric.
    static double nameSimilarityScore(const QString& a, const QString& b);
    // The comparable form used by nameSimilarityScore.
    static QString normalizeComparableName(const QString& name);
    // 1 minus the edit distance over the longer length; 0 when either is empty.
    static double sequenceSimilarity(const QString& a, const QString& b);
};

}  // namespace vk
