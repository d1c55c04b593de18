/*
 * Copies the label's font, makes it bold and sets it back, keeping family and size.
 */
#include "presentation/widgets/bold_label.h"

#include <QFont>
#include <QLabel>

namespace vk {

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace vk
