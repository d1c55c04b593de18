#pragma once

#include <QString>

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
};

}  // namespace vk
