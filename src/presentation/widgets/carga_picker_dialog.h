#pragma once

#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "presentation/state/carga_picker.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/selection_dialog.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace vk {

namespace carga_picker_detail {
// Runs one row action, then reads the list again when it asks for it. Owned by the row: a
// picker closed meanwhile has nothing to redraw.
template <class T>
OwnedTask<void> runAction(std::function<QCoro::Task<bool>(T)> run, T item, std::function<void()> reload,
                          [[maybe_unused]] QPointer<QObject> row) {
    const bool again = co_await run(std::move(item));
    if (again && reload) reload();
}
}  // namespace carga_picker_detail

// The load tab's pickers in the shared searchable picker: the actions of a row sit in a menu
// behind a "Ações" button at its end.
template <class T>
OwnedTask<std::optional<T>> showCargaPicker(QWidget* context, CargaPicker<T> picker) {
    SelectionDialogOptions<T> options;
    options.pageSize = picker.pageSize;
    options.itemLabel = picker.label;
    if (picker.createLabel && picker.create) {
        options.createButtonLabel = picker.createLabel;
        options.onCreateAndSelect = [create = picker.create](QWidget*) { return create(); };
    }
    if (picker.reload) options.reloadItemsResult = picker.reload;
    if (!picker.actions.isEmpty()) {
        auto actions = std::make_shared<QList<CargaPickerAction<T>>>(picker.actions);
        options.itemTrailingBuilder = [actions](QWidget*, const T& item,
                                                std::function<void()> reload) -> QWidget* {
            auto* button = new QToolButton;
            button->setObjectName(QStringLiteral("cargaPickerAcoes"));
            button->setToolTip(QStringLiteral("Ações"));
            button->setAccessibleName(QStringLiteral("Ações"));
            button->setIcon(appIcon(AppIcon::moreVert, button->palette().color(QPalette::ButtonText), 20));
            button->setAutoRaise(true);
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("cargaPickerAcoesEntries"));
            for (const CargaPickerAction<T>& action : *actions) {
                QAction* entry = menu->addAction(action.label);
                QPointer<QObject> row(button);
                QObject::connect(entry, &QAction::triggered, button, [run = action.run, item, reload, row] {
                    vk::spawn(carga_picker_detail::runAction<T>(run, item, reload, row));
                });
            }
            button->setMenu(menu);
            return button;
        };
    }
    QCoro::Task<ReadResult<QList<T>>> pending = picker.first();
    co_return co_await showSelectionDialog<T>(context, std::move(pending), picker.title, std::move(options));
}

}  // namespace vk
