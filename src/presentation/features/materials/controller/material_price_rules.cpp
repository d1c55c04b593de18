/*
 * Decides what typed prices mean and whether a price dialog may save or has something to lose.
 * Texts pass through read(), which keeps a written zero apart from no price at all; each check
 * then chooses its own fallback through readOr(). Comparisons share one tolerance, so rounding
 * noise is neither a change nor a violation. The functions hold no state, and an error check
 * returns the message to show, or none when the prices pass.
 */
#include "presentation/features/materials/controller/material_price_rules.h"

#include "core/formatting/typed_number.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

QString MaterialPriceChange::labelFor(const MaterialItem& material) {
    const QString code = material.code.trimmed();
    return code.isEmpty() ? material.name : material.name + QStringLiteral(" (") + code + QStringLiteral(")");
}

// A difference up to the tolerance is no change: 10 to 10.00005 is the same price, 10 to 10.01 is
// not.
bool MaterialPriceRules::changed(double before, double after) {
    return std::abs(after - before) > kTolerance;
}

std::optional<double> MaterialPriceRules::read(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const double value = parseToDouble(t);
    if (value != 0.0) return value;
    // parseToDouble reads unreadable text as 0: only a written zero is a zero.
    static const QRegularExpression writtenZero(QStringLiteral("^[+-]?0*(?:[.,]0*)?$"));
    // The pattern alone also accepts a lone "," or "-", hence the extra search for a digit. "0,00"
    // gives 0, while "," and "abc" give none.
    if (writtenZero.match(t).hasMatch() && t.contains(QLatin1Char('0'))) return 0.0;
    return std::nullopt;
}

QString MaterialPriceRules::fieldText(double price) {
    return price == 0.0 ? QString() : num::editableMoney(price);
}

QString MaterialPriceRules::partialMessage(int successes, int failures) {
    return QStringLiteral("Atualização parcial: ") + QString::number(successes) +
           QStringLiteral(" sucesso(s), ") + QString::number(failures) + QStringLiteral(" falha(s).");
}

QString MaterialPriceRules::countChip(qsizetype changes) {
    return changes == 1 ? QStringLiteral("1 material")
                        : QString::number(changes) + QStringLiteral(" materiais");
}

}  // namespace vk

#include "core/formatting/br_format.h"

namespace vk {

std::optional<QString> CataloguePriceChecks::saleDialogError(const QString& text, double referencePurchase,
                                                             double currentSale) {
    const double value = MaterialPriceRules::readOr(text, currentSale);
    // Equal prices pass; only a purchase price above the sale price is refused.
    if (MaterialPriceRules::purchaseExceedsSale(referencePurchase, value)) return purchaseAboveSale();
    return std::nullopt;
}

bool CataloguePriceChecks::saleDialogHasChanges(const QString& text, double currentSale) {
    // Clearing the field counts as a change from 12 to 0, although saleDialogError() reads the
    // same blank as the current price.
    const double value = text.trimmed().isEmpty() ? 0.0 : MaterialPriceRules::readOr(text, currentSale);
    return MaterialPriceRules::changed(currentSale, value);
}

std::optional<QString> CataloguePriceChecks::pricesDialogError(const QString& purchaseText,
                                                               const QString& saleText, double startPurchase,
                                                               double startSale) {
    const double purchase = MaterialPriceRules::readOr(purchaseText, startPurchase);
    const double sale = MaterialPriceRules::readOr(saleText, startSale);
    if (MaterialPriceRules::purchaseExceedsSale(purchase, sale)) return purchaseAboveSale();
    return std::nullopt;
}

bool CataloguePriceChecks::pricesDialogHasChanges(const QString& purchaseText, const QString& saleText,
                                                  double startPurchase, double startSale) {
    // A blank field falls back to its starting value here, so clearing it alone is no change,
    // unlike in saleDialogHasChanges().
    return MaterialPriceRules::changed(startPurchase,
                                       MaterialPriceRules::readOr(purchaseText, startPurchase)) ||
           MaterialPriceRules::changed(startSale, MaterialPriceRules::readOr(saleText, startSale));
}

QString CataloguePriceChecks::bulkFieldText(double salePrice) {
    return salePrice == 0.0 ? QString() : num::editableMoney(salePrice);
}

// Rows are checked in order and the first offender ends the search. The sign is tested first, so a
// negative price gets its own message instead of the comparison with the purchase. A row with a
// purchase price of 12 and a typed 10 is refused; 12 and 12 pass.
std::optional<QString> CataloguePriceChecks::bulkError(const QList<SaleRow>& rows) {
    for (const SaleRow& row : rows) {
        const double value = row.value();
        if (value < 0)
            return QStringLiteral("Preço de venda inválido para ") + row.material.code + QStringLiteral(".");
        if (MaterialPriceRules::purchaseExceedsSale(row.purchasePrice, value))
            return QStringLiteral("Venda de ") + row.material.code +
                   QStringLiteral(" não pode ser menor que a compra (") + fmt::money(row.purchasePrice) +
                   QStringLiteral(").");
    }
    return std::nullopt;
}

bool CataloguePriceChecks::bulkHasChanges(const QList<SaleRow>& rows) {
    for (const SaleRow& row : rows)
        if (row.changed()) return true;
    return false;
}

}  // namespace vk
