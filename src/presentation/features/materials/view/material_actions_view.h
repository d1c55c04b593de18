#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_item.h"
#include "presentation/features/materials/controller/material_actions_controller.h"
#include "presentation/features/materials/view/materials_screen_hooks.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class MaterialsScreen;

// The material actions of one materials screen: the "Ações do material" menu, its dialogs and
// the pictures being sent. One per screen, living as long as the screen's controller.
class MaterialActionsView : public QObject, public MaterialActionsPrompts {
    Q_OBJECT
  public:
    static MaterialActionsView& of(MaterialsScreen& screen);

    MaterialActionsController& controller() const { return *m_controller; }
    // The menu, then the chosen action.
    void showMaterialActionsDialog(const MaterialItem& material);

    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel,
                              bool destructive) override;
    OwnedTask<bool> confirmOwned(QString title, QString message, QString confirmLabel, bool destructive);
    QCoro::Task<std::optional<QString>> askCodeConfirmation(MaterialItem material) override;
    OwnedTask<std::optional<QString>> askCodeConfirmationOwned(MaterialItem material);
    void showMessage(const QString& text) override;

  private:
    explicit MaterialActionsView(MaterialsScreen& screen);
    QPointer<MaterialsScreen> m_screen;
    MaterialActionsController* m_controller = nullptr;
};

// "Cadastrar material": the empty form; after a save the message, the list and the desk reload.
OwnedTask<void> showCreateMaterialDialog(MaterialsScreen& screen);
// "Editar material": the filled form with the code locked; after a save the message and the list.
OwnedTask<void> showEditMaterialDialog(MaterialsScreen& screen, MaterialItem material);

// The picture of a material in a zoomable window; a message when it has none.
void showMaterialImagePreview(QWidget* context, const MaterialItem& material);
// The same window drawn from the bytes still being sent.
void showPendingMaterialImagePreview(QWidget* context, const MaterialItem& material, const QByteArray& bytes);
// The bytes being sent when there are any, else the server's picture.
void showMaterialImagePreviewWithPending(MaterialsScreen& screen, const MaterialItem& material);

// Puts the material form, the picture preview and the actions menu into the screen's hooks.
void installMaterialScreenHooks(MaterialsScreenHooks& hooks);

}  // namespace vk
