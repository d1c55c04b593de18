/*
 * Asks the user to type a displayed code before an action counts as confirmed. The request becomes
 * the options of the base dialog, and the constructor adds the code, its hint, the field and an
 * error line as the details card. Enter in the field and the confirm button both lead to submit(),
 * which closes the dialog with the confirm action if the code matches. The coroutine at the end
 * opens the dialog, waits for it and turns the outcome into a bool.
 */
#include "core/ui/varken_code_confirm_dialog.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vk {

namespace {

const char* const kMismatch = "Código incorreto. Digite exatamente o código.";
// The code's size and the gaps under it and its hint; smaller on a short window.
constexpr int kCodePixels = 22;
constexpr int kCompactCodePixels = 18;
constexpr int kCodeGap = 12;
constexpr int kCompactCodeGap = 6;
constexpr int kHintGap = 4;
constexpr int kCompactHintGap = 10;

VarkenDialogOptions optionsFor(const VarkenCodeConfirmRequest& request) {
    VarkenDialogOptions options;
    options.type = request.type;
    options.title = request.title;
    options.message = request.message;
    options.contextChip = request.contextChip;
    VarkenDialogAction cancel;
    cancel.label = QStringLiteral("Cancelar");
    cancel.value = false;
    VarkenDialogAction confirm;
    confirm.label = request.confirmLabel;
    confirm.value = true;
    confirm.primary = true;
    confirm.destructive = request.destructive;
    // The order matters: submit() takes the confirm action by its index, 1. The true and false
    // values are what the action handler and confirmed() go by.
    options.actions = {cancel, confirm};
    return options;
}

}  // namespace

QString VarkenCodeConfirmDialog::drawCode() {
    // A confirmation of intent, not a secret: an ordinary generator is enough.
    return QString::number(100000 + QRandomGenerator::global()->bounded(900000));
}

// The base starts with DeferBuild because the details card needs this dialog as its parent, so it
// can be made only once the base exists; build() is called below when the card is in the options.
VarkenCodeConfirmDialog::VarkenCodeConfirmDialog(VarkenCodeConfirmRequest request, QWidget* parent)
    : VarkenDialog(optionsFor(request), parent, DeferBuild{}),
      m_expectedCode(request.expectedCode.value_or(drawCode()).trimmed()) {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_codeLabel = new QLabel(QString(QStringLiteral("Código: ") + m_expectedCode), content);
    m_codeLabel->setObjectName(QStringLiteral("varkenCodeLabel"));
    m_codeLabel->setTextFormat(Qt::PlainText);
    m_codeLabel->setAlignment(Qt::AlignCenter);
    m_codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont codeFont = m_codeLabel->font();
    codeFont.setPixelSize(kCodePixels);
    codeFont.setWeight(QFont::ExtraBold);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    m_codeLabel->setFont(codeFont);
    column->addWidget(m_codeLabel);
    column->addSpacing(kCodeGap);
    // The gap just added is the column's last item; it is kept so that tighten() can shrink it.
    m_codeGap = column->itemAt(column->count() - 1)->spacerItem();

    // The hint over the field; beside it on a short window (tighten).
    m_entry = new QBoxLayout(QBoxLayout::TopToBottom);
    m_entry->setContentsMargins(0, 0, 0, 0);
    m_entry->setSpacing(kHintGap);
    column->addLayout(m_entry);
    m_hint = new QLabel(request.codeHintLabel, content);
    m_hint->setObjectName(QStringLiteral("varkenCodeHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_entry->addWidget(m_hint);

    m_field = new QLineEdit(content);
    m_field->setObjectName(QStringLiteral("varkenCodeField"));
    m_field->setAccessibleName(request.codeHintLabel);
    m_field->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    // drawCode() gives digits alone; the letters and the hyphen serve a code supplied by the
    // request.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z\\-]*")), m_field));
    m_field->setMinimumHeight(40);
    m_hint->setBuddy(m_field);
    m_entry->addWidget(m_field);

    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("varkenCodeError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, errorColor());
    m_error->setPalette(errorPalette);
    m_error->hide();
    column->addSpacing(4);
    column->addWidget(m_error);

    const QColor cardAccent = request.destructive ? errorColor() : palette().color(QPalette::Highlight);
    mutableOptions().details = new VarkenDialogDetailCard(cardAccent, content, this);
    // Comes after the details are set and before actionButton() looks for the confirm button.
    build();
    setBarrierDismissible(false);
    // Enter in the code field confirms, destructive or not (the typed code is the guard), so the
    // confirm button is the default a screen reader announces.
    if (QPushButton* confirm = actionButton(request.confirmLabel)) confirm->setDefault(true);

    connect(this, &VarkenDialog::compacted, this, &VarkenCodeConfirmDialog::tighten);
    // A mismatch message lasts until the next edit of the field.
    connect(m_field, &QLineEdit::textChanged, this, [this] { setError(QString()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    // The confirm button goes through the same check as Enter; an action whose value is false
    // closes at once, whatever was typed.
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toBool())
            submit();
        else
            closeWith(action);
    });
}

QString VarkenCodeConfirmDialog::errorText() const {
    // isHidden() tells whether the line itself was hidden, so a message set before the dialog is
    // on screen is still reported.
    return m_error->isHidden() ? QString() : m_error->text();
}

bool VarkenCodeConfirmDialog::confirmed() const {
    // A dialog closed other than by one of its actions counts as not confirmed.
    return closedByAction() && chosenValue().toBool();
}

void VarkenCodeConfirmDialog::showEvent(QShowEvent* event) {
    VarkenDialog::showEvent(event);
    // After the base's own handling, so that the field has the last word on the focus.
    m_field->setFocus(Qt::OtherFocusReason);
}

// Runs when the base signals compacted. It goes one way, as nothing in this class restores the
// roomier layout; a second run sets the same values again.
void VarkenCodeConfirmDialog::tighten() {
    // The code a line of its own, smaller; the hint on the field's line, before it, as a form's
    // caption: the title above and the field where the keys go show together.
    QFont codeFont = m_codeLabel->font();
    codeFont.setPixelSize(kCompactCodePixels);
    m_codeLabel->setFont(codeFont);
    m_codeGap->changeSize(0, kCompactCodeGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_entry->setDirection(QBoxLayout::LeftToRight);
    m_entry->setSpacing(kCompactHintGap);
    // Item 1 is the field, added after the hint: it takes the width the hint leaves.
    m_entry->setStretch(1, 1);
    m_entry->setAlignment(m_hint, Qt::AlignVCenter);
    m_entry->invalidate();
}

void VarkenCodeConfirmDialog::submit() {
    // The comparison heeds case, and spaces around either code are dropped. With 482913 expected,
    // 482931 shows the error and leaves the dialog open with the typed text in place.
    if (m_field->text().trimmed() != m_expectedCode) {
        setError(QString::fromUtf8(kMismatch));
        return;
    }
    VarkenDialogAction confirm = options().actions.value(1);
    closeWith(confirm);
}

void VarkenCodeConfirmDialog::setError(const QString& text) {
    m_error->setText(text);
    // An empty text hides the line, so clearing the error also frees its room.
    m_error->setVisible(!text.isEmpty());
}

QCoro::Task<bool> showVarkenCodeConfirmDialog(QWidget* context, VarkenCodeConfirmRequest request) {
    // The dialog belongs to context and may be destroyed with it during the wait; the pointer is
    // then null and the answer is false.
    QPointer<VarkenCodeConfirmDialog> dialog = new VarkenCodeConfirmDialog(std::move(request), context);
    dialog->open();
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    const bool confirmed = finished && dialog && dialog->confirmed();
    // The answer is read before this, since it comes from the dialog's own state.
    if (dialog) dialog->deleteLater();
    co_return confirmed;
}

}  // namespace vk
