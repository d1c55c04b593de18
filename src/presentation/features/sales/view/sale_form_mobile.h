#pragma once

#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/controller/sale_form_controller.h"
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

// The sale tab's line entry: "Material" (typed, searched live or pushed in by the desk),
// "Quantidade" (from the scale or typed) and "Valor unitário" (the server's sale price for the
// client's table when a material is chosen), then the chosen material's picture. Enter on an
// empty material field with lines in the sale finalizes; a scanner's Enter never saves.
class SaleFormMobile : public QWidget {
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
    ~SaleFormMobile() override;

    void focusMaterialField();
    double currentUnitPriceValue() const;
    QString currentMaterialText() const;
    void clear();
    void populate(const SaleLine& line);
    // The tab's finalize action changes with its flags.
    void setFinalizeAction(std::function<void()> onFinalize) { m_options.onFinalize = std::move(onFinalize); }

    void submit();
    void applyMaterial(const MaterialItem& material);
    void handleMaterialChanged(const QString& text);
    void handleMaterialFieldSubmitted(const QString& text);
    QCoro::Task<std::optional<MaterialItem>> resolveMaterialInput(QString text);
    QCoro::Task<QList<MaterialItem>> fetchMaterialsLive(QString query);
    void capturarBalancaAposSelecionarMaterial();
    QCoro::Task<void> iniciarBalancaQuantidadeHelper();

    SaleFormController& controller() const { return *m_controller; }
    QLineEdit* materialField() const { return m_materialEdit; }
    QLineEdit* quantityField() const { return m_quantityEdit; }
    QLineEdit* unitPriceField() const { return m_priceEdit; }
    MaterialLiveTypeahead* materialTypeahead() const { return m_typeahead; }
    BalancaQuantityField* quantityInput() const { return m_quantity; }
    OperationFieldDecoration* materialDecoration() const { return m_materialDecoration; }
    OperationFieldDecoration* unitPriceDecoration() const { return m_priceDecoration; }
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
    void resetFields();
    BalancaQuantidadeHelper::Ativo shownTest();
    BalancaQuantidadeHelper::OnMudanca redrawCallback();

    Options m_options;
    SaleFormController* m_controller = nullptr;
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
