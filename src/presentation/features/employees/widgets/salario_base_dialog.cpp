/*
 * Asks for the base salary in a modal dialog and returns the checked result, or none. Every edit
 * goes straight into one shared form object, and a change of model or of payment timing also
 * refreshes which blocks are visible. Saving validates that form and stores the result before
 * closing; the coroutine, waiting for the dialog to finish, then reads it. The form and the result
 * are shared pointers because the handlers and the coroutine both hold them.
 */
#include "presentation/features/employees/widgets/salario_base_dialog.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace salario_base_dialog_detail {

// A caption, the field and, when given, a hint line below it, hidden together.
QWidget* bloco(const QString& nome, const QString& rotulo, QWidget* campo, const QString& dica,
               QWidget* parent) {
    // The field is moved under this block whatever its earlier parent, so hiding the block hides
    // caption, field and hint at once.
    auto* b = new QWidget(parent);
    b->setObjectName(nome);
    auto* l = new QVBoxLayout(b);
    l->setContentsMargins(0, 6, 0, 0);
    l->setSpacing(4);
    QLabel* c = form_parts::caption(rotulo, b);
    // The caption's name is derived from the block's: salarioValorBloco gives
    // salarioValorBlocoRotulo. The dialog finds the value caption by that name, so a changed
    // suffix must be changed there too.
    c->setObjectName(nome + QStringLiteral("Rotulo"));
    l->addWidget(c);
    campo->setParent(b);
    // The caption names the field, also when it changes with the pay model; a choice box is
    // read aloud by its value unless it has a name of its own.
    c->setBuddy(campo);
    if (qobject_cast<QComboBox*>(campo)) campo->setAccessibleName(rotulo);
    l->addWidget(campo);
    if (!dica.isEmpty()) {
        auto* d = new QLabel(dica, b);
        d->setWordWrap(true);
        d->setProperty("vkText", QStringLiteral("bodySmall"));
        l->addWidget(d);
    }
    return b;
}

template <typename T>
QComboBox* escolhas(const QString& nome, const QList<std::pair<QString, T>>& itens, const T& atual) {
    auto* c = new QComboBox;
    c->setObjectName(nome);
    for (const auto& [rotulo, valor] : itens) c->addItem(rotulo, QVariant::fromValue(valor));
    // A current value missing from the list gives index -1, which leaves the box without a
    // selection. The stored data must have the same type T as the value searched for.
    c->setCurrentIndex(c->findData(QVariant::fromValue(atual)));
    return c;
}

}  // namespace salario_base_dialog_detail

namespace sbd_d = salario_base_dialog_detail;
namespace sb = salario_base;

OwnedTask<std::optional<sb::Resultado>> mostrarSalarioBaseDialog(QWidget* context, sb::Entrada entrada) {
    auto form = std::make_shared<sb::Formulario>(sb::abrir(entrada));
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("salarioFormCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(4);

    auto* valor = new QLineEdit;
    valor->setObjectName(QStringLiteral("salarioValor"));
    // The hint only suggests a keyboard layout to input methods; it rejects no text. The check
    // happens on saving.
    valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    valor->setText(form->salario);
    QWidget* blocoValor =
        sbd_d::bloco(QStringLiteral("salarioValorBloco"), form->rotuloValor(), valor, {}, corpo);
    auto* rotuloValor = blocoValor->findChild<QLabel*>(QStringLiteral("salarioValorBlocoRotulo"));
    layout->addWidget(blocoValor);
    QComboBox* modelo = sbd_d::escolhas(QStringLiteral("salarioModelo"), sb::modelos(), form->modeloRemun);
    layout->addWidget(sbd_d::bloco(QStringLiteral("salarioModeloBloco"),
                                   QStringLiteral("Modelo de remuneracao *"), modelo, {}, corpo));
    auto* dia = new QLineEdit;
    dia->setObjectName(QStringLiteral("salarioDia"));
    dia->setInputMethodHints(Qt::ImhDigitsOnly);
    dia->setText(form->dia);
    QWidget* blocoDia =
        sbd_d::bloco(QStringLiteral("salarioDiaBloco"), QStringLiteral("Dia do pagamento *"), dia,
                     QStringLiteral("Fecha do dia 1 ao ultimo dia do mes. Pago no dia escolhido."), corpo);
    layout->addWidget(blocoDia);
    QComboBox* quando =
        sbd_d::escolhas(QStringLiteral("salarioQuandoPaga"), sb::quandoPaga(), form->modoRecebDiaria);
    QWidget* blocoQuando =
        sbd_d::bloco(QStringLiteral("salarioQuandoBloco"), QStringLiteral("Quando paga *"), quando,
                     QStringLiteral("Gera aviso de vencimento conforme a escolha."), corpo);
    layout->addWidget(blocoQuando);
    QComboBox* semana =
        sbd_d::escolhas(QStringLiteral("salarioDiaSemana"), sb::diasDaSemana(), form->diaSemPag);
    QWidget* blocoSemana = sbd_d::bloco(QStringLiteral("salarioSemanaBloco"),
                                        QStringLiteral("Dia da semana do pagamento"), semana, {}, corpo);
    layout->addWidget(blocoSemana);
    layout->addStretch(1);

    // Copies the widget pointers and the shared form, so the handlers can keep calling it. The
    // payment day shows only for CLT, the payment timing only for the other models, and the
    // weekday when the form asks for it. It runs once before the dialog opens so the first view
    // matches the loaded form.
    const auto mostrar = [=] {
        rotuloValor->setText(form->rotuloValor());
        blocoDia->setVisible(form->clt());
        blocoQuando->setVisible(!form->clt());
        blocoSemana->setVisible(form->pedeDiaSemana());
    };
    mostrar();

    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Alterar salario base");
    options.details = corpo;
    // The same text serves as the button's label and as its value, and the action handler
    // recognises saving by that value. Cancel carries an empty QVariant, whose string is empty and
    // so never matches.
    const QString salvar = QStringLiteral("Salvar");
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{salvar, salvar, true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoSalarioBase"));
    dialog->setBarrierDismissible(false);
    // The dialog must outlive its closing here: the coroutine deletes it after the wait, and guard
    // becomes null if something else, such as its parent, destroys it first.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<VarkenDialog> guard(dialog);
    // Stays empty unless a save passes the checks, so every other way out returns none.
    auto resultado = std::make_shared<std::optional<sb::Resultado>>();

    // The slots are connected after the fields got their first values, so filling them does not
    // write back to the form. With the dialog as context, the connections end with it.
    QObject::connect(valor, &QLineEdit::textChanged, dialog, [form](const QString& t) { form->salario = t; });
    QObject::connect(dia, &QLineEdit::textChanged, dialog, [form](const QString& t) { form->dia = t; });
    // Index -1 means nothing is selected and becomes an empty model. The form is updated before
    // mostrar, which reads its answers.
    QObject::connect(modelo, &QComboBox::currentIndexChanged, dialog, [form, modelo, mostrar](int i) {
        form->escolherModelo(i >= 0 ? modelo->itemData(i).toString() : QString());
        mostrar();
    });
    QObject::connect(quando, &QComboBox::currentIndexChanged, dialog, [form, quando, mostrar](int i) {
        form->modoRecebDiaria = i >= 0 ? quando->itemData(i).toString() : sb::kDiaSeguinte;
        mostrar();
    });
    QObject::connect(semana, &QComboBox::currentIndexChanged, dialog,
                     [form, semana](int i) { form->diaSemPag = i >= 0 ? semana->itemData(i).toInt() : 6; });
    dialog->setActionHandler([=](const VarkenDialogAction& action) {
        if (!guard) return;
        if (action.value.toString() != salvar) {
            guard->closeWith(action);
            return;
        }
        // The check uses the date at the moment of the click, not the one on which the dialog was
        // opened.
        sb::Salvamento s = sb::salvar(*form, Clock::instance().now().date());
        if (!s.resultado) {
            SnackBar::show(guard.data(), s.erro);
            return;
        }
        *resultado = std::move(s.resultado);
        // The result is stored before closing, because closing ends the wait after which it is
        // read.
        guard->closeWith(action);
    });
    dialog->setModal(true);
    dialog->show();
    valor->setFocus(Qt::OtherFocusReason);
    co_await awaitDialogFinished(dialog);
    // Deletion is deferred because the coroutine may have been resumed from within one of the
    // dialog's own signals.
    if (guard) guard->deleteLater();
    co_return *resultado;
}

}  // namespace vk
