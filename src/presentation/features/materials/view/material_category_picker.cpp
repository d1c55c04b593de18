/*
 * Lets the user choose a category and subcategory and returns the pair, or nothing. The state is
 * two indexes into MaterialCategoryCatalog, the group and the subcategory within it. The frame's
 * row events arrive through groupChosen and itemChosen, which change the indexes and call render()
 * to rebuild the subcategory list and the description. showMaterialCategoryPickerDialog opens the
 * dialog, waits for it and reads the selection.
 */
#include "presentation/features/materials/view/material_category_picker.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"

#include <QListView>
#include <QPointer>

namespace vk {

MaterialCategoryPickerDialog::MaterialCategoryPickerDialog(std::optional<MaterialCategorySelection> initial,
                                                           QWidget* parent)
    : MaterialPickerFrame(
          QStringLiteral("Selecionar categoria"),
          QStringLiteral("Escolha a categoria e a subcategoria. As informações aparecem ao lado "
                         "(ou acima no celular)."),
          QStringLiteral("Categoria"), QStringLiteral("Subcategoria"), parent) {
    setObjectName(QStringLiteral("materialCategoryPicker"));
    // Both indexes are set before setGroups and render, which read them.
    const QPair<int, int> start = initialIndexes(initial);
    m_group = start.first;
    m_sub = start.second;
    QStringList names;
    for (const MaterialCategoryGroup& group : MaterialCategoryCatalog::groups()) names << group.name;
    setGroups(names, m_group);
    render();
    itemList()->setFocus();
}

// Falls back step by step. An unknown group name gives {0, 0}, a known group at 4 with an unknown
// subcategory gives {4, 0}, and -1 marks a group that has no subcategories.
QPair<int, int> MaterialCategoryPickerDialog::initialIndexes(
    const std::optional<MaterialCategorySelection>& initial) {
    const QList<MaterialCategoryGroup>& groups = MaterialCategoryCatalog::groups();
    int group = 0;
    int sub = -1;
    if (initial) {
        if (const auto found = MaterialCategoryCatalog::findGroup(initial->groupName)) {
            group = static_cast<int>(groups.indexOf(*found));
            if (const auto s = MaterialCategoryCatalog::findSubcategory(*found, initial->subcategoryName))
                sub = static_cast<int>(found->subcategories.indexOf(*s));
        }
    }
    if (group < 0) group = 0;
    if (sub < 0) sub = groups[group].subcategories.isEmpty() ? -1 : 0;
    return {group, sub};
}

// Indexes without a check, so m_group has to stay inside the catalogue; initialIndexes and
// selectGroup are what keep it there. The reference points into the catalogue's own list.
const MaterialCategoryGroup& MaterialCategoryPickerDialog::selectedGroup() const {
    return MaterialCategoryCatalog::groups()[m_group];
}

std::optional<MaterialSubcategory> MaterialCategoryPickerDialog::selectedSubcategory() const {
    if (m_sub < 0 || m_sub >= selectedGroup().subcategories.size()) return std::nullopt;
    return selectedGroup().subcategories[m_sub];
}

MaterialCategorySelection MaterialCategoryPickerDialog::selection() const {
    const auto sub = selectedSubcategory();
    return MaterialCategorySelection{selectedGroup().name, sub ? sub->name : QString()};
}

// Rows outside the list, such as -1, are ignored. The subcategory index belongs to one group, so a
// change of group restarts it at the first entry, or at -1 for a group without any.
void MaterialCategoryPickerDialog::selectGroup(int row) {
    if (row < 0 || row >= MaterialCategoryCatalog::groups().size()) return;
    m_group = row;
    m_sub = selectedGroup().subcategories.isEmpty() ? -1 : 0;
    render();
}

void MaterialCategoryPickerDialog::selectSub(int row) {
    if (row < 0 || row >= selectedGroup().subcategories.size()) return;
    m_sub = row;
    render();
}

// Has to follow every change of the indexes, as the list and the description are filled from them
// here. Without a subcategory the heading is the group's name alone.
void MaterialCategoryPickerDialog::render() {
    const MaterialCategoryGroup& group = selectedGroup();
    QStringList names;
    for (const MaterialSubcategory& sub : group.subcategories) names << sub.name;
    setItems(names, m_sub);
    const auto sub = selectedSubcategory();
    QStringList lines{QStringLiteral("Grupo: ") + group.name};
    QList<QPair<QString, QString>> sections{{QStringLiteral("Sobre a categoria"), group.description}};
    if (sub) {
        lines << QStringLiteral("Subcategoria: ") + sub->name;
        sections.append({QStringLiteral("Sobre a subcategoria"), sub->description});
    }
    setInfo(sub ? MaterialCategoryCatalog::formatStored(group.name, sub->name) : group.name, lines, sections);
}

OwnedTask<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget* context, std::optional<MaterialCategorySelection> initial) {
    QPointer<MaterialCategoryPickerDialog> dialog = new MaterialCategoryPickerDialog(initial, context);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<MaterialCategorySelection> chosen;
    // Accepting isn't enough: a group without subcategories gives no result. The QPointer is
    // tested because the dialog can be destroyed with its parent during the wait.
    if (finished && dialog && dialog->result() == QDialog::Accepted && dialog->selectedSubcategory())
        chosen = dialog->selection();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace vk
