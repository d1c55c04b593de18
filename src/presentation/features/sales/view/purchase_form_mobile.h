#pragma once

#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/controller/purchase_form_controller.h"
#include "presentation/features/sales/view/trade_line_form_mobile.h"
#include "services/balanca/balanca_quantidade_helper.h"

#include <functional>

class QLineEdit;

namespace vk {

class BalancaPesoAoVivoHub;
class SalesController;
class SalesShellMaterialHooks;

// The purchase tab's line entry: "Material" (typed, searched live or pushed in by the desk),
// "Quantidade" (from the scale or typed) and "Valor unitário" (proposed from the supplier's
// table; absent in the restricted mode), then the chosen material's picture. Enter moves from
// the quantity to the price and saves the line; a scanner's Enter never saves. The tab also
// loads a line into it for editing and reads what is being typed.
class PurchaseFormMobile : public TradeLineFormMobile {
    Q_OBJECT
  public:
    struct Options {
        // The trading state and the server's material operations.
        SalesController* sales = nullptr;
        // Receives each line; its verdict is not waited for.
        std::function<void(PurchaseLineSubmission)> onSaveLine;
        std::function<QString(double)> moneyFormat;  // fmt::money when empty
        OrderedMap<double> priceMap;                 // the tab's active table
        bool canEditPrice = true;
        bool restrictedMode = false;
        bool canShowSuggestionPrice = true;
        // Finalizes the purchase; none while finalizing is not possible.
        std::function<void()> onFinalize;
        // The desk's material hooks; none in a form shown alone.
        SalesShellMaterialHooks* hooks = nullptr;
        // The live weight (the process-wide hub when null) and how the active scale is found.
        BalancaPesoAoVivoHub* hub = nullptr;
        BalancaQuantidadeHelper::ResolverBalanca resolveBalanca;
    };

    explicit PurchaseFormMobile(Options options, QWidget* parent = nullptr);

    void clear();
    void populate(const PurchaseLine& line);

    void submit() override;
    void applyMaterial(const MaterialItem& material) override;
    void handleMaterialFieldSubmitted(const QString& text) override;
    double effectivePurchasePriceForItem(const MaterialItem& material) const;

    PurchaseFormController& controller() const { return *m_controller; }
    // Null in the restricted mode.
    QLineEdit* unitPriceField() const { return m_options.restrictedMode ? nullptr : m_priceEdit; }

  protected:
    void logMaterialSetterCall(const MaterialItem& material) const override;

  private:
    bool validateFields();

    Options m_options;
    PurchaseFormController* m_controller = nullptr;
};

}  // namespace vk
