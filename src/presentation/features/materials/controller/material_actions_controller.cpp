/*
 * Carries out the menu actions on one material: switching its status, deleting it and replacing
 * its image. Status and deletion ask first, call the server, and touch the screen's list once the
 * server has accepted. An image change works the other way round: the picked picture is shown at
 * once as a pending preview, while the upload runs as a separate task that later removes the
 * preview. The preview key and the picture's bytes travel with that task, so it can tell its own
 * preview from a newer one.
 */
#include "presentation/features/materials/controller/material_actions_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace material_actions_detail {

// One text for a failed pick, a refused upload and an upload that threw.
QString imageFailed() {
    return QStringLiteral("Não foi possível atualizar a imagem do material.");
}

}  // namespace material_actions_detail

// The picker may be null; changeMaterialImage then falls back to the shared instance.
MaterialActionsController::MaterialActionsController(SalesLocalDataSource& dataSource,
                                                     MaterialsController& screen,
                                                     MaterialActionsPrompts& prompts, FilePicker* picker,
                                                     QObject* parent)
    : QObject(parent), m_dataSource(dataSource), m_screen(screen), m_prompts(prompts), m_picker(picker) {}

// Builds the menu in display order. "Ver imagem" appears when the material has a preview address,
// so there are 8 entries with one and 7 without.
QList<MaterialActionEntry> MaterialActionsController::entriesFor(const MaterialItem& material) {
    QList<MaterialActionEntry> entries{
        {QStringLiteral("Alterar preços"), QStringLiteral("prices")},
        {QStringLiteral("Alterar preço de venda"), QStringLiteral("sale_price")},
        {QStringLiteral("Editar material"), QStringLiteral("edit")},
        {QStringLiteral("Alterar imagem"), QStringLiteral("image")},
    };
    if (!material.previewImageUrl().isEmpty())
        entries.append({QStringLiteral("Ver imagem"), QStringLiteral("view_image")});
    entries.append({QStringLiteral("Excluir"), QStringLiteral("delete")});
    entries.append(
        {material.isActive() ? QStringLiteral("Marcar como Inativo") : QStringLiteral("Marcar como Ativo"),
         QStringLiteral("toggle_status")});
    // The empty action marks this entry as one that does nothing.
    entries.append({QStringLiteral("Cancelar"), QString()});
    return entries;
}

OwnedTask<void> MaterialActionsController::toggleMaterialStatus(MaterialItem material) {
    // The new status is worked out from the material passed in, and the same text goes into the
    // question, the server call and the final message.
    const QString next = material.isActive() ? QStringLiteral("Inativo") : QStringLiteral("Ativo");
    MaterialActionsPrompts& prompts = m_prompts;
    const QString message = QStringLiteral("Deseja alterar o status de ") + material.name +
                            QStringLiteral(" para ") + next + QStringLiteral("?");
    const bool confirmed = co_await prompts.confirm(QStringLiteral("Alterar status do material"), message,
                                                    QStringLiteral("Confirmar"), false);
    if (!confirmed) co_return;
    SalesLocalDataSource& ds = m_dataSource;
    const bool ok = co_await ds.updateMaterialStatus(material.code, material.id, material.name, next);
    if (!ok) {
        m_prompts.showMessage(QStringLiteral("Não foi possível atualizar o status."));
        co_return;
    }
    // Reached after the server has accepted, so a refused change leaves the list as it was.
    m_screen.applyStatusChange(material, next);
    m_prompts.showMessage(QStringLiteral("Status atualizado para ") + next + QStringLiteral("."));
    m_screen.reloadDesk();
}

OwnedTask<bool> MaterialActionsController::confirmWarning(QString title, QString message) {
    MaterialActionsPrompts& prompts = m_prompts;
    const bool confirmed = co_await prompts.confirm(title, message, QStringLiteral("Continuar"), true);
    co_return confirmed;
}

// Three steps guard the deletion: two warnings, then typing the material's code. Declining a
// warning or cancelling the code prompt ends the flow silently; a wrong code ends it with a
// message. The server is not called before all three have passed.
OwnedTask<void> MaterialActionsController::confirmDeleteMaterial(MaterialItem material) {
    // Deleting with an empty code would address the whole collection.
    if (material.code.trimmed().isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Material sem código não pode ser removido."));
        co_return;
    }
    const bool first = co_await confirmWarning(
        QStringLiteral("Aviso 1 de 3"),
        QStringLiteral("A remoção do material é permanente e afeta histórico de preços."));
    if (!first) co_return;
    const bool second = co_await confirmWarning(
        QStringLiteral("Aviso 2 de 3"),
        QStringLiteral("Estoques e pedidos antigos não serão reatribuídos automaticamente."));
    if (!second) co_return;
    MaterialActionsPrompts& prompts = m_prompts;
    const std::optional<QString> typed = co_await prompts.askCodeConfirmation(material);
    if (!typed) co_return;
    // Blanks around either code are ignored, but case counts: " A12 " matches "A12", while "a12"
    // does not.
    if (typed->trimmed() != material.code.trimmed()) {
        m_prompts.showMessage(QStringLiteral("Código não confere. Remoção cancelada."));
        co_return;
    }
    SalesLocalDataSource& ds = m_dataSource;
    const bool ok = co_await ds.deleteMaterial(material.code, typed->trimmed());
    if (!ok) {
        m_prompts.showMessage(QStringLiteral("Não foi possível remover o material."));
        co_return;
    }
    // The local list has not been changed yet, so the deleted material is still counted. A result
    // of 1 means the code was unique, and 2 or more means others share it.
    qsizetype sharing = 0;
    for (const MaterialItem& m : m_screen.state().allMaterials)
        if (m.code == material.code) ++sharing;
    m_prompts.showMessage(QStringLiteral("Material removido com sucesso."));
    if (sharing > 1) {
        // Which of the materials with this code the server removed is its own to say.
        MaterialsController& screen = m_screen;
        // Removing by code locally would drop every material sharing it, including those the
        // server kept, so the list is fetched again instead.
        co_await screen.load();
        co_return;
    }
    // The code belonged to a single row, so dropping it locally gives the right list without a
    // reload.
    m_screen.removeMaterialsWithCode(material.code);
}

OwnedTask<void> MaterialActionsController::changeMaterialImage(MaterialItem material) {
    FilePicker* picker = m_picker ? m_picker : FilePicker::instance();
    std::optional<PickedImage> picked;
    // Failures are stored here and reported after the try block, so both handlers lead to the same
    // message and exit.
    std::optional<QString> failure;
    try {
        // Thrown to reach the general handler below, so the user sees the common image message and
        // not this internal text.
        if (!picker) throw std::runtime_error("sem seletor de arquivos");
        picked = co_await pickImageFromDevice(*picker, this);
    } catch (const ImagePickException& e) {
        failure = e.message();
    } catch (...) {
        failure = material_actions_detail::imageFailed();
    }
    if (failure) {
        m_prompts.showMessage(*failure);
        co_return;
    }
    // No picture and no failure means nothing was chosen, so the flow ends without a message.
    if (!picked) co_return;
    const QString key = MaterialsController::materialImagePreviewKey(material);
    // Set before the upload starts, so the new picture can be shown while it is still being sent.
    // The same key goes to the upload, which uses it to clear the preview.
    m_screen.setPendingImage(key, picked->bytes);
    m_prompts.showMessage(QStringLiteral("Imagem selecionada. Enviando em segundo plano..."));
    // Raised before the task starts, because a task that finishes at once would otherwise lower
    // the count first. The success and the failure callback both take it down again.
    ++m_uploads;
    spawn(
        this, uploadMaterialImageInBackground(material, *picked, key), [this] { --m_uploads; },
        [this](std::exception_ptr) {
            --m_uploads;
            m_prompts.showMessage(material_actions_detail::imageFailed());
        });
}

// The duration is mentioned from one second up: 999 ms gives the plain text, while 2340 ms passes
// 2.34 seconds to the formatter.
QString MaterialActionsController::uploadSuccessMessage(qint64 elapsedMs) {
    if (elapsedMs >= 1000)
        return QStringLiteral("Imagem atualizada com sucesso (") + fmt::number(elapsedMs / 1000.0, 1) +
               QStringLiteral("s).");
    return QStringLiteral("Imagem do material atualizada com sucesso.");
}

// The material, picture and key are taken by value, because the upload carries on after
// changeMaterialImage has returned and its locals are gone.
OwnedTask<void> MaterialActionsController::uploadMaterialImageInBackground(MaterialItem material,
                                                                           PickedImage picked,
                                                                           QString previewKey) {
    // A monotonic clock, so adjusting the system time during the upload does not distort the
    // duration.
    const qint64 started = Clock::instance().monotonicMs();
    // An empty id is sent as no id at all, not as an empty string.
    const std::optional<QString> id =
        material.id.isEmpty() ? std::nullopt : std::optional<QString>(material.id);
    SalesLocalDataSource& ds = m_dataSource;
    const bool ok = co_await ds.updateMaterialImage(picked.bytes, material.code, picked.fileName, id,
                                                    material.name, picked.contentType);
    // Taken before the reload, so the reported time covers the upload alone.
    const qint64 elapsed = Clock::instance().monotonicMs() - started;
    if (!ok) {
        // Compares bytes as well as the key. If picture A fails after B was picked for the same
        // material, the pending bytes are B's and B's preview stays.
        m_screen.clearPendingImageIfSame(previewKey, picked.bytes);
        m_prompts.showMessage(material_actions_detail::imageFailed());
        co_return;
    }
    m_prompts.showMessage(uploadSuccessMessage(elapsed));
    co_await reloadMaterialsAfterImageUpload(previewKey, picked.bytes);
}

OwnedTask<void> MaterialActionsController::reloadMaterialsAfterImageUpload(QString previewKey,
                                                                           QByteArray bytes) {
    MaterialsController& screen = m_screen;
    // The reload has to finish before the preview is dropped; clearing it first could bring the
    // old picture back for as long as the list takes to load.
    co_await screen.load();
    // The card keeps the new picture until the list holds its address; a newer pick keeps its own.
    m_screen.clearPendingImageIfSame(previewKey, bytes);
    m_screen.reloadDesk();
}

}  // namespace vk
