#pragma once

#include "presentation/features/sales/controller/trade_line_form_controller.h"
#include "presentation/features/sales/state/partner_section_state.h"

#include <QString>

#include <functional>

namespace vk {

// The rules of the partner entry form: the suggestion lines, the purchase and sale prices of a
// chosen material in the price table in force, what a submit hands over, and the two totals.
class PartnerFormController : public TradeLineFormController {
    Q_OBJECT
  public:
    explicit PartnerFormController(Services services, QObject* parent = nullptr);

    // "Codigo: code • Unidade: unit • Preco compra (padrao): purchase price" (code and unit
    // only when not blank).
    QString suggestionSubtitle(const MaterialItem& material) const override;
    // The trading state's purchase table, trimmed, or "Padrão".
    QString priceTableName() const;

    // The material's "purchase" and then its "sale" price in that table. Each price that comes
    // back goes to its callback as editable money text; one that does not keeps its field. An
    // answer that arrives after another material was chosen (or none) is dropped.
    void requestServerPrices(QObject* owner, const MaterialItem& material,
                             std::function<void(QString)> onPurchase, std::function<void(QString)> onSale);
    PartnerLineSubmission prepareSubmit(const QString& materialText, const QString& quantityText,
                                        const QString& purchaseText, const QString& saleText) const;

    // "Total de itens: 2" and "Total de materiais: 12.75 KG" (two decimals, a decimal point).
    static QString lineCountText(int lines);
    static QString quantityTotalText(double quantity);
};

}  // namespace vk
