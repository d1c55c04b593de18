/*
 * Both snacks end in SnackBar::show with the same duration; only success passes a colour, and the
 * save confirmation goes through the success snack, so it shares that null-context check.
 */
#include "core/ui/varken_feedback.h"

#include "core/ui/snack_bar.h"

namespace vk {

void VarkenFeedback::showSuccessSnack(QWidget* context, const QString& message) {
    if (!context) return;
    SnackBar::show(context, message, durationMs, successColor());
}

void VarkenFeedback::showInfoSnack(QWidget* context, const QString& message) {
    if (!context) return;
    SnackBar::show(context, message, durationMs);
}

void VarkenFeedback::showSaveSuccessDialog(QWidget* context, const QString& message) {
    const QString text = message.trimmed();
    showSuccessSnack(context, text.isEmpty() ? QStringLiteral("Salvo") : text);
}

}  // namespace vk
