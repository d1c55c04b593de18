#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_unit_catalog.h"
#include "presentation/features/materials/view/material_picker_frame.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// "Selecionar unidade": the seven groups, the units of the chosen group and what each is for.
class MaterialUnitPickerDialog : public MaterialPickerFrame {
    Q_OBJECT
  public:
    MaterialUnitPickerDialog(std::optional<MaterialUnitSelection> initial, QWidget* parent);

    // Where the dialog opens: the initial selection's group (else the first) and its unit (else
    // the group's first), as indexes into the catalogue.
    static QPair<int, int> initialIndexes(const std::optional<MaterialUnitSelection>& initial);

    const MaterialUnitGroup& selectedGroup() const;
    std::optional<MaterialUnitOption> selectedUnit() const;
    MaterialUnitSelection selection() const;
    void selectGroup(int row);
    void selectUnit(int row);

  protected:
    void groupChosen(int row) override { selectGroup(row); }
    void itemChosen(int row) override { selectUnit(row); }
    bool canSelect() const override { return m_unit >= 0; }

  private:
    void render();
    int m_group = 0;
    int m_unit = -1;
};

// The chosen unit, or none when the dialog was closed without a choice.
OwnedTask<std::optional<MaterialUnitSelection>> showMaterialUnitPickerDialog(
    QWidget* context, std::optional<MaterialUnitSelection> initial);

}  // namespace vk
