#pragma once

#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/controller/purchase_form_controller.h"
#include "services/balanca/balanca_quantidade_helper.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

namespace vk {

class BalancaPesoAoVivoHub;
class BalancaQuantityField;
class MaterialLiveSearch;
class MaterialLiveTypeahead;
class OperationFieldDecoration;
class SalesController;
class SalesShellMaterialHooks;

// The purchase tab's line entry: "Material" (typed, searched live or pushed in by the desk),
// "Quantidade" (from the scale or typed) and "Valor unitário" (proposed from the supplier's
// table; absent in the restricted mode), then the chosen material's picture. Enter moves from
// the quantity to the price and saves the line; a scanner's Enter never saves. The tab also
// loads a line into it for editing and reads what is being typed.
class PurchaseFormMobile : public QWidget {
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
    ~PurchaseFormMobile() override;

    void focusMaterialField();
    double currentUnitPriceValue() const;
    QString currentMaterialText() const;
    void clear();
    void populate(const PurchaseLine& line);

    void submit();
    void applyMaterial(const MaterialItem& material);
    void handleMaterialChanged(const QString& text);
    void handleMaterialFieldSubmitted(const QString& text);
    QCoro::Task<std::optional<MaterialItem>> resolveMaterialInput(QString text);
    QCoro::Task<QList<MaterialItem>> fetchMaterialsLive(QString query);
    double effectivePurchasePriceForItem(const MaterialItem& material) const;
    void capturarBalancaAposSelecionarMaterial();
    QCoro::Task<void> iniciarBalancaQuantidadeHelper();

    // --- What is shown, for the tab and tests -----------------------------------------------
    PurchaseFormController& controller() const { return *m_controller; }
    QLineEdit* materialField() const { return m_materialEdit; }
    QLineEdit* quantityField() const { return m_quantityEdit; }
    // Null in the restricted mode.
    QLineEdit* unitPriceField() const { return m_options.restrictedMode ? nullptr : m_priceEdit; }
    MaterialLiveTypeahead* materialTypeahead() const { return m_typeahead; }
    BalancaQuantityField* quantityInput() const { return m_quantity; }
    OperationFieldDecoration* materialDecoration() const { return m_materialDecoration; }
    OperationFieldDecoration* unitPriceDecoration() const { return m_priceDecoration; }
    // None in the manual mode and until the helper has started.
    BalancaQuantidadeHelper* balancaHelper() const { return m_helper; }
    bool balancaReady() const { return m_balancaReady; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool isShown() const { return isVisible(); }
    void redraw();
    void refreshMaterialImage();
    void focusQuantityIfNeeded();
    bool validateFields();
    BalancaQuantidadeHelper::Ativo shownTest();
    BalancaQuantidadeHelper::OnMudanca redrawCallback();

    Options m_options;
    PurchaseFormController* m_controller = nullptr;
    QLineEdit* m_materialEdit = nullptr;
    QLineEdit* m_quantityEdit = nullptr;
    QLineEdit* m_priceEdit = nullptr;
    OperationFieldDecoration* m_materialDecoration = nullptr;
    OperationFieldDecoration* m_priceDecoration = nullptr;
    MaterialLiveTypeahead* m_typeahead = nullptr;
    BalancaQuantityField* m_quantity = nullptr;
    MaterialLiveSearch* m_search = nullptr;
    QPointer<BalancaQuantidadeHelper> m_helper;
    bool m_balancaReady = false;
    QVBoxLayout* m_imageHost = nullptr;
    QPointer<QWidget> m_image;
    std::optional<MaterialItem> m_imageMaterial;
};

}  // namespace vk
