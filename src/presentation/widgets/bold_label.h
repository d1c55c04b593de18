#pragma once

class QLabel;
class QString;
class QWidget;

namespace vk {

// A label in the widget's own font, bold: a section's heading or a field's caption in the dialogs
// that do not use the theme's text styles.
QLabel* boldLabel(const QString& text, QWidget* parent);

}  // namespace vk
