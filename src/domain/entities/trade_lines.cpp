/*
 * Reads the kind of a weight discount from text and renders a line's discount in two forms,
 * order-item fields and receipt text. Both renderers give nothing for an unset kind or a deduction
 * that is not above 0, but only the field form also insists on a gross weight.
 */
#include "domain/entities/trade_lines.h"

namespace vk {

std::optional<ItemPesoDescontoTipo> ItemPesoDescontoTipo::tryParse(const std::optional<QString>& text) {
    // None becomes the empty text, which equals no code and so ends as none. " impurezas " becomes
    // "IMPUREZAS" and gives impureza.
    const QString code = text.value_or(QString()).trimmed().toUpper();
    if (code == QLatin1String("TARA") || code == QLatin1String("T")) return ItemPesoDescontoTipo::tara;
    if (code == QLatin1String("IMPUREZA") || code == QLatin1String("IMPUREZAS") || code == QLatin1String("I"))
        return ItemPesoDescontoTipo::impureza;
    return std::nullopt;
}

QString ItemPesoDescontoTipo::name() const {
    return value == Value::tara ? QStringLiteral("tara") : QStringLiteral("impureza");
}

QString ItemPesoDescontoTipo::toString() const {
    return QStringLiteral("ItemPesoDescontoTipo.") + name();
}

QString ItemPesoDescontoTipo::apiCode() const {
    return value == Value::tara ? QStringLiteral("TARA") : QStringLiteral("IMPUREZA");
}

OrderedMap<QVariant> itemPesoDescontoToApi(std::optional<double> descontoPeso,
                                           std::optional<double> pesoBruto,
                                           std::optional<ItemPesoDescontoTipo> tipo) {
    OrderedMap<QVariant> fields;
    // All six fields or none: a deduction of 2.5 without a gross weight leaves the map empty,
    // though the receipt detail still prints that deduction.
    if (!tipo || !descontoPeso || *descontoPeso <= 0 || !pesoBruto || *pesoBruto <= 0) return fields;
    fields.insert(QStringLiteral("peso_bruto"), *pesoBruto);
    fields.insert(QStringLiteral("pesoBruto"), *pesoBruto);
    fields.insert(QStringLiteral("desconto_peso"), *descontoPeso);
    fields.insert(QStringLiteral("descontoPeso"), *descontoPeso);
    fields.insert(QStringLiteral("tipo_desconto"), tipo->apiCode());
    fields.insert(QStringLiteral("tipoDesconto"), tipo->apiCode());
    return fields;
}

std::optional<QString> itemPesoDescontoCupomDetail(std::optional<double> descontoPeso,
                                                   const std::function<QString(double)>& formatNumber,
                                                   std::optional<double> pesoBruto,
                                                   std::optional<ItemPesoDescontoTipo> tipo,
                                                   const QString& unidade) {
    if (!tipo || !descontoPeso || *descontoPeso <= 0) return std::nullopt;
    const QString label =
        *tipo == ItemPesoDescontoTipo::tara ? QStringLiteral("Tara") : QStringLiteral("Impureza");
    // The minus sign is literal text because the deduction is held as a positive number.
    // formatNumber must hold a function by this point, as calling an empty std::function throws.
    QString text = label + QStringLiteral(": -") + formatNumber(*descontoPeso) + QLatin1Char(' ') + unidade;
    if (pesoBruto && *pesoBruto > 0)
        text += QStringLiteral(" \u00B7 bruto ") + formatNumber(*pesoBruto) + QLatin1Char(' ') + unidade;
    return text;
}

}  // namespace vk
