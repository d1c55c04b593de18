#pragma once

#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/controller/sale_form_controller.h"
#include "presentation/features/sales/view/trade_line_form_mobile.h"
#include "services/balanca/balanca_quantidade_helper.h"

#include <functional>

class QLineEdit;

namespace vk {

class BalancaPesoAoVivoHub;
class SalesController;
class SalesShellMaterialHooks;

// The sale tab's line entry: "Material" (typed, searched live or pushed in by the desk),
// "Quantidade" (from the scale or typed) and "Valor unitário" (the server's sale price for the
// client's table when a material is chosen), then the chosen material's picture. Enter on an
// empty material field with lines in the sale finalizes; a scanner's Enter never saves.
class SaleFormMobile : public TradeLineFormMobile {
    Q_OBJECT
  public:
    struct Options {
        SalesController* sales = nullptr;
        // Receives each line; its verdict is not waited for.
        std::function<void(SaleLineSubmission)> onSaveLine;
        std::function<QString(double)> moneyFormat;  // fmt::money when empty
        // Finalizes the sale; none while finalizing is not possible.
        std::function<void()> onFinalize;
        SalesShellMaterialHooks* hooks = nullptr;
        BalancaPesoAoVivoHub* hub = nullptr;
        BalancaQuantidadeHelper::ResolverBalanca resolveBalanca;
    };

    explicit SaleFormMobile(Options options, QWidget* parent = nullptr);

    void clear();
    void populate(const SaleLine& line);
    // The tab's finalize action changes with its flags.
    void setFinalizeAction(std::function<void()> onFinalize) { m_options.onFinalize = std::move(onFinalize); }

    void submit() override;
    void applyMaterial(const MaterialItem& material) override;
    void handleMaterialFieldSubmitted(const QString& text) override;

    SaleFormController& controller() const { return *m_controller; }
    QLineEdit* unitPriceField() const { return m_priceEdit; }

  protected:
    void logMaterialSetterCall(const MaterialItem& material) const override;

  private:
    bool validateFields();
    void resetFields();

    Options m_options;
    SaleFormController* m_controller = nullptr;
};

}  // namespace vk
