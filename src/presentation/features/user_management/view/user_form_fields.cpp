/*
 * Builds the labelled inputs of the user forms and appends them to a layout the caller passes in.
 * A field, a choice or an error line goes in at the end of that layout, so the order of the calls
 * is the order on screen, and an error line has to be added right after the field it belongs to.
 * It starts hidden, and showUserFormError() fills or hides it later. The busy button stands apart:
 * setBusy() swaps its text for a progress bar and back.
 */
#include "presentation/features/user_management/view/user_form_fields.h"

#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vk {

namespace user_form_fields_detail {

QLabel* fieldLabel(QVBoxLayout* layout, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("inputLabel"));
    layout->addWidget(label);
    return label;
}

}  // namespace user_form_fields_detail

QLineEdit* addUserFormField(QVBoxLayout* layout, const QString& label, const QString& icon,
                            const QString& objectName, QWidget* parent) {
    QLabel* caption = user_form_fields_detail::fieldLabel(layout, label, parent);
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    // A mid grey reads on the light and the dark look alike, so the mark needs no redrawing.
    QAction* mark =
        field->addAction(appIconNamed(icon, QColor(0x75, 0x75, 0x75), 18), QLineEdit::LeadingPosition);
    // A screen reader takes the mark for a button: it says the field's name.
    mark->setText(label);
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

QComboBox* addUserFormChoice(QVBoxLayout* layout, const QString& label, const QString& objectName,
                             QWidget* parent) {
    QLabel* caption = user_form_fields_detail::fieldLabel(layout, label, parent);
    auto* choice = new QComboBox(parent);
    choice->setObjectName(objectName);
    choice->setAccessibleName(label);
    caption->setBuddy(choice);
    layout->addWidget(choice);
    return choice;
}

QLabel* addUserFormError(QVBoxLayout* layout, const QString& objectName, QWidget* parent) {
    auto* error = new QLabel(parent);
    error->setObjectName(objectName);
    error->setWordWrap(true);
    error->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(themeOf(parent).colors.error.name()));
    error->setVisible(false);
    layout->addWidget(error);
    return error;
}

// An empty optional both clears and hides the line, so an old refusal neither lingers nor takes up
// room in the layout.
void showUserFormError(QLabel* label, const std::optional<QString>& error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

UserFormBusyButton::UserFormBusyButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_text(text) {
    m_progress = new QProgressBar(this);
    // A range of zero to zero makes QProgressBar show that work is running rather than a share
    // done.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(48, 18);
    m_progress->hide();
}

void UserFormBusyButton::setBusy(bool busy) {
    m_busy = busy;
    setEnabled(!busy);
    // The caption comes back from m_text, because the button's own text is blank while it is busy.
    setText(busy ? QString() : m_text);
    m_progress->setVisible(busy);
    m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
}

// Centres the bar again at the new size: in a button of 200 by 44 the 48 by 18 bar sits at (76,
// 13).
void UserFormBusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
}

}  // namespace vk
