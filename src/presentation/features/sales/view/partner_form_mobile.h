#pragma once

#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/controller/partner_form_controller.h"
#include "presentation/features/sales/view/trade_line_form_mobile.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace vk {

class DesktopActionButtonsRow;
class SalesController;
class SalesShellMaterialHooks;

// The partner tab's line entry, in every window size: the title, the buttons "Selecionar socio",
// "Adicionar", "Cancelar" and "Finalizar operacao", the fields "Material", "Quantidade",
// "Valor compra" and "Valor venda" (the last two proposed from the price table in force when a
// material is chosen; on two rows when the form is narrow), the chosen material's picture and
// the two totals. Enter moves from field to field and saves on the sale value; a scanner's
// Enter never saves. The quantity is typed, never read from the scale.
class PartnerFormMobile : public TradeLineFormMobile {
    Q_OBJECT
  public:
    // Narrower than this, the four fields take two rows.
    static constexpr int kTwoRowsBelowWidth = 440;

    struct Options {
        SalesController* sales = nullptr;
        // Receives each line; its verdict is not waited for.
        std::function<void(PartnerLineSubmission)> onSubmit;
        std::function<QString(double)> moneyFormat;  // fmt::money when empty
        std::function<void()> onSelectPartner;
        std::function<void()> onCancel;
        // The tab's finalize; the button is shown disabled while finalizing is not allowed.
        std::function<void()> onFinalize;
        SalesShellMaterialHooks* hooks = nullptr;
    };

    explicit PartnerFormMobile(Options options, QWidget* parent = nullptr);

    void populate(const PartnerLine& line);
    void clear();
    // The totals under the fields and whether the finalize button can be pressed.
    void setTotals(int lineCount, double quantitySum);
    void setFinalizeEnabled(bool enabled);

    void submit() override;
    void applyMaterial(const MaterialItem& material) override;
    void handleMaterialFieldSubmitted(const QString& text) override;

    PartnerFormController& controller() const { return *m_controller; }
    QLabel* titleLabel() const { return m_title; }
    DesktopActionButtonsRow* buttons() const { return m_buttons; }
    QLineEdit* purchaseValueField() const { return m_priceEdit; }
    QLineEdit* saleValueField() const { return m_secondPriceEdit; }
    OperationFieldDecoration* purchaseValueDecoration() const { return m_priceDecoration; }
    OperationFieldDecoration* saleValueDecoration() const { return m_secondPriceDecoration; }
    QLabel* lineCountLabel() const { return m_lineCount; }
    QLabel* quantityTotalLabel() const { return m_quantityTotal; }

  protected:
    void logMaterialSetterCall(const MaterialItem& material) const override;

  private:
    bool validateFields();
    void resetFields();
    void refreshTitle();

    Options m_options;
    PartnerFormController* m_controller = nullptr;
    QLabel* m_title = nullptr;
    DesktopActionButtonsRow* m_buttons = nullptr;
    QLabel* m_lineCount = nullptr;
    QLabel* m_quantityTotal = nullptr;
};

}  // namespace vk
