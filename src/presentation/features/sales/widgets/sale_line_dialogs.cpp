/*
 * Holds two questions asked while a sale line is edited, and the rounded outline used by the
 * finalize dialogs. The questions are coroutines that turn a dialog's answer into a bool or an
 * optional bool. The outline is drawn by an event filter that replaces the dialog's own background
 * painting.
 */
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace vk {

namespace sale_line_dialogs_detail {

// Paints the dialog's own background as a rounded card with the operation's border.
class FinalizeShapePainter : public QObject {
  public:
    // A child of the dialog, so it is deleted with it and the plain pointer needs no further care.
    FinalizeShapePainter(QDialog* dialog, OperationFinalizeDialogShape shape)
        : QObject(dialog), m_dialog(dialog), m_shape(std::move(shape)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Paint) {
            QPainter p(m_dialog);
            p.setRenderHint(QPainter::Antialiasing);
            // A pen is centred on its path, so half the border would fall outside the dialog. With
            // a width of 2 the rectangle shrinks by 1 on each side and the whole stroke stays
            // visible.
            const double inset = m_shape.borderWidth / 2;
            const QRectF r = QRectF(m_dialog->rect()).adjusted(inset, inset, -inset, -inset);
            p.setPen(QPen(m_shape.borderColor, m_shape.borderWidth));
            p.setBrush(m_dialog->palette().color(QPalette::Window));
            p.drawRoundedRect(r, m_shape.cornerRadius, m_shape.cornerRadius);
            // Stops the event here, so the dialog does not paint over the card. Child widgets get
            // paint events of their own and still show.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QDialog* m_dialog;
    OperationFinalizeDialogShape m_shape;
};

}  // namespace sale_line_dialogs_detail

// The material is taken by value so that the coroutine holds its own copy whatever the caller does
// with the original.
OwnedTask<bool> confirmSaleBelowCostIfNeeded(QWidget* context, MaterialItem material, double unitPrice) {
    const std::optional<SaleBelowCost> below = saleBelowCost(material, unitPrice);
    if (!below) co_return true;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Venda abaixo do custo médio");
    options.message = saleBelowCostMessage(material.name, *below);
    // Escape corrects the price, as closing the question does; Enter takes no loss.
    VarkenDialogAction corrigir{QStringLiteral("Corrigir preço"), false, false, false};
    corrigir.escapes = true;
    options.actions = {corrigir,
                       VarkenDialogAction{QStringLiteral("Continuar com prejuízo"), true, true, true}};
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::critical, false);
    // A dialog closed without an answer gives an invalid value and so false, the same as choosing
    // to correct the price.
    co_return answer.isValid() && answer.toBool();
}

OwnedTask<std::optional<bool>> perguntarCapturaNovaImagemDvr(QWidget* context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Imagens do item");
    options.message = QStringLiteral(
        "Este item já possui imagens capturadas do DVR. Deseja capturar uma nova imagem ou manter a "
        "anterior?");
    options.actions = {VarkenDialogAction{QStringLiteral("Manter anterior"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Capturar nova"), true, true, false}};
    // Both answers start the line's edit; closed without one (Escape) it starts nothing and the
    // images stay as they are.
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, true);
    // Here closing must stay distinct from false, which means keeping the images, so it becomes
    // none.
    if (!answer.isValid()) co_return std::nullopt;
    co_return answer.toBool();
}

// Does nothing for a null dialog. Each call installs one more filter, and the newest runs first
// and consumes the paint event, so one call per dialog is enough.
void applyOperationFinalizeDialogShape(QDialog* dialog, const OperationFinalizeDialogShape& shape) {
    if (!dialog) return;
    dialog->installEventFilter(new sale_line_dialogs_detail::FinalizeShapePainter(dialog, shape));
    dialog->update();
}

}  // namespace vk
