/*
 * Connects the write gate to widgets: the installed resolver looks up a widget for each
 * confirmation and wraps it in a context that asks over it.
 */
#include "core/ui/write_confirmation_dialogs.h"

#include "core/ui/confirm_action_dialog.h"

namespace vk {

QCoro::Task<bool> WidgetWriteConfirmationContext::showRandomCodeConfirmDialog(QString title, QString message,
                                                                              QString confirmLabel) {
    // A widget destroyed before the question opens counts as a refusal, so the gate cancels the
    // write instead of sending it.
    QWidget* widget = m_widget.data();
    if (!widget) co_return false;
    const bool confirmed = co_await vk::showRandomCodeConfirmDialog(widget, title, message, confirmLabel);
    co_return confirmed;
}

void installWriteConfirmationDialogs(std::function<QWidget*()> widgetForDialogs) {
    WriteConfirmationGate::setDialogContextResolver(
        [widgetForDialogs =
             std::move(widgetForDialogs)]() -> std::shared_ptr<WriteConfirmationDialogContext> {
            QWidget* widget = widgetForDialogs ? widgetForDialogs() : nullptr;
            if (!widget) return nullptr;
            return std::make_shared<WidgetWriteConfirmationContext>(widget);
        });
}

}  // namespace vk
