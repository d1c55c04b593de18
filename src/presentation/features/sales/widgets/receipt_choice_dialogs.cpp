/*
 * Two coroutines that each put a receipt question in a critical dialog, wait for the answer and
 * turn it into an optional enum value. The first reads the choice from a wheel inside the dialog,
 * the second from the value carried by the pressed button. In both, an invalid or null answer
 * means cancelled.
 */
#include "presentation/features/sales/widgets/receipt_choice_dialogs.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "presentation/widgets/wheel_selector.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

OwnedTask<std::optional<CouponAction>> askCouponAction(QWidget* context) {
    // Shared by this coroutine and the wheel's callback, so neither depends on the other still
    // being alive. It starts on the option the wheel shows first: confirming without turning the
    // wheel returns preview.
    auto chosen = std::make_shared<CouponAction>(CouponAction::preview);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QStringLiteral(
        "Escolha a ação do comprovante. A opção selecionada será lembrada para a próxima finalização."));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* wheel = new WheelSelector(couponActionWheelLabels(), couponActionWheelIndex(CouponAction::preview),
                                    [chosen](int index) { *chosen = couponActionFromWheelIndex(index); });
    wheel->setObjectName(QStringLiteral("couponActionWheel"));
    wheel->setAccessibleName(QStringLiteral("Comprovante"));
    column->addWidget(wheel);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Gerar comprovante");
    options.details = body;
    // Cancel carries an empty QVariant and confirm a true one. The answer only tells whether to go
    // on; the action itself is in `chosen`.
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Confirmar"), QVariant(true), true, false}};
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::critical);
    if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
    co_return *chosen;
}

OwnedTask<std::optional<PreviewReceiptChoice>> askPreviewReceiptChoice(QWidget* context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Antes de visualizar");
    options.message =
        QStringLiteral("Escolha entre visualizar o PDF A4 ou compartilhar somente o texto no WhatsApp.");
    // Each choice travels as the int of its enum value and is cast back below. The empty QVariant
    // of cancel keeps it apart from an enumerator whose value is 0.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("WhatsApp (texto)"),
                           QVariant(static_cast<int>(PreviewReceiptChoice::whatsappText)), false, false},
        VarkenDialogAction{QStringLiteral("Visualizar PDF A4"),
                           QVariant(static_cast<int>(PreviewReceiptChoice::pdfA4)), true, false}};
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::critical);
    // This test has to come before toInt(), which would turn an empty answer into 0 and so into a
    // possible choice.
    if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
    co_return static_cast<PreviewReceiptChoice>(answer.toInt());
}

}  // namespace vk
