/*
 * Edits one withdrawal in a dialog whose form is a view over the controller's state. User input
 * goes one way, from the widgets' signals to the controller's setters, and comes back through
 * stateChanged to render, which refills the pickers, selects their entries and sets what is
 * visible and enabled. The two text fields are the exception: they take their text once, when the
 * form is built, and from then on only report edits. Saving runs as a task, and the dialog closes
 * itself only on a saved result, which show turns into its answer.
 */
#include "presentation/features/supplies/view/editar_retirada_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

VarkenDialogOptions EditarRetiradaDialog::optionsFor() {
    VarkenDialogOptions o;
    o.type = VarkenDialogType::info;
    o.title = QStringLiteral("Editar retirada");
    o.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                 VarkenDialogAction{QStringLiteral("Salvar"), true, true, false}};
    return o;
}

// The controller is held as a plain pointer that this class never deletes, so it has to outlive
// the dialog.
EditarRetiradaDialog::EditarRetiradaDialog(EditarRetiradaController* controller, QWidget* parent)
    : VarkenDialog(optionsFor(), parent, DeferBuild{}), m_controller(controller) {
    // DeferBuild leaves the dialog unbuilt so that the form can be made first and handed over as
    // the details option. build has to come after that, and render after build, because render
    // looks up the two action buttons.
    QWidget* form = buildForm();
    form->setParent(this);
    mutableOptions().details = form;
    mutableOptions().detailsMaxHeight = 520;
    build();
    setObjectName(QStringLiteral("editarRetiradaDialog"));
    setBarrierDismissible(false);
    // Salvar is the action whose value is true. It does not close the dialog here, since the
    // outcome is not known yet; Cancelar closes at once, except while a save is running, when it
    // is ignored.
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toBool())
            pressSalvar();
        else if (!m_controller->state().salvando)
            closeWith(action);
    });
    connect(m_controller, &EditarRetiradaController::stateChanged, this, &EditarRetiradaDialog::render);
    connect(m_controller, &EditarRetiradaController::aviso, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    // The connection above covers later changes only, so the state the controller already holds is
    // drawn by hand once.
    render();
    m_quantidade->setFocus(Qt::OtherFocusReason);
}

QWidget* EditarRetiradaDialog::buildForm() {
    const EditarRetiradaState& s = m_controller->state();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_item = form_parts::comboBox(QStringLiteral("editarItem"), QStringLiteral("Item"), 18, body);
    m_item->setPlaceholderText(QStringLiteral("Selecione"));
    column->addWidget(form_parts::captioned(QStringLiteral("Item"), m_item, body, 6));
    // activated fires for a choice by the user and not for setCurrentIndex, so the selections made
    // by render do not come back to the controller as new choices. The other pickers rely on the
    // same thing.
    connect(m_item, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_item->itemData(index);
        spawn(this,
              m_controller->escolherItem(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt));
    });

    m_variacao = form_parts::comboBox(QStringLiteral("editarVariacao"), QStringLiteral("Variação"), 18, body);
    m_variacao->setPlaceholderText(QStringLiteral("Selecione"));
    // The variations in the house's load frame: a read that failed says so above the picker,
    // with "Tentar novamente", instead of passing for an item without variations.
    m_variacaoLoad =
        new LoadStateView(form_parts::captioned(QStringLiteral("Variação"), m_variacao, body, 6), body);
    m_variacaoLoad->setObjectName(QStringLiteral("editarVariacaoCarga"));
    // Both members point at the same widget: render uses one for showing and hiding, the other for
    // the load state.
    m_variacaoBox = m_variacaoLoad;
    column->addWidget(m_variacaoBox);
    connect(m_variacaoLoad, &LoadStateView::retryRequested, this,
            [this] { spawn(this, m_controller->lerVariacoes()); });
    connect(m_variacao, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_variacao->itemData(index);
        m_controller->escolherVariacao(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });

    m_tipo = form_parts::comboBox(QStringLiteral("editarTipo"), QStringLiteral("Tipo de retirada"), 18, body);
    for (const TipoRetiradaOpcao& opcao : tiposRetirada())
        m_tipo->addItem(opcao.rotulo, static_cast<int>(opcao.tipo));
    column->addWidget(form_parts::captioned(QStringLiteral("Tipo de retirada"), m_tipo, body, 6));
    connect(m_tipo, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_tipo->itemData(index);
        m_controller->escolherTipo(v.isValid() ? static_cast<TipoRetirada>(v.toInt())
                                               : TipoRetirada::consumo);
    });

    m_funcionario =
        form_parts::comboBox(QStringLiteral("editarFuncionario"), QStringLiteral("Colaborador"), 18, body);
    m_funcionario->setPlaceholderText(QStringLiteral("Selecione"));
    m_funcionarioBox = form_parts::captioned(QStringLiteral("Colaborador"), m_funcionario, body, 6);
    column->addWidget(m_funcionarioBox);
    connect(m_funcionario, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_funcionario->itemData(index);
        m_controller->escolherFuncionario(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });

    // The text is seeded here and render never writes it again, so a state change while the user
    // types cannot move the cursor or replace the text. The note field below works the same way.
    m_quantidade = new QLineEdit(s.quantidade, body);
    m_quantidade->setObjectName(QStringLiteral("editarQuantidade"));
    m_quantidade->setAccessibleName(QStringLiteral("Quantidade"));
    m_quantidade->setMinimumHeight(36);
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(form_parts::captioned(QStringLiteral("Quantidade"), m_quantidade, body, 6));
    connect(m_quantidade, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setQuantidade(t); });
    connect(m_quantidade, &QLineEdit::returnPressed, this, &EditarRetiradaDialog::pressSalvar);

    m_observacao = new QLineEdit(s.observacao, body);
    m_observacao->setObjectName(QStringLiteral("editarObservacao"));
    m_observacao->setAccessibleName(QStringLiteral("Observação"));
    m_observacao->setMinimumHeight(36);
    column->addWidget(form_parts::captioned(QStringLiteral("Observação"), m_observacao, body, 6));
    connect(m_observacao, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setObservacao(t); });
    connect(m_observacao, &QLineEdit::returnPressed, this, &EditarRetiradaDialog::pressSalvar);
    return body;
}

// Rebuilds a picker from records, keeping the id as item data and the text as label; a record
// without an integer id is left out. With ids 3 and 7, a chosen 7 selects index 1, while a chosen
// 9 or no choice gives -1, which leaves nothing selected.
void EditarRetiradaDialog::fill(QComboBox* combo, const QList<JsonObject>& records, const char* idKey,
                                const char* textKey, std::optional<qint64> chosen) {
    combo->clear();
    for (const JsonObject& r : records)
        if (const std::optional<qint64> id = HistoricoRetiradasController::inteiro(r, idKey))
            combo->addItem(suppliesTextOf(r, textKey), *id);
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : -1);
}

void EditarRetiradaDialog::render() {
    const EditarRetiradaState& s = m_controller->state();
    // isHidden reads the widget's own flag, whereas isVisible would be false for both boxes until
    // the dialog itself is on screen. These old values are compared at the end to detect a change
    // of layout.
    const bool wasVariacao = !m_variacaoBox->isHidden();
    const bool wasEpi = !m_funcionarioBox->isHidden();
    // Each picker is refilled only when its list differs from the one last shown, so other state
    // changes do not clear and rebuild it. The selections are synchronised separately below,
    // because a choice can change while its list stays the same.
    if (s.itens != m_shownItens) {
        m_shownItens = s.itens;
        fill(m_item, s.itens, "id", "nome", s.itemId);
    }
    if (s.variacoes != m_shownVariacoes) {
        m_shownVariacoes = s.variacoes;
        fill(m_variacao, s.variacoes, "id", "descricao", s.variacaoId);
    }
    if (s.funcionarios != m_shownFuncionarios) {
        m_shownFuncionarios = s.funcionarios;
        fill(m_funcionario, s.funcionarios, "codigo", "nome", s.codigoFuncionario);
    }
    // An item that is not offered (not stock-controlled) stays chosen, shown by its id.
    const int item = s.itemId ? m_item->findData(*s.itemId) : -1;
    if (m_item->currentIndex() != item) m_item->setCurrentIndex(item);
    const int variacao = s.variacaoId ? m_variacao->findData(*s.variacaoId) : -1;
    if (m_variacao->currentIndex() != variacao) m_variacao->setCurrentIndex(variacao);
    const int tipo = m_tipo->findData(static_cast<int>(s.tipo));
    if (m_tipo->currentIndex() != tipo) m_tipo->setCurrentIndex(tipo);
    const int funcionario = s.codigoFuncionario ? m_funcionario->findData(*s.codigoFuncionario) : -1;
    if (m_funcionario->currentIndex() != funcionario) m_funcionario->setCurrentIndex(funcionario);
    // An empty list without an error hides the picker, also while the variations are being read.
    // An error keeps the frame visible even with no entries, because the retry button sits in it.
    const bool comVariacoes = !s.variacoes.isEmpty() || s.erroVariacoes.has_value();
    // The picker stays; a failure is told above it.
    m_variacaoLoad->setState(LoadState::from(s.lendoVariacoes, s.erroVariacoes, false, true));
    m_variacao->setEnabled(!s.erroVariacoes);
    m_variacaoBox->setVisible(comVariacoes);
    m_funcionarioBox->setVisible(s.tipo == TipoRetirada::epi);
    if (QPushButton* salvar = salvarButton()) salvar->setEnabled(!s.salvando && !s.lendoVariacoes);
    if (QPushButton* cancelar = actionButton(QStringLiteral("Cancelar"))) cancelar->setEnabled(!s.salvando);
    // The height is recomputed only when one of the optional boxes appears or goes, for example
    // when the kind changes from consumo to epi and the employee picker shows up.
    if (wasVariacao != comVariacoes || wasEpi != (s.tipo == TipoRetirada::epi)) adjustSize();
}

void EditarRetiradaDialog::pressSalvar() {
    // Enter in the text fields calls this directly, past the disabled button, so a running save is
    // checked here too and a second one is not started.
    if (m_controller->state().salvando) return;
    spawn(this, m_controller->salvar(), [this](EditarRetiradaController::Resultado r) {
        // Any other result leaves the dialog open with its fields untouched. The action passed on
        // carries the value true, which show reads as saved.
        if (r == EditarRetiradaController::Resultado::salvo)
            closeWith(VarkenDialogAction{QStringLiteral("Salvar"), true, true, false});
    });
}

OwnedTask<std::optional<bool>> EditarRetiradaDialog::show(QWidget* context,
                                                          EditarRetiradaController* controller) {
    // The dialog is a child of the context and may be destroyed with it while this coroutine is
    // suspended, so the guarded pointer is tested again after the wait.
    QPointer<EditarRetiradaDialog> dialog = new EditarRetiradaDialog(controller, context);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<bool> answer;
    // The answer is filled only if the dialog finished, still exists and was closed by an action:
    // true for Salvar, false for Cancelar. Otherwise it stays empty.
    if (finished && dialog && dialog->closedByAction()) answer = dialog->chosenValue().toBool();
    if (dialog) dialog->deleteLater();
    co_return answer;
}

}  // namespace vk
