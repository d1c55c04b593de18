#include "presentation/features/caixa/utils/caixa_amount.h"

#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"

#include <cmath>

namespace vk {

CaixaAmount CaixaAmount::fromReais(double reais) {
    if (!std::isfinite(reais) || std::fabs(reais) > 1e14) return CaixaAmount();
    return CaixaAmount(static_cast<qint64>(std::llround(reais * kUnitsPerReal)));
}

CaixaAmount CaixaAmount::parse(const QString& text) {
    return fromReais(num::readTyped(text).value_or(0.0));
}

QString CaixaAmount::inputText() const {
    if (m_units <= 0) return QString();
    const qint64 centavos = (m_units + kUnitsPerReal / 200) / (kUnitsPerReal / 100);
    // Whole centavos over 100 are within far less than half a centavo of their double, so the
    // money field's text holds exactly these centavos.
    return num::editableMoney(double(centavos) / 100.0);
}

}  // namespace vk
