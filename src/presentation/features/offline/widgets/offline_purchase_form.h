#pragma once

#include "offline/models/offline_rows.h"
#include "presentation/features/offline/controller/offline_purchase_form_handle.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace vk {

class OfflineMaterialTypeahead;
class OperationFieldDecoration;

// The offline purchase's line entry: "Material" with its suggestions, "Quantidade" and "Valor
// unitario". An accepted line goes to the tab through onSubmit; the tab drives the form through
// OfflinePurchaseFormHandle.
class OfflinePurchaseForm : public QWidget, public OfflinePurchaseFormHandle {
    Q_OBJECT
  public:
    struct Options {
        QList<OfflineMaterialRow> materials;
        std::function<QString(double)> currencyFormat;
        std::function<void(const OfflineMaterialRow& material, double quantity, double unitPrice,
                           const std::optional<QString>& lineId)>
            onSubmit;
        std::function<double(const OfflineMaterialRow&)> resolveUnitPrice;
        std::function<void()> onFinalize;  // empty when finalizing is not possible now
        bool restrictedMode = false;
        bool showSuggestedPrice = true;
        // False keeps the table price: the field is read-only.
        bool priceEditable = true;
    };

    explicit OfflinePurchaseForm(Options options, QWidget* parent = nullptr);
    ~OfflinePurchaseForm() override;

    void setMaterials(QList<OfflineMaterialRow> materials);
    void setOnFinalize(std::function<void()> onFinalize) { m_opts.onFinalize = std::move(onFinalize); }

    // --- OfflinePurchaseFormHandle ---
    void clearForm() override;
    void focusMaterialField() override;
    double currentUnitPriceValue() const override;
    std::optional<OfflineMaterialRow> resolveMaterial() const override;
    void refreshUnitPriceFromTable() override;
    void populateForEdit(const QString& lineId, const OfflineMaterialRow& material, double quantity,
                         double unitPrice) override;

    // Validates and hands the line on.
    void submit();
    void handleMaterialSubmitted(const QString& text);

    QLineEdit* materialField() const { return m_material; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* unitPriceField() const { return m_unitPrice; }  // null in restricted mode
    OfflineMaterialTypeahead* typeahead() const { return m_typeahead; }
    const std::optional<OfflineMaterialRow>& selectedMaterial() const { return m_selectedMaterial; }
    const std::optional<QString>& editingLineId() const { return m_editingLineId; }
    QString quantityLabel() const;
    QLabel* editingNote() const { return m_editingNote; }
    // The message under a field: "material", "quantidade" or "valor" ("" when none).
    QString fieldMessage(const QString& field) const;

  private:
    void selectMaterial(const OfflineMaterialRow& row);
    void onMaterialTextChanged(const QString& text);
    void refreshLabels();
    void showSnack(const QString& text);

    Options m_opts;
    QLineEdit* m_material = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_unitPrice = nullptr;
    QString m_heldUnitPrice;  // the price text in restricted mode, where no field shows it
    OperationFieldDecoration* m_materialBox = nullptr;
    OperationFieldDecoration* m_quantityBox = nullptr;
    OperationFieldDecoration* m_priceBox = nullptr;
    QLabel* m_editingNote = nullptr;
    OfflineMaterialTypeahead* m_typeahead = nullptr;
    std::optional<OfflineMaterialRow> m_selectedMaterial;
    std::optional<QString> m_editingLineId;
};

}  // namespace vk
