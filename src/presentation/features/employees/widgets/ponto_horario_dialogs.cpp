/*
 * Runs two modal editors of weekly working hours: one for the company, one for a single employee
 * with optional daily values. In both, edits flow from the week editor to a controller, and each
 * state change returns through a render function that refreshes the widgets and the tab order.
 * Saving runs as a separate task while the dialog stays open, and just a successful save closes
 * it. The employee dialog first loads the stored schedule and blocks saving until that has worked.
 * Its value fields are carried over from one render to the next, since the blocks around them are
 * rebuilt.
 */
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/employees/controller/ponto_horario_controllers.h"
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vk {

namespace ponto_horario_dialogs_detail {

// The save action is recognised by this value and not by its text, which changes while saving.
const QString& salvarValor() {
    static const QString v = QStringLiteral("salvar");
    return v;
}

QLabel* negrito(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The dialogs' bodies scroll inside the standard dialog width, tall enough for a day's card
// opened beside its neighbours and short enough for a 768-pixel screen; a shorter window gets
// what its texts leave them.
constexpr int kAlturaCorpo = 400;

QPushButton* botaoCopiar(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QStringLiteral("horarioCopiar"));
    b->setFlat(true);
    // Keeps Enter, pressed in one of the dialog's fields, from triggering the copy, which
    // overwrites the days.
    b->setAutoDefault(false);
    setButtonAppIcon(b, AppIcon::contentCopy, QString());
    b->setText(texto);
    return b;
}

// The two action buttons, found once: "Salvar" changes its text while saving.
struct Botoes {
    QPointer<QPushButton> salvar;
    QPointer<QPushButton> cancelar;
};

// The lookup goes by button text, so it must run before marcarSalvando() first renames the save
// button. The pointers turn null if the dialog deletes its buttons.
Botoes botoes(VarkenDialog* dialog) {
    return {dialog->actionButton(QStringLiteral("Salvar")), dialog->actionButton(QStringLiteral("Cancelar"))};
}

// The two conditions differ for the second button: saving locks both, whereas bloqueado locks just
// "Salvar". A schedule that is still loading can therefore be cancelled but not saved.
void marcarSalvando(const Botoes& b, bool salvando, bool bloqueado) {
    if (b.salvar) {
        b.salvar->setEnabled(!salvando && !bloqueado);
        b.salvar->setText(salvando ? QStringLiteral("Salvando...") : QStringLiteral("Salvar"));
    }
    if (b.cancelar) b.cancelar->setEnabled(!salvando);
}

}  // namespace ponto_horario_dialogs_detail

namespace phd_d = ponto_horario_dialogs_detail;

// Edits the company's week starting from the schedule passed in, so there is no loading step.
// Returns true after a successful save and false when the dialog closed in another way.
OwnedTask<bool> mostrarDialogoJornadaEmpresa(QWidget* context, SalesTimeClockOps& dataSource,
                                             PontoJornadaConfig jornada) {
    auto* conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("jornadaEmpresaCorpo"));
    auto* layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 8, 0);
    auto* texto =
        new QLabel(QStringLiteral("Defina entrada, intervalo e saida para cada dia da semana."), conteudo);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    QPushButton* copiar =
        phd_d::botaoCopiar(QStringLiteral("Copiar horario do 1o dia util para os demais"), conteudo);
    layout->addWidget(copiar, 0, Qt::AlignLeft);
    auto* editor = new PontoHorarioSemanaEditor(conteudo);
    editor->setObjectName(QStringLiteral("jornadaEmpresaEditor"));
    layout->addWidget(editor);
    layout->addStretch(1);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Horario da empresa");
    options.details = conteudo;
    options.detailsMaxHeight = phd_d::kAlturaCorpo;
    options.detailsMinHeight = phd_d::kAlturaCorpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Salvar"), phd_d::salvarValor(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoJornadaEmpresa"));
    dialog->setBarrierDismissible(false);
    // Closing must not delete the dialog: the coroutine resumes after it and releases it itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Owned by the dialog, so the plain controller pointer in the lambdas below stays valid as
    // long as their widgets do.
    auto* controller = new PontoJornadaEmpresaController(std::move(jornada), dataSource, dialog);
    QPointer<VarkenDialog> guard(dialog);
    // Shared because the save's callback writes it while the coroutine is suspended, and the
    // coroutine reads it on waking.
    auto salvo = std::make_shared<bool>(false);

    // Taken ahead of the first render, while the save button still bears the text it is searched
    // by.
    const phd_d::Botoes acoes = phd_d::botoes(dialog);
    const auto render = [dialog, acoes, controller, editor, copiar] {
        const PontoJornadaEmpresaState& s = controller->state();
        editor->setDias(s.dias);
        editor->setEditavel(!s.salvando);
        copiar->setEnabled(!s.salvando);
        phd_d::marcarSalvando(acoes, s.salvando, false);
        // The days' cards are made again after the dialog's buttons: Tab reads them first.
        chainTabsInReadingOrder(dialog);
    };
    // The tolerance is put into the editor once and is left out of render, so a state change does
    // not overwrite what is being typed in that field.
    editor->mostrarTolerancia(controller->state().tolerancia);
    render();
    // From here on an edit makes a full circle: the editor reports it, the controller stores it,
    // and render hands the resulting days back to the editor.
    QObject::connect(controller, &StateControllerBase::stateChanged, dialog, render);
    QObject::connect(editor, &PontoHorarioSemanaEditor::diasAlterados, controller,
                     [controller](const QList<PontoJornadaDiaConfig>& dias) { controller->setDias(dias); });
    QObject::connect(editor, &PontoHorarioSemanaEditor::toleranciaAlterada, controller,
                     [controller](int t) { controller->setTolerancia(t); });
    // The copy is done on the controller's state, not in the editor, which receives the new days
    // through render like any other change.
    QObject::connect(copiar, &QPushButton::clicked, controller,
                     [controller] { controller->aplicarHorarioPadraoATodos(); });
    dialog->setActionHandler([guard, controller, salvo, editor](const VarkenDialogAction& action) {
        if (!guard) return;
        // Any action other than saving closes the dialog at once and leaves the result false.
        if (action.value.toString() != phd_d::salvarValor()) {
            guard->closeWith(action);
            return;
        }
        // A second press during a running save is dropped, so two saves cannot overlap.
        if (controller->state().salvando) return;
        // A tolerance text the editor could not read stops the save with a message. The controller
        // would otherwise save the last tolerance it was given, not what the field shows.
        if (!editor->toleranciaLida()) {
            SnackBar::show(guard.data(), PontoHorarioSemanaEditor::toleranciaRecusada());
            return;
        }
        // The save runs as a task tied to the dialog, and the callback tells the controller the
        // outcome first, whether good or bad, before the dialog reacts to it.
        spawn(guard.data(), controller->salvar(), [guard, controller, salvo, action](bool ok) {
            controller->salvamentoConcluido(ok);
            if (!guard) return;
            if (ok) {
                *salvo = true;
                // Comes after the result is set, since closing wakes the coroutine that reads it.
                guard->closeWith(action);
            } else {
                // After a failure the dialog stays open with the edits, so the user can try again.
                SnackBar::show(guard.data(), QStringLiteral("Nao foi possivel salvar o horario."));
            }
        });
    });
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog);
    if (guard) guard->deleteLater();
    co_return *salvo;
}

// The result is empty when the dialog closed without saving and true after a save; nothing in this
// function sets it to false. The schedule passed in gives the company's hours, while the
// employee's own schedule is loaded once the dialog has been set up.
OwnedTask<std::optional<bool>> mostrarDialogoEscalaColaborador(QWidget* context, qint64 codigoFuncionario,
                                                               SalesTimeClockOps& dataSource,
                                                               PontoJornadaConfig jornada, QString nome) {
    auto* conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("escalaCorpo"));
    auto* layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 8, 0);
    // One label serves two purposes: it shows the loading text and, if the read fails, the error
    // in its place.
    auto* carregando = new QLabel(QStringLiteral("Carregando..."), conteudo);
    carregando->setObjectName(QStringLiteral("escalaCarregando"));
    carregando->setAlignment(Qt::AlignCenter);
    layout->addWidget(carregando);
    auto* edicao = new QWidget(conteudo);
    auto* ed = new QVBoxLayout(edicao);
    ed->setContentsMargins(0, 0, 0, 0);
    auto* texto =
        new QLabel(QStringLiteral("Horarios por dia. Por padrao usa a jornada da empresa."), edicao);
    texto->setWordWrap(true);
    ed->addWidget(texto);
    QPushButton* copiar = phd_d::botaoCopiar(QStringLiteral("Usar jornada padrao da empresa"), edicao);
    ed->addWidget(copiar, 0, Qt::AlignLeft);
    auto* editor = new PontoHorarioSemanaEditor(edicao);
    editor->setObjectName(QStringLiteral("escalaEditor"));
    ed->addWidget(editor);
    ed->addWidget(phd_d::negrito(QStringLiteral("Valor diario por dia (opcional)"), edicao));
    auto* valores = new QWidget(edicao);
    valores->setObjectName(QStringLiteral("escalaValores"));
    auto* valoresLayout = new QVBoxLayout(valores);
    valoresLayout->setContentsMargins(0, 0, 0, 0);
    ed->addWidget(valores);
    layout->addWidget(edicao);
    layout->addStretch(1);
    // The editing part stays out of sight until a schedule has been read; render decides when it
    // appears.
    edicao->hide();

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Escala - ") + nome;
    options.details = conteudo;
    options.detailsMaxHeight = phd_d::kAlturaCorpo;
    options.detailsMinHeight = phd_d::kAlturaCorpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Salvar"), phd_d::salvarValor(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoEscala"));
    dialog->setBarrierDismissible(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* controller =
        new PontoEscalaColaboradorController(codigoFuncionario, std::move(jornada), dataSource, dialog);
    QPointer<VarkenDialog> guard(dialog);
    auto salvo = std::make_shared<std::optional<bool>>();
    // A weekday's value field is made the first time it is shown and keeps its text after.
    auto campos = std::make_shared<QHash<int, QPointer<QLineEdit>>>();
    // The labels die with their blocks at each rebuild, unlike the fields. The guarded pointers
    // turn null then, and the next rebuild replaces the entry.
    auto porHoraLabels = std::make_shared<QHash<int, QPointer<QLabel>>>();

    // Rebuilds one block per working day from the state. The fields come from the campos map and
    // are moved into the new blocks, so their text and cursor survive.
    const auto renderValores = [controller, valores, valoresLayout, campos, porHoraLabels] {
        const PontoEscalaColaboradorState& s = controller->state();
        // Fields outlive their blocks so typing is not interrupted; they are re-parented.
        clearLayout(valoresLayout, ClearedWidgets::hideThenDelete);
        for (const PontoJornadaDiaConfig& dia : s.diasEditor) {
            // Days off get no block. A field that is not moved to a new block goes with its old
            // parent; its guarded pointer then turns null and a new field is made when the day
            // needs one again.
            if (!dia.trabalha) continue;
            const int d = dia.diaSemana;
            const PontoEscalaDiaConfig entrada = controller->valorDiariaDia(dia);
            auto* bloco = new QWidget(valores);
            bloco->setObjectName(QStringLiteral("escalaValorDia%1").arg(d));
            auto* b = new QVBoxLayout(bloco);
            b->setContentsMargins(0, 4, 0, 4);
            b->addWidget(phd_d::negrito(PontoJornadaDiaConfig::nomeDia(d), bloco));
            auto* grupo = new QButtonGroup(bloco);
            auto* herda = new QRadioButton(QStringLiteral("Igual ao padrao da regra"), bloco);
            herda->setObjectName(QStringLiteral("escalaHerda"));
            auto* proprio = new QRadioButton(QStringLiteral("Personalizado"), bloco);
            proprio->setObjectName(QStringLiteral("escalaPersonalizado"));
            grupo->addButton(herda);
            grupo->addButton(proprio);
            // Any mode other than "personalizado" is shown as inherited, so one of the two buttons
            // is always checked.
            const bool personalizado = entrada.modoValorDiaria == QLatin1String("personalizado");
            (personalizado ? proprio : herda)->setChecked(true);
            herda->setEnabled(!s.salvando);
            proprio->setEnabled(!s.salvando);
            b->addWidget(herda);
            b->addWidget(proprio);
            // The clicked signal is not raised by the setChecked() above, so building a block does
            // not write to the state. A click can lead straight back into this function, which
            // clears the very block the button sits in; the old blocks must therefore not be
            // destroyed on the spot.
            QObject::connect(herda, &QRadioButton::clicked, controller,
                             [controller, d] { controller->escolherModo(d, QStringLiteral("herda_base")); });
            QObject::connect(proprio, &QRadioButton::clicked, controller, [controller, d] {
                controller->escolherModo(d, QStringLiteral("personalizado"));
            });
            if (personalizado) {
                // Looking up a missing day inserts a null pointer, and the reference then fills
                // that same entry. The map must not change while the reference is in use.
                QPointer<QLineEdit>& campo = (*campos)[d];
                if (!campo) {
                    campo = new QLineEdit;
                    campo->setObjectName(QStringLiteral("escalaValor"));
                    campo->setPlaceholderText(QStringLiteral("Valor do dia (R$)"));
                    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                    // Filled just at creation. Later renders leave the text alone, so a half-typed
                    // amount is not replaced by a formatted one.
                    campo->setText(PontoEscalaColaboradorController::textoInicialValor(entrada));
                    QObject::connect(
                        campo.data(), &QLineEdit::textEdited, controller,
                        [controller, d](const QString& t) { controller->alterarValorTexto(d, t); });
                }
                // Caption and hour label belong to the block and are made anew each time; the
                // field alone is carried over.
                auto* rotulo = new QLabel(QStringLiteral("Valor do dia (R$)"), bloco);
                rotulo->setBuddy(campo);
                b->addWidget(rotulo);
                // Re-parenting moves the field out of its old block before that block is gone. It
                // also hides the widget, which is why show() is called after it is placed in the
                // layout.
                campo->setParent(bloco);
                campo->setEnabled(!s.salvando);
                b->addWidget(campo);
                campo->show();
                const std::optional<QString> porHora = controller->valorPorHoraTexto(dia);
                // Created even when there is no value per hour, so that typing an amount later can
                // reveal it without rebuilding the block.
                auto* l = new QLabel(porHora.value_or(QString()), bloco);
                l->setObjectName(QStringLiteral("escalaValorHora"));
                QFont f = l->font();
                f.setPointSizeF(f.pointSizeF() * 0.9);
                l->setFont(f);
                l->setVisible(porHora.has_value());
                b->addWidget(l);
                (*porHoraLabels)[d] = l;
            }
            valoresLayout->addWidget(bloco);
        }
    };
    const phd_d::Botoes acoes = phd_d::botoes(dialog);
    // Refreshes the whole dialog, except that the value blocks are left standing while one of
    // their fields has the focus.
    const auto render = [dialog, acoes, controller, editor, copiar, carregando, edicao, renderValores, campos,
                         porHoraLabels] {
        const PontoEscalaColaboradorState& s = controller->state();
        // A schedule that could not be read is not edited: the defaults would be saved over it.
        carregando->setText(s.erroCarregamento.value_or(QStringLiteral("Carregando...")));
        // Shown while loading and after a failed read. The editing part below uses the exact
        // opposite condition, so one of the two is visible at any time.
        carregando->setVisible(s.carregando || s.erroCarregamento);
        edicao->setVisible(!s.carregando && !s.erroCarregamento);
        editor->setDias(s.diasEditor);
        editor->setEditavel(!s.salvando);
        copiar->setEnabled(!s.salvando);
        // A focused value field is being typed into: leave the blocks alone until it is done.
        QWidget* foco = QApplication::focusWidget();
        // Set when the widget with the focus is one of the value fields. Rebuilding then would
        // move that field to another parent and cost it the focus in the middle of a word.
        bool digitando = false;
        for (auto it = campos->cbegin(); it != campos->cend(); ++it) {
            if (!it.value() || it.value() != foco) continue;
            digitando = true;
            // Only the value per hour of the day being typed follows the text.
            const QPointer<QLabel> l = porHoraLabels->value(it.key());
            for (const PontoJornadaDiaConfig& dia : s.diasEditor) {
                // Finds the state's day for the focused field; the label may already be gone with
                // its block, so it is tested as well.
                if (dia.diaSemana != it.key() || !l) continue;
                const std::optional<QString> porHora = controller->valorPorHoraTexto(dia);
                l->setText(porHora.value_or(QString()));
                l->setVisible(porHora.has_value());
            }
        }
        // While a value field keeps the focus, changes to the other days' blocks wait for the next
        // state change that finds the focus elsewhere.
        if (!digitando) renderValores();
        // Saving is blocked during the load and after a failed read, but cancelling stays possible
        // in both cases.
        phd_d::marcarSalvando(acoes, s.salvando, s.carregando || s.erroCarregamento);
        // The days' cards and values are made again after the dialog's buttons: Tab reads them first.
        chainTabsInReadingOrder(dialog);
    };
    render();
    QObject::connect(controller, &StateControllerBase::stateChanged, dialog, render);
    QObject::connect(
        editor, &PontoHorarioSemanaEditor::diasAlterados, controller,
        [controller](const QList<PontoJornadaDiaConfig>& dias) { controller->setDiasEditor(dias); });
    QObject::connect(copiar, &QPushButton::clicked, controller, [controller, campos] {
        // The reset puts every value back to none: the fields start again from it.
        for (const QPointer<QLineEdit>& c : *campos)
            if (c) c->deleteLater();
        // The map is emptied before the controller resets the state. The render that follows then
        // finds no focused value field in it, so it rebuilds the blocks, and any field it needs is
        // created with the text of the reset state. In the other order the old fields would be
        // reused with their old amounts.
        campos->clear();
        controller->copiarPadraoEmpresa();
    });
    dialog->setActionHandler([guard, controller, salvo](const VarkenDialogAction& action) {
        if (!guard) return;
        if (action.value.toString() != phd_d::salvarValor()) {
            guard->closeWith(action);
            return;
        }
        // The same conditions that disable the save button are checked again here, so a schedule
        // that was not read cannot be overwritten through another route to this action.
        if (controller->state().salvando || controller->state().carregando ||
            controller->state().erroCarregamento)
            return;
        // Same course as in the company dialog: the controller hears the outcome first, success
        // closes the dialog and failure leaves it open with the edits.
        spawn(guard.data(), controller->salvar(), [guard, controller, salvo, action](bool ok) {
            controller->salvamentoConcluido(ok);
            if (!guard) return;
            if (ok) {
                *salvo = true;
                guard->closeWith(action);
            } else {
                SnackBar::show(guard.data(), QStringLiteral("Falha ao salvar escala."));
            }
        });
    });
    // The load starts once the handlers are connected, so its outcome reaches render. It is tied
    // to the dialog, as the controller it reports to is the dialog's child.
    spawn(dialog, controller->carregar(),
          [controller](ReadResult<std::optional<PontoEscalaConfig>> resposta) {
              // The whole read result is passed on, including a failure; the controller turns it
              // into state, and render shows either the editor or the error.
              controller->aplicarEscalaCarregada(resposta);
          });
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog);
    // The dialog may have been destroyed along with its parent during the wait. The result lives
    // in its own shared storage and is readable regardless.
    if (guard) guard->deleteLater();
    co_return *salvo;
}

}  // namespace vk
