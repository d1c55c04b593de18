/*
 * Runs the windows around the materials list: the action menu, the typed-code prompt, the picture
 * preview and the create and edit forms. installMaterialScreenHooks is the way in: the screen's
 * hooks open a form, a preview or the menu. The menu's answer is matched by its result string and
 * goes to another hook, to a dialog opened here or to the MaterialActionsController, which
 * received this view as its prompts. MaterialActionsView holds the screen and the code dialog in
 * QPointers, because a dialog can be answered after either is gone. A preview window belongs to
 * itself and is deleted when it closes.
 */
#include "presentation/features/materials/view/material_actions_view.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/material_form_sheet.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/zoomable_image.h"

#include <QBuffer>
#include <QDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace material_actions_view_detail {

constexpr double kMaxZoom = 4.0;

// Decodes bytes to a picture at most `width` pixels wide, shrinking while it reads instead of
// loading the full size first. A picture of 3200x2400 with a width of 1600 is read as 1600x1200;
// one of 800x600 is read as it is, since nothing is enlarged. Bytes that are no readable picture
// give a null QImage, which the callers turn into a message.
QImage decodeAt(const QByteArray& bytes, int width) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so a photo taken with a turned camera is shown
    // upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A format that can't tell its size beforehand, or a width of zero or less, skips the scaling
    // and reads the full picture. Passing the picture's own height as the other bound leaves the
    // width as the side that decides.
    if (size.isValid() && width > 0 && size.width() > width)
        reader.setScaledSize(size.scaled(width, size.height(), Qt::KeepAspectRatio));
    return reader.read();
}

// The preview window: the name and a close button, the code, an optional note and the picture.
class MaterialImagePreviewDialog : public QDialog {
  public:
    MaterialImagePreviewDialog(const MaterialItem& material, const QString& note, QWidget* parent);

    // The room offered to the picture. Before the window is laid out the viewport can be tiny, so
    // a floor applies to each side on its own: 98x300 becomes 200x300.
    QSize imageFrame() const { return m_area->viewport()->size().expandedTo(QSize(200, 160)); }

    // Replaces whatever the area holds: QScrollArea deletes its previous widget when a new one is
    // set, so the blank or message label needs no removal here.
    void showImage(const QImage& image) {
        auto* view = new ZoomableImage(image, imageFrame());
        view->setZoomRange(ZoomableImage::kMin, kMaxZoom);
        m_area->setWidget(view);
    }
    // Used for the blank area at the start as well as for failure messages. The label follows the
    // size of the area, which lets a long message wrap and stay centred.
    void showText(const QString& text) {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("materialImagePreviewMessage"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        m_area->setWidgetResizable(true);
        m_area->setWidget(label);
    }

  private:
    QScrollArea* m_area = nullptr;
};

// The Qt parent is the top-level window of the given widget, so the given widget itself is passed
// to closeWithOwner separately. A null parent is accepted and gives a window without an owner.
MaterialImagePreviewDialog::MaterialImagePreviewDialog(const MaterialItem& material, const QString& note,
                                                       QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("materialImagePreview"));
    setWindowTitle(material.name);
    // The window deletes itself on closing, so code that touches it later, such as a finished
    // download, has to hold it in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 16);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(material.name, this);
    title->setObjectName(QStringLiteral("materialImagePreviewTitle"));
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    // Names and codes are data: as plain text, a name such as "<b>10" is shown letter by letter
    // and is not read as markup.
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title, 1);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("materialImagePreviewClose"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setAccessibleName(QStringLiteral("Fechar"));
    close->setFlat(true);
    close->setFixedSize(36, 36);
    close->setIcon(appIcon(AppIcon::close, financePaletteOf(this).text, 20));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(close);
    root->addLayout(header);
    if (!note.isEmpty()) {
        auto* noteLabel = new QLabel(note, this);
        noteLabel->setObjectName(QStringLiteral("materialImagePreviewNote"));
        root->addWidget(noteLabel);
    }
    if (!material.code.trimmed().isEmpty()) {
        auto* code = new QLabel(QStringLiteral("Código: ") + material.code, this);
        code->setTextFormat(Qt::PlainText);
        root->addWidget(code);
    }
    m_area = new QScrollArea(this);  // own-scroll-area: a zoomed image the arrows pan
    m_area->setObjectName(QStringLiteral("materialImagePreviewArea"));
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setFrameShape(QFrame::NoFrame);
    // The arrows pan a zoomed picture once the area has the keys: it says what it is and
    // shows its ring.
    m_area->setAccessibleName(QStringLiteral("Imagem do material"));
    giveAccessibleRole(m_area, QAccessible::Graphic);
    // The transparent border takes up its 2 pixels while the area is unfocused, so the picture's
    // room is already reduced by them before the focus rule applies.
    m_area->setStyleSheet(
        QStringLiteral("QScrollArea#materialImagePreviewArea { border: 2px solid transparent; }") +
        focusRingRule(QStringLiteral("QScrollArea#materialImagePreviewArea"),
                      palette().color(QPalette::Window)));
    root->addWidget(m_area, 1);
    const QWidget* host = parentWidget();
    const QSize limit(820, 720);
    const QSize room = host ? host->size() - QSize(48, 48) : limit;
    // Fits the window into its host with 48 pixels to spare, then applies the minimum, which wins
    // over the host. A host of 1000x700 leaves 952x652 and gives 820x652; a host of 340x300 leaves
    // 292x252 and gives 320x280.
    resize(limit.boundedTo(room).expandedTo(QSize(320, 280)));
    // Gives the area a blank label until showImage or showText replaces it, so a window waiting
    // for its download opens empty.
    showText(QString());
}

// "Aviso 3 de 3": the typed code, focused, with "Cancelar" and "Confirmar".
class CodeConfirmationDialog : public VarkenDialog {
  public:
    CodeConfirmationDialog(const MaterialItem& material, QWidget* parent);
    // Empty unless "Confirmar" was chosen. Confirming with nothing typed gives an empty string,
    // which differs from no value; the dialog doesn't compare the text with the material's code
    // and leaves that to its caller.
    std::optional<QString> typed() const { return m_typed; }
    QLineEdit* field() const { return m_field; }

  protected:
    // The focus is set after the base has handled the event, so the code field has the last word
    // on where typing goes.
    void showEvent(QShowEvent* event) override {
        VarkenDialog::showEvent(event);
        m_field->setFocus(Qt::OtherFocusReason);
    }

  private:
    // Runs before this object exists (for the base): it touches no member.
    static VarkenDialogOptions options(const MaterialItem& material) {
        VarkenDialogOptions o;
        o.type = VarkenDialogType::danger;
        o.title = QStringLiteral("Aviso 3 de 3: confirme o código");
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* text = new QLabel(QStringLiteral("Digite o código do material (") + material.code +
                                    QStringLiteral(") para confirmar."),
                                body);
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        column->addWidget(text);
        auto* caption = new QLabel(QStringLiteral("Código do material"), body);
        auto* field = new QLineEdit(body);
        field->setObjectName(QStringLiteral("materialDeleteCode"));
        field->setAccessibleName(QStringLiteral("Código do material"));
        caption->setBuddy(field);
        column->addWidget(caption);
        column->addWidget(field);
        o.details = body;
        // The second value of an action is what the action handler reads back: false for
        // "Cancelar", true for "Confirmar".
        o.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                     VarkenDialogAction{QStringLiteral("Confirmar"), true, true, true}};
        return o;
    }

    QLineEdit* m_field = nullptr;
    std::optional<QString> m_typed;
};

CodeConfirmationDialog::CodeConfirmationDialog(const MaterialItem& material, QWidget* parent)
    : VarkenDialog(options(material), parent, DeferBuild{}) {
    // The base was told to defer its build, so the content is created here. It must come before
    // findChild and actionButton, which look for widgets among that content.
    build();
    m_field = findChild<QLineEdit*>(QStringLiteral("materialDeleteCode"));
    setObjectName(QStringLiteral("materialDeleteCodeDialog"));
    setBarrierDismissible(false);
    // A second click arriving while the dialog is already hidden is ignored. The typed text is
    // stored before closeWith, because closing ends the wait in askCodeConfirmationOwned, which
    // then reads typed(). The spaces around the code are cut off; those inside it stay.
    setActionHandler([this](const VarkenDialogAction& action) {
        if (!isVisible()) return;
        if (action.value.toBool()) m_typed = m_field->text().trimmed();
        closeWith(action);
    });
    // Enter in the code field confirms (the typed code is the guard), so the confirm button
    // is the default a screen reader announces.
    QPushButton* confirm = actionButton(QStringLiteral("Confirmar"));
    if (confirm) confirm->setDefault(true);
    connect(m_field, &QLineEdit::returnPressed, confirm, &QPushButton::click);
}

}  // namespace material_actions_view_detail

// The view is a child of the screen's controller and not of the screen widget, so m_screen can
// become null while the view still exists. That is why the methods test it first. The object name
// set here is the key of() searches by.
MaterialActionsView::MaterialActionsView(MaterialsScreen& screen)
    : QObject(&screen.controller()), m_screen(&screen) {
    setObjectName(QStringLiteral("materialActionsView"));
    // The controller gets this view as its prompts, so its questions and messages come back to
    // confirm, askCodeConfirmation and showMessage. As a child of the view it is destroyed with
    // it.
    m_controller =
        new MaterialActionsController(screen.dataSource(), screen.controller(), *this, nullptr, this);
}

// Finds the view among the direct children of the screen's controller and creates it on the first
// call, so repeated calls for a screen share one view and one actions controller. The controller
// owns the result; callers must not delete it.
MaterialActionsView& MaterialActionsView::of(MaterialsScreen& screen) {
    if (auto* existing = screen.controller().findChild<MaterialActionsView*>(
            QStringLiteral("materialActionsView"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new MaterialActionsView(screen);
}

// Not a coroutine itself: it adapts the owned task to the type the prompts interface asks for, and
// moves its arguments on.
QCoro::Task<bool> MaterialActionsView::confirm(QString title, QString message, QString confirmLabel,
                                               bool destructive) {
    return confirmOwned(std::move(title), std::move(message), std::move(confirmLabel), destructive);
}

// The strings are taken by value so that they live in the coroutine's frame while the dialog is
// open. References to a caller's temporaries would dangle after the first suspension. Without a
// screen the answer is false, the same as a refusal.
OwnedTask<bool> MaterialActionsView::confirmOwned(QString title, QString message, QString confirmLabel,
                                                  bool destructive) {
    if (!m_screen) co_return false;
    const bool answer = co_await showConfirmActionDialog(m_screen, title, message, confirmLabel,
                                                         QStringLiteral("Cancelar"), destructive);
    co_return answer;
}

QCoro::Task<std::optional<QString>> MaterialActionsView::askCodeConfirmation(MaterialItem material) {
    return askCodeConfirmationOwned(std::move(material));
}

// Gives no value when the screen is gone, the prompt is cancelled or the dialog disappears during
// the wait; a caller has to treat all three as not confirmed.
OwnedTask<std::optional<QString>> MaterialActionsView::askCodeConfirmationOwned(MaterialItem material) {
    if (!m_screen) co_return std::nullopt;
    QPointer<material_actions_view_detail::CodeConfirmationDialog> dialog =
        new material_actions_view_detail::CodeConfirmationDialog(material, m_screen);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QString> typed;
    // The dialog is a child of the screen and can be destroyed with it during the wait, so the
    // QPointer is tested again before the text is read.
    if (finished && dialog) typed = dialog->typed();
    // Deletion is left to the event loop, since the coroutine may be resumed from within the
    // dialog's own closing code. The text has been copied out by then.
    if (dialog) dialog->deleteLater();
    co_return typed;
}

void MaterialActionsView::showMessage(const QString& text) {
    if (m_screen) m_screen->showMessage(text);
}

void MaterialActionsView::showMaterialActionsDialog(const MaterialItem& material) {
    if (!m_screen) return;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Ações do material");
    options.message = material.displayLabel();
    // The entries come from the controller, and each entry's result string is what the branches
    // below compare. A new entry needs a branch with the same string, or choosing it does nothing.
    for (const MaterialActionEntry& entry : MaterialActionsController::entriesFor(material))
        options.actions.append(
            VarkenDialogAction{entry.label, entry.result, false, entry.result == QLatin1String("delete")});
    spawn(this, showVarkenDialog(m_screen, options, VarkenDialogPriority::normal, std::optional<bool>(false)),
          [this, material](const QVariant& chosen) {
              if (!m_screen) return;
              const QString result = chosen.toString();
              MaterialsScreen& screen = *m_screen;
              // The list may have been reloaded while the menu was open, so the captured material
              // is exchanged for the controller's current one before any action uses it.
              const MaterialItem latest = screen.controller().resolveMaterialItem(material);
              const MaterialsScreenHooks& hooks = screen.services().hooks;
              if (result == QLatin1String("prices")) {
                  // The same menu entry edits different prices: the catalogue's while the default
                  // price table is selected, the selected table's otherwise. A price hook that
                  // isn't set makes the choice do nothing.
                  const auto& hook = screen.controller().isDefaultPriceTable() ? hooks.editCatalogPrice
                                                                               : hooks.editTablePrice;
                  if (hook) hook(screen, latest);
              } else if (result == QLatin1String("sale_price")) {
                  if (hooks.editSalePrice) hooks.editSalePrice(screen, latest);
              } else if (result == QLatin1String("edit")) {
                  spawn(this, showEditMaterialDialog(screen, latest));
              } else if (result == QLatin1String("image")) {
                  spawn(this, m_controller->changeMaterialImage(latest));
              } else if (result == QLatin1String("view_image")) {
                  showMaterialImagePreview(&screen, latest);
              } else if (result == QLatin1String("delete")) {
                  spawn(this, m_controller->confirmDeleteMaterial(latest));
              } else if (result == QLatin1String("toggle_status")) {
                  spawn(this, m_controller->toggleMaterialStatus(latest));
              }
          });
}

// The known materials and the statuses are copies taken when the form opens; reloads that happen
// while it is open don't reach it. Closing without a save ends here with no message and no reload.
OwnedTask<void> showCreateMaterialDialog(MaterialsScreen& screen) {
    MaterialFormServices services;
    services.knownMaterials = screen.controller().state().allMaterials;
    const QStringList statuses = screen.controller().state().statuses;
    const bool saved = co_await showMaterialFormBottomSheet(&screen, screen.dataSource(), false, std::nullopt,
                                                            statuses, services);
    if (!saved) co_return;
    screen.showMessage(QStringLiteral("Material cadastrado com sucesso."));
    spawn(&screen.controller(), screen.controller().load());
    screen.controller().reloadDesk();
}

// Takes the material by value, because the list entry it came from can be replaced while the form
// is open. The `true` handed to the form locks the code.
OwnedTask<void> showEditMaterialDialog(MaterialsScreen& screen, MaterialItem material) {
    MaterialFormServices services;
    services.knownMaterials = screen.controller().state().allMaterials;
    const QStringList statuses = screen.controller().state().statuses;
    const bool saved = co_await showMaterialFormBottomSheet(&screen, screen.dataSource(), true, material,
                                                            statuses, services);
    if (!saved) co_return;
    screen.showMessage(QStringLiteral("Material atualizado com sucesso."));
    spawn(&screen.controller(), screen.controller().load());
}

void showMaterialImagePreview(QWidget* context, const MaterialItem& material) {
    namespace d = material_actions_view_detail;
    const QString address = material.previewImageUrl();
    // Without a picture no window opens. The message needs a MaterialsScreen as context; with
    // another widget, or null, the call returns silently.
    if (address.isEmpty()) {
        if (auto* screen = qobject_cast<MaterialsScreen*>(context))
            screen->showMessage(QStringLiteral("Este material não possui imagem cadastrada."));
        return;
    }
    auto* dialog = new d::MaterialImagePreviewDialog(material, QString(), context);
    // The decode width is worked out now and captured as a number, so the callback needs the
    // window just for showing the result.
    const int decode = decodedImageCacheForViewport(dialog);
    const QPointer<d::MaterialImagePreviewDialog> target(dialog);
    spawn(dialog, NetworkImageLoader::instance().fetch(address),
          [target, decode](std::optional<QByteArray> bytes) {
              // The window may have been closed, and so deleted, before the download ends; the
              // result is then dropped. No bytes and undecodable bytes both lead to a null image
              // and the same message.
              if (!target) return;
              const QImage image = bytes ? d::decodeAt(*bytes, decode) : QImage();
              if (image.isNull())
                  target->showText(QStringLiteral("Não foi possível carregar a imagem do material."));
              else
                  target->showImage(image);
          });
    dialog->open();
}

void showPendingMaterialImagePreview(QWidget* context, const MaterialItem& material,
                                     const QByteArray& bytes) {
    namespace d = material_actions_view_detail;
    auto* dialog = new d::MaterialImagePreviewDialog(
        material, QStringLiteral("Pré-visualização imediata (envio em andamento)."), context);
    // The bytes are at hand, so the picture is decoded and placed before the window opens. Nothing
    // suspends in between, which is why a plain pointer is enough here.
    const QImage image = d::decodeAt(bytes, decodedImageCacheForViewport(dialog));
    if (image.isNull())
        dialog->showText(QStringLiteral("Não foi possível carregar a pré-visualização da imagem."));
    else
        dialog->showImage(image);
    dialog->open();
}

void showMaterialImagePreviewWithPending(MaterialsScreen& screen, const MaterialItem& material) {
    // A key that isn't there gives an empty array, so "nothing being sent" and "empty bytes" both
    // fall through to the server's picture.
    const QByteArray pending = screen.controller().state().pendingImageBytes.value(
        MaterialsController::materialImagePreviewKey(material));
    if (!pending.isEmpty())
        showPendingMaterialImagePreview(&screen, material, pending);
    else
        showMaterialImagePreview(&screen, material);
}

// Sets three hooks and leaves the others as they are, among them the price hooks the menu calls.
void installMaterialScreenHooks(MaterialsScreenHooks& hooks) {
    hooks.createMaterial = [](MaterialsScreen& screen) { spawn(&screen, showCreateMaterialDialog(screen)); };
    hooks.previewImage = [](MaterialsScreen& screen, const MaterialItem& material) {
        showMaterialImagePreviewWithPending(screen, material);
    };
    // The position is ignored, as the actions open in a dialog and not at the pointer. The view is
    // looked up at each call, so the hook holds no pointer that could go stale.
    hooks.openActions = [](MaterialsScreen& screen, const MaterialItem& material, QPoint) {
        MaterialActionsView& view = MaterialActionsView::of(screen);
        view.showMaterialActionsDialog(material);
    };
}

}  // namespace vk
