#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// The desktop notification of the program: the fixed title and a text, shown by the
// platform's notifier. Never fails.
QCoro::Task<void> showDesktopToast(QString text);

// The toast XML of the Windows notification centre, kept as pure text so it can be tested.
struct WindowsToastXml {
    static const QString kTitle;  // "♻️ Varkendal · Itens recuperados"
    // "&", "<", ">", the double quote and "'" become entities; line breaks become blanks.
    static QString escapeXml(const QString& text);
    // The custom toast: with the XML declaration and the icon image, or (for the fallback)
    // neither.
    static QString custom(const QString& text, const QString& iconFileUri);
    static QString fallback(const QString& text);
};

}  // namespace vk
