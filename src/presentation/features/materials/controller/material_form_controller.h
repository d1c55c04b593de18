#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/materials/state/material_form_state.h"

#include <QList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class FilePicker;
class SalesLocalDataSource;
struct MaterialInput;

// What the material form asks its user; the sheet answers with its pickers and snack bar.
class MaterialFormPrompts {
  public:
    virtual ~MaterialFormPrompts() = default;
    virtual QCoro::Task<std::optional<MaterialUnitSelection>> pickUnit(
        std::optional<MaterialUnitSelection> initial) = 0;
    virtual QCoro::Task<std::optional<MaterialCategorySelection>> pickCategory(
        std::optional<MaterialCategorySelection> initial) = 0;
    virtual void showMessage(const QString& text) = 0;
};

// What the material form works with besides the server.
struct MaterialFormServices {
    FilePicker* picker = nullptr;  // the system chooser when none
    // The materials the screen holds, checked against a new code.
    QList<MaterialItem> knownMaterials;
};

// The material form's logic: filling from an edited material, proposing the next free code,
// the pickers, the picture and the save with its checks. A new material never takes a code
// another one holds, and an edit sends the stock as the server has it right before the save.
class MaterialFormController : public StateController<MaterialFormState> {
    Q_OBJECT
  public:
    using Services = MaterialFormServices;

    // How many materials the next code reads.
    static constexpr int kCodeReadLimit = 5000;

    MaterialFormController(SalesLocalDataSource& dataSource, MaterialFormPrompts& prompts,
                           QStringList statuses, std::optional<MaterialItem> material, bool codeLocked,
                           Services services = {}, QObject* parent = nullptr);

    // A new material's first code (once the sheet is on screen).
    OwnedTask<void> start();

    void setName(const QString& text);
    void setCode(const QString& text);
    void setPurchasePriceText(const QString& text);
    void setSalePriceText(const QString& text);
    void setQuantityText(const QString& text);
    void setStatus(const QString& status);
    // Ticking generates a code at once when the field is blank; unticking frees the field.
    OwnedTask<void> setAutoCode(bool on);

    OwnedTask<void> computeNextCode();
    OwnedTask<void> pickUnit();
    OwnedTask<void> pickCategory();
    OwnedTask<void> selectImage();
    void clearSelectedImage();
    // True when the material was saved (the sheet then closes with yes).
    OwnedTask<bool> save();

    // "Ativo" or "Inativo" from a stored status.
    static QString normalizarStatusVisual(const QString& status);
    // 0 gives an empty field, anything else two decimals with a point (12.5 -> "12.50").
    static QString fieldTextFor(double value);
    // The smallest whole number from 1 not taken by the digits of a code: "01".."09", then "10".
    static QString nextCodeFrom(const QList<MaterialItem>& materials);
    // A typed price or quantity as Brazil types it ("1.234,5", "12,5", "12.5"); 0 when unreadable.
    static double parseNumber(const QString& text);
    // Fills a form state from an edited material.
    static void fillFromItem(MaterialFormState& state, const MaterialItem& material);
    // What the save sends, from the state (quantity as given).
    static MaterialInput inputFor(const MaterialFormState& state, double quantity);

  private:
    SalesLocalDataSource& m_dataSource;
    MaterialFormPrompts& m_prompts;
    Services m_services;
    QList<MaterialItem> m_codeRead;  // what the last next-code read returned
};

}  // namespace vk
