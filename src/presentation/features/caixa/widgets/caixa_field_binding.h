#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <functional>

namespace vk::caixa_field_binding {

// Marks the text the screen itself writes into a field while it draws the state.
inline constexpr const char* kDrawing = "caixaDrawingText";

// Writes the state's text into the field, unless it already shows it. The field does not hand
// this text back to the state.
inline void showText(QLineEdit* edit, const QString& text) {
    if (!edit || edit->text() == text) return;
    edit->setProperty(kDrawing, true);
    edit->setText(text);
    edit->setProperty(kDrawing, false);
}

// Hands every text the field comes to show to the state: typed, pasted, or put back by the
// scanner guard after a barcode burst. What the field shows is what the dialog holds and sends;
// only the screen's own drawing (showText) is left out.
inline void followText(QLineEdit* edit, QObject* context, std::function<void(const QString&)> apply) {
    QObject::connect(edit, &QLineEdit::textChanged, context,
                     [edit, apply = std::move(apply)](const QString& text) {
                         if (!edit->property(kDrawing).toBool()) apply(text);
                     });
}

}  // namespace vk::caixa_field_binding
