/*
 * Shows the payment form as a modal dialog and suspends until it finishes, then returns what was
 * confirmed. The fields write each edit into one shared form object, and confirming reads that
 * object through lerFormulario rather than the widgets. The form, the result and the "saving" flag
 * are shared pointers because the coroutine, the signal handlers and the save callback all use
 * them and may end at different times. With a save function the dialog closes only after a
 * reported success; without one, confirming closes it directly.
 */
#include "presentation/features/employees/widgets/payment_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace payment_form_dialog_detail {

// Tells the confirm action from "Cancelar", whose value is an empty QVariant and so reads as an
// empty string.
const QString& confirmarValor() {
    static const QString v = QStringLiteral("confirmar");
    return v;
}

QLineEdit* campoTexto(const QString& nome, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

// The picked day, then for an edit the picked time; none when either picker is cancelled.
OwnedTask<std::optional<QDateTime>> escolherData(QPointer<QWidget> context,
                                                 employee_payments::FormularioPagamento f) {
    // Replaces whatever the form does not hold yet. The form and the pointer are taken by value,
    // so they live in the coroutine across the waits for the pickers.
    const QDateTime agora = Clock::instance().now();
    const QDate inicial = f.data ? f.data->date() : agora.date();
    // Offers 1 January 2000 up to 1 January five years ahead: during 2025 the last day is 1
    // January 2030.
    const std::optional<QDate> dia =
        co_await pickDate(context.data(), inicial, QDate(2000, 1, 1), QDate(agora.date().year() + 5, 1, 1));
    // The owner may have been destroyed while the picker was open, so it is tested again before it
    // serves as parent of the next one.
    if (!dia || !context) co_return std::nullopt;
    // A form that does not ask for the hour gets the day at 00:00.
    if (!f.escolheHora()) co_return QDateTime(*dia, QTime(0, 0));
    const QTime horaInicial = f.data ? f.data->time() : agora.time();
    // Seconds are cut from the suggestion: 14:37:52 is offered as 14:37.
    const std::optional<QTime> hora =
        co_await pickTime(context.data(), QTime(horaInicial.hour(), horaInicial.minute()));
    if (!hora) co_return std::nullopt;
    co_return QDateTime(*dia, *hora);
}

}  // namespace payment_form_dialog_detail

namespace pfd_d = payment_form_dialog_detail;
namespace ep = employee_payments;

OwnedTask<std::optional<ep::PagamentoEnviado>> mostrarFormularioPagamento(QWidget* context,
                                                                          ep::FormularioPagamento inicio,
                                                                          SalvarPagamentoFn salvar) {
    auto form = std::make_shared<ep::FormularioPagamento>(std::move(inicio));
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("pagamentoFormCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(4);

    QLabel* valorCaption = form_parts::caption(QStringLiteral("Valor"), corpo);
    layout->addWidget(valorCaption);
    QLineEdit* valor = pfd_d::campoTexto(QStringLiteral("pagamentoValor"), corpo);
    valorCaption->setBuddy(valor);
    valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    valor->setText(form->valor);
    layout->addWidget(valor);
    layout->addSpacing(6);
    layout->addWidget(form_parts::caption(QStringLiteral("Data pagamento"), corpo));
    auto* data = new QPushButton(form->dataTexto(), corpo);
    data->setObjectName(QStringLiteral("pagamentoData"));
    data->setAutoDefault(false);
    data->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 8px;"));
    layout->addWidget(data);
    layout->addSpacing(6);
    // A reminder shows no "Tipo" caption; the combo box then carries that name for screen readers
    // instead.
    QLabel* tipoCaption = form->lembrete ? nullptr : form_parts::caption(QStringLiteral("Tipo"), corpo);
    if (tipoCaption) layout->addWidget(tipoCaption);
    auto* tipo = new QComboBox(corpo);
    tipo->setObjectName(QStringLiteral("pagamentoTipo"));
    if (tipoCaption) tipoCaption->setBuddy(tipo);
    if (form->lembrete) {
        tipo->setAccessibleName(QStringLiteral("Tipo"));
        // Reminder types show a label but store a separate value, while payment types use one text
        // for both. The change handler can therefore read itemData in either case.
        for (const auto& [rotulo, valor] : ep::tiposLembrete()) tipo->addItem(rotulo, valor);
    } else {
        for (const QString& t : ep::tiposPagamento()) tipo->addItem(t, t);
    }
    tipo->setPlaceholderText(QStringLiteral("Selecione"));
    // An absent type and a stored one missing from the list both give index -1, which shows the
    // placeholder.
    tipo->setCurrentIndex(form->tipo ? tipo->findData(*form->tipo) : -1);
    layout->addWidget(tipo);
    auto* especifiqueBloco = new QWidget(corpo);
    auto* eb = new QVBoxLayout(especifiqueBloco);
    eb->setContentsMargins(0, 6, 0, 0);
    eb->setSpacing(4);
    QLabel* especifiqueCaption = form_parts::caption(QStringLiteral("Especifique"), especifiqueBloco);
    eb->addWidget(especifiqueCaption);
    QLineEdit* especifique = pfd_d::campoTexto(QStringLiteral("pagamentoEspecifique"), especifiqueBloco);
    especifiqueCaption->setBuddy(especifique);
    especifique->setText(form->especifique);
    eb->addWidget(especifique);
    layout->addWidget(especifiqueBloco);
    layout->addSpacing(6);
    QLabel* observacaoCaption = form_parts::caption(QStringLiteral("Observação"), corpo);
    layout->addWidget(observacaoCaption);
    QLineEdit* observacao = pfd_d::campoTexto(QStringLiteral("pagamentoObservacao"), corpo);
    observacaoCaption->setBuddy(observacao);
    observacao->setText(form->observacao);
    layout->addWidget(observacao);
    layout->addStretch(1);
    // Sets the starting visibility by the same rule as the change handler, which is connected
    // later and does not hear the index set above. Both depend on the fourth payment type being
    // the one that needs an explanation, so reordering that list affects them.
    especifiqueBloco->setVisible(!form->lembrete && form->tipo == ep::tiposPagamento().at(3));

    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = form->titulo;
    options.details = corpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{form->botao, pfd_d::confirmarValor(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoPagamento"));
    dialog->setBarrierDismissible(false);
    // The dialog object has to outlast its closing, because the coroutine still waits on it; it is
    // deleted explicitly at the end.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<VarkenDialog> guard(dialog);
    // Stays empty unless a confirmation fills it, so every other way of finishing returns none.
    auto resultado = std::make_shared<std::optional<ep::PagamentoEnviado>>();
    auto salvando = std::make_shared<bool>(false);
    // The buttons are looked up by their labels, so this must happen before the confirm label
    // changes to "Saving" text; the original label is kept to put it back.
    QPointer<QPushButton> confirmar = dialog->actionButton(form->botao);
    QPointer<QPushButton> cancelar = dialog->actionButton(QStringLiteral("Cancelar"));
    const QString rotuloConfirmar = form->botao;

    // textEdited reports the user's typing but not setText, so filling the fields from the form
    // does not write back to it.
    QObject::connect(valor, &QLineEdit::textEdited, dialog, [form](const QString& t) { form->valor = t; });
    QObject::connect(especifique, &QLineEdit::textEdited, dialog,
                     [form](const QString& t) { form->especifique = t; });
    QObject::connect(observacao, &QLineEdit::textEdited, dialog,
                     [form](const QString& t) { form->observacao = t; });
    QObject::connect(tipo, &QComboBox::currentIndexChanged, dialog, [form, tipo, especifiqueBloco](int i) {
        form->tipo = i >= 0 ? std::optional<QString>(tipo->itemData(i).toString()) : std::nullopt;
        especifiqueBloco->setVisible(!form->lembrete && form->tipo == ep::tiposPagamento().at(3));
    });
    QObject::connect(data, &QPushButton::clicked, dialog, [guard, form, data] {
        // The pickers work on a copy of the form taken at the click. The shared form changes only
        // when a date comes back, so cancelling keeps the old one.
        spawn(guard.data(), pfd_d::escolherData(QPointer<QWidget>(guard.data()), *form),
              [form, data](std::optional<QDateTime> escolhida) {
                  if (!escolhida) return;
                  form->data = escolhida;
                  data->setText(form->dataTexto());
              });
    });
    dialog->setActionHandler([=](const VarkenDialogAction& action) {
        // While a save runs every action is ignored, "Cancelar" included, so a second click can
        // neither write twice nor close the dialog early.
        if (!guard || *salvando) return;
        if (action.value.toString() != pfd_d::confirmarValor()) {
            guard->closeWith(action);
            return;
        }
        const std::optional<ep::PagamentoEnviado> enviado = ep::lerFormulario(*form);
        if (!enviado) return;
        // Here, as after a successful save, the result is stored before closing, since closing
        // lets the waiting coroutine continue and read it.
        if (!salvar) {
            *resultado = enviado;
            guard->closeWith(action);
            return;
        }
        *salvando = true;
        // The flag is already set and the buttons are locked before the save function is called,
        // so an answer given within that very call still finds everything in order and unlocks it.
        if (confirmar) {
            confirmar->setEnabled(false);
            confirmar->setText(QStringLiteral("Salvando..."));
        }
        if (cancelar) cancelar->setEnabled(false);
        salvar(*enviado, [=](bool ok) {
            *salvando = false;
            // The answer may arrive after the dialog is gone. Then nothing is stored or shown.
            if (!guard) return;
            // Unlocked after success and failure alike, so a failed save can be tried again with
            // the typed values.
            if (confirmar) {
                confirmar->setEnabled(true);
                confirmar->setText(rotuloConfirmar);
            }
            if (cancelar) cancelar->setEnabled(true);
            if (ok) {
                *resultado = enviado;
                guard->closeWith(action);
            } else {
                SnackBar::show(guard.data(), QStringLiteral("Falha ao salvar pagamento."));
            }
        });
    });
    dialog->setModal(true);
    // show returns at once, and the wait happens in the coroutine below without a nested event
    // loop.
    dialog->show();
    valor->setFocus(Qt::OtherFocusReason);
    co_await awaitDialogFinished(dialog);
    // Null if the parent has already destroyed the dialog; the result is held separately and can
    // still be returned.
    if (guard) guard->deleteLater();
    co_return *resultado;
}

}  // namespace vk
