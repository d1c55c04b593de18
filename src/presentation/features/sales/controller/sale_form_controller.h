#pragma once

#include "presentation/features/sales/controller/trade_line_form_controller.h"
#include "presentation/features/sales/state/sale_form_state.h"

#include <QString>

#include <functional>

namespace vk {

// The rules of the sale entry form: the suggestion lines, the server's sale price of a chosen
// material for the client's table, and what a submit hands over.
class SaleFormController : public TradeLineFormController {
    Q_OBJECT
  public:
    explicit SaleFormController(Services services, QObject* parent = nullptr);

    int saleLineCount() const;
    // "Codigo: code • Unidade: unit • Preco: sale price" (code and unit only when not blank).
    QString suggestionSubtitle(const MaterialItem& material) const override;

    // The server's sale price for the client's table; onPrice gets the editable money text
    // only while the same material is still chosen (a late answer is dropped).
    void requestServerPrice(QObject* owner, const MaterialItem& material,
                            std::function<void(QString)> onPrice);
    SaleLineSubmission prepareSubmit(const QString& materialText, const QString& quantityText,
                                     const QString& unitPriceText, bool quantidadeManual) const;
};

}  // namespace vk
