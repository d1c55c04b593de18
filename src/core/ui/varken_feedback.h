#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace vk {

// Short-lived confirmations after an action: a floating snack bar over the context's window
// for 3 seconds. A null context (the screen is gone) shows nothing.
class VarkenFeedback {
  public:
    static constexpr int durationMs = 3000;
    // A bright green: the snack bar writes on it in near-black (7:1), white would read at 2.3:1.
    static QColor successColor() { return QColor(0x22, 0xC5, 0x5E); }

    static void showSuccessSnack(QWidget* context, const QString& message);
    static void showInfoSnack(QWidget* context, const QString& message);
    // The success snack with the message trimmed, or "Salvo" when it is blank.
    static void showSaveSuccessDialog(QWidget* context, const QString& message);
};

}  // namespace vk
