#pragma once

#include <QString>

namespace vk {

// What makes a payee acceptable and how its name is written. Static and pure.
class PaymentBeneficiaryRules {
  public:
    // The saved name form: trimmed, every run of white space one blank, upper case.
    static QString normalizeNameForSave(const QString& name);
};

}  // namespace vk
