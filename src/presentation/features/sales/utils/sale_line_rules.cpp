/*
 * Answers the questions a sale line raises before it is accepted: whether the due date fits,
 * whether the price is below cost, and what a tare or impurity deduction leaves of the weight.
 * Results come back as values, with an empty optional meaning there is nothing to object to, and
 * the texts are ready to show. Deductions are worked out on a copy of the line's figures, so the
 * caller writes the outcome back.
 */
#include "presentation/features/sales/utils/sale_line_rules.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

namespace vk {

std::optional<QString> validateSaleDueDate(const std::optional<QDateTime>& due, const QDateTime& sale) {
    if (!due) return std::nullopt;
    // Only the calendar days are compared, so a due time earlier than the sale's hour on the same
    // day is accepted.
    if (due->date() < sale.date())
        return QStringLiteral("Vencimento deve ser igual ou posterior à data da venda.");
    return std::nullopt;
}

QDateTime defaultPermutaDueDate(const QDateTime& sale) {
    // The sale's time of day is dropped first: a sale on 10 March at 15:40 falls due on 9 April at
    // 00:00.
    const QDateTime midnight(sale.date(), QTime(0, 0), sale.timeSpec());
    return midnight.addSecs(30LL * 24 * 60 * 60);
}

std::optional<SaleBelowCost> saleBelowCost(const MaterialItem& material, double unitPrice) {
    double cost = 0;
    if (material.averageCost > 0)
        cost = material.averageCost;
    else if (material.purchasePrice > 0)
        cost = material.purchasePrice;
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through.
    if (!(cost > 0) || !(unitPrice > 0)) return std::nullopt;
    // The margin keeps rounding noise from raising the question: with a cost of 10, a price of
    // 9.99995 passes, while 9.99 gives a loss of 0.01.
    if (!(unitPrice + 0.0001 < cost)) return std::nullopt;
    return SaleBelowCost{cost, unitPrice};
}

QString saleBelowCostMessage(const QString& materialName, const SaleBelowCost& b) {
    return QStringLiteral("O material ") + materialName +
           QStringLiteral(" será vendido com prejuízo unitário.\n\n") + QStringLiteral("Custo médio: ") +
           fmt::money(b.cost) + QStringLiteral("\nVenda: ") + fmt::money(b.unitPrice) +
           QStringLiteral("\nPrejuízo unitário: ") + fmt::money(b.loss()) +
           QStringLiteral(
               "\n\nIsso pode ocorrer após queda de preço de mercado. Deseja incluir o item mesmo assim?");
}

OperationFinalizeDialogShape operationFinalizeDialogShape(const QColor& color) {
    OperationFinalizeDialogShape shape;
    shape.borderColor = color;
    return shape;
}

QString descontoPesoLabel(ItemPesoDescontoTipo tipo) {
    return tipo == ItemPesoDescontoTipo::impureza ? QStringLiteral("Impureza") : QStringLiteral("Tara");
}

std::optional<double> lerValorDescontoPeso(const QString& text) {
    return num::readTyped(text);
}

WeightDiscountOutcome applyWeightDiscount(const WeightDiscountLine& line, double amount,
                                          ItemPesoDescontoTipo tipo, const QString& unitLabel) {
    WeightDiscountOutcome out;
    out.tipo = tipo;
    const QString label = descontoPesoLabel(tipo);
    // A refusal returns before any figure is filled in, so quantity and weights are still 0 and
    // refusal must be looked at first.
    if (!(amount > 0)) {
        out.refusal = QStringLiteral("Valor de desconto inválido.");
        return out;
    }
    if (!(line.quantity - amount > 0)) {
        out.refusal = label + QStringLiteral(" maior ou igual à quantidade. Operação cancelada.");
        return out;
    }
    const double previous = line.descontoPeso.value_or(0);
    const double gross = line.pesoBruto.value_or(0);
    // Both figures are needed to add to an earlier deduction. With gross 100, previous 5 and
    // current quantity 95, an amount of 10 gives a deduction of 15 and a quantity of 85. Without
    // them, the current quantity becomes the gross weight.
    if (previous > 0 && gross > 0) {
        out.pesoBruto = gross;
        out.descontoPeso = previous + amount;
        out.quantity = gross - out.descontoPeso;
        // A line whose recorded figures no longer agree must not end at zero or below.
        if (!(out.quantity > 0)) {
            out.refusal = label + QStringLiteral(" maior ou igual à quantidade. Operação cancelada.");
            return out;
        }
    } else {
        out.pesoBruto = line.quantity;
        out.descontoPeso = amount;
        out.quantity = line.quantity - amount;
    }
    out.message = label + QStringLiteral(" de ") + formatDisplayQuantityDouble(amount) + QStringLiteral(" ") +
                  unitLabel + QStringLiteral(" aplicada.");
    return out;
}

}  // namespace vk
