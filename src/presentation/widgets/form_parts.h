#pragma once

#include <QString>

class QColor;
class QComboBox;
class QLabel;
class QProgressBar;
class QWidget;

// Small pieces the house forms are made of, so that every form's captions, error lines and
// busy marks look alike.
namespace vk::form_parts {

// The caption over a field, in the theme's input-label style.
QLabel* caption(const QString& text, QWidget* parent);
// The line under a field that says what is wrong with it; hidden until there is something to
// say.
QLabel* errorLine(const QString& name, const QColor& color, QWidget* parent);
// A drop-down of a form, 36 px high, as wide as `minimumContents` characters at the least.
QComboBox* comboBox(const QString& name, const QString& accessibleName, int minimumContents, QWidget* parent);
// A small running bar beside a field whose value is being fetched; hidden until then.
QProgressBar* smallSpinner(const QString& name, QWidget* parent);

}  // namespace vk::form_parts
