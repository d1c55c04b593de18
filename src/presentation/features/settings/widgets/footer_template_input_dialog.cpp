/*
 * Asks for one text in a modal dialog and hands it back, trimmed, through a coroutine. The
 * constructor creates either a one-line or a multi-line editor, so exactly one of m_line and
 * m_multi is set, and field, text and setText hide which. Both the confirm button and Enter in the
 * one-line field lead to submit, which runs the validator and either shows its message or accepts
 * the dialog. prompt saves the answer when the dialog is accepted, because the dialog deletes
 * itself on closing.
 */
#include "presentation/features/settings/widgets/footer_template_input_dialog.h"
#include "core/theme/focus_ring_rule.h"

#include "core/theme/focus_ring_rule.h"
#include "core/ui/varken_dialog.h"

#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

// The parameter is moved into m_options before the body runs, so the body has to read the member,
// not the emptied parameter.
FooterTemplateInputDialog::FooterTemplateInputDialog(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("footerTemplateInputDialog"));
    setWindowTitle(m_options.title);
    setModal(true);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    auto* title = new QLabel(m_options.title);
    title->setProperty("vkText", QStringLiteral("titleMedium"));
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(title);
    auto* label = new QLabel(m_options.label);
    column->addWidget(label);

    auto* fieldRow = new QHBoxLayout;
    if (!m_options.prefixText.isEmpty()) fieldRow->addWidget(new QLabel(m_options.prefixText));
    // Zero or a negative maxLines also gives the one-line field.
    if (m_options.maxLines <= 1) {
        m_line = new QLineEdit;
        m_line->setObjectName(QStringLiteral("footerTemplateField"));
        m_line->setPlaceholderText(m_options.hint);
        m_line->setAccessibleName(m_options.label);
        label->setBuddy(m_line);
        // The keyboard's action key finishes the input.
        connect(m_line, &QLineEdit::returnPressed, this, &FooterTemplateInputDialog::submit);
        fieldRow->addWidget(m_line, 1);
    } else {
        m_multi = new QPlainTextEdit;
        m_multi->setObjectName(QStringLiteral("footerTemplateField"));
        m_multi->setPlaceholderText(m_options.hint);
        m_multi->setAccessibleName(m_options.label);
        // Tab would otherwise insert a tab character, and the keyboard could not leave the field
        // with it.
        m_multi->setTabChangesFocus(true);
        const int lineHeight = m_multi->fontMetrics().lineSpacing();
        // Turns lines into pixels, plus 16 for the edges. With a line spacing of 20, minLines 2
        // and maxLines 4 give a height from 56 to 96. The inner std::max calls keep at least one
        // line and keep the maximum from falling below minLines.
        m_multi->setMinimumHeight(lineHeight * std::max(1, m_options.minLines) + 16);
        m_multi->setMaximumHeight(lineHeight * std::max(m_options.minLines, m_options.maxLines) + 16);
        label->setBuddy(m_multi);
        fieldRow->addWidget(m_multi, 1);
    }
    column->addLayout(fieldRow);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("footerTemplateError"));
    m_error->setWordWrap(true);
    // Lightness runs from 0 to 255; a window below the middle counts as dark and gets the paler
    // red.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    m_error->setStyleSheet(dark ? QStringLiteral("color: #EF9A9A;") : QStringLiteral("color: #C62828;"));
    m_error->hide();
    column->addWidget(m_error);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"));
    m_cancel->setFlat(true);
    // An auto-default button becomes the default when it gets focus. With that off on both, "Usar
    // mensagem" stays the one that Enter presses.
    m_cancel->setAutoDefault(false);
    m_confirm = new QPushButton(QStringLiteral("Usar mensagem"));
    m_confirm->setAutoDefault(false);
    m_confirm->setDefault(true);
    // Blue 700 under white text (4.6:1), with the house ring over the dialog's own surface.
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 8px; "
                       "padding: 6px 16px; font-weight: 600; }") +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 14px"), 8));
    actions->addWidget(m_cancel);
    actions->addWidget(m_confirm);
    column->addSpacing(8);
    column->addLayout(actions);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &FooterTemplateInputDialog::submit);
    field()->setFocus();
}

// QLineEdit emits returnPressed and still lets the key travel on to the dialog, which would press
// the default button and run submit a second time. The key is therefore stopped here when the
// one-line field has the focus.
void FooterTemplateInputDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_line && focusWidget() == m_line) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* FooterTemplateInputDialog::field() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

QString FooterTemplateInputDialog::text() const {
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void FooterTemplateInputDialog::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

QString FooterTemplateInputDialog::errorText() const {
    // isVisibleTo asks whether the label would show if the dialog did, so a refusal can be read
    // even while the dialog itself is not on screen.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// Without a validator any text is accepted, the empty one included. The validator gets the text as
// typed; trimming happens later, in prompt.
void FooterTemplateInputDialog::submit() {
    const QString problem = m_options.validator ? m_options.validator(text()) : QString();
    if (!problem.isEmpty()) {
        m_error->setText(problem);
        m_error->show();
        field()->setFocus();
        return;
    }
    m_error->hide();
    accept();
}

OwnedTask<std::optional<QString>> FooterTemplateInputDialog::prompt(QWidget* parent, Options options) {
    QPointer<FooterTemplateInputDialog> dialog = new FooterTemplateInputDialog(std::move(options), parent);
    // The dialog frees itself when it closes, so nothing after the wait may read from it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->field()->setFocus();
    // Read before the dialog goes: the answer is kept by the accepted signal.
    auto answer = std::make_shared<std::optional<QString>>();
    // Runs during acceptance, while the editor still exists: "  abc " is stored as "abc".
    // Rejecting does not emit accepted, so the answer stays empty, which differs from a confirmed
    // empty text.
    connect(dialog.data(), &QDialog::accepted, dialog.data(),
            [answer, raw = dialog.data()] { *answer = raw->text().trimmed(); });
    co_await awaitDialogFinished(dialog.data());
    const std::optional<QString> result = *answer;
    co_return result;
}

}  // namespace vk
