#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_item.h"
#include "presentation/features/materials/utils/material_image_preparation.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class FilePicker;
class MaterialsController;
class SalesLocalDataSource;

// One entry of a material's "Ações do material" menu.
struct MaterialActionEntry {
    QString label;
    QString result;  // "prices", "sale_price", "edit", "image", "view_image", "delete", "toggle_status", ""

    bool operator==(const MaterialActionEntry&) const = default;
};

// What the material actions ask their user; the screen answers with its dialogs.
class MaterialActionsPrompts {
  public:
    virtual ~MaterialActionsPrompts() = default;
    virtual QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel,
                                      bool destructive) = 0;
    // "Aviso 3 de 3": the trimmed typed code after "Confirmar", none after "Cancelar".
    virtual QCoro::Task<std::optional<QString>> askCodeConfirmation(MaterialItem material) = 0;
    virtual void showMessage(const QString& text) = 0;
};

// The actions of one material: the change of status, the deletion behind three warnings and
// the change of its picture, sent in the background while the card already shows it.
class MaterialActionsController : public QObject {
    Q_OBJECT
  public:
    MaterialActionsController(SalesLocalDataSource& dataSource, MaterialsController& screen,
                              MaterialActionsPrompts& prompts, FilePicker* picker = nullptr,
                              QObject* parent = nullptr);

    // The menu's entries in order, by the material's status and picture.
    static QList<MaterialActionEntry> entriesFor(const MaterialItem& material);

    OwnedTask<void> toggleMaterialStatus(MaterialItem material);
    OwnedTask<void> confirmDeleteMaterial(MaterialItem material);
    OwnedTask<bool> confirmWarning(QString title, QString message);
    OwnedTask<void> changeMaterialImage(MaterialItem material);
    OwnedTask<void> uploadMaterialImageInBackground(MaterialItem material, PickedImage picked,
                                                    QString previewKey);
    OwnedTask<void> reloadMaterialsAfterImageUpload(QString previewKey, QByteArray bytes);

    // "Imagem atualizada com sucesso (2.3s)." from one second on, else the plain sentence.
    static QString uploadSuccessMessage(qint64 elapsedMs);
    // Uploads still running.
    int pendingUploads() const { return m_uploads; }

  private:
    SalesLocalDataSource& m_dataSource;
    MaterialsController& m_screen;
    MaterialActionsPrompts& m_prompts;
    FilePicker* m_picker;
    int m_uploads = 0;
};

}  // namespace vk
