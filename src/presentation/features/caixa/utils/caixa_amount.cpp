#include "presentation/features/caixa/utils/caixa_amount.h"

#include "core/json/json_readers.h"

#include <cmath>

namespace vk {

CaixaAmount CaixaAmount::fromReais(double reais) {
    if (!std::isfinite(reais) || std::fabs(reais) > 1e14) return CaixaAmount();
    return CaixaAmount(static_cast<qint64>(std::llround(reais * kUnitsPerReal)));
}

CaixaAmount CaixaAmount::parse(const QString& text) {
    return fromReais(json::parseDoubleText(text));
}

QString CaixaAmount::inputText() const {
    if (m_units <= 0) return QString();
    const qint64 centavos = (m_units + kUnitsPerReal / 200) / (kUnitsPerReal / 100);
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace vk
