#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/trade_lines.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

// --- Due dates of a sale (local calendar days) ---------------------------------------------------

// None without a due date or when it falls on or after the sale's day; else the message.
std::optional<QString> validateSaleDueDate(const std::optional<QDateTime>& due, const QDateTime& sale);
// Midnight of the sale's day plus 30 × 24 hours.
QDateTime defaultPermutaDueDate(const QDateTime& sale);

// --- Selling below cost ------------------------------------------------------------------------

struct SaleBelowCost {
    double cost = 0;       // the material's average cost, else its purchase price
    double unitPrice = 0;  // the price the line would be sold at
    double loss() const { return cost - unitPrice; }
};

// The material's cost, when the unit price stays below it by more than 0.0001; none when either
// is not above 0 or the price covers the cost.
std::optional<SaleBelowCost> saleBelowCost(const MaterialItem& material, double unitPrice);
// The question's text, amounts in reais.
QString saleBelowCostMessage(const QString& materialName, const SaleBelowCost& belowCost);

// --- Finalize dialogs --------------------------------------------------------------------------

// The outline every operation's finalize dialog wears: rounded corners and a border in the
// operation's colour.
struct OperationFinalizeDialogShape {
    double cornerRadius = 16;
    double borderWidth = 2.5;
    QColor borderColor;
    bool operator==(const OperationFinalizeDialogShape&) const = default;
};
OperationFinalizeDialogShape operationFinalizeDialogShape(const QColor& color);

// --- Weight discounts (tare, impurity) ---------------------------------------------------------

// "Tara" or "Impureza".
QString descontoPesoLabel(ItemPesoDescontoTipo tipo);
// The amount dialog's reading, as every field reads a number (num::readTyped: "1.000" is 1000,
// "1,5" is 1.5); none for anything else (empty included).
std::optional<double> lerValorDescontoPeso(const QString& text);

// A line's quantity and its recorded discount, if any.
struct WeightDiscountLine {
    double quantity = 0;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;
};

// What applying a deduction to a line gives: a refusal message, or the line's new values and
// the message to show.
struct WeightDiscountOutcome {
    std::optional<QString> refusal;
    double quantity = 0;
    double pesoBruto = 0;
    double descontoPeso = 0;
    ItemPesoDescontoTipo tipo;
    QString message;
};

// Refused when the amount is not above 0, or when it leaves nothing of the current quantity.
// A line that already carries a deduction keeps its recorded gross weight and adds the new
// amount to the deduction, so neither the first deduction nor the real gross weight is lost.
WeightDiscountOutcome applyWeightDiscount(const WeightDiscountLine& line, double amount,
                                          ItemPesoDescontoTipo tipo, const QString& unitLabel);

}  // namespace vk
