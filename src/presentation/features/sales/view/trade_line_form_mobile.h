#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_item.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "services/balanca/balanca_quantidade_helper.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace vk {

class BalancaPesoAoVivoHub;
class MaterialLiveSearch;
class MaterialLiveTypeahead;
class OperationFieldDecoration;
class SalesController;
class SalesShellMaterialHooks;
class TradeLineFormController;

// What the line entry forms of the desk share: the row "Material" (typed, searched live or
// pushed in by the desk), "Quantidade" (from the scale or typed) and "Valor unitário" (or a
// second money field after it, as the partner form's sale value), the chosen material's
// picture under it, the scale helper behind the quantity, and Enter on the last money field
// saving the line (a scanner's Enter never saves). Each form decides what a chosen material,
// an Enter on the material field and a submit do.
class TradeLineFormMobile : public QWidget {
    Q_OBJECT
  public:
    ~TradeLineFormMobile() override;

    void focusMaterialField();
    double currentUnitPriceValue() const;
    QString currentMaterialText() const;

    virtual void submit() = 0;
    virtual void applyMaterial(const MaterialItem& material) = 0;
    virtual void handleMaterialFieldSubmitted(const QString& text) = 0;
    void handleMaterialChanged(const QString& text);
    OwnedTask<std::optional<MaterialItem>> resolveMaterialInput(QString text);
    QCoro::Task<QList<MaterialItem>> fetchMaterialsLive(QString query);
    void capturarBalancaAposSelecionarMaterial();
    void iniciarBalancaQuantidadeHelper();

    // --- What is shown, for the tab and tests -----------------------------------------------
    QLineEdit* materialField() const { return m_materialEdit; }
    QLineEdit* quantityField() const { return m_quantityEdit; }
    MaterialLiveTypeahead* materialTypeahead() const { return m_typeahead; }
    BalancaQuantityField* quantityInput() const { return m_quantity; }
    OperationFieldDecoration* materialDecoration() const { return m_materialDecoration; }
    OperationFieldDecoration* unitPriceDecoration() const { return m_priceDecoration; }
    // None in the manual mode and until the helper has started.
    BalancaQuantidadeHelper* balancaHelper() const { return m_helper; }
    bool balancaReady() const { return m_balancaReady; }
    // Whether the fields take more than one row now (a narrow form, or one narrower than its
    // values need).
    bool fieldsOnTwoRows() const;

  protected:
    // How a form wants its row.
    struct EntrySetup {
        // The form's controller, owned by the form.
        TradeLineFormController* controller = nullptr;
        SalesController* sales = nullptr;
        SalesShellMaterialHooks* hooks = nullptr;
        BalancaPesoAoVivoHub* hub = nullptr;
        BalancaQuantidadeHelper::ResolverBalanca resolveBalanca;
        std::function<std::optional<QString>(const QString&)> quantityValidator;
        TextInputAction quantityInputAction = TextInputAction::next;
        std::function<void()> onQuantitySubmitted;
        bool priceEditable = true;
        // A hidden price field keeps its text but takes no place in the row.
        bool priceShown = true;
        QString priceLabel = QStringLiteral("Valor unitário");
        // A second money field after the price: Enter on the price then moves to it, and Enter
        // on it saves the line. None: Enter on the price saves.
        std::optional<QString> secondPriceLabel;
        // Without the scale the quantity is a plain number field, whatever the desk's mode.
        bool useScale = true;
        // Narrower than this the fields take two rows (material and quantity above the money
        // fields); whatever it says, they take two rows (or one a row) where a field would be
        // narrower than its widest value.
        int twoRowsBelowWidth = 0;
        int fieldSpacing = 16;
    };

    explicit TradeLineFormMobile(QWidget* parent);
    // Builds the row and starts the scale helper; called once from the form's constructor.
    void buildEntry(EntrySetup setup);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Each form's own trace of a material pushed in by the desk, before it is applied.
    virtual void logMaterialSetterCall(const MaterialItem& material) const = 0;

    bool isShown() const { return isVisible(); }
    void redraw();
    void focusQuantityIfNeeded();
    BalancaQuantidadeHelper::Ativo shownTest();
    BalancaQuantidadeHelper::OnMudanca redrawCallback();
    // Sets the price field (or the given money field) from a server answer while the form is
    // shown.
    std::function<void(QString)> serverPriceSink(QLineEdit* field = nullptr);
    // The form's column: the fields, the picture, then a closing stretch; a form puts its own
    // parts around them.
    QVBoxLayout* entryColumn() const { return m_column; }

    // The material's check and the quantity's; true when both pass.
    bool validateMaterialAndQuantity();
    // Empties the texts, forgets the material and the line being edited, stops the reading.
    void resetEntry();
    // Loads a line for editing: its texts, its material when the catalogue knows it, and the
    // scale's reading for it.
    void loadLine(const QString& id, const QString& material, double quantity, double unitPrice);
    // A material was chosen: the quantity gets the focus and the scale a capture or a reading.
    void startQuantityForMaterial();
    // Resolves a typed text against the server and applies what it names.
    void resolveAndApply(const QString& typed);

    QLineEdit* m_materialEdit = nullptr;
    QLineEdit* m_quantityEdit = nullptr;
    QLineEdit* m_priceEdit = nullptr;
    OperationFieldDecoration* m_materialDecoration = nullptr;
    OperationFieldDecoration* m_priceDecoration = nullptr;
    // Only with a second money field.
    QLineEdit* m_secondPriceEdit = nullptr;
    OperationFieldDecoration* m_secondPriceDecoration = nullptr;
    MaterialLiveTypeahead* m_typeahead = nullptr;
    BalancaQuantityField* m_quantity = nullptr;
    QPointer<BalancaQuantidadeHelper> m_helper;
    // The desk's hooks go before the tabs when the desk closes.
    QPointer<SalesShellMaterialHooks> m_hooks;

  private:
    // Once the preferences are read: the scale helper for the quantity, unless it is typed.
    void iniciarBalancaAposPreferencias();
    void refreshMaterialImage();
    // Lays the fields `perRow` a row (all of them, two, or one), material first.
    void placeFields(int perRow);
    // How many fields a row holds at that width with each one's widest value whole.
    int fieldsPerRow(int width) const;
    // The fields in their order: material, quantity, then the money fields shown.
    QList<QWidget*> placedFields() const;

    TradeLineFormController* m_lineController = nullptr;
    MaterialLiveSearch* m_search = nullptr;
    BalancaPesoAoVivoHub* m_hub = nullptr;
    BalancaQuantidadeHelper::ResolverBalanca m_resolveBalanca;
    bool m_priceShown = true;
    // Whether the quantity keeps room for the scale's mark at its end.
    bool m_usesScale = true;
    bool m_balancaReady = false;
    QVBoxLayout* m_column = nullptr;
    QGridLayout* m_fieldGrid = nullptr;
    int m_twoRowsBelowWidth = 0;
    int m_perRow = 0;
    QVBoxLayout* m_imageHost = nullptr;
    QPointer<QWidget> m_image;
    std::optional<MaterialItem> m_imageMaterial;
};

}  // namespace vk
