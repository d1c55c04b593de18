/*
 * Builds what the partner entry form shows and hands over: suggestion subtitles, server prices,
 * the submitted line and the totals texts. Price requests run as a coroutine that asks for the
 * purchase and the sale price one after the other and returns them in one struct. The result comes
 * back to a callback that first checks its ticket, so an answer to an overtaken request changes
 * nothing. A failed lookup leaves through the serverPriceFailed signal, and prices that were found
 * go to the caller's callbacks.
 */
#include "presentation/features/sales/controller/partner_form_controller.h"

#include "core/formatting/br_format.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QStringList>

#include <utility>

namespace vk {

namespace partner_form_controller_detail {

struct PartnerMaterialPrices {
    // An empty price with no failure means the lookup worked but gave no price, which is different
    // from a lookup that failed.
    std::optional<double> purchase;
    std::optional<double> sale;
    // A lookup that could not be made: neither price is given then.
    std::optional<QString> failure;
};

// The material and the table name are taken by value so that the suspended coroutine keeps its own
// copies. The materials object is held by reference and has to outlive both awaits.
QCoro::Task<PartnerMaterialPrices> fetchPartnerMaterialPrices(SalesMaterialsOps& materials,
                                                              MaterialItem material, QString table) {
    PartnerMaterialPrices prices;
    const ReadResult<std::optional<double>> purchase = co_await SalePricing::fetchMaterialPriceFromDb(
        materials, material, QStringLiteral("purchase"), table);
    const ReadResult<std::optional<double>> sale =
        co_await SalePricing::fetchMaterialPriceFromDb(materials, material, QStringLiteral("sale"), table);
    if (!purchase || !sale) {
        // The sale price is asked for even when the purchase lookup failed. If both fail, the
        // purchase error is the one reported, and a single failure is enough to withhold both
        // prices.
        prices.failure = !purchase ? purchase.error() : sale.error();
        co_return prices;
    }
    prices.purchase = purchase.value();
    prices.sale = sale.value();
    co_return prices;
}

}  // namespace partner_form_controller_detail

PartnerFormController::PartnerFormController(Services services, QObject* parent)
    : TradeLineFormController(std::move(services), parent) {}

QString PartnerFormController::suggestionSubtitle(const MaterialItem& material) const {
    QStringList parts;
    if (!material.code.trimmed().isEmpty())
        parts.append(QStringLiteral("Codigo: ") + material.code.trimmed());
    if (!material.unit.trimmed().isEmpty())
        parts.append(QStringLiteral("Unidade: ") + material.unit.trimmed());
    parts.append(QStringLiteral("Preco compra (padrao): ") + formatMoney(material.purchasePrice));
    return parts.join(QStringLiteral(" • "));
}

QString PartnerFormController::priceTableName() const {
    const QString table = lineServices().salesState
                              ? lineServices().salesState().activePurchasePriceTable.trimmed()
                              : QString();
    return table.isEmpty() ? QString(kDefaultPriceTableName) : table;
}

void PartnerFormController::requestServerPrices(QObject* owner, const MaterialItem& material,
                                                std::function<void(QString)> onPurchase,
                                                std::function<void(QString)> onSale) {
    namespace d = partner_form_controller_detail;
    // Without a materials service nothing is requested: neither callback runs and no signal is
    // emitted.
    if (!lineServices().materials) return;
    // The ticket is drawn before the request starts, so a later request makes this one's answer
    // stale however the answers are ordered.
    const RequestTicket::Number ticket = nextPriceTicket();
    spawn(owner, d::fetchPartnerMaterialPrices(*lineServices().materials, material, priceTableName()),
          [this, ticket, onPurchase = std::move(onPurchase),
           onSale = std::move(onSale)](d::PartnerMaterialPrices prices) {
              // Another material was chosen (or none) meanwhile: the prices are not this line's.
              if (!isLatestPriceTicket(ticket)) return;
              if (prices.failure) {
                  Q_EMIT serverPriceFailed(*prices.failure);
                  return;
              }
              // Only a missing price or an empty callback is skipped, so a price of 0 is still
              // written into its field.
              if (prices.purchase && onPurchase) onPurchase(formatEditableCurrencyDouble(*prices.purchase));
              if (prices.sale && onSale) onSale(formatEditableCurrencyDouble(*prices.sale));
          });
}

PartnerLineSubmission PartnerFormController::prepareSubmit(const QString& materialText,
                                                           const QString& quantityText,
                                                           const QString& purchaseText,
                                                           const QString& saleText) const {
    PartnerLineSubmission line;
    line.material = materialText.trimmed();
    line.quantity = parseToDouble(quantityText);
    line.purchaseUnitPrice = parseToDouble(purchaseText);
    line.saleUnitPrice = parseToDouble(saleText);
    // The id of the line being edited travels with the texts. When it is empty, the submission
    // counts as a new line.
    line.lineId = state().editingLineId;
    return line;
}

QString PartnerFormController::lineCountText(int lines) {
    return QStringLiteral("Total de itens: ") + QString::number(lines);
}

QString PartnerFormController::quantityTotalText(double quantity) {
    return QStringLiteral("Total de materiais: ") + fmt::number(quantity, 2) + QStringLiteral(" KG");
}

}  // namespace vk
