/*
 * Asks for a colour as hexadecimal text and hands it back to a coroutine. showCustomColorDialog()
 * opens the dialog and suspends; apply() checks the text with the theme controller's parser and
 * closes the dialog only when it gives a colour. The result is then read from the dialog before
 * its deletion is scheduled.
 */
#include "presentation/features/settings/widgets/custom_color_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/dialog_owner.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/settings/controller/theme_customization_controller.h"
#include "presentation/widgets/form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace vk {

// The Qt parent is the whole window, so the widget that asked is passed to closeWithOwner()
// separately. A null parent gives a dialog without a Qt parent.
CustomColorDialog::CustomColorDialog(const QColor& current, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("customColorDialog"));
    setWindowTitle(QStringLiteral("Cor personalizada"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Cor personalizada"));
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    column->addWidget(heading);

    QLabel* caption = form_parts::caption(QStringLiteral("HEX (ARGB)"), this);
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* prefix = new QLabel(QStringLiteral("#"));
    prefix->setProperty("vkText", QStringLiteral("bodyLarge"));
    row->addWidget(prefix);
    m_field = new QLineEdit(ThemeCustomizationController::customColorText(current));
    m_field->setObjectName(QStringLiteral("customColorField"));
    // More than the eight digits of an ARGB value: a limit of 8 would cut a longer paste down to
    // something that might parse as another colour.
    m_field->setMaxLength(32);
    m_field->setMinimumWidth(200);
    caption->setBuddy(m_field);
    row->addWidget(m_field, 1);
    column->addLayout(row);
    m_error = form_parts::errorLine(QStringLiteral("customColorError"), VarkenDialog::errorColor(), this);
    column->addWidget(m_error);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    m_apply = new QPushButton(QStringLiteral("Aplicar"));
    m_apply->setProperty("vkButton", QStringLiteral("filled"));
    m_apply->setDefault(true);
    actions->addWidget(m_apply);
    column->addLayout(actions);

    // Letters go in as capitals, the cursor where it was.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText() moves the cursor to the end, so typing in the middle needs it put back: "ff80"
        // with the cursor at 2 becomes "FF80", still at 2. It does not emit textEdited, so the
        // slot does not call itself.
        const int cursor = m_field->cursorPosition();
        m_field->setText(upper);
        m_field->setCursorPosition(cursor);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &CustomColorDialog::apply);
    connect(m_field, &QLineEdit::returnPressed, this, &CustomColorDialog::apply);
    m_field->setFocus();
    m_field->selectAll();
}

void CustomColorDialog::apply() {
    const std::variant<QColor, QString> parsed =
        ThemeCustomizationController::parseCustomColor(m_field->text());
    if (const QString* error = std::get_if<QString>(&parsed)) {
        m_error->setText(*error);
        m_error->show();
        m_field->setFocus();
        return;
    }
    m_error->hide();
    // Set before accept(), which finishes the dialog and lets the waiting coroutine go on to read
    // it.
    m_chosen = std::get<QColor>(parsed);
    accept();
}

OwnedTask<std::optional<QColor>> showCustomColorDialog(QWidget* context, QColor current) {
    // The dialog can be destroyed along with its window during the wait, so a QPointer is checked
    // before each later use.
    const QPointer<CustomColorDialog> dialog = new CustomColorDialog(current, context);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QColor> chosen;
    if (finished && dialog) chosen = dialog->chosen();
    // Deleted later, not at once, as the coroutine may be resumed from inside one of the dialog's
    // own signals.
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace vk
