#pragma once

#include <QDialog>
#include <QWidget>

namespace vk {

// The width the employee pages lay themselves out by: their window's, except that a dialog
// counts the window it was opened over, since the layouts follow the screen, not the dialog.
inline int employeeScreenWidth(const QWidget* page) {
    const QWidget* janela = page ? page->window() : nullptr;
    while (janela && qobject_cast<const QDialog*>(janela) && janela->parentWidget())
        janela = janela->parentWidget()->window();
    if (janela) return janela->width();
    return page ? page->width() : 0;
}

}  // namespace vk
