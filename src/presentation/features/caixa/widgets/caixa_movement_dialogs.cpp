/*
 * Asks for the reason of a reversal and for the note of a manual movement, each in a coroutine
 * that opens a dialog, waits for it to finish and returns the text or nothing. Both pause the
 * scanner for as long as the coroutine runs and build their field before the dialog that receives
 * it. After the wait they go through guarded pointers, because the dialog and its fields may have
 * been destroyed meanwhile. The reversal refuses a blank reason; the note accepts an empty text
 * but limits its length.
 */
#include "presentation/features/caixa/widgets/caixa_movement_dialogs.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/bold_label.h"
#include "utils/cupom_wedge_detector.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vk {

namespace caixa_movement_dialogs_detail {

constexpr int kObservacaoMaxLength = 500;

// The height is fixed from the font: three lines at a spacing of 18 plus 16 pixels give 70. Longer
// text scrolls inside the field.
QPlainTextEdit* multiLineField(const QString& name, const QString& accessible, int lines, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(accessible);
    field->setTabChangesFocus(true);
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 16);
    return field;
}

}  // namespace caixa_movement_dialogs_detail

// The text parameters are taken by value because the coroutine goes on after the caller's
// expression has ended, when a reference could dangle.
OwnedTask<std::optional<QString>> showCaixaEstornoDialog(QWidget* context, QString label, double value) {
    // A reader's burst in the reason field is typing, not a receipt to pay.
    ScopedScannerPause pause;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = boldLabel(QStringLiteral("Motivo do estorno"), body);
    auto* reason = caixa_movement_dialogs_detail::multiLineField(
        QStringLiteral("caixaEstornoMotivo"), QStringLiteral("Motivo do estorno"), 3, body);
    caption->setBuddy(reason);
    auto* error = new QLabel(body);
    error->setObjectName(QStringLiteral("caixaEstornoErro"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    error->hide();
    layout->addWidget(caption);
    layout->addWidget(reason);
    layout->addWidget(error);
    // The message goes away at the first change after a refused confirmation. isHidden looks at
    // the label's own flag, so the test does not depend on whether its parents are visible.
    QObject::connect(reason, &QPlainTextEdit::textChanged, error, [error] {
        if (!error->isHidden()) {
            error->clear();
            error->hide();
        }
    });

    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Estornar movimentação");
    options.message =
        QStringLiteral("Estornar ") + label + QStringLiteral(" no valor de ") + fmt::money(value) +
        QStringLiteral("?\nO histórico será preservado e um lançamento compensatório será criado.");
    options.details = new VarkenDialogDetailCard(VarkenDialog::errorColor(), body);
    // The first value of each action is what the handler and the final check read: false for
    // cancelling, true for confirming.
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Confirmar estorno"), true, true, true}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("caixaEstornoDialog"));
    dialog->setBarrierDismissible(false);
    QPointer<QPlainTextEdit> reasonField = reason;
    // The dialog closes only through closeWith, so returning early on a blank reason keeps it open
    // with the message. A reason of spaces counts as blank, since it is trimmed first.
    dialog->setActionHandler([d = dialog.data(), reasonField, error](const VarkenDialogAction& action) {
        if (action.value.toBool()) {
            if (!reasonField || reasonField->toPlainText().trimmed().isEmpty()) {
                error->setText(QStringLiteral("Informe o motivo do estorno."));
                error->show();
                return;
            }
            d->closeWith(action);
            return;
        }
        d->closeWith(action);
    });
    dialog->open();
    reason->setFocus(Qt::OtherFocusReason);
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QString> result;
    // A reason is returned only when the confirming action closed the dialog and the field still
    // exists; any other ending leaves the result empty.
    if (finished && dialog && dialog->closedByAction() && dialog->chosenValue().toBool() && reasonField)
        result = reasonField->toPlainText().trimmed();
    if (dialog) dialog->deleteLater();
    co_return result;
}

OwnedTask<std::optional<QString>> showCaixaObservacaoDialog(QWidget* context, QString current) {
    ScopedScannerPause pause;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = boldLabel(QStringLiteral("Observação"), body);
    auto* note = caixa_movement_dialogs_detail::multiLineField(QStringLiteral("caixaObservacaoField"),
                                                               QStringLiteral("Observação"), 3, body);
    // The stored note is cut too, so a 520-character one opens with its first 500. The signal is
    // not connected yet, hence the explicit updateCounter call below.
    note->setPlainText(current.left(caixa_movement_dialogs_detail::kObservacaoMaxLength));
    caption->setBuddy(note);
    auto* counter = new QLabel(body);
    counter->setObjectName(QStringLiteral("caixaObservacaoContador"));
    counter->setAlignment(Qt::AlignRight);
    const auto updateCounter = [note, counter] {
        counter->setText(QStringLiteral("%1/%2")
                             .arg(note->toPlainText().size())
                             .arg(caixa_movement_dialogs_detail::kObservacaoMaxLength));
    };
    updateCounter();
    // Pasting 30 characters at the end of 490 gives 520, which is cut to 500. That setPlainText
    // emits textChanged again, but the nested call finds 500, skips the cut and so ends the
    // recursion.
    QObject::connect(note, &QPlainTextEdit::textChanged, note, [note, updateCounter] {
        const QString text = note->toPlainText();
        if (text.size() > caixa_movement_dialogs_detail::kObservacaoMaxLength) {
            // A typed or pasted 501st character does not get in.
            note->setPlainText(text.left(caixa_movement_dialogs_detail::kObservacaoMaxLength));
            // setPlainText leaves the cursor at the start, so it is put at the end for typing to
            // go on there.
            QTextCursor cursor = note->textCursor();
            cursor.movePosition(QTextCursor::End);
            note->setTextCursor(cursor);
        }
        updateCounter();
    });
    layout->addWidget(caption);
    layout->addWidget(note);
    layout->addWidget(counter);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Observação do movimento");
    options.message = QStringLiteral("Inclua ou altere a observação desta entrada/saída manual.");
    options.details = body;
    // Cancelling carries an empty QVariant, whose string never equals the one that saving carries.
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Salvar"), QStringLiteral("salvar"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("caixaObservacaoDialog"));
    dialog->setBarrierDismissible(true);
    QPointer<QPlainTextEdit> noteField = note;
    dialog->open();
    note->setFocus(Qt::OtherFocusReason);
    // Places the cursor after the existing note, ready to add to it.
    note->moveCursor(QTextCursor::End);
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QString> result;
    // The text is returned as typed, without trimming. An empty note is still a value, which the
    // caller can tell apart from the empty optional of a cancelled dialog.
    if (finished && dialog && dialog->closedByAction() &&
        dialog->chosenValue().toString() == QLatin1String("salvar") && noteField)
        result = noteField->toPlainText();
    // Deletion waits for the event loop, as the dialog may still be inside its own signal when the
    // coroutine resumes.
    if (dialog) dialog->deleteLater();
    co_return result;
}

}  // namespace vk
