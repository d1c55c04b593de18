#include "utils/payment_beneficiary_rules.h"

namespace vk {

QString PaymentBeneficiaryRules::normalizeNameForSave(const QString& name) {
    return name.simplified().toUpper();
}

}  // namespace vk
