/*
 * Asks the cashier for the input and confirmations of the cash register, each dialog as a
 * coroutine that is suspended while the dialog is open and then returns the answer. The two
 * dialogs with fields create the VarkenDialog themselves because they need its controls; the two
 * plain questions await showVarkenDialog() and look only at the chosen value. Amounts typed by the
 * user are returned as text, so parsing and checking them is up to the caller.
 */
#include "presentation/features/caixa/widgets/caixa_dialogs.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_field_dialog.h"
#include "presentation/features/caixa/widgets/caixa_cards.h"
#include "presentation/widgets/bold_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace caixa_dialogs_detail {

// Compared with QString::size(), which counts UTF-16 units: a character outside the basic plane,
// such as most emoji, uses up two of the 500.
constexpr int kNoteMaxLength = 500;

// The value identifies the button once the dialog has closed. The code that reads the answer
// compares against the same literal, so change both together.
VarkenDialogAction actionOf(const QString& label, const QVariant& value, bool primary = false,
                            bool destructive = false) {
    return VarkenDialogAction{label, value, primary, destructive};
}

// Waits for the open dialog and gives whether it closed through the action of that value.
OwnedTask<bool> closedWith(QPointer<VarkenDialog> dialog, QString value) {
    // The dialog may be destroyed during the wait, hence the QPointer. Both parameters are taken
    // by value so that they live in the coroutine across the suspension.
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // The pointer is tested before it is used. A destroyed dialog, a close without an action and
    // another button all give false.
    co_return finished&& dialog && dialog->closedByAction() && dialog->chosenValue().toString() == value;
}

}  // namespace caixa_dialogs_detail

QColor caixaDialogAccent() {
    return QColor(0x1E, 0x88, 0xE5);
}

OwnedTask<std::optional<QString>> showCaixaOpeningDialog(QWidget* context) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = boldLabel(QStringLiteral("Saldo inicial"), body);
    auto* field = new QLineEdit(body);
    field->setObjectName(QStringLiteral("caixaSaldoInicialField"));
    field->setPlaceholderText(QStringLiteral("0,00"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setAccessibleName(QStringLiteral("Saldo inicial"));
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Abrir Caixa");
    options.message = QStringLiteral("Informe o saldo inicial em dinheiro.");
    options.accentColor = caixaDialogAccent();
    // An open padlock for opening the register; the icon holds a 48 and a 96 pixel drawing, the
    // larger one for scaled displays.
    options.icon = caixaLockIcon(caixaDialogAccent(), 48, true);
    options.details = new VarkenDialogDetailCard(caixaDialogAccent(), body);
    options.actions = {
        caixa_dialogs_detail::actionOf(QStringLiteral("Cancelar"), QStringLiteral("cancelar")),
        caixa_dialogs_detail::actionOf(QStringLiteral("Abrir"), QStringLiteral("abrir"), true)};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("caixaOpeningDialog"));
    // A click outside must not throw away an amount being typed.
    dialog->setBarrierDismissible(false);
    // The dialog is neither opened nor deleted in this function; it is handed over with the field
    // to read. "abrir" has to match the value of the primary action above.
    co_return co_await askTypedText(dialog, field, QStringLiteral("abrir"));
}

OwnedTask<bool> showCaixaClosingDialog(QWidget* context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Fechar Caixa");
    options.message = QStringLiteral("Deseja fechar o caixa atual?");
    options.actions = {
        caixa_dialogs_detail::actionOf(QStringLiteral("Cancelar"), QStringLiteral("cancelar")),
        caixa_dialogs_detail::actionOf(QStringLiteral("Fechar caixa"), QStringLiteral("fechar"), true, true)};
    const QVariant chosen =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::critical, false);
    // Only the closing button counts as a yes. An invalid QVariant turns into an empty string and
    // so gives false.
    co_return chosen.toString() == QLatin1String("fechar");
}

// isEntry changes only the title and the draft does not carry it, so the caller must remember the
// direction. sessionOpen only adds a note: the caller has to pass a list of methods that already
// suits a closed register. The list and the selected value are copies because a coroutine's
// reference parameters could dangle after a suspension.
OwnedTask<std::optional<ManualMovementDraft>> showCaixaManualMovementDialog(
    QWidget* context, bool isEntry, QList<ManualMovementMethod> methods, QString selected, bool sessionOpen) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* valueLabel = boldLabel(QStringLiteral("Valor"), body);
    auto* value = new QLineEdit(body);
    value->setObjectName(QStringLiteral("caixaMovimentoValor"));
    value->setPlaceholderText(QStringLiteral("0,00"));
    value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    value->setAccessibleName(QStringLiteral("Valor"));
    valueLabel->setBuddy(value);
    auto* methodLabel = boldLabel(QStringLiteral("Forma de pagamento"), body);
    auto* method = new QComboBox(body);
    method->setObjectName(QStringLiteral("caixaMovimentoForma"));
    method->setAccessibleName(QStringLiteral("Forma de pagamento"));
    for (const ManualMovementMethod& m : methods) method->addItem(m.label, m.value);
    // findData() gives -1 for a value that is not in the list, and the first method is then
    // preselected.
    const int selectedIndex = method->findData(selected);
    method->setCurrentIndex(selectedIndex >= 0 ? selectedIndex : 0);
    methodLabel->setBuddy(method);
    auto* noteLabel = boldLabel(QStringLiteral("Observação (opcional)"), body);
    auto* note = new QPlainTextEdit(body);
    note->setObjectName(QStringLiteral("caixaMovimentoObservacao"));
    note->setAccessibleName(QStringLiteral("Observação (opcional)"));
    // Tab moves on to the next control instead of being typed into the note.
    note->setTabChangesFocus(true);
    const int lineHeight = note->fontMetrics().lineSpacing();
    // Room for two lines plus 16 pixels: a line spacing of 18 gives a height of 52.
    note->setFixedHeight(lineHeight * 2 + 16);
    // QPlainTextEdit has no length limit of its own, so the excess is cut after each change: 503
    // characters become the first 500. setPlainText() emits textChanged again, and that nested
    // call returns at the length test. It also puts the cursor at the start, so the cursor is
    // moved back to the end.
    QObject::connect(note, &QPlainTextEdit::textChanged, note, [note] {
        const QString text = note->toPlainText();
        if (text.size() <= caixa_dialogs_detail::kNoteMaxLength) return;
        note->setPlainText(text.left(caixa_dialogs_detail::kNoteMaxLength));
        QTextCursor cursor = note->textCursor();
        cursor.movePosition(QTextCursor::End);
        note->setTextCursor(cursor);
    });
    noteLabel->setBuddy(note);
    layout->addWidget(valueLabel);
    layout->addWidget(value);
    layout->addWidget(methodLabel);
    layout->addWidget(method);
    layout->addWidget(noteLabel);
    layout->addWidget(note);
    if (!sessionOpen) {
        auto* closedNote =
            new QLabel(QStringLiteral("Caixa físico fechado: apenas PIX, cartão ou transferência."), body);
        closedNote->setObjectName(QStringLiteral("caixaMovimentoNotaFechado"));
        closedNote->setWordWrap(true);
        layout->addWidget(closedNote);
    }

    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = isEntry ? QStringLiteral("Registrar entrada") : QStringLiteral("Registrar saída");
    options.accentColor = caixaDialogAccent();
    options.details = body;
    options.actions = {
        caixa_dialogs_detail::actionOf(QStringLiteral("Cancelar"), QStringLiteral("cancelar")),
        caixa_dialogs_detail::actionOf(QStringLiteral("Salvar"), QStringLiteral("salvar"), true)};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("caixaMovimentoDialog"));
    dialog->setBarrierDismissible(false);
    // Relies on the save action being last in the list; a button added after it would be the one
    // Enter triggers.
    const VarkenDialogAction save = dialog->options().actions.last();
    // Enter in the amount field closes with the same action as the button, so the wait below sees
    // "salvar" either way. The dialog is the connection's context, so the raw pointer is not used
    // after its destruction.
    QObject::connect(value, &QLineEdit::returnPressed, dialog,
                     [d = dialog.data(), save] { d->closeWith(save); });
    // The fields belong to the dialog and can vanish with it during the wait; these pointers then
    // become null instead of dangling.
    QPointer<QLineEdit> valueField = value;
    QPointer<QComboBox> methodField = method;
    QPointer<QPlainTextEdit> noteField = note;
    dialog->open();
    value->setFocus(Qt::OtherFocusReason);
    const bool saved = co_await caixa_dialogs_detail::closedWith(dialog, QStringLiteral("salvar"));
    std::optional<ManualMovementDraft> draft;
    // The draft stays empty on a cancel or if a field is gone.
    if (saved && valueField && methodField && noteField) {
        QString chosen = methodField->currentData().toString();
        // With an empty list the combo box has no current data, so the method the caller passed in
        // is returned.
        if (chosen.isEmpty()) chosen = selected;  // an empty choice keeps the selected method
        draft = ManualMovementDraft{valueField->text(), chosen, noteField->toPlainText().trimmed()};
    }
    // The draft has been copied out of the fields by now. Deletion is deferred because the
    // coroutine may have been resumed from within the dialog's own signal.
    if (dialog) dialog->deleteLater();
    co_return draft;
}

// Shows the kind and the formatted amount for a last check and records nothing itself; the caller
// acts on the result.
OwnedTask<bool> showCaixaFinancialMovementConfirmationDialog(QWidget* context, QString kindLabel,
                                                             double amount) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    const QStringList lines{QStringLiteral("Tipo: ") + kindLabel,
                            QStringLiteral("Valor: ") + fmt::money(amount)};
    for (const QString& line : lines) {
        auto* label = new QLabel(line, body);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label);
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Confirmar movimentação");
    options.accentColor = caixaDialogAccent();
    options.primaryActionColor = QColor(0x2E, 0x7D, 0x32);
    options.details = new VarkenDialogDetailCard(caixaDialogAccent(), body);
    // These two actions carry booleans instead of words, so the answer is read directly with
    // toBool().
    options.actions = {caixa_dialogs_detail::actionOf(QStringLiteral("Cancelar"), false),
                       caixa_dialogs_detail::actionOf(QStringLiteral("Confirmar"), true, true)};
    const QVariant chosen =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, false);
    // Closing without a choice must never confirm a movement, so an invalid value is refused
    // explicitly.
    co_return chosen.isValid() && chosen.toBool();
}

}  // namespace vk
