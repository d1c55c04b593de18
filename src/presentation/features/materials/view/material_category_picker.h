#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/materials/data/material_category_catalog.h"
#include "presentation/features/materials/view/material_picker_frame.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// "Selecionar categoria": the 18 groups, their subcategories and what each is for.
class MaterialCategoryPickerDialog : public MaterialPickerFrame {
    Q_OBJECT
  public:
    MaterialCategoryPickerDialog(std::optional<MaterialCategorySelection> initial, QWidget* parent);

    // The initial selection's group (else the first) and its subcategory in that group (else
    // the group's first), as indexes into the catalogue.
    static QPair<int, int> initialIndexes(const std::optional<MaterialCategorySelection>& initial);

    const MaterialCategoryGroup& selectedGroup() const;
    std::optional<MaterialSubcategory> selectedSubcategory() const;
    MaterialCategorySelection selection() const;
    void selectGroup(int row);
    void selectSub(int row);

  protected:
    void groupChosen(int row) override { selectGroup(row); }
    void itemChosen(int row) override { selectSub(row); }
    bool canSelect() const override { return m_sub >= 0; }

  private:
    void render();
    int m_group = 0;
    int m_sub = -1;
};

OwnedTask<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget* context, std::optional<MaterialCategorySelection> initial);

}  // namespace vk
