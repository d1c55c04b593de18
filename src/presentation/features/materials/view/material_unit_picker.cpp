/*
 * Lets the user pick a unit of measure from the catalogue and hands the choice to a coroutine
 * caller. The whole choice is two indexes, m_group into the catalogue's groups and m_unit into
 * that group's options, with -1 for no unit. A row chosen in the frame's lists reaches selectGroup
 * or selectUnit, which check it, store it and call render() to rebuild the items and the
 * information from the indexes.
 */
#include "presentation/features/materials/view/material_unit_picker.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"

#include <QListView>
#include <QPointer>
#include <QPushButton>

namespace vk {

MaterialUnitPickerDialog::MaterialUnitPickerDialog(std::optional<MaterialUnitSelection> initial,
                                                   QWidget* parent)
    : MaterialPickerFrame(QStringLiteral("Selecionar unidade"),
                          QStringLiteral("Escolha o grupo e a unidade de medida. KG, UN e Litro aparecem nos "
                                         "primeiros grupos."),
                          QStringLiteral("Grupo"), QStringLiteral("Unidade"), parent) {
    setObjectName(QStringLiteral("materialUnitPicker"));
    const QPair<int, int> start = initialIndexes(initial);
    m_group = start.first;
    m_unit = start.second;
    QStringList names;
    for (const MaterialUnitGroup& group : MaterialUnitCatalog::groups()) names << group.name;
    // The group names are filled only here; render() rewrites the item list and the information
    // panel.
    setGroups(names, m_group);
    render();
    itemList()->setFocus();
}

// The group is settled first because the unit's index counts within that group. An unknown group
// name leaves group 0. If the group is found at 2 but the unit is not among its options, indexOf
// gives -1, which becomes 0, so the result is {2, 0}. The unit stays -1 only for a group without
// options.
QPair<int, int> MaterialUnitPickerDialog::initialIndexes(
    const std::optional<MaterialUnitSelection>& initial) {
    const QList<MaterialUnitGroup>& groups = MaterialUnitCatalog::groups();
    int group = 0;
    int unit = -1;
    if (initial) {
        if (const auto found = MaterialUnitCatalog::findGroup(initial->groupName))
            group = static_cast<int>(groups.indexOf(*found));
        if (const auto option = MaterialUnitCatalog::findUnit(initial->unit.code))
            unit = static_cast<int>(groups[group].options.indexOf(*option));
    }
    if (group < 0) group = 0;
    if (unit < 0) unit = groups[group].options.isEmpty() ? -1 : 0;
    return {group, unit};
}

// Needs a catalogue with at least one group; m_group starts from initialIndexes and later changes
// only after the range check in selectGroup.
const MaterialUnitGroup& MaterialUnitPickerDialog::selectedGroup() const {
    return MaterialUnitCatalog::groups()[m_group];
}

std::optional<MaterialUnitOption> MaterialUnitPickerDialog::selectedUnit() const {
    if (m_unit < 0 || m_unit >= selectedGroup().options.size()) return std::nullopt;
    return selectedGroup().options[m_unit];
}

// Without a unit the result carries a default-made option, so callers check selectedUnit() first.
MaterialUnitSelection MaterialUnitPickerDialog::selection() const {
    return MaterialUnitSelection{selectedGroup().name, selectedUnit().value_or(MaterialUnitOption{})};
}

// A new group starts at its first unit. An empty one gives -1, which makes canSelect() false and
// disables "Selecionar".
void MaterialUnitPickerDialog::selectGroup(int row) {
    if (row < 0 || row >= MaterialUnitCatalog::groups().size()) return;
    m_group = row;
    m_unit = selectedGroup().options.isEmpty() ? -1 : 0;
    render();
}

void MaterialUnitPickerDialog::selectUnit(int row) {
    if (row < 0 || row >= selectedGroup().options.size()) return;
    m_unit = row;
    render();
}

void MaterialUnitPickerDialog::render() {
    const MaterialUnitGroup& group = selectedGroup();
    QStringList labels;
    for (const MaterialUnitOption& option : group.options) labels << option.displayLabel();
    setItems(labels, m_unit);
    const std::optional<MaterialUnitOption> unit = selectedUnit();
    QList<QPair<QString, QString>> sections{{QStringLiteral("Sobre o grupo"), group.description}};
    if (unit) {
        sections.append({QStringLiteral("Sobre a unidade"), unit->description});
        if (!unit->examples.isEmpty())
            sections.append({QStringLiteral("Exemplos"), unit->examples.join(QStringLiteral(", "))});
    }
    // The title is the unit's label, or the group's name while no unit is chosen.
    setInfo(unit ? unit->displayLabel() : group.name, {QStringLiteral("Grupo: ") + group.name}, sections);
}

OwnedTask<std::optional<MaterialUnitSelection>> showMaterialUnitPickerDialog(
    QWidget* context, std::optional<MaterialUnitSelection> initial) {
    // The dialog can be destroyed with its owner during the wait; the QPointer then reads null and
    // the caller gets no choice.
    QPointer<MaterialUnitPickerDialog> dialog = new MaterialUnitPickerDialog(initial, context);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<MaterialUnitSelection> chosen;
    if (finished && dialog && dialog->result() == QDialog::Accepted && dialog->selectedUnit())
        chosen = dialog->selection();
    // Deletion is left to the event loop, since this code may be resumed from within a signal of
    // the dialog.
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace vk
