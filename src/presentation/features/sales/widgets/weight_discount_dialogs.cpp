/*
 * Runs the two-step dialogue that takes a tare or impurity deduction off one purchase or sale
 * line. aplicarDescontoPesoNaLinha drives it: it copies the line's figures out of the controller's
 * state, awaits the question about the type, then the one about the amount, and stops at the first
 * missing answer. It then looks the line up again by id, lets applyWeightDiscount work out the new
 * figures or a refusal, and passes accepted ones to the controller's update for that flow. Both
 * questions suspend the coroutine while the user thinks, so the controller is watched through a
 * QPointer and the figures are kept as copies.
 */
#include "presentation/features/sales/widgets/weight_discount_dialogs.h"
#include "core/async/owned_task.h"

#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/utils/sale_line_rules.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace vk {

namespace weight_discount_dialogs_detail {

// Shared by both dialogs, so the user reads the same material and quantity lines in each step.
QString contextText(const QString& material, const QString& unitLabel, double quantity) {
    return QStringLiteral("Material: ") + material + QStringLiteral("\nQuantidade atual: ") +
           formatDisplayQuantityDouble(quantity) + QStringLiteral(" ") + unitLabel;
}

// Enter in the amount field does not apply it: only "Aplicar" does.
class SwallowEnter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Qt sends ShortcutOverride before KeyPress. Accepting the first claims the key for the field,
    // so that no shortcut bound to Enter fires, but the filter returns false and lets the event go
    // on. The KeyPress itself is consumed by returning true, so it reaches neither the line edit
    // nor, by propagation, the dialog's default button. Both the main Enter and the keypad one are
    // covered; other keys pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return event->type() == QEvent::KeyPress;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// One shape for purchase and sale lines, so the rest of the sequence needs no branch until the
// final update. It holds copies, which stay valid when the controller's lists change during a
// question.
struct LineFigures {
    QString material;
    std::optional<qint64> materialId;
    double quantity = 0;
    double unitPrice = 0;
    double saleUnitPrice = 0;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;
};

// Searches only the list that belongs to the flow and returns the first line with that id. An
// unknown id gives nullopt, as does a flow that is neither purchase nor sale. Sale lines have no
// separate sale price, so saleUnitPrice is 0.0 for them and must not be read in that flow.
std::optional<LineFigures> findLine(const SalesState& s, SaleFlowType flow, const QString& id) {
    if (flow == SaleFlowType::purchase) {
        for (const PurchaseLine& l : s.purchases)
            if (l.id == id)
                return LineFigures{l.material,      l.materialId, l.quantity,     l.unitPrice,
                                   l.saleUnitPrice, l.pesoBruto,  l.descontoPeso, l.tipoDesconto};
    } else if (flow == SaleFlowType::sale) {
        for (const SaleLine& l : s.sales)
            if (l.id == id)
                return LineFigures{l.material, l.materialId, l.quantity,     l.unitPrice,
                                   0.0,        l.pesoBruto,  l.descontoPeso, l.tipoDesconto};
    }
    return std::nullopt;
}

}  // namespace weight_discount_dialogs_detail

OwnedTask<std::optional<ItemPesoDescontoTipo>> perguntarTipoDescontoPeso(QWidget* context, QString material,
                                                                         QString unitLabel,
                                                                         double currentQuantity) {
    namespace d = weight_discount_dialogs_detail;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Descontar tara ou impureza?");
    options.message = d::contextText(material, unitLabel, currentQuantity) +
                      QStringLiteral("\n\nEscolha o tipo de desconto. O valor será gravado no pedido.");
    // "Cancelar" carries an invalid QVariant while the other two carry text, and the check after
    // the await tells them apart by that alone. The texts must stay ones that
    // ItemPesoDescontoTipo::tryParse understands, otherwise a real choice would come back as
    // nullopt and look like a cancel.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Tara"), QStringLiteral("tara"), false, false},
        VarkenDialogAction{QStringLiteral("Impureza"), QStringLiteral("impureza"), true, false}};
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, false);
    if (!answer.isValid()) co_return std::nullopt;
    co_return ItemPesoDescontoTipo::tryParse(answer.toString());
}

// Builds the dialog by hand, since it needs an input field, and returns what the action handler
// stored. An empty result stands for both a cancel and a text that lerValorDescontoPeso could not
// read, so callers cannot tell the two apart.
OwnedTask<std::optional<double>> perguntarValorDescontoPeso(QWidget* context, QString material,
                                                            QString unitLabel, ItemPesoDescontoTipo tipo,
                                                            double currentQuantity) {
    namespace d = weight_discount_dialogs_detail;
    const QString label = descontoPesoLabel(tipo);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label + QStringLiteral(" (") + unitLabel + QStringLiteral(")"), content);
    caption->setObjectName(QStringLiteral("descontoPesoCaption"));
    caption->setProperty("vkText", QStringLiteral("inputLabel"));
    column->addWidget(caption);
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("descontoPesoValor"));
    field->setAccessibleName(caption->text());
    field->setPlaceholderText(QStringLiteral("Ex: 0.5"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(40);
    field->installEventFilter(new d::SwallowEnter(field));
    column->addWidget(field);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Desconto de ") + label;
    options.message = d::contextText(material, unitLabel, currentQuantity);
    options.details = content;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Aplicar"), QStringLiteral("aplicar"), true, false}};
    // The dialog can be destroyed while the coroutine waits for it to finish; the QPointer then
    // turns null and the later deleteLater is skipped.
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    // Shared between the action handler and this coroutine, so the amount can still be read once
    // the dialog and its handler are gone. It starts empty and stays so unless an action with a
    // valid value is chosen.
    auto amount = std::make_shared<std::optional<double>>();
    QPointer<QLineEdit> guardedField(field);
    VarkenDialog* raw = dialog.data();
    dialog->setActionHandler([raw, amount, guardedField](const VarkenDialogAction& action) {
        // The text has to be read before closeWith, while the field still exists. "Cancelar" has
        // an invalid value and so leaves the amount empty, whatever was typed.
        if (action.value.isValid() && guardedField) *amount = lerValorDescontoPeso(guardedField->text());
        raw->closeWith(action);
    });
    dialog->open();
    // A zero timer sets the focus on the next pass of the event loop, after open() has done its
    // own work. With the field as context object, the call is dropped if the field dies first.
    QTimer::singleShot(0, field, [guardedField] {
        if (guardedField) guardedField->setFocus(Qt::OtherFocusReason);
    });
    co_await awaitDialogFinished(raw);
    if (dialog) dialog->deleteLater();
    co_return *amount;
}

OwnedTask<WeightDiscountResult> aplicarDescontoPesoNaLinha(QWidget* context, SalesController& controller,
                                                           SaleFlowType flow, QString lineId) {
    namespace d = weight_discount_dialogs_detail;
    // The controller arrives by reference, which would dangle if it were destroyed during a
    // question. The QPointer is therefore tested after each question, before the reference is used
    // again.
    QPointer<SalesController> guardedController(&controller);
    const std::optional<d::LineFigures> before = d::findLine(controller.state(), flow, lineId);
    if (!before) co_return WeightDiscountResult::cancelled;
    const QList<MaterialItem>& catalogue = controller.state().materials;
    // Copied into a vector for the unit lookup, all before the first co_await, so no reference
    // into the controller's state is used after a suspension.
    const std::vector<MaterialItem> materials(catalogue.begin(), catalogue.end());
    std::optional<int> materialId;
    if (before->materialId) materialId = static_cast<int>(*before->materialId);
    const QString unit = resolveMaterialUnitFromCatalog(materials, materialId, before->material);

    const std::optional<ItemPesoDescontoTipo> tipo =
        co_await perguntarTipoDescontoPeso(context, before->material, unit, before->quantity);
    if (!tipo || !guardedController) co_return WeightDiscountResult::cancelled;
    const std::optional<double> amount =
        co_await perguntarValorDescontoPeso(context, before->material, unit, *tipo, before->quantity);
    if (!amount || !guardedController) co_return WeightDiscountResult::cancelled;

    // The line as it stands now: the questions may have taken a while.
    const std::optional<d::LineFigures> line = d::findLine(controller.state(), flow, lineId);
    if (!line) co_return WeightDiscountResult::cancelled;
    // Works on the quantity and earlier deduction of the line just read again, not on those shown
    // in the dialogs. If the quantity was edited from 100 to 80 meanwhile, the deduction is
    // computed from 80. Only the unit still comes from the first reading.
    const WeightDiscountOutcome outcome = applyWeightDiscount(
        WeightDiscountLine{line->quantity, line->pesoBruto, line->descontoPeso, line->tipoDesconto}, *amount,
        *tipo, unit);
    // A refusal is a text for the user. It ends the sequence before any update call, so the line
    // keeps its figures.
    if (outcome.refusal) {
        SnackBar::show(context, *outcome.refusal);
        co_return WeightDiscountResult::refused;
    }
    SalesLineUpdateOptions changes;
    changes.pesoBruto = outcome.pesoBruto;
    changes.descontoPeso = outcome.descontoPeso;
    changes.tipoDesconto = outcome.tipo;
    // Mind the order of the prices: the purchase update takes the sale price before the unit
    // price, the sale update only the unit price. Both are doubles, so the compiler would not
    // notice a swap. Material and prices are passed back as they were read; only the quantity and
    // the weight fields in changes come from the outcome.
    if (flow == SaleFlowType::purchase)
        controller.updatePurchaseLine(lineId, line->material, line->materialId, false, outcome.quantity,
                                      line->saleUnitPrice, line->unitPrice, changes);
    else
        controller.updateSaleLine(lineId, line->material, line->materialId, false, outcome.quantity,
                                  line->unitPrice, changes);
    SnackBar::show(context, outcome.message);
    co_return WeightDiscountResult::applied;
}

}  // namespace vk
