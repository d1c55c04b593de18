#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vk::test {

// The first shown push button under root whose text is exactly `text`; null when none.
inline QPushButton* visibleButton(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == text) return button;
    return nullptr;
}

// Whether a shown label under root reads exactly `text`.
inline bool showsLabel(QWidget* root, const QString& text) {
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

}  // namespace vk::test
