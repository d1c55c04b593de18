#pragma once

#include <QString>
#include <Qt>

class QColor;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Small pieces the house forms are made of, so that every form's captions, error lines and
// busy marks look alike.
namespace vk::form_parts {

// The caption over a field, in the theme's input-label style.
QLabel* caption(const QString& text, QWidget* parent);
// A field under its caption, in one box that can be hidden with it; the caption is the field's
// buddy, so its mnemonic and a screen reader reach the field.
QWidget* captioned(const QString& text, QWidget* input, QWidget* parent = nullptr, int spacing = 4);
// The line under a field that says what is wrong with it; hidden until there is something to
// say.
QLabel* errorLine(const QString& name, const QColor& color, QWidget* parent);
// A drop-down of a form, 36 px high, as wide as `minimumContents` characters at the least.
QComboBox* comboBox(const QString& name, const QString& accessibleName, int minimumContents, QWidget* parent);
// A form's filled action button ("Salvar", "Cadastrar"), at least `minimumWidth` wide, with its
// busy mark (named `name` + "Spinner", hidden until shown) centred over it.
QPushButton* busyButton(const QString& text, const QString& name, int minimumWidth, QWidget* parent,
                        QProgressBar** spinner);
// A long form filling `host`: a frameless area that scrolls only up and down, holding the returned
// body's column (its own margins and spacing left to the form).
QVBoxLayout* scrollingFormColumn(QWidget* host);
// A page that only says it is loading: a 160 px running bar (named `barName`) in its middle.
QWidget* busyPage(QWidget* parent, const QString& barName = {}, Qt::Alignment alignment = Qt::AlignCenter);
// A small running bar beside a field whose value is being fetched; hidden until then.
QProgressBar* smallSpinner(const QString& name, QWidget* parent);

}  // namespace vk::form_parts
