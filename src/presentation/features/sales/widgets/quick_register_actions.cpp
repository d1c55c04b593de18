/*
 * Builds the button row of a quick register dialog and switches it between idle and saving. One
 * function creates the widgets and returns bare pointers to them; the other takes those pointers
 * back, so no state is kept here between the two.
 */
#include "presentation/features/sales/widgets/quick_register_actions.h"

#include "core/ui/dialog_keys.h"
#include "presentation/widgets/form_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace vk {

QuickRegisterActions quickRegisterActions(QDialog* dialog, const QString& namePrefix) {
    QuickRegisterActions actions;
    // Created without a parent: the caller has to add the row to a layout, which then takes it
    // over.
    actions.row = new QHBoxLayout;
    actions.row->addStretch();
    actions.cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
    escapePresses(dialog, actions.cancel);
    actions.cancel->setObjectName(namePrefix + QStringLiteral("Cancel"));
    actions.cancel->setProperty("vkButton", QStringLiteral("text"));
    // A focused auto-default button would take Enter over from the default one; this leaves Enter
    // to the save button.
    actions.cancel->setAutoDefault(false);
    actions.row->addWidget(actions.cancel);
    actions.save = form_parts::busyButton(QStringLiteral("Cadastrar"), namePrefix + QStringLiteral("Save"),
                                          120, dialog, &actions.saveSpinner);
    // Enter in the form registers, as a click on "Cadastrar" does.
    actions.save->setDefault(true);
    actions.row->addWidget(actions.save);
    return actions;
}

void showQuickRegisterSaving(QPushButton* cancel, QPushButton* save, QProgressBar* saveSpinner, bool saving) {
    cancel->setEnabled(!saving);
    save->setEnabled(!saving);
    // The label is emptied so that it does not show through the spinner, and the text put back has
    // to match the one given at creation.
    save->setText(saving ? QString() : QStringLiteral("Cadastrar"));
    saveSpinner->setVisible(saving);
}

}  // namespace vk
