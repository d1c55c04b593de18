#pragma once

#include "utils/ordered_map.h"

#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <optional>

namespace vk {

// The kind of a line's weight discount: tare or impurity. A class rather than an enum so the
// reading of stored and typed codes lives on the type (ItemPesoDescontoTipo::tryParse).
struct ItemPesoDescontoTipo {
    enum class Value : quint8 { tara, impureza };
    Value value = Value::tara;

    static const ItemPesoDescontoTipo tara;
    static const ItemPesoDescontoTipo impureza;

    // "TARA" or "T" gives tara; "IMPUREZA", "IMPUREZAS" or "I" gives impureza (trimmed, any
    // letter case); anything else, the empty text and none give none.
    static std::optional<ItemPesoDescontoTipo> tryParse(const std::optional<QString>& text);

    // "tara" / "impureza".
    QString name() const;
    // "ItemPesoDescontoTipo.tara": for diagnostics only.
    QString toString() const;
    // The order-item code: "TARA" / "IMPUREZA".
    QString apiCode() const;

    bool operator==(const ItemPesoDescontoTipo&) const = default;
};

inline constexpr ItemPesoDescontoTipo ItemPesoDescontoTipo::tara{ItemPesoDescontoTipo::Value::tara};
inline constexpr ItemPesoDescontoTipo ItemPesoDescontoTipo::impureza{ItemPesoDescontoTipo::Value::impureza};

// The order-item fields of a line's weight discount, to merge into the item maps of drafts and
// submissions: empty unless the type is set and both quantities are above 0; else
// "peso_bruto", "pesoBruto", "desconto_peso", "descontoPeso", "tipo_desconto", "tipoDesconto",
// in this order (the two last with the type's code).
OrderedMap<QVariant> itemPesoDescontoToApi(std::optional<double> descontoPeso,
                                           std::optional<double> pesoBruto,
                                           std::optional<ItemPesoDescontoTipo> tipo);

// The receipt detail of a line's weight discount, e.g. "Tara: -2,5 KG · bruto 12,5 KG"; none
// unless the type is set and the deduction is above 0. The gross part only when it is above 0.
std::optional<QString> itemPesoDescontoCupomDetail(std::optional<double> descontoPeso,
                                                   const std::function<QString(double)>& formatNumber,
                                                   std::optional<double> pesoBruto,
                                                   std::optional<ItemPesoDescontoTipo> tipo,
                                                   const QString& unidade);

namespace detail {
inline QString newLineId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
}  // namespace detail

// What every trade line is: its own id (which keeps its pending photos attached), the material
// by name and by catalogue id, and the quantity.
struct TradeLineCore {
    QString id = detail::newLineId();
    QString material;
    std::optional<qint64> materialId;
    double quantity = 0.0;

    bool operator==(const TradeLineCore&) const = default;
};

// A line bought or sold at one unit price, with the item id of the stored order it was loaded
// from and its weight discount.
struct PricedTradeLine : TradeLineCore {
    double unitPrice = 0.0;
    std::optional<qint64> serverItemId;  // set for a line loaded from a stored order
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;

    double total() const { return quantity * unitPrice; }
    bool operator==(const PricedTradeLine&) const = default;
};

// One line of a purchase at the trading desk, with the price it is expected to sell at.
struct PurchaseLine : PricedTradeLine {
    double saleUnitPrice = 0.0;

    bool operator==(const PurchaseLine&) const = default;
};

// One line of a sale.
struct SaleLine : PricedTradeLine {
    bool operator==(const SaleLine&) const = default;
};

// One line of a partner operation (profit shared with a partner).
struct PartnerLine : TradeLineCore {
    double purchaseUnitPrice = 0.0;
    double saleUnitPrice = 0.0;

    bool operator==(const PartnerLine&) const = default;
};

}  // namespace vk
