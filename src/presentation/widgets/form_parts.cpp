/*
 * Builds the labels, fields, buttons and busy marks of forms as plain Qt widgets. Each function
 * makes its piece under the given parent, which then owns it, and hands it back for the caller to
 * place and fill. The pieces build on one another: a captioned box uses the caption, and a busy
 * button uses the small spinner. Error lines and small spinners start hidden, so the caller shows
 * them when needed.
 */
#include "presentation/widgets/form_parts.h"
#include "core/ui/page_scroll_area.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk::form_parts {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("inputLabel"));
    return label;
}

QWidget* captioned(const QString& text, QWidget* input, QWidget* parent, int spacing) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    QLabel* label = caption(text, box);
    // A plain box of a field and its buttons (a password and its eye) lends the caption to its
    // field.
    QWidget* named = input;
    // The exact class is compared, so a subclass with its own meta-object, such as a combo box,
    // keeps the caption itself even if it holds a line edit inside.
    const QMetaObject* kind = input->metaObject();
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject)
        if (auto* field = input->findChild<QLineEdit*>()) named = field;
    label->setBuddy(named);
    // A choice box is read aloud by its value unless it has a name of its own.
    if (auto* combo = qobject_cast<QComboBox*>(named); combo && combo->accessibleName().isEmpty())
        combo->setAccessibleName(text);
    column->addWidget(label);
    // The layout moves `input` under `box`, whatever its parent was, so hiding or deleting the box
    // takes the field with it.
    column->addWidget(input);
    return box;
}

QLabel* errorLine(const QString& name, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // `color.name()` writes #rrggbb, so any transparency in `color` is dropped.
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
    // The width follows the minimum length set below, not the longest entry, so long items do not
    // widen the form.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(minimumContents);
    return box;
}

QVBoxLayout* scrollingFormColumn(QWidget* host) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(Qt::Vertical, host);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    return new QVBoxLayout(body);
}

QWidget* busyPage(QWidget* parent, const QString& barName, Qt::Alignment alignment) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    auto* bar = new QProgressBar(page);
    if (!barName.isEmpty()) bar->setObjectName(barName);
    // An equal minimum and maximum of 0 puts the bar in Qt's busy mode: it runs without a
    // percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    column->addStretch(1);
    column->addWidget(bar, 0, alignment);
    column->addStretch(1);
    return page;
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

// `spinner` must not be null: it is written without a test. The spinner is a child of the button
// and is deleted with it.
QPushButton* busyButton(const QString& text, const QString& name, int minimumWidth, QWidget* parent,
                        QProgressBar** spinner) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("vkButton", QStringLiteral("filled"));
    // Keeps a dialog from making this button its default for Enter merely because it has the
    // focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(minimumWidth);
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(0, 0, 0, 0);
    *spinner = smallSpinner(name + QStringLiteral("Spinner"), button);
    inner->addWidget(*spinner, 0, Qt::AlignCenter);
    return button;
}

}  // namespace vk::form_parts
