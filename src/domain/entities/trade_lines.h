#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace vk {

// The kind of a line's weight discount.
enum class ItemPesoDescontoTipo { tara, impureza };

namespace detail {
inline QString newLineId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
}  // namespace detail

// One line of a purchase at the trading desk.
struct PurchaseLine {
    QString id = detail::newLineId();
    QString material;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double saleUnitPrice = 0.0;
    std::optional<qint64> materialId;
    std::optional<qint64> serverItemId;  // set for a line loaded from a stored order
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;

    double total() const { return quantity * unitPrice; }
    bool operator==(const PurchaseLine&) const = default;
};

// One line of a sale.
struct SaleLine {
    QString id = detail::newLineId();
    QString material;
    double quantity = 0.0;
    double unitPrice = 0.0;
    std::optional<qint64> materialId;
    std::optional<qint64> serverItemId;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;

    double total() const { return quantity * unitPrice; }
    bool operator==(const SaleLine&) const = default;
};

// One line of a partner operation (profit shared with a partner).
struct PartnerLine {
    QString id = detail::newLineId();
    QString material;
    std::optional<qint64> materialId;
    double quantity = 0.0;
    double purchaseUnitPrice = 0.0;
    double saleUnitPrice = 0.0;

    bool operator==(const PartnerLine&) const = default;
};

}  // namespace vk
