#include "presentation/widgets/form_parts.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

namespace vk::form_parts {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("inputLabel"));
    return label;
}

QLabel* errorLine(const QString& name, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(color.name()));
    label->hide();
    return label;
}

QComboBox* comboBox(const QString& name, const QString& accessibleName, int minimumContents,
                    QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setMinimumHeight(36);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(minimumContents);
    return box;
}

QProgressBar* smallSpinner(const QString& name, QWidget* parent) {
    auto* spinner = new QProgressBar(parent);
    spinner->setObjectName(name);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(32, 8);
    spinner->hide();
    return spinner;
}

}  // namespace vk::form_parts
